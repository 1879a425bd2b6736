/*
 * Checks how the period list is filled and how a chosen period writes its bounds into two date
 * fields, which are locked for calculated periods and freed for the custom one.
 */
#include "common/ui/ListePeriodes.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

TEST(ListePeriodes, ChargementSelectionneLaPeriodePersonnalisee) {
    QComboBox liste;
    // This old entry must go: 14 items, with the custom period selected first, show that loading
    // replaces the content.
    liste.addItem("ancienne");
    ChargeListePeriodes(liste);
    ASSERT_EQ(liste.count(), 14);
    EXPECT_EQ(liste.currentIndex(), 0);
    EXPECT_EQ(liste.itemText(1), QString::fromUtf8("Journée en cours"));
}

TEST(ListePeriodes, BornesPeriodeRemplitEtVerrouilleLesChamps) {
    QLineEdit debutTexte, finTexte;
    const DateValeur maintenant = DateValeurDe(QDate(2024, 3, 31), QTime(16, 5));
    DateValeur debut, fin;
    ASSERT_TRUE(BornesPeriode(9, maintenant, debut, fin, debutTexte, finTexte));
    EXPECT_EQ(debutTexte.text(), "01/01/2024");
    EXPECT_EQ(finTexte.text(), "31/03/2024");
    EXPECT_EQ(debut, DateValeurDe(QDate(2024, 1, 1)));
    EXPECT_FALSE(debutTexte.isEnabled());
    EXPECT_FALSE(finTexte.isEnabled());

    // The custom period frees the fields and keeps what they hold.
    ASSERT_FALSE(BornesPeriode(0, maintenant, debut, fin, debutTexte, finTexte));
    EXPECT_EQ(debutTexte.text(), "01/01/2024");
    EXPECT_EQ(debut, DateValeurDe(QDate(2024, 1, 1)));
    EXPECT_TRUE(debutTexte.isEnabled());
    EXPECT_TRUE(finTexte.isEnabled());

    // Period 3 starts six days back, so 31 March gives 25 March.
    ASSERT_TRUE(BornesPeriode(3, maintenant, debut, fin, debutTexte, finTexte));
    EXPECT_EQ(debutTexte.text(), "25/03/2024");
    EXPECT_EQ(debut.time(), QTime(16, 5)); // moved by whole days, time kept
}
