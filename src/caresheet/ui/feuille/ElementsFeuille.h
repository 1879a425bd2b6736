/*
 * Inline factories that hand each new widget to the parent passed in, which then owns it, and pass
 * it through Nomme so that the caller can store and place it in one statement, with Rgb and Texte
 * as helpers for what the controls show.
 */
#pragma once
// The small makers the parts of the care-sheet window build their controls
// with: each control named as the scripts and the rest of the program name it.
#include "caresheet/ui/feuille/ChampFeuille.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <cstdint>

namespace elements {

// The value is padded to six hex digits, so 0xFF gives "#0000ff"; it must not exceed 0xFFFFFF, or
// more digits come out.
inline QString Rgb(std::uint32_t c) {
    return QStringLiteral("#%1").arg(c, 6, 16, QLatin1Char('0'));
}

template <class W> W* Nomme(W* w, const QString& nom) {
    w->setObjectName(nom);
    return w;
}

inline QLabel* Etiquette(QWidget* parent, const char* nom, const QString& texte) {
    auto* l = Nomme(new QLabel(texte, parent), QString::fromLatin1(nom));
    l->setWordWrap(true);
    return l;
}

inline QPushButton* Bouton(QWidget* parent, const char* nom, const QString& texte) {
    return Nomme(new QPushButton(texte, parent), QString::fromLatin1(nom));
}

inline QLineEdit* Champ(QWidget* parent, const char* nom, bool verrouille = false) {
    auto* c = Nomme(new QLineEdit(parent), QString::fromLatin1(nom));
    c->setReadOnly(verrouille);
    return c;
}

inline ChampFeuille* ChampSaisi(QWidget* parent, const char* nom) {
    return Nomme(new ChampFeuille(parent), QString::fromLatin1(nom));
}

inline QFrame* Trait(QWidget* parent, const QString& nom, bool vertical) {
    auto* t = Nomme(new QFrame(parent), nom);
    t->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
    t->setFrameShadow(QFrame::Plain);
    return t;
}

// An unchanged text is not set again, because setText would move the cursor, drop the selection
// and clear the undo history.
inline void Texte(QLineEdit* champ, const QString& valeur) {
    if (champ->text() != valeur) champ->setText(valeur);
}

} // namespace elements
