#include "projectfile/ProjectHistory.h"

#include "platform/Files.h"
#include "platform/Services.h"
#include "platform/SharedList.h"
#include "platform/Text.h"

#include <QRandomGenerator>

#include <optional>

namespace projectfile {

namespace {

const QChar kTab = u'\t';

struct KindWord {
    EventKind kind;
    const char* word;
};
constexpr KindWord kKindWords[] = {
    {EventKind::Renamed, "renamed"},
    {EventKind::Removed, "removed"},
    {EventKind::Merged, "merged"},
    {EventKind::Made, "made"},
};

QString kindWord(EventKind kind)
{
    for (const KindWord& k : kKindWords)
        if (k.kind == kind)
            return QString::fromLatin1(k.word);
    return QString();
}

// Project names cannot hold Tabs or line breaks, but a name given outside
// the application, or a host's, might: such a field is escaped, never cut.
QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

std::optional<QString> unescaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            return std::nullopt;
        switch (text[i].unicode()) {
        case u'\\': out += u'\\'; break;
        case u't': out += u'\t'; break;
        case u'n': out += u'\n'; break;
        case u'r': out += u'\r'; break;
        default: return std::nullopt;
        }
    }
    return out;
}

std::optional<ProjectEvent> parseLine(const QString& line)
{
    const QStringList fields = line.split(kTab);
    // A later version may add fields after these: they are left unread.
    if (fields.size() < 6)
        return std::nullopt;
    ProjectEvent event;
    bool known = false;
    for (const KindWord& k : kKindWords)
        if (fields[1] == QLatin1String(k.word)) {
            event.kind = k.kind;
            known = true;
        }
    const auto id = unescaped(fields[0]);
    const auto from = unescaped(fields[2]);
    const auto to = unescaped(fields[3]);
    const auto host = unescaped(fields[5]);
    if (!known || !id || id->isEmpty() || !from || !to || !host)
        return std::nullopt;
    event.id = *id;
    event.from = *from;
    event.to = *to;
    event.host = *host;
    event.when = QDateTime::fromString(fields[4], Qt::ISODateWithMs);
    const bool needsFrom = event.kind != EventKind::Made;
    const bool needsTo = event.kind != EventKind::Removed;
    if ((needsFrom && event.from.isEmpty()) || (needsTo && event.to.isEmpty()))
        return std::nullopt;
    return event;
}

} // namespace

QString historyFilePath(const QString& dataFolder)
{
    if (dataFolder.isEmpty())
        return QString();
    return platform::child(dataFolder, kProjectHistoryFileName);
}

QList<ProjectEvent> readProjectHistory(const QString& dataFolder)
{
    if (dataFolder.isEmpty())
        return {};
    const platform::ListFileRead read = platform::readListFile(historyFilePath(dataFolder));
    if (!read.ok)
        return {};
    return parseProjectHistory(read.lines);
}

QList<ProjectEvent> parseProjectHistory(const QStringList& lines)
{
    QList<ProjectEvent> events;
    QSet<QString> seen;
    for (const QString& line : lines)
        if (const auto event = parseLine(line); event && !seen.contains(event->id)) {
            seen.insert(event->id);
            events << *event;
        }
    return events;
}

QString eventLine(const ProjectEvent& event)
{
    return QStringList{escaped(event.id), kindWord(event.kind), escaped(event.from), escaped(event.to),
                       event.when.toUTC().toString(Qt::ISODateWithMs), escaped(event.host)}
        .join(kTab);
}

ProjectEvent newEvent(EventKind kind, const QString& from, const QString& to)
{
    ProjectEvent event;
    event.kind = kind;
    event.from = from;
    event.to = to;
    event.when = platform::services().now().toUTC();
    event.host = platform::services().hostName();
    // The random part alone makes ids differ; host and time make them
    // readable to whoever looks into the file.
    event.id = QStringLiteral("%1-%2-%3")
                   .arg(event.host.isEmpty() ? QStringLiteral("host") : event.host)
                   .arg(event.when.toString(QStringLiteral("yyyyMMddThhmmsszzz")))
                   .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    return event;
}

QStringList joinHistoryLines(const QStringList& first, const QStringList& second)
{
    QStringList out;
    QSet<QString> ids;
    QSet<QString> plain;
    auto add = [&](const QString& line) {
        if (line.isEmpty())
            return;
        // Only an event read whole is known by its id: a damaged line that
        // begins with the id of a sound one must never push that one out.
        const std::optional<ProjectEvent> event = parseLine(line);
        const QString id = event ? event->id : QString();
        if (id.isEmpty() ? plain.contains(line) : ids.contains(id))
            return;
        (id.isEmpty() ? plain : ids).insert(id.isEmpty() ? line : id);
        out << line;
    };
    for (const QString& line : first)
        add(line);
    for (const QString& line : second)
        add(line);
    return out;
}

QString recordProjectEvents(const QString& dataFolder, const QList<ProjectEvent>& events)
{
    if (dataFolder.isEmpty() || events.isEmpty())
        return QString();
    QStringList added;
    for (const ProjectEvent& event : events)
        added << eventLine(event);
    const platform::ListUpdate update =
        platform::updateListFile(historyFilePath(dataFolder), [&](const std::optional<QStringList>& now) {
            return joinHistoryLines(now.value_or(QStringList()), added);
        });
    return update.ok ? QString() : update.error;
}

QSet<QString> eventIds(const QList<ProjectEvent>& events)
{
    QSet<QString> ids;
    for (const ProjectEvent& event : events)
        ids.insert(event.id);
    return ids;
}

Fate fateSince(const QList<ProjectEvent>& all, const QSet<QString>& known, const QString& name)
{
    enum class State { Alive, Merged, Removed, MadeAnew };
    State state = State::Alive;
    QString current = name;
    for (const ProjectEvent& e : all) {
        if (known.contains(e.id))
            continue;
        const bool fromIt = platform::sameName(e.from, current);
        const bool ontoIt = platform::sameName(e.to, current);
        switch (state) {
        case State::Alive:
        case State::Merged:
            if (e.kind == EventKind::Renamed && fromIt) {
                current = e.to;
            } else if (e.kind == EventKind::Merged && fromIt) {
                state = State::Merged;
                current = e.to;
            } else if (e.kind == EventKind::Removed && fromIt) {
                state = State::Removed;
            }
            break;
        case State::Removed:
            // Its name taken again: a project made anew, not this one.
            if ((e.kind == EventKind::Made || e.kind == EventKind::Renamed) && ontoIt) {
                state = State::MadeAnew;
                current = e.to;
            }
            break;
        case State::MadeAnew:
            // The one made anew went away in turn: this one is still removed.
            if (e.kind != EventKind::Made && fromIt)
                state = State::Removed;
            break;
        }
    }
    switch (state) {
    case State::Alive:
        if (current == name)
            return {};
        return {Fate::Renamed, current};
    case State::Merged: return {Fate::Merged, current};
    case State::Removed: return {Fate::Removed, current};
    case State::MadeAnew: return {Fate::RemovedAndMadeAnew, current};
    }
    return {};
}

} // namespace projectfile
