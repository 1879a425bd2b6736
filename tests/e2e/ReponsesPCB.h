#pragma once
// What the whole runs of the card payment find in B_PCB.REP, and the exit
// code of a run that answered the failure.
#include <QByteArray>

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

} // namespace pcb
