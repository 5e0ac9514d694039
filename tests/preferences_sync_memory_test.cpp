// What a pair of synchronised folders remembers: the record of its last
// run, kept on this computer, and the marks in both folders that prove
// the pair wherever its folders stand (a stick mounted again or at another
// path, a data folder moved); and what a run believes of them: a record
// that cannot be used, a folder that lacks the pair's mark, a copy of a
// folder or a run stopped at any write are told, and nothing is removed.

#include "FakeServices.h"
#include "SyncTestSupport.h"
#include "TestSupport.h"

#include "manager/ProjectList.h"
#include "platform/Files.h"
#include "preferences/DataFolderCare.h"
#include "preferences/FolderSync.h"
#include "preferences/sync/Marks.h"
#include "preferences/sync/Record.h"
#include "preferences/sync/Replaced.h"
#include "settings/FileManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace synctest;

// The record and the marks are read as written, and a file that is cut
// short, damaged or of another kind gives nothing to believe (and a mark's
// note that does not read is left out, the others kept): the run then
// copies again, never removes.
TEST(SyncMemoryFiles, TheRecordAndTheMarksReadAsWrittenAndNothingFromADamagedOne)
{
    const QString root = testsupport::makeTempFolder(QStringLiteral("memory"));
    const QString record = root + "/Folders 0123";
    folderSync::Entries entries;
    entries.insert("Acme - Site", {folderSync::State{platform::ItemKind::File, 12, 1000, false, QString(32, u'a')},
                                   folderSync::State{platform::ItemKind::File, 12, 1000}});
    entries.insert("Notes", {folderSync::State{platform::ItemKind::Folder}, folderSync::State{}});
    entries.insert("Notes/a b%", {folderSync::State{platform::ItemKind::Link, 3, -2500}, folderSync::State{}});
    QString error;
    ASSERT_TRUE(folderSync::writeRecord(record, "/b/Hourvane Projects", "/a/Hourvane Projects",
                                        {"mark:one:3:.hourvane-pair-0123456789ab", "mark:two:5"}, entries, &error))
        << qPrintable(error);
    const folderSync::RecordRead read = folderSync::readRecord(record);
    ASSERT_TRUE(read.record.has_value()) << qPrintable(read.problem);
    // Written in the order of the paths, read in the file's order.
    const folderSync::Record back = folderSync::turned(*read.record);
    EXPECT_EQ(back.head.folder, (std::array<QString, 2>{"/b/Hourvane Projects", "/a/Hourvane Projects"}));
    EXPECT_EQ(back.head.identity[0], "mark:one:3:.hourvane-pair-0123456789ab");
    ASSERT_EQ(back.entries.keys(), entries.keys());
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        for (int side = 0; side < 2; ++side)
            EXPECT_EQ(folderSync::stateText(back.entries.value(it.key())[side]), folderSync::stateText(it.value()[side]))
                << qPrintable(it.key());

    const QStringList whole = platform::readLines(record);
    const struct {
        const char* what;
        std::function<QStringList(QStringList)> spoil;
    } damaged[] = {
        {"cut before its end", [](QStringList l) { l.removeLast(); return l; }},
        {"an item line cut", [](QStringList l) { l[3] = l[3].section(u'\t', 0, 1); return l; }},
        {"a size that is no number", [](QStringList l) { l[3].replace("f:12:", "f:1x:"); return l; }},
        {"a sum that is none", [](QStringList l) { l[3].replace(QString(32, u'a'), "zz"); return l; }},
        {"a count that is not the items'", [](QStringList l) { l.last() = "end\t2"; return l; }},
        {"a line after its end", [](QStringList l) { return l << "end\t3"; }},
        {"another header", [](QStringList l) { l[0] = "Hourvane folder synchronization record 2"; return l; }},
        {"no folder", [](QStringList l) { l[1] = "folder\t\tmark:one:3"; return l; }},
        {"nothing at all", [](QStringList) { return QStringList(); }},
    };
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.what);
        testsupport::writeFile(record, (c.spoil(whole).join(u'\n') + u'\n').toUtf8());
        const folderSync::RecordRead spoiled = folderSync::readRecord(record);
        EXPECT_FALSE(spoiled.record.has_value());
        EXPECT_TRUE(spoiled.problem.endsWith("is damaged")) << qPrintable(spoiled.problem);
    }
    ASSERT_TRUE(QFile::remove(record));
    EXPECT_FALSE(folderSync::readRecord(record).record.has_value());
    EXPECT_TRUE(folderSync::readRecord(record).problem.isEmpty()); // a pair's first run

    const QString folder = root + "/Hourvane Projects";
    QDir().mkpath(folder);
    folderSync::Mark mark{"1b2c", 4, {}, {}};
    mark.notes.insert("Acme - Site", folderSync::TimeNote{12, 9000, 1000, QString(32, u'b')});
    mark.notes.insert("Notes/Bob - Roof", folderSync::TimeNote{7, 9000, 2000, QString(32, u'c')});
    ASSERT_TRUE(folderSync::writeMark(folder, mark, &error)) << qPrintable(error);
    std::optional<folderSync::Mark> again = folderSync::readMark(folder);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->id, "1b2c");
    EXPECT_EQ(again->runs, 4);
    EXPECT_EQ(again->notes, mark.notes);
    const QString markFile = folder + "/" + folderSync::kFolderMarkName;
    QStringList markLines = platform::readLines(markFile);
    markLines[3].replace("\t12\t", "\t-12\t");
    testsupport::writeFile(markFile, (markLines.join(u'\n') + u'\n').toUtf8());
    again = folderSync::readMark(folder);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->notes.keys(), QStringList{"Notes/Bob - Roof"});
    for (const char* spoiled : {"Hourvane synchronized folder 1\nan:id\n4\n", "Hourvane synchronized folder 1\n1b2c\n-4\n",
                                "Hourvane synchronized folder 2\n1b2c\n4\n", ""}) {
        testsupport::writeFile(markFile, spoiled);
        EXPECT_FALSE(folderSync::readMark(folder).has_value()) << spoiled;
    }
}

TEST_F(TwoComputersTest, ARecordThatCannotBeBelievedRemovesNothing)
{
    // Each case would, with the record believed, send files to the Trash.
    const struct {
        const char* what;
        std::function<void(const QString& record)> change;
        QStringList inShared; // after M's next run
    } cases[] = {
        {"the shared folder made anew, empty",
         [&](const QString&) {
             QDir(shared).removeRecursively();
             QDir().mkpath(shared);
         },
         {"Acme - Site=site", "Bob - Roof=roof"}},
        {"a project gone from the shared folder, the record cut short",
         [&](const QString& record) {
             QFile::remove(shared + "/Bob - Roof");
             QStringList lines = platform::readLines(record);
             lines.removeLast();
             platform::writeLines(record, lines);
         },
         {"Acme - Site=site", "Bob - Roof=roof"}},
        {"a project gone from the shared folder, the record of another pair",
         [&](const QString& record) {
             // It names the folders' paths, but the mark of another pair's
             // last run: what proves a pair is its mark, not where it stands.
             QFile::remove(shared + "/Bob - Roof");
             QStringList lines = platform::readLines(record);
             const QString other = QFileInfo(platform::hiddenName(root, folderSync::kPairMarkKind)).fileName();
             for (int i : {1, 2})
                 lines[i] = lines[i].section(':', 0, -2) + u':' + other;
             platform::writeLines(record, lines);
         },
         {"Acme - Site=site", "Bob - Roof=roof"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        put(m + "/Acme - Site", "site", at(0));
        put(m + "/Bob - Roof", "roof", at(0));
        syncM();
        const QString record = folderSync::recordPath(m, shared);
        ASSERT_TRUE(QFileInfo(record).isFile());
        c.change(record);
        const folderSync::Report report = syncM();
        EXPECT_TRUE(report.failed.isEmpty()) << qPrintable(report.failed.join('\n'));
        EXPECT_EQ(lines(tree(shared)), lines(c.inShared));
        EXPECT_EQ(lines(tree(m)), lines(c.inShared));
        EXPECT_TRUE(trashNames().isEmpty());
    }
    // The record lies outside both folders and is never taken for a project.
    const QString record = folderSync::recordPath(m, shared);
    EXPECT_EQ(record, folderSync::recordPath(shared, m));
    EXPECT_FALSE(QFileInfo(record).fileName().startsWith('.'));
    EXPECT_FALSE(QFileInfo(record).fileName().contains(" - "));
    EXPECT_FALSE(fileManagerModule::isSameOrInside(record, m));
    EXPECT_FALSE(fileManagerModule::isSameOrInside(record, shared));
}

// A record that cannot be used is told, never written through a link nor
// left unreadable, and the run after it carries removals again.
TEST_F(TwoComputersTest, ARecordThatCannotBeUsedIsToldAndWrittenAnewAsAPlainReadableFile)
{
    const QString elsewhere = root + "/elsewhere";
    const struct {
        const char* what;
        std::function<void(const QString& record)> spoil;
        const char* why;
    } cases[] = {
        {"unreadable",
         [](const QString& record) {
             ASSERT_TRUE(QFile::setPermissions(record, QFileDevice::Permissions()));
             platform::setUnreadableForTests({record});
         },
         "could not be read"},
        {"a link to a copy of it",
         [&](const QString& record) {
             QDir().mkpath(elsewhere);
             ASSERT_TRUE(QFile::rename(record, elsewhere + "/record"));
             ASSERT_TRUE(QFile::link(elsewhere + "/record", record));
         },
         "a link stands in place of the record"},
        {"a pipe",
         [](const QString& record) {
             ASSERT_TRUE(QFile::remove(record));
             ASSERT_EQ(::mkfifo(QFile::encodeName(record).constData(), 0600), 0);
         },
         "something other than a file stands in place of the record"},
        {"a folder",
         [](const QString& record) {
             ASSERT_TRUE(QFile::remove(record));
             ASSERT_TRUE(QDir().mkpath(record + "/inside"));
         },
         "a folder stands in place of the record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        put(m + "/Acme - Site", "site", at(0));
        put(m + "/Bob - Roof", "roof", at(0));
        ASSERT_TRUE(syncM().failed.isEmpty());
        const QString record = folderSync::recordPath(m, shared);
        c.spoil(record);
        const QByteArray linked = testsupport::readFile(elsewhere + "/record");
        ASSERT_TRUE(QFile::remove(m + "/Bob - Roof"));

        const folderSync::Told told = folderSync::toldOf(syncM());
        platform::setUnreadableForTests({});
        // Said, with why; nothing removed: the project removed on M is back.
        EXPECT_NE(told.text, folderSync::kDoneText);
        EXPECT_TRUE(told.detail.contains("Removals and renames since the last synchronization could not be carried "
                                         "over: "))
            << qPrintable(told.detail);
        EXPECT_TRUE(told.detail.contains(QString::fromUtf8(c.why))) << qPrintable(told.detail);
        EXPECT_EQ(testsupport::readFile(m + "/Bob - Roof"), "roof");
        EXPECT_TRUE(trashNames().isEmpty());
        if (platform::itemInfo(record).kind == platform::ItemKind::Folder) {
            // Nothing of the user's is removed to make room: the record could
            // not be written, and that is told too.
            EXPECT_EQ(told.text, folderSync::kFailedText);
            EXPECT_TRUE(told.detail.contains(record + ": ")) << qPrintable(told.detail);
            continue;
        }
        EXPECT_EQ(told.text.toStdString(), "The selected Hourvane Projects folders are now synchronized, but "
                                           "removals and renames could not be carried over.");
        // A plain file the user may read; what a link led to is untouched.
        EXPECT_EQ(platform::itemInfo(record).kind, platform::ItemKind::File);
        EXPECT_TRUE(QFile::permissions(record) & QFileDevice::ReadOwner);
        EXPECT_EQ(testsupport::readFile(elsewhere + "/record"), linked);
        // The next run carries a removal.
        ASSERT_TRUE(QFile::remove(m + "/Bob - Roof"));
        const folderSync::Report next = syncM();
        EXPECT_EQ(folderSync::toldOf(next).text, folderSync::kDoneText) << qPrintable(folderSync::toldOf(next).detail);
        EXPECT_EQ(next.removed, (QList<folderSync::Displaced>{{"Bob - Roof", 2}}));
        EXPECT_EQ(lines(tree(shared)), "Acme - Site=site");
        QDir(elsewhere).removeRecursively();
    }
}

// A link in the record's place that leads into one of the folders is told
// as any record that cannot be used, and replaced; the project it leads to
// is never written.
TEST_F(TwoComputersTest, ALinkInTheRecordsPlaceIntoASynchronizedFolderIsToldAndReplaced)
{
    put(m + "/Acme - Site", "site", at(0));
    put(m + "/Bob - Roof", "roof", at(0));
    ASSERT_TRUE(syncM().failed.isEmpty());
    const QString record = folderSync::recordPath(m, shared);
    ASSERT_TRUE(QFile::remove(record));
    ASSERT_TRUE(QFile::link(shared + "/Bob - Roof", record));
    ASSERT_TRUE(QFile::remove(m + "/Acme - Site"));

    const folderSync::Told told = folderSync::toldOf(syncM());
    EXPECT_EQ(told.text, folderSync::kNotCarriedText) << qPrintable(told.detail);
    EXPECT_TRUE(told.detail.contains("a link stands in place of the record")) << qPrintable(told.detail);
    for (const QString& f : {m, shared})
        EXPECT_EQ(lines(tree(f)), lines({"Acme - Site=site", "Bob - Roof=roof"})) << qPrintable(f);
    EXPECT_EQ(platform::itemInfo(record).kind, platform::ItemKind::File);
    // The record is kept again: the next run carries a removal.
    ASSERT_TRUE(QFile::remove(m + "/Acme - Site"));
    const folderSync::Report next = syncM();
    EXPECT_EQ(next.removed, (QList<folderSync::Displaced>{{"Acme - Site", 2}}));
}

// The folder of the records a link into one of the synchronised folders:
// no record is kept there (it would itself be synchronised, or be
// replaced by the other folder's copy), and every run says so, as it says
// of a record that cannot be used, naming the place; nothing is written
// through the link.
TEST_F(TwoComputersTest, ARecordFolderThatLeadsIntoASynchronizedFolderIsToldAsAnUnusableRecord)
{
    const struct {
        const char* what;
        int folder; // the folder the link leads into
    } cases[] = {{"into Folder 1 itself", 1}, {"into a folder inside Folder 2", 2}};
    const QString records = folderSync::recordFolder();
    const QString kept = root + "/records kept";
    ASSERT_TRUE(!QFileInfo::exists(records) || QDir().rename(records, kept));
    struct PutBack {
        QString records, kept;
        ~PutBack()
        {
            QFile::remove(records);
            if (QFileInfo::exists(kept))
                QDir().rename(kept, records);
        }
    } putBack{records, kept};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        put(m + "/Acme - Site", "site", at(0));
        put(m + "/Bob - Roof", "roof", at(0));
        put(shared + "/Old Lists/x", "list x", at(0));
        QFile::remove(records);
        ASSERT_TRUE(QFile::link(c.folder == 1 ? m : shared + "/Old Lists", records));
        const QString reason = QStringLiteral("leads into Folder %1").arg(c.folder);
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run);
            if (run == 1)
                ASSERT_TRUE(QFile::remove(m + "/Bob - Roof"));
            const folderSync::Told told = folderSync::toldOf(syncM());
            EXPECT_EQ(told.text, folderSync::kNotCarriedText) << qPrintable(told.detail);
            EXPECT_TRUE(told.detail.contains(reason)) << qPrintable(told.detail);
            EXPECT_TRUE(told.detail.contains(QDir::toNativeSeparators(records))) << qPrintable(told.detail);
            for (const QString& f : {m, shared})
                EXPECT_EQ(lines(tree(f)), lines({"Acme - Site=site", "Bob - Roof=roof", "Old Lists/",
                                                 "Old Lists/x=list x"}))
                    << qPrintable(f);
        }
        EXPECT_EQ(platform::itemInfo(records).kind, platform::ItemKind::Link);
    }
}

TEST_F(UsbStickTest, RemovalsAndRenamesCarryThroughAStickPluggedInAgain)
{
    put(pc + "/Acme - Site", "site", at(0));
    put(pc + "/Bob - Roof", "roof", at(0));
    put(pc + "/Cat - Shed", "shed", at(0));
    ASSERT_TRUE(sync().failed.isEmpty());
    replug();
    // A project removed on the computer, one renamed on the stick (by the
    // other computer).
    ASSERT_TRUE(QFile::remove(pc + "/Bob - Roof"));
    ASSERT_TRUE(QFile::rename(stick + "/Acme - Site", stick + "/Acme - Website"));
    replug();

    const folderSync::Report report = sync();
    const folderSync::Told told = folderSync::toldOf(report);
    EXPECT_EQ(told.text, folderSync::kDoneText) << qPrintable(told.detail);
    for (const QString& f : {pc, stick})
        EXPECT_EQ(lines(tree(f)), lines({"Acme - Website=site", "Cat - Shed=shed"})) << qPrintable(f);
    EXPECT_EQ(report.removed, (QList<folderSync::Displaced>{{"Acme - Site", 1}, {"Bob - Roof", 2}}));
    // What tells the folder again is its own, never an item that goes
    // across, and never a project.
    EXPECT_NE(testsupport::readFile(pc + "/" + folderSync::kFolderMarkName),
              testsupport::readFile(stick + "/" + folderSync::kFolderMarkName));
    QStringList listed;
    for (const projectList::ListedFile& file : projectList::listProjectFiles(stick))
        listed << file.name;
    EXPECT_EQ(lines(listed), lines({"Acme - Website", "Cat - Shed"}));
}

TEST_F(UsbStickTest, AnOlderCopyOfTheStickAtItsPlaceNeitherRemovesNorReplacesNewerWork)
{
    put(pc + "/Acme - Site", "sessions to March", at(0));
    put(pc + "/Bob - Roof", "roof", at(0));
    ASSERT_TRUE(sync().failed.isEmpty());
    // A second stick of the same make, copied from this one now.
    copyItems(stick, root + "/second stick");
    // Since then: a project made, newer sessions, both carried to the stick.
    put(pc + "/Dan - Deck", "deck", at(10));
    put(pc + "/Acme - Site", "sessions to May", at(10));
    ASSERT_TRUE(sync().failed.isEmpty());
    // The second stick mounted at the same place: to the computer it is the
    // same folder, holding what the first held before.
    for (const QString& name : platform::folderEntries(stick))
        ASSERT_TRUE(QFile::remove(stick + "/" + name));
    copyItems(root + "/second stick", stick);
    QDir(testsupport::trashFolder()).removeRecursively();

    const folderSync::Told told = folderSync::toldOf(sync());
    for (const QString& f : {pc, stick})
        EXPECT_EQ(lines(tree(f)), lines({"Acme - Site=sessions to May", "Bob - Roof=roof", "Dan - Deck=deck"}))
            << qPrintable(f);
    // The older version displaced is in the Trash and named.
    EXPECT_EQ(lines(trashNames()), "Acme - Site (the version of Folder 2)");
    EXPECT_EQ(lines(trashContents()), "sessions to March");
    EXPECT_TRUE(told.detail.contains("Acme - Site (the version of Folder 2)")) << qPrintable(told.detail);
    EXPECT_TRUE(told.detail.contains("Folder 2 lacks the mark that the last synchronization of the two left in it"))
        << qPrintable(told.detail);
    EXPECT_NE(told.text, folderSync::kDoneText);
}

// A second stick made from an image of the first (or the stick restored
// from an image) has the same identity, and may have gone through as many
// runs elsewhere as the record says: a run of this pair it missed is
// enough never to believe it.
TEST_F(UsbStickTest, ACopyOfTheStickThatMissedARunOfThePairIsNeverBelieved)
{
    const QString office = root + "/office/Hourvane Projects";
    const QString image = root + "/image";
    put(pc + "/Acme - Site", "sessions to March", at(0));
    put(pc + "/Bob - Roof", "roof", at(0));
    ASSERT_TRUE(sync().failed.isEmpty());
    copyItems(stick, image);
    // At home since then: a project made and newer sessions, carried to
    // the stick.
    put(pc + "/Dan - Deck", "deck", at(10));
    put(pc + "/Acme - Site", "sessions to May", at(10));
    ASSERT_TRUE(sync().failed.isEmpty());
    // The image, on a second stick, synchronised once at the office.
    QDir().mkpath(office);
    ASSERT_TRUE(folderSync::synchronize(office, image).failed.isEmpty());
    // That stick at home, at the first one's place.
    ASSERT_TRUE(QDir(stick).removeRecursively());
    copyItems(image, stick);
    QDir(testsupport::trashFolder()).removeRecursively();

    const folderSync::Report report = sync();
    const folderSync::Told told = folderSync::toldOf(report);
    // Nothing made since goes, and no newer version is replaced.
    for (const QString& f : {pc, stick})
        EXPECT_EQ(lines(tree(f)), lines({"Acme - Site=sessions to May", "Bob - Roof=roof", "Dan - Deck=deck"}))
            << qPrintable(f);
    EXPECT_TRUE(report.removed.isEmpty());
    EXPECT_EQ(lines(trashContents()), "sessions to March");
    EXPECT_TRUE(told.detail.contains("Folder 2 lacks the mark that the last synchronization of the two left in it") &&
                told.detail.contains("though it holds its own: it is this folder as it was before that "
                                     "synchronization"))
        << qPrintable(told.detail);
    EXPECT_EQ(told.text, folderSync::kNotCarriedText);
    // The stick that went through every run is believed again and again,
    // also between runs with another computer.
    const QString officeRecord = folderSync::recordPath(office, stick);
    ASSERT_TRUE(folderSync::synchronize(office, stick).failed.isEmpty());
    ASSERT_TRUE(QFile::remove(pc + "/Bob - Roof"));
    const folderSync::Report next = sync();
    EXPECT_EQ(folderSync::toldOf(next).text, folderSync::kDoneText) << qPrintable(folderSync::toldOf(next).detail);
    EXPECT_EQ(next.removed, (QList<folderSync::Displaced>{{"Bob - Roof", 2}}));
    EXPECT_TRUE(QFileInfo(officeRecord).isFile());
}

// A second computer set up from the first one's data folder after its
// first synchronisation (a copy of it, a backup of it restored there, or
// both data folders on one stick) holds what the first one's holds, its
// mark too; yet each computer's pair with the stick is a pair of its own,
// believed at every run, and what either computer removes or renames
// stays so everywhere.
TEST_F(UsbStickTest, EachComputersPairWithTheStickIsBelievedWhereverItsDataFolderCameFrom)
{
    const struct {
        const char* what;
        const char* office; // the second computer's data folder, below the test's folder
        std::function<void(const QString& office)> setUp;
    } cases[] = {
        {"a copy of the first computer's data folder", "office/Hourvane Projects",
         [&](const QString& office) { copyItems(pc, office); }},
        {"Back Up on the first computer and Restore All on the second", "office/Hourvane Projects",
         [&](const QString& office) {
             const QString backup = root + "/backup/Hourvane Projects";
             copyItems(pc, backup);
             QDir().mkpath(office);
             ASSERT_TRUE(dataFolderCare::restoreAll(backup, office).ok());
         }},
        {"both data folders on one stick", "media/STICK/Office/Hourvane Projects",
         [&](const QString& office) { copyItems(pc, office); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        QDir(testsupport::trashFolder()).removeRecursively();
        const QString office = root + "/" + c.office;
        const auto syncOffice = [&] { return folderSync::synchronize(office, stick); };
        // Each run is believed: nothing it did not carry is said.
        const auto believed = [](const char* which, const folderSync::Report& report) {
            const folderSync::Told told = folderSync::toldOf(report);
            EXPECT_EQ(told.text, folderSync::kDoneText) << which << ": " << qPrintable(told.detail);
        };
        put(pc + "/Acme - Site", "site", at(0));
        put(pc + "/Bob - Roof", "roof", at(0));
        put(pc + "/Cat - Shed", "shed", at(0));
        put(pc + "/Dan - Deck", "deck", at(0));
        believed("the first computer's first run", sync());
        c.setUp(office);
        // The second computer's folder holds the mark of the first one's
        // pair with the stick: the first run of its own pair says that
        // removals made before it could not be carried (those folders still
        // stand, holding that mark, so these are no pair of its own yet).
        const folderSync::Report first = syncOffice();
        EXPECT_EQ(folderSync::toldOf(first).text, folderSync::kNotCarriedText);
        EXPECT_TRUE(first.notCarried.contains("which still holds that mark: Folder 1 is a copy of it"))
            << qPrintable(first.notCarried);
        EXPECT_TRUE(first.removed.isEmpty());

        ASSERT_TRUE(QFile::remove(pc + "/Bob - Roof"));
        believed("the first computer removing", sync());
        believed("the second computer receiving", syncOffice());
        ASSERT_TRUE(QFile::remove(office + "/Cat - Shed"));
        believed("the second computer removing", syncOffice());
        believed("the first computer receiving", sync());
        ASSERT_TRUE(QFile::rename(pc + "/Acme - Site", pc + "/Acme - Website"));
        believed("the first computer renaming", sync());
        believed("the second computer receiving the rename", syncOffice());
        believed("the first computer again", sync());
        for (const QString& f : {pc, stick, office})
            EXPECT_EQ(lines(tree(f)), lines({"Acme - Website=site", "Dan - Deck=deck"})) << qPrintable(f);
    }
}

// A run killed at any of its writes (power cut): the next run believes the
// pair, so neither what this computer removed before the kill nor what the
// other computer removed meanwhile nor what this one removes next comes
// back anywhere.
TEST_F(UsbStickTest, ARunKilledAtAnyWriteLeavesAPairTheNextRunBelieves)
{
    std::vector<QString> stops(testsupport::kStopSteps.cbegin(), testsupport::kStopSteps.cend());
    for (int k = 1; k <= 20; ++k)
        stops.push_back(testsupport::stopWrite(k));
    int killedAtWrites = 0;
    for (const QString& step : stops) {
        SCOPED_TRACE(step.toStdString());
        SetUp();
        QDir(testsupport::trashFolder()).removeRecursively();
        const QString office = root + "/office/Hourvane Projects";
        QDir().mkpath(office);
        const auto syncOffice = [&] { return folderSync::synchronize(office, stick); };
        put(pc + "/Acme - Site", "site", at(0));
        put(pc + "/Bob - Roof", "roof", at(0));
        put(pc + "/Cat - Shed", "shed", at(0));
        put(pc + "/Dan - Deck", "deck", at(0));
        ASSERT_TRUE(sync().failed.isEmpty());
        ASSERT_TRUE(syncOffice().failed.isEmpty());

        ASSERT_TRUE(QFile::remove(pc + "/Bob - Roof"));
        bool killed = false;
        try {
            const testsupport::StopAt stop(step);
            sync();
        } catch (const testsupport::Stopped&) {
            killed = true;
        }
        if (!killed && step.startsWith("write "))
            break; // past the run's last write
        killedAtWrites += killed && step.startsWith("write ");
        // Meanwhile on the other computer: a project removed.
        ASSERT_TRUE(QFile::remove(office + "/Cat - Shed"));
        ASSERT_TRUE(syncOffice().failed.isEmpty());
        // And then this computer removes one more.
        ASSERT_TRUE(QFile::remove(pc + "/Dan - Deck"));
        const folderSync::Report next = sync();
        const folderSync::Told told = folderSync::toldOf(next);
        EXPECT_TRUE(next.notCarried.isEmpty()) << qPrintable(told.detail);
        EXPECT_TRUE(next.failed.isEmpty()) << qPrintable(told.detail);
        syncOffice();
        for (const QString& f : {pc, stick, office})
            EXPECT_EQ(lines(tree(f)), "Acme - Site=site") << qPrintable(f);
        EXPECT_FALSE(holdsLeftovers(root));
    }
    EXPECT_GE(killedAtWrites, 3); // at least the two marks and the record
}

// Whenever a pair is doubted, the message says which folder, what it was
// seen to lack, what that may mean, and what makes the pair believed again;
// a restored image is named only where the folder is one of its own past.
TEST_F(UsbStickTest, ADoubtedPairIsToldWhatWasSeenAndWhatToDo)
{
    const QString elsewhere = root + "/elsewhere/Hourvane Projects";
    const struct {
        const char* what;
        std::function<void()> change; // after the first run, before the second
        const char* seen;
        bool mayBeAnImage;
    } cases[] = {
        {"the stick emptied and filled again",
         [&] {
             copyItems(stick, root + "/saved");
             ASSERT_TRUE(QDir(stick).removeRecursively());
             QDir().mkpath(stick);
             for (const QString& name : platform::folderEntries(root + "/saved"))
                 if (!name.startsWith('.'))
                     ASSERT_TRUE(QFile::copy(root + "/saved/" + name, stick + "/" + name));
         },
         "Folder 2 holds no mark of any synchronization", false},
        {"an older copy of the stick at its place",
         [&] {
             copyItems(stick, root + "/older");
             put(pc + "/Dan - Deck", "deck", at(10));
             ASSERT_TRUE(sync().failed.isEmpty());
             ASSERT_TRUE(QDir(stick).removeRecursively());
             copyItems(root + "/older", stick);
         },
         "Folder 2 lacks the mark that the last synchronization of the two left in it", true},
        {"another stick at its place",
         [&] {
             // A stick synchronised with a computer elsewhere.
             const QString other = root + "/other/Hourvane Projects";
             QDir().mkpath(other);
             QDir().mkpath(elsewhere);
             put(elsewhere + "/Acme - Site", "site", at(0));
             put(elsewhere + "/Bob - Roof", "roof", at(0));
             ASSERT_TRUE(folderSync::synchronize(other, elsewhere).failed.isEmpty());
             ASSERT_TRUE(QDir(stick).removeRecursively());
             copyItems(elsewhere, stick);
         },
         "Folder 2 lacks the mark that the last synchronization of the two left in it", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        QDir(testsupport::trashFolder()).removeRecursively();
        put(pc + "/Acme - Site", "site", at(0));
        put(pc + "/Bob - Roof", "roof", at(0));
        ASSERT_TRUE(sync().failed.isEmpty());
        c.change();
        ASSERT_TRUE(QFile::remove(pc + "/Bob - Roof"));

        const folderSync::Report report = sync();
        const folderSync::Told told = folderSync::toldOf(report);
        EXPECT_EQ(told.text, folderSync::kNotCarriedText);
        EXPECT_TRUE(report.removed.isEmpty());
        EXPECT_TRUE(told.detail.contains(QString::fromUtf8(c.seen))) << qPrintable(told.detail);
        EXPECT_EQ(told.detail.contains("image"), c.mayBeAnImage) << qPrintable(told.detail);
        EXPECT_TRUE(told.detail.contains("Once a synchronization of the two has ended, the next one carries "
                                         "removals and renames again"))
            << qPrintable(told.detail);
        // And so it does.
        ASSERT_TRUE(QFile::remove(pc + "/Bob - Roof"));
        const folderSync::Report next = sync();
        EXPECT_EQ(folderSync::toldOf(next).text, folderSync::kDoneText) << qPrintable(folderSync::toldOf(next).detail);
        EXPECT_EQ(next.removed, (QList<folderSync::Displaced>{{"Bob - Roof", 2}}));
    }
}

// A synchronisation service between two copies of a shared folder, one on
// each computer, as such services go: the newer file goes to the other
// copy, and a file removed from one copy since the service last ran is
// removed from the other. It sees every file, hidden ones too.
class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = testsupport::makeTempFolder(QStringLiteral("service"));
        for (const char* computer : {"A", "B"}) {
            QDir().mkpath(root + "/" + computer + "/Hourvane Projects");
            QDir().mkpath(root + "/" + computer + "/Service/Hourvane Projects");
        }
    }
    QString data(const char* computer) const { return root + "/" + computer + "/Hourvane Projects"; }
    QString shared(const char* computer) const { return root + "/" + computer + "/Service/Hourvane Projects"; }
    folderSync::Report sync(const char* computer) { return folderSync::synchronize(data(computer), shared(computer)); }
    void serve()
    {
        const QString a = shared("A");
        const QString b = shared("B");
        QSet<QString> names;
        for (const QString& f : {a, b})
            for (const QString& name : QDir(f).entryList(QDir::Files | QDir::Hidden | QDir::System))
                names.insert(name);
        const auto copy = [](const QString& from, const QString& to) {
            testsupport::writeFile(to, testsupport::readFile(from));
            ASSERT_TRUE(platform::setModified(to, timeOf(from)));
        };
        for (const QString& name : names) {
            const QString x = a + "/" + name;
            const QString y = b + "/" + name;
            const bool inX = QFileInfo::exists(x);
            const bool inY = QFileInfo::exists(y);
            if (inX && inY) {
                if (timeOf(x) > timeOf(y))
                    copy(x, y);
                else if (timeOf(y) > timeOf(x) || testsupport::readFile(x) != testsupport::readFile(y))
                    copy(y, x);
            } else if (seen.contains(name)) {
                ASSERT_TRUE(QFile::remove(inX ? x : y));
            } else {
                copy(inX ? x : y, inX ? y : x);
            }
        }
        seen = QSet<QString>(names);
        for (const QString& name : names)
            if (!QFileInfo::exists(a + "/" + name))
                seen.remove(name);
    }
    QString root;
    QSet<QString> seen;
};

// Both computers synchronise before the service has carried the mark of
// either run across: each pair is still believed, and what each computer
// removed stays removed in all four folders.
TEST_F(ServiceTest, BothComputersSynchronizingBeforeTheServiceCarriesEitherMarkAreBelieved)
{
    put(data("A") + "/Acme - Site", "site", at(0));
    put(data("A") + "/Bob - Roof", "roof", at(0));
    put(data("A") + "/Cat - Shed", "shed", at(0));
    ASSERT_TRUE(sync("A").failed.isEmpty());
    serve();
    ASSERT_TRUE(sync("B").failed.isEmpty());
    serve();
    ASSERT_TRUE(sync("A").failed.isEmpty());
    serve();

    ASSERT_TRUE(QFile::remove(data("A") + "/Bob - Roof"));
    ASSERT_TRUE(QFile::remove(data("B") + "/Cat - Shed"));
    for (const char* computer : {"A", "B", "A", "B"}) {
        SCOPED_TRACE(computer);
        const folderSync::Report report = sync(computer);
        EXPECT_EQ(folderSync::toldOf(report).text, folderSync::kDoneText) << qPrintable(folderSync::toldOf(report).detail);
        if (computer == std::string("B"))
            serve(); // only after both ran once
    }
    for (const QString& f : {data("A"), shared("A"), data("B"), shared("B")})
        EXPECT_EQ(lines(tree(f)), "Acme - Site=site") << qPrintable(f);
}

// A link named like the mark: the mark is written in its place, and what
// the link leads to (a notes file outside, another project's file, or
// nothing) is never written. A mark no one may read is written readable.
TEST_F(UsbStickTest, TheMarkIsAFileOfItsOwnWhateverStandsInItsPlace)
{
    const QString outside = root + "/notes";
    put(outside, "the user's notes", at(0));
    put(pc + "/Acme - Site", "site", at(0));
    put(stick + "/Bob - Roof", "roof", at(0));
    const QString pcMark = pc + "/" + folderSync::kFolderMarkName;
    const QString stickMark = stick + "/" + folderSync::kFolderMarkName;
    ASSERT_TRUE(QFile::link(outside, pcMark));
    ASSERT_TRUE(QFile::link("Bob - Roof", stickMark));
    ASSERT_TRUE(sync().failed.isEmpty());
    EXPECT_EQ(testsupport::readFile(outside), "the user's notes");
    for (const QString& f : {pc, stick})
        EXPECT_EQ(lines(tree(f)), lines({"Acme - Site=site", "Bob - Roof=roof"})) << qPrintable(f);
    for (const QString& mark : {pcMark, stickMark})
        EXPECT_EQ(platform::itemInfo(mark).kind, platform::ItemKind::File) << qPrintable(mark);

    // A dangling link makes no file where it points.
    ASSERT_TRUE(QFile::remove(stickMark));
    ASSERT_TRUE(QFile::link(root + "/nowhere", stickMark));
    sync();
    EXPECT_EQ(platform::itemInfo(root + "/nowhere").kind, platform::ItemKind::Missing);
    EXPECT_EQ(platform::itemInfo(stickMark).kind, platform::ItemKind::File);

    // A mark of mode 000: written readable, so the run after believes it
    // again and carries a removal.
    ASSERT_TRUE(sync().notCarried.isEmpty());
    ASSERT_TRUE(QFile::setPermissions(stickMark, QFileDevice::Permissions()));
    platform::setUnreadableForTests({stickMark});
    sync();
    platform::setUnreadableForTests({});
    EXPECT_TRUE(QFile::permissions(stickMark) & QFileDevice::ReadOwner);
    ASSERT_TRUE(QFile::remove(pc + "/Bob - Roof"));
    const folderSync::Report report = sync();
    EXPECT_EQ(folderSync::toldOf(report).text, folderSync::kDoneText) << qPrintable(folderSync::toldOf(report).detail);
    EXPECT_EQ(report.removed, (QList<folderSync::Displaced>{{"Bob - Roof", 2}}));
}

// Computer A (the fixture's) and B at home, each synchronising with the
// stick. B removes a project and A renames one; A then meets the stick at
// another path: the pair is the one its mark proves, so the removal and the
// rename are carried, and B at that path too. Back at the old path after a
// run at the other, the record of the old path is never believed: a project
// that A removed there after receiving B's edit stays removed everywhere.
TEST_F(UsbStickTest, TheStickAtAnotherPathIsTheSamePairAndTheOldPathsRecordIsNeverBelievedAgain)
{
    const QString home = root + "/home/Hourvane Projects";
    QDir().mkpath(home);
    ASSERT_NO_FATAL_FAILURE(removedOnBRenamedOnA(pc, stick, home));

    const QString stick1 = remount(root, "STICK", "STICK1");
    const folderSync::Report onA = folderSync::synchronize(pc, stick1);
    EXPECT_EQ(folderSync::toldOf(onA).text, folderSync::kDoneText) << toldText(onA);
    EXPECT_EQ(onA.removed, (QList<folderSync::Displaced>{{"P1", 1}, {"P3", 2}}));
    const folderSync::Report onB = folderSync::synchronize(home, stick1);
    EXPECT_EQ(folderSync::toldOf(onB).text, folderSync::kDoneText) << toldText(onB);
    for (const QString& f : {pc, stick1, home})
        EXPECT_EQ(lines(tree(f)), lines({"P0=P0 sessions", "P2=P2 sessions", "P3 renamed=P3 sessions"}))
            << qPrintable(f);
    // The record went with the pair: none is left at the old path.
    EXPECT_FALSE(QFileInfo::exists(folderSync::recordPath(pc, stick)));

    // B's edit reaches A at the other path; A removes that project and
    // meets the stick at its old path again.
    put(home + "/P2", "P2 sessions by B", at(10));
    ASSERT_TRUE(folderSync::synchronize(home, stick1).failed.isEmpty());
    ASSERT_TRUE(folderSync::synchronize(pc, stick1).failed.isEmpty());
    ASSERT_EQ(testsupport::readFile(pc + "/P2"), "P2 sessions by B");
    ASSERT_TRUE(QFile::remove(pc + "/P2"));
    remount(root, "STICK1", "STICK");
    QDir(testsupport::trashFolder()).removeRecursively();

    const folderSync::Report back = sync();
    EXPECT_EQ(folderSync::toldOf(back).text, folderSync::kDoneText) << toldText(back);
    EXPECT_TRUE(back.keptChanged.isEmpty()) << lines(back.keptChanged);
    EXPECT_EQ(back.removed, (QList<folderSync::Displaced>{{"P2", 2}}));
    const folderSync::Report backOnB = folderSync::synchronize(home, stick);
    EXPECT_EQ(folderSync::toldOf(backOnB).text, folderSync::kDoneText) << toldText(backOnB);
    for (const QString& f : {pc, stick, home})
        EXPECT_EQ(lines(tree(f)), lines({"P0=P0 sessions", "P3 renamed=P3 sessions"})) << qPrintable(f);
    EXPECT_EQ(lines(trashContents()), lines({"P2 sessions by B", "P2 sessions by B"}));
    // Each folder holds one mark of each computer's pair with the stick.
    EXPECT_EQ(pairMarks(pc).size(), 1);
    EXPECT_EQ(pairMarks(home).size(), 1);
    EXPECT_EQ(pairMarks(stick).size(), 2);
}

// A's run at the other path stopped at any of its writes, on a full disk,
// or after its record at each removal of the pair's earlier marks and
// record; then A meets the stick at either path: the pair is believed,
// nothing removed comes back, and what either computer removes next is
// carried everywhere.
TEST_F(UsbStickTest, ARunAtAnotherPathStoppedAnywhereLeavesAPairBelievedAtEitherPath)
{
    enum class How { Killed, DiskFull, AfterRecord };
    struct Stop {
        How how;
        int k; // the write stopped at, or the removals done after the record
    };
    std::vector<Stop> stops;
    for (int k = 1; k <= 20; ++k) {
        stops.push_back({How::Killed, k});
        stops.push_back({How::DiskFull, k});
    }
    // After its record, the run removes the earlier mark of Folder 1, that
    // of Folder 2, then the earlier record.
    for (int removed = 0; removed < 3; ++removed)
        stops.push_back({How::AfterRecord, removed});
    int stoppedRuns = 0;
    for (const Stop& stop : stops) {
        for (const bool backAtOldPath : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 %2, then %3")
                             .arg(stop.how == How::Killed     ? "killed at write"
                                  : stop.how == How::DiskFull ? "a full disk from write"
                                                              : "killed after its record, removals done:")
                             .arg(stop.k)
                             .arg(backAtOldPath ? "back at the old path" : "at the other path")
                             .toStdString());
            const QString home = again();
            ASSERT_NO_FATAL_FAILURE(removedOnBRenamedOnA(pc, stick, home));
            const QString oldRecord = folderSync::recordPath(pc, stick);
            const QByteArray oldRecordBytes = testsupport::readFile(oldRecord);
            const QStringList earlier = pairMarks(pc);
            ASSERT_EQ(earlier.size(), 1);

            const QString stick1 = remount(root, "STICK", "STICK1");
            bool stopped = true;
            if (stop.how == How::Killed) {
                try {
                    const testsupport::StopAt at(testsupport::stopWrite(stop.k));
                    folderSync::synchronize(pc, stick1);
                    stopped = false;
                } catch (const testsupport::Stopped&) {
                }
            } else if (stop.how == How::DiskFull) {
                const auto real = platform::writeSome;
                int written = 0;
                platform::writeSome = [&](int fd, const char* data, qint64 size) {
                    if (++written >= stop.k) {
                        errno = ENOSPC;
                        return qint64(-1);
                    }
                    return real(fd, data, size);
                };
                stopped = !folderSync::synchronize(pc, stick1).failed.isEmpty();
                platform::writeSome = real;
            } else {
                ASSERT_TRUE(folderSync::synchronize(pc, stick1).failed.isEmpty());
                ASSERT_NE(pairMarks(pc), earlier);
                ASSERT_FALSE(QFileInfo::exists(oldRecord));
                if (stop.k < 1)
                    testsupport::writeFile(pc + "/" + earlier.first(), "mark");
                if (stop.k < 2)
                    testsupport::writeFile(stick1 + "/" + earlier.first(), "mark");
                testsupport::writeFile(oldRecord, oldRecordBytes);
            }
            if (!stopped)
                continue; // past the run's last write
            stoppedRuns += stop.how != How::AfterRecord;
            const QString there = backAtOldPath ? remount(root, "STICK1", "STICK") : stick1;
            believedAt(there, pc, home);
            // Removals made next, on either computer, are carried too.
            ASSERT_TRUE(QFile::remove(pc + "/P0"));
            ASSERT_TRUE(QFile::remove(home + "/P2"));
            for (const QString& computer : {pc, home, pc}) {
                const folderSync::Report again = folderSync::synchronize(computer, there);
                EXPECT_EQ(folderSync::toldOf(again).text, folderSync::kDoneText) << toldText(again);
            }
            for (const QString& f : {pc, there, home})
                EXPECT_EQ(lines(tree(f)), "P3 renamed=P3 sessions") << qPrintable(f);
            EXPECT_FALSE(holdsLeftovers(root));
        }
    }
    EXPECT_GE(stoppedRuns, 2 * 6); // at least the marks and the record, killed and on a full disk, at either path
}

// A second copy of the application synchronising the same pair at the other
// path while a first run is under way there (the second ends first): the
// pair is believed afterwards at either path, and nothing removed comes back.
TEST_F(UsbStickTest, TwoRunsOfOnePairAtOnceLeaveAPairBelievedAtEitherPath)
{
    for (const bool backAtOldPath : {false, true}) {
        SCOPED_TRACE(backAtOldPath ? "then back at the old path" : "then at the other path");
        const QString home = again();
        ASSERT_NO_FATAL_FAILURE(removedOnBRenamedOnA(pc, stick, home));
        const QString stick1 = remount(root, "STICK", "STICK1");
        bool second = false;
        folderSync::synchronize(pc, stick1, [&](int, qint64, qint64) {
            if (!second) {
                second = true;
                EXPECT_TRUE(folderSync::synchronize(pc, stick1).notCarried.isEmpty());
            }
            return true;
        });
        ASSERT_TRUE(second);

        const QString there = backAtOldPath ? remount(root, "STICK1", "STICK") : stick1;
        believedAt(there, pc, home);
        ASSERT_TRUE(QFile::remove(home + "/P2"));
        for (const QString& computer : {home, pc})
            EXPECT_EQ(folderSync::toldOf(folderSync::synchronize(computer, there)).text, folderSync::kDoneText);
        EXPECT_EQ(lines(tree(pc)), lines({"P0=P0 sessions", "P3 renamed=P3 sessions"}));
    }
}

// At the other path, what proves the pair cannot be used, or the folders
// there are copies of a pair that still stands at the old path: nothing
// removed, the user told why, and the run after carries removals again.
TEST_F(UsbStickTest, APairWhoseMarkOrRecordCannotBeUsedAtAnotherPathRemovesNothingAndIsTold)
{
    const struct {
        const char* what;
        std::function<void(const QString& record, const QString& stick1, const QString& mark)> change;
        const char* told;
    } cases[] = {
        {"the record cut short",
         [](const QString& record, const QString&, const QString&) {
             QStringList lines = platform::readLines(record);
             lines.removeLast();
             platform::writeLines(record, lines);
         },
         "is damaged"},
        {"the record unreadable",
         [](const QString& record, const QString&, const QString&) {
             ASSERT_TRUE(QFile::setPermissions(record, QFileDevice::Permissions()));
             platform::setUnreadableForTests({record});
         },
         "but no record of it kept on this computer can be used"},
        {"a link in the record's place",
         [&](const QString& record, const QString&, const QString&) {
             ASSERT_TRUE(QFile::rename(record, root + "/record elsewhere"));
             ASSERT_TRUE(QFile::link(root + "/record elsewhere", record));
         },
         "but no record of it kept on this computer can be used"},
        {"the stick's mark of the pair a link to the computer's",
         [&](const QString&, const QString& stick1, const QString& mark) {
             ASSERT_TRUE(QFile::remove(stick1 + "/" + mark));
             ASSERT_TRUE(QFile::link(pc + "/" + mark, stick1 + "/" + mark));
         },
         "but no record of it kept on this computer can be used"},
        {"the stick's mark of the pair a folder",
         [&](const QString&, const QString& stick1, const QString& mark) {
             ASSERT_TRUE(QFile::remove(stick1 + "/" + mark));
             ASSERT_TRUE(QDir().mkdir(stick1 + "/" + mark));
         },
         "but no record of it kept on this computer can be used"},
        {"a copy of the stick at the old path",
         [&](const QString&, const QString& stick1, const QString&) { copyItems(stick1, stick); },
         "which still holds that mark: Folder 2 is a copy of it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        again();
        put(pc + "/Acme - Site", "site", at(0));
        put(pc + "/Bob - Roof", "roof", at(0));
        ASSERT_TRUE(sync().failed.isEmpty());
        const QStringList marks = pairMarks(pc);
        ASSERT_EQ(marks.size(), 1);
        const QString stick1 = remount(root, "STICK", "STICK1");
        c.change(folderSync::recordPath(pc, stick), stick1, marks.first());
        ASSERT_TRUE(QFile::remove(pc + "/Bob - Roof"));

        const folderSync::Report report = folderSync::synchronize(pc, stick1);
        platform::setUnreadableForTests({});
        EXPECT_EQ(folderSync::toldOf(report).text, folderSync::kNotCarriedText) << toldText(report);
        EXPECT_TRUE(report.notCarried.contains(QString::fromUtf8(c.told))) << toldText(report);
        EXPECT_TRUE(report.removed.isEmpty());
        for (const QString& f : {pc, stick1})
            EXPECT_EQ(lines(tree(f)), lines({"Acme - Site=site", "Bob - Roof=roof"})) << qPrintable(f);
        // And the next run carries a removal.
        ASSERT_TRUE(QFile::remove(pc + "/Bob - Roof"));
        const folderSync::Report next = folderSync::synchronize(pc, stick1);
        EXPECT_EQ(folderSync::toldOf(next).text, folderSync::kDoneText) << toldText(next);
        EXPECT_EQ(next.removed, (QList<folderSync::Displaced>{{"Bob - Roof", 2}}));
    }
}

// The stick copied without its hidden files (by a tool that leaves them
// out) and put back: each computer's run says what it saw, never that
// another folder stands at its place, and is believed after.
TEST_F(UsbStickTest, AStickCopiedWithoutItsHiddenFilesIsToldWhatWasSeenOnEachComputer)
{
    const QString home = root + "/home/Hourvane Projects";
    QDir().mkpath(home);
    put(pc + "/Acme - Site", "site", at(0));
    put(pc + "/Bob - Roof", "roof", at(0));
    put(pc + "/Cat - Shed", "shed", at(0));
    ASSERT_TRUE(sync().failed.isEmpty());
    ASSERT_TRUE(folderSync::synchronize(home, stick).failed.isEmpty());
    copyItems(stick, root + "/saved");
    ASSERT_TRUE(QDir(stick).removeRecursively());
    QDir().mkpath(stick);
    for (const QString& name : platform::folderEntries(root + "/saved"))
        if (!name.startsWith('.'))
            ASSERT_TRUE(QFile::copy(root + "/saved/" + name, stick + "/" + name));

    const struct {
        const QString& computer;
        const char* seen;
    } runs[] = {
        {pc, "Folder 2 holds no mark of any synchronization"},
        {home, "Folder 2 lacks the mark that the last synchronization of the two left in it"},
    };
    for (const auto& r : runs) {
        const folderSync::Report report = folderSync::synchronize(r.computer, stick);
        const folderSync::Told told = folderSync::toldOf(report);
        EXPECT_EQ(told.text, folderSync::kNotCarriedText) << toldText(report);
        EXPECT_TRUE(told.detail.contains(QString::fromUtf8(r.seen))) << toldText(report);
        EXPECT_TRUE(told.detail.contains("copied without its hidden files")) << toldText(report);
        EXPECT_FALSE(told.detail.contains("another folder stands at its place")) << toldText(report);
    }
    ASSERT_TRUE(QFile::remove(home + "/Bob - Roof"));
    for (const QString& computer : {home, pc}) {
        const folderSync::Report report = folderSync::synchronize(computer, stick);
        EXPECT_EQ(folderSync::toldOf(report).text, folderSync::kDoneText) << toldText(report);
    }
    for (const QString& f : {pc, stick, home})
        EXPECT_EQ(lines(tree(f)), lines({"Acme - Site=site", "Cat - Shed=shed"})) << qPrintable(f);
}

// The marks this computer's runs replaced are kept small, the newest
// ones, and a line that does not read is left out.
TEST(SyncMemoryFiles, TheReplacedMarksKeptAreTheNewestAndFew)
{
    const QString records = testsupport::makeTempFolder(QStringLiteral("replaced"));
    const auto token = [](int i) { return QStringLiteral(".hourvane-pair-%1").arg(i, 12, 16, QChar(u'0')); };
    for (int run = 0; run < 3 * folderSync::kReplacedKept / 100; ++run) {
        QStringList tokens;
        for (int i = 0; i < 100; ++i)
            tokens << token(run * 100 + i);
        ASSERT_TRUE(folderSync::noteReplacedMarks(records, tokens, {"one", "two"}, nullptr));
    }
    QList<folderSync::ReplacedMark> kept = folderSync::readReplacedMarks(records);
    ASSERT_EQ(kept.size(), folderSync::kReplacedKept);
    EXPECT_EQ(kept.last().token, token(3 * folderSync::kReplacedKept - 1));
    EXPECT_EQ(kept.first().token, token(2 * folderSync::kReplacedKept));
    EXPECT_EQ(kept.first().ids, (std::array<QString, 2>{"one", "two"}));

    const QString file = records + "/" + folderSync::kReplacedFileName;
    QStringList lines = platform::readLines(file);
    lines[1] = "not a mark\tone\ttwo";
    lines[2] = token(1) + "\tone";
    testsupport::writeFile(file, (lines.join(u'\n') + u'\n').toUtf8());
    kept = folderSync::readReplacedMarks(records);
    EXPECT_EQ(kept.size(), folderSync::kReplacedKept - 2);
    testsupport::writeFile(file, "another file\n" + token(1).toUtf8() + "\tone\ttwo\n");
    EXPECT_TRUE(folderSync::readReplacedMarks(records).isEmpty());
}

// The golden files of the pair's memory (the fuzz target's starting
// inputs) read and write back byte for byte.
TEST(SyncMemoryFiles, TheGoldenFilesReadAndWriteBackByteForByte)
{
    const QString data = QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("data/sync/"));
    const QString out = testsupport::makeTempFolder(QStringLiteral("golden sync"));
    QString error;

    const folderSync::RecordRead read = folderSync::readRecord(data + "record");
    ASSERT_TRUE(read.record.has_value()) << qPrintable(read.problem);
    const folderSync::Record& record = *read.record;
    ASSERT_TRUE(folderSync::writeRecord(out + "/record", record.head.folder[0], record.head.folder[1],
                                        record.head.identity, record.entries, &error))
        << qPrintable(error);
    EXPECT_EQ(testsupport::readFile(out + "/record"), testsupport::readFile(data + "record"));

    QDir().mkpath(out + "/marked");
    ASSERT_TRUE(QFile::copy(data + "mark", out + "/marked/" + folderSync::kFolderMarkName));
    const std::optional<folderSync::Mark> mark = folderSync::readMark(out + "/marked");
    ASSERT_TRUE(mark.has_value());
    QDir().mkpath(out + "/again");
    ASSERT_TRUE(folderSync::writeMark(out + "/again", *mark, &error)) << qPrintable(error);
    EXPECT_EQ(testsupport::readFile(out + "/again/" + folderSync::kFolderMarkName), testsupport::readFile(data + "mark"));

    QDir().mkpath(out + "/records");
    ASSERT_TRUE(QFile::copy(data + "replaced", out + "/records/" + folderSync::kReplacedFileName));
    const QList<folderSync::ReplacedMark> replaced = folderSync::readReplacedMarks(out + "/records");
    ASSERT_EQ(replaced.size(), 1);
    QDir().mkpath(out + "/written");
    ASSERT_TRUE(folderSync::noteReplacedMarks(out + "/written", {replaced[0].token}, replaced[0].ids, &error))
        << qPrintable(error);
    EXPECT_EQ(testsupport::readFile(out + "/written/" + folderSync::kReplacedFileName),
              testsupport::readFile(data + "replaced"));
}

// ---- a folder synchronized before, met with no record that can be used -------------------------

// A run of another computer, which keeps and reads its records in
// `records` (a home copied from this computer took this one's with it).
folderSync::Report onOtherComputer(const QString& records, const std::function<folderSync::Report()>& run)
{
    const QString mine = folderSync::recordFolder();
    const QString kept = mine + " of this computer";
    EXPECT_TRUE(!QFileInfo::exists(mine) || QDir().rename(mine, kept));
    EXPECT_TRUE(!QFileInfo::exists(records) || QDir().rename(records, mine));
    const folderSync::Report report = run();
    EXPECT_TRUE(!QFileInfo::exists(mine) || QDir().rename(mine, records));
    EXPECT_TRUE(!QFileInfo::exists(kept) || QDir().rename(kept, mine));
    return report;
}

// Two folders that both hold marks of earlier synchronizations, with no
// record of this computer that can be used for the two, are never met as
// strangers: the run says that removals and renames could not be carried
// (naming a copy of a folder of a pair this computer ran since, and where
// that pair stands now), and removes nothing, so the project removed since
// is back in both. A folder that holds no mark is met without a word.
TEST_F(UsbStickTest, AFolderSynchronizedBeforeIsNeverMetAsAStranger)
{
    struct Seen {
        folderSync::Report report;
        QStringList says;   // what the message names; none: it says nothing more than "synchronized"
        QStringList folders; // the two folders of the run
        const char* back;   // a project that both then hold
    };
    const QString replaced = "holds the mark of a synchronization that a later one on this computer replaced";
    const struct {
        const char* what;
        std::function<Seen(const QString& home)> then;
    } cases[] = {
        {"the stick cloned and used at another path, the original back",
         [&](const QString&) {
             const QString stick1 = root + "/media/STICK1/Hourvane Projects";
             copyItems(stick, stick1);
             EXPECT_TRUE(QDir().rename(root + "/media/STICK", root + "/unplugged"));
             EXPECT_TRUE(QFile::remove(pc + "/P1"));
             EXPECT_EQ(folderSync::synchronize(pc, stick1).removed, (QList<folderSync::Displaced>{{"P1", 2}}));
             EXPECT_TRUE(QDir().rename(root + "/unplugged", root + "/media/STICK"));
             return Seen{sync(), {"Folder 2 " + replaced, QDir::toNativeSeparators(stick1)}, {pc, stick}, "P1"};
         }},
        {"a data folder restored from a copy made before the pair moved",
         [&](const QString& home) {
             const QString backup = root + "/backup/Hourvane Projects";
             const QString moved = root + "/moved/Hourvane Projects";
             copyItems(pc, backup);
             QDir().mkpath(root + "/moved");
             EXPECT_TRUE(QDir().rename(pc, moved));
             EXPECT_TRUE(folderSync::synchronize(moved, stick).notCarried.isEmpty());
             EXPECT_TRUE(QFile::remove(home + "/P2"));
             EXPECT_EQ(folderSync::synchronize(home, stick).removed.size(), 1);
             EXPECT_TRUE(QDir(moved).removeRecursively());
             copyItems(backup, pc);
             return Seen{sync(), {"Folder 1 " + replaced, QDir::toNativeSeparators(moved)}, {pc, stick}, "P2"};
         }},
        {"a home copied to a computer whose data folder stands elsewhere",
         [&](const QString&) {
             const QString office = root + "/office/Hourvane Projects";
             const QString records = root + "/office records";
             copyItems(pc, office);
             copyItems(folderSync::recordFolder(), records);
             EXPECT_TRUE(sync().notCarried.isEmpty());
             EXPECT_TRUE(QFile::remove(office + "/P3"));
             return Seen{onOtherComputer(records, [&] { return folderSync::synchronize(office, stick); }),
                         {"both folders hold marks of earlier synchronizations"},
                         {office, stick},
                         "P3"};
         }},
        {"a new empty data folder and the stick",
         [&](const QString&) {
             const QString fresh = root + "/fresh/Hourvane Projects";
             QDir().mkpath(fresh);
             return Seen{folderSync::synchronize(fresh, stick), {}, {fresh, stick}, "P0"};
         }},
        {"the data folder and a new stick",
         [&](const QString&) {
             const QString fresh = root + "/media/NEW/Hourvane Projects";
             QDir().mkpath(fresh);
             return Seen{folderSync::synchronize(pc, fresh), {}, {pc, fresh}, "P0"};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString home = again();
        for (const char* name : {"P0", "P1", "P2", "P3"})
            put(pc + "/" + name, QByteArray(name) + " sessions", at(0));
        ASSERT_TRUE(sync().failed.isEmpty());
        ASSERT_TRUE(folderSync::synchronize(home, stick).failed.isEmpty());

        const Seen seen = c.then(home);
        const std::string told = toldText(seen.report);
        EXPECT_TRUE(seen.report.failed.isEmpty()) << told;
        EXPECT_TRUE(seen.report.removed.isEmpty()) << told;
        EXPECT_EQ(folderSync::toldOf(seen.report).text.toStdString(),
                  (seen.says.isEmpty() ? folderSync::kDoneText : folderSync::kNotCarriedText).toStdString())
            << told;
        for (const QString& words : seen.says)
            EXPECT_TRUE(seen.report.notCarried.contains(words)) << qPrintable(words) << "\n" << told;
        for (const QString& f : seen.folders)
            EXPECT_TRUE(QFileInfo(f + "/" + seen.back).isFile()) << qPrintable(f);
    }
}

// A's home copied to B at the same paths; A removes a project and
// synchronizes; then B does. The stick's mark counts more runs than B's
// copy of the record knows: the stick is the newest folder, B's data folder
// the earlier copy, and the doubt says so, never the reverse.
TEST_F(UsbStickTest, ADoubtNamesTheFolderWhoseMarkCountsFewerRunsAsTheEarlierCopy)
{
    for (const char* name : {"P0", "P1", "P2"})
        put(pc + "/" + name, QByteArray(name) + " sessions", at(0));
    ASSERT_TRUE(sync().failed.isEmpty());
    const QString bData = root + "/B/Hourvane Projects";
    const QString bRecords = root + "/B records";
    copyItems(pc, bData);
    copyItems(folderSync::recordFolder(), bRecords);
    ASSERT_TRUE(QFile::remove(pc + "/P1"));
    ASSERT_TRUE(sync().notCarried.isEmpty());

    // B's data folder stands where A's does on A's computer.
    QDir().mkpath(root + "/A");
    ASSERT_TRUE(QDir().rename(pc, root + "/A/Hourvane Projects"));
    ASSERT_TRUE(QDir().rename(bData, pc));
    const folderSync::Report onB = onOtherComputer(bRecords, [&] { return sync(); });
    const std::string told = toldText(onB);
    EXPECT_EQ(folderSync::toldOf(onB).text, folderSync::kNotCarriedText) << told;
    EXPECT_TRUE(onB.notCarried.contains("Folder 2 lacks the mark that the last synchronization of the two left in it"))
        << told;
    EXPECT_FALSE(onB.notCarried.contains("it is this folder as it was before")) << told;
    EXPECT_TRUE(onB.notCarried.contains("Folder 1 is the earlier copy")) << told;
    EXPECT_TRUE(onB.removed.isEmpty()) << told;
    EXPECT_TRUE(QFileInfo(pc + "/P1").isFile());
}

// A stick cloned before a run of this computer, and used with another
// computer since, counts more runs than this computer's record knows, yet
// still holds the mark that run replaced: it is named as the copy made
// before that run, never the data folder as the earlier copy.
TEST_F(UsbStickTest, ACloneUsedElsewhereSinceIsNamedAsTheCopyMadeBeforeThisComputersRun)
{
    for (const char* name : {"P0", "P1", "P2"})
        put(pc + "/" + name, QByteArray(name) + " sessions", at(0));
    ASSERT_TRUE(sync().failed.isEmpty());
    const QString clone = root + "/clone/Hourvane Projects";
    copyItems(stick, clone);
    ASSERT_TRUE(QFile::remove(pc + "/P1"));
    ASSERT_TRUE(sync().notCarried.isEmpty());

    // The clone at the stick's place, synchronised twice with a second
    // computer's data folder.
    ASSERT_TRUE(QDir().rename(root + "/media/STICK", root + "/unplugged"));
    QDir().mkpath(root + "/media/STICK");
    ASSERT_TRUE(QDir().rename(clone, stick));
    const QString home = root + "/home/Hourvane Projects";
    QDir().mkpath(home);
    onOtherComputer(root + "/home records", [&] {
        EXPECT_TRUE(folderSync::synchronize(home, stick).failed.isEmpty());
        put(home + "/H1", "home sessions", at(0));
        return folderSync::synchronize(home, stick);
    });

    const folderSync::Report report = sync();
    const std::string told = toldText(report);
    EXPECT_EQ(folderSync::toldOf(report).text, folderSync::kNotCarriedText) << told;
    EXPECT_FALSE(report.notCarried.contains("is the earlier copy")) << told;
    EXPECT_TRUE(report.notCarried.contains("Folder 2 lacks the mark")) << told;
    EXPECT_TRUE(report.notCarried.contains("it is this folder as it was before")) << told;
    EXPECT_TRUE(report.removed.isEmpty()) << told;
}

// The data folder, synchronised with a Dropbox folder too, is backed up with
// its hidden files, synchronised for the first time with the stick, restored
// from the backup and synchronised twice with the Dropbox folder: its mark
// counts more runs than the stick's pair knows, all of them with the other
// pair. It is this folder as it was before, never the stick the earlier copy.
TEST_F(UsbStickTest, AFolderThatWentOnWithAnotherPairHereIsNamedAsItWasBefore)
{
    for (const char* name : {"P0", "P1", "P2"})
        put(pc + "/" + name, QByteArray(name) + " sessions", at(0));
    const QString dropbox = root + "/Dropbox/Hourvane Projects";
    QDir().mkpath(dropbox);
    ASSERT_TRUE(folderSync::synchronize(pc, dropbox).failed.isEmpty());
    const QString backup = root + "/backup/Hourvane Projects";
    copyItems(pc, backup);
    ASSERT_TRUE(sync().failed.isEmpty());
    ASSERT_TRUE(QDir(pc).removeRecursively());
    copyItems(backup, pc);
    for (int run = 0; run < 2; ++run)
        ASSERT_TRUE(folderSync::synchronize(pc, dropbox).notCarried.isEmpty()) << run;

    const folderSync::Report report = sync();
    const std::string told = toldText(report);
    EXPECT_EQ(folderSync::toldOf(report).text, folderSync::kNotCarriedText) << told;
    EXPECT_TRUE(report.notCarried.contains("Folder 1 lacks the mark")) << told;
    EXPECT_TRUE(report.notCarried.contains("it is this folder as it was before")) << told;
    EXPECT_FALSE(report.notCarried.contains("Folder 2 is the earlier copy")) << told;
    EXPECT_TRUE(report.removed.isEmpty()) << told;
}

// A run killed after writing its record, before the pair's earlier mark
// went: the next run removes that mark from both folders and notes it
// among the marks this computer replaced, so a clone of the stick made
// before the killed run, met later at another path, is named as the copy
// made before a later run of the pair, never with the general words.
TEST_F(UsbStickTest, ARunKilledBetweenItsRecordAndItsTidyUpIsTidiedByTheNextRun)
{
    for (const char* name : {"P0", "P1", "P2"})
        put(pc + "/" + name, QByteArray(name) + " sessions", at(0));
    ASSERT_TRUE(sync().failed.isEmpty());
    const QStringList first = pairMarks(pc);
    ASSERT_EQ(first.size(), 1);
    const QString clone = root + "/media/CLONE/Hourvane Projects";
    copyItems(stick, clone);

    ASSERT_TRUE(QFile::remove(pc + "/P1"));
    bool killed = false;
    try {
        const testsupport::StopAt stop("record written");
        sync();
    } catch (const testsupport::Stopped&) {
        killed = true;
    }
    ASSERT_TRUE(killed);
    for (const QString& f : {pc, stick})
        ASSERT_EQ(pairMarks(f).size(), 2) << qPrintable(f);

    const folderSync::Report next = sync();
    EXPECT_TRUE(next.notCarried.isEmpty()) << toldText(next);
    for (const QString& f : {pc, stick}) {
        EXPECT_EQ(pairMarks(f).size(), 1) << qPrintable(f);
        EXPECT_FALSE(pairMarks(f).contains(first.first())) << qPrintable(f);
    }

    ASSERT_TRUE(QDir().rename(root + "/media/STICK", root + "/unplugged"));
    const folderSync::Report withClone = folderSync::synchronize(pc, clone);
    const std::string told = toldText(withClone);
    EXPECT_TRUE(withClone.notCarried.contains(
        "Folder 2 holds the mark of a synchronization that a later one on this computer replaced (\"" + first.first() +
        "\"): it is a copy, made before that later synchronization"))
        << told;
    EXPECT_TRUE(withClone.removed.isEmpty()) << told;
}

// Three computers on one stick: this one works a while with a clone of the
// stick at another path while the other two go on with the stick, then
// comes back to it. The stick holds the mark this computer's run with the
// clone replaced, but has been synchronized since, elsewhere: the run
// removes nothing and says so, never that the stick is a copy made before.
TEST_F(UsbStickTest, TheOriginalStickThatWentOnElsewhereIsNeverNamedAnEarlierCopy)
{
    for (const char* name : {"P0", "P1", "P2"})
        put(pc + "/" + name, QByteArray(name) + " sessions", at(0));
    ASSERT_TRUE(sync().failed.isEmpty());
    const QString home = root + "/home/Hourvane Projects";
    const QString office = root + "/office/Hourvane Projects";
    QDir().mkpath(home);
    QDir().mkpath(office);
    onOtherComputer(root + "/home records", [&] { return folderSync::synchronize(home, stick); });
    onOtherComputer(root + "/office records", [&] { return folderSync::synchronize(office, stick); });

    const QString clone = root + "/media/CLONE/Hourvane Projects";
    copyItems(stick, clone);
    ASSERT_TRUE(QDir().rename(root + "/media/STICK", root + "/unplugged"));
    for (int run = 0; run < 2; ++run)
        EXPECT_TRUE(folderSync::synchronize(pc, clone).notCarried.isEmpty()) << run;
    ASSERT_TRUE(QDir().rename(root + "/media/CLONE", root + "/clone unplugged"));
    ASSERT_TRUE(QDir().rename(root + "/unplugged", root + "/media/STICK"));
    put(home + "/H1", "home sessions", at(5));
    onOtherComputer(root + "/home records", [&] { return folderSync::synchronize(home, stick); });
    onOtherComputer(root + "/office records", [&] { return folderSync::synchronize(office, stick); });

    const folderSync::Report report = sync();
    const std::string told = toldText(report);
    EXPECT_EQ(folderSync::toldOf(report).text, folderSync::kNotCarriedText) << told;
    EXPECT_TRUE(report.notCarried.contains(
        "Folder 2 holds the mark of a synchronization that a later one on this computer replaced"))
        << told;
    EXPECT_TRUE(report.notCarried.contains("it was synchronized elsewhere since")) << told;
    EXPECT_FALSE(report.notCarried.contains("it is a copy")) << told;
    EXPECT_FALSE(report.notCarried.contains("earlier copy")) << told;
    EXPECT_TRUE(report.removed.isEmpty()) << told;
    EXPECT_TRUE(QFileInfo(pc + "/H1").isFile());
}

} // namespace
