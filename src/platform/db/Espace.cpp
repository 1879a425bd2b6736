// The workspace: opening, attaching and closing the bases, and the
// transactions.
#include "platform/db/Collations.h"
#include "platform/db/Interne.h"
#include "platform/db/IssueIncertaine.h"
#include "platform/sys/FichierNeuf.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QUrl>
#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

Espace::Espace() : m_cnx(std::make_unique<Connexion>()) {}
Espace::~Espace() {
    fermerTout();
}

sqlite3* Espace::connexion() const {
    return m_cnx->db;
}

void Espace::definirDelaiAttente(int ms) {
    m_cnx->delai = ms;
    m_cnx->reglerAttente();
}

void Espace::definirAttenteMaintenance(int ms) {
    m_cnx->attenteMaintenance = ms;
}

namespace {
QString uriFichier(const QString& chemin, bool lectureSeule = false) {
    const QString absolu = QFileInfo(chemin).absoluteFilePath();
    return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(absolu, "/")) +
           (lectureSeule ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw"));
}

// Health data for the practice alone: a base of this user's found readable
// by every user loses those rights (and the group's, unless the group may
// write it: a base the practice shares on purpose). Set through the
// descriptor of the file that was checked, never by name: a name swapped
// for a link meanwhile changes nothing elsewhere.
void reglerModeBase(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 0007) == 0)
        return;
    const mode_t mode = (st.st_mode & 0020) ? (st.st_mode & 0660) : (st.st_mode & 0600);
    static_cast<void>(::fchmod(fd, mode));
}

// The base's file, opened on its real name (links resolved) without
// following a link put there since: its owner and rights are read, and
// set, on the file SQLite is given.
struct FichierBase {
    int fd = -1;
    FichierBase() = default;
    FichierBase(const FichierBase&) = delete;
    FichierBase& operator=(const FichierBase&) = delete;
    ~FichierBase() {
        if (fd >= 0) ::close(fd);
    }
    // The name still leads to the file opened.
    bool estToujours(const QString& chemin) const {
        struct stat a {
        }, b{};
        return fd >= 0 && ::fstat(fd, &a) == 0 && ::stat(QFile::encodeName(chemin).constData(), &b) == 0 &&
               a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    }
};

// A write needs the file and its folder (the journal is made beside it).
bool ecritureAutorisee(const QString& chemin) {
    const QFileInfo fi(chemin);
    return ::access(QFile::encodeName(chemin).constData(), W_OK) == 0 &&
           ::access(QFile::encodeName(fi.absolutePath()).constData(), W_OK | X_OK) == 0;
}

Erreur refusDeDroits(const QString& chemin, bool lecture) {
    return {
        code::AccesRefuse,
        (lecture
             ? QStringLiteral("Vous n'avez pas l'autorisation de lire le fichier '%1' : vérifiez ses droits "
                              "d'accès.")
             : QStringLiteral("Vous n'avez pas l'autorisation d'écrire dans le fichier '%1' ou dans son "
                              "dossier : vérifiez leurs droits d'accès."))
            .arg(chemin)};
}

int comparerSansCasse(void*, int n1, const void* t1, int n2, const void* t2) {
    const QStringView a(static_cast<const char16_t*>(t1), n1 / 2);
    const QStringView b(static_cast<const char16_t*>(t2), n2 / 2);
    return a.compare(b, Qt::CaseInsensitive);
}

// While a level of the program's transaction is open, SQLite commits
// nothing but that transaction's own end: a statement found running on its
// own (SQLite having rolled the transaction back after an input/output
// error) is rolled back instead, whichever path wrote it.
int validationPermise(void* donnees) {
    Connexion& c = *static_cast<Connexion*>(donnees);
    if (c.niveau == 0 || c.validationEnCours) return 0;
    c.transactionPerdue = true;
    return 1;
}

Erreur ouvrirConnexion(Connexion& c, const QString& uriPrincipale) {
    configurerSQLite();
    const int rc = sqlite3_open_v2(uriPrincipale.toUtf8().constData(), &c.db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        Erreur e = c.erreurSqlite(rc, Contexte::Ouverture, uriPrincipale);
        sqlite3_close_v2(c.db);
        c.db = nullptr;
        return e;
    }
    c.reglerAttente();
    sqlite3_commit_hook(c.db, validationPermise, &c);
    sqlite3_extended_result_codes(c.db, 1);
    sqlite3_create_collation_v2(c.db, kCollationSansCasse, SQLITE_UTF16_ALIGNED, nullptr, comparerSansCasse,
                                nullptr);
    return {};
}

Erreur reglerSchema(Connexion& c, const QString& schema, const QString& chemin, const QString& tableTemoin) {
    const QString s = guillemets(schema);
    // A read of the schema tells a damaged file or one held by another
    // process at once, as the old engine's opening did; and, before
    // anything is set, whether the file holds the table that marks it as
    // one of the program's bases.
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(
        c.db,
        QStringLiteral(
            "SELECT count(*) FROM %1.sqlite_master WHERE type = 'table' AND lower(name) = lower(?1)")
            .arg(s)
            .toUtf8()
            .constData(),
        -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        lier(st, 1, Valeur(tableTemoin));
        rc = sqlite3_step(st);
    }
    const bool marquee = rc == SQLITE_ROW && sqlite3_column_int(st, 0) > 0;
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return c.erreurSqlite(rc, Contexte::Ouverture, chemin);
    if (!tableTemoin.isEmpty() && !marquee)
        return {code::BaseEndommagee,
                QStringLiteral("Le fichier '%1' n'est pas une base de la Boîte de Fonctions (table %2 "
                               "absente) : il n'est pas modifié.")
                    .arg(chemin, tableTemoin)};
    // Rollback journal, never WAL: the group base may sit in a folder that
    // several workstations share, where WAL's shared memory does not work.
    // Truncated, not deleted, at the commit: SQLite empties the journal
    // through the descriptor it wrote, so a journal someone renamed aside
    // during the transaction (a writable folder is enough) is emptied too
    // and can never be renamed back to undo later commits; nor does an
    // unlink of a name that is gone fail a commit that landed. No journal
    // left beside a base holds any of its pages.
    // No page of a base written before its commit (the connection's
    // setting, for every base attached to it): the commit journals the
    // first page, whose change counter it bumps, before any page is
    // written, so a journal without that page never has anything to undo
    // and one with it tells from which state of the base it was written.
    for (const QString& p :
         {QStringLiteral("PRAGMA %1.journal_mode=TRUNCATE"), QStringLiteral("PRAGMA %1.synchronous=FULL"),
          QStringLiteral("PRAGMA cache_spill=OFF")}) {
        char* msg = nullptr;
        const QString instruction = p.contains(QLatin1String("%1")) ? p.arg(s) : p;
        rc = sqlite3_exec(c.db, instruction.toUtf8().constData(), nullptr, nullptr, &msg);
        sqlite3_free(msg);
        if (rc != SQLITE_OK) return c.erreurSqlite(rc, Contexte::Ouverture, chemin);
    }
    return {};
}

Erreur attacher(Connexion& c, const QString& chemin, const QString& schema, bool lectureSeule = false) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(c.db, "ATTACH DATABASE ?1 AS ?2", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        lier(st, 1, Valeur(uriFichier(chemin, lectureSeule)));
        lier(st, 2, Valeur(schema));
        rc = sqlite3_step(st);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE && rc != SQLITE_OK) return c.erreurSqlite(rc, Contexte::Ouverture, chemin);
    return {};
}

void detacher(Connexion& c, const QString& schema) {
    c.viderCaches();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(c.db, "DETACH DATABASE ?1", -1, &st, nullptr) == SQLITE_OK) {
        lier(st, 1, Valeur(schema));
        sqlite3_step(st);
    }
    sqlite3_finalize(st);
}
} // namespace

Erreur Espace::ouvrir(const QString& chemin, const QString& nom, Base& base, Acces acces,
                      const QString& tableTemoin) {
    Connexion& c = *m_cnx;
    c.finirLectureGroupee(); // no attaching inside a transaction
    const QFileInfo fi(chemin);
    if (chemin.isEmpty() || !fi.exists()) return erreur(code::FichierIntrouvable, chemin);
    // A link is followed to a base of the program alone (a workstation may
    // reach another's base so): one to any other file says so, rather than
    // sending the user to a repair that would rewrite that file.
    const bool lien = fi.isSymLink();
    const auto refus = [&](Erreur e) {
        if (lien && e.numero == code::BaseEndommagee &&
            e.description == erreur(code::BaseEndommagee, chemin).description)
            e.description =
                QStringLiteral("Le fichier '%1' est un lien vers '%2', qui n'est pas une base de la "
                               "Boîte de Fonctions : il n'est ni ouvert ni modifié.")
                    .arg(chemin, fi.symLinkTarget());
        return e;
    };
    // A folder, a device or an empty file is no base: SQLite would take an
    // empty file for a new empty base and every table would be missing.
    if (!fi.isFile()) return refus(erreur(code::BaseEndommagee, chemin));
    if (!fi.isReadable()) return refusDeDroits(chemin, true);
    bool lectureSeule = false;
    if (!ecritureAutorisee(chemin)) {
        if (acces != Acces::LectureSeuleSiProtegee) return refusDeDroits(chemin, false);
        lectureSeule = true;
    }
    if (fi.size() == 0) return refus(erreur(code::BaseEndommagee, chemin));
    const QString canonique = fi.canonicalFilePath();
    FichierBase fichier;
    fichier.fd =
        ::open(QFile::encodeName(canonique).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (struct stat st{}; fichier.fd >= 0 && ::fstat(fichier.fd, &st) == 0) {
        if (!S_ISREG(st.st_mode)) return refus(erreur(code::BaseEndommagee, chemin));
        // Patients' data go into no base that another user owns and leaves
        // open to every user of the computer: whatever is written there,
        // anyone may read it. A base shared with the practice's group alone
        // is used.
        if (!tableTemoin.isEmpty() && st.st_uid != ::geteuid() && (st.st_mode & 0006) != 0)
            return {
                code::AccesRefuse,
                QStringLiteral("La base '%1' appartient à un autre utilisateur et tous les utilisateurs "
                               "de l'ordinateur peuvent la lire ou la modifier : elle n'est ni ouverte ni "
                               "modifiée, rien n'y est enregistré. Son propriétaire doit la réserver au "
                               "groupe du cabinet (droits 660) ou à lui seul (droits 600), puis relancez.")
                    .arg(chemin)};
    } else if (errno == ELOOP) {
        return refus(erreur(code::BaseEndommagee, chemin)); // made a link since
    }
    // SQLite opens a hot journal beside the base, following links and
    // waiting on a pipe: anything but a regular file there is refused
    // before it can block or redirect the run.
    for (const QString& base : {chemin, canonique})
        if (struct stat st{};
            ::lstat(QFile::encodeName(base + QStringLiteral("-journal")).constData(), &st) == 0 &&
            !S_ISREG(st.st_mode))
            return {code::BaseEndommagee,
                    QStringLiteral("Le journal de la base '%1' n'est pas un fichier ordinaire (lien, tube ou "
                                   "dossier) : la base n'est pas ouverte.")
                        .arg(chemin)};
    for (auto& a : c.bases)
        if (a.canonique == canonique) {
            reglerModeBase(fichier.fd);
            ++a.references;
            base.m_cnx = &c;
            base.m_schema = a.schema;
            base.m_chemin = chemin;
            base.m_lectureSeule = a.lectureSeule;
            return {};
        }
    const bool locale = nom == QLatin1String("main");
    for (const auto& a : c.bases)
        if (a.schema == nom)
            return erreur(code::OperationInvalide,
                          QStringLiteral("le nom de base %1 est déjà pris").arg(nom));
    // Held from before the opening to the closing: no repair or compaction
    // of another run rewrites the file meanwhile. A lock file that cannot be
    // made (a folder the user may not write) leaves the base usable, as the
    // maintenance cannot be made there either. The lock lies beside the
    // name the program was given, as the maintenance takes it: never beside
    // the target of a link someone planted under that name.
    auto verrou = std::make_shared<VerrouUtilisation>();
    if (Erreur v =
            verrou->prendre(fi.absoluteFilePath(), VerrouUtilisation::Mode::Partage, c.attenteMaintenance);
        v.echec()) {
        if (v.numero == code::BaseOuverteExclusivement) return v;
        verrou.reset();
    }
    if (locale && c.db && !c.principaleEstLocale) {
        // The local base must be `main` for one transaction to span every
        // file: reopen the connection on it and attach the others again.
        if (c.recordsets > 0 || c.niveau > 0)
            return erreur(code::OperationInvalide, QStringLiteral("recordsets ou transaction en cours"));
        auto anciennes = c.bases;
        c.fermerConnexion();
        if (Erreur e = ouvrirConnexion(c, uriFichier(chemin, lectureSeule)); e.echec()) return e;
        for (const auto& a : anciennes)
            if (attacher(c, a.chemin, a.schema, a.lectureSeule).ok()) c.bases.push_back(a);
    } else if (!c.db) {
        if (Erreur e =
                ouvrirConnexion(c, locale ? uriFichier(chemin, lectureSeule) : QStringLiteral(":memory:"));
            e.echec())
            return e;
        // A base opened alone (the dictionary of a card listing) is attached
        // to the empty connection under its own name.
        if (!locale)
            if (Erreur e = attacher(c, chemin, nom, lectureSeule); e.echec()) return e;
    } else if (!locale) {
        if (Erreur e = attacher(c, chemin, nom, lectureSeule); e.echec()) return e;
    } else {
        return erreur(code::OperationInvalide, QStringLiteral("base locale déjà ouverte"));
    }
    if (Erreur e = reglerSchema(c, nom, chemin, tableTemoin); e.echec()) {
        if (locale) {
            auto autres = c.bases;
            c.fermerConnexion();
            // Keep the bases opened before usable.
            if (!autres.empty() && ouvrirConnexion(c, QStringLiteral(":memory:")).ok())
                for (const auto& a : autres)
                    if (attacher(c, a.chemin, a.schema, a.lectureSeule).ok()) c.bases.push_back(a);
        } else {
            detacher(c, nom);
        }
        return refus(e);
    }
    // Only a file found to be a base of the program loses its rights.
    if (fichier.estToujours(chemin)) reglerModeBase(fichier.fd);
    if (locale) c.principaleEstLocale = true;
    c.bases.push_back({nom, chemin, canonique, 1, lectureSeule, verrou});
    base.m_cnx = &c;
    base.m_schema = nom;
    base.m_chemin = chemin;
    base.m_lectureSeule = lectureSeule;
    return {};
}

void Espace::fermer(Base& base) {
    Connexion& c = *m_cnx;
    c.finirLectureGroupee();
    if (base.m_cnx != &c) {
        base = Base();
        return;
    }
    for (auto it = c.bases.begin(); it != c.bases.end(); ++it) {
        if (it->schema != base.m_schema) continue;
        if (--it->references == 0) {
            if (it->schema == QLatin1String("main")) {
                // main cannot be detached: the others move to a fresh connection.
                auto autres = c.bases;
                autres.erase(autres.begin() + (it - c.bases.begin()));
                c.fermerConnexion();
                if (!autres.empty() && ouvrirConnexion(c, QStringLiteral(":memory:")).ok())
                    for (const auto& a : autres)
                        if (attacher(c, a.chemin, a.schema, a.lectureSeule).ok()) c.bases.push_back(a);
            } else {
                detacher(c, it->schema);
                c.bases.erase(it);
                if (c.bases.empty()) c.fermerConnexion();
            }
        }
        break;
    }
    base = Base();
}

void Espace::fermerTout() {
    m_cnx->fermerConnexion();
}

LecturesGroupees::LecturesGroupees(const Base& base) : m_cnx(base.m_cnx) {
    if (!m_cnx) return;
    Connexion& c = *m_cnx;
    if (c.lecturesGroupees++ > 0 || !c.db || c.niveau > 0) return;
    // Deferred: the read lock is taken by the first look-up and kept.
    c.lectureOuverte = sqlite3_exec(c.db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
}

LecturesGroupees::~LecturesGroupees() {
    if (!m_cnx) return;
    Connexion& c = *m_cnx;
    if (c.lecturesGroupees > 0 && --c.lecturesGroupees == 0) c.finirLectureGroupee();
}

int Espace::niveauTransaction() const {
    return m_cnx->niveau;
}

Erreur Espace::echecDuDisque() {
    Connexion& c = *m_cnx;
    if (Erreur e = c.refusSiTransactionPerdue(); e.echec()) return e;
    if (c.niveau == 0 || !c.panneDisque) return {};
    return c.disquePlein
               ? Erreur{code::DisqueSature,
                        QStringLiteral(
                            "Écriture refusée par le disque (disque plein) : rien n'a été enregistré.")}
               : Erreur{code::BaseEndommagee, QStringLiteral("Écriture refusée par le disque (erreur "
                                                             "d'entrée-sortie) : rien n'a été enregistré.")};
}

Erreur Espace::commencerTransaction() {
    Connexion& c = *m_cnx;
    if (!c.db) return erreur(code::OperationInvalide, QStringLiteral("aucune base ouverte"));
    // A savepoint outside any transaction would open a new one, which its
    // release would commit.
    if (Erreur refus = c.refusSiTransactionPerdue(); refus.echec()) return refus;
    c.finirLectureGroupee();
    const Erreur e = c.executerSimple(c.niveau == 0 ? QStringLiteral("BEGIN")
                                                    : QStringLiteral("SAVEPOINT t%1").arg(c.niveau),
                                      Contexte::Lecture);
    if (e.ok()) ++c.niveau;
    return e;
}

Erreur Espace::commencerTransactionEcriture(const QList<const Base*>& ecrites) {
    Connexion& c = *m_cnx;
    if (!c.db) return erreur(code::OperationInvalide, QStringLiteral("aucune base ouverte"));
    if (c.niveau > 0) return commencerTransaction();
    c.finirLectureGroupee();
    if (ecrites.isEmpty()) {
        const Erreur e = c.executerSimple(QStringLiteral("BEGIN IMMEDIATE"), Contexte::Ecriture);
        if (e.ok()) ++c.niveau;
        return e;
    }
    // SQLite takes the write lock of one base alone through a write to it: a
    // header value set to what it holds changes nothing. The value is read
    // before the transaction, so that the write is the first thing the
    // transaction does on that base.
    QList<std::pair<QString, qint64>> verrous;
    for (const Base* b : ecrites) {
        if (!b || b->m_cnx != &c || b->lectureSeule()) continue;
        const QString s = guillemets(b->schema());
        if (std::any_of(verrous.begin(), verrous.end(), [&](const auto& v) { return v.first == s; }))
            continue;
        Erreur e;
        sqlite3_stmt* st = c.preparer(QStringLiteral("PRAGMA %1.user_version").arg(s), e);
        if (!st) return e;
        Remise r{st};
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW) return c.erreurSqlite(rc, Contexte::Lecture);
        verrous.append({s, sqlite3_column_int64(st, 0)});
    }
    if (Erreur e = c.executerSimple(QStringLiteral("BEGIN"), Contexte::Lecture); e.echec()) return e;
    for (const auto& [s, valeur] : verrous) {
        char* msg = nullptr;
        const int rc = sqlite3_exec(
            c.db, QStringLiteral("PRAGMA %1.user_version = %2").arg(s).arg(valeur).toUtf8().constData(),
            nullptr, nullptr, &msg);
        sqlite3_free(msg);
        if (rc != SQLITE_OK) {
            const Erreur e = c.erreurSqlite(rc, Contexte::Ecriture);
            sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
            return e;
        }
    }
    ++c.niveau;
    return {};
}

namespace {
const QString& texteIssueIncertaine() {
    static const QString texte =
        QStringLiteral("Validation de l'écriture non confirmée par le disque (erreur "
                       "d'entrée-sortie) : les données ont pu être enregistrées. "
                       "Vérifiez-les avant de refaire l'opération.");
    return texte;
}

// Each commit leaves a row of its own in every base it writes, so that a
// commit the disk fails can be settled by looking for that row once SQLite
// has played back whatever did not land. Hidden as the engine's other
// tables are (a leading "__"). A row goes only when it is both beyond the
// newest hundred and an hour older than the newest row: other
// workstations may commit many times while a failed commit is being
// settled (its locks dropped), and a workstation whose clock runs ahead
// must not age every row at once either. The hour is measured against the
// table's own newest time, not this workstation's clock.
// No index: a commit writes one page more, not two, and the rows are only
// searched after a failure.
const QString kTableTemoins = QStringLiteral("__jetons_validation");
constexpr int kTemoinsGardes = 100;
constexpr int kTemoinsAgeGarde = 3600; // seconds

// A base the transaction writes, in a file.
struct BaseEcrite {
    QString schema;
    QByteArray fichier;
    QByteArray journal;
};

std::vector<BaseEcrite> basesEcrites(sqlite3* db) {
    std::vector<BaseEcrite> r;
    for (int i = 0; const char* nom = sqlite3_db_name(db, i); ++i) {
        if (std::strcmp(nom, "temp") == 0 || sqlite3_txn_state(db, nom) != SQLITE_TXN_WRITE) continue;
        const sqlite3_filename fichier = sqlite3_db_filename(db, nom);
        if (!fichier || !*fichier) continue; // in memory: no disk to fail
        r.push_back(
            {QString::fromUtf8(nom), QByteArray(fichier), QByteArray(sqlite3_filename_journal(fichier))});
    }
    return r;
}

// Unique to this commit among every workstation's: the workstation's tag,
// the process, a count and a random part (a process number comes back).
QString nouveauJeton() {
    static quint64 compte = 0;
    return QStringLiteral("%1-%2-%3-%4")
        .arg(fichiers::HotePourNomTemporaire())
        .arg(::getpid())
        .arg(++compte)
        .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

// Copies of one template, or two workstations' bases after the same kind
// of runs, may hold the same first page at the same change counter: a
// journal is then told from another base's by a mark of the base's own in
// its header, drawn once, at a commit (the journal of the commit that draws
// it holds none, and is taken as its base's).
Erreur marquerLaBase(Connexion& c, const QString& schema) {
    const QString s = guillemets(schema);
    Erreur e;
    sqlite3_stmt* st = c.preparer(QStringLiteral("PRAGMA %1.application_id").arg(s), e);
    if (!st) return e;
    qint64 marque = 0;
    {
        Remise r{st};
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW) return c.erreurSqlite(rc, Contexte::Lecture);
        marque = sqlite3_column_int64(st, 0);
    }
    if (marque != 0) return {};
    const quint32 nouvelle = (QRandomGenerator::system()->generate() & 0x7fffffffu) | 1u;
    return c.executerSimple(QStringLiteral("PRAGMA %1.application_id = %2").arg(s).arg(nouvelle),
                            Contexte::Ecriture);
}

// The commit bound to its journal: the base's user version (read by no
// one else; a write of the value it holds takes a base's write lock) set
// to the random number SQLite drew for the journal's header, which the
// commit writes in the first page with the change counter. Should the run
// be killed while writing the base, the journal found beside it is told
// from one of an earlier commit kept aside and put back, whose number is
// not the base's. A journal that cannot be read leaves the version as it
// is: the journal is then checked as one of a commit made outside the
// program.
Erreur lierAuJournal(Connexion& c, const QString& schema) {
    sqlite3_file* journal = nullptr;
    if (sqlite3_file_control(c.db, schema.toUtf8().constData(), SQLITE_FCNTL_JOURNAL_POINTER, &journal) !=
            SQLITE_OK ||
        !journal || !journal->pMethods)
        return {};
    unsigned char entete[16];
    if (journal->pMethods->xRead(journal, entete, sizeof entete, 0) != SQLITE_OK) return {};
    const quint32 graine = (quint32(entete[12]) << 24) | (quint32(entete[13]) << 16) |
                           (quint32(entete[14]) << 8) | quint32(entete[15]);
    // Not through the statement cache: a text of its own at every commit.
    const int rc = sqlite3_exec(c.db,
                                QStringLiteral("PRAGMA %1.user_version = %2")
                                    .arg(guillemets(schema))
                                    .arg(static_cast<qint32>(graine))
                                    .toUtf8()
                                    .constData(),
                                nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? Erreur() : c.erreurSqlite(rc, Contexte::Ecriture);
}

Erreur ecrireTemoins(Connexion& c, const std::vector<BaseEcrite>& bases, const QString& jeton) {
    const qint64 maintenant = QDateTime::currentSecsSinceEpoch();
    for (const BaseEcrite& b : bases) {
        const QString t = guillemets(b.schema) + u'.' + guillemets(kTableTemoins);
        if (Erreur e = c.executerSimple(
                QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (jeton TEXT NOT NULL, quand INTEGER)").arg(t));
            e.echec())
            return e;
        if (Erreur e = executerEcriture(
                c,
                QStringLiteral("DELETE FROM %1 WHERE quand < (SELECT max(quand) FROM %1) - %3 AND rowid IN "
                               "(SELECT rowid FROM %1 ORDER BY rowid DESC LIMIT -1 OFFSET %2)")
                    .arg(t)
                    .arg(kTemoinsGardes)
                    .arg(kTemoinsAgeGarde),
                {});
            e.echec())
            return e;
        if (Erreur e = executerEcriture(
                c, QStringLiteral("INSERT INTO %1 (jeton, quand) VALUES (?, ?)").arg(t), {jeton, maintenant});
            e.echec())
            return e;
        if (Erreur e = marquerLaBase(c, b.schema); e.echec()) return e;
        if (Erreur e = lierAuJournal(c, b.schema); e.echec()) return e;
    }
    return {};
}

enum class Temoin { Present, Absent, Illisible };

// Whether the base of `schema` holds the row `jeton`. The read is a new
// one: SQLite plays a journal left hot back first.
Temoin lireTemoin(sqlite3* db, const QString& schema, const QString& jeton) {
    const auto compter = [&](const QString& sql, const QString& valeur, qint64& n) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            lier(st, 1, Valeur(valeur));
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) n = sqlite3_column_int64(st, 0);
        }
        sqlite3_finalize(st);
        return rc == SQLITE_ROW;
    };
    const QString s = guillemets(schema);
    qint64 n = 0;
    if (!compter(
            QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = 'table' AND name = ?1").arg(s),
            kTableTemoins, n))
        return Temoin::Illisible;
    if (n == 0) return Temoin::Absent; // made by this very transaction, which did not land
    if (!compter(
            QStringLiteral("SELECT count(*) FROM %1.%2 WHERE jeton = ?1").arg(s, guillemets(kTableTemoins)),
            jeton, n))
        return Temoin::Illisible;
    return n > 0 ? Temoin::Present : Temoin::Absent;
}

enum class Issue { Faite, NonFaite, Inconnue };

Issue issueSelonLesTemoins(const std::vector<Temoin>& lus) {
    if (std::all_of(lus.begin(), lus.end(), [](Temoin t) { return t == Temoin::Present; }))
        return Issue::Faite;
    if (std::all_of(lus.begin(), lus.end(), [](Temoin t) { return t == Temoin::Absent; }))
        return Issue::NonFaite;
    return Issue::Inconnue; // a base unread, or one holding what another does not
}

// What the files hold after a commit the disk failed. The connection reads
// them once nothing of it is left open; failing that, a connection of its
// own on the same files does (SQLite's files of one process share their
// locks, which a second connection does not drop).
Issue issueDuCommit(Connexion& c, const std::vector<BaseEcrite>& bases, const QString& jeton) {
    if (!sqlite3_get_autocommit(c.db)) sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (sqlite3_get_autocommit(c.db) && sqlite3_txn_state(c.db, nullptr) == SQLITE_TXN_NONE) {
        std::vector<Temoin> lus;
        for (const BaseEcrite& b : bases)
            lus.push_back(lireTemoin(c.db, b.schema, jeton));
        if (std::none_of(lus.begin(), lus.end(), [](Temoin t) { return t == Temoin::Illisible; }))
            return issueSelonLesTemoins(lus);
    }
    Connexion neuve;
    neuve.delai = c.delai;
    if (ouvrirConnexion(neuve, QStringLiteral(":memory:")).echec()) return Issue::Inconnue;
    std::vector<Temoin> lus;
    for (std::size_t i = 0; i < bases.size(); ++i) {
        const QString nom = QStringLiteral("b%1").arg(i);
        if (attacher(neuve, QFile::decodeName(bases[i].fichier), nom).echec()) return Issue::Inconnue;
        lus.push_back(lireTemoin(neuve.db, nom, jeton));
    }
    return issueSelonLesTemoins(lus);
}

// A commit that landed though the disk reported a failure may have emptied
// its journal without syncing it: a journal that came back whole after a
// power cut would undo the commit. Opened without following a link or
// waiting on a pipe; never the base itself, whose closing would drop
// SQLite's locks on it.
bool journalDurable(const QByteArray& journal) {
    const int fd = ::open(journal.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) return false;
    } else {
        struct stat st {};
        const bool synchronise = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fsync(fd) == 0;
        ::close(fd);
        if (!synchronise) return false;
    }
    const QByteArray dossier = QFile::encodeName(QFileInfo(QFile::decodeName(journal)).absolutePath());
    const int d = ::open(dossier.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0) return false;
    // Some file systems cannot sync a folder (EINVAL): SQLite goes on there too.
    const bool synchronise = ::fsync(d) == 0 || errno == EINVAL;
    ::close(d);
    return synchronise;
}
} // namespace

bool issueIncertaine(const Erreur& e) {
    return e.numero == code::BaseEndommagee && e.description == texteIssueIncertaine();
}

Erreur Espace::validerTransaction(bool) {
    Connexion& c = *m_cnx;
    if (c.niveau == 0) return erreur(code::PasDeTransaction);
    // SQLite rolled the whole transaction back and, every commit being
    // refused since, nothing of it landed: a plain failure, the operation
    // may be made again.
    if (c.refusSiTransactionPerdue().echec()) return erreurRienEnregistre(c.disquePlein);
    std::vector<BaseEcrite> ecrites;
    QString jeton;
    if (c.niveau == 1) {
        ecrites = basesEcrites(c.db);
        if (!ecrites.empty()) {
            jeton = nouveauJeton();
            if (Erreur e = ecrireTemoins(c, ecrites, jeton); e.echec()) {
                // Before the COMMIT: nothing can have been recorded, whatever
                // the disk says; the caller rolls the transaction back.
                if (c.refusSiTransactionPerdue().echec() || e.numero == code::DisqueSature ||
                    ((sqlite3_extended_errcode(c.db) & 0xff) == SQLITE_IOERR &&
                     e.description == erreur(code::BaseEndommagee).description))
                    e = erreurRienEnregistre(c.disquePlein);
                return e;
            }
        }
    }
    c.validationEnCours = c.niveau == 1;
    Erreur e = c.executerSimple(c.niveau == 1 ? QStringLiteral("COMMIT")
                                              : QStringLiteral("RELEASE t%1").arg(c.niveau - 1),
                                Contexte::Ecriture);
    c.validationEnCours = false;
    if (e.ok()) {
        --c.niveau;
        return e;
    }
    // A write refused for space comes before the commit's point of no
    // return (the journal's removal or truncation writes nothing): SQLite
    // plays the journal back, nothing was recorded.
    if (c.niveau == 1 && e.numero == code::DisqueSature) return erreurRienEnregistre(true);
    // A commit that fails on the disk may fail after its point of no
    // return (the journal emptied, its sync refused): what SQLite reports
    // then does not tell whether the data are written. The caller must not
    // be told "not done", nor redo it on that word: the bases say, by the
    // row this commit left in each. Only when they cannot be read, or
    // disagree, is the doubt told as such.
    // A file refused at the commit says so itself: nothing was written.
    if (c.niveau == 1 && (sqlite3_extended_errcode(c.db) & 0xff) == SQLITE_IOERR &&
        e.description == erreur(code::BaseEndommagee).description) {
        e.description = texteIssueIncertaine();
        if (ecrites.empty()) return e;
        switch (issueDuCommit(c, ecrites, jeton)) {
        case Issue::Faite: {
            if (!std::all_of(ecrites.begin(), ecrites.end(),
                             [](const BaseEcrite& b) { return journalDurable(b.journal); }))
                return e;
            QStringList fichiers;
            for (const BaseEcrite& b : ecrites)
                fichiers << QFile::decodeName(b.fichier);
            qWarning().noquote() << QStringLiteral("Validation signalée en échec par le disque (erreur "
                                                   "d'entrée-sortie), mais enregistrée : %1")
                                        .arg(fichiers.join(QStringLiteral(", ")));
            --c.niveau;
            return {};
        }
        case Issue::NonFaite:
            return erreurRienEnregistre(c.disquePlein);
        case Issue::Inconnue:
            return e;
        }
    }
    return e;
}

Erreur Espace::annulerTransaction() {
    Connexion& c = *m_cnx;
    if (c.niveau == 0) return erreur(code::PasDeTransaction);
    Erreur e;
    if (c.refusSiTransactionPerdue().echec()) {
        // Nothing left to undo; a transaction opened since, whatever it
        // holds, goes with the lost one.
        if (!sqlite3_get_autocommit(c.db)) sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else if (c.niveau == 1) {
        e = c.executerSimple(QStringLiteral("ROLLBACK"), Contexte::Lecture);
        if (e.echec() && sqlite3_get_autocommit(c.db)) e = {}; // SQLite already rolled back
    } else {
        e = c.executerSimple(QStringLiteral("ROLLBACK TO t%1").arg(c.niveau - 1), Contexte::Lecture);
        if (e.ok()) e = c.executerSimple(QStringLiteral("RELEASE t%1").arg(c.niveau - 1), Contexte::Lecture);
    }
    if (--c.niveau == 0) {
        c.transactionPerdue = false;
        c.disquePlein = false;
        c.panneDisque = false;
    }
    // A rolled-back definition change: a table made in the transaction is
    // gone again, and its name with it.
    c.tables.clear();
    c.nomsReels.clear();
    c.nomsEcrits.clear();
    return e;
}

} // namespace db
