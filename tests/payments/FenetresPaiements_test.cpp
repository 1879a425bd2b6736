// The payment windows driven as a person would: valid_pmts of a care sheet
// with a third-party share, a cheque entered through ajout_pmt, then OK; a
// picture of each window goes with the test's artefacts. Then the checks of
// the payment dialog's OK.
#include "common/ContexteExecution.h"
#include "common/DatesSaisies.h"
#include "common/ui/ChampSaisie.h"
#include "common/ui/Enregistrement.h"
#include "foundation/Nombres.h"
#include "payments/SaisiePaiement.h"
#include "payments/ui/AffecteRSP.h"
#include "payments/ui/Enregistrement.h"
#include "payments/ui/ajout_pmt.h"
#include "payments/ui/valid_pmts.h"
#include "printing/ui/Enregistrement.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"
#include "receipts/PostesRecettes.h"
#include "receipts/TextePaiement.h"
#include "support/BaseTemporaire.h"
#include "support/ContexteCartes.h"
#include "support/Photographie.h"
#include "support/ServeurCups.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using dialogues::Reponse;

// Presets and expected amounts both go through the program's own ConvertirEnMontant, so the
// comparisons below are between Montant values and do not depend on how an amount is displayed.
Montant montant(const char* texte) {
    return ConvertirEnMontant(QString::fromUtf8(texte));
}

// Base of the window tests. GoogleTest builds a new fixture for each test, so the windows, awaited
// messages and base files set up through c do not carry over from one test to the next.
struct Fenetres : ::testing::Test {
    ContexteCartes c;
    // Fatal assertions cannot be used in a constructor, so a failed preparation is recorded by
    // EXPECT_TRUE and the set-up goes on. The clock is set at 20/03/2001, and the tests' dates are
    // chosen around that day: what counts as after today, and which currency rules apply, depend
    // on it.
    Fenetres() {
        EXPECT_TRUE(test::PreparerRecettes(
            c.ctx, c.chemin(QString()), QDateTime(QDate(2001, 3, 20), QTime(10, 0)), QStringLiteral("FSP")));
        EnregistrerPaiements(c.ctx);
        InstallerSaisieDates(c.ctx.communs, c.ctx.horloge);
    }
};

// Finds a widget at any depth by its objectName and type, and returns null when either does not
// match. The callers use the result at once, so renaming a widget or changing its class means
// changing the string or type here too.
template <typename T> T* enfant(QObject& o, const char* nom) {
    return o.findChild<T*>(QString::fromLatin1(nom));
}

TEST_F(Fenetres, ValidationAvecUnCheque) {
    // The handlers are registered before any window opens, because the windows run inside
    // AfficheEtRetourneIdFsoin below. This one is reached from within the valid_pmts handler, when
    // btAjout is clicked.
    c.ihm->surFenetre(QStringLiteral("ajout_pmt"), [](QObject& o) {
        auto& w = static_cast<ajout_pmt&>(o);
        w.show();
        // Lets the events raised by show() be handled before the fields are driven.
        QCoreApplication::processEvents();
        enfant<QRadioButton>(w, "OptModeRegl_0")->setChecked(true);
        enfant<QLineEdit>(w, "APpaiement")->setText(QStringLiteral("4,00"));
        enfant<QLineEdit>(w, "NumCheque")->setText(QStringLiteral("0012345"));
        test::EnregistrerImage(w, QStringLiteral("ajout_pmt"));
        enfant<QPushButton>(w, "OKButton")->click();
        return w.result();
    });
    c.ihm->surFenetre(QStringLiteral("valid_pmts"), [](QObject& o) {
        auto& w = static_cast<valid_pmts&>(o);
        w.show();
        QCoreApplication::processEvents();
        // Built hidden and checked: the payments of one mode are grouped.
        const auto* regrouper = enfant<QCheckBox>(w, "ChkRegrouperPmts");
        EXPECT_FALSE(regrouper->isVisible());
        EXPECT_TRUE(regrouper->isChecked());
        // The click returns after the whole ajout_pmt handler has run, so the lines that follow
        // already see the cheque: 6,90 due less 4,00 leaves 2,90.
        enfant<QPushButton>(w, "btAjout")->click();
        EXPECT_EQ(enfant<QLineEdit>(w, "FSaRegler")->text(), QStringLiteral("2,90"));
        EXPECT_EQ(enfant<QLineEdit>(w, "MontantRegle")->text(), QStringLiteral("4,00  Euros"));
        // One payment was typed but two rows are expected, while MontantRegle above counts the
        // 4,00 alone.
        EXPECT_EQ(enfant<ListePmts>(w, "fpListPmt")->rowCount(), 2);
        test::EnregistrerImage(w, QStringLiteral("valid_pmts"));
        enfant<QPushButton>(w, "OKButton")->click();
        return w.result();
    });
    // The question comes when OK is clicked with 2,90 still due, so its answer has to be in place
    // before the window is shown. Oui accepts the incomplete payment and lets the care sheet be
    // recorded.
    c.ihm->attendreMessage(Reponse::Oui,
                           QStringLiteral("Il restera un impayé de 2,90 E pour cette feuille de soins."),
                           QStringLiteral("Paiement incomplet ou non effectué"));
    valid_pmts w(c.ctx);
    EntreesPaiementFS& in = w.entrees();
    // With -1 as patient number, the sheet is stored under Dossier 00000, as the query at the end
    // checks.
    in.NoDossierPatient = -1;
    in.DateFSPmt = QDate(2001, 3, 15);
    in.CotationFSPmt = QStringLiteral("C");
    in.HonorairesFSPmt = montant("23");
    // The amounts have to agree with one another: fees of 23 less the 16.10 share leave 6.90 to
    // pay.
    in.MontantARegler = montant("6.90");
    in.MonnaieRecettes = 1;
    in.MontantTPAMO = montant("16.10");
    in.OrganismeAMO = QStringLiteral("01/751/0001");
    in.PayeurParDefaut = QStringLiteral("DUPONT Jean");
    // The care sheet lives in the shared receipts state, apart from the window's inputs, so its
    // date, fees and amount due are filled with the same values as those inputs.
    FeuilleSoinsPaiement& f = Recettes(c.ctx).feuilleSoinsPaiement;
    f.DateFS = in.DateFSPmt;
    f.Honoraires = montant("23");
    f.ResteDu = montant("6.90");
    f.Nom = QStringLiteral("DUPONT");
    // Shows the window, runs the handlers above and comes back once it is closed. The number
    // returned is the ID of the FSOINS row, which the query below uses to find it.
    const std::int32_t id = w.AfficheEtRetourneIdFsoin();
    EXPECT_NE(id, 0);
    // Compared byte for byte, including the blank before the line end.
    EXPECT_EQ(c.fichier(QStringLiteral("B_CTA.REP")), QByteArray("ERR0000 \r\n"));
    // Amounts are stored as whole ten-thousandths: 2.90 gives 29000, so the row has to read
    // 29000/00000. Reading the base itself shows that the remainder was saved and not just
    // displayed.
    EXPECT_EQ(
        test::lireSql(c.chemin(QStringLiteral("V_CTA3.MDB")),
                      QStringLiteral("SELECT ResteDu_E || '/' || Dossier FROM FSOINS WHERE ID = %1").arg(id)),
        QStringLiteral("%1/00000").arg(montant("2.90").dixMilliemes()));
}

// The checks of OK in the payment dialog, each leaving it open.
TEST_F(Fenetres, ControlesDeLaSaisie) {
    EtatRecettes& r = Recettes(c.ctx);
    const ServicesAjoutPmt s{r, c.ctx.requete, c.ctx.horloge, c.ctx.ihm()};
    // A row gives the typed amount, the preset mode and the message OK must show with 23 due. The
    // rows also fix the order of the checks: the huge positive amounts exceed the 23 due as well,
    // yet get the size message, so size is tested before the amount due. 9999999,99 E passes the
    // size test and falls to the next one.
    const struct {
        const char* montant;
        std::int16_t mode;
        const char* message;
    } cas[] = {
        {"", 2, "Le montant du paiement n'est pas indiqué."},
        {"0", 2, "Le montant d'un paiement ne peut pas être égal à zéro."},
        {"12", -2, "Vous n'avez pas indiqué le mode de paiement "},
        {"30", 1, "Le montant du paiement ne peut être supérieur au montant dû."},
        // Beyond what the fields hold, in either currency: refused before
        // any conversion could wrap; just below, the usual checks.
        {"922337203685477", 2, "Montant trop élevé"},
        {"-922337203685477 E", 2, "Montant trop élevé"},
        {"9999999999999999999", 2, "Montant trop élevé"},
        {"15244901724 E", 2, "Montant trop élevé"},
        {"15244901723 E", 2, "Montant trop élevé"},
        {"9999999,99 E", 2, "Le montant du paiement ne peut être supérieur au montant dû."},
    };
    for (const auto& k : cas) {
        // Reloaded on every turn so that a case does not inherit the presets of the one before.
        // The presets are set between loading and activation, and the typed text after activation,
        // so that it stands in place of the preset 23.
        ChargerAjoutPmt(r, c.ctx.horloge);
        r.ajoutPmt.ResteDu = r.ajoutPmt.MontantPmt = montant("23");
        r.ajoutPmt.ModeReglement = k.mode;
        r.ajoutPmt.sNomPayeur = QStringLiteral("A|B\tC");
        EtatAjoutPmt a;
        ActiverAjoutPmt(a, s);
        a.APpaiement = QString::fromUtf8(k.montant);
        // Awaited before ValiderAjoutPmt, which shows the message while it runs.
        c.ihm->attendreMessage(Reponse::OK, QString::fromUtf8(k.message));
        EXPECT_FALSE(ValiderAjoutPmt(a, s)) << k.message;
        // A refused OK must leave no payment behind for the caller: Mode stays at -1.
        EXPECT_EQ(r.paiementSaisi.Mode, -1);
    }
    // Leaving the field or switching the currency never shows such an
    // amount wrapped: it stays as typed.
    {
        ChargerAjoutPmt(r, c.ctx.horloge);
        EtatAjoutPmt a;
        ActiverAjoutPmt(a, s);
        // In ten-thousandths this amount is 9223372036854770000, just under the largest signed
        // 64-bit integer. Multiplying it by 6.55957 to get francs would go past that limit, so the
        // text has to be kept rather than converted.
        const QString grand = QStringLiteral("922337203685477 E");
        a.APpaiement = grand;
        QuitterMontantAjoutPmt(a, s);
        EXPECT_EQ(a.APpaiement, grand);
        ChangerMonnaieAjoutPmt(a, s);
        EXPECT_EQ(a.APpaiement, grand);
    }
    // Free: the amount due, payer "Aucun"; a payer's separators become blanks.
    ChargerAjoutPmt(r, c.ctx.horloge);
    r.ajoutPmt.ResteDu = montant("23");
    r.ajoutPmt.sNomPayeur = QStringLiteral("A|B\tC");
    EtatAjoutPmt a;
    ActiverAjoutPmt(a, s);
    // No mode is preset here: it is chosen as the radio buttons would do it, first cash and then
    // free, on the same state.
    ChoisirModeAjoutPmt(a, s, mode_paiement::Especes);
    // A point is accepted as well as a comma, and a single decimal is read as tenths: 10.5 becomes
    // 10.50.
    a.APpaiement = QStringLiteral("10.5");
    EXPECT_TRUE(ValiderAjoutPmt(a, s));
    EXPECT_EQ(r.paiementSaisi.Montant, montant("10.50"));
    EXPECT_EQ(r.paiementSaisi.NomPayeur, QStringLiteral("A B C"));
    // The state still holds the 10.5 and the payer of the first OK. Free must override both,
    // recording the full 23 due and the payer Aucun.
    ChoisirModeAjoutPmt(a, s, mode_paiement::Gratuit);
    EXPECT_TRUE(ValiderAjoutPmt(a, s));
    EXPECT_EQ(r.paiementSaisi.Montant, montant("23"));
    EXPECT_EQ(r.paiementSaisi.NomPayeur, QStringLiteral("Aucun"));
}

// The unpaid tab in CTA mode over a practice's unpaid items: a cheque over
// two items of the patient, cash on another patient's item (the recap
// shows), pictures of both lists, then OK.
TEST_F(Fenetres, OngletImpayesEnModeCTA) {
    c.ctx.requete.CodeCommande = QStringLiteral("CTA");
    QStringList sql;
    // The names cycle independently of the Dossier, so the three items of 00012 are called DUPONT,
    // MARTIN and BERNARD. The patient's list still has to hold all three, which shows that it goes
    // by the file number.
    const char* const noms[] = {"DUPONT", "MARTIN", "BERNARD", "PETIT", "DURAND", "LEROY"};
    // Items 0 to 2 belong to Dossier 00012 and the other fifteen to 00023 up to 00037. The amount
    // due starts at 10 euros and grows by 1 per item, with the franc columns following at 6.55957.
    // The month is 1 + i % 3, so the patient's items fall in January, February and March.
    for (int i = 0; i < 18; ++i)
        sql << QStringLiteral(
                   "INSERT INTO FSOINS (ID, Dossier, DateFS, Cotation, Nom, Prenom, DateNaiss, Monnaie, "
                   "Honoraires_E, ResteDu_E, Honoraires, ResteDu, PayeurParDefaut) VALUES (%1, '%2', "
                   "'2001-0%3-1%4', 'C', '%5', 'Jean', '01/01/1960', 'E', 230000, %6, 1508701, %7, %8)")
                   .arg(i + 1)
                   .arg(i < 3 ? QStringLiteral("00012") : QStringLiteral("000%1").arg(20 + i))
                   .arg(1 + i % 3)
                   .arg(i % 10)
                   .arg(QString::fromUtf8(noms[i % 6]))
                   .arg(100000 + 10000 * i)
                   .arg(655957 + 65596 * i)
                   .arg(i % 4 == 0 ? QStringLiteral("'Mutuelle MGEN'") : QStringLiteral("NULL"));
    ASSERT_TRUE(test::creerBase(c.chemin(QStringLiteral("V_CTA3.MDB")), sql));
    // Counts the openings of ajout_pmt and picks the mode: cheque the first time, cash the second.
    // It is captured by reference, so it must outlive the handler.
    int saisie = 0;
    c.ihm->surFenetre(QStringLiteral("ajout_pmt"), [&saisie](QObject& o) {
        auto& w = static_cast<ajout_pmt&>(o);
        w.show();
        QCoreApplication::processEvents();
        // The amount is not typed here, so the payment takes the one the dialog proposes for the
        // selected items.
        enfant<QRadioButton>(w, saisie++ == 0 ? "OptModeRegl_0" : "OptModeRegl_2")->setChecked(true);
        enfant<QLineEdit>(w, "NumCheque")->setText(QStringLiteral("0012345"));
        enfant<QPushButton>(w, "OKButton")->click();
        return w.result();
    });
    c.ihm->surFenetre(QStringLiteral("valid_pmts"), [](QObject& o) {
        auto& w = static_cast<valid_pmts&>(o);
        w.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(enfant<QComboBox>(w, "cbMonnaie")->isEnabled()); // before 18/02/2002
        auto* patient = enfant<VueImpayes>(w, "fpListImpayes_0");
        // The three items of Dossier 00012; the second list below has the remaining fifteen.
        EXPECT_EQ(patient->model()->rowCount(), 3);
        // Rows count from 0 and the newest item comes first, so these are the March and February
        // items, with 12 and 11 euros due. Their sum is the 23,00 expected in MontantRegle after
        // the payment.
        patient->choisirLignes(QStringLiteral("0,1"));
        EXPECT_TRUE(enfant<QPushButton>(w, "btPmt")->isEnabled());
        EXPECT_TRUE(enfant<QPushButton>(w, "btSuppPmt")->isEnabled());
        // Nothing has been paid yet, so there is no payment to cancel.
        EXPECT_FALSE(enfant<QPushButton>(w, "btAnnulPmt")->isEnabled());
        enfant<QPushButton>(w, "btPmt")->click();
        EXPECT_EQ(enfant<QLineEdit>(w, "MontantRegle")->text(), QStringLiteral("23,00  Euros"));
        patient->choisirLignes(QStringLiteral("2"));
        enfant<QPushButton>(w, "btSuppPmt")->click();
        test::EnregistrerImage(w, QStringLiteral("valid_pmts_impayes_patient"));
        // Switches to the other patients' list, which has to be visible before its rows are picked
        // and paid.
        enfant<QRadioButton>(w, "OptSelecListe_1")->setChecked(true);
        auto* autres = enfant<VueImpayes>(w, "fpListImpayes_1");
        EXPECT_TRUE(autres->isVisible());
        EXPECT_EQ(autres->model()->rowCount(), 15);
        autres->choisirLignes(QStringLiteral("3"));
        enfant<QPushButton>(w, "btPmt")->click();
        EXPECT_TRUE(enfant<QTableWidget>(w, "fpListRecap")->isVisible());
        // Selected for the picture but not paid: these two rows must add nothing to the payments
        // counted at the end.
        autres->choisirLignes(QStringLiteral("5,6"));
        test::EnregistrerImage(w, QStringLiteral("valid_pmts_impayes_autres"));
        enfant<QPushButton>(w, "OKButton")->click();
        return w.result();
    });
    valid_pmts w(c.ctx);
    w.entrees().NoDossierPatient = 12;
    w.entrees().MonnaieRecettes = 1;
    // In this mode no single care sheet is being settled, so 0 is expected where the first test
    // gets an ID.
    EXPECT_EQ(w.AfficheEtRetourneIdFsoin(), 0);
    // Two openings for the two clicks on btPmt, so the click on btSuppPmt did not go through
    // ajout_pmt.
    EXPECT_EQ(saisie, 2);
    EXPECT_EQ(c.fichier(QStringLiteral("B_CTA.REP")), QByteArray("ERR0000 \r\n"));
    // The cheque gives one row for each of its two items and the cash payment gives a third.
    EXPECT_EQ(test::lireSql(c.chemin(QStringLiteral("V_CTA3.MDB")),
                            QStringLiteral("SELECT COUNT(*) FROM PAIEMENTS")),
              QStringLiteral("3"));
}

// The RSP choice over two third-party payments of an insured.
TEST_F(Fenetres, AffectationRSP) {
    ASSERT_TRUE(test::creerBase(
        c.chemin(QStringLiteral("V_CTA3.MDB")),
        {QStringLiteral(
             "INSERT INTO FSOINS (ID, Dossier, DateFS, Nom, Prenom, NumSS, Monnaie) VALUES (7, '00044', "
             "'2001-04-02', 'D''ALMEIDA', 'Ana', '2690375123456', 'E')"),
         QStringLiteral(
             "INSERT INTO PAIEMENTS (IdEnreg, ID, Mode, Monnaie, Montant_E, Montant) VALUES (11, 7, 99, "
             "'E', 161000, 1056091), (12, 7, 99, 'F', 152449, 100000)")}));
    // AffecteRSP is shown on its own here, so the test opens the payments base itself, after the
    // file has been created. The tests that go through valid_pmts make no such call.
    OuvrirBasePaiements(Recettes(c.ctx), c.ctx.bases, c.ctx.requete, c.ctx.ihm(), false);
    c.ihm->surFenetre(QStringLiteral("AffecteRSP"), [](QObject& o) {
        auto& w = static_cast<AffecteRSP&>(o);
        w.show();
        QCoreApplication::processEvents();
        auto* liste = enfant<ListeOperationsRSP>(w, "lstOperations");
        EXPECT_EQ(liste->rowCount(), 2);
        EXPECT_TRUE(enfant<QRadioButton>(w, "OpAffect_0")->isChecked());
        // Rows count from 0, so this is the second operation, the payment with IdEnreg 12.
        liste->choisirLignes(QStringLiteral("1"));
        test::EnregistrerImage(w, QStringLiteral("AffecteRSP"));
        enfant<QPushButton>(w, "OKButton")->click();
        return w.result();
    });
    AffecteRSP w(c.ctx);
    // The name is the only input the test gives. Its apostrophe is kept single here, whereas the
    // SQL literal above doubles it, and both operations must still be found.
    w.entrees.sNomPrenom = QStringLiteral("D'ALMEIDA Ana");
    c.ctx.ihm().fenetre(w);
    // The choice is read from the window's own fields after it has closed. OpAffect_0 was left
    // checked, hence Affecter.
    EXPECT_TRUE(w.bValidation);
    EXPECT_EQ(w.iOptionChoisie, option_rsp::Affecter);
    // Despite its name, sIdsFS receives the IdEnreg of the payment, 12, and not the care sheet's
    // ID, 7.
    EXPECT_EQ(w.sIdsFS, QStringLiteral("12"));
}

// The unpaid list printed through the tests' print server: the selected
// rows of both lists, then the whole list shown; rows that another
// workstation put into TMP_FS at the same time are never printed.
TEST_F(Fenetres, ImpressionDesImpayes) {
    test::ServeurCups serveur;
    // A machine where the print server cannot start gets a skipped test with the reason, not a
    // failure.
    if (!serveur.demarre()) GTEST_SKIP() << serveur.raison().toStdString();
    EnregistrerImpression(c.ctx);
    EnregistrerCommuns(c.ctx);
    c.ctx.requete.CodeCommande = QStringLiteral("CTA");
    const QString insertion = QStringLiteral(
        "INSERT INTO FSOINS (ID, Dossier, DateFS, Cotation, Nom, Prenom, Monnaie, Honoraires_E, "
        "ResteDu_E, Honoraires, ResteDu) VALUES ");
    ASSERT_TRUE(test::creerBase(
        c.chemin(QStringLiteral("V_CTA3.MDB")),
        {insertion + QStringLiteral("(1, '00012', '2001-02-01', 'C', 'DUPONT', 'Jean', 'E', 230000, 120000, "
                                    "1508701, 787148)"),
         insertion + QStringLiteral("(2, '00012', '2001-01-01', 'V', 'DUPONT', 'Jean', 'E', 300000, 300000, "
                                    "1967871, 1967871)"),
         insertion + QStringLiteral("(3, '00012', '2000-12-01', 'K5', 'DUPONT', 'Jean', 'E', 100000, 50000, "
                                    "655957, 327979)"),
         insertion + QStringLiteral("(4, '00031', '2000-11-20', 'C', 'MARTIN', 'Paul', 'F', 228700, 228700, "
                                    "1500000, 1500000)"),
         insertion + QStringLiteral("(5, '00040', '2000-10-20', 'C', 'BERNARD', 'Luc', 'E', 230000, 230000, "
                                    "1508701, 1508701)"),
         // A series' receipt: its label cut over the two name fields.
         QStringLiteral("UPDATE FSOINS SET RangGem = 99, Nom = 'BERN', Prenom = 'ARD Luc' WHERE ID = 5"),
         // Another workstation's print under way.
         QStringLiteral("INSERT INTO TMP_FS (ID, Dossier, DateFS, Nom, Prenom, ResteDu_E, Edition) VALUES "
                        "(77, '00099', '2001-01-01', 'INTRUS', 'Autre', 990000, 'autre poste')")}));
    c.ctx.requete.RepApplication = QStringLiteral(CARVONEL_PROGDIR "/");
    QStringList textes;
    // Two rows in the patient's list and one in the other make the three elements of this label.
    // The handler fits the first print: the second has a single row selected and prints the whole
    // list instead.
    c.ihm->surFenetre(QStringLiteral("SelecTypeImp"), [](QObject& o) {
        auto& w = static_cast<QDialog&>(o);
        w.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(enfant<QRadioButton>(w, "OptSelect0")->text(),
                  QStringLiteral("Les 3 éléments sélectionnés dans les listes"));
        EXPECT_TRUE(enfant<QRadioButton>(w, "OptSelect0")->isChecked());
        enfant<QPushButton>(w, "OKButton")->click();
        return w.result();
    });
    c.ihm->surFenetre(QStringLiteral("valid_pmts"), [&](QObject& o) {
        auto& w = static_cast<valid_pmts&>(o);
        w.show();
        QCoreApplication::processEvents();
        // Both lists keep the newest first, so rows 0 and 2 are items 1 and 3, with 12,00 and 5,00
        // due, and row 1 of the other list is BERNARD. Item 2 and MARTIN stay out.
        enfant<VueImpayes>(w, "fpListImpayes_0")->choisirLignes(QStringLiteral("0,2"));
        enfant<VueImpayes>(w, "fpListImpayes_1")->choisirLignes(QStringLiteral("1"));
        for (int fois = 0; fois < 2; ++fois) {
            // The output is emptied before each click, so that the wait below cannot pick up the
            // previous print.
            serveur.viderSortie();
            enfant<QPushButton>(w, "btImprimer")->click();
            const auto pdf = serveur.attendreSortie();
            // The handler returns a value, which rules out a fatal assertion here. A missing print
            // is recorded, and the size check after the window closes stops the test before the
            // texts are indexed.
            EXPECT_TRUE(pdf.has_value());
            if (pdf) textes << test::textePdf(*pdf);
            // The second time, one row selected: the whole list shown.
            enfant<VueImpayes>(w, "fpListImpayes_0")->choisirLignes(QStringLiteral("1"));
            enfant<VueImpayes>(w, "fpListImpayes_1")->choisirLignes(QString());
        }
        // The window is cancelled because only the prints matter, so the value returned below is
        // ignored.
        enfant<QPushButton>(w, "btAnnuler")->click();
        return w.result();
    });
    valid_pmts w(c.ctx);
    w.entrees().NoDossierPatient = 12;
    w.entrees().MonnaieRecettes = 1;
    w.AfficheEtRetourneIdFsoin();
    ASSERT_EQ(textes.size(), 2);
    const QString& selection = textes[0];
    EXPECT_TRUE(selection.contains(QStringLiteral("LISTE DES IMPAYÉS"))) << selection.toStdString();
    EXPECT_TRUE(selection.contains(QStringLiteral("12,00"))) << selection.toStdString();
    EXPECT_TRUE(selection.contains(QStringLiteral("5,00")));
    // The label cut into BERN and ARD Luc must be joined again without a blank, as the next check
    // confirms.
    EXPECT_TRUE(selection.contains(QStringLiteral("BERNARD Luc"))) << selection.toStdString();
    EXPECT_FALSE(selection.contains(QStringLiteral("BERN ARD")));
    EXPECT_FALSE(selection.contains(QStringLiteral("MARTIN")));
    EXPECT_FALSE(selection.contains(QStringLiteral("30,00")));
    EXPECT_TRUE(selection.contains(QStringLiteral("Total : 3 impayé(s)"))) << selection.toStdString();
    // The printed rows keep the order of the list.
    EXPECT_LT(selection.indexOf(QStringLiteral("12,00")), selection.indexOf(QStringLiteral("5,00")));
    const QString& tout = textes[1];
    EXPECT_TRUE(tout.contains(QStringLiteral("30,00"))) << tout.toStdString();
    // Three again, but not the same three: the first print had items 1, 3 and 5, this one the
    // patient's items 1, 2 and 3. A count of 3 with one row selected shows that the selection was
    // not used.
    EXPECT_TRUE(tout.contains(QStringLiteral("Total : 3 impayé(s)"))) << tout.toStdString();
    EXPECT_FALSE(tout.contains(QStringLiteral("BERNARD")));
    for (const QString& t : textes)
        EXPECT_FALSE(t.contains(QStringLiteral("INTRUS")));
    // The other workstation's rows stay; the run's are gone.
    EXPECT_EQ(test::lireSql(c.chemin(QStringLiteral("V_CTA3.MDB")),
                            QStringLiteral("SELECT group_concat(Nom) FROM TMP_FS")),
              QStringLiteral("INTRUS"));
}

// The payment dialog's field rules, driven on the window as typed: the
// amount's key filter and its letter honoured on leaving, the currency
// switch (presets shown exactly again after a round trip), the date's arrow
// keys and its notice, and the deferred date proposed and read.
struct Saisie : Fenetres {
    EtatRecettes& r = Recettes(c.ctx);
    std::unique_ptr<ajout_pmt> w;
    // Loads the defaults, lets the test change them, then builds the window from them. The order
    // matters: presets set before ChargerAjoutPmt would be lost, and the window has to find them
    // when it is built. A second call replaces the previous window.
    void ouvrir(const std::function<void(ChampsAjoutPmt&)>& preparer) {
        ChargerAjoutPmt(r, c.ctx.horloge);
        preparer(r.ajoutPmt);
        w = std::make_unique<ajout_pmt>(c.ctx);
        w->show();
        QCoreApplication::processEvents();
    }
    ChampSaisie* champ(const char* nom) { return enfant<ChampSaisie>(*w, nom); }
    QString texte(const char* nom) { return enfant<QLineEdit>(*w, nom)->text(); }
    // Sends the key straight to the field and returns once it has been handled, so the field needs
    // no focus and the result can be read at once.
    void touche(const char* nom, int cle, Qt::KeyboardModifiers mod = Qt::NoModifier, const QString& t = {}) {
        QKeyEvent e(QEvent::KeyPress, cle, mod, t);
        QCoreApplication::sendEvent(champ(nom), &e);
    }
    // Sends one key event per character, because the filter works on keys: setText would put the
    // whole string in without going through it. Key code 0 is enough, as the character travels in
    // the event's text.
    void taper(const char* nom, const QString& frappe) {
        champ(nom)->clear();
        for (QChar ch : frappe)
            touche(nom, 0, Qt::NoModifier, QString(ch));
    }
};

TEST_F(Saisie, MontantEtChangementDeMonnaie) {
    ouvrir([](ChampsAjoutPmt& f) {
        f.iMonnaiePmt = 1;
        // Bit 2 makes the currency a button that can be clicked; without it a plain label is
        // shown.
        f.iModeFenetre = 2;
        f.Honoraires = montant("23");
        f.ResteDu = f.MontantPmt = montant("6.90");
        f.ModeReglement = mode_paiement::Especes;
    });
    auto* bouton = enfant<QPushButton>(*w, "btMonnaie");
    EXPECT_TRUE(bouton->isVisibleTo(w.get()));
    EXPECT_FALSE(enfant<QLabel>(*w, "LabelMonnaie")->isVisibleTo(w.get()));
    EXPECT_EQ(bouton->text(), QStringLiteral("Euros"));
    // Letters, blanks and a second separator are dropped; the letter raised.
    taper("APpaiement", QStringLiteral("1a0 0,,f"));
    EXPECT_EQ(texte("APpaiement"), QStringLiteral("100,F"));
    // Setting the property saisie stands for typing the text and leaving the field. The F is
    // honoured there: 100 francs divided by 6.55957 give 15,24 in the window's euros.
    champ("APpaiement")->setProperty("saisie", QStringLiteral("100F"));
    EXPECT_EQ(texte("APpaiement"), QStringLiteral("15,24"));
    bouton->click();
    EXPECT_EQ(bouton->text(), QStringLiteral("Francs"));
    // The conversion starts from the 15,24 now in the field, not from the 100 francs typed
    // earlier: 15,24 times 6.55957 is 99,97.
    EXPECT_EQ(texte("APpaiement"), QStringLiteral("99,97"));
    EXPECT_EQ(texte("APhonoraires"), QStringLiteral("150,87"));
    EXPECT_EQ(texte("APaRegler"), QStringLiteral("45,26"));
    bouton->click();
    EXPECT_EQ(texte("APpaiement"), QStringLiteral("15,24"));
    EXPECT_EQ(texte("APhonoraires"), QStringLiteral("23,00"));
    EXPECT_EQ(texte("APaRegler"), QStringLiteral("6,90"));
    // A letter typed before the switch is honoured in the old currency.
    champ("APpaiement")->setText(QStringLiteral("1E"));
    bouton->click();
    EXPECT_EQ(texte("APpaiement"), QStringLiteral("6,56"));
    // Some fields are still empty, and Oui lets OK go through all the same, so the payment is
    // recorded.
    c.ihm->attendreMessage(Reponse::Oui, QStringLiteral("Les zones ne sont pas toutes renseignées."));
    enfant<QPushButton>(*w, "OKButton")->click();
    // 0 stands for francs, and the amount and the amount due are both handed over in that
    // currency, 6.56 and 45.26, not brought back to euros.
    EXPECT_EQ(r.paiementSaisi.Monnaie, 0);
    EXPECT_EQ(r.paiementSaisi.Montant, montant("6.56"));
    EXPECT_EQ(r.paiementSaisi.ResteDu, montant("45.26"));

    // A locked amount follows the preset, exactly again once switched back;
    // without bit 2 the label shows and no button.
    ouvrir([](ChampsAjoutPmt& f) {
        f.iMonnaiePmt = 0;
        f.iModeFenetre = 2;
        f.ResteDu = f.MontantPmt = montant("45.26");
        f.BloquerMnt = true;
    });
    enfant<QPushButton>(*w, "btMonnaie")->click();
    EXPECT_EQ(texte("APpaiement"), QStringLiteral("6,90"));
    enfant<QPushButton>(*w, "btMonnaie")->click();
    EXPECT_EQ(texte("APpaiement"), QStringLiteral("45,26"));
    // Only the currency is set, so this also relies on ChargerAjoutPmt clearing the iModeFenetre
    // left at 2 by the opening before.
    ouvrir([](ChampsAjoutPmt& f) { f.iMonnaiePmt = 1; });
    EXPECT_FALSE(enfant<QPushButton>(*w, "btMonnaie")->isVisibleTo(w.get()));
    EXPECT_EQ(enfant<QLabel>(*w, "LabelMonnaie")->text(), QStringLiteral("Euros"));
}

TEST_F(Saisie, DateDuPaiement) {
    ouvrir([](ChampsAjoutPmt& f) { f.DatePmt = QDate(2001, 3, 20); });
    // The arrows step by a day, with Shift by a month and with Control by a year, each from the
    // date then shown: 20/03/2001 becomes 21/03/2001, then 21/02/2001, then 21/02/2002.
    touche("APdate", Qt::Key_Up);
    EXPECT_EQ(texte("APdate"), QStringLiteral("21/03/2001"));
    touche("APdate", Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(texte("APdate"), QStringLiteral("21/02/2001"));
    touche("APdate", Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(texte("APdate"), QStringLiteral("21/02/2002"));
    // After today: read all the same, with a notice.
    c.ihm->attendreMessage(Reponse::OK,
                           QStringLiteral("Attention:\r\nLa date de paiement saisie est postérieure à la "
                                          "date d'aujourd'hui."),
                           QStringLiteral("Date du paiement"));
    champ("APdate")->setProperty("saisie", QStringLiteral("21/02/2002"));
    // The notice does not refuse the date: it still reaches the shared state.
    EXPECT_EQ(r.ajoutPmt.DatePmt, QDate(2002, 2, 21));
    EXPECT_EQ(c.ihm->bilan(), QStringList());
    // Not a date: the reader says so and the previous date comes back.
    c.ihm->attendreMessage(Reponse::OK, {}, QStringLiteral("Date de paiement"));
    champ("APdate")->setProperty("saisie", QStringLiteral("31/02/2001"));
    EXPECT_EQ(texte("APdate"), QStringLiteral("21/02/2002"));
    // A short form is completed, with 01 read as 2001. The date is before the clock's 20/03/2001,
    // so no notice is awaited this time.
    champ("APdate")->setProperty("saisie", QStringLiteral("1/3/01"));
    EXPECT_EQ(texte("APdate"), QStringLiteral("01/03/2001"));
    EXPECT_EQ(r.ajoutPmt.DatePmt, QDate(2001, 3, 1));
    EXPECT_EQ(c.ihm->bilan(), QStringList());
}

TEST_F(Saisie, EncaissementDiffere) {
    // The date proposed is the last day of the payment's month. A payment made on that very day
    // gets no proposal, and a date already present is kept as it is.
    const struct {
        QDate paiement;
        const char* deja;
        const char* propose;
    } cas[] = {
        {QDate(2004, 2, 10), "", "29/02/2004"}, // leap year
        {QDate(2001, 2, 10), "", "28/02/2001"},
        {QDate(2001, 4, 1), "", "30/04/2001"},
        {QDate(2001, 3, 31), "", ""}, // the last day: nothing proposed
        {QDate(2001, 3, 10), "15/04/2001", "15/04/2001"},
    };
    for (const auto& k : cas) {
        // Names the payment date in any failure, since the checks are the same for all the cases.
        SCOPED_TRACE(k.paiement.toString(Qt::ISODate).toStdString());
        ouvrir([&](ChampsAjoutPmt& f) {
            f.DatePmt = k.paiement;
            f.ModeReglement = mode_paiement::Cheque;
            f.sDateDiff = QString::fromLatin1(k.deja);
        });
        // The proposal appears when the field receives the focus, and Qt gives the focus only
        // within the active window, hence the activation first and the events processed
        // afterwards.
        QApplication::setActiveWindow(w.get());
        champ("txtDateDifferee")->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(texte("txtDateDifferee"), QString::fromLatin1(k.propose));
        // A date the program proposes arrives selected, so that typing replaces it. A date that
        // was already there is not checked for this.
        if (*k.propose && !*k.deja) {
            EXPECT_EQ(champ("txtDateDifferee")->selectedText(), QString::fromLatin1(k.propose));
        }
    }
    // Read on leaving, rewritten when it reads, left as typed when not; a
    // blank one stays blank; the arrows step it.
    champ("txtDateDifferee")->setProperty("saisie", QStringLiteral(" 5/4/01 "));
    EXPECT_EQ(texte("txtDateDifferee"), QStringLiteral("05/04/2001"));
    touche("txtDateDifferee", Qt::Key_Up);
    EXPECT_EQ(texte("txtDateDifferee"), QStringLiteral("06/04/2001"));
    c.ihm->attendreMessage(Reponse::OK, {}, QStringLiteral("Date d'encaissement différé"));
    champ("txtDateDifferee")->setProperty("saisie", QStringLiteral("31/02/2001"));
    // Unlike the payment date, which goes back to its previous value, an unreadable deferred date
    // stays in the field for correction.
    EXPECT_EQ(texte("txtDateDifferee"), QStringLiteral("31/02/2001"));
    // Blanks count as no date: the field is emptied and no message is awaited.
    champ("txtDateDifferee")->setProperty("saisie", QStringLiteral("  "));
    EXPECT_EQ(texte("txtDateDifferee"), QString());
    EXPECT_EQ(c.ihm->bilan(), QStringList());
    test::EnregistrerImage(*w, QStringLiteral("ajout_pmt_cheque"));
}

} // namespace
