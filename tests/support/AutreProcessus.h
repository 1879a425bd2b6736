#pragma once
// Another process on the same base file: it takes a lock, holds it until it
// is told to let go, so that lock conflicts between workstations can be
// tested. Started by fork; the child touches nothing but SQLite and its pipes.
#include <QString>
#include <sys/types.h>

namespace test {

class AutreProcessus {
public:
    // Lecture: a read transaction, which keeps a writer from committing.
    enum class Verrou { Lecture, Ecriture, Exclusif };
    // Returns once the child holds the lock; false when it could not take it.
    // Take it before this process holds a lock on the file: the child starts
    // as a copy of this process, SQLite's record of its locks included, and
    // would believe it holds what only this process holds.
    bool prendre(const QString& chemin, Verrou verrou);
    // Lets the lock go (the child rolls back) and waits for its end.
    void relacher();
    ~AutreProcessus() { relacher(); }

private:
    pid_t m_pid = -1;
    int m_ordre = -1;
};

} // namespace test
