#pragma once
// A row of a table keyed on one text field, added or replaced under a key
// that may change, in one write transaction of the group base.
#include "platform/db/Valeur.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace db {
class Base;
struct BasesOuvertes;
} // namespace db

enum class Remplacement { Ecrit, ClePrise, Echec };
using ChampsLigne = QList<std::pair<QString, db::Valeur>>;

// A new row (ancienneCle empty) or the row of ancienneCle rewritten, moved
// under `cle` when the key changed. The new row is written before the old
// one goes, both in the same transaction: a failure or an interrupted run
// leaves the old row, never none. ClePrise: another row holds `cle`, and
// nothing is written.
Remplacement RemplacerLigne(db::BasesOuvertes& bases, const QString& table, const QString& champCle,
                            const QString& ancienneCle, const QString& cle, const ChampsLigne& champs);

// One text per row in key order: the fields named, tab-separated (a Null
// field empty). Empty when the table has no row or cannot be read.
QStringList LignesParCle(const db::Base& base, const QString& table, const QStringList& champs);
