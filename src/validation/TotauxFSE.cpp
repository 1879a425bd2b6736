#include "validation/TotauxFSE.h"

#include "cards/GroupesInformation.h"
#include "common/MonnaieCourante.h"
#include "foundation/Monnaie.h"
#include "tariff/FeuilleSoins.h"
#include "validation/GroupesPrestations.h"
#include "validation/ValeursGroupes.h"

using namespace valeurs_groupes;

LimitesAMC LimitesDeLaFeuille(const FeuilleSoins& f, const EtatRequete& requete) {
    LimitesAMC l{f.ForfaitAMC, f.SeuilAMC, f.PlafondAMC, f.FranchiseAMC};
    // The rule's amounts are in the tariffs' currency. In the partial-Euro
    // mode the lines are converted to Euros while the tariffs stay in
    // Francs: the limits are converted the same way, so that the share is
    // never compared with, nor replaced by, an amount in the other currency.
    if (ModeEuroPartiel(f.EuroPartiel, f.MonnaieFSE) && MonnaieCourante(requete) != kMonnaieEuro)
        for (Montant* m : {&l.forfait, &l.seuil, &l.plafond, &l.franchise})
            *m = ConvertirFrancEuro(*m, 1);
    return l;
}

Montant PartAMC(Montant somme, std::int16_t modeTiersPayant, const LimitesAMC& l) {
    Montant part = somme;
    if (modeTiersPayant != 3 && modeTiersPayant != 4) return part;
    if (!l.forfait.estNul()) {
        part = l.forfait;
    } else {
        if (!l.seuil.estNul() && part < l.seuil) part = Montant();
        if (!l.plafond.estNul() && part > l.plafond) part = l.plafond;
        if (!l.franchise.estNul()) part -= l.franchise;
    }
    if (part > somme) part = somme;
    if (part < Montant()) part = Montant();
    return part.estNul() ? part : part.arrondiCentime();
}

QByteArray ConstruireGroupe1910(FeuilleSoins& f, const EtatRequete& requete,
                                const CumulsPrestations& cumuls) {
    const LimitesAMC limites = LimitesDeLaFeuille(f, requete);
    Montant sommeAMC = f.TotalAMC;
    Montant part = PartAMC(sommeAMC, f.ModeTiersPayant, limites);
    Montant totalFSE = cumuls.forfaitsDentaires + f.TotalFSE;

    // A sheet in Euros priced with Franc tariffs, outside the partial-Euro
    // mode: its totals are converted (its lines are not).
    if (f.MonnaieFSE == kMonnaieEuro && MonnaieCourante(requete) != kMonnaieEuro && !f.EuroPartiel)
        for (Montant* m : {&totalFSE, &f.TotalAMO, &sommeAMC, &part})
            *m = ConvertirFrancEuro(*m, 1);
    if (!totalFSE.estNul()) totalFSE = totalFSE.arrondiCentime();

    f.TotalFSE = totalFSE;
    f.TotalAMC = part;
    return CoderGroupeChamps(1910, {Chiffres(cumuls.nbPrestations, 3), Centimes(totalFSE, 8),
                                    Centimes(f.TotalAMO, 8), Centimes(totalFSE - f.TotalAMO, 8),
                                    Centimes(sommeAMC, 8), Centimes(part, 8)});
}
