// A walk of 10,000 rows along an index through the base engine (a table
// opened, its index set, then a move to the next row until the end, each
// row's fields read), against the same walk in raw SQLite: a prepared
// query that takes the row after the last one read in index order, bound
// and stepped at every row. Both run in turn; "rapport" is the median pair
// (goal: 2 at most). The walk's time must grow with the rows, not with
// their square: the "rapport" of BM_ParcoursIndexCroissance is the engine's
// time for 10,000 rows over ten times its time for 1,000 (about 1 when
// linear).
#include "MesurePairee.h"
#include "platform/db/Moteur.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <string>

namespace {

// An act table of `lignes` codes, keyed by a text code as the catalogue is,
// written in another order than its key's.
struct Base {
    QTemporaryDir dir;
    QString chemin;
    explicit Base(int lignes) {
        chemin = dir.filePath(QStringLiteral("actes.mdb"));
        sqlite3* db = nullptr;
        sqlite3_open(chemin.toUtf8().constData(), &db);
        const std::string sql =
            "CREATE TABLE \"CODES ACTES\" (\"Code Acte\" TEXT(5) NOT NULL COLLATE NOCASE, \"Libelle\" "
            "TEXT(255), \"Montant_1\" CURRENCY);"
            "CREATE UNIQUE INDEX \"CODES ACTES.PrimaryKey\" ON \"CODES ACTES\" (\"Code Acte\");"
            "BEGIN;"
            "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < " +
            std::to_string(lignes) + ") INSERT INTO \"CODES ACTES\" SELECT printf('A%04d', (v * 7919) % " +
            std::to_string(lignes) +
            "), printf('acte %d', v), v * 100 FROM n;"
            "COMMIT;";
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

// The engine's walk; the rows met.
int parcourirMoteur(const QString& chemin) {
    db::Espace espace;
    db::Base b;
    espace.ouvrir(chemin, QStringLiteral("main"), b);
    db::Recordset rs;
    b.ouvrirTable(QStringLiteral("CODES ACTES"), rs);
    rs.definirIndex(QStringLiteral("PrimaryKey"));
    int n = 0;
    for (rs.premier(); rs.courant(); rs.suivant()) {
        benchmark::DoNotOptimize(rs.champ(1).texte());
        ++n;
    }
    return n;
}

// The same walk in raw SQLite, one row at a time after the last read.
int parcourirBrut(const QString& chemin) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(chemin.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* premier = nullptr;
    sqlite3_stmt* suivant = nullptr;
    sqlite3_prepare_v2(
        db,
        "SELECT rowid, \"Code Acte\", \"Libelle\", \"Montant_1\" FROM \"CODES ACTES\" ORDER BY "
        "\"Code Acte\", rowid LIMIT 1",
        -1, &premier, nullptr);
    sqlite3_prepare_v2(db,
                       "SELECT rowid, \"Code Acte\", \"Libelle\", \"Montant_1\" FROM \"CODES ACTES\" WHERE "
                       "(\"Code Acte\", rowid) > (?, ?) ORDER BY \"Code Acte\", rowid LIMIT 1",
                       -1, &suivant, nullptr);
    int n = 0;
    std::string cle;
    sqlite3_int64 rowid = 0;
    sqlite3_stmt* st = premier;
    while (sqlite3_step(st) == SQLITE_ROW) {
        rowid = sqlite3_column_int64(st, 0);
        cle.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), sqlite3_column_bytes(st, 1));
        const std::string libelle(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)),
                                  sqlite3_column_bytes(st, 2));
        benchmark::DoNotOptimize(libelle);
        ++n;
        sqlite3_reset(st);
        st = suivant;
        sqlite3_bind_text(st, 1, cle.data(), int(cle.size()), SQLITE_STATIC);
        sqlite3_bind_int64(st, 2, rowid);
    }
    sqlite3_finalize(premier);
    sqlite3_finalize(suivant);
    sqlite3_close(db);
    return n;
}

void BM_ParcoursIndexContreSQLiteBrut(benchmark::State& state) {
    static Base base(10000);
    bench::MesurePairee mesure;
    int lignes = 0;
    for (auto _ : state) {
        const double moteur = bench::chronometrerCpu([&] { lignes = parcourirMoteur(base.chemin); });
        const double brut =
            bench::chronometrerCpu([&] { benchmark::DoNotOptimize(parcourirBrut(base.chemin)); });
        mesure.ajouter(moteur, brut);
    }
    mesure.publier(state, "moteur", "brut");
    state.counters["lignes"] = lignes;
}
BENCHMARK(BM_ParcoursIndexContreSQLiteBrut)->Unit(benchmark::kMillisecond)->Iterations(9);

void BM_ParcoursIndexCroissance(benchmark::State& state) {
    static Base petite(1000);
    static Base grande(10000);
    bench::MesurePairee mesure;
    for (auto _ : state) {
        const double g =
            bench::chronometrerCpu([&] { benchmark::DoNotOptimize(parcourirMoteur(grande.chemin)); });
        const double p =
            bench::chronometrerCpu([&] { benchmark::DoNotOptimize(parcourirMoteur(petite.chemin)); });
        mesure.ajouter(g, 10 * p);
    }
    mesure.publier(state, "dix_mille", "mille_fois_dix");
}
BENCHMARK(BM_ParcoursIndexCroissance)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
