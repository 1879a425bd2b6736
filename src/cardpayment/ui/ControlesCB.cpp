#include "cardpayment/ui/ControlesCB.h"

#include "common/ui/FenetresCommunes.h"

#include <QLabel>
#include <QPushButton>

QLabel* EtiquetteCB(QWidget* parent, const char* nom, const QString& texte, int x, int y, int l, int h) {
    auto* e = new QLabel(texte, parent);
    e->setObjectName(QString::fromLatin1(nom));
    e->setGeometry(twips(x), twips(y), twips(l), twips(h));
    return e;
}

QPushButton* BoutonCB(QWidget* parent, const char* nom, const QString& texte, int x, int y, int l, int h) {
    auto* b = new QPushButton(texte, parent);
    b->setObjectName(QString::fromLatin1(nom));
    b->setGeometry(twips(x), twips(y), twips(l), twips(h));
    return b;
}

void Bleu12CB(QWidget* w) {
    QFont f = w->font();
    f.setPointSize(12);
    w->setFont(f);
    w->setStyleSheet(QStringLiteral("color: #0000c0;"));
}
