#pragma once
// Check keys of the identification numbers.
#include <QString>
#include <optional>

// Key of a 13-character social-security number, two digits ("05", "97").
// Corsica's departments 2A and 2B count as 19 and 18; other letters map to
// digits. nullopt when a character other than a digit is left: the caller
// treats the number as invalid.
std::optional<QString> CleNIR(const QString& numero);

// Luhn digit of an 8-digit number; empty when the text is not 8 characters
// long or does not read as a whole number.
QString CleLuhn(const QString& numero);

// How complete a 9-digit identification number (a work-accident number) is,
// blanks and tabs anywhere in it ignored: 0 not 9 characters long, 1 nine
// characters whose ninth is not the Luhn digit of the first eight (or whose
// first eight are not all digits), 2 the key is right. It says nothing to the
// user: each caller words its own message.
int EtatCleNumeroIdentification(const QString& numero);
