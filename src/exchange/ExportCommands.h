#pragma once
// What the export commands share: the picture of a project window that the
// exports read, the writing of a chosen export file, and the registration
// of the export windows with the application.

#include "exchange/ExportRules.h"

#include <QString>

class QWidget;
class logWindow;

namespace platform {
class ListBox;
}

namespace exchange {

// Every cell of every row of a list, in list order.
QList<QStringList> rowsOf(const platform::ListBox* list);

// The cells, labels and properties of a project window that the exports
// read, as it shows them now.
exportRules::ExportedProject exportedProject(const logWindow& window);

// Asks for the export file in a save dialog (title caption, suggested
// name, the extension settled in the dialog) and writes text to it whole.
// A failed write is told to the user and leaves any earlier file of that
// name as it was. Gives the path written, or "" when the user cancelled or
// the write failed.
QString saveExportFile(QWidget* parent, const QString& caption, const QString& suggested,
                       const QString& extension, const QString& text);

// The lines as a file's text: each followed by LF ("" for no lines).
QString fileText(const QStringList& lines);

// Registers the openers of "ExportListboxWindow", "ExportWindow2" and
// "copiedWindow" with the application (start-up).
void registerExportWindows();

} // namespace exchange
