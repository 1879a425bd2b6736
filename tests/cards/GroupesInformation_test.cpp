/*
 * Checks the byte coding of groups and fields, and the functions that read it back. A group is a
 * two-byte number, a length and its data; the data is a run of fields, each with its own length.
 * Buffers are built by the coder or byte by byte, then given to a strict reader that refuses
 * malformed input and to tolerant walks that keep what they can. The tolerant walks do not treat
 * trailing empty or very short parts alike, and the tests pin each one's rule.
 */
#include "cards/GroupesInformation.h"
#include "foundation/CodageGroupes.h"
#include "foundation/Dates.h"

#include <gtest/gtest.h>

namespace {

// Takes int values because bytes such as 0x81 do not fit a signed char without a cast.
QByteArray O(std::initializer_list<int> octets) {
    QByteArray b;
    for (int o : octets)
        b.append(static_cast<char>(o));
    return b;
}

// The view borrows the bytes of b, so the array must outlive every use of it.
std::string_view V(const QByteArray& b) {
    return {b.constData(), static_cast<std::size_t>(b.size())};
}

} // namespace

// Up to 127 the length is its own single byte. Beyond that, 0x81, 0x82 or 0x83 tells how many
// bytes follow, high byte first: 300 is 1 × 256 + 44, hence 82 01 2C. The cases sit on each side
// of every change of form; 16777216 no longer fits three bytes and gives an empty array.
TEST(CodageGroupes, CodageLongueurDonneChaqueFormeDeLongueur) {
    const struct {
        qint64 longueur;
        QByteArray attendu;
    } cas[] = {
        {0, O({0x00})},
        {127, O({0x7F})},
        {128, O({0x81, 0x80})},
        {255, O({0x81, 0xFF})},
        {256, O({0x82, 0x01, 0x00})},
        {300, O({0x82, 0x01, 0x2C})},
        {65535, O({0x82, 0xFF, 0xFF})},
        {65536, O({0x83, 0x01, 0x00, 0x00})},
        {16777215, O({0x83, 0xFF, 0xFF, 0xFF})},
        {16777216, QByteArray()},
    };
    for (const auto& c : cas)
        EXPECT_EQ(CodageLongueur(c.longueur).toHex(), c.attendu.toHex()) << c.longueur;
}

TEST(CodageGroupes, Entier2OctetsPoidsFortEnTete) {
    EXPECT_EQ(Entier2Octets(0), O({0x00, 0x00}));
    EXPECT_EQ(Entier2Octets(41), O({0x00, 0x29}));
    // 1110 is 4 × 256 + 86, hence 04 56.
    EXPECT_EQ(Entier2Octets(1110), O({0x04, 0x56}));
    EXPECT_EQ(Entier2Octets(65535), O({0xFF, 0xFF}));
}

// Number (2), length (1) and two fields of 1 + 8 bytes: 21 bytes, the
// length byte saying 18.
TEST(CodageGroupes, EntreeDeLectureVoraraFaitVingtEtUnOctets) {
    const QByteArray g = CoderGroupeChamps(3, {"20261214", "20261201"});
    EXPECT_EQ(g.size(), 21);
    EXPECT_EQ(g.left(4), O({0x00, 0x03, 0x12, 0x08}));
    // The second field's length sits at offset 12: three bytes of header, one of length, then
    // eight of data.
    EXPECT_EQ(g.mid(12, 1), O({0x08}));
}

TEST(CodageGroupes, GroupeDeDeuxCentsOctetsCommencePar0x81) {
    const QByteArray g = CoderGroupe(2, QByteArray(200, 'x'));
    EXPECT_EQ(g.left(4), O({0x00, 0x02, 0x81, 0xC8}));
    // With a two-byte length the data starts at offset 4, not 3.
    EXPECT_EQ(g.at(4), 'x');
}

// Every length form written by the coder reads back through the strict
// reader and through each walk of the program.
TEST(CodageGroupes, AllerRetourPourChaqueFormeDeLongueur) {
    // The group's length can need a longer form than its field's. With 127 the field length takes
    // one byte, but the group holds 1 + 127 + 3 = 131 bytes and so moves to the 0x81 form.
    for (const int n : {0, 5, 127, 128, 255, 256, 65535, 65536, 70000}) {
        const QByteArray valeur(n, 'v');
        const QByteArray tampon = CoderGroupeChamps(1110, {valeur, "AB"}) + CoderGroupeChamps(7, {"Z"});
        const auto d = groupes::DecouperStrict(V(tampon));
        ASSERT_TRUE(d.valide) << n;
        ASSERT_EQ(d.groupes.size(), 2u);
        EXPECT_EQ(d.groupes[0].numero, 1110);
        ASSERT_EQ(d.groupes[0].champs.size(), 2u);
        EXPECT_EQ(d.groupes[0].champs[0].size(), static_cast<std::size_t>(n));
        EXPECT_EQ(d.groupes[0].champs[1], "AB");
        EXPECT_EQ(d.groupes[1].champs[0], "Z");

        // The added zero byte must not become a group, and the codage parts put end to end must
        // give the buffer without it.
        const auto lus = GroupesDeReponse(tampon + '\0');
        ASSERT_EQ(lus.size(), 2) << n;
        EXPECT_EQ(ChampsDeGroupe(lus[0].donnees), (QList<QByteArray>{valeur, "AB"}));
        EXPECT_EQ(lus[0].codage + lus[1].codage, tampon);
        EXPECT_EQ(DecoupeBufferGroupes(tampon).NbChampsGroupes(), 3);
    }
}

// The fifth case is the subtle one: the field announces five bytes and five do follow in the
// buffer, but its group holds only one of them. Field lengths are therefore checked against the
// group, not the buffer. An empty buffer is valid.
TEST(CodageGroupes, LecteurStrictRefuseLesTamponsMalFormes) {
    const struct {
        const char* nom;
        QByteArray tampon;
    } cas[] = {
        {"en-tête coupé", O({0x00, 0x01})},
        {"octets de longueur coupés", O({0x00, 0x01, 0x82, 0x01})},
        {"longueur au-delà du tampon", O({0x00, 0x01, 0x05, 0x01, 0x41})},
        {"octet qui n'est pas une longueur", O({0x00, 0x01, 0x84, 0, 0, 0, 1, 0x41})},
        {"champ au-delà de son groupe", O({0x00, 0x01, 0x02, 0x05, 0x41, 0x00, 0x01, 0x01, 0x41})},
        {"longueur de champ coupée", O({0x00, 0x01, 0x01, 0x81})},
    };
    for (const auto& c : cas) {
        const auto d = groupes::DecouperStrict(V(c.tampon));
        EXPECT_FALSE(d.valide) << c.nom;
    }
    EXPECT_TRUE(groupes::DecouperStrict("").valide);
}

TEST(CodageGroupes, LesParcoursToleransNeLisentPasHorsDuTampon) {
    // A data length beyond the buffer: the value is what remains.
    const QByteArray coupe = O({0x00, 0x02, 0x10, 0x03, 0x41, 0x42});
    const auto lus = GroupesDeReponse(coupe);
    ASSERT_EQ(lus.size(), 1);
    EXPECT_EQ(ChampsDeGroupe(lus[0].donnees), QList<QByteArray>{"AB"});
    EXPECT_EQ(DecoupeBufferGroupes(coupe).champs.at(0).Valeur, "AB");
    // Length bytes cut off end every walk without a group.
    const QByteArray sansLongueur = O({0x00, 0x02, 0x83, 0x01});
    EXPECT_TRUE(GroupesDeReponse(sansLongueur).isEmpty());
    EXPECT_EQ(DecoupeBufferGroupes(sansLongueur).NbChampsGroupes(), 0);
    EXPECT_EQ(RechercheChampGroupe(2, sansLongueur, 1), 0);
}

// An empty field is kept when others follow it, but dropped when it closes the data.
TEST(CodageGroupes, ChampsDeGroupeSuiventLaRegleDesDonneesDeCarte) {
    EXPECT_EQ(ChampsDeGroupe(O({0x01, 0x05, 0x02, 0x41, 0x42})), (QList<QByteArray>{O({0x05}), "AB"}));
    EXPECT_EQ(ChampsDeGroupe(O({0x00, 0x01, 0x41})), (QList<QByteArray>{"", "A"}));
    // A lone empty field at the very end is not read.
    EXPECT_EQ(ChampsDeGroupe(O({0x01, 0x41, 0x00})), QList<QByteArray>{"A"});
    EXPECT_EQ(ChampsDeGroupe(O({0x82, 0x01, 0x2C}) + QByteArray(300, 'x')).at(0).size(), 300);
    EXPECT_TRUE(ChampsDeGroupe({}).isEmpty());
}

TEST(CodageGroupes, ReponseAvecOctetFinalNeDonnePasDeGroupeEnTrop) {
    const QByteArray reponse = CoderGroupeChamps(40, {"1"}) + CoderGroupeChamps(41, {"DUPONT"}) + '\0';
    const auto lus = GroupesDeReponse(reponse);
    ASSERT_EQ(lus.size(), 2);
    EXPECT_EQ(lus[1].numero, 41);
}

TEST(ListeChamps, TamponVideDonneUneTableVide) {
    EXPECT_EQ(DecoupeBufferGroupes({}).NbChampsGroupes(), 0);
}

// Unlike ChampsDeGroupe, this table does list an empty field that ends its group. Field numbers
// restart at 1 in each group.
TEST(ListeChamps, ChampVideFinalEstListe) {
    const QByteArray tampon = CoderGroupeChamps(1110, {"X", ""}) + CoderGroupeChamps(1120, {"20020115"});
    const auto t = DecoupeBufferGroupes(tampon);
    ASSERT_EQ(t.NbChampsGroupes(), 3);
    EXPECT_EQ(t.champs[0].NumeroGroupe, 1110);
    EXPECT_EQ(t.champs[0].Valeur, "X");
    EXPECT_EQ(t.champs[1].NumeroChamp, 2);
    EXPECT_EQ(t.champs[1].Valeur, "");
    EXPECT_EQ(t.champs[2].NumeroGroupe, 1120);
    EXPECT_EQ(t.champs[2].NumeroChamp, 1);
}

// An empty group is just its three header bytes; as the last one in the buffer it adds no row.
TEST(ListeChamps, GroupeFinalDeTroisOctetsNestPasParcouru) {
    const auto t = DecoupeBufferGroupes(CoderGroupeChamps(1, {"A"}) + O({0x00, 0x02, 0x00}));
    ASSERT_EQ(t.NbChampsGroupes(), 1);
    EXPECT_EQ(t.champs[0].NumeroGroupe, 1);
}

// Positions count from 1. The first eight characters are enough, so a trailing "X" is ignored; an
// unreadable or short text and a position outside 1 to 3 give DateZero.
TEST(ListeChamps, DateChampGroupe) {
    const auto t = DecoupeBufferGroupes(CoderGroupeChamps(1120, {"20020115X", "2002A115", "2002"}));
    EXPECT_EQ(DateChampGroupe(t, 1), QDate(2002, 1, 15));
    EXPECT_EQ(DateChampGroupe(t, 2), DateZero().date());
    EXPECT_EQ(DateChampGroupe(t, 3), DateZero().date());
    EXPECT_EQ(DateChampGroupe(t, 0), DateZero().date());
    EXPECT_EQ(DateChampGroupe(t, 4), DateZero().date());
}

// Positions returned count from 1, and 0 means not found. Here g1 takes 5 bytes and g2 takes 6:
// the first group 2 is at 6, and a search from 7 finds the next at 12. Number -1 asks for the
// group after the current one, whatever its number.
TEST(ListeChamps, RechercheEtRemplacement) {
    const QByteArray g1 = CoderGroupeChamps(1, {"A"});
    const QByteArray g2 = CoderGroupeChamps(2, {"BB"});
    const QByteArray g3 = CoderGroupeChamps(2, {"C"});
    const QByteArray tampon = g1 + g2 + g3;
    EXPECT_EQ(RechercheChampGroupe(-1, tampon, 0), g1.size() + 1);
    EXPECT_EQ(RechercheChampGroupe(-1, g1, 0), 0);
    EXPECT_EQ(RechercheChampGroupe(2, tampon, 0), g1.size() + 1);
    EXPECT_EQ(RechercheChampGroupe(2, tampon, g1.size() + 2), g1.size() + g2.size() + 1);
    EXPECT_EQ(RechercheChampGroupe(9, tampon, 1), 0);

    QByteArray t = tampon;
    const QByteArray nouveau = CoderGroupeChamps(2, {"NOUVEAU"});
    // Only the first group with that number is replaced, even by a longer one; g3 has the same
    // number and stays. When nothing matches, the buffer is left as it was.
    EXPECT_TRUE(RemplaceChampGroupe(2, t, nouveau));
    EXPECT_EQ(t, g1 + nouveau + g3);
    t = g1 + g2;
    EXPECT_TRUE(RemplaceChampGroupe(2, t, nouveau)); // last group
    EXPECT_EQ(t, g1 + nouveau);
    t = tampon;
    EXPECT_FALSE(RemplaceChampGroupe(5, t, nouveau));
    EXPECT_FALSE(RemplaceChampGroupe(-1, t, nouveau));
    EXPECT_EQ(t, tampon);
}
