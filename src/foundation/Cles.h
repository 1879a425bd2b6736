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
