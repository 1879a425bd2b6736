// Whose work rows a fill may remove: only a run of this process space whose
// process the system says does not exist, or whose number names a process
// started at another time. A process alive under another user or hidden
// from /proc, another space's key (a workstation of the same host name in
// its own container, another boot) and a key of another form are kept.
#include "common/TableTravail.h"
#include "platform/sys/InfosSysteme.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// A number that named a process a moment ago, now free.
qint64 numeroLibre() {
    const pid_t fils = ::fork();
    if (fils == 0) ::_exit(0);
    ::waitpid(fils, nullptr, 0);
    return fils;
}

QString cle(const QString& espace, qint64 pid, quint64 debut) {
    return espace + u'.' + QString::number(pid, 36) + u'.' + QString::number(debut, 36) +
           QStringLiteral(".0badf00d");
}

} // namespace

TEST(TableTravail, RunTermineSelonSonEspaceEtLeSysteme) {
    const QString ici = EspaceProcessus();
    const QString ailleurs =
        ici == QStringLiteral("00000000") ? QStringLiteral("00000001") : QStringLiteral("00000000");
    const QString run = CleRunTravail();
    EXPECT_LE(run.size(), 38);
    EXPECT_TRUE(run.startsWith(ici + u'.')) << run.toStdString();
    const quint64 debut = LireProcessus(::getpid()).debut;
    ASSERT_GT(debut, 0u);
    // The first process: another user's (EPERM) unless the tests run as
    // root, maybe hidden from /proc; its start as /proc tells it, if it does.
    const ProcessusMachine init = LireProcessus(1);
    const quint64 debutInit = init.etat == ProcessusMachine::Etat::Present ? init.debut : 1;
    const qint64 libre = numeroLibre();
    const struct {
        const char* cas;
        QString cle;
        bool terminee;
    } table[] = {
        {"ce run", run, false},
        {"ce processus, même départ", cle(ici, ::getpid(), debut), false},
        {"numéro repris par un processus d'un autre départ", cle(ici, ::getpid(), debut + 1), true},
        {"processus 1 vivant", cle(ici, 1, debutInit), false},
        {"processus qui n'existe plus", cle(ici, libre, debut), true},
        {"autre espace (ou clé faite du seul nom de l'hôte), processus inconnu ici",
         cle(ailleurs, libre, debut), false},
        {"autre espace, numéro repris ici", cle(ailleurs, ::getpid(), debut + 1), false},
        {"départ illisible à sa création", cle(ici, libre, 0), false},
        {"numéro illisible", ici + QStringLiteral(".zz!.1.0"), false},
        {"clé d'une autre forme", QStringLiteral("0b9a2a52-0f0a-4a57-9f3c-5c0b1d7d9e11"), false},
    };
    for (const auto& c : table)
        EXPECT_EQ(CleRunTerminee(c.cle), c.terminee) << c.cas << " " << c.cle.toStdString();
}
