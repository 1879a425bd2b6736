// Reimbursement rates of a situation code: the regime's table first, then
// the rules of the situation number.
#include "cards/TauxCouverture.h"
#include "common/ContexteExecution.h"
#include "support/ContexteCartes.h"

#include <gtest/gtest.h>

namespace {

using dialogues::Reponse;

// Each test gets its own ContexteCartes, so the rows added here and the tables dropped below do
// not reach the other tests.
struct TauxTest : ::testing::Test {
    ContexteCartes c;
    TauxTest() {
        // Rows of the tests' own, beside the delivered ones.
        const QString sql = QStringLiteral("INSERT INTO Table_50_1 (code, [Libellé], TauxStd, TauxAld, "
                                           "AccNonCouvert) VALUES (?, ?, ?, ?, ?)");
        // Adds one situation row to the given table. A table name cannot be a bound value in SQL,
        // so it is replaced in a copy of the statement, while the values are bound. A true
        // accident flag is stored as -1.
        const auto ligne = [&](const char* table, const char* code, const db::Valeur& std_,
                               const db::Valeur& ald, bool accident) {
            QString s = sql;
            s.replace(QStringLiteral("Table_50_1"), QString::fromLatin1(table));
            EXPECT_TRUE(c.ctx.bases.BaseDico.executer(s, {code, "essai", std_, ald, accident ? -1 : 0}).ok());
        };
        // A rate field holds the rate, a space and the exoneration code: "100 4" reads as rate
        // 100, code 4.
        ligne("Table_50_1", "07000", "100 4", db::Valeur(), false);
        ligne("Table_50_1", "07001", "65", "", false);
        ligne("Table_50_1", "07002", "tcg", db::Valeur(), false);
        ligne("Table_50_1", "07003", "70,5 3", db::Valeur(), false);
        ligne("Table_50_1", "07004", "n/a", db::Valeur(), false);
        // With both rates null the table decides nothing, and the rules of the situation number
        // have the last word.
        ligne("Table_50_1", "09020", db::Valeur(), db::Valeur(), false);
        ligne("Table_50_2", "07100", "080 0", db::Valeur(), true);
    }
    // Asks for one rate with the ordinary answers as defaults, so a test names only what matters
    // to it. The speciality goes both into the request and into the call, with the same value.
    TauxCouverture taux(const char* code, const char* regime, const char* acte = "", int specialite = 1,
                        bool ald = false, bool accident = false, bool sncf = false, bool ratp = false,
                        const char* categorie = "PR") {
        RequeteTaux q;
        q.CodeSituation = QString::fromLatin1(code);
        q.CodeRegime = QString::fromLatin1(regime);
        q.CodeActe = QString::fromLatin1(acte);
        q.Specialite = static_cast<std::int16_t>(specialite);
        q.ALD = ald;
        q.Accident = accident;
        q.ReponseSNCF = sncf;
        q.ReponseRATP = ratp;
        TauxCouverture r;
        // The check is an EXPECT because ASSERT cannot be used in a function that returns a value.
        // It covers only the success of the search; the rate itself is left to the caller.
        EXPECT_TRUE(TauxRemboursement(c.ctx.bases.BaseDico, *c.ihm, QString::fromLatin1(categorie),
                                      static_cast<std::int16_t>(specialite), q, r))
            << code;
        return r;
    }
};

// Rate and code in one text, so that a missing half stays visible: "070|" has no code and "|" has
// neither.
std::string s(const TauxCouverture& t) {
    return (t.taux + u'|' + t.codeExoneration).toStdString();
}

TEST_F(TauxTest, ChampsDesTablesDeSituation) {
    // Regime 01 leads to Table_50_1. The field is cut at its space, and a short rate is padded to
    // three digits, so "65" becomes 065 in the next check.
    EXPECT_EQ(s(taux("07000", "01")), "100|4");
    EXPECT_EQ(s(taux("07001", "01")), "065|");
    EXPECT_EQ(s(taux("07002", "01", "C")), "070|");   // "tcg": the act's own rate
    EXPECT_EQ(s(taux("07002", "01", "XYZ")), "070|"); // an act the table lacks
    EXPECT_EQ(s(taux("07002", "01", "")), "|");       // no act, no rate
    EXPECT_EQ(s(taux("07003", "01")), "070|3");       // 70,5 rounded half to even
    EXPECT_EQ(s(taux("00100", "01")), "|0");          // "TCG 0" without an act
    EXPECT_EQ(s(taux("00100", "01", "C")), "070|0");
    // The ALD rate when there is one, else the standard one.
    EXPECT_EQ(s(taux("00300", "01", "", 1, true)), "100|4");
    // The ALD field of this row is an empty text rather than null; both count as no ALD rate, and
    // the standard 65 is used.
    EXPECT_EQ(s(taux("07001", "01", "", 1, true)), "065|");
    // A field that is no rate leaves the number's rules, which name none.
    EXPECT_EQ(s(taux("07004", "01")), "|");
}

TEST_F(TauxTest, AccidentNonCouvertDuRegimeAgricole) {
    // The flag of the row counts only together with an accident in the request: the rate then
    // drops to 000, otherwise the row's own 080 stands. Regime 02 leads to Table_50_2.
    EXPECT_EQ(s(taux("07100", "02", "", 1, false, true)), "000|0");
    EXPECT_EQ(s(taux("07100", "02", "", 1, false, false)), "080|0");
    // The same rule on a row that the fixture did not add.
    EXPECT_EQ(s(taux("00220", "02", "", 1, false, true)), "000|0");
}

TEST_F(TauxTest, ReglesDesNumerosDeSituation) {
    struct Cas {
        const char* code;
        const char* regime;
        const char* acte;
        int specialite;
        bool sncf;
        bool ratp;
        const char* categorie;
        const char* attendu;
    };
    // For 01022, act K gives 100 while C falls to its own rate, 070; speciality 7 gives 100
    // without any act, and a positive SNCF answer gives 100 with code 6. For 06011 a positive RATP
    // answer gives 100|6 and a negative one 000 without a code. 09020 has a row with empty rates
    // and 08888 has no row, yet both end with nothing.
    const Cas cas[] = {
        {"01022", "01", "", 1, false, false, "PR", "|0"}, // no act: the general rate is unknown
        {"01022", "01", "", 7, false, false, "PR", "100|0"},
        {"01022", "01", "", 1, true, false, "PR", "100|6"},
        {"01022", "01", "K", 1, false, false, "PR", "100|0"},
        {"01022", "01", "C", 1, false, false, "PR", "070|0"},
        {"01025", "01", "", 1, false, false, "PR", "100|0"},
        {"01025", "01", "SPR", 1, false, false, "PR", "075|0"},
        {"03005", "01", "", 21, false, false, "PR", "|0"},
        {"03005", "01", "C", 21, false, false, "PR", "075|0"},
        {"03005", "01", "HN", 19, false, false, "PR", "000|0"},
        {"03006", "01", "XX", 24, false, false, "PR", "065|0"},
        {"03006", "01", "XX", 27, false, false, "PR", "075|0"},
        {"03006", "01", "PH1", 1, false, false, "PR", "100|0"},
        {"04002", "01", "", 1, false, false, "PR", "085|9"},
        {"04003", "01", "", 24, false, false, "AM", "080|9"},
        {"06011", "05", "", 1, false, true, "PR", "100|6"},
        {"06011", "05", "", 1, false, false, "PR", "000|"},
        {"06012", "01", "", 12, false, false, "PR", "|0"},
        {"09020", "01", "", 1, false, false, "PR", "|"}, // no rule for it here
        {"08888", "01", "", 1, false, false, "PR", "|"}, // not in the table
    };
    // ALD and accident stay false throughout, so that the situation rules alone explain the
    // results.
    for (const Cas& k : cas)
        EXPECT_EQ(s(taux(k.code, k.regime, k.acte, k.specialite, false, false, k.sncf, k.ratp, k.categorie)),
                  k.attendu)
            << k.code << " " << k.acte << " " << k.specialite;
}

TEST_F(TauxTest, TableIllisible) {
    // Regime 05 leads to this table, so the request below, though its code is known under regime
    // 01, cannot be answered.
    ASSERT_TRUE(c.ctx.bases.BaseDico.executer(QStringLiteral("DROP TABLE Table_50_6")).ok());
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("pendant l'ouverture de la table Table_50_6"),
                           QStringLiteral("Recherche du taux de remboursement"));
    RequeteTaux q;
    q.CodeSituation = QStringLiteral("00100");
    q.CodeRegime = QStringLiteral("05");
    TauxCouverture r;
    // An unreadable table shows a box and returns false, with rate and code left empty. A
    // situation that is merely unknown returns true with the same empty result, so the caller must
    // look at the return value.
    EXPECT_FALSE(TauxRemboursement(c.ctx.bases.BaseDico, *c.ihm, QStringLiteral("PR"), 1, q, r));
    EXPECT_EQ(s(r), "|");
}

TEST_F(TauxTest, TauxDeLActe) {
    struct Cas {
        const char* acte;
        const char* regime;
        int specialite;
        const char* taux;
    };
    // The regime is compared as text: 10 gives C the rate 080, while 010 and 1 give 070. An act
    // made of blanks counts as no act and has no rate, unlike an unknown act, which gets 070.
    const Cas cas[] = {
        {"C", "01", 1, "070"},    {"C", "10", 1, "080"}, // regime 10 exactly: the fourth rate
        {"C", "010", 1, "070"},   {"C", "1", 1, "070"},     {"AMI", "01", 24, "060"},
        {"IFA", "01", 24, "060"}, {"IFA", "01", 21, "070"}, // a midwife's travel fee
        {"IFA", "10", 21, "080"}, {"XYZ", "01", 1, "070"},  // an act the table lacks
        {"", "01", 1, ""},        {"  ", "10", 1, ""},
    };
    for (const Cas& k : cas) {
        // Declared inside the loop so that each case starts from false and cannot inherit an
        // earlier failure.
        bool erreur = false;
        EXPECT_EQ(TauxRemboursementActe(c.ctx.bases.BaseDico, *c.ihm, QString::fromLatin1(k.acte),
                                        QString::fromLatin1(k.regime),
                                        static_cast<std::int16_t>(k.specialite), erreur),
                  QString::fromLatin1(k.taux))
            << k.acte << " " << k.regime;
        EXPECT_FALSE(erreur);
    }
    // Dropped only now, because the cases above need the table.
    ASSERT_TRUE(c.ctx.bases.BaseDico.executer(QStringLiteral("DROP TABLE Reglementation_TABLE_4")).ok());
    c.ihm->attendreMessage(Reponse::OK,
                           QStringLiteral("pendant l'ouverture de la table reglementation_TABLE_4"),
                           QStringLiteral("Recherche du taux de remboursement de l'acte C"));
    bool erreur = false;
    // The empty rate returned on failure is the same as for a missing act; only erreur tells the
    // two apart.
    EXPECT_EQ(TauxRemboursementActe(c.ctx.bases.BaseDico, *c.ihm, QStringLiteral("C"), QStringLiteral("01"),
                                    1, erreur),
              QString());
    EXPECT_TRUE(erreur);
}

TEST(TauxCouverture, SpecialitesRemboursablesParLaRATP) {
    for (int sp : {1, 6, 30, 38, 39, 40})
        EXPECT_FALSE(SpecialiteRemboursable(sp)) << sp;
    // A speciality of 0 is accepted like the others here: this check does not screen out a zero.
    for (int sp : {0, 2, 7, 21, 99})
        EXPECT_TRUE(SpecialiteRemboursable(sp)) << sp;
}

TEST_F(TauxTest, LigneDeTauxDesReponses) {
    const db::Base& dico = c.ctx.bases.BaseDico;
    EXPECT_EQ(LigneTauxReponse(dico, {QStringLiteral("100"), QStringLiteral("4")}),
              QStringLiteral("100,4 ; Soins en rapport avec une ALD"));
    // An empty rate is printed as XXX and an empty code as 0, with the label of code 0, so the
    // line keeps its shape.
    EXPECT_EQ(LigneTauxReponse(dico, {QString(), QString()}), QStringLiteral("XXX,0 ; Pas d'exonération"));
    // The rate is padded to three digits, 5 becoming 005, and the label is found from the code.
    EXPECT_EQ(LigneTauxReponse(dico, {QStringLiteral("5"), QStringLiteral("3")}),
              QStringLiteral("005,3 ; Soins particuliers exonérés"));
}

} // namespace
