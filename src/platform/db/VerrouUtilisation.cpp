#include "platform/db/VerrouUtilisation.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

int ouvrirFichierVerrou(const QByteArray& chemin, const QByteArray& base, bool ecriture) {
    const int drapeaux = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    for (int essai = 0; essai < 3; ++essai) {
        int fd = ::open(chemin.constData(), (ecriture ? O_RDWR : O_RDONLY) | drapeaux);
        if (fd >= 0 || errno != ENOENT || !ecriture) return fd;
        fd = ::open(chemin.constData(), O_RDWR | O_CREAT | O_EXCL | drapeaux, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue; // made by another run meanwhile
            return -1;
        }
        // The base's owner, group and permissions: whoever may open the base
        // may take its lock. Changing the owner is root's alone; a group the
        // creator belongs to is allowed to anyone.
        // A file not made yet (the exchange file of a shared folder) lends
        // its folder's.
        struct stat st;
        const qsizetype barre = base.lastIndexOf('/');
        if (::stat(base.constData(), &st) == 0 ||
            (barre > 0 && ::stat(base.left(barre).constData(), &st) == 0)) {
            if (::fchown(fd, ::geteuid() == 0 ? st.st_uid : static_cast<uid_t>(-1), st.st_gid) != 0) {
                // Another group than ours: the permissions below still apply.
            }
            ::fchmod(fd, st.st_mode & 0666);
        }
        return fd;
    }
    return -1;
}

bool verrouiller(int fd, short type) {
    struct flock f {};
    f.l_type = type;
    f.l_whence = SEEK_SET;
    f.l_start = 0;
    f.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &f) == 0) return true;
    // A system without the open-file-description locks: the process locks.
    if (errno == EINVAL) return ::fcntl(fd, F_SETLK, &f) == 0;
    return false;
}

// The files whose exclusive lock this process holds, by how many holders.
QHash<QString, int>& exclusifsIci() {
    static QHash<QString, int> tenus;
    return tenus;
}

} // namespace

bool VerrouUtilisation::tenuExclusifIci(const QString& cheminBase) {
    return exclusifsIci().value(cheminBase) > 0;
}

QString VerrouUtilisation::cheminVerrou(const QString& cheminBase) {
    // Hidden beside the base: the listings of the folder do not show it.
    const qsizetype barre = cheminBase.lastIndexOf(u'/');
    return cheminBase.left(barre + 1) + u'.' + cheminBase.mid(barre + 1) + QStringLiteral("-verrou");
}

VerrouUtilisation::~VerrouUtilisation() {
    liberer();
}

Erreur VerrouUtilisation::prendre(const QString& cheminBase, Mode mode, int attenteMs) {
    liberer();
    const QByteArray chemin = QFile::encodeName(cheminVerrou(cheminBase));
    const QByteArray base = QFile::encodeName(cheminBase);
    int fd = ouvrirFichierVerrou(chemin, base, true);
    // A shared lock needs the file for reading only (a lock file that
    // another user made without the base's permissions).
    if (fd < 0 && mode == Mode::Partage && errno == EACCES) fd = ouvrirFichierVerrou(chemin, base, false);
    if (fd < 0) return erreur(code::AccesRefuse, cheminVerrou(cheminBase));
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return erreur(code::AccesRefuse, cheminVerrou(cheminBase));
    }
    const short type = mode == Mode::Partage ? F_RDLCK : F_WRLCK;
    QElapsedTimer chrono;
    chrono.start();
    while (!verrouiller(fd, type)) {
        if (errno != EAGAIN && errno != EACCES) {
            ::close(fd);
            return erreur(code::AccesRefuse, cheminVerrou(cheminBase));
        }
        if (chrono.elapsed() >= attenteMs) {
            ::close(fd);
            return erreur(code::BaseOuverteExclusivement, cheminBase);
        }
        QThread::msleep(10);
    }
    m_fd = fd;
    if (mode == Mode::Exclusif) {
        m_exclusif = cheminBase;
        ++exclusifsIci()[cheminBase];
    }
    return {};
}

void VerrouUtilisation::liberer() {
    if (m_fd < 0) return;
    if (!m_exclusif.isEmpty() && --exclusifsIci()[m_exclusif] <= 0) exclusifsIci().remove(m_exclusif);
    m_exclusif.clear();
    ::close(m_fd); // the lock goes with the file's last descriptor
    m_fd = -1;
}

} // namespace db
