#pragma once
// The dialog layer a run uses: the script named by CARVONEL_DIALOGUES when
// it is set (with the journal named by CARVONEL_JOURNAL_DIALOGUES), else Qt.
#include "platform/dialogs/Dialogues.h"

#include <memory>

namespace dialogues {

std::shared_ptr<Dialogues> creerDialogues();

} // namespace dialogues
