#pragma once
// The time editor of a session row's Start or End cell: a sheet over its
// project window with a time field, OK and Cancel. OK writes the time into
// the cell of the row it was opened for (that row is followed when rows
// move) and recalculates the row; a time that would give the session fewer
// than 0 minutes is refused with a message and the editor stays open.
// Cancel writes nothing. Escape does not close it; Return presses OK. One
// instance at a time.

#include <QDialog>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTime>

class QLabel;
class QPushButton;
class QTimeEdit;
class logWindow;

class editTimeWindow : public QDialog {
    Q_OBJECT
public:
    explicit editTimeWindow(logWindow* window);

    // Opens the editor on a row and column (1 Start, 2 End) of the window's
    // sessions list, at the given time; an editor already open closes first.
    static editTimeWindow* open(logWindow* window, int row, int column, const QTime& time);
    // The open editor, nullptr when none.
    static editTimeWindow* current();

    QLabel* StaticText1 = nullptr;
    QTimeEdit* TimeControl1 = nullptr;
    QPushButton* PushButton1 = nullptr; // OK
    QPushButton* PushButton2 = nullptr; // Cancel
    qint64 theColumn = 1;

    void PushButton1_Action();
    void PushButton2_Action();

    // The row the editor writes to; -1 once that row is gone.
    int theRow() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<logWindow> window_;
    QPersistentModelIndex row_;
};
