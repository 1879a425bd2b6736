// Holder-code entry: digits only, Ok on four characters, the code kept
// only when accepted.
#include "cards/ui/F_VIT_MPASSE.h"
#include "cards/ui/M_VIT_SIT.h"
#include "common/ContexteExecution.h"
#include "common/Parametres.h"
#include "support/ContexteCartes.h"
#include "support/DialoguesDeTest.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// Sends a key press straight to the widget, so that its own key handling and filters run as they
// would for a user. sendEvent returns once the event is handled, so the text can be checked on the
// next line.
void Taper(QWidget* w, Qt::Key touche, const QString& texte) {
    QKeyEvent appui(QEvent::KeyPress, touche, Qt::NoModifier, texte);
    QApplication::sendEvent(w, &appui);
}

TEST(F_VIT_MPASSE, SaisieFiltreeEtValidation) {
    ContexteExecution ctx;
    auto ihm = installerDialogues(ctx);
    ctx.requete.CodePorteurCPS = QStringLiteral("ancien");
    F_VIT_MPASSE f(ctx);
    EXPECT_EQ(f.Mpasse->echoMode(), QLineEdit::Password);
    // Digits get their real key code, "2" giving Key_0 + 2; the letter and the space both go as
    // Key_A and differ by their text alone. Three of the five strokes are kept, one short of the
    // four that enable the button.
    for (const char* t : {"1", "a", " ", "2", "3"})
        Taper(f.Mpasse, t[0] >= '0' && t[0] <= '9' ? Qt::Key(Qt::Key_0 + (t[0] - '0')) : Qt::Key_A,
              QString::fromLatin1(t));
    EXPECT_EQ(f.Mpasse->text(), QStringLiteral("123"));
    EXPECT_FALSE(f.Bouton_Validation->isEnabled());
    Taper(f.Mpasse, Qt::Key_4, QStringLiteral("4"));
    EXPECT_TRUE(f.Bouton_Validation->isEnabled());
    // Accepting replaces the code left from before, "ancien", and empties the entry so the code
    // does not stay in the window.
    f.Bouton_Validation_Click();
    EXPECT_EQ(ctx.requete.CodePorteurCPS, QStringLiteral("1234"));
    EXPECT_TRUE(f.Mpasse->text().isEmpty());
}

TEST(F_VIT_MPASSE, CodeCollePasNumeriqueOuFermeture) {
    ContexteExecution ctx;
    auto ihm = installerDialogues(ctx);
    F_VIT_MPASSE f(ctx);
    // setText goes round the key filter, as a paste might, so a four-character text with a letter
    // reaches validation, which has to check the content again.
    f.Mpasse->setText(QStringLiteral("12a4"));
    // The expected answer is registered before the click, because the message is raised during it.
    ihm->attendreMessage(dialogues::Reponse::OK, QStringLiteral("Code CPS incorrect."),
                         QStringLiteral("Identification du P.S."));
    f.Bouton_Validation_Click();
    EXPECT_TRUE(ctx.requete.CodePorteurCPS.isEmpty());
    // Closing the window without validating must also drop a code already held by the request.
    ctx.requete.CodePorteurCPS = QStringLiteral("5678");
    f.reject();
    EXPECT_TRUE(ctx.requete.CodePorteurCPS.isEmpty());
    ihm->verifier();
}

TEST(M_VIT_SIT, OngletsParNumeroEtChoixEnregistre) {
    ContexteCartes c;
    c.ctx.requete.SpecialitePS = 1;
    // Inserted as 5 then 2, so the tab order 2, 5 shows that the window sorts by situation number
    // rather than by insertion.
    for (const auto& [numero, fse, lot] :
         std::vector<std::tuple<int, bool, bool>>{{5, true, true}, {2, true, false}})
        c.ctx.bases.BaseLocale.executer(
            QStringLiteral("INSERT INTO SITUATION_MEDECIN ([No Logique de Situation], [No Identification "
                           "Facturation], [Code Conventionnel], [Code Zone Tarifaire], [Habilitation FSE], "
                           "[Habilitation LOT]) VALUES (?, '123456789', 1, 10, ?, ?)"),
            {numero, fse, lot});
    M_VIT_SIT f(c.ctx);
    ASSERT_EQ(f.Onglet_PAR->count(), 2);
    EXPECT_EQ(f.Onglet_PAR->tabText(0), QStringLiteral("Situation d'Exercice 2"));
    EXPECT_EQ(f.Onglet_PAR->tabText(1), QStringLiteral("Situation d'Exercice 5"));
    const auto* grille = f.findChild<QTableWidget*>(QStringLiteral("Grille_0"));
    ASSERT_NE(grille, nullptr);
    // Grille_0 belongs to the first tab, situation 2, whose flags are true and false: hence "Oui"
    // for FSE and "Non" for LOT. The nine-digit identifier is shown in groups of 2, 1, 5 and 1.
    EXPECT_EQ(grille->item(3, 1)->text(), QStringLiteral("12 3 45678 9"));
    EXPECT_EQ(grille->item(6, 1)->text(), QStringLiteral("10 - Zone A: France métropolitaine"));
    EXPECT_EQ(grille->item(9, 1)->text(), QStringLiteral("Signature FSE : Oui     Signature LOT : Non "));
    // The codes the situation lacks leave their cells empty.
    for (const int ligne : {5, 7, 8})
        EXPECT_TRUE(grille->item(ligne, 1)->text().isEmpty()) << ligne;
    // With the second tab selected the label reads 2, yet the value saved in parameter 6 is 5, the
    // number in that tab's title.
    f.Onglet_PAR->setCurrentIndex(1);
    EXPECT_EQ(f.SituationE->text(), QStringLiteral("Situation d'Exercice : 2"));
    f.Bouton_Valider_Click();
    EXPECT_EQ(parametres::LireParametre(c.ctx.bases, CodeParametre(6)), QStringLiteral("5"));
}

} // namespace
