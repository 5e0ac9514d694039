// The update check: version comparison, and the check end to end over the
// fake download service (success, failure, newer, same, garbage).

#include "FakeServices.h"
#include "TestSupport.h"

#include "app/UpdateCheck.h"
#include "platform/Files.h"
#include "platform/Windows.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Records where each download was asked to go.
class RecordingServices : public FakeServices {
public:
    // Paths in the order they were asked for, so last() belongs to the latest check, and a test
    // can see whether that file was deleted.
    QStringList files;
    void download(const QUrl& url, const QString& file, std::function<void(bool)> done) override
    {
        // Noted before the base class gets the call, so the path is on record even if the download
        // completes within it.
        files << file;
        FakeServices::download(url, file, std::move(done));
    }
};

// A test normally runs serve(), then check(), then offer(). SetUp installs a new service each
// time, so bodies, paths and messages start afresh for each test.
class UpdateCheckTest : public ::testing::Test {
protected:
    // Borrowed: ownership goes to platform::setServices, so this is good only while that service
    // stays installed.
    RecordingServices* fake = nullptr;

    void SetUp() override
    {
        auto s = std::make_unique<RecordingServices>();
        // Taken before the move, which leaves s null.
        fake = s.get();
        platform::setServices(std::move(s));
        // These two are static and outlive a test; FailedDownloadIsQuiet expects the name to be
        // still empty after its check.
        VersionCheck::theAppName.clear();
        VersionCheck::theVersionString.clear();
    }
    void TearDown() override
    {
        // Some tests leave the offer unanswered, and offer() in a later test would otherwise find
        // that window.
        if (auto* w = platform::existing<newVersionWindow>())
            w->close();
    }

    void serve(const QByteArray& body) { fake->downloads.insert(VersionCheck::versionFileAddress(), body); }

    // Runs the check and lets its completion arrive.
    void check()
    {
        // The count proves that one check asks for exactly one download. A failed ASSERT here
        // leaves only check(), not the test that called it.
        const qsizetype before = fake->files.size();
        VersionCheck::doVersionCheck();
        ASSERT_EQ(fake->files.size(), before + 1);
        const QString file = fake->files.last();
        QDeadlineTimer deadline(5000);
        // The file's disappearance is the sign of completion. Running out the 5 seconds fails
        // nothing here, so tests that care check the file themselves.
        while (QFileInfo::exists(file) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // One more pass handles events still queued when the file went, before the test looks for
        // an offer.
        QCoreApplication::processEvents();
    }

    static newVersionWindow* offer()
    {
        // A window that exists but is hidden counts as no offer, so null covers both cases.
        newVersionWindow* w = platform::existing<newVersionWindow>();
        return w && w->isVisible() ? w : nullptr;
    }

    static QString newer()
    {
        // One more in the first number than the running version.
        const auto v = VersionCheck::parseVersion(VersionCheck::runningVersion());
        // Running 1.4.2 gives "2.0". Deriving it keeps these tests valid when the application's
        // version is raised.
        return QString::number(v ? v->value(0) + 1 : 99) + QStringLiteral(".0");
    }
};

} // namespace

TEST(VersionCompare, NumberByNumber)
{
    struct Case {
        const char* offered;
        const char* running;
        bool newer;
    };
    // Numbers are compared as numbers: in 1.10.2 against 1.9 the second pair is 10 to 9, so it is
    // newer, though as text "1.10" sorts before "1.9". Text that does not parse, on either side,
    // never counts as newer.
    const Case cases[] = {
        {"1.10.2", "1.9", true},
        {"10.0", "2.0", true},
        {"10.0", "1.0.0", true},
        {"1.0.0", "1.0.0", false},
        {"1.0", "1.0.0", false},    // missing numbers count as 0
        {"1.0.0.0", "1.0", false},
        {"1.0.1", "1.0.0", true},
        {"1.1", "1.0.0", true},
        {"2", "1.0.0", true},
        {"0.9", "1.0.0", false},
        {"0.9.9", "1.0.0", false},
        {"1.9", "1.10", false},
        {"5.4.6", "5.4.10", false},
        {" 2.0 \r", "1.0.0", true},  // blanks and a stray CR around it
        {"", "1.0.0", false},
        {"abc", "1.0.0", false},
        {"<html>", "1.0.0", false},
        {"2.0b", "1.0.0", false},
        {"1..2", "1.0.0", false},
        {".2", "1.0.0", false},
        {"2.", "1.0.0", false},
        {"-2.0", "1.0.0", false},
        {"99999999999", "1.0.0", false}, // no version has such a number
        {"2.0", "", false},             // nothing to compare with
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionCheck::isNewerVersion(c.offered, c.running), c.newer)
            << c.offered << " vs " << c.running;

    // The result is a sign. {1, 2, 1} against {1, 2} compares 1 with an implied 0 and gives 1; {0,
    // 9} against {1} is settled by the first pair, whatever follows.
    EXPECT_EQ(VersionCheck::compareVersions({1, 2}, {1, 2, 0}), 0);
    EXPECT_EQ(VersionCheck::compareVersions({1, 2, 1}, {1, 2}), 1);
    EXPECT_EQ(VersionCheck::compareVersions({0, 9}, {1}), -1);
}

TEST(VersionCompare, RunningVersionIsTheApplicationsOwn)
{
    EXPECT_EQ(VersionCheck::runningVersion(), QStringLiteral(HOURVANE_VERSION));
    // A running version that did not parse would make every comparison false, so no update would
    // ever be offered.
    EXPECT_TRUE(VersionCheck::parseVersion(VersionCheck::runningVersion()).has_value());
}

TEST_F(UpdateCheckTest, NewerVersionIsOfferedAndTheFileIsDeleted)
{
    // The name is on the first line and the version on the second; later lines are ignored.
    serve(QByteArray("Hourvane4\n") + newer().toLatin1() + "\nanything else\n");
    check();
    newVersionWindow* w = offer();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->StaticText1->text(),
              QStringLiteral("There is a newer version of Hourvane4 available. Would you like to "
                             "download it now?"));
    EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(VersionCheck::theAppName, QStringLiteral("Hourvane4"));
    EXPECT_EQ(VersionCheck::theVersionString, newer());
    EXPECT_FALSE(QFileInfo::exists(fake->files.last()));

    // "Download Now" opens the download and closes the offer.
    w->PushButton1->click();
    EXPECT_EQ(fake->openedUrls, (QList<QUrl>{QUrl(VersionCheck::downloadAddress())}));
    EXPECT_FALSE(offer());
}

TEST_F(UpdateCheckTest, DownloadLaterOnlyCloses)
{
    // No line end after the version here: the last line must count without one.
    serve(QByteArray("Hourvane4\n") + newer().toLatin1());
    check();
    ASSERT_TRUE(offer());
    offer()->PushButton2->click();
    EXPECT_FALSE(offer());
    EXPECT_TRUE(fake->openedUrls.isEmpty());
}

TEST_F(UpdateCheckTest, NothingIsShownAndNothingLeftBehindUnlessNewer)
{
    struct Case {
        const char* what;
        QByteArray body;
    };
    const QByteArray running = VersionCheck::runningVersion().toLatin1();
    // Both lines must be usable: "empty name" offers 99.0 and still shows nothing. The garbage
    // starts with a zero byte, so its length of 11 is given explicitly; otherwise the body would
    // be empty.
    const Case cases[] = {
        {"same version", "Hourvane4\n" + running + "\n"},
        {"older version", "Hourvane4\n0.1\n"},
        {"name only", "Hourvane4\n"},
        {"empty name", "\n99.0\n"},
        {"empty file", ""},
        {"an error page", "<!DOCTYPE html>\n<html><body>404 Not Found</body></html>\n"},
        {"binary garbage", QByteArray("\x00\xff\xfe\x01\n\x89PNG\r\n", 11)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serve(c.body);
        check();
        EXPECT_FALSE(offer());
        EXPECT_FALSE(QFileInfo::exists(fake->files.last()));
    }
    // One service serves the whole loop, so this covers every case above.
    EXPECT_TRUE(fake->messages.isEmpty());
}

TEST_F(UpdateCheckTest, FailedDownloadIsQuiet)
{
    // No answer registered for the address: the download fails, as it does
    // without a network.
    check();
    EXPECT_FALSE(offer());
    EXPECT_TRUE(fake->messages.isEmpty());
    EXPECT_TRUE(VersionCheck::theAppName.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(fake->files.last()));
}

TEST_F(UpdateCheckTest, DownloadGoesToAFreshPrivateFile)
{
    serve("Hourvane4\n0.1\n");
    check();
    check();
    ASSERT_EQ(fake->files.size(), 2);
    EXPECT_NE(fake->files.at(0), fake->files.at(1));
    // Canonical paths resolve symbolic links, so two spellings of one folder compare equal.
    const QString temp = QDir(platform::temporaryFolder()).canonicalPath();
    for (const QString& f : fake->files) {
        EXPECT_EQ(QDir(QFileInfo(f).absolutePath()).canonicalPath(), temp) << f.toStdString();
        // The file must not lie directly in the system's shared temporary folder.
        EXPECT_NE(QDir(QFileInfo(f).absolutePath()).canonicalPath(),
                  QDir(QDir::tempPath()).canonicalPath());
    }
}

TEST_F(UpdateCheckTest, ProductNameIsShownAsPlainText)
{
    serve(QByteArray("<a href='x'>Hourvane</a>\n") + newer().toLatin1());
    check();
    ASSERT_TRUE(offer());
    // Left to detect the format itself, a QLabel could render the served name as a link.
    EXPECT_EQ(offer()->StaticText1->textFormat(), Qt::PlainText);
    EXPECT_TRUE(offer()->StaticText1->text().contains(QStringLiteral("<a href='x'>Hourvane</a>")));
}
