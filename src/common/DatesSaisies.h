#pragma once
// Dates typed by the user: the general reader of date fields with its
// messages, the check of a day, month and year, the reading of birth dates
// (which may be lunar dates) and the arrow-key stepping of a date field.
// A two-digit year takes the century 2000 below 30, else 1900.
#include "foundation/Dates.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

class Horloge;
struct DialoguesCommuns;
namespace dialogues {
class Dialogues;
}

// AnalyseSaisieDate results.
inline constexpr std::int16_t kDateAcceptee = 0;
inline constexpr std::int16_t kDateInvalide = 1;
inline constexpr std::int16_t kDateAmbigue = 2;
inline constexpr std::int16_t kDateAbsente = 3;

// NormaliseDate results.
inline constexpr std::int16_t kDateNaissanceRefusee = 0;
inline constexpr std::int16_t kDateNaissanceCalendaire = 1;
inline constexpr std::int16_t kDateNaissanceLunaire = 2;

// Key codes and shift states of the date fields.
inline constexpr std::int16_t kToucheHaut = 38;
inline constexpr std::int16_t kToucheBas = 40;

// Reads a typed date, gives the text back trimmed, rewritten as DD/MM/YYYY
// when accepted. Returns 0 accepted, 1 not a date, 2 ambiguous, 3 nothing
// typed; the refusal is shown under the title unless silent is non-zero.
// With no dialogs nothing is shown; the clock's year completes a date typed
// without one.
std::int16_t AnalyseSaisieDate(QString& texte, const QString& titre, std::int16_t silencieux,
                               dialogues::Dialogues* ihm, const Horloge& horloge);

// True when the day exists in that month of that year; a year below 100 is
// widened (and given back) once day and month are in range.
bool DateValideJMA(std::int16_t jour, std::int16_t mois, std::int16_t& annee);

// Birth dates: 0 refused, 1 a calendar date, 2 a lunar date; the text comes
// back trimmed, and as DD/MM/YYYY for 1 and 2.
std::int16_t NormaliseDate(QString& texte, const Horloge& horloge);

// The field's text after an arrow key: Up forwards, Down backwards, by a day
// (no modifier, 0), a month (Shift, 1) or a year (Ctrl, 2); anything else
// leaves the text unchanged.
QString DateFlecheHautBas(const QString& texte, std::int16_t touche, std::int16_t majuscule,
                          const Horloge& horloge);

// Gives the shared dialogs of the run (date entry and the others) this
// reader, with its messages, and this arrow-key stepping.
void InstallerSaisieDates(DialoguesCommuns& communs, const Horloge& horloge);
