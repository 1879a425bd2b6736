#pragma once
// What both card payment windows build their controls with: labels and
// buttons placed in twips and named for the scripts, the amounts' blue
// 12-point look, the date from which the Franc is no longer offered; and
// what they do alike with the amounts: their showing at activation, the
// typed amount's conversion and check, the currency button.
#include <QDateTime>
#include <QList>
#include <QString>

class ChampSaisie;
class QDialog;
class QLabel;
class QPushButton;
class QWidget;
struct ContratFenetreCB;
namespace dialogues {
class Dialogues;
}

inline const QDateTime kFinDuFrancCB(QDate(2002, 2, 18), QTime(0, 0));

QLabel* EtiquetteCB(QWidget* parent, const char* nom, const QString& texte, int x, int y, int l, int h);
QPushButton* BoutonCB(QWidget* parent, const char* nom, const QString& texte, int x, int y, int l, int h);
void Bleu12CB(QWidget* w);

// The amount controls of a card window.
struct ControlesMontantCB {
    QLabel* lblSommeCB = nullptr;
    ChampSaisie* txtMontant = nullptr;
    QLabel* lblDevise = nullptr;
    QPushButton* btMonnaie = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblSommeAutre = nullptr;
    QLabel* ImageEsp = nullptr;
};

// Label1 and the amount controls, placed and named, the typed amount's
// field, its currency word and the line of other modes hidden.
ControlesMontantCB ConstruireMontantsCB(QWidget* fenetre);

// The activation's amounts: both brought to two decimals, the currency to 1
// or 0, shown with its word (handed back); the typed amount's field with
// amount entry, else the line of other modes when the total is above the
// card amount, the window then 540 twips taller and `aDescendre` moved down.
QString AfficherMontantsCB(QDialog& fenetre, ContratFenetreCB& c, const ControlesMontantCB& m,
                           const QList<QWidget*>& aDescendre, const QDateTime& maintenant);
// The typed amount read as every amount box reads it (refused with "Le
// montant saisi est invalide.", kept for mending, otherwise), converted to
// the window's currency and checked: the card amount set when accepted, the
// field emptied and the focus put back as the check says.
bool ControlerMontantSaisiCB(dialogues::Dialogues& ihm, ContratFenetreCB& c, ChampSaisie* txtMontant,
                             bool signalerVide);
// The currency button: the other currency, its word and letter shown.
void ChangerMonnaieCB(ContratFenetreCB& c, const ControlesMontantCB& m);
