/*
 * Turns the sessions read from project files into the rows and totals of a sessions report, for
 * the list and for paper. Files become rows, rows are summed by currency, and both go into one
 * result from which the list and the printed closing lines are made, so that the two agree. Two
 * flags on a row carry along what may not be counted: a note about a file, and a session whose
 * currency is not known. Positions tie the parts together: cells match rows, and taxes match the
 * totals by currency.
 */
#include "reports/SessionReports.h"

#include "reports/ReportValues.h"

namespace sessionReport {

projectfile::ValueRequest valueRequest(const QDate& from, const QDate& to)
{
    projectfile::ValueRequest r;
    r.sessions = projectfile::SessionPick::Range;
    r.from = from;
    r.to = to;
    // The rows need nothing from the footer past its currency line.
    r.footerLines = projectfile::footer::Currency;
    return r;
}

std::vector<Row> sessionRows(const std::vector<projectfile::ProjectValues>& files,
                             const std::optional<QString>& client)
{
    // Counts the sessions of all files, other clients' included. It only spares reallocation, so
    // the exact number does not matter.
    std::size_t count = 0;
    for (const projectfile::ProjectValues& v : files)
        count += std::size_t(v.sessions.size());
    std::vector<Row> rows;
    rows.reserve(count);
    for (const projectfile::ProjectValues& v : files) {
        // Tested before the state of the file, so a file left out is named only in the report of
        // its own client or in one of every project.
        if (client && !reports::isClientsFile(v.file.name, *client))
            continue;
        // A file left out is named, with why, where its sessions would be.
        const bool cutShort = reports::isCutShort(v);
        // leftOutReason also answers for a cut file, but that one has sessions to show, so it is
        // let through here and gets its note after them.
        if (const QString reason = reports::leftOutReason(v); !reason.isEmpty() && !cutShort) {
            rows.push_back({v.file.name, reason, QString(), QString(), QString(), true});
            continue;
        }
        // A file cut before its currency line: its sessions go in no total.
        const std::optional<QString> currency = reports::ownCurrency(v);
        // An unknown currency and an empty one both put an empty text in the row. Only the flag
        // tells them apart; without it these figures would be added to the total of the
        // preferences' currency.
        for (const projectfile::SessionValues& s : v.sessions)
            rows.push_back({v.file.name, s.description, s.minutes, s.amount, currency.value_or(QString()), false,
                            !currency});
        // Sessions of the range may have stood past the cut: the file says
        // so after the sessions it showed.
        if (cutShort)
            rows.push_back({v.file.name, currency ? reports::kCutShortNote : reports::kCutShortNoTotalNote,
                            QString(), QString(), QString(), true});
    }
    return rows;
}

std::vector<QStringList> cellsOf(const std::vector<Row>& rows)
{
    std::vector<QStringList> cells;
    cells.reserve(rows.size());
    for (const Row& r : rows)
        cells.push_back({r.project, r.description, r.minutes, r.amount});
    return cells;
}

namespace {

// Whether a row's figures count in a total: a row of no figures holds
// none, and one of no known currency belongs to no total.
bool counted(const Row& r) { return !r.noFigures && !r.currencyUnknown; }

void add(Totals& t, const Row& r)
{
    // Minutes lose their fraction at each row while amounts keep theirs: rows of 10.5 and 20.7
    // minutes give 30, not 31.
    t.minutes = reports::addMinutes(t.minutes, r.minutes);
    t.amount += reports::amountOf(r.amount);
}

} // namespace

Totals totalsOf(const std::vector<Row>& rows)
{
    // The currency of this result stays empty. Amounts are added as bare numbers, so for rows of
    // several currencies only the minutes mean anything.
    Totals t;
    for (const Row& r : rows)
        if (counted(r))
            add(t, r);
    return t;
}

std::vector<Totals> totalsByCurrency(const std::vector<Row>& rows, const QString& prefCurrency)
{
    // Rows are grouped by the currency as printed, not as stored: with "$" preferred, a row
    // without a currency and a row with "$" share one total.
    std::vector<Totals> out;
    for (const Row& r : rows)
        if (counted(r))
            add(reports::totalOf(out, reports::currencyOf(r.currency, prefCurrency)), r);
    // Guarantees at least one total, so a report without figures still has a line to print.
    if (out.empty())
        reports::totalOf(out, reports::currencyOf(QString(), prefCurrency));
    return out;
}

Shown shown(const std::vector<Row>& rows, const QString& prefCurrency, const std::optional<double>& taxPercent)
{
    Shown s;
    s.byCurrency = totalsByCurrency(rows, prefCurrency);
    s.cells = cellsOf(rows);
    for (const Totals& t : s.byCurrency)
        s.taxes.push_back(taxPercent ? reports::taxOf(*taxPercent, t.amount) : 0.0);
    // From here on there are at least two currencies. With a single one closing stays empty, and
    // its total is found in byCurrency alone.
    if (!s.mixed())
        return s;
    // Each figure with its currency, where the list mixes them.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (counted(rows[i]))
            s.cells[i][3] = reports::moneyText(reports::amountOf(rows[i].amount),
                                               reports::currencyOf(rows[i].currency, prefCurrency));
    // For $50 in 60 minutes and £20 in 30, at 10 percent, the closing rows hold 60 and $50.00,
    // then 30 and £20.00, then taxes of $5.00 and £2.00.
    for (const Totals& t : s.byCurrency)
        s.closing.push_back({QStringLiteral("Total in ") + t.currency, QString(), QString::number(t.minutes),
                             reports::moneyText(t.amount, t.currency)});
    // The report's own tax field, empty or 0, says nothing of any tax.
    if (taxPercent && *taxPercent != 0)
        for (std::size_t i = 0; i < s.byCurrency.size(); ++i)
            s.closing.push_back({QStringLiteral("Tax in ") + s.byCurrency[i].currency, QString(), QString(),
                                 reports::moneyText(s.taxes[i], s.byCurrency[i].currency)});
    return s;
}

std::vector<QStringList> listCells(const Shown& shown)
{
    std::vector<QStringList> cells = shown.cells;
    // The closing rows go last, so the size of closing is the number of totals that fillList can
    // be told to keep below the others.
    cells.insert(cells.end(), shown.closing.begin(), shown.closing.end());
    return cells;
}

// Unlike Shown::closing, this gives a line for a single currency too. With a tax wanted it reads
// taxes by the index of byCurrency, so the two must be of equal length, as shown() leaves them.
QList<QList<reportPrinting::Piece>> closingLines(const Shown& shown, double x, bool withTax)
{
    QList<QList<reportPrinting::Piece>> lines;
    for (const Totals& t : shown.byCurrency)
        lines.append({{QStringLiteral("Totals: ") + minutesText(t.minutes) + QStringLiteral("     ") +
                           reports::moneyText(t.amount, t.currency),
                       x}});
    if (withTax)
        for (std::size_t i = 0; i < shown.byCurrency.size(); ++i)
            lines.append({{QStringLiteral("Total Tax: ") + reports::moneyText(shown.taxes[i], shown.byCurrency[i].currency),
                           x}});
    return lines;
}

reportPrinting::Table sessionTable(const QString& title, const QList<QStringList>& rows,
                                   const QList<QList<reportPrinting::Piece>>& closing)
{
    reportPrinting::Table t;
    t.title = title;
    // The columns stand in the order in which cellsOf writes its cells; a change in one needs the
    // same change in the other.
    t.columns = {{QStringLiteral("Project"), 50, true, {}},
                 {QStringLiteral("Description"), 220, true, {}},
                 {QStringLiteral("Time"), 390, false, QStringLiteral("min.")},
                 {QStringLiteral("Amount"), 470, false, {}}};
    t.rows = rows;
    t.closing = closing;
    return t;
}

QString minutesText(qint64 minutes) { return QString::number(minutes) + QStringLiteral(" min."); }

} // namespace sessionReport
