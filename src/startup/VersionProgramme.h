#pragma once
// The program's version, as VER answers it and the about box shows it.
#include <QDateTime>
#include <QString>
#include <optional>

// Kept in step with the version of the CMake project.
inline constexpr int kVersionMajeure = 3;
inline constexpr int kVersionMineure = 1;
inline constexpr int kVersionRevision = 0;

// "Version 3.1 du 05 mars 2004"; the revision is shown only above 1.
// Without a date (the program file could not be read) the " du …" part is left out.
QString TexteVersion(const std::optional<QDate>& dateProgramme, int majeure = kVersionMajeure,
                     int mineure = kVersionMineure, int revision = kVersionRevision);

// "DD MMMM YYYY" and "DD MMM YYYY" in French, whatever the machine's locale.
QString DateLongue(const QDate& date);
QString DateAbregee(const QDate& date);
