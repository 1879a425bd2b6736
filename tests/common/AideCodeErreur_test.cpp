#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "support/ContexteCartes.h"

#include <gtest/gtest.h>

// The help of an error number comes from the dictionary delivered with the
// program; a number without a row, or no dictionary at all, gives no help.
TEST(AideCodeErreur, LueDansLeDictionnaire) {
    ContexteCartes c;
    EXPECT_TRUE(AideCodeErreur(c.ctx.communs, c.ctx.bases, 0xF001)
                    .startsWith(QStringLiteral("Insérez votre carte CPS")));
    EXPECT_TRUE(AideCodeErreur(c.ctx.communs, c.ctx.bases, 0x7FFFFFFF).isEmpty());
}

TEST(AideCodeErreur, SansDictionnaireAucuneAide) {
    ContexteExecution ctx;
    EXPECT_TRUE(AideCodeErreur(ctx.communs, ctx.bases, 0xF001).isEmpty());
}
