#pragma once
// Repair and compaction of closed base files, and the automatic repair that
// a run makes when the previous one left the bases marked in use.
#include "platform/db/Erreur.h"

#include <QString>
#include <functional>
#include <optional>

struct ContexteExecution;

// The engine's numbers for a file that another process holds: the start-up
// lets them pass, another workstation may simply be using the group base.
bool EstErreurBaseEnService(int numero);

// The files of one compaction of the base `chemin`.
struct FichiersCompactage {
    QString base;
    QString sauvegarde; // <name without extension>.BAK beside the base
    QString temporaire; // first free BASEnnn.MDB beside the base
};
FichiersCompactage FichiersDeCompactage(const QString& chemin);

// A failed step: the engine's error and the text of the step.
struct EchecMaintenance {
    db::Erreur erreur;
    QString contexte;
    bool echec() const { return erreur.echec(); }
};

// The compaction without any message: a compacted copy is written beside
// the base, the old base becomes the backup and the copy takes its name.
// At every moment a complete base stands under the base's own name, so a
// process killed during it never loses the base.
EchecMaintenance CompacterFichierBase(const QString& chemin);

// Runs the engine's repair; sets ErreurMaintenanceBase (0, or the number
// of the failure) and shows the failure, except the in-use errors when
// told to let them pass. False for an empty path, without any message.
bool RepareBase(ContexteExecution& ctx, const QString& chemin, bool ignorerErreursEnService);
// Compacts the file; sets ErreurMaintenanceBase and shows the failure.
bool CompacteBase(ContexteExecution& ctx, const QString& chemin);

// Repairs and compacts the group base, then the local base when it is
// another file, with the bases of the run closed (the dictionary stays
// open), then opens them again. False when the command must stop (a
// failure that is no in-use error has been shown and traced, or the bases
// could not be opened again).
bool ReparationAutomatique(ContexteExecution& ctx);

// The maintenance window's logic, shown under MNT.
// The open-file dialog of "C&hanger"; nullopt when cancelled.
std::optional<QString> ChoisirBaseATraiter(ContexteExecution& ctx, const QString& cheminActuel);
// "&Exécuter": the ticked operations on the path as typed, each step
// appended to the log through `journal`; the compaction only after a
// successful repair. True when every ticked operation succeeded.
bool ExecuterMaintenance(ContexteExecution& ctx, const QString& chemin, bool reparer, bool compacter,
                         const std::function<void(const QString&)>& journal);
