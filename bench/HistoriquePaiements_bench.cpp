// Opening the payment history on 50,000 payments of the period (25,000
// receipts of two payments each, one in five electronic, both currencies,
// every mode): the window built, its first search run from its loop, the
// list sorted in the natural order with its merged cells, the totals
// computed and the list painted. Target: under 2 s to the first painted
// list.
#include "BasesDemoBanc.h"
#include "common/MonnaieCourante.h"
#include "payments/ModeleHistorique.h"
#include "payments/ui/BlocCriteres.h"
#include "payments/ui/HIST_PMT.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"

#include <QTableView>
#include <benchmark/benchmark.h>

namespace {

struct Base : banc::BasesDemo {
    bool ok = false;
    Base() : banc::BasesDemo(banc::AvecDictionnaire | banc::AvecRecettes) {
        if (!pretes) return;
        db::BasesOuvertes& b = ctx.bases;
        FixeMonnaie(ctx.requete, 1);
        // The period: the whole of March (B_HPT.PAR).
        QFile par(dir.filePath(QStringLiteral("B_HPT.PAR")));
        if (!par.open(QIODevice::WriteOnly) || par.write("\r\n01/03/2026\r\n31/03/2026\r\n") < 0) return;
        par.close();
        OuvrirBasePaiements(Recettes(ctx), b, ctx.requete, ctx.ihm(), false);
        ok =
            BaseComptaEstOuverte(Recettes(ctx)) &&
            b.BaseCompta
                .executer(QStringLiteral(
                    "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < 25000) "
                    "INSERT INTO FSOINS (ID, Dossier, DateFS, Cotation, NumFSE, Nom, Prenom, RangGem, "
                    "Monnaie, "
                    "Honoraires_E, ResteDu_E, PayeurParDefaut) SELECT v, printf('%05d', v % 3000), "
                    "printf('2026-03-%02d', 1 + v % 28), 'C', CASE WHEN v % 5 = 0 THEN v ELSE 0 END, "
                    "printf('PATIENT%d', v), 'Jean', 1, 'E', 250000, 0, 'PAYEUR' FROM n"))
                .ok() &&
            b.BaseCompta
                .executer(QStringLiteral(
                    "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < 50000) "
                    "INSERT INTO PAIEMENTS (IdEnreg, ID, Date, Monnaie, Montant_E, Montant, Mode, NomPayeur, "
                    "IdGroupePmt) SELECT v, 1 + (v - 1) / 2, printf('2026-03-%02d', 1 + v % 28), "
                    "CASE WHEN v % 7 = 0 THEN 'F' ELSE 'E' END, 125000, 819947, "
                    "CASE v % 6 WHEN 0 THEN 0 WHEN 1 THEN 1 WHEN 2 THEN 2 WHEN 3 THEN 99 WHEN 4 THEN 4 ELSE "
                    "3 "
                    "END, printf('PAYEUR %d', v % 97), 0 FROM n"))
                .ok();
    }
};

void BM_OuvertureHistorique50000Paiements(benchmark::State& state) {
    banc::ApplicationHorsEcran();
    static Base base;
    if (!base.ok) {
        state.SkipWithError("base de démonstration impossible");
        return;
    }
    int lignes = 0;
    for (auto _ : state) {
        HIST_PMT f(base.ctx);
        f.show();
        // The first search runs from the window's loop once it has painted.
        do {
            QCoreApplication::processEvents();
        } while (f.bloc->enCours() || f.modele().rowCount() == 0);
        const QPixmap image = f.Liste_Facture->viewport()->grab();
        benchmark::DoNotOptimize(image);
        lignes = f.modele().rowCount();
    }
    state.counters["lignes"] = lignes;
}
BENCHMARK(BM_OuvertureHistorique50000Paiements)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
