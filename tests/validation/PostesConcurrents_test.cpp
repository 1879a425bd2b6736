// Validations in other processes on one group base: killed at random
// moments, they leave no FSE or a whole one and a base that opens; eight
// workstations validating at once store distinct numbers, none lost.
#include "common/ContexteExecution.h"
#include "common/MonnaieCourante.h"
#include "common/NumeroFacture.h"
#include "platform/dialogs/DialoguesScriptes.h"
#include "support/FeuilleValidation.h"
#include "tariff/FeuilleSoins.h"
#include "validation/ValidationFSE.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kProg = QStringLiteral(CARVONEL_PROGDIR "/");

// One workstation: its own exchange folder and local base, the shared
// group base and dictionary. Validates `nombre` sheets (-1: until killed)
// with numbers of its own, then ends; the exit code says what failed.
// `pret`: a pipe told once the bases are open (-1: none).
[[noreturn]] void Poste(const QString& dossier, const QString& groupe, const QString& dico, int nombre,
                        int pret) {
    ContexteExecution ctx;
    db::BasesOuvertes& b = ctx.bases;
    if (b.espace.ouvrir(dossier + QStringLiteral("v_data3.mdb"), QStringLiteral("main"), b.BaseLocale)
            .echec() ||
        b.espace.ouvrir(dico, QStringLiteral("dico"), b.BaseDico, db::Acces::LectureSeuleSiProtegee)
            .echec() ||
        b.espace.ouvrir(groupe, QStringLiteral("groupe"), b.BaseGroupe).echec())
        _exit(10);
    b.espace.definirDelaiAttente(20000);
    ctx.requete.RepEchange = dossier;
    ctx.requete.RepApplication = kProg;
    ctx.requete.RepWindows = dossier;
    ctx.requete.CodeCommande = QStringLiteral("SFI");
    ctx.requete.CategoriePS = QStringLiteral("PR");
    ctx.requete.SpecialitePS = 1;
    FixeMonnaie(ctx.requete, 1);
    ctx.horloge.fixer(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
    // The paper-sheet question takes its cancel choice (No).
    ctx.dialogues = std::make_shared<dialogues::DialoguesScriptes>();
    if (pret >= 0) {
        const char o = 'o';
        [[maybe_unused]] auto w = write(pret, &o, 1);
        close(pret);
    }
    for (int i = 0; nombre < 0 || i < nombre; ++i) {
        FeuilleSoins f;
        RemplirFeuilleValidation(f);
        f.NumeroFSE =
            numerofacture::NouveauNoFacture(ctx.bases, ctx.requete, ctx.horloge, ctx.dialogues.get());
        if (f.NumeroFSE == 0) _exit(11);
        if (ValidationFeuille(ctx, f, {}) != IssueValidation::Terminee) _exit(12);
    }
    b.espace.fermerTout();
    _exit(0);
}

pid_t Lancer(const QString& dossier, const QString& groupe, const QString& dico, int nombre) {
    const pid_t pid = fork();
    if (pid == 0) Poste(dossier, groupe, dico, nombre, -1);
    return pid;
}

// A workstation that validates until killed; returns once its bases are
// open, so that the kill falls within its validations.
pid_t LancerJusquALArret(const QString& dossier, const QString& groupe, const QString& dico) {
    int tube[2];
    if (pipe(tube) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(tube[0]);
        Poste(dossier, groupe, dico, -1, tube[1]);
    }
    close(tube[1]);
    char o = 0;
    [[maybe_unused]] auto r = read(tube[0], &o, 1);
    close(tube[0]);
    return pid;
}

int Attendre(pid_t pid) {
    int statut = 0;
    waitpid(pid, &statut, 0);
    return WIFEXITED(statut) ? WEXITSTATUS(statut) : -WTERMSIG(statut);
}

// What the group base holds, read with SQLite alone.
struct Bilan {
    QString integrite;
    int fse = -1;
    int incompletes = -1; // FSE rows without their invoice, groups or receipt data
    int quittancesSeules = -1;
    int distincts = -1;
};

int Compter(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    int n = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return n;
}

Bilan Lire(const QString& chemin) {
    Bilan r;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(chemin.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return r;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        r.integrite = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    r.fse = Compter(db, "SELECT count(*) FROM FSE");
    r.distincts = Compter(db, "SELECT count(DISTINCT No_Facture) FROM FSE");
    r.incompletes = Compter(db, "SELECT count(*) FROM FSE f WHERE coalesce(length(\"Facture B2\"), 0) = 0 OR "
                                "coalesce(length(Groupe_Info), 0) = 0 "
                                "OR NOT EXISTS (SELECT 1 FROM EditionFacture e WHERE e.NoFeuille = "
                                "CAST(f.No_Facture AS INTEGER))");
    r.quittancesSeules =
        Compter(db, "SELECT count(*) FROM EditionFacture e WHERE NOT EXISTS (SELECT 1 FROM FSE f "
                    "WHERE CAST(f.No_Facture AS INTEGER) = e.NoFeuille)");
    sqlite3_close(db);
    return r;
}

struct Installation {
    QTemporaryDir dossier;
    QString groupe, dico;
    Installation() {
        groupe = dossier.filePath(QStringLiteral("groupe.mdb"));
        dico = dossier.filePath(QStringLiteral("v_dico3.mdb"));
        EXPECT_TRUE(QFile::copy(kProg + QStringLiteral("v_data3.mdb"), groupe));
        EXPECT_TRUE(QFile::copy(kProg + QStringLiteral("v_dico3.mdb"), dico));
        QFile::setPermissions(groupe, QFile::ReadOwner | QFile::WriteOwner);
    }
    // A workstation's folder with its empty local base.
    QString poste(int n) {
        const QString d = dossier.filePath(QStringLiteral("poste%1").arg(n)) + u'/';
        QDir().mkpath(d);
        QFile::copy(kProg + QStringLiteral("v_data3.mdb"), d + QStringLiteral("v_data3.mdb"));
        QFile::setPermissions(d + QStringLiteral("v_data3.mdb"), QFile::ReadOwner | QFile::WriteOwner);
        return d;
    }
};

} // namespace

TEST(PostesConcurrents, ArretsBrutauxNeLaissentQueDesFSEEntieres) {
    Installation inst;
    const QString poste = inst.poste(0);
    QRandomGenerator alea(20261214);
    // How long one validation lasts here, start-up included, so that the
    // kills fall across its stages however loaded the machine is.
    QElapsedTimer chrono;
    chrono.start();
    ASSERT_EQ(Attendre(Lancer(poste, inst.groupe, inst.dico, 1)), 0);
    const qint64 duree = std::max<qint64>(chrono.nsecsElapsed() / 1000, 1000);
    int arrets = 0;
    int stockeesAvant = Lire(inst.groupe).fse;
    const int premieres = stockeesAvant;
    for (int i = 0; i < 52; ++i) {
        const pid_t pid = LancerJusquALArret(poste, inst.groupe, inst.dico);
        ASSERT_GT(pid, 0);
        usleep(useconds_t(alea.bounded(qint64(0), 2 * duree)));
        if (kill(pid, SIGKILL) == 0) ++arrets;
        const int fin = Attendre(pid);
        ASSERT_TRUE(fin == -SIGKILL) << "le poste s'est arrêté seul : " << fin;
        const Bilan b = Lire(inst.groupe);
        ASSERT_EQ(b.integrite, QStringLiteral("ok")) << "après l'arrêt " << i;
        ASSERT_EQ(b.incompletes, 0) << "après l'arrêt " << i;
        ASSERT_EQ(b.quittancesSeules, 0) << "après l'arrêt " << i;
        ASSERT_EQ(b.distincts, b.fse);
        ASSERT_GE(b.fse, stockeesAvant);
        stockeesAvant = b.fse;
    }
    EXPECT_GE(arrets, 50);
    EXPECT_GT(stockeesAvant, premieres) << "aucun arrêt n'est tombé après un stockage";
    // The next run opens the bases and validates.
    const pid_t suivant = Lancer(poste, inst.groupe, inst.dico, 1);
    EXPECT_EQ(Attendre(suivant), 0);
    EXPECT_EQ(Lire(inst.groupe).fse, stockeesAvant + 1);
}

TEST(PostesConcurrents, HuitPostesStockentDesNumerosDistincts) {
    Installation inst;
    constexpr int kPostes = 8, kFeuilles = 5;
    QList<pid_t> pids;
    for (int p = 0; p < kPostes; ++p)
        pids << Lancer(inst.poste(p), inst.groupe, inst.dico, kFeuilles);
    for (pid_t pid : pids)
        EXPECT_EQ(Attendre(pid), 0);
    const Bilan b = Lire(inst.groupe);
    EXPECT_EQ(b.integrite, QStringLiteral("ok"));
    EXPECT_EQ(b.fse, kPostes * kFeuilles);
    EXPECT_EQ(b.distincts, kPostes * kFeuilles);
    EXPECT_EQ(b.incompletes, 0);
}
