#pragma once
// The manager's project list as plain functions over the data folder: which
// files are listed, what one project file gives its row (read only as far
// as the due-date line), the status ranks and pictures, the overdue rule,
// the default-project mark and the status ordering. The window
// (projclientmanager) only copies the rows into its list box.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace platform {
class TextReader;
}

namespace projectList {

// The seven status names in their fixed order (rank 0 .. 6).
enum Rank : int {
    NoRank = -1,
    Begun = 0,
    InProgress,
    OnHold,
    InvoiceSent,
    Overdue,
    Paid,
    Completed,
};

struct StatusNames {
    std::array<QString, 7> names;

    const QString& operator[](int rank) const { return names[std::size_t(rank)]; }
    // "Begun", "In Progress", "On Hold", "Invoice Sent", "Overdue", "Paid",
    // "Completed".
    static StatusNames defaults();
    // The current names (Globals::gBegunString ...). A name that is still
    // empty (before the status list was read) takes its default: an empty
    // name would match every empty status line.
    static StatusNames current();
    // The names before the last edit (Globals::gOldBegunString ...), as
    // they stand.
    static StatusNames previous();
};

// The rank of a status line: the last of the seven names it equals
// (letter case ignored; an empty line counts as Begun), NoRank when none.
int statusRank(const QString& statusLine, const StatusNames& names);
// "0" .. "6", or "" for NoRank: the text of the list's status column.
QString rankText(int rank);
// The rank a status column text stands for: its number; "" counts 0.
int rankOf(const QString& rankText);
// The small row picture of a rank ("BegunPic" ...), "" for NoRank.
QString rowPictureName(int rank);
// The large picture of the summary panel for a status column text: one of
// the seven for "0" .. "6", "HV4Doc38" for "", "GetInfo" for anything else.
QString largePictureName(const QString& rankText);

// A stored date as the list shows it: "YYYY-MM-DD" when the text reads as a
// date, else the text as it is.
QString sqlFormOrAsIs(const QString& text);

// What the list reads of one project file.
struct ProjectSummaryLine {
    bool read = false;      // the file could be opened
    bool hasFooter = false; // it holds a lone "#@#" line, and no footer cut short
    QString status;         // footer line 1
    QString statusDate;     // footer line 2, as stored
    QString invoiceNumber;  // footer line 12
    QString dueDate;        // footer line 30, as stored
};
// Reads lines up to the due-date line, and on to the file's end to tell a
// footer cut short; rows before "#@#" are skipped without being split. A
// file without "#@#", or one whose footer is cut short, reads as empty
// lines (read true, hasFooter false).
ProjectSummaryLine readProjectSummaryLine(const QString& path);
ProjectSummaryLine readProjectSummaryLine(platform::TextReader& reader);

// The overdue rule: on with an interval of at least one day, and an
// Invoice Sent project whose status date (a date; any other text never
// counts) lies more than intervalDays whole days before today.
struct OverdueRule {
    bool on = false;
    qint64 intervalDays = 0;
    QDate today;
};
bool isOverdue(const QString& statusLine, const QString& statusDate, const StatusNames& names,
               const OverdueRule& rule);

// One row of the list (projectListRow), before it goes into the list box.
struct ProjectRow {
    QString name;       // column 0 (with "•" for the default project)
    QString path;       // column 1, native path
    QString rank;       // column 2
    QString invoice;    // column 3
    QString dueDate;    // column 4
    QString statusDate; // column 5
    QString picture;    // row picture name, "" for none
    bool read = false;  // the file was read
    bool overdue = false; // the overdue rule fired: its file is to be marked Overdue
};

struct ListOptions {
    QString dataFolder;
    StatusNames names = StatusNames::defaults();
    OverdueRule overdue;
    QString defaultFile; // the default project's file (path or name), "" for none
    QString defaultName; // Globals::gDPName
    // From the global settings and today's date.
    static ListOptions current();
};

// The files of the folder that the list shows (FileLister::isListed):
// visible plain files, or links to them, with a name holding " - " and no
// line break; in name order, letter case ignored. Name and native path.
// skipped, when given, receives the names of the files left out for a line
// break in their names; undecodable the names of those left out for a name
// that is not valid UTF-8 (platform::undecodableFileNames), which no path
// can reach.
struct ListedFile {
    QString name;
    QString path;
};
std::vector<ListedFile> listProjectFiles(const QString& folder, QStringList* skipped = nullptr,
                                         QStringList* undecodable = nullptr);
// The names of the folder's project files (listProjectFiles) that are no
// whole copy of their project (projectfile::takenWhole: cut short,
// emptied, damaged, or ending where an older layout's footer ends while the
// folder holds the marker of the present layout or the other copy of the
// project, at otherCopy(name), reads whole in it), which a backup and a
// restore name before a whole file would give way to one of them.
QStringList cutProjectFiles(const QString& folder,
                            const std::function<QString(const QString& name)>& otherCopy = {});
// When the newest project file of the folder was last changed (ms since
// 1970, links followed); 0 when it holds none.
qint64 newestProjectTime(const QString& folder);
// The names of the plain files of the folder that would be listed but for
// their names, which are not valid UTF-8.
QStringList undecodableProjectNames(const QString& folder);

// One row from one listed file: a file that cannot be read keeps its name
// and path only.
ProjectRow makeProjectRow(const ListedFile& file, const ListOptions& options);

// Every row of the data folder, in name order, the overdue rule decided
// (rows with overdue set already show rank "4") and the default project
// marked. Reads only; rewriting the overdue files is the caller's.
// skipped, undecodable: as for listProjectFiles.
std::vector<ProjectRow> buildProjectList(const ListOptions& options, QStringList* skipped = nullptr,
                                         QStringList* undecodable = nullptr);

// What the manager tells about files skipped for a line break in their
// names: why, then the names in quotes, one a line, each line break shown
// as U+21B5.
QString skippedFilesMessage(const QStringList& names);
// The same for names that are not valid UTF-8 (U+FFFD for the bytes that
// are not).
QString undecodableFilesMessage(const QStringList& names);

// The default-project mark "•" (U+2022).
extern const QString kDefaultMark;
// Puts the mark before the default project's row: the first row named as
// the default file (its name or its whole path), else the first named
// defaultName; nothing when defaultFile is empty. Gives the row or -1.
int markDefaultProject(std::vector<ProjectRow>& rows, const QString& defaultFile,
                       const QString& defaultName);
// A row's name without the mark.
QString withoutDefaultMark(const QString& name);
// The client part of a project name: before the first " - " (all of it
// without one), the mark dropped.
QString clientPart(const QString& name);

// The status order: rank, then path (letter case ignored). < 0, 0, > 0.
int compareByStatus(const QString& rank1, const QString& path1, const QString& rank2,
                     const QString& path2);

// The search: the project name (mark dropped) contains the text, letter
// case ignored.
bool nameMatches(const QString& name, const QString& searchText);

} // namespace projectList
