#pragma once
// What a host leaves for a whole run of the program, made for a benchmark:
// an exchange directory holding a fresh local base, a Windows directory
// with the host's identity and the reader server's program, a private
// temporary folder, and a dialog script (empty unless written) so that no
// box ever waits for a user. The environment of the benchmark's process is
// set accordingly; its runs inherit it.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <sqlite3.h>
#include <string>

namespace bench {

inline bool executerSql(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The SQL that sets a PARAMETRES row, there or not.
inline std::string parametreSql(int code, const std::string& valeur) {
    return "INSERT OR REPLACE INTO PARAMETRES (Code, Libelle) VALUES (" + std::to_string(code) + ", '" +
           valeur + "');";
}

// The statements run on the base file in turn; false at the first failure.
inline bool executerSql(const QString& base, const std::string& sql) {
    sqlite3* db = nullptr;
    const bool ok =
        sqlite3_open_v2(base.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        executerSql(db, sql);
    sqlite3_close(db);
    return ok;
}

// A floor's connection to the base, synced as the program's, its write
// transaction begun.
inline sqlite3* ouvrirPourPlancher(const QString& base) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(base.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    executerSql(db, "PRAGMA synchronous = FULL");
    executerSql(db, "BEGIN IMMEDIATE");
    return db;
}

inline double secondesDepuis(std::chrono::steady_clock::time_point debut) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
}

inline QString repertoireBench() {
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

// The build's program directory, or the one CARVONEL_BENCH_PROGRAMME names
// (a copy of another build's, to compare two builds on the same machine).
inline QString repertoireProgramme() {
    if (const QString autre = qEnvironmentVariable("CARVONEL_BENCH_PROGRAMME"); !autre.isEmpty())
        return QDir(autre).canonicalPath();
    return QDir(repertoireBench() + QStringLiteral("/../prog")).canonicalPath();
}

inline bool ecrireFichier(const QString& chemin, const QByteArray& octets) {
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(octets) == octets.size();
}

struct Installation {
    QTemporaryDir echange;
    QTemporaryDir windows;
    QTemporaryDir travail;

    Installation() {
        QFile::copy(repertoireProgramme() + QStringLiteral("/v_data3.mdb"), base());
        QFile(base()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        ecrireFichier(windows.filePath(QStringLiteral("GALSVW32.exe")), {});
        ecrireFichier(windows.filePath(QStringLiteral("identite_hote.txt")),
                      "1.0\r\nHOTE BENCH\r\nBanc\r\nFalse\r\nBENCH0000001\r\n");
        ecrireScript({});
        qputenv("CARVONEL_WINDOWS_DIR", (windows.path() + u'/').toUtf8());
        qputenv("CARVONEL_DIALOGUES", script().toUtf8());
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("TMPDIR", travail.path().toUtf8());
        qunsetenv("CARVONEL_JOURNAL_DIALOGUES");
        qunsetenv("LD_PRELOAD");
        qunsetenv("FAKETIME");
    }
    QString base() const { return echange.filePath(QStringLiteral("v_data3.mdb")); }
    QString script() const { return travail.filePath(QStringLiteral("reponses.txt")); }
    // The lines of the dialog script, one per box or window action.
    bool ecrireScript(const QStringList& lignes) const {
        return ecrireFichier(script(), (lignes.join(u'\n') + u'\n').toUtf8());
    }
    // The program's command line for `commande` in the exchange directory.
    QStringList carvonel(const QString& commande) const {
        return {repertoireProgramme() + QStringLiteral("/carvonel"), commande + u'@' + echange.path() + u'/'};
    }
};

} // namespace bench
