// Dental forfaits: key letters, the act line a forfait is attached to, and
// the days of prosthesis acts only.
#include "ContexteTarif.h"
#include "tariff/ForfaitsDentaires.h"

#include <gtest/gtest.h>

using dialogues::Reponse;

TEST(ForfaitsDentaires, LettresClesEtSpecialites) {
    // Case is ignored but the text must match whole: "spr" passes, "SPR " with its trailing blank
    // does not. The orthodontic letters TO and ORT count as prosthesis here.
    for (const char* l : {"SPR", "PRO", "TO", "ORT", "spr", "Ort"})
        EXPECT_TRUE(EstActeProthese(QString::fromLatin1(l))) << l;
    for (const char* l : {"SC", "FDA", "", "SPR "})
        EXPECT_FALSE(EstActeProthese(QString::fromLatin1(l))) << l;
    for (const char* l : {"FDA", "FDC", "FDO", "FDR", "fda"})
        EXPECT_TRUE(EstForfaitDentaire(QString::fromLatin1(l))) << l;
    // The common prefix alone is no forfait.
    EXPECT_FALSE(EstForfaitDentaire(QStringLiteral("FD")));

    // Pairing respects case, unlike the two tests above: "spr" is a prosthesis act, yet it pairs
    // with no forfait here. SPR goes with FDA and FDR but not with FDO, which TO and ORT accept.
    const std::tuple<const char*, const char*, bool> paires[] = {
        {"SPR", "FDA", true},  {"PRO", "FDC", true}, {"SPR", "FDR", true},  {"TO", "FDA", false},
        {"TO", "FDO", true},   {"ORT", "FDO", true}, {"SPR", "FDO", false}, {"spr", "FDA", false},
        {"SPR", "fda", false}, {"SPR", "FDX", false}};
    for (const auto& [acte, forfait, compatible] : paires)
        EXPECT_EQ(ForfaitCompatibleActe(QString::fromLatin1(acte), QString::fromLatin1(forfait)), compatible)
            << acte << " " << forfait;

    // These three are dental whatever the flag; 44 and 45 below are so only when it is true.
    for (std::int16_t s : {18, 19, 36}) {
        EXPECT_TRUE(EstSpecialiteDentaire(s, false)) << s;
        EXPECT_TRUE(EstSpecialiteDentaire(s, true)) << s;
    }
    for (std::int16_t s : {44, 45}) {
        EXPECT_FALSE(EstSpecialiteDentaire(s, false)) << s;
        EXPECT_TRUE(EstSpecialiteDentaire(s, true)) << s;
    }
    EXPECT_FALSE(EstSpecialiteDentaire(1, true));
}

namespace {

// Adds an act line with its fees and its reimbursement base. Their difference is the excess a
// prosthesis forfait needs: 150 - 107,5 = 42,5.
LigneActe& acte(ContexteTarif& t, const char* date, const char* lettre, const char* honoraires,
                const char* base) {
    LigneActe& l = t.ligne(QString::fromLatin1(date), QString::fromLatin1(lettre));
    l.MontantHonoraires = euros(honoraires);
    l.BaseRemboursement = euros(base);
    return l;
}

} // namespace

TEST(ForfaitsDentaires, ActeAuquelUnForfaitSeRattache) {
    struct Cas {
        const char* nom;
        std::vector<std::tuple<const char*, const char*, const char*, const char*>> lignes;
        const char* forfait;
        const char* date;
        std::int16_t ligne;
        const char* message; // nullptr: none
    };
    // A sheet without acts gives a message, but a sheet with acts on other days only returns 0
    // silently. Only the last act of the date is looked at: SPR followed by C is refused because
    // of C, although SPR would do. An act from a later day does not interfere. One cent of excess
    // is enough (107,51 against 107,5), equal amounts are not.
    const Cas cas[] = {
        {"aucun acte",
         {},
         "FDA",
         "10/03/2025",
         0,
         "Un forfait dentaire doit être rattaché à un acte, et aucun acte n'a encore été saisi."},
        {"aucun acte à la date", {{"09/03/2025", "SPR", "150", "107,5"}}, "FDA", "10/03/2025", 0, nullptr},
        {"prothèse avec dépassement",
         {{"10/03/2025", "SPR", "150", "107,5"}, {"11/03/2025", "C", "30", "30"}},
         "FDA",
         "10/03/2025",
         1,
         nullptr},
        {"dernier acte de la date seul considéré",
         {{"10/03/2025", "SPR", "150", "107,5"}, {"10/03/2025", "C", "30", "30"}},
         "FDA",
         "10/03/2025",
         0,
         "Un forfait dentaire FDA ne peut être associé à un acte C"},
        {"orthodontie et son forfait",
         {{"10/03/2025", "TO", "300", "193,5"}},
         "FDO",
         "10/03/2025",
         1,
         nullptr},
        {"orthodontie et forfait de prothèse",
         {{"10/03/2025", "TO", "300", "193,5"}},
         "FDA",
         "10/03/2025",
         0,
         "Un forfait dentaire FDA ne peut être associé à un acte TO"},
        {"prothèse sans dépassement",
         {{"10/03/2025", "SPR", "107,5", "107,5"}},
         "FDC",
         "10/03/2025",
         0,
         "Il n'y a aucun dépassement sur l'acte SPR\r\n à prendre en compte par le forfait FDC"},
        {"un centime de dépassement",
         {{"10/03/2025", "PRO", "107,51", "107,5"}},
         "FDC",
         "10/03/2025",
         1,
         nullptr},
        {"lettre en minuscules",
         {{"10/03/2025", "spr", "150", "107,5"}},
         "FDA",
         "10/03/2025",
         0,
         "ne peut être associé à un acte spr"},
    };
    for (const Cas& c : cas) {
        // A new context per row, because the number returned depends on all lines entered so far.
        ContexteTarif t;
        for (const auto& [date, lettre, honoraires, base] : c.lignes)
            acte(t, date, lettre, honoraires, base);
        // The expected text may be just a piece of the message, as in the lower-case row, which
        // leaves out its beginning. The title carries the forfait's key letter.
        if (c.message)
            t.ihm().attendreMessage(Reponse::OK, QString::fromUtf8(c.message),
                                    QStringLiteral("Ajout de forfait ") + QString::fromLatin1(c.forfait));
        EXPECT_EQ(AjoutForfaitDentaire(t.feuille, t.ihm(), QString::fromLatin1(c.forfait),
                                       QString::fromLatin1(c.date)),
                  c.ligne)
            << c.nom;
        t.ihm().verifier();
    }
}

TEST(ForfaitsDentaires, ForfaitEtSonActePointentLUnVersLAutre) {
    ContexteTarif t;
    acte(t, "10/03/2025", "C", "30", "30");
    acte(t, "10/03/2025", "SPR", "150", "107,5");
    const std::int16_t rattache =
        AjoutForfaitDentaire(t.feuille, t.ihm(), QStringLiteral("FDA"), QStringLiteral("10/03/2025"));
    ASSERT_EQ(rattache, 2);
    acte(t, "10/03/2025", "FDA", "42,5", "0");
    LierForfaitDentaire(t.feuille, 3, rattache);
    EXPECT_EQ(t.feuille.LigneActe[3].LigneRattachee, 2);
    EXPECT_EQ(t.feuille.LigneActe[2].LigneRattachee, 3);
    EXPECT_EQ(t.feuille.LigneActe[1].LigneRattachee, 0);
    // No link to the spare line or beyond the lines.
    LierForfaitDentaire(t.feuille, 3, 0);
    LierForfaitDentaire(t.feuille, 9, 2);
    EXPECT_EQ(t.feuille.LigneActe[0].LigneRattachee, 0);
    EXPECT_EQ(t.feuille.LigneActe[2].LigneRattachee, 3);
}

// A forfait does not spoil a day of prostheses (SPR and FDA on the 10th), but a single C does.
// Blanks around the key letter are ignored here, so " TO " counts. A day without any act answers
// false, not true by default.
TEST(ForfaitsDentaires, JourDeProthesesSeulement) {
    ContexteTarif t;
    acte(t, "10/03/2025", "SPR", "150", "107,5");
    acte(t, "10/03/2025", "FDA", "42,5", "0");
    acte(t, "11/03/2025", "SPR", "150", "107,5");
    acte(t, "11/03/2025", "C", "30", "30");
    acte(t, "12/03/2025", " TO ", "300", "193,5");
    EXPECT_TRUE(ActesProtheseSeulsALaDate(t.feuille, QStringLiteral("10/03/2025")));
    EXPECT_FALSE(ActesProtheseSeulsALaDate(t.feuille, QStringLiteral("11/03/2025")));
    EXPECT_TRUE(ActesProtheseSeulsALaDate(t.feuille, QStringLiteral("12/03/2025")));
    EXPECT_FALSE(ActesProtheseSeulsALaDate(t.feuille, QStringLiteral("13/03/2025")));
}
