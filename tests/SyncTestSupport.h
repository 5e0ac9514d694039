#pragma once
// What the tests of the folder synchronisation share: files with their
// times, what a folder and the Trash hold, and the folders of a run's
// settings (two folders, two computers and a shared folder, a USB stick
// that a second computer synchronises with too).

#include "TestSupport.h"

#include "platform/Files.h"
#include "platform/Text.h"
#include "preferences/FolderSync.h"
#include "projectfile/ProjectHistory.h"
#include "settings/FileManager.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

// Displaced items shown as such when an expectation fails.
namespace folderSync {
inline void PrintTo(const Displaced& d, std::ostream* os) { *os << d.path.toStdString() << " of Folder " << d.folder; }
} // namespace folderSync

namespace synctest {

using testsupport::tree;

inline const QDateTime kOld(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
inline const QDateTime kNew(QDate(2026, 3, 7), QTime(17, 30), Qt::UTC);

// A file with its content and its modification time.
inline void put(const QString& path, const QByteArray& bytes, const QDateTime& time = kOld)
{
    testsupport::writeFile(path, bytes);
    ASSERT_TRUE(platform::setModified(path, time.toMSecsSinceEpoch())) << qPrintable(path);
}

inline void folderAt(const QString& path, const QDateTime& time)
{
    QDir().mkpath(path);
    platform::setModified(path, time.toMSecsSinceEpoch());
}

inline qint64 timeOf(const QString& path) { return platform::itemInfo(path).modified; }

// Whether any copy in the making was left behind below a folder.
inline bool holdsLeftovers(const QString& folder)
{
    for (const QString& item : tree(folder))
        if (item.contains(QStringLiteral(".hourvane-")))
            return true;
    return false;
}

inline QStringList trashNames()
{
    return QDir(testsupport::trashFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

// A list of texts, one a line, as an expectation that fails shows it.
inline std::string lines(const QStringList& texts) { return texts.join(u'\n').toStdString(); }

// The content of every file in the Trash, at any depth.
inline QStringList trashContents()
{
    QStringList contents;
    for (const QString& item : tree(testsupport::trashFolder()))
        if (const qsizetype eq = item.indexOf(u'='); eq >= 0)
            contents << item.mid(eq + 1);
    return contents;
}

inline void closeAndDelete(QWidget* w)
{
    if (w)
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Two folders of one run.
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

inline QDateTime at(int minutes) { return kOld.addSecs(60 * qint64(minutes)); }

inline QString clientLine(const char* name, const char* phone = "")
{
    return QString::fromUtf8(name) + u'\t' + QString::fromUtf8(phone) + QStringLiteral("\t\t\t\t\t");
}

inline QByteArray clientFile(const QStringList& lines) { return (lines.join(u'\n') + u'\n').toUtf8(); }

// The non-empty lines of a file, sorted.
inline QStringList sortedLines(const QString& path)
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

// The stick's folder at another path, as the desktop mounts it when a second
// stick of the same label is in or a mount point was left behind.
inline QString remount(const QString& root, const QString& from, const QString& to)
{
    EXPECT_TRUE(QDir().rename(root + "/media/" + from, root + "/media/" + to)) << qPrintable(to);
    return root + "/media/" + to + "/Hourvane Projects";
}

// The marks of pairs a folder holds.
inline QStringList pairMarks(const QString& folder)
{
    QStringList marks;
    for (const QString& name : platform::folderEntries(folder))
        if (platform::isHiddenName(name, folderSync::kPairMarkKind))
            marks << name;
    return marks;
}

// What a run says, as an expectation that fails shows it.
inline std::string toldText(const folderSync::Report& report)
{
    const folderSync::Told told = folderSync::toldOf(report);
    return (told.text + u'\n' + told.detail).toStdString();
}

// Computer A (at pc) and B (at home) each synchronise with the stick, B
// then removes P1 and synchronises again, and A renames P3: the changes a
// run of A's pair with the stick at another path is to carry.
inline void removedOnBRenamedOnA(const QString& pc, const QString& stick, const QString& home)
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
inline void believedAt(const QString& there, const QString& pc, const QString& home)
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

// A run of the synchronisation with the step it calls at each item.
using Run = std::function<folderSync::Report(const folderSync::Step&)>;

// The items a run visits and the pieces it writes, counted on the run
// without a stop (which it makes).
struct RunCounts {
    qint64 items = 0;
    int writes = 0;
};

inline qint64 writeWhole(int fd, const char* data, qint64 size) { return qint64(::write(fd, data, size_t(size))); }

inline RunCounts countedRun(const Run& run)
{
    RunCounts counts;
    platform::writeSome = [&counts](int fd, const char* data, qint64 size) {
        ++counts.writes;
        return writeWhole(fd, data, size);
    };
    run([&](int, qint64, qint64) { return ++counts.items > 0; });
    platform::writeSome = writeWhole;
    return counts;
}

// Every way the run is stopped half-way: after each item it visits, at
// each step of a file's replacement, and the disk full from each write on.
struct RunStop {
    QString what;
    std::function<folderSync::Report()> stopped;
};

inline std::vector<RunStop> stopsOf(const Run& run, const RunCounts& counts)
{
    std::vector<RunStop> stops;
    for (qint64 k = 1; k <= counts.items; ++k)
        stops.push_back({QStringLiteral("after item %1").arg(k), [run, k] {
                             qint64 n = 0;
                             return run([&](int, qint64, qint64) {
                                 if (++n == k)
                                     throw testsupport::Stopped{};
                                 return true;
                             });
                         }});
    for (const QString& step : testsupport::kStopSteps)
        stops.push_back({QStringLiteral("at ") + step, [run, step] {
                             const testsupport::StopAt stop(step);
                             return run({});
                         }});
    for (int k = 1; k <= counts.writes; ++k)
        stops.push_back({QStringLiteral("disk full from write %1").arg(k), [run, k] {
                             int written = 0;
                             platform::writeSome = [&written, k](int fd, const char* data, qint64 size) {
                                 if (++written >= k) {
                                     errno = ENOSPC;
                                     return qint64(-1);
                                 }
                                 return writeWhole(fd, data, size);
                             };
                             const folderSync::Report report = run({});
                             platform::writeSome = writeWhole;
                             return report;
                         }});
    return stops;
}

// What the computers of a random test knew as they recorded each event of
// the project history, so that a test can tell which projects the history
// tells as one story: the events on a project's names (and each name they
// lead to or from) each knew all those before them, but that computers
// that made one name while apart made one project. Two computers' other
// events on one name, each not knowing the other's, say nothing of which
// came first; nor does anything record a project a run kept though one
// folder had removed it, or one a restore added back beside where its rows
// went (keptBack, by platform::nameKey).
struct StoryWitness {
    std::map<QString, QSet<QString>> knownBy;
    QSet<QString> keptBack;

    // Work on the computers (or a run) of these folders: each event it
    // records knew what the folders held before.
    void recording(const QStringList& folders, const std::function<void()>& work)
    {
        QSet<QString> before;
        for (const QString& f : folders)
            before |= projectfile::eventIds(projectfile::readProjectHistory(f));
        work();
        for (const QString& f : folders)
            for (const QString& id : projectfile::eventIds(projectfile::readProjectHistory(f)))
                if (!before.contains(id) && !knownBy.count(id))
                    knownBy[id] = before;
    }

    void keptBy(const folderSync::Report& r)
    {
        for (const QString& kept : r.keptChanged)
            keptBack.insert(platform::nameKey(kept));
    }

    bool oneStory(const QString& project, const QList<projectfile::ProjectEvent>& events) const
    {
        QSet<QString> names{platform::nameKey(project)};
        QList<projectfile::ProjectEvent> story;
        for (bool grew = true; grew;) {
            grew = false;
            story.clear();
            for (const projectfile::ProjectEvent& e : events) {
                if (!names.contains(platform::nameKey(e.from)) && !names.contains(platform::nameKey(e.to)))
                    continue;
                story << e;
                for (const QString& n : {e.from, e.to})
                    if (!n.isEmpty() && !names.contains(platform::nameKey(n))) {
                        names.insert(platform::nameKey(n));
                        grew = true;
                    }
            }
        }
        if (names.intersects(keptBack))
            return false;
        QSet<QString> before;
        for (const projectfile::ProjectEvent& e : std::as_const(story)) {
            const auto known = knownBy.find(e.id);
            if (known == knownBy.end())
                return false;
            // Computers that made one name while apart made one project:
            // their makings (and the runs that joined them) need not know
            // each other.
            QSet<QString> needed = before;
            if (e.kind == projectfile::EventKind::Made)
                for (const projectfile::ProjectEvent& other : std::as_const(story))
                    if ((other.kind == projectfile::EventKind::Made || other.kind == projectfile::EventKind::Joined) &&
                        platform::nameKey(other.to) == platform::nameKey(e.to))
                        needed.remove(other.id);
            if (!known->second.contains(needed))
                return false;
            before.insert(e.id);
        }
        return true;
    }
};

} // namespace synctest
