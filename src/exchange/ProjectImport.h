#pragma once
// "Import Project Data...": the rows, notes and invoice number of an
// exchange file (projectfile/ExchangeFormat.h) added to a project window.
//
// Only a whole exchange file is taken: one that ends before its
// "projectNotes" line and the two lines after it (a truncated export, a
// project data file, any other text) is refused with a message, and the
// window is left as it was. Imported rows come unbilled after the window's
// own rows (the format carries no billed marks, so the closing message says
// so); every session row keeps the minutes its Time cell shows (with Start
// and End its Pause becomes what lies between; without a Time they come
// from Start, End and Pause), so the amount follows those minutes. A row
// the window would refuse (a session, or an item whose amount reads two
// ways or names another currency) is left out and named by its line.
// Flat-rate rows get their tax and total, expense and payment rows are
// written as their cells write them (the amount read in the project's
// currency), and every total of the window is brought up to date, the
// payments total too, before the project is saved.

#include "projectfile/ExchangeFormat.h"
#include "projectwindow/SessionMath.h"

#include <optional>

class logWindow;

namespace projectImport {

// The texts the user meets.
inline const QString kDialogTitle = QStringLiteral("Select a Hourvane data file");
inline const QString kRefusedText = QStringLiteral("The project data could not be imported.");

// True when path is a regular file or a link that leads to one. The
// importers open nothing else: a pipe would block the reader for good and a
// device could be read without end.
bool isImportableFile(const QString& path);

// The exchange file at path when it can be read and is whole; otherwise
// nothing, with the reason (a whole sentence) in *problem.
std::optional<projectfile::ExchangeData> readImportFile(const QString& path, QString* problem);

// A row that could not join a project: the file's line it stands on (from
// 1) and why, a phrase that follows "Line 4: ".
struct RefusedRow {
    int line = 0;
    QString reason;
    bool operator==(const RefusedRow&) const = default;
};

// Why an imported session row cannot join a project, "" when it can. It
// passes the checks of a row typed into the window: a date, Start and End
// that read as times of day, a Pause of whole minutes, a Time that reads
// (sessionMath::readDuration) and is not below 0, a rate that the window's
// Rate cell takes (totals::readRate), and no Start, End and Pause that
// give fewer than 0 minutes when no Time is stated. A Time stated as a bare
// whole number other than 0 is refused too: a file's "90" may count minutes
// or hours.
QString sessionRowProblem(const projectfile::Row& row, const QString& currency);

// Imported session rows as they join a project: every row is checked
// (sessionRowProblem); a row with Start and End keeps the minutes its Time
// cell states (sessionMath::keepRowTime), or takes them from Start, End and
// Pause when it states none; a row without Start or End takes its minutes
// from its Time cell and keeps them, or has none when that cell is empty;
// the date key follows the date; the rate is written as the window writes
// one, and a row without one takes projectRate, the project's. A row that
// has an Amount but no time at all (it would be charged 0.00) is refused
// too, and a row of empty cells (a blank line) is passed over. An Amount
// the row states is kept, as its time is: it is read as the window reads
// a typed amount (totals::readCellAmount), and the row is charged at its
// rate when that rate gives the amount to the cent, else at a rate worked
// out from the amount and its minutes (totals::rateKeepingAmount: 150.00
// over 1:30 is 100.00), its line then added to *ratedByAmount; a row that
// cannot keep its amount (one that does not read, one below 0, one with no
// time to charge it for) is refused with the reason. lines holds the
// file's line of each row (row i, from 0, on line i + 1 where it holds
// none).
// Refused rows are removed; gives them with their lines.
QList<RefusedRow> prepareSessions(QList<projectfile::Row>& sessions, const QList<int>& lines,
                                  const sessionMath::Rounding& rounding, const QString& currency,
                                  const QString& projectRate, QList<int>* ratedByAmount = nullptr);
// The closing message's sentence naming the lines charged at a rate worked
// out from their stated amount ("Lines 3, 5: the amount stated is kept, at a
// rate worked out from it and the time."), as refusedText names lines.
QString ratedText(const QList<int>& lines);
// Times one imported row that has Start and End: a Time it states is kept,
// its pause what lies between (sessionMath::keepRowTime); without one, the
// time comes from Start, End and Pause. false, the row unchanged, for a
// row without Start or End.
bool timeImportedRow(projectfile::Row& row, const sessionMath::Rounding& rounding);

// The refused rows for a message, one sentence per reason with its lines
// ("Line 4: the Time "-1:30" is below 0." / "Lines 1, 2: ..."), in the order
// of the file. Every line is named; a long list of lines goes on over
// further lines of text, 20 numbers to a line.
QString refusedText(QList<RefusedRow> refused);

// The three lists of items an exchange file holds after its sessions.
enum class ItemList { Expenses, FlatRates, Payments };
// Why an imported expense, flat-rate or payment row cannot join a project,
// "" when it can: its amount, and the tax percentage of an expense or a
// flat-rate item, are read as the window reads them typed into their cells
// (totals::readCellAmount, platform::readTypedPercent), so that "1,250"
// (1250 or 1.25?) or "EUR 45" in a project in Fr. as an amount, and "-5" or
// "kr 7" as a percentage, are refused with the reason the window gives,
// never taken as a figure the user did not see.
QString itemRowProblem(const projectfile::Row& row, ItemList list, const QString& currency);
// The rows of one item list as they join a project: every row is checked
// (itemRowProblem); refused rows are removed and given with their lines,
// row i on line firstLine + i.
QList<RefusedRow> prepareItems(QList<projectfile::Row>& rows, ItemList list, int firstLine,
                               const QString& currency);

// Flat-rate rows as they join a project: tax and total computed.
void prepareFlatRates(QList<projectfile::Row>& flatRates, const QString& currency);

// What an import added.
struct Added {
    int rows = 0;               // rows of the four lists that came in
    QList<RefusedRow> refused;  // rows left out
    QList<int> ratedByAmount;   // the lines of sessions charged at a rate worked out from their amount
};

// Adds the data to the window: rows appended unbilled, notes appended after
// two line breaks, the invoice number replaced by one the file holds (an
// empty one leaves the project's as it is); then every total and the page
// marks, and the project is saved (a read-only view saves nothing).
Added addToWindow(logWindow* window, const projectfile::ExchangeData& data);

// The closing message of an import: how many rows came in, that they came
// in unbilled, which sessions keep their stated amount at a rate worked out
// from it, and which rows were left out, by their lines.
QString addedText(const Added& added);
QString addedDetail(const Added& added);

// The menu command: asks for the file, refuses one that is not a whole
// exchange file, adds the rest and tells what came in. A cancelled dialog
// changes nothing.
void importProjectData(logWindow* window);

} // namespace projectImport
