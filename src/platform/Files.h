#pragma once
// Special folders, and the one reader and one writer of text files that
// every file of the application goes through.

#include <QFile>
#include <QString>
#include <QStringList>

#include <ctime>
#include <functional>
#include <optional>

namespace platform {

// Special folders. Application Support is the generic data location
// (~/.local/share), so the data folder defaults to
// "~/.local/share/Hourvane Projects". Temporary is a private per-user
// folder created with mode 0700, never a fixed name in the shared /tmp.
QString applicationSupportFolder();
QString temporaryFolder();
QString desktopFolder();
QString homeFolder();

// child("a", "b") -> "a/b"; the name is taken as one path element.
QString child(const QString& folder, const QString& name);

// A new name of our own inside folder for an item in the making
// (".hourvane-<kind>-" and a random tag; kind a lowercase word such as
// "copy"): hidden, and never one that the project list would take for a
// project (no " - ").
QString hiddenName(const QString& folder, const QString& kind);
// True when name is one that hiddenName gives for that kind (for any kind
// when kind is empty): the exact form, its tag included, so that an item
// of the user's own whose name merely begins so is never taken for one.
bool isHiddenName(const QString& name, const QString& kind = {});

// True when name is one a file service gives the copy of a file named of
// (no extension) that it keeps beside the file where two computers changed
// it while apart (a conflict copy): Dropbox "of (Desk's conflicted copy
// 2026-12-18)", a number " (1)" inside or after it; Nextcloud and ownCloud
// "of (conflicted copy 2026-12-18 101530)", a user's name before the date
// too, and ownCloud's older "of_conflict-20261218-101530"; Syncthing
// "of.sync-conflict-20261218-101530-ABCDEFG"; OneDrive "of-DESK" (the
// computer's name, holding a letter); Google Drive "of (1)". A name that
// merely begins with of ("of old", "of.bak", "of (copy)") is none.
bool isConflictCopyName(const QString& name, const QString& of);
// The plain files (links not followed) beside path, in its folder, whose
// names isConflictCopyName takes for conflict copies of path's file, in
// name order.
QStringList conflictCopiesOf(const QString& path);

// True when name is safe as one file name inside a folder: not empty,
// no "/", not "." or "..", no NUL.
bool isPlainFileName(const QString& name);
// True when the name is no longer than a file name may be: 255 bytes in
// UTF-8, so fewer characters where they take more than a byte.
bool fitsFileName(const QString& name);
// The name followed by added (a copy's number, " 2"), shortened to fit
// (fitsFileName) where it is too long, so that it still tells what it
// is: the end that says which version it is (added, and a " (...)"
// ending such as "(the version of Folder 2)") and the extension are kept,
// and the stem before them is shortened between whole characters and
// marked "…".
QString fittedName(const QString& name, const QString& added = {});

// The path with the extension (".csv", letter case ignored) at its end:
// "Report" and "Report.text" get it appended ("Report.csv",
// "Report.text.csv"), "Report.CSV" stays as it is. An empty path stays
// empty.
QString withExtension(const QString& path, const QString& extension);

// Reads a text file line by line. Lines end at CR, LF or CR LF; the last
// line need not end. Reading past the end gives the empty text. A file
// that cannot be opened reads as empty (ok() tells). Only a plain file is
// read (links followed): a pipe, a device, a socket or a folder reads as a
// file that cannot be opened, at once, so that no reader ever waits on a
// pipe or reads a device without end.
class TextReader {
public:
    // *sum, when given: the sum (bytesSum) of the bytes read, "" when none
    // were, so that what was read and what it is compared with later are
    // one reading.
    explicit TextReader(const QString& path, QByteArray* sum = nullptr);
    static TextReader fromText(const QString& text);
    bool ok() const { return ok_; }
    bool atEnd() const { return pos_ >= text_.size(); }
    // True when the text does not end with a line end: its last line may
    // be a line whose writing was cut short.
    bool lastLineCut() const
    {
        return !text_.isEmpty() && text_.back() != u'\n' && text_.back() != u'\r';
    }
    QString readLine();
    // The next line as a view into the text read: no copy is made, and it
    // stays valid while the reader lives.
    QStringView readLineView();
    QString readAll(); // the rest, unchanged
private:
    TextReader() = default;
    QString text_;
    qsizetype pos_ = 0;
    // Where the next LF and CR stand at or after pos_ (the text's size when
    // none does), so that a file of LF lines is searched for CR only once
    // and one of CR lines for LF only once.
    qsizetype nextLf_ = -1;
    qsizetype nextCr_ = -1;
    bool ok_ = false;
};

// The text of a file's bytes as TextReader reads them: UTF-8, a byte that
// is not part of a well-formed sequence taken as its Latin-1 character, a
// byte-order mark at the start left out. Bytes kept of a file (a version
// the synchronisation keeps) read so as the file itself does.
QString decodedText(const QByteArray& bytes);
// All lines of a file (an empty list when it cannot be read).
QStringList readLines(const QString& path);
// Splits a text into lines as the reader does.
QStringList splitLines(const QString& text);

// Writes the whole file atomically, UTF-8: either the new content is in
// place or the old file is untouched. Each line is followed by LF. The new
// content is written into a hidden file of a short name of its own beside
// the file (so a file name of any length the system allows can be saved
// again and again), put on the disk and renamed over the file; an
// existing file's permissions are kept, and a link is written through to
// the file it leads to.
// Own is for the application's own bookkeeping files (a synchronised
// folder's mark, a synchronisation record): the path itself becomes a plain
// file the user may read and write; a link or a pipe in its place is
// replaced, never written through (its target stays untouched), and a mode
// that would keep the user out is not kept.
enum class WriteMode { Through, Own };
bool writeLines(const QString& path, const QStringList& lines, QString* error = nullptr,
                WriteMode mode = WriteMode::Through);
bool writeText(const QString& path, const QString& text, QString* error = nullptr);
// The very bytes writeLines writes for these lines (a file's sum of them is
// bytesSum of these).
QByteArray linesBytes(const QStringList& lines);
// Writes the lines as writeLines does, but only when the file does not hold
// these very bytes already, so that a save without a change keeps the
// file's time. `changed` tells whether anything was written.
bool writeLinesIfChanged(const QString& path, const QStringList& lines, QString* error = nullptr,
                         bool* changed = nullptr, WriteMode mode = WriteMode::Through);
// A file written over only as long as it holds what its writer last saw
// there: a document kept open in a window may have been changed on disk
// since (by another running copy, another computer sharing the folder, a
// synchronisation service), and nothing of that change may be lost.
// seen is the fileSum of the file as the writer read or last wrote it
// (empty: there was none; nothing: the writer knows nothing of it, and
// writes over whatever is there, as writeLinesIfChanged). Held: the file
// holds these very bytes already, nothing written. ChangedSince: it holds
// something else than seen (also a file that cannot be read, or one that
// came in while the new content was being written), nothing written.
// *sum is the new sum on Written and Held. A missing file is written, as
// is a link's file, as writeLines does, unless seen names a file: Gone, a
// file the writer saw has gone since (renamed or removed by another
// writer), nothing written, so the caller can tell a removal from a new
// file.
enum class WriteOver { Written, Held, ChangedSince, Failed, Gone };
WriteOver writeLinesOver(const QString& path, const QStringList& lines, const std::optional<QByteArray>& seen,
                         QByteArray* sum = nullptr, QString* error = nullptr);
// The SHA-256 of bytes, and of the bytes of a plain file (links followed):
// empty when there is none or it cannot be read.
QByteArray bytesSum(const QByteArray& bytes);
QByteArray fileSum(const QString& path);
// What a look at a plain file (links followed) tells of it without reading
// it: its device, number, size and times of change. A file written again
// (in place or replaced) shows another stamp, so a reader that keeps the
// stamp beside the sum of the bytes it read need not read a file again
// while its stamp stays. Empty when there is no plain file.
QString fileStamp(const QString& path);
// The same for bytes written as they are (PDF files).
bool writeBytes(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                WriteMode mode = WriteMode::Through);
// What the writers above are made of, for the platform's other writers
// (the Trash's information file): all of data written to an open file
// through writeSome, false with the errno in err (0 for a write that wrote
// nothing and gave none); and the system's words for an errno.
bool writeWhole(int fd, const char* data, qint64 size, int& err);
QString systemError(int code);
// How far the writers above have come: a count that grows with every piece
// written, every file put on the disk and every file renamed into its
// place, never smaller. Read from any thread without a lock (a watch over
// the saves at a logout tells a save that moves from one that hangs).
quint64 writeProgress();
// Removes the hidden copies in the making (hiddenName "copy", plain files
// directly in folder) that no writer holds any more: a writer holds its
// copy locked (flock) until it is in its place or gone, and the system
// frees that lock when the process ends, also killed. So only what a
// write cut short left behind goes, never a copy that another running copy
// of the application, on this computer or on another one sharing the
// folder, is still writing. A link or a folder of that name stays. Gives
// how many were removed.
int removeAbandonedCopies(const QString& folder);

// Opens a plain file (links followed) for reading, without waiting, as
// TextReader does: false for a pipe, a device, a socket, a folder or a
// file that cannot be opened. For readers that stream a binary file.
bool openFileForReading(QFile& file, const QString& path);
// The SHA-256 of an open file's bytes, read from its start, the file left
// at its start again (for a reader that goes on to read it); empty when
// the file cannot be read. For telling a file written again within its
// disk's coarse time step from the bytes it held before.
QByteArray contentSum(QFile& file);
// Tests only: the opening of these paths fails as it does for a file the
// user may not read (the tests run as root, who may read every file).
// Empty by default; set and cleared while no reading runs.
void setUnreadableForTests(const QStringList& paths);

// The bytes of a plain file (links followed) as they are now; nothing for
// anything else (a pipe or a device is never read) or when a read fails.
std::optional<QByteArray> fileBytes(const QString& path);
// The bytes of a plain file from offset on, size of them at most (fewer
// where the file ends first); nothing as for fileBytes, or for an offset
// or size below zero.
std::optional<QByteArray> fileBytesAt(const QString& path, qint64 offset, qint64 size);
// True when path leads to a plain file (through its links, as a write goes)
// holding exactly these bytes. A pipe or a device is never read.
bool fileHolds(const QString& path, const QByteArray& bytes);
// True when both paths lead to plain files (links followed) with the same
// bytes.
bool sameContent(const QString& a, const QString& b);

// Moves an item to the desktop Trash through the services (fake in tests).
// shownAs, when given, is the place the Trash records for the item and
// whose name it shows (an item that waited in a hidden folder on its way
// is put back from the Trash where the user sees it, under a name that
// says which version it is). why tells the reason when it could not.
bool moveToTrash(const QString& path, const QString& shownAs = {}, QString* why = nullptr);
// moveToTrash, true only when the item is gone from its place as well (a
// link itself looked at): a place about to be used again, or an item
// whose going is reported, must not still hold it.
bool movedToTrash(const QString& path, const QString& shownAs = {}, QString* why = nullptr);
// The desktop's own Trash (what the desktop services use): the home Trash
// for an item on the home folder's disk, the Trash at the top of its own
// disk for an item elsewhere (a USB stick's). The entry's information file
// is made first, never over another, then the item is renamed into the
// Trash. A step that fails (a Trash on a read-only disk, or one whose
// folders the user may not write), and a Trash on another disk than the
// item, refuse at once with the reason in *why; the item stays where it
// was. Nothing is tried again without end.
bool moveToDesktopTrash(const QString& path, const QString& shownAs = {}, QString* why = nullptr);
// Tests only: nothing can be made in these folders by the Trash above (its
// own folders, an information file, an item renamed in), the call failing
// with error as for a folder the user may not write (EACCES, the tests
// run as root) or one on a read-only disk (EROFS). Empty by default.
void setUnwritableForTests(const QStringList& folders, int error);
// Tests only: items inside top (a folder on the home's disk) go to the
// Trash at the top of a disk as if top were the top of their own disk
// (".Trash/<uid>" or ".Trash-<uid>" in it). Empty (the default) for none.
void setDiskTopForTests(const QString& top);

// ---- Items of a folder, looked at without following symbolic links ----

enum class ItemKind { Missing, File, Folder, Link, Other };
struct ItemInfo {
    ItemKind kind = ItemKind::Missing;
    qint64 size = 0;     // bytes; for a link, the length of its target
    qint64 modified = 0; // modification time, milliseconds since 1970 (UTC)
};
// What path names; a symbolic link is a Link whatever it points to.
ItemInfo itemInfo(const QString& path);
// Tests only: below these folders itemInfo finds a name in any letter case,
// as it does on a disk that does not tell letter case apart (FAT, exFAT).
// Empty by default. lagging: a name found so keeps answering for the item
// it found after that item moved away (until this is called again), as the
// system does for about a second on such a disk through FUSE.
void setCaseInsensitiveForTests(const QStringList& folders, bool lagging = false);
// The names inside a folder, hidden ones included, sorted by name; empty
// when the folder cannot be listed.
QStringList folderEntries(const QString& folder);
// The plain files of a folder (links not followed), hidden ones included,
// each with what itemInfo and itemIdentity tell of it, in one pass over the
// folder, in no set order: for a look over thousands of files. Names that
// are not valid UTF-8 are left out (no path made of a name as text leads
// to them); empty when the folder cannot be listed.
struct FolderFile {
    QString name;
    ItemInfo info;
    QString identity;
};
QList<FolderFile> folderFiles(const QString& folder);
// The plain files (links followed) of a folder whose names are not valid
// UTF-8, as a file manager or a synchronisation service may leave them.
// No path made of a name as text leads to such a file, and the listings
// above never show one; here each comes with U+FFFD for the bytes that are
// not UTF-8, in name order, so that it can be told about.
QStringList undecodableFileNames(const QString& folder);
// The text a symbolic link holds, as it stands (relative or absolute);
// "" for anything that is not a link.
QString linkText(const QString& path);
// Sets the modification time of an item (of a link itself, never of what
// it points to), its access time kept, and reads it back: false also when
// the disk took the call but does not hold the time (some disks ignore a
// part of it, or keep no time at all). A time within the disk's own step
// (two seconds on FAT) counts as kept.
bool setModified(const QString& path, qint64 msecs);
// True when both paths reach the same item on disk (same device and
// inode, links followed), whatever names lead to it.
bool sameItem(const QString& a, const QString& b);
// True when both paths name one place on disk, whether or not an item is
// there yet: the same item, or, below the deepest folder there is on each
// road, the same folder (same device and inode, links followed) and the
// same names under it. A link, a bind mount or a cleaned-up spelling of a
// folder is the folder.
bool samePlace(const QString& a, const QString& b);
// What tells an item (a link itself) from another made later at the same
// place: its number on its file system and, where the file system keeps
// one, the time it was made ("inode:birth"). Empty when it cannot be
// looked at. The device is left out: a disk mounted again may get another.
QString itemIdentity(const QString& path);
// Gives an item (a link itself, never what it points to) another name on
// its own disk, never over anything: false, with the reason, when the new
// name is taken (unless by the item itself, a change of letter case where
// the disk ignores it) or the system refuses. Nothing is copied.
bool renameItem(const QString& from, const QString& to, QString* why = nullptr);
// Moves a file or a link (itself) to another place, never over anything:
// renameItem on its own disk; to another disk a complete copy (copyBeside,
// time kept) takes the new name and only then is the original removed, so
// the item is never lost nor left in both places. False, with the reason,
// when it stays where it was (a file that cannot be read, a full disk).
bool moveItem(const QString& from, const QString& to, QString* why = nullptr);

// Copies a file or a link into a new hidden item in folder and gives that
// item's path ("" on failure; error says why). The copy is complete when
// this returns: a short copy is removed. It keeps the source's permission
// bits and modification time; a link is copied as a link, never followed.
// toDisk: its bytes are on the disk, not only in the system's cache, before
// it returns (wanted when the copy is to replace an item, so that a crash
// cannot leave an empty file where a good one was). timeKept, when given,
// tells whether the copy's disk holds its original's time (setModified).
// modified, when given, is the time the copy takes instead of the one its
// source's disk shows (a time known better than that disk keeps it).
QString copyBeside(const QString& source, const QString& folder, QString* error = nullptr, bool toDisk = true,
                   bool* timeKept = nullptr, std::optional<qint64> modified = {});
// Copies a file's bytes into a new file target (never over an existing one)
// and gives it the source's permissions; with toDisk the copy is on the disk
// before this returns. False, with the reason in *error, and no target left
// behind, when it fails.
bool copyFileBytes(const QString& source, const QString& target, QString* error = nullptr, bool toDisk = false);
// Renames a complete copy over target in one step: target is then either
// what it was or the copy, never a mixture. Replaces a file or a link, never
// a folder.
bool replaceWith(const QString& copy, const QString& target, QString* error = nullptr);
// The time a copy is given: its original's (Kept), or the time it is made
// (Now), for a copy that is to count as the newest version.
enum class FileTime { Kept, Now };
// The copy that is to take target's place (copyBeside into target's
// folder, on the disk first only when an item stands at target), with the
// time asked for; "" on failure (error says why). timeKept as copyBeside's,
// always true with Now. The caller may look at the copy as made before it
// puts it in place (replaceWith, replaceSendingOldToTrash) or removes it.
QString copyForPlace(const QString& source, const QString& target, QString* error = nullptr,
                     FileTime time = FileTime::Kept, std::optional<qint64> modified = {}, bool* timeKept = nullptr);
// copyBeside into target's folder, then replaceWith target (on the disk
// first only when an item is replaced). timeKept as copyBeside's, always
// true with Now (as Replacement::timeKept).
bool copyItemReplacing(const QString& source, const QString& target, QString* error = nullptr,
                       FileTime time = FileTime::Kept, bool* timeKept = nullptr,
                       std::optional<qint64> modified = {});
// Sets the modification time of an item (a link itself) to the present.
bool setModifiedNow(const QString& path);
// Whether the disk of folder keeps a time set on a file there (some keep
// none: a copy then shows when it was made), tried on a new hidden file of
// its own that is removed at once. True when none can be made there,
// since nothing can then be told.
bool keepsTimes(const QString& folder);
// Whether that disk shows such a time to the millisecond: FAT keeps two
// seconds, exFAT through FUSE one, and some disks none, so that there two
// versions of a file of one size written within one step show the same
// time. False when no file can be made there, since nothing can then be
// told.
bool keepsExactTimes(const QString& folder);

// Puts a complete new item (file, link or folder, made beside target in
// its folder) at target, and only then sends the item that stood there to
// the Trash, recorded there at its own place under its own name, or under
// trashedName when that is given (a name that tells which version it is).
// Stopped at any moment, target holds the
// old item or the new one, and an old item that has left target is kept in
// a hidden folder of target's folder (hiddenName "copy") until it is in
// the Trash: a file is replaced in one step, a folder is swapped with it
// in one step where the file system can (else the old one is set aside
// first). When the old item cannot go to the Trash, everything is put back:
// target holds the old item and made the new one again (trashFailed).
struct Replacement {
    bool placed = false;      // made stands at target, the old item is in the Trash
    bool trashFailed = false; // put back, because the old item could not go to the Trash
    QString error;            // why not placed (for trashFailed, why the Trash refused it)
    bool timeKept = true;     // a copy placed holds its original's time (copySendingOldToTrash)
};
Replacement replaceSendingOldToTrash(const QString& made, const QString& target, const QString& trashedName = {});
// A copy of a file or a link (copyBeside, beside target) put at target as
// replaceSendingOldToTrash puts it: the item that stood there (a file, a
// link or a folder) goes to the Trash once the copy is in its place. The
// copy keeps its source's time (Kept, or modified when given, as copyBeside)
// or takes the present one (Now). When it is not placed, nothing of it is
// left behind.
Replacement copySendingOldToTrash(const QString& source, const QString& target, FileTime time = FileTime::Kept,
                                  const QString& trashedName = {}, std::optional<qint64> modified = {});

// Seams for tests. replaceStep is called at each step of
// replaceSendingOldToTrash ("ready": nothing moved yet; "aside": the old
// item also kept aside; "swapped": the two folders exchanged; "placed": the
// new item at target; "trashed": the old item in the Trash), so a test can stop the road there, as a crash
// would, by throwing; moveToDesktopTrash calls it at "recorded" (the
// information file written, the item not yet moved in), and the folder
// synchronisation at "record written" (its record written, the pair's
// earlier marks not yet removed). writeSome is how the writer and a copy write a piece of a file
// (::write), so a test can play a disk that fills up part-way.
extern std::function<void(const QString& step)> replaceStep;
extern std::function<qint64(int fd, const char* data, qint64 size)> writeSome;
// How an item's times are set (::utimensat of a link itself: access, then
// modification time), so a test can play a disk that ignores a part of the
// call (exFAT through FUSE leaves both times when the access time is left
// out) or every time it is given.
extern std::function<int(const char* path, const struct timespec times[2])> setTimes;
// Called each time renameItem has given an item its new name, so a test
// can play a disk that stamps an item moved into another folder with the
// present time (as a FAT driver does).
extern std::function<void(const QString& from, const QString& to)> renameStep;

} // namespace platform
