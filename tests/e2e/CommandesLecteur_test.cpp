// Whole runs of the reader commands against the simulated reader of the
// Windows directory: configuration and its report files, reader clock,
// software download, release of the reader server.
#include "ExecutionCarvonel.h"
#include "support/OctetsFichier.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QString kFixtures = QStringLiteral(CARVONEL_SOURCE_DIR "/tests/cards/fixtures/");

// A run whose Windows directory holds the simulated reader's folder.
struct RunLecteur : ExecutionCarvonel {
    // The base class is built first, so the Windows directory path is already known when the
    // folder is made; forcer needs that folder to exist before it can write into it.
    RunLecteur() { QDir().mkpath(lecteur()); }
    QString lecteur() const { return cheminWindows(QStringLiteral("lecteur")); }
    QByteArray fichierLecteur(const QString& nom) const { return test::lireOctets(lecteur() + u'/' + nom); }
    // Makes the simulated reader return the given code for one function, through its retours.ini.
    // The file is rewritten whole with a single entry, so a second call replaces the first instead
    // of adding to it.
    void forcer(const QByteArray& fonction, const QByteArray& code) const {
        test::ecrireOctets(lecteur() + QStringLiteral("/retours.ini"),
                           "[Retours]\r\n" + fonction + "=" + code + "\r\n");
    }
    // The text before the @ is the command with its argument, if it has one: "EDH203101020304"
    // becomes "EDH203101020304@" followed by the exchange directory. Returns the exit code of the
    // run.
    int lancer(const QString& commande, const QStringList& reponses = {}, const QString& date = {}) {
        return executer(commande + u'@' + echange(), reponses, date);
    }
};

TEST(CommandesLecteur, CFGEcritLesDeuxFichiersDeConfiguration) {
    RunLecteur run;
    // The button, the confirmation, the end message, then leave the window.
    ASSERT_EQ(run.lancer(QStringLiteral("CFG"),
                         {QStringLiteral("Bouton_Config"), QStringLiteral("OK"), QStringLiteral("OK"),
                          QStringLiteral("&Quitter")},
                         QStringLiteral("2026-12-14 08:15:42")),
              0)
        << run.sortieErreur().toStdString();
    // The expected MIF is the fixture with its AGR0000042 value replaced by the number this run
    // writes; the TXT is compared unchanged.
    QByteArray mif = test::lireOctets(kFixtures + "configuration-simulee.MIF");
    mif.replace("\"AGR0000042\"", "\"123456789012\"");
    // The run's date is fixed because the file name follows it: 14 December 2026 is day 348 of the
    // year, which gives 26348.
    EXPECT_EQ(run.fichier(QStringLiteral("SV26348A.MIF")), mif);
    EXPECT_EQ(run.fichier(QStringLiteral("SV26348A.TXT")),
              test::lireOctets(kFixtures + "configuration-simulee.TXT"));
    // The window answers nothing unless the clock is set from it.
    EXPECT_FALSE(run.existe(QStringLiteral("B_CFG.REP")));
}

// With the card-services debugging switch the configuration's groups are
// shown in the group viewer before the window: a scripted run answers the
// viewer, then the window, and ends; a script that runs out ends it too.
TEST(CommandesLecteur, CFGMontreLesGroupesPuisSaFenetreEtSeTermine) {
    struct Cas {
        const char* nom;
        QStringList script;
    };
    const Cas cas[] = {
        {"viewer then window", {QStringLiteral("Cmd_Ok"), QStringLiteral("Bouton_Retour")}},
        {"script run out", {}},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        RunLecteur run;
        // Written before the launch so that the run finds the switch when it starts.
        test::ecrireOctets(run.cheminEchange(QStringLiteral("VORARA.INI")), "[CNDA]\r\nVisu_API=OUI\r\n");
        ASSERT_EQ(run.lancer(QStringLiteral("CFG"), k.script), 0) << run.sortieErreur().toStdString();
        const QStringList vues = run.journal();
        // Exactly two windows, the viewer first. The count is asserted because the next lines
        // index both entries.
        ASSERT_EQ(vues.size(), 2) << vues.join(u'\n').toStdString();
        EXPECT_TRUE(vues[0].contains(QStringLiteral("\tvisu_grp\t"))) << vues[0].toStdString();
        EXPECT_TRUE(vues[1].contains(QStringLiteral("\tM_VIT_CFG\t"))) << vues[1].toStdString();
        EXPECT_FALSE(run.existe(QStringLiteral("B_CFG.REP")));
    }
}

TEST(CommandesLecteur, CFGRegleLHorlogeEtRepondDansBCFG) {
    RunLecteur run;
    ASSERT_EQ(
        run.lancer(QStringLiteral("CFG"), {QStringLiteral("MajDate"),
                                           QStringLiteral("DTPHeure=2030-06-01\tDTPTime=07:45\tbouton_ok"),
                                           QStringLiteral("Bouton_Retour")}),
        0)
        << run.sortieErreur().toStdString();
    EXPECT_EQ(run.fichier(QStringLiteral("B_CFG.REP")),
              "ERR0000 Mise a Jour Date et Heure du Lecteur Vorara OK \r\n");
    // A second run on the same directories: the clock set from the window must have outlived the
    // first process.
    ASSERT_EQ(run.lancer(QStringLiteral("LDH")), 0);
    // The last digit of the minutes is left out because the clock goes on between the two runs:
    // 07:45 set and anything up to 07:49 read both match 074.
    EXPECT_TRUE(run.fichier(QStringLiteral("B_LDH.REP")).contains("\r\n20300601074"))
        << run.fichier(QStringLiteral("B_LDH.REP")).toStdString();
}

TEST(CommandesLecteur, EDHPuisLDHLisentEtReglentLHorloge) {
    RunLecteur run;
    // No text (and "#1" from a command line opens no window): the present time.
    ASSERT_EQ(run.lancer(QStringLiteral("EDH#1"), {}, QStringLiteral("2026-12-14 08:15:00")), 0);
    EXPECT_EQ(run.fichier(QStringLiteral("B_EDH.REP")),
              "ERR0000 Mise a Jour Date et Heure du Lecteur Vorara OK \r\n");
    // Launched with the same date as the EDH run, so the whole answer can be compared, down to the
    // minute 0815.
    ASSERT_EQ(run.lancer(QStringLiteral("LDH"), {}, QStringLiteral("2026-12-14 08:15:00")), 0);
    EXPECT_EQ(run.fichier(QStringLiteral("B_LDH.REP")),
              "ERR0000 Lecture Date et Heure du Lecteur Vorara OK \r\n202612140815 ; AAAAMMJJHHMN\r\n");
    EXPECT_TRUE(run.journal().isEmpty());

    // Here the time comes from the command's text, year first: 2 January 2031 at 03:04. The later
    // check stops at 030, which leaves room up to 03:09.
    ASSERT_EQ(run.lancer(QStringLiteral("EDH203101020304")), 0);
    EXPECT_EQ(run.fichier(QStringLiteral("B_EDH.REP")),
              "ERR0000 Mise a Jour Date et Heure du Lecteur Vorara OK \r\n");
    ASSERT_EQ(run.lancer(QStringLiteral("LDH")), 0);
    EXPECT_TRUE(run.fichier(QStringLiteral("B_LDH.REP")).contains("\r\n20310102030"))
        << run.fichier(QStringLiteral("B_LDH.REP")).toStdString();
}

TEST(CommandesLecteur, LDHLecteurAbsentRepondLeCode) {
    RunLecteur run;
    // The forced code must come back in the answer as ERR followed by F001.
    run.forcer("SSV_LireDateLecteur", "F001");
    // A failure answer: exit code 1.
    ASSERT_EQ(run.lancer(QStringLiteral("LDH")), 1);
    const QByteArray reponse = run.fichier(QStringLiteral("B_LDH.REP"));
    EXPECT_TRUE(reponse.startsWith("ERRF001 ")) << reponse.toStdString();
    // A single line end means the error line stands alone, whereas a successful reading adds a
    // second line with the date.
    EXPECT_EQ(reponse.count("\r\n"), 1);
}

TEST(CommandesLecteur, TELRefuseeForceePuisQuitter) {
    RunLecteur run;
    const QString logiciel = run.cheminEchange(QStringLiteral("ABCD0050.MNT"));
    // The size matters below: 200 bytes need a length of two bytes, and the question must quote
    // this figure. The group's length 0xCF is 207: 5 for the version field, 2 for the file's
    // length and 200 for its content.
    test::ecrireOctets(logiciel, QByteArray(200, 'L'));
    ASSERT_EQ(run.lancer(QStringLiteral("TEL"),
                         {QStringLiteral("Version=") + logiciel + QStringLiteral("\tbutton_ok"),
                          QStringLiteral("OK"), QStringLiteral("Quitter")}),
              0)
        << run.sortieErreur().toStdString();
    // The literal is cut after \xE9 because the following c is a hexadecimal digit and would be
    // read as part of the escape.
    EXPECT_EQ(run.fichier(QStringLiteral("B_TEL.REP")), "ERR0000 T\xE9l\xE9"
                                                        "chargement Logiciel OK\r\n");
    // Forced: the reader took the file with the version 0000.
    const QByteArray charge = run.fichierLecteur(QStringLiteral("telechargement.grp"));
    // Group 50, its length on 0x81 and one byte, then field 1.
    EXPECT_EQ(charge.left(4), QByteArray("\x00\x32\x81\xCF", 4));
    // One length byte, 4, then the version. The literal is cut here too, or the zeros would extend
    // the \x04 escape.
    EXPECT_EQ(charge.mid(4, 5), QByteArray("\x04"
                                           "0000"));
    EXPECT_TRUE(charge.endsWith(QByteArray(200, 'L')));
    // The question named the file and its size.
    const QStringList journal = run.journal();
    ASSERT_FALSE(journal.isEmpty());
    EXPECT_TRUE(journal.join(u'\n').contains(logiciel + QStringLiteral(" (200 octets)")));
}

TEST(CommandesLecteur, TELRefuseeNonForcee) {
    RunLecteur run;
    const QString logiciel = run.cheminEchange(QStringLiteral("ABCD0050.MNT"));
    // One byte is enough, since the content must not reach the reader: Annuler to the question
    // leaves the reader's refusal as the answer, and the exit code is 1.
    test::ecrireOctets(logiciel, "L");
    ASSERT_EQ(run.lancer(QStringLiteral("TEL"),
                         {QStringLiteral("Version=") + logiciel + QStringLiteral("\tbutton_ok"),
                          QStringLiteral("Annuler"), QStringLiteral("Quitter")}),
              1);
    EXPECT_TRUE(run.fichier(QStringLiteral("B_TEL.REP")).startsWith("ERRF033 "));
    EXPECT_TRUE(run.fichierLecteur(QStringLiteral("telechargement.grp")).isEmpty());
}

TEST(CommandesLecteur, TELAbandonDEntree) {
    RunLecteur run;
    // Cancelled before a file is chosen, so the answer carries the user's abandon, 0999, instead
    // of a reader code.
    ASSERT_EQ(run.lancer(QStringLiteral("TEL"), {QStringLiteral("&Annuler")}), 1);
    EXPECT_EQ(run.fichier(QStringLiteral("B_TEL.REP")), "ERR0999 Abandon Utilisateur\r\n");
}

TEST(CommandesLecteur, LIBArreteLeServeurSimule) {
    RunLecteur run;
    const QString serveur = run.cheminWindows(QStringLiteral("GALSVW32.exe"));
    // QFile::copy does not overwrite an existing file, so the old one goes first.
    QFile::remove(serveur);
    ASSERT_TRUE(QFile::copy(QStringLiteral(CARVONEL_SOURCE_DIR "/data/windows/GALSVW32.exe"), serveur));
    QFile::setPermissions(serveur, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The server runs as the program's own user, with the same private folder.
    const QString prive = run.repertoireTemporairePrive();
    // TMPDIR must be the parent, because the private folder is found beneath it: handing over the
    // folder itself would put the server's files one level too deep.
    QDir parent(prive);
    parent.cdUp();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), parent.path());
    p.setProcessEnvironment(env);
    p.start(serveur, {QStringLiteral("/T1"), QStringLiteral("/I1")});
    ASSERT_TRUE(p.waitForStarted(5000));
    // waitForStarted tells that the process exists, not that it has written its pid file, named
    // after the two arguments T1 and I1. LIB is launched once that file is there.
    QDeadlineTimer delai(5000);
    while (!delai.hasExpired() && !QFile::exists(prive + QStringLiteral("GALSVW32T1_I1.pid")))
        QThread::msleep(20);
    // The loop also ends on timeout, so the file is checked again.
    ASSERT_TRUE(QFile::exists(prive + QStringLiteral("GALSVW32T1_I1.pid")));

    ASSERT_EQ(run.lancer(QStringLiteral("LIB")), 0) << run.sortieErreur().toStdString();
    EXPECT_TRUE(p.waitForFinished(5000));
    EXPECT_FALSE(run.existe(QStringLiteral("B_LIB.REP")));
    EXPECT_TRUE(run.journal().isEmpty());
    // The wait above is an EXPECT, so a server that LIB did not stop still reaches this line and
    // is killed.
    if (p.state() != QProcess::NotRunning) p.kill();
}

} // namespace
