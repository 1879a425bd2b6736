#pragma once
// The side data of the care sheet and how its patient's share is paid: the
// common-law accident, the work stoppage, the elaboration and prescription
// dates, the place of care, the prescription and room boxes, the payment
// modes and the currency switch. Logic on the run's sheet; the window's
// events call it.
#include <cstdint>

struct ContexteExecution;
struct FeuilleSoins;

// "Oui" chosen for the common-law accident (its date asked), or "Non".
void Accident_DC_OUI(ContexteExecution& ctx);
void Accident_DC_NON(FeuilleSoins& f);

// The work stoppage's boxes left: days filled from the end date or the end
// date from the days, the other one empty. False when the box keeps the
// focus (a refused end date).
void Arret1_LostFocus(ContexteExecution& ctx);
bool Arret2_LostFocus(ContexteExecution& ctx);
// An arrow key in the end date's box: the date one day, month (Shift) or
// year (Ctrl) forward (up) or back (down).
void Arret2_KeyDown(ContexteExecution& ctx, std::int16_t touche, std::int16_t majuscule);
// Switches between the work stoppage and the prescriber panel.
void Bouton_ArretTravail_Click(FeuilleSoins& f);

// The elaboration date (not before the last act, not after today) and the
// prescription date (not after the first act).
void Bouton_Date_Elab_FSE_Click(ContexteExecution& ctx);
void Bouton_Date_Origine_Prescription_Click(ContexteExecution& ctx);

// "Acte sur place" ticked or unticked by the user for the date shown.
void Code_LIEU_MouseUp(ContexteExecution& ctx, bool coche);

// The prescription and room boxes: a click toggles, leaving checks. False
// when the box keeps the focus after its message.
void Ordonnance_Click(FeuilleSoins& f);
bool Ordonnance_LostFocus(ContexteExecution& ctx);
void Sortie_Click(FeuilleSoins& f);
bool Sortie_LostFocus(ContexteExecution& ctx);

// Deletes the selected payment mode from the table and the list.
void Mode_supprimer_Click(ContexteExecution& ctx);
// Francs and Euros: the sheet's currency switched, the amounts shown again.
void btChangeMonnaie_Click(ContexteExecution& ctx);
