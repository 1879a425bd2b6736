// The mouse pointer during a validation: the default pointer through the
// entry checks, the hourglass from the travel allowances on, the default
// pointer under the amounts confirmation and the hourglass again after its
// "&Continuer", and the default pointer whichever way the validation ends.
#include "cards/LecteurTest.h"
#include "caresheet/ui/frmConfirmeMontant.h"
#include "common/Gestionnaires.h"
#include "common/MonnaieCourante.h"
#include "common/Parametres.h"
#include "platform/dialogs/Pointeur.h"
#include "support/ContexteCartes.h"
#include "support/FeuilleValidation.h"
#include "tariff/FeuilleSoins.h"
#include "validation/ValidationFSE.h"

#include <QPushButton>
#include <gtest/gtest.h>

using dialogues::Pointeur;
using dialogues::Reponse;

namespace {

// Scripted boxes that also note the pointer each one was shown under.
class DialoguesPointeur : public DialoguesDeTest {
public:
    // Gets one entry for each call of message(). Windows answered through surFenetre add nothing
    // here, which is why the confirmation cases note the pointer in lists of their own.
    QList<Pointeur> pointeurs;
    Reponse message(const dialogues::Message& m) override {
        // Read before the base class answers, so the entry is the pointer at the moment the box
        // comes up, whatever the scripted answer leads to.
        pointeurs << dialogues::pointeurActuel();
        return DialoguesDeTest::message(m);
    }
};

const Pointeur D = Pointeur::Defaut;
const Pointeur S = Pointeur::Sablier;

// The expected outcome also steers the loop below: FormatageEchoue makes the reader fail, and
// Terminee adds the paper-sheet question to the script. A new case with either outcome gets that
// set-up too.
struct Cas {
    const char* nom;
    std::function<void(FeuilleSoins&, ContexteExecution&, DialoguesPointeur&)> preparer;
    IssueValidation issue;
    QList<Pointeur> pointeurs; // under each box, in order
};

} // namespace

TEST(PointeurValidation, SablierPuisPointeurParDefaut) {
    // Builds the preparation of a case that opens the amounts window and clicks the named button.
    // The list is held by reference down to the innermost lambda, so it must outlive the
    // validation.
    const auto confirmation = [](const char* bouton, QList<Pointeur>& vus) {
        return [bouton, &vus](FeuilleSoins&, ContexteExecution& ctx, DialoguesPointeur& ihm) {
            EXPECT_TRUE(parametres::EcrireParametre(ctx.bases, CodeParametre::ConfirmationMontants,
                                                    QStringLiteral("1")));
            ctx.gestionnaires.fenetre(QStringLiteral("frmConfirmeMontant"),
                                      [](ContexteExecution&, const AppelGestionnaire&) {
                                          return std::make_unique<frmConfirmeMontant>();
                                      });
            ihm.surFenetre(QStringLiteral("frmConfirmeMontant"), [bouton, &vus](QObject& o) {
                // The unchecked cast relies on the factory registered just above under the same
                // name.
                auto& w = static_cast<frmConfirmeMontant&>(o);
                w.show();
                vus << dialogues::pointeurActuel();
                w.findChild<QPushButton*>(QString::fromLatin1(bouton))->click();
                // click() runs the button's handlers before it returns, so this second reading
                // shows what the click itself did to the pointer, before the validation gets the
                // window's result.
                vus << dialogues::pointeurActuel();
                return w.result();
            });
        };
    };
    QList<Pointeur> sousContinuer, sousAnnuler;
    const Cas cas[] = {
        {"refusée aux contrôles de saisie",
         [](FeuilleSoins& f, ContexteExecution&, DialoguesPointeur& ihm) {
             f.NbActes = 0;
             ihm.attendreMessage(Reponse::OK, QStringLiteral("Aucune cotation n'a été saisie."));
         },
         IssueValidation::Refusee,
         {D}},
        {"refusée au lieu des soins",
         [](FeuilleSoins& f, ContexteExecution&, DialoguesPointeur& ihm) {
             // This refusal comes later than the entry checks, so its box is seen under the
             // hourglass, unlike the case above.
             f.NbDatesSurPlace = 0;
             ihm.attendreMessage(Reponse::OK, QStringLiteral("Lieu de prestation incompatible"));
         },
         IssueValidation::Refusee,
         {S}},
        {"montants confirmés",
         confirmation("cmdOK0", sousContinuer),
         IssueValidation::Terminee,
         // The paper-sheet question comes under the hourglass again.
         {S}},
        {"montants non confirmés", confirmation("cmdOK1", sousAnnuler), IssueValidation::Refusee, {}},
        {"formatage refusé sans nouvel essai",
         [](FeuilleSoins&, ContexteExecution&, DialoguesPointeur& ihm) {
             // Cancelling the box declines another try, and the validation ends on the formatting
             // failure forced in the loop.
             ihm.attendreMessage(Reponse::Annuler, QStringLiteral("Vérifiez la carte VORARA."));
         },
         IssueValidation::FormatageEchoue,
         {D}},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        ContexteCartes c;
        auto ihm = std::make_shared<DialoguesPointeur>();
        // Takes the place of the context's own scripted dialogs, so expectations must be set on
        // this object and not on c.ihm.
        c.ctx.dialogues = ihm;
        FixeMonnaie(c.ctx.requete, 1);
        c.ctx.horloge.fixer(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        c.ctx.requete.CategoriePS = QStringLiteral("PR");
        c.ctx.requete.SpecialitePS = 1;
        c.ctx.requete.CodeCommande = QStringLiteral("SFI");
        LecteurTest lecteur;
        if (k.issue == IssueValidation::FormatageEchoue) lecteur.forcer("SSV_FormaterFSE", "F023");
        FeuilleSoins f;
        RemplirFeuilleValidation(f);
        // Runs after the sheet is filled, so that the counts a case sets to zero are not
        // overwritten.
        k.preparer(f, c.ctx, *ihm);
        if (k.issue == IssueValidation::Terminee)
            ihm->attendreMessage(Reponse::Non, QStringLiteral("Imprimer la feuille de soins papier ?."));
        EXPECT_EQ(ValidationFeuille(c.ctx, f, {}), k.issue);
        EXPECT_TRUE(ihm->bilan().isEmpty()) << ihm->bilan().join(u'\n').toStdString();
        EXPECT_EQ(ihm->pointeurs, k.pointeurs);
        // Checked after every outcome, including those whose last box was shown under the
        // hourglass.
        EXPECT_EQ(dialogues::pointeurActuel(), D);
    }
    // The confirmation is read with the default pointer; "&Continuer" puts
    // the hourglass back, "&Annuler" leaves the default pointer.
    EXPECT_EQ(sousContinuer, QList<Pointeur>({D, S}));
    // Two entries also prove that the window opened exactly once; had it never opened, the list
    // would be empty.
    EXPECT_EQ(sousAnnuler, QList<Pointeur>({D, D}));
}

// The card payment that follows the answer runs under the default pointer.
TEST(PointeurValidation, PaiementCarteSousLePointeurParDefaut) {
    ContexteCartes c;
    FixeMonnaie(c.ctx.requete, 1);
    c.ctx.horloge.fixer(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
    c.ctx.requete.CategoriePS = QStringLiteral("PR");
    c.ctx.requete.SpecialitePS = 1;
    c.ctx.requete.CodeCommande = QStringLiteral("SFI");
    FeuilleSoins f;
    RemplirFeuilleValidation(f);
    // Makes the first payment line a card payment, so that the validation calls the service set
    // below.
    f.Liste_reglt.Lignes[0] = {QStringLiteral("CARTE BANCAIRE"), QStringLiteral("03")};
    c.ihm->attendreMessage(Reponse::Non, QStringLiteral("Imprimer la feuille de soins papier ?."));
    ServicesValidation s;
    QList<Pointeur> sousPaiement;
    s.PaiementCarteBancaire = [&](Montant aPayer, Montant, std::int16_t) {
        EXPECT_EQ(aPayer, Montant::depuisCentimes(2500));
        sousPaiement << dialogues::pointeurActuel();
    };
    EXPECT_EQ(ValidationFeuille(c.ctx, f, s), IssueValidation::Terminee)
        << c.ihm->bilan().join(u'\n').toStdString();
    // The single entry shows that the service was called once. Without this check, a payment that
    // never ran would pass unnoticed, since the amount is only compared inside the callback.
    EXPECT_EQ(sousPaiement, QList<Pointeur>({D}));
}
