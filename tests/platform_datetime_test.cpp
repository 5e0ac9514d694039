#include "platform/DateTime.h"
#include "platform/Services.h"

#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <ctime>
#include <functional>

using namespace platform;

TEST(DateTime, SqlDateRoundTrip)
{
    EXPECT_EQ(sqlDate(QDate(2026, 3, 7)), QStringLiteral("2026-03-07"));
    EXPECT_EQ(parseSqlDate(QStringLiteral("2026-03-07")), QDate(2026, 3, 7));
    EXPECT_EQ(parseSqlDate(QStringLiteral("2026-3-7 10:00:00")), QDate(2026, 3, 7));
    EXPECT_FALSE(parseSqlDate(QStringLiteral("2026-02-30")).isValid());
    EXPECT_FALSE(parseSqlDate(QStringLiteral("yesterday")).isValid());
    EXPECT_EQ(sqlDate(QDate()), QString());
}

TEST(DateTime, TotalSecondsOfKnownDates)
{
    EXPECT_EQ(totalSeconds(QDate(1904, 1, 1)), 0);
    EXPECT_EQ(totalSeconds(QDate(1904, 1, 2)), 86400);
    // 1970-01-01 is 24107 days after 1904-01-01.
    EXPECT_EQ(totalSeconds(QDate(1970, 1, 1)), 2082844800LL);
    EXPECT_EQ(totalSeconds(QDateTime(QDate(2000, 1, 1), QTime(12, 0, 30))),
              3029529600LL + 12 * 3600 + 30);
    for (qint64 s : {0LL, 86399LL, 3029529600LL + 45296, -86400LL})
        EXPECT_EQ(totalSeconds(fromTotalSeconds(s)), s) << s;
    // A day is always 86,400 seconds, across a daylight-saving change too.
    EXPECT_EQ(totalSeconds(QDate(2026, 3, 30)) - totalSeconds(QDate(2026, 3, 29)), 86400);
}

TEST(DateTime, ShortTimeUsesEnglishMarkers)
{
    EXPECT_EQ(shortTime(QTime(0, 5)), QStringLiteral("12:05 AM"));
    EXPECT_EQ(shortTime(QTime(12, 0)), QStringLiteral("12:00 PM"));
    EXPECT_EQ(shortTime(QTime(13, 7)), QStringLiteral("1:07 PM"));
    EXPECT_EQ(shortTime(QTime(9, 30)), QStringLiteral("9:30 AM"));
    EXPECT_EQ(longTime(QTime(23, 59, 58)), QStringLiteral("11:59:58 PM"));
}

struct TimeCase {
    const char* text;
    QTime expected;
};

TEST(DateTime, ParseTimeFrom12And24HourText)
{
    const TimeCase cases[] = {
        {"12:00 AM", QTime(0, 0)},    {"12:30 PM", QTime(12, 30)},  {"1:05 pm", QTime(13, 5)},
        {"11:59:30 PM", QTime(23, 59, 30)}, {"13:05", QTime(13, 5)}, {"00:15:09", QTime(0, 15, 9)},
        {"9:30AM", QTime(9, 30)},     {"9:30 a.m.", QTime(9, 30)},  {"", QTime()},
        {"13:00 PM", QTime()},        {"25:00", QTime()},           {"noon", QTime()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseTime(QString::fromUtf8(c.text)), c.expected) << c.text;
    for (int h = 0; h < 24; ++h)
        for (int m : {0, 1, 59})
            EXPECT_EQ(parseTime(shortTime(QTime(h, m))), QTime(h, m));
}

TEST(DateTime, TimeTextUnderATwentyFourHourLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(shortTime(QTime(15, 45)), QStringLiteral("3:45 PM"));
    EXPECT_EQ(parseTime(QStringLiteral("15:45")), QTime(15, 45));
    EXPECT_EQ(parseDate(QStringLiteral("2026-12-13")), QDate(2026, 12, 13));
    EXPECT_EQ(parseDate(shortDate(QDate(2026, 12, 13))), QDate(2026, 12, 13));
    QLocale::setDefault(saved);
}

TEST(DateTime, LenientDateParser)
{
    const QDate d(2026, 12, 13);
    EXPECT_EQ(parseDate(QStringLiteral("2026-12-13")), d);
    EXPECT_EQ(parseDate(shortDate(d)), d);
    EXPECT_EQ(parseDate(abbreviatedDate(d)), d);
    EXPECT_EQ(parseDate(longDate(d)), d);
    EXPECT_EQ(parseDate(QStringLiteral("Dec 13, 2026")), d);
    EXPECT_EQ(parseDate(QStringLiteral("12/13/2026")), d);
    EXPECT_FALSE(parseDate(QStringLiteral("not a date")).isValid());
    EXPECT_FALSE(parseDate(QString()).isValid());
}

// A date whose four-digit year tells which number it is reads where it
// reads one way: the year first with slashes anywhere, the year last in
// the order and with the separator of the locale's short form; nowhere a
// year of two digits.
TEST(DateTime, AFourDigitYearDateReadsWhereItReadsOneWay)
{
    const QLocale saved;
    const struct {
        QLocale locale;
        const char* text;
        QDate date;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "2026/12/01", QDate(2026, 12, 1)},
        {QLocale(QLocale::English, QLocale::UnitedStates), " 2026/2/3 ", QDate(2026, 2, 3)},
        {QLocale(QLocale::English, QLocale::UnitedStates), "12/01/2026", QDate(2026, 12, 1)},
        {QLocale(QLocale::English, QLocale::UnitedStates), "12/1/2026", QDate(2026, 12, 1)},
        // Written with another separator, it is not this computer's form.
        {QLocale(QLocale::English, QLocale::UnitedStates), "12.1.2026", QDate()},
        {QLocale(QLocale::German, QLocale::Germany), "01/12/2026", QDate()},
        {QLocale(QLocale::English, QLocale::UnitedStates), "13/01/2026", QDate()},
        {QLocale(QLocale::English, QLocale::UnitedStates), "2026/02/30", QDate()},
        {QLocale(QLocale::English, QLocale::UnitedStates), "12/01/26", QDate()},
        {QLocale(QLocale::English, QLocale::UnitedStates), "12/01-2026", QDate()},
        {QLocale(QLocale::English, QLocale::UnitedStates), "2026-12-01", QDate()},
        {QLocale(QLocale::English, QLocale::UnitedStates), "2026.12.01", QDate()},
        {QLocale(QLocale::English, QLocale::UnitedStates), "12/01/2026 9:00", QDate()},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "12/01/2026", QDate(2026, 1, 12)},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "2026/12/01", QDate(2026, 12, 1)},
        {QLocale(QLocale::German, QLocale::Germany), "01.12.2026", QDate(2026, 12, 1)},
        // Where the short form puts the year first, a year last reads two
        // ways.
        {QLocale(QLocale::Japanese, QLocale::Japan), "12/01/2026", QDate()},
        {QLocale(QLocale::Japanese, QLocale::Japan), "2026/12/01", QDate(2026, 12, 1)},
    };
    for (const auto& c : cases) {
        QLocale::setDefault(c.locale);
        EXPECT_EQ(parseFourDigitYearDate(QString::fromUtf8(c.text)), c.date) << c.text << " " << c.locale.name().toStdString();
    }
    QLocale::setDefault(saved);
}

// A date in this computer's forms reads in this computer's order alone:
// its short form with the year of two digits or four, with or without
// leading zeros, every day of the month; never in another order, so that a
// date that does not read in this order gives no date. The lenient parser
// reads such a date in this order before any English form.
TEST(DateTime, AComputerDateReadsInThisComputersOrderAlone)
{
    const QLocale saved;
    const QLocale us(QLocale::English, QLocale::UnitedStates), britain(QLocale::English, QLocale::UnitedKingdom),
        france(QLocale::French, QLocale::France), germany(QLocale::German, QLocale::Germany);
    const struct {
        QLocale locale;
        const char* text;
        QDate date;
    } cases[] = {
        {britain, "01/12/26", QDate(2026, 12, 1)},   {britain, "1/12/26", QDate(2026, 12, 1)},
        {britain, "01/12/2026", QDate(2026, 12, 1)}, {britain, "13/12/26", QDate(2026, 12, 13)},
        {britain, "31/12/26", QDate(2026, 12, 31)},  {britain, "12/13/26", QDate()},
        {britain, "12/13/2026", QDate()},            {britain, "01.12.26", QDate()},
        {britain, "31/11/26", QDate()},              {britain, "01/12/026", QDate()},
        {france, "01/12/26", QDate(2026, 12, 1)},    {france, "5/12/26", QDate(2026, 12, 5)},
        {france, "31/12/2026", QDate(2026, 12, 31)}, {france, "12/31/26", QDate()},
        {us, "01/12/26", QDate(2026, 1, 12)},        {us, "12/13/26", QDate(2026, 12, 13)},
        {us, "12/1/2026", QDate(2026, 12, 1)},       {us, "13/12/26", QDate()},
        {germany, "01.12.26", QDate(2026, 12, 1)},   {germany, "1.12.2026", QDate(2026, 12, 1)},
        {germany, "31.12.26", QDate(2026, 12, 31)},  {germany, "01/12/26", QDate()},
        {germany, "12/13/2026", QDate()},
        // Years of two digits in 1950 to 2049; the SQL date everywhere.
        {britain, "01/12/49", QDate(2049, 12, 1)},   {britain, "01/12/50", QDate(1950, 12, 1)},
        {germany, "2026-12-13", QDate(2026, 12, 13)}, {britain, "", QDate()},
    };
    for (const auto& c : cases) {
        QLocale::setDefault(c.locale);
        EXPECT_EQ(parseComputerDate(QString::fromUtf8(c.text)), c.date)
            << c.text << " " << c.locale.name().toStdString();
        if (c.date.isValid())
            EXPECT_EQ(parseDate(QString::fromUtf8(c.text)), c.date) << c.text << " " << c.locale.name().toStdString();
    }
    // Every day of the year in each locale's own short form, with the year
    // of two digits and of four, with and without leading zeros, and in its
    // long form.
    for (const QLocale& locale : {us, britain, france, germany}) {
        QLocale::setDefault(locale);
        const QString form =
            locale.dateFormat(QLocale::ShortFormat).replace(QStringLiteral("yyyy"), QStringLiteral("yy"));
        QStringList forms{form, QString(form).replace(QStringLiteral("yy"), QStringLiteral("yyyy"))};
        for (const QString& f : QStringList(forms))
            forms << QString(f).replace(QStringLiteral("dd"), QStringLiteral("d")).replace(QStringLiteral("MM"), QStringLiteral("M"))
                  << QString(f)
                         .replace(QRegularExpression(QStringLiteral("\\bd\\b")), QStringLiteral("dd"))
                         .replace(QRegularExpression(QStringLiteral("\\bM\\b")), QStringLiteral("MM"));
        for (QDate d(2026, 1, 1); d.year() == 2026; d = d.addDays(1)) {
            for (const QString& f : forms)
                EXPECT_EQ(parseComputerDate(locale.toString(d, f)), d) << locale.toString(d, f).toStdString();
            EXPECT_EQ(parseComputerDate(longDate(d)), d) << longDate(d).toStdString();
        }
    }
    QLocale::setDefault(saved);
}

TEST(DateTime, TheDesktopMeasuresOnTheBootClockAndTheMonotonicClockInMilliseconds)
{
    // Each reading lies between two readings of its system clock taken
    // around it: another clock (the wall clock, the process's time), unit
    // or offset falls outside them.
    const auto systemMs = [](clockid_t clock) {
        timespec t{};
        EXPECT_EQ(::clock_gettime(clock, &t), 0);
        return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    };
    const Services desktop;
    const struct {
        const char* what;
        clockid_t clock;
        std::function<qint64()> read;
    } clocks[] = {
        {"measuring", CLOCK_BOOTTIME, [&desktop] { return desktop.uptimeMs(); }},
        {"monotonic", CLOCK_MONOTONIC, [&desktop] { return desktop.monotonicMs(); }},
    };
    for (const auto& c : clocks) {
        const qint64 before = systemMs(c.clock);
        const qint64 read = c.read();
        const qint64 after = systemMs(c.clock);
        EXPECT_LE(before, read) << c.what;
        EXPECT_LE(read, after) << c.what;
    }
    // The monotonic clock stands while the computer sleeps: it never runs
    // ahead of the measuring clock read after it.
    const qint64 monotonic = desktop.monotonicMs();
    EXPECT_LE(monotonic, desktop.uptimeMs());
}

TEST(DateTime, OnlyASleepPartsTheMeasuringAndMonotonicClocks)
{
    // Readings a moment apart are no sleep; a second or more is one.
    const struct {
        qint64 before, after, slept;
    } readings[] = {{5000, 5000, 0}, {5000, 5999, 0}, {5000, 4990, 0}, {5000, 6000, 1000}, {0, 7200000, 7200000}};
    for (const auto& r : readings)
        EXPECT_EQ(sleptBetween(r.before, r.after), r.slept) << r.before << " " << r.after;
}
