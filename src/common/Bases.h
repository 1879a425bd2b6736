#pragma once
// Opening and closing of the run's bases, and the small record helpers that
// several subsystems share.
#include "platform/db/Moteur.h"

class Horloge;
struct EtatRequete;
namespace dialogues {
class Dialogues;
}
namespace db {
struct BasesOuvertes;
}

namespace bases {

// Opens the local, dictionary and group bases in that order (an empty path
// skips one). On the first failure: the ERR answer file, a trace line and a
// message box (when there are dialogs), then false; the bases opened before stay open. True when at
// least one base was opened and none failed.
bool OuvrirBases(db::BasesOuvertes& bases, EtatRequete& requete, const Horloge& horloge,
                 dialogues::Dialogues* ihm, const QString& cheminLocale, const QString& cheminDico,
                 const QString& cheminGroupe);
// Closes the group, dictionary and local bases; never fails.
void FermerBases(db::BasesOuvertes& bases);

// Writes that would each commit alone, grouped in one commit of `base` (a
// commit costs four disk syncs). True when the write transaction began;
// false (the base closed or read-only, or the lock not taken) leaves each
// write to go alone, as without it.
bool GrouperEcritures(db::BasesOuvertes& bases, const db::Base& base);
// Commits what GrouperEcritures began (nothing when it answered false);
// a failed commit is rolled back and its error returned.
db::Erreur ValiderEcritures(db::BasesOuvertes& bases, bool groupees);

// True when the group base holds a row of the table whose field equals the
// text (without regard to case) or, when the text is empty, the number.
bool ExisteEnregistrement(const db::BasesOuvertes& bases, const QString& table, const QString& champ,
                          const QString& texte, qint32 nombre);
// True when the group base's table has no row or cannot be opened as a table.
bool RequeteVide(const db::BasesOuvertes& bases, const QString& table);

// Memos by chunks of 32768; engine errors go to the caller.
inline constexpr qsizetype kTailleMorceau = 32768;
db::Erreur LireChampMemo(const db::Recordset& rs, const QString& champ, QString& texte);
db::Erreur EcrireChampMemo(db::Recordset& rs, const QString& champ, const QString& texte);

// The value, or for Null: 0 when a number is wanted, else an empty text.
db::Valeur ValeurNonNulle(const db::Valeur& v, bool nombre);

} // namespace bases
