#pragma once
// Dates and times in the forms the data files and the arithmetic use.
// The short time form is always "h:mm AM" / "h:mm PM" with English markers,
// whatever the locale: files and recalculation read it back.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace platform {

// "YYYY-MM-DD"; an invalid date gives "".
QString sqlDate(const QDate& date);
// Reads "YYYY-MM-DD" (also "YYYY-M-D", with an optional time after a
// blank). Anything else gives an invalid date.
QDate parseSqlDate(const QString& text);
// "YYYY-MM-DD HH:MM:SS".
QString sqlDateTime(const QDateTime& dt);

// Seconds since 1904-01-01 00:00 local time (the count the data files keep
// in their hidden date-key columns and for the last backup).
qint64 totalSeconds(const QDateTime& dt);
qint64 totalSeconds(const QDate& date); // at 00:00 local time
QDateTime fromTotalSeconds(qint64 seconds);

// "h:mm AM"/"h:mm PM" (no leading zero on the hour, 12 for noon/midnight).
QString shortTime(const QTime& time);
// "h:mm:ss AM" / "h:mm:ss PM".
QString longTime(const QTime& time);
// Reads a time of day from 12-hour ("1:05 PM", "1:05:30 pm", "12:00 AM")
// or 24-hour ("13:05", "13:05:30") text. Gives an invalid time for text
// that is not a time.
QTime parseTime(const QString& text);

// Date forms shown to the user, from the user's locale:
// short ("12/13/26"), abbreviated ("Dec 13, 2026") and long
// ("Sunday, December 13, 2026").
QString shortDate(const QDate& date);
QString abbreviatedDate(const QDate& date);
QString longDate(const QDate& date);

// A date in this computer's own forms alone: the SQL date, then the
// locale's short form in its order of day, month and year and with its
// marks, the day and the month with or without a leading zero and the year
// of two digits or four ("01/12/26", "1/12/2026" and "01/12/2026" are
// 1 December 2026 in Britain and France, 12 January in the US; "01.12.26"
// in Germany), a year of two digits in 1950 to 2049; then its abbreviated
// and long forms. Never another order: a text that does not read in this
// computer's order ("13/12/26" in the US) gives an invalid date, as does
// a day outside the calendar.
QDate parseComputerDate(const QString& text);
// The one lenient date parser: this computer's forms (parseComputerDate),
// then the English forms "Dec 13, 2026" and "12/13/2026". Gives an invalid
// date when nothing matches.
QDate parseDate(const QString& text);
// A date whose year of four digits tells which number it is, read where it
// reads one way: the year first, then month and day, with slashes
// ("2026/12/01"), or the year last, with month and day in the order and
// with the separator of this computer's short form ("12/01/2026" in the
// US, "01/12/2026" in Britain, "01.12.2026" in Germany). Where the short form
// puts the year first, a date with the year last reads two ways and is no
// date here; so is any other text, and a month or day outside the calendar.
QDate parseFourDigitYearDate(const QString& text);

// The clocks of the application (the services' clocks, replaced in tests):
// the wall clock, and the measuring clock in milliseconds, which runs on
// through sleep and never moves with the wall clock (see Services::uptimeMs).
QDateTime now();
QDate today();
qint64 uptimeMs();
// How long the computer has slept, in milliseconds, counted from an
// arbitrary start: the measuring clock runs on through a suspend while the
// monotonic clock stands, so this grows by each sleep and by nothing else.
// An event loop held up, or a process stopped, moves both clocks alike and
// is no sleep. The difference of two readings is the sleep between them.
qint64 asleepMs();
// The sleep between two readings of asleepMs: 0 below a second, which is
// the two clocks read a moment apart and no sleep.
qint64 sleptBetween(qint64 asleepBefore, qint64 asleepAfter);

} // namespace platform
