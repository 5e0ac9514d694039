#pragma once
// Text and number helpers with fixed, locale-independent semantics. Stored
// files and the arithmetic on them depend on these rules, so nothing here
// looks at the user's locale.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// The number at the start of a text: "5.9" -> 5.9, "12abc" -> 12,
// " -3.5e2x" -> -350, "" and "abc" -> 0. Leading blanks are skipped.
// A malformed number is never an error.
double val(const QString& text);

// Formats a number with a pattern of the kinds the application uses:
// "#####0.00", "-#####0.00", "######0.00", "\$###,##0.00", "00000", "0".
// '#' is an optional digit, '0' a required one, ',' in the integer part
// asks for thousands grouping, '.' starts the decimals, '\' quotes the next
// character. A pattern without '-' shows no sign; with '-' a negative
// number gets a leading minus. Rounding is half away from zero.
QString format(double value, const QString& pattern);

// Fields of a text separated by sep (matched without letter case), counted
// from 1. A field past the end, or n < 1, is the empty text. countFields
// of the empty text is 0; a non-empty text without sep has one field.
QString nthField(const QString& text, const QString& sep, int n);
int countFields(const QString& text, const QString& sep);

// Letter-case-insensitive comparison and equality.
int compareText(const QString& a, const QString& b);
bool sameText(const QString& a, const QString& b);
// Each text once, letter case ignored, the first spelling kept, in order.
QStringList distinctTexts(const QStringList& texts);

// Names of files that a user takes for one: letter case ignored, and
// whatever Unicode form each is in (an "É" typed as one character or as an
// "E" with a combining accent, as another system may have written it).
// nameKey is the form under which such names are equal.
QString nameKey(const QString& name);
bool sameName(const QString& a, const QString& b);

// Line breaks inside a value stored on one file line. Any line break
// (CR, LF, CR LF, U+2028, U+2029) becomes one separator; decoding turns
// each separator back into "\n".
QString encodeLineBreaks(const QString& text, const QString& separator);
QString decodeLineBreaks(const QString& text, const QString& separator);

// Bytes as lowercase hexadecimal text (a sum written in a file), and back:
// nothing for text that is not whole pairs of hexadecimal digits.
QString hexText(const QByteArray& bytes);
std::optional<QByteArray> bytesOfHex(const QString& text);

// The value as an integer, dropping the fraction toward zero (val-based);
// 0 for a number beyond the 64-bit range.
qint64 intVal(const QString& text);

// The checked conversion for numbers read from files: the whole number of
// a value (fraction dropped toward zero) when it lies within [min, max],
// nothing when it does not (or is no finite number). A text is read as
// val() reads it, so a text without a number gives 0. Every whole number
// a reader takes from a file goes through this or intVal() before it is
// used, so that no conversion or sum of stored numbers can overflow.
std::optional<qint64> wholeInRange(double value, qint64 min, qint64 max);
std::optional<qint64> wholeInRange(const QString& text, qint64 min, qint64 max);

// A 64-bit hash of a text that is the same on every computer and in every
// run (unlike qHash, which each run seeds anew), mixed with a salt: two
// readers of the same file work out the same number for the same text.
// Never 0.
quint64 stableHash(QStringView text, quint64 salt = 0);

// The text with its first letter in upper case, as a sentence begins.
QString sentenceStart(QString text);

// 64-bit numbers written as a file keeps them: 16 lower-case hex digits
// ("00000000000004d2"), and read back only from exactly that form (0 for
// any other text, or for 16 zeros).
QString hex64(quint64 value);
quint64 readHex64(QStringView text);

} // namespace platform
