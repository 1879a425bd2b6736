// The floor of a run's cost: a process linked to Qt Core, Gui and Widgets
// and to SQLite, that constructs no application (as VER does not), opens the
// same three bases, reads one row of each, writes an answer file beside the
// local base as every answer must be written (a temporary file, synced, then
// renamed, so that the host never reads half an answer) and ends. The
// start-up benchmark compares the program with it.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <sqlite3.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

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
    const QString dossier = QFileInfo(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QByteArray provisoire = QFile::encodeName(dossier + QStringLiteral("/.B_MIN.REP.provisoire"));
    const QByteArray reponse = QFile::encodeName(dossier + QStringLiteral("/B_MIN.REP"));
    const int fd = ::open(provisoire.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    static constexpr char kTexte[] = "3.1.0\r\n";
    ok = fd >= 0 && ::write(fd, kTexte, sizeof kTexte - 1) == ssize_t(sizeof kTexte - 1) &&
         ::fsync(fd) == 0 && ok;
    if (fd >= 0) ::close(fd);
    ok = ok && ::rename(provisoire.constData(), reponse.constData()) == 0;
    return ok ? 0 : 1;
}
