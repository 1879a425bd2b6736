/*
 * Reduces Qt's stack of override cursors to a single state: the hourglass reuses the top entry
 * when there is one, and the default pointer empties the stack. The scoped guard reads that state
 * on construction and sets it again on destruction, so it holds no cursor of its own.
 */
#include "platform/dialogs/Pointeur.h"

#include <QCursor>
#include <QGuiApplication>

namespace dialogues {

namespace {

// The cast also rejects a plain QCoreApplication, which has no cursor to set.
bool ecran() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

void definirPointeur(Pointeur p) {
    if (!ecran()) return;
    if (p == Pointeur::Defaut) {
        // Whatever was pushed before (a reading's own hourglass included):
        // the old pointer had no memory.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        return;
    }
    // Changing the top entry keeps repeated calls from deepening the stack.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

Pointeur pointeurActuel() {
    if (!ecran()) return Pointeur::Defaut;
    const QCursor* c = QGuiApplication::overrideCursor();
    return c && c->shape() == Qt::WaitCursor ? Pointeur::Sablier : Pointeur::Defaut;
}

PointeurDefautPendant::PointeurDefautPendant() : m_sablier(pointeurActuel() == Pointeur::Sablier) {
    if (m_sablier) definirPointeur(Pointeur::Defaut);
}

PointeurDefautPendant::~PointeurDefautPendant() {
    if (m_sablier) definirPointeur(Pointeur::Sablier);
}

} // namespace dialogues
