// The standard Internet mail transport through real servers (Postfix and
// Dovecot, over STARTTLS and STLS): the lot message and its delivery status
// notifications, the mailbox analysis of returns, service messages and
// non-delivery notices; and the analysis of malformed entries; an
// unreadable return kept and shown; a big return and a full mailbox.
#include "ContexteTransmission.h"
#include "foundation/Cp1252.h"
#include "platform/messagerie/ClientsMessagerie.h"
#include "platform/messagerie/Module.h"
#include "returns/AnalyseRetour.h"
#include "returns/FichiersRetours.h"
#include "returns/RetoursNOE.h"
#include "support/ServeurMessagerie.h"
#include "transmission/AnalyseReception.h"
#include "transmission/FichiersAEmettre.h"
#include "transmission/MessageMime.h"
#include "transmission/MessagesService.h"
#include "transmission/ParametresReseau.h"
#include "transmission/SessionTransmission.h"
#include "transmission/TraceReception.h"
#include "transmission/TransportMessagerie.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <iostream>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const QString kEmetteur = QStringLiteral("75101234500001");
using test::ServeurMessagerie;

// A raw return message as the insurer writes it: one attachment.
QByteArray Retour(const QString& sujet, const QString& enReponseA, const QString& description,
                  const QByteArray& contenu, const QString& nom = QStringLiteral("ARL000001.TXT")) {
    QByteArray m = "From: " + ServeurMessagerie::kAssureur.toLatin1() +
                   "\r\nTo: " + ServeurMessagerie::kPoste.toLatin1() + "\r\nSubject: " + sujet.toLatin1() +
                   "\r\n";
    if (!enReponseA.isEmpty()) m += "In-Reply-To: " + enReponseA.toLatin1() + "\r\n";
    m += "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b0\"\r\n\r\n--b0\r\n"
         "Content-Type: application/EDI-consent; name=" +
         nom.toLatin1() +
         "\r\nContent-Transfer-Encoding: base64\r\nContent-Description: " + description.toLatin1() +
         "\r\n\r\n" + contenu.toBase64() + "\r\n--b0--\r\n";
    return m;
}

struct Messagerie : ::testing::Test, ContexteTransmission {
    Messagerie() : ContexteTransmission(kEmetteur) {}
    void SetUp() override {
        if (!serveur().demarre()) GTEST_SKIP() << serveur().raison().toStdString();
        serveur().vider(ServeurMessagerie::kPoste);
        serveur().vider(ServeurMessagerie::kAssureur);
    }
    static ServeurMessagerie& serveur() { return ServeurMessagerie::partage(true); }

    void reseau(std::int32_t type, const QString& destinataire = {}) {
        c.ctx.requete.TypeTransmission = type;
        QByteArray ini =
            "[" + SectionVitAPP(type).toLatin1() + "]\r\nConnexionDistante=Connexion par Réseau local\r\n";
        ini += "ServeurSMTP=" + serveur().smtp().toLatin1() +
               "\r\nServeurPOP3=" + serveur().pop3().toLatin1() +
               "\r\nLoginPOP3=" + ServeurMessagerie::kPoste.toLatin1() +
               "\r\nMotdePassePOP3=" + ServeurMessagerie::kMotDePasse.toLatin1() +
               "\r\nE_Mail=" + ServeurMessagerie::kPoste.toLatin1() + "\r\n";
        if (!destinataire.isEmpty()) ini += "Destinataire=" + destinataire.toLatin1() + "\r\n";
        c.ecrire(QStringLiteral("VIT_APP.INI"), cp1252::encoder(QString::fromLatin1(ini)));
    }
    // A waiting file with its FICHIER_RSS row, one lot and two care sheets.
    QByteArray fichierEnAttente(int id, const QString& mode = QStringLiteral("0")) {
        const QString nom = QStringLiteral("F_%1").arg(id, 6, 10, QLatin1Char('0')) +
                            ExtensionFichiersReseau(c.ctx.requete.TypeTransmission);
        const QByteArray contenu = ("00000" + kEmetteur.toLatin1()).leftJustified(256, 'x');
        c.ecrire(QStringLiteral("teletrans/") + nom, contenu);
        sql(QStringLiteral(
                "INSERT INTO FICHIER_RSS (IdAuto, \"Nom Fichier\", \"No Fichier\", Nombre_Facture, "
                "Destinataire, ModeFichier) VALUES (?, ?, '000123', 2, '01751', ?)"),
            {id, nom, mode});
        sql(QStringLiteral("INSERT INTO FSE_LOT (\"No Lot\", \"Date Lot\", IDAuto, IDFichier, \"Date ARL\", "
                           "NbReemissions) VALUES (?, '20260201', ?, ?, '00000000', 0)"),
            {QString::number(id).rightJustified(3, u'0'), id, id});
        for (int k = 1; k <= 2; ++k)
            sql(QStringLiteral(
                    "INSERT INTO FSE (No_Facture, IDLot, Etat, NbArlNegatif) VALUES (?, ?, 'EM', 0)"),
                {QString::number(id * 10 + k).rightJustified(9, u'0'), id});
        return contenu;
    }
    // With `analyse`, the returns received are applied in the session, as
    // XMD does.
    std::unique_ptr<SessionTransmission> session(AnalyseFichierRetour analyse = {}) {
        auto s = std::make_unique<SessionTransmission>(
            c.ctx,
            [](std::int32_t) -> std::unique_ptr<TransportTransmission> {
                return std::make_unique<TransportMessagerie>();
            },
            std::move(analyse));
        s->charger();
        s->activer();
        s->choisirConnexion(0);
        return s;
    }
    QString reponse() { return cp1252::decoder(c.fichier(QStringLiteral("B_XMD.REP"))); }
};

} // namespace

namespace {

// A listening socket on a free port of the loopback, and the thread that
// serves it, stopped and joined with it.
class EcouteLocale {
public:
    EcouteLocale() {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::listen(m_fd, 8) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &n) != 0)
            return;
        m_port = ntohs(a.sin_port);
    }
    ~EcouteLocale() {
        m_fin = true;
        if (m_fd >= 0) ::shutdown(m_fd, SHUT_RDWR);
        if (m_fil.joinable()) m_fil.join();
        if (m_fd >= 0) ::close(m_fd);
    }
    QString adresse() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    bool pret() const { return m_port != 0; }

protected:
    int m_fd = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_fin{false};
    std::thread m_fil;
};

// A server on the loopback that accepts and never answers: the system
// completes the connections on its own, nothing is ever read or written.
// With `bavard`, each connection is taken and given bytes with no line end,
// then held open.
class ServeurMuet : public EcouteLocale {
public:
    explicit ServeurMuet(bool bavard = false) {
        if (!pret()) return;
        if (bavard)
            m_fil = std::thread([this] {
                std::vector<int> clients;
                while (!m_fin) {
                    const int c = ::accept(m_fd, nullptr, nullptr);
                    if (c < 0) break;
                    const char dechets[] = "\x01\x02 ne repond pas comme un serveur";
                    (void)!::write(c, dechets, sizeof dechets - 1);
                    clients.push_back(c);
                }
                for (int c : clients)
                    ::close(c);
            });
    }
};

} // namespace

// Against a server that accepts and never answers, or answers bytes that
// never make a line, each client gives up after the wait the setting
// CARVONEL_MESSAGERIE_DELAI gives (seconds; 10 by default), not after the
// half-minute the old wait took per line.
TEST(MessagerieAttentes, ServeurMuetOuBavardAbandonneApresLeDelai) {
    qputenv("CARVONEL_MESSAGERIE_DELAI", "1");
    for (const bool bavard : {false, true}) {
        SCOPED_TRACE(bavard ? "bavard" : "muet");
        ServeurMuet serveur(bavard);
        ASSERT_TRUE(serveur.pret());
        QElapsedTimer t;
        t.start();
        ClientSMTP smtp;
        EXPECT_FALSE(smtp.connecter(serveur.adresse(), QStringLiteral("poste.exemple.test")));
        ClientPOP3 pop3;
        EXPECT_FALSE(pop3.connecter(serveur.adresse(), QStringLiteral("compte"), QStringLiteral("secret")));
        // Two waits of one second; far below one of the old waits.
        EXPECT_LT(t.elapsed(), 20000);
    }
    qunsetenv("CARVONEL_MESSAGERIE_DELAI");
}

namespace {

// An SMTP server on the loopback for one connection that answers every
// command 250 (DATA 354) but RCPT, answered `rcpt`, and the message's end,
// answered `fin` (empty: the connection closed without a word).
class ServeurSMTPScripte : public EcouteLocale {
public:
    ServeurSMTPScripte(QByteArray rcpt, QByteArray fin) {
        if (!pret()) return;
        m_fil = std::thread([this, rcpt = std::move(rcpt), fin = std::move(fin)] {
            const int c = ::accept(m_fd, nullptr, nullptr);
            if (c < 0) return;
            const auto dire = [c](const QByteArray& l) { (void)!::write(c, l.constData(), l.size()); };
            dire("220 essai\r\n");
            QByteArray recu;
            bool donnees = false;
            char tampon[4096];
            for (;;) {
                const ssize_t k = ::read(c, tampon, sizeof tampon);
                if (k <= 0) break;
                recu.append(tampon, k);
                if (donnees) {
                    if (!recu.contains("\r\n.\r\n")) continue;
                    if (!fin.isEmpty()) dire(fin + "\r\n");
                    break;
                }
                for (qsizetype e = recu.indexOf("\r\n"); e >= 0 && !donnees; e = recu.indexOf("\r\n")) {
                    const QByteArray ligne = recu.left(e).toUpper();
                    recu.remove(0, e + 2);
                    if (ligne.startsWith("RCPT"))
                        dire(rcpt + "\r\n");
                    else if (ligne.startsWith("DATA")) {
                        dire("354 go\r\n");
                        donnees = true;
                    } else
                        dire("250 ok\r\n");
                }
            }
            ::close(c);
        });
    }
};

} // namespace

// What a failed send tells: a refusal (at RCPT, or an answer to the
// message's end) took nothing; no answer once the message's end was written
// leaves it perhaps taken.
TEST(EnvoiSMTP, RefusOuIssueInconnue) {
    qputenv("CARVONEL_MESSAGERIE_DELAI", "1");
    struct Cas {
        const char* nom;
        QByteArray rcpt, fin;
        bool envoye, inconnue, refus;
    };
    const Cas cas[] = {
        {"pris", "250 ok", "250 pris", true, false, false},
        {"refusé au destinataire", "554 non", "250 pris", false, false, true},
        {"refusé à la fin du message", "250 ok", "554 refuse", false, false, true},
        {"pas de réponse après la fin", "250 ok", "", false, true, false},
        // A reply no server gives, before the message: nothing taken, and
        // no refusal either.
        {"réponse illisible au destinataire", "", "250 pris", false, false, false},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        ServeurSMTPScripte serveur(k.rcpt, k.fin);
        ASSERT_TRUE(serveur.pret());
        ClientSMTP smtp;
        ASSERT_TRUE(smtp.connecter(serveur.adresse(), QStringLiteral("poste.exemple.test")));
        EXPECT_EQ(smtp.envoyer(QStringLiteral("poste@exemple.test"), QStringLiteral("caisse@exemple.test"),
                               "Subject: essai\r\n\r\ncorps\r\n", {}),
                  k.envoye);
        EXPECT_EQ(smtp.issueInconnue(), k.inconnue) << smtp.derniereReponse().toStdString();
        EXPECT_EQ(smtp.refus(), k.refus) << smtp.derniereReponse().toStdString();
    }
    qunsetenv("CARVONEL_MESSAGERIE_DELAI");
}

TEST(AdresseServeur, HoteEtPort) {
    struct Cas {
        const char* champ;
        const char* hote;
        quint16 port;
        bool valide;
    };
    for (const Cas& k : {Cas{"smtp.exemple.test", "smtp.exemple.test", 25, true},
                         Cas{"127.0.0.1:2525", "127.0.0.1", 2525, true}, Cas{" mail:587 ", "mail", 587, true},
                         Cas{"mail:0", "mail:0", 25, false}, Cas{"mail:99999", "mail:99999", 25, false},
                         Cas{"", "", 25, false}}) {
        const AdresseServeur a = LireAdresseServeur(QString::fromLatin1(k.champ), 25);
        EXPECT_EQ(a.valide, k.valide) << k.champ;
        if (k.valide) {
            EXPECT_EQ(a.hote, QString::fromLatin1(k.hote)) << k.champ;
            EXPECT_EQ(a.port, k.port) << k.champ;
        }
    }
}

// A header's value that holds a line break (a Message-ID or a subject
// read back from a file someone else wrote) would start a header of its
// author's: no message is made of it, whichever header it is.
TEST(MessageLot, EnTeteAvecSautDeLigneRefuse) {
    const auto lot = [] {
        MessageLot l;
        l.de = QStringLiteral("poste@carvonel.test");
        l.a = QStringLiteral("01751@751.01.cpam.test");
        l.sujet = QStringLiteral("SV131000/75101234500000/2026031510000000001/00002");
        l.fichier = "contenu";
        l.nomFichier = QStringLiteral("F_000001.TXT");
        l.messageId = QStringLiteral("<1b2c@carvonel.test>");
        return l;
    };
    const QByteArray sain = messagerie::ConstruireMessageLot(lot());
    ASSERT_FALSE(sain.isEmpty()) << messagerie::ErreurModule().toStdString();
    EXPECT_TRUE(sain.contains("Message-Id: <1b2c@carvonel.test>\r\n")) << sain.toStdString();
    const QString injection = QStringLiteral("\r\nBcc: pirate@exemple.test");
    for (QString MessageLot::*champ : {&MessageLot::messageId, &MessageLot::sujet, &MessageLot::de,
                                       &MessageLot::a, &MessageLot::nomFichier, &MessageLot::description}) {
        for (const QString& ajout : {injection, QStringLiteral("\nX-Pirate: oui"), QStringLiteral("\r")}) {
            MessageLot l = lot();
            l.*champ += ajout;
            EXPECT_TRUE(messagerie::ConstruireMessageLot(l).isEmpty()) << (l.*champ).toStdString();
        }
    }
}

TEST(AnalyseReception, DecoupesEtNoms) {
    EXPECT_EQ(DecodeBufferRecu_INTSTD(QStringLiteral("x\r\naction: failed \r\nStatus: 5.1.2"),
                                      QStringLiteral("Action: ")),
              QStringLiteral("failed"));
    EXPECT_EQ(DecodeBufferRecu_INTSTD(QStringLiteral("rien"), QStringLiteral("Action: ")), QString());
    for (const auto& [nom, attendu] : QList<std::pair<QString, QString>>{
             {QStringLiteral("../../etc/passwd"), QStringLiteral("passwd")},
             {QStringLiteral("..\\F_000001.TXT"), QStringLiteral("F_000001.TXT")},
             {QStringLiteral("...cache"), QStringLiteral("cache")},
             {QStringLiteral("a\u0000b c/"), QStringLiteral("piece")},
             {QStringLiteral("nom\u0000\u00e9.txt"), QStringLiteral("nom.txt")}})
        EXPECT_EQ(NomPieceSur(nom), attendu) << nom.toStdString();
    for (const auto& [sujet, code] : QList<std::pair<QString, QString>>{
             {QStringLiteral("SV/x/SERVICE/00001/2103"), QStringLiteral("2103")},
             {QStringLiteral("SV/x/SERVICE/00001/210345"), QStringLiteral("2103")},
             {QStringLiteral("SV/x/"), QString()},
             {QStringLiteral("SV/x/21"), QStringLiteral("21")},
             {QStringLiteral("sans"), QString()}})
        EXPECT_EQ(CodeRejetDuSujet(sujet), code) << sujet.toStdString();
}

// A return published where no link can be made (here another file system,
// as a shared folder without hard links): copied exclusively under the
// first free name, never over a file already there, its temporary file gone.
TEST(AnalyseReception, PublieSansLienSousUnNomLibre) {
    QTemporaryDir ici;
    QTemporaryDir ailleurs(QStringLiteral("/dev/shm/carvonel-XXXXXX"));
    struct stat a {
    }, b{};
    if (!ailleurs.isValid() || ::stat(QFile::encodeName(ici.path()).constData(), &a) != 0 ||
        ::stat(QFile::encodeName(ailleurs.path()).constData(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "pas de second système de fichiers";
    const QString rep = ici.path() + u'/';
    const QString temporaire = ailleurs.filePath(QStringLiteral(".RetourBAL.tmp"));
    const auto nom = [&](int k) { return rep + QStringLiteral("Rint01%1.RET").arg(k); };
    for (const auto& [octets, attendu] : QList<std::pair<QByteArray, int>>{{"000un", 0}, {"000deux", 1}}) {
        EcrireFichierKit(temporaire, octets);
        EXPECT_EQ(PublierSousNomLibre(temporaire, nom), nom(attendu));
        EXPECT_EQ(LireFichierKit(nom(attendu)), octets);
        EXPECT_FALSE(QFile::exists(temporaire));
    }
    EXPECT_EQ(LireFichierKit(nom(0)), "000un");
}

TEST(AnalyseReception, CentNomsPrisNEcrasentRien) {
    QTemporaryDir d;
    const QString rep = d.path() + u'/';
    EXPECT_EQ(NomFichierRetour(rep, QStringLiteral("Aint"), 3, QStringLiteral("RET")),
              QStringLiteral("Aint030.RET"));
    for (int k = 0; k < 100; ++k) {
        QFile f(rep + QStringLiteral("Aint03%1.RET").arg(k));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The hundred names of the entry are taken: the next counter, never one
    // of the waiting returns.
    EXPECT_EQ(NomFichierRetour(rep, QStringLiteral("Aint"), 3, QStringLiteral("RET")),
              QStringLiteral("Aint03100.RET"));
    EXPECT_EQ(NomFichierRetour(rep, QStringLiteral("Rint"), 123, QStringLiteral("RET")),
              QStringLiteral("Rint1230.RET"));
}

// A service message handed over with nothing that tells it apart (the RSS
// library's and the kits' folders): what it says does. The same notice met
// again (a run killed after storing it, before the file left; another
// workstation reading it too) is stored once and its file removed; another
// subject or another text is another message.
TEST(MessagesService, SansEmpreinte_LeMemeMessageEnregistreUneFois) {
    ContexteTransmission t(kEmetteur);
    ZonesTrace zones;
    const QString chemin = t.teletrans + QStringLiteral("MDS0001.TXT");
    const QString s1 = QStringLiteral("SV/") + kEmetteur + QStringLiteral("/SERVICE/00001/2101");
    const QString s2 = QStringLiteral("SV/") + kEmetteur + QStringLiteral("/SERVICE/00002/2101");
    const QString rejet1 = QStringLiteral("Fichier 00001 rejeté (code 2101)");
    const QString rejet2 = QStringLiteral("Fichier 00002 rejeté (code 2101)");
    struct Cas {
        QString sujet, texte;
        const char* lignes;
    };
    for (const Cas& c : {Cas{s1, rejet1, "1"}, Cas{s1, rejet1, "1"}, Cas{s2, rejet1, "2"},
                         Cas{s2, rejet2, "3"}, Cas{s2, rejet2, "3"}}) {
        SCOPED_TRACE(c.sujet.toStdString() + " " + c.texte.toStdString());
        EcrireFichierKit(chemin, cp1252::encoder(c.texte));
        EXPECT_TRUE(Memo_Messages_Service(t.c.ctx, t.teletrans, zones, c.sujet, 0, chemin, QString(),
                                          QStringLiteral("assureur@carvonel.test"), 2));
        EXPECT_FALSE(QFile::exists(chemin));
        EXPECT_EQ(t.lire(QStringLiteral("SELECT count(*) FROM FICHIERS_MESSAGES_SERVICE")),
                  QString::fromLatin1(c.lignes));
    }
    EXPECT_EQ(
        t.lire(QStringLiteral("SELECT CodeRejet || ' ' || ContenuFichier FROM FICHIERS_MESSAGES_SERVICE "
                              "ORDER BY DateHeureReception")),
        QStringLiteral("2101 ") + rejet1 + QStringLiteral(",2101 ") + rejet1 + QStringLiteral(",2101 ") +
            rejet2);
}

TEST_F(Messagerie, TLSOffertEstPris) {
    ClientSMTP smtp;
    ASSERT_TRUE(smtp.connecter(serveur().smtp(), QStringLiteral("carvonel.test")));
    EXPECT_TRUE(smtp.tls());
    EXPECT_TRUE(smtp.dsn());
    smtp.quitter();
    ClientPOP3 pop;
    ASSERT_TRUE(pop.connecter(serveur().pop3(), ServeurMessagerie::kPoste, ServeurMessagerie::kMotDePasse));
    EXPECT_TRUE(pop.tls());
    pop.quitter();
    // A certificate nobody vouches for ends the connection: no fall back to
    // clear text.
    const QByteArray ca = qgetenv("CARVONEL_MESSAGERIE_CA");
    qunsetenv("CARVONEL_MESSAGERIE_CA");
    ClientSMTP sansCA;
    EXPECT_FALSE(sansCA.connecter(serveur().smtp(), QStringLiteral("carvonel.test")));
    ClientPOP3 popSansCA;
    EXPECT_FALSE(
        popSansCA.connecter(serveur().pop3(), ServeurMessagerie::kPoste, ServeurMessagerie::kMotDePasse));
    qputenv("CARVONEL_MESSAGERIE_CA", ca);
}

TEST_F(Messagerie, LotEnvoyeAvecDSN_RetoursLusEtRangesPuisEffaces) {
    parametre(34, QStringLiteral("1")); // success notices asked too
    reseau(2);
    const QByteArray lot = fichierEnAttente(1);
    {
        auto s = session();
        s->ok();
        EXPECT_TRUE(
            s->affichage().trace.contains(QStringLiteral("Gestion DSN par le Serveur de Messagerie")));
    }
    const QString sujet = lire(QStringLiteral("SELECT Info_Messagerie FROM FICHIER_RSS WHERE IdAuto = 1"));
    ASSERT_TRUE(sujet.startsWith(QStringLiteral("SV131000/") + kEmetteur + u'/')) << sujet.toStdString();
    EXPECT_TRUE(
        reponse().contains(QStringLiteral("Fichier F_000001.TXT Transmis vers 01751@751.01.cpam.test")));

    // The insurer's mailbox holds the message as the network reads it.
    ASSERT_EQ(serveur().attendre(ServeurMessagerie::kAssureur, 1), 1);
    const QList<QByteArray> recus = serveur().lireBoite(ServeurMessagerie::kAssureur, true);
    ASSERT_EQ(recus.size(), 1);
    const MessageRecu m = messagerie::LireMessage(recus.at(0));
    EXPECT_EQ(m.destinataire, QStringLiteral("01751@751.01.cpam.test"));
    EXPECT_EQ(m.expediteur, ServeurMessagerie::kPoste);
    EXPECT_EQ(m.sujet, sujet);
    ASSERT_EQ(m.pieces.size(), 1);
    EXPECT_EQ(m.pieces.at(0).description, QStringLiteral("FSE/B2"));
    EXPECT_EQ(m.pieces.at(0).typeContenu.toLower(), QStringLiteral("application/edi-consent"));
    EXPECT_EQ(m.pieces.at(0).contenu, lot);

    // The success notice (RET=HDRS, ENVID = the subject) and the insurer's
    // acknowledgement come back to the workstation.
    ASSERT_EQ(serveur().attendre(ServeurMessagerie::kPoste, 1), 1);
    const QByteArray avis = serveur().lireBoite(ServeurMessagerie::kPoste).at(0);
    EXPECT_TRUE(avis.contains("Original-Envelope-Id: " + sujet.toLatin1()));
    EXPECT_TRUE(avis.contains("text/rfc822-headers"));
    EXPECT_FALSE(avis.contains(lot.toBase64().left(40))); // headers only
    const QString sujetARL = QStringLiteral("SV/") + kEmetteur + QStringLiteral("/ARL/00001/001");
    // The acknowledgement second in the mailbox (its file "Aint020"), then
    // another emitter's return, which stays there.
    ASSERT_TRUE(serveur().deposerDansLOrdre(
        ServeurMessagerie::kAssureur, ServeurMessagerie::kPoste,
        {Retour(sujetARL, sujet, QStringLiteral("ARL/B2"), "entete 00001ARL-DONNEES"),
         Retour(QStringLiteral("SV/99999999999999/ARL/00001/001"), {}, QStringLiteral("ARL/B2"), "00099")}));
    ASSERT_EQ(serveur().attendre(ServeurMessagerie::kPoste, 3), 3);
    {
        auto s = session();
        s->ok();
    }
    EXPECT_EQ(c.fichier(QStringLiteral("teletrans/Aint020.RET")), QByteArray("00001ARL-DONNEES"));
    EXPECT_EQ(lire(QStringLiteral("SELECT IdFichierAller FROM SMTP_FICHIERS_ARL_RECUS")),
              QStringLiteral("1"));
    const QString r = reponse();
    // "expanded": the test network hands the organisms' addresses to one
    // mailbox, as an alias.
    EXPECT_TRUE(r.contains(QStringLiteral("Réception d'un Rapport de Délivrance : expanded")))
        << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("Réception d'un Message ARL/B2")));
    EXPECT_TRUE(r.contains(QStringLiteral("Mais pour le No Emetteur : 99999999999999")));
    const QList<QByteArray> restent = serveur().lireBoite(ServeurMessagerie::kPoste);
    ASSERT_EQ(restent.size(), 1);
    EXPECT_TRUE(restent.at(0).contains("SV/99999999999999/ARL"));
}

TEST_F(Messagerie, NonDelivrance_ReemisUneFoisPuisTraitementManuel) {
    reseau(6, QStringLiteral("fse@inconnu.test"));
    fichierEnAttente(4);
    {
        auto s = session();
        s->ok();
    }
    EXPECT_TRUE(reponse().contains(QStringLiteral("Fichier F_000004.SAN Transmis vers fse@inconnu.test")));
    // Postfix's own bounce ("Undelivered Mail Returned to Sender").
    ASSERT_EQ(serveur().attendre(ServeurMessagerie::kPoste, 1), 1);
    {
        auto s = session();
        s->ok();
        EXPECT_TRUE(s->LotsTraitementManuel.isEmpty());
    }
    const QString r = reponse();
    EXPECT_TRUE(r.contains(QStringLiteral("Réception d'un avis de NON délivrance "))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("Concernant Le fichier F_000004.SAN Emis Vers 01-751")));
    EXPECT_TRUE(r.contains(QStringLiteral("Traitement Avis de Non Délivrance du Fichier : F_000004.SAN")));
    EXPECT_EQ(r.count(QStringLiteral("Transmis vers fse@inconnu.test")), 1); // sent again once, not twice
    EXPECT_EQ(lire(QStringLiteral("SELECT NbReemissions FROM FSE_LOT WHERE IDAuto = 4")),
              QStringLiteral("1"));
    EXPECT_EQ(lire(QStringLiteral("SELECT NbArlNegatif FROM FSE WHERE IDLot = 4")), QStringLiteral("1,1"));
    // The bounce of the second sending.
    ASSERT_EQ(serveur().attendre(ServeurMessagerie::kPoste, 1), 1);
    {
        auto s = session();
        s->ok();
        EXPECT_EQ(s->LotsTraitementManuel, QList<std::int32_t>{4});
    }
    EXPECT_TRUE(reponse().contains(QStringLiteral("Traitement manuel du fichier F_000004.SAN")));
    EXPECT_EQ(reponse().count(QStringLiteral("Suite au 2ème ANR après émission vers 01-751")), 1);
    EXPECT_EQ(lire(QStringLiteral("SELECT Etat FROM FSE WHERE IDLot = 4")), QStringLiteral("MA,MA"));
    EXPECT_EQ(lire(QStringLiteral("SELECT \"Date ARL\" FROM FSE_LOT WHERE IDAuto = 4")),
              QStringLiteral("20260201"));
}

TEST_F(Messagerie, MessageDeService_RangeEtLotsDates) {
    reseau(9);
    fichierEnAttente(7, QStringLiteral("2"));
    {
        auto s = session();
        s->ok();
    }
    EXPECT_TRUE(reponse().contains(QStringLiteral("Transmis vers fse@qualitrans.test (mode test)")));
    ASSERT_EQ(serveur().attendre(ServeurMessagerie::kAssureur, 1), 1);
    EXPECT_EQ(messagerie::LireMessage(serveur().lireBoite(ServeurMessagerie::kAssureur, true).at(0))
                  .pieces.value(0)
                  .description,
              QStringLiteral("FSETEST/B2"));
    const QString sujet = lire(QStringLiteral("SELECT Info_Messagerie FROM FICHIER_RSS WHERE IdAuto = 7"));
    const QByteArray texte =
        cp1252::encoder(QStringLiteral("Fichier n° 00007 rejeté : seau faux (code 2103)"));
    // The attachment's name tries to leave the folder: it is never used.
    ASSERT_TRUE(serveur().deposer(
        ServeurMessagerie::kAssureur, ServeurMessagerie::kPoste,
        Retour(QStringLiteral("SV/") + kEmetteur + QStringLiteral("/SERVICE/00007/2103"), sujet,
               QStringLiteral("SERVICE/REJET_FICHIER"), texte, QStringLiteral("../../F_000007.TXT"))));
    ASSERT_EQ(serveur().attendre(ServeurMessagerie::kPoste, 1), 1);
    {
        auto s = session();
        s->ok();
    }
    EXPECT_EQ(
        lire(QStringLiteral("SELECT CodeRejet || '|' || TypeMessageService || '|' || IdFichier || '|' || "
                            "DateRetraitement || '|' || Email_Emetteur FROM FICHIERS_MESSAGES_SERVICE")),
        QStringLiteral("2103|2|7|00000000|assureur@carvonel.test"));
    EXPECT_EQ(lire(QStringLiteral("SELECT ContenuFichier FROM FICHIERS_MESSAGES_SERVICE")),
              QStringLiteral("Fichier n° 00007 rejeté : seau faux (code 2103)"));
    EXPECT_EQ(c.fichier(QStringLiteral("teletrans/SRV_2026/Rejet_Fichier/SRVTempo_1.032")), texte);
    EXPECT_FALSE(QFile::exists(teletrans + QStringLiteral("SRVTempo")));
    EXPECT_EQ(lire(QStringLiteral("SELECT \"Date ARL\" FROM FSE_LOT WHERE IDAuto = 7")),
              QStringLiteral("20260201"));
    EXPECT_EQ(serveur().lireBoite(ServeurMessagerie::kPoste).size(), 0);
}

namespace {

// A whole session with an unreadable return in the real mailbox: the raw
// entry, as the server gives it, kept whole in Illisibles/, the report
// says so, the mailbox is emptied of it, and the returns window lists it.
TEST_F(Messagerie, RetourIllisibleConserveRapporteEtMontre) {
    reseau(2);
    const QString sujet = QStringLiteral("SV/") + kEmetteur + QStringLiteral("/ARL/00001/001");
    QByteArray illisible = Retour(sujet, {}, QStringLiteral("ARL/B2"), "x");
    illisible.replace(illisible.indexOf("eA=="), 4, "!!#% ceci n'est pas du base64 ~~");
    ASSERT_TRUE(serveur().deposer(ServeurMessagerie::kAssureur, ServeurMessagerie::kPoste, illisible));
    ASSERT_EQ(serveur().attendre(ServeurMessagerie::kPoste, 1), 1);
    const QByteArray brut = serveur().lireBoite(ServeurMessagerie::kPoste).value(0);
    {
        auto s = session();
        s->ok();
    }
    const QStringList gardes =
        QDir(teletrans + kDossierMessagesIllisibles).entryList(QDir::Files | QDir::NoDotAndDotDot);
    ASSERT_EQ(gardes.size(), 1) << reponse().toStdString();
    const QString chemin = teletrans + kDossierMessagesIllisibles + u'/' + gardes.first();
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), brut);
    EXPECT_TRUE(reponse().contains(QStringLiteral("Message illisible conservé entier : ") + chemin))
        << reponse().toStdString();
    EXPECT_FALSE(reponse().contains(QStringLiteral("Réception d'un Message RSP/NOEMIE")));
    EXPECT_TRUE(serveur().lireBoite(ServeurMessagerie::kPoste).isEmpty());
    EXPECT_TRUE(QDir(teletrans).entryList({QStringLiteral("Aint*")}, QDir::Files).isEmpty());
    retours::RetoursNOE noe(c.ctx);
    noe.imprimerDuplicata = [](std::int32_t) {};
    noe.imprimerQuittance = [](std::int32_t) {};
    ASSERT_TRUE(noe.charger());
    EXPECT_EQ(noe.MessagesIllisibles, QStringList{chemin});
}

// A line of /proc/self/status, in kB.
long MemoireKo(const QByteArray& cle) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(cle)) return l.mid(cle.size()).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Starts a new measure of the peak resident memory (Linux 4.0 and later);
// false when the system keeps the old peak. What the allocator kept of
// freed blocks goes back to the system first, or the session would reuse it
// unseen.
bool RemettrePicMemoire() {
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// A big return and a full mailbox through the real servers: the big one a
// NOEMIE payment return, stored once and applied once in the session (one
// payment row per invoice it carries), every return of the full mailbox
// stored whole, the mailbox emptied each time. The CI sizes are modest;
// CARVONEL_MESSAGERIE_VOLUME=1 gives 1,000 messages and a return of 50 MB
// (about 70 MB once in base64, under the tests' Postfix limit of 100 MB).
// Time and the session's peak memory are printed.
TEST_F(Messagerie, GrosMessageEtBoitePleine) {
    const bool complet = qEnvironmentVariableIntValue("CARVONEL_MESSAGERIE_VOLUME") == 1;
    const qsizetype taille = complet ? 50 * 1024 * 1024 : 5 * 1024 * 1024;
    const int nombre = complet ? 1000 : 100;
    reseau(2);
    const QString sujet = QStringLiteral("SV/") + kEmetteur + QStringLiteral("/RSP/00001/001");
    QByteArray gros =
        fichiers::EnTete("531", "00000001751000", kEmetteur.toLatin1()) +
        fichiers::Noemie("020", {{noemie::Zone::Mandataire, "000000000000000"}}) +
        fichiers::Noemie("040", {{noemie::Zone::DestinataireFacture, "0" + kEmetteur.toLatin1()}}) +
        fichiers::Noemie("070", {{noemie::Zone::DateComptable, "170326"}}) +
        fichiers::Noemie("080", {{noemie::Zone::DateLot, "150326"}, {noemie::Zone::NoLot, "007"}});
    gros.reserve(taille + 2048);
    int factures = 0;
    while (gros.size() < taille) {
        ++factures;
        const QByteArray no = QByteArray::number(factures).rightJustified(9, '0');
        gros += fichiers::FacturePayee(no, "00000001750", no + "00700001");
    }
    gros += fichiers::Noemie("999", {});
    {
        // Its base64 in lines of 76 characters, as mail carries it.
        QByteArray message = Retour(sujet, {}, QStringLiteral("RSP/NOEMIE"), "x");
        const QByteArray base64 = gros.toBase64();
        QByteArray lignes;
        lignes.reserve(base64.size() + base64.size() / 38 + 2);
        for (qsizetype i = 0; i < base64.size(); i += 76)
            lignes += base64.mid(i, 76) + "\r\n";
        lignes.chop(2);
        message.replace(message.indexOf("eA=="), 4, lignes);
        ASSERT_TRUE(serveur().deposer(ServeurMessagerie::kAssureur, ServeurMessagerie::kPoste, message));
    }
    ASSERT_EQ(serveur().attendre(ServeurMessagerie::kPoste, 1, 120000), 1);
    QStringList appliques;
    const AnalyseFichierRetour analyse = [this, &appliques](const QString& repertoire, const QString& nom,
                                                            std::int32_t,
                                                            const std::function<void(const QString&)>&) {
        appliques << nom;
        return retours::AnalyseFichierRetour(retours::ServicesDuContexte(c.ctx), repertoire, nom,
                                             c.ctx.requete.ListeFichiersARL);
    };
    // The test's own copies are gone: what the peak shows beyond the
    // resident memory of now is the session's.
    const bool mesure = RemettrePicMemoire();
    const long avant = MemoireKo("VmRSS:");
    QElapsedTimer chrono;
    chrono.start();
    {
        auto s = session(analyse);
        s->ok();
    }
    const qint64 dureeGros = chrono.elapsed();
    const long picGros = MemoireKo("VmHWM:") - avant;
    ASSERT_EQ(appliques.size(), 1) << reponse().toStdString();
    EXPECT_TRUE(appliques.first().startsWith(u"Rint"));
    EXPECT_FALSE(QFile::exists(teletrans + appliques.first())) << "appliqué, sauvegardé et retiré";
    EXPECT_EQ(lire(QStringLiteral("SELECT count(*) FROM PAIEMENTS")), QString::number(factures));
    EXPECT_EQ(lire(QStringLiteral("SELECT count(DISTINCT Facture) FROM PAIEMENTS")),
              QString::number(factures));
    const QStringList sauvegardes =
        QDir(teletrans + QStringLiteral("Rt_2026")).entryList({QStringLiteral("Rint*")}, QDir::Files);
    ASSERT_EQ(sauvegardes.size(), 1) << "gardé une fois";
    QFile f(teletrans + QStringLiteral("Rt_2026/") + sauvegardes.first());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll() == gros) << "le retour entier";
    EXPECT_TRUE(serveur().lireBoite(ServeurMessagerie::kPoste).isEmpty());
    // The peak is a figure to read (sanitizers multiply it), not a check.
    std::cout << "[ volume ] message de " << gros.size() / (1024 * 1024) << " Mo (" << factures
              << " factures) : " << dureeGros << " ms, pic +"
              << (mesure ? QByteArray::number(picGros / 1024) : QByteArray("?")).constData() << " Mo"
              << std::endl;
    for (int i = 0; i < nombre; ++i)
        ASSERT_TRUE(serveur().deposer(
            ServeurMessagerie::kAssureur, ServeurMessagerie::kPoste,
            Retour(sujet, {}, QStringLiteral("ARL/B2"), "00001ARL-" + QByteArray::number(i))));
    ASSERT_EQ(serveur().attendre(ServeurMessagerie::kPoste, nombre, 300000), nombre);
    chrono.restart();
    {
        auto s = session();
        s->ok();
    }
    const qint64 dureeBoite = chrono.elapsed();
    QSet<QByteArray> contenus;
    for (const QString& n : QDir(teletrans).entryList({QStringLiteral("Aint*")}, QDir::Files)) {
        QFile r(teletrans + n);
        EXPECT_TRUE(r.open(QIODevice::ReadOnly));
        contenus.insert(r.readAll());
    }
    EXPECT_EQ(contenus.size(), nombre) << "chaque retour gardé une fois";
    EXPECT_TRUE(serveur().lireBoite(ServeurMessagerie::kPoste).isEmpty());
    std::cout << "[ volume ] boîte de " << nombre << " messages : " << dureeBoite << " ms" << std::endl;
}

} // namespace
