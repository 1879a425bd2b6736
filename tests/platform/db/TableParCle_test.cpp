// Reaching a row by its key.
#include "platform/db/TableParCle.h"
#include "support/BaseTemporaire.h"

#include <gtest/gtest.h>

using namespace db;

namespace {

// Looks rows up by a two-field key in a small table and checks that the ways of asking agree: a
// list of fields, a single value, and a recordset placed on the row. SetUp writes a fresh base in
// a temporary folder for each test and leaves it open in base. The failure test then goes through
// an unknown table, a base never opened and a recordset with no index set.
struct TableParCleTest : ::testing::Test {
    QTemporaryDir dir;
    Espace espace;
    Base base;

    void SetUp() override {
        QString m;
        const QString chemin = dir.filePath(QStringLiteral("v_data3.mdb"));
        ASSERT_TRUE(test::creerBase(
            chemin,
            {QStringLiteral(
                 "CREATE TABLE \"Caisses\" (\"Regime\" TEXT(2) NOT NULL, \"Caisse\" TEXT(3) NOT NULL, "
                 "\"Libellé\" TEXT(40), PRIMARY KEY (\"Regime\", \"Caisse\"))"),
             QStringLiteral(
                 "INSERT INTO \"Caisses\" VALUES ('01', '751', 'Paris'), ('01', '921', 'Nanterre'), "
                 "('02', '751', NULL)")},
            &m))
            << m.toStdString();
        ASSERT_TRUE(espace.ouvrir(chemin, QStringLiteral("main"), base).ok());
    }
};

TEST_F(TableParCleTest, LigneEtValeurDUneCle) {
    struct Cas {
        const char* regime;
        const char* caisse;
        // Two kinds of nothing are kept apart: nullopt means that no row has the key, while a null
        // QString goes with a row whose field holds Null.
        std::optional<QString> libelle; // nullopt: no row
        bool nul = false;
    };
    // Caisse 751 exists under both 01 and 02, so a search on one field alone would give the wrong
    // row; 02 with 921 pairs two values that exist only in separate rows.
    const Cas cas[] = {
        {"01", "921", QStringLiteral("Nanterre")},
        {"01", "751", QStringLiteral("Paris")},
        {"02", "751", QString(), true},
        {"02", "921", std::nullopt},
        {"1", "751", std::nullopt}, // a key is compared as written
    };
    for (const Cas& c : cas) {
        const QList<Valeur> cle = {QString::fromLatin1(c.regime), QString::fromLatin1(c.caisse)};
        std::optional<QList<Valeur>> ligne;
        ASSERT_TRUE(lireLigneParCle(base, QStringLiteral("Caisses"), cle,
                                    {QStringLiteral("Libellé"), QStringLiteral("Caisse")}, ligne)
                        .ok());
        const std::optional<Valeur> v =
            valeurParCle(base, QStringLiteral("Caisses"), cle, QStringLiteral("Libellé"));
        Recordset rs;
        ASSERT_TRUE(chercherParCle(base, QStringLiteral("Caisses"), cle, rs).ok());
        // Without a row the three results are empty, so the case stops here, before the optionals
        // are dereferenced below.
        if (!c.libelle) {
            EXPECT_FALSE(ligne) << c.regime << c.caisse;
            EXPECT_FALSE(v);
            EXPECT_TRUE(rs.aucuneCorrespondance());
            continue;
        }
        ASSERT_TRUE(ligne && v) << c.regime << c.caisse;
        EXPECT_EQ(ligne->size(), 2);
        // The values come back in the order the fields were asked for: Libellé at 0, Caisse at 1.
        EXPECT_EQ((*ligne)[1].texte(), QString::fromLatin1(c.caisse));
        EXPECT_EQ(v->estNul(), c.nul);
        // For 02/751 the Null reads as empty text, which equals the null QString expected; only
        // estNul above tells it from a real empty text.
        EXPECT_EQ(v->texte(), *c.libelle);
        EXPECT_FALSE(rs.aucuneCorrespondance());
        EXPECT_EQ(rs.champ(QStringLiteral("Libellé")).texte(), *c.libelle);
        // The recordset left by chercherParCle can be searched again directly, since its index is
        // already set.
        EXPECT_TRUE(trouverCle(rs, cle));
    }
}

TEST_F(TableParCleTest, TableAbsenteOuBaseFermee) {
    std::optional<QList<Valeur>> ligne;
    Recordset rs;
    EXPECT_TRUE(ouvrirSurCle(base, QStringLiteral("Absente"), rs).echec());
    EXPECT_TRUE(lireLigneParCle(base, QStringLiteral("Absente"), {1}, {QStringLiteral("x")}, ligne).echec());
    // A failed read leaves the row empty, so a caller can't take it for a found one.
    EXPECT_FALSE(ligne);
    EXPECT_FALSE(valeurParCle(base, QStringLiteral("Absente"), {1}, QStringLiteral("x")));
    const Base fermee;
    EXPECT_TRUE(lireLigneParCle(fermee, QStringLiteral("Caisses"),
                                {QStringLiteral("01"), QStringLiteral("751")}, {QStringLiteral("Libellé")},
                                ligne)
                    .echec());
    // A seek on a table opened without its index fails: no row found.
    ASSERT_TRUE(base.ouvrirTable(QStringLiteral("Caisses"), rs).ok());
    EXPECT_FALSE(trouverCle(rs, {QStringLiteral("01"), QStringLiteral("751")}));
}

} // namespace
