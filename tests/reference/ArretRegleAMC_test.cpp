// A rule of the professional rewritten again and again by another process
// killed at random moments: the base always holds the old rule or the new
// one, whole, never a rule without rows or with a mix of both. A handful of
// kills by default; CARVONEL_TEST_ARRETS_REGLES asks for more, and the seed
// is logged to replay one run.
#include "common/ContexteExecution.h"
#include "common/MonnaieCourante.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/db/Moteur.h"
#include "platform/dialogs/DialoguesScriptes.h"
#include "reference/ReglesAMCSaisie.h"
#include "support/Graine.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kProg = QStringLiteral(CARVONEL_PROGDIR "/");
constexpr std::int16_t kCode = 10000;

// The two versions the writer alternates between.
RegleAMC Version(bool b) {
    RegleAMC r;
    r.code = kCode;
    r.libelle = b ? QStringLiteral("Version B") : QStringLiteral("Version A");
    r.plafond = b ? QStringLiteral("20,00") : QStringLiteral("10,00");
    // The versions differ in label, ceiling, content of the rows and number of rows, three against
    // two. A rule made of pieces of both can therefore equal neither.
    r.elements = b ? QStringList{QStringLiteral("((TR-AO)*1) |2|C"), QStringLiteral("((TM   )*2) |0|"),
                                 QStringLiteral("((DR   )*0,5) |1|K")}
                   : QStringList{QStringLiteral("((TM   )*1) |0|"), QStringLiteral("((DR-AO)*1) |0|")};
    return r;
}

bool Ouvrir(ContexteExecution& ctx, const QString& base) {
    db::BasesOuvertes& b = ctx.bases;
    if (b.espace.ouvrir(base, QStringLiteral("main"), b.BaseLocale).echec()) return false;
    // The local and the group base are one connection here, so a rule written through either is
    // read from the same file.
    b.BaseGroupe = b.BaseLocale;
    b.espace.definirDelaiAttente(20000);
    FixeMonnaie(ctx.requete, 1);
    ctx.dialogues = std::make_shared<dialogues::DialoguesScriptes>();
    return true;
}

// Rewrites the rule until killed; tells the pipe once the base is open.
[[noreturn]] void Ecrivain(const QString& base, int pret) {
    ContexteExecution ctx;
    // Uses _exit so that the forked child leaves without running the exit handlers and buffered
    // output inherited from the test program. Codes 10 and 11 tell a failed opening from a failed
    // save.
    if (!Ouvrir(ctx, base)) _exit(10);
    const char o = 'o';
    [[maybe_unused]] auto w = write(pret, &o, 1);
    close(pret);
    for (bool b = true;; b = !b) {
        RegleAMC r = Version(b);
        if (!EnregistrerRegleAMC(ctx.bases, r, ctx.ihm())) _exit(11);
    }
}

pid_t Lancer(const QString& base) {
    int tube[2];
    if (pipe(tube) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(tube[0]);
        Ecrivain(base, tube[1]);
    }
    // The parent must drop its own writing end: otherwise, if the child died before sending its
    // byte, the read below would wait forever instead of seeing the end of the pipe.
    close(tube[1]);
    char c = 0;
    // Blocks until the base is open, so that the random delay counted by the test falls in the
    // rewriting and not in the opening.
    [[maybe_unused]] auto r = read(tube[0], &c, 1);
    close(tube[0]);
    return pid;
}

int Attendre(pid_t pid) {
    int etat = 0;
    if (waitpid(pid, &etat, 0) != pid) return -1000;
    // A signal gives a negative number and a normal exit its code: SIGKILL gives -9, while a
    // failed save gives 11. The two can therefore never be confused.
    return WIFSIGNALED(etat) ? -WTERMSIG(etat) : WEXITSTATUS(etat);
}

} // namespace

TEST(ArretRegleAMC, LAncienneOuLaNouvelleJamaisAucune) {
    const quint32 graine = test::GraineDuTest();
    SCOPED_TRACE(test::TexteGraine(graine));
    QRandomGenerator alea(graine);
    bool ok = false;
    const int demandes = qEnvironmentVariable("CARVONEL_TEST_ARRETS_REGLES").toInt(&ok);
    // An absent, unreadable or non-positive value falls back to 5 kills.
    const int arrets = ok && demandes > 0 ? demandes : 5;

    QTemporaryDir dossier;
    const QString base = dossier.filePath(QStringLiteral("v_data3.mdb"));
    ASSERT_TRUE(QFile::copy(kProg + QStringLiteral("v_data3.mdb"), base));
    // The copy inherits the permissions of its source, which may be read-only, and the writer
    // needs to change it.
    QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner);
    QStringList attendues[2];
    {
        ContexteExecution ctx;
        ASSERT_TRUE(Ouvrir(ctx, base));
        for (int b = 0; b < 2; ++b) {
            RegleAMC r = Version(b == 1);
            ASSERT_TRUE(EnregistrerRegleAMC(ctx.bases, r, ctx.ihm()));
            RegleAMC lue;
            LireRegleAMC(ctx.bases.BaseGroupe, kCode, lue);
            // The expected rules are read back from the base rather than taken from Version, so
            // any change of form made by storing them is already included.
            attendues[b] = QStringList{lue.libelle, lue.plafond} + lue.elements;
        }
        // Closed before the first fork, so that no child inherits an open base.
        ctx.bases.espace.fermerTout();
    }
    for (int i = 0; i < arrets; ++i) {
        const pid_t pid = Lancer(base);
        ASSERT_GT(pid, 0);
        // From 1000 to 59999 microseconds, to hit the writer at different points of its work.
        usleep(useconds_t(alea.bounded(1000, 60000)));
        kill(pid, SIGKILL);
        // Proves that the writer was still running when killed; one that had stopped by itself
        // would make the check below meaningless.
        ASSERT_EQ(Attendre(pid), -SIGKILL) << "l'écrivain s'est arrêté seul (arrêt " << i << ")";
        ContexteExecution ctx;
        ASSERT_TRUE(Ouvrir(ctx, base));
        RegleAMC lue;
        LireRegleAMC(ctx.bases.BaseGroupe, kCode, lue);
        const QStringList vue = QStringList{lue.libelle, lue.plafond} + lue.elements;
        EXPECT_TRUE(vue == attendues[0] || vue == attendues[1])
            << "arrêt " << i << " : " << vue.join(u'/').toStdString();
        ctx.bases.espace.fermerTout();
    }
}
