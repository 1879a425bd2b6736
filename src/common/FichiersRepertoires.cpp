#include "common/FichiersRepertoires.h"

#include "common/FichiersEchange.h"
#include "platform/dialogs/Dialogues.h"
#include "platform/sys/FichierNeuf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray natif(const QString& chemin) {
    return QFile::encodeName(chemin);
}

bool statut(const QString& chemin, struct stat& st, bool suivreLiens = true) {
    if (chemin.isEmpty()) return false;
    const QByteArray n = natif(chemin);
    return (suivreLiens ? ::stat(n.constData(), &st) : ::lstat(n.constData(), &st)) == 0;
}

QString avecBarre(QString rep) {
    if (!rep.endsWith(u'/')) rep += u'/';
    return rep;
}

// A name pattern of the old file services: "*" any run of characters, "?"
// one character, a trailing ".*" also matching a name without extension.
QRegularExpression motifNom(const QString& motif) {
    QString base = motif;
    bool extensionFacultative = false;
    if (base.endsWith(QLatin1String(".*"))) {
        base.chop(2);
        extensionFacultative = true;
    }
    QString re;
    for (QChar c : base) {
        if (c == u'*')
            re += QLatin1String(".*");
        else if (c == u'?')
            re += u'.';
        else
            re += QRegularExpression::escape(QString(c));
    }
    if (extensionFacultative) re += QLatin1String("(\\..*)?");
    return QRegularExpression(QRegularExpression::anchoredPattern(re),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption);
}

bool supprimerUn(const QString& chemin) {
    struct stat st;
    if (!statut(chemin, st, false) || S_ISDIR(st.st_mode)) return false;
    return ::unlink(natif(chemin).constData()) == 0;
}

} // namespace

bool FichierPresent(const QString& chemin) {
    QFile f(chemin);
    if (chemin.isEmpty() || !QFileInfo(chemin).isFile() || !f.open(QIODevice::ReadOnly)) return false;
    return f.size() != 0;
}

bool FichierExiste(const QString& chemin) {
    return FichierAccessible(chemin, 0);
}

bool FichierAccessible(const QString& chemin, int mode) {
    struct stat st;
    if (!statut(chemin, st)) return false;
    if (mode & 2) {
        // Write permission bits stand for the read-only attribute; they bind
        // even a process that the system would let write anyway.
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
        if (::access(natif(chemin).constData(), W_OK) != 0) return false;
    }
    return true;
}

bool EstRepertoire(const QString& chemin) {
    struct stat st;
    return statut(chemin, st) && S_ISDIR(st.st_mode);
}

bool DossierEstUnLien(const QString& chemin) {
    QString nom = chemin;
    while (nom.size() > 1 && nom.endsWith(u'/'))
        nom.chop(1);
    struct stat st {};
    return !nom.isEmpty() && ::lstat(QFile::encodeName(nom).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool SupprimerFichier(const QString& chemin) {
    const QString repertoire = RepertoireDuChemin(chemin);
    const QString nom = chemin.mid(repertoire.size());
    if (nom.isEmpty() || repertoire.contains(u'*') || repertoire.contains(u'?')) return false;
    if (!nom.contains(u'*') && !nom.contains(u'?')) return supprimerUn(chemin);

    const QRegularExpression motif = motifNom(nom);
    const QDir dossier(repertoire.isEmpty() ? QStringLiteral(".") : repertoire);
    bool unTrouve = false;
    bool toutSupprime = true;
    for (const QString& n : dossier.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (!motif.match(n).hasMatch()) continue;
        unTrouve = true;
        if (!supprimerUn(repertoire + n)) toutSupprime = false;
    }
    return unTrouve && toutSupprime;
}

bool RenommerFichier(const QString& ancien, const QString& nouveau) {
    struct stat st;
    if (!statut(ancien, st, false) || nouveau.isEmpty() || statut(nouveau, st, false)) return false;
    if (S_ISDIR(st.st_mode)) return ::rename(natif(ancien).constData(), natif(nouveau).constData()) == 0;
    // QFile also moves across file systems, by copy and removal.
    return QFile::rename(ancien, nouveau);
}

Deplacement DeplacerSansRemplacer(const QString& source, const QString& cible, int& erreur,
                                  bool& cibleFaite) {
    erreur = 0;
    cibleFaite = false;
    const QByteArray src = natif(source);
    const QByteArray dst = natif(cible);
    struct stat st;
    if (::lstat(src.constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        erreur = errno != 0 ? errno : EINVAL;
        return Deplacement::Echec;
    }
    const auto retirerSource = [&] {
        cibleFaite = true;
        if (::unlink(src.constData()) == 0) return Deplacement::Fait;
        erreur = errno;
        return Deplacement::Echec;
    };
    // The link fails when the name is taken: never a file replaced.
    if (::link(src.constData(), dst.constData()) == 0) return retirerSource();
    if (errno == EEXIST) return Deplacement::NomPris;
    if (errno != EXDEV && errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) {
        erreur = errno;
        return Deplacement::Echec;
    }
    // Another file system, or one without links: a new file, made
    // exclusively, holds a copy.
    const int in = ::open(src.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) {
        erreur = errno;
        return Deplacement::Echec;
    }
    const int out = ::open(dst.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0640);
    if (out < 0) {
        erreur = errno;
        ::close(in);
        return erreur == EEXIST ? Deplacement::NomPris : Deplacement::Echec;
    }
    bool ok = true;
    char tampon[65536];
    for (;;) {
        const ssize_t lu = ::read(in, tampon, sizeof tampon);
        if (lu < 0 && errno == EINTR) continue;
        if (lu < 0) {
            ok = false;
            break;
        }
        if (lu == 0) break;
        for (ssize_t fait = 0; fait < lu;) {
            const ssize_t w = ::write(out, tampon + fait, static_cast<size_t>(lu - fait));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            fait += w;
        }
        if (!ok) break;
    }
    if (!ok) erreur = errno != 0 ? errno : EIO;
    if (ok && ::fsync(out) != 0) {
        ok = false;
        erreur = errno;
    }
    if (::close(out) != 0 && ok) {
        ok = false;
        erreur = errno;
    }
    ::close(in);
    if (!ok) {
        // Made by this move alone: removed, the source is whole.
        ::unlink(dst.constData());
        return Deplacement::Echec;
    }
    return retirerSource();
}

QString RepertoireWindows() {
    const QString env = qEnvironmentVariable("CARVONEL_WINDOWS_DIR");
    return avecBarre(env.isEmpty() ? QStringLiteral("/etc/carvonel") : env);
}

void ProtegerCreations() {
    ::umask(kMasqueCreations);
}

namespace {
// The folder `chemin` as a private folder of this user: made 0700 when
// missing, kept when it is a real folder of ours (never through a link),
// closed to others when it was not. Empty when it cannot be had safely.
QString dossierPrive(const QString& chemin) {
    const QByteArray n = natif(chemin);
    if (::mkdir(n.constData(), 0700) != 0 && errno != EEXIST) return {};
    struct stat st;
    if (::lstat(n.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return {};
    if ((st.st_mode & 077) != 0 && ::chmod(n.constData(), 0700) != 0) return {};
    return avecBarre(chemin);
}

// A folder that only this user (or root) can change: a private folder
// made inside it cannot be taken by anybody else.
bool dossierSur(const QString& chemin) {
    struct stat st;
    return !chemin.isEmpty() && ::lstat(natif(chemin).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           (st.st_uid == ::geteuid() || st.st_uid == 0) && (st.st_mode & 022) == 0;
}
} // namespace

QString RepertoireTemporaire() {
    const QString nom = QStringLiteral("carvonel-%1").arg(static_cast<qulonglong>(::geteuid()));
    if (const QString systeme = QDir::tempPath(); !systeme.isEmpty())
        if (QString r = dossierPrive(avecBarre(systeme) + nom); !r.isEmpty()) return r;
    // The shared name was taken by someone else (a folder or a link of
    // another user): a folder that nobody else can write into holds ours,
    // the same one for every run of this user, so that the single-run lock
    // still works.
    for (const QString& parent : {qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::homePath()})
        if (dossierSur(parent))
            if (QString r = dossierPrive(avecBarre(parent) + u'.' + nom); !r.isEmpty()) return r;
    return {};
}

QString RepertoireDuChemin(const QString& chemin) {
    const qsizetype p = chemin.lastIndexOf(u'/');
    return p < 0 ? QString() : chemin.left(p + 1);
}

QString NomSansExtension(const QString& chemin) {
    const qsizetype p = chemin.lastIndexOf(u'.');
    return p < 0 ? QString() : chemin.left(p);
}

QString NomFichierLibre(const QString& repertoire, const QString& prefixe, const QString& extension) {
    const QString p = prefixe.left(5);
    const QString e = extension.left(3);
    QSet<QString> pris;
    // Hidden files are not looked at, as the old directory listing of
    // normal files did not show them.
    for (const QString& n : QDir(repertoire).entryList(QDir::Files))
        pris.insert(n.toUpper());
    for (int i = 0; i < 1000; ++i) {
        const QString candidat = p + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')) + u'.' + e;
        if (!pris.contains(candidat.toUpper())) return candidat;
    }
    return p + QStringLiteral("xxx.") + e;
}

bool CreerArborescence(const QString& chemin) {
    QString courant = chemin.startsWith(u'/') ? QStringLiteral("/") : QString();
    QString reste = chemin.startsWith(u'/') ? chemin.mid(1) : chemin;
    QString niveau;
    while (ExtraireChamp(reste, niveau, QStringLiteral("/")) >= 0) {
        if (niveau.isEmpty()) continue;
        courant += niveau + u'/';
        if (EstRepertoire(courant)) continue;
        // A file in the way is not a folder: the walk stops there.
        if (FichierExiste(courant.chopped(1))) return false;
        if (::mkdir(natif(courant).constData(), 0777) != 0 && !EstRepertoire(courant)) return false;
    }
    return true;
}

bool VerifierDossier(dialogues::Dialogues& ihm, const QString& chemin, bool demander,
                     const QString& question) {
    if (FichierExiste(chemin)) return true;
    if (demander) {
        const QString texte = question.isEmpty()
                                  ? QStringLiteral("Le dossier indiqué :\n%1\nn'existe pas, voulez-vous le "
                                                   "créer maintenant ?")
                                        .arg(chemin)
                                  : question;
        const auto r = ihm.message({texte, QStringLiteral("Dossier introuvable"), dialogues::Icone::Question,
                                    dialogues::Boutons::OuiNon, 0});
        if (r != dialogues::Reponse::Oui) return false;
    }
    if (CreerArborescence(chemin)) return true;
    if (demander)
        ihm.information(QStringLiteral("Impossible de créer le dossier :\n%1").arg(chemin),
                        QStringLiteral("Création de dossier"), dialogues::Icone::Critique);
    return false;
}

QString TrouverFichierSansCasse(const QString& repertoire, const QString& nom) {
    if (nom.isEmpty() || nom.contains(u'/') || nom == QLatin1String(".") || nom == QLatin1String(".."))
        return {};
    const QString rep = repertoire.isEmpty() ? QString() : avecBarre(repertoire);
    if (QFileInfo(rep + nom).isFile()) return rep + nom;
    const QDir dossier(rep.isEmpty() ? QStringLiteral(".") : rep);
    for (const QString& n : dossier.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (n.compare(nom, Qt::CaseInsensitive) == 0) return rep + n;
    return {};
}

namespace {

QString cheminCanonique(const QString& chemin) {
    const QString c = QDir::cleanPath(QFileInfo(chemin).absoluteFilePath());
    const QFileInfo fi(c);
    if (fi.exists()) return fi.canonicalFilePath();
    // A path not made yet: its nearest existing parent gives the spelling.
    if (c == QLatin1String("/")) return c;
    return avecBarre(cheminCanonique(fi.absolutePath())) + fi.fileName();
}

} // namespace

bool MemeChemin(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    struct stat sa, sb;
    if (statut(a, sa) && statut(b, sb)) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return cheminCanonique(a) == cheminCanonique(b);
}

bool MemesOctets(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty() || a == b) return false;
    QFile fa(a);
    QFile fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    for (;;) {
        const QByteArray ta = fa.read(1024 * 1024);
        const QByteArray tb = fb.read(1024 * 1024);
        if (ta != tb) return false;
        if (ta.isEmpty()) return !fa.error() && !fb.error();
    }
}

QString MarqueExecution() {
    return fichiers::HotePourNomTemporaire() + u'-' + QString::number(::getpid());
}

bool MarqueRunTerminee(const QString& marque) {
    // A mark of an earlier version ("<host>-<pid>") may be another process
    // space's: never this one's.
    const qsizetype tiret = marque.lastIndexOf(u'-');
    if (tiret <= 0 || marque.left(tiret) != fichiers::HotePourNomTemporaire()) return false;
    bool ok = false;
    const pid_t pid = static_cast<pid_t>(marque.mid(tiret + 1).toLongLong(&ok));
    return ok && pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}
