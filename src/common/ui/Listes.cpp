/*
 * Gathers small helpers for list, combo and table widgets. The searches on simple lists share one
 * loop that takes the row test as a function, whereas the table searches have their own loops
 * because they move the current cell as they advance. The selection helpers work through the
 * selection model and so serve any item view, one without a model included. Rows are the widget's
 * own indexes, valid until its contents change.
 */
#include "common/ui/Listes.h"

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelection>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTableWidget>
#include <algorithm>
#include <functional>

namespace {

// Returns the first index that passes the test, so among duplicates the lowest row wins; an empty
// list gives -1.
int premier(int nombre, const std::function<bool(int)>& vrai) {
    for (int i = 0; i < nombre; ++i)
        if (vrai(i)) return i;
    return -1;
}

// A row without data converts to 0 with ok false. Testing ok keeps a search for 0 from stopping on
// such a row.
bool donneeEgale(const QVariant& v, std::int32_t valeur) {
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok && n == valeur;
}

// "Paris" matches "P" but not "Pa", and an empty letter matches nothing, since the first character
// of a non-empty text is never empty.
bool initialeEgale(const QString& texte, const QString& lettre) {
    return !texte.isEmpty() && texte.left(1) == lettre;
}

} // namespace

int IndexListeParItemData(const QListWidget& l, std::int32_t valeur) {
    return premier(l.count(), [&](int i) { return donneeEgale(l.item(i)->data(Qt::UserRole), valeur); });
}
int IndexListeParItemData(const QComboBox& l, std::int32_t valeur) {
    return premier(l.count(), [&](int i) { return donneeEgale(l.itemData(i), valeur); });
}
int IndexListeParTexte(const QListWidget& l, const QString& texte) {
    return premier(l.count(), [&](int i) { return l.item(i)->text() == texte; });
}
int IndexListeParTexte(const QComboBox& l, const QString& texte) {
    return premier(l.count(), [&](int i) { return l.itemText(i) == texte; });
}
int IndexListeParInitiale(const QListWidget& l, const QString& lettre) {
    return premier(l.count(), [&](int i) { return initialeEgale(l.item(i)->text(), lettre); });
}
int IndexListeParInitiale(const QComboBox& l, const QString& lettre) {
    return premier(l.count(), [&](int i) { return initialeEgale(l.itemText(i), lettre); });
}

int IndexGrilleParItemData(QTableWidget& g, std::int32_t valeur) {
    for (int i = 0; i < g.rowCount(); ++i) {
        // currentColumn() is -1 when no cell is current; column 0 is then used so that the cell is
        // valid. Each move can emit the table's selection signals.
        g.setCurrentCell(i, std::max(0, g.currentColumn()));
        const QTableWidgetItem* cellule = g.item(i, 0);
        if (cellule && donneeEgale(cellule->data(Qt::UserRole), valeur)) return i;
    }
    return -1;
}

int RechercheLigneListe(QTableWidget& g, int colonne, const QString& texte) {
    for (int i = 0; i < g.rowCount(); ++i) {
        g.setCurrentCell(i, colonne);
        const QTableWidgetItem* cellule = g.item(i, colonne);
        // A cell without an item counts as empty text, so a search for "" can stop on it.
        if ((cellule ? cellule->text() : QString()) == texte) return i;
    }
    return -1;
}

void SelectionnerTexte(QLineEdit& champ) {
    champ.setSelection(0, static_cast<int>(champ.text().size()));
}

// Any selection is dropped first, and the caret then goes after the last character.
void CurseurEnFin(QLineEdit& champ) {
    champ.deselect();
    champ.setCursorPosition(static_cast<int>(champ.text().size()));
}

// A call with false needs a later one with true, or the widget stays unpainted.
void ActiverRedessin(QWidget& fenetre, bool actif) {
    fenetre.setUpdatesEnabled(actif);
    if (actif) fenetre.update();
}

void ColorieLignesGrille(QTableWidget& g) {
    const int n = g.rowCount();
    for (int i = 0; i < n; ++i) {
        g.setCurrentCell(i, std::max(0, g.currentColumn()));
        const QColor fond = i % 2 == 0 ? kJaunePale : QColor(Qt::white);
        for (int c = 0; c < g.columnCount(); ++c) {
            QTableWidgetItem* cellule = g.item(i, c);
            // A colour needs an item to hold it, so empty cells get a blank one. After this call
            // item() is no longer null in the rows coloured.
            if (!cellule) {
                cellule = new QTableWidgetItem;
                g.setItem(i, c, cellule);
            }
            cellule->setBackground(fond);
        }
    }
}

void PresenterTableDeLignes(QTableView& table, HauteurLignes hauteur) {
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.verticalHeader()->hide();
    // With a font 16 pixels high, rows become 20 pixels high. The Style choice leaves the default
    // height alone.
    if (hauteur == HauteurLignes::Texte)
        table.verticalHeader()->setDefaultSectionSize(table.fontMetrics().height() + 4);
    table.horizontalHeader()->setStretchLastSection(true);
}

// A view has no selection model until it has a model; this counts as no choice.
int LigneChoisie(const QAbstractItemView& liste) {
    const QModelIndexList choisies =
        liste.selectionModel() ? liste.selectionModel()->selectedRows() : QModelIndexList();
    return choisies.isEmpty() ? -1 : choisies.front().row();
}

QString LignesChoisies(const QAbstractItemView& liste) {
    QList<int> lignes;
    if (liste.selectionModel())
        for (const QModelIndex& i : liste.selectionModel()->selectedRows())
            lignes << i.row();
    // The selection model does not promise row order. Sorting the numbers before they become text
    // gives "2,10", where sorting texts would give "10,2".
    std::sort(lignes.begin(), lignes.end());
    QStringList t;
    for (int n : lignes)
        t << QString::number(n);
    return t.join(u',');
}

// Replaces the selection by the listed rows; a text with no usable number clears it. In a list of
// five rows, "2, 7,x" selects row 2 only: 7 is out of range and x is not a number.
void ChoisirLignes(QAbstractItemView& liste, const QString& lignes) {
    QAbstractItemModel* modele = liste.model();
    if (!liste.selectionModel() || !modele) return;
    QItemSelection choix;
    for (const QString& n : lignes.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int ligne = n.trimmed().toInt(&ok);
        // The range spans all columns, so that the row counts as wholly selected when it is read
        // back.
        if (ok && ligne >= 0 && ligne < modele->rowCount())
            choix.select(modele->index(ligne, 0), modele->index(ligne, modele->columnCount() - 1));
    }
    liste.selectionModel()->select(choix, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // NoUpdate moves the current cell without touching the selection just made. The row used is
    // the first in the text, not the lowest: "4,1" makes row 4 current.
    if (!choix.isEmpty())
        liste.selectionModel()->setCurrentIndex(choix.first().topLeft(), QItemSelectionModel::NoUpdate);
}
