// The dial-up wait: each outcome the dial-up stand-in forces, dialled
// through the transport's dial step, and how long the session waits for it.
// The "attente_max_s" counter is the worst wait; with the wait bounded it
// stays at the limit (CARVONEL_ATTENTE_NUMEROTATION, set to 2 s here) plus
// the disconnection, whatever the control reports or fails to report.
#include "common/ContexteExecution.h"
#include "transmission/Numerotation.h"
#include "transmission/SessionTransmission.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const char* const kIssues[] = {"676", "678", "691", "631", "600", "Silence", "Deconnexion", ""};

void BM_AttenteNumerotation(benchmark::State& etat) {
    static int argc = 1;
    static char nom[] = "bench";
    static char* argv[] = {nom, nullptr};
    static QCoreApplication app(argc, argv);
    QTemporaryDir dossier;
    const QString ini = dossier.filePath(QStringLiteral("numerotation.ini"));
    qputenv("CARVONEL_BIBLIOTHEQUE_NUMEROTATION", CARVONEL_PROGDIR "/libnumerotation.so");
    qputenv("CARVONEL_NUMEROTATION", ini.toLocal8Bit());
    qputenv("CARVONEL_ATTENTE_NUMEROTATION", "2");
    QString erreur;
    const FonctionsNumerotation* f = BibliothequeNumerotation(erreur);
    if (!f) {
        etat.SkipWithError(erreur.toStdString().c_str());
        return;
    }
    ContexteExecution ctx;
    ctx.requete.RepTrace = dossier.path() + u'/';
    double pire = 0;
    for (auto _ : etat) {
        for (const char* issue : kIssues) {
            QFile c(ini);
            c.open(QIODevice::WriteOnly | QIODevice::Truncate);
            c.write(
                QByteArray("[Entrees]\nListe=Modem\n[Entree Modem]\nUtilisateur=u\nMotDePasse=p\nEchec=") +
                issue + '\n');
            c.close();
            SessionTransmission s(ctx, {});
            ConnexionDistante d(f);
            QElapsedTimer t;
            t.start();
            benchmark::DoNotOptimize(d.composer(s, QStringLiteral("Modem"), [] {}));
            pire = std::max(pire, t.elapsed() / 1000.0);
            d.raccrocher(s, QStringLiteral("Modem"));
        }
    }
    etat.counters["attente_max_s"] = pire;
}
BENCHMARK(BM_AttenteNumerotation)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
