// The PDF writer's value formatting: numbers whatever the locale, colour
// operators, octal escapes, font names and the text encoding.

#include "pdf/GlobalMethods.h"
#include "platform/Exceptions.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <locale>

using namespace GlobalMethods;

namespace {

// A C++ locale with a decimal comma, for the stream-based conversions.
struct CommaPunct : std::numpunct<char> {
    // With the three characters below, a stream would print 1234567 as 1.234.567 and 2.5 as 2,5,
    // so a conversion that follows the global locale fails the number tests.
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// Puts a comma locale in force for as long as the object lives. Both settings are process-wide, so
// the destructor has to undo them even when a test returns early, or later tests would run with a
// decimal comma.
struct CommaLocale {
    CommaLocale()
        : oldStd(std::locale::global(std::locale(std::locale::classic(), new CommaPunct)))
    {
        // Qt's number conversions can follow this default and not the C++ locale, so both have to
        // be changed.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~CommaLocale()
    {
        std::locale::global(oldStd);
        // The old Qt default is not saved; it is set to US English here, while the C++ locale gets
        // back the one stored in oldStd.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    std::locale oldStd;
};

} // namespace

TEST(PdfNumbers, FormatForPDFUnderACommaLocale)
{
    // Has to stand before the first conversion, and holds until the end of the test.
    CommaLocale comma;
    // Three decimals at most, with trailing zeros dropped: 128 / 255 is 0.50196 and gives 0.502,
    // while 0.9996 rounds up to a bare 1. A value that rounds to zero, such as -0.0004, loses its
    // minus sign too.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {12, "12"},       {2.5, "2.5"},   {1.23456, "1.235"}, {-1.5, "-1.5"},
        {-0.0004, "0"},   {0, "0"},       {-0.0, "0"},        {1234567, "1234567"},
        {128 / 255.0, "0.502"}, {0.9996, "1"}, {-40, "-40"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatForPDF(c.value), QByteArray(c.text)) << c.value;
}

TEST(PdfNumbers, GeneralNumberTextHasNoExponentNoCommaAndNoMinusZero)
{
    CommaLocale comma;
    EXPECT_EQ(NumberText(612), "612");
    EXPECT_EQ(NumberText(-40), "-40");
    EXPECT_EQ(NumberText(0.5), "0.5");
    EXPECT_EQ(NumberText(-12.75), "-12.75");
    EXPECT_EQ(NumberText(-0.0), "0");
    // PDF numbers have no exponent form, so large values are written out in full.
    EXPECT_EQ(NumberText(1e20), "100000000000000000000");
    EXPECT_EQ(NumberText(792 - 0.1 - 12), "779.9");
    // Not-a-number has no PDF notation either, and becomes 0.
    EXPECT_EQ(NumberText(std::nan("")), "0");
}

TEST(PdfColors, OperatorsInRgbCmykAndOtherSpaces)
{
    const QColor red(255, 0, 0), black(0, 0, 0);
    // The first colour is for stroking (CS, RG) and the second for filling (cs, rg); swapping the
    // arguments would swap the operators.
    EXPECT_EQ(GetPDFColorCode(black, red, QStringLiteral("RGB")),
              "/DeviceRGB CS\n/DeviceRGB cs\n0 0 0 RG\n1 0 0 rg\n");
    EXPECT_EQ(GetPDFColorCode(black, red, QStringLiteral("rgb")),
              GetPDFColorCode(black, red, QStringLiteral("RGB")));
    // Black goes wholly into the fourth component. For red the largest channel is full, so K is 0
    // and the lacking green and blue become M and Y.
    EXPECT_EQ(GetPDFColorCode(black, red, QStringLiteral("CMYK")),
              "/DeviceCMYK CS\n/DeviceCMYK cs\n0 0 0 1 K\n0 1 1 0 k\n");
    // An unknown or null colour space gives no operators at all, not a fallback to RGB.
    EXPECT_EQ(GetPDFColorCode(black, red, QStringLiteral("Gray")), "");
    EXPECT_EQ(GetPDFColorCode(black, red, QString()), "");

    EXPECT_EQ(PDFString(QColor(0, 255, 255), QStringLiteral("CMYK")), "1 0 0 0");
    EXPECT_EQ(PDFString(QColor(255, 255, 255), QStringLiteral("CMYK")), "0 0 0 0");
    EXPECT_EQ(PDFString(QColor(128, 0, 0), QStringLiteral("RGB")), "0.502 0 0");
}

TEST(PdfHelpers, OctAndSplitArray)
{
    // 255 is 3 * 64 + 7 * 8 + 7. The second argument is the exact number of digits: short values
    // get leading zeros, and long ones keep only their last digits, so 8364, octal 20254, gives
    // 254.
    EXPECT_EQ(Oct(255, 3), "377");
    EXPECT_EQ(Oct(8, 3), "010");
    EXPECT_EQ(Oct(511, 2), "77");
    EXPECT_EQ(Oct(8364, 3), "254");

    QStringList items{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // Returns the items from the index on and leaves the earlier ones in the list passed in, which
    // is therefore changed.
    EXPECT_EQ(SplitArray(items, 1), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(items, QStringList{QStringLiteral("a")});
    QStringList all{QStringLiteral("a"), QStringLiteral("b")};
    EXPECT_EQ(SplitArray(all, 0).size(), 2);
    EXPECT_TRUE(all.isEmpty());
    QStringList grow{QStringLiteral("a")};
    // An index past the end pads the list with null strings up to that length, here from one item
    // to three, and returns nothing.
    EXPECT_TRUE(SplitArray(grow, 3).isEmpty());
    EXPECT_EQ(grow, (QStringList{QStringLiteral("a"), QString(), QString()}));
    QStringList keep{QStringLiteral("a")};
    // A negative index throws before the list is touched.
    EXPECT_THROW(SplitArray(keep, -1), platform::OutOfBoundsException);
    EXPECT_EQ(keep, QStringList{QStringLiteral("a")});
}

TEST(PdfFontNames, StandardAndDerivedPostScriptNames)
{
    const struct {
        const char* family;
        const char* plain;
        const char* bold;
        const char* italic;
        const char* both;
    } cases[] = {
        {"Times", "Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"},
        {"Helvetica", "Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"},
        {"Courier", "Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"},
        {"Symbol", "Symbol", "Symbol", "Symbol", "Symbol"},
        {"Zapf Dingbats", "ZapfDingbats", "ZapfDingbats", "ZapfDingbats", "ZapfDingbats"},
        {"Lucida Grande", "LucidaGrande", "LucidaGrande-Bold", "LucidaGrande-Italic",
         "LucidaGrande-BoldItalic"},
        {"times", "times-Roman", "times-Bold", "times-Italic", "times-BoldItalic"},
    };
    // The lower-case "times" row shows that families match whatever their case, but the name keeps
    // the spelling given.
    for (const auto& c : cases) {
        const QString f = QString::fromLatin1(c.family);
        EXPECT_EQ(GetPostScriptNameOfFont(f, false, false), QLatin1String(c.plain));
        EXPECT_EQ(GetPostScriptNameOfFont(f, true, false), QLatin1String(c.bold));
        EXPECT_EQ(GetPostScriptNameOfFont(f, false, true), QLatin1String(c.italic));
        EXPECT_EQ(GetPostScriptNameOfFont(f, true, true), QLatin1String(c.both));
    }
    EXPECT_EQ(FontNameForFlagDict(QStringLiteral("Helvetica"), true, true),
              QStringLiteral("Helvetica__bold__italic"));
    EXPECT_EQ(FontNameForFlagDict(QStringLiteral("Helvetica"), false, true),
              QStringLiteral("Helvetica__italic"));
    // Blanks, delimiters and the # itself become # and two hex digits. Other characters are
    // escaped byte by byte in UTF-8, so é takes two escapes.
    EXPECT_EQ(PDFName(QStringLiteral("My Font(2)#")), "My#20Font#282#29#23");
    EXPECT_EQ(PDFName(QStringLiteral("Caf\u00E9")), "Caf#C3#A9");
}

TEST(PdfStrings, LiteralStringsEscapeAndUseTheFontsEncoding)
{
    EXPECT_EQ(FormatStringForPDF(QStringLiteral("a(b)c\\d")), "(a\\(b\\)c\\\\d)");
    // é is 0x8E in MacRomanEncoding; the euro sign is not in it at all.
    EXPECT_EQ(FormatStringForPDF(QStringLiteral("caf\u00E9")), "(caf\\216)");
    EXPECT_EQ(FormatStringForPDF(QStringLiteral("\u20AC 5")), "(? 5)");
    EXPECT_EQ(FormatStringForPDF(QStringLiteral("\u2260\U0001F600")), "(?" "?)");
    // The codes are 0xD5 and 0xCA, octal 325 and 312; a tab passes through unescaped.
    EXPECT_EQ(FormatStringForPDF(QStringLiteral("\u2019\u00A0\tx")), "(\\325\\312\tx)");
    EXPECT_EQ(FormatStringForPDF(QString()), "()");

    // Every character of the encoding maps to its code and back.
    for (int code = 32; code < 256; ++code) {
        // A zero marks a code without a character, which has no way back to test.
        const char32_t ch = MacRomanChar(code);
        if (ch != 0)
            EXPECT_EQ(MacRomanCode(ch), code) << code;
    }
    EXPECT_EQ(MacRomanCode(0x20AC), -1);
    EXPECT_EQ(MacRomanChar(0xDB), char32_t(0x00A4));
}

TEST(PdfStrings, InformationTextsAreEscapedAndUnicodeWhenNeeded)
{
    EXPECT_EQ(FormatTextStringForPDF(QStringLiteral("Q1 (draft) \\ x")), "(Q1 \\(draft\\) \\\\ x)");
    // One character outside ASCII turns the whole text into big-endian UTF-16 after the mark FE
    // FF. The bracket is then the bytes 00 and 28, and its second byte still needs the backslash.
    EXPECT_EQ(FormatTextStringForPDF(QStringLiteral("\u00E9(")),
              "(\\376\\377\\000\\351\\000\\()");
}
