/*
 * Turns what is typed or set in a line edit into a whole number and keeps other keystrokes out. A
 * key press is passed on to QLineEdit or refused with a beep and a message. Whatever changes the
 * text, a key, a paste or code, comes back through the textChanged signal, which refreshes the
 * stored number and then tells the owner.
 */
#include "projectwindow/controls/NumbersOnlyField.h"

#include "platform/Services.h"
#include "platform/Text.h"

#include <QKeyEvent>

#include <cmath>
#include <limits>

NumbersOnlyField::NumbersOnlyField(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &NumbersOnlyField::textChanged);
}

QString NumbersOnlyField::refusalMessage() { return QStringLiteral("Please enter numbers only."); }

qint64 NumbersOnlyField::numberOf(const QString& text)
{
    // Truncation goes toward zero, so 12.9 gives 12 and -12.9 gives -12.
    const double v = std::trunc(platform::val(text));
    if (std::isnan(v))
        return 0;
    // 2^63 is the first double past the largest 64-bit integer.
    constexpr double kLimit = 9223372036854775808.0;
    // Both ends are tested before the cast because converting a double outside the 64-bit range is
    // undefined in C++.
    if (v >= kLimit)
        return std::numeric_limits<qint64>::max();
    if (v <= -kLimit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(v);
}

bool NumbersOnlyField::isAllowedKey(int key, const QString& text)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
        return true;
    default:
        break;
    }
    // The typed character decides here, not the key code, so digits from the keypad pass as well.
    return text.size() == 1 && text[0] >= u'0' && text[0] <= u'9';
}

void NumbersOnlyField::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();

    // A modifier pressed on its own types nothing.
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        QLineEdit::keyPressEvent(event);
        return;
    default:
        break;
    }
    // Shortcuts with Ctrl (copy, paste, select all, undo) are commands,
    // not typed characters.
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) {
        QLineEdit::keyPressEvent(event);
        return;
    }

    if (isAllowedKey(key, event->text())) {
        QLineEdit::keyPressEvent(event);
        return;
    }

    event->accept();
    platform::services().beep();
    platform::services().message(this, refusalMessage());
    deselect();
    setCursorPosition(int(text().size()));
}

void NumbersOnlyField::textChanged(const QString& text)
{
    // The number is stored before the hook runs, so an owner calling number() from TextChange gets
    // the new value.
    number_ = numberOf(text);
    if (TextChange)
        TextChange();
}
