#include "reports/SessionReports.h"

#include "reports/ReportValues.h"

namespace sessionReport {

projectfile::ValueRequest valueRequest(const QDate& from, const QDate& to)
{
    projectfile::ValueRequest r;
    r.sessions = projectfile::SessionPick::Range;
    r.from = from;
    r.to = to;
    return r;
}

std::vector<Row> sessionRows(const std::vector<projectfile::ProjectValues>& files,
                             const std::optional<QString>& client)
{
    std::size_t count = 0;
    for (const projectfile::ProjectValues& v : files)
        count += std::size_t(v.sessions.size());
    std::vector<Row> rows;
    rows.reserve(count);
    for (const projectfile::ProjectValues& v : files) {
        if (client && !reports::isClientsFile(v.file.name, *client))
            continue;
        // A file left out is named, with why, where its sessions would be.
        const bool cutShort = reports::isCutShort(v);
        if (const QString reason = reports::leftOutReason(v); !reason.isEmpty() && !cutShort) {
            rows.push_back({v.file.name, reason, QString(), QString()});
            continue;
        }
        for (const projectfile::SessionValues& s : v.sessions)
            rows.push_back({v.file.name, s.description, s.minutes, s.amount});
        // Sessions of the range may have stood past the cut: the file says
        // so after the sessions it showed.
        if (cutShort)
            rows.push_back({v.file.name, reports::kCutShortNote, QString(), QString()});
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

Totals totalsOf(const std::vector<Row>& rows)
{
    Totals t;
    for (const Row& r : rows) {
        t.minutes = reports::addMinutes(t.minutes, r.minutes);
        t.amount += reports::amountOf(r.amount);
    }
    return t;
}

reportPrinting::Table sessionTable(const QString& title, const QList<QStringList>& rows,
                                   const QList<QList<reportPrinting::Piece>>& closing)
{
    reportPrinting::Table t;
    t.title = title;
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
