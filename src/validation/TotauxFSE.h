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
// validation shows, prints and stores: TotalFSE, the fees as the form counts
// them (a dental flat fee is part of its prosthesis act's overrun, not a fee
// of its own), TotalAMO, and TotalAMC, the AMC share, which includes what the
// flat fees have the AMC pay of those overruns. Group 1910 totals its lines
// as they add up: its FSE total counts the flat-fee lines too.
QByteArray ConstruireGroupe1910(FeuilleSoins& feuille, const EtatRequete& requete,
                                const CumulsPrestations& cumuls);
