/*
 * Exercises date parsing, formatting and calendar arithmetic on fixed inputs, mostly tables of
 * cases. DateValeur carries a time with the date, so the expected values also settle which
 * functions keep the hour and which drop it to 00:00. What depends on today takes an Horloge
 * stopped on a chosen day, so results do not change with the day of the run. Depending on the
 * function, an unreadable text gives an empty optional, an invalid date or the zero date.
 */
#include "foundation/Dates.h"
#include "foundation/Horloge.h"

#include <gtest/gtest.h>

namespace {

DateValeur jour(int a, int m, int j, QTime h = QTime(0, 0)) {
    return DateValeurDe(QDate(a, m, j), h);
}

Horloge horlogeAu(int a, int m, int j) {
    Horloge h;
    h.fixer(QDateTime(QDate(a, m, j), QTime(10, 30)));
    return h;
}

} // namespace

TEST(Dates, ConversionsDeTextes) {
    EXPECT_EQ(DateEnEntierJJMMAAAA("20020218"), QString("18022002"));
    // The result is the text of a whole number, so the leading zero of the day goes: 05012002
    // becomes 5012002. An empty text stays empty, while letters give no value at all.
    EXPECT_EQ(DateEnEntierJJMMAAAA("20020105"), QString("5012002"));
    EXPECT_EQ(DateEnEntierJJMMAAAA(""), QString(""));
    EXPECT_FALSE(DateEnEntierJJMMAAAA("2002AB05").has_value());

    EXPECT_EQ(InverserJourMois("18/02/2002"), "02/18/2002");
    EXPECT_EQ(InverserJourMois("18/02/2002 10:15:00"), "02/18/2002 10:15:00");

    EXPECT_EQ(FormatDateAAAAMMJJ("20020218"), "18/02/2002");
    EXPECT_EQ(FormatDateAAAAMMJJ(""), "//");
    EXPECT_EQ(DateAAAAMMJJVersTexte(""), "");
    EXPECT_EQ(DateAAAAMMJJVersTexte("20020218"), "18/02/2002");
    EXPECT_EQ(DateSur8An2000("180250"), "18022050");
    EXPECT_EQ(FormatLitteralRequete(QDate(2002, 2, 18)), "02/18/2002");
}

TEST(Dates, EcrituresDUneDate) {
    struct Cas {
        QDate date;
        const char* jjmmaaaa;
        const char* aaaammjj;
    };
    for (const Cas& c : {Cas{QDate(2002, 2, 5), "05/02/2002", "20020205"},
                         Cas{QDate(1899, 12, 30), "30/12/1899", "18991230"},
                         Cas{QDate(850, 11, 20), "20/11/0850", "08501120"}, Cas{QDate(), "", ""}}) {
        EXPECT_EQ(FormatJJMMAAAA(c.date), QString::fromLatin1(c.jjmmaaaa)) << c.aaaammjj;
        EXPECT_EQ(FormatAAAAMMJJ(c.date), QString::fromLatin1(c.aaaammjj)) << c.jjmmaaaa;
    }
}

TEST(Dates, DateTexteJJMMAAAAOuISO) {
    // Blanks around the text and one-digit days or months are accepted with slashes, but the
    // dashed form needs both digits, and a two-digit year is refused.
    const std::pair<const char*, QDate> cas[] = {{"22/12/2024", QDate(2024, 12, 22)},
                                                 {" 1/2/2002 ", QDate(2002, 2, 1)},
                                                 {"2024-12-22", QDate(2024, 12, 22)},
                                                 {"31/02/2024", QDate()},
                                                 {"22/12/24", QDate()},
                                                 {"22-12-2024", QDate()},
                                                 {"22/12/2024/1", QDate()},
                                                 {"", QDate()},
                                                 {"a/b/cdef", QDate()},
                                                 {"2024-1-22", QDate()}};
    for (const auto& [texte, date] : cas)
        EXPECT_EQ(LireDateTexte(QString::fromLatin1(texte)), date) << texte;
}

// Each fixed writing read exactly: two digits where it shows two, no blank.
TEST(Dates, DateAuFormatFixe) {
    struct Cas {
        const char* texte;
        FormatDate format;
        QDate date;
    };
    const Cas cas[] = {
        {"22/12/2024", FormatDate::JJMMAAAA, QDate(2024, 12, 22)},
        {"1/2/2002", FormatDate::JJMMAAAA, QDate()},
        {" 22/12/2024", FormatDate::JJMMAAAA, QDate()},
        {"1/2/2002", FormatDate::JMAAAA, QDate(2002, 2, 1)},
        {"2024/12/22", FormatDate::AAAAMMJJBarres, QDate(2024, 12, 22)},
        {"2024-12-22", FormatDate::Iso, QDate(2024, 12, 22)},
        {"20241222", FormatDate::AAAAMMJJ, QDate(2024, 12, 22)},
        {"22122024", FormatDate::JJMMAAAASur8, QDate(2024, 12, 22)},
        {"31022024", FormatDate::JJMMAAAASur8, QDate()},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(LireDateAuFormat(QString::fromLatin1(c.texte), c.format), c.date) << c.texte;
    EXPECT_EQ(LireDateHeureAuFormat(QStringLiteral("202412221530"), FormatDateHeure::AAAAMMJJHHMM),
              QDateTime(QDate(2024, 12, 22), QTime(15, 30)));
    EXPECT_EQ(LireDateHeureAuFormat(QStringLiteral("2024-12-22 15:30:05"), FormatDateHeure::Iso),
              QDateTime(QDate(2024, 12, 22), QTime(15, 30, 5)));
    EXPECT_FALSE(LireDateHeureAuFormat(QStringLiteral("2024-12-22"), FormatDateHeure::Iso).isValid());
}

TEST(Dates, DateDepuisAAAAMMJJDonneLaDateZeroSiIllisible) {
    EXPECT_EQ(DateDepuisAAAAMMJJ("20020218"), jour(2002, 2, 18));
    // Wrong length, letters, month 13 and 31 February alike yield a valid date value, so a caller
    // has to ask EstDateZero to notice the failure.
    for (const char* texte : {"", "00000000", "2002AB18", "20020231", "20021302", "2002021"}) {
        const DateValeur d = DateDepuisAAAAMMJJ(texte);
        EXPECT_TRUE(EstDateZero(d)) << texte;
        EXPECT_EQ(d.date(), QDate(1899, 12, 30)) << texte;
        EXPECT_EQ(d.time(), QTime(0, 0)) << texte;
    }
}

TEST(Dates, DateSur8ChoisitLeSiecle) {
    const Horloge h = horlogeAu(2025, 6, 15);
    struct Cas {
        const char* jjmmaa;
        const char* attendu;
    };
    // The candidate year is 20YY, and a date after the clock's day falls back to 19YY: 010130
    // would be 01/01/2030, after 15/06/2025, hence 1930. Six zeros simply widen to eight.
    for (const Cas& c : {Cas{"000000", "00000000"}, Cas{"010130", "01011930"}, Cas{"010129", "01011929"},
                         Cas{"010124", "01012024"}, Cas{"150625", "15062025"}, // today keeps 20YY
                         Cas{"160625", "16061925"},                            // tomorrow goes back a century
                         Cas{"010199", "01011999"}, Cas{"310225", "31022025"}}) { // no date: the candidate
        EXPECT_EQ(DateSur8(c.jjmmaa, h), c.attendu) << c.jjmmaa;
    }
    // 29 takes 2000 once 2029 is no longer after today.
    EXPECT_EQ(DateSur8("010129", horlogeAu(2030, 1, 1)), "01012029");
    EXPECT_EQ(DateSur8("010129", horlogeAu(2029, 1, 1)), "01012029");
}

TEST(Dates, NbJoursMois) {
    struct Cas {
        QDate date;
        int jours;
    };
    for (const Cas& c :
         {Cas{QDate(2000, 2, 10), 29}, Cas{QDate(1900, 2, 1), 28}, Cas{QDate(2100, 2, 1), 28},
          Cas{QDate(2004, 2, 1), 29}, Cas{QDate(2002, 4, 1), 30}, Cas{QDate(2002, 12, 31), 31}}) {
        EXPECT_EQ(NbJoursMois(c.date), c.jours) << c.date.toString(Qt::ISODate).toStdString();
    }
}

TEST(Dates, DecaleDate) {
    struct Cas {
        DateValeur depart;
        // 0 moves by a day, 1 by a month, 2 by a year; 3 gives the starting value back, time
        // included.
        int unite;
        bool arriere;
        DateValeur attendu;
    };
    const QTime midi(12, 34, 56);
    // A day missing in the target month is cut to its last one: 31/01/2002 plus a month is
    // 28/02/2002. Years run in a ring from 1900 to 2100, so a month back from 15/01/1900 lands on
    // 15/12/2100, and a month on from there returns.
    for (const Cas& c : {
             Cas{jour(2002, 2, 18, midi), 0, false, jour(2002, 2, 19, midi)}, // a day keeps the time
             Cas{jour(2002, 3, 1, midi), 0, true, jour(2002, 2, 28, midi)},
             Cas{jour(2002, 1, 31, midi), 1, false, jour(2002, 2, 28)}, // months give 00:00
             Cas{jour(2004, 1, 31), 1, false, jour(2004, 2, 29)},
             Cas{jour(2002, 5, 31), 1, true, jour(2002, 4, 30)},
             Cas{jour(2000, 2, 29), 2, false, jour(2001, 2, 28)},
             Cas{jour(1900, 1, 15), 1, true, jour(2100, 12, 15)},
             Cas{jour(2100, 12, 15), 1, false, jour(1900, 1, 15)},
             Cas{jour(1900, 6, 1), 2, true, jour(2100, 6, 1)},
             Cas{jour(2100, 6, 1), 2, false, jour(1900, 6, 1)},
             Cas{jour(2002, 2, 18, midi), 3, false, jour(2002, 2, 18, midi)},
         }) {
        EXPECT_EQ(DecaleDate(c.depart, c.unite, c.arriere), c.attendu)
            << c.depart.toString(Qt::ISODate).toStdString() << " unite " << c.unite;
    }
}

TEST(Dates, BornesMois) {
    // The last argument counts months including the date's own: 3 from February 2002 covers
    // December, January and February, so the start is 01/12/2001.
    EXPECT_EQ(BornesMois(false, jour(2002, 2, 18), 3), jour(2001, 12, 1));
    EXPECT_EQ(BornesMois(false, jour(2002, 2, 18), 1), jour(2002, 2, 1));
    EXPECT_EQ(BornesMois(false, jour(2002, 2, 18), 12), jour(2001, 3, 1));
    // For the end, the 7 has no effect: it is the last day of the date's month, at 00:00 although
    // the input says 09:00.
    EXPECT_EQ(BornesMois(true, jour(2004, 2, 3, QTime(9, 0)), 7), jour(2004, 2, 29));
}

TEST(Dates, BornesTrimestreSemestreEtAnnee) {
    struct Cas {
        int type;
        DateValeur date, debut, fin;
    };
    // Type 1 is the quarter, 2 the half-year, and both 3 and 0 the whole year. Dates on a
    // boundary, such as 30/06 and 01/07 for the half-year, show that each belongs to its own
    // period.
    for (const Cas& c : {Cas{1, jour(2002, 5, 18), jour(2002, 4, 1), jour(2002, 6, 30)},
                         Cas{1, jour(2002, 12, 31), jour(2002, 10, 1), jour(2002, 12, 31)},
                         Cas{2, jour(2002, 6, 30), jour(2002, 1, 1), jour(2002, 6, 30)},
                         Cas{2, jour(2002, 7, 1), jour(2002, 7, 1), jour(2002, 12, 31)},
                         Cas{3, jour(2002, 7, 1), jour(2002, 1, 1), jour(2002, 12, 31)},
                         Cas{0, jour(2002, 7, 1), jour(2002, 1, 1), jour(2002, 12, 31)}}) {
        // Declared afresh for each row, so bounds left by the previous one cannot pass for a
        // result.
        DateValeur debut, fin;
        BornesTrimestreSemestre(c.type, c.date, debut, fin);
        EXPECT_EQ(debut, c.debut) << c.type;
        EXPECT_EQ(fin, c.fin) << c.type;
    }
}

TEST(Dates, BornesSemaineEtQuinzaine) {
    const QTime h(8, 15);
    DateValeur debut, fin;
    // Weeks run from Monday to Sunday, so this Sunday closes the week begun on the 11th; both
    // bounds keep the time of the input.
    BornesSemaineQuinzaine(1, jour(2024, 3, 17, h), debut, fin); // a Sunday
    EXPECT_EQ(debut, jour(2024, 3, 11, h));
    EXPECT_EQ(fin, jour(2024, 3, 17, h));
    BornesSemaineQuinzaine(1, jour(2024, 3, 11, h), debut, fin); // a Monday
    EXPECT_EQ(debut, jour(2024, 3, 11, h));
    EXPECT_EQ(fin, jour(2024, 3, 17, h));

    // A half-month breaks after the 15th, and the second part runs to the month's end, the 29th in
    // February 2024. Unlike weeks, the bounds are at 00:00.
    BornesSemaineQuinzaine(2, jour(2024, 2, 15, h), debut, fin);
    EXPECT_EQ(debut, jour(2024, 2, 1));
    EXPECT_EQ(fin, jour(2024, 2, 15));
    BornesSemaineQuinzaine(2, jour(2024, 2, 16, h), debut, fin);
    EXPECT_EQ(debut, jour(2024, 2, 16));
    EXPECT_EQ(fin, jour(2024, 2, 29));

    // Marker values from another year, to show that type 3 leaves both output arguments as they
    // were.
    debut = jour(2000, 1, 1);
    fin = jour(2000, 1, 2);
    BornesSemaineQuinzaine(3, jour(2024, 2, 16, h), debut, fin);
    EXPECT_EQ(debut, jour(2000, 1, 1));
    EXPECT_EQ(fin, jour(2000, 1, 2));
}
