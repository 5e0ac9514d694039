#pragma once
// The projects overview ("Projects Overview", Options > Projects
// Overview...): one row per project file of the data folder with its
// invoice number, client, project, dates, status and stored totals, read
// once when the window opens; twelve check boxes show or hide the columns,
// the shown ones sharing the list's width, each wide enough for its texts.

#include "reports/ProjectsOverview.h"

#include "platform/Menus.h"

#include <QMainWindow>

#include <array>

class QCheckBox;
class QProgressBar;

namespace platform {
class ListBox;
}

namespace reports {
class ReportRun;
}

class ColumnReportWindow : public QMainWindow, public platform::MenuHandlerHost {
    Q_OBJECT
public:
    explicit ColumnReportWindow(QWidget* parent = nullptr);
    ~ColumnReportWindow() override;

    platform::ListBox* Listbox1 = nullptr;
    // The boxes by the column they show: CheckBox1 column 0 ... CheckBox12
    // column 11 (box 4 shows column 3, box 6 column 5, as the form has it).
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QCheckBox* CheckBox7 = nullptr;
    QCheckBox* CheckBox8 = nullptr;
    QCheckBox* CheckBox9 = nullptr;
    QCheckBox* CheckBox10 = nullptr;
    QCheckBox* CheckBox11 = nullptr;
    QCheckBox* CheckBox12 = nullptr;
    QProgressBar* progressBar = nullptr;

    // The column widths and the number of shown columns.
    std::array<int, projectsOverview::kColumns> widths{};
    qint64 colCount = 0;

    void Event_Open();
    void Event_Resized();
    void Event_EnableMenuItems();
    bool _FileClose_Action();
    // A box was checked or cleared.
    void checkBoxAction(int column);

    // Reads every project file into the list.
    void getData();
    qint64 countChecks() const;
    void doColWidth();
    void doColumns();

    bool isMakingReport() const;
    void waitForReport();

protected:
    void enableMenuItems() override { Event_EnableMenuItems(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<QCheckBox*, projectsOverview::kColumns> boxes() const;
    // What each column needs to show its heading and cells whole, measured
    // once the rows are in: measuring every cell again at each resize of
    // a list of thousands of projects would hold up the drag.
    void measureColumns();
    std::array<int, projectsOverview::kColumns> needs_{};

    reports::ReportRun* run_ = nullptr;
};
