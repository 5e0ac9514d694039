#pragma once
// The date field of the forms: a date, or no date at all, shown in one of
// four forms, with a change event that a date set by code raises as well
// as one chosen by the user.
//
//   auto* d = new platform::DateControl(window);
//   d->ValueChanged = [this] { statusDateChanged(); };
//   d->setDateValue(QDate(2026, 3, 1));   // raises ValueChanged
//   d->setDateValue(QDate());             // no date: the field shows blank
//
// Settings: DateFormat 0 the locale's short form, 1 abbreviated
// ("Mar 1, 2026"), 2 long, 3 numeric with a four-digit year
// ("03/01/2026"); EmptyDates lets the user clear the date with Delete or
// Backspace; OSXDropDownMode opens a calendar under the field; Checked is
// kept for forms that set it and changes nothing.

#include <QDate>
#include <QDateEdit>

#include <functional>

namespace platform {

class DateControl : public QDateEdit {
    Q_OBJECT
public:
    explicit DateControl(QWidget* parent = nullptr);

    // The date shown; an invalid date when the field holds none.
    QDate dateValue() const;
    bool hasDate() const { return dateValue().isValid(); }
    // Sets the date (an invalid date clears it). Raises ValueChanged when
    // the value differs from the one shown.
    void setDateValue(const QDate& date);

    int DateFormat() const { return dateFormat_; }
    void DateFormat(int format);
    bool EmptyDates = false;
    bool Checked = false;
    bool OSXDropDownMode() const { return calendarPopup(); }
    void OSXDropDownMode(bool on) { setCalendarPopup(on); }

    // The text the field shows when it holds no date.
    static QString noDateText() { return QStringLiteral(" "); }
    // The display pattern of a DateFormat value.
    static QString displayPattern(int format);

    std::function<void()> ValueChanged;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void dateMoved(const QDate& date);

    int dateFormat_ = 0;
    QDate last_;
    bool haveLast_ = true; // starts with no date
};

} // namespace platform
