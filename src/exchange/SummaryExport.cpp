/*
 * Turns the project files of the data folder into rows of text cells, and those rows into
 * delimited lines. gatherRows() walks the folder's files and has readSummaryRow() fill one row
 * from each; summaryFileLines() sends the headings through the same line writer as the rows, and
 * isHeadingLine() knows such a line again once it is split into cells. Cells are placed by the
 * column constants, so these and the order of headings() must change together.
 */
#include "exchange/SummaryExport.h"

#include "exchange/ExportRules.h"
#include "platform/Amount.h"
#include "manager/ProjectList.h"
#include "platform/Text.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectValues.h"
#include "projectwindow/Totals.h"

#include <algorithm>

namespace summaryExport {

namespace {

namespace footer = projectfile::footer;

QString sum(double value) { return platform::format(value, totals::kNegativeTotalPattern); }

} // namespace

QStringList headings()
{
    return {QStringLiteral("Date"),     QStringLiteral("Invoice #"),  QStringLiteral("Client"),
            QStringLiteral("Project"),  QStringLiteral("Sessions"),   QStringLiteral("Expenses"),
            QStringLiteral("Flat Rates"), QStringLiteral("Travel"),   QStringLiteral("Bal. Owing"),
            QStringLiteral("Credit"),   QStringLiteral("Discount"),   QStringLiteral("Payments")};
}

SummaryRow readSummaryRow(const QString& path, const QString& fileName)
{
    SummaryRow row;
    // Sized at once, so a row has all its columns even when reading stops early; cells not reached
    // stay empty.
    row.cells = QStringList(column::Count);
    const projectfile::TitleParts parts = projectfile::splitTitle(fileName);
    row.cells[column::Client] = parts.client;
    row.cells[column::Project] = parts.project;

    projectfile::ValueRequest request;
    request.items = true;
    request.footerLines = footer::PaymentTotal; // the last line a row takes
    const projectfile::ProjectValues v = projectfile::readProjectValues({fileName, path}, request);
    // A file that cannot be opened still gives a row, with client and project from its name and
    // the mark in the date column, so it does not silently drop out of the summary.
    if (!v.opened) {
        row.cells[column::Date] = kNotRead;
        return row;
    }
    // Without a whole footer the figures would be partial, so the row is flagged and gatherRows()
    // leaves it out.
    if (!v.hasFooter || v.footerCut) {
        row.isProject = false;
        return row;
    }
    // Amounts of 10 and 2.5 add up to 12.5 before formatting; an empty list gives a formatted
    // zero, not an empty cell.
    const auto sumOf = [](const QList<projectfile::ItemValues>& items) {
        double total = 0;
        for (const projectfile::ItemValues& item : items)
            total += platform::amountValue(item.amount);
        return sum(total);
    };
    row.cells[column::Sessions] = v.timeCharges;
    row.cells[column::Expenses] = sumOf(v.expenses);
    row.cells[column::FlatRates] = sumOf(v.flatRates);
    row.cells[column::Date] = v.footerLine(footer::StatusDate);
    row.cells[column::Invoice] = v.footerLine(footer::InvoiceNumber);
    row.cells[column::Balance] = v.footerLine(footer::Balance);
    row.cells[column::Credit] = v.footerLine(footer::Credit);
    row.cells[column::Discount] = v.footerLine(footer::Discount);
    row.cells[column::Travel] = v.footerLine(footer::TravelAmount);
    // The amount counts only under the expected label; with any other the Payments cell stays
    // empty.
    const auto [label, amount] = projectfile::parseTotalLine(v.footerLine(footer::PaymentTotal));
    if (platform::sameText(label, projectfile::kPaymentTotalLabel))
        row.cells[column::Payments] = amount;
    return row;
}

QList<QStringList> gatherRows(const QString& dataFolder, const std::function<bool(int, int)>& progress,
                              bool* cancelled)
{
    if (cancelled)
        *cancelled = false;
    QList<QStringList> rows;
    const std::vector<projectList::ListedFile> files = projectList::listProjectFiles(dataFolder);
    const int total = int(files.size());
    for (int i = 0; i < total; ++i) {
        // Asked before each file is read. On false the rows gathered so far are returned, and only
        // *cancelled tells them from a full list.
        if (progress && !progress(i, total)) {
            if (cancelled)
                *cancelled = true;
            return rows;
        }
        const SummaryRow row = readSummaryRow(files[std::size_t(i)].path, files[std::size_t(i)].name);
        if (row.isProject)
            rows << row.cells;
    }
    // With 3 files the calls are (0, 3), (1, 3), (2, 3) and then (3, 3), whose answer is ignored
    // as nothing is left to cancel.
    if (progress)
        progress(total, total);
    return rows;
}

QStringList summaryLines(const QList<QStringList>& rows, QChar delimiter)
{
    QStringList lines;
    lines.reserve(rows.size());
    for (const QStringList& row : rows) {
        QString line;
        // The delimiter follows the last cell too, so splitting a line gives one empty cell more
        // than the row had.
        for (const QString& cell : row)
            line += exportRules::delimitedCell(cell, delimiter) + delimiter;
        lines << line;
    }
    return lines;
}

QStringList summaryFileLines(const QList<QStringList>& rows, QChar delimiter)
{
    return summaryLines({headings()}, delimiter) + summaryLines(rows, delimiter);
}

bool isHeadingLine(const QStringList& cells)
{
    static const QStringList names = headings();
    // The size is tested first because first() needs that many cells. Further cells may follow
    // only if empty, as the closing delimiter leaves one.
    if (cells.size() < names.size() || cells.first(names.size()) != names)
        return false;
    return std::all_of(cells.begin() + names.size(), cells.end(), [](const QString& c) { return c.isEmpty(); });
}

} // namespace summaryExport
