#include "cards/SelectionLecteur.h"

#include "cards/NombresCarte.h"
#include "cards/ParametresCartes.h"
#include "common/ContexteExecution.h"
#include "platform/sys/FichierIni.h"

#include <QFile>

namespace {

QString FichierGALSS(const ContexteExecution& ctx) {
    return ctx.requete.RepWindows + QStringLiteral("GALSS.INI");
}

QString Lire(const QString& fichier, const QString& section, const QString& cle) {
    return ini::lireValeur(fichier, section, cle);
}

// Numbers of GALSS.INI and PARAMETRES: the leading digits, 0 when none;
// kept within 16 bits.
std::int16_t Nombre(const QString& texte) {
    const std::int64_t n = NombreEnTeteCarte(texte);
    return static_cast<std::int16_t>(n > 32767 ? 32767 : (n < -32768 ? -32768 : n));
}

QString SectionLAD(int canal, int pad, int lad) {
    return QStringLiteral("CANAL%1.PAD%2.LAD%3").arg(canal).arg(pad).arg(lad);
}

} // namespace

bool LireConfigGALSS(ContexteExecution& ctx, std::int16_t& canal, std::int16_t& pad) {
    SelectionLecteur& s = ctx.lecteur;
    s.ConfigGALSS = {-1, 0};
    s.TypePortLecteur.clear();
    s.NumeroPortLecteur.clear();
    s.VitessePortLecteur.clear();
    s.RessourcesGALSS = {};
    const QString f = FichierGALSS(ctx);
    if (!QFile::exists(f)) return false;
    if (canal < 1) canal = 1;
    s.ConfigGALSS[0] = Nombre(Lire(f, QStringLiteral("CONFIG"), QStringLiteral("NbCanaux")));
    if (s.ConfigGALSS[0] < canal) canal = 1;
    const QString sectionCanal = QStringLiteral("CANAL%1").arg(canal);
    s.ConfigGALSS[1] = Nombre(Lire(f, sectionCanal, QStringLiteral("NbPAD")));
    if (s.ConfigGALSS[1] < pad) pad = 1;
    const std::int16_t tcanal = Nombre(Lire(f, sectionCanal, QStringLiteral("Tcanal")));
    if (tcanal == 2)
        s.TypePortLecteur = QStringLiteral("LPT");
    else if (tcanal == 1)
        s.TypePortLecteur = QStringLiteral("COM");
    s.NumeroPortLecteur = Lire(f, sectionCanal, QStringLiteral("Index"));
    const QString carac = Lire(f, sectionCanal, QStringLiteral("Caracteristiques"));
    if (carac.contains(QStringLiteral("19200")))
        s.VitessePortLecteur = QStringLiteral("19200");
    else if (carac.contains(QStringLiteral("9600")))
        s.VitessePortLecteur = QStringLiteral("9600");
    else
        s.VitessePortLecteur = carac.section(u',', 0, 0);
    for (int k = 1; k <= 3; ++k) {
        const QString section = SectionLAD(canal, pad, k);
        const QString lad = Lire(f, section, QStringLiteral("LAD"));
        if (lad.isEmpty()) continue;
        std::int16_t n = Nombre(lad);
        if (n < 0) n = 0;
        if (n > 2) n = 2;
        QString& entree = s.RessourcesGALSS[static_cast<std::size_t>(n)];
        if (entree.isEmpty()) entree = Lire(f, section, QStringLiteral("NomLAD"));
    }
    return true;
}

bool RechercheLecteurGALSS(ContexteExecution& ctx, const QString& nom, std::int16_t& canal,
                           std::int16_t& pad) {
    canal = 1;
    pad = 1;
    const QString f = FichierGALSS(ctx);
    if (nom.trimmed().isEmpty() || !QFile::exists(f)) return false;
    const std::int16_t nbCanaux = Nombre(Lire(f, QStringLiteral("CONFIG"), QStringLiteral("NbCanaux")));
    for (int i = 1; i <= nbCanaux; ++i) {
        const std::int16_t nbPad = Nombre(Lire(f, QStringLiteral("CANAL%1").arg(i), QStringLiteral("NbPAD")));
        for (int j = 1; j <= nbPad; ++j) {
            QString section, candidat;
            for (int k = 1; k <= 3 && section.isEmpty(); ++k) {
                const QString s = SectionLAD(i, j, k);
                const QString lad = Lire(f, s, QStringLiteral("LAD"));
                if (!lad.isEmpty() && Nombre(lad) == 1) {
                    section = s;
                    candidat = Lire(f, s, QStringLiteral("NomLAD"));
                }
            }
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
    SelectionLecteur& s = ctx.lecteur;
    if (s.CanalLecteur < 1) {
        const QString& option = ctx.requete.ParamLecteur;
        const QString coordonnees = option.isEmpty() ? LireParametreCarte(ctx, 53) : option;
        const qsizetype virgule = coordonnees.indexOf(u',');
        if (virgule >= 0) {
            s.CanalLecteur = Nombre(coordonnees.left(virgule));
            s.PADLecteur = Nombre(coordonnees.mid(virgule + 1));
        } else {
            s.CanalLecteur = Nombre(coordonnees);
        }
        if (s.CanalLecteur == 0) {
            if (!option.isEmpty())
                ctx.ihm().information(
                    QStringLiteral(
                        "Paramètre incorrect, Utilisation du Lecteur dédié au Poste de Travail ! "),
                    QStringLiteral("Coordonnées du Lecteur En Mode Ligne de Commande"));
            const QString nom = LireParametreCarte(ctx, 5).section(u'@', 0, 0).trimmed();
            std::int16_t canal = 1, pad = 1;
            RechercheLecteurGALSS(ctx, nom, canal, pad);
            s.CanalLecteur = canal;
            s.PADLecteur = pad;
            EcrireParametreCarte(ctx, 53, QStringLiteral("%1,%2").arg(canal).arg(pad), QString());
        }
        if (s.CanalLecteur < 1) s.CanalLecteur = 1;
        if (s.PADLecteur < 1) s.PADLecteur = 1;
    }
    if (s.ConfigGALSS[0] < 1 && s.ConfigGALSS[0] != -1) LireConfigGALSS(ctx, s.CanalLecteur, s.PADLecteur);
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
