/*
 * Checks the text helpers of the platform namespace on fixed inputs: reading numbers, formatting
 * them by a pattern, picking fields, comparing, and encoding line breaks. Most number tests loop
 * over a table and print the failing row's input, so one bad row does not hide the others. The
 * number helpers are checked together as well as singly: intVal and wholeInRange must read text as
 * val does, and what format writes must survive being read by val and formatted again. The tests
 * share no state, so their order does not matter.
 */
#include "platform/Text.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using namespace platform;

struct ValCase {
    const char* text;
    double expected;
};

TEST(Text, ValReadsTheLeadingNumber)
{
    // Reading stops at the first character that cannot continue the number: "1e" has no exponent
    // digits and gives 1, "12,50" stops at the comma and gives 12. "1e999" is too large for a
    // double and gives 0, not infinity.
    const ValCase cases[] = {
        {"5.9", 5.9},      {"12abc", 12},  {"", 0},         {"abc", 0},      {"-3.25", -3.25},
        {"  42", 42},      {".5", 0.5},    {"1e3", 1000},   {"1e", 1},       {"12,50", 12},
        {"-", 0},          {"+7", 7},      {"3.", 3},       {"1.5.6", 1.5},  {"1e999", 0},
        {"99999999999999999999", 1e20},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(val(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(Text, IntValDropsTheFraction)
{
    // The fraction is cut toward zero; rounding down would give -8 here.
    EXPECT_EQ(intVal(QStringLiteral("-7.9")), -7);
    EXPECT_EQ(intVal(QStringLiteral("7.9x")), 7);
}

TEST(Text, WholeInRangeRefusesWhatDoesNotFit)
{
    // 2^63 - 1 has no exact double: converted, it becomes 2^63. A plain comparison of a double
    // with kMax would therefore let 2^63 through, which is why the table holds
    // "9223372036854775808" (2^63, refused) and "9223372036854774784" (2^63 - 1024, the largest
    // double below it, accepted).
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    const struct {
        const char* text;
        qint64 min, max;
        // No value means the number does not fit the range. Text without a number is different: it
        // reads as 0, which then fits or not like any other number.
        std::optional<qint64> expected;
    } cases[] = {
        {"90", 0, 100, 90},
        {"90.9", 0, 100, 90},
        {"-7.9x", -10, 10, -7},
        {"", 0, 100, 0},
        {"abc", 0, 100, 0},
        {"101", 0, 100, std::nullopt},
        {"-1", 0, 100, std::nullopt},
        {"1e300", kMin, kMax, std::nullopt},
        {"-1e300", kMin, kMax, std::nullopt},
        {"99999999999999999999", kMin, kMax, std::nullopt},
        {"9223372036854775808", kMin, kMax, std::nullopt},
        {"-9223372036854775808", kMin, kMax, kMin},
        {"9223372036854774784", kMin, kMax, 9223372036854774784LL},
        {"1e999", kMin, kMax, 0}, // no number val() takes: 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(wholeInRange(QString::fromUtf8(c.text), c.min, c.max), c.expected) << c.text;

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Converting NaN or an infinity to an integer is undefined in C++, so these must be refused
    // before any cast.
    EXPECT_EQ(wholeInRange(nan, kMin, kMax), std::nullopt);
    EXPECT_EQ(wholeInRange(inf, kMin, kMax), std::nullopt);
    EXPECT_EQ(wholeInRange(-inf, kMin, kMax), std::nullopt);
    // The fraction goes before the range is checked: -0.5 lies below the minimum 0, but becomes 0
    // and fits.
    EXPECT_EQ(wholeInRange(-0.5, 0, 1), 0);

    // intVal: the same reading, 0 for anything beyond the 64-bit range.
    EXPECT_EQ(intVal(QStringLiteral("1e300")), 0);
    EXPECT_EQ(intVal(QStringLiteral("-99999999999999999999")), 0);
    EXPECT_EQ(intVal(QStringLiteral("-12.5")), -12);
}

struct FormatCase {
    double value;
    const char* pattern;
    const char* expected;
};

TEST(Text, FormatPatterns)
{
    // Rounding follows the decimal digits a user sees, not the binary value: 2.675 is stored
    // slightly below itself and would otherwise give 2.67. A '0' in the pattern forces a digit (12
    // becomes "00012"), while '#' leaves it out, so 0.5 gives ".5" and 1.0000004 loses its point
    // as well.
    const FormatCase cases[] = {
        {12.5, "#####0.00", "12.50"},
        {-12.5, "#####0.00", "12.50"}, // no sign without '-'
        {-12.5, "-#####0.00", "-12.50"},
        {12.5, "-#####0.00", "12.50"},
        {0, "#####0.00", "0.00"},
        {-0.001, "-#####0.00", "0.00"}, // rounds to zero: no minus
        {2.675, "######0.00", "2.68"},
        {1.005, "#####0.00", "1.01"},
        {1234567.891, "\\$###,##0.00", "$1,234,567.89"},
        {999.999, "\\$###,##0.00", "$1,000.00"},
        {12, "00000", "00012"},
        {123456, "00000", "123456"},
        {0.5, "#.##", ".5"},
        {7, "0", "7"},
        {1e12, "#####0.00", "1000000000000.00"},
        {std::numeric_limits<double>::quiet_NaN(), "#####0.00", "0.00"},
        // Next to whole cents: the digits after the cents decide alone.
        {0.29, "-#####0.00", "0.29"},
        {-0.0, "-#####0.00", "0.00"},
        {9.999999999, "-#####0.00", "10.00"},
        {9.99499999, "-#####0.00", "9.99"},
        {1e-7, "-#####0.00", "0.00"},
        {4.9999999, "0", "5"},
        {0.3, "0", "0"},
        {1.0000004, "#.##", "1"},
        {9999999.995, "-#####0.00", "10000000.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected))
            << c.value << " " << c.pattern;
}

TEST(Text, FormattedAmountsReadBackUnchangedAtAnySize)
{
    // What format writes and val reads back formats to the same text: no
    // cent is gained or lost on an open and save, however large the amount.
    for (const char* text : {"2800000000000.01", "2800000000000.00", "4503599627370.49",
                             "9999999999999.99", "12345678901234.56", "70368744177663.99",
                             "123456789012345.67", "0.01", "1.00", "2.68"}) {
        // At 123456789012345.67 neighbouring doubles are 1/64 apart, more than a cent. The nearest
        // one ends in .671875 and must still print as .67.
        const QString once = format(val(QString::fromUtf8(text)), QStringLiteral("-#####0.00"));
        EXPECT_EQ(once, QString::fromUtf8(text));
        EXPECT_EQ(format(val(once), QStringLiteral("-#####0.00")), once) << text;
    }
    // Values whose cents a double cannot hold settle after one round.
    for (double v : {3.3e15, 1.0e17, 9.007199254740993e15}) {
        const QString once = format(v, QStringLiteral("-#####0.00"));
        EXPECT_EQ(format(val(once), QStringLiteral("-#####0.00")), once) << v;
    }
    // Huge values print digits, never "inf" split around a point.
    for (double v : {1e300, -1e300, std::numeric_limits<double>::max()}) {
        const QString text = format(v, QStringLiteral("-#####0.00"));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^-?[0-9]+\\.[0-9][0-9]$")).match(text).hasMatch())
            << text.left(20).toStdString();
        // An exact comparison: the printed digits must lead back to the same double, and those of
        // the largest double must not overflow, as val would then give 0.
        EXPECT_EQ(val(text), v);
    }
    // 0.125 is exact in binary, so this is a true tie; rounding half to even would give 0.12.
    EXPECT_EQ(format(0.125, QStringLiteral("#####0.00")), QStringLiteral("0.13"));
    EXPECT_EQ(format(99.995, QStringLiteral("#####0.00")), QStringLiteral("100.00"));
}

TEST(Text, FieldsCountFromOneAndMatchSeparatorsWithoutCase)
{
    // The separator is sought from the left. After "b" stands "##@#", where "#@#" first matches at
    // the second '#', so the second field keeps one '#'.
    const QString line = QStringLiteral("a#@#b##@#c");
    EXPECT_EQ(countFields(line, QStringLiteral("#@#")), 3);
    EXPECT_EQ(nthField(line, QStringLiteral("#@#"), 1), QStringLiteral("a"));
    EXPECT_EQ(nthField(line, QStringLiteral("#@#"), 2), QStringLiteral("b#"));
    EXPECT_EQ(nthField(line, QStringLiteral("#@#"), 3), QStringLiteral("c"));
    // An index outside 1 to the field count gives an empty text, not an error.
    EXPECT_EQ(nthField(line, QStringLiteral("#@#"), 4), QString());
    EXPECT_EQ(nthField(line, QStringLiteral("#@#"), 0), QString());
    // Empty text has no fields, yet text without a separator has one, and trailing separators add
    // empty fields: "a,," counts 3.
    EXPECT_EQ(countFields(QString(), QStringLiteral(",")), 0);
    EXPECT_EQ(countFields(QStringLiteral("abc"), QStringLiteral(",")), 1);
    EXPECT_EQ(countFields(QStringLiteral("a,,"), QStringLiteral(",")), 3);
    EXPECT_EQ(nthField(QStringLiteral("oneXtwo"), QStringLiteral("x"), 2), QStringLiteral("two"));
}

TEST(Text, CompareWithoutLetterCase)
{
    EXPECT_TRUE(sameText(QStringLiteral("TRUE"), QStringLiteral("true")));
    EXPECT_FALSE(sameText(QStringLiteral("true"), QStringLiteral("true ")));
    // By character code 'B' (66) comes before 'a' (97), so this and the next line fail if letter
    // case is not folded first.
    EXPECT_EQ(compareText(QStringLiteral("apple"), QStringLiteral("Banana")), -1);
    EXPECT_EQ(compareText(QStringLiteral("B"), QStringLiteral("a")), 1);
    EXPECT_EQ(compareText(QStringLiteral("Ab"), QStringLiteral("aB")), 0);
}

// A name in letter case and Unicode form of its own is one name: "É" as
// one character or as "E" with a combining accent, upper or lower.
TEST(Text, NamesAreOneWhateverTheirLetterCaseAndUnicodeForm)
{
    const QString composed = QString::fromUtf8("P0005 - CAF\xc3\x89");      // "É"
    const QString decomposed = QString::fromUtf8("p0005 - cafe\xcc\x81");   // "e" and U+0301
    const QString otherAccent = QString::fromUtf8("p0005 - cafe\xcc\x80");  // "e" and U+0300
    EXPECT_TRUE(sameName(composed, decomposed));
    EXPECT_EQ(nameKey(composed), nameKey(decomposed));
    EXPECT_FALSE(sameName(composed, otherAccent));
    // The accent still counts: the forms are unified, not stripped to the bare letter.
    EXPECT_FALSE(sameName(composed, QStringLiteral("p0005 - cafe")));
    EXPECT_FALSE(sameText(composed, decomposed)); // texts compare as they stand
}

TEST(Text, EveryLineBreakBecomesOneSeparator)
{
    // "\r\n" must be taken as one break; replacing its two characters separately would put two
    // separators between a and b.
    const QString text = QStringLiteral("a\r\nb\rc\nd") + QChar(0x2028) + u'e' + QChar(0x2029) +
                         u'f';
    const QString enc = encodeLineBreaks(text, QStringLiteral("###"));
    EXPECT_EQ(enc, QStringLiteral("a###b###c###d###e###f"));
    // Decoding writes "\n" for each separator, so the original kind of break is not restored.
    EXPECT_EQ(decodeLineBreaks(enc, QStringLiteral("###")), QStringLiteral("a\nb\nc\nd\ne\nf"));
    EXPECT_EQ(encodeLineBreaks(QStringLiteral("\r\n\r\n"), QStringLiteral("@#@")),
              QStringLiteral("@#@@#@"));
}
