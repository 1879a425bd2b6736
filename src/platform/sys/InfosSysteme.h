#pragma once
// What the program asks of the system about itself.
#include <QString>

#include <optional>

namespace dialogues {
class Dialogues;
}

// The system version text. Its callers only test whether it begins with
// "NT" (the family with the modern networking and process services); Linux
// gives them that family: "NT Linux <kernel version>".
QString VersionSystemeFSE();

// The folder chosen through the dialog layer, exactly as the dialog gives
// it, or an empty text when cancelled or when the answer is not a folder.
QString ChoisirRepertoire(dialogues::Dialogues& ihm, const QString& titre);

// The space this process's numbers mean something in, as 8 hex digits: a
// hash of the host name, the system's boot and the process-number space (a
// container has its own), so that two workstations of one name, a machine
// and a container of it, or one boot and the next never share it. When the
// system does not tell the boot or the space (no /proc, or one of another
// space), a random one of this process: no other run is then taken for
// one of this space, whose end could be judged here.
QString EspaceProcessus();
// Whether a /proc is this process's own space's, from its "self" link
// `soi` and this process's status there: "self" names this process and the
// status lists one number for it. A /proc of an outer space lists the
// outer number first, then the inner ones: "self" may then name this
// process by a coincidence of numbers.
bool ProcDeCetEspace(const QByteArray& soi, const QByteArray& statut, qint64 pid);

// A process of this space as the system sees it now: gone, running since
// `debut` (clock ticks after the machine's start), or not known (alive but
// hidden from /proc, or its entry unreadable). Only the system's "no such
// process" makes it gone.
struct ProcessusMachine {
    enum class Etat { Absent, Present, Inconnu };
    Etat etat = Etat::Inconnu;
    quint64 debut = 0;
};
ProcessusMachine LireProcessus(qint64 pid);
// What the system's two answers say of a process: `erreurSignal`, the
// error of a null signal sent to it (0 when it went), and its start as
// /proc gives it (nullopt when /proc does not show it).
ProcessusMachine JugerProcessus(int erreurSignal, std::optional<quint64> debutLu);
