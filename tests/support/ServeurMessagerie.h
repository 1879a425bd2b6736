#pragma once
// The tests' real mail servers (tests/outils/messagerie/serveur-mail):
// Postfix for SMTP with delivery status notifications, Dovecot for POP3,
// on free loopback ports, all their state in a short temporary folder,
// stopped by pid when the object goes. One per test process (`partage`):
// starting them takes seconds.
//
// Mailboxes: the workstation's "poste@carvonel.test" (password "mdp"), the
// simulated insurer's "assureur@carvonel.test" (password "mdp"), which
// also receives every address of "cpam.test" and its sub-domains and the
// fixed addresses of networks 6, 9 and 10; any other address of
// "cpam.test"… is refused; any other domain is unknown (a bounce comes
// back). With TLS, STARTTLS and STLS are offered under a self-signed
// certificate that CARVONEL_MESSAGERIE_CA names while the servers run.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace test {

// A socket listening on a free loopback port, its number in `port`; -1
// (and `port` left as it is) when none could be opened. The tests' own
// servers that answer badly (silent, late) take their connections from it.
int EcouterBoucleLocale(quint16& port);

class ServeurMessagerie {
public:
    explicit ServeurMessagerie(bool tls = false);
    ~ServeurMessagerie();
    ServeurMessagerie(const ServeurMessagerie&) = delete;
    ServeurMessagerie& operator=(const ServeurMessagerie&) = delete;

    // The process's servers, started at the first call.
    static ServeurMessagerie& partage(bool tls = false);

    bool demarre() const { return m_demarre; }
    const QString& raison() const { return m_raison; }
    QString smtp() const; // "127.0.0.1:port"
    QString pop3() const;
    QString dossier() const { return m_dossier.path(); }

    static inline const QString kPoste = QStringLiteral("poste@carvonel.test");
    static inline const QString kAssureur = QStringLiteral("assureur@carvonel.test");
    static inline const QString kMotDePasse = QStringLiteral("mdp");

    // Sends a raw message through SMTP (envelope from/to as given).
    bool deposer(const QString& de, const QString& a, const QByteArray& message) const;
    // Sends the messages one after the other, each once the one before is
    // in the mailbox `a`: the server delivers the messages of one moment in
    // any order, and a session numbers the returns by their place in the
    // mailbox. False when one was not sent or did not arrive.
    bool deposerDansLOrdre(const QString& de, const QString& a, const QList<QByteArray>& messages) const;
    // The raw entries of a mailbox; `vider` deletes them afterwards.
    QList<QByteArray> lireBoite(const QString& compte, bool vider = false) const;
    // Waits until the mailbox holds at least n entries; their count. The
    // delay bounds a wait for a delivery that never comes: a loaded machine
    // may take long to deliver one.
    int attendre(const QString& compte, int n, int delaiMs = 120000) const;
    // Waits until the server holds no message it took and has not yet
    // delivered (its queue empty): the mailboxes then hold all they will
    // get. False when the delay ran out first.
    bool attendreLivraisons(int delaiMs = 120000) const;
    void vider(const QString& compte) const;

private:
    QTemporaryDir m_dossier;
    quint16 m_portSmtp = 0;
    quint16 m_portPop3 = 0;
    bool m_demarre = false;
    bool m_tls = false;
    QString m_raison;
};

} // namespace test
