#include "support/DialoguesDeTest.h"

#include "common/ContexteExecution.h"

#include <gtest/gtest.h>

DialoguesDeTest::~DialoguesDeTest() {
    verifier();
}

void DialoguesDeTest::verifier() {
    for (const QString& e : bilan())
        ADD_FAILURE() << e.toStdString();
}

std::shared_ptr<DialoguesDeTest> installerDialogues(ContexteExecution& ctx) {
    auto d = std::make_shared<DialoguesDeTest>();
    ctx.dialogues = d;
    return d;
}
