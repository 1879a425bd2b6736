/*
 * Loops on read with one 64 KiB stack buffer (1 << 16 = 65536 bytes), overwritten by each chunk,
 * so `morceau` must copy what it wants to keep.
 */
#include "platform/sys/LectureMorceaux.h"

#include <cerrno>
#include <unistd.h>

FinLecture LireParMorceaux(int fd,
                           const std::function<bool(const char* octets, std::size_t taille)>& morceau) {
    char tampon[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, tampon, sizeof tampon);
        if (n == 0) return FinLecture::Terminee;
        if (n < 0) {
            if (errno == EINTR) continue;
            return FinLecture::ErreurLecture;
        }
        if (!morceau(tampon, static_cast<std::size_t>(n))) return FinLecture::Arretee;
    }
}
