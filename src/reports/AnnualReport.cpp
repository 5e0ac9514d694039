/*
 * Turns the values read from project files into the rows and totals of a yearly report of paid
 * projects. The files given to makeRows need the values that valueRequest asks for: its sums run
 * over the sessions and items, and its tests use the footer lines. Both totals functions then work
 * from the finished rows alone, through the same add. Nothing is kept between calls.
 */
#include "reports/AnnualReport.h"

#include "reports/ReportValues.h"

#include "platform/DateTime.h"
#include "platform/Text.h"

#include <cmath>

namespace annualReport {

projectfile::ValueRequest valueRequest()
{
    projectfile::ValueRequest r;
    r.sessions = projectfile::SessionPick::All;
    r.items = true;
    r.footerLines = projectfile::footer::PaidDate;
    return r;
}

bool isPaid(const QString& statusLine, const QString& paidName)
{
    return platform::sameText(statusLine, paidName);
}

bool paidInYear(const QString& paidDate, const QString& year)
{
    // The length alone picks the form: ten characters are compared by the whole year, so
    // "2023-12-31" gives "2023".
    if (paidDate.size() == 10)
        return platform::nthField(paidDate, QStringLiteral("-"), 1) == year;
    // For "12/31/07" and the year "2007", "07" meets "07". An empty year is refused first, because
    // its last two characters are an empty text, which an empty date part would equal.
    return !year.isEmpty() && platform::nthField(paidDate, QStringLiteral("/"), 3) == year.right(2);
}

QString dateCell(const QString& paidDate)
{
    const QDate d = platform::parseDate(paidDate);
    return d.isValid() ? platform::sqlDate(d) : paidDate;
}

std::vector<Row> makeRows(const std::vector<projectfile::ProjectValues>& files,
                          const QString& paidName, const QString& year)
{
    std::vector<Row> rows;
    for (const projectfile::ProjectValues& v : files) {
        // Whether a file left out was paid that year is not known: it is
        // named, with why, so the totals are never short without a word.
        if (const QString reason = reports::leftOutReason(v); !reason.isEmpty()) {
            Row r;
            r.project = v.file.name;
            r.leftOut = reason;
            rows.push_back(r);
            continue;
        }
        if (!isPaid(v.footerLine(projectfile::footer::Status), paidName))
            continue;
        const QString paidDate = v.paidDate(paidName);
        if (!paidInYear(paidDate, year))
            continue;
        Row r;
        r.project = v.file.name;
        for (const projectfile::SessionValues& s : v.sessions)
            r.sessions += reports::amountOf(s.amount);
        for (const projectfile::ItemValues& e : v.expenses)
            r.expenses += reports::amountOf(e.amount);
        for (const projectfile::ItemValues& f : v.flatRates)
            r.flatRate += reports::amountOf(f.amount);
        r.total = r.sessions + r.expenses + r.flatRate;
        r.date = dateCell(paidDate);
        r.currency = reports::ownCurrency(v).value_or(QString());
        rows.push_back(r);
    }
    return rows;
}

namespace {

void add(Totals& t, const Row& r)
{
    t.sessions += r.sessions;
    t.expenses += r.expenses;
    t.flatRates += r.flatRate;
    // The total goes through its shown text and back, so two rows of 10.004 add up to 20.00, not
    // 20.01. The three sums above take the unrounded amounts.
    t.grand += reports::amountOf(reports::plainMoney(r.total));
}

} // namespace

Totals totalsOf(const std::vector<Row>& rows)
{
    Totals t;
    for (const Row& r : rows)
        add(t, r);
    return t;
}

std::vector<Totals> totalsByCurrency(const std::vector<Row>& rows, const QString& prefCurrency)
{
    std::vector<Totals> out;
    // A row left out has no currency of its own and would otherwise open an entry of zeros under
    // the preferences' currency.
    for (const Row& r : rows)
        if (r.leftOut.isEmpty())
            add(reports::totalOf(out, reports::currencyOf(r.currency, prefCurrency)), r);
    // Called just for the entry it puts into the list; the reference it returns is not needed.
    if (out.empty())
        reports::totalOf(out, reports::currencyOf(QString(), prefCurrency));
    return out;
}

} // namespace annualReport
