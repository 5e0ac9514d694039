#include "sidewindows/SideFiles.h"

#include "manager/ProjectList.h"

#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Services.h"
#include "platform/SharedList.h"
#include "platform/Text.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectwindow/Totals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace sideFiles {

namespace {

const QString kEscapeMark = QStringLiteral("@#");

bool containsText(const QString& text, const QString& part)
{
    return text.contains(part, Qt::CaseInsensitive);
}

// The data folder a list is saved into: set and there. False, with why.
bool folderThere(const QString& dataFolder, QString* error)
{
    if (!dataFolder.isEmpty() && QFileInfo(dataFolder).isDir())
        return true;
    if (error)
        *error = dataFolder.isEmpty() ? QStringLiteral("No data folder is set.")
                                      : QStringLiteral("The data folder \"%1\" is missing.").arg(dataFolder);
    return false;
}

// The folder of a list file, made when missing. False, with why.
bool folderMadeFor(const QString& file, QString* error)
{
    const QString folder = QFileInfo(file).absolutePath();
    if (QDir().mkpath(folder))
        return true;
    if (error)
        *error = QStringLiteral("The folder \"%1\" could not be created.").arg(folder);
    return false;
}

// A list of the data folder saved by merging (platform::saveMergedList):
// the lines the file holds now, and the conflicts in words.
bool saveMergedLines(const QString& dataFolder, const QString& fileName, const QStringList& base,
                     const QList<platform::MineRecord>& mine, const platform::ListRules& rules, QStringList& lines,
                     QStringList& told, QString* error)
{
    if (!folderThere(dataFolder, error))
        return false;
    const platform::ListSave save = platform::saveMergedList(platform::child(dataFolder, fileName), base, mine, rules);
    if (!save.ok) {
        if (error)
            *error = save.error;
        return false;
    }
    lines = save.lines;
    told = platform::conflictTexts(save.merge.conflicts, rules, [&rules](const QString& line) {
        return rules.fields ? rules.fields(line).value(0) : line;
    });
    return true;
}

} // namespace

// ---- Stored regular items ----------------------------------------------

QString encodeItemField(const QString& text)
{
    QString out;
    out.reserve(text.size() + 4);
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.mid(i, 2) == kEscapeMark) {
            out += kEscapeMark;
            i += 2;
            const bool atEnd = i >= text.size();
            if (atEnd || text[i] == u'@' || text[i] == u'\\')
                out += u'\\';
            continue;
        }
        out += text[i++];
    }
    return out;
}

QString decodeItemField(const QString& text)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.mid(i, 3) == QStringLiteral("@#\\")) {
            out += kEscapeMark;
            i += 3;
            continue;
        }
        out += text[i++];
    }
    return out;
}

QString regularItemLine(const QStringList& cells)
{
    QStringList fields;
    fields.reserve(cells.size());
    for (const QString& c : cells)
        fields << encodeItemField(c);
    return fields.join(kItemSeparator);
}

QStringList parseRegularItemLine(const QString& line, int fieldCount)
{
    QStringList fields;
    qsizetype from = 0;
    for (int n = 0; n < fieldCount; ++n) {
        if (from > line.size()) {
            fields << QString();
            continue;
        }
        const qsizetype at = line.indexOf(kItemSeparator, from);
        const qsizetype end = at < 0 ? line.size() : at;
        fields << decodeItemField(line.mid(from, end - from));
        from = at < 0 ? line.size() + 1 : at + kItemSeparator.size();
    }
    if (fields.isEmpty() || fields.first().isEmpty())
        return {};
    return fields;
}

QList<QStringList> readRegularItems(const QString& dataFolder, const QString& fileName,
                                    int fieldCount)
{
    QList<QStringList> rows;
    if (dataFolder.isEmpty())
        return rows;
    const QString path = platform::child(dataFolder, fileName);
    if (!QFileInfo(path).isFile())
        return rows;
    for (const QString& line : platform::readLines(path)) {
        QStringList cells = parseRegularItemLine(line, fieldCount);
        if (!cells.isEmpty())
            rows << cells;
    }
    return rows;
}

namespace {

// The file's lines of the rows, one an item.
QStringList regularItemLines(const QList<QStringList>& rows)
{
    QStringList lines;
    lines.reserve(rows.size());
    for (const QStringList& r : rows)
        lines << regularItemLine(r);
    return lines;
}

} // namespace

bool writeRegularItems(const QString& dataFolder, const QString& fileName,
                       const QList<QStringList>& rows, QString* error)
{
    if (!folderThere(dataFolder, error))
        return false;
    // An unchanged list keeps its file and time (a newer time would win
    // the next synchronisation over a change made elsewhere).
    return platform::writeLinesIfChanged(platform::child(dataFolder, fileName), regularItemLines(rows), error);
}

bool saveRegularItems(const QString& dataFolder, const QString& fileName, int fieldCount,
                      const QList<QStringList>& base, const QList<QStringList>& rows,
                      const QList<QStringList>& readAs, SavedList<QList<QStringList>>* saved, QString* error)
{
    platform::ListRules rules;
    rules.fields = [fieldCount](const QString& line) {
        QStringList cells = parseRegularItemLine(line, fieldCount);
        cells.resize(fieldCount);
        return cells;
    };
    rules.join = [](const QStringList& cells) { return regularItemLine(cells); };
    // A line of no item (no description) is none, as the reader takes it.
    rules.tidy = [fieldCount](const QString& line) {
        const QStringList cells = parseRegularItemLine(line, fieldCount);
        return cells.isEmpty() ? QString() : regularItemLine(cells);
    };
    rules.key = [fieldCount](const QString& line) {
        return parseRegularItemLine(line, fieldCount).value(0).toCaseFolded();
    };
    // An item renamed is still the item of that amount, tax or rate.
    rules.rest = [fieldCount](const QString& line) {
        QStringList cells = parseRegularItemLine(line, fieldCount);
        cells.resize(fieldCount);
        cells[0].clear();
        return cells;
    };
    QStringList read;
    for (const QStringList& cells : readAs)
        read << (cells.isEmpty() ? QString() : regularItemLine(cells));
    QStringList lines, told;
    if (!saveMergedLines(dataFolder, fileName, regularItemLines(base),
                         platform::mineRecords(regularItemLines(rows), read), rules, lines, told, error))
        return false;
    if (saved) {
        saved->list.clear();
        for (const QString& line : std::as_const(lines))
            saved->list << rules.fields(line);
        saved->told = told;
    }
    return true;
}

QStringList regularDescriptions(const QString& dataFolder)
{
    QStringList out;
    for (const QStringList& r : readRegularItems(dataFolder, kRegularDescriptionsFile, 2))
        out << r.value(0);
    return out;
}

QString itemAmountText(const QString& text, const QString& currency)
{
    return totals::signedMoney(totals::cellAmount(text, currency));
}

void applyExpenseTotals(QStringList& cells, const QString& currency)
{
    while (cells.size() < 5)
        cells << QString();
    sessionMath::ListRow row;
    row.cells = QStringList{QString(), cells[0], cells[1], cells[2], QString(), QString()};
    totals::recalcExpenseRow(row, currency);
    cells[1] = sessionMath::cell(row, sessionMath::itemCol::Amount);
    cells[3] = sessionMath::cell(row, sessionMath::itemCol::Tax);
    cells[4] = sessionMath::cell(row, sessionMath::itemCol::Total);
}

// ---- Session categories ------------------------------------------------

QStringList categoriesFromPopup(const QStringList& popupEntries)
{
    QStringList names;
    for (qsizetype i = 2; i <= popupEntries.size() - 3; ++i)
        names << popupEntries[i];
    return names;
}

QStringList categoryNames(const QStringList& names)
{
    QStringList named;
    for (const QString& name : names)
        if (!name.trimmed().isEmpty())
            named << name;
    return platform::distinctTexts(named);
}

bool writeCategories(const QString& dataFolder, const QStringList& names, QString* error)
{
    if (dataFolder.isEmpty() || !QFileInfo(dataFolder).isDir()) {
        if (error)
            *error = QStringLiteral("The data folder is missing.");
        return false;
    }
    return platform::writeLinesIfChanged(platform::child(dataFolder, kCategoriesFile), categoryNames(names),
                                         error);
}

bool saveCategories(const QString& dataFolder, const QStringList& base, const QStringList& names,
                    const QStringList& readAs, SavedList<QStringList>* saved, QString* error)
{
    platform::ListRules rules;
    rules.tidy = [](const QString& line) { return line.trimmed().isEmpty() ? QString() : line; };
    rules.key = [](const QString& line) { return line.toCaseFolded(); };
    // The names kept, each with the name it was read as (categoryNames
    // leaves out the empty ones and the second of one name).
    QStringList kept, read;
    QSet<QString> seen;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        if (name.trimmed().isEmpty() || seen.contains(name.toCaseFolded()))
            continue;
        seen.insert(name.toCaseFolded());
        kept << name;
        read << readAs.value(i);
    }
    QStringList lines, told;
    if (!saveMergedLines(dataFolder, kCategoriesFile, categoryNames(base), platform::mineRecords(kept, read), rules,
                         lines, told, error))
        return false;
    if (saved)
        *saved = {categoryNames(lines), told};
    return true;
}

// ---- Resource links -----------------------------------------------------

QString linkListFile(const QString& dataFolder, const QString& projectFile)
{
    if (dataFolder.isEmpty() || projectFile.isEmpty())
        return {};
    const QString name = QFileInfo(projectFile).fileName();
    if (!platform::isPlainFileName(name))
        return {};
    return platform::child(platform::child(dataFolder, kFileListsFolder), name);
}

namespace {

QString lineBreaksAsBlanks(const QString& text)
{
    QString out = platform::encodeLineBreaks(text, QStringLiteral(" "));
    out.replace(QChar(0x85), u' ');
    return out;
}

} // namespace

QString linkListText(const QList<Link>& links)
{
    QStringList rows;
    rows.reserve(links.size());
    for (const Link& l : links)
        rows << l.name + kLinkFieldSeparator + l.value;
    return rows.join(kLinkSeparator);
}

QList<Link> parseLinkList(const QString& text)
{
    QString t = text;
    if (t.endsWith(QStringLiteral("\r\n")))
        t.chop(2);
    else if (t.endsWith(u'\n') || t.endsWith(u'\r'))
        t.chop(1);
    QList<Link> links;
    if (t.isEmpty())
        return links;
    // What the file cannot carry back (a line break, which the last row
    // would lose, a name ending in "@", which a row without a value can
    // hold, or a value ending in "#", which a third field cut off can leave)
    // is made storable here, so that the next save keeps every field where
    // it was.
    for (const QString& piece : t.split(kLinkSeparator)) {
        const QStringList parts = piece.split(kLinkFieldSeparator);
        QString value = lineBreaksAsBlanks(parts.value(1));
        while (value.endsWith(u'#'))
            value.chop(1);
        links << Link{storableLinkName(parts.value(0)), value};
    }
    return links;
}

QString linkListFileText(const QList<Link>& links) { return linkListText(links) + u'\n'; }

std::optional<QList<Link>> readLinkListFile(const QString& file)
{
    const platform::ItemKind kind = platform::itemInfo(file).kind;
    if (kind == platform::ItemKind::Missing || (kind == platform::ItemKind::Link && !QFileInfo::exists(file)))
        return QList<Link>{};
    platform::TextReader reader(file);
    if (!reader.ok())
        return std::nullopt;
    return parseLinkList(reader.readAll());
}

bool writeLinkListFile(const QString& file, const QList<Link>& links, QString* error)
{
    return folderMadeFor(file, error) && platform::writeText(file, linkListFileText(links), error);
}

bool saveLinkList(const QString& file, const QList<Link>& base, const QList<Link>& links,
                  const QList<std::optional<Link>>& readAs, SavedList<QList<Link>>* saved, QString* error)
{
    if (!folderMadeFor(file, error))
        return false;
    // A link is a record of the shared list: its name and its value.
    const auto recordOf = [](const Link& l) { return l.name + kLinkFieldSeparator + l.value; };
    const auto linkOf = [](const QString& record) {
        const qsizetype at = record.indexOf(kLinkFieldSeparator);
        return Link{record.left(at), record.mid(at + kLinkFieldSeparator.size())};
    };
    const auto recordsOf = [&](const QList<Link>& list) {
        QStringList out;
        for (const Link& l : list)
            out << recordOf(l);
        return out;
    };
    platform::ListRules rules;
    rules.key = [&](const QString& record) {
        const Link l = linkOf(record);
        return l.value.isEmpty() ? QStringLiteral("name:") + l.name : QStringLiteral("opens:") + l.value;
    };
    rules.fields = [&](const QString& record) {
        const Link l = linkOf(record);
        return QStringList{l.name, l.value};
    };
    rules.join = [&](const QStringList& fields) { return recordOf(Link{fields.value(0), fields.value(1)}); };
    // A link that opens something else now is still the link of that name.
    rules.rest = [&](const QString& record) {
        const Link l = linkOf(record);
        return QStringList{l.value.isEmpty() ? QString() : l.name};
    };

    const QStringList baseRecords = recordsOf(base);
    QStringList read;
    for (const std::optional<Link>& l : readAs)
        read << (l ? recordOf(*l) : QString());
    const QList<platform::MineRecord> mine = platform::mineRecords(recordsOf(links), read);
    platform::ListMerge merge;
    QList<Link> merged;
    const platform::ListUpdate update =
        platform::updateListFile(file, [&](const std::optional<QStringList>& now) {
            // A file gone (moved with its project, restored) is no removal
            // of every link.
            const QStringList theirs = now ? recordsOf(parseLinkList(now->join(u'\n'))) : baseRecords;
            merge = platform::mergeList(baseRecords, theirs, mine, rules);
            merged.clear();
            for (const QString& record : std::as_const(merge.lines))
                merged << linkOf(record);
            return merged.isEmpty() ? QStringList{} : QStringList{linkListText(merged)};
        });
    if (!update.ok) {
        if (error)
            *error = update.error;
        return false;
    }
    if (saved) {
        saved->list = merged;
        saved->told = platform::conflictTexts(
            merge.conflicts, rules, [&](const QString& record) { return linkOf(record).name; },
            {QStringLiteral("name"), QStringLiteral("link")});
    }
    return true;
}

QList<Link> joinedLinks(const QList<Link>& into, const QList<Link>& added)
{
    QList<Link> out = into;
    for (const Link& l : added) {
        const bool held = std::any_of(out.cbegin(), out.cend(), [&l](const Link& o) {
            return o.value == l.value && (!l.value.isEmpty() || o.name == l.name);
        });
        if (!held)
            out << l;
    }
    return out;
}

namespace {

bool holdsLinkSeparator(const QString& text)
{
    // Every line break becomes a blank there, so the text changes only when
    // it holds one.
    return text.contains(kLinkSeparator) || text.contains(kLinkFieldSeparator) || lineBreaksAsBlanks(text) != text;
}

} // namespace

QString linkNameProblem(const QString& name)
{
    if (holdsLinkSeparator(name))
        return QStringLiteral("A link name cannot hold \"###\", \"@@@\" or a line break.");
    if (name.endsWith(u'@'))
        return QStringLiteral("A link name cannot end with \"@\".");
    return {};
}

QString linkValueProblem(const QString& value)
{
    if (holdsLinkSeparator(value))
        return QStringLiteral("A link cannot hold \"###\", \"@@@\" or a line break.");
    if (value.endsWith(u'#'))
        return QStringLiteral("A link cannot end with \"#\".");
    return {};
}

QString storableLinkName(const QString& name)
{
    QString n = lineBreaksAsBlanks(name);
    n.replace(kLinkSeparator, QStringLiteral(" "));
    n.replace(kLinkFieldSeparator, QStringLiteral(" "));
    while (n.endsWith(u'@'))
        n.chop(1);
    return n;
}

QString savedPath(const QString& file)
{
    QString s = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded);
    // '#' is encoded by the address form already; '@' may stand in a path.
    s.replace(u'@', QStringLiteral("%40"));
    return s;
}

QString resolveSavedPath(const QString& value)
{
    if (!value.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive))
        return {};
    const QUrl url(value, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    return QFileInfo(path).exists() ? path : QString();
}

LinkKind linkKind(const QString& value)
{
    if (!resolveSavedPath(value).isEmpty())
        return LinkKind::File;
    if (containsText(value, QStringLiteral("@")))
        return LinkKind::Mail;
    if (containsText(value, QStringLiteral("www"))
        || value.startsWith(QStringLiteral("http:"), Qt::CaseInsensitive)
        || value.startsWith(QStringLiteral("https:"), Qt::CaseInsensitive))
        return LinkKind::Web;
    return LinkKind::None;
}

QString linkPictureName(const QString& value)
{
    if (containsText(value, QStringLiteral("@")))
        return QStringLiteral("mailPicSm");
    if (containsText(value, QStringLiteral("www")) || containsText(value, QStringLiteral("http:"))
        || containsText(value, QStringLiteral("https:")))
        return QStringLiteral("safaripicsm");
    return {};
}

QUrl linkUrl(const QString& value)
{
    switch (linkKind(value)) {
    case LinkKind::Mail:
        return platform::mailAddressUrl(value);
    case LinkKind::Web:
        return platform::webUrl(value);
    default:
        return {};
    }
}

// ---- Quick session ------------------------------------------------------

QString quickClockText(qint64 seconds)
{
    return sessionMath::clockText(seconds);
}

QString quickPauseString(qint64 pauseSeconds)
{
    return QString::number(sessionMath::pauseMinutes(pauseSeconds));
}

sessionMath::ListRow quickSessionRow(const QuickSession& s, const QString& rate,
                                     const sessionMath::Rounding& rounding, bool* endMoved)
{
    using namespace sessionMath;
    ListRow row = startSessionRow(s.start, rate);
    setCell(row, sessionCol::Pause, s.pauseString.isEmpty() ? QStringLiteral("0") : s.pauseString);
    const bool moved = bookTimedSession(row, workedMinutes(s.seconds, s.pauseSeconds, cell(row, sessionCol::Pause)),
                                        wallClockMoved(s.start, s.end, s.measuredMs), s.end, rounding);
    if (endMoved)
        *endMoved = moved;
    return row;
}

namespace {

const QString kKeptTitle = QStringLiteral("Hourvane Quick Session");
const QString kKeptRunning = QStringLiteral("running");
const QString kKeptStopped = QStringLiteral("stopped");
// Far beyond any session, and well within what the arithmetic holds.
constexpr qint64 kKeptLimitSeconds = 100LL * 365 * 86400;

// ISO 8601 with milliseconds and the offset from UTC the clock had then,
// so that the time reads back as the time of day it was, wherever and
// whenever it is read. A local time carries no offset of its own.
QString isoDateTime(const QDateTime& t) { return t.toOffsetFromUtc(t.offsetFromUtc()).toString(Qt::ISODateWithMs); }

} // namespace

QString keptQuickSessionFile()
{
    return platform::child(platform::applicationSupportFolder(), kKeptTitle);
}

QStringList keptQuickSessionLines(const KeptQuickSession& k)
{
    const QuickSession& s = k.session;
    QStringList lines{kKeptTitle,
                      k.stopped ? kKeptStopped : kKeptRunning,
                      isoDateTime(s.start),
                      isoDateTime(s.end),
                      QString::number(s.seconds),
                      QString::number(s.pauseSeconds),
                      QString::number(s.measuredMs),
                      s.pauseString,
                      k.project,
                      k.mark.host,
                      k.mark.run};
    if (!k.addingTo.isEmpty())
        lines << k.addingTo << QString::number(k.sessionsLikeIt);
    return lines;
}

std::optional<KeptQuickSession> readKeptQuickSession(const QStringList& lines)
{
    if (lines.size() < 9 || lines.at(0) != kKeptTitle
        || (lines.at(1) != kKeptRunning && lines.at(1) != kKeptStopped))
        return std::nullopt;
    KeptQuickSession k;
    k.stopped = lines.at(1) == kKeptStopped;
    QuickSession& s = k.session;
    s.start = QDateTime::fromString(lines.at(2).trimmed(), Qt::ISODateWithMs);
    s.end = QDateTime::fromString(lines.at(3).trimmed(), Qt::ISODateWithMs);
    const auto seconds = platform::wholeInRange(lines.at(4), 0, kKeptLimitSeconds);
    const auto pauseSeconds = platform::wholeInRange(lines.at(5), 0, kKeptLimitSeconds);
    const auto measuredMs = platform::wholeInRange(lines.at(6), 0, kKeptLimitSeconds * 1000);
    const auto pause = sessionMath::readPause(lines.at(7));
    if (!s.start.isValid() || !s.end.isValid() || !seconds || !pauseSeconds || !measuredMs || !pause)
        return std::nullopt;
    // Running and pause time are measured on one clock between the start
    // and the end: together they fit into the time measured, which fits
    // into the span of the times (the clocks may drift apart by a little),
    // so that a damaged line never books more. Times written without their
    // offsets (by an older version) give their span only where no
    // daylight-saving or zone change came between them: they are not held
    // against the time measured.
    constexpr qint64 kClockSlackMs = 60 * 1000;
    s.measuredMs = *measuredMs;
    if (s.start.timeSpec() != Qt::LocalTime && s.end.timeSpec() != Qt::LocalTime)
        s.measuredMs = std::min(s.measuredMs, std::max<qint64>(0, s.start.msecsTo(s.end)) + kClockSlackMs);
    const qint64 spanSeconds = s.measuredMs / 1000;
    s.pauseSeconds = std::min(*pauseSeconds, spanSeconds);
    s.seconds = std::min(*seconds, spanSeconds - s.pauseSeconds);
    // The pause text is the pause seconds in whole minutes, once a pause
    // was taken.
    if (!lines.at(7).trimmed().isEmpty())
        s.pauseString = quickPauseString(s.pauseSeconds);
    k.project = lines.at(8);
    if (lines.size() >= 11)
        k.mark = {lines.at(9), lines.at(10)};
    if (lines.size() >= 12 && !lines.at(11).isEmpty()) {
        // Which Add it was in is part of the session: without it, the
        // session could be booked twice.
        const QString count = lines.value(12).trimmed();
        const bool digits = !count.isEmpty() && std::all_of(count.begin(), count.end(), [](QChar c) {
            return c >= u'0' && c <= u'9';
        });
        const auto like = digits ? platform::wholeInRange(count, 0, kKeptLimitSeconds) : std::nullopt;
        if (!like)
            return std::nullopt;
        k.addingTo = lines.at(11);
        k.sessionsLikeIt = *like;
    }
    return k;
}

KeptQuickSessionFile readKeptQuickSessionFile()
{
    // Anything but a file (a folder, a dangling link) is not read, and the
    // writer never replaces it either.
    const QString path = keptQuickSessionFile();
    if (!QFileInfo(path).isFile())
        return {};
    // The writer ends every line; a file whose last line has no end was cut
    // short, whatever its lines say.
    platform::TextReader in(path);
    QStringList lines;
    while (!in.atEnd())
        lines << in.readLine();
    KeptQuickSessionFile found;
    if (!in.lastLineCut())
        found.kept = readKeptQuickSession(lines);
    found.unreadable = !found.kept;
    return found;
}

namespace {

// Why the kept file may not be written over or removed now: it does not
// read as a kept session, or another running copy holds its session (but
// for the one the user took over here). The file is read at each write:
// another copy sharing the home folder may have taken it since this one
// last looked, even while its own question waited.
QString keptFileTaken(const projectfile::RunningMark* takenOver = nullptr)
{
    const KeptQuickSessionFile there = readKeptQuickSessionFile();
    if (there.kept && takenOver && there.kept->mark.host == takenOver->host
        && there.kept->mark.run == takenOver->run)
        return QString();
    if (there.unreadable)
        return QStringLiteral("The file \"%1\" does not read as a kept quick session, and it is not written over.")
            .arg(keptQuickSessionFile());
    if (there.kept && projectfile::heldElsewhere(there.kept->mark))
        return keptElsewhereText(there.kept->mark) + QStringLiteral(" It is not written over here.");
    return QString();
}

} // namespace

QString keptElsewhereText(const projectfile::RunningMark& mark)
{
    return projectfile::ofAnotherComputer(mark)
               ? QStringLiteral("The quick session is open in Hourvane on the computer \"%1\".").arg(mark.host)
               : QStringLiteral("The quick session is open in another Hourvane on this computer.");
}

bool writeKeptQuickSession(const KeptQuickSession& kept, QString* error, const projectfile::RunningMark* takenOver)
{
    if (const QString taken = keptFileTaken(takenOver); !taken.isEmpty()) {
        if (error)
            *error = taken;
        return false;
    }
    QDir().mkpath(platform::applicationSupportFolder());
    return platform::writeLines(keptQuickSessionFile(), keptQuickSessionLines(kept), error);
}

bool forgetKeptQuickSession(QString* error, const projectfile::RunningMark* takenOver)
{
    QString why = keptFileTaken(takenOver);
    if (why.isEmpty()) {
        QFile file(keptQuickSessionFile());
        if (file.remove() || platform::itemInfo(file.fileName()).kind == platform::ItemKind::Missing)
            return true;
        why = QStringLiteral("The file \"%1\" could not be removed: %2").arg(file.fileName(), file.errorString());
    }
    if (error)
        *error = why;
    return false;
}

qsizetype sessionsBegunWith(const QList<sessionMath::ListRow>& rows, const QuickSession& s)
{
    const sessionMath::ListRow own = sessionMath::startSessionRow(s.start, QString());
    const QString& date = own.cells.at(sessionMath::sessionCol::Date);
    const QString& start = own.cells.at(sessionMath::sessionCol::Start);
    return std::count_if(rows.cbegin(), rows.cend(), [&date, &start](const sessionMath::ListRow& r) {
        return sessionMath::cell(r, sessionMath::sessionCol::Date) == date &&
               sessionMath::cell(r, sessionMath::sessionCol::Start) == start;
    });
}

std::optional<KeptQuickSession> keptQuickSessionToOpen()
{
    const KeptQuickSessionFile found = readKeptQuickSessionFile();
    if (found.kept && !found.kept->addingTo.isEmpty()) {
        // An Add was under way when its run ended (or failed to remove
        // the file): the project's file tells whether it took the session,
        // whichever copy's it was (one that still adds it removes the file
        // itself once its project holds it).
        KeptQuickSession kept = *found.kept;
        const QString to = std::exchange(kept.addingTo, QString());
        projectfile::ReadInfo info;
        const projectfile::ProjectData project = projectfile::readProjectFile(to, projectfile::ReadOptions(), &info);
        if (info.opened && info.isProjectFile &&
            sessionsBegunWith(project.sessions, kept.session) > kept.sessionsLikeIt) {
            QFile::remove(keptQuickSessionFile());
            return std::nullopt;
        }
        return kept;
    }
    if (!found.unreadable)
        return found.kept;
    const QString path = keptQuickSessionFile();
    QString aside = path + QStringLiteral(" (unreadable)");
    for (int i = 2; platform::itemInfo(aside).kind != platform::ItemKind::Missing; ++i)
        aside = path + QStringLiteral(" (unreadable %1)").arg(i);
    // The rename never replaces an item that came there meanwhile.
    const QString detail =
        QFile::rename(path, aside)
            ? QStringLiteral("Its file was set aside as \"%1\", so that nothing is written over it; its time is "
                             "not booked. A new quick session can be kept.")
                  .arg(aside)
            : QStringLiteral("Its file \"%1\" could not be set aside, so no quick session can be kept until that "
                             "file is moved or removed.")
                  .arg(path);
    platform::services().message(
        nullptr, QStringLiteral("The quick session kept when Hourvane last ran could not be read."), detail);
    return std::nullopt;
}

std::pair<QString, QString> keptQuickSessionMessage(const KeptQuickSession& kept,
                                                     const sessionMath::Rounding& rounding)
{
    using sessionMath::cell;
    const sessionMath::ListRow row = quickSessionRow(kept.session, QString(), rounding);
    const QString time = cell(row, sessionMath::sessionCol::Time);
    const QString start = cell(row, sessionMath::sessionCol::Start);
    const QString end = cell(row, sessionMath::sessionCol::End);
    if (!kept.stopped)
        return {QStringLiteral("The quick session was still running when Hourvane ended."),
                QStringLiteral("It began at %1 and is booked up to its last save, at %2: %3. Choose its project "
                               "and click Add. If you worked on after that, change its End in the project.")
                    .arg(start, end, time)};
    return {QStringLiteral("The quick session kept when Hourvane last ran waits to be added."),
            QStringLiteral("It ran %1, from %2 to %3. Choose its project and click Add.").arg(time, start, end)};
}

QStringList projectFileNames(const QString& dataFolder)
{
    // The manager's listing: the same projects, links to anything but a
    // plain file and names with line breaks left out.
    QStringList names;
    if (dataFolder.isEmpty())
        return names;
    for (const projectList::ListedFile& f : projectList::listProjectFiles(dataFolder))
        names << f.name;
    return names;
}

// ---- Due date event -----------------------------------------------------

QString eventTimeText(const QTime& time)
{
    const int h = time.hour();
    const int m = time.minute();
    const int hour = h > 12 ? h - 12 : h;
    const QString suffix = h >= 12 ? QStringLiteral("PM") : QStringLiteral("AM");
    return QStringLiteral("%1:%2:00%3").arg(hour).arg(m, 2, 10, QLatin1Char('0')).arg(suffix);
}

QStringList calendarNames(const QString& listText)
{
    QStringList names;
    for (const QString& f : listText.split(u',')) {
        const QString n = f.trimmed();
        if (!n.isEmpty())
            names << n;
    }
    return names;
}

} // namespace sideFiles
