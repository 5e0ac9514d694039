#pragma once
// "Custom Data Import" (File > Import Tab or Comma Delimited Data...):
// session rows from a comma- or tab-separated text, by the field numbers and
// the date form the user sets (customImport does the reading).
//
// The rows go to the project window whose command opened the window
// (myWindow); when that window has closed meanwhile nothing is imported and
// the user is told. The new rows are recalculated and the page marks set;
// the project window saves them with its next save, as any edit. Rows the
// project window would refuse, and lines whose date does not read, are left
// out; the closing message says how many sessions came in and names every
// line left out.

#include "exchange/CustomImport.h"
#include "sidewindows/SideWindow.h"

#include "platform/Menus.h"

class QLineEdit;
class QRadioButton;
class QGroupBox;

class CustomImportWindow : public SideWindow, public platform::MenuHandlerHost {
    Q_OBJECT
public:
    explicit CustomImportWindow(QWidget* parent = nullptr);

    // Shows the one import window for the project window.
    static CustomImportWindow* openFor(logWindow* window);

    QLabel* StaticText8 = nullptr;
    QLabel* StaticText12 = nullptr;
    QLabel* StaticText7 = nullptr;
    QLineEdit* EditField1 = nullptr; // Date
    QLineEdit* EditField2 = nullptr; // Start Time
    QLineEdit* EditField3 = nullptr; // End Time
    QLineEdit* EditField4 = nullptr; // Pause
    QLineEdit* EditField5 = nullptr; // Time
    QLineEdit* EditField6 = nullptr; // Rate
    QLineEdit* EditField7 = nullptr; // Amount
    QLineEdit* EditField8 = nullptr; // Description
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RadioButton4 = nullptr; // bank
    QRadioButton* RadioButton3 = nullptr; // spreadsheet
    QRadioButton* RadioButton5 = nullptr; // computer
    QLabel* StaticText11 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QRadioButton* RadioButton1 = nullptr; // comma
    QRadioButton* RadioButton2 = nullptr; // tab
    QPushButton* PushButton2 = nullptr;   // Cancel
    QPushButton* PushButton1 = nullptr;   // Import

    // The settings the controls show.
    customImport::Mapping mapping() const;

    // Import: true when rows were added and the window closed.
    bool PushButton1_Action();
    void PushButton2_Action();
    QDate getSSDate(const QString& text) const;

private:
    QLineEdit* fields_[customImport::kMappedColumns] = {};
};
