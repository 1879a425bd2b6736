/*
 * Opens a table on an index and seeks a row by equality; OuvrirSurCle must succeed before Trouver
 * uses the recordset.
 */
#include "tariff/TablesTarif.h"

namespace tarif {

db::Erreur OuvrirSurCle(const db::Base& base, const QString& table, db::Recordset& rs, const QString& index) {
    if (db::Erreur e = base.ouvrirTable(table, rs); e.echec()) return e;
    return rs.definirIndex(index);
}

bool Trouver(db::Recordset& rs, const QList<db::Valeur>& cle) {
    return rs.chercher(QStringLiteral("="), cle).ok() && !rs.aucuneCorrespondance();
}

} // namespace tarif
