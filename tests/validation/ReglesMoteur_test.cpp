// The engine's rules as the group building receives them.
#include "support/ContexteCartes.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/LignesFeuille.h"
#include "validation/ReglesMoteur.h"

#include <gtest/gtest.h>

namespace {

// The argument is in cents: Euros(3000) is an amount of 30.00.
Montant Euros(std::int64_t centimes) {
    return Montant::depuisCentimes(centimes);
}

// Act lines are numbered from 1, so the single act is LigneActe[1], and DimensionneActes has to
// make that line before the reference to it is taken.
struct BancMoteur {
    ContexteCartes c;
    FeuilleSoins f;
    BancMoteur() {
        f.NbActes = 1;
        DimensionneActes(f, 1, true, true);
        LigneActe& l = f.LigneActe[1];
        l.DateActe = QStringLiteral("01/12/2026");
        l.CodeActe = QStringLiteral("C");
        l.MontantHonoraires = Euros(3000);
        l.BaseRemboursement = Euros(2300);
        // 1610 is 70% of the base of 2300. It leaves 690, the share expected in the cases where
        // the setting does not apply.
        l.MontantAMO = Euros(1610);
        f.RegleAMC = 2; // the delivered co-payment rule
        f.CodeRegime = QStringLiteral("94");
        // The last case of the table below writes this same number in VORARA.INI.
        f.NumeroImmatriculation = QStringLiteral("185057512345678");
        f.QualiteBeneficiaire = 0;
        f.SpecialitePSFeuille = 19;
    }
};

} // namespace

TEST(ReglesMoteur, PartAMCParLaRegleOuLeBeneficiaireDuReglage) {
    struct Cas {
        const char* nom;
        QByteArray ini; // VORARA.INI of the exchange directory; empty: none
        std::int64_t attendu;
    };
    // Only the setting changes. The first three cases give 2300 - 1610 = 690; when the setting
    // equals the number of the insured the share is 600, and the spaces around the value must not
    // prevent the match.
    const Cas cas[] = {
        {"sans VORARA.INI", {}, 690},
        {"réglage vide", "[DIVERS]\r\nNIRCasParticulierAMC=\r\n", 690},
        {"autre assuré", "[DIVERS]\r\nNIRCasParticulierAMC=299999999999999\r\n", 690},
        {"l'assuré du réglage", "[DIVERS]\r\nNIRCasParticulierAMC= 185057512345678 \r\n", 600},
    };
    for (const Cas& c : cas) {
        BancMoteur t;
        // Written before the rules are built, so that the calculation finds the setting.
        if (!c.ini.isEmpty()) t.c.ecrire(QStringLiteral("VORARA.INI"), c.ini);
        const ReglesGroupesFSE regles = ReglesGroupesDuMoteur(t.c.ctx, t.f);
        // The result is read from the sheet, not returned.
        regles.CALCUL_AMC(1);
        EXPECT_EQ(t.f.LigneActe[1].MontantAMC, Euros(c.attendu)) << c.nom;
    }
}

TEST(ReglesMoteur, ControlesEtIdentifiantDeLaMutuelle) {
    BancMoteur t;
    const ReglesGroupesFSE regles = ReglesGroupesDuMoteur(t.c.ctx, t.f);
    EXPECT_TRUE(regles.Verification_IndicateurParcoursSoins());
    EXPECT_TRUE(regles.Verification_AssociationNGAP());
    EXPECT_TRUE(regles.Verification_C_Plus_IK());
    EXPECT_EQ(regles.FormatIdentificationMutuelle(QStringLiteral("123"), true), QStringLiteral("0000000123"));
    EXPECT_EQ(regles.FormatIdentificationMutuelle(QStringLiteral("r"), true), QStringLiteral("         R"));

    // The rules were built while the sheet had one act; they must see the second one without being
    // built again.
    t.f.NbActes = 2;
    DimensionneActes(t.f, 2, true, true);
    t.f.LigneActe[1].CodeActe = QStringLiteral("MPC");
    t.f.LigneActe[2].DateActe = QStringLiteral("01/12/2026");
    t.f.LigneActe[2].CodeActe = QStringLiteral("MNP");
    t.c.ihm->attendreMessage(dialogues::Reponse::OK,
                             QStringLiteral("Les actes MPC et MNP ne sont pas cumulables ! "),
                             QStringLiteral("Attention"));
    EXPECT_FALSE(regles.Verification_AssociationNGAP());
}
