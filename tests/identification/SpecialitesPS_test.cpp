// Specialty gate, the families and the tariff-zone labels against the
// dictionary delivered with the program.
#include "identification/SpecialitesPS.h"
#include "startup/SpecialiteGeree.h"
#include "support/ContexteCartes.h"

#include <gtest/gtest.h>

namespace {

TEST(SpecialitesPS, GereesEtFamilles) {
    struct Cas {
        int specialite;
        bool geree;
        const char* famille;
    };
    const std::vector<Cas> cas = {
        {1, true, "PR1"},   {19, true, "PR2"},  {21, true, "PR3"},  {24, true, "AM1"},  {26, true, "AM2"},
        {29, true, "AM2"},  {30, false, "LA1"}, {39, false, "LA1"}, {40, false, "LA1"}, {38, false, "LA2"},
        {37, false, "PR1"}, {50, false, ""},    {99, true, "PR1"},  {0, true, "PR1"},
    };
    for (const Cas& k : cas) {
        EXPECT_EQ(SpecialiteGeree(static_cast<std::int16_t>(k.specialite)), k.geree) << k.specialite;
        EXPECT_EQ(FamillePS(k.specialite), QString::fromLatin1(k.famille)) << k.specialite;
    }
}

TEST(SpecialitesPS, LibellesDesZonesTarifaires) {
    ContexteCartes c;
    struct Cas {
        int specialite;
        const char* zone;
        const char* conv;
        bool zoneSeule;
        const char* attendu;
    };
    const std::vector<Cas> cas = {
        {1, "10", "1", false, "Zone A: France métropolitaine"},
        {1, "30", "1", false, "Zone C: La Réunion"},
        {1, "20", "1", true, "B"},
        {24, "30", "1", false, "Zone C: La Réunion"},
        {19, "30", "1", false, ""}, // no such zone for the family
        {1, "10", "9", false, ""},
        {1, "99", "1", false, "Valeur non significative"},
        {50, "99", "1", false, "Valeur non significative"},
        {50, "10", "1", false, ""},
        {1, "10' OR '1'='1", "1", false, ""}, // a code is a value, never SQL
    };
    for (const Cas& k : cas) {
        c.ctx.requete.SpecialitePS = static_cast<std::int16_t>(k.specialite);
        EXPECT_EQ(
            LibelleZoneTarifaire(c.ctx, QString::fromUtf8(k.zone), QString::fromLatin1(k.conv), k.zoneSeule),
            QString::fromUtf8(k.attendu))
            << k.specialite << " " << k.zone;
    }
}

TEST(SpecialitesPS, ListesDesZonesEtDesCodesConventionnels) {
    ContexteCartes c;
    QStringList zones;
    EXPECT_TRUE(ChargeListeZonesTarifaires(c.ctx, zones, QStringLiteral("1"), 24));
    EXPECT_EQ(zones, (QStringList{QStringLiteral("10\tZone A: France métropolitaine"),
                                  QStringLiteral("20\tZone B: Antilles - Guyane"),
                                  QStringLiteral("30\tZone C: La Réunion")}));
    QStringList aucune;
    EXPECT_FALSE(ChargeListeZonesTarifaires(c.ctx, aucune, QStringLiteral("1"), 50));
    EXPECT_FALSE(ChargeListeZonesTarifaires(c.ctx, aucune, QStringLiteral("7"), 1));
    EXPECT_TRUE(aucune.isEmpty());

    EXPECT_EQ(ChargeListeCodesConventionnels(1, false).size(), 5);
    EXPECT_EQ(ChargeListeCodesConventionnels(1, true).size(), 4);
    EXPECT_EQ(ChargeListeCodesConventionnels(19, false).last(),
              QStringLiteral("9\tPS salarié d'un centre de santé"));
    EXPECT_EQ(ChargeListeCodesConventionnels(38, false).size(), 4);
    EXPECT_EQ(ChargeListeCodesConventionnels(30, false),
              (QStringList{QStringLiteral("1\tConventionné"), QStringLiteral("0\tNon conventionné")}));
    EXPECT_TRUE(ChargeListeCodesConventionnels(50, false).isEmpty());
}

} // namespace
