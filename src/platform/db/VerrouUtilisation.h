#pragma once
// Who has a base file open. SQLite holds no lock on a file between two
// transactions, so nothing in it tells that another workstation has the
// base open; the repair and the compaction, which rewrite the whole file,
// must know it. Every opening of a base holds a shared lock on a small file
// beside it (".<base name>-verrou"), a repair or a compaction an exclusive one:
// the maintenance of a base in use is refused, as the old engine refused
// it, and no run opens a base while its maintenance goes on.
//
// The same exclusive lock keeps workstations apart on a file of a folder
// they share (an accounting program's exchange or import file): a lock
// file beside it, with the folder's permissions while the file is not made.
//
// The lock is an open-file-description lock of the system: it goes with
// the process however it ends, and a separate file keeps it clear of the
// locks SQLite takes on the base itself.
#include "platform/db/Erreur.h"

#include <QString>

namespace db {

class VerrouUtilisation {
public:
    enum class Mode { Partage, Exclusif };

    VerrouUtilisation() = default;
    ~VerrouUtilisation();
    VerrouUtilisation(const VerrouUtilisation&) = delete;
    VerrouUtilisation& operator=(const VerrouUtilisation&) = delete;

    // Takes the lock of the base `cheminBase`, waiting at most `attenteMs`
    // for a holder of the other kind to let go. 3356 when another process
    // still holds it; 3051 when the lock file cannot be made or opened for
    // the kind asked. A lock file that another user made is given the
    // base's owner, group and permissions, so that every user who may open
    // the base may lock it.
    Erreur prendre(const QString& cheminBase, Mode mode, int attenteMs);
    void liberer();
    bool tenu() const { return m_fd >= 0; }
    // The descriptor that holds the lock (-1 when not held): a program
    // started with it inherited holds the lock as long as it runs.
    int descripteur() const { return m_fd; }

    static QString cheminVerrou(const QString& cheminBase);
    // This process holds the exclusive lock of that file (a caller up the
    // stack took it): what it guards may be written without taking it again.
    static bool tenuExclusifIci(const QString& cheminBase);

private:
    int m_fd = -1;
    QString m_exclusif; // the file whose exclusive lock this object holds
};

} // namespace db
