/*
 * Drives the real message boxes of DialoguesQt with nobody at the screen. Each test first queues
 * an action through quandAffichee, then makes the blocking call; the action runs inside the box's
 * own event loop, reads its buttons and closes it, which lets the call return. The order matters:
 * an action queued after the call would come too late to close the box.
 */
#include "platform/dialogs/ui/DialoguesQt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace dialogues;

namespace {

// Runs `agir` on the box once it is shown.
void quandAffichee(std::function<void(QMessageBox&)> agir) {
    // The timer fires once the box's loop turns, after this function has returned, hence the copy
    // of `agir` in the lambda.
    QTimer::singleShot(0, [agir] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        agir(*box);
    });
}

QStringList libellesDe(QMessageBox& box) {
    QStringList l;
    for (auto* b : box.buttons())
        l << b->text();
    return l;
}

} // namespace

TEST(DialoguesQt, LaBoiteAfficheSesBoutonsFrancaisEtSonBoutonParDefaut) {
    DialoguesQt d;
    QStringList vus;
    QString parDefaut;
    quandAffichee([&](QMessageBox& box) {
        vus = libellesDe(box);
        parDefaut = box.defaultButton()->text();
        for (auto* b : box.buttons())
            if (b->text() == QStringLiteral("Non")) b->click();
    });
    EXPECT_EQ(d.message({QStringLiteral("Imprimer ?"), QStringLiteral("Impression"), Icone::Question,
                         Boutons::OuiNonAnnuler, 1}),
              Reponse::Non);
    // Sorted, so that the order in which the box lists its buttons does not count.
    vus.sort();
    EXPECT_EQ(vus, (QStringList{"Annuler", "Non", "Oui"}));
    // Default index 1 among Oui, Non, Annuler is "Non".
    EXPECT_EQ(parDefaut, QStringLiteral("Non"));
}

TEST(DialoguesQt, EchapDonneLAnnulationDeLaBoite) {
    DialoguesQt d;
    quandAffichee([](QMessageBox& box) { box.escapeButton()->click(); });
    EXPECT_EQ(d.message({QStringLiteral("Continuer ?"), {}, Icone::Question, Boutons::OuiNon, 0}),
              Reponse::Non);
}

// A question has no escape button: Escape and the close box press nothing,
// and a box closed all the same answers nothing; a button gives its index.
TEST(DialoguesQt, UneQuestionFermeeNeRepondRien) {
    DialoguesQt d;
    const Question q{QStringLiteral("Ce débit a-t-il été effectué ?"),
                     QStringLiteral("Paiement"),
                     Icone::Question,
                     {QStringLiteral("Oui"), QStringLiteral("Non"), QStringLiteral("Plus tard")},
                     0};
    // Starts true, so that the test also fails if the action never runs.
    bool echap = true;
    quandAffichee([&echap](QMessageBox& box) {
        echap = box.escapeButton() != nullptr;
        box.reject();
    });
    EXPECT_EQ(d.question(q), std::nullopt);
    EXPECT_FALSE(echap);
    quandAffichee([](QMessageBox& box) {
        for (auto* b : box.buttons())
            if (b->text() == QStringLiteral("Plus tard")) b->click();
    });
    EXPECT_EQ(d.question(q), 2);
}
