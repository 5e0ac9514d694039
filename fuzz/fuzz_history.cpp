// The project history file: the reader, the round trip read -> write ->
// read, the join of two copies by union (also as a history and the conflict
// copy a file service kept beside it), and what became of a project
// through any events the file holds.

#include "FuzzSupport.h"

#include "platform/Files.h"
#include "platform/SharedList.h"
#include "projectfile/ProjectHistory.h"

using namespace projectfile;

namespace {

QStringList linesOf(const QList<ProjectEvent>& events)
{
    QStringList out;
    for (const ProjectEvent& e : events)
        out << eventLine(e);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString folder = fuzz::freshFolder();
    fuzz::writeBytes(historyFilePath(folder), data, size);
    const QStringList input = platform::readListFile(historyFilePath(folder)).lines;

    const QList<ProjectEvent> first = readProjectHistory(folder);
    const QStringList written = linesOf(first);
    fuzz::expectSame("the history read back", written, linesOf(parseProjectHistory(written)));

    // Joined with itself or with what it holds, nothing is doubled; a new
    // event recorded over it is read back with every event it held.
    fuzz::expectSame("the history joined with itself", written, joinHistoryLines(written, written));
    const ProjectEvent added = newEvent(EventKind::Renamed, QStringLiteral("Acme - Site"), QStringLiteral("Acme - Web"));
    fuzz::expectTrue("the history could not be recorded", recordProjectEvents(folder, {added}).isEmpty());
    const QList<ProjectEvent> after = readProjectHistory(folder);
    fuzz::expectSame("the history after a rename", written + QStringList{eventLine(added)}, linesOf(after));

    // Any events give an answer, following chains without end.
    for (const ProjectEvent& e : first)
        (void)fateSince(after, {}, e.from.isEmpty() ? e.to : e.from);
    (void)fateSince(after, eventIds(first), QStringLiteral("Acme - Site"));

    // Split in two, a history and the conflict copy a file service kept
    // beside it: read joined, and an event recorded leaves the history
    // alone, holding both.
    fuzz::expectJoinedApart(
        kProjectHistoryFileName, input, joinHistoryLines,
        [](const QStringList& lines) { return linesOf(parseProjectHistory(lines)); },
        [](const QString& apart) { return linesOf(readProjectHistory(apart)); },
        [&](const QString& apart) { return recordProjectEvents(apart, {added}); }, {eventLine(added)});
    return 0;
}
