/*
 * Sets up a health professional who has no card from the values of B_VIT.PAR, and answers in
 * B_VIT.REP. ParametrageSansCarte runs the command: a failure answer first, then the file read
 * into a ParamsVIT, the checks, the storage and at last the real answer. That ParamsVIT is passed
 * by reference, so a number typed by the user on the way is checked, stored and sent back like one
 * from the file. The checks come before the transaction, and the situation row and the settings
 * are committed together or not at all.
 */
#include "identification/ProfessionnelSansCarte.h"

#include "cards/LibellesSSV.h"
#include "cards/NombresCarte.h"
#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/FichierReponse.h"
#include "common/FichiersEchange.h"
#include "common/NomsNormalises.h"
#include "common/Parametres.h"
#include "common/Specialite.h"
#include "common/ZonesTarifaires.h"
#include "foundation/Cles.h"
#include "foundation/Nombres.h"
#include "foundation/Textes.h"
#include "identification/SpecialitesPS.h"
#include "platform/db/TableParCle.h"

#include <QFileInfo>
#include <optional>

namespace {

const QString kTitreControle = QStringLiteral("Paramétrage P.S. sans carte");
const QString kEchec = QStringLiteral("ERR0999  Erreur de paramètres");

// The number a code begins with, over its first characters only: " 4" read
// on one character is 0, " 1" on two is 1.
std::int64_t Code(const QString& valeur, int caracteres) {
    return NombreEnTete(valeur.left(caracteres)).partieEntiere();
}

// Gives false in every case, so a check can show its message and leave in one statement.
bool Refuser(ContexteExecution& ctx, const QString& texte) {
    ctx.ihm().information(texte, kTitreControle, dialogues::Icone::Critique);
    return false;
}

// Steps 2 to 9: the first value refused shows its message.
bool ValeursAcceptees(ContexteExecution& ctx, const ParamsVIT& p) {
    const QString& numero = p.NumeroIdentification;
    // The length is tested first, so the key is looked at only on nine characters. 2 is the one
    // state accepted.
    if (numero.size() != 9 || EtatCleNumeroIdentification(numero) != 2)
        return Refuser(ctx, QStringLiteral("Le No national d'identification : ") + numero +
                                QStringLiteral(" est incorrect."));
    // One character cannot hold both a sign and a digit, so the one-character codes need no test
    // below 0; the two-character ones further down do.
    if (Code(p.CodeAgrementRadio, 1) > 6)
        return Refuser(ctx, QStringLiteral("Le code d'agrément indiqué est incorrect."));
    // Accepted values are 0 to 3, and 9.
    const std::int64_t convention = Code(p.CodeConventionnel, 1);
    if (convention > 3 && convention != 9)
        return Refuser(ctx, QStringLiteral("Le code conventionnel indiqué est incorrect."));
    // A negative code ("-5") names no discipline nor zone: refused as well.
    const std::int64_t specialite = Code(p.CodeSpecialite, 2);
    // Accepted values are 0 to 78 without 50, and 99: 78 goes on, 79 and 50 are refused, and 99 is
    // let through by the last test.
    if (specialite < 0 || ((specialite > 78 || specialite == 50) && specialite != 99))
        return Refuser(ctx, QStringLiteral("Le code specialité indiqué (%1) est incorrect.").arg(specialite));
    // A code can be in range and still not be handled, hence a message of its own. The cast loses
    // nothing, since the value is at most 99 by now.
    if (!SpecialiteGeree(static_cast<std::int16_t>(specialite)))
        return Refuser(
            ctx, QStringLiteral("Cette librairie de fonctions SESAM/VORARA ne gère pas cette spécialité"));
    // Accepted values are 0, 1, 2 and 9.
    const std::int64_t zoneIK = Code(p.CodeZoneIK, 2);
    if (zoneIK < 0 || (zoneIK > 2 && zoneIK != 9))
        return Refuser(ctx, QStringLiteral("Le code zone IK indiqué est Incorrect."));
    // The code becomes a number and then text again before the search, so "01" is looked up as
    // "1". An empty label means an unknown code.
    if (LibelleCodeSSV(ctx.bases.BaseDico, QStringLiteral("CIV"), QString::number(Code(p.CodeCivilite, 2)))
            .isEmpty())
        return Refuser(ctx, QStringLiteral("Le code civilité est incorrect."));
    // The zone must exist in the family of the discipline being recorded,
    // not in that of the professional recorded before (none at a first
    // set-up).
    if (LibelleZoneTarifaire(ctx.bases, ctx.ihm(), static_cast<std::int32_t>(specialite),
                             p.CodeZoneTarifaire.left(2), p.CodeConventionnel.left(1), true)
            .isEmpty())
        return Refuser(ctx,
                       QStringLiteral("Le code zone tarifaire est incorrect, ou incompatible avec le code "
                                      "conventionnel indiqué"));
    return true;
}

// Turns the result round: a value means failure and nullopt success, which allows `if (auto e =
// Echec(...)) return e;` after a step.
std::optional<db::Erreur> Echec(const db::Erreur& e) {
    return e.echec() ? std::optional<db::Erreur>(e) : std::nullopt;
}

// Writes row 1, the situation that EcrireIdentite records as the selected one. Nothing is
// committed or rolled back here: Enregistrer does that from the value returned.
std::optional<db::Erreur> EcrireSituation(ContexteExecution& ctx, const ParamsVIT& p) {
    db::Recordset rs;
    if (auto e = Echec(db::ouvrirSurCle(ctx.bases.BaseLocale, QStringLiteral("SITUATION_MEDECIN"), rs)))
        return e;
    if (auto e = Echec(rs.chercher(QStringLiteral("="), {1}))) return e;
    // The key is set only on a new row; an existing row 1 is modified in place.
    if (rs.aucuneCorrespondance()) {
        if (auto e = Echec(rs.ajouter())) return e;
        if (auto e = Echec(rs.definir(QStringLiteral("No logique de Situation"), 1))) return e;
    } else if (auto e = Echec(rs.modifier())) {
        return e;
    }
    // The codes are cut to the same lengths as in ValeursAcceptees, so what is stored comes from
    // the characters that were checked. The fields with a fixed value are written too, so a row
    // from an earlier set-up does not keep its own values there.
    const QList<std::pair<const char*, db::Valeur>> valeurs = {
        {"Type Identification Structure", QStringLiteral("0")},
        {"No Identification Structure", QStringLiteral("0")},
        {"Raison Sociale Structure", NormaliserSelonParametre(ctx.bases, p.RaisonSociale)},
        {"No Identification Facturation", p.NumeroIdentification},
        {"No Identification Remplacant", QStringLiteral("0")},
        {"Code Conventionnel", Code(p.CodeConventionnel, 1)},
        {"Code Specialite", Code(p.CodeSpecialite, 2)},
        {"Code Zone Tarifaire", Code(p.CodeZoneTarifaire, 2)},
        {"Code Zone IK", Code(p.CodeZoneIK, 2)},
        {"Code Agrement 1", QString::number(Code(p.CodeAgrementRadio, 1))},
        {"Code Agrement 2", QStringLiteral("0")},
        {"Code Agrement 3", QStringLiteral("0")},
        {"Habilitation FSE", true},
        {"Habilitation LOT", true},
        {"Mode Exercice", QStringLiteral("0")},
        {"Statut Exercice", QStringLiteral("0")},
        {"Secteur Activite", QStringLiteral("0")},
    };
    // At the first refusal the row being edited is abandoned before returning, so no edit is
    // pending when Enregistrer rolls back.
    for (const auto& [champ, valeur] : valeurs)
        if (auto e = Echec(rs.definir(QString::fromUtf8(champ), valeur))) {
            rs.annulerMiseAJour();
            return e;
        }
    if (auto e = Echec(rs.miseAJour())) {
        rs.annulerMiseAJour();
        return e;
    }
    return std::nullopt;
}

// The PARAMETRES rows of the identity, in the order the settings expect
// them. A fresh local base holds none of them: each is added when missing.
std::optional<db::Erreur> EcrireIdentite(ContexteExecution& ctx, const ParamsVIT& p) {
    const QString civilite =
        LibelleCodeSSV(ctx.bases.BaseDico, QStringLiteral("CIV"), p.CodeCivilite.trimmed());
    // NomPS is one text, normalised as a whole with the civility label in front, whereas
    // NomPrenomNormalises normalises the two parts apart and joins them with an @.
    // NumeroEmetteurFichier is padded to 14, so nine digits get five zeros in front.
    QList<std::pair<CodeParametre, QString>> lignes = {
        {CodeParametre::NumeroPS, p.NumeroIdentification},
        {CodeParametre::TypeCartePS, QStringLiteral("Professionnel de Santé sans CPS")},
        {CodeParametre::SituationSelectionnee, QStringLiteral("1")},
        {CodeParametre::TypeIdentificationPS, QStringLiteral("Identifiant National")},
        {CodeParametre::NomPS,
         NormaliserSelonParametre(ctx.bases, civilite + u' ' + p.Nom + u' ' + p.Prenom)},
        {CodeParametre::NomPrenomNormalises,
         NormaliserSelonParametre(ctx.bases, p.Nom) + u'@' + NormaliserSelonParametre(ctx.bases, p.Prenom)},
        {CodeParametre::NumeroEmetteurFichier, FormatZeros(p.NumeroIdentification, 14)},
    };
    // An empty folder is not written, so the one already stored stays in force.
    if (!p.DossierFichiers.isEmpty())
        lignes.append({CodeParametre::DossierPreparationFichiers, p.DossierFichiers});
    db::Recordset table;
    if (auto e = Echec(parametres::OuvrirParametres(ctx.bases, table))) return e;
    // The same open table serves for the whole list. EcrireParametre gives only true or false, so
    // the error is made here with the number of the setting that failed; returning it makes
    // Enregistrer undo the rows already written, the situation included.
    for (const auto& [code, valeur] : lignes)
        if (!parametres::EcrireParametre(ctx.bases, code, valeur, {}, &table))
            return db::Erreur{db::code::OperationInvalide,
                              QStringLiteral("PARAMETRES %1 non enregistré").arg(static_cast<int>(code))};
    return std::nullopt;
}

// Steps 10 to 14: everything in one transaction, so the settings never
// hold half a professional.
bool Enregistrer(ContexteExecution& ctx, const ParamsVIT& p) {
    db::Espace& espace = ctx.bases.espace;
    std::optional<db::Erreur> erreur = Echec(espace.commencerTransactionEcriture({&ctx.bases.BaseLocale}));
    if (!erreur) {
        // A step runs only if the one before gave no error. The rollback covers a failed step as
        // well as a failed commit, and is not reached when the transaction could not begin.
        erreur = EcrireSituation(ctx, p);
        if (!erreur) erreur = EcrireIdentite(ctx, p);
        if (!erreur) erreur = Echec(espace.validerTransaction(true));
        if (erreur) espace.annulerTransaction();
    }
    if (!erreur) return true;
    ctx.ihm().information(QStringLiteral("Erreur %1\r\n%2").arg(erreur->numero).arg(erreur->description),
                          QStringLiteral("Enregistrement des paramètres"), dialogues::Icone::Critique);
    return false;
}

} // namespace

bool LireParamsVIT(const QString& repEchange, ParamsVIT& p) {
    // Cleared first, so nothing from an earlier reading remains in the fields whose lines are
    // absent.
    p = ParamsVIT{};
    // The folder and the name are joined as they are: repEchange must end with its separator.
    FichierLignes fichier(repEchange + QStringLiteral("B_VIT.PAR"));
    if (!fichier.estOuvert()) return false;
    // The order is that of the lines in the file, the only link between a line and its field. The
    // loop's 12 is the length of this array, and both must change together.
    QString* const champs[] = {&p.Reserve,
                               &p.CodeCivilite,
                               &p.Nom,
                               &p.Prenom,
                               &p.RaisonSociale,
                               &p.CodeConventionnel,
                               &p.CodeSpecialite,
                               &p.CodeZoneTarifaire,
                               &p.CodeZoneIK,
                               &p.CodeAgrementRadio,
                               &p.DossierFichiers,
                               &p.NumeroIdentification};
    bool complet = true;
    for (int i = 0; i < 12; ++i) {
        const std::optional<QString> ligne = fichier.ligneSuivante();
        if (!ligne) {
            // The first ten lines, down to CodeAgrementRadio, are required; the folder and the
            // number may be absent. A file of ten lines stops at i = 10 and is complete, one of
            // nine stops at i = 9 and is not.
            if (i < 10) complet = false;
            break;
        }
        *champs[i] = SansCommentaire(*ligne);
    }
    p.Reserve = p.Reserve.left(8).toUpper();
    // Blanks go before the cut, so leading ones do not use up the characters kept.
    p.Nom = SansBlancsAutour(p.Nom).left(25);
    p.Prenom = SansBlancsAutour(p.Prenom).left(15);
    p.RaisonSociale = p.RaisonSociale.left(25);
    // Trimmed but not cut: a longer number must reach the check of nine characters and be refused,
    // not be shortened into another one.
    p.NumeroIdentification = SansBlancsAutour(p.NumeroIdentification);
    return complet;
}

bool SaisiePSSansCarte(ContexteExecution& ctx, ParamsVIT& p) {
    // Asked only when the file gave no number. The dialog works on ctx.communs.saisieInfo: it is
    // loaded, given its titles, then shown, in that order. An empty answer ends the command with
    // no further message.
    if (p.NumeroIdentification.isEmpty()) {
        ChargerSaisieInfo(ctx.communs);
        ctx.communs.saisieInfo.sTitreFen = QStringLiteral("Saisie du N° identifiant le PS");
        ctx.communs.saisieInfo.sTitrezone = QStringLiteral("N° national d'identification (9 chiffres) :");
        p.NumeroIdentification = MontrerSaisieInfo(ctx.communs).trimmed().toUpper();
        if (p.NumeroIdentification.isEmpty()) return false;
    }
    if (!ValeursAcceptees(ctx, p)) return false;
    return Enregistrer(ctx, p);
}

// The order is the answer's format and differs from the file's: the speciality comes before the
// convention code, and Reserve, first in the file, is last here. Codes are padded, so "1" on two
// digits becomes "01".
QStringList LignesReponseVIT(const ParamsVIT& p) {
    return {QStringLiteral("ERR0000"),
            p.NumeroIdentification,
            FormatZeros(p.CodeCivilite, 2),
            p.Nom,
            p.Prenom,
            p.RaisonSociale,
            FormatZeros(p.CodeSpecialite, 2),
            FormatZeros(p.CodeConventionnel, 1),
            FormatZeros(p.CodeZoneTarifaire, 2),
            FormatZeros(p.CodeZoneIK, 2),
            FormatZeros(p.CodeAgrementRadio, 1),
            p.Reserve};
}

bool ParametrageSansCarte(ContexteExecution& ctx) {
    const QString rep = ctx.requete.RepEchange;
    const QString reponse = QStringLiteral("B_VIT.REP");
    // Written before anything is tried, so the early returns below leave the host a failure
    // answer; only the write at the end replaces it.
    EcrireReponse(ctx.requete, ctx.horloge, {kEchec}, reponse);
    const QString parametres = rep + QStringLiteral("B_VIT.PAR");
    // Tested apart so that a missing file has its own message: LireParamsVIT gives the same false
    // for a file it cannot open and for one with too few lines.
    if (!QFileInfo::exists(parametres)) {
        ctx.ihm().information(parametres + QStringLiteral("\r\nFichier de données introuvable."),
                              QStringLiteral("Recherche de B_VIT.PAR"), dialogues::Icone::Critique);
        return false;
    }
    ParamsVIT p;
    if (!LireParamsVIT(rep, p)) {
        ctx.ihm().information(parametres +
                                  QStringLiteral("\r\nProblème d'ouverture du fichier, ou fichier incomplet"),
                              QStringLiteral("Lecture de B_VIT.PAR"), dialogues::Icone::Critique);
        return false;
    }
    if (!SaisiePSSansCarte(ctx, p)) return false;
    // Reached only after the commit, so ERR0000 tells the host that the settings are stored.
    EcrireReponse(ctx.requete, ctx.horloge, LignesReponseVIT(p), reponse);
    return true;
}
