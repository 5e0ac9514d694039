#include "invoice/InvoiceText.h"

#include "platform/Text.h"
#include "projectwindow/Totals.h"

#include <cmath>

namespace invoiceModule {

using sessionMath::cell;
namespace sessionCol = sessionMath::sessionCol;

// ---- Money --------------------------------------------------------------

double amountOf(const QString& text, const QString& currency)
{
    return totals::cellAmount(text, currency);
}

QString moneyText(const QString& currency, double value, const QString& pattern)
{
    const QString digits = platform::format(std::fabs(value), pattern);
    // The sign goes with the amount as written: -0.004 prints as 0.00.
    const bool negative = value < 0 && platform::format(-value, pattern) != platform::format(0.0, pattern);
    return (negative ? QStringLiteral("-") : QString()) + currency + digits;
}

QString withCurrency(const QString& currency, const QString& amountText)
{
    const QString t = amountText.trimmed();
    if (t.startsWith(u'-'))
        return QStringLiteral("-") + currency + t.mid(1).trimmed();
    return currency + t;
}

bool euroLabel(const InvoiceProject& p)
{
    return p.currencyLabel == QString::fromUtf8("€");
}

QString labelMoney(const InvoiceProject& p, const QString& labelText, const QString& currency)
{
    if (euroLabel(p))
        return labelText; // the window's own text (euroFormat leaves it as it is)
    const double value = amountOf(labelText, currency);
    return moneyText(QString(), value);
}

QString invoiceCurrency(const InvoiceProject& p, const QString& prefCurrency)
{
    if (!p.myCurrency.isEmpty())
        return p.myCurrency;
    if (!prefCurrency.isEmpty())
        return prefCurrency;
    return QStringLiteral("$");
}

// ---- Category totals ----------------------------------------------------

namespace {

// Each text once, letter case ignored, the first spelling kept.
QStringList distinct(const QStringList& texts)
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

} // namespace

QStringList doCategories(const InvoiceProject& p)
{
    return distinct(p.categories);
}

QList<ListRow> copyCategorySessions(const InvoiceProject& p, const QString& name)
{
    QList<ListRow> rows;
    for (const ListRow& r : p.sessions) {
        if (!r.checked && platform::sameText(cell(r, sessionCol::Category), name))
            rows << r;
    }
    return rows;
}

QString getCategoryTotal(const InvoiceProject& p, const QString& name, const QString& currency)
{
    double sum = 0;
    for (const ListRow& r : copyCategorySessions(p, name))
        sum += amountOf(cell(r, sessionCol::Amount), currency);
    return moneyText(currency, sum, kGroupedMoneyPattern);
}

// ---- Sessions summary ---------------------------------------------------

namespace {

QString summaryLine(const QString& label, qint64 minutes, const QString& rate, double amount,
                    const QString& currency)
{
    const qint64 part = minutes % 60;
    return label + QStringLiteral(": ") + QString::number(minutes / 60) + QStringLiteral(":")
        + (part < 10 ? QStringLiteral("0") : QString()) + QString::number(part) + QStringLiteral(" at ")
        + currency + rate + QStringLiteral("/hr = ") + moneyText(currency, amount);
}

// Minutes are counted whole, the fraction dropped toward zero.
qint64 wholeMinutes(double minutes) { return qint64(std::trunc(minutes)); }

} // namespace

SessionsSummary doSummaryString(const InvoiceProject& p, const QStringList& descriptions,
                                const QString& currency)
{
    SessionsSummary s;
    const QStringList regular = distinct(descriptions);
    for (const QString& d : regular) {
        qint64 minutes = 0;
        double amount = 0;
        QString rate;
        for (int row = 0; row < p.sessions.size(); ++row) {
            const ListRow& r = p.sessions[row];
            if (r.checked || !platform::sameText(cell(r, sessionCol::Description), d))
                continue;
            s.theRows += QString::number(row) + u',';
            s.rows.insert(row);
            rate = cell(r, sessionCol::Rate);
            minutes = wholeMinutes(double(minutes) + platform::val(cell(r, sessionCol::Minutes)));
            amount += amountOf(cell(r, sessionCol::Amount), currency);
        }
        if (minutes > 0)
            s.groupLines << summaryLine(d, minutes, rate, amount, currency);
    }
    for (int row = 0; row < p.sessions.size(); ++row) {
        const ListRow& r = p.sessions[row];
        if (r.checked || s.rows.contains(row))
            continue;
        s.othersHeading = true;
        const qint64 minutes = wholeMinutes(platform::val(cell(r, sessionCol::Minutes)));
        if (minutes > 0)
            s.otherLines << summaryLine(cell(r, sessionCol::Description), minutes,
                                        cell(r, sessionCol::Rate),
                                        amountOf(cell(r, sessionCol::Amount), currency), currency);
    }
    return s;
}

QSet<int> summaryRows(const QString& theRows)
{
    QSet<int> rows;
    for (const QString& item : theRows.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int row = item.trimmed().toInt(&ok);
        if (ok)
            rows.insert(row);
    }
    return rows;
}

} // namespace invoiceModule
