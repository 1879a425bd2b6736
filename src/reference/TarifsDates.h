#pragma once
// The two dated tariffs of a tariff row ("CODES ACTES", "Depassements"): a
// first tariff, a second one and the date from which the second applies (on
// that date included); without a date the first always applies.
#include <QDate>

namespace db {
class Valeur;
}

// The application date of a tariff row: a date column, or a text written
// "DD/MM/YYYY" (or ISO). A null date when the field is null, empty or no
// date: the first tariff then applies.
QDate DateApplicationTarif(const db::Valeur& champ);
// True when the second tariff applies at that date: an application date is
// present and the date is on or after it.
bool SecondTarifApplicable(const QDate& dateApplication, const QDate& dateTarif);
