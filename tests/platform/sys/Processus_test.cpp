/*
 * Starts real programs through the three launch functions and checks the result from two sides:
 * what the program left on disk, and what the launcher left in EtatProcessus. The programs are
 * small shell commands, so an argument list can be read back from a file and compared. Failures
 * are observed through the scripted dialogs, which hold the texts shown. Where the launcher does
 * not wait, the test itself must reap the child, using the process id kept in the state; a launch
 * with a time limit leaves nothing to reap.
 */
#include "platform/sys/Processus.h"

#include "support/DialoguesDeTest.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {
// A tiny program that writes each argument it receives on its own line.
QStringList ecrireArguments(const QString& sortie, const QStringList& arguments) {
    // After -c and the script, the shell takes the next word as $0, so "sh" fills that place and
    // the output path becomes $1. The shift drops the path, and "$@" then prints just the
    // arguments under test, one to a line.
    return QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                       QStringLiteral("out=\"$1\"; shift; printf '%s\\n' \"$@\" > \"$out\""),
                       QStringLiteral("sh"), sortie} +
           arguments;
}

// Gives an empty list for a file that cannot be opened, so a program that wrote nothing fails the
// comparison. Skipping empty parts removes the piece after the last newline; an empty argument
// would vanish the same way.
QStringList lignes(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}
} // namespace

TEST(Processus, LesArgumentsArriventIntacts) {
    QTemporaryDir dir;
    EtatProcessus etat;
    auto d = std::make_shared<DialoguesDeTest>();
    const QString sortie = dir.filePath("sortie avec blanc.txt");
    // Blanks, backslashes, both kinds of quotes, shell characters and accents: the list comes back
    // equal only if the arguments reach the program one by one, with no shell or quoting step
    // splitting or expanding them.
    const QStringList args{QStringLiteral("C:\\Program Files\\Ostrel"),
                           QStringLiteral("\"guillemets\" et 'apostrophes'"),
                           QStringLiteral("$HOME;rm -rf *"), QStringLiteral("é à")};
    ASSERT_TRUE(LancerProgramme(etat, d.get(), ecrireArguments(sortie, args), 1, true, false));
    EXPECT_EQ(lignes(sortie), args);
    EXPECT_NE(etat.IdProcessusLance, 0);
    EXPECT_EQ(etat.HandleProcessusLance, etat.IdProcessusLance);
    EXPECT_EQ(etat.ResultatAttenteProcessus, 0);

    const QString sortie2 = dir.filePath("b.txt");
    ASSERT_TRUE(LancerProcessus(d.get(), ecrireArguments(sortie2, {QStringLiteral("a b")}), true, true, 0));
    EXPECT_EQ(lignes(sortie2), QStringList{QStringLiteral("a b")});
}

TEST(Processus, SansAttendreRendLaMainAussitot) {
    QTemporaryDir dir;
    EtatProcessus etat;
    auto d = std::make_shared<DialoguesDeTest>();
    // An arbitrary mark: a launch that does not wait must leave the handle as it was, whereas the
    // waiting launch in the test above sets it to the process id.
    etat.HandleProcessusLance = 77;
    const QString fin = dir.filePath("fin");
    // The program waits for a file that only the test creates afterwards.
    const QStringList cmd{QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                          QStringLiteral("while [ ! -e \"$1\" ]; do sleep 0.01; done"), QStringLiteral("sh"),
                          fin};
    ASSERT_TRUE(LancerProgramme(etat, d.get(), cmd, 1, true, true));
    EXPECT_EQ(etat.HandleProcessusLance, 77);
    const pid_t pid = etat.IdProcessusLance;
    // With WNOHANG, 0 means the child exists and has not ended. The script cannot end before its
    // file appears, so this does not depend on timing.
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0); // still running
    QFile(fin).open(QIODevice::WriteOnly);
    EXPECT_EQ(waitpid(pid, nullptr, 0), pid);

    ASSERT_TRUE(LancerProcessus(d.get(), {QStringLiteral("/bin/true")}, true, false, 0));
}

TEST(Processus, UnProgrammeIntrouvable) {
    EtatProcessus etat;
    auto d = std::make_shared<DialoguesDeTest>();
    const QStringList cmd{QStringLiteral("/nulle part/programme"), QStringLiteral("x y")};
    // With 0 as display mode the failure is reported by the return value alone, and no dialog is
    // opened.
    EXPECT_FALSE(LancerProgramme(etat, d.get(), cmd, 0, false, false));
    EXPECT_TRUE(d->vues().isEmpty());

    d->attendreMessage(
        dialogues::Reponse::OK,
        QStringLiteral("Impossible de démarrer : \r\n\"/nulle part/programme\" \"x y\"\r\n\r\nErreur 2\r\n"
                       "Fichier introuvable"));
    EXPECT_FALSE(LancerProgramme(etat, d.get(), cmd, 1, true, true));
    d->attendreMessage(dialogues::Reponse::OK,
                       QStringLiteral("Impossible de démarrer : \r\n\"/nulle part/programme\" \"x y\"\r\n"));
    EXPECT_FALSE(LancerProcessus(d.get(), cmd, true, false, 0));
    EXPECT_FALSE(LancerProcessus(d.get(), cmd, false, false, 0));
    // An overflow of the creation flags is always shown.
    d->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Dépassement de capacité"));
    // 0x7FFFFFF0 is 15 below the largest signed 32-bit value, so adding a flag of 16 or more
    // overflows. /bin/true exists, so the failure comes from the flags, and the message appears
    // although the display argument is false.
    EXPECT_FALSE(LancerProcessus(d.get(), {QStringLiteral("/bin/true")}, false, false, 0x7FFFFFF0));
    // Three messages for five failed launches: the two silent ones add nothing.
    ASSERT_EQ(d->vues().size(), 3);
    EXPECT_EQ(d->vues()[0].icone, dialogues::Icone::Exclamation);
    EXPECT_EQ(d->vues()[0].titre, QString());
}

// With a time limit: a program that ends in time is waited for; one that
// does not is stopped at the limit and reaped; one missing is not started.
TEST(Processus, UnDelaiArreteLeProgrammeQuiNeFinitPas) {
    QTemporaryDir dir;
    EtatProcessus etat;
    const QString sortie = dir.filePath("s.txt");
    EXPECT_EQ(LancerProgrammeAvecDelai(etat, ecrireArguments(sortie, {QStringLiteral("x")}), 30000),
              FinProgramme::Terminee);
    EXPECT_EQ(lignes(sortie), QStringList{QStringLiteral("x")});

    // exec puts sleep in the place of the shell under the same process id, so stopping that id
    // stops the sleep itself and leaves no orphan behind.
    const QStringList sansFin{QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                              QStringLiteral("exec sleep 600")};
    QElapsedTimer chrono;
    chrono.start();
    EXPECT_EQ(LancerProgrammeAvecDelai(etat, sansFin, 200), FinProgramme::Arretee);
    // A wide bound for slow machines: far above the limit of 200 ms, yet far below the 600 s the
    // program would take by itself.
    EXPECT_LT(chrono.elapsed(), 20000);
    const pid_t pid = etat.IdProcessusLance;
    // Reaped: nothing of it is left to wait for.
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);

    // A program that was not started gives no value at all, which keeps it apart from both
    // Terminee and Arretee.
    EXPECT_EQ(LancerProgrammeAvecDelai(etat, {dir.filePath("absent")}, 1000), std::nullopt);
}
