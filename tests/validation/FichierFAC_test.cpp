// B_SFC.FAC line by line: the header of the sheet and one line per act line,
// from sheets made by hand.
#include "common/MonnaieCourante.h"
#include "support/ContexteCartes.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/LignesFeuille.h"
#include "validation/FichierFAC.h"

#include <gtest/gtest.h>

namespace {

// Amounts are given in centimes, the unit in which they appear in the file: C(2500) is written
// 0000002500 in the header and 0002500 in an act line.
Montant C(std::int64_t centimes) {
    return Montant::depuisCentimes(centimes);
}

// The reference sheet: one act of 25.00 at 70 %, hence 17.50 for the AMO. Each variant below
// starts from a fresh copy and alters a few fields, so a change made here shifts the expected
// lines of both tables.
FeuilleSoins Feuille() {
    FeuilleSoins f;
    f.NumeroFSE = 1234;
    f.Date = QStringLiteral("15/03/2026");
    f.NumeroInterne = 42;
    f.NumeroImmatriculation = QStringLiteral("175017512345614");
    f.ModeTiersPayant = 2;
    f.MonnaieFSE = 1;
    f.TotalFSE = C(2500);
    f.TotalAMO = C(1750);
    // A label and its code separated by a tab; the file writes them the other way round, as "01 ;
    // Chèque". Selection must point at the entry, since -1 counts as no payment.
    f.Liste_reglt.ajouter(QStringLiteral("Chèque\t01"));
    f.Liste_reglt.Selection = 0;
    f.NbActes = f.NbLignesActes = 1;
    DimensionneActes(f, 1, true, true);
    LigneActe& l = f.LigneActe[1];
    l.DateActe = QStringLiteral("15/03/2026");
    l.CodeActe = l.ActePS = QStringLiteral("C");
    l.Taux = QStringLiteral("070");
    l.MontantUnitaire = l.MontantHonoraires = l.BaseRemboursement = C(2500);
    l.MontantAMO = C(1750);
    return f;
}

// Checks the end mark, then removes the final line break so that split does not add an empty last
// element. Empty lines inside the file are kept, which the line numbers of the tables rely on.
QStringList Lignes(const FeuilleSoins& f, const EtatRequete& r) {
    QString t = ConstitutionFichierFAC(f, r);
    EXPECT_TRUE(t.endsWith(QStringLiteral("*FINFAC\r\n")));
    t.chop(2);
    return t.split(QStringLiteral("\r\n"));
}

} // namespace

TEST(FichierFAC, FeuilleDUnActe) {
    EtatRequete r;
    FixeMonnaie(r, 1);
    r.CategoriePS = QStringLiteral("PR");
    const QStringList attendu = {
        QStringLiteral("000001234"),
        QStringLiteral("15/03/2026"),
        QStringLiteral("42"),
        QStringLiteral("175017512345614"),
        QStringLiteral("MLD000 ; nature assurance / nbre de jours arrêt"),
        QStringLiteral("2 ; Tiers Payant sur AMO"),
        QString(),
        QStringLiteral("01 ; Chèque"),
        QStringLiteral("E ; Monnaie utilisée pour le paiement"),
        QStringLiteral("0000002500"),
        QStringLiteral("0000001750"),
        QStringLiteral("0000000000"),
        QStringLiteral("E ; Monnaie utilisée pour les montants des actes"),
        QStringLiteral("C,100,100,01,070,0002500,0002500,0002500,0001750,0000000,,,,15/03/2026,,1,C,,,,"),
        QStringLiteral("*FINFAC"),
    };
    // Compares the whole file, including the empty seventh line that a PR sheet has where an AM
    // sheet names its prescriber.
    EXPECT_EQ(Lignes(Feuille(), r), attendu);
}

TEST(FichierFAC, VariantesDeLEnTeteEtDesLignes) {
    struct Cas {
        const char* nom;
        std::function<void(FeuilleSoins&, EtatRequete&)> changer;
        int ligne; // 1-based line of the file
        const char* attendu;
    };
    const Cas cas[] = {
        {"sans tiers payant", [](FeuilleSoins& f, EtatRequete&) { f.ModeTiersPayant = 1; }, 6,
         "1 ; Pas de Tiers Payant"},
        {"tiers payant inconnu", [](FeuilleSoins& f, EtatRequete&) { f.ModeTiersPayant = 7; }, 6,
         "1 ; Pas de Tiers Payant"},
        {"sans mode de règlement", [](FeuilleSoins& f, EtatRequete&) { f.Liste_reglt.Selection = -1; }, 8,
         "00 ; Pas de règlement"},
        {"accident de travail numéroté",
         [](FeuilleSoins& f, EtatRequete&) {
             // Both the number and the date are filled in: a number of nine characters wins and
             // gives ATN. The 000 that follows is the count of days off.
             f.FlagAccidentTravail = 1;
             f.NumeroAccidentTravail = QStringLiteral("123456789");
             f.DateAccidentTravail = QStringLiteral("01/03/2026");
         },
         5, "ATN123456789000 ; nature assurance / nbre de jours arrêt"},
        {"accident de travail daté",
         [](FeuilleSoins& f, EtatRequete&) {
             // With only four characters the number is passed over and the date is used instead,
             // under ATD, with its day and month padded to two digits.
             f.FlagAccidentTravail = 1;
             f.NumeroAccidentTravail = QStringLiteral("1234");
             f.DateAccidentTravail = QStringLiteral("1/3/2026");
         },
         5, "ATD01/03/2026000 ; nature assurance / nbre de jours arrêt"},
        {"maternité et arrêt",
         [](FeuilleSoins& f, EtatRequete&) {
             // Reads as MAT, the date 01/02/2026, the days off padded to 010, then the end date
             // 25/03/2026, with nothing between them.
             f.FlagMaternite = 1;
             f.DateMaternite = QStringLiteral("01/02/2026");
             f.Arret1 = QStringLiteral("10");
             f.Arret2 = QStringLiteral("25/03/2026");
         },
         5, "MAT01/02/202601025/03/2026 ; nature assurance / nbre de jours arrêt"},
        {"auxiliaire avec prescripteur",
         [](FeuilleSoins& f, EtatRequete& r) {
             // The category is what brings the prescriber line. The number 1234567 is padded to
             // eight digits and moves ahead of the name.
             r.CategoriePS = QStringLiteral("AM");
             f.fpComboPrescripteurs.ajouter(QStringLiteral("DUPONT Jean\t1234567\t01"));
             f.fpComboPrescripteurs.Selection = 0;
         },
         7, "01234567,DUPONT Jean,01"},
        {"francs", [](FeuilleSoins& f, EtatRequete&) { f.MonnaieFSE = 0; }, 9,
         "F ; Monnaie utilisée pour le paiement"},
        {"qualificatif G",
         [](FeuilleSoins& f, EtatRequete&) { f.LigneActe[1].QualificatifDepense = QStringLiteral("G"); }, 14,
         "C,100,100,01,000,0002500,0000000,0002500,0001750,0000000,G,,,15/03/2026,,1,C,,,,"},
        {"qualificatif N",
         [](FeuilleSoins& f, EtatRequete&) { f.LigneActe[1].QualificatifDepense = QStringLiteral("N"); }, 14,
         "C,100,100,01,000,0002500,0002500,0000000,0001750,0000000,N,,,15/03/2026,,1,C,,,,"},
        {"dent, entente, complément, coefficient, sur place",
         [](FeuilleSoins& f, EtatRequete&) {
             // Quantity and coefficient are written in hundredths: 2 gives 200 and 3/2 gives 150.
             // The complement joins the act code, the exemption 3 follows the date, and the flag
             // after it falls from 1 to 0 because the act's date is among DatesSurPlace.
             LigneActe& l = f.LigneActe[1];
             l.IndicateurDT = QStringLiteral("11");
             l.IndicateurEP = QStringLiteral("101032026X");
             l.Complement = QStringLiteral("N");
             l.Quantite = 2;
             l.Coefficient = Taux::depuisFraction(3, 2);
             l.JustifExoneration = QStringLiteral("3");
             f.DatesSurPlace << QStringLiteral("15/03/2026");
             f.NbDatesSurPlace = 1;
         },
         14,
         "C "
         "N,200,150,01,070,0002500,0002500,0002500,0001750,0000000,,,,15/03/2026,3,0,C,EP101032026X,,,DT11"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EtatRequete r;
        FixeMonnaie(r, 1);
        r.CategoriePS = QStringLiteral("PR");
        FeuilleSoins f = Feuille();
        // The row may change the request as well as the sheet, so both must be altered before the
        // file is built.
        c.changer(f, r);
        const QStringList l = Lignes(f, r);
        ASSERT_GE(l.size(), c.ligne);
        EXPECT_EQ(l[c.ligne - 1], QString::fromUtf8(c.attendu));
        // A variant rewrites a line but never adds or removes one, so positions in the file stay
        // fixed.
        EXPECT_EQ(l.size(), 15);
    }
}

// A file that cannot be written is said, and not taken for written.
TEST(FichierFAC, EcritureImpossibleSignalee) {
    ContexteCartes c;
    // A folder that is not there makes the opening of the file fail.
    c.ctx.requete.RepEchange = c.chemin(QStringLiteral("absent/"));
    c.ihm->attendreMessage(dialogues::Reponse::OK,
                           QStringLiteral("Problème lors de l'écriture du fichier B_SFC.FAC"),
                           QStringLiteral("Fichier de sortie"));
    EXPECT_FALSE(EcritureFichierFAC(c.ctx, Feuille()));

    c.ctx.requete.RepEchange = c.chemin(QString());
    // The folder must end with a slash, as the one used above does, so one is added if the
    // context's path lacks it.
    if (!c.ctx.requete.RepEchange.endsWith(u'/')) c.ctx.requete.RepEchange += u'/';
    ASSERT_TRUE(EcritureFichierFAC(c.ctx, Feuille()));
    EXPECT_TRUE(c.fichier(QStringLiteral("B_SFC.FAC")).startsWith("000001234\r\n15/03/2026\r\n"));
}
