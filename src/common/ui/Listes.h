#pragma once
// Shared operations on the program's lists: find a row by its hidden data
// (Qt::UserRole, a 32-bit integer), its text or its first letter; find a row
// of a multi-column list by a column's text; select a field's text or put
// the caret at its end; suspend redrawing around a long fill; colour the
// rows of a multi-column list alternately. Rows count from 0; -1 means no
// such row.
#include <QColor>
#include <QString>
#include <cstdint>

class QAbstractItemView;
class QComboBox;
class QLineEdit;
class QListWidget;
class QTableView;
class QTableWidget;
class QWidget;

int IndexListeParItemData(const QListWidget& liste, std::int32_t valeur);
int IndexListeParItemData(const QComboBox& liste, std::int32_t valeur);
// Exact comparison, case included.
int IndexListeParTexte(const QListWidget& liste, const QString& texte);
int IndexListeParTexte(const QComboBox& liste, const QString& texte);
// The first character of the row against the whole letter: two letters
// never match.
int IndexListeParInitiale(const QListWidget& liste, const QString& lettre);
int IndexListeParInitiale(const QComboBox& liste, const QString& lettre);

// Multi-column lists keep their row's hidden data in the first cell. These
// searches move the current row as they go: on the row found, else on the
// last row (an empty list keeps its current row).
int IndexGrilleParItemData(QTableWidget& grille, std::int32_t valeur);
int RechercheLigneListe(QTableWidget& grille, int colonne, const QString& texte);

// The selected rows of a list as a script reads and sets them: their
// numbers from 0 in the list's order, separated by ","; rows out of range
// are ignored, and the first row chosen becomes the current one.
QString LignesChoisies(const QAbstractItemView& liste);
void ChoisirLignes(QAbstractItemView& liste, const QString& lignes);

void SelectionnerTexte(QLineEdit& champ);
void CurseurEnFin(QLineEdit& champ);
void ActiverRedessin(QWidget& fenetre, bool actif);

// Even rows pale yellow (255, 255, 192), odd rows white; the last row is
// left current.
inline const QColor kJaunePale{255, 255, 192};
void ColorieLignesGrille(QTableWidget& grille);

// The look of a read-only table chosen a whole row at a time: one row
// selected, no row header, the last column stretched; rows a line of text
// high, or as high as the style makes them.
enum class HauteurLignes { Texte, Style };
void PresenterTableDeLignes(QTableView& table, HauteurLignes hauteur = HauteurLignes::Texte);
// The row chosen in such a list, -1 none.
int LigneChoisie(const QAbstractItemView& liste);
