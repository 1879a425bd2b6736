#pragma once
// What the dashboard's menus do to the base and to the exchange files, away
// from its widgets: deleting or marking a care sheet (with its line of
// B_FSESUP.REP), unformatting a host file, copying a lot's data, and the
// texts of their questions and refusals. Each change is one transaction:
// a run killed in the middle leaves the old state or the new one.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

class Horloge;
struct EtatRequete;
namespace db {
class Base;
struct BasesOuvertes;
} // namespace db

namespace tableau {

inline const QString kFichierSuppressions = QStringLiteral("B_FSESUP.REP");
inline const QString kTitreSuppression = QStringLiteral("Suppression de facture");
inline const QString kTitreDeformatageLot = QStringLiteral("Déformatage de lot");
inline const QString kTitreDeformatageFichier = QStringLiteral("Déformatage de fichier");
inline const QString kTitreCopieLot = QStringLiteral("Enregistrement de lot formaté");

// The deletion question of a sheet; a degraded-mode sheet is only marked.
QString QuestionSuppression(const QString& numero, const QString& beneficiaire, bool degrade);
QString MessageFSEChargeeTLA(const QString& numero);
QString QuestionDeformatageLot(const QString& description, const QString& noLot);

// Deletes the sheet (its FSE row, its EditionFacture row and, for a visit
// sheet, its FACT_TLA row) or, when `marquer`, marks it deleted ("SP",
// acknowledged today), and adds its number to B_FSESUP.REP of the exchange
// directory through the after-commit hand-over: once the deletion is
// committed, the line is written by this run or a later one, exactly once.
// False, nothing changed, when the FSE row is not there or cannot be
// written.
bool SupprimerFacture(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                      const QString& numero, bool marquer, bool visite);

// StatutTLA of a visit sheet prepared on the workstation and not yet loaded
// into the portable reader.
inline constexpr std::int16_t kStatutTLAEnAttente = 1;

// The rows of a deletion, inside the caller's transaction: the FSE row
// deleted (or marked, as above), and once it went, its EditionFacture row
// and, for a visit sheet, its FACT_TLA row. With `statutTLA`, only a sheet
// in that portable-reader state is touched. False, and nothing changed,
// when there is no such FSE row or it could not be written.
bool SupprimerLignesFacture(const db::Base& g, const QString& numero, bool marquer, bool visite,
                            const QDate& aujourdhui, std::optional<std::int16_t> statutTLA = std::nullopt);
// The pending record of a visit sheet; false when there was none.
bool SupprimerFactTLA(const db::Base& g, const QString& numero);
// A visit sheet prepared for the portable reader and still waiting for it,
// deleted with its rows in one transaction; the host is not told (the
// deletion from the reader window). False, nothing changed, when the sheet
// is not there or was loaded into the reader meanwhile.
bool SupprimerFSEVisite(db::BasesOuvertes& bases, const QString& numero);

// Unformats the host file of the lot (id 0: a sheet in no lot): its lots
// leave it, their sheets lose their state, its FICHIER_RSS and
// ETAT_TRANSMISSION rows go. The code of the refusal (1 to 8), or 0 once
// committed; `nomFichier` then names the file to delete from the disk.
// Any refusal rolls everything back.
int DeformaterFichier(db::BasesOuvertes& bases, std::int32_t idLot, QString& nomFichier);
// The text of a refusal code, followed by the line saying it was cancelled.
QString MessageDeformatageFichier(int code);

// The lot's formatted data as stored; empty for the id 0 or a missing lot.
QByteArray LireOctetsLot(const db::Base& groupe, std::int32_t idLot);
// Writes them whole into the file, replacing it; false when it could not,
// `raison` (when given) then saying why in French.
bool EcrireOctets(const QString& chemin, const QByteArray& octets, QString* raison = nullptr);

// The file a lot's data is copied to: the exchange directory, "lot", the
// lot number and ".dat"; empty for a number that would name a path.
QString CheminCopieLot(const QString& repEchange, const QString& noLot);

} // namespace tableau
