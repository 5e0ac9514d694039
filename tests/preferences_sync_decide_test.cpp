// What a synchronisation does with each item: the newer of two that
// differ without a record, the change of the side that changed, the newer
// of two changes (the other kept in the Trash, named), a removal or a
// rename carried unless the other side changed the item, client lists
// merged; a project file cut short never put over a whole one.

#include "FakeServices.h"
#include "SyncTestSupport.h"
#include "TestSupport.h"
#include "WholeProjectFile.h"

#include "platform/Files.h"
#include "platform/Text.h"
#include "preferences/FolderSync.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectHistory.h"
#include "projectfile/ProjectValues.h"
#include "settings/ClientStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

using namespace synctest;

TEST_F(FolderSyncTest, EachFolderEndsWithTheNewerVersionOfEveryItemAtEveryDepth)
{
    const struct {
        const char* what;
        const char* path;
        const char* inOne; // nullptr: missing
        QDateTime timeOne;
        const char* inTwo;
        QDateTime timeTwo;
        const char* expected;
    } files[] = {
        {"only in folder 1", "Acme - Site", "site v1", kOld, nullptr, kOld, "site v1"},
        {"only in folder 2", "Bob - Roof", nullptr, kOld, "roof v1", kOld, "roof v1"},
        {"newer in folder 1", "Cat - Shed", "shed new", kNew, "shed old", kOld, "shed new"},
        {"newer in folder 2", "Dan - Deck", "deck old", kOld, "deck new", kNew, "deck new"},
        {"equal and unchanged", "Eve - Gate", "gate", kOld, "gate", kOld, "gate"},
        {"equal times, other size: folder 2", "Fay - Wall", "wall!", kOld, "wall", kOld, "wall"},
        {"hidden file", ".settings", "hidden", kOld, nullptr, kOld, "hidden"},
        // A newer file inside folders that are older on the other side, and
        // newer files on both sides in one folder.
        {"deep, newer in 1", "Project Notes/2026/Acme - Site Notes", "notes new", kNew, "notes old", kOld,
         "notes new"},
        {"deep, newer in 2", "Project Notes/2026/Bob - Roof Notes", "roof old", kOld, "roof new", kNew,
         "roof new"},
        {"deep, only in 2", "Project Notes/2026/Cat - Shed Notes", nullptr, kOld, "shed notes", kNew,
         "shed notes"},
        {"folder only in 1", "File Lists/Acme - Site", "links", kOld, nullptr, kOld, "links"},
    };
    for (const auto& f : files) {
        if (f.inOne)
            put(one + "/" + f.path, f.inOne, f.timeOne);
        if (f.inTwo)
            put(two + "/" + f.path, f.inTwo, f.timeTwo);
    }
    // The folders themselves: folder 2's is newer, folder 1 holds the newer file.
    folderAt(one + "/Project Notes/2026", kOld);
    folderAt(two + "/Project Notes/2026", kNew);
    QDir().mkpath(two + "/Empty");

    std::vector<int> passes;
    const folderSync::Report report =
        folderSync::synchronize(one, two, [&](int pass, qint64 done, qint64 total) {
            EXPECT_LE(done, total);
            if (passes.empty() || passes.back() != pass)
                passes.push_back(pass);
            return true;
        });
    EXPECT_FALSE(report.cancelled);
    EXPECT_TRUE(report.failed.isEmpty()) << qPrintable(report.failed.join('\n'));
    EXPECT_EQ(passes, (std::vector<int>{1, 2}));

    for (const auto& f : files)
        for (const QString& folder : {one, two}) {
            const QString path = folder + "/" + f.path;
            EXPECT_EQ(testsupport::readFile(path), QByteArray(f.expected)) << f.what << " in " << qPrintable(folder);
        }
    // Copies keep their time, so both sides agree and a second run has
    // nothing to do.
    EXPECT_EQ(timeOf(one + "/Cat - Shed"), kNew.toMSecsSinceEpoch());
    EXPECT_EQ(timeOf(one + "/Dan - Deck"), kNew.toMSecsSinceEpoch());
    EXPECT_TRUE(QFileInfo(one + "/Empty").isDir());
    EXPECT_EQ(tree(one), tree(two));
    EXPECT_FALSE(holdsLeftovers(root));
    const folderSync::Report again = folderSync::synchronize(one, two);
    EXPECT_EQ(again.copied, 0);
}

TEST_F(FolderSyncTest, AFileAgainstAFolderOfItsNameGoesToTheNewer)
{
    // Folder 1's folder is newer than folder 2's file: the file is replaced.
    put(one + "/Notes/a", "a");
    folderAt(one + "/Notes", kNew);
    put(two + "/Notes", "old file", kOld);
    // Folder 2's file is newer than folder 1's folder: the folder, with what
    // it holds, goes to the Trash (never deleted), the file takes its place.
    put(one + "/Lists/b", "b");
    folderAt(one + "/Lists", kOld);
    put(two + "/Lists", "new file", kNew);

    const folderSync::Report report = folderSync::synchronize(one, two);
    EXPECT_TRUE(report.failed.isEmpty()) << qPrintable(report.failed.join('\n'));
    EXPECT_EQ(report.trashed, 2);
    for (const QString& folder : {one, two}) {
        EXPECT_EQ(testsupport::readFile(folder + "/Notes/a"), "a") << qPrintable(folder);
        EXPECT_EQ(testsupport::readFile(folder + "/Lists"), "new file") << qPrintable(folder);
    }
    // The losing file is kept in the Trash too, each under a name that
    // says whose version it is.
    EXPECT_EQ(trashNames(), (QStringList{"Lists (the version of Folder 1)", "Notes (the version of Folder 2)"}));
    EXPECT_EQ(testsupport::readFile(testsupport::trashFolder() + "/Lists (the version of Folder 1)/b"), "b");
    EXPECT_EQ(testsupport::readFile(testsupport::trashFolder() + "/Notes (the version of Folder 2)"), "old file");
}

TEST_F(FolderSyncTest, WithoutARecordTheOlderOfTwoVersionsGoesToTheTrashAndIsNamed)
{
    // Never synchronised with each other: each differing file is settled by
    // its time, and the version it displaces is kept in the Trash.
    put(one + "/Acme - Site", "acme new", kNew);
    put(two + "/Acme - Site", "acme old", kOld);
    put(one + "/Bob - Roof", "bob old", kOld);
    put(two + "/Bob - Roof", "bob new", kNew);
    put(one + "/Cat - Shed", "cat one", kOld); // equal times: Folder 2's
    put(two + "/Cat - Shed", "cat two", kOld);
    put(one + "/Dan - Deck", "same", kOld); // the same bytes: nothing displaced
    put(two + "/Dan - Deck", "same", kNew);
    put(one + "/Notes", "a file", kOld); // a file against a newer folder
    put(two + "/Notes/Acme", "notes");
    folderAt(two + "/Notes", kNew);

    const folderSync::Report report = folderSync::synchronize(one, two);
    EXPECT_TRUE(report.failed.isEmpty()) << qPrintable(report.failed.join('\n'));
    for (const QString& folder : {one, two})
        EXPECT_EQ(lines(tree(folder)), lines({"Acme - Site=acme new", "Bob - Roof=bob new", "Cat - Shed=cat two",
                                             "Dan - Deck=same", "Notes/", "Notes/Acme=notes"}))
            << qPrintable(folder);
    QStringList trash = trashContents();
    trash.sort();
    EXPECT_EQ(lines(trash), lines({"a file", "acme old", "bob old", "cat one"}));
    EXPECT_EQ(report.differed, (QList<folderSync::Displaced>{
                                   {"Acme - Site", 2}, {"Bob - Roof", 1}, {"Cat - Shed", 1}, {"Notes", 1}}));
}

// A whole project file with two sessions, and the same cut short inside its
// footer, as a writer that crashed or a transfer that stopped leaves it.
QByteArray wholeProject()
{
    projectfile::ProjectData d;
    d.rate = "60.00";
    d.status = "In Progress";
    for (const char* day : {"2026-03-02", "2026-03-03"}) {
        projectfile::Row r = projectfile::emptyRow(projectfile::kSessionColumns);
        r.cells = {day, "9:00 AM", "10:00 AM", "0", "60", "60.00", "60.00", "Work", "60", "notbilled", "", "", ""};
        d.sessions << r;
    }
    return (projectfile::writeProjectLines(d).join(u'\n') + u'\n').toUtf8();
}

QByteArray cutProject()
{
    const QStringList lines = QString::fromUtf8(wholeProject()).split(u'\n');
    return (lines.mid(0, int(projectfile::endOfRowsIndex(lines)) + 8).join(u'\n') + u'\n').toUtf8();
}

// A project file cut short (or emptied) that is newer than the whole one
// in the other folder, in the data folder or on the stick, at a pair's
// first run or after one: neither changes, the whole one stays where it
// is, and the run names the file and the folder holding the whole one;
// until the user mends it, every run does the same. Then a copy of the
// whole one over it is carried as any change.
TEST_F(UsbStickTest, AProjectFileCutShortIsNeverPutOverTheWholeOne)
{
    const QString name = "Acme - Site";
    const struct {
        const char* what;
        bool recorded;  // the pair synchronized the whole file before
        bool onStick;   // the file cut short is on the stick (Folder 2)
        QByteArray cut; // what it holds
    } cases[] = {
        {"cut in the data folder, first run", false, false, cutProject()},
        {"cut on the stick, first run", false, true, cutProject()},
        {"cut in the data folder after a run", true, false, cutProject()},
        {"cut on the stick after a run", true, true, cutProject()},
        {"emptied on the stick after a run", true, true, QByteArray()},
        {"emptied in the data folder, first run", false, false, QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        again();
        const QString cutAt = (c.onStick ? stick : pc) + "/" + name;
        const QString wholeAt = (c.onStick ? pc : stick) + "/" + name;
        put(pc + "/Bob - Roof", "roof", at(0));
        put(wholeAt, wholeProject(), at(0));
        if (c.recorded)
            ASSERT_TRUE(sync().failed.isEmpty());
        put(cutAt, c.cut, at(30));

        for (int run = 0; run < 2; ++run) {
            const folderSync::Report report = sync();
            const folderSync::Told told = folderSync::toldOf(report);
            EXPECT_EQ(told.text, folderSync::kCutLeftText) << toldText(report);
            EXPECT_EQ(report.cutLeft, QList<folderSync::Displaced>({{name, c.onStick ? 1 : 2}}));
            EXPECT_TRUE(told.detail.contains(name + " (whole in Folder " + (c.onStick ? "1" : "2") + ")"))
                << toldText(report);
            EXPECT_TRUE(told.detail.contains("copy the whole one over the one cut short")) << toldText(report);
            EXPECT_TRUE(report.differed.isEmpty() && report.bothChanged.isEmpty()) << toldText(report);
            EXPECT_EQ(testsupport::readFile(wholeAt), wholeProject());
            EXPECT_EQ(testsupport::readFile(cutAt), c.cut);
            EXPECT_EQ(testsupport::readFile(stick + "/Bob - Roof"), "roof");
            EXPECT_TRUE(trashNames().isEmpty()) << lines(trashNames());
        }
        // Mended by hand: the whole one copied over it, with a new time.
        put(cutAt, wholeProject(), at(40));
        const folderSync::Report mended = sync();
        EXPECT_EQ(folderSync::toldOf(mended).text, folderSync::kDoneText) << toldText(mended);
        EXPECT_TRUE(trashNames().isEmpty()) << lines(trashNames());
    }
}

// A project file cut short with no whole copy in either folder is carried
// as any file, and named; a whole one newer than one cut short is carried
// over it as ever, the one cut short kept in the Trash.
TEST_F(UsbStickTest, AProjectFileCutShortWithNoWholeCopyIsCarriedAndNamed)
{
    put(pc + "/Acme - Site", cutProject(), at(30));
    put(pc + "/Bob - Roof", cutProject(), at(0));
    put(stick + "/Bob - Roof", wholeProject(), at(30));
    const folderSync::Report report = sync();
    EXPECT_EQ(report.cutCarried, QList<folderSync::Displaced>({{"Acme - Site", 1}})) << toldText(report);
    EXPECT_TRUE(report.cutLeft.isEmpty()) << toldText(report);
    EXPECT_TRUE(folderSync::toldOf(report).detail.contains("Acme - Site (from Folder 1)")) << toldText(report);
    for (const QString& f : {pc, stick}) {
        EXPECT_EQ(testsupport::readFile(f + "/Acme - Site"), cutProject());
        EXPECT_EQ(testsupport::readFile(f + "/Bob - Roof"), wholeProject());
    }
    EXPECT_EQ(report.differed, QList<folderSync::Displaced>({{"Bob - Roof", 1}}));
}

// A project removed on one computer while another folder's copy of it
// was cut short (a crash, a stick pulled out): the cut copy is no change
// of the user's, so the removal stands. It goes to the Trash, named, and
// never comes back into the folder the project was removed from; the
// project's side files go with the removal, and the removal reaches the
// other computer's whole copy. Also where an earlier run had told the cut
// copy (and so kept it looking changed).
TEST_F(UsbStickTest, AProjectRemovedWhileACopyIsCutShortStaysRemoved)
{
    const QString name = "Acme - Site";
    const QStringList sides{"File Lists/Acme - Site", "Project Notes/Acme - Site Notes"};
    const struct {
        const char* what;
        bool cutOnStick; // A removes it, the stick's copy is cut; else B removes it, A's copy is cut
        bool toldFirst;  // A's run told the cut copy before the removal
    } cases[] = {
        {"removed on A, cut on the stick", true, false},
        {"removed on A, cut on the stick, told first", true, true},
        {"removed on B, cut on A", false, false},
        {"removed on B, cut on A, told first", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString home = again();
        put(pc + "/" + name, wholeProject(), at(0));
        for (const QString& side : sides)
            put(pc + "/" + side, "side of " + side.toUtf8(), at(0));
        put(pc + "/Bob - Roof", "roof", at(0));
        ASSERT_TRUE(sync().failed.isEmpty());
        ASSERT_TRUE(folderSync::synchronize(home, stick).failed.isEmpty());
        put((c.cutOnStick ? stick : pc) + "/" + name, cutProject(), at(30));
        if (c.toldFirst) {
            const folderSync::Report told = sync();
            ASSERT_EQ(told.cutLeft, QList<folderSync::Displaced>({{name, c.cutOnStick ? 1 : 2}})) << toldText(told);
        }
        // The user removes the project, as the manager does: its side
        // files with it.
        const QString remover = c.cutOnStick ? pc : home;
        for (const QString& item : QStringList{name} + sides)
            ASSERT_TRUE(QFile::remove(remover + "/" + item));
        if (!c.cutOnStick)
            ASSERT_TRUE(folderSync::synchronize(home, stick).failed.isEmpty());

        const folderSync::Report report = sync();
        const folderSync::Told told = folderSync::toldOf(report);
        EXPECT_EQ(told.text, folderSync::kDoneText) << toldText(report);
        EXPECT_EQ(report.cutRemoved, QList<folderSync::Displaced>({{name, c.cutOnStick ? 2 : 1}})) << toldText(report);
        EXPECT_TRUE(told.detail.contains(name + (c.cutOnStick ? " (from Folder 2)" : " (from Folder 1)")))
            << toldText(report);
        EXPECT_TRUE(told.detail.contains("the removal stands")) << toldText(report);
        EXPECT_TRUE(report.keptChanged.isEmpty() && report.cutLeft.isEmpty() && report.cutCarried.isEmpty())
            << toldText(report);
        const folderSync::Report onB = folderSync::synchronize(home, stick);
        EXPECT_EQ(folderSync::toldOf(onB).text, folderSync::kDoneText) << toldText(onB);
        const std::string left = lines({"Bob - Roof=roof", "File Lists/", "Project Notes/"});
        EXPECT_TRUE(onB.cutLeft.isEmpty()) << toldText(onB);
        for (const QString& f : {pc, stick, home})
            EXPECT_EQ(lines(tree(f)), left) << qPrintable(f);
        // Nothing is lost: the cut copy, and a whole one the removal
        // reached, are in the Trash.
        const QStringList trash = trashContents();
        EXPECT_TRUE(trash.contains(QString::fromUtf8(cutProject())));
        EXPECT_TRUE(trash.contains(QString::fromUtf8(wholeProject())));
        // Nothing is left to do, and nothing comes back.
        for (const QString& computer : {pc, home}) {
            const folderSync::Report next = folderSync::synchronize(computer, stick);
            EXPECT_EQ(next.copied + next.trashed, 0) << qPrintable(computer) << toldText(next);
            EXPECT_EQ(folderSync::toldOf(next).text, folderSync::kDoneText) << toldText(next);
        }
        for (const QString& f : {pc, stick, home})
            EXPECT_EQ(lines(tree(f)), left) << qPrintable(f);
    }
}

// A project that both folders came to hold since the last run (copied in
// by hand, or renamed alike in letter case on both), whole in the data
// folder and cut short on the stick: told at every run; once the user
// removes the whole one, the removal stands against the one cut short.
TEST_F(UsbStickTest, AProjectNewOnBothSidesAndCutShortOnOneStaysRemovedOnceRemoved)
{
    const QString name = "Acme - Site";
    put(pc + "/Bob - Roof", wholeProject(), at(0));
    ASSERT_TRUE(sync().failed.isEmpty());
    put(pc + "/" + name, wholeProject(), at(10));
    put(stick + "/" + name, cutProject(), at(20));
    for (int run = 0; run < 2; ++run) {
        const folderSync::Report told = sync();
        EXPECT_EQ(told.cutLeft, QList<folderSync::Displaced>({{name, 1}})) << toldText(told);
    }
    ASSERT_TRUE(QFile::remove(pc + "/" + name));
    const folderSync::Report removed = sync();
    EXPECT_EQ(removed.cutRemoved, QList<folderSync::Displaced>({{name, 2}})) << toldText(removed);
    EXPECT_TRUE(removed.cutCarried.isEmpty()) << toldText(removed);
    const folderSync::Report next = sync();
    EXPECT_EQ(next.copied + next.trashed, 0) << toldText(next);
    for (const QString& f : {pc, stick})
        EXPECT_EQ(lines(tree(f)), lines({"Bob - Roof=" + QString::fromUtf8(wholeProject())})) << qPrintable(f);
    EXPECT_TRUE(trashContents().contains(QString::fromUtf8(cutProject())));
}

// A copy cut right after footer line 12, 21 or 31 (a stick pulled out, a
// crash) holds, byte for byte, a whole file of an older layout; its
// payments, and for 12 and 21 lines its notes, are gone. Against a whole
// copy of the present layout it is no change of the user's: it is named
// as cut short, every run, and the whole copies of both computers stay as
// they are. A cut after footer line 25 (whole in no layout) is the
// control. Both folders with the format marker of the present layout, or
// neither: the other copy alone tells it.
TEST_F(UsbStickTest, ACopyCutAtTheEndOfAnOlderFooterNeverReplacesAWholeOne)
{
    const QString name = "Acme - Site";
    const QByteArray whole = testsupport::wholeProjectFile("site notes", 2);
    for (const int line : {12, 21, 31, 25}) {
        for (const bool onStick : {true, false}) {
            for (const bool marked : {true, false}) {
                SCOPED_TRACE(testing::Message() << "cut after footer line " << line
                                                << (onStick ? " on the stick" : " on A")
                                                << (marked ? ", folders marked" : ""));
                const QString home = again();
                if (marked)
                    for (const QString& f : {pc, stick, home})
                        put(f + "/" + projectfile::kDataFormatMarkerName, "4.5 Format\n");
                put(pc + "/" + name, whole, at(0));
                ASSERT_TRUE(sync().failed.isEmpty());
                ASSERT_TRUE(folderSync::synchronize(home, stick).failed.isEmpty());
                const QByteArray cut = testsupport::endingAtFooterLine(whole, line);
                ASSERT_TRUE(whole.startsWith(cut));
                put((onStick ? stick : pc) + "/" + name, cut, at(30));

                for (int run = 0; run < 2; ++run) {
                    const folderSync::Report report = sync();
                    EXPECT_EQ(folderSync::toldOf(report).text, folderSync::kCutLeftText) << toldText(report);
                    EXPECT_EQ(report.cutLeft, QList<folderSync::Displaced>({{name, onStick ? 1 : 2}}))
                        << toldText(report);
                }
                const folderSync::Report onB = folderSync::synchronize(home, stick);
                EXPECT_TRUE(onB.cutCarried.isEmpty() && onB.bothChanged.isEmpty()) << toldText(onB);
                EXPECT_EQ(testsupport::readFile((onStick ? pc : stick) + "/" + name), whole);
                EXPECT_EQ(testsupport::readFile((onStick ? stick : pc) + "/" + name), cut);
                EXPECT_EQ(testsupport::readFile(home + "/" + name), whole);
                EXPECT_TRUE(trashNames().isEmpty()) << lines(trashNames());
            }
        }
    }
}

// A file of an older layout where nothing tells of the present one (no
// copy of the present layout beside it, no format marker in either
// folder) is carried as the whole project it is. Synchronised with a
// folder of the present layout it may be a present file cut there: with
// no whole copy to keep, it is carried, and named as cut short.
TEST_F(UsbStickTest, AProjectOfAnOlderLayoutIsCarriedAsItIsAndNamedWhereItMayBeCut)
{
    const QString name = "Acme - Site";
    const QByteArray whole = testsupport::wholeProjectFile("site notes", 2);
    const QByteArray older = testsupport::endingAtFooterLine(whole, 21);
    const struct {
        const char* what;
        bool marked;     // A's folder holds the format marker
        QByteArray had;  // what both folders held at the last run ("" for nothing)
        QByteArray onA;  // what A holds now
        bool named;      // told as cut short
    } cases[] = {
        {"new on A", false, "", older, false},
        {"new on A, in a folder of the present layout", true, "", older, true},
        {"changed on A over an older one", false, testsupport::endingAtFooterLine(whole, 12), older, false},
        {"changed on A to the present layout", true, older, whole, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        again();
        put(pc + "/Bob - Roof", whole, at(0));
        if (c.marked)
            put(pc + "/" + projectfile::kDataFormatMarkerName, "4.5 Format\n");
        if (!c.had.isEmpty()) {
            put(pc + "/" + name, c.had, at(0));
            ASSERT_TRUE(sync().failed.isEmpty());
        }
        put(pc + "/" + name, c.onA, at(30));
        const folderSync::Report report = sync();
        EXPECT_TRUE(report.failed.isEmpty() && report.cutLeft.isEmpty()) << toldText(report);
        EXPECT_EQ(report.cutCarried,
                  c.named ? QList<folderSync::Displaced>({{name, 1}}) : QList<folderSync::Displaced>())
            << toldText(report);
        EXPECT_EQ(testsupport::readFile(stick + "/" + name), c.onA);
    }
}

// A edits a project, and later the stick's copy of it is cut short (or cut
// right after an older footer's last line); or B's edit reached the stick
// and A's copy is cut later. The whole edit is carried over the copy cut
// short, which goes to the Trash, named, and reaches the other computer:
// it never waits behind the cut copy.
TEST_F(UsbStickTest, AWholeEditIsCarriedOverALaterCopyCutShort)
{
    const QString name = "Acme - Site";
    const QByteArray before = testsupport::wholeProjectFile("before", 2);
    const QByteArray edited = testsupport::wholeProjectFile("edited", 2);
    const struct {
        const char* what;
        bool editOnA;  // A edits and the stick's copy is cut; else B edits and A's copy is cut
        QByteArray cut;
    } cases[] = {
        {"edited on A, cut on the stick", true, testsupport::endingAtFooterLine(before, 25)},
        {"edited on A, cut on the stick after footer line 12", true, testsupport::endingAtFooterLine(before, 12)},
        {"edited on B, cut on A", false, before.left(before.size() / 2)},
        {"edited on B, cut on A after footer line 31", false, testsupport::endingAtFooterLine(before, 31)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString home = again();
        put(pc + "/" + name, before, at(0));
        ASSERT_TRUE(sync().failed.isEmpty());
        ASSERT_TRUE(folderSync::synchronize(home, stick).failed.isEmpty());
        if (c.editOnA) {
            put(pc + "/" + name, edited, at(10));
            put(stick + "/" + name, c.cut, at(20));
        } else {
            put(home + "/" + name, edited, at(10));
            ASSERT_TRUE(folderSync::synchronize(home, stick).failed.isEmpty());
            put(pc + "/" + name, c.cut, at(20));
        }

        const folderSync::Report report = sync();
        EXPECT_EQ(folderSync::toldOf(report).text, folderSync::kDoneText) << toldText(report);
        EXPECT_TRUE(report.cutLeft.isEmpty()) << toldText(report);
        EXPECT_TRUE(folderSync::toldOf(report).detail.contains(
            QStringLiteral("%1 (cut short in Folder %2)").arg(name).arg(c.editOnA ? 2 : 1)))
            << toldText(report);
        EXPECT_TRUE(trashContents().contains(QString::fromUtf8(c.cut))) << lines(trashContents());
        EXPECT_TRUE(trashNames().contains(name + QStringLiteral(" (the version of Folder %1)").arg(c.editOnA ? 2 : 1)))
            << lines(trashNames());
        const folderSync::Report onB = folderSync::synchronize(home, stick);
        EXPECT_TRUE(onB.failed.isEmpty() && onB.cutLeft.isEmpty()) << toldText(onB);
        for (const QString& f : {pc, stick, home})
            EXPECT_EQ(testsupport::readFile(f + "/" + name), edited) << qPrintable(f);
        const folderSync::Report next = sync();
        EXPECT_EQ(next.copied + next.trashed, 0) << toldText(next);
    }
}

// Random work on two computers, A and B, each synchronising with one
// stick: projects edited, renamed in letter case with their link lists
// (now and then into a decomposed Unicode form), removed with them, and
// copies cut short in any folder (a crash, a stick pulled out; now and then
// right after an older footer's last line), with runs in between in any
// order, then each computer's twice. No run loses a
// whole version that any folder or the Trash held before it; no folder
// ends with two names of one project, or a link list under another name
// than its project's; and a project removed where every folder held it
// alike (or cut short), with no change of the other computer's waiting,
// and touched since by nothing but damage, ends removed from every folder. HV_SYNC_ROUNDS runs more rounds.
TEST_F(UsbStickTest, RandomWorkOnTwoComputersLosesNothingAndRemovalsStand)
{
    const QStringList bases{QString::fromUtf8("Acme - Caf\xc3\xa9"), "Bob - Roof", "Cat - Shed"};
    const int rounds = qEnvironmentVariableIsSet("HV_SYNC_ROUNDS") ? qEnvironmentVariableIntValue("HV_SYNC_ROUNDS") : 6;
    const QRegularExpression versionMark(QStringLiteral("version-\\d+-end"));
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        std::mt19937 random(9100 + round);
        const auto pick = [&random](int n) { return int(random() % unsigned(n)); };
        const QString home = again();
        const QString folders[3] = {pc, home, stick};
        // The computers' data folders, of the present layout.
        for (const QString& f : {pc, home})
            put(f + "/" + projectfile::kDataFormatMarkerName, "4.5 Format\n");
        const auto nameIn = [](const QString& folder, const QString& base) {
            for (const QString& name : platform::folderEntries(folder))
                if (platform::sameName(name, base))
                    return name;
            return QString();
        };
        // The versions of projects held whole in any folder or the Trash.
        const auto wholeVersions = [&] {
            std::set<QString> found;
            QStringList places{testsupport::trashFolder()};
            for (const QString& f : folders)
                places << f;
            for (const QString& place : places) {
                QDirIterator it(place, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
                while (it.hasNext()) {
                    const QString file = it.next();
                    const QRegularExpressionMatch m = versionMark.match(QString::fromUtf8(testsupport::readFile(file)));
                    if (m.hasMatch() && projectfile::readsWhole(file) == true)
                        found.insert(m.captured());
                }
            }
            return found;
        };
        int version = 0;
        int minute = 0;
        std::map<QString, bool> removedClean; // by base: removed where all agreed, untouched since
        std::map<QString, bool> pending[2];   // by base: edited or renamed on a computer since its last run
        for (const QString& base : bases) {
            put(pc + "/" + base, testsupport::wholeProjectFile(QStringLiteral("version-%1-end").arg(++version)), at(0));
            put(pc + "/File Lists/" + base, "links of " + base.toUtf8(), at(0));
        }
        // Projects no one touches: a folder that lacks most of what it held
        // is taken for one made anew, and its removals are not carried.
        for (int n = 0; n < 8; ++n)
            put(pc + QStringLiteral("/Dan - Job %1").arg(n), testsupport::wholeProjectFile("job"), at(0));
        ASSERT_TRUE(sync().failed.isEmpty());
        ASSERT_TRUE(folderSync::synchronize(home, stick).failed.isEmpty());
        QStringList done;
        for (int step = 0; step < 16; ++step) {
            minute += 5;
            const int c = pick(2); // A or B
            const QString folder = folders[c];
            const QString base = bases[pick(int(bases.size()))];
            const QString name = nameIn(folder, base);
            const int action = pick(6);
            if (action == 0 || action == 1) { // a run
                const std::set<QString> before = wholeVersions();
                const folderSync::Report r = folderSync::synchronize(folder, stick);
                EXPECT_TRUE(r.failed.isEmpty()) << lines(done) << toldText(r);
                const std::set<QString> after = wholeVersions();
                for (const QString& v : before)
                    EXPECT_TRUE(after.count(v)) << qPrintable(v) << " lost by the run of " << c << "\n" << lines(done);
                done << QStringLiteral("run %1").arg(c) + QString::fromStdString(toldText(r)).replace(u'\n', u' ');
                pending[c].clear();
                continue;
            }
            if (name.isEmpty())
                continue;
            if (action == 2) { // an edit
                put(folder + "/" + name, testsupport::wholeProjectFile(QStringLiteral("version-%1-end").arg(++version)),
                    at(minute));
                removedClean[base] = false;
                pending[c][base] = true;
                done << QStringLiteral("edit %1 on %2").arg(name).arg(c);
            } else if (action == 3) { // damage, here or on the stick
                const QString where = pick(2) ? folder : stick;
                const QString cut = nameIn(where, base);
                if (cut.isEmpty())
                    continue;
                QByteArray bytes = testsupport::readFile(where + "/" + cut);
                // Now and then right after an older footer's last line: the
                // bytes of a whole file of that layout.
                const int olderEnd = pick(3) == 0 ? projectfile::kOlderFooterLineCounts[pick(3)] : 0;
                if (olderEnd && projectfile::wholenessOf(where + "/" + cut) == projectfile::Wholeness::Present) {
                    put(where + "/" + cut, testsupport::endingAtFooterLine(bytes, olderEnd), at(minute));
                } else {
                    qsizetype keep = bytes.size() / 2;
                    do
                        put(where + "/" + cut, bytes.left(keep--), at(minute));
                    while (keep > 0 && projectfile::readsWhole(where + "/" + cut) == true);
                }
                done << QStringLiteral("cut %1 in %2%3")
                            .arg(cut, where == stick ? "stick" : QString::number(c),
                                 olderEnd ? QStringLiteral(" after footer line %1").arg(olderEnd) : QString());
            } else if (action == 4) { // a rename in letter case, with the link list
                const QString forms[] = {base, base.toUpper(), base.toLower(),
                                         base.toLower().normalized(QString::NormalizationForm_D)};
                const QString to = forms[pick(4)];
                if (to == name)
                    continue;
                ASSERT_TRUE(platform::renameItem(folder + "/" + name, folder + "/" + to));
                const QString list = nameIn(folder + "/File Lists", base);
                if (!list.isEmpty())
                    ASSERT_TRUE(platform::renameItem(folder + "/File Lists/" + list, folder + "/File Lists/" + to));
                removedClean[base] = false;
                pending[c][base] = true;
                done << QStringLiteral("rename %1 to %2 on %3").arg(name, to).arg(c);
            } else { // removed, with its link list
                // Every folder holds it alike (or cut short), and the other
                // computer has not changed or renamed it since its last run.
                const QByteArray bytes = testsupport::readFile(folder + "/" + name);
                bool agreed = !pending[1 - c][base];
                for (const QString& f : folders) {
                    const QString there = nameIn(f, base);
                    if (!there.isEmpty() && (there != name || (testsupport::readFile(f + "/" + there) != bytes &&
                                                                projectfile::readsWhole(f + "/" + there) == true)))
                        agreed = false;
                }
                ASSERT_TRUE(QFile::remove(folder + "/" + name));
                QFile::remove(folder + "/File Lists/" + nameIn(folder + "/File Lists", base));
                removedClean[base] = agreed;
                done << QStringLiteral("remove %1 on %2%3").arg(name).arg(c).arg(agreed ? " (all agreed)" : "");
            }
        }
        for (const int c : {0, 1, 0, 1}) {
            const std::set<QString> before = wholeVersions();
            const folderSync::Report r = folderSync::synchronize(folders[c], stick);
            EXPECT_TRUE(r.failed.isEmpty()) << lines(done) << toldText(r);
            const std::set<QString> after = wholeVersions();
            for (const QString& v : before)
                EXPECT_TRUE(after.count(v)) << qPrintable(v) << " lost by the last runs\n" << lines(done);
        }
        for (const QString& f : folders) {
            const QStringList names = platform::folderEntries(f);
            const QStringList lists = platform::folderEntries(f + "/File Lists");
            for (const QString& base : bases) {
                QStringList projects, listed;
                for (const QString& n : names)
                    if (platform::sameName(n, base))
                        projects << n;
                for (const QString& n : lists)
                    if (platform::sameName(n, base))
                        listed << n;
                EXPECT_LE(projects.size(), 1) << lines(projects) << "\n" << lines(done);
                if (projects.size() == 1)
                    for (const QString& l : listed)
                        EXPECT_EQ(l, projects.first()) << qPrintable(f) << "\n" << lines(done);
                if (removedClean[base])
                    EXPECT_TRUE(projects.isEmpty()) << qPrintable(f) << " " << lines(projects) << "\n" << lines(done);
            }
        }
    }
}

TEST_F(TwoComputersTest, AProjectEditedOnBothKeepsTheLaterEditAndTheOtherInTheTrashNamed)
{
    const struct {
        const char* what;
        int mMinute, lMinute;
        const char* kept;
        const char* displaced;
        int displacedFolder; // of L's run: 1 is L's folder, 2 the shared one (M's edit)
    } cases[] = {
        {"L's edit later", 10, 20, "status On Hold", "status Paid", 2},
        {"M's edit later", 20, 10, "status Paid", "status On Hold", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        put(m + "/Acme - Site", "status Open", at(0));
        put(m + "/Bob - Roof", "roof", at(0));
        shareWhatMHolds();
        put(m + "/Acme - Site", "status Paid", at(c.mMinute));
        put(l + "/Acme - Site", "status On Hold", at(c.lMinute));

        EXPECT_TRUE(syncM().bothChanged.isEmpty());
        const folderSync::Report onL = syncL();
        const folderSync::Report lastM = syncM();
        EXPECT_TRUE(onL.failed.isEmpty()) << qPrintable(onL.failed.join('\n'));
        for (const QString& f : {m, l, shared})
            EXPECT_EQ(lines(tree(f)), lines({QStringLiteral("Acme - Site=") + c.kept, "Bob - Roof=roof"}))
                << qPrintable(f);
        EXPECT_TRUE(trashContents().contains(QString::fromUtf8(c.displaced)));
        EXPECT_EQ(onL.bothChanged, (QList<folderSync::Displaced>{{"Acme - Site", c.displacedFolder}}));
        // The window names it.
        const folderSync::Told told = folderSync::toldOf(onL);
        EXPECT_EQ(told.text, folderSync::kDoneText);
        EXPECT_TRUE(told.detail.contains(QStringLiteral("Acme - Site (the version of Folder %1)").arg(c.displacedFolder)))
            << qPrintable(told.detail);
        EXPECT_TRUE(lastM.bothChanged.isEmpty());
    }
}

TEST_F(TwoComputersTest, ClientsAddedOnBothComputersAreKeptOnBoth)
{
    const QString ann = clientLine("Ann");
    const struct {
        const char* what;
        QStringList onM, onL; // after each computer's edit (L's is the later)
        QStringList expected;
        QList<folderSync::Displaced> named; // the other list in the Trash
        QStringList merged;
    } cases[] = {
        {"a client added on each", {ann, clientLine("Birch")}, {ann, clientLine("Cobalt")},
         {ann, clientLine("Birch"), clientLine("Cobalt")}, {}, {PrefsModule::kClientFileName}},
        {"one client changed on each: the later details",
         {clientLine("Ann", "555 0100")},
         {clientLine("Ann", "555 0199")},
         {clientLine("Ann", "555 0199")},
         {{PrefsModule::kClientFileName, 2}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        const QString clients = "/" + PrefsModule::kClientFileName;
        put(m + clients, clientFile({ann}), at(0));
        shareWhatMHolds();
        put(m + clients, clientFile(c.onM), at(10));
        put(l + clients, clientFile(c.onL), at(20));

        syncM();
        const folderSync::Report onL = syncL();
        syncM();
        EXPECT_TRUE(onL.failed.isEmpty()) << qPrintable(onL.failed.join('\n'));
        QStringList expected = c.expected;
        expected.sort();
        for (const QString& f : {m, l, shared})
            EXPECT_EQ(lines(sortedLines(f + clients)), lines(expected)) << qPrintable(f);
        EXPECT_EQ(onL.bothChanged, c.named);
        EXPECT_EQ(lines(onL.mergedLists), lines(c.merged));
        // Every client line anyone wrote is in place or in the Trash.
        const QString everything = trashContents().join(u'\n') + u'\n' + QString::fromUtf8(testsupport::readFile(m + clients));
        for (const QString& line : c.onM + c.onL)
            EXPECT_TRUE(everything.contains(line)) << qPrintable(line);
    }
}

TEST_F(TwoComputersTest, ProjectHistoriesWrittenOnBothComputersAreJoinedOnBoth)
{
    // Each computer recorded an event of its own since the last run: every
    // folder holds both once, neither taken for the other's version.
    const QString history = "/" + projectfile::kProjectHistoryFileName;
    const QString made = "m-1\tmade\t\tAcme - Site\t2026-01-05T09:00:00.000Z\tm";
    const QString onM = "m-2\trenamed\tAcme - Site\tAcme - Web\t2026-01-05T09:10:00.000Z\tm";
    const QString onL = "l-1\tremoved\tBob - Roof\t\t2026-01-05T09:20:00.000Z\tl";
    fresh();
    put(m + history, (made + "\n").toUtf8(), at(0));
    shareWhatMHolds();
    put(m + history, (made + "\n" + onM + "\n").toUtf8(), at(10));
    put(l + history, (made + "\n" + onL + "\n").toUtf8(), at(20));

    syncM();
    const folderSync::Report onLRun = syncL();
    syncM();
    EXPECT_TRUE(onLRun.failed.isEmpty()) << qPrintable(onLRun.failed.join('\n'));
    EXPECT_TRUE(onLRun.bothChanged.isEmpty());
    for (const QString& f : {m, l, shared}) {
        const QList<projectfile::ProjectEvent> events = projectfile::readProjectHistory(f);
        EXPECT_EQ(projectfile::eventIds(events), (QSet<QString>{"m-1", "m-2", "l-1"})) << qPrintable(f);
        EXPECT_EQ(events.size(), 3) << qPrintable(f);
    }
}

TEST_F(TwoComputersTest, RenamesAndRemovalsOnOneComputerCarryToEveryFolder)
{
    const QString outside = root + "/outside";
    put(outside + "/plan.pdf", "plan");
    put(m + "/Acme - Site", "site", at(0));
    put(m + "/File Lists/Acme - Site", "site links", at(0));
    put(m + "/Bob - Roof", "roof", at(0));
    // A project as the writer writes it: a change of the user's.
    const QByteArray deck = testsupport::wholeProjectFile("deck");
    const QByteArray deckChanged = testsupport::wholeProjectFile("deck changed on L");
    put(m + "/Dan - Deck", deck, at(0));
    put(m + "/Project Notes/Eve - Gate Notes", "gate notes", at(0));
    put(m + "/Cat - Shed", "upper", at(0)); // case twins: two projects
    put(m + "/cat - shed", "lower", at(0));
    QFile::link(outside + "/plan.pdf", m + "/plan");
    shareWhatMHolds();

    // On M: a project renamed (with its side file), one removed, a folder
    // removed, one of the twins removed, a link removed. On L: a project
    // that M removes is changed.
    ASSERT_TRUE(QFile::rename(m + "/Acme - Site", m + "/Acme - Website"));
    ASSERT_TRUE(QFile::rename(m + "/File Lists/Acme - Site", m + "/File Lists/Acme - Website"));
    ASSERT_TRUE(QFile::remove(m + "/Bob - Roof"));
    ASSERT_TRUE(QFile::remove(m + "/Dan - Deck"));
    ASSERT_TRUE(QDir(m + "/Project Notes").removeRecursively());
    ASSERT_TRUE(QFile::remove(m + "/cat - shed"));
    ASSERT_TRUE(QFile::remove(m + "/plan"));
    put(l + "/Dan - Deck", deckChanged, at(30));

    const folderSync::Report firstM = syncM();
    const folderSync::Report onL = syncL();
    syncM();
    for (const QString& f : {m, l, shared})
        EXPECT_EQ(lines(tree(f)), lines({"Acme - Website=site", "Cat - Shed=upper",
                                        "Dan - Deck=" + QString::fromUtf8(deckChanged), "File Lists/",
                                        "File Lists/Acme - Website=site links"}))
            << qPrintable(f);
    EXPECT_EQ(lines(tree(outside)), "plan.pdf=plan");
    // What went away is in the Trash (from the shared folder and from L's).
    const QStringList trash = trashContents();
    for (const char* content : {"site", "site links", "roof", "gate notes", "lower"})
        EXPECT_EQ(trash.count(QString::fromUtf8(content)), 2) << content;
    EXPECT_EQ(trash.count(QString::fromUtf8(deck)), 1); // from the shared folder; L's was changed there
    const QList<folderSync::Displaced> removedOnL{{"Acme - Site", 1}, {"Bob - Roof", 1}, {"File Lists/Acme - Site", 1},
                                                  {"Project Notes", 1}, {"cat - shed", 1}, {"plan", 1}};
    EXPECT_EQ(onL.removed, removedOnL);
    EXPECT_EQ(lines(onL.keptChanged), "Dan - Deck");
    EXPECT_EQ(firstM.removed.size(), 7); // the same, and Dan's, from the shared folder
    EXPECT_TRUE(folderSync::toldOf(onL).detail.contains("Bob - Roof (from Folder 1)"));
}

} // namespace
