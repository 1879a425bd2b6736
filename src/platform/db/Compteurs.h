#pragma once
// Numbers never given twice, as the old engine's counters gave them: a
// deleted row's number included. Each counter keeps its high-water mark in
// the hidden table "__compteurs" of its base (one row per counter, named
// "TABLE.Champ"); a table's own counter fields take theirs when a row is
// added (Recordset), other numbers (an export index) through NumeroSuivant.
#include "platform/db/Moteur.h"

#include <cstdint>

namespace db {

inline const QString kTableCompteurs = QStringLiteral("__compteurs");
inline const QString kDefinitionCompteurs =
    QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (cle TEXT NOT NULL PRIMARY KEY, dernier INTEGER NOT NULL)");
// The three steps of a number, the same for a row's counter and for
// NumeroSuivant: the counter's row made, its mark raised above `plancher`
// (an SQL expression; NULL counts as 0), the mark read. `table`: the
// counters' table as the statement names it; `cle` bound to each "?".
inline QString SqlCreerCompteur(const QString& table) {
    return QStringLiteral("INSERT OR IGNORE INTO %1 (cle, dernier) VALUES (?, 0)").arg(table);
}
inline QString SqlAvancerCompteur(const QString& table, const QString& plancher) {
    return QStringLiteral("UPDATE %1 SET dernier = MAX(dernier, COALESCE((%2), 0)) + 1 WHERE cle = ?")
        .arg(table, plancher);
}
// The mark raised to `plancher` without a number taken: before a row goes,
// so that a number another program gave (and kept no mark of) is not given
// again once its row is deleted.
inline QString SqlGarderMarque(const QString& table, const QString& plancher) {
    return QStringLiteral("UPDATE %1 SET dernier = MAX(dernier, COALESCE((%2), 0)) WHERE cle = ?")
        .arg(table, plancher);
}
inline QString SqlLireCompteur(const QString& table) {
    return QStringLiteral("SELECT dernier FROM %1 WHERE cle = ?").arg(table);
}

// A number of the counter `cle` above its mark and above `plancher` (the
// greatest number stored, for rows written by a program that keeps no
// mark); the mark raised to it. Inside the caller's write transaction: a
// rolled-back write gives the number back, and another workstation waits.
Erreur NumeroSuivant(const Base& base, const QString& cle, std::int64_t plancher, std::int64_t& numero);

// The mark of `cle` kept at least at `plancherSql`'s value (an SQL statement
// giving the greatest number stored), before rows holding numbers go.
Erreur GarderMarque(const Base& base, const QString& cle, const QString& plancherSql);

} // namespace db
