#pragma once
// Recursive copy of a file or a folder tree, used by the backup of the
// data folder and by the restore from a backup.

#include "platform/Files.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace fileManagerModule {

// What happens to a file whose name the target folder already holds.
enum class Existing {
    Keep,    // the existing file stays; the copy of that file counts as failed
    Replace, // the existing file is replaced by the copy
};

// Copies source into the folder destination. A folder is copied as a
// folder of its own name inside destination (an existing folder of that
// name is used and receives the items beside what it holds), with every
// item, hidden ones included, depth first; a symbolic link is copied as a
// link, never followed. A file is copied into destination under its own
// name. Copying a folder into itself or into one of its own subfolders is
// refused. Gives true when every item was copied; failures counts the items
// that were not (a refused copy counts one).
bool copyAnyItem(const QString& source, const QString& destination,
                 Existing existing = Existing::Keep, int* failures = nullptr);

// One step of a long copy, called once for every item of the tree that is
// copied; false cancels the copy after that item.
using Step = std::function<bool()>;

// The items (files, links, folders and others) at every depth below a
// folder, links not followed.
qint64 countItems(const QString& folder);

struct TreeCopy {
    qint64 copied = 0;  // files and links copied
    QStringList failed; // "path: reason" of each item that was not copied
    bool cancelled = false;
    bool ok() const { return failed.isEmpty() && !cancelled; }
};
// Copies every item inside the folder source into the folder target,
// which must exist: a folder goes into the folder of its name (made when
// missing, merged when there), a file or a link replaces one of its name
// with a complete copy (platform::copyItemReplacing), keeping its time.
// Nothing is deleted; an item whose name the other side holds as the other
// kind (a file against a folder) is not copied and counts as failed, like
// anything that is neither a file, a link nor a folder. Links are copied as
// links and never followed. With FileTime::Now every file and link copied
// takes the time of the copy instead (and folders keep the time they get).
// replace, when given, puts each file or link in place instead of that
// copy (false, with why in *error, when it did not).
using Replace = std::function<bool(const QString& from, const QString& to, QString* error)>;
TreeCopy mergeFolder(const QString& source, const QString& target, const Step& step = {},
                     platform::FileTime time = platform::FileTime::Kept, const Replace& replace = {});

// An item copied under another name than its own: paths relative to the
// folders copied from and into.
struct Renamed {
    QString from;
    QString to;
};

// A complete copy of the folder source (as mergeFolder makes it, with the
// folder's own time and permissions) under a new hidden name of the given
// kind in the folder parent (platform::hiddenName). When the copy is not
// complete (an item failed, or the step cancelled it) it is removed again
// and folder is "". The copy starts empty, so a place that is taken when
// an item comes to it is one that the disk of parent takes as the place of
// an item copied before (FAT, exFAT: names that differ in letter case
// alone): that item is copied under a free name (freeName) instead of
// over the other, or into it for a folder, and listed in renamed.
// Items that go with an item of the top of the folder wherever it goes
// (a project file's side files): companions gives, for a top item copied
// under another name, the items below that travel under a name of their
// own (from: as in source, to: the name they take), so that they stay
// together in the copy. The files of the top are copied before its
// folders, so that each companion is known when its folder is copied.
using Companions = std::function<QList<Renamed>(const Renamed& topItem)>;
struct FolderCopy {
    QString folder; // the complete copy
    TreeCopy report;
    QList<Renamed> renamed;
};
FolderCopy copyFolderBeside(const QString& source, const QString& parent, const QString& kind,
                            const Step& step = {}, const Companions& companions = {});

// A name for an item in folder that nothing there takes for its own place:
// name, or name with " 2", " 3" ... (platform::fittedName), the first that
// the disk finds free (platform::itemInfo, which a disk that does not tell
// letter case apart answers for a name in any letter case) and that is not
// one of folder's names, nor of taken, in any letter case or Unicode form
// (platform::sameName).
QString freeName(const QString& folder, const QString& name, const QStringList& taken = {});

// True when both items hold the same: plain files with the same bytes, or
// links with the same text (links not followed).
bool holdSame(const QString& a, const QString& b);

// True when the two folders hold the same tree: the same names at every
// depth, of the same kinds, files with the same bytes and links with the
// same targets. difference names the first item that differs.
bool sameTree(const QString& a, const QString& b, QString* difference = nullptr);

// True when the file's bytes begin (or are all of) a plain file of
// folder: a copy cut short holds nothing that file does not.
bool beginsAFileOf(const QString& file, const QString& folder);

// True when all that a folder holds stands elsewhere: every file and link
// at any depth below it is, with the same bytes (a link with the same
// text), at its path relative to folder inside one of the references, and
// a copy of a file cut short in the making (platform::hiddenName "copy")
// begins a file of its folder's place in one of them. notHeld names the
// first item that is not.
bool heldElsewhere(const QString& folder, const QStringList& references, QString* notHeld = nullptr);

// True when path is folder itself or lies inside it (after resolving links
// and "..", for the parts that exist).
bool isSameOrInside(const QString& path, const QString& folder);

} // namespace fileManagerModule
