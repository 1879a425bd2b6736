#include "foundation/Montant.h"
#include "foundation/Nombres.h"

#include <gtest/gtest.h>
#include <limits>

TEST(Montant, CentimesArrondisDemiLoinDeZero) {
    struct Cas {
        std::int64_t dixMilliemes;
        std::int64_t centimes;
    };
    for (const Cas& c :
         {Cas{12350, 124}, Cas{12349, 123}, Cas{-12350, -124}, Cas{-12349, -123}, Cas{50, 1}, Cas{0, 0}}) {
        EXPECT_EQ(Montant::depuisDixMilliemes(c.dixMilliemes).centimesArrondis(), c.centimes)
            << c.dixMilliemes;
    }
}

TEST(Montant, EntierBancaireDemiPair) {
    struct Cas {
        std::int64_t dixMilliemes;
        std::int64_t entier;
    };
    for (const Cas& c :
         {Cas{25000, 2}, Cas{35000, 4}, Cas{-25000, -2}, Cas{-35000, -4}, Cas{25001, 3}, Cas{24999, 2}}) {
        EXPECT_EQ(Montant::depuisDixMilliemes(c.dixMilliemes).entierBancaire(), c.entier) << c.dixMilliemes;
    }
}

TEST(Montant, FractionParZeroRefusee) {
    EXPECT_FALSE(Montant::depuisUnites(1).fraction(1, 0).has_value());
    EXPECT_EQ(Montant::depuisUnites(1).fraction(1, 3)->dixMilliemes(), 3333);
    EXPECT_EQ(Montant::depuisUnites(1).fraction(-1, 8)->dixMilliemes(), -1250);
    EXPECT_EQ(Montant::depuisDixMilliemes(5).fraction(1, 2)->dixMilliemes(), 2); // half to even
    // A product beyond 64 bits on the way: 10 million euros times 6 559 570 / 1 000 000.
    EXPECT_EQ(Montant::depuisUnites(10'000'000).fraction(6'559'570, 1'000'000)->dixMilliemes(),
              655'957'000'000);
}

// Both writings of an amount: the cents rounded half away from zero, the
// sign only before a non-zero amount, the thousands grouped by a blank in
// the second; up to the extremes of the stored range.
TEST(Montant, EcrituresADeuxDecimales) {
    struct Cas {
        std::int64_t dixMilliemes;
        const char* simple;
        const char* groupe;
    };
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    for (const Cas& c :
         {Cas{0, "0,00", "0,00"}, Cas{50, "0,01", "0,01"}, Cas{-49, "0,00", "0,00"},
          Cas{-50, "-0,01", "-0,01"}, Cas{2300, "0,23", "0,23"}, Cas{9999949, "999,99", "999,99"},
          Cas{9999950, "1000,00", "1 000,00"}, Cas{-12345000, "-1234,50", "-1 234,50"},
          Cas{12345678900, "1234567,89", "1 234 567,89"},
          Cas{kMax, "922337203685477,58", "922 337 203 685 477,58"},
          Cas{kMin, "-922337203685477,58", "-922 337 203 685 477,58"}}) {
        const Montant m = Montant::depuisDixMilliemes(c.dixMilliemes);
        EXPECT_EQ(FormatMontant2(m), QString::fromLatin1(c.simple)) << c.dixMilliemes;
        EXPECT_EQ(FormatMontantGroupe(m), QString::fromLatin1(c.groupe)) << c.dixMilliemes;
    }
}
