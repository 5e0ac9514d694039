// The one reader of amount texts: what it takes from a text, and what it
// refuses when the whole text must be an amount.

#include "platform/Amount.h"

#include <gtest/gtest.h>

using platform::amountValue;
using platform::readTypedAmount;

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }
} // namespace

TEST(Amount, ValuesTakeTheCurrencyTheDecimalCommaAndGrouping)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12,50", 12.5},  {"1,234.56", 1234.56}, {"1,2,3", 1.2},   {"", 0},          {"abc", 0},
        {"$12.00", 12},   {"-0,75", -0.75},      {"10%", 10},      {"kr12.5", 12.5}, {"1.234,56", 1234.56},
        {"1,234,567.89", 1234567.89},            {"1,234", 1.234}, {"-$5", -5},      {"$-5,5", -5.5},
        {"EUR 5,00", 5},  {"12.", 12},           {".5", 0.5},      {"3.5e2", 350},   {"1,234,567", 1234567},
        {"$", 0},         {"$10", 10},           {"7,5", 7.5},     {"1O.5", 1},      {"4x5", 4},
        {"€ 3", 3},       {"  8.25 ", 8.25},     {"+2", 2},
        // As files and lists write them (read without the full rules).
        {"60.00", 60},    {"-12.5", -12.5},      {"1.234", 1.234}, {"007", 7},       {"-0", 0},
        {"1234567.89", 1234567.89},              {"5.5.5", 5.5},   {"-.5", -0.5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(amountValue(s(c.text)), c.value) << c.text;
}

TEST(Amount, TypedAmountsAreTakenOnlyWhenTheWholeTextIsOne)
{
    const struct {
        const char* text;
        double value;
    } taken[] = {
        {"12,50", 12.5}, {"$10", 10},   {"-$5", -5},   {"1,234.56", 1234.56}, {"EUR 5,00", 5},
        {"", 0},         {"   ", 0},    {"12.", 12},   {".5", 0.5},           {"-0,75", -0.75},
        {"kr 12", 12},   {"45", 45},    {"90.00", 90}, {"+7", 7},             {"-12.50", -12.5},
    };
    for (const auto& c : taken) {
        const std::optional<double> v = readTypedAmount(s(c.text)).value;
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
    }
    for (const char* text : {"abc", "1O.5", "4x5", "1,2,3", "12 EUR", "$", "-", "3.5e2", "10%", "5.5.5"}) {
        EXPECT_FALSE(readTypedAmount(s(text)).value.has_value()) << text;
        EXPECT_EQ(readTypedAmount(s(text)).problem, "is not an amount") << text;
    }
}

// A lone separator before three digits groups thousands to one writer and
// marks the decimals to another: typed, such a text is refused with both
// readings, whatever stands around it. Files and labels still read it as
// they always did (amountValue).
TEST(Amount, ATypedAmountThatReadsTwoWaysIsRefusedWithBothReadings)
{
    const struct {
        const char* text;
        const char* problem;
        double stored; // what a file's line reading the same text gives
    } twoWays[] = {
        {"1,250", "could be 1250 or 1.25: write the one you mean", 1.25},
        {"1.250", "could be 1250 or 1.25: write the one you mean", 1.25},
        {"12.500", "could be 12500 or 12.50: write the one you mean", 12.5},
        {"$1,500", "could be 1500 or 1.50: write the one you mean", 1.5},
        {" EUR 999,999 ", "could be 999999 or 999.999: write the one you mean", 999.999},
        {"-1.255", "could be -1255 or -1.255: write the one you mean", -1.255},
        {"$-2,000", "could be -2000 or -2.00: write the one you mean", -2},
        {"+7,125", "could be 7125 or 7.125: write the one you mean", 7.125},
    };
    for (const auto& c : twoWays) {
        const platform::TypedAmount a = readTypedAmount(s(c.text));
        EXPECT_FALSE(a.value.has_value()) << c.text;
        EXPECT_EQ(a.problem, s(c.problem)) << c.text;
        EXPECT_DOUBLE_EQ(amountValue(s(c.text)), c.stored) << c.text;
    }
    const struct {
        const char* text;
        double value;
    } oneWay[] = {
        {"1,250.00", 1250}, {"1.250,00", 1250}, {"45,5", 45.5},     {"0,250", 0.25},      {"1,250,000", 1250000},
        {"1.250.000", 1250000}, {"1234,567", 1234.567}, {"12,50", 12.5}, {"1,2500", 1.25}, {"250", 250},
        {"$1,500.00", 1500}, {"1,25", 1.25},
    };
    for (const auto& c : oneWay) {
        const platform::TypedAmount a = readTypedAmount(s(c.text));
        ASSERT_TRUE(a.value.has_value()) << c.text << " " << a.problem.toStdString();
        EXPECT_DOUBLE_EQ(*a.value, c.value) << c.text;
        EXPECT_TRUE(a.problem.isEmpty()) << c.text;
    }
}

TEST(Amount, ATypedAmountTellsTheCurrencyWrittenBeforeIt)
{
    const struct {
        const char* text;
        const char* currency;
    } cases[] = {{"EUR 45", "EUR"}, {"kr 45", "kr"}, {"$45", "$"}, {"-$5", "$"}, {"$-5", "$"},
                 {"45", ""},        {"", ""},        {"Fr. 1,250", "Fr."}, {"Rs.500", "Rs."}, {"abc", "abc"}};
    for (const auto& c : cases)
        EXPECT_EQ(readTypedAmount(s(c.text)).currency, s(c.currency)) << c.text;
}

// A currency written in letters keeps the point of its abbreviation: "Rs.500"
// is 500 rupees, "Fr.1200" 1200 francs, where the point was taken for the
// decimal mark (0.50, 0.12). After a sign, ".50" stays fifty cents. Files,
// labels and what is typed read it alike.
TEST(Amount, ACurrencyInLettersKeepsItsAbbreviationsPoint)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"Rs.500", 500},  {"Rs. 500", 500},  {"Fr.1200", 1200}, {"Fr. 45", 45},     {"kr.45", 45},
        {"rs.500", 500},  {"Rs.5.50", 5.5},  {"-Rs.500", -500}, {"Rs.-5", -5},      {"Rs.1,250.00", 1250},
        {"$.50", 0.5},    {"$ .50", 0.5},    {"US$.50", 0.5},   {"€.5", 0.5},       {".50", 0.5},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(amountValue(s(c.text)), c.value) << c.text;
        const std::optional<double> typed = readTypedAmount(s(c.text)).value;
        ASSERT_TRUE(typed.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(*typed, c.value) << c.text;
    }
    // What could still be read two ways is refused with both readings.
    for (const char* text : {"Rs.1,250", "Fr. 1.200", "kr.12.500"})
        EXPECT_TRUE(readTypedAmount(s(text)).problem.startsWith("could be ")) << text;
}

// The amounts of a project: its currency dropped from the front, however
// it is written and with the point of its abbreviation, and every other
// currency refused when typed. A text taken reads as the same value from a
// file or a label.
TEST(Amount, AProjectsAmountsDropItsCurrencyAsTheyAreWritten)
{
    const struct {
        const char* currency;
        const char* text;
        double value;
    } taken[] = {
        {"Rs", "Rs.500", 500},   {"Rs", "Rs. 500", 500},  {"Rs", "Rs 500", 500},   {"Rs", "-Rs.5", -5},
        {"Rs.", "Rs.500", 500},  {"Rs.", "Rs500", 500},   {"Rs.", "Rs 500", 500},  {"Fr", "Fr.1200", 1200},
        {"Fr", "FR. 1200", 1200}, {"Fr.", "Fr 45", 45},   {"Fr.", "Fr.45", 45},    {"$", "$.50", 0.5},
        {"$", "-$5", -5},        {"$", "$-5", -5},        {"kr.", "kr.500", 500},  {"kr.", "kr 500", 500},
        {"S/.", "S/.45", 45},    {"S/.", "-S/. 4,5", -4.5}, {"Fr.", "45", 45},     {"", "Rs.500", 500},
        // What a damaged file gives for a currency, which no figure is
        // told apart from, is never taken off the figure.
        {"8", "80", 80},         {"2026", "2026", 2026},  {".", ".50", 0.5},      {"-", "-5", -5},
    };
    for (const auto& c : taken) {
        const platform::TypedAmount a = readTypedAmount(s(c.text), s(c.currency));
        ASSERT_TRUE(a.value.has_value()) << c.text << " in " << c.currency << ": " << a.problem.toStdString();
        EXPECT_DOUBLE_EQ(*a.value, c.value) << c.text << " in " << c.currency;
        EXPECT_DOUBLE_EQ(amountValue(s(c.text), s(c.currency)), c.value) << c.text << " in " << c.currency;
    }
    const struct {
        const char* currency;
        const char* text;
        const char* problem;
    } refused[] = {
        {"Rs", "Rs.", "is not an amount"},
        {"Fr.", "EUR 45", "names a currency other than \"Fr.\""},
        {"Rs", "kr.500", "names a currency other than \"Rs\""},
        {"Rs", "Rs.1,250", "could be 1250 or 1.25: write the one you mean"},
        // A currency no figure is told apart from names no currency a
        // text could name: it never lets another one through.
        {".", "CHF 45", "names a currency other than \".\""},
        {"-", "CHF 45", "names a currency other than \"-\""},
        {" . ", "$45", "names a currency other than \".\""},
        {"2026", "Fr. 45", "names a currency other than \"2026\""},
    };
    for (const auto& c : refused) {
        const platform::TypedAmount a = readTypedAmount(s(c.text), s(c.currency));
        EXPECT_FALSE(a.value.has_value()) << c.text;
        EXPECT_EQ(a.problem, s(c.problem)) << c.text;
    }
}

// Digits grouped in a way the reader does not take (blanks, apostrophes,
// lakhs) are refused with the figure written plainly, the one reading such
// a text has, and never read as the part before the first group.
TEST(Amount, DigitsGroupedOtherwiseAreAnsweredWithTheFigureWrittenPlainly)
{
    const struct {
        const char* currency;
        const char* text;
        const char* plainly;
    } cases[] = {
        {"", "Rs.1,25,000", "125000"},     {"Rs", "Rs.1,25,000", "125000"}, {"", "12,34,567.50", "1234567.50"},
        {"", "1 250,00", "1250.00"},       {"", "1\u00a0250,00", "1250.00"}, {"\u20ac", "\u20ac 1\u202f250,5", "1250.5"},
        {"", "1 250", "1250"},             {"", "-1 250 000.75", "-1250000.75"}, {"$", "$ 12 500", "12500"},
        {"", "1'250.00", "1250.00"},       {"Fr.", "Fr. 1\u2019250.50", "1250.50"}, {"", "1.25.000,50", "125000.50"},
    };
    for (const auto& c : cases) {
        const platform::TypedAmount a = readTypedAmount(s(c.text), s(c.currency));
        EXPECT_FALSE(a.value.has_value()) << c.text;
        EXPECT_EQ(a.problem, platform::kGroupedOtherwise + s(": write ") + s(c.plainly)) << c.text;
        // What it says to write is taken at the one reading.
        const platform::TypedAmount plain = readTypedAmount(s(c.plainly), s(c.currency));
        ASSERT_TRUE(plain.value.has_value()) << c.plainly;
    }
    // Texts that are no grouped figure keep their reason.
    for (const char* text : {"12 EUR", "1 23", "1 2345", "1,2,3", "1'25", "abc 1 250 x"})
        EXPECT_EQ(readTypedAmount(s(text)).problem, platform::kNotAnAmount) << text;
}

// A currency stands apart from the figures it is written before when it
// holds a letter or a currency sign and no digit: only such a one is put
// before a figure, and a typed one is refused otherwise, with why.
TEST(Amount, ACurrencyStandsApartFromItsFiguresOrIsNeitherTypedNorPrinted)
{
    const QString digit = s("holds a digit, which would be read as part of the figures it stands before");
    const QString unmarked =
        s("has neither a letter nor a currency sign, so the figures it stands before could not be told from it");
    const struct {
        const char* currency;
        const QString& problem; // "" when it stands apart
    } cases[] = {
        {"$", QString()},   {"Fr.", QString()}, {"S/.", QString()}, {"\u20ac", QString()}, {"kr", QString()},
        {"R$", QString()},  {"Rs", QString()},  {"", QString()},    {"-", unmarked},    {".", unmarked},
        {" ", unmarked},    {"/", unmarked},    {"8", digit},       {"2026", digit},    {"US2", digit},
        {"$1", digit},
    };
    for (const auto& c : cases) {
        const QString currency = s(c.currency);
        EXPECT_EQ(platform::currencyProblem(currency), c.problem) << c.currency;
        const bool apart = c.problem.isEmpty() && !currency.isEmpty();
        EXPECT_EQ(platform::currencyStandsApart(currency), apart) << c.currency;
        EXPECT_EQ(platform::currencyBeforeFigures(currency), apart ? currency : QString()) << c.currency;
    }
}

// A percentage reads one way whatever its decimals ("8.875" and "8,875" are
// 8.875 %), is never below 0 and has no currency. What it takes, a file
// holding the text reads as the same percentage.
TEST(Amount, APercentageReadsOneWayAndNeverBelowZero)
{
    const struct {
        const char* text;
        double value;
    } taken[] = {
        {"8.875", 8.875}, {"8,875", 8.875}, {"7.125", 7.125}, {"1,250", 1.25}, {"12.500", 12.5},
        {"10", 10},       {"", 0},          {" 0.0 ", 0},     {"+5", 5},       {"1,250.5", 1250.5},
    };
    for (const auto& c : taken) {
        const platform::TypedAmount p = platform::readTypedPercent(s(c.text));
        ASSERT_TRUE(p.value.has_value()) << c.text << ": " << p.problem.toStdString();
        EXPECT_DOUBLE_EQ(*p.value, c.value) << c.text;
        EXPECT_DOUBLE_EQ(amountValue(s(c.text)), c.value) << c.text;
    }
    const struct {
        const char* text;
        const QString& problem;
    } refused[] = {
        {"-5", platform::kBelowZero},         {"-0.5", platform::kBelowZero},
        {"Fr.10", platform::kPercentWithCurrency}, {"$8", platform::kPercentWithCurrency},
        {"EUR 8", platform::kPercentWithCurrency}, {"eight", platform::kNotAPercentage},
        {"10%", platform::kNotAPercentage},  {"1,2,3", platform::kNotAPercentage},
    };
    for (const auto& c : refused) {
        const platform::TypedAmount p = platform::readTypedPercent(s(c.text));
        EXPECT_FALSE(p.value.has_value()) << c.text;
        EXPECT_EQ(p.problem, c.problem) << c.text;
    }
}

TEST(Amount, APlainTextReadsBackAsItsValue)
{
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {45, 2, "45.00"},   {0.125, 2, "0.125"}, {12.5, 0, "12.5"}, {500, 0, "500"},  {-20, 2, "-20.00"},
        {-0.0, 2, "0.00"},  {1.0 / 3, 2, "0.333333333"}, {1250000, 2, "1250000.00"}, {0.5, 2, "0.50"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::plainAmountText(c.value, c.decimals), s(c.text)) << c.text;
        EXPECT_DOUBLE_EQ(amountValue(s(c.text)), c.value == 1.0 / 3 ? 0.333333333 : c.value) << c.text;
    }
}
