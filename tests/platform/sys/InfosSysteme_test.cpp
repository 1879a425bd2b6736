// A process's end as the program judges it from the system's two answers:
// only "no such process" ends one; a process this user may not signal, or
// one /proc hides (hidepid), is alive; a number /proc shows is compared
// with its start.
#include "platform/sys/InfosSysteme.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <unistd.h>

namespace {

using Etat = ProcessusMachine::Etat;

} // namespace

TEST(InfosSysteme, FinDUnProcessusSelonLeSysteme) {
    const struct {
        const char* cas;
        int erreurSignal;
        std::optional<quint64> debutLu;
        Etat etat;
        quint64 debut;
    } table[] = {
        {"n'existe pas", ESRCH, std::nullopt, Etat::Absent, 0},
        {"fini entre les deux réponses", ESRCH, 4242, Etat::Absent, 0},
        {"vivant, visible", 0, 4242, Etat::Present, 4242},
        {"d'un autre utilisateur, visible", EPERM, 4242, Etat::Present, 4242},
        {"d'un autre utilisateur, caché de /proc", EPERM, std::nullopt, Etat::Inconnu, 0},
        {"vivant, /proc illisible", 0, std::nullopt, Etat::Inconnu, 0},
    };
    for (const auto& c : table) {
        const ProcessusMachine p = JugerProcessus(c.erreurSignal, c.debutLu);
        EXPECT_EQ(p.etat, c.etat) << c.cas;
        EXPECT_EQ(p.debut, c.debut) << c.cas;
    }
}

// The space is 8 hex digits, the same at every call; this process is seen
// alive with a start.
TEST(InfosSysteme, EspaceEtProcessusCourant) {
    const QString espace = EspaceProcessus();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}$")).match(espace).hasMatch())
        << espace.toStdString();
    EXPECT_EQ(EspaceProcessus(), espace);
    const ProcessusMachine soi = LireProcessus(::getpid());
    EXPECT_EQ(soi.etat, Etat::Present);
    EXPECT_GT(soi.debut, 0u);
    for (const qint64 pid : {qint64{0}, qint64{-1}, qint64{1} << 40})
        EXPECT_EQ(LireProcessus(pid).etat, Etat::Inconnu) << pid;
}

// A /proc is taken as this space's only when it lists one number for this
// process, its own: an outer space's /proc may show the same number by a
// coincidence, then the outer one beside it.
TEST(InfosSysteme, ProcDeCetEspaceSelonSesNumeros) {
    const struct {
        const char* cas;
        QByteArray soi;
        QByteArray statut;
        bool sien;
    } table[] = {
        {"le sien", "2", "Name:\tcarvonel\nNSpid:\t2\nNSpgid:\t2\n", true},
        {"celui de l'espace englobant, numéros égaux", "2", "Name:\tcarvonel\nNSpid:\t2\t2\n", false},
        {"celui de l'espace englobant", "20907", "NSpid:\t20907\t2\n", false},
        {"self d'un autre processus", "3", "NSpid:\t3\n", false},
        {"système sans NSpid", "2", "Name:\tcarvonel\nPid:\t2\n", true},
        {"statut illisible", "2", "", true},
    };
    for (const auto& c : table)
        EXPECT_EQ(ProcDeCetEspace(c.soi, c.statut, 2), c.sien) << c.cas;
}
