#pragma once
// Four questions and one write over the regulation tables of the
// dictionary: the prestations under prior agreement, those that need a
// prescription, those the regulation lists, and the reimbursement rate of a
// key letter of the professional's own.
#include "foundation/Taux.h"

#include <QString>
#include <cstdint>

namespace db {
class Base;
}
namespace dialogues {
class Dialogues;
}

// ControleTable6 results.
inline constexpr std::int16_t kTable6Listee = 1;
inline constexpr std::int16_t kTable6NonListee = 0;
inline constexpr std::int16_t kTable6Illisible = -1;

// Whether the prestation, for the discipline, at exactly this coefficient,
// needs a prior agreement: 1 listed, 0 not, -1 (after its message) when the
// table cannot be read.
std::int16_t ControleTable6(const db::Base& dico, dialogues::Dialogues& ihm, const QString& code,
                            std::int16_t specialite, Taux coefficient);
// True when the prestation needs a prescription ("O" in any case); false
// when it does not, has no row or the table cannot be read.
bool NecessitePrescription(const db::Base& dico, const QString& code);
// True when the regulation lists the prestation code (its admitted expense
// qualifiers); false, silently, when the table cannot be read.
bool ExisteTable7(const db::Base& dico, const QString& code);
// Writes the rate (brought into 0..100, the caller sees it) of a key letter
// of the professional's own into both rate columns, creating the row with
// its compatibilities when it is missing. A rate the regulation fixes (a
// listed prestation) is never changed; another rate already there is
// replaced only once the user has confirmed it. True when the row holds the
// rate afterwards.
bool EnregistrerTauxRemboursement(const db::Base& dico, dialogues::Dialogues& ihm, const QString& code,
                                  std::int16_t& taux);
