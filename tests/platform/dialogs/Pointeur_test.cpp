#include "platform/dialogs/Pointeur.h"

#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>

using namespace dialogues;

// One pointer for the screen, not a stack: the hourglass set twice goes
// with one return to the default pointer, which also clears a wait pointer
// another piece of code pushed.
TEST(Pointeur, UnSeulEtatPourLEcran) {
    definirPointeur(Pointeur::Sablier);
    definirPointeur(Pointeur::Sablier);
    EXPECT_EQ(pointeurActuel(), Pointeur::Sablier);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    definirPointeur(Pointeur::Defaut);
    EXPECT_EQ(pointeurActuel(), Pointeur::Defaut);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    definirPointeur(Pointeur::Defaut);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A box under the hourglass is answered with the default pointer, and the
// hourglass comes back; a box under the default pointer changes nothing.
TEST(Pointeur, ParDefautPendantUneQuestion) {
    definirPointeur(Pointeur::Sablier);
    {
        const PointeurDefautPendant p;
        EXPECT_EQ(pointeurActuel(), Pointeur::Defaut);
    }
    EXPECT_EQ(pointeurActuel(), Pointeur::Sablier);
    definirPointeur(Pointeur::Defaut);
    {
        const PointeurDefautPendant p;
        EXPECT_EQ(pointeurActuel(), Pointeur::Defaut);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
