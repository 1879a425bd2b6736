#pragma once
// The CPS holder's secret code: four digits typed by the professional,
// handed to the card services and to nothing else.
#include <QString>

inline constexpr int kLongueurCodePorteur = 4;

// A code the entry window accepts: exactly four characters that read as a
// number.
bool CodePorteurAcceptable(const QString& code);

// Overwrites the code's characters before emptying it, so that the secret
// does not linger in freed memory.
void EffacerCodePorteur(QString& code);
