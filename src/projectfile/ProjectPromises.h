#pragma once
// What a project window told the user it will do once a file or a record
// comes, kept where the next window of that file, or the next start of any
// computer sharing the data folder, finds it and does it: "once the record
// or this project's file comes, it goes on as that project, with
// everything it holds". The window's rows wait in a file of the data folder
// (its own, or a version it kept apart) for the record of what became of
// the project (renamed or merged into another) and for the file that
// record names; then they go into that project.
//
// The promises are kept in one file of the data folder, "Hourvane
// Promises", beside the project history they wait on: the rows they speak
// of are in the data folder, and the computer that brings the record or
// the file, or the other one, may be the next to start or to open the file
// that holds them; a promise kept on one computer would name files of a
// folder it may no longer use. One promise a line, Tab-separated, its
// fields escaped as the history's are:
//     id, project, file, file's sum, host, run, base's sum, known, base[, base's check]
// project: the name the record knows the project by, whose fate is
// awaited; file: the data folder's file holding the window's rows, and the
// sum of its bytes as the window left it; host and run: the window that
// holds the promise now (empty: none holds it, the window closed); base:
// the version of the project to merge the file's rows from, with its sum
// (none: every row of the file is kept, none taken for removed); known:
// the project history's events the window had acted on, each as a short
// sum of its id (idDigest), so that what came after is told by the record
// alone; base's check: the sum of the base's lines as writeLines writes
// them, which a base cut short in transfer does not give (nor, where there
// is no check, its sum): such a base is no version to merge from. Written
// whole and atomically (platform::updateJoinedListFile, which joins a
// conflict copy a file service kept beside it); a line that does not read
// is skipped and kept.

#include "projectfile/ProjectData.h"
#include "projectfile/ProjectHistory.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace projectfile {

inline const QString kPromisesFileName = QStringLiteral("Hourvane Promises");

struct Promise {
    QString id;
    QString project;
    QString file;
    QByteArray fileSum;
    RunningMark holder; // empty: free
    QByteArray baseSum;
    QStringList base;
    // bytesSum(linesBytes(base)) as the window that promised kept it; ""
    // where not recorded.
    QByteArray baseCheck;
    QSet<QString> known; // idDigest of each event known
};

// Data folder/kPromisesFileName; "" when there is no data folder.
QString promisesFilePath(const QString& dataFolder);
// The promises of the folder, in file order; none where there is no file
// or it cannot be read.
QList<Promise> readPromises(const QString& dataFolder);
// The line a promise is written as, and back.
QString promiseLine(const Promise& promise);
std::optional<Promise> parsePromiseLine(const QString& line);
// The lines of two copies of the file joined (a conflict copy a file
// service kept beside it): first's lines in their order, then each of
// second's whose promise first does not hold by its id, a line that holds
// no promise once.
QStringList joinPromiseLines(const QStringList& first, const QStringList& second);
// A promise with a fresh id.
Promise newPromise();
// Keeps the promise, replacing one of its id; drops the one of that id.
// "" when written, else why not, in words for the user.
QString keepPromise(const QString& dataFolder, const Promise& promise);
QString dropPromise(const QString& dataFolder, const QString& id);

// The short, lasting sum an event's id is kept as.
QString idDigest(const QString& id);
QSet<QString> idDigests(const QSet<QString>& ids);
// The ids of the history's events that the promise's window knew.
QSet<QString> knownThen(const Promise& promise, const QList<ProjectEvent>& history);

} // namespace projectfile
