// Qt's remarks of a run without a desktop session stay off standard error;
// the program's own messages pass.
#include "platform/sys/MessagesQt.h"

#include <gtest/gtest.h>

TEST(MessagesQt, SeulesLesRemarquesDeQtSontFiltrees) {
    const std::pair<const char*, bool> cas[] = {
        {"QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-u'", true},
        {"QStandardPaths: runtime directory '/run/user/1000' is not owned by UID 1000", true},
        {"This plugin does not support propagateSizeHints()", true},
        {"This plugin does not support raise()", true},
        {"Erreur 3024 : base locale introuvable", false},
        {"la remarque QStandardPaths: XDG_RUNTIME_DIR not set citée", false},
    };
    for (const auto& [message, tu] : cas)
        EXPECT_EQ(MessageQtSansPortee(QString::fromUtf8(message)), tu) << message;
}
