#pragma once
// One project as its data file holds it, free of any window.
//
// The project window keeps a project in its controls; saving copies the
// controls into a ProjectData and hands it to writeProjectLines(), opening
// reads a ProjectData with readProjectLines() and copies it into the
// controls. Rows are the window's list rows (sessionMath::ListRow: the cell
// texts and the billed check box), so they move between the lists and this
// model cell for cell.

#include "projectwindow/SessionMath.h"

#include <QDate>
#include <QList>
#include <QString>

namespace projectfile {

using Row = sessionMath::ListRow;
namespace sessionCol = sessionMath::sessionCol;

namespace itemCol = sessionMath::itemCol;

// Cell counts of the four lists.
constexpr int kSessionColumns = 13;
constexpr int kExpenseColumns = 7;
constexpr int kFlatRateColumns = 8;
constexpr int kPaymentColumns = 8;

// The totals as a file stores them (header lines 2 and 3 and the five
// labelled lines). The writer computes them from the rows; the reader
// hands back what the file held.
struct StoredTotals {
    QString totalTime;     // H:MM of the unbilled sessions
    QString timeCharges;   // unbilled time charges (with tax when shown)
    QString expenses;
    QString flatRates;
    QString grandTotal;
    QString payments;
};

// Which copy of the application wrote the mark of a session being timed:
// the computer (its host name) and the run (platform::Services::runId).
// Empty in a file written before the mark said so.
struct RunningMark {
    QString host;
    QString run;
    friend bool operator==(const RunningMark&, const RunningMark&) = default;
};

// A session row still being timed when the file was written, and the copy
// that times it.
struct RunningSession {
    qsizetype row = -1;
    RunningMark mark;
    friend bool operator==(const RunningSession&, const RunningSession&) = default;
};

struct ProjectData {
    // Header
    QString rate; // the project's hourly rate (Editfield1)

    // Rows, in list order. Sessions: 13 cells; the check box (checked) is the
    // billed state the writer saves, column 9 the billed word the file
    // held. Expenses 7, flat rates 8, payments 8 cells; for flat-rate rows
    // the writer saves the billed word of column 6, for the others the box.
    QList<Row> sessions;
    // The session rows that were still being timed when the file was
    // written, in row order: one of each copy of the application that times
    // a session of the project (computers sharing the data folder may each
    // time one at once). Each row books its session up to that copy's last
    // save (End, minutes, amount), as every reader reads it; its line
    // carries a twelfth field, "running", which readers of the eleven fields
    // pass over, and then the mark's computer and run. A window writes
    // another copy's running row as it read it and never books it; the
    // window that opens a file whose session a crash or a kill left tells
    // the user and saves it as an ended session.
    QList<RunningSession> running;
    QList<Row> expenses;
    QList<Row> flatRates;
    QList<Row> payments;

    // Footer, in file order
    QString status;           // theStatus
    QString statusDate;       // "YYYY-MM-DD" of the current status
    QString taxRate;          // text of taxFld
    bool showTaxes = false;   // wShowTaxes
    QString currency;         // myCurrency
    QString windowLeft;       // window bounds as decimal texts ("" = none)
    QString windowTop;
    QString windowWidth;
    QString windowHeight;
    QString pageSetup;        // Globals.settings, line breaks as LF
    bool useInvoiceNumber = false;
    QString invoiceNumber;    // myInvNumber
    QString orderNumber;      // myOrderNumber
    QString balance;          // myBalance
    QString message;          // myMessage, line breaks as LF
    QString credit;
    QString discount;
    QDate sentDate, overdueDate, paidDate, holdDate, begunDate, completedDate;
    qint64 splitterTop = 346; // read only; the file always stores 0
    QString travelDistance;   // EditField2
    QString travelRate;       // EditField3
    QString travelAmount;     // EditField4
    QString notes;            // notesFld, line breaks as LF
    qint64 lastPopupIndex = 0;
    QString dueDate;          // myDueDate, "YYYY-MM-DD" or ""

    // Closing lines
    qint64 controllerLeft = 0; // cLeft
    qint64 controllerTop = 0;  // cTop
    qint64 screenIndex = 0;    // $ScreenIndex when writing, myScreenIndex when read
    bool projectChanged = false;

    // Read only: what the file held, for the window to show until it has
    // recomputed its own totals, and the status date line as stored
    // (trimmed), which the window hands to its status-date timer.
    StoredTotals storedTotals;
    QString storedStatusDate;
};

// The running session of a session row, nullptr when the row is none.
inline const RunningSession* runningAt(const ProjectData& d, qsizetype row)
{
    for (const RunningSession& r : d.running)
        if (r.row == row)
            return &r;
    return nullptr;
}

// Removes a session row, and its running mark with it.
inline void removeSession(ProjectData& d, qsizetype row)
{
    d.sessions.removeAt(row);
    d.running.removeIf([row](const RunningSession& r) { return r.row == row; });
    for (RunningSession& r : d.running)
        if (r.row > row)
            --r.row;
}

// A row with the given number of empty cells.
inline Row emptyRow(int columns)
{
    Row r;
    r.cells.resize(columns);
    return r;
}

} // namespace projectfile
