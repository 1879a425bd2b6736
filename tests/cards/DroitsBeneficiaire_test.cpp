/*
 * Checks which rights and coverage code come out for a given date, from the periods of a card row
 * and from a list of dates already answered. The first tests judge single rows built by hand; the
 * next goes through DonneesCartes and a request, where the row number and date format also matter.
 * The last one covers the list, whose answer for an unknown date is the reverse of a row's: rights
 * are granted there, while a row without periods gives "N".
 */
#include "cards/DroitsBeneficiaire.h"
#include "common/EtatRequete.h"

#include <gtest/gtest.h>

namespace {

// One period as text. AMC periods leave code empty, since Ligne copies it for the coverage periods
// only.
struct P {
    QString debut, fin, code;
};

// Builds a row from its AMC periods and its coverage periods. The row's arrays are filled from
// index 1, and j moves on in the last assignment of each turn so that all fields of a period share
// one index. The lists must not exceed the arrays, as nothing is bounded here.
LigneBeneficiaireCarte Ligne(std::initializer_list<P> amc, std::initializer_list<P> couvertures = {}) {
    LigneBeneficiaireCarte l;
    std::size_t j = 1;
    for (const P& p : amc) {
        l.DebutPeriodeAMC[j] = p.debut;
        l.FinPeriodeAMC[j++] = p.fin;
    }
    j = 1;
    for (const P& p : couvertures) {
        l.DebutPeriodeDroits[j] = p.debut;
        l.FinPeriodeDroits[j] = p.fin;
        l.CodePeriodeDroits[j++] = p.code;
    }
    return l;
}

// Wraps the date as the optional the row functions take; std::nullopt stands for no date at all.
std::optional<QString> D(const char* aaaammjj) {
    return QString::fromLatin1(aaaammjj);
}

} // namespace

// Both bounds are inclusive and an empty bound is open, yet a period with both bounds empty gives
// no rights. Any one period holding the date is enough, and an undated entry does not stop the
// search: the third period still answers "O" for 20050315.
TEST(DroitsMutuelle, PeriodesBornesIncluesOuvertesEtChevauchantes) {
    struct Cas {
        const char* nom;
        LigneBeneficiaireCarte ligne;
        const char* date;
        const char* attendu;
    };
    const Cas cas[] = {
        {"fin incluse", Ligne({{"20050101", "20051231", {}}}), "20051231", "O"},
        {"début inclus", Ligne({{"20050101", "20051231", {}}}), "20050101", "O"},
        {"lendemain de la fin", Ligne({{"20050101", "20051231", {}}}), "20060101", "N"},
        {"veille du début", Ligne({{"20050101", "20051231", {}}}), "20041231", "N"},
        {"sans fin", Ligne({{"20050101", "", {}}}), "20991231", "O"},
        {"sans début", Ligne({{"", "20051231", {}}}), "19000101", "O"},
        {"non datée ne compte pas", Ligne({{"", "", {}}}), "20050601", "N"},
        {"aucune période", Ligne({}), "20050601", "N"},
        {"la troisième période",
         Ligne({{"20010101", "20011231", {}}, {"", "", {}}, {"20050101", "20050630", {}}}), "20050315", "O"},
        {"chevauchement", Ligne({{"20050101", "20050630", {}}, {"20050401", "20051231", {}}}), "20050501",
         "O"},
        {"entre deux périodes", Ligne({{"20050101", "20050331", {}}, {"20050501", "20051231", {}}}),
         "20050415", "N"},
        {"dates stockées plus longues", Ligne({{"200501011200", "200512311200", {}}}), "20051231", "O"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(DroitsMutuelleLigne(c.ligne, D(c.date)), QLatin1String(c.attendu)) << c.nom;
    // An open start accepts any date up to the end, but without a date to compare the answer is
    // still "N".
    EXPECT_EQ(DroitsMutuelleLigne(Ligne({{"", "20051231", {}}}), std::nullopt), u"N");
}

// The first period that holds the date and has a code decides, even when a later one overlaps it.
// The two functions part on undated periods: CodeCouvertureLigneDateSoins accepts one at any
// tested rank, while CodeCouvertureLigneALaDate accepts it in first place but not in second. So
// with 2004 dates first and an undated "00500" second, they answer "00500" and "".
TEST(CodeCouverture, PremierePeriodeQuiDecide) {
    struct Cas {
        const char* nom;
        LigneBeneficiaireCarte ligne;
        const char* date;
        const char* dateSoins; // CodeCouvertureDateSoins
        const char* aLaDate;   // CodeCouvertureALaDate
    };
    const Cas cas[] = {
        {"non datée puis datée", Ligne({}, {{"", "", "00100"}, {"20050101", "20051231", "00300"}}),
         "20050601", "00100", "00100"},
        {"datée autour de la date", Ligne({}, {{"20040101", "20041231", "00100"}, {"20050101", "", "00300"}}),
         "20050601", "00300", "00300"},
        {"non datée en 2e période", Ligne({}, {{"20040101", "20041231", "00100"}, {"", "", "00500"}}),
         "20050601", "00500", ""},
        {"non datée sans code passée", Ligne({}, {{"", "", ""}, {"20050101", "20051231", "00300"}}),
         "20050601", "00300", "00300"},
        {"datée sans code passée", Ligne({}, {{"20050101", "20051231", ""}, {"", "20051231", "00300"}}),
         "20050601", "00300", "00300"},
        {"chevauchement : la première",
         Ligne({}, {{"20050101", "20051231", "00100"}, {"20050601", "", "40100"}}), "20050701", "00100",
         "00100"},
        {"aucune ne tient la date", Ligne({}, {{"20040101", "20041231", "00100"}}), "20050601", "", ""},
        {"cinquième période",
         Ligne({}, {{"1", "2", "a"},
                    {"1", "2", "b"},
                    {"1", "2", "c"},
                    {"1", "2", "d"},
                    {"20050101", "20050101", "00500"}}),
         "20050101", "00500", "00500"},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(CodeCouvertureLigneDateSoins(c.ligne, D(c.date)), QLatin1String(c.dateSoins)) << c.nom;
        EXPECT_EQ(CodeCouvertureLigneALaDate(c.ligne, D(c.date)), QLatin1String(c.aLaDate)) << c.nom;
    }
}

TEST(DroitsALaDate, ChaqueLigneJugeeSurSesPropresPeriodes) {
    DonneesCartes d;
    d.NbBeneficiaires = 2;
    d.BeneficiaireCarte[1] = Ligne({{"20050101", "20051231", {}}}, {{"20050101", "20051231", "00100"}});
    d.BeneficiaireCarte[2] = Ligne({});
    EtatRequete r;
    // The request carries its date as dd/MM/yyyy, whereas the row's periods are stored as
    // yyyyMMdd; the lookup has to bridge the two.
    r.DateReferenceDroits = QStringLiteral("15/06/2005");
    EXPECT_EQ(DroitsMutuelleDateSoins(d, r, 1), u"O");
    EXPECT_EQ(DroitsMutuelleDateSoins(d, r, 2), u"N");
    EXPECT_EQ(CodeCouvertureDateSoins(d, r, 1), u"00100");
    EXPECT_EQ(CodeCouvertureDateSoins(d, r, 2), u"");
    EXPECT_EQ(DroitsMutuelleALaDate(d, 1, QDate(2006, 1, 1)), u"N");
    EXPECT_EQ(CodeCouvertureALaDate(d, 1, QDate(2005, 12, 31)), u"00100");
    // Rows outside the table answer as a row without periods.
    for (int ligne : {0, 3, -1, 99}) {
        // With two beneficiaries declared, 3 is the first number past the end, and 0 falls before
        // the first row because rows count from 1.
        EXPECT_EQ(DroitsMutuelleDateSoins(d, r, ligne), u"N") << ligne;
        EXPECT_EQ(CodeCouvertureDateSoins(d, r, ligne), u"") << ligne;
    }
}

// Until a date is stored, it answers true with an empty code. The first entry for a date wins: the
// second call for 12/03 changes neither code nor rights, hence two entries for three calls. Codes
// come back on five digits, "0100" as "00100", but an empty code stays empty instead of becoming
// zeros.
TEST(ListeDroitsDates, UneEntreeParDateLaPremiereReste) {
    ListeDroitsDates l;
    EXPECT_TRUE(DroitsMutuelleDate(l, QStringLiteral("12/03/2005")));
    EXPECT_EQ(CodeCouvertureDate(l, QStringLiteral("12/03/2005")), u"");
    ViderListeDroitsDates(l);
    MemoriseDroitsDate(l, QStringLiteral("12/03/2005"), QStringLiteral("0100"), false);
    MemoriseDroitsDate(l, QStringLiteral("12/03/2005"), QStringLiteral("00300"), true);
    MemoriseDroitsDate(l, QStringLiteral("13/03/2005"), QString(), true);
    ASSERT_EQ(l.entrees.size(), 2);
    EXPECT_EQ(CodeCouvertureDate(l, QStringLiteral("12/03/2005")), u"00100");
    EXPECT_FALSE(DroitsMutuelleDate(l, QStringLiteral("12/03/2005")));
    EXPECT_EQ(CodeCouvertureDate(l, QStringLiteral("13/03/2005")), u"");
    EXPECT_TRUE(DroitsMutuelleDate(l, QStringLiteral("14/03/2005")));
    EXPECT_EQ(CodeCouvertureDate(l, QStringLiteral("14/03/2005")), u"");
}
