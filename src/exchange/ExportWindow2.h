#pragma once
// "Export Data" (File > Export Project Data...): the format of the front
// project's export, the delimited export ("CSV") or the exchange format
// ("Hourvane"), and for the first the lines and session cells it writes.
// The boxes are the window's own until Export: Export copies them into the
// export options (Globals::gExClient ...), runs the chosen export on the
// front project window and closes; Cancel and the close box change no
// option. One instance, modal to the application, starting afresh at every
// opening: every field box checked, headings and totals off, CSV chosen.

#include "app/WindowMenuWindow.h"

#include <QList>

class FormCanvas;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class ExportWindow2 : public WindowMenuWindow {
    Q_OBJECT
public:
    explicit ExportWindow2(QWidget* parent = nullptr);
    ~ExportWindow2() override;

    static constexpr int kWidth = 424;
    static constexpr int kHeight = 457;

    // Shows the one window (made afresh when none is open).
    static ExportWindow2* showWindow();

    QLabel* StaticText1 = nullptr;   // "Check fields to export:"
    QGroupBox* GroupBox1 = nullptr;
    QLabel* StaticText3 = nullptr;   // "Sessions"
    QLabel* StaticText4 = nullptr;   // "Other"
    QLabel* StaticText2 = nullptr;   // "Choose data format:"
    QGroupBox* GroupBox2 = nullptr;
    QRadioButton* RadioButton2 = nullptr; // "CSV"
    QRadioButton* RadioButton3 = nullptr; // "Hourvane"
    FormCanvas* Canvas1 = nullptr;        // the application's icon
    QPushButton* PushButton3 = nullptr;   // "Check All"
    QPushButton* PushButton2 = nullptr;   // "Cancel"
    QPushButton* PushButton1 = nullptr;   // "Export"

    // The fifteen boxes the user sees.
    QCheckBox* CheckBox12 = nullptr; // Client
    QCheckBox* CheckBox13 = nullptr; // Project
    QCheckBox* CheckBox16 = nullptr; // Invoice Number
    QCheckBox* CheckBox1 = nullptr;  // Date
    QCheckBox* CheckBox2 = nullptr;  // Start
    QCheckBox* CheckBox3 = nullptr;  // End
    QCheckBox* CheckBox7 = nullptr;  // Rate
    QCheckBox* CheckBox4 = nullptr;  // Time
    QCheckBox* CheckBox23 = nullptr; // Amount
    QCheckBox* CheckBox5 = nullptr;  // Description
    QCheckBox* CheckBox9 = nullptr;  // Expenses
    QCheckBox* CheckBox14 = nullptr; // Flat Rate Items
    QCheckBox* CheckBox18 = nullptr; // Payments
    QCheckBox* CheckBox21 = nullptr; // Export Headings
    QCheckBox* CheckBox22 = nullptr; // Export Totals

    // The boxes (the fifteen above) that follow the format: on for CSV.
    QList<QCheckBox*> formatBoxes() const;

    void RadioButton2_Action();
    void RadioButton3_Action();
    void PushButton1_Action(); // Export
    void PushButton2_Action(); // Cancel
    void PushButton3_Action(); // Check All

protected:
    void Open() override;
    void EnableMenuItems() override;

private:
    // The boxes' states into their export options.
    void storeOptions();
    QCheckBox* box(QWidget* parent, const char* name, const char* caption, int left, int top, int width,
                   bool checked);
};
