#pragma once
// The summary of all projects: one row of twelve cells per project file of
// the data folder, read straight from the files (never through a window),
// and the delimited lines written from those rows. ExportListboxWindow
// shows the rows and writes the file.

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace summaryExport {

// The twelve columns of a row.
namespace column {
enum : int {
    Date = 0,      // footer line 2: the current status's date, as stored
    Invoice,       // footer line 12: the invoice number, as stored
    Client,        // the file name before the first " - "
    Project,       // the file name between the first and a second " - "
    Sessions,      // header line 3: the time charges, as stored
    Expenses,      // sum of every expense's amount before tax, "-######0.00"
    FlatRates,     // sum of every flat-rate item's amount before tax, "-######0.00"
    Travel,        // footer line 27: the travel amount, as stored
    Balance,       // footer line 14: the balance forward, as stored
    Credit,        // footer line 16
    Discount,      // footer line 17
    Payments,      // the "*PaymentTotal" line's amount, as stored
    Count
};
}

// "Date", "Invoice #", "Client", "Project", "Sessions", "Expenses",
// "Flat Rates", "Travel", "Bal. Owing", "Credit", "Discount", "Payments".
QStringList headings();

// The row of one project file, named by its file name. Every value comes
// from this file alone; a file that cannot be read gives its name's parts,
// kNotRead in its Date cell (so that no reader takes its row for anything
// dated) and empty cells; lines the file lacks give empty cells (the two
// sums then count what was there). isProject is false for a readable file
// that holds no lone "#@#" line: it is no project data file.
inline const QString kNotRead = QStringLiteral("Could not be read");
struct SummaryRow {
    QStringList cells; // column::Count texts
    bool isProject = true;
};
SummaryRow readSummaryRow(const QString& path, const QString& fileName);

// The rows of the data folder's project files, in name order (letter case
// ignored): visible files whose name holds " - " and that are project data
// files; side files, folders and dot files give none. progress, when set,
// is told (files done, files in all) before each file, where answering
// false stops the reading and sets *cancelled (when given), and once after
// the last.
QList<QStringList> gatherRows(const QString& dataFolder,
                              const std::function<bool(int done, int total)>& progress = {},
                              bool* cancelled = nullptr);

// The lines of the rows: every cell of a row (delimitedCell of
// ExportRules.h), each followed by the delimiter.
QStringList summaryLines(const QList<QStringList>& rows, QChar delimiter);
// The file the export writes: the heading line (the headings, each followed
// by the delimiter), then the lines of the rows. The heading tells the file
// for what it is, whatever its rows hold.
QStringList summaryFileLines(const QList<QStringList>& rows, QChar delimiter);
// Whether the cells of a line read from a file are those of that heading
// line, whatever empty cells follow them (the delimiter after the last, a
// spreadsheet's padding, or none where an editor trimmed them).
bool isHeadingLine(const QStringList& cells);

} // namespace summaryExport
