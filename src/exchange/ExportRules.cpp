#include "exchange/ExportRules.h"

#include "platform/Amount.h"
#include "platform/DateTime.h"
#include "platform/Text.h"
#include "projectwindow/SessionMath.h"
#include "projectwindow/Totals.h"
#include "settings/Globals.h"

#include <algorithm>
#include <cmath>

namespace exportRules {

namespace sessionCol = sessionMath::sessionCol;
namespace itemCol = sessionMath::itemCol;

namespace {

const QChar kTab = QLatin1Char('\t');
const QChar kLF = QLatin1Char('\n');

QString cellOf(const QStringList& row, int column) { return row.value(column); }

// The caption of the tax the time charges hold, with its percentage.
QString taxCaption(const ExportedProject& p) { return QStringLiteral("TAX (%1%):").arg(p.taxPercent); }

// Line breaks of any kind as LF: the report's line end on this platform.
QString withLF(const QString& text) { return platform::encodeLineBreaks(text, QStringLiteral("\n")); }

// The captions an export begins with, each before its value.
const QString kClientCaption = QStringLiteral("Client: ");
const QString kProjectCaption = QStringLiteral("Project: ");
const QString kInvoiceCaption = QStringLiteral("Invoice #: ");

// Whether a cell, blanks around it aside, begins with one of the captions.
bool beginsWithOneOf(const QString& cell, const QStringList& captions)
{
    const QString text = cell.trimmed();
    return std::any_of(captions.begin(), captions.end(),
                       [&](const QString& caption) { return text.startsWith(caption.trimmed()); });
}

bool isNotZero(double value) { return std::fabs(value) >= 0.005; }

bool billedAt(const QList<bool>& marks, qsizetype row) { return row < marks.size() && marks[row]; }

// What a list's total leaves out of the rows listed above it and what it
// adds to them, each a line of its own before the total.
struct Closing {
    bool anyBilled = false;
    double billed = 0;         // the billed rows' amounts as listed
    qint64 billedMinutes = 0;  // sessions: their times as listed
    double tax = 0;            // items: what the total adds to the unbilled rows, travel aside
    double travel = 0;         // expenses: the travel amount in the total
};

// The billed session rows as they are listed.
Closing sessionsClosing(const ExportedProject& p)
{
    Closing c;
    for (qsizetype i = 0; i < p.sessions.size(); ++i) {
        if (!billedAt(p.sessionsBilled, i))
            continue;
        c.anyBilled = true;
        c.billed += totals::cellAmount(cellOf(p.sessions[i], sessionCol::Amount), p.currency);
        c.billedMinutes +=
            sessionMath::readDuration(cellOf(p.sessions[i], sessionCol::Time)).value_or(0);
    }
    c.billed = totals::toCents(c.billed);
    return c;
}

// An item list's: its billed rows, and what its total adds to the unbilled
// amounts listed (their tax, where a row is taxed, and the travel amount
// of the expenses), each to the cent as the rows show it, so that the
// lines add up to the total.
Closing itemsClosing(const QList<QStringList>& rows, const QList<bool>& billed, const QString& total,
                     const QString& travel, bool taxed, const QString& currency)
{
    Closing c;
    double unbilled = 0;
    bool anyTax = false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const double amount = totals::cellAmount(cellOf(rows[i], itemCol::Amount), currency);
        if (billedAt(billed, i)) {
            c.anyBilled = true;
            c.billed += amount;
        } else {
            unbilled += amount;
            anyTax = anyTax || isNotZero(totals::cellAmount(cellOf(rows[i], itemCol::Tax), currency));
        }
    }
    c.billed = totals::toCents(c.billed);
    c.travel = travel.isEmpty() ? 0.0 : totals::toCents(totals::cellAmount(travel, currency));
    if (taxed && anyTax)
        c.tax = totals::toCents(totals::cellAmount(total, currency) - c.travel - totals::toCents(unbilled));
    return c;
}

// An item list's lines before its total: caption and figure of each.
QList<QStringList> closingCells(const Closing& c)
{
    QList<QStringList> out;
    if (c.anyBilled)
        out.append({kBilledCaption, totals::signedMoney(c.billed)});
    if (isNotZero(c.tax))
        out.append({kItemTaxCaption, totals::signedMoney(c.tax)});
    if (isNotZero(c.travel))
        out.append({kTravelCaption, totals::signedMoney(c.travel)});
    return out;
}

} // namespace

QStringList sessionHeadings()
{
    return {QStringLiteral("Date"), QStringLiteral("Start"), QStringLiteral("End"), QStringLiteral("Time"),
            QStringLiteral("Rate"), QStringLiteral("Total"), QStringLiteral("Description")};
}

bool isCaption(const QString& firstCell)
{
    static const QStringList prefixes = {
        kClientCaption,                    kProjectCaption,              kInvoiceCaption,
        QStringLiteral("Date: "),          kTotalsCaption,               kTotalCaption,
        QStringLiteral("TAX (") ,          kItemTaxCaption,              kBilledSessionsCaption,
        kBilledCaption,                    kTravelCaption,               QStringLiteral("Balance Forward:"),
        QStringLiteral("Credit:"),         QStringLiteral("Discount:"),  QStringLiteral("GRAND TOTAL:")};
    return beginsWithOneOf(firstCell, prefixes);
}

bool isHeaderCaption(const QString& cell)
{
    return beginsWithOneOf(cell, {kClientCaption, kProjectCaption, kInvoiceCaption});
}

// ---- Delimited export ------------------------------------------------------

bool hasLineBreak(const QString& text)
{
    for (const QChar c : text)
        if (c == QLatin1Char('\r') || c == kLF || c == QChar(0x2028) || c == QChar(0x2029))
            return true;
    return false;
}

QChar delimiterOf(const QString& setting)
{
    return platform::sameText(setting, QStringLiteral("tab")) ? kTab : QLatin1Char(',');
}

namespace {

QString quotedCell(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QString flatCell(const QString& text, QChar delimiter)
{
    QString flat = text;
    flat.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar& c : flat)
        if (c == kTab || c == delimiter || c == QLatin1Char('\r') || c == kLF || c == QChar(0x2028)
            || c == QChar(0x2029))
            c = QLatin1Char(' ');
    return flat;
}

QString delimitedCell(const QString& text, QChar delimiter)
{
    if (delimiter == QLatin1Char(',')) {
        if (!text.contains(delimiter) && !text.contains(QLatin1Char('"')) && !hasLineBreak(text))
            return text;
        return quotedCell(text);
    }
    const QString flat = flatCell(text, delimiter);
    // Tab readers take a cell that begins with a quote for a quoted one and
    // run it on to the next quote, and some (LibreOffice) do so after
    // leading blanks too: every cell holding a quote is quoted, and then
    // reads back as it stands in all of them.
    if (flat.contains(QLatin1Char('"')))
        return quotedCell(flat);
    return flat;
}

DelimitedOptions DelimitedOptions::current()
{
    DelimitedOptions o;
    o.delimiter = delimiterOf(Globals::gExDelimiter);
    o.client = Globals::gExClient;
    o.project = Globals::gExProject;
    o.invoiceNumber = Globals::gInvNum;
    o.headings = Globals::gExHeadings;
    o.totals = Globals::gExTotals;
    o.date = Globals::gExDate;
    o.start = Globals::gExStart;
    o.end = Globals::gExEnd;
    o.time = Globals::gExTime;
    o.rate = Globals::gExRate;
    o.amount = Globals::gExAmount;
    o.description = Globals::gExDescription;
    o.expenses = Globals::gExExpenses;
    o.flatRates = Globals::gExFlatRates;
    o.payments = Globals::gExPayments;
    return o;
}

QStringList delimitedLines(const ExportedProject& p, const DelimitedOptions& o)
{
    const QChar d = o.delimiter;
    auto cell = [d](const QString& text) { return delimitedCell(text, d); };
    auto joined = [&](const QStringList& cells) {
        QStringList out;
        for (const QString& c : cells)
            out << cell(c);
        return out.join(d);
    };

    QStringList lines;
    if (o.client)
        lines << cell(kClientCaption + p.clientName);
    if (o.project)
        lines << cell(kProjectCaption + p.projectName);
    if (o.invoiceNumber)
        lines << cell(kInvoiceCaption + p.invoiceNumber);

    // The session cells in their fixed order; the description ends a line,
    // every other cell is followed by the delimiter.
    struct Field {
        bool chosen;
        int column;
        const char* heading;
    };
    const Field fields[] = {
        {o.date, sessionCol::Date, "Date"},       {o.start, sessionCol::Start, "Start"},
        {o.end, sessionCol::End, "End"},          {o.time, sessionCol::Time, "Time"},
        {o.rate, sessionCol::Rate, "Rate"},       {o.amount, sessionCol::Amount, "Total"},
        {o.description, sessionCol::Description, "Description"},
    };
    // The heading is built like the session lines, so that both have as
    // many fields.
    auto fieldsLine = [&](auto text) {
        QString line;
        for (const Field& f : fields) {
            if (!f.chosen)
                continue;
            line += text(f);
            if (f.column != sessionCol::Description)
                line += d;
        }
        return line;
    };
    if (o.headings)
        lines << fieldsLine([](const Field& f) { return QString::fromLatin1(f.heading); });
    for (const QStringList& row : p.sessions)
        lines << fieldsLine([&](const Field& f) { return cell(cellOf(row, f.column)); });
    if (o.totals) {
        // The time charges count the unbilled sessions and hold the tax:
        // the file names what they leave out and the tax, as the invoice
        // does, so that a sheet summing the file comes to the same total.
        if (const Closing c = sessionsClosing(p); c.anyBilled)
            lines << joined({kBilledSessionsCaption, sessionMath::hmText(c.billedMinutes), totals::signedMoney(c.billed)});
        if (!p.timeChargesTax.isEmpty())
            lines << joined({taxCaption(p), QString(), p.timeChargesTax});
        lines << joined({kTotalsCaption, p.totalTime, p.timeCharges});
    }

    auto section = [&](bool chosen, const QString& heading, const QList<QStringList>& rows, const QList<bool>& billed,
                       const QString& total, const QString& travel, bool taxed) {
        if (!chosen)
            return;
        lines << QString();
        // The heading tells an item line from a session, so it is always
        // written; the column's name only with the headings.
        lines << (o.headings ? joined({heading, kAmountHeading}) : cell(heading));
        for (const QStringList& row : rows) {
            // An item described as the total's caption is quoted: the
            // section's total alone stands unquoted.
            const QString description = cellOf(row, itemCol::Description);
            lines << (description == kTotalCaption ? quotedCell(description) : cell(description)) + d
                         + cell(cellOf(row, itemCol::Amount));
        }
        if (!o.totals)
            return;
        for (const QStringList& cells : closingCells(itemsClosing(rows, billed, total, travel, taxed, p.currency)))
            lines << joined(cells);
        lines << joined({kTotalCaption, total});
    };
    section(o.expenses, kExpensesHeading, p.expenses, p.expensesBilled, p.expensesTotal, p.travelAmount, true);
    section(o.flatRates, kFlatRateHeading, p.flatRates, p.flatRatesBilled, p.flatRatesTotal, QString(), true);
    section(o.payments, kPaymentsHeading, p.payments, p.paymentsBilled, p.paymentsTotal, QString(), false);
    return lines;
}

// ---- Text report -----------------------------------------------------------

QString textReport(const ExportedProject& p, const QDate& today)
{
    QString out;
    auto line = [&out](const QString& text = QString()) { out += withLF(text) + kLF; };
    const QString tab(kTab);

    line(QStringLiteral("Date: ") + platform::abbreviatedDate(today));
    line(kClientCaption + p.clientName);
    line(kProjectCaption + p.projectName);
    line(kInvoiceCaption + p.invoiceNumber);
    line();
    line(kSessionsHeading);
    line(kReportSessionsHeading);
    for (const QStringList& row : p.sessions) {
        line(cellOf(row, sessionCol::Date) + tab + cellOf(row, sessionCol::Time) + tab + tab
             + cellOf(row, sessionCol::Rate) + tab + tab + cellOf(row, sessionCol::Amount) + tab + tab
             + cellOf(row, sessionCol::Description));
        // The notes as the session notes field shows them, right under
        // their session: an empty line of them is written as a blank, so
        // that the empty line after them alone says where the next session
        // line stands, whatever the notes hold.
        const QString notes = platform::decodeLineBreaks(cellOf(row, sessionCol::Notes), QStringLiteral("*#^"));
        if (!notes.isEmpty())
            for (const QString& noteLine : withLF(notes).split(kLF))
                line(noteLine.isEmpty() ? QStringLiteral(" ") : noteLine);
        line();
    }
    if (const Closing c = sessionsClosing(p); c.anyBilled)
        line(kBilledCaption + tab + totals::signedMoney(c.billed));
    if (!p.timeChargesTax.isEmpty())
        line(taxCaption(p) + tab + p.timeChargesTax);
    line(kTotalCaption + tab + p.timeCharges);

    auto items = [&](const QString& heading, const QList<QStringList>& rows, const QList<bool>& billed,
                     const QString& total, const QString& travel, bool taxed) {
        line();
        line(heading);
        for (const QStringList& row : rows)
            line(cellOf(row, itemCol::Description) + tab + cellOf(row, itemCol::Amount) + tab);
        for (const QStringList& cells : closingCells(itemsClosing(rows, billed, total, travel, taxed, p.currency)))
            line(cells.join(tab));
        line(kTotalCaption + tab + total);
    };
    items(kExpensesHeading, p.expenses, p.expensesBilled, p.expensesTotal, p.travelAmount, true);
    items(kFlatRateItemsHeading, p.flatRates, p.flatRatesBilled, p.flatRatesTotal, QString(), true);
    items(kPaymentsHeading, p.payments, p.paymentsBilled, p.paymentsTotal, QString(), false);
    line();

    if (!p.balance.isEmpty())
        line(QStringLiteral("Balance Forward:") + tab + p.balance);
    if (!p.credit.isEmpty())
        line(QStringLiteral("Credit:") + tab + p.credit);
    if (!p.discount.isEmpty())
        line(QStringLiteral("Discount:") + tab + p.discount);
    line();
    line(QStringLiteral("GRAND TOTAL:") + tab + platform::format(platform::amountValue(p.grandTotal), totals::kNegativeTotalPattern));
    return out;
}

// ---- Totals line -----------------------------------------------------------

QString totalsLine(const ExportedProject& p, QChar delimiter)
{
    const QStringList cells = {p.statusDate,    p.invoiceNumber,  p.clientName,   p.projectName,
                               p.timeCharges,   p.expensesTotal,  p.flatRatesTotal, p.travelAmount,
                               p.balanceField,  QString(),        p.discountField, p.paymentsTotal};
    QStringList out;
    for (const QString& c : cells)
        out << delimitedCell(c, delimiter);
    return out.join(delimiter);
}

} // namespace exportRules
