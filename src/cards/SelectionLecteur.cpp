/*
 * Finds which reader the run uses and gives the names of its resources. NomLADLecteur settles the
 * channel and PAD once, keeps them in ctx.lecteur for later calls, and loads the GALSS
 * configuration for that pair when needed. The coordinates come from the command option, else from
 * the stored parameter; failing both, RechercheLecteurGALSS looks for the reader's name in
 * GALSS.INI.
 */
#include "cards/SelectionLecteur.h"

#include "cards/NombresCarte.h"
#include "common/ConfigGalss.h"
#include "common/ContexteExecution.h"
#include "common/Parametres.h"
#include "foundation/Nombres.h"
#include "platform/sys/FichierIni.h"

namespace {

QString FichierGALSS(const ContexteExecution& ctx) {
    return CheminGalssIni(ctx.requete);
}

QString Lire(const QString& fichier, const QString& section, const QString& cle) {
    return ini::lireValeur(fichier, section, cle);
}

// Numbers of GALSS.INI and PARAMETRES: the leading digits, 0 when none;
// kept within 16 bits.
std::int16_t Nombre(const QString& texte) {
    return static_cast<std::int16_t>(NombreEnTete(texte).entierBorne(-32768, 32767));
}

QString SectionLAD(int canal, int pad, int lad) {
    return QStringLiteral("CANAL%1.PAD%2.LAD%3").arg(canal).arg(pad).arg(lad);
}

} // namespace

bool RechercheLecteurGALSS(ContexteExecution& ctx, const QString& nom, std::int16_t& canal,
                           std::int16_t& pad) {
    // Set before any test, so a failed search leaves 1,1, which NomLADLecteur uses without looking
    // at the result.
    canal = 1;
    pad = 1;
    const QString f = FichierGALSS(ctx);
    if (nom.trimmed().isEmpty() || f.isEmpty()) return false;
    const std::int16_t nbCanaux = Nombre(Lire(f, QStringLiteral("CONFIG"), QStringLiteral("NbCanaux")));
    for (int i = 1; i <= nbCanaux; ++i) {
        const std::int16_t nbPad = Nombre(Lire(f, QStringLiteral("CANAL%1").arg(i), QStringLiteral("NbPAD")));
        for (int j = 1; j <= nbPad; ++j) {
            QString section, candidat;
            // Keeps the first of the three LAD sections whose LAD value is 1. If none has it, the
            // candidate stays empty and this PAD cannot match.
            for (int k = 1; k <= 3 && section.isEmpty(); ++k) {
                const QString s = SectionLAD(i, j, k);
                const QString lad = Lire(f, s, QStringLiteral("LAD"));
                if (!lad.isEmpty() && Nombre(lad) == 1) {
                    section = s;
                    candidat = Lire(f, s, QStringLiteral("NomLAD"));
                }
            }
            // The comparison is exact, case included; the aliases are read only when the main name
            // differs.
            bool trouve = nom == candidat;
            if (!trouve && !candidat.isEmpty()) {
                const std::int16_t nbAlias = Nombre(Lire(f, section, QStringLiteral("NbAlias")));
                for (int n = 1; n <= nbAlias && !trouve; ++n)
                    trouve = nom == Lire(f, section, QStringLiteral("NomAlias%1").arg(n));
            }
            if (trouve) {
                canal = static_cast<std::int16_t>(i);
                pad = static_cast<std::int16_t>(j);
                return true;
            }
        }
    }
    return false;
}

QString NomLADLecteur(ContexteExecution& ctx, int index) {
    ConfigLecteur& s = ctx.lecteur;
    // A channel below 1 means that no reader has been settled yet; later calls skip this part.
    if (s.CanalLecteur < 1) {
        const QString& option = ctx.requete.ParamLecteur;
        const QString coordonnees =
            option.isEmpty() ? parametres::LireParametre(ctx.bases, CodeParametre::CoordonneesLecteur)
                             : option;
        // "2,1" gives channel 2 and PAD 1; "2" alone sets the channel and leaves the PAD as it
        // was, raised to 1 below if needed.
        const qsizetype virgule = coordonnees.indexOf(u',');
        if (virgule >= 0) {
            s.CanalLecteur = Nombre(coordonnees.left(virgule));
            s.PADLecteur = Nombre(coordonnees.mid(virgule + 1));
        } else {
            s.CanalLecteur = Nombre(coordonnees);
        }
        // Channel 0 covers empty coordinates as well as text without leading digits.
        if (s.CanalLecteur == 0) {
            if (!option.isEmpty())
                ctx.ihm().information(
                    QStringLiteral(
                        "Paramètre incorrect, Utilisation du Lecteur dédié au Poste de Travail ! "),
                    QStringLiteral("Coordonnées du Lecteur En Mode Ligne de Commande"));
            // Only the part before "@" is searched for: "ABC@1" gives "ABC".
            const QString nom = parametres::LireParametre(ctx.bases, CodeParametre::DesignationLecteur)
                                    .section(u'@', 0, 0)
                                    .trimmed();
            std::int16_t canal = 1, pad = 1;
            RechercheLecteurGALSS(ctx, nom, canal, pad);
            s.CanalLecteur = canal;
            s.PADLecteur = pad;
            // The pair is saved even when the search fell back to 1,1, so the next run without an
            // option reads it instead of searching.
            parametres::EcrireParametre(ctx.bases, CodeParametre::CoordonneesLecteur,
                                        QStringLiteral("%1,%2").arg(canal).arg(pad));
        }
        if (s.CanalLecteur < 1) s.CanalLecteur = 1;
        if (s.PADLecteur < 1) s.PADLecteur = 1;
    }
    // The configuration is not read when the first entry is 1 or more, or is exactly -1.
    if (s.ConfigGALSS[0] < 1 && s.ConfigGALSS[0] != -1)
        LireConfigGALSS(ctx.requete, s, s.CanalLecteur, s.PADLecteur);
    // The caller's index is not the array's: 0, 1 and 2 give entries 1, 2 and 0, and another index
    // gives an empty name.
    switch (index) {
    case 0:
        return s.RessourcesGALSS[1];
    case 1:
        return s.RessourcesGALSS[2];
    case 2:
        return s.RessourcesGALSS[0];
    default:
        return {};
    }
}
