/*
 * Runs a pair of mail servers through an external script and talks to them with the program's own
 * SMTP and POP3 clients. The constructor writes the account and redirection files, picks two ports
 * and launches the script; the outcome is kept for demarre() and raison(). The mailbox methods
 * open a client session of their own at each call, so nothing stays connected between calls.
 * Sending and delivery are separate steps: a test that reads a mailbox after deposer first waits
 * with attendre or attendreLivraisons.
 */
#include "support/ServeurMessagerie.h"

#include "platform/messagerie/ClientsMessagerie.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QThread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test {

// Port 0, left by the zeroed address, makes the kernel choose a free port, which getsockname then
// reads back. The caller owns the descriptor returned and has to close it.
int EcouterBoucleLocale(quint16& port) {
    const int ecoute = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (ecoute < 0) return -1;
    if (::bind(ecoute, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::listen(ecoute, 16) != 0 ||
        ::getsockname(ecoute, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
        ::close(ecoute);
        return -1;
    }
    port = ntohs(a.sin_port);
    return ecoute;
}

namespace {

QString Script() {
    return QStringLiteral(CARVONEL_SOURCE_DIR "/tests/outils/messagerie/serveur-mail");
}

// The listening socket closes on return, so the number is only a candidate that another process
// may take; 0 when nothing could be opened.
quint16 PortLibre() {
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0)) return 0;
    return s.serverPort();
}

// True only when the script ended by itself within 60 seconds with exit code 0. The output, errors
// merged in, is handed over on success too.
bool Lancer(const QStringList& arguments, QString* sortie = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // With the default pipe, a script reading its input would wait for data that nobody sends; the
    // null device gives it an end of file at once.
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(Script(), arguments);
    const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (sortie) *sortie = QString::fromLocal8Bit(p.readAll());
    return ok;
}

} // namespace

ServeurMessagerie::ServeurMessagerie(bool tls) : m_dossier(QStringLiteral("/tmp/cvm-XXXXXX")), m_tls(tls) {
    if (geteuid() != 0 || !QFile::exists(QStringLiteral("/usr/sbin/postfix")) ||
        !QFile::exists(QStringLiteral("/usr/lib/dovecot/dovecot-lda"))) {
        m_raison = QStringLiteral("postfix et dovecot (scripts/setup) et root sont nécessaires");
        return;
    }
    const QString d = m_dossier.path();
    QFile comptes(d + QStringLiteral("/comptes"));
    QFile redirections(d + QStringLiteral("/redirections"));
    if (!comptes.open(QIODevice::WriteOnly) || !redirections.open(QIODevice::WriteOnly)) {
        m_raison = QStringLiteral("dossier des serveurs inutilisable");
        return;
    }
    comptes.write((kPoste + QStringLiteral(":{PLAIN}") + kMotDePasse + u'\n' + kAssureur +
                   QStringLiteral(":{PLAIN}") + kMotDePasse + u'\n')
                      .toUtf8());
    redirections.write("/@(.+\\.)?cpam\\.test$/ assureur@carvonel.test\n"
                       "/^fse@(santeffi|qualitrans|oct-medsyn)\\.test$/ assureur@carvonel.test\n");
    // Closing flushes Qt's buffers: the script has to find both files complete.
    comptes.close();
    redirections.close();
    // A port found free may be taken before the servers bind it: try again.
    for (int essai = 0; essai < 3 && !m_demarre; ++essai) {
        m_portSmtp = PortLibre();
        m_portPop3 = PortLibre();
        QStringList args = {QStringLiteral("demarrer"), d, QString::number(m_portSmtp),
                            QString::number(m_portPop3), QStringLiteral("cpam.test")};
        if (tls) args << QStringLiteral("tls");
        // Each port is released before the next is sought, so both calls may give the same number:
        // that attempt is lost without running the script. m_raison receives the script's output
        // even on success, so only demarre() tells whether the servers run.
        m_demarre = m_portSmtp != m_portPop3 && Lancer(args, &m_raison);
    }
    if (m_demarre && tls) qputenv("CARVONEL_MESSAGERIE_CA", (d + QStringLiteral("/cert.pem")).toLocal8Bit());
}

// The stop command runs even after a failed start, and before m_dossier, destroyed after this
// body, removes the state the script works from.
ServeurMessagerie::~ServeurMessagerie() {
    if (m_tls) qunsetenv("CARVONEL_MESSAGERIE_CA");
    if (!m_dossier.path().isEmpty()) Lancer({QStringLiteral("arreter"), m_dossier.path()});
}

// `tls` counts at the first call only; later calls get the same servers whatever they ask.
ServeurMessagerie& ServeurMessagerie::partage(bool tls) {
    static std::unique_ptr<ServeurMessagerie> s;
    if (!s) s = std::make_unique<ServeurMessagerie>(tls);
    return *s;
}

QString ServeurMessagerie::smtp() const {
    return QStringLiteral("127.0.0.1:") + QString::number(m_portSmtp);
}

QString ServeurMessagerie::pop3() const {
    return QStringLiteral("127.0.0.1:") + QString::number(m_portPop3);
}

bool ServeurMessagerie::deposer(const QString& de, const QString& a, const QByteArray& message) const {
    ClientSMTP c;
    if (!c.connecter(smtp(), QStringLiteral("test.local"))) return false;
    const bool ok = c.envoyer(de, a, message, {});
    c.quitter();
    return ok;
}

// Counts from what the mailbox already holds: with 3 entries there, the first message is awaited
// as the 4th, the next as the 5th. Any other delivery to `a` meanwhile would be taken for the
// awaited one.
bool ServeurMessagerie::deposerDansLOrdre(const QString& de, const QString& a,
                                          const QList<QByteArray>& messages) const {
    int deja = attendre(a, 0);
    for (const QByteArray& m : messages) {
        if (!deposer(de, a, m)) return false;
        ++deja;
        if (attendre(a, deja) < deja) return false;
    }
    return true;
}

// An empty list means an empty mailbox or a refused connection alike.
QList<QByteArray> ServeurMessagerie::lireBoite(const QString& compte, bool vider) const {
    QList<QByteArray> r;
    ClientPOP3 c;
    if (!c.connecter(pop3(), compte, compte.endsWith(u"cpam.test") ? QStringLiteral("secret") : kMotDePasse))
        return r;
    const int n = c.nombre();
    // POP3 numbers messages from 1, and a deletion only marks the message until QUIT, so the
    // numbers hold through the loop and quitter() makes the deletions real.
    for (int i = 1; i <= n; ++i) {
        if (const auto m = c.lire(i)) r << *m;
        if (vider) c.effacer(i);
    }
    c.quitter();
    return r;
}

// Each look opens a new session, because a POP3 session shows the mailbox as it was at login.
// There is at least one look, even with no delay; when time runs out the last count seen is
// returned, below n.
int ServeurMessagerie::attendre(const QString& compte, int n, int delaiMs) const {
    QDeadlineTimer delai(delaiMs);
    int vu = 0;
    do {
        ClientPOP3 c;
        if (c.connecter(pop3(), compte, kMotDePasse)) vu = c.nombre();
        c.quitter();
        if (vu >= n) return vu;
        QThread::msleep(100);
    } while (!delai.hasExpired());
    return vu;
}

bool ServeurMessagerie::attendreLivraisons(int delaiMs) const {
    QDeadlineTimer delai(delaiMs);
    // A message is in one of these from its receipt to its delivery.
    const QStringList enCours = {QStringLiteral("maildrop"), QStringLiteral("incoming"),
                                 QStringLiteral("active")};
    do {
        bool vide = true;
        // The folders are scanned in the order a message crosses them, so one that moves on during
        // the scan is met again further along.
        for (const QString& d : enCours) {
            QDirIterator it(m_dossier.filePath(QStringLiteral("pfq/") + d), QDir::Files,
                            QDirIterator::Subdirectories);
            if (it.hasNext()) vide = false;
        }
        if (vide) return true;
        QThread::msleep(50);
    } while (!delai.hasExpired());
    return false;
}

void ServeurMessagerie::vider(const QString& compte) const {
    lireBoite(compte, true);
}

} // namespace test
