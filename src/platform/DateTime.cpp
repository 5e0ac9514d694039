#include "platform/DateTime.h"

#include "platform/Services.h"

#include <QLocale>
#include <QRegularExpression>

namespace platform {

namespace {
const QDate kEpoch(1904, 1, 1);
constexpr qint64 kDay = 86400;
} // namespace

QString sqlDate(const QDate& date)
{
    if (!date.isValid())
        return QString();
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QDate parseSqlDate(const QString& text)
{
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
    if (text.isEmpty())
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

QDateTime now() { return services().now(); }

QDate today() { return services().now().date(); }

} // namespace platform
