#pragma once
// The month calendar of the forms: single-letter day names, no week
// numbers, the week starting on Sunday, and a small font of its own. Forms
// give it the place of a calendar of another desktop; it keeps that place's
// top-left corner and grows to whatever its font needs, so every day of
// the month, every day name and the month's name are shown whole.
//
//   auto* c = new platform::CalendarControl(form);
//   c->place(30, 76, 135, 143);   // may come out larger, never smaller
//   QRect r = c->geometry();      // where neighbours must keep out

#include <QCalendarWidget>

namespace platform {

class CalendarControl : public QCalendarWidget {
    Q_OBJECT
public:
    explicit CalendarControl(QWidget* parent = nullptr);

    // Places the calendar at its form place, grown to its minimum size.
    void place(int left, int top, int width, int height);

    // The size its font needs: every row and column of the month whole.
    QSize neededSize() const { return minimumSizeHint(); }

protected:
    void changeEvent(QEvent* event) override;

private:
    QSize formSize_;
};

} // namespace platform
