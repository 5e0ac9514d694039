/*
 * Turns the project files of a data folder into list rows: it finds the files, reads a few footer
 * lines of each and derives rank, picture and dates from them. buildProjectList drives this
 * through listProjectFiles, then makeProjectRow for each file, then markDefaultProject over the
 * finished rows. A rank is a number while it is worked out and text once in a row; rankOf and
 * largePictureName take that text back. Status names, overdue rule and default project arrive
 * through ListOptions, so only the current() functions and StatusNames::previous() read the global
 * settings.
 */
#include "manager/ProjectList.h"

#include "projectfile/FileValues.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectValues.h"
#include "projectwindow/controls/FileLister.h"
#include "settings/Globals.h"

#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace projectList {

// Must stay a single UTF-16 unit, because withoutDefaultMark takes it off by dropping one
// character.
const QString kDefaultMark = QString(QChar(0x2022));

StatusNames StatusNames::defaults()
{
    return StatusNames{{QStringLiteral("Begun"), QStringLiteral("In Progress"),
                        QStringLiteral("On Hold"), QStringLiteral("Invoice Sent"),
                        QStringLiteral("Overdue"), QStringLiteral("Paid"),
                        QStringLiteral("Completed")}};
}

StatusNames StatusNames::current()
{
    StatusNames n{{Globals::gBegunString, Globals::gInProgressString, Globals::gOnHoldString,
                   Globals::gInvoiceSentString, Globals::gOverdueString, Globals::gPaidString,
                   Globals::gCompletedString}};
    const StatusNames d = defaults();
    // Filled slot by slot, so one missing name takes its default while the others keep the user's
    // wording.
    for (std::size_t i = 0; i < n.names.size(); ++i)
        if (n.names[i].isEmpty())
            n.names[i] = d.names[i];
    return n;
}


// Empty entries stay empty here, unlike in current(). With such a set statusRank can give an empty
// status line the rank of the empty name instead of Begun.
StatusNames StatusNames::previous()
{
    return StatusNames{{Globals::gOldBegunString, Globals::gOldInProgressString,
                        Globals::gOldOnHoldString, Globals::gOldInvoiceSentString,
                        Globals::gOldOverdueString, Globals::gOldPaidString,
                        Globals::gOldCompletedString}};
}

int statusRank(const QString& statusLine, const StatusNames& names)
{
    // Only the starting value: a name that matches in the loop below replaces it, and a line that
    // is neither empty nor a known name keeps NoRank.
    int rank = statusLine.isEmpty() ? int(Begun) : int(NoRank);
    // Every match counts, so of two equal names the later one wins.
    for (int i = 0; i < 7; ++i)
        if (platform::sameText(statusLine, names[i]))
            rank = i;
    return rank;
}

QString rankText(int rank)
{
    return rank >= Begun && rank <= Completed ? QString::number(rank) : QString();
}

// Since "" counts 0, rows without a rank (an unread file or an unknown status) sort together with
// the Begun ones in compareByStatus.
int rankOf(const QString& text) { return int(platform::val(text)); }

QString rowPictureName(int rank)
{
    // Indexed by rank, so the entries must keep the order of the Rank enum: rank 2 (OnHold) gives
    // "pause_button20".
    static const char* const names[] = {"BegunPic",  "iconFrMorlexTiny18", "pause_button20",
                                        "emailRound22", "warning18",      "dollarsign20",
                                        "completeProj20"};
    return rank >= Begun && rank <= Completed ? QString::fromLatin1(names[rank]) : QString();
}

QString largePictureName(const QString& rank)
{
    static const char* const names[] = {"begunIcon38", "iconFrMorlex38_2", "pause_button38",
                                        "emailRound38", "warning38_2",     "dollarsign38",
                                        "completeProj38_2"};
    if (rank.isEmpty())
        return QStringLiteral("HV4Doc38");
    // The length test comes first so that rank[0] is the whole text: "4" gives "warning38_2",
    // while "7" and "12" fall through to "GetInfo".
    if (rank.size() == 1 && rank[0] >= u'0' && rank[0] <= u'6')
        return QString::fromLatin1(names[rank[0].unicode() - '0']);
    return QStringLiteral("GetInfo");
}

QString sqlFormOrAsIs(const QString& text)
{
    if (text.isEmpty())
        return text;
    const QDate d = platform::parseDate(text);
    return d.isValid() ? platform::sqlDate(d) : text;
}

ProjectSummaryLine readProjectSummaryLine(platform::TextReader& in)
{
    namespace footer = projectfile::footer;
    ProjectSummaryLine s;
    s.read = in.ok();
    QStringList f;
    // hasFooter is set inside the condition, and only once the reader is known to be open. Asking
    // for lines up to DueDate, the furthest one used, is what makes the at() calls below stay in
    // range.
    if (!s.read || !(s.hasFooter = projectfile::readFooterLines(in, footer::DueDate, f)))
        return s;
    s.status = f.at(footer::Status - 1);
    s.statusDate = f.at(footer::StatusDate - 1);
    s.invoiceNumber = f.at(footer::InvoiceNumber - 1);
    s.dueDate = f.at(footer::DueDate - 1);
    return s;
}

ProjectSummaryLine readProjectSummaryLine(const QString& path)
{
    platform::TextReader reader(path);
    return readProjectSummaryLine(reader);
}

bool isOverdue(const QString& statusLine, const QString& statusDate, const StatusNames& names,
               const OverdueRule& rule)
{
    // No interval (an emptied field) turns the rule off rather than making
    // every sent invoice overdue at once.
    if (!rule.on || rule.intervalDays <= 0 || !rule.today.isValid())
        return false;
    // The second test matters when the user gave both statuses the same name: such a line already
    // counts as overdue, in keeping with statusRank, where the later name wins.
    if (!platform::sameText(statusLine, names[InvoiceSent]) ||
        platform::sameText(statusLine, names[Overdue]))
        return false;
    // Only a date can be measured; a damaged date line never makes a
    // project overdue.
    const QDate since = platform::parseSqlDate(statusDate);
    if (!since.isValid())
        return false;
    // Strictly more than the interval: with 30 days, a status date 30 days back is not yet overdue
    // and one 31 days back is. A date in the future gives a negative count and so never fires.
    return since.daysTo(rule.today) > rule.intervalDays;
}

ListOptions ListOptions::current()
{
    ListOptions o;
    o.dataFolder = PrefsModule::gDataFolder;
    o.names = StatusNames::current();
    o.overdue.on = PrefsModule::gSetOverdue;
    o.overdue.intervalDays = PrefsModule::gOverdueInterval;
    // Taken once for the whole set of options, so all rows built from them are measured against
    // the same day, even across midnight.
    o.overdue.today = platform::today();
    o.defaultFile = PrefsModule::defaultFile;
    o.defaultName = Globals::gDPName;
    return o;
}

std::vector<ListedFile> listProjectFiles(const QString& folder, QStringList* skipped, QStringList* undecodable)
{
    std::vector<ListedFile> out;
    // A missing folder gives an empty list, and skipped and undecodable are left as they were.
    // Both are otherwise appended to, not cleared, so the caller passes empty lists.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return out;
    // The same rules as the list control's own listing.
    for (const QFileInfo& item : FileLister::folderItems(folder)) {
        if (FileLister::isListed(item))
            out.push_back({item.fileName(), QDir::toNativeSeparators(item.absoluteFilePath())});
        else if (skipped && FileLister::isSkippedForLineBreak(item))
            *skipped << item.fileName();
    }
    if (undecodable)
        *undecodable << undecodableProjectNames(folder);
    return out;
}

QStringList cutProjectFiles(const QString& folder, const std::function<QString(const QString& name)>& otherCopy)
{
    // Asked once, before the loop, since the layout marker belongs to the folder and not to a
    // single file.
    const bool present = projectfile::holdsPresentLayout(folder);
    QStringList cut;
    for (const ListedFile& file : listProjectFiles(folder))
        if (projectfile::takenWhole(file.path, present, otherCopy ? otherCopy(file.name) : QString()) == false)
            cut << file.name;
    return cut;
}

qint64 newestProjectTime(const QString& folder)
{
    // Starting from 0 gives the answer for an empty folder; a file time before 1970 cannot go
    // below it either.
    qint64 newest = 0;
    for (const ListedFile& file : listProjectFiles(folder))
        newest = std::max(newest, QFileInfo(file.path).lastModified().toMSecsSinceEpoch());
    return newest;
}

QStringList undecodableProjectNames(const QString& folder)
{
    QStringList names;
    // These names never come through listProjectFiles as rows, so the project name test is applied
    // to them here.
    for (const QString& name : platform::undecodableFileNames(folder))
        if (FileLister::isProjectName(name))
            names << name;
    return names;
}

QString undecodableFilesMessage(const QStringList& names)
{
    QStringList shown;
    for (const QString& name : names)
        shown << QStringLiteral("\u201c") + name + QStringLiteral("\u201d");
    return QStringLiteral("These files of the data folder are not listed as projects: their names are not valid "
                          "UTF-8 text, so they cannot be shown (\ufffd marks what cannot). Rename them in a "
                          "file manager to list them.\n\n") +
           shown.join(u'\n');
}

QString skippedFilesMessage(const QStringList& names)
{
    QStringList shown;
    for (const QString& name : names) {
        // One mark for each line break, CR LF included.
        QString n = name;
        n.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        for (QChar& c : n)
            if (FileLister::isLineBreak(c))
                c = QChar(0x21B5);
        shown << QStringLiteral("\u201c") + n + QStringLiteral("\u201d");
    }
    return QStringLiteral("These files of the data folder are not listed as projects: their names hold a "
                          "line break, which no project name may hold. Rename them to list them.\n\n") +
           shown.join(u'\n');
}

// Row for one file. Name and path are set before the file is touched, so each early return still
// gives a row that can be shown, with read false and an empty rank and picture.
ProjectRow makeProjectRow(const ListedFile& file, const ListOptions& options)
{
    ProjectRow row;
    row.name = file.name;
    row.path = file.path;
    ProjectSummaryLine s;
    try {
        platform::TextReader reader(file.path);
        s = readProjectSummaryLine(reader);
    } catch (...) {
        // One unreadable file never ends the listing of the others.
        return row;
    }
    if (!s.read)
        return row;
    row.read = true;
    // Converted before the overdue test below, which parses the SQL form only; a date stored in
    // another readable form can thus still be measured.
    row.statusDate = sqlFormOrAsIs(s.statusDate);
    int rank = statusRank(s.status, options.names);
    row.invoice = s.invoiceNumber;
    row.dueDate = sqlFormOrAsIs(s.dueDate);
    // The flag marks only projects the rule moves to Overdue now. One whose file already says
    // Overdue gets rank 4 from statusRank and keeps overdue false, so it is not rewritten again.
    if (isOverdue(s.status, row.statusDate, options.names, options.overdue)) {
        row.overdue = true;
        rank = Overdue;
    }
    row.rank = rankText(rank);
    row.picture = rowPictureName(rank);
    return row;
}

std::vector<ProjectRow> buildProjectList(const ListOptions& options, QStringList* skipped, QStringList* undecodable)
{
    const std::vector<ListedFile> files = listProjectFiles(options.dataFolder, skipped, undecodable);
    std::vector<ProjectRow> rows;
    rows.reserve(files.size());
    for (const ListedFile& f : files)
        rows.push_back(makeProjectRow(f, options));
    // Comes last and once per list: the search compares plain names, and a name that already
    // carries the mark would no longer match.
    markDefaultProject(rows, options.defaultFile, options.defaultName);
    return rows;
}

// Four passes from the surest match to the loosest: file name exact, file name without case, then
// defaultName the same two ways. Each pass covers all rows before the next starts, so an exact
// match far down beats a loose one near the top.
int markDefaultProject(std::vector<ProjectRow>& rows, const QString& defaultFile,
                       const QString& defaultName)
{
    if (defaultFile.isEmpty())
        return -1;
    const QString fileName = QFileInfo(defaultFile).fileName();
    // Changes the shown name only; the path stays unmarked and still opens the file.
    auto mark = [&](std::size_t i) {
        rows[i].name = kDefaultMark + rows[i].name;
        return int(i);
    };
    // The name as the file system has it first: of "Acme - X" and
    // "acme - x" only the default is the default.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].name == fileName || rows[i].name == defaultFile)
            return mark(i);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (platform::sameText(rows[i].name, fileName) || platform::sameText(rows[i].name, defaultFile))
            return mark(i);
    if (defaultName.isEmpty())
        return -1;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].name == defaultName)
            return mark(i);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (platform::sameText(rows[i].name, defaultName))
            return mark(i);
    return -1;
}

QString withoutDefaultMark(const QString& name)
{
    return name.startsWith(kDefaultMark) ? name.mid(1) : name;
}

// For "•Acme - Site - 2" the mark goes first and field 1 is "Acme"; without that step the default
// project would appear as a client of its own.
QString clientPart(const QString& name)
{
    return platform::nthField(withoutDefaultMark(name), QStringLiteral(" - "), 1);
}

// Ranks are compared as numbers. Ties go by path and not by name, because the default mark sits in
// the name and would pull that row out of its place.
int compareByStatus(const QString& rank1, const QString& path1, const QString& rank2,
                    const QString& path2)
{
    const int a = rankOf(rank1);
    const int b = rankOf(rank2);
    if (a != b)
        return a < b ? -1 : 1;
    const int c = platform::compareText(path1, path2);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// An empty search text matches every name, as QString::contains finds "" in any string. Searching
// for the mark itself does not find the default project.
bool nameMatches(const QString& name, const QString& searchText)
{
    return withoutDefaultMark(name).contains(searchText, Qt::CaseInsensitive);
}

} // namespace projectList
