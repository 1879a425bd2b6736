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
    // The workstation's tag, as the program writes it in its temporary names.
    const QString etiquette = QSysInfo::machineHostName().left(23).replace(
        QRegularExpression(QStringLiteral("[^A-Za-z0-9-]")), QStringLiteral("-"));
    f.write(QString::fromLatin1(
                "100 openat(AT_FDCWD</x>, \"/g/teletrans\", O_RDONLY|O_DIRECTORY) = 7</g/teletrans>\n"
                "100 write(9<anon_inode:[eventfd]>, \"\\1\\0\\0\\0\\0\\0\\0\\0\", 8) = 8\n"
                "100 openat(7</g/teletrans>, \"..F.envoi.123@%1-c0ffee12.abcdef12\", "
                "O_WRONLY|O_CREAT|O_EXCL, 0600) = "
                "8</g/teletrans/..F.envoi.123@%1-c0ffee12.abcdef12>\n"
                "100 write(8</g/teletrans/..F.envoi.123@%1-c0ffee12.abcdef12>, \"a 5<b> \\\"c\\\"\", 9) = 9\n"
                "101 --- SIGCHLD {si_signo=SIGCHLD} ---\n"
                "100 linkat(7</g/teletrans>, \"..F.envoi.123@%1-c0ffee12.abcdef12\", 7</g/teletrans>, "
                "\".F.envoi\", 0) = "
                "0\n"
                "101 write(5</e/B_XMD.REP>, \"ok\", 2) = 2\n"
                "100 write(5</e/B_XMD.REP>, \"ok\", 2 <unfinished ...>\n"
                "101 <... write resumed>) = 2\n"
                "100 write(6<TCP:[127.0.0.1:1->127.0.0.1:2]>, \"DATA\", 4) = 4\n"
                "100 rename(\"/e/.B_XMD.REP.tmp\", \"/e/B_XMD.REP\") = 0\n"
                "100 rename(\"/proc/self/fd/19/..F.envoi.123@%1-c0ffee12.abcdef12\", "
                "\"/proc/self/fd/19/.F.envoi\") = 0\n"
                "100 unlink(\"/g/teletrans/.SRVTempo.%1-c0ffee12-5435.tmp\") = 0\n")
                .replace(QStringLiteral("%1"), etiquette)
                .toLatin1());
    f.close();
    const arrets::JournalFils j = arrets::LireJournalFils(log);
    ASSERT_EQ(j.bruts.size(), 11);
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
        // Named through the /proc link of its folder's descriptor, as the
        // program names the files it makes: no name strace's filter matches,
        // ranked among the thread's renamings.
        {10, "rename", "", 2},
        // A name that carries the run's mark is the run's own.
        {11, "unlink", "", 1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ligne);
        const arrets::PointArret p = arrets::PointDe(j.bruts, j.fils, c.ligne, dossiers);
        EXPECT_EQ(p.appel, QLatin1String(c.appel));
        EXPECT_EQ(p.fichier, QLatin1String(c.fichier));
        EXPECT_EQ(p.rang, c.rang);
    }
}

// A point drawn from a traced run, in a later run in another folder that
// makes more calls of the same kind elsewhere (as a loaded machine's run
// makes more wake-ups and polls): the kill lands on the same write of the
// same file, its name mapped to the later folder.
TEST(ArretsTraces, TueAuMemeAppelQuandLesAutresVarient) {
    if (!arrets::TraceurUtilisable()) GTEST_SKIP() << arrets::kSansTraceur;
    const auto script = [](const QString& dossier, int autres) {
        return QStringList{QStringLiteral("sh"), QStringLiteral("-c"),
                           QStringLiteral("cd '%1' && for i in 1 2 3 4; do k=0; while [ $k -lt %2 ]; do "
                                          "echo x >> autre; k=$((k+1)); done; echo $i >> '%1/cible'; done")
                               .arg(dossier)
                               .arg(autres)};
    };
    const auto lancer = [](const QStringList& commande) {
        QProcess p;
        p.start(commande.first(), commande.mid(1));
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    QTemporaryDir trace, reprise, journaux;
    ASSERT_TRUE(trace.isValid() && reprise.isValid() && journaux.isValid());
    const QString log = journaux.filePath(QStringLiteral("appels.log"));
    ASSERT_EQ(lancer(arrets::TraceurNomme(log, QStringLiteral("openat,write")) + script(trace.path(), 1)), 0);
    const arrets::JournalFils j = arrets::LireJournalFils(log, false);
    // The third write to the file.
    int n = 0;
    for (int i = 0, vus = 0; i < j.bruts.size() && n == 0; ++i)
        if (j.bruts.at(i).startsWith(QStringLiteral("write(")) &&
            j.bruts.at(i).contains(QStringLiteral("/cible>")) && ++vus == 3)
            n = i + 1;
    ASSERT_GT(n, 0) << j.bruts.join(u'\n').toStdString();
    const arrets::PointArret p =
        arrets::PointDe(j.bruts, {}, n, arrets::Correspondance({trace.path()}, {reprise.path()}));
    EXPECT_EQ(p.fichier, reprise.filePath(QStringLiteral("cible")));
    EXPECT_EQ(p.rang, 3);
    const QString journal = journaux.filePath(QStringLiteral("arret.log"));
    EXPECT_NE(lancer(arrets::TueAuPoint(p, journal, false) + script(reprise.path(), 4)), 0);
    QFile f(reprise.filePath(QStringLiteral("cible")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("1\n2\n"));
    const QString tue = arrets::AppelTue(journal, false);
    EXPECT_TRUE(tue.startsWith(QStringLiteral("write(")) && tue.contains(QStringLiteral("/cible>")))
        << tue.toStdString();
}

} // namespace
