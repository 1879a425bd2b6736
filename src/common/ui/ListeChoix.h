#pragma once
// A read-only table whose rows a person picks one at a time, with no row
// header and its last column stretched: a click on a row, or a window
// script setting its chosen row (from 0; -1 none), picks it the same way.
#include <QTableWidget>

class ListeChoix : public QTableWidget {
    Q_OBJECT
    Q_PROPERTY(int ligneChoisie READ ligneChoisie WRITE choisirLigne USER true)
public:
    ListeChoix(int colonnes, QWidget* parent);
    int ligneChoisie() const;
    // Selects the row and reports it as a click on it would.
    void choisirLigne(int ligne);
};
