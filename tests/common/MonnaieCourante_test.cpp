/*
 * Checks the current currency kept in the request state, its labels, and the conversion of typed
 * amounts.
 */
#include "common/EtatRequete.h"
#include "common/MonnaieCourante.h"

#include <gtest/gtest.h>

namespace {
std::string s(const QString& t) {
    return t.toStdString();
}
} // namespace

TEST(MonnaieCourante, MonnaieCouranteEtLibelles) {
    EtatRequete etat;
    EXPECT_EQ(MonnaieCourante(etat), 0);
    for (auto [code, attendu] : {std::pair{1, 1}, std::pair{2, 0}, std::pair{-1, 0}, std::pair{0, 0}}) {
        // Starting from 1 each time shows that a code other than 1 puts the currency back to 0.
        FixeMonnaie(etat, 1);
        FixeMonnaie(etat, code);
        EXPECT_EQ(MonnaieCourante(etat), attendu) << code;
    }
    FixeMonnaie(etat, 1);
    EXPECT_EQ(s(LibelleMonnaie(0, -1, etat)), "E");
    EXPECT_EQ(s(LibelleMonnaie(1, 2, etat)), "Francs");
    EXPECT_EQ(s(LibelleMonnaie(1, 1, etat)), "Euros");
    EXPECT_EQ(s(LibelleMonnaie(0, 0, etat)), "F");
}

TEST(MonnaieCourante, MontantSaisiDansLaMonnaieCourante) {
    EtatRequete etat;
    FixeMonnaie(etat, 1);
    EXPECT_EQ(s(FormatMontantMonnaieCourante("", etat)), "0,00");
    // At 6.55957 francs to the euro, 100 francs make 15.2449, shown as 15,24.
    EXPECT_EQ(s(FormatMontantMonnaieCourante("100F", etat)), "15,24");
}
