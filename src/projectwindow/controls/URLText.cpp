#include "projectwindow/controls/URLText.h"

#include "platform/Services.h"

#include <QMouseEvent>
#include <QPalette>
#include <QUrl>

URLText::URLText(QWidget* parent) : QLabel(parent)
{
    // The hand belongs to the label alone: leaving it brings back whatever
    // pointer the place under it has, so no pointer is left behind.
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
}

QColor URLText::linkColor() { return QColor(0, 0, 225); }

void URLText::Open()
{
    if (opened_)
        return;
    opened_ = true;
    setText(theCaption);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, linkColor());
    pal.setColor(QPalette::Text, linkColor());
    setPalette(pal);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    setAlignment(Qt::AlignCenter);
}

void URLText::mousePressEvent(QMouseEvent* event)
{
    pressed_ = true;
    event->accept();
}

void URLText::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (!pressed_)
        return;
    pressed_ = false;
    platform::services().openUrl(QUrl(theURL));
}

void URLText::showEvent(QShowEvent* event)
{
    Open();
    QLabel::showEvent(event);
}
