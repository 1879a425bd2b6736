// Kill points named by the file their call names: read from a log traced
// with the files of the descriptors named, as a later run in other folders
// finds them.
#include "ArretsTraces.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ArretsTraces, PointNommeParSonFichier) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("appels.log"));
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "100 openat(AT_FDCWD</x>, \"/g/teletrans\", O_RDONLY|O_DIRECTORY) = 7</g/teletrans>\n"
        "100 write(9<anon_inode:[eventfd]>, \"\\1\\0\\0\\0\\0\\0\\0\\0\", 8) = 8\n"
        "100 openat(7</g/teletrans>, \"..F.envoi.123@poste-1.abcdef12\", O_WRONLY|O_CREAT|O_EXCL, 0600) = "
        "8</g/teletrans/..F.envoi.123@poste-1.abcdef12>\n"
        "100 write(8</g/teletrans/..F.envoi.123@poste-1.abcdef12>, \"a 5<b> \\\"c\\\"\", 9) = 9\n"
        "101 --- SIGCHLD {si_signo=SIGCHLD} ---\n"
        "100 linkat(7</g/teletrans>, \"..F.envoi.123@poste-1.abcdef12\", 7</g/teletrans>, \".F.envoi\", 0) = "
        "0\n"
        "101 write(5</e/B_XMD.REP>, \"ok\", 2) = 2\n"
        "100 write(5</e/B_XMD.REP>, \"ok\", 2 <unfinished ...>\n"
        "101 <... write resumed>) = 2\n"
        "100 write(6<TCP:[127.0.0.1:1->127.0.0.1:2]>, \"DATA\", 4) = 4\n"
        "100 rename(\"/e/.B_XMD.REP.tmp\", \"/e/B_XMD.REP\") = 0\n");
    f.close();
    const arrets::JournalFils j = arrets::LireJournalFils(log);
    ASSERT_EQ(j.bruts.size(), 9);
    // The lines the tests search read as strace writes them without -y.
    EXPECT_EQ(j.lignes.at(0), QStringLiteral("openat(AT_FDCWD, \"/g/teletrans\", O_RDONLY|O_DIRECTORY) = 7"));
    EXPECT_EQ(j.lignes.at(3), QStringLiteral("write(8, \"a 5<b> \\\"c\\\"\", 9) = 9"));
    EXPECT_EQ(j.fils.at(5), QStringLiteral("101"));

    const arrets::Dossiers dossiers = arrets::Correspondance({QStringLiteral("/g"), QStringLiteral("/e/")},
                                                             {QStringLiteral("/h"), QStringLiteral("/f")});
    struct Cas {
        int ligne;
        const char* appel;
        const char* fichier;
        int rang;
    };
    const Cas cas[] = {
        // A temporary name is the run's own: its folder names the open,
        // counted with the folder's own open.
        {3, "openat", "/h/teletrans", 2},
        // A link is named by its target, relative to its folder's descriptor.
        {5, "linkat", ".F.envoi", 1},
        // Another thread's write to the same file counts apart.
        {7, "write", "/f/B_XMD.REP", 1},
        // No file of the run's (a socket, a temporary file): ranked among
        // all the thread's writes, the wake-ups' included.
        {8, "write", "", 4},
        {4, "write", "", 2},
        // A renaming is named by its target.
        {9, "rename", "/f/B_XMD.REP", 1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ligne);
        const arrets::PointArret p = arrets::PointDe(j.bruts, j.fils, c.ligne, dossiers);
        EXPECT_EQ(p.appel, QLatin1String(c.appel));
        EXPECT_EQ(p.fichier, QLatin1String(c.fichier));
        EXPECT_EQ(p.rang, c.rang);
    }
}

// strace's path filter counts only the calls that name the file: the kill
// lands on the intended write, whatever other writes the run makes first.
TEST(ArretsTraces, TueAuPointSurLeFichierNomme) {
    if (!arrets::TraceurUtilisable()) GTEST_SKIP() << arrets::kSansTraceur;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString cible = dir.filePath(QStringLiteral("cible"));
    const QString autre = dir.filePath(QStringLiteral("autre"));
    const QString journal = dir.filePath(QStringLiteral("arret.log"));
    // Many writes elsewhere before each write to the target.
    const QString script =
        QStringLiteral(
            "for i in 1 2 3 4; do for k in 1 2 3 4 5; do echo x >> '%1'; done; echo $i >> '%2'; done")
            .arg(autre, cible);
    const arrets::PointArret p{QStringLiteral("write"), cible, 3};
    QProcess run;
    const QStringList commande =
        arrets::TueAuPoint(p, journal) + QStringList{QStringLiteral("sh"), QStringLiteral("-c"), script};
    run.start(commande.first(), commande.mid(1));
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_NE(run.exitCode(), 0);
    QFile f(cible);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("1\n2\n"));
    const QString tue = arrets::AppelTue(journal);
    EXPECT_TRUE(tue.startsWith(QStringLiteral("write(")) && tue.contains(cible)) << tue.toStdString();
}

} // namespace
