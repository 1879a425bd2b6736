// CFL over 999 waiting care sheets of one grouping (a full lot), as the host
// runs it (the window driven by a dialog script, the professional's code
// typed, the slip saved as a PDF), against its floor: a run of VER (the
// process and its bases opened) plus the same data work in raw SQLite (the
// sheets' invoices read, the lot row written and the sheets marked in one
// transaction, the file row written and the file's records written and
// synced). Both on fresh copies of one base, in turn; "rapport" is the
// median pair (goal: 2 at most, as below the lot limit CFL grows linearly).
//
// The sheets are copies of one validated by a real SFC run, renumbered and
// sealed again (tests/e2e/FeuillesClonees.h).
#include "InstallationCartes.h"
#include "MesurePairee.h"
#include "e2e/FeuillesClonees.h"

#include <QDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace {

using bench::executerSql;
using bench::InstallationCartes;

const char* const kEmetteur = "75101234500000";

// The teletransmission set as a host sets it: the file folder, the emitter.
bool parametrer(const QString& base, const QString& teletrans) {
    std::string sql;
    for (const auto& [code, valeur] : {std::pair<int, std::string>{2, "2"},
                                       {30, "PS"},
                                       {31, kEmetteur},
                                       {33, teletrans.toStdString()},
                                       {51, "1"},
                                       {62, "FILE:"}})
        sql += bench::parametreSql(code, valeur);
    return executerSql(base, sql);
}

// The floor's data work on the base; its seconds.
double travailBrut(const QString& base, const QString& fichier) {
    const auto debut = std::chrono::steady_clock::now();
    sqlite3* db = bench::ouvrirPourPlancher(base);
    sqlite3_stmt *feuilles = nullptr, *marque = nullptr, *lot = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT No_Facture, \"Facture B2\" FROM FSE WHERE Archive = 0 AND DiffererEnvoi = 0 "
                       "ORDER BY Regroupement, No_Facture",
                       -1, &feuilles, nullptr);
    sqlite3_prepare_v2(db, "UPDATE FSE SET \"No Lot\" = '001', Archive = 1, IdLot = 1 WHERE No_Facture = ?",
                       -1, &marque, nullptr);
    sqlite3_prepare_v2(
        db,
        "INSERT INTO FSE_LOT (\"No Lot\", \"Date Lot\", \"LOT Facture\", Nombre_Facture, IDAuto) "
        "VALUES ('001', strftime('%Y%m%d', 'now'), ?, ?, 1)",
        -1, &lot, nullptr);
    QByteArray octets;
    int n = 0;
    while (sqlite3_step(feuilles) == SQLITE_ROW) {
        const std::string numero(reinterpret_cast<const char*>(sqlite3_column_text(feuilles, 0)));
        octets.append(static_cast<const char*>(sqlite3_column_blob(feuilles, 1)),
                      sqlite3_column_bytes(feuilles, 1));
        sqlite3_bind_text(marque, 1, numero.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(marque);
        sqlite3_reset(marque);
        ++n;
    }
    sqlite3_bind_blob(lot, 1, octets.constData(), int(octets.size()), SQLITE_STATIC);
    sqlite3_bind_int(lot, 2, n);
    sqlite3_step(lot);
    for (sqlite3_stmt* st : {feuilles, marque, lot})
        sqlite3_finalize(st);
    executerSql(db, bench::parametreSql(15, "001"));
    executerSql(db, "COMMIT");
    executerSql(db, "BEGIN IMMEDIATE");
    executerSql(db,
                "INSERT INTO FICHIER_RSS (IdAuto, \"Nom Fichier\", \"No Fichier\", Nombre_Facture) VALUES "
                "(1, 'F_000001.TXT', '000001', " +
                    std::to_string(n) + ")");
    executerSql(db, "UPDATE FSE_LOT SET Archive = 1, IDFichier = 1, \"No Fichier\" = '000001'");
    QFile f(fichier);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(QByteArray(128, '0') + octets + QByteArray(128, '9'));
    f.flush();
    ::fsync(f.handle());
    f.close();
    executerSql(db, "COMMIT");
    sqlite3_close(db);
    return bench::secondesDepuis(debut);
}

void BM_CFL999FeuillesContrePlancher(benchmark::State& state) {
    const InstallationCartes inst;
    if (!inst.erreur.isEmpty()) {
        state.SkipWithError(inst.erreur.toStdString().c_str());
        return;
    }
    const QString teletrans = inst.echange.filePath(QStringLiteral("teletrans")) + u'/';
    QDir().mkpath(teletrans);
    if (!inst.preparerFeuille() || executer(inst.carvonel("SFC")).code != 0 || !inst.feuilleValidee() ||
        !test::CopierFeuille(inst.base(), QStringLiteral("000000001"), 2, 998) ||
        !parametrer(inst.base(), teletrans)) {
        state.SkipWithError("999 feuilles impossibles");
        return;
    }
    const QByteArray enAttente = bench::lire(inst.base());
    const QString plancher = inst.travail.filePath(QStringLiteral("plancher.mdb"));
    const QString pdf = inst.echange.filePath(QStringLiteral("bordereau.pdf"));
    inst.ecrireScript({QStringLiteral("button_ok"), QStringLiteral("Mpasse=1234\tBouton_Validation"), pdf,
                       QStringLiteral("button_annuler"), QStringLiteral("OK")});
    bench::MesurePairee mesure;
    for (auto _ : state) {
        QDir(teletrans).removeRecursively();
        QDir().mkpath(teletrans);
        bench::ecrireFichier(inst.base(), enAttente);
        const Duree cfl = executer(inst.carvonel("CFL"));
        if (!bench::lire(inst.cheminEchange("B_CFL.REP")).startsWith("ERR0000 1 Lot")) {
            state.SkipWithError(("CFL : " + bench::lire(inst.cheminEchange("B_CFL.REP"))).constData());
            return;
        }
        bench::ecrireFichier(plancher, enAttente);
        const double ver = executer(inst.carvonel("VER")).secondes;
        mesure.ajouter(cfl.secondes,
                       ver + travailBrut(plancher, inst.travail.filePath(QStringLiteral("F.TXT"))));
    }
    mesure.publier(state, "cfl", "plancher");
}
BENCHMARK(BM_CFL999FeuillesContrePlancher)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
