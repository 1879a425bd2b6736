#pragma once
// Base files for tests: a temporary folder and files made from plain SQL
// text with SQLite itself, as the schema files of data/ make them.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace test {

// Creates (or adds to) the file with the statements; false and a message on
// the first that fails.
bool creerBase(const QString& chemin, const QStringList& instructions, QString* message = nullptr);
// One value read through a fresh connection of its own: what another
// process would see on disk.
QString lireSql(const QString& chemin, const QString& requete);

} // namespace test
