// Quantities and coefficients of the host's pre-coded cotation and of the
// kilometre boxes: the leading number as the old Val read it, kept exact to
// 6 decimals.
#include "caresheet/NombresFeuille.h"

#include <gtest/gtest.h>

namespace {

TEST(NombresFeuille, TauxEnTete) {
    struct Cas {
        const char* texte;
        std::int64_t millioniemes;
    };
    const Cas cas[] = {
        {"", 0},
        {"   ", 0},
        {"abc", 0},
        {"2", 2000000},
        {" 1.5", 1500000},
        {"-1.5", -1500000},
        {"+2", 2000000},
        {"- 2", -2000000},
        {"1 2", 12000000}, // Val skips blanks between digits
        {".5", 500000},
        {"1,5", 1000000}, // the comma ends the number
        {"3abc", 3000000},
        {"0.5/2", 500000},
        {"1.2.3", 1200000},
        // Beyond 6 decimals: rounded there, never cut.
        {"1.1234567", 1123457},
        {"1.12345651", 1123457},
        {"1.1234565", 1123456}, // a half goes to the even neighbour
        {"1.1234575", 1123458},
        {"-1.1234567", -1123457},
        {"0.0000006", 1},
        {"0.0000004", 0},
        // Beyond what the rate type holds: 0, never a wrapped value.
        {"99999999999999", 0},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(TauxEnTete(QString::fromLatin1(c.texte)).millioniemes(), c.millioniemes) << c.texte;
}

} // namespace
