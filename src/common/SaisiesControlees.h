#pragma once
// Amounts and numbers typed into a box, checked whole: a text reaches a box
// pasted, dropped or set by a script as well as typed key by key, so the
// rule the keys obey is checked again on the whole text when the box is
// left and at OK. A text that fails is told with the box's message and
// nothing of it is stored.
#include "foundation/Montant.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace dialogues {
class Dialogues;
}

inline const QString kMessageMontantInvalide = QStringLiteral("Le montant saisi est invalide.");

// Blank, or an amount as the amount keys let it be typed (ASCII digits, one
// decimal separator, then a currency letter E or F) within what the stored
// fields hold. Never negative, nor a non-zero amount below the cent.
bool MontantSaisiValide(const QString& texte);
// The one reading of a typed amount: the text MontantSaisiValide takes, not
// blank, in the target currency (0 Franc, 1 Euro) as ConvertirMontantSaisi
// converts it; nullopt for a blank text and for any other ("1e3", "1 000",
// "-25"), which no reading of part of it may turn into an amount.
std::optional<Montant> LireMontantSaisi(const QString& texte, std::int16_t cible);
// What an amount box bounded by `maxi` says of its text: nothing (an empty
// text) for a blank or an amount above 0 (0 too when `nulAccepte`) and at
// most `maxi`; kMessageMontantTropEleve above it; kMessageMontantInvalide
// for anything else.
QString MessageMontantBorne(const QString& texte, std::int16_t cible, Montant maxi, bool nulAccepte);
// Blank, or digits with at most one decimal separator, within what the
// stored fields hold (a multiplier, a coefficient).
bool NombreSaisiValide(const QString& texte);
// Blank, or at most `chiffres` digits (a delay, a count, a code).
bool EntierSaisiValide(const QString& texte, int chiffres);
// Blank, or codes of 1 to `chiffres` digits separated by commas (blanks
// around each and empty items ignored), each of which `existe` finds once
// written on `chiffres` digits ("1" as "01"): a list of regimes or
// specialties is checked against the dictionary's table.
bool ListeCodesSaisieValide(const QString& texte, int chiffres,
                            const std::function<bool(const QString& code)>& existe);
// A reimbursement rate typed as a whole percentage, blanks around ignored:
// 1 to 3 digits, 0 to 100; nullopt for any other text, the blank included.
std::optional<int> LireTauxSaisi(const QString& texte);

// What an amount box that fails says: kMessageMontantInvalide, or
// kMessageMontantTropEleve for an amount beyond the fields,
// under `titre`. False when it failed.
bool ControlerMontantSaisi(const QString& texte, dialogues::Dialogues& ihm, const QString& titre);
// What a number box that fails says: "Valeur incorrecte pour la zone
// '<zone>'." under `titre`.
void RefuserValeurZone(const QString& zone, dialogues::Dialogues& ihm, const QString& titre);
