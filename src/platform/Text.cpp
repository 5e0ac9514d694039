#include "platform/Text.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QVarLengthArray>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace platform {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

double leadingNumber(const QString& text)
{
    // The number is gathered as ASCII and converted once: readers call this
    // for every amount of a file, and building a QString per character was
    // most of their time.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    QVarLengthArray<char, 64> num;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        // from_chars takes no "+": a plus sign is the value itself.
        if (text[i] == u'-')
            num.append('-');
        ++i;
    }
    bool digits = false;
    while (i < n && isDigit(text[i])) {
        num.append(char(text[i++].unicode()));
        digits = true;
    }
    if (i < n && text[i] == u'.') {
        qsizetype j = i + 1;
        while (j < n && isDigit(text[j]))
            ++j;
        if (j > i + 1 || digits) {
            num.append('.');
            for (qsizetype k = i + 1; k < j; ++k)
                num.append(char(text[k].unicode()));
            digits = true;
            i = j;
        }
    }
    if (!digits)
        return 0.0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        QVarLengthArray<char, 16> exp;
        exp.append('e');
        if (j < n && (text[j] == u'-' || text[j] == u'+'))
            exp.append(char(text[j++].unicode()));
        bool expDigits = false;
        while (j < n && isDigit(text[j])) {
            exp.append(char(text[j++].unicode()));
            expDigits = true;
        }
        if (expDigits)
            num.append(exp.constData(), exp.size());
    }
    double v = 0.0;
    const auto [end, error] = std::from_chars(num.constData(), num.constData() + num.size(), v);
    if (error != std::errc() || end != num.constData() + num.size() || !std::isfinite(v))
        return 0.0;
    return v;
}

// The digits of a (not negative, finite) rounded half away from zero to
// decimals places, with no point: the last `decimals` digits are the
// decimals. The rounding works on the shortest decimal text that reads back
// as the same double ("2.675" for the double nearest 2.675), not on the
// binary value: a number rounds as it was written, a value that already has
// no more decimals than asked comes back as it is (so a formatted amount
// read and formatted again never changes), and any size of number gives
// digits, never an exponent or letters.
QString roundedDigits(double a, int decimals)
{
    // Most amounts are whole cents (or whole units): then the answer is the
    // nearest integer of the scaled value, found without writing out the
    // shortest decimal form. Within this range a scaled value that lies this
    // close to an integer has decimals after the asked ones that are all 0
    // or all 9, so the rounding below would give the same digits.
    static constexpr double kPowers[] = {1, 10, 100, 1000, 10000};
    if (decimals >= 0 && decimals < int(std::size(kPowers))) {
        const double scaled = a * kPowers[decimals];
        if (scaled < 1e9) {
            const double nearest = std::round(scaled);
            if (std::fabs(scaled - nearest) < 1e-6) {
                QString digits = QString::number(qint64(nearest));
                while (digits.size() <= decimals)
                    digits.prepend(u'0');
                return digits;
            }
        }
    }
    const QString shortest = QString::number(a, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = shortest.indexOf(u'.');
    const QString whole = point < 0 ? shortest : shortest.left(point);
    QString fraction = point < 0 ? QString() : shortest.mid(point + 1);
    const bool up = fraction.size() > decimals && fraction.at(decimals) >= u'5';
    fraction.truncate(decimals);
    while (fraction.size() < decimals)
        fraction += u'0';
    QString digits = whole + fraction;
    if (up) {
        qsizetype i = digits.size() - 1;
        for (; i >= 0; --i) {
            if (digits.at(i) == u'9') {
                digits[i] = u'0';
                continue;
            }
            digits[i] = QChar(digits.at(i).unicode() + 1);
            break;
        }
        if (i < 0)
            digits.prepend(u'1');
    }
    return digits;
}

} // namespace

double val(const QString& text) { return leadingNumber(text); }

std::optional<qint64> wholeInRange(double value, qint64 min, qint64 max)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double t = std::trunc(value);
    // Exactly -2^63 .. 2^63 (exclusive) converts; compare before converting,
    // since converting a double outside the range is undefined.
    constexpr double kTwo63 = 9223372036854775808.0;
    if (t < -kTwo63 || t >= kTwo63)
        return std::nullopt;
    const qint64 whole = static_cast<qint64>(t);
    if (whole < min || whole > max)
        return std::nullopt;
    return whole;
}

std::optional<qint64> wholeInRange(const QString& text, qint64 min, qint64 max)
{
    return wholeInRange(val(text), min, max);
}

qint64 intVal(const QString& text)
{
    return wholeInRange(text, std::numeric_limits<qint64>::min(),
                        std::numeric_limits<qint64>::max())
        .value_or(0);
}

namespace {
QString formatted(double value, const QString& pattern);
} // namespace

QString format(double value, const QString& pattern)
{
    // Lists and files format the same few amounts over and over (a rate,
    // the amount of an hour's session, a tax of 0.00): the latest results
    // are kept, by value and pattern, in a small table of this thread.
    struct Entry {
        bool used = false;
        quint64 bits = 0;
        QString pattern;
        QString result;
    };
    constexpr std::size_t kSize = 512;
    thread_local std::array<Entry, kSize> table;
    quint64 bits = 0;
    static_assert(sizeof(bits) == sizeof(value));
    std::memcpy(&bits, &value, sizeof(bits));
    const std::size_t slot = std::size_t((bits ^ (bits >> 29) ^ (bits >> 47)) * 0x9E3779B97F4A7C15ull >> 55)
                             ^ std::size_t(pattern.size());
    Entry& e = table[slot % kSize];
    if (e.used && e.bits == bits && e.pattern == pattern)
        return e.result;
    QString result = formatted(value, pattern);
    e.used = true;
    e.bits = bits;
    e.pattern = pattern;
    e.result = result;
    return result;
}

namespace {

QString formatted(double value, const QString& pattern)
{
    if (!std::isfinite(value))
        value = 0.0;

    // Locate the numeric section: from the first digit placeholder to the
    // last, with ',' and '.' inside it. Quoted characters are literals.
    int first = -1, last = -1;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'\\') {
            ++i;
            continue;
        }
        if (c == u'#' || c == u'0') {
            if (first < 0)
                first = i;
            last = i;
        }
    }

    int intMin = 0, decMax = 0, decMin = 0;
    bool grouping = false, seenPoint = false;
    if (first >= 0) {
        for (int i = first; i <= last; ++i) {
            const QChar c = pattern[i];
            if (c == u'.') {
                seenPoint = true;
            } else if (c == u',') {
                if (!seenPoint)
                    grouping = true;
            } else if (c == u'0') {
                if (seenPoint) {
                    ++decMax;
                    decMin = decMax;
                } else {
                    ++intMin;
                }
            } else if (c == u'#') {
                if (seenPoint)
                    ++decMax;
            }
        }
    }

    const bool negative = value < 0;
    QString digits = roundedDigits(std::fabs(value), decMax);
    while (digits.size() <= decMax)
        digits.prepend(u'0');
    QString intPart = digits.left(digits.size() - decMax);
    QString decPart = digits.right(decMax);
    // Strip optional trailing decimals.
    while (decPart.size() > decMin && decPart.endsWith(u'0'))
        decPart.chop(1);
    // Integer part: drop leading zeros down to the required count.
    while (intPart.size() > 1 && intPart.startsWith(u'0'))
        intPart.remove(0, 1);
    if (intPart == QLatin1String("0") && intMin == 0)
        intPart.clear();
    while (intPart.size() < intMin)
        intPart.prepend(u'0');
    if (grouping && intPart.size() > 3) {
        QString grouped;
        const int n = intPart.size();
        for (int i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0)
                grouped += u',';
            grouped += intPart[i];
        }
        intPart = grouped;
    }
    QString number = intPart;
    if (!decPart.isEmpty())
        number += u'.' + decPart;
    bool showsZero = true;
    for (const QChar c : digits)
        showsZero = showsZero && c == u'0';

    QString out;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'\\') {
            if (i + 1 < pattern.size())
                out += pattern[++i];
            continue;
        }
        if (first >= 0 && i == first) {
            out += number;
            i = last;
            continue;
        }
        if (c == u'-') {
            if (negative && !showsZero)
                out += u'-';
            continue;
        }
        if (c == u'+') {
            out += (negative && !showsZero) ? u'-' : u'+';
            continue;
        }
        if (first < 0 && (c == u'.' || c == u','))
            continue;
        out += c;
    }
    return out;
}

// Separators are matched without regard to letter case. A separator of
// ASCII signs and digits ("#@#", a tab) has no case, and the plain search
// finds exactly the same places much faster.
Qt::CaseSensitivity separatorCase(const QString& sep)
{
    for (const QChar c : sep)
        if (c.unicode() >= 128 || c.isLetter())
            return Qt::CaseInsensitive;
    return Qt::CaseSensitive;
}
} // namespace

QString nthField(const QString& text, const QString& sep, int n)
{
    if (n < 1 || sep.isEmpty())
        return n == 1 && sep.isEmpty() ? text : QString();
    const Qt::CaseSensitivity cs = separatorCase(sep);
    qsizetype start = 0;
    for (int field = 1;; ++field) {
        const qsizetype at = text.indexOf(sep, start, cs);
        if (field == n)
            return at < 0 ? text.mid(start) : text.mid(start, at - start);
        if (at < 0)
            return QString();
        start = at + sep.size();
    }
}

int countFields(const QString& text, const QString& sep)
{
    if (text.isEmpty())
        return 0;
    if (sep.isEmpty())
        return 1;
    const Qt::CaseSensitivity cs = separatorCase(sep);
    int count = 1;
    qsizetype start = 0;
    for (;;) {
        const qsizetype at = text.indexOf(sep, start, cs);
        if (at < 0)
            return count;
        ++count;
        start = at + sep.size();
    }
}

int compareText(const QString& a, const QString& b)
{
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool sameText(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

QString nameKey(const QString& name)
{
    // Unicode's canonical caseless match: decomposed, folded, decomposed
    // again (folding can give characters that decompose further).
    return name.normalized(QString::NormalizationForm_D)
        .toCaseFolded()
        .normalized(QString::NormalizationForm_D);
}

bool sameName(const QString& a, const QString& b)
{
    return a == b || nameKey(a) == nameKey(b);
}

QStringList distinctTexts(const QStringList& texts)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString& t : texts) {
        const QString key = t.toCaseFolded();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out << t;
    }
    return out;
}

QString encodeLineBreaks(const QString& text, const QString& separator)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            out += separator;
        } else if (c == u'\n' || c == QChar(0x2028) || c == QChar(0x2029)) {
            out += separator;
        } else {
            out += c;
        }
    }
    return out;
}

QString hexText(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }

std::optional<QByteArray> bytesOfHex(const QString& text)
{
    const QByteArray bytes = QByteArray::fromHex(text.toLatin1());
    if (bytes.size() * 2 != text.size())
        return std::nullopt;
    return bytes;
}

QString decodeLineBreaks(const QString& text, const QString& separator)
{
    if (separator.isEmpty())
        return text;
    QString out = text;
    out.replace(separator, QStringLiteral("\n"));
    return out;
}

} // namespace platform

namespace platform {

namespace {

// The finalizer of splitmix64: every bit of the input reaches every bit of
// the output.
quint64 mixBits(quint64 x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

} // namespace

quint64 stableHash(QStringView text, quint64 salt)
{
    // FNV-1a over the UTF-16 code units, then mixed with the salt.
    quint64 h = 0xcbf29ce484222325ULL;
    for (const QChar c : text) {
        h ^= c.unicode();
        h *= 0x100000001b3ULL;
    }
    const quint64 out = mixBits(h ^ mixBits(salt + 0x9e3779b97f4a7c15ULL));
    return out == 0 ? 1 : out;
}

QString sentenceStart(QString text)
{
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

QString hex64(quint64 value)
{
    static const char digits[] = "0123456789abcdef";
    QString out(16, Qt::Uninitialized);
    QChar* at = out.data() + 16;
    for (int i = 0; i < 16; ++i, value >>= 4)
        *--at = QLatin1Char(digits[value & 0xf]);
    return out;
}

quint64 readHex64(QStringView text)
{
    // A file holds one for each row it reads: a table, not a test for each
    // range, says what each character is worth (0xff: no hex digit).
    static constexpr auto kDigit = [] {
        std::array<quint8, 128> t{};
        t.fill(0xff);
        for (int c = 0; c < 10; ++c)
            t[size_t('0' + c)] = quint8(c);
        for (int c = 0; c < 6; ++c)
            t[size_t('a' + c)] = quint8(10 + c);
        return t;
    }();
    if (text.size() != 16)
        return 0;
    quint64 value = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const quint8 digit = u < 128 ? kDigit[u] : quint8(0xff);
        if (digit == 0xff)
            return 0;
        value = (value << 4) | digit;
    }
    return value;
}

} // namespace platform
