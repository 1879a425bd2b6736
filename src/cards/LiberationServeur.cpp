/*
 * Finds a running reader server from its pid file and asks it to stop. The pid file alone isn't
 * enough: ProcessusServeur also reads the process's command line, and EstServeurLecteur must
 * recognise the program and its instance there before a signal is sent. ArreterServeurGALSS tries
 * instance 1, then 2, and stops at the first one found.
 */
#include "cards/LiberationServeur.h"

#include "common/ContexteExecution.h"
#include "common/FichiersRepertoires.h"
#include "common/Trace.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <csignal>
#include <limits>
#include <unistd.h>

QString FichierPidServeur(int instance) {
    const QString rep = RepertoireTemporaire();
    if (rep.isEmpty()) return {};
    return rep + QStringLiteral("GALSVW32T1_I%1.pid").arg(instance);
}

bool EstServeurLecteur(const QByteArray& cmdline, const QString& repWindows, int instance) {
    // Links are resolved on both sides, so two paths to the same file compare equal. The result is
    // empty when the program file doesn't exist, and nothing is then recognised.
    const QString programme = QFileInfo(repWindows + kProgrammeServeur).canonicalFilePath();
    if (programme.isEmpty()) return false;
    // Linux separates the arguments in /proc cmdline with NUL bytes.
    const QList<QByteArray> args = cmdline.split('\0');
    // Run directly, the program is argument 0; a script run through its
    // interpreter is argument 1.
    qsizetype rangProgramme = -1;
    for (qsizetype i = 0; i < std::min<qsizetype>(2, args.size()) && rangProgramme < 0; ++i)
        if (!args[i].isEmpty() && QFileInfo(QString::fromLocal8Bit(args[i])).canonicalFilePath() == programme)
            rangProgramme = i;
    if (rangProgramme < 0) return false;
    // Anchored at the end of the argument: for instance 1, "/I1" and "/i1" match but "/I12"
    // doesn't.
    const QRegularExpression option(QStringLiteral("/I%1$").arg(instance),
                                    QRegularExpression::CaseInsensitiveOption);
    for (qsizetype i = rangProgramme + 1; i < args.size(); ++i)
        if (option.match(QString::fromLocal8Bit(args[i])).hasMatch()) return true;
    return false;
}

std::optional<pid_t> ProcessusServeur(const QString& repWindows, int instance) {
    const QString chemin = FichierPidServeur(instance);
    if (chemin.isEmpty()) return std::nullopt;
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly)) return std::nullopt;
    bool ok = false;
    const qlonglong pid = fichier.read(32).trimmed().toLongLong(&ok);
    // For kill, 0 and negative numbers aim at groups of processes, and 1 is the system's first
    // process; the program's own pid is refused too.
    if (!ok || pid <= 1 || pid > std::numeric_limits<pid_t>::max() || pid == ::getpid()) return std::nullopt;
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly)) return std::nullopt;
    if (!EstServeurLecteur(cmdline.readAll(), repWindows, instance)) return std::nullopt;
    return static_cast<pid_t>(pid);
}

void ArreterServeurGALSS(ContexteExecution& ctx) {
    const QString repWindows =
        ctx.requete.RepWindows.isEmpty() ? RepertoireWindows() : ctx.requete.RepWindows;
    for (int instance = 1; instance <= 2; ++instance) {
        const auto pid = ProcessusServeur(repWindows, instance);
        if (!pid) continue;
        // Success means that the signal was sent, not that the server has ended, hence "demandé"
        // in the trace.
        const bool arrete = ::kill(*pid, SIGTERM) == 0;
        EcrireTrace(ctx.requete, ctx.horloge,
                    QStringLiteral("Arrêt du serveur GALSS instance %1 (processus %2) : %3")
                        .arg(instance)
                        .arg(*pid)
                        .arg(arrete ? QStringLiteral("demandé") : QStringLiteral("impossible")));
        return;
    }
}
