#include "reports/ReportPrinting.h"

#include "platform/Graphics.h"

#include <algorithm>
#include <cmath>

namespace reportPrinting {

namespace {

// The length of the widest start of the text that is narrower than the
// width, found by halving.
qsizetype fittingLength(const platform::Graphics& g, const QString& text, double width)
{
    qsizetype low = 0, high = text.size();
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (g.StringWidth(text.left(mid)) < width)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

} // namespace

QString fitted(const platform::Graphics& g, const QString& text, double width)
{
    if (g.StringWidth(text) < width)
        return text;
    return text.left(fittingLength(g, text, width)) + QStringLiteral("...");
}

QStringList wrapped(const platform::Graphics& g, const QString& text, double width)
{
    QStringList lines;
    QString line;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        if (g.StringWidth(longer) < width) {
            line = longer;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        line = word;
        // A word wider than the width goes over lines of its own, at least
        // one character on each.
        while (g.StringWidth(line) >= width && line.size() > 1) {
            const qsizetype n = std::max<qsizetype>(1, fittingLength(g, line, width));
            lines << line.left(n);
            line = line.mid(n);
        }
    }
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

int lastRowPosition(const platform::Graphics& g)
{
    const double line = g.TextHeight();
    const double descent = line - g.TextAscent();
    return std::max(0, int(std::floor((g.Height() - kFirstRowY - descent) / line)));
}

namespace {

// A row as printed: the lines of each cell, in column order (one line but
// for a wrapped cell).
using PrintedRow = QList<QStringList>;

// A row whose columns of figures are all empty (but the one that may say
// why) holds no figure: it names a file and says why.
bool withoutFigures(const Table& table, const QStringList& row)
{
    for (qsizetype i = 0; i < table.columns.size(); ++i) {
        const Column& c = table.columns[i];
        if (!c.fit && !c.holdsReason && !row.value(i).isEmpty())
            return false;
    }
    return true;
}

// The lines of a cell as printed in its column.
QStringList cellLines(const platform::Graphics& g, const Column& c, const QString& cell, bool wrap)
{
    // An empty cell (the row naming a file the report left out, or one cut
    // short) takes no unit: a lone "min." would read as a time.
    if (cell.isEmpty())
        return {cell};
    if (!c.fit && !(wrap && c.holdsReason))
        return {cell + c.suffix};
    if (!wrap)
        return {fitted(g, cell) + c.suffix};
    QStringList lines = wrapped(g, cell);
    lines.last() += c.suffix;
    return lines;
}

// Every row's cells as printed, in column order.
QList<PrintedRow> printedRows(const platform::Graphics& g, const Table& table)
{
    QList<PrintedRow> rows;
    rows.reserve(table.rows.size());
    for (const QStringList& row : table.rows) {
        const bool wrap = withoutFigures(table, row);
        PrintedRow texts;
        for (qsizetype i = 0; i < table.columns.size(); ++i)
            texts << cellLines(g, table.columns[i], row.value(i), wrap);
        rows << texts;
    }
    return rows;
}

qsizetype lineCount(const PrintedRow& row)
{
    qsizetype count = 1;
    for (const QStringList& cell : row)
        count = std::max(count, cell.size());
    return count;
}

// The right end of the table's texts as they are drawn.
double rightEnd(platform::Graphics& g, const Table& table, const QList<PrintedRow>& rows)
{
    g.Bold = true;
    double right = kLeft + g.StringWidth(table.title);
    g.Bold = false;
    for (qsizetype i = 0; i < table.columns.size(); ++i) {
        const Column& c = table.columns[i];
        right = std::max(right, c.x + g.StringWidth(c.heading));
        for (const PrintedRow& row : rows)
            for (const QString& line : row.value(i))
                right = std::max(right, c.x + g.StringWidth(line));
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
    const QList<PrintedRow> rows = printedRows(g, table);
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
    for (const PrintedRow& row : rows) {
        const int lines = int(lineCount(row));
        if (n > 0 && n + lines - 1 > last) {
            g.NextPage();
            n = 0;
        }
        for (qsizetype i = 0; i < table.columns.size(); ++i) {
            const QStringList cell = row.value(i);
            for (qsizetype k = 0; k < cell.size(); ++k)
                g.DrawString(cell[k], table.columns[i].x, kFirstRowY + line * (n + int(k)));
        }
        n += lines;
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
