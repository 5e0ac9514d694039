#pragma once
// The exports of one project as plain functions over what its window shows:
// the delimited export (comma or tab), the text report (to a file or the
// clipboard) and the one-line totals export. The window copies its cells,
// labels and properties into an ExportedProject (exchange/ExportCommands.cpp)
// and writes what these give; nothing here touches a window or a file.
//
// Cells and labels go out as the window shows them, with two exceptions
// that keep files readable: a delimited cell can never split (see
// delimitedCell), and the text report ends every line with LF, line breaks
// inside notes and cells included.
//
// Every list is written whole, billed rows too, and closed by its total as
// the window shows it (only the unbilled rows, with their tax, and the
// expenses with the travel amount). So that the figures written add up,
// the lines before a total name what it leaves out and what it adds: the
// billed rows ("BILLED (not in TOTAL):"), the tax ("TAX (8%):", "TAX:")
// and the travel ("TRAVEL:"); the rows less the first, plus the others,
// come to the total to the cent.
//
// Every item section is opened by its heading, "Expenses", "Flat Rate"
// ("Flat Rate Items" in the text report) or "Payments", whatever else is
// chosen: the custom import knows the item lines by it, so that an item
// whose description reads as a date never comes back as a session.

#include <QChar>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace exportRules {

// What the exports take from a project window, as it shows it.
struct ExportedProject {
    QString title;          // the window's title: client part, " - ", project
    QString clientName;     // myClientName
    QString projectName;    // myProjectName
    QString invoiceNumber;  // invNumFld
    QString statusDate;     // the status date control, "YYYY-MM-DD"
    // Rows in list order, every cell (hidden ones included).
    QList<QStringList> sessions;  // listbox1
    QList<QStringList> expenses;  // exBox
    QList<QStringList> flatRates; // frbox
    QList<QStringList> payments;  // paymentBox
    // Labels and fields.
    QString totalTime;      // StaticText19
    QString timeCharges;    // StaticText10
    QString expensesTotal;  // totalExFld
    QString flatRatesTotal; // totalFrFld
    QString paymentsTotal;  // totalPayments
    QString grandTotal;     // grandTotalFld
    QString travelAmount;   // EditField4
    // With the tax on: the tax the time charges hold, what their label adds
    // to the unbilled session amounts ("693.00"), and its percentage as the
    // invoice states it ("18"). Both empty with the tax off.
    QString timeChargesTax;
    QString taxPercent;
    QString balanceField;   // balanceFld
    QString discountField;  // discountFld
    // Properties.
    QString balance;        // myBalance
    QString credit;         // myCredit
    QString discount;       // myDiscount
    // The rows' billed marks, in list order (a row past the end is
    // unbilled), and the currency the cells and labels are read in.
    QList<bool> sessionsBilled, expensesBilled, flatRatesBilled, paymentsBilled;
    QString currency;
};

// ---- What the exports write around the rows ---------------------------------

// The headings that open the item sections and the text report's sessions.
inline const QString kExpensesHeading = QStringLiteral("Expenses");
inline const QString kFlatRateHeading = QStringLiteral("Flat Rate");
inline const QString kFlatRateItemsHeading = QStringLiteral("Flat Rate Items"); // the text report's
inline const QString kPaymentsHeading = QStringLiteral("Payments");
inline const QString kAmountHeading = QStringLiteral("Amount");
inline const QString kSessionsHeading = QStringLiteral("Sessions"); // the text report's
// The text report's heading over its sessions, its cells between Tabs.
inline const QString kReportSessionsHeading = QStringLiteral("Date\t\tTime\t\tRate\t\tAmount\tDescription");
// The captions of the lists' totals: the delimited export's sessions', and
// every other list's (the text report's sessions' too).
inline const QString kTotalsCaption = QStringLiteral("TOTALS:");
inline const QString kTotalCaption = QStringLiteral("TOTAL:");
// The captions of the lines naming the billed rows a total leaves out: the
// delimited export's sessions' (with their time and amount), and every
// other list's (the text report's sessions' too; the amount alone).
inline const QString kBilledSessionsCaption = QStringLiteral("BILLED (not in TOTALS):");
inline const QString kBilledCaption = QStringLiteral("BILLED (not in TOTAL):");
// The captions of what an item list's total adds to its rows: their tax,
// and the expenses' travel amount.
inline const QString kItemTaxCaption = QStringLiteral("TAX:");
inline const QString kTravelCaption = QStringLiteral("TRAVEL:");
// The delimited export's names of the session cells, in their order.
QStringList sessionHeadings();

// Whether a line's first cell is one of the captions the exports write
// ("Client: ", "Invoice #: ", the text report's "Date: ", "TOTALS:",
// "TOTAL:", "TAX (8%):", "BILLED (not in TOTAL):", "TRAVEL:", "Balance
// Forward:", "Credit:", "Discount:", "GRAND TOTAL:").
bool isCaption(const QString& firstCell);
// Whether a cell is one of the captions a delimited export begins with
// ("Client: ", "Project: ", "Invoice #: "), which a line holds alone: where
// one stands, an export of another project begins.
bool isHeaderCaption(const QString& cell);

// ---- Delimited export ------------------------------------------------------

// The delimiter a setting names: Tab for "tab" (letter case ignored), else
// the comma.
QChar delimiterOf(const QString& setting);

// Whether a text holds a line break of any kind (CR, LF, the line or
// paragraph separator).
bool hasLineBreak(const QString& text);
// A cell that can never split its line: with the comma, a cell holding a
// comma, a double quote or a line break is put in double quotes with its
// quotes doubled (RFC 4180); with any other delimiter, tabs, the delimiter
// and line breaks become blanks, and a cell that then holds a double quote
// is put in double quotes with its quotes doubled, as tab readers read it.
// Other cells are written as they are.
QString delimitedCell(const QString& text, QChar delimiter);
// A cell's text with any delimiter but the comma: tabs, the delimiter and
// line breaks made blanks. It is what such a cell reads back as.
QString flatCell(const QString& text, QChar delimiter);

// Which lines and session cells the delimited export writes.
struct DelimitedOptions {
    QChar delimiter = QLatin1Char(',');
    bool client = false;        // "Client: " line
    bool project = false;       // "Project: " line
    bool invoiceNumber = false; // "Invoice #: " line
    bool headings = false;      // heading lines
    bool totals = false;        // "TOTALS:" and "TOTAL:" lines
    bool date = false, start = false, end = false, time = false, rate = false,
         amount = false, description = false; // the session cells
    bool expenses = false, flatRates = false, payments = false; // the item sections

    // The export options as the Export Data window left them (Globals).
    static DelimitedOptions current();
};

// The lines of the delimited file, each to be ended by the line end:
//   the header lines ("Client: ", "Project: ", "Invoice #: "), each under
//   its option;
//   with headings, the names of the chosen session cells in their order
//   ("Date", "Start", "End", "Time", "Rate", "Total", "Description"), each
//   followed by the delimiter but "Description", as the session lines are;
//   one line per session: its chosen cells, each followed by the delimiter
//   but the description, which ends the line;
//   with totals, "TOTALS:", the total time and the time charges, after a
//   line naming the billed sessions when there are any ("BILLED (not in
//   TOTALS):", their time and amount) and one naming the tax they hold
//   when the tax is on ("TAX (18%):", an empty cell and the tax), so that
//   the rows less the billed ones, with the tax, add up to them as on the
//   invoice;
//   per chosen item section: an empty line, the heading ("Expenses",
//   "Flat Rate", "Payments", then "Amount" with headings; the word alone
//   without), description and amount of every row, and with totals the
//   lines naming the billed rows, the tax and (expenses) the travel that
//   the total leaves out or adds, then "TOTAL:" and the list's total. An
//   item described "TOTAL:" has its description quoted, so that its line
//   is never the section's total, whose caption never is.
// Every row is written, billed or not.
QStringList delimitedLines(const ExportedProject& project, const DelimitedOptions& options);

// ---- Text report -----------------------------------------------------------

// The project as a plain-text report, every line ended by LF: the date of
// today, client, project, invoice number; every session (date, time, rate,
// amount and description, then its notes, then an empty line; an empty
// line of the notes is written as a blank, so that the report's own empty
// lines alone tell where a session line stands) with the sessions' total; every
// expense, flat-rate item and payment (description and amount) with each
// list's total; before each total the lines naming the billed rows it
// leaves out and the tax and travel it adds; the balance forward, credit
// and discount when set; the grand total, read with platform::amountValue
// and written "-######0.00".
QString textReport(const ExportedProject& project, const QDate& today);

// ---- Totals line -----------------------------------------------------------

// One line of the project's totals, twelve cells joined by the delimiter:
// status date, invoice number, client, project, time charges, expenses,
// flat rates, travel, balance field, an empty cell, discount
// field, payments.
QString totalsLine(const ExportedProject& project, QChar delimiter);

} // namespace exportRules
