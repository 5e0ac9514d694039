#pragma once
// The date-range sessions report ("Date Range Sessions Report", Options >
// Make Date Range Sessions Report): the sessions dated between two days,
// both included, of every client or of the chosen one, with the total
// minutes, the total amount and the tax at a typed percentage. Made when
// the window opens and at each change of the client; printed from its
// print button.

#include "reports/SessionReports.h"

#include "platform/Menus.h"

#include <QMainWindow>

class AutoButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace platform {
class DateControl;
class Graphics;
class ListBox;
}

namespace reports {
class ReportRun;
}

class sessionsReportWindow2 : public QMainWindow, public platform::MenuHandlerHost {
    Q_OBJECT
public:
    explicit sessionsReportWindow2(QWidget* parent = nullptr);
    ~sessionsReportWindow2() override;

    platform::ListBox* ListBox1 = nullptr; // Project, Description, Minutes, Amount
    QLabel* StaticText1 = nullptr;         // total amount
    AutoButton* Canvas1 = nullptr;         // print
    platform::DateControl* DateControl1 = nullptr;
    QLabel* StaticText4 = nullptr;         // heading
    platform::DateControl* DateControl2 = nullptr;
    QLabel* StaticText5 = nullptr;         // "to"
    QLabel* StaticText6 = nullptr;         // "Date Range:"
    QComboBox* PopupMenu1 = nullptr;       // "All Clients", a separator, the clients
    QLabel* StaticText8 = nullptr;         // "Total Tax:"
    QLabel* StaticText7 = nullptr;         // total minutes
    QLineEdit* taxPC = nullptr;            // tax percentage
    QLabel* taxText = nullptr;             // the tax
    QLabel* StaticText81 = nullptr;        // "Tax:"
    QLabel* StaticText82 = nullptr;        // "Totals:"
    QPushButton* PushButton1 = nullptr;    // Make Report
    QProgressBar* progressBar = nullptr;

    void PopupMenu1_Change();
    void PushButton1_Action();
    void Canvas1_Action();
    bool _FileClose_Action();
    void Event_Open();
    void Event_EnableMenuItems();

    // Fills the client choice and so makes the first report.
    void loadpopup();
    // Makes the report for the dates and the client as they stand.
    void getProjects();
    void printReport(platform::Graphics& g);

    bool isMakingReport() const;
    void waitForReport();
    const sessionReport::Totals& totals() const { return totals_; }
    double tax() const { return tax_; }

protected:
    void enableMenuItems() override { Event_EnableMenuItems(); }

private:
    void showRows(const std::vector<sessionReport::Row>& rows);
    // The tax of the field as it stands (reports::showTax), by currency
    // when the report has more than one; refill: the rows are new.
    void showTax(bool refill = false);

    reports::ReportRun* run_ = nullptr;
    std::vector<sessionReport::Row> rows_;
    sessionReport::Totals totals_;
    sessionReport::Shown shown_;
    double tax_ = 0;
};
