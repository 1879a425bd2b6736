// Two workstations writing 1,000 payments each at once into one shared
// receipts base, each payment stored alone with its export index read and
// written under the base's write lock: the time of the whole run.
#include "receipts/PostesRecettes.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void BM_DeuxPostes1000PaiementsChacun(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir partage;
        if (!test::CopierModeleRecettes(partage.path())) {
            state.SkipWithError("modèle de la base des recettes introuvable");
            return;
        }
        state.ResumeTiming();
        if (test::DeuxPostesEcriventDesPaiements(partage.path(), 1000) < 0) {
            state.SkipWithError("un poste a échoué");
            return;
        }
    }
}
BENCHMARK(BM_DeuxPostes1000PaiementsChacun)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
