/*
 * Checks how the variable block that ends group 41 is decoded into the MutuelleCarte arrays. Each
 * test encodes its fields, runs them through DecoderGroupe by way of one helper and reads the
 * result back. The block is positional: a count, then its entries, for AMO periods, AMC periods
 * and rights in turn, so a misread count shifts what follows.
 */
#include "cards/DonneesCartes.h"
#include "cards/GroupesInformation.h"

#include <gtest/gtest.h>

namespace {

// A group 41 whose first nine fields are filled and whose block is given.
MutuelleCarte Bloc(const QList<QByteArray>& bloc) {
    QByteArray donnees;
    // Fields are placed by rank alone, so these nine fillers put the block at field ten.
    for (int i = 1; i <= 9; ++i)
        donnees += CoderChamp("x");
    for (const QByteArray& c : bloc)
        donnees += CoderChamp(c);
    DonneesCartes d;
    DecoderGroupe(d, 41, donnees);
    return d.MutuelleCarte;
}

} // namespace

TEST(ChargeDonneesMutuelle, UneAMOAucuneAMCDeuxCouvertures) {
    // One AMO pair, no AMC pair, then two rights entries of four fields each: start, end,
    // indicator, code.
    const MutuelleCarte m = Bloc({"1", "20050101", "20051231", "0", "2", "20050101", "20050630", "0", "100",
                                  "20050701", "", "4", "300"});
    EXPECT_EQ(m.DebutAMO[1], "20050101");
    EXPECT_EQ(m.FinAMO[1], "20051231");
    EXPECT_TRUE(m.DebutAMO[2].isEmpty());
    EXPECT_EQ(m.NbPeriodesAMC, "0");
    EXPECT_TRUE(m.DebutAMC[1].isEmpty());
    EXPECT_EQ(m.NbPeriodesDroits, "2");
    EXPECT_EQ(m.FinDroits[1], "20050630");
    EXPECT_EQ(m.CodeDroits[1], "100");
    EXPECT_EQ(m.DebutDroits[2], "20050701");
    EXPECT_TRUE(m.FinDroits[2].isEmpty());
    EXPECT_EQ(m.IndicateurDroits[2], "4");
    EXPECT_EQ(m.CodeDroits[2], "300");
    EXPECT_TRUE(m.DebutDroits[3].isEmpty());
}

// An unreadable count or an absent block must leave the arrays as empty as a zero count does.
TEST(ChargeDonneesMutuelle, ComptesNulsOuIllisibles) {
    struct Cas {
        const char* nom;
        QList<QByteArray> bloc;
    };
    const Cas cas[] = {
        {"tout à zéro", {"0", "0", "0"}},
        {"compte AMO illisible", {"X", "0", "0"}},
        {"bloc absent", {}},
    };
    for (const Cas& c : cas) {
        const MutuelleCarte m = Bloc(c.bloc);
        for (std::size_t j = 1; j <= 3; ++j) {
            EXPECT_TRUE(m.DebutAMO[j].isEmpty()) << c.nom;
            EXPECT_TRUE(m.DebutAMC[j].isEmpty()) << c.nom;
        }
        for (std::size_t j = 1; j <= 5; ++j)
            EXPECT_TRUE(m.CodeDroits[j].isEmpty()) << c.nom;
    }
}

TEST(ChargeDonneesMutuelle, ComptesAuDelaDuMaximumLimites) {
    // 4 AMO periods announced: 3 are read, the next field is the AMC count.
    const MutuelleCarte m = Bloc({"4", "a1", "b1", "a2", "b2", "a3", "b3", "1", "c1", "d1", "0"});
    // Were a fourth pair read, "1" and "c1" would fill it and "d1" would become the AMC count.
    EXPECT_EQ(m.FinAMO[3], "b3");
    EXPECT_EQ(m.NbPeriodesAMC, "1");
    EXPECT_EQ(m.DebutAMC[1], "c1");
    EXPECT_EQ(m.FinAMC[1], "d1");
}
