// Receipts and their acts, the amount still due, the deletion of a receipt
// with its payments, the identity of its paper care sheet, and the list of
// changed patient files; then the receipt's identification data.
#include "BaseRecettesTest.h"

#include "printing/TableEditionFSE.h"
#include "receipts/EditionRecette.h"
#include "receipts/Paiements.h"
#include "receipts/Recettes.h"

namespace {

using dialogues::Reponse;
using test::PosteRecettes;

// Inputs and expected amounts go through the same conversion, so the checks compare Montant values
// and not the way a number is written.
Montant montant(const char* texte) {
    return ConvertirEnMontant(QString::fromUtf8(texte));
}

// The identifier goes into the SQL between double quotes, as written in the table. SQLite may take
// an unknown name in double quotes as plain text, so a misspelt column can come back as its own
// name instead of raising an error.
QString colonne(const PosteRecettes& poste, std::int32_t id, const char* nom) {
    return poste.sql(
        QStringLiteral("SELECT \"%1\" FROM FSOINS WHERE ID = %2").arg(QString::fromUtf8(nom)).arg(id));
}

// Amounts are stored as whole ten-thousandths, so 20.00 is held as 200000. Text that is not a
// number becomes 0 here, so an expected 0 does not by itself prove that the row exists.
Montant montantStocke(const PosteRecettes& poste, std::int32_t id, const char* nom) {
    return Montant::depuisDixMilliemes(colonne(poste, id, nom).toLongLong());
}

// A care sheet's receipt as the payment-entry window makes it.
std::int32_t recette(PosteRecettes& poste, const char* dossier, const char* honoraires, const char* resteDu,
                     const char* monnaie = "E") {
    // The receipt is not passed as an argument: EnregistrerRecetteFS reads it from this shared
    // record inside the state, so it has to be filled before the call.
    FeuilleSoinsPaiement& f = poste.recettes.feuilleSoinsPaiement;
    // The record outlives each call. Without this reset, a field set for an earlier receipt would
    // slip into the next one.
    f = FeuilleSoinsPaiement{};
    f.Dossier = QString::fromUtf8(dossier);
    f.DateFS = QDate(2001, 3, 15);
    f.Honoraires = montant(honoraires);
    f.ResteDu = montant(resteDu);
    f.Cotation = QStringLiteral("C+MNO");
    f.NumFSE = QStringLiteral("000000123");
    f.Nom = QStringLiteral("D'ALBRET");
    f.Prenom = QStringLiteral("Jeanne");
    f.DateNaiss = QStringLiteral("01/02/1960");
    f.RangGem = 1;
    f.NumSS = QStringLiteral("260027512345678");
    // Both amounts are taken in the currency given here. The last argument is the default payer;
    // left empty, it is stored as NULL.
    return EnregistrerRecetteFS(poste.recettes, poste.bases, QString::fromUtf8(monnaie), QString());
}

TEST(Recettes, CreationDansLesDeuxMonnaies) {
    PosteRecettes poste;
    // Each case gives the currency text, the letter stored, the amount entered and the amounts
    // expected in both currencies. At 6.55957 Francs to the Euro, 100 E gives 655.957, kept as
    // 655.96, and 100 F gives 15.2449, kept as 15.24. The text " euros" shows that a leading blank
    // and lower case are accepted; the empty text and "Z" both fall back to Francs.
    const struct {
        const char* monnaie;
        const char* lettre;
        const char *honoraires, *francs, *euros;
    } cas[] = {
        {"E", "E", "100", "655.96", "100"}, {" euros", "E", "100", "655.96", "100"},
        {"F", "F", "100", "100", "15.24"},  {"", "F", "100", "100", "15.24"},
        {"Z", "F", "100", "100", "15.24"},
    };
    for (const auto& c : cas) {
        const std::int32_t id = recette(poste, "00012", c.honoraires, c.honoraires, c.monnaie);
        // An id of 0 means that nothing was saved, so the column checks below would have no row to
        // read.
        ASSERT_NE(id, 0) << c.monnaie;
        EXPECT_EQ(colonne(poste, id, "Monnaie"), QString::fromUtf8(c.lettre));
        EXPECT_EQ(montantStocke(poste, id, "Honoraires"), montant(c.francs)) << c.monnaie;
        EXPECT_EQ(montantStocke(poste, id, "Honoraires_E"), montant(c.euros)) << c.monnaie;
        EXPECT_EQ(montantStocke(poste, id, "ResteDu"), montant(c.francs)) << c.monnaie;
        EXPECT_EQ(montantStocke(poste, id, "ResteDu_E"), montant(c.euros)) << c.monnaie;
    }
    const std::int32_t id = recette(poste, "00012", "20", "20");
    EXPECT_EQ(colonne(poste, id, "Nom"), QStringLiteral("D'ALBRET"));
    EXPECT_EQ(colonne(poste, id, "DateFS"), QStringLiteral("2001-03-15"));
    EXPECT_EQ(colonne(poste, id, "NumFSE"), QStringLiteral("000000123"));
    // The engine itself is asked whether the column is NULL, because the text of the column could
    // not tell NULL from an empty string.
    EXPECT_TRUE(
        poste.sql(QStringLiteral("SELECT PayeurParDefaut IS NULL FROM FSOINS WHERE ID = %1").arg(id)) ==
        QStringLiteral("1"));
    // Six receipts were made for this patient file, yet it is listed once, on five digits and
    // followed by a comma.
    EXPECT_EQ(GetDossiersModifies(poste.recettes), QStringLiteral("00012,"));

    // Texts cut to their widths; a default payer written when given; no
    // patient file: "00000", and nothing noted.
    FeuilleSoinsPaiement& f = poste.recettes.feuilleSoinsPaiement;
    // This is the same record that recette() filled, so it is cleared first; otherwise the patient
    // file 00012 and the name from the previous receipt would still be in it.
    f = FeuilleSoinsPaiement{};
    f.Nom = QString(40, u'N');
    f.Cotation = QString(120, u'C');
    f.NumSS = QString(20, u'1');
    f.RangGem = 99;
    f.NumFSE = QStringLiteral("000000000");
    f.ComplementAssure = 1;
    f.NomAssure = QStringLiteral("ASSURE");
    f.CMU_Compl = true;
    f.Mutuelle = QStringLiteral("123456789012");
    f.CoordCaisse = QStringLiteral("017511234XX");
    // The length is given because the bytes contain a zero: built from the literal alone, the
    // array would stop after two bytes. The same four bytes must come back from the identity
    // reading further down.
    f.GrpInfos = QByteArray("\x01\x02\x00\x03", 4);
    const std::int32_t item =
        EnregistrerRecetteFS(poste.recettes, poste.bases, QStringLiteral("F"), QStringLiteral("Le patient"));
    ASSERT_NE(item, 0);
    EXPECT_GT(item, id);
    EXPECT_EQ(colonne(poste, item, "Dossier"), QStringLiteral("00000"));
    // The values set above are longer than their columns and are cut without an error: 40
    // characters to 30 here, 120 to 100 for the Cotation, 20 to 15 for NumSS, 12 to 10 for the
    // Mutuelle and 11 to 9 for CoordCaisse.
    EXPECT_EQ(colonne(poste, item, "Nom"), QString(30, u'N'));
    EXPECT_EQ(colonne(poste, item, "Cotation"), QString(100, u'C'));
    EXPECT_EQ(colonne(poste, item, "NumSS"), QString(15, u'1'));
    EXPECT_EQ(colonne(poste, item, "PayeurParDefaut"), QStringLiteral("Le patient"));
    EXPECT_EQ(colonne(poste, item, "Mutuelle"), QStringLiteral("1234567890"));
    EXPECT_EQ(colonne(poste, item, "CoordCaisse"), QStringLiteral("017511234"));
    EXPECT_EQ(f.ComplementAssure, 0); // a complement serves one receipt
    EXPECT_EQ(GetDossiersModifies(poste.recettes), QStringLiteral("00012,"));
    EXPECT_EQ(LireRangGem(poste.recettes, poste.bases, item), 99);
    EXPECT_EQ(LireRangGem(poste.recettes, poste.bases, id), 1);
    // A missing receipt answers -1, which cannot be confused with the values 1 and 99 read just
    // above.
    EXPECT_EQ(LireRangGem(poste.recettes, poste.bases, 9999), -1);

    InfosEditionFSE identite;
    identite.NomPrenomPS = QStringLiteral("DR@X");
    QByteArray groupes;
    QStringList caisses;
    // The stored CoordCaisse "017511234" is split into 2, 3 and 4 characters, "01", "751" and
    // "1234", and handed to the function given by the caller. The text this function returns
    // becomes DestNomCaisse; the list keeps its arguments so that the split can be checked.
    ASSERT_TRUE(LireIdentitePatientFS(poste.recettes, poste.bases, item, identite, groupes,
                                      [&](const QString& r, const QString& c, const QString& ce) {
                                          caisses << r << c << ce;
                                          return QStringLiteral("CPAM de Paris");
                                      }));
    // Name and first name are joined with a blank even when the first name is empty, hence the
    // trailing blank. The RangGem of 99 on this receipt does not remove it.
    EXPECT_EQ(identite.NomBeneficiaire, QString(30, u'N') + u' ');
    EXPECT_EQ(identite.NomAssure, QStringLiteral("ASSURE"));
    EXPECT_TRUE(identite.CmuComplementaire);
    EXPECT_EQ(identite.IdentificationMutuelle, QStringLiteral("1234567890"));
    EXPECT_EQ(identite.DestNomCaisse, QStringLiteral("CPAM de Paris"));
    EXPECT_EQ(caisses, (QStringList{"01", "751", "1234"}));
    EXPECT_EQ(groupes, QByteArray("\x01\x02\x00\x03", 4));
    EXPECT_EQ(identite.NomPrenomPS, QStringLiteral("DR@X")); // the caller's
    EXPECT_FALSE(LireIdentitePatientFS(poste.recettes, poste.bases, 9999, identite, groupes, {}));
    // The same objects were filled by the previous reading, so this shows that a failed one clears
    // them and leaves no other patient's identity behind.
    EXPECT_TRUE(identite.NomBeneficiaire.isEmpty() && groupes.isEmpty());
}

// A field that refuses its value leaves no half receipt.
TEST(Recettes, EchecDUnChampNEnregistreRien) {
    PosteRecettes poste;
    // Unlike the name or the Cotation, which are cut to their width, 300 characters in this field
    // make the whole save fail.
    poste.recettes.feuilleSoinsPaiement.InfosSupp = QString(300, u'x');
    poste.recettes.feuilleSoinsPaiement.Dossier = QStringLiteral("7");
    EXPECT_EQ(EnregistrerRecetteFS(poste.recettes, poste.bases, QStringLiteral("E"), QString()), 0);
    EXPECT_EQ(poste.sql(QStringLiteral("SELECT COUNT(*) FROM FSOINS")), QStringLiteral("0"));
    // The patient file is noted although no row was written, so an entry in the list does not
    // prove that a receipt was saved. The text "7" is also brought to five digits.
    EXPECT_EQ(GetDossiersModifies(poste.recettes), QStringLiteral("00007,"));
}

TEST(Recettes, ActesDuneRecette) {
    PosteRecettes poste;
    const std::int32_t id = recette(poste, "00012", "20", "0");
    ASSERT_TRUE(EnregistrerFSoinsActe(poste.recettes, poste.bases, *poste.ihm, QStringLiteral("000000000"),
                                      id, QStringLiteral("2AMI1.5+IFD+MCI"), Taux::depuisEntier(1),
                                      QStringLiteral("15/03/2001"), montant("20")));
    // Four columns are joined into one text so that a single query checks them. The date is turned
    // into year-month-day order, the amount 20 is held in ten-thousandths as 200000, and the
    // coefficient 1 in millionths as 1000000.
    EXPECT_EQ(
        poste.sql(QStringLiteral("SELECT CODE_ACTE || '/' || DATE_EXEC || '/' || MONTANT_ACTE || '/' || "
                                 "COEFF_ACTE FROM FSOINS_ACTES WHERE ID_FSOINS = %1")
                      .arg(id)),
        QStringLiteral("2AMI1.5+IFD+MCI/2001-03-15/200000/1000000"));
    // A value the table refuses: the box, and false.
    poste.ihm->attendreMessage(Reponse::OK, QStringLiteral("Une erreur s'est produite : "),
                               QStringLiteral("EnregistrerFSoinsActe"));
    // The refused value is the number of twenty digits; the other arguments are acceptable ones.
    // The message has to be announced before the call that shows it.
    EXPECT_FALSE(EnregistrerFSoinsActe(poste.recettes, poste.bases, *poste.ihm, QString(20, u'9'), id,
                                       QStringLiteral("C"), Taux::depuisEntier(1),
                                       QStringLiteral("15/03/2001"), montant("20")));
    // After a failed opening: the box as well; before any opening: false, silently.
    PosteRecettes absente(false, false);
    EXPECT_FALSE(EnregistrerFSoinsActe(absente.recettes, absente.bases, *absente.ihm, QString(), 1,
                                       QStringLiteral("C"), Taux(), QString(), Montant()));
    // The result is ignored on purpose: what matters is that an opening has now been tried and has
    // failed. That alone changes the next call, which has the same arguments as the silent one
    // above but shows the box.
    OuvrirBasePaiements(absente.recettes, absente.bases, absente.requete, *absente.ihm, false);
    absente.ihm->attendreMessage(Reponse::OK, QStringLiteral("Une erreur s'est produite : "),
                                 QStringLiteral("EnregistrerFSoinsActe"));
    EXPECT_FALSE(EnregistrerFSoinsActe(absente.recettes, absente.bases, *absente.ihm, QString(), 1,
                                       QStringLiteral("C"), Taux(), QString(), Montant()));
}

TEST(Recettes, ResteDuAjouteRemplaceEtLu) {
    PosteRecettes poste;
    const std::int32_t id = recette(poste, "00012", "30", "30");
    // Creating the receipt has already noted 00012. The list is emptied so that the check after
    // the loop shows what MajResteDu adds by itself.
    ViderDossiersModifies(poste.recettes);
    // The cases run on one receipt and each starts from the amount the previous one left, so their
    // order matters: 30, then 0, 80, 30, 40 and at last 15.24 Euros. The other column follows by
    // conversion, for example 80 x 6.55957 = 524.7656, stored as 524.77.
    const struct {
        bool ajouter;
        const char* montant;
        bool euros;
        const char *euro, *franc;
    } cas[] = {
        {true, "-50", true, "0", "0"},          // never below 0
        {false, "80", true, "80", "524.77"},    // replaced
        {true, "-50", true, "30", "196.79"},    // 80 - 50
        {true, "10.004", true, "40", "262.38"}, // rounded to the cent
        {false, "100", false, "15.24", "100"},  // in Francs
    };
    for (const auto& c : cas) {
        ASSERT_TRUE(MajResteDu(poste.recettes, poste.bases, c.ajouter, id, montant(c.montant), c.euros));
        EXPECT_EQ(montantStocke(poste, id, "ResteDu_E"), montant(c.euro)) << c.montant;
        EXPECT_EQ(montantStocke(poste, id, "ResteDu"), montant(c.franc)) << c.montant;
    }
    EXPECT_EQ(GetDossiersModifies(poste.recettes), QStringLiteral("00012,"));
    Montant du;
    QString monnaie;
    ASSERT_TRUE(LireResteDu(poste.recettes, poste.bases, id, du, monnaie));
    EXPECT_EQ(monnaie, QStringLiteral("E")); // the receipt's own currency
    // The last update was made in Francs, but the receipt was created in Euros, so the reading
    // answers with the Euro column: 100 F is 15.24 E.
    EXPECT_EQ(du, montant("15.24"));
    const std::int32_t franc = recette(poste, "00013", "10", "7", "F");
    ASSERT_TRUE(LireResteDu(poste.recettes, poste.bases, franc, du, monnaie));
    EXPECT_EQ(monnaie, QStringLiteral("F"));
    EXPECT_EQ(du, montant("7"));
    // A missing receipt: true for the update, false for the reading.
    EXPECT_TRUE(MajResteDu(poste.recettes, poste.bases, true, 9999, montant("1"), true));
    EXPECT_FALSE(LireResteDu(poste.recettes, poste.bases, 9999, du, monnaie));
    EXPECT_FALSE(LireResteDu(poste.recettes, poste.bases, 0, du, monnaie));
    // Both variables still held 7 and "F" from the previous successful reading, so a failed one
    // must reset them.
    EXPECT_EQ(du, Montant());
    EXPECT_TRUE(monnaie.isEmpty());
}

TEST(Recettes, SuppressionAvecSesPaiementsEtSesActes) {
    PosteRecettes poste;
    const std::int32_t premiere = recette(poste, "00012", "30", "0");
    const std::int32_t seconde = recette(poste, "00013", "30", "0");
    ViderDossiersModifies(poste.recettes);
    // The payments of the two receipts are entered in turn, so the rows of one do not follow each
    // other. A deletion that stopped at the first row of another receipt, or ran on past its own,
    // would show up below.
    for (const std::int32_t id : {premiere, seconde, premiere, seconde}) {
        // Key and group start at 0 for every line, which makes each one a new payment; four rows
        // exist after the loop.
        std::int32_t cle = 0, groupe = 0;
        ASSERT_TRUE(EnregistrerLignePaiement(poste.recettes, poste.bases, cle, id,
                                             QStringLiteral("15/03/2001|15.00|E|ESP|A||||"), {}, 0, groupe));
    }
    ASSERT_TRUE(EnregistrerFSoinsActe(poste.recettes, poste.bases, *poste.ihm, {}, seconde,
                                      QStringLiteral("C"), Taux::depuisEntier(1),
                                      QStringLiteral("15/03/2001"), montant("30")));
    // The receipt whose payments are the last of the index.
    ASSERT_TRUE(SupprimerRecette(poste.recettes, poste.bases, *poste.ihm, seconde));
    // The ID column of PAIEMENTS holds the receipt's id and not a key of its own, so the two
    // payments left give the same number twice.
    EXPECT_EQ(poste.sql(QStringLiteral("SELECT GROUP_CONCAT(ID) FROM PAIEMENTS")),
              QStringLiteral("%1,%1").arg(premiere));
    EXPECT_EQ(poste.sql(QStringLiteral("SELECT COUNT(*) FROM FSOINS_ACTES")), QStringLiteral("0"));
    EXPECT_EQ(poste.sql(QStringLiteral("SELECT GROUP_CONCAT(ID) FROM FSOINS")), QString::number(premiere));
    // The list was emptied before the payments were entered. Only the deletion shows in it: saving
    // payments for the first receipt did not note 00012.
    EXPECT_EQ(GetDossiersModifies(poste.recettes), QStringLiteral("00013,"));
    // Payments without their receipt row are deleted all the same.
    poste.executer(QStringLiteral("DELETE FROM FSOINS"));
    ASSERT_TRUE(SupprimerRecette(poste.recettes, poste.bases, *poste.ihm, premiere));
    EXPECT_EQ(poste.sql(QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS")), QStringLiteral("0"));
    EXPECT_FALSE(SupprimerRecette(poste.recettes, poste.bases, *poste.ihm, 0));

    // A failure part-way: the box, and nothing deleted.
    const std::int32_t troisieme = recette(poste, "00014", "30", "0");
    std::int32_t cle = 0, groupe = 0;
    ASSERT_TRUE(EnregistrerLignePaiement(poste.recettes, poste.bases, cle, troisieme,
                                         QStringLiteral("15/03/2001|15.00|E|ESP|A||||"), {}, 0, groupe));
    // The trigger makes the engine refuse the deletion of any FSOINS row. The payment still
    // counted at the end shows that the whole deletion is undone as one unit. The trigger stays in
    // the base, so no later step of this test could delete a receipt.
    poste.executer(QStringLiteral(
        "CREATE TRIGGER refus BEFORE DELETE ON FSOINS BEGIN SELECT RAISE(ABORT, 'refus'); END"));
    poste.ihm->attendreMessage(
        Reponse::OK,
        QStringLiteral("Problème d'accès à la base de données des recettes, \r\nL'information "
                       "paiement de la Feuille de Soins n'a pas pu être supprimée."),
        QStringLiteral("Suppression de recette"));
    EXPECT_FALSE(SupprimerRecette(poste.recettes, poste.bases, *poste.ihm, troisieme));
    EXPECT_EQ(poste.sql(QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS")), QStringLiteral("1"));
}

TEST(DossiersModifies, ChaqueDossierUneFoisDansLOrdre) {
    EtatRecettes recettes;
    // The second 12 is dropped and the first keeps its place, while 0 and -5 are not patient files
    // and are skipped.
    for (const std::int64_t n : {12, 345, 12, 0, -5, 7})
        AjouterDossierModifie(recettes, n);
    EXPECT_EQ(GetDossiersModifies(recettes), QStringLiteral("00012,00345,00007,"));
    ViderDossiersModifies(recettes);
    EXPECT_TRUE(GetDossiersModifies(recettes).isEmpty());
    // Five digits are a minimum: a longer number is not cut.
    EXPECT_EQ(FormatDossier(123456), QStringLiteral("123456"));
    EXPECT_EQ(NumeroDossier(QStringLiteral("00012")), 12);
    // Text that is not a number gives 0, a value that AjouterDossierModifie ignores.
    EXPECT_EQ(NumeroDossier(QStringLiteral("abc")), 0);
}

TEST(EditionRecette, LectureEtEcritureDeLIdentification) {
    PosteRecettes poste;
    const std::int32_t id = recette(poste, "00012", "20", "20");
    RecetteEdition r;
    // The same function serves both directions: the first flag is true to read the receipt into
    // the record and false to write it back; the last one asks for a message if the receipt is not
    // found.
    ASSERT_TRUE(TransfererRecetteEdition(poste.recettes, poste.bases, *poste.ihm, id, true, r, true));
    EXPECT_EQ(r.Libelle, QStringLiteral("D'ALBRET Jeanne"));
    EXPECT_EQ(r.Dossier, QStringLiteral("00012"));
    EXPECT_EQ(r.DateFS, QDate(2001, 3, 15));
    // In this record 1 stands for Euros and 0 for Francs, whereas the table holds a letter.
    EXPECT_EQ(r.Monnaie, 1);
    EXPECT_EQ(r.Montant, montant("20"));
    EXPECT_EQ(r.Cotation, QStringLiteral("C+MNO"));

    // Written back: the label cut in two halves of 30, the patient file on
    // five digits, both amounts.
    r.Libelle = QStringLiteral("SERIE ") + QString(33, u'L');
    r.Dossier = QStringLiteral("12");
    r.Monnaie = 0;
    r.Montant = montant("100");
    r.HorsConvention = 1;
    r.PayeurParDefaut = QString(110, u'P');
    ASSERT_TRUE(TransfererRecetteEdition(poste.recettes, poste.bases, *poste.ihm, id, false, r, true));
    EXPECT_EQ(colonne(poste, id, "Nom"), r.Libelle.left(30));
    EXPECT_EQ(colonne(poste, id, "Prenom"), r.Libelle.mid(30));
    EXPECT_EQ(colonne(poste, id, "Dossier"), QStringLiteral("00012"));
    EXPECT_EQ(montantStocke(poste, id, "Honoraires"), montant("100"));
    EXPECT_EQ(montantStocke(poste, id, "Honoraires_E"), montant("15.24"));
    // The flag is 1 in the record but -1 in the table, and the reading further down turns it back
    // into 1.
    EXPECT_EQ(colonne(poste, id, "HorsConvention"), QStringLiteral("-1"));
    EXPECT_EQ(colonne(poste, id, "PayeurParDefaut").size(), 100);
    // RangGem 1: read back with a blank between the halves; 99: whole.
    RecetteEdition relu;
    ASSERT_TRUE(TransfererRecetteEdition(poste.recettes, poste.bases, *poste.ihm, id, true, relu, false));
    // With RangGem 1 the label comes back as 40 characters for the 39 written, because of the
    // added blank. With 99 the halves are joined directly and the label is the one written.
    EXPECT_EQ(relu.Libelle, r.Libelle.left(30) + u' ' + r.Libelle.mid(30));
    poste.executer(QStringLiteral("UPDATE FSOINS SET RangGem = 99 WHERE ID = %1").arg(id));
    ASSERT_TRUE(TransfererRecetteEdition(poste.recettes, poste.bases, *poste.ihm, id, true, relu, false));
    EXPECT_EQ(relu.Libelle, r.Libelle);
    EXPECT_EQ(relu.HorsConvention, 1);
    r.Libelle = QStringLiteral("MARTIN PAUL");
    r.Dossier.clear();
    ASSERT_TRUE(TransfererRecetteEdition(poste.recettes, poste.bases, *poste.ihm, id, false, r, false));
    // An empty patient file is stored as "00000" and read back as empty, so the zeros do not
    // appear in the record.
    EXPECT_EQ(colonne(poste, id, "Dossier"), QStringLiteral("00000"));
    // The row was just written in Francs. The blank and lower-case letter show that the reading
    // still recognises Euros. "MARTIN PAUL" fits in Nom and leaves Prenom empty, so the blank of
    // RangGem 1 ends the label.
    poste.executer(QStringLiteral("UPDATE FSOINS SET RangGem = 1, Monnaie = ' e' WHERE ID = %1").arg(id));
    ASSERT_TRUE(TransfererRecetteEdition(poste.recettes, poste.bases, *poste.ihm, id, true, relu, false));
    EXPECT_EQ(relu.Libelle, QStringLiteral("MARTIN PAUL "));
    EXPECT_TRUE(relu.Dossier.isEmpty());
    EXPECT_EQ(relu.Monnaie, 1);

    // A receipt that is not there: the message only when asked, the record
    // left as it was.
    RecetteEdition garde = relu;
    EXPECT_FALSE(TransfererRecetteEdition(poste.recettes, poste.bases, *poste.ihm, 9999, true, relu, false));
    poste.ihm->attendreMessage(Reponse::OK,
                               QStringLiteral("Editon impossible, recette introuvable dans la base."),
                               QStringLiteral("Lecture de la table FSOINS"));
    EXPECT_FALSE(TransfererRecetteEdition(poste.recettes, poste.bases, *poste.ihm, 9999, true, relu, true));
    EXPECT_EQ(relu.Libelle, garde.Libelle);
    PosteRecettes fermee(false);
    // The message was asked for, yet none is expected here: without an open base the function just
    // returns false.
    EXPECT_FALSE(TransfererRecetteEdition(fermee.recettes, fermee.bases, *fermee.ihm, 1, true, relu, true));
}

} // namespace
