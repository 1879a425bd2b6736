#include "common/FichiersEchange.h"

#include "common/FichierBorne.h"
#include "common/FichiersRepertoires.h"
#include "common/TemporairesAbandonnes.h"
#include "foundation/Cp1252.h"
#include "foundation/Textes.h"
#include "platform/sys/FichierNeuf.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <limits>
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

FichierLignes::FichierLignes(const QString& chemin) : m_lignes(LireLignesBornees(chemin, &m_refus)) {}

std::optional<QString> FichierLignes::ligneSuivante() {
    if (!m_lignes || m_suivante >= m_lignes->size()) return std::nullopt;
    return m_lignes->at(m_suivante++);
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
fichiers::OptionsEcriture ecritureReponse(Durabilite durabilite) {
    fichiers::OptionsEcriture o;
    o.synchroniser = durabilite == Durabilite::Durable;
    return o;
}
} // namespace

bool EcrireFichier(const QString& chemin, const QString& texte, Durabilite durabilite) {
    return fichiers::EcrireFichierNeuf(chemin, cp1252::encoder(texte), ecritureReponse(durabilite)) ==
           fichiers::Issue::Faite;
}

std::optional<QString> PreparerFichier(const QString& chemin, const QString& texte, QString* raison) {
    fichiers::Issue issue = fichiers::Issue::Faite;
    const std::optional<QString> temporaire = fichiers::PreparerFichierNeuf(
        chemin, cp1252::encoder(texte), ecritureReponse(Durabilite::Durable), &issue);
    if (raison) *raison = fichiers::TexteIssue(issue);
    return temporaire;
}

bool PublierFichier(const QString& temporaire, const QString& chemin) {
    return fichiers::PublierFichierNeuf(temporaire, chemin);
}

void AbandonnerFichier(const QString& temporaire) {
    if (!temporaire.isEmpty()) ::unlink(QFile::encodeName(temporaire).constData());
}

bool SupprimerFichiersDurable(const QString& dossier, const QStringList& noms) {
    bool ok = true;
    bool supprime = false;
    for (const QString& nom : noms) {
        const QByteArray c = QFile::encodeName(QDir(dossier).filePath(nom));
        if (::unlink(c.constData()) == 0)
            supprime = true;
        else if (errno != ENOENT)
            ok = false;
    }
    if (!supprime) return ok;
    const int fd = ::open(QFile::encodeName(dossier).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    return ok;
}

int SupprimerSuperJournauxOrphelins(const QString& dossier) {
    // "<base>-mj" and 8 hexadecimal digits: SQLite's record of a
    // transaction over several bases, the names of their journals inside,
    // each ended by a NUL.
    static const QRegularExpression kNom(QStringLiteral("-mj[0-9A-Fa-f]{8}$"));
    int supprimes = 0;
    const QDir d(dossier);
    for (const QString& nom : d.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!kNom.match(nom).hasMatch()) continue;
        const QString chemin = d.filePath(nom);
        const std::optional<QByteArray> contenu = LireFichierBorne(chemin, 1 << 20);
        if (!contenu) continue;
        // While a journal it names holds pages, the transaction may be live
        // or its bases not rolled back yet: it decides what they hold. An
        // empty journal (emptied at its commit, the bases' journals stay)
        // needs it no more.
        bool enCours = false;
        for (const QByteArray& journal : contenu->split('\0'))
            if (struct stat st{};
                !journal.isEmpty() && ::stat(journal.constData(), &st) == 0 && st.st_size > 0)
                enCours = true;
        if (enCours) continue;
        if (::unlink(QFile::encodeName(chemin).constData()) == 0) ++supprimes;
    }
    return supprimes;
}

int SupprimerTemporairesAbandonnes(const QString& dossier) {
    return SupprimerTemporairesAbandonnesSauf(dossier, {});
}

int SupprimerTemporairesAbandonnesSauf(const QString& dossier, const QStringList& garder) {
    // ".B_SFC.REP.<process>@<host>-<space>.<8 hex digits>" (or without the
    // tag, as earlier versions named them), and the same for an INI file.
    static const QRegularExpression kNom(
        QStringLiteral("^\\.(B_.+|.+\\.[Ii][Nn][Ii])\\.([0-9]{1,10})(?:@([A-Za-z0-9-]+))?\\.[0-9a-f]{8}$"));
    int supprimes = 0;
    const QDir d(dossier);
    for (const QString& nom : d.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = kNom.match(nom);
        if (!m.hasMatch() || garder.contains(nom)) continue;
        // Another workstation's: its process's number means nothing here.
        if (!m.captured(3).isEmpty() && m.captured(3) != fichiers::HotePourNomTemporaire()) continue;
        bool ok = false;
        const qint64 processus = m.captured(2).toLongLong(&ok);
        if (!ok || processus <= 0 || processus > std::numeric_limits<pid_t>::max()) continue;
        // Its writer still runs (or another user's process has its number):
        // left alone.
        if (processus == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(processus), 0) == 0 || errno != ESRCH) continue;
        struct stat st;
        const QByteArray chemin = QFile::encodeName(d.filePath(nom));
        if (::lstat(chemin.constData(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(chemin.constData()) == 0) ++supprimes;
    }
    return supprimes;
}

bool AjouterAuFichier(const QString& chemin, const QString& texte) {
    return AjouterOctetsAuFichier(chemin, cp1252::encoder(texte));
}

namespace {

// The file's lines and the new ones in a new file of this user, renamed
// over the name only while it still holds the file read: one the host took
// or another writer grew meanwhile is read again.
bool ajouterParFichierNeuf(const QString& chemin, const QByteArray& octets, Durabilite durabilite) {
    for (int essai = 0; essai < 3; ++essai) {
        const int lecture =
            ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (lecture < 0) return false;
        struct stat st;
        QByteArray tout;
        bool lu = ::fstat(lecture, &st) == 0 && S_ISREG(st.st_mode);
        while (lu) {
            char bloc[65536];
            const ssize_t n = ::read(lecture, bloc, sizeof bloc);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                lu = n == 0;
                break;
            }
            tout.append(bloc, n);
        }
        ::close(lecture);
        if (!lu || tout.size() != st.st_size) return false;
        fichiers::OptionsEcriture o;
        o.synchroniser = durabilite != Durabilite::Provisoire;
        o.attendu = fichiers::FichierAttendu{static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino),
                                             static_cast<qint64>(st.st_size)};
        if (fichiers::EcrireFichierNeuf(chemin, tout + octets, o) == fichiers::Issue::Faite) return true;
        // Still the file read: the write itself failed.
        struct stat apres;
        if (::lstat(QFile::encodeName(chemin).constData(), &apres) == 0 && apres.st_dev == st.st_dev &&
            apres.st_ino == st.st_ino && apres.st_size == st.st_size)
            return false;
    }
    return false;
}

} // namespace

bool AjouterOctetsAuFichier(const QString& chemin, const QByteArray& octets, Durabilite durabilite) {
    // Never through a link, never into a pipe or a device.
    const int fd = ::open(QFile::encodeName(chemin).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0640);
    if (fd < 0) return false;
    struct stat st;
    bool ecrit = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ecrit && (st.st_uid != ::geteuid() || st.st_nlink != 1)) {
        // Another user's file, which that user reads, or one another name
        // shares, is never added to in place: its lines and the new ones go
        // into a file of ours, closed to other users, renamed over the name.
        ::close(fd);
        return ajouterParFichierNeuf(chemin, octets, durabilite);
    }
    // A file of ours open to other users is closed to them first, as a
    // file rewritten is (a folder that keeps no modes keeps its own).
    if (ecrit && (st.st_mode & 0137) != 0) static_cast<void>(::fchmod(fd, st.st_mode & 0640));
    if (ecrit) {
        ecrit =
            fichiers::EcrireTout(fd, octets) && (durabilite == Durabilite::Provisoire || ::fsync(fd) == 0);
        // A reader of the file takes what follows its last line end for the
        // start of a line: part of a text must not stay there. Cut back only
        // when nothing but its own bytes follow the size seen at the open:
        // another writer's text appended meanwhile is never cut.
        if (!ecrit) {
            struct stat apres;
            const qint64 ajoutes = ::fstat(fd, &apres) == 0 ? apres.st_size - st.st_size : -1;
            bool siens = ajoutes == 0;
            if (ajoutes > 0 && ajoutes <= octets.size()) {
                const int lecture = ::open(QFile::encodeName(chemin).constData(),
                                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
                if (lecture >= 0) {
                    QByteArray lus(static_cast<qsizetype>(ajoutes), '\0');
                    siens =
                        ::pread(lecture, lus.data(), static_cast<size_t>(ajoutes), st.st_size) == ajoutes &&
                        lus == octets.first(static_cast<qsizetype>(ajoutes));
                    ::close(lecture);
                }
            }
            if (siens && ajoutes > 0) {
                const int coupe = ::ftruncate(fd, st.st_size);
                static_cast<void>(coupe);
            }
        }
    }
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
