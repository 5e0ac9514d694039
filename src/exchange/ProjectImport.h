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
// from Start, End and Pause), so the amount follows those minutes. Such a row
// whose Time does not read (importedTimeMinutes) is left out and counted.
// Flat-rate rows get their tax and total, and every total of the window is
// brought up to date, the payments total too, before the project is saved.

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

// The minutes of an imported Time cell, read as hours and minutes ("1:30",
// "-0:15"; the minutes two digits below 60) or as decimal hours with a point
// or a comma ("1.5", "1,5", ".25"), to the nearest minute; blanks around it
// are ignored. Nothing for any other text: a bare whole number ("90" could
// be hours or minutes), an empty text, "1:5", "1:30:00", "x".
std::optional<qint64> importedTimeMinutes(const QString& text);

// Imported session rows as they join a project: a row with Start and End
// keeps the minutes its Time cell states (its Pause becomes what lies
// between, sessionMath::keepRowTime), or takes them from Start, End and
// Pause when it states none; a row without Start or End takes its minutes from
// its Time cell (importedTimeMinutes) and keeps them, or has none when that
// cell is empty; the date key follows the date. A row without Start or End
// whose Time does not read, or that has an Amount but no Time (it would be
// charged 0.00), is removed; gives how many were.
int prepareSessions(QList<projectfile::Row>& sessions, const sessionMath::Rounding& rounding);
// Times one imported row that has Start and End: a Time it states
// (importedTimeMinutes) is kept, its pause what lies between
// (sessionMath::keepRowTime); without one, the time comes from Start, End
// and Pause. false, the row unchanged, for a row without Start or End.
bool timeImportedRow(projectfile::Row& row, const sessionMath::Rounding& rounding);

// Flat-rate rows as they join a project: tax and total computed.
void prepareFlatRates(QList<projectfile::Row>& flatRates, const QString& currency);

// What an import added.
struct Added {
    int rows = 0;    // rows of the four lists that came in
    int refused = 0; // session rows left out for their Time
};

// Adds the data to the window: rows appended unbilled, notes appended after
// two line breaks, the invoice number replaced by one the file holds (an
// empty one leaves the project's as it is); then every total and the page
// marks, and the project is saved (a read-only view saves nothing).
Added addToWindow(logWindow* window, const projectfile::ExchangeData& data);

// The closing message of an import: how many rows came in, that they came
// in unbilled, and how many sessions were left out.
QString addedText(const Added& added);
QString addedDetail(const Added& added);

// The menu command: asks for the file, refuses one that is not a whole
// exchange file, adds the rest and tells what came in. A cancelled dialog
// changes nothing.
void importProjectData(logWindow* window);

} // namespace projectImport
