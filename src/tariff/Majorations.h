#pragma once
// Night and Sunday or holiday majorations of an act: whether its key letter
// may carry one, its amount on the act's line, and whether the act's date
// and the prestation allow it.
#include "foundation/Montant.h"

#include <QString>
#include <cstdint>

struct FeuilleSoins;
struct ServicesTarification;
namespace db {
class Base;
}
namespace dialogues {
class Dialogues;
}

// IndexMajoration values.
inline constexpr std::int16_t kSansMajoration = 0;
inline constexpr std::int16_t kMajorationNuit = 1;
inline constexpr std::int16_t kMajorationDimancheFerie = 2;

// True when the key letter may carry a night or holiday majoration; a key
// letter the nomenclature does not hold may, and so does every one when the
// nomenclature cannot be read (after its message).
bool SujetMajoration(const db::Base& dico, dialogues::Dialogues& ihm, const QString& CodeActe);

// Sets MajorationNuitFerie of line IndexLigne: the fixed tariff of the
// majoration, or, for a technical act of coefficient 15 or more, 10 % (night)
// or 5 % (Sunday, holiday) of the act's value, at least the fixed tariff and
// at most 15 (8) times the unit base unless that ceiling is below the fixed
// tariff. Rounded to the cent.
void CalculMajorationActe(FeuilleSoins& feuille, const ServicesTarification& services,
                          std::int16_t IndexLigne, std::int16_t IndexMajoration, Montant TarifNuit,
                          Montant TarifFerie);

// Whether the majoration chosen for the act being entered is allowed: the
// prestation must accept majorations; a Sunday or holiday majoration needs
// a Sunday, a public holiday, or a Saturday for disciplines other than 19,
// 29 and 36. A refusal shows its message.
bool ControleMajorations(const FeuilleSoins& feuille, const ServicesTarification& services,
                         const QString& CodeActe, std::int16_t IndexMajoration);
