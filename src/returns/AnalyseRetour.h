#pragma once
// The analysis of one return file delivered by a network: an acknowledgement
// (ARL) translated by the card services into NOEMIE rows "930" that date
// their lot, or a NOEMIE return whose rejected invoices become NOEMIE rows
// "900" and "R," lines of B_XMD.FAC and whose payments become PAIEMENTS rows
// and "P," lines; then the file is backed up beside itself and removed.
//
// Imported once: the rows, the file's fingerprint and the B_XMD.FAC lines
// (recorded for this run's exchange directory, handed over after the
// commit, and by the next run there when this one is killed) are written in
// one transaction; the backup and the removal follow and are finished by
// any later reading of the same file. A run stopped at any point leaves
// either nothing or the whole import, the same file read again never writes
// its rows twice, and of two workstations reading it one announces its
// lines.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

class Horloge;
struct ContexteExecution;
struct EtatRequete;
namespace db {
struct BasesOuvertes;
class Base;
struct Erreur;
} // namespace db
namespace dialogues {
class Dialogues;
}

namespace retours {

// What the analysis and the ART processing use of the run, so that the
// transmission session and UT2 call them with what they hold.
struct ServicesRetours {
    db::BasesOuvertes* bases = nullptr;
    dialogues::Dialogues* ihm = nullptr;
    const Horloge* horloge = nullptr;
    QString repEchange; // ending with "/": B_XMD.FAC lies there
    // The run's request: B_XMD.FAC is handed over to its exchange directory.
    const EtatRequete* requete = nullptr;
    // A line of the transfer log (transf.log).
    std::function<void(const QString&)> tracer;
    // A line for the command's answer; empty: none.
    std::function<void(const QString&)> rapporter;
    // The card services' Traduire_ARL with one input zone: its code, the
    // answer in `sortie`.
    std::function<std::int32_t(const QByteArray& entree, QByteArray& sortie)> traduireARL;
    // Shows the card-services input in the group viewer first; empty when
    // the setting does not ask for it.
    std::function<void(const QByteArray&)> afficherGroupes;
};

// The services of a run context: its bases, dialogs, clock, exchange
// directory, transfer log, card services and group viewer setting.
ServicesRetours ServicesDuContexte(ContexteExecution& ctx);

// Result of a damaged NOEMIE file (a file opened and not closed): nothing is
// written, the file is moved into "Endommage_<year>/" beside it.
inline constexpr std::int32_t kFichierEndommage = -2;
// Result of a failed copy into the backup, or of a failed removal.
inline constexpr std::int32_t kEchecSauvegarde = -1;
// Result of an error of the group base: nothing of the file is written, the
// file stays in place, the engine's text goes to the transfer log.
inline constexpr std::int32_t kErreurBase = -3;
// Result of a commit of the file's rows that the disk left in doubt (it may
// have landed): the doubt is said to the user and, through `rapporter`, in
// the answer; the file stays in place. The next reading finds the import
// when it landed (nothing written again, its B_XMD.FAC lines handed over
// from their record by the next run) and imports the file once when not.
inline constexpr std::int32_t kIssueIncertaine = -4;

// `repertoire` ends with "/", or is empty for the current directory.
// 0: analysed (or already analysed), backed up and removed; a positive
// value: the card services' translation status, nothing written, the file
// left in place; kEchecSauvegarde, kFichierEndommage, kErreurBase,
// kIssueIncertaine (the engine's error then in `doute`). A backed-up NOEMIE
// payment file is appended to `listeFichiersARL` ("|"-separated) when
// PARAMETRES 98 is 1.
std::int32_t AnalyseFichierRetour(const ServicesRetours& s, const QString& repertoire,
                                  const QString& nomFichier, QString& listeFichiersARL,
                                  db::Erreur* doute = nullptr);

// The folder where the analysis keeps this year's copies of the return
// files it reads: "Rt_<year>/" beside them, "Noe_<year>/" for the partners'
// kit (network 3), which leaves its returns in its own reception folder.
QString DossierCopiesRetours(ContexteExecution& ctx);

// The table that records the files imported (group base): a file's
// fingerprint, name, date and the B_XMD.FAC lines it gave.
inline constexpr const char* kTableRetoursImportes = "RETOURS_IMPORTES";
// Creates it in a group base that lacks it.
db::Erreur CreerTableRetoursImportes(const db::Base& groupe);

} // namespace retours
