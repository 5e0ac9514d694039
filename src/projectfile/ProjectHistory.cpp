#include "projectfile/ProjectHistory.h"

#include "platform/Files.h"
#include "platform/Services.h"
#include "platform/SharedList.h"
#include "platform/Text.h"
#include "projectfile/ProjectVersions.h"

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
    {EventKind::BroughtBack, "back"},
    {EventKind::Restored, "restored"},
    {EventKind::Joined, "joined"},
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
    // A sum that does not read is no sum; the event stands.
    if (fields.size() > 6) {
        const auto sum = QByteArray::fromHex(fields[6].toLatin1());
        if (sum.size() * 2 == fields[6].size())
            event.sum = sum;
    }
    if (fields.size() > 7)
        event.undoes = unescaped(fields[7]).value_or(QString());
    const bool needsFrom = event.kind == EventKind::Renamed || event.kind == EventKind::Removed ||
                           event.kind == EventKind::Merged;
    const bool needsTo = event.kind != EventKind::Removed;
    if ((needsFrom && event.from.isEmpty()) || (needsTo && event.to.isEmpty()))
        return std::nullopt;
    // What the file was made from; versions in a form that is not theirs
    // are none, the event standing.
    if (fields.size() > 8)
        for (const QString& v : fields[8].split(u',', Qt::SkipEmptyParts)) {
            if (v.size() != 16 || QByteArray::fromHex(v.toLatin1()).size() != 8) {
                event.madeFrom.clear();
                break;
            }
            event.madeFrom << v;
        }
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
    return readableProjectHistory(dataFolder).value_or(QList<ProjectEvent>());
}

std::optional<QList<ProjectEvent>> readableProjectHistory(const QString& dataFolder)
{
    if (dataFolder.isEmpty())
        return QList<ProjectEvent>();
    const platform::ListFileRead read = platform::readJoinedListFile(historyFilePath(dataFolder), joinHistoryLines);
    if (!read.ok)
        return std::nullopt;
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
    QStringList fields{escaped(event.id), kindWord(event.kind), escaped(event.from), escaped(event.to),
                       event.when.toUTC().toString(Qt::ISODateWithMs), escaped(event.host)};
    // The later fields only where the event has them: a line without them
    // is the line an earlier version writes.
    if (!event.sum.isEmpty() || !event.undoes.isEmpty() || !event.madeFrom.isEmpty())
        fields << QString::fromLatin1(event.sum.toHex());
    if (!event.undoes.isEmpty() || !event.madeFrom.isEmpty())
        fields << escaped(event.undoes);
    if (!event.madeFrom.isEmpty())
        fields << event.madeFrom.join(u',');
    return fields.join(kTab);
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

ProjectEvent broughtBackEvent(const QList<ProjectEvent>& all, const QString& to)
{
    ProjectEvent event = newEvent(EventKind::BroughtBack, QString(), to);
    for (qsizetype i = all.size() - 1; i >= 0; --i) {
        const ProjectEvent& e = all.at(i);
        if (e.kind != EventKind::Removed && e.kind != EventKind::Merged && platform::sameName(e.to, to))
            break; // a project made, renamed or brought back under the name since
        if ((e.kind == EventKind::Removed || e.kind == EventKind::Merged) && platform::sameName(e.from, to)) {
            event.undoes = e.id;
            break;
        }
    }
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
    const QString versions = versionsFolder();
    const QString host = platform::services().hostName();
    for (ProjectEvent event : events) {
        if (!event.sum.isEmpty() && event.madeFrom.isEmpty())
            event.madeFrom = projectfile::madeFrom(versions, host, event.sum);
        added << eventLine(event);
    }
    const platform::ListUpdate update = platform::updateJoinedListFile(
        historyFilePath(dataFolder), joinHistoryLines,
        [&](const std::optional<QStringList>& now) { return joinHistoryLines(now.value_or(QStringList()), added); });
    return update.ok ? QString() : update.error;
}

QString escapedField(const QString& text) { return escaped(text); }
std::optional<QString> unescapedField(const QString& text) { return unescaped(text); }

QSet<QString> eventIds(const QList<ProjectEvent>& events)
{
    QSet<QString> ids;
    for (const ProjectEvent& event : events)
        ids.insert(event.id);
    return ids;
}

namespace {

// Whether the event merged another project into the one called `name`.
bool mergedIntoName(const ProjectEvent& e, const QString& name)
{
    return e.kind == EventKind::Merged && platform::sameName(e.to, name) && !platform::sameName(e.from, name);
}

// The versions the record of a merge names: the file it took in, and what
// that was made from.
void addMergedVersions(QSet<QString>& to, const ProjectEvent& e)
{
    if (!e.sum.isEmpty())
        to.insert(shortSum(e.sum));
    for (const QString& v : e.madeFrom)
        to.insert(v);
}

} // namespace

QSet<QString> versionsMergedInto(const QList<ProjectEvent>& all, const QString& name)
{
    QSet<QString> out;
    for (const ProjectEvent& e : all)
        if (mergedIntoName(e, name))
            addMergedVersions(out, e);
    return out;
}

Fate fateSince(const QList<ProjectEvent>& all, const QSet<QString>& known, const QString& name)
{
    enum class State { Alive, Merged, Removed, MadeAnew };
    State state = State::Alive;
    QString current = name;
    Fate out;
    // The making that took its name while it stood, which a join may take
    // for its own.
    QString madeOver;
    // Brought back as the copy the event names: what a window merges from.
    // An event that names no copy (an earlier version wrote it) leaves the
    // sum the project left its name with.
    QByteArray backSum;
    QStringList backFrom;
    // Merged into another: its rows moved from the file the merge names and
    // the versions that was made from. The project it went into, brought
    // back since as a copy, was made from those for these rows; what the
    // copy's own record names is the other project's.
    QString mergedAway;
    QStringList movedFrom;
    // The versions the records of projects merged into it name: none of
    // them is a version of this project to merge from.
    QSet<QString> tookIn;
    const auto cameBack = [&](const ProjectEvent& e) {
        const bool theOther = !mergedAway.isEmpty() && e.undoes != mergedAway;
        if (!theOther)
            mergedAway.clear();
        out.broughtBack = true;
        backSum = e.sum;
        backFrom = theOther ? movedFrom : e.madeFrom;
        out.movedSum = e.sum;
        if (!e.sum.isEmpty()) {
            out.sum = e.sum;
            out.madeFrom = backFrom;
        }
    };
    for (const ProjectEvent& e : all) {
        if (known.contains(e.id)) {
            if (mergedIntoName(e, name))
                addMergedVersions(tookIn, e);
            continue;
        }
        const bool fromIt = platform::sameName(e.from, current);
        const bool ontoIt = platform::sameName(e.to, current);
        if (mergedIntoName(e, current))
            addMergedVersions(tookIn, e);
        const bool away = state != State::Alive || !platform::sameName(current, name);
        // Another project under the name it left, for as long as that one
        // stands there.
        if (away && !fromIt && e.kind != EventKind::Removed && e.kind != EventKind::Merged &&
            platform::sameName(e.to, name))
            out.nameTaken = true;
        else if (away && !fromIt && e.kind != EventKind::Made && e.kind != EventKind::BroughtBack &&
                 platform::sameName(e.from, name))
            out.nameTaken = false;
        const bool undoesIt = e.kind == EventKind::BroughtBack && !out.gone.isEmpty() && e.undoes == out.gone;
        switch (state) {
        case State::Alive:
            if (e.kind == EventKind::Renamed && fromIt) {
                if (platform::sameName(e.from, name)) {
                    out.sum = e.sum;
                    out.madeFrom = e.madeFrom;
                }
                out.movedSum = e.sum;
                current = e.to;
            } else if (e.kind == EventKind::Merged && fromIt) {
                if (platform::sameName(e.from, name)) {
                    out.sum = e.sum;
                    out.madeFrom = e.madeFrom;
                }
                if (mergedAway.isEmpty()) {
                    mergedAway = e.id;
                    movedFrom = e.madeFrom;
                    if (!e.sum.isEmpty())
                        movedFrom.prepend(shortSum(e.sum));
                }
                out.movedSum = e.sum;
                state = State::Merged;
                current = e.to;
                out.gone = e.id;
            } else if (e.kind == EventKind::Removed && fromIt) {
                state = State::Removed;
                out.gone = e.id;
            } else if (e.kind == EventKind::Made && ontoIt) {
                // Made under its name while it stood: its file went with
                // nothing recorded, and this is another project.
                state = State::MadeAnew;
                out.gone.clear();
                madeOver = e.id;
            }
            break;
        case State::Merged:
            if (undoesIt) {
                // The merge undone: it stands again on its own.
                state = State::Alive;
                current = e.to;
                out.gone.clear();
                cameBack(e);
            } else if ((e.kind == EventKind::Renamed || e.kind == EventKind::Merged) && fromIt) {
                out.movedSum = e.sum;
                current = e.to;
            } else if (e.kind == EventKind::Removed && fromIt) {
                state = State::Removed;
                out.gone = e.id;
            } else if (e.kind == EventKind::Made && ontoIt) {
                state = State::MadeAnew;
            }
            break;
        case State::Removed:
            if (undoesIt || (e.kind == EventKind::BroughtBack && ontoIt && e.undoes.isEmpty())) {
                // Brought back (under whatever name): the same project again.
                state = State::Alive;
                current = e.to;
                out.gone.clear();
                cameBack(e);
            } else if ((e.kind == EventKind::Made || e.kind == EventKind::Renamed ||
                        e.kind == EventKind::BroughtBack) &&
                       ontoIt) {
                // Its name taken again: a project made anew, not this one.
                state = State::MadeAnew;
                current = e.to;
            }
            break;
        case State::MadeAnew:
            if (e.kind == EventKind::Joined && !madeOver.isEmpty() && e.undoes == madeOver && ontoIt) {
                // Both folders made it while apart, and the two were joined:
                // the same project still.
                state = State::Alive;
            } else if (undoesIt) {
                // This one brought back, over the one made anew or under a
                // name of its own beside it.
                state = State::Alive;
                current = e.to;
                out.gone.clear();
                cameBack(e);
            } else if (e.kind != EventKind::Made && e.kind != EventKind::BroughtBack && fromIt) {
                // The one made anew went away in turn: this one is still removed.
                state = State::Removed;
            }
            break;
        }
        if (state == State::Alive && platform::sameName(current, name))
            out.nameTaken = false;
        if (state != State::MadeAnew)
            madeOver.clear();
    }
    out.madeFrom.removeIf([&tookIn](const QString& v) { return tookIn.contains(v); });
    backFrom.removeIf([&tookIn](const QString& v) { return tookIn.contains(v); });
    switch (state) {
    case State::Alive:
        if (current == name) {
            // Nothing, unless it came back as a copy since.
            Fate same;
            same.broughtBack = out.broughtBack;
            same.sum = out.broughtBack ? backSum : QByteArray();
            if (out.broughtBack)
                same.madeFrom = backFrom;
            return same;
        }
        out.kind = Fate::Renamed;
        break;
    case State::Merged: out.kind = Fate::Merged; break;
    case State::Removed: out.kind = Fate::Removed; break;
    case State::MadeAnew: out.kind = Fate::RemovedAndMadeAnew; break;
    }
    out.name = current;
    if (out.kind != Fate::Renamed && out.kind != Fate::Merged) {
        out.sum.clear();
        out.madeFrom.clear();
        out.movedSum.clear();
        out.nameTaken = false;
    }
    if (out.kind != Fate::Renamed)
        out.broughtBack = false;
    return out;
}

} // namespace projectfile
