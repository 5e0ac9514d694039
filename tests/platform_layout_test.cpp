/*
 * Checks how controls keep their place when a form changes size, first as plain arithmetic on
 * rectangles and then on real widgets. The arithmetic tests feed a design rectangle, a set of
 * locks and two sizes to anchoredRect and compare the result. The widget tests attach a layout to
 * a form, place controls in it, show the form, resize it and read the geometries back. Both routes
 * share one table of expected rectangles, so the pure function and the live layout are held to the
 * same answers.
 */
#include "platform/AnchoredLayout.h"

#include <QStackedWidget>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace platform;

namespace {

constexpr Lock L = Lock::Left, T = Lock::Top, R = Lock::Right, B = Lock::Bottom;

// A control at (50, 40), 100 x 60, on a form laid out at 400 x 300 and
// then grown to 500 x 350 (100 wider, 50 higher).
struct LockCase {
    Locks locks;
    QRect grown;
};
// The sixteen rows cover each subset of the four locks. With R and no L the control moves by the
// growth, 50 + 100 = 150; with both it stretches instead, 100 + 100 = 200 wide. With neither lock
// on an axis the control stays put, as if locked to the left or top.
const LockCase kLockCases[] = {
    {{}, {50, 40, 100, 60}},
    {L, {50, 40, 100, 60}},
    {T, {50, 40, 100, 60}},
    {L | T, {50, 40, 100, 60}},
    {R, {150, 40, 100, 60}},
    {R | T, {150, 40, 100, 60}},
    {B, {50, 90, 100, 60}},
    {L | B, {50, 90, 100, 60}},
    {R | B, {150, 90, 100, 60}},
    {L | R, {50, 40, 200, 60}},
    {L | R | T, {50, 40, 200, 60}},
    {L | R | B, {50, 90, 200, 60}},
    {T | B, {50, 40, 100, 110}},
    {L | T | B, {50, 40, 100, 110}},
    {R | T | B, {150, 40, 100, 110}},
    {L | T | R | B, {50, 40, 200, 110}},
};

const QRect kDesign(50, 40, 100, 60);
const QSize kDesignSize(400, 300);
const QSize kGrown(500, 350);

std::string describe(Locks locks)
{
    std::string s;
    if (locks & L) s += 'L';
    if (locks & T) s += 'T';
    if (locks & R) s += 'R';
    if (locks & B) s += 'B';
    return s.empty() ? "none" : s;
}

} // namespace

TEST(AnchoredLayout, EveryLockCombination)
{
    for (const LockCase& c : kLockCases) {
        EXPECT_EQ(anchoredRect(kDesign, c.locks, kDesignSize, kGrown), c.grown) << describe(c.locks);
        // Back at the design size every control is where the form put it.
        EXPECT_EQ(anchoredRect(kDesign, c.locks, kDesignSize, kDesignSize), kDesign) << describe(c.locks);
    }
}

TEST(AnchoredLayout, LocksFromTheFormsFlags)
{
    EXPECT_EQ(locksOf(false, false, false, false), Locks());
    EXPECT_EQ(locksOf(true, true, false, false), L | T);
    EXPECT_EQ(locksOf(false, false, true, true), R | B);
    EXPECT_EQ(locksOf(true, false, true, true), L | R | B);
}

TEST(AnchoredLayout, ShrinkingMovesBackAndNeverGoesNegative)
{
    // 150 narrower and 100 lower than designed.
    const QSize small(250, 200);
    // Without L and T the place may leave the form: 50 - 150 = -100 and 40 - 100 = -60, while the
    // size is kept.
    EXPECT_EQ(anchoredRect(kDesign, R | B, kDesignSize, small), QRect(-100, -60, 100, 60));
    // Stretching would give 100 - 150 = -50 and 60 - 100 = -40, so both sizes stop at 0 and the
    // corner stays.
    EXPECT_EQ(anchoredRect(kDesign, L | R | T | B, kDesignSize, small), QRect(50, 40, 0, 0));
    EXPECT_EQ(anchoredRect(kDesign, L | R, kDesignSize, QSize(340, 300)), QRect(50, 40, 40, 60));
}

TEST(AnchoredLayout, ControlsFollowTheFormWhenItResizes)
{
    QWidget form;
    form.resize(kDesignSize);
    // The design size goes in explicitly, and the places below are measured against it.
    AnchoredLayout* layout = AnchoredLayout::attach(&form, kDesignSize);
    QList<QWidget*> controls;
    for (const LockCase& c : kLockCases) {
        auto* w = new QWidget(&form);
        layout->place(w, kDesign, c.locks);
        controls << w;
    }
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.resize(kGrown);
    for (int i = 0; i < controls.size(); ++i)
        EXPECT_EQ(controls[i]->geometry(), kLockCases[i].grown) << describe(kLockCases[i].locks);
    // Going back must restore the exact design place, so rounding or drift from the first resize
    // would show here.
    form.resize(kDesignSize);
    for (int i = 0; i < controls.size(); ++i)
        EXPECT_EQ(controls[i]->geometry(), kDesign) << describe(kLockCases[i].locks);
}

TEST(AnchoredLayout, NestedControlsAreGivenInFormCoordinates)
{
    // A bottom bar across the form with a label at its right end, and a
    // stretching panel holding a page stack with a control on a page.
    QWidget form;
    form.resize(kDesignSize);
    AnchoredLayout* layout = AnchoredLayout::attach(&form, kDesignSize);
    auto* bar = new QWidget(&form);
    auto* label = new QWidget(bar);
    auto* stack = new QStackedWidget(&form);
    auto* page = new QWidget;
    stack->addWidget(page);
    auto* list = new QWidget(page);
    // Placed child first: the order of placing must not matter.
    layout->place(label, QRect(300, 275, 80, 20), R | B);
    layout->place(bar, QRect(-1, 270, 402, 30), L | R | B);
    layout->place(stack, QRect(-2, 0, 404, 270), L | T | R | B);
    layout->place(list, QRect(20, 30, 360, 200), L | T | R | B);

    // Before the form is shown: the design places, in parent coordinates.
    EXPECT_EQ(label->geometry(), QRect(301, 5, 80, 20));
    // The label's place inside the bar is its form place less the bar's corner: 300 - (-1) = 301
    // and 275 - 270 = 5.
    EXPECT_EQ(bar->geometry(), QRect(-1, 270, 402, 30));

    form.resize(kGrown);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(bar->geometry(), QRect(-1, 320, 502, 30));
    // The bar has itself moved down by 50, so within it the label moves sideways alone, from 301
    // to 401.
    EXPECT_EQ(label->geometry(), QRect(401, 5, 80, 20));
    EXPECT_EQ(QRect(label->mapTo(&form, QPoint()), label->size()), QRect(400, 325, 80, 20));
    EXPECT_EQ(stack->geometry(), QRect(-2, 0, 504, 320));
    // Two parents lie between the list and the form, so its corner is mapped back before
    // comparing; it grows to 360 + 100 by 200 + 50.
    EXPECT_EQ(QRect(list->mapTo(&form, QPoint()), list->size()), QRect(20, 30, 460, 250));
}

TEST(AnchoredLayout, PlaceWithoutAFormUsesTheParent)
{
    QWidget parent;
    parent.resize(200, 100);
    auto* w = new QWidget(&parent);
    // No layout has been attached here. The call makes the parent's one, and its size at this
    // moment, 200 x 100, becomes the design size, so the resize above has to come first.
    place(w, 10, 10, 50, 20, R | B);
    EXPECT_EQ(AnchoredLayout::enclosing(w), AnchoredLayout::of(&parent));
    EXPECT_EQ(AnchoredLayout::of(&parent)->designSize(), QSize(200, 100));
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    parent.resize(260, 130);
    // The parent grew by 60 and 30, so the corner goes from (10, 10) to (70, 40).
    EXPECT_EQ(w->geometry(), QRect(70, 40, 50, 20));

    // Placing again replaces the place and the locks.
    place(w, 10, 10, 50, 20, L | T);
    EXPECT_EQ(w->geometry(), QRect(10, 10, 50, 20));
    EXPECT_EQ(AnchoredLayout::of(&parent)->locks(w), L | T);
}

TEST(AnchoredLayout, DeletedControlsAreForgotten)
{
    QWidget form;
    form.resize(kDesignSize);
    AnchoredLayout* layout = AnchoredLayout::attach(&form);
    auto* gone = new QWidget(&form);
    auto* kept = new QWidget(&form);
    layout->place(gone, kDesign, R);
    layout->place(kept, kDesign, R);
    // Deleted before the form is shown and resized, so a layout still holding this control would
    // touch a dead widget in the resize below.
    delete gone;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.resize(kGrown);
    EXPECT_EQ(kept->geometry(), QRect(150, 40, 100, 60));
    EXPECT_FALSE(layout->contains(gone));
}
