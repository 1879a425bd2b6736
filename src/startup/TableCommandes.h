#pragma once
// The command table, kept as data: one row per command code with the name of
// its handler in the registry of handlers (common/Gestionnaires.h), whether it
// counts as a main command, its answer file, when the start-up sequence
// serves it, and the dispatcher's own steps where the command has some.
#include "common/Gestionnaires.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <span>

struct ContexteExecution;
class ServicesDemarrage;
struct EtatDispatcheur;
struct LigneTable;

// When the start-up sequence hands the command to its handler.
enum class Moment {
    AvantBases,     // before any base is opened (MNT, LIB)
    DicoSeul,       // with the dictionary base alone (LPN)
    AvantControles, // after the bases and the host identity, before the gates
                    // and the dirty flag (VER, the empty command)
    Normal,         // after the whole start-up sequence
};

// Whether the command counts as a main command (CommandeTraitee, which lets
// the end step remind of a planned archiving).
enum class Principale { Non, Oui, SansOption /* only without "#n" */ };

// The dispatcher's own steps for a row, around or instead of a plain call of
// its handler.
using Deroulement = void (*)(ContexteExecution&, ServicesDemarrage&, const EtatDispatcheur&,
                             const LigneTable&);

struct LigneTable {
    const char* code;
    // The handler's name in the registry; nullptr when the dispatcher answers
    // itself (VER, the empty command) or does nothing (000).
    const char* gestionnaire;
    Principale principale;
    // The answer file the handler writes; nullptr when it writes none (a
    // handler not built yet then answers in B_<command>.REP).
    const char* fichierReponse;
    Moment moment = Moment::Normal;
    // The handler that "#n" calls first (the holder-code window of LPS and
    // LPN) or instead (the set-up without card of MED).
    const char* avecOption = nullptr;
    // Null: the handler is called, nothing more.
    Deroulement deroulement = nullptr;
};

std::span<const LigneTable> TableCommandes();
// The row of a command code (already in capitals); null for a command the
// table does not hold.
const LigneTable* TrouverCommande(const QString& code);

// The test console's entries: windows that no command opens (their
// openers are left to the caller), run from the console only, through a
// second table that the dispatcher consults when ModeConsoleTest is set. A
// host sending one of their codes gets "Fonction «…» non supportée." as for
// any code it does not know. Each runs after the whole start-up sequence
// and is not a main command. Adding one is a row here and the registration
// of its handler by its subsystem.
struct EntreeEssai {
    const char* libelle; // the caption of its console button
    LigneTable ligne;
};
std::span<const EntreeEssai> EntreesEssai();
// The row of a code for a run: the host's table, then, for a run of the
// console, its entries.
const LigneTable* TrouverCommande(const QString& code, bool modeConsoleTest);

// Every handler name the table calls, once each.
QStringList NomsGestionnairesTable();

// Runs the row: marks a main command, then its steps or its handler.
void ExecuterLigne(ContexteExecution& contexte, ServicesDemarrage& services, const EtatDispatcheur& etat,
                   const LigneTable& ligne);

// Calls a handler of the row by name, with the row's answer file. The
// handler's status, 0 for a handler not built yet.
int AppelerGestionnaire(ContexteExecution& contexte, ServicesDemarrage& services, const LigneTable& ligne,
                        AppelGestionnaire appel);

// The failure answer a command's handler writes before its work, written
// by the start-up sequence as soon as the command line is read: a run
// killed before its handler starts (opening or repairing the bases) leaves
// that failure, never an earlier run's success. Only for the commands whose
// handler begins with such a line; nullopt for the others (CFL writes no
// preliminary answer, a cancelled holder code of LPS#n answers nothing…).
struct ReponsePrealable {
    QString fichier; // the answer file's name in the exchange directory
    QString ligne;
};
// `modeConsoleTest`: the console's entries (FAC, CTA…) count as commands.
std::optional<ReponsePrealable> ReponsePrealableCommande(const QString& code, std::int16_t option,
                                                         bool modeConsoleTest = false);

// The answer files a run of the command may write (the row's, else
// B_<command>.REP; CFL and CHN go on to XMD and NOE, XMD to NOE; the
// payment windows' B_SLD.REP), which the
// start-up removes before anything else: a run killed before it answers
// leaves nothing rather than an earlier run's answer. Empty for a code the
// table does not hold.
QStringList ReponsesDeLaCommande(const QString& code, bool modeConsoleTest = false);

// A command that records money the host sends again, the same, after a run
// it heard no end of (killed, or its commit left in doubt), whose request
// its parameter file tells at the start: that file, and the answer files
// that tell the host its outcome (the first is the one the exit code
// follows).
struct DemandeRejouable {
    QString parametres;
    QStringList reponses;
};
std::optional<DemandeRejouable> DemandeRejouableDe(const QString& code, bool modeConsoleTest = false);
