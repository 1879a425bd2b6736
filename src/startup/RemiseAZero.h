#pragma once
// Command RAZ: empties the billing movement tables of the group base after
// the professional's confirmation.
#include "common/DeclarationsEtat.h"
#include <QStringList>

// The tables emptied, in order.
const QStringList& TablesRemiseAZero();

// Asks for confirmation, then empties every table of the list, and the
// reservations of invoice numbers, in one transaction: all of them or, when
// one cannot be emptied, none, with a message that says so. A table the
// base lacks has nothing to empty.
void RemiseAZeroBase(db::BasesOuvertes& bases, const EtatRequete& requete, const Horloge& horloge,
                     dialogues::Dialogues& ihm);
