#include "manager/StatusRewrite.h"

#include "exchange/DataUpdate.h"
#include "manager/ProjectStore.h"

#include "projectfile/FileValues.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectValues.h"

#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <QFileInfo>

#include <vector>

namespace statusRewrite {

std::function<void(const StatusChange&)> beforeProjectRewrite;

namespace {

qsizetype footerStart(const QStringList& lines)
{
    const qsizetype marker = projectfile::endOfRowsIndex(lines);
    return marker < 0 ? -1 : marker + 1;
}

// The status of the footer that starts at line at (one past the end: "" for
// a footer cut short before it).
QString footerStatus(const QStringList& lines, qsizetype at)
{
    return at < lines.size() ? projectfile::footerValue(projectfile::footer::Status, lines.at(at)) : QString();
}

// A project file read whole for a rewrite.
struct FileRead {
    QStringList lines;
    // A file that ends inside its footer (projectfile::endsInsideFooter:
    // whole neither in the present layout nor in an older one), in any
    // folder: it is left as it is, as a file without one is.
    bool cutShort = false;
    // The length of its footer when it is an older layout's; 0 otherwise.
    int olderFooterLines = 0;
    // The time of the file written (a link's file), before any write.
    qint64 modified = 0;
};

// Nothing when the file is missing or unreadable.
std::optional<FileRead> readFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return std::nullopt;
    platform::TextReader reader(path);
    if (!reader.ok())
        return std::nullopt;
    FileRead file;
    while (!reader.atEnd())
        file.lines << reader.readLine();
    const bool lastLineCut = reader.lastLineCut();
    file.cutShort = projectfile::endsInsideFooter(file.lines, lastLineCut);
    file.olderFooterLines = projectfile::olderFooterLines(file.lines, lastLineCut);
    file.modified = platform::itemInfo(info.canonicalFilePath()).modified;
    return file;
}

// Before a rewrite writes a file of an older layout, the file as read is
// brought to the present layout (its copy kept first, the notice in *told),
// and the rewrite goes on from the lines written, so that every line it
// writes, a status's own date among them, is there. False, with why in
// *error, when it could not be: the file is then as it was.
bool bringUpToDate(const QString& path, FileRead& file, dataUpdate::LayoutNotice* told, QString* error)
{
    if (file.olderFooterLines == 0)
        return true;
    QStringList written;
    switch (dataUpdate::bringToPresentLayout(path, file.lines, QFileInfo(path).absolutePath(), told, error,
                                             &written)) {
    case dataUpdate::Brought::AsItWas:
        return true;
    case dataUpdate::Brought::Refused:
    case dataUpdate::Brought::WriteFailed:
        return false;
    case dataUpdate::Brought::Brought:
        break;
    }
    file.lines = std::move(written);
    file.olderFooterLines = 0;
    return true;
}

Result write(const QString& path, const QStringList& lines, const StatusChange& change, QString* error,
             platform::FileTime time, qint64 modified)
{
    if (beforeProjectRewrite)
        beforeProjectRewrite(change);
    // The file written: a link is written through to its file.
    const QString written = QFileInfo(path).canonicalFilePath();
    if (!projectfile::rewriteProjectLines(path, lines, error))
        return Result::WriteFailed;
    if (time == platform::FileTime::Kept && !written.isEmpty())
        platform::setModified(written, modified);
    return Result::Rewritten;
}

// The footer line (from 1) that keeps the date on which a project last took
// the status of a rank (projectList::Rank); 0 for In Progress, which keeps
// none, and for a status that is none of the seven.
int ownDateLine(int rank)
{
    namespace footer = projectfile::footer;
    // In rank order: Begun, In Progress (none), On Hold, Invoice Sent,
    // Overdue, Paid, Completed.
    static const int lines[] = {footer::BegunDate,   0, footer::HoldDate, footer::SentDate,
                                footer::OverdueDate, footer::PaidDate,    footer::CompletedDate};
    return rank >= projectList::Begun && rank <= projectList::Completed ? lines[rank] : 0;
}

} // namespace

std::optional<QStringList> withStatus(const QStringList& lines, const QString& status,
                                      const QString& statusDate)
{
    const qsizetype at = footerStart(lines);
    if (at < 0)
        return std::nullopt;
    QStringList out = lines;
    const QString statusLine = projectfile::encodeValue(status, projectfile::Place::Word);
    if (at < out.size())
        out[at] = statusLine;
    else
        out << statusLine;
    if (!statusDate.isEmpty()) {
        if (at + 1 < out.size())
            out[at + 1] = statusDate;
        else
            out << statusDate;
    }
    return out;
}

Result rewriteStatus(const QString& path, const QString& status, const QString& statusDate,
                     QString* error, platform::FileTime time, dataUpdate::LayoutNotice* told)
{
    std::optional<FileRead> file = readFile(path);
    if (!file)
        return Result::Missing;
    if (file->cutShort || footerStart(file->lines) < 0)
        return Result::NoFooter;
    if (!bringUpToDate(path, *file, told, error))
        return Result::WriteFailed;
    const std::optional<QStringList> out = withStatus(file->lines, status, statusDate);
    return write(path, *out, {path, status, statusDate}, error, time, file->modified);
}

std::optional<QString> renamedStatus(const QString& statusLine,
                                     const projectList::StatusNames& previous,
                                     const projectList::StatusNames& current)
{
    for (int i = 0; i < 7; ++i) {
        // A previous name never set stands for no status at all.
        if (previous[i].isEmpty() || !platform::sameText(statusLine, previous[i]))
            continue;
        // The first match decides; an unchanged name leaves the line alone.
        if (current[i] == previous[i] || current[i].isEmpty())
            return std::nullopt;
        return current[i];
    }
    return std::nullopt;
}

Result renameStatus(const QString& path, const projectList::StatusNames& previous,
                    const projectList::StatusNames& current, QString* error, dataUpdate::LayoutNotice* told)
{
    return renameStatus(
        path, [&](const QString& status) { return renamedStatus(status, previous, current); }, error, told);
}

Result renameStatus(const QString& path, const std::function<std::optional<QString>(const QString&)>& rename,
                    QString* error, dataUpdate::LayoutNotice* told)
{
    std::optional<FileRead> file = readFile(path);
    if (!file)
        return Result::Missing;
    if (file->cutShort)
        return Result::NoFooter;
    const qsizetype at = footerStart(file->lines);
    if (at < 0)
        return Result::NoFooter;
    const std::optional<QString> renamed = rename(footerStatus(file->lines, at));
    if (!renamed)
        return Result::Unchanged;
    // Renamed before the layout's update reads it: the names in use are the
    // new ones, under which a Paid project of a layout without a paid-date
    // line is paid on its status date.
    file->lines = *withStatus(file->lines, *renamed);
    if (!bringUpToDate(path, *file, told, error))
        return Result::WriteFailed;
    return write(path, file->lines, {path, *renamed, QString()}, error, platform::FileTime::Now, file->modified);
}

namespace {

struct StatusLeft {
    QString path;
    int rank;
    QDate day;
};

std::vector<StatusLeft>& statusesLeft()
{
    static std::vector<StatusLeft> left;
    return left;
}

} // namespace

void noteStatusLeft(const QString& path, int rank, const QDate& day)
{
    if (rank < projectList::Begun || rank > projectList::Completed || path.isEmpty() || !day.isValid())
        return;
    std::vector<StatusLeft>& left = statusesLeft();
    // Only the day's own count: a status left on another day is no slip.
    std::erase_if(left, [&](const StatusLeft& l) {
        return l.day != day || (l.rank == rank && projectStore::samePath(l.path, path));
    });
    left.push_back({path, rank, day});
}

bool statusLeftOn(const QString& path, int rank, const QDate& day)
{
    for (const StatusLeft& l : statusesLeft())
        if (l.rank == rank && l.day == day && projectStore::samePath(l.path, path))
            return true;
    return false;
}

void forgetStatusesLeft() { statusesLeft().clear(); }

bool keepsOwnDate(const QString& path, int currentRank, int pickedRank, const QDate& today)
{
    return pickedRank == currentRank || statusLeftOn(path, pickedRank, today);
}

std::optional<QStringList> withChosenStatus(const QStringList& lines, const QString& status, int rank,
                                            const QDate& today, bool keepOwnDate)
{
    if (rank < projectList::Begun || rank > projectList::Completed)
        return withStatus(lines, status);
    const qsizetype at = footerStart(lines);
    if (at < 0)
        return std::nullopt;
    const QString todayText = platform::sqlDate(today);
    const int line = ownDateLine(rank);
    if (line == 0)
        return withStatus(lines, status, todayText);
    const qsizetype ownAt = at + line - 1;
    const QDate own = ownAt < lines.size() ? platform::parseDate(lines.at(ownAt)) : QDate();
    if (keepOwnDate && own.isValid())
        return withStatus(lines, status, platform::sqlDate(own));
    std::optional<QStringList> out = withStatus(lines, status, todayText);
    // A footer cut short before the date's line gets no line in between.
    if (out && ownAt < out->size())
        (*out)[ownAt] = todayText;
    return out;
}

Result chooseStatus(const QString& path, const QString& status, const projectList::StatusNames& names,
                    const QDate& today, QString* error, dataUpdate::LayoutNotice* told)
{
    std::optional<FileRead> file = readFile(path);
    if (!file)
        return Result::Missing;
    if (file->cutShort || footerStart(file->lines) < 0)
        return Result::NoFooter;
    if (!bringUpToDate(path, *file, told, error))
        return Result::WriteFailed;
    const int rank = projectList::statusRank(status, names);
    const int currentRank = projectList::statusRank(footerStatus(file->lines, footerStart(file->lines)), names);
    const std::optional<QStringList> out =
        withChosenStatus(file->lines, status, rank, today, keepsOwnDate(path, currentRank, rank, today));
    // An open window of the project takes the status date and files it
    // under the status, as its own choice would.
    QString statusDate;
    if (rank != projectList::NoRank)
        statusDate = out->at(footerStart(*out) + 1);
    const Result result = write(path, *out, {path, status, statusDate}, error, platform::FileTime::Now, file->modified);
    if (result == Result::Rewritten && currentRank != rank)
        noteStatusLeft(path, currentRank, today);
    return result;
}

} // namespace statusRewrite
