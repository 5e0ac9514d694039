/*
 * Turns the values read from project files into rows of text cells and works out how wide the
 * list's columns are. rowsOf builds each row with rowOf, and widthsText turns the result of
 * columnWidths into text. The functions keep no state between calls; what ties them together is
 * the column order, which headings, rowOf and the width arrays share by index.
 */
#include "reports/ProjectsOverview.h"

#include "reports/ReportValues.h"

#include "projectfile/ProjectFileFormat.h"

namespace projectsOverview {

QStringList headings()
{
    return {QStringLiteral("Inv #"),    QStringLiteral("Client"),   QStringLiteral("Project"),
            QStringLiteral("Begun"),    QStringLiteral("Due"),      QStringLiteral("Current"),
            QStringLiteral("Status"),   QStringLiteral("Sessions"), QStringLiteral("Expenses"),
            QStringLiteral("Flat Rates"), QStringLiteral("Payments"), QStringLiteral("Total")};
}

projectfile::ValueRequest valueRequest()
{
    projectfile::ValueRequest r;
    r.footerLines = projectfile::footer::PaymentTotal;
    return r;
}

QStringList rowOf(const projectfile::ProjectValues& v, const projectfile::ReadOptions& read,
                  const projectfile::WriteOptions& write)
{
    namespace f = projectfile::footer;
    auto amount = [&v](int line) { return projectfile::parseTotalLine(v.footerLine(line)).second; };
    QStringList row{v.footerLine(f::InvoiceNumber),
                    reports::clientOf(v.file.name),
                    reports::projectOf(v.file.name),
                    v.footerLine(f::BegunDate),
                    v.footerLine(f::DueDate),
                    v.footerLine(f::StatusDate),
                    reports::statusText(v),
                    amount(f::SessionsTotal),
                    amount(f::ExpensesTotal),
                    amount(f::FlatRateTotal),
                    amount(f::PaymentTotal),
                    amount(f::GrandTotal)};
    // The numbers 7 to 11 are places in the row built above, Sessions to Total, and have to move
    // with the column order. When olderFileTotals gives nothing, the cells keep what the footer
    // lines gave.
    if (v.olderFooterLines != 0 && reports::leftOutReason(v).isEmpty())
        if (const std::optional<projectfile::StoredTotals> t = projectfile::olderFileTotals(v.file.path, read, write))
            for (const auto& [column, amount] : {std::pair{7, t->timeCharges}, {8, t->expenses}, {9, t->flatRates},
                                                 {10, t->payments}, {11, t->grandTotal}})
                row[column] = amount;
    return row;
}

std::vector<QStringList> rowsOf(const std::vector<projectfile::ProjectValues>& files,
                                const projectfile::ReadOptions& read, const projectfile::WriteOptions& write)
{
    std::vector<QStringList> rows;
    rows.reserve(files.size());
    // A file that cannot be read keeps its row: its Status cell says why
    // it adds nothing, so the totals are never short without a word.
    for (const projectfile::ProjectValues& v : files)
        rows.push_back(rowOf(v, read, write));
    return rows;
}

// With a list of 400 and four shown columns needing 50, 150, 90 and 50, the first share is 100 and
// the second column goes wide; 250 / 3 gives 83, so the third goes wide too; 160 / 2 gives 80,
// which is enough, and the widths are 80, 150, 90 and 80.
std::array<int, kColumns> columnWidths(int listWidth, const std::array<bool, kColumns>& shown,
                                       const std::array<int, kColumns>& needs)
{
    std::array<int, kColumns> widths{};
    // Columns that need more than the share of the others take what they
    // need; each one taken makes that share smaller, so look again.
    std::array<bool, kColumns> wide{};
    int share = 0;
    // Another pass needs a column newly marked wide, and no mark is taken back, so the loop ends.
    for (bool changed = true; changed;) {
        changed = false;
        int rest = listWidth;
        int sharing = 0;
        for (std::size_t i = 0; i < kColumns; ++i) {
            if (!shown[i])
                continue;
            if (wide[i])
                rest -= needs[i];
            else
                ++sharing;
        }
        // Every shown column is wide, or none is shown: share is not used below, and the division
        // would be by zero.
        if (sharing == 0)
            break;
        // The wide columns may need more than the list has; the share is then 0, and any other
        // shown column that needs room is marked wide as well.
        share = std::max(0, rest) / sharing;
        for (std::size_t i = 0; i < kColumns; ++i)
            if (shown[i] && !wide[i] && needs[i] > share)
                wide[i] = changed = true;
    }
    for (std::size_t i = 0; i < kColumns; ++i)
        widths[i] = !shown[i] ? 0 : wide[i] ? needs[i] : share;
    return widths;
}

QString widthsText(const std::array<int, kColumns>& widths)
{
    QStringList parts;
    for (int w : widths)
        parts << QString::number(w);
    return parts.join(u',');
}

} // namespace projectsOverview
