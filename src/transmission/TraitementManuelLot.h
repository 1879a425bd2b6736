#pragma once
// What the manual processing window of a lot shows and prints: the lot's
// number and care-sheet count, its transmission file, its care sheets.
#include <QList>
#include <QString>
#include <cstdint>

namespace db {
class Base;
}

struct LotManuel {
    std::int32_t nombre = 0; // care sheets of the lot
    std::int32_t lot = 0;    // "No lot" of its last care sheet
};

LotManuel LireLotManuel(const db::Base& groupe, std::int32_t idLot);
// "No LOT    12".
QString TexteInfoLot(const LotManuel& l);
// "Les 3 F.S.E qui composent Lot 12 devront être traitées manuellement (format papier)."
QString TexteInfosLot(const LotManuel& l);
// The lot's transmission file (FSE_LOT.IdFichier); 0 when unknown.
std::int32_t FichierDuLot(const db::Base& groupe, std::int32_t idLot);
// The FSE numbers of the lot, in the order of the base.
QList<std::int32_t> NumerosFSEDuLot(const db::Base& groupe, std::int32_t idLot);
