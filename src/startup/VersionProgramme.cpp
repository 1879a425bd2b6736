/*
 * Builds the French texts of a date and of the program's version. TexteVersion takes its date from
 * DateLongue, and both date functions share one formatter, which differs only by the table of
 * month names it is given.
 */
#include "startup/VersionProgramme.h"

#include <array>

namespace {
constexpr std::array<const char*, 12> kMois = {"janvier",   "février", "mars",     "avril",
                                               "mai",       "juin",    "juillet",  "août",
                                               "septembre", "octobre", "novembre", "décembre"};
constexpr std::array<const char*, 12> kMoisAbreges = {"janv.", "févr.", "mars",  "avr.", "mai",  "juin",
                                                      "juil.", "août",  "sept.", "oct.", "nov.", "déc."};

// An invalid date leaves before its month serves as an index. Months run from 1 to 12, hence the -
// 1: 5 March 2004 takes entry 2.
QString dateAvecMois(const QDate& date, const std::array<const char*, 12>& mois) {
    if (!date.isValid()) return {};
    return QStringLiteral("%1 %2 %3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(QString::fromUtf8(mois.at(date.month() - 1)))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}
} // namespace

QString DateLongue(const QDate& date) {
    return dateAvecMois(date, kMois);
}
QString DateAbregee(const QDate& date) {
    return dateAvecMois(date, kMoisAbreges);
}

QString TexteVersion(const std::optional<QDate>& dateProgramme, int majeure, int mineure, int revision) {
    QString texte = QStringLiteral("Version %1.%2").arg(majeure).arg(mineure);
    if (revision > 1) texte += QStringLiteral(" Révision %1").arg(revision);
    // An invalid date counts as a missing one; otherwise the text would end on a bare " du ".
    if (dateProgramme && dateProgramme->isValid())
        texte += QStringLiteral(" du ") + DateLongue(*dateProgramme);
    return texte;
}
