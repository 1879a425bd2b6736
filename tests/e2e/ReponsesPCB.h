#pragma once
// What the whole runs of the card payment find in B_PCB.REP and in the
// local base's debits, and the exit code of a run that answered the failure.
#include "support/BaseTemporaire.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pcb {

inline const QByteArray kEchec = "ERR0999 Traitement non effectu\xE9\r\n";
// The exit code of a run whose answer is the failure line.
constexpr int kSansDebit = 1;

// The answer of a debit done: the amount with a point, "E" or "F".
inline QByteArray succes(const char* montant, const char* monnaie) {
    return QByteArray("ERR0000 Transaction d\xE9"
                      "bit effectu\xE9"
                      "e\r\n") +
           montant + "\r\n" + monnaie + "\r\n";
}

// The debits of the local base `base`, "cents:state", oldest first; a row
// closed whose answer its run did not say written reads as done (1).
inline QStringList DebitsNotes(const QString& base) {
    // A journal a kill left on the base is played back first.
    test::creerBase(base, {QStringLiteral("SELECT COUNT(*) FROM sqlite_master")});
    return test::lireSql(base, QStringLiteral("SELECT group_concat(Centimes || ':' || CASE WHEN Etat = 3 AND "
                                              "COALESCE(ReponseNonRemise, 0) <> 0 THEN 1 ELSE Etat END, ',') "
                                              "FROM (SELECT * FROM DEBITS_CB ORDER BY NoDebit)"))
        .split(u',', Qt::SkipEmptyParts);
}

} // namespace pcb
