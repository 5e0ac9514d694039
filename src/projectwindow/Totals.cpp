#include "projectwindow/Totals.h"

#include "platform/Amount.h"
#include "platform/Text.h"

#include <QRegularExpression>

#include <cmath>
#include <iterator>

namespace totals {

using platform::amountValue;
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

QString currencyText(const QString& projectCurrency, const QString& prefCurrency)
{
    return projectCurrency.isEmpty() ? prefCurrency : projectCurrency;
}

QString printedCurrency(const QString& projectCurrency, const QString& prefCurrency, const QString& none)
{
    const QString currency = currencyText(projectCurrency, prefCurrency);
    return currency.isEmpty() ? none : platform::currencyBeforeFigures(currency);
}

double cellAmount(const QString& text, const QString& currency)
{
    return amountValue(text, currency);
}

platform::TypedAmount readCellAmount(const QString& text, const QString& currency)
{
    return platform::readTypedAmount(text, currency);
}

QString amountRequest(const QString& problem)
{
    if (problem == platform::kNotAnAmount)
        return QStringLiteral("Please enter numbers only.");
    if (problem.startsWith(platform::kOtherCurrency))
        return QStringLiteral("Please enter the amount in the project's currency or without one, such as 45 or 45.50.");
    if (problem.startsWith(platform::kGroupedOtherwise))
        return QStringLiteral("Please write the amount without grouping its digits, as the detail shows.");
    return QStringLiteral("Please write the amount so that it reads one way, such as 1250.00 or 1.25.");
}

QString percentRequest(const QString& problem)
{
    if (problem == platform::kNotAPercentage)
        return QStringLiteral("Please enter numbers only.");
    return QStringLiteral("Please enter the tax as a percentage of 0 or more without a currency, such as 8 or 8.875.");
}

double taxPercentValue(const QString& text) { return amountValue(text); }

QString defaultTaxText(const QString& preference)
{
    const platform::TypedAmount percent = platform::readTypedPercent(preference);
    if (!percent.value || preference.trimmed().isEmpty())
        return QStringLiteral("0.0");
    return keptFigureText(preference, *percent.value, 0);
}

QString keptFigureText(const QString& typed, double value, int decimals)
{
    static const QRegularExpression plain(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    if (typed.trimmed().isEmpty() || plain.match(typed).hasMatch())
        return typed;
    return platform::plainAmountText(value, decimals);
}

QString signedMoney(double value)
{
    return platform::format(value, QStringLiteral("-#####0.00"));
}

namespace {

// A rate as its cell shows it: the row pattern, or more decimals where the
// rate has them, so that the text reads back as the same rate.
QString rateCellText(double rate) { return platform::plainAmountText(rate, 2); }

} // namespace

Rate readRate(const QString& typed, const QString& projectRate, const QString& currency)
{
    if (typed.trimmed().isEmpty())
        return {rateCellText(amountValue(projectRate)), QString()};
    const platform::TypedAmount rate = readCellAmount(typed, currency);
    if (!rate.value)
        return {QString(), rate.problem};
    if (*rate.value < 0)
        return {QString(), platform::kBelowZero};
    return {rateCellText(*rate.value), QString()};
}

// ---- Sessions -----------------------------------------------------------

QString sessionAmount(qint64 minutes, double rate) { return signedMoney(double(minutes) * (rate / 60.0)); }

KeptAmount rateKeepingAmount(qint64 minutes, double amount, const QString& rate)
{
    const double stated = toCents(amount);
    if (amountValue(sessionAmount(minutes, amountValue(rate))) == stated)
        return {rate, false, QString()};
    if (minutes <= 0)
        return {QString(), false, QStringLiteral("it has an amount but no time to charge it for")};
    if (stated < 0)
        return {QString(), false, QStringLiteral("its amount is below 0, which no rate of 0 or more charges")};
    // The shortest decimal, two places at least, that charges the amount to
    // the cent: 1e12 over 1:30 is "666666666666.667", not the binary noise
    // of the division written out.
    const double exact = stated * 60.0 / double(minutes);
    for (int decimals = 2; decimals <= 9; ++decimals) {
        const QString own = QString::number(exact, 'f', decimals);
        if (amountValue(sessionAmount(minutes, amountValue(own))) == stated)
            return {own, true, QString()};
    }
    return {QString(), false, QStringLiteral("no rate charges its amount for its time to the cent")};
}

namespace {

// A cell's text as the row holds it ("" for a column it lacks), read
// without a copy: a save prices every session.
const QString& cellText(const ListRow& row, int column)
{
    static const QString none;
    return column >= 0 && column < row.cells.size() ? row.cells.at(column) : none;
}

// The totals of the rows as recalcTotalMins2 sums them, each unbilled row's
// amount handed to shown as it is priced.
template <class Rows, class Shown>
SessionTotals sessionTotals(Rows& rows, const SessionOptions& options, const Shown& shown)
{
    SessionTotals t;
    const double projectRate = amountValue(options.projectRate);
    double charges = 0;
    for (auto& row : rows) {
        if (row.checked)
            continue;
        const qint64 minutes = sessionMath::countedMinutes(cellText(row, sessionCol::Minutes));
        t.minutes += minutes;
        const QString& rateText = cellText(row, sessionCol::Rate);
        const double rate = rateText.trimmed().isEmpty() ? projectRate : amountValue(rateText);
        const QString amount = sessionAmount(minutes, rate);
        shown(row, amount);
        // The charges are the amounts the rows show, so that the rows of
        // an invoice add up to its time charges to the cent.
        charges += amountValue(amount);
    }
    t.timeText = sessionMath::hmText(t.minutes);
    t.beforeTax = charges;
    if (options.taxOn) {
        t.tax = charges * taxPercentValue(options.taxPercent) / 100.0;
        charges += *t.tax;
    }
    t.charges = charges;
    t.chargesText = signedMoney(charges);
    return t;
}

} // namespace

SessionTotals recalcTotalMins2(QList<ListRow>& rows, const SessionOptions& options)
{
    return sessionTotals(rows, options, [](ListRow& row, const QString& amount) {
        setCell(row, sessionCol::Amount, amount);
    });
}

std::optional<SessionTotals> newerRecalcRow(QList<ListRow>& rows, qsizetype row,
                                            const SessionOptions& options)
{
    if (row < 0 || row >= rows.size())
        return std::nullopt;
    if (!sessionMath::recalcRowTime(rows[row], options.rounding))
        return std::nullopt;
    SessionTotals t = recalcTotalMins2(rows, options);
    sessionMath::convertToHM(rows);
    return t;
}

SessionTotals takeStoredSessions(QList<ListRow>& rows, const SessionOptions& options)
{
    // A stored length is what the row was charged for, billed or not; a
    // setting of today never changes it. A row without one was never
    // priced, so nothing of it was charged.
    for (ListRow& row : rows)
        if (!row.checked && sessionMath::cell(row, sessionCol::Minutes).trimmed().isEmpty())
            sessionMath::recalcStoredRowTime(row, options.rounding);
    sessionMath::convertToHM(rows);
    return recalcTotalMins2(rows, options);
}

qint64 uncheckedSessions(const QList<ListRow>& rows)
{
    double sum = 0;
    for (const ListRow& row : rows) {
        if (!row.checked)
            sum += amountValue(cell(row, sessionCol::Amount));
    }
    if (!std::isfinite(sum) || std::fabs(sum) >= 9e18)
        return 0;
    return qint64(std::trunc(sum));
}

ChargesTax chargesTax(const QList<ListRow>& sessions, const QString& timeCharges, const QString& currency)
{
    ChargesTax c;
    double sum = 0;
    for (const ListRow& row : sessions) {
        if (row.checked)
            continue;
        c.charged = true;
        sum += cellAmount(cell(row, sessionCol::Amount), currency);
    }
    c.total = cellAmount(timeCharges, currency);
    c.beforeTax = toCents(sum);
    c.tax = c.total - c.beforeTax;
    return c;
}

namespace {

constexpr int kBilledSources[] = {sessionCol::Start, sessionCol::End, sessionCol::Pause, sessionCol::Rate};
constexpr int kBilledFigures[] = {sessionCol::Minutes, sessionCol::Time, sessionCol::Amount};

} // namespace

QStringList billedFigures(const ListRow& row)
{
    QStringList kept;
    for (const int c : kBilledSources)
        kept << cell(row, c);
    for (const int c : kBilledFigures)
        kept << cell(row, c);
    return kept;
}

bool restoreBilledFigures(ListRow& row, const QStringList& billed)
{
    constexpr qsizetype kSources = std::size(kBilledSources);
    if (billed.size() != kSources + qsizetype(std::size(kBilledFigures)))
        return false;
    for (qsizetype i = 0; i < kSources; ++i)
        if (cell(row, kBilledSources[i]) != billed.at(i))
            return false;
    qsizetype i = kSources;
    for (const int c : kBilledFigures)
        setCell(row, c, billed.at(i++));
    return true;
}

// ---- Item rows ----------------------------------------------------------

double toCents(double value) { return amountValue(signedMoney(value)); }

TaxedAmount taxedAmount(const QString& amountText, const QString& percentText, const QString& currency)
{
    // The amount and the tax to the cent, as the row shows them, and the
    // total their sum: every row adds up, however many decimals were typed.
    const double amount = toCents(cellAmount(amountText, currency));
    const double percent = amountValue(percentText);
    const double tax = percent > 0 ? toCents(amount * (percent / 100.0)) : 0.0;
    return {amount, tax, amount + tax};
}

namespace {

TaxedAmount taxed(const ListRow& row, const QString& currency)
{
    return taxedAmount(cell(row, itemCol::Amount), cell(row, itemCol::TaxPercent), currency);
}

} // namespace

void recalcExpenseRow(ListRow& row, const QString& currency)
{
    // A negative expense (a refund) keeps its sign in the amount, the tax
    // and the total, so that amount + tax = total on every row.
    const TaxedAmount a = taxed(row, currency);
    setCell(row, itemCol::Tax, signedMoney(a.tax));
    setCell(row, itemCol::Total, signedMoney(a.total));
    setCell(row, itemCol::Amount, signedMoney(a.amount));
}

void recalcFlatRateRow(ListRow& row, const QString& currency)
{
    const TaxedAmount a = taxed(row, currency);
    setCell(row, itemCol::Tax, signedMoney(a.tax));
    setCell(row, itemCol::Total, signedMoney(a.total));
    setCell(row, itemCol::Amount, signedMoney(a.amount));
}

void recalcPaymentRow(ListRow& row, const QString& currency)
{
    setCell(row, itemCol::Amount, signedMoney(cellAmount(cell(row, itemCol::Amount), currency)));
}

void recalcFixedItem(ListRow& row, const QString& projectCurrency, const QString& prefCurrency)
{
    // A currency that cannot be told from the figure ("-") is left off, so
    // that the cell reads the value it was given; it is taken off no
    // figure either, so the cell reads as it did with it.
    const QString currency = printedCurrency(projectCurrency, prefCurrency, QStringLiteral("$"));
    const double value = cellAmount(cell(row, itemCol::Amount), currency);
    setCell(row, itemCol::Amount, currency + signedMoney(value));
}

ListRow makeExpenseRow(const QString& date, const QString& description, const QString& amount,
                       const QString& percent, const QString& currency)
{
    ListRow row;
    row.cells = QStringList{date, description, amount, percent, QString(), QString(), QString()};
    recalcExpenseRow(row, currency);
    return row;
}

ListTotal totalExpenses(const QList<ListRow>& rows, const QString& currency,
                        const QString& travelAmount)
{
    ListTotal t;
    t.sum = sumColumn(rows, itemCol::Total, currency) + amountValue(travelAmount);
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
                      const QString& taxPercent, const QString& currency)
{
    // The distance and the rate are read as their fields' check reads
    // them, in the project's currency.
    double amount = amountValue(rate, currency) * amountValue(distance, currency);
    if (taxOn)
        amount += amount * (taxPercentValue(taxPercent) / 100.0);
    return signedTotal(amount);
}

bool isStatedTravelAmount(const QString& distance, const QString& amount)
{
    return amountValue(distance) == 0 && amountValue(amount) != 0;
}

GrandTotal doGrandTotal(const GrandTotalInputs& in)
{
    // A balance or discount typed with more decimals counts as it is
    // shown, to the cent, like every other figure of the sum.
    // Both are read as their fields' check reads them, in the project's
    // currency ("Fr. 45" is 45 in a project in Fr.).
    const auto cents = [&in](const QString& text) { return toCents(amountValue(text, in.currency)); };
    GrandTotal g;
    g.amount = amountValue(in.charges) + amountValue(in.expenses) + amountValue(in.flatRate)
        - amountValue(in.payments) + cents(in.balance) - cents(in.discount);
    g.text = signedTotal(g.amount);
    return g;
}

// ---- Everything at once -------------------------------------------------

ProjectTotals projectTotals(QList<ListRow> sessions, const QList<ListRow>& expenses,
                            const QList<ListRow>& flatRates, const QList<ListRow>& payments,
                            const ProjectOptions& options)
{
    // Priced as recalcTotalMins2 prices them, but no row is changed: the
    // list, shared with the caller's, is never copied.
    const SessionTotals priced =
        sessionTotals(std::as_const(sessions), options.sessions, [](const ListRow&, const QString&) {});
    return projectTotals(priced, expenses, flatRates, payments, options);
}

ProjectTotals projectTotals(const SessionTotals& sessions, const QList<ListRow>& expenses,
                            const QList<ListRow>& flatRates, const QList<ListRow>& payments,
                            const ProjectOptions& options)
{
    ProjectTotals t;
    t.sessions = sessions;
    t.expenses = totalExpenses(expenses, options.currency, options.travelAmount);
    t.flatRates = totalFlatRates(flatRates, options.currency);
    t.payments = totalPayments(payments, options.currency);
    t.grand = doGrandTotal({t.sessions.chargesText, t.expenses.text, t.flatRates.text,
                            t.payments.text, options.balance, options.discount, options.currency});
    return t;
}

ProjectTotals recalcProject(QList<ListRow>& sessions, QList<ListRow>& expenses,
                            QList<ListRow>& flatRates, QList<ListRow>& payments,
                            const ProjectOptions& options)
{
    takeStoredSessions(sessions, options.sessions);
    for (ListRow& row : expenses)
        recalcExpenseRow(row, options.currency);
    for (ListRow& row : flatRates)
        recalcFlatRateRow(row, options.currency);
    for (ListRow& row : payments)
        recalcPaymentRow(row, options.currency);
    return projectTotals(sessions, expenses, flatRates, payments, options);
}

} // namespace totals
