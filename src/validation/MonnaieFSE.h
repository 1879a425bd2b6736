#pragma once
// The currency an FSE declares and stores, and the class of the payment mode
// chosen for the patient's share.
#include <QString>
#include <cstdint>

struct EtatRequete;
struct FeuilleSoins;

// Group 1410's currency: "TEU" when the partial-Euro mode applies or the
// tariffs are in Euros; else "EUR" for a sheet in Euros (its totals are
// converted from the Franc tariffs), "FRF" for a sheet in Francs.
QString CodeMonnaieFSE(const FeuilleSoins& feuille, const EtatRequete& requete);
// The FSE row's currency mode: 2, 1 or 0 for "TEU", "EUR" or "FRF".
std::int16_t ModeMonnaieFSE(const FeuilleSoins& feuille, const EtatRequete& requete);
// -1 when no payment mode is selected; else the class of the selected
// label: 1 cheque, 2 card, 3 cash, 4 free, 101 unpaid, 0 any other.
std::int16_t TypeModeReglementSaisi(const FeuilleSoins& feuille);
