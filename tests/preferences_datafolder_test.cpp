// Care of the data folder: the synchronisation of two project folders, the
// backup location, backing up now, restoring, and moving the data folder
// into Dropbox and back, through their plain functions and through the
// preferences and synchronisation windows.

#include "FakeServices.h"
#include "TestSupport.h"

#include "app/App.h"
#include "app/WindowPositions.h"
#include "manager/ProjectList.h"
#include "platform/CalendarStore.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Windows.h"
#include "preferences/DataFolderCare.h"
#include "preferences/FolderSync.h"
#include "preferences/PrefsWindow2.h"
#include "preferences/syncWindow.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectwindow/logWindow.h"
#include "settings/Backup.h"
#include "settings/ClientStore.h"
#include "settings/FileManager.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"
#include "sidewindows/SideFiles.h"
#include "sidewindows/fileWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <functional>
#include <ostream>

// Displaced items shown as such when an expectation fails.
namespace folderSync {
static void PrintTo(const Displaced& d, std::ostream* os) { *os << d.path.toStdString() << " of Folder " << d.folder; }
} // namespace folderSync

namespace {

using testsupport::tree;

const QDateTime kOld(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
const QDateTime kNew(QDate(2026, 3, 7), QTime(17, 30), Qt::UTC);

// A file with its content and its modification time.
void put(const QString& path, const QByteArray& bytes, const QDateTime& time = kOld)
{
    testsupport::writeFile(path, bytes);
    ASSERT_TRUE(platform::setModified(path, time.toMSecsSinceEpoch())) << qPrintable(path);
}

void folderAt(const QString& path, const QDateTime& time)
{
    QDir().mkpath(path);
    platform::setModified(path, time.toMSecsSinceEpoch());
}

qint64 timeOf(const QString& path) { return platform::itemInfo(path).modified; }

// Whether any copy in the making was left behind below a folder.
bool holdsLeftovers(const QString& folder)
{
    for (const QString& item : tree(folder))
        if (item.contains(QStringLiteral(".hourvane-")))
            return true;
    return false;
}

QStringList trashNames()
{
    return QDir(testsupport::trashFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

// A list of texts, one a line, as an expectation that fails shows it.
std::string lines(const QStringList& texts) { return texts.join(u'\n').toStdString(); }

// The content of every file in the Trash, at any depth.
QStringList trashContents()
{
    QStringList contents;
    for (const QString& item : tree(testsupport::trashFolder()))
        if (const qsizetype eq = item.indexOf(u'='); eq >= 0)
            contents << item.mid(eq + 1);
    return contents;
}

void closeAndDelete(QWidget* w)
{
    if (w)
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---- the synchronisation -------------------------------------------------------------------------

class FolderSyncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = testsupport::makeTempFolder(QStringLiteral("sync"));
        one = root + "/mac/Hourvane Projects";
        two = root + "/laptop/Hourvane Projects";
        QDir().mkpath(one);
        QDir().mkpath(two);
    }
    QString root, one, two;
};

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

TEST_F(FolderSyncTest, LinksAreCopiedAsLinksAndNeverFollowed)
{
    const QString outside = root + "/outside";
    put(outside + "/secret", "outside the folders");
    QFile::link(outside, one + "/to outside");
    QFile::link(outside + "/secret", one + "/secret link");

    const folderSync::Report report = folderSync::synchronize(one, two);
    EXPECT_TRUE(report.failed.isEmpty()) << qPrintable(report.failed.join('\n'));
    EXPECT_EQ(platform::itemInfo(two + "/to outside").kind, platform::ItemKind::Link);
    EXPECT_EQ(platform::linkText(two + "/to outside"), outside);
    EXPECT_EQ(platform::itemInfo(two + "/secret link").kind, platform::ItemKind::Link);
    EXPECT_EQ(tree(outside), QStringList{"secret=outside the folders"});
}

TEST_F(FolderSyncTest, TheChecksRefuseTheSameFolderANestedOneAndWrongNames)
{
    put(one + "/Acme - Site", "1");
    put(two + "/Bob - Roof", "2");
    QDir().mkpath(root + "/link");
    QFile::link(one, root + "/link/Hourvane Projects");
    QDir().mkpath(one + "/Backups/Hourvane Projects");
    QDir().mkpath(root + "/Other");
    QDir().mkpath(root + "/case/hourvane projects");
    const QStringList before1 = tree(one);
    const QStringList before2 = tree(two);

    const struct {
        QString a, b, error;
    } cases[] = {
        {one, root + "/missing/Hourvane Projects", folderSync::kFolder2MissingText},
        {QString(), two, folderSync::kFolder1MissingText},
        {one, one + "/", folderSync::kSameFolderText},
        {one, root + "/link/Hourvane Projects", folderSync::kSameFolderText},
        {root + "/Other", two, folderSync::kFolder1NameText},
        {one, root + "/Other", folderSync::kFolder2NameText},
        {one, one + "/Backups/Hourvane Projects", folderSync::kNestedText},
        {one + "/Backups/Hourvane Projects", one, folderSync::kNestedText},
        {root + "/case/hourvane projects", two, QString()}, // letter case does not matter
        {one, two, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(folderSync::checkFolders(c.a, c.b).error, c.error) << qPrintable(c.a + " | " + c.b);
    EXPECT_EQ(tree(one), before1);
    EXPECT_EQ(tree(two), before2);
}

TEST_F(FolderSyncTest, StoppingLeavesOnlyCompleteFiles)
{
    for (int i = 0; i < 20; ++i) {
        put(one + QStringLiteral("/Client - P%1").arg(i), QByteArray(5000 + i, 'a' + char(i % 26)), kNew);
        put(two + QStringLiteral("/Client - P%1").arg(i), "old", kOld);
    }
    qint64 steps = 0;
    const folderSync::Report report = folderSync::synchronize(one, two, [&](int, qint64, qint64) { return ++steps < 7; });
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(steps, 7);
    EXPECT_EQ(report.copied, 7);
    // Each file of folder 2 is either the old one or the whole new one.
    int replaced = 0;
    for (int i = 0; i < 20; ++i) {
        const QByteArray now = testsupport::readFile(two + QStringLiteral("/Client - P%1").arg(i));
        EXPECT_TRUE(now == "old" || now == QByteArray(5000 + i, 'a' + char(i % 26))) << i;
        replaced += now != "old";
    }
    EXPECT_EQ(replaced, 7);
    EXPECT_FALSE(holdsLeftovers(root));
}

TEST_F(FolderSyncTest, AnItemThatCannotBeCopiedIsReportedAndTheRestGoesOn)
{
    put(one + "/Acme - Site", "site");
    ASSERT_EQ(::mkfifo(QFile::encodeName(one + "/pipe").constData(), 0600), 0);
    const folderSync::Report report = folderSync::synchronize(one, two);
    ASSERT_EQ(report.failed.size(), 1);
    EXPECT_TRUE(report.failed.first().startsWith(one + "/pipe")) << qPrintable(report.failed.first());
    EXPECT_EQ(testsupport::readFile(two + "/Acme - Site"), "site");
}

TEST_F(FolderSyncTest, ItemsOfTheUsersNamedLikeOnesInTheMakingAreSynchronizedAndLeftAlone)
{
    put(one + "/Acme - Site", "site");
    put(one + "/.hourvane-copy-draft.txt", "draft");
    put(one + "/.hourvane-copy-notes/Acme - Site", "notes");
    QDir().mkpath(one + "/.hourvane-copy-empty");
    const QStringList mine = tree(one);
    // A copy in the making that a stopped run did leave.
    put(two + "/.hourvane-copy-0123456789ab", "a copy cut short");

    // A start whose data folder holds them leaves them and says nothing.
    PrefsModule::gDataFolder = one;
    dataFolderCare::removeLeftovers(one);
    EXPECT_TRUE(fakeServices().messages.isEmpty()) << qPrintable(fakeServices().messages.join('\n'));
    EXPECT_EQ(tree(one), mine);

    // A run carries them as any other items.
    const folderSync::Report report = folderSync::synchronize(one, two);
    EXPECT_TRUE(report.failed.isEmpty()) << qPrintable(report.failed.join('\n'));
    EXPECT_TRUE(report.leftovers.isEmpty()) << qPrintable(report.leftovers.join('\n'));
    for (const QString& folder : {one, two})
        EXPECT_EQ(lines(tree(folder)), lines(mine)) << qPrintable(folder);
    EXPECT_TRUE(trashNames().isEmpty());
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

// ---- two computers and a shared folder -----------------------------------------------------------

QDateTime at(int minutes) { return kOld.addSecs(60 * qint64(minutes)); }

QString clientLine(const char* name, const char* phone = "")
{
    return QString::fromUtf8(name) + u'\t' + QString::fromUtf8(phone) + QStringLiteral("\t\t\t\t\t");
}

QByteArray clientFile(const QStringList& lines) { return (lines.join(u'\n') + u'\n').toUtf8(); }

// The non-empty lines of a file, sorted.
QStringList sortedLines(const QString& path)
{
    QStringList lines = QString::fromUtf8(testsupport::readFile(path)).split(u'\n', Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

// Two computers, M and L, each synchronising its data folder with one
// shared folder, as a user of two computers does: M, then L, then M.
class TwoComputersTest : public ::testing::Test {
protected:
    void SetUp() override { fresh(); }
    // New folders (and an empty Trash), for one more case of a table.
    void fresh()
    {
        QDir(testsupport::trashFolder()).removeRecursively();
        root = testsupport::makeTempFolder(QStringLiteral("computers"));
        m = root + "/M/Hourvane Projects";
        l = root + "/L/Hourvane Projects";
        shared = root + "/shared/Hourvane Projects";
        for (const QString& f : {m, l, shared})
            QDir().mkpath(f);
    }
    folderSync::Report syncM(const folderSync::Step& step = {}) { return folderSync::synchronize(m, shared, step); }
    folderSync::Report syncL(const folderSync::Step& step = {}) { return folderSync::synchronize(l, shared, step); }
    // Every folder holds the files of M's, after a first M, L.
    void shareWhatMHolds()
    {
        EXPECT_TRUE(syncM().failed.isEmpty());
        EXPECT_TRUE(syncL().failed.isEmpty());
        ASSERT_EQ(tree(l), tree(m));
    }
    QString root, m, l, shared;
};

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

// A rounding changed on one computer writes none of its projects: a
// session added on the other computer to a project this one never opened
// reaches every folder, and only the version it replaced goes to the Trash.
TEST_F(TwoComputersTest, ARoundingChangedOnOneComputerLosesNoSessionAddedOnTheOther)
{
    const auto session = [](const char* start, const char* end, const char* minutes, const char* amount) {
        projectfile::Row r;
        r.cells = QStringList{"2026-11-02", start, end, "0", "", "60.00", amount, "Work", minutes,
                              "notbilled", "", "", ""};
        return r;
    };
    projectfile::ProjectData d;
    d.rate = "60.00";
    d.status = "In Progress";
    d.statusDate = "2026-11-02";
    d.taxRate = "0";
    d.sessions << session("9:00 AM", "9:50 AM", "50", "50.00");
    const auto bytes = [&d] { return projectfile::writeProjectLines(d).join(u'\n').toUtf8() + '\n'; };
    put(m + "/Acme - Site", bytes(), at(0));
    shareWhatMHolds();

    // On L, a two-hour session.
    d.sessions << session("1:00 PM", "3:00 PM", "120", "120.00");
    const QByteArray withSession = bytes();
    put(l + "/Acme - Site", withSession, at(20));

    // On M, later, the rounding turned on; the project is never opened.
    PrefsModule::gDataFolder = m;
    Globals::gRoundOn = false;
    Globals::gRoundAmount = 15;
    PrefsWindow2* w = PrefsWindow2::showPreferences();
    w->CheckBox6->setChecked(true);
    w->PopupMenu1->setCurrentIndex(w->PopupMenu1->findText("30"));
    closeAndDelete(w);
    EXPECT_EQ(timeOf(m + "/Acme - Site"), at(0).toMSecsSinceEpoch());

    EXPECT_TRUE(syncM().bothChanged.isEmpty());
    EXPECT_TRUE(syncL().bothChanged.isEmpty());
    EXPECT_TRUE(syncM().bothChanged.isEmpty());
    for (const QString& f : {m, l, shared})
        EXPECT_EQ(testsupport::readFile(f + "/Acme - Site"), withSession) << qPrintable(f);
    // Only the version the session replaced went to the Trash.
    for (const QString& item : tree(testsupport::trashFolder()))
        EXPECT_FALSE(item.contains("120.00")) << qPrintable(item);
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

TEST_F(TwoComputersTest, AnEditMadeAfterReceivingAFileFromAClockAheadIsCarried)
{
    put(m + "/Acme - Site", "first", at(0));
    shareWhatMHolds();
    // L's clock runs five minutes ahead: its edit at 10 real minutes says 15.
    put(l + "/Acme - Site", "L's edit", at(15));
    syncL();
    syncM();
    ASSERT_EQ(testsupport::readFile(m + "/Acme - Site"), "L's edit");
    // M edits at 12 real minutes, earlier than L's file says.
    put(m + "/Acme - Site", "M's later edit", at(12));
    const folderSync::Report report = syncM();
    syncL();
    for (const QString& f : {m, l, shared})
        EXPECT_EQ(lines(tree(f)), "Acme - Site=M's later edit") << qPrintable(f);
    EXPECT_TRUE(report.bothChanged.isEmpty());
    EXPECT_TRUE(report.differed.isEmpty());
}

TEST_F(TwoComputersTest, RenamesAndRemovalsOnOneComputerCarryToEveryFolder)
{
    const QString outside = root + "/outside";
    put(outside + "/plan.pdf", "plan");
    put(m + "/Acme - Site", "site", at(0));
    put(m + "/File Lists/Acme - Site", "site links", at(0));
    put(m + "/Bob - Roof", "roof", at(0));
    put(m + "/Dan - Deck", "deck", at(0));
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
    put(l + "/Dan - Deck", "deck changed on L", at(30));

    const folderSync::Report firstM = syncM();
    const folderSync::Report onL = syncL();
    syncM();
    for (const QString& f : {m, l, shared})
        EXPECT_EQ(lines(tree(f)), lines({"Acme - Website=site", "Cat - Shed=upper", "Dan - Deck=deck changed on L",
                                        "File Lists/", "File Lists/Acme - Website=site links"}))
            << qPrintable(f);
    EXPECT_EQ(lines(tree(outside)), "plan.pdf=plan");
    // What went away is in the Trash (from the shared folder and from L's).
    const QStringList trash = trashContents();
    for (const char* content : {"site", "site links", "roof", "gate notes", "lower"})
        EXPECT_EQ(trash.count(QString::fromUtf8(content)), 2) << content;
    EXPECT_EQ(trash.count("deck"), 1); // from the shared folder; L's was changed there
    const QList<folderSync::Displaced> removedOnL{{"Acme - Site", 1}, {"Bob - Roof", 1}, {"File Lists/Acme - Site", 1},
                                                  {"Project Notes", 1}, {"cat - shed", 1}, {"plan", 1}};
    EXPECT_EQ(onL.removed, removedOnL);
    EXPECT_EQ(lines(onL.keptChanged), "Dan - Deck");
    EXPECT_EQ(firstM.removed.size(), 7); // the same, and Dan's, from the shared folder
    EXPECT_TRUE(folderSync::toldOf(onL).detail.contains("Bob - Roof (from Folder 1)"));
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

// A run of M, L, M over an edit on both sides, clients added on both, a
// rename on M, a project added on L, and a file and a folder that became
// the other kind on one side. One of the runs is stopped at a
// step (as a crash would stop it, or by a full disk); then the runs go on
// complete. Nothing may be lost: the end is as without the stop, and every
// version that left its place is in the Trash.
TEST_F(TwoComputersTest, ARunStoppedAtAnyStepAndThenCompletedLosesNothing)
{
    const QString clients = "/" + PrefsModule::kClientFileName;
    const auto prepare = [&] {
        fresh();
        put(m + "/Acme - Site", "status Open", at(0));
        put(m + "/Bob - Roof", "roof", at(0));
        put(m + "/File Lists/Bob - Roof", "roof links", at(0));
        put(m + clients, clientFile({clientLine("Ann")}), at(0));
        put(m + "/Notes", "notes file", at(0));
        put(m + "/Old Lists/x", "old list x", at(0));
        shareWhatMHolds();
        put(m + "/Acme - Site", "status Paid", at(10));
        put(l + "/Acme - Site", "status On Hold", at(20));
        put(m + clients, clientFile({clientLine("Ann"), clientLine("Birch")}), at(11));
        put(l + clients, clientFile({clientLine("Ann"), clientLine("Cobalt")}), at(21));
        QFile::rename(m + "/Bob - Roof", m + "/Bob - New Roof");
        QFile::rename(m + "/File Lists/Bob - Roof", m + "/File Lists/Bob - New Roof");
        put(l + "/Cat - Shed", "shed", at(22));
        QFile::remove(l + "/Notes");
        put(l + "/Notes/a", "notes a", at(23));
        QDir(m + "/Old Lists").removeRecursively();
        put(m + "/Old Lists", "list file", at(12));
    };
    const QStringList expected{"Acme - Site=status On Hold",
                               "Bob - New Roof=roof",
                               "Cat - Shed=shed",
                               "File Lists/",
                               "File Lists/Bob - New Roof=roof links",
                               "Notes/",
                               "Notes/a=notes a",
                               "Old Lists=list file"};
    QStringList expectedClients{clientLine("Ann"), clientLine("Birch"), clientLine("Cobalt")};
    expectedClients.sort();
    const auto run = [&](int which, const folderSync::Step& step) {
        return which == 1 ? syncL(step) : syncM(step);
    };
    const auto checkEnd = [&] {
        for (const QString& f : {m, l, shared}) {
            QStringList held = tree(f);
            held.removeIf([](const QString& item) { return item.startsWith(PrefsModule::kClientFileName); });
            EXPECT_EQ(lines(held), lines(expected)) << qPrintable(f);
            EXPECT_EQ(lines(sortedLines(f + clients)), lines(expectedClients)) << qPrintable(f);
        }
        EXPECT_FALSE(holdsLeftovers(root));
        // M's edit left the shared folder and M's; the first version left
        // the shared folder (L's own edit replaced it there).
        const QStringList trash = trashContents();
        EXPECT_EQ(trash.count("status Paid"), 2);
        EXPECT_EQ(trash.count("status Open"), 1);
        EXPECT_EQ(trash.count("notes file"), 2);
        EXPECT_EQ(trash.count("old list x"), 2);
    };

    const auto writeAll = [](int fd, const char* data, qint64 size) { return qint64(::write(fd, data, size_t(size))); };
    // The items each run visits and the pieces it writes, counted on runs
    // without a stop.
    prepare();
    qint64 steps[3] = {0, 0, 0};
    int writes[3] = {0, 0, 0};
    for (int which = 0; which < 3; ++which) {
        platform::writeSome = [&, which](int fd, const char* data, qint64 size) {
            ++writes[which];
            return writeAll(fd, data, size);
        };
        run(which, [&](int, qint64, qint64) { return ++steps[which] > 0; });
    }
    platform::writeSome = writeAll;
    checkEnd();

    for (int which = 0; which < 3; ++which) {
        struct Stop {
            QString what;
            std::function<folderSync::Report()> stopped;
        };
        std::vector<Stop> stops;
        for (qint64 k = 1; k <= steps[which]; ++k)
            stops.push_back({QStringLiteral("after item %1").arg(k), [&, which, k] {
                                 qint64 n = 0;
                                 return run(which, [&](int, qint64, qint64) {
                                     if (++n == k)
                                         throw testsupport::Stopped{};
                                     return true;
                                 });
                             }});
        for (const QString& step : testsupport::kStopSteps)
            stops.push_back({QStringLiteral("at ") + step, [&, which, step] {
                                 const testsupport::StopAt stop(step);
                                 return run(which, {});
                             }});
        for (int k = 1; k <= writes[which]; ++k)
            stops.push_back({QStringLiteral("disk full from write %1").arg(k), [&, which, k] {
                                 int written = 0;
                                 platform::writeSome = [&written, k, writeAll](int fd, const char* data, qint64 size) {
                                     if (++written >= k) {
                                         errno = ENOSPC;
                                         return qint64(-1);
                                     }
                                     return writeAll(fd, data, size);
                                 };
                                 const folderSync::Report report = run(which, {});
                                 platform::writeSome = writeAll;
                                 return report;
                             }});
        stops.push_back({QStringLiteral("the Trash refusing"), [&, which] {
                             fakeServices().trashFails = true;
                             const folderSync::Report report = run(which, {});
                             fakeServices().trashFails = false;
                             return report;
                         }});
        for (const Stop& stop : stops) {
            SCOPED_TRACE(QStringLiteral("run %1 stopped %2").arg(which).arg(stop.what).toStdString());
            prepare();
            for (int before = 0; before < which; ++before)
                run(before, {});
            try {
                stop.stopped();
            } catch (const testsupport::Stopped&) {
            }
            for (int after = which; after < 3; ++after) {
                const folderSync::Report report = run(after, {});
                EXPECT_TRUE(report.failed.isEmpty()) << qPrintable(report.failed.join('\n'));
                // What a stop between placing a copy and trashing the old
                // version left aside is in the Trash now, and named.
                if (after == which && stop.what == QLatin1String("at placed"))
                    EXPECT_EQ(report.leftovers.size(), 1);
            }
            checkEnd();
        }
    }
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

// The desktop's own Trash refusing (its information folder another
// user's, as after a file manager run with sudo): told with why, and every
// version stays where it was.
TEST_F(TwoComputersTest, ATrashThatRefusesIsToldAndEveryVersionStaysInItsPlace)
{
    put(m + "/Acme - Site", "status Open", at(0));
    put(m + "/Bob - Roof", "roof", at(0));
    ASSERT_TRUE(syncM().failed.isEmpty());
    put(m + "/Acme - Site", "status Paid", at(10));
    put(shared + "/Acme - Site", "status On Hold", at(20));
    ASSERT_TRUE(QFile::remove(m + "/Bob - Roof"));
    const testsupport::RefusingDesktopTrash refusing;
    const QString trash = testsupport::desktopTrashFolder();
    const folderSync::Report report = syncM();

    EXPECT_EQ(testsupport::readFile(m + "/Acme - Site"), "status Paid");
    EXPECT_EQ(testsupport::readFile(shared + "/Acme - Site"), "status On Hold");
    EXPECT_EQ(testsupport::readFile(shared + "/Bob - Roof"), "roof");
    EXPECT_TRUE(QDir(trash + "/files").isEmpty());
    const folderSync::Told told = folderSync::toldOf(report);
    EXPECT_EQ(told.text, folderSync::kFailedText);
    ASSERT_EQ(report.failed.size(), 2) << qPrintable(told.detail);
    for (const QString& failure : report.failed)
        EXPECT_TRUE(failure.contains("could not be moved to the Trash (the Trash's information folder ") &&
                    failure.contains(QString::fromLocal8Bit(std::strerror(EACCES))))
            << qPrintable(failure);
}

// ---- a USB stick ---------------------------------------------------------------------------------

// A computer's data folder synchronised with a folder on a USB stick, which
// a second computer synchronises with too.
class UsbStickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = testsupport::makeTempFolder(QStringLiteral("stick"));
        pc = root + "/pc/Hourvane Projects";
        stick = root + "/media/STICK/Hourvane Projects";
        QDir().mkpath(pc);
        QDir().mkpath(stick);
    }
    folderSync::Report sync() { return folderSync::synchronize(pc, stick); }
    // New folders and an empty Trash, for one more case of a table, with
    // a second computer's data folder at home, which it gives.
    QString again()
    {
        SetUp();
        QDir(testsupport::trashFolder()).removeRecursively();
        const QString home = root + "/home/Hourvane Projects";
        QDir().mkpath(home);
        return home;
    }
    // Every item of a folder copied into another, each keeping its time,
    // as a copy of the disk block by block holds them.
    static void copyItems(const QString& from, const QString& to)
    {
        QDir().mkpath(to);
        ASSERT_TRUE(fileManagerModule::mergeFolder(from, to).ok());
    }
    // The stick unplugged and plugged in again: on a FAT disk the folder
    // has another number at each plugging.
    void replug()
    {
        const QString before = platform::itemIdentity(stick);
        copyItems(stick, root + "/replugged");
        ASSERT_TRUE(QDir(stick).removeRecursively());
        ASSERT_TRUE(QDir().rename(root + "/replugged", stick));
        ASSERT_NE(platform::itemIdentity(stick), before);
    }
    QString root, pc, stick;
};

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

TEST_F(UsbStickTest, AnOlderVersionPutInPlaceIsNeverCarriedSilently)
{
    put(pc + "/Acme - Site", "sessions to May", at(10));
    ASSERT_TRUE(sync().failed.isEmpty());
    // An older version copied onto the stick with its time, or an edit on
    // a computer whose clock is behind.
    put(stick + "/Acme - Site", "sessions to March", at(0));

    const folderSync::Report report = sync();
    const folderSync::Told told = folderSync::toldOf(report);
    for (const QString& f : {pc, stick})
        EXPECT_EQ(lines(tree(f)), "Acme - Site=sessions to March") << qPrintable(f);
    // The version it replaced is in the Trash, under a name that says
    // whose it was, and the message names it so.
    EXPECT_EQ(lines(trashNames()), "Acme - Site (the version of Folder 1)");
    EXPECT_EQ(lines(trashContents()), "sessions to May");
    EXPECT_TRUE(told.detail.contains("to a version older than the one synchronized then")) << qPrintable(told.detail);
    EXPECT_TRUE(told.detail.contains("Acme - Site (the version of Folder 1)")) << qPrintable(told.detail);
}

TEST_F(UsbStickTest, ADisplacedVersionPutBackFromTheTrashStandsWhereTheUserSeesIt)
{
    // Two versions of one name displaced, one from each folder.
    put(pc + "/Acme - Site", "pc: March", at(0));
    put(stick + "/Acme - Site", "stick: May", at(10));
    ASSERT_TRUE(sync().failed.isEmpty());
    put(pc + "/Acme - Site", "pc: July", at(30));
    put(stick + "/Acme - Site", "stick: June", at(20));
    ASSERT_TRUE(sync().failed.isEmpty());

    // Each is in the Trash under a name that says whose it was, recorded at
    // its own folder under that name.
    EXPECT_EQ(lines(trashNames()), lines({"Acme - Site (the version of Folder 1)", "Acme - Site (the version of Folder 2)"}));
    EXPECT_EQ(testsupport::readFile(testsupport::trashFolder() + "/Acme - Site (the version of Folder 1)"), "pc: March");
    EXPECT_EQ(testsupport::readFile(testsupport::trashFolder() + "/Acme - Site (the version of Folder 2)"), "stick: June");
    const QString putBack = stick + "/Acme - Site (the version of Folder 2)";
    EXPECT_EQ(lines(fakeServices().trashedAs), lines({pc + "/Acme - Site (the version of Folder 1)", putBack}));

    // Put back, as a file manager puts it back: where the Trash recorded it.
    ASSERT_TRUE(QFile::rename(testsupport::trashFolder() + "/Acme - Site (the version of Folder 2)", putBack));
    // A start whose data folder it is leaves it there and says nothing.
    PrefsModule::gDataFolder = stick;
    fakeServices().messages.clear();
    dataFolderCare::removeLeftovers(stick);
    EXPECT_TRUE(fakeServices().messages.isEmpty()) << qPrintable(fakeServices().messages.join('\n'));
    EXPECT_EQ(testsupport::readFile(putBack), "stick: June");
    // The next run takes it for the user's own item.
    ASSERT_TRUE(sync().failed.isEmpty());
    EXPECT_EQ(testsupport::readFile(pc + "/Acme - Site (the version of Folder 2)"), "stick: June");

    // One that an earlier version recorded in the hidden folder it waited
    // in, put back there: the start never sends it back without a word.
    const QString hidden = pc + "/.hourvane-copy-0123456789ab/Acme - Site";
    testsupport::writeFile(hidden, "pc: March");
    PrefsModule::gDataFolder = pc;
    dataFolderCare::removeLeftovers(pc);
    ASSERT_EQ(fakeServices().messageDetails.size(), 1);
    EXPECT_TRUE(fakeServices().messageDetails.first().contains(QDir::toNativeSeparators(pc + "/Acme - Site")))
        << qPrintable(fakeServices().messageDetails.first());
    EXPECT_EQ(fakeServices().trashedAs.last(), pc + "/Acme - Site");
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

// ---- a folder kept by a synchronisation service ----------------------------------------------------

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

// A one-file restore or a run stopped between its two renames, on a disk
// without hard links, left the old version set aside and its place empty:
// the next start, or the next run, puts it back and says so.
TEST_F(UsbStickTest, AnItemSetAsideWithItsPlaceEmptyIsPutBackAndTold)
{
    put(pc + "/Acme - Site", "site", at(0));
    put(pc + "/Bob - Roof", "roof", at(0));
    ASSERT_TRUE(sync().failed.isEmpty());
    const auto setAside = [](const QString& folder, const QString& name) {
        const QString aside = platform::hiddenName(folder, QStringLiteral("copy"));
        ASSERT_TRUE(QDir().mkdir(aside));
        ASSERT_TRUE(QDir().rename(folder + "/" + name, aside + "/" + name));
    };

    // The next start of a data folder on the stick, after a one-file
    // restore of its backup.
    const QString backup = root + "/backup";
    put(dataFolderCare::backupCopyOf(backup) + "/Acme - Site", "site", at(0));
    PrefsModule::gBackupFolder = backup;
    setAside(stick, "Acme - Site");
    PrefsModule::gDataFolder = stick;
    fakeServices().messages.clear();
    fakeServices().messageDetails.clear();
    dataFolderCare::removeLeftovers(stick);
    EXPECT_EQ(testsupport::readFile(stick + "/Acme - Site"), "site");
    EXPECT_FALSE(holdsLeftovers(stick));
    ASSERT_EQ(fakeServices().messageDetails.size(), 1);
    EXPECT_TRUE(fakeServices().messageDetails.first().contains(QDir::toNativeSeparators(stick + "/Acme - Site")))
        << qPrintable(fakeServices().messageDetails.first());
    EXPECT_TRUE(trashNames().isEmpty());

    // The next synchronisation, on either side.
    setAside(stick, "Acme - Site");
    setAside(pc, "Bob - Roof");
    const folderSync::Report report = sync();
    for (const QString& f : {pc, stick})
        EXPECT_EQ(lines(tree(f)), lines({"Acme - Site=site", "Bob - Roof=roof"})) << qPrintable(f);
    EXPECT_FALSE(holdsLeftovers(root));
    EXPECT_TRUE(trashNames().isEmpty());
    EXPECT_TRUE(report.removed.isEmpty());
    EXPECT_EQ(lines(report.putBack), lines({"Bob - Roof", "Acme - Site"}));
    const folderSync::Told told = folderSync::toldOf(report);
    EXPECT_TRUE(told.detail.contains("put back in its place:\nBob - Roof\nAcme - Site")) << qPrintable(told.detail);
}

// On a stick that does not tell letter case apart, projects, a file in a
// folder and a folder renamed in letter case on the computer reach the
// stick in one run, each as a rename of the item itself, whichever of the
// two names comes first; and from the stick the other computer's folder.
// Also where the disk still answers a name looked up in other letter case
// for a while after its item moved away, as one through FUSE does.
TEST_F(UsbStickTest, ARenameOfLetterCaseReachesAStickThatDoesNotTellCaseApart)
{
    const struct {
        const char* what;
        bool lagging;
        bool stopped; // a run stopped between the two renames of a project, before this one
    } cases[] = {
        {"a name gone at once when its item moves", false, false},
        {"a name answering for a while after its item moved", true, false},
        {"a run stopped between the two renames of one", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        QDir(testsupport::trashFolder()).removeRecursively();
        const QString home = root + "/home/Hourvane Projects";
        put(pc + "/Client0000 - Project 0", "project", at(0));
        put(pc + "/acme - site", "site", at(0));
        put(pc + "/Bob - Roof", "roof", at(0));
        put(pc + "/Cat - Shed", "shed", at(0));
        put(pc + "/Notes/plan", "plan", at(0));
        put(pc + "/Notes/Draft", "draft", at(0));
        put(pc + "/Old Lists/x", "list x", at(0));
        ASSERT_TRUE(sync().failed.isEmpty());
        QDir().mkpath(home);
        ASSERT_TRUE(folderSync::synchronize(home, stick).failed.isEmpty());
        platform::setCaseInsensitiveForTests({stick}, c.lagging);
        // The new name first in the order of names, or the old one.
        ASSERT_TRUE(QFile::rename(pc + "/Client0000 - Project 0", pc + "/CLIENT0000 - PROJECT 0"));
        ASSERT_TRUE(QFile::rename(pc + "/acme - site", pc + "/Acme - Site"));
        ASSERT_TRUE(QFile::rename(pc + "/Bob - Roof", pc + "/bob - roof"));
        ASSERT_TRUE(QFile::rename(pc + "/Notes/plan", pc + "/Notes/Plan"));
        ASSERT_TRUE(QFile::rename(pc + "/Notes/Draft", pc + "/Notes/draft"));
        ASSERT_TRUE(QDir().rename(pc + "/Old Lists", pc + "/OLD LISTS"));
        const QStringList renamed{"Acme - Site=site",  "CLIENT0000 - PROJECT 0=project",
                                  "Cat - Shed=shed",   "Notes/",
                                  "Notes/Plan=plan",
                                  "Notes/draft=draft", "OLD LISTS/", "OLD LISTS/x=list x", "bob - roof=roof"};

        if (c.stopped) {
            // Set aside in a hidden folder, its place empty.
            const QString aside = platform::hiddenName(stick, "copy");
            ASSERT_TRUE(QDir().mkdir(aside));
            ASSERT_TRUE(QFile::rename(stick + "/acme - site", aside + "/acme - site"));
        }

        const folderSync::Report report = sync();
        const folderSync::Told told = folderSync::toldOf(report);
        EXPECT_EQ(told.text, folderSync::kDoneText) << qPrintable(told.detail);
        for (const QString& f : {pc, stick})
            EXPECT_EQ(lines(tree(f)), lines(renamed)) << qPrintable(f);
        EXPECT_FALSE(holdsLeftovers(root));
        EXPECT_EQ(report.putBack, c.stopped ? QStringList{"acme - site"} : QStringList());
        EXPECT_TRUE(report.removed.isEmpty());
        EXPECT_TRUE(trashNames().isEmpty()) << lines(trashNames());
        // The next run has nothing to do.
        platform::setCaseInsensitiveForTests({stick}, c.lagging);
        const folderSync::Report next = sync();
        EXPECT_EQ(next.copied + next.trashed, 0);
        EXPECT_TRUE(next.failed.isEmpty()) << qPrintable(next.failed.join('\n'));
        // The other computer takes the renames from the stick.
        platform::setCaseInsensitiveForTests({stick}, c.lagging);
        const folderSync::Report atHome = folderSync::synchronize(home, stick);
        platform::setCaseInsensitiveForTests({});
        EXPECT_EQ(folderSync::toldOf(atHome).text, folderSync::kDoneText) << qPrintable(folderSync::toldOf(atHome).detail);
        EXPECT_EQ(lines(tree(home)), lines(renamed));
        EXPECT_TRUE(trashNames().isEmpty()) << lines(trashNames());
    }
}

// A stick whose disk ignores a time setting that leaves the access time
// out (exFAT through FUSE): copies keep their original's time, so an
// edit made later on the other computer stays; one whose disk keeps no
// time at all is told.
TEST_F(UsbStickTest, CopiesKeepTheirTimeOnAStickThatIgnoresAPartOfTheSettingAndADiskThatKeepsNoneIsTold)
{
    const auto realSetTimes = platform::setTimes;
    platform::setTimes = [&](const char* path, const struct timespec* times) {
        if (times[0].tv_nsec == UTIME_OMIT || times[1].tv_nsec == UTIME_OMIT)
            return 0;
        return realSetTimes(path, times);
    };
    put(pc + "/Acme - Site", "sessions to March", at(0));
    ASSERT_TRUE(sync().failed.isEmpty());
    EXPECT_EQ(timeOf(stick + "/Acme - Site"), at(0).toMSecsSinceEpoch());
    // The backup copies keep their time too.
    const QString backup = root + "/backup";
    QDir().mkpath(backup);
    ASSERT_TRUE(fileManagerModule::mergeFolder(pc, backup).ok());
    EXPECT_EQ(timeOf(backup + "/Acme - Site"), at(0).toMSecsSinceEpoch());

    // A disk that keeps no time: the run says which copies carry its own.
    put(pc + "/Bob - Roof", "roof", at(5));
    platform::setTimes = [](const char*, const struct timespec*) { return 0; };
    const folderSync::Report report = sync();
    platform::setTimes = realSetTimes;
    EXPECT_EQ(report.untimed, (QList<folderSync::Displaced>{{"Bob - Roof", 2}}));
    EXPECT_TRUE(folderSync::toldOf(report).detail.contains("does not keep the time a file was changed"))
        << qPrintable(folderSync::toldOf(report).detail);
    EXPECT_TRUE(folderSync::toldOf(report).detail.contains("Bob - Roof (in Folder 2)"))
        << qPrintable(folderSync::toldOf(report).detail);
}

// A stick whose disk keeps no time, synchronised with two computers: A
// (the fixture's computer) and B at home, each with its own record.
class UntimedStickTest : public UsbStickTest {
protected:
    void SetUp() override
    {
        UsbStickTest::SetUp();
        home = root + "/home/Hourvane Projects";
        QDir().mkpath(home);
    }
    // A run of a computer's folder with the stick, whose disk takes every
    // time set on an item there for `stamp`, the time of the run, as a copy
    // on such a disk shows when it was made.
    folderSync::Report syncWith(const QString& computer, const QDateTime& stamp, const folderSync::Step& step = {})
    {
        // The disk as it was also when the run is stopped as a crash would.
        struct Stamping {
            decltype(platform::setTimes) real = platform::setTimes;
            ~Stamping() { platform::setTimes = real; }
        } stamping;
        const QByteArray onStick = QFile::encodeName(root + "/media/");
        platform::setTimes = [&](const char* path, const struct timespec* times) {
            if (!QByteArray(path).startsWith(onStick))
                return stamping.real(path, times);
            const struct timespec shown[2] = {times[0], {time_t(stamp.toSecsSinceEpoch()), 0}};
            stamping.real(path, shown);
            return 0;
        };
        return folderSync::synchronize(computer, stick, step);
    }
    QString mark() const { return stick + "/" + folderSync::kFolderMarkName; }
    QString home;
};

// Computer A synchronises its edit (9:00) to the stick at 10:30; at home,
// B's later edit (10:00) meets the stick's copy, which shows 10:30: the
// stick's mark tells its true time, so B's edit stays, A's goes to the
// Trash and is named. With no record between B and the stick, with one,
// and when A's run was stopped right after the copy.
TEST_F(UntimedStickTest, ALaterEditOnAnotherComputerStaysAgainstACopyThatShowsTheTimeItWasMade)
{
    const struct {
        const char* what;
        bool homeSynchronizedBefore;
        bool stopped;
    } cases[] = {
        {"no record between home and the stick", false, false},
        {"changed on both sides since the last run", true, false},
        {"A's run stopped after the copy", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        put(pc + "/Bob - Roof", "roof", at(0));
        if (c.homeSynchronizedBefore) {
            put(pc + "/Acme - Site", "sessions to March", at(0));
            ASSERT_TRUE(syncWith(pc, at(10)).failed.isEmpty());
            ASSERT_TRUE(syncWith(home, at(20)).failed.isEmpty());
            // A copy from the stick takes its original's time, not the
            // stick's.
            ASSERT_EQ(timeOf(home + "/Acme - Site"), at(0).toMSecsSinceEpoch());
            ASSERT_EQ(timeOf(home + "/Bob - Roof"), at(0).toMSecsSinceEpoch());
        }
        put(pc + "/Acme - Site", "A: sessions to May", at(30));
        put(pc + "/Cat - Shed", "shed", at(30));
        put(home + "/Acme - Site", "B: sessions to June", at(60));
        const folderSync::Report onA = syncWith(pc, at(90), [&](int, qint64, qint64) { return !c.stopped; });
        ASSERT_EQ(onA.cancelled, c.stopped);
        EXPECT_EQ(onA.untimed.value(0), (folderSync::Displaced{"Acme - Site", 2}));
        ASSERT_EQ(timeOf(stick + "/Acme - Site"), at(90).toMSecsSinceEpoch());
        QDir(testsupport::trashFolder()).removeRecursively();

        const folderSync::Report onB = syncWith(home, at(120));
        const folderSync::Told told = folderSync::toldOf(onB);
        EXPECT_TRUE(onB.failed.isEmpty()) << qPrintable(onB.failed.join('\n'));
        for (const QString& f : {home, stick})
            EXPECT_EQ(testsupport::readFile(f + "/Acme - Site"), "B: sessions to June") << qPrintable(f);
        EXPECT_EQ(lines(trashContents()), "A: sessions to May");
        EXPECT_EQ(lines(trashNames()), "Acme - Site (the version of Folder 2)");
        const QList<folderSync::Displaced> named{{"Acme - Site", 2}};
        EXPECT_EQ(c.homeSynchronizedBefore ? onB.bothChanged : onB.differed, named);
        EXPECT_TRUE(told.detail.contains("the newer version is kept in both, the other one is in the Trash:\n"
                                         "Acme - Site (the version of Folder 2)"))
            << qPrintable(told.detail);
        EXPECT_TRUE(onB.unsureTime.isEmpty());
        EXPECT_FALSE(told.detail.contains("may be false")) << qPrintable(told.detail);
        if (!c.stopped)
            EXPECT_EQ(timeOf(home + "/Cat - Shed"), at(30).toMSecsSinceEpoch());

        // Back at A: B's edit arrives with its own time.
        QDir(testsupport::trashFolder()).removeRecursively();
        const folderSync::Report backOnA = syncWith(pc, at(150));
        EXPECT_TRUE(backOnA.failed.isEmpty()) << qPrintable(backOnA.failed.join('\n'));
        EXPECT_EQ(testsupport::readFile(pc + "/Acme - Site"), "B: sessions to June");
        EXPECT_EQ(timeOf(pc + "/Acme - Site"), at(60).toMSecsSinceEpoch());
        EXPECT_TRUE(backOnA.wentBack.isEmpty());
    }
}

// A's first run onto the stick stopped at any write (a copy, a mark, the
// record), as a crash or a power cut would stop it, then run again: the
// copy on the stick shows the time of one of the runs, and the same bytes
// on both sides tell its true one. B's edit at home, made after A's but
// before the copy, stays against it, as it does without the stop.
TEST_F(UntimedStickTest, AFirstRunStoppedAtAnyWriteLeavesTheTrueTimeOfTheSticksCopyKnown)
{
    const auto prepare = [&] {
        SetUp();
        QDir(testsupport::trashFolder()).removeRecursively();
        put(pc + "/Acme - Site", "A: sessions to May", at(0));
        put(pc + "/Bob - Roof", "roof", at(0));
    };
    prepare();
    int writes = 0;
    {
        const auto real = platform::writeSome;
        platform::writeSome = [&](int fd, const char* data, qint64 size) {
            ++writes;
            return real(fd, data, size);
        };
        ASSERT_TRUE(syncWith(pc, at(90)).failed.isEmpty());
        platform::writeSome = real;
    }
    ASSERT_GE(writes, 4);
    for (int k = 1; k <= writes; ++k) {
        SCOPED_TRACE(k);
        prepare();
        try {
            const testsupport::StopAt stop(testsupport::stopWrite(k));
            syncWith(pc, at(90));
        } catch (const testsupport::Stopped&) {
        }
        const folderSync::Report again = syncWith(pc, at(100));
        ASSERT_TRUE(again.failed.isEmpty()) << qPrintable(again.failed.join('\n'));
        ASSERT_EQ(testsupport::readFile(stick + "/Acme - Site"), "A: sessions to May");
        put(home + "/Acme - Site", "B: sessions to June", at(60));

        const folderSync::Report onB = syncWith(home, at(120));
        for (const QString& f : {home, stick})
            EXPECT_EQ(testsupport::readFile(f + "/Acme - Site"), "B: sessions to June") << qPrintable(f);
        EXPECT_EQ(lines(trashContents()), "A: sessions to May");
        EXPECT_EQ(onB.differed, (QList<folderSync::Displaced>{{"Acme - Site", 2}}));
        EXPECT_TRUE(onB.unsureTime.isEmpty());
        EXPECT_EQ(timeOf(home + "/Bob - Roof"), at(0).toMSecsSinceEpoch());
    }
}

// A file changed on the stick within the disk's own time step of its copy,
// keeping its size (a digit changed by hand there), shows the size and
// nearly the time its note was made of: the note never hides the change,
// which reaches the computer at the next run.
TEST_F(UntimedStickTest, AChangeOnTheStickWithinTheDisksTimeStepIsNeverHiddenByItsNote)
{
    const struct {
        const char* what;
        qint64 after; // milliseconds after the time the copy showed
    } cases[] = {
        {"at the very time the copy showed", 0},
        {"a second later", 1000},
        {"just under two seconds later", 1999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        QDir(testsupport::trashFolder()).removeRecursively();
        put(pc + "/Acme - Site", "A: sessions to May 1", at(0));
        ASSERT_TRUE(syncWith(pc, at(90)).failed.isEmpty());
        ASSERT_TRUE(testsupport::readFile(mark()).contains("\tAcme%20-%20Site"));
        testsupport::writeFile(stick + "/Acme - Site", "A: sessions to May 7");
        ASSERT_TRUE(platform::setModified(stick + "/Acme - Site", at(90).toMSecsSinceEpoch() + c.after));

        const folderSync::Report report = syncWith(pc, at(120));
        EXPECT_TRUE(report.failed.isEmpty()) << qPrintable(report.failed.join('\n'));
        for (const QString& f : {pc, stick})
            EXPECT_EQ(testsupport::readFile(f + "/Acme - Site"), "A: sessions to May 7") << qPrintable(f);
        EXPECT_EQ(lines(trashContents()), "A: sessions to May 1");
        EXPECT_FALSE(testsupport::readFile(mark()).contains("Acme%20-%20Site"))
            << testsupport::readFile(mark()).constData();
        // The next run has nothing to do.
        const folderSync::Report next = syncWith(pc, at(150));
        EXPECT_EQ(next.copied + next.trashed, 0);
    }
}

// An older version put in place at home reaches the stick as a copy that
// shows the time of the run: on the other computer it is still known for
// an older one, and the version it replaces is named there too.
TEST_F(UntimedStickTest, AnOlderVersionCarriedThroughTheStickIsNamedOnTheOtherComputerToo)
{
    put(pc + "/Acme - Site", "sessions to May", at(30));
    ASSERT_TRUE(syncWith(pc, at(90)).failed.isEmpty());
    ASSERT_TRUE(syncWith(home, at(100)).failed.isEmpty());
    put(home + "/Acme - Site", "sessions to March", at(0));
    EXPECT_EQ(syncWith(home, at(120)).wentBack, (QList<folderSync::Displaced>{{"Acme - Site", 2}}));
    QDir(testsupport::trashFolder()).removeRecursively();

    const folderSync::Report onA = syncWith(pc, at(150));
    for (const QString& f : {pc, stick})
        EXPECT_EQ(testsupport::readFile(f + "/Acme - Site"), "sessions to March") << qPrintable(f);
    EXPECT_EQ(onA.wentBack, (QList<folderSync::Displaced>{{"Acme - Site", 1}}));
    EXPECT_EQ(lines(trashContents()), "sessions to May");
    EXPECT_EQ(timeOf(pc + "/Acme - Site"), at(0).toMSecsSinceEpoch());
}

// An item changed on the stick since its copy is judged by its own time
// (also at the same size), and its note is dropped: nothing on the disk
// tells whether that time is when it was changed or copied, so a run that
// keeps it by that time says so.
TEST_F(UntimedStickTest, AnItemChangedOnTheStickSinceItsCopyIsJudgedByItsOwnTimeAndThatIsTold)
{
    put(pc + "/Acme - Site", "A: sessions to May", at(0));
    ASSERT_TRUE(syncWith(pc, at(90)).failed.isEmpty());
    ASSERT_TRUE(testsupport::readFile(mark()).contains("\tAcme%20-%20Site"));
    put(stick + "/Acme - Site", "S: sessions to Jun", at(120));
    put(home + "/Acme - Site", "B: sessions to June", at(60));

    const folderSync::Report onB = syncWith(home, at(150));
    for (const QString& f : {home, stick})
        EXPECT_EQ(testsupport::readFile(f + "/Acme - Site"), "S: sessions to Jun") << qPrintable(f);
    EXPECT_EQ(lines(trashContents()), "B: sessions to June");
    EXPECT_EQ(onB.differed, (QList<folderSync::Displaced>{{"Acme - Site", 1}}));
    EXPECT_EQ(onB.unsureTime, (QList<folderSync::Displaced>{{"Acme - Site", 2}}));
    const folderSync::Told told = folderSync::toldOf(onB);
    EXPECT_TRUE(told.detail.contains("Kept in both by a time that may be false")) << qPrintable(told.detail);
    EXPECT_TRUE(told.detail.contains("Acme - Site (in Folder 2)")) << qPrintable(told.detail);
    EXPECT_FALSE(testsupport::readFile(mark()).contains("Acme%20-%20Site")) << testsupport::readFile(mark()).constData();
    EXPECT_FALSE(holdsLeftovers(root));
}

// A note that does not read, that belongs to another copy or leaves the
// folder, or a mark that is a link or cannot be read: no note is trusted,
// the stick's copy is judged by the time it shows and the user is told;
// the mark is written anew as a file of its own, readable, without it.
TEST_F(UntimedStickTest, ANoteThatCannotBeTrustedIsIgnoredAndTheTimeItLeavesIsTold)
{
    const struct {
        const char* what;
        // From the note of the stick's copy (its fields) to the line put in
        // its place; none where the mark itself is spoiled.
        std::function<QString(const QStringList&)> note;
    } cases[] = {
        {"the note as written", [](const QStringList& f) { return f.join('\t'); }},
        {"a size that is no number",
         [](QStringList f) {
             f[1] = "12x";
             return f.join('\t');
         }},
        {"a field missing", [](QStringList f) { f.removeAt(2); return f.join('\t'); }},
        {"a negative size",
         [](QStringList f) {
             f[1] = "-" + f[1];
             return f.join('\t');
         }},
        {"the note of another copy",
         [](QStringList f) {
             f[2] = QString::number(f[2].toLongLong() + 60'000);
             return f.join('\t');
         }},
        {"a path that leaves the folder",
         [](QStringList f) {
             f[4] = "..%2FHourvane%20Projects%2F" + f[4];
             return f.join('\t');
         }},
        {"a path that names the folder",
         [](QStringList f) {
             f[4] = "%2E";
             return f.join('\t');
         }},
        {"a mark that is a link to one that holds the note", {}},
        {"a mark that cannot be read", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        QDir(testsupport::trashFolder()).removeRecursively();
        put(pc + "/Acme - Site", "A: sessions to May", at(0));
        ASSERT_TRUE(syncWith(pc, at(90)).failed.isEmpty());
        QStringList markLines = QString::fromUtf8(testsupport::readFile(mark())).split('\n');
        const qsizetype at0 =
            std::find_if(markLines.cbegin(), markLines.cend(), [](const QString& l) { return l.startsWith("time\t"); }) -
            markLines.cbegin();
        ASSERT_LT(at0, markLines.size());
        const bool trusted = c.note && c.note(markLines[at0].split('\t')) == markLines[at0];
        QString spoiled;
        const QString outside = root + "/notes";
        if (c.note) {
            spoiled = c.note(markLines[at0].split('\t'));
            markLines[at0] = spoiled;
            testsupport::writeFile(mark(), markLines.join('\n').toUtf8());
        } else if (QString(c.what).contains("link")) {
            ASSERT_TRUE(QFile::rename(mark(), outside));
            ASSERT_TRUE(QFile::link(outside, mark()));
        } else {
            ASSERT_TRUE(QFile::setPermissions(mark(), QFileDevice::Permissions()));
            platform::setUnreadableForTests({mark()});
        }
        const QByteArray outsideBefore = testsupport::readFile(outside);
        put(home + "/Acme - Site", "B: sessions to June", at(60));

        const folderSync::Report onB = syncWith(home, at(120));
        platform::setUnreadableForTests({});
        const char* kept = trusted ? "B: sessions to June" : "A: sessions to May";
        for (const QString& f : {home, stick})
            EXPECT_EQ(testsupport::readFile(f + "/Acme - Site"), kept) << qPrintable(f);
        EXPECT_EQ(onB.differed, (QList<folderSync::Displaced>{{"Acme - Site", trusted ? 2 : 1}}));
        const QList<folderSync::Displaced> unsure{{"Acme - Site", 2}};
        EXPECT_EQ(onB.unsureTime, trusted ? QList<folderSync::Displaced>() : unsure);
        EXPECT_EQ(folderSync::toldOf(onB).detail.contains("Kept in both by a time that may be false"), !trusted)
            << qPrintable(folderSync::toldOf(onB).detail);
        // The mark: a readable file of its own, with no line it could not
        // trust; what a link led to is untouched.
        EXPECT_EQ(platform::itemInfo(mark()).kind, platform::ItemKind::File);
        EXPECT_TRUE(QFile::permissions(mark()) & QFileDevice::ReadOwner);
        if (!spoiled.isEmpty() && !trusted)
            EXPECT_FALSE(QString::fromUtf8(testsupport::readFile(mark())).contains(spoiled));
        EXPECT_EQ(testsupport::readFile(outside), outsideBefore);
    }
}

// ---- a pair known by its mark wherever its folders stand ---------------------------------------------

// The stick's folder at another path, as the desktop mounts it when a second
// stick of the same label is in or a mount point was left behind.
QString remount(const QString& root, const QString& from, const QString& to)
{
    EXPECT_TRUE(QDir().rename(root + "/media/" + from, root + "/media/" + to)) << qPrintable(to);
    return root + "/media/" + to + "/Hourvane Projects";
}

// The marks of pairs a folder holds.
QStringList pairMarks(const QString& folder)
{
    QStringList marks;
    for (const QString& name : platform::folderEntries(folder))
        if (platform::isHiddenName(name, folderSync::kPairMarkKind))
            marks << name;
    return marks;
}

// What a run says, as an expectation that fails shows it.
std::string toldText(const folderSync::Report& report)
{
    const folderSync::Told told = folderSync::toldOf(report);
    return (told.text + u'\n' + told.detail).toStdString();
}

// Computer A (at pc) and B (at home) each synchronise with the stick, B
// then removes P1 and synchronises again, and A renames P3: the changes a
// run of A's pair with the stick at another path is to carry.
void removedOnBRenamedOnA(const QString& pc, const QString& stick, const QString& home)
{
    for (const char* name : {"P0", "P1", "P2", "P3"})
        put(pc + "/" + name, QByteArray(name) + " sessions", at(0));
    ASSERT_TRUE(folderSync::synchronize(pc, stick).failed.isEmpty());
    ASSERT_TRUE(folderSync::synchronize(home, stick).failed.isEmpty());
    ASSERT_TRUE(QFile::remove(home + "/P1"));
    ASSERT_TRUE(folderSync::synchronize(home, stick).failed.isEmpty());
    ASSERT_TRUE(QFile::rename(pc + "/P3", pc + "/P3 renamed"));
}

// A's next run with the stick at `there`, and B's after it, believe their
// pairs and leave every folder with what those changes left.
void believedAt(const QString& there, const QString& pc, const QString& home)
{
    const folderSync::Report next = folderSync::synchronize(pc, there);
    EXPECT_TRUE(next.notCarried.isEmpty()) << toldText(next);
    EXPECT_TRUE(next.failed.isEmpty()) << toldText(next);
    const folderSync::Report onB = folderSync::synchronize(home, there);
    EXPECT_TRUE(onB.notCarried.isEmpty()) << toldText(onB);
    for (const QString& f : {pc, there, home})
        EXPECT_EQ(lines(tree(f)), lines({"P0=P0 sessions", "P2=P2 sessions", "P3 renamed=P3 sessions"}))
            << qPrintable(f);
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

// On a stick that does not tell letter case apart, A renames a project in
// letter case and B edits it, whichever synchronizes first: the rename is
// carried onto the edited copy and the edit crosses under the new name, so
// every folder ends with one project, of the new name and B's content, and
// no run says it kept or failed anything.
TEST_F(UsbStickTest, ARenameOfLetterCaseAndAnEditOfTheSameProjectMeet)
{
    const struct {
        const char* what;
        bool renamerFirst;
        bool folder; // the folder of the file renamed, the file in it edited
    } cases[] = {
        {"the renaming computer synchronizes first", true, false},
        {"the editing computer synchronizes first", false, false},
        {"a folder renamed, a file in it edited", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString home = again();
        const QString oldName = c.folder ? "Notes/P0002 - Project 2" : "P0002 - Project 2";
        const QString renamedFrom = c.folder ? "Notes" : "P0002 - Project 2";
        const QString renamedTo = c.folder ? "NOTES" : "p0002 - project 2";
        put(pc + "/P0001 - Project 1", "project 1", at(0));
        put(pc + "/" + oldName, "project 2", at(0));
        platform::setCaseInsensitiveForTests({stick});
        ASSERT_TRUE(sync().failed.isEmpty());
        ASSERT_TRUE(folderSync::synchronize(home, stick).failed.isEmpty());
        ASSERT_TRUE(QDir().rename(pc + "/" + renamedFrom, pc + "/" + renamedTo));
        put(home + "/" + oldName, "project 2 with B's sessions", at(10));

        const QList<QString> order = c.renamerFirst ? QList<QString>{pc, home, pc} : QList<QString>{home, pc, home, pc};
        for (const QString& computer : order) {
            const folderSync::Report report = folderSync::synchronize(computer, stick);
            EXPECT_EQ(folderSync::toldOf(report).text, folderSync::kDoneText) << toldText(report);
            EXPECT_TRUE(report.keptChanged.isEmpty()) << toldText(report);
        }
        const QStringList expected =
            c.folder ? QStringList{"NOTES/", "NOTES/P0002 - Project 2=project 2 with B's sessions", "P0001 - Project 1=project 1"}
                     : QStringList{"P0001 - Project 1=project 1", "p0002 - project 2=project 2 with B's sessions"};
        for (const QString& f : {pc, stick, home})
            EXPECT_EQ(lines(tree(f)), lines(expected)) << qPrintable(f);
        // Nothing is left to do on either computer.
        for (const QString& computer : {pc, home}) {
            const folderSync::Report next = folderSync::synchronize(computer, stick);
            EXPECT_EQ(next.copied + next.trashed, 0) << qPrintable(computer);
            EXPECT_TRUE(next.failed.isEmpty()) << toldText(next);
        }
        platform::setCaseInsensitiveForTests({});
    }
}

// A and B edit one project to versions of the same size within one step of
// the stick's clock (two seconds on FAT, one through exFAT's FUSE driver, or
// a disk that keeps no time): B's later edit is kept on the stick, names A's,
// and reaches A, however alike the size and time the stick shows.
TEST_F(UsbStickTest, SameSizeEditsWithinTheSticksTimeStepAreCarried)
{
    const struct {
        const char* what;
        qint64 step; // milliseconds, 0 for a disk that takes the time of the run
    } cases[] = {
        {"a disk that keeps times to two seconds", 2000},
        {"a disk that keeps times to a second", 1000},
        {"a disk that keeps no time", 0},
    };
    const auto real = platform::setTimes;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString home = again();
        qint64 runTime = 0;
        const QByteArray onStick = QFile::encodeName(root + "/media/");
        platform::setTimes = [&](const char* path, const struct timespec* times) {
            if (!QByteArray(path).startsWith(onStick))
                return real(path, times);
            const qint64 wanted = qint64(times[1].tv_sec) * 1000 + times[1].tv_nsec / 1000000;
            const qint64 shown = c.step > 0 ? wanted - wanted % c.step : runTime;
            const struct timespec kept[2] = {times[0], {time_t(shown / 1000), long(shown % 1000) * 1000000}};
            real(path, kept);
            return 0;
        };
        const auto run = [&](const QString& computer, int minute) {
            runTime = at(minute).toMSecsSinceEpoch();
            return folderSync::synchronize(computer, stick);
        };
        put(pc + "/Acme - Site", "sessions: 10", at(0));
        ASSERT_TRUE(run(pc, 1).failed.isEmpty());
        ASSERT_TRUE(run(home, 2).failed.isEmpty());
        put(pc + "/Acme - Site", "sessions: 11", at(30).addMSecs(200));
        ASSERT_TRUE(run(pc, 40).failed.isEmpty());
        put(home + "/Acme - Site", "sessions: 12", at(30).addMSecs(700));
        const folderSync::Report onB = run(home, 50);
        EXPECT_EQ(onB.bothChanged, (QList<folderSync::Displaced>{{"Acme - Site", 2}})) << toldText(onB);
        const folderSync::Report onA = run(pc, 60);
        EXPECT_TRUE(onA.failed.isEmpty()) << toldText(onA);
        for (const QString& f : {pc, stick, home})
            EXPECT_EQ(testsupport::readFile(f + "/Acme - Site"), "sessions: 12") << qPrintable(f);
        // A's edit is in the Trash from the stick (named) and from A, as is
        // the first version the stick held.
        QStringList trash = trashContents();
        trash.sort();
        EXPECT_EQ(lines(trash), lines({"sessions: 10", "sessions: 11", "sessions: 11"}));
        // Nothing is left to do, and every later edit is carried as any.
        for (const QString& computer : {home, pc}) {
            const folderSync::Report next = run(computer, 70);
            EXPECT_EQ(next.copied + next.trashed, 0) << qPrintable(computer) << toldText(next);
        }
        put(pc + "/Acme - Site", "sessions: 13", at(80));
        run(pc, 90);
        run(home, 100);
        EXPECT_EQ(testsupport::readFile(home + "/Acme - Site"), "sessions: 13");
        platform::setTimes = real;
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

// ---- the synchronisation window ------------------------------------------------------------------

class SyncWindowTest : public FolderSyncTest {
protected:
    void SetUp() override
    {
        FolderSyncTest::SetUp();
        PrefsModule::gDataFolder = one;
    }
    void TearDown() override { closeAndDelete(platform::existing<syncWindow>()); }
};

TEST_F(SyncWindowTest, OffersTheDataFolderAndKeepsTheChosenFolders)
{
    syncWindow* w = syncWindow::showWindow();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Project Folder Synchronization"));
    EXPECT_EQ(w->EditField1->text(), QDir::toNativeSeparators(one));
    EXPECT_TRUE(Globals::gPFolder1Path.isEmpty());
    EXPECT_FALSE(w->PushButton3->isEnabled());
    EXPECT_FALSE(w->ProgressBar1->isVisible());

    // A folder of another name is refused; a cancelled dialog changes nothing.
    fakeServices().fileAnswers << root + "/Other";
    w->PushButton2->click();
    EXPECT_EQ(fakeServices().messages, QStringList{folderSync::kNotProjectsFolderText});
    w->PushButton2->click();
    EXPECT_TRUE(w->EditField2->text().isEmpty());
    EXPECT_FALSE(w->PushButton3->isEnabled());

    fakeServices().fileAnswers << two;
    w->PushButton2->click();
    EXPECT_EQ(w->EditField2->text(), two);
    EXPECT_EQ(Globals::gPFolder2Path, two);
    EXPECT_TRUE(w->PushButton3->isEnabled());
    closeAndDelete(w);

    Globals::gPFolder1Path = root + "/elsewhere/Hourvane Projects";
    w = syncWindow::showWindow();
    EXPECT_EQ(w->EditField1->text(), Globals::gPFolder1Path);
    EXPECT_EQ(w->EditField2->text(), two);
    EXPECT_TRUE(w->PushButton3->isEnabled());
}

TEST_F(SyncWindowTest, SynchronizingTheDataFolderClosesProjectWindowsAndReadsTheClientsAgain)
{
    put(one + "/Acme - Site", "mine");
    put(two + "/Hourvane Client Data", "Zed\t\t\t\t\t\t\n", kNew);
    put(two + "/Zed - Barn", "theirs");
    PrefsModule::addClient(ClientClass{QStringLiteral("Ann")});
    auto* project = new logWindow();
    project->setWindowTitle(QStringLiteral("Acme - Open"));
    project->show();
    Globals::gPFolder2Path = two;

    syncWindow* w = syncWindow::showWindow();
    QPointer<syncWindow> guard(w);
    w->PushButton3->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fakeServices().messages, QStringList{folderSync::kDoneText});
    EXPECT_TRUE(guard.isNull()); // the window closed
    EXPECT_TRUE(Globals::logWins.isEmpty());
    // The open project was saved before the run, so it went over too.
    EXPECT_TRUE(QFileInfo(two + "/Acme - Open").isFile());
    EXPECT_EQ(testsupport::readFile(one + "/Zed - Barn"), "theirs");
    ASSERT_EQ(PrefsModule::clientCount, 1);
    EXPECT_EQ(PrefsModule::clientClassData.at(0).ClientName, QStringLiteral("Zed"));
}

TEST_F(SyncWindowTest, AnOpenLinksWindowKeepsTheSynchronizedList)
{
    // The other computer's list has a link more, and is newer.
    const sideFiles::Link site{QStringLiteral("Site plan"), QStringLiteral("www.example.com/plan")};
    const sideFiles::Link mail{QStringLiteral("Architect"), QStringLiteral("mailto:ann@example.com")};
    const QByteArray theirs = (sideFiles::linkListText({site, mail}) + u'\n').toUtf8();
    put(one + "/Acme - Site", "site");
    put(one + "/File Lists/Acme - Site", (sideFiles::linkListText({site}) + u'\n').toUtf8(), kOld);
    put(two + "/File Lists/Acme - Site", theirs, kNew);
    Globals::gProjectFile = one + "/Acme - Site";
    QPointer<fileWindow> links = fileWindow::openFor(nullptr);
    ASSERT_EQ(links->ListBox1->ListCount(), 1);
    Globals::gPFolder2Path = two;

    syncWindow::showWindow()->PushButton3->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fakeServices().messages, QStringList{folderSync::kDoneText});
    // The window closed before the run, writing nothing it had not changed;
    // were it still open, closing it now would write its list.
    EXPECT_TRUE(links.isNull());
    closeAndDelete(links);
    for (const QString& folder : {one, two}) {
        EXPECT_EQ(testsupport::readFile(folder + "/File Lists/Acme - Site"), theirs) << qPrintable(folder);
        EXPECT_EQ(timeOf(folder + "/File Lists/Acme - Site"), kNew.toMSecsSinceEpoch()) << qPrintable(folder);
    }
}

TEST_F(SyncWindowTest, TheClosingMessageNamesEveryVersionPutInTheTrash)
{
    put(one + "/Acme - Site", "status Open", kOld);
    put(one + "/Bob - Roof", "roof", kOld);
    ASSERT_TRUE(folderSync::synchronize(one, two).failed.isEmpty());
    // Since then: the project changed on both sides, the other removed from
    // Folder 2.
    put(one + "/Acme - Site", "status Paid", kNew);
    put(two + "/Acme - Site", "status On Hold", kOld.addSecs(60));
    ASSERT_TRUE(QFile::remove(two + "/Bob - Roof"));
    Globals::gPFolder2Path = two;

    syncWindow::showWindow()->PushButton3->click();
    ASSERT_EQ(fakeServices().messages, QStringList{folderSync::kDoneText});
    const QString detail = fakeServices().messageDetails.value(0);
    EXPECT_TRUE(detail.contains("Acme - Site (the version of Folder 2)")) << qPrintable(detail);
    EXPECT_TRUE(detail.contains("Bob - Roof (from Folder 1)")) << qPrintable(detail);
    QStringList trash = trashContents();
    trash.sort();
    EXPECT_EQ(lines(trash), lines({"roof", "status On Hold"}));
}

TEST_F(SyncWindowTest, ARefusedRunTouchesNothingAndKeepsTheWindow)
{
    put(one + "/Acme - Site", "1");
    QDir().mkpath(root + "/link");
    QFile::link(one, root + "/link/Hourvane Projects");
    Globals::gPFolder2Path = root + "/link/Hourvane Projects";
    syncWindow* w = syncWindow::showWindow();
    w->PushButton3->click();
    EXPECT_EQ(fakeServices().messages, QStringList{folderSync::kSameFolderText});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(tree(one), QStringList{"Acme - Site=1"});
}

TEST_F(SyncWindowTest, ClosingTheWindowMidRunStopsItAfterTheItemInHand)
{
    for (int i = 0; i < 10; ++i)
        put(one + QStringLiteral("/Client - P%1").arg(i), "p");
    Globals::gPFolder2Path = two;
    syncWindow* w = syncWindow::showWindow();
    QPointer<syncWindow> guard(w);
    // The close arrives while the run yields to the event loop.
    QTimer::singleShot(0, w, [w] { w->close(); });
    w->PushButton3->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_EQ(fakeServices().messages.first(), QStringLiteral("The synchronization was stopped."));
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(QDir(two).entryList(QDir::Files).size(), 1);
    EXPECT_FALSE(holdsLeftovers(root));
}

TEST_F(SyncWindowTest, Screenshot)
{
    const QByteArray folder = qgetenv("HV_FORM_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set HV_FORM_SHOTS to a folder to save pictures of the window";
    Globals::gPFolder2Path = two;
    syncWindow* w = syncWindow::showWindow();
    QCoreApplication::processEvents();
    w->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/sync.png"));
    // Halfway through a run.
    w->ProgressBar1->show();
    w->ProgressBar1->setRange(0, 10);
    w->ProgressBar1->setValue(4);
    w->StaticText4->setText(folderSync::kPass1Text);
    QCoreApplication::processEvents();
    w->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/sync-running.png"));
}

// ---- backup and restore --------------------------------------------------------------------------

class BackupPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrefsModule::applyMissingFileDefaults();
        root = testsupport::makeTempFolder(QStringLiteral("backup"));
        data = root + "/Hourvane Projects";
        PrefsModule::gDataFolder = data;
        put(data + "/Acme - Site", "site");
        put(data + "/Bob - Roof", "roof");
        put(data + "/Project Notes/Acme - Site Notes", "notes");
        put(data + "/Hourvane Client Data", "Ann\t\t\t\t\t\t\n");
    }
    void TearDown() override { closeAndDelete(platform::existing<PrefsWindow2>()); }

    PrefsWindow2* open() { return PrefsWindow2::showPreferences(4); }
    // A backup folder chosen through the page.
    QString chooseLocation(PrefsWindow2* w)
    {
        QDir().mkpath(root + "/disk");
        fakeServices().fileAnswers << root + "/disk";
        w->PushButton5->click();
        return root + "/disk/Hourvane4 Backup";
    }

    // A backup made without the window; its copy.
    QString backedUp()
    {
        const QString folder = root + "/disk/Hourvane4 Backup";
        QDir().mkpath(folder);
        PrefsModule::gBackupFolder = folder;
        EXPECT_EQ(Globals::doBackup(), Globals::BackupResult::Done);
        return folder + "/Hourvane Projects";
    }

    QString root, data;
};

TEST_F(BackupPageTest, ChoosingALocationMakesOrReusesTheBackupFolder)
{
    PrefsWindow2* w = open();
    EXPECT_FALSE(w->PushButton4->isEnabled());
    const QString folder = chooseLocation(w);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(PrefsModule::gBackupFolder, folder);
    EXPECT_EQ(w->EditField43->text(), folder);
    EXPECT_TRUE(w->PushButton4->isEnabled());
    EXPECT_TRUE(w->CheckBox12->isEnabled());
    put(folder + "/kept", "x");
    chooseLocation(w);
    EXPECT_EQ(testsupport::readFile(folder + "/kept"), "x");

    // Refused: inside the data folder, or where a file of that name stands.
    fakeServices().fileAnswers << data;
    w->PushButton5->click();
    put(root + "/full/Hourvane4 Backup", "a file");
    fakeServices().fileAnswers << root + "/full";
    w->PushButton5->click();
    EXPECT_EQ(fakeServices().messages,
              (QStringList{Globals::kBackupInsideDataText, dataFolderCare::kCannotCreateBackupText}));
    EXPECT_EQ(PrefsModule::gBackupFolder, folder);
    EXPECT_FALSE(QFileInfo::exists(data + "/Hourvane4 Backup"));
}

TEST_F(BackupPageTest, OnlyABackupThatWasMadeCountsAsTheLastOne)
{
    PrefsWindow2* w = open();
    const QString folder = chooseLocation(w);
    w->PushButton4->click();
    const double now = double(platform::totalSeconds(fakeServices().clock));
    EXPECT_EQ(PrefsModule::gLastBackUp, now);
    EXPECT_EQ(w->StaticText25->text(), QStringLiteral("2026-12-13"));
    EXPECT_EQ(tree(folder + "/Hourvane Projects"), tree(data));

    // The disk is gone: the notice says so, and the last backup stays.
    fakeServices().clock = fakeServices().clock.addDays(3);
    QDir(root + "/disk").removeRecursively();
    w->PushButton4->click();
    EXPECT_EQ(PrefsModule::gLastBackUp, now);
    EXPECT_EQ(w->StaticText25->text(), QStringLiteral("2026-12-13"));

    // The data folder is gone: the user is told, rather than nothing at all.
    chooseLocation(w);
    fakeServices().messages.clear();
    PrefsModule::gDataFolder = root + "/gone/Hourvane Projects";
    w->PushButton4->click();
    EXPECT_EQ(fakeServices().messages,
              QStringList{QStringLiteral("No backup was made: the data folder was not found.")});
    EXPECT_EQ(PrefsModule::gLastBackUp, now);
}

TEST_F(BackupPageTest, ANewLocationWithoutABackupShowsNeverAndIsBackedUpAtTheNextStart)
{
    PrefsWindow2* w = open();
    const QString first = chooseLocation(w);
    w->PushButton4->click();
    ASSERT_NE(PrefsModule::gLastBackUp, 0.0);
    const double made = PrefsModule::gLastBackUp;

    // The same location chosen again keeps its last backup.
    chooseLocation(w);
    EXPECT_EQ(PrefsModule::gLastBackUp, made);

    // Another disk, holding no backup: the date of a backup elsewhere would
    // put the first one here off by a whole interval.
    QDir().mkpath(root + "/new disk");
    fakeServices().fileAnswers << root + "/new disk";
    w->PushButton5->click();
    ASSERT_EQ(PrefsModule::gBackupFolder, root + "/new disk/Hourvane4 Backup");
    EXPECT_EQ(w->StaticText25->text(), QStringLiteral("Never"));
    const double now = double(platform::totalSeconds(fakeServices().clock));
    EXPECT_TRUE(Globals::backupIsDue(now, PrefsModule::gLastBackUp, QStringLiteral("30")));
    EXPECT_TRUE(QFileInfo(first + "/Hourvane Projects").isDir());
}

TEST_F(BackupPageTest, RestoringAllBringsBackADeletedProjectWithItsSubfolders)
{
    PrefsWindow2* w = open();
    const QString folder = chooseLocation(w);
    w->PushButton4->click();
    fakeServices().messages.clear();
    // Since the backup: a project deleted, one changed, one added, notes gone.
    QFile::remove(data + "/Bob - Roof");
    put(data + "/Acme - Site", "site, changed", kNew);
    put(data + "/Cat - New", "new");
    QDir(data + "/Project Notes").removeRecursively();

    // Cancelled: nothing changes.
    fakeServices().answers << 1;
    w->PushButton6->click();
    EXPECT_FALSE(QFileInfo::exists(data + "/Bob - Roof"));

    fakeServices().answers << 0;
    w->PushButton6->click();
    EXPECT_EQ(fakeServices().messages, QStringList{dataFolderCare::kRestoredAllText});
    EXPECT_EQ(testsupport::readFile(data + "/Bob - Roof"), "roof");
    EXPECT_EQ(testsupport::readFile(data + "/Acme - Site"), "site");
    EXPECT_EQ(testsupport::readFile(data + "/Project Notes/Acme - Site Notes"), "notes");
    EXPECT_EQ(testsupport::readFile(data + "/Cat - New"), "new");
    // Restored files take the time of the restore.
    EXPECT_GT(timeOf(data + "/Bob - Roof"), kNew.toMSecsSinceEpoch());
    // The question named the file it would replace.
    ASSERT_EQ(fakeServices().questions.size(), 2);
    EXPECT_FALSE(holdsLeftovers(root));
    EXPECT_EQ(tree(folder + "/Hourvane Projects").size(), 5);
}

TEST_F(BackupPageTest, RestoringOneProjectReplacesItWholeAndNeverOntoItself)
{
    PrefsWindow2* w = open();
    const QString folder = chooseLocation(w);
    w->PushButton4->click();
    fakeServices().messages.clear();
    put(data + "/Acme - Site", "changed since");
    w->RadioButton7->click();

    // The data folder's own file: refused, and left as it is.
    fakeServices().fileAnswers << data + "/Acme - Site";
    w->PushButton6->click();
    EXPECT_EQ(fakeServices().messages, QStringList{QStringLiteral("Nothing was restored.")});
    EXPECT_EQ(testsupport::readFile(data + "/Acme - Site"), "changed since");

    // The Trash refuses: the file is not replaced.
    fakeServices().messages.clear();
    fakeServices().trashFails = true;
    fakeServices().fileAnswers << folder + "/Hourvane Projects/Acme - Site";
    fakeServices().answers << 0;
    w->PushButton6->click();
    EXPECT_EQ(fakeServices().messages, QStringList{QStringLiteral("The project was not restored.")});
    EXPECT_EQ(testsupport::readFile(data + "/Acme - Site"), "changed since");

    fakeServices().messages.clear();
    fakeServices().trashFails = false;
    fakeServices().fileAnswers << folder + "/Hourvane Projects/Acme - Site";
    fakeServices().answers << 0;
    w->PushButton6->click();
    EXPECT_EQ(fakeServices().messages, QStringList{dataFolderCare::kRestoredOneText});
    EXPECT_EQ(testsupport::readFile(data + "/Acme - Site"), "site");
    EXPECT_EQ(testsupport::readFile(testsupport::trashFolder() + "/Acme - Site"), "changed since");
    EXPECT_FALSE(holdsLeftovers(root));
}

TEST_F(BackupPageTest, RestoringOneFileOfASubfolderPutsItBackInItsSubfolder)
{
    PrefsWindow2* w = open();
    const QString folder = chooseLocation(w);
    w->PushButton4->click();
    const QString backupNotes = folder + "/Hourvane Projects/Project Notes/Acme - Site Notes";
    fakeServices().messages.clear();
    put(data + "/Project Notes/Acme - Site Notes", "notes, changed since");
    w->RadioButton7->click();

    fakeServices().fileAnswers << backupNotes;
    fakeServices().answers << 0;
    w->PushButton6->click();
    EXPECT_EQ(fakeServices().messages, QStringList{dataFolderCare::kRestoredOneText});
    EXPECT_EQ(fakeServices().questions,
              QStringList{QStringLiteral("Replace \"Project Notes/Acme - Site Notes\" with its backup copy?")});
    EXPECT_EQ(testsupport::readFile(data + "/Project Notes/Acme - Site Notes"), "notes");
    // Nothing lands at the top of the data folder, where it would pass for
    // a project.
    EXPECT_FALSE(QFileInfo::exists(data + "/Acme - Site Notes"));
    EXPECT_EQ(trashNames(), QStringList{"Acme - Site Notes"});

    // Its folder gone from the data folder: made again.
    fakeServices().messages.clear();
    ASSERT_TRUE(QDir(data + "/Project Notes").removeRecursively());
    fakeServices().fileAnswers << backupNotes;
    w->PushButton6->click();
    EXPECT_EQ(fakeServices().messages, QStringList{dataFolderCare::kRestoredOneText});
    EXPECT_EQ(testsupport::readFile(data + "/Project Notes/Acme - Site Notes"), "notes");
    EXPECT_FALSE(holdsLeftovers(root));

    // A file outside the backup copy is refused before anything is asked.
    fakeServices().messages.clear();
    fakeServices().questions.clear();
    put(root + "/elsewhere/Acme - Site", "not a backup");
    const QStringList before = tree(data);
    for (const QString& chosen : {root + "/elsewhere/Acme - Site", folder + "/Hourvane Projects"}) {
        SCOPED_TRACE(qPrintable(chosen));
        fakeServices().fileAnswers << chosen;
        w->PushButton6->click();
    }
    EXPECT_EQ(fakeServices().messages, (QStringList{"Nothing was restored.", "Nothing was restored."}));
    EXPECT_TRUE(fakeServices().questions.isEmpty());
    EXPECT_EQ(tree(data), before);
    EXPECT_EQ(dataFolderCare::restoreOne(root + "/elsewhere/Acme - Site", folder + "/Hourvane Projects", data),
              dataFolderCare::kNotInBackupText);
}

TEST_F(BackupPageTest, ADataFolderOfAnotherNameOrReachedThroughALinkIsBackedUpAndRestored)
{
    // The data folder chosen anew when it had gone may have any name, and
    // may be reached through a link.
    const QString renamed = root + "/Client Work";
    const QString link = root + "/Projects Link";
    ASSERT_TRUE(QDir().rename(data, renamed));
    ASSERT_TRUE(QFile::link(renamed, link));
    for (const QString& inUse : {renamed, link}) {
        SCOPED_TRACE(qPrintable(inUse));
        PrefsModule::gDataFolder = inUse;
        PrefsWindow2* w = open();
        const QString folder = chooseLocation(w);
        w->PushButton4->click();
        EXPECT_EQ(tree(folder + "/Hourvane Projects"), tree(renamed));
        fakeServices().messages.clear();

        QFile::remove(renamed + "/Bob - Roof");
        fakeServices().answers << 0;
        w->PushButton6->click();
        EXPECT_EQ(fakeServices().messages, QStringList{dataFolderCare::kRestoredAllText});
        EXPECT_EQ(testsupport::readFile(renamed + "/Bob - Roof"), "roof");
        EXPECT_EQ(platform::itemInfo(link).kind, platform::ItemKind::Link);
        closeAndDelete(w);
        fakeServices().messages.clear();
    }
}

TEST_F(BackupPageTest, RestoringOneFileStoppedAtAnyStepNeverLeavesTheProjectOnlyInTheTrash)
{
    const QString copy = backedUp();
    ASSERT_TRUE(QFileInfo(copy).isDir());
    const QString trash = testsupport::trashFolder();
    for (const QString& step : testsupport::kStopSteps) {
        SCOPED_TRACE(qPrintable(step));
        QDir(trash).removeRecursively();
        put(data + "/Acme - Site", "changed since");
        try {
            const testsupport::StopAt stop(step);
            dataFolderCare::restoreOne(copy + "/Acme - Site", copy, data);
        } catch (const testsupport::Stopped&) {
        }
        // The project is in the data folder, whole: the backup's version or
        // the one it replaces, which then is in the Trash or kept aside.
        const QByteArray now = testsupport::readFile(data + "/Acme - Site");
        EXPECT_TRUE(now == "site" || now == "changed since") << now.constData();
        if (now == "site") {
            bool kept = testsupport::readFile(trash + "/Acme - Site") == "changed since";
            for (const QString& name : platform::folderEntries(data))
                if (name.startsWith(".hourvane-copy-"))
                    kept = kept || testsupport::readFile(data + "/" + name + "/Acme - Site") == "changed since";
            EXPECT_TRUE(kept);
        }
        // And nothing else took the project's place in the list.
        EXPECT_EQ(QDir(data).entryList(QDir::Files), (QStringList{"Acme - Site", "Bob - Roof",
                                                                  "Hourvane Client Data"}));
    }
}

TEST_F(BackupPageTest, ARestoredFileWinsTheNextSynchronisationAgainstAnOlderBadEdit)
{
    // The backup holds the good version; since then a bad edit came from the
    // other computer by a synchronisation, to both folders.
    const QString copy = backedUp();
    ASSERT_TRUE(QFileInfo(copy).isDir());
    const QString other = root + "/laptop/Hourvane Projects";
    struct Case {
        const char* how;
        std::function<void()> restore;
    };
    const Case cases[] = {
        {"one file", [&] { EXPECT_EQ(dataFolderCare::restoreOne(copy + "/Acme - Site", copy, data), QString()); }},
        {"all projects", [&] { EXPECT_TRUE(dataFolderCare::restoreAll(copy, data).ok()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        put(data + "/Acme - Site", "bad edit", kNew);
        put(other + "/Acme - Site", "bad edit", kNew);
        c.restore();
        ASSERT_EQ(testsupport::readFile(data + "/Acme - Site"), "site");

        const folderSync::Report report = folderSync::synchronize(data, other);
        EXPECT_TRUE(report.failed.isEmpty()) << qPrintable(report.failed.join('\n'));
        EXPECT_EQ(testsupport::readFile(data + "/Acme - Site"), "site");
        EXPECT_EQ(testsupport::readFile(other + "/Acme - Site"), "site");
    }
    // The synchronisation's own copies keep their times (a file of the same
    // bytes on both sides is left as it is).
    EXPECT_EQ(timeOf(other + "/Acme - Site"), timeOf(data + "/Acme - Site"));
}

TEST_F(BackupPageTest, RestoreTellsWhatIsMissing)
{
    PrefsWindow2* w = open();
    w->PushButton6->click();
    PrefsModule::gBackupFolder = root + "/gone/Hourvane4 Backup";
    w->PushButton6->click();
    QDir().mkpath(root + "/empty/Hourvane4 Backup");
    PrefsModule::gBackupFolder = root + "/empty/Hourvane4 Backup";
    w->PushButton6->click();
    ASSERT_EQ(fakeServices().messages.size(), 3);
    EXPECT_EQ(fakeServices().messages.at(0), QStringLiteral("No backup location has been selected."));
    EXPECT_TRUE(fakeServices().messages.at(1).startsWith(QStringLiteral("The backup folder was not found.")));
    EXPECT_EQ(fakeServices().messages.at(2), dataFolderCare::kBackupNotFoundText);
}

// ---- moving the data folder ----------------------------------------------------------------------

TEST(DataFolderMove, ACopyAcrossFileSystemsIsCheckedBeforeTheOriginalGoes)
{
    const QString root = testsupport::makeTempFolder(QStringLiteral("move"));
    const QString from = root + "/a/Hourvane Projects";
    const QString to = root + "/b/Hourvane Projects";
    put(from + "/Acme - Site", "site", kOld);
    put(from + "/Project Notes/deep/n", "n", kNew);
    QFile::link("Acme - Site", from + "/link");
    QDir().mkpath(root + "/b");
    const QStringList before = tree(from);

    auto rename = dataFolderCare::renameFolder;
    dataFolderCare::renameFolder = [](const QString&, const QString&) { return false; };
    qint64 steps = 0;
    const dataFolderCare::Move move = dataFolderCare::moveFolder(from, to, [&](qint64, qint64) { return ++steps > 0; });
    EXPECT_TRUE(move.moved);
    EXPECT_TRUE(move.copied);
    EXPECT_TRUE(move.error.isEmpty()) << qPrintable(move.error);
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(tree(to), before);
    EXPECT_EQ(timeOf(to + "/Project Notes/deep/n"), kNew.toMSecsSinceEpoch());
    EXPECT_FALSE(QFileInfo::exists(from));
    EXPECT_FALSE(holdsLeftovers(root));

    // A copy that cannot be made whole, or is stopped, leaves the original.
    ASSERT_EQ(::mkfifo(QFile::encodeName(to + "/pipe").constData(), 0600), 0);
    const QString back = root + "/a/Hourvane Projects";
    dataFolderCare::Move failed = dataFolderCare::moveFolder(to, back);
    EXPECT_FALSE(failed.moved);
    EXPECT_FALSE(failed.error.isEmpty());
    QFile::remove(to + "/pipe");
    failed = dataFolderCare::moveFolder(to, back, [](qint64 done, qint64) { return done < 2; });
    EXPECT_FALSE(failed.moved);
    EXPECT_TRUE(failed.cancelled);
    EXPECT_EQ(tree(to), before);
    EXPECT_FALSE(QFileInfo::exists(back));
    EXPECT_FALSE(holdsLeftovers(root));
    dataFolderCare::renameFolder = rename;
}

class DropboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrefsModule::applyMissingFileDefaults();
        local = PrefsModule::defaultDataFolder();
        dropbox = testsupport::homeFolder() + "/Dropbox";
        QDir(local).removeRecursively();
        QDir(dropbox).removeRecursively();
        PrefsModule::gDataFolder = local;
        put(local + "/Acme - Site", "site");
        put(local + "/Project Notes/Acme - Site Notes", "notes");
        put(local + "/Hourvane Client Data", "Ann\t\t\t\t\t\t\n");
        QImage graphic(4, 4, QImage::Format_RGB32);
        graphic.fill(Qt::red);
        QDir().mkpath(local);
        ASSERT_TRUE(graphic.save(local + "/graphic.png", "PNG"));
        PrefsModule::invoiceGraphic = local + "/graphic.png";
        PrefsModule::getClients();
        smartWindowsGlobals::windowSpecs = {windowSpecsClass{QStringLiteral("Manager"), 10, 20, 300, 200, 0}};
        smartWindowsGlobals::saveWindowSpecs();
        calendars = platform::calendarsFolderFor(local);
        QDir(calendars).removeRecursively();
        put(calendars + "/Due Dates.ics", "BEGIN:VCALENDAR");
    }
    void TearDown() override
    {
        closeAndDelete(platform::existing<PrefsWindow2>());
        QDir(dropbox).removeRecursively();
    }
    PrefsWindow2* open() { return PrefsWindow2::showPreferences(5); }

    QString local, dropbox, calendars;
};

TEST_F(DropboxTest, MovingIntoDropboxAndBackLosesNothing)
{
    QDir().mkpath(dropbox);
    const QStringList before = tree(local);
    PrefsWindow2* w = open();
    w->RadioButton13->click();
    const QString moved = dropbox + "/Hourvane Projects";
    EXPECT_EQ(fakeServices().messages, QStringList{dataFolderCare::kInDropboxText});
    EXPECT_EQ(PrefsModule::gDataFolder, moved);
    EXPECT_EQ(tree(moved), before);
    EXPECT_EQ(PrefsModule::invoiceGraphic, moved + "/graphic.png");
    EXPECT_TRUE(QFileInfo(platform::calendarsFolderFor(moved) + "/Due Dates.ics").isFile());
    // The window positions keep their place in Application Support.
    EXPECT_EQ(tree(local), QStringList{"Hourvane_WindowData=Manager;10;20;300;200;0\n"});
    EXPECT_TRUE(w->RadioButton13->isChecked());
    EXPECT_EQ(PrefsModule::clientCount, 1);
    // The preferences file knows the new place before the window closes.
    PrefsModule::gDataFolder.clear();
    PrefsModule::applyPrefsLines(platform::readLines(PrefsModule::prefsFilePath()));
    EXPECT_EQ(PrefsModule::gDataFolder, moved);

    // The application keeps working in the new place.
    PrefsModule::addClient(ClientClass{QStringLiteral("Bea")});
    EXPECT_TRUE(PrefsModule::saveClients());
    EXPECT_TRUE(testsupport::readFile(moved + "/Hourvane Client Data").startsWith("Ann\t"));

    const QStringList beforeBack = tree(moved);
    fakeServices().messages.clear();
    w->RadioButton12->click();
    EXPECT_EQ(fakeServices().messages, QStringList{dataFolderCare::kInApplicationSupportText});
    EXPECT_EQ(PrefsModule::gDataFolder, local);
    EXPECT_FALSE(QFileInfo::exists(moved));
    EXPECT_EQ(tree(local), beforeBack);
    EXPECT_EQ(PrefsModule::clientCount, 2);
    EXPECT_TRUE(QFileInfo(calendars + "/Due Dates.ics").isFile());
    EXPECT_TRUE(w->RadioButton12->isChecked());
}

// The data folder, synchronised with a stick that a second computer
// synchronises with too, moved into Dropbox by the Sync page and back: its
// pair with the stick is the same wherever it stands, so what either
// computer removed or renamed meanwhile is carried at the first run there.
TEST_F(DropboxTest, ADataFolderMovedByTheApplicationKeepsItsPairWithAStick)
{
    QDir().mkpath(dropbox);
    const QString stick = testsupport::homeFolder() + "/media/STICK/Hourvane Projects";
    const QString office = testsupport::homeFolder() + "/office/Hourvane Projects";
    QDir(testsupport::homeFolder() + "/media").removeRecursively();
    QDir(office).removeRecursively();
    QDir().mkpath(stick);
    QDir().mkpath(office);
    for (const char* name : {"P1", "P2", "P3"})
        put(local + "/" + name, QByteArray(name) + " sessions");
    ASSERT_TRUE(folderSync::synchronize(local, stick).failed.isEmpty());
    ASSERT_TRUE(folderSync::synchronize(office, stick).failed.isEmpty());
    ASSERT_TRUE(QFile::remove(office + "/P1"));
    ASSERT_TRUE(folderSync::synchronize(office, stick).failed.isEmpty());
    ASSERT_TRUE(QFile::rename(local + "/P3", local + "/P3 renamed"));

    PrefsWindow2* w = open();
    w->RadioButton13->click();
    const QString moved = dropbox + "/Hourvane Projects";
    ASSERT_EQ(PrefsModule::gDataFolder, moved);
    const auto projects = [](const QString& folder) {
        QStringList held = tree(folder);
        held.removeIf([](const QString& item) { return item.size() < 2 || item[0] != u'P' || !item[1].isDigit(); });
        return lines(held);
    };
    const folderSync::Report inDropbox = folderSync::synchronize(moved, stick);
    EXPECT_EQ(folderSync::toldOf(inDropbox).text, folderSync::kDoneText) << qPrintable(folderSync::toldOf(inDropbox).detail);
    EXPECT_EQ(inDropbox.removed, (QList<folderSync::Displaced>{{"P1", 1}, {"P3", 2}}));
    ASSERT_TRUE(folderSync::synchronize(office, stick).failed.isEmpty());
    for (const QString& f : {moved, stick, office})
        EXPECT_EQ(projects(f), lines({"P2=P2 sessions", "P3 renamed=P3 sessions"})) << qPrintable(f);

    // Back in Application Support, after a removal on the second computer.
    ASSERT_TRUE(QFile::remove(office + "/P2"));
    ASSERT_TRUE(folderSync::synchronize(office, stick).failed.isEmpty());
    w->RadioButton12->click();
    ASSERT_EQ(PrefsModule::gDataFolder, local);
    const folderSync::Report back = folderSync::synchronize(local, stick);
    EXPECT_EQ(folderSync::toldOf(back).text, folderSync::kDoneText) << qPrintable(folderSync::toldOf(back).detail);
    EXPECT_EQ(back.removed, (QList<folderSync::Displaced>{{"P2", 1}}));
    for (const QString& f : {local, stick, office})
        EXPECT_EQ(projects(f), "P3 renamed=P3 sessions") << qPrintable(f);
}

TEST_F(DropboxTest, ADataFolderChosenElsewhereShowsNeitherPlaceAndMovesIntoDropbox)
{
    QDir().mkpath(dropbox);
    const QString elsewhere = testsupport::homeFolder() + "/Client Work";
    QDir(elsewhere).removeRecursively();
    ASSERT_TRUE(QDir().rename(local, elsewhere));
    PrefsModule::gDataFolder = elsewhere;
    PrefsModule::invoiceGraphic = elsewhere + "/graphic.png";
    const QStringList before = tree(elsewhere);
    PrefsWindow2* w = open();
    EXPECT_FALSE(w->RadioButton12->isChecked());
    EXPECT_FALSE(w->RadioButton13->isChecked());

    w->RadioButton13->click();
    EXPECT_EQ(fakeServices().messages, QStringList{dataFolderCare::kInDropboxText});
    EXPECT_EQ(PrefsModule::gDataFolder, dropbox + "/Hourvane Projects");
    EXPECT_EQ(tree(dropbox + "/Hourvane Projects"), before);
    EXPECT_TRUE(w->RadioButton13->isChecked());
}

TEST_F(DropboxTest, AnExistingDropboxFolderIsAdoptedWithItsOwnClients)
{
    const QString theirs = dropbox + "/Hourvane Projects";
    put(theirs + "/Zed - Barn", "barn");
    put(theirs + "/Hourvane Client Data", "Zed\t\t\t\t\t\t\n");
    const QStringList localBefore = tree(local);
    PrefsWindow2* w = open();

    // Asked first; Cancel leaves everything, and the buttons show where the
    // data folder is.
    fakeServices().answers << 2;
    w->RadioButton13->click();
    EXPECT_EQ(PrefsModule::gDataFolder, local);
    EXPECT_TRUE(w->RadioButton12->isChecked());

    fakeServices().answers << 0;
    w->RadioButton13->click();
    EXPECT_EQ(PrefsModule::gDataFolder, theirs);
    EXPECT_EQ(tree(local), localBefore);
    ASSERT_EQ(PrefsModule::clientCount, 1);
    EXPECT_EQ(PrefsModule::clientClassData.at(0).ClientName, QStringLiteral("Zed"));
    closeAndDelete(w);
    // Closing the preferences writes the adopted folder's own clients back.
    EXPECT_EQ(testsupport::readFile(theirs + "/Hourvane Client Data"), "Zed\t\t\t\t\t\t\n");
}

TEST_F(DropboxTest, ReplaceItTrashesTheOtherFolderOnlyOnceTheMoveWorked)
{
    const QString theirs = dropbox + "/Hourvane Projects";
    put(theirs + "/Zed - Barn", "barn");
    const QStringList theirsBefore = tree(theirs);
    const QStringList localBefore = tree(local);
    PrefsWindow2* w = open();

    // The copy to the other disk fails part-way: both folders stay as they
    // were, and nothing is in the Trash.
    ASSERT_EQ(::mkfifo(QFile::encodeName(local + "/pipe").constData(), 0600), 0);
    auto rename = dataFolderCare::renameFolder;
    dataFolderCare::renameFolder = [](const QString&, const QString&) { return false; };
    fakeServices().answers << 1; // Replace It
    w->RadioButton13->click();
    dataFolderCare::renameFolder = rename;
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_EQ(fakeServices().messages.first(),
              QStringLiteral("The data folder could not be moved. Nothing was changed."));
    EXPECT_EQ(tree(theirs), theirsBefore);
    EXPECT_TRUE(fakeServices().trashed.isEmpty());
    EXPECT_EQ(QDir(dropbox).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"Hourvane Projects"});
    EXPECT_EQ(PrefsModule::gDataFolder, local);
    QFile::remove(local + "/pipe");
    EXPECT_EQ(tree(local), localBefore);
    EXPECT_TRUE(w->RadioButton12->isChecked());

    // The move works: only then does the other folder go to the Trash.
    fakeServices().messages.clear();
    fakeServices().answers << 1;
    w->RadioButton13->click();
    EXPECT_EQ(fakeServices().messages, QStringList{dataFolderCare::kInDropboxText});
    EXPECT_EQ(PrefsModule::gDataFolder, theirs);
    EXPECT_EQ(tree(theirs), localBefore);
    ASSERT_EQ(fakeServices().trashed.size(), 1);
    EXPECT_EQ(tree(testsupport::trashFolder() + "/" + trashNames().value(0)), theirsBefore);
    EXPECT_FALSE(QFileInfo::exists(theirs + " (replaced)"));
}

TEST_F(DropboxTest, AFailedMoveLeavesTheSettingAndTheFolder)
{
    QDir().mkpath(dropbox);
    ASSERT_EQ(::mkfifo(QFile::encodeName(local + "/pipe").constData(), 0600), 0);
    const QStringList before = tree(local);
    auto rename = dataFolderCare::renameFolder;
    dataFolderCare::renameFolder = [](const QString&, const QString&) { return false; };
    PrefsWindow2* w = open();
    w->RadioButton13->click();
    dataFolderCare::renameFolder = rename;
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_EQ(fakeServices().messages.first(),
              QStringLiteral("The data folder could not be moved. Nothing was changed."));
    EXPECT_EQ(PrefsModule::gDataFolder, local);
    EXPECT_EQ(tree(local), before);
    EXPECT_EQ(QDir(dropbox).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
    EXPECT_TRUE(w->RadioButton12->isChecked());
}

TEST_F(DropboxTest, AProjectWindowKeptOpenStopsTheMove)
{
    QDir().mkpath(dropbox);
    auto* project = new logWindow();
    project->setWindowTitle(QStringLiteral("Acme - Site"));
    project->myProjectFile = local + "/Acme - Site";
    project->show();
    project->startSession(); // saved as it starts
    ASSERT_TRUE(project->sessionRunning());
    const QStringList before = tree(local);

    PrefsWindow2* w = open();
    fakeServices().answers << 2; // the running session: Cancel
    w->RadioButton13->click();
    EXPECT_EQ(fakeServices().messages, QStringList{QStringLiteral("Nothing was changed.")});
    EXPECT_EQ(PrefsModule::gDataFolder, local);
    EXPECT_EQ(tree(local), before);
    EXPECT_FALSE(QFileInfo::exists(dropbox + "/Hourvane Projects"));
    EXPECT_TRUE(w->RadioButton12->isChecked());
    EXPECT_FALSE(project->isClosed());
    testsupport::deleteProjectWindows();
}

TEST_F(DropboxTest, WithoutADropboxFolderTheUserPicksOneOrNothingHappens)
{
    PrefsWindow2* w = open();
    w->RadioButton13->click(); // the dialog is cancelled
    EXPECT_EQ(fakeServices().messages, QStringList{dataFolderCare::kSelectDropboxText});
    EXPECT_EQ(PrefsModule::gDataFolder, local);
    EXPECT_TRUE(w->RadioButton12->isChecked());

    const QString elsewhere = testsupport::makeTempFolder(QStringLiteral("My Dropbox"));
    fakeServices().fileAnswers << elsewhere;
    w->RadioButton13->click();
    EXPECT_EQ(PrefsModule::gDataFolder, elsewhere + "/Hourvane Projects");
    EXPECT_EQ(PrefsModule::dropboxFolder, elsewhere);
    EXPECT_TRUE(QFileInfo(elsewhere + "/Hourvane Projects/Acme - Site").isFile());
}

} // namespace
