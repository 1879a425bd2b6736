// A debit through the terminal-server link whose server sends ten messages
// before the end, against the tests' terminal server on a free loopback
// port: the link polls every 100 ms, so the time is about eleven polls and
// one for the result (goal: under 1.5 s). The counter "debit_s" is the
// mean time of one debit.
#include "cardpayment/LiaisonCB.h"
#include "common/EtatRequete.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

namespace {

void ecrire(const QString& chemin, const QByteArray& octets) {
    QFile f(chemin);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(octets);
}

void BM_DebitDixMessages(benchmark::State& etat) {
    static int argc = 1;
    static char nom[] = "bench";
    static char* argv[] = {nom, nullptr};
    static QCoreApplication app(argc, argv);
    QTemporaryDir serveurDossier;
    QTemporaryDir echange;
    QProcess serveur;
    serveur.start(
        QStringLiteral(CARVONEL_OUTILS "/serveur_monetique"),
        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--dossier"), serveurDossier.path()});
    QByteArray port;
    const QDeadlineTimer delai(15000);
    while (port.isEmpty() && !delai.hasExpired() && serveur.waitForStarted(1000)) {
        QFile f(serveurDossier.filePath(QStringLiteral("serveur.port")));
        if (f.open(QIODevice::ReadOnly)) port = f.readAll().trimmed();
        if (port.isEmpty()) QThread::msleep(20);
    }
    if (port.isEmpty()) {
        etat.SkipWithError("serveur_monetique ne démarre pas");
        return;
    }
    qputenv("CARVONEL_SERVEUR_MONETIQUE", "127.0.0.1:" + port);
    qputenv("CARVONEL_WIM", CARVONEL_PROGDIR "/libwim_dlls.so");
    ecrire(serveurDossier.filePath(QStringLiteral("scenario.ini")),
           "[Defaut]\r\nMessages=A:1|A:2|A:3|A:4|A:5|A:6|A:7|A:8|A:9|A:10|E\r\nTicket=non\r\n");
    EtatRequete r;
    r.RepEchange = echange.path() + u'/';
    r.RepWindows = r.RepEchange;
    ecrire(r.RepEchange + QStringLiteral("VORARA.INI"), "[CB]\r\nImprimerTicket=N\r\n");
    ModuleCB_Dassault m;
    int messages = 0;
    FenetreLiaisonCB fenetre;
    fenetre.AfficheMessage = [&messages](const QString&) { ++messages; };
    double total = 0;
    std::int64_t n = 0;
    for (auto _ : etat) {
        QElapsedTimer t;
        t.start();
        const std::int16_t statut =
            LancerTransactionCB(m, r, Montant::depuisCentimes(1234), 1, QStringLiteral("1"), fenetre);
        total += t.elapsed() / 1000.0;
        ++n;
        if (statut != 0) {
            etat.SkipWithError("débit non effectué");
            break;
        }
    }
    etat.counters["debit_s"] = n ? total / static_cast<double>(n) : 0;
    etat.counters["messages"] = n ? messages / static_cast<double>(n) : 0;
    serveur.terminate();
    serveur.waitForFinished(5000);
}
BENCHMARK(BM_DebitDixMessages)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
