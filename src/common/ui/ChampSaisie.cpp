#include "common/ui/ChampSaisie.h"

#include <QFocusEvent>
#include <QKeyEvent>

void ChampSaisie::saisir(const QString& texte) {
    setText(texte);
    emit sortie();
}

void ChampSaisie::keyPressEvent(QKeyEvent* e) {
    const QString tape = e->text();
    if (m_filtre && tape.size() == 1 && tape.at(0).isPrint() && !isReadOnly()) {
        const QChar garde = m_filtre(tape.at(0), text());
        if (garde.isNull()) return e->accept();
        if (garde != tape.at(0)) {
            insert(QString(garde));
            return e->accept();
        }
    }
    QLineEdit::keyPressEvent(e);
}

void ChampSaisie::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // Only a move to another control of the window leaves the field: not a
    // box or another window taking the focus for a while.
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason) emit sortie();
}
