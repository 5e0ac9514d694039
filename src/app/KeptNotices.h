#pragma once
// Notices that the application could not show as they came: while it ends
// unasked (a logout, a termination signal) no message box shows, and a
// notice written only to the error output reaches nobody. Such a notice is
// kept in a file of its own in Application Support ("Hourvane Notices",
// one notice a line) and shown at the next start; it is forgotten only once
// its box has shown. A project handed to the application as it ended is
// kept there too, and opens at the next start once its notice has shown.
// A file of that name that is not a file of notices is set aside under a
// name of its own, never written over, and the user told once.

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class QWidget;

namespace keptNotices {

// The file that keeps them.
QString file();
// Shows the notice in a message box, or keeps it for the next start while
// the application ends unasked (written to the error output as well).
void tell(QWidget* parent, const QString& text, const QString& detail);
// Keeps a notice for the next start; false, with why, when the file could
// not be written (one that is there but does not read as this file's is
// left as it is).
bool keepForNextStart(const QString& text, const QString& detail, QString* why = nullptr);
// Keeps a project file that the application took in but could not open
// before it ended: the next start tells so and opens it.
bool keepToOpen(const QString& path, QString* why = nullptr);
// The notices kept, oldest first.
QList<std::pair<QString, QString>> kept();
// At the start: each notice kept is shown, and dropped from the file once
// its box has shown; a kept project is then handed to open. One that could
// not show (the application began to end meanwhile) stays, with those after
// it, for the next start.
// A file of notices that cannot be rewritten once told (a read-only disk)
// is told once with the reason, remembered as told (setToldMemoryFolders)
// and not told again while it holds the same bytes.
void tellKept(const std::function<void(const QString& path)>& open = {});
// Folders of the user's that this run can write whatever disk the notices
// are on (the one-instance lock's): where a file of notices told but not
// rewritten is remembered, in the first that takes it. None (the default):
// nowhere, and such notices may show again at the next start.
void setToldMemoryFolders(const QStringList& folders);
// Tests only: rewriting the file of notices fails with this reason, as on
// a read-only disk (the tests run as root). Empty for none.
void setUnwritableForTests(const QString& why);

} // namespace keptNotices
