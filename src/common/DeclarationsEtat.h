#pragma once
// The run's state that headers name by reference only, declared once: a
// header that takes the request, the clock, the bases or the dialog layer
// needs none of their definitions.
class Horloge;
struct EtatRequete;
namespace db {
struct BasesOuvertes;
}
namespace dialogues {
class Dialogues;
}
