#include "projectfile/FileValues.h"

#include "platform/Text.h"
#include "projectwindow/SessionMath.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace projectfile {

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar(0x85) || c == QChar(0x2028) ||
           c == QChar(0x2029);
}

bool mustEscapeChar(QChar c)
{
    return c == u'#' || c == kEscapeMark || c == QChar(0) || isLineBreak(c);
}

// The blanks QString::trimmed takes off either end of a line.
bool isBlank(QChar c) { return c.isSpace(); }

bool hasBlankAtAnEnd(const QString& value)
{
    return !value.isEmpty() && (isBlank(value.front()) || isBlank(value.back()));
}

QString escaped(const QString& value)
{
    // The blanks the value ends with; those it begins with follow the
    // mark, which no reader takes off.
    qsizetype blanksFrom = value.size();
    while (blanksFrom > 0 && isBlank(value[blanksFrom - 1]))
        --blanksFrom;
    QString out;
    out.reserve(value.size() + 8);
    out += kEscapeMark;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (mustEscapeChar(c) || i >= blanksFrom)
            out += kEscapeMark + QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    return -1;
}

QString unescaped(const QString& stored)
{
    QString out;
    out.reserve(stored.size());
    const qsizetype n = stored.size();
    for (qsizetype i = 1; i < n; ++i) {
        const QChar c = stored[i];
        if (c == kEscapeMark && i + 4 < n) {
            int code = 0;
            bool ok = true;
            for (int k = 1; k <= 4 && ok; ++k) {
                const int d = hexDigit(stored[i + k]);
                ok = d >= 0;
                code = code * 16 + d;
            }
            if (ok) {
                out += QChar(char16_t(code));
                i += 4;
                continue;
            }
        }
        out += c; // a damaged escape is kept as text
    }
    return out;
}

QString plainDecode(const QString& stored, const QString& marker, const QString& breakText)
{
    if (marker.isEmpty() || !stored.contains(marker))
        return stored;
    QString out = stored;
    out.replace(marker, breakText);
    return out;
}

} // namespace

QString escapeValue(const QString& value) { return escaped(value); }

QString encodeValue(const QString& value, Place place, const QString& marker,
                    const QString& breakText)
{
    // Most values hold no "#", no line break and nothing else that could be
    // taken for a separator or a marker (every marker holds a "#"): they
    // are stored as they are, without the checks below.
    const auto allLineBreaks = [](const QString& t) {
        return std::all_of(t.begin(), t.end(), [](QChar c) { return isLineBreak(c); });
    };
    if (place == Place::Word && hasBlankAtAnEnd(value))
        return escaped(value);
    if ((marker.isEmpty() || marker.contains(u'#')) && allLineBreaks(breakText)
        && std::none_of(value.begin(), value.end(), [](QChar c) { return mustEscapeChar(c); }))
        return value;
    QString plain = value;
    if (!marker.isEmpty() && !breakText.isEmpty())
        plain.replace(breakText, marker);
    bool safe = !plain.startsWith(kEscapeMark);
    for (qsizetype i = 0; safe && i < plain.size(); ++i)
        safe = !isLineBreak(plain[i]) && plain[i] != QChar(0);
    if (safe && place == Place::Field)
        // "#@" at the end would join the separator that follows ("a#@" +
        // "#@#" reads as "a" and "@#...").
        safe = !plain.contains(kFieldSeparator) && !plain.endsWith(QStringLiteral("#@"));
    if (safe && plainDecode(plain, marker, breakText) != value)
        safe = false;
    return safe ? plain : escaped(value);
}

QString decodeValue(const QString& stored, const QString& marker, const QString& breakText)
{
    if (stored.startsWith(kEscapeMark))
        return unescaped(stored);
    return plainDecode(stored, marker, breakText);
}

QString fieldOf(const QString& line, int n, const QString& marker, const QString& breakText)
{
    return decodeValue(platform::nthField(line, kFieldSeparator, n), marker, breakText);
}

LineFields::LineFields(QStringView line) : line_(line)
{
    // The separator "#@#" is found left to right, each match taking its
    // three characters, as nthField finds it.
    starts_.append(0);
    const QStringView text = line;
    const qsizetype n = text.size();
    for (qsizetype at = text.indexOf(u'#'); at >= 0 && at + 2 < n; at = text.indexOf(u'#', at)) {
        if (text[at + 1] == u'@' && text[at + 2] == u'#') {
            at += 3;
            starts_.append(at);
        } else {
            ++at;
        }
    }
}

QStringView LineFields::view(int n) const
{
    if (n < 1 || n > starts_.size())
        return QStringView();
    const qsizetype start = starts_.at(n - 1);
    const qsizetype end = n < starts_.size() ? starts_.at(n) - kFieldSeparator.size() : line_.size();
    return line_.mid(start, end - start);
}

QString LineFields::stored(int n) const
{
    if (n < 1 || n > starts_.size())
        return QString();
    const qsizetype start = starts_.at(n - 1);
    const qsizetype end = n < starts_.size() ? starts_.at(n) - kFieldSeparator.size() : line_.size();
    const QStringView text = line_.mid(start, end - start);
    // Most fields repeat one read before (a date, a time of day, a length,
    // a rate, an amount, the billed word, the category): such a field
    // shares the text read then instead of holding a copy of its own. Each
    // column keeps a small table of the texts it read last, by hash; a
    // project of ten thousand rows then holds a fraction of the strings and
    // is read, shown and freed faster. Long texts (descriptions, notes)
    // rarely repeat and are not kept.
    constexpr int kColumns = 16;
    constexpr std::size_t kSlots = 256;
    constexpr qsizetype kLongest = 24;
    if (n > kColumns || text.size() > kLongest)
        return text.toString();
    thread_local std::vector<QString> kept(kColumns * kSlots);
    QString& slot = kept[std::size_t(n - 1) * kSlots + (qHash(text) & (kSlots - 1))];
    if (slot.size() != text.size() || slot != text)
        slot = text.toString();
    return slot;
}

QString fieldOf(const LineFields& line, int n, const QString& marker, const QString& breakText)
{
    QString stored = line.stored(n);
    // A plain value without a marker is the value itself (decodeValue gives
    // it back unchanged); it is handed on without another copy.
    if (!stored.startsWith(kEscapeMark) && (marker.isEmpty() || !stored.contains(marker)))
        return stored;
    return decodeValue(stored, marker, breakText);
}

QString dropSeconds(const QString& timeText)
{
    if (timeText.count(u':') != 2)
        return timeText;
    const QString before = platform::nthField(timeText, QStringLiteral(" "), 1);
    // Only real seconds go: a colon and two digits at the end of the time.
    // Anything else ("10:15:tbd") is no time with seconds and is kept, or it
    // would lose three characters on every open.
    const qsizetype n = before.size();
    if (n < 3 || before.at(n - 3) != u':' || !before.at(n - 2).isDigit() ||
        !before.at(n - 1).isDigit() || before.at(n - 2).unicode() > 127 ||
        before.at(n - 1).unicode() > 127)
        return timeText;
    const QString marker = platform::nthField(timeText, QStringLiteral(" "), 2);
    return before.left(n - 3) + u' ' + marker;
}

QString sessionMinutes(const QString& stored)
{
    const auto whole = platform::wholeInRange(stored, -sessionMath::kMinutesLimit,
                                              sessionMath::kMinutesLimit);
    return whole ? stored : QStringLiteral("0");
}

bool isBilled(const QString& word) { return platform::sameText(word, QStringLiteral("billed")); }

QString billedWord(const QString& word)
{
    return isBilled(word) ? QStringLiteral("billed") : QStringLiteral("notbilled");
}

} // namespace projectfile
