#pragma once
// Arithmetic on session times, as plain functions over the cell texts of a
// list row. The project window keeps its rows in its lists; it copies a row
// into a ListRow, calls these, and writes the cells back. Nothing here looks
// at a window, a global setting or the clock: settings and "now" are
// arguments.
//
// Texts are read leniently, as the rest of the application reads them: a
// number is the number a text begins with (0 when there is none), and a
// whole number drops its fraction toward zero.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace sessionMath {

// One row of a project window list: its cell texts and its check box
// (on means billed; only rows with the box off count in the totals).
struct ListRow {
    QStringList cells;
    bool checked = false;
    // Who the row is, whatever its cells become: a number it keeps through
    // every edit, sort, save and merge (0: none given yet), so that a
    // corrected Start or date, or two rows alike, are still known apart.
    quint64 id = 0;
    // The row a piece split off from, by its id (0: none).
    quint64 splitFrom = 0;
    // The id was worked out from the row's line in a file that holds none
    // (an older release wrote it): every reader of that file works out the
    // same one, but it says only what the line holds, not who the row is.
    bool idDerived = false;
};

// Columns of a session row.
namespace sessionCol {
enum : int {
    Date = 0,        // "YYYY-MM-DD"
    Start = 1,       // time of day, short time form
    End = 2,         // time of day, short time form
    Pause = 3,       // whole minutes paused
    Time = 4,        // net duration, H:MM
    Rate = 5,        // rate per hour; empty means the project's rate
    Amount = 6,      // money, "#####0.00"
    Description = 7,
    Minutes = 8,     // net duration in whole minutes (rounded as worked out from the times)
    Billed = 9,      // "billed" / "notbilled", as the data file keeps it
    Notes = 10,
    DateKey = 11,    // the date as total seconds, for ordering
    Category = 12,
    Count = 13,
};
}

// Columns of expense and flat-rate rows; payment rows use Date,
// Description, Amount, Billed and DateKey.
namespace itemCol {
enum : int {
    Date = 0,
    Description = 1,
    Amount = 2,
    TaxPercent = 3,
    Tax = 4,
    Total = 5,
    Billed = 6,  // "billed" / "notbilled"
    DateKey = 7, // flat-rate and payment rows
};
}

// A cell's text; "" for a column the row does not have.
QString cell(const ListRow& row, int column);
// Sets a cell, growing a short row with empty cells first.
void setCell(ListRow& row, int column, const QString& text);

// Rounding of session lengths: when on, lengths are rounded up to the next
// multiple of step minutes.
struct Rounding {
    bool on = false;
    qint64 step = 0;
};

constexpr qint64 kMinutesPerDay = 24 * 60;

// The largest number of minutes (either way) a session, a pause or a
// rounding step can have: about 1.9 million years. Whole numbers read from
// cells are kept within it, so that sums and products of a few of them
// cannot overflow.
constexpr qint64 kMinutesLimit = 1'000'000'000'000LL;

// ---- The session clock --------------------------------------------------

// "HH:MM:SS" for an elapsed time. Whole days stay in the hours, so a session
// of a day and an hour reads "25:00:00"; hours have at least two digits.
QString clockText(qint64 seconds);

// The whole minutes shown by a clock text: hours × 60 + minutes, seconds
// dropped ("01:11:40" gives 71, "25:00:10" gives 1500).
qint64 clockMinutes(const QString& clockText);

// ---- Pauses -------------------------------------------------------------

// A pause's length in whole minutes, halves away from zero: 29 s give 0,
// 30 s give 1, 89 s give 1, 90 s give 2.
qint64 pauseMinutes(qint64 pauseSeconds);

// The minutes a timed session books: the seconds it worked (measured, its
// pauses left out) rounded once to the nearest minute, as pauseMinutes
// rounds, less what its Pause cell holds beyond its measured pauses
// rounded once (a pause the user typed in while it ran). 1790 s worked
// book 30 minutes whether they were paused in ten pieces or in one.
qint64 workedMinutes(qint64 workSeconds, qint64 pauseSeconds, const QString& pauseCell);

// The Pause cell after a pause of the given minutes: its number plus the
// minutes ("5" and 2 give "7"; "" and 2 give "2").
QString addPause(const QString& pauseCell, qint64 minutes);

// ---- Reading times and durations ----------------------------------------

// Minute of the day (0..1439) of a Start or End text: "9:05 AM" is 545,
// "12:05 AM" 5, "1:30 PM" 810, "17:45" 1065; seconds are ignored. A text the
// platform's time parser rejects is read leniently (hour before the first
// ":", minutes after it, AM/PM from the last two characters).
int minuteOfDay(const QString& timeText);

// The one reader of durations, typed into a Time cell or read from an
// imported file: hours and minutes "1:30" (minutes two digits below 60),
// with seconds "1:30:45" (dropped, as the session clock drops them),
// decimal hours with a point or a comma "1.5", "1,5", ".25" (to the nearest
// minute) or whole hours "2"; at most nine digits of hours, blanks around
// ignored, a leading "-" gives negative minutes. Nothing for any other text
// ("x", "1:5", "1:60", "1:30 PM", digits of other scripts, "").
std::optional<qint64> readDuration(const QString& text);

// A Time that a spreadsheet wrote as a clock time with its AM or PM, having
// taken a duration under a day for a time of day: "01:30:00 AM" is 1:30,
// "12:45:00 AM" 0:45, "12:30:00 PM" 12:30, "01:30:00 PM" 13:30 (seconds
// dropped). It reads one way; a clock time without AM or PM ("13:30:00")
// is read by readDuration already. Nothing for any other text. For the
// importers alone: typed into a Time cell, "1:30 PM" is a slip for a Start
// or an End and is refused.
std::optional<qint64> readClockDuration(const QString& text);

// The minutes of a Pause cell: whole minutes, 0 or more; an empty cell is
// 0. Nothing for anything else ("-5", "1.5", "0:30", "abc").
std::optional<qint64> readPause(const QString& text);

// The minute of the day of a Start or End as typed or imported: what the
// platform's time reader reads ("9:05 AM", "13:30", "1:30:15 PM"); nothing
// for a text it cannot read ("abc", "0900", "25:00", full-width digits).
std::optional<int> readTimeOfDay(const QString& text);

// ---- Rounding and the Time column ---------------------------------------

// The whole minutes of the text rounded up to the next multiple of step;
// a multiple stays as it is. A step of 0 or less leaves the minutes as they
// are (no division by zero). Remainders take the sign of the minutes, so
// with a step of 5, -7 gives 0 and -3 gives 5.
qint64 roundTime(const QString& minutesText, qint64 step);

// The minutes a Minutes cell counts for: its whole number. A length is
// rounded where it is worked out from a row's Start, End and Pause
// (recalcRowTime), never where it is counted: a length stated without
// times is the row's own, which a rounding could not give back, and a
// stored length is what the row was charged for.
qint64 countedMinutes(const QString& minutesText);

// H:MM for a count of minutes: 5 is "0:05", 65 "1:05", 1505 "25:05",
// -15 "-0:15".
QString hmText(qint64 minutes);

// Rewrites the Time column of every row from its Minutes column: the
// minutes the row is charged for (a billed row the minutes it was billed
// with, whatever the rounding is now).
void convertToHM(QList<ListRow>& rows);

// ---- One row ------------------------------------------------------------

// A new session row started at now, with the given rate text.
ListRow startSessionRow(const QDateTime& now, const QString& rateText);

// Completes a stopped session's row before it is recalculated: End = now,
// Time and Minutes from the clock's minutes, Pause "0" when empty.
void stopSessionRow(ListRow& row, qint64 clockMinutes, const QDateTime& now,
                    const Rounding& rounding);

// Whether the wall clock's time of day moved against the measuring clock
// between two moments (a daylight-saving change, a setting of the clock, a
// change of time zone): the times of day then lie apart by a minute or more
// beyond measuredMs, the time the measuring clock counted between them.
// Moments that are not valid never moved.
bool wallClockMoved(const QDateTime& wallStart, const QDateTime& wallEnd, qint64 measuredMs);

// Completes a timed session's row up to `end` (its stop, or a save while it
// runs) with the minutes it worked (workedMinutes). The row keeps them:
// where its whole-minute Start, End and Pause give them, the End is the
// clock's `end`; where they do not (seconds dropped from the Start and the
// End, a wall clock that moved while it ran), its End is given on the
// clock as it stood at the Start (Start + minutes + Pause), so that Start,
// End, Pause and Time agree and every later recalculation keeps them; the
// Pause stays the pauses taken. Returns whether the wall clock moved and
// that End differs from the clock's `end`: the user is told.
bool bookTimedSession(ListRow& row, qint64 measuredMinutes, bool wallClockMoved,
                      const QDateTime& end, const Rounding& rounding);

// Recomputes a row's Minutes and Time from its Start, End and Pause. A row
// whose Start or End is empty is left alone (returns false). An End whose
// hour is below the Start's means the session ran past midnight; an End
// earlier in the same hour gives negative minutes. A row whose stored
// length exceeds its times' span by whole days (a timed session of more
// than 24 hours) keeps them.
bool recalcRowTime(ListRow& row, const Rounding& rounding);

// A stored row that holds no minutes, recalculated as recalcRowTime does,
// except that times giving it fewer than 0 minutes (a pause longer than the
// session, an End before the Start, as a hand-made file may hold) never
// turn it negative: it takes 0 minutes, and its Pause (0 for one below 0)
// or End comes to agree with them (keepRowTime). The same result as
// recalcRowTime.
bool recalcStoredRowTime(ListRow& row, const Rounding& rounding);

// A row with Start and End that comes with its net minutes (0 or more: an
// imported row stating its Time) keeps them as stated, never rounded
// again, and its Pause is never below 0: its own Pause stays when it gives
// them (a long session's whole days included); minutes within the span
// leave what lies between as the Pause; minutes beyond it are a session
// over whole days when the pause that leaves is shorter than the minutes
// themselves (the delimited export of a session over a day has no Pause
// column), and otherwise move the End as typing that Time does. Then the
// row is recalculated, unrounded (returns its result: false, the row
// unchanged, when Start or End is empty).
bool keepRowTime(ListRow& row, qint64 minutes);

// Whose a session row's date is: one the user gave (typed, picked, pasted,
// imported, stored in the file), or the day a new row was added on, which
// the row carries from its creation until the user gives it one.
enum class RowDate { Given, AddedToday };

// After the user typed a Time: moves End to Start + Time + Pause, or, with
// no Start, Start to End - Time - Pause, or, with neither, ends the session
// now and puts its Start back by the Time and the Pause in the time that
// really elapsed (so across a change of the clocks too), its End then on
// the clock as it stood at the Start, so that Start, End and Time agree. A
// row dated by the user keeps its date; a row dated the day it was added
// takes the day its Start lies in (a day earlier for 3:00 typed at 1:34
// AM), with its date key. Then recalculates the row (returns its result).
// The typed Time is the net time, so it survives the recalculation. An
// empty Time is 0; one that readDuration does not read, or below 0, changes
// nothing (returns false): the cell is refused where it is typed.
bool adjustElapsedTime(ListRow& row, const QDateTime& now, const Rounding& rounding, RowDate date);

// Sets the Pause of a row (a text readPause reads) and, when it has Start
// and End, moves its Minutes by the change, so that the next recalculation
// finds the whole days of a session over a day as before and adds none for
// a long pause.
void changePause(ListRow& row, const QString& pauseText);

// Whether a row's Start, End and Pause give it fewer than 0 minutes, and
// why: its times alone, or a pause longer than the session (unrounded;
// whole days as recalcRowTime finds them). None for a row without Start or
// End.
enum class TimeProblem { None, EndsBeforeStart, PauseTooLong };
TimeProblem negativeTime(const ListRow& row);

// Raises a stopped session of the given (clock) minutes to the minimum
// charge time (whole minutes as text): the Time becomes the minimum and End
// moves to match, pauses left out. Returns whether it changed the row.
bool doMinCharge(ListRow& row, qint64 minutes, const QString& minChargeTime,
                 const QDateTime& now, const Rounding& rounding);

// ---- Date keys ----------------------------------------------------------

// For every row whose column 0 is a date, the given column becomes the
// date's total seconds; rows without a date keep their cell.
void doTotalSecs(QList<ListRow>& rows, int column);

// The date key of one session row: its date plus its minutes (kept within
// the day). A row whose date does not parse keeps its key.
void reCalcTotalSecs(ListRow& row);

// ---- Intervals ----------------------------------------------------------

// The autosave period in milliseconds for an interval in minutes: at least
// one minute, at most what a timer period can hold.
int autoSavePeriodMs(qint64 minutes);

// The idle interval in minutes from its preference text; an empty, zero,
// negative or non-numeric text gives the default of 15.
double idleIntervalMinutes(const QString& intervalText);

// Whether the idle prompt is due after this many still seconds.
bool idlePromptDue(qint64 idleSeconds, const QString& intervalText);

// A stillness or a sleep as the idle question names it, whole minutes:
// "15 min", "2 h 0 min"; under a minute in seconds, "40 s".
QString stillnessText(qint64 seconds);

// ---- The session clipboard ----------------------------------------------

// The session clipboard's text for the rows: each cell followed by "@#@",
// each row followed by a carriage return. A cell's "%", "@", CR and LF are
// written as "%25", "%40", "%0D" and "%0A", so that no cell text can be
// taken for a separator.
QString sessionClipboardText(const QList<QStringList>& rows);
// The rows of a session clipboard text, cells decoded; the empty piece
// after the last separator of a row and after the last row is no cell or
// row.
QList<QStringList> sessionClipboardRows(const QString& text);

} // namespace sessionMath
