/*
 * Speaks SMTP and POP3 as alternating command and reply lines over a LiaisonTexte, which does the
 * waiting and the encryption. Each client opens its link, moves to TLS if the server offers it,
 * and can then carry out several exchanges before quitter. On the SMTP side the last reply's code
 * and text stay in members, from which the error wording and the refused or unknown outcome of a
 * send are drawn. On the POP3 side ligneOk handles the status lines and retr the multi-line
 * entries, for both ways of reading one.
 */
#include "platform/messagerie/ClientsMessagerie.h"

#include "platform/messagerie/Module.h"

namespace {

// No entry of a health network comes near it; a larger one is left alone.
constexpr qsizetype kTailleMaxEntree = 64 * 1024 * 1024;

} // namespace

AdresseServeur LireAdresseServeur(const QString& champ, quint16 portParDefaut) {
    AdresseServeur a;
    const QString t = champ.trimmed();
    const qsizetype deuxPoints = t.lastIndexOf(u':');
    a.hote = t;
    a.port = portParDefaut;
    // "mail:587" gives host mail and port 587. Text with several colons or a bracket, such as the
    // IPv6 address "::1", stays whole as the host with the default port.
    if (deuxPoints > 0 && !t.contains(u']') && t.count(u':') == 1) {
        bool ok = false;
        const uint p = t.mid(deuxPoints + 1).toUInt(&ok);
        // A port such as "abc", 0 or 70000 leaves valide false, which makes the opening fail
        // rather than use the default port.
        if (!ok || p == 0 || p > 65535) return a;
        a.hote = t.left(deuxPoints);
        a.port = static_cast<quint16>(p);
    }
    a.valide = !a.hote.isEmpty();
    return a;
}

QByteArray XText(const QString& texte) {
    QByteArray r;
    for (const char c : texte.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        // Works on UTF-8 bytes: "é" becomes "+C3+A9", and "=" becomes "+3D". The padding keeps two
        // digits for small values, as in "+0A".
        if (u >= 33 && u <= 126 && u != '+' && u != '=')
            r += c;
        else
            r += '+' + QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
    }
    return r;
}

ClientSMTP::ClientSMTP() : m_liaison(messagerie::NouvelleLiaison()) {}
ClientSMTP::~ClientSMTP() = default;

ClientPOP3::ClientPOP3() : m_liaison(messagerie::NouvelleLiaison()) {}
ClientPOP3::~ClientPOP3() = default;

// Clears the previous reply first, so a link that breaks leaves m_code at 0 and the callers can
// tell it from a refusal.
int ClientSMTP::reponse() {
    m_reponse.clear();
    m_code = 0;
    for (;;) {
        const auto l = m_liaison->lireLigne();
        if (!l || l->size() < 3) return 0;
        m_reponse += QString::fromLatin1(*l) + u'\n';
        // "250-DSN" announces more lines; "250 DSN", or a bare "250", ends the reply and gives its
        // code.
        if (l->size() == 3 || l->at(3) != '-') return m_code = l->left(3).toInt();
    }
}

bool ClientSMTP::echec() {
    if (m_code != 0)
        m_erreur = QStringLiteral("réponse du serveur : ") + m_reponse.trimmed().replace(u'\n', u' ');
    else if (m_erreur = m_liaison->erreur(); m_erreur.isEmpty())
        m_erreur = QStringLiteral("connexion interrompue");
    // Closed last, once the link's own error has been read.
    m_liaison->fermer();
    return false;
}

bool ClientSMTP::commande(const QByteArray& ligne, int attendu) {
    return m_liaison->ecrire(ligne + "\r\n") && reponse() == attendu;
}

bool ClientSMTP::ehlo(const QString& domaine, QStringList& extensions) {
    if (!m_liaison->ecrire("EHLO " + domaine.toLatin1() + "\r\n") || reponse() != 250) return false;
    extensions.clear();
    const QStringList lignes = m_reponse.split(u'\n', Qt::SkipEmptyParts);
    // The first line is the server's greeting; from the others, "250-SIZE 1000" yields "SIZE", its
    // parameters dropped.
    for (qsizetype i = 1; i < lignes.size(); ++i)
        extensions << lignes.at(i).mid(4).section(u' ', 0, 0).toUpper();
    return true;
}

bool ClientSMTP::connecter(const QString& serveur, const QString& domaineEHLO) {
    m_dsn = false;
    m_code = 0;
    m_erreur.clear();
    const AdresseServeur a = LireAdresseServeur(serveur, 25);
    if (!m_liaison->ouvrir(a) || reponse() != 220) return echec();
    QStringList ext;
    if (!ehlo(domaineEHLO, ext)) return echec();
    if (ext.contains(u"STARTTLS")) {
        if (!commande("STARTTLS", 220)) return echec();
        // Forgets the 220 just received: if the handshake fails, echec must report the link's
        // error and not that reply.
        m_code = 0;
        if (!m_liaison->chiffrer(a.hote) || !ehlo(domaineEHLO, ext)) return echec();
    }
    // Taken from the latest EHLO: the list obtained before TLS is replaced by the one given over
    // the encrypted link.
    m_dsn = ext.contains(u"DSN");
    return true;
}

bool ClientSMTP::envoyer(const QString& de, const QString& a, const QByteArray& message,
                         const Notification& n) {
    m_issueInconnue = false;
    m_refus = false;
    QByteArray mail = "MAIL FROM:<" + de.toUtf8() + ">";
    QByteArray rcpt = "RCPT TO:<" + a.toUtf8() + ">";
    if (n.demandee && m_dsn) {
        mail += " RET=HDRS ENVID=" + XText(n.enveloppe);
        rcpt += n.succes ? " NOTIFY=SUCCESS,FAILURE" : " NOTIFY=FAILURE";
    }
    // An address cannot carry a line break into the dialogue.
    if (mail.contains('\r') || mail.contains('\n') || rcpt.contains('\r') || rcpt.contains('\n'))
        return false;
    const auto refuse = [this] {
        // A broken link leaves m_code at 0, hence no refusal.
        m_refus = m_code >= 400;
        return false;
    };
    if (!commande(mail, 250)) return refuse();
    // 251 also accepts the recipient: the server will forward the message.
    if (!commande(rcpt, 250) && m_reponse.left(3) != u"251") {
        // The verdict is drawn before RSET, whose own reply overwrites m_code. RSET drops the open
        // transaction so the link can serve another send.
        refuse();
        commande("RSET", 250);
        return false;
    }
    if (!commande("DATA", 354)) return refuse();
    QByteArray corps;
    corps.reserve(message.size() + message.size() / 50 + 8);
    // Dot-stuffing (RFC 5321 4.5.2), every line ending with CR LF.
    for (const QByteArray& ligne : message.split('\n')) {
        QByteArray l = ligne;
        if (l.endsWith('\r')) l.chop(1);
        if (l.startsWith('.')) corps += '.';
        corps += l + "\r\n";
    }
    // A final line feed makes split return one more, empty piece: "a\n" would otherwise gain a
    // blank line.
    if (message.endsWith('\n')) corps.chop(2);
    if (!corps.endsWith("\r\n")) corps += "\r\n";
    corps += ".\r\n";
    // From here on, a failure without the server's reply leaves the message
    // perhaps taken (its end may have reached the server).
    m_issueInconnue = true;
    if (!m_liaison->ecrire(corps)) return false;
    const int code = reponse();
    // Any reply, even a refusal, settles the outcome.
    if (code != 0) m_issueInconnue = false;
    if (code != 250) refuse();
    return code == 250;
}

void ClientSMTP::quitter() {
    if (m_liaison->ouverte()) commande("QUIT", 221);
    m_liaison->fermer();
}

// An empty commande sends nothing and just reads a status line, as needed for the greeting on
// connection.
std::optional<QByteArray> ClientPOP3::ligneOk(const QByteArray& commande) {
    if (!commande.isEmpty() && !m_liaison->ecrire(commande + "\r\n")) return std::nullopt;
    auto l = m_liaison->lireLigne();
    if (!l || !l->startsWith("+OK")) return std::nullopt;
    return l;
}

bool ClientPOP3::connecter(const QString& serveur, const QString& compte, const QString& motDePasse) {
    const AdresseServeur a = LireAdresseServeur(serveur, 110);
    if (!m_liaison->ouvrir(a) || !ligneOk({})) return false;
    bool stls = false;
    if (ligneOk("CAPA")) {
        for (;;) {
            const auto l = m_liaison->lireLigne();
            if (!l) return false;
            if (*l == ".") break;
            if (l->trimmed().toUpper() == "STLS") stls = true;
        }
    }
    // The handshake waits for the +OK to STLS; both must succeed before the account and password
    // are sent.
    if (stls && (!ligneOk("STLS") || !m_liaison->chiffrer(a.hote))) {
        m_liaison->fermer();
        return false;
    }
    // A line break in either value would end the line and start another command.
    if (compte.contains(u'\r') || compte.contains(u'\n') || motDePasse.contains(u'\r') ||
        motDePasse.contains(u'\n'))
        return false;
    return ligneOk("USER " + compte.toUtf8()) && ligneOk("PASS " + motDePasse.toUtf8());
}

std::int32_t ClientPOP3::nombre() {
    const auto l = ligneOk("STAT");
    if (!l) return -1;
    bool ok = false;
    // "+OK 3 1200" gives 3; a missing or unreadable count gives -1, distinct from an empty
    // mailbox.
    const int n = l->split(' ').value(1).toInt(&ok);
    return ok && n >= 0 ? n : -1;
}

template <typename F> bool ClientPOP3::retr(std::int32_t numero, F&& ligne) {
    if (!ligneOk("RETR " + QByteArray::number(numero))) return false;
    bool accepte = true;
    for (;;) {
        auto l = m_liaison->lireLigne();
        if (!l) {
            // Cut off in the middle of the entry: nothing that follows on
            // this link can be told from the entry's rest.
            m_liaison->fermer();
            return false;
        }
        // The end is tested before unstuffing: a content line "." arrives as ".." and, once
        // shortened, would pass for the end.
        if (*l == ".") break;
        if (l->startsWith('.')) l->remove(0, 1);
        // After a refusal the callback is not called again, but reading goes on so that the next
        // reply is not mistaken for entry text.
        if (accepte) accepte = ligne(*l);
    }
    return accepte;
}

std::optional<QByteArray> ClientPOP3::lire(std::int32_t numero) {
    QByteArray r;
    const bool ok = retr(numero, [&r](const QByteArray& l) {
        // The 2 counts the CR LF put back on each line.
        if (r.size() + l.size() + 2 > kTailleMaxEntree) return false;
        r += l + "\r\n";
        return true;
    });
    if (!ok) return std::nullopt;
    return r;
}

bool ClientPOP3::lireVers(std::int32_t numero, QIODevice& sortie) {
    return retr(numero, [&sortie](const QByteArray& l) {
        return sortie.write(l) == l.size() && sortie.write("\r\n", 2) == 2;
    });
}

bool ClientPOP3::effacer(std::int32_t numero) {
    return ligneOk("DELE " + QByteArray::number(numero)).has_value();
}

void ClientPOP3::quitter() {
    // QUIT waits for its reply before the link is cut, since the deletions depend on the server
    // having received it.
    if (m_liaison->ouverte()) ligneOk("QUIT");
    m_liaison->fermer();
}
