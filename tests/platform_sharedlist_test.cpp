// The merge of a list file that several running copies write, and the
// road that writes it only over what was read again.

#include "FakeServices.h"
#include "TestSupport.h"

#include "platform/Files.h"
#include "platform/SharedList.h"

#include <QDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Records "key=a,b": known by their key, merged field by field.
platform::ListRules keyedRules()
{
    platform::ListRules r;
    r.key = [](const QString& line) { return line.section(u'=', 0, 0); };
    r.fields = [](const QString& line) {
        QStringList f{line.section(u'=', 0, 0)};
        f << line.section(u'=', 1).split(u',');
        return f;
    };
    r.join = [](const QStringList& f) { return f.value(0) + u'=' + f.mid(1).join(u','); };
    return r;
}

} // namespace

TEST(SharedList, EachSidesChangesAreMergedAndWhatCannotBeIsKeptAndGiven)
{
    using K = platform::ListConflict::Kind;
    const struct {
        const char* what;
        QStringList base, theirs, mine;
        QStringList lines;
        QList<qsizetype> fromMine;
        QList<K> conflicts;
    } cases[] = {
        {"each adds a record, after the record it follows", {"a=1", "b=1"}, {"a=1", "t=1", "b=1"},
         {"a=1", "b=1", "m=1"}, {"a=1", "t=1", "b=1", "m=1"}, {0, -1, 1, 2}, {}},
        {"a record theirs adds first stays first", {"a=1"}, {"t=1", "a=1"}, {"a=1", "m=1"},
         {"t=1", "a=1", "m=1"}, {-1, 0, 1}, {}},
        {"one side removes, the other changes another", {"a=1", "b=1"}, {"a=1"}, {"a=1", "b=1", "c=1"},
         {"a=1", "c=1"}, {0, 2}, {}},
        {"each changes another field of one record", {"a=1,2"}, {"a=9,2"}, {"a=1,8"}, {"a=9,8"}, {0}, {}},
        {"both change one field differently: this side's kept", {"a=1,2"}, {"a=9,2"}, {"a=7,3"}, {"a=7,3"},
         {0},
         {K::BothChanged}},
        {"both make one change", {"a=1"}, {"a=2"}, {"a=2"}, {"a=2"}, {0}, {}},
        {"removed there, changed here: kept", {"a=1", "b=1"}, {"b=1"}, {"a=2", "b=1"}, {"a=2", "b=1"}, {0, 1},
         {K::ChangedHereRemovedThere}},
        {"changed there, removed here: kept", {"a=1", "b=1"}, {"a=2", "b=1"}, {"b=1"}, {"a=2", "b=1"}, {-1, 0},
         {K::RemovedHereChangedThere}},
        {"both add one record alike", {}, {"n=1"}, {"n=1"}, {"n=1"}, {0}, {}},
        {"both add one key, other fields each", {}, {"n=1,"}, {"n=,2"}, {"n=1,2"}, {0}, {}},
        {"both remove a record", {"a=1", "b=1"}, {"b=1"}, {"b=1"}, {"b=1"}, {0}, {}},
        {"twin lines are each one record", {"a=1", "a=1"}, {"a=1", "a=1", "a=1"}, {"a=1"}, {"a=1", "a=1"},
         {0, -1}, {}},
        {"theirs' empty and damaged lines are none", {"a=1"}, {"", "a=1", ""}, {"a=1"}, {"a=1"}, {0}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::ListRules rules = keyedRules();
        const platform::ListMerge m = platform::mergeList(c.base, c.theirs, platform::mineRecords(c.mine), rules);
        EXPECT_EQ(m.lines, c.lines);
        EXPECT_EQ(m.fromMine, c.fromMine);
        QList<K> kinds;
        for (const platform::ListConflict& k : m.conflicts)
            kinds << k.kind;
        EXPECT_EQ(kinds, c.conflicts);
    }
}

// A record this side renamed (its key changed) is still the record it was
// read as: another side's change of it joins the rename instead of
// bringing the old record back.
TEST(SharedList, ARecordRenamedHereIsKnownByTheLineItWasReadAs)
{
    const platform::ListRules rules = keyedRules();
    const QList<platform::MineRecord> mine{{"b=1,2", "a=1,2"}};
    const platform::ListMerge m = platform::mergeList({"a=1,2"}, {"a=1,5"}, mine, rules);
    EXPECT_EQ(m.lines, QStringList{"b=1,5"});
    EXPECT_TRUE(m.conflicts.isEmpty());
    // Known by key alone, it would be a removal here and a change there.
    const platform::ListMerge byKey = platform::mergeList({"a=1,2"}, {"a=1,5"}, platform::mineRecords({"b=1,2"}), rules);
    EXPECT_EQ(byKey.lines, (QStringList{"a=1,5", "b=1,2"}));
    EXPECT_EQ(byKey.conflicts.size(), 1);
}

TEST(SharedList, TheConflictsAreToldWithTheOtherSidesValues)
{
    const platform::ListRules rules = keyedRules();
    const platform::ListMerge m =
        platform::mergeList({"a=1,2", "b=1", "c=1"}, {"a=9,2", "c=2"}, platform::mineRecords({"a=7,2", "b=2"}), rules);
    const QStringList told = platform::conflictTexts(
        m.conflicts, rules, [](const QString& line) { return line.section(u'=', 0, 0); }, {"key", "size", "colour"});
    EXPECT_EQ(told, (QStringList{
                        "\"a\" was changed on another computer too, to the size \"9\"; what was given here is kept.",
                        "\"b\" was deleted on another computer and changed here: it is kept.",
                        "\"c\" was changed on another computer and deleted here: it is kept as changed there.",
                    }));
}

class SharedListFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = testsupport::makeTempFolder(QStringLiteral("shared"));
        path = platform::child(folder, QStringLiteral("list"));
        keptWrite = platform::writeSome;
    }
    void TearDown() override { platform::writeSome = keptWrite; }
    QString folder, path;
    std::function<qint64(int, const char*, qint64)> keptWrite;
};

TEST_F(SharedListFile, AWriterComingInBetweenIsReadAndMergedAgain)
{
    testsupport::writeFile(path, "a=1\n");
    // Another copy saves its record while this one writes: the first write
    // finds the file changed at its end and is not put in its place.
    int writes = 0;
    platform::writeSome = [this, &writes](int fd, const char* data, qint64 size) {
        if (++writes == 1)
            testsupport::writeFile(path, "a=1\nt=1\n");
        return keptWrite(fd, data, size);
    };
    const platform::ListSave save =
        platform::saveMergedList(path, {"a=1"}, platform::mineRecords({"a=1", "m=1"}), keyedRules());
    ASSERT_TRUE(save.ok) << save.error.toStdString();
    EXPECT_TRUE(save.written);
    EXPECT_EQ(save.lines, (QStringList{"a=1", "t=1", "m=1"}));
    EXPECT_EQ(testsupport::readFile(path), QByteArray("a=1\nt=1\nm=1\n"));
    EXPECT_GE(writes, 2);
}

TEST_F(SharedListFile, WhatCannotBeReadIsLeftAndWhatHoldsTheResultKeepsItsTime)
{
    // A folder in the file's place: there, and not readable as a list.
    QDir().mkpath(path);
    platform::ListSave save = platform::saveMergedList(path, {}, platform::mineRecords({"m=1"}), keyedRules());
    EXPECT_FALSE(save.ok);
    EXPECT_FALSE(save.error.isEmpty());
    QDir(path).removeRecursively();

    // None there: written.
    save = platform::saveMergedList(path, {}, platform::mineRecords({"m=1"}), keyedRules());
    ASSERT_TRUE(save.ok);
    EXPECT_TRUE(save.written);
    const qint64 old = 1767600000000;
    ASSERT_TRUE(platform::setModified(path, old));
    // Nothing changed on either side: the file is left as it is.
    save = platform::saveMergedList(path, {"m=1"}, platform::mineRecords({"m=1"}), keyedRules());
    ASSERT_TRUE(save.ok);
    EXPECT_FALSE(save.written);
    EXPECT_EQ(platform::itemInfo(path).modified, old);
}

namespace {

// Two copies of a list whose entries are only added: each line once.
QStringList unite(const QStringList& first, const QStringList& second)
{
    QStringList out = first;
    for (const QString& line : second)
        if (!out.contains(line))
            out << line;
    return out;
}

} // namespace

// Where a file service kept a conflict copy (or several) beside a list of
// entries only added, every reader reads the list joined with each, and the
// next write writes the joined list and only then sends the copies to the
// Trash: one list is left, holding every entry. A copy the service brings
// again after that is joined and tidied alike; what a change takes out
// (an entry dropped) stays out, the copy that held it gone with the rest.
TEST_F(SharedListFile, ReadersJoinEveryConflictCopyAndTheNextWriteLeavesOneList)
{
    const auto entries = [this] { return platform::folderEntries(folder); };
    const auto adding = [](const QStringList& added) {
        return [added](const std::optional<QStringList>& now) { return unite(now.value_or(QStringList()), added); };
    };
    testsupport::writeFile(path, "a\nb\n");
    const QString dropbox = path + QStringLiteral(" (Desk's conflicted copy 2026-12-18)");
    const QString syncthing = path + QStringLiteral(".sync-conflict-20261218-101530-ABCDEFG");
    testsupport::writeFile(dropbox, "b\nc\n");
    testsupport::writeFile(syncthing, "d\n");
    const platform::ListFileRead read = platform::readJoinedListFile(path, unite);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.lines, (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(read.sum, platform::fileSum(path));
    EXPECT_EQ(platform::readListFile(path).lines, (QStringList{"a", "b"}));
    EXPECT_EQ(entries().size(), 3);

    platform::ListUpdate update = platform::updateJoinedListFile(path, unite, adding({"e"}));
    ASSERT_TRUE(update.ok) << update.error.toStdString();
    EXPECT_EQ(testsupport::readFile(path), QByteArray("a\nb\nc\nd\ne\n"));
    EXPECT_EQ(entries(), QStringList{"list"});
    EXPECT_EQ(fakeServices().trashedAs, (QStringList{dropbox, syncthing}));

    // Nothing to add: the file holds the joined lines already, and the
    // copy goes all the same.
    testsupport::writeFile(path + QStringLiteral(" (1)"), "e\n");
    update = platform::updateJoinedListFile(path, unite, adding({}));
    ASSERT_TRUE(update.ok);
    EXPECT_FALSE(update.written);
    EXPECT_EQ(entries(), QStringList{"list"});

    testsupport::writeFile(path + QStringLiteral(" (1)"), "f\n");
    EXPECT_EQ(platform::readJoinedListFile(path, unite).lines, (QStringList{"a", "b", "c", "d", "e", "f"}));
    testsupport::writeFile(path + QStringLiteral("-DESK"), "g\n");
    update = platform::updateJoinedListFile(path, unite, [](const std::optional<QStringList>& now) {
        QStringList kept = now.value_or(QStringList());
        kept.removeAll(QStringLiteral("g"));
        return kept;
    });
    ASSERT_TRUE(update.ok);
    EXPECT_EQ(testsupport::readFile(path), QByteArray("a\nb\nc\nd\ne\nf\n"));
    EXPECT_EQ(entries(), QStringList{"list"});
    EXPECT_EQ(platform::readJoinedListFile(path, unite).lines, (QStringList{"a", "b", "c", "d", "e", "f"}));

    // No list, a copy beside its place: the copy's entries are the list's.
    ASSERT_TRUE(QFile::remove(path));
    testsupport::writeFile(path + QStringLiteral(" (2)"), "h\n");
    update = platform::updateJoinedListFile(path, unite, adding({"i"}));
    ASSERT_TRUE(update.ok);
    EXPECT_EQ(testsupport::readFile(path), QByteArray("h\ni\n"));
    EXPECT_EQ(entries(), QStringList{"list"});
}

// A copy that cannot be read is left where it is and never stops the list;
// one the service writes anew while the list is written stays, to be
// joined next time; and one the Trash refuses is removed once joined.
TEST_F(SharedListFile, AConflictCopyUnreadableOrWrittenAnewMeanwhileStaysUntilItIsJoined)
{
    const auto adding = [](const QStringList& added) {
        return [added](const std::optional<QStringList>& now) { return unite(now.value_or(QStringList()), added); };
    };
    testsupport::writeFile(path, "a\n");
    const QString unreadable = path + QStringLiteral(" (1)");
    testsupport::writeFile(unreadable, "u\n");
    platform::setUnreadableForTests({unreadable});
    EXPECT_EQ(platform::readJoinedListFile(path, unite).lines, QStringList{"a"});
    platform::ListUpdate update = platform::updateJoinedListFile(path, unite, adding({"b"}));
    platform::setUnreadableForTests({});
    ASSERT_TRUE(update.ok) << update.error.toStdString();
    EXPECT_EQ(testsupport::readFile(path), QByteArray("a\nb\n"));
    EXPECT_EQ(testsupport::readFile(unreadable), QByteArray("u\n"));

    const QString anew = path + QStringLiteral(" (Desk's conflicted copy 2026-12-18)");
    testsupport::writeFile(anew, "c\n");
    int writes = 0;
    platform::writeSome = [&](int fd, const char* data, qint64 size) {
        if (++writes == 1)
            testsupport::writeFile(anew, "c\nd\n");
        return keptWrite(fd, data, size);
    };
    update = platform::updateJoinedListFile(path, unite, adding({"e"}));
    platform::writeSome = keptWrite;
    ASSERT_TRUE(update.ok) << update.error.toStdString();
    EXPECT_EQ(testsupport::readFile(path), QByteArray("a\nb\nu\nc\ne\n"));
    EXPECT_FALSE(QFile::exists(unreadable));
    EXPECT_EQ(testsupport::readFile(anew), QByteArray("c\nd\n"));
    EXPECT_EQ(platform::readJoinedListFile(path, unite).lines, (QStringList{"a", "b", "u", "c", "e", "d"}));

    fakeServices().trashFails = true;
    update = platform::updateJoinedListFile(path, unite, adding({}));
    fakeServices().trashFails = false;
    ASSERT_TRUE(update.ok);
    EXPECT_EQ(testsupport::readFile(path), QByteArray("a\nb\nu\nc\ne\nd\n"));
    EXPECT_EQ(platform::folderEntries(folder), QStringList{"list"});
}

namespace {

// Keyed records that are known, renamed, by their other fields.
platform::ListRules renamingRules()
{
    platform::ListRules r = keyedRules();
    r.rest = [](const QString& line) {
        QStringList f = line.section(u'=', 1).split(u',');
        f.prepend(QString());
        return f;
    };
    return r;
}

} // namespace

// A record renamed on one side is still that record on the other: paired
// by what the rename left where that points at one record each way, never
// a removal beside an addition; and the order only one side changed is
// that side's.
TEST(SharedList, ARecordRenamedOnEitherSideIsStillThatRecord)
{
    using K = platform::ListConflict::Kind;
    const struct {
        const char* what;
        QStringList base, theirs;
        QList<platform::MineRecord> mine;
        QStringList lines;
        QList<K> conflicts;
        bool withRest = true;
    } cases[] = {
        {"renamed there, changed here", {"a=1,2"}, {"b=1,2"}, {{"a=1,5", "a=1,2"}}, {"b=1,5"}, {}},
        {"renamed there, left alone here", {"a=1,2", "c=3,4"}, {"b=1,2", "c=3,4"},
         {{"a=1,2", "a=1,2"}, {"c=3,4", "c=3,4"}}, {"b=1,2", "c=3,4"}, {}},
        {"renamed and changed there, changed here", {"a=1,2,3"}, {"b=1,9,3"}, {{"a=1,2,7", "a=1,2,3"}},
         {"b=1,9,7"}, {}},
        {"renamed here, changed there", {"a=1,2"}, {"a=1,5"}, {{"b=1,2", "a=1,2"}}, {"b=1,5"}, {}},
        {"renamed alike on both", {"a=1,2"}, {"b=1,2"}, {{"b=1,2", "a=1,2"}}, {"b=1,2"}, {}},
        {"renamed alike on both, changed there", {"a=1,2"}, {"b=7,8"}, {{"b=1,2", "a=1,2"}}, {"b=7,8"}, {}},
        {"renamed differently: this side's name kept, told", {"a=1,2"}, {"c=1,2"}, {{"b=1,2", "a=1,2"}},
         {"b=1,2"}, {K::BothChanged}},
        {"renamed there, removed here: kept as changed there", {"a=1,2"}, {"b=1,2"}, {}, {"b=1,2"},
         {K::RemovedHereChangedThere}},
        {"two could be the one renamed: both kept", {"a=1,2", "c=1,2"}, {"b=1,2"},
         {{"a=1,5", "a=1,2"}, {"c=1,2", "c=1,2"}}, {"b=1,2", "a=1,5"}, {K::ChangedHereRemovedThere}},
        {"nothing left alike: removed and added", {"a=1,2"}, {"b=8,9"}, {{"a=1,5", "a=1,2"}}, {"b=8,9", "a=1,5"},
         {K::ChangedHereRemovedThere}},
        {"empty fields say nothing", {"a=,"}, {"b=,"}, {{"a=,5", "a=,"}}, {"b=,", "a=,5"},
         {K::ChangedHereRemovedThere}},
        {"a list of names alone: renamed alike on both", {"a"}, {"b"}, {{"b", "a"}}, {"b"}, {}, false},
        {"moved there only: their order", {"a=1", "b=1", "c=1"}, {"c=1", "a=1", "b=1"},
         {{"a=1", "a=1"}, {"b=1", "b=1"}, {"m=1", ""}, {"c=1", "c=1"}}, {"c=1", "a=1", "b=1", "m=1"}, {}},
        {"moved on both: this side's order", {"a=1", "b=1", "c=1"}, {"c=1", "a=1", "b=1"},
         {{"b=1", "b=1"}, {"a=1", "a=1"}, {"c=1", "c=1"}}, {"b=1", "a=1", "c=1"}, {}},
        {"moved here only: this side's order", {"a=1", "b=1"}, {"a=1", "b=1", "t=1"},
         {{"b=1", "b=1"}, {"a=1", "a=1"}}, {"b=1", "t=1", "a=1"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::ListRules rules = c.withRest ? renamingRules() : keyedRules();
        const platform::ListMerge m = platform::mergeList(c.base, c.theirs, c.mine, rules);
        EXPECT_EQ(m.lines, c.lines);
        QList<K> kinds;
        for (const platform::ListConflict& k : m.conflicts)
            kinds << k.kind;
        EXPECT_EQ(kinds, c.conflicts);
    }
    // Renamed differently: told with the other side's name.
    const platform::ListRules rules = renamingRules();
    const platform::ListMerge both = platform::mergeList({"a=1,2"}, {"c=1,2"}, {{"b=1,2", "a=1,2"}}, rules);
    EXPECT_EQ(platform::conflictTexts(both.conflicts, rules, [](const QString& l) { return l.section(u'=', 0, 0); },
                                      {"name"}),
              QStringList{"\"b\" was changed on another computer too, to the name \"c\"; what was given here is "
                          "kept."});
}
