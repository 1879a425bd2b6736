/*
 * Imports a list of paying centres from an exchange file and tells the host the outcome in a
 * response file. ImportPRO first writes the abandon answer, then ImporterCentresPayeurs saves the
 * centres in a single transaction, and the answer follows from the count or failure it returns.
 * The file operations, deleting the input and replacing the answer, are recorded in that same
 * transaction through a RemiseHote and carried out only after the commit, so that base and files
 * agree.
 */
#include "payments/CentresPayeurs.h"

#include "common/EtatRequete.h"
#include "common/FichierBorne.h"
#include "common/FichiersEchange.h"
#include "common/FichiersRepertoires.h"
#include "common/IssueIncertaineHote.h"
#include "common/RemiseHote.h"
#include "platform/dialogs/Dialogues.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"
#include "receipts/ServicesRecettes.h"
#include "receipts/TropPercus.h"

namespace {

void ecrireReponse(const ServicesRecettes& s, const QString& ligne, Durabilite durabilite) {
    EcrireFichier(s.requete.RepEchange + kFichierReponsePRO, ligne + QStringLiteral("\r\n"), durabilite);
}

void signalerFichierRefuse(dialogues::Dialogues& ihm, RefusFichier refus) {
    const bool absent = refus == RefusFichier::Absent;
    ihm.message({QStringLiteral("Erreur N° %1\r\n%2")
                     .arg(absent ? 53 : 75)
                     .arg(absent ? QStringLiteral("Fichier introuvable")
                                 : QStringLiteral("Erreur d'accès au chemin ou au fichier")),
                 QStringLiteral("Ouverture du fichier de données"), dialogues::Icone::Critique,
                 dialogues::Boutons::OK, 0});
}

} // namespace

CentrePayeur DecouperLigneCentre(const QString& ligne) {
    QString reste = ligne;
    QString champs[9];
    for (QString& c : champs) {
        ExtraireChamp(reste, c, QStringLiteral("|"));
        c = c.trimmed();
    }
    // A centre takes one line of the file, so the line breaks of its notes travel as "&&":
    // "Lundi&&Mardi" becomes two lines.
    QString notes = champs[8].replace(QStringLiteral("&&"), QStringLiteral("\r\n"));
    notes.truncate(kLongueurMaxNotes);
    // The values follow the order of CentrePayeur's members; reordering those would shift the
    // fields without a compile error.
    return {champs[0], champs[1], champs[2], champs[3], champs[4], champs[5], champs[6], champs[7], notes};
}

// Returns the number of centres added, possibly 0, or -1 on failure. With -1, `doute` is filled
// only when nobody can tell whether the commit took place, so the caller must test it to separate
// a doubt from a plain failure.
std::int32_t ImporterCentresPayeurs(const ServicesRecettes& s, const QString& chemin, db::Erreur* doute) {
    OuvrirBasePaiements(s.recettes, s.bases, s.requete, s.ihm, true);
    if (!BaseComptaEstOuverte(s.recettes)) return -1;
    RefusFichier refus = RefusFichier::Aucun;
    // The host's file itself, as text: a link, binary or UTF-16 is refused.
    const std::optional<QStringList> lues = LireTexteBorne(chemin, Liens::Refuses, &refus);
    if (!lues) {
        signalerFichierRefuse(s.ihm, refus);
        return -1;
    }
    const QStringList& lignes = *lues;
    // Tested before the transaction opens: nothing is written, and the input file stays, unlike
    // after a failed save.
    if (lignes.size() > kLignesMaxPRO) {
        s.ihm.message({QStringLiteral("Le fichier %1 compte plus de %2 lignes : ce n'est pas une liste de "
                                      "centres payeurs.\r\nTraitement annulé.")
                           .arg(chemin)
                           .arg(kLignesMaxPRO),
                       QStringLiteral("Ouverture du fichier de données"), dialogues::Icone::Critique,
                       dialogues::Boutons::OK, 0});
        return -1;
    }

    std::int32_t ajoutes = 0;
    std::int32_t erreurs = 0;
    RemiseHote remise;
    remise.supprimer(kFichierParamsPRO);
    remise.remplacer(kFichierReponsePRO, kReponseImportPRO + QStringLiteral("\r\n"));
    bool valide = false;
    db::Erreur validation;
    {
        TransactionRecettes transaction(s.bases);
        // A transaction that does not start counts as one error, which the final message reports,
        // and the loop then stops at its first line.
        if (!transaction.commencee()) ++erreurs;
        // Every refused line is counted: the message tells how many.
        for (const QString& ligne : lignes) {
            if (!transaction.commencee()) break;
            if (ligne.isEmpty()) continue;
            const CentrePayeur centre = DecouperLigneCentre(ligne);
            // A line without a name is neither an addition nor an error, so it does not block the
            // import.
            if (centre.Nom.isEmpty()) continue;
            if (EnregistrerCentrePayeur(s.recettes, s.bases, centre) != 0)
                ++ajoutes;
            else
                ++erreurs;
        }
        // All or nothing: one refused line among 200 cancels the other 199. The file operations
        // are recorded last, just before the commit, and a failure to record them cancels the
        // centres as well.
        if (!erreurs && EnregistrerRemise(s.bases, s.requete, s.horloge, remise).echec()) ++erreurs;
        if (!erreurs && (validation = transaction.valider()).echec()) ++erreurs;
        valide = !erreurs;
        if (!valide) transaction.annuler();
    }
    // `validation` is assigned only when the commit is tried, so an error in an earlier step goes
    // to the plain failure below.
    if (!valide && db::issueIncertaine(validation)) {
        // Maybe imported: the file, whose deletion was recorded with the
        // centres, is left to that record; imported again, each centre
        // would be there twice.
        AbandonnerRemise(remise);
        if (doute) *doute = validation;
        SignalerIssueIncertaine(s.requete, s.ihm, validation,
                                QStringLiteral("Enregistrement des centres payeurs"), kFichierReponsePRO);
        return -1;
    }
    if (!valide) {
        AbandonnerRemise(remise);
        // A definite failure removes the input file too: a new attempt needs the host to supply it
        // again.
        SupprimerFichier(chemin);
        s.ihm.message({QStringLiteral("%1 erreur(s) survenue(s) lors de l'enregistrement des données dans la "
                                      "base.\r\nTraitement annulé.")
                           .arg(erreurs),
                       QStringLiteral("Enregistrement des centres payeurs"), dialogues::Icone::Critique,
                       dialogues::Boutons::OK, 0});
        return -1;
    }
    RemettreFichiers(s.bases, s.requete, s.horloge, remise);
    return ajoutes;
}

// The file is read only for the verdict. A missing or unreadable file gives false without a
// message; only the other refusals are shown and return true.
bool ParametresHoteRefuses(dialogues::Dialogues& ihm, const QString& chemin) {
    RefusFichier refus = RefusFichier::Aucun;
    if (LireTexteBorne(chemin, Liens::Refuses, &refus) || refus == RefusFichier::Absent ||
        refus == RefusFichier::Illisible)
        return false;
    signalerFichierRefuse(ihm, refus);
    return true;
}

bool ImportPRO(const ServicesRecettes& s, QString& ligneReponse) {
    ligneReponse = kReponseAbandonPRO;
    // Written before any work, so an import cut short leaves the abandon answer and not one from
    // an earlier request.
    ecrireReponse(s, ligneReponse, Durabilite::Provisoire);
    const QString chemin = s.requete.RepEchange + kFichierParamsPRO;
    if (!FichierExiste(chemin)) return false;
    db::Erreur doute;
    const std::int32_t n = ImporterCentresPayeurs(s, chemin, &doute);
    // 0 is a success: a file without a single usable line still gets kReponseImportPRO.
    ligneReponse = n >= 0          ? kReponseImportPRO
                   : doute.echec() ? LigneReponseIncertaine(doute)
                                   : kReponseEchecPRO;
    // A successful import's answer went with its commit, a doubtful one's
    // is written.
    if (n < 0 && doute.ok()) ecrireReponse(s, ligneReponse, Durabilite::Durable);
    // True means that there was a file to process, not that its import succeeded; the outcome is
    // in ligneReponse.
    return true;
}

void RepondreFinSaisiePRO(const ServicesRecettes& s, QString& ligneReponse) {
    ligneReponse = kReponseFinPRO;
    // No transaction carries this answer, so it is written as durable directly.
    ecrireReponse(s, ligneReponse, Durabilite::Durable);
}
