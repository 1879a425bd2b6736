#pragma once
// What the engine reads besides the care sheet: the bases of the run, the
// dialog layer for its messages and questions, the request state (the
// professional's discipline and family, the currency), the clock, the care
// sheet's dialogs that pricing opens, and the debug trace.
#include <QString>
#include <functional>

class DialoguesTarification;
class Horloge;
struct ContexteExecution;
struct EtatRequete;
namespace db {
struct BasesOuvertes;
}
namespace dialogues {
class Dialogues;
}

struct ServicesTarification {
    const db::BasesOuvertes& bases;
    dialogues::Dialogues& ihm;
    EtatRequete& requete;
    const Horloge& horloge;
    DialoguesTarification& fenetres;
    // A line of the debug trace; nothing when unset.
    std::function<void(const QString&)> trace = {};
};

// The run's bases, dialogs, request state, clock, the care sheet's dialogs
// (answering as cancelled while none are registered) and trace.
ServicesTarification ServicesTarificationDe(ContexteExecution& ctx);
