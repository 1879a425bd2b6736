#pragma once
// What the kill tests share: strace stops a run at a chosen system call
// (SIGKILL injected there), under faketime's clock, at points drawn with a
// logged seed; CARVONEL_POINTS_ARRET gives their number (0: every point).
#include <QFile>
#include <QList>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>

inline const QString kHeureFactice = QStringLiteral("/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1");

inline bool TraceurUtilisable() {
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty() || !QFile::exists(kHeureFactice))
        return false;
    QProcess p;
    p.start(QStringLiteral("strace"),
            {QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("true")});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Points drawn among debut..fin (both included), sorted: `parDefaut` of
// them unless CARVONEL_POINTS_ARRET says otherwise.
inline QList<int> TirerPoints(int debut, int fin, quint32 graine, int parDefaut) {
    QList<int> tous;
    for (int i = debut; i <= fin; ++i)
        tous << i;
    bool ok = false;
    const int voulu = qEnvironmentVariableIntValue("CARVONEL_POINTS_ARRET", &ok);
    const int nombre = ok ? voulu : parDefaut;
    QList<int> points;
    QRandomGenerator gen(graine);
    while (!tous.isEmpty() && (nombre <= 0 || points.size() < nombre))
        points << tous.takeAt(gen.bounded(static_cast<int>(tous.size())));
    std::sort(points.begin(), points.end());
    return points;
}
