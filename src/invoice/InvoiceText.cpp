/*
 * Turns a project's sessions and label texts into the strings an invoice shows. Amounts enter as
 * text through amountOf, are summed or compared as numbers, and leave through moneyText, which
 * settles sign, currency and pattern in one place. No function keeps state; the project and
 * currency are passed in, and only the time charge captions come from the preferences. The
 * category functions share groupOf, so the group names and their totals agree on where a session
 * belongs. The summary first collects rows by description and rate, then treats the unbilled rows
 * left over as others.
 */
#include "invoice/InvoiceText.h"

#include "platform/Amount.h"
#include "platform/Text.h"
#include "settings/Globals.h"
#include "projectwindow/Totals.h"

#include <algorithm>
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
    // Formatted without its sign, since a minus written by the pattern would land between the
    // currency and the digits.
    const QString digits = platform::format(std::fabs(value), pattern);
    // The sign goes with the amount as written: -0.004 prints as 0.00.
    const bool negative = value < 0 && platform::format(-value, pattern) != platform::format(0.0, pattern);
    return (negative ? QStringLiteral("-") : QString()) + currency + digits;
}

bool showsMoney(double value)
{
    // Compares the printed texts, not the numbers, so the threshold follows the pattern's
    // rounding: 0.004 and 0 both print as "0.00" and give false.
    return moneyText(QString(), value) != moneyText(QString(), 0);
}

QString withCurrency(const QString& currency, const QString& amountText)
{
    const QString t = amountText.trimmed();
    // The second trim drops a space after the minus, so "- 20" with "$" gives "-$20".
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
    // Written without a currency but with any minus in front, the form withCurrency expects.
    return moneyText(QString(), value);
}

QString invoiceCurrency(const InvoiceProject& p, const QString& prefCurrency)
{
    // Every figure of the invoice has the currency right before it: one that
    // cannot be told from a figure ("-", ".") is printed nowhere, and read
    // off no figure either, as the window reads it.
    return totals::printedCurrency(p.myCurrency, prefCurrency, QStringLiteral("$"));
}

// ---- Time charges -------------------------------------------------------

QString percentText(const QString& typed)
{
    // Every decimal the tax is computed with: "7.125" is not "7.13", whose
    // tax the client would work out a cent higher.
    QString text = QString::number(totals::taxPercentValue(typed), 'f', 6);
    // The six fixed decimals guarantee a point, which stops this loop: "10.000000" shrinks to
    // "10." and then "10", keeping the zero of the ten.
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    // A tiny negative such as -0.0000001 is written "-0.000000" and trimmed to "-0".
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

QStringList timeChargeLines(const InvoiceProject& p, const QString& currency)
{
    const totals::ChargesTax charges = totals::chargesTax(p.sessions, p.timeCharges, currency);
    // A charged session keeps the lines even when the total prints as zero.
    if (!charges.charged && !showsMoney(charges.total))
        return {};
    const auto line = [&currency](const QString& caption, double value) {
        return caption + QStringLiteral(" = ") + moneyText(currency, value);
    };
    if (!p.taxOn)
        return {line(PrefsModule::gTimeChargesText, charges.total)};
    return {line(PrefsModule::gTimeChargesText, charges.beforeTax),
            line(PrefsModule::gTaxText + QStringLiteral(" (") + percentText(p.taxPercent) + QStringLiteral("%)"),
                 charges.tax),
            line(PrefsModule::gTotalTimeChargesText, charges.total)};
}

// ---- Category totals ----------------------------------------------------

namespace {

// The group a session is counted in: its listed category, else "Other".
QString groupOf(const InvoiceProject& p, const ListRow& r)
{
    // Returns the list's spelling, not the cell's, so sessions typed "design" and "DESIGN" both
    // come back as a listed "Design".
    const QString category = cell(r, sessionCol::Category);
    for (const QString& name : p.categories)
        if (platform::sameText(category, name))
            return name;
    return kOtherGroup;
}

} // namespace

QStringList doCategories(const InvoiceProject& p)
{
    QStringList groups = p.categories;
    for (const ListRow& r : p.sessions) {
        if (!r.checked && groupOf(p, r) == kOtherGroup) {
            groups << kOtherGroup;
            break;
        }
    }
    return platform::distinctTexts(groups);
}

QList<ListRow> copyCategorySessions(const InvoiceProject& p, const QString& name)
{
    QList<ListRow> rows;
    for (const ListRow& r : p.sessions) {
        // Letter case is ignored here too, so a listed "other" and the fallback "Other" gather the
        // same sessions.
        if (!r.checked && platform::sameText(groupOf(p, r), name))
            rows << r;
    }
    return rows;
}

QString getCategoryTotal(const InvoiceProject& p, const QString& name, const QString& currency)
{
    // Rounded only when printed; a group without unbilled sessions gives a zero amount.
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
    // Padded to two digits: 125 minutes at "60" for 125 reads "2:05 at $60/hr = $125.00".
    const qint64 part = minutes % 60;
    return label + QStringLiteral(": ") + QString::number(minutes / 60) + QStringLiteral(":")
        + (part < 10 ? QStringLiteral("0") : QString()) + QString::number(part) + QStringLiteral(" at ")
        + currency + rate + QStringLiteral("/hr = ") + moneyText(currency, amount);
}

// The minutes a session's amount is priced from: its Minutes cell, rounded
// as the row's times were worked out.
qint64 pricedMinutes(const ListRow& r)
{
    return sessionMath::countedMinutes(cell(r, sessionCol::Minutes));
}

} // namespace

SessionsSummary doSummaryString(const InvoiceProject& p, const QStringList& descriptions,
                                const QString& currency)
{
    SessionsSummary s;
    // A description repeated here would add its rows to theRows, and its lines to the summary,
    // twice.
    const QStringList regular = platform::distinctTexts(descriptions);
    for (const QString& d : regular) {
        // One group per rate the description was charged at, in the order
        // the rates first appear: a line's time at its rate is its amount.
        struct RateGroup {
            double rate = 0;
            // The first session's rate as typed; it is printed for the whole group.
            QString rateText;
            qint64 minutes = 0;
            double amount = 0;
        };
        QList<RateGroup> groups;
        for (int row = 0; row < p.sessions.size(); ++row) {
            const ListRow& r = p.sessions[row];
            if (r.checked || !platform::sameText(cell(r, sessionCol::Description), d))
                continue;
            // Row numbers are positions in the full session list, billed rows included, so they
            // hold only while that list keeps its order.
            s.theRows += QString::number(row) + u',';
            s.rows.insert(row);
            const QString rateText = cell(r, sessionCol::Rate);
            const double rate = amountOf(rateText, currency);
            // The tolerance puts "60" and "60.00" in one group despite floating-point noise.
            auto group = std::find_if(groups.begin(), groups.end(),
                                      [rate](const RateGroup& g) { return std::abs(g.rate - rate) < 0.0005; });
            // Inserting may move the list's storage, so the iterator is taken from insert and
            // looked up afresh for each session.
            if (group == groups.end())
                group = groups.insert(groups.end(), RateGroup{rate, rateText, 0, 0});
            group->minutes += pricedMinutes(r);
            group->amount += amountOf(cell(r, sessionCol::Amount), currency);
        }
        // A group without minutes prints no line, yet its rows stay in s.rows and so do not
        // reappear among the others.
        for (const RateGroup& g : groups)
            if (g.minutes > 0)
                s.groupLines << summaryLine(d, g.minutes, g.rateText, g.amount, currency);
    }
    // Must follow the loop above, which fills s.rows; otherwise grouped sessions would be listed
    // again.
    for (int row = 0; row < p.sessions.size(); ++row) {
        const ListRow& r = p.sessions[row];
        if (r.checked || s.rows.contains(row))
            continue;
        // Set before the minutes are checked, so a session of zero minutes brings the heading
        // without a line.
        s.othersHeading = true;
        const qint64 minutes = pricedMinutes(r);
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
        // Text that is no number converts to 0, so without this check it would select the first
        // row.
        if (ok)
            rows.insert(row);
    }
    return rows;
}

} // namespace invoiceModule
