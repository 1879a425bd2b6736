// The act lines of the care sheet, the act being entered and the dates the
// sheet shows.
#include "ContexteTarif.h"
#include "common/ContexteExecution.h"
#include "tariff/EtatTarification.h"

#include <gtest/gtest.h>

using dialogues::Reponse;

// Acts are numbered from 1 and index 0 is a spare line, so a sheet with n acts holds n + 1 lines
// and an empty one still holds one.
TEST(FeuilleSoins, FeuilleVideNAQueLaLigneDeReserve) {
    FeuilleSoins f;
    f.NbActes = 0;
    DimensionneActes(f, f.NbActes, false, false);
    ASSERT_EQ(f.LigneActe.size(), 1u);
    EXPECT_EQ(f.NbActes, 0);
    EXPECT_FALSE(DerniereDateActe(f).isValid());
    // Only appended lines get their defaults: the spare line holds zeros.
    EXPECT_EQ(f.LigneActe[0].Quantite, 0);
    // Taux() is zero, whereas an appended line starts with a coefficient of 1.
    EXPECT_EQ(f.LigneActe[0].Coefficient, Taux());
}

TEST(FeuilleSoins, AjoutDUneLigneGardeLesAutresEtInitialiseLaNouvelle) {
    ContexteTarif t;
    for (const char* date : {"01/03/2025", "02/03/2025", "03/03/2025"}) {
        LigneActe& l = t.ligne(QString::fromLatin1(date), QStringLiteral("C"));
        l.MontantHonoraires = euros("30");
        l.Quantite = 2;
    }
    // The caller raises the count first, then resizes: 4 acts make 5 lines, and the new one is at
    // index 4.
    t.feuille.NbActes = 4;
    DimensionneActes(t.feuille, t.feuille.NbActes, true, true);
    ASSERT_EQ(t.feuille.LigneActe.size(), 5u);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(t.feuille.LigneActe[i].MontantHonoraires, euros("30")) << i;
        EXPECT_EQ(t.feuille.LigneActe[i].Quantite, 2) << i;
    }
    // The new line must not inherit anything from its neighbours: quantity and coefficient start
    // at 1, the amounts at zero, the texts empty and the link at 0, which means no attached line.
    const LigneActe& nouvelle = t.feuille.LigneActe[4];
    EXPECT_EQ(nouvelle.Quantite, 1);
    EXPECT_EQ(nouvelle.Coefficient, Taux::depuisEntier(1));
    EXPECT_TRUE(nouvelle.DateActe.isEmpty() && nouvelle.CodeActe.isEmpty() &&
                nouvelle.CodeExoSpecif.isEmpty());
    EXPECT_TRUE(nouvelle.MontantHonoraires.estNul() && nouvelle.BaseRemboursement.estNul());
    EXPECT_EQ(nouvelle.IndicateursCalcul, 0);
    EXPECT_EQ(nouvelle.LigneRattachee, 0);

    // Without keeping, every line starts empty again.
    DimensionneActes(t.feuille, 2, false, false);
    // Two acts and the spare line.
    ASSERT_EQ(t.feuille.LigneActe.size(), 3u);
    EXPECT_TRUE(t.feuille.LigneActe[1].MontantHonoraires.estNul());
    // This line held 2 before. It now holds 0 and not 1, since the defaults go to lines appended
    // while keeping the others.
    EXPECT_EQ(t.feuille.LigneActe[2].Quantite, 0);
}

// Each field is first given a value other than its default, so that a field the reset forgets
// would show.
TEST(FeuilleSoins, ActeSaisiRemisAZero) {
    FeuilleSoins f;
    f.ActeSaisi.CodeActe = QStringLiteral("K");
    f.ActeSaisi.Coefficient = coef("20");
    f.ActeSaisi.CodeExoSpecif = 4;
    f.ActeSaisi.Quantite = 3;
    f.ActeSaisi.Depassement = euros("10");
    InitSaisieActe(f);
    EXPECT_TRUE(f.ActeSaisi.CodeActe.isEmpty());
    EXPECT_EQ(f.ActeSaisi.Coefficient, Taux::depuisEntier(1));
    // Here "no specific exemption code" is the number -1, while in an act line the same field is
    // an empty text.
    EXPECT_EQ(f.ActeSaisi.CodeExoSpecif, -1);
    EXPECT_EQ(f.ActeSaisi.Quantite, 1);
    EXPECT_TRUE(f.ActeSaisi.Depassement.estNul());
}

TEST(FeuilleSoins, DerniereDateDesActes) {
    struct Cas {
        std::vector<const char*> dates;
        const char* derniere; // nullptr: none
    };
    // The latest date is sought by calendar, not by position or as text: 02/01/2002 wins over
    // 31/12/2001 in either order, though "31" sorts after "02". Texts that are no date are
    // skipped, so 32/01/2011 does not hide 10/10/2010.
    const Cas cas[] = {
        {{}, nullptr},
        {{"05/03/2025", "05/03/2025"}, "05/03/2025"},
        {{"31/12/2001", "02/01/2002"}, "02/01/2002"},
        {{"02/01/2002", "31/12/2001"}, "02/01/2002"},
        {{"pas une date", "10/10/2010", "32/01/2011"}, "10/10/2010"},
    };
    for (const Cas& c : cas) {
        // A new context per row, because ligne() adds to the sheet's existing lines.
        ContexteTarif t;
        for (const char* d : c.dates)
            t.ligne(QString::fromLatin1(d), QStringLiteral("C"));
        const QDate attendue = c.derniere ? jour(c.derniere) : QDate();
        EXPECT_EQ(DerniereDateActe(t.feuille), attendue) << c.dates.size();
    }
}

TEST(FeuilleSoins, DateDesSoinsDeLaZoneOuDeLaListe) {
    struct Cas {
        const char* nom;
        bool zoneVisible;
        bool listeVisible;
        QStringList liste;
        int selection;
        const char* message; // nullptr: none
        const char* date;    // nullptr: no date
    };
    // The list counts only when it is visible and the zone is not; in the other combinations the
    // zone's date is returned, even with both hidden. An empty list, a blank choice or no choice
    // gives a message and an invalid date.
    const Cas cas[] = {
        {"zone visible", true, false, {}, -1, nullptr, "14/07/2025"},
        {"rien de visible", false, false, {}, -1, nullptr, "14/07/2025"},
        {"zone et liste visibles", true, true, {QStringLiteral("01/01/2025")}, 0, nullptr, "14/07/2025"},
        {"liste vide", false, true, {}, -1, "Combo Date de Soins Vide !", nullptr},
        {"choix blanc", false, true, {QStringLiteral("  ")}, 0, "Combo Date de Soins Invalide", nullptr},
        {"sans choix",
         false,
         true,
         {QStringLiteral("01/01/2025")},
         -1,
         "Combo Date de Soins Invalide",
         nullptr},
        {"choix",
         false,
         true,
         {QStringLiteral("01/01/2025"), QStringLiteral("03/01/2025")},
         1,
         nullptr,
         "03/01/2025"},
    };
    for (const Cas& c : cas) {
        ContexteTarif t;
        // This date is in none of the lists, so the result tells which source was read.
        t.feuille.Date = QStringLiteral("14/07/2025");
        t.feuille.DateVisible = c.zoneVisible;
        t.feuille.fpDateVisible = c.listeVisible;
        t.feuille.fpDate = c.liste;
        t.feuille.fpDateSelection = c.selection;
        if (c.message)
            t.ihm().attendreMessage(Reponse::OK, QString::fromUtf8(c.message), QStringLiteral("Carvonel"));
        EXPECT_EQ(DateDesSoins(t.feuille, t.ihm()), c.date ? jour(c.date) : QDate()) << c.nom;
        t.ihm().verifier();
    }
}

TEST(FeuilleSoins, UneFeuilleEtUnEtatParExecution) {
    ContexteExecution ctx;
    FeuilleSoins& f = Feuille(ctx);
    f.NbActes = 3;
    // The address is compared, not the content: callers may keep the reference and still work on
    // the sheet that later calls return.
    EXPECT_EQ(&Feuille(ctx), &f);
    EXPECT_EQ(Feuille(ctx).NbActes, 3);
    Tarification(ctx).TarifMontant1[0] = euros("2,5");
    EXPECT_EQ(Tarification(ctx).TarifMontant1[0], euros("2,5"));
    // A new run starts from an empty sheet.
    ContexteExecution autre;
    // The first context is still alive with its 3 acts, so the sheet belongs to its context and is
    // not shared between runs.
    EXPECT_EQ(Feuille(autre).NbActes, 0);
    EXPECT_EQ(Feuille(autre).LigneActe.size(), 1u);
}
