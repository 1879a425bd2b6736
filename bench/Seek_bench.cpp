// Seek "=" on a 100,000-row table through the base engine, against a raw
// prepared SQLite lookup of the same row. Target: the engine at most 1.5
// times the raw lookup (see the "rapport" counter).
#include "platform/db/Moteur.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <random>
#include <sqlite3.h>
#include <string>

namespace {

// The INSERT in Base100000 spells out the same 100000, so the two must change together: a larger
// value here would draw keys that have no row.
constexpr int kLignes = 100000;

// The codes are the multiples of 7 from 7 to 700000, and the keys are drawn among them, so a
// lookup finds its row.
struct Base100000 {
    QTemporaryDir dir;
    QString chemin;
    std::vector<int> cles;
    Base100000() {
        chemin = dir.filePath(QStringLiteral("bench.mdb"));
        sqlite3* db = nullptr;
        sqlite3_open(chemin.toUtf8().constData(), &db);
        // The index is named with its table before the dot, while Moteur selects it as PrimaryKey
        // alone. The single transaction spares a commit per row.
        sqlite3_exec(
            db,
            "CREATE TABLE \"PARAMETRES\" (\"Code\" LONG NOT NULL, \"Libelle\" TEXT(255), \"Valeur\" DOUBLE);"
            "CREATE UNIQUE INDEX \"PARAMETRES.PrimaryKey\" ON \"PARAMETRES\" (\"Code\");"
            "BEGIN;"
            "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < 100000) "
            "INSERT INTO PARAMETRES SELECT v * 7, printf('libellé %d', v), v / 3.0 FROM n;"
            "COMMIT;",
            nullptr, nullptr, nullptr);
        sqlite3_close(db);
        // The fixed seed gives the same key sequence in each run. A draw of 99999 becomes 100000 *
        // 7 = 700000, the last row; a key may come up twice.
        std::mt19937 alea(42);
        for (int i = 0; i < 4096; ++i)
            cles.push_back(int(alea() % kLignes + 1) * 7);
    }
};

// Built at the first call and shared by both paths, which therefore read the same file with the
// same keys.
Base100000& base() {
    static Base100000 b;
    return b;
}

// One lookup by each path; both read every column of the row.
struct Moteur {
    db::Espace espace;
    db::Base b;
    db::Recordset rs;
    Moteur() {
        espace.ouvrir(base().chemin, QStringLiteral("main"), b);
        b.ouvrirTable(QStringLiteral("PARAMETRES"), rs);
        rs.definirIndex(QStringLiteral("PrimaryKey"));
    }
    bool chercher(int cle) {
        rs.chercher(QStringLiteral("="), {db::Valeur(cle)});
        return !rs.aucuneCorrespondance() && !rs.champ(1).texte().isEmpty();
    }
};

struct Brut {
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    Brut() {
        sqlite3_open_v2(base().chemin.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_prepare_v2(
            db, "SELECT rowid, \"Code\", \"Libelle\", \"Valeur\" FROM \"PARAMETRES\" WHERE \"Code\" = ?", -1,
            &st, nullptr);
    }
    ~Brut() {
        // The statement goes first, since sqlite3_close refuses a connection that still has one.
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    bool chercher(int cle) {
        sqlite3_bind_int(st, 1, cle);
        bool trouve = false;
        if (sqlite3_step(st) == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
            // Copied out because SQLite's text pointer does not outlive the reset below.
            const std::string libelle(t, sqlite3_column_bytes(st, 2));
            benchmark::DoNotOptimize(sqlite3_column_int64(st, 1));
            benchmark::DoNotOptimize(sqlite3_column_double(st, 3));
            trouve = !libelle.empty();
        }
        // Without this reset, the next call's bind would fail on a statement still in progress.
        sqlite3_reset(st);
        return trouve;
    }
};

template <class Chemin> void BM_Seek(benchmark::State& state) {
    // Built before the loop, so opening and preparing stay out of the timing.
    Chemin c;
    const auto& cles = base().cles;
    // The mask 4095 fits the 4096 keys: after index 4095, 4096 & 4095 restarts at 0.
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(c.chercher(cles[i++ & 4095]));
}
BENCHMARK(BM_Seek<Moteur>)->Name("Seek_egal_moteur");
BENCHMARK(BM_Seek<Brut>)->Name("Seek_egal_sqlite_brut");

// Both paths timed over the same keys: the ratio is the figure to watch.
void BM_Rapport(benchmark::State& state) {
    Moteur m;
    Brut b;
    const auto& cles = base().cles;
    double tMoteur = 0, tBrut = 0;
    // One iteration is 4096 lookups by each path, so the reported time covers both passes.
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int cle : cles)
            benchmark::DoNotOptimize(m.chercher(cle));
        auto t1 = std::chrono::steady_clock::now();
        for (int cle : cles)
            benchmark::DoNotOptimize(b.chercher(cle));
        auto t2 = std::chrono::steady_clock::now();
        tMoteur += std::chrono::duration<double>(t1 - t0).count();
        tBrut += std::chrono::duration<double>(t2 - t1).count();
    }
    // A ratio of summed times, not a mean of ratios: 3 s against 2 s gives 1.5.
    state.counters["rapport"] = tBrut > 0 ? tMoteur / tBrut : 0;
}
BENCHMARK(BM_Rapport)->Name("Seek_egal_rapport_moteur_sur_brut")->Unit(benchmark::kMillisecond);

} // namespace
