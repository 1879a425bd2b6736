#pragma once
// What the engine reads besides the care sheet: the bases of the run, the
// dialog layer for its messages and questions, and the request state (the
// professional's family, the error left by a date check).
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
};

// The run's bases, dialogs and request state.
ServicesTarification ServicesTarificationDe(ContexteExecution& ctx);
