/*
 * Turns a combo box into a list of several columns by giving it an item model and a tree view as
 * its drop-down. Rows enter as tab-separated texts and are padded so that each fills the columns
 * of the model. Searching and choosing go through column 0, whichever column the closed box
 * displays.
 */
#include "common/ui/ListeColonnes.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTreeView>
#include <algorithm>

ListeColonnes::ListeColonnes(QWidget* parent)
    : QComboBox(parent), m_modele(new QStandardItemModel(this)), m_vue(new QTreeView(this)) {
    setModel(m_modele);
    m_vue->setRootIsDecorated(false);
    m_vue->setAllColumnsShowFocus(true);
    m_vue->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_vue->header()->setStretchLastSection(true);
    setView(m_vue);
    // The width follows the minimum of 20 characters, not the longest row, so a long label does
    // not stretch the window.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(20);
}

void ListeColonnes::definirColonnes(const QStringList& titres, int colonneAffichee) {
    // The count never shrinks: fewer titles than existing columns must not drop cells already
    // loaded.
    m_modele->setColumnCount(std::max<int>(m_modele->columnCount(), static_cast<int>(titres.size())));
    m_modele->setHorizontalHeaderLabels(titres);
    m_colonneAffichee = colonneAffichee;
    setModelColumn(colonneAffichee);
}

void ListeColonnes::masquerColonne(int colonne) {
    m_vue->setColumnHidden(colonne, true);
}

// With three columns, "A<tab>B" gives cells A, B and an empty third one; a text with four parts
// widens the model to four columns first.
void ListeColonnes::ajouterLigne(const QString& texte) {
    const QStringList colonnes = texte.split(u'\t');
    QList<QStandardItem*> ligne;
    for (const QString& c : colonnes)
        ligne << new QStandardItem(c);
    if (m_modele->columnCount() < ligne.size()) m_modele->setColumnCount(static_cast<int>(ligne.size()));
    while (ligne.size() < m_modele->columnCount())
        ligne << new QStandardItem();
    // Adding a row never selects it (a plain combo selects its first row):
    // a list keeps "no selection" until a row is chosen, and no choice is
    // signalled.
    const int avant = currentIndex();
    // Blocks the signals of the combo only; those of the model still reach the view, which shows
    // the new row.
    const QSignalBlocker silence(this);
    m_modele->appendRow(ligne);
    if (avant < 0) setCurrentIndex(-1);
    m_vue->resizeColumnToContents(0);
}

void ListeColonnes::ajouterLignes(const QStringList& textes) {
    for (const QString& t : textes)
        ajouterLigne(t);
}

// Removing the rows, rather than clearing the model, keeps the columns and their titles.
void ListeColonnes::vider() {
    m_modele->removeRows(0, m_modele->rowCount());
    setCurrentIndex(-1);
}

// A position without an item, out of range included, reads as an empty text.
QString ListeColonnes::cellule(int ligne, int colonne) const {
    const QStandardItem* item = m_modele->item(ligne, colonne);
    return item ? item->text() : QString();
}

int ListeColonnes::ligneDuCode(const QString& code) const {
    for (int i = 0; i < m_modele->rowCount(); ++i)
        if (cellule(i, 0) == code) return i;
    return -1;
}

QString ListeColonnes::code() const {
    return currentIndex() < 0 ? QString() : cellule(currentIndex(), 0);
}

// An unknown code gives index -1, which deselects the current row.
void ListeColonnes::choisirCode(const QString& code) {
    setCurrentIndex(ligneDuCode(code));
}
