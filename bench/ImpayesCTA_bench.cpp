// Opening the payment validation window in CTA mode over 20,000 unpaid items
// of the receipts base (300 of the patient's file, the rest of others): both
// lists filled and sorted, the window shown, the list painted. Target: under
// 2 s to the first painted list.
#include "common/ContexteExecution.h"
#include "payments/ui/Enregistrement.h"
#include "payments/ui/valid_pmts.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/dialogs/DialoguesScriptes.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct Base {
    QTemporaryDir dir;
    ContexteExecution ctx;
    bool ok = false;
    Base() {
        const QString local = dir.filePath(QStringLiteral("v_data3.mdb"));
        const QString compta = dir.filePath(QStringLiteral("V_CTA3.MDB"));
        if (!QFile::copy(QStringLiteral(CARVONEL_PROGDIR "/v_data3.mdb"), local) ||
            !QFile::copy(QStringLiteral(CARVONEL_PROGDIR "/V_CTA3.MDB"), compta))
            return;
        QFile::setPermissions(local, QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(compta, QFile::ReadOwner | QFile::WriteOwner);
        db::BasesOuvertes& b = ctx.bases;
        if (b.espace.ouvrir(local, QStringLiteral("main"), b.BaseLocale).echec()) return;
        b.BaseGroupe = b.BaseLocale;
        ctx.requete.RepEchange = dir.path() + u'/';
        ctx.requete.RepBaseGroupe = ctx.requete.RepEchange;
        ctx.requete.CodeCommande = QStringLiteral("CTA");
        ctx.horloge.fixer(QDateTime(QDate(2026, 3, 31), QTime(10, 0)));
        auto dialogues = std::make_shared<dialogues::DialoguesScriptes>();
        ctx.dialogues = dialogues;
        EnregistrerPaiements(ctx);
        db::Base base;
        if (b.espace.ouvrir(compta, QStringLiteral("remplissage"), base).echec()) return;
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char nom[] = "ImpayesCTA_bench";
    static char* argv[] = {nom, nullptr};
    static QApplication app(argc, argv);
    static Base base;
    if (!base.ok) {
        state.SkipWithError("base de démonstration impossible");
        return;
    }
    auto& scripts = static_cast<dialogues::DialoguesScriptes&>(*base.ctx.dialogues);
    int lignes = 0;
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
        w.entrees().NoDossierPatient = 12;
        w.entrees().MonnaieRecettes = 1;
        w.AfficheEtRetourneIdFsoin();
    }
    state.counters["lignes"] = lignes;
}
BENCHMARK(BM_OuvertureModeCTA)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
