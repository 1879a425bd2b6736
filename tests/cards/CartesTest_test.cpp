// The test cards laid out by the build: well formed, with the groups and
// field counts that the card readings decode, and valid number keys.
#include "foundation/CodageGroupes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace {

struct Carte {
    QString nom;
    QByteArray octets;
};

// Searches subdirectories too and reads each file whole. A missing directory gives an empty list,
// which the size assertion at the top of each test turns into a failure. The order of the files is
// not defined, so no test may rely on it.
QList<Carte> Cartes(const char* sorte) {
    QList<Carte> r;
    QDirIterator it(QStringLiteral(CARVONEL_PROGDIR "/lib/") + sorte, {"*.grp"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        r.append({it.fileName(), f.readAll()});
    }
    return r;
}

// The view borrows the bytes of b, which must outlive it. The tests keep the card list alive while
// they use the groups cut from it.
std::string_view V(const QByteArray& b) {
    return {b.constData(), static_cast<std::size_t>(b.size())};
}
QByteArray T(std::string_view v) {
    return QByteArray(v.data(), static_cast<qsizetype>(v.size()));
}

// Weights run 1, 2, 1, 2 from the left and the digits of each product are added. For "12345678"
// the sum is 1+4+3+8+5+3+7+7 = 38, so the key is 2. The last modulo turns a result of 10 into 0.
// The input must hold ASCII digits, and the result is the usual Luhn key when their number is
// even.
QString CleLuhn(const QByteArray& n) {
    int somme = 0;
    for (int i = 0; i < n.size(); ++i) {
        const int p = (n[i] - '0') * (i % 2 ? 2 : 1);
        somme += p / 10 + p % 10;
    }
    return QString::number((10 - somme % 10) % 10);
}

} // namespace

TEST(CartesTest, CartesCPS) {
    const auto cartes = Cartes("cartesps");
    ASSERT_GE(cartes.size(), 3);
    bool centreSante = false;
    for (const auto& c : cartes) {
        const auto d = groupes::DecouperStrict(V(c.octets));
        ASSERT_TRUE(d.valide) << c.nom.toStdString();
        ASSERT_GE(d.groupes.size(), 2u);
        const auto& titulaire = d.groupes[0];
        EXPECT_EQ(titulaire.numero, 1);
        // Counts are asserted because the indexes below would run past the end of a shorter group;
        // plain values use EXPECT so the remaining checks still report.
        ASSERT_EQ(titulaire.champs.size(), 7u);
        const QByteArray numero = T(titulaire.champs[2]);
        EXPECT_EQ(CleLuhn(numero), T(titulaire.champs[3])) << c.nom.toStdString();
        // The file is named Nom_Prénom_NuméroNational.
        EXPECT_EQ(c.nom, QString::fromLatin1(T(titulaire.champs[5]) + "_" + T(titulaire.champs[6]) + "_" +
                                             numero + T(titulaire.champs[3]) + ".grp"));
        for (std::size_t i = 1; i < d.groupes.size(); ++i) {
            const auto& s = d.groupes[i];
            EXPECT_EQ(s.numero, 2);
            ASSERT_EQ(s.champs.size(), 21u) << c.nom.toStdString();
            // The first field is a raw byte, not a digit: it must be 1 in the first group after
            // the holder, 2 in the next.
            EXPECT_EQ(static_cast<unsigned char>(s.champs[0][0]), i);
            EXPECT_EQ(CleLuhn(T(s.champs[8])), T(s.champs[9]));
            // Gathered over all the cards: one situation whose number has '0' as its third
            // character is enough.
            centreSante = centreSante || s.champs[8][2] == '0';
        }
    }
    EXPECT_TRUE(centreSante);
}

TEST(CartesTest, CartesVorara) {
    const auto cartes = Cartes("cartesbenef");
    ASSERT_GE(cartes.size(), 3);
    bool jumeaux = false;
    for (const auto& c : cartes) {
        const auto d = groupes::DecouperStrict(V(c.octets));
        ASSERT_TRUE(d.valide) << c.nom.toStdString();
        ASSERT_GE(d.groupes.size(), 2u);
        const auto& assure = d.groupes[0];
        EXPECT_EQ(assure.numero, 40);
        ASSERT_EQ(assure.champs.size(), 9u);
        const QByteArray nir = T(assure.champs[3]);
        ASSERT_EQ(nir.size(), 13);
        // The key is 97 minus the number modulo 97: 1750175123456 leaves 83, hence key 14.
        // Thirteen digits do not fit in 32 bits, so the conversion uses a 64-bit integer.
        EXPECT_EQ(97 - nir.toLongLong() % 97, T(assure.champs[4]).toInt()) << c.nom.toStdString();
        QList<QByteArray> naissances;
        for (std::size_t i = 1; i < d.groupes.size(); ++i) {
            const auto& b = d.groupes[i];
            EXPECT_EQ(b.numero, 41);
            // Nine fixed fields plus three counts, the shortest form when all the counts are zero.
            ASSERT_GE(b.champs.size(), 12u);
            // The period lists are exactly as long as their counts say.
            std::size_t p = 9;
            // Each step reads a count, then skips its values. With one entry in each list p goes
            // 9, 10, 12, 13, 15, 16, 20, which must be the field count. The later reads use at(),
            // which throws if a wrong count has pushed p past the end.
            const int amo = T(b.champs[p++]).toInt();
            p += 2 * static_cast<std::size_t>(amo);
            const int amc = T(b.champs.at(p++)).toInt();
            p += 2 * static_cast<std::size_t>(amc);
            const int couverture = T(b.champs.at(p++)).toInt();
            p += 4 * static_cast<std::size_t>(couverture);
            EXPECT_EQ(p, b.champs.size()) << c.nom.toStdString();
            const QByteArray naissance = T(b.champs[4]);
            // Twins are two beneficiaries of one card with the same birth date; the list starts
            // empty for each card, so equal dates on different cards do not count.
            jumeaux = jumeaux || naissances.contains(naissance);
            naissances.append(naissance);
        }
    }
    EXPECT_TRUE(jumeaux);
}

// Checks that the files are there, not what they contain.
TEST(CartesTest, LecteurDeDemonstration) {
    const QDir lecteur(QStringLiteral(CARVONEL_PROGDIR "/windows/lecteur"));
    EXPECT_TRUE(lecteur.exists("cps.grp"));
    EXPECT_TRUE(lecteur.exists("vorara.grp"));
    EXPECT_TRUE(lecteur.exists("codeporteur.txt"));
}
