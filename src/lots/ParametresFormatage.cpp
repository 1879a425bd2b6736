/*
 * Gathers and checks the settings that lot and file formatting depend on, before either starts.
 * LectureParametres fills etat.parametres step by step from the parameter tables, the selected
 * situation and VORARA.ini, and stops at the first setting it cannot accept. Its status, 0 when
 * all is well, is turned into the answer line by LigneStatutParametres. After a failure the
 * structure is only partly filled and must not be used for formatting, though two of the messages
 * read values stored just before the stop.
 */
#include "lots/ParametresFormatage.h"

#include "caresheet/SaisieMutuelle.h"
#include "common/ConfigVorara.h"
#include "common/ContexteExecution.h"
#include "common/FichiersRepertoires.h"
#include "common/Parametres.h"
#include "common/Trace.h"
#include "foundation/Textes.h"
#include "identification/SituationsPS.h"
#include "lots/EtatFormatage.h"
#include "platform/db/TableParCle.h"

namespace {

using parametres::ChercherParametre;

// Treats a missing parameter and a null one alike. Where the two differ, as for the network type
// and the report setting, the code calls ChercherParametre itself.
std::optional<QString> Texte(ContexteExecution& ctx, CodeParametre code) {
    const auto v = ChercherParametre(ctx.bases, code);
    if (!v || v->estNul()) return std::nullopt;
    return v->texte();
}

QString Cinquante(const QString& t) {
    return t.left(50);
}

} // namespace

QString MessageFichierParDefaut(const QString& nom, const QString& version, const QString& info,
                                bool centreSante, const VersionLogiciel& v) {
    // Name "Abc", version "1.2" and info "x" with version 2.5.1 give "ABC 1.2  X  FSE 2 05 1". A
    // health centre's message stops before the FSE part.
    QString m = MajusculesSansAccents(nom) + u' ' + MajusculesSansAccents(version) + QStringLiteral("  ") +
                MajusculesSansAccents(info) + u' ';
    if (!centreSante)
        m += QStringLiteral(" FSE ") + QString::number(v.majeure) + u' ' +
             QString::number(v.mineure).rightJustified(2, u'0') + u' ' + QString::number(v.revision);
    // The cut takes from the end, so long caller texts push out the FSE version first and keep the
    // name.
    return m.left(37);
}

std::int16_t LectureParametres(ContexteExecution& ctx, EtatFormatage& etat, const VersionLogiciel& version) {
    ParametresFormatage& p = etat.parametres;
    // Reset before any check, so that a failed reading leaves no file counted as ready from an
    // earlier run.
    etat.NbFichiersPrets = 0;
    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Lecture table PARAMETRES"));
    const auto nom = Texte(ctx, CodeParametre::NomPS);
    if (!nom) return 1;
    p.NomPS = *nom;

    p.NomEmetteurCNDA.clear();
    // Only the part before the first "@" is kept: "ABC@DEF" gives "ABC". Without an "@" the name
    // stays empty, and NomDuLot then falls back on the professional's name for a re-routed lot.
    if (const auto cnda = Texte(ctx, CodeParametre::NomPrenomNormalises); cnda && cnda->contains(u'@'))
        p.NomEmetteurCNDA = cnda->section(u'@', 0, 0);

    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Lecture table SITUATION_MEDECIN"));
    bool entier = false;
    // The parameter holds the key of the row to read in SITUATION_MEDECIN, so a text that is not a
    // whole number ends with status 1, as does a key without a row.
    const qint32 numero =
        parametres::LireParametre(ctx.bases, CodeParametre::SituationSelectionnee).trimmed().toInt(&entier);
    if (!entier) return 1;
    std::optional<QList<db::Valeur>> ligne;
    const db::Erreur e = db::lireLigneParCle(
        ctx.bases.BaseLocale, QStringLiteral("SITUATION_MEDECIN"), {numero},
        {QStringLiteral("No identification Facturation"), QStringLiteral("Raison Sociale Structure"),
         QStringLiteral("No logique de Situation")},
        ligne);
    // A situation whose billing number is missing cannot sign a lot.
    if (e.echec() || !ligne || (*ligne)[0].estNul()) return 1;
    // Stored before the health-centre check because the message of status 6 quotes it.
    p.NoFacturationPS = (*ligne)[0].texte();
    p.RaisonSociale = (*ligne)[1].estNul() ? QString() : (*ligne)[1].texte().trimmed();
    p.NoLogiqueSituation = static_cast<std::int32_t>((*ligne)[2].entier());

    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Lecture table PARAMETRES Suite "));
    const bool centreSante = parametres::LireParametreEntier(ctx.bases, CodeParametre::ModeCentreSante) != 0;
    if (centreSante) {
        bool nombre = false;
        const qlonglong n = p.NoFacturationPS.trimmed().toLongLong(&nombre);
        // The number is read and written again on 14 digits: "123456789" becomes "00000123456789".
        // A billing number that is not numeric is taken unchanged.
        p.NoEmetteur = nombre ? QString::number(n).rightJustified(14, u'0') : p.NoFacturationPS;
        p.TypeEmetteur = QStringLiteral("TE");
        // The two checks have their own statuses: 6 when the billing number is unknown to the
        // centre's settings, 7 when no group can be built from them.
        if (!ExisteInfosConv(ctx, p.NoFacturationPS)) return 6;
        p.GroupeCentreSante = ConstruitGroupeParametres(ctx);
        if (p.GroupeCentreSante.isEmpty()) return 7;
    } else {
        // TamponLot appends this group to every lot, so one left by an earlier reading in
        // health-centre mode has to be removed.
        p.GroupeCentreSante.clear();
        const auto emetteur = Texte(ctx, CodeParametre::NumeroEmetteurFichier);
        if (!emetteur || emetteur->trimmed().isEmpty()) return 2;
        p.NoEmetteur = emetteur->trimmed();
        const auto type = Texte(ctx, CodeParametre::TypeEmetteurFichier);
        if (!type || type->trimmed().isEmpty()) return 3;
        p.TypeEmetteur = type->trimmed();
    }

    // A missing parameter is refused, whereas a null one is taken as an empty type. A number must
    // lie between 0 and 10, so 11 gives status 4.
    const auto reseau = ChercherParametre(ctx.bases, CodeParametre::ReseauMessagerie);
    if (!reseau) return 4;
    p.TypeTeletransmission = reseau->estNul() ? QString() : reseau->texte();
    {
        bool ok = false;
        const int t = p.TypeTeletransmission.trimmed().toInt(&ok);
        if (ok && (t < 0 || t > 10)) return 4;
    }

    p.RepertoireTeletransmission.clear();
    const int type = p.typeNumerique();
    // Type 1 uses no directory: the path stays empty, and neither the link check nor the choice of
    // extension applies.
    if (type != 1) {
        // Linux paths: the directory ends with "/".
        p.RepertoireTeletransmission =
            parametres::LireParametre(ctx.bases, CodeParametre::DossierPreparationFichiers).trimmed();
        // File names are added straight to this path, so "/a/b" must become "/a/b/".
        if (!p.RepertoireTeletransmission.endsWith(u'/')) p.RepertoireTeletransmission += u'/';
        // The lots' files would be written where the link leads.
        if (DossierEstUnLien(p.RepertoireTeletransmission)) return 8;
        // The type alone decides the extension of the files: 3 gives ".RGO", 6 ".SAN", 9 ".QUA"
        // and the others ".TXT".
        p.ExtensionTeletrans = type == 3   ? QStringLiteral(".RGO")
                               : type == 6 ? QStringLiteral(".SAN")
                               : type == 9 ? QStringLiteral(".QUA")
                                           : QStringLiteral(".TXT");
    }

    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Lecture Parametres Edition Rapport Teletrans"));
    if (const auto edition = ChercherParametre(ctx.bases, CodeParametre::EditionRapportTeletransmission);
        !edition) {
        // A missing setting is created with the value "1", so the report is on by default and
        // later readings find the row. A row that exists but is null, zero or not a number turns
        // the report off.
        parametres::EcrireParametre(ctx.bases, CodeParametre::EditionRapportTeletransmission,
                                    QStringLiteral("1"), QStringLiteral("Edition Rapport Télétransmission"));
        p.EditionRapport = true;
    } else {
        bool ok = false;
        const qlonglong n = edition->estNul() ? 0 : edition->texte().trimmed().toLongLong(&ok);
        p.EditionRapport = ok && n != 0;
    }

    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Lecture PARAMETRES pour Edition Bordereau "));
    auto adresse = [&ctx](CodeParametre code) {
        const auto t = Texte(ctx, code);
        // The blank is added before the cut, so a text of 50 characters or more fills the field
        // without it. A missing parameter gives an empty text, with no blank.
        return t ? Cinquante(*t + u' ') : QString();
    };
    p.AdressePS1 = adresse(CodeParametre::AdressePS1);
    p.AdressePS2 = adresse(CodeParametre::AdressePS2);
    p.VillePS = adresse(CodeParametre::VillePS);
    p.NomPS = Cinquante(p.NomPS);

    EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Init des Messages Fichier B2"));
    const EtatRequete& r = ctx.requete;
    p.MessageFichierB2 = MessageFichierParDefaut(r.NomLogicielAppelant, r.VersionLogicielAppelant,
                                                 r.InfoLogicielAppelant, r.ModeCentreSante, version);

    // These defaults hold unless files go to an OCT and VORARA.ini gives a value of its own.
    p.TypeApplicationFichier = QStringLiteral("TR");
    p.TypeDestinataireFichier.clear();
    if (TeletransVersOCT(ctx.bases)) {
        EcrireTrace(ctx.requete, ctx.horloge, QStringLiteral("Lecture parametre VORARA.ini pour OCT"));
        const QString ini = CheminVoraraIni(ctx.requete);
        for (auto [cle, cible] :
             {std::pair{QStringLiteral("TypeApplication"), &p.TypeApplicationFichier},
              std::pair{QStringLiteral("TypeDestinataire"), &p.TypeDestinataireFichier}}) {
            const QString v = LireINI(ctx.requete, ini, QStringLiteral("OCT"), cle);
            if (v.isEmpty()) continue;
            // The value is checked once cleaned: " tr " is accepted as "TR", while "TRA" ends with
            // status 5. An absent key keeps the default, and a refused value is never stored.
            const QString t = MajusculesSansAccents(v).trimmed();
            if (t.size() != 2) return 5;
            *cible = t;
        }
    }
    return 0;
}

// Meant for a status other than 0: the default branch serves 7, but would also answer 0 with
// ERR0812. Statuses 6 and 8 quote p, so it must be the structure that the failed reading filled.
QString LigneStatutParametres(std::int16_t statut, const ParametresFormatage& p) {
    switch (statut) {
    case 1:
        return QStringLiteral("ERR0802 Situation d'Exercice du PS Inexistante ou Incorrecte");
    case 2:
        return QStringLiteral("ERR0804 No Emetteur Non initialisé ");
    case 3:
        return QStringLiteral("ERR0805 Type Emetteur Non initialisé ");
    case 4:
        return QStringLiteral("ERR0806 Type de Télétransmission Non initialisé ");
    case 5:
        return QStringLiteral(
            "ERR0810 Valeur Type Application ou Type Destinataire incorrect dans VORARA.ini");
    case 6:
        return QStringLiteral("ERR0811 N° de facturation ") + p.NoFacturationPS +
               QStringLiteral(" introuvable dans les paramètres du centre de santé");
    case 8:
        return QStringLiteral("ERR0600 Le répertoire des Fichiers ") + QChar(0xAB) +
               p.RepertoireTeletransmission + QChar(0xBB) +
               QStringLiteral(" est un lien symbolique : paramétrez le dossier lui-même. Aucun lot n'est "
                              "formaté, les factures attendent.");
    default:
        return QStringLiteral("ERR0812 Caractéristiques du centre de santé introuvables.");
    }
}
