// The RSP slip: where each value of a paid invoice lands on the sheet, the
// page header and footer, which returns are printed, and the whole slip of
// an insurer's file written as a workbook (read back by openpyxl) and
// printed through the private print server.
#include "AidesTestsRetours.h"
#include "FichiersRetours.h"
#include "common/Parametres.h"
#include "returns/BordereauRSP.h"
#include "support/ServeurCups.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using noemie::LigneRetourNOEMIE;
using noemie::RetourNOEMIE;
using retours::BordereauRSP;
using retours::SorteLigneRSP;
using Valeur = std::variant<QString, qint64, Montant, QDate>;

namespace {

// Takes cents in spite of its name: euros(2500) is 25,00.
Montant euros(qint64 centimes) {
    return Montant::depuisCentimes(centimes);
}

// The act line used by default, with figures that agree: 70 % of 25,00 is 17,50, and 7,50 remains.
// The fields not set here stay at their defaults, which the slip leaves blank. Type 210 is an act,
// against 250 for the movements below.
LigneRetourNOEMIE acte() {
    LigneRetourNOEMIE l;
    l.TypeLigne = QStringLiteral("210");
    l.Date2 = QStringLiteral("14032026");
    l.Libelle = QStringLiteral("C");
    l.Code = QStringLiteral("AC");
    l.MontantA = euros(2500);
    l.MontantB = euros(2500);
    l.ValeurA = 70;
    l.MontantC = euros(1750);
    l.MontantD = euros(750);
    // Eight zeros stand for no complementary organism, so L6 must stay empty.
    l.OrganismeComplementaire = QStringLiteral("00000000");
    // Seventeen different-looking positions, so that the regrouping on the slip can be checked:
    // characters 6 to 9 come first, then 1 to 5, then 10 to 13 and 14 to 17, which gives "6789
    // 12345 0123 4567".
    l.LienArchivage = QStringLiteral("12345678901234567");
    return l;
}

// A movement has no date and no fee unless the test sets them. Its C amount is added to the total
// of column H and its E amount to that of column K.
LigneRetourNOEMIE mouvement(const QString& libelle, const QString& code, qint64 centimesC, qint64 centimesE) {
    LigneRetourNOEMIE l;
    l.TypeLigne = QStringLiteral("250");
    l.Libelle = libelle;
    l.Code = code;
    l.MontantC = euros(centimesC);
    l.MontantE = euros(centimesE);
    return l;
}

// A complete paid invoice with one act unless other lines are given. The tests change the few
// fields they are about, so a value altered here shifts the expectations of several of them.
RetourNOEMIE retour(QList<LigneRetourNOEMIE> lignes = {acte()}) {
    RetourNOEMIE r;
    r.Reference = QStringLiteral("531");
    r.NoFacture = QStringLiteral("000001234");
    r.NoLot = QStringLiteral("007");
    r.DateLot = QStringLiteral("15032026");
    r.DateComptable = QStringLiteral("17032026");
    // The header prints the last eight digits only, "01751000".
    r.NoEmetteur = QStringLiteral("00000001751000");
    r.DestinataireFacture = QStringLiteral("075112345600000");
    r.Mandataire = QStringLiteral("000000000000000");
    r.NomAssure = QStringLiteral("D'ALMEIDA PAUL");
    r.NomBeneficiaire = QStringLiteral("D'ALMEIDA LEA");
    r.NoAssure = QStringLiteral("175017512345612");
    r.DateNaissanceBenef = QStringLiteral("15031975");
    r.NatureAssurance = QStringLiteral("AS");
    r.Lignes = std::move(lignes);
    return r;
}

// The cell at "C1", nullopt when nothing is written there.
std::optional<Valeur> cellule(const BordereauRSP& b, const char* adresse) {
    // Turns a sheet address into the zero-based indexes of the cells: "L12" gives column 11 and
    // row 11. The column is a single letter, so nothing beyond Z can be asked for.
    const int colonne = adresse[0] - 'A';
    const int ligne = QByteArray(adresse + 1).toInt() - 1;
    std::optional<Valeur> v;
    // Without a break, the last cell written at an address wins.
    for (const etats::CelluleClasseur& c : b.feuille.cellules)
        if (c.ligne == ligne && c.colonne == colonne) v = c.valeur;
    return v;
}
// An absent cell or one of another type gives a marker instead of an empty text, so comparing with
// QString() proves that an empty text was really written.
QString texte(const BordereauRSP& b, const char* adresse) {
    const auto v = cellule(b, adresse);
    return v && std::holds_alternative<QString>(*v) ? std::get<QString>(*v)
                                                    : QStringLiteral("<pas un texte>");
}
// nullopt covers both an absent cell and one that is not an amount, so a zero total must be
// written as an amount to equal Montant().
std::optional<Montant> montant(const BordereauRSP& b, const char* adresse) {
    const auto v = cellule(b, adresse);
    if (v && std::holds_alternative<Montant>(*v)) return std::get<Montant>(*v);
    return std::nullopt;
}

// The emitter number is the invoice's recipient number without its leading zero; the header adds
// the practitioner's name when the first is found inside the second. With the flag at false,
// invoices without lines are filtered out.
retours::ReglagesBordereauRSP reglages() {
    return {QStringLiteral("Docteur Claire MARTIN"), QStringLiteral("75112345600000"), false,
            QStringLiteral("CPAM DE PARIS")};
}

} // namespace

// An invoice takes three block rows, two title rows, one row per line and a total, so two lines
// end at row 8. Three blank rows follow the last invoice, then the file total at row 12.
TEST(BordereauRSP, UneFactureDeDeuxLignesOccupeLesLignesUnAHuitEtLeTotalDuFichierLaDouzieme) {
    const BordereauRSP b = retours::ComposerBordereauRSP(
        {retour({acte(), mouvement(QStringLiteral("REL"), QStringLiteral("REL"), -200, 300)})},
        QStringLiteral("/srv/rt/R0001.txt"), reglages());
    using S = SorteLigneRSP;
    const QList<S> attendues{S::Bloc,  S::Bloc,         S::Bloc, S::Titres, S::Titres, S::Ligne,
                             S::Ligne, S::TotalFacture, S::Vide, S::Vide,   S::Vide,   S::TotalFichier};
    EXPECT_EQ(b.sortes, attendues);
    // The invoice block.
    EXPECT_EQ(texte(b, "C1"), QStringLiteral("000001234"));
    EXPECT_EQ(texte(b, "H1"), QStringLiteral("6789 12345 0123 4567"));
    // The label ends with "du" because the date has its own cell on the right, as a real date
    // instead of text.
    EXPECT_EQ(texte(b, "K1"), QStringLiteral("007 du"));
    EXPECT_EQ(cellule(b, "L1"), Valeur(QDate(2026, 3, 15)));
    EXPECT_EQ(texte(b, "C2"), QStringLiteral("D'ALMEIDA PAUL"));
    EXPECT_EQ(texte(b, "H2"), QStringLiteral("175017512345612"));
    EXPECT_EQ(cellule(b, "L2"), Valeur(QDate(2026, 3, 17)));
    EXPECT_EQ(texte(b, "C3"), QStringLiteral("D'ALMEIDA LEA"));
    EXPECT_EQ(cellule(b, "H3"), Valeur(QDate(1975, 3, 15)));
    EXPECT_EQ(texte(b, "L3"), QStringLiteral("Maladie"));
    // An act line: zero amounts and the empty complementary organism left out,
    // the fee written even when it is 0.
    EXPECT_EQ(cellule(b, "B6"), Valeur(QDate(2026, 3, 14)));
    EXPECT_EQ(texte(b, "C6"), QStringLiteral("C"));
    EXPECT_EQ(texte(b, "D6"), QStringLiteral("AC"));
    EXPECT_EQ(montant(b, "E6"), euros(2500));
    EXPECT_EQ(montant(b, "F6"), euros(2500));
    EXPECT_EQ(cellule(b, "G6"), Valeur(qint64(70)));
    EXPECT_EQ(montant(b, "H6"), euros(1750));
    EXPECT_EQ(montant(b, "I6"), euros(750));
    for (const char* vide : {"J6", "K6", "L6"})
        EXPECT_FALSE(cellule(b, vide).has_value()) << vide;
    // "REL" names a kind of movement in B and an operation in D.
    EXPECT_EQ(texte(b, "B7"), QStringLiteral("RELIQUAT"));
    EXPECT_EQ(texte(b, "D7"), QStringLiteral("RECTIF ELEM SIGNALETIQUE"));
    // Indexes are zero-based: row 6 is sheet row 7, and columns 1 and 3 are B and D. Each of the
    // two labels is merged with the cell to its right, so E7 must hold nothing of its own.
    for (const etats::CelluleClasseur& c : b.feuille.cellules)
        if (c.ligne == 6 && (c.colonne == 1 || c.colonne == 3)) {
            EXPECT_EQ(c.fusionJusqua, c.colonne + 1);
        }
    EXPECT_FALSE(cellule(b, "E7").has_value());
    // Totals of the invoice and of the file.
    EXPECT_EQ(montant(b, "H8"), euros(1550));
    // The act brings 17,50 in H and the movement takes 2,00 off, which leaves 15,50; K holds the
    // movement's 3,00 alone.
    EXPECT_EQ(montant(b, "K8"), euros(300));
    // The file totals stand one column to the left of the invoice totals, in G and J.
    EXPECT_EQ(montant(b, "G12"), euros(1550));
    EXPECT_EQ(montant(b, "J12"), euros(300));
    // L adds the two: 15,50 and 3,00 make 18,50.
    EXPECT_EQ(montant(b, "L12"), euros(1850));
}

// The opposite of the "REL" case: with no known label to put in B, the cell keeps the date, and an
// unknown operation code leaves D as an empty text instead of showing the raw code.
TEST(BordereauRSP, UnMouvementAuxCodesInconnusGardeSaDateEtUneCaseVide) {
    LigneRetourNOEMIE l = mouvement(QStringLiteral("XYZ"), QStringLiteral("QQQ"), 0, 0);
    l.Date2 = QStringLiteral("1032026"); // seven digits: padded to 01/03/2026
    const BordereauRSP b = retours::ComposerBordereauRSP({retour({l})}, QString(), reglages());
    // A text here, where an act line has a QDate in the same column.
    EXPECT_EQ(texte(b, "B6"), QStringLiteral("01/03/2026"));
    EXPECT_EQ(texte(b, "D6"), QString());
    // Both totals are written even when they are 0.
    EXPECT_EQ(montant(b, "H7"), Montant());
    // With a single line the invoice total moves up to row 7.
    EXPECT_EQ(montant(b, "K7"), Montant());
}

// The result is a date only when the text forms a real one. Eight digits that are no calendar day
// are still cut with slashes, other text passes unchanged, and an empty text stays an empty text.
TEST(BordereauRSP, DatesDuBordereau) {
    EXPECT_EQ(retours::ValeurDateRSP(QString()), Valeur(QString()));
    EXPECT_EQ(retours::ValeurDateRSP(QStringLiteral("31122025")), Valeur(QDate(2025, 12, 31)));
    EXPECT_EQ(retours::ValeurDateRSP(QStringLiteral("99999999")), Valeur(QStringLiteral("99/99/9999")));
    EXPECT_EQ(retours::ValeurDateRSP(QStringLiteral("ABC")), Valeur(QStringLiteral("ABC")));
}

// The header case: three inputs, then the left and centre texts expected from them.
struct CasEntete {
    const char* destinataire;
    const char* emetteurPS;
    const char* mandataire;
    const char* gauche;
    const char* centre;
};
class EnteteBordereau : public testing::TestWithParam<CasEntete> {};
// The right header and both footers are the same for all cases, since the emitter, the reference
// and the file name do not vary.
TEST_P(EnteteBordereau, NommeLeDestinataireEtLeMandataire) {
    const CasEntete& k = GetParam();
    RetourNOEMIE r = retour();
    r.DestinataireFacture = QString::fromUtf8(k.destinataire);
    r.Mandataire = QString::fromUtf8(k.mandataire);
    retours::ReglagesBordereauRSP g = reglages();
    g.EmetteurPS = QString::fromUtf8(k.emetteurPS);
    const BordereauRSP b = retours::ComposerBordereauRSP({r}, QStringLiteral("R1.txt"), g);
    EXPECT_EQ(b.feuille.enteteGauche, QString::fromUtf8(k.gauche));
    EXPECT_EQ(b.feuille.enteteCentre, QString::fromUtf8(k.centre));
    EXPECT_EQ(b.feuille.enteteDroite, QStringLiteral("Bordereau de : 01751000 CPAM DE PARIS"));
    EXPECT_EQ(b.feuille.piedGauche, QStringLiteral("Fichier R1.txt"));
    EXPECT_EQ(b.feuille.piedDroite, QStringLiteral("Réference 531"));
}
// The name is added when the recipient contains the emitter number: "075112345600000" contains
// "75112345600000" but neither "99999999999999" nor "99". An empty recipient contains nothing to
// match and gets no name. The centre stays empty for a missing agent number and for one made of
// zeros.
INSTANTIATE_TEST_SUITE_P(
    Cas, EnteteBordereau,
    testing::Values(CasEntete{"075112345600000", "75112345600000", "000000000000000",
                              "Destinataire 075112345600000 Docteur Claire MARTIN", ""},
                    CasEntete{"075112345600000", "99999999999999", "", "Destinataire 075112345600000", ""},
                    // An empty emitter number is found in any text that is not empty.
                    CasEntete{"075112345600000", "", "", "Destinataire 075112345600000 Docteur Claire MARTIN",
                              ""},
                    CasEntete{"", "", "", "Destinataire ", ""},
                    CasEntete{"075112345600000", "99", "123456789012345", "Destinataire 075112345600000",
                              "Mandataire 123456789012345"}));

// The empty invoice comes first so that the test can tell the two uses of the list apart: printing
// skips it, while the page header still reads its emitter.
TEST(BordereauRSP, UneFactureSansLigneNEstImprimeeQueSansFiltre) {
    RetourNOEMIE vide = retour({});
    vide.NoFacture = QStringLiteral("000000001");
    vide.NoEmetteur = QStringLiteral("00000001752000");
    const QList<RetourNOEMIE> retours{vide, retour()};
    EXPECT_TRUE(retours::PresenceLigneHors220(retours, 1, 2));
    EXPECT_FALSE(retours::PresenceLigneHors220(retours, 1, 1));
    // The two numbers are the first and last ranks, counted from 1 and both included. Rank 1 alone
    // is the empty invoice; from 2 to 1 is an empty range, which is false although return 2 has a
    // line.
    EXPECT_FALSE(retours::PresenceLigneHors220(retours, 2, 1));

    const BordereauRSP filtre = retours::ComposerBordereauRSP(retours, QString(), reglages());
    EXPECT_EQ(filtre.facturesImprimees, 1);
    EXPECT_EQ(texte(filtre, "C1"), QStringLiteral("000001234"));
    // The header still comes from the first return.
    EXPECT_TRUE(filtre.feuille.enteteDroite.startsWith(QStringLiteral("Bordereau de : 01752000")));

    retours::ReglagesBordereauRSP sansFiltre = reglages();
    // Without the filter the empty invoice takes its block, its titles and a zero total at row 6.
    // One blank row separates it from the next invoice, which starts at row 8.
    sansFiltre.NePasFiltrer = true;
    const BordereauRSP tout = retours::ComposerBordereauRSP(retours, QString(), sansFiltre);
    EXPECT_EQ(tout.facturesImprimees, 2);
    EXPECT_EQ(texte(tout, "C1"), QStringLiteral("000000001"));
    EXPECT_EQ(montant(tout, "H6"), Montant());
    EXPECT_EQ(texte(tout, "C8"), QStringLiteral("000001234"));
}

TEST(BordereauRSP, ListeDesImprimantesEtLibelles) {
    // Character 1 separates the fields of a printer and character 2 ends each printer. The name is
    // the first field.
    const QChar un(1), deux(2);
    const QString pdf = QStringLiteral("PDF") + un + QStringLiteral("Generic PDF") + un;
    const QString refus = QStringLiteral("Refus") + un + un;
    const auto lignes = retours::LignesListeImprimantes(pdf + deux + refus + deux + pdf + deux);
    ASSERT_EQ(lignes.size(), 3);
    // The first line stands for the system's printer and carries an empty value, so the caller can
    // tell it from a listed one.
    EXPECT_EQ(lignes[0].first, QStringLiteral("Utiliser l'imprimante par défaut du système"));
    EXPECT_EQ(lignes[0].second, QString());
    // The printer listed twice is shown once, at its last place.
    EXPECT_EQ(lignes[1].first, QStringLiteral("Refus"));
    EXPECT_EQ(lignes[2].first, QStringLiteral("PDF"));
    // The second half keeps the printer's whole entry with its separators, not just the name
    // shown.
    EXPECT_EQ(lignes[2].second, pdf);

    EXPECT_EQ(retours::LibelleEditionAuto(1), QStringLiteral("Edition de 1 Bordereau RSP NOEMIE"));
    EXPECT_EQ(retours::LibelleEditionAuto(3), QStringLiteral("Edition de 3 Bordereaux RSP NOEMIE"));

    QString affichage;
    EXPECT_EQ(retours::FichiersChoisis(QStringLiteral("/srv/rt/R1.txt"), affichage),
              QStringList{QStringLiteral("/srv/rt/R1.txt")});
    EXPECT_EQ(affichage, QStringLiteral("/srv/rt/R1.txt"));
    // A multiple choice arrives as the folder followed by the bare file names, split by null
    // characters. The paths are rebuilt with the folder, while the display lists the names alone,
    // each followed by a blank. A single choice has no separator and is shown as its full path.
    const QString plusieurs =
        QStringLiteral("/srv/rt") + QChar(0) + QStringLiteral("R1.txt") + QChar(0) + QStringLiteral("R2.txt");
    EXPECT_EQ(retours::FichiersChoisis(plusieurs, affichage),
              (QStringList{QStringLiteral("/srv/rt/R1.txt"), QStringLiteral("/srv/rt/R2.txt")}));
    EXPECT_EQ(affichage, QStringLiteral("R1.txt R2.txt "));
}

// --- The whole slip of an insurer's file ----------------------------------------------

namespace {

using fichiers::Noemie;
using noemie::Zone;

// Two paid invoices of 17,50 and 20,00, written in cents, under one header. Dates have six digits
// here: "150326" must reach the sheet as 15/03/2026.
QByteArray fichierRSP() {
    return fichiers::EnTete("531", "00000001751000", "75112345600000") +
           Noemie("020", {{Zone::Mandataire, "000000000000000"}}) +
           Noemie("040", {{Zone::DestinataireFacture, "075112345600000"}}) +
           Noemie("070", {{Zone::DateComptable, "170326"}}) +
           Noemie("080", {{Zone::DateLot, "150326"}, {Zone::NoLot, "007"}}) +
           // Names a spreadsheet could take for formulas, or a query built by hand would break on.
           fichiers::FacturePayee("000001234", "00000001750", "00000123400700001", "D'ALMEIDA", "=1+1") +
           fichiers::FacturePayee("000001235", "00000002000", "00000123500700002", "+MARTIN", "-LEA",
                                  "00002000") +
           Noemie("999", {});
}

// The workbook's cells as openpyxl reads them: coordinate, then its type
// ("s" text, "n" number, "d" date), value and number format.
QMap<QString, QJsonObject> lireClasseur(const QString& chemin) {
    // openpyxl gives a formula the type "f", not "s", which is what the tests on texts beginning
    // with "=" or "+" rely on. Empty cells are left out, so a missing coordinate means nothing was
    // written there.
    QProcess p;
    p.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import json,sys,openpyxl\n"
                        "ws=openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                        "print(json.dumps([{'c':c.coordinate,'t':c.data_type,'v':str(c.value),"
                        "'f':c.number_format} for r in ws.iter_rows() for c in r if c.value is not None]))"),
         chemin});
    // If Python or openpyxl is missing, or the run takes over 60 seconds, no JSON array is read:
    // the check below fails with the error output and the map comes back empty.
    p.waitForFinished(60000);
    QMap<QString, QJsonObject> cellules;
    const QJsonDocument d = QJsonDocument::fromJson(p.readAllStandardOutput());
    EXPECT_TRUE(d.isArray()) << p.readAllStandardError().toStdString();
    for (const QJsonValue& v : d.array())
        cellules.insert(v.toObject().value(QStringLiteral("c")).toString(), v.toObject());
    return cellules;
}

// The clock is fixed, and the group base folder is pointed at the exchange folder. Parameters 7
// and 31 supply the practitioner's name and emitter number, which the header prints after matching
// the second with the recipient of R0001.txt.
struct BordereauImprime : test::BancRetours {
    BordereauImprime() {
        c.ctx.horloge.fixer(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
        c.ctx.requete.RepBaseGroupe = c.ctx.requete.RepEchange;
        parametre(7, QStringLiteral("Docteur Claire MARTIN"));
        parametre(31, QStringLiteral("75112345600000"));
        c.ecrire(QStringLiteral("R0001.txt"), fichierRSP());
    }
};

} // namespace

TEST_F(BordereauImprime, LeFichierDonneUnClasseurEtUnBordereauImprime) {
    test::ServeurCups serveur;
    // Without a print server the test is skipped, not failed; the reason shows in the report.
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    // Done before printing, so that the output awaited below belongs to this run.
    serveur.viderSortie();
    const QString chemin = c.chemin(QStringLiteral("R0001.txt"));
    // The result is the number of slips produced, one for the file, not the number of invoices.
    ASSERT_EQ(retours::GenerationBordereauxRSP(c.ctx, chemin, QString()), 1);

    const auto pdf = serveur.attendreSortie();
    ASSERT_TRUE(pdf.has_value());
    const QString t = test::textePdf(*pdf);
    // 37,50 is the total of both invoices, 17,50 and 20,00.
    for (const char* attendu :
         {"000001234", "000001235", "D'ALMEIDA", "+MARTIN", "=1+1", "17,50", "20,00", "37,50", "Total du",
          "Destinataire 075112345600000 Docteur Claire MARTIN", "Réference 531"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(attendu))) << attendu << "\n" << t.toStdString();
    // Leaves a picture of the first page among the test artefacts; the check needs pdftoppm to be
    // installed.
    EXPECT_TRUE(test::ImagePdf(*pdf, QStringLiteral("v_BordereauRSP")));
    // The print table keeps nothing of the run.
    EXPECT_EQ(lire(QStringLiteral("SELECT count(*) FROM EDITION_RSP")), QStringLiteral("0"));

    // The workbook stays in the exchange directory.
    const QMap<QString, QJsonObject> x = lireClasseur(retours::CheminClasseurRSP(c.ctx.requete));
    ASSERT_FALSE(x.isEmpty());
    // An unknown cell gives an empty object whose fields read as empty texts, so a shifted layout
    // shows up as failed comparisons.
    const auto val = [&x](const char* cle) { return x.value(QString::fromLatin1(cle)); };
    EXPECT_EQ(val("C1").value(QStringLiteral("v")).toString(), QStringLiteral("000001234"));
    EXPECT_EQ(val("C1").value(QStringLiteral("t")).toString(), QStringLiteral("s"));
    // Texts that a spreadsheet would read as formulas stay texts.
    for (const char* cle : {"C3", "C10"}) {
        // The first invoice has one line and ends at row 7, so the second starts at row 9: C10 is
        // its insured person and C11 its beneficiary. C3 is the beneficiary of the first.
        EXPECT_EQ(val(cle).value(QStringLiteral("t")).toString(), QStringLiteral("s")) << cle;
    }
    EXPECT_TRUE(val("C3").value(QStringLiteral("v")).toString().startsWith(QStringLiteral("=1+1")));
    EXPECT_TRUE(val("C10").value(QStringLiteral("v")).toString().startsWith(QStringLiteral("+MARTIN")));
    EXPECT_TRUE(val("C11").value(QStringLiteral("v")).toString().startsWith(QStringLiteral("-LEA")));
    EXPECT_EQ(val("C11").value(QStringLiteral("t")).toString(), QStringLiteral("s"));
    // Dates are dates, amounts numbers with a currency format.
    EXPECT_EQ(val("L1").value(QStringLiteral("t")).toString(), QStringLiteral("d"));
    EXPECT_EQ(val("L1").value(QStringLiteral("v")).toString(), QStringLiteral("2026-03-15 00:00:00"));
    EXPECT_EQ(val("H6").value(QStringLiteral("t")).toString(), QStringLiteral("n"));
    EXPECT_EQ(val("H6").value(QStringLiteral("v")).toString(), QStringLiteral("17.5"));
    EXPECT_TRUE(val("H6").value(QStringLiteral("f")).toString().contains(QStringLiteral("€")));
    // The second invoice ends at row 15 and three blank rows follow, which puts the file total at
    // row 19. With no amount in the other total, G and L are equal.
    EXPECT_EQ(val("G19").value(QStringLiteral("v")).toString(), QStringLiteral("37.5"));
    EXPECT_EQ(val("L19").value(QStringLiteral("v")).toString(), QStringLiteral("37.5"));
}

TEST_F(BordereauImprime, UnFichierSansReferenceImprimableNImprimeRien) {
    // Its only invoice holds hospital lines alone, which the parser drops.
    c.ecrire(QStringLiteral("R0002.txt"),
             fichiers::EnTete("531", "00000001751000", "75112345600000") +
                 Noemie("070", {{Zone::DateComptable, "170326"}}) +
                 Noemie("080", {{Zone::DateLot, "150326"}, {Zone::NoLot, "007"}}) +
                 Noemie("100", {{Zone::NoFacture, "000001234"}}) + Noemie("220", {}) +
                 Noemie("990", {{Zone::SousType, "05"}}) + Noemie("999", {}));
    // Queued first, because the message is shown during the call; the 0 returned afterwards means
    // that no slip was made.
    c.ihm->attendreMessage(
        dialogues::Reponse::OK,
        QStringLiteral("Ce Fichier Noemie RSP ne contient pas de références imprimables !\r"
                       "(Il ne doit contenir que des Références Hospitalières : Entités 220) "),
        QStringLiteral("Fichier Non Imprimable"));
    EXPECT_EQ(retours::GenerationBordereauxRSP(c.ctx, c.chemin(QStringLiteral("R0002.txt")), QString()), 0);
    // An empty file gives nothing without a word.
    c.ecrire(QStringLiteral("R0003.txt"), QByteArray());
    EXPECT_EQ(retours::GenerationBordereauxRSP(c.ctx, c.chemin(QStringLiteral("R0003.txt")), QString()), 0);
}

TEST_F(BordereauImprime, UnClasseurImpossibleAEcrireEstDitParSonCode) {
    const QString chemin = c.chemin(QStringLiteral("R0001.txt"));
    // A folder stands where the workbook goes: it cannot be replaced.
    ASSERT_TRUE(QDir().mkpath(retours::CheminClasseurRSP(c.ctx.requete) + QStringLiteral("/x")));
    EXPECT_EQ(retours::GenerationBordereauxRSP(c.ctx, chemin, QString()), retours::kClasseurOccupe);
    // The input path was taken before the exchange folder changes, so the file can still be read
    // and only the workbook's folder is missing. The two failures have distinct codes.
    c.ctx.requete.RepEchange = c.chemin(QStringLiteral("absent/"));
    EXPECT_EQ(retours::GenerationBordereauxRSP(c.ctx, chemin, QString()), retours::kClasseurInexistant);
}

// Whatever a text begins with, the workbook holds it as a text.
TEST(ClasseurXlsx, UnTexteNEstJamaisUneFormule) {
    QTemporaryDir d;
    etats::FeuilleClasseur f;
    const QStringList textes{QStringLiteral("=1+1"), QStringLiteral("+33 1"), QStringLiteral("-2"),
                             QStringLiteral("@SOMME(A1)"), QStringLiteral("D'ALMEIDA & fils")};
    // One text per row in column A; row 0 is A1.
    for (int i = 0; i < textes.size(); ++i)
        f.cellules << etats::CelluleClasseur{i, 0, textes[i]};
    // The ampersand must be escaped in the XML and also introduces codes in a spreadsheet header;
    // a badly written header could keep the workbook from loading.
    f.enteteGauche = QStringLiteral("D'ALMEIDA & fils");
    const QString chemin = d.filePath(QStringLiteral("t.xlsx"));
    ASSERT_EQ(etats::EcrireClasseurXlsx(chemin, f), 0);
    const QMap<QString, QJsonObject> x = lireClasseur(chemin);
    for (int i = 0; i < textes.size(); ++i) {
        const QJsonObject c = x.value(QStringLiteral("A%1").arg(i + 1));
        EXPECT_EQ(c.value(QStringLiteral("t")).toString(), QStringLiteral("s")) << i;
        EXPECT_EQ(c.value(QStringLiteral("v")).toString(), textes[i]);
    }
    // A missing folder is reported by a return value other than 0, with no exception for the
    // caller to catch.
    EXPECT_EQ(etats::EcrireClasseurXlsx(d.filePath(QStringLiteral("absent/t.xlsx")), f), 53);
}
