#include "cards/CarteVoraraTest.h"
#include "cards/DonneesCartes.h"
#include "cards/DroitsBeneficiaire.h"
#include "cards/LecteurTest.h"
#include "cards/VerificationDroits.h"
#include "common/ContexteExecution.h"
#include "support/ContexteCartes.h"

#include <gtest/gtest.h>

namespace {

struct Verification {
    LecteurTest lecteur;
    ContexteCartes t;
    VerificationDroits v;
    Verification() {
        t.ctx.horloge.fixer(QDateTime(QDate(2005, 6, 20), QTime(10, 0)));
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
    x.v.sDatesActesTriees = QStringLiteral("15/03/2005|10/07/2005|pas une date|");
    VerifierDroitsParDate(x.t.ctx, x.v);
    EXPECT_EQ(x.v.lResultLecture, 0);
    EXPECT_EQ(x.v.lNumBenef, 1);
    EXPECT_EQ(x.dates(), QStringList({"01/03/2005 00100 O", "15/03/2005 00100 O", "10/07/2005 00300 N"}));
}

TEST(VerificationDroits, BeneficiaireAbsentDeLaCarte) {
    Verification x;
    x.v.iMode = 1;
    x.v.dDateCons = QDate(2005, 3, 15);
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
    x.lecteur.forcer("SSV_LireDroitsVorara", "F022");
    VerifierDroitsParDate(x.t.ctx, x.v);
    EXPECT_EQ(x.v.lResultLecture, 0xF022);
}

TEST(VerificationDroits, LecturesCompletesUneParDateDistincte) {
    Verification x;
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
    x.v.dDateExec = x.v.dDateRefe = QDate(2005, 3, 15);
    int evenements = 0;
    SuiviVerification s;
    s.traiterEvenements = [&] { ++evenements; };
    VerifierDroitsParDate(x.t.ctx, x.v, s);
    EXPECT_EQ(x.v.lResultLecture, 0);
    EXPECT_EQ(x.dates(), QStringList({"15/03/2005 00100 O", "01/03/2005 00100 O", "10/07/2005 00300 N"}));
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
    s.attendreUneSeconde = [&] { attendu = true; };
    x.t.ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("contexte de facturation lu en visite"),
                             QStringLiteral("Erreur de données"));
    VerifierDroitsParDate(x.t.ctx, x.v, s);
    EXPECT_TRUE(attendu);
    EXPECT_EQ(x.v.lResultLecture, -1);
    // Nothing was read from the reader.
    EXPECT_TRUE(Cartes(x.t.ctx).AssureCarte.Champ[4].isEmpty());
}
