#pragma once
// The daily report ("Daily Report", Options > Make Daily Sessions
// Report...): every session of every project dated on the chosen day, with
// the day's total minutes and amount; printed from its print button.

#include "app/WindowMenuWindow.h"
#include "reports/SessionReports.h"

class AutoButton;
class QLabel;
class QProgressBar;
class QPushButton;

namespace platform {
class DateControl;
class ListBox;
}

namespace reports {
class ReportRun;
}

class dailyReportWindow : public WindowMenuWindow {
    Q_OBJECT
public:
    explicit dailyReportWindow(QWidget* parent = nullptr);
    ~dailyReportWindow() override;

    QLabel* StaticText4 = nullptr;          // "Daily Sessions"
    platform::ListBox* ListBox1 = nullptr;  // Project, Description, Time, Amount
    platform::DateControl* DateControl1 = nullptr;
    QPushButton* PushButton1 = nullptr;     // Make Report
    QLabel* StaticText3 = nullptr;          // "Totals:"
    QLabel* StaticText5 = nullptr;          // total minutes
    QLabel* StaticText2 = nullptr;          // total amount
    AutoButton* Canvas1 = nullptr;          // print
    QProgressBar* progressBar = nullptr;

    void PushButton1_Action();
    void Canvas1_Action();
    bool _FileClose_Action();
    // Makes the report: the chosen day's sessions of every project file.
    void getProjects();
    // The printed report on g's pages.
    void printReport(platform::Graphics& g);

    bool isMakingReport() const;
    void waitForReport();
    const sessionReport::Totals& totals() const { return totals_; }

private:
    void showRows(const std::vector<sessionReport::Row>& rows);

    reports::ReportRun* run_ = nullptr;
    sessionReport::Totals totals_;
    sessionReport::Shown shown_;
};
