#pragma once
// Amounts and numbers typed into a box, checked whole: a text reaches a box
// pasted, dropped or set by a script as well as typed key by key, so the
// rule the keys obey is checked again on the whole text when the box is
// left and at OK. A text that fails is told with the box's message and
// nothing of it is stored.
#include <QString>

namespace dialogues {
class Dialogues;
}

// Blank, or an amount as the amount keys let it be typed (digits, one
// decimal separator, then a currency letter E or F) within what the stored
// fields hold. Never negative.
bool MontantSaisiValide(const QString& texte);
// Blank, or digits with at most one decimal separator, within what the
// stored fields hold (a multiplier, a coefficient).
bool NombreSaisiValide(const QString& texte);
// Blank, or numbers separated by commas (blanks ignored), each of at most
// `chiffres` digits (a list of regimes or specialties).
bool ListeNombresSaisieValide(const QString& texte, int chiffres);
// Blank, or at most `chiffres` digits (a delay, a count).
bool EntierSaisiValide(const QString& texte, int chiffres);

// What an amount box that fails says: "Le montant saisi est invalide."
// under `titre`. False when it failed.
bool ControlerMontantSaisi(const QString& texte, dialogues::Dialogues& ihm, const QString& titre);
// What a number box that fails says: "Valeur incorrecte pour la zone
// '<zone>'." under `titre`.
void RefuserValeurZone(const QString& zone, dialogues::Dialogues& ihm, const QString& titre);
