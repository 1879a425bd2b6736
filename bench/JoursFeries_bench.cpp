// The tariff engine asks for every act whether its date is a public holiday:
// the legal holidays are computed, never read.
#include "common/EtatRequete.h"
#include "common/JoursFeries.h"

#include <QDate>
#include <benchmark/benchmark.h>

static void JourFerieLegal_UneAnnee(benchmark::State& state) {
    EtatRequete etat;
    for (auto _ : state) {
        int feries = 0;
        for (QDate d(2024, 1, 1); d.year() == 2024; d = d.addDays(1))
            feries += JourFerieLegal(d.day(), d.month(), d.year(), etat) != 0;
        benchmark::DoNotOptimize(feries);
    }
}
BENCHMARK(JourFerieLegal_UneAnnee);
