/*
 * Exercises a list control with columns through its public calls, its callbacks and simulated
 * mouse and key input. Tests of rows, sorting by code and selection mostly use a bare list, while
 * those that need geometry, focus or painting use a shown list with a known inner width. Many
 * tests install a callback that records its calls, act on the list, and then compare both the
 * record and the cells. Row indexes shift with each insertion, removal, sort or refill, so much of
 * the checking is that selection, tags, open editors and held model indexes stay with their row.
 * Several callbacks return a bool by which the handler claims the event or leaves it to the list.
 */
#include "platform/Exceptions.h"
#include "platform/ListBox.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using platform::ListBox;
using platform::OutOfBoundsException;

namespace {

// The texts of a column, top to bottom.
QStringList columnOf(const ListBox& list, int c)
{
    QStringList out;
    for (int r = 0; r < list.ListCount(); ++r)
        out << list.Cell(r, c);
    return out;
}

// A shown list without a border, so its inner width is its width.
struct ShownList {
    // The list is public on purpose: tests set callbacks and columns on it directly and use the
    // helpers below for positions and clicks.
    ListBox list;
    explicit ShownList(int columns, int width = 400, int height = 300)
    {
        list.HasBorder(false);
        list.ColumnCount(columns);
        list.resize(width, height);
        list.show();
        // Lets the pending show and resize events run, so that column widths and cell rectangles
        // are settled before a test reads them.
        QCoreApplication::processEvents();
    }
    // Gives a point in viewport coordinates, dx and dy being counted from the cell's left and top
    // edge. A negative offset stands for the middle, so the defaults aim at the centre of the
    // cell. The cell must be visible, or its rectangle gives no usable point.
    QPoint cellPoint(int row, int column, int dx = -1, int dy = -1) const
    {
        const QRect r = list.visualRect(list.model()->index(row, column));
        return QPoint(r.left() + (dx < 0 ? r.width() / 2 : dx),
                      r.top() + (dy < 0 ? r.height() / 2 : dy));
    }
    // Takes no vertical offset: the click lands at half the row's height.
    void click(int row, int column, int dx = -1, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, mods, cellPoint(row, column, dx));
    }
    QStringList column(int c) const { return columnOf(list, c); }
};

// A shown list of two columns holding the rows "a", "b" and "c".
struct ShownAbc : ShownList {
    // Each row is given one text, so column 1 starts empty; the editing tests type into it.
    ShownAbc()
        : ShownList(2)
    {
        for (const char* t : {"a", "b", "c"})
            list.AddRow(QString::fromUtf8(t));
    }
};

// Calls the static calculation, so the widths can be checked without a widget or a window.
std::vector<int> widths(const char* text, int columns, int available)
{
    return ListBox::computeColumnWidths(QString::fromUtf8(text), columns, available);
}

} // namespace

// ---- column widths ----------------------------------------------------------

TEST(ListBoxWidths, PercentColumnsFollowTheWidthAndPixelColumnsKeepTheirs)
{
    struct Case {
        const char* text;
        int columns;
        int available;
        std::vector<int> expected;
    };
    // Percents are taken of the full width, not of what the pixel columns leave: "100,25%,*" at
    // 400 gives 100, then 25% of 400 = 100, then the remaining 200. Columns the text does not name
    // share the rest like '*': "100" with three columns at 400 gives (400 - 100) / 2 = 150 to each
    // of the other two. The long pixel row adds up to 709 of 734, and the 25 left over are given
    // to no column.
    const Case cases[] = {
        // A trailing comma leaves the column after it nothing once 100% is used.
        {"50%,15%,10%,12%,13%,", 6, 400, {200, 60, 40, 48, 52, 0}},
        {"50%,15%,10%,12%,13%,", 6, 800, {400, 120, 80, 96, 104, 0}},
        {"20%,32%,13%,10%,12%,13%,", 7, 1000, {200, 320, 130, 100, 120, 130, 0}},
        {"20%,60%,20%", 8, 500, {100, 300, 100, 0, 0, 0, 0, 0}},
        // Pixels stay, percents scale, '*' takes what is left.
        {"100,25%,*", 3, 400, {100, 100, 200}},
        {"100,25%,*", 3, 800, {100, 200, 500}},
        {"2*,*", 2, 300, {200, 100}},
        {"100", 3, 400, {100, 150, 150}},
        {"", 1, 321, {321}},
        {"110,84,84,45,72,72,72,100,0,0,0,0,70", 13, 734,
         {110, 84, 84, 45, 72, 72, 72, 100, 0, 0, 0, 0, 70}},
        {"70%,0%,0%,15%,15%", 7, 600, {420, 0, 0, 90, 90, 0, 0}},
        // Nothing left for the shares; a negative width counts as 0.
        {"300,200,*", 3, 400, {300, 200, 0}},
        {"110,-5,*", 3, 200, {110, 0, 90}},
    };
    // The text and the width go into the failure message, since several cases use the same text at
    // two widths.
    for (const Case& c : cases)
        EXPECT_EQ(widths(c.text, c.columns, c.available), c.expected)
            << c.text << " at " << c.available;
}

TEST(ListBoxWidths, TheListLaysItsColumnsOutAtTwoWidths)
{
    ShownList s(6, 400);
    s.list.ColumnWidths(QStringLiteral("50%,15%,10%,12%,13%,"));
    EXPECT_EQ(s.list.ColumnWidths(), QStringLiteral("50%,15%,10%,12%,13%,"));
    EXPECT_EQ(s.list.columnWidth(0), 200);
    // 13% of 400 is 52; the same column is read again after the resize, where 13% of 800 is 104.
    EXPECT_EQ(s.list.ColumnWidth(4), 52);
    // The sixth column gets nothing because the five percents already add up to 100. A width of 0
    // hides the column rather than leaving an empty one.
    EXPECT_TRUE(s.list.isColumnHidden(5));
    EXPECT_EQ(s.list.ColumnWidth(5), 0);

    // The width text is not set again: the list has to work its columns out anew from the text it
    // keeps when its size changes.
    s.list.resize(800, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(s.list.columnWidth(0), 400);
    EXPECT_EQ(s.list.columnWidth(1), 120);
    EXPECT_EQ(s.list.ColumnWidth(4), 104);
    EXPECT_TRUE(s.list.isColumnHidden(5));

    // Pixel widths do not move with the window; a 0 hides, a width shows again.
    s.list.ColumnWidths(QStringLiteral("110,0,0,0,72,*"));
    EXPECT_EQ(s.list.columnWidth(0), 110);
    EXPECT_TRUE(s.list.isColumnHidden(1));
    // The star takes what the two pixel columns leave, 800 - 110 - 72 = 618, and after the next
    // resize 600 - 110 - 72 = 418.
    EXPECT_EQ(s.list.columnWidth(5), 800 - 110 - 72);
    s.list.resize(600, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(s.list.columnWidth(0), 110);
    EXPECT_EQ(s.list.columnWidth(4), 72);
    EXPECT_EQ(s.list.columnWidth(5), 600 - 110 - 72);
    s.list.ColumnWidths(QStringLiteral("110,84,0,0,72,*"));
    EXPECT_FALSE(s.list.isColumnHidden(1));
    EXPECT_EQ(s.list.columnWidth(1), 84);
}

// ---- rows and cells -----------------------------------------------------------

TEST(ListBoxRows, AddInsertRemoveAndReadCells)
{
    // Never shown: rows, cells and tags work without a window.
    ListBox list;
    list.ColumnCount(3);
    EXPECT_EQ(list.ListCount(), 0);
    // An empty list answers -1 both for the last row added and for the selected one.
    EXPECT_EQ(list.LastIndex(), -1);
    EXPECT_EQ(list.ListIndex(), -1);

    list.AddRow(QStringLiteral("a"));
    list.AddRow(QStringList{QStringLiteral("c"), QStringLiteral("c1"), QStringLiteral("c2")});
    EXPECT_EQ(list.LastIndex(), 1);
    list.InsertRow(1, QStringLiteral("b"));
    // LastIndex is the row added or inserted most recently, not the bottom one: after the
    // insertion at 1 it stays 1 although the bottom row is now 2.
    EXPECT_EQ(list.LastIndex(), 1);
    EXPECT_EQ(list.ListCount(), 3);
    EXPECT_EQ(list.Cell(0, 0), QStringLiteral("a"));
    EXPECT_EQ(list.Cell(1, 0), QStringLiteral("b"));
    EXPECT_EQ(list.Cell(2, 2), QStringLiteral("c2"));
    // The row was given one text, so its other cells read as empty instead of failing.
    EXPECT_EQ(list.Cell(1, 2), QString());

    list.Cell(1, 1, QStringLiteral("b1"));
    EXPECT_EQ(list.Cell(1, 1), QStringLiteral("b1"));
    // A row holds values past the shown columns.
    list.Cell(0, 7, QStringLiteral("hidden"));
    EXPECT_EQ(list.Cell(0, 7), QStringLiteral("hidden"));
    // Writing to column 7 must not widen the list; the value is held by the row while the model
    // still shows three columns.
    EXPECT_EQ(list.model()->columnCount(), 3);

    list.CellTag(0, 1, 42);
    list.RowTag(2, QStringLiteral("row tag"));
    EXPECT_EQ(list.CellTag(0, 1).toInt(), 42);
    // A tag that was never set comes back as an invalid QVariant, which tells it apart from a tag
    // holding 0 or an empty text.
    EXPECT_FALSE(list.CellTag(1, 1).isValid());
    EXPECT_EQ(list.RowTag(2).toString(), QStringLiteral("row tag"));

    list.RemoveRow(0);
    EXPECT_EQ(list.ListCount(), 2);
    EXPECT_EQ(list.Cell(0, 0), QStringLiteral("b"));
    // The tag was put on row 2 and is now read from row 1, having moved up with its row when row 0
    // was removed.
    EXPECT_EQ(list.RowTag(1).toString(), QStringLiteral("row tag"));
    // An index equal to the row count is allowed and appends; anything beyond it throws, as the
    // range test shows.
    list.InsertRow(2, QStringLiteral("end"));
    EXPECT_EQ(list.Cell(2, 0), QStringLiteral("end"));

    list.DeleteAllRows();
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(list.LastIndex(), -1);
}

// Filling tells the view nothing cell by cell (it paints new rows whole);
// once it has painted the rows, or an editor opens, every change reaches it.
TEST(ListBoxRows, ChangesReachTheViewOnceItHasPaintedTheRows)
{
    ShownList s(3);
    ListBox& list = s.list;
    list.ColumnType(1, ListBox::TypeEditable);
    // Set up before the filling, so it counts each notice the model sends about changed cells from
    // the first row on.
    QSignalSpy changed(list.model(), &QAbstractItemModel::dataChanged);
    for (int r = 0; r < 100; ++r) {
        list.AddRow(QStringLiteral("row %1").arg(r));
        list.Cell(r, 1, QStringLiteral("x"));
        list.CellCheck(r, 2, true);
        list.RowTag(r, r);
        list.CellTag(r, 1, r * 2);
    }
    // A hundred rows with texts, checks and tags have been written without one notice, yet the
    // reads that follow must already see the values: what is saved is the telling, not the
    // storing.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(list.Cell(99, 1), QStringLiteral("x"));
    EXPECT_EQ(list.RowTag(42).toInt(), 42);
    EXPECT_EQ(list.CellTag(42, 1).toInt(), 84);

    // Unlike update(), repaint() paints before it returns, so the rows count as painted by the
    // next line.
    list.viewport()->repaint();
    list.Cell(0, 1, QStringLiteral("y"));
    EXPECT_EQ(changed.count(), 1);
    list.CellCheck(1, 2, false);
    EXPECT_EQ(changed.count(), 2);

    // A row added later and edited at once: the open editor hears changes.
    list.AddRow(QStringLiteral("new"));
    // Taken at once, because LastIndex moves with the next row added.
    const int row = list.LastIndex();
    list.Cell(row, 1, QStringLiteral("a"));
    // Still 2: the view has not painted the new row, so this write is kept quiet.
    EXPECT_EQ(changed.count(), 2);
    // Opening the editor ends the quiet for this row, though it has not been painted; without that
    // the editor would go on showing the old text.
    list.EditCell(row, 1);
    ASSERT_NE(list.ActiveCell(), nullptr);
    list.Cell(row, 1, QStringLiteral("b"));
    EXPECT_EQ(changed.count(), 3);

    // Rows that move are told about again from then on.
    list.EndEdit(false);
    list.AddRow(QStringLiteral("last"));
    // Pushes the unpainted "last" row down by one, which is the move the test is about.
    list.InsertRow(0, QStringLiteral("first"));
    // The baseline is taken here because the steps above may send notices of their own; what
    // counts is that the next write adds exactly one.
    const int before = int(changed.count());
    list.Cell(list.ListCount() - 1, 1, QStringLiteral("z"));
    EXPECT_EQ(changed.count(), before + 1);
}

TEST(ListBoxRows, IndexesOutOfRangeThrow)
{
    ListBox list;
    list.ColumnCount(2);
    list.AddRow(QStringLiteral("x"));
    EXPECT_THROW(list.Cell(1, 0), OutOfBoundsException);
    EXPECT_THROW(list.Cell(-1, 0), OutOfBoundsException);
    EXPECT_THROW(list.Cell(0, -1), OutOfBoundsException);
    // Cells are readable past the shown columns, so their limit is kMaxColumns, itself excluded.
    // EditCell, Heading and ColumnType below stop at the two columns the list has.
    EXPECT_THROW(list.Cell(0, ListBox::kMaxColumns), OutOfBoundsException);
    EXPECT_THROW(list.Cell(1, 0, QStringLiteral("y")), OutOfBoundsException);
    EXPECT_THROW(list.CellCheck(1, 0), OutOfBoundsException);
    EXPECT_THROW(list.RowTag(-1), OutOfBoundsException);
    EXPECT_THROW(list.RemoveRow(1), OutOfBoundsException);
    // With one row, 0 and 1 are places to insert at; 2 would leave a gap.
    EXPECT_THROW(list.InsertRow(2), OutOfBoundsException);
    EXPECT_THROW(list.Selected(3), OutOfBoundsException);
    EXPECT_THROW(list.ListIndex(1), OutOfBoundsException);
    EXPECT_THROW(list.EditCell(0, 2), OutOfBoundsException);
    EXPECT_THROW(list.Heading(2), OutOfBoundsException);
    EXPECT_THROW(list.ColumnType(2, ListBox::TypeEditable), OutOfBoundsException);
    // A list has at least one column.
    EXPECT_THROW(list.ColumnCount(0), OutOfBoundsException);
    // The failed insertion and removal have left the single row in place.
    EXPECT_EQ(list.ListCount(), 1);
}

TEST(ListBoxRows, CheckFromCodeRaisesCellActionOnlyOnAChange)
{
    ListBox list;
    list.ColumnCount(2);
    list.ColumnType(0, ListBox::TypeCheckbox);
    list.AddRow(QStringLiteral("2024-01-05"));
    std::vector<std::pair<int, int>> actions;
    list.CellAction = [&](int row, int column) { actions.emplace_back(row, column); };

    list.CellCheck(0, 0, true);
    // Repeats the state the box already has, so it must raise nothing. The two actions counted
    // below are the change to true and the change back to false.
    list.CellCheck(0, 0, true);
    EXPECT_TRUE(list.CellCheck(0, 0));
    list.CellCheck(0, 0, false);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0], std::make_pair(0, 0));
    // Texts set by code raise nothing.
    list.Cell(0, 1, QStringLiteral("billed"));
    EXPECT_EQ(actions.size(), 2u);
    // Reads the box the way a view does, through the model's check state role, to show that the
    // model and CellCheck agree.
    EXPECT_EQ(list.model()->data(list.model()->index(0, 0), Qt::CheckStateRole).toInt(),
              int(Qt::Unchecked));
}

TEST(ListBoxRows, HeadingsAndColumnSettings)
{
    ListBox list;
    list.ColumnCount(4);
    list.Headings({QStringLiteral("Date"), QStringLiteral("Description"), QStringLiteral("Amount")});
    // The call before gives three texts for four columns; the last is set alone, and a single
    // blank has to survive untrimmed.
    list.Heading(3, QStringLiteral(" "));
    EXPECT_EQ(list.Heading(1), QStringLiteral("Description"));
    EXPECT_EQ(list.model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral(" "));
    list.HasHeading(false);
    EXPECT_FALSE(list.HasHeading());
    list.ColumnAlignment(2, ListBox::AlignRight);
    list.AddRow(QStringLiteral("x"));
    // The role's value can carry a vertical flag too, so the horizontal part is masked out before
    // comparing.
    EXPECT_EQ(list.model()->data(list.model()->index(0, 2), Qt::TextAlignmentRole).toInt()
                  & Qt::AlignHorizontal_Mask,
              int(Qt::AlignRight));
    // An alignment given to one cell wins over that of its column.
    list.CellAlignment(0, 2, ListBox::AlignCenter);
    EXPECT_EQ(list.model()->data(list.model()->index(0, 2), Qt::TextAlignmentRole).toInt()
                  & Qt::AlignHorizontal_Mask,
              int(Qt::AlignHCenter));
    // Shrinking the column count keeps the values parked in the rows.
    list.Cell(0, 3, QStringLiteral("kept"));
    list.ColumnCount(2);
    EXPECT_EQ(list.Cell(0, 3), QStringLiteral("kept"));
    // Parked cell values stay readable, but headings follow the current column count, so column 3
    // has none any more.
    EXPECT_THROW(list.Heading(3), OutOfBoundsException);
}

// ---- selection -------------------------------------------------------------

TEST(ListBoxSelection, ListIndexSelectedAndChange)
{
    ListBox list;
    int changes = 0;
    // Counts the changes of selection; the tests below reset it wherever earlier steps would blur
    // the count.
    list.Change = [&] { ++changes; };
    for (int i = 0; i < 5; ++i)
        list.AddRow(QString::number(i));

    list.ListIndex(2);
    EXPECT_EQ(list.ListIndex(), 2);
    EXPECT_TRUE(list.Selected(2));
    EXPECT_EQ(list.SelCount(), 1);
    // Selecting from code raises Change as well, once for the call.
    EXPECT_EQ(changes, 1);

    // Single selection: selecting another row moves the selection.
    list.Selected(4, true);
    EXPECT_EQ(list.ListIndex(), 4);
    EXPECT_FALSE(list.Selected(2));

    list.MultipleSelection(true);
    list.Selected(1, true);
    list.Selected(3, true);
    // Switching to multiple selection keeps the selected row 4, so adding 1 and 3 makes three.
    EXPECT_EQ(list.SelCount(), 3);
    EXPECT_EQ(list.ListIndex(), 1); // the first selected row
    list.Selected(1, false);
    // ListIndex is worked out from the selection: with 1 gone, 3 is the first of the rows 3 and 4.
    EXPECT_EQ(list.ListIndex(), 3);

    changes = 0;
    list.RemoveRow(3);
    // Removing a selected row changes the selection and so raises Change once, although row 4 is
    // still selected.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list.ListIndex(), 3); // row 4 moved up to 3
    list.RemoveRow(0);              // not selected
    // Removing an unselected row above renumbers the selected one from 3 to 2, which does not
    // count as a change.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list.ListIndex(), 2);

    list.ListIndex(-1);
    EXPECT_EQ(list.ListIndex(), -1);
    // Setting -1 clears the selection and is reported like any other change.
    EXPECT_EQ(changes, 2);

    list.ListIndex(1);
    changes = 0;
    list.DeleteAllRows();
    // Emptying the list takes the selected row away and is reported once, not row by row.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(list.SelCount(), 0);
}

// ---- sorting ---------------------------------------------------------------

TEST(ListBoxSort, TextNumbersCaseAndStability)
{
    ListBox list;
    list.ColumnCount(2);
    // "Apple" stands before "apple" here; as they compare equal without regard to case, this is
    // the order a stable sort must keep.
    const char* rows[][2] = {{"banana", "1"}, {"Apple", "2"}, {"cherry", "3"},
                             {"apple", "4"},  {"10", "5"},    {"9", "6"}};
    for (const auto& r : rows)
        list.AddRow({QString::fromUtf8(r[0]), QString::fromUtf8(r[1])});
    list.ListIndex(2); // "cherry"

    list.SortedColumn(0);
    list.ColumnSortDirection(0, ListBox::SortAscending);
    // Setting the column and the direction only prepares the sort; Sort() is what moves the rows.
    list.Sort();
    QStringList col0, col1;
    for (int r = 0; r < list.ListCount(); ++r) {
        col0 << list.Cell(r, 0);
        col1 << list.Cell(r, 1);
    }
    // Numbers by value; letters without regard to case, equal ones keep order.
    EXPECT_EQ(col0, (QStringList{"9", "10", "Apple", "apple", "banana", "cherry"}));
    // The selection belongs to the row: "cherry" was selected in row 2 and is found selected in
    // row 5.
    EXPECT_EQ(list.ListIndex(), 5);
    EXPECT_EQ(list.Cell(list.ListIndex(), 0), QStringLiteral("cherry"));

    list.ColumnSortDirection(0, ListBox::SortDescending);
    list.Sort();
    col0.clear();
    for (int r = 0; r < list.ListCount(); ++r)
        col0 << list.Cell(r, 0);
    // Not the ascending order read backwards: "Apple" still precedes "apple", since descending
    // turns the comparison round and leaves equal rows in their order.
    EXPECT_EQ(col0, (QStringList{"cherry", "banana", "Apple", "apple", "10", "9"}));
    EXPECT_EQ(list.Cell(list.ListIndex(), 0), QStringLiteral("cherry"));
}

// A column of figures sorts by value whatever currency stands before them,
// of equal values by currency, a cell without a figure after them all; the
// rows kept last stay below.
TEST(ListBoxSort, AColumnOfFiguresSortsByValueThenByCurrency)
{
    // In "signs and points", "12,50" must come before "1,234.56", so its comma counts as a decimal
    // point: read as 1250 it would come after. In the second case the two 500.00 are equal in
    // value and the currency decides, "$" before "Fr.". Blanks sort before other texts without a
    // figure.
    const struct {
        const char* name;
        QStringList cells;
        QStringList ascending;
    } cases[] = {
        {"amounts in one currency", {"Fr.1250.00", "Fr.10.00", "Fr.500.00", "Fr.100.00"},
         {"Fr.10.00", "Fr.100.00", "Fr.500.00", "Fr.1250.00"}},
        {"two currencies, one value twice", {"Fr.500.00", "£212.50", "$500.00", "Fr.10.00"},
         {"Fr.10.00", "£212.50", "$500.00", "Fr.500.00"}},
        {"signs and points", {"$0.50", "-$5.00", "$-1.25", "12,50", "1,234.56"},
         {"-$5.00", "$-1.25", "$0.50", "12,50", "1,234.56"}},
        {"minutes, with texts and blanks", {"90", "", "Left out: the file cannot be read", "150", "9", ""},
         {"9", "90", "150", "", "", "Left out: the file cannot be read"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListBox list;
        list.ColumnCount(2);
        // The second column carries the row's number so that rows with equal first cells differ.
        for (qsizetype i = 0; i < c.cells.size(); ++i)
            list.AddRow({c.cells[i], QString::number(i)});
        list.AddRow({QStringLiteral("Total"), QString()});
        // Set once "Total" has been added, so the one row kept is that one.
        list.KeptLastRows(1);
        list.ColumnSortKind(0, ListBox::SortAsFigure);
        EXPECT_EQ(list.ColumnSortKind(0), ListBox::SortAsFigure);
        EXPECT_EQ(list.ColumnSortKind(1), ListBox::SortAsText);
        list.PressHeader(0);
        EXPECT_EQ(columnOf(list, 0), c.ascending + QStringList{"Total"});
        list.PressHeader(0);
        QStringList descending = c.ascending;
        // Descending is here the plain reverse, cells without a figure coming first. That holds
        // because the rows which compare equal, the two blanks, have the same text. "Total" is
        // left out of the reversal, as it stays at the bottom.
        std::reverse(descending.begin(), descending.end());
        EXPECT_EQ(columnOf(list, 0), descending + QStringList{"Total"});
    }
}

// A report's totals under its rows stay there, in their order, however the
// rows above are sorted; the selection follows its row; a list emptied
// keeps none.
TEST(ListBoxSort, TheRowsKeptLastStayBelowWhateverTheSort)
{
    ListBox list;
    list.ColumnCount(2);
    for (const char* name : {"m", "Total in b", "a", "z", "Total in Fr.", "Tax in b"})
        list.AddRow({QString::fromUtf8(name), QString()});
    // Two rows from the bottom are kept, "Total in Fr." and "Tax in b". "Total in b" stands higher
    // up and is sorted like the rest: position decides, not the text.
    list.KeptLastRows(2);
    EXPECT_EQ(list.KeptLastRows(), 2);
    list.ListIndex(3); // "z"
    const auto column0 = [&list] { return columnOf(list, 0); };
    list.PressHeader(0);
    EXPECT_EQ(column0(), (QStringList{"a", "m", "Total in b", "z", "Total in Fr.", "Tax in b"}));
    list.PressHeader(0);
    EXPECT_EQ(column0(), (QStringList{"z", "Total in b", "m", "a", "Total in Fr.", "Tax in b"}));
    EXPECT_EQ(list.Cell(list.ListIndex(), 0), "z");
    // More kept than there are rows: nothing moves.
    list.KeptLastRows(9);
    list.PressHeader(0);
    EXPECT_EQ(column0(), (QStringList{"z", "Total in b", "m", "a", "Total in Fr.", "Tax in b"}));
    list.DeleteAllRows();
    // The count goes with the rows; otherwise a refilled list would hold back its last rows
    // unasked.
    EXPECT_EQ(list.KeptLastRows(), 0);
}

TEST(ListBoxSort, CompareRowsDecidesWhenItAnswers)
{
    ListBox list;
    list.ColumnCount(3);
    // Column 2 holds a rank; the handler orders by rank, then by column 1.
    const char* rows[][3] = {{"a", "p3", "2"}, {"b", "p1", "0"}, {"c", "p2", "2"}, {"d", "p0", "1"}};
    for (const auto& r : rows)
        list.AddRow({r[0], r[1], r[2]});
    bool byText = false;
    int calls = 0;
    // The handler gets the two row numbers and puts a negative, zero or positive number in result.
    // Returning true makes that the answer; returning false hands the pair back to the list's own
    // comparison.
    list.CompareRows = [&](int r1, int r2, int, int& result) {
        ++calls;
        if (byText)
            return false;
        const int a = list.Cell(r1, 2).toInt();
        const int b = list.Cell(r2, 2).toInt();
        // The ranks 0 and 1 put "b" and "d" first; "a" and "c" share rank 2, so column 1 decides
        // and "p2" brings "c" before "a".
        result = a != b ? (a < b ? -1 : 1) : QString::compare(list.Cell(r1, 1), list.Cell(r2, 1));
        return true;
    };
    list.SortedColumn(0);
    list.Sort();
    EXPECT_GT(calls, 0);
    QStringList order;
    for (int r = 0; r < 4; ++r)
        order << list.Cell(r, 0);
    EXPECT_EQ(order, (QStringList{"b", "d", "c", "a"}));

    // The handler captured the flag by reference, so the same handler now declines each pair and
    // the list sorts by the text of column 0.
    byText = true;
    list.Sort();
    order.clear();
    for (int r = 0; r < 4; ++r)
        order << list.Cell(r, 0);
    EXPECT_EQ(order, (QStringList{"a", "b", "c", "d"}));
}

TEST(ListBoxSort, HeaderPressTogglesVetoesAndDefersToAHandlerThatSorted)
{
    ShownList s(3);
    ListBox& list = s.list;
    list.AddRow({"b", "2", "20"});
    list.AddRow({"a", "3", "10"});
    list.AddRow({"c", "1", "30"});
    bool veto = false;
    std::vector<int> pressed;
    // The returned value is the veto: true stops the list from sorting.
    list.HeaderPressed = [&](int column) {
        pressed.push_back(column);
        return veto;
    };

    // A click on a heading: ascending first, then the other way round.
    const QPoint head(list.horizontalHeader()->sectionViewportPosition(0) + 5, 5);
    QTest::mouseClick(list.horizontalHeader()->viewport(), Qt::LeftButton, {}, head);
    // A real click on the heading raises the callback once; the later presses go through
    // PressHeader, which takes the same path without the mouse.
    EXPECT_EQ(pressed, std::vector<int>{0});
    EXPECT_EQ(list.SortedColumn(), 0);
    EXPECT_EQ(s.column(0), (QStringList{"a", "b", "c"}));
    // A second press on the column already sorted turns the direction round.
    list.PressHeader(0);
    EXPECT_EQ(list.ColumnSortDirection(0), ListBox::SortDescending);
    EXPECT_EQ(s.column(0), (QStringList{"c", "b", "a"}));

    // A veto leaves rows and sort column alone.
    veto = true;
    list.PressHeader(1);
    EXPECT_EQ(list.SortedColumn(), 0);
    EXPECT_EQ(s.column(0), (QStringList{"c", "b", "a"}));

    // A handler that sorts by another column itself keeps its order.
    veto = false;
    list.HeaderPressed = [&](int column) {
        if (column == 0) {
            // The handler picks another column and sorts before it returns. It still answers
            // false, so PressHeader has to notice the new sort column and must not sort by the
            // pressed one on top.
            list.SortedColumn(2);
            list.ColumnSortDirection(2, ListBox::SortDescending);
            list.Sort();
        }
        return false;
    };
    list.PressHeader(0);
    EXPECT_EQ(list.SortedColumn(), 2);
    EXPECT_EQ(s.column(2), (QStringList{"30", "20", "10"}));

    // Taking the sort mark off leaves the order.
    list.SortedColumn(-1);
    // With no sort column there is nothing to sort by, so the rows stay as the handler left them.
    list.Sort();
    EXPECT_EQ(s.column(2), (QStringList{"30", "20", "10"}));
    EXPECT_FALSE(list.horizontalHeader()->isSortIndicatorShown());
}

// ---- mouse, editing and keys -----------------------------------------------

TEST(ListBoxEditing, CellClickClaimsThePress)
{
    ShownList s(2);
    s.list.AddRow(QStringLiteral("one"));
    s.list.AddRow(QStringLiteral("two"));
    std::vector<std::vector<int>> clicks;
    bool claim = true;
    // Returns the captured flag, so one handler serves for both the claimed and the unclaimed
    // click.
    s.list.CellClick = [&](int row, int column, int x, int y) {
        clicks.push_back({row, column, x, y});
        return claim;
    };
    s.click(1, 1, 7);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0][0], 1);
    EXPECT_EQ(clicks[0][1], 1);
    // x is counted from the cell's left edge, not from the list's: the click was made 7 pixels
    // into column 1.
    EXPECT_EQ(clicks[0][2], 7);
    // A claimed press stops there, so it does not select the row.
    EXPECT_EQ(s.list.ListIndex(), -1);

    claim = false;
    s.click(1, 1, 7);
    EXPECT_EQ(s.list.ListIndex(), 1);
}

TEST(ListBoxEditing, ACheckBoxCellTogglesOnlyNearItsLeftEdge)
{
    ShownList s(2);
    // A column 150 wide leaves room for clicks on the box, at its limit and well into the text.
    s.list.ColumnWidths(QStringLiteral("150,*"));
    s.list.ColumnType(0, ListBox::TypeCheckbox);
    s.list.AddRow(QStringLiteral("2024-03-01"));
    std::vector<int> actions;
    s.list.CellAction = [&](int row, int) { actions.push_back(row); };

    s.click(0, 0, 8); // on the box
    EXPECT_TRUE(s.list.CellCheck(0, 0));
    EXPECT_EQ(actions.size(), 1u);
    // The click that toggles the box selects the row too.
    EXPECT_EQ(s.list.ListIndex(), 0);

    s.click(0, 0, 40); // still within the first 40 pixels
    EXPECT_FALSE(s.list.CellCheck(0, 0));
    EXPECT_EQ(actions.size(), 2u);

    // One pixel past the limit: 40 still toggled, 41 does not, and the next click at 90 is further
    // into the text.
    s.click(0, 0, 41); // on the date text
    s.click(0, 0, 90);
    EXPECT_FALSE(s.list.CellCheck(0, 0));
    EXPECT_EQ(actions.size(), 2u);
    // A check box column opens no editor, not even for a click on its text.
    EXPECT_EQ(s.list.EditRow(), -1);
}

TEST(ListBoxEditing, ClickEditCommitAndCancel)
{
    ShownList s(3);
    ListBox& list = s.list;
    list.ColumnType(1, ListBox::TypeEditable);
    list.AddRow({"a", "first", "x"});
    list.AddRow({"b", "second", "y"});
    std::vector<std::string> events;
    // Each callback writes a short line into one shared list, so their order can be compared as
    // well as their number.
    list.CellGotFocus = [&](int r, int c) { events.push_back("got " + std::to_string(r) + "," + std::to_string(c)); };
    list.CellTextChange = [&](int r, int) { events.push_back("text " + std::to_string(r)); };
    list.CellLostFocus = [&](int r, int c) { events.push_back("lost " + std::to_string(r) + "," + std::to_string(c)); };
    list.CellAction = [&](int r, int c) { events.push_back("action " + std::to_string(r) + "," + std::to_string(c)); };

    // A plain column does not edit.
    s.click(0, 2);
    EXPECT_EQ(list.ActiveCell(), nullptr);

    s.click(1, 1);
    // Lets the focus events arrive, so the editor has the focus before keys are sent to it.
    QCoreApplication::processEvents();
    ASSERT_NE(list.ActiveCell(), nullptr);
    EXPECT_EQ(list.EditRow(), 1);
    EXPECT_EQ(list.EditColumn(), 1);
    EXPECT_EQ(list.ActiveCell()->text(), QStringLiteral("second"));
    // With the old text selected, the first key typed replaces it.
    list.ActiveCell()->selectAll();
    QTest::keyClicks(list.ActiveCell(), QStringLiteral("2nd"));
    QTest::keyClick(list.ActiveCell(), Qt::Key_Return);
    EXPECT_EQ(list.ActiveCell(), nullptr);
    EXPECT_EQ(list.Cell(1, 1), QStringLiteral("2nd"));
    // Three keys give three text events, and opening the editor with "second" gives none. The lost
    // focus is reported before the action that marks the commit.
    EXPECT_EQ(events, (std::vector<std::string>{"got 1,1", "text 1", "text 1", "text 1",
                                                "lost 1,1", "action 1,1"}));

    // Escape keeps the old text and commits nothing.
    events.clear();
    list.EditCell(0, 1);
    QCoreApplication::processEvents();
    ASSERT_NE(list.ActiveCell(), nullptr);
    QTest::keyClicks(list.ActiveCell(), QStringLiteral("zzz"));
    QTest::keyClick(list.ActiveCell(), Qt::Key_Escape);
    EXPECT_EQ(list.Cell(0, 1), QStringLiteral("first"));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "lost 0,1");
    // The action stands for a commit, so it must be missing here; the events seen are the focus,
    // the typing and the lost focus.
    EXPECT_EQ(std::count(events.begin(), events.end(), "action 0,1"), 0);
}

TEST(ListBoxEditing, CellKeyDownMovesTheEditorLikeTheItemLists)
{
    ShownList s(4);
    ListBox& list = s.list;
    for (int c = 1; c <= 3; ++c)
        list.ColumnType(c, ListBox::TypeEditable);
    list.AddRow({"d0", "desc0", "1.00", "5"});
    list.AddRow({"d1", "desc1", "2.00", "6"});
    std::vector<std::pair<int, int>> lost;
    list.CellLostFocus = [&](int r, int c) { lost.emplace_back(r, c); };
    // Tab moves on: 1 -> 2 -> 3 -> column 1 of the next row (or the first).
    list.CellKeyDown = [&](int row, int column, const QString& key) {
        // Up opens the same column one row higher, or does nothing in the first row; the key is
        // claimed either way.
        if (key == ListBox::KeyUpArrow) {
            if (list.ListIndex() - 1 >= 0)
                list.EditCell(list.ListIndex() - 1, column);
        } else if (key == ListBox::KeyTab) {
            // From column 3 the next cell is column 1 of the following row: with two rows, row 0
            // leads to 1, and row 1 back to 0.
            if (column >= 3)
                list.EditCell(row + 1 < list.ListCount() ? row + 1 : 0, 1);
            else
                list.EditCell(list.ListIndex(), column + 1);
        } else {
            // Keys the handler does not know are left to the editor, which is how typed characters
            // still reach it.
            return false;
        }
        // ActiveCell is asked for again because EditCell may have put a different editor in place;
        // one fetched before the move could be gone.
        list.ActiveCell()->setSelection(0, list.ActiveCell()->text().size());
        return true;
    };

    list.EditCell(0, 2);
    ASSERT_NE(list.ActiveCell(), nullptr);
    // Puts the cursor at the end without selecting, so that the 9 is added to "1.00" instead of
    // replacing it.
    list.ActiveCell()->end(false);
    QTest::keyClicks(list.ActiveCell(), QStringLiteral("9"));
    QTest::keyClick(list.ActiveCell(), Qt::Key_Tab);
    // Moving on to another cell commits the one left, without a Return or an EndEdit.
    EXPECT_EQ(list.Cell(0, 2), QStringLiteral("1.009"));
    EXPECT_EQ(list.EditRow(), 0);
    EXPECT_EQ(list.EditColumn(), 3);
    EXPECT_EQ(list.ActiveCell()->selectedText(), QStringLiteral("5"));
    QTest::keyClick(list.ActiveCell(), Qt::Key_Tab);
    EXPECT_EQ(list.EditRow(), 1);
    EXPECT_EQ(list.EditColumn(), 1);
    // Opening an editor in another row moves the selection there; the handler relies on this when
    // it reads ListIndex.
    EXPECT_EQ(list.ListIndex(), 1);
    QTest::keyClick(list.ActiveCell(), Qt::Key_Up);
    EXPECT_EQ(list.EditRow(), 0);
    EXPECT_EQ(list.EditColumn(), 1);
    // Up in the first row keeps the cell, with its text selected.
    QTest::keyClick(list.ActiveCell(), Qt::Key_Up);
    EXPECT_EQ(list.EditRow(), 0);
    EXPECT_EQ(list.ActiveCell()->selectedText(), QStringLiteral("desc0"));
    // Two Tabs and the first Up each left a cell. The second Up stayed where it was and must not
    // report a lost focus.
    EXPECT_EQ(lost, (std::vector<std::pair<int, int>>{{0, 2}, {0, 3}, {1, 1}}));

    // A handler of the lost focus may reopen the same cell.
    list.CellLostFocus = [&](int r, int c) {
        // Reads the cell rather than the editor: the typed text is already stored when the focus
        // is reported lost.
        if (c == 1 && list.Cell(r, 1).isEmpty())
            list.EditCell(r, 1);
    };
    list.ActiveCell()->clear();
    // Commits the empty text, and the handler opens the cell again during this call. The list must
    // not close that new editor while finishing the old one.
    list.EndEdit(true);
    EXPECT_EQ(list.EditRow(), 0);
    EXPECT_EQ(list.EditColumn(), 1);
}

TEST(ListBoxEditing, TheEditedCellFollowsItsRowAndGoesWithIt)
{
    ShownAbc s;
    ListBox& list = s.list;
    int events = 0;
    list.CellLostFocus = [&](int, int) { ++events; };
    list.CellAction = [&](int, int) { ++events; };

    // Opens the editor on "b", the middle row, so rows can come and go above it.
    list.EditCell(1, 1);
    list.InsertRow(0, QStringLiteral("new"));
    // The editor is still on "b", which the new row above has moved from 1 to 2.
    EXPECT_EQ(list.EditRow(), 2);
    EXPECT_EQ(list.EditColumn(), 1);
    list.RemoveRow(0);
    EXPECT_EQ(list.EditRow(), 1);
    list.ActiveCell()->setText(QStringLiteral("typed"));
    list.EndEdit(true);
    EXPECT_EQ(list.Cell(1, 1), QStringLiteral("typed"));
    // The lost focus and the action, one each; inserting and removing other rows has raised
    // neither.
    EXPECT_EQ(events, 2);

    // Removing the edited row drops the editing without events.
    events = 0;
    list.EditCell(2, 0);
    list.RemoveRow(2);
    EXPECT_EQ(list.ActiveCell(), nullptr);
    EXPECT_EQ(list.EditRow(), -1);
    list.EditCell(0, 0);
    list.DeleteAllRows();
    EXPECT_EQ(list.ActiveCell(), nullptr);
    // Gives events still waiting, such as a late focus change of a closed editor, the chance to
    // run, so that they would be counted below.
    QCoreApplication::processEvents();
    EXPECT_EQ(events, 0);
}

TEST(ListBoxEditing, AnEditUnderWayIsTakenUpAgainAfterTheRowsAreRefilled)
{
    // The rows refilled from code, one more before the edited one, emptied
    // and added again or replaced row for row: the editor closes without
    // events, and opens again on that row with the text as typed; nothing
    // was committed meanwhile.
    struct Case {
        const char* name;
        // The two ways of refilling must look alike to the rest of the test, which is written once
        // for both.
        std::function<void(ListBox&)> refill;
    };
    const Case cases[] = {
        {"emptied and added again",
         [](ListBox& list) {
             list.DeleteAllRows();
             list.AddRows(QList<QStringList>{{"new"}, {"a"}, {"b"}, {"c"}});
         }},
        {"replaced row for row",
         [](ListBox& list) {
             // The second list names, for each new row, the old row it takes over: "new" has none
             // and so gets -1, while "a", "b" and "c" were rows 0, 1 and 2.
             list.ReplaceRows(QList<QStringList>{{"new"}, {"a"}, {"b"}, {"c"}}, QList<qsizetype>{-1, 0, 1, 2});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShownAbc s;
        ListBox& list = s.list;
        int lost = 0;
        list.CellLostFocus = [&](int, int) { ++lost; };
        list.EditCell(1, 1);
        QTest::keyClicks(list.ActiveCell(), QStringLiteral("half typ"));
        // Has to be taken before the refill, which closes the editor and drops the text not yet
        // committed.
        const ListBox::EditUnderWay edit = list.EditInProgress();
        EXPECT_EQ(edit.row, 1);
        EXPECT_EQ(edit.column, 1);
        EXPECT_EQ(edit.text, QStringLiteral("half typ"));

        c.refill(list);
        EXPECT_EQ(list.ActiveCell(), nullptr);
        QCoreApplication::processEvents();
        EXPECT_EQ(lost, 0);
        // The caller names the row: "b" was row 1 and is row 2 now that "new" stands above it. The
        // column comes from the saved edit.
        list.TakeUpEdit(edit, 2);
        ASSERT_NE(list.ActiveCell(), nullptr);
        EXPECT_EQ(list.EditRow(), 2);
        EXPECT_EQ(list.ActiveCell()->text(), QStringLiteral("half typ"));
        // Taking the edit up puts the text in the editor alone; the cell stays empty until
        // EndEdit(true).
        EXPECT_EQ(list.Cell(2, 1), QString());
        // The cursor is after the restored text, so typing goes on where it stopped and gives
        // "half typed".
        QTest::keyClicks(list.ActiveCell(), QStringLiteral("ed"));
        list.EndEdit(true);
        EXPECT_EQ(list.Cell(2, 1), QStringLiteral("half typed"));
        // Just the final commit is reported, not the closing by the refill.
        EXPECT_EQ(lost, 1);

        // No edit under way, or no row for it: nothing opens.
        list.TakeUpEdit(list.EditInProgress(), 0);
        EXPECT_EQ(list.ActiveCell(), nullptr);
        list.TakeUpEdit(edit, -1);
        EXPECT_EQ(list.ActiveCell(), nullptr);
    }
}

TEST(ListBoxRows, RowsReplacedKeepWhatIsHeldOnTheRowsTheyComeFrom)
{
    // Five rows "a" to "e": a command holds "b" and "d" (the indexes a
    // Delete keeps across a save), "c" is selected with "e", "b" has a tag.
    ShownList s(2, 400, 400);
    ListBox& list = s.list;
    list.MultipleSelection(true);
    for (const char* t : {"a", "b", "c", "d", "e"})
        list.AddRow(QString::fromUtf8(t));
    list.RowTag(1, QStringLiteral("b's tag"));
    // Checks "a", the row that the refill drops, so that a box wrongly left behind at row 0 would
    // be noticed.
    list.CellCheck(0, 0, true);
    // A persistent index is kept up to date by the model as rows move and turns invalid once its
    // row is gone, which makes it a good probe for a refill.
    const QPersistentModelIndex b(list.model()->index(1, 0));
    const QPersistentModelIndex d(list.model()->index(3, 0));
    list.Selected(2, true);
    list.Selected(4, true);
    // Set up after the selecting, so that what is counted comes from the refills.
    int changes = 0;
    list.Change = [&] { ++changes; };

    // The refill: "x" new at the top, "d" edited and moved before "b", "c"
    // and "e" as they were, "a" gone, and two rows more at the end.
    struct Case {
        QStringList texts;
        // The row's number in the old list. -1 means a new row, and a number past the old rows,
        // such as the 9 for "z", is taken the same way.
        qsizetype from;
    };
    const Case rows[] = {{{"x"}, -1}, {{"d", "edited"}, 3}, {{"b"}, 1}, {{"c"}, 2},
                         {{"e"}, 4},  {{"y"}, -1},          {{"z"}, 9}};
    QList<QStringList> texts;
    QList<qsizetype> from;
    for (const Case& c : rows) {
        texts << c.texts;
        from << c.from;
    }
    // The texts are moved in, while the old row numbers are passed as they are; both lists have
    // one entry for each new row.
    list.ReplaceRows(std::move(texts), from);

    EXPECT_EQ(s.column(0), (QStringList{"x", "d", "b", "c", "e", "y", "z"}));
    EXPECT_EQ(list.Cell(1, 1), QStringLiteral("edited"));
    ASSERT_TRUE(b.isValid() && d.isValid());
    // "b" went from row 1 to 2 and "d" from 3 to 1, so the two have changed their order, and each
    // index has followed its own row.
    EXPECT_EQ(b.row(), 2);
    EXPECT_EQ(d.row(), 1);
    EXPECT_EQ(list.RowTag(2), QVariant(QStringLiteral("b's tag")));
    EXPECT_FALSE(list.RowTag(0).isValid());
    for (int row = 0; row < list.ListCount(); ++row) {
        // "c" and "e" were rows 2 and 4 and are now 3 and 4, still the two selected.
        EXPECT_EQ(list.Selected(row), row == 3 || row == 4) << row;
        EXPECT_FALSE(list.CellCheck(row, 0)) << row;
    }
    // One notice for the whole refill, however many rows it touches.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list.LastIndex(), 6);
    // The view shows every row of the new list, each where it stands.
    QCoreApplication::processEvents();
    // The vertical header has a section for each row the view knows, so a count that disagrees
    // with the model would show the view had missed rows.
    EXPECT_EQ(list.verticalHeader()->count(), 7);
    EXPECT_GT(s.cellPoint(6, 0).y(), s.cellPoint(5, 0).y());

    // A row held that the refill leaves out is gone with its index, and
    // none other takes its place.
    list.ReplaceRows(QList<QStringList>{{"x"}, {"b"}}, QList<qsizetype>{0, 2});
    // The numbers 0 and 2 refer to the list as it stood after the first refill, where "d" was row
    // 1; it is not named, so its index dies.
    EXPECT_FALSE(d.isValid());
    ASSERT_TRUE(b.isValid());
    EXPECT_EQ(b.row(), 1);
    // "c" and "e" are gone and took the selection with them, which is the second change counted
    // below.
    EXPECT_EQ(list.SelCount(), 0);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(list.verticalHeader()->count(), 2);
}

// A row copied whole and put back once removed is that row again: its
// texts, check boxes and tags, without a CellAction; an index held on the
// removed row stays gone, and the row goes where it is put.
TEST(ListBoxRows, ARowCopiedWholeComesBackAsItWasOnceRemoved)
{
    ListBox list;
    list.ColumnCount(3);
    for (const char* t : {"a", "b", "c"})
        list.AddRow(QStringList{QString::fromUtf8(t), QStringLiteral("second"), QStringLiteral("third")});
    list.CellCheck(1, 0, true);
    list.RowTag(1, QStringLiteral("b's tag"));
    list.CellTag(1, 2, QVariant::fromValue(quint64(42)));
    const QPersistentModelIndex held(list.model()->index(1, 0));
    const ListBox::RowCopy copy = list.CopyOfRow(1);
    // A default copy holds no row, and isNull() tells it from a real one.
    EXPECT_TRUE(ListBox::RowCopy().isNull());
    ASSERT_FALSE(copy.isNull());
    list.RemoveRow(1);
    EXPECT_FALSE(held.isValid());
    int actions = 0;
    // Installed after the box was checked above, so any call counted would come from putting the
    // copy back.
    list.CellAction = [&](int, int) { ++actions; };

    // Two rows are left, so inserting at 2 puts the copy at the end instead of its old place.
    list.InsertRow(2, copy);
    EXPECT_EQ(columnOf(list, 0), (QStringList{"a", "c", "b"}));
    EXPECT_EQ(list.Cell(2, 2), QStringLiteral("third"));
    EXPECT_TRUE(list.CellCheck(2, 0));
    EXPECT_EQ(list.RowTag(2), QVariant(QStringLiteral("b's tag")));
    EXPECT_EQ(list.CellTag(2, 2).toULongLong(), 42u);
    EXPECT_EQ(list.LastIndex(), 2);
    EXPECT_EQ(actions, 0);
    // The returning row is a new one to the model: an index that has turned invalid does not come
    // back to life with it.
    EXPECT_FALSE(held.isValid());
    // The copy stands apart from the row: a change to one is none to the other.
    list.CellTag(2, 2, QVariant());
    list.InsertRow(0, copy);
    // The tag cleared on row 2 is still in the copy, which can thus be inserted a second time.
    EXPECT_EQ(list.CellTag(0, 2).toULongLong(), 42u);
    // Four rows stand now, so 4 is the last place a row can be inserted at.
    EXPECT_THROW(list.InsertRow(6, copy), OutOfBoundsException);
}

// A row's identity goes with the row wherever it goes: added with it, a
// sort, a drag, a refill that gives each row its own, a copy put back. A
// row added alone has none; the list never changes one.
TEST(ListBoxRows, ARowsIdentityGoesWithItWhereverItGoes)
{
    ShownList s(2, 400, 400);
    ListBox& list = s.list;
    list.EnableDragReorder(true);
    // The pairs go with the texts by position: "c" gets id 3, "a" id 1 and "b" id 2 with 9 as its
    // from.
    list.AddRows(QList<QStringList>{{"c"}, {"a"}, {"b"}}, {{3, 0}, {1, 0}, {2, 9}});
    list.AddRow(QStringLiteral("d"));
    const auto identities = [&] {
        QList<quint64> out;
        for (int r = 0; r < list.ListCount(); ++r)
            out << list.RowIdentity(r).id;
        return out;
    };
    // "d" was added without an identity and reads as id 0.
    EXPECT_EQ(identities(), (QList<quint64>{3, 1, 2, 0}));
    EXPECT_EQ(list.RowIdentity(2).from, 9u);
    list.RowIdentity(3, {4, 0});

    list.SortedColumn(0);
    list.ColumnSortDirection(0, ListBox::SortAscending);
    list.Sort();
    EXPECT_EQ(s.column(0), (QStringList{"a", "b", "c", "d"}));
    // The ids were given to match the alphabet, so the sorted texts and the ids run in step.
    EXPECT_EQ(identities(), (QList<quint64>{1, 2, 3, 4}));
    EXPECT_EQ(list.RowIdentity(1).from, 9u);

    // "a" dragged below "c".
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, s.cellPoint(0, 0));
    // The move carries no button of its own but reports the left one as held, which is what makes
    // it a drag. Aiming 2 pixels above the lower edge of row 2 drops the row below "c", not above
    // it.
    QMouseEvent move(QEvent::MouseMove, QPointF(s.cellPoint(2, 0, -1, list.rowHeight(2) - 2)),
                     list.viewport()->mapToGlobal(QPointF(s.cellPoint(2, 0))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &move);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, s.cellPoint(2, 0, -1, list.rowHeight(2) - 2));
    EXPECT_EQ(s.column(0), (QStringList{"b", "c", "a", "d"}));
    EXPECT_EQ(identities(), (QList<quint64>{2, 3, 1, 4}));

    // A refill: each row has the identity it is given, whichever row it
    // takes over; one given none has none.
    list.ReplaceRows(QList<QStringList>{{"c"}, {"b edited"}, {"x"}}, QList<qsizetype>{1, 0, -1}, {{3, 0}, {2, 9}});
    // Two identities are given for three rows, so "x" reads as 0. "b edited" keeps id 2 because it
    // is passed again, not because it takes over row 0.
    EXPECT_EQ(identities(), (QList<quint64>{3, 2, 0}));
    EXPECT_EQ(list.RowIdentity(1).from, 9u);

    // Removed and put back from its copy, it is that row again.
    const ListBox::RowCopy copy = list.CopyOfRow(1);
    list.RemoveRow(1);
    list.InsertRow(0, copy);
    EXPECT_EQ(list.RowIdentity(0), (ListBox::Identity{2, 9}));
    EXPECT_THROW(list.RowIdentity(5), OutOfBoundsException);
}

TEST(ListBoxEditing, DoubleClickAndKeysOfTheList)
{
    ShownList s(1);
    s.list.AddRow(QStringLiteral("r0"));
    s.list.AddRow(QStringLiteral("r1"));
    int doubles = 0;
    std::vector<QString> keys;
    s.list.DoubleClick = [&] { ++doubles; };
    s.list.KeyDown = [&](const QString& key) {
        keys.push_back(key);
        // Claims Return and leaves the other keys to the list.
        return key == ListBox::KeyReturn;
    };
    QTest::mouseDClick(s.list.viewport(), Qt::LeftButton, {}, s.cellPoint(1, 0));
    EXPECT_EQ(doubles, 1);
    s.list.ListIndex(0);
    QTest::keyClick(&s.list, Qt::Key_Return);
    QTest::keyClick(&s.list, Qt::Key_Down);
    // The callback sees both keys, the claimed and the unclaimed one.
    EXPECT_EQ(keys, (std::vector<QString>{ListBox::KeyReturn, ListBox::KeyDownArrow}));
    EXPECT_EQ(s.list.ListIndex(), 1); // the unclaimed arrow moved the selection
}

TEST(ListBoxEditing, DraggingARowReordersTheList)
{
    ShownList s(1);
    s.list.EnableDragReorder(true);
    for (const char* t : {"a", "b", "c", "d"})
        s.list.AddRow(QString::fromUtf8(t));
    s.list.ListIndex(0);
    QTest::mousePress(s.list.viewport(), Qt::LeftButton, {}, s.cellPoint(0, 0));
    // The release below uses the same point near the lower edge of row 2, so "a" lands after "c"
    // and becomes row 2 itself.
    QMouseEvent move(QEvent::MouseMove, QPointF(s.cellPoint(2, 0, -1, s.list.rowHeight(2) - 2)),
                     s.list.viewport()->mapToGlobal(QPointF(s.cellPoint(2, 0))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s.list.viewport(), &move);
    QTest::mouseRelease(s.list.viewport(), Qt::LeftButton, {},
                        s.cellPoint(2, 0, -1, s.list.rowHeight(2) - 2));
    EXPECT_EQ(s.column(0), (QStringList{"b", "c", "a", "d"}));
    EXPECT_EQ(s.list.ListIndex(), 2); // the selection went with the row
}

// ---- folders ---------------------------------------------------------------

TEST(ListBoxFolders, ExpandAddsRowsBeneathAndCollapseRemovesThem)
{
    ListBox list;
    list.ColumnCount(2);
    // Folders start collapsed; their children do not exist until ExpandRow adds them.
    list.AddFolder(QStringLiteral("first"));
    list.AddFolder(QStringLiteral("second"));
    list.AddRow(QStringLiteral("plain"));
    std::vector<int> expanded;
    // While this runs, AddRow puts rows beneath the folder being expanded, not at the end of the
    // list. The handler can therefore fill a folder without working out any index.
    list.ExpandRow = [&](int row) {
        expanded.push_back(row);
        list.AddRow(list.Cell(row, 0) + QStringLiteral(" / 1"));
        // LastIndex points at the child just added, so its other columns can be set right away.
        list.Cell(list.LastIndex(), 1, QStringLiteral("path1"));
        list.AddRow(list.Cell(row, 0) + QStringLiteral(" / 2"));
    };
    EXPECT_TRUE(list.RowIsFolder(0));
    EXPECT_FALSE(list.RowIsFolder(2));
    list.Expanded(1, true);
    EXPECT_TRUE(list.Expanded(1));
    EXPECT_EQ(expanded, std::vector<int>{1});
    ASSERT_EQ(list.ListCount(), 5);
    EXPECT_EQ(list.Cell(2, 0), QStringLiteral("second / 1"));
    EXPECT_EQ(list.Cell(2, 1), QStringLiteral("path1"));
    EXPECT_EQ(list.Cell(3, 0), QStringLiteral("second / 2"));
    EXPECT_EQ(list.RowDepth(3), 1);
    EXPECT_EQ(list.Cell(4, 0), QStringLiteral("plain"));
    // The second child is row 3, though "plain" below it is row 4.
    EXPECT_EQ(list.LastIndex(), 3);

    // Outside the event rows go to the end again.
    list.AddRow(QStringLiteral("last"));
    EXPECT_EQ(list.LastIndex(), 5);

    // Sorting keeps the children under their folder.
    list.SortedColumn(0);
    list.ColumnSortDirection(0, ListBox::SortDescending);
    list.Sort();
    QStringList order;
    for (int r = 0; r < list.ListCount(); ++r)
        order << list.Cell(r, 0);
    // Descending turns the folders and plain rows round, but the children stay in the order they
    // were added, "/ 1" before "/ 2".
    EXPECT_EQ(order, (QStringList{"second", "second / 1", "second / 2", "plain", "last", "first"}));

    list.Expanded(0, false);
    // Six rows less the two children removed by the collapse.
    EXPECT_EQ(list.ListCount(), 4);
    EXPECT_FALSE(list.Expanded(0));
    // Setting Expanded on a plain row does nothing.
    list.Expanded(1, true);
    // Row 1 is now "plain", so ExpandRow has not been called again.
    EXPECT_EQ(expanded.size(), 1u);
}

// ---- painting --------------------------------------------------------------

TEST(ListBoxPaint, BackgroundAndTextHooksDrawTheCells)
{
    ShownList s(2, 300, 200);
    ListBox& list = s.list;
    list.DefaultRowHeight(20);
    // Without a heading and with rows 20 high, row 0 covers y 0 to 19 and row 1 covers 20 to 39;
    // the sampled pixels rely on this.
    list.HasHeading(false);
    list.ColumnWidths(QStringLiteral("100,*"));
    list.AddRow({"r0", "x"});
    list.AddRow({"r1", "y"});
    list.ListIndex(1);
    std::vector<std::pair<int, int>> textCalls;
    QSize paintedSize;
    // The painter's origin is the cell's own corner, so the handler fills from (0, 0) for any
    // cell. It answers true for the selected row and false otherwise; the pixels of row 0 show
    // that its fill is kept even after false.
    list.CellBackgroundPaint = [&](QPainter& g, int row, int column) {
        paintedSize = list.CellSize(row, column);
        if (list.Selected(row)) {
            g.fillRect(0, 0, paintedSize.width(), paintedSize.height(), QColor(130, 143, 160));
            return true;
        }
        g.fillRect(0, 0, paintedSize.width(), paintedSize.height(),
                   row % 2 == 0 ? QColor(241, 245, 250) : Qt::white);
        return false;
    };
    // Returning true tells the list the text is dealt with, so it draws none and the sampled
    // pixels show pure background.
    list.CellTextPaint = [&](QPainter&, int row, int column, int x, int y) {
        EXPECT_GE(x, 0);
        EXPECT_GT(y, 0);
        textCalls.emplace_back(row, column);
        return true; // nothing drawn: the background stays plain
    };
    // Grabbing paints the viewport at once, so the callbacks have run when this returns.
    const QImage img = list.viewport()->grab().toImage();
    // Holds the size from the last cell painted, one in column 1: 300 - 100 = 200 wide and 20
    // high.
    EXPECT_EQ(paintedSize, QSize(200, 20));
    EXPECT_EQ(QColor(img.pixel(50, 10)), QColor(241, 245, 250));
    EXPECT_EQ(QColor(img.pixel(150, 10)), QColor(241, 245, 250));
    EXPECT_EQ(QColor(img.pixel(50, 30)), QColor(130, 143, 160));
    EXPECT_EQ(QColor(img.pixel(10, 30)), QColor(130, 143, 160));
    EXPECT_NE(std::find(textCalls.begin(), textCalls.end(), std::make_pair(1, 1)),
              textCalls.end());
    EXPECT_NE(std::find(textCalls.begin(), textCalls.end(), std::make_pair(0, 0)),
              textCalls.end());

    // Declining lets the list draw the text with the pen the handler chose.
    list.CellTextPaint = [&](QPainter& g, int row, int column, int, int) {
        if (row == 0 && column == 1)
            g.setPen(QColor(255, 0, 0));
        return false;
    };
    const QImage drawn = list.viewport()->grab().toImage();
    // Counts pixels that are clearly red. The limits are loose because smoothed letter edges mix
    // the pen with the background.
    auto redIn = [&](const QRect& area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c(drawn.pixel(x, y));
                n += c.red() > 200 && c.green() < 80 && c.blue() < 80;
            }
        return n;
    };
    EXPECT_GT(redIn(QRect(100, 0, 200, 20)), 0);
    // Column 0 of both rows must have no red: the pen chosen for cell (0, 1) must not carry over
    // into the cells painted after it.
    EXPECT_EQ(redIn(QRect(0, 0, 100, 40)), 0);
}
