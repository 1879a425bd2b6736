#pragma once
// Invoice (FSE) numbers: 9 digits, unique in the group base's table FSE.
#include "common/DeclarationsEtat.h"
#include "platform/db/Moteur.h"

#include <QString>

namespace numerofacture {

// The next free number (1 to 999999999), or 0 (a table that cannot be read
// is told through `ihm`, when there is one). The number is reserved in
// the group base before it is handed out, so two workstations sharing that
// base never get the same one. The run's in-use mark, when it waits for this
// commit (EtatRequete::MarqueOuvertureDifferee), is written in it.
// `echec`, when given: the base's error that left no number (a full disk,
// a lock…), so that it is not told as a range with no number left.
qint32 NouveauNoFacture(db::BasesOuvertes& bases, EtatRequete& requete, const Horloge& horloge,
                        dialogues::Dialogues* ihm, db::Erreur* echec = nullptr);
// A free number of the prefix's range (p × 1000000 + 1 … + 999999), or 0
// (prefix outside 0…999, range full as far as the search goes, or the
// base's error in `echec`).
qint32 NouveauNoFacturePrefixe(db::BasesOuvertes& bases, EtatRequete& requete, const Horloge& horloge,
                               dialogues::Dialogues* ihm, qint32 prefixe, db::Erreur* echec = nullptr);
// Gives back a number handed out for a care sheet that was left without
// being stored (a stored one has no reservation left). A failure is only
// traced: the reservation then lapses by itself.
void LibererNoFacture(const db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                      qint32 numero);
// True when FSE holds the number (a failing seek counts as held), or when
// it is reserved for a care sheet not stored yet.
bool ExisteFSE(const db::BasesOuvertes& bases, const Horloge& horloge, dialogues::Dialogues* ihm,
               const QString& numero);

// Reservations older than this are forgotten (an abandoned care sheet).
inline constexpr int kJoursReservation = 2;

// The table of the group base that holds the numbers handed out and not yet
// stored in FSE, as the format updates create it; the billing reset empties
// it with FSE.
inline const QString kTableReservations = QStringLiteral("FSE_RESERVEES");
db::DefinitionTable TableReservationsFSE();

} // namespace numerofacture
