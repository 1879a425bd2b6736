#pragma once
// The end of the group building: the complementary insurer's (AMC) share by
// the limits of its rule, the currency of the totals, group 1910.
#include "foundation/Montant.h"

#include <QByteArray>
#include <cstdint>

struct CumulsPrestations;
struct EtatRequete;
struct FeuilleSoins;

// The rule's limits, in the currency of the sheet's lines.
struct LimitesAMC {
    Montant forfait, seuil, plafond, franchise;
};
LimitesAMC LimitesDeLaFeuille(const FeuilleSoins& feuille, const EtatRequete& requete);

// The AMC share of the lines' AMC amounts `somme`: under tiers payant with
// the AMC (modes 3 and 4), the rule's flat amount, else 0 below its
// threshold, its ceiling above it, less its deductible; never above the sum
// nor below 0, to the cent. In other modes the sum itself.
Montant PartAMC(Montant somme, std::int16_t modeTiersPayant, const LimitesAMC& limites);

// Group 1910 from the prestations written, and the totals the rest of the
// validation shows, prints and stores, which are those the FSE declares:
// TotalFSE, its fees with the dental flat fees written (field 2), TotalAMO
// (field 3) and TotalAMC, the AMC share (field 6). A written flat fee is paid
// by the AMC, so it counts in the sheet's total as in its AMC total: the
// patient's share never loses an amount that no fee holds.
QByteArray ConstruireGroupe1910(FeuilleSoins& feuille, const EtatRequete& requete,
                                const CumulsPrestations& cumuls);
