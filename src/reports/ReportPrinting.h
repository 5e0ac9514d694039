#pragma once
// The printed form of the list reports (daily, date range, annual): a bold
// title and underlined column headings on the first page, one row a line
// in "Geneva" 10, then, after one empty line, the closing lines (totals,
// tax), which are kept together on one page. A row without figures (every
// column of figures empty: the row naming a file a report left out or
// found cut short, and why) has its fitted texts, and the reason in a
// column of figures that holds one, wrapped over as many lines as they
// need instead of cut, so that the file's name and why are read whole. Rows are
// paginated by the printable height of the page: a row that would end
// below it goes whole to the next page, whose rows start at the first
// row's place. A table wider than the printable width is drawn smaller to
// fit it (Graphics::fitWidth).

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {
class Graphics;
}

namespace reportPrinting {

constexpr double kTitleY = 40;
constexpr double kHeadingY = 60;
constexpr double kFirstRowY = 80;
constexpr double kLeft = 50;
// Texts of the columns that are fitted are cut below this width.
constexpr double kFitWidth = 150;

struct Column {
    QString heading;
    double x = 0;
    bool fit = false;  // cut to kFitWidth with "..." appended
    QString suffix;    // put right after the cell's text ("min.")
    // A column of figures whose cell says why in a row without figures
    // (the annual report's Sessions): no figure of its own tells that row.
    bool holdsReason = false;
};

// A piece of a closing line: a text at its x.
struct Piece {
    QString text;
    double x = 0;
};

struct Table {
    QString title;
    QList<Column> columns;
    QList<QStringList> rows;      // the cells, column by column
    QList<QList<Piece>> closing;  // the lines after the rows
};

// The text as a fitted column shows it: whole when it is narrower than the
// width, else cut a character at a time until it is, then "..." added.
QString fitted(const platform::Graphics& g, const QString& text, double width = kFitWidth);
// The text as a wrapped cell shows it: lines narrower than the width,
// broken at spaces (a word wider than the width where it must be).
QStringList wrapped(const platform::Graphics& g, const QString& text, double width = kFitWidth);

// The last row position of a page: rows stand at kFirstRowY + n × line
// height for n from 0 to this, their descenders within the page.
int lastRowPosition(const platform::Graphics& g);

void printTable(platform::Graphics& g, const Table& table);

} // namespace reportPrinting
