#include "foundation/Taux.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

Montant euros(std::int64_t dixMilliemes) {
    return Montant::depuisDixMilliemes(dixMilliemes);
}

TEST(Taux, LectureFrancaiseExacte) {
    struct Cas {
        const char* texte;
        std::optional<std::int64_t> millioniemes;
    };
    const Cas cas[] = {
        {"70", 70'000'000},       {"070", 70'000'000},     {"6,5", 6'500'000},    {"0.25", 250'000},
        {" 6,55957 ", 6'559'570}, {"-1,5", -1'500'000},    {",5", 500'000},       {"1,2345678", std::nullopt},
        {"", std::nullopt},       {"1,2,3", std::nullopt}, {"abc", std::nullopt}, {"1e3", std::nullopt},
    };
    for (const Cas& c : cas) {
        const auto lu = Taux::lire(QString::fromUtf8(c.texte));
        if (!c.millioniemes) {
            EXPECT_FALSE(lu.has_value()) << c.texte;
            continue;
        }
        ASSERT_TRUE(lu.has_value()) << c.texte;
        EXPECT_EQ(lu->millioniemes(), *c.millioniemes) << c.texte;
    }
}

TEST(Taux, TexteLePlusCourt) {
    EXPECT_EQ(Taux::lire(QStringLiteral("6,50"))->texte(), QStringLiteral("6,5"));
    EXPECT_EQ(Taux::depuisEntier(70).texte(), QStringLiteral("70"));
    EXPECT_EQ(Taux::depuisMillioniemes(-250'000).texte(), QStringLiteral("-0,25"));
    // The zeros inside the fraction kept, the ones after it dropped; the
    // extremes of a rate and an exact amount beyond 64 bits written whole.
    struct Cas {
        QString ecrit;
        const char* attendu;
    };
    for (const Cas& c :
         {Cas{Taux::depuisMillioniemes(1'000'001).texte(), "1,000001"},
          Cas{Taux::depuisMillioniemes(-5).texte(), "-0,000005"},
          Cas{Taux::depuisMillioniemes(1'050'000).texte(), "1,05"}, Cas{Taux().texte(), "0"},
          Cas{Taux::depuisMillioniemes(std::numeric_limits<std::int64_t>::min()).texte(),
              "-9223372036854,775808"},
          Cas{MontantExact::depuisCentMilliemes(std::numeric_limits<std::int64_t>::max()).texte(),
              "92233720368547,75807"},
          Cas{MontantExact::depuisCentMilliemes(-std::numeric_limits<std::int64_t>::max()).fois(1000).texte(),
              "-92233720368547758,07"},
          Cas{MontantExact::depuisCentMilliemes(1'524'490).texte(), "15,2449"}}) {
        EXPECT_EQ(c.ecrit, QString::fromLatin1(c.attendu)) << c.attendu;
    }
}

// The integer conversion: halves to the even number by default, away from
// zero for a stored typed value, the same on both sides of zero.
TEST(Taux, EntierSelonLaRegle) {
    struct Cas {
        const char* texte;
        std::int64_t pair, loin;
    };
    for (const Cas& c : {Cas{"2,5", 2, 3}, Cas{"3,5", 4, 4}, Cas{"-2,5", -2, -3}, Cas{"2,499999", 2, 2},
                         Cas{"0,5", 0, 1}, Cas{"7", 7, 7}, Cas{"-0,4", 0, 0}}) {
        const Taux t = *Taux::lire(QString::fromLatin1(c.texte));
        EXPECT_EQ(t.entier(), c.pair) << c.texte;
        EXPECT_EQ(t.entier(Arrondi::DemiLoinDeZero), c.loin) << c.texte;
    }
}

TEST(Taux, PourcentageEtFraction) {
    EXPECT_EQ(Taux::depuisPourcentage(Taux::depuisEntier(70)), *Taux::lire(QStringLiteral("0,7")));
    EXPECT_EQ(Taux::depuisFraction(1, 3).millioniemes(), 333'333);
    EXPECT_EQ(Taux::depuisFraction(2, 3).millioniemes(), 666'667);
    EXPECT_EQ(Taux::lire(QStringLiteral("0,7"))->enPourcentage(), Taux::depuisEntier(70));
}

// Products that a double snapped to 4 decimals gets wrong: the exact product
// lies on a half of the last kept digit.
TEST(Taux, ProduitExactSansDouble) {
    struct Cas {
        std::int64_t montant; // ten-thousandths
        const char* taux;
        std::int64_t pair;    // half to even, 4 decimals
        std::int64_t centime; // half away from zero, to the cent
    };
    const Cas cas[] = {
        {265000, "0,7", 185500, 1855},  // 26,50 × 70 % = 18,55
        {31500, "1,25", 39375, 394},    // AMI 3,15 × 1,25 = 3,9375
        {10050, "0,5", 5025, 50},       // 1,005 × 0,5 = 0,5025 → 0,50
        {3, "0,5", 2, 0},               // 0,00015 → 0,0002 half to even
        {5, "0,5", 2, 0},               // 0,00025 → 0,0002 half to even
        {1, "6,55957", 7, 0},           // Franc rate on a ten-thousandth
        {10000, "6,55957", 65596, 656}, // 1 € = 6,55957 F
        {-265000, "0,7", -185500, -1855},
        {11150, "0,35", 3902, 39}, // 1,115 × 0,35 = 0,39025
        {2150000, "0,35", 752500, 7525},
    };
    for (const Cas& c : cas) {
        const Taux t = *Taux::lire(QString::fromUtf8(c.taux));
        EXPECT_EQ((euros(c.montant) * t).dixMilliemes(), c.pair) << c.montant << " × " << c.taux;
        EXPECT_EQ(multiplierAuCentime(euros(c.montant), t).centimesArrondis(), c.centime)
            << c.montant << " × " << c.taux;
    }
}

// A sum of products rounded once: the fee of an act line.
TEST(Taux, MontantExactArrondiUneSeuleFois) {
    const auto t = [](const char* x) { return *Taux::lire(QString::fromUtf8(x)); };
    // 2,15 × 0,5 = 1,075: half away from zero gives 1,08 (a double product, 1,07).
    EXPECT_EQ(MontantExact(euros(21500)).fois(t("0,5")).auCentime().centimesArrondis(), 108);
    // 0,004 + 0,004 + 0,002 = 0,01 once summed; rounded term by term, 0.
    const MontantExact somme =
        MontantExact(euros(40)) + MontantExact(euros(40)) + MontantExact::depuisCentMilliemes(200);
    EXPECT_EQ(somme.auCentime().centimesArrondis(), 1);
    // 15,24490 € (100 F) × 3 = 45,7347: 45,73 to the cent, 45,7347 to 4 decimals.
    const MontantExact cent = MontantExact::depuisCentMilliemes(1524490).fois(3);
    EXPECT_EQ(cent.auCentime().centimesArrondis(), 4573);
    EXPECT_EQ(cent.enMontant(Arrondi::DemiPair).dixMilliemes(), 457347);
    // The whole unit towards zero, as cutting before the decimal separator.
    EXPECT_EQ(MontantExact(euros(1237500)).partieEntiere().auCentime().centimesArrondis(), 12300);
    EXPECT_EQ(MontantExact(euros(-25000)).partieEntiere().auCentime().centimesArrondis(), -200);
    EXPECT_EQ(MontantExact(euros(-10050)).auCentime().centimesArrondis(), -101);
    EXPECT_TRUE((MontantExact(euros(10000)) - MontantExact(euros(10000))).estNul());
}

TEST(Taux, ProduitDeDeuxTaux) {
    EXPECT_EQ(Taux::lire(QStringLiteral("6,5"))->fois(*Taux::lire(QStringLiteral("0,7"))),
              *Taux::lire(QStringLiteral("4,55")));
}

} // namespace
