#pragma once
// "Import Project Data...": the rows, notes and invoice number of an
// exchange file (projectfile/ExchangeFormat.h) added to a project window.
//
// Only a whole exchange file is taken: one that ends before its
// "projectNotes" line and the two lines after it (a truncated export, a
// project data file, any other text) is refused with a message, and the
// window is left as it was. Imported rows come unbilled after the window's
// own rows; every session row gets its minutes and Time from its Start, End
// and Pause, and a row that lacks a Start or an End keeps the minutes its
// Time cell shows (the amount then follows those minutes, not zero).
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

// The exchange file at path when it can be read and is whole; otherwise
// nothing, with the reason (a whole sentence) in *problem.
std::optional<projectfile::ExchangeData> readImportFile(const QString& path, QString* problem);

// Imported session rows as they join a project: minutes and Time from
// Start, End and Pause; a row without Start or End takes its minutes from
// its Time cell ("1:30" is 90) and keeps them; the date key follows the
// date.
void prepareSessions(QList<projectfile::Row>& sessions, const sessionMath::Rounding& rounding);

// Flat-rate rows as they join a project: tax and total computed.
void prepareFlatRates(QList<projectfile::Row>& flatRates, const QString& currency);

// Adds the data to the window: rows appended unbilled, notes appended after
// two line breaks, the invoice number replaced; then every total and the
// page marks, and the project is saved (a read-only view saves nothing).
void addToWindow(logWindow* window, const projectfile::ExchangeData& data);

// The menu command: asks for the file, refuses one that is not a whole
// exchange file, adds the rest. A cancelled dialog changes nothing.
void importProjectData(logWindow* window);

} // namespace projectImport
