#include "platform/Amount.h"

#include "platform/Text.h"

#include <QLocale>
#include <QRegularExpression>

#include <charconv>
#include <optional>

namespace platform {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isSeparator(QChar c) { return c == u',' || c == u'.'; }
bool isPrefix(QChar c) { return c.isLetter() || c.category() == QChar::Symbol_Currency || c.isSpace(); }

// A currency written in letters keeps the point of its abbreviation: in
// "Rs.500" and "Fr. 45" the point ends "Rs." and "Fr.", never begins the
// decimals. After a sign ("$.50") a point is the decimal mark.
bool isAbbreviationPoint(const QString& t, qsizetype i)
{
    return i > 0 && t[i] == u'.' && t[i - 1].isLetter();
}

// Digits from i on, stopping at the first character that is not one.
qsizetype digitRun(const QString& t, qsizetype i)
{
    qsizetype n = 0;
    while (i + n < t.size() && isDigit(t[i + n]))
        ++n;
    return n;
}

// The value of an amount written as the files and lists write them, digits
// with at most one decimal point ("60.00", "-12.5", "90"), read at once;
// nullopt for any other text. Such a text means the same to the full rules
// below: its one point is always the decimal mark.
std::optional<double> plainDecimal(const QString& text)
{
    const qsizetype n = text.size();
    if (n == 0 || n > 32)
        return std::nullopt;
    char ascii[33];
    qsizetype i = 0;
    if (text[0] == u'-' || text[0] == u'+')
        ++i;
    const qsizetype firstDigit = i;
    bool point = false;
    for (qsizetype k = i; k < n; ++k) {
        const QChar c = text[k];
        if (c == u'.' && !point && k > firstDigit && k + 1 < n) {
            point = true;
            continue;
        }
        if (!isDigit(c))
            return std::nullopt;
    }
    if (firstDigit == n)
        return std::nullopt;
    qsizetype len = 0;
    for (qsizetype k = text[0] == u'+' ? 1 : 0; k < n; ++k)
        ascii[len++] = char(text[k].unicode());
    double v = 0;
    const auto [end, error] = std::from_chars(ascii, ascii + len, v);
    if (error != std::errc() || end != ascii + len)
        return std::nullopt;
    return v;
}

struct Parsed {
    double value = 0;
    bool whole = false; // nothing but the amount stood in the text
    // For typed texts only (the readers of files and labels skip them):
    QString currency; // what stood before the number, trimmed
    QString number;   // the number as written, from its first digit or mark
};

// Up to three digits (the first not 0), one separator and three digits:
// "1,250" is 1250 to a writer who groups thousands with a comma and 1.25 to
// one who writes a decimal comma.
bool readsTwoWays(const QString& number)
{
    const qsizetype mark = number.size() - 4;
    if (mark < 1 || mark > 3 || !isSeparator(number[mark]) || number[0] == u'0')
        return false;
    for (qsizetype i = 0; i < number.size(); ++i)
        if (i != mark && !isDigit(number[i]))
            return false;
    return true;
}

Parsed parse(const QString& text, bool typed)
{
    // Amounts come typed by hand, pasted, or stored under another locale.
    // A currency in front is skipped; a separator followed by exactly three
    // digits and then another separator is a thousands separator (as is a
    // further one of the kind already seen grouping); any other separator
    // is the decimal mark and the number ends at the next one.
    if (const std::optional<double> plain = plainDecimal(text))
        return {*plain, true, QString(), !typed ? QString() : text[0] == u'-' || text[0] == u'+' ? text.mid(1) : text};
    QString t = text.trimmed();
    if (t.isEmpty())
        return {0.0, true, QString(), QString()};
    QString sign;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        sign = t.left(1);
        t = t.mid(1);
    }
    qsizetype start = 0;
    while (start < t.size() && (isPrefix(t[start]) || isAbbreviationPoint(t, start)))
        ++start;
    const QString currency = typed ? t.left(start).trimmed() : QString();
    if (start > 0 && start < t.size() && sign.isEmpty() && (t[start] == u'-' || t[start] == u'+'))
        sign = t.mid(start++, 1);
    if (start == t.size()
        || !(isDigit(t[start])
             || (isSeparator(t[start]) && start + 1 < t.size() && isDigit(t[start + 1]))))
        return {val(sign + t), false, currency, QString()}; // no number after the prefix

    QString number = sign;
    qsizetype i = start;
    QChar grouping;
    bool decimal = false;
    while (i < t.size()) {
        const QChar c = t[i];
        if (isDigit(c)) {
            number += c;
            ++i;
            continue;
        }
        if (!isSeparator(c) || decimal)
            break;
        const qsizetype n = digitRun(t, i + 1);
        const bool thenSeparator = i + 1 + n < t.size() && isSeparator(t[i + 1 + n]);
        // Three digits then another separator group the thousands; so do three
        // digits after the separator that grouped them before.
        if (n == 3 && number.size() > sign.size() && (thenSeparator || grouping == c)) {
            grouping = c; // a thousands separator: dropped
            ++i;
            continue;
        }
        if (c == grouping)
            break;
        if (n == 0) {
            // "12." is twelve; a mark with no digits after it ends the number.
            if (i + 1 == t.size() && number.size() > sign.size())
                ++i;
            break;
        }
        number += u'.';
        decimal = true;
        ++i;
    }
    const QString rest = t.mid(i);
    // What follows the number (an exponent, "%") is read as val reads it.
    return {val(number + rest), rest.isEmpty(), currency, typed ? t.mid(start, i - start) : QString()};
}

} // namespace

double amountValue(const QString& text) { return parse(text, false).value; }

// What a damaged file gives in a currency's place ("2026", "8", ".") is
// never taken off a figure, since where it would end and the figure begin
// cannot be told.
bool currencyStandsApart(const QString& currency)
{
    bool marked = false;
    for (const QChar c : currency) {
        if (c.isDigit())
            return false;
        marked = marked || c.isLetter() || c.category() == QChar::Symbol_Currency;
    }
    return marked;
}

QString currencyProblem(const QString& currency)
{
    if (currency.isEmpty())
        return QString();
    for (const QChar c : currency)
        if (c.isDigit())
            return QStringLiteral("holds a digit, which would be read as part of the figures it stands before");
    if (!currencyStandsApart(currency))
        return QStringLiteral("has neither a letter nor a currency sign, so the figures it stands before "
                              "could not be told from it");
    return QString();
}

QString currencyBeforeFigures(const QString& currency)
{
    return currencyStandsApart(currency) ? currency : QString();
}

namespace {

// The text without the currency in front ("-$5" gives "-5"; "Rs.500" in Rs
// gives "500", the abbreviation's point going with it); the text as it is
// when it does not begin with the currency.
QString withoutCurrency(const QString& text, const QString& currency)
{
    const QString t = text.trimmed();
    const QString c = currency.trimmed();
    if (!currencyStandsApart(c))
        return t;
    const bool negative = t.startsWith(u'-') && !c.startsWith(u'-');
    const qsizetype at = negative ? 1 : 0;
    if (!t.mid(at).startsWith(c, Qt::CaseInsensitive))
        return t;
    qsizetype end = at + c.size();
    if (end < t.size() && isAbbreviationPoint(t, end))
        ++end;
    const QString rest = t.mid(end).trimmed();
    return negative ? u'-' + rest : rest;
}

} // namespace

double amountValue(const QString& text, const QString& currency)
{
    return amountValue(withoutCurrency(text, currency));
}

namespace {

// The figure a text whose digits are grouped in a way the rules above do
// not read stands for, written plainly: grouped by blanks ("1 250,00", a
// no-break or thin space too) or apostrophes ("1'250.00") in thousands, or
// in lakhs ("1,25,000", "1.25.000,50"); the mark that is not the grouping
// one is the decimal mark. "1250.00", "125000", "125000.50"; "" for any
// other text. A currency and a sign may stand before the number.
QString groupedPlainly(const QString& text)
{
    static const QRegularExpression grouped(QStringLiteral(
        "^(?:\\d{1,3}(?:[ \\x{00A0}\\x{2009}\\x{202F}]\\d{3})+(?:[.,]\\d+)?"
        "|\\d{1,3}(?:['\\x{2019}]\\d{3})+(?:[.,]\\d+)?"
        "|\\d{1,2}(?:,\\d{2})+,\\d{3}(?:\\.\\d+)?"
        "|\\d{1,2}(?:\\.\\d{2})+\\.\\d{3}(?:,\\d+)?)$"));
    QString t = text.trimmed();
    QString sign;
    const auto takeSign = [&] {
        if (sign.isEmpty() && (t.startsWith(u'-') || t.startsWith(u'+'))) {
            sign = t.left(1);
            t = t.mid(1).trimmed();
        }
    };
    takeSign();
    qsizetype start = 0;
    while (start < t.size() && (isPrefix(t[start]) || isAbbreviationPoint(t, start)))
        ++start;
    t = t.mid(start);
    takeSign();
    if (!grouped.match(t).hasMatch())
        return QString();
    QChar group;
    QString plain = sign == QStringLiteral("-") ? sign : QString();
    for (const QChar c : t) {
        if (isDigit(c))
            plain += c;
        else if (group.isNull())
            group = c;
        else if (c != group)
            plain += u'.';
    }
    return plain;
}

} // namespace

TypedAmount readTypedAmount(const QString& text)
{
    const Parsed p = parse(text, true);
    if (!p.whole) {
        // Digits grouped otherwise are answered with how to write them.
        if (const QString plain = groupedPlainly(text); !plain.isEmpty())
            return {std::nullopt, kGroupedOtherwise + QStringLiteral(": write ") + plain, p.currency};
        return {std::nullopt, kNotAnAmount, p.currency};
    }
    if (readsTwoWays(p.number)) {
        // Both readings, as the user would write each one.
        const QString sign = p.value < 0 ? QStringLiteral("-") : QString();
        const qsizetype mark = p.number.size() - 4;
        const QString units = p.number.left(mark);
        const QString fraction = p.number.mid(mark + 1);
        const QString asDecimal = units + u'.' + (fraction.endsWith(u'0') ? fraction.left(2) : fraction);
        return {std::nullopt,
                QStringLiteral("could be %1 or %2: write the one you mean").arg(sign + units + fraction, sign + asDecimal),
                p.currency};
    }
    return {p.value, QString(), p.currency};
}

TypedAmount readTypedAmount(const QString& text, const QString& currency)
{
    // The currency alone is no amount, as "$" alone is not.
    const QString amount = withoutCurrency(text, currency);
    if (amount.isEmpty() && !text.trimmed().isEmpty())
        return {std::nullopt, kNotAnAmount, currency.trimmed()};
    TypedAmount typed = readTypedAmount(amount);
    // "EUR 45" in a project charged in Fr. is not 45 Fr.; "Fr 45" is.
    const auto bare = [](QString c) {
        c.removeIf([](QChar ch) { return ch.isSpace() || ch == u'.'; });
        return c;
    };
    // A project with no currency of its own takes any; one whose currency
    // cannot be told from a figure ("." from a damaged file) matches none,
    // so that it never turns the refusal off.
    const QString own = bare(currency);
    const bool namesAnother = currencyStandsApart(currency) ? !sameText(bare(typed.currency), own)
                                                            : !currency.trimmed().isEmpty();
    if (typed.value && !typed.currency.isEmpty() && namesAnother) {
        typed.value.reset();
        typed.problem = kOtherCurrency + QStringLiteral(" \"%1\"").arg(currency.trimmed());
    }
    return typed;
}

TypedAmount readTypedPercent(const QString& text)
{
    // A percentage is never a sum of thousands: "8.875" and "8,875" are
    // 8.875 %, where an amount so written could be 8875.
    const Parsed p = parse(text, true);
    if (!p.whole)
        return {std::nullopt, kNotAPercentage, p.currency};
    if (!p.currency.isEmpty())
        return {std::nullopt, kPercentWithCurrency, p.currency};
    if (p.value < 0)
        return {std::nullopt, kBelowZero, QString()};
    return {p.value, QString(), QString()};
}

QString plainAmountText(double value, int decimals)
{
    // The fewest decimals that still read back as the value, at least the
    // ones asked for; nine at most, past which a figure is noise.
    QString text = QString::number(value, 'f', 9);
    const qsizetype point = text.indexOf(u'.');
    if (point < 0)
        return text; // not finite
    qsizetype keep = text.size();
    while (keep > point + 1 + decimals && text[keep - 1] == u'0')
        --keep;
    text.truncate(decimals > 0 || keep > point + 1 ? keep : point);
    if (text.startsWith(u'-') && amountValue(text) == 0)
        text.remove(0, 1);
    return text;
}

QString localCurrencySymbol() { return QLocale::system().currencySymbol(QLocale::CurrencySymbol); }

} // namespace platform
