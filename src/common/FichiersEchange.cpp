#include "common/FichiersEchange.h"

#include "common/FichierBorne.h"
#include "common/FichiersRepertoires.h"
#include "foundation/Cp1252.h"
#include "foundation/Textes.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kTailleMaxLireFichier = 64000;

// Blanks only, as the old trimming functions did; tabs are each caller's
// own business.
QString sansBlancsADroite(const QString& t) {
    qsizetype f = t.size();
    while (f > 0 && t[f - 1] == u' ')
        --f;
    return t.left(f);
}

QString sansBlancsAGauche(const QString& t) {
    qsizetype d = 0;
    while (d < t.size() && t[d] == u' ')
        ++d;
    return t.mid(d);
}

} // namespace

FichierLignes::FichierLignes(const QString& chemin) : m_fichier(chemin) {
    // A pipe or a device in the exchange folder is no file of the host's.
    const int fd = OuvrirFichierRegulier(chemin);
    if (fd >= 0 && !m_fichier.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) ::close(fd);
}

std::optional<QString> FichierLignes::ligneSuivante() {
    if (!m_fichier.isOpen() || m_fichier.atEnd()) return std::nullopt;
    QByteArray ligne;
    char c = 0;
    while (m_fichier.getChar(&c)) {
        if (c == '\n') break;
        if (c == '\r') {
            char suivant = 0;
            if (m_fichier.peek(&suivant, 1) == 1 && suivant == '\n') m_fichier.getChar(&suivant);
            break;
        }
        ligne.append(c);
    }
    return cp1252::decoder(ligne);
}

bool LireLigneValeurCommentaire(FichierLignes& fichier, QString& valeur, QString& commentaire) {
    valeur.clear();
    commentaire.clear();
    const std::optional<QString> lue = fichier.ligneSuivante();
    if (!lue) return false;
    QString ligne = *lue;
    ligne.replace(u'\t', u' ');
    const qsizetype p = ligne.indexOf(u';');
    if (p >= 0) {
        valeur = SansBlancsAutour(ligne.left(p));
        commentaire = SansBlancsAutour(ligne.mid(p + 1));
    } else {
        valeur = SansBlancsAutour(ligne);
    }
    return true;
}

void LireLigneParametre(FichierLignes& fichier, ParametreLu& lu) {
    const std::optional<QString> ligne = fichier.ligneSuivante();
    lu.FinFichier = !ligne;
    lu.LigneParametreLue = ligne.value_or(QString());
    QString v = lu.LigneParametreLue;
    if (const qsizetype p = v.indexOf(u';'); p >= 0) v.truncate(p);
    qsizetype f = v.size();
    while (f > 0 && (v[f - 1] == u' ' || v[f - 1] == u'\t'))
        --f;
    lu.ValeurParametre = sansBlancsAGauche(v.left(f));
}

QString SansCommentaire(const QString& texte) {
    const qsizetype p = texte.indexOf(u';');
    return sansBlancsADroite(p >= 0 ? texte.left(p) : texte);
}

QString LireFichier(const QString& chemin) {
    const int fd = OuvrirFichierRegulier(chemin);
    if (fd < 0) return {};
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    return cp1252::decoder(f.read(kTailleMaxLireFichier));
}

namespace {
bool ecrireTout(int fd, const QByteArray& octets) {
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
} // namespace

bool EcrireFichier(const QString& chemin, const QString& texte) {
    // A file that exists read-only stays as it is, as the old file
    // services refused to open it for writing.
    if (FichierExiste(chemin) && !FichierAccessible(chemin, 2)) return false;
    const QByteArray octets = cp1252::encoder(texte);
    const QByteArray cible = QFile::encodeName(chemin);
    struct stat ancien;
    const bool existe = ::lstat(cible.constData(), &ancien) == 0;
    // Only a regular file is replaced: a folder, a pipe or a device under
    // the answer's name is not the host's answer.
    if (existe && !S_ISREG(ancien.st_mode) && !S_ISLNK(ancien.st_mode)) return false;
    const mode_t mode = existe && S_ISREG(ancien.st_mode) ? (ancien.st_mode & 0666) : 0666;
    // A new file beside, made new (never through a link planted under any
    // name), then renamed over the name: the renaming replaces a link by
    // the file and never writes into what a link points to.
    const QString dossier = QFileInfo(chemin).absolutePath() + u'/';
    for (int essai = 0; essai < 16; ++essai) {
        const QByteArray temporaire = QFile::encodeName(
            dossier + u'.' + QFileInfo(chemin).fileName() +
            QStringLiteral(".%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        const int fd =
            ::open(temporaire.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            if (errno != EACCES && errno != EPERM && errno != EROFS) return false;
            // A folder the user may not write but a file he may: the file is
            // written where it is, never through a link.
            if (!existe || !S_ISREG(ancien.st_mode)) return false;
            const int direct =
                ::open(cible.constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (direct < 0) return false;
            const bool ok = ecrireTout(direct, octets) && ::fsync(direct) == 0;
            return ::close(direct) == 0 && ok;
        }
        if (existe && S_ISREG(ancien.st_mode)) ::fchmod(fd, mode);
        const bool ok = ecrireTout(fd, octets) && ::fsync(fd) == 0;
        if (::close(fd) != 0 || !ok || ::rename(temporaire.constData(), cible.constData()) != 0) {
            ::unlink(temporaire.constData());
            return false;
        }
        return true;
    }
    return false;
}

bool AjouterAuFichier(const QString& chemin, const QString& texte) {
    const QByteArray octets = cp1252::encoder(texte);
    // Never through a link, never into a pipe or a device.
    const int fd = ::open(QFile::encodeName(chemin).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    struct stat st;
    bool ecrit = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ecrireTout(fd, octets);
    if (::close(fd) != 0) ecrit = false;
    return ecrit;
}

int ExtraireChamp(QString& texte, QString& champ, const QString& separateur) {
    if (texte.isEmpty()) {
        champ.clear();
        return -1;
    }
    const qsizetype p = texte.indexOf(separateur);
    if (p < 0) {
        champ = texte;
        texte.clear();
    } else {
        champ = texte.left(p);
        texte = texte.mid(p + separateur.size());
    }
    return static_cast<int>(champ.size());
}

QString ChampNumero(const QString& texte, const QString& separateur, int index) {
    if (texte.isEmpty() || separateur.isEmpty()) return {};
    qsizetype debut = 0;
    for (int i = 0; i < index; ++i) {
        const qsizetype p = texte.indexOf(separateur, debut);
        if (p < 0) return {};
        debut = p + separateur.size();
    }
    const qsizetype fin = texte.indexOf(separateur, debut);
    return fin < 0 ? texte.mid(debut) : texte.mid(debut, fin - debut);
}
