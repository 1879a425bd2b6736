#pragma once
#include <QLineEdit>

// An entry box of the sheet whose events the sheet handles: entering it,
// leaving it, a click, a key pressed. A value written through its "saisie"
// property (what a script types) counts as typed then left: the box is
// entered, takes the text and is left, so the leaving checks run as when a
// person moves on to another control. A box a person could not type into
// takes nothing.
class ChampFeuille : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString saisie READ text WRITE saisir USER true)
public:
    using QLineEdit::QLineEdit;
    void saisir(const QString& texte);

signals:
    void entre();
    void quitte();
    void clique();
    // A key the box keeps for itself when the handler sets `traitee`.
    void touche(int code, Qt::KeyboardModifiers modificateurs, bool& traitee);

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};
