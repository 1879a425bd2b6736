#pragma once
// The date of care shown on the sheet and what the rest of the program asks
// about the dates of its acts: the date box's entering, leaving and arrow
// keys, the choice of a date in the list of dates, the earliest date of a
// prior agreement and the acts that straddle the change to the euro. Logic
// on the run's sheet; the window's events call it.
#include <QDate>
#include <cstdint>

struct ContexteExecution;
struct FeuilleSoins;

// Entering the date box while the date shown has a cotation or travel
// allowances: the warning that changing the date needs the cotation
// cancelled. True when it was shown (the focus then goes to "&Ok").
bool Date_GotFocus(ContexteExecution& ctx);
// Leaving the date box: the typed date rewritten as DD/MM/YYYY and the
// allowance tariffs of that date selected; a date refused by the parser
// gives way to the last date accepted. False when refused (the box keeps
// the focus).
bool Date_LostFocus(ContexteExecution& ctx);
// An arrow key in the date box: the date one day, month (Shift) or year
// (Ctrl) forward (up) or back (down).
void Date_KeyDown(ContexteExecution& ctx, std::int16_t touche, std::int16_t majuscule);
// A row picked in the list of dates by the user: the allowance tariffs and
// the amounts of that date. Nothing while the program itself changes the
// row.
void fpDate_Selection(ContexteExecution& ctx);

// The earliest prior-agreement date of the act lines; a null date when no
// line has one.
QDate GetFirstDateEP(const FeuilleSoins& f);
// False when the sheet holds acts before 01/01/2002 and acts on or after
// it (a date that cannot be read counts as after).
bool TestCompatibiliteDatesAvecPassageEuro(const FeuilleSoins& f);
