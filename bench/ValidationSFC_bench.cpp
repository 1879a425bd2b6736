// A validated one-act secured care sheet, end to end as the host runs it
// (`carvonel 'SFC@<dir>'`, the window driven by a dialog script, offscreen,
// at the real date), against a run of VER in the same exchange directory.
// Counters: the mean of each, their ratio "rapport" (goal: 2 at most), and,
// when strace is installed, the disk syncs of one more SFC run
// ("syncs_sfc", answer files and their publication included).
//
// The demo cards (Dr Martin, Pierre Durand's family) lie in a simulated
// reader of the benchmark's own; the base is prepared once by LPS and DVF#1
// and put back before every SFC run, so that each stores the first sheet of
// a freshly read card.
#include "ExecutionProcessus.h"
#include "support/FeuilleDurand.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The build's program directory, or the one CARVONEL_BENCH_PROGRAMME names
// (a copy of another build's, to compare two builds on the same machine).
QString repertoireProgramme() {
    if (const QString autre = qEnvironmentVariable("CARVONEL_BENCH_PROGRAMME"); !autre.isEmpty())
        return QDir(autre).canonicalPath();
    return QDir(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/../prog"))
        .canonicalPath();
}

bool ecrire(const QString& chemin, const QByteArray& octets) {
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(octets) == octets.size();
}

QByteArray lire(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Pierre Durand's B_SFC.PAR with one consultation "C".
QByteArray parametresDurand() {
    QStringList l = ParametresDurand();
    l[1] = QStringLiteral("C");
    return (l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

// The installation a host leaves: exchange and Windows directories, the
// reader holding the demo cards, a private temporary folder, the answers of
// the care-sheet window (no common-law accident; payment row 3, VIREMENT,
// then "&Ok").
struct Installation {
    QTemporaryDir echange;
    QTemporaryDir windows;
    QTemporaryDir lecteur;
    QTemporaryDir travail;
    QString erreur;
    QByteArray baseCartesLues;

    QString cheminEchange(const char* nom) const { return echange.filePath(QString::fromLatin1(nom)); }
    QString ligne(const char* commande) const {
        return QString::fromLatin1(commande) + u'@' + echange.path() + u'/';
    }
    QStringList carvonel(const char* commande) const {
        return {repertoireProgramme() + QStringLiteral("/carvonel"), ligne(commande)};
    }

    Installation() {
        const QString prog = repertoireProgramme();
        ecrire(windows.filePath(QStringLiteral("GALSVW32.exe")), {});
        ecrire(windows.filePath(QStringLiteral("identite_hote.txt")),
               "7.2\r\nMEDILOG\r\nCabinet\r\nFalse\r\n123456789012\r\n");
        ecrire(lecteur.filePath(QStringLiteral("cps.grp")),
               lire(prog + QStringLiteral("/lib/cartesps/Medecins/MARTIN_PAUL_751012345.grp")));
        ecrire(lecteur.filePath(QStringLiteral("vorara.grp")),
               lire(prog + QStringLiteral("/lib/cartesbenef/Familles/DURAND_PIERRE.grp")));
        const QString script = travail.filePath(QStringLiteral("reponses.txt"));
        ecrire(script, "Accident_DC_NON\nListe_reglt=3\tValidation\n");
        qputenv("CARVONEL_WINDOWS_DIR", (windows.path() + u'/').toUtf8());
        qputenv("CARVONEL_LECTEUR", lecteur.path().toUtf8());
        qputenv("CARVONEL_DIALOGUES", script.toUtf8());
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("TMPDIR", travail.path().toUtf8());
        qunsetenv("CARVONEL_JOURNAL_DIALOGUES");
        qunsetenv("LD_PRELOAD");
        qunsetenv("FAKETIME");

        const QString local = cheminEchange("v_data3.mdb");
        ecrire(local, lire(prog + QStringLiteral("/v_data3.mdb")));
        for (const char* commande : {"LPS", "DVF#1"})
            if (executer(carvonel(commande)).code != 0) {
                erreur =
                    QStringLiteral("%1 a échoué : %2")
                        .arg(QString::fromLatin1(commande),
                             QString::fromLatin1(lire(echange.filePath(
                                 QStringLiteral("B_%1.REP").arg(QString::fromLatin1(commande).left(3))))));
                return;
            }
        baseCartesLues = lire(local);
    }

    // The base as the card reading left it and the host's parameters.
    bool preparerFeuille() const {
        QFile::remove(cheminEchange("B_SFC.REP"));
        QFile::remove(cheminEchange("B_SFC.FAC"));
        return ecrire(cheminEchange("v_data3.mdb"), baseCartesLues) &&
               ecrire(cheminEchange("B_SFC.PAR"), parametresDurand());
    }
    bool feuilleValidee() const { return lire(cheminEchange("B_SFC.REP")).startsWith("ERR0000 Facture"); }
};

// fsync and fdatasync calls of one SFC run, its children included; -1 when
// strace is missing or its summary cannot be read.
double syncsSFC(const Installation& inst) {
    if (!inst.preparerFeuille()) return -1;
    const QString resume = inst.travail.filePath(QStringLiteral("strace.txt"));
    const QStringList commande = QStringList{QStringLiteral("strace"),
                                             QStringLiteral("-f"),
                                             QStringLiteral("-c"),
                                             QStringLiteral("-e"),
                                             QStringLiteral("trace=fsync,fdatasync"),
                                             QStringLiteral("-o"),
                                             resume} +
                                 inst.carvonel("SFC");
    if (executer(commande).code != 0 || !inst.feuilleValidee()) return -1;
    // The summary's last line: "100.00 <seconds> <usecs/call> <calls> [errors] total".
    const QStringList lignes = QString::fromLatin1(lire(resume)).split(u'\n', Qt::SkipEmptyParts);
    if (lignes.isEmpty() || !lignes.last().trimmed().endsWith(QStringLiteral("total"))) return -1;
    const QStringList champs =
        lignes.last().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    bool ok = false;
    const int appels = champs.size() >= 4 ? champs.at(3).toInt(&ok) : 0;
    return ok ? appels : -1;
}

void BM_SFCValideeContreVER(benchmark::State& state) {
    const Installation inst;
    if (!inst.erreur.isEmpty()) {
        state.SkipWithError(inst.erreur.toStdString().c_str());
        return;
    }
    double totalSFC = 0;
    double totalVER = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool pret = inst.preparerFeuille();
        state.ResumeTiming();
        const Duree sfc = executer(inst.carvonel("SFC"));
        const Duree ver = executer(inst.carvonel("VER"));
        if (!pret || sfc.code != 0 || !inst.feuilleValidee()) {
            const QByteArray raison = "feuille non validée : " + lire(inst.cheminEchange("B_SFC.REP"));
            state.SkipWithError(raison.constData());
            return;
        }
        if (ver.code != 0) {
            state.SkipWithError("VER a échoué");
            return;
        }
        totalSFC += sfc.secondes;
        totalVER += ver.secondes;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["sfc_ms"] = 1000 * totalSFC / n;
    state.counters["ver_ms"] = 1000 * totalVER / n;
    state.counters["rapport"] = totalVER > 0 ? totalSFC / totalVER : 0;
    state.counters["syncs_sfc"] = syncsSFC(inst);
}
BENCHMARK(BM_SFCValideeContreVER)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
