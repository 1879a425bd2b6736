// A validated one-act secured care sheet, end to end as the host runs it
// (`carvonel 'SFC@<dir>'`, the window driven by a dialog script, offscreen,
// at the real date):
// - against a run of VER in the same exchange directory: the mean of each,
//   their ratio "rapport", and, when strace is installed, the disk syncs of
//   one more SFC run ("syncs_sfc", answer files and their publication
//   included);
// - against its floor (feuille_minimale): what one run noted through the
//   releve_execution library (the same SQL statements with their values,
//   the care-sheet window's widgets with their texts) done by a process
//   with no business logic; "rapport" is the median pair (goal: 1.5 at
//   most).
//
// The base is prepared once by LPS and DVF#1 (InstallationCartes.h) and put
// back before every SFC run, so that each stores the first sheet of a
// freshly read card.
#include "ExecutionProcessus.h"
#include "InstallationCartes.h"
#include "MesurePairee.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <benchmark/benchmark.h>

namespace {

using Installation = bench::InstallationCartes;
using bench::lire;

// fsync and fdatasync calls of one SFC run, its children included; -1 when
// strace is missing or its summary cannot be read.
double syncsSFC(const Installation& inst) {
    if (!inst.preparerFeuille()) return -1;
    const QString resume = inst.travail.filePath(QStringLiteral("strace.txt"));
    const QStringList commande = QStringList{QStringLiteral("strace"),
                                             QStringLiteral("-f"),
                                             QStringLiteral("-c"),
                                             QStringLiteral("-e"),
                                             QStringLiteral("trace=fsync,fdatasync"),
                                             QStringLiteral("-o"),
                                             resume} +
                                 inst.carvonel("SFC");
    if (executer(commande).code != 0 || !inst.feuilleValidee()) return -1;
    // The summary's last line: "100.00 <seconds> <usecs/call> <calls> [errors] total".
    const QStringList lignes = QString::fromLatin1(lire(resume)).split(u'\n', Qt::SkipEmptyParts);
    if (lignes.isEmpty() || !lignes.last().trimmed().endsWith(QStringLiteral("total"))) return -1;
    const QStringList champs =
        lignes.last().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    bool ok = false;
    const int appels = champs.size() >= 4 ? champs.at(3).toInt(&ok) : 0;
    return ok ? appels : -1;
}

void BM_SFCValideeContreVER(benchmark::State& state) {
    const Installation inst;
    if (!inst.erreur.isEmpty()) {
        state.SkipWithError(inst.erreur.toStdString().c_str());
        return;
    }
    double totalSFC = 0;
    double totalVER = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool pret = inst.preparerFeuille();
        state.ResumeTiming();
        const Duree sfc = executer(inst.carvonel("SFC"));
        const Duree ver = executer(inst.carvonel("VER"));
        if (!pret || sfc.code != 0 || !inst.feuilleValidee()) {
            const QByteArray raison = "feuille non validée : " + lire(inst.cheminEchange("B_SFC.REP"));
            state.SkipWithError(raison.constData());
            return;
        }
        if (ver.code != 0) {
            state.SkipWithError("VER a échoué");
            return;
        }
        totalSFC += sfc.secondes;
        totalVER += ver.secondes;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["sfc_ms"] = 1000 * totalSFC / n;
    state.counters["ver_ms"] = 1000 * totalVER / n;
    state.counters["rapport"] = totalVER > 0 ? totalSFC / totalVER : 0;
    state.counters["syncs_sfc"] = syncsSFC(inst);
}
BENCHMARK(BM_SFCValideeContreVER)->Unit(benchmark::kMillisecond)->Iterations(20);

// One SFC run with the noting library preloaded: its SQL and its window.
bool relever(const Installation& inst, const QString& widgets, const QString& sql) {
    if (!inst.preparerFeuille()) return false;
    const QString bench = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    qputenv("LD_PRELOAD", (bench + QStringLiteral("/libreleve_execution.so")).toUtf8());
    qputenv("RELEVE_SQL", sql.toUtf8());
    qputenv("RELEVE_FENETRE", widgets.toUtf8());
    qputenv("RELEVE_NOM_FENETRE", "FSOINS");
    const Duree d = executer(inst.carvonel("SFC"));
    for (const char* v : {"LD_PRELOAD", "RELEVE_SQL", "RELEVE_FENETRE", "RELEVE_NOM_FENETRE"})
        qunsetenv(v);
    return d.code == 0 && inst.feuilleValidee() && QFileInfo(widgets).size() > 0 && QFileInfo(sql).size() > 0;
}

void BM_SFCValideeContreFenetreMinimale(benchmark::State& state) {
    const Installation inst;
    if (!inst.erreur.isEmpty()) {
        state.SkipWithError(inst.erreur.toStdString().c_str());
        return;
    }
    const QString widgets = inst.travail.filePath(QStringLiteral("fenetre.txt"));
    const QString sql = inst.travail.filePath(QStringLiteral("sql.txt"));
    if (!relever(inst, widgets, sql)) {
        state.SkipWithError("relevé de la feuille impossible");
        return;
    }
    const QStringList plancher{QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() +
                                   QStringLiteral("/feuille_minimale"),
                               widgets, sql, inst.travail.path()};
    bench::MesurePairee mesure;
    for (auto _ : state) {
        if (!inst.preparerFeuille()) break;
        const Duree sfc = executer(inst.carvonel("SFC"));
        if (sfc.code != 0 || !inst.feuilleValidee()) {
            const QByteArray raison = "feuille non validée : " + lire(inst.cheminEchange("B_SFC.REP"));
            state.SkipWithError(raison.constData());
            return;
        }
        inst.preparerFeuille();
        const Duree minimale = executer(plancher);
        if (minimale.code != 0) {
            state.SkipWithError("le plancher a échoué");
            return;
        }
        mesure.ajouter(sfc.secondes, minimale.secondes);
    }
    mesure.publier(state, "sfc", "minimale");
}
BENCHMARK(BM_SFCValideeContreFenetreMinimale)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace
