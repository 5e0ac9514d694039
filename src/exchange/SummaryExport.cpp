#include "exchange/SummaryExport.h"

#include "exchange/ExportRules.h"
#include "platform/Amount.h"
#include "manager/ProjectList.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "projectfile/FileValues.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectwindow/Totals.h"

namespace summaryExport {

namespace {

// Footer lines (after the lone "#@#"), counted from 1, that a row takes
// beside those the manager reads (projectList::footerLine).
namespace footer {
using namespace projectList::footerLine;
enum : int {
    TravelAmount = 27,
    PaymentTotal = 36, // "*PaymentTotal", a Tab and the amount
    Count = 36,
};
}

const QString kPaymentLabel = QStringLiteral("*PaymentTotal");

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
    row.cells = QStringList(column::Count);
    const projectfile::TitleParts parts = projectfile::splitTitle(fileName);
    row.cells[column::Client] = parts.client;
    row.cells[column::Project] = parts.project;

    platform::TextReader in(path);
    if (!in.ok())
        return row;

    // The header lines, then the rows up to the lone "#@#", found as the
    // project reader finds it: a header value "#@#" (a rate typed so) is a
    // value, not the end of the rows.
    bool separator = false;
    QStringList header;
    while (header.size() < projectfile::kHeaderLineCount && !in.atEnd())
        header << in.readLine();
    double expenses = 0;
    double flatRates = 0;
    while (!separator && !in.atEnd()) {
        const QString l = in.readLine();
        if (l == projectfile::kFieldSeparator) {
            separator = true;
            break;
        }
        switch (projectfile::rowKind(l)) {
        case projectfile::RowKind::Expense:
            expenses += platform::amountValue(projectfile::fieldOf(l, 3));
            break;
        case projectfile::RowKind::FlatRate:
            flatRates += platform::amountValue(projectfile::fieldOf(l, 4));
            break;
        case projectfile::RowKind::Session:
            break;
        }
    }
    if (!separator) {
        row.isProject = false;
        return row;
    }
    row.cells[column::Sessions] = projectfile::decodeValue(header.value(2));
    row.cells[column::Expenses] = sum(expenses);
    row.cells[column::FlatRates] = sum(flatRates);

    // Past the end every line is the empty text.
    QStringList f;
    for (int n = 1; n <= footer::Count; ++n)
        f << in.readLine();
    auto at = [&f](int n) { return projectfile::decodeValue(f.at(n - 1)); };
    row.cells[column::Date] = at(footer::StatusDate);
    row.cells[column::Invoice] = at(footer::InvoiceNumber);
    row.cells[column::Balance] = at(footer::Balance);
    row.cells[column::Credit] = at(footer::Credit);
    row.cells[column::Discount] = at(footer::Discount);
    row.cells[column::Travel] = at(footer::TravelAmount);
    const auto [label, amount] = projectfile::parseTotalLine(f.at(footer::PaymentTotal - 1));
    if (platform::sameText(label, kPaymentLabel))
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
        if (progress && !progress(i, total)) {
            if (cancelled)
                *cancelled = true;
            return rows;
        }
        const SummaryRow row = readSummaryRow(files[std::size_t(i)].path, files[std::size_t(i)].name);
        if (row.isProject)
            rows << row.cells;
    }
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
        for (const QString& cell : row)
            line += exportRules::delimitedCell(cell, delimiter) + delimiter;
        lines << line;
    }
    return lines;
}

} // namespace summaryExport
