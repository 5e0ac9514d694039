/*
 * Exercises a picture button in three ways: its static image functions on hand-made pixels, its
 * opening on bare buttons, and its reaction to mouse events sent through Qt. For the mouse tests
 * Fixture hooks the button's handlers to a list of strings, and a test compares that list with the
 * expected order, along with the look, the toggle state and the caption's bold font. Size, picture
 * and handlers are set before Open, because opening derives the pressed and disabled pictures and
 * runs the open handler.
 */
#include "FakeServices.h"

#include "platform/Pictures.h"
#include "projectwindow/controls/AutoButton.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <gtest/gtest.h>

#include <memory>

namespace {

using Look = AutoButton::Look;

// Each call makes a new pixmap with a cache key of its own, while copies keep the key of their
// source. Comparing keys therefore tells whether a button holds this very picture or another of
// the same colour.
QPixmap solid(int w, int h, QColor c)
{
    QPixmap p(w, h);
    p.fill(c);
    return p;
}

// A 40 x 20 button with a picture, recording its events.
struct Fixture {
    QWidget window;
    AutoButton* button;
    QLabel* caption;
    QStringList events;

    explicit Fixture(bool toggle = false, bool withPicture = true)
    {
        window.resize(200, 100);
        button = new AutoButton(&window);
        button->setGeometry(10, 10, 40, 20);
        caption = new QLabel(QStringLiteral("Resources"), &window);
        button->myText = caption;
        button->Toggle = toggle;
        if (withPicture)
            button->setBackdrop(solid(40, 20, QColor(40, 90, 160)));
        button->open = [this] { events << QStringLiteral("open"); };
        button->Action = [this] { events << QStringLiteral("Action"); };
        button->MouseDown = [this] { events << QStringLiteral("MouseDown"); };
        button->MouseUp = [this] { events << QStringLiteral("MouseUp"); };
        // Opening logs "open" through the handler above; clearing the list afterwards lets tests
        // compare only what the mouse caused.
        button->Open();
        events.clear();
    }

    // Sends a real mouse event; gives whether the button accepted it.
    bool send(QEvent::Type type, QPointF pos)
    {
        // Qt reports two things: the button that caused the event and the buttons still down after
        // it. A press is Left and Left, a move NoButton and Left, a release Left and NoButton.
        const bool held = type != QEvent::MouseButtonRelease;
        QMouseEvent e(type, pos, button->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton
                                                                                    : Qt::LeftButton,
                      held ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        // Delivery is direct and finished on return, so a move to a point outside still reaches
        // the button and the events list can be compared at once.
        QApplication::sendEvent(button, &e);
        return e.isAccepted();
    }
    bool press(QPointF p) { return send(QEvent::MouseButtonPress, p); }
    void drag(QPointF p) { send(QEvent::MouseMove, p); }
    void release(QPointF p) { send(QEvent::MouseButtonRelease, p); }
    void click(QPointF p = {10, 10})
    {
        press(p);
        release(p);
    }
};

const QPointF kIn(10, 10);
const QPointF kOut(-5, 10);

} // namespace

TEST(AutoButton, DerivedPixelsOfColouredAndWhitePixels)
{
    QImage pic(4, 1, QImage::Format_RGB32);
    pic.setPixel(0, 0, qRgb(255, 0, 0));
    pic.setPixel(1, 0, qRgb(255, 255, 255));
    pic.setPixel(2, 0, qRgb(128, 128, 128)); // no hue
    pic.setPixel(3, 0, qRgb(30, 30, 30));    // value below 0.2
    // One column wider than the picture: the extra column is white.
    const QSize size(5, 1);

    const QImage pressed = AutoButton::pressedImage(pic, size);
    ASSERT_EQ(pressed.size(), size);
    // The pressed picture lowers the brightness by 0.2 of 255, which is 51, and stops at zero: 255
    // - 51 = 204 for the red, 128 - 51 = 77 for the grey, while 30 would fall below zero and
    // becomes black.
    EXPECT_EQ(pressed.pixel(0, 0), qRgba(204, 0, 0, 255));
    EXPECT_EQ(qAlpha(pressed.pixel(1, 0)), 0);
    EXPECT_EQ(qRed(pressed.pixel(1, 0)), 255); // white stays white, undrawn
    EXPECT_EQ(pressed.pixel(2, 0), qRgba(77, 77, 77, 255));
    EXPECT_EQ(pressed.pixel(3, 0), qRgba(0, 0, 0, 255));
    EXPECT_EQ(qAlpha(pressed.pixel(4, 0)), 0);

    const QImage disabled = AutoButton::disabledImage(pic, size);
    ASSERT_EQ(disabled.size(), size);
    // The disabled picture keeps the colours and lowers only the opacity, to 130 of 255; white
    // pixels and the extra column are fully transparent here as well.
    EXPECT_EQ(disabled.pixel(0, 0), qRgba(255, 0, 0, 130));
    EXPECT_EQ(qAlpha(disabled.pixel(1, 0)), 0);
    EXPECT_EQ(disabled.pixel(2, 0), qRgba(128, 128, 128, 130));
    EXPECT_EQ(qAlpha(disabled.pixel(4, 0)), 0);

    // The given picture is left as it was.
    EXPECT_EQ(pic.pixel(0, 0), qRgb(255, 0, 0));
}

TEST(AutoButton, DerivedPicturesTakeTheButtonsSize)
{
    QWidget window;
    AutoButton b(&window);
    // The button is wider than the 20 x 20 picture, which lands in the top left corner: column 10
    // falls on it, columns 50 and 107 on the empty rest.
    b.setGeometry(0, 0, 108, 20);
    b.setBackdrop(solid(20, 20, QColor(255, 0, 0)));
    b.Open();
    for (const QPixmap& p : {b.pressedIcon, b.disabledIcon}) {
        const QImage img = p.toImage();
        ASSERT_EQ(img.size(), QSize(108, 20));
        EXPECT_GT(qAlpha(img.pixel(10, 10)), 0);
        EXPECT_EQ(qAlpha(img.pixel(50, 10)), 0); // right of the picture
        EXPECT_EQ(qAlpha(img.pixel(107, 19)), 0);
    }
    // A bigger picture is cut off, not scaled.
    EXPECT_EQ(b.makePressedIcon(solid(300, 300, Qt::blue)).size(), QSize(108, 20));
}

TEST(AutoButton, OpeningChoosesThePicture)
{
    // The form's picture wins over the button type.
    {
        QWidget w;
        AutoButton b(&w);
        b.resize(56, 21);
        const QPixmap own = solid(10, 10, Qt::green);
        b.setBackdrop(own);
        b.ButtonType = 1;
        b.Open();
        EXPECT_EQ(b.enabledIcon.cacheKey(), own.cacheKey());
        EXPECT_EQ(b.look(), Look::Normal);
    }
    // Without one, the built-in picture of the type, shared by all.
    for (qint64 type : {1, 2, 3, 5}) {
        QWidget w;
        AutoButton b(&w);
        b.resize(56, 21);
        b.ButtonType = type;
        b.Open();
        ASSERT_FALSE(b.enabledIcon.isNull()) << type;
        EXPECT_EQ(b.enabledIcon.cacheKey(), AutoButton::builtInPicture(type).cacheKey());
        EXPECT_FALSE(b.pressedIcon.isNull());
        EXPECT_FALSE(b.disabledIcon.isNull());
    }
    // Types without a picture leave the button empty; open still comes.
    for (qint64 type : {0, 4, 7}) {
        QWidget w;
        AutoButton b(&w);
        int opened = 0;
        b.open = [&] { ++opened; };
        b.ButtonType = type;
        b.Open();
        b.Open(); // once only
        EXPECT_EQ(opened, 1);
        EXPECT_TRUE(b.enabledIcon.isNull());
        EXPECT_TRUE(b.backdrop().isNull());
    }
}

TEST(AutoButton, OpenHandlerMayReplaceThePictures)
{
    QWidget w;
    AutoButton b(&w);
    b.resize(32, 32);
    b.setBackdrop(solid(32, 32, Qt::red));
    const QPixmap own = solid(32, 32, Qt::black);
    // The key read after Open is still that of own, so opening must not derive a picture over the
    // one the handler put in. The press then shows it unchanged.
    b.open = [&] { b.pressedIcon = own; };
    b.Open();
    EXPECT_EQ(b.pressedIcon.cacheKey(), own.cacheKey());
    b.press(kIn);
    EXPECT_EQ(b.backdrop().cacheKey(), own.cacheKey());
}

TEST(AutoButton, CreatedDisabledShowsItsDisabledPicture)
{
    QWidget w;
    AutoButton b(&w);
    b.resize(20, 20);
    b.setBackdrop(solid(20, 20, Qt::red));
    // Disabled before Open, so opening itself has to pick the disabled picture. Later setEnabled
    // alone leaves the picture as it is; paintIcon brings it in line with the enabled state.
    b.setEnabled(false);
    b.Open();
    EXPECT_EQ(b.look(), Look::Disabled);
    EXPECT_EQ(b.backdrop().cacheKey(), b.disabledIcon.cacheKey());
    b.setEnabled(true);
    EXPECT_EQ(b.look(), Look::Disabled); // until asked to paint
    b.paintIcon();
    EXPECT_EQ(b.look(), Look::Normal);
}

TEST(AutoButton, EventOrderOfPressDragAndRelease)
{
    struct Case {
        const char* what;
        std::vector<std::pair<char, QPointF>> steps; // p press, d drag, r release
        QStringList events;
    };
    // Action needs a release strictly inside; x = 0, y = 0 and x = 40 are already the edge, which
    // counts as neither in nor out. A release there after a press inside gives MouseUp without
    // Action. After a drag outside, the edge does not bring the pointer back in, so MouseUp is
    // missing too.
    const Case cases[] = {
        {"press and release inside", {{'p', kIn}, {'r', kIn}}, {"MouseDown", "Action", "MouseUp"}},
        {"drag out, release outside", {{'p', kIn}, {'d', kOut}, {'r', kOut}}, {"MouseDown"}},
        {"drag out and back in",
         {{'p', kIn}, {'d', kOut}, {'d', {20, 5}}, {'r', {20, 5}}},
         {"MouseDown", "Action", "MouseUp"}},
        {"release on the left edge", {{'p', kIn}, {'r', {0, 10}}}, {"MouseDown", "MouseUp"}},
        {"release on the top edge", {{'p', kIn}, {'r', {10, 0}}}, {"MouseDown", "MouseUp"}},
        {"release on the right edge", {{'p', kIn}, {'r', {40, 10}}}, {"MouseDown", "MouseUp"}},
        {"drag to the edge, release there", {{'p', kIn}, {'d', {0, 0}}, {'r', {0, 0}}},
         {"MouseDown", "MouseUp"}},
        {"drag out, release on the edge", {{'p', kIn}, {'d', kOut}, {'r', {0, 10}}}, {"MouseDown"}},
    };
    for (const Case& c : cases) {
        Fixture f;
        for (const auto& [kind, pos] : c.steps) {
            if (kind == 'p')
                f.press(pos);
            else if (kind == 'd')
                f.drag(pos);
            else
                f.release(pos);
        }
        EXPECT_EQ(f.events, c.events) << c.what;
        EXPECT_EQ(f.button->look(), Look::Normal) << c.what;
        EXPECT_FALSE(f.button->dragOutside) << c.what;
        EXPECT_FALSE(f.caption->font().bold()) << c.what;
    }
}

TEST(AutoButton, PressShowsThePressedPictureAndBoldCaption)
{
    Fixture f;
    EXPECT_TRUE(f.press(kIn));
    EXPECT_EQ(f.button->look(), Look::Pressed);
    EXPECT_EQ(f.button->backdrop().cacheKey(), f.button->pressedIcon.cacheKey());
    EXPECT_TRUE(f.caption->font().bold());

    f.drag(kOut);
    EXPECT_EQ(f.button->look(), Look::Normal);
    EXPECT_TRUE(f.button->dragOutside);
    EXPECT_FALSE(f.caption->font().bold());

    // The last pixel inside a 40 x 20 button; coming back restores the pressed look and clears
    // dragOutside.
    f.drag({39, 19});
    EXPECT_EQ(f.button->look(), Look::Pressed);
    EXPECT_FALSE(f.button->dragOutside);

    // A move along the edge line is neither in nor out: nothing changes.
    f.drag({40, 10});
    EXPECT_EQ(f.button->look(), Look::Pressed);
    f.release(kIn);
    EXPECT_EQ(f.events, QStringList({"MouseDown", "Action", "MouseUp"}));
}

TEST(AutoButton, ToggleModeTwoClicks)
{
    Fixture f(true);
    f.click();
    EXPECT_EQ(f.events, QStringList({"MouseDown", "Action", "MouseUp"}));
    EXPECT_TRUE(f.button->toggleOn);
    EXPECT_EQ(f.button->look(), Look::Pressed);

    f.events.clear();
    // The press that switches the button off is not claimed: its release
    // raises nothing more.
    EXPECT_FALSE(f.press(kIn));
    // Switching off finishes within the press: MouseUp follows MouseDown at once and Action does
    // not run.
    EXPECT_EQ(f.events, QStringList({"MouseDown", "MouseUp"}));
    f.release(kIn);
    EXPECT_EQ(f.events, QStringList({"MouseDown", "MouseUp"}));
    EXPECT_FALSE(f.button->toggleOn);
    EXPECT_EQ(f.button->look(), Look::Normal);
}

TEST(AutoButton, ToggleModeDragOutAndBackIn)
{
    Fixture f(true);
    f.press(kIn);
    // In toggle mode toggleOn follows the pointer while the button is held: off outside, on again
    // inside. Action waits for the release, so crossing the edge twice still runs it once.
    f.drag(kOut);
    EXPECT_FALSE(f.button->toggleOn);
    EXPECT_EQ(f.button->look(), Look::Normal);
    f.drag(kIn);
    EXPECT_TRUE(f.button->toggleOn);
    EXPECT_EQ(f.button->look(), Look::Pressed);
    f.release(kIn);
    EXPECT_EQ(f.events, QStringList({"MouseDown", "Action", "MouseUp"}));
    EXPECT_EQ(f.button->look(), Look::Pressed);

    // Switching it on and dragging out for good leaves it off.
    Fixture g(true);
    g.press(kIn);
    g.drag(kOut);
    g.release(kOut);
    EXPECT_EQ(g.events, QStringList({"MouseDown"}));
    EXPECT_FALSE(g.button->toggleOn);
    EXPECT_EQ(g.button->look(), Look::Normal);
}

TEST(AutoButton, PressOnAButtonWithoutPictureDoesNothing)
{
    // With no picture the press is refused, so the drag and the release have nothing to continue,
    // and no pressed picture is made from the null one.
    Fixture f(false, false);
    EXPECT_FALSE(f.press(kIn));
    f.drag(kOut);
    f.release(kIn);
    EXPECT_TRUE(f.events.isEmpty());
    EXPECT_TRUE(f.button->pressedIcon.isNull());
    EXPECT_TRUE(f.button->backdrop().isNull());

    Fixture t(true, false);
    t.click();
    EXPECT_TRUE(t.events.isEmpty());
    EXPECT_FALSE(t.button->toggleOn);
}

TEST(AutoButton, PressOnAPictureOfTheOwnersOwnIsNotClaimed)
{
    Fixture f;
    f.button->setBackdrop(solid(40, 20, Qt::yellow));
    // A backdrop set after Open belongs to none of the button's own states, so the look is Other
    // and a press from there is refused. paintIcon below returns the button to Normal.
    EXPECT_EQ(f.button->look(), Look::Other);
    EXPECT_FALSE(f.press(kIn));
    f.release(kIn);
    EXPECT_TRUE(f.events.isEmpty());

    // The same picture in the normal slot is still a press: the state, not
    // the picture, decides.
    f.button->paintIcon();
    f.button->pressedIcon = f.button->enabledIcon;
    f.click();
    EXPECT_EQ(f.events, QStringList({"MouseDown", "Action", "MouseUp"}));
}

TEST(AutoButton, PressedPictureIsMadeWhenMissing)
{
    Fixture f;
    // Empties the slot that Open filled; the press has to derive the picture again, at the
    // button's size.
    f.button->pressedIcon = QPixmap();
    f.press(kIn);
    EXPECT_EQ(f.button->pressedIcon.size(), QSize(40, 20));
    EXPECT_EQ(f.button->look(), Look::Pressed);
}

TEST(AutoButton, DisablingDuringActionLeavesTheDisabledPicture)
{
    Fixture f;
    // This handler replaces the logging one and runs in the middle of the release. Whatever the
    // button does after Action must keep the disabled look instead of going back to Normal; the
    // caption is switched along with the button.
    f.button->Action = [&] { f.button->disableMe(); };
    f.click();
    EXPECT_FALSE(f.button->isEnabled());
    EXPECT_FALSE(f.caption->isEnabled());
    EXPECT_EQ(f.button->look(), Look::Disabled);

    f.button->enableMe();
    EXPECT_TRUE(f.button->isEnabled());
    EXPECT_TRUE(f.caption->isEnabled());
    EXPECT_EQ(f.button->look(), Look::Normal);
}

TEST(AutoButton, ChangingThePictureAtRunTime)
{
    Fixture f;
    const QPixmap other = solid(40, 20, Qt::darkGreen);
    // The three slots are filled one by one, the last two derived from the new picture, before
    // paintIcon shows the one that fits the state.
    f.button->enabledIcon = other;
    f.button->pressedIcon = f.button->makePressedIcon(other);
    f.button->disabledIcon = f.button->makeDisabledIcon(other);
    f.button->paintIcon();
    EXPECT_EQ(f.button->backdrop().cacheKey(), other.cacheKey());
    f.click();
    EXPECT_EQ(f.events, QStringList({"MouseDown", "Action", "MouseUp"}));
}

TEST(AutoButton, TakesNoKeysAndNoFocus)
{
    Fixture f;
    EXPECT_EQ(f.button->focusPolicy(), Qt::NoFocus);
    // Space clicks an ordinary Qt button that has the focus. A key event starts out accepted, so
    // false below means that neither the button nor its window took it.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(f.button, &key);
    EXPECT_FALSE(key.isAccepted());
    EXPECT_TRUE(f.events.isEmpty());
}

TEST(AutoButton, BuiltInPicturesExist)
{
    for (const char* name : {"AddButton", "RemoveButton", "actionMenuButton", "DeleteButton"})
        EXPECT_TRUE(platform::hasPicture(QString::fromUtf8(name))) << name;
}
