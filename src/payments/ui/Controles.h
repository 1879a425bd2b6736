#pragma once
// The text boxes and labels of the payment windows, placed in twips.
#include "common/ui/FenetresCommunes.h"

#include <QLabel>
#include <QLineEdit>

inline QLineEdit* zonePaiement(QWidget* parent, const char* nom, int x, int y, int l) {
    auto* z = new QLineEdit(parent);
    z->setObjectName(QString::fromLatin1(nom));
    z->setGeometry(twips(x), twips(y), twips(l), twips(315));
    return z;
}

inline QLabel* etiquettePaiement(QWidget* parent, const QString& texte, int x, int y, int l) {
    auto* e = new QLabel(texte, parent);
    e->setGeometry(twips(x), twips(y), twips(l), twips(315));
    return e;
}
