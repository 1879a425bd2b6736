/*
 * Swaps system calls inside SQLite's "unix" VFS so that a commit reaches the disk and is still
 * reported as failed. The substitutes for ftruncate and unlink make the real call first, then fail
 * once and raise g_panneFaite; from then on the read substitutes fail. SQLite calls them as plain
 * functions without a context, so their state is global and two objects cannot overlap.
 */
#include "support/ValidationIncertaine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

namespace {
sqlite3_syscall_ptr g_tronquerSysteme = nullptr;
sqlite3_syscall_ptr g_retirerSysteme = nullptr;
// The three read pointers may be null, when SQLite was built without that call; such a call is
// neither replaced nor restored.
sqlite3_syscall_ptr g_lireSysteme = nullptr;
sqlite3_syscall_ptr g_preadSysteme = nullptr;
sqlite3_syscall_ptr g_pread64Systeme = nullptr;
bool g_panneFaite = false;
bool g_plusieursBases = false;

// "-mj" marks the name of a super-journal, whose removal is the moment a commit over several bases
// takes effect: the real unlink must come before the error.
int retirerPuisEchouer(const char* chemin) {
    const int r = reinterpret_cast<int (*)(const char*)>(g_retirerSysteme)(chemin);
    if (g_panneFaite || !std::strstr(chemin, "-mj")) return r;
    g_panneFaite = true;
    errno = EIO;
    return -1;
}
// ftruncate gets no name, so the descriptor's path is read from /proc: "/tmp/b.db-journal" matches
// by its last 8 characters. The test n <= 8 also covers a failed readlink (-1).
int tronquerPuisEchouer(int fd, off_t taille) {
    char lien[64];
    char cible[4096] = {};
    std::snprintf(lien, sizeof lien, "/proc/self/fd/%d", fd);
    // readlink writes no terminator; the zeroed buffer and the byte held back supply it.
    const ssize_t n = ::readlink(lien, cible, sizeof cible - 1);
    const int r = reinterpret_cast<int (*)(int, off_t)>(g_tronquerSysteme)(fd, taille);
    if (g_panneFaite || g_plusieursBases || n <= 8 || std::strcmp(cible + n - 8, "-journal") != 0) return r;
    g_panneFaite = true;
    errno = EIO;
    return -1;
}
ssize_t lireApresPanne(int fd, void* tampon, size_t n) {
    // The comma expression sets errno, then returns -1, as a failing read would.
    if (g_panneFaite) return errno = EIO, -1;
    return reinterpret_cast<ssize_t (*)(int, void*, size_t)>(g_lireSysteme)(fd, tampon, n);
}
ssize_t preadApresPanne(int fd, void* tampon, size_t n, off_t position) {
    if (g_panneFaite) return errno = EIO, -1;
    return reinterpret_cast<ssize_t (*)(int, void*, size_t, off_t)>(g_preadSysteme)(fd, tampon, n, position);
}
ssize_t pread64ApresPanne(int fd, void* tampon, size_t n, off64_t position) {
    if (g_panneFaite) return errno = EIO, -1;
    return reinterpret_cast<ssize_t (*)(int, void*, size_t, off64_t)>(g_pread64Systeme)(fd, tampon, n,
                                                                                        position);
}
} // namespace

ValidationIncertaine::ValidationIncertaine(bool plusieursBases) {
    sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
    g_panneFaite = false;
    g_plusieursBases = plusieursBases;
    // The system's pointers are fetched before the substitutes go in; otherwise these would be
    // saved as the originals and call themselves.
    g_tronquerSysteme = vfs->xGetSystemCall(vfs, "ftruncate");
    g_retirerSysteme = vfs->xGetSystemCall(vfs, "unlink");
    g_lireSysteme = vfs->xGetSystemCall(vfs, "read");
    g_preadSysteme = vfs->xGetSystemCall(vfs, "pread");
    g_pread64Systeme = vfs->xGetSystemCall(vfs, "pread64");
    vfs->xSetSystemCall(vfs, "ftruncate", reinterpret_cast<sqlite3_syscall_ptr>(tronquerPuisEchouer));
    vfs->xSetSystemCall(vfs, "unlink", reinterpret_cast<sqlite3_syscall_ptr>(retirerPuisEchouer));
    if (g_lireSysteme)
        vfs->xSetSystemCall(vfs, "read", reinterpret_cast<sqlite3_syscall_ptr>(lireApresPanne));
    if (g_preadSysteme)
        vfs->xSetSystemCall(vfs, "pread", reinterpret_cast<sqlite3_syscall_ptr>(preadApresPanne));
    if (g_pread64Systeme)
        vfs->xSetSystemCall(vfs, "pread64", reinterpret_cast<sqlite3_syscall_ptr>(pread64ApresPanne));
}

ValidationIncertaine::~ValidationIncertaine() {
    sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
    vfs->xSetSystemCall(vfs, "ftruncate", g_tronquerSysteme);
    vfs->xSetSystemCall(vfs, "unlink", g_retirerSysteme);
    if (g_lireSysteme) vfs->xSetSystemCall(vfs, "read", g_lireSysteme);
    if (g_preadSysteme) vfs->xSetSystemCall(vfs, "pread", g_preadSysteme);
    if (g_pread64Systeme) vfs->xSetSystemCall(vfs, "pread64", g_pread64Systeme);
}

bool ValidationIncertaine::faite() const {
    return g_panneFaite;
}

QString ValidationIncertaine::texte() {
    return QStringLiteral(
        "Validation de l'écriture non confirmée par le disque (erreur d'entrée-sortie) : les "
        "données ont pu être enregistrées. Vérifiez-les avant de refaire l'opération.");
}
