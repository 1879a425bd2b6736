#pragma once
// The PARAMETRES table of the local base: one text value per integer code.
// The one access to it: every read and write of a row goes through these
// functions, with a code named in common/CodesParametres.h.
#include "common/CodesParametres.h"
#include "platform/db/Moteur.h"

#include <optional>

namespace db {
struct BasesOuvertes;
}
class Horloge;
struct EtatRequete;

namespace parametres {

// PARAMETRES of the local base opened as a table with the index PrimaryKey,
// for a caller that reads or writes many rows in a row and hands the table
// to the accessors below.
db::Erreur OuvrirParametres(const db::BasesOuvertes& bases, db::Recordset& table);

// Without a table, each accessor opens PARAMETRES of the local base with the
// index PrimaryKey and closes it again; with one (opened by the caller, index
// set), it seeks on it and leaves it on the row. Every error is swallowed: a
// read gives an empty text or 0, a write is lost and answers false (callers
// inside a transaction use it to refuse the whole).
QString LireParametre(const db::BasesOuvertes& bases, CodeParametre code, db::Recordset* table = nullptr);
qint32 LireParametreLong(const db::BasesOuvertes& bases, CodeParametre code, db::Recordset* table = nullptr);
qint16 LireParametreEntier(const db::BasesOuvertes& bases, CodeParametre code,
                           db::Recordset* table = nullptr);
// The size of a row's value field: a longer value is cut to it on writing.
inline constexpr qsizetype kLongueurMaxValeurParametre = 255;

bool EcrireParametre(const db::BasesOuvertes& bases, CodeParametre code, const QString& valeur,
                     const QString& commentaire = {}, db::Recordset* table = nullptr);
// The same write, with the engine's error for the callers that must say
// why a value was not stored.
db::Erreur EnregistrerParametre(const db::BasesOuvertes& bases, CodeParametre code, const QString& valeur,
                                const QString& commentaire = {}, db::Recordset* table = nullptr);
// The row's value as stored (Null included), for the few readers that tell a
// missing row from an empty one; nullopt when there is no such row or the
// table cannot be read.
std::optional<db::Valeur> ChercherParametre(const db::BasesOuvertes& bases, CodeParametre code,
                                            db::Recordset* table = nullptr);
// "005:value" lines in code order, written as the answer file `fichier`
// of the exchange directory (common/FichierReponse.h). A table that cannot
// be read, or holds no row, answers an ERR line: the host never takes an
// empty list for its parameters.
void ExporterParametres(const db::BasesOuvertes& bases, EtatRequete& requete, const Horloge& horloge,
                        const QString& fichier);

} // namespace parametres
