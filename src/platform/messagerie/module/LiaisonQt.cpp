/*
 * Carries lines to and from a mail server over one QSslSocket, blocking the caller with a time
 * limit on each wait. ouvrir makes a fresh socket, chiffrer turns the same socket to TLS, and
 * fermer drops it with the buffered input. Reads gather in m_tampon, from which lireLigne hands
 * out one line at a time, m_lu marking how far it has got. Failed waits leave their reason in
 * m_erreur, which fermer keeps so that it can still be read after closing.
 */
#include "platform/messagerie/Liaison.h"
#include "platform/messagerie/module/ModuleInterne.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSslConfiguration>
#include <QSslSocket>

#include <algorithm>
#include <memory>

namespace {

// Each wait for the server (connection, TLS, a line, a write) is bounded:
// a server that accepts and never answers must not hold the practice's
// secretary for minutes. CARVONEL_MESSAGERIE_DELAI gives it in seconds.
constexpr int kDelaiParDefautS = 10;
constexpr int kDelaiMaxS = 300;

// Unset, unreadable or below 1 gives the default of 10 s; 1000 is held to 300 s. The result is in
// milliseconds, as Qt's waits expect.
int delaiMs() {
    bool ok = false;
    const int s = qEnvironmentVariableIntValue("CARVONEL_MESSAGERIE_DELAI", &ok);
    return (ok && s >= 1 ? std::min(s, kDelaiMaxS) : kDelaiParDefautS) * 1000;
}
constexpr qsizetype kTailleMaxLigne = 1024 * 1024;

class LiaisonQt final : public LiaisonTexte {
public:
    ~LiaisonQt() override { fermer(); }
    bool ouvrir(const AdresseServeur& a) override;
    void fermer() override;
    bool ouverte() const override;
    bool chiffrer(const QString& hote) override;
    bool chiffree() const override { return m_chiffree; }
    bool ecrire(const QByteArray& octets) override;
    std::optional<QByteArray> lireLigne() override;
    QString erreur() const override { return m_erreur; }

private:
    std::unique_ptr<QSslSocket> m_s;
    const int m_delaiMs = delaiMs();
    QByteArray m_tampon;
    // Where the lines not yet handed out begin in m_tampon: a big entry
    // arrives in large reads, and removing each line from the front would
    // move the whole read once per line.
    qsizetype m_lu = 0;
    bool m_chiffree = false;
    QString m_serveur;
    QString m_erreur;
};

QString secondes(int ms) {
    return QStringLiteral("%1 s").arg(ms / 1000);
}

// Can be called again on a used object: the former link and its unread input are dropped first.
bool LiaisonQt::ouvrir(const AdresseServeur& a) {
    fermer();
    if (!a.valide) {
        m_erreur = QStringLiteral("serveur non renseigné");
        return false;
    }
    m_serveur = a.hote + u':' + QString::number(a.port);
    m_erreur.clear();
    m_s = std::make_unique<QSslSocket>();
    m_s->connectToHost(a.hote, a.port);
    if (!m_s->waitForConnected(m_delaiMs)) {
        switch (m_s->error()) {
        case QAbstractSocket::ConnectionRefusedError:
            m_erreur = QStringLiteral("connexion refusée par ") + m_serveur;
            break;
        case QAbstractSocket::HostNotFoundError:
            m_erreur = QStringLiteral("serveur ") + a.hote + QStringLiteral(" introuvable");
            break;
        case QAbstractSocket::SocketTimeoutError:
            m_erreur = QStringLiteral("pas de connexion à ") + m_serveur + QStringLiteral(" en ") +
                       secondes(m_delaiMs);
            break;
        default:
            m_erreur = m_serveur + QStringLiteral(" : ") + m_s->errorString();
        }
        // A failed socket is not kept, so the other methods see a null m_s and fail at once.
        m_s.reset();
        return false;
    }
    return true;
}

void LiaisonQt::fermer() {
    if (!m_s) return;
    // abort cuts without flushing pending output; a farewell has to be written beforehand through
    // ecrire, which waits for it to leave.
    m_s->abort();
    m_s.reset();
    m_tampon.clear();
    m_lu = 0;
    m_chiffree = false;
}

bool LiaisonQt::ouverte() const {
    return m_s && m_s->state() == QAbstractSocket::ConnectedState;
}

bool LiaisonQt::chiffrer(const QString& hote) {
    if (!m_s) return false;
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    const QString ca = qEnvironmentVariable("CARVONEL_MESSAGERIE_CA");
    if (!ca.isEmpty()) {
        auto autorites = conf.caCertificates();
        // Added to the system's authorities, not put in their place.
        autorites += QSslCertificate::fromPath(ca);
        conf.setCaCertificates(autorites);
    }
    conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    m_s->setSslConfiguration(conf);
    // The certificate is checked against the name the caller asked for.
    m_s->setPeerVerifyName(hote);
    // Input received in clear before the handshake must not be read later as if it had come over
    // TLS.
    m_tampon.clear();
    m_lu = 0;
    m_s->startClientEncryption();
    if (!m_s->waitForEncrypted(m_delaiMs)) {
        m_erreur = m_s->errorString();
        return false;
    }
    m_chiffree = true;
    return true;
}

bool LiaisonQt::ecrire(const QByteArray& octets) {
    if (!ouverte()) return false;
    qsizetype fait = 0;
    // write may take fewer bytes than offered, so the rest is offered again from where it stopped.
    while (fait < octets.size()) {
        const qint64 n = m_s->write(octets.constData() + fait, octets.size() - fait);
        if (n < 0) return false;
        fait += n;
    }
    // Qt buffers what write accepts; success is reported once that buffer is empty. The delay
    // applies to each wait, so a long message that keeps moving is not cut off.
    while (m_s->bytesToWrite() > 0)
        if (!m_s->waitForBytesWritten(m_delaiMs)) {
            m_erreur = m_serveur + QStringLiteral(" : ") + m_s->errorString();
            return false;
        }
    return true;
}

std::optional<QByteArray> LiaisonQt::lireLigne() {
    if (!m_s) return std::nullopt;
    // One deadline covers the whole line: a server sending a byte now and then does not renew it.
    QDeadlineTimer delai(m_delaiMs);
    for (;;) {
        // With "+OK\r\nabc" buffered and m_lu at 0, the line feed is at 4: "+OK" is returned, m_lu
        // becomes 5, and "abc" waits for its end.
        const qsizetype fin = m_tampon.indexOf('\n', m_lu);
        if (fin >= 0) {
            QByteArray l = m_tampon.sliced(m_lu, fin - m_lu);
            m_lu = fin + 1;
            if (l.endsWith('\r')) l.chop(1);
            return l;
        }
        // Reached when no complete line is left: the part handed out goes in one move, and the
        // size limit then measures the unfinished line alone.
        m_tampon.remove(0, m_lu);
        m_lu = 0;
        if (m_tampon.size() > kTailleMaxLigne) {
            m_erreur =
                m_serveur + QStringLiteral(" : ligne de plus de %1 Mo").arg(kTailleMaxLigne / (1024 * 1024));
            return std::nullopt;
        }
        // Bytes already waiting are read without blocking. The minimum of 1 ms keeps a deadline
        // that runs out meanwhile from passing a zero or negative wait, -1 meaning no limit to Qt.
        if (delai.hasExpired() ||
            (m_s->bytesAvailable() == 0 &&
             !m_s->waitForReadyRead(static_cast<int>(std::max<qint64>(1, delai.remainingTime()))))) {
            // A socket still connected means silence from the server; otherwise the link has
            // closed.
            m_erreur = m_s->state() == QAbstractSocket::ConnectedState
                           ? QStringLiteral("pas de réponse de ") + m_serveur + QStringLiteral(" en ") +
                                 secondes(m_delaiMs)
                           : QStringLiteral("connexion fermée par ") + m_serveur;
            return std::nullopt;
        }
        m_tampon += m_s->readAll();
    }
}

} // namespace

// The caller takes ownership; NouvelleLiaison wraps the pointer in a unique_ptr.
LiaisonTexte* NouvelleLiaisonQt() {
    return new LiaisonQt;
}
