/*
 * Runs a list control on top of QTableView, with its rows kept in the model and its events raised
 * through handler fields. Methods that add, remove or move rows also look after the last-added
 * row, the open editor and the selection. While rows go or move, the selection's own signals are
 * held back, and the method raises a single Change itself where one is due. An edit is opened
 * through edit and ends in closeEditor, which raises its closing events. Handlers may change the
 * list while they run, so row numbers are tested again after several of these calls.
 */
#include "platform/ListBox.h"

#include "platform/Amount.h"
#include "platform/Exceptions.h"
#include "platform/ListBoxDelegate.h"
#include "platform/ListBoxModel.h"
#include "platform/Text.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFontMetricsF>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace platform {

// Keys without a text of their own reach the handlers as single control characters, which keyText
// picks from Qt's key codes. Return (13) and the keypad's Enter (3) stay distinct.
const QString ListBox::KeyLeftArrow = QString(QChar(28));
const QString ListBox::KeyRightArrow = QString(QChar(29));
const QString ListBox::KeyUpArrow = QString(QChar(30));
const QString ListBox::KeyDownArrow = QString(QChar(31));
const QString ListBox::KeyTab = QString(QChar(9));
const QString ListBox::KeyReturn = QString(QChar(13));
const QString ListBox::KeyEnter = QString(QChar(3));
const QString ListBox::KeyEscape = QString(QChar(27));
const QString ListBox::KeyBackspace = QString(QChar(8));
const QString ListBox::KeyDelete = QString(QChar(127));

namespace {

// Holds back the selection's own change signals while rows are removed or
// moved: the list itself knows whether the selected rows changed.
struct Quiet {
    // A counter rather than a flag, so that nested holds work: signals pass again when the
    // outermost one ends. The destructor also lets go when an exception leaves the block.
    explicit Quiet(int& c) : c_(c) { ++c_; }
    ~Quiet() { --c_; }
    int& c_;
};

} // namespace

ListBox::ListBox(QWidget* parent)
    : QTableView(parent), model_(new ListBoxModel(this)), delegate_(new ListBoxDelegate(this))
{
    setModel(model_);
    setItemDelegate(delegate_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);

    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A minimum of 1 lets DefaultRowHeight go below the height the style would insist on. The
    // minimum of 0 for the column header further down does the same for narrow columns.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(20);

    QHeaderView* h = horizontalHeader();
    h->setSectionResizeMode(QHeaderView::Fixed);
    h->setMinimumSectionSize(0);
    h->setStretchLastSection(false);
    h->setSectionsClickable(true);
    h->setHighlightSections(false);
    h->setSortIndicatorShown(false);
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(h, &QHeaderView::sectionClicked, this, [this](int column) { headerClicked(column); });

    // These four vectors hold one entry per column. They start with one column, and
    // ColumnCount(int) resizes them together; a new setting per column has to be added in both
    // places.
    columnTypes_.assign(1, TypeDefault);
    columnAlignments_.assign(1, AlignDefault);
    sortDirections_.assign(1, SortAscending);
    sortKinds_.assign(1, SortAsText);

    // setModel creates the selection model, so this connection has to come after it. Setting
    // another model later would bring a new selection model without this link, and Change would
    // fall silent.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection&, const QItemSelection&) { raiseChange(); });
    applyColumnWidths();
}

ListBox::~ListBox() = default;

// Empties the handlers, so that nothing they captured is called any more. The code that raises
// events tests the handler first, so the list goes on working without them. A new handler field
// has to be cleared here too.
void ListBox::DropEvents()
{
    CellClick = nullptr;
    CellKeyDown = nullptr;
    CellGotFocus = nullptr;
    CellTextChange = nullptr;
    CellLostFocus = nullptr;
    CellAction = nullptr;
    Change = nullptr;
    HeaderPressed = nullptr;
    CompareRows = nullptr;
    CellBackgroundPaint = nullptr;
    CellTextPaint = nullptr;
    DoubleClick = nullptr;
    KeyDown = nullptr;
    ExpandRow = nullptr;
    CollapseRow = nullptr;
    DropObject = nullptr;
}

void dropListEvents(QWidget* window)
{
    if (!window)
        return;
    // The search goes through all descendants, not just direct children. The window itself is not
    // among them, even if it is a ListBox.
    for (ListBox* list : window->findChildren<ListBox*>())
        list->DropEvents();
}

// ---- checks --------------------------------------------------------------

void ListBox::checkRow(int row) const
{
    // ListCount() itself is already out of range here. The InsertRow methods make their own test,
    // because for them that number means the end of the list.
    if (row < 0 || row >= ListCount())
        throw OutOfBoundsException("ListBox row " + std::to_string(row) + " of "
                                   + std::to_string(ListCount()));
}

void ListBox::checkColumn(int column) const
{
    if (column < 0 || column >= ColumnCount())
        throw OutOfBoundsException("ListBox column " + std::to_string(column) + " of "
                                   + std::to_string(ColumnCount()));
}

void ListBox::checkCell(int row, int column) const
{
    checkRow(row);
    // Tested against kMaxColumns, not ColumnCount(): cells may be filled in columns that are not
    // shown yet. With 3 columns shown, column 5 can be written as long as it is below kMaxColumns.
    if (column < 0 || column >= kMaxColumns)
        throw OutOfBoundsException("ListBox cell column " + std::to_string(column));
}

// The cell's own type wins, then the column's, then TypeNormal, so callers never get TypeDefault
// back. The row is not checked here and has to be valid.
int ListBox::effectiveType(int row, int column) const
{
    const ListBoxCell* c = model_->rows[row].cell(column);
    if (c && c->type != TypeDefault)
        return c->type;
    // The column may lie beyond the shown ones, for which columnTypes_ has no entry, hence the
    // size test.
    const int t = column < static_cast<int>(columnTypes_.size()) ? columnTypes_[column]
                                                                  : TypeDefault;
    return t == TypeDefault ? TypeNormal : t;
}

// Looks in the same order as effectiveType: cell, column, and at last AlignLeft.
int ListBox::effectiveAlignment(int row, int column) const
{
    const ListBoxCell* c = model_->rows[row].cell(column);
    if (c && c->alignment != AlignDefault)
        return c->alignment;
    const int a = column < static_cast<int>(columnAlignments_.size()) ? columnAlignments_[column]
                                                                       : AlignDefault;
    return a == AlignDefault ? AlignLeft : a;
}

// ---- columns -------------------------------------------------------------

int ListBox::ColumnCount() const { return model_->columnCount(); }

void ListBox::ColumnCount(int count)
{
    if (count < 1 || count > kMaxColumns)
        throw OutOfBoundsException("ListBox column count " + std::to_string(count));
    // An edit in a column about to vanish is ended first, with its text kept, while its cell still
    // exists.
    if (EditColumn() >= count)
        EndEdit(true);
    model_->setColumns(count);
    columnTypes_.resize(count, TypeDefault);
    columnAlignments_.resize(count, AlignDefault);
    sortDirections_.resize(count, SortAscending);
    sortKinds_.resize(count, SortAsText);
    // updateSortIndicator reads sortDirections_ at this column, so a sorted column that was cut
    // off must be forgotten before the call.
    if (sortedColumn_ >= count)
        sortedColumn_ = -1;
    updateSortIndicator();
    applyColumnWidths();
}

QString ListBox::ColumnWidths() const { return widthsText_; }

void ListBox::ColumnWidths(const QString& widths)
{
    // The text is kept as given and worked out again at each resize, so percentages and shares
    // follow the size of the list.
    widthsText_ = widths;
    applyColumnWidths();
}

// Works the width out from the ColumnWidths text, not from the header. A width the user dragged
// does not show here, whereas CellSize reports the width in use.
int ListBox::ColumnWidth(int column) const
{
    checkColumn(column);
    return computeColumnWidths(widthsText_, ColumnCount(), availableWidth())[column];
}

// The wider of the heading and the widest text in the column. It measures the text of all rows, so
// its cost grows with the list.
int ListBox::ColumnFitWidth(int column) const
{
    checkColumn(column);
    // The heading as its section measures it, also while it is hidden.
    const QHeaderView* h = horizontalHeader();
    QStyleOptionHeader opt;
    opt.initFrom(h);
    opt.section = column;
    opt.text = Heading(column);
    opt.fontMetrics = h->fontMetrics();
    QSize heading = style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), h);
    // The indicator is switched for the whole header, so room for the arrow is added to any column
    // asked about, also one that is not sorted.
    if (h->isSortIndicatorShown())
        heading.rwidth() += heading.height() + style()->pixelMetric(QStyle::PM_HeaderMargin, &opt, h);
    int width = heading.width();
    // The text's own width, not rounded down: a cell a fraction short of
    // it shows it cut.
    const QFontMetricsF fm(font());
    for (int r = 0; r < ListCount(); ++r) {
        const QString text = Cell(r, column);
        if (text.isEmpty())
            continue;
        // Where the text starts, as the cell draws it, and its margin.
        const QRect box = checkBoxRect(r, column, QRect(0, 0, 0, rowHeight(r)));
        // The cell rectangle starts at 0, so these are offsets from the cell's left edge. In a
        // check box cell the text starts right of the box; in others it starts where the box would
        // be.
        const int left = effectiveType(r, column) == TypeCheckbox
                             ? box.right() + 1 + ListBoxDelegate::kPadding
                             : box.left();
        // Rounded up: a text 41.2 wide takes 42 pixels, plus the padding on its right.
        width = std::max(width, left + int(std::ceil(fm.horizontalAdvance(text))) + ListBoxDelegate::kPadding);
    }
    return width;
}

// Fixed widths and percentages are taken first, then the rest is shared by weight. For
// "100,20%,*,2*" in 400 pixels, the first two take 100 and 80. The remaining 220 gives 73 and 146,
// and the pixel left over makes the last column 147, so the sum is 400 again.
std::vector<int> ListBox::computeColumnWidths(const QString& widths, int columnCount,
                                              int available)
{
    std::vector<int> result(std::max(0, columnCount), 0);
    if (columnCount <= 0)
        return result;
    available = std::max(0, available);
    const QStringList entries = widths.split(u',');
    std::vector<double> starWeight(columnCount, 0.0);
    double fixedSum = 0;
    double weights = 0;
    for (int c = 0; c < columnCount; ++c) {
        const QString e = c < entries.size() ? entries[c].trimmed() : QString();
        bool ok = false;
        if (e.endsWith(u'%')) {
            // A percentage is of the whole available width, not of what other columns leave. When
            // the number cannot be read, the entry falls through to an equal share below.
            const double pct = e.chopped(1).trimmed().toDouble(&ok);
            if (ok) {
                const int w = std::max(0, static_cast<int>(std::lround(available * pct / 100.0)));
                result[c] = w;
                fixedSum += w;
                continue;
            }
        } else if (e.endsWith(u'*')) {
            const QString n = e.chopped(1).trimmed();
            // A lone star weighs 1, and so does one whose number cannot be read. "0*" weighs 0 and
            // leaves the column 0 pixels wide, which applyColumnWidths turns into a hidden one.
            double weight = n.isEmpty() ? 1.0 : n.toDouble(&ok);
            if (!n.isEmpty() && !ok)
                weight = 1.0;
            starWeight[c] = std::max(0.0, weight);
            weights += starWeight[c];
            continue;
        } else if (!e.isEmpty()) {
            const double px = e.toDouble(&ok);
            if (ok) {
                const int w = std::max(0, static_cast<int>(std::lround(px)));
                result[c] = w;
                fixedSum += w;
                continue;
            }
        }
        // Empty, missing or unreadable: an equal share of the rest.
        starWeight[c] = 1.0;
        weights += 1.0;
    }
    if (weights > 0) {
        // When the fixed widths already exceed the available width, the rest is 0 and the share
        // columns get nothing. The fixed columns are not reduced, so the sum can be larger than
        // the available width.
        const double rest = std::max(0.0, available - fixedSum);
        double given = 0;
        int lastStar = -1;
        for (int c = 0; c < columnCount; ++c) {
            if (starWeight[c] <= 0)
                continue;
            result[c] = static_cast<int>(std::floor(rest * starWeight[c] / weights));
            given += result[c];
            lastStar = c;
        }
        // The rounding remainder goes to the last share column.
        if (lastStar >= 0)
            result[lastStar] += static_cast<int>(rest - given);
    }
    return result;
}

int ListBox::availableWidth() const
{
    // Until the list is shown, its viewport need not have its final size, so the width is then
    // taken from the list less its frame. That fallback does not allow for a vertical scroll bar,
    // while the viewport's width does.
    if (viewport() && testAttribute(Qt::WA_WState_Visible))
        return viewport()->width();
    return std::max(0, width() - 2 * frameWidth());
}

void ListBox::applyColumnWidths()
{
    // Resizing sections can make the view lay itself out and resize its viewport, which leads back
    // here through viewportEvent. The flag stops that circle.
    if (applyingWidths_)
        return;
    applyingWidths_ = true;
    const std::vector<int> w = computeColumnWidths(widthsText_, ColumnCount(), availableWidth());
    QHeaderView* h = horizontalHeader();
    for (int c = 0; c < ColumnCount(); ++c) {
        // A column without width is hidden instead of being left as a section of size 0.
        if (w[c] <= 0) {
            if (!h->isSectionHidden(c))
                h->setSectionHidden(c, true);
        } else {
            // Shown again before the sizes are compared, since a hidden section reports size 0.
            if (h->isSectionHidden(c))
                h->setSectionHidden(c, false);
            if (h->sectionSize(c) != w[c])
                h->resizeSection(c, w[c]);
        }
    }
    applyingWidths_ = false;
}

bool ListBox::viewportEvent(QEvent* event)
{
    // Rows the view paints are no longer new: their later changes must
    // reach it one by one.
    if (event->type() == QEvent::Paint)
        model_->settle();
    if (event->type() == QEvent::Resize) {
        // The table deals with its new size first; then the columns that depend on the width are
        // fitted to it.
        const bool r = QTableView::viewportEvent(event);
        applyColumnWidths();
        return r;
    }
    return QTableView::viewportEvent(event);
}

int ListBox::ColumnType(int column) const
{
    checkColumn(column);
    return columnTypes_[column];
}

void ListBox::ColumnType(int column, int type)
{
    checkColumn(column);
    // Only the column's default changes: cells with a type of their own keep it, so a repaint is
    // enough.
    columnTypes_[column] = type;
    viewport()->update();
}

int ListBox::ColumnAlignment(int column) const
{
    checkColumn(column);
    return columnAlignments_[column];
}

void ListBox::ColumnAlignment(int column, int alignment)
{
    checkColumn(column);
    columnAlignments_[column] = alignment;
    viewport()->update();
}

// Asks isHidden, not isVisible, so the answer is also right while the window has not been shown.
bool ListBox::HasHeading() const { return !horizontalHeader()->isHidden(); }

void ListBox::HasHeading(bool shown) { horizontalHeader()->setVisible(shown); }

QString ListBox::Heading(int column) const
{
    checkColumn(column);
    return model_->heading(column);
}

void ListBox::Heading(int column, const QString& text)
{
    checkColumn(column);
    model_->setHeading(column, text);
}

void ListBox::Headings(const QStringList& headings)
{
    // Goes up to kMaxColumns, so headings can be given for columns that ColumnCount does not show
    // yet. Columns beyond the given headings are left alone.
    for (int c = 0; c < headings.size() && c < kMaxColumns; ++c)
        model_->setHeading(c, headings[c]);
}

bool ListBox::ColumnsResizable() const
{
    // The mode is set for all sections at once, so the first one speaks for the rest.
    return horizontalHeader()->sectionResizeMode(0) == QHeaderView::Interactive;
}

void ListBox::ColumnsResizable(bool on)
{
    // Widths the user drags last until applyColumnWidths runs again, for instance at the next
    // resize, which goes back to the ColumnWidths text.
    horizontalHeader()->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

// ---- rows ----------------------------------------------------------------

int ListBox::ListCount() const { return static_cast<int>(model_->rows.size()); }

int ListBox::LastIndex() const { return lastIndex_; }

// The row is finished before the model takes it, so whatever the insertion sets off already sees
// its text, depth and folder mark. Neither the position nor the depth is checked here; that is the
// callers' part.
int ListBox::insertRowAt(int row, int depth, bool folder, const QString& text)
{
    ListBoxRow r;
    r.cells.reserve(ColumnCount());
    r.depth = depth;
    r.folder = folder;
    if (!text.isEmpty())
        r.cellForWrite(0).text = text;
    model_->insertRowAt(row, std::move(r));
    lastIndex_ = row;
    return row;
}

void ListBox::AddRow(const QString& text)
{
    // While an ExpandRow handler runs, new rows go beneath its folder instead of at the end. For a
    // folder at row 4 with depth 0, the first row added lands at 5 and the next at 6, both with
    // depth 1.
    if (!expanding_.empty()) {
        ExpandContext& ctx = expanding_.back();
        insertRowAt(ctx.insertAt++, ctx.depth, false, text);
        return;
    }
    insertRowAt(ListCount(), 0, false, text);
}

void ListBox::AddRow(const QStringList& texts)
{
    AddRow(texts.isEmpty() ? QString() : texts.first());
    // The other AddRow chose the place, so the row is found through lastIndex_. It went in with
    // its first text alone, which is why the change is reported once more after the further texts.
    ListBoxRow& r = model_->rows[lastIndex_];
    for (int c = 1; c < texts.size() && c < kMaxColumns; ++c)
        r.cellForWrite(c).text = texts[c];
    if (texts.size() > 1)
        model_->rowChanged(lastIndex_);
}

void ListBox::AddRows(const QList<QStringList>& rows)
{
    // The caller keeps its list. The copy shares the texts with it, so rowsOfTexts copies them
    // instead of moving them out.
    AddRows(QList<QStringList>(rows));
}

namespace {

// The rows of a block as AddRows makes them, the texts taken over.
std::vector<ListBoxRow> rowsOfTexts(QList<QStringList>&& rows)
{
    std::vector<ListBoxRow> block(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QStringList& texts = rows[i];
        ListBoxRow& r = block[i];
        // A row gets at least one cell, even without texts, and texts beyond kMaxColumns are
        // dropped. The loop below therefore needs both limits: for an empty list there is one cell
        // but no text to read.
        r.cells.resize(std::clamp<qsizetype>(texts.size(), 1, ListBox::kMaxColumns));
        // A shared list is read through at(), since the non-const index operator would first make
        // a full copy of it.
        const bool own = texts.isDetached(); // else another list shares the texts
        for (qsizetype c = 0; c < qsizetype(r.cells.size()) && c < texts.size(); ++c)
            r.cells[c].text = own ? std::move(texts[c]) : texts.at(c);
    }
    rows.clear();
    return block;
}

} // namespace

void ListBox::AddRows(QList<QStringList>&& rows, const QList<Identity>& identities)
{
    if (!expanding_.empty()) {
        // Beneath a folder being expanded, rows go one by one through AddRow, which knows the
        // place and depth. lastIndex_ then points to the row just added, so its identity can be
        // set.
        for (qsizetype i = 0; i < rows.size(); ++i) {
            AddRow(rows.at(i));
            if (i < identities.size())
                RowIdentity(lastIndex_, identities.at(i));
        }
        return;
    }
    if (rows.isEmpty())
        return;
    std::vector<ListBoxRow> block = rowsOfTexts(std::move(rows));
    // Identities are matched by position; rows beyond the end of that list keep the one a fresh
    // row has.
    for (qsizetype i = 0; i < qsizetype(block.size()) && i < identities.size(); ++i) {
        block[size_t(i)].id = identities.at(i).id;
        block[size_t(i)].from = identities.at(i).from;
    }
    // The whole block reaches the model in one call instead of one insertion per row, and the last
    // row of the block becomes LastIndex().
    model_->appendRows(std::move(block));
    lastIndex_ = ListCount() - 1;
}

ListBox::Identity ListBox::RowIdentity(int row) const
{
    checkRow(row);
    const ListBoxRow& r = model_->rows[row];
    return {r.id, r.from};
}

void ListBox::RowIdentity(int row, const Identity& identity)
{
    checkRow(row);
    // An identity is not reported to the view as a change, so setting it causes no repaint.
    ListBoxRow& r = model_->rows[row];
    r.id = identity.id;
    r.from = identity.from;
}

// Exchanges all rows in one step; from gives, for each new row, the old row it continues.
// Selection follows the continued rows, and so do their extras, such as tag and picture. Texts
// come from the new rows.
void ListBox::ReplaceRows(QList<QStringList>&& rows, const QList<qsizetype>& from,
                          const QList<Identity>& identities)
{
    const int before = ListCount();
    std::vector<ListBoxRow> block = rowsOfTexts(std::move(rows));
    for (qsizetype i = 0; i < qsizetype(block.size()) && i < identities.size(); ++i) {
        block[size_t(i)].id = identities.at(i).id;
        block[size_t(i)].from = identities.at(i).from;
    }
    // Where each old row goes, -1 where it goes away.
    std::vector<int> newPlace(before, -1);
    // With three old rows and from = {2, -1, 0}, newPlace becomes {2, -1, 0}: old row 0 moves to
    // 2, old row 1 goes away and old row 2 moves to 0. An old row named twice is continued by the
    // first new row that names it; the later one counts as new.
    for (qsizetype i = 0; i < qsizetype(block.size()) && i < from.size(); ++i) {
        const qsizetype was = from.at(i);
        if (was < 0 || was >= before || newPlace[was] >= 0)
            continue;
        newPlace[was] = int(i);
        block[i].extras = std::move(model_->rows[was].extras);
    }
    // Read while the old rows are still in the model, but noted as new row numbers, ready to be
    // selected after the exchange.
    QList<int> selected;
    for (int row = 0; row < before; ++row)
        if (newPlace[row] >= 0 && Selected(row))
            selected << newPlace[row];
    const bool hadSelection = selectionModel()->hasSelection();
    // The editor closes here, without events: rows that stay keep their
    // place in the view, and with it an editor the list no longer knows.
    if (QLineEdit* editor = ActiveCell()) {
        // The list forgets the editor first, and the base class's closeEditor is called by name,
        // so this class's own version with its events is passed by.
        dropEditorIn(0, before);
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    {
        Quiet quiet(quietSelection_);
        model_->replaceRows(std::move(block), newPlace);
        selectionModel()->clearSelection();
        for (int row : std::as_const(selected))
            selectionModel()->select(model_->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    lastIndex_ = ListCount() - 1;
    expanding_.clear();
    // One Change for the whole exchange. It is raised whenever rows were or are selected, also
    // when they are the same rows as before.
    if (hadSelection || selectionModel()->hasSelection())
        raiseChange();
}

void ListBox::AddFolder(const QString& text)
{
    // From now on the first column is indented and folder rows react to presses on their expander.
    // Removing the rows, even all of them, does not undo this.
    hierarchical_ = true;
    if (!expanding_.empty()) {
        ExpandContext& ctx = expanding_.back();
        insertRowAt(ctx.insertAt++, ctx.depth, true, text);
        return;
    }
    insertRowAt(ListCount(), 0, true, text);
}

void ListBox::InsertRow(int row, const QString& text, int depth)
{
    // A row equal to ListCount() is allowed and appends. Unlike AddRow, this takes place and depth
    // from the caller, also while a folder is being expanded.
    if (row < 0 || row > ListCount())
        throw OutOfBoundsException("ListBox insert at " + std::to_string(row));
    if (depth > 0)
        hierarchical_ = true;
    insertRowAt(row, std::max(0, depth), false, text);
}

ListBox::RowCopy ListBox::CopyOfRow(int row) const
{
    checkRow(row);
    RowCopy copy;
    // The copy is a row of its own, so it stays usable after the original has been changed or
    // removed.
    copy.row_ = std::make_shared<const ListBoxRow>(model_->rows[row]);
    return copy;
}

void ListBox::InsertRow(int row, const RowCopy& copy)
{
    if (row < 0 || row > ListCount())
        throw OutOfBoundsException("ListBox insert at " + std::to_string(row));
    // A RowCopy that was never filled inserts an empty row.
    ListBoxRow r = copy.row_ ? *copy.row_ : ListBoxRow();
    r.expanded = false; // the rows beneath a folder are not in the copy
    if (r.depth > 0)
        hierarchical_ = true;
    model_->insertRowAt(row, std::move(r));
    lastIndex_ = row;
}

// One past the last row beneath this one: the following rows count as long as they are deeper.
// With depths 0, 1, 2, 1, 0, row 0 gives 4 and row 1 gives 3; a row with nothing beneath gives the
// next row.
int ListBox::descendantEnd(int row) const
{
    const int depth = model_->rows[row].depth;
    int end = row + 1;
    while (end < ListCount() && model_->rows[end].depth > depth)
        ++end;
    return end;
}

// Takes a row together with the rows beneath it. Whether any of them is selected has to be asked
// first, since the selection's own signals are silenced during the removal and the rows are gone
// afterwards.
void ListBox::RemoveRow(int row)
{
    checkRow(row);
    const int end = descendantEnd(row);
    bool wasSelected = false;
    for (int i = row; i < end && !wasSelected; ++i)
        wasSelected = Selected(i);
    dropEditorIn(row, end);
    {
        Quiet quiet(quietSelection_);
        model_->removeRowsAt(row, end - row);
    }
    // Only kept within the list: when the last row goes, it moves to the new last one, and in an
    // emptied list it becomes -1.
    if (lastIndex_ >= ListCount())
        lastIndex_ = ListCount() - 1;
    if (wasSelected)
        raiseChange();
}

void ListBox::DeleteAllRows()
{
    // An editor in a removed row goes with it, without events.
    const bool hadSelection = selectionModel()->hasSelection();
    dropEditorIn(0, ListCount());
    {
        Quiet quiet(quietSelection_);
        model_->clear();
    }
    lastIndex_ = -1;
    // The kept rows are gone too. Without this, the next Sort would hold back the last rows of a
    // new filling.
    keptLast_ = 0;
    expanding_.clear();
    if (hadSelection)
        raiseChange();
}

// ---- cells ---------------------------------------------------------------

QString ListBox::Cell(int row, int column) const
{
    checkCell(row, column);
    const ListBoxCell* c = model_->rows[row].cell(column);
    // A row need not hold a cell for each column; a missing one reads as an empty text.
    return c ? c->text : QString();
}

void ListBox::Cell(int row, int column, const QString& text)
{
    checkCell(row, column);
    ListBoxCell& c = model_->rows[row].cellForWrite(column);
    // Writing the same text again reports nothing, so refreshing a list with unchanged values
    // causes no repaints.
    if (c.text == text)
        return;
    c.text = text;
    model_->cellChanged(row, column);
}

bool ListBox::CellCheck(int row, int column) const
{
    checkCell(row, column);
    const ListBoxCell* c = model_->rows[row].cell(column);
    return c && c->checked;
}

// CellAction is raised for a change made by code as well as for one by the mouse, but not when the
// state stays the same. It comes last, after the new state has been stored and reported.
void ListBox::CellCheck(int row, int column, bool checked)
{
    checkCell(row, column);
    ListBoxCell& c = model_->rows[row].cellForWrite(column);
    if (c.checked == checked)
        return;
    c.checked = checked;
    model_->cellChanged(row, column);
    if (CellAction)
        CellAction(row, column);
}

QVariant ListBox::CellTag(int row, int column) const
{
    checkCell(row, column);
    return model_->rows[row].cellTag(column);
}

void ListBox::CellTag(int row, int column, const QVariant& tag)
{
    checkCell(row, column);
    // The tag is kept through the row and is not reported to the view, as it does not alter how
    // the cell looks.
    model_->rows[row].setCellTag(column, tag);
}

int ListBox::CellType(int row, int column) const
{
    checkCell(row, column);
    const ListBoxCell* c = model_->rows[row].cell(column);
    return c ? int(c->type) : int(TypeDefault);
}

void ListBox::CellType(int row, int column, int type)
{
    checkCell(row, column);
    // Stored in 8 bits, so a type has to lie between -128 and 127. TypeDefault gives the cell back
    // to its column's type, as effectiveType shows.
    model_->rows[row].cellForWrite(column).type = static_cast<qint8>(type);
    model_->cellChanged(row, column);
}

int ListBox::CellAlignment(int row, int column) const
{
    checkCell(row, column);
    const ListBoxCell* c = model_->rows[row].cell(column);
    return c ? int(c->alignment) : int(AlignDefault);
}

void ListBox::CellAlignment(int row, int column, int alignment)
{
    checkCell(row, column);
    model_->rows[row].cellForWrite(column).alignment = static_cast<qint8>(alignment);
    model_->cellChanged(row, column);
}

QVariant ListBox::RowTag(int row) const
{
    checkRow(row);
    return model_->rows[row].tag();
}

void ListBox::RowTag(int row, const QVariant& tag)
{
    checkRow(row);
    model_->rows[row].extrasForWrite().tag = tag;
}

QPixmap ListBox::RowPicture(int row) const
{
    checkRow(row);
    return model_->rows[row].picture();
}

void ListBox::RowPicture(int row, const QPixmap& picture)
{
    checkRow(row);
    model_->rows[row].extrasForWrite().picture = picture;
    // The picture belongs to the first column, where checkBoxRect also moves the content to make
    // room for it.
    model_->cellChanged(row, 0);
}

QSize ListBox::CellSize(int row, int column) const
{
    checkRow(row);
    checkColumn(column);
    return QSize(columnWidth(column), rowHeight(row));
}

// ---- hierarchy -----------------------------------------------------------

bool ListBox::RowIsFolder(int row) const
{
    checkRow(row);
    return model_->rows[row].folder;
}

int ListBox::RowDepth(int row) const
{
    checkRow(row);
    return model_->rows[row].depth;
}

bool ListBox::Expanded(int row) const
{
    checkRow(row);
    return model_->rows[row].expanded;
}

void ListBox::Expanded(int row, bool expanded)
{
    checkRow(row);
    ListBoxRow& r = model_->rows[row];
    // Asking for the state a folder already has does nothing, so the handlers are not called
    // twice. A row that is no folder never opens.
    if (!r.folder || r.expanded == expanded)
        return;
    if (expanded) {
        // Marked open before ExpandRow runs, so the handler finds the folder already expanded when
        // it adds the rows beneath it.
        r.expanded = true;
        model_->cellChanged(row, 0);
        expanding_.push_back({row + 1, r.depth + 1});
        try {
            if (ExpandRow)
                ExpandRow(row);
        } catch (...) {
            expanding_.pop_back();
            throw;
        }
        expanding_.pop_back();
    } else {
        // Closing removes the rows beneath instead of hiding them; they have to be added again by
        // ExpandRow at the next opening. Whatever should outlast that must be kept outside these
        // rows.
        const int end = descendantEnd(row);
        model_->rows[row].expanded = false;
        model_->cellChanged(row, 0);
        if (end > row + 1) {
            bool childSelected = false;
            for (int i = row + 1; i < end && !childSelected; ++i)
                childSelected = Selected(i);
            dropEditorIn(row + 1, end);
            {
                Quiet quiet(quietSelection_);
                model_->removeRowsAt(row + 1, end - row - 1);
            }
            if (lastIndex_ >= ListCount())
                lastIndex_ = ListCount() - 1;
            if (childSelected)
                raiseChange();
        }
        // Called after the rows beneath are gone, so the handler sees the shortened list. The
        // folder's own row number has not changed.
        if (CollapseRow)
            CollapseRow(row);
    }
}

// ---- selection -----------------------------------------------------------

void ListBox::raiseChange()
{
    // Signals of the selection model arrive here too, and a running Quiet swallows them. Methods
    // that hold one raise their own Change after it has ended, as it would be lost inside.
    if (quietSelection_ == 0 && Change)
        Change();
}

// The topmost selected row, or -1. The selection's ranges come in no particular order, so they are
// all looked at.
int ListBox::ListIndex() const
{
    int first = -1;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (first < 0 || range.top() < first)
            first = range.top();
    }
    return first;
}

void ListBox::ListIndex(int row)
{
    if (row == -1) {
        selectionModel()->clearSelection();
        return;
    }
    checkRow(row);
    // NoUpdate moves the current cell without touching the selection, which the next call then
    // sets in one step. Otherwise the two could lead to two Change events.
    selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::NoUpdate);
    selectionModel()->select(model_->index(row, 0),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool ListBox::Selected(int row) const
{
    checkRow(row);
    return selectionModel()->isSelected(model_->index(row, 0));
}

void ListBox::Selected(int row, bool selected)
{
    checkRow(row);
    if (Selected(row) == selected)
        return;
    // The selection model does not enforce the view's single selection when called from code.
    // ListIndex clears the other rows as it selects this one.
    if (selected && !multiple_) {
        ListIndex(row);
        return;
    }
    selectionModel()->select(model_->index(row, 0),
                             (selected ? QItemSelectionModel::Select
                                       : QItemSelectionModel::Deselect)
                                 | QItemSelectionModel::Rows);
}

int ListBox::SelCount() const
{
    int n = 0;
    // Rows are selected whole, so the height of a range is its number of rows.
    for (const QItemSelectionRange& range : selectionModel()->selection())
        n += range.height();
    return n;
}

bool ListBox::MultipleSelection() const { return multiple_; }

void ListBox::MultipleSelection(bool on)
{
    multiple_ = on;
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection
                        : QAbstractItemView::SingleSelection);
}

// ---- editing -------------------------------------------------------------

void ListBox::EditCell(int row, int column)
{
    checkRow(row);
    checkColumn(column);
    // Asking for the cell already being edited keeps its editor, with the text and cursor as they
    // are.
    if (EditRow() == row && EditColumn() == column)
        return;
    // The earlier edit ends first with its text kept, which runs its CellLostFocus and CellAction
    // handlers before the new editor opens.
    if (ActiveCell())
        EndEdit(true);
    if (row >= ListCount()) // a handler of the ended edit removed rows
        return;
    // A row that is selected along with others above it is selected anew, so that it is the only
    // one.
    if (!Selected(row) || ListIndex() != row)
        ListIndex(row);
    const QModelIndex index = model_->index(row, column);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    scrollTo(index);
    // Names this one cell to the model while the editor opens. It is taken back right after, so
    // that it does not affect edits started in other ways.
    model_->forcedEditRow = row;
    model_->forcedEditColumn = column;
    edit(index);
    model_->forcedEditRow = -1;
    model_->forcedEditColumn = -1;
}

void ListBox::editorOpened(QLineEdit* editor, const QModelIndex& index)
{
    editor_ = editor;
    // A persistent index follows its cell when rows are inserted or moved, so EditRow() stays
    // right, and it turns invalid when the row is removed.
    editIndex_ = QPersistentModelIndex(index);
    editCommitted_ = false;
    // textEdited comes from typing, not from setText, so TakeUpEdit raises no CellTextChange. The
    // comparison ignores an editor that has been replaced and is still on its way out.
    connect(editor, &QLineEdit::textEdited, this, [this, editor](const QString&) {
        if (editor == editor_ && CellTextChange)
            CellTextChange(EditRow(), EditColumn());
    });
}

// Forgets the editor if it sits in rows first to end - 1. It has to run before the rows are
// removed, as EditRow() cannot tell the place later. When the view then closes the widget,
// closeEditor does not recognise it and raises no events. Without an edit, EditRow() is -1 and
// lies below any first.
void ListBox::dropEditorIn(int first, int end)
{
    const int row = EditRow();
    if (row < first || row >= end)
        return;
    // The view closes the editor as the row goes; no events for it.
    editor_->removeEventFilter(this);
    editor_ = nullptr;
    editIndex_ = QPersistentModelIndex();
    editCommitted_ = false;
}

// The editor of a row that was removed is on its way out: no cell is edited.
QLineEdit* ListBox::ActiveCell() const
{
    return editIndex_.isValid() ? editor_.data() : nullptr;
}

int ListBox::EditRow() const { return ActiveCell() ? editIndex_.row() : -1; }

int ListBox::EditColumn() const { return ActiveCell() ? editIndex_.column() : -1; }

void ListBox::EndEdit(bool keep)
{
    QLineEdit* editor = ActiveCell();
    if (!editor)
        return;
    // Committing comes first, since it sets the mark closeEditor reads. With keep, CellLostFocus
    // and then CellAction follow; without it, only CellLostFocus does and the cell keeps its old
    // text.
    if (keep)
        commitData(editor);
    closeEditor(editor, keep ? QAbstractItemDelegate::SubmitModelCache
                             : QAbstractItemDelegate::RevertModelCache);
}

ListBox::EditUnderWay ListBox::EditInProgress() const
{
    QLineEdit* editor = ActiveCell();
    if (!editor)
        return {};
    return {EditRow(), EditColumn(), editor->text(), editor->cursorPosition()};
}

// Puts an edit noted by EditInProgress into a row again, for example after the rows were replaced.
// The row is given separately, because the edited one may have moved meanwhile.
void ListBox::TakeUpEdit(const EditUnderWay& edit, int row)
{
    if (edit.row < 0 || row < 0 || row >= ListCount() || edit.column < 0 || edit.column >= ColumnCount())
        return;
    EditCell(row, edit.column);
    // EditCell can run handlers and may open nothing, so the text is put in only if an editor now
    // stands in the wanted row.
    if (QLineEdit* editor = ActiveCell(); editor && EditRow() == row) {
        editor->setText(edit.text);
        editor->setCursorPosition(edit.cursor);
    }
}

void ListBox::commitData(QWidget* editor)
{
    QTableView::commitData(editor);
    // Noted for closeEditor, which raises CellAction only after a commit. The base class has
    // already passed the text to the model at this point.
    if (editor == editor_)
        editCommitted_ = true;
}

void ListBox::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Row and column are read before the edit is forgotten, since EditRow() and EditColumn()
    // answer -1 afterwards. The state is cleared before any handler runs, so a handler can start
    // another edit without it being wiped here.
    const bool ours = editor && editor == editor_;
    const int row = ours ? EditRow() : -1;
    const int column = ours ? EditColumn() : -1;
    const bool committed = editCommitted_;
    if (ours) {
        editor->removeEventFilter(this);
        editor_ = nullptr;
        editIndex_ = QPersistentModelIndex();
        editCommitted_ = false;
    }
    // Moving on to the next cell is the CellKeyDown handler's decision.
    if (hint == QAbstractItemDelegate::EditNextItem
        || hint == QAbstractItemDelegate::EditPreviousItem)
        hint = QAbstractItemDelegate::NoHint;
    QTableView::closeEditor(editor, hint);
    if (!ours || row < 0 || row >= ListCount())
        return;
    if (CellLostFocus)
        CellLostFocus(row, column);
    // The row is tested once more, as the CellLostFocus handler may have removed rows.
    if (committed && row < ListCount() && CellAction)
        CellAction(row, column);
}

QString ListBox::keyText(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        return KeyLeftArrow;
    case Qt::Key_Right:
        return KeyRightArrow;
    case Qt::Key_Up:
        return KeyUpArrow;
    case Qt::Key_Down:
        return KeyDownArrow;
    case Qt::Key_Tab:
    // Tab with Shift arrives as Backtab; both give the same text, so a handler cannot tell the
    // direction from it.
    case Qt::Key_Backtab:
        return KeyTab;
    case Qt::Key_Return:
        return KeyReturn;
    case Qt::Key_Enter:
        return KeyEnter;
    case Qt::Key_Escape:
        return KeyEscape;
    case Qt::Key_Backspace:
        return KeyBackspace;
    case Qt::Key_Delete:
        return KeyDelete;
    default:
        // Keys such as Shift alone have an empty text, for which the callers do not raise their
        // key events.
        return event->text();
    }
}

bool ListBox::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // An open editor follows its cell's changes through the model's signals.
    model_->settle();
    const bool opened = QTableView::edit(index, trigger, event);
    // The delegate filters the editor's keys too; ours must come first, so
    // that CellKeyDown sees Tab and Return before anything acts on them.
    if (opened && editor_ && editor_->property("hvFiltered").isNull()) {
        // The mark keeps a further edit call on the same editor from raising CellGotFocus again.
        // Qt asks the filter installed last first, which is why ours goes in after the editor has
        // been opened.
        editor_->setProperty("hvFiltered", true);
        editor_->installEventFilter(this);
        // The editor holds the cell's text now.
        if (CellGotFocus)
            CellGotFocus(EditRow(), EditColumn());
    }
    return opened;
}

bool ListBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ActiveCell() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = keyText(key);
        // The handler is asked before the keys below act; when it returns true, the key goes no
        // further and the editor stays as the handler left it.
        if (!text.isEmpty() && CellKeyDown && CellKeyDown(EditRow(), EditColumn(), text))
            return true;
        if (watched != ActiveCell()) // the handler ended or moved the editing
            return true;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // These keys end the edit and stop here, so the delegate does not act on them as well.
            // Return and Tab keep the text, while Escape drops it.
            EndEdit(true);
            return true;
        case Qt::Key_Escape:
            EndEdit(false);
            return true;
        default:
            break;
        }
    }
    return QTableView::eventFilter(watched, event);
}

// ---- sorting -------------------------------------------------------------

int ListBox::SortedColumn() const { return sortedColumn_; }

void ListBox::SortedColumn(int column)
{
    if (column != -1)
        checkColumn(column);
    // Only marks the column and its arrow; the rows stay in place until Sort is called.
    sortedColumn_ = column;
    updateSortIndicator();
}

int ListBox::ColumnSortDirection(int column) const
{
    checkColumn(column);
    return sortDirections_[column];
}

void ListBox::ColumnSortDirection(int column, int direction)
{
    checkColumn(column);
    // Any number is brought to one of three values: 5 becomes ascending, -3 descending and 0 none.
    sortDirections_[column] = direction > 0 ? SortAscending
                                            : (direction < 0 ? SortDescending : SortNone);
    if (column == sortedColumn_)
        updateSortIndicator();
}

int ListBox::ColumnSortKind(int column) const
{
    checkColumn(column);
    return sortKinds_[column];
}

void ListBox::ColumnSortKind(int column, int kind)
{
    checkColumn(column);
    sortKinds_[column] = kind == SortAsFigure ? SortAsFigure : SortAsText;
}

void ListBox::updateSortIndicator()
{
    QHeaderView* h = horizontalHeader();
    if (sortedColumn_ < 0) {
        h->setSortIndicatorShown(false);
        return;
    }
    h->setSortIndicatorShown(true);
    // A direction of none shows the ascending arrow, in line with Sort, which also treats it as
    // ascending.
    h->setSortIndicator(sortedColumn_, sortDirections_[sortedColumn_] == SortDescending
                                           ? Qt::DescendingOrder
                                           : Qt::AscendingOrder);
}

namespace {

// A cell text as a sort key. As text, plain numbers compare as numbers; as
// a figure, an amount (its currency apart) or a number compares by value.
struct SortKey {
    QString text;
    double number = 0;
    bool isNumber = false;
    QString currency; // of a figure
};

SortKey makeKey(const QString& text, int kind)
{
    SortKey k;
    k.text = text;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return k;
    if (kind == ListBox::SortAsFigure) {
        // The one reader of amounts: "Fr.1250.00", "-$5.00", "90".
        const TypedAmount a = readTypedAmount(t);
        k.isNumber = a.value.has_value() && std::isfinite(*a.value);
        k.number = a.value.value_or(0);
        k.currency = a.currency;
        return k;
    }
    bool ok = false;
    k.number = t.toDouble(&ok);
    // A value that is not a number is unequal even to itself and would give contradictory
    // comparisons, so only finite values count as numbers.
    k.isNumber = ok && std::isfinite(k.number);
    return k;
}

// Two numbers compare by value, so 9 comes before 10. As figures, equal values are then ordered by
// currency.
int compareKeys(const SortKey& a, const SortKey& b, int kind)
{
    if (a.isNumber && b.isNumber) {
        if (a.number != b.number)
            return a.number < b.number ? -1 : 1;
        return kind == ListBox::SortAsFigure ? compareText(a.currency, b.currency) : 0;
    }
    // A figure goes before a cell that holds none (empty, a note), so that
    // the order is one whichever pairs are compared.
    if (kind == ListBox::SortAsFigure && a.isNumber != b.isNumber)
        return a.isNumber ? -1 : 1;
    return compareText(a.text, b.text);
}

} // namespace

// Orders the top-level rows by the sorted column and moves the rows beneath each along with it.
// The new order is worked out as a list of row numbers first and given to the model in a single
// step.
void ListBox::Sort()
{
    // Counted before the early returns, so PressHeader sees that a handler called Sort even if
    // there was nothing to order.
    ++sortsRun_;
    const int column = sortedColumn_;
    // The rows kept last take no part.
    const int all = ListCount();
    // With 10 rows and 2 kept last, 8 are sorted. The number is clamped because rows may have been
    // removed since it was set.
    const int n = all - std::clamp(keptLast_, 0, all);
    if (column < 0 || n < 2)
        return;
    if (ActiveCell())
        EndEdit(true);
    const int direction = sortDirections_[column] == SortDescending ? -1 : 1;

    // Rows move in blocks: a top-level row with the rows beneath it.
    std::vector<int> heads;
    // Filled at the heads only. Depths 0, 1, 1, 0, 0 give heads 0, 3 and 4, with blocks ending at
    // 3, 4 and 5.
    std::vector<int> blockEnd(n, 0);
    for (int i = 0; i < n;) {
        if (model_->rows[i].depth > 0) { // rows beneath nothing stay with the row above
            ++i;
            continue;
        }
        heads.push_back(i);
        int end = i + 1;
        while (end < n && model_->rows[end].depth > 0)
            ++end;
        blockEnd[i] = end;
        i = end;
    }
    // Rows before the first top-level row (never made by the list) stay first.
    const int leading = heads.empty() ? n : heads.front();

    const int kind = sortKinds_[column];
    std::vector<SortKey> keys;
    // Without a CompareRows handler, each head's text is read into a key once instead of at each
    // comparison. With one, keys are made on demand, for the pairs the handler leaves open.
    if (!CompareRows) {
        keys.resize(n);
        for (int h : heads) {
            const ListBoxCell* c = model_->rows[h].cell(column);
            keys[h] = makeKey(c ? c->text : QString(), kind);
        }
    }
    auto textOrder = [&](int a, int b) {
        if (!keys.empty())
            return compareKeys(keys[a], keys[b], kind);
        const ListBoxCell* ca = model_->rows[a].cell(column);
        const ListBoxCell* cb = model_->rows[b].cell(column);
        return compareKeys(makeKey(ca ? ca->text : QString(), kind), makeKey(cb ? cb->text : QString(), kind),
                           kind);
    };
    std::stable_sort(heads.begin(), heads.end(), [&](int a, int b) {
        int result = 0;
        // The handler returns true when it has decided and put its answer in result. It works on
        // row numbers that hold during the sort, so it must not change the rows, and its answers
        // have to agree with each other.
        if (!(CompareRows && CompareRows(a, b, column, result)))
            result = textOrder(a, b);
        // Descending turns the sign around instead of reversing the finished list. Equal rows
        // therefore keep their present order in both directions.
        return direction * result < 0;
    });

    // order[i] is the present number of the row that goes to place i. If head 3 in the example
    // above comes first, the order is 3, 0, 1, 2, 4.
    std::vector<int> order;
    order.reserve(all);
    for (int i = 0; i < leading; ++i)
        order.push_back(i);
    for (int h : heads)
        for (int i = h; i < blockEnd[h]; ++i)
            order.push_back(i);
    for (int i = n; i < all; ++i)
        order.push_back(i);
    // Nothing is reported to the view when all rows are already in place.
    bool same = true;
    for (int i = 0; i < all && same; ++i)
        same = order[i] == i;
    if (same)
        return;
    {
        Quiet quiet(quietSelection_);
        model_->permute(order);
    }
    // LastIndex() follows its row: with the order 3, 0, 1, 2, 4, a last index of 0 becomes 1.
    if (lastIndex_ >= 0 && lastIndex_ < all) {
        for (int i = 0; i < all; ++i) {
            if (order[i] == lastIndex_) {
                lastIndex_ = i;
                break;
            }
        }
    }
}

int ListBox::KeptLastRows() const { return keptLast_; }

// Takes effect at the next Sort; rows already sorted are not moved.
void ListBox::KeptLastRows(int rows) { keptLast_ = std::max(0, rows); }

void ListBox::headerClicked(int column)
{
    PressHeader(column);
}

// The handler is asked first and can claim the press by returning true, or sort the list itself.
// Otherwise the column is sorted here.
void ListBox::PressHeader(int column)
{
    checkColumn(column);
    const int sortsBefore = sortsRun_;
    if (HeaderPressed && HeaderPressed(column))
        return;
    // A handler that sorted the list itself has had its way.
    if (sortsRun_ != sortsBefore)
        return;
    // A second press on the sorted column turns its direction around. Another column starts with
    // the direction it had before, or ascending if it had none.
    if (column == sortedColumn_) {
        sortDirections_[column] =
            sortDirections_[column] == SortDescending ? SortAscending : SortDescending;
    } else {
        sortedColumn_ = column;
        if (sortDirections_[column] == SortNone)
            sortDirections_[column] = SortAscending;
    }
    updateSortIndicator();
    Sort();
}

// ---- look ----------------------------------------------------------------

int ListBox::DefaultRowHeight() const { return verticalHeader()->defaultSectionSize(); }

void ListBox::DefaultRowHeight(int pixels)
{
    verticalHeader()->setDefaultSectionSize(std::max(1, pixels));
}

bool ListBox::GridLines() const { return showGrid(); }

void ListBox::GridLines(bool on) { setShowGrid(on); }

bool ListBox::HasBorder() const { return frameShape() != QFrame::NoFrame; }

void ListBox::HasBorder(bool on)
{
    setFrameShape(on ? QFrame::StyledPanel : QFrame::NoFrame);
    // The frame takes its width from the space for the columns, so shares and percentages are
    // worked out again.
    applyColumnWidths();
}

bool ListBox::ScrollBarVertical() const
{
    return verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

void ListBox::ScrollBarVertical(bool whenNeeded)
{
    setVerticalScrollBarPolicy(whenNeeded ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

bool ListBox::ScrollBarHorizontal() const
{
    return horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

void ListBox::ScrollBarHorizontal(bool whenNeeded)
{
    setHorizontalScrollBarPolicy(whenNeeded ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

int ListBox::ScrollPosition() const { return std::max(0, verticalScrollBar()->value()); }

void ListBox::ScrollPosition(int row)
{
    // Brings the scroll bar's range up to date with rows just added, as setValue would otherwise
    // cut the number at the old range. The view scrolls by items, so the bar's value is a row
    // number.
    updateGeometries();
    verticalScrollBar()->setValue(std::max(0, row));
}

bool ListBox::EnableDragReorder() const { return dragReorder_; }

void ListBox::EnableDragReorder(bool on) { dragReorder_ = on; }

void ListBox::AcceptFileDrop(bool on)
{
    acceptFiles_ = on;
    // Both kinds of drop share one switch, so turning one off leaves drops on while the other is
    // still accepted.
    setAcceptDrops(acceptFiles_ || acceptText_);
    viewport()->setAcceptDrops(acceptFiles_ || acceptText_);
}

void ListBox::AcceptTextDrop(bool on)
{
    acceptText_ = on;
    setAcceptDrops(acceptFiles_ || acceptText_);
    viewport()->setAcceptDrops(acceptFiles_ || acceptText_);
}

void ListBox::Refresh() { viewport()->update(); }

// ---- geometry of a cell's parts -------------------------------------------

QRect ListBox::checkBoxRect(int row, int column, const QRect& cell) const
{
    // Where the box stands, and in cells without one, where the text starts. ColumnFitWidth,
    // contentLeft and the mouse code all rely on it, so a change here shifts what they measure and
    // hit.
    const int w = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    const int h = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
    int x = ListBoxDelegate::kPadding;
    if (column == 0) {
        const ListBoxRow& r = model_->rows[row];
        // One indent per level plus one for the expander, given to all rows, so the texts of
        // folders and plain rows on one level line up.
        if (hierarchical_)
            x = r.depth * ListBoxDelegate::kIndent + ListBoxDelegate::kIndent + 2;
        if (r.hasPicture()) {
            QSize s = r.extras->picture.size();
            // A picture taller than the row less 4 pixels is counted at its reduced size. In a row
            // 20 high, one of 32 by 32 takes 16 pixels and the padding after it.
            const int side = std::max(0, cell.height() - 4);
            if (s.height() > side)
                s.scale(side, side, Qt::KeepAspectRatio);
            x += s.width() + ListBoxDelegate::kPadding;
        }
    }
    return QRect(cell.left() + x, cell.top() + (cell.height() - h) / 2, w, h);
}

int ListBox::contentLeft(int row, int column) const
{
    if (row < 0 || row >= ListCount())
        return 0;
    // The cell is placed at 0, so the result is an offset from the cell's left edge. It lies half
    // a padding before the text.
    const QRect cell(0, 0, columnWidth(column), rowHeight(row));
    if (effectiveType(row, column) == TypeCheckbox)
        return checkBoxRect(row, column, cell).right() + 1 + ListBoxDelegate::kPadding / 2;
    // Where the check box would be is where the text starts.
    return checkBoxRect(row, column, cell).left() - ListBoxDelegate::kPadding / 2;
}

// ---- mouse and keys --------------------------------------------------------

void ListBox::mousePressEvent(QMouseEvent* event)
{
    // The press is offered in a fixed order: to the CellClick handler, the expander, the check
    // box, and then to editing, dragging and the table's own selection. These fields carry the
    // outcome to the move and release events, so they are reset at each press.
    pressPos_ = event->position().toPoint();
    pressRow_ = -1;
    pressColumn_ = -1;
    pressClaimed_ = false;
    pressStartsEdit_ = false;
    draggingRow_ = false;

    const QModelIndex index = indexAt(pressPos_);
    if (!index.isValid() || event->button() != Qt::LeftButton) {
        QTableView::mousePressEvent(event);
        return;
    }
    const int row = index.row();
    const int column = index.column();
    const QRect cell = visualRect(index);
    const int x = pressPos_.x() - cell.left();
    const int y = pressPos_.y() - cell.top();

    if (CellClick && CellClick(row, column, x, y)) {
        pressClaimed_ = true;
        event->accept();
        return;
    }
    // The handler may have removed rows, so the number is tested again before the row is read.
    if (row >= ListCount())
        return;

    // The expander of a folder row.
    if (column == 0 && hierarchical_ && model_->rows[row].folder) {
        // The zone matches the room checkBoxRect leaves before the content, so a press on the text
        // does not open or close the folder.
        const int left = model_->rows[row].depth * ListBoxDelegate::kIndent;
        if (x >= left && x < left + ListBoxDelegate::kIndent + 2) {
            pressClaimed_ = true;
            Expanded(row, !model_->rows[row].expanded);
            event->accept();
            return;
        }
    }

    const bool editingThis = EditRow() == row && EditColumn() == column;
    // A press on another cell ends the running edit and keeps its text. The handlers this calls
    // may remove rows, hence the test after it.
    if (ActiveCell() && !editingThis)
        EndEdit(true);
    if (row >= ListCount())
        return;

    const int type = effectiveType(row, column);
    if (type == TypeCheckbox) {
        // The box and the first 40 pixels from where it starts toggle it;
        // a press farther right is a press on the text.
        const QRect box = checkBoxRect(row, column, cell);
        const int zoneRight = std::max(box.right() + ListBoxDelegate::kPadding,
                                       box.left() - ListBoxDelegate::kPadding + 40);
        if (pressPos_.x() <= zoneRight) {
            const bool modifierSelect =
                event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
            // The row is selected before the box changes, so a CellAction handler finds it
            // selected. With Shift or Control held, the selection is left as it is.
            if (!modifierSelect && !Selected(row))
                ListIndex(row);
            CellCheck(row, column, !CellCheck(row, column));
            pressClaimed_ = true;
            event->accept();
            return;
        }
    }

    pressRow_ = row;
    pressColumn_ = column;
    const bool plain = !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier
                                               | Qt::MetaModifier));
    // Only noted here; the editor opens at the release, if that falls on the same cell and no drag
    // has begun in between.
    pressStartsEdit_ = plain && type == TypeEditable;
    if (dragReorder_ && plain && Selected(row) && !editingThis) {
        // Leave the selection alone so a drag can start from it.
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        // A drag moves one row with those beneath it, so a multiple selection is reduced to the
        // pressed row.
        if (SelCount() > 1)
            ListIndex(row);
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void ListBox::mouseMoveEvent(QMouseEvent* event)
{
    // A claimed press was never passed to the table, so its moves are kept from it too.
    if (pressClaimed_)
        return;
    if (dragReorder_ && pressRow_ >= 0 && (event->buttons() & Qt::LeftButton)) {
        // A small movement during a click does not count as a drag until the system's distance is
        // reached.
        if (!draggingRow_
            && (event->position().toPoint() - pressPos_).manhattanLength()
                   >= QApplication::startDragDistance())
            draggingRow_ = true;
        if (draggingRow_) {
            pressStartsEdit_ = false;
            event->accept();
            return;
        }
        // Not handed to the table, which would otherwise extend the selection over the rows
        // passed.
        return;
    }
    QTableView::mouseMoveEvent(event);
}

// Moves a row with those beneath it. The target is a gap counted before the move: for rows 2 to 4,
// targets 2 to 5 lie at or inside the block and change nothing.
void ListBox::moveRowBlock(int from, int to)
{
    const int end = descendantEnd(from);
    if (to >= from && to <= end)
        return;
    Quiet quiet(quietSelection_);
    model_->moveRows(from, end - from, to);
}

void ListBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (pressClaimed_) {
        pressClaimed_ = false;
        event->accept();
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (draggingRow_) {
        draggingRow_ = false;
        const int from = pressRow_;
        pressRow_ = -1;
        if (from >= 0 && from < ListCount()) {
            // Above the middle of a row the block goes before it, below the middle after it. For a
            // row from 40 to 60, a release at 45 means before and one at 55 after. Outside the
            // rows the target is the start or the end of the list.
            int target = rowAt(pos.y());
            if (target < 0)
                target = pos.y() < 0 ? 0 : ListCount();
            else if (pos.y() > rowViewportPosition(target) + rowHeight(target) / 2)
                target += 1;
            moveRowBlock(from, target);
        }
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
    const QModelIndex index = indexAt(pos);
    // The table handles the release first, then the editor opens. Leaving the pressed cell before
    // letting go is a way to avoid the edit.
    if (pressStartsEdit_ && index.isValid() && index.row() == pressRow_
        && index.column() == pressColumn_ && pressRow_ < ListCount())
        EditCell(pressRow_, pressColumn_);
    pressStartsEdit_ = false;
    pressRow_ = -1;
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // The table's own double-click handling is left out on purpose of this override: the event
    // ends here, and DoubleClick is raised only over a cell.
    event->accept();
    if (index.isValid() && DoubleClick)
        DoubleClick();
}

void ListBox::keyPressEvent(QKeyEvent* event)
{
    const QString text = keyText(event);
    // Keys typed into an open editor are dealt with by eventFilter and CellKeyDown; this one
    // serves the list itself. A handler returning true keeps the table from moving the selection.
    if (!text.isEmpty() && KeyDown && KeyDown(text)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// ---- drops from outside ---------------------------------------------------

void ListBox::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* m = event->mimeData();
    if ((acceptFiles_ && m->hasUrls()) || (acceptText_ && m->hasText()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ListBox::dragMoveEvent(QDragMoveEvent* event)
{
    // Qt asks again while the pointer moves, so the answer has to be the same as on entering.
    const QMimeData* m = event->mimeData();
    if ((acceptFiles_ && m->hasUrls()) || (acceptText_ && m->hasText()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ListBox::dropEvent(QDropEvent* event)
{
    const QMimeData* m = event->mimeData();
    QStringList files;
    if (acceptFiles_ && m->hasUrls()) {
        // Only files on this computer are passed on; other addresses are left out. A drop of such
        // addresses alone is ignored, unless it brings a text that is accepted.
        for (const QUrl& u : m->urls())
            if (u.isLocalFile())
                files << u.toLocalFile();
    }
    const QString text = acceptText_ && m->hasText() ? m->text() : QString();
    if (files.isEmpty() && text.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Files and text can both be filled when both kinds are accepted and the drop carries both, so
    // the handler has to decide which one it takes.
    if (DropObject)
        DropObject(files, text);
}

} // namespace platform
