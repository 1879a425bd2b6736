#pragma once
// The prescribers' table PRESCRIPTEUR of the group base, as the care sheet
// lists it.
#include <QStringList>

namespace db {
class Base;
}

// One row per prescriber in the order of the table's key: name, tab,
// identification number, tab, discipline. Empty when the table has no row or
// cannot be read.
QStringList RemplirListePrescripteurs(const db::Base& groupe);
