// Network kind 8, the SanteSurf Mailer, end to end over the tests' mail
// servers: CFL formats the lot with the real program, the transmission of
// kind 8 (which no setting selects, so it runs here, on the run's own
// exchange directory and bases) sends it through the mailer component's
// stand-in, the simulated insurer answers, and the next transmission
// brings the returns back through the component's acceptance and the
// mailbox folders' analysis (a failed delivery first, which gives the file
// back to send); the program's NOE then reads them. Before that, a send
// the component refuses: reported, and the file keeps waiting. One mail server start for the whole case.
#include "AssureurSimule.h"
#include "DeuxFeuillesRun.h"
#include "common/ContexteExecution.h"
#include "returns/AnalyseRetour.h"
#include "support/DialoguesDeTest.h"
#include "support/ServeurMessagerie.h"
#include "transmission/SessionTransmission.h"
#include "transmission/TransportSanteSurf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <iostream>

namespace {

using test::ServeurMessagerie;

// A transmission of kind 8 on the run's folder, as the program's XMD runs
// it: the run's bases, its exchange directory, the returns translated by
// the program's own analysis.
struct TransmissionSanteSurf {
    QTemporaryDir dossierDico;
    ContexteExecution ctx;
    std::shared_ptr<DialoguesDeTest> ihm;
    std::unique_ptr<SessionTransmission> session;

    explicit TransmissionSanteSurf(ExecutionCarvonel& run) {
        const QString dico = dossierDico.filePath(QStringLiteral("v_dico3.mdb"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(CARVONEL_PROGDIR "/v_dico3.mdb"), dico));
        QFile::setPermissions(dico, QFile::ReadOwner | QFile::WriteOwner);
        db::BasesOuvertes& b = ctx.bases;
        EXPECT_TRUE(b.espace
                        .ouvrir(run.cheminEchange(QStringLiteral("v_data3.mdb")), QStringLiteral("main"),
                                b.BaseLocale)
                        .ok());
        EXPECT_TRUE(b.espace.ouvrir(dico, QStringLiteral("dico"), b.BaseDico).ok());
        b.BaseGroupe = b.BaseLocale;
        ctx.requete.RepEchange = run.echange();
        ctx.requete.RepApplication = QStringLiteral(CARVONEL_PROGDIR "/");
        ctx.requete.RepWindows = run.windows();
        ctx.requete.RepTrace = run.echange();
        ctx.requete.CodeCommande = QStringLiteral("XMD");
        ctx.requete.TypeTransmission = 8;
        ctx.horloge.fixer(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        ihm = installerDialogues(ctx);
        session = std::make_unique<SessionTransmission>(
            ctx, [](std::int32_t type) { return type == 8 ? TransportMailerSanteSurf() : nullptr; },
            [this](const QString& repertoire, const QString& nom, std::int32_t,
                   const std::function<void(const QString&)>&) {
                return retours::AnalyseFichierRetour(retours::ServicesDuContexte(ctx), repertoire, nom,
                                                     ctx.requete.ListeFichiersARL);
            });
        session->charger();
        session->activer();
        // The router, as the user picks it before any connection is stored.
        if (session->affichage().connexionChoisie < 0)
            session->choisirConnexion(
                static_cast<int>(session->affichage().connexions.indexOf(kConnexionRouteurSanteSurf)));
        // The mailbox typed in the properties window: the session stores it
        // in the component before it logs in.
        session->reseau.LoginPOP3 = ServeurMessagerie::kPoste;
        session->reseau.MotdePassePOP3 = ServeurMessagerie::kMotDePasse;
    }
    ~TransmissionSanteSurf() {
        session.reset();
        ctx.bases.espace.fermerTout();
    }
    // Ok, as the user clicks it; the answer written.
    QString transmettre() {
        session->ok();
        QFile f(ctx.requete.RepEchange + QStringLiteral("B_XMD.REP"));
        return f.open(QIODevice::ReadOnly) ? cp1252::decoder(f.readAll()) : QString();
    }
};

struct MailerSanteSurf : DeuxFeuillesRun {
    QTemporaryDir dossierAssureur;
    QTemporaryDir composant;
    QString sortieAssureur;

    ServeurMessagerie& serveur() { return ServeurMessagerie::partage(false); }

    void SetUp() override {
        if (!serveur().demarre()) GTEST_SKIP() << serveur().raison().toStdString();
        DeuxFeuillesRun::SetUp();
        if (HasFatalFailure()) return;
        serveur().vider(ServeurMessagerie::kPoste);
        serveur().vider(ServeurMessagerie::kAssureur);
        ecrire(QStringLiteral("messagerie.ini"), (QStringLiteral("ServeurSMTP=") + serveur().smtp() +
                                                  QStringLiteral("\nServeurPOP3=") + serveur().pop3() + u'\n')
                                                     .toUtf8());
        qputenv("CARVONEL_BIBLIOTHEQUE_SMTP_SANTESURF", CARVONEL_PROGDIR "/libSmtpSanteSurf.so");
        qputenv("CARVONEL_SMTP_SANTESURF", composant.path().toLocal8Bit());
        ASSERT_TRUE(test::EcrireConfigurationAssureur(dossierAssureur.path(), serveur(),
                                                      {QStringLiteral("Reseau=SanteSurf"),
                                                       QStringLiteral("[Scenario]"),
                                                       QStringLiteral("NonDelivrance=1")}));
    }
    void TearDown() override {
        qunsetenv("CARVONEL_SMTP_SANTESURF");
        qunsetenv("CARVONEL_BIBLIOTHEQUE_SMTP_SANTESURF");
    }
    void ecrire(const QString& nom, const QByteArray& octets) {
        QFile f(composant.filePath(nom));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(octets);
    }
    QString enAttente() const {
        return QDir(teletrans).entryList({QStringLiteral("F_*.TXT")}, QDir::Files).join(u',');
    }
    // The insurer reads what was sent and answers; then its answers are in
    // the workstation's mailbox.
    void assureur() {
        ASSERT_EQ(serveur().attendre(ServeurMessagerie::kAssureur, 1), 1);
        ASSERT_EQ(test::ExecuterAssureur(dossierAssureur.path(), sortieAssureur), 0)
            << sortieAssureur.toStdString();
        ASSERT_GE(serveur().attendre(ServeurMessagerie::kPoste, 1), 1) << sortieAssureur.toStdString();
    }
    QString noemie() const {
        return sql(QStringLiteral(
            "SELECT group_concat(Noemie_Lot || ':' || trim(IFNULL(\"Code Traitement\", '')) || "
            "':' || trim(IFNULL(Noemie_Lib_Rejet, '')), ' / ') FROM NOEMIE"));
    }
};

} // namespace

TEST_F(MailerSanteSurf, EnvoiRefusePuisBoucleAvecLAssureur) {
    // CFL: the lot formatted; the transmission it chains is left at once,
    // the file waits for kind 8.
    formaterLots({});
    ASSERT_TRUE(reponse("B_CFL.REP").startsWith(QStringLiteral("ERR0000 1 Lot(s)")))
        << reponse("B_CFL.REP").toStdString() << journal().toStdString();
    const QString fichier = enAttente();
    ASSERT_FALSE(fichier.isEmpty()) << journal().toStdString();

    // The component refuses the send: a failure, and the file keeps waiting.
    ecrire(QStringLiteral("pannes"), "Envoyer\n");
    {
        TransmissionSanteSurf xmd(*run);
        const QString r = xmd.transmettre();
        EXPECT_TRUE(r.contains(QStringLiteral("Problème de transmission de ") + fichier)) << r.toStdString();
        EXPECT_FALSE(r.contains(QStringLiteral("Transmis vers"))) << r.toStdString();
    }
    EXPECT_EQ(enAttente(), fichier);
    EXPECT_TRUE(serveur().lireBoite(ServeurMessagerie::kAssureur).isEmpty());

    // Sent; the insurer answers; the next transmission brings the answers
    // back and the program's returns processing reads them.
    ecrire(QStringLiteral("pannes"), "");
    {
        TransmissionSanteSurf xmd(*run);
        const QString r = xmd.transmettre();
        ASSERT_TRUE(r.contains(QStringLiteral("Fichier ") + fichier + QStringLiteral(" Transmis vers")))
            << r.toStdString();
    }
    EXPECT_TRUE(enAttente().isEmpty()) << enAttente().toStdString();
    ASSERT_NO_FATAL_FAILURE(assureur());
    // The insurer could not deliver it: its delivery report, sorted by the
    // component as a failed delivery, gives the file back, and the same
    // session sends it again.
    {
        TransmissionSanteSurf xmd(*run);
        const QString r = xmd.transmettre();
        EXPECT_TRUE(r.contains(QStringLiteral("Réception d'un Rapport de Délivrance : failed")))
            << r.toStdString();
        EXPECT_TRUE(r.contains(QStringLiteral("Traitement Avis de Non Délivrance du Fichier")))
            << r.toStdString();
        EXPECT_TRUE(r.contains(QStringLiteral("Fichier ") + fichier + QStringLiteral(" Transmis vers")))
            << r.toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(assureur());
    {
        TransmissionSanteSurf xmd(*run);
        const QString r = xmd.transmettre();
        EXPECT_TRUE(r.startsWith(QStringLiteral("ERR0000"))) << r.toStdString();
        EXPECT_TRUE(r.contains(QStringLiteral("Réception d'un Message ARL/B2"))) << r.toStdString();
    }
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM SMTP_FICHIERS_ARL_RECUS")), QStringLiteral("1"));
    EXPECT_TRUE(serveur().lireBoite(ServeurMessagerie::kPoste).isEmpty());
    executer(QStringLiteral("NOE"), {QStringLiteral("button_annuler")});
    EXPECT_TRUE(noemie().contains(QStringLiteral("LOT 001 ACCEPTE"))) << noemie().toStdString();
    if (HasFailure())
        std::cerr << journal().toStdString() << "\n" << sortieAssureur.toStdString() << std::endl;
}
