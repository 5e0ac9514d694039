/*
 * Edits one time cell of a project window's session list in a sheet. open() replaces an editor
 * that is already up, remembers the cell and returns at once without waiting for an answer. OK
 * checks the row again, asks the project window whether the new time is acceptable, writes the
 * cell and has the row recalculated; Cancel closes without writing.
 */
#include "projectwindow/editTimeWindow.h"

#include "platform/DateTime.h"
#include "platform/Fonts.h"
#include "projectwindow/logWindow.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

namespace {
// Becomes null by itself when the editor is destroyed, so current() never returns a dangling
// pointer.
QPointer<editTimeWindow> theEditor;
}

editTimeWindow::editTimeWindow(logWindow* window) : QDialog(window), window_(window)
{
    setObjectName(QStringLiteral("editTimeWindow"));
    setWindowTitle(QStringLiteral("Untitled"));
    setWindowFlags(Qt::Sheet);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(315, 107);

    StaticText1 = new QLabel(QStringLiteral("Edit Time:"), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setGeometry(20, 26, 100, 20);
    QFont bold = StaticText1->font();
    bold.setBold(true);
    StaticText1->setFont(bold);
    StaticText1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    TimeControl1 = new QTimeEdit(QTime(0, 0), this);
    TimeControl1->setObjectName(QStringLiteral("TimeControl1"));
    TimeControl1->setGeometry(127, 24, 100, 23);
    TimeControl1->setDisplayFormat(QStringLiteral("h:mm AP"));

    PushButton1 = new QPushButton(QStringLiteral("OK"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(205, 67, 80, 20);
    // Return presses OK. Cancel has autoDefault off, so it does not take over that role when it
    // gets the focus.
    PushButton1->setDefault(true);
    PushButton1->setAutoDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setGeometry(117, 67, 80, 20);
    PushButton2->setAutoDefault(false);
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
}

editTimeWindow* editTimeWindow::open(logWindow* window, int row, int column, const QTime& time)
{
    // Closing deletes the old editor later, not at once; the pointer is moved to the new one just
    // below, so the late deletion does not clear it.
    if (theEditor)
        theEditor->close();
    auto* w = new editTimeWindow(window);
    theEditor = w;
    w->theColumn = column;
    // An invalid time, such as one from a cell that could not be read, starts the editor at 12:00
    // AM.
    w->TimeControl1->setTime(time.isValid() ? time : QTime(0, 0));
    // A persistent index follows its row while the list changes: if the editor opens on row 4 and
    // row 2 is removed, theRow() gives 3. If the row itself is removed, or was out of range here,
    // theRow() gives -1.
    if (window && row >= 0 && row < window->listbox1->ListCount())
        w->row_ = QPersistentModelIndex(window->listbox1->model()->index(row, 0));
    w->show();
    return w;
}

editTimeWindow* editTimeWindow::current() { return theEditor.data(); }

int editTimeWindow::theRow() const { return row_.isValid() ? row_.row() : -1; }

void editTimeWindow::PushButton1_Action()
{
    const int row = theRow();
    // With no window, no valid row or a column other than 1 and 2, OK closes the editor and writes
    // nothing.
    if (window_ && row >= 0 && row < window_->listbox1->ListCount()
        && (theColumn == 1 || theColumn == 2)) {
        const QTime t = TimeControl1->time();
        // Rebuilding the time from hour and minute drops any seconds it was opened with, so
        // 10:15:42 is saved as 10:15.
        const QString text = platform::shortTime(QTime(t.hour(), t.minute()));
        // A time that would make the session shorter than nothing is not
        // priced: the editor stays open for another time.
        if (!window_->acceptsSessionTime(row, int(theColumn), text))
            return;
        // The cell is written before the recalculation, so that the row already holds the new time
        // when newerRecalcRow() runs.
        window_->listbox1->Cell(row, int(theColumn), text);
        window_->newerRecalcRow(row);
    }
    close();
}

void editTimeWindow::PushButton2_Action() { close(); }

void editTimeWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape is no Cancel here.
    if (event->key() == Qt::Key_Escape) {
        // Accepted here so that QDialog does not treat Escape as a rejection and close the editor.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
