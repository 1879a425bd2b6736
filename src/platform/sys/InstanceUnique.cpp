#include "platform/sys/InstanceUnique.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

InstanceUnique::InstanceUnique(const QString& repTemporairePrive) {
    m_chemin = repTemporairePrive;
    if (!m_chemin.endsWith(u'/')) m_chemin += u'/';
    m_chemin += nomFichierVerrou();
}

InstanceUnique::~InstanceUnique() {
    liberer();
}

bool InstanceUnique::acquerir() {
    if (m_fd >= 0) return true;
    const int fd =
        ::open(m_chemin.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void InstanceUnique::liberer() {
    if (m_fd < 0) return;
    // The file stays: removing it would let a third run lock a new file
    // while a second one still waits on the old.
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}
