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
// The table's b-tree damaged as a torn write leaves one: its root's last
// child pointed back at its first leaf, so that a seek beyond that leaf's
// rows lands among them again. The table must span several leaves; false
// otherwise or on a failure.
bool endommagerArbreTable(const QString& chemin, const QString& table);

} // namespace test
