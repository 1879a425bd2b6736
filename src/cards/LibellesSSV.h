#pragma once
// French texts of coded card values and of card-services return codes.
#include <QString>
#include <cstdint>

namespace db {
class Base;
}

// The label of a coded value of a kind ("CIV", "REG", "GES", "QUA", "CJE"…)
// from its dictionary table; "Valeur non significative" for the values that
// mean "not given" (9 for "CON", 99 for "SPE", 9 and 99 for "ZIK"). Empty
// for an unknown kind, a value without a row, or a table that cannot be read.
QString LibelleCodeSSV(const db::Base& dico, const QString& type, const QString& valeur);

// The text of a return code: the table "CODE ERREUR" when it holds the
// code, else the fixed text of its range; trimmed and followed by CR LF.
QString LibelleErreurSSV(const db::Base& dico, std::int32_t code);
// The fixed text of a code's range, without the table.
QString LibelleErreurSSVParDefaut(std::int32_t code);
// The first line of that text: up to its first line break (CR LF, LF or
// CR), so that an answer line never carries a break of the text.
QString PremiereLigne(const QString& texte);
// The code in upper-case hexadecimal without leading zeros; -1 gives
// FFFFFFFF, as the old 32-bit conversion wrote it.
QString CodeHexa(std::int32_t code);
// The answer line of a card-services failure: "ERR", the code in
// hexadecimal, a blank and the first line of its text.
QString LigneErreurSSV(std::int32_t code, const QString& libelle);
