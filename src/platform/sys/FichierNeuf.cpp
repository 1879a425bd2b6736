#include "platform/sys/FichierNeuf.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fichiers {

namespace {

// What stands under the name before it is replaced.
struct Cible {
    QByteArray chemin;
    bool existe = false;
    struct stat ancien {};
    // The new file's mode; `garde`: taken from this user's own file, set
    // past the process's mask.
    mode_t mode = 0640;
    bool garde = false;
};

Issue examiner(const QString& chemin, const OptionsEcriture& o, Cible& c) {
    c.chemin = QFile::encodeName(chemin);
    c.mode = o.modeMax & 0666;
    if (o.lien == SiLien::Refuse) {
        // A link in place of the folder would take the file elsewhere.
        struct stat d {};
        const QByteArray dossier = QFile::encodeName(QFileInfo(chemin).absolutePath());
        if (::lstat(dossier.constData(), &d) == 0 && !S_ISDIR(d.st_mode)) return Issue::NomRefuse;
    }
    c.existe = ::lstat(c.chemin.constData(), &c.ancien) == 0;
    if (!c.existe) return Issue::Faite;
    if (S_ISLNK(c.ancien.st_mode)) return o.lien == SiLien::Refuse ? Issue::NomRefuse : Issue::Faite;
    // A folder, a pipe or a device is no file of ours; a read-only file
    // stays as it is, as the old file services refused to open it.
    if (!S_ISREG(c.ancien.st_mode)) return Issue::NomRefuse;
    // The write bits stand for the read-only attribute: they bind even a
    // process the system would let write anyway.
    if ((c.ancien.st_mode & 0222) == 0 || ::access(c.chemin.constData(), W_OK) != 0) return Issue::NomRefuse;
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

QByteArray nomTemporaire(const QString& chemin) {
    const QFileInfo i(chemin);
    return QFile::encodeName(i.absolutePath() + QStringLiteral("/.") + i.fileName() +
                             QStringLiteral(".%1.%2")
                                 .arg(::getpid())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
}

// The new file, made exclusively under the run's own name, written whole.
Creation creer(const QString& chemin, const Cible& c, const QByteArray& octets, bool synchroniser,
               QByteArray& temporaire) {
    for (int essai = 0; essai < 16; ++essai) {
        temporaire = nomTemporaire(chemin);
        const int fd =
            ::open(temporaire.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, c.mode);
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
            ::unlink(temporaire.constData());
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
    const int fd = ::open(c.chemin.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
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
bool publier(const QByteArray& temporaire, const QByteArray& cible) {
    if (::rename(temporaire.constData(), cible.constData()) == 0) return true;
    ::unlink(temporaire.constData());
    return false;
}

} // namespace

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
    if (const Issue i = examiner(chemin, options, c); i != Issue::Faite) return i;
    QByteArray temporaire;
    switch (creer(chemin, c, octets, options.synchroniser, temporaire)) {
    case Creation::Faite:
        return publier(temporaire, c.chemin) ? Issue::Faite : Issue::Echec;
    case Creation::DossierProtege:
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

std::optional<QString> PreparerFichierNeuf(const QString& chemin, const QByteArray& octets,
                                           const OptionsEcriture& options, Issue* issue) {
    const auto refus = [issue](Issue i) -> std::optional<QString> {
        if (issue) *issue = i;
        return std::nullopt;
    };
    Cible c;
    if (const Issue i = examiner(chemin, options, c); i != Issue::Faite) return refus(i);
    QByteArray temporaire;
    switch (creer(chemin, c, octets, options.synchroniser, temporaire)) {
    case Creation::Faite:
        if (issue) *issue = Issue::Faite;
        return QFile::decodeName(temporaire);
    case Creation::DisquePlein:
        return refus(Issue::DisquePlein);
    case Creation::DossierProtege:
    case Creation::Echec:
        break;
    }
    return refus(Issue::Echec);
}

bool PublierFichierNeuf(const QString& temporaire, const QString& chemin) {
    return publier(QFile::encodeName(temporaire), QFile::encodeName(chemin));
}

int OuvrirFichierNeuf(const QString& chemin, QString& temporaire) {
    for (int essai = 0; essai < 16; ++essai) {
        const QByteArray t = nomTemporaire(chemin);
        const int fd = ::open(t.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd >= 0) temporaire = QFile::decodeName(t);
        return fd;
    }
    return -1;
}

} // namespace fichiers
