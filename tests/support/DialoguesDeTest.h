#pragma once
// Scripted dialogs for a test: every unexpected or mismatched box, and every
// expected box never shown, becomes a test failure when verifier() runs,
// which the destructor does. Hold it in a shared_ptr put in the run context
// and let it die with the test.
#include "platform/dialogs/DialoguesScriptes.h"

#include <memory>

class DialoguesDeTest : public dialogues::DialoguesScriptes {
public:
    ~DialoguesDeTest() override;
    void verifier();
    // The real wait window, offscreen, so that a test can look at it.
    std::unique_ptr<dialogues::FenetreAttente> attente(const dialogues::Attente& a) override;
};

struct ContexteExecution;

// Puts fresh scripted dialogs in the context and hands them back.
std::shared_ptr<DialoguesDeTest> installerDialogues(ContexteExecution& ctx);
