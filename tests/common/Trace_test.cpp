/*
 * Checks when the debug trace is switched on, which folder receives it and the exact bytes
 * written. Each test prepares ini files and folders, mostly lets InitTraceDebug set TraceActive
 * and RepTrace in the request, then writes through EcrireTrace and TraceTransfert and looks at the
 * files. EcrireTrace depends on TraceActive, TraceTransfert does not, and both need RepTrace to be
 * set first. The fixture changes TMPDIR for the whole process, so it puts the old value back after
 * each test.
 */
#include "common/Trace.h"

#include "common/ContexteExecution.h"
#include "support/OctetsFichier.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using test::ecrireOctets;
using test::lireOctets;

namespace {

// A run whose system temporary directory (TMPDIR), exchange directory and
// Windows directory all lie in one folder of the test, at 10:11:12.
class Trace : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    ContexteExecution ctx;
    // Read when the fixture is constructed, before SetUp replaces the variable.
    QByteArray avant = qgetenv("TMPDIR");

    void SetUp() override {
        for (const char* d : {"systeme", "echange", "windows"})
            QDir(tmp.path()).mkdir(d);
        qputenv("TMPDIR", QFile::encodeName(tmp.path() + "/systeme"));
        // The trailing slash matters, because file names are appended directly to these paths.
        ctx.requete.RepEchange = tmp.path() + "/echange/";
        ctx.requete.RepWindows = tmp.path() + "/windows/";
        // A fixed clock lets the tests expect the literal stamp 10:11:12.
        ctx.horloge.fixer(QDateTime(QDate(2026, 12, 14), QTime(10, 11, 12)));
    }
    void TearDown() override {
        if (avant.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", avant);
    }
    // The folder name ends with the effective user id, so each user gets a separate one.
    QString prive() const { return tmp.path() + QStringLiteral("/systeme/carvonel-%1/").arg(::geteuid()); }
    void vorara(const QString& rep, const QByteArray& contenu) { ecrireOctets(rep + "VORARA.INI", contenu); }
};

TEST_F(Trace, DbgAUnEcritDansLeDossierPrive) {
    vorara(ctx.requete.RepEchange, "[DIVERS]\r\nDBG=1\r\n");
    InitTraceDebug(ctx.requete);
    EXPECT_TRUE(ctx.requete.TraceActive);
    EXPECT_EQ(ctx.requete.RepTrace, prive());
    struct stat st;
    // A fatal check, since st holds nothing usable if stat fails.
    ASSERT_EQ(::stat(QFile::encodeName(prive()).constData(), &st), 0);
    // The mask drops the file type bits; what remains must give access to the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // An empty message writes a bare line end, without time or MD number.
    EcrireTrace(ctx.requete, ctx.horloge, QString());
    EcrireTrace(ctx.requete, ctx.horloge, "Le 14 déc 2026");
    EcrireTrace(ctx.requete, ctx.horloge, "deux\r\nlignes");
    // Decoding as Latin-1 makes the accented letter one character only if it was written as one
    // byte; UTF-8 output would fail the match. A line break inside a message is kept, and its
    // second line gets no stamp.
    const QString contenu = QString::fromLatin1(lireOctets(prive() + "messages.dbg"));
    const QRegularExpression attendu(
        "^\r\n10:11:12 MD=\\d+  Le 14 d\u00e9c 2026\r\n10:11:12 MD=\\d+  deux\r\nlignes\r\n$");
    EXPECT_TRUE(attendu.match(contenu).hasMatch()) << contenu.toStdString();
}

TEST_F(Trace, SansDbgNonNulPasDeMessagesDbgMaisTransfLog) {
    // Empty content stands for no ini file at all. The others cover a missing key, an empty value,
    // zero and a word that is not a number.
    const QByteArray cas[] = {"", "[DIVERS]\r\n", "[DIVERS]\r\nDBG=\r\n", "[DIVERS]\r\nDBG=0\r\n",
                              "[DIVERS]\r\nDBG=OUI\r\n"};
    for (const QByteArray& contenu : cas) {
        SCOPED_TRACE(contenu.toStdString());
        ctx.requete.TraceActive = false;
        if (contenu.isEmpty())
            QFile::remove(ctx.requete.RepEchange + "VORARA.INI");
        else
            vorara(ctx.requete.RepEchange, contenu);
        InitTraceDebug(ctx.requete);
        EXPECT_FALSE(ctx.requete.TraceActive);
        EcrireTrace(ctx.requete, ctx.horloge, "rien");
        EXPECT_FALSE(QFile::exists(prive() + "messages.dbg"));
    }
    // The transfer log is written even though the trace is off, and here an empty message still
    // gets its time stamp.
    TraceTransfert(ctx.requete, ctx.horloge, "Envoi du fichier é");
    TraceTransfert(ctx.requete, ctx.horloge, QString());
    EXPECT_EQ(lireOctets(prive() + "transf.log"), "10:11:12 Envoi du fichier \xE9\r\n10:11:12 \r\n");
}

TEST_F(Trace, RepliSurLeRepertoireWindowsSeulementSansFichierDansLEchange) {
    vorara(ctx.requete.RepWindows, "[DIVERS]\r\nDBG=1\r\n");
    InitTraceDebug(ctx.requete);
    EXPECT_TRUE(ctx.requete.TraceActive);

    // Cleared so that the last check sees only what the second call decides.
    ctx.requete.TraceActive = false;
    // The exchange file has no DBG key, yet its mere presence keeps the Windows file, still
    // holding DBG=1, from being read.
    vorara(ctx.requete.RepEchange, "[CNDA]\r\nAdr_CNDA=OUI\r\n");
    InitTraceDebug(ctx.requete);
    EXPECT_FALSE(ctx.requete.TraceActive);
}

TEST_F(Trace, SansDossierTemporaireLesTracesVontDansLEchange) {
    // A regular file used as TMPDIR: no folder can be created beneath it.
    ecrireOctets(tmp.path() + "/bloque", "x");
    qputenv("TMPDIR", QFile::encodeName(tmp.path() + "/bloque"));
    // Nor a private folder of one's own elsewhere: a home folder open to all.
    const QByteArray home = qgetenv("HOME"), runtime = qgetenv("XDG_RUNTIME_DIR");
    QDir(tmp.path()).mkdir("ouvert");
    ::chmod(QFile::encodeName(tmp.path() + "/ouvert").constData(), 0777);
    qputenv("HOME", QFile::encodeName(tmp.path() + "/ouvert"));
    qunsetenv("XDG_RUNTIME_DIR");
    // Restores the environment however the test ends, as later tests share the process.
    const auto remettre = qScopeGuard([&] {
        qputenv("HOME", home);
        if (!runtime.isEmpty()) qputenv("XDG_RUNTIME_DIR", runtime);
    });
    vorara(ctx.requete.RepEchange, "[DIVERS]\r\nDBG=1\r\n");
    InitTraceDebug(ctx.requete);
    EXPECT_EQ(ctx.requete.RepTrace, ctx.requete.RepEchange);
    EcrireTrace(ctx.requete, ctx.horloge, "x");
    TraceTransfert(ctx.requete, ctx.horloge, "y");
    EXPECT_TRUE(QFile::exists(ctx.requete.RepEchange + "messages.dbg"));
    EXPECT_TRUE(QFile::exists(ctx.requete.RepEchange + "transf.log"));
}

TEST_F(Trace, DossierNonInscriptibleRienNeSeVoitNiNeCasse) {
    ecrireOctets(tmp.path() + "/fichier", "x");
    ctx.requete.TraceActive = true;
    // The path goes through a regular file, so opening anything below it fails. The flag and
    // folder are set by hand because InitTraceDebug would choose its own.
    ctx.requete.RepTrace = tmp.path() + "/fichier/";
    EcrireTrace(ctx.requete, ctx.horloge, "perdu");
    TraceTransfert(ctx.requete, ctx.horloge, "perdu");
    EXPECT_EQ(lireOctets(tmp.path() + "/fichier"), "x");

    // Before the run has its trace folder, nothing is written anywhere.
    ContexteExecution neuf;
    // The trace is on, so only the unset folder can explain the absence of a file.
    neuf.requete.TraceActive = true;
    EcrireTrace(neuf.requete, neuf.horloge, "x");
    TraceTransfert(neuf.requete, neuf.horloge, "x");
    // A bare name would land in the working directory, which must not already hold such files when
    // the test starts.
    EXPECT_FALSE(QFile::exists("messages.dbg"));
    EXPECT_FALSE(QFile::exists("transf.log"));
}

} // namespace
