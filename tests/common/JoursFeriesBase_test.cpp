// The holiday table on a real base file, as the group base holds it.
#include "common/ContexteExecution.h"
#include "common/JoursFeriesBase.h"
#include "platform/db/Moteur.h"
#include "support/BaseTemporaire.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh temporary folder with two new bases, the holiday table being in the group
// one. The folder is declared first, so it is destroyed last, after the space and the handles that
// use its files. A failed ASSERT in SetUp keeps the test body from running, so the tests can count
// on groupe being open.
struct TableJoursFeriesSurBase : ::testing::Test {
    QTemporaryDir dossier;
    db::Espace espace;
    db::Base locale, groupe;

    void SetUp() override {
        const QString chemin = dossier.filePath(QStringLiteral("groupe.mdb"));
        QString message;
        ASSERT_TRUE(test::creerBase(
            chemin,
            {QStringLiteral("CREATE TABLE \"JOURS FERIES\" (\"Date Ferie\" TEXT(10) NOT NULL, "
                            "\"Libelle Ferie\" TEXT(30))"),
             QStringLiteral("CREATE UNIQUE INDEX \"JOURS FERIES.PrimaryKey\" ON "
                            "\"JOURS FERIES\" (\"Date Ferie\")")},
            &message))
            << message.toStdString();
        // The group base is attached beside the local one, as in a run.
        const QString cheminLocal = dossier.filePath(QStringLiteral("v_data3.mdb"));
        ASSERT_TRUE(test::creerBase(cheminLocal,
                                    {QStringLiteral("CREATE TABLE \"PARAMETRES\" (\"Code\" SMALLINT)")}));
        // Both files are opened through the same space under different names; the tests below pass
        // only the groupe handle to the table.
        ASSERT_TRUE(espace.ouvrir(cheminLocal, QStringLiteral("main"), locale).ok());
        const db::Erreur e = espace.ouvrir(chemin, QStringLiteral("groupe"), groupe);
        ASSERT_TRUE(e.ok()) << e.numero << " " << e.description.toStdString();
    }
};

} // namespace

TEST_F(TableJoursFeriesSurBase, EcritureRenommageLectureSuppression) {
    TableJoursFeriesBase table(groupe);
    QList<JourFerie> lignes;
    EXPECT_EQ(table.lire(lignes), 0);
    EXPECT_TRUE(lignes.isEmpty());

    EXPECT_EQ(table.ecrire({"2004/12/26", QString::fromUtf8("Saint-Étienne")}), 0);
    EXPECT_EQ(table.ecrire({"2004/06/07", std::nullopt}), 0);
    EXPECT_EQ(table.ecrire({"2004/06/07", QString("  ")}), 0); // renames, no second row
    ASSERT_EQ(table.lire(lignes), 0);
    ASSERT_EQ(lignes.size(), 2);
    EXPECT_EQ(lignes[0].DateFerie, "2004/06/07"); // key order is the chronological order
    EXPECT_EQ(lignes[0].LibelleFerie, QString("  "));
    EXPECT_EQ(lignes[1].LibelleFerie, QString::fromUtf8("Saint-Étienne"));

    std::optional<JourFerie> ligne;
    // Found or not, the search returns 0, and only the optional tells the two apart. The second
    // search reuses the variable that still holds the 2004 row, so it also shows that a miss
    // empties it.
    EXPECT_EQ(table.chercher("2004/12/26", ligne), 0);
    EXPECT_TRUE(ligne.has_value());
    EXPECT_EQ(table.chercher("2005/12/26", ligne), 0);
    EXPECT_FALSE(ligne.has_value());

    EtatRequete etat;
    // 26 December is no legal holiday here, so the answer has to come from the table. The same day
    // in 2005 is refused because the key carries the year.
    EXPECT_TRUE(EstJourFerie(26, 12, 2004, etat, &table));
    EXPECT_FALSE(EstJourFerie(26, 12, 2005, etat, &table));

    EXPECT_EQ(table.supprimer("2004/12/26"), 0);
    EXPECT_EQ(table.supprimer("2004/12/26"), 0); // already gone: no error
    ASSERT_EQ(table.lire(lignes), 0);
    EXPECT_EQ(lignes.size(), 1);
}

// A null name must come back as an empty optional, not as an empty string, since the table also
// accepts names made of blanks.
TEST_F(TableJoursFeriesSurBase, LibelleNulSeRelitNul) {
    TableJoursFeriesBase table(groupe);
    ASSERT_EQ(table.ecrire({"2004/06/07", std::nullopt}), 0);
    QList<JourFerie> lignes;
    ASSERT_EQ(table.lire(lignes), 0);
    ASSERT_EQ(lignes.size(), 1);
    EXPECT_FALSE(lignes[0].LibelleFerie.has_value());
}

// With the table dropped, the four operations return the engine's number 3011 instead of hiding it
// behind an empty result.
TEST_F(TableJoursFeriesSurBase, TableAbsenteDonneLErreurDuMoteur) {
    ASSERT_TRUE(groupe.executer(QStringLiteral("DROP TABLE \"JOURS FERIES\"")).ok());
    TableJoursFeriesBase table(groupe);
    QList<JourFerie> lignes;
    EXPECT_EQ(table.lire(lignes), 3011);
    std::optional<JourFerie> ligne;
    EXPECT_EQ(table.chercher("2004/06/07", ligne), 3011);
    EXPECT_EQ(table.ecrire({"2004/06/07", QString("x")}), 3011);
    EXPECT_EQ(table.supprimer("2004/06/07"), 3011);
    EtatRequete etat;
    // The yes-or-no question has no such return: a table error counts as no entry, so 7 June is an
    // ordinary day while 1 January stays a holiday.
    EXPECT_FALSE(EstJourFerie(7, 6, 2004, etat, &table));
    EXPECT_TRUE(EstJourFerie(1, 1, 2004, etat, &table));
}

TEST_F(TableJoursFeriesSurBase, NomTropLongRefuseSansEcrire) {
    TableJoursFeriesBase table(groupe);
    // The column is TEXT(30), so 31 characters is the first refused length. Only a non-zero result
    // is required, and the reading that follows shows that no shortened row was left.
    EXPECT_NE(table.ecrire({"2004/06/07", QString(31, u'x')}), 0);
    QList<JourFerie> lignes;
    ASSERT_EQ(table.lire(lignes), 0);
    EXPECT_TRUE(lignes.isEmpty());
}

TEST_F(TableJoursFeriesSurBase, LeContexteLitLaBaseDeGroupeDuRun) {
    ContexteExecution ctx;
    EXPECT_FALSE(
        EstJourFerie(7, 6, 2004, ctx.requete, ctx.bases)); // no group base open: legal holidays alone
    EXPECT_TRUE(EstJourFerie(14, 7, 2004, ctx.requete, ctx.bases));
    ASSERT_TRUE(TableJoursFeriesBase(groupe).ecrire({"2004/06/07", QString("Fête")}) == 0);
    // The context now shares the base written just above, so the same question on the same date
    // changes its answer.
    ctx.bases.BaseGroupe = groupe;
    EXPECT_TRUE(EstJourFerie(7, 6, 2004, ctx.requete, ctx.bases));
}

// The table as the delivered empty base holds it: names and key as the
// holiday logic uses them.
TEST(TableJoursFeriesLivree, AjoutEtRelectureSurLaBaseVideLivree) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("v_data3.mdb"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(CARVONEL_PROGDIR "/v_data3.mdb"), chemin));
    // QFile::copy carries over the permissions of its source; without this line a read-only
    // delivered base would give a copy that refuses the write below.
    QFile::setPermissions(chemin, QFile::ReadOwner | QFile::WriteOwner);
    ContexteExecution ctx;
    // The single file is opened straight into the group handle, which is where the overload taking
    // ctx.bases looks for entered holidays.
    ASSERT_TRUE(ctx.bases.espace.ouvrir(chemin, QStringLiteral("main"), ctx.bases.BaseGroupe).ok());
    TableJoursFeriesBase table(ctx.bases.BaseGroupe);
    // Thirty characters fill the name completely, one less than the length refused on the
    // fixture's table.
    ASSERT_EQ(table.ecrire({"2004/06/07", QString(30, u'x')}), 0);
    EXPECT_TRUE(EstJourFerie(7, 6, 2004, ctx.requete, ctx.bases));
    QList<JourFerie> lignes;
    ASSERT_EQ(table.lire(lignes), 0);
    // A single row also proves that the delivered table held none before the write.
    ASSERT_EQ(lignes.size(), 1);
    EXPECT_EQ(lignes[0].LibelleFerie, QString(30, u'x'));
}
