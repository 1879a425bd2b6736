// Repair and compaction of closed base files.
//
// Both work on a base that no run has open (the exclusive usage lock) and
// rewrite it in place: the new content goes into the file through one write
// transaction of SQLite, so that a process killed at any moment leaves the
// old content or the new one (the journal puts the old one back), never
// nothing, and the file keeps its owner, its permissions and the links that
// name it.
#include "platform/db/Interne.h"
#include "platform/db/VerrouUtilisation.h"
#include "platform/sys/LectureMorceaux.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

struct Fichier {
    sqlite3* db = nullptr;
    ~Fichier() { fermer(); }
    void fermer() {
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }
};

QByteArray natif(const QString& chemin) {
    return QFile::encodeName(chemin);
}

Erreur erreurFichier(sqlite3* db, int rc, const QString& chemin) {
    if (Erreur e = erreurFichierRefuse(rc); e.echec()) return e;
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return erreur(code::BaseOuverteExclusivement, chemin);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_IOERR:
        return erreur(code::BaseEndommagee, chemin);
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return erreur(code::AccesRefuse, chemin);
    case SQLITE_FULL:
        return erreur(code::DisqueSature, chemin);
    default:
        return erreur(code::SyntaxeSQL, db ? QString::fromUtf8(sqlite3_errmsg(db)) : chemin);
    }
}

Erreur erreurSysteme(const QString& chemin) {
    if (errno == ENOSPC) return erreur(code::DisqueSature, chemin);
    return erreur(code::AccesChemin, chemin);
}

int executer(sqlite3* db, const QString& sql) {
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg);
    sqlite3_free(msg);
    return rc;
}

QString uri(const QString& chemin, const char* mode) {
    return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(chemin, "/")) +
           QStringLiteral("?mode=") + QLatin1String(mode);
}

Erreur ouvrirFichier(const QString& chemin, Fichier& f, const char* mode) {
    configurerSQLite();
    const int rc = sqlite3_open_v2(uri(chemin, mode).toUtf8().constData(), &f.db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        const Erreur e = erreurFichier(f.db, rc, chemin);
        f.fermer();
        return e;
    }
    sqlite3_busy_timeout(f.db, 200);
    sqlite3_extended_result_codes(f.db, 0);
    // As every run writes the bases: no page written before the commit
    // has journalled the first one.
    sqlite3_exec(f.db, "PRAGMA cache_spill=OFF", nullptr, nullptr, nullptr);
    return {};
}

// The base for the maintenance alone: no run has it open (usage lock), no
// other process reads or writes it (SQLite's exclusive lock, which also
// puts back what a writer killed in its commit left in the journal). The
// in-use errors come at once, as the old engine refused a base in use.
struct BaseSeule {
    QString chemin; // the real file, links resolved
    VerrouUtilisation verrou;
    Fichier f;
};

Erreur prendreSeule(const QString& chemin, BaseSeule& b, bool ecriture) {
    const QFileInfo fi(chemin);
    if (chemin.isEmpty() || !fi.exists() || fi.isDir()) return erreur(code::FichierIntrouvable, chemin);
    if (!fi.isFile() || fi.size() == 0) return erreur(code::BaseEndommagee, chemin);
    if (!fi.isReadable() || (ecriture && !fi.isWritable())) return erreur(code::AccesRefuse, chemin);
    b.chemin = fi.canonicalFilePath();
    // A check that only reads lets the runs that have the base open be.
    if (ecriture) {
        if (Erreur e = b.verrou.prendre(b.chemin, VerrouUtilisation::Mode::Exclusif, 200); e.echec())
            return e;
    } else if (Erreur e = b.verrou.prendre(b.chemin, VerrouUtilisation::Mode::Partage, 200);
               e.numero == code::BaseOuverteExclusivement) {
        return e;
    }
    // Read-write whenever the user may write, so that what a killed writer
    // left in the journal is put back before the check reads the base.
    if (Erreur e = ouvrirFichier(b.chemin, b.f, ecriture || fi.isWritable() ? "rw" : "ro"); e.echec())
        return e;
    const int rc = sqlite3_exec(b.f.db, ecriture ? "BEGIN EXCLUSIVE" : "BEGIN", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return erreurFichier(b.f.db, rc, chemin);
    // The exclusive lock is only taken on the first read.
    const int lu = sqlite3_exec(b.f.db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if ((lu & 0xff) == SQLITE_BUSY || (lu & 0xff) == SQLITE_LOCKED) return erreurFichier(b.f.db, lu, chemin);
    return {};
}

bool integre(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    bool ok = false;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        ok = t && QByteArray(t) == "ok";
    }
    sqlite3_finalize(st);
    return ok;
}

void synchroniserDossier(const QString& chemin) {
    const int fd =
        ::open(natif(QFileInfo(chemin).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// One byte far from those SQLite locks in a base file (from 0x40000000 on),
// so that the two kinds of locks never meet.
bool verrouillerTemporaire(int fd) {
    struct flock f {};
    f.l_type = F_WRLCK;
    f.l_whence = SEEK_SET;
    f.l_start = 0x60000000;
    f.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &f) == 0;
}

// A temporary file of the maintenance beside the base: the first free name
// BASE000.MDB to BASE999.MDB (then BASExxx.MDB), made new, never through a
// link, locked while the maintenance lives so that another one does not
// take it for a leftover.
struct Temporaire {
    QString chemin;
    int fd = -1;
    bool garder = false;
    ~Temporaire() {
        if (fd >= 0) ::close(fd);
        if (!chemin.isEmpty() && !garder) ::unlink(natif(chemin).constData());
    }
};

Erreur creerTemporaire(const QString& base, Temporaire& t) {
    const QString dossier = QFileInfo(base).absolutePath() + u'/';
    struct stat st {};
    ::stat(natif(base).constData(), &st);
    QSet<QString> pris;
    for (const QString& n : QDir(dossier).entryList(QDir::Files | QDir::Hidden | QDir::System))
        pris.insert(n.toUpper());
    for (int i = 0; i <= 1000; ++i) {
        const QString nom = i < 1000 ? QStringLiteral("BASE%1.MDB").arg(i, 3, 10, QLatin1Char('0'))
                                     : QStringLiteral("BASExxx.MDB");
        if (pris.contains(nom)) continue;
        const int fd = ::open(natif(dossier + nom).constData(),
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return erreurSysteme(dossier + nom);
        }
        verrouillerTemporaire(fd);
        t.chemin = dossier + nom;
        t.fd = fd;
        return {};
    }
    return erreur(code::TableExiste, dossier + QStringLiteral("BASExxx.MDB"));
}

// What a killed maintenance left beside the base: temporary files that no
// live maintenance holds and that are bases or empty (a file of that name
// that is something else is left alone).
void nettoyerTemporaires(const QString& base) {
    static const QRegularExpression kNom(QStringLiteral("^BASE([0-9]{3}|XXX)\\.MDB$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString dossier = QFileInfo(base).absolutePath() + u'/';
    for (const QString& n : QDir(dossier).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!kNom.match(n).hasMatch()) continue;
        const QByteArray chemin = natif(dossier + n);
        const int fd = ::open(chemin.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        char entete[16] = {};
        const bool laisse =
            ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && verrouillerTemporaire(fd) &&
            (st.st_size == 0 || (::pread(fd, entete, sizeof entete, 0) == sizeof entete &&
                                 QByteArray(entete, sizeof entete) == QByteArray("SQLite format 3\0", 16)));
        if (laisse) ::unlink(chemin.constData());
        ::close(fd);
    }
}

// The bytes of a file into an open one, synced.
Erreur copierOctets(const QString& source, int cible, const QString& cheminCible) {
    const int fd = ::open(natif(source).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return erreurSysteme(source);
    const FinLecture fin = LireParMorceaux(fd, [cible](const char* morceau, std::size_t taille) {
        for (std::size_t ecrit = 0; ecrit < taille;) {
            const ssize_t k = ::write(cible, morceau + ecrit, taille - ecrit);
            if (k < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            ecrit += static_cast<std::size_t>(k);
        }
        return true;
    });
    ::close(fd);
    if (fin == FinLecture::ErreurLecture) return erreurSysteme(source);
    if (fin == FinLecture::Arretee) return erreurSysteme(cheminCible);
    if (::fsync(cible) != 0) return erreurSysteme(cheminCible);
    return {};
}

// A copy of the file under the name `cible`, which appears whole or not at
// all (written under a temporary name, then renamed).
Erreur copierSous(const QString& source, const QString& cible) {
    Temporaire t;
    if (Erreur e = creerTemporaire(source, t); e.echec()) return e;
    if (Erreur e = copierOctets(source, t.fd, t.chemin); e.echec()) return e;
    if (::rename(natif(t.chemin).constData(), natif(cible).constData()) != 0) return erreurSysteme(cible);
    t.garder = true;
    synchroniserDossier(cible);
    return {};
}

// The content of the base file `source` into `cible`, in place, through
// one write transaction of SQLite on `cible`.
Erreur remplacerSurPlace(const QString& source, const QString& cible) {
    Fichier s, c;
    if (Erreur e = ouvrirFichier(source, s, "ro"); e.echec()) return e;
    if (Erreur e = ouvrirFichier(cible, c, "rw"); e.echec()) return e;
    // As every run writes the bases: a journal renamed aside is emptied by
    // the commit all the same.
    executer(c.db, QStringLiteral("PRAGMA journal_mode=TRUNCATE"));
    executer(c.db, QStringLiteral("PRAGMA synchronous=FULL"));
    sqlite3_backup* b = sqlite3_backup_init(c.db, "main", s.db, "main");
    if (!b) return erreurFichier(c.db, sqlite3_errcode(c.db), cible);
    const int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) return erreurFichier(c.db, rc, cible);
    c.fermer();
    // The emptied journal goes with the maintenance, which alone has the
    // base: a journal that still holds pages stays, to be played.
    const QByteArray journal = natif(cible + QStringLiteral("-journal"));
    if (struct stat st{}; ::lstat(journal.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)
        ::unlink(journal.constData());
    return {};
}

// Where the damaged file cannot take a transaction (its first page is
// unreadable): the rebuilt file takes its name in one renaming, with the
// old file's owner and permissions.
Erreur remplacerParRenommage(const QString& source, const QString& cible) {
    if (const int fd = ::open(natif(source).constData(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    struct stat st {};
    if (::stat(natif(cible).constData(), &st) == 0) {
        if (::chown(natif(source).constData(), ::geteuid() == 0 ? st.st_uid : static_cast<uid_t>(-1),
                    st.st_gid) != 0) {
            // Not a group of ours: the permissions below still apply.
        }
        ::chmod(natif(source).constData(), st.st_mode & 07777);
    }
    // The old file's journal, had it one, would be played into the new file.
    const QString journal = cible + QStringLiteral("-journal");
    ::unlink(natif(journal).constData());
    if (::rename(natif(source).constData(), natif(cible).constData()) != 0) return erreurSysteme(cible);
    synchroniserDossier(cible);
    return {};
}

// ---------------------------------------------------------------- repair

struct Objet {
    QString type, nom, table, sql;
};

QString texte(sqlite3_stmt* st, int i) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                             sqlite3_column_bytes(st, i));
}

std::vector<Objet> objets(sqlite3* db) {
    std::vector<Objet> r;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT type, name, tbl_name, sql FROM main.sqlite_master WHERE sql IS NOT "
                           "NULL AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                           -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            r.push_back({texte(st, 0), texte(st, 1), texte(st, 2), texte(st, 3)});
    sqlite3_finalize(st);
    return r;
}

// The rowids an index of the table lists, read until a damage stops it: rows
// that the index knows of and the table no longer gives back are lost rows.
void rowidsDesIndex(sqlite3* db, const QString& table, QSet<qint64>& rowids) {
    sqlite3_stmt* st = nullptr;
    QStringList index;
    if (sqlite3_prepare_v2(db, "SELECT name FROM main.sqlite_master WHERE type = 'index' AND tbl_name = ?1",
                           -1, &st, nullptr) == SQLITE_OK) {
        const QByteArray t = table.toUtf8();
        sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW)
            index << texte(st, 0);
    }
    sqlite3_finalize(st);
    for (const QString& ix : std::as_const(index)) {
        if (sqlite3_prepare_v2(db,
                               QStringLiteral("SELECT rowid FROM main.%1 INDEXED BY %2")
                                   .arg(guillemets(table), guillemets(ix))
                                   .toUtf8()
                                   .constData(),
                               -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                rowids.insert(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
    }
}

// Every row of the table that can still be read, with its rowid, into the
// new file. A scan in rowid order stops at the first damaged page: the
// scan starts again after it (found by seeks further and further on), and
// the rows between are tried one by one, as far as a reasonable gap goes.
struct Copie {
    qint64 gardees = 0;
    bool endommagee = false;
    QSet<qint64> lues;
};

Copie copierLignes(sqlite3* source, sqlite3* db, const QString& table) {
    Copie c;
    const QString t = guillemets(table);
    QStringList colonnes;
    bool aliasRowid = false;
    {
        sqlite3_stmt* st = nullptr;
        int cles = 0;
        QString typeCle;
        if (sqlite3_prepare_v2(source, "SELECT name, type, pk FROM pragma_table_info(?1, 'main')", -1, &st,
                               nullptr) == SQLITE_OK) {
            const QByteArray n = table.toUtf8();
            sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW) {
                colonnes << guillemets(texte(st, 0));
                if (sqlite3_column_int(st, 2) > 0) {
                    ++cles;
                    typeCle = texte(st, 1);
                }
            }
        }
        sqlite3_finalize(st);
        aliasRowid = cles == 1 && typeCle.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
    }
    if (colonnes.isEmpty()) return c;
    const QString liste = colonnes.join(QStringLiteral(", "));
    QStringList marques;
    for (int i = 0; i < colonnes.size() + (aliasRowid ? 0 : 1); ++i)
        marques << QStringLiteral("?");
    sqlite3_stmt* ecrire = nullptr;
    sqlite3_stmt* balayer = nullptr;
    sqlite3_stmt* sonder = nullptr;
    sqlite3_stmt* une = nullptr;
    const auto preparer = [&](sqlite3* d, const QString& sql, sqlite3_stmt** st) {
        return sqlite3_prepare_v2(d, sql.toUtf8().constData(), -1, st, nullptr) == SQLITE_OK;
    };
    const bool pret =
        preparer(db,
                 QStringLiteral("INSERT OR IGNORE INTO main.%1 (%2%3) VALUES (%4)")
                     .arg(t, aliasRowid ? QString() : QStringLiteral("rowid, "), liste, marques.join(u',')),
                 &ecrire) &&
        preparer(
            source,
            QStringLiteral("SELECT rowid, %1 FROM main.%2 WHERE rowid > ?1 ORDER BY rowid").arg(liste, t),
            &balayer) &&
        preparer(source,
                 QStringLiteral("SELECT rowid FROM main.%1 WHERE rowid > ?1 ORDER BY rowid LIMIT 1").arg(t),
                 &sonder) &&
        preparer(source, QStringLiteral("SELECT rowid, %1 FROM main.%2 WHERE rowid = ?1").arg(liste, t),
                 &une);
    const int n = int(colonnes.size());
    const auto garder = [&](sqlite3_stmt* lu) {
        const qint64 rowid = sqlite3_column_int64(lu, 0);
        int k = 1;
        if (!aliasRowid) sqlite3_bind_int64(ecrire, k++, rowid);
        for (int i = 0; i < n; ++i)
            sqlite3_bind_value(ecrire, k++, sqlite3_column_value(lu, i + 1));
        if (sqlite3_step(ecrire) == SQLITE_DONE && sqlite3_changes(db) > 0) ++c.gardees;
        sqlite3_reset(ecrire);
        c.lues.insert(rowid);
        return rowid;
    };
    // Rows between two readable ones, one by one; beyond this many the gap
    // is left (rowids that far apart hold few rows).
    constexpr qint64 kTrouMax = 200000;
    const auto unParUn = [&](qint64 de, qint64 a) {
        if (a - de > kTrouMax) return;
        for (qint64 r = de + 1; r < a; ++r) {
            sqlite3_bind_int64(une, 1, r);
            if (sqlite3_step(une) == SQLITE_ROW) garder(une);
            sqlite3_reset(une);
        }
    };
    qint64 dernier = std::numeric_limits<qint64>::min();
    bool fini = !pret;
    while (!fini) {
        sqlite3_bind_int64(balayer, 1, dernier);
        int rc;
        while ((rc = sqlite3_step(balayer)) == SQLITE_ROW)
            dernier = garder(balayer);
        sqlite3_reset(balayer);
        if (rc == SQLITE_DONE) break;
        c.endommagee = true;
        // The next row that a seek reaches, further and further on.
        const qint64 depart = std::max<qint64>(dernier, 0);
        fini = true;
        for (int k = 0; k < 62; ++k) {
            const qint64 pas = qint64(1) << k;
            if (depart > std::numeric_limits<qint64>::max() - pas - 1) break;
            sqlite3_bind_int64(sonder, 1, depart + pas);
            const int r = sqlite3_step(sonder);
            const qint64 suivant = r == SQLITE_ROW ? sqlite3_column_int64(sonder, 0) : 0;
            sqlite3_reset(sonder);
            if (r == SQLITE_ROW) {
                unParUn(depart, suivant);
                dernier = suivant - 1;
                fini = false;
                break;
            }
            if (r == SQLITE_DONE) {
                unParUn(depart, depart + pas + 1);
                break;
            }
        }
    }
    sqlite3_finalize(ecrire);
    sqlite3_finalize(balayer);
    sqlite3_finalize(sonder);
    sqlite3_finalize(une);
    return c;
}

// Definitions then readable rows into a fresh file, then the indexes (a
// unique index that the kept rows break is left out), views and triggers
// last, so that no trigger acts on the copy. The damaged file is read
// through a connection of its own: the damage it meets never reaches the
// transaction that writes the new file.
Erreur reconstruire(const QString& endommagee, const QString& neuf, BilanReparation& bilan) {
    Fichier f, source;
    if (Erreur e = ouvrirFichier(neuf, f, "rw"); e.echec()) return e;
    if (const int rc = sqlite3_open_v2(uri(endommagee, "ro").toUtf8().constData(), &source.db,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        rc != SQLITE_OK) {
        const Erreur e = erreurFichier(source.db, rc, endommagee);
        source.fermer();
        return e;
    }
    const std::vector<Objet> liste = objets(source.db);
    if (liste.empty()) return erreur(code::BaseEndommagee, endommagee);
    executer(f.db, QStringLiteral("PRAGMA main.journal_mode=OFF"));
    executer(f.db, QStringLiteral("PRAGMA main.synchronous=OFF"));
    if (executer(f.db, QStringLiteral("BEGIN")) != SQLITE_OK) return erreurFichier(f.db, SQLITE_ERROR, neuf);
    for (const Objet& o : liste)
        if (o.type == QLatin1String("table") && executer(f.db, o.sql) != SQLITE_OK) {
            executer(f.db, QStringLiteral("ROLLBACK"));
            return erreur(code::BaseEndommagee, endommagee);
        }
    for (const Objet& o : liste) {
        if (o.type != QLatin1String("table")) continue;
        Copie c = copierLignes(source.db, f.db, o.nom);
        QSet<qint64> connues;
        rowidsDesIndex(source.db, o.nom, connues);
        qint64 perdues = 0;
        for (qint64 r : std::as_const(connues))
            if (!c.lues.contains(r)) ++perdues;
        if (c.endommagee || perdues > 0) bilan.tables.push_back({o.nom, c.gardees, perdues, c.endommagee});
    }
    for (const char* type : {"index", "view", "trigger"})
        for (const Objet& o : liste)
            if (o.type == QLatin1String(type)) executer(f.db, o.sql);
    if (const int r = executer(f.db, QStringLiteral("COMMIT")); r != SQLITE_OK) {
        executer(f.db, QStringLiteral("ROLLBACK"));
        return erreurFichier(f.db, r, neuf);
    }
    return {};
}

} // namespace

bool BilanReparation::pertes() const {
    return !tables.empty();
}

Erreur verifierIntegrite(const QString& chemin) {
    BaseSeule b;
    if (Erreur e = prendreSeule(chemin, b, false); e.echec()) return e;
    const bool ok = integre(b.f.db);
    sqlite3_exec(b.f.db, "ROLLBACK", nullptr, nullptr, nullptr);
    return ok ? Erreur() : erreur(code::BaseEndommagee, chemin);
}

Erreur reparerBase(const QString& chemin, BilanReparation* bilan) {
    BilanReparation local;
    BilanReparation& r = bilan ? *bilan : local;
    r = {};
    BaseSeule b;
    if (Erreur e = prendreSeule(chemin, b, true); e.echec()) return e;
    if (integre(b.f.db)) {
        sqlite3_exec(b.f.db, "ROLLBACK", nullptr, nullptr, nullptr);
        return {};
    }
    // A file whose list of tables cannot be read at all is no base this
    // engine can rebuild (another program's file, a wrong path): it is left
    // as it is rather than replaced by an empty base.
    if (sqlite3_exec(b.f.db, "SELECT count(*) FROM main.sqlite_master", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
        sqlite3_exec(b.f.db, "ROLLBACK", nullptr, nullptr, nullptr);
        return erreur(code::BaseEndommagee, chemin);
    }
    // The damaged file stays beside the rebuilt one: rows the rebuild could
    // not read may still be saved from it by hand.
    r.copieEndommagee = b.chemin + QStringLiteral(".endommagee");
    if (Erreur e = copierSous(b.chemin, r.copieEndommagee); e.echec()) return e;
    sqlite3_exec(b.f.db, "ROLLBACK", nullptr, nullptr, nullptr);
    b.f.fermer(); // the usage lock stays: no run opens the base meanwhile

    Temporaire neuf;
    if (Erreur e = creerTemporaire(b.chemin, neuf); e.echec()) return e;
    if (Erreur e = reconstruire(b.chemin, neuf.chemin, r); e.echec()) return e;
    if (remplacerSurPlace(neuf.chemin, b.chemin).ok()) return {};
    if (Erreur e = remplacerParRenommage(neuf.chemin, b.chemin); e.echec()) return e;
    neuf.garder = true; // it is the base now
    return {};
}

ResultatCompactage compacterBase(const QString& chemin, const QString& sauvegarde) {
    ResultatCompactage r;
    BaseSeule b;
    if (Erreur e = prendreSeule(chemin, b, true); e.echec()) {
        r.erreur = e;
        return r;
    }
    // What a killed journal held is back in the base; the base is stable
    // from here on (no run may open it while the usage lock is held).
    sqlite3_exec(b.f.db, "COMMIT", nullptr, nullptr, nullptr);
    nettoyerTemporaires(b.chemin);

    Temporaire compacte;
    if (Erreur e = creerTemporaire(b.chemin, compacte); e.echec()) {
        r.erreur = e;
        return r;
    }
    r.temporaire = compacte.chemin;
    r.etape = EtapeCompactage::Copie;
    // VACUUM INTO keeps the rowids, so that nothing that names a row by its
    // rowid is misled by the compaction.
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(b.f.db, "VACUUM INTO ?1", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray d = natif(compacte.chemin);
        sqlite3_bind_text(st, 1, d.constData(), int(d.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(st);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        r.erreur = erreurFichier(b.f.db, rc, chemin);
        return r;
    }
    b.f.fermer();

    // One backup generation: the base as it stood, whole, under the backup
    // name (the old backup stays until the new one is complete).
    r.etape = EtapeCompactage::Sauvegarde;
    if (Erreur e = copierSous(b.chemin, sauvegarde); e.echec()) {
        r.erreur = e;
        return r;
    }

    r.etape = EtapeCompactage::Remplacement;
    if (Erreur e = remplacerSurPlace(compacte.chemin, b.chemin); e.echec()) {
        r.erreur = e;
        return r;
    }
    r.etape = EtapeCompactage::Aucune;
    return r;
}

} // namespace db
