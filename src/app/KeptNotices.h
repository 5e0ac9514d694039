#pragma once
// Notices that the application could not show as they came: while it ends
// unasked (a logout, a termination signal) no message box shows, and a
// notice written only to the error output reaches nobody. Such a notice is
// kept in a file of its own ("Hourvane Notices", one notice a line) and
// shown at the next start; it is forgotten only once its box has shown. A
// project handed to the application as it ended is kept there too, and
// opens at the next start once its notice has shown.
//
// The file stands in Application Support; where that one cannot be
// written (a read-only or full disk, a file the user may not read that
// cannot be set aside) a notice goes to the same file in the first spare
// folder that takes it (setSpareFolders), and the start tells every one of
// them. A file of that name that is not a file of notices, or one the user
// may not read, is set aside under a name of its own, never written over,
// and the user told once.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class QWidget;

namespace keptNotices {

// The file that keeps them, in Application Support.
QString file();
// Shows the notice in a message box, or keeps it for the next start while
// the application ends unasked (written to the error output as well). While
// a modal dialog is on show (one the user opened, a question), the notice
// waits and shows once it has closed, never over it.
void tell(QWidget* parent, const QString& text, const QString& detail);
// The notices still waiting for a dialog to close, kept for the next start
// (the application ends unasked).
void keepWaiting();
// Keeps a notice for the next start; false, with why, when no file of
// notices could be written.
bool keepForNextStart(const QString& text, const QString& detail, QString* why = nullptr);
// Keeps a project file that the application took in but could not open
// before it ended: the next start tells so and opens it.
bool keepToOpen(const QString& path, QString* why = nullptr);
// The notices kept, oldest first (those in Application Support first).
QList<std::pair<QString, QString>> kept();
// At the start: each notice kept is shown, and dropped from its file once
// its box has shown; a kept project is then handed to open. One that could
// not show (the application began to end meanwhile) stays, with those after
// it, for the next start.
// A file of notices that cannot be rewritten once told (a read-only disk)
// is told once with the reason, and remembered as told, with its bytes and
// its time, beside it or in a spare folder ("Hourvane Notices Told"): not
// told again while it stays as it is. What the message says follows where
// that could be remembered: for good, for this login only, or nowhere.
// A memory is forgotten once its file is written again or gone.
void tellKept(const std::function<void(const QString& path)>& open = {});

// A folder of the user's where notices, and the memory of those told, may
// be kept when Application Support cannot take them; lasting: it outlives
// a logout and a restart (not a login's runtime folder).
struct Folder {
    QString path;
    bool lasting = true;
};
// The spare folders, tried in their order, the lasting ones first. None
// (the default): Application Support alone.
void setSpareFolders(const QList<Folder>& folders);

// Tests only (they run as root): rewriting the file of notices in
// Application Support fails with this reason, as on a read-only disk, and
// so does every writing, making or renaming of a file in these folders.
// Empty for none.
void setUnwritableForTests(const QString& why, const QStringList& folders = {});

} // namespace keptNotices
