/*
 * Checks a number-only text field and a clickable link label. Key events sent to the field pass
 * its filter, which beeps and shows a message on a refused key, while text set by code skips the
 * filter; either way number() follows the text. The label is opened, then pressed and released,
 * and the address it opens is recorded. fakeServices() holds the beeps, messages and addresses, so
 * tests that compare its counts without resetting them need it to start out empty.
 */
#include "FakeServices.h"

#include "projectwindow/controls/NumbersOnlyField.h"
#include "projectwindow/controls/URLText.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <limits>

TEST(NumbersOnlyField, KeyTable)
{
    struct Case {
        const char* what;
        Qt::Key key;
        QString text;
        bool allowed;
    };
    // Refusal is not limited to typed characters: arrows, forward delete and escape are refused
    // too, while tab, return, enter and backspace pass.
    const Case cases[] = {
        {"digit", Qt::Key_7, "7", true},
        {"zero", Qt::Key_0, "0", true},
        {"letter", Qt::Key_A, "a", false},
        {"minus", Qt::Key_Minus, "-", false},
        {"plus", Qt::Key_Plus, "+", false},
        {"point", Qt::Key_Period, ".", false},
        {"comma", Qt::Key_Comma, ",", false},
        {"space", Qt::Key_Space, " ", false},
        {"left", Qt::Key_Left, "", false},
        {"right", Qt::Key_Right, "", false},
        {"up", Qt::Key_Up, "", false},
        {"down", Qt::Key_Down, "", false},
        {"forward delete", Qt::Key_Delete, "", false},
        {"escape", Qt::Key_Escape, "\x1b", false},
        {"tab", Qt::Key_Tab, "\t", true},
        {"return", Qt::Key_Return, "\r", true},
        {"enter", Qt::Key_Enter, "\r", true},
        {"backspace", Qt::Key_Backspace, "\b", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NumbersOnlyField::isAllowedKey(c.key, c.text), c.allowed);

        NumbersOnlyField field;
        field.setText(QStringLiteral("123"));
        // The cursor starts in the middle so that its move to position 3, the end of "123", after
        // a refused key is visible.
        field.setCursorPosition(1);
        fakeServices().beeps = 0;
        fakeServices().messages.clear();
        QKeyEvent e(QEvent::KeyPress, c.key, Qt::NoModifier, c.text);
        QCoreApplication::sendEvent(&field, &e);
        if (c.allowed) {
            EXPECT_EQ(fakeServices().beeps, 0);
            EXPECT_TRUE(fakeServices().messages.isEmpty());
        } else {
            EXPECT_EQ(fakeServices().beeps, 1);
            EXPECT_EQ(fakeServices().messages, QStringList({"Please enter numbers only."}));
            EXPECT_EQ(field.text(), QStringLiteral("123"));
            EXPECT_EQ(field.cursorPosition(), 3);
            EXPECT_FALSE(field.hasSelectedText());
            // The refused key still counts as handled, so Qt does not pass it on to a parent
            // widget.
            EXPECT_TRUE(e.isAccepted());
        }
    }
}

TEST(NumbersOnlyField, TypingUpdatesTheNumberBeforeTheOwnerHears)
{
    NumbersOnlyField field;
    QList<qint64> heard;
    // The handler reads number() itself, so heard shows the value at the moment of the call.
    // Typing 7, x, 4 and two backspaces gives 7, 74, 7, 0; the refused x adds one beep and no
    // entry.
    field.TextChange = [&] { heard << field.number(); };
    QTest::keyClicks(&field, QStringLiteral("7"));
    EXPECT_EQ(field.text(), QStringLiteral("7"));
    EXPECT_EQ(field.number(), 7);
    QTest::keyClicks(&field, QStringLiteral("x4"));
    EXPECT_EQ(field.text(), QStringLiteral("74"));
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(field.text(), QString());
    EXPECT_EQ(field.number(), 0);
    EXPECT_EQ(heard, QList<qint64>({7, 74, 7, 0}));
    EXPECT_EQ(fakeServices().beeps, 1);
}

TEST(NumbersOnlyField, ModifierKeysAndShortcutsAreNoTyping)
{
    NumbersOnlyField field;
    field.setText(QStringLiteral("42"));
    QTest::keyClick(&field, Qt::Key_Shift);
    // A plain "a" is refused in the table above; with Ctrl held it reaches the field as select
    // all.
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier); // select all
    EXPECT_EQ(fakeServices().beeps, 0);
    EXPECT_TRUE(field.hasSelectedText());
}

TEST(NumbersOnlyField, TextSetByCodeIsNotFiltered)
{
    struct Case {
        QString text;
        qint64 number;
    };
    // numberOf reads the leading number, drops the fraction towards zero and clamps to the range
    // of qint64. "12abc" gives 12, "-3.9" gives -3, and "1e300" gives the maximum rather than 1,
    // so the exponent is read as well.
    const Case cases[] = {
        {"007", 7},
        {"", 0},
        {"12abc", 12},
        {"abc", 0},
        {"3.9", 3},
        {"-3.9", -3},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"99999999999999999999999", std::numeric_limits<qint64>::max()},
        {"1e300", std::numeric_limits<qint64>::max()},
        {"-99999999999999999999999", std::numeric_limits<qint64>::min()},
        {"123456789012", 123456789012},
    };
    NumbersOnlyField field;
    int changes = 0;
    field.TextChange = [&] { ++changes; };
    for (const Case& c : cases) {
        field.setText(QStringLiteral("x")); // a change even when c.text repeats
        field.setText(c.text);
        EXPECT_EQ(field.text(), c.text);
        EXPECT_EQ(field.number(), c.number) << c.text.toStdString();
        EXPECT_EQ(NumbersOnlyField::numberOf(c.text), c.number) << c.text.toStdString();
    }
    EXPECT_GT(changes, 0);
    EXPECT_EQ(fakeServices().beeps, 0);
}

namespace {

void mouse(QWidget* w, QEvent::Type type, QPointF pos)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

TEST(URLText, OpensWithTheLinkLook)
{
    URLText label;
    label.theCaption = QStringLiteral("2026 Quirkfable Software");
    label.theURL = QStringLiteral("https://example.com/hourvane");
    label.setText(QStringLiteral("Label"));
    label.Open();
    EXPECT_EQ(label.text(), label.theCaption);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0, 0, 225));
    EXPECT_TRUE(label.font().underline());
    EXPECT_EQ(label.alignment(), Qt::AlignCenter);
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
}

TEST(URLText, ReleaseOpensTheAddressWhereverThePointerIs)
{
    URLText label;
    label.resize(200, 20);
    label.theURL = QStringLiteral("https://example.com/hourvane");
    label.Open();

    mouse(&label, QEvent::MouseButtonPress, {10, 10});
    mouse(&label, QEvent::MouseButtonRelease, {500, 300}); // moved off it
    // Stops the test when the list is empty, since the next line reads its first entry.
    ASSERT_EQ(fakeServices().openedUrls.size(), 1);
    EXPECT_EQ(fakeServices().openedUrls[0], QUrl(QStringLiteral("https://example.com/hourvane")));

    // A release without a press of its own opens nothing.
    mouse(&label, QEvent::MouseButtonRelease, {10, 10});
    EXPECT_EQ(fakeServices().openedUrls.size(), 1);
}

TEST(URLText, HoveringLeavesNoPointerBehind)
{
    QWidget window;
    window.resize(300, 100);
    auto* label = new URLText(&window);
    label->setGeometry(10, 10, 200, 20);
    window.show();
    // The three points are local, window and screen positions: (5, 5) in a label placed at (10,
    // 10) is (15, 15) in the window. The checks below want the hand cursor kept to the label; an
    // application-wide override would have to be taken back on leaving.
    QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
    QCoreApplication::sendEvent(label, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(label, &leave);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
}
