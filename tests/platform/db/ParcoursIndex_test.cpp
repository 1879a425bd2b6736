// Walks of a table-type recordset along an index: whatever the key fields
// hold (a value of another type than the field's, a fraction in an integer
// field), every row is met once, forward and backward, and the walk ends;
// walks and seeks follow SQLite's own full sort of the rows, Nulls first.
#include "platform/db/Moteur.h"
#include "support/BaseTemporaire.h"

#include <QSet>
#include <gtest/gtest.h>
#include <optional>

using namespace db;

namespace {

struct ParcoursIndexTest : ::testing::Test {
    QTemporaryDir dir;
    QString chemin;
    void SetUp() override { chemin = dir.filePath(QStringLiteral("v_data3.mdb")); }

    // The table opened on its index PrimaryKey, through a connection of its own.
    struct TableOuverte {
        Espace espace;
        Base base;
        Recordset rs;
    };
    void ouvrir(TableOuverte& t, const QString& table) {
        EXPECT_TRUE(t.espace.ouvrir(chemin, QStringLiteral("main"), t.base).ok());
        EXPECT_TRUE(t.base.ouvrirTable(table, t.rs).ok());
        EXPECT_TRUE(t.rs.definirIndex(QStringLiteral("PrimaryKey")).ok());
    }

    // The rows met by a walk, in order; the walk is cut after 3 × n moves so
    // that a walk that never ends fails instead of hanging.
    QList<qint64> parcourir(const QString& table, bool avant, int n) {
        TableOuverte t;
        ouvrir(t, table);
        Recordset& rs = t.rs;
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

// Keys of two fields over Nulls, equal values and both mixed: an integer
// field and a text field compared without regard to case, each row once
// or several times. Every walk, forward and backward, meets the rows in
// the order of "ORDER BY" on the index's fields and the rowid, and every
// seek finds the row that this full sort gives. The index is tried unique
// (the rows that would break it left out) and not.
TEST_F(ParcoursIndexTest, LOrdreDesParcoursEtDesRecherchesEstCeluiDuTriComplet) {
    // (A, B) of each row; -1 and "" stand for Null.
    struct Ligne {
        int a;
        const char* b;
    };
    const std::vector<Ligne> lignes = {
        {2, "b"}, {-1, ""}, {1, "B"},  {2, "a"}, {-1, "a"}, {1, ""},  {2, "b"}, {-1, ""}, {3, "a"},
        {1, "b"}, {2, ""},  {-1, "A"}, {3, ""},  {2, "B"},  {1, "a"}, {3, "A"}, {2, ""},  {-1, "b"},
    };
    const auto litteral = [](const Ligne& l) {
        return QStringLiteral("%1, %2").arg(l.a < 0 ? QStringLiteral("NULL") : QString::number(l.a),
                                            *l.b ? QStringLiteral("'%1'").arg(QLatin1String(l.b))
                                                 : QStringLiteral("NULL"));
    };
    for (const bool unique : {false, true}) {
        SCOPED_TRACE(unique ? "index unique" : "index avec doublons");
        const QString table = unique ? QStringLiteral("U") : QStringLiteral("D");
        QStringList sql = {
            QStringLiteral("CREATE TABLE \"%1\" (\"A\" SMALLINT, \"B\" TEXT(10) COLLATE NOCASE)").arg(table),
            QStringLiteral("CREATE %2 INDEX \"%1.PrimaryKey\" ON \"%1\" (\"A\", \"B\")")
                .arg(table, unique ? QStringLiteral("UNIQUE") : QString())};
        for (const Ligne& l : lignes)
            sql << QStringLiteral("INSERT OR IGNORE INTO \"%1\" VALUES (%2)").arg(table, litteral(l));
        ASSERT_TRUE(test::creerBase(chemin, sql));
        QList<qint64> trie;
        for (const QString& r :
             test::lireSql(chemin, QStringLiteral("SELECT group_concat(rowid) FROM (SELECT rowid FROM \"%1\" "
                                                  "ORDER BY \"A\", \"B\", rowid)")
                                       .arg(table))
                 .split(u','))
            trie << r.toLongLong();
        ASSERT_GT(trie.size(), 10);
        QList<qint64> arriere = trie;
        std::reverse(arriere.begin(), arriere.end());
        const int n = int(trie.size());
        EXPECT_EQ(parcourir(table, true, n), trie);
        EXPECT_EQ(parcourir(table, false, n), arriere);

        // The seeks, on the whole key and on its first field, from every
        // row's key and from keys no row holds.
        TableOuverte t;
        ouvrir(t, table);
        Recordset& rs = t.rs;
        // Each sorted row's key, read back.
        std::vector<std::pair<Valeur, Valeur>> cles;
        for (qint64 r : trie) {
            ASSERT_TRUE(rs.allerA(r).ok());
            cles.emplace_back(rs.champ(0), rs.champ(1));
        }
        // The order of SQLite for these values: Null, then numbers, then
        // texts without regard to case.
        const auto comparer = [](const Valeur& x, const Valeur& y) {
            if (x.estNul() || y.estNul()) return int(!x.estNul()) - int(!y.estNul());
            if (x.sorte() == Valeur::Sorte::Texte)
                return x.texte().compare(y.texte(), Qt::CaseInsensitive) < 0   ? -1
                       : x.texte().compare(y.texte(), Qt::CaseInsensitive) > 0 ? 1
                                                                               : 0;
            return x.entier() < y.entier() ? -1 : x.entier() > y.entier() ? 1 : 0;
        };
        QList<QList<Valeur>> essais;
        for (const auto& [a, bb] : cles) {
            essais << QList<Valeur>{a, bb} << QList<Valeur>{a};
        }
        for (const Valeur& a : {Valeur(0), Valeur(2), Valeur(9), Valeur()})
            for (const Valeur& bb : {Valeur(QStringLiteral("0")), Valeur(QStringLiteral("aa")),
                                     Valeur(QStringLiteral("z")), Valeur()})
                essais << QList<Valeur>{a, bb};
        for (const QString& op : {QStringLiteral("="), QStringLiteral(">="), QStringLiteral(">"),
                                  QStringLiteral("<="), QStringLiteral("<")}) {
            for (const QList<Valeur>& cle : essais) {
                // The key against a row's: -1, 0 or 1 on the key's fields.
                const auto ordreCle = [&](std::size_t i) {
                    int c = comparer(cles[i].first, cle[0]);
                    if (c == 0 && cle.size() > 1) c = comparer(cles[i].second, cle[1]);
                    return c;
                };
                std::optional<qint64> attendu;
                for (std::size_t i = 0; i < cles.size(); ++i) {
                    const int c = ordreCle(i);
                    const bool convient = op == u"="    ? c == 0
                                          : op == u">=" ? c >= 0
                                          : op == u">"  ? c > 0
                                          : op == u"<=" ? c <= 0
                                                        : c < 0;
                    // The first such row, or the last going down.
                    if (convient && (!attendu || op.startsWith(u'<'))) attendu = trie[qsizetype(i)];
                }
                SCOPED_TRACE(QStringLiteral("%1 (%2, %3)")
                                 .arg(op, cle[0].estNul() ? QStringLiteral("Null") : cle[0].texte(),
                                      cle.size() < 2    ? QStringLiteral("-")
                                      : cle[1].estNul() ? QStringLiteral("Null")
                                                        : cle[1].texte())
                                 .toStdString());
                ASSERT_TRUE(rs.chercher(op, cle).ok());
                EXPECT_EQ(rs.aucuneCorrespondance(), !attendu.has_value());
                if (attendu) {
                    EXPECT_EQ(rs.signet(), *attendu);
                }
                // A move from where the seek left goes on in the sorted order.
                if (attendu && op == u">=") {
                    const qsizetype i = trie.indexOf(*attendu);
                    rs.suivant();
                    EXPECT_EQ(rs.courant() ? rs.signet() : 0, i + 1 < n ? trie[i + 1] : 0);
                    rs.precedent();
                    rs.precedent();
                    EXPECT_EQ(rs.courant() ? rs.signet() : 0, i > 0 ? trie[i - 1] : 0);
                }
            }
        }
    }
}

} // namespace
