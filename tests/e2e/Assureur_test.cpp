// The whole mail loop through the tests' real mail servers and the
// simulated insurer: two sheets validated, their lot and file formatted
// (CFL), the file sent by SMTP (XMD), the insurer answering from its
// mailbox, then XMD again: the answers come in by POP3, are stored as
// return files and processed (NOE), and the workstation's rows show the
// outcome. One mail server start for the whole binary; one case per
// scenario of the insurer.
#include "AssureurSimule.h"
#include "DeuxFeuillesRun.h"
#include "platform/messagerie/Module.h"
#include "returns/AidesTestsRetours.h"
#include "standins/ssv/FormatB2S.h"
#include "support/FeuilleDurand.h"
#include "support/ServeurMessagerie.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <iostream>

namespace {

using test::ServeurMessagerie;
const QString kLocal = QStringLiteral("ComboListeEntree=Connexion par Réseau local\tButton_ok");

// The two sheets of the shared start (no third party) and a third one with
// the third party on the compulsory share (tiers-payant mode 2).
const DepartPartage& DepartTroisFeuilles() {
    return Depart(QStringLiteral("assureur-trois-feuilles"), [](ExecutionCarvonel& run) {
        const DepartPartage& deux = DepartDeuxFeuilles();
        if (!deux.erreur.isEmpty()) return deux.erreur;
        if (!run.partirDe(deux)) return QStringLiteral("copie de la base");
        const LecteurDemo lecteur;
        if (run.executer(QStringLiteral("DVF#1@") + run.echange(), {}, kDateDemo) != 0)
            return QStringLiteral("DVF : ") + run.sortieErreur();
        QStringList l = ParametresDurand();
        l[1] = QStringLiteral("C");
        l[2] = QStringLiteral("N,2");
        if (!run.ecrireFichier(QStringLiteral("B_SFC.PAR"),
                               cp1252::encoder(l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))) ||
            run.executer(QStringLiteral("SFC@") + run.echange(),
                         {QStringLiteral("Accident_DC_NON"), QStringLiteral("Liste_reglt=3\tValidation")},
                         kDateDemo) != 0)
            return QStringLiteral("SFC : ") + QString::fromLatin1(run.fichier(QStringLiteral("B_SFC.REP")));
        return QString();
    });
}

struct BoucleAssureur : DeuxFeuillesRun {
    std::unique_ptr<QTemporaryDir> dossierAssureur;
    QString sortieAssureur;

    ServeurMessagerie& serveur() { return ServeurMessagerie::partage(false); }

    void SetUp() override {
        if (!serveur().demarre()) GTEST_SKIP() << serveur().raison().toStdString();
        nouveauPoste();
    }
    // A workstation of its own, with the three sheets, and an insurer with
    // an empty state base; the mailboxes emptied.
    void nouveauPoste() {
        dossierAssureur = std::make_unique<QTemporaryDir>();
        DeuxFeuillesRun::SetUp();
        if (HasFatalFailure()) return;
        const DepartPartage& trois = DepartTroisFeuilles();
        ASSERT_TRUE(trois.erreur.isEmpty()) << trois.erreur.toStdString();
        ASSERT_TRUE(run->partirDe(trois));
        ASSERT_EQ(ParametrerTeletransmission(*run), teletrans);
        serveur().vider(ServeurMessagerie::kPoste);
        serveur().vider(ServeurMessagerie::kAssureur);
        ASSERT_TRUE(run->ecrireFichier(
            QStringLiteral("VIT_APP.INI"),
            cp1252::encoder(test::IniMessageriePoste(serveur(), QStringLiteral("INTERNET")))));
        configurer({});
    }

    // The insurer's INI file with these lines added.
    void configurer(const QStringList& lignes) {
        ASSERT_TRUE(test::EcrireConfigurationAssureur(dossierAssureur->path(), serveur(), lignes));
    }

    // CFL: the two sheets in one lot, in one file, sent by the XMD that
    // follows it.
    void formater() {
        formaterLots({kLocal});
        ASSERT_TRUE(reponse("B_CFL.REP").startsWith(QStringLiteral("ERR0000 1 Lot(s)")))
            << reponse("B_CFL.REP").toStdString() << journal().toStdString();
        ASSERT_TRUE(reponse("B_XMD.REP").contains(QStringLiteral("Transmis vers")))
            << reponse("B_XMD.REP").toStdString() << journal().toStdString();
    }
    void transmettre(const QStringList& suite = {}) {
        executer(QStringLiteral("XMD"), QStringList{kLocal, QStringLiteral("button_annuler")} + suite);
    }
    // The insurer reads its mailbox and answers; its exit status.
    int assureur() {
        // What the workstation sent has reached the insurer's mailbox.
        if (reponse("B_XMD.REP").contains(QStringLiteral("Transmis vers"))) serveur().attendreLivraisons();
        return test::ExecuterAssureur(dossierAssureur->path(), sortieAssureur);
    }
    // The file the workstation sent, as the insurer's mailbox holds it.
    MessageRecu envoye() {
        serveur().attendreLivraisons();
        return messagerie::LireMessage(serveur().lireBoite(ServeurMessagerie::kAssureur).value(0));
    }
    // That message sent again, with these bytes for its file.
    void renvoyer(const MessageRecu& m, const QByteArray& fichier) {
        ASSERT_FALSE(m.pieces.isEmpty());
        MessageLot l;
        l.de = m.expediteur;
        l.a = m.destinataire;
        l.sujet = m.sujet;
        l.fichier = fichier;
        l.nomFichier = m.pieces.at(0).nom;
        l.description = m.pieces.at(0).description;
        const int avant = static_cast<int>(serveur().lireBoite(ServeurMessagerie::kAssureur).size());
        ASSERT_TRUE(serveur().deposer(l.de, l.a, messagerie::ConstruireMessageLot(l)));
        serveur().attendre(ServeurMessagerie::kAssureur, avant + 1, 10000);
    }
    QString noemie() const {
        return sql(
            QStringLiteral("SELECT group_concat(Noemie_Lot || ':' || trim(IFNULL(Noemie_Fact_Rejet, '')) || "
                           "':' || trim(IFNULL(\"Code Traitement\", '')) || ':' || "
                           "trim(IFNULL(Noemie_Lib_Rejet, '')), ' / ') FROM NOEMIE"));
    }
    QString lot() const {
        return sql(
            QStringLiteral("SELECT group_concat(\"No Lot\" || ':' || Archive || ':' || \"No Fichier\" || ':' "
                           "|| IFNULL(NbReemissions, ''), ' ') FROM FSE_LOT"));
    }
};

QByteArray Sceau(const QByteArray& octets) {
    return QByteArray::fromStdString(b2s::Sceau(std::string_view(octets.constData(), octets.size())));
}

// The file with one byte of that invoice's professional changed; the
// invoice's own seal made again or not, the lot's and the file's always.
QByteArray Alterer(QByteArray f, const QByteArray& fse, bool scellerFacture) {
    qsizetype facture = 0, lot = 0;
    for (qsizetype i = 0; i + 128 <= f.size(); i += 128) {
        const QByteArray type = f.mid(i, 3);
        const bool celle = f.mid(i + 3, 9) == fse;
        if (type == "100" && celle) facture = i;
        if (type == "101" && celle) f[i + 30] = f[i + 30] == 'X' ? 'Y' : 'X';
        if (type == "190" && celle && scellerFacture)
            f.replace(i + 120, 8, Sceau(f.mid(facture, i + 120 - facture)));
        if (type == "010") lot = i;
        if (type == "090") f.replace(i + 120, 8, Sceau(f.mid(lot, i + 120 - lot)));
        if (type == "999") f.replace(i + 120, 8, Sceau(f.left(128) + f.mid(i, 120)));
    }
    return f;
}

// One scenario of the insurer: its configuration lines, how many times it
// answers and the workstation's XMD runs then, and what the workstation
// holds afterwards.
struct Scenario {
    const char* nom;
    QStringList configuration;
    bool agrementTest = false;
    int tours = 1;
    std::function<void(BoucleAssureur&)> verifier;
    // The answers of XMD's windows after its transmission window.
    QStringList suite = {};
};

QString Etats(BoucleAssureur& b) {
    return b.sql(
        QStringLiteral("SELECT group_concat(No_Facture || ':' || IFNULL(Etat, ''), ' ') FROM (SELECT * "
                       "FROM FSE ORDER BY No_Facture)"));
}

const Scenario kScenarios[] = {
    {"LotReelPaye",
     {},
     false,
     1,
     [](BoucleAssureur& b) {
         EXPECT_TRUE(b.noemie().contains(QStringLiteral("LOT 001 ACCEPTE - 003 FSE - MONTANT")))
             << b.noemie().toStdString();
         EXPECT_EQ(Etats(b), QStringLiteral("000000001:EP 000000002:EP 000000003:EP"));
         // Only the sheet with the third party on the compulsory share is paid
         // (currency columns hold ten-thousandths).
         EXPECT_EQ(b.sql(QStringLiteral("SELECT Facture || ':' || Lot || ':' || DateLot || ':' || "
                                        "printf('%.2f', \"Montant paiement\" / 10000.0) FROM PAIEMENTS")),
                   QStringLiteral("000000003:001:15/03/2026:21.00"));
         EXPECT_EQ(b.reponse("B_XMD.FAC").count(QStringLiteral("\r\nP,")) +
                       b.reponse("B_XMD.FAC").startsWith(QStringLiteral("P,")),
                   1)
             << b.reponse("B_XMD.FAC").toStdString();
         // The slip's browsing starts where the analysis kept the returns.
         b.executer(QStringLiteral("EBR"), {QStringLiteral("Bouton_Parcourir"), QStringLiteral("Annuler")});
         QString dossier;
         for (const QString& l : b.run->journal())
             if (l.startsWith(
                     QStringLiteral("FichierAOuvrir\tRecherche du fichier contenant le bordereau\t")))
                 dossier = l.section(u'\t', 2, 2);
         EXPECT_EQ(dossier, b.teletrans + QStringLiteral("Rt_2026/")) << b.journal().toStdString();
         EXPECT_FALSE(QDir(dossier).isEmpty()) << dossier.toStdString();
         // A windowed run leaves Qt's remarks off the host's log.
         EXPECT_FALSE(b.run->sortieErreur().contains(QStringLiteral("propagateSizeHints")))
             << b.run->sortieErreur().toStdString();
     }},
    {"AgrementDeTest",
     {},
     true,
     1,
     [](BoucleAssureur& b) {
         EXPECT_TRUE(b.noemie().contains(QStringLiteral("Test d'emission conforme - LOT 001 - 003 FSE")))
             << b.noemie().toStdString();
         EXPECT_EQ(b.sql(QStringLiteral("SELECT count(*) FROM PAIEMENTS")), QStringLiteral("0"));
     }},
    {"PaiementUnPassageApres",
     {QStringLiteral("[Traitement]"), QStringLiteral("PassesAvantPaiement=1")},
     false,
     2,
     [](BoucleAssureur& b) {
         EXPECT_EQ(b.sql(QStringLiteral("SELECT count(*) FROM PAIEMENTS")), QStringLiteral("1"));
         EXPECT_TRUE(b.reponse("B_XMD.REP").contains(QStringLiteral("RSP/NOEMIE")))
             << b.reponse("B_XMD.REP").toStdString();
         EXPECT_FALSE(b.reponse("B_XMD.REP").contains(QStringLiteral("ARL/B2")));
     }},
    {"FactureRejeteeEn900",
     {QStringLiteral("[Scenario]"), QStringLiteral("RejetFSE=3,2999")},
     false,
     1,
     [](BoucleAssureur& b) {
         EXPECT_TRUE(b.noemie().contains(QStringLiteral("001:000000003:2999:REJET SIMULE")))
             << b.noemie().toStdString();
         EXPECT_EQ(b.sql(QStringLiteral("SELECT count(*) FROM PAIEMENTS")), QStringLiteral("0"));
         EXPECT_TRUE(b.reponse("B_XMD.FAC").contains(QStringLiteral("R,001,000000003,")))
             << b.reponse("B_XMD.FAC").toStdString();
         // The lot's acceptance and the invoice's rejection came in one
         // reception: NOE never tells the host the rejected one is paid.
         const QString fac = b.reponse("B_NOE.FAC");
         EXPECT_TRUE(fac.contains(QStringLiteral("001,000000001,"))) << fac.toStdString();
         EXPECT_FALSE(fac.contains(QRegularExpression(QStringLiteral("000000003,[^\\r\\n]*,A,O,"))))
             << fac.toStdString();
         EXPECT_EQ(Etats(b), QStringLiteral("000000001:EP 000000002:EP 000000003:"));
     }},
    {"FichierRejete2103",
     {QStringLiteral("[Scenario]"), QStringLiteral("RejetFichier=1,2103")},
     false,
     1,
     [](BoucleAssureur& b) {
         EXPECT_EQ(
             b.sql(QStringLiteral("SELECT CodeRejet || ':' || TypeMessageService || ':' || IdFichier || "
                                  "':' || IFNULL(DateRetraitement, '') FROM FICHIERS_MESSAGES_SERVICE")),
             QStringLiteral("2103:2:1:20260315"));
         // The lot waits for a new file.
         EXPECT_EQ(b.lot(), QStringLiteral("001:0:000000:1")) << b.journal().toStdString();
         EXPECT_EQ(b.sql(QStringLiteral("SELECT count(*) FROM PAIEMENTS")), QStringLiteral("0"));
     },
     // The service message's window re-sends the lots.
     {QStringLiteral("BoutonOK")}},
    {"NonDelivreDeuxFois",
     {QStringLiteral("[Scenario]"), QStringLiteral("NonDelivrance=1"), QStringLiteral("NonDelivrance=1")},
     false,
     2,
     [](BoucleAssureur& b) {
         EXPECT_EQ(Etats(b), QStringLiteral("000000001:MA 000000002:MA 000000003:MA"))
             << b.journal().toStdString();
         EXPECT_EQ(b.sql(QStringLiteral("SELECT count(*) FROM PAIEMENTS")), QStringLiteral("0"));
     }},
};

} // namespace

// Each scenario on a workstation and an insurer of their own, the mail
// servers started once.
TEST_F(BoucleAssureur, ScenariosVusAuPoste) {
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.nom);
        if (&s != kScenarios) nouveauPoste();
        if (HasFatalFailure()) return;
        [&] {
            configurer(s.configuration);
            if (s.agrementTest) {
                QFile f(run->cheminWindows(QStringLiteral("identite_hote.txt")));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write("7.2\r\nMEDILOG\r\nCabinet\r\nFalse\r\nTESTCNDA0000\r\n");
            }
            formater();
            for (int i = 0; i < s.tours; ++i) {
                SCOPED_TRACE(i);
                ASSERT_EQ(assureur(), 0) << sortieAssureur.toStdString();
                transmettre(s.suite);
            }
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

TEST_F(BoucleAssureur, LotRenvoyeDejaRecuPuisAutreContenuSousLeMemeNumero) {
    formater();
    const MessageRecu m = envoye();
    ASSERT_EQ(m.pieces.size(), 1);
    const QByteArray fichier = m.pieces.at(0).contenu;
    ASSERT_EQ(assureur(), 0) << sortieAssureur.toStdString();
    // The same file once more, then another content under the same lot
    // number and date (seals made again: only the lot's history tells).
    renvoyer(m, fichier);
    renvoyer(m, Alterer(fichier, "000000002", true));
    ASSERT_EQ(assureur(), 0) << sortieAssureur.toStdString();
    transmettre();
    EXPECT_TRUE(noemie().contains(QStringLiteral("LOT 001 DEJA RECU - MONTANT"))) << noemie().toStdString();
    EXPECT_TRUE(noemie().contains(QStringLiteral(":4001:NUMERO DE LOT DEJA UTILISE LE 15/03/2026")))
        << noemie().toStdString();
    // Paid once.
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM PAIEMENTS")), QStringLiteral("1"));
}

TEST_F(BoucleAssureur, FactureAltereeApresFormatage) {
    formater();
    const MessageRecu m = envoye();
    ASSERT_EQ(m.pieces.size(), 1);
    serveur().vider(ServeurMessagerie::kAssureur);
    renvoyer(m, Alterer(m.pieces.at(0).contenu, "000000001", false));
    ASSERT_EQ(assureur(), 0) << sortieAssureur.toStdString();
    // The refused lot re-processed: the named invoice to manual treatment,
    // the others back for a new lot.
    transmettre({QStringLiteral("button_ok"), QStringLiteral("Bouton_Traitement"),
                 QStringLiteral("Bouton_Retraitement_Lot"), QStringLiteral("Oui"), QStringLiteral("Non")});
    EXPECT_TRUE(noemie().contains(QStringLiteral("001::1002:000000001 SCEAU DE LA FACTURE INVALIDE")))
        << noemie().toStdString();
    EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM PAIEMENTS")), QStringLiteral("0"));
    EXPECT_EQ(sql(QStringLiteral("SELECT Etat FROM FSE WHERE No_Facture = '000000001'")),
              QStringLiteral("MA"))
        << journal().toStdString();

    // The good ones in a new lot, accepted and paid.
    serveur().vider(ServeurMessagerie::kAssureur);
    formater();
    ASSERT_EQ(assureur(), 0) << sortieAssureur.toStdString();
    transmettre();
    EXPECT_EQ(sql(QStringLiteral("SELECT Facture || ':' || Lot FROM PAIEMENTS")),
              QStringLiteral("000000003:002"))
        << sortieAssureur.toStdString();
    if (HasFailure()) std::cerr << journal().toStdString() << sortieAssureur.toStdString() << std::endl;
}
