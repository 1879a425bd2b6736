/*
 * Carries out the corrections made from the payment history list: deleting a payment or an unpaid
 * receipt, editing a payment, settling third-party payments in a new mode, and changing a
 * receipt's identification. The payment corrections share one path: the stored payments are read
 * and the user is asked first, then a single TransactionRecettes changes the rows while the
 * journal lines gather in a RemiseHote. validerAvecJournal commits both together and hands the
 * lines over afterwards. The list model is touched only once the base has accepted the change, and
 * a commit left in doubt is returned as Incertaine so that the caller does not treat it as a plain
 * failure.
 */
#include "payments/CorrectionsHistorique.h"

#include "common/DialoguesCommuns.h"
#include "common/IssueIncertaineHote.h"
#include "common/MonnaieCourante.h"
#include "common/RemiseHote.h"
#include "foundation/Dates.h"
#include "foundation/Horloge.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"
#include "payments/HistoriquePaiements.h"
#include "payments/ModeleHistorique.h"
#include "platform/dialogs/Dialogues.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EditionRecette.h"
#include "receipts/EtatRecettes.h"
#include "receipts/ExportRecettes.h"
#include "receipts/GroupesPaiements.h"
#include "receipts/JournalRecettes.h"
#include "receipts/LignesExport.h"
#include "receipts/Paiements.h"
#include "receipts/Recettes.h"
#include "receipts/ServicesRecettes.h"
#include "receipts/TextePaiement.h"

#include <QObject>

namespace historique {

namespace {

using dialogues::Boutons;
using dialogues::Icone;
using dialogues::Reponse;

const QString kTitreSuppressionPmt = QStringLiteral("Suppression du paiement");
const QString kTitreTables = QStringLiteral("Mise à jour des tables");
const QString kTitreRecettes = QStringLiteral("Mise à jour du fichier recettes");
const QString kTitreReglementTP = QStringLiteral("Règlement de Tiers Payant");
const QString kTitreModification = QStringLiteral("Modification de paiement");
// The answer file named to SignalerIssueIncertaine when a commit is in doubt.
const QString kFichierSoldes = QStringLiteral("B_SLD.REP");

Reponse boite(const ServicesRecettes& s, const QString& texte, const QString& titre, Icone icone,
              Boutons boutons = Boutons::OK) {
    return s.ihm.message({texte, titre, icone, boutons, 0});
}

QString noteFSE() {
    return QStringLiteral("\r\nNote:\r\nSeules les données comptables de la FSE seront supprimées.\r\n"
                          "Utiliser la fenêtre Tableau de bord pour supprimer la FSE, si\r\n"
                          "les règles du CDC SESAM-VORARA le permettent.");
}

// Cells and id lists hold numbers as text; the result is narrowed to 32 bits, the width of the ids
// used throughout.
std::int32_t entier(const QString& texte) {
    return static_cast<std::int32_t>(ValEntier(texte));
}

QString date(const QDate& d) {
    return FormatJJMMAAAA(d);
}

// A payment as stored, with its group; nullopt when no such payment exists.
struct PaiementLu {
    DetailPaiement d;
    // 0 when the payment belongs to no group; otherwise the id shared by the payments settled
    // together, which is also used as a payment id for the group's journal line.
    std::int32_t groupe = 0;
    std::int32_t recette = 0;
    bool euros() const { return EstMontantEuro(d.monnaie) != 0; }
};

// Reads the payment and then the receipt it belongs to. An id of zero or less is refused without a
// query, and a payment whose receipt id comes back as 0 counts as not found, so callers can rely
// on a non-zero `recette`.
std::optional<PaiementLu> lirePaiement(const ServicesRecettes& s, std::int32_t id) {
    PaiementLu p;
    if (id <= 0 || !LirePaiement(s.recettes, s.bases, id, -1, p.d, p.groupe)) return std::nullopt;
    p.recette = IdFSoinsDuPaiement(s.recettes, s.bases, id);
    if (p.recette == 0) return std::nullopt;
    return p;
}

// The amount is a parameter, not taken from `p`, so that the same payment can be described with
// the total of its group: a cheque of 50 + 30 is journalled as 80 with the date, payer and number
// of one of its payments.
QString texte(const ServicesRecettes& s, const PaiementLu& p, Montant montant) {
    return FormaterPaiement(s.requete, p.euros() ? 1 : 0, montant, p.d.date, p.d.mode, p.d.payeur,
                            p.d.numCheque, p.d.ccp, p.d.horsPlace, p.d.dateDiff);
}

// The modes in which one settlement may cover several payments. Transfers are not among them:
// editing and settling add mode_paiement::Virement themselves, while deletion does not, so adding
// it here would make a deletion spread to the whole transfer.
bool modeGroupe(std::int16_t mode) {
    return mode == mode_paiement::Cheque || mode == mode_paiement::CarteBancaire ||
           mode == mode_paiement::Especes;
}

// The commit of a correction and the files it hands over: the journal
// lines recorded in its transaction, written after the commit, and the
// export after them. False, nothing written, when the commit failed;
// `journalEcrit` false when a line could not be written yet (it stays
// recorded for a later run).
bool validerAvecJournal(const ServicesRecettes& s, TransactionRecettes& t, RemiseHote& remise,
                        bool& journalEcrit, db::Erreur& validation) {
    // The lines are recorded as the last write before valider(), so they and the correction are
    // committed or lost together. When that recording fails, `validation` is left as it was: the
    // caller sees a plain failure, not a commit in doubt. With no line to hand over,
    // `journalEcrit` keeps the caller's value.
    bool ok = true;
    if (!remise.textes.isEmpty()) ok = EnregistrerRemise(s.bases, s.requete, s.horloge, remise).ok();
    if (!ok || (validation = t.valider()).echec()) return false;
    if (!remise.textes.isEmpty()) journalEcrit = RemettreFichiers(s.bases, s.requete, s.horloge, remise);
    return true;
}

// A correction whose commit the bases cannot settle: maybe done, so
// neither offered again nor followed by its hand-over; the window closes
// on it, its answer (B_SLD.REP) saying the doubt instead of balances.
IssueCorrection signalerDoute(const ServicesRecettes& s, const db::Erreur& validation, const QString& titre) {
    SignalerIssueIncertaine(s.requete, s.ihm, validation, titre, kFichierSoldes);
    return IssueCorrection::Incertaine;
}

// The row is searched again for each id because every removal shifts the rows below it. A payment
// of the group that the list does not show is skipped.
void retirerLignesPaiements(ModeleHistorique& liste, const QList<std::int32_t>& ids) {
    for (std::int32_t id : ids) {
        const std::int32_t ligne = RechercherDansListe(liste, kColIdPmt, QString::number(id));
        if (ligne >= 0) liste.removeRow(ligne);
    }
}

void ecrire(ModeleHistorique& liste, int ligne, int colonne, const QString& valeur) {
    liste.setData(liste.index(ligne, colonne), valeur, Qt::EditRole);
}

// Deletes a receipt shown as unpaid. It goes ahead only when the base confirms that no payment is
// attached, whatever the row says, and after the user agrees.
IssueCorrection supprimerRecetteImpayee(const ServicesRecettes& s, ModeleHistorique& liste, int ligne,
                                        std::int32_t idRecette, bool electronique) {
    const QString titre = QStringLiteral("Suppression de Feuille de Soins");
    // A negative count is a failed read and must be told apart from 0, or the receipt would be
    // offered for deletion without knowing whether payments hang on it.
    const std::int16_t n = NbPaiementsFS(s.recettes, s.bases, idRecette);
    if (n < 0) {
        boite(s, QStringLiteral("Problème de lecture de la base de données"), titre, Icone::Exclamation);
        return IssueCorrection::Rien;
    }
    // The row may say unpaid while payments exist in the base; these have to be deleted first,
    // each through its own row.
    if (n >= 1) {
        QString t = QStringLiteral("Aucune information paiement sélectionnée.\r\n"
                                   "Pour supprimer la Feuille de Soins, vous devez d'abord supprimer\r\n");
        t += n == 1 ? QStringLiteral("le paiement rattaché à cette Feuille de Soins.")
                    : QStringLiteral("les %1 paiements rattachés à cette Feuille de Soins.").arg(n);
        boite(s, t, titre, Icone::Information);
        return IssueCorrection::Rien;
    }
    QString q = QStringLiteral("Aucun paiement n'est rattaché à cette feuille de soins\r\n");
    Montant reste;
    QString monnaie;
    // The balance only enriches the question: when it cannot be read the sentence is left out and
    // the deletion is still offered.
    if (LireResteDu(s.recettes, s.bases, idRecette, reste, monnaie))
        q += QStringLiteral("ayant un reste dû de : ") + FormatMontant2(reste) + u' ' + monnaie +
             QStringLiteral("\r\n");
    q += QStringLiteral("\r\nVoulez-vous supprimer définitivement cette Feuille de Soins ?\r\n");
    if (electronique) q += noteFSE();
    if (boite(s, q, QStringLiteral("Suppression de la Feuille de Soins"), Icone::Question, Boutons::OuiNon) !=
        Reponse::Oui)
        return IssueCorrection::Rien;
    // Two failures are told apart by `doute`: set, the commit may have gone through and is
    // reported as such; empty, nothing was deleted and the row stays.
    db::Erreur doute;
    if (!SupprimerRecette(s.recettes, s.bases, s.ihm, idRecette, &doute))
        return doute.echec() ? signalerDoute(s, doute, titre) : IssueCorrection::Rien;
    liste.removeRow(ligne);
    return IssueCorrection::LigneRetiree;
}

} // namespace

// Deletes the payment of a row, together with its whole group when it has one, then offers to
// delete the receipt if nothing is attached to it any more. A row marked kImpaye has no payment
// and goes to supprimerRecetteImpayee instead.
IssueCorrection SupprimerLigneHistorique(const ServicesRecettes& s, ModeleHistorique& liste, int ligne) {
    if (ligne < 0 || ligne >= liste.rowCount()) return IssueCorrection::Rien;
    const bool electronique = liste.electronique(ligne);
    const std::int32_t idRecette = entier(Cellule(liste, ligne, kColIdSoins));
    if (Cellule(liste, ligne, kColMode) == kImpaye)
        return supprimerRecetteImpayee(s, liste, ligne, idRecette, electronique);

    const std::int32_t idPmt = entier(Cellule(liste, ligne, kColIdPmt));
    // Read from the base, not from the cells, since the mode and the group decide how many
    // payments are about to go.
    const std::optional<PaiementLu> choisi = lirePaiement(s, idPmt);
    if (!choisi) {
        boite(s, QStringLiteral("Impossible de trouver le paiement à supprimer dans la base de données."),
              kTitreSuppressionPmt, Icone::Exclamation);
        return IssueCorrection::Rien;
    }
    // Both conditions are needed: a payment by transfer may carry a group number and is still
    // deleted alone.
    const bool groupe = modeGroupe(choisi->d.mode) && choisi->groupe != 0;
    if (groupe) {
        // The total is shown in the currency of the chosen payment, so the user sees the full sum
        // that will disappear and not just the amount of the row.
        const Montant total = TotalGroupePaiements(s.bases, choisi->groupe, choisi->euros());
        QString q = QStringLiteral(
                        "ATTENTION:\r\nCe paiement fait partie d'un groupe de paiements d'un montant de ") +
                    FormatMontant2(total) + choisi->d.monnaie + QStringLiteral("\r\n");
        if (choisi->d.mode == mode_paiement::Cheque)
            q += QStringLiteral("(paiements réglés par un même chèque).");
        else if (choisi->d.mode == mode_paiement::CarteBancaire)
            q += QStringLiteral("(paiements réglés par une même transaction CB).");
        q +=
            QStringLiteral("\r\nTous les paiements liés vont également être supprimés définitivement.\r\n\r\n"
                           "Confirmez-vous la suppression ?");
        if (boite(s, q, kTitreSuppressionPmt, Icone::Question, Boutons::OuiNon) != Reponse::Oui)
            return IssueCorrection::Rien;
    } else if (boite(
                   s,
                   QStringLiteral("Voulez-vous vraiment supprimer définitivement le paiement sélectionné ?"),
                   kTitreSuppressionPmt, Icone::Question, Boutons::OuiNon) != Reponse::Oui) {
        return IssueCorrection::Rien;
    }

    // No result is tested here: BaseComptaEstOuverte is asked once the transaction has begun, so a
    // base that did not open takes the same cancel-and-tell path as any other failure.
    OuvrirBasePaiements(s.recettes, s.bases, s.requete, s.ihm, false);
    // True when the journal must show the group as a single line, because an accounting program is
    // configured; otherwise each payment gets its own line.
    const bool exportGroupe = groupe && TypeExportCompta(s.recettes) != export_compta::Aucun;
    RemiseHote remise;
    QList<std::int32_t> supprimes;
    bool ok = false;
    bool journalOk = true;
    db::Erreur validation;
    {
        // The block ends the transaction object before any message box appears, so no transaction
        // waits on the user's click.
        TransactionRecettes t(s.bases);
        ok = t.commencee() && BaseComptaEstOuverte(s.recettes);
        // Both cases yield the same comma-ended form, such as "12,13," for a group or "12," for
        // one payment, and the loop below serves for either.
        const QString ids = groupe ? ListePaiementsGroupe(s.recettes, s.bases, choisi->groupe)
                                   : QString::number(idPmt) + u',';
        std::int32_t dernier = idPmt;
        bool premiereLigne = true;
        for (const QString& morceau : ids.split(u',')) {
            // Splitting "12,13," gives "12", "13" and an empty last piece, which ends the loop. A
            // failure also stops it, leaving the rest untouched before the cancel.
            if (!ok || morceau.isEmpty()) break;
            const std::int32_t id = entier(morceau);
            const std::optional<PaiementLu> p = lirePaiement(s, id);
            // A listed id that can no longer be read is passed over: it changes no balance, gets
            // no journal line and is not taken out of the list.
            if (!p) continue;
            dernier = id;
            supprimes.append(id);
            // The amount is reported to the receipt of this payment, not to that of the chosen
            // row: one cheque may settle several receipts, and each balance moves by its own
            // share.
            ok = MajResteDu(s.recettes, s.bases, true, p->recette, p->d.montant, p->euros()) && ok;
            if (!exportGroupe) {
                // The call stands before `&& journalOk` so that it runs even after an earlier line
                // failed; the other way round, short-circuiting would drop the remaining lines.
                journalOk = EcrireLigneRecettes(
                                s.recettes, remise,
                                LignesJournalAvecExport(
                                    s, LigneJournalPaiement(QStringLiteral("SUP"), p->recette, id,
                                                            texte(s, *p, p->d.montant), choisi->groupe))) &&
                            journalOk;
            } else if (premiereLigne) {
                // With an accounting program the group is one line: the
                // whole cheque, under the group's first payment.
                premiereLigne = false;
                // Read while the payments still exist, since they are deleted only after the loop.
                // The line is written on the first payment that could be read, but carries the
                // group's id and the receipt of that id.
                const Montant total =
                    Arrondi2Decimales(TotalGroupePaiements(s.bases, choisi->groupe, p->euros()));
                journalOk =
                    EcrireLigneRecettes(
                        s.recettes, remise,
                        LignesJournalAvecExport(
                            s, LigneJournalPaiement(QStringLiteral("SUP"),
                                                    IdFSoinsDuPaiement(s.recettes, s.bases, choisi->groupe),
                                                    choisi->groupe, texte(s, *p, total), choisi->groupe))) &&
                    journalOk;
            }
        }
        // The deletion waits until the loop is over, because the loop reads each payment, its
        // receipt and the group total from the rows that go away here.
        if (ok)
            ok =
                SupprimerPaiementGroupe(s.recettes, s.bases, dernier, groupe, MonnaieCourante(s.requete) == 1)
                    .has_value();
        ok = ok && validerAvecJournal(s, t, remise, journalOk, validation);
        // Cancelling the transaction and dropping the gathered lines go together: otherwise the
        // journal could announce a deletion the base does not have.
        if (!ok) {
            t.annuler();
            AbandonnerRemise(remise);
        }
    }
    // Tested before the plain failure, since `ok` is false in both cases and a commit in doubt
    // must not be told as a deletion that did not happen.
    if (!ok && db::issueIncertaine(validation)) return signalerDoute(s, validation, kTitreTables);
    if (!ok) {
        boite(s, QStringLiteral("Problème survenu lors de la suppression du paiement."), kTitreTables,
              Icone::Exclamation);
        return IssueCorrection::Echec;
    }
    // The deletion is already committed here, so a journal line not yet written is only a warning
    // and the work goes on.
    if (!journalOk)
        boite(s, QStringLiteral("Problème d'enregistrement des informations paiement."), kTitreRecettes,
              Icone::Exclamation);
    ExporterRecettes(s);
    retirerLignesPaiements(liste, supprimes);
    // Only the receipt of the chosen row is looked at, and only an exact 0 raises the question: a
    // failed read gives a negative count and offers nothing.
    if (NbPaiementsFS(s.recettes, s.bases, idRecette) == 0) {
        QString q =
            QStringLiteral("Il n'y a plus de paiement rattaché à cette feuille de soins.\r\n"
                           "Voulez-vous supprimer définitivement cette Feuille de Soins ?\r\n\r\n"
                           "Une réponse négative laissera un impayé du montant de la Feuille de Soins.\r\n");
        if (electronique) q += noteFSE();
        if (boite(s, q, QStringLiteral("Suppression de la Feuille de Soins"), Icone::Question,
                  Boutons::OuiNon) == Reponse::Oui)
            if (db::Erreur doute;
                !SupprimerRecette(s.recettes, s.bases, s.ihm, idRecette, &doute) && doute.echec())
                return signalerDoute(s, doute, QStringLiteral("Suppression de recette"));
    }
    return IssueCorrection::Modifiee;
}

// Shown in place of the editor for a row without payment. The count and the balance are each left
// out when they cannot be read.
void AfficherInfosFSSansPaiement(const ServicesRecettes& s, std::int32_t idRecette) {
    QString t =
        QStringLiteral("Aucune information paiement sélectionnée, édition de paiement impossible.\r\n\r\n");
    const std::int16_t n = NbPaiementsFS(s.recettes, s.bases, idRecette);
    if (n >= 0)
        t += QStringLiteral("Nombre de Paiements enregistrés pour cette Feuille de Soins : ") +
             QString::number(n) + QStringLiteral("\r\n");
    Montant reste;
    QString monnaie;
    if (LireResteDu(s.recettes, s.bases, idRecette, reste, monnaie))
        t += QStringLiteral("Reste dû pour cette Feuille de Soins : ") + FormatMontant2(reste) + u' ' +
             monnaie + QStringLiteral("\r\n");
    boite(s, t, QStringLiteral("Feuille de soins sans informations paiement"), Icone::Information);
}

// Edits the payment of a row. Payer, date, mode and cheque details are carried over to the other
// payments of its group, while the amount stays that of the edited one alone.
IssueCorrection EditerPaiementHistorique(const ServicesRecettes& s, ModeleHistorique& liste, int ligne) {
    if (ligne < 0 || ligne >= liste.rowCount()) return IssueCorrection::Rien;
    if (Cellule(liste, ligne, kColMode) == kImpaye) {
        AfficherInfosFSSansPaiement(s, entier(Cellule(liste, ligne, kColIdSoins)));
        return IssueCorrection::Rien;
    }
    const std::int32_t idPmt = entier(Cellule(liste, ligne, kColIdPmt));
    const std::optional<PaiementLu> ancien = lirePaiement(s, idPmt);
    if (!ancien) {
        boite(s, QStringLiteral("Impossible de trouver le paiement à modifier dans la base de données."),
              QStringLiteral("Modification du paiement"), Icone::Exclamation);
        return IssueCorrection::Rien;
    }
    const bool euros = ancien->euros();
    // Kept in the same form as the dialog's answer, so that comparing the two texts is enough to
    // know whether anything was changed.
    const QString texteAncien = texte(s, *ancien, ancien->d.montant);

    DemandeSaisiePaiement dem;
    dem.Caption = ancien->d.mode == mode_paiement::TiersPayant ? QStringLiteral("Edition du Tiers Payant")
                                                               : QStringLiteral("Edition du paiement");
    dem.Monnaie = euros ? 1 : 0;
    // Fee and balance due are both set to the old amount, so the dialog opens on the sum of this
    // payment and not on what the receipt still owes.
    dem.Honoraires = ancien->d.montant;
    dem.ResteDu = ancien->d.montant;
    dem.DatePmt = ancien->d.date;
    dem.ModeReglement = ancien->d.mode;
    dem.DebloquerModeRegl = true;
    dem.bPartiel = false;
    dem.NumCheque = ancien->d.numCheque;
    dem.CCP = ancien->d.ccp;
    dem.HorsPlace = ancien->d.horsPlace;
    dem.DateDiff = ancien->d.dateDiff;
    QString payeur = ancien->d.payeur;
    const QString saisi = SaisirPaiement(s.recettes, s.communs, s.requete, s.horloge, dem, payeur);
    // An empty text means the entry was given up, an identical one that nothing changed; either
    // way no transaction is opened and no journal line written.
    if (saisi.isEmpty() || saisi == texteAncien) return IssueCorrection::Rien;

    // Unlike deletion, editing also follows a group settled by transfer.
    const bool edGroupe =
        (modeGroupe(ancien->d.mode) || ancien->d.mode == mode_paiement::Virement) && ancien->groupe != 0;
    // The other members are listed before the edited payment is saved, while the group is still as
    // the user found it.
    QStringList autres;
    if (edGroupe)
        for (const QString& m : ListePaiementsGroupe(s.recettes, s.bases, ancien->groupe).split(u','))
            if (!m.isEmpty() && entier(m) != idPmt) autres << m;

    const DetailPaiement n = DecomposerPaiement(saisi);
    // Old minus new, the same direction as in a deletion, where the whole old amount is reported.
    // A payment of 50 edited to 30 gives 20; raised to 60 it gives -10.
    const Montant difference = ancien->d.montant - n.montant;
    const std::int16_t typeExport = TypeExportCompta(s.recettes);
    // Describes the payment with its new details but any amount, for the group's total or for
    // another member's own share.
    const auto nouveauTexte = [&](Montant m) {
        return FormaterPaiement(s.requete, euros ? 1 : 0, m, n.date, n.mode, n.payeur, n.numCheque, n.ccp,
                                n.horsPlace, n.dateDiff);
    };
    // A change of amount alone does not set this: the other members have nothing to take over.
    const bool reporter =
        edGroupe && (n.payeur != ancien->d.payeur || n.date != ancien->d.date || n.mode != ancien->d.mode ||
                     n.numCheque != ancien->d.numCheque || n.ccp != ancien->d.ccp ||
                     n.horsPlace != ancien->d.horsPlace || n.dateDiff != ancien->d.dateDiff);
    // When the new mode cannot be shared, the other members are given group 0 and so stop being
    // tied together.
    const std::int32_t groupeMembres =
        (modeGroupe(n.mode) || n.mode == mode_paiement::Virement) ? ancien->groupe : 0;

    OuvrirBasePaiements(s.recettes, s.bases, s.requete, s.ihm, false);
    RemiseHote remise;
    bool baseOk = false;
    bool journalOk = true;
    QList<std::pair<std::int32_t, Montant>> membres;
    db::Erreur validation;
    {
        TransactionRecettes t(s.bases);
        baseOk = t.commencee() && BaseComptaEstOuverte(s.recettes);
        // Taken from the base again inside the transaction, so the balance and the saved line
        // concern the receipt the payment is attached to at that moment.
        const std::int32_t recette = IdFSoinsDuPaiement(s.recettes, s.bases, idPmt);
        // An unchanged amount leaves the balance untouched, and this step is skipped.
        if (baseOk && !difference.estNul())
            baseOk = MajResteDu(s.recettes, s.bases, true, recette, difference, euros);
        std::int32_t id = idPmt;
        std::int32_t zero = 0;
        if (baseOk)
            baseOk = EnregistrerLignePaiement(s.recettes, s.bases, id, recette, saisi, QString(), 0, zero);
        // The edited payment's line.
        QString ligneJournal;
        // Without an accounting program the line describes this payment alone. With one, a grouped
        // payment is described by its group: the group's id, its receipt and its total.
        if (typeExport == export_compta::Aucun) {
            ligneJournal = LigneJournalPaiement(QStringLiteral("MOD"), recette, idPmt,
                                                nouveauTexte(n.montant), ancien->groupe);
        } else {
            std::int32_t idLigne = idPmt;
            std::int32_t recetteLigne = recette;
            Montant montantNouveau = n.montant;
            Montant montantAncien = ancien->d.montant;
            if (edGroupe) {
                idLigne = ancien->groupe;
                recetteLigne = IdFSoinsDuPaiement(s.recettes, s.bases, ancien->groupe);
                // The edited payment is already saved, so this total includes its new amount, and
                // the old total is found by adding the difference back. For a cheque of 50 + 30
                // whose 50 becomes 40, the new total is 70, the difference 10 and the old total 70
                // + 10 = 80.
                montantNouveau = Arrondi2Decimales(TotalGroupePaiements(s.bases, ancien->groupe, euros));
                montantAncien = montantNouveau + difference;
            }
            // What the program took is followed by its index: an edit to a
            // mode it does not take deletes it there, one from such a mode
            // adds it; between two modes it does not take, nothing goes.
            const bool tiersPayant = EstVirementTiersPayant(s.bases, idLigne).value_or(true);
            // The pair decides the line: taken before only gives SUP, after only gives PMT, and
            // otherwise MOD. For the Vorna export a changed date is sent as SUP with the old text
            // followed by PMT with the new one. An unreadable third-party mark counts as set.
            const bool avant = ModePrisParLExport(typeExport, ancien->d.mode, tiersPayant);
            const bool apres = ModePrisParLExport(typeExport, n.mode, tiersPayant);
            if (avant && !apres)
                ligneJournal = LigneJournalPaiement(QStringLiteral("SUP"), recetteLigne, idLigne,
                                                    texte(s, *ancien, montantAncien), ancien->groupe);
            else if (!avant && apres)
                ligneJournal = LigneJournalPaiement(QStringLiteral("PMT"), recetteLigne, idLigne,
                                                    nouveauTexte(montantNouveau), ancien->groupe);
            else if (typeExport == export_compta::Vorna && n.date != ancien->d.date)
                ligneJournal = LigneJournalPaiement(QStringLiteral("SUP"), recetteLigne, idLigne,
                                                    texte(s, *ancien, montantAncien), ancien->groupe) +
                               QStringLiteral("\r\n") +
                               LigneJournalPaiement(QStringLiteral("PMT"), recetteLigne, idLigne,
                                                    nouveauTexte(montantNouveau), ancien->groupe);
            else
                ligneJournal = LigneJournalPaiement(QStringLiteral("MOD"), recetteLigne, idLigne,
                                                    nouveauTexte(montantNouveau), ancien->groupe);
        }
        journalOk = EcrireLigneRecettes(s.recettes, remise, LignesJournalAvecExport(s, ligneJournal));
        if (reporter) {
            for (const QString& m : autres) {
                if (!baseOk) break;
                const std::int32_t idMembre = entier(m);
                // The members share the settlement but not its amount, so this marker is passed
                // and never the amount just entered for the edited payment.
                Montant montant = kMontantInchange;
                baseOk = ModifierPaiement(s.recettes, s.bases, idMembre, n.date, montant, n.mode, n.payeur,
                                          n.numCheque, n.ccp, n.horsPlace, n.dateDiff, groupeMembres);
                membres.append({idMembre, montant});
                // Members get their own lines only without an accounting program; with one, the
                // line written above already speaks for the whole group.
                if (typeExport == export_compta::Aucun)
                    journalOk = EcrireLigneRecettes(
                                    s.recettes, remise,
                                    LigneJournalPaiement(QStringLiteral("MOD"),
                                                         IdFSoinsDuPaiement(s.recettes, s.bases, idMembre),
                                                         idMembre, nouveauTexte(montant), groupeMembres)) &&
                                journalOk;
            }
        }
        // Must remain the last step of the transaction: the members' changes and every journal
        // line have to be in place before the commit.
        baseOk = baseOk && validerAvecJournal(s, t, remise, journalOk, validation);
        if (!baseOk) {
            t.annuler();
            AbandonnerRemise(remise);
        }
    }
    // A commit in doubt leaves the list as it is, since the base may hold either the old or the
    // new payment.
    if (!baseOk && db::issueIncertaine(validation)) return signalerDoute(s, validation, kTitreTables);
    if (!journalOk)
        boite(s, QStringLiteral("Problème d'enregistrement des informations paiement."), kTitreRecettes,
              Icone::Exclamation);
    if (!baseOk) {
        boite(s, QStringLiteral("Problème survenu lors de la mise à jour des informations paiement."),
              kTitreTables, Icone::Exclamation);
        return IssueCorrection::Echec;
    }
    // The list shows what the base holds: only a committed edit reaches it.
    if (n.mode != mode_paiement::TiersPayant) ecrire(liste, ligne, kColDatePmt, date(n.date));
    // A free payment brings in nothing: with an amount of 23, the amount column shows zero and
    // kColPmtGr shows 23.
    if (n.mode == mode_paiement::Gratuit) {
        ecrire(liste, ligne, kColMontant, FormatMontant2(Montant()));
        ecrire(liste, ligne, kColPmtGr, FormatMontant2(n.montant));
    } else {
        ecrire(liste, ligne, kColMontant, FormatMontant2(n.montant));
    }
    ecrire(liste, ligne, kColMode, LibelleModePaiement(n.mode, 0));
    ecrire(liste, ligne, kColPayeur, n.payeur);
    // Amounts are not rewritten for the other members, as theirs did not change. Those the list
    // does not show are skipped.
    for (const auto& [idMembre, montant] : membres) {
        const std::int32_t l = RechercherDansListe(liste, kColIdPmt, QString::number(idMembre));
        if (l < 0) continue;
        ecrire(liste, l, kColDatePmt, date(n.date));
        ecrire(liste, l, kColMode, LibelleModePaiement(n.mode, 0));
        ecrire(liste, l, kColPayeur, n.payeur);
    }
    ExporterRecettes(s);
    return IssueCorrection::Modifiee;
}

// Settles the selected third-party payments together in a real mode of payment. `listeLignes`
// holds row numbers such as "2,5,"; they are neither sorted nor cleared of duplicates here, so the
// caller must give each row once, in ascending order.
IssueCorrection ChangerModeReglementHistorique(const ServicesRecettes& s, ModeleHistorique& liste,
                                               const QString& listeLignes, std::int16_t filtreMode) {
    QList<int> lignes;
    for (const QString& m : listeLignes.split(u','))
        if (!m.isEmpty()) {
            const int l = static_cast<int>(ValEntier(m));
            // Numbers outside the list are dropped, and an empty selection ends the call before
            // any dialog.
            if (l >= 0 && l < liste.rowCount()) lignes << l;
        }
    if (lignes.isEmpty()) return IssueCorrection::Rien;

    // The total of the selection in the currency of its first row.
    bool eurosReglement = false;
    Montant total;
    QString payeur;
    for (int i = 0; i < lignes.size(); ++i) {
        const bool euros = EstMontantEuro(Cellule(liste, lignes[i], kColMonnaie)) != 0;
        if (i == 0) eurosReglement = euros;
        Montant m = ConvertirEnMontant(Cellule(liste, lignes[i], kColMontant));
        // A row in the other currency is converted before being added: if the first row is 20
        // euros and the next 65.60 francs, the second counts for about 10 euros.
        if (euros != eurosReglement) m = ConvertirFrancEuro(m, eurosReglement ? 1 : 0);
        total += m;
        // The first payer name found is the one proposed in the dialog.
        if (payeur.isEmpty()) payeur = Cellule(liste, lignes[i], kColPayeur);
    }
    DemandeSaisiePaiement dem;
    dem.Caption = kTitreReglementTP;
    dem.Monnaie = eurosReglement ? 1 : 0;
    dem.Honoraires = total;
    dem.ResteDu = total;
    dem.BloquerMnt = true;
    dem.DatePmt = s.horloge.aujourdhui();
    dem.ModeReglement = mode_paiement::TiersPayant;
    dem.DebloquerModeRegl = true;
    dem.bPartiel = false;
    dem.iModeFenetre = 3;
    const QString saisi = SaisirPaiement(s.recettes, s.communs, s.requete, s.horloge, dem, payeur);
    if (saisi.isEmpty()) return IssueCorrection::Rien;
    const DetailPaiement n = DecomposerPaiement(saisi);
    // The dialog opens on the third-party mode and can come back with it; only cheque, card, cash
    // or transfer count as a settlement, and nothing has been written yet when another is refused.
    if (!modeGroupe(n.mode) && n.mode != mode_paiement::Virement) {
        boite(s, QStringLiteral("Mode de règlement incompatible, aucun traitement effectué."),
              kTitreReglementTP, Icone::Information);
        return IssueCorrection::Rien;
    }
    eurosReglement = EstMontantEuro(n.monnaie) != 0;
    const std::int16_t typeExport = TypeExportCompta(s.recettes);
    // A transfer sends nothing to the Vorna export: neither journal lines nor the export at the
    // end.
    const bool journal = !(typeExport == export_compta::Vorna && n.mode == mode_paiement::Virement);

    // The third-party payments as they were, read before anything changes.
    QStringList anciennes;
    QList<std::pair<std::int32_t, std::int32_t>> paiements; // (receipt, payment)
    for (int l : lignes) {
        const std::int32_t recette = entier(Cellule(liste, l, kColIdSoins));
        const std::int32_t id = entier(Cellule(liste, l, kColIdPmt));
        const std::optional<PaiementLu> p = lirePaiement(s, id);
        // One payment that cannot be read abandons the whole selection; this is still before the
        // transaction, so there is nothing to undo.
        if (!p) {
            boite(s,
                  QStringLiteral(
                      "Paiement à modifier inaccessible dans la base de données.\r\nTraitement annulé."),
                  kTitreModification, Icone::Exclamation);
            return IssueCorrection::Rien;
        }
        paiements.append({recette, id});
        // Built from the old mode, payer and amount, which the rewrite below replaces. Group 0 is
        // given because each is withdrawn as a payment of its own.
        anciennes << LigneJournalPaiement(QStringLiteral("SUP"), recette, id, texte(s, *p, p->d.montant), 0);
    }

    OuvrirBasePaiements(s.recettes, s.bases, s.requete, s.ihm, false);
    RemiseHote remise;
    bool ok = false;
    bool journalOk = true;
    std::int32_t groupe = 0;
    db::Erreur validation;
    {
        TransactionRecettes t(s.bases);
        ok = t.commencee() && BaseComptaEstOuverte(s.recettes);
        // The settled payments' records as the program holds them: their
        // own export indexes, before the rewrite gives them the new one.
        const QString lignesAnciennes =
            ok && journal ? LignesJournalAvecExport(s, anciennes.join(QStringLiteral("\r\n"))) : QString();
        // One new index is drawn for the whole settlement and given to every payment in it. For a
        // transfer it stays empty.
        const QString index =
            ok && n.mode != mode_paiement::Virement ? NouvelIndexVorna(s.recettes, s.bases) : QString();
        for (const auto& [recette, id] : paiements) {
            if (!ok) break;
            // The first payment lends its id to the group, set before its own rewrite so that it
            // belongs to it too: payments 41 and 42 both get group 41. A single row keeps group 0.
            if (groupe == 0 && lignes.size() >= 2) groupe = id;
            ok = RemplacerPaiement(s.recettes, s.bases, s.requete, id, n.date, eurosReglement ? 1 : 0, n.mode,
                                   n.payeur, n.numCheque, n.ccp, n.horsPlace, n.dateDiff, groupe, index);
            // Settled by transfer, the payment keeps its index and stands in
            // the accounting program as the third-party payment it was: a
            // later deletion or edit must reach that record.
            if (ok && n.mode == mode_paiement::Virement) ok = MarquerVirementTiersPayant(s.bases, id).ok();
        }
        if (ok && journal) {
            QStringList nouvelles;
            const bool uneLigne = typeExport != export_compta::Aucun && groupe != 0;
            for (const auto& [recette, id] : paiements) {
                // Read again inside the transaction, after the rewrite, so the text carries the
                // new mode, amount and group.
                const std::optional<PaiementLu> p = lirePaiement(s, id);
                if (!p) continue;
                if (uneLigne) {
                    // The single line stands for the whole settlement, hence the total of the
                    // selection and the end of the loop after the first payment read.
                    const Montant m = total;
                    nouvelles << LigneJournalPaiement(
                        QStringLiteral("PMT"), IdFSoinsDuPaiement(s.recettes, s.bases, groupe), groupe,
                        FormaterPaiement(s.requete, eurosReglement ? 1 : 0, m, p->d.date, p->d.mode,
                                         p->d.payeur, p->d.numCheque, p->d.ccp, p->d.horsPlace,
                                         p->d.dateDiff),
                        p->groupe);
                    break;
                }
                nouvelles << LigneJournalPaiement(QStringLiteral("PMT"), recette, id,
                                                  texte(s, *p, p->d.montant), p->groupe);
            }
            // The settled payments go out as deleted third-party payments and
            // come back in their new mode, in one write, with the change.
            EcrireLigneRecettes(s.recettes, remise, lignesAnciennes);
            EcrireLigneRecettes(s.recettes, remise,
                                LignesJournalAvecExport(s, nouvelles.join(QStringLiteral("\r\n"))));
        }
        ok = ok && validerAvecJournal(s, t, remise, journalOk, validation);
        if (!ok) {
            t.annuler();
            AbandonnerRemise(remise);
        }
    }
    // As in the other corrections, doubt is settled first; the rows stay unchanged in the list on
    // either kind of failure.
    if (!ok && db::issueIncertaine(validation)) return signalerDoute(s, validation, kTitreModification);
    if (!ok) {
        QString m = QStringLiteral(
            "Problème de mise à jour de paiement dans la base de données.\r\nTraitement annulé.");
        boite(s, m, kTitreModification, Icone::Exclamation);
        return IssueCorrection::Echec;
    }
    if (!journalOk)
        boite(s, QStringLiteral("Problème d'enregistrement des informations paiement."), kTitreRecettes,
              Icone::Exclamation);
    // A negative filter means that all modes are shown. Otherwise the settled rows no longer match
    // the filter and leave the list, unless the new mode is the very one filtered on.
    if (filtreMode >= 0 && filtreMode != n.mode) {
        // Going from the last row to the first keeps the remaining numbers right: with rows 2 and
        // 5, removing 2 first would move row 5 to 4.
        for (int i = static_cast<int>(lignes.size()) - 1; i >= 0; --i)
            liste.removeRow(lignes[i]);
    } else {
        const QString lettre = eurosReglement ? QStringLiteral("E") : QStringLiteral("F");
        for (int l : lignes) {
            ecrire(liste, l, kColDatePmt, date(n.date));
            // Only rows held in the other currency are converted, along with their letter; the
            // others keep their amount as shown.
            if (Cellule(liste, l, kColMonnaie) != lettre) {
                const Montant m = ConvertirEnMontant(Cellule(liste, l, kColMontant));
                ecrire(liste, l, kColMontant, FormatMontant2(ConvertirFrancEuro(m, eurosReglement ? 1 : 0)));
                ecrire(liste, l, kColMonnaie, lettre);
            }
            ecrire(liste, l, kColMode, LibelleModePaiement(n.mode, 0));
            ecrire(liste, l, kColPayeur, n.payeur);
        }
    }
    // With no journal line there is nothing new to export.
    if (journal) ExporterRecettes(s);
    return IssueCorrection::Modifiee;
}

// Lets the user correct the identification of a row's receipt in the EditFac window, then
// refreshes the row. No payment, journal line or export is involved.
IssueCorrection IdentifierRecetteHistorique(const ServicesRecettes& s, ModeleHistorique& liste, int ligne) {
    if (ligne < 0 || ligne >= liste.rowCount()) return IssueCorrection::Rien;
    const std::int32_t id = entier(Cellule(liste, ligne, kColIdSoins));
    if (id == 0) return IssueCorrection::Rien;
    // A reference to the shared edition record, not a copy: it is filled before the window opens
    // and handed back to the base once the window is accepted.
    RecetteEdition& r = s.recettes.recetteEdition;
    if (!TransfererRecetteEdition(s.recettes, s.bases, s.ihm, id, true, r, true))
        return IssueCorrection::Rien;
    // The window opener is a callable that may not be set; without it nothing can be edited and
    // the receipt stays as it is.
    if (!s.communs.ouvrirFenetre) return IssueCorrection::Rien;
    const int valide = s.communs.ouvrirFenetre(QStringLiteral("EditFac"), [](QObject& f) {
        // Date, amount and currency shown but locked: only the identification changes.
        f.setProperty("lFlag", 7);
    });
    // Zero means the window was not accepted: the second transfer, which saves, is then skipped.
    if (valide == 0) return IssueCorrection::Rien;
    if (!TransfererRecetteEdition(s.recettes, s.bases, s.ihm, id, false, r, true))
        return IssueCorrection::Rien;
    // The cells are filled from the shared record only after the save succeeded.
    ecrire(liste, ligne, kColDateSoins, date(r.DateFS));
    ecrire(liste, ligne, kColPatient, r.Libelle);
    ecrire(liste, ligne, kColCotation, r.Cotation);
    return IssueCorrection::Modifiee;
}

} // namespace historique
