#pragma once
// The period list of the list windows and its two date fields.
#include "foundation/Dates.h"

#include <cstdint>

class QComboBox;
class QLineEdit;

// Empties the list, adds the fourteen period labels in code order and
// selects the custom period.
void ChargeListePeriodes(QComboBox& liste);

// Codes 1 to 13: computes the bounds for the present moment, writes them into
// the fields as DD/MM/YYYY and disables the fields; true. Any other code
// enables the fields and changes nothing else; false.
bool BornesPeriode(std::int16_t code, const DateValeur& maintenant, DateValeur& debut, DateValeur& fin,
                   QLineEdit& champDebut, QLineEdit& champFin);
