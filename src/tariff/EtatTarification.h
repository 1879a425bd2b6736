#pragma once
// The engine's own state for one care sheet: the tariffs of the travel
// allowances, read once when the sheet loads and applied at each date, and
// the last answers of the prior-agreement and imaging-complement dialogs,
// which a dialog opened again proposes.
#include "foundation/Montant.h"
#include "tariff/DialoguesTarification.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

// Slot of each allowance kind: 0 the travel flat fee (LigneID), 1 to 3 the
// kilometric kinds (LigneIK1 to LigneIK3). Five slots, four used.
inline constexpr int kNbCasesTarifs = 5;
inline constexpr int kGenreDeplacement = 0;

struct EtatTarification {
    std::array<QString, kNbCasesTarifs> TarifDateApplication; // as stored; empty: none
    std::array<Montant, kNbCasesTarifs> TarifMontant1;
    std::array<Montant, kNbCasesTarifs> TarifBase1;
    std::array<Montant, kNbCasesTarifs> TarifMontant2;
    std::array<Montant, kNbCasesTarifs> TarifBase2;

    EntentePrealable Entente;
    // 1 while the prior-agreement dialog is asked, 0 once it was closed
    // without its OK button.
    std::int16_t EntenteSaisie = 0;
    ComplementPrestation Agrement;

    // The care sheet's dialogs that pricing opens, set by the care sheet
    // when it registers them; none: each answers as cancelled.
    std::shared_ptr<DialoguesTarification> fenetres;
};

struct ContexteExecution;
// The engine's state of the run, created empty on first use.
EtatTarification& Tarification(ContexteExecution& ctx);
