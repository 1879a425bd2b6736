// A whole run of XMD on the Internet network through the tests' real mail
// servers (Postfix and Dovecot, no stand-in): the waiting file goes out by
// SMTP to the organism's address, the insurer's rejection return waiting in
// the workstation's mailbox comes in by POP3, is stored as a return file and
// analysed into its NOEMIE row, and leaves the mailbox.
#include "ExecutionCarvonel.h"
#include "foundation/Cp1252.h"
#include "platform/messagerie/Module.h"
#include "returns/FichiersRetours.h"
#include "support/BaseTemporaire.h"
#include "support/ServeurMessagerie.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kEmetteur = QStringLiteral("75101234500000");
const QString kOk = QStringLiteral("ComboListeEntree=Connexion par Réseau local\tButton_ok");
using test::ServeurMessagerie;

} // namespace

TEST(TransmissionMessagerie, EnvoiParSMTPEtRetourParPOP3) {
    // Without TLS: the run's clock is moved back and a certificate made now
    // would not be valid yet; TLS has its own test.
    ServeurMessagerie& serveur = ServeurMessagerie::partage(false);
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    serveur.vider(ServeurMessagerie::kPoste);
    serveur.vider(ServeurMessagerie::kAssureur);

    ExecutionCarvonel run;
    const QString teletrans = run.cheminEchange(QStringLiteral("teletrans")) + u'/';
    ASSERT_TRUE(QDir().mkpath(teletrans));
    run.ecrireParametre(2, QStringLiteral("2"));
    run.ecrireParametre(7, QStringLiteral("Dr MARTIN Paul"));
    run.ecrireParametre(6, QStringLiteral("1"));
    run.ecrireParametre(30, QStringLiteral("PS"));
    run.ecrireParametre(31, kEmetteur);
    run.ecrireParametre(33, teletrans);
    const QByteArray contenu = ("00000" + kEmetteur.toLatin1() + " fichier 1").leftJustified(384, '.');
    QString m;
    ASSERT_TRUE(test::creerBase(
        run.cheminEchange(QStringLiteral("v_data3.mdb")),
        {QStringLiteral("DELETE FROM SITUATION_MEDECIN"),
         QStringLiteral("INSERT INTO SITUATION_MEDECIN (\"No Logique de Situation\", \"No Identification "
                        "Facturation\") VALUES (1, '751123456')"),
         QStringLiteral("INSERT INTO FICHIER_RSS (IdAuto, \"Nom Fichier\", \"No Fichier\", Nombre_Facture, "
                        "Destinataire, ModeFichier) VALUES (1, 'F_000001.TXT', '1', 2, '01751', 0)"),
         QStringLiteral("INSERT INTO FSE_LOT (\"No Lot\", \"Date Lot\", IDAuto, IDFichier) VALUES ('001', "
                        "'20260315', 1, 1)")},
        &m))
        << m.toStdString();
    ASSERT_TRUE(run.ecrireFichier(QStringLiteral("teletrans/F_000001.TXT"), contenu));
    ASSERT_TRUE(run.ecrireFichier(
        QStringLiteral("VIT_APP.INI"),
        cp1252::encoder(
            QStringLiteral("[INTERNET]\r\nConnexionDistante=Connexion par Réseau local\r\nServeurSMTP=") +
            serveur.smtp() + QStringLiteral("\r\nServeurPOP3=") + serveur.pop3() +
            QStringLiteral("\r\nLoginPOP3=") + ServeurMessagerie::kPoste +
            QStringLiteral("\r\nMotdePassePOP3=") + ServeurMessagerie::kMotDePasse +
            QStringLiteral("\r\nE_Mail=") + ServeurMessagerie::kPoste + QStringLiteral("\r\n"))));
    // The insurer's rejections of an earlier file wait in the mailbox.
    const QByteArray retour =
        "From: assureur@carvonel.test\r\nTo: poste@carvonel.test\r\nSubject: SV/" + kEmetteur.toLatin1() +
        "/RSP/00000/900\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n"
        "Content-Type: application/EDI-consent; name=REJ000001.TXT\r\nContent-Transfer-Encoding: base64\r\n"
        "Content-Description: RSP/NOEMIE\r\n\r\n" +
        fichiers::FichierRejets().toBase64() + "\r\n--b--\r\n";
    ASSERT_TRUE(serveur.deposer(ServeurMessagerie::kAssureur, ServeurMessagerie::kPoste, retour));
    ASSERT_EQ(serveur.attendre(ServeurMessagerie::kPoste, 1), 1);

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
