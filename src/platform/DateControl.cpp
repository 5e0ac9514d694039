/*
 * Lets a date field, which in Qt holds some date at all times, also be empty by treating its
 * minimum date as no date. Code and the clearing keys both end in setDate, whose dateChanged
 * signal reaches dateMoved, and that calls ValueChanged.
 */
#include "platform/DateControl.h"

#include <QKeyEvent>
#include <QLocale>

namespace platform {

namespace {
// The earliest date the field holds stands for "no date".
const QDate kNoDate(1752, 9, 14);
} // namespace

DateControl::DateControl(QWidget* parent) : QDateEdit(parent)
{
    setMinimumDate(kNoDate);
    // Qt shows this text at the minimum date; an empty string would turn that off.
    setSpecialValueText(noDateText());
    setDate(kNoDate);
    DateFormat(0);
    // Connected last, so the setup above reaches no handler.
    connect(this, &QDateEdit::dateChanged, this, &DateControl::dateMoved);
}

QDate DateControl::dateValue() const
{
    const QDate d = date();
    return d == kNoDate ? QDate() : d;
}

void DateControl::setDateValue(const QDate& value)
{
    // September 14, 1752 and anything earlier also become no date.
    setDate(value.isValid() && value > kNoDate ? value : kNoDate);
}

QString DateControl::displayPattern(int format)
{
    const QLocale loc;
    switch (format) {
    case 1:
        return QStringLiteral("MMM d, yyyy");
    case 2:
        return loc.dateFormat(QLocale::LongFormat);
    case 3: {
        // The checks keep full fields from doubling: "M/d/yy" becomes "MM/dd/yyyy".
        QString p = loc.dateFormat(QLocale::ShortFormat);
        // Four-digit years and two-digit days and months.
        if (!p.contains(QLatin1String("yyyy")))
            p.replace(QLatin1String("yy"), QLatin1String("yyyy"));
        if (!p.contains(QLatin1String("MM")))
            p.replace(QLatin1String("M"), QLatin1String("MM"));
        if (!p.contains(QLatin1String("dd")))
            p.replace(QLatin1String("d"), QLatin1String("dd"));
        return p;
    }
    default:
        return loc.dateFormat(QLocale::ShortFormat);
    }
}

void DateControl::DateFormat(int format)
{
    dateFormat_ = format;
    setDisplayFormat(displayPattern(format));
}

void DateControl::keyPressEvent(QKeyEvent* event)
{
    if (EmptyDates && !isReadOnly()
        && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)) {
        setDateValue(QDate());
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void DateControl::dateMoved(const QDate&)
{
    const QDate now = dateValue();
    if (haveLast_ && now == last_)
        return;
    // Stored before the call, so a handler that sets another date is compared with this one.
    last_ = now;
    haveLast_ = true;
    if (ValueChanged)
        ValueChanged();
}

} // namespace platform
