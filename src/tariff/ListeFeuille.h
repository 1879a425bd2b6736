#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// A list or combo of the form: its rows, each a list of cells (the old
// controls took a row as its cells separated by a tab), the selected row
// (-1 none) and whether it is shown.
struct ListeFeuille {
    QList<QStringList> Lignes;
    int Selection = -1;
    bool Visible = true;

    void vider() {
        Lignes.clear();
        Selection = -1;
    }
    // A row given as its cells separated by a tab.
    void ajouter(const QString& cellules) { Lignes.append(cellules.split(u'\t')); }
    // An empty text outside the rows and cells.
    QString cellule(int ligne, int colonne) const {
        if (ligne < 0 || ligne >= Lignes.size()) return {};
        const QStringList& l = Lignes.at(ligne);
        return colonne >= 0 && colonne < l.size() ? l.at(colonne) : QString();
    }
};
