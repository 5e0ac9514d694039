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
#include <cstddef>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using platform::MenuItem;

namespace {

// Each test gets a new App and a data folder of its own, but the menu bar is one object shared by
// the whole run, so its submenu is emptied both before and after a test. A test writes the list of
// recent projects, has the bar update itself, and then reads the submenu with shown() or picks
// from it with chooseRecent(). Without the update the submenu would not know the new list.
class AppRecent : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<App>();
        data = testsupport::makeTempFolder(QStringLiteral("data"));
        // The data folder is a global that TearDown leaves alone. Tests may repoint or clear it,
        // because this assignment comes before the next one runs.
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

    // Removes the elements numbered from 1 up and keeps number 0, the template, which SetUp looks
    // up again for the next test.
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
        // The template counts as well while it is visible. A list of one empty string therefore
        // means the template still shows, and an empty list means nothing does.
        QStringList out;
        for (MenuItem* it : MenuBar21().find(QStringLiteral("FileOpenRecent"))->items())
            if (it->isVisible())
                out << it->text();
        return out;
    }

    // Takes one project name per line, as the file holds them.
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
        // A missing element must fail the test by itself: false alone would look like a refused
        // opening, which several tests expect.
        ADD_FAILURE() << "no element " << text.toStdString();
        return false;
    }

    std::unique_ptr<App> app;
    // A copy of the path, still good for building file names after a test has changed the global.
    QString data;
};

TEST_F(AppRecent, SubmenuFollowsTheFileAndSkipsTheSessionsLog)
{
    writeRecent("Acme - Site\nsessions log\nBolt - Roof\n");
    MenuBar21().updateEnabling();
    EXPECT_EQ(shown(), (QStringList{"Acme - Site", "Bolt - Roof"}));
    // Elements are numbered after the template, and answer the application.
    MenuItem* first = MenuBar21().find(QStringLiteral("OpenRecent"), 1);
    // Stops the test here if the element is missing, since the next line dereferences it.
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

    // The update above hid the template. It is shown again so that a submenu left alone can be
    // told from one that was emptied.
    MenuBar21().find(QStringLiteral("OpenRecent"), 0)->setVisible(true);
    PrefsModule::gDataFolder = data + QStringLiteral("/gone");
    MenuBar21().updateEnabling();
    EXPECT_EQ(shown(), QStringList{QString()});
}

TEST_F(AppRecent, AnOpenProjectComesForwardInsteadOfOpeningTwice)
{
    // This content is no valid project, so trying to open it would bring up a notice. The empty
    // message lists below thus prove that the open window was used and the file was not read.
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
    // The project is brought forward first and the other windows after it, so it is not in front
    // when chosen and only the choice can put it there.
    platform::bringToFront(&project);
    platform::bringToFront(&twin);
    platform::bringToFront(&other);

    EXPECT_TRUE(chooseRecent(QStringLiteral("Acme - Site")));
    EXPECT_EQ(platform::frontWindow(), &project);
    EXPECT_TRUE(fakeServices().messages.isEmpty()) << "the reader was asked to open it again";

    // A title marked with unsaved changes is the same project.
    project.setWindowTitle(QStringLiteral("\u2022Acme - Site"));
    // Puts another window in front again; otherwise the second choice would pass without doing
    // anything.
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
    // In turn: a file outside the data folder, a file in a subfolder, a folder, a name with no
    // file, the parent folder, and one plain file of the data folder. All are listed in the
    // submenu, so the refusal has to come when one is chosen.
    writeRecent("../x\na/b\na\nNot - Here\n..\nAcme - Site\n");
    MenuBar21().updateEnabling();

    for (const char* refused : {"../x", "a/b", "a", "Not - Here", ".."}) {
        EXPECT_FALSE(chooseRecent(QString::fromLatin1(refused))) << refused;
        EXPECT_TRUE(fakeServices().messages.isEmpty()) << refused;
    }
    // False here too, but for another reason: the file is reached and found damaged, and the
    // notice with its path shows that the name was accepted.
    EXPECT_FALSE(chooseRecent(QStringLiteral("Acme - Site")));
    EXPECT_EQ(testsupport::openDamagedFileNotices(), QStringList{platform::child(data, QStringLiteral("Acme - Site"))});
}

TEST_F(AppRecent, AMissingDataFolderOpensNothing)
{
    testsupport::writeFile(platform::child(data, QStringLiteral("Acme - Site")), "x\n");
    writeRecent("Acme - Site\n");
    MenuBar21().updateEnabling();
    // Cleared only after the submenu was built, so the element is still there to choose while the
    // folder behind it is unknown.
    PrefsModule::gDataFolder.clear();
    EXPECT_FALSE(chooseRecent(QStringLiteral("Acme - Site")));
    EXPECT_TRUE(fakeServices().messages.isEmpty());
    // Calls the action directly, as no element has this number and chooseRecent() would report a
    // failure of its own.
    EXPECT_FALSE(app->OpenRecent_Action(99));
}

// --- Single instance -------------------------------------------------------

TEST(AppSingleInstance, RequestsRoundTrip)
{
    // No files at all, one path with spaces, and a list with letters outside ASCII that ends in an
    // empty string, which must survive as an entry.
    const QList<QStringList> cases = {
        {},
        {QStringLiteral("/home/u/Hourvane Projects/Acme - Site")},
        {QStringLiteral("/a"), QStringLiteral("/b/\u00e9t\u00e9 \u2022 2026"), QString()},
    };
    for (const QStringList& files : cases) {
        const QByteArray bytes = SingleInstance::encodeRequest(files);
        // Filled beforehand to show that decoding replaces the list and does not append to it; for
        // the empty request the result must be empty too.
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

// Invalid differs from Incomplete: these bytes must be refused at once, since a receiver told
// Incomplete would go on waiting for more.
TEST(AppSingleInstance, RejectsWhatIsNoRequest)
{
    const QByteArray good = SingleInstance::encodeRequest({QStringLiteral("/a")});
    QByteArray tooMany = QByteArrayLiteral("HV1");
    tooMany.append("\x7f\xff\xff\xff", 4);
    QByteArray tooLong = QByteArrayLiteral("HV1");
    // The length is given because the literal starts with zero bytes; taken as a C string it would
    // end at once and append nothing.
    tooLong.append("\x00\x00\x00\x01\x7f\xff\xff\xff", 8);
    // The last case is a complete request with one byte too many, which makes the whole of it
    // invalid.
    const QByteArray cases[] = {QByteArrayLiteral("GET / HTTP/1.1\r\n"), QByteArrayLiteral("HV2"),
                                tooMany, tooLong, good + "x"};
    for (const QByteArray& c : cases)
        EXPECT_EQ(SingleInstance::decodeRequest(c, nullptr), SingleInstance::Decoded::Invalid)
            << c.toHex().toStdString();
}

TEST(AppSingleInstance, FilesFromTheCommandLine)
{
    // Relative names are joined to the working folder, "/abs/../b/c" is cleaned to "/b/c", and the
    // file URL becomes a path with its %20 decoded. "--verbose" and the empty argument are
    // dropped, but after "--" even "-dash" is a file.
    const QStringList got = SingleInstance::filesFromArguments(
        {"Acme - Site", "--verbose", "/abs/../b/c", "", "file:///tmp/x%20y", "--", "-dash"},
        QStringLiteral("/work/dir"));
    EXPECT_EQ(got, (QStringList{"/work/dir/Acme - Site", "/b/c", "/tmp/x y", "/work/dir/-dash"}))
        << got.join(" | ").toStdString();
}

TEST(AppSingleInstance, ASecondStartHandsItsFilesToTheFirst)
{
    // The handler fills this while the waits below turn this thread's event loop; the other
    // threads report through atomics only.
    QList<QStringList> received;
    SingleInstance::Server server([&](const QStringList& files) { received << files; });
    ASSERT_TRUE(server.listen());
    const QString address = server.address();

    // The second start runs its blocking hand-over while this thread serves.
    const QStringList files = {QStringLiteral("/p/Acme - Site"), QStringLiteral("/p/Bolt - Roof")};
    std::atomic<int> results{0};
    std::atomic<bool> done{false};
    std::thread second([&] {
        const bool a = SingleInstance::handOver(address, files) == SingleInstance::Sent::Taken;
        const bool b = SingleInstance::handOver(address, {}) == SingleInstance::Sent::Taken;
        // One bit for each hand-over: 3 means both were taken, 1 only the one with files, 2 only
        // the empty one. It is stored before done, so it is complete once done reads true.
        results = (a ? 1 : 0) + (b ? 2 : 0);
        done = true;
    });
    // Waits by turning the event loop. Joining straight away would block the thread that has to
    // answer, and the hand-over could not be taken.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 10000));
    second.join();
    EXPECT_EQ(results.load(), 3);
    // The sender can return before its go-ahead has been handled here, so the arrival is waited
    // for separately.
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }, 10000));
    EXPECT_EQ(received, (QList<QStringList>{files, QStringList()}));

    // Garbage is dropped without reaching the handler; so is a request
    // whose go-ahead is not the agreed byte.
    std::atomic<bool> garbageDone{false};
    std::atomic<int> connected{0};
    std::thread third([&] {
        const QByteArray bad[] = {QByteArrayLiteral("GET / HTTP/1.1\r\n\r\n"),
                                  SingleInstance::encodeRequest({QStringLiteral("/x")})};
        for (const QByteArray& bytes : bad) {
            const QByteArray name = address.toUtf8();
            sockaddr_un place{};
            place.sun_family = AF_UNIX;
            // An abstract socket name: the first byte of sun_path stays zero from the
            // initialization, and the name follows it without a terminator.
            std::memcpy(place.sun_path + 1, name.constData(), size_t(name.size()));
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            // The length covers exactly the zero byte and the name. In an abstract address every
            // counted byte belongs to the name, so passing the full structure size would name a
            // different socket.
            if (::connect(fd, reinterpret_cast<sockaddr*>(&place),
                          socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()))) == 0) {
                ++connected;
                // The other side may already have closed. Without MSG_NOSIGNAL, writing then would
                // raise SIGPIPE and end the test process.
                [[maybe_unused]] ssize_t n = ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
                char answer = 0;
                // Used for both waits, each of up to 2 seconds: first for the answer, then for the
                // close, which recv reports as 0. Only the well-formed request should be
                // acknowledged and so get as far as the wrong go-ahead byte.
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 2000) == 1 && ::recv(fd, &answer, 1, 0) == 1 &&
                    answer == SingleInstance::kAcknowledge)
                    n = ::send(fd, "X", 1, MSG_NOSIGNAL);
                // Waits for the first copy to drop the connection.
                while (::poll(&p, 1, 2000) == 1 && ::recv(fd, &answer, 1, 0) > 0) {
                }
            }
            ::close(fd);
        }
        garbageDone = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return garbageDone.load(); }, 20000));
    third.join();
    // Turns the loop a little longer, so that a request accepted by mistake would still reach the
    // handler before the count is checked.
    QTest::qWait(50);
    // Both connections must have succeeded; had they failed, nothing would have been received
    // either and the check below would prove nothing.
    EXPECT_EQ(connected.load(), 2);
    EXPECT_EQ(received.size(), 2);
}

TEST(AppSingleInstance, NobodyListeningAndTwoListeners)
{
    // An address nobody listens at (any more): nothing is sent.
    EXPECT_EQ(SingleInstance::handOver(SingleInstance::newAddress(), {QStringLiteral("/x")}, 500),
              SingleInstance::Sent::NotListening);
    // Longer than the 108 bytes Linux has for a socket name, so no socket can carry it; the result
    // is the same as for an address where nobody listens.
    EXPECT_EQ(SingleInstance::handOver(QString(200, u'x'), {QStringLiteral("/x")}, 500),
              SingleInstance::Sent::NotListening);

    // Each listener has an address of its own, of this user.
    SingleInstance::Server server([](const QStringList&) {});
    SingleInstance::Server second([](const QStringList&) {});
    ASSERT_TRUE(server.listen());
    // Two servers can listen side by side because their addresses differ, so a successful listen()
    // does not show that a copy is the only one.
    ASSERT_TRUE(second.listen());
    EXPECT_NE(server.address(), second.address());
    EXPECT_TRUE(SingleInstance::isAddressOfUser(server.address()));
}

} // namespace
