#include "ServicesFactices.h"
#include "common/ContexteExecution.h"
#include "startup/ConsoleTest.h"
#include "startup/Entree.h"
#include "startup/ui/F_QUORIN.h"
#include "support/NomsDeCas.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct CasConsole {
    const char* ligne;
    const char* commande;
    bool enchainement;
    bool option;
    const char* attendu;
};

class LigneConsoleTest : public ::testing::TestWithParam<CasConsole> {};

TEST_P(LigneConsoleTest, RemplaceLesTroisPointsDInterrogation) {
    const CasConsole& c = GetParam();
    EXPECT_EQ(LigneCommandeConsole(QString::fromUtf8(c.ligne), QString::fromUtf8(c.commande), c.enchainement,
                                   c.option),
              QString::fromUtf8(c.attendu));
}

INSTANTIATE_TEST_SUITE_P(Cas, LigneConsoleTest,
                         ::testing::Values(CasConsole{"???", "CFL", true, false, "CHN"},
                                           CasConsole{"???", "CFL", false, false, "CFL"},
                                           CasConsole{"???", "LPS", true, false, "LPS"},
                                           CasConsole{"???@/srv/ech", "LDH", false, false, "LDH@/srv/ech"},
                                           CasConsole{"???@/srv/ech", "DVF", false, true, "DVF#1@/srv/ech"},
                                           CasConsole{"???", "", false, false, ""}),
                         [](const auto& i) {
                             return test::NomDeCas(i.index, {i.param.ligne, i.param.commande,
                                                             i.param.enchainement ? QStringLiteral("enchaine")
                                                                                  : QStringLiteral("seul")});
                         });

// Button 0 shows its code before its label, while button 29 shows the label alone.
TEST(ConsoleTest, LesBoutonsPortentLeurCommandeDevantLeurLibelle) {
    EXPECT_EQ(LibelleBoutonConsole(kBoutonsConsole.at(0)), QStringLiteral("LPS - Lecture Carte CPS"));
    EXPECT_EQ(LibelleBoutonConsole(kBoutonsConsole.at(29)), QStringLiteral("No Version Carvonel.exe"));
    // One slot per button index. An index outside 0 to 29 makes at() throw, and a missing one
    // leaves its slot false, so the final check proves that the indexes cover the whole range.
    std::array<bool, 30> vus{};
    for (const auto& b : kBoutonsConsole)
        vus.at(static_cast<std::size_t>(b.index)) = true;
    EXPECT_TRUE(std::all_of(vus.begin(), vus.end(), [](bool v) { return v; }));
}

TEST(F_QUORIN, ExecuteLeBoutonChoisiUneSeuleFoisPuisSeFerme) {
    QString ligne = QStringLiteral("???@/srv/ech");
    QStringList executees;
    // The run callback captures ligne by reference, so it stores the text as the window left it,
    // not the placeholder given at the start.
    F_QUORIN fenetre(
        ligne, [&] { executees << ligne; }, [](const QString&) {});
    fenetre.Option1.at(22)->setChecked(true);
    fenetre.Bouton_Executer->click();
    // Comparing with a list of one entry checks the rewritten line and the single run at once.
    EXPECT_EQ(executees, QStringList{QStringLiteral("LDH@/srv/ech")});
    EXPECT_EQ(fenetre.result(), QDialog::Accepted);
}

TEST(F_QUORIN, CflAvecEnchainementLanceChn) {
    QString ligne = QStringLiteral("???");
    F_QUORIN fenetre(
        ligne, [] {}, [](const QString&) {});
    // Button 5 is the CFL one; the chaining box set next changes its code to CHN.
    fenetre.Option1.at(5)->setChecked(true);
    fenetre.Check_Enchainement->setChecked(true);
    fenetre.Bouton_Executer->click();
    EXPECT_EQ(ligne, QStringLiteral("CHN"));
}

TEST(F_QUORIN, SansBoutonChoisiRienNeSExecute) {
    QString ligne = QStringLiteral("???");
    bool execute = false;
    F_QUORIN fenetre(
        ligne, [&] { execute = true; }, [](const QString&) {});
    fenetre.Bouton_Executer->click();
    EXPECT_FALSE(execute);
    EXPECT_FALSE(fenetre.commandeExecutee());
    // Without a choice the placeholder must survive, since the caller owns this string and would
    // otherwise read a command nobody selected.
    EXPECT_EQ(ligne, QStringLiteral("???"));
}

TEST(F_QUORIN, MontreLesOptionsDeCompilation) {
    QString ligne = QStringLiteral("???");
    QString montre;
    // The third argument receives the text to show, so the test reads it without a dialogue being
    // opened.
    F_QUORIN fenetre(
        ligne, [] {}, [&](const QString& t) { montre = t; });
    fenetre.CmdParametresCompilation->click();
    EXPECT_EQ(montre, TexteOptionsCompilation());
}

class EntreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ihm = installerDialogues(contexte);
        // Main takes its Windows directory from this variable. It belongs to the whole process,
        // hence the unset in TearDown: a later test would otherwise look in a directory already
        // deleted.
        qputenv("CARVONEL_WINDOWS_DIR", windows.path().toUtf8());
    }
    void TearDown() override { qunsetenv("CARVONEL_WINDOWS_DIR"); }
    // Creates an empty file under the reader server's name. Its presence is enough for the start
    // check, as its content is not read before the next step.
    void installer() {
        QFile f(windows.filePath(kProgrammeServeurLecteur));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    QTemporaryDir windows;
    ContexteExecution contexte;
    std::shared_ptr<DialoguesDeTest> ihm;
    // Built from contexte, so it must stay declared after it: members are initialised in
    // declaration order.
    ServicesFactices services{contexte};
};

TEST_F(EntreeTest, UneSecondeInstanceEstRefuseeSansRienFaire) {
    bool console = false;
    ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral(" Boîte de Fonctions déjà chargée"),
                         QStringLiteral("Attention"));
    EXPECT_EQ(Main(contexte, services, {QStringLiteral("VER@/e")}, true,
                   [&] {
                       console = true;
                       return IssueCommande::Executee;
                   }),
              kSortieRefus);
    ASSERT_EQ(ihm->vues().size(), 1u);
    EXPECT_EQ(ihm->vues().front().texte, QStringLiteral(" Boîte de Fonctions déjà chargée"));
    EXPECT_EQ(ihm->vues().front().titre, QStringLiteral("Attention"));
    EXPECT_TRUE(services.traces.isEmpty());
    EXPECT_TRUE(services.appels.isEmpty());
    // The command line is still empty: the refusal comes before the arguments are stored.
    EXPECT_TRUE(contexte.requete.LigneCommande.isEmpty());
}

// installer() is not called, so the reader server program is missing from the temporary directory
// and the start stops on that check.
TEST_F(EntreeTest, SansServeurLecteurLeDispatcheurNeTournePasMaisLaFinSi) {
    contexte.requete.CodeCommande.clear();
    ihm->attendreMessage(dialogues::Reponse::OK,
                         QStringLiteral("Les API Sesam/Vorara ne sont pas installées."),
                         QStringLiteral("Attention Système Incomplet"));
    EXPECT_EQ(
        Main(contexte, services, {QStringLiteral("VER@/e")}, false, [] { return IssueCommande::Executee; }),
        kSortieRefus);
    ASSERT_EQ(ihm->vues().size(), 1u);
    EXPECT_EQ(ihm->vues().front().texte, QStringLiteral("Les API Sesam/Vorara ne sont pas installées."));
    EXPECT_EQ(ihm->vues().front().titre, QStringLiteral("Attention Système Incomplet"));
    EXPECT_EQ(ihm->vues().front().icone, dialogues::Icone::Critique);
    EXPECT_EQ(contexte.requete.RepWindows, windows.path() + u'/');
    // The closing step runs even though no command did, and it is the sole call recorded.
    EXPECT_EQ(services.appels, QStringList{QStringLiteral("fermerBases")});
    EXPECT_TRUE(services.fichiers.isEmpty());
}

// installer() is not called here either, yet the run succeeds: the console opens without the
// reader server being present.
TEST_F(EntreeTest, TroisPointsDInterrogationOuvrentLaConsole) {
    bool console = false;
    EXPECT_EQ(Main(contexte, services, {QStringLiteral("???@/e")}, false,
                   [&] {
                       console = true;
                       return IssueCommande::Executee;
                   }),
              kSortieReussite);
    EXPECT_TRUE(console);
    EXPECT_TRUE(contexte.requete.ModeConsoleTest);
    EXPECT_TRUE(services.appels.isEmpty());
}

TEST_F(EntreeTest, LesArgumentsFormentLaLigneDeCommande) {
    installer();
    // No host identity file in this Windows directory: the run stops there.
    ihm->attendreMessage(dialogues::Reponse::OK, {}, QStringLiteral("Problème dans l'appel CARVONEL.DLL"));
    EXPECT_EQ(Main(contexte, services, {QStringLiteral("XPA@/mon"), QStringLiteral("echange")}, false,
                   [] { return IssueCommande::Executee; }),
              kSortieRefus);
    // The arguments are joined with a space, so a path split by the shell is whole again:
    // "XPA@/mon" and "echange" give the directory "/mon echange/", with the final slash added.
    EXPECT_EQ(contexte.requete.LigneCommande, QStringLiteral("XPA@/mon echange"));
    EXPECT_EQ(contexte.requete.RepEchange, QStringLiteral("/mon echange/"));
}

} // namespace
