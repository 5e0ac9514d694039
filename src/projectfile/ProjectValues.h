#pragma once
// The one reader of project files for everything that looks at many
// projects at once (the manager's list, the reports): it reads a file once,
// from its first line, and yields what was asked of it: the three header
// values, the session lines (all of them, those of a range of days, or
// none), the expense and flat-rate lines, and the first footer lines after
// the lone "#@#" line. What it yields are the values as stored (decoded,
// never converted); the arithmetic over them belongs to the callers.
//
// Reading many files runs on the global thread pool, one file per task, so
// a data folder of thousands of projects is read in about the time its
// bytes take. The worker reads the file and nothing else: no global, no
// window, no service.

#include <QDate>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace platform {
class TextReader;
}

namespace projectfile {

// The sessions a reading keeps.
enum class SessionPick {
    None,  // passed over without being split
    All,   // every session line, dated or not
    Range, // those dated within [from, to], both days included
};

struct ValueRequest {
    SessionPick sessions = SessionPick::None;
    QDate from; // Range only
    QDate to;
    bool items = false;  // the expense and flat-rate lines
    int footerLines = 0; // how many footer lines to read (36: up to the totals)
};

// A session line: its date (field 1, as a day; invalid when the field is
// no date) and the fields the reports show.
struct SessionValues {
    QDate date;
    QString minutes;     // field 4
    QString description; // field 5
    QString billedWord;  // field 8
    QString amount;      // field 10
};

// An expense or flat-rate line: its amount before tax and its tax percent.
struct ItemValues {
    QString amount;     // expense field 3, flat-rate field 4
    QString taxPercent; // expense field 4, flat-rate field 6
    QString billedWord; // expense field 6, flat-rate field 5
    QString date;        // expense field 5, flat-rate field 2, as written
    QString description; // expense field 2, flat-rate field 3
};

// A project file to read: its name in the folder and its path.
struct FileRef {
    QString name;
    QString path;
    // Its name is not valid UTF-8: name shows it with U+FFFD, and no path
    // reaches it, so it is not read (opened stays false).
    bool undecodableName = false;
};

// How a project file reads: whole in the present layout, whole only as a
// file of an older layout (its footer ends where such a footer ends,
// FooterTally::older), or not whole (readsWhole false).
enum class Wholeness { Cut, Older, Present };

struct ProjectValues {
    FileRef file;
    bool opened = false; // the file could be read
    // A lone "#@#" line ended its rows (known once a request reads past the
    // header). A file without one was cut short, at a line end or inside a
    // line: what it held after its last line is not known.
    bool hasFooter = false;
    // The file has no "#@#" line and its last line has no line end (a
    // write cut short): that line was left out of the rows.
    bool cutLastLine = false;
    // The file ends inside its footer (projectfile::FooterTally: whole
    // neither in the present layout nor in an older one), wherever it
    // stands: its status, dates and totals are not known, so its footer
    // reads as empty lines and its sessions as stored.
    bool footerCut = false;
    // A line holds a NUL character (projectfile::holdsNul), in its header
    // or, once a request reads past it, anywhere: the file is not text of
    // the project file's form (UTF-16, a binary file, a disk block zeroed
    // over some of its lines), and nothing of it counts.
    bool notText = false;
    // The file is whole with an older layout's footer (FooterTally::
    // olderLines): its length, 12, 21 or 31, so no labelled totals; 0 for
    // any other file. Known once a request reads past the header (the
    // reading then goes on to the file's end).
    int olderFooterLines = 0;
    // The file reads whole as readsWhole judges it: opened, its rows ended
    // by the end-of-rows line, its footer not cut short, no NUL. Known once
    // a request reads past the header.
    bool readWhole() const { return opened && hasFooter && !footerCut && !notText; }
    // How it reads (wholenessOf), known likewise.
    Wholeness wholeness() const
    {
        if (!readWhole())
            return Wholeness::Cut;
        return olderFooterLines == 0 ? Wholeness::Present : Wholeness::Older;
    }

    // Header lines 1 to 3: the hourly rate, the total time of the unbilled
    // sessions (H:MM) and their time charges (with the tax when it is on).
    QString rate;
    QString totalTime;
    QString timeCharges;

    QList<SessionValues> sessions; // as the request picked them, in file order
    QList<ItemValues> expenses;
    QList<ItemValues> flatRates;

    // Footer lines from 1, as projectfile::footerValue reads them; as many
    // as asked for, past the end of the file (or without a footer, or with
    // one cut short) empty.
    QStringList footer;
    // Footer line n (from 1); "" past those read.
    QString footerLine(int n) const;
    // A footer cut short (footerCut): of the lines asked for, those that
    // stood whole before the cut, read as footer reads them. What a line
    // says there is known (the reports take a project's currency from
    // it); the footer as a whole is not.
    QStringList footerBeforeCut;
    // The paid date (footer line 20, asked for), or for an older layout's
    // footer that ends before it (olderFooterLines) the status date of a
    // project in the Paid status, by its name paidName
    // (projectfile::paidDateWithoutItsLine).
    QString paidDate(const QString& paidName) const;
};

// Footer lines that the callers name.
namespace footer {
enum : int {
    Status = 1,
    StatusDate = 2,
    TaxPercent = 3, // the tax on the time charges, "0" while the tax is off
    TaxOn = 4,      // "true" while the tax applies to the time charges
    Currency = 5,
    WindowLeft = 6, // then its top, width and height
    PageSetup = 10,
    InvoiceNumber = 12,
    OrderNumber = 13,
    Balance = 14,
    Message = 15,
    Credit = 16,
    Discount = 17,
    // The day the project last took each status: an SQL date, or a
    // placeholder ("nilsentdate" ...) while it never had it.
    SentDate = 18,
    OverdueDate = 19,
    PaidDate = 20,  // an SQL date or "nilpaiddate"
    HoldDate = 21,
    BegunDate = 22, // an SQL date or "Date Not Set"
    CompletedDate = 23,
    TravelAmount = 27,
    Notes = 28,
    DueDate = 30,
    TaxRate = 31,   // the project's tax percent, whether on or off
    SessionsTotal = 32, // "*SessionsTotal", a Tab, the amount
    ExpensesTotal = 33,
    FlatRateTotal = 34,
    GrandTotal = 35,
    PaymentTotal = 36,
};
}

// The day a session's date field stands for: "YYYY-MM-DD", or an older
// form that the lenient date parser reads; invalid for anything else.
QDate sessionDay(const QString& dateField);

// Reads one file as asked. A reader that could not open its file gives
// opened false and nothing else. The first three lines are the header,
// whatever they hold; the rows end at the first lone "#@#" line after them.
// Reading stops after the header when nothing else is asked for; otherwise
// it goes on to the file's end, to tell a footer cut short
// (ProjectValues::footerCut); a file without a "#@#" line is read to its
// end, and its last line, when it has no line end, is no row.
ProjectValues readProjectValues(platform::TextReader& in, const ValueRequest& request);
ProjectValues readProjectValues(const FileRef& file, const ValueRequest& request);

// From the start of a file: skips the header and the rows and gives the
// next `count` footer lines, decoded (lines past the end are empty). False
// when the file has no "#@#" line after its header, a footer cut short, or
// a NUL in any line.
bool readFooterLines(platform::TextReader& in, int count, QStringList& lines);
// Whether the file at path reads as a whole project: it has its end-of-rows
// line, its footer is not cut short and no line holds a NUL, so an emptied
// file is not whole. Nothing when it cannot be opened. The one question the
// roads that copy whole files (the backup, the restore, the
// synchronisation) ask before a file replaces another.
std::optional<bool> readsWhole(const QString& path);

// How the project file at path reads (Wholeness); nothing when it cannot
// be opened.
std::optional<Wholeness> wholenessOf(const QString& path);
// Whether a copy of a project is taken for a whole one by the roads that
// put one copy in the place of another (the synchronisation, the backup,
// the restore). A file cut right after footer line 12, 21 or 31 is, byte
// for byte, a whole file of an older layout; nothing in it tells the two
// apart, but what is known of its project does: a copy that reads whole
// only as an older layout is taken as cut short where its project is of
// the present layout, that is, where the folder it comes from holds the
// marker of the present layout (presentFolder), or where the other copy
// it would replace or stand for reads whole in the present layout. Where
// neither is known it is the whole older file it reads as.
bool takenWhole(Wholeness copy, bool presentFolder, std::optional<Wholeness> other);
// The same of the file at path, beside the file at other ("" or a missing
// file: no other copy). Nothing when path cannot be opened.
std::optional<bool> takenWhole(const QString& path, bool presentFolder, const QString& other = {});

// Reads the files in parallel; the future's results come in the order of
// the files, and its progress counts the files read. A file that fails to
// read in any way gives opened false; nothing is thrown.
QFuture<ProjectValues> readProjectValuesInParallel(const QList<FileRef>& files,
                                                   const ValueRequest& request);
// The results of a finished reading, moved out of the future (which is
// reset).
std::vector<ProjectValues> takeResults(QFuture<ProjectValues>& future);
// The same, waiting for the end.
std::vector<ProjectValues> readAllProjectValues(const QList<FileRef>& files,
                                                const ValueRequest& request);

} // namespace projectfile
