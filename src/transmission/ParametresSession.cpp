/*
 * Fills a ParametresSession through checks run in a fixed order, stopping at the first that fails,
 * and turns the failing code into words. The local base is read for every kind of transmission;
 * only kinds 3 and 7 then need further directories. SessionTransmission::activer makes the call,
 * gives a non-zero code to the two text functions and closes the session with their answer. The
 * structure is filled as the checks go, so after a failure it holds only what was read up to
 * there.
 */
#include "transmission/ParametresSession.h"

#include "common/ConfigVorara.h"
#include "common/ContexteExecution.h"
#include "common/FichiersRepertoires.h"
#include "common/Parametres.h"
#include "platform/db/TableParCle.h"
#include "transmission/RequetesIntranet.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// Callers join these paths to file names by plain concatenation, so the slash must be there. An
// empty text would become "/", the root: test for empty before calling.
QString AvecBarre(const QString& rep) {
    return rep.endsWith(u'/') ? rep : rep + u'/';
}

// Empty, non-numeric and zero texts are all false, and so is a number too large for 64 bits; " 1 "
// and "-1" are true.
bool NombreNonNul(const QString& texte) {
    bool ok = false;
    const qlonglong n = texte.trimmed().toLongLong(&ok);
    return ok && n != 0;
}

} // namespace

// Codes 5 and 6 are returned once RepTeletransmission is set, because activer passes that field on
// for the message. NoThales is left alone: for kind 7, charger has already set it.
std::int32_t LectureParametres(ContexteExecution& ctx, std::int32_t type, ParametresSession& p) {
    const db::BasesOuvertes& b = ctx.bases;
    const auto nom = parametres::ChercherParametre(b, CodeParametre::NomPS);
    if (!nom || nom->texte().isEmpty()) return 1;
    p.NomPS = nom->texte();

    bool ok = false;
    // A text that is no number gives 0 here and false in ok. The lookup below still runs with that
    // 0, and the test on ok discards whatever it finds.
    const std::int32_t situation =
        parametres::LireParametre(b, CodeParametre::SituationSelectionnee).trimmed().toInt(&ok);
    const auto facturation = db::valeurParCle(b.BaseLocale, QStringLiteral("SITUATION_MEDECIN"), {situation},
                                              QStringLiteral("No Identification Facturation"));
    if (!ok || !facturation) return 2;
    // Passing through a number drops spaces and leading zeros, and the padding then restores a
    // fixed width: "12345678" and "0012345678" both give "0012345678". fichiersRetourKit relies on
    // it when it takes the last nine digits.
    p.NoIdentificationPS =
        QString::number(facturation->texte().trimmed().toLongLong()).rightJustified(10, u'0');

    p.NoEmetteur = parametres::LireParametre(b, CodeParametre::NumeroEmetteurFichier).trimmed();
    if (p.NoEmetteur.isEmpty()) return 3;

    p.RepTeletransmission = parametres::LireParametre(b, CodeParametre::DossierPreparationFichiers);
    if (p.RepTeletransmission.isEmpty()) return 4;
    p.RepTeletransmission = AvecBarre(p.RepTeletransmission);
    // QFileInfo follows links, so a link to a readable directory would pass the next check; it has
    // to be refused before.
    if (DossierEstUnLien(p.RepTeletransmission)) return 6;
    // A directory that does not exist yet lists without error, as an empty
    // one; only a path that cannot be a directory fails.
    const QFileInfo rep(p.RepTeletransmission);
    if (rep.exists() ? !rep.isDir() || !rep.isReadable() : !QFileInfo(rep.absolutePath()).isDir()) return 5;

    p.AfficherTrace = NombreNonNul(parametres::LireParametre(b, CodeParametre::TraceTransmission));
    p.AvisSuccesDemande = NombreNonNul(parametres::LireParametre(b, CodeParametre::AccusesReception));
    p.ExtensionRetour = parametres::LireParametre(b, CodeParametre::ExtensionFichiersNoemie);
    // fichiersRetour lists the returns with the pattern "*.<extension>", so an empty value would
    // not select them.
    if (p.ExtensionRetour.isEmpty()) p.ExtensionRetour = QStringLiteral("RET");

    if (type == 3) {
        // Without EMIS_RO the other six directories are not asked for.
        p.RepEmissionPartenaire = LireParamTransfert(ctx.requete, ctx.ihm(), QStringLiteral("EMIS_RO"));
        if (!p.RepEmissionPartenaire.isEmpty()) {
            p.RepEmissionRC = LireParamTransfert(ctx.requete, ctx.ihm(), QStringLiteral("EMIS_RC"));
            p.RepRecepART = LireParamTransfert(ctx.requete, ctx.ihm(), QStringLiteral("RECEP_ART"));
            p.RepRecepNOE = LireParamTransfert(ctx.requete, ctx.ihm(), QStringLiteral("RECEP_NOE"));
            p.RepRecepROC = LireParamTransfert(ctx.requete, ctx.ihm(), QStringLiteral("RECEP_ROC"));
            p.RepRecepME = LireParamTransfert(ctx.requete, ctx.ihm(), QStringLiteral("RECEP_ME"));
            p.RepRecepMUT = LireParamTransfert(ctx.requete, ctx.ihm(), QStringLiteral("RECEP_MUT"));
        }
        std::int32_t code = 0;
        // Each test overwrites the code of the one before, so the last missing directory in this
        // order is the one reported: with ART and ME both empty, 11 is replaced by 14.
        if (p.RepEmissionPartenaire.isEmpty() || p.RepEmissionRC.isEmpty()) code = 10;
        if (p.RepRecepART.isEmpty()) code = 11;
        if (p.RepRecepNOE.isEmpty()) code = 12;
        if (p.RepRecepROC.isEmpty()) code = 13;
        if (p.RepRecepME.isEmpty()) code = 14;
        if (p.RepRecepMUT.isEmpty()) code = 15;
        if (code != 0) return code;
        // Must stay after the tests above: once AvecBarre has run, an empty directory is "/" and
        // no longer looks missing.
        for (QString* rep : {&p.RepEmissionPartenaire, &p.RepRecepART, &p.RepRecepNOE, &p.RepRecepROC,
                             &p.RepRecepME, &p.RepRecepMUT}) {
            *rep = AvecBarre(*rep);
            CreerArborescence(*rep);
        }
    } else if (type == 7) {
        // When the library cannot be called, this has already shown a box of its own before giving
        // an empty text; code 10 then brings the session's box as well.
        p.RepEmissionPartenaire = LireRepertoireOutIntranet(ctx.ihm());
        if (p.RepEmissionPartenaire.isEmpty()) return 10;
        p.RepEmissionPartenaire = AvecBarre(p.RepEmissionPartenaire);
        CreerArborescence(p.RepEmissionPartenaire);
    }
    return 0;
}

QString CodeErreurParametres(std::int32_t code) {
    switch (code) {
    case 1:
        return QStringLiteral("ERR0808");
    case 2:
        return QStringLiteral("ERR0802");
    case 3:
        return QStringLiteral("ERR0804");
    // Codes 4 to 6 and 10 to 15 share this answer code; only the text that follows tells them
    // apart.
    default:
        return QStringLiteral("ERR0600");
    }
}

QString TexteErreurParametres(std::int32_t code, const QString& repertoire) {
    switch (code) {
    case 1:
        return QStringLiteral("Nom Prenom PS Non initialisé ");
    case 2:
        return QStringLiteral("Lecture Impossible de la Situation d'Exercice du PS ");
    case 3:
        return QStringLiteral("No Emetteur Non initialisé ");
    case 4:
        return QStringLiteral(" Le répertoire des Fichiers non paramétré");
    case 5:
        // 0xAB and 0xBB are the French quotation marks, so "/data/tele/" is shown as
        // «/data/tele/».
        return QStringLiteral(" Le répertoire des Fichiers ") + QChar(0xAB) + repertoire + QChar(0xBB) +
               QStringLiteral(" n'existe pas ");
    case 6:
        return QStringLiteral(" Le répertoire des Fichiers ") + QChar(0xAB) + repertoire + QChar(0xBB) +
               QStringLiteral(" est un lien symbolique : paramétrez le dossier lui-même. Rien n'y est lu "
                              "ni écrit, les fichiers attendent la prochaine télétransmission.");
    case 10:
        return QStringLiteral("Le paramétrage des Répertoires d'Emission est Invalide ");
    case 11:
        return QStringLiteral("Le paramétrage des Répertoires 'ART' est Invalide (Mode Partenaire) ");
    case 12:
        return QStringLiteral("Le paramétrage des Répertoires 'Noemie' est Invalide (Mode Partenaire) ");
    case 13:
        return QStringLiteral("Le paramétrage des Répertoires 'Retours ROC' est Invalide (Mode Partenaire) ");
    case 14:
        return QStringLiteral("Le paramétrage des Répertoires 'Message ME' est Invalide (Mode Partenaire) ");
    case 15:
        return QStringLiteral("Le paramétrage des Répertoires 'Mutuelle' est Invalide (Mode Partenaire) ");
    default:
        return {};
    }
}

QString LibelleEmetteur(const QString& legende, const ParametresSession& p) {
    QString l = legende + u' ' + p.NoEmetteur + kCRLF + p.NomPS;
    if (!p.NoThales.isEmpty()) l += kCRLF + QStringLiteral("No THALES ") + p.NoThales;
    return l;
}
