// Release of the reader server: only the server program of the Windows
// directory, found by the process number it noted, is ever stopped.
#include "cards/LiberationServeur.h"
#include "common/ContexteExecution.h"
#include "support/OctetsFichier.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// A Windows directory holding the server stand-in, and a private temporary
// folder of the test's own (TMPDIR) for the process-number files.
class Installation {
public:
    Installation() {
        m_ancienTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_tmp.path().toLocal8Bit());
        QFile::copy(QStringLiteral(CARVONEL_SOURCE_DIR "/data/windows/GALSVW32.exe"), programme());
        QFile::setPermissions(programme(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ctx.requete.RepWindows = windows();
    }
    ~Installation() {
        for (QProcess* p : m_processus) {
            p->kill();
            p->waitForFinished(2000);
            delete p;
        }
        if (m_ancienTmp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_ancienTmp);
    }
    QString windows() const { return m_windows.path() + u'/'; }
    QString programme() const { return windows() + kProgrammeServeur; }

    QProcess* lancer(const QString& programme, const QStringList& arguments) {
        auto* p = new QProcess;
        m_processus.push_back(p);
        p->start(programme, arguments);
        p->waitForStarted(5000);
        return p;
    }
    // Starts the server stand-in as an instance and waits for its file.
    QProcess* serveur(int instance) {
        QProcess* p = lancer(programme(), {QStringLiteral("/T1"), QStringLiteral("/I%1").arg(instance)});
        QDeadlineTimer delai(60000);
        while (!delai.hasExpired() &&
               test::lireOctets(FichierPidServeur(instance)).trimmed() != QByteArray::number(p->processId()))
            QThread::msleep(20);
        return p;
    }

    ContexteExecution ctx;

private:
    QTemporaryDir m_windows;
    QTemporaryDir m_tmp;
    QByteArray m_ancienTmp;
    std::vector<QProcess*> m_processus;
};

// A /proc cmdline: each argument ended by a NUL.
QByteArray Args(const QList<QByteArray>& args) {
    QByteArray r;
    for (const QByteArray& a : args)
        r += a + '\0';
    return r;
}

bool Termine(QProcess* p) {
    return p->state() == QProcess::NotRunning || p->waitForFinished(5000);
}

} // namespace

TEST(LiberationServeur, ArgumentsDuServeur) {
    Installation inst;
    const QByteArray prog = inst.programme().toLocal8Bit();
    struct Cas {
        QByteArray cmdline;
        int instance;
        bool serveur;
    };
    const QByteArray sh = "/bin/sh";
    const Cas cas[] = {
        {Args({sh, prog, "/T1", "/I1"}), 1, true},     {Args({prog, "/T1", "/i2"}), 2, true},
        {Args({sh, prog, "/T1", "/I2"}), 1, false},    {Args({sh, prog}), 1, false},
        {Args({"/bin/sleep", "30", "/I1"}), 1, false}, {Args({sh, "/autre/GALSVW32.exe", "/I1"}), 1, false},
        {Args({sh, "-c", prog + " /I1"}), 1, false},   {QByteArray(), 1, false},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(EstServeurLecteur(c.cmdline, inst.windows(), c.instance), c.serveur)
            << c.cmdline.toStdString();
}

TEST(LiberationServeur, ArreteLaPremiereInstanceSeulement) {
    Installation inst;
    QProcess* un = inst.serveur(1);
    QProcess* deux = inst.serveur(2);
    ASSERT_TRUE(ProcessusServeur(inst.windows(), 1).has_value());
    ASSERT_TRUE(ProcessusServeur(inst.windows(), 2).has_value());

    ArreterServeurGALSS(inst.ctx);
    EXPECT_TRUE(Termine(un));
    EXPECT_EQ(deux->state(), QProcess::Running);
    EXPECT_FALSE(QFile::exists(FichierPidServeur(1)));

    ArreterServeurGALSS(inst.ctx);
    EXPECT_TRUE(Termine(deux));
}

TEST(LiberationServeur, UnNumeroQuiNestPasLeServeurNArreteRien) {
    Installation inst;
    // Nothing running: nothing happens.
    ArreterServeurGALSS(inst.ctx);

    // A file naming another process, or the stand-in run without instance.
    QProcess* autre = inst.lancer(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    test::ecrireOctets(FichierPidServeur(1), QByteArray::number(autre->processId()) + "\n");
    test::ecrireOctets(FichierPidServeur(2), "n'importe quoi\n");
    ArreterServeurGALSS(inst.ctx);
    QThread::msleep(100);
    EXPECT_EQ(autre->state(), QProcess::Running);
}
