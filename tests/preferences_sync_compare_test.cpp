// What changed on each side since a pair's last run: an edit is seen
// whatever the two computers' clocks say, within a disk's own time step,
// and on a disk that keeps no time, where a copy's original time travels
// in its folder's mark.

#include "FakeServices.h"
#include "SyncTestSupport.h"
#include "TestSupport.h"

#include "platform/Files.h"
#include "preferences/FolderSync.h"
#include "preferences/PrefsWindow2.h"
#include "projectfile/ProjectFileFormat.h"
#include "settings/Globals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using namespace synctest;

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

} // namespace
