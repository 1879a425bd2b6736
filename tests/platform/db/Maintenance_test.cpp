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
#include <QRegularExpression>
#include <QSet>
#include <csignal>
#include <cstdio>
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

// Compactions killed at any moment while another workstation keeps writing
// (opening the base, adding a row, closing it again), then repairs killed
// at any moment: every row the writer was told was stored is there, the
// base stays whole, and the last compaction leaves nothing behind.
TEST_F(MaintenanceTest, CompactagesEtReparationsTuesSansPerteAvecUnEcrivainConcurrent) {
    creerFeuilles(200);
    constexpr int kCompactages = 24;
    constexpr int kReparations = 8;
    int tube[2];
    ASSERT_EQ(::pipe(tube), 0);
    const pid_t ecrivain = ::fork();
    ASSERT_GE(ecrivain, 0);
    if (ecrivain == 0) {
        ::close(tube[0]);
        for (qint32 i = 100001;; ++i) {
            Espace e;
            Base b;
            if (e.ouvrir(chemin, QStringLiteral("main"), b).ok() &&
                b.executer(QStringLiteral("INSERT INTO FSE VALUES (?, 'ecrivain')"),
                           {Valeur(QString::number(i))})
                    .ok())
                (void)!::write(tube[1], &i, sizeof i);
            e.fermerTout();
        }
    }
    ::close(tube[1]);
    const QString sauvegarde = dir.filePath(QStringLiteral("v_data3.BAK"));
    const auto tuerApres = [&](auto&& travail, int microsecondes) {
        const pid_t p = ::fork();
        if (p == 0) {
            travail();
            _exit(0);
        }
        ::usleep(static_cast<useconds_t>(microsecondes));
        ::kill(p, SIGKILL);
        int statut = 0;
        ::waitpid(p, &statut, 0);
        return WIFSIGNALED(statut);
    };
    int tues = 0;
    for (int k = 0; k < kCompactages; ++k)
        tues += tuerApres([&] { (void)compacterBase(chemin, sauvegarde); }, 2000 + (k * 7919) % 60000);
    ::kill(ecrivain, SIGKILL);
    ::waitpid(ecrivain, nullptr, 0);
    QSet<qint32> annonces;
    qint32 n = 0;
    while (::read(tube[0], &n, sizeof n) == sizeof n)
        annonces.insert(n);
    ::close(tube[0]);

    ASSERT_FALSE(compacterBase(chemin, sauvegarde).echec());
    EXPECT_TRUE(verifierIntegrite(chemin).ok());
    const QStringList stockes =
        test::lireSql(chemin,
                      QStringLiteral("SELECT group_concat(\"No FSE\") FROM FSE WHERE Note = 'ecrivain'"))
            .split(u',');
    int perdus = 0;
    for (qint32 i : std::as_const(annonces))
        if (!stockes.contains(QString::number(i))) ++perdus;
    std::printf(
        "[ chiffres ] compactages tués : %d ; lignes annoncées par l'écrivain : %lld ; perdues : %d\n", tues,
        static_cast<long long>(annonces.size()), perdus);
    EXPECT_GT(annonces.size(), 0);
    EXPECT_EQ(perdus, 0);
    EXPECT_EQ(fichiers().filter(QRegularExpression(QStringLiteral("^BASE"))), QStringList());

    // Repairs of a damaged base, killed too: the base's name always holds
    // the damaged base or the repaired one, and the last repair keeps every
    // row still readable.
    const int total = test::lireSql(chemin, QStringLiteral("SELECT max(rowid) FROM FSE")).toInt();
    abimer(pagesFeuilles()[2]);
    const int lisibles = lisiblesUneAUne(total);
    int reparationsTuees = 0;
    for (int k = 0; k < kReparations; ++k) {
        reparationsTuees += tuerApres([&] { (void)reparerBase(chemin); }, 3000 + (k * 7919) % 40000);
        ASSERT_TRUE(QFileInfo(chemin).isFile()) << "réparation tuée " << k;
        const int integrite = verifierIntegrite(chemin).numero;
        EXPECT_TRUE(integrite == 0 || integrite == 3043) << integrite;
    }
    ASSERT_TRUE(reparerBase(chemin).ok());
    EXPECT_TRUE(verifierIntegrite(chemin).ok());
    EXPECT_EQ(test::lireSql(chemin, QStringLiteral("SELECT count(*) FROM FSE")), QString::number(lisibles));
    std::printf("[ chiffres ] réparations tuées : %d ; lignes lisibles : %d ; gardées : %s\n",
                reparationsTuees, lisibles,
                qPrintable(test::lireSql(chemin, QStringLiteral("SELECT count(*) FROM FSE"))));
}

// Two users on one machine: after root has compacted and repaired a shared
// base, another user still opens it and writes into it; a dictionary that
// only root may write opens read-only for him, and a base he may not write
// is refused with a text that says why.
TEST_F(MaintenanceTest, UnAutreUtilisateurOuvreEncoreLaBaseApresLaMaintenance) {
    if (::geteuid() != 0) GTEST_SKIP() << "il faut être root pour jouer un autre utilisateur";
    creerFeuilles(100);
    const QString dico = dir.filePath(QStringLiteral("v_dico3.mdb"));
    ASSERT_TRUE(QFile::copy(chemin, dico));
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(chemin).constData(), 0666), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dico).constData(), 0644), 0);
    ASSERT_FALSE(compacterBase(chemin, dir.filePath(QStringLiteral("v_data3.BAK"))).echec());
    abimer(pagesFeuilles()[1]);
    ASSERT_TRUE(reparerBase(chemin).ok());

    int tube[2];
    ASSERT_EQ(::pipe(tube), 0);
    const pid_t enfant = ::fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        ::close(tube[0]);
        char bilan[4] = {'-', '-', '-', '-'};
        if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
            Espace e;
            Base b, d, d2;
            bilan[0] = e.ouvrir(chemin, QStringLiteral("main"), b).ok() &&
                               b.executer(QStringLiteral("INSERT INTO FSE VALUES ('autre', 'x')")).ok()
                           ? 'o'
                           : 'n';
            bilan[1] = e.ouvrir(dico, QStringLiteral("dico"), d, Acces::LectureSeuleSiProtegee).ok() &&
                               d.lectureSeule()
                           ? 'o'
                           : 'n';
            Espace e2;
            const Erreur refus = e2.ouvrir(dico, QStringLiteral("main"), d2);
            bilan[2] = refus.numero == 3051 && refus.description.contains(QStringLiteral("autorisation"))
                           ? 'o'
                           : 'n';
            bilan[3] = 'o';
        }
        (void)!::write(tube[1], bilan, sizeof bilan);
        _exit(0);
    }
    ::close(tube[1]);
    char bilan[4] = {};
    ASSERT_EQ(::read(tube[0], bilan, sizeof bilan), 4);
    ::close(tube[0]);
    ::waitpid(enfant, nullptr, 0);
    EXPECT_EQ(bilan[3], 'o') << "changement d'utilisateur";
    EXPECT_EQ(bilan[0], 'o') << "base partagée après la maintenance";
    EXPECT_EQ(bilan[1], 'o') << "dictionnaire en lecture seule";
    EXPECT_EQ(bilan[2], 'o') << "refus qui dit pourquoi";
}

} // namespace
