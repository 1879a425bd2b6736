#pragma once
// Yearly backups of received files: a folder "<prefix><year>" beside the
// file, and in it the file's base name, "_", a digit from 1 to 9, "." and
// the day of the year on three digits.
#include <QByteArray>
#include <QDate>
#include <QString>

namespace retours {

// The folder (ending with "/") for `repertoire` (ending with "/", or empty
// for the current directory).
QString DossierSauvegarde(const QString& repertoire, const QString& prefixe, const QDate& jour);

// The backup path for `nomFichier` in `dossier`: the first of the nine names
// that holds no file of non-zero length, the ninth when all nine are taken.
// A name that already holds exactly `contenu` is taken first, so that a file
// backed up by a run stopped before it removed the original is not copied
// twice; then any file of the folder holding exactly `contenu` (the same
// return received again under another name).
QString NomSauvegarde(const QString& dossier, const QString& nomFichier, const QDate& jour,
                      const QByteArray* contenu = nullptr);

// The folder made when missing, the bytes written under a temporary name
// and renamed over `cible`, then the received file removed. False when the
// copy or the removal failed (the received file then stays when the copy
// failed).
bool CopierPuisSupprimer(const QString& source, const QByteArray& contenu, const QString& cible);

} // namespace retours
