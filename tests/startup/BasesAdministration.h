#pragma once
// Base files for the administration tests: copies of the bases that the
// build lays out in the program directory, and a fingerprint of a whole
// file (every definition and every row) read through a connection of its
// own, to show that an operation changed nothing.
#include <QFile>
#include <QString>
#include <sqlite3.h>

namespace test {

inline bool copierModele(const QString& nom, const QString& destination) {
    QFile::remove(destination);
    if (!QFile::copy(QStringLiteral(CARVONEL_PROGDIR "/") + nom, destination)) return false;
    return QFile(destination).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

inline QString empreinte(const QString& chemin) {
    sqlite3* db = nullptr;
    QString r;
    if (sqlite3_open_v2(chemin.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return QStringLiteral("<illisible>");
    }
    auto lire = [&](const QString& sql, bool ligneParLigne) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            r += QStringLiteral("<erreur ") + sql + QStringLiteral(">\n");
            return;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                r += (t ? QString::fromUtf8(t) : QStringLiteral("<nul>")) + u'|';
            }
            if (ligneParLigne) r += u'\n';
        }
        sqlite3_finalize(st);
    };
    lire(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"), true);
    QStringList tables;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1, &st,
                       nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    for (const QString& t : tables) {
        r += QStringLiteral("== ") + t + u'\n';
        lire(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t), true);
    }
    sqlite3_close(db);
    return r;
}

} // namespace test
