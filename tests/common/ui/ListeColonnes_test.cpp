// The multi-column drop-down list: rows added never selected, the code
// column searched and set, the property a script sets.
#include "common/ui/ListeColonnes.h"

#include <QMetaProperty>
#include <gtest/gtest.h>

namespace {

TEST(ListeColonnes, LignesCodesEtSelection) {
    ListeColonnes l;
    l.definirColonnes({QStringLiteral("Code"), QStringLiteral("Libellé")}, 1);
    int choix = 0;
    QObject::connect(&l, &QComboBox::currentIndexChanged, [&] { ++choix; });
    l.ajouterLignes({QStringLiteral("01\tMédecine générale"), QStringLiteral("02\tAnesthésie\t"),
                     QStringLiteral("10\tChirurgie\tinfo en plus")});
    EXPECT_EQ(l.count(), 3);
    EXPECT_EQ(l.currentIndex(), -1); // adding selects nothing and signals no choice
    EXPECT_EQ(choix, 0);
    EXPECT_TRUE(l.code().isEmpty());
    EXPECT_EQ(l.cellule(2, 2), QStringLiteral("info en plus"));
    EXPECT_EQ(l.cellule(0, 2), QString());
    EXPECT_EQ(l.ligneDuCode(QStringLiteral("10")), 2);
    EXPECT_EQ(l.ligneDuCode(QStringLiteral("1")), -1); // exact text

    l.choisirCode(QStringLiteral("02"));
    EXPECT_EQ(l.currentIndex(), 1);
    EXPECT_EQ(l.currentText(), QStringLiteral("Anesthésie")); // the closed box shows the label
    EXPECT_EQ(choix, 1);
    l.ajouterLigne(QStringLiteral("20\tDermatologie"));
    EXPECT_EQ(l.code(), QStringLiteral("02")); // a choice made stays
    l.choisirCode(QStringLiteral("99"));
    EXPECT_EQ(l.currentIndex(), -1);

    l.vider();
    EXPECT_EQ(l.count(), 0);
    EXPECT_TRUE(l.code().isEmpty());
}

TEST(ListeColonnes, UnScriptDonneLeCode) {
    ListeColonnes l;
    l.ajouterLignes({QStringLiteral("1\tConventionné"), QStringLiteral("0\tNon conventionné")});
    const QMetaProperty p = l.metaObject()->userProperty();
    ASSERT_TRUE(p.isValid());
    EXPECT_STREQ(p.name(), "code");
    EXPECT_TRUE(p.write(&l, QStringLiteral("0")));
    EXPECT_EQ(l.currentIndex(), 1);
}

} // namespace
