// Bad input from the network: a mailbox of malformed entries (broken MIME,
// huge headers, attachment names that climb out of the folder, NUL bytes,
// wrong encodings, truncated base64) through the mailbox analysis. Nothing
// may crash, no file may be written outside the teletransmission folder, a
// waiting lot file stays as it was, and each entry is either stored and
// deleted or left and reported.
#include "ContexteTransmission.h"
#include "foundation/Cp1252.h"
#include "platform/messagerie/ClientsMessagerie.h"
#include "support/Graine.h"
#include "transmission/AnalyseReception.h"
#include "transmission/SessionTransmission.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

const QString kEmetteur = QStringLiteral("75101234500001");

struct BoiteMemoire : BoiteAuxLettres {
    QList<QByteArray> entrees;
    QList<std::int32_t> effacees;
    std::int32_t nombre() override { return static_cast<std::int32_t>(entrees.size()); }
    std::optional<QByteArray> lire(std::int32_t n) override { return entrees.value(n - 1); }
    bool effacer(std::int32_t n) override {
        effacees << n;
        return true;
    }
};

QByteArray Entete(const QByteArray& sujet, const QByteArray& suite = {}) {
    return "From: assureur@carvonel.test\r\nTo: poste@carvonel.test\r\nSubject: " + sujet + "\r\n" + suite;
}

// Malformed entries, each a kind of fault; the draw varies the bytes.
QList<QByteArray> Entrees(QRandomGenerator& g) {
    const QByteArray sv = "SV/" + kEmetteur.toLatin1() + "/ARL/00001/001";
    QList<QByteArray> l;
    const QList<QByteArray> noms = {"../../../evil.txt",
                                    "..\\..\\F_000001.TXT",
                                    "/etc/passwd",
                                    "F_000001.TXT",
                                    QByteArray("nul\0nom.txt", 11),
                                    "=?utf-8?B?Li4vLi4vZXZpbA==?=",
                                    ".cache",
                                    QByteArray(300, 'n')};
    for (int k = 0; l.size() < 120; ++k) {
        const QByteArray nom = noms.at(k % noms.size());
        const QByteArray alea = [&g] {
            QByteArray b(static_cast<qsizetype>(g.bounded(1, 400)), '\0');
            for (char& c : b)
                c = static_cast<char>(g.bounded(256));
            return b;
        }();
        switch (k % 12) {
        case 0: // boundary never closed, never opened
            l << Entete(sv, "Content-Type: multipart/mixed; "
                            "boundary=\"x\"\r\n\r\n--y\r\nContent-Description: ARL/B2\r\n\r\n000" +
                                alea);
            break;
        case 1: // the attachment's name climbs out of the folder
            l << Entete(sv,
                        "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: "
                        "application/x; name=\"" +
                            nom + "\"\r\nContent-Disposition: attachment; filename=\"" + nom +
                            "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Description: ARL/B2\r\n\r\n" +
                            QByteArray("000 ARL").toBase64() + "\r\n--b--\r\n");
            break;
        case 2: // a huge header
            l << Entete(sv, "X-Long: " + QByteArray(200000 + static_cast<int>(g.bounded(1000)), 'h') +
                                "\r\n\r\nx");
            break;
        case 3: // NUL bytes everywhere
            l << Entete(QByteArray("SV/\0\0", 5) + alea, QByteArray("\r\n\0\0\0", 5) + alea);
            break;
        case 4: // wrong encodings
            l << Entete(
                "=?x-inconnu?Q?SV=2F" + kEmetteur.toLatin1() + "?=",
                "Content-Type: text/plain; charset=klingon\r\nContent-Transfer-Encoding: x-bogus\r\n\r\n" +
                    alea);
            break;
        case 5: // truncated base64 in a service message
            l << Entete(
                "SV/" + kEmetteur.toLatin1() + "/SERVICE/00001/2101",
                "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Transfer-Encoding: "
                "base64\r\nContent-Description: SERVICE/REJET_VIRUS\r\nContent-Type: text/plain; name=\"" +
                    nom + "\"\r\n\r\nRmljaGllciBu=\r\n=A");
            break;
        case 6: // deep nesting
        {
            QByteArray m = Entete(sv, "Content-Type: multipart/mixed; boundary=b0\r\n\r\n");
            for (int i = 0; i < 40; ++i)
                m += "--b" + QByteArray::number(i) + "\r\nContent-Type: multipart/mixed; boundary=b" +
                     QByteArray::number(i + 1) + "\r\n\r\n";
            l << m + alea;
            break;
        }
        case 7: // a non-delivery notice with broken quoting
            l << Entete("Undelivered Mail Returned to Sender",
                        "\r\nSubject: SV131000/" + kEmetteur.toLatin1().left(5) + "\r\nSubject:" + alea);
            break;
        case 8: // a delivery report without its fields
            l << Entete("Return Receipt",
                        "Content-Type: multipart/report; report-type=delivery-status; "
                        "boundary=r\r\n\r\n--r\r\nContent-Type: message/delivery-status\r\n\r\n"
                        "Original-Envelope-ID: \r\nAction:\r\n--r");
            break;
        case 9: // only random bytes
            l << alea;
            break;
        case 10: // an empty entry
            l << QByteArray();
            break;
        default: // the part has neither description nor content
            l << Entete(sv, "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n\r\n--b--\r\n");
            break;
        }
    }
    return l;
}

QStringList Arborescence(const QString& racine) {
    QStringList l;
    QDirIterator it(racine, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        l << it.next();
    l.sort();
    return l;
}

} // namespace

TEST(MessagesMalformes, CentVingtEntreesSansDegat) {
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    QRandomGenerator g(graine);

    ContexteTransmission t(kEmetteur, QStringLiteral("a/b/teletrans"));
    ContexteCartes& c = t.c;
    const QString& teletrans = t.teletrans;
    const QByteArray lot = "00000" + kEmetteur.toLatin1() + "lot en attente";
    c.ecrire(QStringLiteral("a/b/teletrans/F_000001.TXT"), lot);

    SessionTransmission s(c.ctx, {});
    s.charger();
    s.activer();
    const QStringList avantDehors = Arborescence(c.chemin(QStringLiteral("a")));
    const QStringList racineAvant =
        QDir(c.chemin(QString())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    BoiteMemoire boite;
    boite.entrees = Entrees(g);
    ASSERT_GE(boite.entrees.size(), 100);
    AnalyseReception_INTSTD(s, boite);

    EXPECT_EQ(c.fichier(QStringLiteral("a/b/teletrans/F_000001.TXT")), lot);
    // Nothing new outside the teletransmission folder.
    for (const QString& p : Arborescence(c.chemin(QStringLiteral("a"))))
        if (!p.startsWith(teletrans)) {
            EXPECT_TRUE(avantDehors.contains(p)) << p.toStdString();
        }
    for (const QString& n : QDir(c.chemin(QString())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        EXPECT_TRUE(racineAvant.contains(n) || n == u"B_XMD.REP") << n.toStdString();
    // Inside it, only return files, the service-message folder and nothing
    // named after an attachment.
    for (const QString& p : Arborescence(teletrans)) {
        const QString nom = p.mid(teletrans.size());
        EXPECT_TRUE(nom == u"F_000001.TXT" || nom.startsWith(u"Aint") || nom.startsWith(u"Rint") ||
                    nom.startsWith(u"Zint") || nom.startsWith(u"SRV_") ||
                    nom.startsWith(kDossierMessagesIllisibles))
            << nom.toStdString();
    }
    // Each entry of this emitter that carried something storable went; the
    // others are reported and stay.
    EXPECT_FALSE(boite.effacees.isEmpty());
    EXPECT_LT(boite.effacees.size(), boite.entrees.size());
    EXPECT_TRUE(
        s.RapportReponse.contains(QStringLiteral("La B.A.L. contient un Message qui ne concerne pas")));
}

TEST(MessagesMalformes, StockageImpossible_EntreeGardee) {
    ContexteTransmission t(kEmetteur);
    ContexteCartes& c = t.c;
    const QString& teletrans = t.teletrans;
    SessionTransmission s(c.ctx, {});
    s.charger();
    s.activer();
    // The service messages' table is gone: the message cannot be stored.
    ASSERT_TRUE(c.ctx.bases.BaseGroupe.executer(QStringLiteral("DROP TABLE FICHIERS_MESSAGES_SERVICE")).ok());
    BoiteMemoire boite;
    boite.entrees << Entete("SV/" + kEmetteur.toLatin1() + "/SERVICE/00001/2101",
                            "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Description: "
                            "SERVICE/REJET_FICHIER\r\n\r\nFichier rejete\r\n--b--\r\n");
    AnalyseReception_INTSTD(s, boite);
    EXPECT_TRUE(boite.effacees.isEmpty());
    EXPECT_TRUE(s.RapportReponse.contains(QStringLiteral("Enregistrement du message de service impossible")));
    // The entry stays in the mailbox, which holds it: no text of this run
    // is left beside for another to take.
    EXPECT_FALSE(QFile::exists(teletrans + FichierServiceEnCours()));
}

// A return of this emitter that cannot be read whole is kept as it came in
// the folder of unreadable messages, reported in the answer and transf.log,
// and only then leaves the mailbox; read in part, what was read is stored
// beside it.
TEST(MessagesMalformes, RetourIllisibleConserveEntierAvantEffacement) {
    ContexteTransmission t(kEmetteur);
    ContexteCartes& c = t.c;
    const QString& teletrans = t.teletrans;
    SessionTransmission s(c.ctx, {});
    s.charger();
    s.activer();
    const QByteArray sv = "SV/" + kEmetteur.toLatin1() + "/ARL/00001/001";
    const QByteArray piece =
        "Content-Type: application/EDI-consent; name=ARL.TXT\r\nContent-Transfer-Encoding: "
        "base64\r\nContent-Description: ARL/B2\r\n\r\n";
    const QByteArray bon = QByteArray("000 ARL LOT 001 ACCEPTE").toBase64();
    QByteArray imbrique = Entete(sv, "Content-Type: multipart/mixed; boundary=b0\r\n\r\n");
    for (int i = 0; i < 200; ++i)
        imbrique += "--b" + QByteArray::number(i) + "\r\nContent-Type: multipart/mixed; boundary=b" +
                    QByteArray::number(i + 1) + "\r\n\r\n";
    imbrique += "--b200\r\n" + piece + bon + "\r\n--b200--\r\n";
    struct Cas {
        const char* nom;
        QByteArray entree;
        bool lueEnPartie;
    };
    const Cas cas[] = {
        {"base64 en déchets",
         Entete(sv, "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n" + piece +
                        "!!#% ceci n'est pas du base64 ~~\r\n--b--\r\n"),
         false},
        {"limite absente",
         Entete(sv, "Content-Type: multipart/mixed; boundary=\"absente\"\r\n\r\n--autre\r\n" + piece + bon +
                        "\r\n--autre--\r\n"),
         false},
        {"200 parties imbriquées", imbrique, false},
        {"une partie lue, une illisible",
         Entete(sv, "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n" + piece + bon + "\r\n--b\r\n" +
                        piece + "@@@@\r\n--b--\r\n"),
         true},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        QDir(teletrans + kDossierMessagesIllisibles).removeRecursively();
        for (const QString& n : QDir(teletrans).entryList({QStringLiteral("Aint*")}, QDir::Files))
            QFile::remove(teletrans + n);
        s.RapportReponse.clear();
        BoiteMemoire boite;
        boite.entrees << k.entree;
        AnalyseReception_INTSTD(s, boite);
        const QStringList gardes =
            QDir(teletrans + kDossierMessagesIllisibles).entryList(QDir::Files | QDir::NoDotAndDotDot);
        ASSERT_EQ(gardes.size(), 1) << s.RapportReponse.toStdString();
        QFile f(teletrans + kDossierMessagesIllisibles + u'/' + gardes.first());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), k.entree) << "le message brut, entier";
        EXPECT_EQ(boite.effacees, QList<std::int32_t>{1}) << "effacé une fois conservé";
        EXPECT_TRUE(s.RapportReponse.contains(QStringLiteral("Message illisible conservé entier : ")))
            << s.RapportReponse.toStdString();
        EXPECT_EQ(!QDir(teletrans).entryList({QStringLiteral("Aint*")}, QDir::Files).isEmpty(),
                  k.lueEnPartie);
    }
    QFile log(c.ctx.requete.RepTrace + QStringLiteral("transf.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(cp1252::decoder(log.readAll()).count(QStringLiteral("Message illisible conservé entier : ")),
              static_cast<qsizetype>(std::size(cas)));
}

namespace {

QStringList Fichiers(const QString& dossier, const QStringList& filtres = {}) {
    return QDir(dossier).entryList(filtres, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// A session killed after keeping an unreadable return, before the mailbox
// forgot it, leaves the entry to the next session: it is kept once, and the
// report names the file that holds it. Another unreadable return of the
// same size is kept beside it.
TEST(MessagesMalformes, RetourIllisibleConserveUneFoisSiLaBoiteLeRedonne) {
    ContexteTransmission t(kEmetteur);
    const QString dossier = t.teletrans + kDossierMessagesIllisibles;
    SessionTransmission s(t.c.ctx, {});
    s.charger();
    s.activer();
    const auto entree = [](char c) {
        return Entete("SV/" + kEmetteur.toLatin1() + "/ARL/00001/001",
                      "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Transfer-Encoding: "
                      "base64\r\nContent-Description: ARL/B2\r\n\r\n!!#% " +
                          QByteArray(40, c) + " ~~\r\n--b--\r\n");
    };
    BoiteMemoire boite; // what it is told to delete stays in it
    boite.entrees << entree('x');
    AnalyseReception_INTSTD(s, boite);
    const QStringList premiers = Fichiers(dossier);
    ASSERT_EQ(premiers.size(), 1) << s.RapportReponse.toStdString();
    s.RapportReponse.clear();
    boite.entrees << entree('y');
    AnalyseReception_INTSTD(s, boite);
    const QStringList gardes = Fichiers(dossier);
    ASSERT_EQ(gardes.size(), 2) << gardes.join(u' ').toStdString();
    EXPECT_TRUE(s.RapportReponse.contains(QStringLiteral("Message illisible conservé entier : ") + dossier +
                                          u'/' + premiers.first()))
        << s.RapportReponse.toStdString();
    EXPECT_EQ(boite.effacees, (QList<std::int32_t>{1, 1, 2}));
    for (const QString& g : gardes) {
        QFile f(dossier + u'/' + g);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray octets = f.readAll();
        EXPECT_TRUE(octets == entree('x') || octets == entree('y')) << g.toStdString();
    }
}

// An entry larger than what the analysis decodes in memory: this emitter's
// return is kept whole with the unreadable messages, reported and removed
// from the mailbox; any other entry that large stays there; a smaller one
// beside them goes its usual way. No file is left of the reading.
TEST(MessagesMalformes, EntreeTropGrande_ConserveeEntiereOuLaissee) {
    ContexteTransmission t(kEmetteur);
    const QString& teletrans = t.teletrans;
    SessionTransmission s(t.c.ctx, {});
    s.charger();
    s.activer();
    const QByteArray piece = "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: "
                             "application/EDI-consent\r\nContent-Transfer-Encoding: base64\r\n"
                             "Content-Description: ARL/B2\r\n\r\n";
    const QByteArray gros = QByteArray("000 ARL ") + QByteArray(6000, 'x');
    const QByteArray sv = "SV/" + kEmetteur.toLatin1() + "/ARL/00001/001";
    BoiteMemoire boite;
    boite.entrees << Entete(sv, piece + gros.toBase64() + "\r\n--b--\r\n")
                  << Entete("Nouvelles du cabinet", piece + gros.toBase64() + "\r\n--b--\r\n")
                  << Entete(sv, piece + QByteArray("000 ARL LOT 001").toBase64() + "\r\n--b--\r\n");
    AnalyseReception_INTSTD(s, boite, 4096);

    EXPECT_EQ(boite.effacees, (QList<std::int32_t>{1, 3}));
    const QStringList gardes = Fichiers(teletrans + kDossierMessagesIllisibles);
    ASSERT_EQ(gardes.size(), 1) << s.RapportReponse.toStdString();
    QFile f(teletrans + kDossierMessagesIllisibles + u'/' + gardes.first());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), boite.entrees.at(0)) << "le message brut, entier";
    EXPECT_TRUE(s.RapportReponse.contains(QStringLiteral("Message de ") +
                                          QString::number(boite.entrees.at(0).size()) +
                                          QStringLiteral(" octets, trop volumineux pour être lu, conservé "
                                                         "entier : ") +
                                          f.fileName()))
        << s.RapportReponse.toStdString();
    EXPECT_TRUE(s.RapportReponse.contains(QStringLiteral("Dont le Sujet est : Nouvelles du cabinet")));
    const QStringList retours = Fichiers(teletrans, {QStringLiteral("Aint*")});
    ASSERT_EQ(retours.size(), 1);
    EXPECT_EQ(t.c.fichier(QStringLiteral("teletrans/") + retours.first()), QByteArray("000 ARL LOT 001"));
    EXPECT_FALSE(QFile::exists(teletrans + FichierEntreeEnCours()));
}

namespace {

// A POP3 server of one mailbox entry on the loopback, for one session: it
// sends the entry whole, or cuts the connection in the middle of it. What
// the client sent is kept.
class ServeurPOP3Court {
public:
    ServeurPOP3Court(QByteArray entree, bool coupe) : m_entree(std::move(entree)), m_coupe(coupe) {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::listen(m_fd, 1) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &n) != 0)
            return;
        m_port = ntohs(a.sin_port);
        m_fil = std::thread([this] { servir(); });
    }
    ~ServeurPOP3Court() {
        ::shutdown(m_fd, SHUT_RDWR);
        if (m_fil.joinable()) m_fil.join();
        ::close(m_fd);
    }
    QString adresse() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    // Every command received, once the session is over.
    const QList<QByteArray>& commandes() const { return m_commandes; }

private:
    static void envoyer(int c, const QByteArray& b) {
        for (qsizetype fait = 0; fait < b.size();) {
            const ssize_t n = ::write(c, b.constData() + fait, static_cast<size_t>(b.size() - fait));
            if (n <= 0) return;
            fait += n;
        }
    }
    void servir() {
        const int c = ::accept(m_fd, nullptr, nullptr);
        if (c < 0) return;
        envoyer(c, "+OK pret\r\n");
        QByteArray tampon;
        char lu[4096];
        for (;;) {
            const qsizetype fin = tampon.indexOf("\r\n");
            if (fin < 0) {
                const ssize_t n = ::read(c, lu, sizeof lu);
                if (n <= 0) break;
                tampon.append(lu, n);
                continue;
            }
            const QByteArray cmd = tampon.left(fin);
            tampon.remove(0, fin + 2);
            m_commandes << cmd;
            if (cmd.startsWith("CAPA")) {
                envoyer(c, "-ERR\r\n");
            } else if (cmd.startsWith("STAT")) {
                envoyer(c, "+OK 1 " + QByteArray::number(m_entree.size()) + "\r\n");
            } else if (cmd.startsWith("RETR")) {
                QByteArray corps;
                for (const QByteArray& l : m_entree.split('\n')) {
                    QByteArray ligne = l;
                    if (ligne.endsWith('\r')) ligne.chop(1);
                    corps += (ligne.startsWith('.') ? "." : "") + ligne + "\r\n";
                }
                if (m_coupe) {
                    envoyer(c, "+OK\r\n" + corps.left(corps.size() / 2));
                    break;
                }
                envoyer(c, "+OK\r\n" + corps + ".\r\n");
            } else if (cmd.startsWith("QUIT")) {
                envoyer(c, "+OK\r\n");
                break;
            } else {
                envoyer(c, "+OK\r\n");
            }
        }
        ::close(c);
    }

    QByteArray m_entree;
    bool m_coupe;
    int m_fd = -1;
    quint16 m_port = 0;
    std::thread m_fil;
    QList<QByteArray> m_commandes;
};

struct BoiteDuServeur : BoiteAuxLettres {
    ClientPOP3& c;
    explicit BoiteDuServeur(ClientPOP3& client) : c(client) {}
    std::int32_t nombre() override { return c.nombre(); }
    std::optional<QByteArray> lire(std::int32_t n) override { return c.lire(n); }
    bool lireVers(std::int32_t n, QIODevice& sortie) override { return c.lireVers(n, sortie); }
    bool effacer(std::int32_t n) override { return c.effacer(n); }
};

} // namespace

// The entry written to its file as the connection gives it: whole, it is
// stored (lines that began with a dot given back as they were) and deleted;
// cut off in the middle, nothing of it is stored or kept, nothing is
// deleted, the report says it stays.
TEST(MessagesMalformes, EntreeLueEnFlux_CoupeeRienEffaceNiDemiStocke) {
    const QByteArray retour = "000 ARL LOT 001\r\n.point en tete\r\n" + QByteArray(20000, 'r');
    QByteArray base64;
    const QByteArray b64 = retour.toBase64();
    for (qsizetype i = 0; i < b64.size(); i += 76)
        base64 += b64.mid(i, 76) + "\r\n";
    const QByteArray entree =
        Entete("SV/" + kEmetteur.toLatin1() + "/ARL/00001/001",
               "Content-Type: multipart/mixed; boundary=b\r\n\r\n.--ligne pointee\r\n--b\r\n"
               "Content-Type: application/EDI-consent\r\nContent-Transfer-Encoding: base64\r\n"
               "Content-Description: ARL/B2\r\n\r\n" +
                   base64 + "--b--\r\n");
    for (const bool coupe : {false, true}) {
        SCOPED_TRACE(coupe ? "coupée" : "entière");
        ContexteTransmission t(kEmetteur);
        const QString& teletrans = t.teletrans;
        SessionTransmission s(t.c.ctx, {});
        s.charger();
        s.activer();
        ServeurPOP3Court serveur(entree, coupe);
        {
            ClientPOP3 client;
            ASSERT_TRUE(client.connecter(serveur.adresse(), QStringLiteral("poste"), QStringLiteral("mdp")));
            BoiteDuServeur boite(client);
            AnalyseReception_INTSTD(s, boite);
            client.quitter();
        }
        const QStringList retours = Fichiers(teletrans, {QStringLiteral("Aint*")});
        EXPECT_FALSE(QFile::exists(teletrans + FichierEntreeEnCours()));
        EXPECT_TRUE(Fichiers(teletrans + kDossierMessagesIllisibles).isEmpty());
        if (coupe) {
            EXPECT_TRUE(retours.isEmpty());
            EXPECT_FALSE(serveur.commandes().contains("DELE 1"));
            EXPECT_TRUE(s.RapportReponse.contains(
                QStringLiteral("Entrée 1 de la B.A.L. non lue : un autre poste l'a peut-être déjà relevée, "
                               "sinon elle y reste pour la prochaine télétransmission")));
        } else {
            ASSERT_EQ(retours.size(), 1) << s.RapportReponse.toStdString();
            const QByteArray lu = t.c.fichier(QStringLiteral("teletrans/") + retours.first());
            EXPECT_TRUE(lu == retour) << lu.size() << " octets sur " << retour.size() << ", fin "
                                      << lu.right(40).toHex().constData();
            EXPECT_TRUE(serveur.commandes().contains("DELE 1"));
        }
    }
}
