#include "support/BaseTemporaire.h"

#include <sqlite3.h>

namespace test {

bool creerBase(const QString& chemin, const QStringList& instructions, QString* message) {
    sqlite3* db = nullptr;
    if (sqlite3_open(chemin.toUtf8().constData(), &db) != SQLITE_OK) {
        if (message) *message = QString::fromUtf8(sqlite3_errmsg(db));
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

} // namespace test
