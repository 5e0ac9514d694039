#pragma once
// Rewriting the status line (and the status date line) of a project data
// file in place, without opening a project window. The rest of the file is
// kept line for line; the file is replaced whole through the platform's
// atomic writer, so a failed write leaves the old file as it was.
//
// Files of an older layout. A footer of 12, 21 or 31 lines lacks the lines
// after it, the dates the statuses keep of their own among them. Before a
// rewrite writes such a file it brings it to the present layout as its
// opening would (dataUpdate::bringToPresentLayout: the file as it came is
// kept first, and *told says what to tell the user), so that the rewrite
// finds every line it writes. When the copy cannot be kept the rewrite is
// refused (WriteFailed, *error saying why) and the file stays as it was.
//
// Open project windows. A project window keeps its project in memory and
// saves it when it is deactivated or closed, which would write the old
// status back over a rewrite. So every rewrite is first reported through
// beforeProjectRewrite, with the file's path and the new values, right
// before the file is replaced. The project window side connects it:
//
//   statusRewrite::beforeProjectRewrite = [](const statusRewrite::StatusChange& c) {
//       for (const QPointer<logWindow>& w : Globals::logWins)
//           if (w && sameText(w->myProjectFile, c.path)) {
//               w->setStatus(c.status);                        // update in memory,
//               if (!c.statusDate.isEmpty()) w->setStatusDate(c.statusDate);
//               // or: close it without saving
//           }
//   };
//
// The hook must not save the project's file itself: the rewrite writes the
// file as soon as the hook returns. It is called for every file about to be
// rewritten, open or not; it is empty until the project window side sets
// it. The write itself goes through projectfile::rewriteProjectLines, so
// that a window that saw the file as it was takes the rewrite as its own
// rather than as another writer's change.

#include "exchange/DataUpdate.h"
#include "manager/ProjectList.h"
#include "platform/Files.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace statusRewrite {

struct StatusChange {
    QString path;       // the project data file
    QString status;     // the new status line
    QString statusDate; // the new status date line; "" when it stays as it is
};

extern std::function<void(const StatusChange&)> beforeProjectRewrite;

enum class Result {
    Rewritten,
    Unchanged,   // the rule leaves the file as it is: nothing written
    Missing,     // no such file, or it cannot be read
    NoFooter,    // no lone "#@#" line, or a footer cut short: a damaged or foreign file is left alone
    WriteFailed, // the old file is kept (also when an older file's copy could not be kept first)
};

// The lines with the status line (the one after the first "#@#") replaced
// by status, and the status date line by statusDate unless that is empty.
// Nothing when the lines hold no "#@#". A status date line missing at the
// end of a short file is added.
std::optional<QStringList> withStatus(const QStringList& lines, const QString& status,
                                      const QString& statusDate = QString());

// Gives the file the status (and the status date, unless empty). On
// WriteFailed, *error says why. A status the user sets gives the file a
// new time (FileTime::Now); the overdue rule's own rewrite keeps the time
// the file had (FileTime::Kept), so that a change made to the project
// elsewhere stays the newer one when the folders are synchronised.
// The time is kept as it was through bringing an older file to the
// present layout too.
Result rewriteStatus(const QString& path, const QString& status,
                     const QString& statusDate = QString(), QString* error = nullptr,
                     platform::FileTime time = platform::FileTime::Now, dataUpdate::LayoutNotice* told = nullptr);

// The renaming of the status names carried into a status line: the current
// name of the first status whose previous name the line equals (letter case
// ignored), when that name really changed; nothing when the line keeps its
// text.
std::optional<QString> renamedStatus(const QString& statusLine,
                                     const projectList::StatusNames& previous,
                                     const projectList::StatusNames& current);

// Carries the renaming into one file: a file whose status is renamed gets
// the new name; every other file is left untouched (Unchanged). The dates
// stay: the project still has the status it took on its status date, and
// an opening window files its status date under its status (a restamped
// Paid project would move to the year of the renaming).
Result renameStatus(const QString& path, const projectList::StatusNames& previous,
                    const projectList::StatusNames& current, QString* error = nullptr,
                    dataUpdate::LayoutNotice* told = nullptr);
// The same with the renaming told by rename: the new name of a status
// line (the one after the first "#@#"), nothing to leave it as it is.
Result renameStatus(const QString& path, const std::function<std::optional<QString>(const QString&)>& rename,
                    QString* error = nullptr, dataUpdate::LayoutNotice* told = nullptr);

// The statuses the user took projects out of, and the day: a status taken
// back on the day it was left (a slip) may return with its own date, while
// one picked again on any later day is dated the day it is picked (a
// project paid again a year on is paid in the year it is picked; an
// invoice sent again is counted overdue from the day it went again). Kept
// for the run, for every road that picks a status (the manager's picker
// and row menu, the project window's status menu), by the project's file.
void noteStatusLeft(const QString& path, int rank, const QDate& day);
// Whether the user took the project out of the status on that day.
bool statusLeftOn(const QString& path, int rank, const QDate& day);
// Forgets every status left (a new run starts with none).
void forgetStatusesLeft();

// Whether a status the user picks keeps the date it holds of its own: the
// status the project has already does, and so does one taken back on the
// day it was left; any other is picked anew and dated today.
bool keepsOwnDate(const QString& path, int currentRank, int pickedRank, const QDate& today);

// The lines with a status the user chose and its dates, recorded as the
// project window records a chosen status: with keepOwnDate, a status that
// keeps a date of its own shows that date as the status date when it has
// one; otherwise, or without one, today becomes its date and the status
// date; In Progress shows today. A status that is none of the seven changes
// the status line alone. Nothing when the lines hold no "#@#".
std::optional<QStringList> withChosenStatus(const QStringList& lines, const QString& status, int rank,
                                            const QDate& today, bool keepOwnDate);

// Gives the file the status the user chose (withChosenStatus, the rank
// found among names, its own date kept as keepsOwnDate says), with a new
// time, and notes the status it left. On WriteFailed, *error says why.
Result chooseStatus(const QString& path, const QString& status, const projectList::StatusNames& names,
                    const QDate& today, QString* error = nullptr, dataUpdate::LayoutNotice* told = nullptr);

} // namespace statusRewrite
