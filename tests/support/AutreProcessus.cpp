/*
 * Forks a child that opens the base, takes the asked lock and holds it until told to stop. Two
 * pipes link the processes: one brings back whether the lock was taken, the other carries the
 * order to let go. A failed attempt leaves the child waiting too, so relacher ends it in both
 * cases.
 */
#include "support/AutreProcessus.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test {

bool AutreProcessus::prendre(const QString& chemin, Verrou verrou) {
    const QByteArray c = chemin.toUtf8();
    int pret[2], ordre[2];
    if (pipe(pret) != 0 || pipe(ordre) != 0) return false;
    m_pid = fork();
    if (m_pid == 0) {
        close(pret[0]);
        close(ordre[1]);
        // Another workstation shares nothing with this one: no descriptor
        // of the parent (they would hold the parent's locks on the bases'
        // usage files) stays open in the child.
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != pret[1] && fd != ordre[0]) close(fd);
        sqlite3* db = nullptr;
        char ok = 'n';
        if (sqlite3_open_v2(c.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            // A plain BEGIN takes no lock in SQLite; the SELECT is what starts the read
            // transaction.
            const char* sql = verrou == Verrou::Exclusif  ? "BEGIN EXCLUSIVE"
                              : verrou == Verrou::Lecture ? "BEGIN; SELECT COUNT(*) FROM sqlite_master"
                                                          : "BEGIN IMMEDIATE";
            if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) ok = 'o';
        }
        [[maybe_unused]] auto w = write(pret[1], &ok, 1);
        char fin;
        [[maybe_unused]] auto r = read(ordre[0], &fin, 1);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        // Skips the exit handlers inherited from the test program.
        _exit(0);
    }
    close(pret[1]);
    close(ordre[0]);
    m_ordre = ordre[1];
    char ok = 'n';
    // A child that dies before reporting closes the pipe, so the read returns 0 and the result is
    // false.
    const bool lu = read(pret[0], &ok, 1) == 1;
    close(pret[0]);
    return lu && ok == 'o';
}

void AutreProcessus::relacher() {
    if (m_pid <= 0) return;
    const char fin = 'f';
    [[maybe_unused]] auto w = write(m_ordre, &fin, 1);
    close(m_ordre);
    int statut = 0;
    waitpid(m_pid, &statut, 0);
    m_pid = -1;
}

} // namespace test
