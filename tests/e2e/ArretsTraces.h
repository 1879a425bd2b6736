#pragma once
// Whole runs killed at a chosen system call: strace logs the calls a run
// makes, then injects SIGKILL on entering one of them in a later run, under
// faketime's clock where the run is dated. The points are drawn with a
// logged seed; CARVONEL_POINTS_ARRET gives their number (0: every point).
#include <QFile>
#include <QList>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace arrets {

inline const QString kHeureFactice = QStringLiteral("/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1");
inline const char* const kSansTraceur = "strace absent ou sans droit de tracer (scripts/setup l'installe)";
// What a tracer adds to run the program under faketime's clock from `date`
// on ("2026-03-15 10:00:00"): the run it starts is dated as an untraced one.
inline QStringList HorlogeFactice(const QString& date) {
    return {QStringLiteral("-E"), QStringLiteral("LD_PRELOAD=") + kHeureFactice, QStringLiteral("-E"),
            QStringLiteral("FAKETIME=@") + date};
}
// The system calls that write the bases and the files.
inline const QString kAppelsStockage =
    QStringLiteral("openat,write,pwrite64,fsync,fdatasync,ftruncate,rename,unlink,unlinkat");

// How many points to try: the default keeps CI short; 0 takes them all.
inline int NombrePoints(int parDefaut) {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("CARVONEL_POINTS_ARRET", &ok);
    return ok ? n : parDefaut;
}

// `n` of the indices given, or of [premier, dernier], drawn without repeat
// (all of them when n is 0 or not smaller than their number).
inline QList<int> TirageParmi(QList<int> tous, int n, quint32 graine) {
    if (n <= 0 || n >= tous.size()) return tous;
    QRandomGenerator gen(graine);
    QList<int> choisis;
    while (choisis.size() < n)
        choisis << tous.takeAt(gen.bounded(static_cast<int>(tous.size())));
    std::sort(choisis.begin(), choisis.end());
    return choisis;
}
inline QList<int> Tirage(int premier, int dernier, int n, quint32 graine) {
    QList<int> tous;
    for (int i = premier; i <= dernier; ++i)
        tous << i;
    return TirageParmi(tous, n, graine);
}
// Points drawn among [premier, dernier]: `parDefaut` of them unless
// CARVONEL_POINTS_ARRET says otherwise.
inline QList<int> TirerPoints(int premier, int dernier, quint32 graine, int parDefaut) {
    return Tirage(premier, dernier, NombrePoints(parDefaut), graine);
}

// The lines of [premier, dernier] (from 1) that are the program's own
// calls: the opens of the system's and the libraries' files (shared
// libraries, fonts and their caches, /proc…) left out, which the run makes
// as its libraries start and which no kill point is drawn from.
inline QList<int> DuProgramme(const QStringList& lignes, int premier, int dernier) {
    static const QStringList kSysteme = {QStringLiteral("\"/usr/"),    QStringLiteral("\"/etc/"),
                                         QStringLiteral("\"/lib"),     QStringLiteral("\"/proc/"),
                                         QStringLiteral("\"/sys/"),    QStringLiteral("\"/dev/"),
                                         QStringLiteral("fontconfig"), QStringLiteral("/polices/")};
    QList<int> points;
    for (int i = std::max(premier, 1); i <= std::min(dernier, static_cast<int>(lignes.size())); ++i) {
        const QString& l = lignes.at(i - 1);
        const bool systeme =
            l.startsWith(QStringLiteral("openat(")) &&
            std::any_of(kSysteme.begin(), kSysteme.end(), [&](const QString& s) { return l.contains(s); });
        if (!systeme) points << i;
    }
    return points;
}

// Points drawn among the program's own calls of [premier, dernier].
inline QList<int> TirerPointsDuProgramme(const QStringList& lignes, int premier, int dernier, quint32 graine,
                                         int parDefaut) {
    return TirageParmi(DuProgramme(lignes, premier, dernier), NombrePoints(parDefaut), graine);
}

// strace installed and allowed to trace here.
inline bool TraceurUtilisable() {
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty()) return false;
    QProcess p;
    p.start(QStringLiteral("strace"),
            {QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("true")});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// LeakSanitizer stops the world through ptrace, which a traced process
// cannot do: in a sanitized build it would end every traced run with
// status 1. The traced program runs with the sanitizers' other options.
inline QStringList SansFuitesSousTrace() {
    QString options = qEnvironmentVariable("ASAN_OPTIONS");
    if (!options.isEmpty()) options += u':';
    return {QStringLiteral("-E"),
            QStringLiteral("ASAN_OPTIONS=") + options + QStringLiteral("detect_leaks=0")};
}

// The program and arguments that log `appels` into `journal`.
inline QStringList Traceur(const QString& journal, const QString& appels) {
    return QStringList{QStringLiteral("strace"), QStringLiteral("-qq"),
                       QStringLiteral("-s"),     QStringLiteral("120"),
                       QStringLiteral("-o"),     journal,
                       QStringLiteral("-e"),     QStringLiteral("trace=") + appels} +
           SansFuitesSousTrace();
}

// strace's log, one line a call, the tracer's own lines left out; the file
// is removed.
inline QStringList LireJournal(const QString& journal) {
    QFile f(journal);
    QStringList lignes;
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& l : f.readAll().split('\n'))
            if (!l.isEmpty() && !l.startsWith("+++") && !l.startsWith("---"))
                lignes << QString::fromLatin1(l);
    QFile::remove(journal);
    return lignes;
}

// What makes strace kill the run on entering the `rang`-th call (from 1)
// of `appel`, its log thrown away.
inline QStringList Injection(const QString& appel, int rang) {
    return {QStringLiteral("-o"), QStringLiteral("/dev/null"),
            QStringLiteral("-e"), QStringLiteral("trace=") + appel,
            QStringLiteral("-e"), QStringLiteral("inject=%1:signal=KILL:when=%2").arg(appel).arg(rang)};
}

// strace counts the calls of each system call apart: the call of line `n`
// (from 1) of `lignes` is named by its system call and its rank among those.
inline int RangParmiSesPareils(const QStringList& lignes, int n) {
    const QString appel = lignes.at(n - 1).section(u'(', 0, 0);
    int rang = 0;
    for (int i = 0; i < n; ++i)
        rang += lignes.at(i).section(u'(', 0, 0) == appel;
    return rang;
}
// Killed on entering the call of line `n` (from 1) of `lignes`.
inline QStringList TueAu(const QStringList& lignes, int n) {
    const QString appel = lignes.at(n - 1).section(u'(', 0, 0);
    return QStringList{QStringLiteral("strace"), QStringLiteral("-qq")} +
           Injection(appel, RangParmiSesPareils(lignes, n)) + SansFuitesSousTrace();
}

// The call of line `n` failed with EIO (the disk's input/output error), or
// the error named (ENOSPC: a full disk), without being made; the run goes on.
inline QStringList EchoueAu(const QStringList& lignes, int n, const QString& erreur = QStringLiteral("EIO")) {
    const QString appel = lignes.at(n - 1).section(u'(', 0, 0);
    return QStringList{QStringLiteral("strace"),
                       QStringLiteral("-qq"),
                       QStringLiteral("-o"),
                       QStringLiteral("/dev/null"),
                       QStringLiteral("-e"),
                       QStringLiteral("trace=") + appel,
                       QStringLiteral("-e"),
                       QStringLiteral("inject=%1:error=%2:when=%3")
                           .arg(appel, erreur)
                           .arg(RangParmiSesPareils(lignes, n))} +
           SansFuitesSousTrace();
}

// The writes of the base's journal (`journal`, its file's name) of each
// transaction of a run traced with the files named (strace -y): a
// transaction's end is told by its commit's writes of the base itself.
inline QList<QList<int>> EcrituresDuJournalParTransaction(const QStringList& lignes, const QString& base) {
    QList<QList<int>> transactions;
    bool nouvelle = true;
    for (int i = 1; i <= lignes.size(); ++i) {
        const QString& l = lignes.at(i - 1);
        if (l.contains(base + QStringLiteral("-journal>"))) {
            if (std::exchange(nouvelle, false)) transactions.append(QList<int>());
            transactions.last() << i;
        } else if (l.contains(base + u'>')) {
            nouvelle = true;
        }
    }
    return transactions;
}

// A run traced with its threads (strace -f), where each log line begins
// with the number of the thread that made the call.
struct JournalFils {
    QStringList lignes; // the calls, without their thread's number
    QStringList fils;   // the thread of each
};

// The program and arguments that log `appels` of every thread into `journal`.
inline QStringList TraceurFils(const QString& journal, const QString& appels) {
    return {QStringLiteral("strace"),
            QStringLiteral("-f"),
            QStringLiteral("-qq"),
            QStringLiteral("-o"),
            journal,
            QStringLiteral("-e"),
            QStringLiteral("trace=") + appels};
}

// Its log, the tracer's own lines and the ends of interrupted calls left
// out; the file is kept.
inline JournalFils LireJournalFils(const QString& journal) {
    QFile f(journal);
    JournalFils j;
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& l : f.readAll().split('\n'))
            if (!l.isEmpty() && !l.contains("+++") && !l.contains("---") && !l.contains("resumed>")) {
                j.fils << QString::fromLatin1(l).section(u' ', 0, 0, QString::SectionSkipEmpty);
                j.lignes << QString::fromLatin1(l).section(u' ', 1, -1, QString::SectionSkipEmpty);
            }
    return j;
}

// Killed on entering the call of line `n` (from 1): strace counts each
// thread's calls of each system call apart, so the call is named by its
// system call and its rank among its thread's.
inline QStringList TueAuFil(const JournalFils& j, int n) {
    const QString appel = j.lignes.at(n - 1).section(u'(', 0, 0);
    int rang = 0;
    for (int i = 0; i < n; ++i)
        rang += j.fils.at(i) == j.fils.at(n - 1) && j.lignes.at(i).section(u'(', 0, 0) == appel;
    return QStringList{QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-qq")} +
           Injection(appel, rang);
}

// Index (from 1) of the first call whose log line holds `texte`; 0 if none.
inline int Appel(const QStringList& lignes, const QString& texte, int apres = 0) {
    for (int i = apres; i < lignes.size(); ++i)
        if (lignes.at(i).contains(texte)) return i + 1;
    return 0;
}

// What a kill test of a run that writes the receipts base traces: the
// writes, syncs, truncations, removals and renames, and the opens that name
// their files.
inline QString AppelsEcriture() {
    return QStringLiteral("openat,pwrite64,write,fsync,fdatasync,ftruncate,unlink,rename");
}

// Its kill points: every call from the first that names `texte` (the base's
// journal) on, the opens and plain writes (logs and traces) left out. Empty
// when no call names it.
inline QList<int> PointsDepuis(const QStringList& lignes, const QString& texte) {
    QList<int> points;
    const int debut = Appel(lignes, texte);
    if (debut > 0)
        for (int i = debut; i <= lignes.size(); ++i)
            if (!lignes.at(i - 1).startsWith(QStringLiteral("openat")) &&
                !lignes.at(i - 1).startsWith(QStringLiteral("write(")))
                points << i;
    return points;
}

} // namespace arrets
