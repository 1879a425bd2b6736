#include "reference/ui/ControlesReference.h"

#include "common/ui/Listes.h"

#include <QHeaderView>

GrilleCodes::GrilleCodes(const QStringList& titres, QWidget* parent)
    : QTableWidget(0, static_cast<int>(titres.size()), parent) {
    setHorizontalHeaderLabels(titres);
    PresenterTableDeLignes(*this);
}

void GrilleCodes::remplir(const QStringList& lignes) {
    // The rows made at once, then filled: a row inserted at a time would
    // have the view follow each one (thousands of act codes).
    setUpdatesEnabled(false);
    setRowCount(0);
    setRowCount(int(lignes.size()));
    for (int l = 0; l < lignes.size(); ++l)
        ecrireLigne(l, lignes[l]);
    clearSelection();
    setUpdatesEnabled(true);
}

void GrilleCodes::ecrireLigne(int ligne, const QString& texte) {
    const QList<QStringView> cellules = QStringView(texte).split(u'\t');
    for (int c = 0; c < columnCount(); ++c) {
        auto* item = new QTableWidgetItem(c < cellules.size() ? cellules[c].toString() : QString());
        if (c == 0)
            item->setTextAlignment(Qt::AlignCenter);
        else if (m_montants.contains(c))
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setItem(ligne, c, item);
    }
}

void GrilleCodes::ajouterLigne(const QString& texte) {
    const int ligne = rowCount();
    insertRow(ligne);
    ecrireLigne(ligne, texte);
}

void GrilleCodes::remplacerLigne(int ligne, const QString& texte) {
    if (ligne >= 0 && ligne < rowCount()) ecrireLigne(ligne, texte);
}

void GrilleCodes::supprimerLigne(int ligne) {
    if (ligne >= 0 && ligne < rowCount()) removeRow(ligne);
}

QString GrilleCodes::cellule(int ligne, int colonne) const {
    const QTableWidgetItem* i = item(ligne, colonne);
    return i ? i->text() : QString();
}

QStringList GrilleCodes::codes() const {
    QStringList r;
    for (int l = 0; l < rowCount(); ++l)
        r << cellule(l, 0);
    return r;
}

int GrilleCodes::ligneChoisie() const {
    return LigneChoisie(*this);
}

void GrilleCodes::choisirLigne(int ligne) {
    if (ligne < 0 || ligne >= rowCount())
        clearSelection();
    else
        selectRow(ligne);
}
