#pragma once
// The one way to reach a row by its key, as the old program did with a
// table-type recordset, its PrimaryKey index and a Seek "=".
#include "platform/db/Moteur.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace db {

// The name of the index that orders a table on its key.
inline const QString kIndexPrimaire = QStringLiteral("PrimaryKey");

// The table opened as a table-type recordset ordered on its key.
Erreur ouvrirSurCle(const Base& base, const QString& table, Recordset& rs);
// Every row of the table walked forward in its key's order (a forward-only
// recordset); only the fields `colonnes` names when it names any.
Erreur lireToutSurCle(const Base& base, const QString& table, Recordset& rs,
                      const QStringList& colonnes = {});
// Seeks "=" the key on a recordset opened on an index; true when it stands
// on the key's row, false when there is none or the seek failed.
bool trouverCle(Recordset& rs, const QList<Valeur>& cle);
// The table opened on its key and the key sought: on success the recordset
// stands on the key's row, or aucuneCorrespondance() tells there is none.
Erreur chercherParCle(const Base& base, const QString& table, const QList<Valeur>& cle, Recordset& rs);

// The row of `table` whose key equals `cle`, as the values of `colonnes` in
// that order; nullopt when there is no such row. The error is that of
// opening, indexing or seeking (the table missing, a base not open).
Erreur lireLigneParCle(const Base& base, const QString& table, const QList<Valeur>& cle,
                       const QStringList& colonnes, std::optional<QList<Valeur>>& ligne);
// One column of that row; nullopt when there is no row or on any error.
std::optional<Valeur> valeurParCle(const Base& base, const QString& table, const QList<Valeur>& cle,
                                   const QString& colonne);

} // namespace db
