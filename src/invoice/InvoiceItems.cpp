// The money part of an invoice after the sessions: expenses, flat-rate
// items, payments, the totals block, and the closing block with the
// messages and the sender's address.

#include "invoice/InvoiceColumns.h"
#include "invoice/InvoiceDrawing.h"
#include "invoice/InvoiceText.h"
#include "platform/Graphics.h"
#include "settings/Globals.h"

#include <algorithm>
#include <cmath>

namespace invoiceModule {

using sessionMath::cell;
namespace itemCol = sessionMath::itemCol;

namespace {

const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

// The columns of the expense and flat-rate lists: date, description
// (wrapped within 200, clear of the amount column), then amount, tax and
// total, their headings from 340, 410 and 470, the figures ending at 380,
// 440 and 500 on the description's last line. The payments have the first
// three. Figures and headings too wide for them move the columns (see
// InvoiceColumns.h), never past the rule's right end.
const QList<ListColumn> kItemColumns{{50}, {120, 0, 200}, {340, 380}, {410, 440}, {470, 500}};
constexpr qsizetype kPaymentColumns = 3;
constexpr double kItemsRight = 540;

// The cells of a row in the columns' order.
QStringList itemCells(const ListRow& r, bool withTaxes)
{
    QStringList cells{cell(r, itemCol::Date), cell(r, itemCol::Description), cell(r, itemCol::Amount)};
    if (withTaxes)
        cells << cell(r, itemCol::Tax) << cell(r, itemCol::Total);
    return cells;
}

QStringList itemHeadings(const QString& itemLabel, bool withTaxes)
{
    QStringList headings{PrefsModule::gDateText, itemLabel, PrefsModule::gAmountText};
    if (withTaxes)
        headings << PrefsModule::gTaxText << PrefsModule::gTotalText;
    return headings;
}

QList<QStringList> unbilledCells(const QList<ListRow>& rows, bool withTaxes)
{
    QList<QStringList> cells;
    for (const ListRow& r : rows)
        if (!r.checked)
            cells << itemCells(r, withTaxes);
    return cells;
}

// The columns of the expense and flat-rate lists, one set for both, so that
// their figures stand in line: placed for the unbilled rows of the lists
// switched on and for the headings in bold (as the totals above leave
// them).
ListColumns itemColumns(InvoiceDrawing& d)
{
    QList<QStringList> cells;
    if (Globals::gExpensesOn)
        cells << unbilledCells(d.p.expenses, true);
    if (Globals::gFlatRatesOn)
        cells << unbilledCells(d.p.flatRates, true);
    const bool bold = d.g.Bold;
    d.g.Bold = true;
    const ListColumns columns(d.g, kItemColumns, itemHeadings(QString(), true), cells, kItemsRight, true);
    d.g.Bold = bold;
    return columns;
}

// The payments' columns, placed for their unbilled rows and headings in the
// style in force.
ListColumns paymentColumns(InvoiceDrawing& d)
{
    return ListColumns(d.g, kItemColumns.first(kPaymentColumns), itemHeadings(QString(), false),
                       unbilledCells(d.p.payments, false), kItemsRight, true);
}

// A list's headings from the current line, the rule below their last line.
void drawItemHeading(InvoicePage& page, const ListColumns& columns, const QStringList& headings)
{
    columns.drawHeadings(page, headings, 1);
    page.rule(6);
}

// Some unbilled row of the list charges an amount other than zero.
bool chargesAnyRow(const QList<ListRow>& rows, const QString& currency)
{
    return std::any_of(rows.begin(), rows.end(), [&currency](const ListRow& r) {
        return !r.checked && showsMoney(amountOf(cell(r, itemCol::Total), currency));
    });
}

} // namespace

// ---- Expenses ---------------------------------------------------------------

void drawExpenses(InvoiceDrawing& d)
{
    const InvoiceProject& p = d.p;
    InvoicePage& page = d.page;
    platform::Graphics& g = d.g;
    // The travel line stands for the amount the expenses total counts,
    // whatever the distance field reads.
    const double travelAmount = amountOf(p.travelAmount, d.currency);
    const bool travel = showsMoney(travelAmount);
    if (p.expenses.isEmpty() && !travel)
        return;
    // With the section switched off its rows are hidden, but the amount
    // due still counts what it charges: then its total stands alone, as
    // with totals only, so the printed lines add up to the amount due.
    const bool charged = travel || showsMoney(amountOf(p.totalExpenses, d.currency))
        || chargesAnyRow(p.expenses, d.currency);
    if (!Globals::gExpensesOn && !charged)
        return;

    if (Globals::gTotalsOnly || !Globals::gExpensesOn) {
        page.line += 1;
    } else {
        page.line += 2;
        g.Bold = true;
        const ListColumns columns = itemColumns(d);
        drawItemHeading(page, columns, itemHeadings(PrefsModule::gExpenseText, true));
        g.Bold = false;
        for (const ListRow& r : p.expenses) {
            if (r.checked)
                continue;
            page.line += 1;
            page.breakTest(1);
            columns.drawRow(page, itemCells(r, true), 6);
        }
        if (travel) {
            page.line += 1;
            page.text(QStringLiteral("Travel Expenses = ") + moneyText(d.currency, travelAmount), 50, 6);
        }
        page.line += 1;
    }

    g.Bold = true;
    if (!d.printer())
        page.line += 1;
    page.heldText(PrefsModule::gTotalExpensesText + QStringLiteral(" = ")
                      + moneyText(d.currency, amountOf(p.totalExpenses, d.currency)),
                  50, 6, kLabelWidth);
    page.line += 1;
}

// ---- Flat-rate items --------------------------------------------------------

void drawFlatRates(InvoiceDrawing& d)
{
    const InvoiceProject& p = d.p;
    InvoicePage& page = d.page;
    platform::Graphics& g = d.g;
    if (p.flatRates.isEmpty())
        return;
    // Switched off, the section still states what the amount due counts
    // of it: the total alone, as with totals only. When it draws nothing,
    // it breaks no page either: a break would leave the totals above it
    // behind and the amount due alone below.
    const bool charged = showsMoney(amountOf(p.totalFlatRates, d.currency))
        || chargesAnyRow(p.flatRates, d.currency);
    if (!Globals::gFlatRatesOn && !charged)
        return;
    const qint64 allowance = Globals::gFlatRatesOn ? p.flatRates.size() : 0;
    page.breakTest(5, allowance);

    if (Globals::gTotalsOnly || !Globals::gFlatRatesOn) {
        page.line += 1;
    } else {
        page.line += 2;
        const ListColumns columns = itemColumns(d);
        drawItemHeading(page, columns, itemHeadings(PrefsModule::gFlatRateItemText, true));
        page.line += 1;
        g.Bold = false;
        for (const ListRow& r : p.flatRates) {
            if (r.checked)
                continue;
            columns.drawRow(page, itemCells(r, true), 6);
            page.line += 1;
            page.breakTest(1);
        }
        page.line += 1;
    }

    g.Bold = true;
    page.heldText(PrefsModule::gTotalFlatRateChargesText + QStringLiteral(" = ")
                      + withCurrency(d.currency, labelMoney(p, p.totalFlatRates, d.currency)),
                  50, 6, kLabelWidth);
}

// ---- Payments ---------------------------------------------------------------

void drawPayments(InvoiceDrawing& d)
{
    const InvoiceProject& p = d.p;
    InvoicePage& page = d.page;
    platform::Graphics& g = d.g;
    if (p.payments.isEmpty())
        return;
    const bool anyUnbilled = std::any_of(p.payments.begin(), p.payments.end(),
                                         [](const ListRow& r) { return !r.checked; });

    if (!Globals::gTotalsOnly && anyUnbilled) {
        page.line += 3;
        const ListColumns columns = paymentColumns(d);
        drawItemHeading(page, columns, itemHeadings(QStringLiteral("Payment"), false));
        page.line += 1;
        page.breakTest(1);
        g.Bold = false;
        for (const ListRow& r : p.payments) {
            if (r.checked)
                continue;
            columns.drawRow(page, itemCells(r, false), 6);
            page.line += 1;
        }
    }

    page.line += 1;
    g.Bold = true;
    // The amount due subtracts the payments whether their rows are shown
    // or not; payments that add up to a refund keep their sign.
    if (anyUnbilled || showsMoney(amountOf(p.totalPayments, d.currency))) {
        page.line += 1;
        page.heldText(QStringLiteral("Total Payments = ")
                          + withCurrency(d.currency, labelMoney(p, p.totalPayments, d.currency)),
                      50, 6, kLabelWidth);
    }
}

// ---- Totals -----------------------------------------------------------------

namespace {

struct AmountDue {
    bool credit = false;
    QString amount; // without sign
};

AmountDue amountDue(const InvoiceProject& p, const QString& currency)
{
    const double total = amountOf(p.grandTotal, currency);
    AmountDue due;
    // Any total that shows a negative amount is owed to the client.
    due.credit = total <= -0.005;
    if (euroLabel(p)) {
        due.amount = p.grandTotal.trimmed();
        if (due.amount.startsWith(u'-'))
            due.amount = due.amount.mid(1).trimmed();
    } else {
        due.amount = moneyText(QString(), std::fabs(total));
    }
    return due;
}

// One item of the closing block below the amount due: the lines moved down
// before it, its text and place, and the lines moved down after it.
struct ClosingItem {
    qint64 before = 0;
    QString text;
    double x = 50;
    double wrap = 0;        // above 0: wrapped within it
    bool bodySize = false;  // drawn in the body's size, else the preference's
    QColor color = kBlack;
    qint64 after = 0;
    bool address = false;
};

// The project's message, the user's message and the sender's address, each
// when filled in.
QList<ClosingItem> closingItems(InvoiceDrawing& d)
{
    platform::Graphics& g = d.g;
    QList<ClosingItem> items;
    if (!d.p.myMessage.isEmpty())
        items.append({2, d.p.myMessage, 50, 500, true, kBlack, 2});
    if (!Globals::gUserMessage.isEmpty())
        items.append({1, Globals::gUserMessage, 50, 500, false, kBlue, 2});
    qint64 gap = 1; // an empty line above the address
    // Every address line wraps within the body (a word with no room is
    // broken), so a long one keeps the invoice's size.
    const auto address = [&](const QString& text, double x = 50, qint64 step = 1) {
        if (text.isEmpty())
            return;
        ClosingItem item;
        item.before = gap + step;
        item.text = text;
        item.x = x;
        item.wrap = kBodyRight - x;
        item.address = true;
        items.append(item);
        gap = 0;
    };
    address(Globals::gAuthorName);
    address(Globals::gUserStreet);
    address(Globals::gUserCity);
    // The state stands beside the city, clear of it in any font, when both
    // fit on one line; else on the line below.
    double stateX = kBodyRight;
    if (!Globals::gUserCity.isEmpty() && !Globals::gUserState.isEmpty()) {
        const double size = g.TextSize;
        g.TextSize = double(d.prefSize);
        stateX = 50 + std::max(8.0 * Globals::gUserCity.size(),
                               g.StringWidth(Globals::gUserCity + QStringLiteral(" ")));
        if (stateX + g.StringWidth(Globals::gUserState) > kBodyRight)
            stateX = kBodyRight;
        g.TextSize = size;
    }
    if (stateX < kBodyRight)
        address(Globals::gUserState, stateX, 0);
    else
        address(Globals::gUserState);
    for (const QString& text : {Globals::gUserZip, Globals::gUserCountry, Globals::gUserPhone,
                                Globals::gUserEmail, Globals::gUserWWW})
        address(text);
    return items;
}

// The totals block from its entry step down to the amount due.
void drawTotalsBlock(InvoiceDrawing& d)
{
    const InvoiceProject& p = d.p;
    InvoicePage& page = d.page;
    platform::Graphics& g = d.g;

    // The balance and discount as the grand total reads them, in the
    // project's currency however they were typed ("$10", "-€50", "Fr. 45"),
    // with the invoice currency once. One that rounds to nothing is no line
    // (the grand total counts them to the cent).
    const double balance = amountOf(p.myBalance, d.currency);
    const double discount = amountOf(p.myDiscount, d.currency);
    const double saved = std::trunc(g.textPointSize());

    page.line += 1;
    const AmountDue due = amountDue(p, d.currency);
    if (showsMoney(balance)) {
        page.line += 1;
        page.wrapped(oneLine(PrefsModule::gBalanceOwingText + QStringLiteral(": ") + moneyText(d.currency, balance)),
                     50, 6, kLabelWidth);
    }
    if (showsMoney(discount)) {
        page.line += 1;
        page.wrapped(oneLine(PrefsModule::gDiscountText + QStringLiteral(" = ") + moneyText(d.currency, discount)),
                     50, 6, kLabelWidth);
    }
    page.line += 2;

    g.ForeColor = kRed;
    g.Bold = true;
    g.TextSize = saved + 2;
    if (d.printer())
        page.line += 2;
    if (due.credit)
        page.wrapped(oneLine(PrefsModule::gAmountDueText + QStringLiteral(" = - ") + d.currency + due.amount
                             + QStringLiteral(" (CREDIT)")),
                     50, 6, kLabelWidth);
    else
        page.wrapped(oneLine(PrefsModule::gAmountDueText + QStringLiteral(" = ") + d.currency + due.amount), 50, 6,
                     kLabelWidth);
    g.Bold = false;
    g.TextSize = saved;
    g.ForeColor = kBlack;
}

} // namespace

void drawTotals(InvoiceDrawing& d)
{
    InvoicePage& page = d.page;
    // On paper the amount due stays on one page with the totals it closes
    // (held back by the sections above), and with the closing block below
    // it when they fit on one page together.
    if (page.paging) {
        const ClosingSpan& span = d.closing;
        page.keepWithHeld(page.fitsOnAPage(page.heldLines() + span.throughClosing) ? span.throughClosing
                                                                                  : span.throughAmountDue);
    }
    drawTotalsBlock(d);
}

// ---- Closing block ----------------------------------------------------------

void drawClosing(InvoiceDrawing& d)
{
    InvoicePage& page = d.page;
    platform::Graphics& g = d.g;
    const double bodySize = g.TextSize;
    const QList<ClosingItem> items = closingItems(d);

    // When the block could not stay with the amount due, the address at
    // least keeps together: its lines from the first one down.
    g.TextSize = double(d.prefSize);
    qint64 addressLines = 0;
    for (const ClosingItem& item : items)
        if (item.address)
            addressLines += (addressLines == 0 ? 1 : item.before) + countLines(item.text, item.wrap, g) - 1;

    bool addressBegun = false;
    for (const ClosingItem& item : items) {
        page.line += item.before;
        if (item.address && !addressBegun) {
            addressBegun = true;
            page.keepTogether(int(addressLines));
        }
        g.TextSize = item.bodySize ? bodySize : double(d.prefSize);
        g.ForeColor = item.color;
        if (item.wrap > 0)
            page.wrapped(item.text, item.x, 6, item.wrap);
        else
            page.text(item.text, item.x, 6);
        page.line += item.after;
    }
    g.TextSize = double(d.prefSize);
    g.ForeColor = kBlack;
    g.Bold = false;
}

} // namespace invoiceModule
