// Whole runs of the windows that list a growing practice's rows, as the
// host starts them, each against a run of VER in the same exchange
// directory (the two in turn; "rapport" the median pair, "rapport_cpu" that
// of their CPU times):
// - ACT over 10,000 act codes, quit as soon as its lists are shown
//   (goal: 3 at most);
// - TAB over 10,000 care sheets of the period, in every state over 100
//   lots, quit once its list is loaded and painted (goal: 2 at most).
#include "ExecutionProcessus.h"
#include "InstallationBench.h"
#include "MesurePairee.h"

#include <benchmark/benchmark.h>

namespace {

// The window's run over the rows the SQL adds, quit by the script's one
// line, against VER.
void comparerAVer(benchmark::State& state, const char* lignes, const QString& commande,
                  const QString& quitter) {
    const bench::Installation inst;
    if (!bench::executerSql(inst.base(), lignes)) {
        state.SkipWithError("base impossible");
        return;
    }
    inst.ecrireScript({quitter});
    bench::MesurePairee mesure;
    for (auto _ : state) {
        const Duree fenetre = executer(inst.carvonel(commande));
        const Duree ver = executer(inst.carvonel(QStringLiteral("VER")));
        if (fenetre.code < 0 || ver.code != 0) {
            state.SkipWithError("une exécution a échoué");
            return;
        }
        mesure.ajouter(fenetre.secondes, ver.secondes);
        mesure.ajouterCpu(fenetre.cpuSecondes, ver.cpuSecondes);
    }
    mesure.publier(state, commande.toLower().toStdString(), "ver");
}

void BM_ActDixMilleCodesContreVER(benchmark::State& state) {
    comparerAVer(state,
                 "BEGIN; WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < 10000) "
                 "INSERT OR IGNORE INTO \"CODES ACTES\" (\"Code Acte\", \"Libellé\", \"Lettre Clef\", "
                 "\"Base Secu_1\", \"Montant_1\", \"DateApplication\") SELECT printf('%04X', v), "
                 "printf('Acte du banc %d', v), 'C', 250000, 250000, '01/01/2024' FROM n; COMMIT;",
                 QStringLiteral("ACT"), QStringLiteral("Bouton_Quitter"));
}
BENCHMARK(BM_ActDixMilleCodesContreVER)->Unit(benchmark::kMillisecond)->Iterations(15);

// The sheets dated within the last 25 days, so that the default period
// shows them all.
void BM_TabDixMilleFeuillesContreVER(benchmark::State& state) {
    comparerAVer(
        state,
        "BEGIN; WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < 10000) "
        "INSERT INTO FSE (No_Facture, \"Date facture\", Archive, IDLot, \"No Lot\", Securisation, "
        "Etat, \"Nom Beneficiaire\", NbArlNegatif) SELECT printf('%09d', v), strftime('%Y%m%d', "
        "'now', printf('-%d days', v % 25)), CASE WHEN v % 4 = 0 THEN 0 ELSE 1 END, 1 + v % 100, "
        "printf('%03d', 1 + v % 100), CASE WHEN v % 9 = 0 THEN '2' ELSE '3' END, CASE WHEN v % 3 = 0 "
        "THEN 'EP' ELSE '' END, printf('PATIENT %d', v), v % 2 FROM n; "
        "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < 100) INSERT INTO "
        "FSE_LOT (\"No Lot\", \"Date Lot\", IDAuto, Archive, \"Date Transmission\") SELECT "
        "printf('%03d', v), strftime('%Y%m%d', 'now', '-26 days'), v, v % 2, CASE WHEN v % 4 = 1 THEN "
        "'00000000' ELSE strftime('%Y%m%d', 'now', '-25 days') END FROM n; COMMIT;",
        QStringLiteral("TAB"), QStringLiteral("bt_quit"));
}
BENCHMARK(BM_TabDixMilleFeuillesContreVER)->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace
