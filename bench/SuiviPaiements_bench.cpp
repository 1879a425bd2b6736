// Opening the receipts' list windows on a practice's base of 50,000
// payments (25,000 receipts of the last month, each with two acts, a
// third-party payment and a payment at the practice): the window built, its
// first search run and its list painted. Target: under 2 s to the first
// painted list for each of the journal (jnlRecettes), the third-party
// follow-up (POINTAGE_TP) and the statistics (STAT_PMT).
//
// The same on 10,000 receipts for the payment history (HIST_PMT), the
// journal and the statistics, each opening paired with raw SQLite running
// the statements the window ran (traced at an untimed opening; the
// read-only ones, every row stepped and every column fetched): "rapport" is
// the median pair (goal: 3 at most), "rapport_cpu" that of their CPU times
// (both run on this thread), e.g.
// ./SuiviPaiements_bench --benchmark_filter=Contre
// The history is measured over 20,000 receipts as well.
#include "BasesDemoBanc.h"
#include "InstallationBench.h"
#include "MesurePairee.h"
#include "common/MonnaieCourante.h"
#include "payments/ModeleHistorique.h"
#include "payments/ui/BlocCriteres.h"
#include "payments/ui/HIST_PMT.h"
#include "payments/ui/POINTAGE_TP.h"
#include "payments/ui/STAT_PMT.h"
#include "receipts/BaseRecettes.h"
#include "receipts/EtatRecettes.h"
#include "receipts/ui/jnlRecettes.h"

#include <QTableView>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// `nombre` receipts, each paid by the insurer, one in `tousLes` paid at
// the practice too; the dictionary is there for the history, and its
// period is March (B_HPT.PAR).
struct Base : banc::BasesDemo {
    bool ok = false;
    explicit Base(int nombre, int tousLes = 1)
        : banc::BasesDemo(banc::AvecDictionnaire | banc::AvecRecettes) {
        if (!pretes) return;
        db::BasesOuvertes& b = ctx.bases;
        // Euros: the journal's first list is in the current currency.
        FixeMonnaie(ctx.requete, 1);
        QFile par(dir.filePath(QStringLiteral("B_HPT.PAR")));
        if (!par.open(QIODevice::WriteOnly) || par.write("\r\n01/03/2026\r\n31/03/2026\r\n") < 0) return;
        par.close();
        OuvrirBasePaiements(Recettes(ctx), b, ctx.requete, ctx.ihm(), false);
        if (!BaseComptaEstOuverte(Recettes(ctx))) return;
        const QString recus =
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                           "i < %1) ")
                .arg(nombre);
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
                         "'PATIENT' || (i % 3000), '', '', '', '' FROM n WHERE i % ") +
                     QString::number(tousLes) + QStringLiteral(" = 0"))
                 .ok();
    }
};

Base& base(int nombre = 25000, int tousLes = 1) {
    banc::ApplicationHorsEcran();
    static std::map<std::pair<int, int>, Base> bases;
    return bases
        .emplace(std::piecewise_construct, std::forward_as_tuple(nombre, tousLes),
                 std::forward_as_tuple(nombre, tousLes))
        .first->second;
}

// The window shown, its first search (run at its first turn of the event
// loop) done, its list painted.
template <class Fenetre> int ouvrir(Fenetre& f, QTableView* liste, const std::function<int()>& lignes) {
    f.show();
    for (int i = 0; i < 1000 && lignes() == 0; ++i)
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

// The read-only statements run on a connection, as SQLite expanded them
// with their bound values (the statements of triggers left out).
class TraceRequetes {
public:
    explicit TraceRequetes(sqlite3* db) : m_db(db) {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &TraceRequetes::noter, this);
    }
    ~TraceRequetes() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    TraceRequetes(const TraceRequetes&) = delete;
    TraceRequetes& operator=(const TraceRequetes&) = delete;

    std::vector<std::string> lectures;
    int ecritures = 0;

private:
    static int noter(unsigned, void* moi, void* st, void* texte) {
        auto* t = static_cast<TraceRequetes*>(moi);
        auto* stmt = static_cast<sqlite3_stmt*>(st);
        if (std::string_view(static_cast<const char*>(texte)).starts_with("--")) return 0;
        if (!sqlite3_stmt_readonly(stmt)) {
            ++t->ecritures;
            return 0;
        }
        char* sql = sqlite3_expanded_sql(stmt);
        if (sql != nullptr) t->lectures.emplace_back(sql);
        sqlite3_free(sql);
        return 0;
    }
    sqlite3* m_db;
};

// The statements run by the C API on the same connection, every row
// stepped and every column fetched; false when one fails.
bool executerBrut(sqlite3* db, const std::vector<std::string>& requetes, double& secondes, double& cpu) {
    const auto debut = std::chrono::steady_clock::now();
    const double debutCpu = bench::tempsCpuFil();
    long octets = 0;
    for (const std::string& sql : requetes) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK)
            return false;
        int rc = 0;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                octets += sqlite3_column_bytes(st, i) + (sqlite3_column_text(st, i) != nullptr);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) return false;
    }
    benchmark::DoNotOptimize(octets);
    secondes = bench::secondesDepuis(debut);
    cpu = bench::tempsCpuFil() - debutCpu;
    return true;
}

// A window's opening on 10,000 receipts against raw SQLite running the
// statements it ran. `ouvrirFenetre` builds the window, opens it and
// answers its rows.
void contreSQLiteBrut(benchmark::State& state, const std::function<int(ContexteExecution&)>& ouvrirFenetre,
                      int recus = 10000, int tousLes = 1) {
    Base& b = base(recus, tousLes);
    if (!b.ok) return state.SkipWithError("base impossible");
    sqlite3* db = b.ctx.bases.espace.connexion();
    std::vector<std::string> requetes;
    int ecritures = 0;
    // The first opening loads what the run keeps (its settings): the
    // statements of the second are those of every opening.
    int lignes = ouvrirFenetre(b.ctx);
    {
        const TraceRequetes trace(db);
        lignes = ouvrirFenetre(b.ctx);
        requetes = trace.lectures;
        for (auto& r : requetes)
            fprintf(stderr, "REQ %.300s\n", r.c_str());
        ecritures = trace.ecritures;
    }
    bench::MesurePairee mesure;
    for (auto _ : state) {
        const auto debut = std::chrono::steady_clock::now();
        const double fenetreCpu = bench::chronometrerCpu([&] { lignes = ouvrirFenetre(b.ctx); });
        const double fenetre = bench::secondesDepuis(debut);
        double brut = 0;
        double brutCpu = 0;
        if (!executerBrut(db, requetes, brut, brutCpu)) return state.SkipWithError(sqlite3_errmsg(db));
        mesure.ajouter(fenetre, brut);
        mesure.ajouterCpu(fenetreCpu, brutCpu);
    }
    mesure.publier(state, "fenetre", "sqlite");
    state.counters["lignes"] = lignes;
    state.counters["requetes"] = static_cast<double>(requetes.size());
    state.counters["ecritures"] = ecritures;
}

void BM_HistoriqueDixMilleRecusContreSQLiteBrut(benchmark::State& state) {
    contreSQLiteBrut(state, [](ContexteExecution& ctx) {
        HIST_PMT f(ctx);
        return ouvrir(f, f.Liste_Facture, [&f] { return f.bloc->enCours() ? 0 : f.modele().rowCount(); });
    });
}
BENCHMARK(BM_HistoriqueDixMilleRecusContreSQLiteBrut)->Unit(benchmark::kMillisecond)->Iterations(7);

// The history over 20,000 receipts, one in 18 paid twice (21,111
// rows): a practice's month where most receipts have one payment, which
// the list's cost per receipt weighs most on. Its goal too.
void BM_HistoriqueVingtMilleRecusContreSQLiteBrut(benchmark::State& state) {
    contreSQLiteBrut(
        state,
        [](ContexteExecution& ctx) {
            HIST_PMT f(ctx);
            return ouvrir(f, f.Liste_Facture, [&f] { return f.bloc->enCours() ? 0 : f.modele().rowCount(); });
        },
        20000, 18);
}
BENCHMARK(BM_HistoriqueVingtMilleRecusContreSQLiteBrut)->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_JournalDixMilleRecusContreSQLiteBrut(benchmark::State& state) {
    contreSQLiteBrut(state, [](ContexteExecution& ctx) {
        jnlRecettes f(ctx);
        return ouvrir(f, f.lstOperations, [&f] { return static_cast<int>(f.liste().nbLignes); });
    });
}
BENCHMARK(BM_JournalDixMilleRecusContreSQLiteBrut)->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_StatistiquesDixMilleRecusContreSQLiteBrut(benchmark::State& state) {
    contreSQLiteBrut(state, [](ContexteExecution& ctx) {
        STAT_PMT f(ctx, true);
        return ouvrir(f, f.Liste_Facture, [&f] { return static_cast<int>(f.liste().lignes.size()); });
    });
}
BENCHMARK(BM_StatistiquesDixMilleRecusContreSQLiteBrut)->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace
