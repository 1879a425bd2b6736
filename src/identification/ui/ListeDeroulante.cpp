/*
 * Shows a ListeCodes in a combo box and turns a choice by a person or a script into the signal
 * choisie. Display through afficher is silent, so a handler of choisie may call it again without
 * starting a loop.
 */
#include "identification/ui/ListeDeroulante.h"

#include <QLineEdit>
#include <QSignalBlocker>

ListeDeroulante::ListeDeroulante(QWidget* parent) : QComboBox(parent) {
    // Editable only so that it can show a text of its own; nothing is typed.
    setEditable(true);
    lineEdit()->setReadOnly(true);
    setInsertPolicy(QComboBox::NoInsert);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(20);
    // Qt emits activated for a person's choice only, not for setCurrentIndex.
    connect(this, &QComboBox::activated, this, &ListeDeroulante::choisie);
}

void ListeDeroulante::afficher(const ListeCodes& liste) {
    const QSignalBlocker bloque(this);
    // Rows are rebuilt only when a label, a value or their number differs.
    bool memes = count() == liste.lignes.size();
    for (int i = 0; memes && i < count(); ++i)
        memes = itemText(i) == liste.lignes.at(i).libelle && itemData(i).toInt() == liste.lignes.at(i).valeur;
    if (!memes) {
        clear();
        for (const ListeCodes::Ligne& l : liste.lignes)
            addItem(l.libelle, l.valeur);
    }
    setCurrentIndex(liste.selection);
    // Comes after setCurrentIndex, which puts the row's own label in the edit field.
    setEditText(liste.texteAffiche);
}

void ListeDeroulante::choisirParTexte(const QString& texte) {
    // The label is tried first, then the value: " 12 " matching no label is sought as the number
    // 12. Without a match, choisie carries -1.
    int index = findText(texte, Qt::MatchExactly);
    if (index < 0) {
        bool ok = false;
        const int valeur = texte.trimmed().toInt(&ok);
        if (ok) index = findData(valeur);
    }
    setCurrentIndex(index);
    emit choisie(index);
}
