#pragma once
// The stored regular items windows: an editable list kept in a file of the
// data folder (one line a row, fields joined by "@#@"), read when the
// window opens and rewritten whole by "OK"; "+" adds a row and starts
// editing it, "-" removes the selected row, and a double-click applies the
// selected row to the project window that opened the window, which stays
// open. Closing the window in any way saves a list the user changed, as
// "OK" does; when it cannot be saved, the window stays open.
//
// Amounts, tax percents and rates are read as the project window reads
// them: a text that is no amount (no percentage) is refused with its
// message, a percentage taken is kept as it was read, and the
// cell keeps what it held before; a stored item whose figure does not read
// is not applied.
//
//   regExpensesWindow      "Regular Expenses"         -> a new expense row
//   regularFlatRateWindow  "Regular Flat Rate Items"  -> a new flat-rate row
//   regularSessions        "RegularDescriptions"      -> the selected session row

#include "sidewindows/SideWindow.h"

#include "platform/Amount.h"

#include <QList>
#include <QStringList>

class AutoButton;
class QLabel;
class QPushButton;
namespace platform {
class ListBox;
}

class RegularItemsWindow : public SideWindow {
    Q_OBJECT
public:
    ~RegularItemsWindow() override;
    // The rows of the list, as the file keeps them.
    QList<QStringList> items() const;

    // Controls common to the three windows.
    QLabel* StaticText1 = nullptr; // heading (StaticText2 on the expenses window)
    QLabel* StaticText2 = nullptr; // "Double-click an item ..."
    platform::ListBox* ListBox1 = nullptr;
    QPushButton* PushButton1 = nullptr; // OK
    QPushButton* PushButton2 = nullptr; // +
    QPushButton* PushButton3 = nullptr; // -
    AutoButton* addBtn = nullptr;       // outside the visible area: as "+"
    AutoButton* delBtn = nullptr;       // outside the visible area: as "-"

    // Handlers.
    void Event_Open();
    void ListBox1_CellLostFocus(int row, int column);
    void ListBox1_DoubleClick();
    void addBtn_Action();
    void delBtn_Action();
    void PushButton1_Action();

    // The file's rows into the list; the list into the file (false, after
    // telling the user, when it could not be written).
    void getItems();
    bool saveItems();
    // Before the data folder's files are rewritten under the window: a
    // list the user changed is saved (as OK would), and the window closes;
    // false (the user told, the window open) when it could not be saved.
    bool saveAndClose();

    // Applies the selected item to the project window; false when there is
    // no selected item, no project window, or (sessions) no selected session.
    virtual bool applySelected() = 0;

protected:
    struct Form {
        QString fileName;
        int fieldCount;
        QString newItemText;
        int width;
        QString heading;
        QRect headingRect;
        QRect listRect;
        QStringList headings;
        QString columnWidths;
        QRect hintRect;
        QRect okRect, plusRect, minusRect;
        QRect addRect, delRect;
        int percentColumn = -1; // the column of a tax percentage, -1 for none
    };
    RegularItemsWindow(const Form& form, QWidget* parent);
    void closeEvent(QCloseEvent* event) override;
    // What ending the edit of a cell does to its row: by default the
    // amount rule on column 1.
    virtual void editEnded(int row, int column);
    // The selected row's cells; empty when no row is selected.
    QStringList selectedItem() const;
    // The currency of the project window, as its cells are read.
    QString currency() const;
    // A figure of the list's column as the project window reads a typed
    // one: its value, or why it is refused (an amount or a rate as the
    // project window's cells read them, a tax percentage as its Tax % cells
    // do).
    platform::TypedAmount figure(const QString& text, int column) const;
    // Puts back what the cell held when its editing began; a cell set from
    // code and never edited gets nothing.
    void putBackEdited(int row, int column);
    // True when the text of a money cell whose edit ended is no amount: the
    // cell gets back what it held when its editing began, and the user is
    // told with the project window's message.
    bool refusedAmount(int row, int column);
    // True when every figure of the item reads; otherwise the user is told
    // which one does not, and the item is not applied.
    bool figuresRead(const QStringList& item, const QList<int>& columns);

    // Each row's cells as the file held them when they were last read or
    // written (the row's tag), empty for a row added since: a row renamed
    // here is still that item to the merge.
    QList<QStringList> readAs() const;
    // The rows into the list, each read as itself; rows of the list read as
    // these.
    void showItems(const QList<QStringList>& rows);
    void markRead(const QList<QStringList>& rows);

    Form spec_;
    QList<QStringList> savedItems_; // the rows as last read or written
    struct EditedCell {
        int row = -1;
        int column = -1;
        QString text; // as the editing began
    } edited_;
};

class regExpensesWindow : public RegularItemsWindow {
    Q_OBJECT
public:
    explicit regExpensesWindow(QWidget* parent = nullptr);
    static regExpensesWindow* openFor(logWindow* window);
    bool applySelected() override;
    // The tax and total rule on a row of the list.
    void doTotal(int row);

protected:
    void editEnded(int row, int column) override;
};

class regularFlatRateWindow : public RegularItemsWindow {
    Q_OBJECT
public:
    explicit regularFlatRateWindow(QWidget* parent = nullptr);
    static regularFlatRateWindow* openFor(logWindow* window);
    bool applySelected() override;
};

class regularSessions : public RegularItemsWindow {
    Q_OBJECT
public:
    explicit regularSessions(QWidget* parent = nullptr);
    static regularSessions* openFor(logWindow* window);
    bool applySelected() override;
    QPushButton* BevelButton1 = nullptr; // outside the visible area: as "OK"

protected:
    // A rate is read as a session's Rate cell reads one (totals::readRate);
    // an empty one stays empty, the rate of the project it is applied to.
    void editEnded(int row, int column) override;
};
