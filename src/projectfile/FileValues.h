#pragma once
// How one value is stored inside a data-file line, and the small reading
// rules the project files share.
//
// Values in the project data file and the exchange file are stored on one
// line, fields joined by "#@#", with a few marker texts standing for line
// breaks ("###" in notes, "@#@" in the message and the page setup, "*#^" in
// session notes). A value that holds a separator, a marker text of its own
// or a line break that no marker covers would shift every field or line
// after it. Such a value is stored escaped:
//
//   U+241B (the visible symbol for ESC, "␛"), then the value with every
//   "#", "␛", line break (CR, LF, U+0085, U+2028, U+2029) and NUL, and
//   the blanks it ends with, written as "␛" and four upper-case hex digits
//   of the character ("␛0023" = "#", "␛0020" = " "). An escaped form thus
//   neither begins nor ends with a blank: a reader that takes a line
//   without the blanks around it reads the value whole.
//
// A value is escaped only when the plain form would not read back as the
// same value, so every file an earlier version wrote (which never starts a
// value with "␛") reads exactly as before. An escaped value holds no "#"
// and no line break, so an older reader sees it as one harmless field of
// text: it never splits a line or shifts a field.

#include <QChar>
#include <QString>
#include <QVarLengthArray>

namespace projectfile {

constexpr QChar kEscapeMark = QChar(0x241B);

inline const QString kFieldSeparator = QStringLiteral("#@#");

// Where a value stands, which decides what could break it.
enum class Place {
    Line,  // a whole line of its own (header, footer)
    // A whole line that readers take without the blanks around it (the
    // footer's status, dates and numbers, projectfile::footerValue): a
    // value that begins or ends with a blank is stored escaped.
    Word,
    Field, // a field of a "#@#"-joined line
};

// The stored form of a value. marker/breakText: the marker text that
// stands for the break character breakText in this value ("" for none);
// e.g. ("###", "\n") for project notes.
QString encodeValue(const QString& value, Place place, const QString& marker = QString(),
                    const QString& breakText = QString());

// The escaped form, whatever the value (for values that must never be
// taken for something else, such as a session date that reads like a tag).
QString escapeValue(const QString& value);

// The value of a stored form: an escaped form is unescaped, a plain one has
// marker turned back into breakText.
QString decodeValue(const QString& stored, const QString& marker = QString(),
                    const QString& breakText = QString());

// Field n (from 1) of a "#@#"-joined line, decoded; "" past the end.
QString fieldOf(const QString& line, int n, const QString& marker = QString(),
                const QString& breakText = QString());

// A "#@#"-joined line split once, for a reader that takes many of its
// fields: the same fields as fieldOf gives, without searching the line
// again for each one.
class LineFields {
public:
    explicit LineFields(QStringView line);
    // Field n (from 1) as stored; "" past the end.
    QString stored(int n) const;
    // The same, as a view of the line.
    QStringView view(int n) const;
    // How many fields the line has.
    int count() const { return int(starts_.size()); }

private:
    QStringView line_;
    QVarLengthArray<qsizetype, 16> starts_; // where each field begins
};
QString fieldOf(const LineFields& line, int n, const QString& marker = QString(),
                const QString& breakText = QString());

// A time of day as stored, without its seconds: a text with exactly two
// colons whose part before the first blank ends in a colon and two digits
// ("9:05:33 AM", "14:05:33") keeps that part less its last three
// characters, one blank and its AM/PM marker ("9:05 AM", "14:05 "). Any
// other text ("10:15:tbd") is kept as it is.
QString dropSeconds(const QString& timeText);

// The minutes or the pause of a session as stored: "0" for a number no
// session can have (beyond sessionMath::kMinutesLimit either way, or beyond
// the whole-number range), else the text as it is. Such a number would
// overflow the conversions and sums of the session arithmetic.
QString sessionMinutes(const QString& stored);

// "billed" when the word is "billed" in any letter case, else "notbilled".
QString billedWord(const QString& word);
bool isBilled(const QString& word);

} // namespace projectfile
