#pragma once
// The small record operations of the dashboard on one care sheet (FSE), one
// lot (FSE_LOT) or one host file (FICHIER_RSS) of the group base: each opens
// what it needs, works on one row and closes it; a database failure gives
// the empty result and shows nothing.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace db {
class Base;
struct BasesOuvertes;
} // namespace db

namespace tableau {

// The care sheet's information groups as stored at validation; empty when
// there is no such sheet.
QByteArray LireGroupeInfoFSE(const db::Base& groupe, const QString& numero);
// Sets or clears the deferred sending of the sheet; false when it is not
// found or the write failed.
bool MAJ_DiffererEnvoi(const db::Base& groupe, const QString& numero, bool differer);
// The lot's host-file id; 0 for the id 0, a missing lot or one in no file.
std::int32_t LireIDFichierLot(const db::Base& groupe, std::int32_t idLot);
// The lot's formatted data; empty for the id 0 or a missing lot.
QString LireDonneesLot(const db::Base& groupe, std::int32_t idLot);
// Three lines (CR LF each) describing the lot; empty for the id 0 or a
// missing lot.
QString DescriptionLot(const db::Base& groupe, std::int32_t idLot);
// Puts the lot's sheets back into no lot and deletes the lot row, in one
// transaction; false, nothing changed, when either could not be done.
bool SupprimerLot(db::BasesOuvertes& bases, std::int32_t idLot);

// The text of "Localiser le fichier hôte" for the IDLot cell of a list row.
// Only shown: no path it names is opened.
QString TexteFichierHote(const db::Base& groupe, const QString& celluleIDLot);
inline const QString kTitreFichierHote = QStringLiteral("Informations sur le fichier hôte");

} // namespace tableau
