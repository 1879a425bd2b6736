#pragma once
// The small number texts of act entry: the coefficient as cotation texts and
// the act-line dialog write it, the quantity of that dialog, and the removal
// of trailing decimal zeros.
#include "foundation/Monnaie.h"
#include "foundation/Montant.h"
#include "foundation/Taux.h"

#include <QString>
#include <cstdint>

// The largest amount an act's line may carry, total or overrun: the care
// sheet's groups write an act's amounts on at most 9 digits of cents, and
// the card services refuse a care sheet beyond them. The bound of every
// typed amount.
inline constexpr Montant kMontantMaxiActe = kMontantSaisiMaxi;

// The coefficient with at most two decimals (rounded half away from zero),
// no trailing zero, the French decimal comma: 1,5; 2; 12,5. "1" for a
// coefficient of 0 or less, or one that writes as 0. A coefficient above
// 9999,99 is first brought down to it, in the caller's variable too. The
// decimal separator is the comma whether or not the comma is asked for, the
// regional convention being fixed.
QString FormatCoefficient(Taux& Coefficient, bool VirguleDecimale);
// 1 to 99: a quantity of 0 or less counts as 1, one of 100 or more as 99.
QString FormatQuantite(std::int16_t Quantite);
// Trailing zeros removed, and the separator they leave at the end: 12,50
// gives 12,5; 12,0 gives 12; 12,05 stays. A text without separator loses
// its trailing zeros too (100 gives 1).
void SupprimeZerosDecimaux(QString& Nombre);
