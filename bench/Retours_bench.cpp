// Returns of a growing practice.
// - NOE's load (the positive acknowledgements dated, the accepted lots'
//   sheets marked and listed in B_NOE.FAC) over 1,000 and 10,000 accepted
//   lots of one sheet each, against its floor: the same statements in raw
//   SQLite in one transaction, then the same lines appended to the file.
//   Both on fresh copies of one base, in turn; "rapport" is the median pair
//   (goal: 2 at most).
// - EBR printing the slip of an RSP file of 10,000 paid invoices, as the
//   host starts it (the window driven by a dialog script) on a private
//   print server: its time, and its peak resident memory "memoire_mio"
//   (goal: 64 MiB at most) beside VER's. Skipped when the print server
//   cannot start (it needs the cups packages and root).
#include "ExecutionProcessus.h"
#include "InstallationBench.h"
#include "MesurePairee.h"
#include "common/ContexteExecution.h"
#include "platform/db/BasesOuvertes.h"
#include "platform/dialogs/DialoguesScriptes.h"
#include "returns/FichiersRetours.h"
#include "returns/RetoursNOE.h"
#include "support/ServeurCups.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sqlite3.h>
#include <string>

namespace {

const char* const kEmetteur = "75112345600000";

using bench::executerSql;
using bench::secondesDepuis;

// A local base holding `lots` accepted lots: one NOEMIE notice of code 0
// saying the amount, and one waiting sheet, each.
struct BaseRetours {
    QTemporaryDir dir;
    QString modele;
    bool ok = false;
    explicit BaseRetours(int lots) {
        modele = dir.filePath(QStringLiteral("modele.mdb"));
        if (!QFile::copy(bench::repertoireProgramme() + QStringLiteral("/v_data3.mdb"), modele)) return;
        QFile(modele).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        sqlite3* db = nullptr;
        sqlite3_open(modele.toUtf8().constData(), &db);
        const std::string n = std::to_string(lots);
        ok = executerSql(db, "BEGIN") && executerSql(db, bench::parametreSql(31, kEmetteur)) &&
             executerSql(db,
                         "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < " + n +
                             ") INSERT INTO NOEMIE (Noemie_Lot, \"No Ordre\", Noemie_Fact_Rejet, "
                             "Noemie_Lib_Rejet, \"Date Creation ARL\", \"No Emetteur\", \"Type Code TT\", "
                             "\"Code Traitement\", Noemie_Reference, IDLot) SELECT printf('%03d', v % 1000), "
                             "v, '', 'LOT ACCEPTE MONTANT 25,00', '20260316', '" +
                             kEmetteur + "', '1', '0', '930', v FROM n") &&
             executerSql(db,
                         "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < " + n +
                             ") INSERT INTO FSE (No_Facture, IDLot, \"No Lot\", \"Montant Total\", Etat, "
                             "NbArlNegatif, Archive, \"Date Facture\", \"Matricule Assure\") SELECT "
                             "printf('%09d', v), v, printf('%03d', v % 1000), 250000, '', 0, 1, '20260314', "
                             "'175017512345612' FROM n") &&
             executerSql(db, "COMMIT");
        sqlite3_close(db);
    }
    // A fresh copy in a folder of its own, with its B_NOE.FAC gone.
    QString copie(const QTemporaryDir& d) const {
        const QString c = d.filePath(QStringLiteral("v_data3.mdb"));
        QFile::remove(c);
        QFile::remove(d.filePath(QStringLiteral("B_NOE.FAC")));
        QFile::copy(modele, c);
        QFile(c).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return c;
    }
};

// NOE's load through the program.
double chargerNOE(const QTemporaryDir& d, const QString& base) {
    ContexteExecution ctx;
    db::BasesOuvertes& b = ctx.bases;
    b.espace.ouvrir(base, QStringLiteral("main"), b.BaseLocale);
    b.BaseGroupe = b.BaseLocale;
    ctx.requete.RepEchange = d.path() + u'/';
    ctx.requete.CodeCommande = QStringLiteral("NOE");
    ctx.horloge.fixer(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
    ctx.dialogues = std::make_shared<dialogues::DialoguesScriptes>();
    const auto debut = std::chrono::steady_clock::now();
    retours::RetoursNOE noe(ctx);
    noe.charger();
    const double s = secondesDepuis(debut);
    b.espace.fermerTout();
    return s;
}

// The floor: the same reads and writes in raw SQLite, one transaction.
double plancherNOE(const QTemporaryDir& d, const QString& base) {
    const auto debut = std::chrono::steady_clock::now();
    sqlite3* db = bench::ouvrirPourPlancher(base);
    executerSql(db, "SELECT * FROM NOEMIE WHERE Noemie_Reference = 'ART' AND Noemie_Date_Ok = '00000000' AND "
                    "\"Code Traitement\" = '0' ORDER BY Noemie_Lot, rowid");
    sqlite3_stmt *notices = nullptr, *date = nullptr, *feuilles = nullptr, *etat = nullptr;
    sqlite3_prepare_v2(
        db,
        "SELECT IDLot, \"Code Traitement\", Noemie_Lib_Rejet, \"Date Creation ARL\" FROM NOEMIE "
        "WHERE Noemie_Date_Ok = '00000000' AND \"No Emetteur\" = ? ORDER BY Noemie_Lot, \"Code "
        "Traitement\", rowid",
        -1, &notices, nullptr);
    sqlite3_prepare_v2(
        db,
        "UPDATE NOEMIE SET Noemie_Date_Ok = '20260318' WHERE IDLot = ? AND \"Code Traitement\" = "
        "'0'",
        -1, &date, nullptr);
    sqlite3_prepare_v2(
        db,
        "SELECT \"No Lot\", No_Facture, \"Date Facture\", \"Montant Total\" FROM FSE WHERE IDLot "
        "= ? AND trim(coalesce(Etat, '')) = '' ORDER BY rowid",
        -1, &feuilles, nullptr);
    sqlite3_prepare_v2(db, "UPDATE FSE SET Etat = 'EP', \"Date_accusé\" = '20260318' WHERE No_Facture = ?",
                       -1, &etat, nullptr);
    sqlite3_bind_text(notices, 1, kEmetteur, -1, SQLITE_STATIC);
    std::string fac;
    while (sqlite3_step(notices) == SQLITE_ROW) {
        const sqlite3_int64 lot = sqlite3_column_int64(notices, 0);
        sqlite3_bind_int64(date, 1, lot);
        sqlite3_step(date);
        sqlite3_reset(date);
        sqlite3_bind_int64(feuilles, 1, lot);
        while (sqlite3_step(feuilles) == SQLITE_ROW) {
            const std::string numero(reinterpret_cast<const char*>(sqlite3_column_text(feuilles, 1)));
            fac += std::string(reinterpret_cast<const char*>(sqlite3_column_text(feuilles, 0))) + ',' +
                   numero + ",20260316," + reinterpret_cast<const char*>(sqlite3_column_text(feuilles, 2)) +
                   ",A,O,000002500,Facture O K\r\n";
            sqlite3_bind_text(etat, 1, numero.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(etat);
            sqlite3_reset(etat);
        }
        sqlite3_reset(feuilles);
    }
    for (sqlite3_stmt* st : {notices, date, feuilles, etat})
        sqlite3_finalize(st);
    QFile f(d.filePath(QStringLiteral("B_NOE.FAC")));
    f.open(QIODevice::WriteOnly | QIODevice::Append);
    f.write(fac.data(), qint64(fac.size()));
    f.close();
    executerSql(db, "COMMIT");
    sqlite3_close(db);
    return secondesDepuis(debut);
}

void BM_NOEContreUneTransaction(benchmark::State& state) {
    const BaseRetours base(int(state.range(0)));
    if (!base.ok) {
        state.SkipWithError("base des retours impossible");
        return;
    }
    const QTemporaryDir programme, plancher;
    bench::MesurePairee mesure;
    for (auto _ : state) {
        const double noe = chargerNOE(programme, base.copie(programme));
        mesure.ajouter(noe, plancherNOE(plancher, base.copie(plancher)));
    }
    QFile fac(programme.filePath(QStringLiteral("B_NOE.FAC")));
    fac.open(QIODevice::ReadOnly);
    state.counters["lignes_fac"] = double(fac.readAll().count('\n'));
    mesure.publier(state, "noe", "plancher");
}
BENCHMARK(BM_NOEContreUneTransaction)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// An RSP file of `factures` paid invoices of one lot.
QByteArray fichierRSP(int factures) {
    QByteArray f = fichiers::EnTete("531", "00000001751000", kEmetteur) +
                   fichiers::Noemie("070", {{noemie::Zone::DateComptable, "170326"}}) +
                   fichiers::Noemie("080", {{noemie::Zone::DateLot, "150326"}, {noemie::Zone::NoLot, "007"}});
    for (int i = 1; i <= factures; ++i)
        f += fichiers::FacturePayee(QByteArray::number(i).rightJustified(9, '0'), "00002500",
                                    "00000123400700001");
    return f + fichiers::Noemie("999", {});
}

void BM_EBRDixMilleFactures(benchmark::State& state) {
    test::ServeurCups serveur;
    if (!serveur.demarre()) {
        state.SkipWithError(serveur.raison().toStdString().c_str());
        return;
    }
    const bench::Installation inst;
    const QString rsp = inst.echange.filePath(QStringLiteral("R0001.txt"));
    const bool parametres = executerSql(inst.base(), bench::parametreSql(31, kEmetteur) +
                                                         bench::parametreSql(7, "Dr MARTIN Paul"));
    if (!parametres || !bench::ecrireFichier(rsp, fichierRSP(10000)) ||
        !inst.ecrireScript({QStringLiteral("Bouton_Parcourir"), rsp, QStringLiteral("OKButton")})) {
        state.SkipWithError("installation impossible");
        return;
    }
    Duree ebr;
    double secondes = 0;
    for (auto _ : state) {
        serveur.viderSortie();
        ebr = executer(inst.carvonel(QStringLiteral("EBR")));
        if (ebr.code != 0 || !serveur.attendreSortie(120000)) {
            state.SkipWithError("le bordereau n'a pas été imprimé");
            return;
        }
        secondes += ebr.secondes;
    }
    const Duree ver = executer(inst.carvonel(QStringLiteral("VER")));
    state.counters["ebr_ms"] = 1000 * secondes / double(state.iterations());
    state.counters["memoire_mio"] = double(ebr.memoireMaxKio) / 1024;
    state.counters["memoire_ver_mio"] = double(ver.memoireMaxKio) / 1024;
}
BENCHMARK(BM_EBRDixMilleFactures)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
