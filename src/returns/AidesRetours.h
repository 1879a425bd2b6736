#pragma once
// Small helpers of the returns processing: recognising a NOEMIE payment
// file, the recipient type of a regime, and what happens to the care sheets
// of a lot that is unformatted, rejected, refused or released for a new
// sending. None shows anything.
#include <QString>
#include <cstdint>

class Horloge;
namespace db {
class Base;
class Recordset;
struct BasesOuvertes;
} // namespace db
struct EtatRequete;

namespace retours {

// A text field of the current row; empty when it is null.
QString TexteChamp(const db::Recordset& rs, const QString& nom);

// Characters 62-63 of the file are "60", "61", "53" or "57"; false for a
// shorter, empty or unreadable file.
bool EstFichierNoemieRSP(const QString& chemin);

// "Type Destinataire" of the regime (a code of digits is sought on two
// digits: 1 is 01); empty when the dictionary does not hold it.
QString TypeDestinataireRegime(const EtatRequete& requete, const Horloge& horloge,
                               const db::BasesOuvertes& bases, const QString& code);

// Detaches every care sheet of the lot (its FSE_LOT identifier) from it: no
// lot number, no acknowledgement, no state, not deferred, not archived. One
// transaction; false when it could not be done (nothing changed).
bool ReinitialiserLotFSE(const db::Base& groupe, std::int32_t idLot);

// The three lot operations return the engine's error number of their first
// positioning on the lot's sheets: 0 when the lot has at least one, 3021
// (no current row) when it has none and nothing was changed. An error while
// writing is returned as well; the sheets are changed in one transaction.
// Every sheet into manual treatment ("MA") dated today.
int MarqueEtatMALot(const db::Base& groupe, std::int32_t idLot, const Horloge& horloge);
// One more negative acknowledgement on every sheet (an empty count stays empty).
int IncrementeARLNegatifLot(const db::Base& groupe, std::int32_t idLot);
// Released for a new sending: no acknowledgement date, no state, not
// archived, no lot identifier, one more negative acknowledgement; the lot
// number and the deferral are kept.
int RemetLotEnEnvoi(const db::Base& groupe, std::int32_t idLot);

} // namespace retours
