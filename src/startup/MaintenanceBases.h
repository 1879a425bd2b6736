#pragma once
// Repair and compaction of closed base files, and the automatic repair that
// a run makes when the previous one left the bases marked in use.
#include "common/DeclarationsEtat.h"
#include "platform/db/Erreur.h"
#include "platform/db/Moteur.h"

#include <QString>
#include <functional>
#include <optional>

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

// The compaction without any message (platform/db's compacterBase): a
// compacted copy beside the base, the old base copied as the backup, the
// copy's content put into the base in place. At every moment a complete
// base stands under the base's own name, with its owner and permissions,
// so a process killed during it never loses the base; a base that another
// run has open is left untouched (an in-use error).
EchecMaintenance CompacterFichierBase(const QString& chemin);

// Runs the engine's repair; sets ErreurMaintenanceBase (0, or the number
// of the failure) and shows the failure, except the in-use errors when
// told to let them pass. False for an empty path, without any message. A
// repair that could not keep every row succeeds (the base is whole again)
// but says which tables lost how many rows in a message; `bilan` tells it
// to the caller.
bool RepareBase(EtatRequete& requete, dialogues::Dialogues& ihm, const QString& chemin,
                bool ignorerErreursEnService, db::BilanReparation* bilan = nullptr);
// One line per table that the repair could not keep whole.
QStringList LignesPertesReparation(const db::BilanReparation& bilan);
// Compacts the file; sets ErreurMaintenanceBase and shows the failure.
bool CompacteBase(EtatRequete& requete, dialogues::Dialogues& ihm, const QString& chemin);

// Repairs and compacts the group base, then the local base when it is
// another file, with the bases of the run closed (the dictionary stays
// open), then opens them again. False when the command must stop (a
// failure that is no in-use error has been shown and traced, or the bases
// could not be opened again).
bool ReparationAutomatique(db::BasesOuvertes& bases, EtatRequete& requete, const Horloge& horloge,
                           dialogues::Dialogues& ihm);

// The maintenance window's logic, shown under MNT.
// The open-file dialog of "C&hanger"; nullopt when cancelled.
std::optional<QString> ChoisirBaseATraiter(const EtatRequete& requete, dialogues::Dialogues& ihm,
                                           const QString& cheminActuel);
// "&Exécuter": the ticked operations on the path as typed, each step
// appended to the log through `journal`; the compaction only after a
// successful repair. True when every ticked operation succeeded and the
// repair kept every row (the window then closes).
bool ExecuterMaintenance(EtatRequete& requete, dialogues::Dialogues& ihm, const QString& chemin, bool reparer,
                         bool compacter, const std::function<void(const QString&)>& journal);
