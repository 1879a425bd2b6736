#pragma once
// One run at a time: a lock file in the private temporary folder, held with
// flock for the life of the object. The kernel drops the lock when the
// process ends, however it ends, so a crashed run never blocks the next.
#include <QString>

class InstanceUnique {
public:
    explicit InstanceUnique(const QString& repTemporairePrive);
    ~InstanceUnique();
    InstanceUnique(const InstanceUnique&) = delete;
    InstanceUnique& operator=(const InstanceUnique&) = delete;

    // True when this process now holds the lock (or already held it); false
    // when another run holds it or the lock file cannot be opened.
    bool acquerir();
    void liberer();

    static QString nomFichierVerrou() { return QStringLiteral("carvonel.lck"); }

private:
    QString m_chemin;
    int m_fd = -1;
};
