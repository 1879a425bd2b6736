#include "foundation/Montant.h"

#include <gtest/gtest.h>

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
