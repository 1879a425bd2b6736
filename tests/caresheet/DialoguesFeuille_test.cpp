// The care sheet's dialogs of the complementary insurer, the rights proof,
// the third-party mode and the amounts confirmation, driven as windows
// through the dialog layer: their OK and cancel roads and what the sheet
// keeps. Pictures of each, filled with demo data, are left under the
// build's artefacts.
#include "caresheet/DialoguesFeuille.h"
#include "caresheet/TiersPayant.h"
#include "caresheet/ui/Enregistrement.h"
#include "caresheet/ui/F_IRIS.h"
#include "caresheet/ui/F_VIT_MUT.h"
#include "caresheet/ui/F_VIT_TIERS.h"
#include "caresheet/ui/frmConfirmeMontant.h"
#include "common/ui/ChampSaisie.h"
#include "support/ContexteCartes.h"
#include "support/Photographie.h"
#include "tariff/FeuilleSoins.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using dialogues::Reponse;

// Callable at any point of a handler: show() on a window already visible changes nothing, and on a
// hidden one it makes sure the window is displayed before the picture is taken.
void photographier(QWidget& w, const QString& nom) {
    w.show();
    test::EnregistrerImage(w, nom);
}

// Every test of this fixture starts from mode 2 with an insurer, a contract and rule 1 already on
// the sheet, so a change made by a dialog stands out. f refers to the sheet held by c.ctx and must
// stay declared after c, because members are initialised in the order of their declaration. A test
// registers a handler under a window's name with surFenetre, then calls the code that opens that
// window; the handler plays the user and hands back the window's result.
struct DialoguesFeuilleTest : ::testing::Test {
    ContexteCartes c;
    FeuilleSoins& f = Feuille(c.ctx);
    DialoguesFeuilleTest() {
        c.ctx.requete.CodeCommande = QStringLiteral("SFC");
        c.ctx.horloge.fixer(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        // The dialogs answer only once this has run. DialoguesFeuilleAbsents leaves it out and
        // gets the abandoned answer instead.
        EnregistrerFeuilleSoins(c.ctx);
        f.CodeRegime = QStringLiteral("01");
        f.ModeTiersPayant = 2;
        f.DroitsAMCCarte = true;
        f.OrganismeComplementaire = true;
        f.NumeroAMC = QStringLiteral("12345678");
        // The same number as NumeroAMC, here in ten characters with two leading zeros.
        f.AMCTexteSaisi = QStringLiteral("0012345678");
        f.TypeContratAMC = QStringLiteral("10");
        f.NumeroAdherentAMC = QStringLiteral("A1234");
        // The insurer's dialog shows rule 1 as "Base de remboursement moins part AMO"; "Ticket
        // modérateur" is stored as 2.
        f.RegleAMC = 1;
    }
};

// The handler runs inside OuvrirSaisieMutuelle, so the checks on f after that call see what
// "Validation" wrote. The number goes from 12345678 to 99999997, the rule from 1 to 2 and the
// contract from 10 to 89, while the mode stays at 2.
TEST_F(DialoguesFeuilleTest, MutuelleValideeEcritLaFeuille) {
    c.ihm->surFenetre(QStringLiteral("F_VIT_MUT"), [](QObject& o) {
        auto& w = static_cast<F_VIT_MUT&>(o);
        // isVisible() is false for the children of a window that is not shown. Without this call
        // the check on cadreCMU would fail, and the one on Lab_OkMut would pass without proving
        // anything.
        w.show();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Identification de la Mutuelle"));
        // Follows from the fixture, which names a complementary organism; MutuelleTopMutualiste
        // starts on OPT_Mut1.
        EXPECT_TRUE(w.OPT_Mut2->isChecked());
        EXPECT_EQ(w.Combo_Regles->count(), 3);
        EXPECT_EQ(w.Combo_Regles->currentText(), QStringLiteral("Base de remboursement moins part AMO"));
        EXPECT_FALSE(w.Lab_OkMut->isVisible());
        EXPECT_FALSE(w.Mut_ZL1->isEnabled()); // no concentrator
        photographier(w, QStringLiteral("F_VIT_MUT"));
        // The CMU's number takes its rule and contract on leaving.
        w.Mut_NoOrg->setCurrentText(QStringLiteral("99999997"));
        // setCurrentText() changes the text without emitting editingFinished(), so the signal is
        // sent by hand to run what leaving the field does.
        emit w.Mut_NoOrg->lineEdit()->editingFinished();
        EXPECT_EQ(w.Combo_Regles->currentText(), QStringLiteral("Ticket modérateur"));
        EXPECT_EQ(w.Mut_TypCont->text(), QStringLiteral("89"));
        // The rule is imposed by the number just typed, so the user can no longer change it.
        EXPECT_FALSE(w.Combo_Regles->isEnabled());
        EXPECT_TRUE(w.cadreCMU->isVisible());
        EXPECT_EQ(w.LabelTypeCMU->text(), QStringLiteral("Caisse"));
        photographier(w, QStringLiteral("F_VIT_MUT_CMU"));
        w.Bouton_Validation->click();
        return w.result();
    });
    OuvrirSaisieMutuelle(c.ctx);
    EXPECT_EQ(f.NumeroAMC, QStringLiteral("99999997"));
    EXPECT_EQ(f.RegleAMC, 2);
    EXPECT_EQ(f.TypeContratAMC, QStringLiteral("89"));
    EXPECT_EQ(f.ModeTiersPayant, 2);
}

TEST_F(DialoguesFeuilleTest, MutuelleRefuseePuisAnnulee) {
    c.ihm->surFenetre(QStringLiteral("F_VIT_MUT"), [this](QObject& o) {
        auto& w = static_cast<F_VIT_MUT&>(o);
        w.show();
        // A single space must count as no number at all; a check for an empty string alone would
        // let it through.
        w.Mut_NoOrg->setCurrentText(QStringLiteral(" "));
        // Queued before the click, since the message is raised and answered while click() is still
        // running.
        c.ihm->attendreMessage(Reponse::OK,
                               QStringLiteral("La saisie du No d'organisme complémentaire est obligatoire"),
                               QStringLiteral("Attention "));
        w.Bouton_Validation->click();
        // The refusal keeps the window open, which lets the same handler go on to the cancel
        // button.
        EXPECT_TRUE(w.isVisible());
        w.Bouton_Annulation->click();
        return w.result();
    });
    OuvrirSaisieMutuelle(c.ctx);
    // Cancelling is not neutral: the mode falls from 2 to -1. The insurer's number and rule keep
    // their values from before the dialog, and the blank typed in the field is lost.
    EXPECT_EQ(f.ModeTiersPayant, -1);
    EXPECT_EQ(f.NumeroAMC, QStringLiteral("12345678"));
    EXPECT_EQ(f.RegleAMC, 1);
}

// "Top" mutualiste: no organism to type, the free zones only through a
// concentrator.
TEST_F(DialoguesFeuilleTest, MutuelleTopMutualiste) {
    f.TopMutualiste = true;
    f.OrganismeComplementaire = false;
    c.ihm->surFenetre(QStringLiteral("F_VIT_MUT"), [](QObject& o) {
        auto& w = static_cast<F_VIT_MUT&>(o);
        w.show();
        EXPECT_TRUE(w.OPT_Mut1->isChecked());
        for (QWidget* champ :
             std::initializer_list<QWidget*>{w.Mut_NoAdh, w.Mut_TypCont, w.Mut_NoOrg, w.Mut_ZL1})
            EXPECT_FALSE(champ->isEnabled()) << champ->objectName().toStdString();
        // Moving to the other option opens the organism's number but not the free zone, which
        // shows that the two do not depend on the same condition.
        w.OPT_Mut2->setChecked(true);
        EXPECT_TRUE(w.Mut_NoOrg->isEnabled());
        EXPECT_FALSE(w.Mut_ZL1->isEnabled());
        // Back to the first option before validating, so that the sheet must come out as it went
        // in: still "Top", without organism, in mode 2.
        w.OPT_Mut1->setChecked(true);
        w.Bouton_Validation->click();
        return w.result();
    });
    OuvrirSaisieMutuelle(c.ctx);
    EXPECT_TRUE(f.TopMutualiste);
    EXPECT_FALSE(f.OrganismeComplementaire);
    EXPECT_EQ(f.ModeTiersPayant, 2);
}

// Without its window registered the dialog answers as abandoned.
TEST(DialoguesFeuilleAbsents, MutuelleAbandonnee) {
    // A bare context rather than the fixture, whose constructor would register the windows.
    ContexteCartes c;
    // Starts at 3 so that the -1 expected below can only come from the call; it is the same value
    // a cancelled dialog leaves.
    Feuille(c.ctx).ModeTiersPayant = 3;
    OuvrirSaisieMutuelle(c.ctx);
    EXPECT_EQ(Feuille(c.ctx).ModeTiersPayant, -1);
    // The amounts' confirmation follows the same rule: with no window to answer, it counts as not
    // confirmed.
    EXPECT_FALSE(ConfirmeMontants(c.ctx, {}));
}

TEST_F(DialoguesFeuilleTest, PieceJustificativeSurFeuilleDegradee) {
    // In mode 0 no kind of proof is chosen in advance, hence the refusal when validating at once.
    // PieceJustificativeAnnuleeNeGardeRien uses mode 1, where OptionPJ[3] is already checked.
    f.ModeSecurisation = 0;
    c.ihm->surFenetre(QStringLiteral("F_IRIS"), [this](QObject& o) {
        auto& w = static_cast<F_IRIS&>(o);
        w.show();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Identification de la pièce justicative des droits"));
        for (QRadioButton* b : w.OptionPJ)
            EXPECT_FALSE(b->isChecked());
        c.ihm->attendreMessage(Reponse::OK,
                               QStringLiteral("La Nature de la pièce justificative n'est pas indiquée."),
                               QStringLiteral("Attention "));
        w.Bouton_Validation->click();
        EXPECT_TRUE(w.isVisible());
        // click() emits clicked() as a user's press does, which setChecked() would not. The choice
        // also opens the field for the origin, and index 2 is stored as 2.
        w.OptionPJ[2]->click();
        EXPECT_TRUE(w.Origine->isEnabled());
        w.Origine->setText(QStringLiteral("751"));
        // Typed as eight digits; the field puts in the slashes itself, and the text with slashes
        // is what reaches the sheet.
        w.Date_Valid->saisir(QStringLiteral("31122026"));
        EXPECT_EQ(w.Date_Valid->text(), QStringLiteral("31/12/2026"));
        w.IndicAM->setChecked(true);
        photographier(w, QStringLiteral("F_IRIS"));
        w.Bouton_Validation->click();
        return w.result();
    });
    Bouton_IRIS_Click(c.ctx);
    EXPECT_EQ(f.NaturePieceJustificative, 2);
    EXPECT_EQ(f.OriginePiece, QStringLiteral("751"));
    EXPECT_EQ(f.DatePieceJustificative, QStringLiteral("31/12/2026"));
    EXPECT_EQ(f.IndicateurAlsaceMoselle, QStringLiteral("O"));
}

TEST_F(DialoguesFeuilleTest, PieceJustificativeAnnuleeNeGardeRien) {
    f.ModeSecurisation = 1;
    c.ihm->surFenetre(QStringLiteral("F_IRIS"), [](QObject& o) {
        auto& w = static_cast<F_IRIS&>(o);
        w.show();
        EXPECT_TRUE(w.OptionPJ[3]->isChecked()); // secured without the card
        EXPECT_FALSE(w.Origine->isEnabled());
        // A choice made only to be thrown away: had it been kept, NaturePieceJustificative would
        // not be 9 at the end.
        w.OptionPJ[1]->click();
        w.Bouton_Annulation->click();
        return w.result();
    });
    Bouton_IRIS_Click(c.ctx);
    EXPECT_EQ(f.NaturePieceJustificative, 9);
}

// Three ways out of one window, of which only cmdOK0 confirms. cmdOK1 and closing the window both
// give false, so a caller cannot tell them apart.
TEST_F(DialoguesFeuilleTest, ConfirmationDesMontants) {
    struct Cas {
        const char* bouton;
        bool retour;
    };
    for (const Cas& cas : {Cas{"cmdOK0", true}, Cas{"cmdOK1", false}, Cas{"fermeture", false}}) {
        SCOPED_TRACE(cas.bouton);
        // Capturing cas by reference is sound because the handler runs within ConfirmeMontants, in
        // the same turn of the loop. It is registered again each turn to pick up the new case.
        c.ihm->surFenetre(QStringLiteral("frmConfirmeMontant"), [&cas](QObject& o) {
            auto& w = static_cast<frmConfirmeMontant&>(o);
            w.show();
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Visualisation des Montants de la FSE"));
            EXPECT_EQ(w.txtTotal->text(), QStringLiteral("1 234,56 €"));
            EXPECT_EQ(w.TxtAMO->text(), QStringLiteral("864,19 €"));
            // A zero amount and an absent one are shown differently: AMC is given as zero and
            // reads "0,00 €", while the insured's share is never set and its box stays empty.
            EXPECT_EQ(w.TXTAmc->text(), QStringLiteral("0,00 €"));
            EXPECT_TRUE(w.TXTAssure->text().isEmpty()); // not given
            EXPECT_EQ(w.LabFSE->text(), QStringLiteral("No FSE 42"));
            EXPECT_TRUE(w.txtTotal->isReadOnly());
            if (QString::fromLatin1(cas.bouton) == u"cmdOK0")
                photographier(w, QStringLiteral("frmConfirmeMontant"));
            // "fermeture" names no button; reject() stands for leaving the window without pressing
            // one.
            if (QString::fromLatin1(cas.bouton) == u"fermeture")
                w.reject();
            else
                w.findChild<QPushButton*>(QString::fromLatin1(cas.bouton))->click();
            return w.result();
        });
        MontantsAConfirmer m;
        // Amounts are built from centimes: 123456 gives 1 234,56 € and 86419 gives 864,19 €.
        m.Total = Montant::depuisCentimes(123456);
        m.AMO = Montant::depuisCentimes(86419);
        m.AMC = Montant();
        m.NoFSE = QStringLiteral("No FSE 42");
        EXPECT_EQ(ConfirmeMontants(c.ctx, m), cas.retour);
    }
    // Override cursors are stacked for the whole application, so one left behind would reach later
    // tests. Qt does nothing here when the stack is empty.
    QApplication::restoreOverrideCursor();
}

// "&Ok" of the third-party dialog: a mode on the complementary share is
// kept only when the insurer's dialog is validated.
TEST_F(DialoguesFeuilleTest, ModeTiersPayant) {
    // Two handlers nest here: validating F_VIT_TIERS with mode 3 or 4 opens F_VIT_MUT before the
    // click returns. For "AMO+AMC abandonné", 3 is written, the insurer's dialog is cancelled, 2
    // comes back and the first window stays open until it is cancelled too.
    struct Cas {
        const char* nom;
        int option;
        bool mutuelleValidee;
        std::int16_t modeFinal;
        bool ouvreMutuelle;
    };
    for (const Cas& cas :
         {Cas{"AMO+AMC validé", 3, true, 3, true}, Cas{"AMC validé", 4, true, 4, true},
          Cas{"AMO+AMC abandonné", 3, false, 2, true}, Cas{"AMC abandonné", 4, false, 2, true},
          Cas{"aucun", 1, true, 1, false}, Cas{"AMO", 2, true, 2, false}}) {
        SCOPED_TRACE(cas.nom);
        // The previous case leaves its own mode on the shared sheet, and each case must open on
        // options[1].
        f.ModeTiersPayant = 2;
        int ouvertures = 0;
        c.ihm->surFenetre(QStringLiteral("F_VIT_MUT"), [&](QObject& o) {
            auto& w = static_cast<F_VIT_MUT&>(o);
            ++ouvertures;
            // The mode is already written when the insurer's dialog runs.
            EXPECT_EQ(f.ModeTiersPayant, cas.option);
            if (cas.mutuelleValidee) {
                // Picks a rule, since ApresTiersPayant would otherwise bring mode 3 down to 2 and
                // mode 4 down to 1.
                w.Combo_Regles->setCurrentIndex(2);
                w.Bouton_Validation->click();
            } else {
                w.Bouton_Annulation->click();
            }
            return w.result();
        });
        c.ihm->surFenetre(QStringLiteral("F_VIT_TIERS"), [&](QObject& o) {
            auto& w = static_cast<F_VIT_TIERS&>(o);
            w.show();
            EXPECT_TRUE(w.options[1]->isChecked());
            if (QString::fromUtf8(cas.nom) == u"AMO+AMC validé")
                photographier(w, QStringLiteral("F_VIT_TIERS"));
            // Modes count from 1 and the buttons from 0, so mode 3 is options[2].
            w.options[static_cast<std::size_t>(cas.option - 1)]->click();
            w.Bouton_Validation->click();
            // Still visible after the click means that the choice was not accepted; an accepted
            // mode closes the window.
            if (w.isVisible()) {
                // Abandoned: the previous mode is selected again.
                EXPECT_TRUE(w.options[1]->isChecked());
                // Cancelling the insurer's dialog on its own leaves -1, as
                // MutuelleRefuseePuisAnnulee shows; the third-party dialog has to put the former
                // mode back.
                EXPECT_EQ(f.ModeTiersPayant, 2);
                w.Bouton_Annulation->click();
            }
            return w.result();
        });
        F_VIT_TIERS fenetre(c.ctx);
        c.ctx.ihm().fenetre(fenetre);
        ApresTiersPayant(f);
        EXPECT_EQ(f.ModeTiersPayant, cas.modeFinal);
        EXPECT_EQ(ouvertures, cas.ouvreMutuelle ? 1 : 0);
    }
}

// Without a rule the sheet cannot pay the complementary share.
TEST(TiersPayant, SansRegleAMC) {
    struct Cas {
        std::int16_t mode;
        std::int16_t regle;
        std::int16_t apres;
    };
    // Only the complementary share is dropped: 3 (AMO+AMC) becomes 2 (AMO), and 4 (AMC alone)
    // becomes 1 (none). A rule of 0 or -1 counts as missing. Modes 1 and 2 do not use the rule and
    // pass unchanged.
    for (const Cas& c : {Cas{3, 0, 2}, Cas{4, 0, 1}, Cas{3, -1, 2}, Cas{4, 2, 4}, Cas{3, 3, 3}, Cas{2, 0, 2},
                         Cas{1, 0, 1}}) {
        FeuilleSoins f;
        f.ModeTiersPayant = c.mode;
        f.RegleAMC = c.regle;
        ApresTiersPayant(f);
        EXPECT_EQ(f.ModeTiersPayant, c.apres) << c.mode << ' ' << c.regle;
    }
}

TEST(TiersPayant, LibelleDuBouton) {
    struct Cas {
        std::int16_t mode;
        const char* libelle;
    };
    // Modes outside 1 to 4, such as the -1 left by a cancelled dialog, fall back on the general
    // label.
    for (const Cas& c : {Cas{1, "&TP (Aucun)"}, Cas{2, "&TP (AMO)"}, Cas{3, "&TP (AMO+AMC)"},
                         Cas{4, "&TP (AMC)"}, Cas{-1, "&Tiers Payant"}, Cas{0, "&Tiers Payant"}})
        EXPECT_EQ(LibelleBoutonTP(c.mode), QString::fromUtf8(c.libelle)) << c.mode;
    FeuilleSoins f;
    f.ModeTiersPayant = 3;
    f.NumeroAMC = QStringLiteral("99999997");
    f.OrganismeComplementaire = true;
    EXPECT_TRUE(BoutonTPCMU(f));
    // Only the mode changes, with the CMU's number still on the sheet: the number alone is not
    // enough, the mode must also cover the complementary share.
    f.ModeTiersPayant = 2;
    EXPECT_FALSE(BoutonTPCMU(f));
}

} // namespace
