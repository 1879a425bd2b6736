#pragma once
// Numbers of the host's care-sheet parameter file, read as the old integer
// conversions read them.
#include "foundation/Monnaie.h"
#include "foundation/Taux.h"

#include <QString>
#include <algorithm>
#include <cstdint>

// The number the text begins with (blanks skipped, a sign, a decimal
// point), rounded to the nearest whole number, a half to the even one; 0
// when the text begins with no number. A number beyond 64 bits gives the
// nearer bound.
std::int64_t EntierEnTete(const QString& texte);

// The same brought within [bas, haut], so that a value too large for its
// field is refused by the field's own check instead of passing for another.
inline std::int64_t EntierEnTeteBorne(const QString& texte, std::int64_t bas, std::int64_t haut) {
    return std::clamp(EntierEnTete(texte), bas, haut);
}

// The number the text begins with, read as NombreEnTete reads it (blanks
// skipped, a sign, a decimal point), to 6 decimals rounded half to even; 0
// when the text begins with no number or with one beyond the rate type. For
// quantities and coefficients, never a double.
Taux TauxEnTete(const QString& texte);
