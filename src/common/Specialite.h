#pragma once
// The health professional's discipline and its family.
#include "platform/db/Moteur.h"

namespace db {
struct BasesOuvertes;
}

namespace specialite {

// Discipline of the practice situation selected in PARAMETRES code 6,
// or, for a health centre (billing number with "0" as third character) or
// discipline 99, the one of its conventional data; 0 when it cannot be told.
qint16 LireSpecialitePS(db::BasesOuvertes& bases);
// The family of a discipline in the dictionary ("01" for 1); an empty text
// when the code is not there. Engine errors go to the caller.
db::Erreur FamilleSpecialite(const db::BasesOuvertes& bases, qint32 code, QString& famille);

} // namespace specialite

// Disciplines whose care sheets this library cannot make.
bool SpecialiteGeree(std::int16_t specialite);
