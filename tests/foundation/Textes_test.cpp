/*
 * Rows of inputs and expected results pin down the text helpers: capitals without accents, key
 * filters, check keys, framing, replacing and cutting at a nul. The tests call the helpers
 * directly and share no state, so their order is free. Results pass through s() to be compared as
 * std::string, and accented inputs enter through u(); the loops stream the input, so a failing row
 * names itself.
 */
#include "foundation/Cles.h"
#include "foundation/Cp1252.h"
#include "foundation/Textes.h"

#include <gtest/gtest.h>

namespace {
std::string s(const QString& t) {
    return t.toStdString();
}
QString u(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

TEST(MajusculesSansAccents, Exemples) {
    struct Cas {
        const char* texte;
        const char* attendu;
    };
    // Each character gives exactly one, so the length is kept: Œ becomes a blank and not OE, and ß
    // becomes B and not SS. Signs and characters outside the page become blanks.
    for (const Cas& c : {Cas{"Île-de-France l'Été", "ILE DE FRANCE L ETE"}, Cas{"Œuvre 3€", " UVRE 3 "},
                         Cas{"Straße", "STRABE"}, Cas{"Ñandú Øre Ðað ÿý", "NANDU ORE DAD YY"},
                         Cas{"x×÷þÞ", "X    "}, Cas{"a\tb_c", "A B C"}, Cas{"汉", " "}}) {
        EXPECT_EQ(s(MajusculesSansAccents(u(c.texte))), c.attendu) << c.texte;
    }
    EXPECT_EQ(s(MajusculesSansAccentsTiret(u("Île-de-France l'Été"), true)), "ILE-DE-FRANCE L ETE");
    EXPECT_EQ(s(MajusculesSansAccentsTiret(u("Île-de-France"), false)), "ILE DE FRANCE");
    EXPECT_EQ(s(NormaliserSelonParametre(u("Léa"), true)), "LEA");
    EXPECT_EQ(s(NormaliserSelonParametre(u("Léa"), false)), "Léa");
}

// Every code of the page against the table: each character keeps its place
// and becomes a capital, a digit or a blank.
TEST(MajusculesSansAccents, TableCompleteDeLaPage1252) {
    // One character for each code from 192 to 255, the blanks standing for ×, Þ, ÷ and þ. For é,
    // code 233, the index is 233 - 192 = 41, an E. A character added or lost here shifts the ones
    // after it.
    const QString capitales = u("AAAAAAACEEEEIIIIDNOOOOO OUUUUY BAAAAAAACEEEEIIIIDNOOOOO OUUUUY Y");
    for (int code = 0; code < 256; ++code) {
        const QChar c = cp1252::caractere(static_cast<unsigned char>(code));
        const QString r = MajusculesSansAccents(QString(c));
        ASSERT_EQ(r.size(), 1) << code;
        QChar attendu = u' ';
        if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
            attendu = QChar(code);
        else if (code >= 'a' && code <= 'z')
            attendu = QChar(code - 32);
        else if (code >= 192)
            attendu = capitales[code - 192];
        EXPECT_EQ(r[0], attendu) << code;
        // The key version maps the same letters and leaves every other code.
        const std::int16_t touche = MajusculeSansAccent(static_cast<std::int16_t>(code));
        EXPECT_EQ(touche, attendu == u' ' ? code : attendu.unicode()) << code;
    }
    EXPECT_EQ(MajusculeSansAccent(0xE9), 'E');
    EXPECT_EQ(MajusculeSansAccent('-'), '-');
}

TEST(FiltresDeSaisie, Alphanumerique) {
    struct Cas {
        int touche, blanc, autres, rendu;
    };
    // A non-zero second argument lets the blank through; a non-zero third one stops other signs
    // such as the hyphen. A stopped key gives 0. Backspace, code 8, passes even then, or the user
    // could not erase.
    for (const Cas& c : {Cas{'a', 0, -1, 'A'}, Cas{0xE9, 0, -1, 'E'}, Cas{'7', 0, -1, '7'},
                         Cas{' ', 0, -1, 0}, Cas{'-', 0, -1, 0}, Cas{' ', -1, -1, ' '}, Cas{'-', 0, 0, '-'},
                         Cas{8, 0, -1, 8}, Cas{0, 0, -1, 0}, Cas{'Z', 0, -1, 'Z'}, Cas{0xFF, 0, -1, 'Y'}}) {
        EXPECT_EQ(FiltreSaisieAlphanumerique(c.touche, c.blanc, c.autres), c.rendu) << c.touche;
    }
}

TEST(FiltresDeSaisie, Numerique) {
    // The second argument opens both decimal separators, each returned as typed. The minus sign is
    // refused under either setting.
    EXPECT_EQ(FiltreSaisieNumerique(',', 0), 0);
    EXPECT_EQ(FiltreSaisieNumerique(',', 1), ',');
    EXPECT_EQ(FiltreSaisieNumerique('.', 1), '.');
    EXPECT_EQ(FiltreSaisieNumerique('-', 0), 0);
    EXPECT_EQ(FiltreSaisieNumerique('-', 1), 0);
    EXPECT_EQ(FiltreSaisieNumerique('5', 0), '5');
    EXPECT_EQ(FiltreSaisieNumerique(8, 0), 8);
    EXPECT_EQ(FiltreSaisieNumerique('a', 1), 0);
}

TEST(Cles, CleNIR) {
    struct Cas {
        const char* numero;
        const char* cle;
    };
    // The key is 97 minus the remainder by 97, so a multiple of 97 gives 97 and not 0. The last
    // two numbers differ by 1,000,000, whose remainder is 27: the key goes from 14 to 14 - 27 + 97
    // = 84.
    for (const Cas& c : {Cas{"2550814168025", "38"}, Cas{"1850578006084", "91"},
                         Cas{"1000000000047", "97"}, // a multiple of 97
                         Cas{"1800518123456", "14"}, Cas{"1800519123456", "84"}}) {
        const auto cle = CleNIR(c.numero);
        ASSERT_TRUE(cle.has_value()) << c.numero;
        EXPECT_EQ(s(*cle), c.cle) << c.numero;
    }
    // Corsica: 2A is the number minus 1,000,000 (the department read as 20),
    // 2B minus 2,000,000, computed here independently of the replacement.
    const std::int64_t base = 1800520123456;
    for (auto [numero, decalage] : {std::pair{"18005"
                                              "2A"
                                              "123456",
                                              1000000},
                                    std::pair{"18005"
                                              "2B"
                                              "123456",
                                              2000000},
                                    std::pair{"18005"
                                              "2a"
                                              "123456",
                                              1000000}}) {
        // 2A gives 1800519123456 and key 84, 2B gives 1800518123456 and key 14, two numbers
        // already in the rows above. A lower-case letter counts as its capital.
        const std::int64_t n = base - decalage;
        EXPECT_EQ(s(*CleNIR(numero)), s(QString::number(97 - n % 97).rightJustified(2, u'0'))) << numero;
    }
    // A key below 10 keeps its leading zero: 97 - 92 = 5.
    EXPECT_EQ(s(*CleNIR("92")), "05");
    // Letters of provisional numbers read as digits.
    EXPECT_EQ(CleNIR("1850578006A84"), CleNIR("1850578006184"));
    EXPECT_EQ(CleNIR("S"), CleNIR("2"));
    EXPECT_FALSE(CleNIR("18505 8006084").has_value());
    EXPECT_FALSE(CleNIR("185057800608é").has_value());
    EXPECT_FALSE(CleNIR("").has_value());
}

TEST(Cles, CleLuhn) {
    struct Cas {
        const char* numero;
        const char* cle;
    };
    // Anything but eight digits gives an empty key. One digit in two is doubled, starting with the
    // last, and the digits of each product are added. For 12345678 this makes 7+7+3+5+8+3+4+1 =
    // 38, and the key 2 completes it to 40.
    for (const Cas& c : {Cas{"12345678", "2"}, Cas{"00000000", "0"}, Cas{"1234567", ""}, Cas{"123456789", ""},
                         Cas{"1234567A", ""}, Cas{"10000000", "9"}, Cas{"01000000", "8"},
                         Cas{"00000005", "9"}, Cas{"99999999", "8"}}) {
        EXPECT_EQ(s(CleLuhn(c.numero)), c.cle) << c.numero;
    }
}

TEST(Textes, NumeriqueEtCadrage) {
    EXPECT_TRUE(EstNumerique("12,5"));
    EXPECT_FALSE(EstNumerique("12.5"));
    EXPECT_FALSE(EstNumerique("   "));
    EXPECT_FALSE(EstNumerique(""));
    EXPECT_TRUE(EstNumerique(" -3 "));

    struct Cas {
        const char* texte;
        int longueur, alignement;
        const char* attendu;
    };
    // Alignment 1 keeps the start and fills on the right, 2 keeps the end and fills on the left:
    // ABCDEF on 4 gives ABCD or CDEF. A zero or negative length gives an empty text.
    for (const Cas& c : {Cas{"ABC", 5, 1, "ABC**"}, Cas{"ABC", 5, 2, "**ABC"}, Cas{"ABCDEF", 4, 1, "ABCD"},
                         Cas{"ABCDEF", 4, 2, "CDEF"}, Cas{"ABC", 3, 1, "ABC"}, Cas{"ABC", 0, 1, ""},
                         Cas{"ABC", -2, 2, ""}}) {
        EXPECT_EQ(s(CadrerTexte(c.texte, c.longueur, c.alignement, '*')), c.attendu)
            << c.texte << c.alignement;
    }
    EXPECT_EQ(s(NoAMCSur10("88888888")), "0088888888");
    EXPECT_EQ(s(NoAMCSur10("123456789012")), "3456789012");
    EXPECT_TRUE(EstCMUAutreOrganisme("88888888"));
    EXPECT_TRUE(EstCMUCaisse("99999997"));
    EXPECT_TRUE(EstCMUCaisse("0099999997"));
    EXPECT_FALSE(EstCMUCaisse("88888888"));
}

TEST(Textes, ZerosBlancsRemplacements) {
    EXPECT_EQ(s(SupprimeZerosGauche("0012")), "12");
    EXPECT_EQ(s(SupprimeZerosGauche("000")), "");
    EXPECT_EQ(s(SupprimeZerosGauche("1200")), "1200");
    EXPECT_EQ(s(SupprimeZerosGauche(" 012")), " 012");
    EXPECT_EQ(s(SupprimerBlancs(" a\tb c ")), "abc");

    struct Cas {
        const char *texte, *cherche, *remplacement, *attendu;
    };
    // Inserted text is not searched again, or replacing x by xx would never end. Case counts, so
    // AaA gives AxA, and an empty search text changes nothing.
    for (const Cas& c :
         {Cas{"aaa", "a", "bb", "bbbbbb"}, Cas{"a.b.c", ".", "", "abc"}, Cas{"AaA", "a", "x", "AxA"},
          Cas{"abc", "", "x", "abc"}, Cas{"abab", "ab", "ab", "abab"}, Cas{"xx", "x", "xx", "xxxx"}}) {
        QString t = c.texte;
        RemplacerTexte(t, c.cherche, c.remplacement);
        EXPECT_EQ(s(t), c.attendu) << c.texte << " " << c.cherche;
    }
    EXPECT_EQ(NbOccurrences("aaaa", "aa"), 2);
    EXPECT_EQ(NbOccurrences("a|b|c", "|"), 2);
    EXPECT_EQ(NbOccurrences("abc", ""), 0);
}

TEST(Textes, CoupuresAuPremierNul) {
    // The nul is added as a separate character: written inside the literal, it would end the C
    // string and XYZ would be lost.
    const QString texte = QString(" ABC ") + QChar(0) + "XYZ";
    // A second argument of 0 trims the blanks around the part before the nul; -1 keeps them, as
    // ChaineAvantNul does.
    EXPECT_EQ(s(TexteAvantNul(texte, 0)), "ABC");
    EXPECT_EQ(s(TexteAvantNul(texte, -1)), " ABC ");
    EXPECT_EQ(s(ChaineAvantNul(texte)), " ABC ");
    EXPECT_EQ(s(ChaineSansNul("sans nul")), "sans nul");
}

TEST(Textes, LibellesEtModesDeReglement) {
    EXPECT_EQ(s(LibelleALD("1")), u("Affection Longue Durée de la Liste").toStdString());
    EXPECT_EQ(s(LibelleALD("2")), u("Affection Longue Durée hors Liste").toStdString());
    EXPECT_EQ(s(LibelleALD("3")), "A.L.D. Multiples invalidantes");
    EXPECT_EQ(s(LibelleALD("4")), "");

    struct Cas {
        const char* texte;
        int classe;
    };
    // Accents, case, hyphens and outer blanks do not matter. 0 means a mode that is not
    // recognised, the empty text included, and differs from 101, which is unpaid.
    for (const Cas& c :
         {Cas{"Chèque", 1}, Cas{"chq", 1}, Cas{"carte-bleue", 2}, Cas{"CB", 2}, Cas{" Espèces ", 3},
          Cas{"billets", 3}, Cas{"gratos", 4}, Cas{"Pas de règlement", 101}, Cas{"impayés", 101},
          Cas{"Non réglé", 101}, Cas{"Virement", 0}, Cas{"", 0}}) {
        EXPECT_EQ(TypeModeReglement(u(c.texte)), c.classe) << c.texte;
    }
}
