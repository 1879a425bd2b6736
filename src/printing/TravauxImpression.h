#pragma once
// The print jobs of a care sheet, of a receipt and of a lot slip: each
// prepares what its report reads in the group base, makes sure the report's
// saved query is there with its fixed text, and prints through ImprimerEtat
// on the destination the professional chose, the sheet or lot going to the
// report as a parameter. Each shows why it printed nothing, and answers true
// only when the report was printed, previewed or exported.
#include "printing/ServicesImpression.h"
#include "printing/TableEditionFSE.h"

#include <QDate>
#include <QString>

namespace db {
class Base;
struct Erreur;
} // namespace db
namespace dialogues {
class Dialogues;
}

// The report types the jobs print.
inline constexpr qint16 kEtatQuittance = 1;
inline constexpr qint16 kEtatBordereau = 2;
inline constexpr qint16 kEtatListeFactures = 3;
inline constexpr qint16 kEtatFeuilleDeSoins = 5;
inline constexpr qint16 kEtatBonExamen = 10;
inline constexpr qint16 kEtatInfosFeuille = 18;

// The saved queries the reports read, with their fixed texts.
inline const QString kRequeteFacture = QStringLiteral("SQLEditFacture");
inline const QString kRequeteBordereau = QStringLiteral("SQLEditBordereau");
inline const QString kRequeteFSEManuelle = QStringLiteral("SQLEditFSEManuelle");
QString TexteRequeteEtat(const QString& nom);

// The saved query with that text: made when missing, replaced when its text
// differs, left alone otherwise (another workstation may be reading it).
db::Erreur AssurerRequete(const db::Base& base, const QString& nom, const QString& sql);
// The same for a report about to print: when the query cannot be made as
// the print needs it (the base held by another workstation, read-only), the
// report would read an older text; the box says why under `titre`, ending
// "Impression abandonnée.", and false: nothing is printed.
bool RequeteEtatPrete(dialogues::Dialogues& ihm, const db::Base& base, const QString& nom, const QString& sql,
                      const QString& titre);

// The receipt of a stored care sheet (type 1, PARAMETRES 61), from its row
// of EditionFacture.
bool ImprimerQuittance(const ServicesImpression& services, qint32 numero);
// The transmission slip of a file, or of one of its lots (0: every lot).
bool ImprimerBordereauLot(const ServicesImpression& services, qint32 idFichier, qint32 idLot);
// The transmission slip of the lots created from `debut` to `fin`, both
// days included, on that destination (which becomes the printer used).
bool ImprimerBordereauPeriode(const ServicesImpression& services, const QDate& debut, const QDate& fin,
                              QString& destination);
// The care-sheet form (type 5, PARAMETRES 80) or, when `type` is 18, the
// information sheet (PARAMETRES 61) of a sheet held in memory; `type`
// becomes 5 unless it was 18. An empty number stands for "0".
bool ImprimerFeuilleDeSoins(const ServicesImpression& services, const QByteArray& groupes,
                            const InfosEditionFSE& infos, bool duplicata, const QString& numero,
                            qint16& type);
// The same two reports for a stored care sheet.
bool ImprimerQuittanceFSE(const ServicesImpression& services, qint32 numero, bool duplicata, qint16& type);
// The examination slip of a stored care sheet (type 10, PARAMETRES 61).
bool ImprimerBonExamen(const ServicesImpression& services, qint32 numero);
