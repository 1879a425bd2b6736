// Opening the payment validation window in CTA mode over 20,000 unpaid items
// of the receipts base (300 of the patient's file, the rest of others): both
// lists filled and sorted, the window shown, the list painted. Target: under
// 2 s to the first painted list.
#include "BasesDemoBanc.h"
#include "payments/ui/Enregistrement.h"
#include "payments/ui/valid_pmts.h"

#include <benchmark/benchmark.h>

namespace {

// The receipts base is filled through a temporary connection named "remplissage", closed before
// any window opens. ok stays false if the copy, the opening or the insertion fails.
struct Base : banc::BasesDemo {
    bool ok = false;
    Base() : banc::BasesDemo(banc::AvecRecettes) {
        if (!pretes) return;
        ctx.requete.CodeCommande = QStringLiteral("CTA");
        EnregistrerPaiements(ctx);
        db::BasesOuvertes& b = ctx.bases;
        db::Base base;
        if (b.espace.ouvrir(chemin(kFichierBaseRecettes), QStringLiteral("remplissage"), base).echec())
            return;
        // Multiples of 67 go to file 00012, which makes 298 rows (67 to 19966); the others fall
        // between 00100 and 05099 and cannot collide with it. ResteDu_E runs from 10001 to 30000,
        // so no item is settled, and days stop at 28 to be valid in every month.
        ok = base
                 .executer(QStringLiteral(
                     "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < 20000) "
                     "INSERT INTO FSOINS (ID, Dossier, DateFS, Cotation, Nom, Prenom, DateNaiss, RangGem, "
                     "Monnaie, Honoraires_E, ResteDu_E, Honoraires, ResteDu, PayeurParDefaut) SELECT v, "
                     "CASE WHEN v % 67 = 0 THEN '00012' ELSE printf('%05d', 100 + v % 5000) END, "
                     "printf('20%02d-%02d-%02d', v % 25, 1 + v % 12, 1 + v % 28), 'C', printf('NOM%d', v), "
                     "'Jean', '01/01/1960', 0, 'E', 230000, 10000 + v, 1508701, 65596 + v, CASE WHEN v % 4 "
                     "= 0 THEN 'Mutuelle' END FROM n"))
                 .ok();
        b.espace.fermer(base);
    }
};

void BM_OuvertureModeCTA(benchmark::State& state) {
    banc::ApplicationHorsEcran();
    // Filled once and kept; being created after the application, it is also destroyed before it.
    static Base base;
    if (!base.ok) {
        state.SkipWithError("base de démonstration impossible");
        return;
    }
    auto& scripts = base.scripts();
    int lignes = 0;
    // Registered before the loop, this stands in for the user: grab() paints the list at once
    // without waiting for the event loop, then reject() closes the window so that the round can
    // end.
    scripts.surFenetre(QStringLiteral("valid_pmts"), [&lignes](QObject& o) {
        auto& w = static_cast<valid_pmts&>(o);
        w.show();
        auto* liste = w.findChild<VueImpayes*>(QStringLiteral("fpListImpayes_0"));
        const QPixmap image = liste->viewport()->grab();
        benchmark::DoNotOptimize(image);
        lignes = liste->model()->rowCount() +
                 w.findChild<VueImpayes*>(QStringLiteral("fpListImpayes_1"))->model()->rowCount();
        w.reject();
        return 0;
    });
    for (auto _ : state) {
        valid_pmts w(base.ctx);
        // File 12 is the one stored as '00012' by the filling.
        w.entrees().NoDossierPatient = 12;
        w.entrees().MonnaieRecettes = 1;
        w.AfficheEtRetourneIdFsoin();
    }
    // Rows of both lists in the last round; 0 would mean that the script never saw the window.
    state.counters["lignes"] = lignes;
}
BENCHMARK(BM_OuvertureModeCTA)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
