// The one reader of amount texts: what it takes from a text, and what it
// refuses when the whole text must be an amount.

#include "platform/Amount.h"

#include <gtest/gtest.h>

using platform::amountValue;
using platform::readAmount;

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
        const std::optional<double> v = readAmount(s(c.text));
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
    }
    for (const char* text : {"abc", "1O.5", "4x5", "1,2,3", "12 EUR", "$", "-", "3.5e2", "10%", "1 234", "5.5.5"})
        EXPECT_FALSE(readAmount(s(text)).has_value()) << text;
}
