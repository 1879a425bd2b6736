// The windows of the lot formatting, filled with demo data (a picture of
// each under the build's artefacts): the run's window, the lot preview, the
// file message zone, and the re-emission of lots never acknowledged.
#include "lots/ApercuLots.h"
#include "lots/EtatFormatage.h"
#include "lots/Reemission.h"
#include "lots/SelectionLots.h"
#include "lots/ZoneMessage.h"
#include "lots/ui/F_VIT_REE.h"
#include "lots/ui/FrmVisuLOT.h"
#include "lots/ui/M_VIT_CL.h"
#include "lots/ui/Saisie_Zone_Message.h"
#include "support/ContexteCartes.h"
#include "support/Photographie.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Each test builds a window over seeded invoices and lots or a hand-filled EtatFormatage, checks
// its labels and what it writes back, and saves a picture through this helper, which shows the
// window first. The fixture fixes the clock and inserts the rows. EtatFormatage is the state
// shared by searches and windows: a search fills it, a window displays it, and the message window
// writes to it. The last test goes furthest, from the search for unacknowledged lots through the
// user's decisions to the database and the next file search.
void photographier(QWidget& w, const QString& nom) {
    w.show();
    test::EnregistrerImage(w, nom);
}

struct Fenetres : ::testing::Test {
    ContexteCartes c;
    // Today is 16 March 2026 for every test here; the postdated invoice and the ages of the lots
    // are all counted from this date.
    Fenetres() { c.ctx.horloge.fixer(QDateTime(QDate(2026, 3, 16), QTime(10, 0))); }
    void sql(const QString& s, const QList<db::Valeur>& p = {}) {
        // ASSERT_TRUE needs a void function and leaves this helper alone, so the test goes on
        // after a failed statement.
        ASSERT_TRUE(c.ctx.bases.BaseGroupe.executer(s, p).ok()) << s.toStdString();
    }
    // Archive is derived from idLot: 0 leaves the invoice waiting for a lot, any other value marks
    // it as archived in that lot. The amount 300000 is displayed as 30,00 €, so amounts are stored
    // in ten-thousandths of a euro.
    void fse(const char* no, const char* regroupement, const char* date, int differer, int idLot = 0,
             const char* securisation = "1", const char* etat = "") {
        sql(QStringLiteral(
                "INSERT INTO FSE (No_Facture, \"Date facture\", Regroupement, DiffererEnvoi, Archive, "
                "IDLot, Securisation, Etat, Monnaie, \"Nom Beneficiaire\", \"Montant Total\", "
                "\"Matricule Assure\", \"date Naissance\", Cotation, \"Tiers Payant\") "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'E', 'DURAND PIERRE', 300000, '175017512345614', "
                "'19750115', 'C', 2)"),
            {no, date, regroupement, differer, idLot ? 1 : 0, idLot, securisation, etat});
    }
};

} // namespace

TEST_F(Fenetres, ApercuDesLots) {
    // Three invoices of one group, each with its own fate: ready, deferred by the flag, and dated
    // one day after the fixed clock. One alone can form a lot.
    fse("000001234", "758500725J941095750Y651F", "20260315", 0);
    fse("000000002", "758500725J941095750Y651F", "20260315", 1);
    fse("000000003", "758500725J941095750Y651F", "20260317", 0);
    EtatFormatage etat;
    etat.parametres.NoFacturationPS = QStringLiteral("751123456");
    // The count is stored in the state by hand because the preview reads the state, not the answer
    // of the search.
    etat.NbLotsFormates = RechercheLotsAFormater(c.ctx, etat);
    ASSERT_EQ(etat.NbLotsFormates, 1);
    // Set by hand; it is what the preview shows as "TP:AMO" on the lot's line.
    etat.ListeLotsAFormater[0].TiersPayant = QStringLiteral("2");
    // Each node is flattened to key<parent>text, so one comparison checks order, nesting and
    // wording together.
    QStringList noeuds;
    for (const NoeudApercu& n : NoeudsApercu(c.ctx, etat))
        noeuds << n.cle + u'<' + n.parent + u'>' + n.texte;
    // A parent always comes before its children. Invoice keys are "Z" plus the nine-digit number,
    // and detail keys add one more digit: Z000001234 gives Z0000012341 to Z0000012343. The
    // displayed number drops the leading zeros. Details are listed under the invoice of the lot
    // and not under the deferred or postdated ones.
    EXPECT_EQ(noeuds, (QStringList{
                          QStringLiteral("X01<>FSE en Attente de Télétransmission"),
                          QStringLiteral("X02<X01>FSE en Envoi Différé"),
                          QStringLiteral("Z000000002<X02>Facture 2 du 15/03/2026 DURAND PIERRE (30,00 €)"),
                          QStringLiteral("X03<X01>FSE postdatées"),
                          QStringLiteral("Z000000003<X03>Facture 3 du 17/03/2026 DURAND PIERRE (30,00 €)"),
                          QStringLiteral("L1<>Lot Sécurisé  En EUR Dest 01-751 (TP:AMO)"),
                          QStringLiteral("Z000001234<L1>Facture 1234 du 15/03/2026 DURAND PIERRE (30,00 €)"),
                          QStringLiteral("Z0000012341<Z000001234>Matricule Assuré 175017512345614"),
                          QStringLiteral("Z0000012342<Z000001234>Date de Naissance Bénéficiaire 15/01/1975"),
                          QStringLiteral("Z0000012343<Z000001234>Cotation : C"),
                      }));
    FrmVisuLOT f(c.ctx, etat);
    // Two roots, X01 and L1, the nodes whose parent is empty above.
    EXPECT_EQ(f.Arbre->topLevelItemCount(), 2);
    photographier(f, QStringLiteral("FrmVisuLOT"));
}

TEST_F(Fenetres, ZoneMessageDuFichier) {
    EtatFormatage etat;
    FichierAFormater f;
    f.Regime = QStringLiteral("01");
    f.Coordonnees = QStringLiteral("017510123341000");
    f.MessageFichier = QStringLiteral("LOGICIEL 2  CABINET  FSE 3 01 0");
    FichierAFormater inconnu = f;
    // Regime and coordinates that match no known organism, to see what the list shows then.
    inconnu.Regime = QStringLiteral("99");
    inconnu.Coordonnees = QStringLiteral("999990000000000");
    etat.ListeFichiersAFormater = {f, inconnu};
    // The count goes with the list and must be set along with it.
    etat.NbFichiersPrets = 2;
    Saisie_Zone_Message z(c.ctx, etat);
    ASSERT_EQ(z.fpListeMessages->rowCount(), 2);
    // Without a known name the label falls back on the codes themselves, with no space between the
    // two parts.
    EXPECT_EQ(z.fpListeMessages->item(1, 0)->text(), QStringLiteral("Regime 99Caisse 999"));
    // A window script picks the row as a click does.
    const QMetaProperty choix = z.fpListeMessages->metaObject()->userProperty();
    ASSERT_TRUE(choix.isValid());
    // The value is the row index as text, so "1" picks the second file.
    ASSERT_TRUE(choix.write(z.fpListeMessages, QVariant(QStringLiteral("1"))));
    // Picking a row locks the list, so the row cannot change while its message is being typed.
    EXPECT_FALSE(z.fpListeMessages->isEnabled());
    EXPECT_TRUE(z.Bouton_Annulation->isHidden());
    photographier(z, QStringLiteral("Saisie_Zone_Message"));
    // The input mixes accents, lower case, a hyphen and an apostrophe. Accents are removed,
    // letters raised, and the two signs become spaces; the hyphen with its neighbours therefore
    // gives three spaces in a row.
    z.MESSAGE->setText(QStringLiteral("Décès - l'été"));
    z.Bouton_Validation_Click();
    EXPECT_EQ(etat.ListeFichiersAFormater[1].MessageFichier, QStringLiteral("DECES   L ETE"));
    // Validation must touch the chosen file alone; the first keeps its message.
    EXPECT_EQ(etat.ListeFichiersAFormater[0].MessageFichier, f.MessageFichier);
    EXPECT_EQ(z.fpListeMessages->item(1, 1)->text(), QStringLiteral("DECES   L ETE"));
    // A message is cut at 37 characters: 40 go in, 37 come out.
    EXPECT_EQ(MessageNormalise(QString(40, u'a')), QString(37, u'A'));
}

TEST_F(Fenetres, FenetreDuFormatage) {
    // The command code names the answer file read below, B_CFL.REP.
    c.ctx.requete.CodeCommande = QStringLiteral("CFL");
    M_VIT_CL f(c.ctx, {3, 1, 0});
    // No settings: the run answers and ends at once.
    c.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Situation d'Exercice du PS"),
                           QStringLiteral("Lecture Paramètres du P.S."));
    // The message above must be announced first, since the whole run takes place inside this call.
    f.logique().activer();
    f.afficher();
    EXPECT_TRUE(f.logique().affichage().fermee);
    // Even when it stops early the run must leave an answer file, which begins with the error
    // code.
    EXPECT_EQ(QString::fromLatin1(c.fichier(QStringLiteral("B_CFL.REP"))).left(7), QStringLiteral("ERR0802"));
    // The run is over, so the labels are filled by hand from here on, just to give the picture
    // something to show.
    f.IdentifTrans->setText(QStringLiteral("Télétransmission Internet"));
    f.Identif0->setText(QStringLiteral("DR MARTIN PAUL"));
    f.Identif1->setText(QStringLiteral("Emetteur : PS 75101234500000"));
    f.Identif2->setText(QStringLiteral("N° Identification 751123456"));
    f.MessageLOT->setText(QStringLiteral("Il y a 2 lots de FSE à formater"));
    f.BoutonVoirLOTS->show();
    photographier(f, QStringLiteral("M_VIT_CL"));
}

TEST_F(Fenetres, ReemissionDesLotsNonAcquittes) {
    // Parameter 31 holds the emitter's own number; lot 6 is left out because its emitter differs.
    sql(QStringLiteral("INSERT INTO PARAMETRES (Code, Libelle) VALUES (31, '75112345600000')"));
    struct Lot {
        int id;
        const char* transmission;
        const char* dateLot;
        const char* emetteur;
        const char* securisation;
        const char* etat;
        int reemissions;
    };
    // One lot for each reason to be proposed or left out. Lots 1 and 2 sit on either side of the
    // waiting time, three days against two. Lot 3 was transmitted long enough ago but its own date
    // is too old: 16 days left in December, then 31, 28 and 16, make 91.
    const Lot lots[] = {
        {1, "20260313", "20260313", "75112345600000", "1", "", 0},   // sent 3 days ago: proposed
        {2, "20260314", "20260314", "75112345600000", "1", "", 0},   // 2 days ago: not yet
        {3, "20260101", "20251215", "75112345600000", "1", "", 0},   // lot of 91 days: no
        {4, "20260301", "20260301", "75112345600000", "0", "", 0},   // degraded: no
        {5, "20260301", "20260301", "75112345600000", "1", "EP", 0}, // a return came: no
        {6, "20260301", "20260301", "99999999900000", "1", "", 0},   // another emitter: no
        {7, "20260301", "20260301", "75112345600000", "1", "", 1},   // already re-emitted: "D"
        {8, "20260302", "20260302", "75112345600000", "1", "", 0},   // proposed
    };
    for (const Lot& l : lots) {
        sql(QStringLiteral(
                "INSERT INTO FSE_LOT (\"No Lot\", \"Date Lot\", IDAuto, Archive, \"Date Transmission\", "
                "\"Date ARL\", \"No Emetteur lot\", NbReemissions, \"No Fichier\", IDFichier, "
                "\"Coordonées\", Nombre_Facture, Norme, Regroupement) VALUES (?, ?, ?, 1, ?, '00000000', "
                "?, ?, '000004', 4, '017510123341000', 1, 'B2S131', 'FI013410000000000000000R')"),
            {QString::number(l.id).rightJustified(3, u'0'), l.dateLot, l.id, l.transmission, l.emetteur,
             l.reemissions});
        // The invoice is tied to its lot by IDLot, and its state and security flag take part in
        // the choice. The padded number is a temporary whose bytes live until this statement ends,
        // which is long enough because fse runs the insert before returning.
        fse(QString::number(l.id).rightJustified(9, u'0').toLatin1().constData(), "758500725J941095750Y651F",
            "20260301", 0, l.id, l.securisation, l.etat);
    }
    const QList<LotNonAcquitte> proposes = RechercheLotsNonAcquittes(c.ctx);
    QStringList ids;
    for (const auto& l : proposes)
        ids << QString::number(l.IdLot);
    // The window below shows these in the same order, so row 0 is lot 1, row 1 lot 7 and row 2 lot
    // 8.
    EXPECT_EQ(ids, (QStringList{"1", "7", "8"}));

    F_VIT_REE f(c.ctx, proposes);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Gestion des Lots Sécurisés Non Acquittés à Ré-émettre"));
    EXPECT_EQ(f.Label_Total->text(), QStringLiteral("   Sur un total de 3 Lots :"));
    // Lots 1 and 8 start out as to be re-emitted; lot 7, already re-emitted once, is counted
    // apart.
    EXPECT_EQ(f.Label_AEmettre->text(), QStringLiteral("2 Lots à Ré-émettre"));
    EXPECT_EQ(f.Label_Deja->text(), QStringLiteral("1 Lot sans Retraitement possible"));
    // The "D" row refuses a change; lot 8 is set to "R". A script picks the
    // row as a person does.
    const QMetaProperty choix = f.fpRetrait->metaObject()->userProperty();
    ASSERT_TRUE(choix.isValid());
    ASSERT_TRUE(choix.write(f.fpRetrait, QVariant(QStringLiteral("1"))));
    EXPECT_EQ(f.fpRetrait->currentRow(), 1);
    c.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("traité manuellement"),
                           QStringLiteral("Attention"));
    // Applies to the selected row, lot 7, and must be answered by the message instead of a change.
    f.decider(DecisionReemission::RienFaire);
    // Each call moves the decision of row 2 one step on; two steps take lot 8 from re-emission to
    // RienFaire, and the counter drops from 2 to 1.
    f.suivante(2);
    f.suivante(2);
    EXPECT_EQ(f.decisions()[2], DecisionReemission::RienFaire);
    EXPECT_EQ(f.Label_AEmettre->text(), QStringLiteral("1 Lot à Ré-émettre"));
    photographier(f, QStringLiteral("F_VIT_REE"));
    c.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Le lot à ré-emettre seront traités"));
    // Nothing above has written to the database; the decisions take effect here, after the
    // confirmation message.
    f.Validation_Click();

    // Returns the first column of the first row as text. The queries join several columns with ||,
    // so one comparison covers them all.
    auto valeur = [this](const char* requete) {
        db::Recordset rs;
        c.ctx.bases.BaseGroupe.ouvrirRequete(QString::fromUtf8(requete), {}, rs, db::TypeRecordset::Snapshot);
        rs.premier();
        return rs.champ(0).texte();
    };
    // Read as 0, 000000 and 1: the lot is no longer archived, its file number 000004 is cleared
    // and its re-emission count goes from 0 to 1.
    EXPECT_EQ(valeur("SELECT Archive || \"No Fichier\" || NbReemissions FROM FSE_LOT WHERE IDAuto = 1"),
              "00000001");
    EXPECT_EQ(valeur("SELECT NbArlNegatif FROM FSE WHERE IDLot = 1"), "1");
    // Lot 7 is closed instead of sent again: it receives the clock's date as its acknowledgement
    // date, and its invoice the state "MA".
    EXPECT_EQ(valeur("SELECT \"Date ARL\" FROM FSE_LOT WHERE IDAuto = 7"), "20260316");
    EXPECT_EQ(valeur("SELECT Etat FROM FSE WHERE IDLot = 7"), "MA");
    // Archive 1 followed by the eight zeros inserted at the start: lot 8 is unchanged.
    EXPECT_EQ(valeur("SELECT Archive || \"Date ARL\" FROM FSE_LOT WHERE IDAuto = 8"), "100000000");
    // The re-emitted lot is taken again by the next file search, in a file of its own.
    EtatFormatage etat;
    // The emitter must be the one on the lots, as the search works from this state and not from
    // the window's.
    etat.parametres.NoEmetteur = QStringLiteral("75112345600000");
    ASSERT_EQ(RechercheFichierAFormater(c.ctx, etat), 1);
    EXPECT_EQ(etat.ListeFichiersAFormater[0].IdLots, QList<std::int32_t>{1});
    EXPECT_EQ(RechercheLotsNonAcquittes(c.ctx).size(), 1); // lot 8, left as it was
}
