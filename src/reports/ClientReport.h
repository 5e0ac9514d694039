#pragma once
// The client project report as plain functions: the figures of one project
// from the values of its file, the begun-date and status filters, the
// report over a data folder's values, and its drawing on one Graphics, as
// one long page on screen or paginated on printer pages.
//
// Figures of a project, each to the cent as the project window shows it:
//   time charges  header line 3, as the project window's totals show them
//                 (the file stores them with the tax already added when the
//                 project's tax is on, so no tax is added here)
//   expenses      the sum of every expense line's total as the window's
//                 row shows it (amount and tax each to the cent, the tax
//                 charged for a percent above 0), billed or not
//   flat rate     the sum of every flat-rate line's total as the window's
//                 row shows it (its tax counted, as the window charges it)
//   total         time charges + expenses + flat rate, the figures shown
// Every amount goes through reports::amountOf and the window's row
// functions (totals::taxedAmount), so a block adds up as it stands.

#include "projectfile/ProjectValues.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace platform {
class Graphics;
}

namespace clientReport {

struct Figures {
    QString client;
    QString project;
    QString status;
    QString begun;
    QString totalTime;
    double expenses = 0;
    double flatRate = 0;
    double timeCharges = 0;
    double total = 0;
    // The file was left out or cut short (reports::leftOutReason, the
    // status says why): its figures are not known, so the block shows none.
    bool leftOut = false;
    // The project's own currency as its file gives it ("": the
    // preferences'); its figures are shown under reports::currencyOf it.
    QString currency;
};

// What the report reads of each file.
projectfile::ValueRequest valueRequest();

Figures projectFigures(const projectfile::ProjectValues& values);

// The begun-date filter: off lets every project pass; on, a project passes
// when its begun date (an SQL date, or a date the lenient parser reads)
// falls on a day from `from` to `to`, both included. "Date Not Set" and
// the empty text are no dates.
struct BegunRange {
    bool on = false;
    QDate from;
    QDate to;
};
bool checkBegunDate(const QString& begun, const BegunRange& range);

// The status filter, as the status popup leaves it. With the box off every
// project passes. With it on, the "Unpaid" row lets pass what is neither
// the Paid nor the Completed status (the popup's sixth and seventh rows),
// any other row what equals it; letter case is ignored throughout.
struct StatusChoice {
    bool on = false;
    bool unpaid = false;
    QString chosen;
    QString paidName;
    QString completedName;
};
bool checkStatus(const QString& status, const StatusChoice& choice);

struct Filter {
    // Nothing: every client; a text, also an empty one: the projects whose
    // client part is that text, letter case ignored.
    std::optional<QString> client;
    BegunRange begun;
    StatusChoice status;
};

struct Report {
    QString heading; // the client popup's text
    std::vector<Figures> blocks;
    // The sum of the blocks' totals as shown, whatever their currencies:
    // the report's one Grand Total while they have one; what is shown is
    // grandTotals, one per currency.
    double grandTotal = 0;
    int withoutFigures = 0; // the blocks shown without figures, which it leaves out
};

// The blocks of the files that pass the client, begun-date and status
// tests, in the files' order; a file left out or cut short
// (reports::leftOutReason) whose name is the client's gets a block without
// figures whose status says why, whatever the other filters ask (its
// status and begun date are not known), and adds nothing to the grand
// total, which says so under it.
Report makeReport(const std::vector<projectfile::ProjectValues>& files, const Filter& filter,
                  const QString& heading);

// ---- layout ---------------------------------------------------------------
// Line L has its baseline at 15 × L + 51. The heading stands on line 0,
// the blocks (four lines of text and a rule) from line 2, the grand total
// on the line after the last block.
constexpr double kLinePitch = 15;
constexpr double kFirstBaseline = 51;
constexpr int kBlockLines = 5;
constexpr double kLeftColumn = 50;
constexpr double kRightColumn = 280;
constexpr double kTotalColumn = 426;
constexpr double kGrandTotalColumn = 390;
constexpr double kRuleEnd = 530;
// The least room between a text and the next column.
constexpr double kColumnGap = 10;
constexpr double kPageWidth = 576;

inline double baselineOf(int line) { return kLinePitch * line + kFirstBaseline; }

// The Grand Totals, one per currency (reports::currencyOf a block's and
// the preferences' currency), in the order the currencies first come; one
// of 0 in the preferences' currency when no block has figures. Figures of
// two currencies are never added into one.
struct GrandTotal {
    QString currency;
    double amount = 0;
};
std::vector<GrandTotal> grandTotals(const Report& report, const QString& prefCurrency);

// The line of the (first) grand total on screen, and the height the
// report takes there (a line per grand total, the line saying what it
// leaves out when there is one, and a margin below them).
int grandTotalLine(const Report& report);
double screenHeight(const Report& report, const QString& prefCurrency = QString());

// What the grand total leaves out, on the line under it: "The Grand Total
// leaves out 2 files shown without figures"; "" when it leaves out none.
QString grandTotalNote(const Report& report);

// Draws the report as one long page (the screen), each block's figures
// under its project's currency, prefCurrency the preferences' currency
// (reports::currencyOf). Only the lines whose baselines lie within
// [top, bottom] are drawn.
void drawReport(platform::Graphics& g, const Report& report, const QString& prefCurrency,
                double top = -1e300, double bottom = 1e300);

// Prints the report on pages of g's printable height: a block that does not
// fit on the page goes whole to the next one (its first line at the top),
// and so do the grand totals.
void printReport(platform::Graphics& g, const Report& report, const QString& prefCurrency);

} // namespace clientReport
