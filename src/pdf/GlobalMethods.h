#pragma once
// The PDF writer's free functions: the line end, the number forms, colour
// operators, octal escapes, the font names and the one text encoding that
// every font of the writer declares (MacRomanEncoding).
//
// PDF text is handled as bytes (QByteArray); the file's lengths and offsets
// are counted in bytes.

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

namespace GlobalMethods {

// One line feed: the end of every line of PDF text the writer produces.
QByteArray kLF();

// A real number with at most three decimals, a period whatever the locale,
// no trailing zeros and no trailing point; anything that comes to zero at
// three decimals is "0". 12 -> "12", 1.23456 -> "1.235", -0.0004 -> "0".
QByteArray FormatForPDF(double value);

// The general number text of a Double: a whole number as plain digits
// (612, -40), any other value in decimal notation with a period (0.5,
// -12.75), never an exponent. Kept to six decimals, which is far below a
// point's fraction that any viewer shows.
QByteArray NumberText(double value);

// The cyan, magenta and yellow parts of a colour, 0 to 1: one minus the
// matching channel over 255 (black has all three at 1).
double Cyan(const QColor& c);
double Magenta(const QColor& c);
double Yellow(const QColor& c);

// The black part of a colour: the smallest of its cyan, magenta, yellow.
double Black(const QColor& c);

// The operands of one colour in "RGB" or "CMYK" (compared without letter
// case), separated by blanks; any other colour space gives "".
QByteArray PDFString(const QColor& c, const QString& colorSpace);

// The four lines that select a text run's colour space, stroke colour and
// fill colour; "" for a colour space other than RGB or CMYK.
QByteArray GetPDFColorCode(const QColor& strokeColor, const QColor& fillColor,
                           const QString& colorSpace);

// The last `digits` octal digits of value, zero-filled on the left.
QByteArray Oct(qint64 value, qint64 digits);

// Moves items[first..] into the returned list and leaves items with exactly
// `first` elements (filled up with empty strings when it had fewer).
// A negative first throws OutOfBoundsException before items is changed.
QStringList SplitArray(QStringList& items, qint64 first);

// The PostScript name under which a font family and style is named on a
// page and selected by the text operators.
QString GetPostScriptNameOfFont(const QString& fontName, bool bold, bool italic);

// The key of a page's font-flags table: the name, then "__bold", then
// "__italic".
QString FontNameForFlagDict(const QString& fontName, bool bold, bool italic);

// A name as PDF name bytes, without the leading "/": letters, digits and
// the other regular characters as they are, any other byte of its UTF-8
// form (blank, delimiter, "#", non-ASCII) as "#" and two hex digits.
QByteArray PDFName(const QString& name);

// The MacRomanEncoding of PDF. MacRomanCode gives the byte code of a
// character, or -1 when the encoding lacks it ("€" among them: PDF's
// MacRomanEncoding has the currency sign at 0xDB). MacRomanChar gives the
// character of a code, or 0 for a code that stands for no character.
int MacRomanCode(char32_t ch);
char32_t MacRomanChar(int code);

// One line of text as a PDF literal string in MacRomanEncoding,
// parentheses included: "\", "(" and ")" escaped, codes above 127 as a
// backslash and three octal digits, a character that the encoding lacks
// as "?".
QByteArray FormatStringForPDF(const QString& s);

// A document-information text as a PDF literal string: plain ASCII as it
// is, any other text as UTF-16BE with its byte-order mark; "\", "(", ")"
// and control codes escaped.
QByteArray FormatTextStringForPDF(const QString& s);

} // namespace GlobalMethods
