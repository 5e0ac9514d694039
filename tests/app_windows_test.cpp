// The Window menu's entries, the base window's open, close and enabling
// steps, Bring All To Front, and the screen functions over screen lists.

#include "FakeServices.h"
#include "TestSupport.h"

#include "app/MenuBar21.h"
#include "app/WindowMenuManager.h"
#include "app/WindowMenuWindow.h"
#include "app/WindowPositions.h"
#include "platform/Windows.h"

#include <QApplication>
#include <QPointer>
#include <gtest/gtest.h>

using namespace WindowMenuManager;

namespace {

// Two screens side by side: the main one 1440 x 900, the second 1280 x 1024
// to its right.
const QList<QRect> kTwo{QRect(0, 0, 1440, 900), QRect(1440, 0, 1280, 1024)};

class TestWindow : public WindowMenuWindow {
public:
    explicit TestWindow(const QString& title, QRect geometry = QRect(40, 60, 300, 200))
    {
        setWindowTitle(title);
        setGeometry(geometry);
        finishOpening();
    }
    int opens = 0, closes = 0, enables = 0;
    QRect geometryAtOpen;

protected:
    void Open() override
    {
        ++opens;
        geometryAtOpen = geometry();
    }
    void Close() override { ++closes; }
    void EnableMenuItems() override { ++enables; }
};

platform::MenuItem* windowMenu()
{
    return MenuBar21().menu(QStringLiteral("WindowMenu"));
}

class WindowMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        smartWindowsGlobals::windowSpecs.clear();
        MenuBar21().updateEnabling(); // drops the entries of earlier tests' windows
        ASSERT_NE(windowMenu(), nullptr);
    }
    void TearDown() override { smartWindowsGlobals::windowSpecs.clear(); }

    static WindowMenuItem* entryFor(QWidget* w)
    {
        for (WindowMenuItem* e : entries())
            if (e->mWindow == w)
                return e;
        return nullptr;
    }
};

} // namespace

// --- Screen functions -------------------------------------------------------

TEST(ScreenFunctions, PointOnScreensCountsEdgesAndPrefersTheLowerIndex)
{
    struct Case {
        qint64 x, y, expected;
    };
    const Case cases[] = {
        {0, 0, 0},           // top-left corner of the main screen
        {1440, 100, 0},      // on the shared edge: the lower index wins
        {1441, 100, 1},      //
        {2720, 1024, 1},     // bottom-right corner of the second screen
        {100, 901, -1},      // below the main screen, left of the second
        {-1, 10, -1},        //
        {2721, 10, -1},      //
        {1500, 950, 1},      // below the main screen's bottom, on the taller second
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenIndexOfPoint(c.x, c.y, kTwo), c.expected) << c.x << "," << c.y;
    EXPECT_EQ(ScreenIndexOfPoint(10, 10, {}), -1);
}

TEST(ScreenFunctions, CornerScreenIsStrictTopLeftThenTopRightElseMain)
{
    struct Case {
        QRect w;
        qint64 expected;
    };
    const Case cases[] = {
        {QRect(100, 100, 300, 200), 0},
        {QRect(1500, 100, 300, 200), 1},
        // At exactly the left edge of the second screen: the top-left corner
        // is on no screen strictly, the top-right one is on the second.
        {QRect(1440, 100, 300, 200), 1},
        // At the main screen's left edge: placed by its top-right corner.
        {QRect(0, 100, 300, 200), 0},
        {QRect(0, 0, 300, 200), 0},            // top edge: neither corner inside: 0
        {QRect(-200, 100, 300, 200), 0},       // top-right inside the main screen
        {QRect(1300, 100, 300, 200), 0},       // top-left wins over top-right
        {QRect(-500, 100, 300, 200), 0},       // fully off: 0
        {QRect(1300, 950, 300, 200), 1},       // below the main screen; top-right on the second
    };
    for (const Case& c : cases)
        EXPECT_EQ(getscreenindex(c.w, kTwo), c.expected) << c.w.x() << "," << c.w.y();
}

TEST(ScreenFunctions, LargestPartWithHalfAndTieRules)
{
    struct Case {
        const char* what;
        QRect w;
        bool document;
        qint64 expected;
    };
    const Case cases[] = {
        {"inside the main screen", QRect(100, 100, 300, 200), true, 0},
        {"mostly on the second", QRect(1400, 100, 300, 200), true, 1},
        {"exactly half each, point on the main screen", QRect(1040, 100, 800, 400), true, 0},
        {"exactly half each, not a document window", QRect(1040, 100, 800, 400), false, 0},
        // 10 wide: 5 on each screen; the point 10 right of the corner lies
        // on the second screen, which takes a document window only.
        {"exactly half each, point on the second", QRect(1435, 100, 10, 40), true, 1},
        {"exactly half each, point rule for documents only", QRect(1435, 100, 10, 40), false, 0},
        {"point on the shared edge", QRect(1430, 100, 20, 40), true, 0},
        {"zero width", QRect(100, 100, 0, 200), true, -1},
        {"zero height", QRect(100, 100, 300, 0), true, -1},
        {"off every screen", QRect(3000, 100, 300, 200), true, -1},
        {"one point more than half", QRect(1039, 100, 801, 400), true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenIndex(c.w, c.document, kTwo), c.expected) << c.what;

    // Three screens meeting at one corner, none holding half of the window:
    // the largest part wins (100x100, then 300x100); the third screen's
    // equal 100x300 does not take it, the window's point lying on screen 0.
    const QList<QRect> three{QRect(0, 0, 1000, 800), QRect(1000, 0, 1000, 800),
                             QRect(0, 800, 1000, 800)};
    EXPECT_EQ(ScreenIndex(QRect(900, 700, 400, 400), true, three), 1);
    // Moved so that the point lies on the third screen, the tie goes to it.
    // 10x5 on screen 0, 40x5 on screen 1, 10x20 on screen 2; the point
    // (1000, 805) is on screen 2.
    EXPECT_EQ(ScreenIndex(QRect(990, 795, 50, 25), true, three), 2);
    EXPECT_EQ(ScreenIndex(QRect(990, 795, 50, 25), false, three), 1);
}

// --- The Window menu and the base window -------------------------------------

TEST_F(WindowMenuTest, EveryOpeningAddsAnEntryAfterTheFixedItems)
{
    const int fixed = int(windowMenu()->count());
    TestWindow a(QStringLiteral("Alpha"));
    TestWindow b(QStringLiteral(""));
    ASSERT_EQ(windowMenu()->count(), fixed + 2);
    auto* ea = qobject_cast<WindowMenuItem*>(windowMenu()->item(fixed));
    auto* eb = qobject_cast<WindowMenuItem*>(windowMenu()->item(fixed + 1));
    ASSERT_TRUE(ea && eb);
    EXPECT_EQ(ea->mWindow, &a);
    EXPECT_EQ(ea->text(), QStringLiteral("Alpha"));
    EXPECT_EQ(eb->text(), QString()); // an untitled window still gets one
    EXPECT_EQ(a.opens, 1);

    // The entries follow the titles at the next update of the menus.
    a.show();
    b.show();
    b.setWindowTitle(QStringLiteral("Beta"));
    MenuBar21().updateEnabling();
    EXPECT_EQ(entryFor(&b)->text(), QStringLiteral("Beta"));
    EXPECT_TRUE(entryFor(&b)->isEnabled());
}

TEST_F(WindowMenuTest, ClosedWindowLeavesTheMenuAtTheNextUpdateNotBefore)
{
    auto* w = new TestWindow(QStringLiteral("Closing"));
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    QPointer<WindowMenuItem> entry = entryFor(w);
    ASSERT_TRUE(entry);
    // Built hidden, shown later: hidden alone is not gone.
    w->hide();
    MenuBar21().updateEnabling();
    EXPECT_TRUE(entry);

    w->close();
    EXPECT_EQ(w->closes, 1);
    EXPECT_TRUE(entry); // still there until the menus are brought up to date
    MenuBar21().updateEnabling();
    EXPECT_FALSE(entry);

    // A window deleted without closing goes too.
    auto* d = new TestWindow(QStringLiteral("Deleted"));
    QPointer<WindowMenuItem> e2 = entryFor(d);
    delete d;
    MenuBar21().updateEnabling();
    EXPECT_FALSE(e2);
}

TEST_F(WindowMenuTest, ChoosingAnEntryBringsItsWindowToTheFront)
{
    TestWindow a(QStringLiteral("A"));
    TestWindow b(QStringLiteral("B"));
    a.show();
    b.show();
    platform::bringToFront(&b);
    ASSERT_EQ(platform::frontWindow(), &b);
    a.showMinimized();
    MenuBar21().choose(entryFor(&a));
    EXPECT_EQ(platform::frontWindow(), &a);
    EXPECT_FALSE(a.isMinimized());
    EXPECT_FALSE(entryFor(&a)->Event_Action()); // never consumes the choice
}

TEST_F(WindowMenuTest, EnablingTurnsMinimizeOnThenRunsTheSubclassStep)
{
    TestWindow w(QStringLiteral("Front"));
    w.show();
    platform::bringToFront(&w);
    platform::MenuItem* minimize = MenuBar21().find(QStringLiteral("WindowMinimize"));
    ASSERT_TRUE(minimize);
    minimize->setEnabled(false);
    const int before = w.enables;
    w.Event_EnableMenuItems();
    EXPECT_TRUE(minimize->isEnabled());
    EXPECT_EQ(w.enables, before + 1);

    // Through the bar's own enabling, with the window in front.
    MenuBar21().updateEnabling();
    EXPECT_TRUE(minimize->isEnabled());
}

TEST_F(WindowMenuTest, MinimizeAndZoomActOnTheWindowAndPassTheItemOn)
{
    TestWindow w(QStringLiteral("Zoomed"));
    w.show();
    EXPECT_FALSE(w.WindowZoom_Action());
    EXPECT_TRUE(w.isMaximized());
    EXPECT_FALSE(w.WindowZoom_Action());
    EXPECT_FALSE(w.isMaximized());
    EXPECT_FALSE(w.WindowMinimize_Action());
    EXPECT_TRUE(w.isMinimized());
}

TEST_F(WindowMenuTest, BringAllToFrontKeepsTheOrder)
{
    TestWindow c(QStringLiteral("C")), b(QStringLiteral("B")), a(QStringLiteral("A"));
    for (TestWindow* w : {&c, &b, &a}) {
        w->show();
        platform::bringToFront(w);
    }
    const QList<QWidget*> before = platform::windows();
    ASSERT_GE(before.size(), 3);
    ASSERT_EQ(before.mid(0, 3), (QList<QWidget*>{&a, &b, &c}));
    c.showMinimized();
    BringAllToFront();
    EXPECT_EQ(platform::windows(), before);
    EXPECT_FALSE(c.isMinimized());
}
