#pragma once
// Francs and Euros: the conversion at the fixed rate, the amounts typed by
// the user with an optional currency letter, the partial-Euro mode of a care
// sheet and the change-over dates. The current currency of a run is kept in
// the request state (common/MonnaieCourante.h).
#include "foundation/Montant.h"
#include "foundation/Taux.h"

#include <QString>
#include <cstdint>

class Horloge;

// Francs for one Euro, exact, so that conversions are exact before their
// one rounding.
inline constexpr Taux kFrancsParEuro = Taux::depuisMillioniemes(6'559'570);

inline constexpr std::int16_t kMonnaieEuro = 1;
inline constexpr std::int16_t kMonnaieFranc = 0;

std::int16_t OptionAffectationReglements();

// 1 when the first character after the leading blanks is "E" or "e", else 0.
std::int16_t EstMontantEuro(const QString& texte);

// direction non-zero: Francs to Euros; 0: Euros to Francs; rounded to the cent
// half away from zero.
Montant ConvertirFrancEuro(Montant montant, std::int16_t direction);
Montant Arrondi2Decimales(Montant montant);
// Francs to Euros rounded to 5 decimals half away from zero, one more than
// the money type holds: the acts of a full-Euro care sheet are converted to
// that precision and stay exact until the fee's one rounding.
MontantExact FrancsEnEuros5(Montant francs);

bool ModeEuroPartiel(bool euroPartiel, std::int16_t monnaieFSE);
// In partial-Euro mode the amount in Euros to 5 or 2 decimals; otherwise the
// amount exactly as given.
MontantExact ConversionEuroPartiel(Montant montant, std::int16_t cinqDecimales, bool euroPartiel,
                                   std::int16_t monnaieFSE);

// A typed amount ("12,50F", "1.52e", "10") in the target currency as "#0.00";
// the empty text for a blank input. A text without letter is taken to be in
// the target currency already.
QString ConvertirMontantSaisi(const QString& texte, std::int16_t cible);
// The one bound of every typed amount (an act's price, a payment, a refund,
// a remittance's cash total): 9 999 999,99, the most an act's line carries
// and the card services take; more is a slip of the keys.
inline constexpr Montant kMontantSaisiMaxi = Montant::depuisCentimes(999'999'999);
// A typed amount (as ConvertirMontantSaisi reads it) above kMontantSaisiMaxi
// in the currency it is typed in.
bool MontantSaisiTropGrand(const QString& texte);
// What an entry refused by it is told.
inline const QString kMessageMontantTropEleve = QStringLiteral("Montant trop élevé");
// Cuts the text before its first "," or else its first "."; empty gives "0".
void PartieEntiere(QString& texte);
// The key code an amount field receives (0 refuses the key).
std::int16_t FiltreSaisieMontant(std::int16_t touche, const QString& texte);

// The integer part of the number, zero-padded and cut to the width (the
// width's last digits); a negative number counts as 0. An amount is written
// in cents by passing it times 100.
QString FormatEntierZeros(Montant nombre, std::int16_t largeur);

bool EuroObligatoire(const Horloge& horloge);
bool EuroAutorise(const QString& date);
bool EuroAutoriseAujourdhui(const Horloge& horloge);
// The explanation shown when the currency setting does not fit the date:
// Francs refused (non-zero) or Euros not yet allowed (0). Every line, the last
// one included, ends with CR LF.
QString MessageEuroObligatoire(std::int16_t francsRefuses);
