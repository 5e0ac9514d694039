#pragma once
// The due date of a project, and an event for it in one of the user's
// calendars. OK writes the date (or no date) into the project window that
// opened the window, saves that project, has the project manager show it,
// and, when asked and a due date is set, adds the event through the
// calendar bridge. "Add Calendar" in the calendar popup opens
// newCalendarWindow. A bridge that fails is reported and the window stays
// open.

#include "platform/CalendarControl.h"
#include "sidewindows/SideWindow.h"

#include <QDate>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;

class iCalWindow : public SideWindow {
    Q_OBJECT
public:
    explicit iCalWindow(QWidget* parent = nullptr);
    // Opens (or re-points) the window for a project window: its title as
    // the event's title, its due date, when it has one, in the calendar.
    static iCalWindow* openFor(logWindow* window);

    static const QString kSelectCalendar; // "Select a Calendar"
    static const QString kAddCalendar;    // "Add Calendar"

    QGroupBox* GroupBox1 = nullptr;
    QTimeEdit* TimeControl1 = nullptr;
    QCheckBox* CheckBox1 = nullptr; // Open in Calendar
    QPlainTextEdit* eventDesc = nullptr;
    QLabel* StaticText3 = nullptr;
    QComboBox* PopupMenu1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLineEdit* EditField1 = nullptr; // event title
    platform::CalendarControl* CalendarControl1 = nullptr;
    QCheckBox* CheckBox2 = nullptr; // No due date
    QLabel* StaticText4 = nullptr;
    QCheckBox* CheckBox3 = nullptr; // Create Calendar event
    QPushButton* PushButton1 = nullptr; // Cancel
    QPushButton* OKBtn = nullptr;

    // The calendars the popup offers, in its order.
    const QStringList& calendars() const { return calendars_; }
    // The calendar chosen in the popup, "" when the selected row is not a
    // calendar (the prompt, a separator, "Add Calendar").
    QString chosenCalendar() const;

    void PopupMenu1_Open();
    void PopupMenu1_Change();
    void CheckBox3_Action();
    void PushButton1_Action();
    // True when the window closed (everything done).
    bool OKBtn_Action();
    // Fills the popup from the calendar list; false (the user told, the
    // rows kept) when the list could not be had.
    bool getCalendars(const QString& popupName = QStringLiteral("Events"));
    // Selects the first calendar of that name (letter case ignored);
    // false when the popup has none.
    bool selectCalendar(const QString& name);
    // Adds the event; false (the user told) when the bridge failed.
    bool makeEvent();
    void makeNewCalendar();

private:
    QStringList calendars_;
    bool filling_ = false;
};

class newCalendarWindow : public SideWindow {
    Q_OBJECT
public:
    explicit newCalendarWindow(QWidget* parent = nullptr);
    static newCalendarWindow* openFor(iCalWindow* dueDateWindow);

    QLineEdit* EditField1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QPushButton* BevelButton1 = nullptr; // OK
    QPushButton* BevelButton2 = nullptr; // Cancel

    void EditField1_KeyDown();
    // True when the calendar was made (and the window closed).
    bool BevelButton1_Action();
    void BevelButton2_Action();

private:
    QPointer<iCalWindow> dueDateWindow_;
};
