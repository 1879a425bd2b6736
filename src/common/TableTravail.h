#pragma once
// The work tables a print fills in a base that workstations share (the
// group base's LISTE_FSE, the receipts base's TMP_FS, PMT_HPT_VIR, JOURNAL,
// PMTBORDREM): every row carries the run's key in the field "Edition", the
// report reads only the rows of that key (its filter "Edition"), and a fill
// is one write transaction, all or nothing. No workstation ever prints, or
// empties, another's rows, and a fill that failed is never printed. A base
// made before the key gets its field at its first fill.
//
// The key says whose the rows are: this machine's process space (its name,
// boot and process-number space, EspaceProcessus), the process and when it
// started (CleRunTravail). A run killed in a print leaves its rows; the next
// fill of the table in the same space removes them, in its transaction,
// once the system says that process does not exist (or that its number now
// names a process started at another time). A process the system hides or
// cannot tell about is alive. Another space's rows (another machine, a
// container, a machine of the same name, an earlier boot) are never
// removed on a guess.
#include "platform/db/Moteur.h"

#include <QList>
#include <QString>
#include <utility>

namespace db {
struct BasesOuvertes;
}

inline const QString kChampEditionTravail = QStringLiteral("Edition");

// A new key for a run's rows, at most 38 characters: the process space,
// the process's number and its start, and a random part, in that order,
// between dots.
QString CleRunTravail();
// True when the key names a run of this process space that the system says
// is over; false for a running process, another space's key, a key of
// another form, or a process the system hides or cannot tell about.
bool CleRunTerminee(const QString& cle);
// Removes the rows of `table` whose key (field `champ`) names a run of this
// process space that is over; meant for the inside of the caller's write
// transaction.
db::Erreur ViderRunsTermines(const db::Base& base, const QString& table, const QString& champ);

// One fill of a work table: inside a write transaction on its base it
// empties the run's rows, then takes the rows written through it, each with
// the run's key; terminer() commits them. Destroyed without that, the table
// is left as it was.
class RemplissageTravail {
public:
    RemplissageTravail(db::BasesOuvertes& bases, const db::Base& base, const QString& table,
                       const QString& cle);
    ~RemplissageTravail();
    RemplissageTravail(const RemplissageTravail&) = delete;
    RemplissageTravail& operator=(const RemplissageTravail&) = delete;

    // The first failure so far (a failed row fails the fill).
    const db::Erreur& erreur() const { return m_erreur; }
    const QString& cle() const { return m_cle; }
    // The rows written so far.
    int lignes() const { return m_lignes; }
    // A row of those values, by field name, and the run's key.
    bool ajouter(const QList<std::pair<QString, db::Valeur>>& valeurs);
    // The table open for a row the caller writes itself, then reports
    // through ligneEcrite (its saving's outcome).
    db::Recordset& table() { return m_table; }
    bool ligneEcrite(const db::Erreur& e);
    // A failure met beside the rows (a source that cannot be read): the
    // fill fails.
    void echouer(const db::Erreur& e);
    db::Erreur terminer();

private:
    db::BasesOuvertes& m_bases;
    QString m_cle;
    db::Erreur m_erreur;
    db::Recordset m_table;
    bool m_ouverte = false;
    int m_lignes = 0;
};

// Removes the run's rows of the table once its report is printed.
void ViderTableTravail(const db::Base& base, const QString& table, const QString& cle);
