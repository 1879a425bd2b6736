// The dates a card answer must carry to be used.
#include "cards/ControleReponsesCarte.h"

#include <gtest/gtest.h>

TEST(ControleReponsesCarte, DatesDeNaissance) {
    // The first eight characters must be digits and anything after them is ignored. Month 00 and
    // day 00 pass, and the day is not checked against the month (19750231 passes), but month 13
    // and day 32 fail.
    const std::vector<std::pair<const char*, bool>> cas = {
        {"19750115", true},  {"19750000", true},  {"19750231", true},  {"197501159", true},
        {"20261399", false}, {"19751232", false}, {"2026", false},     {"", false},
        {"1975O115", false}, {" 9750115", false}, {"-1750115", false},
    };
    for (const auto& [date, valide] : cas)
        EXPECT_EQ(DateNaissanceCarteValide(QByteArray(date)), valide) << date;
}

TEST(ControleReponsesCarte, DatesDePeriode) {
    // Unlike birth dates, an empty period date passes, and so do eight zeros. Other dates must
    // exist: 29 February is accepted in 2024 and refused in 2023.
    const std::vector<std::pair<const char*, bool>> cas = {
        {"", true},          {"00000000", true},   {"20051231", true},
        {"20240229", true},  {"2005123100", true}, {"20230229", false},
        {"20051301", false}, {"2026", false},      {"2005-12-", false},
    };
    for (const auto& [date, valide] : cas)
        EXPECT_EQ(DatePeriodeCarteValide(QString::fromLatin1(date)), valide) << date;
}
