#pragma once
// The money of a project window as plain functions over list rows: the
// amounts of session rows and the sessions totals, the tax and total of
// expense and flat-rate rows, the list totals, the travel expense and the
// grand total. The window copies its cells into ListRows, calls these, and
// writes the results back into its cells and labels; the project file's
// writer computes the totals it stores with the same functions
// (projectTotals), so that window, file and manager always agree.
//
// Money texts: rows use "#####0.00", totals "######0.00"; neither writes a
// sign, so where a negative value must show, "-" is put in front here: every
// amount, tax and total keeps its sign (an expense of -20 is a credit).
// Every amount, tax percent and travel figure is read by the one amount
// reader, platform::amountValue (platform/Amount.h): a decimal comma,
// thousands separators and a currency in front are taken; the figures the
// user types in the project's currency (cells, balance, discount, travel)
// are read in that currency, as their check reads them.

#include "projectwindow/SessionMath.h"

#include "platform/Amount.h"

#include <optional>

namespace totals {

using sessionMath::ListRow;

namespace itemCol = sessionMath::itemCol;

inline const QString kRowPattern = QStringLiteral("#####0.00");
inline const QString kTotalPattern = QStringLiteral("######0.00");
inline const QString kNegativeTotalPattern = QStringLiteral("-######0.00");

// The project's currency text: its own when set, else the preference.
QString currencyText(const QString& projectCurrency, const QString& prefCurrency);
// The currency printed right before a project's figures (the invoice, the
// window's labels, the reports, the payment message, the fixed items):
// currencyText, else `none` when both are empty; one that cannot be told
// from a figure ("-", ".", from a damaged or older file) is printed before
// none (platform::currencyBeforeFigures), so that no figure reads negative
// or as another value.
QString printedCurrency(const QString& projectCurrency, const QString& prefCurrency, const QString& none);

// The amount value of a cell in the project's currency: the currency text
// (letter case ignored, a currency in letters with its abbreviation's
// point) dropped from its front, also after a leading "-"
// (platform::amountValue with the currency).
double cellAmount(const QString& text, const QString& currency);
// The same for a text the user typed (platform::readTypedAmount with the
// currency): refused, with why, when it is not wholly an amount, when it
// could be read two ways ("1,250": 1250 or 1.25?), when it is the currency
// alone and when it names a currency other than the project's ("EUR 45" or
// "kr 45" in a project in Fr.; blanks and points aside, "Fr 45" names
// Fr.); a blank cell is 0. Every typed or imported amount and rate of a
// project is read here, so one text is taken or refused alike on every
// road, and what it takes is the value cellAmount reads from the same
// text. `currency` of the result is the one named in the text.
platform::TypedAmount readCellAmount(const QString& text, const QString& currency);

// What the user is asked for when a typed amount is refused for `problem`
// (readCellAmount): numbers only, or the amount written so that it reads
// one way.
QString amountRequest(const QString& problem);

// Every tax percentage typed or imported (the project's tax, the tax %
// cells, the add-expense window, the regular expenses, the reports' Tax)
// is read by platform::readTypedPercent: one way whatever its decimals,
// never below 0, without a currency. What the user is asked for when one
// is refused for `problem`.
QString percentRequest(const QString& problem);

// What a project's tax percent charges, for every reader that counts it
// (the time charges, the travel amount, the invoice's tax line, the
// merge's comparison): a text the Tax field takes is worth what its check
// read ("8,875" is 8.875); any other text a file holds counts as it did
// when the project was saved with it (its leading amount).
double taxPercentValue(const QString& text);

// The preferences' default tax percent as a project takes it: checked as
// the Tax field checks what is typed (platform::readTypedPercent) and
// written as that field keeps it ("8,875" becomes "8.875"). A blank
// default, and one that check refuses ("-5", "Fr. 8", "8.875%"), never
// reach a project: it starts at "0.0", 0 %.
QString defaultTaxText(const QString& preference);

// A figure the user typed as it is kept once its field or cell accepts
// it: a text that is already a plain decimal ("45", "-12.5", "0.125") or
// blank stays as typed; any other (a currency in front, a decimal comma,
// grouped thousands) is written as the value its check read, with at
// least `decimals` decimals ("Fr. 45" with 2 gives "45.00"), so that the
// window, the file and every later reader count that value whatever
// currency the project has then.
QString keptFigureText(const QString& typed, double value, int decimals);

// A money value in the row pattern with "-" in front when it is negative.
QString signedMoney(double value);

// The one reader of an hourly rate that comes typed (a session's Rate
// cell, the project's rate field, a new project's rate, a regular
// session's rate) or imported, so that one text is one rate, or one
// refusal, on every road. An amount of 0 or more is taken (a currency in front allowed, a decimal comma or
// point) and given as its cells show it: in the row pattern, further
// decimals kept ("45" "45.00", "$45,5" "45.50", "0.125" "0.125"). An empty
// text is the project's rate (projectRate, as its file's reader reads it:
// empty is 0.00). Refused, with why, as readCellAmount refuses an amount
// (not wholly one, the currency alone, "1,000" and "12.500", which one
// reader takes for thousands and another for a decimal, or one naming
// another currency than the project's), and a rate below 0.
struct Rate {
    QString text;    // the rate as a cell shows it, when taken
    QString problem; // why it is not, a phrase after the quoted text
                     // ("is below 0"); "" when taken
};
Rate readRate(const QString& typed, const QString& projectRate, const QString& currency);
// What the user is asked for when a typed rate is refused.
inline const QString kRateRequest =
    QStringLiteral("Please enter the rate as an amount of 0 or more, such as 45 or 45.50.");

// What the user is asked for when a typed currency is refused
// (platform::currencyProblem), in a project or as the default one.
inline const QString kCurrencyRequest = QStringLiteral(
    "Please enter the currency in letters or as a currency sign, without digits, such as $, \u20AC, Fr. or kr.");

// ---- Sessions -----------------------------------------------------------

// What a session of so many minutes is charged at an hourly rate: the row
// pattern, "-" in front when negative; the amount every unbilled row shows.
QString sessionAmount(qint64 minutes, double rate);

// The rate at which a session of so many minutes is charged the amount it
// states (an imported row keeps its amount as it keeps its time): `rate`
// itself when it charges that amount to the cent, else one worked out from
// the amount and the minutes (150.00 over 90 minutes is 100.00), written
// as the shortest decimal of two places or more that gives it to the cent
// ("666666666666.667" for 1e12 over 1:30, where two places miss the cent)
// (workedOut). Refused, with why (a phrase after "Line 4: "), when there
// are no minutes to charge an amount other than 0.00 for, when the amount
// is below 0, and when no rate written with nine decimals gives it to the
// cent.
struct KeptAmount {
    QString rate;
    bool workedOut = false;
    QString problem;
};
KeptAmount rateKeepingAmount(qint64 minutes, double amount, const QString& rate);

struct SessionOptions {
    sessionMath::Rounding rounding;
    QString projectRate;   // the project's rate field, for rows with no rate
    bool taxOn = false;    // the tax applies to the time charges
    QString taxPercent;
};

struct SessionTotals {
    qint64 minutes = 0;        // unbilled minutes
    QString timeText;          // H:MM of minutes
    double beforeTax = 0;      // time charges before tax
    std::optional<double> tax; // set only when the tax is on
    double charges = 0;        // time charges after tax
    QString chargesText;       // charges in the row pattern
};

// Rewrites the amount of every unbilled session row from its minutes and
// rate, and sums the unbilled rows' amounts as they are written (to the
// cent). Billed rows keep their amounts.
SessionTotals recalcTotalMins2(QList<ListRow>& rows, const SessionOptions& options);
// The cells of a row that recalcTotalMins2 reads, besides the check mark:
// a caller may hand it rows that hold only these.
inline constexpr int kSessionTotalsColumns[] = {sessionMath::sessionCol::Minutes,
                                                sessionMath::sessionCol::Rate};

// One row changed: its time, then all amounts and totals, then the Time
// text of every row. Returns nullopt when the row is out of range or its
// Start or End is empty (nothing changed).
std::optional<SessionTotals> newerRecalcRow(QList<ListRow>& rows, qsizetype row,
                                            const SessionOptions& options);

// Stored sessions as a project takes them in (its opening, the merge, the
// format update, a paste): their minutes and amounts are what was saved.
// Only an unbilled row that holds no minutes at all (hand-written, or
// from an older file) is worked out, once, from its Start, End and Pause
// under the rounding (sessionMath::recalcStoredRowTime: never negative); a
// row without times, and one still being timed, keeps its cells. Then the
// Time text of every row follows its minutes and the unbilled amounts are
// priced from them (recalcTotalMins2, whose totals it returns).
SessionTotals takeStoredSessions(QList<ListRow>& rows, const SessionOptions& options);

// The whole-number part of the sum of the unbilled amounts.
qint64 uncheckedSessions(const QList<ListRow>& rows);

// The time charges split as the invoice and the exports state them with
// the tax on: the unbilled session amounts summed to the cent before the
// tax, and the tax as what the Time Charges label (`timeCharges`, after
// the tax) adds to them, so that the two add up to the label to the cent
// whatever the label was priced from. Cells and label are read in
// `currency`.
struct ChargesTax {
    bool charged = false; // some session is unbilled
    double total = 0;     // the label
    double beforeTax = 0;
    double tax = 0;
};
ChargesTax chargesTax(const QList<ListRow>& sessions, const QString& timeCharges, const QString& currency);

// A billed session row whose box is cleared is priced again like any
// unbilled row. What it was billed with is kept beside it (billedFigures:
// its Minutes, Time and Amount, and the Start, End, Pause and Rate they
// came from), so that checking it again gives them back
// (restoreBilledFigures) unless its times or rate were changed meanwhile;
// then it keeps its new figures. Returns whether it gave them back.
QStringList billedFigures(const ListRow& row);
bool restoreBilledFigures(ListRow& row, const QStringList& billed);

// ---- Item rows ----------------------------------------------------------

// Tax and total of one expense row from its amount and tax percent; a tax
// is charged only when the percent is above 0. Amount and tax are taken to
// the cent and the total is their sum, so the row adds up as shown. A negative amount keeps its
// sign in the amount, tax and total.
void recalcExpenseRow(ListRow& row, const QString& currency);
// The same for a flat-rate row; a negative amount keeps its sign in the
// amount, tax and total.
void recalcFlatRateRow(ListRow& row, const QString& currency);
// Rewrites a payment row's amount, keeping its sign.
void recalcPaymentRow(ListRow& row, const QString& currency);
// A flat-rate amount rewritten with the currency in front ("$" when both
// currencies are empty): "12.5" and "$12.5" give "$12.50".
void recalcFixedItem(ListRow& row, const QString& projectCurrency,
                     const QString& prefCurrency);
// A new expense row as the add-expense window gives it, with tax and total,
// its amount read as the Expenses list reads it in `currency`.
ListRow makeExpenseRow(const QString& date, const QString& description,
                       const QString& amount, const QString& percent,
                       const QString& currency = QString());

// The figures an expense or flat-rate row shows for an amount and a tax
// percent: the amount and the tax (charged only above 0) each to the cent,
// and their sum. The row functions above write these into their cells.
struct TaxedAmount {
    double amount = 0, tax = 0, total = 0;
};
TaxedAmount taxedAmount(const QString& amount, const QString& percent,
                        const QString& currency = QString());

// A value as the row pattern shows it, to the cent.
double toCents(double value);

struct ListTotal {
    double sum = 0;
    QString text;
};

// Sum of column 5 of the unbilled rows plus the travel amount; "-" in front
// when negative.
ListTotal totalExpenses(const QList<ListRow>& rows, const QString& currency,
                        const QString& travelAmount);
// Sum of column 5 of the unbilled rows; "-" in front when negative.
ListTotal totalFlatRates(const QList<ListRow>& rows, const QString& currency);
// Sum of column 2 of the unbilled rows; "-" in front when negative.
ListTotal totalPayments(const QList<ListRow>& rows, const QString& currency);
// The cells of a row that these totals read, besides the check mark: a
// caller may hand them rows that hold only these.
inline constexpr int kExpenseTotalsColumns[] = {itemCol::Total};
inline constexpr int kFlatRateTotalsColumns[] = {itemCol::Total};
inline constexpr int kPaymentTotalsColumns[] = {itemCol::Amount};

// ---- Travel and grand total ---------------------------------------------

// Distance × rate, with the tax added when it is on, in the total pattern
// with "-" in front when negative. The distance and the rate are read in
// the project's currency, as the fields' check reads them.
QString travelExpense(const QString& distance, const QString& rate, bool taxOn,
                      const QString& taxPercent, const QString& currency = QString());

// Whether a travel amount is one that travelExpense cannot work out again:
// an amount other than 0 stated with no distance, as another program may
// write it. Such an amount is kept as it stands until a distance is given.
bool isStatedTravelAmount(const QString& distance, const QString& amount);

// The texts the grand total is built from, as displayed.
struct GrandTotalInputs {
    QString charges;  // time charges label
    QString expenses; // expenses total label
    QString flatRate; // flat-rate total label
    QString payments; // payments total label
    QString balance;  // previous balance
    QString discount; // discount amount
    QString currency; // the project's, in which balance and discount are read
};

struct GrandTotal {
    double amount = 0;
    QString text; // "-" in front when negative
};

// charges + expenses + flat rate - payments + balance - discount, the
// balance and discount rounded to the cent as they are shown. The
// project's credit is no part of it.
GrandTotal doGrandTotal(const GrandTotalInputs& inputs);

// ---- Everything at once -------------------------------------------------

struct ProjectOptions {
    SessionOptions sessions;
    QString currency; // currencyText() of the project
    QString travelAmount;
    QString balance;
    QString discount;
};

struct ProjectTotals {
    SessionTotals sessions;
    ListTotal expenses;
    ListTotal flatRates;
    ListTotal payments;
    GrandTotal grand;
};

// The totals of a project from its rows as they stand, as the window's
// labels show them: the session amounts priced from minutes and rates (as
// recalcTotalMins2 prices them, no row copied), the item lists summed from
// their cells, the grand total built from those texts. The rows are not
// changed.
ProjectTotals projectTotals(QList<ListRow> sessions, const QList<ListRow>& expenses,
                            const QList<ListRow>& flatRates, const QList<ListRow>& payments,
                            const ProjectOptions& options);
// The same after the sessions' totals have been computed (recalcTotalMins2
// on the rows as they stand): the item lists and the grand total, which
// depend on them but not the other way round. The window, whose session
// totals are costly, recomputes these whenever any figure changes.
ProjectTotals projectTotals(const SessionTotals& sessions, const QList<ListRow>& expenses,
                            const QList<ListRow>& flatRates, const QList<ListRow>& payments,
                            const ProjectOptions& options);

// Recalculates every row of the four lists and all totals, as after a
// project has been loaded (sessions by takeStoredSessions).
ProjectTotals recalcProject(QList<ListRow>& sessions, QList<ListRow>& expenses,
                            QList<ListRow>& flatRates, QList<ListRow>& payments,
                            const ProjectOptions& options);

} // namespace totals
