// The connection: its cached statements and table descriptions, and the
// SQLite failures mapped to the old numbers.
#include "platform/db/Interne.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <limits>
#include <mutex>
#include <pwd.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace db {

namespace {

using OuvertureSysteme = int (*)(const char*, int, int);
OuvertureSysteme g_ouvertureUnix = nullptr;
using RetraitSysteme = int (*)(const char*);
RetraitSysteme g_retraitUnix = nullptr;
using EtatSysteme = int (*)(const char*, struct stat*);
EtatSysteme g_etatUnix = nullptr;

// Why SQLite was refused a file.
enum class Refus {
    PasOrdinaire,     // a pipe, a folder, a device
    Lien,             // a symbolic link beside a base
    AutreUtilisateur, // a side file of a user who may not write the base
    AutresNoms,       // a side file that is also another file (a hard link)
    AutreEtat,        // a journal written from another state of the base
};
// The last file SQLite was refused and why, for the failure it gives back.
thread_local QByteArray t_fichierRefuse;
thread_local Refus t_refus = Refus::PasOrdinaire;
thread_local uid_t t_proprietaire = 0;

int refuser(const char* chemin, Refus r, uid_t proprietaire = 0) {
    t_fichierRefuse = chemin;
    t_refus = r;
    t_proprietaire = proprietaire;
    errno = ENXIO;
    return -1;
}

// The bases as SQLite opened them, by the name it gives them: who may
// write one tells whose journal or log beside it may be played into it.
struct BaseOuverte {
    uid_t proprietaire = 0;
    gid_t groupe = 0;
    mode_t mode = 0;
};
std::mutex g_verrouBases;
std::unordered_map<std::string, BaseOuverte> g_bases;

// The base whose side file `chemin` names ("-journal", "-wal", "-shm",
// or a transaction's "-mj…" over several bases); empty for any other file.
std::string baseDuFichierCote(std::string_view chemin) {
    for (const std::string_view s :
         {std::string_view("-journal"), std::string_view("-wal"), std::string_view("-shm")})
        if (chemin.size() > s.size() && chemin.substr(chemin.size() - s.size()) == s)
            return std::string(chemin.substr(0, chemin.size() - s.size()));
    const std::size_t mj = chemin.rfind("-mj");
    if (mj != std::string_view::npos && mj > 0 && mj + 3 < chemin.size() &&
        chemin.find('/', mj) == std::string_view::npos &&
        std::all_of(chemin.begin() + std::ptrdiff_t(mj + 3), chemin.end(),
                    [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
        return std::string(chemin.substr(0, mj));
    return {};
}

bool estJournal(std::string_view chemin) {
    constexpr std::string_view fin("-journal");
    return chemin.size() > fin.size() && chemin.substr(chemin.size() - fin.size()) == fin;
}

// A transaction's super-journal over several bases: "<base>-mj<hex>".
bool estSuperJournal(std::string_view chemin, const std::string& base) {
    return !base.empty() && chemin.find("-mj", base.size()) == base.size();
}

bool membreDuGroupe(uid_t utilisateur, gid_t groupe) {
    long taille = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> tampon(taille > 0 ? std::size_t(taille) : 16384);
    struct passwd pw {};
    struct passwd* trouve = nullptr;
    if (::getpwuid_r(utilisateur, &pw, tampon.data(), tampon.size(), &trouve) != 0 || !trouve) return false;
    if (pw.pw_gid == groupe) return true;
    int n = 64;
    std::vector<gid_t> groupes(static_cast<std::size_t>(n));
    while (::getgrouplist(pw.pw_name, pw.pw_gid, groupes.data(), &n) < 0) {
        if (n <= int(groupes.size())) return false;
        groupes.resize(std::size_t(n));
    }
    return std::find(groupes.begin(), groupes.begin() + n, groupe) != groupes.begin() + n;
}

// Whether the user `utilisateur` could have written the base himself: a
// journal or a log he left is then his run's, to be played into it.
bool peutEcrireLaBase(uid_t utilisateur, const BaseOuverte& b) {
    if (utilisateur == ::geteuid()) return true;
    if ((b.mode & S_IWUSR) && utilisateur == b.proprietaire) return true;
    return (b.mode & S_IWGRP) && membreDuGroupe(utilisateur, b.groupe);
}

// The base as SQLite opened it, or as it stands when not opened yet.
bool baseConnue(const std::string& base, BaseOuverte& b) {
    {
        const std::lock_guard<std::mutex> verrou(g_verrouBases);
        if (const auto it = g_bases.find(base); it != g_bases.end()) {
            b = it->second;
            return true;
        }
    }
    struct stat sb {};
    if (::lstat(base.c_str(), &sb) != 0 || !S_ISREG(sb.st_mode)) return false;
    b = {sb.st_uid, sb.st_gid, sb.st_mode};
    return true;
}

bool proprietairePermis(uid_t proprietaire, const std::string& base) {
    if (proprietaire == ::geteuid()) return true;
    BaseOuverte b;
    return baseConnue(base, b) && peutEcrireLaBase(proprietaire, b);
}

// A side file found at its base's name: SQLite plays a journal or a log it
// finds into the base. Whoever may write the base's folder can plant one
// there, of his own or as a second name of another file: only one file of
// a user who may write the base is taken.
int verifierFichierCote(int fd, const char* chemin, const std::string& base) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuser(chemin, Refus::PasOrdinaire);
    }
    if (st.st_nlink != 1) {
        ::close(fd);
        return refuser(chemin, Refus::AutresNoms);
    }
    if (proprietairePermis(st.st_uid, base)) return fd;
    ::close(fd);
    return refuser(chemin, Refus::AutreUtilisateur, st.st_uid);
}

// The journal stays beside the base between transactions (emptied, not
// removed): made by one workstation's user, it must be writable by the
// others who share the base through its group, as the base is. SQLite
// gives it the base's permissions; the group is the one thing left.
void donnerLeGroupeDeLaBase(int fd, const std::string& base) {
    gid_t groupe = 0;
    {
        const std::lock_guard<std::mutex> verrou(g_verrouBases);
        const auto it = g_bases.find(base);
        if (it == g_bases.end() || !(it->second.mode & S_IWGRP)) return;
        groupe = it->second.groupe;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_gid == groupe) return;
    // Not a group of this user's: the base is shared another way (a
    // group folder), and the file keeps the folder's group.
    static_cast<void>(::fchown(fd, static_cast<uid_t>(-1), groupe));
}

// An empty journal at the base's name that this user cannot use as it is
// (another user's, not of the base's group or not one who may write the
// base): at the opening for a write, under the base's reserved lock, no
// other run uses it, and an empty journal holds nothing to play. Removed,
// it is made anew by this run with the base's group. Only an empty
// regular file is removed.
bool retirerJournalVide(const char* chemin, int fd) {
    struct stat st {};
    if ((fd >= 0 ? ::fstat(fd, &st) : ::lstat(chemin, &st)) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0)
        return false;
    return g_retraitUnix(chemin) == 0;
}

bool journalVideInutilisable(int fd, const std::string& base) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0 || st.st_uid == ::geteuid())
        return false;
    BaseOuverte b;
    if (!baseConnue(base, b)) return false;
    return !peutEcrireLaBase(st.st_uid, b) || ((b.mode & S_IWGRP) && st.st_gid != b.groupe);
}

// This run's own empty journal, made while the base was private, follows
// the base shared through its group since: its group and mode.
void suivreLaBase(int fd, const std::string& base) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0 || st.st_uid != ::geteuid()) return;
    donnerLeGroupeDeLaBase(fd, base);
    BaseOuverte b;
    if (baseConnue(base, b) && (st.st_mode & 0777) != (b.mode & 0777))
        static_cast<void>(::fchmod(fd, b.mode & 0777));
}

// A hot journal as SQLite's pager plays it back.
constexpr unsigned char kMagieJournal[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};

std::uint32_t lire32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

bool lireA(int fd, void* tampon, std::size_t n, off_t position) {
    return position >= 0 && ::pread(fd, tampon, n, position) == static_cast<ssize_t>(n);
}

struct JournalChaud {
    bool illisible = false;           // SQLite would play it in a way not read here
    bool pageUn = false;              // the base's first page is among what is played
    std::uint32_t compteur = 0;       // its change counter there: the base's when the transaction began
    std::uint32_t pagesInitiales = 0; // the base's size in pages when the transaction began
    std::uint32_t tailleDePage = 0;
    std::uint32_t graine = 0;               // the random number SQLite drew for its first header
    std::vector<unsigned char> pageUnCopie; // the base's first page when the transaction began
    std::string superJournal;               // the transaction's super-journal it names
};

// The super-journal a journal names, as SQLite's pager reads it: name,
// its length, its checksum and the magic close the journal. A length
// beyond the longest path SQLite takes on Unix, or beyond the file, means
// no name; the name is read into a fixed buffer, never one sized by the
// file.
std::string superJournalNomme(int fd, off_t taille) {
    constexpr std::uint32_t kCheminMax = 512; // the Unix VFS's longest path
    unsigned char fin[16];
    if (taille < 16 || !lireA(fd, fin, sizeof fin, taille - 16) ||
        std::memcmp(fin + 8, kMagieJournal, 8) != 0)
        return {};
    const std::uint32_t longueur = lire32(fin);
    std::uint32_t somme = lire32(fin + 4);
    if (longueur == 0 || longueur > kCheminMax || off_t(longueur) > taille - 16) return {};
    char nom[kCheminMax + 1] = {};
    if (!lireA(fd, nom, longueur, taille - 16 - off_t(longueur))) return {};
    for (std::uint32_t i = 0; i < longueur; ++i)
        somme -= static_cast<std::uint32_t>(static_cast<int>(static_cast<signed char>(nom[i])));
    return somme == 0 ? std::string(nom) : std::string();
}

JournalChaud lireJournalChaud(int fd) {
    JournalChaud j;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        j.illisible = true;
        return j;
    }
    const off_t taille = st.st_size;
    j.superJournal = superJournalNomme(fd, taille);
    // Headers at sector boundaries, each followed by its records: page
    // number, page, checksum. SQLite stops at the first header, record or
    // checksum that does not hold.
    off_t position = 0;
    off_t secteur = 512; // the pager's own until the first header gives it
    std::uint32_t tailleDePage = 0;
    std::uint32_t pagesInitiales = 0;
    std::vector<unsigned char> page;
    for (;;) {
        if (position > 0) position = ((position - 1) / secteur + 1) * secteur;
        if (position + secteur > taille) return j;
        unsigned char entete[28];
        if (!lireA(fd, entete, position == 0 ? 28 : 20, position) ||
            std::memcmp(entete, kMagieJournal, 8) != 0)
            return j;
        const std::uint32_t enregistrements = lire32(entete + 8);
        const std::uint32_t sommeInitiale = lire32(entete + 12);
        if (position == 0) {
            pagesInitiales = lire32(entete + 16);
            j.graine = sommeInitiale;
            const std::uint32_t s = lire32(entete + 20);
            tailleDePage = lire32(entete + 24);
            if (tailleDePage == 0) { // the base's own page size, not read here
                j.illisible = true;
                return j;
            }
            if (tailleDePage < 512 || s < 32 || tailleDePage > 65536 || s > 0x10000 ||
                (tailleDePage & (tailleDePage - 1)) != 0 || (s & (s - 1)) != 0)
                return j;
            secteur = s;
            j.tailleDePage = tailleDePage;
            page.resize(tailleDePage);
        }
        position += secteur;
        std::uint64_t n = enregistrements;
        // Written without syncing: the records run to the end of the file.
        if (n == 0xffffffffu) n = std::uint64_t(std::max<off_t>(0, taille - secteur)) / (tailleDePage + 8);
        // The page that holds SQLite's lock bytes is never a record.
        const std::uint32_t pageDeVerrou = 0x40000000u / tailleDePage + 1;
        for (std::uint64_t u = 0; u < n; ++u) {
            unsigned char numero[4];
            unsigned char somme[4];
            if (!lireA(fd, numero, 4, position) || !lireA(fd, page.data(), tailleDePage, position + 4))
                return j;
            position += off_t(tailleDePage) + 8;
            const std::uint32_t pgno = lire32(numero);
            if (pgno == 0 || pgno == pageDeVerrou) {
                position = taille;
                break;
            }
            if (pgno > pagesInitiales) continue;
            if (!lireA(fd, somme, 4, position - 4)) return j;
            std::uint32_t calcul = sommeInitiale;
            for (int i = int(tailleDePage) - 200; i > 0; i -= 200)
                calcul += page[std::size_t(i)];
            if (calcul != lire32(somme)) {
                position = taille;
                break;
            }
            if (pgno == 1) {
                j.pageUn = true;
                j.compteur = lire32(page.data() + 24);
                j.pagesInitiales = pagesInitiales;
                j.pageUnCopie = page;
                return j;
            }
        }
    }
}

// SQLite tells whether a transaction's super-journal is there by its name
// alone, before playing the bases' journals that name it and again while
// playing them: none there, the transaction is committed and none is
// played. A file there that is not the one SQLite wrote (planted or
// renamed there by whoever may write the folder after the commit removed
// the real one) would roll back a committed transaction, in one base of
// two: it is taken as absent. The real one is a regular file of a user
// who may write the base, a list of journal paths, and one of those
// journals names it back.
bool superJournalLie(const char* chemin) {
    constexpr off_t kTailleMax = 64 * 1024;
    const int fd = ::open(chemin, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    std::string contenu;
    bool lu = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= kTailleMax;
    if (lu) {
        contenu.resize(std::size_t(st.st_size));
        lu = lireA(fd, contenu.data(), contenu.size(), 0);
    }
    ::close(fd);
    if (!lu || contenu.back() != '\0') return false;
    bool lie = false;
    for (std::size_t debut = 0; debut < contenu.size();) {
        const std::size_t fin = contenu.find('\0', debut);
        const std::string enfant = contenu.substr(debut, fin - debut);
        debut = fin + 1;
        if (!estJournal(enfant)) return false;
        if (lie) continue;
        const int j = ::open(enfant.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (j < 0) continue;
        struct stat sj {};
        // SQLite writes and syncs the super-journal before it writes its
        // name into the bases' journals: the file that stands at that name
        // since then was last changed no later than the journal that names
        // it. An older super-journal of the same bases (the same list)
        // renamed there once the transaction's own was removed, at its
        // commit, was changed by that rename, later.
        const auto avant = [](const timespec& a, const timespec& b) {
            return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec <= b.tv_nsec);
        };
        lie = ::fstat(j, &sj) == 0 && S_ISREG(sj.st_mode) && avant(st.st_ctim, sj.st_mtim) &&
              superJournalNomme(j, sj.st_size) == chemin;
        ::close(j);
    }
    return lie;
}

int etatSansSuperJournalDouteux(const char* chemin, struct stat* st) {
    const int r = g_etatUnix(chemin, st);
    if (r != 0) return r;
    const std::string base = baseDuFichierCote(chemin);
    if (!estSuperJournal(chemin, base)) return r;
    struct stat sl {};
    if (::lstat(chemin, &sl) == 0 && S_ISREG(sl.st_mode) && sl.st_nlink == 1 &&
        proprietairePermis(sl.st_uid, base) && superJournalLie(chemin)) {
        *st = sl;
        return r;
    }
    errno = ENOENT;
    return -1;
}

// The base's first page as it stands on disk, and the file's size, read
// through the descriptor SQLite holds on it: opening and closing another
// one would drop the locks SQLite holds on the base (POSIX locks are the
// process's, per file).
bool lirePageUnDeLaBase(const std::string& base, std::vector<unsigned char>& page, off_t& taille) {
    struct stat sb {};
    if (::stat(base.c_str(), &sb) != 0) return false;
    DIR* d = ::opendir("/proc/self/fd");
    if (!d) return false;
    bool lu = false;
    while (const dirent* e = ::readdir(d)) {
        char* fin = nullptr;
        const long n = std::strtol(e->d_name, &fin, 10);
        if (fin == e->d_name || *fin != '\0' || n == ::dirfd(d)) continue;
        struct stat sf {};
        if (::fstat(int(n), &sf) == 0 && S_ISREG(sf.st_mode) && sf.st_dev == sb.st_dev &&
            sf.st_ino == sb.st_ino) {
            lu = lireA(int(n), page.data(), page.size(), 0);
            taille = sf.st_size;
            break;
        }
    }
    ::closedir(d);
    return lu;
}

// Whether the base stands where the journal's transaction left it: its
// change counter as the journal's image of the first page holds it (killed
// before the base was written) or one more (killed while writing it, the
// first page written first). A journal holds no name of its base: the
// first page binds it. Not yet written, the base's first page is the
// journal's image byte for byte and its size the journal's initial one,
// taken as SQLite takes it: the header's page count when valid (a SQLite
// before 3.7.0 left it stale, its copy of the counter behind), else the
// file's size.
// Written, the base bears its own mark (see marquerLaBase) and the
// transaction's: each commit of the program sets the base's user version to
// the random number SQLite drew for its journal's header, so that the
// journal of the commit that wrote the counter is told from a journal kept
// aside and put back after one later commit, whose own number the base
// holds. A base whose user version the transaction left as it was (a
// commit made outside the program's transactions) falls back on the first
// page past its 100-byte header (the root of the schema), the image's
// unless the transaction changed the schema, which its cookie shows: such
// a journal cannot be told from another base's with the same counter and
// is taken.
bool journalDeCetteBase(const JournalChaud& j, const std::string& base) {
    std::vector<unsigned char> page(j.pageUnCopie.size());
    off_t taille = 0;
    if (page.size() < 100 || !lirePageUnDeLaBase(base, page, taille)) return false;
    const std::uint32_t compteur = lire32(page.data() + 24);
    if (compteur == j.compteur) {
        if (page != j.pageUnCopie) return false;
        const std::uint32_t pagesEntete = lire32(page.data() + 28);
        if (pagesEntete != 0 && lire32(page.data() + 92) == compteur) return pagesEntete == j.pagesInitiales;
        return j.tailleDePage != 0 &&
               (std::uint64_t(taille) + j.tailleDePage - 1) / j.tailleDePage == j.pagesInitiales;
    }
    if (compteur != j.compteur + 1u) return false;
    // Each base its own mark in its header (given at its first commit): a
    // journal written since is its base's alone, whatever the schema.
    const std::uint32_t marque = lire32(j.pageUnCopie.data() + 68);
    if (marque != 0 && lire32(page.data() + 68) != marque) return false;
    const std::uint32_t version = lire32(page.data() + 60);
    if (version == j.graine) return true;
    if (version != lire32(j.pageUnCopie.data() + 60)) return false; // another commit's number
    if (lire32(page.data() + 40) != lire32(j.pageUnCopie.data() + 40)) return true;
    return std::equal(page.begin() + 100, page.end(), j.pageUnCopie.begin() + 100);
}

// SQLite opens a hot journal to play it back (read-write, never created)
// under the base's exclusive lock. A journal undoes a transaction only
// from the base state it was written from (see above), whether the
// transaction's super-journal is there or not: SQLite looks for it again
// while playing, and one that comes back then would have a journal played
// unchecked. A journal kept aside after a killed write and put back once
// later commits landed would undo them or tear the base, one moved beside
// another base would tear that one: refused. Without the first page, the
// killed transaction never wrote the base (the pager journals the first
// page, whose counter every commit bumps, before writing any page, and is
// not let spill pages before): such a journal has nothing to undo and is
// emptied, so that put back it undoes nothing either.
int verifierJournalChaud(int fd, const char* chemin, const std::string& base) {
    const JournalChaud j = lireJournalChaud(fd);
    if (!j.illisible && j.pageUn && journalDeCetteBase(j, base)) return fd;
    if (!j.illisible && !j.pageUn) {
        if (::ftruncate(fd, 0) == 0 && ::fsync(fd) == 0) return fd;
        const int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    ::close(fd);
    return refuser(chemin, Refus::AutreEtat);
}

// SQLite removes a transaction's super-journal over several bases by name:
// that removal is the commit of them all. A name already gone (someone
// renamed the file aside in a folder he may write) is as good: the
// transaction is committed, the bases' journals name a file that is no
// longer there and are never played, and the commit is not reported as
// failed for it.
int retirerFichier(const char* chemin) {
    const int r = g_retraitUnix(chemin);
    if (r != 0 && errno == ENOENT && estSuperJournal(chemin, baseDuFichierCote(chemin))) return 0;
    return r;
}

// Every file SQLite opens goes through here: the bases, their journals,
// the folder it syncs, its temporaries and its random source. Whoever may
// write a base's folder can plant a pipe beside it where SQLite looks for
// a journal at each transaction: opened without waiting, and anything but
// a regular file refused, the run gets a failure instead of hanging.
// SQLite itself opens with O_NOFOLLOW: links are refused already.
int ouvrirSansAttendre(const char* chemin, int drapeaux, int mode) {
    const std::string base = baseDuFichierCote(chemin);
    if (!base.empty()) {
        // A side file this run makes is its own: made exclusively, it is
        // trusted; one found there is checked first.
        for (int essai = 0; essai < 8; ++essai) {
            if (drapeaux & O_CREAT) {
                const int fd = g_ouvertureUnix(chemin, drapeaux | O_EXCL | O_NONBLOCK, mode);
                if (fd >= 0) {
                    if (!(drapeaux & O_NONBLOCK)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
                    donnerLeGroupeDeLaBase(fd, base);
                    return fd;
                }
                if (errno != EEXIST || (drapeaux & O_EXCL)) return -1;
            }
            const bool pourEcrire = (drapeaux & O_CREAT) && estJournal(chemin);
            const int fd = g_ouvertureUnix(chemin, (drapeaux & ~O_CREAT) | O_NONBLOCK, mode);
            if (fd < 0) {
                // Gone meanwhile (another workstation's journal, deleted
                // at its commit): made again by this run.
                if (errno == ENOENT && (drapeaux & O_CREAT)) continue;
                if (errno == ELOOP) return refuser(chemin, Refus::Lien);
                if (errno == EACCES && pourEcrire) {
                    if (retirerJournalVide(chemin, -1)) continue;
                    errno = EACCES;
                }
                return -1;
            }
            if (pourEcrire && journalVideInutilisable(fd, base) && retirerJournalVide(chemin, fd)) {
                ::close(fd);
                continue;
            }
            int verifie = verifierFichierCote(fd, chemin, base);
            if (verifie >= 0 && estJournal(chemin)) {
                if (!(drapeaux & O_CREAT) && (drapeaux & O_ACCMODE) == O_RDWR)
                    verifie = verifierJournalChaud(verifie, chemin, base);
                else
                    suivreLaBase(verifie, base);
            }
            if (verifie >= 0 && !(drapeaux & O_NONBLOCK))
                ::fcntl(verifie, F_SETFL, ::fcntl(verifie, F_GETFL) & ~O_NONBLOCK);
            return verifie;
        }
        return -1;
    }
    const int fd = g_ouvertureUnix(chemin, drapeaux | O_NONBLOCK, mode);
    if (fd < 0) return fd;
    struct stat st {};
    const bool lecture = (drapeaux & O_ACCMODE) == O_RDONLY;
    if (::fstat(fd, &st) == 0 &&
        (S_ISREG(st.st_mode) || (lecture && S_ISDIR(st.st_mode)) ||
         (lecture && S_ISCHR(st.st_mode) && std::strcmp(chemin, "/dev/urandom") == 0))) {
        if (!(drapeaux & O_NONBLOCK)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        if (S_ISREG(st.st_mode)) {
            const std::lock_guard<std::mutex> verrou(g_verrouBases);
            g_bases[chemin] = {st.st_uid, st.st_gid, st.st_mode};
        }
        return fd;
    }
    ::close(fd);
    return refuser(chemin, Refus::PasOrdinaire);
}

} // namespace

void configurerSQLite() {
    // Refused (and harmless) once SQLite is initialised; the cache then
    // keeps its default.
    static const int resultat = sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    (void)resultat;
    static const bool ouverture = [] {
        sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
        if (!vfs || vfs->iVersion < 3 || !vfs->xGetSystemCall || !vfs->xSetSystemCall) return false;
        g_ouvertureUnix = reinterpret_cast<OuvertureSysteme>(vfs->xGetSystemCall(vfs, "open"));
        g_retraitUnix = reinterpret_cast<RetraitSysteme>(vfs->xGetSystemCall(vfs, "unlink"));
        if (g_retraitUnix)
            static_cast<void>(
                vfs->xSetSystemCall(vfs, "unlink", reinterpret_cast<sqlite3_syscall_ptr>(retirerFichier)));
        g_etatUnix = reinterpret_cast<EtatSysteme>(vfs->xGetSystemCall(vfs, "stat"));
        if (g_etatUnix)
            static_cast<void>(vfs->xSetSystemCall(
                vfs, "stat", reinterpret_cast<sqlite3_syscall_ptr>(etatSansSuperJournalDouteux)));
        return g_ouvertureUnix &&
               vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(ouvrirSansAttendre)) ==
                   SQLITE_OK;
    }();
    (void)ouverture;
}

Erreur erreurFichierRefuse(int rc) {
    const QString refuse = QFile::decodeName(std::exchange(t_fichierRefuse, QByteArray()));
    if (refuse.isEmpty() || ((rc & 0xff) != SQLITE_CANTOPEN && (rc & 0xff) != SQLITE_IOERR)) return {};
    QString pourquoi;
    switch (t_refus) {
    case Refus::PasOrdinaire:
        pourquoi = QStringLiteral("n'est pas un fichier ordinaire (lien, tube ou dossier)");
        break;
    case Refus::Lien:
        pourquoi = QStringLiteral("est un lien symbolique");
        break;
    case Refus::AutresNoms:
        pourquoi = QStringLiteral("a d'autres noms (liens physiques)");
        break;
    case Refus::AutreEtat:
        pourquoi = QStringLiteral("ne correspond pas à l'état de la base (écrit avant d'autres validations), "
                                  "il n'est pas rejoué ; retirez-le après vérification");
        break;
    case Refus::AutreUtilisateur: {
        QString qui = QString::number(t_proprietaire);
        long taille = ::sysconf(_SC_GETPW_R_SIZE_MAX);
        std::vector<char> tampon(taille > 0 ? std::size_t(taille) : 16384);
        struct passwd pw {};
        struct passwd* trouve = nullptr;
        if (::getpwuid_r(t_proprietaire, &pw, tampon.data(), tampon.size(), &trouve) == 0 && trouve)
            qui = QStringLiteral("%1 (%2)").arg(QFile::decodeName(pw.pw_name), qui);
        pourquoi = QStringLiteral("appartient à l'utilisateur %1, qui ne peut pas écrire la base").arg(qui);
        break;
    }
    }
    return {code::BaseEndommagee,
            QStringLiteral("Le fichier '%1' %2 : la base n'est ni lue ni modifiée.").arg(refuse, pourquoi)};
}

Connexion::~Connexion() {
    fermerConnexion();
}

void Connexion::viderCaches() {
    for (auto* st : std::as_const(instructions))
        sqlite3_finalize(st);
    instructions.clear();
    descriptions.clear();
    tables.clear();
    nomsReels.clear();
    nomsEcrits.clear();
    ++generation;
}

namespace {
// SQLite's own wait sleeps up to 100 ms between two tries: beside a process
// that commits one short transaction after another, a workstation keeps
// waking inside the next commit and runs out of its delay without ever
// getting in. Short, even tries find the gaps between the commits.
int attendreVerrou(void* donnees, int essais) {
    auto& c = *static_cast<Connexion*>(donnees);
    const auto maintenant = std::chrono::steady_clock::now();
    if (essais == 0) c.debutAttente = maintenant;
    if (maintenant - c.debutAttente >= std::chrono::milliseconds(c.delai)) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return 1;
}
} // namespace

void Connexion::reglerAttente() {
    if (db) sqlite3_busy_handler(db, delai > 0 ? attendreVerrou : nullptr, this);
}

void Connexion::fermerConnexion() {
    viderCaches();
    if (db) sqlite3_close_v2(db);
    db = nullptr;
    bases.clear();
    principaleEstLocale = false;
    niveau = 0;
    transactionPerdue = false;
    disquePlein = false;
    panneDisque = false;
    validationEnCours = false;
    lectureOuverte = false;
}

Erreur erreurTransactionPerdue(bool plein) {
    if (plein)
        return {code::DisqueSature,
                QStringLiteral("Écriture refusée : la transaction a été annulée par une erreur du disque "
                               "(disque plein), rien n'a été enregistré.")};
    return {code::BaseEndommagee,
            QStringLiteral("Écriture refusée : la transaction a été annulée par une erreur du disque (erreur "
                           "d'entrée-sortie), rien n'a été enregistré.")};
}

Erreur erreurRienEnregistre(bool plein) {
    if (plein)
        return {code::DisqueSature,
                QStringLiteral("Validation refusée par le disque (disque plein) : rien n'a été enregistré.")};
    return {code::BaseEndommagee,
            QStringLiteral(
                "Validation refusée par le disque (erreur d'entrée-sortie) : rien n'a été enregistré.")};
}

Erreur Connexion::refusSiTransactionPerdue() {
    if (niveau > 0 && db && sqlite3_get_autocommit(db)) transactionPerdue = true;
    return transactionPerdue ? erreurTransactionPerdue(disquePlein) : Erreur();
}

void Connexion::finirLectureGroupee() {
    if (!lectureOuverte) return;
    lectureOuverte = false;
    // A read-only transaction's end cannot fail on the data; should it fail
    // anyway, rolling back gives the lock up all the same.
    if (db && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

Erreur Connexion::erreurSqlite(int rc, Contexte c, const QString& detail) const {
    const int base = rc & 0xff;
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    if (Erreur e = erreurFichierRefuse(rc); e.echec()) return e;
    if (rc == SQLITE_CONSTRAINT_COMMITHOOK) return erreurTransactionPerdue(disquePlein);
    // The cause that the refusals after a lost transaction name. SQLite
    // says SQLITE_FULL for a write refused for space, but a sync refused
    // for space is an input/output error (still told as such here: it may
    // come after the commit's point of no return); the system's number
    // tells them apart.
    if (base == SQLITE_FULL || base == SQLITE_IOERR) {
        const int systeme = db ? sqlite3_system_errno(db) : 0;
        disquePlein = base == SQLITE_FULL || systeme == ENOSPC || systeme == EDQUOT;
        panneDisque = niveau > 0;
    }
    switch (base) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        if (c == Contexte::Ecriture) return erreur(code::MiseAJourVerrouillee, detail);
        if (c == Contexte::Ouverture) return erreur(code::BaseOuverteExclusivement, detail);
        return erreur(code::BaseVerrouillee, detail);
    case SQLITE_CONSTRAINT:
        if (rc == SQLITE_CONSTRAINT_NOTNULL)
            return erreur(code::ChampRequis, message.section(QLatin1Char('.'), -1));
        if (rc == SQLITE_CONSTRAINT_CHECK) return erreur(code::RegleValidation, detail);
        // A rule of the base refused the row: its own words, never a
        // duplicate that there is not.
        if (rc == SQLITE_CONSTRAINT_TRIGGER) return erreur(code::RegleValidation, message);
        return erreur(code::Doublon); // the user sees the old French text alone
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_IOERR:
        return erreur(code::BaseEndommagee, detail);
    case SQLITE_FULL:
        return erreur(code::DisqueSature);
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH:
        return erreur(code::AccesRefuse, detail);
    case SQLITE_RANGE:
    case SQLITE_MISMATCH:
        return erreur(code::ConversionType, detail);
    default:
        break;
    }
    if (message.startsWith(QLatin1String("no such table")))
        return erreur(code::TableOuRequeteIntrouvable, message.section(QLatin1Char(':'), 1).trimmed());
    if (message.startsWith(QLatin1String("no such column"))) return erreur(code::ColonneInconnue, message);
    if (message.contains(QLatin1String("already exists"))) return erreur(code::TableExiste, message);
    return erreur(code::SyntaxeSQL, message);
}

sqlite3_stmt* Connexion::preparer(const QString& sql, Erreur& e, Contexte c) {
    if (!db) {
        e = erreur(code::OperationInvalide, QStringLiteral("base non ouverte"));
        return nullptr;
    }
    if (c != Contexte::Lecture) finirLectureGroupee();
    if (c == Contexte::Ecriture)
        if (Erreur refus = refusSiTransactionPerdue(); refus.echec()) {
            e = refus;
            return nullptr;
        }
    if (auto it = instructions.constFind(sql); it != instructions.constEnd()) return it.value();
    const QByteArray u = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    const char* reste = nullptr;
    const int rc =
        sqlite3_prepare_v3(db, u.constData(), int(u.size()), SQLITE_PREPARE_PERSISTENT, &st, &reste);
    if (rc != SQLITE_OK) {
        e = erreurSqlite(rc, c);
        return nullptr;
    }
    if (!st) {
        e = erreur(code::SyntaxeSQL, QStringLiteral("requête vide"));
        return nullptr;
    }
    instructions.insert(sql, st);
    return st;
}

Erreur Connexion::executerSimple(const QString& sql, Contexte c) {
    Erreur e;
    sqlite3_stmt* st = preparer(sql, e, c);
    if (!st) return e;
    Remise r{st};
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) return erreurSqlite(rc, c);
    return {};
}

QString Connexion::nomReel(const QString& schema, const QString& nom, bool* estRequete, Erreur* err) {
    auto& ecrits = nomsEcrits[schema];
    if (const auto it = ecrits.constFind(nom); it != ecrits.constEnd()) {
        if (estRequete) *estRequete = it->second;
        return it->first;
    }
    QString n = nom.trimmed();
    if (n.startsWith(QLatin1Char('[')) && n.endsWith(QLatin1Char(']'))) n = n.mid(1, n.size() - 2);
    const QString cle = nomReplie(n);
    const QString cleCache = schema + QChar(0x1f) + cle;
    if (const auto it = nomsReels.constFind(cleCache); it != nomsReels.constEnd()) {
        ecrits.insert(nom, it.value());
        if (estRequete) *estRequete = it->second;
        return it->first;
    }
    Erreur e;
    sqlite3_stmt* st =
        preparer(QStringLiteral("SELECT name, type FROM %1.sqlite_master WHERE type IN ('table','view')")
                     .arg(guillemets(schema)),
                 e);
    if (!st) {
        if (err) *err = e;
        return {};
    }
    Remise r{st};
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const QString reel = texteColonne(st, 0);
        if (nomReplie(reel) == cle) {
            const bool vue = texteColonne(st, 1) == QLatin1String("view");
            if (estRequete) *estRequete = vue;
            nomsReels.insert(cleCache, {reel, vue});
            ecrits.insert(nom, {reel, vue});
            return reel;
        }
    }
    if (rc != SQLITE_DONE && err) *err = erreurSqlite(rc, Contexte::Lecture);
    return {};
}

namespace {
Valeur defautDepuisSql(QString t) {
    t = t.trimmed();
    while (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')')))
        t = t.mid(1, t.size() - 2).trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) return {};
    if (t.startsWith(QLatin1Char('\'')) && t.endsWith(QLatin1Char('\'')) && t.size() >= 2)
        return Valeur(t.mid(1, t.size() - 2).replace(QLatin1String("''"), QLatin1String("'")));
    if (t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) return Valeur(true);
    if (t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) return Valeur(false);
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (ok) return Valeur(static_cast<std::int64_t>(n));
    const double d = t.toDouble(&ok);
    if (ok) return Valeur(d);
    return {}; // an expression (CURRENT_TIMESTAMP…): SQLite applies it itself
}

// The default of a money or exact-number field is written as the integer the
// field stores (12,50 as 125000), which SQLite gives the rows it fills.
Valeur defautStocke(TypeChamp type, const Valeur& lu) {
    const auto sorte = lu.sorte();
    if (sorte != Valeur::Sorte::Entier && sorte != Valeur::Sorte::Reel) return lu;
    const std::int64_t n = sorte == Valeur::Sorte::Entier ? lu.entier() : std::llround(lu.reel());
    if (type == TypeChamp::Monnaie) return Valeur(Montant::depuisDixMilliemes(n));
    if (type == TypeChamp::Decimal) return Valeur(Taux::depuisMillioniemes(n));
    return lu;
}
} // namespace

std::shared_ptr<TableInfo> Connexion::table(const QString& schema, const QString& nomReel, Erreur& e) {
    auto& duSchema = tables[schema];
    if (auto it = duSchema.constFind(nomReel); it != duSchema.constEnd()) return it.value();
    auto t = std::make_shared<TableInfo>();
    t->schema = schema;
    t->schemaUtf8 = schema.toUtf8();
    t->nom = nomReel;
    t->source = guillemets(schema) + QLatin1Char('.') + guillemets(nomReel);
    QString sqlTable;
    {
        sqlite3_stmt* st =
            preparer(QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE type='table' AND name=?")
                         .arg(guillemets(schema)),
                     e);
        if (!st) return nullptr;
        Remise r{st};
        lier(st, 1, Valeur(nomReel));
        if (sqlite3_step(st) == SQLITE_ROW) sqlTable = texteColonne(st, 0);
    }
    std::vector<int> colonnesCle;
    {
        sqlite3_stmt* st = preparer(
            QStringLiteral(
                "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1, ?2) ORDER BY cid"),
            e);
        if (!st) return nullptr;
        Remise r{st};
        lier(st, 1, Valeur(nomReel));
        lier(st, 2, Valeur(schema));
        std::vector<std::pair<int, int>> pk;
        while (sqlite3_step(st) == SQLITE_ROW) {
            Colonne c;
            c.nom = texteColonne(st, 0);
            c.replie = nomReplie(c.nom);
            const QString decl = texteColonne(st, 1);
            c.type = typeDepuisDeclaration(decl, &c.taille, &c.compteur);
            c.requis = sqlite3_column_int(st, 2) != 0;
            if (sqlite3_column_type(st, 3) != SQLITE_NULL)
                c.defaut = defautStocke(c.type, defautDepuisSql(texteColonne(st, 3)));
            const int rang = sqlite3_column_int(st, 4);
            if (rang > 0) pk.push_back({rang, int(t->colonnes.size())});
            if (rang > 0 && decl.trimmed().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                c.aliasRowid = true;
            const char* collation = nullptr;
            if (sqlite3_table_column_metadata(db, schema.toUtf8().constData(), nomReel.toUtf8().constData(),
                                              c.nom.toUtf8().constData(), nullptr, &collation, nullptr,
                                              nullptr, nullptr) == SQLITE_OK &&
                collation)
                c.sansCasse = qstricmp(collation, "NOCASE") == 0;
            t->colonnes.push_back(c);
        }
        std::sort(pk.begin(), pk.end());
        for (auto [rang, i] : pk)
            colonnesCle.push_back(i);
        if (pk.size() != 1)
            for (auto& c : t->colonnes)
                c.aliasRowid = false;
        for (auto& c : t->colonnes)
            if (c.aliasRowid) {
                c.compteur =
                    c.compteur || sqlTable.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
                if (c.type == TypeChamp::Inconnu) c.type = TypeChamp::Long;
            }
    }
    if (t->colonnes.empty()) {
        e = erreur(code::ObjetIntrouvable, nomReel);
        return nullptr;
    }
    for (int i = 0; i < int(t->colonnes.size()); ++i) {
        t->parNom.insert(t->colonnes[i].replie, i);
        t->parNomExact.insert(t->colonnes[i].nom, i);
    }
    // The catalogue of what SQLite does not hold.
    if (!this->nomReel(schema, QStringLiteral("__champs"), nullptr).isEmpty()) {
        sqlite3_stmt* st = preparer(QStringLiteral("SELECT nom_champ, zero_autorise, requis, regle, "
                                                   "texte_regle FROM %1.\"__champs\" WHERE nom_table = ?")
                                        .arg(guillemets(schema)),
                                    e);
        if (st) {
            Remise r{st};
            lier(st, 1, Valeur(nomReel));
            while (sqlite3_step(st) == SQLITE_ROW) {
                const int i = t->indiceColonne(texteColonne(st, 0));
                if (i < 0) continue;
                auto& c = t->colonnes[i];
                if (sqlite3_column_type(st, 1) != SQLITE_NULL)
                    c.zeroAutorise = sqlite3_column_int(st, 1) != 0;
                if (sqlite3_column_type(st, 2) != SQLITE_NULL)
                    c.requis = c.requis || sqlite3_column_int(st, 2) != 0;
                c.regle = texteColonne(st, 3);
                c.texteRegle = texteColonne(st, 4);
            }
        }
        e = {};
    }
    {
        sqlite3_stmt* st = preparer(
            QStringLiteral(
                "SELECT name, \"unique\", origin, partial FROM pragma_index_list(?1, ?2) ORDER BY seq DESC"),
            e);
        if (!st) return nullptr;
        std::vector<IndexInfo> liste;
        {
            Remise r{st};
            lier(st, 1, Valeur(nomReel));
            lier(st, 2, Valeur(schema));
            while (sqlite3_step(st) == SQLITE_ROW) {
                IndexInfo ix;
                ix.nomSql = texteColonne(st, 0);
                ix.unique = sqlite3_column_int(st, 1) != 0;
                const QString origine = texteColonne(st, 2);
                ix.ignorerNuls = sqlite3_column_int(st, 3) != 0;
                if (origine == QLatin1String("pk")) {
                    ix.nom = QStringLiteral("PrimaryKey");
                    ix.primaire = true;
                } else {
                    const qsizetype point = ix.nomSql.indexOf(QLatin1Char('.'));
                    ix.nom = point >= 0 ? ix.nomSql.mid(point + 1) : ix.nomSql;
                    ix.primaire = memeNom(ix.nom, QStringLiteral("PrimaryKey"));
                }
                liste.push_back(ix);
            }
        }
        sqlite3_stmt* si =
            preparer(QStringLiteral("SELECT name FROM pragma_index_info(?1, ?2) ORDER BY seqno"), e);
        if (!si) return nullptr;
        for (auto& ix : liste) {
            Remise r{si};
            lier(si, 1, Valeur(ix.nomSql));
            lier(si, 2, Valeur(schema));
            while (sqlite3_step(si) == SQLITE_ROW)
                ix.colonnes.push_back(t->indiceColonne(texteColonne(si, 0)));
        }
        for (auto& ix : liste)
            if (std::find(ix.colonnes.begin(), ix.colonnes.end(), -1) == ix.colonnes.end() &&
                !ix.colonnes.empty())
                t->index.push_back(ix);
    }
    const bool clePrimaireVue =
        std::any_of(t->index.begin(), t->index.end(), [](const IndexInfo& i) { return i.primaire; });
    if (!clePrimaireVue && colonnesCle.size() == 1 && t->colonnes[colonnesCle[0]].aliasRowid) {
        IndexInfo ix;
        ix.nom = QStringLiteral("PrimaryKey");
        ix.primaire = ix.unique = true;
        ix.colonnes = colonnesCle;
        t->index.insert(t->index.begin(), ix);
    }
    for (const auto& ix : t->index)
        if (ix.primaire)
            for (int i : ix.colonnes)
                t->colonnes[i].requis = true;
    t->listeSelect = QStringLiteral("rowid");
    for (const auto& c : t->colonnes)
        t->listeSelect += QStringLiteral(", ") + guillemets(c.nom);
    tables[schema].insert(nomReel, t);
    e = {};
    return t;
}

} // namespace db
