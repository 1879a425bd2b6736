#include "platform/sys/InfosSysteme.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QtEndian>

#include <cerrno>
#include <csignal>
#include <limits>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// Apart from the rest of the system's questions: the file writer, which the
// network stand-ins' libraries build in too, names its temporaries with
// this space, and those libraries take no dialog.
namespace {

// The texts that tell this process space from any other, or nullopt when
// the system does not give them all.
QByteArray lireProc(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.read(16384) : QByteArray();
}

QByteArray inodeEspace(const char* chemin) {
    struct stat espace {};
    if (::stat(chemin, &espace) != 0) return {};
    return QByteArray::number(static_cast<quint64>(espace.st_dev)) + ':' +
           QByteArray::number(static_cast<quint64>(espace.st_ino));
}

std::optional<QByteArray> sourceEspace() {
    // /proc must be this space's own: one mounted from another space would
    // name other processes under these numbers.
    char lien[32] = {};
    const ssize_t n = ::readlink("/proc/self", lien, sizeof lien - 1);
    if (n <= 0 ||
        !ProcDeCetEspace(QByteArray(lien, n), lireProc(QStringLiteral("/proc/self/status")), ::getpid()))
        return std::nullopt;
    QFile boot(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (!boot.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray demarrage = boot.read(128).trimmed();
    const QByteArray pids = inodeEspace("/proc/self/ns/pid");
    if (demarrage.isEmpty() || pids.isEmpty()) return std::nullopt;
    // The starts /proc gives are shifted by the reader's time space (a
    // container may have its own boot offset): runs of two time spaces
    // never judge each other. Empty on a system without them.
    return QSysInfo::machineHostName().toUtf8() + '\0' + demarrage + '\0' + pids + '\0' +
           inodeEspace("/proc/self/ns/time");
}

std::optional<quint64> debutDansProc(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return std::nullopt;
    // "pid (name) state ppid …": the name may hold blanks and brackets, the
    // fields are counted after its last closing bracket; the start is the
    // 22nd field, the 20th after it.
    const QByteArray ligne = stat.readAll();
    const qsizetype fin = ligne.lastIndexOf(')');
    if (fin < 0) return std::nullopt;
    const QList<QByteArray> champs = ligne.mid(fin + 1).simplified().split(' ');
    if (champs.size() < 20) return std::nullopt;
    bool ok = false;
    const quint64 debut = champs.at(19).toULongLong(&ok);
    if (!ok) return std::nullopt;
    return debut;
}

} // namespace

bool ProcDeCetEspace(const QByteArray& soi, const QByteArray& statut, qint64 pid) {
    const QByteArray numero = QByteArray::number(pid);
    if (soi != numero) return false;
    for (const QByteArray& ligne : statut.split('\n')) {
        if (!ligne.startsWith("NSpid:")) continue;
        const QList<QByteArray> numeros = ligne.mid(6).simplified().split(' ');
        return numeros.size() == 1 && numeros.first() == numero;
    }
    // A system that does not list the numbers: "self" alone tells.
    return true;
}

QString EspaceProcessus() {
    static const QString espace = [] {
        const std::optional<QByteArray> source = sourceEspace();
        const quint32 valeur =
            source ? qFromBigEndian<quint32>(
                         QCryptographicHash::hash(*source, QCryptographicHash::Sha1).left(4).constData())
                   : QRandomGenerator::system()->generate();
        return QStringLiteral("%1").arg(valeur, 8, 16, QLatin1Char('0'));
    }();
    return espace;
}

ProcessusMachine JugerProcessus(int erreurSignal, std::optional<quint64> debutLu) {
    ProcessusMachine p;
    if (erreurSignal == ESRCH) {
        p.etat = ProcessusMachine::Etat::Absent;
    } else if (debutLu) {
        p.etat = ProcessusMachine::Etat::Present;
        p.debut = *debutLu;
    }
    return p;
}

ProcessusMachine LireProcessus(qint64 pid) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return {};
    // /proc first: a process that ends between the two answers is then
    // told gone by the signal, never taken as one of another start.
    const std::optional<quint64> debut = debutDansProc(pid);
    const int erreur = ::kill(static_cast<pid_t>(pid), 0) == 0 ? 0 : errno;
    return JugerProcessus(erreur, debut);
}
