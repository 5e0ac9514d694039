/*
 * Turns numbers, colours, names and text into the bytes the PDF writer puts in its files. Number
 * output goes through fixedText, which the colour operands build on, and the two string formatters
 * share the octal escape built on Oct. Page text is encoded through the MacRoman table, while
 * document-information text switches to UTF-16 when it is not plain ASCII. The functions keep no
 * state between calls; SplitArray is the one that changes its argument.
 */
#include "pdf/GlobalMethods.h"

#include "pdf/PDFFont.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace GlobalMethods {

namespace {

// Fixed notation with at most `decimals` decimals, trailing zeros and a
// trailing point dropped, "-0" written as "0". std::to_chars ignores the
// locale, so the separator is always a period.
QByteArray fixedText(double value, int decimals)
{
    // PDF has no notation for infinity or NaN, so either one is written as zero.
    if (!std::isfinite(value))
        return QByteArrayLiteral("0");
    // Large enough for any finite double: at most 309 digits before the point, plus a sign, the
    // point and six decimals.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    QByteArray s(buf, int(r.ptr - buf));
    // Zeros are dropped only after a point, so a text such as "100" without decimals would keep
    // its own. With three decimals 12 goes from "12.000" to "12." and then "12".
    if (s.contains('.')) {
        while (s.endsWith('0'))
            s.chop(1);
        if (s.endsWith('.'))
            s.chop(1);
    }
    // Tested after the trimming, because -0.0004 first becomes "-0.000" and only then "-0".
    if (s == "-0")
        s = "0";
    return s;
}

// PDF's MacRomanEncoding, codes 128 to 255. Zero marks a code of the Mac OS
// character set that PDF's encoding does not carry (the mathematical signs,
// Greek letters and the Apple logo), so no character maps to it; 0xDB is
// the currency sign, not the euro.
constexpr char32_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, // 80
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8, // 88
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, // 90
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, // 98
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF, // A0
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0,      0x00C6, 0x00D8, // A8
    0,      0x00B1, 0,      0,      0x00A5, 0x00B5, 0,      0,      // B0
    0,      0,      0,      0x00AA, 0x00BA, 0,      0x00E6, 0x00F8, // B8
    0x00BF, 0x00A1, 0x00AC, 0,      0x0192, 0,      0,      0x00AB, // C0
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, // C8
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0,      // D0
    0x00FF, 0x0178, 0x2044, 0x00A4, 0x2039, 0x203A, 0xFB01, 0xFB02, // D8
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, // E0
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, // E8
    0,      0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC, // F0
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7, // F8
};

// Three digits in every case, so that a digit following in the text cannot be read as part of the
// escape: "é" is code 142 and becomes \216.
void appendOctalEscape(QByteArray& out, int code)
{
    out += '\\';
    out += Oct(code, 3);
}

} // namespace

QByteArray kLF() { return QByteArrayLiteral("\n"); }

QByteArray FormatForPDF(double value) { return fixedText(value, 3); }

QByteArray NumberText(double value) { return fixedText(value, 6); }

double Cyan(const QColor& c) { return 1.0 - c.red() / 255.0; }
double Magenta(const QColor& c) { return 1.0 - c.green() / 255.0; }
double Yellow(const QColor& c) { return 1.0 - c.blue() / 255.0; }

double Black(const QColor& c) { return std::min({Cyan(c), Magenta(c), Yellow(c)}); }

QByteArray PDFString(const QColor& c, const QString& colorSpace)
{
    if (platform::sameText(colorSpace, QStringLiteral("RGB")))
        return FormatForPDF(c.red() / 255.0) + ' ' + FormatForPDF(c.green() / 255.0) + ' '
               + FormatForPDF(c.blue() / 255.0);
    if (platform::sameText(colorSpace, QStringLiteral("CMYK"))) {
        // The grey part shared by all three inks moves to black and is taken off each of them. Red
        // 51, green 102, blue 153 gives cyan 0.8, magenta 0.6, yellow 0.4, so black is 0.4 and the
        // result is "0.4 0.2 0 0.4".
        const double k = Black(c);
        return FormatForPDF(std::max(Cyan(c) - k, 0.0)) + ' '
               + FormatForPDF(std::max(Magenta(c) - k, 0.0)) + ' '
               + FormatForPDF(std::max(Yellow(c) - k, 0.0)) + ' ' + FormatForPDF(k);
    }
    return {};
}

QByteArray GetPDFColorCode(const QColor& strokeColor, const QColor& fillColor,
                           const QString& colorSpace)
{
    const QByteArray lf = kLF();
    // In PDF the upper-case operators (CS, RG, K) set the stroke colour and the lower-case ones
    // (cs, rg, k) the fill colour.
    if (platform::sameText(colorSpace, QStringLiteral("RGB")))
        return "/DeviceRGB CS" + lf + "/DeviceRGB cs" + lf + PDFString(strokeColor, colorSpace)
               + " RG" + lf + PDFString(fillColor, colorSpace) + " rg" + lf;
    if (platform::sameText(colorSpace, QStringLiteral("CMYK")))
        return "/DeviceCMYK CS" + lf + "/DeviceCMYK cs" + lf + PDFString(strokeColor, colorSpace)
               + " K" + lf + PDFString(fillColor, colorSpace) + " k" + lf;
    return {};
}

QByteArray Oct(qint64 value, qint64 digits)
{
    // Pads generously on the left and then cuts from the right: Oct(8, 3) gives "010". Digits
    // beyond the requested count are lost from the front, and a request longer than the padded
    // text returns that text whole.
    const QByteArray text = QByteArray(29, '0') + QByteArray::number(value, 8);
    if (digits <= 0)
        return {};
    return digits >= text.size() ? text : text.right(digits);
}

QStringList SplitArray(QStringList& items, qint64 first)
{
    if (first < 0)
        throw platform::OutOfBoundsException("SplitArray: negative index");
    QStringList moved;
    // With items a, b, c and first 1, the result is b, c and items keeps a. When first is at or
    // past the end the result is empty and items is filled up to that length.
    if (first < items.size()) {
        moved = items.mid(first);
        items.resize(first);
    } else {
        while (items.size() < first)
            items.append(QString());
    }
    return moved;
}

QString GetPostScriptNameOfFont(const QString& fontName, bool bold, bool italic)
{
    return PDFFont::PostScriptNameFor(fontName, bold, italic);
}

QString FontNameForFlagDict(const QString& fontName, bool bold, bool italic)
{
    QString key = fontName;
    if (bold)
        key += QStringLiteral("__bold");
    if (italic)
        key += QStringLiteral("__italic");
    return key;
}

QByteArray PDFName(const QString& name)
{
    QByteArray out;
    for (const char b : name.toUtf8()) {
        // Plain char may be signed; without the cast a byte above 127 would come out negative and
        // spoil the hex digits.
        const int code = static_cast<unsigned char>(b);
        // "#" is escaped too, since it introduces the escapes themselves. A blank becomes "#20"
        // and "é", two bytes in UTF-8, becomes "#C3#A9".
        const bool regular = code > 32 && code < 127 && !QByteArray("()<>[]{}/%#").contains(b);
        if (regular)
            out += b;
        else
            out += '#' + QByteArray::number(code, 16).rightJustified(2, '0').toUpper();
    }
    return out;
}

int MacRomanCode(char32_t ch)
{
    // ASCII maps to itself. Returning here also keeps character 0 from matching the zero entries
    // that mark unused codes in the table.
    if (ch < 128)
        return int(ch);
    for (int i = 0; i < 128; ++i)
        if (kMacRomanHigh[i] == ch)
            return 128 + i;
    return -1;
}

char32_t MacRomanChar(int code)
{
    if (code < 0 || code > 255)
        return 0;
    return code < 128 ? char32_t(code) : kMacRomanHigh[code - 128];
}

QByteArray FormatStringForPDF(const QString& s)
{
    QByteArray out;
    out.reserve(s.size() + 2);
    out += '(';
    // Walks whole code points, so a character outside the basic plane gives one "?" and not one
    // for each surrogate.
    for (const char32_t ch : s.toUcs4()) {
        const int code = MacRomanCode(ch);
        if (code < 0)
            out += '?';
        else if (code == '\\' || code == '(' || code == ')') {
            out += '\\';
            out += char(code);
        } else if (code > 127)
            appendOctalEscape(out, code);
        else
            out += char(code);
    }
    out += ')';
    return out;
}

QByteArray FormatTextStringForPDF(const QString& s)
{
    bool ascii = true;
    for (const QChar ch : s)
        ascii = ascii && ch.unicode() < 128;
    QByteArray bytes;
    if (ascii)
        bytes = s.toLatin1();
    else {
        // The byte-order mark tells a reader that UTF-16BE follows; each UTF-16 unit is then
        // written high byte first, surrogate pairs included.
        bytes = QByteArrayLiteral("\xFE\xFF");
        for (const QChar ch : s) {
            bytes += char(ch.unicode() >> 8);
            bytes += char(ch.unicode() & 0xFF);
        }
    }
    QByteArray out("(");
    for (const char b : bytes) {
        const int code = static_cast<unsigned char>(b);
        // Escaping works on bytes, not characters, because half of a UTF-16 unit can equal a
        // delimiter: U+0128 is the bytes 01 and 28 and is written as \001\(.
        if (code == '\\' || code == '(' || code == ')') {
            out += '\\';
            out += b;
        } else if (code < 32 || code > 126)
            appendOctalEscape(out, code);
        else
            out += b;
    }
    out += ')';
    return out;
}

} // namespace GlobalMethods
