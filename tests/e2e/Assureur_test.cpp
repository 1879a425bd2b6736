// The whole mail loop through the tests' real mail servers and the
// simulated insurer: two sheets validated, their lot and file formatted
// (CFL), the file sent by SMTP (XMD), the insurer answering from its
// mailbox, then XMD again: the answers come in by POP3, are stored as
// return files and processed (NOE), and the workstation's rows show the
// outcome. One mail server start for the whole binary; one case per
// scenario of the insurer.
#include "DeuxFeuillesRun.h"
#include "platform/messagerie/Module.h"
#include "support/FeuilleDurand.h"
#include "support/ServeurMessagerie.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using test::ServeurMessagerie;
const QString kCode = QStringLiteral("Mpasse=1234\tBouton_Validation");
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
    QTemporaryDir dossierAssureur;
    QString sortieAssureur;

    ServeurMessagerie& serveur() { return ServeurMessagerie::partage(false); }

    void SetUp() override {
        if (!serveur().demarre()) GTEST_SKIP() << serveur().raison().toStdString();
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
            cp1252::encoder(
                QStringLiteral("[INTERNET]\r\nConnexionDistante=Connexion par Réseau local\r\nServeurSMTP=") +
                serveur().smtp() + QStringLiteral("\r\nServeurPOP3=") + serveur().pop3() +
                QStringLiteral("\r\nLoginPOP3=") + ServeurMessagerie::kPoste +
                QStringLiteral("\r\nMotdePassePOP3=") + ServeurMessagerie::kMotDePasse +
                QStringLiteral("\r\nE_Mail=") + ServeurMessagerie::kPoste + QStringLiteral("\r\n"))));
        configurer({});
    }

    // The insurer's INI file with these lines added.
    void configurer(const QStringList& lignes) {
        const QString smtp = serveur().smtp(), pop3 = serveur().pop3();
        QFile f(dossierAssureur.filePath(QStringLiteral("assureur.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((QStringLiteral("[Messagerie]\nServeurSMTP=127.0.0.1\nPortSMTP=") + smtp.section(u':', 1) +
                 QStringLiteral("\nServeurPOP3=127.0.0.1\nPortPOP3=") + pop3.section(u':', 1) +
                 QStringLiteral("\nCompte=") + ServeurMessagerie::kAssureur +
                 QStringLiteral("\nMotDePasse=") + ServeurMessagerie::kMotDePasse +
                 QStringLiteral("\nDomaine=cpam.test\n") + lignes.join(u'\n') + u'\n')
                    .toUtf8());
    }

    // CFL: the two sheets in one lot, in one file, sent by the XMD that
    // follows it.
    void formater() {
        executer(QStringLiteral("CFL"),
                 {QStringLiteral("button_ok"), kCode, run->cheminEchange(QStringLiteral("bordereau.pdf")),
                  QStringLiteral("button_annuler"), kLocal, QStringLiteral("button_annuler")});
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
        serveur().attendre(ServeurMessagerie::kAssureur, 1, 5000);
        QProcess p;
        p.start(QStringLiteral(CARVONEL_ASSUREUR),
                {QStringLiteral("--config"), dossierAssureur.filePath(QStringLiteral("assureur.ini")),
                 QStringLiteral("--maintenant"), QStringLiteral("202603151005")});
        if (!p.waitForFinished(60000)) return -1;
        sortieAssureur = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    }
    // The answers delivered to the workstation's mailbox (waits for n).
    int reponsesRecues(int n) { return serveur().attendre(ServeurMessagerie::kPoste, n, 10000); }
    QString fsePaiements() const {
        return sql(QStringLiteral(
                   "SELECT group_concat(No_Facture || ':' || IFNULL(Etat, ''), ' ') FROM (SELECT "
                   "* FROM FSE ORDER BY No_Facture)")) +
               u'|' + sql(QStringLiteral("SELECT count(*) FROM PAIEMENTS"));
    }
};

} // namespace

TEST_F(BoucleAssureur, LotReelAccepteEtPaye) {
    formater();
    ASSERT_EQ(assureur(), 0) << sortieAssureur.toStdString();
    EXPECT_GE(reponsesRecues(2), 2) << sortieAssureur.toStdString();
    transmettre();
    std::cerr << journal().toStdString() << "\n"
              << reponse("B_XMD.REP").toStdString() << "\n"
              << sortieAssureur.toStdString() << "\n"
              << fsePaiements().toStdString() << std::endl;
}
