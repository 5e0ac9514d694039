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
// sessions of any day may have followed. Billed and unbilled sessions
// alike.
std::vector<Row> sessionRows(const std::vector<projectfile::ProjectValues>& files,
                             const std::optional<QString>& client = std::nullopt);

// The list's cells of the rows: project, description, minutes, amount.
std::vector<QStringList> cellsOf(const std::vector<Row>& rows);

struct Totals {
    qint64 minutes = 0; // whole minutes, fractions dropped at each row
    double amount = 0;
};
Totals totalsOf(const std::vector<Row>& rows);

// The printed table of a sessions report: Project and Description cut to
// fit, the minutes followed by "min.", the amount as listed.
reportPrinting::Table sessionTable(const QString& title, const QList<QStringList>& rows,
                                   const QList<QList<reportPrinting::Piece>>& closing);

// The texts of the totals: "75 min." and the amount with the currency.
QString minutesText(qint64 minutes);

} // namespace sessionReport
