// Long prints of a practice's receipts through the report engine: a list of
// 10,000, 30,000 or 100,000 receipts (a view over the receipts joined to
// their patients, sorted by date, one line each with a page count on every
// page) laid out and written as a PDF file, or sent to a printer queue,
// each run paired with raw SQLite reading the same rows by the same
// statement ("rapport" the median pair). Counters: "us_par_ligne" (the
// print's best time over its rows: flat from 10,000 to 100,000 when a
// print grows linearly) and "memoire_mio", the process's peak resident
// memory (goal: 128 MiB at most for the PDF file of 100,000 receipts; run
// one size alone for that figure, e.g. --benchmark_filter=Pdf/100000).
// The printer runs use the tests' private print server and are skipped when
// it cannot start (it needs the cups packages and root).
#include "BasesDemoBanc.h"
#include "InstallationBench.h"
#include "MesurePairee.h"
#include "platform/dialogs/DialoguesScriptes.h"
#include "platform/report/MoteurEtats.h"
#include "support/ServeurCups.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>

namespace {

const char* const kRequete = "SELECT * FROM \"RqRecus\" ORDER BY \"DateFS\", \"ID\"";

const QByteArray kModele = R"(<etat nom="Recus" papier="A4" marges="10 10 10 10" police="DejaVu Sans,8">
  <table nom="RqRecus" tri="DateFS;ID"/>
  <entetePage hauteur="8">
    <texte x="0" y="0" l="20" h="6" police=",8,gras">Date</texte>
    <texte x="22" y="0" l="20" h="6" police=",8,gras">Reçu</texte>
    <texte x="44" y="0" l="60" h="6" police=",8,gras">Patient</texte>
    <texte x="106" y="0" l="40" h="6" police=",8,gras">Cotation</texte>
    <texte x="148" y="0" l="30" h="6" police=",8,gras" align="droite">Montant</texte>
  </entetePage>
  <detail hauteur="5">
    <texte x="0" y="0" l="20" h="5">{DateFS}</texte>
    <texte x="22" y="0" l="20" h="5">{ID}</texte>
    <texte x="44" y="0" l="60" h="5">{Nom} {Prenom}</texte>
    <texte x="106" y="0" l="40" h="5">{Cotation}</texte>
    <texte x="148" y="0" l="30" h="5" align="droite">{Honoraires}</texte>
  </detail>
  <piedPage hauteur="6"><texte x="0" y="0" l="190" h="5" align="centre">Page {#Page} / {#Pages}</texte></piedPage>
</etat>)";

// A base of `recus` receipts over 3,000 patients, dated over two years, in
// no date order, and the layout beside it.
struct Recus {
    QTemporaryDir dir;
    QString base, modele;
    bool ok = false;
    explicit Recus(int recus) {
        base = dir.filePath(QStringLiteral("recus.mdb"));
        modele = dir.filePath(QStringLiteral("recus.rpt"));
        const std::string n = std::to_string(recus);
        sqlite3* db = nullptr;
        sqlite3_open(base.toUtf8().constData(), &db);
        ok =
            bench::executerSql(
                db, "BEGIN; CREATE TABLE Patients (Dossier LONG PRIMARY KEY, Nom TEXT(60), Prenom TEXT(40)); "
                    "CREATE TABLE Recus (ID LONG PRIMARY KEY, Dossier LONG, DateFS DATETIME, "
                    "Cotation TEXT(40), Honoraires CURRENCY); "
                    "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < 3000) "
                    "INSERT INTO Patients SELECT v, printf('PATIENT %04d', v), 'PRENOM' FROM n; "
                    "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < " +
                        n +
                        ") INSERT INTO Recus SELECT v, 1 + v % 3000, date('2024-01-01', '+' || "
                        "((v * 7919) % 730) || ' days'), 'C+K 2', 250000 + (v % 40) * 10000 FROM n; "
                        "CREATE VIEW RqRecus AS SELECT Recus.ID, Recus.DateFS, Patients.Nom, "
                        "Patients.Prenom, Recus.Cotation, Recus.Honoraires FROM Recus JOIN Patients ON "
                        "Patients.Dossier = Recus.Dossier; COMMIT;") &&
            bench::ecrireFichier(modele, kModele);
        sqlite3_close(db);
    }
};

// The same rows read by raw SQLite, each column fetched.
double lectureBrute(const QString& base) {
    const auto debut = std::chrono::steady_clock::now();
    sqlite3* db = nullptr;
    sqlite3_open_v2(base.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, kRequete, -1, &st, nullptr);
    long octets = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            octets += sqlite3_column_bytes(st, i) + (sqlite3_column_text(st, i) != nullptr);
    sqlite3_finalize(st);
    sqlite3_close(db);
    benchmark::DoNotOptimize(octets);
    return bench::secondesDepuis(debut);
}

long memoireMaxMio() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// One print of the receipts through a job set up by `sortie`.
void imprimer(benchmark::State& state,
              const std::function<bool(etats::MoteurEtats&, int, const Recus&)>& sortie,
              const std::function<void()>& apres = {}) {
    banc::ApplicationHorsEcran();
    const int n = static_cast<int>(state.range(0));
    const Recus recus(n);
    if (!recus.ok) return state.SkipWithError("base impossible");
    etats::MoteurEtats moteur;
    if (!moteur.ouvrir()) return state.SkipWithError("moteur d'impression impossible");
    dialogues::DialoguesScriptes ihm;
    bench::MesurePairee mesure;
    for (auto _ : state) {
        const int t = moteur.ouvrirTravail(recus.modele);
        if (t == 0 || !moteur.localiserTable(t, 0, recus.base) || !sortie(moteur, t, recus))
            return state.SkipWithError("travail impossible");
        const auto debut = std::chrono::steady_clock::now();
        const bool fait = moteur.demarrer(t, ihm);
        const double duree = bench::secondesDepuis(debut);
        if (!fait) return state.SkipWithError(moteur.texteErreur(t).toStdString().c_str());
        moteur.fermerTravail(t);
        if (apres) apres();
        mesure.ajouter(duree, lectureBrute(recus.base));
    }
    mesure.publier(state, "impression", "sqlite");
    state.counters["us_par_ligne"] = state.counters["impression_ms"] * 1000 / n;
    state.counters["memoire_mio"] = static_cast<double>(memoireMaxMio());
}

void BM_RecusEnFichierPdfContreSQLiteBrut(benchmark::State& state) {
    imprimer(state, [](etats::MoteurEtats& m, int t, const Recus& r) {
        return m.exporterVersDisque(t, r.dir.filePath(QStringLiteral("recus.pdf")),
                                    etats::FormatExport::Etat);
    });
}
BENCHMARK(BM_RecusEnFichierPdfContreSQLiteBrut)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_RecusSurImprimanteContreSQLiteBrut(benchmark::State& state) {
    static test::ServeurCups serveur;
    if (!serveur.demarre()) return state.SkipWithError(serveur.raison().toStdString().c_str());
    imprimer(
        state,
        [](etats::MoteurEtats& m, int t, const Recus&) {
            serveur.viderSortie();
            return m.sortieImprimante(t, 1) &&
                   m.choisirImprimante(t, {}, QStringLiteral("PDF"), {}, etats::ModeImprimante{});
        },
        [] { serveur.attendreSortie(600000); });
}
BENCHMARK(BM_RecusSurImprimanteContreSQLiteBrut)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
