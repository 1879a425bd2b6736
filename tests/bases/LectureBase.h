/*
 * Opens a delivered base and turns the rows of a statement into QVariants, so that tests can look
 * at the data without the program's own engine. cheminBase picks the file, ouvrir returns a
 * connection that closes itself, and lignes runs a statement on it; the lists of tables, fields
 * and indexes are lignes over SQLite's catalogue. Failures are not raised: a base that does not
 * open is a null connection, and a statement that does not prepare gives no rows. Rows are copies
 * and outlive the connection.
 */
#pragma once
// Read-only access to a base built into the program directory, through the
// SQLite C API, for the checks of the delivered bases.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <vector>

namespace lecture_base {

enum class Base { Locale, Groupe, Dico, Compta };

inline QString cheminBase(Base base) {
    const QString prog = QStringLiteral(CARVONEL_PROGDIR) + QLatin1Char('/');
    switch (base) {
    // Locale and Groupe are two roles of one delivered file, so both read the same rows here.
    case Base::Locale:
    case Base::Groupe:
        return prog + QStringLiteral("v_data3.mdb");
    case Base::Dico:
        return prog + QStringLiteral("v_dico3.mdb");
    case Base::Compta:
        return prog + QStringLiteral("V_CTA3.MDB");
    }
    return {};
}

struct FermerBase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Connexion = std::unique_ptr<sqlite3, FermerBase>;

inline Connexion ouvrir(Base base) {
    sqlite3* db = nullptr;
    const QByteArray chemin = cheminBase(base).toUtf8();
    if (sqlite3_open_v2(chemin.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when the open fails, and it must still be
        // closed; closing a null one does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    return Connexion(db);
}

// Runs a statement with its parameters bound (QString as text, integers as
// integers) and returns every row, each column as a QVariant (NULL invalid).
inline std::vector<std::vector<QVariant>> lignes(sqlite3* db, const QString& sql,
                                                 const std::vector<QVariant>& parametres = {}) {
    std::vector<std::vector<QVariant>> resultat;
    sqlite3_stmt* st = nullptr;
    const QByteArray texte = sql.toUtf8();
    if (sqlite3_prepare_v2(db, texte.constData(), -1, &st, nullptr) != SQLITE_OK) return resultat;
    int i = 1;
    for (const QVariant& p : parametres) {
        if (p.typeId() == QMetaType::QString) {
            const QByteArray t = p.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite take its own copy, needed because t is destroyed at
            // the end of this block, before the statement runs.
            sqlite3_bind_text(st, i, t.constData(), t.size(), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(st, i, p.toLongLong());
        }
        ++i;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<QVariant> ligne;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_NULL:
                ligne.emplace_back();
                break;
            case SQLITE_INTEGER:
                ligne.emplace_back(static_cast<qlonglong>(sqlite3_column_int64(st, c)));
                break;
            case SQLITE_FLOAT:
                ligne.emplace_back(sqlite3_column_double(st, c));
                break;
            default:
                ligne.emplace_back(QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c)));
            }
        }
        resultat.push_back(std::move(ligne));
    }
    sqlite3_finalize(st);
    return resultat;
}

inline QString entreGuillemets(const QString& nom) {
    // The copy is needed because replace changes the string in place. Inner quotes are doubled, so
    // a"b becomes "a""b".
    QString n = nom;
    return QLatin1Char('"') + n.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The names are matched as the engine matches them: without regard to case,
// accented letters included.
inline std::optional<QString> nomStocke(const QStringList& noms, const QString& cherche) {
    for (const QString& n : noms)
        if (n.compare(cherche, Qt::CaseInsensitive) == 0) return n;
    return std::nullopt;
}

inline QStringList tablesEtRequetes(sqlite3* db) {
    QStringList noms;
    for (const auto& l :
         lignes(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','view')")))
        noms << l[0].toString();
    return noms;
}

inline QStringList champs(sqlite3* db, const QString& table) {
    QStringList noms;
    for (const auto& l : lignes(db, QStringLiteral("PRAGMA table_info(%1)").arg(entreGuillemets(table))))
        noms << l[1].toString();
    return noms;
}

inline QStringList index(sqlite3* db) {
    QStringList noms;
    for (const auto& l : lignes(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")))
        noms << l[0].toString();
    return noms;
}

} // namespace lecture_base
