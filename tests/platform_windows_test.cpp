/*
 * Tests the list of open windows that the platform layer keeps front to back, its single instance
 * per window class, its screen list, and its sheets and modal dialogs. The tests show real widgets
 * and wait for the window system to expose or activate them before they compare orders, since
 * those reports arrive through the event loop. All tests share one application and its window
 * list, so order checks are narrowed to a test's own widgets. Instances made by single() outlive
 * the test that made them.
 */
#include "platform/Exceptions.h"
#include "platform/Windows.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

// The registry's order restricted to the given windows (other tests' or
// Qt's own windows do not disturb the comparison).
QList<QWidget*> orderOf(const QList<QWidget*>& mine)
{
    QList<QWidget*> out;
    // The result follows the registry's order, not that of the argument. A window the registry
    // lacks is left out, so one comparison checks both membership and order.
    for (QWidget* w : windows())
        if (mine.contains(w))
            out.append(w);
    return out;
}

// A failed wait ends only this helper, which returns void because ASSERT_TRUE requires it; the
// calling test runs on.
void activate(QWidget* w)
{
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// Owns its windows; all() lends plain pointers, with null in the place of a window that was reset.
struct ThreeWindows {
    std::unique_ptr<QWidget> a{new QWidget}, b{new QWidget}, c{new QWidget};
    QList<QWidget*> all() const { return {a.get(), b.get(), c.get()}; }
    void showAll()
    {
        for (QWidget* w : all()) {
            w->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        }
        QCoreApplication::processEvents();
    }
};

// The counters are static so that they outlast the instances they count.
class SingleOne : public QWidget {
public:
    SingleOne() { ++made; }
    ~SingleOne() override { ++gone; }
    static inline int made = 0;
    static inline int gone = 0;
};
class SingleTwo : public QWidget {};

} // namespace

TEST(WindowRegistry, ActivationOrdersTheWindowsFrontToBack)
{
    ThreeWindows w;
    w.showAll();
    activate(w.c.get());
    activate(w.b.get());
    activate(w.a.get());
    // Each activation moves one window to the front: c, then b c, then a b c.
    EXPECT_EQ(orderOf(w.all()), (QList<QWidget*>{w.a.get(), w.b.get(), w.c.get()}));
    EXPECT_EQ(frontWindow(), w.a.get());
    EXPECT_EQ(window(0), w.a.get());

    // Only the activated window moves: a b c becomes c a b, and then b c a.
    activate(w.c.get());
    EXPECT_EQ(orderOf(w.all()), (QList<QWidget*>{w.c.get(), w.a.get(), w.b.get()}));
    activate(w.b.get());
    EXPECT_EQ(orderOf(w.all()), (QList<QWidget*>{w.b.get(), w.c.get(), w.a.get()}));
}

TEST(WindowRegistry, HiddenClosedAndDeletedWindowsLeave)
{
    ThreeWindows w;
    w.showAll();
    activate(w.c.get());
    activate(w.b.get());
    activate(w.a.get());

    w.b->hide();
    EXPECT_EQ(orderOf(w.all()), (QList<QWidget*>{w.a.get(), w.c.get()}));
    EXPECT_FALSE(isOpen(w.b.get()));

    // The closed widget still exists, owned by its unique_ptr; it has only left the list.
    w.a->close();
    EXPECT_EQ(orderOf(w.all()), (QList<QWidget*>{w.c.get()}));

    // Kept for comparing the address after the delete, and not dereferenced.
    QWidget* raw = w.c.get();
    w.c.reset();
    EXPECT_FALSE(windows().contains(raw));

    // Shown again, a window comes back in front.
    w.b->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.b.get()));
    EXPECT_EQ(frontWindow(), w.b.get());
    EXPECT_TRUE(isOpen(w.b.get()));
}

TEST(WindowRegistry, MinimisedWindowStaysOpenInItsPlace)
{
    ThreeWindows w;
    w.showAll();
    activate(w.c.get());
    activate(w.b.get());
    activate(w.a.get());
    // The middle window is minimised, so a move to either end would show.
    w.b->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_EQ(orderOf(w.all()), (QList<QWidget*>{w.a.get(), w.b.get(), w.c.get()}));
    EXPECT_TRUE(isOpen(w.b.get()));
}

TEST(WindowRegistry, PopupsAndChildWidgetsAreNotWindows)
{
    QWidget main;
    auto* child = new QWidget(&main);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    activate(&main);
    QMenu popup;
    popup.addAction(QStringLiteral("x"));
    popup.popup(QPoint(10, 10));
    QCoreApplication::processEvents();
    // Makes sure the popup is missing from the list for being a popup, not for being hidden.
    EXPECT_TRUE(popup.isVisible());
    const QList<QWidget*> list = windows();
    EXPECT_FALSE(list.contains(&popup));
    EXPECT_FALSE(list.contains(child));
    EXPECT_EQ(frontWindow(), &main);
    popup.hide();
}

TEST(WindowRegistry, WindowIndexOutOfRangeThrows)
{
    QWidget only;
    only.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&only));
    // Counted rather than taken as 1, since other windows may be open. Valid indexes run from 0 to
    // n - 1.
    const int n = windowCount();
    ASSERT_GE(n, 1);
    EXPECT_NO_THROW(window(n - 1));
    EXPECT_THROW(window(n), OutOfBoundsException);
    EXPECT_THROW(window(-1), OutOfBoundsException);
}

TEST(WindowRegistry, BringAllToFrontKeepsTheOrderAndRestoresMinimised)
{
    ThreeWindows w;
    w.showAll();
    activate(w.c.get());
    activate(w.b.get());
    activate(w.a.get());
    // The rearmost window is minimised, so restoring it must not also bring it forward.
    w.c->showMinimized();
    QCoreApplication::processEvents();

    bringAllToFront();
    EXPECT_EQ(orderOf(w.all()), (QList<QWidget*>{w.a.get(), w.b.get(), w.c.get()}));
    EXPECT_FALSE(w.c->isMinimized());
    // The window system's late activation reports agree with the order.
    QTest::qWait(50);
    EXPECT_EQ(orderOf(w.all()), (QList<QWidget*>{w.a.get(), w.b.get(), w.c.get()}));
}

TEST(WindowRegistry, BringToFrontShowsAHiddenWindowInFront)
{
    ThreeWindows w;
    w.showAll();
    activate(w.a.get());
    w.c->hide();
    bringToFront(w.c.get());
    EXPECT_TRUE(w.c->isVisible());
    EXPECT_EQ(frontWindow(), w.c.get());
}

TEST(WindowSingle, OneInstancePerClassRecreatedAfterClose)
{
    SingleOne::made = SingleOne::gone = 0;
    EXPECT_FALSE(exists<SingleOne>());
    EXPECT_EQ(existing<SingleOne>(), nullptr);
    EXPECT_EQ(SingleOne::made, 0) << "testing for the window made one";

    SingleOne* first = single<SingleOne>();
    EXPECT_EQ(single<SingleOne>(), first);
    EXPECT_TRUE(exists<SingleOne>());
    EXPECT_EQ(SingleOne::made, 1);
    EXPECT_FALSE(first->isVisible()) << "made windows start hidden";
    // HiddenWindowIsKept makes a SingleTwo and leaves it, so in one process it has to run after
    // this check.
    EXPECT_FALSE(exists<SingleTwo>()) << "classes share one instance";

    first->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first));
    first->close();
    // Closed but not yet deleted: the next reference must not get the
    // dying window back.
    EXPECT_FALSE(exists<SingleOne>());
    SingleOne* second = single<SingleOne>();
    // The first window is still allocated here, so the second cannot have been given its address.
    EXPECT_NE(second, first);
    EXPECT_EQ(SingleOne::made, 2);
    // Deferred deletes are delivered by name here because the test does not return to an event
    // loop that would run them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(SingleOne::gone, 1);
    // The late destruction of the first window must not unregister its successor.
    EXPECT_EQ(single<SingleOne>(), second);

    delete second;
    EXPECT_FALSE(exists<SingleOne>());
    EXPECT_NE(single<SingleOne>(), nullptr);
    EXPECT_EQ(SingleOne::made, 3);
}

TEST(WindowSingle, HiddenWindowIsKept)
{
    SingleTwo* w = single<SingleTwo>();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // Unlike close(), hiding does not make single() create a new instance.
    w->hide();
    EXPECT_EQ(single<SingleTwo>(), w);
}

TEST(WindowScreens, PrimaryScreenComesFirst)
{
    const QList<QRect> list = screens();
    ASSERT_EQ(list.size(), QGuiApplication::screens().size());
    ASSERT_FALSE(list.isEmpty());
    EXPECT_EQ(list.first(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_GT(list.first().width(), 0);
}

TEST(WindowModal, SheetBlocksItsParentAndModalRunsToItsEnd)
{
    QWidget parent;
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    auto* sheet = new QDialog(&parent);
    showSheet(sheet);
    EXPECT_TRUE(sheet->isVisible()) << "showSheet must not wait for the sheet";
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(frontWindow(), sheet);
    EXPECT_EQ(QApplication::activeModalWidget(), sheet);
    sheet->reject();
    EXPECT_FALSE(windows().contains(sheet));

    QDialog modal;
    bool frontWhileOpen = false;
    // The timer can fire only once runModal runs its event loop. It notes the front window while
    // the dialog is open, then ends the loop with 7, the value runModal hands back.
    QTimer::singleShot(0, &modal, [&] {
        frontWhileOpen = frontWindow() == &modal;
        modal.done(7);
    });
    EXPECT_EQ(runModal(&modal), 7);
    EXPECT_TRUE(frontWhileOpen);
    EXPECT_FALSE(windows().contains(&modal));
}
