#pragma once
// The columns of the invoice's lists: the session list, the category lines,
// the expenses, the flat-rate items and the payments. Each list has the
// places an ordinary invoice gives its columns, and one flexible column (the
// description), whose texts wrap.
//
// A column keeps its place while its texts are clear of its neighbours'. A
// heading wider than the room its place gives it wraps between its words
// within that room (or within its widest word or cell when wider). Where a
// heading the user set or a cell is still too wide, the columns that must
// move do, just as far as they must, each its heading and figures within
// one width; the room comes from the description. When the description
// would then be too narrow, the columns stand side by side, each as wide as
// its widest cell and heading word, and when even that does not fit, the
// widest get a share of the list's width within which their texts wrap. So
// no text of a list runs into another or passes the list's right end,
// whatever the headings, the figures or the text size; an ordinary invoice
// keeps its places.

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {
class Graphics;
}

namespace invoiceModule {

class InvoicePage;

// The left end of every list.
constexpr double kListLeft = 50;

// A column as an ordinary invoice places it, and the widths of what it
// holds.
struct ListColumn {
    double x = 0;    // the heading's left end, and the cells' when they are left-aligned
    double edge = 0; // above 0: the cells' right end (figures, right-aligned)
    double wrap = 0; // above 0: the flexible column, its texts wrapped within this width
    // As measured in the styles drawn:
    double heading = 0;     // the heading on one line
    double headingWord = 0; // its widest word
    double cells = 0;       // the widest cell on one line (of a column that is not flexible)
};

// Where a column is drawn: its heading from x, wrapped within
// headingWidth; its cells from x, or ending at edge, wrapped within
// cellWidth.
struct ColumnPlace {
    double x = 0;
    double edge = 0;
    double headingWidth = 0;
    double cellWidth = 0;
};

// The places of a list's columns (exactly one of them flexible), none
// before kListLeft or past the limit: a column stays at its ordinary place
// while its texts are half the gap clear of the next column's; columns that
// move stand the gap apart.
QList<ColumnPlace> placeColumns(const QList<ListColumn>& columns, double gap, double limit);

// A list as drawn: its columns measured on the Graphics (the headings in the
// style in force, the cells in normal weight) and placed, with the text size
// as the gap.
class ListColumns {
public:
    // The headings and every row's cells in the columns' order. Figures of a
    // row stand on its last line (below the first line of a wrapped
    // description) when figuresAtFoot, else on its first.
    ListColumns(platform::Graphics& g, QList<ListColumn> columns, const QStringList& headings,
                const QList<QStringList>& rows, double limit, bool figuresAtFoot);

    // Headings (those measured, or others of the flexible column), each
    // wrapped within its column, kept together on a page, from the current
    // line down at line y + dy. Leaves the line counter on their last line.
    void drawHeadings(InvoicePage& page, const QStringList& headings, int dy) const;
    // A row, each cell wrapped within its column, its lines kept together
    // on a page. Leaves the line counter on the row's last line.
    void drawRow(InvoicePage& page, const QStringList& cells, int dy) const;

private:
    QList<QStringList> rowLines(const platform::Graphics& g, const QStringList& cells) const;

    QList<ListColumn> columns_;
    QList<ColumnPlace> places_;
    bool figuresAtFoot_;
};

} // namespace invoiceModule
