#pragma once
// What every report shares: which files of the data folder it reads, how it
// reads an amount and writes one, the parts of a project file's name, and
// the tax figure. The reports are plain functions over the values that
// projectfile::readProjectValues yields; their windows only read the
// controls, start the reading and copy the result into their lists.

#include "projectfile/ProjectValues.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace reports {

// The project files of a folder: visible files whose names hold " - ", in
// name order (letter case ignored), as the project manager lists them.
// Dot files, side files ("StatusList", the client data ...) and folders
// are never read. Nothing for an unset or missing folder. The files the
// manager leaves out because their names are not valid UTF-8 come last,
// marked undecodableName: no report reads them, each names them.
QList<projectfile::FileRef> projectFiles(const QString& folder);

// Why a report cannot show what a file holds, in the words it shows in the
// file's place: its name is not valid UTF-8, it cannot be read, it is not a
// project file in the expected text form (UTF-16), or it is cut short;
// "" for a file read whole.
QString leftOutReason(const projectfile::ProjectValues& values);
extern const QString kUndecodableNameNote; // "Left out: its name is not valid UTF-8"
extern const QString kUnreadableNote;      // "Left out: the file cannot be read"
extern const QString kNotTextNote;         // "Left out: not a project file in the expected text form"
extern const QString kCutShortNote;        // "Cut short: its end is missing"
// The same said of a file whose currency is lost with its end: its
// figures are in no total ("Cut short: its end and its currency are
// missing; its sessions are in no total").
extern const QString kCutShortNoTotalNote;

// The file was read but ends before the "#@#" line that closes its rows,
// at a line end or inside a line: its rows up to the cut are known (a line
// cut inside is none of them), nothing after it: neither the rows that
// followed nor the footer (status, dates, stored totals). Or it ends
// inside its footer (ProjectValues::footerCut): its rows are known, its
// status, dates and totals not. Each report says so where the file's
// figures would be.
bool isCutShort(const projectfile::ProjectValues& values);

// The status a report shows on the row of a file: its status line; for a
// file whose status is not known (cut short, left out), why.
QString statusText(const projectfile::ProjectValues& values);

// The reports' amounts, read by the application's one amount reader
// (platform::amountValue), so that a figure in a report and the label of
// the project window read the same text the same way (currency in front, a
// decimal comma, the sign).
double amountOf(const QString& text);

// The currency text put before amounts: the preference, "$" while it is
// empty. The preference itself is never changed.
QString currency();

// The currency put before a project's figures: its own as its file gives
// it, else the preferences' (prefCurrency), "$" while both are empty;
// none for one that cannot be told from figures. The rule of the project
// window and the invoice (totals::printedCurrency), so a report shows a
// project's figures under the currency its window shows them in; blanks
// around it are left off, so that "Fr. " and "Fr." are one currency with
// one total.
QString currencyOf(const QString& projectCurrency, const QString& prefCurrency);
// The project's own currency as its file gives it, "" for none (the
// preferences' then): its currency line, also in a footer cut short after
// that line (ProjectValues::footerBeforeCut). Nothing when it is not known:
// a file left out, or cut short before its currency line stands whole,
// whose figures then belong to no currency's total.
std::optional<QString> ownCurrency(const projectfile::ProjectValues& values);

// The total of a currency among a report's totals by currency (each a
// struct with a `currency`), made after the others for a currency not met
// yet. Figures of two currencies are never added into one total: a report
// gives one total per currency, in the order the currencies first come.
template <class Total>
Total& totalOf(std::vector<Total>& totals, const QString& currency)
{
    for (Total& t : totals)
        if (t.currency == currency)
            return t;
    Total t;
    t.currency = currency;
    totals.push_back(t);
    return totals.back();
}

// An amount as the reports write it: the currency and the amount with two
// decimals, at least one digit before the point and no grouping; a
// negative amount keeps its sign in front ("-$5.00").
QString moneyText(double value, const QString& currency);
// With the currency of the preferences.
QString moneyText(double value);
// The same without the currency (the tax figures).
QString plainMoney(double value);

// The tax at a percentage of a total; a percentage of 0 gives 0.
double taxOf(double percent, double total);

// The client part of a project file's name (before the first " - ", the
// whole name without one) and its project part (between the first and the
// second " - ").
QString clientOf(const QString& fileName);
QString projectOf(const QString& fileName);

// True when the file's client part is the client, letter case ignored
// ("acme - Site" is Acme's, "Acme Corp - Site" is not).
bool isClientsFile(const QString& fileName, const QString& client);

// The seven status rows of a status choice: the lines of the data folder's
// "StatusList" as the user saved them; a line the file lacks, or an empty
// one, takes the current name of its status, so no row is ever empty.
QStringList statusRows(const QString& dataFolder);

// Minutes added as whole numbers: the sum so far plus the cell's number,
// its fraction dropped at every step (10.5 and 20.7 give 10, then 30).
qint64 addMinutes(qint64 total, const QString& minutesCell);

} // namespace reports
