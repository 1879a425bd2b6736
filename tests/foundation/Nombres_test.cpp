/*
 * Tests the decimal reader and the exact roundings built on it. A text is parsed into a
 * NombreDecimal, which keeps its digits, and is rounded once when scaled to an amount, an integer
 * or cents; passing through a double would lose the exact half. The strict readers return an empty
 * optional for bad text, whereas the converting functions give 0, which a caller cannot tell from
 * a real zero.
 */
#include "foundation/Nombres.h"

#include <gtest/gtest.h>

namespace {

// Merges two failures into one nullopt: a text that is not a number, and a number that montant()
// cannot turn into an amount.
std::optional<std::int64_t> dixMilliemes(const std::optional<NombreDecimal>& n) {
    if (!n) return std::nullopt;
    const auto m = n->montant();
    if (!m) return std::nullopt;
    return m->dixMilliemes();
}

TEST(Nombres, LectureRegionalePuisSeparateurEchange) {
    struct Cas {
        const char* texte;
        std::optional<std::int64_t> regional; // ten-thousandths; nullopt: not a number
        std::optional<std::int64_t> lu;       // either separator
    };
    // Blanks may group digits or follow the sign but not precede the separator. The dot is read by
    // LireNombre alone, as a replacement for the comma. Beyond four places, halves go to the even
    // digit: 12,34565 is 123456.5 ten-thousandths, so 123456.
    const Cas cas[] = {
        {"12,50", 125000, 125000},
        {"12.50", std::nullopt, 125000},
        {" -3,25 ", -32500, -32500},
        {"1 234,56", 12345600, 12345600},
        {"1\u00a0234,5", 12345000, 12345000},
        {",5", 5000, 5000},
        {"+7", 70000, 70000},
        {"- 7", -70000, -70000},
        {"1.234,56", std::nullopt, std::nullopt}, // two separators: the last swapped is no reading
        {"12,5,0", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"1e3", std::nullopt, std::nullopt},
        {"12 ,5", std::nullopt, std::nullopt},
        // The lists' own writings, read in one pass, and their neighbours.
        {"0012,3400", 123400, 123400},
        {"-0,01", -100, -100},
        {"12,", 120000, 120000},
        {"12,34565", 123456, 123456},
        {"99999999999999,99", 999999999999999900, 999999999999999900},
        {"123456789012345,5", 1234567890123455000, 1234567890123455000},
        {"12,5-", std::nullopt, std::nullopt},
        {"--5", std::nullopt, std::nullopt},
    };
    for (const Cas& c : cas) {
        const QString t = QString::fromUtf8(c.texte);
        EXPECT_EQ(dixMilliemes(LireNombreRegional(t)), c.regional) << c.texte;
        EXPECT_EQ(dixMilliemes(LireNombre(t)), c.lu) << c.texte;
        EXPECT_EQ(ConvertirEnMontant(t).dixMilliemes(), c.lu.value_or(0)) << c.texte;
    }
}

// Past the kept places every digit counts, however far: only an exact half
// is a tie. A double holds none of these writings exactly.
TEST(Nombres, ArrondiExactALaPlaceGardee) {
    struct Cas {
        const char* texte;
        int decimales;
        std::int64_t demiPair, demiLoinDeZero, versZero;
    };
    // 0,00025 at four places is 2.5: half to even gives 2, away from zero 3, toward zero 2. One
    // digit far beyond is enough to break the tie, as 0,0000500000000000000000000001 gives 1 to
    // even where 0,00005 gives 0.
    const Cas cas[] = {
        {"0,00005", 4, 0, 1, 0},
        {"0,00015", 4, 2, 2, 1},
        {"0,00025", 4, 2, 3, 2},
        {"-0,00015", 4, -2, -2, -1},
        {"0,0000500000000000000000000001", 4, 1, 1, 0},
        {"0,0000499999999999999999999999", 4, 0, 0, 0},
        {"1,2345675", 6, 1234568, 1234568, 1234567},
        {"1,2345685", 6, 1234568, 1234569, 1234568},
        {"2,5", 0, 2, 3, 2},
        {"3,5", 0, 4, 4, 3},
        {"-2,5", 0, -2, -3, -2},
        {"0012,3400", 2, 1234, 1234, 1234},
    };
    for (const Cas& c : cas) {
        const NombreDecimal n = ConvertirEnNombre(QString::fromLatin1(c.texte));
        EXPECT_EQ(n.aLEchelle(c.decimales, Arrondi::DemiPair), c.demiPair) << c.texte;
        EXPECT_EQ(n.aLEchelle(c.decimales, Arrondi::DemiLoinDeZero), c.demiLoinDeZero) << c.texte;
        EXPECT_EQ(n.aLEchelle(c.decimales, Arrondi::VersZero), c.versZero) << c.texte;
    }
    EXPECT_FALSE(ConvertirEnNombre("99999999999999999999").entier().has_value());
    // 1 at 13 places would still fit in 64 bits, so it is the number of places that is refused.
    EXPECT_FALSE(ConvertirEnNombre("1").aLEchelle(13, Arrondi::DemiPair).has_value());
}

TEST(Nombres, ValLitLeNombreDeTete) {
    struct Cas {
        const char* texte;
        std::int64_t millioniemes;
    };
    // Here the dot is the decimal separator and the comma ends the number, so 1,5 gives 1. Blanks
    // are skipped, even between digits or after the sign, and a second dot stops the reading:
    // 1.2.3 is 1.2.
    const Cas cas[] = {
        {"12abc", 12'000'000},
        {"1 2", 12'000'000},
        {" -3.5x", -3'500'000},
        {"\t 42\r\n", 42'000'000},
        {".5", 500'000},
        {"1.2.3", 1'200'000},
        {"+7", 7'000'000},
        {"- 5", -5'000'000},
        {"1,5", 1'000'000},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"05", 5'000'000},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(NombreEnTete(QString::fromLatin1(c.texte)).taux()->millioniemes(), c.millioniemes)
            << c.texte;
    EXPECT_TRUE(NombreEnTete("1.0").vaut(1));
    EXPECT_FALSE(NombreEnTete("1.4").vaut(1));
    EXPECT_TRUE(NombreEnTete("0.000").estNul());
    EXPECT_FALSE(NombreEnTete("0.5").estNul());
    // A zero has no sign, even written with one.
    EXPECT_FALSE(NombreEnTete("-0").estNegatif());
}

TEST(Nombres, ConvertirEntierArrondiAuPairEtBorne) {
    struct Cas {
        const char* texte;
        std::int64_t bas, haut, attendu;
    };
    // A value outside the bounds gives 0, not the nearest bound: 32768 against a top of 32767 is
    // 0. Halves go to the even number, so 12,5 is 12 and 13.5 is 14.
    const Cas cas[] = {
        {" 12 ", -32768, 32767, 12},
        {"12,5", -32768, 32767, 12},
        {"13.5", -32768, 32767, 14},
        {"-2,5", -32768, 32767, -2},
        {"abc", -32768, 32767, 0},
        {"", -32768, 32767, 0},
        {"   ", -32768, 32767, 0},
        {"32767", -32768, 32767, 32767},
        {"32768", -32768, 32767, 0},
        {"1 000", 0, 99999, 1000},
        {"99999999999999999999", INT64_MIN, INT64_MAX, 0},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(ConvertirEntier(QString::fromLatin1(c.texte), c.bas, c.haut), c.attendu) << c.texte;
}

// To the cent in one rounding: 12,345 × 100 as a double is 1234,4999999999998
// and 1,005 × 100 is 100,49999999999999, each a cent short.
TEST(Nombres, CentimesEnUnSeulArrondi) {
    struct Cas {
        const char* texte;
        std::int64_t num, den, centimes;
    };
    // The factor num / den is applied before the only rounding, half away from zero: 100 × 1000000
    // / 6559570 is 15.2449, so 1524 cents.
    const Cas cas[] = {
        {"12,345", 1, 1, 1235},
        {"1.005", 1, 1, 101},
        {"-0,125", 1, 1, -13},
        {"100", 1'000'000, 6'559'570, 1524}, // Francs to Euros
        {"15,24", 6'559'570, 1'000'000, 9997},
        {"1,00499999999999999999", 1, 1, 100},
        {"1,00500000000000000001", 1, 1, 101},
        {"-1,00500000000000000001", 1, 1, -101},
        {"999999999999999,99", 1, 1, 99999999999999999},
        {"1234567890123456", 1, 1, 0}, // far beyond any amount
        {"abc", 1, 1, 0},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(ConvertirEnCentimes(QString::fromLatin1(c.texte), c.num, c.den), c.centimes) << c.texte;
}

} // namespace
