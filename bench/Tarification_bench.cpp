// Pricing of 200 act lines at mixed dates, on both sides of a tariff change,
// through the engine: as act entry prices each act (the majoration tariffs
// of the act's date, the act's row of "CODES ACTES" and its column at that
// date, the new line, its majoration and its amounts), as a dentist's sheet
// re-prices its lines at a new tariff date, and the amounts of 200 lines
// recomputed. Goal: 200 lines in under 5 ms.
#include "MesurePairee.h"
#include "common/EtatRequete.h"
#include "foundation/Horloge.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/dialogs/DialoguesScriptes.h"
#include "tariff/DialoguesTarification.h"
#include "tariff/FeuilleSoins.h"
#include "tariff/LignesFeuille.h"
#include "tariff/Majorations.h"
#include "tariff/ServicesTarification.h"
#include "tariff/TarifsActes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <optional>
#include <sqlite3.h>

namespace {

QString repertoireProgramme() {
    return QDir(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/../prog"))
        .canonicalPath();
}

struct Bases {
    QTemporaryDir dossier;
    db::BasesOuvertes bases;
    Bases() {
        for (const char* nom : {"v_data3.mdb", "v_dico3.mdb"}) {
            const QString copie = dossier.filePath(QString::fromLatin1(nom));
            QFile::copy(repertoireProgramme() + u'/' + QString::fromLatin1(nom), copie);
            QFile(copie).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        bases.espace.ouvrir(dossier.filePath(QStringLiteral("v_data3.mdb")), QStringLiteral("main"),
                            bases.BaseLocale);
        bases.espace.ouvrir(dossier.filePath(QStringLiteral("v_dico3.mdb")), QStringLiteral("dico"),
                            bases.BaseDico);
        bases.BaseGroupe = bases.BaseLocale;
    }
};

struct Acte {
    const char* code;
    const char* coefficient;
    std::int16_t majoration;
};

// The act of the act table, priced at its date, appended as a new line.
void tarifer(FeuilleSoins& feuille, const ServicesTarification& services, const Acte& a, const QDate& date) {
    Montant nuit;
    Montant ferie;
    TarifMajorationNuitFerie(services.bases.BaseGroupe, nuit, ferie, date);
    db::Recordset rs;
    if (services.bases.BaseGroupe.ouvrirTable(QStringLiteral("CODES ACTES"), rs).echec()) return;
    rs.definirIndex(QStringLiteral("PrimaryKey"));
    const QString code = QString::fromLatin1(a.code);
    if (rs.chercher(QStringLiteral("="), {code}).echec() || rs.aucuneCorrespondance()) return;
    ++feuille.NbActes;
    DimensionneActes(feuille, feuille.NbActes, true, true);
    LigneActe& l = feuille.LigneActe.back();
    l.DateActe = date.toString(QStringLiteral("dd/MM/yyyy"));
    l.ActePS = code;
    l.CodeActe = rs.champ(QStringLiteral("Lettre Clef")).texte().trimmed();
    l.Coefficient = *Taux::lire(QString::fromLatin1(a.coefficient));
    l.Complement = a.majoration == kMajorationNuit            ? QStringLiteral("N")
                   : a.majoration == kMajorationDimancheFerie ? QStringLiteral("F")
                                                              : QString();
    LireTarifActe(rs, date, l.MontantUnitaire, l.BaseSecuUnitaire);
    l.BaseUnitaire = l.BaseSecuUnitaire;
    CalculMajorationActe(feuille, services, feuille.NbActes, a.majoration, nuit, ferie);
    CalculMontantsActes(feuille, feuille.NbActes);
}

// 200 acts priced at mixed dates into a sheet emptied first, as the
// care-sheet form empties the table when it loads.
struct Tarification200 {
    Bases b;
    dialogues::DialoguesScriptes ihm;
    EtatRequete requete;
    Horloge horloge;
    DialoguesTarificationAbsents fenetres;
    ServicesTarification services{b.bases, ihm, requete, horloge, fenetres};
    FeuilleSoins feuille;
    std::int64_t lignes = 0;
    Tarification200() {
        requete.CategoriePS = QStringLiteral("PR");
        feuille.TexteContexteFSE = QStringLiteral("1A");
    }
    void tarifer200(bool groupees) {
        static const Acte actes[] = {{"C", "1", 0},  {"G", "1", 1},    {"K", "20", 0},  {"KC", "50", 2},
                                     {"Z", "15", 0}, {"V", "1", 2},    {"K", "200", 1}, {"AMI", "2", 0},
                                     {"CS", "1", 0}, {"KC", "150", 1}, {"SF", "15", 2}, {"AIS", "3", 0}};
        const QDate premier(2024, 12, 10); // the delivered consultations change on 22/12/2024
        feuille.NbActes = feuille.NbLignesActes = 0;
        DimensionneActes(feuille, feuille.NbActes, false, false);
        std::optional<db::LecturesGroupees> lectures;
        if (groupees) lectures.emplace(b.bases.BaseGroupe);
        for (int i = 0; i < 200; ++i)
            tarifer(feuille, services, actes[i % std::size(actes)], premier.addDays((i * 7) % 25));
        lignes += feuille.NbActes;
        benchmark::DoNotOptimize(feuille.LigneActe.back().MontantHonoraires);
    }
};

void BM_Tarifer200LignesADatesMelees(benchmark::State& state) {
    Tarification200 t;
    for (auto _ : state)
        t.tarifer200(state.range(0) != 0);
    state.counters["lignes"] =
        benchmark::Counter(static_cast<double>(t.lignes), benchmark::Counter::kAvgIterations);
    if (t.ihm.vues().size() != 0) state.SkipWithError("a message box was shown");
}
// Argument 1: the caller groups the look-ups, so that SQLite takes its file
// locks once for the 200 acts rather than once per statement.
BENCHMARK(BM_Tarifer200LignesADatesMelees)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor of the pricing above: the same indexed look-ups (the night and
// Sunday tariffs, the act's row, the nomenclature's majoration flag for a
// majorated act) through bare SQLite, statements prepared once, in one read
// transaction. Goal: the grouped pricing within 3 times this.
struct SQLiteBrut200 {
    Bases b;
    sqlite3* db = b.bases.espace.connexion();
    sqlite3_stmt* acte =
        preparer("SELECT \"Lettre Clef\", \"Dateapplication\", \"Montant_1\", \"Montant_2\", "
                 "\"Base secu_1\", \"Base secu_2\" FROM main.\"CODES ACTES\" WHERE \"Code Acte\" = ?1");
    sqlite3_stmt* sujet = preparer(
        "SELECT \"Sujet Majoration\" FROM dico.\"Reglementation_TABLE_1\" WHERE \"Code Prestation\" = ?1");
    ~SQLiteBrut200() {
        sqlite3_finalize(acte);
        sqlite3_finalize(sujet);
    }
    bool pret() const { return acte && sujet; }
    sqlite3_stmt* preparer(const char* sql) const {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        return st;
    }
    static double lire(sqlite3_stmt* st, const char* cle) {
        sqlite3_bind_text(st, 1, cle, -1, SQLITE_STATIC);
        double somme = 0;
        if (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                somme += sqlite3_column_double(st, c);
        sqlite3_reset(st);
        return somme;
    }
    void lire200() const {
        static const char* codes[] = {"C", "G", "K", "KC", "Z", "V", "K", "AMI", "CS", "KC", "SF", "AIS"};
        double total = 0;
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < 200; ++i) {
            total += lire(acte, "*MN") + lire(acte, "*MF");
            const char* code = codes[i % std::size(codes)];
            total += lire(acte, code);
            if (i % 3) total += lire(sujet, code);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(total);
    }
};

void BM_Tarifer200LignesSQLiteBrut(benchmark::State& state) {
    SQLiteBrut200 brut;
    if (!brut.pret()) {
        state.SkipWithError("statements not prepared");
        return;
    }
    for (auto _ : state)
        brut.lire200();
}
BENCHMARK(BM_Tarifer200LignesSQLiteBrut)->Unit(benchmark::kMillisecond);

// The goal's ratio measured in one run: the grouped pricing and its floor
// alternate, each timed in CPU time of this thread. Counter "rapport": the
// median of each pricing's time over the floor's just after it (a pair
// meets the same load of other processes); moteur_ms and brut_ms are the
// best of each. Goal: "rapport" 3 at most.
void BM_Tarifer200LignesContreSQLiteBrut(benchmark::State& state) {
    Tarification200 t;
    SQLiteBrut200 brut;
    if (!brut.pret()) {
        state.SkipWithError("statements not prepared");
        return;
    }
    bench::MesurePairee mesure;
    for (auto _ : state)
        mesure.ajouter(bench::chronometrerCpu([&] { t.tarifer200(true); }),
                       bench::chronometrerCpu([&] { brut.lire200(); }));
    mesure.publier(state, "moteur", "brut");
    if (t.ihm.vues().size() != 0) state.SkipWithError("a message box was shown");
}
BENCHMARK(BM_Tarifer200LignesContreSQLiteBrut)->Iterations(300)->Unit(benchmark::kMillisecond);

// A dentist's 200 prosthesis and conservative-care lines re-priced at the
// sheet's tariff date, alternately before and after a change of tariff.
void BM_RechercheTarifs200LignesDentaires(benchmark::State& state) {
    Bases b;
    dialogues::DialoguesScriptes ihm;
    EtatRequete requete;
    requete.CategoriePS = QStringLiteral("PR");
    Horloge horloge;
    DialoguesTarificationAbsents fenetres;
    const ServicesTarification services{b.bases, ihm, requete, horloge, fenetres};
    b.bases.BaseGroupe.executer(QStringLiteral("UPDATE \"CODES ACTES\" SET Montant_2 = Montant_1 + 1500, "
                                               "\"Base Secu_2\" = \"Base Secu_1\" + 1000, DateApplication = "
                                               "'01/01/2025' WHERE \"Code Acte\" IN ('SPR', 'SC')"));
    FeuilleSoins feuille;
    feuille.SpecialitePSFeuille = 19;
    feuille.TexteContexteFSE = QStringLiteral("1A");
    const QDate premier(2024, 12, 10);
    for (int i = 0; i < 200; ++i) {
        ++feuille.NbActes;
        DimensionneActes(feuille, feuille.NbActes, true, true);
        LigneActe& l = feuille.LigneActe.back();
        l.DateActe = premier.addDays((i * 7) % 40).toString(QStringLiteral("dd/MM/yyyy"));
        l.CodeActe = l.ActePS = i % 2 ? QStringLiteral("SC") : QStringLiteral("SPR");
        l.Coefficient = Taux::depuisEntier(10 + i % 30);
        if (i % 5 == 1) l.Complement = QStringLiteral("N");
    }
    bool apres = false;
    for (auto _ : state) {
        feuille.DateTarif = apres ? QDate(2025, 1, 18) : QDate(2024, 12, 31);
        apres = !apres;
        RechercheTarifs(feuille, services);
        benchmark::DoNotOptimize(feuille.LigneActe.back().MontantHonoraires);
    }
    if (ihm.vues().size() != 0) state.SkipWithError("a message box was shown");
}
BENCHMARK(BM_RechercheTarifs200LignesDentaires)->Unit(benchmark::kMillisecond);

// The amounts of 200 lines recomputed, as the currency switch of a sheet in
// partial-euro mode does: no base read, the exact arithmetic alone.
void BM_CalculMontants200Lignes(benchmark::State& state) {
    FeuilleSoins feuille;
    feuille.EuroPartiel = true;
    for (int i = 0; i < 200; ++i) {
        ++feuille.NbActes;
        DimensionneActes(feuille, feuille.NbActes, true, true);
        LigneActe& l = feuille.LigneActe.back();
        l.MontantUnitaire = l.BaseUnitaire = Montant::depuisCentimes(1259 + i);
        l.Coefficient = Taux::depuisFraction(15 + i, 10);
        l.Quantite = 1 + i % 3;
        l.MajorationNuitFerie = Montant::depuisCentimes(i % 4 ? 0 : 22960);
        l.MontantDepassement = Montant::depuisCentimes(i % 7 ? 0 : 5000);
    }
    for (auto _ : state) {
        feuille.MonnaieFSE = feuille.MonnaieFSE == 1 ? 0 : 1;
        CalculMontantsActes(feuille, 0);
        benchmark::DoNotOptimize(feuille.LigneActe.back().MontantHonoraires);
    }
}
BENCHMARK(BM_CalculMontants200Lignes)->Unit(benchmark::kMicrosecond);

} // namespace
