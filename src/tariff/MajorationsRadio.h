#pragma once
// Radiology majorations: each one ticked for an imaging act becomes one
// more act line of the same act, whose coefficient is a percentage of the
// act's own.
#include "foundation/Taux.h"

struct EtatTarification;
struct FeuilleSoins;
struct ServicesTarification;

// Bits of ActeSaisi::MajorationsRadio and their row of "MAJ_RADIO".
inline constexpr std::int16_t kRadioEnfant = 1;     // "20% Enf - 5 Ans", row 1
inline constexpr std::int16_t kRadioComparatif = 2; // "40% Comparatif", row 2
inline constexpr std::int16_t kRadioSansPlatre = 4; // "20% Ss Platre", row 3

// Adds one line per majoration ticked whose rate the table gives, each
// priced with the act's coefficient times the rate (never compounded). A
// majoration without its row adds nothing: its line would bill the act a
// second time. The act's overrun stays on the act's own line, never
// repeated on its majoration lines. ActeSaisi's coefficient is left at the
// last line's.
void MajorationRadio(FeuilleSoins& feuille, EtatTarification& etat, const ServicesTarification& services,
                     Taux Coefficient);
