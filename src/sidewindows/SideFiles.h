#pragma once
// The side windows' files and rules as plain functions: the stored regular
// items ("Regular Expenses", "Regular Flat Rate Items", "RegularDescriptions"),
// the session categories file, the resource link lists, the quick
// session's clock and row, and the due date's event time text. Nothing here
// looks at a window.

#include "projectfile/ProjectData.h"
#include "projectfile/SideFiles.h"
#include "projectwindow/SessionMath.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QUrl>

#include <optional>
#include <utility>

namespace sideFiles {

// ---- Stored regular items ----------------------------------------------
//
// One line a row, fields joined by "@#@". A field that itself holds "@#@"
// (or ends in "@#", which would run into the separator) is written with a
// "\" after its "@#", and read back without it, so every text round-trips;
// lines written without such text read exactly as before.

inline const QString kItemSeparator = QStringLiteral("@#@");
inline const QString kRegularExpensesFile = QStringLiteral("Regular Expenses");
inline const QString kRegularFlatRateFile = QStringLiteral("Regular Flat Rate Items");
inline const QString kRegularDescriptionsFile = QStringLiteral("RegularDescriptions");

QString encodeItemField(const QString& text);
QString decodeItemField(const QString& text);

// One line of a row's cells.
QString regularItemLine(const QStringList& cells);
// The cells of a line: fieldCount fields, a field the line does not reach
// is empty, text past the last field is dropped. An empty first field
// gives no row (an empty list).
QStringList parseRegularItemLine(const QString& line, int fieldCount);

// The rows of a stored items file in the data folder; none when the folder
// or the file is missing.
QList<QStringList> readRegularItems(const QString& dataFolder, const QString& fileName,
                                    int fieldCount);
// Replaces the file with the rows. False, with the reason in *error, when
// the data folder is missing or the file could not be written.
bool writeRegularItems(const QString& dataFolder, const QString& fileName,
                       const QList<QStringList>& rows, QString* error = nullptr);

// What a window's save of a list of the data folder gives: the list as the
// file holds it now (what another computer saved meanwhile among it), and
// what both changed differently, in words (this window's kept).
template <typename List> struct SavedList {
    List list;
    QStringList told;
};
// Saves the rows of a window that read the list as base: the file is read
// again and merged with it (platform::saveMergedList: an item is the row it
// was read as, readAs at its place, empty for a row added; else the item of
// its description, letter case ignored; else, renamed on another computer,
// the item of its other cells; merged cell by cell), written only over what
// was read. False, with the reason, as writeRegularItems.
bool saveRegularItems(const QString& dataFolder, const QString& fileName, int fieldCount,
                      const QList<QStringList>& base, const QList<QStringList>& rows,
                      const QList<QStringList>& readAs = {}, SavedList<QList<QStringList>>* saved = nullptr,
                      QString* error = nullptr);

// The stored descriptions of "RegularDescriptions" (field 1 of each line),
// for readers that gather sessions by them.
QStringList regularDescriptions(const QString& dataFolder);

// An amount or rate of a stored item after its cell was edited, read as
// the project window reads its cells (totals::cellAmount: the project's
// currency in front dropped, a decimal comma accepted) in "#####0.00", "-"
// kept in front of a negative value. "12,50" gives "12.50", "-5" "-5.00",
// "Fr. 12.50" in Fr. "12.50", "" "0.00".
QString itemAmountText(const QString& text, const QString& currency);

// The tax and total rule of a stored expense: cells 0 description,
// 1 amount, 2 tax percent, 3 tax, 4 total, read in the project's currency
// as the project window reads them. Rewrites the amount, tax and total;
// the tax percent keeps its text.
void applyExpenseTotals(QStringList& cells, const QString& currency);

// ---- Session categories ------------------------------------------------

inline const QString kCategoriesFile = QStringLiteral("sessionCategories");

// The category names between "Category", a separator and the closing
// separator and "Edit..." of a category popup's entries.
QStringList categoriesFromPopup(const QStringList& popupEntries);
// The names a list of categories keeps, as the popup offers them and the
// file holds them: each once (letter case ignored, the first spelling
// kept, as the invoice's category totals count them), none that is empty
// or blanks only; otherwise as typed.
QStringList categoryNames(const QStringList& names);
// Writes the names (categoryNames), one a line, as typed. False, with the
// reason, when no data folder is set or the write failed.
bool writeCategories(const QString& dataFolder, const QStringList& names,
                     QString* error = nullptr);
// Saves the names of a window that was shown base, merged as
// saveRegularItems merges (a category is the name it was shown as, readAs
// at its place, "" for one added; else its name, letter case ignored).
bool saveCategories(const QString& dataFolder, const QStringList& base, const QStringList& names,
                    const QStringList& readAs = {}, SavedList<QStringList>* saved = nullptr, QString* error = nullptr);

// ---- Resource links -----------------------------------------------------

inline const QString& kFileListsFolder = projectfile::kLinkListsFolder;
inline const QString kLinkFieldSeparator = QStringLiteral("@@@");
inline const QString kLinkSeparator = QStringLiteral("###");

struct Link {
    QString name;  // display name
    QString value; // saved path of a file, or the web or mail address
    bool operator==(const Link& o) const { return name == o.name && value == o.value; }
};

// The link list file of a project file (its name in "File Lists" of the
// data folder); "" when there is no data folder or no project file.
QString linkListFile(const QString& dataFolder, const QString& projectFile);
// The file's one line, and the links read back from its text.
QString linkListText(const QList<Link>& links);
QList<Link> parseLinkList(const QString& text);
// What a list file holds: linkListText and a line end.
QString linkListFileText(const QList<Link>& links);
// The links of the list file at its place: none when nothing is there (or a
// link to nothing), nothing at all when what is there cannot be read.
std::optional<QList<Link>> readLinkListFile(const QString& file);
// Writes the list file (its folder made when missing), as the Files window
// writes it. False, with why, when it could not.
bool writeLinkListFile(const QString& file, const QList<Link>& links, QString* error = nullptr);
// Saves the links of a window that read the list file as base: the file is
// read again and what another computer saved there meanwhile is merged in
// (a link is the link it was read as, readAs at its place, none for one
// added; else the link of the file or address it opens, an empty one by
// its name; a link renamed on both keeps this name and is told; the order
// one side dragged the links into is kept), written only over what was
// read, the folder made when missing. A list emptied is written as a file
// of no links, so that a computer that still holds them takes them as
// removed. False, with why, when it could not.
bool saveLinkList(const QString& file, const QList<Link>& base, const QList<Link>& links,
                  const QList<std::optional<Link>>& readAs = {}, SavedList<QList<Link>>* saved = nullptr,
                  QString* error = nullptr);
// The links of into, then each of added that into lacks: one that opens the
// same file or address (an empty value: with the same name too) is there
// once, under the name into gives it.
QList<Link> joinedLinks(const QList<Link>& into, const QList<Link>& added);
// The file has no escapes: a row is split at the first "@@@" and the rows
// at the first "###". So a name may not hold "###", "@@@" or a line break
// nor end in "@" (it would run into the "@@@" after it), and a value may
// not hold them nor end in "#" (it would run into the "###" after it).
// Why a name or a value cannot be stored, "" when it can.
QString linkNameProblem(const QString& name);
QString linkValueProblem(const QString& value);
// A name the application makes up (a file's name, dropped text) as it can
// be stored: "###", "@@@" and line breaks become blanks and an "@" at the
// end goes. A name the user types is refused instead (linkNameProblem).
QString storableLinkName(const QString& name);

// The saved path of a file: a file: address with every character that
// could collide with the separators encoded. resolveSavedPath gives the
// file for a saved path of an existing file, "" for anything else.
QString savedPath(const QString& file);
QString resolveSavedPath(const QString& value);

enum class LinkKind { None, File, Web, Mail };
// What a stored value is, as a double-click treats it: a file when it
// resolves, else mail when it holds "@", else web when it holds "www" or
// begins with "http:" or "https:" (letter case ignored).
LinkKind linkKind(const QString& value);
// The picture a link row shows for a value that is not a file: "mailPicSm",
// "safaripicsm" or "".
QString linkPictureName(const QString& value);
// The address a double-click opens for a mail or web value: a mail value
// through the mail builder (platform::mailAddressUrl), a web value only as
// an http or https address (platform::webUrl). An invalid QUrl for
// anything else ("javascript://www...", "smb://www.../share").
QUrl linkUrl(const QString& value);

// ---- Quick session ------------------------------------------------------

// The clock text of a count of seconds ("00:00:00", "100:00:00").
QString quickClockText(qint64 seconds);
// The pause in whole minutes of all pause seconds, as text ("" before any).
QString quickPauseString(qint64 pauseSeconds);

// A timed quick session, as the window holds it at its Stop. Its times are
// measured on the measuring clock (platform::uptimeMs), which counts a
// computer's sleep and never moves with the wall clock.
struct QuickSession {
    QDateTime start;          // the wall clock when the window opened
    QDateTime end;            // the wall clock at the Stop
    qint64 seconds = 0;       // running seconds, measured
    qint64 pauseSeconds = 0;  // paused seconds, measured
    qint64 measuredMs = 0;    // from the start to the Stop, measured
    QString pauseString;      // whole pause minutes, "" before the first pause
};
// The session row a quick session gives, booked as the project window books
// a timed session (sessionMath::bookTimedSession): the date and time of day
// it started, the rate, its pause minutes (once, "0" without a pause) and
// its running minutes as measured, rounded once. Where the wall clock
// moved while it ran (daylight saving, a setting of the clock), its End is
// given on the clock as it stood at the start and *endMoved tells so: the
// user is told.
sessionMath::ListRow quickSessionRow(const QuickSession& s, const QString& rate,
                                     const sessionMath::Rounding& rounding, bool* endMoved = nullptr);

// A quick session not yet added to a project is kept in a file of the
// application's own, "Hourvane Quick Session" in Application Support:
// while it runs (written at its start, pause, resume and Stop and at the
// autosave interval, booked up to that moment: a pause in progress up to
// its start) and when it is kept at the window's close or at a termination
// signal. The next start opens the quick session with it, stopped, for the
// user to add. Its lines: the title "Hourvane Quick Session", "running" or
// "stopped", the start and the end (ISO 8601 with the offset from UTC),
// running seconds, pause seconds, measured milliseconds, the pause text,
// the project chosen for it, and the computer and the run whose window
// holds it (as a project's running mark), and while an Add books it, the
// project file it goes to and how many sessions there began when it began.
// A file written before the mark (nine lines) reads with no mark, and one
// written before the offsets with its times in local time.
struct KeptQuickSession {
    QuickSession session;
    bool stopped = false; // false: still running when last written
    QString project;      // the project chosen in the window, "" for none
    // The copy of the application whose window holds the session; empty
    // for a session kept for the next start, which no window holds.
    projectfile::RunningMark mark;
    // Written before an Add saves the project: once that project's file
    // holds more sessions begun when this one began than it did
    // (sessionsBegunWith), the session is in it, and this file is only left
    // over from a run that ended before it could remove it.
    QString addingTo;
    qsizetype sessionsLikeIt = 0;
};
QString keptQuickSessionFile();
QStringList keptQuickSessionLines(const KeptQuickSession& kept);
// Nothing for lines that are not a whole kept session (short, damaged,
// foreign). A kept session is believed only where it agrees with itself:
// its running and pause seconds fit into its measured milliseconds, and
// those into the span of its times (with their offsets: older files'
// times without them are not held against it), the smaller where a
// damaged line makes them differ.
std::optional<KeptQuickSession> readKeptQuickSession(const QStringList& lines);
// Writes the file (false with the reason when it could not). A file that
// does not read, and one whose session another running copy holds
// (projectfile::heldElsewhere), are never written over; takenOver is the
// mark of a session the user took over from another computer that may have
// crashed ("Book It Here"), which may be.
bool writeKeptQuickSession(const KeptQuickSession& kept, QString* error = nullptr,
                           const projectfile::RunningMark* takenOver = nullptr);
// What the place of the kept file holds: nothing, a kept session, or a file
// that does not read as one (cut short, damaged, foreign, or one the user
// may not read), which must never be written over.
struct KeptQuickSessionFile {
    std::optional<KeptQuickSession> kept;
    bool unreadable = false;
};
KeptQuickSessionFile readKeptQuickSessionFile();
// The kept session a quick session opens with, if its file holds one. A
// file there that does not read is set aside first, as "Hourvane Quick
// Session (unreadable)" beside it (numbered when taken), and the user is
// told where it went or that it could not be moved. A session whose Add
// reached its project's file is not opened again: its file goes.
std::optional<KeptQuickSession> keptQuickSessionToOpen();
// Removes the file, unless it does not read or another running copy holds
// its session (but for the one the user took over here, takenOver): those
// are never removed nor written over here. False, with the reason, when the
// file is still there.
bool forgetKeptQuickSession(QString* error = nullptr, const projectfile::RunningMark* takenOver = nullptr);
// How many of the session rows began when the quick session did: the Date
// and Start its own row gives it.
qsizetype sessionsBegunWith(const QList<sessionMath::ListRow>& rows, const QuickSession& s);
// What the user is told of a kept session that another running copy holds:
// 'The quick session is open in Hourvane on the computer "laptop".', or
// "in another Hourvane on this computer".
QString keptElsewhereText(const projectfile::RunningMark& mark);
// What the user is told at the start that finds a kept session: the title
// and the detail, with the Time and End of the row it books.
std::pair<QString, QString> keptQuickSessionMessage(const KeptQuickSession& kept,
                                                     const sessionMath::Rounding& rounding);

// The names of the project files of the data folder, in folder order:
// plain files whose names hold " - " and do not begin with ".".
QStringList projectFileNames(const QString& dataFolder);

// ---- Due date event -----------------------------------------------------

// The event's time text: "2:05:00PM", "9:30:00AM", "0:00:00AM".
QString eventTimeText(const QTime& time);
// The calendar names of a GetCalList text: split at ",", blanks trimmed,
// empty names dropped.
QStringList calendarNames(const QString& listText);

} // namespace sideFiles
