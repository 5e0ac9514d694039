#pragma once
// The project data file: one project, one value per line, in a fixed order
// that every reader of the file (the project window, the manager, the
// reports, the summary export) follows by position:
//
//   3 header lines      rate, total time, time charges
//   S session lines     11 "#@#"-joined fields, no tag (a twelfth,
//                       "running", on the line of a session being timed,
//                       with its computer and run)
//   E expense lines     "expenseData" and 5 fields
//   F flat-rate lines   "fixedRateData" and 5 fields
//   "#@#"               end of the rows
//   36 footer lines     status ... tax percent, then five labelled totals
//                       ("*SessionsTotal", Tab, amount) ...
//   P payment lines     "paymentsData" and 4 fields
//   4 closing lines     controller left, top, screen index, changed flag
//
// Values are stored as FileValues.h describes (plain unless a separator or
// an uncovered line break forces the escaped form).
//
// Every row line ends in the row's identity (RowIdentity below), after
// every field a reader of the file reads: the 12th field of a session's
// line (the 15th of a session being timed, after its mark, its computer
// and its run, written even where those are empty), the 7th of an expense
// and a flat-rate line, the 6th of a payment. It is 16 lower-case hex
// digits, and on a piece split off from a row, the split row's the same way
// in the next field. A reader that reads the fields it always read reads
// such a line as one without them; a field that is not of that form there
// (another program's line) is no identity.
//
// What the project window does with these (the file code never touches a
// window):
//
// Saving (logWindow.saveTheData): return at once for a read-only view
// (AutoButton3 hidden); otherwise fill a ProjectData from the controls
// (rows with their check boxes; flat-rate rows with their billed word in
// column 6; window bounds and the screen index as decimal texts/numbers;
// Globals.settings as pageSetup) and call saveProjectFile() with
// PrefsModule.gDataFolder and the window title; on a path (even when the
// write fails) set Globals.gProjectFile and myProjectFile to it.
//
// Opening (App.displayProject): set Globals.gOpeningProject, call
// readProjectFile(); when !opened or !isProjectFile, refuse the file (clear
// the flag, tell the user, make no window). Otherwise make the window and copy the data in: title and page
// titles from the file name, splitTitle() for myClientName/myProjectName,
// the header rate into Editfield1 and storedTotals.totalTime/timeCharges
// into StaticText19/StaticText10, the rows (the sessions first through
// totals::takeStoredSessions: taken as saved, a row holding no minutes
// worked out once), the status with its
// icon (status names compared without letter case), storedStatusDate into
// the window's logStatusDateString and statusDate into the window, the tax
// controls (TaxCheckBox when showTaxes), the invoice fields, pageSetup into
// Globals.settings, PrefsModule.gShowSessionNotes = true, the notes (when
// empty, takeOlderNotes() from SideFiles.h), dueDateLabel() into
// StaticText68, the travel fields (a travel amount stated without a
// distance kept as it stands), controller position when > 0, the
// currency texts, storedWindowBounds() applied to the window, projChanged
// when projectChanged. Then append takeOlderFlatRateItems(), set the check
// boxes from Row::checked and only then total (billed rows left as they
// are), save unless a read-only view, checkTabBullets,
// doTotalSecs, the mileage-rate default for an empty travel rate, clear
// Globals.gOpeningProject, convToSQLDate() on the four lists, arm the
// status-date timer.

#include "platform/Files.h"
#include "projectfile/ProjectData.h"

#include <QByteArray>
#include <QDateTime>
#include <QRect>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

namespace platform {
class TextReader;
}
namespace projectfile {

// Settings the reader applies; the caller takes them from the preferences.
// The rounding is not the reader's: it keeps every session's minutes as
// stored, and opening a project works out only a row that holds none
// (totals::takeStoredSessions); the merge and the format update take it
// from here.
struct ReadOptions {
    bool roundOn = false;            // Globals.gRoundOn
    qint64 roundStep = 0;            // Globals.gRoundAmount
    QString currencyChar;            // PrefsModule.gCurrencyChar
    QString defaultTaxRate;          // PrefsModule.gDefaultTaxRate
    QString inProgressName = QStringLiteral("In Progress"); // Globals.gInProgressString
    QString paidName = QStringLiteral("Paid");              // Globals.gPaidString
    QDate today;                     // invalid: platform::today()
};

// Settings the writer computes the stored totals with; the caller takes
// them from the preferences, as the project window does for its labels.
// The rounding is none of them: the totals count the minutes the rows
// hold, rounded where their times were worked out.
struct WriteOptions {
    QString currencyChar;   // PrefsModule.gCurrencyChar
};

// Where the reader took a project's tax percent from (projectTaxPercent).
enum class TaxFrom {
    TaxLine,   // its own tax line (footer line 31), as it was saved: an
               // empty one is a Tax field the user cleared, 0 %
    ShownLine, // footer line 3: a footer that ends before the tax line (the
               // 12- and 21-line layouts) keeps the percent there while the
               // tax is shown
    Default,   // the file holds none: the preferences' default as a new
               // project takes it (totals::defaultTaxText)
};

struct ReadInfo {
    bool opened = true;         // the file could be read
    bool isProjectFile = false; // a lone "#@#" line ended the rows
    // The file reached its last closing line, and holds no NUL.
    bool complete = false;
    // A file that ends inside its footer (FooterTally: neither whole in the
    // present layout nor in an older one), wherever it stands: what followed
    // the cut is not known, so it is no whole project and is never written
    // over unasked. So is one that holds a NUL anywhere (holdsNul): what the
    // damage covered is not known either.
    bool cutShort = false;
    // Whole with the footer of an older layout (FooterTally::olderLines):
    // its footer's length, 12, 21 or 31 (blank lines after it not
    // counted); 0 for any other file. Its first
    // save brings it to the present layout.
    int olderFooterLines = 0;
    TaxFrom taxFrom = TaxFrom::TaxLine;
};

// ---- Lines --------------------------------------------------------------

// A session line; `running` adds the twelfth field that marks the session
// still being timed when the file was written, followed by the mark's
// computer and run when it names them. A session without a rate of
// its own is written with the rate it is charged at, the project's, so
// that every reader of the file charges it as the window did (a project
// without a rate charges nothing either way).
QString formatSessionLine(const Row& row, const QString& projectRate, bool running = false,
                          const RunningMark& mark = {});
// Each line ends in the row's identity: its id and, for a piece split off
// from a row, that row's id. A row without an id of its own (none yet, or
// one worked out from a line without it: Row::idDerived) is written with
// none, as the line it was read from holds none.

QString formatExpenseLine(const Row& row);
QString formatFlatRateLine(const Row& row);
QString formatPaymentLine(const Row& row);
// "*SessionsTotal", a Tab and the amount.
QString formatTotalLine(const QString& label, const QString& amount);

enum class RowKind { Session, Expense, FlatRate };
// The kind of a row line by its first field (tags without letter case).
RowKind rowKind(QStringView line);

// A session line as a row: times without seconds, the minutes and the
// amount as stored (opening reprices only what is unbilled), the billed
// word of field 8 kept in column 9 and the check box set from it, notes
// with their "*#^" breaks kept. A session stored without a rate is charged
// at its project's rate, as the window charged it when it saved it: the
// row takes that rate (the header's rate as stored).
// (Each reads a line the caller keeps; the QString forms are for callers
// that hold one.)
// A line's own identity, where it ends in one, is the row's (its id and
// splitFrom); a line without one gives a row with none (id 0): the file's
// reader then works it out from the line (RowIdentity).
Row parseSessionLine(QStringView line, const QString& projectRate);
inline Row parseSessionLine(const QString& line, const QString& projectRate)
{
    return parseSessionLine(QStringView(line), projectRate);
}
// Whether a session line marks the session still being timed when its file
// was written (its twelfth field is "running").
bool isRunningSessionLine(QStringView line);
// The mark of a session being timed in a whole project file (read to its
// last closing line): one that no running copy holds (a crash or a kill
// left it) before those other copies hold; nothing for a file without one,
// and for a file that cannot be read or was cut short: a start never opens
// such a file unasked.
std::optional<RunningMark> runningMarkOf(const QString& path);
// Whether a mark belongs to another copy of the application that is still
// running: one of another computer (whether it still runs there cannot be
// told from here), or another run of this computer that goes on. A mark of
// a run that ended (a crash, a kill) or of no known run is held by nobody.
bool heldElsewhere(const RunningMark& mark);
// Whether a mark was written on another computer, whose runs cannot be seen
// from here (a mark without a computer is this one's).
bool ofAnotherComputer(const RunningMark& mark);
// The sentence that tells the user where a held mark's session is timed:
// 'The session of "Acme - Web" is being timed on the computer "laptop".'
// (or "by another Hourvane on this computer").
QString timedElsewhereText(const QString& projectName, const RunningMark& mark);
// Where it is timed, as that sentence says it: 'on the computer "laptop"'.
QString timedWhereText(const RunningMark& mark);
// What the user is told of a project whose session a crash or a kill left
// running, when it is opened or merged: a title naming the project, and
// what the rows (of data.running; nothing: all of them) book. Empty texts
// for a project without one.
std::pair<QString, QString> unfinishedSessionMessage(const QString& projectName, const ProjectData& data,
                                                     std::optional<QList<qsizetype>> rows = std::nullopt);
// Expense and flat-rate lines: amount read whatever its currency, sign kept,
// tax and total computed (totals::recalcExpenseRow / recalcFlatRateRow), billed word normalised, check box
// set from it.
Row parseExpenseLine(QStringView line);
Row parseFlatRateLine(QStringView line);
inline Row parseExpenseLine(const QString& line) { return parseExpenseLine(QStringView(line)); }
inline Row parseFlatRateLine(const QString& line) { return parseFlatRateLine(QStringView(line)); }
// A payment line: amount normalised with its sign, billed word normalised.
Row parsePaymentLine(QStringView line);
inline Row parsePaymentLine(const QString& line) { return parsePaymentLine(QStringView(line)); }
// The labels of the footer's five total lines, each followed by a Tab and
// its amount; every reader compares them without letter case.
inline const QString kSessionsTotalLabel = QStringLiteral("*SessionsTotal");
inline const QString kExpensesTotalLabel = QStringLiteral("*ExpensesTotal");
inline const QString kFlatRateTotalLabel = QStringLiteral("*FlatRateTotal");
inline const QString kGrandTotalLabel = QStringLiteral("*GrandTotal");
inline const QString kPaymentTotalLabel = QStringLiteral("*PaymentTotal");
// The label and the amount of a labelled total line ("" when no Tab).
std::pair<QString, QString> parseTotalLine(const QString& line);
// The first field of a payment line (after the footer); every reader
// compares it without letter case.
inline const QString kPaymentTag = QStringLiteral("paymentsData");
// Whether a line after the footer is a payment line: its first field is the
// payment tag in any letter case. Every reader of the payment lines asks
// this.
bool isPaymentLine(QStringView line);

// ---- Footer -------------------------------------------------------------

// The lines the present layout writes after the end-of-rows line: the
// footer's, then (after the payment lines) the closing lines.
inline constexpr int kFooterLineCount = 36;
inline constexpr int kClosingLineCount = 4;

// The footers that older layouts wrote: the first 12, 21 or 31 lines of the
// present one, each with its line end, and nothing after them (no payment
// and no closing line). A file whose footer ends so is a whole project of
// that layout, wherever it comes from; its first save writes the present
// layout.
inline constexpr int kOlderFooterLineCounts[] = {12, 21, 31};
// Those older footers after which the present layout writes a line that is
// never blank: the begun date (a date or its placeholder) after 21 lines, a
// labelled total after 31. Blank lines after such a footer (an editor's,
// a transfer's) are no cut of a present file, and the file is of that
// layout. After 12 lines comes the order number, often empty: an older file
// with blank lines more there is not told from a present one cut after
// that line or the next ones, so it stays cut short.
inline constexpr int kOlderFooterLineCountsBeforeAFilledLine[] = {21, 31};

// The marker the one-time format update leaves in a data folder once every
// project file there was brought to the present layout. It is the folder's
// own: it never goes to another folder (a synchronised one keeps its own
// files' layouts). Whether a file is whole is told by the file alone
// (FooterTally), in any folder; the marker only tells a whole file of an
// older layout, in a folder that holds it, as one that may as well be cut
// short right after that footer's last line.
inline const QString kDataFormatMarkerName = QStringLiteral("dataFormatFile");
bool holdsPresentLayout(const QString& folder);

// Footer line n (from 1) as every reader takes it: decoded, its words,
// dates and numbers without the blanks around them (a hand-edited "Paid  "
// is Paid), its free texts (currency, page setup, invoice and order
// numbers, message, notes) as they stand. Every writer stores the words,
// dates and numbers as Place::Word, so that a value with blanks at an end
// (a status " Paid") reads back whole.
QString footerValue(int n, QStringView line);

// The project's tax percent from its footer as read: its tax line (footer
// line 31) when the footer reaches it, empty included; else, while the tax
// is shown (footer line 4), footer line 3; else the default of the
// preferences as a new project takes it. Every reader of a project's tax
// takes it here. *from tells which.
QString projectTaxPercent(const std::optional<QString>& taxLine, bool showTaxes, const QString& shownLine,
                          const QString& defaultTaxRate, TaxFrom* from = nullptr);

// The paid date of a footer that ends before its paid-date line (the
// layout of 12 footer lines holds none): a project Paid there took that
// status on its status date, which is its paid date; a project of any
// other status has none (""). Every reader of a paid date asks it for
// such a footer, and the project reader hands it on to every writer.
QString paidDateWithoutItsLine(const QString& status, const QString& statusDate, const QString& paidName);

// Whether a line holds a NUL character. No writer of project files writes
// one (a value holding it is stored escaped): a file that holds one anywhere
// is damaged (a disk block zeroed over its lines, whatever its size) or of
// another form (UTF-16), and no reader takes it whole.
bool holdsNul(QStringView line);

// Counts the lines after the end-of-rows line as the present layout writes
// them (kFooterLineCount footer lines, the payment lines, with blank lines
// among them passed over as the reader passes them, then
// kClosingLineCount closing lines), to tell whether the file ends inside
// them, and looks for a NUL in every line, before the footer too. Every
// reader of project files asks it, so all of them take a file cut in its
// footer, or holding a NUL, alike.
class FooterTally {
public:
    void add(QStringView line);
    // A line before the end-of-rows line (the header, the rows): it counts
    // only for a NUL it holds.
    void addBefore(QStringView line) { nul_ = nul_ || holdsNul(line); }
    // Whole: no line holds a NUL, every line is there, and a last line
    // without its line end (lastLineCut) is a whole changed flag ("true"
    // or "false"), which no cut short of the file's end leaves. Or the
    // footer is an older layout's (kOlderFooterLineCounts), its last line
    // with its line end, or followed by nothing but blank lines where that
    // cannot be a cut (kOlderFooterLineCountsBeforeAFilledLine).
    bool whole(bool lastLineCut) const;
    // Whole as an older layout's footer.
    bool older(bool lastLineCut) const { return olderLines(lastLineCut) != 0; }
    // The length of that older footer (12, 21 or 31), its blank lines after
    // it not counted; 0 when it is none. The layout is the shortest one
    // that holds every line that is not blank, however many blank lines
    // follow: 21 lines and ten blank lines are the 21-line layout, never a
    // 31-line footer with empty lines; 12 lines and nine blank lines stay
    // the 12-line layout followed by blank lines, which may be a cut.
    int olderLines(bool lastLineCut) const;
    // A line seen holds a NUL.
    bool heldNul() const { return nul_; }

private:
    int footer_ = 0;
    int closing_ = 0;
    bool lastIsFlag_ = false;
    bool nul_ = false;
    int lines_ = 0;  // every line counted
    int filled_ = 0; // the lines up to the last one that is not blank
};
// Whether the lines of a file (its last one without a line end:
// lastLineCut) that has an end-of-rows line are not whole by FooterTally:
// it ends inside the footer, or a line of it, before the footer too, holds
// a NUL; false for a file without one.
bool endsInsideFooter(const QStringList& lines, bool lastLineCut);
// The length of the footer of such lines when it is an older layout's
// (FooterTally::olderLines); 0 for every other file.
int olderFooterLines(const QStringList& lines, bool lastLineCut);

// ---- Row identity -----------------------------------------------------

// Where a row's identity stands in its line: after every field a reader
// reads, so that a file with identities reads as one without them to every
// reader that reads the fields it always read.
namespace rowIdentity {
inline constexpr int kSessionField = 12;        // a session's line
inline constexpr int kRunningSessionField = 15; // a session being timed: after its mark, computer and run
inline constexpr int kItemField = 7;            // an expense's and a flat-rate item's line
inline constexpr int kPaymentField = 6;         // a payment's line
} // namespace rowIdentity

// The rows of a list read from lines without an identity (a file an older
// release wrote, or another program) are given one worked out from the
// line and how many lines alike stand above it in the list, so that every
// computer reading that file, and the version a synchronised pair keeps of
// it, give each such row the same id (Row::idDerived). One that would be an
// id another row of the list holds is worked out again, until none does.
// A derived row comes in holding the hash of its line as its id
// (platform::stableHash); the other rows are left as they are.
void deriveRowIds(QList<Row>& rows);

// Every row of the lists given an id of its own where it has none yet, or
// one that an earlier row of its list holds too (a new one:
// platform::newIdentity); a derived id becomes the row's own. Gives the
// places of the rows given one, list by list.
struct GivenIds {
    QList<qsizetype> sessions, expenses, flatRates, payments;
    bool any() const { return !sessions.isEmpty() || !expenses.isEmpty() || !flatRates.isEmpty() || !payments.isEmpty(); }
};
GivenIds giveRowIds(ProjectData& data);

// ---- Totals -------------------------------------------------------------

// The totals the file stores: those the project window's labels show for
// the same rows and settings, computed by the same functions
// (totals::projectTotals): time charges with the tax when it is shown, the
// expenses with the travel amount, flat rates, payments and the grand total.
StoredTotals unbilledTotals(const ProjectData& data, const WriteOptions& options = {});

// ---- Whole file ---------------------------------------------------------

// The header lines before the rows (rate, total time, time charges).
inline constexpr int kHeaderLineCount = 3;
// Where the rows end, found as the reader finds it: the first lone "#@#"
// line after the header lines, so that a header value "#@#" (a rate typed
// so) is never taken for it. The line's index, -1 when there is none.
qsizetype endOfRowsIndex(const QStringList& lines);
// Reads up to and including that line; false (at the end) when there is none.
bool skipToEndOfRows(platform::TextReader& in);


// The rows of one version of a project by their lines, for reading other
// versions of it: a reader given one takes a row whose very line stands in
// that version where the reader is in it (or a few lines on) as that
// version's reader read it, rather than reading the line again; any other
// line (a row changed, or moved far by a sort) it reads. The versions a
// merge reads share most of their lines in their order, so the second and
// third cost little more than reading their lines. A session's row depends
// on the project's rate too (one without a rate of its own takes it), so
// sessions are taken only where that is the same.
struct RowMemo {
    ProjectData rows; // the version read (readProjectText)
    QString text;     // its text, which the lines below view
    QList<QStringView> sessions, expenses, flatRates, payments; // each row's line, in rows' order
};

// The whole file, line for line. With a memo, a row that the version read
// into it holds as it is (where the writing stands in it, or a few rows on)
// is written as that version's line, which its reader read as this row.
QStringList writeProjectLines(const ProjectData& data, const WriteOptions& options = {},
                              const RowMemo* memo = nullptr);

// A project from its text, read as readProjectLines reads it, the rows
// kept by their lines in *memo.
ProjectData readProjectText(const QString& text, const ReadOptions& options, ReadInfo* info, RowMemo* memo);

ProjectData readProjectLines(platform::TextReader& reader, const ReadOptions& options,
                             ReadInfo* info = nullptr, const RowMemo* memo = nullptr);
ProjectData readProjectLines(const QStringList& lines, const ReadOptions& options,
                             ReadInfo* info = nullptr);
// *sum, when given: platform::fileSum of the bytes this reading read.
ProjectData readProjectFile(const QString& path, const ReadOptions& options,
                            ReadInfo* info = nullptr, QByteArray* sum = nullptr, const RowMemo* memo = nullptr);

// The stored sessions of a project as its opening takes them
// (totals::takeStoredSessions under the rounding of options), for the
// readers that take a project in without a window.
void takeStoredSessions(ProjectData& data, const ReadOptions& options);

// The totals a project file of an older layout (a footer of 12, 21 or 31
// lines, which holds no labelled totals) stores from its first save on: of
// the project as its opening reads it (takeStoredSessions), computed as
// the writer computes them (unbilledTotals). So the manager and the
// overview show its money before it is first opened, as the window will.
// Nothing for any other file.
std::optional<StoredTotals> olderFileTotals(const QString& path, const ReadOptions& read,
                                            const WriteOptions& write = {});

// The file of a project in the data folder, or "" when the title may not
// be saved: "Sessions Log" (reserved, any letter case), " - ", or a title
// that is no plain file name ("/", NUL, ".", "..").
QString projectFilePath(const QString& dataFolder, const QString& title);

// Saves a project (atomically) into an existing data folder (a missing one
// is not made: the write fails with the reason). Returns the file's path
// ("" when the title or folder refuses it); *written tells whether the
// file was written.
QString saveProjectFile(const QString& dataFolder, const QString& title, const ProjectData& data,
                        bool* written = nullptr, QString* error = nullptr,
                        const WriteOptions& options = {});
// The same with the file's lines (writeProjectLines) made already. With
// over, the file is written only over what over->seen says it held
// (platform::writeLinesOver): over->outcome tells what was done, and
// over->sum what the file holds once it is written or found holding the
// lines (*written is true for both).
struct SaveOver {
    std::optional<QByteArray> seen;
    platform::WriteOver outcome = platform::WriteOver::Failed;
    QByteArray sum;
};
QString saveProjectLines(const QString& dataFolder, const QString& title, const QStringList& lines,
                         bool* written = nullptr, QString* error = nullptr, SaveOver* over = nullptr);

// ---- Writes over a file a window may hold ---------------------------------

// A project file that the application rewrites itself, not through the
// window that may hold it (the manager's status rewrites, bringing a file to
// the present layout): asked with its path before the write, the hook
// gives what to tell once it is written, or nothing when no window holds
// the file, so that no sums are read for it. That is told the sums
// (platform::fileSum) of what the file held before and of the bytes
// written (never read back, so that another writer's change right after
// is no window's own). A window that last saw before there takes after as
// its own, so that its next save does not take the rewrite for another
// writer's change; one that saw something else keeps what it saw. Empty
// until the project window side sets it.
using RewriteTold = std::function<void(const QByteArray& before, const QByteArray& after)>;
extern std::function<RewriteTold(const QString& path)> rewrittenHere;
// Writes a project file's lines for such a rewrite (through a link) and
// tells rewrittenHere of it.
bool rewriteProjectLines(const QString& path, const QStringList& lines, QString* error = nullptr);

// Whether two versions of a file differ in nothing but where the windows
// stood (the project window's bounds, the page setup of the last printing,
// the session controller's place, the screen): such a difference is no
// change of the project's.
bool differOnlyInPlacement(const QStringList& a, const QStringList& b);

// The name under which a window keeps its own version of a project whose
// file another writer changed since the window read or wrote it: the title
// followed by " (version kept 2026-03-14 10.31)" at when, then " 2", " 3"
// ... while taken says a name is in use ("" when all are). The project's
// part (after the first " - "), and only where that is not enough the
// client's, is shortened to keep the name within a file name's 255 bytes.
QString keptVersionName(const QString& title, const QDateTime& when,
                        const std::function<bool(const QString& name)>& taken);
// Whether a name is one keptVersionName gives: it ends in
// " (version kept YYYY-MM-DD HH.MM)", a number maybe before the ")".
bool isKeptVersionName(const QString& name);

// ---- Helpers for the window ---------------------------------------------

// The client part (before the first " - ", the whole name without one) and
// the project part (between the first and the second " - ").
struct TitleParts {
    QString client;
    QString project;
};
TitleParts splitTitle(const QString& displayName);

// The status date the window takes: a 10-character text as it is, another
// text as the SQL form of its date (as it is when it is no date), today for
// an empty text.
QString statusDateFromStored(const QString& stored, const QDate& today);

// The due-date label: "Click to set" for no date, the SQL form of a date,
// else the text as stored.
QString dueDateLabel(const QString& dueDate);

// The window bounds to apply from the stored texts, or nothing when the
// left text is empty or positions are not restored. A left beyond all
// screens becomes 150, a top of 0 keeps the placement (top unset), width
// and height are at least 935 and 500.
struct WindowBounds {
    qint64 left = 0;
    std::optional<qint64> top;
    qint64 width = 935;
    qint64 height = 500;
};
std::optional<WindowBounds> storedWindowBounds(const ProjectData& data, qint64 screensWidthSum,
                                               bool saveWindowPositions);

} // namespace projectfile
