/*
 * Feeds hand-built bytes to DecoderGroupe and checks which record and field of DonneesCartes
 * receives each value. A group is a run of fields, each with its length in front, and fields are
 * numbered from 1. Several tests decode twice into the same DonneesCartes to show that nothing is
 * left from the first group.
 */
#include "cards/DonneesCartes.h"
#include "cards/GroupesInformation.h"

#include <gtest/gtest.h>

namespace {

// Takes int so that bytes above 127, such as 0x82, can be listed without a cast.
QByteArray Octets(std::initializer_list<int> l) {
    QByteArray b;
    for (int c : l) b.append(static_cast<char>(c));
    return b;
}

QByteArray Champs(const QList<QByteArray>& champs) {
    QByteArray b;
    for (const QByteArray& c : champs) b += CoderChamp(c);
    return b;
}

// Each value carries its own position, v1, v2 and so on, so a failed comparison shows which field
// landed there.
QList<QByteArray> Numerotes(int n, const char* prefixe = "v") {
    QList<QByteArray> l;
    for (int i = 1; i <= n; ++i) l << QByteArray(prefixe) + QByteArray::number(i);
    return l;
}

} // namespace

TEST(DecoderGroupe, SituationPSChampOctetPuisTexte) {
    DonneesCartes d;
    // Length 1 and the byte 5, then length 2 and "AB". The third field is absent and stays empty.
    DecoderGroupe(d, 2, Octets({0x01, 0x05, 0x02, 'A', 'B'}));
    EXPECT_EQ(d.SituationCPS.Champ[1], Octets({0x05}));
    EXPECT_EQ(d.SituationCPS.Champ[2], "AB");
    EXPECT_TRUE(d.SituationCPS.Champ[3].isEmpty());
}

TEST(DecoderGroupe, ChampsVidesLongsEtCoupes) {
    DonneesCartes d;
    // A field of length 0, then a field of 300 bytes in the long form.
    const QByteArray long300(300, 'x');
    // 0x82 announces two length bytes, and 0x01 0x2C is 256 + 44 = 300. The "N" after it proves
    // that decoding resumes at the right byte.
    DecoderGroupe(d, 1, Octets({0x00}) + Octets({0x82, 0x01, 0x2C}) + long300 + CoderChamp("N"));
    EXPECT_TRUE(d.PorteurCPS.Champ[1].isEmpty());
    EXPECT_EQ(d.PorteurCPS.Champ[2], long300);
    EXPECT_EQ(d.PorteurCPS.Champ[3], "N");
    // A value cut short by the end of the data keeps the bytes that remain.
    DecoderGroupe(d, 1, Octets({0x05, 'A', 'B'}));
    EXPECT_EQ(d.PorteurCPS.Champ[1], "AB");
}

TEST(DecoderGroupe, UnGroupeRedecodeRepartDUnEnregistrementVide) {
    DonneesCartes d;
    DecoderGroupe(d, 1, Champs(Numerotes(7)));
    EXPECT_EQ(d.PorteurCPS.Champ[7], "v7");
    // A lone empty field at the very end is not read: it is empty all the
    // same, never the value of the group decoded before.
    DecoderGroupe(d, 1, Champs({"a", "b", "c", "d", "e", "f"}) + Octets({0x00}));
    EXPECT_EQ(d.PorteurCPS.Champ[6], "f");
    EXPECT_TRUE(d.PorteurCPS.Champ[7].isEmpty());
}

TEST(DecoderGroupe, DroitsSansBlocNHeritentRienDuBeneficiairePrecedent) {
    DonneesCartes d;
    // 10 fields, then the block: no AMO, one AMC period, one coverage period.
    QList<QByteArray> premier = Numerotes(9);
    // Field 10 is the zero AMO count, then come one AMC period of two dates and one coverage
    // period of four values, whose end date is empty and whose last value is the 100 read below.
    premier << "0" << "1" << "20050101" << "20051231" << "1" << "20050101" << "" << "0" << "100";
    DecoderGroupe(d, 41, Champs(premier));
    EXPECT_EQ(d.BeneficiaireDroits.DonneesAMCCarte(), "0");
    EXPECT_EQ(d.MutuelleCarte.DebutAMC[1], "20050101");
    EXPECT_EQ(d.MutuelleCarte.CodeDroits[1], "100");

    // Nine fields stop just before the block. The "w" prefix tells the new values from those of
    // the first group.
    DecoderGroupe(d, 41, Champs(Numerotes(9, "w")));
    EXPECT_EQ(d.BeneficiaireDroits.Champ[9], "w9");
    EXPECT_TRUE(d.BeneficiaireDroits.DonneesAMCCarte().isEmpty());
    EXPECT_TRUE(d.BeneficiaireDroits.ChampsSupplementairesDroits[1].isEmpty());
    EXPECT_TRUE(d.MutuelleCarte.DebutAMC[1].isEmpty());
    EXPECT_TRUE(d.MutuelleCarte.CodeDroits[1].isEmpty());
}

TEST(DecoderGroupe, DroitsGardeLesChamps11A60) {
    DonneesCartes d;
    DecoderGroupe(d, 41, Champs(Numerotes(62)));
    EXPECT_EQ(d.BeneficiaireDroits.Champ[10], "v10");
    // Slot k holds field k + 10, and 62 fields are sent so that the group runs past the last slot
    // checked.
    EXPECT_EQ(d.BeneficiaireDroits.ChampsSupplementairesDroits[1], "v11");
    EXPECT_EQ(d.BeneficiaireDroits.ChampsSupplementairesDroits[50], "v60");
}

TEST(DecoderGroupe, ListesDeLaConfiguration) {
    DonneesCartes d;
    DecoderGroupe(d, 61, Champs(Numerotes(20)));
    EXPECT_EQ(d.ConfigurationSSV.Lecteur.Champ[5], "v5");
    // After the five reader fields, slot k holds field k + 5; fields 18 to 20 lie beyond the last
    // slot checked.
    EXPECT_EQ(d.ConfigurationSSV.LogicielsLecteur[1], "v6");
    EXPECT_EQ(d.ConfigurationSSV.LogicielsLecteur[12], "v17");
    DecoderGroupe(d, 62, Champs(Numerotes(110)));
    EXPECT_EQ(d.ConfigurationSSV.Composants.Champ[4], "v4");
    // Here four fields come first, so slot k holds field k + 4 and slot 99 holds v103 out of the
    // 110 sent.
    EXPECT_EQ(d.ConfigurationSSV.TablesDestinataires[1], "v5");
    EXPECT_EQ(d.ConfigurationSSV.TablesDestinataires[99], "v103");
}

TEST(DecoderGroupe, GroupesInconnusNeStockentRien) {
    // Includes both ends of the unsigned 16-bit range. A fresh DonneesCartes for each number keeps
    // one case from hiding another.
    for (int numero : {0, 3, 8, 100, 65535}) {
        DonneesCartes d;
        DecoderGroupe(d, numero, Champs(Numerotes(5)));
        EXPECT_TRUE(d.PorteurCPS.Champ[1].isEmpty()) << numero;
        EXPECT_TRUE(d.AssureCarte.Champ[1].isEmpty()) << numero;
        EXPECT_TRUE(d.BeneficiaireDroits.Champ[1].isEmpty()) << numero;
    }
}
