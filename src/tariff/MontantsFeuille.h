#pragma once
// The amounts the care-sheet form shows, recomputed after every change that
// can move one: the cotation, fees and expense qualifiers of the date of
// care, the fees of the whole sheet, the travel flat fees and kilometric
// allowances, the totals due; and the share the patient pays.
#include "foundation/Montant.h"

struct EtatRequete;
struct FeuilleSoins;
struct ServicesTarification;

// Recomputes the sheet's amounts and what the form shows of them. Stops,
// after its message, and changes nothing when the nomenclature cannot be
// read for a professional whose acts may fall under the RMO.
void MiseAJourMontants(FeuilleSoins& feuille, const ServicesTarification& services);
// The two totals due as the form shows them: converted to Euros when the
// tariffs are in Francs, the sheet is paid in Euros and the partial-Euro
// mode is off.
void AfficherMontantsTotaux(FeuilleSoins& feuille, const EtatRequete& requete);
// What the patient pays: the sheet's total less the parts the insurers pay
// the professional directly; 0 for an unknown mode or a negative share.
Montant GetPartPatient(const FeuilleSoins& feuille);
