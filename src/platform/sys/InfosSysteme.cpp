#include "platform/sys/InfosSysteme.h"

#include "platform/dialogs/Dialogues.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <limits>
#include <sys/types.h>

QString VersionSystemeFSE() {
    return QStringLiteral("NT ") + QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion();
}

QString ChoisirRepertoire(dialogues::Dialogues& ihm, const QString& titre) {
    const auto choix = ihm.dossier(titre, QString());
    if (!choix || choix->isEmpty() || !QFileInfo(*choix).isDir()) return {};
    return *choix;
}

ProcessusMachine LireProcessus(qint64 pid) {
    ProcessusMachine p;
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return p;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        if (!QFileInfo::exists(QStringLiteral("/proc/self/stat"))) return p;
        if (!QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid))) p.etat = ProcessusMachine::Etat::Absent;
        return p;
    }
    // "pid (name) state ppid …": the name may hold blanks and brackets, the
    // fields are counted after its last closing bracket; the start is the
    // 22nd field, the 20th after it.
    const QByteArray ligne = stat.readAll();
    const qsizetype fin = ligne.lastIndexOf(')');
    if (fin < 0) return p;
    const QList<QByteArray> champs = ligne.mid(fin + 1).simplified().split(' ');
    if (champs.size() < 20) return p;
    bool ok = false;
    const quint64 debut = champs.at(19).toULongLong(&ok);
    if (!ok) return p;
    p.etat = ProcessusMachine::Etat::Present;
    p.debut = debut;
    return p;
}
