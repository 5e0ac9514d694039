/*
 * Reads a project's summary in one forward pass: readProjectValues takes the lines into the
 * footer, four values are picked by line number, and the totals are matched by label in the footer
 * lines held and then in what the reader has left. The path overload runs that pass first, then
 * replaces the five totals for a file of an older layout.
 */
#include "manager/ProjectSummary.h"

#include "manager/ProjectList.h"

#include "projectfile/FileValues.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectValues.h"

#include "platform/Files.h"
#include "platform/Text.h"

namespace projectSummary {

Summary readProjectSummary(platform::TextReader& in, int* olderFooterLines)
{
    Summary s;
    s.read = in.ok();
    if (!s.read)
        return s;
    namespace footer = projectfile::footer;
    // Up to the labelled totals.
    projectfile::ValueRequest request;
    request.footerLines = footer::PaymentTotal;
    const projectfile::ProjectValues v = projectfile::readProjectValues(in, request);
    // On this return only read is true, and *olderFooterLines is not written.
    if (!(s.hasFooter = v.hasFooter && !v.footerCut))
        return s;
    if (olderFooterLines)
        *olderFooterLines = v.olderFooterLines;
    s.statusDate = v.footerLine(footer::StatusDate);
    s.balance = v.footerLine(footer::Balance);
    s.credit = v.footerLine(footer::Credit);
    s.discount = v.footerLine(footer::Discount);
    struct Key {
        const QString* label;
        QString Summary::*value;
    };
    static const Key keys[] = {
        {&projectfile::kSessionsTotalLabel, &Summary::sessions},
        {&projectfile::kExpensesTotalLabel, &Summary::expenses},
        {&projectfile::kFlatRateTotalLabel, &Summary::flatRates},
        {&projectfile::kGrandTotalLabel, &Summary::grandTotal},
        {&projectfile::kPaymentTotalLabel, &Summary::payments},
    };
    const auto take = [&s](const QString& line) {
        if (!line.startsWith(u'*') || !line.contains(u'\t'))
            return; // payments and closing lines
        // The value ends at its first tab: "120.00\tx" is stored as "120.00".
        const auto [label, value] = projectfile::parseTotalLine(line);
        for (const Key& k : keys)
            if (platform::sameText(label, *k.label))
                s.*(k.value) = value.section(u'\t', 0, 0);
    };
    // Footer lines count from 1, hence <=: with 20 lines held, 18 to 20 are tried. They come
    // before the reader's rest so that a repeated label keeps file order.
    for (int n = footer::Discount + 1; n <= v.footer.size(); ++n)
        take(v.footerLine(n));
    while (!in.atEnd())
        take(in.readLine());
    return s;
}

Summary readProjectSummary(const QString& path, const projectfile::ReadOptions& read,
                           const projectfile::WriteOptions& write)
{
    platform::TextReader reader(path);
    // Must start at 0, since the early returns leave it unset.
    int olderFooterLines = 0;
    Summary s = readProjectSummary(reader, &olderFooterLines);
    // Without stored totals, the values from the pass stay.
    if (olderFooterLines != 0)
        if (const std::optional<projectfile::StoredTotals> t = projectfile::olderFileTotals(path, read, write)) {
            s.sessions = t->timeCharges;
            s.expenses = t->expenses;
            s.flatRates = t->flatRates;
            s.grandTotal = t->grandTotal;
            s.payments = t->payments;
        }
    return s;
}

} // namespace projectSummary
