// The versions of project files a computer keeps: kept whole or against a
// key and read back as kept, followed back one write over another, named
// in the record of a move as what the moved file was made from, and
// pruned a key with its versions at a time.

#include "FakeServices.h"
#include "TestSupport.h"

#include "platform/Background.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "projectfile/ProjectHistory.h"
#include "projectfile/ProjectVersions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <future>

using namespace projectfile;

namespace {

// A project file's lines: a header, rows "row <n> <text>" and a footer.
QStringList projectLines(int rows, const QString& text = QStringLiteral("a"))
{
    QStringList lines{QStringLiteral("header 1"), QStringLiteral("header 2")};
    for (int i = 0; i < rows; ++i)
        lines << QStringLiteral("row %1 %2").arg(i).arg(text);
    lines << QStringLiteral("#@#") << QStringLiteral("footer");
    return lines;
}

QByteArray sumOf(const QStringList& lines) { return platform::bytesSum(platform::linesBytes(lines)); }

// The version of those lines written on that host over the one before.
VersionEntry written(const QStringList& lines, const QString& host, const QByteArray& over)
{
    return {sumOf(lines), host, true, over};
}

QStringList filesIn(const QString& folder)
{
    QStringList out;
    for (const QString& name : platform::folderEntries(folder))
        if (!name.startsWith(u'.'))
            out << name;
    return out;
}

} // namespace

// A long session's saves change a few lines each: they are kept as what
// differs from the key, which the window keeps, and read back whole; a
// version that differs in much is kept whole and becomes the key. What is
// kept of one host is no other host's.
TEST(ProjectVersions, KeptWholeOrAgainstTheKeyAndReadBackAsKept)
{
    const QString folder = testsupport::makeTempFolder();
    VersionKey key;
    QStringList lines = projectLines(200, QStringLiteral("2026-12-12\t9:00 AM\t10:00 AM\t0\t60\t60.00\t60.00\tDesign"));
    QByteArray over;
    QList<QStringList> kept;
    for (int save = 0; save < 60; ++save) {
        // A running row booked further, a row added now and then, one
        // changed: what autosaves do.
        lines[2] = QStringLiteral("row 0 running %1").arg(save);
        if (save % 7 == 3)
            lines.insert(lines.size() - 2, QStringLiteral("added %1").arg(save));
        if (save % 11 == 5)
            lines[50] = QStringLiteral("row 48 corrected %1").arg(save);
        ASSERT_TRUE(keepVersion(folder, written(lines, "desk", over), lines, &key));
        over = sumOf(lines);
        kept << lines;
        EXPECT_EQ(key.lines.isEmpty(), false);
    }
    for (const QStringList& v : kept) {
        const std::optional<QStringList> back = versionLines(folder, "desk", shortSum(sumOf(v)));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, v);
        EXPECT_FALSE(versionLines(folder, "laptop", shortSum(sumOf(v))).has_value()) << "another host's";
    }
    // Each save wrote little: the versions but the first are kept against it,
    // in a tenth of what keeping each whole would take.
    qint64 bytes = 0;
    for (const QString& name : filesIn(folder))
        bytes += platform::itemInfo(platform::child(folder, name)).size;
    EXPECT_LT(bytes, kept.size() * platform::linesBytes(lines).size() / 10);

    // A version that differs in much is kept whole, and is the key now.
    const QStringList other = projectLines(200, QStringLiteral("retyped"));
    ASSERT_TRUE(keepVersion(folder, written(other, "desk", over), other, &key));
    EXPECT_EQ(key.lines, other);
    EXPECT_EQ(versionLines(folder, "desk", shortSum(sumOf(other))), other);

    // Kept again: nothing written, the entry as it was (a read of a
    // version written here stays written).
    ASSERT_TRUE(keepVersion(folder, {sumOf(other), "desk", false, {}}, {}, &key));
    EXPECT_TRUE(versionEntry(folder, "desk", shortSum(sumOf(other)))->written);
}

// A version file cut short, damaged, or whose key has gone is no version;
// nor is a name that is no version's.
TEST(ProjectVersions, AVersionThatDoesNotGiveItsCheckIsNone)
{
    const QString folder = testsupport::makeTempFolder();
    VersionKey key;
    const QStringList first = projectLines(40);
    QStringList second = first;
    second[5] = QStringLiteral("row 3 corrected");
    ASSERT_TRUE(keepVersion(folder, written(first, "desk", {}), first, &key));
    ASSERT_TRUE(keepVersion(folder, written(second, "desk", sumOf(first)), second, &key));
    const QString secondFile = shortSum(sumOf(second));
    ASSERT_TRUE(versionLines(folder, "desk", secondFile).has_value());

    // Each of these, in place of the second's file, reads as no version.
    QString path;
    for (const QString& name : filesIn(folder))
        if (name.startsWith(secondFile))
            path = platform::child(folder, name);
    const QStringList good = platform::readLines(path);
    ASSERT_GT(good.size(), 8);
    QStringList cut = good.mid(0, good.size() - 1);
    QStringList wrongCount = good;
    wrongCount[7] = QStringLiteral("lines\t41");
    QStringList outOfKey = good;
    outOfKey << QStringLiteral("=39 5");
    QStringList badOp = good;
    badOp[8] = QStringLiteral("?row");
    QStringList badHead = good;
    badHead[1] = QStringLiteral("sum\tnot hex");
    for (const QStringList& damaged : {cut, wrongCount, outOfKey, badOp, badHead}) {
        ASSERT_TRUE(platform::writeLines(path, damaged));
        EXPECT_FALSE(versionLines(folder, "desk", secondFile).has_value()) << damaged.join(u'|').toStdString();
    }
    ASSERT_TRUE(platform::writeLines(path, good));
    ASSERT_TRUE(versionLines(folder, "desk", secondFile).has_value());
    // Its key gone: none.
    for (const QString& name : filesIn(folder))
        if (name.startsWith(shortSum(sumOf(first))))
            ASSERT_TRUE(QFile::remove(platform::child(folder, name)));
    EXPECT_FALSE(versionLines(folder, "desk", secondFile).has_value());
    EXPECT_FALSE(versionLines(folder, "desk", QStringLiteral("../../etc/passwd")).has_value());
    EXPECT_FALSE(versionEntry(folder, "desk", QStringLiteral("0123")).has_value());
}

// The way back from a version goes one write over another, to the version
// read from another writer, never past it; a version written again over
// another takes the way of its last write.
TEST(ProjectVersions, TheWayBackGoesThroughThisHostsWritesToTheVersionItRead)
{
    const QString folder = testsupport::makeTempFolder();
    VersionKey key;
    const QStringList fromLaptop = projectLines(5, QStringLiteral("laptop"));
    const QByteArray laptopSum = sumOf(fromLaptop);
    ASSERT_TRUE(keepVersion(folder, {laptopSum, "desk", false, {}}, fromLaptop, &key));
    QList<QByteArray> sums{laptopSum};
    QStringList lines = fromLaptop;
    for (int i = 0; i < 40; ++i) {
        lines[2] = QStringLiteral("row 0 save %1").arg(i);
        ASSERT_TRUE(keepVersion(folder, written(lines, "desk", sums.last()), lines, &key));
        sums << sumOf(lines);
    }
    EXPECT_TRUE(writtenOver(folder, "desk", sums.last(), sums.last()));
    EXPECT_TRUE(writtenOver(folder, "desk", sums.last(), sums[3]));
    EXPECT_TRUE(writtenOver(folder, "desk", sums.last(), laptopSum)) << "the version read ends the way";
    EXPECT_FALSE(writtenOver(folder, "desk", sums[3], sums[4])) << "never forward";
    EXPECT_FALSE(writtenOver(folder, "laptop", sums.last(), sums[3])) << "another host's way";
    const QStringList older = projectLines(5, QStringLiteral("older"));
    EXPECT_FALSE(writtenOver(folder, "desk", sums.last(), sumOf(older)));

    // What the record of a move of the last version names: the writes back
    // to the version read, the newest each, then ever more thinly, and the
    // version read last.
    const QStringList from = madeFrom(folder, "desk", sums.last());
    ASSERT_GE(from.size(), 10);
    EXPECT_LE(from.size(), 24);
    EXPECT_EQ(from.first(), shortSum(sums[sums.size() - 2]));
    EXPECT_EQ(from.last(), shortSum(laptopSum));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(from[i], shortSum(sums[sums.size() - 2 - i]));
    EXPECT_TRUE(madeFrom(folder, "desk", laptopSum).isEmpty()) << "a version read is where it came from";
    EXPECT_TRUE(madeFrom(folder, "laptop", sums.last()).isEmpty());

    // The same bytes written again over another version: the way back is
    // the last write's.
    ASSERT_TRUE(keepVersion(folder, written(lines, "desk", sumOf(older)), lines, &key));
    EXPECT_FALSE(writtenOver(folder, "desk", sums.last(), sums[3]));
    EXPECT_EQ(madeFrom(folder, "desk", sums.last()), QStringList{shortSum(sumOf(older))});
}

// A move recorded on this computer names what its file was made from, as
// this computer's versions tell it; the record reads back with it, and a
// copy that knows fewer fields reads the event as before.
TEST(ProjectVersions, TheRecordOfAMoveNamesTheVersionsItsFileWasMadeFrom)
{
    const QString data = testsupport::makeTempFolder();
    fakeServices().host = "laptop";
    VersionKey key;
    const QStringList took = projectLines(3, QStringLiteral("desk"));
    QStringList edited = took;
    edited.removeAt(3);
    ASSERT_TRUE(keepVersion(versionsFolder(), {sumOf(took), "laptop", false, {}}, took, &key));
    ASSERT_TRUE(keepVersion(versionsFolder(), written(edited, "laptop", sumOf(took)), edited, &key));

    ProjectEvent renamed = newEvent(EventKind::Renamed, "A - x", "A - y");
    renamed.sum = sumOf(edited);
    ProjectEvent other = newEvent(EventKind::Renamed, "B - x", "B - y");
    other.sum = sumOf(took);
    ASSERT_EQ(recordProjectEvents(data, {renamed, other}), "");
    const QList<ProjectEvent> read = readProjectHistory(data);
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].madeFrom, QStringList{shortSum(sumOf(took))});
    EXPECT_TRUE(read[1].madeFrom.isEmpty()) << "a file the laptop only read came from itself";
    const QString line = platform::readLines(historyFilePath(data)).first();
    EXPECT_EQ(line.count(u'\t'), 8);
    EXPECT_EQ(line.section(u'\t', 7, 7), "") << "no removal undone";

    // Read as a copy that knows six fields, or eight, reads it; a form
    // that is not the versions' is none, the event standing.
    EXPECT_EQ(parseProjectHistory({line.section(u'\t', 0, 7)}).value(0).sum, renamed.sum);
    const QList<ProjectEvent> damaged = parseProjectHistory({line.section(u'\t', 0, 7) + "\tzz,0011"});
    ASSERT_EQ(damaged.size(), 1);
    EXPECT_TRUE(damaged[0].madeFrom.isEmpty());

    // What became of the project tells it, from the step that moved it from
    // its name; a project brought back tells what its copy was made from.
    Fate fate = fateSince(read, {}, "A - x");
    EXPECT_EQ(fate.kind, Fate::Renamed);
    EXPECT_EQ(fate.madeFrom, read[0].madeFrom);
    ProjectEvent removed = newEvent(EventKind::Removed, "A - y", "");
    ProjectEvent back = broughtBackEvent(read + QList<ProjectEvent>{removed}, "A - y");
    back.sum = sumOf(edited);
    back.madeFrom = {shortSum(sumOf(took))};
    fate = fateSince(read + QList<ProjectEvent>{removed, back}, eventIds(read), "A - y");
    EXPECT_EQ(fate.kind, Fate::Nothing);
    EXPECT_TRUE(fate.broughtBack);
    EXPECT_EQ(fate.madeFrom, back.madeFrom);
}

// A merge made here took in the rows of another file: what the merged
// file, and one written over it since, were made from names the way back
// from the file it replaced first, then the file the rows moved from and
// its own way back here. The note goes with its version when pruned, and
// stays while the version is in use.
TEST(ProjectVersions, RowsMovedInNameTheFileTheyCameFromAfterTheWayBack)
{
    const QString folder = testsupport::makeTempFolder();
    const QStringList t0 = projectLines(3, QStringLiteral("t")), s0 = projectLines(2, QStringLiteral("s"));
    QStringList t1 = t0, s1 = s0, merged = t0, edited;
    t1[2] = QStringLiteral("t changed");
    s1[2] = QStringLiteral("s changed");
    merged = t1;
    merged.insert(5, QStringLiteral("row 9 s changed"));
    edited = merged;
    edited.removeAt(2);
    ASSERT_TRUE(keepVersion(folder, {sumOf(t0), "laptop", false, {}}, t0));
    ASSERT_TRUE(keepVersion(folder, written(t1, "laptop", sumOf(t0)), t1));
    ASSERT_TRUE(keepVersion(folder, {sumOf(s0), "laptop", false, {}}, s0));
    ASSERT_TRUE(keepVersion(folder, written(s1, "laptop", sumOf(s0)), s1));
    ASSERT_TRUE(keepVersion(folder, written(merged, "laptop", sumOf(t1)), merged));
    ASSERT_TRUE(keepMovedIn(folder, "laptop", sumOf(merged), {sumOf(s1)}));
    ASSERT_TRUE(keepVersion(folder, written(edited, "laptop", sumOf(merged)), edited));

    const auto shortOf = [](const QList<QStringList>& versions) {
        QStringList out;
        for (const QStringList& v : versions)
            out << shortSum(sumOf(v));
        return out;
    };
    EXPECT_EQ(madeFrom(folder, "laptop", sumOf(merged)), shortOf({t1, t0, s1, s0}));
    EXPECT_EQ(madeFrom(folder, "laptop", sumOf(edited)), shortOf({merged, t1, t0, s1, s0}));
    EXPECT_TRUE(madeFrom(folder, "desk", sumOf(merged)).isEmpty()) << "another host's";
    // A note damaged (a sum cut short, a line of something else) names
    // only the sums it holds whole; one of another kind, none.
    QString note;
    for (const QString& name : filesIn(folder))
        if (name.endsWith(QLatin1String(".in")))
            note = platform::child(folder, name);
    ASSERT_FALSE(note.isEmpty());
    const QByteArray kept = testsupport::readFile(note);
    const QString s1Hex = platform::hexText(sumOf(s1));
    testsupport::writeFile(note, (kMovedInHeader + "\nzz\n" + s1Hex.left(9) + "\n\n").toUtf8());
    EXPECT_EQ(madeFrom(folder, "laptop", sumOf(merged)), shortOf({t1, t0}));
    testsupport::writeFile(note, ("something else\n" + s1Hex + "\n").toUtf8());
    EXPECT_EQ(madeFrom(folder, "laptop", sumOf(merged)), shortOf({t1, t0}));
    testsupport::writeFile(note, kept);

    const QDateTime now = QDateTime::currentDateTimeUtc();
    const qint64 old = now.addDays(-kKeptDays - 1).toMSecsSinceEpoch();
    for (const QString& name : filesIn(folder))
        ASSERT_TRUE(platform::setModified(platform::child(folder, name), old));
    ASSERT_TRUE(keepVersion(folder, written(merged, "laptop", sumOf(t1)), merged)) << "written again: used";
    pruneVersions(folder, now.addDays(-kKeptDays));
    EXPECT_EQ(filesIn(folder).size(), 2);
    EXPECT_EQ(madeFrom(folder, "laptop", sumOf(merged)), shortOf({t1, s1}));
    for (const QString& name : filesIn(folder))
        ASSERT_TRUE(platform::setModified(platform::child(folder, name), old));
    pruneVersions(folder, now.addDays(-kKeptDays));
    EXPECT_TRUE(filesIn(folder).isEmpty());
}

// What nothing wrote or read for long goes, a key with the versions kept
// against it; once a day at most.
TEST(ProjectVersions, OldVersionsGoAKeyWithItsVersions)
{
    const QString folder = testsupport::makeTempFolder();
    VersionKey oldKey, newKey;
    const QStringList a = projectLines(40, QStringLiteral("a"));
    QStringList a2 = a;
    a2[4] = QStringLiteral("a changed");
    const QStringList b = projectLines(40, QStringLiteral("b"));
    QStringList b2 = b;
    b2[4] = QStringLiteral("b changed");
    ASSERT_TRUE(keepVersion(folder, written(a, "desk", {}), a, &oldKey));
    ASSERT_TRUE(keepVersion(folder, written(a2, "desk", sumOf(a)), a2, &oldKey));
    ASSERT_TRUE(keepVersion(folder, written(b, "desk", {}), b, &newKey));
    ASSERT_TRUE(keepVersion(folder, written(b2, "desk", sumOf(b)), b2, &newKey));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const qint64 old = now.addDays(-kKeptDays - 1).toMSecsSinceEpoch();
    // The old key's version used lately keeps the key: both stay.
    for (const QString& name : filesIn(folder))
        ASSERT_TRUE(platform::setModified(platform::child(folder, name), old));
    ASSERT_TRUE(keepVersion(folder, written(a2, "desk", sumOf(a)), a2, &oldKey)) << "written again: used";
    pruneVersions(folder, now.addDays(-kKeptDays));
    EXPECT_TRUE(versionLines(folder, "desk", shortSum(sumOf(a2))).has_value());
    EXPECT_FALSE(versionLines(folder, "desk", shortSum(sumOf(b))).has_value());
    EXPECT_FALSE(versionLines(folder, "desk", shortSum(sumOf(b2))).has_value());
    EXPECT_EQ(filesIn(folder).size(), 2);

    // Once a day: a second look the same day removes nothing.
    for (const QString& name : filesIn(folder))
        ASSERT_TRUE(platform::setModified(platform::child(folder, name), old));
    pruneVersionsDaily(folder, now);
    EXPECT_TRUE(filesIn(folder).isEmpty());
    ASSERT_TRUE(keepVersion(folder, written(b, "desk", {}), b, &newKey));
    ASSERT_TRUE(platform::setModified(platform::child(folder, filesIn(folder).first()), old));
    pruneVersionsDaily(folder, now);
    EXPECT_EQ(filesIn(folder).size(), 1);
}

// A version the folder held, touched as read again after it went (pruned,
// or removed by hand, meanwhile): nothing is written for it, so that its
// sum never gives lines that are not it; kept with its lines, it is kept.
TEST(ProjectVersions, AVersionTouchedAfterItWentIsNeverKeptWithoutItsLines)
{
    const QString folder = testsupport::makeTempFolder();
    const QStringList lines = projectLines(12);
    const VersionEntry read{sumOf(lines), "desk", false, {}};
    EXPECT_FALSE(keepVersion(folder, read, {}));
    EXPECT_FALSE(versionLines(folder, "desk", shortSum(read.sum)).has_value());
    EXPECT_TRUE(filesIn(folder).isEmpty());

    ASSERT_TRUE(keepVersion(folder, read, lines));
    const QString path = platform::child(folder, filesIn(folder).first());
    EXPECT_EQ(platform::readLines(path), versionFileLines(read, lines, {}, nullptr)) << "kept as the format says";
    const qint64 old = QDateTime::currentDateTimeUtc().addDays(-kKeptDays - 1).toMSecsSinceEpoch();
    ASSERT_TRUE(platform::setModified(path, old));
    EXPECT_TRUE(keepVersion(folder, read, {}));
    EXPECT_GT(platform::itemInfo(path).modified, old) << "read again: in use";
    EXPECT_EQ(versionLines(folder, "desk", shortSum(read.sum)), lines);
}

namespace {

// A folder of two keys, each with a version kept against it: "a" with its
// version used lately (the group stays), "b" old as a whole (it goes).
struct TwoGroups {
    QString folder = testsupport::makeTempFolder();
    QStringList a = projectLines(40, QStringLiteral("a")), a2 = a, b = projectLines(40, QStringLiteral("b")), b2 = b;
    qint64 old = QDateTime::currentDateTimeUtc().addDays(-kKeptDays - 1).toMSecsSinceEpoch();

    TwoGroups()
    {
        a2[4] = QStringLiteral("a changed");
        b2[4] = QStringLiteral("b changed");
        VersionKey aKey, bKey;
        keepVersion(folder, written(a, "desk", {}), a, &aKey);
        keepVersion(folder, written(a2, "desk", sumOf(a)), a2, &aKey);
        keepVersion(folder, written(b, "desk", {}), b, &bKey);
        keepVersion(folder, written(b2, "desk", sumOf(b)), b2, &bKey);
        for (const QString& name : filesIn(folder))
            platform::setModified(platform::child(folder, name), old);
        platform::setModified(pathOf(a2), QDateTime::currentMSecsSinceEpoch());
    }
    QString pathOf(const QStringList& lines) const
    {
        for (const QString& name : filesIn(folder))
            if (name.startsWith(shortSum(sumOf(lines))))
                return platform::child(folder, name);
        return {};
    }
    bool holds(const QStringList& lines) const
    {
        return versionLines(folder, "desk", shortSum(sumOf(lines))) == std::optional(lines);
    }
    void prune(const platform::Stopped& stopped = {}) const
    {
        pruneVersions(folder, QDateTime::currentDateTimeUtc().addDays(-kKeptDays), stopped);
    }
};

} // namespace

// The key each file is kept against is read from its head once: the next
// pruning knows it from the folder's index, by the file's identity, and
// reads only a file made or written again since (a head it can no longer
// read tells it nothing new). An index damaged or foreign is read anew.
TEST(ProjectVersions, PruningReadsEachHeadOnceAndKnowsTheKeysByItsIndex)
{
    TwoGroups g;
    g.prune();
    EXPECT_TRUE(g.holds(g.a));
    EXPECT_TRUE(g.holds(g.a2));
    EXPECT_FALSE(g.holds(g.b));
    EXPECT_FALSE(g.holds(g.b2));
    EXPECT_EQ(filesIn(g.folder).size(), 2);

    // The heads unread: the key still stays with the version used lately.
    platform::setUnreadableForTests({g.pathOf(g.a2), g.pathOf(g.a)});
    g.prune();
    platform::setUnreadableForTests({});
    EXPECT_TRUE(g.holds(g.a)) << "its version's head was read again, or the index lost";
    EXPECT_TRUE(g.holds(g.a2));

    // The version made anew in its place, kept against another key (old),
    // is read again: that key stays, the one it left goes once old.
    QStringList c = g.a2;
    c[10] = QStringLiteral("c changed");
    VersionKey cKey;
    ASSERT_TRUE(QFile::remove(g.pathOf(g.a2)));
    ASSERT_TRUE(keepVersion(g.folder, written(c, "desk", {}), c, &cKey));
    ASSERT_TRUE(keepVersion(g.folder, written(g.a2, "desk", sumOf(c)), g.a2, &cKey));
    ASSERT_TRUE(platform::setModified(g.pathOf(c), g.old));
    ASSERT_TRUE(platform::setModified(g.pathOf(g.a), g.old));
    ASSERT_TRUE(platform::setModified(g.pathOf(g.a2), QDateTime::currentMSecsSinceEpoch()));
    g.prune();
    EXPECT_TRUE(g.holds(c));
    EXPECT_TRUE(g.holds(g.a2));
    EXPECT_FALSE(g.holds(g.a));

    // A damaged index: each head is read again, and the folder pruned alike.
    for (const QByteArray& index : {QByteArray("Hourvane version keys 1\nx\ty\n\t\t\n"), QByteArray("\xff\xfe junk")}) {
        testsupport::writeFile(platform::child(g.folder, ".keys"), index);
        g.prune();
        EXPECT_TRUE(g.holds(c)) << index.toStdString();
        EXPECT_TRUE(g.holds(g.a2));
    }
    ASSERT_TRUE(platform::setModified(g.pathOf(g.a2), g.old));
    g.prune();
    EXPECT_TRUE(filesIn(g.folder).isEmpty());
}

// A pruning that runs while a window keeps a version never takes what was
// kept meanwhile: a version kept against an old key keeps the key, one read
// again stays; an old group nothing touched goes all the same. One cut
// short leaves versions that read, or none.
TEST(ProjectVersions, WhatIsKeptWhilePruningStays)
{
    for (const bool againstTheKey : {true, false}) {
        TwoGroups g;
        ASSERT_TRUE(platform::setModified(g.pathOf(g.a2), g.old));
        QStringList a3 = g.a;
        a3[6] = QStringLiteral("a changed later");
        VersionKey aKey{QFileInfo(g.pathOf(g.a)).fileName(), g.a};
        const qsizetype heads = filesIn(g.folder).size();
        int calls = 0;
        g.prune([&] {
            // Once every head is read, as the groups go.
            if (++calls == heads + 1) {
                if (againstTheKey)
                    keepVersion(g.folder, written(a3, "desk", sumOf(g.a2)), a3, &aKey);
                else
                    keepVersion(g.folder, {sumOf(g.a2), "desk", false, {}}, {});
            }
            return false;
        });
        EXPECT_GT(calls, heads);
        EXPECT_TRUE(g.holds(g.a)) << againstTheKey;
        EXPECT_TRUE(g.holds(g.a2)) << againstTheKey;
        EXPECT_EQ(g.holds(a3), againstTheKey);
        EXPECT_FALSE(g.holds(g.b)) << againstTheKey;
        EXPECT_FALSE(g.holds(g.b2)) << againstTheKey;
    }

    // Stopped at once: nothing goes; cut short between a version and its
    // key: the key still reads, its version read without it is none.
    TwoGroups g;
    g.prune([] { return true; });
    EXPECT_EQ(filesIn(g.folder).size(), 4);
    ASSERT_TRUE(QFile::remove(g.pathOf(g.b2)));
    EXPECT_TRUE(g.holds(g.b));
    TwoGroups h;
    ASSERT_TRUE(QFile::remove(h.pathOf(h.b)));
    EXPECT_FALSE(versionLines(h.folder, "desk", shortSum(sumOf(h.b2))).has_value());
}

// A start hands the day's pruning over to the background and goes on: the
// old versions are still there as it returns, and go once the background
// has done its work; the same day nothing is looked at again.
TEST(ProjectVersions, TheDaysPruningRunsInTheBackground)
{
    TwoGroups g;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The background busy with other work meanwhile.
    platform::runInBackground([released](const platform::Stopped&) { released.wait(); });
    pruneVersionsInBackground(g.folder, QDateTime::currentDateTimeUtc());
    EXPECT_EQ(filesIn(g.folder).size(), 4) << "pruned on the start's path";
    release.set_value();
    platform::waitForBackgroundWork();
    EXPECT_EQ(filesIn(g.folder).size(), 2);
    EXPECT_FALSE(g.holds(g.b));

    for (const QString& name : filesIn(g.folder))
        ASSERT_TRUE(platform::setModified(platform::child(g.folder, name), g.old));
    pruneVersionsInBackground(g.folder, QDateTime::currentDateTimeUtc());
    platform::waitForBackgroundWork();
    EXPECT_EQ(filesIn(g.folder).size(), 2) << "once a day";
    pruneVersionsInBackground(g.folder, QDateTime::currentDateTimeUtc().addDays(2));
    platform::waitForBackgroundWork();
    EXPECT_TRUE(filesIn(g.folder).isEmpty());
}
