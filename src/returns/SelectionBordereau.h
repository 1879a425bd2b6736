#pragma once
// What the transmission slip selection needs of the bases.
#include <QString>

namespace db {
class Base;
}

namespace retours {

// The date of the most recent lot among the transmitted care sheets
// (ETAT_TRANSMISSION), "DD/MM/YYYY"; empty when none of the five most
// recent rows has one or the table cannot be read.
QString GetLastDateBordtr(const db::Base& groupe);

} // namespace retours
