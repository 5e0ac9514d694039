/*
 * Keeps a record of invoice numbers in one file of the data folder, a line per entry with its
 * fields split by Tabs. Writing goes from entries to lines to a join with what the file holds, so
 * recording adds lines and drops none but blanks and exact repeats. Reading joins in the same way,
 * then parses, and passes over lines that do not read. Each entry recorded carries the id of the
 * history event that named its project, and nameNow later uses that id to follow the project
 * through renames and merges.
 */
#include "projectfile/InvoiceNumbers.h"

#include "platform/Files.h"
#include "platform/SharedList.h"
#include "platform/Text.h"

#include <QSet>

namespace projectfile {

namespace {

const QChar kTab = u'\t';

struct KindWord {
    NumberKind kind;
    const char* word;
};
// These words are what stands in the file, matched exactly in both directions: changing one makes
// the lines already written with it unreadable.
constexpr KindWord kKindWords[] = {
    {NumberKind::Given, "given"},
    {NumberKind::Held, "held"},
    {NumberKind::Out, "out"},
};

QString kindWord(NumberKind kind)
{
    for (const KindWord& k : kKindWords)
        if (k.kind == kind)
            return QString::fromLatin1(k.word);
    return QString();
}

// The line is split before its fields are unescaped, so an escaped Tab inside a name cannot shift
// the fields. The first six must be there and, apart from the time, must read; a damaged how or
// since only comes back empty.
std::optional<NumberEntry> parseLine(const QString& line)
{
    const QStringList fields = line.split(kTab);
    // A later version may add fields after these: they are left unread.
    if (fields.size() < 6)
        return std::nullopt;
    NumberEntry entry;
    bool known = false;
    for (const KindWord& k : kKindWords)
        if (fields[1] == QLatin1String(k.word)) {
            entry.kind = k.kind;
            known = true;
        }
    const std::optional<QString> id = unescapedField(fields[0]);
    const std::optional<qint64> number = invoiceNumberValue(fields[2]);
    const std::optional<QString> project = unescapedField(fields[3]);
    const std::optional<QString> host = unescapedField(fields[5]);
    if (!known || !id || id->isEmpty() || !number || !project || project->isEmpty() || !host)
        return std::nullopt;
    entry.id = *id;
    entry.number = *number;
    entry.project = *project;
    entry.host = *host;
    // A time that does not read leaves the number recorded all the same.
    entry.when = QDateTime::fromString(fields[4], Qt::ISODateWithMs);
    if (fields.size() > 6)
        entry.how = unescapedField(fields[6]).value_or(QString());
    if (fields.size() > 7)
        entry.since = unescapedField(fields[7]).value_or(QString());
    return entry;
}

// The place in the history of the last event that put a project under the
// name (made, renamed or brought back there); -1 for none.
qsizetype lastNamed(const QList<ProjectEvent>& history, const QString& name)
{
    // Searched from the end because a name can be used again: with A made, removed and made again,
    // the second making is the one found.
    for (qsizetype i = history.size() - 1; i >= 0; --i) {
        const ProjectEvent& e = history.at(i);
        if (e.kind != EventKind::Removed && e.kind != EventKind::Merged && platform::sameName(e.to, name))
            return i;
    }
    return -1;
}

} // namespace

// Takes plain ASCII digits only, blanks around them aside: "00042" gives 42, while "-3", "12a" and
// an empty text give none. Leading zeros count towards the limit of digits, which also keeps the
// conversion from overflowing.
std::optional<qint64> invoiceNumberValue(const QString& number)
{
    const QString digits = number.trimmed();
    constexpr qsizetype kMostDigits = 15; // a double holds it exactly
    if (digits.isEmpty() || digits.size() > kMostDigits)
        return std::nullopt;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return digits.toLongLong();
}

QString invoiceNumbersPath(const QString& dataFolder)
{
    return dataFolder.isEmpty() ? QString() : platform::child(dataFolder, kInvoiceNumbersFileName);
}

QList<NumberEntry> readInvoiceNumbers(const QString& dataFolder)
{
    if (dataFolder.isEmpty())
        return {};
    const platform::ListFileRead read = platform::readJoinedListFile(invoiceNumbersPath(dataFolder), joinNumberLines);
    // A record that cannot be read gives the same empty list as one with no entries, so callers
    // cannot tell the two apart here.
    return read.ok ? parseInvoiceNumbers(read.lines) : QList<NumberEntry>();
}

QList<NumberEntry> parseInvoiceNumbers(const QStringList& lines)
{
    QList<NumberEntry> entries;
    QSet<QString> seen;
    // Joining compares whole lines, so two differing lines may share an id; the first one that
    // reads is taken.
    for (const QString& line : lines)
        if (const std::optional<NumberEntry> entry = parseLine(line); entry && !seen.contains(entry->id)) {
            seen.insert(entry->id);
            entries << *entry;
        }
    return entries;
}

QString numberEntryLine(const NumberEntry& entry)
{
    // The order is the one parseLine reads by position. The number is padded to five digits, 42 as
    // "00042", and a longer one is written whole.
    QStringList fields{escapedField(entry.id),
                       kindWord(entry.kind),
                       QString::number(entry.number).rightJustified(5, u'0'),
                       escapedField(entry.project),
                       entry.when.toUTC().toString(Qt::ISODateWithMs),
                       escapedField(entry.host)};
    // An empty how is still written when since follows, to keep since in the eighth place.
    if (!entry.how.isEmpty() || !entry.since.isEmpty())
        fields << escapedField(entry.how);
    if (!entry.since.isEmpty())
        fields << escapedField(entry.since);
    return fields.join(kTab);
}

NumberEntry newNumberEntry(NumberKind kind, qint64 number, const QString& project, const QString& how)
{
    // Stamped as the project history stamps its events: a random id that
    // names the computer and the time for whoever looks into the file.
    const ProjectEvent stamp = newEvent(EventKind::Made, QString(), project);
    NumberEntry entry;
    entry.id = stamp.id;
    entry.kind = kind;
    entry.number = number;
    entry.project = project;
    entry.when = stamp.when;
    entry.host = stamp.host;
    entry.how = how;
    return entry;
}

// Works on the text of the lines without parsing them, so lines this code cannot read survive
// every rewrite.
QStringList joinNumberLines(const QStringList& first, const QStringList& second)
{
    QStringList out;
    QSet<QString> held;
    for (const QStringList* lines : {&first, &second})
        for (const QString& line : *lines)
            if (!line.isEmpty() && !held.contains(line)) {
                held.insert(line);
                out << line;
            }
    return out;
}

QString recordInvoiceNumbers(const QString& dataFolder, const QList<NumberEntry>& entries)
{
    if (dataFolder.isEmpty() || entries.isEmpty())
        return QString();
    const QList<ProjectEvent> history = readProjectHistory(dataFolder);
    QStringList added;
    for (NumberEntry entry : entries) {
        // Replaces whatever since the caller set; it becomes empty where the history names no such
        // project.
        entry.since = namedBy(history, entry.project);
        added << numberEntryLine(entry);
    }
    return joinInvoiceNumbers(dataFolder, added);
}

QString joinInvoiceNumbers(const QString& dataFolder, const QStringList& lines)
{
    if (dataFolder.isEmpty() || lines.isEmpty())
        return QString();
    // The lines are joined with what the update finds in the file, not with an earlier reading;
    // where it finds no list, they start one.
    const platform::ListUpdate update = platform::updateJoinedListFile(
        invoiceNumbersPath(dataFolder), joinNumberLines,
        [&](const std::optional<QStringList>& now) { return joinNumberLines(now.value_or(QStringList()), lines); });
    return update.ok ? QString() : update.error;
}

QString namedBy(const QList<ProjectEvent>& history, const QString& name)
{
    const qsizetype named = lastNamed(history, name);
    return named < 0 ? QString() : history.at(named).id;
}

QString nameNow(const QList<ProjectEvent>& history, const QString& name, const QString& since)
{
    // What happened up to the event that put the project under the name is
    // another project's story. Where the history lacks that event (not yet
    // joined here), the last project put under the name is taken for it.
    qsizetype named = -1;
    if (!since.isEmpty()) {
        for (qsizetype i = 0; i < history.size() && named < 0; ++i)
            if (history.at(i).id == since)
                named = i;
        if (named < 0)
            named = lastNamed(history, name);
    }
    // Events up to the naming one are left out of the fate. With A made, removed and made again,
    // an entry whose since is the second making ignores the removal; with an empty since, named
    // stays -1 and the whole history counts.
    QSet<QString> before;
    for (qsizetype i = 0; i <= named; ++i)
        before.insert(history.at(i).id);
    const Fate fate = fateSince(history, before, name);
    switch (fate.kind) {
    case Fate::Nothing:
        return name;
    case Fate::Renamed:
    case Fate::Merged:
        return fate.name;
    case Fate::Removed:
    // A project made anew under the name is a different one, so the entry does not pass to it and
    // the result is empty, as for a plain removal.
    case Fate::RemovedAndMadeAnew:
        break;
    }
    return QString();
}

} // namespace projectfile
