#include "FakeServices.h"
#include "TestSupport.h"

#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QUrl>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

using namespace platform;

TEST(Files, ReaderSplitsOnEveryLineEnd)
{
    struct Case {
        QByteArray bytes;
        QStringList lines;
    };
    const Case cases[] = {
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"no end", {"no end"}},
        {"", {}},
        {"\n", {""}},
        {"mixed\rline\nends\r\n", {"mixed", "line", "ends"}},
        {"\r\r\n\n", {"", "", ""}},
        {"a\n\rb", {"a", "", "b"}},
        {"x\ry\rz\nw\r\nv", {"x", "y", "z", "w", "v"}},
        {QByteArray(300000, 'x') + "\r\nend", {QString(300000, u'x'), "end"}},
    };
    const QString dir = testsupport::makeTempFolder(QStringLiteral("reader"));
    int i = 0;
    for (const auto& c : cases) {
        const QString path = dir + QStringLiteral("/f%1").arg(i++);
        testsupport::writeFile(path, c.bytes);
        EXPECT_EQ(readLines(path), c.lines) << c.bytes.toStdString();
    }
}

TEST(Files, ReadingPastTheEndGivesEmptyText)
{
    TextReader r = TextReader::fromText(QStringLiteral("one"));
    EXPECT_EQ(r.readLine(), QStringLiteral("one"));
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(r.readLine(), QString());
    EXPECT_EQ(r.readLine(), QString());

    TextReader missing(QStringLiteral("/nonexistent/file"));
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.readLine(), QString());
}

TEST(Files, ReaderKeepsForeignBytes)
{
    const QString path = testsupport::makeTempFolder() + QStringLiteral("/latin1");
    testsupport::writeFile(path, QByteArray("caf\xE9\nna\xEFve"));
    EXPECT_EQ(readLines(path),
              (QStringList{QStringLiteral("caf\u00e9"), QStringLiteral("na\u00efve")}));
    testsupport::writeFile(path, QByteArray("\xEF\xBB\xBFutf8 \xC3\xA9"));
    EXPECT_EQ(readLines(path), QStringList{QStringLiteral("utf8 \u00e9")});
}

TEST(Files, OnlyBytesThatAreNoUtf8FallBackToLatin1)
{
    // One stray byte must not turn every other character of the file into
    // two: the valid sequences keep their characters.
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"Caf\xC3\xA9 \xE9t\xE9", QStringLiteral("Caf\u00e9 \u00e9t\u00e9")},
        {"\xE2\x82\xAC 5 \xA4", QStringLiteral("\u20ac 5 \u00a4")},
        {"\xF0\x9F\x98\x80\xFF", QStringLiteral("\U0001F600\u00ff")},
        // An overlong "/", a surrogate and a sequence cut short: each byte alone.
        {"\xC0\xAF", QStringLiteral("\u00c0\u00af")},
        {"\xED\xA0\x80", QStringLiteral("\u00ed\u00a0\u0080")},
        {"ok \xC3", QStringLiteral("ok \u00c3")},
        {"\xC3\xA9\xC3", QStringLiteral("\u00e9\u00c3")},
    };
    const QString path = testsupport::makeTempFolder() + QStringLiteral("/mixed");
    for (const auto& c : cases) {
        testsupport::writeFile(path, c.bytes);
        EXPECT_EQ(TextReader(path).readAll(), c.text) << c.bytes.toHex().toStdString();
        // Bytes kept of a file read as the file does.
        EXPECT_EQ(decodedText(c.bytes), c.text) << c.bytes.toHex().toStdString();
    }
    EXPECT_EQ(decodedText("\xEF\xBB\xBF\xEF\xBB\xBFx\r\ny"), QStringLiteral("\ufeffx\r\ny"));
    // A save of what was read writes the valid characters as they were.
    testsupport::writeFile(path, QByteArray("Caf\xC3\xA9\x85"));
    ASSERT_TRUE(writeText(path, TextReader(path).readAll()));
    EXPECT_EQ(testsupport::readFile(path), QByteArray("Caf\xC3\xA9\xC2\x85"));
}

TEST(Files, APartOfAFileReadsAsItStands)
{
    const QString path = testsupport::makeTempFolder() + QStringLiteral("/part");
    testsupport::writeFile(path, QByteArray("0123456789"));
    EXPECT_EQ(fileBytesAt(path, 2, 3), QByteArray("234"));
    EXPECT_EQ(fileBytesAt(path, 8, 5), QByteArray("89")) << "the file ends first";
    EXPECT_EQ(fileBytesAt(path, 12, 5), QByteArray());
    EXPECT_EQ(fileBytesAt(path, -1, 5), std::nullopt);
    EXPECT_EQ(fileBytesAt(path + QStringLiteral("/none"), 0, 5), std::nullopt);
}

TEST(Files, WriterWritesUtf8WithLineFeeds)
{
    const QString path = testsupport::makeTempFolder() + QStringLiteral("/out");
    ASSERT_TRUE(writeLines(path, {QStringLiteral("\u00e9t\u00e9"), QString(), QStringLiteral("x")}));
    EXPECT_EQ(testsupport::readFile(path), QByteArray("\xC3\xA9t\xC3\xA9\n\nx\n"));
}

TEST(Files, TextBeginningWithAByteOrderMarkReadsBackWhole)
{
    const QString path = testsupport::makeTempFolder() + QStringLiteral("/mark");
    for (const QString& text : {QStringLiteral("\ufeffname\n"), QStringLiteral("\ufeff\ufeff\n"),
                                QStringLiteral("plain \ufeff inside\n"),
                                QStringLiteral("\ufeffcaf\u00e9 \u0085\n")}) {
        ASSERT_TRUE(writeText(path, text));
        EXPECT_EQ(TextReader(path).readAll(), text);
    }
    // A text without one is written without a mark.
    ASSERT_TRUE(writeText(path, QStringLiteral("plain")));
    EXPECT_FALSE(testsupport::readFile(path).startsWith("\xEF\xBB\xBF"));
    // Only the first mark is dropped, bytes of another encoding or not.
    testsupport::writeFile(path, QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx\xE9"));
    EXPECT_EQ(TextReader(path).readAll(), QStringLiteral("\ufeffx\u00e9"));
}

TEST(Files, AFailedWriteLeavesTheOldFileWholeAndSaysWhy)
{
    // The application's set-up ignores the size-limit signal, so that a
    // write past the limit fails instead of ending the process.
    struct sigaction current {};
    sigaction(SIGXFSZ, nullptr, &current);
    ASSERT_EQ(current.sa_handler, SIG_IGN);

    const QString dir = testsupport::makeTempFolder(QStringLiteral("atomic"));
    const QString path = dir + QStringLiteral("/data");
    ASSERT_TRUE(writeLines(path, {QStringLiteral("old")}));

    // Let the process write no more than 1 KiB per file, so that a larger
    // write is cut short part-way.
    QString error;
    bool wrote = true;
    {
        testsupport::FileSizeLimit limit(1024);
        wrote = writeText(path, QString(10000, u'x'), &error);
    }

    EXPECT_FALSE(wrote);
    EXPECT_TRUE(error.contains(QStringLiteral("too large"))) << error.toStdString();
    EXPECT_EQ(readLines(path), QStringList{QStringLiteral("old")});
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("data")});
    EXPECT_FALSE(writeLines(dir + QStringLiteral("/missing/sub/file"), {QStringLiteral("x")}));

    // A folder where the file should be is named as the reason.
    QDir().mkpath(dir + QStringLiteral("/folder"));
    EXPECT_FALSE(writeText(dir + QStringLiteral("/folder"), QStringLiteral("x"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("folder"))) << error.toStdString();
}

TEST(Files, ACopyCutShortPartWayGivesTheSystemsReason)
{
    const QString dir = testsupport::makeTempFolder(QStringLiteral("copycut"));
    const QString source = dir + QStringLiteral("/big");
    testsupport::writeFile(source, QByteArray(64 * 1024, 'z'));
    const std::function<qint64(int, const char*, qint64)> realWrite = writeSome;
    struct Case {
        const char* what;
        std::function<QString()> copy; // the reason the copy gave
        QString reason;
    };
    const Case cases[] = {
        {"a disk that fills up after part of a chunk",
         [&] {
             int calls = 0;
             writeSome = [&](int fd, const char* data, qint64 size) -> qint64 {
                 if (++calls == 1)
                     return realWrite(fd, data, size / 2);
                 errno = ENOSPC;
                 return -1;
             };
             QString error;
             EXPECT_FALSE(copyFileBytes(source, dir + QStringLiteral("/full"), &error));
             writeSome = realWrite;
             return error;
         },
         QString::fromLocal8Bit(std::strerror(ENOSPC))},
        {"the file size limit reached part-way",
         [&] {
             testsupport::FileSizeLimit limit(16 * 1024);
             QString error;
             EXPECT_FALSE(copyFileBytes(source, dir + QStringLiteral("/limited"), &error));
             return error;
         },
         QString::fromLocal8Bit(std::strerror(EFBIG))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.copy(), c.reason);
    }
    // Nothing of the cut copies is left.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("big")});
}

TEST(Files, SpecialFoldersLieInTheTestHome)
{
    const QString home = testsupport::homeFolder();
    EXPECT_TRUE(applicationSupportFolder().startsWith(home));
    const QString tmp = temporaryFolder();
    EXPECT_TRUE(tmp.startsWith(home));
    EXPECT_TRUE(QFileInfo(tmp).isDir());
    EXPECT_EQ(QFileInfo(tmp).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther |
                                              QFileDevice::ReadGroup | QFileDevice::WriteGroup),
              QFileDevice::Permissions());
}

TEST(Files, OnlyTheExactFormOfAHiddenNameIsOneOfOurs)
{
    const QString made = QFileInfo(hiddenName(QStringLiteral("/x"), QStringLiteral("copy"))).fileName();
    EXPECT_TRUE(isHiddenName(made, QStringLiteral("copy")));
    EXPECT_TRUE(isHiddenName(made));
    EXPECT_FALSE(isHiddenName(made, QStringLiteral("backup")));
    for (const char* name : {".hourvane-copy-draft.txt", ".hourvane-copy-", ".hourvane-copy-0123456789ab.txt",
                             ".hourvane-copy-0123456789AB", ".hourvane-copy-0123456789a", ".hourvane--0123456789ab",
                             "hourvane-copy-0123456789ab", ".hourvane"})
        EXPECT_FALSE(isHiddenName(QString::fromUtf8(name))) << name;
    EXPECT_TRUE(isHiddenName(QStringLiteral(".hourvane-backup-0123456789ab")));
}

// The names the file services give the copy of a file they keep beside it
// where two computers changed it while apart, and names that are no such
// copy of it: the file itself, another file, a project file, and names that
// merely begin with the file's.
TEST(Files, AConflictCopyIsKnownByTheNameItsServiceGivesIt)
{
    const QString of = QStringLiteral("Hourvane Invoice Numbers");
    const struct {
        const char* name;
        bool copy;
    } cases[] = {
        {"Hourvane Invoice Numbers (Desk's conflicted copy 2026-12-18)", true},
        {"Hourvane Invoice Numbers (Desk's conflicted copy 2026-12-18) (1)", true},
        {"Hourvane Invoice Numbers (Desk's conflicted copy 2026-12-18 (1))", true},
        {"Hourvane Invoice Numbers (Anna - Desk\u2019s conflicted copy 2026-12-18)", true},
        {"Hourvane Invoice Numbers (conflicted copy 2026-12-18 101530)", true},
        {"Hourvane Invoice Numbers (conflicted copy anna 2026-12-18 101530)", true},
        {"Hourvane Invoice Numbers_conflict-20261218-101530", true},
        {"Hourvane Invoice Numbers.sync-conflict-20261218-101530-ABCDEFG", true},
        {"Hourvane Invoice Numbers.sync-conflict-20261218-101530", true},
        {"Hourvane Invoice Numbers-DESK", true},
        {"Hourvane Invoice Numbers-DESKTOP-4F2K9Q1", true},
        {"Hourvane Invoice Numbers (1)", true},
        {"Hourvane Invoice Numbers (12)", true},
        {"Hourvane Invoice Numbers", false},
        {"Hourvane Invoice Copies", false},
        {"Hourvane Invoice Copies (1)", false},
        {"Harbour Works - Dock", false},
        {"Hourvane Invoice Numbers - Dock", false},
        {"Hourvane Invoice Numbers old", false},
        {"Hourvane Invoice Numbers.bak", false},
        {"Hourvane Invoice Numbers (copy)", false},
        {"Hourvane Invoice Numbers (1) old", false},
        {"Hourvane Invoice Numbers (1).txt", false},
        {"Hourvane Invoice Numbers-2026", false},
        {"Hourvane Invoice Numbers-", false},
        {"Hourvane Invoice NumbersX", false},
        {"Hourvane Invoice Numbers (conflicted copy)", false},
        {"Hourvane Invoice Numbers (Desk's conflicted copy 2026-12-18).txt", false},
        {"Hourvane Invoice Numbers.sync-conflict-2026", false},
        {"hourvane invoice numbers (1)", false},
        {"Old Hourvane Invoice Numbers (1)", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isConflictCopyName(QString::fromUtf8(c.name), of), c.copy) << c.name;
    EXPECT_FALSE(isConflictCopyName(QStringLiteral(" (1)"), QString()));

    // Beside the file: only plain files of such names, in name order.
    const QString folder = testsupport::makeTempFolder(QStringLiteral("copies"));
    for (const auto& c : cases)
        testsupport::writeFile(child(folder, QString::fromUtf8(c.name)), "x\n");
    QDir(folder).mkdir(of + QStringLiteral(" (2)"));
    ASSERT_TRUE(QFile::link(child(folder, of), child(folder, of + QStringLiteral(" (3)"))));
    const int undecodable = ::open((QFile::encodeName(child(folder, of)) + "-D\xff").constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(undecodable, 0);
    ::close(undecodable);
    QStringList expected;
    for (const auto& c : cases)
        if (c.copy)
            expected << child(folder, QString::fromUtf8(c.name));
    expected.sort();
    EXPECT_EQ(conflictCopiesOf(child(folder, of)), expected);
    EXPECT_TRUE(conflictCopiesOf(child(folder, QStringLiteral("Nothing"))).isEmpty());
    EXPECT_TRUE(conflictCopiesOf(child(child(folder, QStringLiteral("none")), of)).isEmpty());
}

TEST(Files, PlainFileNames)
{
    EXPECT_TRUE(isPlainFileName(QStringLiteral("Acme - Website")));
    for (const char* bad : {"", ".", "..", "a/b", "../x"})
        EXPECT_FALSE(isPlainFileName(QString::fromUtf8(bad))) << bad;
    EXPECT_EQ(child(QStringLiteral("/a/"), QStringLiteral("b")), QStringLiteral("/a/b"));
    EXPECT_EQ(child(QStringLiteral("/a"), QStringLiteral("b")), QStringLiteral("/a/b"));
}

TEST(Files, AFileNameFitsByItsBytesNotItsCharacters)
{
    EXPECT_TRUE(fitsFileName(QString(255, u'x')));
    EXPECT_FALSE(fitsFileName(QString(256, u'x')));
    // "é" takes two bytes: 127 of them and one "x" fill the 255, 128 are
    // too many although they are fewer characters.
    EXPECT_TRUE(fitsFileName(QString(127, QChar(0xE9)) + u'x'));
    EXPECT_FALSE(fitsFileName(QString(128, QChar(0xE9))));
}

TEST(Files, OnePlaceIsKnownByWhatTheSystemSaysItIsNotByItsPathsText)
{
    // A folder, a link to it and the places below both, before and after
    // an item is made there.
    const QString root = testsupport::makeTempFolder(QStringLiteral("same-place"));
    const QString folder = root + QStringLiteral("/home");
    const QString link = root + QStringLiteral("/link");
    const QString other = root + QStringLiteral("/other");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/state")));
    ASSERT_TRUE(QDir().mkpath(other + QStringLiteral("/state")));
    ASSERT_TRUE(QFile::link(folder, link));
    const struct {
        const char* what;
        QString a;
        QString b;
        bool same;
    } cases[] = {
        {"a folder and a link to it", folder, link, true},
        {"a place not made yet, through the link", folder + "/state/x.lock", link + "/state/x.lock", true},
        {"folders not made yet, through the link", folder + "/new/deeper/x.lock", link + "/new/deeper/x.lock", true},
        {"another spelling", folder + "/state/x.lock", root + "/./home/state/../state/x.lock", true},
        {"another name below one folder", folder + "/state/x.lock", link + "/state/y.lock", false},
        {"the same names below another folder", folder + "/state/x.lock", other + "/state/x.lock", false},
        {"names not made yet below two folders", folder + "/a/x.lock", other + "/a/x.lock", false},
        {"nothing", QString(), folder, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::samePlace(c.a, c.b), c.same);
        EXPECT_EQ(platform::samePlace(c.b, c.a), c.same);
    }
    // Once made under one name, the item is there under both.
    testsupport::writeFile(folder + QStringLiteral("/state/x.lock"), "");
    EXPECT_TRUE(platform::samePlace(folder + QStringLiteral("/state/x.lock"), link + QStringLiteral("/state/x.lock")));
}

TEST(Files, ARenameMovesALinkItselfAndNeverGoesOverAnything)
{
    const QString dir = testsupport::makeTempFolder();
    const QString target = dir + "/target";
    testsupport::writeFile(target, "kept");
    ASSERT_TRUE(QFile::link(target, dir + "/link"));
    ASSERT_TRUE(QFile::link(dir + "/nowhere", dir + "/dangling"));

    EXPECT_TRUE(renameItem(dir + "/link", dir + "/moved"));
    EXPECT_EQ(itemInfo(dir + "/moved").kind, ItemKind::Link);
    EXPECT_EQ(linkText(dir + "/moved"), target);
    EXPECT_TRUE(renameItem(dir + "/dangling", dir + "/still dangling"));
    EXPECT_EQ(linkText(dir + "/still dangling"), dir + "/nowhere");
    EXPECT_EQ(testsupport::readFile(target), "kept");

    // A taken name, even by a link that leads nowhere, is refused and said.
    QString why;
    EXPECT_FALSE(renameItem(dir + "/moved", dir + "/still dangling", &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(linkText(dir + "/still dangling"), dir + "/nowhere");
    EXPECT_EQ(itemInfo(dir + "/moved").kind, ItemKind::Link);
    EXPECT_FALSE(renameItem(dir + "/gone", dir + "/other", &why));
    EXPECT_FALSE(QFileInfo::exists(dir + "/other"));
}

TEST(Files, AMoveToAnotherDiskPlacesAWholeCopyFirstAndNeverGoesOverAnything)
{
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/hourvane-move-XXXXXX"));
    if (!elsewhere.isValid())
        GTEST_SKIP() << "no second disk";
    const QString dir = testsupport::makeTempFolder();
    const QString away = elsewhere.path();
    testsupport::writeFile(dir + "/file", "bytes");
    ASSERT_TRUE(setModified(dir + "/file", 1'600'000'000'000));
    ASSERT_TRUE(QFile::link(dir + "/file", dir + "/link"));

    // A file keeps its bytes and time, a link stays a link.
    EXPECT_TRUE(moveItem(dir + "/file", away + "/file"));
    EXPECT_EQ(testsupport::readFile(away + "/file"), "bytes");
    EXPECT_EQ(itemInfo(away + "/file").modified, 1'600'000'000'000);
    EXPECT_EQ(itemInfo(dir + "/file").kind, ItemKind::Missing);
    EXPECT_TRUE(moveItem(dir + "/link", away + "/link"));
    EXPECT_EQ(linkText(away + "/link"), dir + "/file");
    EXPECT_EQ(itemInfo(dir + "/link").kind, ItemKind::Missing);

    // A taken name and a file that cannot be read stay where they were,
    // whole, with why; no copy is left behind.
    testsupport::writeFile(dir + "/taken", "mine");
    testsupport::writeFile(dir + "/unreadable", "secret");
    QString why;
    EXPECT_FALSE(moveItem(dir + "/taken", away + "/file", &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(testsupport::readFile(away + "/file"), "bytes");
    setUnreadableForTests({dir + "/unreadable"});
    why.clear();
    EXPECT_FALSE(moveItem(dir + "/unreadable", away + "/unreadable", &why));
    setUnreadableForTests({});
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(testsupport::readFile(dir + "/taken"), "mine");
    EXPECT_EQ(testsupport::readFile(dir + "/unreadable"), "secret");
    EXPECT_EQ(folderEntries(away), (QStringList{"file", "link"}));
}

TEST(Files, TrashReportsFailure)
{
    const QString path = testsupport::makeTempFolder() + QStringLiteral("/gone");
    testsupport::writeFile(path, "x");
    EXPECT_TRUE(moveToTrash(path));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(moveToTrash(path));
    testsupport::writeFile(path, "x");
    fakeServices().trashFails = true;
    EXPECT_FALSE(moveToTrash(path));
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST(Files, TrashedOnlyWhenGoneFromItsPlace)
{
    const QString path = testsupport::makeTempFolder() + QStringLiteral("/kept");
    testsupport::writeFile(path, "x");
    // A Trash that takes a copy and leaves the item where it stood.
    fakeServices().afterTrash = [](const QString& gone) { testsupport::writeFile(gone, "x"); };
    EXPECT_FALSE(movedToTrash(path));
    EXPECT_EQ(itemInfo(path).kind, ItemKind::File);
    fakeServices().afterTrash = nullptr;
    EXPECT_TRUE(movedToTrash(path));
    EXPECT_EQ(itemInfo(path).kind, ItemKind::Missing);
    EXPECT_FALSE(movedToTrash(path));
}

namespace {

// Runs read() on a thread and waits a while for it. A reader that blocks
// on a pipe is set free by a writer opening and closing the pipe, so that a
// failure ends the test instead of hanging it.
// The same for any work that may wait without end: setFree, called again
// and again once it is late, ends the wait.
bool finishesPromptlyFreedBy(const std::function<void()>& work, const std::function<void()>& setFree)
{
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread worker([&] {
        work();
        done.set_value();
    });
    const bool prompt = finished.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    while (finished.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
        setFree();
    worker.join();
    return prompt;
}

bool finishesPromptly(const std::function<void()>& read, const QStringList& pipes)
{
    return finishesPromptlyFreedBy(read, [&] {
        for (const QString& pipe : pipes) {
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    });
}

} // namespace

// ---- the desktop Trash --------------------------------------------------------------------------

using testsupport::desktopTrashFolder;

// The entries of the home Trash: each name in "files" with the place its
// information file records for it.
QMap<QString, QString> trashEntries()
{
    QMap<QString, QString> entries;
    for (const QString& name : QDir(desktopTrashFolder() + "/files").entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                                     QDir::Hidden | QDir::System)) {
        const QStringList info = readLines(desktopTrashFolder() + "/info/" + name + ".trashinfo");
        QString place = QStringLiteral("(no information file)");
        if (info.value(0) == "[Trash Info]" && info.value(1).startsWith("Path=") &&
            info.value(2).startsWith("DeletionDate="))
            place = QUrl::fromPercentEncoding(info.value(1).mid(5).toUtf8());
        entries.insert(name, place);
    }
    return entries;
}

TEST(DesktopTrash, TakesEachItemUnderANameOfItsOwnAndRecordsItsPlace)
{
    QDir(desktopTrashFolder()).removeRecursively();
    const QString folder = QFileInfo(testsupport::makeTempFolder(QStringLiteral("trashed"))).canonicalFilePath();
    testsupport::writeFile(folder + "/Acme - Site", "one");
    testsupport::writeFile(folder + "/sub/Acme - Site", "two");
    testsupport::writeFile(folder + "/Lists/a", "list");
    ASSERT_TRUE(QFile::link(folder + "/nowhere", folder + "/plan"));
    // A version that waited in a hidden folder on its way, sent as the
    // place it stands for, under a name that says which version it is.
    const QString waiting = folder + "/.hourvane-copy-0123456789ab/Bob - Roof";
    testsupport::writeFile(waiting, "older");
    const QString standsFor = folder + "/Bob - Roof (the version of Folder 2)";
    // A name as long as the system allows leaves no room for the
    // information file's extension.
    const QString longName = QString(255, u'x');
    testsupport::writeFile(folder + "/" + longName, "long");

    for (const QString& item : {folder + "/Acme - Site", folder + "/sub/Acme - Site", folder + "/Lists",
                                folder + "/plan", waiting, folder + "/" + longName}) {
        QString why;
        EXPECT_TRUE(moveToDesktopTrash(item, item == waiting ? standsFor : QString(), &why))
            << qPrintable(item) << ": " << qPrintable(why);
        EXPECT_EQ(itemInfo(item).kind, ItemKind::Missing) << qPrintable(item);
    }
    QStringList entries;
    for (const auto& [name, place] : trashEntries().asKeyValueRange())
        entries << name + " <- " + place;
    EXPECT_EQ(entries.join('\n').toStdString(), QStringList({
                                                    "Acme - Site <- " + folder + "/Acme - Site",
                                                    "Acme - Site 2 <- " + folder + "/sub/Acme - Site",
                                                    "Bob - Roof (the version of Folder 2) <- " + standsFor,
                                                    "Lists <- " + folder + "/Lists",
                                                    "hourvane <- " + folder + "/" + longName,
                                                    "plan <- " + folder + "/plan",
                                                })
                                                    .join('\n')
                                                    .toStdString());
    EXPECT_EQ(testsupport::readFile(desktopTrashFolder() + "/files/Acme - Site 2"), "two");
    EXPECT_EQ(testsupport::readFile(desktopTrashFolder() + "/files/Lists/a"), "list");
    EXPECT_EQ(linkText(desktopTrashFolder() + "/files/plan").toStdString(), (folder + "/nowhere").toStdString());
    EXPECT_EQ(testsupport::readFile(desktopTrashFolder() + "/files/Bob - Roof (the version of Folder 2)"), "older");
    QDir(desktopTrashFolder()).removeRecursively();
}

TEST(DesktopTrash, ATrashThatCannotTakeAnItemRefusesAtOnceWithTheReasonAndLeavesIt)
{
    const QString trash = desktopTrashFolder();
    const QString files = trash + "/files";
    const QString info = trash + "/info";
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/hourvane-trash-XXXXXX"));
    struct stat home {}, other {};
    const bool otherDisk = elsewhere.isValid() && ::stat(QFile::encodeName(testsupport::homeFolder()), &home) == 0 &&
                           ::stat(QFile::encodeName(elsewhere.path()), &other) == 0 && home.st_dev != other.st_dev;
    const struct {
        const char* what;
        std::function<void()> spoil;
        const char* reason;
    } cases[] = {
        // The move of Qt 6.4 tries new names without end here.
        {"its information folder is a file",
         [&] {
             QDir().mkpath(files);
             testsupport::writeFile(info, "not a folder");
         },
         "is not a folder"},
        {"its information folder is another user's",
         [&] {
             QDir().mkpath(files);
             QDir().mkpath(info);
             setUnwritableForTests({info}, EACCES);
         },
         "the Trash's information folder"},
        {"it is on a read-only disk",
         [&] {
             QDir().mkpath(trash);
             setUnwritableForTests({trash, files, info}, EROFS);
         },
         "Read-only file system"},
        {"its folder of items is another user's",
         [&] {
             QDir().mkpath(files);
             QDir().mkpath(info);
             setUnwritableForTests({files}, EACCES);
         },
         "Permission denied"},
        {"it is on another disk",
         [&] {
             QDir().mkpath(QFileInfo(trash).path());
             QFile::link(elsewhere.path(), trash);
         },
         "is on another disk"},
    };
    const QString folder = testsupport::makeTempFolder(QStringLiteral("refused"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (QLatin1String(c.what) == QLatin1String("it is on another disk") && !otherDisk)
            continue; // no second disk to try it with
        QFile::remove(trash);
        QDir(trash).removeRecursively();
        const QString item = folder + "/Acme - Site";
        testsupport::writeFile(item, "kept");
        c.spoil();
        bool moved = true;
        QString why;
        // A move that waits without end is set free by a Trash it can use.
        EXPECT_TRUE(finishesPromptlyFreedBy([&] { moved = moveToDesktopTrash(item, {}, &why); },
                                     [&] {
                                         setUnwritableForTests({}, 0);
                                         QFile::remove(info);
                                         QDir().mkpath(info);
                                     }));
        setUnwritableForTests({}, 0);
        EXPECT_FALSE(moved);
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.reason))) << qPrintable(why);
        EXPECT_EQ(itemInfo("/.Trash-" + QString::number(::getuid())).kind, ItemKind::Missing);
        EXPECT_EQ(testsupport::readFile(item), "kept");
        // Nothing of it is left in the Trash.
        EXPECT_TRUE(QDir(info).entryList(QDir::Files).isEmpty());
    }
    QFile::remove(trash);
    QDir(trash).removeRecursively();
}

TEST(Files, ReadersOpenOnlyPlainFilesAndNeverWait)
{
    const QString d = testsupport::makeTempFolder(QStringLiteral("odd"));
    testsupport::writeFile(d + "/plain", "one\ntwo\n");
    const QString fifo = d + "/fifo";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir().mkpath(d + "/folder");
    QFile::link(d + "/plain", d + "/link to plain");
    QFile::link(fifo, d + "/link to fifo");
    QFile::link(QStringLiteral("/dev/zero"), d + "/link to zero");
    QFile::link(d + "/folder", d + "/link to folder");
    QFile::link(d + "/nowhere", d + "/dangling");
    const struct {
        const char* name;
        bool ok;
    } cases[] = {
        {"plain", true},        {"link to plain", true}, {"fifo", false},
        {"link to fifo", false}, {"link to zero", false}, {"folder", false},
        {"link to folder", false}, {"dangling", false},
    };
    for (const auto& c : cases) {
        const QString path = d + "/" + QString::fromUtf8(c.name);
        bool ok = !c.ok;
        QStringList lines{QStringLiteral("unread")};
        ASSERT_TRUE(finishesPromptly(
            [&] {
                ok = TextReader(path).ok();
                lines = readLines(path);
            },
            {fifo}))
            << c.name;
        EXPECT_EQ(ok, c.ok) << c.name;
        EXPECT_EQ(lines, c.ok ? QStringList({"one", "two"}) : QStringList()) << c.name;
    }
    EXPECT_TRUE(finishesPromptly([] { EXPECT_FALSE(TextReader(QStringLiteral("/dev/zero")).ok()); }, {}));
}

TEST(Files, TheLastLineTellsWhetherItWasEnded)
{
    EXPECT_FALSE(TextReader::fromText(QString()).lastLineCut());
    EXPECT_FALSE(TextReader::fromText(QStringLiteral("a\nb\n")).lastLineCut());
    EXPECT_FALSE(TextReader::fromText(QStringLiteral("a\r\nb\r")).lastLineCut());
    EXPECT_TRUE(TextReader::fromText(QStringLiteral("a\nb")).lastLineCut());
}

TEST(Files, NamesUpToTheSystemsLimitSaveAgainAndAgain)
{
    const QString d = testsupport::makeTempFolder(QStringLiteral("long"));
    // Client " - " project in a three-byte script, filled up to the size.
    auto nameOf = [](int bytes) {
        QString name = QStringLiteral("\u6771\u4eac - ");
        while (name.toUtf8().size() + 3 <= bytes)
            name += QChar(0x5de5);
        while (name.toUtf8().size() < bytes)
            name += u'x';
        return name;
    };
    for (int bytes : {248, 249, 255}) {
        const QString name = nameOf(bytes);
        ASSERT_EQ(name.toUtf8().size(), bytes);
        const QString path = d + "/" + name;
        for (int save = 1; save <= 3; ++save) {
            QString error;
            const QStringList lines{QStringLiteral("save %1").arg(save)};
            ASSERT_TRUE(writeLines(path, lines, &error)) << bytes << " bytes, save " << save << ": "
                                                          << error.toStdString();
            EXPECT_EQ(readLines(path), lines);
        }
    }
    // Nothing is left beside the files, hidden or not.
    EXPECT_EQ(QDir(d).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(), 3);
}

TEST(Files, AnAtomicWriteKeepsPermissionsAndLinksAndReplacesOnlyFiles)
{
    const QString d = testsupport::makeTempFolder(QStringLiteral("keep"));
    const QString file = d + "/target";
    ASSERT_TRUE(writeText(file, QStringLiteral("old\n")));
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QFile::link(QStringLiteral("target"), d + "/link");
    ASSERT_TRUE(writeText(d + "/link", QStringLiteral("new\n")));
    EXPECT_EQ(QFileInfo(d + "/link").symLinkTarget(), file); // still a link
    EXPECT_EQ(testsupport::readFile(file), QByteArray("new\n"));
    EXPECT_EQ(QFileInfo(file).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // Neither a pipe nor a link to one is replaced (nor, the same way, a
    // device behind a link: a test never points at a real one).
    const QString fifo = d + "/fifo";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile::link(fifo, d + "/to fifo");
    for (const char* name : {"to fifo", "fifo"}) {
        QString error;
        EXPECT_FALSE(writeText(d + "/" + QString::fromUtf8(name), QStringLiteral("x"), &error)) << name;
        EXPECT_FALSE(error.isEmpty()) << name;
    }
    EXPECT_EQ(itemInfo(fifo).kind, ItemKind::Other);
    EXPECT_EQ(itemInfo(d + "/to fifo").kind, ItemKind::Link);
    EXPECT_EQ(QDir(d).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{"fifo", "link", "target", "to fifo"}));
}

TEST(Files, AnUnchangedSaveKeepsTheFileAndItsTimeThroughLinksToo)
{
    // A project file in the data folder may be a link to one kept
    // elsewhere: saving the same bytes through it leaves that file alone.
    const QString d = testsupport::makeTempFolder(QStringLiteral("unchanged"));
    const QString file = d + "/target";
    const QStringList lines{QStringLiteral("one"), QStringLiteral("two")};
    ASSERT_TRUE(writeLines(file, lines));
    QFile::link(QStringLiteral("target"), d + "/link");
    constexpr qint64 old = 1'600'000'000'000;
    for (const char* name : {"target", "link"}) {
        ASSERT_TRUE(setModified(file, old));
        bool changed = true;
        EXPECT_TRUE(writeLinesIfChanged(d + "/" + QString::fromUtf8(name), lines, nullptr, &changed)) << name;
        EXPECT_FALSE(changed) << name;
        EXPECT_EQ(itemInfo(file).modified, old) << name;
        EXPECT_EQ(itemInfo(d + "/link").kind, ItemKind::Link) << name;
    }
    EXPECT_TRUE(sameContent(d + "/link", file));

    // Comparing with a pipe, or with a link to one, neither waits nor
    // finds the bytes.
    const QString fifo = d + "/fifo";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile::link(fifo, d + "/to fifo");
    for (const QString& path : {fifo, d + "/to fifo"}) {
        bool holds = true, same = true;
        ASSERT_TRUE(finishesPromptly(
            [&] {
                holds = fileHolds(path, QByteArray());
                same = sameContent(path, file) || sameContent(file, path);
            },
            {fifo}));
        EXPECT_FALSE(holds);
        EXPECT_FALSE(same);
    }
}

TEST(Files, TheSumOfBytesIsTheirSha256AsAFilesContentSumGivesIt)
{
    const QString d = testsupport::makeTempFolder(QStringLiteral("sums"));
    const struct {
        QByteArray bytes;
        const char* sha256;
    } known[] = {
        {QByteArray(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {QByteArray(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& k : known) {
        SCOPED_TRACE(k.sha256);
        EXPECT_EQ(bytesSum(k.bytes).toHex(), QByteArray(k.sha256));
        const QString path = d + "/file";
        testsupport::writeFile(path, k.bytes);
        EXPECT_EQ(fileSum(path), bytesSum(k.bytes));
        QFile file;
        ASSERT_TRUE(openFileForReading(file, path));
        EXPECT_EQ(contentSum(file), bytesSum(k.bytes));
    }
}

// A file's stamp stays while nothing writes it and changes with a write
// (a new file in its place, or its bytes written in place with the time a
// synchronisation service gives them); only a plain file has one,
// a link's file's through the link.
TEST(Files, AFilesStampStaysUntilTheFileIsWrittenAgain)
{
    const QString d = testsupport::makeTempFolder(QStringLiteral("stamps"));
    const QString path = d + "/Acme - Site";
    EXPECT_EQ(fileStamp(path), QString());
    ASSERT_TRUE(writeLines(path, {QStringLiteral("one")}));
    const QString first = fileStamp(path);
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(fileStamp(path), first);
    (void)fileSum(path); // read, not written
    EXPECT_EQ(fileStamp(path), first);

    ASSERT_TRUE(writeLines(path, {QStringLiteral("two")}));
    const QString replaced = fileStamp(path);
    EXPECT_NE(replaced, first);
    // The same number of bytes written in place, with the time of the
    // computer that wrote them (an hour behind).
    const qint64 time = itemInfo(path).modified;
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write("six\n");
    }
    ASSERT_TRUE(setModified(path, time - 3600 * 1000));
    EXPECT_NE(fileStamp(path), replaced);

    ASSERT_EQ(::symlink(QFile::encodeName(path).constData(), QFile::encodeName(d + "/link").constData()), 0);
    EXPECT_EQ(fileStamp(d + "/link"), fileStamp(path));
    EXPECT_EQ(fileStamp(d), QString());
}

TEST(Files, AWriteOverGoesOnlyOverTheFileItsWriterLastSaw)
{
    const QString d = testsupport::makeTempFolder(QStringLiteral("over"));
    const QStringList seenLines{QStringLiteral("as read")};
    const QStringList newLines{QStringLiteral("as written")};
    const QByteArray seenBytes = "as read\n";
    const QByteArray newBytes = "as written\n";
    struct Case {
        const char* what;
        std::function<void(const QString& path)> before; // the file as it stands when the writer comes
        std::optional<QByteArray> seen;                  // what the writer saw there
        WriteOver outcome;
        QByteArray after; // what the file holds then; "" for no file
    };
    const QByteArray asRead = bytesSum(seenBytes);
    const QByteArray none; // it saw no file
    const auto put = [](const QByteArray& bytes) {
        return [bytes](const QString& path) { testsupport::writeFile(path, bytes); };
    };
    const Case cases[] = {
        {"unchanged", put(seenBytes), asRead, WriteOver::Written, newBytes},
        {"changed by another writer", put("theirs\n"), asRead, WriteOver::ChangedSince, "theirs\n"},
        {"the same bytes written again as a new file",
         [&](const QString& path) {
             testsupport::writeFile(path, seenBytes);
             const QString again = path + ".new";
             testsupport::writeFile(again, seenBytes);
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QFile::rename(again, path));
         },
         asRead, WriteOver::Written, newBytes},
        {"holding what the writer is about to write", put(newBytes), asRead, WriteOver::Held, newBytes},
        // Renamed or removed by another writer: not written as a new file.
        {"gone since", [](const QString&) {}, asRead, WriteOver::Gone, QByteArray()},
        {"none seen and none there", [](const QString&) {}, none, WriteOver::Written, newBytes},
        {"none seen and one made since", put("theirs\n"), none, WriteOver::ChangedSince, "theirs\n"},
        {"unreadable",
         [&](const QString& path) {
             testsupport::writeFile(path, seenBytes);
             setUnreadableForTests({path});
         },
         asRead, WriteOver::ChangedSince, seenBytes},
        {"another writer's, to a writer that knows nothing of it", put("theirs\n"), std::nullopt,
         WriteOver::Written, newBytes},
        {"a folder in its place",
         [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); }, asRead, WriteOver::Failed, QByteArray()},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = d + QStringLiteral("/Acme - Site %1").arg(++n);
        c.before(path);
        QByteArray sum = "untouched";
        QString error;
        EXPECT_EQ(writeLinesOver(path, newLines, c.seen, &sum, &error),
                  c.outcome)
            << qPrintable(error);
        setUnreadableForTests({});
        if (!c.after.isEmpty())
            EXPECT_EQ(testsupport::readFile(path), c.after);
        if (c.outcome == WriteOver::Gone)
            EXPECT_FALSE(QFileInfo::exists(path));
        if (c.outcome == WriteOver::Written || c.outcome == WriteOver::Held)
            EXPECT_EQ(sum, fileSum(path));
        else
            EXPECT_EQ(sum, "untouched");
        EXPECT_EQ(c.outcome == WriteOver::Failed, !error.isEmpty());
    }

    // Through a link, as every writer writes: its file is compared and
    // written, the link stays.
    const QString file = d + "/target";
    testsupport::writeFile(file, seenBytes);
    ASSERT_TRUE(QFile::link(QStringLiteral("target"), d + "/link"));
    EXPECT_EQ(writeLinesOver(d + "/link", newLines, fileSum(file)), WriteOver::Written);
    EXPECT_EQ(testsupport::readFile(file), newBytes);
    EXPECT_EQ(itemInfo(d + "/link").kind, ItemKind::Link);

    // Another writer's file that comes in while the new content is being
    // written stays; nothing is put over it.
    const QString raced = d + "/raced";
    testsupport::writeFile(raced, seenBytes);
    const auto write = writeSome;
    bool cameIn = false;
    writeSome = [&](int fd, const char* data, qint64 size) {
        if (!std::exchange(cameIn, true))
            EXPECT_TRUE(writeLines(raced, {QStringLiteral("theirs")}));
        return write(fd, data, size);
    };
    EXPECT_EQ(writeLinesOver(raced, newLines, bytesSum(seenBytes)), WriteOver::ChangedSince);
    writeSome = write;
    EXPECT_EQ(testsupport::readFile(raced), "theirs\n");
    EXPECT_EQ(folderEntries(d).filter(QStringLiteral(".hourvane")), QStringList());
}

// A disk that takes a time setting and keeps nothing of it (exFAT through
// FUSE when the access time is left out), and one that keeps no time at
// all: a copy keeps its original's time on the first and tells the second.
TEST(Files, ACopyKeepsItsOriginalsTimeOrTellsThatItsDiskKeepsNone)
{
    const auto realSetTimes = setTimes;
    const struct {
        const char* what;
        std::function<int(const char*, const struct timespec*)> disk;
        bool kept;
    } cases[] = {
        {"a time left out makes the disk keep none",
         [&](const char* path, const struct timespec* times) {
             if (times[0].tv_nsec == UTIME_OMIT || times[1].tv_nsec == UTIME_OMIT)
                 return 0;
             return realSetTimes(path, times);
         },
         true},
        {"the disk keeps no time", [](const char*, const struct timespec*) { return 0; }, false},
    };
    constexpr qint64 old = 1'600'000'000'000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString d = testsupport::makeTempFolder(QStringLiteral("times"));
        const QString source = d + "/source";
        testsupport::writeFile(source, "bytes");
        ASSERT_TRUE(setModified(source, old));
        setTimes = c.disk;
        EXPECT_EQ(setModified(source, old + 60'000), c.kept);
        bool kept = !c.kept;
        const QString copy = copyBeside(source, d, nullptr, true, &kept);
        ASSERT_FALSE(copy.isEmpty());
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(itemInfo(copy).modified == itemInfo(source).modified, c.kept);
        testsupport::writeFile(d + "/target", "old");
        const Replacement placed = copySendingOldToTrash(source, d + "/target");
        EXPECT_TRUE(placed.placed);
        EXPECT_EQ(placed.timeKept, c.kept);
        EXPECT_EQ(itemInfo(d + "/target").modified == itemInfo(source).modified, c.kept);
        // A time known better than the source's disk shows it is the one
        // the copy takes, where its disk keeps one.
        const Replacement given = copySendingOldToTrash(source, d + "/target", FileTime::Kept, {}, old - 60'000);
        EXPECT_TRUE(given.placed);
        EXPECT_EQ(given.timeKept, c.kept);
        EXPECT_EQ(itemInfo(d + "/target").modified == old - 60'000, c.kept);
        bool replacedKept = !c.kept;
        EXPECT_TRUE(copyItemReplacing(source, d + "/target", nullptr, FileTime::Kept, &replacedKept, old - 120'000));
        EXPECT_EQ(replacedKept, c.kept);
        EXPECT_EQ(itemInfo(d + "/target").modified == old - 120'000, c.kept);
        // A copy that is to show the present has no original's time to
        // lose, whichever road puts it in place.
        bool nowKept = false;
        EXPECT_TRUE(copyItemReplacing(source, d + "/target", nullptr, FileTime::Now, &nowKept));
        EXPECT_TRUE(nowKept);
        EXPECT_TRUE(copySendingOldToTrash(source, d + "/target", FileTime::Now).timeKept);
        // The disk is asked on a file of its own, which it does not keep.
        const QStringList before = folderEntries(d);
        EXPECT_EQ(keepsTimes(d), c.kept);
        EXPECT_EQ(folderEntries(d), before);
        setTimes = realSetTimes;
    }
    // A folder where nothing can be made tells nothing.
    EXPECT_TRUE(keepsTimes(testsupport::makeTempFolder(QStringLiteral("times")) + "/missing"));
}

// The application's own bookkeeping files are files of their own: a link
// in their place is replaced (what it leads to, or would lead to, stays
// untouched), a pipe too, and a mode that keeps the user out is not kept.
TEST(Files, AnOwnFileReplacesWhatStandsInItsPlaceAndStaysReadable)
{
    const QString d = testsupport::makeTempFolder(QStringLiteral("own"));
    const QString outside = d + "/outside";
    testsupport::writeFile(outside, "the user's notes\n");
    const QStringList lines{QStringLiteral("mark")};
    const struct {
        const char* what;
        std::function<void(const QString&)> make;
    } cases[] = {
        {"a link to a file", [&](const QString& p) { ASSERT_TRUE(QFile::link(outside, p)); }},
        {"a link to a file holding the same bytes",
         [&](const QString& p) {
             testsupport::writeFile(d + "/same", "mark\n");
             ASSERT_TRUE(QFile::link(d + "/same", p));
         }},
        {"a dangling link", [&](const QString& p) { ASSERT_TRUE(QFile::link(d + "/nowhere", p)); }},
        {"a pipe", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); }},
        {"a file of mode 000",
         [](const QString& p) {
             testsupport::writeFile(p, "old\n");
             ASSERT_TRUE(QFile::setPermissions(p, QFileDevice::Permissions()));
         }},
        {"the same bytes in mode 000",
         [](const QString& p) {
             testsupport::writeFile(p, "mark\n");
             ASSERT_TRUE(QFile::setPermissions(p, QFileDevice::Permissions()));
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = d + QStringLiteral("/own%1").arg(++n);
        c.make(path);
        QString error;
        EXPECT_TRUE(writeLinesIfChanged(path, lines, &error, nullptr, WriteMode::Own)) << qPrintable(error);
        EXPECT_EQ(itemInfo(path).kind, ItemKind::File);
        EXPECT_EQ(testsupport::readFile(path), "mark\n");
        const QFileDevice::Permissions both = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        EXPECT_EQ(QFile::permissions(path) & both, both);
    }
    EXPECT_EQ(testsupport::readFile(outside), "the user's notes\n");
    EXPECT_EQ(testsupport::readFile(d + "/same"), "mark\n");
    EXPECT_EQ(itemInfo(d + "/nowhere").kind, ItemKind::Missing);
    // A folder is never replaced.
    QDir().mkpath(d + "/folder/inside");
    QString error;
    EXPECT_FALSE(writeLines(d + "/folder", lines, &error, WriteMode::Own));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(d + "/folder/inside").isDir());
}
