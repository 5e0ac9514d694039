/*
 * Lets the user change one list row's date with a calendar and a date field, then writes it back
 * into that list. openFor checks the row before it creates or reuses the single editor, points it
 * at the row and loads the date. The calendar's date is the one that counts: OK reads it there, a
 * valid date entered in the field is passed to it at once, and a calendar click reaches the field
 * through Timer1. The target is held so that it can vanish safely, and writeDate looks it up again
 * before it writes.
 */
#include "sidewindows/editDateWindow.h"

#include "platform/DateControl.h"
#include "platform/DateTime.h"
#include "platform/Fonts.h"
#include "platform/Timer.h"
#include "platform/Windows.h"
#include "projectwindow/SessionMath.h"
#include "projectwindow/logWindow.h"

#include <QAbstractItemModel>

editDateWindow* editDateWindow::openFor(logWindow* window, platform::ListBox* list, int row)
{
    if (!window || !list || row < 0 || row >= list->ListCount())
        return nullptr;
    // This check also comes before the editor is touched, so a refused row neither opens a window
    // nor re-points one already open at another row.
    const QDate date = platform::parseDate(list->Cell(row, 0));
    if (!date.isValid())
        return nullptr;
    editDateWindow* w = platform::single<editDateWindow>();
    w->pointAt(window, list, row);
    w->setDate(date);
    platform::bringToFront(w);
    return w;
}

editDateWindow* editDateWindow::instance()
{
    return platform::existing<editDateWindow>();
}

editDateWindow::editDateWindow(QWidget* parent) : SideWindow(parent)
{
    Layout();
    CreateControls();
}

editDateWindow::~editDateWindow() = default;

void editDateWindow::Layout()
{
    setupFrame(QStringLiteral("        "), 296, 237, false);
}

void editDateWindow::CreateControls()
{
    StaticText1 = addLabel(QStringLiteral("StaticText1"), QStringLiteral("Edit or Select Date"), 9,
                           14, 278, 20);
    QFont f = platform::formFont(QStringLiteral("Lucida Grande CY"), 12);
    f.setBold(true);
    StaticText1->setFont(f);
    StaticText1->setAlignment(Qt::AlignCenter);

    DateControl1 = new platform::DateControl(form_);
    DateControl1->setObjectName(QStringLiteral("DateControl1"));
    DateControl1->setGeometry(55, 46, 100, 23);
    DateControl1->DateFormat(3);
    DateControl1->EmptyDates = false;
    DateControl1->setDateValue(QDate(2013, 12, 24));
    // Attached only after the first value is set: the handler writes to CalendarControl1, which is
    // created below.
    DateControl1->ValueChanged = [this] { DateControl1_ValueChanged(); };

    CalendarControl1 = new platform::CalendarControl(form_);
    CalendarControl1->setObjectName(QStringLiteral("CalendarControl1"));
    CalendarControl1->place(30, 76, 135, 143);
    CalendarControl1->setSelectedDate(QDate(2013, 12, 24));
    // Qt emits clicked for the mouse only, so setting the date in code does not start the timer.
    connect(CalendarControl1, &QCalendarWidget::clicked, this,
            [this](const QDate&) { CalendarControl1_DayClicked(); });

    PushButton1 = addButton(QStringLiteral("PushButton1"), QStringLiteral("OK"), 193, 151, 69, 20);
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    PushButton2 =
        addButton(QStringLiteral("PushButton2"), QStringLiteral("Cancel"), 193, 183, 69, 20);
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

    Timer1 = new platform::Timer(100, platform::Timer::Off, this);
    Timer1->setAction([this] { Timer1_Action(); });
}

void editDateWindow::pointAt(logWindow* window, platform::ListBox* list, int row)
{
    myWindow = window;
    myParentList = list;
    // The model updates a persistent index as rows move and makes it invalid when its row is
    // removed, which theRow reports as -1.
    rowIndex_ = QPersistentModelIndex(list->model()->index(row, 0));
}

qint64 editDateWindow::theRow() const
{
    if (!myParentList || !rowIndex_.isValid())
        return -1;
    return rowIndex_.row();
}

QDate editDateWindow::selectedDate() const
{
    return CalendarControl1->selectedDate();
}

void editDateWindow::setDate(const QDate& date)
{
    // The calendar goes first, so a change reported by the field finds it already on the same
    // date.
    CalendarControl1->setSelectedDate(date);
    DateControl1->setDateValue(date);
}

bool editDateWindow::writeDate(const QDate& date)
{
    logWindow* w = myWindow.data();
    platform::ListBox* list = myParentList.data();
    const qint64 row = theRow();
    if (!w || !list || row < 0 || row >= list->ListCount() || !date.isValid())
        return false;
    list->Cell(int(row), 0, platform::sqlDate(date));
    if (list == w->listbox1) {
        w->sessionDateGiven(int(row));
        // A session's key orders the sessions of one day by their length
        // too, as the lists keep it.
        sessionMath::ListRow r;
        // The cells are copied after column 0 has its new date, so the key is worked out from that
        // date.
        for (int c = 0; c < sessionMath::sessionCol::Count; ++c)
            r.cells << list->Cell(int(row), c);
        sessionMath::reCalcTotalSecs(r);
        list->Cell(int(row), sessionMath::sessionCol::DateKey,
                   sessionMath::cell(r, sessionMath::sessionCol::DateKey));
    } else if (list == w->frbox) {
        // A flat-rate row's key comes from the date alone. Rows of the other two lists have only
        // column 0 written.
        list->Cell(int(row), sessionMath::itemCol::DateKey,
                   QString::number(platform::totalSeconds(date)));
    }
    return true;
}

void editDateWindow::PushButton1_Action()
{
    // A row or window that has gone meanwhile gets nothing.
    writeDate(selectedDate());
    close();
}

void editDateWindow::PushButton2_Action()
{
    close();
}

void editDateWindow::CalendarControl1_DayClicked()
{
    Timer1->setMode(platform::Timer::Single);
}

void editDateWindow::Timer1_Action()
{
    DateControl1->setDateValue(CalendarControl1->selectedDate());
}

void editDateWindow::DateControl1_ValueChanged()
{
    if (syncing_)
        return;
    syncing_ = true;
    const QDate d = DateControl1->dateValue();
    // An invalid field date leaves the calendar on its last date, and that is what OK would write.
    if (d.isValid())
        CalendarControl1->setSelectedDate(d);
    syncing_ = false;
}
