#include "projectwindow/SessionMath.h"

#include "platform/DateTime.h"
#include "platform/Text.h"

#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace sessionMath {

namespace {

qint64 clampWhole(qint64 v) { return std::clamp(v, -kMinutesLimit, kMinutesLimit); }

// How far a timed session's clock minutes (with its pauses) may fall short
// of the span of its Start and End: seconds dropped at both ends and each
// pause rounded to whole minutes.
constexpr qint64 kClockSlackMinutes = 5;

qint64 whole(const QString& text) { return clampWhole(platform::intVal(text)); }

qint64 floorMod(qint64 a, qint64 b)
{
    const qint64 r = a % b;
    return r < 0 ? r + b : r;
}

QTime timeAtMinute(qint64 minute)
{
    return QTime(0, 0).addSecs(int(floorMod(minute, kMinutesPerDay)) * 60);
}

QString twoDigits(qint64 v)
{
    if (v >= 0 && v < 100) {
        const QChar d[2] = {QChar(char16_t(u'0' + v / 10)), QChar(char16_t(u'0' + v % 10))};
        return QString(d, 2);
    }
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// Minutes from a Start to an End, times of day. An End whose hour is below
// the Start's is on the next day (11:00 PM to 1:15 AM is 135 minutes); the
// hours alone decide, so 10:30 AM to 10:15 AM stays -15 minutes, as the
// file has always stored it.
qint64 spanMinutes(const QString& start, const QString& end);

// The whole days a length holds beyond the span of its times: none unless
// it exceeds the span by a day, less what a clock's dropped seconds and
// rounded pauses make.
qint64 wholeDays(qint64 excess)
{
    if (excess < kMinutesPerDay - kClockSlackMinutes)
        return 0;
    return (excess + kClockSlackMinutes) / kMinutesPerDay;
}

} // namespace

QString cell(const ListRow& row, int column)
{
    if (column < 0 || column >= row.cells.size())
        return QString();
    return row.cells.at(column);
}

void setCell(ListRow& row, int column, const QString& text)
{
    if (column < 0)
        return;
    while (row.cells.size() <= column)
        row.cells.append(QString());
    row.cells[column] = text;
}

// ---- The session clock --------------------------------------------------

QString clockText(qint64 seconds)
{
    seconds = std::max<qint64>(0, seconds);
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 % 60;
    const qint64 secs = seconds % 60;
    return twoDigits(hours) + u':' + twoDigits(minutes) + u':' + twoDigits(secs);
}

qint64 clockMinutes(const QString& text)
{
    const qint64 h = whole(platform::nthField(text, QStringLiteral(":"), 1));
    const qint64 m = whole(platform::nthField(text, QStringLiteral(":"), 2));
    return h * 60 + m;
}

// ---- Pauses -------------------------------------------------------------

qint64 pauseMinutes(qint64 pauseSeconds)
{
    if (pauseSeconds >= 0)
        return (pauseSeconds + 30) / 60;
    return -((-pauseSeconds + 30) / 60);
}

qint64 workedMinutes(qint64 workSeconds, qint64 pauseSeconds, const QString& pauseCell)
{
    const qint64 typedPause = whole(pauseCell) - pauseMinutes(pauseSeconds);
    return clampWhole(pauseMinutes(workSeconds) - typedPause);
}

QString addPause(const QString& pauseCell, qint64 minutes)
{
    const double sum = platform::val(pauseCell) + double(minutes);
    if (sum == std::trunc(sum) && std::fabs(sum) < 1e15)
        return QString::number(qint64(sum));
    return QString::number(sum, 'g', 15);
}

// ---- Reading times and durations ----------------------------------------

int minuteOfDay(const QString& timeText)
{
    const QTime t = platform::parseTime(timeText);
    if (t.isValid())
        return t.hour() * 60 + t.minute();

    // Hand-typed or foreign text: hour before the first ":", the first two
    // characters after it as minutes, the marker from the last two.
    const QString text = timeText.trimmed();
    const QString colon = QStringLiteral(":");
    qint64 hour = whole(platform::nthField(text, colon, 1));
    const qint64 minute =
        text.contains(u':') ? whole(platform::nthField(text, colon, 2).left(2)) : 0;
    const QString marker = text.right(2);
    if (platform::sameText(marker, QStringLiteral("PM")) && hour != 12)
        hour += 12;
    else if (platform::sameText(marker, QStringLiteral("AM")) && hour == 12)
        hour = 0;
    return int(floorMod(floorMod(hour, 24) * 60 + floorMod(minute, kMinutesPerDay),
                        kMinutesPerDay));
}

namespace {

qint64 spanMinutes(const QString& start, const QString& end)
{
    const int startMinute = minuteOfDay(start);
    const int endMinute = minuteOfDay(end);
    qint64 span = endMinute - startMinute;
    if (endMinute / 60 < startMinute / 60)
        span += kMinutesPerDay;
    return span;
}

} // namespace

std::optional<qint64> readDuration(const QString& text)
{
    // Nine digits of hours at most: far beyond any session, and no sum of
    // such rows can overflow. ASCII digits only: the list shows its times
    // in them, and a digit of another script is no number to the rest of
    // the application.
    static const QRegularExpression form(QStringLiteral(
        "^(-?)(?:([0-9]{1,9}):([0-5][0-9])(?::[0-5][0-9])?|([0-9]{1,9})|([0-9]{0,9})[.,]([0-9]+))$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    qint64 minutes = 0;
    if (m.capturedLength(2) > 0)
        minutes = m.captured(2).toLongLong() * 60 + m.captured(3).toLongLong();
    else if (m.capturedLength(4) > 0)
        minutes = m.captured(4).toLongLong() * 60;
    else
        minutes = m.captured(5).toLongLong() * 60 +
                  std::llround((QStringLiteral("0.") + m.captured(6)).toDouble() * 60);
    return m.capturedLength(1) > 0 ? -minutes : minutes;
}

std::optional<qint64> readClockDuration(const QString& text)
{
    static const QRegularExpression marker(QStringLiteral("[AaPp]\\.?\\s*[Mm]\\.?\\s*$"));
    if (!marker.match(text).hasMatch())
        return std::nullopt;
    const QTime t = platform::parseTime(text);
    if (!t.isValid())
        return std::nullopt;
    return t.hour() * 60 + t.minute();
}

std::optional<qint64> readPause(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^[0-9]{1,12}$"));
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    if (!form.match(t).hasMatch())
        return std::nullopt;
    return clampWhole(t.toLongLong());
}

std::optional<int> readTimeOfDay(const QString& text)
{
    const QTime t = platform::parseTime(text);
    if (!t.isValid())
        return std::nullopt;
    return t.hour() * 60 + t.minute();
}

// ---- Rounding and the Time column ---------------------------------------

qint64 roundTime(const QString& minutesText, qint64 step)
{
    const qint64 n = whole(minutesText);
    step = clampWhole(step);
    if (step <= 0)
        return n;
    const qint64 r = n % step;
    return r == 0 ? n : n - r + step;
}

qint64 countedMinutes(const QString& minutesText) { return whole(minutesText); }

QString hmText(qint64 minutes)
{
    if (minutes < 0) {
        // The magnitude as unsigned: the most negative whole number has no
        // positive counterpart.
        const quint64 m = 0 - quint64(minutes);
        return QStringLiteral("-") + QString::number(m / 60) + u':' +
               QStringLiteral("%1").arg(m % 60, 2, 10, QLatin1Char('0'));
    }
    // The texts of the first two days' minutes are kept once made: a list
    // shows the same few durations on many rows, and opening a project
    // writes one per row.
    constexpr qint64 kKept = 2 * 24 * 60;
    thread_local std::vector<QString> kept(kKept);
    if (minutes < kKept && !kept[minutes].isNull())
        return kept[minutes];
    QString text = QString::number(minutes / 60);
    const qint64 m = minutes % 60;
    text.reserve(text.size() + 3);
    text += u':';
    text += QChar(char16_t(u'0' + m / 10));
    text += QChar(char16_t(u'0' + m % 10));
    if (minutes < kKept)
        kept[minutes] = text;
    return text;
}

void convertToHM(QList<ListRow>& rows)
{
    for (ListRow& row : rows)
        setCell(row, sessionCol::Time, hmText(countedMinutes(cell(row, sessionCol::Minutes))));
}

// ---- One row ------------------------------------------------------------

ListRow startSessionRow(const QDateTime& now, const QString& rateText)
{
    ListRow row;
    for (int i = 0; i < sessionCol::Count; ++i)
        row.cells.append(QString());
    row.cells[sessionCol::Date] = platform::sqlDate(now.date());
    row.cells[sessionCol::Start] = platform::shortTime(now.time());
    row.cells[sessionCol::Rate] = rateText;
    return row;
}

void stopSessionRow(ListRow& row, qint64 minutes, const QDateTime& now,
                    const Rounding& rounding)
{
    setCell(row, sessionCol::End, platform::shortTime(now.time()));
    const QString text = QString::number(minutes);
    // Shown as the recalculation from its times will round it.
    setCell(row, sessionCol::Time,
            hmText(rounding.on ? roundTime(text, rounding.step) : countedMinutes(text)));
    setCell(row, sessionCol::Minutes, text);
    if (cell(row, sessionCol::Pause).isEmpty())
        setCell(row, sessionCol::Pause, QStringLiteral("0"));
}

bool wallClockMoved(const QDateTime& wallStart, const QDateTime& wallEnd, qint64 measuredMs)
{
    if (!wallStart.isValid() || !wallEnd.isValid())
        return false;
    // The times of day as the clock showed them, offsets from UTC included.
    const qint64 wallMs = wallStart.msecsTo(wallEnd)
                          + (qint64(wallEnd.offsetFromUtc()) - wallStart.offsetFromUtc()) * 1000;
    constexpr qint64 kMovedMs = 60 * 1000;
    return std::abs(wallMs - measuredMs) >= kMovedMs;
}

bool recalcRowTime(ListRow& row, const Rounding& rounding)
{
    const QString start = cell(row, sessionCol::Start);
    const QString end = cell(row, sessionCol::End);
    if (start.trimmed().isEmpty() || end.trimmed().isEmpty())
        return false;

    const qint64 span = spanMinutes(start, end);
    const qint64 pause = whole(cell(row, sessionCol::Pause));

    // The times of day cannot tell a session of 25 hours from one of one
    // hour; the clock can, and its minutes are what the row holds after a
    // timed session. Those whole days stay only where the stored length
    // (with the pause) exceeds the span by a whole day, less what the
    // clock's dropped seconds and rounded pauses make. A length left from
    // an earlier pair of times that ran past midnight is at most a day
    // (plus the rounding step), so correcting the End to a session longer
    // than the slack and the step adds no day.
    qint64 days = 0;
    const QString stored = cell(row, sessionCol::Minutes);
    if (!stored.trimmed().isEmpty())
        days = wholeDays(whole(stored) + pause - span);

    qint64 minutes = span + days * kMinutesPerDay - pause;
    if (rounding.on)
        minutes = roundTime(QString::number(minutes), rounding.step);
    setCell(row, sessionCol::Minutes, QString::number(minutes));
    setCell(row, sessionCol::Time, hmText(minutes));
    return true;
}

namespace {

// End = Start + the minutes and the row's pause; the minutes are the row's
// length until the recalculation says otherwise (they carry whole days that
// the times of day cannot).
bool endAfter(ListRow& row, qint64 minutes, const Rounding& rounding)
{
    const qint64 start = minuteOfDay(cell(row, sessionCol::Start));
    const qint64 gross = minutes + whole(cell(row, sessionCol::Pause));
    setCell(row, sessionCol::End, platform::shortTime(timeAtMinute(start + gross)));
    setCell(row, sessionCol::Minutes, QString::number(minutes));
    return recalcRowTime(row, rounding);
}

} // namespace

bool keepRowTime(ListRow& row, qint64 minutes)
{
    // A stated length is taken as stated: no rounding makes it another.
    static constexpr Rounding kStated{};
    const QString start = cell(row, sessionCol::Start);
    const QString end = cell(row, sessionCol::End);
    if (start.trimmed().isEmpty() || end.trimmed().isEmpty())
        return false;
    minutes = clampWhole(minutes);
    // The row's own pause may give the minutes already (with the whole days
    // of a long session): it stays then.
    ListRow kept = row;
    setCell(kept, sessionCol::Minutes, QString::number(minutes));
    recalcRowTime(kept, kStated);
    if (whole(cell(kept, sessionCol::Minutes)) != minutes) {
        // The minutes kept with the pause that gives them.
        const auto keepWithPause = [&kept, minutes](qint64 pause) {
            setCell(kept, sessionCol::Pause, QString::number(pause));
            setCell(kept, sessionCol::Minutes, QString::number(minutes));
            recalcRowTime(kept, kStated);
        };
        const qint64 span = spanMinutes(start, end);
        if (minutes <= span) {
            keepWithPause(span - minutes);
        } else {
            // Beyond the span: as many whole days as leave no negative
            // pause. A session worked for longer than it paused ran over
            // them (the delimited export of a session over a day with a
            // pause); a pause that outweighs the work is rather an End that
            // does not go with the Time, and the End follows the Time.
            const qint64 days = (minutes - span + kMinutesPerDay - 1) / kMinutesPerDay;
            const qint64 dayPause = span + days * kMinutesPerDay - minutes;
            if (dayPause < minutes) {
                keepWithPause(dayPause);
            } else {
                kept = row;
                endAfter(kept, minutes, kStated);
            }
        }
    }
    row = std::move(kept);
    return true;
}

bool bookTimedSession(ListRow& row, qint64 measuredMinutes, bool moved, const QDateTime& end,
                      const Rounding& rounding)
{
    stopSessionRow(row, measuredMinutes, end, rounding);
    ListRow byTimes = row;
    if (!recalcRowTime(byTimes, {}))
        return false;
    if (!moved && whole(cell(byTimes, sessionCol::Minutes)) == measuredMinutes) {
        recalcRowTime(row, rounding);
        return false;
    }
    // The End on the clock as it stood at the Start: the Start, the
    // measured minutes and the pauses.
    const QString shown = cell(row, sessionCol::End);
    endAfter(row, measuredMinutes, rounding);
    return moved && cell(row, sessionCol::End) != shown;
}

bool adjustElapsedTime(ListRow& row, const QDateTime& now, const Rounding& rounding, RowDate date)
{
    const QString typedText = cell(row, sessionCol::Time);
    const std::optional<qint64> read =
        typedText.trimmed().isEmpty() ? std::optional<qint64>(0) : readDuration(typedText);
    if (!read || *read < 0)
        return false;
    const qint64 typed = *read;
    const qint64 pause = whole(cell(row, sessionCol::Pause));
    const qint64 gross = typed + pause;
    const bool noStart = cell(row, sessionCol::Start).trimmed().isEmpty();
    const bool noEnd = cell(row, sessionCol::End).trimmed().isEmpty();

    if (noStart && noEnd) {
        // The session ends now (whole minutes) and began as long before as
        // really elapsed: a daylight-saving change between the two moves
        // the clock, never the time worked.
        const QTime t = now.time();
        const QDateTime end = now.addMSecs(-qint64(t.second()) * 1000 - t.msec());
        const QDateTime start = end.addSecs(-gross * 60);
        const QTime startTime = start.time();
        const qint64 startMinute = startTime.hour() * 60 + startTime.minute();
        setCell(row, sessionCol::Start, platform::shortTime(startTime));
        setCell(row, sessionCol::End, platform::shortTime(timeAtMinute(startMinute + gross)));
        if (date == RowDate::AddedToday)
            setCell(row, sessionCol::Date, platform::sqlDate(start.date()));
    } else if (noStart) {
        const qint64 end = minuteOfDay(cell(row, sessionCol::End));
        setCell(row, sessionCol::Start, platform::shortTime(timeAtMinute(end - gross)));
    } else {
        return endAfter(row, typed, rounding);
    }
    // The typed time is the row's length until the recalculation says
    // otherwise; it also carries whole days that the times of day cannot.
    setCell(row, sessionCol::Minutes, QString::number(typed));
    const bool recalculated = recalcRowTime(row, rounding);
    if (noStart && noEnd)
        reCalcTotalSecs(row);
    return recalculated;
}

void changePause(ListRow& row, const QString& pauseText)
{
    const qint64 before = whole(cell(row, sessionCol::Pause));
    const qint64 after = readPause(pauseText).value_or(0);
    const QString stored = cell(row, sessionCol::Minutes);
    // A row without Start or End is not timed from its pause: its minutes
    // stay what its Time gave.
    const bool timed = !cell(row, sessionCol::Start).trimmed().isEmpty() &&
                       !cell(row, sessionCol::End).trimmed().isEmpty();
    if (timed && !stored.trimmed().isEmpty())
        setCell(row, sessionCol::Minutes, QString::number(clampWhole(whole(stored) + before - after)));
    setCell(row, sessionCol::Pause, pauseText);
}

bool recalcStoredRowTime(ListRow& row, const Rounding& rounding)
{
    const ListRow stored = row;
    if (!recalcRowTime(row, rounding))
        return false;
    if (whole(cell(row, sessionCol::Minutes)) > 0 || negativeTime(stored) == TimeProblem::None)
        return true;
    row = stored;
    // A Pause below 0 is none: the row takes its 0 minutes without it.
    if (whole(cell(row, sessionCol::Pause)) < 0)
        setCell(row, sessionCol::Pause, QStringLiteral("0"));
    return keepRowTime(row, 0);
}

TimeProblem negativeTime(const ListRow& row)
{
    // Unrounded: rounding could lift a negative length above 0.
    ListRow r = row;
    if (!recalcRowTime(r, {}) || whole(cell(r, sessionCol::Minutes)) >= 0)
        return TimeProblem::None;
    ListRow times = row;
    changePause(times, QStringLiteral("0"));
    recalcRowTime(times, {});
    return whole(cell(times, sessionCol::Minutes)) < 0 ? TimeProblem::EndsBeforeStart
                                                        : TimeProblem::PauseTooLong;
}

bool doMinCharge(ListRow& row, qint64 minutes, const QString& minChargeTime,
                 const QDateTime& now, const Rounding& rounding)
{
    const qint64 minimum = whole(minChargeTime);
    if (minutes >= minimum)
        return false;
    setCell(row, sessionCol::Time, hmText(minimum));
    adjustElapsedTime(row, now, rounding, RowDate::Given);
    return true;
}

// ---- Date keys ----------------------------------------------------------

void doTotalSecs(QList<ListRow>& rows, int column)
{
    // Rows of one day follow each other: they share their key's text.
    QDate lastDate;
    QString lastKey;
    for (ListRow& row : rows) {
        const QDate d = platform::parseDate(cell(row, 0));
        if (!d.isValid())
            continue;
        if (d != lastDate) {
            lastDate = d;
            lastKey = QString::number(platform::totalSeconds(d));
        }
        setCell(row, column, lastKey);
    }
}

void reCalcTotalSecs(ListRow& row)
{
    const QDate d = platform::parseDate(cell(row, sessionCol::Date));
    if (!d.isValid())
        return;
    const qint64 m = std::clamp<qint64>(whole(cell(row, sessionCol::Minutes)), 0,
                                        kMinutesPerDay - 1);
    setCell(row, sessionCol::DateKey, QString::number(platform::totalSeconds(d) + m * 60));
}

// ---- Intervals ----------------------------------------------------------

int autoSavePeriodMs(qint64 minutes)
{
    const qint64 m = std::max<qint64>(1, minutes);
    if (m > INT_MAX / 60000)
        return INT_MAX;
    return int(m * 60000);
}

double idleIntervalMinutes(const QString& intervalText)
{
    const double v = platform::val(intervalText);
    return v > 0 ? v : 15.0;
}

bool idlePromptDue(qint64 idleSeconds, const QString& intervalText)
{
    return double(idleSeconds) >= idleIntervalMinutes(intervalText) * 60.0;
}

QString stillnessText(qint64 seconds)
{
    const qint64 minutes = std::max<qint64>(0, seconds) / 60;
    if (minutes == 0)
        return QStringLiteral("%1 s").arg(std::max<qint64>(0, seconds));
    if (minutes < 60)
        return QStringLiteral("%1 min").arg(minutes);
    return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60);
}

// ---- The session clipboard ----------------------------------------------

namespace {
const QString kCellSep = QStringLiteral("@#@");

QString escapeClipCell(const QString& cell)
{
    QString out;
    out.reserve(cell.size());
    for (QChar c : cell) {
        switch (c.unicode()) {
        case '%': out += QLatin1String("%25"); break;
        case '@': out += QLatin1String("%40"); break;
        case '\r': out += QLatin1String("%0D"); break;
        case '\n': out += QLatin1String("%0A"); break;
        default: out += c;
        }
    }
    return out;
}

QString unescapeClipCell(const QString& cell)
{
    QString out;
    out.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        if (cell.at(i) == QLatin1Char('%') && i + 2 < cell.size()) {
            const QStringView code = QStringView(cell).mid(i + 1, 2);
            QChar c;
            if (code == QLatin1String("25"))
                c = QLatin1Char('%');
            else if (code == QLatin1String("40"))
                c = QLatin1Char('@');
            else if (code.compare(QLatin1String("0D"), Qt::CaseInsensitive) == 0)
                c = QLatin1Char('\r');
            else if (code.compare(QLatin1String("0A"), Qt::CaseInsensitive) == 0)
                c = QLatin1Char('\n');
            if (!c.isNull()) {
                out += c;
                i += 2;
                continue;
            }
        }
        out += cell.at(i);
    }
    return out;
}
} // namespace

QString sessionClipboardText(const QList<QStringList>& rows)
{
    QString text;
    for (const QStringList& row : rows) {
        for (const QString& cell : row)
            text += escapeClipCell(cell) + kCellSep;
        text += QLatin1Char('\r');
    }
    return text;
}

QList<QStringList> sessionClipboardRows(const QString& text)
{
    QList<QStringList> rows;
    const QStringList lines = text.split(QLatin1Char('\r'));
    for (qsizetype r = 0; r < lines.size(); ++r) {
        const QString& line = lines.at(r);
        if (r == lines.size() - 1 && line.isEmpty())
            break; // the piece after the last row's carriage return
        QStringList cells = line.split(kCellSep);
        if (cells.size() > 1 && cells.last().isEmpty())
            cells.removeLast();
        for (QString& c : cells)
            c = unescapeClipCell(c);
        rows << cells;
    }
    return rows;
}

} // namespace sessionMath
