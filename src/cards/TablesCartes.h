#pragma once
// Reading one row of a table by its primary key, the way the card routines
// look up labels, offices and error texts.
#include "platform/db/Moteur.h"

#include <QList>
#include <QStringList>
#include <optional>

// The row of `table` whose PrimaryKey equals `cle`, as the values of
// `colonnes` in that order; nullopt when there is no such row. The error is
// that of opening, indexing or seeking (the table missing, a base not open).
db::Erreur LireLigneParCle(const db::Base& base, const QString& table, const QList<db::Valeur>& cle,
                           const QStringList& colonnes, std::optional<QList<db::Valeur>>& ligne);

// One column of that row; nullopt when there is no row or on any error.
std::optional<db::Valeur> ValeurParCle(const db::Base& base, const QString& table,
                                       const QList<db::Valeur>& cle, const QString& colonne);
