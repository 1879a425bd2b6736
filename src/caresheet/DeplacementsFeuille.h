#pragma once
// The travel allowances of the care sheet, entered for the date of care
// shown: at most one travel flat fee a date, and whole kilometres on three
// kilometre lines, each entry priced from its kind's template (element 0).
#include <QString>
#include <cstdint>

struct ContexteExecution;

// Adds (box Forfait ticked) or removes (unticked) the flat fee of the date.
void Saisie_ID(ContexteExecution& ctx);
// The kilometres line n (1 to 3) already holds for the date; "" for none.
QString NbIKsaisis(ContexteExecution& ctx, int ligne);
// Checks the kilometres typed in box KMn of line n (1 to 3) and applies
// them: a new entry for the date, a changed count, or the removal of the
// date's entry ("0" or emptied). A refused value gives way to what the line
// already holds for the date.
void ValiderSaisieIK(ContexteExecution& ctx, int ligne);
