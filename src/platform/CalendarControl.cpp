#include "platform/CalendarControl.h"

#include "platform/Fonts.h"

#include <QEvent>

namespace platform {

namespace {
// The calendar's text, a little smaller than the forms' default text as
// month calendars are.
constexpr int kCalendarFontPixels = 11;
} // namespace

CalendarControl::CalendarControl(QWidget* parent) : QCalendarWidget(parent)
{
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    setFirstDayOfWeek(Qt::Sunday);
    setFont(formFont(QString(), kCalendarFontPixels));
}

void CalendarControl::place(int left, int top, int width, int height)
{
    formSize_ = QSize(width, height);
    setGeometry(QRect(QPoint(left, top), formSize_.expandedTo(neededSize())));
}

void CalendarControl::changeEvent(QEvent* event)
{
    QCalendarWidget::changeEvent(event);
    // A new font or language changes what the calendar needs.
    if (formSize_.isValid()
        && (event->type() == QEvent::FontChange || event->type() == QEvent::LocaleChange))
        resize(formSize_.expandedTo(neededSize()));
}

} // namespace platform
