#include "platform/sys/InstanceUnique.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

InstanceUnique::InstanceUnique(const QString& repertoire, const QString& nom, unsigned droits)
    : m_droits(droits) {
    m_chemin = repertoire;
    if (!m_chemin.endsWith(u'/')) m_chemin += u'/';
    m_chemin += nom;
}

InstanceUnique::~InstanceUnique() {
    liberer();
}

InstanceUnique::Prise InstanceUnique::prendre() {
    if (m_fd >= 0) return Prise::Prise;
    const QByteArray chemin = m_chemin.toLocal8Bit();
    // Never through a link, never waiting on a pipe: whatever another user
    // put under the lock's name that is no regular file (a link, dangling
    // or not, a pipe, a folder) means the place is taken, not free.
    const int drapeaux = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::open(chemin.constData(), O_RDWR | O_CREAT | drapeaux, m_droits);
    // A lock file another user made in a shared folder, readable only: the
    // lock is taken all the same (on a local disk; a network share wants
    // it writable).
    if (fd < 0 && errno == EACCES) fd = ::open(chemin.constData(), O_RDONLY | drapeaux);
    if (fd < 0) {
        struct stat st;
        if (errno == ELOOP || errno == EISDIR || errno == ENXIO ||
            (::lstat(chemin.constData(), &st) == 0 && !S_ISREG(st.st_mode)))
            return Prise::Occupee;
        return Prise::Impossible;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Prise::Occupee;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int erreur = errno;
        ::close(fd);
        return erreur == EWOULDBLOCK ? Prise::Occupee : Prise::Impossible;
    }
    m_fd = fd;
    return Prise::Prise;
}

void InstanceUnique::liberer() {
    if (m_fd < 0) return;
    // The file stays: removing it would let a third run lock a new file
    // while a second one still waits on the old.
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}
