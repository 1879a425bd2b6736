/*
 * Covers reading and writing amounts and converting them between francs and euros, at 6.55957
 * francs to the euro. Typed text becomes a Montant counted in ten-thousandths, is converted and
 * rounded, then written with a decimal comma. In conversions the target code is 1 for euros and 0
 * for francs. Rounding differs by function, so the rows on exact halves matter most when one is
 * changed.
 */
#include "foundation/Horloge.h"
#include "foundation/Monnaie.h"
#include "foundation/Nombres.h"

#include <gtest/gtest.h>

namespace {
Montant m(double v) {
    return Montant::depuisDouble(v);
}
std::string s(const QString& t) {
    return t.toStdString();
}
} // namespace

TEST(Nombres, ConvertirEnNombreAccepteLesDeuxSeparateurs) {
    struct Cas {
        const char* texte;
        double valeur;
    };
    for (const Cas& c :
         {Cas{"12,50", 12.5}, Cas{"12.50", 12.5}, Cas{"", 0}, Cas{"abc", 0}, Cas{"-", 0},
          Cas{" -3,25 ", -3.25}, Cas{"1 234,56", 1234.56}, Cas{"1\u00a0234,5", 1234.5}, Cas{",5", 0.5},
          Cas{"1.234,56", 0} /* two separators: no reading */, Cas{"12,5,0", 0}, Cas{"+7", 7}}) {
        EXPECT_DOUBLE_EQ(ConvertirEnNombre(QString::fromUtf8(c.texte)), c.valeur) << c.texte;
    }
    EXPECT_EQ(ConvertirEnMontant("12.345678").dixMilliemes(), 123457);
    EXPECT_EQ(ConvertirEnMontant("0,00005").dixMilliemes(), 0); // half to even
    EXPECT_EQ(ConvertirEnMontant("0,00015").dixMilliemes(), 2);
}

TEST(Nombres, FormatMontant2) {
    struct Cas {
        std::int64_t dixMilliemes;
        const char* texte;
    };
    // Exact halves of a cent move away from zero: 1250 ten-thousandths, or 0.125, is written 0,13.
    // What rounds to zero loses its sign, as -40 does.
    for (const Cas& c : {Cas{0, "0,00"}, Cas{12500, "1,25"}, Cas{1250, "0,13"}, Cas{-1250, "-0,13"},
                         Cas{10050, "1,01"}, Cas{12345678900, "1234567,89"}, Cas{-40, "0,00"}}) {
        EXPECT_EQ(s(FormatMontant2(Montant::depuisDixMilliemes(c.dixMilliemes))), c.texte) << c.dixMilliemes;
    }
}

// What the old Val read at the start of a text, as a whole number.
TEST(Nombres, ValEntierLitLeDebutDuTexte) {
    // Blanks are skipped even between digits, and reading stops at the first character that no
    // longer fits, so 12-3 gives 12 and 3,5 gives 3.
    const QList<std::pair<const char*, std::int64_t>> cas = {
        {"5", 5},  {" 12 jours", 12}, {"1 2", 12}, {"-3", -3},  {"+7", 7},    {"3,5", 3},
        {"03", 3}, {"abc", 0},        {"", 0},     {"- 4", -4}, {"12-3", 12}, {"0000000000000000000012", 12}};
    for (const auto& [texte, valeur] : cas)
        EXPECT_EQ(ValEntier(QString::fromLatin1(texte)), valeur) << texte;
}

TEST(Monnaie, ConversionsFrancEuro) {
    EXPECT_EQ(ConvertirFrancEuro(m(100), 1), m(15.24));
    // Each direction rounds to the cent, so a round trip need not return the start: 100 francs
    // give 15.24 euros, which give 99.97 francs.
    EXPECT_EQ(ConvertirFrancEuro(m(15.24), 0), m(99.97));
    EXPECT_EQ(ConvertirFrancEuro(m(-100), 1), m(-15.24));
    EXPECT_EQ(ConvertirFrancEuro(m(1), 0), m(6.56));
    EXPECT_EQ(FrancsEnEuros5(m(100)).centMilliemes, 1524490);
    EXPECT_EQ(FrancsEnEuros5(m(100)).versMontant(), m(15.2449));
    EXPECT_EQ(FrancsEnEuros5(m(1)).centMilliemes, 15245); // 0.152449 up to 0.15245
    EXPECT_EQ(Arrondi2Decimales(m(1.005)), m(1.01));
    EXPECT_EQ(Arrondi2Decimales(m(-0.125)), m(-0.13));
}

TEST(Monnaie, ConvertirMontantSaisi) {
    struct Cas {
        const char* texte;
        std::int16_t cible;
        const char* attendu;
    };
    // A trailing F or E names the currency typed, and only a differing target converts: 12,50F to
    // euros is 12.50 / 6.55957, or 1,91. Without a letter the amount is just reformatted, and
    // blank text gives an empty one.
    for (const Cas& c :
         {Cas{"12,50F", 1, "1,91"}, Cas{"1,52e", 0, "9,97"}, Cas{"10", 1, "10,00"}, Cas{"12F50", 0, "12,00"},
          Cas{"   ", 1, ""}, Cas{"F", 0, "0,00"}, Cas{"12.5 E", 1, "12,50"}, Cas{" 100f ", 1, "15,24"}}) {
        EXPECT_EQ(s(ConvertirMontantSaisi(c.texte, c.cible)), c.attendu) << c.texte;
    }
}

TEST(Monnaie, OptionEtMontantEnEuros) {
    EXPECT_EQ(OptionAffectationReglements(), 0);

    EXPECT_EQ(EstMontantEuro("  e12"), 1);
    EXPECT_EQ(EstMontantEuro("12E"), 0);
    EXPECT_EQ(EstMontantEuro(""), 0);
}

TEST(Monnaie, EuroPartiel) {
    EXPECT_FALSE(ModeEuroPartiel(false, 1));
    EXPECT_FALSE(ModeEuroPartiel(true, 0));
    EXPECT_TRUE(ModeEuroPartiel(true, 1));
    // Nothing is converted while the third argument is false. When it is true, the second picks
    // the precision: 1 keeps five decimals, 15.24490, and 0 rounds to the cent, 15.24.
    EXPECT_EQ(ConversionEuroPartiel(m(100), 1, false, 1).versMontant(), m(100));
    EXPECT_EQ(ConversionEuroPartiel(m(100), 1, true, 1).centMilliemes, 1524490);
    EXPECT_EQ(ConversionEuroPartiel(m(100), 0, true, 1).versMontant(), m(15.24));
}

TEST(Monnaie, PartieEntiere) {
    for (auto [texte, attendu] : {std::pair{"12,50", "12"}, std::pair{"12.50", "12"}, std::pair{",5", "0"},
                                  std::pair{"", "0"}, std::pair{"1.234,56", "1.234"}, std::pair{"7", "7"}}) {
        // PartieEntiere edits its argument in place, hence the copy.
        QString t = texte;
        PartieEntiere(t);
        EXPECT_EQ(s(t), attendu) << texte;
    }
}

TEST(Monnaie, FiltreSaisieMontant) {
    struct Cas {
        char touche;
        const char* texte;
        char rendu;
    };
    // A 0 drops the key: a second separator, a second currency letter, a sign or a blank. Digits
    // still pass after the letter, and code 8, backspace, goes through untouched.
    for (const Cas& c : {Cas{'.', "12,5", 0}, Cas{',', "12", ','}, Cas{'e', "12,5", 'E'}, Cas{'f', "12E", 0},
                         Cas{'F', "12", 'F'}, Cas{'-', "", 0}, Cas{' ', "12", 0}, Cas{'7', "12E", '7'},
                         Cas{8, "12", 8}, Cas{'x', "", 0}}) {
        EXPECT_EQ(FiltreSaisieMontant(c.touche, c.texte), c.rendu) << c.touche << " sur " << c.texte;
    }
}

TEST(Monnaie, FormatEntierZeros) {
    struct Cas {
        double nombre;
        int largeur;
        const char* attendu;
    };
    // The width keeps the last digits, so 123456789 on 7 becomes 3456789, and negatives give
    // zeros. Decimals are cut off, except just under a whole number: 1.15 * 100 as a double is
    // slightly below 115 and must still give 115.
    for (const Cas& c : {Cas{1234, 7, "0001234"}, Cas{-5, 7, "0000000"}, Cas{123456789, 7, "3456789"},
                         Cas{1234, 0, "1234"}, Cas{1.15 * 100, 7, "0000115"}, Cas{1234.999996, 0, "1235"},
                         Cas{1234.99999, 0, "1234"}, Cas{0.5, 3, "000"}, Cas{0.29 * 100, 8, "00000029"}}) {
        EXPECT_EQ(s(FormatEntierZeros(c.nombre, c.largeur)), c.attendu) << c.nombre;
    }
    EXPECT_EQ(s(FormatEntierZeros(m(1.15) * 100, 7)), "0000115");
    EXPECT_EQ(s(FormatEntierZeros(m(-3) * 100, 4)), "0000");
    EXPECT_DOUBLE_EQ(ArrondiFormat(1.005, 2), 1.01);
    EXPECT_DOUBLE_EQ(ArrondiFormat(-0.125, 2), -0.13);
    EXPECT_DOUBLE_EQ(ArrondiFormat(0.125, 2), 0.13);
}

TEST(Monnaie, DatesDuPassageALEuro) {
    EXPECT_FALSE(EuroAutorise("30/09/2001"));
    EXPECT_TRUE(EuroAutorise("01/10/2001"));
    EXPECT_FALSE(EuroAutorise("pas une date"));
    Horloge h;
    h.fixer(QDateTime(QDate(2001, 12, 31), QTime(23, 59, 59)));
    EXPECT_FALSE(EuroObligatoire(h));
    EXPECT_TRUE(EuroAutoriseAujourdhui(h));
    // Both ends of 1 January 2002: the day decides, whatever the hour.
    for (QTime heure : {QTime(0, 0), QTime(23, 59)}) {
        h.fixer(QDateTime(QDate(2002, 1, 1), heure));
        EXPECT_TRUE(EuroObligatoire(h));
    }
}

TEST(Monnaie, MessageEuroObligatoire) {
    const QString refuse = MessageEuroObligatoire(1);
    EXPECT_TRUE(refuse.startsWith(
        QString::fromUtf8("Depuis le début 2002, les tarifs des actes professionnels\r\n")));
    EXPECT_TRUE(refuse.contains("autorisés.\r\n\r\nVeuillez"));
    EXPECT_TRUE(refuse.endsWith(QString::fromUtf8("'Divers' de la fenêtre 'Paramètres'.\r\n")));
    // Counting the line breaks catches a line lost or added anywhere in the text.
    EXPECT_EQ(refuse.count("\r\n"), 7);
    const QString pasEncore = MessageEuroObligatoire(0);
    EXPECT_EQ(pasEncore.count("\r\n"), 14);
    EXPECT_TRUE(pasEncore.contains(
        QString::fromUtf8("\r\n   les montants des actes sont convertis en Euros sur 5 décimales)\r\n")));
    EXPECT_TRUE(pasEncore.contains("\r\n - Euro partiel (seul les montants totaux sont en Euros)\r\n"));
}
