#pragma once
// How the engine reads its tables: opened as a table on the index
// "PrimaryKey" and positioned by an equality seek, the table closed when the
// recordset goes.
#include "platform/db/Moteur.h"

#include <QList>
#include <QString>

namespace tarif {

// The table opened on its primary index (the error of opening or of the
// index).
db::Erreur OuvrirSurCle(const db::Base& base, const QString& table, db::Recordset& rs,
                        const QString& index = QStringLiteral("PrimaryKey"));
// True when the seek found a row.
bool Trouver(db::Recordset& rs, const QList<db::Valeur>& cle);

} // namespace tarif
