#pragma once
// What the program asks of the system about itself.
#include <QString>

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

// A process of this machine as the system sees it now: gone, running since
// `debut` (clock ticks after the machine's start), or not known (its entry
// could not be read).
struct ProcessusMachine {
    enum class Etat { Absent, Present, Inconnu };
    Etat etat = Etat::Inconnu;
    quint64 debut = 0;
};
ProcessusMachine LireProcessus(qint64 pid);
