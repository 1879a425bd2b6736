/*
 * Makes, reads and damages SQLite files for tests, each function working from a path and keeping
 * no connection open afterwards. The damage is done on raw bytes: SQLite first tells the root page
 * and the page size, then the file is patched directly.
 */
#include "support/BaseTemporaire.h"

#include <QFile>
#include <sqlite3.h>

namespace test {

bool creerBase(const QString& chemin, const QStringList& instructions, QString* message) {
    sqlite3* db = nullptr;
    if (sqlite3_open(chemin.toUtf8().constData(), &db) != SQLITE_OK) {
        if (message) *message = QString::fromUtf8(sqlite3_errmsg(db));
        // SQLite wants the handle closed even after a failed open.
        sqlite3_close(db);
        return false;
    }
    for (const QString& s : instructions) {
        char* err = nullptr;
        if (sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            if (message) *message = s + QStringLiteral(": ") + QString::fromUtf8(err);
            sqlite3_free(err);
            sqlite3_close(db);
            return false;
        }
    }
    sqlite3_close(db);
    return true;
}

// Gives an empty text for no row, for NULL and for a file that cannot be opened; a statement that
// fails gives <erreur>.
QString lireSql(const QString& chemin, const QString& requete) {
    sqlite3* db = nullptr;
    QString r;
    if (sqlite3_open_v2(chemin.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, requete.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
            if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
                r = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            else if (sqlite3_errcode(db) != SQLITE_ROW && sqlite3_errcode(db) != SQLITE_DONE &&
                     sqlite3_errcode(db) != SQLITE_OK)
                r = QStringLiteral("<erreur>");
        } else {
            r = QStringLiteral("<erreur>");
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return r;
}

bool endommagerArbreTable(const QString& chemin, const QString& table) {
    bool ok = false;
    const int racine =
        lireSql(chemin,
                QStringLiteral("SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = '%1'")
                    .arg(table))
            .toInt(&ok);
    const int taillePage = lireSql(chemin, QStringLiteral("PRAGMA page_size")).toInt();
    QFile f(chemin);
    // Page 1 is refused because it starts with the file header. Pages count from 1, so root 5 with
    // pages of 4096 bytes starts at byte 16384.
    if (!ok || racine < 2 || taillePage < 512 || !f.open(QIODevice::ReadWrite)) return false;
    const qint64 debut = qint64(racine - 1) * taillePage;
    if (!f.seek(debut)) return false;
    const QByteArray page = f.read(taillePage);
    // An interior page of a table (type 5): its cells' pointers after the
    // 12-byte header, each cell starting with its child's page number.
    if (page.size() != taillePage || page[0] != 5) return false;
    // The first cell's offset, high byte first: 0x0F and 0xF8 give 4088.
    const int cellule = (uchar(page[12]) << 8) | uchar(page[13]);
    if (cellule + 4 > taillePage) return false;
    // Bytes 8 to 11 of the page header hold the last child's number; the first cell's child
    // replaces it.
    return f.seek(debut + 8) && f.write(page.mid(cellule, 4)) == 4;
}

} // namespace test
