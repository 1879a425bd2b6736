#pragma once
// Whole runs killed at a chosen system call: strace logs the calls a run
// makes, then injects SIGKILL on entering one of them in a later run, under
// faketime's clock where the run is dated. The points are drawn with a
// logged seed; CARVONEL_POINTS_ARRET gives their number (0: every point).
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QSysInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <iostream>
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

// A run traced with its threads (strace -f) and the files of its
// descriptors named (strace -y), where each log line begins with the number
// of the thread that made the call.
struct JournalFils {
    QStringList lignes; // the calls, without their thread's number nor their descriptors' files
    QStringList fils;   // the thread of each
    QStringList bruts;  // the calls as logged, their descriptors' files named
};

// How much of each string strace logs: a whole path, which names a point.
inline constexpr int kLongueurChaines = 400;

// The program and arguments that log `appels` of every thread into
// `journal`, with the files of their descriptors.
inline QStringList TraceurFils(const QString& journal, const QString& appels) {
    return {QStringLiteral("strace"), QStringLiteral("-f"),
            QStringLiteral("-qq"),    QStringLiteral("-y"),
            QStringLiteral("-s"),     QString::number(kLongueurChaines),
            QStringLiteral("-o"),     journal,
            QStringLiteral("-e"),     QStringLiteral("trace=") + appels};
}

// A log line of a run traced with -y cut in its arguments (before the
// result: a returned descriptor is no file the call names), the strings
// apart, each descriptor's file ("5</chemin>") apart from its number.
struct Morceaux {
    QStringList chaines;  // the quoted strings, unescaped only of \" and \\ .
    QStringList fichiers; // the files of the descriptors given
    QString sansFichiers; // the whole line, the descriptors' files left out
};
inline Morceaux Decouper(const QString& ligne) {
    Morceaux m;
    const qsizetype resultat = ligne.lastIndexOf(QStringLiteral(") = "));
    for (qsizetype i = 0; i < ligne.size(); ++i) {
        const QChar c = ligne.at(i);
        const bool arguments = resultat < 0 || i < resultat;
        if (c == u'"') {
            QString chaine;
            qsizetype j = i + 1;
            for (; j < ligne.size() && ligne.at(j) != u'"'; ++j) {
                if (ligne.at(j) == u'\\' && j + 1 < ligne.size()) ++j;
                chaine += ligne.at(j);
            }
            m.sansFichiers += ligne.mid(i, j - i + 1);
            if (arguments) m.chaines << chaine;
            i = j;
        } else if (c == u'<' && i > 0 && ligne.at(i - 1).isDigit()) {
            // A socket's ends ("TCP:[a->b]") hold a '>' of their own.
            qsizetype fin = ligne.indexOf(u'>', i);
            const qsizetype crochet = ligne.indexOf(u'[', i);
            if (crochet >= 0 && crochet < fin) {
                fin = ligne.indexOf(QStringLiteral("]>"), crochet);
                if (fin >= 0) ++fin;
            }
            if (fin < 0) {
                m.sansFichiers += ligne.mid(i);
                break;
            }
            if (arguments) m.fichiers << ligne.mid(i + 1, fin - i - 1);
            i = fin;
        } else if (c == u'<' && ligne.mid(0, i).endsWith(QStringLiteral("AT_FDCWD"))) {
            // The working folder strace names: no descriptor strace's
            // path filter knows.
            const qsizetype fin = ligne.indexOf(u'>', i);
            i = fin < 0 ? ligne.size() : fin;
        } else {
            m.sansFichiers += c;
        }
    }
    return m;
}

// Its log, the tracer's own lines and the ends of interrupted calls left
// out; the file is kept. `fils`: the lines begin with their thread's number.
inline JournalFils LireJournalFils(const QString& journal, bool fils = true) {
    QFile f(journal);
    JournalFils j;
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& l : f.readAll().split('\n'))
            if (!l.isEmpty() && !l.contains("+++") && !l.contains("---") && !l.contains("resumed>")) {
                const QString ligne = QString::fromLatin1(l);
                if (fils) j.fils << ligne.section(u' ', 0, 0, QString::SectionSkipEmpty);
                j.bruts << (fils ? ligne.section(u' ', 1, -1, QString::SectionSkipEmpty) : ligne);
                j.lignes << Decouper(j.bruts.last()).sansFichiers;
            }
    return j;
}

// The program and arguments that log `appels` of the run's first thread
// into `journal`, with the files of their descriptors (read by
// LireJournalFils(journal, false)).
inline QStringList TraceurNomme(const QString& journal, const QString& appels) {
    QStringList a = TraceurFils(journal, appels);
    a.removeOne(QStringLiteral("-f"));
    return a + SansFuitesSousTrace();
}

// The system calls whose strings are paths (the others' are data).
inline bool AppelAChemins(const QString& appel) {
    static const QStringList kAChemins = {
        QStringLiteral("openat"),   QStringLiteral("open"),     QStringLiteral("creat"),
        QStringLiteral("rename"),   QStringLiteral("renameat"), QStringLiteral("renameat2"),
        QStringLiteral("link"),     QStringLiteral("linkat"),   QStringLiteral("unlink"),
        QStringLiteral("unlinkat"), QStringLiteral("mkdir"),    QStringLiteral("mkdirat"),
        QStringLiteral("rmdir"),    QStringLiteral("truncate")};
    return kAChemins.contains(appel);
}

// The files a call names as strace's path filter (-P) sees them: the paths
// it is given as written, then the files of the descriptors it is given.
inline QStringList FichiersNommes(const QString& brute) {
    const Morceaux m = Decouper(brute);
    return AppelAChemins(brute.section(u'(', 0, 0)) ? m.chaines + m.fichiers : m.fichiers;
}

// The folders of a traced run and where the same folders lie in a later run
// (both absolute, without their last '/'): a kill point is named by a file
// of those folders, or by a name written relative to a folder.
using Dossiers = QList<std::pair<QString, QString>>;

// A file name that a later run writes alike: under one of the run's folders
// or relative; and not a run's own temporary name, which carries the
// workstation's tag ("<poste>-<espace>") beside the process's number. A name
// through a descriptor's /proc link ("/proc/self/fd/19/nom", the program's
// way to name a file in a folder it opened) is none strace's path filter
// matches.
inline bool NomStable(const QString& fichier, const Dossiers& dossiers) {
    static const QRegularExpression kMarqueDuRun(
        QRegularExpression::escape(QSysInfo::machineHostName().left(23).replace(
            QRegularExpression(QStringLiteral("[^A-Za-z0-9-]")), QStringLiteral("-"))) +
        QStringLiteral("-[0-9a-f]+"));
    if (fichier.isEmpty() || kMarqueDuRun.match(fichier.section(u'/', -1)).hasMatch()) return false;
    if (!fichier.startsWith(u'/')) return true;
    return std::any_of(dossiers.begin(), dossiers.end(),
                       [&](const auto& d) { return fichier.startsWith(d.first + u'/'); });
}
// The traced run's folders paired with a later run's, in the same order.
inline Dossiers Correspondance(const QStringList& traces, const QStringList& reprise) {
    const auto propre = [](const QString& d) { return QDir::cleanPath(QDir(d).absolutePath()); };
    Dossiers d;
    for (qsizetype k = 0; k < std::min(traces.size(), reprise.size()); ++k)
        d.append({propre(traces.at(k)), propre(reprise.at(k))});
    return d;
}
inline QString DansLaReprise(const QString& fichier, const Dossiers& dossiers) {
    for (const auto& [avant, apres] : dossiers)
        if (fichier.startsWith(avant + u'/')) return apres + fichier.mid(avant.size());
    return fichier;
}

// Where a run is killed: on entering the `rang`-th call (from 1) of
// `appel` of a thread, among those that name `fichier` (none: among all its
// calls of `appel`). Named by its file, a point does not move with the calls
// a loaded machine adds or spares (wake-ups, polls, retries on a busy lock).
struct PointArret {
    QString appel;
    QString fichier;
    int rang = 0;
};

// The point of the call of line `n` (from 1) of a log traced with -y, its
// thread's calls only when `fils` is given: named by the last file it names
// that a later run names alike (a link's or a renaming's target before its
// source, a path before its folder's descriptor).
inline PointArret PointDe(const QStringList& bruts, const QStringList& fils, int n,
                          const Dossiers& dossiers) {
    const QString& ligne = bruts.at(n - 1);
    PointArret p;
    p.appel = ligne.section(u'(', 0, 0);
    const Morceaux m = Decouper(ligne);
    const QStringList preferes = AppelAChemins(p.appel) ? m.chaines : QStringList();
    // A descriptor's file is a path (a socket's, a pipe's are not).
    for (const QStringList& liste : {preferes, m.fichiers.filter(QRegularExpression(QStringLiteral("^/")))})
        for (qsizetype k = liste.size() - 1; k >= 0 && p.fichier.isEmpty(); --k)
            if (NomStable(liste.at(k), dossiers)) p.fichier = liste.at(k);
    for (int i = 0; i < n; ++i) {
        const QString& l = bruts.at(i);
        if ((!fils.isEmpty() && fils.at(i) != fils.at(n - 1)) || l.section(u'(', 0, 0) != p.appel) continue;
        p.rang += p.fichier.isEmpty() || FichiersNommes(l).contains(p.fichier);
    }
    p.fichier = DansLaReprise(p.fichier, dossiers);
    return p;
}

inline QString TextePoint(const PointArret& p) {
    return QStringLiteral("%1 n°%2 sur %3")
        .arg(p.appel)
        .arg(p.rang)
        .arg(p.fichier.isEmpty() ? QStringLiteral("tout fichier") : p.fichier);
}

// What makes strace kill a run with its threads at `p`, the calls that
// match it logged into `journal` (its last is where the run was killed).
// `fils`: every thread's calls counted (a point drawn from a run traced
// with -f), or the first thread's only.
inline QStringList TueAuPoint(const PointArret& p, const QString& journal, bool fils = true) {
    QStringList a = {QStringLiteral("strace"),
                     QStringLiteral("-qq"),
                     QStringLiteral("-y"),
                     QStringLiteral("-s"),
                     QString::number(kLongueurChaines),
                     QStringLiteral("-o"),
                     journal};
    if (fils) a << QStringLiteral("-f");
    if (!p.fichier.isEmpty()) a << QStringLiteral("-P") << p.fichier;
    return a +
           QStringList{QStringLiteral("-e"), QStringLiteral("trace=") + p.appel, QStringLiteral("-e"),
                       QStringLiteral("inject=%1:signal=KILL:when=%2").arg(p.appel).arg(p.rang)} +
           SansFuitesSousTrace();
}

// The call a run killed under TueAuPoint was killed on entering (empty if
// it was not): the last its log holds.
inline QString AppelTue(const QString& journal, bool fils = true) {
    QFile f(journal);
    const bool tue = f.open(QIODevice::ReadOnly) && f.readAll().contains("+++ killed by SIGKILL");
    const JournalFils j = LireJournalFils(journal, fils);
    return tue && !j.bruts.isEmpty() ? j.bruts.last() : QString();
}

// Later runs killed at the calls of a traced run (read by LireJournalFils),
// each point named by its file in the later run's folders, and where each
// kill landed logged.
class ArretsNommes {
public:
    // `dossiers`: the traced run's folders; `fils`: traced with -f.
    ArretsNommes(JournalFils journal, QStringList dossiers, bool fils)
        : m_journal(std::move(journal)), m_dossiers(std::move(dossiers)), m_fils(fils) {}
    const QStringList& lignes() const { return m_journal.lignes; }
    // What kills the later run whose folders are `reprise` at the call of line `n`.
    QStringList tuer(int n, const QStringList& reprise) {
        m_point = PointDe(m_journal.bruts, m_journal.fils, n, Correspondance(m_dossiers, reprise));
        QFile::remove(m_journalArret);
        return TueAuPoint(m_point, m_journalArret, m_fils);
    }
    const PointArret& point() const { return m_point; }
    // The call the last run was killed on entering (empty if none), logged.
    QString tue() const {
        const QString appel = AppelTue(m_journalArret, m_fils);
        std::cout << "[ arrêts ] " << TextePoint(m_point).toStdString() << " : "
                  << (appel.isEmpty() ? std::string("non arrêtée") : appel.toStdString()) << std::endl;
        return appel;
    }

private:
    JournalFils m_journal;
    QStringList m_dossiers;
    bool m_fils;
    QTemporaryDir m_traces;
    QString m_journalArret = m_traces.filePath(QStringLiteral("arret.log"));
    PointArret m_point;
};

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
