#pragma once
// A drop-down list showing a ListeCodes: its rows, its selected row and the
// text it shows, which may be another than the row's label (the host's own
// label). The person chooses a row; a script chooses it through `choix`,
// by its label or by its value.
#include "identification/ListesIdentification.h"

#include <QComboBox>

class ListeDeroulante : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString choix READ currentText WRITE choisirParTexte USER true)
public:
    explicit ListeDeroulante(QWidget* parent = nullptr);
    // Shows the list as it stands, without signalling a choice.
    void afficher(const ListeCodes& liste);
    void choisirParTexte(const QString& texte);

signals:
    void choisie(int index);
};
