// Repair and compaction of closed base files, the automatic repair after an
// interrupted run, and the steps of the maintenance window.
#include "BasesAdministration.h"
#include "common/Bases.h"
#include "common/ContexteExecution.h"
#include "platform/db/Moteur.h"
#include "startup/MaintenanceBases.h"
#include "support/AutreProcessus.h"
#include "support/BaseTemporaire.h"
#include "support/DialoguesDeTest.h"
#include "support/Graine.h"
#include "support/OctetsFichier.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using dialogues::Reponse;

// Smallest base the maintenance tests need: one table, its unique index and two rows. Row 7 is the
// witness read back after a compaction.
const QStringList kBase = {
    QStringLiteral("CREATE TABLE \"PARAMETRES\" (\"Code\" SMALLINT NOT NULL, \"Libelle\" TEXT(255), "
                   "\"Commentaires\" TEXT(80))"),
    QStringLiteral("CREATE UNIQUE INDEX \"PARAMETRES.PrimaryKey\" ON \"PARAMETRES\" (\"Code\")"),
    QStringLiteral("INSERT INTO \"PARAMETRES\" VALUES (52, '0', NULL), (7, 'DR DUPONT', NULL)"),
};

// Gives each test its own directory holding a single closed base, so that a test can compare the
// whole list of files and notice a stray copy or backup.
struct MaintenanceTest : ::testing::Test {
    QTemporaryDir dir;
    QString base;
    ContexteExecution ctx;
    // Stands in for the message boxes: a test announces the messages it expects with
    // attendreMessage and reads those shown through vues().
    std::shared_ptr<DialoguesDeTest> ihm;

    void SetUp() override {
        base = dir.filePath(QStringLiteral("v_data3.mdb"));
        ASSERT_TRUE(test::creerBase(base, kBase));
        ihm = installerDialogues(ctx);
    }
    QString chemin(const QString& nom) const { return dir.filePath(nom); }
    // Sorted by name, so the result can be compared with a literal list; subfolders are left out.
    QStringList fichiers() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
};

TEST_F(MaintenanceTest, CheminVideNiMoteurNiMessage) {
    // The 99 is a leftover from an earlier call. An empty path returns false, yet the error number
    // must still be reset, or the caller would read the old failure as a new one.
    ctx.requete.ErreurMaintenanceBase = 99;
    EXPECT_FALSE(RepareBase(ctx.requete, ctx.ihm(), QString(), false));
    EXPECT_EQ(ctx.requete.ErreurMaintenanceBase, 0);
    ctx.requete.ErreurMaintenanceBase = 99;
    EXPECT_FALSE(CompacteBase(ctx.requete, ctx.ihm(), QString()));
    EXPECT_EQ(ctx.requete.ErreurMaintenanceBase, 0);
}

TEST_F(MaintenanceTest, CompactageGardeLesLignesEtLaisseUneSauvegarde) {
    ASSERT_TRUE(RepareBase(ctx.requete, ctx.ihm(), base, false));
    ASSERT_TRUE(CompacteBase(ctx.requete, ctx.ihm(), base));
    EXPECT_EQ(ctx.requete.ErreurMaintenanceBase, 0);
    EXPECT_EQ(fichiers(), QStringList({QStringLiteral("v_data3.BAK"), QStringLiteral("v_data3.mdb")}));
    EXPECT_EQ(test::lireSql(base, QStringLiteral("SELECT Libelle FROM PARAMETRES WHERE Code = 7")),
              QStringLiteral("DR DUPONT"));
    // The backup and the compacted base must have the same content, although the base file has
    // been rewritten.
    EXPECT_EQ(test::empreinte(chemin(QStringLiteral("v_data3.BAK"))), test::empreinte(base));

    // A second compaction: one backup generation only, holding the base as
    // it stood before this compaction.
    ASSERT_TRUE(test::creerBase(
        base, {QStringLiteral("UPDATE PARAMETRES SET Libelle = 'DR MARTIN' WHERE Code = 7")}));
    // The backup from the first compaction is already there and must be replaced. It held DR
    // DUPONT; finding DR MARTIN in it afterwards proves that it was renewed.
    ASSERT_TRUE(CompacteBase(ctx.requete, ctx.ihm(), base));
    EXPECT_EQ(fichiers(), QStringList({QStringLiteral("v_data3.BAK"), QStringLiteral("v_data3.mdb")}));
    EXPECT_EQ(test::lireSql(chemin(QStringLiteral("v_data3.BAK")),
                            QStringLiteral("SELECT Libelle FROM PARAMETRES WHERE Code = 7")),
              QStringLiteral("DR MARTIN"));
}

TEST_F(MaintenanceTest, CopieTemporaireLaisseeParUnEchecPrendLeNumeroSuivant) {
    // Simulates the temporary copy of a run that was cut short. The next free number is taken, so
    // BASE000.MDB is neither overwritten nor deleted, and BASE001.MDB is gone once the compaction
    // succeeds.
    test::ecrireOctets(chemin(QStringLiteral("BASE000.MDB")), "reste");
    EXPECT_EQ(FichiersDeCompactage(base).temporaire, chemin(QStringLiteral("BASE001.MDB")));
    ASSERT_TRUE(CompacteBase(ctx.requete, ctx.ihm(), base));
    EXPECT_TRUE(fichiers().contains(QStringLiteral("BASE000.MDB")));
    EXPECT_FALSE(fichiers().contains(QStringLiteral("BASE001.MDB")));
}

TEST_F(MaintenanceTest, SauvegardeAuNomDeLaBaseMemeDansUnDossierPointe) {
    // The folder name holds a dot on purpose. The extension has to be looked for in the file name
    // alone: for "cabinet.v2/base", cutting at the last dot of the whole path would give
    // "cabinet.BAK" outside the folder.
    const QString rep = dir.filePath(QStringLiteral("cabinet.v2/"));
    QDir().mkpath(rep);
    const FichiersCompactage f = FichiersDeCompactage(rep + QStringLiteral("v_data3.mdb"));
    EXPECT_EQ(f.sauvegarde, rep + QStringLiteral("v_data3.BAK"));
    EXPECT_EQ(f.temporaire, rep + QStringLiteral("BASE000.MDB"));
    EXPECT_EQ(FichiersDeCompactage(rep + QStringLiteral("base")).sauvegarde,
              rep + QStringLiteral("base.BAK"));
}

TEST_F(MaintenanceTest, BaseTenueParUnAutrePosteSansMessageQuandOnLeDemande) {
    test::AutreProcessus autre;
    // The lock is taken by a separate process to stand for another workstation, and it stays held
    // through the calls below.
    ASSERT_TRUE(autre.prendre(base, test::AutreProcessus::Verrou::Ecriture));
    // With true as last argument a base in use is reported only through the error number; with
    // false, further down, the same failure also shows a message.
    EXPECT_FALSE(RepareBase(ctx.requete, ctx.ihm(), base, true));
    EXPECT_TRUE(EstErreurBaseEnService(ctx.requete.ErreurMaintenanceBase));
    EXPECT_EQ(ihm->vues().size(), 0);

    ihm->attendreMessage(Reponse::OK, QStringLiteral("Erreur pendant la réparation de ") + base);
    EXPECT_FALSE(RepareBase(ctx.requete, ctx.ihm(), base, false));
    // Fatal check, since the next lines index the first view.
    ASSERT_EQ(ihm->vues().size(), 1);
    EXPECT_EQ(ihm->vues()[0].titre,
              QStringLiteral("Erreur N° ") + QString::number(ctx.requete.ErreurMaintenanceBase));
    EXPECT_EQ(ihm->vues()[0].icone, dialogues::Icone::Exclamation);

    // The compaction of a base in use fails and leaves everything as it was.
    ihm->attendreMessage(Reponse::OK,
                         QStringLiteral("Erreur en compactant ") + base + QStringLiteral(" vers "));
    // The message is matched on its beginning only, up to "vers", because the temporary file's
    // name follows. The file list then shows that neither a backup nor a temporary copy was left.
    EXPECT_FALSE(CompacteBase(ctx.requete, ctx.ihm(), base));
    EXPECT_EQ(fichiers(), QStringList({QStringLiteral("v_data3.mdb")}));
}

TEST_F(MaintenanceTest, BaseIllisibleRefuseeEtLaisseeTelleQuelle) {
    const QString autre = chemin(QStringLiteral("notes.mdb"));
    // 4096 bytes of x have no database header, so the engine cannot take the file for a base.
    test::ecrireOctets(autre, QByteArray(4096, 'x'));
    ihm->attendreMessage(Reponse::OK, QStringLiteral("Erreur pendant la réparation de ") + autre);
    // The message appears even with true: that argument silences the error of a base in use, not
    // that of a damaged one.
    EXPECT_FALSE(RepareBase(ctx.requete, ctx.ihm(), autre, true));
    EXPECT_EQ(ctx.requete.ErreurMaintenanceBase, db::code::BaseEndommagee);
    // Compared byte for byte: a file that is refused must not have been written to.
    EXPECT_EQ(test::lireOctets(autre), QByteArray(4096, 'x'));
}

// The process killed at any moment of a compaction: a whole base always
// stands under its own name, with every row.
TEST_F(MaintenanceTest, ProcessusTueEnCoursDeCompactageNePerdJamaisLaBase) {
    QStringList lignes = {QStringLiteral("CREATE TABLE \"FSE\" (\"No_Facture\" TEXT(9), \"Note\" LONGTEXT)")};
    QStringList valeurs;
    // 3000 rows of 200-character notes make about 600,000 characters, enough for a compaction to
    // last a measurable time. The invoice numbers are padded to nine digits, as 000000042.
    for (int i = 0; i < 3000; ++i)
        valeurs << QStringLiteral("('%1', '%2')").arg(i, 9, 10, QLatin1Char('0')).arg(QString(200, u'n'));
    const QString insertion = QStringLiteral("INSERT INTO FSE VALUES ") + valeurs.join(u',');
    lignes << insertion;
    ASSERT_TRUE(test::creerBase(base, lignes));
    // Reference content for the whole test: compaction moves data about but must not change what
    // is read, so each later fingerprint is compared with this one.
    const QString attendu = test::empreinte(base);

    // How long one compaction takes here, so that the kills fall inside it.
    QElapsedTimer chrono;
    chrono.start();
    ASSERT_FALSE(CompacterFichierBase(base).echec());
    // Nanoseconds divided by 1000 give microseconds, the unit of usleep. The floor of 1000 keeps
    // the random range usable should the measure come out tiny.
    const qint64 duree = std::max<qint64>(chrono.nsecsElapsed() / 1000, 1000);

    // The seed goes into the failure trace, so that a failing series of delays can be drawn again.
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    QRandomGenerator hasard(graine);
    // The delay is drawn from 0 up to 5/4 of the measured time. With 8000 µs measured it runs from
    // 0 to 9999, so some kills come early, most fall inside the compaction and a few come after
    // its end.
    for (int essai = 0; essai < 40; ++essai) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child must leave here and not run on into the loop. _exit also skips the exit
        // handlers and the flushing of buffers copied from the parent, which would otherwise act
        // twice.
        if (pid == 0) _exit(CompacterFichierBase(base).echec() ? 1 : 0);
        ::usleep(static_cast<useconds_t>(hasard.bounded(static_cast<int>(duree * 5 / 4))));
        ::kill(pid, SIGKILL);
        // Waiting is needed before the checks: the kill is only a request, and until the child has
        // ended it could still hold the file or write to it.
        int statut = 0;
        ::waitpid(pid, &statut, 0);
        // Fatal checks, because the next round compacts this same file and a failure there would
        // hide which kill did the damage.
        ASSERT_EQ(db::verifierIntegrite(base).numero, 0) << "essai " << essai;
        ASSERT_EQ(test::empreinte(base), attendu) << "essai " << essai;
    }
    // The copies left by the killed runs do not stop the next compaction.
    EXPECT_FALSE(CompacterFichierBase(base).echec());
    EXPECT_EQ(test::empreinte(base), attendu);
}

// Recreates an installation with a separate group base: local and group files share one name in
// two directories, with the dictionary beside them. The three bases are open when a test starts,
// as they are when the automatic repair is called.
struct ReparationTest : ::testing::Test {
    QTemporaryDir dir;
    QString locale, groupe, dico;
    ContexteExecution ctx;
    std::shared_ptr<DialoguesDeTest> ihm;

    void SetUp() override {
        QDir().mkpath(dir.filePath(QStringLiteral("echange")));
        QDir().mkpath(dir.filePath(QStringLiteral("groupe")));
        locale = dir.filePath(QStringLiteral("echange/v_data3.mdb"));
        groupe = dir.filePath(QStringLiteral("groupe/v_data3.mdb"));
        dico = dir.filePath(QStringLiteral("v_dico3.mdb"));
        ASSERT_TRUE(test::creerBase(locale, kBase));
        ASSERT_TRUE(test::creerBase(groupe, kBase));
        ASSERT_TRUE(test::creerBase(dico, {QStringLiteral("CREATE TABLE VERSION (Version TEXT(10))")}));
        ihm = installerDialogues(ctx);
        auto& r = ctx.requete;
        r.RepEchange = dir.filePath(QStringLiteral("echange/"));
        r.CheminBaseLocale = locale;
        r.CheminBaseGroupe = groupe;
        r.CheminBaseDico = dico;
        // The dictionary comes before the group base in the arguments, unlike the order in which
        // the paths are set above.
        ASSERT_TRUE(bases::OuvrirBases(ctx.bases, ctx.requete, ctx.horloge, ctx.dialogues.get(), locale, dico,
                                       groupe));
    }
};

TEST_F(ReparationTest, GroupePuisLocaleCompacteesEtRouvertes) {
    ASSERT_TRUE(ReparationAutomatique(ctx.bases, ctx.requete, ctx.horloge, ctx.ihm()));
    // A compaction leaves a .BAK beside its base, so these files tell which bases were handled.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("groupe/v_data3.BAK"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("echange/v_data3.BAK"))));
    EXPECT_TRUE(ctx.bases.BaseLocale.ouverte());
    EXPECT_TRUE(ctx.bases.BaseGroupe.ouverte());
    EXPECT_TRUE(ctx.bases.BaseDico.ouverte());
    // Looks a table up through the reopened handle, which shows that it can be used and is not
    // merely marked open.
    EXPECT_FALSE(ctx.bases.BaseGroupe.nomReel(QStringLiteral("PARAMETRES")).isEmpty());
}

TEST_F(ReparationTest, SansBaseDeRegroupementUneSeuleReparation) {
    bases::FermerBases(ctx.bases);
    // Equal local and group paths mean that there is no separate group base. The bases are closed
    // first because SetUp opened them with two distinct files.
    ctx.requete.CheminBaseGroupe = locale;
    ASSERT_TRUE(
        bases::OuvrirBases(ctx.bases, ctx.requete, ctx.horloge, ctx.dialogues.get(), locale, dico, locale));
    ASSERT_TRUE(ReparationAutomatique(ctx.bases, ctx.requete, ctx.horloge, ctx.ihm()));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("echange/v_data3.BAK"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("echange/BASE000.MDB"))));
    EXPECT_TRUE(ctx.bases.BaseLocale.ouverte());
}

TEST_F(ReparationTest, BaseDeRegroupementEnServiceAilleursLaCommandeContinue) {
    test::AutreProcessus autre;
    // The lock outlives the call, so the group base can be neither repaired nor compacted. This is
    // not an error for the command: no message, true returned, the local base still compacted and
    // the group base open again at the end.
    ASSERT_TRUE(autre.prendre(groupe, test::AutreProcessus::Verrou::Ecriture));
    ASSERT_TRUE(ReparationAutomatique(ctx.bases, ctx.requete, ctx.horloge, ctx.ihm()));
    EXPECT_EQ(ihm->vues().size(), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("groupe/v_data3.BAK"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("echange/v_data3.BAK"))));
    EXPECT_TRUE(ctx.bases.BaseGroupe.ouverte());
}

TEST_F(ReparationTest, EchecDeLaBaseGlobaleArreteLaCommande) {
    bases::FermerBases(ctx.bases);
    // The bases must be closed before the file is overwritten. Unlike a base in use, an unreadable
    // one stops the command: the repair error is shown first, then the explanation about the
    // global base, and false is returned.
    test::ecrireOctets(groupe, QByteArray(4096, 'x'));
    ihm->attendreMessage(Reponse::OK, QStringLiteral("Erreur pendant la réparation de ") + groupe);
    ihm->attendreMessage(Reponse::OK,
                         QStringLiteral("Votre base de données Globale v_data3.mdb semble présenter"),
                         QStringLiteral("Problème avec la base de données Globale"));
    EXPECT_FALSE(ReparationAutomatique(ctx.bases, ctx.requete, ctx.horloge, ctx.ihm()));
}

TEST_F(MaintenanceTest, FenetreReparerPuisCompacterSelonLesCases) {
    struct Cas {
        bool reparer, compacter;
        QString journal;
    };
    // The four combinations of the two boxes. Repair comes before compaction when both are ticked;
    // with neither, nothing is written to the journal and the result is still true.
    const Cas cas[] = {
        {true, true,
         QStringLiteral("Réparation de la base en cours...\r\nRéparation terminée avec succès\r\n"
                        "Compactage de la base en cours...\r\ncompactage terminé avec succès\r\n")},
        {false, true,
         QStringLiteral("Compactage de la base en cours...\r\ncompactage terminé avec succès\r\n")},
        {true, false,
         QStringLiteral("Réparation de la base en cours...\r\nRéparation terminée avec succès\r\n")},
        {false, false, QString()},
    };
    for (const Cas& c : cas) {
        // Declared inside the loop so that each case starts from an empty journal; the base itself
        // is the same for all four.
        QString journal;
        EXPECT_TRUE(ExecuterMaintenance(ctx.requete, ctx.ihm(), base, c.reparer, c.compacter,
                                        [&](const QString& t) { journal += t; }));
        EXPECT_EQ(journal, c.journal);
    }
}

TEST_F(MaintenanceTest, FenetreReparationEnEchecSansCompactage) {
    const QString autre = chemin(QStringLiteral("notes.mdb"));
    test::ecrireOctets(autre, QByteArray(4096, 'x'));
    ihm->attendreMessage(Reponse::OK, QStringLiteral("Erreur pendant la réparation de ") + autre);
    QString journal;
    // Both steps are requested, but the failed repair cancels the compaction: the journal stops at
    // the cancellation text and no backup is made.
    EXPECT_FALSE(ExecuterMaintenance(ctx.requete, ctx.ihm(), autre, true, true,
                                     [&](const QString& t) { journal += t; }));
    EXPECT_EQ(journal, QStringLiteral("Réparation de la base en cours...\r\n"
                                      "Problème rencontré lors de la réparation, annulation du traitement"));
    EXPECT_FALSE(QFile::exists(chemin(QStringLiteral("notes.BAK"))));
}

} // namespace
