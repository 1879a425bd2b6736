// Wanadoo Santé and Libéralis, whole runs: the two sheets' file formatted
// (CFL) and sent through the stand-in network library (XMD), the simulated
// insurer answering from its mailbox, then XMD again: the library brings
// the answers back and the WS analysis stores them, as rows of the
// workstation. The tests' real mail servers play the networks; they start
// once for the table.
#include "AssureurSimule.h"
#include "DeuxFeuillesRun.h"
#include "support/ServeurMessagerie.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <iostream>

namespace {

using test::ServeurMessagerie;
const QString kLocal = QStringLiteral("ComboListeEntree=Connexion par Réseau local\tButton_ok");

struct BoucleWS : DeuxFeuillesRun {
    std::unique_ptr<QTemporaryDir> dossierAssureur;
    QString sortieAssureur;

    ServeurMessagerie& serveur() { return ServeurMessagerie::partage(false); }

    void SetUp() override {
        if (!serveur().demarre()) GTEST_SKIP() << serveur().raison().toStdString();
    }
    // A workstation of its own on network `type`, and an insurer with an
    // empty state base; the mailboxes emptied.
    void nouveauPoste(int type, const QStringList& configuration) {
        dossierAssureur = std::make_unique<QTemporaryDir>();
        DeuxFeuillesRun::SetUp();
        if (HasFatalFailure()) return;
        run->ecrireParametre(2, QString::number(type));
        serveur().vider(ServeurMessagerie::kPoste);
        serveur().vider(ServeurMessagerie::kAssureur);
        const QString section = type == 5 ? QStringLiteral("LIBERALIS") : QStringLiteral("WANADOO-SANTE");
        ASSERT_TRUE(run->ecrireFichier(QStringLiteral("VIT_WS.INI"),
                                       cp1252::encoder(test::IniMessageriePoste(serveur(), section))));
        ASSERT_TRUE(test::EcrireConfigurationAssureur(dossierAssureur->path(), serveur(), configuration));
    }
    int assureur() {
        serveur().attendreLivraisons();
        return test::ExecuterAssureur(dossierAssureur->path(), sortieAssureur);
    }
    QString noemie() const {
        return sql(QStringLiteral("SELECT group_concat(Noemie_Lot || ':' || trim(IFNULL(\"Code Traitement\", "
                                  "'')) || ':' || trim(IFNULL(Noemie_Lib_Rejet, '')), ' / ') FROM NOEMIE"));
    }
};

struct Scenario {
    const char* nom;
    int type;
    QStringList configuration;
    std::function<void(BoucleWS&)> verifier;
    QStringList suite = {};
};

const Scenario kScenarios[] = {
    {"WanadooSanteLotAccepte",
     4,
     {},
     [](BoucleWS& b) {
         EXPECT_TRUE(b.noemie().contains(QStringLiteral("LOT 001 ACCEPTE - 002 FSE")))
             << b.noemie().toStdString();
         EXPECT_TRUE(b.reponse("B_XMD.REP").contains(QStringLiteral("Réception d'un message ARL/B2")))
             << b.reponse("B_XMD.REP").toStdString();
         // The answer was read, stored and left the server.
         EXPECT_EQ(b.serveur().lireBoite(ServeurMessagerie::kPoste).size(), 0);
         EXPECT_EQ(b.sql(QStringLiteral("SELECT count(*) FROM SMTP_FICHIERS_ARL_RECUS")),
                   QStringLiteral("1"));
     }},
    {"LiberalisFichierRejete",
     5,
     {QStringLiteral("[Scenario]"), QStringLiteral("RejetFichier=1,2103")},
     [](BoucleWS& b) {
         EXPECT_EQ(b.sql(QStringLiteral("SELECT CodeRejet || ':' || TypeMessageService || ':' || IdFichier "
                                        "FROM FICHIERS_MESSAGES_SERVICE")),
                   QStringLiteral("2103:2:1"));
     },
     {QStringLiteral("BoutonOK")}},
    {"WanadooSanteCourrierRetourne",
     4,
     {QStringLiteral("[Scenario]"), QStringLiteral("NonDelivrance=1")},
     [](BoucleWS& b) {
         // The file went again in the same run.
         EXPECT_TRUE(
             b.reponse("B_XMD.REP").contains(QStringLiteral("Traitement Avis de Non Délivrance du Fichier")))
             << b.reponse("B_XMD.REP").toStdString();
         EXPECT_EQ(b.sql(QStringLiteral("SELECT NbReemissions FROM FSE_LOT")), QStringLiteral("1"));
     }},
};

} // namespace

TEST_F(BoucleWS, ScenariosVusAuPoste) {
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.nom);
        nouveauPoste(s.type, s.configuration);
        if (HasFatalFailure()) return;
        [&] {
            formaterLots({kLocal});
            ASSERT_TRUE(reponse("B_XMD.REP").contains(QStringLiteral("transmis vers")))
                << reponse("B_XMD.REP").toStdString() << journal().toStdString();
            ASSERT_EQ(assureur(), 0) << sortieAssureur.toStdString();
            executer(QStringLiteral("XMD"), QStringList{kLocal, QStringLiteral("button_annuler")} + s.suite);
            const int avant =
                ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
            s.verifier(*this);
            if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() !=
                avant)
                std::cerr << journal().toStdString() << "\n"
                          << reponse("B_XMD.REP").toStdString() << "\n"
                          << sortieAssureur.toStdString() << std::endl;
        }();
    }
}
