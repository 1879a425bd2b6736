// Repair and compaction of closed base files.
#include "platform/db/Interne.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace db {

namespace {
struct Fichier {
    sqlite3* db = nullptr;
    ~Fichier() {
        if (db) sqlite3_close_v2(db);
    }
};

Erreur erreurFichier(sqlite3* db, int rc, const QString& chemin) {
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

// Opens an existing file (the check above stands for the missing one: the
// connection may create the rebuilt file) for maintenance and takes it for this process alone: another
// run that holds it gives 3356 at once, as the old engine refused to repair
// a base in use.
Erreur ouvrirSeul(const QString& chemin, Fichier& f, bool ecriture) {
    const QFileInfo fi(chemin);
    if (chemin.isEmpty() || !fi.exists() || fi.isDir()) return erreur(code::FichierIntrouvable, chemin);
    if (!fi.isReadable() || (ecriture && !fi.isWritable())) return erreur(code::AccesRefuse, chemin);
    int rc = sqlite3_open_v2(chemin.toUtf8().constData(), &f.db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) return erreurFichier(f.db, rc, chemin);
    sqlite3_busy_timeout(f.db, 200);
    rc = sqlite3_exec(f.db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return erreurFichier(f.db, rc, chemin);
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
} // namespace

Erreur verifierIntegrite(const QString& chemin) {
    Fichier f;
    if (Erreur e = ouvrirSeul(chemin, f, false); e.echec()) return e;
    const bool ok = integre(f.db);
    sqlite3_exec(f.db, "ROLLBACK", nullptr, nullptr, nullptr);
    return ok ? Erreur() : erreur(code::BaseEndommagee, chemin);
}

Erreur reparerBase(const QString& chemin) {
    Fichier f;
    if (Erreur e = ouvrirSeul(chemin, f, true); e.echec()) return e;
    if (integre(f.db)) {
        sqlite3_exec(f.db, "ROLLBACK", nullptr, nullptr, nullptr);
        return {};
    }
    // A file whose list of tables cannot be read at all is no base this
    // engine can rebuild (another program's file, a wrong path): it is left
    // as it is rather than replaced by an empty base.
    if (sqlite3_exec(f.db, "SELECT count(*) FROM main.sqlite_master", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
        sqlite3_exec(f.db, "ROLLBACK", nullptr, nullptr, nullptr);
        return erreur(code::BaseEndommagee, chemin);
    }
    // Rebuild: every object's definition, then every row that can still be
    // read, into a fresh file that then takes the old one's place. Outside
    // any transaction, so that a read that meets the damage cancels nothing
    // already copied.
    sqlite3_exec(f.db, "ROLLBACK", nullptr, nullptr, nullptr);
    const QString neuf = chemin + QStringLiteral(".reparation");
    QFile::remove(neuf);
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(f.db, "ATTACH DATABASE ?1 AS neuf", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray n =
            "file:" + QUrl::toPercentEncoding(QFileInfo(neuf).absoluteFilePath(), "/") + "?mode=rwc";
        sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(st);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return erreurFichier(f.db, rc, chemin);
    struct Objet {
        QString type, nom, sql;
    };
    std::vector<Objet> objets;
    if (sqlite3_prepare_v2(
            f.db,
            "SELECT type, name, sql FROM main.sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE "
            "'sqlite\\_%' ESCAPE '\\' ORDER BY CASE type WHEN 'table' THEN 0 WHEN 'index' THEN 2 ELSE 1 END",
            -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            objets.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                              QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))),
                              QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)))});
    }
    sqlite3_finalize(st);
    Erreur resultat;
    auto executer = [&](const QString& sql) {
        char* msg = nullptr;
        const int r = sqlite3_exec(f.db, sql.toUtf8().constData(), nullptr, nullptr, &msg);
        sqlite3_free(msg);
        return r;
    };
    // Definitions go into the new schema through its own connection-less
    // form: run them with "neuf." put before the object name.
    for (const auto& o : objets) {
        if (o.type == QLatin1String("index")) continue;
        QString sql = o.sql;
        const qsizetype p =
            sql.indexOf(o.type == QLatin1String("table") ? QLatin1String("TABLE") : QLatin1String("VIEW"), 0,
                        Qt::CaseInsensitive);
        if (p >= 0)
            sql.insert(p + 5 + (o.type == QLatin1String("table") ? 0 : -1) + 1, QStringLiteral("neuf."));
        if (executer(sql) != SQLITE_OK) resultat = erreur(code::BaseEndommagee, chemin);
    }
    for (const auto& o : objets) {
        if (o.type != QLatin1String("table")) continue;
        const QString n = guillemets(o.nom);
        if (executer(QStringLiteral("INSERT INTO neuf.%1 SELECT * FROM main.%1").arg(n)) == SQLITE_OK)
            continue;
        // Row by row, keeping what can be read before the damage.
        sqlite3_stmt* lire = nullptr;
        sqlite3_stmt* ecrire = nullptr;
        if (sqlite3_prepare_v2(f.db, QStringLiteral("SELECT * FROM main.%1").arg(n).toUtf8().constData(), -1,
                               &lire, nullptr) == SQLITE_OK) {
            const int nc = sqlite3_column_count(lire);
            QStringList marques;
            for (int i = 0; i < nc; ++i)
                marques << QStringLiteral("?");
            sqlite3_prepare_v2(f.db,
                               QStringLiteral("INSERT OR IGNORE INTO neuf.%1 VALUES (%2)")
                                   .arg(n, marques.join(QLatin1Char(',')))
                                   .toUtf8()
                                   .constData(),
                               -1, &ecrire, nullptr);
            while (ecrire && sqlite3_step(lire) == SQLITE_ROW) {
                for (int i = 0; i < nc; ++i)
                    sqlite3_bind_value(ecrire, i + 1, sqlite3_column_value(lire, i));
                sqlite3_step(ecrire);
                sqlite3_reset(ecrire);
            }
        }
        sqlite3_finalize(lire);
        sqlite3_finalize(ecrire);
    }
    for (const auto& o : objets) {
        if (o.type != QLatin1String("index")) continue;
        QString sql = o.sql;
        const qsizetype p = sql.indexOf(QLatin1String("INDEX"), 0, Qt::CaseInsensitive);
        if (p >= 0) {
            qsizetype q = p + 5;
            while (q < sql.size() && sql[q].isSpace())
                ++q;
            if (sql.mid(q, 13).compare(QLatin1String("IF NOT EXISTS"), Qt::CaseInsensitive) == 0) q += 13;
            while (q < sql.size() && sql[q].isSpace())
                ++q;
            sql.insert(q, QStringLiteral("neuf."));
        }
        executer(sql); // a unique index that the kept rows break is left out
    }
    sqlite3_exec(f.db, "DETACH DATABASE neuf", nullptr, nullptr, nullptr);
    sqlite3_close_v2(f.db);
    f.db = nullptr;
    if (resultat.echec()) {
        QFile::remove(neuf);
        return resultat;
    }
    const QString ancien = chemin + QStringLiteral(".endommagee");
    QFile::remove(ancien);
    if (!QFile::rename(chemin, ancien)) {
        QFile::remove(neuf);
        return erreur(code::AccesRefuse, chemin);
    }
    if (!QFile::rename(neuf, chemin)) {
        QFile::rename(ancien, chemin);
        return erreur(code::AccesRefuse, chemin);
    }
    // The damaged file stays beside the rebuilt one: rows the rebuild could
    // not read may still be saved from it by hand.
    return {};
}

Erreur compacterBase(const QString& source, const QString& destination) {
    if (QFileInfo::exists(destination)) return erreur(code::TableExiste, destination);
    Fichier f;
    if (Erreur e = ouvrirSeul(source, f, false); e.echec()) return e;
    // VACUUM cannot run inside the exclusive transaction that proved the
    // file free; end it and copy at once.
    sqlite3_exec(f.db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(f.db, "VACUUM INTO ?1", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray d = destination.toUtf8();
        sqlite3_bind_text(st, 1, d.constData(), int(d.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(st);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        QFile::remove(destination);
        return erreurFichier(f.db, rc, source);
    }
    return {};
}

} // namespace db
