#include "transmission/ReservationEnvoi.h"

#include "foundation/Cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kCRLF = QStringLiteral("\r\n");
// A subject and a Message-ID: far less.
constexpr qint64 kTailleMaxIntention = 4096;

void SynchroniserRepertoire(const QString& chemin) {
    const int d =
        ::open(QFile::encodeName(QFileInfo(chemin).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (d >= 0) {
        ::fsync(d);
        ::close(d);
    }
}

} // namespace

QString ReservationEnvoi::chemin(const QString& repertoire, const QString& nom) {
    return repertoire + u'.' + nom + QStringLiteral(".intention");
}

ReservationEnvoi::~ReservationEnvoi() {
    liberer();
}

ReservationEnvoi::Etat ReservationEnvoi::reserver(const QString& repertoire, const QString& nom) {
    liberer();
    m_chemin = chemin(repertoire, nom);
    const QByteArray c = QFile::encodeName(m_chemin);
    // Never through a link, never waiting on a pipe: anything but a regular
    // file under the claim's name refuses the claim, and the file waits.
    const int fd = ::open(c.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0640);
    if (fd < 0) return Etat::Erreur;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Etat::Erreur;
    }
    // Only a file this program made is a claim: one of another user, one
    // with another name too (a hard link) or larger than an intent is never
    // read, locked nor written.
    if (st.st_uid != ::geteuid() || st.st_nlink != 1 || st.st_size > kTailleMaxIntention) {
        ::close(fd);
        return Etat::NonReconnue;
    }
    // A lock of the open file: it goes with the process however it ends.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        ::close(fd);
        return e == EWOULDBLOCK ? Etat::Occupee : Etat::Erreur;
    }
    if (crochetApresVerrou) crochetApresVerrou(m_chemin);
    // The holder removes the claim file once its send is recorded: a lock
    // obtained on a file no longer under that name is worth nothing. The
    // name itself is compared, never what a link planted there leads to.
    struct stat ouvert {
    }, nomme{};
    if (::fstat(fd, &ouvert) != 0 || ::lstat(c.constData(), &nomme) != 0 || ouvert.st_ino != nomme.st_ino ||
        ouvert.st_dev != nomme.st_dev) {
        ::close(fd);
        return Etat::Disparue;
    }
    m_fd = fd;
    QByteArray contenu;
    char tampon[4096];
    for (;;) {
        const ssize_t n = ::read(fd, tampon, sizeof tampon);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || contenu.size() > kTailleMaxIntention) break;
        contenu.append(tampon, n);
    }
    const QStringList lignes = cp1252::decoder(contenu).split(kCRLF);
    // Only a whole intent counts: one cut short was never followed by a send.
    if (lignes.size() >= 3 && !lignes.at(0).isEmpty() && !lignes.at(1).isEmpty()) {
        m_sujet = lignes.at(0);
        m_messageId = lignes.at(1);
    }
    return Etat::Reservee;
}

bool ReservationEnvoi::ecrireIntention(const QString& sujet, const QString& messageId) {
    if (m_fd < 0) return false;
    const QByteArray o = cp1252::encoder(sujet + kCRLF + messageId + kCRLF);
    if (::ftruncate(m_fd, 0) != 0) return false;
    qsizetype ecrit = 0;
    while (ecrit < o.size()) {
        const ssize_t n = ::pwrite(m_fd, o.constData() + ecrit, static_cast<size_t>(o.size() - ecrit), ecrit);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        ecrit += n;
    }
    if (::fsync(m_fd) != 0) return false;
    SynchroniserRepertoire(m_chemin);
    return true;
}

void ReservationEnvoi::terminer() {
    if (m_fd < 0) return;
    ::unlink(QFile::encodeName(m_chemin).constData());
    liberer();
}

void ReservationEnvoi::liberer() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_sujet.clear();
    m_messageId.clear();
}
