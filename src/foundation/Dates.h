#pragma once
// Date texts of the system, their conversions, and the calendar arithmetic
// the list windows filter on. A date value is a QDateTime held in UTC: a
// wall-clock date and time with no time zone, so that no result depends on
// the machine's zone or its daylight-saving changes.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

class Horloge;

using DateValeur = QDateTime;

// A date value at the given wall-clock time (00:00 by default).
DateValeur DateValeurDe(const QDate& date, const QTime& heure = QTime(0, 0));
// The zero date, 30 December 1899 at 00:00: what an unreadable date gives.
DateValeur DateZero();
bool EstDateZero(const DateValeur& d);
// The run's present moment as a date value (the clock's wall-clock time).
DateValeur Maintenant(const Horloge& horloge);

// "DD/MM/YYYY"; the zero date writes as "30/12/1899" like any other date,
// a null date as the empty text.
QString FormatJJMMAAAA(const QDate& date);
// "YYYYMMDD", as the cards and the bases' key columns write a date; a null
// date as the empty text.
QString FormatAAAAMMJJ(const QDate& date);
// The same from its parts, written as they are even when they form no
// calendar date (a lunar birth date "35/14/1960").
QString FormatJJMMAAAA(int jour, int mois, int annee);
// A two-digit year typed by the user: the century 2000 below 30, else 1900.
int AnneeSurQuatreChiffres(int annee);
// A date text as the program stores and shows it, read back: "DD/MM/YYYY"
// (one-digit day and month accepted) or the ISO "YYYY-MM-DD" of a base's
// date column. A null date when the text is none of these or no calendar day.
QDate LireDateTexte(const QString& texte);

// The fixed writings of a date that files, cards and tables carry, each read
// exactly as written: two digits where the writing shows two.
enum class FormatDate {
    JJMMAAAA,       // "dd/MM/yyyy"
    JMAAAA,         // "d/M/yyyy", one or two digits for the day and the month
    AAAAMMJJBarres, // "yyyy/MM/dd"
    Iso,            // "yyyy-MM-dd"
    AAAAMMJJ,       // "yyyyMMdd"
    JJMMAAAASur8,   // "ddMMyyyy"
};
// A null date when the text is not that writing of a calendar day.
QDate LireDateAuFormat(const QString& texte, FormatDate format);
enum class FormatDateHeure {
    AAAAMMJJHHMM, // "yyyyMMddHHmm"
    Iso,          // "yyyy-MM-dd HH:mm:ss"
};
QDateTime LireDateHeureAuFormat(const QString& texte, FormatDateHeure format);

// The free-form reading: two or three parts cut at runs of blanks, "/" and
// "-": day (1-2 digits), month (1-2 digits or a French month name in full,
// any case, accents included), year (2 or 4 digits); a missing year is the
// current year (no current year given: not a date).
std::optional<QDate> LireDateLibre(const QString& texte, std::optional<int> anneeCourante);
// "MM/DD/YYYY", the form of date literals between "#" in query text.
QString FormatLitteralRequete(const QDate& date);

// YYYYMMDD to the decimal text of the integer DDMMYYYY (leading zeros go);
// the empty text gives the empty text. nullopt when the characters do not
// form a number: the caller's conversion error.
std::optional<QString> DateEnEntierJJMMAAAA(const QString& aaaammjj);
// DD/MM/YYYY[...] to MM/DD/YYYY[...], whatever followed position 10 kept.
QString InverserJourMois(const QString& jjmmaaaa);
// DDMMYY to DDMMYYYY: 30-99 take 1900; 00-29 take 2000 unless that date lies
// after today, then 1900. "000000" gives "00000000".
QString DateSur8(const QString& jjmmaa, const Horloge& horloge);
// DDMMYY to DDMMYYYY, always in the century 2000. No check.
QString DateSur8An2000(const QString& jjmmaa);
// YYYYMMDD to a date value at 00:00; the zero date when it is no calendar
// date (empty, "00000000", letters, 31 February, a month above 12).
DateValeur DateDepuisAAAAMMJJ(const QString& aaaammjj);
// YYYYMMDD to DD/MM/YYYY without any check: the empty text gives "//".
QString FormatDateAAAAMMJJ(const QString& aaaammjj);
// The same, except that the empty text gives the empty text.
QString DateAAAAMMJJVersTexte(const QString& aaaammjj);

// Days of the date's month.
std::int16_t NbJoursMois(const QDate& date);
// The date moved by one unit (0 day, 1 month, 2 year), backwards when asked;
// any other unit returns it unchanged. Day steps keep the time of day; month
// and year steps give 00:00 and wrap the years 1900 and 2100 into each other.
DateValeur DecaleDate(const DateValeur& date, std::int16_t unite, bool arriere);
// dernier: the last day of the date's month. Else the first day of the month
// count - 1 months before the date's month. Zero date when it cannot be formed.
DateValeur BornesMois(bool dernier, const DateValeur& date, std::int16_t nombre);
// Kind 1 the calendar quarter, 2 the half-year, any other the year.
void BornesTrimestreSemestre(std::int16_t type, const DateValeur& date, DateValeur& debut, DateValeur& fin);
// Kind 1 the week, Monday to Sunday, keeping the time of day; kind 2 the
// fortnight (1st-15th or 16th-last) at 00:00; any other kind changes nothing.
void BornesSemaineQuinzaine(std::int16_t type, const DateValeur& date, DateValeur& debut, DateValeur& fin);
