// The floor of a run's cost: a process linked to Qt Core, Gui and Widgets
// and to SQLite, that constructs no application (as VER does not), opens the
// same three bases, reads one row of each, writes an answer file beside the
// local base and ends. The start-up benchmark compares the program with it.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <sqlite3.h>

#include <cstdio>

namespace {
bool lireUneLigne(const QString& chemin) {
    sqlite3* base = nullptr;
    if (sqlite3_open_v2(chemin.toUtf8().constData(), &base, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(base);
        return false;
    }
    sqlite3_stmt* requete = nullptr;
    bool ok = sqlite3_prepare_v2(base, "SELECT name FROM sqlite_master LIMIT 1", -1, &requete, nullptr) ==
              SQLITE_OK;
    if (ok) ok = sqlite3_step(requete) != SQLITE_MISUSE;
    sqlite3_finalize(requete);
    sqlite3_close(base);
    return ok;
}
} // namespace

// Usage: ouverture_minimale <local base> <dictionary base> <group base>
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s local dico groupe\n", argv[0]);
        return 2;
    }
    bool ok = true;
    for (int i = 1; i < 4; ++i)
        ok = lireUneLigne(QString::fromLocal8Bit(argv[i])) && ok;
    QFile reponse(QFileInfo(QString::fromLocal8Bit(argv[1])).absolutePath() + QStringLiteral("/B_MIN.REP"));
    ok = reponse.open(QIODevice::WriteOnly) && reponse.write("3.1.0\r\n") > 0 && ok;
    return ok ? 0 : 1;
}
