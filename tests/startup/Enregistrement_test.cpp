// The command table against the registry a run fills: every handler the
// table names is registered.
#include "common/ContexteExecution.h"
#include "common/Gestionnaires.h"
#include "startup/TableCommandes.h"
#include "startup/ui/Enregistrement.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// googletest builds a fresh fixture for each test, so each one starts from its own context, filled
// once. The constructor body runs after ctx has been built, which is why it can register into it.
struct RegistreDuProgramme : ::testing::Test {
    RegistreDuProgramme() { EnregistrerSousSystemes(ctx); }
    ContexteExecution ctx;
};

TEST_F(RegistreDuProgramme, ChaqueGestionnaireDeLaTableEstEnregistre) {
    for (const QString& nom : NomsGestionnairesTable())
        EXPECT_TRUE(ctx.gestionnaires.contient(nom)) << nom.toStdString() << " n'est pas enregistré";
}

TEST_F(RegistreDuProgramme, AucunNomNEstEnregistreDeuxFois) {
    // On failure the message lists the repeated names, separated by spaces.
    EXPECT_TRUE(ctx.gestionnaires.doublons().isEmpty())
        << ctx.gestionnaires.doublons().join(u' ').toStdString();
}

TEST(TableCommandes, UneLigneParCodeEtLesCommandesServiesTotDansLeurMoment) {
    QSet<QString> codes;
    for (const LigneTable& ligne : TableCommandes()) {
        const QString code = QString::fromLatin1(ligne.code);
        EXPECT_FALSE(codes.contains(code)) << code.toStdString();
        codes.insert(code);
        // Compares addresses, not contents: the lookup must return the table's own row. With two
        // rows for one code, at most one of them could pass.
        EXPECT_EQ(TrouverCommande(code), &ligne);
        // A row the dispatcher does not answer itself calls a handler.
        if (!ligne.deroulement) {
            EXPECT_NE(ligne.gestionnaire, nullptr) << ligne.code;
        }
    }
    // An unknown code gives a null pointer, not a default row.
    EXPECT_EQ(TrouverCommande(QStringLiteral("XYZ")), nullptr);
    EXPECT_EQ(TrouverCommande(QStringLiteral("mnt")), nullptr); // the line parser puts codes in capitals
    EXPECT_EQ(TrouverCommande(QStringLiteral("MNT"))->moment, Moment::AvantBases);
    EXPECT_EQ(TrouverCommande(QStringLiteral("LIB"))->moment, Moment::AvantBases);
    EXPECT_EQ(TrouverCommande(QStringLiteral("LPN"))->moment, Moment::DicoSeul);
    EXPECT_EQ(TrouverCommande(QStringLiteral("VER"))->moment, Moment::AvantControles);
    // The empty code has a row of its own, so looking it up gives a moment like any other code.
    EXPECT_EQ(TrouverCommande(QString())->moment, Moment::AvantControles);
}

} // namespace
