// The money of a project window: reading amounts, session amounts and the
// sessions totals, expense/flat-rate/payment rows and their list totals,
// the travel expense and the grand total.

#include "projectwindow/Totals.h"

#include <gtest/gtest.h>

using namespace totals;
using sessionMath::cell;
namespace sessionCol = sessionMath::sessionCol;

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

ListRow session(const char* start, const char* end, const char* pause, const char* rate,
                bool billed = false, const char* minutes = "")
{
    ListRow row;
    for (int i = 0; i < sessionCol::Count; ++i)
        row.cells.append(QString());
    row.cells[sessionCol::Date] = s("2026-03-02");
    row.cells[sessionCol::Start] = s(start);
    row.cells[sessionCol::End] = s(end);
    row.cells[sessionCol::Pause] = s(pause);
    row.cells[sessionCol::Rate] = s(rate);
    row.cells[sessionCol::Minutes] = s(minutes);
    row.cells[sessionCol::Billed] = billed ? s("billed") : s("notbilled");
    row.checked = billed;
    return row;
}

ListRow minutesRow(const char* minutes, const char* rate = "", bool billed = false)
{
    return session("", "", "0", rate, billed, minutes);
}

ListRow item(const char* amount, const char* percent = "", bool billed = false)
{
    ListRow row;
    row.cells = QStringList{s("2026-03-02"), s("item"), s(amount), s(percent),
                            QString(), QString(), billed ? s("billed") : s("notbilled")};
    row.checked = billed;
    return row;
}

// An item row whose total (expenses, flat rate) or amount (payments) cell
// already holds the given text.
ListRow shown(int column, const char* text, bool billed = false)
{
    ListRow row = item("");
    row.cells[column] = s(text);
    row.checked = billed;
    return row;
}

SessionOptions rate(const char* projectRate, sessionMath::Rounding rounding = {})
{
    SessionOptions o;
    o.projectRate = s(projectRate);
    o.rounding = rounding;
    return o;
}

} // namespace

// ---- Reading money ------------------------------------------------------

TEST(TotalsMoney, CellAmountsDropTheCurrencyInFront)
{
    const struct {
        const char *text, *currency;
        double value;
    } cases[] = {
        {"$12.00", "$", 12}, {"usd12", "USD", 12}, {"$12,5", "$", 12.5},
        {"12", "", 12},      {"€12", "$", 12},     {"kr-3", "kr", -3},
        {"-$12", "$", -12},  {"$1,234.56", "$", 1234.56},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(cellAmount(s(c.text), s(c.currency)), c.value) << c.text;
    EXPECT_EQ(currencyText(s("€"), s("$")), s("€"));
    EXPECT_EQ(currencyText(QString(), s("$")), s("$"));
}

// A typed cell amount is read as the cell reads it, the currency in front
// dropped, or refused with why: the currency alone is no amount, and a text
// that reads two ways is not taken as either.
TEST(TotalsMoney, ATypedCellAmountIsOneAmountOrOneRefusal)
{
    const QString notAnAmount = s("is not an amount");
    const struct {
        const char *text, *currency;
        std::optional<double> value;
        QString problem;
    } cases[] = {
        {"Fr.12.50", "Fr.", 12.5, ""},  {"Fr. 12.50", "Fr.", 12.5, ""}, {"-Fr. 5", "Fr.", -5, ""},
        {"", "Fr.", 0, ""},             {"1,250.00", "$", 1250, ""},    {"1.250,00", "Fr.", 1250, ""},
        {"45,5", "$", 45.5, ""},        {"Fr.", "Fr.", {}, notAnAmount}, {"$", "$", {}, notAnAmount},
        {"12abc", "$", {}, notAnAmount},
        {"1,250", "$", {}, s("could be 1250 or 1.25: write the one you mean")},
        {"Fr. 12.500", "Fr.", {}, s("could be 12500 or 12.50: write the one you mean")},
        {"$1,500", "Fr.", {}, s("could be 1500 or 1.50: write the one you mean")},
    };
    for (const auto& c : cases) {
        const platform::TypedAmount a = readCellAmount(s(c.text), s(c.currency));
        EXPECT_EQ(a.value, c.value) << c.text;
        EXPECT_EQ(a.problem, c.problem) << c.text;
        // A file line or label holding the text still reads as before.
        if (c.value)
            EXPECT_DOUBLE_EQ(cellAmount(s(c.text), s(c.currency)), *c.value) << c.text;
    }
    EXPECT_EQ(amountRequest(notAnAmount), s("Please enter numbers only."));
}

// One rate text is one rate, written as a cell shows it, or one refusal
// with its reason; an empty text is the project's rate. A negative rate,
// letters, and a separator that could group thousands or mark the decimals
// are refused, never read as 5.00, 0.00 or 1.00.
TEST(TotalsMoney, ARateTextIsOneRateOrOneRefusal)
{
    const struct {
        const char *typed, *projectRate, *text, *problem;
    } cases[] = {
        {"45", "80", "45.00", ""},
        {"45,50", "80", "45.50", ""},
        {"45.5", "80", "45.50", ""},
        {" $45,5 ", "80", "45.50", ""},
        {"EUR 45", "80", "", "names a currency other than \"$\""},
        {"0", "80", "0.00", ""},
        {"-0", "80", "0.00", ""},
        {"0.125", "80", "0.125", ""},
        {"1,000.50", "80", "1000.50", ""},
        {"1.000,50", "80", "1000.50", ""},
        {"1000", "80", "1000.00", ""},
        {"1234,500", "80", "1234.50", ""},
        {"", "80", "80.00", ""},
        {"  ", "80,5", "80.50", ""},
        {"", "", "0.00", ""},
        {"-5", "80", "", "is below 0"},
        {"-5.00", "80", "", "is below 0"},
        {"$-5", "80", "", "is below 0"},
        {"abc", "80", "", "is not an amount"},
        {"1O.5", "80", "", "is not an amount"},
        {"45/h", "80", "", "is not an amount"},
        {"1,000", "80", "", "could be 1000 or 1.00: write the one you mean"},
        {"1.000", "80", "", "could be 1000 or 1.00: write the one you mean"},
        {"$12.500", "80", "", "could be 12500 or 12.50: write the one you mean"},
    };
    for (const auto& c : cases) {
        const Rate r = readRate(s(c.typed), s(c.projectRate), s("$"));
        EXPECT_EQ(r.text, s(c.text)) << c.typed;
        EXPECT_EQ(r.problem, s(c.problem)) << c.typed;
        // What a cell shows reads back as the same rate.
        if (r.problem.isEmpty())
            EXPECT_EQ(readRate(r.text, s("80"), s("$")).text, r.text) << c.typed;
    }
}

// A rate names the project's currency or none: the currency alone is no
// rate, and another currency is not the project's (blanks, points and
// letter case aside). Without a currency of its own, a project takes any.
TEST(TotalsMoney, ARateNamesTheProjectsCurrencyOrNone)
{
    const QString other = s("names a currency other than \"Fr.\"");
    const struct {
        const char *currency, *typed, *text;
        QString problem;
    } cases[] = {
        {"Fr.", "Fr.12.50", "12.50", ""},     {"Fr.", "Fr. 12.50", "12.50", ""},
        {"Fr.", "fr. 45", "45.00", ""},       {"Fr.", "Fr 45", "45.00", ""},
        {"Fr.", "45", "45.00", ""},           {"Fr.", "", "80.00", ""},
        {"Fr.", "Fr.", "", "is not an amount"},  {"Fr.", " Fr. ", "", "is not an amount"},
        {"Fr.", "-Fr.", "", "is not an amount"}, {"$", "$", "", "is not an amount"},
        {"Fr.", "EUR 45", "", other},         {"Fr.", "kr 45", "", other},
        {"Fr.", "$45", "", other},            {"Fr.", "Fr. EUR 45", "", other},
        {"kr", "kr 45", "45.00", ""},         {"kr", "SEK 45", "", s("names a currency other than \"kr\"")},
        {"", "EUR 45", "45.00", ""},          {"Fr.", "Fr. 1,250", "", "could be 1250 or 1.25: write the one you mean"},
    };
    for (const auto& c : cases) {
        const Rate r = readRate(s(c.typed), s("80"), s(c.currency));
        EXPECT_EQ(r.text, s(c.text)) << c.typed << " in " << c.currency;
        EXPECT_EQ(r.problem, c.problem) << c.typed << " in " << c.currency;
    }
}

// ---- Sessions -----------------------------------------------------------

TEST(TotalsSessions, RowRecalculatedFromItsTimes)
{
    const struct {
        const char *start, *end, *pause, *rate;
        const char *minutes, *time, *amount;
    } cases[] = {
        {"9:00 AM", "5:30 PM", "30", "60.00", "480", "8:00", "480.00"},
        {"11:00 PM", "1:15 AM", "0", "40", "135", "2:15", "90.00"}, // across midnight
        {"9:00 AM", "9:45 AM", "", "45,50", "45", "0:45", "34.13"}, // decimal comma rate
        {"9:00 AM", "10:00 AM", "0", "", "60", "1:00", "25.00"},    // the project's rate
        {"9:00 AM", "9:10 AM", "20", "60", "-10", "-0:10", "-10.00"},
        {"9:00 AM", "10:00 AM", "0", "abc", "60", "1:00", "0.00"},
    };
    for (const auto& c : cases) {
        QList<ListRow> rows{session(c.start, c.end, c.pause, c.rate)};
        const auto totals = newerRecalcRow(rows, 0, rate("25"));
        ASSERT_TRUE(totals.has_value()) << c.start;
        EXPECT_EQ(rows[0].cells[sessionCol::Minutes], s(c.minutes)) << c.start;
        EXPECT_EQ(rows[0].cells[sessionCol::Time], s(c.time)) << c.start;
        EXPECT_EQ(rows[0].cells[sessionCol::Amount], s(c.amount)) << c.start;
        EXPECT_EQ(totals->chargesText, s(c.amount)) << c.start;
    }
}

TEST(TotalsSessions, RowsThatCannotBeRecalculatedChangeNothing)
{
    QList<ListRow> rows{session("9:00 AM", "", "", "60")};
    const ListRow before = rows[0];
    EXPECT_FALSE(newerRecalcRow(rows, 0, rate("25")).has_value());
    EXPECT_FALSE(newerRecalcRow(rows, 1, rate("25")).has_value());
    EXPECT_FALSE(newerRecalcRow(rows, -1, rate("25")).has_value());
    EXPECT_EQ(rows[0].cells, before.cells);
    // In the totals a session being timed counts 0 minutes and 0.00.
    const SessionTotals t = recalcTotalMins2(rows, rate("25"));
    EXPECT_EQ(t.minutes, 0);
    EXPECT_EQ(rows[0].cells[sessionCol::Amount], s("0.00"));
}

TEST(TotalsSessions, BilledRowsAreLeftOutAndKeepTheirAmounts)
{
    QList<ListRow> rows{minutesRow("30", "60"), minutesRow("95", "60"),
                        minutesRow("600", "60", true)};
    rows[2].cells[sessionCol::Amount] = s("99.00");
    SessionTotals t = recalcTotalMins2(rows, rate("25"));
    EXPECT_EQ(t.minutes, 125);
    EXPECT_EQ(t.timeText, s("2:05"));
    EXPECT_DOUBLE_EQ(t.charges, 125.0);
    EXPECT_EQ(rows[2].cells[sessionCol::Amount], s("99.00"));

    // A row's own rate stays when the project rate changes; an empty one follows.
    QList<ListRow> mixed{minutesRow("60", "60"), minutesRow("60", "")};
    recalcTotalMins2(mixed, rate("30"));
    EXPECT_EQ(mixed[0].cells[sessionCol::Amount], s("60.00"));
    EXPECT_EQ(mixed[1].cells[sessionCol::Amount], s("30.00"));
    recalcTotalMins2(mixed, rate("40"));
    EXPECT_EQ(mixed[0].cells[sessionCol::Amount], s("60.00"));
    EXPECT_EQ(mixed[1].cells[sessionCol::Amount], s("40.00"));
}

// Callers may hand the totals rows that hold only the cells the totals read
// (opening a large project does): every result must be the same.
TEST(TotalsSessions, RowsWithOnlyTheReadCellsGiveTheSameTotals)
{
    QList<ListRow> full{session("9:00 AM", "10:30 AM", "5", "60", false, "85"),
                        session("1:00 PM", "2:00 PM", "0", "", false, "60"),
                        session("3:00 PM", "5:00 PM", "0", "45,5", true, "120"),
                        session("", "", "0", "abc", false, "30"), minutesRow("", "70")};
    full[2].cells[sessionCol::Amount] = s("12.00");
    QList<ListRow> reduced;
    for (const ListRow& r : full) {
        ListRow only;
        only.cells.resize(sessionCol::Count);
        for (const int c : kSessionTotalsColumns)
            only.cells[c] = r.cells[c];
        only.checked = r.checked;
        reduced.append(only);
    }
    for (const bool taxOn : {false, true}) {
        SessionOptions o = rate("50", {true, 15});
        o.taxOn = taxOn;
        o.taxPercent = s("7,5");
        QList<ListRow> a = full;
        QList<ListRow> b = reduced;
        const SessionTotals ta = recalcTotalMins2(a, o);
        const SessionTotals tb = recalcTotalMins2(b, o);
        EXPECT_EQ(ta.minutes, tb.minutes);
        EXPECT_EQ(ta.timeText, tb.timeText);
        EXPECT_EQ(ta.chargesText, tb.chargesText);
        EXPECT_EQ(ta.tax, tb.tax);
        for (qsizetype i = 0; i < a.size(); ++i)
            if (!a[i].checked)
                EXPECT_EQ(a[i].cells[sessionCol::Amount], b[i].cells[sessionCol::Amount]) << i;
    }
}

// The totals count the minutes the rows hold, whatever the rounding: a
// length is rounded where it is worked out from a row's times.
TEST(TotalsSessions, TimeTotalsCountTheMinutesTheRowsHold)
{
    const struct {
        std::vector<const char*> minutes;
        sessionMath::Rounding rounding;
        const char* time;
        const char* charges; // at 60 an hour
    } cases[] = {
        {{}, {}, "0:00", "0.00"},
        {{"30", "95"}, {}, "2:05", "125.00"},
        {{"1500"}, {}, "25:00", "1500.00"},
        {{"50", "1"}, {true, 15}, "0:51", "51.00"},
        {{"50"}, {true, 0}, "0:50", "50.00"},
    };
    for (const auto& c : cases) {
        QList<ListRow> rows;
        for (const char* m : c.minutes)
            rows.append(minutesRow(m));
        const SessionTotals t = recalcTotalMins2(rows, rate("60", c.rounding));
        EXPECT_EQ(t.timeText, s(c.time));
        EXPECT_EQ(t.chargesText, s(c.charges));
    }
}

TEST(TotalsSessions, TaxOnTheTimeCharges)
{
    const struct {
        bool taxOn;
        const char* percent;
        const char* chargesText;
        std::optional<double> tax;
    } cases[] = {
        {true, "10", "110.00", 10.0},
        {false, "10", "100.00", std::nullopt},
        {true, "8,5", "108.50", 8.5},
        {true, "abc", "100.00", 0.0},
    };
    for (const auto& c : cases) {
        QList<ListRow> rows{minutesRow("100")};
        SessionOptions o = rate("60");
        o.taxOn = c.taxOn;
        o.taxPercent = s(c.percent);
        const SessionTotals t = recalcTotalMins2(rows, o);
        EXPECT_DOUBLE_EQ(t.beforeTax, 100.0) << c.percent;
        EXPECT_EQ(t.chargesText, s(c.chargesText)) << c.percent;
        EXPECT_EQ(t.tax, c.tax) << c.percent;
    }
}

// Stored sessions are taken as saved: only a row that holds no minutes is
// worked out, as a row whose times are typed is (the rounding of the day
// applies to it), and every row's Time and unbilled amount follow its
// minutes. A stored length disagreeing with its times stays.
TEST(TotalsSessions, TakingStoredSessionsWorksOutOnlyTheRowsThatHoldNoMinutes)
{
    QList<ListRow> rows{
        session("9:00 AM", "5:30 PM", "30", "60"), session("11:00 PM", "1:15 AM", "", ""),
        session("9:00 AM", "", "", "60"),          session("10:00 AM", "10:52 AM", "0", "45,5"),
        session("9:00 AM", "10:00 AM", "0", "", false, "1500"),
        session("10:00 AM", "10:07 AM", "0", "60", false, "7"),
    };
    const SessionOptions o = rate("30", {true, 15});
    QList<ListRow> oneByOne = rows;
    std::optional<SessionTotals> last;
    for (qsizetype i = 0; i < 4; ++i) {
        if (auto t = newerRecalcRow(oneByOne, i, o))
            last = t;
    }
    const SessionTotals all = takeStoredSessions(rows, o);
    ASSERT_TRUE(last.has_value());
    for (qsizetype i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].cells, oneByOne[i].cells) << i;
    EXPECT_EQ(all.timeText, last->timeText);
    EXPECT_EQ(all.chargesText, last->chargesText);
    EXPECT_EQ(rows[0].cells[sessionCol::Minutes], s("480"));
    EXPECT_EQ(rows[4].cells[sessionCol::Time], s("25:00"));
    EXPECT_EQ(rows[5].cells[sessionCol::Minutes], s("7"));
    EXPECT_EQ(rows[5].cells[sessionCol::Amount], s("7.00"));
}

// A stored length is never rounded again: a row without Start and End
// keeps the length it states under any rounding (an empty length stays
// empty and counts 0), a session still being timed keeps its cells, and a
// timed row keeps its minutes through the rounding turned on, off and on
// again.
TEST(TotalsSessions, StoredSessionsKeepTheirLengthUnderAnyRounding)
{
    const struct {
        sessionMath::Rounding rounding;
        const char *stored, *time;
    } cases[] = {
        {{true, 15}, "7", "0:07"},  {{false, 15}, "7", "0:07"},   {{true, 15}, "", "0:00"},
        {{false, 15}, "", "0:00"},  {{true, 15}, "45", "0:45"},   {{true, 5}, "7.9", "0:07"},
        {{true, 0}, "7", "0:07"},   {{true, 5}, "1:30", "0:01"},
    };
    for (const auto& c : cases) {
        QList<ListRow> rows{minutesRow(c.stored, "60.00")};
        takeStoredSessions(rows, rate("", c.rounding));
        EXPECT_EQ(rows[0].cells[sessionCol::Minutes], s(c.stored)) << c.stored << " step " << c.rounding.step;
        EXPECT_EQ(rows[0].cells[sessionCol::Time], s(c.time)) << c.stored << " step " << c.rounding.step;
    }
    QList<ListRow> running{session("9:00 AM", "", "", "60", false, "7")};
    takeStoredSessions(running, rate("", {true, 15}));
    EXPECT_EQ(running[0].cells[sessionCol::Minutes], s("7"));

    QList<ListRow> rows{session("9:00 AM", "9:50 AM", "0", "60.00", false, "50"), minutesRow("50", "60.00"),
                        session("10:00 AM", "10:07 AM", "0", "60.00", false, "7")};
    for (const sessionMath::Rounding rounding :
         {sessionMath::Rounding{true, 15}, sessionMath::Rounding{false, 15}, sessionMath::Rounding{true, 30}}) {
        const SessionTotals t = takeStoredSessions(rows, rate("", rounding));
        QStringList minutes, amounts;
        for (const ListRow& r : rows) {
            minutes << r.cells[sessionCol::Minutes];
            amounts << r.cells[sessionCol::Amount];
        }
        EXPECT_EQ(minutes.join(u' '), s("50 50 7")) << rounding.on << " " << rounding.step;
        EXPECT_EQ(amounts.join(u' '), s("50.00 50.00 7.00")) << rounding.on << " " << rounding.step;
        EXPECT_EQ(rows[2].cells[sessionCol::Time], s("0:07"));
        EXPECT_EQ(t.chargesText, s("107.00")) << rounding.on << " " << rounding.step;
    }
}

// What was billed stays as billed: a billed row keeps the minutes and the
// amount it was billed with under any rounding and rate, and shows those
// minutes; the same row unbilled keeps its minutes and is priced from them
// at its rate.
TEST(TotalsSessions, TakingStoredSessionsLeavesBilledRowsAsBilled)
{
    const struct {
        const char* what;
        ListRow row;
        const char *amount, *projectRate;
        sessionMath::Rounding rounding;
        const char *unbilledTime, *unbilledMinutes, *unbilledAmount;
    } cases[] = {
        {"2:19 before rounding was turned on", session("9:00 AM", "11:19 AM", "0", "50.00", true, "139"),
         "115.83", "50.00", {true, 15}, "2:19", "139", "115.83"},
        {"its rate edited since", session("1:00 PM", "2:00 PM", "0", "60.00", true, "60"), "45.00", "",
         {}, "1:00", "60", "60.00"},
        {"the project's rate raised since", session("1:00 PM", "2:00 PM", "0", "", true, "60"), "45.00",
         "60.00", {}, "1:00", "60", "60.00"},
        {"a cent apart from its computation", session("9:00 AM", "1:02 PM", "0", "40.65", true, "242"),
         "163.96", "", {}, "4:02", "242", "163.95"},
        {"no times, rounding turned on", minutesRow("7", "60.00", true), "9.00", "", {true, 15}, "0:07",
         "7", "7.00"},
        {"rounding turned off", session("9:00 AM", "9:07 AM", "0", "60.00", true, "15"), "15.00", "",
         {}, "0:15", "15", "15.00"},
    };
    for (const auto& c : cases) {
        ListRow billed = c.row;
        billed.cells[sessionCol::Amount] = s(c.amount);
        const SessionOptions o = rate(c.projectRate, c.rounding);

        QList<ListRow> rows{billed};
        const SessionTotals t = takeStoredSessions(rows, o);
        ListRow expected = billed;
        expected.cells[sessionCol::Time] = sessionMath::hmText(billed.cells[sessionCol::Minutes].toLongLong());
        EXPECT_EQ(rows[0].cells, expected.cells) << c.what;
        EXPECT_EQ(t.minutes, 0) << c.what;
        EXPECT_EQ(t.chargesText, s("0.00")) << c.what;

        QList<ListRow> unbilled{billed};
        unbilled[0].checked = false;
        takeStoredSessions(unbilled, o);
        EXPECT_EQ(unbilled[0].cells[sessionCol::Time], s(c.unbilledTime)) << c.what;
        EXPECT_EQ(unbilled[0].cells[sessionCol::Minutes], s(c.unbilledMinutes)) << c.what;
        EXPECT_EQ(unbilled[0].cells[sessionCol::Amount], s(c.unbilledAmount)) << c.what;
    }
}

TEST(TotalsSessions, UncheckedSessionsSumsThenDropsTheFraction)
{
    QList<ListRow> rows{minutesRow("0"), minutesRow("0"), minutesRow("0", "", true)};
    rows[0].cells[sessionCol::Amount] = s("10.50");
    rows[1].cells[sessionCol::Amount] = s("10.50");
    rows[2].cells[sessionCol::Amount] = s("500.00");
    EXPECT_EQ(uncheckedSessions(rows), 21);
}

// ---- Item rows ----------------------------------------------------------

TEST(TotalsItems, ExpenseAndFlatRateRowsGetTaxAndTotal)
{
    enum Kind { Expense, FlatRate };
    const struct {
        Kind kind;
        const char *amount, *percent, *currency;
        const char *newAmount, *tax, *total;
    } cases[] = {
        {Expense, "-20", "10", "", "-20.00", "-2.00", "-22.00"}, // a refund keeps its sign, also in the tax
        {FlatRate, "-20", "10", "", "-20.00", "-2.00", "-22.00"},
        {Expense, "-0.01", "10", "", "-0.01", "0.00", "-0.01"},
        {Expense, "12,50", "8,5", "", "12.50", "1.06", "13.56"},
        {Expense, "1,234.56", "", "", "1234.56", "0.00", "1234.56"},
        {Expense, "kr12.5", "", "", "12.50", "0.00", "12.50"},
        {Expense, "100", "0", "", "100.00", "0.00", "100.00"},
        {Expense, "100", "", "", "100.00", "0.00", "100.00"},
        {Expense, "100", "-5", "", "100.00", "0.00", "100.00"},
        {FlatRate, "100", "abc", "", "100.00", "0.00", "100.00"},
        {Expense, "abc", "10", "", "0.00", "0.00", "0.00"},
        {FlatRate, "", "10", "", "0.00", "0.00", "0.00"},
        {FlatRate, "$12.00", "", "$", "12.00", "0.00", "12.00"},
        {Expense, "$12.00", "10", "$", "12.00", "1.20", "13.20"},
    };
    for (const auto& c : cases) {
        ListRow row = item(c.amount, c.percent);
        if (c.kind == Expense)
            recalcExpenseRow(row, s(c.currency));
        else
            recalcFlatRateRow(row, s(c.currency));
        EXPECT_EQ(row.cells[itemCol::Amount], s(c.newAmount)) << c.amount << " " << c.percent;
        EXPECT_EQ(row.cells[itemCol::Tax], s(c.tax)) << c.amount << " " << c.percent;
        EXPECT_EQ(row.cells[itemCol::Total], s(c.total)) << c.amount << " " << c.percent;
        EXPECT_EQ(row.cells[itemCol::Billed], s("notbilled"));
    }
}

TEST(TotalsItems, PaymentAndFixedItemAmounts)
{
    const struct {
        const char *amount, *result;
    } payments[] = {{"-5", "-5.00"}, {"abc", "0.00"}, {"12,5", "12.50"}, {"$7", "7.00"}};
    for (const auto& c : payments) {
        ListRow row = item(c.amount);
        recalcPaymentRow(row, s("$"));
        EXPECT_EQ(row.cells[itemCol::Amount], s(c.result)) << c.amount;
    }

    const struct {
        const char *amount, *projectCurrency, *prefCurrency, *result;
    } fixed[] = {
        {"$12.5", "", "$", "$12.50"}, {"12.5", "", "", "$12.50"},
        {"kr12.5", "kr", "$", "kr12.50"}, {"KR12,5", "kr", "", "kr12.50"},
        {"€3", "", "€", "€3.00"},
        // A currency that cannot be told from the figure is left off it.
        {"12.5", "-", "$", "12.50"}, {"12.5", "", ".", "12.50"},
    };
    for (const auto& c : fixed) {
        ListRow row = item(c.amount);
        recalcFixedItem(row, s(c.projectCurrency), s(c.prefCurrency));
        EXPECT_EQ(row.cells[itemCol::Amount], s(c.result)) << c.amount;
    }
}

TEST(TotalsItems, NewExpenseRowFollowsTheRowRule)
{
    ListRow row = makeExpenseRow(s("2026-03-02"), s("Taxi"), s("100"), s("-10"));
    EXPECT_EQ(row.cells, (QStringList{s("2026-03-02"), s("Taxi"), s("100.00"), s("-10"),
                                      s("0.00"), s("100.00"), QString()}));
    EXPECT_FALSE(row.checked);
    row = makeExpenseRow(s("2026-03-02"), s("Hotel"), s("80,50"), s("10"));
    EXPECT_EQ(row.cells[itemCol::Tax], s("8.05"));
    EXPECT_EQ(row.cells[itemCol::Total], s("88.55"));
}

// ---- List totals --------------------------------------------------------

TEST(TotalsLists, UnbilledRowsAreSummedWithTheirSign)
{
    const struct {
        std::vector<ListRow> rows;
        const char* flatRateText;
    } flat[] = {
        {{shown(itemCol::Total, "-22.00")}, "-22.00"},
        {{shown(itemCol::Total, "10.00"), shown(itemCol::Total, "5.25")}, "15.25"},
        {{shown(itemCol::Total, "10.00"), shown(itemCol::Total, "500.00", true)}, "10.00"},
        {{shown(itemCol::Total, "$12.00")}, "12.00"},
        {{shown(itemCol::Total, "12,50")}, "12.50"},
        {{}, "0.00"},
    };
    for (const auto& c : flat) {
        const ListTotal t = totalFlatRates(QList<ListRow>(c.rows.begin(), c.rows.end()), s("$"));
        EXPECT_EQ(t.text, s(c.flatRateText));
    }

    const ListTotal pay = totalPayments({shown(itemCol::Amount, "-5.00")}, s("$"));
    EXPECT_EQ(pay.text, s("-5.00"));
    EXPECT_DOUBLE_EQ(pay.sum, -5.0);
    EXPECT_EQ(totalPayments({shown(itemCol::Amount, "USD 3.00"), shown(itemCol::Amount, "2")},
                            s("usd "))
                  .text,
              s("5.00"));
}

TEST(TotalsLists, ExpensesTotalCountsTheTravelAmount)
{
    const struct {
        std::vector<ListRow> rows;
        const char *travel, *text;
    } cases[] = {
        {{shown(itemCol::Total, "22.00"), shown(itemCol::Total, "8.00")}, "0.00", "30.00"},
        {{shown(itemCol::Total, "22.00", true)}, "60.00", "60.00"},
        {{}, "66.00", "66.00"},
        {{shown(itemCol::Total, "10.00")}, "12,5", "22.50"},
        {{shown(itemCol::Total, "-10.00")}, "", "-10.00"}, // a credit stays a credit
    };
    for (const auto& c : cases) {
        const ListTotal t =
            totalExpenses(QList<ListRow>(c.rows.begin(), c.rows.end()), s("$"), s(c.travel));
        EXPECT_EQ(t.text, s(c.text)) << c.travel;
    }
}

TEST(TotalsLists, ChangingABilledRowLeavesTheTotal)
{
    QList<ListRow> rows{item("10", "10"), item("20", "", true)};
    for (ListRow& r : rows)
        recalcFlatRateRow(r, QString());
    const QString before = totalFlatRates(rows, QString()).text;
    EXPECT_EQ(before, s("11.00"));
    rows[1].cells[itemCol::Amount] = s("999");
    recalcFlatRateRow(rows[1], QString());
    EXPECT_EQ(totalFlatRates(rows, QString()).text, before);
}

// ---- Travel and grand total ---------------------------------------------

TEST(TotalsGrand, TravelExpense)
{
    const struct {
        const char *distance, *rate;
        bool taxOn;
        const char *percent, *amount;
    } cases[] = {
        {"120", "0.5", false, "10", "60.00"}, {"120", "0.5", true, "10", "66.00"},
        {"12,5", "0,45", false, "", "5.63"},  {"100", "1", true, "-10", "90.00"},
        {"-10", "2", false, "", "-20.00"},    {"abc", "2", false, "", "0.00"},
        {"100", "1", true, "", "100.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(travelExpense(s(c.distance), s(c.rate), c.taxOn, s(c.percent)), s(c.amount))
            << c.distance << " x " << c.rate;
}

TEST(TotalsGrand, GrandTotalBalanceDiscountAndPayments)
{
    const struct {
        GrandTotalInputs in;
        double amount;
        const char* text;
    } cases[] = {
        {{s("100.00"), s("20.00"), s("30.00"), s("50.00"), s("10"), s("5")}, 105, "105.00"},
        {{s("10.00"), s("0.00"), s("0.00"), s("30.00"), {}, {}}, -20, "-20.00"},
        {{s("0.00"), s("0.00"), s("0.00"), s("0.00"), {}, {}}, 0, "0.00"},
        {{s("100.00"), s("0.00"), s("-22.00"), s("0.00"), {}, {}}, 78, "78.00"},
        {{s("100.00"), s("0.00"), s("0.00"), s("-5.00"), {}, {}}, 105, "105.00"},
        {{s("0.00"), s("0.00"), s("0.00"), s("0.00"), s("10,5"), {}}, 10.5, "10.50"},
        {{s("0.00"), s("0.00"), s("0.00"), s("0.00"), s("$10"), s("abc")}, 10, "10.00"},
        {{s("0.00"), s("-20.00"), s("0.00"), s("0.00"), {}, {}}, -20, "-20.00"},
        {{s("50.00"), {}, {}, {}, {}, s("60,25")}, -10.25, "-10.25"},
    };
    for (const auto& c : cases) {
        const GrandTotal g = doGrandTotal(c.in);
        EXPECT_DOUBLE_EQ(g.amount, c.amount) << c.text;
        EXPECT_EQ(g.text, s(c.text));
    }
}

TEST(TotalsGrand, WholeProjectRecalculated)
{
    QList<ListRow> sessions{session("9:00 AM", "11:00 AM", "0", ""),
                            session("1:00 PM", "2:00 PM", "0", "", true)};
    QList<ListRow> expenses{item("20", "10"), item("5", "", true)};
    QList<ListRow> flatRates{item("-20", "10"), item("$50", "")};
    QList<ListRow> payments{item("30")};
    ProjectOptions o;
    o.sessions = rate("50");
    o.sessions.taxOn = true;
    o.sessions.taxPercent = s("10");
    o.currency = s("$");
    o.travelAmount = s("8.00");
    o.balance = s("12,00");
    o.discount = s("2");

    const ProjectTotals t = recalcProject(sessions, expenses, flatRates, payments, o);
    EXPECT_EQ(t.sessions.timeText, s("2:00"));
    EXPECT_EQ(t.sessions.chargesText, s("110.00"));  // 100 + 10% tax
    EXPECT_EQ(t.expenses.text, s("30.00"));          // 22 + travel 8
    EXPECT_EQ(t.flatRates.text, s("28.00"));         // -22 + 50
    EXPECT_EQ(t.payments.text, s("30.00"));
    EXPECT_EQ(t.grand.text, s("148.00"));            // 110 + 30 + 28 - 30 + 12 - 2
    EXPECT_EQ(cell(sessions[1], sessionCol::Amount), QString()); // billed: untouched
    EXPECT_EQ(flatRates[1].cells[itemCol::Amount], s("50.00"));

    // The window builds the item totals and the grand total on the session
    // totals of its last recalculation: with those current, every figure is
    // the one computed from all the rows.
    const ProjectTotals built =
        projectTotals(totals::recalcTotalMins2(sessions, o.sessions), expenses, flatRates, payments, o);
    for (const auto& [mine, whole] : {std::pair{built.sessions.chargesText, t.sessions.chargesText},
                                      std::pair{built.expenses.text, t.expenses.text},
                                      std::pair{built.flatRates.text, t.flatRates.text},
                                      std::pair{built.payments.text, t.payments.text},
                                      std::pair{built.grand.text, t.grand.text}})
        EXPECT_EQ(mine, whole);
    // Before any recalculation the sessions count no charges.
    EXPECT_EQ(projectTotals(SessionTotals{}, expenses, flatRates, payments, o).grand.text,
              s("38.00")); // 30 + 28 - 30 + 12 - 2
}

// The balance, the discount and the travel figures count what their
// fields' check reads in the project's currency, however it is written:
// "Fr.45" is 45 (it counted 0.45), "Fr. 45" is 45 (it counted nothing),
// "Rs.500" 500 in a project in Rs.
TEST(TotalsGrand, FiguresCountInTheProjectsCurrencyAsTheirCheckReadsThem)
{
    const struct {
        const char *currency, *balance, *discount, *grand;
    } grand[] = {
        {"Fr.", "", "Fr.45", "55.00"},    {"Fr.", "", "Fr. 45", "55.00"},  {"Fr.", "Fr.20", "", "120.00"},
        {"Rs", "Rs.500", "", "600.00"},   {"Rs", "", "Rs. 50", "50.00"},   {"$", "$.50", "", "100.50"},
        {"S/.", "S/.20", "S/. 5", "115.00"}, {"kr.", "-kr.10", "", "90.00"},
    };
    for (const auto& c : grand) {
        GrandTotalInputs in{s("100.00"), s("0.00"), s("0.00"), s("0.00"), s(c.balance), s(c.discount), s(c.currency)};
        EXPECT_EQ(doGrandTotal(in).text, s(c.grand)) << c.balance << " " << c.discount << " in " << c.currency;
        // Whatever the check takes is what the sum counts.
        for (const char* figure : {c.balance, c.discount})
            if (*figure)
                EXPECT_DOUBLE_EQ(*readCellAmount(s(figure), s(c.currency)).value, cellAmount(s(figure), s(c.currency)));
    }
    const struct {
        const char *currency, *distance, *rate, *amount;
    } travel[] = {
        {"Fr.", "100", "Fr. 0.70", "70.00"}, {"Fr", "100", "Fr.0.70", "70.00"}, {"Rs", "Rs.2", "Rs.500", "1000.00"},
        {"S/.", "10", "S/.1.5", "15.00"},    {"$", "100", "$.50", "50.00"},
        // A currency a damaged file gave as a figure is taken off no figure:
        // a distance of 80 is 80, not "0" after an "80" taken off its front.
        {"80", "80", "935", "74800.00"},
    };
    for (const auto& c : travel)
        EXPECT_EQ(travelExpense(s(c.distance), s(c.rate), false, s("0"), s(c.currency)), s(c.amount))
            << c.rate << " in " << c.currency;
}

// An imported session keeps the amount it states: charged at its own rate
// when that gives the amount, else at one worked out from the amount and
// its minutes, which prices the row to the same cent; an amount no rate of
// 0 or more can charge is refused with why.
TEST(TotalsSessions, ARateKeepsTheAmountASessionStates)
{
    const struct {
        qint64 minutes;
        double amount;
        const char *rate, *kept, *problem;
        bool workedOut;
    } cases[] = {
        {90, 150, "60.00", "100.00", "", true},
        {90, 90, "60.00", "60.00", "", false},
        {60, 60, "60", "60", "", false}, // the rate as it stands when it charges the amount
        // The shortest decimal that prices the row to the same cent.
        {7, 100, "60.00", "857.14", "", true},
        {90, 1e12, "60.00", "666666666666.667", "", true},
        {7, 5.83, "60.00", "49.97", "", true},
        {1, 0.01, "0.00", "0.60", "", true},
        {90, 0, "60.00", "0.00", "", true},
        {0, 0, "60.00", "60.00", "", false},
        {0, 90, "60.00", "", "it has an amount but no time to charge it for", false},
        {60, -10, "60.00", "", "its amount is below 0, which no rate of 0 or more charges", false},
        {1, 0.004, "0.00", "0.00", "", false}, // 0.00 to the cent
    };
    for (const auto& c : cases) {
        const KeptAmount k = rateKeepingAmount(c.minutes, c.amount, s(c.rate));
        EXPECT_EQ(k.rate, s(c.kept)) << c.minutes << " " << c.amount;
        EXPECT_EQ(k.problem, s(c.problem)) << c.minutes << " " << c.amount;
        EXPECT_EQ(k.workedOut, c.workedOut) << c.minutes << " " << c.amount;
        if (k.problem.isEmpty())
            EXPECT_EQ(sessionAmount(c.minutes, platform::amountValue(k.rate)), signedMoney(c.amount))
                << c.minutes << " " << c.amount;
        // None shorter does.
        const qsizetype decimals = k.rate.size() - k.rate.indexOf(u'.') - 1;
        if (k.workedOut && decimals > 2) {
            const QString shorter = QString::number(c.amount * 60 / double(c.minutes), 'f', int(decimals - 1));
            EXPECT_NE(sessionAmount(c.minutes, platform::amountValue(shorter)), signedMoney(c.amount)) << shorter.toStdString();
        }
    }
}
