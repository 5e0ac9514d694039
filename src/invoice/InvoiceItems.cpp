// The money part of an invoice after the sessions: expenses, flat-rate
// items, payments, the totals block, and the closing block with the
// messages and the sender's address.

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

// An item row: date, the description wrapped within 200 (clear of the
// amount column), then amount, tax and total ending at 380, 440 and 500 on
// the description's last line.
void drawItemRow(InvoicePage& page, const ListRow& r, bool withTaxes)
{
    constexpr double width = 200;
    const QString description = cell(r, itemCol::Description);
    page.keepTogether(countLines(description, width, page.g));
    page.text(cell(r, itemCol::Date), 50, 6);
    page.wrapped(description, 120, 6, width);
    page.textRight(cell(r, itemCol::Amount), 380, 6);
    if (withTaxes) {
        page.textRight(cell(r, itemCol::Tax), 440, 6);
        page.textRight(cell(r, itemCol::Total), 500, 6);
    }
}

// The heading of the expense and flat-rate lists: a rule and five labels.
void drawItemHeading(InvoicePage& page, const QString& itemLabel)
{
    page.rule(6);
    page.text(PrefsModule::gDateText, 50, 1);
    page.text(itemLabel, 120, 1);
    page.text(PrefsModule::gAmountText, 340, 1);
    page.text(PrefsModule::gTaxText, 410, 1);
    page.text(PrefsModule::gTotalText, 470, 1);
}

} // namespace

// ---- Expenses ---------------------------------------------------------------

void drawExpenses(InvoiceDrawing& d)
{
    const InvoiceProject& p = d.p;
    InvoicePage& page = d.page;
    platform::Graphics& g = d.g;
    const bool travel = p.travelDistance != QStringLiteral("0");
    if (!Globals::gExpensesOn || (p.expenses.isEmpty() && !travel))
        return;

    if (Globals::gTotalsOnly) {
        page.line += 1;
    } else {
        page.line += 2;
        g.Bold = true;
        drawItemHeading(page, PrefsModule::gExpenseText);
        g.Bold = false;
        for (const ListRow& r : p.expenses) {
            if (r.checked)
                continue;
            page.line += 1;
            page.breakTest(1);
            drawItemRow(page, r, true);
        }
        if (travel) {
            page.line += 1;
            page.text(QStringLiteral("Travel Expenses = ") + withCurrency(d.currency, p.travelAmount), 50, 6);
        }
        page.line += 1;
    }

    g.Bold = true;
    if (!d.printer())
        page.line += 1;
    page.text(PrefsModule::gTotalExpensesText + QStringLiteral(" = ")
                  + moneyText(d.currency, amountOf(p.totalExpenses, d.currency)),
              50, 6);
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
    const qint64 allowance = Globals::gFlatRatesOn ? p.flatRates.size() : 0;
    page.breakTest(5, allowance);
    if (!Globals::gFlatRatesOn)
        return;

    if (Globals::gTotalsOnly) {
        page.line += 1;
    } else {
        page.line += 2;
        drawItemHeading(page, PrefsModule::gFlatRateItemText);
        page.line += 1;
        g.Bold = false;
        for (const ListRow& r : p.flatRates) {
            if (r.checked)
                continue;
            drawItemRow(page, r, true);
            page.line += 1;
            page.breakTest(1);
        }
        page.line += 1;
    }

    g.Bold = true;
    page.text(PrefsModule::gTotalFlatRateChargesText + QStringLiteral(" = ")
                  + withCurrency(d.currency, labelMoney(p, p.totalFlatRates, d.currency)),
              50, 6);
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

    double sum = 0;
    if (!Globals::gTotalsOnly && anyUnbilled) {
        page.line += 3;
        page.rule(6);
        page.text(PrefsModule::gDateText, 50, 1);
        page.text(QStringLiteral("Payment"), 120, 1);
        page.text(PrefsModule::gAmountText, 340, 1);
        page.line += 1;
        page.breakTest(1);
        g.Bold = false;
        for (const ListRow& r : p.payments) {
            if (r.checked)
                continue;
            drawItemRow(page, r, false);
            sum += amountOf(cell(r, itemCol::Amount), d.currency);
            page.line += 1;
        }
    }

    page.line += 1;
    g.Bold = true;
    // Payments that add up to a refund are a total too, with their sign.
    if (std::fabs(sum) >= 0.005) {
        page.line += 1;
        page.text(QStringLiteral("Total Payments = ")
                      + withCurrency(d.currency, labelMoney(p, p.totalPayments, d.currency)),
                  50, 6);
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

} // namespace

void drawTotals(InvoiceDrawing& d)
{
    const InvoiceProject& p = d.p;
    InvoicePage& page = d.page;
    platform::Graphics& g = d.g;

    page.breakTest(5);
    page.line += 1;
    const AmountDue due = amountDue(p, d.currency);

    if (amountOf(p.myBalance, d.currency) != 0) {
        page.line += 1;
        page.text(PrefsModule::gBalanceOwingText + QStringLiteral(": ") + withCurrency(d.currency, p.myBalance),
                  50, 6);
    }
    if (amountOf(p.myDiscount, d.currency) != 0) {
        page.line += 1;
        page.text(PrefsModule::gDiscountText + QStringLiteral(" = ") + withCurrency(d.currency, p.myDiscount),
                  50, 6);
    }
    page.line += 2;

    g.ForeColor = kRed;
    g.Bold = true;
    const double saved = std::trunc(g.textPointSize());
    g.TextSize = saved + 2;
    if (d.printer())
        page.line += 2;
    if (due.credit)
        page.text(PrefsModule::gAmountDueText + QStringLiteral(" = - ") + d.currency + due.amount
                      + QStringLiteral(" (CREDIT)"),
                  50, 6);
    else
        page.text(PrefsModule::gAmountDueText + QStringLiteral(" = ") + d.currency + due.amount, 50, 6);
    g.Bold = false;
    g.TextSize = saved;
    page.breakTest(6);
    g.ForeColor = kBlack;
}

// ---- Closing block ----------------------------------------------------------

void drawClosing(InvoiceDrawing& d)
{
    const InvoiceProject& p = d.p;
    InvoicePage& page = d.page;
    platform::Graphics& g = d.g;

    if (!p.myMessage.isEmpty()) {
        page.line += 2;
        page.wrapped(p.myMessage, 50, 6, 500);
        page.line += 2;
        page.breakTest(10);
    }
    g.TextSize = double(d.prefSize);
    if (!Globals::gUserMessage.isEmpty()) {
        page.line += 1;
        g.ForeColor = kBlue;
        page.wrapped(Globals::gUserMessage, 50, 6, 500);
        page.line += 2;
    }
    g.ForeColor = kBlack;
    g.Bold = false;
    page.breakTest(10);
    page.line += 1;

    const auto addressLine = [&page](const QString& text) {
        if (text.isEmpty())
            return;
        page.line += 1;
        page.text(text, 50, 6);
    };
    addressLine(Globals::gAuthorName);
    addressLine(Globals::gUserStreet);
    addressLine(Globals::gUserCity);
    if (!Globals::gUserState.isEmpty()) {
        if (Globals::gUserCity.isEmpty()) {
            addressLine(Globals::gUserState);
        } else {
            // Beside the city, clear of it in any font.
            const double x = 50 + std::max(8.0 * Globals::gUserCity.size(),
                                           g.StringWidth(Globals::gUserCity + QStringLiteral(" ")));
            page.text(Globals::gUserState, x, 6);
        }
    }
    addressLine(Globals::gUserZip);
    page.breakTest(10);
    addressLine(Globals::gUserCountry);
    addressLine(Globals::gUserPhone);
    addressLine(Globals::gUserEmail);
    addressLine(Globals::gUserWWW);
}

} // namespace invoiceModule
