#pragma once
// Lot formatting: each lot found by the lot search is built into its
// information groups, formatted and signed by the card services, then
// recorded. A lot's FSE_LOT row, the care sheets it takes and the lot
// counter change in one transaction, after the services accepted the lot,
// so a lot is recorded whole or not at all.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

namespace db {
struct Erreur;
}
struct ContexteExecution;
struct EtatFormatage;
struct LotAFormater;
struct ParametresFormatage;

// The answer file of CFL and CHN.
inline const QString kReponseFormatage = QStringLiteral("B_CFL.REP");
// The number of a base error as an answer line of the formatting gives it:
// four digits at most (999 otherwise).
int CodeReponseBase(const db::Erreur& e);

// What the formatting shows while it works: a message, and the progress
// (percentage, or -1 to hide it).
struct SuiviFormatage {
    std::function<void(const QString&)> message;
    std::function<void(int)> avancement;
    // The window is unloaded (a file whose regime has no destination type).
    std::function<void()> fermer;
};

// The lot number that follows the stored one: "001" after "999", else the
// stored text read as a number plus one, on at least 3 digits.
QString NumeroLotSuivant(const QString& stocke);

// Fields 1 to 8 of the lot header (group 8), the same for every lot of a
// run: approval, billing number and key, lot name, situation, emitter type
// and number, date.
QByteArray ChampsEnteteLot(const ParametresFormatage& p, const QString& agrement, const QString& nomLot,
                           const QString& dateAAAAMMJJ);
// The lot name: the CNDA emitter name when re-routing, else the structure's
// name; the professional's name when that is blank; normalised, cut to 40.
QString NomDuLot(const ParametresFormatage& p, bool reroutageCNDA, bool normaliser);
// Groups 8, 6, 9 and the health-centre group, as the services take them.
QByteArray TamponLot(const QByteArray& champsEntete, const QString& numeroLot, const LotAFormater& lot,
                     const QByteArray& factures, const QByteArray& groupeCentreSante);

// Formats and records the lots 1 to NbLotsFormates. 0 when all were
// recorded; else the services' code (or a base error number) of the lot
// that stopped the run, after its answer line was written.
std::int32_t FormatageLOT(ContexteExecution& ctx, EtatFormatage& etat, const SuiviFormatage& suivi);
