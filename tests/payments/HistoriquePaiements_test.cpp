// The payment history over a small receipts base: the list (row model,
// merged cells, colours), its filters and nine sort keys, the totals, the
// selection helpers; then the corrections driven as a person would:
// deleting, editing, settling third-party payments, the receipt
// identification, the print, and a read-only history that changes nothing.
#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "common/MonnaieCourante.h"
#include "common/Parametres.h"
#include "common/ui/ChampSaisie.h"
#include "common/ui/Enregistrement.h"
#include "foundation/Cp1252.h"
#include "payments/CorrectionsHistorique.h"
#include "payments/HistoriquePaiements.h"
#include "payments/IdentificationRecette.h"
#include "payments/ModeleHistorique.h"
#include "payments/ui/BlocCriteres.h"
#include "payments/ui/EditFac.h"
#include "payments/ui/Enregistrement.h"
#include "payments/ui/HIST_PMT.h"
#include "receipts/EtatRecettes.h"
#include "receipts/PostesRecettes.h"
#include "returns/AidesTestsRetours.h"
#include "support/BaseTemporaire.h"
#include "support/ContexteCartes.h"
#include "support/Pdf.h"
#include "support/Photographie.h"
#include "support/ServeurCups.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

using namespace historique;
using dialogues::Reponse;

namespace {

// Receipts of March 2026 (ten-thousandths in the money columns):
// 1 electronic, 00012, three payments: a cheque of a group of two (with
//   receipt 2's), cash, a third-party share;
// 2 a payment-series receipt (RangGem 99), 00031: its cheque of the group,
//   a payment in Francs, a free payment;
// 3 manual, 00012, no payment, 30.00 F due;
// 4 out of the period; 5 no payment and nothing due;
// 6, 7, 8: one third-party payment each, 10.00, 15.00, 5.00 E.
const QStringList kBase = {
    "INSERT INTO FSOINS (ID, Dossier, DateFS, Cotation, NumFSE, Nom, Prenom, RangGem, Monnaie, Honoraires_E, "
    "ResteDu_E, Honoraires, ResteDu, PayeurParDefaut) VALUES "
    "(1, '00012', '2026-03-02', 'C', '42', 'DUPONT', 'Jean', 1, 'E', 250000, 0, 1639893, 0, 'DUPONT Jean'),"
    "(2, '00031', '2026-03-05', 'V', '0', 'MARTIN', 'Paul', 99, 'E', 300000, 0, 1967871, 0, 'MARTINPaul'),"
    "(3, '00012', '2026-03-10', 'K5', '0', 'DUPONT', 'Jean', 1, 'F', 45735, 300000, 300000, 300000, 'DUPONT "
    "J'),"
    "(4, '00050', '2026-01-10', 'C', '0', 'ANCIEN', 'Luc', 1, 'E', 250000, 0, 1639893, 0, 'ANCIEN'),"
    "(5, '00060', '2026-03-12', 'C', '0', 'SOLDE', 'Ana', 1, 'E', 250000, 0, 1639893, 0, 'SOLDE'),"
    "(6, '00070', '2026-03-14', 'C', '43', 'TIERS', 'Un', 1, 'E', 100000, 0, 655957, 0, 'TIERS'),"
    "(7, '00071', '2026-03-14', 'C', '44', 'TIERS', 'Deux', 1, 'E', 150000, 0, 983936, 0, 'TIERS'),"
    "(8, '00072', '2026-03-15', 'C', '45', 'TIERS', 'Trois', 1, 'E', 50000, 0, 327979, 0, 'TIERS')",
    "INSERT INTO PAIEMENTS (IdEnreg, ID, Date, Monnaie, Montant_E, Montant, Mode, NomPayeur, NumCheque, "
    "IdGroupePmt, IndexVorna) VALUES "
    "(100, 1, '2026-03-02', 'E', 100000, 655957, 0, 'DUPONT Jean', '1234567', 100, '000001'),"
    "(101, 1, '2026-03-02', 'E', 50000, 327979, 2, 'DUPONT Jean', '', 0, '000002'),"
    "(102, 1, '2026-03-02', 'E', 100000, 655957, 99, 'CPAM 75', '', 0, '000003'),"
    "(103, 2, '2026-03-05', 'E', 100000, 655957, 0, 'DUPONT Jean', '1234567', 100, '000004'),"
    "(104, 2, '2026-03-05', 'F', 15245, 100000, 1, 'MARTIN', '', 0, '000005'),"
    "(105, 2, '2026-03-05', 'E', 250000, 1639893, 3, 'Aucun', '', 0, '000006'),"
    "(106, 4, '2026-01-10', 'E', 250000, 1639893, 2, 'ANCIEN', '', 0, '000007'),"
    "(107, 6, '2026-03-14', 'E', 100000, 655957, 99, 'CPAM 75', '', 0, '000008'),"
    "(108, 7, '2026-03-14', 'E', 150000, 983936, 99, 'CPAM 75', '', 0, '000009'),"
    "(109, 8, '2026-03-15', 'E', 50000, 327979, 99, 'CPAM 91', '', 0, '000010')",
};

// Each test gets its own fixture: a fresh base, the registered windows and a period file covering
// March 2026. Most tests open the history, select rows by payment id, act on the buttons, then
// compare three things: the rows shown, the SQL base and the journal file. The seeded amounts are
// in ten-thousandths, so 250000 is 25.00.
struct Historique : ::testing::Test {
    ContexteCartes c;
    Historique() {
        InstallerSaisieDates(c.ctx.communs, c.ctx.horloge);
        // The date given here, 18 March 2026, comes back later: settled third-party payments are
        // journalled with 18/03/2026 and not with their date of care.
        EXPECT_TRUE(test::PreparerRecettes(
            c.ctx, c.chemin(QString()), QDateTime(QDate(2026, 3, 18), QTime(10, 0)), QStringLiteral("HPT")));
        QString message;
        // The seed goes in before any window is opened, since the history loads its rows from this
        // base when it is shown. The message of a failed seed is printed, because the later
        // failures would not point to it.
        EXPECT_TRUE(test::creerBase(base(), kBase, &message)) << message.toStdString();
        EnregistrerPaiements(c.ctx);
        EnregistrerCommuns(c.ctx);
        // The period of the seeded receipts.
        c.ecrire(QStringLiteral("B_HPT.PAR"), "\r\n01/03/2026\r\n31/03/2026\r\n");
    }
    QString base() const { return c.chemin(QStringLiteral("V_CTA3.MDB")); }
    // Reads the base file directly and not through the window, so an expectation checks what was
    // really written even when the list shows the right text.
    QString sql(const QString& r) const { return test::lireSql(base(), r); }
    // The journal is Windows-1252 text with CRLF line ends. Empty parts are dropped, so the final
    // line end adds no entry and an empty journal gives an empty list, which the tests use to say
    // that nothing was sent.
    QStringList journal() const {
        return cp1252::decoder(c.fichier(QStringLiteral("B_COMPTA.REP")))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // With sansPmt, the list also holds the receipts still due without a payment: ten rows instead
    // of nine on the seeded base. The parameter is written before the window is built, so that the
    // first load already follows it, and the events are processed because callers count the rows
    // straight away.
    std::unique_ptr<HIST_PMT> ouvrir(bool sansPmt = false) {
        parametres::EcrireParametre(c.ctx.bases, static_cast<CodeParametre>(84),
                                    sansPmt ? QStringLiteral("1") : QStringLiteral("0"));
        auto f = std::make_unique<HIST_PMT>(c.ctx);
        f->show();
        QCoreApplication::processEvents();
        return f;
    }
    // Takes the full cells of the rows through Cellule, in the order shown. A cell drawn blank
    // because it is merged with the one above still gives its value here.
    static QStringList colonne(HIST_PMT& f, int col) {
        QStringList l;
        for (int i = 0; i < f.modele().rowCount(); ++i)
            l << Cellule(f.modele(), i, col);
        return l;
    }
    // Gives -1 when the payment is not in the list, which the deletion tests rely on. The row must
    // be looked up again after a sort, a filter or a deletion, since row numbers move while
    // payment ids stay.
    static int ligneDuPaiement(HIST_PMT& f, int id) {
        return RechercherDansListe(f.modele(), kColIdPmt, QString::number(id));
    }
    // Replaces the selection by the rows of these payments. The old selection is cleared first,
    // then each row is added with Select, which keeps those already chosen; Rows extends the
    // single index to the whole line. An unpaid receipt has no payment id and must be selected by
    // its row.
    static void choisir(HIST_PMT& f, QList<int> ids) {
        f.Liste_Facture->clearSelection();
        for (int id : ids)
            f.Liste_Facture->selectionModel()->select(f.modele().index(ligneDuPaiement(f, id), 0),
                                                      QItemSelectionModel::Select |
                                                          QItemSelectionModel::Rows);
    }
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand. It goes out once, after both boxes are set, so that the sort
    // sees the new key and the new order together.
    static void trier(HIST_PMT& f, int cle, int ordre) {
        f.cbTri->setCurrentIndex(cle);
        f.cbOrdreTri->setCurrentIndex(ordre);
        emit f.cbOrdreTri->activated(ordre);
    }
};

// B_HPT.PAR: a parameter line's value before ";"; reversed dates put in
// order; only a regular file of at most 16 MB is read.
TEST_F(Historique, LeFichierDeParametres) {
    const QString chemin = c.chemin(QStringLiteral("B_HPT.PAR"));
    // The first case has its dates reversed, 5 March then 1 March, and expects them back as 1 to 5
    // March. The second lacks the end line, which leaves the end invalid and keeps the start. In
    // the third, 31 February and "xx" both give invalid dates while the file number 7 is still
    // read.
    struct Cas {
        QByteArray contenu;
        const char* dossier;
        QDate debut, fin;
    } const cas[] = {
        {"123 ; dossier\r\n05/03/2026\r\n01/03/2026\r\n", "123", QDate(2026, 3, 1), QDate(2026, 3, 5)},
        {"\r\n01/03/2026\r\n", "", QDate(2026, 3, 1), QDate()},
        {"7\r\n31/02/2026\r\nxx\r\n", "7", QDate(), QDate()},
    };
    for (const Cas& k : cas) {
        c.ecrire(QStringLiteral("B_HPT.PAR"), k.contenu);
        QString dossier;
        QDate d1, d2;
        HIST_PMT::LireParamsHPT(chemin, dossier, d1, d2);
        EXPECT_EQ(dossier, QString::fromLatin1(k.dossier)) << k.contenu.toStdString();
        EXPECT_EQ(d1, k.debut) << k.contenu.toStdString();
        EXPECT_EQ(d2, k.fin) << k.contenu.toStdString();
    }
    // Too large, or no regular file: nothing is read.
    c.ecrire(QStringLiteral("B_HPT.PAR"), "999\r\n01/03/2026\r\n31/03/2026\r\n");
    {
        // One byte over the limit: 16,777,217 bytes. The first three lines remain well formed, so
        // the size alone explains why nothing is read.
        QFile f(chemin);
        ASSERT_TRUE(f.resize(16 * 1024 * 1024 + 1));
    }
    QString dossier;
    QDate d1, d2;
    HIST_PMT::LireParamsHPT(chemin, dossier, d1, d2);
    EXPECT_TRUE(dossier.isEmpty());
    EXPECT_FALSE(d1.isValid());
    // The file has to go first, because a directory cannot be created under a name already taken
    // by a file. The same path then exists but is no regular file.
    QFile::remove(chemin);
    ASSERT_TRUE(QDir().mkpath(chemin));
    HIST_PMT::LireParamsHPT(chemin, dossier, d1, d2);
    EXPECT_TRUE(dossier.isEmpty());
}

TEST_F(Historique, LaListeSuitLeModeleDeLignes) {
    auto f = ouvrir();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Historique des feuilles de soins et paiements"));
    HIST_PMT& h = *f;
    // Nine payments of the period; no unpaid row without "FS non réglées".
    ASSERT_EQ(h.modele().rowCount(), 9);
    // The whole row of the grouped cheque is compared at once, so a column moved or added shows up
    // here. The stored 100000 becomes "10,00", with a decimal comma.
    const QStringList cheque = h.modele().cellules(ligneDuPaiement(h, 100));
    EXPECT_EQ(cheque, (QStringList{"0000000001", "02/03/2026", "DUPONT Jean", "C", "02/03/2026", "10,00", "E",
                                   "Chèque", "DUPONT Jean", "100", "", "", "1", "", "42"}));
    // A third-party payment has no payment date; a free one shows 0.
    EXPECT_EQ(Cellule(h.modele(), ligneDuPaiement(h, 102), kColDatePmt), QString());
    const int gratuit = ligneDuPaiement(h, 105);
    EXPECT_EQ(Cellule(h.modele(), gratuit, kColMontant), QStringLiteral("0,00"));
    // The 25.00 given free is kept in a column of its own, so the amount column can show 0,00
    // without losing the value.
    EXPECT_EQ(Cellule(h.modele(), gratuit, kColPmtGr), QStringLiteral("25,00"));
    EXPECT_EQ(Cellule(h.modele(), gratuit, kColMode), QStringLiteral("Gratuit"));
    // The payment series' label is joined without a blank.
    EXPECT_EQ(Cellule(h.modele(), gratuit, kColPatient), QStringLiteral("MARTINPaul"));
    EXPECT_EQ(Cellule(h.modele(), ligneDuPaiement(h, 104), kColMonnaie), QStringLiteral("F"));
    // Natural order: the three rows of receipt 1 show its cells once.
    const int premiere = ligneDuPaiement(h, 100);
    // data() gives what the view draws, while Cellule gives the row's own value. The second and
    // third rows of receipt 1 are therefore blank here although their cells are filled.
    EXPECT_EQ(h.modele().index(premiere, kColPatient).data().toString(), QStringLiteral("DUPONT Jean"));
    EXPECT_EQ(h.modele().index(premiere + 1, kColPatient).data().toString(), QString());
    EXPECT_EQ(h.modele().index(premiere + 2, kColDateSoins).data().toString(), QString());
    // The amount belongs to the payment and not to the receipt, so it is drawn on every row even
    // where the patient and the date are merged.
    EXPECT_EQ(h.modele().index(premiere + 2, kColMontant).data().toString(), QStringLiteral("10,00"));
    // Receipt 2 follows with its own cells.
    EXPECT_EQ(h.modele().index(premiere + 3, kColPatient).data().toString(), QStringLiteral("MARTINPaul"));
    // Colours: electronic light green, manual light yellow.
    EXPECT_EQ(h.modele().index(premiere, kColDateSoins).data(Qt::BackgroundRole).value<QColor>(),
              QColor(192, 255, 192));
    // Receipt 2 has the number '0' in NumFSE and is coloured as manual, while receipt 1 carries 42
    // and is coloured as electronic.
    EXPECT_EQ(h.modele().index(gratuit, kColCotation).data(Qt::BackgroundRole).value<QColor>(),
              QColor(255, 255, 192));
    // Sorted by payer, every row shows its own cells.
    trier(h, TriPayeur, 0);
    // Away from the natural order, rows of one receipt may be separated, and a blank cell would
    // seem to belong to the row above it. Merging must therefore be off.
    for (int i = 0; i < h.modele().rowCount(); ++i)
        EXPECT_FALSE(h.modele().index(i, kColPatient).data().toString().isEmpty()) << i;
    // The totals frame: each currency apart, the free payment nowhere.
    EXPECT_EQ(h.lblTotal[1]->text(), QStringLiteral("20,00")); // cheques E
    EXPECT_EQ(h.lblTotal[2]->text(), QStringLiteral("10,00")); // card F
    EXPECT_EQ(h.lblTotal[5]->text(), QStringLiteral("5,00"));  // cash E
    EXPECT_EQ(h.lblTotal[7]->text(), QStringLiteral("40,00")); // third party E
    EXPECT_EQ(h.lblTotal[10]->text(), QStringLiteral("10,00"));
    EXPECT_EQ(h.lblTotal[11]->text(), QStringLiteral("65,00"));
    EXPECT_TRUE(h.btImprimer->isEnabled());
    test::EnregistrerImage(h, QStringLiteral("HIST_PMT"));
}

TEST_F(Historique, LesNeufClesDeTriDansLesDeuxOrdres) {
    auto f = ouvrir(true);
    HIST_PMT& h = *f;
    ASSERT_EQ(h.modele().rowCount(), 10);
    // The sort by amount compares francs with euros, so its key depends on the current currency.
    // The test has to build its keys with the same one as the window.
    const std::int16_t monnaie = MonnaieCourante(c.ctx.requete);
    // Nine keys in two orders make eighteen sorts on the same window, so each one starts from the
    // order left by the one before.
    for (int cle = 0; cle <= 8; ++cle)
        for (int ordre = 0; ordre <= 1; ++ordre) {
            SCOPED_TRACE(testing::Message() << "clé " << cle << " ordre " << ordre);
            trier(h, cle, ordre);
            // The expected order is not written out: the key of each row is computed again from
            // its cells, and neighbours are compared without regard to case. Equal keys are
            // accepted in both directions, as several rows share a date, a payer or a receipt.
            QStringList cles;
            for (int i = 0; i < h.modele().rowCount(); ++i)
                cles << TexteCleTri(h.modele().cellules(i), static_cast<std::int16_t>(cle), monnaie);
            for (int i = 1; i < cles.size(); ++i) {
                const int r = QString::compare(cles[i - 1], cles[i], Qt::CaseInsensitive);
                EXPECT_TRUE(ordre == 0 ? r <= 0 : r >= 0) << cles.join(u'|').toStdString();
            }
            // Key 0 is the natural order, the one that keeps the rows of a receipt together. Cells
            // are merged under this key in both directions and under no other.
            EXPECT_EQ(h.modele().fusion(), cle == 0);
            // Merged cells are drawn as one cell over their rows.
            int etendues = 0;
            // Walks the list block by block, where a block is the set of rows covered by one
            // patient cell. The step is the span itself, so max keeps it at 1 or more and the loop
            // moves forward.
            for (int i = 0; i < h.modele().rowCount();) {
                const int n = std::max(1, h.Liste_Facture->rowSpan(i, kColPatient));
                if (n > 1) ++etendues;
                // Inside a block, each row after the first must be marked by the model as merged
                // with the one above. This ties the spans set on the view to the model's own rule.
                for (int j = 1; j < n; ++j)
                    EXPECT_TRUE(h.modele().fusionneeAvecPrecedente(i + j, kColPatient));
                // The row after a block must start a new one, otherwise the span would be too
                // short. The last block has no following row, hence the bound.
                if (i + n < h.modele().rowCount()) {
                    EXPECT_FALSE(h.modele().fusionneeAvecPrecedente(i + n, kColPatient));
                }
                i += n;
            }
            // Without this count the walk would also pass if no cell were ever spanned. Receipt 1
            // with its three payments guarantees at least one span in the natural order.
            EXPECT_EQ(etendues > 0, cle == 0);
        }
    // 10.00 F counts 1.52 E: before the 2.00 E... here before 5.00 E.
    trier(h, TriMontant, 0);
    // Payment 104 has the larger figure, 10.00 against 5.00, yet comes first because the keys
    // compare 152 with 500 cents of a euro.
    EXPECT_LT(ligneDuPaiement(h, 104), ligneDuPaiement(h, 101));
    // A third-party payment (no payment date) comes first by payment date.
    trier(h, TriDatePmt, 0);
    EXPECT_EQ(Cellule(h.modele(), 0, kColDatePmt), QString());
    // The key is the amount in cents of the current currency, padded to ten digits so that
    // comparing texts gives the order of the numbers. 10.00 F divided by 6.55957 is 1.52 E, hence
    // 0000000152, while 2.00 E gives 0000000200 as it stands.
    EXPECT_EQ(TexteCleTri({QString(), "", "", "", "", "10,00", "F"}, TriMontant, 1),
              QStringLiteral("0000000152"));
    EXPECT_EQ(TexteCleTri({QString(), "", "", "", "", "2,00", "E"}, TriMontant, 1),
              QStringLiteral("0000000200"));
}

TEST_F(Historique, LesFiltres) {
    auto f = ouvrir(true);
    HIST_PMT& h = *f;
    // "FS non réglées": receipt 3 as "< Impayé >" with its 30.00 F due.
    const int impaye = colonne(h, kColMode).indexOf(kImpaye);
    ASSERT_GE(impaye, 0);
    // The row takes its amount from what is due on the receipt, 300000 in the base, and its payer
    // from the receipt's default payer.
    EXPECT_EQ(Cellule(h.modele(), impaye, kColMontant), QStringLiteral("30,00"));
    EXPECT_EQ(Cellule(h.modele(), impaye, kColMonnaie), QStringLiteral("F"));
    EXPECT_EQ(Cellule(h.modele(), impaye, kColPayeur), QStringLiteral("DUPONT J"));
    EXPECT_EQ(h.lblTotal[8]->text(), QStringLiteral("30,00")); // Autres F
    // One box is changed at a time and put back to entry 0 before the next, since the choices stay
    // in force and would combine. The counts can be checked against the ten rows: 8 in euros and 2
    // in francs, 4 manual and 6 electronic. Third party gives five rows: payments 102, 107, 108
    // and 109, plus the unpaid receipt.
    struct Cas {
        QComboBox* liste;
        int entree;
        int lignes;
    } const cas[] = {
        {h.cbTypePaiement, 3, 2}, // Espèces: the cash payment, and the unpaid receipt (no mode to filter)
        {h.cbTypePaiement, 5, 5}, // Tiers Payant
        {h.cbTypePaiement, 0, 10},
        {h.cbMonnaie, 2, 8}, // Euro: neither the Francs payment nor the Francs unpaid receipt
        {h.cbMonnaie, 1, 2}, // Franc
        {h.cbMonnaie, 0, 10},
        {h.cbTypeFS, 1, 4}, // Manuelles: receipt 2's three payments and receipt 3
        {h.cbTypeFS, 2, 6}, // Electroniques
        {h.cbTypeFS, 0, 10},
    };
    for (const Cas& k : cas) {
        k.liste->setCurrentIndex(k.entree);
        emit k.liste->activated(k.entree);
        EXPECT_EQ(h.modele().rowCount(), k.lignes) << k.liste->objectName().toStdString() << " " << k.entree;
    }
    // One patient file.
    h.bloc->txtNumDossier->setText(QStringLiteral("12"));
    // "12" is padded to the five digits stored in the base, otherwise nothing would match. File
    // 00012 has receipt 1 with three payments and receipt 3 unpaid, so four rows.
    h.bloc->Rechercher();
    EXPECT_EQ(h.modele().rowCount(), 4);
    EXPECT_EQ(h.bloc->txtNumDossier->text(), QStringLiteral("00012"));
}

TEST_F(Historique, LesAidesDeSelection) {
    auto f = ouvrir(true);
    HIST_PMT& h = *f;
    QString lignes;
    choisir(h, {102, 107, 108});
    // The helper returns the mode shared by the selected rows, here 99 for third party, and fills
    // the text with the row numbers, each followed by a comma. Three rows thus give three commas,
    // the last one included.
    EXPECT_EQ(ModeReglementSelection(h.modele(), h.lignesChoisies(), lignes), 99);
    EXPECT_EQ(lignes.count(u','), 3);
    EXPECT_TRUE(lignes.endsWith(u','));
    EXPECT_TRUE(h.btModifModeRgl->isEnabled());
    // Settling works on several third-party payments at once, but deleting asks for a single row;
    // LigneSelectionnee gives -1 as soon as several are chosen.
    EXPECT_FALSE(h.btSupprimer->isEnabled());
    EXPECT_EQ(h.LigneSelectionnee(), -1);
    choisir(h, {102, 100});
    // Payment 102 is a third-party share and 100 a cheque: with no common mode the result is -1.
    // The text still held the rows of the previous call, so it must be emptied and not left as it
    // was.
    EXPECT_EQ(ModeReglementSelection(h.modele(), h.lignesChoisies(), lignes), -1);
    EXPECT_TRUE(lignes.isEmpty());
    EXPECT_FALSE(h.btModifModeRgl->isEnabled());
    choisir(h, {101});
    EXPECT_TRUE(h.btSupprimer->isEnabled());
    EXPECT_TRUE(h.btModifier->isEnabled());
    // An empty selection has no mode either and gives the same -1 as a mixed one.
    EXPECT_EQ(ModeReglementSelection(h.modele(), {}, lignes), -1);
}

TEST_F(Historique, SupprimerUnPaiementPuisFermerDonneLesSoldes) {
    auto f = ouvrir();
    HIST_PMT& h = *f;
    choisir(h, {101});
    // The answer is prepared before the click, because the question is asked while click() is
    // still running and the test gets control back only once the deletion is over.
    c.ihm->attendreMessage(Reponse::Oui, QStringLiteral("supprimer définitivement le paiement sélectionné"),
                           QStringLiteral("Suppression du paiement"));
    h.btSupprimer->click();
    EXPECT_EQ(ligneDuPaiement(h, 101), -1);
    EXPECT_EQ(sql("SELECT COUNT(*) FROM PAIEMENTS WHERE IdEnreg = 101"), QStringLiteral("0"));
    // The receipt was fully paid; losing the cash payment of 5.00 puts 50000 back into its amount
    // due.
    EXPECT_EQ(sql("SELECT ResteDu_E FROM FSOINS WHERE ID = 1"), QStringLiteral("50000"));
    // The line carries the receipt, the payment, the date, the amount with a decimal point, the
    // currency, the mode and the payer. Its last field is the payment's group, 0 for a payment
    // that stands alone.
    EXPECT_EQ(journal(), QStringList{QStringLiteral("SUP:1|101|02/03/2026|5.00|E|ESP|DUPONT Jean|||||0")});
    EXPECT_EQ(h.lblTotal[5]->text(), QStringLiteral("0,00"));
    // The balances are written when the history is closed. They name the patient file touched by
    // the deletion, 00012, after the ERR0000 header.
    h.bloc->bt_quit->click();
    const QString soldes = cp1252::decoder(c.fichier(QStringLiteral("B_SLD.REP")));
    EXPECT_TRUE(soldes.startsWith(QStringLiteral("ERR0000 \r\n"))) << soldes.toStdString();
    EXPECT_TRUE(soldes.contains(QStringLiteral("00012:"))) << soldes.toStdString();
}

TEST_F(Historique, FermerSansChangementNeDonneQueLEntete) {
    auto f = ouvrir();
    f->bloc->bt_quit->click();
    // The exact comparison shows that an unchanged history still writes its header but lists no
    // patient file.
    EXPECT_EQ(c.fichier(QStringLiteral("B_SLD.REP")), QByteArray("ERR0000 \r\n"));
}

TEST_F(Historique, SupprimerLeGroupeDUnCheque) {
    auto f = ouvrir();
    HIST_PMT& h = *f;
    // Only the payment of receipt 2 is selected. The other half of the cheque, payment 100,
    // belongs to receipt 1 and must go with it, as one cheque cannot be half deleted; the question
    // therefore gives the sum, 10.00 + 10.00.
    choisir(h, {103});
    c.ihm->attendreMessage(Reponse::Oui,
                           QStringLiteral("d'un montant de 20,00E\r\n(paiements réglés par un même chèque)."),
                           QStringLiteral("Suppression du paiement"));
    h.btSupprimer->click();
    EXPECT_EQ(ligneDuPaiement(h, 100), -1);
    EXPECT_EQ(ligneDuPaiement(h, 103), -1);
    EXPECT_EQ(sql("SELECT COUNT(*) FROM PAIEMENTS WHERE IdGroupePmt = 100"), QStringLiteral("0"));
    EXPECT_EQ(sql("SELECT ResteDu_E FROM FSOINS WHERE ID = 2"), QStringLiteral("100000"));
    // One line per member, payment 100 first although 103 was the one selected. Both receipts are
    // thus reported, and the last field, 100, ties the lines to the same group.
    const QStringList j = journal();
    ASSERT_EQ(j.size(), 2) << j.join(u'\n').toStdString();
    EXPECT_TRUE(j[0].startsWith(QStringLiteral("SUP:1|100|"))) << j[0].toStdString();
    EXPECT_TRUE(j[1].startsWith(QStringLiteral("SUP:2|103|"))) << j[1].toStdString();
    EXPECT_TRUE(j[1].endsWith(QStringLiteral("|100")));
}

TEST_F(Historique, UneRecetteSansPaiementSupprimee) {
    auto f = ouvrir(true);
    HIST_PMT& h = *f;
    const int impaye = colonne(h, kColMode).indexOf(kImpaye);
    // Selected by row, since choisir works from payment ids and this line has none. The same
    // button then deletes the receipt itself instead of a payment.
    h.Liste_Facture->selectRow(impaye);
    c.ihm->attendreMessage(Reponse::Oui, QStringLiteral("ayant un reste dû de : 30,00 F"),
                           QStringLiteral("Suppression de la Feuille de Soins"));
    h.btSupprimer->click();
    EXPECT_EQ(colonne(h, kColMode).indexOf(kImpaye), -1);
    EXPECT_EQ(sql("SELECT COUNT(*) FROM FSOINS WHERE ID = 3"), QStringLiteral("0"));
    // The journal reports payments; this receipt had none, so its removal leaves no line there.
    EXPECT_TRUE(journal().isEmpty());
}

// A deletion that fails in the base leaves the base, the journal and the
// export as they were: no "SUP:" line goes to the accounting program.
TEST_F(Historique, UneSuppressionEnEchecNeLaisseRien) {
    // Added to the base already filled by the fixture. ABORT undoes only the statement that fails
    // and leaves the transaction open, so an amount due changed earlier in the deletion returns
    // only if the program rolls back.
    ASSERT_TRUE(test::creerBase(base(), {"CREATE TRIGGER refus BEFORE DELETE ON PAIEMENTS "
                                         "BEGIN SELECT RAISE(ABORT, 'refus'); END"}));
    parametres::EcrireParametre(c.ctx.bases, static_cast<CodeParametre>(68), QStringLiteral("2"));
    auto f = ouvrir();
    HIST_PMT& h = *f;
    choisir(h, {101});
    // Every receipt's amount due is joined into one text, so a change on a receipt other than the
    // one selected would be seen too.
    const QString avant = sql("SELECT group_concat(ID || ':' || ResteDu_E) FROM FSOINS");
    c.ihm->attendreMessage(Reponse::Oui, QString(), QStringLiteral("Suppression du paiement"));
    // Two messages are expected in this order: the question, then the report of the failure.
    c.ihm->attendreMessage(Reponse::OK,
                           QStringLiteral("Problème survenu lors de la suppression du paiement."),
                           QStringLiteral("Mise à jour des tables"));
    h.btSupprimer->click();
    EXPECT_EQ(sql("SELECT group_concat(ID || ':' || ResteDu_E) FROM FSOINS"), avant);
    // Ten and not nine: the payment of January is in the table although the list leaves it out.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM PAIEMENTS"), QStringLiteral("10"));
    EXPECT_FALSE(QFile::exists(c.chemin(QStringLiteral("EXPORT.TMP"))));
    EXPECT_FALSE(QFile::exists(c.chemin(QStringLiteral("B_COMPTA.REP"))));
    EXPECT_GE(ligneDuPaiement(h, 101), 0); // the row stays
}

TEST_F(Historique, EditerUnChequeDuGroupe) {
    auto f = ouvrir();
    HIST_PMT& h = *f;
    choisir(h, {100});
    // Plays the user in the edit window. The function is registered under the window's name before
    // the click, fills in the fields, presses OK and returns the window's result to the code that
    // opened it.
    c.ihm->surFenetre(QStringLiteral("ajout_pmt"), [](QObject& o) {
        auto& w = static_cast<QDialog&>(o);
        w.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Edition du paiement"));
        o.findChild<QLineEdit*>(QStringLiteral("APdate"))->setText(QStringLiteral("04/03/2026"));
        o.findChild<QLineEdit*>(QStringLiteral("APpaiement"))->setText(QStringLiteral("8,00"));
        o.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
        return w.result();
    });
    // The amount due was the payment's: 2.00 less is asked about.
    c.ihm->attendreMessage(Reponse::Oui, QStringLiteral("Il restera un impayé de 2,00 E"));
    h.btModifier->click();
    // Both changes are read together: 8.00 is stored as 80000, and the date has moved from 2 to 4
    // March.
    EXPECT_EQ(sql("SELECT Montant_E || '|' || Date FROM PAIEMENTS WHERE IdEnreg = 100"),
              QStringLiteral("80000|2026-03-04"));
    // The other member takes the date and keeps its amount.
    EXPECT_EQ(sql("SELECT Montant_E || '|' || Date FROM PAIEMENTS WHERE IdEnreg = 103"),
              QStringLiteral("100000|2026-03-04"));
    // The cheque of 10.00 becomes 8.00, so receipt 1, settled until then, has 2.00 due.
    EXPECT_EQ(sql("SELECT ResteDu_E FROM FSOINS WHERE ID = 1"), QStringLiteral("20000"));
    const QStringList j = journal();
    // Two lines for one edit: the new date also changes payment 103, which must be reported with
    // its own receipt and its unchanged 10.00.
    ASSERT_EQ(j.size(), 2) << j.join(u'\n').toStdString();
    EXPECT_EQ(j[0], QStringLiteral("MOD:1|100|04/03/2026|8.00|E|CHQ|DUPONT Jean|1234567|SP|||100"));
    EXPECT_EQ(j[1], QStringLiteral("MOD:2|103|04/03/2026|10.00|E|CHQ|DUPONT Jean|1234567|SP|||100"));
    // The list is checked too, on a row that was not selected: the date of the other member must
    // be brought up to date there as in the base.
    EXPECT_EQ(Cellule(h.modele(), ligneDuPaiement(h, 103), kColDatePmt), QStringLiteral("04/03/2026"));
    EXPECT_EQ(Cellule(h.modele(), ligneDuPaiement(h, 100), kColMontant), QStringLiteral("8,00"));
}

TEST_F(Historique, TroisTiersPayantsDeviennentUnGroupeCheque) {
    auto f = ouvrir();
    HIST_PMT& h = *f;
    // 10.00, 15.00 and 5.00, from three receipts and two payers; the window must open with their
    // sum, 30.00.
    choisir(h, {107, 108, 109});
    c.ihm->surFenetre(QStringLiteral("ajout_pmt"), [](QObject& o) {
        auto& w = static_cast<QDialog&>(o);
        w.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Règlement de Tiers Payant"));
        EXPECT_EQ(o.findChild<QLineEdit*>(QStringLiteral("APpaiement"))->text(), QStringLiteral("30,00"));
        o.findChild<QRadioButton*>(QStringLiteral("OptModeRegl_0"))->setChecked(true);
        o.findChild<QLineEdit*>(QStringLiteral("NumCheque"))->setText(QStringLiteral("7654321"));
        o.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
        return w.result();
    });
    h.btModifModeRgl->click();
    // The three payments move from mode 99 to 0, the cheque, and share a group numbered after the
    // first of them, 107.
    EXPECT_EQ(sql("SELECT group_concat(Mode || ':' || IdGroupePmt, ',') FROM PAIEMENTS WHERE IdEnreg >= 107"),
              QStringLiteral("0:107,0:107,0:107"));
    const QString index = sql("SELECT IndexVorna FROM PAIEMENTS WHERE IdEnreg = 107");
    EXPECT_EQ(sql("SELECT COUNT(DISTINCT IndexVorna) FROM PAIEMENTS WHERE IdEnreg >= 107"),
              QStringLiteral("1"));
    // The payments had three different IndexVorna values. Settled together they share one, and it
    // is a new value, not that of the first payment.
    EXPECT_NE(index, QStringLiteral("000008"));
    const QStringList j = journal();
    // Each settled payment is first withdrawn as third party, then entered again as a cheque:
    // three SUP lines followed by three PMT lines. Entries 0 and 3 are therefore the two lines of
    // payment 107.
    ASSERT_EQ(j.size(), 6) << j.join(u'\n').toStdString();
    EXPECT_EQ(j[0], QStringLiteral("SUP:6|107|14/03/2026|10.00|E|TP|CPAM 75|||||0"));
    EXPECT_EQ(j[3].toStdString(), "PMT:6|107|18/03/2026|10.00|E|CHQ|CPAM 75|7654321|SP|||107");
    EXPECT_EQ(Cellule(h.modele(), ligneDuPaiement(h, 109), kColMode), QStringLiteral("Chèque"));
    // The 30.00 moves from one total to the other: third party falls from 40.00 to 10.00, the
    // share of receipt 1, and cheques rise from 20.00 to 50.00.
    EXPECT_EQ(h.lblTotal[7]->text(), QStringLiteral("10,00"));
    EXPECT_EQ(h.lblTotal[1]->text(), QStringLiteral("50,00"));
}

TEST_F(Historique, LIdentificationDeLaRecette) {
    auto f = ouvrir();
    HIST_PMT& h = *f;
    choisir(h, {104});
    c.ihm->surFenetre(QStringLiteral("EditFac"), [](QObject& o) {
        auto& w = static_cast<EditFac&>(o);
        w.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(w.lFlag, 7);
        // Receipt 2 already has payments, and here its date and amount are locked while the label
        // and the act code can still be changed.
        EXPECT_FALSE(w.txtDate->isEnabled());
        EXPECT_FALSE(w.txtMontant->isEnabled());
        EXPECT_EQ(w.txtLibelle->text(), QStringLiteral("MARTINPaul"));
        test::EnregistrerImage(w, QStringLiteral("EditFac"));
        w.txtLibelle->setText(QString());
        // The refusal must leave the window open with its fields usable, as the same window is
        // then corrected and validated a second time.
        w.btValider_Click(); // refused: the label is missing
        w.txtLibelle->setText(QStringLiteral("MARTIN Paulette"));
        w.fpcbCotation->setEditText(QStringLiteral("VL"));
        w.btValider_Click();
        return w.result();
    });
    c.ihm->attendreMessage(Reponse::OK, QStringLiteral("Libellé non indiqué"),
                           QStringLiteral("Identification de recette"));
    h.mnu_Edit_Fac->trigger();
    const int l = ligneDuPaiement(h, 104);
    EXPECT_EQ(Cellule(h.modele(), l, kColPatient), QStringLiteral("MARTIN Paulette"));
    EXPECT_EQ(Cellule(h.modele(), l, kColCotation), QStringLiteral("VL"));
    EXPECT_EQ(sql("SELECT Cotation FROM FSOINS WHERE ID = 2"), QStringLiteral("VL"));
    // Label and act code describe the receipt; no payment has changed, so the journal gets no
    // line.
    EXPECT_TRUE(journal().isEmpty());
}

TEST_F(Historique, EnLectureSeuleRienNeChange) {
    // Built here and not through ouvrir, because the read-only flag has to be set before the
    // window is shown.
    auto f = std::make_unique<HIST_PMT>(c.ctx);
    f->bLectureSeule = true;
    f->show();
    QCoreApplication::processEvents();
    HIST_PMT& h = *f;
    choisir(h, {101});
    EXPECT_FALSE(h.btSupprimer->isEnabled());
    EXPECT_FALSE(h.btModifier->isEnabled());
    EXPECT_TRUE(h.btImprimer->isEnabled());
    const QString avant = sql("SELECT group_concat(IdEnreg || Mode || Montant_E) FROM PAIEMENTS");
    // The keyboard reaches the list without passing through the buttons, so disabling them is not
    // enough: Delete and Space have to be refused as well.
    for (Qt::Key k : {Qt::Key_Delete, Qt::Key_Space}) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(h.Liste_Facture, &e);
    }
    emit h.Liste_Facture->doubleClicked(h.modele().index(0, 1));
    // Called directly, since click() does nothing on a disabled button and would prove nothing.
    // The functions themselves must refuse. No answer is prepared for a message or a window.
    h.btSupprimer_Click();
    h.EditerPaiement();
    // Two third-party payments, the selection that enables the settlement in a history that can be
    // changed.
    choisir(h, {107, 108});
    h.btModifModeRgl_Click();
    EXPECT_EQ(sql("SELECT group_concat(IdEnreg || Mode || Montant_E) FROM PAIEMENTS"), avant);
    EXPECT_TRUE(journal().isEmpty());
}

TEST_F(Historique, LaListeImprimee) {
    test::ServeurCups serveur;
    // The print needs a local CUPS server. Where none can be started the test is skipped with the
    // reason and does not fail.
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    parametres::EcrireParametre(c.ctx.bases, CodeParametre::ImprimanteRecettes, QString());
    auto f = ouvrir(true);
    HIST_PMT& h = *f;
    c.ihm->surFenetre(QStringLiteral("SelecTypeImp"), [](QObject& o) {
        auto& w = static_cast<QDialog&>(o);
        w.show();
        QCoreApplication::processEvents();
        o.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
        return w.result();
    });
    // Earlier output is cleared before the click, so the document awaited next can only come from
    // this print.
    serveur.viderSortie();
    h.btImprimer->click();
    auto pdf = serveur.attendreSortie();
    ASSERT_TRUE(pdf.has_value());
    const QString t = test::textePdf(*pdf);
    // The texts cover the heading with its criteria, the labels, the short codes of a cheque and
    // of an unpaid receipt, and amounts, among them the 40,00 of the third-party total.
    for (const char* attendu :
         {"HISTORIQUE DES PAIEMENTS", "entre le 01/03/2026 et le 31/03/2026, Monnaie: Toutes",
          "Dossier : Tous", "DUPONT Jean", "MARTINPaul", "CHQ", "IMP", "30,00", "40,00", "20,00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(attendu))) << attendu;
    // Receipt 4 dates from January and must stay out of the print as it does out of the list.
    EXPECT_FALSE(t.contains(QStringLiteral("ANCIEN")));
    EXPECT_TRUE(test::ImagePdf(*pdf, QStringLiteral("v_hpt")));
    // The run's rows are gone once printed.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM PMT_HPT_VIR"), QStringLiteral("0"));
}

// A long load (2,000 receipts) stopped by "&Arrêter": it ends at the next
// pause, the rows loaded stay and the totals are those of these rows.
TEST_F(Historique, ArreterStoppeUnLongChargement) {
    QStringList sqlLignes;
    QString valeurs;
    // Builds a single INSERT with 2,000 rows, the comma going before each row but the first.
    // Payment and receipt share the same number, 1000 to 2999, which stays clear of the seeded
    // ids.
    for (int i = 0; i < 2000; ++i)
        valeurs += QStringLiteral("%1(%2, %2, '2026-03-16', 'E', 10000, 65596, 2, 'X', 0)")
                       .arg(i ? QStringLiteral(",") : QString())
                       .arg(1000 + i);
    QString recettes;
    for (int i = 0; i < 2000; ++i)
        recettes += QStringLiteral("%1(%2, '00080', '2026-03-16', 'C', '0', 'LONG', 'X', 1, 'E', 10000, 0)")
                        .arg(i ? QStringLiteral(",") : QString())
                        .arg(1000 + i);
    ASSERT_TRUE(test::creerBase(
        base(), {"INSERT INTO FSOINS (ID, Dossier, DateFS, Cotation, NumFSE, Nom, Prenom, RangGem, "
                 "Monnaie, Honoraires_E, ResteDu_E) VALUES " +
                     recettes,
                 "INSERT INTO PAIEMENTS (IdEnreg, ID, Date, Monnaie, Montant_E, Montant, Mode, "
                 "NomPayeur, IdGroupePmt) VALUES " +
                     valeurs}));
    auto f = ouvrir();
    HIST_PMT& h = *f;
    // The nine seeded payments of the period and the 2,000 new ones. This full first load is the
    // measure for the interrupted one below.
    ASSERT_EQ(h.modele().rowCount(), 2009);
    // At the first pause of the next load, the click on "&Arrêter".
    bool vu = false;
    // A timer of 0 ms fires when events are next processed. Rechercher keeps control until it
    // ends, so the click can only take place in a pause of the load; vu records that the button
    // really read "&Arrêter" then and that no new search was started instead.
    QTimer::singleShot(0, &h, [&] {
        vu = h.bloc->Bouton_Recherche->text() == QStringLiteral("&Arrêter");
        h.bloc->Bouton_Recherche->click();
    });
    h.bloc->Rechercher();
    EXPECT_TRUE(vu);
    // Both bounds matter: 100 or more shows that the rows already loaded are kept, fewer than 2009
    // that the load did stop.
    EXPECT_GE(h.modele().rowCount(), 100);
    EXPECT_LT(h.modele().rowCount(), 2009);
    // After a stop the window must be usable again: the button is back to searching and the
    // history can be closed.
    EXPECT_EQ(h.bloc->Bouton_Recherche->text(), QStringLiteral("&Rechercher"));
    EXPECT_TRUE(h.bloc->bt_quit->isEnabled());
}

} // namespace

namespace {

// EditFac without locks: its checks in order, the patient file, the payer
// taken from the label, and a cancel that leaves the record.
TEST_F(Historique, LIdentificationSansVerrou) {
    // A reference to the record shared with the window: EditFac takes its fields from it when
    // opened and writes them back when validated. It is reset first, so that the test depends only
    // on the values set below.
    RecetteEdition& r = Recettes(c.ctx).recetteEdition;
    r = RecetteEdition{};
    r.Dossier = QStringLiteral("00000");
    r.DateFS = QDate(2026, 3, 5);
    r.Libelle = QStringLiteral("MARTIN Paul");
    r.Montant = Montant::depuisCentimes(2500);
    r.Monnaie = 1;
    {
        EditFac w(c.ctx);
        w.show();
        QCoreApplication::processEvents();
        // File number 00000 stands for no patient file and is shown as an empty field.
        EXPECT_TRUE(w.txtDossier->text().isEmpty());
        EXPECT_EQ(w.txtMontant->text(), QStringLiteral("25,00"));
        EXPECT_EQ(w.cbMonnaie->currentText(), QStringLiteral("Euro"));
        EXPECT_TRUE(w.txtDate->isEnabled());
        struct Cas {
            const char* date;
            const char* montant;
            const char* message;
        } const cas[] = {{"31/02/2026", "25,00", "Date non valide"},
                         {"05/03/2026", "", "Montant non indiqué"}};
        // Each case has a single fault, so the message shows which check refused it: 31 February
        // with a good amount, then a good date with no amount. The window stays open between the
        // two.
        for (const Cas& k : cas) {
            w.txtDate->setText(QString::fromUtf8(k.date));
            w.txtMontant->setText(QString::fromUtf8(k.montant));
            c.ihm->attendreMessage(Reponse::OK, QString::fromUtf8(k.message),
                                   QStringLiteral("Identification de recette"));
            w.btValider_Click();
            EXPECT_FALSE(w.bValidationOk);
        }
        w.btAnnuler->click();
    }
    // The fields of the window had been changed before the cancel, yet the record keeps its label
    // and its 25.00. The second window starts from this untouched record.
    EXPECT_EQ(r.Libelle, QStringLiteral("MARTIN Paul"));
    EXPECT_EQ(r.Montant, Montant::depuisCentimes(2500));
    EditFac w(c.ctx);
    w.show();
    QCoreApplication::processEvents();
    // saisir is used instead of setText because the field has to complete what is typed: "12"
    // becomes 00012 and, further on, "30" becomes 30,00.
    w.txtDossier->saisir(QStringLiteral("12"));
    EXPECT_EQ(w.txtDossier->text(), QStringLiteral("00012"));
    w.txtLibelle->saisir(QStringLiteral("DURAND Anne"));
    w.txtMontant->saisir(QStringLiteral("30"));
    EXPECT_EQ(w.txtMontant->text(), QStringLiteral("30,00"));
    w.btValider_Click();
    EXPECT_TRUE(w.bValidationOk);
    EXPECT_EQ(r.Dossier, QStringLiteral("00012"));
    EXPECT_EQ(r.Libelle, QStringLiteral("DURAND Anne"));
    // The payer was empty: the label became the payer.
    EXPECT_EQ(r.PayeurParDefaut, QStringLiteral("DURAND Anne"));
    EXPECT_EQ(r.Montant, Montant::depuisCentimes(3000));
}

TEST(IdentificationRecette, LeTarifDeLActeALaDate) {
    // Entry 0 is left blank and the acts start at 1. Each act has a tariff, a date of change and
    // the tariff that applies from that date.
    std::vector<ActeAutorise> actes(3);
    actes[1] = {QStringLiteral("C"), QStringLiteral("C"), Montant::depuisCentimes(2300),
                QStringLiteral("01/03/2026"), Montant::depuisCentimes(2500)};
    actes[2] = {QStringLiteral("V"), QStringLiteral("V"), Montant::depuisCentimes(3300), QString(),
                Montant::depuisCentimes(3500)};
    // The day before the change still gives 23.00, the day itself gives 25.00. The dates must be
    // compared as dates: as text, "28/02/2026" would come after "01/03/2026".
    EXPECT_EQ(LireTarifActe(actes, QStringLiteral("28/02/2026"), QStringLiteral("C")),
              Montant::depuisCentimes(2300));
    EXPECT_EQ(LireTarifActe(actes, QStringLiteral("01/03/2026"), QStringLiteral("C")),
              Montant::depuisCentimes(2500));
    // V has a second tariff but no date for it, so 33.00 stays in force and 35.00 is not used.
    EXPECT_EQ(LireTarifActe(actes, QStringLiteral("01/03/2026"), QStringLiteral("V")),
              Montant::depuisCentimes(3300));
    // The act code is matched with its case: "c" is not "C", and an act that is not found gives a
    // zero amount.
    EXPECT_EQ(LireTarifActe(actes, QStringLiteral("01/03/2026"), QStringLiteral("c")), Montant());
}

} // namespace
