#pragma once
// Starting outside programs. A program is always given as an argument
// vector (program, then each argument as it must reach it): no shell reads
// it, so blanks, quotes and shell characters in paths and arguments reach
// the program untouched. Nothing is ever stopped by name.
#include <QStringList>
#include <cstdint>
#include <optional>

namespace dialogues {
class Dialogues;
}

// What the last start left behind (the old process-wide variables): the
// process id, the "handle" (here the id again when the process could be
// waited for, else 0) and the result of the last wait (0 when the program
// ended, -1 when it could not be waited for).
struct EtatProcessus {
    std::int32_t IdProcessusLance = 0;
    std::int32_t HandleProcessusLance = 0;
    std::int32_t ResultatAttenteProcessus = 0;
};

// The command as the message and the traces show it: each argument with
// blanks or quotes between double quotes.
QString texteCommande(const QStringList& commande);

// Starts the program; unless retourImmediat, waits for its end without a
// time limit. styleFenetre is the old show-window code, kept for the
// callers: a Linux program chooses its own windows. On failure, when
// afficherErreurs, shows "Impossible de démarrer : " with the command, the
// error number and its description (through `ihm`; nothing is shown without
// one). What the start leaves goes into `etat`. True when the program was
// started.
bool LancerProgramme(EtatProcessus& etat, dialogues::Dialogues* ihm, const QStringList& commande,
                     std::int16_t styleFenetre, bool afficherErreurs, bool retourImmediat);

// Starts the program, waiting for its end when attendreFin. The extra
// creation flags are added to the normal priority class as the old program
// did; only their overflow matters here (it is an error, always shown).
bool LancerProcessus(dialogues::Dialogues* ihm, const QStringList& commande, bool afficherErreurs,
                     bool attendreFin, std::int32_t drapeauxCreation);

// How a program started with a time limit ended.
enum class FinProgramme {
    Terminee, // it ended by itself
    Arretee,  // still running at the limit: stopped, by its own id
};

// Starts the program without a shell or a message, and waits for its end
// at most `delaiMs` milliseconds; a program still running then is stopped
// and its end awaited, so that it never runs on behind its caller. nullopt
// when it could not be started. What the start leaves goes into `etat`.
// `descripteurGarde` (a lock's descriptor): the program inherits it, so
// that what the lock guards stays guarded as long as the program runs,
// even when its caller is killed; it then leads a process group of its
// own, stopped whole at the limit.
std::optional<FinProgramme> LancerProgrammeAvecDelai(EtatProcessus& etat, const QStringList& commande,
                                                     int delaiMs, int descripteurGarde = -1);
