#pragma once
// The paying body of a third-party payment (mode 99), carried in its payer
// name as one of two labels: "AMO " then regime/caisse/centre for the
// compulsory insurer, or "AMC " then the complementary insurer's number, a
// blank and the same codes.
#include <QString>
#include <cstdint>

// Splits the label into the complementary insurer's number (10 characters
// at most), the regime (2), the caisse (3) and the centre (4). 1 for an
// "AMO " label, 2 for an "AMC " one, 0 for any other label or when its code
// part holds fewer than two "/" (the parts found are still handed back).
std::int16_t DecomposerPayeurTP(const QString& libelle, QString& mutuelle, QString& regime, QString& caisse,
                                QString& centre);
// Non-overlapping occurrences from the left; 0 for an empty searched text.
std::int16_t CompterOccurrences(const QString& texte, const QString& cherche);
