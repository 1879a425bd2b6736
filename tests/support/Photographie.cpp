/*
 * Renders the widget to a PNG, creating the folder if needed; a failed ASSERT leaves only this
 * function, so the calling test continues.
 */
#include "support/Photographie.h"

#include <QDir>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

namespace test {

void EnregistrerImage(QWidget& w, const QString& nom) {
    const QString dossier = QStringLiteral(CARVONEL_TEST_ARTEFACTS);
    ASSERT_TRUE(QDir().mkpath(dossier));
    const QImage image = w.grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(dossier + u'/' + nom + QStringLiteral(".png")));
}

} // namespace test
