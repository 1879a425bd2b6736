/*
 * Checks the reading of a beneficiary's rights at several dates, first through
 * VerifierDroitsParDate and then through the window that wraps it. Each test starts from a
 * simulated reader holding one Vorara card and one CPS card, sets the mode and the dates in a
 * VerificationDroits, and runs the reading. Results come back in that same structure, while the
 * rights found for each date pile up in a list held by the execution context. Dialog replies,
 * forced reader errors and hooks must be in place before the call, since they are used during it.
 * The window tests also need the window registered under its name first.
 */
#include "cards/CarteVoraraTest.h"
#include "cards/DonneesCartes.h"
#include "cards/DroitsBeneficiaire.h"
#include "cards/LecteurTest.h"
#include "cards/VerificationDroits.h"
#include "cards/ui/F_VIT_VERIF.h"
#include "common/ConfigGalss.h"
#include "common/ContexteExecution.h"
#include "common/Gestionnaires.h"
#include "support/ContexteCartes.h"

#include <QDir>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// The starting point of the tests: a card with a single beneficiary, and a request whose number,
// birth date, rank, quality and regime designate that person. Tests change one of these values to
// make the search fail.
struct Verification {
    LecteurTest lecteur;
    ContexteCartes t;
    VerificationDroits v;
    Verification() {
        t.ctx.horloge.fixer(QDateTime(QDate(2005, 6, 20), QTime(10, 0)));
        // Empties the list of dated rights so that dates() reports only what the test's own
        // readings add.
        ViderListeDroitsDates(DroitsDates(t.ctx));
        BeneficiaireTest b;
        // AMC open in the first half-year only; coverage 0100 then 0300.
        b.bloc = {"1",        "20050101", "20051231", "1",        "20050101", "20050630", "2",   "20050101",
                  "20050331", "0",        "0100",     "20050401", "",         "0",        "0300"};
        lecteur.ecrire(QStringLiteral("vorara.grp"), CarteVorara({b}));
        lecteur.ecrire(QStringLiteral("cps.grp"), CoderGroupeChamps(1, {"0", "8", "1", "9", "1", "A", "B"}));
        v.sNumImmat = QStringLiteral("175017512345614");
        v.sDate_De_Naissance = QStringLiteral("15/01/1975");
        v.iRang_gemel = 1;
        v.iQual_benef = 0;
        v.iRegime = 1;
    }
    // Flattens each entry into "date code O" or "date code N", the letter telling whether the
    // mutual cover is open. The list order is kept, so comparisons also check the order of the
    // readings.
    QStringList dates() {
        QStringList l;
        for (const DroitsDate& e : DroitsDates(t.ctx).entrees)
            l << e.DateDroits + u' ' + e.CodeDroits +
                     (e.MutuelleOuverte ? QStringLiteral(" O") : QStringLiteral(" N"));
        return l;
    }
};

} // namespace

TEST(VerificationDroits, LectureDesDroitsUneEntreeParDate) {
    Verification x;
    x.v.iMode = 1;
    x.v.dDateCons = QDate(2005, 3, 15);
    x.v.dDatePresc = QDate(2005, 3, 1);
    // The prescription date comes first although it is not among the acts, 15/03 is both
    // consultation and act date yet gives one entry, and the text that is no date is skipped.
    x.v.sDatesActesTriees = QStringLiteral("15/03/2005|10/07/2005|pas une date|");
    VerifierDroitsParDate(x.t.ctx, x.v);
    EXPECT_EQ(x.v.lResultLecture, 0);
    EXPECT_EQ(x.v.lNumBenef, 1);
    // 10/07/2005 lies after the AMC period ending 30/06, hence N, and after the first coverage
    // ending 31/03, hence the code with 0300 in place of 0100.
    EXPECT_EQ(x.dates(), QStringList({"01/03/2005 00100 O", "15/03/2005 00100 O", "10/07/2005 00300 N"}));
}

TEST(VerificationDroits, BeneficiaireAbsentDeLaCarte) {
    Verification x;
    x.v.iMode = 1;
    x.v.dDateCons = QDate(2005, 3, 15);
    // The card's only beneficiary is found with rank 1, so rank 2 matches nobody. The reading then
    // ends with -1, beneficiary number 0 and no dated entry.
    x.v.iRang_gemel = 2;
    x.t.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("ne figure pas sur cette carte Vorara"),
                             QStringLiteral("Erreur de carte"));
    VerifierDroitsParDate(x.t.ctx, x.v);
    EXPECT_EQ(x.v.lResultLecture, -1);
    EXPECT_EQ(x.v.lNumBenef, 0);
    EXPECT_TRUE(x.dates().isEmpty());
}

TEST(VerificationDroits, EchecCarteRecommencerPuisAnnuler) {
    Verification x;
    x.v.iMode = 1;
    x.v.dDateCons = QDate(2005, 3, 15);
    // The forced error lasts for both attempts: "Recommencer" leads to a second reading that fails
    // in the same way, and "Annuler" ends with the reader's code as the result.
    x.lecteur.forcer("SSV_LireDroitsVorara", "F004");
    x.t.ihm->attendreMessage(dialogues::Reponse::Recommencer, QStringLiteral("F004"));
    x.t.ihm->attendreMessage(dialogues::Reponse::Annuler, QStringLiteral("F004"));
    VerifierDroitsParDate(x.t.ctx, x.v);
    EXPECT_EQ(x.v.lResultLecture, 0xF004);
}

TEST(VerificationDroits, FonctionDroitsAbsenteRendLaMainAussitot) {
    Verification x;
    x.v.iMode = 1;
    x.v.dDateCons = QDate(2005, 3, 15);
    // No dialog is scripted for F022: unlike F004, the code is handed back without asking whether
    // to try again.
    x.lecteur.forcer("SSV_LireDroitsVorara", "F022");
    VerifierDroitsParDate(x.t.ctx, x.v);
    EXPECT_EQ(x.v.lResultLecture, 0xF022);
}

TEST(VerificationDroits, LecturesCompletesUneParDateDistincte) {
    Verification x;
    // The rights function is made to fail on purpose: mode 2 still succeeds, which shows that it
    // does not depend on that function.
    x.lecteur.forcer("SSV_LireDroitsVorara", "F022");
    x.v.iMode = 2;
    x.v.dDateExec = x.v.dDateRefe = QDate(2005, 3, 15);
    x.v.dDatePresc = QDate(2005, 3, 1);
    x.v.sDatesActesTriees = QStringLiteral("15/03/2005|10/07/2005|");
    // Without verification: one reading.
    VerifierDroitsParDate(x.t.ctx, x.v);
    EXPECT_EQ(x.v.lResultLecture, 0);
    EXPECT_EQ(x.dates(), QStringList({"15/03/2005 00100 O"}));

    // With it: the prescription date, then each act date not read yet.
    ViderListeDroitsDates(DroitsDates(x.t.ctx));
    x.v.bVerifEvol = true;
    // The dates are set anew because a run with verification moves dDateExec, which ends on the
    // last date read.
    x.v.dDateExec = x.v.dDateRefe = QDate(2005, 3, 15);
    int evenements = 0;
    SuiviVerification s;
    s.traiterEvenements = [&] { ++evenements; };
    VerifierDroitsParDate(x.t.ctx, x.v, s);
    EXPECT_EQ(x.v.lResultLecture, 0);
    EXPECT_EQ(x.dates(), QStringList({"15/03/2005 00100 O", "01/03/2005 00100 O", "10/07/2005 00300 N"}));
    // Three entries, three calls of the event hook; the act of 15/03 adds neither, as the
    // execution date has already been read.
    EXPECT_EQ(evenements, 3);
    EXPECT_EQ(x.v.dDateExec, QDate(2005, 7, 10));
}

TEST(VerificationDroits, ArreterDemandeSilFautContinuer) {
    Verification x;
    x.v.iMode = 2;
    x.v.bTestDroitsAMC = true;
    x.v.dDateExec = x.v.dDateRefe = QDate(2005, 3, 15);
    x.v.sDatesActesTriees = QStringLiteral("01/02/2005|01/03/2005|10/07/2005|");
    SuiviVerification s;
    // The stop is requested from the start, yet 15/03 and 01/02 are read before the question
    // comes. 01/03 and 10/07 then remain, the 2 readings named in the message; "Non" ends the run
    // with result 0 and keeps the two entries.
    s.arretDemande = [] { return true; };
    x.t.ihm->attendreMessage(dialogues::Reponse::Non, QStringLiteral("nécessite encore 2 lecture(s)"),
                             QStringLiteral("Vérification de la situation"));
    VerifierDroitsParDate(x.t.ctx, x.v, s);
    EXPECT_EQ(x.v.lResultLecture, 0);
    EXPECT_EQ(x.dates(), QStringList({"15/03/2005 00100 O", "01/02/2005 00100 O"}));
}

TEST(VerificationDroits, ContexteDeVisiteSansLecture) {
    Verification x;
    x.v.iMode = 3;
    x.v.dDateCons = QDate(2005, 3, 15);
    Cartes(x.t.ctx).NbBeneficiaires = 0; // nothing in memory: not on the card
    bool attendu = false;
    SuiviVerification s;
    // Replaces the one-second pause with a flag, so the test proves that the wait was asked for
    // without spending it.
    s.attendreUneSeconde = [&] { attendu = true; };
    x.t.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("contexte de facturation lu en visite"),
                             QStringLiteral("Erreur de données"));
    VerifierDroitsParDate(x.t.ctx, x.v, s);
    EXPECT_TRUE(attendu);
    EXPECT_EQ(x.v.lResultLecture, -1);
    // Nothing was read from the reader.
    EXPECT_TRUE(Cartes(x.t.ctx).AssureCarte.Champ[4].isEmpty());
}

namespace {

// Ties the window's name to a factory. It must run before LectureDroitsFenetre, which otherwise
// finds no window to open and reads directly, as SansFenetreLaLectureSeFaitQuandMeme shows.
void Enregistrer(ContexteExecution& ctx) {
    ctx.gestionnaires.fenetre(
        QStringLiteral("F_VIT_VERIF"),
        [](ContexteExecution& c, const AppelGestionnaire&) { return std::make_unique<F_VIT_VERIF>(c); });
}

const QString kLibelle = QStringLiteral(
    "Vérification des droits au 15/03/2005 (date d'exécution des actes)\r\n\r\nLecture des droits Vorara "
    "au 15/03/2005");

} // namespace

// The window opened by its name through the dialog layer: the variables go
// in as its properties, it reads as it shows, hands the results back and
// closes itself; its label says what it reads.
TEST(VerificationDroits, FenetreOuverteParSonNom) {
    Verification x;
    Enregistrer(x.t.ctx);
    x.v.iMode = 1;
    x.v.dDateCons = QDate(2005, 3, 15);
    x.v.dDatePresc = QDate(2005, 3, 1);
    x.v.sDatesActesTriees = QStringLiteral("15/03/2005|10/07/2005|");
    x.v.Lab_Lect = kLibelle;
    LectureDroitsFenetre(x.t.ctx, x.v);
    EXPECT_EQ(x.v.lResultLecture, 0);
    EXPECT_EQ(x.v.lNumBenef, 1);
    // The entries are the same as those of the direct call with these dates.
    EXPECT_EQ(x.dates(), QStringList({"01/03/2005 00100 O", "15/03/2005 00100 O", "10/07/2005 00300 N"}));
    ASSERT_EQ(x.t.ihm->vues().size(), 1);
    EXPECT_EQ(x.t.ihm->vues()[0].genre, dialogues::Genre::Fenetre);
    EXPECT_EQ(x.t.ihm->vues()[0].titre, QStringLiteral("Lecture des Droits"));
    EXPECT_EQ(x.t.ihm->vues()[0].reponse, QStringLiteral("1"));
}

// The beneficiary missing from the card: the window says so and the opener
// reads the failure back.
TEST(VerificationDroits, FenetreBeneficiaireAbsent) {
    Verification x;
    Enregistrer(x.t.ctx);
    x.v.iMode = 1;
    x.v.dDateCons = QDate(2005, 3, 15);
    x.v.iRang_gemel = 2;
    x.t.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("ne figure pas sur cette carte Vorara"),
                             QStringLiteral("Erreur de carte"));
    LectureDroitsFenetre(x.t.ctx, x.v);
    // The results are copied back on failure too, so the opener sees -1 and not the value it
    // started with.
    EXPECT_EQ(x.v.lResultLecture, -1);
    EXPECT_EQ(x.v.lNumBenef, 0);
}

// A run without the window reads all the same.
TEST(VerificationDroits, SansFenetreLaLectureSeFaitQuandMeme) {
    Verification x;
    x.v.iMode = 1;
    x.v.dDateCons = QDate(2005, 3, 15);
    // Enregistrer was not called, so no window answers to the name; the reading is done all the
    // same and no view is recorded.
    LectureDroitsFenetre(x.t.ctx, x.v);
    EXPECT_EQ(x.v.lResultLecture, 0);
    EXPECT_EQ(x.v.lNumBenef, 1);
    EXPECT_TRUE(x.t.ihm->vues().isEmpty());
}

// The window with a reading's label, for the artefacts.
TEST(VerificationDroits, ImageDeLaFenetre) {
    Verification x;
    F_VIT_VERIF w(x.t.ctx);
    VerificationDroits v;
    v.iMode = 1;
    v.Lab_Lect = kLibelle;
    // The variables become the window's properties before it is shown, which is why the label is
    // already in place when the picture is taken.
    VersProprietes(v, w);
    const QString dossier = QStringLiteral(CARVONEL_TEST_ARTEFACTS);
    // QImage::save does not create folders, so the target must exist first; mkpath also succeeds
    // when it is already there.
    ASSERT_TRUE(QDir().mkpath(dossier));
    w.show();
    EXPECT_EQ(w.Lab_Lect->text(), kLibelle);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Lecture des Droits"));
    const QImage image = w.grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(dossier + QStringLiteral("/F_VIT_VERIF.png")));
}
