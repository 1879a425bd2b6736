#pragma once
// The care sheet's dialogs that the sheet's buttons and the validation open
// by name: the complementary insurer, the rights proof and the amounts
// confirmation. The windows are registered by the care sheet's window layer;
// the logic opens them through the registry, so it includes no widget
// header. A window that is not registered answers as closed without its OK
// button.
#include "foundation/Montant.h"

#include <QString>
#include <optional>

struct ContexteExecution;

// "Identification de la Mutuelle" on the run's sheet; closed without a
// complete "&Ok" (or absent) it leaves ModeTiersPayant at -1.
void OuvrirSaisieMutuelle(ContexteExecution& ctx);

// The sheet's button "Justificatif Pièce": the rights proof dialog on the
// run's sheet.
void Bouton_IRIS_Click(ContexteExecution& ctx);

// What the amounts confirmation shows; an amount left unset shows an empty
// box.
struct MontantsAConfirmer {
    std::optional<Montant> Total;
    std::optional<Montant> AMO;
    std::optional<Montant> AMC;
    std::optional<Montant> Assure;
    QString NoFSE; // the whole caption of the number's label ("No FSE 12")
};

// An amount as the confirmation shows it: thousands grouped by a blank,
// two decimals, then " €" whatever the sheet's currency.
QString TexteMontantConfirme(Montant montant);

// "Visualisation des Montants de la FSE": true when closed with
// "&Continuer".
bool ConfirmeMontants(ContexteExecution& ctx, const MontantsAConfirmer& montants);
