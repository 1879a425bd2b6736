#include "platform/sys/Processus.h"

#include "common/ContexteExecution.h"
#include "support/DialoguesDeTest.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {
// A tiny program that writes each argument it receives on its own line.
QStringList ecrireArguments(const QString& sortie, const QStringList& arguments) {
    return QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                       QStringLiteral("out=\"$1\"; shift; printf '%s\\n' \"$@\" > \"$out\""),
                       QStringLiteral("sh"), sortie} +
           arguments;
}

QStringList lignes(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}
} // namespace

TEST(Processus, LesArgumentsArriventIntacts) {
    QTemporaryDir dir;
    ContexteExecution ctx;
    auto d = installerDialogues(ctx);
    const QString sortie = dir.filePath("sortie avec blanc.txt");
    const QStringList args{QStringLiteral("C:\\Program Files\\Ostrel"),
                           QStringLiteral("\"guillemets\" et 'apostrophes'"),
                           QStringLiteral("$HOME;rm -rf *"), QStringLiteral("é à")};
    ASSERT_TRUE(LancerProgramme(ctx, ecrireArguments(sortie, args), 1, true, false));
    EXPECT_EQ(lignes(sortie), args);
    EXPECT_NE(ctx.processus.IdProcessusLance, 0);
    EXPECT_EQ(ctx.processus.HandleProcessusLance, ctx.processus.IdProcessusLance);
    EXPECT_EQ(ctx.processus.ResultatAttenteProcessus, 0);

    const QString sortie2 = dir.filePath("b.txt");
    ASSERT_TRUE(LancerProcessus(ctx, ecrireArguments(sortie2, {QStringLiteral("a b")}), true, true, 0));
    EXPECT_EQ(lignes(sortie2), QStringList{QStringLiteral("a b")});
}

TEST(Processus, SansAttendreRendLaMainAussitot) {
    QTemporaryDir dir;
    ContexteExecution ctx;
    auto d = installerDialogues(ctx);
    ctx.processus.HandleProcessusLance = 77;
    const QString fin = dir.filePath("fin");
    // The program waits for a file that only the test creates afterwards.
    const QStringList cmd{QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                          QStringLiteral("while [ ! -e \"$1\" ]; do sleep 0.01; done"), QStringLiteral("sh"),
                          fin};
    ASSERT_TRUE(LancerProgramme(ctx, cmd, 1, true, true));
    EXPECT_EQ(ctx.processus.HandleProcessusLance, 77);
    const pid_t pid = ctx.processus.IdProcessusLance;
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0); // still running
    QFile(fin).open(QIODevice::WriteOnly);
    EXPECT_EQ(waitpid(pid, nullptr, 0), pid);

    ASSERT_TRUE(LancerProcessus(ctx, {QStringLiteral("/bin/true")}, true, false, 0));
}

TEST(Processus, UnProgrammeIntrouvable) {
    ContexteExecution ctx;
    auto d = installerDialogues(ctx);
    const QStringList cmd{QStringLiteral("/nulle part/programme"), QStringLiteral("x y")};
    EXPECT_FALSE(LancerProgramme(ctx, cmd, 0, false, false));
    EXPECT_TRUE(d->vues().isEmpty());

    d->attendreMessage(
        dialogues::Reponse::OK,
        QStringLiteral("Impossible de démarrer : \r\n\"/nulle part/programme\" \"x y\"\r\n\r\nErreur 2\r\n"
                       "Fichier introuvable"));
    EXPECT_FALSE(LancerProgramme(ctx, cmd, 1, true, true));
    d->attendreMessage(dialogues::Reponse::OK,
                       QStringLiteral("Impossible de démarrer : \r\n\"/nulle part/programme\" \"x y\"\r\n"));
    EXPECT_FALSE(LancerProcessus(ctx, cmd, true, false, 0));
    EXPECT_FALSE(LancerProcessus(ctx, cmd, false, false, 0));
    // An overflow of the creation flags is always shown.
    d->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Dépassement de capacité"));
    EXPECT_FALSE(LancerProcessus(ctx, {QStringLiteral("/bin/true")}, false, false, 0x7FFFFFF0));
    ASSERT_EQ(d->vues().size(), 3);
    EXPECT_EQ(d->vues()[0].icone, dialogues::Icone::Exclamation);
    EXPECT_EQ(d->vues()[0].titre, QString());
}
