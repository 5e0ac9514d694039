// The "Open Recent" submenu, opening a recent project, and the hand-over of
// files from a second start to the running instance.

#include "FakeServices.h"
#include "TestSupport.h"

#include "app/App.h"
#include "app/MenuBar21.h"
#include "app/SingleInstance.h"
#include "platform/Files.h"
#include "platform/Windows.h"
#include "settings/Globals.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMainWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using platform::MenuItem;

namespace {

class AppRecent : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<App>();
        data = testsupport::makeTempFolder(QStringLiteral("data"));
        PrefsModule::gDataFolder = data;
        // The bar lives for the whole test run: start from its built state.
        MenuBar21().find(QStringLiteral("OpenRecent"), 0)->setVisible(true);
        clearElements();
    }
    void TearDown() override
    {
        clearElements();
        app.reset();
    }

    static void clearElements()
    {
        MenuItem* recent = MenuBar21().find(QStringLiteral("FileOpenRecent"));
        for (MenuItem* it : recent->items())
            if (it->index() > 0)
                recent->remove(it);
    }

    // The visible texts of the submenu, in order.
    static QStringList shown()
    {
        QStringList out;
        for (MenuItem* it : MenuBar21().find(QStringLiteral("FileOpenRecent"))->items())
            if (it->isVisible())
                out << it->text();
        return out;
    }

    void writeRecent(const QByteArray& content)
    {
        testsupport::writeFile(platform::child(data, QStringLiteral("RecentProjects")), content);
    }

    // Chooses the element of the submenu with that text.
    bool chooseRecent(const QString& text)
    {
        for (MenuItem* it : MenuBar21().find(QStringLiteral("FileOpenRecent"))->items())
            if (it->index() > 0 && it->text() == text)
                return app->OpenRecent_Action(it->index());
        ADD_FAILURE() << "no element " << text.toStdString();
        return false;
    }

    std::unique_ptr<App> app;
    QString data;
};

TEST_F(AppRecent, SubmenuFollowsTheFileAndSkipsTheSessionsLog)
{
    writeRecent("Acme - Site\nsessions log\nBolt - Roof\n");
    MenuBar21().updateEnabling();
    EXPECT_EQ(shown(), (QStringList{"Acme - Site", "Bolt - Roof"}));
    // Elements are numbered after the template, and answer the application.
    MenuItem* first = MenuBar21().find(QStringLiteral("OpenRecent"), 1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isEnabled());

    // A second update builds the same submenu, not a doubled one.
    MenuBar21().updateEnabling();
    EXPECT_EQ(shown(), (QStringList{"Acme - Site", "Bolt - Roof"}));

    // The file is read again at every update.
    writeRecent("Cole - Deck\n");
    MenuBar21().updateEnabling();
    EXPECT_EQ(shown(), QStringList{"Cole - Deck"});
}

TEST_F(AppRecent, NoFileShowsNothingAndNoDataFolderLeavesTheTemplate)
{
    MenuBar21().updateEnabling();
    EXPECT_EQ(shown(), QStringList());

    MenuBar21().find(QStringLiteral("OpenRecent"), 0)->setVisible(true);
    PrefsModule::gDataFolder = data + QStringLiteral("/gone");
    MenuBar21().updateEnabling();
    EXPECT_EQ(shown(), QStringList{QString()});
}

TEST_F(AppRecent, AnOpenProjectComesForwardInsteadOfOpeningTwice)
{
    testsupport::writeFile(platform::child(data, QStringLiteral("Acme - Site")), "x\n");
    writeRecent("Acme - Site\n");
    MenuBar21().updateEnabling();

    QMainWindow project;
    project.setWindowTitle(QStringLiteral("Acme - Site"));
    // A project whose name differs only in letter case is another project.
    QMainWindow twin;
    twin.setWindowTitle(QStringLiteral("ACME - site"));
    QMainWindow other;
    other.setWindowTitle(QStringLiteral("Manager"));
    platform::bringToFront(&project);
    platform::bringToFront(&twin);
    platform::bringToFront(&other);

    EXPECT_TRUE(chooseRecent(QStringLiteral("Acme - Site")));
    EXPECT_EQ(platform::frontWindow(), &project);
    EXPECT_TRUE(fakeServices().messages.isEmpty()) << "the reader was asked to open it again";

    // A title marked with unsaved changes is the same project.
    project.setWindowTitle(QStringLiteral("\u2022Acme - Site"));
    platform::bringToFront(&other);
    EXPECT_TRUE(chooseRecent(QStringLiteral("Acme - Site")));
    EXPECT_EQ(platform::frontWindow(), &project);
    EXPECT_TRUE(fakeServices().messages.isEmpty());
}

TEST_F(AppRecent, OpensOnlyFilesOfTheDataFolder)
{
    // Files that an unsafe name would reach, had it been followed.
    const QString parent = QFileInfo(data).absolutePath();
    testsupport::writeFile(parent + QStringLiteral("/x"), "outside\n");
    QDir().mkpath(platform::child(data, QStringLiteral("a")));
    testsupport::writeFile(platform::child(data, QStringLiteral("a")) + QStringLiteral("/b"), "inside a folder\n");
    testsupport::writeFile(platform::child(data, QStringLiteral("Acme - Site")), "x\n");
    writeRecent("../x\na/b\na\nNot - Here\n..\nAcme - Site\n");
    MenuBar21().updateEnabling();

    for (const char* refused : {"../x", "a/b", "a", "Not - Here", ".."}) {
        EXPECT_FALSE(chooseRecent(QString::fromLatin1(refused))) << refused;
        EXPECT_TRUE(fakeServices().messages.isEmpty()) << refused;
    }
    EXPECT_FALSE(chooseRecent(QStringLiteral("Acme - Site")));
    EXPECT_EQ(testsupport::openDamagedFileNotices(), QStringList{platform::child(data, QStringLiteral("Acme - Site"))});
}

TEST_F(AppRecent, AMissingDataFolderOpensNothing)
{
    testsupport::writeFile(platform::child(data, QStringLiteral("Acme - Site")), "x\n");
    writeRecent("Acme - Site\n");
    MenuBar21().updateEnabling();
    PrefsModule::gDataFolder.clear();
    EXPECT_FALSE(chooseRecent(QStringLiteral("Acme - Site")));
    EXPECT_TRUE(fakeServices().messages.isEmpty());
    EXPECT_FALSE(app->OpenRecent_Action(99));
}

// --- Single instance -------------------------------------------------------

TEST(AppSingleInstance, RequestsRoundTrip)
{
    const QList<QStringList> cases = {
        {},
        {QStringLiteral("/home/u/Hourvane Projects/Acme - Site")},
        {QStringLiteral("/a"), QStringLiteral("/b/\u00e9t\u00e9 \u2022 2026"), QString()},
    };
    for (const QStringList& files : cases) {
        const QByteArray bytes = SingleInstance::encodeRequest(files);
        QStringList back{QStringLiteral("stale")};
        ASSERT_EQ(SingleInstance::decodeRequest(bytes, &back), SingleInstance::Decoded::Complete);
        EXPECT_EQ(back, files);
        // Every shorter prefix waits for more.
        for (qsizetype n = 0; n < bytes.size(); ++n)
            EXPECT_EQ(SingleInstance::decodeRequest(bytes.left(n), nullptr),
                      SingleInstance::Decoded::Incomplete)
                << n;
    }
}

TEST(AppSingleInstance, RejectsWhatIsNoRequest)
{
    const QByteArray good = SingleInstance::encodeRequest({QStringLiteral("/a")});
    QByteArray tooMany = QByteArrayLiteral("HV1");
    tooMany.append("\x7f\xff\xff\xff", 4);
    QByteArray tooLong = QByteArrayLiteral("HV1");
    tooLong.append("\x00\x00\x00\x01\x7f\xff\xff\xff", 8);
    const QByteArray cases[] = {QByteArrayLiteral("GET / HTTP/1.1\r\n"), QByteArrayLiteral("HV2"),
                                tooMany, tooLong, good + "x"};
    for (const QByteArray& c : cases)
        EXPECT_EQ(SingleInstance::decodeRequest(c, nullptr), SingleInstance::Decoded::Invalid)
            << c.toHex().toStdString();
}

TEST(AppSingleInstance, FilesFromTheCommandLine)
{
    const QStringList got = SingleInstance::filesFromArguments(
        {"Acme - Site", "--verbose", "/abs/../b/c", "", "file:///tmp/x%20y", "--", "-dash"},
        QStringLiteral("/work/dir"));
    EXPECT_EQ(got, (QStringList{"/work/dir/Acme - Site", "/b/c", "/tmp/x y", "/work/dir/-dash"}))
        << got.join(" | ").toStdString();
}

TEST(AppSingleInstance, ASecondStartHandsItsFilesToTheFirst)
{
    const QString name = testsupport::makeTempFolder(QStringLiteral("rt")) + QStringLiteral("/hourvane-test");
    QList<QStringList> received;
    SingleInstance::Server server([&](const QStringList& files) { received << files; });
    ASSERT_TRUE(server.listen(name));

    // The second start runs its blocking hand-over while this thread serves.
    const QStringList files = {QStringLiteral("/p/Acme - Site"), QStringLiteral("/p/Bolt - Roof")};
    std::atomic<int> results{0};
    std::atomic<bool> done{false};
    std::thread second([&] {
        const bool a = SingleInstance::handOver(name, files);
        const bool b = SingleInstance::handOver(name, {});
        results = (a ? 1 : 0) + (b ? 2 : 0);
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 10000));
    second.join();
    EXPECT_EQ(results.load(), 3);
    EXPECT_EQ(received, (QList<QStringList>{files, QStringList()}));

    // Garbage is dropped without reaching the handler.
    std::atomic<bool> garbageDone{false};
    std::thread third([&] {
        QLocalSocket s;
        s.connectToServer(name);
        if (s.waitForConnected(2000)) {
            s.write("GET / HTTP/1.1\r\n\r\n");
            s.waitForBytesWritten(2000);
            s.waitForDisconnected(2000);
        }
        garbageDone = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return garbageDone.load(); }, 10000));
    third.join();
    EXPECT_EQ(received.size(), 2);
}

TEST(AppSingleInstance, NobodyListeningAndStaleSockets)
{
    const QString name = testsupport::makeTempFolder(QStringLiteral("rt")) + QStringLiteral("/hourvane-test");
    EXPECT_FALSE(SingleInstance::handOver(name, {QStringLiteral("/x")}, 500));

    // A socket file left by an instance that died is taken over.
    testsupport::writeFile(name, "");
    SingleInstance::Server server([](const QStringList&) {});
    EXPECT_TRUE(server.listen(name));

    // One where an instance still answers is not. (The live check
    // connects to this thread's server; making the connection needs no
    // turn of the event loop.)
    SingleInstance::Server second([](const QStringList&) {});
    EXPECT_FALSE(second.listen(name));
}

TEST(AppSingleInstance, ServerNameIsPerUserInTheRuntimeFolder)
{
    const QString name = SingleInstance::serverName();
    EXPECT_TRUE(QFileInfo(name).fileName().startsWith(QStringLiteral("hourvane-")));
    EXPECT_EQ(QFileInfo(name).absolutePath(), testsupport::homeFolder() + QStringLiteral("/runtime"));
}

} // namespace
