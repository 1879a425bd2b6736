#pragma once
// The corrections of the payment history, on the one selected row or on a
// selection of third-party payments: deleting a payment (or its payment
// group) or an unpaid receipt, editing a payment through the payment
// window, settling third-party payments in another mode.
//
// Each correction is one transaction on the receipts base. Its journal
// lines are recorded in that transaction (RemiseHote) and written once it
// is committed, exactly once even across a kill; the accounting export
// follows the commit. A correction rolled back leaves the base, the journal
// and the export as they were, and the list with it.
#include <QList>
#include <QString>
#include <cstdint>

struct ServicesRecettes;

namespace historique {

class ModeleHistorique;

// What a correction did to the list: the caller then recomputes the
// totals (Modifiee) or only the button states (LigneRetiree).
// Incertaine: the commit left in doubt (the bases cannot tell whether it
// landed), said to the user and written in B_SLD.REP (ERR3043): the window
// closes without its balances rather than offer the correction again.
enum class IssueCorrection { Rien, Modifiee, LigneRetiree, Echec, Incertaine };

// "&Supprimer" on one row: the payment (with its cheque, card or cash
// group when the user agrees) or, on an unpaid row, the receipt.
IssueCorrection SupprimerLigneHistorique(const ServicesRecettes& s, ModeleHistorique& liste, int ligne);

// The payment of the row edited through the payment window; its group's
// other members take the new date, mode, payer and cheque details.
IssueCorrection EditerPaiementHistorique(const ServicesRecettes& s, ModeleHistorique& liste, int ligne);

// The box of a receipt that has no payment to edit.
void AfficherInfosFSSansPaiement(const ServicesRecettes& s, std::int32_t idRecette);

// "Rè&glement": the selected third-party payments (row indexes each
// followed by ",") settled by one cheque, card payment, cash or transfer.
// `filtreMode`: the window's payment-mode filter (-1 all); rows that leave
// it are removed.
IssueCorrection ChangerModeReglementHistorique(const ServicesRecettes& s, ModeleHistorique& liste,
                                               const QString& listeLignes, std::int16_t filtreMode);

// The receipt identification ("&Identification de la recette") of the row:
// read, shown in "EditFac" (opened by name), written back, and the row's
// date, patient and cotation updated.
IssueCorrection IdentifierRecetteHistorique(const ServicesRecettes& s, ModeleHistorique& liste, int ligne);

} // namespace historique
