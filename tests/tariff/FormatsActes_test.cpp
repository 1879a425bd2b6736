// Coefficient, quantity and trailing-zero texts of act entry.
#include "ContexteTarif.h"
#include "tariff/FormatsActes.h"

#include <gtest/gtest.h>

// The text is rounded to two decimals, but the caller's variable is not: 1,555 gives "1,56" and
// stays 1,555. Only the upper bound writes back: 12345 becomes 9999,99 in both. A text that would
// be zero or negative becomes "1", as for 0,004.
TEST(FormatsActes, CoefficientAuPlusDeuxDecimalesSansZeroFinal) {
    struct Cas {
        const char* coefficient;
        const char* texte;
        const char* coefficientApres; // the caller's variable afterwards
    };
    const Cas cas[] = {
        {"1,5", "1,5", "1,5"},
        {"2", "2", "2"},
        {"12,50", "12,5", "12,5"},
        {"12,05", "12,05", "12,05"},
        {"0,004", "1", "0,004"},
        {"0", "1", "0"},
        {"-3", "1", "-3"},
        {"1,555", "1,56", "1,555"},
        {"1,545", "1,55", "1,545"},
        {"12345", "9999,99", "9999,99"},
        {"9999,995", "9999,99", "9999,99"},
        {"100", "100", "100"},
    };
    for (const Cas& c : cas)
        for (bool virgule : {true, false}) {
            // Set again for each flag, because the call may change it.
            Taux t = coef(c.coefficient);
            EXPECT_EQ(FormatCoefficient(t, virgule), QString::fromLatin1(c.texte)) << c.coefficient;
            EXPECT_EQ(t, coef(c.coefficientApres)) << c.coefficient;
        }
}

// Out-of-range quantities are brought to the nearest bound: -3 gives "1", 150 gives "99".
TEST(FormatsActes, QuantiteDeUnAQuatreVingtDixNeuf) {
    const std::pair<std::int16_t, const char*> cas[] = {{0, "1"},   {-3, "1"},   {1, "1"},   {12, "12"},
                                                        {99, "99"}, {100, "99"}, {150, "99"}};
    for (const auto& [quantite, texte] : cas)
        EXPECT_EQ(FormatQuantite(quantite), QString::fromLatin1(texte)) << quantite;
}

// Works in place: trailing zeros go first, then a separator left at the end, so "0,00" becomes
// "0," and then "0". No separator is required, so "100" becomes "1".
TEST(FormatsActes, ZerosDecimauxSupprimes) {
    const std::pair<const char*, const char*> cas[] = {{"12.50", "12.5"}, {"12,0", "12"}, {"12.05", "12.05"},
                                                       {"100", "1"},      {"0,00", "0"},  {"7", "7"},
                                                       {"", ""}};
    for (const auto& [avant, apres] : cas) {
        QString t = QString::fromLatin1(avant);
        SupprimeZerosDecimaux(t);
        EXPECT_EQ(t, QString::fromLatin1(apres)) << avant;
    }
}
