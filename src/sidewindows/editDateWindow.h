#pragma once
// The row date editor, "Edit or Select Date": picks a new date for one row
// of a project window's four lists (sessions, expenses, flat-rate items,
// payments). It shows the row's date in a date field and a month calendar
// kept in step, and OK writes the calendar's date into the row's date cell
// (column 0) and, for session and flat-rate rows, into the row's date key.
// It recalculates, sorts and saves nothing.
//
// One editor at a time: opening it for another row points the open editor
// at that row. The editor remembers the window, the list and the row itself
// (not its index), so OK writes the row it was opened for, wherever that
// row has moved meanwhile, or nothing when the row or the window is gone.

#include "platform/ListBox.h"
#include "sidewindows/SideWindow.h"

#include "platform/CalendarControl.h"
#include <QDate>
#include <QLabel>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QPushButton>

class logWindow;

namespace platform {
class DateControl;
class Timer;
}

class editDateWindow : public SideWindow {
    Q_OBJECT

public:
    // Opens (or re-points) the editor at row `row` of `list`, one of the
    // four lists of `window`. Returns the editor, or nullptr when the row
    // does not exist or its date cell cannot be read as a date (then no
    // editor is shown).
    static editDateWindow* openFor(logWindow* window, platform::ListBox* list, int row);
    // The open editor, nullptr when none.
    static editDateWindow* instance();

    explicit editDateWindow(QWidget* parent = nullptr);
    ~editDateWindow() override;

    // What the editor edits (myWindow, inherited, is the list's window).
    // theRow is the row's index now (-1 once the row or its list is gone).
    QPointer<platform::ListBox> myParentList;
    qint64 theRow() const;

    // The date the editor holds (the calendar's selected date), and setting
    // it as the opener does (both controls).
    QDate selectedDate() const;
    void setDate(const QDate& date);

    // Controls.
    QLabel* StaticText1 = nullptr;
    platform::DateControl* DateControl1 = nullptr;
    platform::CalendarControl* CalendarControl1 = nullptr;
    QPushButton* PushButton1 = nullptr; // OK
    QPushButton* PushButton2 = nullptr; // Cancel
    platform::Timer* Timer1 = nullptr;

    // Handlers.
    void PushButton1_Action();
    void PushButton2_Action();
    void CalendarControl1_DayClicked();
    void Timer1_Action();
    void DateControl1_ValueChanged();

    // Writes `date` into the row the editor was opened for: column 0 as
    // "YYYY-MM-DD" and, for the sessions and flat-rate lists, the date key.
    // False when the row, its list or its window is gone (nothing written).
    bool writeDate(const QDate& date);

private:
    void Layout();
    void CreateControls();
    void pointAt(logWindow* window, platform::ListBox* list, int row);

    QPersistentModelIndex rowIndex_;
    bool syncing_ = false;
};
