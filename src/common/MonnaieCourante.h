#pragma once
// The current currency of a run, held in the request state: set by the
// dispatcher from the tariffs' currency setting, read by every amount shown.
#include <QString>
#include <cstdint>

struct EtatRequete;

// The current currency: 1 for code 1, 0 for any other code.
void FixeMonnaie(EtatRequete& etat, std::int16_t code);
std::int16_t MonnaieCourante(const EtatRequete& etat);

// "Euros"/"Francs" (long form) or "E"/"F"; a negative code means the current
// currency.
QString LibelleMonnaie(std::int16_t formeLongue, std::int16_t code, const EtatRequete& etat);

// A typed amount in the current currency as "#0.00" (ConvertirMontantSaisi),
// and "0,00" for a blank input.
QString FormatMontantMonnaieCourante(const QString& texte, const EtatRequete& etat);
