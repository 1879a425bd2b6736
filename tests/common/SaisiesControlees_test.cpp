// The whole-text checks of amount and number boxes: what the keys let
// through, in range; anything else refused.
#include "common/SaisiesControlees.h"

#include "foundation/Monnaie.h"

#include <gtest/gtest.h>

namespace {

// One typed text and whether a check must accept it. The texts are UTF-8 bytes, so each test
// decodes them with QString::fromUtf8 before the call.
struct Cas {
    const char* texte;
    bool valide;
};

// An empty or blank box is valid, and one trailing F or E is allowed in either case, even after a
// space; two letters or a leading one are refused. The limit falls between 9999999,99 and
// 10000000. Decimals are judged by their value at the cent: 0,0051 rounds to 0,01 and passes,
// 0,0000 is a plain zero and passes, but 0,0001 is refused because a non-zero amount would become
// zero.
TEST(SaisiesControlees, MontantSaisi_SeulementCeQueLesTouchesLaissentPasser) {
    for (const Cas& c : {Cas{"", true},
                         Cas{"  ", true},
                         Cas{"45", true},
                         Cas{"45,5", true},
                         Cas{"0.50", true},
                         Cas{",5", true},
                         Cas{"12F", true},
                         Cas{"12,5e", true},
                         Cas{"12 E", true},
                         Cas{" 7 ", true},
                         Cas{"9999999,99", true},
                         Cas{"0,0001", false},
                         Cas{"0,0000", true},
                         Cas{"0,0051", true},
                         Cas{"10000000", false},
                         Cas{"15000000000", false},
                         Cas{"-25", false},
                         Cas{"abc", false},
                         Cas{"12x", false},
                         Cas{"1,2,3", false},
                         Cas{"E12", false},
                         Cas{"12EF", false},
                         Cas{"1 000", false},
                         Cas{"999999999999999", false},
                         Cas{"99999999999,99E", false}})
        EXPECT_EQ(MontantSaisiValide(QString::fromUtf8(c.texte)), c.valide) << c.texte;
}

// Unlike an amount, a plain number takes no currency letter: 12F passes the test above and fails
// here.
TEST(SaisiesControlees, NombreSaisi_SansLettreNiSigne) {
    for (const Cas& c : {Cas{"", true}, Cas{"1", true}, Cas{"0,5", true}, Cas{"2.5", true}, Cas{"-2", false},
                         Cas{"12x", false}, Cas{"1,2,3", false}, Cas{"12F", false}})
        EXPECT_EQ(NombreSaisiValide(QString::fromUtf8(c.texte)), c.valide) << c.texte;
}

TEST(SaisiesControlees, ListeEtEntier_ChiffresEtLongueur) {
    // The dictionary of this case holds codes 01, 05 and 94.
    const auto existe = [](const QString& code) { return code == u"01" || code == u"05" || code == u"94"; };
    // Codes are completed to the length of 2 before the lookup, so 1 is found as 01. Empty items
    // between commas are skipped, which makes a lone comma valid. The length counts as typed: 001
    // is refused although its value is 1.
    for (const Cas& c :
         {Cas{"", true}, Cas{"  ", true}, Cas{"1,5,94", true}, Cas{" 01, 5 ,94", true}, Cas{"1,,5", true},
          Cas{",", true}, Cas{"0", false}, Cas{"00", false}, Cas{"99", false}, Cas{"abc", false},
          Cas{"1,-5x", false}, Cas{"-5", false}, Cas{"1e3", false}, Cas{"123", false}, Cas{"001", false},
          Cas{"1;2", false}, Cas{"\xef\xbc\x91", false}})
        EXPECT_EQ(ListeCodesSaisieValide(QString::fromUtf8(c.texte), 2, existe), c.valide) << c.texte;
    // Length is counted after the outer spaces are removed: 999 fits in 3 digits, 1000 does not.
    // The last text has only non-ASCII characters and must be refused.
    for (const Cas& c : {Cas{"", true}, Cas{"30", true}, Cas{"999", true}, Cas{"  12 ", true},
                         Cas{"1000", false}, Cas{"-5x", false}, Cas{"-5", false}, Cas{"5 s", false},
                         Cas{"12A", false}, Cas{"\xef\xbc\x91\xef\xbc\x92", false}})
        EXPECT_EQ(EntierSaisiValide(QString::fromUtf8(c.texte), 3), c.valide) << c.texte;
}

// The values a paste or a script brings, read by each reader: what a
// person meant, or a refusal; never a number read from part of the text.
TEST(SaisiesControlees, MemeTexteMemeLectureDansChaqueLecteur) {
    struct Lecture {
        const char* texte;
        bool montant; // an amount box takes it
        int taux;     // the rate read, -1 refused
        bool code;    // a code of 3 digits
    };
    // The rows show where the readers part. 25,5 is an amount but neither a rate nor a code, since
    // those two are whole numbers. 100 suits all three, while 101 is still an amount and a code
    // but exceeds the highest rate.
    for (const Lecture& l : {Lecture{"-25", false, -1, false}, Lecture{"0", true, 0, true},
                             Lecture{"abc", false, -1, false}, Lecture{"12A", false, -1, false},
                             Lecture{"25,5", true, -1, false}, Lecture{"25.5", true, -1, false},
                             Lecture{"1e3", false, -1, false}, Lecture{"1 000", false, -1, false},
                             Lecture{"  12 ", true, 12, true}, Lecture{"99999999999", false, -1, false},
                             Lecture{"100", true, 100, true}, Lecture{"101", true, -1, true},
                             Lecture{"\xef\xbc\x91\xef\xbc\x92\xef\xbc\x93", false, -1, false}}) {
        const QString t = QString::fromUtf8(l.texte);
        EXPECT_EQ(MontantSaisiValide(t), l.montant) << l.texte;
        // An empty optional becomes -1, so one int column covers both outcomes and a rate of 0
        // stays distinct from a refusal.
        EXPECT_EQ(LireTauxSaisi(t).value_or(-1), l.taux) << l.texte;
        // EntierSaisiValide accepts a blank box, so a code also needs some text left after
        // trimming.
        EXPECT_EQ(EntierSaisiValide(t, 3) && !t.trimmed().isEmpty(), l.code) << l.texte;
    }
    // Blank text yields no rate at all, not a rate of 0, although the box checks accept it.
    EXPECT_FALSE(LireTauxSaisi(QString()).has_value());
    EXPECT_FALSE(LireTauxSaisi(QStringLiteral("  ")).has_value());
}

// One bound for every typed amount; a tiny amount is no "too large" but
// an amount that is not one once rounded to the cent.
TEST(SaisiesControlees, MessageMontant_UneBornePourTous) {
    const struct {
        const char* texte;
        // An empty message means the amount is accepted.
        QString message;
    } cas[] = {{"9999999,99", QString()},
               {"10000000", kMessageMontantTropEleve},
               {"99999999999", kMessageMontantTropEleve},
               {"0,0001", kMessageMontantInvalide},
               {"-25", kMessageMontantInvalide},
               {"1e3", kMessageMontantInvalide},
               {"25,5", QString()}};
    for (const auto& c : cas)
        EXPECT_EQ(MessageMontantBorne(QString::fromUtf8(c.texte), 1, kMontantSaisiMaxi, false), c.message)
            << c.texte;
    // Being refused and being too large are separate answers: MontantSaisiValide rejects this same
    // text, yet it must not be reported as over the limit.
    EXPECT_FALSE(MontantSaisiTropGrand(QStringLiteral("0,0001")));
}

} // namespace
