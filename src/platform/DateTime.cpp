#include "platform/DateTime.h"

#include "platform/Services.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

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

QDate parseDate(const QString& raw)
{
    const QString text = raw.trimmed();
    // Every form read below holds digits: a placeholder ("nilpaiddate",
    // "Date Not Set") is told at once, without trying the locale's forms.
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); }))
        return QDate();
    QDate d = parseSqlDate(text);
    if (d.isValid())
        return d;
    const QLocale loc;
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QStringList formats{
        loc.dateFormat(QLocale::ShortFormat),
        QStringLiteral("MMM d, yyyy"),
        loc.dateFormat(QLocale::LongFormat),
    };
    for (const QString& f : formats) {
        d = loc.toDate(text, f);
        if (d.isValid()) {
            // Two-digit years are read in this century, not the 1900s.
            if (d.year() < 1950 && !f.contains(QLatin1String("yyyy")))
                d = d.addYears(100);
            return d;
        }
    }
    for (const QString& f : {QStringLiteral("MMM d, yyyy"), QStringLiteral("MMMM d, yyyy"),
                             QStringLiteral("dddd, MMMM d, yyyy"), QStringLiteral("M/d/yyyy"),
                             QStringLiteral("M/d/yy")}) {
        d = english.toDate(text, f);
        if (d.isValid()) {
            if (d.year() < 1950 && !f.contains(QLatin1String("yyyy")))
                d = d.addYears(100);
            return d;
        }
    }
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
