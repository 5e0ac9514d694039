#pragma once
// The versions of project files this computer wrote or read, kept on this
// computer where a window opened later finds them, so that a rename, a
// merge, a bring-back or an import made on another computer from a copy of
// one of them is merged from that very version, not from a guess.
//
// Each project window keeps here every version it writes (with the sum of
// the file its write replaced, so that the versions a window wrote one
// over another can be followed back) and every version it reads from a file
// another writer left. The history's record of a project renamed, merged,
// brought back or imported names, beside the sum of the file it moved, the
// versions that file was made from as this computer knows them
// (madeFrom; of a merged file, those of the project merged into, then
// those of each project merged in): the other computer's window then
// merges from the newest of them that it holds of its own project.
//
// One file a version and computer, in the folder kVersionsFolderName of
// Application Support, named by the version's short sum and a short sum of
// the computer's name (two computers sharing one home folder keep their
// own). A version is kept as the lines that read as it: whole, or, as a
// long session's saves change a few lines each, as the lines that differ
// from a version the same window kept whole (its key), so that a save costs
// the same at the end of a long day as at its start. Each file holds the
// sum of the text it gives, and one that does not give it (cut short,
// damaged, its key gone) is no version. What has not been written or read
// for kKeptDays goes, a key with its versions (pruneVersions).
//
// The file's lines: "Hourvane project version 1", then "sum", "host",
// "how" (written or read), "over" (the sum of the file the write replaced),
// "key" (the file of the version its lines refer to, "" for a whole one),
// "check" (the sum of its text as writeLines writes it) and "lines" (how
// many), each a name, a Tab and its value; then its lines, each "+" and a
// line as it stands, or "=", the place of a line of the key and a count of
// lines taken from there.

#include "platform/Background.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace projectfile {

inline const QString kVersionsFolderName = QStringLiteral("Hourvane Project Versions");
inline const QString kVersionsHeader = QStringLiteral("Hourvane project version 1");
// How long a version is kept after it was last written or read.
inline constexpr int kKeptDays = 90;

// Application Support/kVersionsFolderName.
QString versionsFolder();

// The short form of a version's sum that the project history names it by:
// its first 16 hexadecimal digits.
QString shortSum(const QByteArray& sum);
// Whether a full sum has that short form.
bool hasShortSum(const QByteArray& sum, const QString& shortForm);

struct VersionEntry {
    QByteArray sum;       // of the file's bytes (platform::bytesSum)
    QString host;         // the computer that wrote or read it
    bool written = false; // a window there wrote it; else it read it as another writer left it
    QByteArray over;      // written: the sum of the file the write replaced ("" none, or not known)
};

// The version a window last kept whole, which it keeps the next ones
// against.
struct VersionKey {
    QString name; // its file in the folder
    QStringList lines;
    QHash<QString, qsizetype> first; // where each line first stands in it, made once
};

// Keeps the version, lines being lines that read as it; nothing where the
// folder holds it for that host already (its time, and its key's, made
// now: in use). key, where given, is the window's key: the version is kept
// as what differs from it where that is little, else whole, and then
// becomes the key. linesSum, where the caller has it: the sum of the
// lines' bytes (platform::linesBytes), not worked out again. False where it
// could not be written, and, given no lines, where the folder holds none
// (the caller then gives them).
bool keepVersion(const QString& folder, const VersionEntry& entry, const QStringList& lines,
                 VersionKey* key = nullptr, const QByteArray& linesSum = {});
// Whether the folder holds that version for that host (its file is there).
bool holdsVersion(const QString& folder, const QString& host, const QByteArray& sum);

// What the folder holds of the version of that short sum for that host,
// and its lines; nothing where it holds none, or one that does not read
// whole.
std::optional<VersionEntry> versionEntry(const QString& folder, const QString& host, const QString& shortForm);
std::optional<QStringList> versionLines(const QString& folder, const QString& host, const QString& shortForm);

// Whether ancestor is the version from, or one that from was written over
// on that host, one write replacing another (a version read from another
// writer ends the way back: what came before it is that writer's).
bool writtenOver(const QString& folder, const QString& host, const QByteArray& from, const QByteArray& ancestor);

// The versions the file of that sum was made from, as this host knows them,
// in the short form, newest first: the versions its windows wrote one over
// another back to the one they read from another writer, those further
// back ever more thinly, and that one last; then, where a version on that
// way took in rows moved from other files (keepMovedIn), each of those
// files and the versions it was made from here alike. None where this host
// did not write that version (one read, or not known: the file is where it
// came from).
QStringList madeFrom(const QString& folder, const QString& host, const QByteArray& sum);

// Notes that the version of that sum, written on that host over the file it
// replaced, also took in rows moved from the files of those sums (Merge
// Projects: the projects merged into it), so that madeFrom names theirs
// after the versions of the file it replaced. Kept beside the version (its
// file's name and ".in": the header kMovedInHeader, then a sum a line) and
// pruned with it. False where it could not be written.
inline const QString kMovedInHeader = QStringLiteral("Hourvane rows moved in 1");
bool keepMovedIn(const QString& folder, const QString& host, const QByteArray& sum, const QList<QByteArray>& from);

// Removes what was last written or read before that moment: each key with
// the versions kept against it, once the newest of them is that old. The
// files' times tell first whether anything is; the key each file names is
// read from its head once, then known by a small index of the folder's
// (hidden, by the file's identity). A group is looked at again as it goes,
// so that a version kept meanwhile in this process, or against its key,
// keeps it; its key goes last. Ends early, leaving the rest, once stopped
// tells so.
void pruneVersions(const QString& folder, const QDateTime& before, const platform::Stopped& stopped = {});
// pruneVersions of what is kDays old, at most once a day (a start looks at
// one file's time), now being the moment on the disk's clock.
void pruneVersionsDaily(const QString& folder, const QDateTime& now, const platform::Stopped& stopped = {});
// pruneVersionsDaily in the background (platform::runInBackground), where
// a day has passed since the last: a start never waits for it.
void pruneVersionsInBackground(const QString& folder, const QDateTime& now);

// The lines of a version file for those lines, kept against the key's
// lines (none: whole), and back: the lines they give, nothing where they
// do not read or do not give the check. For the fuzz target and the tests.
QStringList versionFileLines(const VersionEntry& entry, const QStringList& lines, const QString& keyName,
                             const QStringList* keyLines);
struct VersionFile {
    VersionEntry entry;
    QString key; // the key's file, "" for a whole version
    QByteArray check;
    qsizetype count = 0;
    QStringList body; // the lines after the head
};
std::optional<VersionFile> parseVersionFile(const QStringList& lines);
std::optional<QStringList> versionText(const VersionFile& file, const QStringList* keyLines);

} // namespace projectfile
