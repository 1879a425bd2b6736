#pragma once
// The wait window on a screen (LECT_PA), for the implementations of the
// dialog layer that show windows.
#include "platform/dialogs/Dialogues.h"

#include <memory>

namespace dialogues {

// Shown at once and painted; nothing is shown without a Qt application.
std::unique_ptr<FenetreAttente> montrerAttenteQt(const Attente& a);

} // namespace dialogues
