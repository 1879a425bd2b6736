/*
 * Round trips text and bytes through the Windows-1252 codec and checks its substitute for a
 * character outside the page.
 */
#include "foundation/Cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, CaracteresSpeciauxAllerRetour) {
    const QString texte = QString::fromUtf8("€ œ « » é Ÿ ‰");
    const QByteArray octets = cp1252::encoder(texte);
    EXPECT_EQ(octets, QByteArray("\x80 \x9C \xAB \xBB \xE9 \x9F \x89"));
    EXPECT_EQ(cp1252::decoder(octets), texte);
}

TEST(Cp1252, ChaqueOctetSeRelitALIdentique) {
    // A few byte values have no assigned character, and they too must decode distinctly.
    QByteArray tous;
    for (int i = 0; i < 256; ++i)
        tous.append(static_cast<char>(i));
    EXPECT_EQ(cp1252::encoder(cp1252::decoder(tous)), tous);
}

TEST(Cp1252, CaractereHorsPageDevientPointDInterrogation) {
    EXPECT_EQ(cp1252::encoder(QString::fromUtf8("a\u4e2db")), QByteArray("a?b"));
}
