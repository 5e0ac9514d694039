#pragma once
// "Export All Projects" (File > Export Summary of All Projects...): one
// summary row for every project file of the data folder (SummaryExport.h),
// shown in a list, written tab- or comma-delimited to a file the user
// names. One instance, modal to the application; every opening reads the
// folder afresh and starts with "Tab".

#include "app/DialogWindow.h"

class QLabel;
class QPainter;
class QPushButton;
class QRadioButton;

namespace platform {
class ListBox;
}

class ExportListboxWindow : public DialogWindow {
    Q_OBJECT
public:
    explicit ExportListboxWindow(QWidget* parent = nullptr);
    ~ExportListboxWindow() override;

    static constexpr int kWidth = 698;
    static constexpr int kHeight = 361;

    // The File menu's command: fills the one window from the data folder
    // and shows it; a reading the user cancels shows nothing. Gives the
    // window, or nullptr when cancelled.
    static ExportListboxWindow* showWindow();

    platform::ListBox* ListBox1 = nullptr;
    QLabel* StaticText1 = nullptr;        // "Delimiter:"
    QRadioButton* RadioButton1 = nullptr; // "Tab"
    QRadioButton* RadioButton2 = nullptr; // "Comma"
    QPushButton* BevelButton2 = nullptr;  // "Cancel"
    QPushButton* BevelButton1 = nullptr;  // "Export"

    // Fills the list from the data folder's project files, with a progress
    // window for a long reading; false when the user cancelled it.
    bool getProjectsData();
    // Columns as wide as their texts.
    void fitColumns();
    // Asks for the file and writes the rows; false when nothing was written.
    bool doExport();
    bool ListBox1_CellBackgroundPaint(QPainter& g, int row, int column);
    void BevelButton1_Action(); // Export, then close
    void BevelButton2_Action(); // Cancel
};
