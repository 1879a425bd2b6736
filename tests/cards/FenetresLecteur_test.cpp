// The reader windows over their logic: what they show and what their
// buttons do.
#include "ServicesLecteurTest.h"
#include "cards/ui/FrmConfirmDateHeure.h"
#include "cards/ui/M_VIT_CFG.h"
#include "cards/ui/M_VIT_TL.h"
#include "common/ConfigGalss.h"
#include "common/ContexteExecution.h"
#include "foundation/Horloge.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <gtest/gtest.h>

TEST(FenetresLecteur, ConfirmationDateHeure) {
    Horloge horloge;
    // The clock is set to a date unlike the one passed in, so the checks below can tell which of
    // the two filled the fields.
    horloge.fixer(QDateTime(QDate(2031, 5, 6), QTime(7, 8)));
    FrmConfirmDateHeure f(QStringLiteral("202612251030"), horloge);
    EXPECT_EQ(f.findChild<QDateEdit*>(QStringLiteral("DTPHeure"))->date(), QDate(2026, 12, 25));
    EXPECT_EQ(f.findChild<QTimeEdit*>(QStringLiteral("DTPTime"))->time(), QTime(10, 30));
    // Left any other way than by OK: an abandon.
    EXPECT_TRUE(f.DateHeureLecteur().isEmpty());
    // Only the time is changed; the result joins it to the untouched date, giving 202612251145.
    // The result is filled by the OK button, which is why it was empty before the click.
    f.findChild<QTimeEdit*>(QStringLiteral("DTPTime"))->setTime(QTime(11, 45));
    f.findChild<QPushButton*>(QStringLiteral("bouton_ok"))->click();
    EXPECT_EQ(f.DateHeureLecteur(), QStringLiteral("202612251145"));

    // A text that holds no date: the run's clock, never the machine's.
    FrmConfirmDateHeure sansDate(QStringLiteral("n'importe"), horloge);
    EXPECT_EQ(sansDate.findChild<QDateEdit*>(QStringLiteral("DTPHeure"))->date(), QDate(2031, 5, 6));
    EXPECT_EQ(sansDate.findChild<QTimeEdit*>(QStringLiteral("DTPTime"))->time(), QTime(7, 8));
}

TEST(FenetresLecteur, ConfigurationPagesEtFichiers) {
    RunLecteur run("CFG");
    // The file names checked below depend on the run's date, so the clock is fixed before the
    // window is built.
    run.ctx.horloge.fixer(QDateTime(QDate(2026, 12, 14), QTime(8, 15)));
    M_VIT_CFG f(run.s);
    f.activer();
    const auto* onglets = f.findChild<QTabWidget*>(QStringLiteral("Onglet"));
    ASSERT_EQ(onglets->count(), 1);
    EXPECT_EQ(onglets->tabText(0), QStringLiteral("Lecteur 1"));
    EXPECT_EQ(f.findChild<QLineEdit*>(QStringLiteral("VersionSSV"))->text(), QStringLiteral("01.31"));
    EXPECT_EQ(f.findChild<QLineEdit*>(QStringLiteral("Champ1_0"))->text(), QStringLiteral("CARVONEL"));
    // Both messages are queued in the order the click raises them: the confirmation, then the
    // information.
    run.ihm->attendreMessage(dialogues::Reponse::OK, {}, QStringLiteral(" Confirmation"));
    run.ihm->attendreMessage(dialogues::Reponse::OK, {}, QStringLiteral(" Information"));
    f.findChild<QPushButton*>(QStringLiteral("Bouton_Config"))->click();
    // The digits follow the fixed date: 26 for the year, then 348, the rank of 14 December in 2026
    // (365 - 17).
    const QString base = QStringLiteral("SV26348A");
    EXPECT_FALSE(run.reponse(base + QStringLiteral(".MIF")).isEmpty());
    EXPECT_FALSE(run.reponse(base + QStringLiteral(".TXT")).isEmpty());
}

TEST(FenetresLecteur, ConfigurationIllisibleFermeLaFenetre) {
    RunLecteur run("CFG");
    // The failure has to be in place before activer(), since that is where the configuration is
    // read and the window closes itself.
    run.lecteur.forcer("SSV_LireConfig", "F0F0");
    M_VIT_CFG f(run.s);
    f.activer();
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(run.s.erreurs.size(), 1u);
}

// After a download the cancel button changes role: it becomes "Quitter" and must leave the answer
// file as the download wrote it.
TEST(FenetresLecteur, TelechargementOkPuisQuitter) {
    RunLecteur run("TEL");
    const QString fichier = run.chemin(QStringLiteral("ABCD0107.MNT"));
    // The file is really written to the run's folder, because the window is given its path and
    // loads from there.
    test::ecrireOctets(fichier, "logiciel");
    M_VIT_TL f(run.s);
    f.findChild<QLineEdit*>(QStringLiteral("Version"))->setText(fichier);
    f.findChild<QPushButton*>(QStringLiteral("button_ok"))->click();
    // OK is disabled once the download has ended, so the same window cannot start a second one.
    EXPECT_FALSE(f.findChild<QPushButton*>(QStringLiteral("button_ok"))->isEnabled());
    EXPECT_EQ(f.findChild<QPushButton*>(QStringLiteral("button_annuler"))->text(), QStringLiteral("Quitter"));
    EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("message"))->text(),
              QStringLiteral("Téléchargement Logiciel Terminé"));
    const QByteArray reponse = run.reponse(QStringLiteral("B_TEL.REP"));
    EXPECT_TRUE(reponse.startsWith("ERR0000 "));
    f.findChild<QPushButton*>(QStringLiteral("button_annuler"))->click();
    // Comparing with the answer read before the click shows that quitting does not replace success
    // with the abandon line.
    EXPECT_EQ(run.reponse(QStringLiteral("B_TEL.REP")), reponse);
}

// Before any download the same button means abandon, and the command still gets an answer file,
// holding ERR0999.
TEST(FenetresLecteur, TelechargementAnnuleDEntree) {
    RunLecteur run("TEL");
    M_VIT_TL f(run.s);
    f.findChild<QPushButton*>(QStringLiteral("button_annuler"))->click();
    EXPECT_EQ(run.reponse(QStringLiteral("B_TEL.REP")), "ERR0999 Abandon Utilisateur\r\n");
}
