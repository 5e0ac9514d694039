#pragma once
// The annual report ("Annual Report", Options > Make Annual Report...): the
// projects paid in the chosen year, with the amounts of their sessions,
// expenses and flat-rate items, the grand totals and the tax at a typed
// percentage; printed from its print button.

#include "app/WindowMenuWindow.h"
#include "reports/AnnualReport.h"

class AutoButton;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace platform {
class Graphics;
class ListBox;
}

namespace reports {
class ReportRun;
class UpDownArrows;
}

class simpleReportwindow : public WindowMenuWindow {
    Q_OBJECT
public:
    explicit simpleReportwindow(QWidget* parent = nullptr);
    ~simpleReportwindow() override;

    platform::ListBox* ListBox1 = nullptr; // Project, Sessions, Expenses, Flat Rate, Total, Date
    QLineEdit* EditField1 = nullptr;       // the year
    reports::UpDownArrows* UpDownArrows1 = nullptr;
    QLabel* StaticText2 = nullptr;         // grand total
    QLabel* StaticText3 = nullptr;         // "Grand Total"
    AutoButton* Canvas1 = nullptr;         // print
    QLabel* StaticText4 = nullptr;         // sessions total
    QLabel* StaticText5 = nullptr;         // expenses total
    QLabel* StaticText6 = nullptr;         // flat-rate total
    QLabel* taxText = nullptr;             // the tax
    QLabel* StaticText8 = nullptr;         // "Total Tax:"
    QLineEdit* taxPC = nullptr;            // tax percentage
    QLabel* StaticText81 = nullptr;        // "Tax:"
    QLabel* taxText1 = nullptr;            // "%"
    QPushButton* PushButton1 = nullptr;    // Make Report
    QProgressBar* progressBar = nullptr;

    qint64 theYear = 0;

    void UpDownArrows1_Up();
    void UpDownArrows1_Down();
    void PushButton1_Action();
    void Canvas1_Action();
    bool _FileClose_Action();

    // Makes the report for the year as it stands.
    void GetData();
    void printReport(platform::Graphics& g);

    bool isMakingReport() const;
    void waitForReport();
    const annualReport::Totals& totals() const { return totals_; }
    double tax() const { return tax_; }

private:
    void stepYear(int by);
    void showRows(const std::vector<annualReport::Row>& rows);
    // The one place the tax is worked out: the field's percentage of the
    // grand total shown, of each currency's, on the window and for the
    // print; refill: the rows are new.
    void showTax(bool refill = false);
    // The totals by currency shown (of nothing before a report is made).
    std::vector<annualReport::Totals> shownTotals() const;

    reports::ReportRun* run_ = nullptr;
    annualReport::Totals totals_;
    std::vector<annualReport::Totals> byCurrency_;
    std::vector<QStringList> cells_; // the projects' rows
    std::vector<double> taxes_;      // each currency's tax
    double tax_ = 0;
    // The year the rows shown were made for; a print asked for another
    // year once a report was made makes the report first and prints when
    // it is made.
    QString madeYear_;
    bool printWhenMade_ = false;
};
