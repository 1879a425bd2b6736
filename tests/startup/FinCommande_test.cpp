/*
 * Runs TerminerCommande against fake services, a fixed clock and scripted dialogs, then checks the
 * parameter rows, the calls made and the messages shown. Row 52 is the flag put back to "1" when
 * the command had marked the bases. Row 87 holds the archiving plan as text: a due date, then
 * optionally the day of the last reminder. A test sets the rows and the day first, queues the
 * answer to the reminder it expects, and only then ends the command.
 */
#include "ServicesFactices.h"
#include "common/ContexteExecution.h"
#include "startup/FinCommande.h"
#include "support/NomsDeCas.h"

#include <gtest/gtest.h>

namespace {

class FinCommandeTest : public ::testing::Test {
protected:
    // The starting state is one where a reminder may be shown: the command was handled, outside
    // the console. Row 1 and the two directories feed the program path and argument checked when
    // the user answers Oui.
    void SetUp() override {
        ihm = installerDialogues(contexte);
        auto& r = contexte.requete;
        r.CodeCommande = QStringLiteral("TAB");
        r.CommandeTraitee = true;
        r.RepApplication = QStringLiteral("/opt/carvonel/");
        r.RepEchange = QStringLiteral("/srv/ech/");
        services.parametres[1] = QStringLiteral("123456789");
        aujourdhui(QDate(2004, 3, 15));
    }
    // Only the day varies between tests; the hour stays at nine.
    void aujourdhui(QDate d) { contexte.horloge.fixer(QDateTime(d, QTime(9, 0))); }

    // Declared before services, which is built from it: members are initialised in declaration
    // order.
    ContexteExecution contexte;
    std::shared_ptr<DialoguesDeTest> ihm;
    ServicesFactices services{contexte};
};

TEST_F(FinCommandeTest, RemetLeDrapeauSeulementSiLaCommandeAvaitMarqueLesBases) {
    // Starting from "0" makes both outcomes visible: the first call leaves it alone, the second,
    // with BasesMarqueesOuvertes set, writes "1".
    services.parametres[52] = QStringLiteral("0");
    TerminerCommande(contexte.requete, contexte.horloge, contexte.ihm(), services);
    EXPECT_EQ(services.parametres.value(52), QStringLiteral("0"));
    contexte.requete.BasesMarqueesOuvertes = true;
    TerminerCommande(contexte.requete, contexte.horloge, contexte.ihm(), services);
    EXPECT_EQ(services.parametres.value(52), QStringLiteral("1"));
    EXPECT_EQ(services.traces.front(), QStringLiteral("Fin d'exécution de la commande TAB"));
}

// A care sheet whose mark never reached the bases (no number reserved)
// leaves the flag as it found it, here without a row.
TEST_F(FinCommandeTest, UneMarqueJamaisEcriteNeRemetPasLeDrapeau) {
    // Both flags are set, and the deferred mark wins: nothing is written to row 52. The call also
    // clears the deferred flag.
    contexte.requete.BasesMarqueesOuvertes = true;
    contexte.requete.MarqueOuvertureDifferee = true;
    TerminerCommande(contexte.requete, contexte.horloge, contexte.ihm(), services);
    // Tests for the key itself, since reading the value could not tell a missing row from an empty
    // one.
    EXPECT_FALSE(services.parametres.contains(52));
    EXPECT_FALSE(contexte.requete.MarqueOuvertureDifferee);
}

// One case: the text of row 87, the day the clock shows, and whether the reminder must appear.
struct CasRappel {
    const char* plan;
    QDate jour;
    bool rappel;
};

class RappelTest : public FinCommandeTest, public ::testing::WithParamInterface<CasRappel> {};

TEST_P(RappelTest, RappelleLArchivageAuPlusUneFoisParJour) {
    services.parametres[87] = QString::fromUtf8(GetParam().plan);
    aujourdhui(GetParam().jour);
    // The answer is queued only where a reminder is due; the number of views then proves whether
    // it was asked.
    if (GetParam().rappel)
        ihm->attendreMessage(dialogues::Reponse::Non, {}, QStringLiteral("Archivage des données"));
    TerminerCommande(contexte.requete, contexte.horloge, contexte.ihm(), services);
    EXPECT_EQ(ihm->vues().size(), GetParam().rappel ? 1u : 0u);
    // The plan is compared only without a reminder, because answering Non adds the day to it.
    if (!GetParam().rappel) {
        EXPECT_EQ(services.parametres.value(87), QString::fromUtf8(GetParam().plan));
    }
}

// A plan for 15/03/2004 is silent on the 14th and asks on the 15th or later, surrounding spaces
// ignored. With 16/03/2004 as second date it is silent on the 16th and asks again on the 17th. An
// unreadable second date counts as no reminder yet, while an unreadable first one silences the
// plan even if a valid date follows.
INSTANTIATE_TEST_SUITE_P(
    Plans, RappelTest,
    ::testing::Values(CasRappel{"15/03/2004", QDate(2004, 3, 14), false},
                      CasRappel{"15/03/2004", QDate(2004, 3, 15), true},
                      CasRappel{"  15/03/2004  ", QDate(2004, 4, 1), true},
                      CasRappel{"15/03/2004 16/03/2004", QDate(2004, 3, 16), false},
                      CasRappel{"15/03/2004 16/03/2004", QDate(2004, 3, 17), true},
                      CasRappel{"15/03/2004 n'importe", QDate(2004, 3, 17), true},
                      CasRappel{"bientôt 15/03/2004", QDate(2004, 3, 17), false},
                      CasRappel{"", QDate(2004, 3, 17), false}),
    [](const auto& i) {
        return test::NomDeCas(i.index, {i.param.plan, i.param.jour.toString(QStringLiteral("yyyyMMdd"))});
    });

TEST_F(FinCommandeTest, NonReporteAuLendemain) {
    services.parametres[87] = QStringLiteral("15/03/2004");
    ihm->attendreMessage(dialogues::Reponse::Non, {}, QStringLiteral("Archivage des données"));
    TerminerCommande(contexte.requete, contexte.horloge, contexte.ihm(), services);
    ASSERT_EQ(ihm->vues().size(), 1u);
    const auto& m = ihm->vues().front();
    EXPECT_EQ(m.boutons, dialogues::Boutons::OuiNonAnnuler);
    EXPECT_EQ(m.icone, dialogues::Icone::Question);
    EXPECT_EQ(m.texte, QStringLiteral("Un archivage de vos données a été programmé pour le 15/03/2004\n"
                                      "Voulez-vous démarrer l'archivage maintenant ?\n\n"
                                      "(Cliquer sur Annuler pour ne plus revoir ce message)\n"));
    // Non keeps the due date and appends today's, here the same day twice, which is what silences
    // the second call below.
    EXPECT_EQ(services.parametres.value(87), QStringLiteral("15/03/2004 15/03/2004"));
    EXPECT_TRUE(services.programmeLance.isEmpty());
    // Same day: no second reminder.
    TerminerCommande(contexte.requete, contexte.horloge, contexte.ihm(), services);
    EXPECT_EQ(ihm->vues().size(), 1u);
}

TEST_F(FinCommandeTest, OuiLanceLArchivageApresLaFermetureDesBases) {
    services.parametres[87] = QStringLiteral("15/03/2004");
    ihm->attendreMessage(dialogues::Reponse::Oui, {}, QStringLiteral("Archivage des données"));
    TerminerCommande(contexte.requete, contexte.horloge, contexte.ihm(), services);
    // Passes whether the row is emptied or removed, as a missing key also reads as an empty
    // string.
    EXPECT_EQ(services.parametres.value(87), QString());
    // The argument is row 1, an @ sign, then RepEchange.
    EXPECT_EQ(services.programmeLance, (QStringList{QStringLiteral("/opt/carvonel/Ostrel.exe"),
                                                    QStringLiteral("123456789@/srv/ech/")}));
    // The order matters: the bases are closed before the other program starts.
    EXPECT_EQ(services.appels,
              (QStringList{QStringLiteral("fermerBases"), QStringLiteral("lancerProgramme")}));
}

// Annuler drops the plan for good, where Non only postpones it to another day.
TEST_F(FinCommandeTest, AnnulerEffaceLePlanSansLancer) {
    services.parametres[87] = QStringLiteral("15/03/2004");
    ihm->attendreMessage(dialogues::Reponse::Annuler, {}, QStringLiteral("Archivage des données"));
    TerminerCommande(contexte.requete, contexte.horloge, contexte.ihm(), services);
    EXPECT_EQ(services.parametres.value(87), QString());
    EXPECT_TRUE(services.programmeLance.isEmpty());
}

TEST_F(FinCommandeTest, PasDeRappelHorsCommandePrincipaleNiDepuisLaConsole) {
    services.parametres[87] = QStringLiteral("15/03/2004");
    // Each call breaks one condition only. CommandeTraitee is set back to true before the console
    // mode is tried, so that the second silence can come from that mode alone.
    contexte.requete.CommandeTraitee = false;
    TerminerCommande(contexte.requete, contexte.horloge, contexte.ihm(), services);
    contexte.requete.CommandeTraitee = true;
    contexte.requete.ModeConsoleTest = true;
    TerminerCommande(contexte.requete, contexte.horloge, contexte.ihm(), services);
    EXPECT_TRUE(ihm->vues().isEmpty());
    // The bases are closed at each call, reminder or not.
    EXPECT_EQ(services.appels, (QStringList{QStringLiteral("fermerBases"), QStringLiteral("fermerBases")}));
}

} // namespace
