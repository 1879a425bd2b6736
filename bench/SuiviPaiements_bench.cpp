// Opening the receipts' list windows on a practice's base of 50,000
// payments (25,000 receipts of the last month, each with two acts, a
// third-party payment and a payment at the practice): the window built, its
// first search run and its list painted. Target: under 2 s to the first
// painted list for each of the journal (jnlRecettes), the third-party
// follow-up (POINTAGE_TP) and the statistics (STAT_PMT).
#include "BasesDemoBanc.h"
#include "common/MonnaieCourante.h"
#include "payments/ui/POINTAGE_TP.h"
#include "payments/ui/STAT_PMT.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"
#include "receipts/ui/jnlRecettes.h"

#include <QTableView>
#include <benchmark/benchmark.h>

namespace {

struct Base : banc::BasesDemo {
    bool ok = false;
    Base() : banc::BasesDemo(banc::AvecRecettes) {
        if (!pretes) return;
        db::BasesOuvertes& b = ctx.bases;
        // Euros: the journal's first list is in the current currency.
        FixeMonnaie(ctx.requete, 1);
        OuvrirBasePaiements(Recettes(ctx), b, ctx.requete, ctx.ihm(), false);
        if (!BaseComptaEstOuverte(Recettes(ctx))) return;
        const QString recus =
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                           "i < 25000) ");
        ok = b.BaseCompta
                 .executer(recus + QStringLiteral(
                                       "INSERT INTO FSOINS (ID, Dossier, DateFS, Cotation, NumFSE, Nom, "
                                       "Prenom, RangGem, NumSS, HorsConvention, Monnaie, Honoraires, "
                                       "Honoraires_E) SELECT i, printf('%05d', i % 3000), "
                                       "date('2026-03-02', '+' || (i % 28) || ' days'), 'C+K 2', "
                                       "printf('%09d', i), 'PATIENT' || (i % 3000), 'PRENOM', 0, "
                                       "printf('1%012d', i % 3000), i % 7 = 0, 'E', 150000, 230000 FROM n"))
                 .ok() &&
             b.BaseCompta
                 .executer(recus + QStringLiteral(
                                       "INSERT INTO FSOINS_ACTES (ID_FSOINS, CODE_ACTE, DATE_EXEC, "
                                       "COEFF_ACTE, MONTANT_ACTE) SELECT i, 'C', date('2026-03-02', '+' || "
                                       "(i % 28) || ' days'), 1, 230000 FROM n UNION ALL SELECT i, 'K', "
                                       "date('2026-03-02', '+' || (i % 28) || ' days'), 2, 0 FROM n"))
                 .ok() &&
             b.BaseCompta
                 .executer(
                     recus +
                     QStringLiteral(
                         "INSERT INTO PAIEMENTS (IdEnreg, ID, Date, Monnaie, Montant, Montant_E, Mode, "
                         "NomPayeur, "
                         "Regime, Caisse, Centre, Mutuelle) SELECT i, i, date('2026-03-02', '+' || (i % 28) "
                         "|| ' days'), 'E', 1000000, 150000, 99, 'CPAM', printf('%02d', 1 + i % 3), "
                         "printf('%03d', i % 97), '0001', '' FROM n UNION ALL SELECT 100000 + i, i, "
                         "date('2026-03-02', '+' || (i % 28) || ' days'), 'E', 524800, 80000, i % 3, "
                         "'PATIENT' || (i % 3000), '', '', '', '' FROM n"))
                 .ok();
    }
};

Base& base() {
    banc::ApplicationHorsEcran();
    static Base b;
    return b;
}

// The window shown, its first search (run at its first turn of the event
// loop) done, its list painted.
template <class Fenetre> int ouvrir(Fenetre& f, QTableView* liste, const std::function<int()>& lignes) {
    f.show();
    for (int i = 0; i < 4 && lignes() == 0; ++i)
        QCoreApplication::processEvents();
    const QPixmap image = liste->viewport()->grab();
    benchmark::DoNotOptimize(image);
    return lignes();
}

void BM_OuvertureJournalRecettes(benchmark::State& state) {
    Base& b = base();
    if (!b.ok) return state.SkipWithError("base impossible");
    int lignes = 0;
    for (auto _ : state) {
        jnlRecettes f(b.ctx);
        lignes = ouvrir(f, f.lstOperations, [&f] { return static_cast<int>(f.liste().nbLignes); });
    }
    state.counters["lignes"] = lignes;
}
BENCHMARK(BM_OuvertureJournalRecettes)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OuvertureSuiviTiersPayants(benchmark::State& state) {
    Base& b = base();
    if (!b.ok) return state.SkipWithError("base impossible");
    int lignes = 0;
    for (auto _ : state) {
        POINTAGE_TP f(b.ctx);
        lignes = ouvrir(f, f.Liste_Facture, [&f] { return static_cast<int>(f.lignes().size()); });
    }
    state.counters["lignes"] = lignes;
}
BENCHMARK(BM_OuvertureSuiviTiersPayants)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OuvertureStatistiques(benchmark::State& state) {
    Base& b = base();
    if (!b.ok) return state.SkipWithError("base impossible");
    int lignes = 0;
    for (auto _ : state) {
        STAT_PMT f(b.ctx, true);
        lignes = ouvrir(f, f.Liste_Facture, [&f] { return static_cast<int>(f.liste().lignes.size()); });
    }
    state.counters["lignes"] = lignes;
}
BENCHMARK(BM_OuvertureStatistiques)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
