#pragma once
// The custom delimited import as plain functions: session rows made from
// the lines of a comma- or tab-separated text by field numbers the user
// gives, with the date read in one of three forms.
//
// Each record (a line) is split into fields at the delimiter; field n
// (from 1) is the n-th of them, spaces kept; a number past the last field,
// or below 1, gives the empty text. Quoted fields are read as RFC 4180 has
// them, with the comma and the Tab alike, so the application's own exports
// read back cell for cell: a field that begins with a double quote runs to
// the quote that closes it and may hold delimiters and line breaks, and two
// quotes in it stand for one; a quote elsewhere is plain text. A closing
// quote followed by anything but the delimiter or the line end is no
// closing quote of a field: that line is read as it stands, so a stray
// quote never joins the lines after it into one field.
// Empty lines and lines of blanks are passed over. A line whose date field does not read as a
// date in the chosen form gives no row (its line is kept with why, so the
// user can be told): sessions are kept by their date, and the lines an
// export writes around its sessions (headings, "TOTALS:", "TAX (8%):", the
// text report's "Date:" and "Invoice #:") are thereby never sessions, in
// any date form. For the same reason a mapping without a date field is
// refused before anything is read. A date form reads real dates only: a
// month from 1 to 12 and a day the month has, never one brought forward
// into the calendar ("31-Feb-26", an eight-digit bank reference).
//
// Whatever this application's exports write reads back as what it is, even
// where a description or a note reads as a date in the chosen form: a line
// is known by where the export's own layout puts it, never by the words a
// user typed, so that no free text changes how the lines after it are read:
//   - a heading is a heading where the export puts one: an item section's
//     ("Expenses", "Flat Rate", "Flat Rate Items", "Payments", alone or
//     with "Amount") and the text report's "Sessions" after an empty line;
//     the text report's heading over its sessions, and the names of the
//     session cells (the delimited export's), where a session line could
//     not stand;
//   - after an item section's heading every line is an item, never a
//     session, until the section's total ("TOTAL:" and an amount, nothing
//     else, its caption never quoted: the delimited export quotes an item
//     described so), another project's caption ("Client: ", "Project: ",
//     "Invoice #: " alone on its line) or the next heading: a file of
//     several exports reads as several exports;
//   - under the text report's sessions heading a session line stands right
//     under the heading or after an empty line, and has the report's
//     session layout (its cells 3, 5 and 7 empty); the lines that follow it
//     directly are its notes, whatever they read as (the report writes a
//     note's empty line as a blank); the sessions end with the lines the
//     report closes them with, after an empty line: the billed amount, the
//     tax and "TOTAL:" with the time charges;
//   - the summary export of all projects is known by its heading line,
//     whatever its rows hold, and, written without one, by the layout of
//     every line of it (its twelve cells each ended by the delimiter, the
//     expenses and flat-rate sums written as amounts); none of its rows is
//     a session.
// A foreign file, which holds none of these, is read line by line by its
// dates as before.
//
// The layout is read by the filled cells, so that an export saved again by
// a spreadsheet or an editor reads as exported. A spreadsheet writes every
// line out to as many cells (an empty line as delimiters alone) and quotes
// cells of its own accord; a file whose every line holds as many cells
// (two or more) is taken for one of its, and there a line of empty cells is
// an empty line, and quotes say nothing (in such a file an item described
// "TOTAL:" and an amount reads as its section's total). Everywhere a
// caption or closing line is known by its filled cells whatever empty cells
// follow them, and a text report's session line by its layout down to its
// date and time (an editor that trims trailing blanks leaves one without a
// description shorter). Where no empty line stands between two records (a
// spreadsheet or an editor took them out), the headings and the text
// report's session lines are known wherever they stand: a note line then
// reads as a session where it has a session line's layout. An item line is
// told as the item it is, whatever caption describes it; only the lines
// the export writes before a section's total are told as captions.
//
// The lines naming the billed sessions an export's totals leave out (the
// delimited export's "BILLED (not in TOTALS):" with their time and amount,
// the text report's "BILLED (not in TOTAL):" with the amount) are added up:
// the sessions come in unbilled, since no line says which they are, and the
// user is told how much the file marks billed (billedText).

#include "exchange/ProjectImport.h"
#include "projectfile/ProjectData.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

namespace platform {
class TextReader;
}

namespace customImport {

enum class DateForm {
    Computer,    // the user's locale's short form, "7/23/08" in the US
    Spreadsheet, // "23-Jul-08"
    Bank,        // "20090723"
};

// The session columns 0 to 7, in the order of the window's fields: Date,
// Start Time, End Time, Pause, Time, Rate, Amount, Description.
constexpr int kMappedColumns = 8;

struct Mapping {
    std::array<qint64, kMappedColumns> fields{1, 2, 3, 4, 5, 6, 7, 8}; // 0: none
    QString delimiter = QStringLiteral(",");
    DateForm dateForm = DateForm::Computer;
};

// A field number from its field's text: the number it begins with, its
// fraction dropped ("2.9" is 2, "abc" and "" are 0).
qint64 fieldNumber(const QString& text);

// The fields of the record that begins at pos, and pos moved past the
// record's line end (CR, LF or CR LF). quoting: fields in double quotes as
// RFC 4180 has them. A quote that nothing closes, or a closing quote
// followed by anything but the delimiter or the line end, makes the record
// read as it stands up to its first line end, so one stray quote cannot
// swallow the lines after it.
// quotedFields, when given, is told which fields were quoted.
QStringList nextRecord(QStringView text, qsizetype& pos, const QString& delimiter, bool quoting,
                       QList<bool>* quotedFields = nullptr);

// Why the mapping cannot be imported, "" when it can.
QString mappingProblem(const Mapping& mapping);

// The spreadsheet form, day-month word-year ("23-Jul-08", "5-DEC-99",
// "1-December-26"): a day of one or two digits, a month's English name or
// its first three letters (letter case ignored), a year of two digits, below
// 75 in the 2000s, else in the 1900s. Any other text is no date, so that a
// line of words and figures ("TAX (8%):", "Invoice #: 12") is never taken
// for a session, and so is a day the month does not have.
QDate getSSDate(const QString& text);
// The bank form "YYYYMMDD", eight digits and nothing else: year from the
// first four, month from the fifth and sixth, day from the last two; a
// month or a day outside the calendar is no date.
QDate bankDate(const QString& text);
// The date of a date text in the form; invalid when the text does not read
// as a date in that form. Blanks around the text are ignored.
QDate importDate(const QString& text, DateForm form);
// Why a date text is no date in the form, a phrase that follows "Line 4: "
// ("not a date in the spreadsheet form, ... such as 23-Jul-08", "not a day
// of the calendar ..."); "" when it is one.
QString dateProblem(const QString& text, DateForm form);

// What the lines of a file that name billed sessions add up to.
struct BilledInFile {
    QList<int> lines;        // the lines, from 1
    qint64 minutes = 0;      // their time, where they give it
    bool timeOfEvery = true; // every line gives the time (the text report's give none)
    double amount = 0;       // their amounts, to the cent
};

struct ReadResult {
    bool opened = true;
    QList<projectfile::Row> rows; // session rows, 13 cells, unbilled
    QList<int> lines;             // the line of the file each row begins on, from 1
    // The lines that are no sessions, each with what it was ("a payment,
    // not a session", "a caption, not a session", "not a date in the bank
    // form, ..."), in the order of the file.
    QList<projectImport::RefusedRow> leftOut;
    BilledInFile billed;
};

// What the user is told of the billed sessions a file names ("The file
// marks sessions of 1:00 and 60.00 as billed (line 5). They came in
// unbilled, ..."); "" when it names none.
QString billedText(const BilledInFile& billed);

// The rows of the lines of a text or a file. A file is read only when it
// is a regular file (projectImport::isImportableFile); else opened is false.
ReadResult readDelimited(platform::TextReader& reader, const Mapping& mapping);
ReadResult readDelimitedFile(const QString& path, const Mapping& mapping);

} // namespace customImport
