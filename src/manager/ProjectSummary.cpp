#include "manager/ProjectSummary.h"

#include "manager/ProjectList.h"

#include "projectfile/FileValues.h"
#include "projectfile/ProjectFileFormat.h"

#include "platform/Files.h"
#include "platform/Text.h"

namespace projectSummary {

Summary readProjectSummary(platform::TextReader& in)
{
    Summary s;
    s.read = in.ok();
    if (!s.read)
        return s;
    while (!in.atEnd()) {
        if (in.readLine() == projectfile::kFieldSeparator) {
            s.hasFooter = true;
            break;
        }
    }
    if (!s.hasFooter)
        return s;
    using namespace projectList;
    for (int n = 1; n <= footerLine::Discount; ++n) {
        const QString line = in.readLine(); // past the end: ""
        switch (n) {
        case footerLine::StatusDate:
            s.statusDate = projectfile::decodeValue(line);
            break;
        case footerLine::Balance:
            s.balance = projectfile::decodeValue(line);
            break;
        case footerLine::Credit:
            s.credit = projectfile::decodeValue(line);
            break;
        case footerLine::Discount:
            s.discount = projectfile::decodeValue(line);
            break;
        default:
            break;
        }
    }
    struct Key {
        const char* label;
        QString Summary::*value;
    };
    static const Key keys[] = {
        {"*SessionsTotal", &Summary::sessions}, {"*ExpensesTotal", &Summary::expenses},
        {"*FlatRateTotal", &Summary::flatRates}, {"*GrandTotal", &Summary::grandTotal},
        {"*PaymentTotal", &Summary::payments},
    };
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (!line.startsWith(u'*'))
            continue; // payments and closing lines
        const auto [label, value] = projectfile::parseTotalLine(line);
        if (!line.contains(u'\t'))
            continue;
        for (const Key& k : keys)
            if (platform::sameText(label, QLatin1String(k.label)))
                s.*(k.value) = value.section(u'\t', 0, 0);
    }
    return s;
}

Summary readProjectSummary(const QString& path)
{
    platform::TextReader reader(path);
    return readProjectSummary(reader);
}

} // namespace projectSummary
