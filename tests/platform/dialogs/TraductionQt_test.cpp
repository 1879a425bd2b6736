/*
 * Installs Qt's French texts on the running application, checks two button captions, then removes
 * them and checks that English is back.
 */
#include "platform/dialogs/ui/TraductionQt.h"

#include <QApplication>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

TEST(TraductionQt, LesBoutonsDeQtSontEnFrancais) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    // Noted first, so that only the new translators are deleted; deleting a QTranslator also
    // uninstalls it.
    const auto avant = app->findChildren<QTranslator*>();
    ASSERT_TRUE(installerTraductionQt(*app));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Annuler");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Oui");
    // Other tests of this executable keep Qt's own texts.
    for (QTranslator* t : app->findChildren<QTranslator*>())
        if (!avant.contains(t)) delete t;
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

} // namespace
