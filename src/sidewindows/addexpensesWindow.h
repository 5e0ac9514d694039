#pragma once
// "Expenses": adds one expense to the expenses list of the project window
// that opened it. OK builds the row from the description, date, amount and
// tax percent as typed (the row's tax and total are worked out as the
// lists do), then renews the totals and the side-bar marks.

#include "sidewindows/SideWindow.h"

class QLineEdit;
class QLabel;
class QPushButton;
namespace platform {
class DateControl;
}

class addexpensesWindow : public SideWindow {
    Q_OBJECT
public:
    explicit addexpensesWindow(QWidget* parent = nullptr);
    // Shows the one instance for a project window (brings it forward with
    // what was typed when it is open for that window already).
    static addexpensesWindow* openFor(logWindow* window);

    QLabel* StaticText2 = nullptr;
    QLineEdit* EditField1 = nullptr; // description
    QLabel* StaticText3 = nullptr;
    platform::DateControl* DateControl1 = nullptr;
    QLabel* StaticText1 = nullptr;   // currency
    QLineEdit* EditField2 = nullptr; // amount
    QLabel* StaticText4 = nullptr;
    QLineEdit* EditField3 = nullptr; // tax percent
    QLabel* StaticText5 = nullptr;
    QPushButton* PushButton2 = nullptr; // Cancel
    QPushButton* PushButton1 = nullptr; // OK

    void StaticText1_Open();
    void DateControl1_Open();
    // Adds the expense; false (nothing added, the user told) when the
    // project window has gone or the amount is not one.
    bool PushButton1_Action();
    void PushButton2_Action();
};
