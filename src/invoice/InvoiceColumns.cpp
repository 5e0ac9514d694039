#include "invoice/InvoiceColumns.h"

#include "invoice/InvoicePage.h"
#include "platform/Graphics.h"

#include <algorithm>
#include <numeric>

namespace invoiceModule {

namespace {

// The description is squeezed narrower than this only when the columns
// cannot stand side by side otherwise, and never narrower than the
// narrowest.
constexpr double kLeastDescription = 100;
constexpr double kNarrowestDescription = 50;

struct Extent {
    double left;
    double right;
};

// What a column's heading and cells cover at their places.
Extent extentOf(const ListColumn& c, const ColumnPlace& p)
{
    if (c.edge > 0)
        return {std::min(p.x, p.edge - c.cells), std::max(p.edge, p.x + p.headingWidth)};
    return {p.x, p.x + std::max(p.headingWidth, c.cells)};
}

// The width of a column that moves: its heading from the left end and its
// figures to the right end, as wide as the wider of the two.
double movedWidth(const ListColumn& c, const ColumnPlace& p)
{
    return std::max(p.headingWidth, c.cells);
}

// The cells of a placed column wrap within what the column covers: the
// widest cell fits.
void fitCells(const ListColumn& c, ColumnPlace& p)
{
    const Extent e = extentOf(c, p);
    p.cellWidth = c.edge > 0 ? p.edge - e.left : e.right - p.x;
}

// The ordinary places, where every column keeps its own when its texts are
// clear of the next column's by half the gap. A heading wider than the room
// to the next column's place wraps within that room, or within its widest
// word or cell when wider. A column that must move (those left of the
// description to the right, those right of it to the left) stands the gap
// from its neighbour, its heading and figures within one width. False when
// the description would be left narrower than its least width.
bool ordinaryPlaces(const QList<ListColumn>& c, qsizetype flex, double gap, double limit,
                    QList<ColumnPlace>& places)
{
    const qsizetype n = c.size();
    const double clear = gap / 2;
    for (qsizetype i = 0; i < n; ++i) {
        if (i == flex)
            continue;
        const double room = (i + 1 < n ? c[i + 1].x - clear : limit) - c[i].x;
        places[i] = {c[i].x, c[i].edge,
                     std::min(c[i].heading, std::max({room, c[i].headingWord, c[i].cells})), 0};
    }
    double reach = kListLeft; // the right end of the columns so far
    double need = 0;          // the room to keep from it, and to leave when moved
    double space = 0;
    for (qsizetype i = 0; i < flex; ++i) {
        if (extentOf(c[i], places[i]).left < reach + need) {
            const double w = movedWidth(c[i], places[i]);
            places[i].x = reach + space;
            if (c[i].edge > 0)
                places[i].edge = places[i].x + w;
        }
        reach = extentOf(c[i], places[i]).right;
        need = clear;
        space = gap;
    }
    double next = limit; // the left end of the columns to the right so far
    need = 0;
    space = 0;
    for (qsizetype i = n - 1; i > flex; --i) {
        if (extentOf(c[i], places[i]).right > next - need) {
            const double w = movedWidth(c[i], places[i]);
            const double right = next - space;
            places[i].x = right - w;
            if (c[i].edge > 0)
                places[i].edge = right;
        }
        next = extentOf(c[i], places[i]).left;
        need = clear;
        space = gap;
    }
    // The description keeps its place and width where it is clear of its
    // neighbours, else it gives way.
    const double left = flex == 0 || c[flex].x >= reach + clear ? c[flex].x : reach + gap;
    double width = c[flex].wrap;
    if (flex + 1 < n && left + width > next - clear)
        width = next - gap - left;
    width = std::min(width, limit - left);
    if (width < std::min(kLeastDescription, c[flex].wrap))
        return false;
    places[flex] = {left, 0, width, width};
    for (qsizetype i = 0; i < n; ++i)
        if (i != flex)
            fitCells(c[i], places[i]);
    return true;
}

// The widths of columns that want more than the room: the widest are cut
// down to one width, never below their floors; when the floors alone pass
// the room, they are cut down so in turn.
QList<double> fitWidths(const QList<double>& floors, const QList<double>& wants, double room)
{
    const auto widths = [&](double cap) {
        QList<double> w;
        for (qsizetype i = 0; i < wants.size(); ++i)
            w << std::max(floors[i], std::min(wants[i], cap));
        return w;
    };
    const auto total = [&](double cap) {
        const QList<double> w = widths(cap);
        return std::accumulate(w.begin(), w.end(), 0.0);
    };
    if (total(0) > room)
        return fitWidths(QList<double>(floors.size(), 0.0), floors, room);
    double fits = 0;
    double passes = *std::max_element(wants.begin(), wants.end());
    for (int i = 0; i < 60 && passes - fits > 0.01; ++i) {
        const double cap = (fits + passes) / 2;
        (total(cap) <= room ? fits : passes) = cap;
    }
    return widths(fits);
}

// The columns side by side, the gap apart, from the list's left end and from
// the limit inwards, each as wide as its widest cell and heading word (the
// heading wrapping between its words). When they leave the description less
// than its least width, it is narrowed further, to its narrowest; then the
// headings' longest words give way (wrapping within the column) before the
// figures, which wrap only when they alone pass the list's width.
void tightPlaces(const QList<ListColumn>& c, qsizetype flex, double gap, double limit,
                 QList<ColumnPlace>& places)
{
    const qsizetype n = c.size();
    QList<double> cells;
    QList<double> widths;
    for (qsizetype i = 0; i < n; ++i) {
        if (i == flex)
            continue;
        cells << c[i].cells;
        widths << std::max(c[i].cells, c[i].headingWord);
    }
    const double room = std::max(limit - kListLeft - gap * double(n - 1), double(n));
    const double least = std::min(kLeastDescription, c[flex].wrap);
    const double narrowest = std::min(kNarrowestDescription, least);
    const double wanted = std::accumulate(widths.begin(), widths.end(), 0.0);
    if (wanted > room - narrowest)
        widths = fitWidths(cells, widths, room - narrowest);
    const auto widthOf = [&](qsizetype i) { return widths[i < flex ? i : i - 1]; };
    double x = kListLeft;
    for (qsizetype i = 0; i < flex; ++i) {
        const double w = widthOf(i);
        places[i] = {x, c[i].edge > 0 ? x + w : 0, w, w};
        x += w + gap;
    }
    double end = limit;
    for (qsizetype i = n - 1; i > flex; --i) {
        const double w = widthOf(i);
        places[i] = {end - w, c[i].edge > 0 ? end : 0, w, w};
        end -= w + gap;
    }
    const double width = std::min(c[flex].wrap, std::max(end - x, narrowest));
    places[flex] = {x, 0, width, width};
}

double widestWord(const platform::Graphics& g, const QString& text)
{
    double widest = 0;
    for (const QString& word : text.split(u' '))
        widest = std::max(widest, g.StringWidth(word));
    return widest;
}

} // namespace

QList<ColumnPlace> placeColumns(const QList<ListColumn>& columns, double gap, double limit)
{
    const qsizetype flex =
        std::find_if(columns.begin(), columns.end(), [](const ListColumn& c) { return c.wrap > 0; }) - columns.begin();
    QList<ColumnPlace> places(columns.size());
    if (flex == columns.size())
        return places;
    if (!ordinaryPlaces(columns, flex, gap, limit, places))
        tightPlaces(columns, flex, gap, limit, places);
    return places;
}

ListColumns::ListColumns(platform::Graphics& g, QList<ListColumn> columns, const QStringList& headings,
                         const QList<QStringList>& rows, double limit, bool figuresAtFoot)
    : figuresAtFoot_(figuresAtFoot)
{
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString heading = oneLine(headings.value(i));
        columns[i].heading = g.StringWidth(heading);
        columns[i].headingWord = widestWord(g, heading);
    }
    const bool bold = g.Bold;
    g.Bold = false;
    for (const QStringList& row : rows)
        for (qsizetype i = 0; i < columns.size(); ++i)
            if (columns[i].wrap <= 0)
                columns[i].cells = std::max(columns[i].cells, g.StringWidth(oneLine(row.value(i))));
    g.Bold = bold;
    columns_ = columns;
    places_ = placeColumns(columns, g.textPointSize(), limit);
}

void ListColumns::drawHeadings(InvoicePage& page, const QStringList& headings, int dy) const
{
    QList<QStringList> lines;
    qsizetype height = 1;
    for (qsizetype i = 0; i < places_.size(); ++i) {
        lines << page.g.wrapLines(oneLine(headings.value(i)), places_[i].headingWidth);
        height = std::max(height, lines.last().size());
    }
    page.keepTogether(int(height));
    for (qsizetype k = 0; k < height; ++k) {
        if (k > 0)
            ++page.line;
        for (qsizetype i = 0; i < places_.size(); ++i)
            if (k < lines[i].size())
                page.text(lines[i][k], places_[i].x, dy);
    }
}

QList<QStringList> ListColumns::rowLines(const platform::Graphics& g, const QStringList& cells) const
{
    QList<QStringList> lines;
    for (qsizetype i = 0; i < places_.size(); ++i) {
        // The description keeps its line breaks; other cells are one line.
        const QString cell = columns_[i].wrap > 0 ? cells.value(i) : oneLine(cells.value(i));
        lines << g.wrapLines(cell, places_[i].cellWidth);
    }
    return lines;
}

void ListColumns::drawRow(InvoicePage& page, const QStringList& cells, int dy) const
{
    const QList<QStringList> lines = rowLines(page.g, cells);
    qsizetype height = 1;
    for (const QStringList& l : lines)
        height = std::max(height, l.size());
    page.keepTogether(int(height));
    for (qsizetype k = 0; k < height; ++k) {
        if (k > 0)
            ++page.line;
        for (qsizetype i = 0; i < places_.size(); ++i) {
            const ColumnPlace& place = places_[i];
            const bool figure = place.edge > 0;
            const qsizetype at = k - (figure && figuresAtFoot_ ? height - lines[i].size() : 0);
            if (at < 0 || at >= lines[i].size())
                continue;
            const QString& line = lines[i][at];
            if (figure)
                page.textRight(line, place.edge, dy);
            else if (columns_[i].wrap <= 0 || !line.isEmpty())
                page.text(line, place.x, dy);
        }
    }
}

} // namespace invoiceModule
