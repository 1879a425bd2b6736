// A whole run of `carvonel 'VER@<dir>'`, as the host starts it, against the
// floor: a process linked to Qt and SQLite that only opens the three bases
// and writes its answer durably, as the program must. The counter "rapport"
// is the median ratio of the two (goal: 1.15 at most).
#include "ExecutionProcessus.h"
#include "InstallationBench.h"
#include "MesurePairee.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace {

void BM_VerContreOuvertureMinimale(benchmark::State& state) {
    // Its dialog script is empty: a box (a run refused as already loaded
    // while another still ends) takes its cancel choice instead of waiting.
    const bench::Installation inst;
    const QString prog = bench::repertoireProgramme();
    const QString local = inst.base();
    const QStringList carvonel = inst.carvonel(QStringLiteral("VER"));
    const QStringList minimale{bench::repertoireBench() + QStringLiteral("/ouverture_minimale"), local,
                               prog + QStringLiteral("/v_dico3.mdb"), local};
    // Wall time here: the host waits for the whole process.
    bench::MesurePairee mesure;
    for (auto _ : state) {
        const double c = executer(carvonel).secondes;
        mesure.ajouter(c, executer(minimale).secondes);
    }
    mesure.publier(state, "carvonel", "minimale");
    if (!QFile::exists(inst.echange.filePath(QStringLiteral("B_VER.REP"))))
        state.SkipWithError("carvonel n'a pas écrit B_VER.REP");
}
BENCHMARK(BM_VerContreOuvertureMinimale)->Unit(benchmark::kMillisecond)->Iterations(80);

} // namespace
