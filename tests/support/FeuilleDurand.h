#pragma once
// The care-sheet parameter file of Pierre Durand, the insured of the demo
// family card (regime 01, office 751, centre 0123), read on 15/03/2026:
// line n of B_SFC.PAR at index n - 1, the FSE number left to the numbering.
#include <QStringList>

inline QStringList ParametresDurand() {
    return {QString(),
            QString(),
            QStringLiteral("N"),
            QStringLiteral("N"),
            QStringLiteral("175017512345614"),
            QStringLiteral("42"),
            QStringLiteral("DURAND"),
            QStringLiteral("PIERRE"),
            QStringLiteral("15/01/1975"),
            QStringLiteral("1"),
            QStringLiteral("0"),
            QStringLiteral("N"),
            QStringLiteral("01"),
            QStringLiteral("10"),
            QStringLiteral("751"),
            QStringLiteral("0123"),
            QStringLiteral("00100"),
            QStringLiteral("A"),
            QStringLiteral("O@O"),
            QString(),
            QString(),
            QString()};
}
