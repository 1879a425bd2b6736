// The FSE dashboard: the states, colours and counters of its rows, its
// sorts, the detail of a sheet (escaped), the record helpers of lots and
// host files, the menus for a selection, B_TAB.PAR, the search by date and
// the two windows filled with demo data (pictures under the artefacts).
#include "common/DatesSaisies.h"
#include "common/DialoguesCommuns.h"
#include "common/Parametres.h"
#include "common/Periodes.h"
#include "common/RemiseHote.h"
#include "common/ui/ChampSaisie.h"
#include "common/ui/Enregistrement.h"
#include "dashboard/ActionsTableau.h"
#include "dashboard/DetailFacture.h"
#include "dashboard/EnregistrementsLot.h"
#include "dashboard/ImpressionsTableau.h"
#include "dashboard/ListeFactures.h"
#include "dashboard/RechercheParDate.h"
#include "dashboard/TableauDeBord.h"
#include "dashboard/ui/RechercheDossier.h"
#include "dashboard/ui/VISU_FSE.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/Moteur.h"
#include "returns/ui/EditionBordereauRSP.h"
#include "returns/ui/Select_bordtr.h"
#include "support/ContexteCartes.h"
#include "support/Graine.h"
#include "support/Photographie.h"
#include "support/ServeurCups.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <iostream>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tableau;

namespace {

// Fixture of the dashboard tests: a fresh context per test, with the clock held at 16 March 2026,
// 10:00. Expected values rest on that date: the window's default period starts thirty days
// earlier, on 14/02/2026, and a sheet marked as deleted gets 20260316. The helpers write rows
// straight into the group base, so a test can set states that the dashboard's own actions would
// not produce in one step.
struct Tableau : ::testing::Test {
    ContexteCartes c;
    Tableau() { c.ctx.horloge.fixer(QDateTime(QDate(2026, 3, 16), QTime(10, 0))); }
    const db::Base& groupe() { return c.ctx.bases.BaseGroupe; }
    // An ASSERT leaves the function it stands in, and here that is the helper: after a refused
    // statement the test itself goes on, with the statement printed in the failure. Expect further
    // failures after the first one when a set-up row is missing.
    void sql(const QString& s, const QList<db::Valeur>& p = {}) {
        ASSERT_TRUE(c.ctx.bases.BaseGroupe.executer(s, p).ok()) << s.toStdString();
    }
    // The defaults describe a sheet dated within the usual test period and in no lot, so a test
    // names just what differs. The tests fill it with designated initialisers, which C++ wants in
    // declaration order: a field moved here breaks the calls that name it together with its
    // neighbours.
    struct Fse {
        QString no = {};
        QString date = QStringLiteral("20260315");
        int archive = 0;
        int idLot = 0;
        QString noLot = {};
        QString securisation = QStringLiteral("3");
        QString etat = {};
        // Eight zeros mean that there is no date yet. The list print turns them into an empty
        // cell, and the resets of a lot or a host file put them back.
        QString accuse = QStringLiteral("00000000");
        int differer = 0;
        int negatifs = 0;
        QString nom = QStringLiteral("DURAND PIERRE");
    };
    // Amounts are stored in ten-thousandths: 3000000 is shown as 300,00 in the detail, and 2100000
    // + 900000 equal the total, which leaves 0,00 for the insured. The internal number is D and
    // the last four digits of the sheet number, so 000000003 gives D0003. The bound values follow
    // the order of the question marks, not that of the columns of Fse.
    void fse(const Fse& f) {
        sql(QStringLiteral(
                "INSERT INTO FSE (No_Facture, \"Date facture\", Archive, IDLot, Securisation, Etat, "
                "\"No Lot\", \"Date_accusé\", DiffererEnvoi, NbArlNegatif, \"Nom Beneficiaire\", "
                "NoInterne, Monnaie, \"Montant Total\", \"Montant AMO\", \"Montant AMC\", "
                "\"Matricule Assure\", \"date Naissance\", Cotation, \"Tiers Payant\", "
                "CMU_complementaire, \"Coordonées\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'E', "
                "3000000, 2100000, 900000, '175017512345614', '19750115', 'C', 3, -1, "
                "'017510123341000')"),
            {f.no, f.date, f.archive, f.idLot, f.securisation, f.etat, f.noLot, f.accuse, f.differer,
             f.negatifs, f.nom, QStringLiteral("D") + f.no.right(4)});
    }
    // The lot number is its id padded to three digits, 3 giving 003, and a sheet of the lot has to
    // repeat both idLot and noLot by hand. Nombre_Facture is a stored figure that nothing here
    // counts: with the default, a lot says 2 sheets even when the test inserts none.
    void lot(int id, int archive, const QString& transmission, int idFichier = 0, int nombre = 2) {
        sql(QStringLiteral(
                "INSERT INTO FSE_LOT (\"No Lot\", \"Date Lot\", IDAuto, Archive, \"Date Transmission\", "
                "IDFichier, \"Coordonées\", Nombre_Facture) VALUES (?, '20260312', ?, ?, ?, ?, "
                "'017510123341000', ?)"),
            {QString::number(id).rightJustified(3, u'0'), id, archive, transmission, idFichier, nombre});
    }
    // The name comes from the id padded to six digits, so file 2 is F_000002.TXT; the tests that
    // create or expect the file on disk rely on that. An emission date of eight zeros makes it a
    // file not yet sent.
    void fichier(int id, const QString& emission, const QString& heure, const QString& sauvegarde) {
        sql(QStringLiteral(
                "INSERT INTO FICHIER_RSS (IdAuto, \"Nom Fichier\", \"Date Emission\", \"Heure Emission\", "
                "\"Nom Sauvegarde\", Nombre_Facture) VALUES (?, ?, ?, ?, ?, 2)"),
            {id, QStringLiteral("F_%1.TXT").arg(id, 6, 10, QLatin1Char('0')), emission, heure, sauvegarde});
    }
    // Joins four cells of each row in list order, so that one comparison checks the states and the
    // sort together, and a failure prints readable rows.
    QStringList etats(const QList<LigneFacture>& lignes) {
        QStringList l;
        for (const LigneFacture& x : lignes)
            l << x[kColFacture] + u'|' + x[kColLot] + u'|' + x[kColDateARL] + u'|' + x[kColEtat];
        return l;
    }
};

// One lot of each state: 1 not in a file, 2 in a file not sent, 3 sent, and
// the sheets that show them.
void BaseDeDemo(Tableau& t) {
    t.lot(1, 0, QStringLiteral("00000000"));
    t.lot(2, 1, QStringLiteral("00000000"), 2);
    t.lot(3, 1, QStringLiteral("20260313"), 3);
    // The date of sending is held twice, in the lot and in its file. Both are zeros for lot 2 and
    // both are 13 March for lot 3, so the row states, which read the lot, and the file texts,
    // which read the file, tell the same story.
    t.fichier(2, QStringLiteral("00000000"), QStringLiteral("00:00"), QStringLiteral(" "));
    t.fichier(3, QStringLiteral("20260313"), QStringLiteral("14:05"),
              QStringLiteral("/srv/teletrans/SV_2026/F_3.074"));
}

} // namespace

// Runs LigneDeFSE over a table of cases without the base: the lookup of the lot is a lambda that
// gives back what the case holds. The wanted cells, background and ink are therefore a function of
// the sheet's fields and of that answer alone.
TEST_F(Tableau, EtatsDesLignesSelonLaFSEEtSonLot) {
    struct Cas {
        const char* nom;
        ChampsFSE f;
        // What the lookup returns for the lot, while dte2 is what it writes in its second output
        // string. The cases with a state code leave both empty, since their text comes from the
        // code; they count once the state is empty and the lot is known.
        int flags;
        QString dte2;
        QString lot, dateARL, etat;
        Fond fond;
        Encre encre;
    };
    // Builds a sheet of lot 7 with fixed dates and varies the fields that decide the state. The
    // count of negative answers is optional because a missing field and an empty one differ: with
    // a sent lot, nullopt gives " Attente d'ARL" like "0", while an empty string gives "
    // Réemission ()".
    auto F = [](QString archive, QString etat, QString securisation = QStringLiteral("3"),
                std::optional<QString> negatifs = QStringLiteral("0"),
                QString differer = QStringLiteral("0")) {
        ChampsFSE f;
        f.Archive = archive;
        f.Etat = etat;
        f.Securisation = securisation;
        f.NbArlNegatif = negatifs;
        f.DiffererEnvoi = differer;
        f.NoLot = QStringLiteral("007");
        f.IDLot = QStringLiteral("7");
        f.DateAccuse = QStringLiteral("20260314");
        f.DateFacture = QStringLiteral("20260310");
        return f;
    };
    // Archive is looked at first: with "0" the sheet is in no lot, even when its state is EP. Next
    // comes the state code, then the lot. In a file, a date of zeros gives not sent; with a real
    // date, securisation "0" gives the degraded text, then a count of 2 gives " Réemission (2)".
    // Outside a file, a count of 1 turns " Lot non regroupé" into " Lot a Réemettre". Archive "2"
    // puts a space before the lot number and keeps a rejection in the normal ink.
    const Cas cas[] = {
        {"hors lot", F("0", "EP"), 0, {}, {}, {}, " Non mise en lot", Fond::FSE, Encre::Normale},
        {"hors lot différée",
         F("0", "", "3", "0", "1"),
         0,
         {},
         {},
         {},
         " Non mise en lot",
         Fond::FSE,
         Encre::Bleue},
        {"visite hors lot",
         F("0", "", "2"),
         0,
         {},
         {},
         {},
         "FSE préparée visite",
         Fond::Visite,
         Encre::Normale},
        {"acceptée", F("1", "EP"), 0, {}, "007", "14/03/2026", " Acceptée", Fond::Archive, Encre::Normale},
        {"rejetée", F("1", "RJ"), 0, {}, "007", "14/03/2026", " Rejetée", Fond::Archive, Encre::Magenta},
        {"rejetée mode 2",
         F("2", "RJ"),
         0,
         {},
         " 007",
         "14/03/2026",
         " Rejetée",
         Fond::Archive,
         Encre::Normale},
        {"supprimée", F("1", "SP"), 0, {}, "007", "14/03/2026", "FSE supprimée", Fond::Archive, Encre::Rouge},
        {"code inconnu", F("1", "XY"), 0, {}, "007", "14/03/2026", " XY", Fond::Archive, Encre::Normale},
        {"mode 2 sans état",
         F("2", " "),
         0,
         {},
         " 007",
         "14/03/2026",
         " Etat inconnu",
         Fond::Archive,
         Encre::Normale},
        {"lot disparu",
         F("1", ""),
         0,
         {},
         "007",
         "14/03/2026",
         " Etat inconnu",
         Fond::Archive,
         Encre::Normale},
        {"non transmis",
         F("1", ""),
         kLotEnFichier,
         "00000000",
         "007",
         {},
         " Lot non transmis",
         Fond::Archive,
         Encre::Bleue},
        {"dégradé",
         F("1", "", "0"),
         kLotEnFichier,
         "20260313",
         "007",
         {},
         " Pas d'ARL (FSE Mode dégradé)",
         Fond::Archive,
         Encre::Rouge},
        {"attente",
         F("1", ""),
         kLotEnFichier,
         "20260313",
         "007",
         {},
         " Attente d'ARL",
         Fond::Archive,
         Encre::Rouge},
        {"champ absent",
         F("1", "", "3", std::nullopt),
         kLotEnFichier,
         "20260313",
         "007",
         {},
         " Attente d'ARL",
         Fond::Archive,
         Encre::Rouge},
        {"réémission",
         F("1", "", "3", "2"),
         kLotEnFichier,
         "20260313",
         "007",
         {},
         " Réemission (2)",
         Fond::Archive,
         Encre::Rouge},
        {"nombre vide",
         F("1", "", "3", ""),
         kLotEnFichier,
         "20260313",
         "007",
         {},
         " Réemission ()",
         Fond::Archive,
         Encre::Rouge},
        {"non regroupé",
         F("1", ""),
         kLotHorsFichier,
         {},
         "007",
         {},
         " Lot non regroupé",
         Fond::Archive,
         Encre::Bleue},
        {"à réémettre",
         F("1", "", "3", "1"),
         kLotHorsFichier,
         {},
         "007",
         {},
         " Lot a Réemettre",
         Fond::Archive,
         Encre::Bleue},
        {"visite en lot",
         F("1", "EP", "2"),
         0,
         {},
         "007",
         "14/03/2026",
         " Acceptée",
         Fond::Archive,
         Encre::Normale},
    };
    for (const Cas& k : cas) {
        // The id must reach the lookup as the number 7, read from the text "7". That check runs
        // when the lookup is called, so a sheet that needs no lot passes without it. The first
        // output string is left as it was.
        const LigneFacture l = LigneDeFSE(k.f, [&k](std::int32_t id, QString&, QString& dte2) {
            EXPECT_EQ(id, 7);
            dte2 = k.dte2;
            return k.flags;
        });
        EXPECT_EQ(l[kColLot], k.lot) << k.nom;
        EXPECT_EQ(l[kColDateARL], k.dateARL) << k.nom;
        EXPECT_EQ(l[kColEtat], k.etat) << k.nom;
        EXPECT_EQ(l.fond, k.fond) << k.nom;
        EXPECT_EQ(l.encre, k.encre) << k.nom;
        // The hidden lot id is padded to ten digits so that it can be compared as text. A sheet in
        // no lot gets 9000000000 whatever its own IDLot says, here 7, and that text is greater
        // than 0000000007: the list test expects such sheets after the lots in ascending order.
        EXPECT_EQ(l[kColIDLot],
                  k.f.Archive == u"0" ? QStringLiteral("9000000000") : QStringLiteral("0000000007"))
            << k.nom;
        // Eleven tabs separate twelve columns. A cell text holding a tab, or a column added
        // without its constant, would shift what is pasted or read from this text.
        EXPECT_EQ(l.texte().count(u'\t'), 11);
    }
}

// Fills the list from the base for 1 to 16 March and checks which sheets come in, how they are
// counted and how each criterion orders them. Both ends of the period are included, so the sheets
// of 28 February and 17 March frame it from outside.
TEST_F(Tableau, ListeDeLaPeriodeSesCompteursEtSesTris) {
    BaseDeDemo(*this);
    fse({.no = "000000001", .date = "20260301"});                // first day
    fse({.no = "000000002", .date = "20260228"});                // the day before: not listed
    fse({.no = "000000003", .date = "20260316", .differer = 1}); // last day
    fse({.no = "000000004", .date = "20260317"});                // the day after
    fse({.no = "000000005", .securisation = "2"});               // visit
    fse({.no = "000000006", .archive = 1, .idLot = 1, .noLot = "001"});
    fse({.no = "000000007", .archive = 1, .idLot = 2, .noLot = "002"});
    fse({.no = "000000008", .archive = 1, .idLot = 3, .noLot = "003", .negatifs = 2});
    fse({.no = "000000009", .archive = 1, .idLot = 3, .noLot = "003", .securisation = "0"});
    fse({.no = "000000010", .archive = 1, .idLot = 3, .noLot = "003", .etat = "RJ", .accuse = "20260314"});
    // A visit sheet in a lot is counted with the visits and not with the archived ones. Hence 2
    // visits (numbers 5 and 11), 5 archived (6 to 10) and 2 others (1 and 3), nine rows in total.
    fse({.no = "000000011", .archive = 1, .idLot = 3, .noLot = "003", .securisation = "2"});
    // An empty date is in no period: the sheet is neither listed nor counted.
    fse({.no = "000000012", .date = ""});
    QList<LigneFacture> lignes;
    Compteurs n;
    RemplirListeFactures(groupe(), QDate(2026, 3, 1), QDate(2026, 3, 16), lignes, n);
    EXPECT_EQ(n.lNbFSE, 2);
    EXPECT_EQ(n.lNbFSEArchive, 5);
    EXPECT_EQ(n.lNbFSEVisite, 2);
    // The first number is the criterion, the second the direction, 1 for ascending and 2 for
    // descending. By lot, ascending, the sheets in lots come first and the loose ones last, with
    // the sheet number putting order inside a lot.
    TrierListe(lignes, 1, 1);
    EXPECT_EQ(etats(lignes), (QStringList{
                                 "000000006|001|| Lot non regroupé",
                                 "000000007|002|| Lot non transmis",
                                 "000000008|003|| Réemission (2)",
                                 "000000009|003|| Pas d'ARL (FSE Mode dégradé)",
                                 "000000010|003|14/03/2026| Rejetée",
                                 "000000011|003|| Attente d'ARL",
                                 "000000001||| Non mise en lot",
                                 "000000003||| Non mise en lot",
                                 "000000005|||FSE préparée visite",
                             }));
    // The lot number shows once per lot.
    EXPECT_FALSE(CelluleFusionnee(lignes, 2, kColLot, 1));
    // Row 3 is sheet 000000009, whose lot 003 is already shown by row 2, so its cell joins the one
    // above; row 2 follows lot 002 and shows its own. The last argument is the sort criterion:
    // under criterion 2, equal neighbours are not merged.
    EXPECT_TRUE(CelluleFusionnee(lignes, 3, kColLot, 1));
    EXPECT_FALSE(CelluleFusionnee(lignes, 3, kColLot, 2));
    // Descending is the full reverse of the ascending order above, so the loose visit sheet that
    // closed the list now opens it.
    TrierListe(lignes, 1, 2);
    EXPECT_EQ(lignes.first()[kColFacture], QStringLiteral("000000005"));
    // Rows without an acknowledgement date sort before the dated ones, so the single dated row
    // ends up last.
    TrierListe(lignes, 5, 1);
    EXPECT_TRUE(lignes.first()[kColDateARL].isEmpty());
    EXPECT_EQ(lignes.last()[kColFacture], QStringLiteral("000000010"));
    // The sort key keeps the date as year, month, day. As text, 20260314 compares in date order,
    // which the displayed 14/03/2026 would not do, since its day comes first.
    EXPECT_EQ(lignes.last()[kColTri], QStringLiteral("20260314"));
    TrierListe(lignes, 3, 2);
    EXPECT_EQ(lignes.first()[kColFacture], QStringLiteral("000000003"));
    // The beneficiary is the same on these rows, so the result depends on how ties are broken. A
    // sort that just kept the previous order would leave 000000003 in front, where the descending
    // date sort put it; sheet 000000001 must lead instead.
    TrierListe(lignes, 4, 1);
    EXPECT_EQ(lignes.first()[kColFacture], QStringLiteral("000000001"));
    // A stop at the first pause keeps what was read.
    lignes.clear();
    // A callback that returns true asks for the stop. The period is the single day 1 March, which
    // has one sheet, and that sheet must still be in the list after the stop. The test empties the
    // list itself before each new fill.
    RemplirListeFactures(groupe(), QDate(2026, 3, 1), QDate(2026, 3, 1), lignes, n, [] { return true; });
    EXPECT_EQ(lignes.size(), 1);
    // An empty period.
    lignes.clear();
    // The counters are the ones of the earlier calls: they come back to zero because the fill sets
    // them anew, even when it finds no row.
    RemplirListeFactures(groupe(), QDate(2020, 1, 1), QDate(2020, 1, 2), lignes, n);
    EXPECT_TRUE(lignes.isEmpty());
    EXPECT_EQ(n.lNbFSE + n.lNbFSEArchive + n.lNbFSEVisite, 0);
}

// Reads one rejected sheet with everything that can hang on it: three rejection lines, an A.R.T.
// answer on its lot and three payments. The expected list fixes the text, the order and the number
// of lines, which later checks address by index.
TEST_F(Tableau, DetailDUneFSEAvecRejetsARTEtVersements) {
    lot(3, 1, QStringLiteral("20260313"), 3);
    fse({.no = "000001234",
         .archive = 1,
         .idLot = 3,
         .noLot = "003",
         .etat = "RJ",
         .accuse = "20260314",
         .nom = "<b>DURAND</b> {\\rtf} & Cie"});
    for (int i = 1; i <= 3; ++i)
        sql(QStringLiteral(
                "INSERT INTO NOEMIE (Noemie_Lot, \"No Ordre\", Noemie_Fact_Rejet, Noemie_Lib_Rejet) "
                "VALUES ('003', ?, '000001234', ?)"),
            {i, QStringLiteral("Rejet numéro %1").arg(i)});
    // The returns write "0" for a positive ART and the label in Noemie_Lib_Rejet.
    sql(QStringLiteral(
        "INSERT INTO NOEMIE (Noemie_Lot, \"No Ordre\", IDLot, Noemie_Reference, \"Code Traitement\", "
        "Noemie_Lib_Rejet) VALUES ('003', 9, 3, 'ART', '0', ' ART positif')"));
    int idRSP = 0;
    // The payments 150000, 50000 and 0 must give "15,00E + 5,00E": the zero one is left out, and
    // the lower-case currency letter comes out as a capital. The counter gives each row its own
    // IdRSP.
    for (const auto& [montant, monnaie] : {std::pair{150000, "e"}, std::pair{50000, "E"}, std::pair{0, "E"}})
        sql(QStringLiteral("INSERT INTO PAIEMENTS (IdRSP, Facture, \"Montant paiement\", Monnaie) VALUES "
                           "(?, '000001234', ?, ?)"),
            {++idRSP, montant, monnaie});
    // The cells come from the row of the list: deferred flag, archive, number, state and
    // acknowledgement date. The state line of the detail is built from them, which lets the caller
    // show what the list shows without working the state out again.
    const CellulesDetail cellules{"0", "1", "000001234", " Rejetée", "14/03/2026"};
    DetailFacture d;
    db::Erreur e;
    // The code string 017510123341000 is cut into scheme 01, fund 751 and centre 0123, and the
    // lambda gets these three parts to name the fund. The insured number is cut as well, thirteen
    // digits then the two of its key: 1750175123456 14. The third argument says whether the A.R.T.
    // line is wanted.
    ASSERT_EQ(LireDetailFacture(
                  groupe(), cellules, true,
                  [](const QString& r, const QString& c, const QString& ce) {
                      return QStringLiteral("CPAM %1-%2-%3").arg(r, c, ce);
                  },
                  d, e),
              LectureDetail::Lue);
    // The title drops the leading zeros of the number, 000001234 giving 1234, whereas the lookups
    // in the base need the padded form.
    EXPECT_EQ(d.titre, QStringLiteral("Facture 1234 du 15/03/2026"));
    QStringList lignes;
    for (const LigneDetail& l : d.lignes)
        lignes << l.libelle + u'=' + l.valeur;
    EXPECT_EQ(lignes, (QStringList{
                          "Lot=003",
                          "=Facture sécurisée : C",
                          "Bénéficiaire=<b>DURAND</b> {\\rtf} & Cie",
                          "Matricule=1750175123456 14",
                          "Date de Naissance=15/01/1975",
                          "Régime=01",
                          "Caisse=751 CPAM 01-751-0123",
                          "Centre=0123",
                          "=Tiers Payant Intégral (CMU compl.)",
                          "Montant Total=300,00 E",
                          "Part A.M.O=210,00 E",
                          "Part A.M.C=90,00 E",
                          "Part Assuré=0,00 E",
                          "=Rejetée le 14/03/2026",
                          "=Rejet numéro 1",
                          "=Rejet numéro 2",
                          "=Rejet numéro 3",
                          "A.R.T.= Positif",
                          "Versement=15,00E + 5,00E",
                      }));
    // Markup in a name is shown as typed.
    const QString html = DocumentDetail(d);
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;DURAND&lt;/b&gt; {\\rtf} &amp; Cie")))
        << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<b>DURAND")));
    // A negative ART gives its label; another network no A.R.T. line.
    sql(QStringLiteral("UPDATE NOEMIE SET \"Code Traitement\" = '02', Noemie_Lib_Rejet = 'Lot illisible   ' "
                       "WHERE Noemie_Reference = 'ART'"));
    // The label is returned without its trailing blanks. With code "0" the answer was shown as
    // positive and the label was not used; with "02" the label is the answer.
    EXPECT_EQ(LireResultatART(groupe(), 3), QStringLiteral("Lot illisible"));
    EXPECT_EQ(LireResultatART(groupe(), 4), QString());
    // The flag set to false drops the A.R.T. line, leaving 18 of the 19 lines. No function is
    // given to name the fund, and the same DetailFacture is used again, so the count also shows
    // that the former lines do not stay.
    LireDetailFacture(groupe(), cellules, false, {}, d, e);
    EXPECT_EQ(d.lignes.size(), 18);
    // Not in a lot, deferred: no lot, no date, no rejection.
    const CellulesDetail horsLot{"1", "0", "000001234", " Non mise en lot", {}};
    // The base still holds this sheet as rejected in lot 003, yet the detail says it is in no lot:
    // the cells passed in decide. The three rejections and the A.R.T. line fall away, 19 - 4 = 15
    // lines, and the state remains at index 13 because the lines before it are still there.
    LireDetailFacture(groupe(), horsLot, true, {}, d, e);
    EXPECT_EQ(d.lignes[0].valeur, QStringLiteral("-  "));
    EXPECT_EQ(d.lignes[13].valeur, QStringLiteral("Non mise en lot (envoi différé)"));
    EXPECT_EQ(d.lignes.size(), 15);
    // A sheet no longer in FSE.
    EXPECT_EQ(LireDetailFacture(groupe(), {"0", "0", "000009999", "", ""}, true, {}, d, e),
              LectureDetail::Introuvable);
    EXPECT_EQ(MessageLectureDetail(LectureDetail::Introuvable, "000009999", e),
              QStringLiteral("Facture introuvable 000009999 dans la table FSE."));
}

// Covers the helpers that work on a lot or its host file through ids, with the ids that lead
// nowhere: 0 for no lot, 77 for a lot without a row, and lot 6, whose file 99 does not exist.
TEST_F(Tableau, LotsEtFichiersHotes) {
    BaseDeDemo(*this);
    lot(4, 0, QStringLiteral("00000000"), 0, 1);
    lot(5, 0, QStringLiteral("00000000"), 0, 0);
    lot(6, 1, QStringLiteral("00000000"), 99);
    fse({.no = "000000001", .archive = 1, .idLot = 1, .noLot = "001", .etat = "EP", .differer = 1});
    // The scheme and the fund come from the code string stored with the lot, and the count from
    // its Nombre_Facture, not from the sheets. The plural starts at 2: the lots with 1 and 0
    // sheets both say "Feuille".
    EXPECT_EQ(DescriptionLot(groupe(), 1),
              QStringLiteral(" Lot de Factures du 12/03/2026\r\n à destination du "
                             "Régime 01 et de la Caisse 751\r\n composé de  2 Feuilles "
                             "de Soins\r\n"));
    EXPECT_TRUE(DescriptionLot(groupe(), 4).endsWith(QStringLiteral("  1 Feuille de Soins\r\n")));
    EXPECT_TRUE(DescriptionLot(groupe(), 5).endsWith(QStringLiteral("  0 Feuille de Soins\r\n")));
    // An unknown lot and the id 0 both give an empty text, so a caller can test for that before it
    // builds a question around the description.
    EXPECT_EQ(DescriptionLot(groupe(), 77), QString());
    EXPECT_EQ(DescriptionLot(groupe(), 0), QString());
    EXPECT_EQ(LireIDFichierLot(groupe(), 0), 0);
    EXPECT_EQ(LireIDFichierLot(groupe(), 3), 3);
    EXPECT_EQ(LireDonneesLot(groupe(), 0), QString());
    EXPECT_FALSE(SupprimerLot(c.ctx.bases, 0));
    EXPECT_FALSE(SupprimerLot(c.ctx.bases, 77));

    // Two ways of having no file share one message: the special id of a sheet in no lot, and lot
    // 1, which exists but has IDFichier 0. Lot 6 below gets another text, since it names a file
    // whose row is missing.
    EXPECT_EQ(
        TexteFichierHote(groupe(), kIDLotHorsLot),
        QStringLiteral("Lot non regroupé en fichier, ou identifiant du fichier absent dans table FSE_LOT"));
    EXPECT_EQ(
        TexteFichierHote(groupe(), QStringLiteral("0000000001")),
        QStringLiteral("Lot non regroupé en fichier, ou identifiant du fichier absent dans table FSE_LOT"));
    EXPECT_EQ(TexteFichierHote(groupe(), QStringLiteral("0000000002")),
              QStringLiteral("F_000002.TXT\r\nFichier de 2 FSE\r\nNon transmis\r\n"));
    EXPECT_EQ(TexteFichierHote(groupe(), QStringLiteral("0000000003")),
              QStringLiteral("F_000003.TXT\r\nFichier de 2 FSE\r\nTransmis le 13/03/2026 à 14:05\r\n"
                             "Sauvegardé dans /srv/teletrans/SV_2026/F_3.074\r\n"));
    EXPECT_EQ(TexteFichierHote(groupe(), QStringLiteral("0000000006")),
              QStringLiteral("Informations non trouvées dans la table FICHIER_RSS."));
    // An empty emission date is not the same as eight zeros. Zeros gave "Non transmis" above; an
    // empty value counts as sent on an unknown date.
    sql(QStringLiteral("UPDATE FICHIER_RSS SET \"Date Emission\" = '' WHERE IdAuto = 2"));
    EXPECT_TRUE(TexteFichierHote(groupe(), QStringLiteral("0000000002"))
                    .contains(QStringLiteral("Transmis (date transmission inconnue)")));

    // The result tells whether a sheet was changed, so an unknown number gives false instead of a
    // silent success. The second call takes back the deferral that sheet 000000001 was created
    // with.
    EXPECT_FALSE(MAJ_DiffererEnvoi(groupe(), QStringLiteral("000000099"), true));
    EXPECT_TRUE(MAJ_DiffererEnvoi(groupe(), QStringLiteral("000000001"), false));
    EXPECT_TRUE(SupprimerLot(c.ctx.bases, 1));
    db::Recordset rs;
    // Glues the values that must be reset into one text: archive 0, lot id 0, an empty lot number
    // that adds nothing, deferral 0, and 0 rows left for the lot, hence "0000". In SQL a NULL in
    // one of them would make the whole text NULL, so the check also requires real values.
    groupe().ouvrirRequete(QStringLiteral("SELECT Archive || IDLot || \"No Lot\" || DiffererEnvoi || "
                                          "(SELECT count(*) FROM FSE_LOT WHERE IDAuto = 1) FROM FSE"),
                           {}, rs, db::TypeRecordset::Snapshot);
    rs.premier();
    EXPECT_EQ(rs.champ(0).texte(), QStringLiteral("0000"));
}

// Checks the small pure parts of the window: the stored sort, the period file, the messages and
// menus for a selection, and the kind of print a row allows.
TEST_F(Tableau, ReglagesPeriodeMenusEtTypeDeSelection) {
    EXPECT_EQ(LireTri(QString()), std::make_pair(1, 1));
    // The setting holds two numbers of two digits, criterion then direction. A pair that does not
    // name a known sort, such as 07 and 03, falls back whole to lot ascending, as do an empty text
    // and letters.
    EXPECT_EQ(LireTri(QStringLiteral("0703")), std::make_pair(1, 1));
    EXPECT_EQ(LireTri(QStringLiteral("abcd")), std::make_pair(1, 1));
    EXPECT_EQ(LireTri(QStringLiteral("0402")), std::make_pair(4, 2));
    EXPECT_EQ(TexteTri(6, 2), QStringLiteral("0602"));

    // The later date stands first here and the result still starts with the earlier one; the
    // windows opened over March 2026 write the same file the other way round. What follows a
    // semicolon on a line is ignored. One line missing or unreadable makes the whole file give no
    // period.
    c.ecrire(QStringLiteral("B_TAB.PAR"), "31/12/2024 ; fin\r\n01/12/2024\r\n");
    EXPECT_EQ(LireParamsTAB(c.ctx.requete.RepEchange),
              std::make_pair(QDate(2024, 12, 1), QDate(2024, 12, 31)));
    c.ecrire(QStringLiteral("B_TAB.PAR"), "31/12/2024\r\n");
    EXPECT_FALSE(LireParamsTAB(c.ctx.requete.RepEchange));
    c.ecrire(QStringLiteral("B_TAB.PAR"), "31/12/2024\r\nfin\r\n");
    EXPECT_FALSE(LireParamsTAB(c.ctx.requete.RepEchange));

    EXPECT_EQ(MessageSelectionUnique(2),
              QStringLiteral("Pour cette opération, vous ne pouvez sélectionner qu'une seule facture."));
    EXPECT_EQ(MessageSelectionUnique(0), QStringLiteral("Vous devez sélectionner une facture auparavant."));
    EXPECT_TRUE(MessageSelectionUnique(1).isEmpty());

    ChampsFSE f;
    f.Archive = QStringLiteral("0");
    f.DiffererEnvoi = QStringLiteral("0");
    f.Securisation = QStringLiteral("3");
    // The lookup is empty, which is enough for a sheet in no lot: its row is made without asking
    // about a lot.
    const LigneFacture horsLot = LigneDeFSE(f, {});
    // The caller keeps this flag between calls. Two rows set it, so going from two to three rows
    // reports that nothing has changed and the menus need no new work; a selection of none or one
    // brings them back to the singular.
    bool multi = false;
    const Compteurs n{1, 0, 0};
    EtatMenus e = MajMenusSelection(1, &horsLot, n, multi);
    EXPECT_TRUE(e.supprimerFSE && e.differer && !e.annulerDiffere && !e.localiser && !e.copierLot);
    e = MajMenusSelection(2, nullptr, n, multi);
    EXPECT_TRUE(e.pluriel && multi && !e.supprimerFSE);
    EXPECT_EQ(e.invite, static_cast<int>(Invite::PlusieursLignes));
    EXPECT_TRUE(MajMenusSelection(3, nullptr, n, multi).inchange);
    e = MajMenusSelection(0, nullptr, n, multi);
    EXPECT_FALSE(multi);
    EXPECT_EQ(e.invite, static_cast<int>(Invite::Selection));
    // With no row selected, the counters choose the prompt: a non-zero count asks the user to
    // select a sheet, while zeros say that the period is empty. On the next line a single visit is
    // enough to allow printing the list.
    EXPECT_EQ(MajMenusSelection(0, nullptr, {}, multi).invite, static_cast<int>(Invite::PeriodeVide));
    EXPECT_TRUE(MajMenusSelection(0, nullptr, {0, 0, 1}, multi).listeFactures);

    BaseDeDemo(*this);
    f.Archive = QStringLiteral("1");
    f.IDLot = QStringLiteral("2");
    f.NoLot = QStringLiteral("002");
    f.NbArlNegatif = QStringLiteral("0");
    // This time the lookup reads the base: lot 2 is in a file that is not sent, the case in which
    // the host file can both be located and be unformatted. Deleting and deferring are refused
    // because the sheet is in a lot.
    const LigneFacture nonTransmis = LigneDeFSE(
        f, [this](std::int32_t id, QString& a, QString& b) { return GetEtatLot2(groupe(), id, a, b); });
    e = MajMenusSelection(1, &nonTransmis, n, multi);
    EXPECT_TRUE(e.localiser && e.deformaterFichier && e.copierLot && !e.supprimerFSE && !e.differer);
    // For a sheet in an unsent file the result carries the file id and 7 as the choices allowed;
    // the slip dialog receives the same 7 as iEnable in the PDF test. An archive of "2" loses the
    // lot id and drops to 3, and a sheet in no lot gets 1.
    TypeSelection t = TestTypeSelection(groupe(), nonTransmis);
    EXPECT_EQ(t.iSelection, 2);
    EXPECT_EQ(t.iActivable, 7);
    EXPECT_EQ(t.lIDFic, 2);
    f.Archive = QStringLiteral("2");
    t = TestTypeSelection(groupe(), LigneDeFSE(f, {}));
    EXPECT_EQ(t.lIdLot, 0);
    EXPECT_EQ(t.iActivable, 3);
    t = TestTypeSelection(groupe(), horsLot);
    EXPECT_EQ(t.iSelection, 1);
    EXPECT_EQ(t.iActivable, 1);
}

// Tests the search first on a recordset, then through its window and the answer file B_RCH.REP.
// Three sheets share 5 March 2004 and one is of 1 December 2003, so there is a day to find on one
// side and nothing beyond it.
TEST_F(Tableau, RechercheParDateEtSaReponse) {
    for (int i = 1; i <= 3; ++i)
        fse({.no = QStringLiteral("00000000%1").arg(i),
             .date = "20040305",
             .nom = QStringLiteral("PATIENT %1").arg(i)});
    fse({.no = "000000009", .date = "20031201"});
    db::Recordset rs;
    int numero = 0;
    QString description;
    ASSERT_TRUE(OuvrirFSEParDate(groupe(), rs, numero, description));
    const QList<Dossier> d = DossiersDuJour(rs, QDate(2004, 3, 5));
    ASSERT_EQ(d.size(), 3);
    EXPECT_EQ(d[0].DateTri, QStringLiteral("20040305"));
    EXPECT_EQ(d[0].Date, QStringLiteral("05/03/2004"));
    EXPECT_EQ(d[2].Dossier, QStringLiteral("D0003"));
    EXPECT_TRUE(DossiersDuJour(rs, QDate(2004, 3, 6)).isEmpty());
    // The last argument gives the direction, 0 for an earlier day and 1 for a later one. The
    // starting day is left out: from 5 March 2004 the search goes on to 1 December 2003. When no
    // sheet lies that way, the date returned is invalid.
    EXPECT_EQ(RechercherDateVoisine(rs, QDate(2026, 3, 16), 0), QDate(2004, 3, 5));
    EXPECT_EQ(RechercherDateVoisine(rs, QDate(2004, 3, 5), 0), QDate(2003, 12, 1));
    EXPECT_EQ(RechercherDateVoisine(rs, QDate(2003, 12, 1), 1), QDate(2004, 3, 5));
    EXPECT_FALSE(RechercherDateVoisine(rs, QDate(2026, 3, 16), 1).isValid());
    EXPECT_FALSE(RechercherDateVoisine(rs, QDate(2003, 12, 1), 0).isValid());
    rs.fermer();

    // The window: today is empty; the lower arrow reaches 5 March 2004.
    InstallerSaisieDates(c.ctx.communs, c.ctx.horloge);
    {
        RechercheDossier f(c.ctx);
        // The cancellation is already on disk when the window has just been built. Closing it in
        // any other way than by OK with a row chosen therefore leaves the host an answer it can
        // read.
        EXPECT_EQ(QString::fromLatin1(c.fichier(QStringLiteral("B_RCH.REP"))),
                  QStringLiteral("ERR0999 Annulation par l'utilisateur\r\n"));
        EXPECT_EQ(f.txtFichesTrouvees->text(), QStringLiteral("0"));
        EXPECT_FALSE(f.OKButton->isEnabled());
        f.VScroll1->setValue(16385);
        EXPECT_EQ(f.txtDate->text(), QStringLiteral("05/03/2004"));
        EXPECT_EQ(f.txtFichesTrouvees->text(), QStringLiteral("3"));
        f.OKButton_Click(); // no row: nothing
        // Ctrl+Up: a year later, listed again; Ctrl+Down back.
        for (const int touche : {int(Qt::Key_Up), int(Qt::Key_Down)}) {
            QKeyEvent appui(QEvent::KeyPress, touche, Qt::ControlModifier);
            QCoreApplication::sendEvent(f.txtDate, &appui);
            QKeyEvent relache(QEvent::KeyRelease, touche, Qt::ControlModifier);
            QCoreApplication::sendEvent(f.txtDate, &relache);
            QCoreApplication::processEvents();
            EXPECT_EQ(f.Liste->rowCount(), touche == Qt::Key_Up ? 0 : 3) << f.txtDate->text().toStdString();
        }
        EXPECT_EQ(f.txtDate->text(), QStringLiteral("05/03/2004"));
        f.Liste->choisirLigne(1);
        EXPECT_TRUE(f.OKButton->isEnabled());
        f.show();
        test::EnregistrerImage(f, QStringLiteral("RechercheDossier"));
        // A typed date that is none: the warning, the list kept.
        c.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("date valide"),
                               QStringLiteral("Date recherchée"));
        // The box is announced to the test interface before the entry that raises it, because the
        // dialog is answered while saisir is still running. The list must survive the bad entry,
        // so its three rows remain.
        f.txtDate->saisir(QStringLiteral("abc"));
        EXPECT_EQ(f.Liste->rowCount(), 3);
        // An emptied date is no date either.
        c.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Aucune date n'a été saisie"),
                               QStringLiteral("Date recherchée"));
        f.txtDate->saisir(QString());
        EXPECT_EQ(f.Liste->rowCount(), 3);
        // A valid date is put back and the row chosen again before OK, as the answer needs both.
        // Row 1 counts from zero and is the second sheet, hence D0002.
        f.txtDate->setText(QStringLiteral("05/03/2004"));
        f.Liste->choisirLigne(1);
        f.OKButton_Click();
        EXPECT_EQ(QString::fromLatin1(c.fichier(QStringLiteral("B_RCH.REP"))),
                  QStringLiteral("ERR0000\r\n05/03/2004\r\nD0002\r\n"));
    }
    {
        // The file still holds the successful answer of the first window. The new window must
        // replace it by the cancellation, or a host reading it after this refusal would take the
        // former choice for a new one.
        RechercheDossier f(c.ctx);
        f.reject();
        EXPECT_EQ(QString::fromLatin1(c.fichier(QStringLiteral("B_RCH.REP"))),
                  QStringLiteral("ERR0999 Annulation par l'utilisateur\r\n"));
    }
}

// Fills the window with 400 sheets, four per turn: one in no lot, one visit, one in a lot without
// an answer and one in lot 3 with an answer. The counters then read 100, 100 and 200, and the rest
// of the test walks through selection, sorting and period on that list.
TEST_F(Tableau, FenetreSurCentFeuillesDeChaqueEtat) {
    BaseDeDemo(*this);
    const char* noms[] = {"DURAND PIERRE", "MARTIN SOPHIE", "BERNARD LUC", "PETIT ANNE", "ROBERT JEAN"};
    int no = 0;
    auto prochain = [&no] { return QStringLiteral("%1").arg(++no, 9, 10, QLatin1Char('0')); };
    // One transaction: a disk sync per sheet would make the set-up slow.
    ASSERT_TRUE(c.ctx.bases.espace.commencerTransaction().ok());
    for (int i = 0; i < 100; ++i) {
        // The day is 1 + i % 15, so i = 14 gives the 15th and i = 15 returns to the 1st. The dates
        // stay within 1 to 15 March, and are thus inside both the default period and the month of
        // March chosen near the end.
        const QString date = QStringLiteral("202603%1").arg(1 + i % 15, 2, 10, QLatin1Char('0'));
        const QString nom = QString::fromLatin1(noms[i % 5]);
        fse({.no = prochain(), .date = date, .differer = i % 7 == 0 ? 1 : 0, .nom = nom});
        fse({.no = prochain(), .date = date, .securisation = "2", .nom = nom});
        // The third sheet goes round lots 1, 2 and 3, so that the states not in a file, in a file
        // and sent are spread over the whole list.
        fse({.no = prochain(),
             .date = date,
             .archive = 1,
             .idLot = 1 + i % 3,
             .noLot = QStringLiteral("00%1").arg(1 + i % 3),
             .nom = nom});
        fse({.no = prochain(),
             .date = date,
             .archive = 1,
             .idLot = 3,
             .noLot = "003",
             .etat = i % 3 == 0   ? "EP"
                     : i % 3 == 1 ? "RJ"
                                  : "MA",
             .accuse = "20260314",
             .nom = nom});
    }
    ASSERT_TRUE(c.ctx.bases.espace.validerTransaction().ok());
    // The stored sort has to be written before the window is built, since its constructor sets the
    // two lists from it: 01 is the lot and 02 descending.
    parametres::EcrireParametre(c.ctx.bases, CodeParametre::TriTableauDeBord, QStringLiteral("0102"));
    VISU_FSE f(c.ctx);
    EXPECT_EQ(f.cbTri->currentText(), QStringLiteral("Lot"));
    EXPECT_EQ(f.cbOrdreTri->currentText(), QStringLiteral("Décroissant"));
    EXPECT_EQ(f.DateDeb->text(), QStringLiteral("14/02/2026"));
    // Set between construction and display: the returns menu is then disabled, whereas the window
    // of the next test, which leaves this alone, has it enabled.
    f.bLectureSeule = true;
    f.show();
    EXPECT_EQ(f.NB_FSE->text(), QStringLiteral("100"));
    EXPECT_EQ(f.NB_FSE_Visite->text(), QStringLiteral("100"));
    EXPECT_EQ(f.NB_FSE_Archive->text(), QStringLiteral("200"));
    EXPECT_FALSE(f.mnuGestionRetours->isEnabled());
    // The last row is current: in descending lot order, the first lot's sheet.
    ASSERT_EQ(f.LigneCourante(), 399);
    EXPECT_TRUE(f.InfoRTF->toPlainText().contains(QStringLiteral("Lot : 001")))
        << f.InfoRTF->toPlainText().toStdString();
    c.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Lot non regroupé en fichier"),
                           kTitreFichierHote);
    f.LocaliserFichierHote();
    test::EnregistrerImage(f, QStringLiteral("VISU_FSE"));
    // Two rows: the plural captions and the prompt.
    f.Liste_Facture->selectRow(0);
    // The second row is added to the selection by hand. The Rows flag extends it from one cell to
    // the whole row, as a Ctrl+click would do.
    f.Liste_Facture->selectionModel()->select(f.modele().index(1, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(f.mnuQuittance->text(), QStringLiteral("&Quittances"));
    EXPECT_TRUE(f.InfoRTF->toPlainText().contains(QStringLiteral("Sélectionnez une seule facture")));
    c.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("qu'une seule facture"), kTitreTableau);
    f.LocaliserFichierHote();
    // Sort by beneficiary, ascending; stored at close.
    f.cbTri->setCurrentIndex(3);
    // Changing the index from code does not emit activated, which Qt keeps for a choice made by
    // the user. The test emits it, or the window would not sort.
    emit f.cbTri->activated(3);
    f.cbOrdreTri->setCurrentIndex(0);
    emit f.cbOrdreTri->activated(0);
    EXPECT_EQ(f.modele().lignes().first()[kColBeneficiaire], QStringLiteral("BERNARD LUC"));
    // The sort left no row chosen: neither the detail nor the menus keep
    // the sheets chosen before it.
    f.Liste_Facture->selectRow(5);
    // Makes sure the menu was enabled for the chosen row; without this, finding it disabled after
    // the sort would prove nothing.
    ASSERT_TRUE(f.mnuVoirGroupes->isEnabled());
    emit f.cbTri->activated(3);
    EXPECT_LT(f.LigneCourante(), 0);
    EXPECT_TRUE(f.InfoRTF->toPlainText().contains(QStringLiteral("Sélectionnez une facture pour afficher")))
        << f.InfoRTF->toPlainText().toStdString();
    EXPECT_FALSE(f.mnuVoirGroupes->isEnabled());
    // A period with nothing.
    f.DateDeb->setText(QStringLiteral("01/01/2020"));
    f.DateFin->setText(QStringLiteral("02/01/2020"));
    f.Bouton_Recherche_Click();
    EXPECT_EQ(f.modele().rowCount(), 0);
    EXPECT_TRUE(
        f.InfoRTF->toPlainText().contains(QStringLiteral("Aucune facture pour la période indiquée.")));
    // A period chosen from the list searches at once; it is the default at close.
    f.CbPlages->setCurrentIndex(6);
    emit f.CbPlages->activated(6);
    // The list entry sets the dates and locks them, so the period shown is the one that was
    // searched. March holds the 400 sheets, so they are back after the empty period of 2020.
    EXPECT_EQ(f.DateDeb->text(), QStringLiteral("01/03/2026"));
    EXPECT_FALSE(f.DateDeb->isEnabled());
    EXPECT_EQ(f.modele().rowCount(), 400);
    f.reject();
    // Index 3 of the criterion list is number 4 and index 0 of the order list is number 1, stored
    // as 0401. Both the sort and the period are written although the window was closed by reject:
    // they are not tied to an OK.
    EXPECT_EQ(parametres::LireParametre(c.ctx.bases, CodeParametre::TriTableauDeBord),
              QStringLiteral("0401"));
    EXPECT_EQ(PeriodeParDefaut(LirePeriodesParDefaut(c.ctx.bases), 1), 6);
}

// With B_TAB.PAR in place its period wins over the stored default, and the list of periods is
// disabled so that it cannot contradict the file. The sheet of December 2024 would be outside the
// default period counted back from March 2026.
TEST_F(Tableau, PeriodeDuFichierDeParametres) {
    c.ecrire(QStringLiteral("B_TAB.PAR"), "31/12/2024 ; fin\r\n01/12/2024\r\n");
    fse({.no = "000000001", .date = "20241215"});
    VISU_FSE f(c.ctx);
    EXPECT_EQ(f.DateDeb->text(), QStringLiteral("01/12/2024"));
    EXPECT_EQ(f.DateFin->text(), QStringLiteral("31/12/2024"));
    EXPECT_FALSE(f.CbPlages->isEnabled());
    f.show();
    EXPECT_EQ(f.modele().rowCount(), 1);
    EXPECT_TRUE(f.mnuGestionRetours->isEnabled());
    // A date that is none: its message and no search.
    f.DateDeb->setText(QStringLiteral("32/13/2024"));
    c.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("date valide"),
                           QStringLiteral("Date de début"));
    // The search stops at the unreadable start date, and the row of the former search stays in the
    // list instead of giving way to an empty one.
    f.Bouton_Recherche_Click();
    EXPECT_EQ(f.modele().rowCount(), 1);
}

// --- Actions on sheets, lots and host files, and the prints ------------------------------

namespace {

// The first field of the first row, as text.
QString Lire(const db::Base& b, const QString& requete, const QList<db::Valeur>& valeurs = {}) {
    db::Recordset rs;
    // The order of the tests matters: the move to the first row needs an open recordset, and the
    // current row is asked for after that move. A failure or an empty result gives "?", while a
    // NULL gives an empty text, so a broken query is not taken for an empty value.
    if (b.ouvrirRequete(requete, valeurs, rs, db::TypeRecordset::Snapshot).echec() || rs.premier().echec() ||
        !rs.courant())
        return QStringLiteral("?");
    const db::Valeur v = rs.champ(0);
    return v.estNul() ? QString() : v.texte();
}

// Writes the period file and returns a value just so that it can be called from a member
// initialiser.
bool PeriodeDeMars(Tableau& t) {
    t.c.ecrire(QStringLiteral("B_TAB.PAR"), "01/03/2026\r\n31/03/2026\r\n");
    return true;
}

// The window over March 2026, the row of an invoice chosen.
struct FenetreActions {
    // Must stay declared before the window. Members are built in declaration order, not in the
    // order of the initialiser list, so the period file is on disk when the constructor of
    // VISU_FSE reads it. The other way round, the window would open on its default period.
    bool periode;
    VISU_FSE f;
    explicit FenetreActions(Tableau& t) : periode(PeriodeDeMars(t)), f(t.c.ctx) { f.show(); }
    // Looks the row up again at each call, as sorts, deletions and state changes move the rows. It
    // gives -1 for a number not in the list, and choosing row -1 leaves no row chosen.
    int ligne(const QString& no) {
        const auto& l = f.modele().lignes();
        for (int i = 0; i < l.size(); ++i)
            if (l[i][kColFacture] == no) return i;
        return -1;
    }
    void choisir(const QString& no) { f.Liste_Facture->choisirLigne(ligne(no)); }
};

} // namespace

// Follows one window through deferral, refused deletions and the three deletions that go through:
// a loose sheet, a visit and a degraded sheet already sent. After each, the base, the counters,
// the row and the lines for the host must agree.
TEST_F(Tableau, DiffererSupprimerEtMarquerUneFSE) {
    BaseDeDemo(*this);
    fse({.no = "000000001"});
    fse({.no = "000000002", .securisation = "2", .nom = "MARTIN SOPHIE"});
    fse({.no = "000000003", .securisation = "2"});
    fse({.no = "000000004", .archive = 1, .idLot = 2, .noLot = "002"});
    fse({.no = "000000005",
         .archive = 1,
         .idLot = 3,
         .noLot = "003",
         .securisation = "0",
         .nom = "PETIT ANNE"});
    // These rows prepare the cases: StatutTLA 4 makes sheet 3 one already loaded into the reader,
    // the receipt row of sheet 1 carries its number without zeros, and sheet 2 has a reader record
    // that must go with it.
    sql(QStringLiteral("UPDATE FSE SET StatutTLA = 4 WHERE No_Facture = '000000003'"));
    sql(QStringLiteral("INSERT INTO EditionFacture (NoFeuille) VALUES (1)"));
    sql(QStringLiteral("INSERT INTO FACT_TLA (No_Facture) VALUES ('000000002')"));
    auto compte = [this](const QString& requete) { return Lire(groupe(), requete); };
    // A line left by an earlier deletion. It must still be first at the end, which shows that the
    // file is added to and not written anew.
    c.ecrire(kFichierSuppressions, "000000777\r\n");
    FenetreActions w(*this);
    VISU_FSE& f = w.f;
    ASSERT_EQ(f.modele().rowCount(), 5);

    // Deferred, then not: the base, the cell, the ink and the menu follow.
    w.choisir(QStringLiteral("000000001"));
    f.mnuDifferer->trigger();
    EXPECT_EQ(compte(QStringLiteral("SELECT DiffererEnvoi FROM FSE WHERE No_Facture = '000000001'")), "1");
    EXPECT_EQ(f.modele().lignes()[w.ligne(QStringLiteral("000000001"))][kColEnvoiDiff], QStringLiteral("1"));
    EXPECT_EQ(f.modele().lignes()[w.ligne(QStringLiteral("000000001"))].encre, Encre::Bleue);
    EXPECT_EQ(f.mnuDifferer->text(), QStringLiteral("Annuler l'envoi di&fféré"));
    // The same action taken a second time goes back: it reads the present state of the row and
    // reverses it. The first time it went through the menu, now it is called directly.
    f.DiffererEnvoiFSE();
    EXPECT_EQ(compte(QStringLiteral("SELECT DiffererEnvoi FROM FSE WHERE No_Facture = '000000001'")), "0");
    EXPECT_EQ(f.modele().lignes()[w.ligne(QStringLiteral("000000001"))].encre, Encre::Normale);

    // Refusals: in a lot, loaded into the reader, answered No, no row.
    w.choisir(QStringLiteral("000000004"));
    c.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Seules les factures non mises en lot"),
                           kTitreSuppression);
    f.SupprimerFSE();
    w.choisir(QStringLiteral("000000003"));
    c.ihm->attendreMessage(dialogues::Reponse::OK,
                           QStringLiteral("FSE PdT sélectionnée (N°000000003).\r\nCelle-ci est déjà chargée"),
                           QStringLiteral("Erreur, suppression non autorisée"));
    f.SupprimerFSE();
    w.choisir(QStringLiteral("000000001"));
    c.ihm->attendreMessage(dialogues::Reponse::Non,
                           QStringLiteral("Détruire définitivement la facture N° 000000001\r\nconcernant le "
                                          "bénéficiaire DURAND PIERRE ?"),
                           kTitreSuppression);
    f.SupprimerFSE();
    f.Liste_Facture->choisirLigne(-1);
    c.ihm->attendreMessage(dialogues::Reponse::OK, {}, kTitreTableau);
    f.SupprimerFSE();
    // After the four refusals the base still has its five sheets and the file its single old line:
    // a line for the host must not exist without a deletion.
    EXPECT_EQ(compte(QStringLiteral("SELECT count(*) FROM FSE")), "5");
    EXPECT_EQ(c.fichier(kFichierSuppressions), "000000777\r\n");

    // Deleted: the sheet and its receipt row, one line more for the host.
    w.choisir(QStringLiteral("000000001"));
    c.ihm->attendreMessage(dialogues::Reponse::Oui, QStringLiteral("N° 000000001"), kTitreSuppression);
    f.SupprimerFSE();
    EXPECT_EQ(compte(QStringLiteral("SELECT count(*) FROM FSE WHERE No_Facture = '000000001'")), "0");
    EXPECT_EQ(compte(QStringLiteral("SELECT count(*) FROM EditionFacture")), "0");
    // Sheet 1 was the only one neither a visit nor in a lot, so its counter falls from 1 to 0. The
    // two visits and the two sheets in lots are counted elsewhere.
    EXPECT_EQ(f.NB_FSE->text(), QStringLiteral("0"));
    EXPECT_EQ(w.ligne(QStringLiteral("000000001")), -1);
    // A visit sheet goes with its reader record.
    w.choisir(QStringLiteral("000000002"));
    c.ihm->attendreMessage(dialogues::Reponse::Oui, QStringLiteral("MARTIN SOPHIE"), kTitreSuppression);
    f.SupprimerFSE();
    EXPECT_EQ(compte(QStringLiteral("SELECT count(*) FROM FACT_TLA")), "0");
    EXPECT_EQ(f.NB_FSE_Visite->text(), QStringLiteral("1"));
    // A degraded-mode sheet already sent stays, marked.
    w.choisir(QStringLiteral("000000005"));
    c.ihm->attendreMessage(dialogues::Reponse::Oui,
                           QStringLiteral("Supprimer la facture N° 000000005 (mode dégradé)\r\nconcernant le "
                                          "bénéficiaire PETIT ANNE ?\r\n\r\nNote:\r\n"),
                           kTitreSuppression);
    f.SupprimerFSE();
    // The sheet stays in the base with state SP, and the day of the fixed clock takes the place of
    // the acknowledgement date. The row is refreshed from these values, and the archived counter
    // keeps its 2.
    EXPECT_EQ(
        compte(QStringLiteral("SELECT Etat || \"Date_accusé\" FROM FSE WHERE No_Facture = '000000005'")),
        "SP20260316");
    const LigneFacture& marquee = f.modele().lignes()[w.ligne(QStringLiteral("000000005"))];
    EXPECT_EQ(marquee[kColEtat], QStringLiteral("FSE supprimée"));
    EXPECT_EQ(marquee[kColDateARL], QStringLiteral("16/03/2026"));
    EXPECT_EQ(f.NB_FSE_Archive->text(), QStringLiteral("2"));
    // The old line, then one line per deletion in the order they were made. The sheet that was
    // only marked is announced like the two that were removed.
    EXPECT_EQ(c.fichier(kFichierSuppressions), "000000777\r\n000000001\r\n000000002\r\n000000005\r\n");
}

// Undoes what was grouped, first by calling DeformaterFichier directly for its refusal codes, then
// through the window. Lots 2 and 4 share file 2 so that undoing the file from one lot can be seen
// to reach the other.
TEST_F(Tableau, DeformaterLotsEtFichiersCopierUnLot) {
    BaseDeDemo(*this);
    lot(4, 1, QStringLiteral("00000000"), 2);
    lot(6, 1, QStringLiteral("00000000"), 99);
    fse({.no = "000000001", .archive = 1, .idLot = 1, .noLot = "001", .etat = "EP", .differer = 1});
    fse({.no = "000000002", .archive = 1, .idLot = 2, .noLot = "002", .etat = "EP"});
    fse({.no = "000000003", .archive = 1, .idLot = 4, .noLot = "004", .etat = "EP"});
    fse({.no = "000000004", .archive = 1, .idLot = 3, .noLot = "003"});
    fse({.no = "000000005"});
    sql(QStringLiteral(
        "INSERT INTO ETAT_TRANSMISSION (IdFichier, IdLot, No_Facture) VALUES (2, 2, '000000002'), "
        "(2, 4, '000000003'), (3, 3, '000000004')"));
    // Control bytes, a byte that is not valid UTF-8 and a line end: a copy that passed through
    // text would alter them. The length is given as 19 because the accented letter takes two bytes
    // in UTF-8.
    const QByteArray donnees("\x01\x02 lot formaté \xff\r\n", 19);
    sql(QStringLiteral("UPDATE FSE_LOT SET \"LOT Facture\" = ? WHERE IDAuto = 2"), {donnees});
    const QString teletrans = c.chemin(QStringLiteral("teletrans"));
    QDir().mkpath(teletrans);
    // The preparation folder is a setting, and the host file is removed from there. The real file
    // created next lets the test see it disappear.
    parametres::EcrireParametre(c.ctx.bases, CodeParametre::DossierPreparationFichiers, teletrans);
    c.ecrire(QStringLiteral("teletrans/F_000002.TXT"), "fichier");
    auto lire = [this](const QString& requete) { return Lire(groupe(), requete); };

    // The refusals of a host file, each rolled back.
    struct Cas {
        std::int32_t idLot;
        int code;
    };
    // One code per obstacle: 1 for no lot, 2 for a lot in no file, 3 for a file already sent, 5
    // for a file whose row is missing. The name stays empty, so the caller has no file to remove
    // after a refusal.
    for (const Cas& k : {Cas{0, 1}, Cas{1, 2}, Cas{3, 3}, Cas{6, 5}}) {
        QString nom;
        EXPECT_EQ(DeformaterFichier(c.ctx.bases, k.idLot, nom), k.code) << k.idLot;
        EXPECT_TRUE(nom.isEmpty());
    }
    EXPECT_EQ(
        MessageDeformatageFichier(3),
        QStringLiteral("Opération impossible, le fichier est transmis\r\nLe déformatage du fichier a été "
                       "annulé."));
    sql(QStringLiteral("UPDATE FICHIER_RSS SET \"Nom Fichier\" = ' ' WHERE IdAuto = 2"));
    QString nom;
    // A blank file name is refused with code 7. Both rows of FICHIER_RSS are still there
    // afterwards, which shows that the work already done was rolled back. The name is then put
    // back for the successful case.
    EXPECT_EQ(DeformaterFichier(c.ctx.bases, 2, nom), 7);
    EXPECT_EQ(lire(QStringLiteral("SELECT count(*) FROM FICHIER_RSS")), "2");
    sql(QStringLiteral("UPDATE FICHIER_RSS SET \"Nom Fichier\" = 'F_000002.TXT' WHERE IdAuto = 2"));

    FenetreActions w(*this);
    VISU_FSE& f = w.f;
    // A lot's data copied, byte for byte; a row in no lot asks nothing.
    w.choisir(QStringLiteral("000000002"));
    c.ihm->attendreMessage(dialogues::Reponse::Oui,
                           QStringLiteral("Copier dans un fichier, les données du lot formaté No 002 ?"),
                           kTitreCopieLot);
    c.ihm->attendreMessage(dialogues::Reponse::OK,
                           QStringLiteral("Lot enregistré dans le fichier : \r\n") +
                               c.chemin(QStringLiteral("lot002.dat")),
                           kTitreCopieLot);
    // Two boxes come in this order, the question and then the path written. The file takes its
    // name from the lot number and lands in the exchange folder.
    f.CopierDonneesLot();
    EXPECT_EQ(c.fichier(QStringLiteral("lot002.dat")), donnees);
    // Its name taken by a pipe: the box says why the copy is not made.
    ASSERT_TRUE(QFile::remove(c.chemin(QStringLiteral("lot002.dat"))));
    // Opening a named pipe for writing waits until something reads it, so a copy that simply
    // opened this name would hang the window. It has to look at what is there first and refuse.
    ASSERT_EQ(::mkfifo(QFile::encodeName(c.chemin(QStringLiteral("lot002.dat"))).constData(), 0600), 0);
    c.ihm->attendreMessage(dialogues::Reponse::Oui,
                           QStringLiteral("Copier dans un fichier, les données du lot formaté No 002 ?"),
                           kTitreCopieLot);
    c.ihm->attendreMessage(dialogues::Reponse::OK,
                           QStringLiteral("Impossible d'écrire le fichier : \r\n") +
                               c.chemin(QStringLiteral("lot002.dat")) +
                               QStringLiteral("\r\n(son nom est pris par un lien, un dossier, un tube ou un "
                                              "fichier en lecture seule)"),
                           kTitreCopieLot);
    f.CopierDonneesLot();
    ASSERT_TRUE(QFile::remove(c.chemin(QStringLiteral("lot002.dat"))));
    w.choisir(QStringLiteral("000000005"));
    f.CopierDonneesLot();
    w.choisir(QStringLiteral("000000001"));
    c.ihm->attendreMessage(dialogues::Reponse::OK,
                           QStringLiteral("Impossible de trouver les données du lot 001"), kTitreCopieLot);
    // Lot 1 has no data stored, and this is told at once, without the question about copying:
    // there is nothing to agree to.
    f.mnuCopierLot->trigger();

    // The host file of lot 2: both its lots leave it, the file goes.
    w.choisir(QStringLiteral("000000002"));
    f.DeformaterFichierHote();
    // For both lots the text is 32 zeros: one for the file id, one for the archive flag, six for
    // the file number and eight for each of the three dates. The two %1 are filled by the same
    // argument.
    EXPECT_EQ(
        lire(QStringLiteral("SELECT group_concat(IDAuto || ':' || IDFichier || Archive || \"No Fichier\" || "
                            "\"Date Transmission\" || \"Date ARL\" || \"Date ART\") FROM FSE_LOT WHERE "
                            "IDAuto IN (2, 4)")),
        QStringLiteral("2:%1,4:%1").arg(QString(32, u'0')));
    // The sheets stay in their lots: the state is now empty, the date eight zeros, then archive 1
    // and the lot id, giving 00000000, 1 and 2 for the first. Undoing a file takes away its
    // answers, not the make-up of its lots.
    EXPECT_EQ(lire(QStringLiteral("SELECT group_concat(Etat || \"Date_accusé\" || Archive || IDLot) FROM FSE "
                                  "WHERE IDLot IN (2, 4)")),
              "0000000012,0000000014");
    // The two rows of file 2 are gone and the one of file 3, which was sent, remains.
    EXPECT_EQ(lire(QStringLiteral("SELECT count(*) FROM ETAT_TRANSMISSION")), "1");
    EXPECT_EQ(lire(QStringLiteral("SELECT count(*) FROM FICHIER_RSS WHERE IdAuto = 2")), "0");
    EXPECT_FALSE(QFile::exists(teletrans + QStringLiteral("/F_000002.TXT")));
    // The sent file is refused by the window too.
    w.choisir(QStringLiteral("000000004"));
    c.ihm->attendreMessage(dialogues::Reponse::OK,
                           QStringLiteral("le fichier est transmis\r\nLe déformatage"),
                           kTitreDeformatageFichier);
    f.DeformaterFichierHote();

    // A lot not in a file: its description asked about, No then Yes.
    w.choisir(QStringLiteral("000000001"));
    c.ihm->attendreMessage(
        dialogues::Reponse::Non,
        QStringLiteral(" Lot de Factures du 12/03/2026\r\n à destination du Régime 01 et de la "
                       "Caisse 751\r\n composé de  2 Feuilles de Soins\r\n\r\n\r\nRepasser les "
                       "factures du lot 001 à l'état <Non mise en lot>\r\net supprimer le lot ?"),
        kTitreDeformatageLot);
    // Answering No leaves the lot row in place. The question shows the description of the lot, so
    // its wording follows DescriptionLot.
    f.DeformaterLot();
    EXPECT_EQ(lire(QStringLiteral("SELECT count(*) FROM FSE_LOT WHERE IDAuto = 1")), "1");
    w.choisir(QStringLiteral("000000001"));
    c.ihm->attendreMessage(dialogues::Reponse::Oui, QStringLiteral("lot 001"), kTitreDeformatageLot);
    f.DeformaterLot();
    EXPECT_EQ(lire(QStringLiteral("SELECT count(*) FROM FSE_LOT WHERE IDAuto = 1")), "0");
    // Eleven zeros: archive, lot id and deferral, then the eight of the date; the lot number and
    // the state are empty and add nothing. The sheet had been created as deferred, so undoing the
    // lot also takes the deferral back.
    EXPECT_EQ(lire(QStringLiteral("SELECT Archive || IDLot || \"No Lot\" || DiffererEnvoi || Etat || "
                                  "\"Date_accusé\" FROM FSE WHERE No_Facture = '000000001'")),
              "00000000000");
    EXPECT_EQ(f.modele().lignes()[w.ligne(QStringLiteral("000000001"))][kColEtat],
              QStringLiteral(" Non mise en lot"));
    // Now in no lot: nothing to unformat.
    w.choisir(QStringLiteral("000000001"));
    c.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Seuls les lots non regroupés en fichier"),
                           kTitreDeformatageLot);
    f.DeformaterLot();
}

// Checks the limits of the printed list, then the filling of its work table, which workstations
// share and keep apart by the Edition column.
TEST_F(Tableau, BornesEtTableDeLaListeDesFactures) {
    struct Cas {
        int n;
        bool selection;
        BornesListe::Decision decision;
        const char* texte;
    };
    // The cases stand on both sides of each limit: 100 prints at once, 101 asks, 1500 still asks
    // and 1501 is refused. The page counts fit 36 rows a page, rounded up: 101 gives 3 and 1500
    // gives 42. Whether rows were selected changes just the advice in the refusal.
    const Cas cas[] = {
        {0, false, BornesListe::Rien, ""},
        {100, false, BornesListe::Imprimer, ""},
        {101, false, BornesListe::Question, "Imprimer la liste des 101 factures (soit environ 3 pages) ?"},
        {1500, true, BornesListe::Question, "Imprimer la liste des 1500 factures (soit environ 42 pages) ?"},
        {1501, true, BornesListe::Refus,
         "La liste de factures à imprimer est trop importante (environ 42 pages).\r\nSélectionnez moins de "
         "factures dans la liste."},
        {1501, false, BornesListe::Refus,
         "La liste de factures à imprimer est trop importante (environ 42 pages).\r\nRéduisez la zone de "
         "recherche, pour diminuer le nombre de factures de la liste."},
    };
    for (const Cas& k : cas) {
        const BornesListe b = ControlerListeFactures(k.n, k.selection);
        EXPECT_EQ(b.decision, k.decision) << k.n;
        EXPECT_EQ(b.texte, QString::fromUtf8(k.texte)) << k.n;
    }
    EXPECT_EQ(QuestionImpressionDocuments(kDocQuittance, 5),
              QStringLiteral(
                  "Voulez-vous vraiment imprimer les 5 quittances correspondant aux FSE sélectionnées ?"));
    EXPECT_TRUE(QuestionImpressionDocuments(kDocInfos, 2).contains(QStringLiteral("2 pages d'informations")));
    EXPECT_EQ(TitreImpressionDocument(kDocInfos), QStringLiteral("Impression d'informations FSE"));

    fse({.no = "000000001"});
    fse({.no = "000000002", .date = "", .accuse = "20260314"});
    // Another workstation's rows, and this run's of an earlier print.
    sql(QStringLiteral("INSERT INTO LISTE_FSE (No_Facture, Edition) VALUES ('autre', 'poste2'), "
                       "('ancienne', 'moi')"));
    // Starts at -1 so that a count the function did not write would be noticed.
    int lignes = -1;
    ASSERT_TRUE(RemplirTableListeFSE(
                    c.ctx.bases, QStringLiteral("moi"),
                    {QStringLiteral("000000002"), QStringLiteral("000000099"), QStringLiteral("000000001")},
                    lignes)
                    .ok());
    // Three numbers are asked for and two are written, as 000000099 has no sheet; it is skipped
    // and is not an error.
    EXPECT_EQ(lignes, 2);
    const QString lire = QStringLiteral(
        "SELECT group_concat(No_Facture || '|' || \"Date Facture\" || '|' || \"Date_accusé\" || '|' || "
        "\"Nom Beneficiaire\", ';') FROM LISTE_FSE WHERE Edition = ?");
    // The rows follow the order of the request, 2 before 1, so the print can keep the sort of the
    // window. An empty date and eight zeros both give an empty cell. The row left by an earlier
    // print under the same name is gone, and the other workstation's is untouched.
    EXPECT_EQ(Lire(groupe(), lire, {QStringLiteral("moi")}),
              "000000002||14/03/2026|DURAND PIERRE;000000001|15/03/2026||DURAND PIERRE");
    EXPECT_EQ(Lire(groupe(), QStringLiteral("SELECT group_concat(No_Facture) FROM LISTE_FSE WHERE Edition = "
                                            "'poste2'")),
              "autre");
    // A row the base refuses: the fill fails whole, the rows before stay.
    sql(QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON LISTE_FSE WHEN NEW.No_Facture = '000000001' "
                       "BEGIN SELECT RAISE(ABORT, 'refusé'); END"));
    // The trigger lets the first sheet in and refuses the second. As the fill is one transaction,
    // the removal of the old rows is undone too, and the former two rows are still there with a
    // count of 0.
    EXPECT_TRUE(RemplirTableListeFSE(c.ctx.bases, QStringLiteral("moi"),
                                     {QStringLiteral("000000002"), QStringLiteral("000000001")}, lignes)
                    .echec());
    EXPECT_EQ(lignes, 0);
    EXPECT_EQ(Lire(groupe(), lire, {QStringLiteral("moi")}),
              "000000002||14/03/2026|DURAND PIERRE;000000001|15/03/2026||DURAND PIERRE");
    // No transaction may stay open after the failure, or the later writes of the run would hang on
    // a commit that does not come.
    EXPECT_EQ(c.ctx.bases.espace.niveauTransaction(), 0);
}

// Prints to PDF and reads the text back. The dialogs are answered by handlers set up before the
// action that opens them, in the order in which they appear.
TEST_F(Tableau, ImpressionsDuTableauEnPDF) {
    BaseDeDemo(*this);
    EnregistrerCommuns(c.ctx);
    c.ctx.requete.RepBaseGroupe = c.ctx.requete.RepEchange;
    fse({.no = "000000001"});
    fse({.no = "000000002", .nom = "MARTIN SOPHIE"});
    fse({.no = "000000003", .archive = 1, .idLot = 2, .noLot = "002", .nom = "BERNARD LUC"});
    fse({.no = "000000004", .archive = 1, .idLot = 3, .noLot = "003", .nom = "PETIT ANNE"});
    // The two lots are of 12 and 2 March, so a period starting on the 10th must keep the first and
    // leave out the second.
    sql(QStringLiteral(
            "INSERT INTO ETAT_TRANSMISSION (IdFichier, IdLot, No_Facture, \"Nom Fichier\", \"No Lot\", "
            "\"Date Lot\", \"Nom beneficiaire\", \"Montant Total\") VALUES "
            "(2, 2, '000000003', 'F_000002.TXT', '002', ?, 'BERNARD LUC', 300000), "
            "(3, 3, '000000004', 'F_000003.TXT', '003', ?, 'PETIT ANNE', 300000)"),
        {QDate(2026, 3, 12), QDate(2026, 3, 2)});
    // With this value the prints go to a file and ask for its name, which the expected save
    // prompts below supply.
    for (int code : {61, 62, 63, 80})
        parametres::EcrireParametre(c.ctx.bases, static_cast<CodeParametre>(code), QStringLiteral("FILE:"));
    FenetreActions w(*this);
    VISU_FSE& f = w.f;

    // The whole list: two rows selected, "all" chosen.
    f.Liste_Facture->selectAll();
    c.ihm->surFenetre(QStringLiteral("SelecTypeImp"), [](QObject& o) {
        auto& d = static_cast<QDialog&>(o);
        EXPECT_EQ(d.windowTitle(), kTitreListeFactures);
        d.findChild<QAbstractButton*>(QStringLiteral("OptSelect1"))->click();
        d.findChild<QAbstractButton*>(QStringLiteral("OKButton"))->click();
        return d.result();
    });
    const QString liste = c.chemin(QStringLiteral("liste.pdf"));
    c.ihm->attendre(dialogues::Genre::FichierAEnregistrer, liste);
    f.ImprimerListeFactures();
    const QString texteListe = test::textePdf(liste);
    for (const char* attendu :
         {"LISTE DES FACTURES", "000000001", "MARTIN SOPHIE", "BERNARD LUC", "4 facture(s)"})
        EXPECT_TRUE(texteListe.contains(QString::fromUtf8(attendu))) << attendu << texteListe.toStdString();

    // The slip of the lots of a period: only the lot made in it.
    w.choisir(QStringLiteral("000000003"));
    c.ihm->surFenetre(QStringLiteral("Select_bordtr"), [](QObject& o) {
        auto& d = static_cast<Select_bordtr&>(o);
        // The chosen sheet decides how the dialog opens: on the choice of its own lot, with the
        // date of that lot shown but locked. Choosing the period instead is what lets the dates be
        // typed.
        EXPECT_EQ(d.iEnable, 7);
        EXPECT_TRUE(d.OptSelect[1]->isChecked());
        EXPECT_FALSE(d.DateDeb->isEnabled());
        EXPECT_EQ(d.DateDeb->text(), QStringLiteral("12/03/2026"));
        d.OptSelect[0]->setChecked(true);
        d.DateDeb->setText(QStringLiteral("10/03/2026"));
        // A blank end date takes the start date, so the first OK reads 10/03/2026 for both. The
        // test then widens the end to the 31st and confirms again, as a period of that one day
        // would not contain the lot of the 12th.
        d.DateFin->setText(QStringLiteral(" "));
        test::EnregistrerImage(d, QStringLiteral("Select_bordtr"));
        d.OKButton_Click();
        EXPECT_EQ(d.sDatefin, QStringLiteral("10/03/2026"));
        d.DateFin->setText(QStringLiteral("31/03/2026"));
        d.OKButton_Click();
        return d.result();
    });
    const QString periode = c.chemin(QStringLiteral("periode.pdf"));
    c.ihm->attendre(dialogues::Genre::FichierAEnregistrer, periode);
    f.ImprimerBordereauTeletrans();
    const QString textePeriode = test::textePdf(periode);
    EXPECT_TRUE(textePeriode.contains(QStringLiteral("BERNARD LUC"))) << textePeriode.toStdString();
    EXPECT_FALSE(textePeriode.contains(QStringLiteral("PETIT ANNE"))) << textePeriode.toStdString();
    // The saved query keeps its one text.
    QString requete;
    ASSERT_TRUE(groupe().texteRequete(QStringLiteral("SQLEditBordereau"), requete).ok());
    EXPECT_EQ(requete.simplified(), QStringLiteral("SELECT ETAT_TRANSMISSION.* FROM ETAT_TRANSMISSION"));
    // Cancelled: nothing printed.
    c.ihm->surFenetre(QStringLiteral("Select_bordtr"), [](QObject& o) {
        static_cast<QDialog&>(o).reject();
        return 0;
    });
    f.ImprimerBordereauTeletrans();

    // Receipts of two sheets: asked first, each one's failure told, the next goes on.
    f.Liste_Facture->choisirLigne(w.ligne(QStringLiteral("000000001")));
    f.Liste_Facture->selectionModel()->select(f.modele().index(w.ligne(QStringLiteral("000000002")), 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // One question for the selection, then one message per sheet, since neither has a receipt to
    // print. Two failure boxes prove that the loop does not stop at the first.
    c.ihm->attendreMessage(dialogues::Reponse::Oui,
                           QStringLiteral("Voulez-vous vraiment imprimer les 2 quittances"),
                           QStringLiteral("Impression de quittances"));
    c.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Impossible de trouver la quittance"));
    c.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Impossible de trouver la quittance"));
    f.mnuQuittance->trigger();
    c.ihm->attendreMessage(dialogues::Reponse::Non, QStringLiteral("2 bons d'examen"),
                           QStringLiteral("Impression de bons d'examen"));
    f.ImprimerSelection(kDocBonExamen);

    // The RSP slips window, in manual mode: no file chosen yet.
    bool ouverte = false;
    // The flag is set inside the handler, so it also proves that the window was opened: had it not
    // been, the flag would still be false at the check that follows.
    c.ihm->surFenetre(QStringLiteral("EditionBordereauRSP"), [&ouverte](QObject& o) {
        auto& d = static_cast<EditionBordereauRSP&>(o);
        ouverte = d.TxtNomfichier->text().isEmpty();
        d.btAnnuler->click();
        return 0;
    });
    f.mnuBordereauxNoemie->trigger();
    EXPECT_TRUE(ouverte);
}

// B_FSESUP.REP cannot take the line (a folder under its name): the sheet is
// deleted all the same, its line kept; once the name is free, the next
// deletion writes the kept line first, then its own, each once.
TEST_F(Tableau, LigneDeSuppressionGardeeJusquaCeQueLeFichierLaPrenne) {
    fse({.no = "000000001"});
    fse({.no = "000000002"});
    const QString chemin = c.ctx.requete.RepEchange + kFichierSuppressions;
    // A folder under that name makes opening the file fail while the base goes on working. The
    // path is made by simple joining, so RepEchange must end with its separator.
    ASSERT_TRUE(QDir().mkdir(chemin));
    // The deletion reports success even though the line could not be written: the line is kept
    // apart, and the next call that can write delivers it.
    EXPECT_TRUE(SupprimerFacture(c.ctx.bases, c.ctx.requete, c.ctx.horloge, QStringLiteral("000000001"),
                                 false, false));
    EXPECT_EQ(Lire(groupe(), QStringLiteral("SELECT count(*) FROM FSE WHERE No_Facture = '000000001'")), "0");
    ASSERT_TRUE(QDir().rmdir(chemin));
    EXPECT_TRUE(SupprimerFacture(c.ctx.bases, c.ctx.requete, c.ctx.horloge, QStringLiteral("000000002"),
                                 false, false));
    EXPECT_EQ(c.fichier(kFichierSuppressions), "000000001\r\n000000002\r\n");
    // A later run's start finds nothing left to write.
    ReprendreRemises(c.ctx.bases, c.ctx.requete, c.ctx.horloge);
    // Starting again must not repeat lines already delivered, so the content is the same as
    // before.
    EXPECT_EQ(c.fichier(kFichierSuppressions), "000000001\r\n000000002\r\n");
}

// A run killed while it resets a lot and deletes a sheet: the lot is whole
// (its row and its three sheets) or gone (its sheets in no lot); once the
// next run has started (it writes what a killed run left for the host), the
// sheet is there without its line in B_FSESUP.REP or gone with it, once.
// Half the kills fall in the deletion itself, where its commit and the line
// written after it are. CARVONEL_ESSAIS_INTERRUPTION asks for more kills
// than CI's.
TEST_F(Tableau, ActionsInterrompuesAnciennesOuNouvelles) {
    const int essais = qEnvironmentVariableIsSet("CARVONEL_ESSAIS_INTERRUPTION")
                           ? qEnvironmentVariableIntValue("CARVONEL_ESSAIS_INTERRUPTION")
                           : 8;
    lot(1, 0, QStringLiteral("00000000"), 0, 3);
    for (const char* no : {"000000001", "000000002", "000000003"})
        fse({.no = no, .archive = 1, .idLot = 1, .noLot = "001", .etat = "EP"});
    fse({.no = "000000009"});
    const QString base = c.chemin(QStringLiteral("v_data3.mdb"));
    const QString modele = c.chemin(QStringLiteral("modele.mdb"));
    const QString rep = c.ctx.requete.RepEchange;
    // The base is closed before it is copied, so the model is complete, and before the forks: an
    // open SQLite connection must not be carried into a child process.
    c.ctx.bases.espace.fermerTout();
    ASSERT_TRUE(QFile::copy(base, modele));
    // Puts the files back to the starting point. The journal has to go as well, or SQLite could
    // replay the one left by a killed run into the fresh copy. The base is removed first because
    // QFile::copy does not overwrite.
    auto preparer = [&] {
        for (const QString& f : {base, base + QStringLiteral("-journal"), rep + kFichierSuppressions})
            QFile::remove(f);
        return QFile::copy(modele, base);
    };
    // `lotFini`, when given, learns when the lot is reset (µs from the start).
    auto agir = [&](qint64* lotFini = nullptr) {
        QElapsedTimer chrono;
        chrono.start();
        db::BasesOuvertes b;
        if (b.espace.ouvrir(base, QStringLiteral("main"), b.BaseLocale).echec()) return false;
        b.BaseGroupe = b.BaseLocale;
        bool ok = SupprimerLot(b, 1);
        if (lotFini) *lotFini = chrono.nsecsElapsed() / 1000;
        ok = ok &&
             SupprimerFacture(b, c.ctx.requete, c.ctx.horloge, QStringLiteral("000000009"), false, false);
        b.espace.fermerTout();
        return ok;
    };
    qint64 duree = 0;
    qint64 lotFini = 0;
    {
        ASSERT_TRUE(preparer());
        QElapsedTimer chrono;
        chrono.start();
        ASSERT_TRUE(agir(&lotFini));
        duree = std::max<qint64>(chrono.nsecsElapsed() / 1000, 1000);
        // The whole run is measured once without a kill, to know where the kills must fall.
        // Keeping the end of the lot below the total leaves a range to draw from in the second
        // half.
        lotFini = std::min(lotFini, duree - 1);
        ASSERT_EQ(c.fichier(kFichierSuppressions), "000000009\r\n");
    }
    // The seed is printed so that the same waiting times can be drawn again. Where a kill falls
    // still depends on the speed of the machine.
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    std::cout << test::TexteGraine(graine) << std::endl;
    QRandomGenerator hasard(graine);
    // Kills that left the sheet deleted and its line not yet written.
    int entreDeux = 0;
    for (int essai = 0; essai < essais; ++essai) {
        ASSERT_TRUE(preparer());
        const qint64 debut = essai % 2 ? lotFini : 0;
        // The wait goes up to a quarter beyond the measured run, so some runs also finish. With
        // 8000 µs in total and the lot done at 3000, even tries draw from 0 to 9999 and odd ones
        // from 3000 to 9999.
        const qint64 attente = debut + hasard.bounded(static_cast<int>(duree * 5 / 4 - debut));
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child leaves by _exit, which skips the destructors and exit handlers it inherited:
        // otherwise it would clean up the files of the parent's context and go on as a second test
        // program.
        if (pid == 0) _exit(agir() ? 0 : 1);
        ::usleep(static_cast<useconds_t>(attente));
        ::kill(pid, SIGKILL);
        // Waiting ensures that the child is gone before the base is opened. A child that finished
        // before the signal keeps its pid until this wait, so the kill cannot reach another
        // process.
        int statut = 0;
        ::waitpid(pid, &statut, 0);
        db::BasesOuvertes b;
        ASSERT_TRUE(b.espace.ouvrir(base, QStringLiteral("main"), b.BaseLocale).ok());
        // Counted before the restart below, which writes the pending line and would hide the gap
        // between the commit and the file.
        entreDeux += Lire(b.BaseLocale, QStringLiteral("SELECT count(*) FROM FSE WHERE No_Facture = "
                                                       "'000000009'")) == u"0" &&
                     c.fichier(kFichierSuppressions).isEmpty();
        // The next run's start.
        ReprendreRemises(b, c.ctx.requete, c.ctx.horloge);
        const QString lot = Lire(b.BaseLocale, QStringLiteral("SELECT count(*) FROM FSE_LOT"));
        const QString dansLeLot =
            Lire(b.BaseLocale, QStringLiteral("SELECT count(*) FROM FSE WHERE IDLot = 1 AND Archive = 1 AND "
                                              "\"No Lot\" = '001' AND Etat = 'EP'"));
        // The sheet 000000009 was in no lot from the start, so it is left out; otherwise the count
        // would be 4 instead of 3. The emptied lot number and state are required too, which rules
        // out sheets that were only half reset.
        const QString horsLot = Lire(
            b.BaseLocale,
            QStringLiteral("SELECT count(*) FROM FSE WHERE IDLot = 0 AND "
                           "Archive = 0 AND \"No Lot\" = '' AND Etat = '' AND No_Facture <> '000000009'"));
        EXPECT_TRUE((lot == u"1" && dansLeLot == u"3") || (lot == u"0" && horsLot == u"3"))
            << "essai " << essai << " lot " << lot.toStdString() << " " << dansLeLot.toStdString() << "/"
            << horsLot.toStdString();
        const QString feuille =
            Lire(b.BaseLocale, QStringLiteral("SELECT count(*) FROM FSE WHERE No_Facture = "
                                              "'000000009'"));
        const QByteArray ligne = c.fichier(kFichierSuppressions);
        // Comparing with the exact line rejects a line written twice as well as one that is
        // missing. Its absence is accepted just when the sheet is still in the base.
        EXPECT_TRUE((feuille == u"1" && ligne.isEmpty()) || (feuille == u"0" && ligne == "000000009\r\n"))
            << "essai " << essai << " feuille " << feuille.toStdString() << " " << ligne.toStdString();
        // Closed before the next turn, which deletes this file and puts the model in its place.
        b.espace.fermerTout();
    }
    // Printed and not checked: how many kills fall in that short gap is a matter of timing, and
    // none may do so in a good run.
    std::cout << "arrêts entre la suppression et sa ligne : " << entreDeux << "/" << essais << std::endl;
}
