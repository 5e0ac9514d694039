// The record of what became of the projects: its lines, its file joined by
// union, and what became of a project since a set of events was known.

#include "FakeServices.h"
#include "TestSupport.h"

#include "platform/Files.h"
#include "platform/SharedList.h"
#include "projectfile/ProjectHistory.h"
#include "projectfile/ProjectVersions.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace projectfile;

namespace {

ProjectEvent event(const QString& id, EventKind kind, const QString& from, const QString& to)
{
    ProjectEvent e;
    e.id = id;
    e.kind = kind;
    e.from = from;
    e.to = to;
    e.when = QDateTime(QDate(2026, 12, 14), QTime(8, 0), Qt::UTC);
    e.host = "laptop";
    return e;
}

// Events written as "id kind from>to", e.g. "e1 renamed A>B", "e2 removed A>";
// a project brought back names the removal it undoes after a '<':
// "e3 back >A<e2", and a join the making it takes for its own: "e4 joined
// >A<e1".
QList<ProjectEvent> events(const QStringList& texts)
{
    QList<ProjectEvent> out;
    for (const QString& t : texts) {
        const QStringList parts = t.split(u' ');
        const QString names = t.section(u' ', 2).section(u'<', 0, 0);
        const QString word = parts[1];
        const EventKind kind = word == "renamed"   ? EventKind::Renamed
                               : word == "removed" ? EventKind::Removed
                               : word == "merged"  ? EventKind::Merged
                               : word == "back"    ? EventKind::BroughtBack
                               : word == "restored" ? EventKind::Restored
                               : word == "joined"  ? EventKind::Joined
                                                   : EventKind::Made;
        ProjectEvent e = event(parts[0], kind, names.section(u'>', 0, 0), names.section(u'>', 1));
        e.undoes = t.section(u'<', 1);
        out << e;
    }
    return out;
}

} // namespace

TEST(ProjectHistory, WhatBecameOfAProjectSinceTheEventsKnown)
{
    using F = Fate::Kind;
    const struct {
        const char* what;
        QStringList all;
        QStringList known;
        QString name;
        F kind;
        QString now;
    } cases[] = {
        {"no events", {}, {}, "A - x", F::Nothing, ""},
        {"only known events", {"e1 renamed A - x>B - x"}, {"e1"}, "A - x", F::Nothing, ""},
        {"renamed", {"e1 renamed A - x>B - x"}, {}, "A - x", F::Renamed, "B - x"},
        {"renamed in other letter case and form", {"e1 renamed a - X>B - x"}, {}, "A - x", F::Renamed, "B - x"},
        {"only its case changed", {"e1 renamed A - x>a - X"}, {}, "A - x", F::Renamed, "a - X"},
        {"a chain of renames", {"e1 renamed A - x>B - x", "e2 renamed B - x>C - x"}, {}, "A - x", F::Renamed,
         "C - x"},
        {"the chain's first step known", {"e1 renamed A - x>B - x", "e2 renamed B - x>C - x"}, {"e1"}, "B - x",
         F::Renamed, "C - x"},
        {"renamed back", {"e1 renamed A - x>B - x", "e2 renamed B - x>A - x"}, {}, "A - x", F::Nothing, ""},
        {"another project's events", {"e1 renamed Q - y>R - y", "e2 removed Q - z>"}, {}, "A - x", F::Nothing, ""},
        {"removed", {"e1 removed A - x>"}, {}, "A - x", F::Removed, "A - x"},
        {"renamed then removed", {"e1 renamed A - x>B - x", "e2 removed B - x>"}, {}, "A - x", F::Removed,
         "B - x"},
        {"removed then made anew", {"e1 removed A - x>", "e2 made >A - x"}, {}, "A - x", F::RemovedAndMadeAnew,
         "A - x"},
        {"removed then another renamed onto its name", {"e1 removed A - x>", "e2 renamed Z - z>A - x"}, {}, "A - x",
         F::RemovedAndMadeAnew, "A - x"},
        {"made anew then that one removed too", {"e1 removed A - x>", "e2 made >A - x", "e3 removed A - x>"}, {},
         "A - x", F::Removed, "A - x"},
        // Its file went with nothing recorded, and New Project made another.
        {"made under its name with no removal", {"e1 made >A - x"}, {}, "A - x", F::RemovedAndMadeAnew, "A - x"},
        {"made under the name it was renamed to", {"e1 renamed A - x>B - x", "e2 made >B - x"}, {}, "A - x",
         F::RemovedAndMadeAnew, "B - x"},
        // Brought back: a stored project, a restore of a project deleted.
        {"stored and brought back", {"e1 removed A - x>", "e2 back >A - x<e1"}, {}, "A - x", F::Nothing, ""},
        {"brought back, the removal not named", {"e1 removed A - x>", "e2 back >A - x"}, {}, "A - x", F::Nothing,
         ""},
        {"brought back in another letter case", {"e1 removed A - x>", "e2 back >a - X<e1"}, {}, "A - x",
         F::Renamed, "a - X"},
        {"renamed, removed and brought back under the name it had", {"e1 renamed A - x>B - x", "e2 removed B - x>",
         "e3 back >A - x<e2"}, {}, "B - x", F::Renamed, "A - x"},
        {"brought back while it stands (a restore over it)", {"e1 back >A - x"}, {}, "A - x", F::Nothing, ""},
        {"another project of its name brought back", {"e1 removed A - x>", "e2 back >A - x<e0"}, {}, "A - x",
         F::RemovedAndMadeAnew, "A - x"},
        {"merged and the merge undone", {"e1 merged A - x>M - m", "e2 back >A - x<e1"}, {}, "A - x", F::Nothing,
         ""},
        // At a year's end elsewhere: the earlier one, changed here, kept
        // beside the new one by a synchronization.
        {"made anew, this one brought back under a name of its own",
         {"e1 removed A - x>", "e2 made >A - x", "e3 back A - x>A - x kept<e1"}, {}, "A - x", F::Renamed,
         "A - x kept"},
        {"made anew and this one brought back, read by the new one",
         {"e1 removed A - x>", "e2 made >A - x", "e3 back A - x>A - x kept<e1"}, {"e1", "e2"}, "A - x", F::Nothing,
         ""},
        {"made anew, that one removed, this one brought back",
         {"e1 removed A - x>", "e2 made >A - x", "e3 removed A - x>", "e4 back >A - x<e1"}, {}, "A - x",
         F::Nothing, ""},
        {"made anew, that one removed and brought back",
         {"e1 removed A - x>", "e2 made >A - x", "e3 removed A - x>", "e4 back >A - x<e3"}, {}, "A - x",
         F::RemovedAndMadeAnew, "A - x"},
        // The backup's copy restored over the one made anew: that one goes.
        {"restored over the one made anew, read by the new one",
         {"e1 removed A - x>", "e2 made >A - x", "e3 removed A - x>", "e4 back >A - x<e1"}, {"e1", "e2"}, "A - x",
         F::RemovedAndMadeAnew, "A - x"},
        {"renamed away, another made under the old name", {"e1 renamed A - x>B - x", "e2 made >A - x"}, {},
         "A - x", F::Renamed, "B - x"},
        {"renamed away, another renamed onto the old name",
         {"e1 renamed A - x>B - x", "e2 renamed Z - z>A - x"}, {}, "A - x", F::Renamed, "B - x"},
        {"another merged into it", {"e1 merged Z - z>A - x"}, {}, "A - x", F::Nothing, ""},
        {"merged into another", {"e1 merged A - x>M - m"}, {}, "A - x", F::Merged, "M - m"},
        {"merged, that one renamed", {"e1 merged A - x>M - m", "e2 renamed M - m>N - n"}, {}, "A - x", F::Merged,
         "N - n"},
        {"merged, that one removed", {"e1 merged A - x>M - m", "e2 removed M - m>"}, {}, "A - x", F::Removed,
         "M - m"},
        {"a removal before the rename is known", {"e1 removed A - x>", "e2 made >A - x", "e3 renamed A - x>B - x"},
         {"e1", "e2"}, "A - x", F::Renamed, "B - x"},
        // Restored from the backup over it: the same project, put back.
        {"restored over it", {"e1 restored >A - x"}, {}, "A - x", F::Nothing, ""},
        {"removed, another restored under its name", {"e1 removed A - x>", "e2 restored >A - x"}, {}, "A - x",
         F::Removed, "A - x"},
        // Made on two computers while apart, and the two joined into one.
        {"made elsewhere while it stood, then joined", {"e1 made >A - x", "e2 joined >A - x<e1"}, {}, "A - x",
         F::Nothing, ""},
        {"made elsewhere, another making joined", {"e1 made >A - x", "e2 joined >A - x<e0"}, {}, "A - x",
         F::RemovedAndMadeAnew, "A - x"},
        {"joined, then made anew", {"e1 made >A - x", "e2 joined >A - x<e1", "e3 removed A - x>", "e4 made >A - x"},
         {}, "A - x", F::RemovedAndMadeAnew, "A - x"},
        {"removed and made anew, a join of that making", {"e1 removed A - x>", "e2 made >A - x",
         "e3 joined >A - x<e2"}, {}, "A - x", F::RemovedAndMadeAnew, "A - x"},
    };
    for (const auto& c : cases) {
        const QList<ProjectEvent> all = events(c.all);
        const QSet<QString> known(c.known.begin(), c.known.end());
        const Fate fate = fateSince(all, known, c.name);
        EXPECT_EQ(fate.kind, c.kind) << c.what;
        EXPECT_EQ(fate.name, c.now) << c.what;
    }
}

// A rename or merge tells the sum of the file as it left the name asked
// about, so a window that saw that version merges from it, and whether
// another project took that name since.
TEST(ProjectHistory, ARenameTellsTheFileItLeftAndWhetherItsNameWasTakenSince)
{
    QList<ProjectEvent> all = events({"e1 renamed A - x>B - x", "e2 renamed B - x>C - x", "e3 made >A - x"});
    all[0].sum = "sum of A";
    all[1].sum = "sum of B";
    Fate fate = fateSince(all, {}, "A - x");
    EXPECT_EQ(fate.kind, Fate::Renamed);
    EXPECT_EQ(fate.name, "C - x");
    EXPECT_EQ(fate.sum, "sum of A");
    EXPECT_TRUE(fate.nameTaken);
    EXPECT_FALSE(fateSince(all.mid(0, 2), {}, "A - x").nameTaken);
    EXPECT_EQ(fateSince(all, {"e1"}, "B - x").sum, "sum of B");
    // The one made anew removed again: the name is free.
    all << events({"e4 removed A - x>"});
    EXPECT_FALSE(fateSince(all, {}, "A - x").nameTaken);
    // Merged: the merge's sum; removed: none.
    QList<ProjectEvent> merged = events({"e1 merged A - x>M - m", "e2 made >A - x"});
    merged[0].sum = "sum of A";
    fate = fateSince(merged, {}, "A - x");
    EXPECT_EQ(fate.kind, Fate::Merged);
    EXPECT_EQ(fate.gone, "e1");
    EXPECT_EQ(fate.sum, "sum of A");
    EXPECT_TRUE(fate.nameTaken);
    QList<ProjectEvent> removed = events({"e1 removed A - x>"});
    removed[0].sum = "sum of A";
    fate = fateSince(removed, {}, "A - x");
    EXPECT_EQ(fate.gone, "e1");
    EXPECT_TRUE(fate.sum.isEmpty());
}

// What a moved file was made from, as a window merges from it: for a
// project others were merged into, never a version the record of their
// merge names (the earlier release named the first merged in as what the
// merged file was made from); for one merged into another that came back
// since as a copy, what its own rows moved from (the copy's own record
// names the other project's), unless its merge itself was undone.
TEST(ProjectHistory, WhatAFileWasMadeFromIsNeverAVersionOfAnotherProject)
{
    const QString p = QStringLiteral("000000000000000a");
    const QString p1 = QStringLiteral("00000000000000a1");
    const QString s0 = QStringLiteral("00000000000000b0");
    const QString c0 = QStringLiteral("00000000000000c0");
    const QByteArray pSum = QByteArray::fromHex(p.toLatin1()) + QByteArray(24, '\1');
    ASSERT_EQ(shortSum(pSum), p);
    const auto made = [&pSum](QList<ProjectEvent> all, const QList<QStringList>& from) {
        for (qsizetype i = 0; i < all.size() && i < from.size(); ++i) {
            all[i].madeFrom = from[i];
            if (!from[i].isEmpty() || all[i].kind == EventKind::Merged)
                all[i].sum = all[i].kind == EventKind::Merged ? QByteArray(pSum) : QByteArray("sum");
        }
        return all;
    };

    // Merged into "S - s", which is then renamed, or stored and brought
    // back: what the record names of "P - p" is none of "S - s"'s, known or
    // not.
    const QList<ProjectEvent> renamed =
        made(events({"e1 merged P - p>S - s", "e2 renamed S - s>W - w"}), {{p1}, {p, p1, s0}});
    EXPECT_EQ(fateSince(renamed, {}, "S - s").madeFrom, QStringList{s0});
    EXPECT_EQ(fateSince(renamed, {"e1"}, "S - s").madeFrom, QStringList{s0});
    const QList<ProjectEvent> back = made(events({"e1 merged P - p>S - s", "e2 removed S - s>", "e3 back >S - s<e2"}),
                                          {{p1}, {}, {p, s0}});
    EXPECT_EQ(fateSince(back, {}, "S - s").madeFrom, QStringList{s0});
    EXPECT_TRUE(fateSince(back, {}, "S - s").broughtBack);

    // "P - p" itself follows from what its merge names, also after "S - s"
    // came back as a copy made from its own versions.
    Fate fate = fateSince(made(events({"e1 merged P - p>S - s", "e2 removed S - s>", "e3 back >S - s<e2"}),
                               {{p1}, {}, {s0}}),
                          {}, "P - p");
    EXPECT_EQ(fate.kind, Fate::Renamed);
    EXPECT_EQ(fate.name, "S - s");
    EXPECT_TRUE(fate.broughtBack);
    EXPECT_EQ(fate.sum, "sum");
    EXPECT_EQ(fate.madeFrom, (QStringList{p, p1}));
    EXPECT_EQ(fateSince(made(events({"e1 merged P - p>S - s", "e2 renamed S - s>W - w"}), {{p1}, {s0}}), {},
                        "P - p")
                  .madeFrom,
              QStringList{p1});
    // Its merge undone (it came back on its own): the copy's.
    fate = fateSince(made(events({"e1 merged P - p>S - s", "e2 back >P - p<e1"}), {{p1}, {c0}}), {}, "P - p");
    EXPECT_EQ(fate.kind, Fate::Nothing);
    EXPECT_EQ(fate.madeFrom, QStringList{c0});
}

// A stored project brought back undoes the removal recorded last of its
// name, where no project took the name since.
TEST(ProjectHistory, ABroughtBackEventUndoesTheLastRemovalOfItsName)
{
    const QList<ProjectEvent> all =
        events({"e1 removed A - x>", "e2 made >A - x", "e3 removed a - X>", "e4 removed B - y>", "e5 made >C - z"});
    EXPECT_EQ(broughtBackEvent(all, "A - x").undoes, "e3");
    EXPECT_EQ(broughtBackEvent(all, "B - y").undoes, "e4");
    EXPECT_EQ(broughtBackEvent(all, "C - z").undoes, "") << "made since: nothing to undo";
    EXPECT_EQ(broughtBackEvent(all, "D - d").undoes, "");
    EXPECT_EQ(broughtBackEvent(all, "A - x").kind, EventKind::BroughtBack);
    EXPECT_EQ(broughtBackEvent(all, "A - x").to, "A - x");
}

TEST(ProjectHistory, LinesReadBackAsWrittenAndDamageIsSkipped)
{
    const ProjectEvent odd = event("h-1", EventKind::Renamed, "A\\b - x\tq", "B - y\nz");
    const ProjectEvent made = event("h-2", EventKind::Made, "", "C - z");
    const ProjectEvent removed = event("h-3", EventKind::Removed, "D - d", "");
    const QStringList lines{
        eventLine(odd),
        "h-4\tcopied\tA - x\tB - x\t2026-12-14T08:00:00.000Z\tlaptop", // a later version's kind
        "h-5\trenamed\tA - x",                                         // cut short
        "",
        "h-6\trenamed\t\tB - x\t2026-12-14T08:00:00.000Z\tlaptop",     // a rename from nothing
        "h-7\tremoved\tA\\q - x\t\t2026-12-14T08:00:00.000Z\tlaptop",  // a broken escape
        "\tmade\t\tE - e\t2026-12-14T08:00:00.000Z\tlaptop",           // no id
        eventLine(made),
        eventLine(odd), // twice: once
        eventLine(removed) + "\tmore\tfields", // a later version's fields
    };
    EXPECT_EQ(lines[0].count(u'\t'), 5) << "escaped, one line";
    const QList<ProjectEvent> read = parseProjectHistory(lines);
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read[0].id, "h-1");
    EXPECT_EQ(read[0].kind, EventKind::Renamed);
    EXPECT_EQ(read[0].from, odd.from);
    EXPECT_EQ(read[0].to, odd.to);
    EXPECT_EQ(read[0].when, odd.when);
    EXPECT_EQ(read[0].host, "laptop");
    EXPECT_EQ(read[1].kind, EventKind::Made);
    EXPECT_EQ(read[1].to, "C - z");
    EXPECT_EQ(read[2].kind, EventKind::Removed);
    EXPECT_EQ(read[2].from, "D - d");

    // A sum and the removal a project brought back undoes: two fields after
    // the six, written only where the event has them, so an event without
    // them is the very line an earlier version writes.
    ProjectEvent renamed = event("h-8", EventKind::Renamed, "A - x", "B - x");
    EXPECT_EQ(eventLine(renamed).count(u'\t'), 5);
    renamed.sum = QByteArray::fromHex("00ff17");
    ProjectEvent back = event("h-9", EventKind::BroughtBack, "", "A - x");
    back.undoes = "h-3\tx";
    EXPECT_EQ(eventLine(renamed).section(u'\t', 6), "00ff17");
    EXPECT_EQ(eventLine(back).count(u'\t'), 7);
    const QString badSum = eventLine(renamed).replace("00ff17", "0xzz");
    const QList<ProjectEvent> more = parseProjectHistory({eventLine(renamed), eventLine(back), badSum + "\tmore"});
    ASSERT_EQ(more.size(), 2) << "the same id read once";
    EXPECT_EQ(more[0].sum, renamed.sum);
    EXPECT_EQ(more[1].kind, EventKind::BroughtBack);
    EXPECT_EQ(more[1].from, "");
    EXPECT_EQ(more[1].to, "A - x");
    EXPECT_EQ(more[1].undoes, "h-3\tx");
    EXPECT_TRUE(more[1].sum.isEmpty());
    const QList<ProjectEvent> bad = parseProjectHistory({badSum});
    ASSERT_EQ(bad.size(), 1) << "a sum that does not read is no sum; the rename stands";
    EXPECT_TRUE(bad[0].sum.isEmpty());
    // A copy that knows only the first six fields and the four kinds reads
    // the rename as a rename, and skips the project brought back: a line
    // of a kind it does not know, kept as it is when it joins.
    EXPECT_EQ(eventLine(renamed).section(u'\t', 0, 5), eventLine(event("h-8", EventKind::Renamed, "A - x", "B - x")));
    EXPECT_EQ(eventLine(back).section(u'\t', 1, 1), "back");

    // A restore over a standing project, with the copy's sum, and a join
    // of two makings: neither names a project it came from.
    ProjectEvent restored = event("h-10", EventKind::Restored, "", "A - x");
    restored.sum = QByteArray::fromHex("0a0b");
    ProjectEvent joined = event("h-11", EventKind::Joined, "", "A - x");
    joined.undoes = "h-2";
    const QList<ProjectEvent> kept = parseProjectHistory({eventLine(restored), eventLine(joined)});
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].kind, EventKind::Restored);
    EXPECT_EQ(kept[0].sum, restored.sum);
    EXPECT_EQ(kept[1].kind, EventKind::Joined);
    EXPECT_EQ(kept[1].undoes, "h-2");
    EXPECT_EQ(eventLine(restored).section(u'\t', 1, 1), "restored");
    EXPECT_EQ(eventLine(joined).section(u'\t', 1, 1), "joined");
}

TEST(ProjectHistory, RecordingJoinsWithWhatTheFileHoldsAndKeepsWhatItCannotRead)
{
    const QString folder = testsupport::makeTempFolder();
    const QString path = historyFilePath(folder);
    EXPECT_EQ(QFileInfo(path).fileName(), kProjectHistoryFileName);
    EXPECT_TRUE(historyFilePath("").isEmpty());
    EXPECT_TRUE(readProjectHistory(folder).isEmpty()) << "no file";

    fakeServices().host = "desk";
    const ProjectEvent first = newEvent(EventKind::Renamed, "A - x", "B - x");
    const ProjectEvent second = newEvent(EventKind::Removed, "C - y", "");
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(first.host, "desk");
    EXPECT_EQ(first.when.timeSpec(), Qt::UTC);
    EXPECT_EQ(recordProjectEvents(folder, {first}), "");

    // Another computer's copy wrote a line of a later version and an event
    // this one wrote too (the synchronisation brought it): both stay, once.
    const platform::ListFileRead before = platform::readListFile(path);
    const QString later = "x-9\tcopied\tA - x\tB - x\t2026-12-14T08:00:00.000Z\tlaptop";
    ASSERT_TRUE(platform::writeLinesOver(path, before.lines + QStringList{later}, before.sum) ==
                platform::WriteOver::Written);
    EXPECT_EQ(recordProjectEvents(folder, {first, second}), "");
    const platform::ListFileRead after = platform::readListFile(path);
    EXPECT_EQ(after.lines, (QStringList{eventLine(first), later, eventLine(second)}));
    const QList<ProjectEvent> read = readProjectHistory(folder);
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(eventIds(read), (QSet<QString>{first.id, second.id}));

    EXPECT_EQ(recordProjectEvents("", {first}), "") << "no data folder: nothing to write";

    // Something there that cannot be read is left as it is, and told.
    const QString blocked = testsupport::makeTempFolder();
    QDir(blocked).mkdir(kProjectHistoryFileName);
    EXPECT_FALSE(recordProjectEvents(blocked, {first}).isEmpty());
    EXPECT_TRUE(readProjectHistory(blocked).isEmpty());
}

TEST(ProjectHistory, TwoCopiesJoinWithoutDoublingAnEvent)
{
    const QString a1 = eventLine(event("a-1", EventKind::Made, "", "A - x"));
    const QString a2 = eventLine(event("a-2", EventKind::Renamed, "A - x", "B - x"));
    const QString b1 = eventLine(event("b-1", EventKind::Removed, "C - y", ""));
    const QString odd = QStringLiteral("not an event");
    EXPECT_EQ(joinHistoryLines({a1, a2, odd}, {b1, a1, odd, a2}), (QStringList{a1, a2, odd, b1}));
    EXPECT_EQ(joinHistoryLines({}, {b1, b1}), (QStringList{b1}));
    EXPECT_EQ(joinHistoryLines({a1, ""}, {""}), (QStringList{a1}));
    // A damaged line that begins with a sound event's id never pushes that
    // event out.
    const QString damagedA2 = QStringLiteral("a-2\tbroken");
    EXPECT_EQ(joinHistoryLines({damagedA2}, {a2}), (QStringList{damagedA2, a2}));
    EXPECT_EQ(parseProjectHistory(joinHistoryLines({damagedA2}, {a2})).size(), 1);
}
