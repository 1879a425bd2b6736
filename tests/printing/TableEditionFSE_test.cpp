// The print table of a care sheet, filled from its information groups.
#include "printing/ContexteImpression.h"
#include "printing/TableEditionFSE.h"
#include "support/NomsDeCas.h"

#include <gtest/gtest.h>

namespace {

// The two act dates of the default demo sheet. The table holds one row per act date, so a date is
// enough to pick the row a test reads.
const QDate k14(2024, 3, 14), k15(2024, 3, 15);

// The identities a caller passes beside the groups. They are chosen to show where each value
// lands: EnteteLigne2 comes out in Adresse1, for example, and the practitioner's name is not the
// one the groups carry.
InfosEditionFSE infos() {
    InfosEditionFSE i;
    i.NomBeneficiaire = QStringLiteral("DUPONT Marie");
    i.NomAssure = QStringLiteral("DUPONT Jean");
    i.NomPrenomPS = QStringLiteral("DURAND@PIERRE");
    i.EnteteLigne1 = QStringLiteral("Cabinet du Dr Martin");
    i.EnteteLigne2 = QStringLiteral("12 rue des Lilas");
    i.EnteteLigne3 = QStringLiteral("75011 PARIS");
    i.CodeCouverture = QStringLiteral("Code Couverture 0100");
    // Longer than the column on purpose: of these 60 letters the table keeps 50, which the first
    // test checks.
    i.DestNomCaisse = QString(60, u'C');
    return i;
}

class TableEdition : public testing::Test {
protected:
    // The number 000001234 and the duplicate flag are fixed here, so the NoFSE and Dupplicata
    // values expected below come from this call and not from the demo sheet.
    bool remplir(const test::FeuilleDemo& f, const InfosEditionFSE& i = infos()) {
        return RemplitTableEditionFSE(Impressions(c.ctx), c.ctx.bases, c.ctx.ihm(),
                                      QStringLiteral("000001234"), true, test::groupesFeuille(f), i);
    }
    db::Valeur champ(const QDate& d, const char* nom) { return c.champEdition(d, QString::fromUtf8(nom)); }

    test::ContexteImpression c;
};

} // namespace

// The demo sheet has acts on two days, so two rows. Acts of the 14th are joined with " + " in
// Cotation and their amounts summed. On the 15th the allowances stay out of Cotation and
// CumulActe, and go to CumulIK, NombreIK and CumulID.
TEST_F(TableEdition, UneLigneParDateLesActesDuMemeJourSAjoutentALaCotation) {
    ASSERT_TRUE(remplir({}));
    EXPECT_EQ(c.lignesEdition(), 2);
    EXPECT_EQ(champ(k14, "Cotation").texte(), QStringLiteral("C + 02AMI1,5"));
    EXPECT_EQ(champ(k14, "CumulActe").montant(), Montant::depuisCentimes(4390));
    // The place of the last act merged, the other columns of the first.
    EXPECT_EQ(champ(k15, "CodeLieu").texte(), QStringLiteral("0"));
    EXPECT_EQ(champ(k15, "Cotation").texte(), QStringLiteral("V"));
    EXPECT_EQ(champ(k15, "CumulIK").montant(), Montant::depuisCentimes(732));
    EXPECT_EQ(champ(k15, "NombreIK").entier(), 12);
    EXPECT_EQ(champ(k15, "CumulID").montant(), Montant::depuisCentimes(250));
    EXPECT_EQ(champ(k15, "CumulActe").montant(), Montant::depuisCentimes(2500));
    // Totals belong to the sheet, not to the row's day: 43.90 of the 14th plus 25.00, 7.32 and
    // 2.50 of the 15th make 78.72, which is also 55.10 + 23.62.
    EXPECT_EQ(champ(k14, "TotalFacture").montant(), Montant::depuisCentimes(7872));
    EXPECT_EQ(champ(k14, "TotalAMO").montant(), Montant::depuisCentimes(5510));
    EXPECT_EQ(champ(k14, "TotalAMC").montant(), Montant::depuisCentimes(2362));
    EXPECT_EQ(champ(k14, "NoFSE").texte(), QStringLiteral("000001234"));
    // The row of the 14th carries the sheet's own date, the 15th, and not its act date.
    EXPECT_EQ(champ(k14, "DateFSE").date().date(), k15);
    EXPECT_TRUE(champ(k14, "Dupplicata").oui());
    EXPECT_EQ(champ(k14, "NoIdentPS").texte(), QStringLiteral("12 3 45678 9"));
    EXPECT_EQ(champ(k14, "NoImmat").texte(), QStringLiteral("1850375123456 42"));
    EXPECT_EQ(champ(k14, "DateNaissance").texte(), QStringLiteral("12/03/1985"));
    EXPECT_EQ(champ(k14, "Qualite").texte(), QStringLiteral("00"));
    EXPECT_EQ(champ(k14, "NomCaissePrincipale").texte(), QString(50, u'C'));
    EXPECT_EQ(champ(k14, "Adresse1").texte(), QStringLiteral("12 rue des Lilas"));
    // Only the code and its space are compared, because a label follows in the same column.
    EXPECT_EQ(champ(k14, "CodeSpecialitePS").texte().left(3), QStringLiteral("01 "));
}

// Allowances count in their own columns only. IKM and IKS add up to 8 + 2 = 10 in NombreIK and
// 5.00 + 1.00 = 6.00 in CumulIK, while the 3.00 of IFA goes to CumulID.
TEST_F(TableEdition, DesIndemnitesSeulesLaissentLaCotationVide) {
    test::FeuilleDemo f;
    // An act is given as group, date, code, quantity, coefficient in hundredths and amount in
    // centimes, so "000100" is a coefficient of 1 and "0000500" is 5.00.
    f.actes = {{1610, "20240314", "IKM", "08", "000100", "0000500"},
               {1610, "20240314", "IKS", "02", "000100", "0000100"},
               {1610, "20240314", "IFA", "01", "000100", "0000300"}};
    ASSERT_TRUE(remplir(f));
    // Qt compares a null string equal to an empty one, so this accepts either.
    EXPECT_EQ(champ(k14, "Cotation").texte(), QString());
    EXPECT_EQ(champ(k14, "NombreIK").entier(), 10);
    EXPECT_EQ(champ(k14, "CumulIK").montant(), Montant::depuisCentimes(600));
    EXPECT_EQ(champ(k14, "CumulID").montant(), Montant::depuisCentimes(300));
    EXPECT_EQ(champ(k14, "CumulActe").montant(), Montant());
}

struct CasNumeroPS {
    const char* numero;
    const char* imprime;
};
class NumeroPS : public testing::TestWithParam<CasNumeroPS> {};
TEST_P(NumeroPS, SeGroupeDeuxUnCinq) {
    EXPECT_EQ(FormatNumeroPS(QString::fromUtf8(GetParam().numero)), QString::fromUtf8(GetParam().imprime));
}
// Eight digits are cut 2-1-5. A shorter number is first filled with zeros on the left, so 345678
// becomes 00345678 and prints as 00 3 45678. A number with a letter is left as it is, and an empty
// one stays empty instead of turning into zeros.
INSTANTIATE_TEST_SUITE_P(Cas, NumeroPS,
                         testing::Values(CasNumeroPS{"12345678", "12 3 45678"},
                                         CasNumeroPS{"345678", "00 3 45678"},
                                         CasNumeroPS{"2A345678", "2A345678"}, CasNumeroPS{"", ""}),
                         [](const testing::TestParamInfo<CasNumeroPS>& i) {
                             // gtest needs a distinct name for each case, so the index goes in
                             // with the text, which is empty in the last case.
                             return test::NomDeCas(i.index, {QString::fromUtf8(i.param.numero)});
                         });

struct CasCotation {
    const char* quantite;
    const char* code;
    const char* coefficient;
    const char* element;
};
class ElementDeCotation : public testing::TestWithParam<CasCotation> {};
TEST_P(ElementDeCotation, SEcritCommeLaFeuille) {
    const CasCotation& c = GetParam();
    EXPECT_EQ(ElementCotation(QString::fromUtf8(c.quantite), QString::fromUtf8(c.code),
                              QString::fromUtf8(c.coefficient)),
              QString::fromUtf8(c.element));
}
// A quantity of 1 is left out, written 01 or 1, and so is a coefficient of 100 hundredths. Other
// coefficients lose their trailing zeros: 150 gives 1,5, 2500 gives 25 and 925 gives 9,25. A
// quantity that is not a number is printed as it stands, while such a coefficient is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cas, ElementDeCotation,
    testing::Values(CasCotation{"01", "C", "000100", "C"}, CasCotation{"02", "AMI", "000150", "02AMI1,5"},
                    CasCotation{"01", "K", "002500", "K25"}, CasCotation{"03", "AMS", "000925", "03AMS9,25"},
                    CasCotation{"xx", "C", "abc", "xxC"}, CasCotation{"1", "Z", "100", "Z"}),
    [](const testing::TestParamInfo<CasCotation>& i) {
        return test::NomDeCas(i.index, {QString::fromUtf8(i.param.element)});
    });

// The three date columns stay null when the sheet has no such date. The birth date is held as text
// with its slashes, so an empty one leaves "//". A quality of one digit is filled to two.
TEST_F(TableEdition, LesDatesAbsentesNeSontPasEcritesEtUneNaissanceVideSImprimeBarres) {
    test::FeuilleDemo f;
    f.naissance = "";
    f.qualite = "1";
    ASSERT_TRUE(remplir(f));
    EXPECT_TRUE(champ(k14, "DateMaternite").estNul());
    EXPECT_TRUE(champ(k14, "DateAccidentAT").estNul());
    EXPECT_TRUE(champ(k14, "DateEntentePrealable").estNul());
    EXPECT_EQ(champ(k14, "DateNaissance").texte(), QStringLiteral("//"));
    EXPECT_EQ(champ(k14, "Qualite").texte(), QStringLiteral("01"));
}

struct CasNomPS {
    const char* nomPrenom;
    const char* entete1;
    const char* imprime;
};
class NomImprime : public testing::TestWithParam<CasNomPS> {};
// The first header line is printed only when the given identity matches the groups' name, whatever
// the case and accents. With no header line, the family name is printed in capitals. When the
// identity differs, the header is ignored and the groups' name, MARTIN CLAIRE, is printed.
TEST_P(NomImprime, SuitLIdentiteDuPraticien) {
    test::ContexteImpression c;
    InfosEditionFSE i = infos();
    i.NomPrenomPS = QString::fromUtf8(GetParam().nomPrenom);
    i.EnteteLigne1 = QString::fromUtf8(GetParam().entete1);
    ASSERT_TRUE(RemplitTableEditionFSE(Impressions(c.ctx), c.ctx.bases, c.ctx.ihm(), QStringLiteral("1"),
                                       false, test::groupesFeuille({}), i));
    EXPECT_EQ(c.champEdition(k14, QStringLiteral("NomPS")).texte(), QString::fromUtf8(GetParam().imprime));
}
INSTANTIATE_TEST_SUITE_P(Cas, NomImprime,
                         testing::Values(CasNomPS{"Martin@Claire", "", "MARTIN"},
                                         CasNomPS{"martin@clâire", "Docteur Claire MARTIN",
                                                  "Docteur Claire MARTIN"},
                                         CasNomPS{"DURAND@PIERRE", "Cabinet", "MARTIN CLAIRE"}),
                         [](const testing::TestParamInfo<CasNomPS>& i) {
                             return test::NomDeCas(i.index, {QString::fromUtf8(i.param.imprime)});
                         });

// The two columns are built differently: the convention column holds the label alone, the
// speciality column the code followed by its label.
TEST_F(TableEdition, LesCodesNonSignificatifsPortentLeurLibelle) {
    test::FeuilleDemo f;
    f.convention = "9";
    f.specialite = "99";
    ASSERT_TRUE(remplir(f));
    EXPECT_EQ(champ(k14, "LibCodeConventionPS").texte(), QStringLiteral("Valeur non significative"));
    EXPECT_EQ(champ(k14, "CodeSpecialitePS").texte(), QStringLiteral("99 Valeur non significative"));
}

// Forty elements of 8 characters with 39 separators of 3 would need 437 characters, so the text is
// cut at 255. The amount must still count every act: 40 times 10.00 is 400.00.
TEST_F(TableEdition, LaCotationSArreteA255Caracteres) {
    test::FeuilleDemo f;
    f.actes.clear();
    for (int i = 0; i < 40; ++i)
        f.actes << test::ActeDemo{1610, "20240314", "AMI", "02", "000150", "0001000"};
    ASSERT_TRUE(remplir(f));
    EXPECT_EQ(champ(k14, "Cotation").texte().size(), 255);
    EXPECT_EQ(champ(k14, "CumulActe").montant(), Montant::depuisCentimes(40000));
}

// Two outcomes to keep apart. An empty buffer returns false before the table is touched, so the
// earlier rows remain. A sheet without totals returns true although its fill leaves no row, so
// true does not promise something to print.
TEST_F(TableEdition, UnTamponVideLaisseLaTableEtUnTamponSansTotauxLaVide) {
    ASSERT_TRUE(remplir({}));
    EXPECT_FALSE(RemplitTableEditionFSE(Impressions(c.ctx), c.ctx.bases, c.ctx.ihm(), QStringLiteral("2"),
                                        false, QByteArray(), infos()));
    EXPECT_EQ(c.lignesEdition(), 2);
    test::FeuilleDemo sansTotaux;
    sansTotaux.avecTotaux = false;
    EXPECT_TRUE(remplir(sansTotaux));
    EXPECT_EQ(c.lignesEdition(), 0);
}

// A sheet holds up to 200 acts: every one reaches the table, not only the
// first 99.
TEST_F(TableEdition, CentCinquanteActesGardentTousLeurLigne) {
    test::FeuilleDemo f;
    f.actes.clear();
    // Each act gets its own day, since acts of one day would merge into a single row. The last one
    // falls on 1 January plus 149 days, 29 May 2024.
    QDate jour(2024, 1, 1);
    for (int i = 0; i < 150; ++i, jour = jour.addDays(1))
        f.actes << test::ActeDemo{
            1610, jour.toString(QStringLiteral("yyyyMMdd")).toLatin1(), "C", "01", "000100", "0002500"};
    ASSERT_TRUE(remplir(f));
    EXPECT_EQ(c.lignesEdition(), 150);
    EXPECT_EQ(champ(QDate(2024, 1, 1).addDays(149), "Cotation").texte(), QStringLiteral("C"));
    EXPECT_EQ(champ(QDate(2024, 1, 1).addDays(149), "CumulActe").montant(), Montant::depuisCentimes(2500));
}

// The acts of groups 1620 and 1630 have no coefficient: none is printed
// (not a hundredth of one).
TEST_F(TableEdition, LesActesSansCoefficientNAffichentPasDeCoefficient) {
    test::FeuilleDemo f;
    f.actes = {{1620, "20240314", "PH4", "03", "", "0001200"},
               {1630, "20240314", "LPP", "01", "", "0000350"}};
    ASSERT_TRUE(remplir(f));
    // The quantity 03 is printed and the quantity 01 left out, as for acts with a coefficient. The
    // amounts still add up: 12.00 + 3.50 = 15.50.
    EXPECT_EQ(champ(k14, "Cotation").texte(), QStringLiteral("03PH4 + LPP"));
    EXPECT_EQ(champ(k14, "CumulActe").montant(), Montant::depuisCentimes(1550));
    EXPECT_EQ(champ(k14, "CodeLieu").texte(), QString());
}

// The sheet is found from 000001234 as well as from 1234, and the names come from what was stored,
// since no InfosEditionFSE is passed.
TEST_F(TableEdition, PrepareChercheLaFeuilleSurNeufChiffresEtLaQuittanceSurLeNombre) {
    c.enregistrerFeuille(1234, QStringLiteral("DUPONT Marie"));
    ASSERT_TRUE(
        PrepareEditionFSE(Impressions(c.ctx), c.ctx.bases, c.ctx.ihm(), QStringLiteral("000001234"), false));
    EXPECT_EQ(champ(k14, "NomBeneficiaire").texte(), QStringLiteral("DUPONT Marie"));
    EXPECT_EQ(champ(k14, "NomAssure").texte(), QStringLiteral("DUPONT Jean"));
    EXPECT_EQ(champ(k14, "NomCaissePrincipale").texte(), QStringLiteral("CPAM DE PARIS"));
    EXPECT_EQ(champ(k14, "CodeCouverture").texte(), QStringLiteral("Code Couverture 0100"));
    EXPECT_EQ(champ(k14, "IdentificationMutuelle").texte(), QStringLiteral("MUTUELLE DES LILAS"));
    // PARAMETRES 12 equals the groups' name: the printed name is line 7.
    EXPECT_EQ(champ(k14, "NomPS").texte(), QStringLiteral("Docteur Claire MARTIN"));
    EXPECT_EQ(champ(k14, "Adresse2").texte(), QStringLiteral("75011 PARIS"));
    EXPECT_TRUE(
        PrepareEditionFSE(Impressions(c.ctx), c.ctx.bases, c.ctx.ihm(), QStringLiteral("1234"), false));
    EXPECT_FALSE(
        PrepareEditionFSE(Impressions(c.ctx), c.ctx.bases, c.ctx.ihm(), QStringLiteral("000004321"), false));
    // Still the two rows of the last good fill: the second fill replaced the first, and the failed
    // search for 4321 removed nothing.
    EXPECT_EQ(c.lignesEdition(), 2);
}

// Two workstations sharing the group base: a fill replaces only its own
// run's rows, and so does the removal after the print; a base made before
// the rows were keyed by the run gets the key at its first fill.
TEST_F(TableEdition, ChaqueExecutionNeVideQueSesLignes) {
    const db::Base& g = c.ctx.bases.BaseGroupe;
    const QString table = QStringLiteral("TABLE_EDITION_FSE");
    // Both passes use the same context, so the second one turns the table left by the first into
    // the old layout. This order matters: nothing here puts the new layout back before the fill
    // does.
    for (bool ancienneBase : {false, true}) {
        SCOPED_TRACE(ancienneBase ? "base sans clé d'édition" : "base livrée");
        // Rows of every run go, including the other workstation's row left by the first pass, so
        // that the counts start from zero.
        g.executer(QStringLiteral("DELETE FROM TABLE_EDITION_FSE"));
        if (ancienneBase) {
            ASSERT_TRUE(g.supprimerIndex(table, QStringLiteral("PrimaryKey")).ok());
            ASSERT_TRUE(g.supprimerChamp(table, QStringLiteral("Edition")).ok());
            // The old key: the act date alone, unique. Under it two runs could not both hold a row
            // for the same day.
            db::DefinitionIndex index;
            index.nom = QStringLiteral("PrimaryKey");
            index.champs = {QStringLiteral("DateExecutionActe")};
            index.unique = true;
            ASSERT_TRUE(g.ajouterIndex(table, index).ok());
        } else {
            // Another workstation's sheet of the same act date, being printed.
            ASSERT_TRUE(
                g.executer(QStringLiteral("INSERT INTO TABLE_EDITION_FSE (Edition, DateExecutionActe, "
                                          "NoFSE) VALUES ('autre poste', ?, '000000999')"),
                           {db::Valeur(k14)})
                    .ok());
        }
        // Filled twice so that a fill that only added rows would be seen: the run must end with 2
        // rows, not 4.
        ASSERT_TRUE(remplir({}));
        ASSERT_TRUE(remplir({}));
        const int autres = ancienneBase ? 0 : 1;
        // The count takes in the rows of all runs: 2 + 1 = 3 in the delivered base and 2 in the
        // old one. After the removal only the other workstation's row is left.
        EXPECT_EQ(c.lignesEdition(), 2 + autres);
        ViderEditionFSE(Impressions(c.ctx), c.ctx.bases);
        EXPECT_EQ(c.lignesEdition(), autres);
    }
}
