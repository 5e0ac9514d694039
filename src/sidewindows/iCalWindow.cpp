/*
 * Sets a project's due date and, on request, creates a calendar event for it; a second small
 * window adds a new calendar. openFor takes the title and date from the project window, and the
 * calendar popup is filled from the names GetCalList returns. OK writes the date into the project
 * window and saves it before it tries the event, so a failed event does not undo the date.
 * Choosing the popup's last row opens newCalendarWindow, which on success has this window refill
 * its popup and select the new name. The popup's rows and calendars_ must stay in step, as one is
 * found from the other by position.
 */
#include "sidewindows/iCalWindow.h"

#include "manager/projclientmanager.h"
#include "platform/Bridges.h"
#include "platform/CalendarControl.h"
#include "platform/DateTime.h"
#include "platform/Fonts.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Windows.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"
#include "sidewindows/SideFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>

const QString iCalWindow::kSelectCalendar = QStringLiteral("Select a Calendar");
const QString iCalWindow::kAddCalendar = QStringLiteral("Add Calendar");

namespace {
// Shown in the project window's date label when there is no due date; myDueDate is emptied at the
// same time.
const QString kNoDueDate = QStringLiteral("Click to set");
}

iCalWindow::iCalWindow(QWidget* parent) : SideWindow(parent)
{
    setupFrame(QStringLiteral("Untitled"), 484, 275, false);

    GroupBox1 = new QGroupBox(form_);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(20, 48, 291, 207);
    // Qt disables the children along with the box, so the event controls stay out of reach until
    // CheckBox3 is ticked.
    GroupBox1->setEnabled(false);
    // The event controls are placed in the group box's own coordinates.
    auto inBox = [this](QWidget* w, int x, int y, int width, int height) {
        // The positions are given in form coordinates and the box starts at 20, 48, so
        // TimeControl1, given as 183, 218, lands at 163, 170 inside it.
        w->setGeometry(x - 20, y - 48, width, height);
    };

    TimeControl1 = new QTimeEdit(GroupBox1);
    TimeControl1->setObjectName(QStringLiteral("TimeControl1"));
    TimeControl1->setDisplayFormat(QStringLiteral("h:mm AP"));
    TimeControl1->setTime(QTime(0, 0));
    inBox(TimeControl1, 183, 218, 100, 23);
    CheckBox1 = new QCheckBox(QStringLiteral("Open in Calendar"), GroupBox1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    CheckBox1->setToolTip(QStringLiteral("Open the calendar after creating the event"));
    inBox(CheckBox1, 39, 220, 131, 20);
    eventDesc = new QPlainTextEdit(GroupBox1);
    eventDesc->setObjectName(QStringLiteral("eventDesc"));
    eventDesc->setFont(platform::formFont(QString(), 11));
    inBox(eventDesc, 39, 139, 251, 69);
    StaticText3 = new QLabel(QStringLiteral("Notes:"), GroupBox1);
    StaticText3->setObjectName(QStringLiteral("StaticText3"));
    inBox(StaticText3, 39, 118, 67, 20);
    PopupMenu1 = new QComboBox(GroupBox1);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    inBox(PopupMenu1, 101, 91, 189, 20);
    StaticText1 = new QLabel(QStringLiteral("Calendar:"), GroupBox1);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    inBox(StaticText1, 39, 92, 67, 20);
    StaticText2 = new QLabel(QStringLiteral("Event:"), GroupBox1);
    StaticText2->setObjectName(QStringLiteral("StaticText2"));
    inBox(StaticText2, 39, 62, 43, 20);
    EditField1 = new QLineEdit(GroupBox1);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    inBox(EditField1, 80, 62, 210, 22);

    CalendarControl1 = new platform::CalendarControl(form_);
    CalendarControl1->setObjectName(QStringLiteral("CalendarControl1"));
    CalendarControl1->place(328, 48, 136, 143);
    growToHold(CalendarControl1, 20);
    CalendarControl1->setSelectedDate(platform::today());
    CheckBox2 = new QCheckBox(QStringLiteral("No due date"), form_);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setGeometry(328, 197, 104, 20);
    StaticText4 = addLabel(QStringLiteral("StaticText4"), QStringLiteral("Select a due date:"), 328,
                           23, 121, 20);
    StaticText4->setFont(platform::formFont(QStringLiteral("Lucida Grande CY"), 12, true));
    CheckBox3 = new QCheckBox(QStringLiteral("Create Calendar event for due date:"), form_);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    CheckBox3->setGeometry(29, 22, 271, 20);
    QFont bold = CheckBox3->font();
    bold.setBold(true);
    CheckBox3->setFont(bold);
    connect(CheckBox3, &QCheckBox::toggled, this, [this] { CheckBox3_Action(); });

    PushButton1 = addButton(QStringLiteral("PushButton1"), QStringLiteral("Cancel"), 330, 229, 65, 20);
    PushButton1->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    OKBtn = addButton(QStringLiteral("OKBtn"), QStringLiteral("OK"), 401, 229, 65, 20);
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtn_Action(); });

    // Connected before the first fill, so the signals of that fill reach PopupMenu1_Change too;
    // filling_ makes it ignore them.
    connect(PopupMenu1, &QComboBox::currentIndexChanged, this, [this] { PopupMenu1_Change(); });
    PopupMenu1_Open();
}

iCalWindow* iCalWindow::openFor(logWindow* window)
{
    iCalWindow* w = platform::single<iCalWindow>();
    // Set even when window is null. OK then finds no project window, says so and closes.
    w->myWindow = window;
    if (window) {
        w->EditField1->setText(window->windowTitle());
        const QDate due = platform::parseDate(window->StaticText68->text());
        // A label that holds no date leaves the selection alone: today in a new window, or the
        // last selected day in one that was already open.
        if (due.isValid())
            w->CalendarControl1->setSelectedDate(due);
    }
    platform::bringToFront(w);
    return w;
}

QString iCalWindow::chosenCalendar() const
{
    // Rows: the prompt, a separator, the calendars, a separator, "Add Calendar".
    const int i = PopupMenu1->currentIndex() - 2;
    if (i < 0 || i >= calendars_.size())
        return {};
    return calendars_[i];
}

void iCalWindow::PopupMenu1_Open()
{
    getCalendars(QStringLiteral("Events"));
}

bool iCalWindow::getCalendars(const QString& popupName)
{
    if (popupName != QStringLiteral("Events"))
        return false;
    const BridgeResult list = GetCalList({});
    if (!list) {
        sidewindows::reportFailure(this, QStringLiteral("The calendars could not be listed."),
                                   list.error);
        // A popup that already has rows keeps them when listing fails. An empty one gets the
        // prompt and "Add Calendar", so a calendar can still be added.
        if (PopupMenu1->count() == 0) {
            filling_ = true;
            PopupMenu1->addItem(kSelectCalendar);
            PopupMenu1->insertSeparator(1);
            PopupMenu1->addItem(kAddCalendar);
            PopupMenu1->setCurrentIndex(0);
            filling_ = false;
        }
        return false;
    }
    // Filling an empty combo box makes its first item current. At that moment the count is 1 and
    // the index 0, which PopupMenu1_Change would take for the last row and open the new calendar
    // window.
    filling_ = true;
    calendars_ = sideFiles::calendarNames(list.text);
    PopupMenu1->clear();
    PopupMenu1->addItem(kSelectCalendar);
    PopupMenu1->insertSeparator(1);
    for (const QString& name : calendars_)
        PopupMenu1->addItem(name);
    PopupMenu1->insertSeparator(PopupMenu1->count());
    PopupMenu1->addItem(kAddCalendar);
    PopupMenu1->setCurrentIndex(0);
    filling_ = false;
    return true;
}

bool iCalWindow::selectCalendar(const QString& name)
{
    for (int i = 0; i < calendars_.size(); ++i) {
        if (platform::sameText(calendars_[i], name.trimmed())) {
            // The calendars start at row 2, after the prompt and a separator; chosenCalendar takes
            // the same 2 off again.
            PopupMenu1->setCurrentIndex(i + 2);
            return true;
        }
    }
    return false;
}

void iCalWindow::PopupMenu1_Change()
{
    if (filling_)
        return;
    // "Add Calendar" is the last row in both ways of filling the popup. If the user then cancels,
    // that row stays current, but chosenCalendar returns nothing for it, so OK still asks for a
    // calendar.
    if (PopupMenu1->count() > 0 && PopupMenu1->currentIndex() == PopupMenu1->count() - 1)
        makeNewCalendar();
}

void iCalWindow::CheckBox3_Action()
{
    GroupBox1->setEnabled(CheckBox3->isChecked());
}

void iCalWindow::PushButton1_Action()
{
    close();
}

bool iCalWindow::OKBtn_Action()
{
    logWindow* w = myWindow.data();
    if (!w) {
        platform::services().message(
            this, QStringLiteral("The due date was not set: its project window is closed."));
        close();
        return true;
    }
    const bool noDueDate = CheckBox2->isChecked();
    // "No due date" outweighs the event box: with both ticked no event is made and no calendar is
    // asked for.
    const bool wantEvent = CheckBox3->isChecked() && !noDueDate;
    // A missing calendar is asked for before anything changes, so that the
    // user can choose one and press OK again.
    if (wantEvent && chosenCalendar().isEmpty()) {
        platform::services().message(this, QStringLiteral("Please select a calendar for the event."));
        return false;
    }

    if (noDueDate) {
        w->StaticText68->setText(kNoDueDate);
        w->myDueDate.clear();
    } else {
        const QString date = platform::sqlDate(CalendarControl1->selectedDate());
        // Label and myDueDate are set together, before the save. The label's text is also what
        // openFor reads the next time to select the date.
        w->StaticText68->setText(date);
        w->myDueDate = date;
    }
    w->saveTheData();
    // The project manager's list is reloaded after the save, so that it can pick up the new date,
    // but not while a project is being opened.
    if (Globals::gManagerOpen && !Globals::gOpeningProject) {
        if (projclientmanager* m = platform::existing<projclientmanager>())
            m->loadList();
    }
    if (wantEvent && !makeEvent())
        return false; // the due date is saved; the window stays for another try
    close();
    return true;
}

bool iCalWindow::makeEvent()
{
    const QString calendar = chosenCalendar();
    const QDate date = CalendarControl1->selectedDate();
    const QString timeText = sideFiles::eventTimeText(TimeControl1->time());
    // The time is passed twice, joined to the long date here and alone as the last argument below.
    // The bridge gets a plain list, so the order of the values matters.
    const QString start = platform::longDate(date) + u' ' + timeText;
    // An event without a title shows as nothing in a calendar: an emptied
    // title becomes the project's name, as the field showed it at first.
    QString title = EditField1->text().trimmed();
    if (title.isEmpty() && myWindow)
        title = myWindow->windowTitle();
    const BridgeResult made =
        createNewEvent2({calendar, title, start, eventDesc->toPlainText().trimmed(), timeText});
    if (!made) {
        sidewindows::reportFailure(this, QStringLiteral("The calendar event could not be created."),
                                   made.error);
        return false;
    }
    // The event exists by now, so a calendar that fails to open is reported but still counts as
    // success. Returning false would keep the window open, and a second OK would create the event
    // twice.
    if (CheckBox1->isChecked()) {
        const BridgeResult opened = openCalendar(calendar);
        if (!opened)
            sidewindows::reportFailure(
                this, QStringLiteral("The event was created, but the calendar could not be opened."),
                opened.error);
    }
    return true;
}

void iCalWindow::makeNewCalendar()
{
    newCalendarWindow::openFor(this);
}

// ---- new calendar ------------------------------------------------------------

newCalendarWindow::newCalendarWindow(QWidget* parent) : SideWindow(parent)
{
    setupFrame(QStringLiteral("Add Calendar"), 300, 99, false);
    // Blocks the application's other windows until this one closes, so the due date window cannot
    // be used while a calendar is being named.
    setWindowModality(Qt::ApplicationModal);
    EditField1 = new QLineEdit(form_);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    EditField1->setGeometry(20, 28, 260, 22);
    // textChanged covers pasted and cleared text as well as typing, so the OK button follows the
    // field however it is changed.
    connect(EditField1, &QLineEdit::textChanged, this, [this] { EditField1_KeyDown(); });
    StaticText1 = addLabel(QStringLiteral("StaticText1"), QStringLiteral("New Calendar Name:"), 20,
                           8, 141, 20);
    BevelButton1 = addButton(QStringLiteral("BevelButton1"), QStringLiteral("OK"), 215, 62, 60, 22);
    BevelButton1->setEnabled(false);
    connect(BevelButton1, &QPushButton::clicked, this, [this] { BevelButton1_Action(); });
    BevelButton2 = addButton(QStringLiteral("BevelButton2"), QStringLiteral("Cancel"), 143, 62, 60, 22);
    connect(BevelButton2, &QPushButton::clicked, this, [this] { BevelButton2_Action(); });
}

newCalendarWindow* newCalendarWindow::openFor(iCalWindow* dueDateWindow)
{
    newCalendarWindow* w = platform::single<newCalendarWindow>();
    // Set at each opening, since the single window is reused and must report to the due date
    // window that asked for it.
    w->dueDateWindow_ = dueDateWindow;
    platform::bringToFront(w);
    return w;
}

void newCalendarWindow::EditField1_KeyDown()
{
    BevelButton1->setEnabled(!EditField1->text().isEmpty());
}

bool newCalendarWindow::BevelButton1_Action()
{
    const QString name = EditField1->text();
    const BridgeResult made = NewCalendar({name});
    // On failure the window stays open with the typed name, so the user can change it and try
    // again.
    if (!made) {
        sidewindows::reportFailure(this, QStringLiteral("The calendar could not be created."),
                                   made.error);
        return false;
    }
    if (iCalWindow* due = dueDateWindow_.data()) {
        // The popup must be refilled first, because selectCalendar searches the names just read. A
        // refill goes back to the prompt, so the new calendar is then selected by name. When
        // listing fails, the popup keeps its old rows and nothing is selected.
        if (due->getCalendars(QStringLiteral("Events")))
            due->selectCalendar(name);
    }
    close();
    return true;
}

void newCalendarWindow::BevelButton2_Action()
{
    close();
}
