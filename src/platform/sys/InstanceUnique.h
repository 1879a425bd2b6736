#pragma once
// One run at a time: a lock file in a folder, held with flock for the life
// of the object. The kernel drops the lock when the process ends, however
// it ends, so a crashed run never blocks the next.
#include <QString>

class InstanceUnique {
public:
    // `nom`: the lock file's name in the folder; `droits`: its mode when
    // made (the process's mask applied).
    explicit InstanceUnique(const QString& repertoire, const QString& nom = nomFichierVerrou(),
                            unsigned droits = 0600);
    ~InstanceUnique();
    InstanceUnique(const InstanceUnique&) = delete;
    InstanceUnique& operator=(const InstanceUnique&) = delete;

    enum class Prise {
        Prise,      // this process holds the lock (or already held it)
        Occupee,    // another run holds it, or no regular file stands at its name
        Impossible, // the lock file cannot be opened (a folder missing or closed)
    };
    Prise prendre();
    // True when this process now holds the lock; false when another run
    // holds it or the lock file cannot be opened.
    bool acquerir() { return prendre() == Prise::Prise; }
    void liberer();

    static QString nomFichierVerrou() { return QStringLiteral("carvonel.lck"); }

private:
    QString m_chemin;
    unsigned m_droits;
    int m_fd = -1;
};
