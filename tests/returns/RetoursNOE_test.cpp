// NOE on NOEMIE and FSE rows placed in the base: the load (positive
// technical acknowledgements, accepted lots and their B_NOE.FAC lines,
// rejected lots), the browsing of the rejected lots (acknowledgement,
// re-processing, manual treatment of one sheet or of the whole lot,
// validation), and the answer whichever way the window is left.
#include "AidesTestsRetours.h"
#include "returns/RetoursNOE.h"
#include "support/ContexteCartes.h"
#include "support/ValidationIncertaine.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using dialogues::Reponse;
using retours::RetoursNOE;

namespace {

const QString kEmetteur = QStringLiteral("12345678901234");

struct NOE : test::BancRetours {
    QList<std::int32_t> duplicatas, quittances;

    NOE() {
        c.ctx.horloge.fixer(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
        c.ctx.requete.CodeCommande = QStringLiteral("NOE");
        parametre(31, kEmetteur);
        // Lot 007 (41) of three sheets, lot 008 (42) of two, lot 009 (43) of one.
        lot(41, "007");
        lot(42, "008");
        lot(43, "009");
        fse("000000101", 41, "007", "45.5", "", 0);
        fse("000000102", 41, "007", "12", "", 0);
        fse("000000103", 41, "007", "30", "MA", 0);
        fse("000000201", 42, "008", "25.5", "", 0);
        fse("000000202", 42, "008", "10", "", 1);
        fse("000000301", 43, "009", "8", "", 0);
    }
    void lot(int id, const char* no) {
        sql(QStringLiteral("INSERT INTO FSE_LOT (\"No Lot\", \"Date Lot\", IDAuto, Archive) VALUES ('%1', "
                           "'20260315', %2, 1)")
                .arg(QLatin1String(no))
                .arg(id));
    }
    void fse(const char* numero, int idLot, const char* lot, const char* montant, const char* etat, int arl) {
        sql(QStringLiteral(
                "INSERT INTO FSE (No_Facture, IDLot, \"No Lot\", \"Montant Total\", Etat, NbArlNegatif, "
                "Archive, \"Date Facture\", \"Matricule Assure\") VALUES ('%1', %2, '%3', CAST(%4 * 10000 AS "
                "INTEGER), '%5', %6, 1, '20260314', '175017512345612')")
                .arg(QLatin1String(numero))
                .arg(idLot)
                .arg(QLatin1String(lot))
                .arg(QLatin1String(montant))
                .arg(QLatin1String(etat))
                .arg(arl));
    }
    int m_ordre = 0;
    void noemie(const char* lot, int idLot, const char* reference, const char* code, const QString& libelle,
                const char* facture = "", const QString& emetteur = kEmetteur, const char* typeTT = "1") {
        sql(QStringLiteral(
                "INSERT INTO NOEMIE (Noemie_Lot, \"No Ordre\", Noemie_Fact_Rejet, Noemie_Lib_Rejet, "
                "\"Date Creation ARL\", \"No Emetteur\", \"Type Code TT\", \"Code Traitement\", "
                "Noemie_Reference, IDLot) VALUES ('%1', %2, '%3', '%4', '20260316', '%5', '%6', '%7', "
                "'%8', %9)")
                .arg(QLatin1String(lot))
                .arg(m_ordre++)
                .arg(QLatin1String(facture))
                .arg(libelle)
                .arg(emetteur)
                .arg(QLatin1String(typeTT))
                .arg(QLatin1String(code))
                .arg(QLatin1String(reference))
                .arg(idLot));
    }
    QString etats() {
        return lire(
            QStringLiteral("SELECT No_Facture || ':' || IDLot || ':' || Etat || ':' || \"Date_accusé\" || "
                           "':' || NbArlNegatif || ':' || Archive FROM FSE ORDER BY No_Facture"));
    }
    QString fac() { return QString::fromLatin1(c.fichier(QStringLiteral("B_NOE.FAC"))); }
    QString reponse() { return QString::fromLatin1(c.fichier(QStringLiteral("B_NOE.REP"))); }
    std::unique_ptr<RetoursNOE> noe() {
        auto n = std::make_unique<RetoursNOE>(c.ctx);
        n->imprimerDuplicata = [this](std::int32_t f) { duplicatas << f; };
        n->imprimerQuittance = [this](std::int32_t f) { quittances << f; };
        return n;
    }
};

} // namespace

TEST_F(NOE, RienATraiterPuisReponseALaSortie) {
    auto n = noe();
    ASSERT_TRUE(n->charger());
    EXPECT_EQ(n->message, QStringLiteral("Pas d'accusé de lot à Traiter"));
    EXPECT_FALSE(n->okActif);
    EXPECT_TRUE(n->reduit);
    EXPECT_TRUE(reponse().isEmpty());
    n->quitter();
    n->quitter();
    EXPECT_EQ(reponse(), QStringLiteral("ERR0000 Fin normale du Traitement\r\n"));
    EXPECT_TRUE(fac().isEmpty());
}

TEST_F(NOE, EmetteurVideNeTraiteRienEtLeDit) {
    parametre(31, QString());
    noemie("007", 41, "930", "0", QStringLiteral("LOT ACCEPTE MONTANT 57,50"), "", QString());
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Les Renseignements du PS ne sont pas Valides ! "),
                           QStringLiteral("Attention"));
    auto n = noe();
    EXPECT_FALSE(n->charger());
    EXPECT_TRUE(n->quitte());
    EXPECT_EQ(reponse(), QStringLiteral("ERR0999 Les Renseignements du PS ne sont pas Valides\r\n"));
    EXPECT_TRUE(fac().isEmpty());
    EXPECT_TRUE(lire(QStringLiteral("SELECT Noemie_Date_Ok FROM NOEMIE")) == u"00000000");
}

TEST_F(NOE, LotsAcceptesEtRejetes) {
    noemie("005", 99, "ART", "0", QStringLiteral("ART POSITIF"), "", QStringLiteral("99999999999999"));
    noemie("005", 99, "ART", "0", QStringLiteral("ART POSITIF"), "", QStringLiteral("99999999999999"));
    noemie("007", 41, "930", "0", QStringLiteral("LOT 007 ACCEPTE - MONTANT 87,50 EUR"));
    noemie("008", 42, "930", "1002", QStringLiteral("000000201 FACTURE ALTEREE"));
    noemie("008", 42, "930", "3002", QStringLiteral("000000299 FSE INCONNUE"));
    // Lower-case "test d'emission conforme" does not accept lot 009.
    noemie("009", 43, "930", "0", QStringLiteral("test d''emission conforme"));
    auto n = noe();
    ASSERT_TRUE(n->charger());
    EXPECT_EQ(n->CompteRenduARL,
              (QStringList{QStringLiteral("Lot : 005 : Accusé Positif du Concentrateur"),
                           QStringLiteral("Lot : 005 : Accusé Positif du Concentrateur"),
                           QStringLiteral("Lot : 007 : lot 007 accepte - montant 87,50 eur")}));
    EXPECT_EQ(n->NbLotsAcceptes, 3);
    EXPECT_EQ(n->NbLotsRejetes, 2);
    EXPECT_EQ(n->TabIdLot, (QList<std::int32_t>{0, 42, 43}));
    EXPECT_EQ(n->message,
              QStringLiteral("Traitement des Rejets : 2 Lot(s) de factures \r\n(3 Lot(s) acceptés)"));
    EXPECT_TRUE(n->okActif);
    // Only the waiting sheets of the accepted lot: 103 stays in manual treatment.
    EXPECT_EQ(fac(), QStringLiteral("007,000000101,20260316,20260314,A,O,000004550,Facture O K\r\n"
                                    "007,000000102,20260316,20260314,A,O,000001200,Facture O K\r\n"));
    EXPECT_EQ(etats(), QStringLiteral("000000101:41:EP:20260318:0:1;000000102:41:EP:20260318:0:1;"
                                      "000000103:41:MA:00000000:0:1;000000201:42::00000000:0:1;"
                                      "000000202:42::00000000:1:1;000000301:43::00000000:0:1"));
    EXPECT_EQ(
        lire(QStringLiteral("SELECT Noemie_Lot || ':' || Noemie_Date_Ok FROM NOEMIE ORDER BY rowid")),
        QStringLiteral("005:20260318;005:20260318;007:20260318;008:00000000;008:00000000;009:00000000"));

    // A second load finds the accepted lot dated: no second line.
    auto encore = noe();
    ASSERT_TRUE(encore->charger());
    EXPECT_EQ(encore->NbLotsAcceptes, 0);
    EXPECT_EQ(encore->message, QStringLiteral("Traitement des Rejets : 2 Lot(s) de factures "));
    EXPECT_EQ(fac().count(u'\n'), 2);
}

TEST_F(NOE, UnLotAccepteDeuxFoisNeDoublePasSesLignes) {
    noemie("007", 41, "930", "0", QStringLiteral("LOT ACCEPTE MONTANT"));
    noemie("007", 41, "930", "1002", QStringLiteral("000000101 FACTURE ALTEREE"));
    noemie("007", 41, "930", "0", QStringLiteral("LOT ACCEPTE MONTANT"));
    auto n = noe();
    ASSERT_TRUE(n->charger());
    // Accepted twice (its second row of code 0 is examined as a first row
    // again), then a rejected entry for the same lot; the sheets accepted
    // by the first get no second line.
    EXPECT_EQ(n->NbLotsAcceptes, 2);
    EXPECT_EQ(n->TabIdLot, (QList<std::int32_t>{0, 41}));
    EXPECT_EQ(fac().count(u'\n'), 2);
}

TEST_F(NOE, RejetARLRetraiteLeLotEtLibereLesAutresFSE) {
    noemie("008", 42, "930", "1002", QStringLiteral("000000201 FACTURE ALTEREE"));
    auto n = noe();
    ASSERT_TRUE(n->charger());
    n->commencerParcours();
    EXPECT_FALSE(n->precedentActif);
    EXPECT_FALSE(n->suivantActif);
    EXPECT_EQ(n->libelleTraitement, QStringLiteral("Traitement des Rejets du Lot 008"));
    ASSERT_EQ(n->Liste_Rejet.size(), 1);
    EXPECT_EQ(n->Liste_Rejet[0].facture, QStringLiteral("000000201"));
    EXPECT_TRUE(n->LotARetraiter);
    // No question: 201 named, 202 already sent again.
    n->Bouton_Traitement();
    ASSERT_EQ(n->Liste_Facture.size(), 2);
    EXPECT_EQ(n->Liste_Facture[0].matricule, QStringLiteral("1 75 01 75 123 456 12"));
    EXPECT_EQ(n->Liste_Facture[0].facture, QStringLiteral("  000000201"));
    EXPECT_EQ(n->Liste_Facture[0].date, QStringLiteral("14/03/2026"));
    EXPECT_EQ(n->Liste_Facture[0].montant, QStringLiteral("0025,50"));
    EXPECT_EQ(n->Liste_Facture[0].etat, QStringLiteral("A Expurger."));
    EXPECT_EQ(n->Liste_Facture[0].couleur, retours::CouleurLigne::Jaune);
    EXPECT_EQ(n->Liste_Facture[1].etat, QStringLiteral("Pour Tt Manuel"));
    EXPECT_EQ(n->Liste_Facture[1].couleur, retours::CouleurLigne::Cyan);

    // Undo the manual treatment of 201, then put it back.
    c.ihm->attendreMessage(Reponse::Oui, QStringLiteral("La facture 201 était déjà expurgée"),
                           QStringLiteral("Annulation de Suppression de Facture"));
    n->TraitementManuelFSE(0);
    EXPECT_EQ(n->Liste_Facture[0].etat, QStringLiteral("A Retraiter"));
    EXPECT_EQ(
        lire(QStringLiteral("SELECT Etat || ':' || \"Date_accusé\" FROM FSE WHERE No_Facture = '000000201'")),
        QStringLiteral(" :00000000"));
    c.ihm->attendreMessage(Reponse::Oui, QStringLiteral("Etes vous sûr de vouloir expurger\r\n la FSE 201"),
                           QStringLiteral("Suppression de Facture"));
    n->TraitementManuelFSE(0);
    EXPECT_EQ(n->Liste_Facture[0].etat, QStringLiteral("Pour Tt Manuel"));
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Cette FSE ne peut plus être télétransmise !"),
                           QStringLiteral("FSE déjà Ré-émise"));
    n->TraitementManuelFSE(0);
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Aucune FSE n'a été sélectionnée.."),
                           QStringLiteral("Attention !! "));
    n->TraitementManuelFSE(-1);
    // Every sheet planned for manual treatment: the whole lot is refused.
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Le traitement manuel est déjà prévu"),
                           QStringLiteral("Traitement Manuel du lot impossible"));
    EXPECT_FALSE(n->TraitementManuelLot());

    // Validation: No leaves everything; Yes releases the others, asks for
    // the duplicates of the manual ones.
    c.ihm->attendreMessage(Reponse::Non, QStringLiteral("le lot de factures 008"),
                           QStringLiteral(" Retraitement d'un lot"));
    EXPECT_FALSE(n->ValidationRetraitement());
    c.ihm->attendreMessage(Reponse::Oui, QStringLiteral("le lot de factures 008"));
    c.ihm->attendreMessage(Reponse::Oui, QStringLiteral("Désirez vous en éditer les dupplicatas"),
                           QStringLiteral(" Retraitement Manuel des FSE"));
    EXPECT_TRUE(n->ValidationRetraitement());
    EXPECT_EQ(duplicatas, (QList<std::int32_t>{201, 202}));
    EXPECT_EQ(lire(QStringLiteral("SELECT Noemie_Date_Ok FROM NOEMIE")), QStringLiteral("20260318"));
    EXPECT_TRUE(fac().isEmpty());
    ASSERT_TRUE(n->charger());
    EXPECT_EQ(n->message, QStringLiteral("Pas d'accusé de lot à Traiter"));
}

TEST_F(NOE, ValidationLibereLesFSEARetraiter) {
    noemie("007", 41, "930", "2501", QStringLiteral("LOT REJETE"));
    auto n = noe();
    ASSERT_TRUE(n->charger());
    n->commencerParcours();
    EXPECT_FALSE(n->suppressionFactureActive);
    n->Bouton_Traitement();
    // A double-click while the one-sheet action is disabled does nothing.
    n->TraitementManuelFSE(0);
    c.ihm->attendreMessage(Reponse::Oui, QStringLiteral("le lot de factures 007"));
    c.ihm->attendreMessage(Reponse::Non, QStringLiteral("dupplicatas"));
    EXPECT_TRUE(n->ValidationRetraitement());
    EXPECT_EQ(etats(), QStringLiteral("000000101:0:::1:0;000000102:0:::1:0;000000103:41:MA:00000000:0:1;"
                                      "000000201:42::00000000:0:1;000000202:42::00000000:1:1;"
                                      "000000301:43::00000000:0:1"));
    EXPECT_TRUE(duplicatas.isEmpty());
}

TEST_F(NOE, RejetsDeFacturesUneLigneParFSE) {
    // Two notices naming the same sheet, one of code 0 of the same lot.
    noemie("008", 42, "900", "2010      ", QStringLiteral("ACTE NON REMBOURSABLE, VOIR"), "000000201",
           kEmetteur, "9");
    noemie("008", 42, "900", "2010      ", QStringLiteral("ACTE NON REMBOURSABLE, VOIR"), "000000201",
           kEmetteur, "9");
    noemie("008", 42, "900", "0", QStringLiteral("RIEN"), "000000202", kEmetteur, "9");
    auto n = noe();
    ASSERT_TRUE(n->charger());
    n->commencerParcours();
    EXPECT_EQ(n->libelleTraitement, QStringLiteral("Factures Rejetées du Lot 008"));
    EXPECT_EQ(n->Liste_Rejet[0].facture, QStringLiteral("201"));
    c.ihm->attendreMessage(Reponse::Non, QStringLiteral("Ceci implique l'édition d'un dupplicata !"),
                           QStringLiteral("Notification de Rejet"));
    n->Bouton_Traitement();
    EXPECT_TRUE(fac().isEmpty());
    c.ihm->attendreMessage(Reponse::Oui, QStringLiteral("factures rejetées de ce lot"));
    n->Bouton_Traitement();
    EXPECT_EQ(fac(), QStringLiteral(
                         "008,000000201,20260316,20260314,R,O,000002550,ACTE NON REMBOURSABLE, VOIR\r\n"));
    EXPECT_EQ(duplicatas, QList<std::int32_t>{201});
    EXPECT_EQ(lire(QStringLiteral(
                  "SELECT Etat || ':' || \"Date_accusé\" FROM FSE WHERE IDLot = 42 ORDER BY No_Facture")),
              QStringLiteral("RJ:20260318;:00000000"));
    EXPECT_EQ(lire(QStringLiteral("SELECT DISTINCT Noemie_Date_Ok FROM NOEMIE")), QStringLiteral("20260318"));
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Ce rejet à déjà été traité ! "),
                           QStringLiteral("Attention"));
    n->Bouton_Traitement();

    // A later notice of the lot: its own line only, never the earlier ones again.
    noemie("008", 42, "900", "2011", QStringLiteral("AUTRE REJET"), "000000202", kEmetteur, "9");
    ASSERT_TRUE(n->charger());
    n->commencerParcours();
    EXPECT_EQ(n->Liste_Rejet.size(), 4);
    c.ihm->attendreMessage(Reponse::Oui, QStringLiteral("factures rejetées de ce lot"));
    n->Bouton_Traitement();
    EXPECT_EQ(fac().count(u'\n'), 2);
    EXPECT_TRUE(
        fac().endsWith(QStringLiteral("008,000000202,20260316,20260314,R,O,000001000,AUTRE REJET\r\n")));
}

TEST_F(NOE, LotRefuseEntierAuChoixDeLUtilisateur) {
    noemie("007", 41, "930", "5001", QStringLiteral("STRUCTURE OU SCEAU DU LOT INVALIDE"));
    noemie("000", 0, "930", "1002", QStringLiteral("000000999 INCONNUE"));
    noemie("006", 0, "ART", "12", QStringLiteral("ART NEGATIF"));
    auto n = noe();
    ASSERT_TRUE(n->charger());
    // The unmatched rows come first ("000", "006") and are skipped.
    EXPECT_EQ(n->TabIdLot, (QList<std::int32_t>{0, 41}));
    n->commencerParcours();
    // Showing the notice changes no sheet.
    EXPECT_EQ(lire(QStringLiteral("SELECT group_concat(Etat, ',') FROM FSE WHERE IDLot = 41")),
              QStringLiteral(",,MA"));
    EXPECT_TRUE(n->traitementManuelLotActif);
    n->Bouton_Traitement();
    ASSERT_EQ(n->Liste_Facture.size(), 3);
    c.ihm->attendreMessage(Reponse::Oui, QStringLiteral("traiter manuellement toutes les FSE de ce lot ?"),
                           QStringLiteral("Traitement Manuel Global du Lot"));
    c.ihm->attendreMessage(Reponse::Non, QStringLiteral("dupplicatas"));
    EXPECT_TRUE(n->TraitementManuelLot());
    EXPECT_EQ(lire(QStringLiteral(
                  "SELECT group_concat(Etat || ':' || \"Date_accusé\", ',') FROM FSE WHERE IDLot = 41")),
              QStringLiteral("MA:20260318,MA:20260318,MA:20260318"));
    EXPECT_EQ(lire(QStringLiteral("SELECT Noemie_Date_Ok FROM NOEMIE WHERE IDLot = 41")),
              QStringLiteral("20260318"));
}

TEST_F(NOE, NonRapprochesEtParcours) {
    noemie("007", 41, "930", "2501", QStringLiteral("LOT REJETE"));
    noemie("008", 0, "930", "5001", QStringLiteral("LOT INCONNU"));
    noemie("009", 43, "ART", "49", QStringLiteral("ART NEGATIF"));
    noemie("010", 43, "ART", "50", QStringLiteral("ART DOUBLE"));
    auto n = noe();
    ASSERT_TRUE(n->charger());
    EXPECT_EQ(n->TabIdLot, (QList<std::int32_t>{0, 41, 0, 43}));
    n->commencerParcours();
    EXPECT_TRUE(n->suivantActif);
    n->suivant();
    EXPECT_TRUE(n->precedentActif);
    EXPECT_EQ(n->libelleTraitement, QStringLiteral("Traitement ARL non rapprochés "));
    EXPECT_FALSE(n->LotARetraiter);
    c.ihm->attendreMessage(Reponse::Oui, QStringLiteral("l'ARL non rapprochés pour ces lots"));
    n->Bouton_Traitement();
    EXPECT_EQ(lire(QStringLiteral("SELECT Noemie_Date_Ok FROM NOEMIE WHERE IDLot = 0")),
              QStringLiteral("20260318"));
    EXPECT_TRUE(fac().isEmpty());
    n->suivant();
    EXPECT_FALSE(n->suivantActif);
    // The last row decides: an ART of 50 is an ART received twice.
    EXPECT_EQ(n->libelleTraitement, QStringLiteral("ART : Fact. Rejetées du Lot 010"));
    EXPECT_TRUE(n->ARTFacturesRejetees);
    c.ihm->attendreMessage(Reponse::Oui, QStringLiteral("l'ART Lot recu en double"));
    n->Bouton_Traitement();
    EXPECT_EQ(lire(QStringLiteral("SELECT group_concat(Noemie_Date_Ok) FROM NOEMIE WHERE IDLot = 43")),
              QStringLiteral("20260318,20260318"));
    n->precedent();
    n->precedent();
    EXPECT_FALSE(n->precedentActif);
    EXPECT_EQ(n->libelleTraitement, QStringLiteral("Traitement des Rejets du Lot 007"));
    EXPECT_EQ(retours::NbMessagesServiceNonTraites(c.ctx.bases.BaseGroupe), 0);
}

TEST_F(NOE, FACIllisibleGardeSesLignesPourLaProchaineExecution) {
    // B_NOE.FAC cannot be written: the accepted lot is processed all the
    // same, its lines wait in their record and the user is told that the
    // next run writes them; they are neither lost nor written twice.
    ASSERT_TRUE(QDir().mkpath(c.chemin(QStringLiteral("B_NOE.FAC"))));
    noemie("007", 41, "930", "0", QStringLiteral("LOT ACCEPTE MONTANT"));
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("elles le seront à la prochaine exécution"),
                           QStringLiteral("Gestion des Retours"));
    auto n = noe();
    ASSERT_TRUE(n->charger());
    EXPECT_EQ(lire(QStringLiteral("SELECT group_concat(Etat, ',') FROM FSE WHERE IDLot = 41")),
              QStringLiteral("EP,EP,MA"));
    EXPECT_EQ(lire(QStringLiteral("SELECT Noemie_Date_Ok FROM NOEMIE")), QStringLiteral("20260318"));
    EXPECT_EQ(
        lire(QStringLiteral("SELECT count(*) FROM REMISES_HOTE WHERE Fichier = 'B_NOE.FAC' AND Etat <> 2")),
        QStringLiteral("1"));
}

// A file sent again with the same numbers: the insurer's "DEJA RECU" answer
// is the lot's duplicate acknowledgement, never a second accepted lot, in
// the same load as the first or in a later one; alone (the first never
// came) it accepts the lot once.
TEST_F(NOE, AccuseDeDoublonNEstPasUnSecondLot) {
    const QString doublon = QStringLiteral("Lot : 007 : déjà reçu par l'organisme (fichier envoyé deux fois, "
                                           "sans effet)");
    noemie("007", 41, "930", "0", QStringLiteral("LOT 007 ACCEPTE - 003 FSE - MONTANT 87,50 EUR"));
    noemie("007", 41, "930", "0", QStringLiteral("LOT 007 DEJA RECU - MONTANT 87,50 EUR"));
    auto n = noe();
    ASSERT_TRUE(n->charger());
    EXPECT_EQ(
        n->CompteRenduARL,
        (QStringList{QStringLiteral("Lot : 007 : lot 007 accepte - 003 fse - montant 87,50 eur"), doublon}));
    EXPECT_EQ(n->NbLotsAcceptes, 1);
    EXPECT_EQ(fac().count(u'\n'), 2);
    EXPECT_EQ(n->message, QStringLiteral("Pas de rejets de lot à Traiter"));

    // Later, once the first was dated.
    noemie("007", 41, "930", "0", QStringLiteral("LOT 007 DEJA RECU - MONTANT 87,50 EUR"));
    auto encore = noe();
    ASSERT_TRUE(encore->charger());
    EXPECT_EQ(encore->CompteRenduARL, QStringList{doublon});
    EXPECT_EQ(encore->NbLotsAcceptes, 0);
    EXPECT_EQ(fac().count(u'\n'), 2);
    EXPECT_EQ(lire(QStringLiteral("SELECT COUNT(*) FROM NOEMIE WHERE Noemie_Date_Ok = '00000000'")),
              QStringLiteral("0"));

    // Alone: lot 009's sheet accepted, the lot counted once.
    noemie("009", 43, "930", "0", QStringLiteral("LOT 009 DEJA RECU - MONTANT 8,00 EUR"));
    auto seul = noe();
    ASSERT_TRUE(seul->charger());
    EXPECT_EQ(seul->NbLotsAcceptes, 1);
    EXPECT_TRUE(fac().contains(QStringLiteral("009,000000301,20260316,20260314,A,O,")));
}

// The return messages the mailbox analysis could not read are listed where
// the returns are looked at, from the teletransmission directory's
// Illisibles/, whether or not there is a return to settle.
TEST_F(NOE, MessagesIllisiblesMontres) {
    const QString teletrans = c.chemin(QStringLiteral("teletrans"));
    parametre(33, teletrans + u'/');
    auto vide = noe();
    ASSERT_TRUE(vide->charger());
    EXPECT_TRUE(vide->MessagesIllisibles.isEmpty());
    ASSERT_TRUE(QDir().mkpath(teletrans + QStringLiteral("/Illisibles")));
    for (const char* nom : {"Message_20260317_101500_02.eml", "Message_20260316_090000_01.eml", "note.txt"}) {
        QFile f(teletrans + QStringLiteral("/Illisibles/") + QLatin1String(nom));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    auto n = noe();
    ASSERT_TRUE(n->charger());
    EXPECT_EQ(n->message, QStringLiteral("Pas d'accusé de lot à Traiter"));
    EXPECT_EQ(n->MessagesIllisibles,
              (QStringList{teletrans + QStringLiteral("/Illisibles/Message_20260316_090000_01.eml"),
                           teletrans + QStringLiteral("/Illisibles/Message_20260317_101500_02.eml")}));
}

namespace {

// NOE's commit left in doubt by the disk: it landed, or (the base put back
// as before it) it did not.
struct NOEDoute : NOE, ::testing::WithParamInterface<bool> {
    const QString doute = ValidationIncertaine::texte();
    // The answer and the user read the doubt, never "rien n'a été modifié",
    // then `suite` (the sheets whose duplicates were not printed); nothing
    // is handed over by this run.
    void verifierDoute(RetoursNOE& n, const QString& suite = {}) {
        EXPECT_EQ(c.ihm->bilan().join(u'\n'), QString());
        n.quitter();
        EXPECT_EQ(reponse(), QStringLiteral("ERR3043 ") + doute + QStringLiteral("\r\n") + suite);
        EXPECT_TRUE(fac().isEmpty());
        EXPECT_TRUE(duplicatas.isEmpty());
    }
};

INSTANTIATE_TEST_SUITE_P(Validation, NOEDoute, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "Enregistree" : "NonEnregistree");
                         });

} // namespace

// The load's work: the next run hands over the lines that landed and dates
// nothing twice, or does the work once.
TEST_P(NOEDoute, ChargementNiDitNonFaitNiRefait) {
    const bool arrivee = GetParam();
    noemie("007", 41, "930", "0", QStringLiteral("LOT 007 ACCEPTE - MONTANT 87,50 EUR"));
    const QString avant = test::CopieAvantValidation(c);
    c.ihm->attendreMessage(Reponse::OK, doute, QStringLiteral("Gestion des Retours"));
    auto n = noe();
    {
        ValidationIncertaine panne;
        n->charger();
        ASSERT_TRUE(panne.faite()) << "no commit failed";
    }
    verifierDoute(*n);

    const QString lignes = QStringLiteral("007,000000101,20260316,20260314,A,O,000004550,Facture O K\r\n"
                                          "007,000000102,20260316,20260314,A,O,000001200,Facture O K\r\n");
    test::ProchaineExecution(c, arrivee ? QString() : avant);
    if (HasFatalFailure()) return;
    EXPECT_EQ(fac(), arrivee ? lignes : QString());
    auto encore = noe();
    ASSERT_TRUE(encore->charger());
    EXPECT_EQ(encore->NbLotsAcceptes, arrivee ? 0 : 1);
    EXPECT_EQ(fac(), lignes);
    EXPECT_EQ(etats(), QStringLiteral("000000101:41:EP:20260318:0:1;000000102:41:EP:20260318:0:1;"
                                      "000000103:41:MA:00000000:0:1;000000201:42::00000000:0:1;"
                                      "000000202:42::00000000:1:1;000000301:43::00000000:0:1"));
    EXPECT_EQ(lire(QStringLiteral("SELECT Noemie_Date_Ok FROM NOEMIE")), QStringLiteral("20260318"));
}

// The acknowledgement of a lot's rejected sheets: offered again only when
// it did not land, its line handed over once either way. Its duplicates are
// not printed in doubt: the box and the answer name the lot and the sheet,
// and say where to print it once the lot is settled.
TEST_P(NOEDoute, AcquittementNiDitNonFaitNiRefait) {
    const bool arrivee = GetParam();
    noemie("008", 42, "900", "2010      ", QStringLiteral("ACTE NON REMBOURSABLE, VOIR"), "000000201",
           kEmetteur, "9");
    auto n = noe();
    ASSERT_TRUE(n->charger());
    n->commencerParcours();
    const QString avant = test::CopieAvantValidation(c);
    c.ihm->attendreMessage(Reponse::Oui, QStringLiteral("factures rejetées de ce lot"));
    c.ihm->attendreMessage(Reponse::OK, doute, QStringLiteral("Gestion des Retours"));
    {
        ValidationIncertaine panne;
        n->Bouton_Traitement();
        ASSERT_TRUE(panne.faite()) << "no commit failed";
    }
    ASSERT_FALSE(c.ihm->vues().isEmpty());
    EXPECT_EQ(c.ihm->vues().last().texte,
              doute + QStringLiteral("\r\n\r\nLot 008 : duplicata non imprimé des FSE N° 201.\r\n"
                                     "Si ce lot n'est plus proposé au prochain traitement des retours, "
                                     "imprimez ces duplicatas depuis le Tableau de Bord FSE (menu Imprimer, "
                                     "Imprimé Cerfa FSE)."));
    verifierDoute(*n, QStringLiteral("Lot 008 : duplicata non imprimé des FSE N° 201\r\n"));

    const QString ligne =
        QStringLiteral("008,000000201,20260316,20260314,R,O,000002550,ACTE NON REMBOURSABLE, VOIR\r\n");
    test::ProchaineExecution(c, arrivee ? QString() : avant);
    if (HasFatalFailure()) return;
    EXPECT_EQ(fac(), arrivee ? ligne : QString());
    auto encore = noe();
    ASSERT_TRUE(encore->charger());
    EXPECT_EQ(encore->NbLotsRejetes, arrivee ? 0 : 1);
    if (!arrivee) {
        encore->commencerParcours();
        c.ihm->attendreMessage(Reponse::Oui, QStringLiteral("factures rejetées de ce lot"));
        encore->Bouton_Traitement();
        EXPECT_EQ(duplicatas, QList<std::int32_t>{201});
    }
    EXPECT_EQ(fac(), ligne);
    EXPECT_EQ(lire(QStringLiteral(
                  "SELECT Etat || ':' || \"Date_accusé\" FROM FSE WHERE IDLot = 42 ORDER BY No_Facture")),
              QStringLiteral("RJ:20260318;:00000000"));
    EXPECT_EQ(lire(QStringLiteral("SELECT DISTINCT Noemie_Date_Ok FROM NOEMIE")), QStringLiteral("20260318"));
}
