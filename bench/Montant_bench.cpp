#include "foundation/Montant.h"

#include <benchmark/benchmark.h>

static void BM_MontantFois(benchmark::State& state) {
    Montant m = Montant::depuisCentimes(2300);
    for (auto _ : state) benchmark::DoNotOptimize(m.fois(0.7));
}
BENCHMARK(BM_MontantFois);
