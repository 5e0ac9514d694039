#include "platform/DateTime.h"

#include "platform/Services.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace platform {

namespace {
const QDate kEpoch(1904, 1, 1);
constexpr qint64 kDay = 86400;
} // namespace

QString sqlDate(const QDate& date)
{
    if (!date.isValid())
        return QString();
    const int year = date.year();
    if (year < 0 || year > 9999)
        return QStringLiteral("%1-%2-%3")
            .arg(year, 4, 10, QLatin1Char('0'))
            .arg(date.month(), 2, 10, QLatin1Char('0'))
            .arg(date.day(), 2, 10, QLatin1Char('0'));
    // Written digit by digit: the lists write one per row.
    const auto digit = [](int v) { return QChar(char16_t(u'0' + v % 10)); };
    const QChar text[10] = {digit(year / 1000), digit(year / 100), digit(year / 10), digit(year), u'-',
                            digit(date.month() / 10), digit(date.month()), u'-', digit(date.day() / 10),
                            digit(date.day())};
    return QString(text, 10);
}

QDate parseSqlDate(const QString& text)
{
    // The common form, "2026-03-01" exactly, read without the expression
    // (the lists hold one per row, and opening a project reads them all).
    const qsizetype n = text.size();
    if (n >= 8 && n <= 10 && text.at(4) == u'-') {
        const auto digits = [&text](qsizetype from, qsizetype to, int& value) {
            value = 0;
            for (qsizetype i = from; i < to; ++i) {
                const char16_t c = text.at(i).unicode();
                if (c < u'0' || c > u'9')
                    return false;
                value = value * 10 + (c - u'0');
            }
            return to > from;
        };
        const qsizetype dash = text.indexOf(u'-', 5);
        int year = 0, month = 0, day = 0;
        if (dash >= 6 && dash <= 7 && n - dash - 1 >= 1 && n - dash - 1 <= 2 && digits(0, 4, year)
            && digits(5, dash, month) && digits(dash + 1, n, day))
            return QDate(year, month, day);
    }
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T].*)?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return QDate();
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QString sqlDateTime(const QDateTime& dt)
{
    return sqlDate(dt.date()) + u' ' + dt.time().toString(QStringLiteral("HH:mm:ss"));
}

// Counted on the wall clock, so that a day is always 86,400 seconds and the
// stored keys do not move with daylight-saving changes.
qint64 totalSeconds(const QDateTime& dt)
{
    if (!dt.isValid())
        return 0;
    return kEpoch.daysTo(dt.date()) * kDay + dt.time().msecsSinceStartOfDay() / 1000;
}

qint64 totalSeconds(const QDate& date)
{
    if (!date.isValid())
        return 0;
    return kEpoch.daysTo(date) * kDay;
}

QDateTime fromTotalSeconds(qint64 seconds)
{
    qint64 days = seconds / kDay;
    qint64 rest = seconds % kDay;
    if (rest < 0) {
        rest += kDay;
        --days;
    }
    return QDateTime(kEpoch.addDays(days), QTime(0, 0).addSecs(int(rest)));
}

QString shortTime(const QTime& time)
{
    if (!time.isValid())
        return QString();
    int h = time.hour() % 12;
    if (h == 0)
        h = 12;
    return QStringLiteral("%1:%2 %3")
        .arg(h)
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString longTime(const QTime& time)
{
    if (!time.isValid())
        return QString();
    int h = time.hour() % 12;
    if (h == 0)
        h = 12;
    return QStringLiteral("%1:%2:%3 %4")
        .arg(h)
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QTime parseTime(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(\\d{1,2})[:.](\\d{1,2})(?:[:.](\\d{1,2}))?\\s*(?:([AaPp])\\.?\\s*[Mm]\\.?)?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return QTime();
    int h = m.captured(1).toInt();
    const int mi = m.captured(2).toInt();
    const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    const QString marker = m.captured(4).toLower();
    if (!marker.isEmpty()) {
        if (h < 1 || h > 12)
            return QTime();
        if (marker == QLatin1String("a"))
            h = (h == 12) ? 0 : h;
        else
            h = (h == 12) ? 12 : h + 12;
    }
    const QTime t(h, mi, s);
    return t;
}

QString shortDate(const QDate& date)
{
    return QLocale().toString(date, QLocale::ShortFormat);
}

QString abbreviatedDate(const QDate& date)
{
    return QLocale().toString(date, QStringLiteral("MMM d, yyyy"));
}

QString longDate(const QDate& date)
{
    return QLocale().toString(date, QLocale::LongFormat);
}

namespace {

// Every form of a date holds digits: a placeholder ("nilpaiddate", "Date Not
// Set") is told at once, without trying the locale's forms.
bool holdsDigit(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

// A year of two digits is read in the fifty years either side of 2000:
// "26" is 2026, "75" 1975.
int fullYear(int year, qsizetype digits) { return digits == 2 ? (year < 50 ? 2000 + year : 1900 + year) : year; }

// A date in a locale's form, a year of two digits read as fullYear reads it.
QDate dateInForm(const QLocale& loc, const QString& text, const QString& format)
{
    const QDate d = loc.toDate(text, format);
    return d.isValid() && d.year() < 1950 && !format.contains(QLatin1String("yyyy")) ? d.addYears(100) : d;
}

// This computer's short form written in numbers ("M/d/yy", "dd/MM/yyyy",
// "dd.MM.yy"): where its day, month and year stand, with the marks between
// them as the form has them, the day and the month of one or two digits and
// the year of two or four, as people and spreadsheets write the form.
struct NumericForm {
    QRegularExpression expression;
    int day = 0, month = 0, year = 0; // the groups that hold them
};

// Nothing for a form that writes a name or text of its own.
std::optional<NumericForm> numericForm(const QString& format)
{
    NumericForm form;
    QString pattern = QStringLiteral("^");
    int group = 0;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        qsizetype end = i;
        while (end < format.size() && format.at(end) == c)
            ++end;
        const qsizetype run = end - i;
        if (c == u'd' && run <= 2) {
            form.day = ++group;
            pattern += QStringLiteral("([0-9]{1,2})");
        } else if (c == u'M' && run <= 2) {
            form.month = ++group;
            pattern += QStringLiteral("([0-9]{1,2})");
        } else if (c == u'y' && (run == 2 || run == 4)) {
            form.year = ++group;
            pattern += QStringLiteral("([0-9]{2}|[0-9]{4})");
        } else if (c.isLetter() || c == u'\'') {
            return std::nullopt;
        } else if (c.isSpace()) {
            pattern += QStringLiteral("\\s+");
        } else {
            pattern += QRegularExpression::escape(format.mid(i, run));
        }
        i = end;
    }
    if (form.day == 0 || form.month == 0 || form.year == 0)
        return std::nullopt;
    form.expression = QRegularExpression(pattern + u'$');
    return form;
}

// A date in this computer's short form; invalid for any other text.
QDate shortFormDate(const QString& text, const QLocale& loc)
{
    const QString format = loc.dateFormat(QLocale::ShortFormat);
    // The form is made out once for each locale the application is told.
    static thread_local std::optional<QString> madeOutOf;
    static thread_local std::optional<NumericForm> form;
    if (madeOutOf != format) {
        madeOutOf = format;
        form = numericForm(format);
    }
    if (!form)
        return dateInForm(loc, text, format);
    const QRegularExpressionMatch m = form->expression.match(text);
    if (!m.hasMatch())
        return QDate();
    const QString year = m.captured(form->year);
    return QDate(fullYear(year.toInt(), year.size()), m.captured(form->month).toInt(), m.captured(form->day).toInt());
}

} // namespace

QDate parseComputerDate(const QString& raw)
{
    const QString text = raw.trimmed();
    if (!holdsDigit(text))
        return QDate();
    QDate d = parseSqlDate(text);
    if (d.isValid())
        return d;
    const QLocale loc;
    d = shortFormDate(text, loc);
    if (d.isValid())
        return d;
    for (const QString& f : {QStringLiteral("MMM d, yyyy"), loc.dateFormat(QLocale::LongFormat)})
        if (d = dateInForm(loc, text, f); d.isValid())
            return d;
    return QDate();
}

QDate parseDate(const QString& raw)
{
    const QString text = raw.trimmed();
    if (!holdsDigit(text))
        return QDate();
    QDate d = parseComputerDate(text);
    if (d.isValid())
        return d;
    // Then the English forms, whatever this computer's: the lenient
    // reading of the data files' dates.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const QString& f : {QStringLiteral("MMM d, yyyy"), QStringLiteral("MMMM d, yyyy"),
                             QStringLiteral("dddd, MMMM d, yyyy"), QStringLiteral("M/d/yyyy"),
                             QStringLiteral("M/d/yy")})
        if (d = dateInForm(english, text, f); d.isValid())
            return d;
    return QDate();
}

QDate parseFourDigitYearDate(const QString& raw)
{
    static const QRegularExpression yearFirst(QStringLiteral("^([0-9]{4})/([0-9]{1,2})/([0-9]{1,2})$"));
    static const QRegularExpression yearLast(QStringLiteral("^([0-9]{1,2})([/.-])([0-9]{1,2})\\2([0-9]{4})$"));
    const QString text = raw.trimmed();
    if (const QRegularExpressionMatch m = yearFirst.match(text); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QRegularExpressionMatch m = yearLast.match(text);
    if (!m.hasMatch())
        return QDate();
    // The short form's order, and the mark after its first field.
    const QString order = QLocale().dateFormat(QLocale::ShortFormat);
    const qsizetype day = order.indexOf(u'd');
    const qsizetype month = order.indexOf(u'M');
    if (day < 0 || month < 0 || order.indexOf(u'y') < std::max(day, month))
        return QDate();
    qsizetype mark = std::min(day, month);
    while (mark < order.size() && order.at(mark).isLetter())
        ++mark;
    if (mark >= order.size() || m.captured(2) != order.at(mark))
        return QDate();
    const int first = m.captured(1).toInt();
    const int second = m.captured(3).toInt();
    const int year = m.captured(4).toInt();
    return month < day ? QDate(year, first, second) : QDate(year, second, first);
}

QDateTime now() { return services().now(); }

QDate today() { return services().now().date(); }

qint64 uptimeMs() { return services().uptimeMs(); }

qint64 asleepMs() { return services().uptimeMs() - services().monotonicMs(); }

qint64 sleptBetween(qint64 asleepBefore, qint64 asleepAfter)
{
    const qint64 slept = asleepAfter - asleepBefore;
    return slept >= 1000 ? slept : 0;
}

} // namespace platform
