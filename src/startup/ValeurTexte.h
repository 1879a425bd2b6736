#pragma once
// Reading a number out of a text the way the old program's values were read:
// leading blanks skipped, the digits up to the first other character taken,
// 0 when there are none.
#include <QString>

double ValeurNumerique(const QString& texte);
