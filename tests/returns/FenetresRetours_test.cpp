// The windows of the returns processing filled with demo data (a picture of
// each under the build's artefacts): NOE's summary and its browsing of a
// rejected lot, the service messages, the kit lots without technical
// acknowledgement, the manual processing of a lot; and NOE's answer when its
// window is left by the close box.
#include "AidesTestsRetours.h"
#include "returns/ui/F_VIT_NOART.h"
#include "returns/ui/FrmGestionMessageService.h"
#include "returns/ui/M_VIT_NO.h"
#include "support/ContexteCartes.h"
#include "support/Photographie.h"
#include "transmission/AnalyseReception.h"
#include "transmission/ui/Enregistrement.h"
#include "transmission/ui/frmTraitementManuelLOT.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using dialogues::Reponse;

namespace {

// The data set links the tests: file 5 holds lot 41 ("007", accepted) and lot 42 ("008", rejected
// for invoice 000000201 with code 1002), and a service message rejects that same file with code
// 3204. Amounts are stored in ten-thousandths of a euro, so 455000 is 45,50 EUR. Invoice 000000202
// has NbArlNegatif at 1, which marks it as already sent again and sends it to manual processing.
// Changing a row here moves expectations in several tests.
struct Fenetres : ::testing::Test {
    ContexteCartes c;
    Fenetres() {
        // A fixed clock keeps the results independent of the day the tests run, for instance the
        // age of a lot still waiting for its acknowledgement.
        c.ctx.horloge.fixer(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
        c.ctx.requete.CodeCommande = QStringLiteral("NOE");
        // The statements run under EXPECT because a fatal ASSERT returns from the function, which
        // a constructor does not allow. A failed insert is therefore reported with its SQL text
        // and the loop goes on.
        for (const QString& s :
             {QStringLiteral(
                  "INSERT OR REPLACE INTO PARAMETRES (Code, Libelle) VALUES (31, '12345678901234')"),
              QStringLiteral(
                  "INSERT INTO FSE_LOT (\"No Lot\", \"Date Lot\", IDAuto, IDFichier) VALUES ('007', "
                  "'20260315', 41, 5), ('008', '20260315', 42, 5)"),
              QStringLiteral("INSERT INTO FICHIER_RSS (IdAuto, \"Nom Fichier\") VALUES (5, 'F_000005.TXT')"),
              QStringLiteral(
                  "INSERT INTO FSE (No_Facture, IDLot, \"No Lot\", \"Montant Total\", Etat, NbArlNegatif, "
                  "\"Date Facture\", \"Matricule Assure\") VALUES "
                  "('000000101', 41, '007', 455000, '', 0, '20260314', '175017512345612'), "
                  "('000000201', 42, '008', 255000, '', 0, '20260314', '275017512345699'), "
                  "('000000202', 42, '008', 100000, '', 1, '20260314', '175017512345612'), "
                  "('000000203', 42, '008', 312000, '', 0, '20260313', '180017512345655')"),
              QStringLiteral(
                  "INSERT INTO NOEMIE (Noemie_Lot, \"No Ordre\", Noemie_Lib_Rejet, \"Date Creation ARL\", "
                  "\"No Emetteur\", \"Type Code TT\", \"Code Traitement\", Noemie_Reference, IDLot) VALUES "
                  "('007', 0, 'LOT 007 ACCEPTE - 001 FSE - MONTANT 45,50 EUR', '20260316', "
                  "'12345678901234', '0', '0', '930', 41), "
                  "('008', 0, '000000201 SCEAU DE LA FACTURE INVALIDE', '20260316', '12345678901234', "
                  "'1', '1002', '930', 42)"),
              QStringLiteral("INSERT INTO FICHIERS_MESSAGES_SERVICE (DateHeureReception, Email_Emetteur, "
                             "ContenuFichier, TypeMessageService, IdFichier, CodeRejet) VALUES ('2026-03-17 "
                             "09:00:00', 'rejet@cpam.fr', 'Rejet du fichier F_000005.TXT : code 3204', 2, 5, "
                             "'3204')")})
            EXPECT_TRUE(c.ctx.bases.BaseGroupe.executer(s).ok()) << s.toStdString();
    }
};

} // namespace

// Returns the mailbox analysis could not read, kept whole in the
// teletransmission directory: the summary lists them for the user to find.
TEST_F(Fenetres, NOEMessagesIllisiblesListes) {
    // The trailing slash matters, since the folder name and then the file names are appended by
    // plain concatenation, and the window must show the very same paths.
    const QString teletrans = c.chemin(QStringLiteral("teletrans")) + u'/';
    const QString dossier = teletrans + kDossierMessagesIllisibles + u'/';
    ASSERT_TRUE(QDir().mkpath(dossier));
    const QStringList noms = {QStringLiteral("Message_20260316_081502_01.eml"),
                              QStringLiteral("Message_20260317_091147_03.eml")};
    // The files are put in place directly, without running the mailbox analysis. What is checked
    // afterwards is their number and their full paths, not their content.
    for (const QString& n : noms) {
        QFile f(dossier + n);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("From: assureur@cpam.fr\r\nSubject: SV/12345678901234/ARL/00007/001\r\n\r\n!!#%\r\n");
    }
    // Parameter 33 holds the teletransmission directory. It is written before the window is built,
    // so the directory is known by the time Form_Load runs.
    ASSERT_TRUE(
        c.ctx.bases.BaseGroupe
            .executer(QStringLiteral("INSERT OR REPLACE INTO PARAMETRES (Code, Libelle) VALUES (33, ?)"),
                      {teletrans})
            .ok());
    M_VIT_NO f(c.ctx);
    ASSERT_TRUE(f.Form_Load());
    f.Form_Activate();
    // Qt reports a child widget as visible only once its window is shown, so show() has to come
    // before the isVisible() checks.
    f.show();
    EXPECT_TRUE(f.MessagesIllisibles->isVisible());
    // Two files give three entries: a heading that carries the count, then one full path per file,
    // in name order.
    ASSERT_EQ(f.MessagesIllisibles->count(), 3);
    EXPECT_EQ(f.MessagesIllisibles->item(0)->text(),
              QStringLiteral("2 message(s) de retour illisible(s) conservé(s) :"));
    EXPECT_EQ(f.MessagesIllisibles->item(1)->text(), dossier + noms.at(0));
    EXPECT_EQ(f.MessagesIllisibles->item(2)->text(), dossier + noms.at(1));
    test::EnregistrerImage(f, QStringLiteral("M_VIT_NO_illisibles"));
}

// Follows the user through the three states of one window: the summary, the rejections of a lot,
// then the invoices of that lot. Each click changes the same widgets, so the checks depend on the
// order of the calls.
TEST_F(Fenetres, NOESommaireEtParcours) {
    M_VIT_NO f(c.ctx);
    ASSERT_TRUE(f.Form_Load());
    f.Form_Activate();
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Gestion des Retours de Télétransmission NOEMIE"));
    // Lot 008 is the one counted as rejected and lot 007 the one in brackets, from their two
    // NOEMIE rows.
    EXPECT_EQ(f.message->text(),
              QStringLiteral("Traitement des Rejets : 1 Lot(s) de factures \r\n(1 Lot(s) acceptés)"));
    EXPECT_TRUE(f.CompteRenduARL->isVisible());
    EXPECT_EQ(f.CompteRenduARL->count(), 1);
    EXPECT_TRUE(f.button_ok->isEnabled());
    test::EnregistrerImage(f, QStringLiteral("M_VIT_NO"));
    // Leaving the summary hides the Ok button and turns the cancel button into "Quitter". With a
    // single rejected lot there is nothing to move on to, hence the disabled "Suivant" button.
    f.Button_ok_Click();
    EXPECT_FALSE(f.button_ok->isVisible());
    EXPECT_EQ(f.button_annuler->text(), QStringLiteral("Quitter"));
    EXPECT_EQ(f.Bouton_Traitement->text(), QStringLiteral("Traitement des Rejets du Lot 008"));
    EXPECT_FALSE(f.Bouton_Suivant->isEnabled());
    ASSERT_EQ(f.Liste_Rejet->rowCount(), 1);
    // The invoice number shown in column 1 is the one that opens the rejection label, "000000201
    // SCEAU DE LA FACTURE INVALIDE".
    EXPECT_EQ(f.Liste_Rejet->item(0, 1)->text(), QStringLiteral("000000201"));
    f.Bouton_Traitement_Click();
    ASSERT_EQ(f.Liste_Facture->rowCount(), 3);
    EXPECT_TRUE(f.Bouton_Retraitement_Lot->isVisible());
    EXPECT_FALSE(f.Bouton_Suppression_Facture->isVisible());
    // The invoice named by the rejection is to be taken out of the lot and is shown in yellow. The
    // next one, 000000202, comes out in cyan for manual processing because its NbArlNegatif is
    // already 1.
    EXPECT_EQ(f.Liste_Facture->item(0, 4)->text(), QStringLiteral("A Expurger."));
    EXPECT_EQ(f.Liste_Facture->item(0, 0)->background().color(), QColor(255, 255, 0));
    EXPECT_EQ(f.Liste_Facture->item(1, 4)->text(), QStringLiteral("Pour Tt Manuel"));
    EXPECT_EQ(f.Liste_Facture->item(1, 0)->background().color(), QColor(0, 255, 255));
    // The stored amount 312000 is 31,20 EUR, shown with four digits before the comma.
    EXPECT_EQ(f.Liste_Facture->item(2, 3)->text(), QStringLiteral("0031,20"));
    test::EnregistrerImage(f, QStringLiteral("M_VIT_NO_lot"));
    // The validation reloads this same window: nothing is left to process.
    c.ihm->attendreMessage(Reponse::Oui, QStringLiteral("le lot de factures 008"));
    // Both answers are prepared before the click, because the questions come up while
    // Bouton_Retraitement_Lot_Click is running. The first confirms the processing of the lot, the
    // second declines the duplicates.
    c.ihm->attendreMessage(Reponse::Non, QStringLiteral("dupplicatas"));
    f.Bouton_Retraitement_Lot_Click();
    EXPECT_EQ(f.message->text(), QStringLiteral("Pas d'accusé de lot à Traiter"));
    EXPECT_TRUE(f.message->isVisible());
    EXPECT_FALSE(f.Liste_Rejet->isVisible());
    // The reply file is read after the window has been left, since the final "ERR0000" line is
    // tied to leaving it.
    f.button_annuler_Click();
    EXPECT_EQ(c.fichier(QStringLiteral("B_NOE.REP")), QByteArray("ERR0000 Fin normale du Traitement\r\n"));
}

TEST_F(Fenetres, NOEFermeParLaCaseRepondQuandMeme) {
    int vues = 0;
    // The handler runs when the command opens the window of that name, and so can look at the
    // reply file in the middle of the command. The file already holds ERR0999 at that point, so a
    // run that stopped there would still leave an answer for the caller.
    c.ihm->surFenetre(QStringLiteral("M_VIT_NO"), [&](QObject& o) {
        ++vues;
        EXPECT_EQ(c.fichier(QStringLiteral("B_NOE.REP")),
                  QByteArray("ERR0999 Traitement des retours interrompu\r\n"));
        auto& d = static_cast<QDialog&>(o);
        // QDialog's own close handling calls reject() only when the dialog is visible. The window
        // is therefore shown first, so that close() follows the same path as the close box.
        d.show();
        d.close();
        EXPECT_EQ(c.fichier(QStringLiteral("B_NOE.REP")),
                  QByteArray("ERR0000 Fin normale du Traitement\r\n"));
        return 0;
    });
    CommandeRetoursNOE(c.ctx);
    // Without this count, a command that never opened the window would skip the checks inside the
    // handler and go unnoticed.
    EXPECT_EQ(vues, 1);
    EXPECT_EQ(c.fichier(QStringLiteral("B_NOE.REP")), QByteArray("ERR0000 Fin normale du Traitement\r\n"));
    // The accepted lot 007 alone produces a line; the rejected lot 008 has none. The fields
    // include the acknowledgement date 20260316, the invoice date 20260314 and the amount in
    // cents: 455000 / 100 = 4550, padded to nine digits.
    EXPECT_EQ(c.fichier(QStringLiteral("B_NOE.FAC")),
              QByteArray("007,000000101,20260316,20260314,A,O,000004550,Facture O K\r\n"));
}

// With TransmissionEnCours set, the command shows the service messages first and the returns
// window second, then clears the flag. Both handlers write to one list, so the final comparison
// checks the order as well as the content.
TEST_F(Fenetres, NOEApresUneReceptionMontreLesMessagesDeService) {
    c.ctx.requete.TransmissionEnCours = true;
    QStringList vues;
    c.ihm->surFenetre(QStringLiteral("FrmGestionMessageService"), [&](QObject& o) {
        auto& m = static_cast<FrmGestionMessageService&>(o);
        vues << m.LblNoFic->text();
        m.BoutonAnnuler_Click();
        return 0;
    });
    c.ihm->surFenetre(QStringLiteral("M_VIT_NO"), [&](QObject& o) {
        vues << QStringLiteral("NOE");
        static_cast<M_VIT_NO&>(o).button_annuler_Click();
        return 0;
    });
    CommandeRetoursNOE(c.ctx);
    EXPECT_EQ(vues, (QStringList{QStringLiteral("Message 1 / 1"), QStringLiteral("NOE")}));
    EXPECT_FALSE(c.ctx.requete.TransmissionEnCours);
}

TEST_F(Fenetres, NOEApresLeKitPartenairesProposeLesLotsSansART) {
    // The service messages are removed so that their window does not come up. Lot 42 is then made
    // to qualify: support 3, the emitter of parameter 31, sent on 01/03, 17 days before the fixed
    // clock, and an acknowledgement date of zeros. Lot 41 gets none of the lot values and must
    // stay out of the list.
    for (const QString& s :
         {QStringLiteral("DELETE FROM FICHIERS_MESSAGES_SERVICE"),
          QStringLiteral("UPDATE FICHIER_RSS SET SupportTeletrans = 3, Nombre_Facture = 4"),
          QStringLiteral(
              "UPDATE FSE_LOT SET \"No Emetteur lot\" = '12345678901234', \"Date Transmission\" = "
              "'20260301', \"Date ARL\" = '00000000', Destinataire = 'CAISSE DE TEST' WHERE IDAuto = 42")})
        EXPECT_TRUE(c.ctx.bases.BaseGroupe.executer(s).ok()) << s.toStdString();
    c.ctx.requete.TransmissionEnCours = true;
    c.ctx.requete.TypeTransmission = 3;
    QStringList lots;
    c.ihm->surFenetre(QStringLiteral("F_VIT_NOART"), [&](QObject& o) {
        auto& f = static_cast<F_VIT_NOART&>(o);
        // Columns 0, 2 and 3 give the lot number, the recipient and the invoice count. The
        // expected 4 is the Nombre_Facture of the file, not the three invoices stored for lot 008.
        for (int r = 0; r < f.fpRetrait->rowCount(); ++r)
            lots << f.fpRetrait->item(r, 0)->text() + u'|' + f.fpRetrait->item(r, 2)->text() + u'|' +
                        f.fpRetrait->item(r, 3)->text();
        f.Bouton_Annulation->click();
        return 0;
    });
    c.ihm->surFenetre(QStringLiteral("M_VIT_NO"), [&](QObject& o) {
        static_cast<M_VIT_NO&>(o).button_annuler_Click();
        return 0;
    });
    CommandeRetoursNOE(c.ctx);
    EXPECT_EQ(lots, QStringList{QStringLiteral("008|CAISSE DE TEST|4")});
    // Cancelled: the lot is still waiting for its acknowledgement.
    db::Recordset rs;
    ASSERT_TRUE(c.ctx.bases.BaseGroupe
                    .ouvrirRequete(QStringLiteral("SELECT \"Date ARL\" FROM FSE_LOT WHERE IDAuto = 42"), {},
                                   rs, db::TypeRecordset::Snapshot)
                    .ok());
    rs.premier();
    EXPECT_EQ(rs.champ(0).texte(), QStringLiteral("00000000"));
}

// Goes from a file rejection to the manual processing of its lots. Code 3204 is of the 3xxx kind,
// which leaves the choice to the user lot by lot, so the button can change the decision for the
// first row.
TEST_F(Fenetres, MessagesDeServiceEtLotManuel) {
    FrmGestionMessageService f(c.ctx);
    f.Form_Load();
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Gestion des Message de Services Reçus"));
    EXPECT_EQ(f.LblNofichier->text(), QStringLiteral("Traitement d'un Message de Service Rejet Fichier"));
    EXPECT_EQ(f.TxtContenu->toPlainText(), QStringLiteral("Rejet du fichier F_000005.TXT : code 3204"));
    ASSERT_EQ(f.Liste_FSE->rowCount(), 2);
    // Row 1 is lot 008, in magenta because its invoice 000000202 was already sent again once.
    EXPECT_EQ(f.Liste_FSE->item(1, 0)->background().color(), QColor(255, 0, 255));
    f.Liste_FSE->selectRow(0);
    EXPECT_TRUE(f.button_TT_manuel->isEnabled());
    f.button_TT_manuel->click();
    EXPECT_EQ(f.Liste_FSE->item(0, 2)->text(), QStringLiteral("Ce Lot sera traité manuellement"));
    test::EnregistrerImage(f, QStringLiteral("FrmGestionMessageService"));
    // The message is expected before the row is selected, as it appears during selectRow. The
    // blocked row must then end up unselected.
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("ne peut-être ré-émis"));
    f.Liste_FSE->selectRow(1);
    EXPECT_EQ(f.Liste_FSE->selectionModel()->selectedRows().size(), 0);

    // Both lots go to manual processing: one window each, in order.
    EnregistrerTransmission(c.ctx);
    QStringList lots;
    c.ihm->surFenetre(QStringLiteral("frmTraitementManuelLOT"), [&](QObject& o) {
        auto& m = static_cast<frmTraitementManuelLOT&>(o);
        lots << m.InfoLOT->text();
        // The first window is shown for its picture; the handler answers the second without
        // showing it.
        if (lots.size() == 1) {
            m.show();
            test::EnregistrerImage(m, QStringLiteral("frmTraitementManuelLOT"));
        }
        return 0;
    });
    f.BoutonOK_Click();
    f.Form_Unload();
    // Lot numbers lose their leading zeros and are padded with blanks, "007" becoming "   7". Lot
    // 008 is here although nobody chose manual processing for it, because it can no longer be sent
    // again.
    EXPECT_EQ(lots, (QStringList{QStringLiteral("No LOT    7"), QStringLiteral("No LOT    8")}));
}

TEST_F(Fenetres, LotsSansARTEtBordereauIntrouvable) {
    // The lots are handed over directly, without the search. Their numbers 021 and 022 are not in
    // the base, but the identifiers 41 and 42 are, and the validation works from those.
    F_VIT_NOART f(
        c.ctx,
        {{QStringLiteral("021"), QStringLiteral("28/02/2026"), QStringLiteral("CPAM de Paris"), 4, 41},
         {QStringLiteral("022"), QStringLiteral("28/02/2026"), QStringLiteral("CAISSE DE TEST"), 4, 42}});
    f.show();
    EXPECT_EQ(f.windowTitle(),
              QStringLiteral("Gestion des Lots R.O. Non Acquittés par le Concentrateur à Ré-émettre "));
    // Re-emission is the decision proposed by default, so validating without touching a row
    // applies it to both lots.
    EXPECT_EQ(f.fpRetrait->item(0, 4)->text(), QStringLiteral("Demande de Ré-émission"));
    EXPECT_EQ(f.fpRetrait->item(1, 6)->text(), QStringLiteral("42"));
    EXPECT_EQ(f.fpRetrait->horizontalHeaderItem(6)->text(), QStringLiteral("Identifiiant LOT"));
    EXPECT_EQ(
        f.Label1->text(),
        QStringLiteral("Proposition de Ré-émission des Lots de factures non Acquittés par le Concentrateur"));
    test::EnregistrerImage(f, QStringLiteral("F_VIT_NOART"));
    f.Validation_Click();
    db::Recordset rs;
    ASSERT_TRUE(c.ctx.bases.BaseGroupe
                    .ouvrirRequete(QStringLiteral("SELECT group_concat(NbReemissions) FROM FSE_LOT"), {}, rs,
                                   db::TypeRecordset::Snapshot)
                    .ok());
    rs.premier();
    // One validation brings the counter of each lot to 1, and group_concat lists the two values in
    // a single field.
    EXPECT_EQ(rs.champ(0).texte(), QStringLiteral("1,1"));

    frmTraitementManuelLOT m(c.ctx);
    // No lot has identifier 99, so the slip cannot be found. The window still gives its text, with
    // lot number 0 and the singular wording.
    m.setIdentLot(99);
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Le Bordereau n'a pas été trouvé ! "),
                           QStringLiteral("RE-Edition Impossible"));
    m.Bouton_Bordereau_Click();
    EXPECT_EQ(
        m.Infos->toPlainText().trimmed(),
        QStringLiteral("La F.S.E qui compose Lot 0 devront être traitées manuellement (format papier)."));
}
