#pragma once
// The daily and the date-range sessions reports as plain functions: the
// sessions of a range of days (one day for the daily report) of every
// project or of one client's, one row each with the project, the
// description, the minutes and the amount as the file holds them, and the
// totals of those rows.

#include "projectfile/ProjectValues.h"
#include "reports/ReportPrinting.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace sessionReport {

struct Row {
    QString project; // the file's name: client " - " project
    QString description;
    QString minutes;
    QString amount;
    // The project's own currency as its file gives it ("": the
    // preferences'; reports::ownCurrency).
    QString currency;
    // The row names a file left out, or says a file is cut short: no
    // figure of any currency.
    bool noFigures = false;
    // A session of a file cut short before its currency line: its figures
    // are shown as the file holds them and counted in no total.
    bool currencyUnknown = false;
};

// What the reports read: the sessions dated from `from` to `to`, both
// days included (nothing when from is after to), up to the "#@#" line.
projectfile::ValueRequest valueRequest(const QDate& from, const QDate& to);

// The rows of the files' sessions, file by file in the files' order and in
// each file in the order of its lines; with a client, only the files whose
// client part is that client (letter case ignored; an empty client takes
// only the files whose client part is empty); without one, every file. A
// file left out (reports::leftOutReason) gives one row: its name, and why
// in place of the description, with no minutes and no amount; a file cut
// short (reports::isCutShort) gives its sessions up to the cut and then
// such a row saying so (reports::kCutShortNote), whatever the range, as
// sessions of any day may have followed; its sessions stand under its
// currency where its currency line stands before the cut, else apart
// (Row::currencyUnknown, reports::kCutShortNoTotalNote). Billed and
// unbilled sessions alike.
std::vector<Row> sessionRows(const std::vector<projectfile::ProjectValues>& files,
                             const std::optional<QString>& client = std::nullopt);

// The list's cells of the rows: project, description, minutes, amount.
std::vector<QStringList> cellsOf(const std::vector<Row>& rows);

struct Totals {
    qint64 minutes = 0; // whole minutes, fractions dropped at each row
    double amount = 0;
    QString currency; // totalsByCurrency: the currency put before the amount
};
// The totals of all the rows, whatever their currencies (the minutes),
// but those of no known currency.
Totals totalsOf(const std::vector<Row>& rows);
// The totals of the rows of each currency (reports::currencyOf the row's
// and the preferences' currency), in the order the currencies first come;
// one in the preferences' currency, of nothing, when no row has figures.
std::vector<Totals> totalsByCurrency(const std::vector<Row>& rows, const QString& prefCurrency);

// What a report of sessions shows, in the list and on paper: the rows'
// cells as the files hold them while the report has one currency; with
// more than one, each amount with its currency (a row of no known currency
// as its file holds it), and after the rows one row per currency with its
// minutes and amount ("Total in £"), and one with its tax at the
// percentage when one above 0 is given ("Tax in £"); nothing totals two
// currencies.
struct Shown {
    std::vector<Totals> byCurrency;
    std::vector<QStringList> cells;   // the sessions' rows
    std::vector<QStringList> closing; // the rows of the totals by currency (more than one currency)
    std::vector<double> taxes;        // the tax of each currency's amount
    bool mixed() const { return byCurrency.size() > 1; }
};
Shown shown(const std::vector<Row>& rows, const QString& prefCurrency,
            const std::optional<double>& taxPercent = std::nullopt);

// The list's rows: the sessions', then those of the totals by currency.
std::vector<QStringList> listCells(const Shown& shown);

// The printed closing lines: a totals line per currency ("Totals: 75 min.
// $60.50"), at x, then, when asked, a tax line per currency ("Total Tax:
// $4.84").
QList<QList<reportPrinting::Piece>> closingLines(const Shown& shown, double x, bool withTax);

// The printed table of a sessions report: Project and Description cut to
// fit, the minutes followed by "min.", the amount as listed.
reportPrinting::Table sessionTable(const QString& title, const QList<QStringList>& rows,
                                   const QList<QList<reportPrinting::Piece>>& closing);

// The texts of the totals: "75 min." and the amount with the currency.
QString minutesText(qint64 minutes);

} // namespace sessionReport
