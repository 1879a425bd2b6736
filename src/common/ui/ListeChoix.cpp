/*
 * Sets up a table for choosing one whole row, and makes a choice set by program pass through the
 * same cellClicked signal as a mouse click.
 */
#include "common/ui/ListeChoix.h"

#include <QHeaderView>

ListeChoix::ListeChoix(int colonnes, QWidget* parent) : QTableWidget(0, colonnes, parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
}

// Anything but one range of one row, an empty selection included, gives -1.
int ListeChoix::ligneChoisie() const {
    const QList<QTableWidgetSelectionRange> r = selectedRanges();
    return r.size() == 1 && r.first().rowCount() == 1 ? r.first().topRow() : -1;
}

void ListeChoix::choisirLigne(int ligne) {
    // Out of range, -1 included, clears the selection and emits nothing.
    if (ligne < 0 || ligne >= rowCount()) {
        clearSelection();
        return;
    }
    // Finds the first visible column, or the last one if all are hidden, to serve as the clicked
    // cell.
    int colonne = 0;
    while (colonne + 1 < columnCount() && isColumnHidden(colonne))
        ++colonne;
    // The keyboard's modifiers must not turn the choice into a toggle.
    setCurrentCell(ligne, colonne, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    emit cellClicked(ligne, colonne);
}
