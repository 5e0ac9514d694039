#include "reports/ReportPrinting.h"

#include "platform/Graphics.h"

#include <algorithm>
#include <cmath>

namespace reportPrinting {

QString fitted(const platform::Graphics& g, const QString& text, double width)
{
    if (g.StringWidth(text) < width)
        return text;
    // The widest start that is narrower than the width, found by halving.
    qsizetype low = 0, high = text.size();
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (g.StringWidth(text.left(mid)) < width)
            low = mid;
        else
            high = mid - 1;
    }
    return text.left(low) + QStringLiteral("...");
}

int lastRowPosition(const platform::Graphics& g)
{
    const double line = g.TextHeight();
    const double descent = line - g.TextAscent();
    return std::max(0, int(std::floor((g.Height() - kFirstRowY - descent) / line)));
}

namespace {

// The text of a cell as printed in its column.
QString cellText(const platform::Graphics& g, const Column& c, const QString& cell)
{
    // An empty cell (the row naming a file the report left out, or one cut
    // short) takes no unit: a lone "min." would read as a time.
    if (cell.isEmpty())
        return cell;
    return (c.fit ? fitted(g, cell) : cell) + c.suffix;
}

// Every row's cells as printed, in column order.
QList<QStringList> printedRows(const platform::Graphics& g, const Table& table)
{
    QList<QStringList> rows;
    rows.reserve(table.rows.size());
    for (const QStringList& row : table.rows) {
        QStringList texts;
        for (qsizetype i = 0; i < table.columns.size(); ++i)
            texts << cellText(g, table.columns[i], row.value(i));
        rows << texts;
    }
    return rows;
}

// The right end of the table's texts as they are drawn.
double rightEnd(platform::Graphics& g, const Table& table, const QList<QStringList>& rows)
{
    g.Bold = true;
    double right = kLeft + g.StringWidth(table.title);
    g.Bold = false;
    for (qsizetype i = 0; i < table.columns.size(); ++i) {
        const Column& c = table.columns[i];
        right = std::max(right, c.x + g.StringWidth(c.heading));
        for (const QStringList& row : rows)
            right = std::max(right, c.x + g.StringWidth(row.value(i)));
    }
    for (const QList<Piece>& closingLine : table.closing)
        for (const Piece& p : closingLine)
            right = std::max(right, p.x + g.StringWidth(p.text));
    return right;
}

} // namespace

void printTable(platform::Graphics& g, const Table& table)
{
    g.TextFont = QStringLiteral("Geneva");
    g.TextSize = 10;
    g.Bold = false;
    // The columns stand at fixed places: paper narrower than the table
    // takes it drawn smaller, pages paginated as long as they then are.
    const QList<QStringList> rows = printedRows(g, table);
    g.fitWidth(rightEnd(g, table, rows));
    const double line = g.TextHeight();
    const int last = lastRowPosition(g);

    g.Bold = true;
    g.DrawString(table.title, kLeft, kTitleY);
    g.Bold = false;
    g.Underline = true;
    for (const Column& c : table.columns)
        g.DrawString(c.heading, c.x, kHeadingY);
    g.Underline = false;

    int n = 0;
    for (const QStringList& row : rows) {
        if (n > last) {
            g.NextPage();
            n = 0;
        }
        const double y = kFirstRowY + line * n;
        for (qsizetype i = 0; i < table.columns.size(); ++i)
            g.DrawString(row.value(i), table.columns[i].x, y);
        ++n;
    }

    // One empty line, then the closing lines together on one page.
    n += 1;
    if (n + table.closing.size() - 1 > last && !table.closing.isEmpty()) {
        g.NextPage();
        n = 1;
    }
    for (const QList<Piece>& closingLine : table.closing) {
        for (const Piece& p : closingLine)
            g.DrawString(p.text, p.x, kFirstRowY + line * n);
        ++n;
    }
}

} // namespace reportPrinting
