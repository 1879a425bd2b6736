// A whole run of `carvonel 'VER@<dir>'`, as the host starts it, against the
// floor: a process linked to Qt and SQLite that only opens the three bases
// and writes its answer durably, as the program must. The counter "rapport"
// is the median ratio of the two (goal: 1.15 at most).
#include "ExecutionProcessus.h"
#include "MesurePairee.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString repertoireBench() {
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}
QString repertoireProgramme() {
    return QDir(repertoireBench() + QStringLiteral("/../prog")).canonicalPath();
}

struct Installation {
    QTemporaryDir echange;
    QTemporaryDir windows;
    Installation() {
        const QString prog = repertoireProgramme();
        QFile::copy(prog + QStringLiteral("/v_data3.mdb"), echange.filePath(QStringLiteral("v_data3.mdb")));
        QFile(echange.filePath(QStringLiteral("v_data3.mdb")))
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QFile galss(windows.filePath(QStringLiteral("GALSVW32.exe")));
        galss.open(QIODevice::WriteOnly);
        QFile identite(windows.filePath(QStringLiteral("identite_hote.txt")));
        identite.open(QIODevice::WriteOnly);
        identite.write("1.0\r\nHOTE BENCH\r\nBanc\r\nFalse\r\nBENCH0000001\r\n");
        qputenv("CARVONEL_WINDOWS_DIR", (windows.path() + u'/').toUtf8());
    }
};

void BM_VerContreOuvertureMinimale(benchmark::State& state) {
    Installation inst;
    const QString prog = repertoireProgramme();
    const QString local = inst.echange.filePath(QStringLiteral("v_data3.mdb"));
    const QStringList carvonel{prog + QStringLiteral("/carvonel"),
                               QStringLiteral("VER@") + inst.echange.path()};
    const QStringList minimale{repertoireBench() + QStringLiteral("/ouverture_minimale"), local,
                               prog + QStringLiteral("/v_dico3.mdb"), local};
    // Wall time here: the host waits for the whole process.
    bench::MesurePairee mesure;
    for (auto _ : state) {
        const double c = executer(carvonel).secondes;
        mesure.ajouter(c, executer(minimale).secondes);
    }
    mesure.publier(state, "carvonel", "minimale");
    if (!QFile::exists(inst.echange.filePath(QStringLiteral("B_VER.REP"))))
        state.SkipWithError("carvonel n'a pas écrit B_VER.REP");
}
BENCHMARK(BM_VerContreOuvertureMinimale)->Unit(benchmark::kMillisecond)->Iterations(80);

} // namespace
