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

TEST(Montant, DepuisDoubleGardeQuatreDecimales) {
    EXPECT_EQ(Montant::depuisDouble(0.1 + 0.2).dixMilliemes(), 3000);
    EXPECT_EQ(Montant::depuisDouble(6.55957).dixMilliemes(), 65596);
    EXPECT_EQ(Montant::depuisDouble(-1.00005).dixMilliemes(), -10000);
    EXPECT_EQ(Montant::depuisDouble(1.00015).dixMilliemes(), 10002);
}

TEST(Montant, FractionParZeroRefusee) {
    EXPECT_FALSE(Montant::depuisUnites(1).fraction(1, 0).has_value());
    EXPECT_EQ(Montant::depuisUnites(1).fraction(1, 3)->dixMilliemes(), 3333);
}
