#pragma once
// Helpers shared by the tests: the per-test folders and the reset of the
// application's global state.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace testsupport {

// The fresh home folder of this test run (HOME and the XDG folders point
// into it).
QString homeFolder();

// A new empty folder for one test, inside the run's home folder.
QString makeTempFolder(const QString& hint = QString());

// Writes a file with the given raw bytes (creates parent folders).
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// Every item below a folder, sorted, as its path relative to the folder:
// a folder ends in "/", a file is followed by "=" and its content, a
// symbolic link (never followed) by " -> " and its text, anything else
// (a pipe, a device) by " (special)". A synchronised folder's marks
// (folderSync::kFolderMarkName and those of its pairs), which differ from
// folder to folder, are left out.
QStringList tree(const QString& folder);

// Deletes every project window without closing it (a close would save
// its project), then runs the pending deletions.
void deleteProjectWindows();

// Deletes every project window (as deleteProjectWindows does), then closes
// and deletes every other window: the windows of a run are gone.
void closeAllWindows();

// The files of the damaged-file notices that are open, in no set order.
QStringList openDamagedFileNotices();

// Resets every global module to its start values; the harness calls it
// before each test.
void resetGlobals();
// The seven status names as a new installation has them.
void useDefaultStatusNames();
// The words of the invoice's lists as a German user sets them on the
// Preferences' text page; the Tax heading, "Mehrwertsteuer", is wider than
// its column.
void useGermanListHeadings();

// An empty Application Support folder, and the preferences and client
// store as a new run finds them before it reads them: a first start.
void emptyApplicationSupport();

// While it lives, no file of the process may grow past `bytes` (the soft
// file-size limit), so that a save larger than that fails part-way as on a
// full disk; this holds for root too, where read-only folders do not.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    qint64 savedCurrent_ = -1;
};

// The process's time zone (a TZ name such as "America/New_York") while it
// lives; the one before comes back after.
class TimeZone {
public:
    explicit TimeZone(const char* zone);
    ~TimeZone();
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    QByteArray before_;
};

// Stops a road of the application at one of its steps, as a crash would
// stop it there: a step that platform::replaceStep names ("ready", "aside",
// "swapped", "placed", "trashed"), "after trash" (right after an item
// went to the Trash), or "write N" (stopWrite: half-way through the N-th
// piece of a file written through platform::writeSome, which is left on
// the disk cut short). The road throws Stopped at that step; a step it
// does not take never stops it. The seams are cleared when this goes.
struct Stopped {};
inline const QStringList kStopSteps{"ready", "aside", "swapped", "placed", "trashed", "after trash"};
inline QString stopWrite(int n) { return QStringLiteral("write %1").arg(n); }
class StopAt {
public:
    explicit StopAt(const QString& step);
    ~StopAt();
    StopAt(const StopAt&) = delete;
    StopAt& operator=(const StopAt&) = delete;

private:
    bool cutsWrites_ = false;
};

// Where the fake services put what is moved to the Trash (inside the
// test's own home folder).
QString trashFolder();

// The desktop's own Trash in the test's home folder, where
// platform::moveToDesktopTrash puts an item from the home's disk.
QString desktopTrashFolder();

// While it lives, the fake services send items to the desktop's own Trash,
// which refuses every one: its information folder is another user's (as
// after a file manager run with sudo). At its end the fake Trash is used
// again and the desktop's is removed.
class RefusingDesktopTrash {
public:
    RefusingDesktopTrash();
    ~RefusingDesktopTrash();
    RefusingDesktopTrash(const RefusingDesktopTrash&) = delete;
    RefusingDesktopTrash& operator=(const RefusingDesktopTrash&) = delete;
};

// The notice a start gives of a session left running, one for each project
// named, sorted: a start tells them in the order it finds the projects.
QStringList leftRunningNotices(const QStringList& projects);

// What a project window tells once as it follows its project that another
// computer renamed from `from` to `to`.
inline QString renamedElsewhereNotice(const QString& from, const QString& to)
{
    return QStringLiteral("\"%1\" was renamed \"%2\" elsewhere, so this window went on as \"%2\".").arg(from, to);
}

// Lines of a project file without the identities its row lines end in, as
// a file written before rows had them holds them: for tests of what a line
// holds besides.
QStringList withoutRowIdentities(const QStringList& lines);
QString withoutRowIdentity(const QString& line);

} // namespace testsupport
