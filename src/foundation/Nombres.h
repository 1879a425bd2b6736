#pragma once
// The one number reading of the program. French conventions are fixed here,
// never taken from the machine: decimal separator ",", digit grouping by a
// blank, blanks around the number and a leading sign allowed.
#include "foundation/Montant.h"

#include <QString>
#include <cstdint>
#include <optional>

// The whole text read by the French conventions alone; nullopt when it is
// not a number.
std::optional<double> LireNombreRegional(const QString& texte);
std::optional<Montant> LireMontantRegional(const QString& texte);

// The text read by the French conventions; failing that, the text with its
// last "." or "," swapped for the other separator read again; 0 when neither
// reads. So "12,50" and "12.50" both give 12.5.
double ConvertirEnNombre(const QString& texte);
// The same reading, exact to 4 decimals (half to even beyond), for amounts.
Montant ConvertirEnMontant(const QString& texte);

// The number ConvertirEnNombre reads, times num / den, rounded to the cent
// half away from zero in one step from its exact decimal writing (no rounding
// to 4 decimals on the way). den > 0.
std::int64_t ConvertirEnCentimes(const QString& texte, std::int64_t num = 1, std::int64_t den = 1);

// The whole number the old Val reads at the start of a text: blanks and
// tabs skipped, an optional sign, then the digits up to the first other
// character (18 significant digits at most); 0 when there is none. "12 jours" gives 12, "3,5"
// gives 3, "abc" gives 0.
std::int64_t ValEntier(const QString& texte);

// "#0.00" with the French decimal separator: at least one integer digit,
// exactly 2 decimals, rounded half away from zero, no grouping ("-1234,50").
QString FormatMontant2(Montant m);
// "#,##0.00" with the French conventions: the same, thousands grouped by a
// blank ("1 234,50").
QString FormatMontantGroupe(Montant m);
