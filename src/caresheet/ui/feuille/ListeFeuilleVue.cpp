/*
 * Copies a ListeFeuille, which it points to but does not own, into an item model for display, and
 * writes the row chosen in the view back into the list's Selection.
 */
#include "caresheet/ui/feuille/ListeFeuilleVue.h"

#include "common/ui/Listes.h"
#include "tariff/ListeFeuille.h"

#include <QHeaderView>
#include <QStandardItemModel>

ListeFeuilleVue::ListeFeuilleVue(const QStringList& titres, QWidget* parent)
    : QTableView(parent), m_modele(new QStandardItemModel(0, static_cast<int>(titres.size()), this)) {
    m_modele->setHorizontalHeaderLabels(titres);
    setModel(m_modele);
    PresenterTableDeLignes(*this);
    // Connected after setModel, which gives the view a new selection model.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_affichage && m_liste) m_liste->Selection = ligneChoisie();
    });
}

void ListeFeuilleVue::lier(ListeFeuille* liste) {
    m_liste = liste;
    afficher();
}

void ListeFeuilleVue::afficher() {
    if (!m_liste) return;
    // Emptying the model changes the selection; without this flag that change would overwrite
    // Selection before choisirLigne reads it below.
    m_affichage = true;
    const int colonnes = m_modele->columnCount();
    m_modele->removeRows(0, m_modele->rowCount());
    for (const QStringList& cellules : m_liste->Lignes) {
        QList<QStandardItem*> ligne;
        // Short rows are filled with empty cells, and cells beyond the titles are dropped.
        for (int c = 0; c < colonnes; ++c)
            ligne << new QStandardItem(c < cellules.size() ? cellules.at(c) : QString());
        m_modele->appendRow(ligne);
    }
    choisirLigne(m_liste->Selection);
    setVisible(m_liste->Visible);
    m_affichage = false;
}

int ListeFeuilleVue::ligneChoisie() const {
    return LigneChoisie(*this);
}

void ListeFeuilleVue::choisirLigne(int ligne) {
    // With three rows, -1 and 3 both clear the selection.
    if (ligne < 0 || ligne >= m_modele->rowCount())
        clearSelection();
    else
        selectRow(ligne);
}
