// Opening the FSE dashboard on 10,000 stored care sheets of the period (in
// every state, over 100 lots): the window built, its first search run, the
// list sorted and painted. Target: under 1 s to the first painted list.
#include "BasesDemoBanc.h"
#include "dashboard/ui/VISU_FSE.h"

#include <benchmark/benchmark.h>

namespace {

struct Base : banc::BasesDemo {
    bool ok = false;
    Base() : banc::BasesDemo(banc::AvecDictionnaire) {
        if (!pretes) return;
        db::BasesOuvertes& b = ctx.bases;
        ok =
            b.BaseGroupe
                .executer(QStringLiteral(
                    "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < 10000) "
                    "INSERT INTO FSE (No_Facture, \"Date facture\", Archive, IDLot, \"No Lot\", "
                    "Securisation, "
                    "Etat, \"Nom Beneficiaire\", NbArlNegatif) SELECT printf('%09d', v), "
                    "printf('202603%02d', "
                    "1 + v % 28), CASE WHEN v % 4 = 0 THEN 0 ELSE 1 END, 1 + v % 100, printf('%03d', 1 + v % "
                    "100), CASE WHEN v % 9 = 0 THEN '2' ELSE '3' END, CASE WHEN v % 3 = 0 THEN 'EP' ELSE '' "
                    "END, printf('PATIENT %d', v), v % 2 FROM n"))
                .ok() &&
            b.BaseGroupe
                .executer(QStringLiteral(
                    "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < 100) "
                    "INSERT INTO FSE_LOT (\"No Lot\", \"Date Lot\", IDAuto, Archive, \"Date Transmission\") "
                    "SELECT printf('%03d', v), '20260301', v, v % 2, CASE WHEN v % 4 = 1 THEN '00000000' "
                    "ELSE "
                    "'20260302' END FROM n"))
                .ok();
    }
};

void BM_OuvertureTableauDeBord(benchmark::State& state) {
    banc::ApplicationHorsEcran();
    static Base base;
    if (!base.ok) {
        state.SkipWithError("base de démonstration impossible");
        return;
    }
    int lignes = 0;
    for (auto _ : state) {
        VISU_FSE f(base.ctx);
        f.show(); // the first activation runs the search
        const QPixmap image = f.Liste_Facture->viewport()->grab();
        benchmark::DoNotOptimize(image);
        lignes = f.modele().rowCount();
    }
    state.counters["lignes"] = lignes;
}
BENCHMARK(BM_OuvertureTableauDeBord)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
