#include "FakeServices.h"
#include "TestSupport.h"

#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>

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
    }
    // A save of what was read writes the valid characters as they were.
    testsupport::writeFile(path, QByteArray("Caf\xC3\xA9\x85"));
    ASSERT_TRUE(writeText(path, TextReader(path).readAll()));
    EXPECT_EQ(testsupport::readFile(path), QByteArray("Caf\xC3\xA9\xC2\x85"));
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

TEST(Files, PlainFileNames)
{
    EXPECT_TRUE(isPlainFileName(QStringLiteral("Acme - Website")));
    for (const char* bad : {"", ".", "..", "a/b", "../x"})
        EXPECT_FALSE(isPlainFileName(QString::fromUtf8(bad))) << bad;
    EXPECT_EQ(child(QStringLiteral("/a/"), QStringLiteral("b")), QStringLiteral("/a/b"));
    EXPECT_EQ(child(QStringLiteral("/a"), QStringLiteral("b")), QStringLiteral("/a/b"));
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
