#include "caresheet/ui/feuille/ChampFeuille.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// Entering or leaving a box counts when the user or the program moves the
// focus, not when the window itself is left for a dialog and taken back.
bool ParLUtilisateur(Qt::FocusReason raison) {
    return raison != Qt::ActiveWindowFocusReason && raison != Qt::PopupFocusReason;
}

} // namespace

void ChampFeuille::saisir(const QString& texte) {
    // A box a person cannot type into (disabled, locked or hidden, as the
    // date box of a secured sheet) takes nothing.
    if (!isEnabled() || isReadOnly() || !isVisibleTo(window())) return;
    emit entre();
    setText(texte);
    emit quitte();
}

void ChampFeuille::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    if (ParLUtilisateur(e->reason())) emit entre();
}

void ChampFeuille::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    if (ParLUtilisateur(e->reason())) emit quitte();
}

void ChampFeuille::mouseReleaseEvent(QMouseEvent* e) {
    QLineEdit::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton) emit clique();
}

void ChampFeuille::keyPressEvent(QKeyEvent* e) {
    bool traitee = false;
    emit touche(e->key(), e->modifiers(), traitee);
    if (traitee)
        e->accept();
    else
        QLineEdit::keyPressEvent(e);
}
