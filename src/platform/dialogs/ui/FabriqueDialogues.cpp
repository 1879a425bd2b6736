/*
 * Picks the dialog layer from the environment at each call: a non-empty script variable gives the
 * scripted layer, anything else gives Qt's; an unset journal variable is passed on as an empty
 * string.
 */
#include "platform/dialogs/ui/FabriqueDialogues.h"

#include "platform/dialogs/DialoguesFichier.h"
#include "platform/dialogs/ui/DialoguesQt.h"

namespace dialogues {

std::shared_ptr<Dialogues> creerDialogues() {
    const QString script = qEnvironmentVariable("CARVONEL_DIALOGUES");
    if (!script.isEmpty())
        return std::make_shared<DialoguesFichier>(script, qEnvironmentVariable("CARVONEL_JOURNAL_DIALOGUES"));
    return std::make_shared<DialoguesQt>();
}

} // namespace dialogues
