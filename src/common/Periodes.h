#pragma once
// The period choices of the list windows: the fourteen labels, the bounds of
// each computed choice counted from today, and the default choice that each
// of the seven lists remembers in the text of PARAMETRES code 79.
#include "foundation/Dates.h"

#include <QStringList>
#include <cstdint>
#include <optional>
#include <utility>

namespace db {
struct BasesOuvertes;
}

// The labels in code order; code 0 is the custom period.
const QStringList& LibellesPeriodes();

// Bounds of a computed choice (codes 1 to 13) for the present moment;
// nullopt for code 0 and any other code (the user types the dates).
std::optional<std::pair<DateValeur, DateValeur>> BornesPeriodeCalculees(std::int16_t code,
                                                                        const DateValeur& maintenant);

// The default choice of list 1 to 7 in the stored text: its two-digit field,
// 0 when missing, blank or not a number; 1 for a list outside 1 to 7.
std::int16_t PeriodeParDefaut(const QString& periodesParDefaut, std::int16_t liste);

// Writes the code of the list into the text (padded to 12 characters when
// shorter). False, with the text untouched, for a list outside 1 to 7 or a
// code outside 1 to 99. The caller stores the text whole under code 79.
bool EnregistrePeriodeParDefaut(QString& periodesParDefaut, std::int16_t liste, std::int16_t code);

// The same over the run's text, read from and written to PARAMETRES code 79
// of the local base: read again at each list window's load, written whole at
// each store (so a store writes back the other lists' fields as last read).
QString LirePeriodesParDefaut(db::BasesOuvertes& bases);
bool EnregistrePeriodeParDefaut(QString& periodesParDefaut, db::BasesOuvertes& bases, std::int16_t liste,
                                std::int16_t code);
