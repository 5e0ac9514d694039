#pragma once
// The list box of every window: rows of text cells over a table view.
//
// Rows and columns count from 0. Every cell holds a text, a check state
// and a tag; every row holds a tag, a picture and, in a hierarchical list,
// its depth and whether it is an expandable folder row. A row keeps cells
// past the shown columns too (up to kMaxColumns), so a window can park
// values in a row that the user never sees.
//
// The events are std::function members named after the events; a window
// binds its handler with a lambda. A handler that answers true for
// CellClick, CellKeyDown, KeyDown, HeaderPressed, CompareRows,
// CellBackgroundPaint or CellTextPaint stops the list's own handling.
//
// Indexes out of range throw OutOfBoundsException.

#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class QPainter;

namespace platform {

class ListBoxModel;
class ListBoxDelegate;
struct ListBoxRow;

class ListBox : public QTableView {
    Q_OBJECT

public:
    // Cells a row can hold, shown or not.
    static constexpr int kMaxColumns = 256;

    // Cell types.
    enum {
        TypeDefault = 0, // a cell: the type of its column; a column: TypeNormal
        TypeNormal = 1,
        TypeCheckbox = 2, // a check box, then the text; a press on its first 40 pixels toggles it
        TypeEditable = 3, // a click puts the cell into in-place editing
    };

    // Alignments.
    enum {
        AlignDefault = 0, // a cell: the alignment of its column; a column: left
        AlignLeft = 1,
        AlignCenter = 2,
        AlignRight = 3,
    };

    // Sort directions of a column.
    static constexpr int SortDescending = -1;
    static constexpr int SortNone = 0;
    static constexpr int SortAscending = 1;

    // The key texts that CellKeyDown and KeyDown receive for keys without
    // a character of their own.
    static const QString KeyLeftArrow;  // 28
    static const QString KeyRightArrow; // 29
    static const QString KeyUpArrow;    // 30
    static const QString KeyDownArrow;  // 31
    static const QString KeyTab;        // 9
    static const QString KeyReturn;     // 13
    static const QString KeyEnter;      // 3
    static const QString KeyEscape;     // 27
    static const QString KeyBackspace;  // 8
    static const QString KeyDelete;     // 127

    explicit ListBox(QWidget* parent = nullptr);
    ~ListBox() override;

    using QTableView::edit;

    // ---- columns -------------------------------------------------------
    int ColumnCount() const;
    void ColumnCount(int count); // 1 .. kMaxColumns

    // Column widths as one text, one entry per column separated by commas:
    // "120" pixels, "25%" of the list's inner width, "*" or "2*" a share of
    // what the pixel and percent columns leave. An empty or missing entry
    // counts as "*"; a column that comes out 0 wide is hidden. So
    // "50%,15%,10%,12%,13%," gives the sixth column nothing.
    QString ColumnWidths() const;
    void ColumnWidths(const QString& widths);
    // The width a column has now, in pixels (0 for a hidden column).
    int ColumnWidth(int column) const;
    // The width at which a column shows its heading and the text of every
    // row whole, in pixels, hidden or not.
    int ColumnFitWidth(int column) const;
    // The widths the text gives for a list of the given inner width.
    static std::vector<int> computeColumnWidths(const QString& widths, int columnCount,
                                                int available);

    int ColumnType(int column) const;
    void ColumnType(int column, int type);
    int ColumnAlignment(int column) const;
    void ColumnAlignment(int column, int alignment);

    bool HasHeading() const;
    void HasHeading(bool shown);
    QString Heading(int column) const;
    void Heading(int column, const QString& text);
    // Headings from column 0 on; columns past the list keep theirs.
    void Headings(const QStringList& headings);

    bool ColumnsResizable() const;
    void ColumnsResizable(bool on);

    // ---- rows ----------------------------------------------------------
    int ListCount() const;
    // Index of the row that AddRow, AddFolder or InsertRow made last, -1
    // before any.
    int LastIndex() const;

    // Appends a row with text in column 0 (or the texts from column 0 on).
    // While ExpandRow runs, the new row goes beneath the expanding row.
    void AddRow(const QString& text = QString());
    void AddRow(const QStringList& texts);
    // A row's identity: a number the list never reads or changes (0: none),
    // and the identity of the row it was made from (0: none). It goes with
    // the row wherever the row goes (a sort, a drag, a refill that takes the
    // row over, a copy put back), so that a window knows a row as itself
    // whatever its texts become. A row added has none until it is given one.
    struct Identity {
        quint64 id = 0;
        quint64 from = 0;
        friend bool operator==(const Identity&, const Identity&) = default;
    };
    Identity RowIdentity(int row) const;
    void RowIdentity(int row, const Identity& identity);

    // Appends many rows at once, each as AddRow(texts) would: the view hears
    // of them in one block. With identities, row i takes identities[i].
    void AddRows(const QList<QStringList>& rows);
    void AddRows(QList<QStringList>&& rows, const QList<Identity>& identities = {}); // the texts are taken over
    // Puts rows in place of every row of the list, for a refill that knows
    // where each of its rows comes from: the new row i is the old row
    // from[i], or a row new to the list where from[i] is -1 (or out of
    // range, or an old row taken over already). A row taken over keeps what
    // its texts do not hold: its row tag, picture and cell tags, its
    // selection, and every index held on it (a QPersistentModelIndex
    // follows it to its new place), so that a command holding rows across a
    // refill still finds them, and never another row; the old rows not
    // taken over go, with their indexes. Check boxes are off, as AddRows
    // makes them. Row i has identities[i] (none where that is missing),
    // whichever row it takes over. An edit under way ends without events
    // (TakeUpEdit opens it again); Change is raised once when rows were or
    // are selected.
    void ReplaceRows(QList<QStringList>&& rows, const QList<qsizetype>& from,
                     const QList<Identity>& identities = {});
    // Appends an expandable folder row, collapsed.
    void AddFolder(const QString& text);
    // Inserts a row before row (row == ListCount appends).
    void InsertRow(int row, const QString& text = QString(), int depth = 0);
    // A row whole, as it stands: its texts, check boxes, tags, picture and
    // identity, to be put back as it was once it is removed (Undo of a
    // deletion).
    // Nothing follows the copy: an index held on the row goes with the row.
    class RowCopy {
    public:
        bool isNull() const { return !row_; }

    private:
        friend class ListBox;
        std::shared_ptr<const ListBoxRow> row_;
    };
    RowCopy CopyOfRow(int row) const;
    // Inserts the copied row before row (row == ListCount appends), as it
    // was copied; a row checked raises no CellAction.
    void InsertRow(int row, const RowCopy& copy);
    // Removes a row, and the rows beneath it when it is an expanded folder.
    void RemoveRow(int row);
    void DeleteAllRows();

    // ---- cells ---------------------------------------------------------
    QString Cell(int row, int column) const;
    // Setting a text from code raises no event; the cell is redrawn.
    void Cell(int row, int column, const QString& text);
    bool CellCheck(int row, int column) const;
    // Setting a different check state raises CellAction, as a click does.
    void CellCheck(int row, int column, bool checked);
    QVariant CellTag(int row, int column) const;
    void CellTag(int row, int column, const QVariant& tag);
    int CellType(int row, int column) const; // as set, TypeDefault by default
    void CellType(int row, int column, int type);
    int CellAlignment(int row, int column) const;
    void CellAlignment(int row, int column, int alignment);
    QVariant RowTag(int row) const;
    void RowTag(int row, const QVariant& tag);
    QPixmap RowPicture(int row) const;
    void RowPicture(int row, const QPixmap& picture);
    // The size of a cell as drawn (for the paint events).
    QSize CellSize(int row, int column) const;

    // ---- hierarchy -----------------------------------------------------
    bool RowIsFolder(int row) const;
    int RowDepth(int row) const;
    bool Expanded(int row) const;
    // Expanding a folder raises ExpandRow, whose added rows go beneath it;
    // collapsing removes those rows again and raises CollapseRow.
    void Expanded(int row, bool expanded);

    // ---- selection -----------------------------------------------------
    // The first selected row, -1 when none. Setting it selects that row
    // alone; -1 clears the selection.
    int ListIndex() const;
    void ListIndex(int row);
    bool Selected(int row) const;
    void Selected(int row, bool selected);
    int SelCount() const;
    bool MultipleSelection() const;
    void MultipleSelection(bool on);

    // ---- editing -------------------------------------------------------
    // Selects the row and opens the cell's in-place editor, whatever the
    // cell's type. An editor open elsewhere is committed and closed first.
    void EditCell(int row, int column);
    // The editor of the cell being edited, nullptr when none.
    QLineEdit* ActiveCell() const;
    int EditRow() const;    // -1 when no cell is being edited
    int EditColumn() const; // -1 when no cell is being edited
    // Ends the in-place editing, keeping the typed text or not.
    void EndEdit(bool keep = true);
    // The in-place edit under way (row -1: none): its cell, the text typed
    // so far and the cursor. Rows refilled from code close the editor
    // without events; TakeUpEdit opens it again on the edit's row as it now
    // stands, with that text, raising CellGotFocus as EditCell does.
    struct EditUnderWay {
        int row = -1;
        int column = -1;
        QString text;
        int cursor = 0;
    };
    EditUnderWay EditInProgress() const;
    void TakeUpEdit(const EditUnderWay& edit, int row);

    // ---- sorting -------------------------------------------------------
    int SortedColumn() const; // -1 when none
    void SortedColumn(int column);
    int ColumnSortDirection(int column) const;
    void ColumnSortDirection(int column, int direction);
    // How a column's cells compare when the rows are sorted by it.
    enum {
        // Numerically when both are plain numbers, otherwise as texts
        // without regard to letter case.
        SortAsText = 0,
        // Figures by their value: amounts as the amount reader reads them,
        // a currency in front or not ("Fr.500.00" before "Fr.1250.00",
        // "-$5.00" before "$0.50"), and numbers (minutes); of equal
        // values, by their currency. A cell that holds no figure (empty,
        // a note) goes after every figure, by its text.
        SortAsFigure = 1,
    };
    int ColumnSortKind(int column) const;
    void ColumnSortKind(int column, int kind);
    // Sorts the rows by the sorted column in its direction (a stable sort).
    // Two rows are ordered by CompareRows when it answers, else by their
    // texts as the column's sort kind compares them. Selected rows stay
    // selected.
    void Sort();
    // Does what a click on a column heading does.
    void PressHeader(int column);
    // The last `rows` rows (a report's totals under its rows) stay last, in
    // their order, whatever the sort; 0 at first, and again once every row
    // is deleted.
    int KeptLastRows() const;
    void KeptLastRows(int rows);

    // ---- look and behaviour -------------------------------------------
    int DefaultRowHeight() const;
    void DefaultRowHeight(int pixels);
    bool GridLines() const;
    void GridLines(bool on);
    bool HasBorder() const;
    void HasBorder(bool on);
    bool ScrollBarVertical() const;
    void ScrollBarVertical(bool whenNeeded);
    bool ScrollBarHorizontal() const;
    void ScrollBarHorizontal(bool whenNeeded);
    // Index of the top row in view.
    int ScrollPosition() const;
    void ScrollPosition(int row);
    // Rows may be moved by dragging them with the mouse.
    bool EnableDragReorder() const;
    void EnableDragReorder(bool on);
    // Files and texts dropped from outside reach DropObject.
    void AcceptFileDrop(bool on);
    void AcceptTextDrop(bool on);
    // Redraws the list.
    void Refresh();

    // ---- events --------------------------------------------------------
    // A mouse press in a cell; x, y from the cell's top left. True claims
    // the press: no selection change, no editing, no check box toggle.
    std::function<bool(int row, int column, int x, int y)> CellClick;
    // A key typed while a cell is edited in place. True claims the key.
    std::function<bool(int row, int column, const QString& key)> CellKeyDown;
    // In-place editing of a cell began.
    std::function<void(int row, int column)> CellGotFocus;
    // The text in the in-place editor changed.
    std::function<void(int row, int column)> CellTextChange;
    // In-place editing of a cell ended (committed or not).
    std::function<void(int row, int column)> CellLostFocus;
    // A check box changed, or an in-place edit was committed.
    std::function<void(int row, int column)> CellAction;
    // The selection changed (by the user or by code).
    std::function<void()> Change;
    // A heading was pressed. True leaves the rows and the sort as they are.
    std::function<bool(int column)> HeaderPressed;
    // Orders two rows while sorting: result < 0, 0 or > 0 as row1 goes
    // before, with or after row2 in ascending order. True when the handler
    // gave a result; false lets the list compare the texts.
    std::function<bool(int row1, int row2, int column, int& result)> CompareRows;
    // Paints a cell's background. The painter's origin is the cell's top
    // left and it is clipped to the cell (CellSize gives its size). True
    // means the handler painted the selection too: the list draws no
    // highlight of its own.
    std::function<bool(QPainter& g, int row, int column)> CellBackgroundPaint;
    // Before a cell's text is drawn at x, y (the baseline, cell
    // coordinates). True means the handler drew it; false lets the list
    // draw it with the painter's font and pen, as the handler left them.
    std::function<bool(QPainter& g, int row, int column, int x, int y)> CellTextPaint;
    // A double click on a row.
    std::function<void()> DoubleClick;
    // A key typed while the list has the focus and no cell is edited.
    std::function<bool(const QString& key)> KeyDown;
    // A folder row is expanding / collapsing.
    std::function<void(int row)> ExpandRow;
    std::function<void(int row)> CollapseRow;
    // Files (the first of a drop first) or a text dropped on the list.
    std::function<void(const QStringList& files, const QString& text)> DropObject;

    // Drops every handler above. A window whose handlers reach into it does
    // this to its lists as its destructor begins (dropListEvents): the
    // teardown that follows (the window hidden, the focus moved, an editor
    // closed) then raises nothing on a window already partly gone.
    void DropEvents();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class ListBoxDelegate;
    friend class ListBoxModel;

    void checkRow(int row) const;
    void checkCell(int row, int column) const;
    void checkColumn(int column) const;
    int effectiveType(int row, int column) const;
    int effectiveAlignment(int row, int column) const;
    int availableWidth() const;
    void applyColumnWidths();
    void headerClicked(int column);
    void updateSortIndicator();
    void raiseChange();
    int insertRowAt(int row, int depth, bool folder, const QString& text);
    int descendantEnd(int row) const;
    void moveRowBlock(int from, int to);
    void editorOpened(QLineEdit* editor, const QModelIndex& index);
    void dropEditorIn(int first, int end);
    static QString keyText(const QKeyEvent* event);
    // Where column 0's text area begins (after indent, expander, picture).
    int contentLeft(int row, int column) const;
    QRect checkBoxRect(int row, int column, const QRect& cell) const;

    ListBoxModel* model_;
    ListBoxDelegate* delegate_;
    QString widthsText_;
    std::vector<int> columnTypes_;
    std::vector<int> columnAlignments_;
    std::vector<int> sortDirections_;
    std::vector<int> sortKinds_;
    int sortedColumn_ = -1;
    int lastIndex_ = -1;
    bool multiple_ = false;
    bool dragReorder_ = false;
    bool acceptFiles_ = false;
    bool acceptText_ = false;
    bool hierarchical_ = false;
    bool applyingWidths_ = false;
    int quietSelection_ = 0;
    int sortsRun_ = 0;
    int keptLast_ = 0;

    // Where rows added during ExpandRow go.
    struct ExpandContext {
        int insertAt;
        int depth;
    };
    std::vector<ExpandContext> expanding_;

    // Mouse state for clicks, editing on release and dragging rows.
    QPoint pressPos_;
    int pressRow_ = -1;
    int pressColumn_ = -1;
    bool pressClaimed_ = false;
    bool pressStartsEdit_ = false;
    bool draggingRow_ = false;

    // The cell being edited.
    QPointer<QLineEdit> editor_;
    QPersistentModelIndex editIndex_;
    bool editCommitted_ = false;
};

// DropEvents on every list of the window.
void dropListEvents(QWidget* window);

} // namespace platform
