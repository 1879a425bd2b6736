// A whole run of XMD on the Internet network through the tests' real mail
// servers (Postfix and Dovecot, no stand-in): the waiting file goes out by
// SMTP to the organism's address, the insurer's rejection return waiting in
// the workstation's mailbox comes in by POP3, is stored as a return file and
// analysed into its NOEMIE row, and leaves the mailbox; and the same run
// killed at system calls drawn from the reception to the send.
#include "ArretsTraces.h"
#include "AssureurSimule.h"
#include "ExecutionCarvonel.h"
#include "foundation/Cp1252.h"
#include "platform/messagerie/Module.h"
#include "returns/FichiersRetours.h"
#include "support/BaseTemporaire.h"
#include "support/ServeurMessagerie.h"
#include "transmission/AnalyseReception.h"

#include "support/Graine.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString kEmetteur = QStringLiteral("75101234500000");
const QString kOk = QStringLiteral("ComboListeEntree=Connexion par Réseau local\tButton_ok");
using test::ServeurMessagerie;

// An acknowledgement whose base64 is garbage: a return that cannot be read,
// kept whole.
const QByteArray kRetourIllisible =
    "From: assureur@carvonel.test\r\nTo: poste@carvonel.test\r\nSubject: SV/" + kEmetteur.toLatin1() +
    "/ARL/00001/001\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n"
    "Content-Type: application/EDI-consent; name=ARL.TXT\r\nContent-Transfer-Encoding: base64\r\n"
    "Content-Description: ARL/B2\r\n\r\n!!#% ceci n'est pas du base64 ~~\r\n--b--\r\n";

// A file rejection service message: stored once however often it is
// fetched.
const QByteArray kRejetFichier =
    "From: assureur@carvonel.test\r\nTo: poste@carvonel.test\r\nSubject: SV/" + kEmetteur.toLatin1() +
    "/SERVICE/00001/2101\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n"
    "Content-Type: text/plain\r\nContent-Description: SERVICE/REJET_FICHIER\r\n\r\nFichier 00001 rejete "
    "(code 2101)\r\n--b--\r\n";

// A workstation with one file waiting (F_000001.TXT, its bytes returned)
// and the insurer's rejections of an earlier file in its mailbox; with
// `illisible`, an unreadable return after them.
QByteArray Preparer(ExecutionCarvonel& run, const ServeurMessagerie& serveur, bool illisible = false) {
    const QString teletrans = run.cheminEchange(QStringLiteral("teletrans")) + u'/';
    EXPECT_TRUE(QDir().mkpath(teletrans));
    const QByteArray contenu = ("00000" + kEmetteur.toLatin1() + " fichier 1").leftJustified(384, '.');
    QString m;
    EXPECT_TRUE(ParametrerPosteEmetteur(run, kEmetteur, teletrans, &m)) << m.toStdString();
    EXPECT_TRUE(test::creerBase(
        run.cheminEchange(QStringLiteral("v_data3.mdb")),
        {QStringLiteral("INSERT INTO FICHIER_RSS (IdAuto, \"Nom Fichier\", \"No Fichier\", Nombre_Facture, "
                        "Destinataire, ModeFichier) VALUES (1, 'F_000001.TXT', '1', 2, '01751', 0)"),
         QStringLiteral("INSERT INTO FSE_LOT (\"No Lot\", \"Date Lot\", IDAuto, IDFichier) VALUES ('001', "
                        "'20260315', 1, 1)")},
        &m))
        << m.toStdString();
    EXPECT_TRUE(run.ecrireFichier(QStringLiteral("teletrans/F_000001.TXT"), contenu));
    EXPECT_TRUE(run.ecrireFichier(QStringLiteral("VIT_APP.INI"), cp1252::encoder(test::IniMessageriePoste(
                                                                     serveur, QStringLiteral("INTERNET")))));
    // The insurer's rejections of an earlier file wait in the mailbox.
    const QByteArray retour =
        "From: assureur@carvonel.test\r\nTo: poste@carvonel.test\r\nSubject: SV/" + kEmetteur.toLatin1() +
        "/RSP/00000/900\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n"
        "Content-Type: application/EDI-consent; name=REJ000001.TXT\r\nContent-Transfer-Encoding: base64\r\n"
        "Content-Description: RSP/NOEMIE\r\n\r\n" +
        fichiers::FichierRejets().toBase64() + "\r\n--b--\r\n";
    // In this order in the mailbox: the rejections, the unreadable return,
    // the file's rejection.
    QList<QByteArray> retours = {retour};
    if (illisible) retours << kRetourIllisible << kRejetFichier;
    EXPECT_TRUE(serveur.deposerDansLOrdre(ServeurMessagerie::kAssureur, ServeurMessagerie::kPoste, retours));
    EXPECT_EQ(serveur.attendre(ServeurMessagerie::kPoste, illisible ? 3 : 1), illisible ? 3 : 1);
    return contenu;
}

} // namespace

TEST(TransmissionMessagerie, EnvoiParSMTPEtRetourParPOP3) {
    // Without TLS: the run's clock is moved back and a certificate made now
    // would not be valid yet; TLS has its own test.
    ServeurMessagerie& serveur = ServeurMessagerie::partage(false);
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    serveur.vider(ServeurMessagerie::kPoste);
    serveur.vider(ServeurMessagerie::kAssureur);

    ExecutionCarvonel run;
    const QByteArray contenu = Preparer(run, serveur);
    const QString teletrans = run.cheminEchange(QStringLiteral("teletrans")) + u'/';
    run.executer(QStringLiteral("XMD@") + run.echange(),
                 {kOk, QStringLiteral("button_annuler"), QStringLiteral("OK")},
                 QStringLiteral("2026-03-15 10:00:00"));
    const QString rep = cp1252::decoder(run.fichier(QStringLiteral("B_XMD.REP")));
    EXPECT_TRUE(rep.startsWith(QStringLiteral("ERR0000 Rapport Teletransmission\r\n"))) << rep.toStdString();
    EXPECT_TRUE(rep.contains(QStringLiteral("Réception d'un Message RSP/NOEMIE"))) << rep.toStdString();
    EXPECT_TRUE(rep.contains(QStringLiteral("Fichier F_000001.TXT Transmis vers 01751@751.01.cpam.test")))
        << rep.toStdString();
    EXPECT_EQ(test::lireSql(run.cheminEchange(QStringLiteral("v_data3.mdb")),
                            QStringLiteral("SELECT Noemie_Lot || '|' || Noemie_Fact_Rejet FROM NOEMIE")),
              QStringLiteral("007|000001236"));
    EXPECT_EQ(QDir(teletrans).entryList({QStringLiteral("*.RET")}, QDir::Files).size(), 0);
    EXPECT_EQ(serveur.lireBoite(ServeurMessagerie::kPoste).size(), 0);

    ASSERT_EQ(serveur.attendre(ServeurMessagerie::kAssureur, 1), 1);
    const MessageRecu envoye =
        messagerie::LireMessage(serveur.lireBoite(ServeurMessagerie::kAssureur, true).at(0));
    EXPECT_EQ(envoye.destinataire, QStringLiteral("01751@751.01.cpam.test"));
    EXPECT_TRUE(envoye.sujet.startsWith(QStringLiteral("SV131000/") + kEmetteur + u'/'));
    ASSERT_EQ(envoye.pieces.size(), 1);
    EXPECT_EQ(envoye.pieces.at(0).contenu, contenu);
}

namespace {

// An environment variable set for the life of the object.
struct VariableTemporaire {
    const char* nom;
    VariableTemporaire(const char* n, const QByteArray& valeur) : nom(n) { qputenv(nom, valeur); }
    ~VariableTemporaire() { qunsetenv(nom); }
    VariableTemporaire(const VariableTemporaire&) = delete;
    VariableTemporaire& operator=(const VariableTemporaire&) = delete;
};

// A server that takes the connection and answers each client with that
// greeting, or never says a word when it is empty.
class ServeurMuet {
public:
    explicit ServeurMuet(QByteArray accueil) : m_accueil(std::move(accueil)) {
        m_ecoute = test::EcouterBoucleLocale(m_port);
        if (m_ecoute < 0 || m_accueil.isEmpty()) return;
        m_fil = std::thread([this] {
            for (;;) {
                const int c = ::accept(m_ecoute, nullptr, nullptr);
                if (c < 0) return;
                [[maybe_unused]] const auto e = ::write(c, m_accueil.constData(), m_accueil.size());
                char tampon[512];
                while (::read(c, tampon, sizeof tampon) > 0) {
                }
                ::close(c);
            }
        });
    }
    ~ServeurMuet() {
        ::shutdown(m_ecoute, SHUT_RDWR);
        ::close(m_ecoute);
        if (m_fil.joinable()) m_fil.join();
    }
    QString adresse() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

private:
    QByteArray m_accueil;
    int m_ecoute = -1;
    quint16 m_port = 0;
    std::thread m_fil;
};

} // namespace

// The mail server out of reach: the answer stays the failure's, the file
// waits, and the user and transf.log are told why: refused, silent, or
// its own reply.
TEST(TransmissionMessagerie, ServeurSMTPInjoignableDitPourquoi) {
    ServeurMessagerie& serveur = ServeurMessagerie::partage(false);
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    ServeurMuet muet({});
    ServeurMuet refus("554 5.3.2 Service indisponible\r\n");
    struct Cas {
        const char* nom;
        QString adresse;
        QString raison;
    };
    const Cas cas[] = {
        {"port fermé", QStringLiteral("127.0.0.1:1"), QStringLiteral("connexion refusée par 127.0.0.1:1")},
        {"serveur muet", muet.adresse(),
         QStringLiteral("pas de réponse de ") + muet.adresse() + QStringLiteral(" en 1 s")},
        {"réponse du serveur", refus.adresse(),
         QStringLiteral("réponse du serveur : 554 5.3.2 Service indisponible")},
    };
    // Gone however the test ends: the next tests of the process wait as usual.
    const VariableTemporaire delai("CARVONEL_MESSAGERIE_DELAI", "1");
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        serveur.vider(ServeurMessagerie::kPoste);
        ExecutionCarvonel run;
        const QByteArray contenu = Preparer(run, serveur);
        QString ini = test::IniMessageriePoste(serveur, QStringLiteral("INTERNET"));
        ini.replace(QStringLiteral("ServeurSMTP=") + serveur.smtp(),
                    QStringLiteral("ServeurSMTP=") + c.adresse);
        ASSERT_TRUE(run.ecrireFichier(QStringLiteral("VIT_APP.INI"), cp1252::encoder(ini)));
        QFile log(run.repertoireTemporairePrive() + QStringLiteral("/transf.log"));
        const qint64 avant = log.size();
        EXPECT_EQ(run.executer(QStringLiteral("XMD@") + run.echange(), {kOk, QStringLiteral("OK")},
                               QStringLiteral("2026-03-15 10:00:00")),
                  1);
        const QString rep = cp1252::decoder(run.fichier(QStringLiteral("B_XMD.REP")));
        EXPECT_TRUE(rep.startsWith(QStringLiteral("ERR0999 Télétransmission Internet non effectuée")))
            << rep.toStdString();
        const QString journal = run.journal().join(u'\n');
        EXPECT_TRUE(journal.contains(QStringLiteral("La Connexion au Serveur de Messagerie a Echouée ! \\n") +
                                     c.raison))
            << journal.toStdString();
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        log.seek(avant);
        const QString lignes = cp1252::decoder(log.readAll());
        EXPECT_TRUE(lignes.contains(QStringLiteral("La Connexion au Serveur de Messagerie a Echouée\r\n")))
            << lignes.toStdString();
        EXPECT_TRUE(lignes.contains(c.raison + QStringLiteral("\r\n"))) << lignes.toStdString();
        EXPECT_EQ(run.fichier(QStringLiteral("teletrans/F_000001.TXT")), contenu);
    }
    serveur.vider(ServeurMessagerie::kPoste);
}

// Runs killed at a system call drawn (logged seed; CARVONEL_POINTS_ARRET
// gives their number, 0 every point) from the POP3 reception to the end of
// the SMTP send: the return is stored or still in the mailbox, the file sent
// and stamped or still waiting whole; the next run finishes both, the return
// stored once and an unreadable return that followed it kept once.
TEST(TransmissionMessagerie, ArretPendantReceptionEtEnvoi) {
    ServeurMessagerie& serveur = ServeurMessagerie::partage(false);
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    if (!arrets::TraceurUtilisable() || !QFile::exists(arrets::kHeureFactice))
        GTEST_SKIP() << arrets::kSansTraceur;
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    const QStringList script = {kOk, QStringLiteral("button_annuler"), QStringLiteral("OK")};
    const QString appels = QStringLiteral("connect,sendto,write,openat,rename,unlink,fsync,pwrite64");
    const QStringList heure = arrets::HorlogeFactice(QStringLiteral("2026-03-15 10:00:00"));
    std::unique_ptr<ExecutionCarvonel> run;
    QByteArray contenu;
    const auto preparer = [&] {
        serveur.vider(ServeurMessagerie::kPoste);
        serveur.vider(ServeurMessagerie::kAssureur);
        run = std::make_unique<ExecutionCarvonel>();
        contenu = Preparer(*run, serveur, true);
    };
    const auto xmd = [&](const QStringList& enveloppe) {
        run->envelopper(enveloppe.isEmpty() ? enveloppe : enveloppe + heure);
        const int code =
            run->executer(QStringLiteral("XMD@") + run->echange(), script,
                          enveloppe.isEmpty() ? QStringLiteral("2026-03-15 10:00:00") : QString());
        run->envelopper({});
        return code;
    };
    const auto lire = [&](const QString& requete) {
        return test::lireSql(run->cheminEchange(QStringLiteral("v_data3.mdb")), requete);
    };

    preparer();
    const QString log = run->cheminEchange(QStringLiteral("appels.log"));
    xmd(arrets::TraceurFils(log, appels));
    ASSERT_TRUE(QFile::exists(log));
    arrets::ArretsNommes arretsNommes(arrets::LireJournalFils(log), {run->echange()}, true);
    const QStringList& lignes = arretsNommes.lignes();
    // From the POP3 connection (the first connect to a loopback port) on.
    int debut = 0;
    for (int i = 0; i < lignes.size() && debut == 0; ++i)
        if (lignes.at(i).startsWith(u"connect(") && lignes.at(i).contains(u"127.0.0.1")) debut = i + 1;
    ASSERT_GT(debut, 0) << run->journal().join(u'\n').toStdString();
    QList<int> points =
        arrets::TirerPointsDuProgramme(lignes, debut, static_cast<int>(lignes.size()), graine, 3);
    // And once the service message is stored, before the mailbox forgets it
    // (its text's file removed after the commit).
    for (int i = 0; i < lignes.size(); ++i)
        if (lignes.at(i).startsWith(u"unlink(") && lignes.at(i).contains(u".SRVTempo.")) {
            if (!points.contains(i + 1)) points.prepend(i + 1);
            break;
        }
    std::cout << "[ arrêts ] messagerie : " << points.size() << " points sur " << lignes.size() - debut + 1
              << ", " << test::TexteGraine(graine) << std::endl;

    for (int n : points) {
        SCOPED_TRACE(lignes.at(n - 1).toStdString());
        preparer();
        const QString dossier = run->cheminEchange(QStringLiteral("teletrans")) + u'/';
        EXPECT_EQ(xmd(arretsNommes.tuer(n, {run->echange()})), -1) << "non arrêtée";
        arretsNommes.tue();
        // Killed inside a commit, the run leaves a hot journal that a
        // read-only look cannot roll back: the base is opened for writing
        // once, as the next run opens it, so that what is read is what it finds.
        ASSERT_TRUE(test::creerBase(run->cheminEchange(QStringLiteral("v_data3.mdb")),
                                    {QStringLiteral("SELECT count(*) FROM sqlite_master")}));
        // The return: stored, or still in the mailbox.
        const bool stocke = lire(QStringLiteral("SELECT count(*) FROM NOEMIE")) == u"1" ||
                            !QDir(dossier).entryList({QStringLiteral("*.RET")}, QDir::Files).isEmpty();
        const bool enBoite = !serveur.lireBoite(ServeurMessagerie::kPoste).isEmpty();
        EXPECT_TRUE(stocke || enBoite) << "retour perdu";
        // The file: stamped, or still waiting whole.
        const bool estampille =
            lire(QStringLiteral("SELECT \"Date Emission\" FROM FICHIER_RSS WHERE IdAuto = 1")) != u"00000000";
        if (!estampille) {
            QFile attente(dossier + QStringLiteral("F_000001.TXT"));
            EXPECT_TRUE(attente.open(QIODevice::ReadOnly) && attente.readAll() == contenu)
                << "ni envoyé ni en attente entier";
        }
        // The next run finishes both; the return is stored once.
        xmd({});
        EXPECT_EQ(lire(QStringLiteral("SELECT count(*) FROM NOEMIE")), QStringLiteral("1"));
        EXPECT_EQ(lire(QStringLiteral("SELECT count(*) FROM FICHIERS_MESSAGES_SERVICE")),
                  QStringLiteral("1"));
        EXPECT_NE(lire(QStringLiteral("SELECT \"Date Emission\" FROM FICHIER_RSS WHERE IdAuto = 1")),
                  QStringLiteral("00000000"));
        EXPECT_TRUE(serveur.lireBoite(ServeurMessagerie::kPoste).isEmpty());
        EXPECT_GE(serveur.attendre(ServeurMessagerie::kAssureur, 1), 1);
        // Nothing is left of an entry the killed run was reading.
        EXPECT_TRUE(
            QDir(dossier).entryList({QStringLiteral(".EntreeBAL.*")}, QDir::Files | QDir::Hidden).isEmpty());
        // The unreadable return is kept once, whole.
        const QStringList gardes =
            QDir(dossier + kDossierMessagesIllisibles).entryList(QDir::Files | QDir::NoDotAndDotDot);
        ASSERT_EQ(gardes.size(), 1) << gardes.join(u' ').toStdString();
        QFile garde(dossier + kDossierMessagesIllisibles + u'/' + gardes.first());
        EXPECT_TRUE(garde.open(QIODevice::ReadOnly) &&
                    garde.readAll().contains("!!#% ceci n'est pas du base64 ~~"));
    }
}
