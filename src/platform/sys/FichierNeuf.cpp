#include "platform/sys/FichierNeuf.h"

#include "platform/sys/InfosSysteme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fichiers {

void (*crochetApresExamen)() = nullptr;

namespace {

// What stands under the name before it is replaced.
struct Cible {
    QByteArray chemin;
    // The folder, opened once: every later step is made relative to it, so
    // a folder swapped for a link after the check takes nothing elsewhere.
    int dossier = -1;
    QByteArray nom;
    bool existe = false;
    struct stat ancien {};
    // The new file's mode; `garde`: taken from this user's own file, set
    // past the process's mask.
    mode_t mode = 0640;
    bool garde = false;
};

bool estAttendu(const struct stat* st, const FichierAttendu& a) {
    return st && static_cast<quint64>(st->st_dev) == a.peripherique &&
           static_cast<quint64>(st->st_ino) == a.inode && st->st_size == a.taille;
}

// A name in the folder opened, through the descriptor /proc gives it: the
// folder the check found whatever stands at its path since, and calls that
// name the file they act on for whoever traces them. Without /proc, the
// calls relative to the descriptor.
bool avecProc() {
    static const bool oui = ::access("/proc/self/fd", X_OK) == 0;
    return oui;
}

QByteArray dans(int dossier, const QByteArray& nom) {
    return "/proc/self/fd/" + QByteArray::number(dossier) + '/' + nom;
}

int ouvrirDans(int dossier, const QByteArray& nom, int drapeaux, mode_t mode = 0) {
    return avecProc() ? ::open(dans(dossier, nom).constData(), drapeaux, mode)
                      : ::openat(dossier, nom.constData(), drapeaux, mode);
}

int supprimerDans(int dossier, const QByteArray& nom) {
    return avecProc() ? ::unlink(dans(dossier, nom).constData()) : ::unlinkat(dossier, nom.constData(), 0);
}

int renommerDans(int dossier, const QByteArray& de, const QByteArray& vers) {
    return avecProc() ? ::rename(dans(dossier, de).constData(), dans(dossier, vers).constData())
                      : ::renameat(dossier, de.constData(), dossier, vers.constData());
}

struct Dossier {
    int fd = -1;
    ~Dossier() {
        if (fd >= 0) ::close(fd);
    }
};

Issue examiner(const QString& chemin, const OptionsEcriture& o, Cible& c, Dossier& d) {
    c.chemin = QFile::encodeName(chemin);
    c.nom = QFile::encodeName(QFileInfo(chemin).fileName());
    c.mode = o.modeMax & 0666;
    // A link in place of the folder would take a backup or a record
    // elsewhere: it is not followed.
    const QByteArray dossier = QFile::encodeName(QFileInfo(chemin).absolutePath());
    d.fd = ::open(dossier.constData(),
                  O_RDONLY | O_DIRECTORY | O_CLOEXEC | (o.lien == SiLien::Refuse ? O_NOFOLLOW : 0));
    if (d.fd < 0) return errno == ELOOP || errno == ENOTDIR ? Issue::NomRefuse : Issue::Echec;
    struct stat sd {};
    if (::fstat(d.fd, &sd) != 0 || !S_ISDIR(sd.st_mode)) return Issue::NomRefuse;
    c.dossier = d.fd;
    if (crochetApresExamen) crochetApresExamen();
    c.existe = ::fstatat(c.dossier, c.nom.constData(), &c.ancien, AT_SYMLINK_NOFOLLOW) == 0;
    if (o.attendu && !estAttendu(c.existe ? &c.ancien : nullptr, *o.attendu)) return Issue::Echec;
    if (!c.existe) return Issue::Faite;
    if (S_ISLNK(c.ancien.st_mode)) return o.lien == SiLien::Refuse ? Issue::NomRefuse : Issue::Faite;
    // A folder, a pipe or a device is no file of ours; a read-only file
    // stays as it is, as the old file services refused to open it.
    if (!S_ISREG(c.ancien.st_mode)) return Issue::NomRefuse;
    // The write bits stand for the read-only attribute: they bind even a
    // process the system would let write anyway.
    if ((c.ancien.st_mode & 0222) == 0 || ::faccessat(c.dossier, c.nom.constData(), W_OK, 0) != 0)
        return Issue::NomRefuse;
    if (c.ancien.st_uid == ::geteuid()) {
        c.mode = c.ancien.st_mode & o.modeMax & 0666;
        c.garde = true;
    }
    return Issue::Faite;
}

enum class Creation { Faite, Echec, DisquePlein, DossierProtege };

bool disquePlein(int erreur) {
    return erreur == ENOSPC || erreur == EDQUOT;
}

// ".<name>.<process>@<host>-<space>.<random>", relative to the folder: the
// process's number means something only in its own process space, and
// folders are shared between workstations.
QByteArray nomTemporaire(const QByteArray& nom) {
    return QByteArray(".") + nom +
           QStringLiteral(".%1@%2.%3")
               .arg(::getpid())
               .arg(HotePourNomTemporaire())
               .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
               .toLatin1();
}

// The new file, made exclusively under the run's own name, written whole.
Creation creer(const Cible& c, const QByteArray& octets, bool synchroniser, QByteArray& temporaire) {
    for (int essai = 0; essai < 16; ++essai) {
        temporaire = nomTemporaire(c.nom);
        const int fd =
            ouvrirDans(c.dossier, temporaire, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, c.mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            if (errno == EACCES || errno == EPERM || errno == EROFS) return Creation::DossierProtege;
            return disquePlein(errno) ? Creation::DisquePlein : Creation::Echec;
        }
        if (c.garde) static_cast<void>(::fchmod(fd, c.mode));
        bool ok = EcrireTout(fd, octets) && (!synchroniser || ::fsync(fd) == 0);
        int erreur = ok ? 0 : errno;
        if (::close(fd) != 0 && ok) {
            ok = false;
            erreur = errno;
        }
        if (!ok) {
            // Nothing half-written stays, under the name or beside it.
            supprimerDans(c.dossier, temporaire);
            return disquePlein(erreur) ? Creation::DisquePlein : Creation::Echec;
        }
        return Creation::Faite;
    }
    return Creation::Echec;
}

// A folder the user may not write but a file of his he may: the file is
// written where it is, never through a link, never into a file another
// name shares.
Issue ecrireEnPlace(const Cible& c, const QByteArray& octets, bool synchroniser) {
    if (!c.existe || !S_ISREG(c.ancien.st_mode) || c.ancien.st_uid != ::geteuid()) return Issue::Echec;
    const int fd = ouvrirDans(c.dossier, c.nom, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Issue::Echec;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid() &&
              ::ftruncate(fd, 0) == 0 && EcrireTout(fd, octets) && (!synchroniser || ::fsync(fd) == 0);
    int erreur = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        erreur = errno;
    }
    if (ok) return Issue::Faite;
    return disquePlein(erreur) ? Issue::DisquePlein : Issue::Echec;
}

// The new file over the name: the renaming replaces whatever stands there
// (a link planted since the check included) and never writes through it.
bool publier(int dossier, const QByteArray& temporaire, const QByteArray& nom,
             const std::optional<FichierAttendu>& attendu = std::nullopt) {
    // The file it replaces must still be the one its content was made
    // from: one taken or grown meanwhile is left as it is.
    struct stat st {};
    if (attendu &&
        !estAttendu(::fstatat(dossier, nom.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? &st : nullptr,
                    *attendu)) {
        supprimerDans(dossier, temporaire);
        return false;
    }
    if (renommerDans(dossier, temporaire, nom) == 0) return true;
    supprimerDans(dossier, temporaire);
    return false;
}

} // namespace

QString EtiquettePoste(const QString& hote, const QString& espace) {
    // Cut so that the tag stays within the 32 characters it always took;
    // any other character (a dot, an accent, half of a character outside
    // the first plane) made a '-'.
    QString h = hote.left(23);
    for (QChar& c : h) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-') c = u'-';
    }
    return (h.isEmpty() ? QStringLiteral("poste") : h) + u'-' + espace;
}

QString HotePourNomTemporaire() {
    static const QString etiquette = EtiquettePoste(QSysInfo::machineHostName(), EspaceProcessus());
    return etiquette;
}

bool EcrireTout(int fd, const QByteArray& octets) {
    for (qsizetype fait = 0; fait < octets.size();) {
        const ssize_t n = ::write(fd, octets.constData() + fait, static_cast<size_t>(octets.size() - fait));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        fait += n;
    }
    return true;
}

Issue EcrireFichierNeuf(const QString& chemin, const QByteArray& octets, const OptionsEcriture& options) {
    Cible c;
    Dossier d;
    if (const Issue i = examiner(chemin, options, c, d); i != Issue::Faite) return i;
    QByteArray temporaire;
    switch (creer(c, octets, options.synchroniser, temporaire)) {
    case Creation::Faite:
        return publier(c.dossier, temporaire, c.nom, options.attendu) ? Issue::Faite : Issue::Echec;
    case Creation::DossierProtege:
        // Only a file written whole anew may stand for the one expected.
        if (options.attendu) return Issue::Echec;
        return ecrireEnPlace(c, octets, options.synchroniser);
    case Creation::DisquePlein:
        return Issue::DisquePlein;
    case Creation::Echec:
        break;
    }
    return Issue::Echec;
}

QString TexteIssue(Issue issue) {
    switch (issue) {
    case Issue::Faite:
        break;
    case Issue::NomRefuse:
        return QStringLiteral(
            "son nom est pris par un lien, un dossier, un tube ou un fichier en lecture seule");
    case Issue::DisquePlein:
        return QStringLiteral("disque plein");
    case Issue::Echec:
        return QStringLiteral("le dossier ou le disque a refusé l'écriture");
    }
    return {};
}

namespace {
// The folder each prepared file was made in, by the file's path: the one
// reopened to publish it must be that folder, not whatever took its path
// since (a link to a place where the file was moved).
std::mutex g_verrouPrepares;
QHash<QString, std::pair<dev_t, ino_t>> g_dossiersPrepares;
} // namespace

std::optional<QString> PreparerFichierNeuf(const QString& chemin, const QByteArray& octets,
                                           const OptionsEcriture& options, Issue* issue) {
    const auto refus = [issue](Issue i) -> std::optional<QString> {
        if (issue) *issue = i;
        return std::nullopt;
    };
    Cible c;
    Dossier d;
    if (const Issue i = examiner(chemin, options, c, d); i != Issue::Faite) return refus(i);
    QByteArray temporaire;
    switch (creer(c, octets, options.synchroniser, temporaire)) {
    case Creation::Faite: {
        if (issue) *issue = Issue::Faite;
        const QString prepare =
            QFileInfo(chemin).absolutePath() + QLatin1Char('/') + QFile::decodeName(temporaire);
        struct stat sd {};
        if (::fstat(c.dossier, &sd) == 0) {
            const std::lock_guard<std::mutex> verrou(g_verrouPrepares);
            g_dossiersPrepares.insert(prepare, {sd.st_dev, sd.st_ino});
        }
        return prepare;
    }
    case Creation::DisquePlein:
        return refus(Issue::DisquePlein);
    case Creation::DossierProtege:
    case Creation::Echec:
        break;
    }
    return refus(Issue::Echec);
}

bool PublierFichierNeuf(const QString& temporaire, const QString& chemin) {
    // Both names relative to one opening of the folder: the file prepared
    // goes over the name beside it, or nowhere, whatever took the folder's
    // place since.
    const QFileInfo i(chemin);
    const QByteArray t = QFile::encodeName(QFileInfo(temporaire).fileName());
    std::optional<std::pair<dev_t, ino_t>> prepare;
    {
        const std::lock_guard<std::mutex> verrou(g_verrouPrepares);
        if (const auto it = g_dossiersPrepares.constFind(temporaire); it != g_dossiersPrepares.constEnd()) {
            prepare = it.value();
            g_dossiersPrepares.erase(it);
        }
    }
    Dossier d;
    d.fd = ::open(QFile::encodeName(i.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d.fd < 0) return false;
    struct stat sd {};
    if (prepare && (::fstat(d.fd, &sd) != 0 || sd.st_dev != prepare->first || sd.st_ino != prepare->second))
        return false;
    return publier(d.fd, t, QFile::encodeName(i.fileName()));
}

FichierEnCours::~FichierEnCours() {
    abandonner();
}

void FichierEnCours::abandonner() {
    if (m_dossier < 0) return;
    if (!m_temporaire.isEmpty()) supprimerDans(m_dossier, m_temporaire);
    ::close(m_dossier);
    m_dossier = -1;
    m_temporaire.clear();
}

int OuvrirFichierNeuf(const QString& chemin, FichierEnCours& f, unsigned mode) {
    f.abandonner();
    const QFileInfo i(chemin);
    f.m_dossier = ::open(QFile::encodeName(i.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (f.m_dossier < 0) return -1;
    f.m_nom = QFile::encodeName(i.fileName());
    for (int essai = 0; essai < 16; ++essai) {
        const QByteArray t = nomTemporaire(f.m_nom);
        const int fd =
            ouvrirDans(f.m_dossier, t, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd >= 0) {
            f.m_temporaire = t;
            return fd;
        }
        break;
    }
    const int erreur = errno;
    f.abandonner();
    errno = erreur;
    return -1;
}

bool PublierFichierNeuf(FichierEnCours& f) {
    if (f.m_dossier < 0 || f.m_temporaire.isEmpty()) return false;
    const bool ok = publier(f.m_dossier, std::exchange(f.m_temporaire, QByteArray()), f.m_nom);
    f.abandonner();
    return ok;
}

int SupprimerTemporairesMortsDuPoste(const QString& dossier) {
    // ".<name>.<process>@<host>-<space>.<8 hex digits>": the names without
    // this tag (none, or only a host, as earlier versions wrote them) may be
    // another workstation's, whose process numbers mean nothing here.
    static const QRegularExpression kNom(
        QStringLiteral("^\\..+\\.([0-9]{1,10})@([A-Za-z0-9-]+)\\.[0-9a-f]{8}$"));
    Dossier d;
    d.fd = ::open(QFile::encodeName(dossier).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (d.fd < 0) return 0;
    int supprimes = 0;
    for (const QString& nom : QDir(dossier).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = kNom.match(nom);
        if (!m.hasMatch() || m.captured(2) != HotePourNomTemporaire()) continue;
        bool ok = false;
        const qint64 processus = m.captured(1).toLongLong(&ok);
        if (!ok || processus <= 0 || processus > std::numeric_limits<pid_t>::max()) continue;
        // A process of that number alive (its writer, or another that took
        // its number since) leaves it: only a dead writer's file goes.
        if (processus == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(processus), 0) == 0 || errno != ESRCH) continue;
        const QByteArray n = QFile::encodeName(nom);
        struct stat st {};
        if (::fstatat(d.fd, n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        if (supprimerDans(d.fd, n) == 0) ++supprimes;
    }
    return supprimes;
}

} // namespace fichiers
