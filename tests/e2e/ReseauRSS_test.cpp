// The RSS network (kind 0) end to end: the workstation sends through the
// stand-in of the RSS mail library (librssmail.so) to the tests' real mail
// servers, the simulated insurer answers, and the next XMD reads the
// answers back through the library and the RSS mailbox analysis. Then a
// mailbox of malformed entries: the run ends normally and writes nothing
// outside its folders. One mail server start for the whole case.
#include "AssureurSimule.h"
#include "DeuxFeuillesRun.h"
#include "platform/messagerie/Module.h"
#include "support/ServeurMessagerie.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <iostream>

namespace {

using test::ServeurMessagerie;
const QString kEmetteur = QStringLiteral("75101234500000");

struct BoucleRSS : DeuxFeuillesRun {
    std::unique_ptr<QTemporaryDir> dossierAssureur;
    std::unique_ptr<QTemporaryDir> kit;
    QString sortieAssureur;

    ServeurMessagerie& serveur() { return ServeurMessagerie::partage(false); }

    void SetUp() override {
        if (!serveur().demarre()) GTEST_SKIP() << serveur().raison().toStdString();
        nouveauPoste();
    }
    ~BoucleRSS() override { qunsetenv("CARVONEL_RSS_CONFIG"); }

    // A workstation of its own on the RSS network, its kit's configuration,
    // an insurer with an empty state base; the mailboxes emptied.
    void nouveauPoste() {
        dossierAssureur = std::make_unique<QTemporaryDir>();
        kit = std::make_unique<QTemporaryDir>();
        DeuxFeuillesRun::SetUp();
        if (HasFatalFailure()) return;
        run->ecrireParametre(2, QStringLiteral("0"));
        serveur().vider(ServeurMessagerie::kPoste);
        serveur().vider(ServeurMessagerie::kAssureur);
        QFile f(kit->filePath(QStringLiteral("rssmail.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((QStringLiteral("[Reseau]\nServeurSMTP=") + serveur().smtp() +
                 QStringLiteral("\nServeurPOP3=") + serveur().pop3() + QStringLiteral("\nCompte=") +
                 ServeurMessagerie::kPoste + QStringLiteral("\nMotDePasse=") +
                 ServeurMessagerie::kMotDePasse + QStringLiteral("\nAdresse=") + ServeurMessagerie::kPoste +
                 QStringLiteral("\nRepertoirePieces=") + pieces() + u'\n')
                    .toUtf8());
        f.close();
        qputenv("CARVONEL_RSS_CONFIG", f.fileName().toLocal8Bit());
        configurer({});
    }
    QString pieces() const { return kit->filePath(QStringLiteral("pieces")); }

    void configurer(const QStringList& lignes) {
        ASSERT_TRUE(test::EcrireConfigurationAssureur(dossierAssureur->path(), serveur(),
                                                      QStringList{QStringLiteral("Reseau=RSS")} + lignes));
    }
    // CFL then the XMD it chains: the lot's file sent through the library.
    void formater() {
        formaterLots({QStringLiteral("Button_ok")});
        ASSERT_TRUE(reponse("B_CFL.REP").startsWith(QStringLiteral("ERR0000 1 Lot(s)")))
            << reponse("B_CFL.REP").toStdString() << journal().toStdString();
        ASSERT_TRUE(reponse("B_XMD.REP").contains(QStringLiteral("Transmis vers")))
            << reponse("B_XMD.REP").toStdString() << journal().toStdString();
    }
    void transmettre(const QStringList& suite = {}) {
        executer(QStringLiteral("XMD"),
                 QStringList{QStringLiteral("Button_ok"), QStringLiteral("button_annuler")} + suite);
    }
    int assureur() {
        serveur().attendreLivraisons();
        return test::ExecuterAssureur(dossierAssureur->path(), sortieAssureur);
    }
    QString noemie() const {
        return sql(QStringLiteral(
            "SELECT group_concat(Noemie_Lot || ':' || trim(IFNULL(\"Code Traitement\", '')) || "
            "':' || trim(IFNULL(Noemie_Lib_Rejet, '')), ' / ') FROM NOEMIE"));
    }
};

struct Scenario {
    const char* nom;
    QStringList configuration;
    bool avisDeSucces;
    int attendusAuPoste; // entries in the workstation's mailbox before the second XMD
    std::function<void(BoucleRSS&)> verifier;
    QStringList suite = {};
};

const Scenario kScenarios[] = {
    {"LotAccepteAvecAvisDeDelivrance",
     {},
     true,
     2,
     [](BoucleRSS& b) {
         const QString r = b.reponse("B_XMD.REP");
         EXPECT_TRUE(r.contains(QStringLiteral("Réception d'un Message ARL/B2"))) << r.toStdString();
         // Postfix's own delivery report on the sent message, by its
         // envelope identifier.
         EXPECT_TRUE(r.contains(QStringLiteral("Réception d'un avis de délivrance "))) << r.toStdString();
         EXPECT_TRUE(b.noemie().contains(QStringLiteral("LOT 001 ACCEPTE"))) << b.noemie().toStdString();
         EXPECT_EQ(b.sql(QStringLiteral("SELECT count(*) FROM SMTP_FICHIERS_ARL_RECUS")),
                   QStringLiteral("1"));
         // Every entry handled left the mailbox.
         EXPECT_EQ(b.serveur().lireBoite(ServeurMessagerie::kPoste).size(), 0);
     }},
    {"FichierRejete2103",
     {QStringLiteral("[Scenario]"), QStringLiteral("RejetFichier=1,2103")},
     false,
     1,
     [](BoucleRSS& b) {
         EXPECT_EQ(
             b.sql(QStringLiteral("SELECT CodeRejet || ':' || TypeMessageService || ':' || IdFichier FROM "
                                  "FICHIERS_MESSAGES_SERVICE")),
             QStringLiteral("2103:2:1"));
     },
     {QStringLiteral("BoutonOK")}},
    {"NonDelivreRenvoye",
     {QStringLiteral("[Scenario]"), QStringLiteral("NonDelivrance=1")},
     false,
     1,
     [](BoucleRSS& b) {
         const QString r = b.reponse("B_XMD.REP");
         EXPECT_TRUE(r.contains(QStringLiteral("Réception d'un avis de délivrance failed")))
             << r.toStdString();
         EXPECT_TRUE(r.contains(QStringLiteral("Traitement Avis de Non Délivrance du Fichier")))
             << r.toStdString();
         // Sent again in the same session.
         EXPECT_EQ(b.serveur().attendre(ServeurMessagerie::kAssureur, 1), 1);
     }},
};

// Kind 2 over a dial-up entry of the dial-up stand-in; no mail server is
// reached.
struct DeuxFeuillesRunNumerotation : DeuxFeuillesRun {
    QTemporaryDir dossier;
    void SetUp() override {
        DeuxFeuillesRun::SetUp();
        if (HasFatalFailure()) return;
        qputenv("CARVONEL_NUMEROTATION", dossier.filePath(QStringLiteral("numerotation.ini")).toLocal8Bit());
        qputenv("CARVONEL_ATTENTE_NUMEROTATION", "1");
        ASSERT_TRUE(run->ecrireFichier(
            QStringLiteral("VIT_APP.INI"),
            cp1252::encoder(QStringLiteral(
                "[INTERNET]\r\nConnexionDistante=Modem\r\nServeurSMTP=127.0.0.1:1\r\n"
                "ServeurPOP3=127.0.0.1:1\r\nLoginPOP3=poste\r\nE_Mail=poste@carvonel.test\r\n"))));
    }
    void TearDown() override {
        qunsetenv("CARVONEL_NUMEROTATION");
        qunsetenv("CARVONEL_ATTENTE_NUMEROTATION");
    }
};

QByteArray Brut(const QString& sujet, const QByteArray& suite) {
    return "From: cpam@cpam.test\r\nTo: poste@carvonel.test\r\nSubject: " + sujet.toUtf8() + "\r\n" + suite;
}

QByteArray Piece(const QString& sujet, const QString& nom, const QString& description) {
    MessageLot l;
    l.de = QStringLiteral("cpam@cpam.test");
    l.a = ServeurMessagerie::kPoste;
    l.sujet = sujet;
    l.fichier = "000 RETOUR";
    l.nomFichier = nom;
    l.description = description;
    l.domaineMessageId = QStringLiteral("cpam.test");
    return messagerie::ConstruireMessageLot(l);
}

// Files under `racine` whose name contains "evasion".
QStringList Evasions(const QString& racine) {
    QStringList r;
    QDirIterator i(racine, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (i.hasNext())
        if (const QString f = i.next(); f.contains(u"evasion")) r << f;
    return r;
}

} // namespace

TEST_F(BoucleRSS, ScenariosEtRetoursMalformes) {
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.nom);
        if (&s != kScenarios) nouveauPoste();
        if (HasFatalFailure()) return;
        [&] {
            configurer(s.configuration);
            if (s.avisDeSucces) run->ecrireParametre(34, QStringLiteral("1"));
            formater();
            ASSERT_EQ(assureur(), 0) << sortieAssureur.toStdString();
            serveur().attendre(ServeurMessagerie::kPoste, s.attendusAuPoste, 15000);
            transmettre(s.suite);
            s.verifier(*this);
            if (HasFailure())
                std::cerr << journal().toStdString() << "\n"
                          << reponse("B_XMD.REP").toStdString() << "\n"
                          << sortieAssureur.toStdString() << std::endl;
        }();
    }

    // Malformed entries for this emitter and others: each is reported or
    // stored, none ends the run, none writes outside the teletransmission
    // directory and the library's folder.
    nouveauPoste();
    if (HasFatalFailure()) return;
    const QString sv = QStringLiteral("SV/") + kEmetteur + QStringLiteral("/ARL/00001/001");
    const QByteArray malformes[] = {
        Piece(sv, QStringLiteral("../../evasion1.TXT"), QStringLiteral("ARL/B2")),
        Piece(sv, QStringLiteral("..\\..\\evasion2.TXT"), QStringLiteral("RSP/NOEMIE")),
        Piece(sv, QStringLiteral("/tmp/evasion3.TXT"), QStringLiteral("ARL/B2")),
        Piece(sv, QStringLiteral(".."), QStringLiteral("ARL/B2")),
        Piece(sv, QString(), QStringLiteral("ARL/B2")),
        Piece(sv, QStringLiteral("evasion4.TXT"), QStringLiteral("SERVICE/REJET_FICHIER")),
        Brut(sv, "\r\nun corps sans type ni description\r\n"),
        Brut(sv, "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"x\"\r\n\r\n--x\r\nContent-"
                 "Description: ARL/B2\r\nContent-Type: application/EDI-consent; "
                 "name=\"../evasion5\"\r\n\r\n000 sans fin"),
        Brut(sv, "MIME-Version: 1.0\r\nContent-Type: multipart/mixed\r\n\r\npas de frontière\r\n"),
        Brut(sv.repeated(300), "\r\ncorps\r\n"),
        Brut(QString(), "\r\n"),
        Brut(QStringLiteral("SV/"), "\r\n"),
        Brut(QStringLiteral("Caf\xe9 \x01\x02"), "Content-Type: text/plain; charset=\"\r\n\r\n\xff\xfe\r\n"),
        Brut(QStringLiteral("Rapport"),
             "MIME-Version: 1.0\r\nContent-Type: multipart/report; "
             "report-type=delivery-status; boundary=\"r\"\r\n\r\n--r\r\nContent-Type: "
             "text/plain\r\n\r\nrien\r\n--r--\r\n"),
        Brut(QStringLiteral("Rapport"),
             "MIME-Version: 1.0\r\nContent-Type: multipart/report; report-type=delivery-status; "
             "boundary=\"r\"\r\n\r\n"
             "--r\r\nContent-Type: message/delivery-status\r\n\r\nOriginal-Envelope-Id: SV131000/" +
                 kEmetteur.toLatin1() + QByteArray(5000, 'Z') + "\r\n\r\nAction: FAILED\r\n--r--\r\n"),
        Brut(QStringLiteral("Rapport"),
             "MIME-Version: 1.0\r\nContent-Type: multipart/report; report-type=delivery-status; "
             "boundary=\"r\"\r\n\r\n"
             "--r\r\nContent-Type: message/delivery-status\r\n\r\nOriginal-Envelope-Id: SV/" +
                 kEmetteur.toLatin1() + "\r\n\r\n--r--\r\n"),
    };
    for (const QByteArray& m : malformes)
        ASSERT_TRUE(serveur().deposer(QStringLiteral("cpam@cpam.test"), ServeurMessagerie::kPoste, m));
    serveur().attendre(ServeurMessagerie::kPoste, static_cast<int>(std::size(malformes)), 15000);
    // The rejection's window, and any other, closed.
    transmettre({QStringLiteral("BoutonOK"), QStringLiteral("BoutonOK")});
    EXPECT_TRUE(run->sortieErreur().isEmpty() || !run->sortieErreur().contains(QStringLiteral("Sanitizer")))
        << run->sortieErreur().toStdString();
    const QString r = reponse("B_XMD.REP");
    EXPECT_TRUE(r.startsWith(QStringLiteral("ERR0000"))) << r.toStdString();
    // The parts claiming a path were kept under their last name, in the
    // teletransmission directory (the returns pass sets the damaged ones
    // aside there).
    EXPECT_GE(Evasions(teletrans).size(), 4) << Evasions(teletrans).join(u' ').toStdString();
    // Nothing named after a claimed path outside the two folders: neither
    // in the workstation's and the kit's folders nor beside them.
    QStringList dehors;
    for (const QString& racine : {run->echange(), kit->path()})
        for (const QString& f : Evasions(racine))
            if (!f.startsWith(QDir::cleanPath(teletrans)) && !f.startsWith(pieces())) dehors << f;
    for (const QString& racine : {QFileInfo(run->echange()).absolutePath() + QStringLiteral("/.."),
                                  QFileInfo(kit->path()).absolutePath(), QStringLiteral("/tmp")})
        for (const QString& f : QDir(racine).entryList({QStringLiteral("*evasion*")}, QDir::Files))
            dehors << racine + u'/' + f;
    EXPECT_TRUE(dehors.isEmpty()) << dehors.join(u' ').toStdString();
    if (HasFailure()) std::cerr << journal().toStdString() << "\n" << r.toStdString() << std::endl;
}

// The dial-up entry chosen in the transmission window of a mail network:
// the dial fails as the stand-in forces it, or gets no answer at all and
// ends after the bounded wait; either way the run answers its failure.
TEST_F(DeuxFeuillesRunNumerotation, EchecDeLaNumerotationRepondu) {
    const std::pair<const char*, const char*> issues[] = {
        {"676", "Anomalie ERROR_LINE_BUSY"},
        {"Silence", "Anomalie : pas de réponse de la connexion distante en 1 secondes"}};
    for (const auto& [issue, ligne] : issues) {
        SCOPED_TRACE(issue);
        QFile c(dossier.filePath(QStringLiteral("numerotation.ini")));
        ASSERT_TRUE(c.open(QIODevice::WriteOnly | QIODevice::Truncate));
        c.write(
            QByteArray(
                "[Entrees]\nListe=Modem\n[Entree Modem]\nUtilisateur=dupont\nMotDePasse=Tr3sS3cret\nEchec=") +
            issue + '\n');
        c.close();
        executer(QStringLiteral("XMD"),
                 {QStringLiteral("ComboListeEntree=Modem\tButton_ok"), QStringLiteral("button_annuler")});
        const QString r = reponse("B_XMD.REP");
        EXPECT_TRUE(r.startsWith(QStringLiteral("ERR0999 Télétransmission Internet non effectuée")))
            << r.toStdString();
        QFile log(run->repertoireTemporairePrive() + QStringLiteral("/transf.log"));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString l = cp1252::decoder(log.readAll());
        EXPECT_TRUE(l.contains(QStringLiteral("La Connexion Distante à Echouée !"))) << l.toStdString();
        EXPECT_TRUE(l.contains(QString::fromUtf8(ligne))) << l.toStdString();
        EXPECT_TRUE(l.contains(QStringLiteral("Utilisateur dupont")));
        EXPECT_FALSE(l.contains(QStringLiteral("Tr3sS3cret")));
        EXPECT_TRUE(journal().contains(QStringLiteral("ComboListeEntree=Modem"))) << journal().toStdString();
    }
}
