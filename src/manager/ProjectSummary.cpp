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
    using namespace projectList;
    QStringList f;
    if (!(s.hasFooter = readFooter(in, footerLine::Discount, f)))
        return s;
    s.statusDate = f.at(footerLine::StatusDate - 1);
    s.balance = f.at(footerLine::Balance - 1);
    s.credit = f.at(footerLine::Credit - 1);
    s.discount = f.at(footerLine::Discount - 1);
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
