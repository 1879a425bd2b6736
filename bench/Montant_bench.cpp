#include "foundation/Nombres.h"
#include "foundation/Taux.h"

#include <benchmark/benchmark.h>

// An act's fee: a tariff times a coefficient, exact, rounded once.
static void BM_MontantFoisTaux(benchmark::State& state) {
    const Montant m = Montant::depuisCentimes(2300);
    const Taux t = *Taux::lire(QStringLiteral("0,7"));
    for (auto _ : state)
        benchmark::DoNotOptimize(m * t);
}
BENCHMARK(BM_MontantFoisTaux);

// An amount typed or read from a file.
static void BM_ConvertirEnMontant(benchmark::State& state) {
    const QString texte = QStringLiteral("1 234,56");
    for (auto _ : state)
        benchmark::DoNotOptimize(ConvertirEnMontant(texte));
}
BENCHMARK(BM_ConvertirEnMontant);
