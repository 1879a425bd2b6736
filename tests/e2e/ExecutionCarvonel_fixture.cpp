/*
 * Drives the built program as a child process in temporary directories and reads back the files it
 * leaves there. A case puts its starting files in place, calls executer, then looks at the exit
 * code, the answer files, the journal and the error output kept from the last run. Depart saves
 * repeated work by running a preparation once and storing the resulting local base on disk, and
 * one prepared start can be built on another. Settings are read and written by opening the local
 * base from the test's own process, between runs. Since partirDe replaces that base whole,
 * settings have to be written after it.
 */
#include "ExecutionCarvonel.h"

#include "common/ContexteExecution.h"
#include "common/FichiersRepertoires.h"
#include "common/Parametres.h"
#include "foundation/Cp1252.h"
#include "platform/db/Moteur.h"
#include "startup/TableCommandes.h"
#include "support/BaseTemporaire.h"
#include "support/FeuilleDurand.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSaveFile>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <map>
#include <unistd.h>

namespace {
const QString kProgramme = QStringLiteral(CARVONEL_PROGDIR "/carvonel");

// A run that does not end is killed; what each of its threads was waiting
// for is kept in the error output, so that a rare hang on a loaded machine
// says where it was.
QString EtatDesFils(qint64 pid) {
    // The process must still be alive here, because both /proc and gdb look at the live process;
    // executer therefore calls this before its kill.
    QString etat;
    QDir taches(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& t : taches.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile attente(taches.filePath(t + QStringLiteral("/wchan")));
        QFile nom(taches.filePath(t + QStringLiteral("/comm")));
        // A thread may end between the listing and these opens; its line then simply carries empty
        // fields.
        attente.open(QIODevice::ReadOnly);
        nom.open(QIODevice::ReadOnly);
        etat += QStringLiteral("  fil %1 (%2) attend %3\n")
                    .arg(t, QString::fromUtf8(nom.readAll().trimmed()), QString::fromUtf8(attente.readAll()));
    }
    QProcess gdb;
    gdb.start(QStringLiteral("gdb"), {QStringLiteral("-p"), QString::number(pid), QStringLiteral("-batch"),
                                      QStringLiteral("-ex"), QStringLiteral("thread apply all bt")});
    // Without gdb on the machine the wait fails at once and the report keeps just the lines above.
    // A gdb that takes more than 30 seconds is dropped and is killed when its QProcess is
    // destroyed.
    if (gdb.waitForFinished(30000)) etat += QString::fromUtf8(gdb.readAllStandardOutput());
    return etat;
}

// The time library keeps a semaphore and a shared-memory segment named after
// its process, removed at a normal exit only: the runs the kill tests stop
// leave theirs, which would pile up in /dev/shm and wait for a later run
// that gets the same process number. Those of ended processes go.
void RetirerSegmentsDeTempsOrphelins() {
    const QDir shm(QStringLiteral("/dev/shm"));
    for (const QString& nom :
         shm.entryList({QStringLiteral("sem.faketime_sem_*"), QStringLiteral("faketime_shm_*")},
                       QDir::Files | QDir::System)) {
        bool ok = false;
        // The process number is what follows the last underscore: "sem.faketime_sem_1234" gives
        // 1234. A name that does not end in a number leaves ok false and its file stays.
        const qint64 pid = nom.section(u'_', -1).toLongLong(&ok);
        // Signal 0 sends nothing and just tests whether the process exists. ESRCH alone proves
        // that it is gone; a process of another user fails with EPERM, and its file must stay.
        if (ok && pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            QFile::remove(shm.filePath(nom));
    }
}

// Replaces the whole content; a file that cannot be opened is passed over silently, where
// ecrireFichier reports its result.
void ecrire(const QString& chemin, const QByteArray& octets) {
    QFile f(chemin);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(octets);
}

// What a kept start depends on: this test binary, the program and the
// bases of the program directory, by path, size and time of change.
QString Empreinte() {
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const QString& chemin :
         {QStringLiteral("/proc/self/exe"), kProgramme, QStringLiteral(CARVONEL_PROGDIR "/v_data3.mdb"),
          QStringLiteral(CARVONEL_PROGDIR "/v_dico3.mdb"), QStringLiteral(CARVONEL_PROGDIR "/V_CTA3.MDB")}) {
        // A missing file still counts, with an empty path and a size of zero, so its later
        // appearance changes the key as well.
        const QFileInfo f(chemin);
        h.addData(f.canonicalFilePath().toUtf8());
        h.addData(QByteArray::number(f.size()));
        h.addData(QByteArray::number(f.lastModified().toMSecsSinceEpoch()));
    }
    // The first 16 hexadecimal digits, 64 bits of the hash, keep the file name short and are
    // enough to tell builds apart.
    return QString::fromLatin1(h.result().toHex().left(16));
}
} // namespace

QByteArray CarteDemo(const char* chemin) {
    // The path is taken relative to the program directory's "lib" folder. A card that cannot be
    // read gives an empty array, the same as an empty file.
    QFile f(QStringLiteral(CARVONEL_PROGDIR "/lib/") + QLatin1String(chemin));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

LecteurDemo::LecteurDemo() {
    ecrire(QStringLiteral("cps.grp"), CarteDemo("cartesps/Medecins/MARTIN_PAUL_751012345.grp"));
    ecrire(QStringLiteral("vorara.grp"), CarteDemo("cartesbenef/Familles/DURAND_PIERRE.grp"));
}

const DepartPartage& Depart(const QString& nom, const std::function<QString(ExecutionCarvonel&)>& preparer) {
    // Remembers results, failures included, for the life of this process. Callers keep references
    // into the map while others are added, which std::map allows: the preparation of
    // "deux-feuilles" adds "cartes-lues" while its own entry is being filled.
    static std::map<QString, DepartPartage> faits;
    if (const auto it = faits.find(nom); it != faits.end()) return it->second;
    // The entry exists before it is filled, so a preparation must not ask for its own name: it
    // would get back this still empty entry with no error.
    DepartPartage& depart = faits[nom];
    const QDir dossier(
        QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath() +
        QStringLiteral("/departs"));
    QDir().mkpath(dossier.path());
    // Parallel cases wait for the one making it; a lock whose process died
    // is taken over, however long a preparation lasts.
    QLockFile verrou(dossier.filePath(nom + QStringLiteral(".lock")));
    verrou.setStaleLockTime(0);
    // Held until the function returns. Preparing "deux-feuilles" takes the lock of "cartes-lues"
    // while holding its own; a new preparation must keep such dependencies one-way, or two
    // processes could wait for each other.
    if (!verrou.lock()) {
        depart.erreur = QStringLiteral("verrou de ") + verrou.fileName();
        return depart;
    }
    // Also the pattern for the cleaning below, so no name may be another one followed by a hyphen:
    // cleaning "deux" would match "deux-*.mdb" and remove the files of "deux-feuilles" too.
    const QString prefixe = nom + u'-';
    const QString fichier = dossier.filePath(prefixe + Empreinte() + QStringLiteral(".mdb"));
    QFile garde(fichier);
    // Looked up only once the lock is held, so a case that waited finds the file the first one has
    // just written.
    if (garde.open(QIODevice::ReadOnly)) {
        depart.base = garde.readAll();
        return depart;
    }
    {
        // The base must be read inside this block, since the run's temporary directories disappear
        // at its end.
        ExecutionCarvonel run;
        depart.erreur = preparer(run);
        depart.base = run.fichier(QStringLiteral("v_data3.mdb"));
    }
    // Nothing is written on failure, so another process tries again, while this one keeps the
    // error in the map.
    if (!depart.erreur.isEmpty()) return depart;
    // Starts of earlier builds are of no use any more.
    for (const QString& ancien : dossier.entryList({prefixe + QStringLiteral("*.mdb")}, QDir::Files))
        QFile::remove(dossier.filePath(ancien));
    // QSaveFile writes beside the target and renames at commit, so a process killed midway leaves
    // no half-written base under the final name. If the write fails, the start is still good in
    // memory and a later process makes it again.
    QSaveFile f(fichier);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(depart.base);
        f.commit();
    }
    return depart;
}

const DepartPartage& DepartCartesLues() {
    return Depart(QStringLiteral("cartes-lues"), [](ExecutionCarvonel& run) {
        const LecteurDemo lecteur;
        const QString date = QStringLiteral("2026-03-15 10:00:00");
        if (run.executer(QStringLiteral("LPS@") + run.echange(), {}, date) != 0)
            return QStringLiteral("LPS : ") + run.sortieErreur();
        if (run.executer(QStringLiteral("DVF#1@") + run.echange(), {}, date) != 0)
            return QStringLiteral("DVF : ") + run.sortieErreur();
        // An empty text is what tells Depart that the base can be kept.
        return QString();
    });
}

const DepartPartage& DepartDeuxFeuilles() {
    return Depart(QStringLiteral("deux-feuilles"), [](ExecutionCarvonel& run) {
        // Starts from the other prepared base, whose own failure is passed on as this one's.
        // partirDe then overwrites the base that the constructor copied.
        const DepartPartage& cartes = DepartCartesLues();
        if (!cartes.erreur.isEmpty()) return cartes.erreur;
        if (!run.partirDe(cartes)) return QStringLiteral("copie de la base");
        const LecteurDemo lecteur;
        // Each sheet after a reading of the card (a validated sheet resets it).
        for (int i = 0; i < 2; ++i) {
            // The first sheet uses the reading already in the starting base, so the runs go SFC,
            // DVF#1, SFC.
            if (i > 0 && run.executer(QStringLiteral("DVF#1@") + run.echange(), {}, kDateDemo) != 0)
                return QStringLiteral("DVF : ") + run.sortieErreur();
            if (!ValiderFeuilleDurand(run))
                return QStringLiteral("SFC : ") +
                       QString::fromLatin1(run.fichier(QStringLiteral("B_SFC.REP")));
        }
        return QString();
    });
}

QString ParametrerTeletransmission(ExecutionCarvonel& run) {
    const QString teletrans = run.cheminEchange(QStringLiteral("teletrans")) + u'/';
    // The directory comes first: if it cannot be made, no setting is changed. The result speaks
    // for the directory alone, since ecrireParametre returns nothing.
    if (!QDir().mkpath(teletrans)) return {};
    run.ecrireParametre(2, QStringLiteral("2"));
    run.ecrireParametre(30, QStringLiteral("PS"));
    run.ecrireParametre(31, QStringLiteral("75101234500000"));
    run.ecrireParametre(33, teletrans);
    run.ecrireParametre(51, QStringLiteral("1"));
    run.ecrireParametre(62, QStringLiteral("FILE:"));
    return teletrans;
}

bool ParametrerPosteEmetteur(ExecutionCarvonel& run, const QString& emetteur, const QString& teletrans,
                             QString* erreur) {
    run.ecrireParametre(2, QStringLiteral("2"));
    run.ecrireParametre(7, QStringLiteral("Dr MARTIN Paul"));
    run.ecrireParametre(6, QStringLiteral("1"));
    run.ecrireParametre(30, QStringLiteral("PS"));
    run.ecrireParametre(31, emetteur);
    run.ecrireParametre(33, teletrans);
    // The table is emptied before the insert, so that row 1 is the one situation left and cannot
    // clash with an earlier row of the same number. Only this step decides the result; the
    // directory in teletrans is not created here.
    return test::creerBase(
        run.cheminEchange(QStringLiteral("v_data3.mdb")),
        {QStringLiteral("DELETE FROM SITUATION_MEDECIN"),
         QStringLiteral("INSERT INTO SITUATION_MEDECIN (\"No Logique de Situation\", \"No Identification "
                        "Facturation\") VALUES (1, '751123456')")},
        erreur);
}

bool ValiderFeuilleDurand(ExecutionCarvonel& run) {
    QStringList l = ParametresDurand();
    // Replaces the second line of the sheet's parameters and leaves the others as ParametresDurand
    // gives them.
    l[1] = QStringLiteral("C");
    QFile f(run.cheminEchange(QStringLiteral("B_SFC.PAR")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // Each line ends with CR LF, the last one included, and the text is encoded in Windows-1252
    // rather than UTF-8.
    f.write(cp1252::encoder(l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    f.close();
    // Two answers for two boxes, in order. The tab inside the second separates its parts, as in
    // ChoixEntreeConsole.
    return run.executer(QStringLiteral("SFC@") + run.echange(),
                        {QStringLiteral("Accident_DC_NON"), QStringLiteral("Liste_reglt=3\tValidation")},
                        kDateDemo) == 0;
}

ExecutionCarvonel::ExecutionCarvonel() {
    ecrire(cheminWindows(QStringLiteral("GALSVW32.exe")), QByteArray());
    ecrire(cheminWindows(QStringLiteral("identite_hote.txt")),
           QByteArray("7.2\r\nMEDILOG\r\nCabinet\r\nFalse\r\n123456789012\r\n"));
    const QString modele = QStringLiteral(CARVONEL_PROGDIR "/v_data3.mdb");
    // Without a built base the exchange directory starts with none, and parametre then gives
    // nullopt.
    if (QFile::exists(modele)) {
        QFile::copy(modele, cheminEchange(QStringLiteral("v_data3.mdb")));
        // QFile::copy carries the permissions over, so a read-only model would give a base that
        // the runs could not write.
        QFile(cheminEchange(QStringLiteral("v_data3.mdb")))
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
}

QString ExecutionCarvonel::programmePrive() {
    // Made at the first call and reused by later ones. From then on cheminProgramme points to it,
    // so executer and demarrerSansScript both use the private program; earlier runs used the
    // build's.
    if (!m_programme) {
        m_programme.emplace();
        const QDir source(QStringLiteral(CARVONEL_PROGDIR));
        const QDir cible(m_programme->path());
        // A hard link, not a symbolic one: the program finds its directory
        // from its own path, symbolic links resolved.
        for (const char* nom : {"carvonel", "liblexbrid.so", "libssvw32.so", "libcarvonel_messagerie.so"}) {
            const QString de = source.filePath(QString::fromLatin1(nom));
            const QString vers = cible.filePath(QString::fromLatin1(nom));
            // A hard link cannot cross file systems; when the temporary directory lies on another
            // one, the file is copied instead.
            if (::link(QFile::encodeName(de).constData(), QFile::encodeName(vers).constData()) != 0)
                QFile::copy(de, vers);
        }
        // These two are symbolic links to the build's own folders, so anything written in them
        // reaches the build.
        for (const char* nom : {"lib", "windows"})
            QFile::link(source.filePath(QString::fromLatin1(nom)), cible.filePath(QString::fromLatin1(nom)));
        // Real copies, made writable for the same reason as the local base in the constructor.
        for (const char* nom : {"v_dico3.mdb", "v_data3.mdb", "V_CTA3.MDB"}) {
            const QString vers = cible.filePath(QString::fromLatin1(nom));
            QFile::copy(source.filePath(QString::fromLatin1(nom)), vers);
            QFile(vers).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    return m_programme->path() + u'/';
}

QProcessEnvironment ExecutionCarvonel::environnement() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CARVONEL_WINDOWS_DIR"), windows());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), m_plateforme);
    // Each run its own private temporary folder: runs of parallel tests
    // must not take each other for a second instance.
    env.insert(QStringLiteral("TMPDIR"), m_travail.path());
    // A dated run's time library would also shift the times of the files
    // it reads: fontconfig then takes its caches for stale and writes them
    // all again at every run that opens a window. No run depends on faked
    // file times.
    env.insert(QStringLiteral("NO_FAKE_STAT"), QStringLiteral("1"));
    // Values inherited from the shell that started the tests must not script an unscripted run.
    // executer adds its own afterwards, so this removal has to come before.
    env.remove(QStringLiteral("CARVONEL_DIALOGUES"));
    env.remove(QStringLiteral("CARVONEL_JOURNAL_DIALOGUES"));
    return env;
}

QString ExecutionCarvonel::cheminProgramme() const {
    return m_programme ? m_programme->filePath(QStringLiteral("carvonel")) : kProgramme;
}

std::unique_ptr<QProcess> ExecutionCarvonel::demarrerSansScript(const QString& ligne) {
    // Returns without waiting for the start. The caller owns the process, and destroying the
    // QProcess kills it if it is still running. The wrapper program and the chosen working folder
    // apply to executer only.
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(environnement());
    p->start(cheminProgramme(), {ligne});
    return p;
}

QString ChoixEntreeConsole(const QString& code, bool option) {
    const std::span<const EntreeEssai> entrees = EntreesEssai();
    // The entry's position in the table matters, not just its presence: it becomes the number of
    // the console's button, so the order of EntreesEssai has to match the console's numbering.
    const auto it = std::find_if(entrees.begin(), entrees.end(),
                                 [&](const EntreeEssai& e) { return code == QLatin1String(e.ligne.code); });
    if (it == entrees.end()) return {};
    // For the entry at position 3 this gives "OptionEssai_3=true", a tab, then "Bouton_Executer";
    // with the option, "CHK_SansDate=true" and a tab stand between them. The button comes last,
    // after the choices it acts on.
    return QStringLiteral("OptionEssai_%1=true\t").arg(std::distance(entrees.begin(), it)) +
           (option ? QStringLiteral("CHK_SansDate=true\t") : QString()) + QStringLiteral("Bouton_Executer");
}

int ExecutionCarvonel::executerEntree(const QString& code, const QStringList& reponses, const QString& date,
                                      bool option) {
    const QString choix = ChoixEntreeConsole(code, option);
    // An unknown code starts no run; the reason is left where a run's error output would be.
    if (choix.isEmpty()) {
        m_sortieErreur = QStringLiteral("Aucune entrée de console ") + code;
        return -1;
    }
    // The console's box opens first, so its answer goes ahead of those for the window it starts.
    return executer(QStringLiteral("???@") + echange(), QStringList{choix} + reponses, date);
}

int ExecutionCarvonel::executer(const QString& ligne, const QStringList& reponses, const QString& date) {
    const QString script = m_travail.filePath(QStringLiteral("reponses.txt"));
    // One answer per line: "A" and "B" give "A\nB\n", so an answer must not contain a line break.
    // The file is rewritten for each run, empty when there are no answers, so none are left over
    // from the run before.
    ecrire(script, (reponses.join(u'\n') + (reponses.isEmpty() ? QString() : QStringLiteral("\n"))).toUtf8());
    QProcessEnvironment env = environnement();
    env.insert(QStringLiteral("CARVONEL_DIALOGUES"), script);
    env.insert(QStringLiteral("CARVONEL_JOURNAL_DIALOGUES"),
               m_travail.filePath(QStringLiteral("journal.txt")));
    // An undated run sees the real clock. "$LIB" in the path below is left as it stands because
    // the dynamic loader, not a shell, replaces it with the machine's library folder.
    if (!date.isEmpty()) {
        // The time library is preloaded into the program itself rather than
        // through the faketime command: that command keeps a shared-memory
        // segment named after its process number, which a killed run leaves
        // behind and a later run under the same number then fails to create.
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral("/usr/$LIB/faketime/libfaketime.so.1"));
        // The "@" makes the clock start at that time and go on running; without it libfaketime
        // would hold the time still.
        env.insert(QStringLiteral("FAKETIME"), u'@' + date);
        // Done before the start, so that the new process cannot meet a leftover bearing its own
        // number.
        RetirerSegmentsDeTempsOrphelins();
    }
    QProcess p;
    p.setProcessEnvironment(env);
    if (!m_repertoireCourant.isEmpty()) p.setWorkingDirectory(m_repertoireCourant);
    // With a wrapper, the process started and watched is the wrapper: the exit code and process
    // number below are its own, and it gets the same environment as the program. With none, the
    // first item is the program itself.
    const QStringList commande = m_enveloppe + QStringList{cheminProgramme(), ligne};
    // A run the system could not start (no process left under load, its
    // program being relinked) never ran: started again, a few times, and
    // told as such, never as a run that hung.
    for (int essai = 0;; ++essai) {
        p.start(commande.first(), commande.mid(1));
        if (p.waitForStarted(60000)) break;
        // Five attempts in all, with pauses of 200, 400, 600 and 800 ms between them, about two
        // seconds in total.
        if (essai == 4) {
            m_sortieErreur = QStringLiteral("Exécution non démarrée (%1) : ").arg(p.errorString()) + ligne;
            std::fprintf(stderr, "%s\n", qPrintable(m_sortieErreur));
            return -1;
        }
        QThread::msleep(200 * (essai + 1));
    }
    if (!p.waitForFinished(60000)) {
        const QString etat = EtatDesFils(p.processId());
        p.kill();
        // Waits for the killed process to be reaped, so that the last of its error output can be
        // read below.
        p.waitForFinished();
        m_sortieErreur = QStringLiteral("Exécution bloquée plus de 60 s, arrêtée : ") + ligne + u'\n' + etat +
                         QString::fromUtf8(p.readAllStandardError());
        std::fprintf(stderr, "%s\n", qPrintable(m_sortieErreur));
        return -1;
    }
    m_sortieErreur = QString::fromUtf8(p.readAllStandardError());
    // A run ended by a signal also gives -1. Exit codes on Unix go from 0 to 255, so -1 cannot be
    // one the program returned.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString ExecutionCarvonel::repertoireTemporairePrive() const {
    const QByteArray ancien = qgetenv("TMPDIR");
    // Asks RepertoireTemporaire under the same TMPDIR that environnement gives the runs, then puts
    // the test's own value back.
    qputenv("TMPDIR", m_travail.path().toUtf8());
    const QString prive = RepertoireTemporaire();
    qputenv("TMPDIR", ancien);
    return prive;
}

std::optional<QString> ExecutionCarvonel::parametre(int code) const {
    db::Espace espace;
    db::Base base;
    db::Recordset table;
    // Each step needs the one before it, the index being chosen before the search, and the chain
    // stops at the first failure. A row whose text is empty gives an empty string, which differs
    // from nullopt.
    if (espace.ouvrir(cheminEchange(QStringLiteral("v_data3.mdb")), QStringLiteral("main"), base).echec() ||
        base.ouvrirTable(QStringLiteral("PARAMETRES"), table).echec() ||
        table.definirIndex(QStringLiteral("PrimaryKey")).echec() ||
        table.chercher(QStringLiteral("="), {db::Valeur(code)}).echec() || table.aucuneCorrespondance())
        return std::nullopt;
    return table.champ(QStringLiteral("Libelle")).texte();
}

namespace {

// The tests' stand-in `outil` copied as `programme` into the exchange
// directory's folder `dossier`; that folder, empty when it could not be.
QString installerComptabilite(const ExecutionCarvonel& run, const char* dossier, const char* outil,
                              const char* programme) {
    const QString cible = run.cheminEchange(QString::fromLatin1(dossier));
    const QString chemin = cible + u'/' + QString::fromLatin1(programme);
    // QFile::copy refuses to overwrite, so an earlier copy is removed first and the installation
    // can be repeated.
    QFile::remove(chemin);
    if (!QDir().mkpath(cible) ||
        !QFile::copy(QStringLiteral(CARVONEL_SOURCE_DIR "/tests/outils/comptabilite/") +
                         QString::fromLatin1(outil),
                     chemin) ||
        !QFile::setPermissions(chemin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return {};
    return cible;
}

} // namespace

QList<AppelVorna> AppelsVorna(const QString& dossier) {
    QFile f(dossier + QStringLiteral("/APPELS.LOG"));
    QList<AppelVorna> appels;
    // Fields are counted from 0 between tabs: the command is field 1, and everything from field 3
    // on is split at "|". "x", "2", "y", "a|b" give the command "2" and the fields "a" and "b". No
    // log gives an empty list.
    if (f.open(QIODevice::ReadOnly))
        for (const QString& a : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts))
            appels << AppelVorna{a.section(u'\t', 1, 1), a.section(u'\t', 3).split(u'|')};
    return appels;
}

bool ExecutionCarvonel::installerBaseRecettes() {
    // Copied as bytes rather than with QFile::copy, so a base already there is replaced and the
    // model's permissions are not carried over.
    QFile modele(QStringLiteral(CARVONEL_PROGDIR "/V_CTA3.MDB"));
    return modele.open(QIODevice::ReadOnly) && ecrireFichier(QStringLiteral("V_CTA3.MDB"), modele.readAll());
}

QString ExecutionCarvonel::installerVorna() {
    const QString vorna = installerComptabilite(*this, "vorna", "VORNA_DB.EXE", "VORNA_DB.EXE");
    if (vorna.isEmpty()) return {};
    // Settings are written only once the program is in place. installerCLM writes PARAMETRES 68
    // too, so the export installed last is the one selected.
    ecrireParametre(68, QStringLiteral("1"));
    ecrireParametre(70, vorna);
    ecrireParametre(88, QStringLiteral("0"));
    return vorna;
}

QString ExecutionCarvonel::installerCLM() {
    const QString clm = installerComptabilite(*this, "clm", "lancement.sh", "Recette7.exe");
    if (clm.isEmpty()) return {};
    ecrireParametre(68, QStringLiteral("5"));
    ecrireParametre(100, clm);
    return clm;
}

void ExecutionCarvonel::ecrireParametre(int code, const QString& valeur) {
    // Opens the base for this single write, so it must already be in the exchange directory. If it
    // does not open, nothing is written and the caller is not told; parametre can confirm the
    // value.
    ContexteExecution ctx;
    if (ctx.bases.espace
            .ouvrir(cheminEchange(QStringLiteral("v_data3.mdb")), QStringLiteral("main"),
                    ctx.bases.BaseLocale)
            .ok())
        parametres::EcrireParametre(ctx.bases, CodeParametre(static_cast<qint16>(code)), valeur);
    // Everything is closed before returning, so that the test does not hold the base while the
    // next run uses it.
    ctx.bases.espace.fermerTout();
}

QByteArray ExecutionCarvonel::fichier(const QString& nom) const {
    QFile f(cheminEchange(nom));
    // A missing file and an empty one both give an empty array; existe tells them apart.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool ExecutionCarvonel::ecrireFichier(const QString& nom, const QByteArray& octets) {
    QFile f(cheminEchange(nom));
    // The count is compared so that a partial write is reported as a failure too.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(octets) == octets.size();
}

bool ExecutionCarvonel::existe(const QString& nom) const {
    return QFile::exists(cheminEchange(nom));
}

QString ExecutionCarvonel::cheminJournal() const {
    return m_travail.filePath(QStringLiteral("journal.txt"));
}

QStringList ExecutionCarvonel::journal() const {
    QFile f(m_travail.filePath(QStringLiteral("journal.txt")));
    // No journal gives an empty list, the same as a journal without a box.
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lignes = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (QString& l : lignes)
        l.remove(u'\r');
    return lignes;
}
