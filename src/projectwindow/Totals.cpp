#include "projectwindow/Totals.h"

#include "platform/Text.h"

#include <cmath>

namespace totals {

using sessionMath::cell;
using sessionMath::setCell;
namespace sessionCol = sessionMath::sessionCol;

namespace {

QString signedTotal(double value) { return platform::format(value, kNegativeTotalPattern); }

double sumColumn(const QList<ListRow>& rows, int column, const QString& currency)
{
    double sum = 0;
    for (const ListRow& row : rows) {
        if (!row.checked)
            sum += cellAmount(cell(row, column), currency);
    }
    return sum;
}

} // namespace

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isSeparator(QChar c) { return c == u',' || c == u'.'; }

// Digits from i on, stopping at the first character that is not one.
int digitRun(const QString& t, int i)
{
    int n = 0;
    while (i + n < t.size() && isDigit(t[i + n]))
        ++n;
    return n;
}

} // namespace

double convertCommas(const QString& text)
{
    // Amounts come typed by hand, pasted, or stored under another locale:
    // "$12.00", "kr 12,5", "1,234.56", "1.234,56", "12,50". A currency in
    // front is skipped; a separator followed by exactly three digits and
    // then another separator is a thousands separator (as is a further one
    // of the kind already seen grouping); any other separator is the
    // decimal mark and the number ends at the next one.
    QString t = text.trimmed();
    QString sign;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        sign = t.left(1);
        t = t.mid(1);
    }
    int start = 0;
    while (start < t.size() && (t[start].isLetter() || t[start].category() == QChar::Symbol_Currency
                                || t[start].isSpace()))
        ++start;
    if (start > 0 && start < t.size() && sign.isEmpty() && (t[start] == u'-' || t[start] == u'+'))
        sign = t.mid(start++, 1);
    if (start == t.size() || !(isDigit(t[start]) || (isSeparator(t[start]) && start + 1 < t.size()
                                                     && isDigit(t[start + 1]))))
        return platform::val(sign + t); // no number after the prefix: whatever val reads

    QString number = sign;
    int i = start;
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
        const int n = digitRun(t, i + 1);
        const bool thenSeparator = i + 1 + n < t.size() && isSeparator(t[i + 1 + n]);
        const bool thenEnd = i + 1 + n >= t.size() || !isSeparator(t[i + 1 + n]);
        if (n == 3 && number.size() > sign.size()
            && (thenSeparator || (grouping == c && thenEnd))) {
            grouping = c; // a thousands separator: dropped
            ++i;
            continue;
        }
        if (c == grouping || n == 0)
            break;
        number += u'.';
        decimal = true;
        ++i;
    }
    // What follows the number (an exponent, "%") is read as val reads it.
    return platform::val(number + t.mid(i));
}

QString currencyText(const QString& projectCurrency, const QString& prefCurrency)
{
    return projectCurrency.isEmpty() ? prefCurrency : projectCurrency;
}

double cellAmount(const QString& text, const QString& currency)
{
    const QString t = text.trimmed();
    if (!currency.isEmpty() && t.startsWith(currency, Qt::CaseInsensitive))
        return convertCommas(t.mid(currency.size()));
    if (!currency.isEmpty() && t.startsWith(u'-') && t.mid(1).startsWith(currency, Qt::CaseInsensitive))
        return -convertCommas(t.mid(1 + currency.size()));
    return convertCommas(t);
}

QString signedMoney(double value)
{
    return platform::format(value, QStringLiteral("-#####0.00"));
}

QString normalizeRate(const QString& text)
{
    if (text.contains(u'.'))
        return text;
    return platform::format(convertCommas(text), kRowPattern);
}

// ---- Sessions -----------------------------------------------------------

SessionTotals recalcTotalMins2(QList<ListRow>& rows, const SessionOptions& options)
{
    SessionTotals t;
    const double projectRate = convertCommas(options.projectRate);
    double charges = 0;
    for (ListRow& row : rows) {
        if (row.checked)
            continue;
        const qint64 minutes =
            sessionMath::countedMinutes(cell(row, sessionCol::Minutes), options.rounding);
        t.minutes += minutes;
        const QString rateText = cell(row, sessionCol::Rate);
        const double rate = rateText.trimmed().isEmpty() ? projectRate : convertCommas(rateText);
        const double amount = double(minutes) * (rate / 60.0);
        setCell(row, sessionCol::Amount, signedMoney(amount));
        charges += amount;
    }
    t.timeText = sessionMath::hmText(t.minutes);
    t.beforeTax = charges;
    if (options.taxOn) {
        t.tax = charges * convertCommas(options.taxPercent) / 100.0;
        charges += *t.tax;
    }
    t.charges = charges;
    t.chargesText = signedMoney(charges);
    return t;
}

std::optional<SessionTotals> newerRecalcRow(QList<ListRow>& rows, qsizetype row,
                                            const SessionOptions& options)
{
    if (row < 0 || row >= rows.size())
        return std::nullopt;
    if (!sessionMath::recalcRowTime(rows[row], options.rounding))
        return std::nullopt;
    SessionTotals t = recalcTotalMins2(rows, options);
    sessionMath::convertToHM(rows, options.rounding);
    return t;
}

SessionTotals updateRows(QList<ListRow>& rows, const SessionOptions& options)
{
    for (ListRow& row : rows)
        sessionMath::recalcRowTime(row, options.rounding);
    sessionMath::convertToHM(rows, options.rounding);
    return recalcTotalMins2(rows, options);
}

qint64 uncheckedSessions(const QList<ListRow>& rows)
{
    double sum = 0;
    for (const ListRow& row : rows) {
        if (!row.checked)
            sum += convertCommas(cell(row, sessionCol::Amount));
    }
    if (!std::isfinite(sum) || std::fabs(sum) >= 9e18)
        return 0;
    return qint64(std::trunc(sum));
}

// ---- Item rows ----------------------------------------------------------

namespace {

struct TaxedAmount {
    double amount, tax, total;
};

TaxedAmount taxed(const ListRow& row, const QString& currency)
{
    const double amount = cellAmount(cell(row, itemCol::Amount), currency);
    const double percent = convertCommas(cell(row, itemCol::TaxPercent));
    const double tax = percent > 0 ? amount * (percent / 100.0) : 0.0;
    return {amount, tax, amount + tax};
}

} // namespace

void recalcExpenseRow(ListRow& row, const QString& currency)
{
    // A negative expense (a refund) keeps its sign in the amount and the
    // total; the tax shows its size.
    const TaxedAmount a = taxed(row, currency);
    setCell(row, itemCol::Tax, platform::format(a.tax, kRowPattern));
    setCell(row, itemCol::Total, signedMoney(a.total));
    setCell(row, itemCol::Amount, signedMoney(a.amount));
}

void recalcFlatRateRow(ListRow& row, const QString& currency)
{
    const TaxedAmount a = taxed(row, currency);
    setCell(row, itemCol::Tax, platform::format(a.tax, kRowPattern));
    setCell(row, itemCol::Total, signedMoney(a.total));
    setCell(row, itemCol::Amount, signedMoney(a.amount));
}

void recalcPaymentRow(ListRow& row, const QString& currency)
{
    setCell(row, itemCol::Amount, signedMoney(cellAmount(cell(row, itemCol::Amount), currency)));
}

void recalcFixedItem(ListRow& row, const QString& projectCurrency, const QString& prefCurrency)
{
    QString currency = currencyText(projectCurrency, prefCurrency);
    if (currency.isEmpty())
        currency = QStringLiteral("$");
    const double value = cellAmount(cell(row, itemCol::Amount), currency);
    setCell(row, itemCol::Amount, currency + signedMoney(value));
}

ListRow makeExpenseRow(const QString& date, const QString& description, const QString& amount,
                       const QString& percent)
{
    ListRow row;
    row.cells = QStringList{date, description, amount, percent, QString(), QString(), QString()};
    recalcExpenseRow(row, QString());
    return row;
}

ListTotal totalExpenses(const QList<ListRow>& rows, const QString& currency,
                        const QString& travelAmount)
{
    ListTotal t;
    t.sum = sumColumn(rows, itemCol::Total, currency) + convertCommas(travelAmount);
    t.text = signedTotal(t.sum);
    return t;
}

ListTotal totalFlatRates(const QList<ListRow>& rows, const QString& currency)
{
    ListTotal t;
    t.sum = sumColumn(rows, itemCol::Total, currency);
    t.text = signedTotal(t.sum);
    return t;
}

ListTotal totalPayments(const QList<ListRow>& rows, const QString& currency)
{
    ListTotal t;
    t.sum = sumColumn(rows, itemCol::Amount, currency);
    t.text = signedTotal(t.sum);
    return t;
}

// ---- Travel and grand total ---------------------------------------------

QString travelExpense(const QString& distance, const QString& rate, bool taxOn,
                      const QString& taxPercent)
{
    double amount = convertCommas(rate) * convertCommas(distance);
    if (taxOn)
        amount += amount * (convertCommas(taxPercent) / 100.0);
    return signedTotal(amount);
}

GrandTotal doGrandTotal(const GrandTotalInputs& in)
{
    GrandTotal g;
    g.amount = convertCommas(in.charges) + convertCommas(in.expenses) + convertCommas(in.flatRate)
        - convertCommas(in.payments) + convertCommas(in.balance) - convertCommas(in.discount);
    g.text = signedTotal(g.amount);
    return g;
}

// ---- Everything at once -------------------------------------------------

ProjectTotals recalcProject(QList<ListRow>& sessions, QList<ListRow>& expenses,
                            QList<ListRow>& flatRates, QList<ListRow>& payments,
                            const ProjectOptions& options)
{
    ProjectTotals t;
    t.sessions = updateRows(sessions, options.sessions);
    for (ListRow& row : expenses)
        recalcExpenseRow(row, options.currency);
    for (ListRow& row : flatRates)
        recalcFlatRateRow(row, options.currency);
    for (ListRow& row : payments)
        recalcPaymentRow(row, options.currency);
    t.expenses = totalExpenses(expenses, options.currency, options.travelAmount);
    t.flatRates = totalFlatRates(flatRates, options.currency);
    t.payments = totalPayments(payments, options.currency);
    t.grand = doGrandTotal({t.sessions.chargesText, t.expenses.text, t.flatRates.text,
                            t.payments.text, options.balance, options.discount});
    return t;
}

} // namespace totals
