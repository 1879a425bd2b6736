// assureur --config FICHIER.ini [--kit] [--maintenant AAAAMMJJHHMM]
//
// The tests' simulated insurer (never installed): reads its mailbox by
// POP3, processes each transmission file and answers by SMTP as the
// organisms would. Exit status: 0 everything handled (refusals included),
// 1 command line or configuration unusable, 2 mail server unreachable,
// 3 state base unusable. Standard output: one tab-separated line per item
// received and per answer sent.
#include "Assureur.h"
#include "platform/messagerie/ClientsMessagerie.h"
#include "platform/messagerie/Module.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <cstdio>

namespace {

using namespace assureur;

// Flushed line by line, so a test reading the output through a pipe sees each item as it is
// handled, and a run killed later loses none of them.
void Journal(const QString& ligne) {
    std::fputs((ligne + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
}

// Hands the code back so that a caller can report and leave main in one statement.
int Erreur(int code, const QString& texte) {
    std::fputs(("assureur : " + texte + u'\n').toUtf8().constData(), stderr);
    return code;
}

QString Serveur(const QString& hote, int port) {
    return hote + u':' + QString::number(port);
}

// The body of a non-delivery notice, quoting the undelivered message's
// headers as a mail server's bounce does.
QByteArray TexteNonDelivrance(const MessageRecu& m, const QString& domaine) {
    // All four values go into a single arg call: a "%1" inside a received subject or address is
    // then copied as it is, where chained calls would take it for a placeholder.
    return QStringLiteral("This is the mail system at host mx.%1.\r\n\r\n"
                          "I'm sorry to have to inform you that your message could not\r\n"
                          "be delivered to one or more recipients.\r\n\r\n"
                          "<%2>: host mx.%1 said: 550 5.1.1 User unknown\r\n\r\n"
                          "------ Headers of the undelivered message ------\r\n\r\n"
                          "From: %3\r\nTo: %2\r\nSubject: %4\r\n")
        .arg(domaine, m.destinataire, m.expediteur, m.sujet)
        .toUtf8();
}

// An answer's message: from the address the file was sent to, to its
// sender, in reply to the received subject.
MessageLot MessageReponse(const QString& de, const QString& a, const QString& sujet,
                          const QString& enReponseA, const QByteArray& fichier, const QString& nomFichier,
                          const QString& description) {
    // The date and message identifier stay unset here; Messagerie::envoyer stamps them at sending
    // time.
    MessageLot m;
    m.de = de;
    m.a = a;
    m.sujet = sujet;
    m.enReponseA = enReponseA;
    m.fichier = fichier;
    m.nomFichier = nomFichier;
    m.description = description;
    return m;
}

// The sending side of a run: one SMTP connection, opened at the first send and shared by the held
// answers and the new ones. It keeps references to the configuration and the state, which must
// outlive it. It draws numbers and changes the waiting list in the state, so main calls debuter
// before using it and valider after.
class Messagerie {
public:
    Messagerie(const Configuration& c, Etat& etat, const QDateTime& maintenant)
        : m_c(c), m_etat(etat), m_maintenant(maintenant) {}

    // Connects on first need, so a run with nothing to send does not require the SMTP server. A
    // failed attempt leaves the flag false and the next call tries again.
    bool ouvrir() {
        if (!m_smtpOuvert)
            m_smtpOuvert = m_smtp.connecter(Serveur(m_c.serveurSMTP, m_c.portSMTP), m_c.domaine);
        return m_smtpOuvert;
    }

    bool envoyer(MessageLot m, const QString& enveloppe) {
        if (!ouvrir()) return false;
        m.date = m_maintenant;
        m.messageId = QStringLiteral("<assureur-") +
                      QString::number(m_etat.compteur(QStringLiteral("Message"))) + u'@' + m_c.domaine + u'>';
        return m_smtp.envoyer(enveloppe, m.a, messagerie::ConstruireMessageLot(m), {});
    }

    bool repondre(const MessageRecu& recu, const Reponse& r) {
        MessageLot m;
        m.a = recu.expediteur;
        if (r.genre == Reponse::Genre::NonDelivrance && (m_c.reseauRSS || m_c.reseauSanteSurf)) {
            if (!ouvrir()) return false;
            // The empty envelope sender is SMTP's null return path: a report that cannot be
            // delivered must not cause another one.
            return m_smtp.envoyer(QString(), recu.expediteur,
                                  RapportNonRemiseRSS(recu, m_c.domaine, m_maintenant,
                                                      m_etat.compteur(QStringLiteral("Message"))),
                                  {});
        }
        if (r.genre == Reponse::Genre::NonDelivrance) {
            // On the other networks the notice is built from the received message alone; the
            // answer's own subject and content are not used.
            m.de = QStringLiteral("MAILER-DAEMON@") + m_c.domaine;
            m.sujet = QStringLiteral("Mail System Error - Returned Mail");
            m.typePiece = QStringLiteral("text/plain");
            m.corpsSeul = true;
            m.fichier = TexteNonDelivrance(recu, m_c.domaine);
            return envoyer(m, m.de);
        }
        // The addresses are swapped and the received subject is what ties the answer to its
        // transmission.
        m = MessageReponse(recu.destinataire, recu.expediteur, r.sujet, recu.sujet, r.contenu, r.nomFichier,
                           r.description);
        if (r.genre == Reponse::Genre::Service) {
            m.typePiece = QStringLiteral("text/plain");
            m.jeuCaracteres = QStringLiteral("windows-1252");
        }
        return envoyer(m, m.de);
    }

    // The answers waiting for a later run: one run less each; sent at 0.
    bool attentes() {
        for (const Etat::Attente& a : m_etat.attentes()) {
            // With 3 runs to wait, two runs store 2 then 1 and send nothing, and the third sends.
            if (a.passes > 1) {
                m_etat.decompterAttente(a.id, a.passes - 1);
                continue;
            }
            const MessageLot m = MessageReponse(a.expediteur, a.destinataire, a.sujet, a.enReponseA,
                                                a.contenu, a.nomFichier, QStringLiteral("RSP/NOEMIE"));
            if (!envoyer(m, m.de)) return false;
            // Removed only after a successful send, so an answer that failed stays in the list.
            m_etat.retirerAttente(a.id);
            Journal(QStringLiteral("réponse\t%1\t\tenvoyée après attente").arg(a.sujet));
        }
        return true;
    }

    void attendre(const MessageRecu& recu, const Reponse& r) {
        // These values are matched by position. Both addresses are strings, so swapping them would
        // still compile. The description is not stored: attentes puts RSP/NOEMIE back.
        m_etat.ajouterAttente({0, m_c.passesAvantPaiement, QStringLiteral("mail"), recu.expediteur,
                               recu.destinataire, r.sujet, recu.sujet, r.nomFichier, r.contenu});
    }

    void quitter() {
        if (m_smtpOuvert) m_smtp.quitter();
    }

private:
    const Configuration& m_c;
    Etat& m_etat;
    QDateTime m_maintenant;
    ClientSMTP m_smtp;
    bool m_smtpOuvert = false;
};

// A transmission file received by mail; nullopt when the message is not one.
std::optional<Reception> LireReception(const Configuration& c, const MessageRecu& m) {
    // The prefix is 9 characters long, hence the sender's 14 from position 9. In
    // "SV131000/ABCDEFGHIJKLMN/00042/1" the last slash is at 29, so the file number is the 5
    // characters from 24: 00042.
    if (!m.sujet.startsWith(u"SV131000/")) return std::nullopt;
    const PieceMessage* piece = nullptr;
    // The piece is recognised by its description, whatever its case; if several match, the last
    // one is kept.
    for (const PieceMessage& p : m.pieces)
        if (p.description.compare(u"FSE/B2", Qt::CaseInsensitive) == 0 ||
            p.description.compare(u"FSETEST/B2", Qt::CaseInsensitive) == 0)
            piece = &p;
    if (!piece) return std::nullopt;
    Reception r;
    r.sujet = m.sujet;
    r.emetteur = m.sujet.mid(9, 14);
    const qsizetype dernier = m.sujet.lastIndexOf(u'/');
    r.noFichier = dernier >= 5 ? m.sujet.mid(dernier - 5, 5) : QString();
    r.fichier = piece->contenu;
    // An empty piece still makes a reception, marked unreadable, so it reaches Traiter instead of
    // being ignored.
    r.lisible = !r.fichier.isEmpty();
    // Kind 2: "rrccc@ccc.rr." and the organisms' domain; the recipient code
    // 349 is the test organism.
    static const QRegularExpression organisme(QStringLiteral("^(\\d\\d)(\\d{3})@\\d{3}\\.\\d\\d\\.(.+)$"));
    const auto x = organisme.match(m.destinataire);
    const bool caisseTest =
        x.hasMatch() && x.captured(2) == u"349" && x.captured(3).compare(c.domaine, Qt::CaseInsensitive) == 0;
    // Any one of three signs is enough: the description, the recipient, or a T at offset 121 of
    // the file. The size is checked first because at() needs a valid index.
    r.test = piece->description.compare(u"FSETEST/B2", Qt::CaseInsensitive) == 0 || caisseTest ||
             (r.fichier.size() >= 128 && r.fichier.at(121) == 'T');
    return r;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Only a default: a value already in the environment is kept. It is set before any mail client
    // is built.
    if (qEnvironmentVariableIsEmpty("CARVONEL_MODULE_MESSAGERIE"))
        qputenv("CARVONEL_MODULE_MESSAGERIE", CARVONEL_PROGDIR "/libcarvonel_messagerie.so");
    const QStringList a = app.arguments();
    QString config;
    bool kit = false;
    QDateTime maintenant = QDateTime::currentDateTime();
    for (qsizetype i = 1; i < a.size(); ++i) {
        // An option given last without its value fails this test and ends in the usage message.
        if (a[i] == u"--config" && i + 1 < a.size()) {
            config = a[++i];
        } else if (a[i] == u"--kit") {
            kit = true;
        } else if (a[i] == u"--maintenant" && i + 1 < a.size()) {
            maintenant = QDateTime::fromString(a[++i], QStringLiteral("yyyyMMddHHmm"));
            if (!maintenant.isValid()) return Erreur(1, QStringLiteral("--maintenant attend AAAAMMJJHHMM"));
        } else {
            return Erreur(1, QStringLiteral("usage : assureur --config FICHIER.ini [--kit] "
                                            "[--maintenant AAAAMMJJHHMM]"));
        }
    }
    if (config.isEmpty()) return Erreur(1, QStringLiteral("--config manquant"));
    QString erreur;
    const auto c = LireConfiguration(config, erreur);
    if (!c) return Erreur(1, erreur);
    Etat etat;
    if (!etat.ouvrir(c->base, erreur)) return Erreur(3, erreur);
    // The partners' kit is answered by files.
    if (kit) return ExecuterKit(*c, etat, maintenant);

    Messagerie envoi(*c, etat, maintenant);
    if (!etat.debuter()) return Erreur(3, QStringLiteral("base d'état verrouillée"));
    // Done before the mailbox is read, so a payment put on hold in this run is first counted down
    // by the next one.
    if (!envoi.attentes()) return Erreur(2, QStringLiteral("serveur SMTP injoignable"));
    // Confirmed now, so that a mailbox failure below does not undo the record of answers already
    // sent.
    etat.valider();

    ClientPOP3 boite;
    if (!boite.connecter(Serveur(c->serveurPOP3, c->portPOP3), c->compte, c->motDePasse))
        return Erreur(2, QStringLiteral("boîte aux lettres injoignable"));
    const int n = boite.nombre();
    if (n < 0) return Erreur(2, QStringLiteral("boîte aux lettres illisible"));
    int statut = 0;
    // POP3 numbers messages from 1 and does not renumber them after a deletion during the session,
    // so i stays right up to n.
    for (int i = 1; i <= n && statut == 0; ++i) {
        const auto brut = boite.lire(i);
        if (!brut) {
            statut = 2;
            break;
        }
        const MessageRecu m = messagerie::LireMessage(*brut);
        const auto r = LireReception(*c, m);
        if (!r) {
            Journal(QStringLiteral("message\t\t\tignoré : ") + m.sujet);
            boite.effacer(i);
            continue;
        }
        // One debuter and valider pair per message: a failure loses the changes of that message
        // only, not those of the earlier ones.
        if (!etat.debuter()) {
            statut = 3;
            break;
        }
        const Traitement t = Traiter(*c, etat, *r, maintenant);
        for (const QString& l : t.journal)
            Journal(l);
        // Stops at the first answer that cannot be sent; the message then stays in the mailbox.
        for (qsizetype k = 0; k < t.reponses.size() && statut == 0; ++k) {
            const Reponse& x = t.reponses[k];
            if (t.paiementsDiffere && x.genre == Reponse::Genre::Paiements) {
                envoi.attendre(m, x);
                Journal(QStringLiteral("réponse\t%1\t\ten attente").arg(x.sujet));
                continue;
            }
            if (!envoi.repondre(m, x))
                statut = 2;
            else
                Journal(QStringLiteral("réponse\t%1\t\tenvoyée")
                            .arg(x.sujet.isEmpty() ? QStringLiteral("non-délivrance") : x.sujet));
        }
        // Deleted only once every answer went out; the state with it.
        if (statut == 0) {
            etat.valider();
            boite.effacer(i);
        }
    }
    // Also reached after a failure: POP3 carries out deletions at QUIT, so the messages handled
    // before the stop do not come back.
    boite.quitter();
    envoi.quitter();
    if (statut == 2) return Erreur(2, QStringLiteral("serveur de messagerie injoignable"));
    if (statut == 3) return Erreur(3, QStringLiteral("base d'état inutilisable"));
    return 0;
}
