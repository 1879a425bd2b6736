#pragma once
// What the engine, the form and the validation do with the sheet's act
// lines and the act being entered, and the dates they carry.
#include <QDate>
#include <QString>
#include <cstdint>

struct FeuilleSoins;
namespace dialogues {
class Dialogues;
}

// Re-dimensions the act lines to 0..Borne, keeping the lines that remain
// (Conserver) or starting from empty ones, then gives line Borne its
// defaults (Initialiser). The counts are the caller's.
void DimensionneActes(FeuilleSoins& feuille, std::int16_t Borne, bool Conserver, bool Initialiser);
// The defaults of a new line: empty texts, quantity and coefficient 1, zero
// amounts. An index outside the lines changes nothing.
void InitLigneActe(FeuilleSoins& feuille, std::int16_t Index);
void InitSaisieActe(FeuilleSoins& feuille);

// The latest act date of lines 1 to NbActes; a null date when there is no
// act. A line whose date cannot be read is skipped.
QDate DerniereDateActe(const FeuilleSoins& feuille);
// The date of care shown on the form; a null date, after its message, when
// the list of dates is shown empty or with a blank selection.
QDate DateDesSoins(const FeuilleSoins& feuille, dialogues::Dialogues& ihm);
// The distinct dates of act lines 1 to NbActes, as the lines hold them
// ("DD/MM/YYYY"), in date order, each followed by "|"; "" without act line.
QString GetDatesActesTriees(const FeuilleSoins& feuille);
