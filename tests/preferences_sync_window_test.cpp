// The synchronisation window and the checks before a run: the folders it
// offers and keeps, a refused run, the closing message, and a run that
// closes the data folder's windows first.

#include "AppStartTest.h"
#include "FakeServices.h"
#include "SyncTestSupport.h"
#include "TestSupport.h"

#include "platform/Files.h"
#include "platform/Windows.h"
#include "preferences/FolderSync.h"
#include "preferences/syncWindow.h"
#include "projectwindow/logWindow.h"
#include "settings/ClientStore.h"
#include "settings/Globals.h"
#include "sidewindows/SideFiles.h"
#include "sidewindows/fileWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using namespace synctest;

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

// ---- a run that the application's end cut short ---------------------------------------------

// The application started as the process starts it, and again as after the
// process ended.
class SyncAcrossStarts : public AppStartTest {
protected:
    void TearDown() override
    {
        closeAndDelete(platform::existing<syncWindow>());
        app.reset();
    }
};

// A logout or a shutdown while a synchronization runs stops it, and its
// message goes to no one; a kill leaves it under way. The next start tells
// it, with both folders and what to do, and the start after that says
// nothing more of it.
TEST_F(SyncAcrossStarts, ASynchronizationTheEndCutShortIsToldAtTheNextStartOnce)
{
    const QString root = testsupport::makeTempFolder(QStringLiteral("cut sync"));
    const QString one = root + "/mac/Hourvane Projects";
    const QString two = root + "/laptop/Hourvane Projects";
    for (int i = 0; i < 10; ++i)
        put(one + QStringLiteral("/Client - P%1").arg(i), "p");
    QDir().mkpath(two);
    const struct {
        const char* what;
        std::function<void()> cut;
        const char* told;
    } cases[] = {
        {"a logout while it runs",
         [&] {
             Globals::gPFolder1Path = one;
             Globals::gPFolder2Path = two;
             syncWindow* w = syncWindow::showWindow();
             // The logout arrives while the run yields to the event loop.
             QTimer::singleShot(0, w, [this] { app->Event_Terminate(); });
             w->PushButton3->click();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             EXPECT_TRUE(fakeServices().unshown.contains(folderSync::kStoppedText)) << lines(fakeServices().unshown);
             EXPECT_LT(QDir(two).entryList(QDir::Files).size(), 10);
         },
         "A synchronization of Hourvane Projects folders was stopped when Hourvane ended."},
        {"the process killed while it runs",
         [&] { folderSync::noteRunUnderWay(one, two); },
         "A synchronization of Hourvane Projects folders did not finish: Hourvane ended while it ran."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.cut();
        fakeServices().messages.clear();
        fakeServices().messageDetails.clear();
        start();
        const qsizetype at = fakeServices().messages.indexOf(QString::fromUtf8(c.told));
        ASSERT_GE(at, 0) << lines(fakeServices().messages);
        const QString detail = fakeServices().messageDetails.value(at);
        for (const QString& folder : {one, two})
            EXPECT_TRUE(detail.contains(QDir::toNativeSeparators(folder))) << qPrintable(detail);
        EXPECT_TRUE(detail.contains("Synchronize again to finish.")) << qPrintable(detail);

        fakeServices().messages.clear();
        start();
        EXPECT_FALSE(fakeServices().messages.contains(QString::fromUtf8(c.told))) << lines(fakeServices().messages);
    }
}

// The process killed while the closing message of a run that ended shows:
// the next start tells the run as it ended, with its message and the
// version that went to the Trash, never as a run that did not finish; and
// the start after that says nothing more of it.
TEST_F(SyncAcrossStarts, ARunThatEndedIsToldAsItEndedWhenTheProcessDiedWhileItsMessageShowed)
{
    const QString root = testsupport::makeTempFolder(QStringLiteral("unseen sync"));
    const QString one = root + "/mac/Hourvane Projects";
    const QString two = root + "/laptop/Hourvane Projects";
    put(one + "/Client - P", "newer", kNew);
    put(two + "/Client - P", "older", kOld);
    Globals::gPFolder1Path = one;
    Globals::gPFolder2Path = two;
    syncWindow* w = syncWindow::showWindow();
    const QString note = folderSync::recordFolder() + "/Synchronization under way";
    std::optional<QByteArray> atDeath;
    fakeServices().duringMessage = [&] {
        if (QFileInfo(note).isFile())
            atDeath = testsupport::readFile(note);
    };
    w->PushButton3->click();
    fakeServices().duringMessage = {};
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The process died there: nothing after the message was done.
    ASSERT_TRUE(atDeath.has_value());
    testsupport::writeFile(note, *atDeath);

    fakeServices().messages.clear();
    fakeServices().messageDetails.clear();
    start();
    EXPECT_FALSE(fakeServices().messages.contains(
        "A synchronization of Hourvane Projects folders did not finish: Hourvane ended while it ran."))
        << lines(fakeServices().messages);
    const qsizetype at = fakeServices().messages.indexOf(
        "Hourvane ended before it could tell how a synchronization of Hourvane Projects folders went.");
    ASSERT_GE(at, 0) << lines(fakeServices().messages);
    const QString detail = fakeServices().messageDetails.value(at);
    for (const QString& folder : {one, two})
        EXPECT_TRUE(detail.contains(QDir::toNativeSeparators(folder))) << qPrintable(detail);
    EXPECT_TRUE(detail.contains(folderSync::kDoneText)) << qPrintable(detail);
    EXPECT_TRUE(detail.contains("Client - P (the version of Folder 2)")) << qPrintable(detail);
    EXPECT_FALSE(detail.contains("Synchronize again to finish.")) << qPrintable(detail);

    fakeServices().messages.clear();
    start();
    EXPECT_EQ(fakeServices().messages.indexOf(
                  "Hourvane ended before it could tell how a synchronization of Hourvane Projects folders went."),
              -1)
        << lines(fakeServices().messages);
}

} // namespace
