// A 100-page invoice list laid out and written as PDF by the report engine,
// from its rows in the base to the file. Target: under 2 s (the "pages"
// counter says how many pages the list made), and within 1.3 times the
// floor below: a bare QPdfWriter drawing the same pages.
#include "MesurePairee.h"
#include "platform/dialogs/DialoguesScriptes.h"
#include "platform/report/MoteurEtats.h"
#include "platform/report/Peinture.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <optional>
#include <sqlite3.h>

namespace {

// 32 rows on the first landscape page, 35 on each other.
constexpr int kLignes = 32 + 99 * 35 - 5;

struct Liste {
    QTemporaryDir dir;
    QString base;
    Liste() {
        base = dir.filePath(QStringLiteral("v_data3.mdb"));
        sqlite3* db = nullptr;
        sqlite3_open(base.toUtf8().constData(), &db);
        const std::string sql =
            "CREATE TABLE \"LISTE_FSE\" (\"No_Facture\" TEXT(9), \"No Lot\" TEXT(3), \"Date Facture\" "
            "TEXT(10), "
            "\"Cotation\" TEXT(255), \"Nom Beneficiaire\" TEXT(60), \"NoInterne\" TEXT(10), \"Coordonées\" "
            "TEXT(15), "
            "\"Tiers Payant\" SMALLINT, \"Montant AMO\" CURRENCY, \"Montant AMC\" CURRENCY, \"Montant "
            "Total\" CURRENCY, "
            "\"Date_accusé\" TEXT(10), \"Monnaie\" TEXT(1), \"Edition\" TEXT(40));"
            "BEGIN;"
            "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < " +
            std::to_string(kLignes) +
            ") INSERT INTO LISTE_FSE SELECT printf('%09d', v), printf('%03d', v / 40), '15/03/2024', "
            "'C + 02AMI1,5 + IK', printf('PATIENT NUMÉRO %d', v), '', '', 1 + v % 4, 307300, 131700, 439000, "
            "'16/03/2024', 'E', 'banc' FROM n;"
            "COMMIT;";
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

Liste& liste() {
    static Liste l;
    return l;
}

// The list laid out by the engine and written to `pdf`; the job, still
// open, or -1 when it failed (the benchmark then skipped).
int listeEnPdf(etats::MoteurEtats& moteur, const QString& pdf, benchmark::State& state) {
    dialogues::DialoguesScriptes ihm;
    const int t = moteur.ouvrirTravail(QStringLiteral(CARVONEL_PROGDIR "/v_liste3.rpt"));
    moteur.localiserTable(t, 0, liste().base);
    moteur.definirParametre(t, QStringLiteral("Edition"), QStringLiteral("banc"));
    moteur.exporterVersDisque(t, pdf, etats::FormatExport::Etat);
    if (!moteur.demarrer(t, ihm)) {
        state.SkipWithError(moteur.texteErreur(t).toStdString().c_str());
        return -1;
    }
    return t;
}

// The floor's drawing: each text, line and frame of the pages as it stands,
// by a bare QPainter on a QPdfWriter, with no layout, data reading or checks.
void dessinerNu(const etats::Document& document, const QPageLayout& miseEnPage, const QString& pdf) {
    QPdfWriter ecrivain(pdf);
    ecrivain.setPageLayout(miseEnPage);
    const double k = ecrivain.resolution() / 25.4;
    QPainter p(&ecrivain);
    bool premiere = true;
    for (const etats::Page& page : document.pages) {
        if (!premiere) ecrivain.newPage();
        premiere = false;
        for (const etats::Objet& o : page.objets) {
            const QRectF r(o.zone.x() * k, o.zone.y() * k, o.zone.width() * k, o.zone.height() * k);
            switch (o.sorte) {
            case etats::Element::Sorte::Ligne:
                p.drawLine(r.topLeft(), r.bottomRight());
                break;
            case etats::Element::Sorte::Cadre:
                p.drawRect(r);
                break;
            case etats::Element::Sorte::Texte: {
                QFont police(o.police.famille);
                police.setPointSizeF(o.police.taille);
                police.setBold(o.police.gras);
                p.setFont(police);
                if (o.encadre) p.drawRect(r);
                p.drawText(r, Qt::TextWordWrap | Qt::AlignVCenter, o.texte);
                break;
            }
            }
        }
    }
}

// The pages the engine lays the list out in, taken once; nothing (the
// benchmark skipped) when the engine cannot.
std::optional<etats::Document> pagesDuMoteur(etats::MoteurEtats& moteur, benchmark::State& state) {
    if (!moteur.ouvrir()) {
        state.SkipWithError("moteur d'impression fermé");
        return std::nullopt;
    }
    const int t = listeEnPdf(moteur, liste().dir.filePath(QStringLiteral("mise_en_page.pdf")), state);
    if (t < 0) return std::nullopt;
    etats::Document document = *moteur.document(t);
    moteur.fermerTravail(t);
    return document;
}

void BM_ListeFacturesEnPdf(benchmark::State& state) {
    etats::MoteurEtats moteur;
    if (!moteur.ouvrir()) {
        state.SkipWithError("moteur d'impression fermé");
        return;
    }
    const QString pdf = liste().dir.filePath(QStringLiteral("liste.pdf"));
    int pages = 0;
    for (auto _ : state) {
        const int t = listeEnPdf(moteur, pdf, state);
        if (t < 0) return;
        pages = static_cast<int>(moteur.document(t)->pages.size());
        moteur.fermerTravail(t);
    }
    state.counters["pages"] = pages;
    state.counters["lignes"] = kLignes;
}
BENCHMARK(BM_ListeFacturesEnPdf)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor: the pages the engine laid out (taken once, outside the timing),
// each text, line and frame drawn as it stands by a bare QPainter on a
// QPdfWriter, with no layout, data reading or checks.
void BM_ListeFacturesQPdfWriterNu(benchmark::State& state) {
    etats::MoteurEtats moteur;
    const auto pages = pagesDuMoteur(moteur, state);
    if (!pages) return;
    const etats::Document& document = *pages;
    const QString pdf = liste().dir.filePath(QStringLiteral("nu.pdf"));
    const QPageLayout miseEnPage = etats::miseEnPage(document);
    for (auto _ : state)
        dessinerNu(document, miseEnPage, pdf);
    state.counters["pages"] = static_cast<double>(document.pages.size());
}
BENCHMARK(BM_ListeFacturesQPdfWriterNu)->Unit(benchmark::kMillisecond)->Iterations(5);

// The goal's ratio in one run: the engine's list and the floor alternate,
// each timed in CPU time of this thread; the first round, which loads the
// fonts, is left out. Counter "rapport": the median of each list's time
// over the floor's just after it (a pair meets the same load of other
// processes); moteur_ms and nu_ms are the best of each. Goal: "rapport"
// 1.3 at most.
void BM_ListeFacturesContreQPdfWriterNu(benchmark::State& state) {
    etats::MoteurEtats moteur;
    const auto pages = pagesDuMoteur(moteur, state);
    if (!pages) return;
    const etats::Document& document = *pages;
    const QString pdf = liste().dir.filePath(QStringLiteral("liste.pdf"));
    const QString nu = liste().dir.filePath(QStringLiteral("nu.pdf"));
    int t = -1;
    const QPageLayout miseEnPage = etats::miseEnPage(document);
    dessinerNu(document, miseEnPage, nu);
    bench::MesurePairee mesure;
    for (auto _ : state) {
        const double duree = bench::chronometrerCpu([&] {
            t = listeEnPdf(moteur, pdf, state);
            if (t >= 0) moteur.fermerTravail(t);
        });
        if (t < 0) return;
        mesure.ajouter(duree, bench::chronometrerCpu([&] { dessinerNu(document, miseEnPage, nu); }));
    }
    mesure.publier(state, "moteur", "nu");
}
BENCHMARK(BM_ListeFacturesContreQPdfWriterNu)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
