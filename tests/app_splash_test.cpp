// The splash, the about box and the first-run instructions.

#include "FakeServices.h"
#include "TestSupport.h"

#include "app/AboutWindow.h"
#include "app/ClientMessageWindow.h"
#include "app/MenuBar21.h"
#include "app/SplashWindow.h"
#include "app/UpdateCheck.h"
#include "app/WindowPositions.h"
#include "manager/projclientmanager.h"
#include "platform/Timer.h"
#include "platform/Windows.h"
#include "projectwindow/controls/URLText.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

// Handles pending events in passes of at most 20 ms until done() holds or ms milliseconds have
// gone by. Timers and queued events fire only while the event loop runs, so a plain sleep here
// would hold up the very thing the test waits for.
template <typename Pred> bool waitFor(Pred done, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more after the loop, so a condition met during the last pass counts even when the
    // time has run out.
    return done();
}

class ShellWindowsTest : public ::testing::Test {
protected:
    // windowSpecs outlives a single test. Emptying it before and after keeps entries left by other
    // tests out, and leaves none behind.
    void SetUp() override { smartWindowsGlobals::windowSpecs.clear(); }
    void TearDown() override { smartWindowsGlobals::windowSpecs.clear(); }
};

} // namespace

TEST_F(ShellWindowsTest, SplashShowsTheManagerAndClosesOnceAfterOneSecond)
{
    // A QPointer turns null when its window is deleted, so the wait and the last check can look at
    // the splash after it has gone.
    QPointer<SplashWindow> splash = platform::single<SplashWindow>();
    EXPECT_EQ(splash->AppNameLabel->text(), QStringLiteral("Hourvane4"));
    EXPECT_EQ(splash->StaticText11->text(), QStringLiteral("Checking for newer version..."));
    EXPECT_EQ(splash->Timer1->period(), 1000);
    EXPECT_EQ(splash->Timer1->mode(), platform::Timer::Single);
    EXPECT_EQ(splash->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(splash->size(), QSize(428, 168));
    splash->show();

    // The check has started (the fake has no answer, so it fails quietly)
    // and does not hold the splash up.
    ASSERT_TRUE(waitFor([&] { return splash.isNull() || !splash->isVisible(); }));
    // Nothing in this test makes a manager, so finding one shows that the splash's run brought it
    // up.
    projclientmanager* manager = platform::existing<projclientmanager>();
    ASSERT_TRUE(manager);
    EXPECT_TRUE(manager->isVisible());
    EXPECT_EQ(platform::frontWindow(), manager);
    EXPECT_TRUE(fakeServices().messages.isEmpty());
    // Closed for good: the next reference is a new splash.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Closing only hides the window at first; the pointer clears once the posted deletion is
    // delivered, which the line above forces.
    EXPECT_TRUE(splash.isNull());
}

TEST_F(ShellWindowsTest, SplashOpeningStartsTheUpdateCheck)
{
    // The answer has to be in place before show(), because opening the splash is what starts the
    // check.
    fakeServices().downloads.insert(VersionCheck::versionFileAddress(), "Hourvane4\n999.0\n");
    platform::single<SplashWindow>()->show();
    ASSERT_TRUE(waitFor([] { return platform::existing<newVersionWindow>() != nullptr; }));
    platform::existing<newVersionWindow>()->close();
}

TEST_F(ShellWindowsTest, AboutBoxIsOneWindowClosedByCloseWindow)
{
    aboutWindow* about = platform::single<aboutWindow>();
    EXPECT_EQ(platform::single<aboutWindow>(), about);
    EXPECT_EQ(about->StaticText2->text(), QStringLiteral("Hourvane4"));
    EXPECT_EQ(about->StaticText3->text(), QStringLiteral("v") + QStringLiteral(HOURVANE_VERSION));
    EXPECT_EQ(about->StaticText1->theURL, aboutWindow::homePageAddress());
    EXPECT_TRUE(about->windowTitle().isEmpty());
    about->show();
    platform::bringToFront(about);

    platform::MenuItem* closeItem = MenuBar21().find(QStringLiteral("FileClose"));
    if (closeItem) {
        // The item's state is worked out anew with the about box in front, then read. Where the
        // menu has no such item, only this part is skipped.
        MenuBar21().updateEnabling();
        EXPECT_TRUE(closeItem->isEnabled());
    }
    // Called directly, so closing is tested with or without the menu item. The handler returns
    // false although it closes the window, hence the separate visibility check.
    EXPECT_FALSE(about->FileClose_Action());
    EXPECT_FALSE(about->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(platform::exists<aboutWindow>());
}

TEST(FirstRun, InstructionTextsAreExact)
{
    EXPECT_EQ(ClientMessageWindow::textA(),
              QStringLiteral("To get started you first need to create at least one client. \n\n"
                             "Click the Clients button on the toolbar of the Manager window.\n\n"
                             "In the Client tab of the Manager window click the '+' button to "
                             "create a client.\n\n"));
    const QString b = ClientMessageWindow::textB();
    EXPECT_TRUE(b.startsWith(QStringLiteral(
        "You must enter a Company and a Contact Name. The rest of the fields are optional.\n\n"
        "When you are finished creating clients click the Projects tab of the Manager window. \n\n")));
    EXPECT_TRUE(b.endsWith(
        QStringLiteral("Consult the User's Guide (Help menu) for more on using Hourvane.\n\n")));
    // The opening above holds two of the seven breaks and the ending one, so four are left for the
    // middle, whose words are not compared.
    EXPECT_EQ(b.count(QStringLiteral("\n\n")), 7);
}

TEST(FirstRun, ManagerGoesBesideTheInstructionsAndStaysOnTheScreen)
{
    const QList<QRect> wide{QRect(0, 0, 2560, 1440)};
    const QList<QRect> two{QRect(0, 0, 1440, 900), QRect(1440, 0, 1280, 1024)};
    const QSize manager(810, 552);
    struct Case {
        const char* what;
        QRect me;
        QList<QRect> screens;
        QPoint expected;
    };
    // The manager goes 10 pixels right of the instructions, at y 150 whatever their top: 100 + 522
    // + 10 = 632. On the 1440 wide screen 632 + 810 = 1442 is too far, so x becomes 630. On the
    // 600 high screen 150 + 552 = 702 is too low, so y becomes 48. A manager wider than its screen
    // starts at the left edge, and without screens nothing is adjusted.
    const Case cases[] = {
        {"room to the right", QRect(100, 80, 522, 621), wide, QPoint(632, 150)},
        {"no room: moved back onto the screen", QRect(100, 80, 522, 621), two.mid(0, 1),
         QPoint(1440 - 810, 150)},
        {"on the second screen", QRect(1500, 80, 522, 621), two, QPoint(2720 - 810, 150)},
        {"a screen lower than the manager needs", QRect(0, 0, 522, 600),
         QList<QRect>{QRect(0, 0, 1600, 600)}, QPoint(532, 48)},
        {"a screen narrower than the manager", QRect(0, 0, 522, 600),
         QList<QRect>{QRect(0, 0, 700, 1000)}, QPoint(0, 150)},
        {"off every screen: the main screen", QRect(5000, 80, 522, 621), two,
         QPoint(1440 - 810, 150)},
        {"no screens known", QRect(100, 80, 522, 621), QList<QRect>{}, QPoint(632, 150)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClientMessageWindow::managerPlace(c.me, manager, c.screens), c.expected) << c.what;
}

TEST_F(ShellWindowsTest, FirstRunWindowShowsTheManagerOnItsClientsPage)
{
    ClientMessageWindow* w = platform::single<ClientMessageWindow>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Getting Started"));
    // Its heading names the application as it is named.
    EXPECT_EQ(w->Label1->text() + u' ' + w->StaticText2->text(), QStringLiteral("Hourvane First Time Instructions"));
    // Moved before it is shown, since showing it places the manager from this window's geometry.
    w->move(10, 10);
    w->show();
    projclientmanager* manager = platform::existing<projclientmanager>();
    ASSERT_TRUE(manager);
    EXPECT_TRUE(manager->isVisible());
    ASSERT_TRUE(manager->PagePanel1);
    EXPECT_EQ(manager->PagePanel1->currentIndex(), 1);
    // Worked out from the real sizes and screens, as these differ between machines.
    EXPECT_EQ(manager->geometry().topLeft(),
              ClientMessageWindow::managerPlace(w->geometry(), manager->geometry().size(),
                                                platform::screens()));
    EXPECT_TRUE(smartWindowsGlobals::isReachable(manager->geometry(), platform::screens()));

    // Shown again, it does not move the manager a second time.
    manager->move(manager->x() + 1, manager->y());
    // Taken after the one-pixel shift, so placing the manager again would give a different point
    // and fail the last check.
    const QPoint moved = manager->geometry().topLeft();
    w->hide();
    w->show();
    EXPECT_EQ(manager->geometry().topLeft(), moved);
}
