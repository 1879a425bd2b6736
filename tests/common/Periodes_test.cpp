/*
 * Checks the fixed list of periods, the dates calculated for each code, and the default period
 * remembered for each list on screen. The defaults share one text, with two characters per list,
 * which is read and changed in memory and then stored in PARAMETRES. A period code is also its
 * index in the list of labels, so the order of the labels matters.
 */
#include "common/ContexteExecution.h"
#include "common/Periodes.h"
#include "support/BaseTemporaire.h"

#include <gtest/gtest.h>

namespace {
DateValeur jour(int a, int m, int j, QTime h = QTime(0, 0)) {
    return DateValeurDe(QDate(a, m, j), h);
}
} // namespace

TEST(Periodes, QuatorzeLibellesDansLOrdreDesCodes) {
    ASSERT_EQ(LibellesPeriodes().size(), 14);
    EXPECT_EQ(LibellesPeriodes()[0], QString::fromUtf8("< Personnalisée >"));
    EXPECT_EQ(LibellesPeriodes()[12], QString::fromUtf8("Année en cours"));
    EXPECT_EQ(LibellesPeriodes()[13], "12 derniers mois");
}

TEST(Periodes, BornesDesChoixCalcules) {
    const QTime h(14, 20);
    const DateValeur mercredi = jour(2024, 3, 13, h);
    struct Cas {
        int code;
        DateValeur maintenant, debut, fin;
    };
    // Codes 1, 2, 3, 5 and 7 keep the time of day, while the calendar periods start and end at
    // midnight. Code 4 switches to the second half of the month on the 16th. Code 5 goes back 14
    // days, from 13 March to 28 February in a leap year. Code 13 covers twelve whole months
    // including the current one, so February 2024 starts at 1 March 2023 and ends on the 29th.
    for (const Cas& c : {
             Cas{1, mercredi, mercredi, mercredi},
             Cas{2, mercredi, jour(2024, 3, 11, h), jour(2024, 3, 17, h)},
             Cas{3, mercredi, jour(2024, 3, 7, h), mercredi},
             Cas{4, jour(2024, 3, 15, h), jour(2024, 3, 1), jour(2024, 3, 15)},
             Cas{4, jour(2024, 3, 16, h), jour(2024, 3, 16), jour(2024, 3, 31)},
             Cas{5, mercredi, jour(2024, 2, 28, h), mercredi},
             Cas{6, mercredi, jour(2024, 3, 1), jour(2024, 3, 31)},
             Cas{7, mercredi, jour(2024, 2, 13, h), mercredi},
             Cas{8, mercredi, jour(2024, 1, 1), jour(2024, 3, 31)},
             Cas{9, jour(2024, 3, 31, h), jour(2024, 1, 1), jour(2024, 3, 31)},
             Cas{10, mercredi, jour(2024, 1, 1), jour(2024, 6, 30)},
             Cas{11, mercredi, jour(2023, 10, 1), jour(2024, 3, 31)},
             Cas{12, mercredi, jour(2024, 1, 1), jour(2024, 12, 31)},
             Cas{13, jour(2024, 2, 15, h), jour(2023, 3, 1), jour(2024, 2, 29)},
         }) {
        const auto b = BornesPeriodeCalculees(c.code, c.maintenant);
        ASSERT_TRUE(b.has_value()) << c.code;
        EXPECT_EQ(b->first, c.debut) << c.code;
        EXPECT_EQ(b->second, c.fin) << c.code;
    }
    // Code 0 is the custom period, which has no calculated bounds; 14 and -1 lie just outside the
    // list.
    for (int code : {0, 14, -1})
        EXPECT_FALSE(BornesPeriodeCalculees(code, mercredi).has_value()) << code;
}

TEST(Periodes, PeriodeParDefautLitLeChampDeLaListe) {
    EXPECT_EQ(PeriodeParDefaut("", 1), 0);
    // List n reads the two characters from position 2(n - 1), so list 5 finds 09. Blank,
    // unreadable or missing characters give 0, the custom period.
    EXPECT_EQ(PeriodeParDefaut("0106  xx09", 1), 1);
    EXPECT_EQ(PeriodeParDefaut("0106  xx09", 2), 6);
    EXPECT_EQ(PeriodeParDefaut("0106  xx09", 3), 0); // blank
    EXPECT_EQ(PeriodeParDefaut("0106  xx09", 4), 0); // not a number
    EXPECT_EQ(PeriodeParDefaut("0106  xx09", 5), 9);
    EXPECT_EQ(PeriodeParDefaut("0106  xx09", 6), 0); // missing
    // A list number outside 1 to 7 reads the first list's characters, whereas writing refuses such
    // a number below.
    EXPECT_EQ(PeriodeParDefaut("0106", 0), 1);
    EXPECT_EQ(PeriodeParDefaut("0106", 8), 1);
}

TEST(Periodes, EnregistrePeriodeParDefaut) {
    QString texte;
    EXPECT_TRUE(EnregistrePeriodeParDefaut(texte, 3, 9));
    // An empty text is first filled with blanks to twelve characters, enough for six lists. List 7
    // goes beyond that and lengthens the text to fourteen, as the next case shows.
    EXPECT_EQ(texte, "    09      ");

    texte = "010203040506";
    EXPECT_TRUE(EnregistrePeriodeParDefaut(texte, 7, 13));
    EXPECT_EQ(texte, "01020304050613");
    EXPECT_TRUE(EnregistrePeriodeParDefaut(texte, 1, 4));
    EXPECT_EQ(texte, "04020304050613");

    // Code 100 would not fit in two characters. Each refusal leaves the text exactly as it was.
    for (auto [liste, code] : {std::pair{3, 0}, std::pair{3, 100}, std::pair{0, 5}, std::pair{8, 5}}) {
        QString t = "0102";
        EXPECT_FALSE(EnregistrePeriodeParDefaut(t, liste, code)) << liste << " " << code;
        EXPECT_EQ(t, "0102");
    }
}

TEST(Periodes, DefautsLusEtEcritsDansLesParametres) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath("v_data3.mdb");
    ASSERT_TRUE(test::creerBase(
        chemin, {"CREATE TABLE \"PARAMETRES\" (\"Code\" SMALLINT NOT NULL, \"Libelle\" TEXT(255), "
                 "\"Commentaires\" TEXT(80))",
                 "CREATE UNIQUE INDEX \"PARAMETRES.PrimaryKey\" ON \"PARAMETRES\" (\"Code\")"}));
    ContexteExecution ctx;
    ASSERT_TRUE(ctx.bases.espace.ouvrir(chemin, "main", ctx.bases.BaseLocale).ok());

    // No row 79: every list reads 0 and keeps its own dates.
    ctx.PeriodesParDefaut = LirePeriodesParDefaut(ctx.bases);
    EXPECT_EQ(PeriodeParDefaut(ctx.PeriodesParDefaut, 1), 0);

    EXPECT_TRUE(EnregistrePeriodeParDefaut(ctx.PeriodesParDefaut, ctx.bases, 3, 9));
    // Read from the file itself, to show that the blanks before and after the code are stored too;
    // without the leading ones the code would belong to another list.
    EXPECT_EQ(test::lireSql(chemin, "SELECT Libelle FROM PARAMETRES WHERE Code = 79"), "    09      ");
    EXPECT_FALSE(EnregistrePeriodeParDefaut(ctx.PeriodesParDefaut, ctx.bases, 3, 0));
    EXPECT_FALSE(EnregistrePeriodeParDefaut(ctx.PeriodesParDefaut, ctx.bases, 8, 5));

    // Emptied first, so that the 9 found below can only come from the base.
    ctx.PeriodesParDefaut.clear();
    ctx.PeriodesParDefaut = LirePeriodesParDefaut(ctx.bases);
    EXPECT_EQ(PeriodeParDefaut(ctx.PeriodesParDefaut, 3), 9);
    EXPECT_EQ(PeriodeParDefaut(ctx.PeriodesParDefaut, 2), 0);
}
