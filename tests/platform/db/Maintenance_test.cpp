// Repair and compaction of a base that other runs share: the rows that can
// still be read are kept, the file keeps its owner and permissions, what a
// killed compaction leaves is cleaned, and a base another run has open is
// left alone.
#include "platform/db/Moteur.h"
#include "platform/db/VerrouUtilisation.h"
#include "support/AutreProcessus.h"
#include "support/BaseTemporaire.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace db;

namespace {

constexpr int kPage = 1024;

struct MaintenanceTest : ::testing::Test {
    QTemporaryDir dir;
    QString chemin;
    void SetUp() override { chemin = dir.filePath(QStringLiteral("v_data3.mdb")); }

    // Care sheets keyed by their number (an index besides the table), about
    // eight to a page.
    void creerFeuilles(int n) {
        QStringList sql = {
            QStringLiteral("PRAGMA page_size=%1").arg(kPage),
            QStringLiteral("CREATE TABLE FSE (\"No FSE\" TEXT(9) PRIMARY KEY, \"Note\" TEXT(255))")};
        QStringList valeurs;
        for (int i = 1; i <= n; ++i)
            valeurs << QStringLiteral("('%1', '%2')").arg(i, 9, 10, QLatin1Char('0')).arg(QString(90, u'n'));
        sql << QStringLiteral("INSERT INTO FSE VALUES ") + valeurs.join(u',');
        ASSERT_TRUE(test::creerBase(chemin, sql));
    }
    QList<int> pagesFeuilles() const {
        QList<int> pages;
        for (const QString& p :
             test::lireSql(chemin,
                           QStringLiteral("SELECT group_concat(pageno) FROM dbstat WHERE name = 'FSE' AND "
                                          "pagetype = 'leaf'"))
                 .split(u','))
            pages << p.toInt();
        return pages;
    }
    void abimer(int page) {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(qint64(page - 1) * kPage);
        f.write(QByteArray(kPage, '\xa5'));
    }
    // The rows a reader still gets one by one, by their rowid.
    int lisiblesUneAUne(int n) const {
        sqlite3* db = nullptr;
        sqlite3_open_v2(chemin.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM FSE WHERE rowid = ?", -1, &st, nullptr);
        int lues = 0;
        for (int i = 1; i <= n; ++i) {
            sqlite3_bind_int(st, 1, i);
            if (sqlite3_step(st) == SQLITE_ROW) ++lues;
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return lues;
    }
    QStringList fichiers() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
};

TEST_F(MaintenanceTest, LaReparationGardeToutesLesLignesLisiblesEtDitCeQuiEstPerdu) {
    creerFeuilles(3000);
    const QList<int> feuilles = pagesFeuilles();
    ASSERT_GT(feuilles.size(), 100);
    // Four damaged pages, the first one among them: a scan of the table
    // stops at once there.
    for (int i : {0, 60, 61, 200})
        abimer(feuilles[i]);
    const int lisibles = lisiblesUneAUne(3000);
    ASSERT_LT(lisibles, 3000);

    BilanReparation bilan;
    const Erreur e = reparerBase(chemin, &bilan);
    ASSERT_TRUE(e.ok()) << e.description.toStdString();
    EXPECT_TRUE(verifierIntegrite(chemin).ok());
    EXPECT_EQ(test::lireSql(chemin, QStringLiteral("SELECT count(*) FROM FSE")), QString::number(lisibles));
    ASSERT_TRUE(bilan.pertes());
    ASSERT_EQ(bilan.tables.size(), 1u);
    EXPECT_EQ(bilan.tables[0].table, QStringLiteral("FSE"));
    EXPECT_EQ(bilan.tables[0].gardees, lisibles);
    EXPECT_EQ(bilan.tables[0].perdues, 3000 - lisibles);
    EXPECT_TRUE(QFile::exists(bilan.copieEndommagee));
    // The rows keep their rowids.
    EXPECT_EQ(test::lireSql(chemin, QStringLiteral("SELECT \"No FSE\" FROM FSE WHERE rowid = 2999")),
              QStringLiteral("000002999"));
}

TEST_F(MaintenanceTest, UneBaseSaineNEstNiReconstruiteNiSignalee) {
    creerFeuilles(50);
    BilanReparation bilan;
    ASSERT_TRUE(reparerBase(chemin, &bilan).ok());
    EXPECT_FALSE(bilan.pertes());
    EXPECT_EQ(fichiers(), QStringList({QStringLiteral("v_data3.mdb")}));
}

// Whoever runs the maintenance, the base stays the same file: same owner,
// same permissions, same links, so that every user who could open it
// before can open it after.
TEST_F(MaintenanceTest, LaBaseGardeSonProprietaireSesDroitsEtSesLiens) {
    creerFeuilles(300);
    const QString lien = dir.filePath(QStringLiteral("lien.mdb"));
    ASSERT_TRUE(QFile::link(chemin, lien));
    const bool root = ::geteuid() == 0;
    // As root, the base belongs to another user, as a shared base would.
    if (root) {
        ASSERT_EQ(::chown(chemin.toUtf8().constData(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod(chemin.toUtf8().constData(), 0664), 0);
    struct stat avant {};
    ASSERT_EQ(::stat(chemin.toUtf8().constData(), &avant), 0);

    const auto verifier = [&](const char* etape) {
        SCOPED_TRACE(etape);
        struct stat apres {};
        ASSERT_EQ(::stat(chemin.toUtf8().constData(), &apres), 0);
        EXPECT_EQ(apres.st_ino, avant.st_ino);
        EXPECT_EQ(apres.st_uid, avant.st_uid);
        EXPECT_EQ(apres.st_gid, avant.st_gid);
        EXPECT_EQ(apres.st_mode & 07777, 0664u);
        EXPECT_TRUE(QFileInfo(lien).isSymLink());
        EXPECT_EQ(test::lireSql(lien, QStringLiteral("SELECT count(*) FROM FSE")), QStringLiteral("300"));
    };
    ASSERT_FALSE(compacterBase(lien, dir.filePath(QStringLiteral("v_data3.BAK"))).echec());
    verifier("compactage");
    abimer(pagesFeuilles()[3]);
    BilanReparation bilan;
    ASSERT_TRUE(reparerBase(lien, &bilan).ok());
    struct stat apres {};
    ASSERT_EQ(::stat(chemin.toUtf8().constData(), &apres), 0);
    EXPECT_EQ(apres.st_uid, avant.st_uid);
    EXPECT_EQ(apres.st_mode & 07777, 0664u);
    EXPECT_TRUE(QFileInfo(lien).isSymLink());
    EXPECT_TRUE(verifierIntegrite(chemin).ok());
}

TEST_F(MaintenanceTest, CeQuUnCompactageTueALaisseEstNettoyeSaufCeQuiNEstPasUneBase) {
    creerFeuilles(20);
    ASSERT_TRUE(QFile::copy(chemin, dir.filePath(QStringLiteral("BASE000.MDB"))));
    QFile(dir.filePath(QStringLiteral("base001.mdb"))).open(QIODevice::WriteOnly); // killed before writing
    QFile autre(dir.filePath(QStringLiteral("BASE002.MDB")));
    ASSERT_TRUE(autre.open(QIODevice::WriteOnly));
    autre.write("notes du cabinet");
    autre.close();
    const ResultatCompactage r = compacterBase(chemin, dir.filePath(QStringLiteral("v_data3.BAK")));
    ASSERT_FALSE(r.echec()) << r.erreur.description.toStdString();
    EXPECT_EQ(fichiers(), QStringList({QStringLiteral("BASE002.MDB"), QStringLiteral("v_data3.BAK"),
                                       QStringLiteral("v_data3.mdb")}));
}

// A base that a run has open (this process or another) is neither
// compacted nor repaired: in-use error, base untouched.
TEST_F(MaintenanceTest, UneBaseOuverteParUneExecutionEstLaisseeIntacte) {
    creerFeuilles(100);
    struct Cas {
        const char* nom;
        bool autreProcessus;
    };
    for (const Cas& c : {Cas{"même processus", false}, Cas{"autre processus", true}}) {
        SCOPED_TRACE(c.nom);
        Espace e;
        Base b;
        pid_t enfant = -1;
        // One pipe each way: a process never reads back its own byte.
        int versParent[2], versEnfant[2];
        ASSERT_EQ(::pipe(versParent), 0);
        ASSERT_EQ(::pipe(versEnfant), 0);
        if (c.autreProcessus) {
            enfant = ::fork();
            ASSERT_GE(enfant, 0);
            if (enfant == 0) {
                Espace e2;
                Base b2;
                const bool ok = e2.ouvrir(chemin, QStringLiteral("main"), b2).ok();
                char x = ok ? 'o' : 'n';
                (void)!::write(versParent[1], &x, 1);
                (void)!::read(versEnfant[0], &x, 1); // until told to go
                _exit(0);
            }
            char x = 0;
            ASSERT_EQ(::read(versParent[0], &x, 1), 1);
            ASSERT_EQ(x, 'o');
        } else {
            ASSERT_TRUE(e.ouvrir(chemin, QStringLiteral("main"), b).ok());
        }
        const QByteArray avant = [&] {
            QFile f(chemin);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        EXPECT_EQ(compacterBase(chemin, dir.filePath(QStringLiteral("v_data3.BAK"))).erreur.numero, 3356);
        EXPECT_EQ(reparerBase(chemin).numero, 3356);
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), avant);
        if (enfant > 0) {
            char x = 'f';
            (void)!::write(versEnfant[1], &x, 1);
            int statut = 0;
            ::waitpid(enfant, &statut, 0);
        }
        for (int fd : {versParent[0], versParent[1], versEnfant[0], versEnfant[1]})
            ::close(fd);
    }
    // Once closed everywhere, the maintenance runs.
    EXPECT_FALSE(compacterBase(chemin, dir.filePath(QStringLiteral("v_data3.BAK"))).echec());
}

// The opening of a base waits for a maintenance in progress, then opens the
// base as the maintenance left it; past the wait it says the base is in use.
TEST_F(MaintenanceTest, UneOuvertureAttendLaFinDUneMaintenance) {
    creerFeuilles(10);
    VerrouUtilisation maintenance;
    ASSERT_TRUE(
        maintenance.prendre(QFileInfo(chemin).canonicalFilePath(), VerrouUtilisation::Mode::Exclusif, 0)
            .ok());
    Espace e;
    e.definirAttenteMaintenance(100);
    Base b;
    EXPECT_EQ(e.ouvrir(chemin, QStringLiteral("main"), b).numero, 3356);
    maintenance.liberer();
    EXPECT_TRUE(e.ouvrir(chemin, QStringLiteral("main"), b).ok());
}

} // namespace
