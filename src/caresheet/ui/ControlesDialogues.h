#pragma once
// The controls of the care sheet's small dialogs, placed as the old forms
// placed them (twips), each named as the scripts and the rest of the
// program name it.
#include "common/ui/ChampSaisie.h"
#include "platform/dialogs/ui/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

struct ContexteExecution;

namespace controles {

template <class W> W* place(W* w, const QString& nom, int x, int y, int l, int h) {
    w->setObjectName(nom);
    w->setGeometry(twips(x), twips(y), twips(l), twips(h));
    return w;
}

inline QLabel* etiquette(QWidget* parent, const QString& nom, const QString& texte, int x, int y, int l,
                         int h) {
    return place(new QLabel(texte, parent), nom, x, y, l, h);
}

inline ChampSaisie* champ(QWidget* parent, const QString& nom, int x, int y, int l, int h, int longueur = 0) {
    auto* c = place(new ChampSaisie(parent), nom, x, y, l, h);
    if (longueur > 0) c->setMaxLength(longueur);
    return c;
}

inline QPushButton* bouton(QWidget* parent, const QString& nom, const QString& texte, int x, int y,
                           int l = 1215, int h = 375) {
    auto* b = place(new QPushButton(texte, parent), nom, x, y, l, h);
    b->setAutoDefault(false);
    return b;
}

inline QRadioButton* option(QWidget* parent, const QString& nom, const QString& texte, int x, int y, int l,
                            int h = 255) {
    return place(new QRadioButton(texte, parent), nom, x, y, l, h);
}

inline QCheckBox* case_(QWidget* parent, const QString& nom, const QString& texte, int x, int y, int l,
                        int h = 255) {
    return place(new QCheckBox(texte, parent), nom, x, y, l, h);
}

inline QGroupBox* cadre(QWidget* parent, const QString& nom, const QString& titre, int x, int y, int l,
                        int h) {
    return place(new QGroupBox(titre, parent), nom, x, y, l, h);
}

// A fixed dialog with its title and its close box.
inline void fenetreFixe(QDialog* d, const QString& nom, const QString& titre, int l, int h) {
    d->setObjectName(nom);
    d->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                      Qt::WindowCloseButtonHint);
    d->setWindowTitle(titre);
    d->setFixedSize(twips(l), twips(h));
}

// A date box's field rule: the Up and Down keys move a non-blank date
// (day, Shift a month, Ctrl a year); leaving it, unless towards the cancel
// button or blank, runs the check given.
void regleDate(ChampSaisie* champ, ContexteExecution& ctx, QWidget* annuler, std::function<void()> quitter);
// The same rule whose check reads the date under the box's title, with its
// messages, and rewrites it as DD/MM/YYYY when it is one.
void regleDateLue(ChampSaisie* champ, ContexteExecution& ctx, QWidget* annuler, const QString& titre);

// An amount box: digits, one decimal separator and one currency letter.
void filtreMontant(ChampSaisie* champ);
// Entering the box selects its whole text.
void toutSelectionner(ChampSaisie* champ);

} // namespace controles
