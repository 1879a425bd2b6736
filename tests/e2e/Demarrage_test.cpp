#include "ExecutionCarvonel.h"

#include <gtest/gtest.h>

namespace {

TEST(Demarrage, VerEcritSaReponseSansFenetre) {
    ExecutionCarvonel run;
    ASSERT_EQ(run.executer(QStringLiteral("VER@") + run.echange()), 0) << run.sortieErreur().toStdString();
    const QList<QByteArray> lignes = run.fichier(QStringLiteral("B_VER.REP")).split('\n');
    ASSERT_EQ(lignes.size(), 10);
    EXPECT_EQ(lignes.at(0), QByteArray("3.1.0\r"));
    EXPECT_TRUE(lignes.at(1).startsWith("Version 3.1 du ")) << lignes.at(1).toStdString();
    EXPECT_TRUE(lignes.at(1).endsWith("  (Version 32 Bits)\r"));
    EXPECT_EQ(lignes.at(4), QByteArray("1.31\r"));
    // CP1252: "é" is one byte.
    EXPECT_EQ(lignes.at(5), QByteArray("Bas\xE9"
                                       "e sur la version 1.31 du cahier des charges SESAM-VORARA\r"));
    EXPECT_EQ(lignes.at(6), QByteArray("Int\xE9gr\xE9"
                                       "e dans le logiciel MEDILOG 7.2 Cabinet\r"));
    EXPECT_EQ(lignes.at(7), QByteArray("N\r"));
    EXPECT_EQ(lignes.at(8), QByteArray("\r"));
    EXPECT_TRUE(run.journal().isEmpty());
}

// The host starts one process per function: a command without a window must
// not pay for the Qt application (a platform that cannot start would abort it).
TEST(Demarrage, VerNeFaitPasLApplicationQt) {
    ExecutionCarvonel run;
    run.plateformeQt(QStringLiteral("plateforme-absente"));
    EXPECT_EQ(run.executer(QStringLiteral("VER@") + run.echange()), 0) << run.sortieErreur().toStdString();
    EXPECT_TRUE(run.existe(QStringLiteral("B_VER.REP")));
}

} // namespace
