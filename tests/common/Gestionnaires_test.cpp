#include "common/ContexteExecution.h"
#include "common/DialoguesCommuns.h"
#include "common/Gestionnaires.h"
#include "support/DialoguesDeTest.h"

#include <QDialog>
#include <gtest/gtest.h>

namespace {

struct Registre : ::testing::Test {
    Registre() {
        ihm = installerDialogues(ctx);
        r.preparerFenetres([this] { ++preparations; });
    }
    ContexteExecution ctx;
    RegistreGestionnaires& r = ctx.gestionnaires;
    std::shared_ptr<DialoguesDeTest> ihm;
    int preparations = 0;
};

// The dispatcher hands the call to the window it builds: the dashboard
// opened for reading only shows it, and the window's result code comes back.
TEST_F(Registre, UneFenetreEstConstruiteAvecSonAppelPuisMontreeModalement) {
    bool lectureSeule = false;
    r.fenetre(QStringLiteral("VISU_FSE"), [&](ContexteExecution&, const AppelGestionnaire& appel) {
        lectureSeule = appel.lectureSeule;
        auto f = std::make_unique<QDialog>();
        f->setObjectName(QStringLiteral("VISU_FSE"));
        return f;
    });
    ihm->surFenetre(QStringLiteral("VISU_FSE"), [](QObject&) { return 7; });
    AppelGestionnaire appel(QStringLiteral("VISU_FSE"));
    appel.lectureSeule = true;
    EXPECT_EQ(r.executer(ctx, appel), 7);
    EXPECT_TRUE(lectureSeule);
    EXPECT_EQ(preparations, 1);
    // The logic opens the same window by name.
    EXPECT_NE(CreerFenetre(ctx, QStringLiteral("VISU_FSE")), nullptr);
    EXPECT_EQ(preparations, 2);
}

TEST_F(Registre, UneProcedureRendSonStatutEtNePrepareLesFenetresQueSiElleEnOuvre) {
    r.procedure(QStringLiteral("ParametrageSansCarte"), [](ContexteExecution&, const AppelGestionnaire& a) {
        return a.fichierReponse.isEmpty() ? 0 : -1;
    });
    r.procedure(
        QStringLiteral("LECT_PS"), [](ContexteExecution&, const AppelGestionnaire&) { return 0; },
        RegistreGestionnaires::Ouverture::AvecFenetres);
    EXPECT_EQ(r.executer(ctx, {QStringLiteral("ParametrageSansCarte"), QStringLiteral("B_VIT.REP")}), -1);
    EXPECT_EQ(preparations, 0);
    EXPECT_EQ(r.executer(ctx, {QStringLiteral("LECT_PS")}), 0);
    EXPECT_EQ(preparations, 1);
    // A procedure is no window the logic could open.
    EXPECT_EQ(CreerFenetre(ctx, QStringLiteral("LECT_PS")), nullptr);
}

TEST_F(Registre, UnNomAbsentNeFaitRien) {
    EXPECT_EQ(r.executer(ctx, {QStringLiteral("M_VIT_CL")}), std::nullopt);
    EXPECT_EQ(CreerFenetre(ctx, QStringLiteral("M_VIT_CL")), nullptr);
    EXPECT_FALSE(r.contient(QStringLiteral("M_VIT_CL")));
    EXPECT_EQ(preparations, 0);
}

// A second registration under a taken name is refused and noted: the first
// stays, and the program's test of its registry reports the name.
TEST_F(Registre, UnNomPrisDeuxFoisGardeLePremierEtEstNote) {
    const auto statut = [](int s) { return [s](ContexteExecution&, const AppelGestionnaire&) { return s; }; };
    EXPECT_TRUE(r.procedure(QStringLiteral("RemiseAZeroBase"), statut(1)));
    EXPECT_FALSE(r.procedure(QStringLiteral("RemiseAZeroBase"), statut(2)));
    EXPECT_FALSE(
        r.fenetre(QStringLiteral("RemiseAZeroBase"),
                  [](ContexteExecution&, const AppelGestionnaire&) { return std::make_unique<QDialog>(); }));
    EXPECT_EQ(r.executer(ctx, {QStringLiteral("RemiseAZeroBase")}), 1);
    EXPECT_EQ(r.doublons(),
              (QStringList{QStringLiteral("RemiseAZeroBase"), QStringLiteral("RemiseAZeroBase")}));
    EXPECT_EQ(r.noms(), QStringList{QStringLiteral("RemiseAZeroBase")});
}

} // namespace
