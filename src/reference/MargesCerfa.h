#pragma once
// The print margins of the paper care-sheet form, in centimetres with two
// decimals, as the margins dialog reads and shows them.
#include <QString>
#include <cstdint>

// A typed margin in hundredths of a centimetre: "," or "." as separator,
// rounded to two decimals, 0 for a text that is no number or a negative one.
std::int64_t LireMargeCerfa(const QString& texte);
// "#0.00" with the French separator ("1,50").
QString FormatMargeCerfa(std::int64_t centiemes);
// The margin a field holds, in hundredths (rounded, never negative).
std::int64_t MargeEnCentiemes(double centimetres);
