/*
 * Turns each entry of the script's report into a non-fatal test failure, and shares one dialog
 * object between the run context and the test that scripts it.
 */
#include "support/DialoguesDeTest.h"

#include "common/ContexteExecution.h"
#include "platform/dialogs/ui/AttenteQt.h"

#include <gtest/gtest.h>

DialoguesDeTest::~DialoguesDeTest() {
    verifier();
}

void DialoguesDeTest::verifier() {
    for (const QString& e : bilan())
        ADD_FAILURE() << e.toStdString();
}

std::unique_ptr<dialogues::FenetreAttente> DialoguesDeTest::attente(const dialogues::Attente& a) {
    return dialogues::montrerAttenteQt(a);
}

std::shared_ptr<DialoguesDeTest> installerDialogues(ContexteExecution& ctx) {
    auto d = std::make_shared<DialoguesDeTest>();
    ctx.dialogues = d;
    return d;
}
