#pragma once
// The one-time update of a data folder to the present layout of the
// project data file, as plain functions.
//
// Each item of the folder that is a project file (a plain file, not hidden,
// whose name holds " - " and that reads as a project: it has the lone "#@#"
// line) is read by the project reader, which accepts the older layouts and
// fills in what they lack, and written back by the project writer; no
// project window is opened. Before the first file is rewritten the folder
// "<data folder's name> (before format update)" is made beside the data
// folder (with a number when that name is taken), and each file is copied
// into it before it is rewritten, so that a reading fault can never damage
// every project at once. Each project takes in its older side files
// ("Project Notes", "Project Flat-rate Files") as opening it does, but
// notes from a side file follow the project's own notes; the side files
// are copied into the same folder (in folders of their own names) and
// removed only once the project file holding their content is written.
// Folders, other side files and files that do not read as projects are
// never written; those of them that were cut short are named in the
// result.
//
// The marker "dataFormatFile" ("4.5 Format") is written once the update has
// run over the whole folder without a failure; a file that could not be
// copied or written, or a side file that could not be read, leaves the
// marker unwritten, so that the update runs again at the next start.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace projectfile {
struct ProjectData;
struct ReadInfo;
}

namespace dataUpdate {

// The backup folder for a data folder: beside it, named after it.
QString backupFolderFor(const QString& dataFolder);

// The folder beside the data folder where a file of an older layout is
// kept before the present layout is written over it (keepAsItWas).
QString keptFolderFor(const QString& dataFolder);

// A copy of a project file of the data folder as it stands, before a window
// writes it in the present layout: in "<data folder's name> (before format
// update)" beside the data folder, under its name (with a number when
// anything but a copy of the same bytes holds it: a link there is never
// taken for the copy; a name too long for its number is shortened,
// platform::fittedName). The copy's path; "" with the reason when it could
// not be made, also when anything but a folder of its own (a link, a file)
// stands in the folder's place.
QString keepAsItWas(const QString& path, const QString& dataFolder, QString* why = nullptr);

// What the user is told of a project of an older layout brought to the
// present one.
struct LayoutNotice {
    QString text;
    QString detail;
};

// Keeps a project file of an older layout (a footer of
// read.olderFooterLines lines, 12, 21 or 31) as it came (keepAsItWas),
// before the present layout is written over it: by its window's first
// save, or by a road that writes it without opening it. The copy's path,
// and in *notice what to tell the user: that it was saved in an older
// layout, is saved in the present one from now on, and where the copy is;
// and, where its layout keeps no tax line of its own, the tax of the
// project as read (data): the percent its time charges are taxed at, or
// the default its Tax field takes while its tax is off, each named as the
// project charges it (totals::taxPercentValue: "12%" is 12 %, "abc" 0 %),
// never as its text stands. A file of that layout is, byte for
// byte, also one of the present layout cut short right after that footer
// line: where the data folder holds the present layout (its format
// marker), the notice also says so, names what the older layout does not
// hold (payments, and for the shorter ones the balance, discount, travel,
// notes, due date and status dates), so that the user can look for a
// backup before working on. "" with the reason in *why when the copy could
// not be kept: nothing may then write over the file.
QString keepOlderFile(const QString& path, const QString& dataFolder, const projectfile::ProjectData& data,
                      const projectfile::ReadInfo& read, LayoutNotice* notice, QString* why = nullptr);

enum class Brought {
    AsItWas,     // not a whole project of an older layout: nothing written
    Brought,     // kept, written in the present layout, *notice to be told
    Refused,     // the copy could not be kept: the file is as it was
    WriteFailed, // the file is as it was; its copy is kept
};

// Brings a project file of an older layout in the data folder to the
// present layout without opening it, as its opening would (the project as
// the project reader reads it, its sessions taken as opening takes them),
// its copy kept first (keepOlderFile): for a road that writes the file
// without a window (a status chosen in the manager, carried by a renaming
// or by an import, the overdue rule), so that every line that road writes
// is in the file. lines are the file's as the road read it whole, its last
// line with its line end; on Brought *written holds the lines written, for
// the road to go on from. The older side files stay where they are, for
// the window to take in. On Refused and WriteFailed *error says why, as
// part of a sentence naming the file.
Brought bringToPresentLayout(const QString& path, const QStringList& lines, const QString& dataFolder,
                             LayoutNotice* notice, QString* error = nullptr, QStringList* written = nullptr);

// Tells the user over parent of the projects brought to the present layout
// in one message: the one notice as it is, or the notices together.
// Nothing for none (notices without a text are none).
void tellBrought(QWidget* parent, const QList<LayoutNotice>& notices);

struct Result {
    int items = 0;          // items of the folder, as counted at the start
    QStringList updated;    // names of the files rewritten
    QStringList failed;     // files that could not be copied or written, side files not read
    QStringList sideFilesLeft; // side files taken in that could not be removed
    // Files named as projects that end before their rows do or inside their
    // footer: left as they are, to be told (what followed the cut is not
    // known, so no layout may be written over them).
    QStringList cutShort;
    QString backupFolder;   // "" when no file needed one
    bool markerWritten = false;
};

// Runs the update over the folder. progress(i, n) is told each position
// from 1 to the item count n, one step per item, updated or not.
Result updateFolder(const QString& dataFolder, const std::function<void(int, int)>& progress = {});

// The marker, written when missing (its content is never read).
bool writeMarker(const QString& dataFolder);

} // namespace dataUpdate
