#pragma once
// The annual report as plain functions: the projects paid in a year, with
// the amounts of their sessions, expenses and flat-rate items.
//
// A project is paid when its status line is the current name of the Paid
// status (letter case ignored). Its figures are those of the whole project,
// billed or not, before tax: the amounts of all its sessions, of all its
// expense lines and of all its flat-rate lines. (The stored time charges
// count only the unbilled sessions, so a paid project, whose sessions are
// billed, would show none.)

#include "projectfile/ProjectValues.h"

#include <QString>

#include <vector>

namespace annualReport {

projectfile::ValueRequest valueRequest();

bool isPaid(const QString& statusLine, const QString& paidName);

// The paid-date test against the year's text: an SQL date
// ("2023-12-31") by the part before its first "-", the older short form
// ("12/31/07") by its third "/"-part against the year's last two
// characters. "nilpaiddate" and other texts never pass.
bool paidInYear(const QString& paidDate, const QString& year);

// The paid date as the Date column shows it: its SQL form when it reads as
// a date, else as it stands.
QString dateCell(const QString& paidDate);

struct Row {
    QString project; // the file's name
    double sessions = 0;
    double expenses = 0;
    double flatRate = 0;
    double total = 0;
    QString date;
    QString leftOut; // why the file was left out (reports::leftOutReason); no figures then
    QString currency; // the project's own as its file gives it ("": the preferences')
};

// The projects paid in the year, in the files' order, and a row naming
// each file left out.
std::vector<Row> makeRows(const std::vector<projectfile::ProjectValues>& files,
                          const QString& paidName, const QString& year);

struct Totals {
    double sessions = 0;
    double expenses = 0;
    double flatRates = 0;
    double grand = 0; // the sum of the rows' totals as shown (to the cent)
    QString currency; // totalsByCurrency: the currency put before them
};
// The totals of all the rows, whatever their currencies.
Totals totalsOf(const std::vector<Row>& rows);
// The totals of the rows of each currency (reports::currencyOf the row's
// and the preferences' currency), in the order the currencies first come;
// one in the preferences' currency, of nothing, when no row has figures.
std::vector<Totals> totalsByCurrency(const std::vector<Row>& rows, const QString& prefCurrency);

} // namespace annualReport
