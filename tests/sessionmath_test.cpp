// Session time arithmetic: the clock, pauses, reading times, rounding, the
// Time column, a row's recalculation from its times, the minimum charge,
// typed times, date keys and the timer intervals.

#include "projectwindow/SessionMath.h"

#include "platform/DateTime.h"
#include "platform/Text.h"

#include <QTimeZone>

#include "TestSupport.h"

#include <climits>
#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace sessionMath;

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

QDateTime at(int h, int m, int sec = 0, QDate day = QDate(2026, 3, 2))
{
    return QDateTime(day, QTime(h, m, sec));
}

ListRow sessionRow(const char* start, const char* end, const char* pause = "0",
                   const char* minutes = "")
{
    ListRow row;
    for (int i = 0; i < sessionCol::Count; ++i)
        row.cells.append(QString());
    row.cells[sessionCol::Date] = s("2026-03-02");
    row.cells[sessionCol::Start] = s(start);
    row.cells[sessionCol::End] = s(end);
    row.cells[sessionCol::Pause] = s(pause);
    row.cells[sessionCol::Minutes] = s(minutes);
    return row;
}

const Rounding kNoRounding{false, 15};
const Rounding kRound15{true, 15};

} // namespace

// ---- The clock ----------------------------------------------------------

TEST(SessionClock, ClockTextKeepsWholeDaysInTheHours)
{
    const struct {
        qint64 seconds;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},       {3, "00:00:03"},        {3903, "01:05:03"},
        {86399, "23:59:59"},   {86400, "24:00:00"},    {90061, "25:01:01"},
        {360000, "100:00:00"}, {-5, "00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clockText(c.seconds), s(c.text)) << c.seconds;
}

TEST(SessionClock, MinutesReadBackFromTheClock)
{
    const struct {
        const char* text;
        qint64 minutes;
    } cases[] = {
        {"01:11:40", 71}, {"00:00:59", 0}, {"25:00:10", 1500}, {"", 0}, {"garbage", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clockMinutes(s(c.text)), c.minutes) << c.text;
    // Whatever the clock shows survives the round trip, past a day too.
    for (qint64 sec : {0LL, 59LL, 4300LL, 86399LL, 90061LL, 3 * 86400LL + 125})
        EXPECT_EQ(clockMinutes(clockText(sec)), sec / 60) << sec;
}

// ---- Pauses -------------------------------------------------------------

TEST(SessionPause, PauseSecondsRoundToWholeMinutesHalvesUp)
{
    const struct {
        qint64 seconds, minutes;
    } cases[] = {{0, 0}, {29, 0}, {30, 1}, {89, 1}, {90, 2}, {3600, 60}};
    for (const auto& c : cases)
        EXPECT_EQ(pauseMinutes(c.seconds), c.minutes) << c.seconds;
}

TEST(SessionPause, PauseMinutesAddToThePauseCell)
{
    const struct {
        const char* cell;
        qint64 add;
        const char* result;
    } cases[] = {{"5", 2, "7"}, {"", 2, "2"}, {"abc", 2, "2"}, {"7", 0, "7"}, {"2.5", 1, "3.5"}};
    for (const auto& c : cases)
        EXPECT_EQ(addPause(s(c.cell), c.add), s(c.result)) << c.cell;
    // Two pauses of 40 seconds count one minute each.
    EXPECT_EQ(addPause(addPause(QString(), pauseMinutes(40)), pauseMinutes(40)), s("2"));
}

TEST(SessionPause, ASessionBooksTheSecondsItWorkedRoundedOnce)
{
    const struct {
        const char* what;
        qint64 work, pause;
        const char* pauseCell;
        qint64 minutes;
    } cases[] = {
        {"ten pauses of 31 s in 35 minutes", 35 * 60 - 310, 310, "5", 30},
        {"ten pauses of 29 s in 35 minutes", 35 * 60 - 290, 290, "5", 30},
        {"2 s across a minute edge", 2, 0, "0", 0},
        {"half a minute rounds up", 90, 0, "0", 2},
        {"no pause yet: an empty cell", 600, 0, "", 10},
        {"a pause typed in while it ran", 43 * 60 - 380, 380, "10", 33},
        {"over a day", 25 * 3600 + 20, 1800, "30", 1500},
    };
    for (const auto& c : cases)
        EXPECT_EQ(workedMinutes(c.work, c.pause, s(c.pauseCell)), c.minutes) << c.what;
}

// ---- Reading times and durations ----------------------------------------

TEST(SessionTimes, MinuteOfDayOfStartAndEndTexts)
{
    const struct {
        const char* text;
        int minute;
    } cases[] = {
        {"9:05 AM", 545},     {"12:05 AM", 5},  {"12:05 PM", 725}, {"1:30 PM", 810},
        {"17:45", 1065},      {"1:30:15 PM", 810}, {"9:07am", 547}, {"11:59 PM", 1439},
        {"9", 540},           {"", 0},          {"abc", 0},        {"3 PM", 900},
    };
    for (const auto& c : cases)
        EXPECT_EQ(minuteOfDay(s(c.text)), c.minute) << c.text;
    // Nonsense stays within the day instead of failing.
    for (const char* odd : {"13:05 PM", "99:99", "-5:00", "99999999999999999999:1"}) {
        const int m = minuteOfDay(s(odd));
        EXPECT_GE(m, 0) << odd;
        EXPECT_LT(m, 1440) << odd;
    }
}

// The one reader of durations, for typing and importing alike.
TEST(SessionTimes, OneReaderOfDurations)
{
    const struct {
        const char* text;
        std::optional<qint64> minutes;
    } cases[] = {
        {"1:30", 90},           {"2", 120},              {"0:00", 0},            {"25:05", 1505},
        {"-0:15", -15},         {"-1:30", -90},          {" 0:45 ", 45},         {"1.5", 90},
        {"1,5", 90},            {"-1.5", -90},           {".25", 15},            {"0,1", 6},
        {"1.333", 80},          {"2:00:00", 120},        {"2:00:59", 120},       {"99999:59", 5999999},
        {"999999999:59", 999999999LL * 60 + 59},         {"1000000000:00", std::nullopt},
        {"", std::nullopt},     {"  ", std::nullopt},    {"abc", std::nullopt},  {"1:5", std::nullopt},
        {"1:60", std::nullopt}, {"1:30:60", std::nullopt}, {"1.", std::nullopt}, {"1.2.3", std::nullopt},
        {"1:30 PM", std::nullopt}, {"1,000.5", std::nullopt}, {"1e3", std::nullopt}, {"+1:30", std::nullopt},
        {"\u0661:\u0663\u0660", std::nullopt},         // digits of another script
        {"\uff12:\uff10\uff10", std::nullopt},          // full-width digits
        {"2:00:00:00", std::nullopt}, {"--1:30", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readDuration(s(c.text)), c.minutes) << c.text;
}

// A Time under a day that a spreadsheet took for a time of day and wrote
// as a clock time with its AM or PM is that duration, for the importers;
// what readDuration reads, or no clock time, is none.
TEST(SessionTimes, AClockTimeASpreadsheetWroteForATimeIsItsDuration)
{
    const struct {
        const char* text;
        std::optional<qint64> minutes;
    } cases[] = {
        {"01:30:00 AM", 90},      {"12:45:00 AM", 45},       {"12:05:00 AM", 5},       {"12:00:00 AM", 0},
        {"12:30:00 PM", 750},     {"01:30:00 PM", 810},      {"11:59:59 PM", 1439},    {" 1:30 am ", 90},
        {"1:30 p.m.", 810},       {"1:30PM", 810},
        {"13:30:00", std::nullopt},  // readDuration's
        {"1:30", std::nullopt},      {"25:00:00", std::nullopt}, {"13:30 PM", std::nullopt},
        {"0:30 AM", std::nullopt},   {"1:60 AM", std::nullopt},  {"AM", std::nullopt},
        {"x AM", std::nullopt},      {"", std::nullopt},         {"1:30 AMX", std::nullopt},
        {"\u0661:\u0663\u0660 AM", std::nullopt}, // digits of another script
    };
    for (const auto& c : cases)
        EXPECT_EQ(readClockDuration(s(c.text)), c.minutes) << c.text;
}

TEST(SessionTimes, PauseCellsAndTimesOfDayAreReadOrRefused)
{
    const struct {
        const char* text;
        std::optional<qint64> minutes;
    } pauses[] = {
        {"", 0}, {" ", 0}, {"0", 0}, {"15", 15}, {" 30 ", 30}, {"999999999999", 999999999999LL},
        {"-5", std::nullopt}, {"1.5", std::nullopt}, {"0:30", std::nullopt}, {"abc", std::nullopt},
        {"1e3", std::nullopt}, {"\uff11\uff10", std::nullopt}, {"9999999999999", std::nullopt},
    };
    for (const auto& c : pauses)
        EXPECT_EQ(readPause(s(c.text)), c.minutes) << c.text;

    const struct {
        const char* text;
        std::optional<int> minute;
    } times[] = {
        {"9:05 AM", 545}, {"12:05 AM", 5}, {"1:30 PM", 810}, {"17:45", 1065}, {"1:30:15 PM", 810},
        {"abc", std::nullopt}, {"0900", std::nullopt}, {"25:00", std::nullopt}, {"13:05 PM", std::nullopt},
        {"\uff19:\uff10\uff10 AM", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& c : times)
        EXPECT_EQ(readTimeOfDay(s(c.text)), c.minute) << c.text;
}

// A changed pause keeps the whole days a timed session over a day measured,
// and a pause longer than the session is told as such: the days come from
// the times and the minutes, never from the new pause.
TEST(SessionTimes, APauseChangeKeepsTheDaysAndToldWhenTooLong)
{
    const struct {
        const char *start, *end, *pause, *minutes, *newPause;
        TimeProblem problem;
        const char* after;
    } cases[] = {
        {"9:00 AM", "10:00 AM", "0", "1500", "100", TimeProblem::None, "1400"}, // a day and an hour
        {"9:00 AM", "10:00 AM", "100", "1400", "0", TimeProblem::None, "1500"},
        {"9:00 AM", "10:00 AM", "0", "60", "60", TimeProblem::None, "0"},
        {"9:00 AM", "10:00 AM", "0", "60", "61", TimeProblem::PauseTooLong, ""},
        {"9:00 AM", "10:00 AM", "0", "60", "1440", TimeProblem::PauseTooLong, ""},
        {"9:00 AM", "10:00 AM", "0", "60", "1500", TimeProblem::PauseTooLong, ""},
        {"9:00 AM", "9:08 AM", "0", "15", "10", TimeProblem::PauseTooLong, ""}, // rounded minutes
        {"10:30 AM", "10:15 AM", "0", "", "0", TimeProblem::EndsBeforeStart, ""},
        {"10:30 AM", "10:15 AM", "100", "1325", "0", TimeProblem::None, "1425"}, // 23:45 measured
    };
    for (const auto& c : cases) {
        ListRow row = sessionRow(c.start, c.end, c.pause, c.minutes);
        changePause(row, s(c.newPause));
        EXPECT_EQ(row.cells[sessionCol::Pause], s(c.newPause));
        EXPECT_EQ(negativeTime(row), c.problem) << c.start << " " << c.newPause;
        if (c.problem == TimeProblem::None) {
            recalcRowTime(row, kNoRounding);
            EXPECT_EQ(row.cells[sessionCol::Minutes], s(c.after)) << c.start << " " << c.newPause;
        }
    }
    // A row without Start or End keeps the minutes its Time gave.
    ListRow untimed = sessionRow("", "", "0", "90");
    changePause(untimed, s("30"));
    EXPECT_EQ(untimed.cells[sessionCol::Minutes], s("90"));
    EXPECT_EQ(negativeTime(untimed), TimeProblem::None);
}

// ---- Rounding and the Time column ---------------------------------------

TEST(SessionRounding, RoundTimeRoundsUpToTheStep)
{
    const struct {
        const char* text;
        qint64 step, result;
    } cases[] = {
        {"0", 15, 0},   {"1", 15, 15},  {"15", 15, 15}, {"16", 15, 30}, {"44", 15, 45},
        {"7.9", 5, 10}, {"", 5, 0},     {"1:30", 5, 5}, {"-7", 5, 0},   {"-3", 5, 5},
        {"7", 0, 7},    {"7", -5, 7},   {"abc", 0, 0},  {"1500", 15, 1500},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roundTime(s(c.text), c.step), c.result) << c.text << " step " << c.step;
}

TEST(SessionRounding, RoundingTwiceEqualsRoundingOnceAndNeverFails)
{
    for (qint64 step : {1, 5, 6, 10, 15, 30, 60}) {
        for (qint64 n = -70; n <= 200; ++n) {
            const qint64 once = roundTime(QString::number(n), step);
            EXPECT_EQ(roundTime(QString::number(once), step), once) << n << " step " << step;
            EXPECT_EQ(once % step, 0);
        }
    }
    // Absurd texts and steps neither overflow nor divide by zero.
    EXPECT_NO_THROW(roundTime(s("99999999999999999999"), LLONG_MAX));
    EXPECT_EQ(roundTime(s("12"), 0), 12);
}

TEST(SessionRounding, HmTextOfMinutes)
{
    const struct {
        qint64 minutes;
        const char* text;
    } cases[] = {
        {0, "0:00"},      {5, "0:05"},      {65, "1:05"},    {600, "10:00"},
        {1505, "25:05"},  {-15, "-0:15"},   {-75, "-1:15"},
        // The ends of the whole-number range: no sign flip can overflow.
        {std::numeric_limits<qint64>::min(), "-153722867280912930:08"},
        {std::numeric_limits<qint64>::max(), "153722867280912930:07"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hmText(c.minutes), s(c.text)) << c.minutes;
}

TEST(SessionRounding, ConvertToHMRewritesTheTimeColumnOnly)
{
    QList<ListRow> rows{sessionRow("", "", "", "1505"), sessionRow("", "", "", "50"),
                        sessionRow("", "", "", ""), ListRow{}};
    convertToHM(rows);
    EXPECT_EQ(rows[0].cells[sessionCol::Time], s("25:05"));
    EXPECT_EQ(rows[1].cells[sessionCol::Time], s("0:50"));
    EXPECT_EQ(rows[2].cells[sessionCol::Time], s("0:00"));
    EXPECT_EQ(cell(rows[3], sessionCol::Time), s("0:00")); // a short row grows
    EXPECT_EQ(rows[1].cells[sessionCol::Minutes], s("50"));
}

// ---- A row recalculated from its times ----------------------------------

TEST(SessionRowTime, MinutesFromStartEndAndPause)
{
    const struct {
        const char *start, *end, *pause, *stored;
        Rounding rounding;
        const char *minutes, *time;
    } cases[] = {
        {"9:00 AM", "5:30 PM", "30", "", kNoRounding, "480", "8:00"},
        {"11:00 PM", "1:15 AM", "0", "", kNoRounding, "135", "2:15"}, // past midnight
        {"12:00 AM", "12:30 AM", "0", "", kNoRounding, "30", "0:30"},
        {"12:00 PM", "1:00 PM", "", "", kNoRounding, "60", "1:00"},
        {"9:05 AM", "10:17 AM", "0", "71", kNoRounding, "72", "1:12"},
        // A day is added only when the End's hour is below the Start's.
        {"10:30 AM", "10:15 AM", "0", "", kNoRounding, "-15", "-0:15"},
        {"10:30 AM", "10:15 AM", "0", "-15", kRound15, "-15", "-0:15"}, // as stored
        {"10:30 PM", "9:15 PM", "0", "", kNoRounding, "1365", "22:45"},
        {"9:00 AM", "9:52 AM", "0", "", kRound15, "60", "1:00"},
        {"9:00 AM", "9:45 AM", "0", "", kRound15, "45", "0:45"},
        {"9:00 AM", "9:10 AM", "20", "", kNoRounding, "-10", "-0:10"},
        {"13:00", "14:30", "0", "", kNoRounding, "90", "1:30"},
        // Sessions of more than a day keep their whole days.
        {"9:00 AM", "10:00 AM", "0", "1500", kNoRounding, "1500", "25:00"},
        {"9:00 AM", "8:00 AM", "0", "2820", kNoRounding, "2820", "47:00"},
        {"9:00 AM", "10:30 AM", "30", "1500", kNoRounding, "1500", "25:00"},
        {"9:00 AM", "10:00 AM", "0", "1499", kNoRounding, "1500", "25:00"}, // the clock drops seconds
        // ...but a short session rounded up to a full day gains none, and
        // neither does its End corrected afterwards.
        {"9:00 AM", "8:50 AM", "0", "1440", kRound15, "1440", "24:00"},
        {"9:00 AM", "9:50 AM", "0", "1440", kRound15, "60", "1:00"},
        {"9:00 AM", "9:50 AM", "0", "1430", kNoRounding, "50", "0:50"},
        {"9:00 AM", "10:00 AM", "0", "60", kNoRounding, "60", "1:00"},
    };
    for (const auto& c : cases) {
        ListRow row = sessionRow(c.start, c.end, c.pause, c.stored);
        ASSERT_TRUE(recalcRowTime(row, c.rounding)) << c.start << " " << c.end;
        EXPECT_EQ(row.cells[sessionCol::Minutes], s(c.minutes)) << c.start << " " << c.end;
        EXPECT_EQ(row.cells[sessionCol::Time], s(c.time)) << c.start << " " << c.end;
        // Recalculating again changes nothing.
        ListRow again = row;
        recalcRowTime(again, c.rounding);
        EXPECT_EQ(again.cells, row.cells) << c.start << " " << c.end;
    }
}

TEST(SessionRowTime, RowWithoutStartOrEndIsLeftAlone)
{
    for (const auto& [start, end] : {std::pair{"9:00 AM", ""}, std::pair{"", "9:00 AM"},
                                     std::pair{"", ""}, std::pair{"  ", "9:00 AM"}}) {
        ListRow row = sessionRow(start, end, "0", "42");
        row.cells[sessionCol::Time] = s("0:42");
        const ListRow before = row;
        EXPECT_FALSE(recalcRowTime(row, kRound15));
        EXPECT_EQ(row.cells, before.cells);
    }
    ListRow empty;
    EXPECT_FALSE(recalcRowTime(empty, kNoRounding));
}

// ---- Starting and stopping a timed session ------------------------------

TEST(SessionStop, StoppedRowGetsItsTimeFromStartAndEnd)
{
    // Started 9:05:50, stopped 10:17:30: the clock reads 01:11:40 (71 whole
    // minutes), the row's whole-minute times give 1:12.
    const QDateTime start = at(9, 5, 50), stop = at(10, 17, 30);
    ListRow row = startSessionRow(start, s("60.00"));
    EXPECT_EQ(row.cells.size(), sessionCol::Count);
    EXPECT_EQ(row.cells[sessionCol::Date], s("2026-03-02"));
    EXPECT_EQ(row.cells[sessionCol::Start], s("9:05 AM"));
    EXPECT_EQ(row.cells[sessionCol::Rate], s("60.00"));

    const QString clock = clockText(start.secsTo(stop));
    EXPECT_EQ(clock, s("01:11:40"));
    stopSessionRow(row, clockMinutes(clock), stop, kNoRounding);
    EXPECT_EQ(row.cells[sessionCol::End], s("10:17 AM"));
    EXPECT_EQ(row.cells[sessionCol::Pause], s("0"));
    EXPECT_EQ(row.cells[sessionCol::Minutes], s("71"));
    ASSERT_TRUE(recalcRowTime(row, kNoRounding));
    EXPECT_EQ(row.cells[sessionCol::Minutes], s("72"));
    EXPECT_EQ(row.cells[sessionCol::Time], s("1:12"));
}

TEST(SessionStop, SessionLongerThanADayKeepsItsWholeDays)
{
    for (const Rounding& rounding : {kNoRounding, kRound15}) {
        // Started 9:00, paused 30 minutes (the clock's reference moves on by
        // the pause), stopped at 10:30 the next day: 25 hours of work.
        const QDateTime start = at(9, 0);
        const QDateTime stop = at(10, 30, 20, QDate(2026, 3, 3));
        ListRow row = startSessionRow(start, QString());
        row.cells[sessionCol::Pause] = addPause(cell(row, sessionCol::Pause), pauseMinutes(1800));
        const QString clock = clockText(start.addSecs(1800).secsTo(stop));
        EXPECT_EQ(clock, s("25:00:20"));
        stopSessionRow(row, clockMinutes(clock), stop, rounding);
        ASSERT_TRUE(recalcRowTime(row, rounding));
        EXPECT_EQ(row.cells[sessionCol::Minutes], s("1500"));
        EXPECT_EQ(row.cells[sessionCol::Time], s("25:00"));
        // Every later recalculation (each activation of the window) keeps them.
        recalcRowTime(row, rounding);
        QList<ListRow> rows{row};
        convertToHM(rows);
        EXPECT_EQ(rows[0].cells[sessionCol::Time], s("25:00"));
    }
}

TEST(SessionStop, StopKeepsATypedPauseAndRoundsTheShownTime)
{
    ListRow row = startSessionRow(at(9, 0), QString());
    row.cells[sessionCol::Pause] = s("5");
    stopSessionRow(row, 52, at(9, 57), kRound15);
    EXPECT_EQ(row.cells[sessionCol::Pause], s("5"));
    EXPECT_EQ(row.cells[sessionCol::Time], s("1:00"));
    EXPECT_EQ(row.cells[sessionCol::Minutes], s("52"));
}

TEST(SessionStop, TheWallClockMovedWhenItsTimesOfDayLeaveTheMeasuredTime)
{
    const auto zone = [](int hours) { return QTimeZone(hours * 3600); };
    const QDate day(2026, 11, 1);
    const struct {
        const char* what;
        QDateTime start, end;
        qint64 measuredMs;
        bool moved;
    } cases[] = {
        {"an hour measured, an hour shown", QDateTime(day, QTime(9, 0)), QDateTime(day, QTime(10, 0)), 3600000,
         false},
        {"seconds apart: no change", QDateTime(day, QTime(9, 0)), QDateTime(day, QTime(10, 0, 59)), 3600000, false},
        {"a minute apart", QDateTime(day, QTime(9, 0)), QDateTime(day, QTime(10, 1)), 3600000, true},
        {"asleep: both count", QDateTime(day, QTime(9, 0)), QDateTime(day.addDays(1), QTime(9, 0)), 86400000,
         false},
        {"set back an hour", QDateTime(day, QTime(10, 0)), QDateTime(day, QTime(9, 40)), 2400000, true},
        {"fall back: the offset changed", QDateTime(day, QTime(1, 30), zone(-4)), QDateTime(day, QTime(1, 30), zone(-5)),
         3600000, true},
        {"the same offset on both sides", QDateTime(day, QTime(1, 30), zone(-5)),
         QDateTime(day, QTime(2, 30), zone(-5)), 3600000, false},
        {"no start", QDateTime(), QDateTime(day, QTime(9, 40)), 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wallClockMoved(c.start, c.end, c.measuredMs), c.moved) << c.what;
}

TEST(SessionStop, ATimedSessionBooksItsMeasuredMinutesWithAnEndThatAgrees)
{
    const struct {
        const char* what;
        const char *start, *pause;
        QDateTime end; // the wall clock at the stop
        qint64 measured;
        bool moved;
        Rounding rounding;
        const char *endText, *minutes;
        bool endMoved;
    } cases[] = {
        {"no move, the times give the minutes", "9:05 AM", "", at(10, 17, 30), 72, false, kNoRounding, "10:17 AM",
         "72", false},
        {"no move, the times give a minute more", "9:05 AM", "", at(10, 17, 30), 71, false, kNoRounding, "10:16 AM",
         "71", false},
        {"2 s across a minute edge", "9:00 AM", "", at(9, 1, 1), 0, false, kNoRounding, "9:00 AM", "0", false},
        {"pauses rounded once", "9:00 AM", "5", at(9, 35), 30, false, kNoRounding, "9:35 AM", "30", false},
        {"pauses rounded each alone", "9:00 AM", "10", at(9, 35), 30, false, kNoRounding, "9:40 AM", "30", false},
        {"rounded, the times give a minute more", "9:00 AM", "", at(9, 16), 15, false, kRound15, "9:15 AM", "15",
         false},
        {"spring forward", "1:30 AM", "", at(3, 30), 60, true, kNoRounding, "2:30 AM", "60", true},
        {"fall back, 1:30 to 1:30", "1:30 AM", "", at(1, 30), 60, true, kNoRounding, "2:30 AM", "60", true},
        {"fall back, 1:50 to 1:10", "1:50 AM", "", at(1, 10), 20, true, kNoRounding, "2:10 AM", "20", true},
        {"set back past the start", "10:00 AM", "", at(9, 40), 40, true, kNoRounding, "10:40 AM", "40", true},
        {"set forward, with a pause", "10:00 AM", "10", at(13, 30), 20, true, kNoRounding, "10:30 AM", "20", true},
        {"spring forward, rounded", "1:30 AM", "", at(3, 22), 52, true, kRound15, "2:22 AM", "60", true},
        {"moved a whole day", "9:00 AM", "", at(9, 20), 20, true, kNoRounding, "9:20 AM", "20", false},
        {"over a day, moved", "9:00 AM", "", at(11, 0), 1500, true, kNoRounding, "10:00 AM", "1500", true},
    };
    for (const auto& c : cases) {
        ListRow row = sessionRow(c.start, "", c.pause);
        EXPECT_EQ(bookTimedSession(row, c.measured, c.moved, c.end, c.rounding), c.endMoved) << c.what;
        EXPECT_EQ(cell(row, sessionCol::Minutes), s(c.minutes)) << c.what;
        EXPECT_EQ(cell(row, sessionCol::Start), s(c.start)) << c.what;
        EXPECT_EQ(cell(row, sessionCol::End), s(c.endText)) << c.what;
        // The pauses taken stay what they were.
        EXPECT_EQ(cell(row, sessionCol::Pause), *c.pause ? s(c.pause) : s("0")) << c.what;
        // Every later recalculation (each activation of the window, each
        // reader of the file) keeps them.
        ASSERT_TRUE(recalcRowTime(row, c.rounding)) << c.what;
        EXPECT_EQ(cell(row, sessionCol::Minutes), s(c.minutes)) << c.what;
    }
    // A row that cannot be worked out from its times keeps the clock's
    // minutes and has no End to move.
    ListRow noStart = sessionRow("", "", "");
    EXPECT_FALSE(bookTimedSession(noStart, 30, true, at(9, 30), kNoRounding));
    EXPECT_EQ(cell(noStart, sessionCol::Minutes), s("30"));
}

// ---- Minimum charge -----------------------------------------------------

TEST(SessionMinCharge, ShortSessionsAreRaisedToTheMinimum)
{
    const struct {
        qint64 minutes;
        const char* pause;
        const char* minimum;
        bool applies;
        const char *end, *time;
    } cases[] = {
        {10, "0", "15", true, "9:15 AM", "0:15"},
        {10, "3", "15", true, "9:18 AM", "0:15"}, // the pause stays out of the charge
        {14, "0", "15", true, "9:15 AM", "0:15"},
        {15, "0", "15", false, "9:15 AM", "0:15"},
        {30, "0", "90", true, "10:30 AM", "1:30"},
        {10, "0", "", false, "9:10 AM", "0:10"},
        {10, "0", "abc", false, "9:10 AM", "0:10"},
    };
    for (const auto& c : cases) {
        // A session started at 9:00 and stopped after the given minutes of
        // work plus its pause.
        const qint64 pause = platform::intVal(s(c.pause));
        ListRow row = startSessionRow(at(9, 0), s("60"));
        row.cells[sessionCol::Pause] = s(c.pause);
        const QDateTime stop = at(9, 0).addSecs((c.minutes + pause) * 60);
        stopSessionRow(row, c.minutes, stop, kNoRounding);
        recalcRowTime(row, kNoRounding);
        EXPECT_EQ(doMinCharge(row, c.minutes, s(c.minimum), stop, kNoRounding), c.applies)
            << c.minutes << " min " << c.minimum;
        EXPECT_EQ(row.cells[sessionCol::End], s(c.end)) << c.minutes << " min " << c.minimum;
        EXPECT_EQ(row.cells[sessionCol::Time], s(c.time)) << c.minutes << " min " << c.minimum;
        EXPECT_EQ(row.cells[sessionCol::Start], s("9:00 AM"));
    }
}

// ---- A typed Time -------------------------------------------------------

TEST(SessionTypedTime, EndFollowsStartAndTheTypedTime)
{
    const QDateTime now = at(15, 0);
    const struct {
        const char *start, *end, *pause, *typed;
        Rounding rounding;
        const char *newStart, *newEnd, *time;
    } cases[] = {
        {"", "", "0", "1:30", kNoRounding, "1:30 PM", "3:00 PM", "1:30"},
        {"", "", "", "", kNoRounding, "3:00 PM", "3:00 PM", "0:00"},
        {"9:00 AM", "10:00 AM", "0", "0:00", kNoRounding, "9:00 AM", "9:00 AM", "0:00"},
        {"9:00 AM", "10:00 AM", "0", "", kNoRounding, "9:00 AM", "9:00 AM", "0:00"},
        {"11:45 PM", "11:50 PM", "0", "0:30", kNoRounding, "11:45 PM", "12:15 AM", "0:30"},
        {"12:10 AM", "1:00 AM", "0", "0:20", kNoRounding, "12:10 AM", "12:30 AM", "0:20"},
        {"12:10 PM", "1:00 PM", "0", "1:00", kNoRounding, "12:10 PM", "1:10 PM", "1:00"},
        {"9:00 AM", "9:10 AM", "0", "2", kNoRounding, "9:00 AM", "11:00 AM", "2:00"},
        {"9:00 AM", "9:10 AM", "10", "1:00", kNoRounding, "9:00 AM", "10:10 AM", "1:00"},
        {"", "5:00 PM", "0", "1:30", kNoRounding, "3:30 PM", "5:00 PM", "1:30"},
        {"9:00 AM", "9:10 AM", "0", "0:50", kRound15, "9:00 AM", "9:50 AM", "1:00"},
        {"9:00 AM", "9:10 AM", "0", "26:00", kNoRounding, "9:00 AM", "11:00 AM", "26:00"},
        // Decimal hours and a spreadsheet's seconds, as the importers read them.
        {"9:00 AM", "10:00 AM", "0", "1.5", kNoRounding, "9:00 AM", "10:30 AM", "1:30"},
        {"9:00 AM", "10:00 AM", "0", "1,5", kNoRounding, "9:00 AM", "10:30 AM", "1:30"},
        {"9:00 AM", "10:00 AM", "0", "2:00:00", kNoRounding, "9:00 AM", "11:00 AM", "2:00"},
        {"9:00 AM", "10:00 AM", "0", "99999:59", kNoRounding, "9:00 AM", "12:59 AM", "99999:59"},
    };
    for (const auto& c : cases) {
        ListRow row = sessionRow(c.start, c.end, c.pause);
        row.cells[sessionCol::Time] = s(c.typed);
        adjustElapsedTime(row, now, c.rounding, RowDate::Given);
        EXPECT_EQ(row.cells[sessionCol::Start], s(c.newStart)) << c.start << " + " << c.typed;
        EXPECT_EQ(row.cells[sessionCol::End], s(c.newEnd)) << c.start << " + " << c.typed;
        EXPECT_EQ(row.cells[sessionCol::Time], s(c.time)) << c.start << " + " << c.typed;
    }
}

// A Time typed into a new row soon after midnight: the session began the
// day before, and a session's date is the day its Start lies in, so the
// hours worked yesterday count for yesterday. A time over whole days goes
// back as many days.
TEST(SessionTypedTime, ATimeTypedAfterMidnightDatesTheRowByItsStart)
{
    const struct {
        int hour, minute;
        const char *typed, *date, *start, *end;
    } cases[] = {
        {1, 34, "3:00", "2026-03-01", "10:34 PM", "1:34 AM"},
        {0, 0, "0:01", "2026-03-01", "11:59 PM", "12:00 AM"},
        {1, 34, "1:34", "2026-03-02", "12:00 AM", "1:34 AM"},
        {1, 34, "49:00", "2026-02-28", "12:34 AM", "1:34 AM"},
        {15, 0, "1:30", "2026-03-02", "1:30 PM", "3:00 PM"},
    };
    for (const auto& c : cases) {
        ListRow row = sessionRow("", "", "0");
        row.cells[sessionCol::Time] = s(c.typed);
        EXPECT_TRUE(adjustElapsedTime(row, at(c.hour, c.minute), kNoRounding, RowDate::AddedToday)) << c.typed;
        EXPECT_EQ(row.cells[sessionCol::Date], s(c.date)) << c.typed;
        EXPECT_EQ(row.cells[sessionCol::Start], s(c.start)) << c.typed;
        EXPECT_EQ(row.cells[sessionCol::End], s(c.end)) << c.typed;
        EXPECT_EQ(row.cells[sessionCol::Time], s(c.typed)) << c.typed;
        ListRow keyed = row;
        reCalcTotalSecs(keyed);
        EXPECT_EQ(row.cells[sessionCol::DateKey], keyed.cells[sessionCol::DateKey]) << c.typed;
    }
}

// A Time typed into a row whose date the user gave keeps that date: the
// session is the user's, whatever the day it is typed on. A new row, dated
// by default the day it was added, takes the day its Start lies in,
// reckoned in the time that really elapsed, so across a change of the
// clocks too; the End is then on the clock as it stood at the Start, so
// that Start, End and Time agree (as a timed session's do) and a later
// recalculation keeps them.
TEST(SessionTypedTime, ATypedTimeKeepsAGivenDateAndDatesANewRowByItsStart)
{
    const testsupport::TimeZone berlin("Europe/Berlin");
    const auto utc = [](int month, int day, int h, int m) {
        return QDateTime(QDate(2026, month, day), QTime(h, m), Qt::UTC).toLocalTime();
    };
    const struct {
        const char* what;
        RowDate rowDate;
        QDateTime now;
        const char* date; // the row's date as it stands; none: the day it was added
        const char* typed;
        const char *newDate, *start, *end;
    } cases[] = {
        {"dated yesterday, typed the next morning", RowDate::Given, utc(12, 16, 7, 0), "2026-12-15", "9:00",
         "2026-12-15", "11:00 PM", "8:00 AM"},
        {"dated the first of the month, just after midnight", RowDate::Given, utc(11, 30, 23, 30), "2026-12-01",
         "2:00", "2026-12-01", "10:30 PM", "12:30 AM"},
        {"dated, after the clocks went back", RowDate::Given, utc(10, 25, 1, 30), "2026-10-25", "3:00",
         "2026-10-25", "12:30 AM", "3:30 AM"},
        // 2:30 AM winter time: 3:00 began at 0:30 AM summer time, that day.
        {"new, after the clocks went back", RowDate::AddedToday, utc(10, 25, 1, 30), nullptr, "3:00", "2026-10-25",
         "12:30 AM", "3:30 AM"},
        // 3:10 AM summer time: 3:00 began at 11:10 PM winter time, the day before.
        {"new, after the clocks went forward", RowDate::AddedToday, utc(3, 29, 1, 10), nullptr, "3:00",
         "2026-03-28", "11:10 PM", "2:10 AM"},
        {"new, the first of the month, just after midnight", RowDate::AddedToday, utc(11, 30, 23, 30), nullptr,
         "2:00", "2026-11-30", "10:30 PM", "12:30 AM"},
        {"new, the same day", RowDate::AddedToday, utc(12, 16, 14, 0), nullptr, "1:30", "2026-12-16", "1:30 PM",
         "3:00 PM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ListRow row = sessionRow("", "", "0");
        row.cells[sessionCol::Date] = c.date ? s(c.date) : platform::sqlDate(c.now.date());
        row.cells[sessionCol::Time] = s(c.typed);
        EXPECT_TRUE(adjustElapsedTime(row, c.now, kNoRounding, c.rowDate));
        EXPECT_EQ(row.cells[sessionCol::Date], s(c.newDate));
        EXPECT_EQ(row.cells[sessionCol::Start], s(c.start));
        EXPECT_EQ(row.cells[sessionCol::End], s(c.end));
        EXPECT_EQ(row.cells[sessionCol::Time], s(c.typed));
        EXPECT_EQ(row.cells[sessionCol::Minutes], QString::number(*readDuration(s(c.typed))));
        ListRow again = row;
        recalcRowTime(again, kNoRounding);
        EXPECT_EQ(again.cells, row.cells);
    }
}

// A Time below 0 or one that does not read moves nothing: the window
// refuses it where it is typed.
TEST(SessionTypedTime, ATimeBelowZeroOrUnreadableChangesNothing)
{
    for (const char* typed : {"-1:30", "-0:01", "x", "1:5", "\uff12:\uff10\uff10"}) {
        ListRow row = sessionRow("9:00 AM", "10:00 AM", "0");
        recalcRowTime(row, kNoRounding);
        row.cells[sessionCol::Time] = s(typed);
        const ListRow before = row;
        EXPECT_FALSE(adjustElapsedTime(row, at(15, 0), kNoRounding, RowDate::AddedToday)) << typed;
        EXPECT_EQ(row.cells, before.cells) << typed;
    }
}

TEST(SessionTypedTime, LeavingTheTimeCellUnchangedChangesNothing)
{
    // The list calls the adjustment whenever the Time cell loses the focus,
    // typed or not: a row with a pause must not shrink each time.
    for (const Rounding& rounding : {kNoRounding, kRound15}) {
        ListRow row = sessionRow("9:00 AM", "10:10 AM", "10");
        recalcRowTime(row, rounding);
        adjustElapsedTime(row, at(15, 0), rounding, RowDate::AddedToday);
        const ListRow settled = row;
        for (int i = 0; i < 3; ++i)
            adjustElapsedTime(row, at(15, 0), rounding, RowDate::AddedToday);
        EXPECT_EQ(row.cells, settled.cells);
    }
}

// ---- Date keys ----------------------------------------------------------

TEST(SessionDateKeys, DoTotalSecsWritesTheDateOfEveryDatedRow)
{
    QList<ListRow> rows(3);
    rows[0].cells = QStringList{s("2026-03-02"), s("x")};
    rows[1].cells = QStringList{s("no date"), s("a"), s("b"), s("c"), s("d"), s("e"), s("f"), s("old")};
    rows[2].cells = QStringList{s("Mar 3, 2026")};
    doTotalSecs(rows, 7);
    EXPECT_EQ(cell(rows[0], 7), QString::number(platform::totalSeconds(QDate(2026, 3, 2))));
    EXPECT_EQ(cell(rows[1], 7), s("old"));
    EXPECT_EQ(cell(rows[2], 7), QString::number(platform::totalSeconds(QDate(2026, 3, 3))));
}

TEST(SessionDateKeys, ReCalcTotalSecsAddsTheMinutesWithinTheDay)
{
    const qint64 day = platform::totalSeconds(QDate(2026, 3, 2));
    const struct {
        const char* minutes;
        qint64 key;
    } cases[] = {{"90", day + 5400}, {"", day}, {"-5", day}, {"5000", day + 1439 * 60}};
    for (const auto& c : cases) {
        ListRow row = sessionRow("", "", "", c.minutes);
        reCalcTotalSecs(row);
        EXPECT_EQ(row.cells[sessionCol::DateKey], QString::number(c.key)) << c.minutes;
    }
    ListRow undated = sessionRow("", "", "", "90");
    undated.cells[sessionCol::Date] = s("someday");
    undated.cells[sessionCol::DateKey] = s("kept");
    reCalcTotalSecs(undated);
    EXPECT_EQ(undated.cells[sessionCol::DateKey], s("kept"));
}

// ---- Timer intervals ----------------------------------------------------

TEST(SessionIntervals, AutoSavePeriodIsNeverZero)
{
    const struct {
        qint64 minutes;
        int ms;
    } cases[] = {{0, 60000}, {-5, 60000}, {1, 60000}, {5, 300000}, {LLONG_MAX, INT_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(autoSavePeriodMs(c.minutes), c.ms) << c.minutes;
}

TEST(SessionIntervals, IdlePromptNeedsAFullValidInterval)
{
    const struct {
        const char* interval;
        qint64 stillSeconds;
        bool due;
    } cases[] = {
        {"15", 899, false}, {"15", 900, true}, {"15", 960, true},
        {"2.5", 149, false}, {"2.5", 150, true},
        // No usable interval: the default of 15 minutes, not a prompt every second.
        {"", 1, false}, {"0", 1, false}, {"abc", 60, false}, {"-3", 1, false}, {"", 900, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(idlePromptDue(c.stillSeconds, s(c.interval)), c.due)
            << c.interval << " " << c.stillSeconds;
}

TEST(SessionIntervals, StillnessAndSleepAreNamedInMinutesOrUnderOneInSeconds)
{
    const struct {
        qint64 seconds;
        const char* text;
    } cases[] = {{0, "0 s"}, {40, "40 s"}, {59, "59 s"}, {60, "1 min"}, {180, "3 min"},
                 {3599, "59 min"}, {7200, "2 h 0 min"}, {7330, "2 h 2 min"}, {-5, "0 s"}};
    for (const auto& c : cases)
        EXPECT_EQ(stillnessText(c.seconds), s(c.text)) << c.seconds;
}
