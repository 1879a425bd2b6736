// Walks of a table-type recordset along an index: whatever the key fields
// hold (a value of another type than the field's, a fraction in an integer
// field), every row is met once, forward and backward, and the walk ends.
#include "platform/db/Moteur.h"
#include "support/BaseTemporaire.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace db;

namespace {

struct ParcoursIndexTest : ::testing::Test {
    QTemporaryDir dir;
    QString chemin;
    void SetUp() override { chemin = dir.filePath(QStringLiteral("v_data3.mdb")); }

    // The rows met by a walk, in order; the walk is cut after 3 × n moves so
    // that a walk that never ends fails instead of hanging.
    QList<qint64> parcourir(const QString& table, bool avant, int n) {
        Espace e;
        Base b;
        EXPECT_TRUE(e.ouvrir(chemin, QStringLiteral("main"), b).ok());
        Recordset rs;
        EXPECT_TRUE(b.ouvrirTable(table, rs).ok());
        EXPECT_TRUE(rs.definirIndex(QStringLiteral("PrimaryKey")).ok());
        QList<qint64> vus;
        avant ? rs.premier() : rs.dernier();
        for (int pas = 0; rs.courant() && pas < 3 * n + 3; ++pas) {
            vus << rs.signet();
            avant ? rs.suivant() : rs.precedent();
        }
        return vus;
    }
};

TEST_F(ParcoursIndexTest, ChaqueLigneUneFoisQuelQueSoitCeQueTientLaCle) {
    struct Cas {
        const char* nom;
        QStringList valeurs; // SQL literals stored in the key field
    };
    const Cas cas[] = {
        {"fraction dans un champ entier",
         {QStringLiteral("-5.5"), QStringLiteral("1"), QStringLiteral("2.5")}},
        {"texte dans un champ entier",
         {QStringLiteral("'abc'"), QStringLiteral("'-5,5'"), QStringLiteral("7")}},
        {"octets dans un champ entier",
         {QStringLiteral("x'00ff'"), QStringLiteral("x'41'"), QStringLiteral("3")}},
        {"valeurs égales une fois lues",
         {QStringLiteral("4.4"), QStringLiteral("4.2"), QStringLiteral("'4'")}},
        {"nul dans la clé", {QStringLiteral("NULL"), QStringLiteral("NULL"), QStringLiteral("0")}},
    };
    int numero = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const QString table = QStringLiteral("T%1").arg(++numero);
        QStringList sql = {
            QStringLiteral("CREATE TABLE \"%1\" (\"Code\" SMALLINT, \"Libelle\" TEXT(255))").arg(table),
            QStringLiteral("CREATE INDEX \"%1.PrimaryKey\" ON \"%1\" (\"Code\")").arg(table)};
        for (const QString& v : c.valeurs)
            sql << QStringLiteral("INSERT INTO \"%1\" VALUES (%2, 'x')").arg(table, v);
        ASSERT_TRUE(test::creerBase(chemin, sql));
        const int n = int(c.valeurs.size());
        for (bool avant : {true, false}) {
            const QList<qint64> vus = parcourir(table, avant, n);
            EXPECT_EQ(vus.size(), n) << (avant ? "en avant" : "en arrière");
            EXPECT_EQ(QSet<qint64>(vus.begin(), vus.end()).size(), n);
        }
    }
}

} // namespace
