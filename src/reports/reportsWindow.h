#pragma once
// The client project report window ("Reports", Options > Make Project
// Report...): a filter panel (client, begun-date range, status) and, once
// Create has been pressed, the report drawn in a scrolling area with Close
// and Print below it. The figures and the drawing are clientReport's; the
// files are read on the thread pool (ReportRun) and the report shown when
// the reading ends.

#include "reports/ClientReport.h"

#include "platform/Menus.h"

#include <QMainWindow>
#include <QString>

class AutoButton;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollBar;

namespace platform {
class DateControl;
}

namespace reports {
class ReportRun;
}

class reportsWindow : public QMainWindow, public platform::MenuHandlerHost {
    Q_OBJECT
public:
    explicit reportsWindow(QWidget* parent = nullptr);
    ~reportsWindow() override;

    static constexpr int kFormWidth = 592;
    static constexpr int kFilterHeight = 235;
    static constexpr int kReportHeight = 619;
    static constexpr int kAreaTop = 235;
    static constexpr int kAreaWidth = 576;
    static constexpr int kAreaHeight = 328;

    // Filter panel
    QFrame* Rectangle1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QComboBox* PopupMenu1 = nullptr; // "All Clients", then the clients
    QGroupBox* GroupBox1 = nullptr;
    QLabel* StaticText3 = nullptr;
    QCheckBox* CheckBox1 = nullptr; // "Show within date range:"
    platform::DateControl* DateControl1 = nullptr;
    QLabel* StaticText2 = nullptr;
    platform::DateControl* DateControl2 = nullptr;
    QLabel* StaticText5 = nullptr;
    QCheckBox* CheckBox5 = nullptr;  // "Show if Status is:"
    QComboBox* PopupMenu3 = nullptr; // the seven statuses, a separator, "Unpaid"
    QPushButton* PushButton2 = nullptr; // Close (hidden by Create)
    QPushButton* PushButton1 = nullptr; // Create
    // Report area and bottom bar
    QFrame* Rectangle4 = nullptr;
    QWidget* Canvas1 = nullptr;
    QScrollBar* ScrollBar1 = nullptr;
    QFrame* Rectangle5 = nullptr;
    QPushButton* PushButton5 = nullptr; // Close
    QPushButton* PushButton4 = nullptr; // Print
    QProgressBar* progressBar = nullptr;
    // Out of view
    QPushButton* PushButton3 = nullptr;
    AutoButton* AutoButton1 = nullptr;

    // Properties
    QDate startDate;
    QDate endDate;
    bool useDateRange = false;
    bool printingOn = false;
    bool meResized = false;
    bool useStatus = false;
    bool unpaidOnly = false;
    bool doReport = false;

    // Events and commands
    void PopupMenu1_Open();
    void PopupMenu1_Change();
    void CheckBox1_Action();
    void PopupMenu3_Open();
    void PopupMenu3_Change();
    void CheckBox5_Action();
    void PushButton1_Action(); // Create
    void ScrollBar1_ValueChanged();
    void PushButton4_Action(); // Print
    bool _fileclose_Action();
    void Event_EnableMenuItems();

    // Draws the report for the filters as they stand (once the files have
    // been read).
    void MakeReport();
    // Prints the report for the filters as they stand on g's pages.
    void getAClientsReportData2(platform::Graphics& g);

    // The filters as the controls stand.
    clientReport::Filter currentFilter() const;
    // The report on show (empty before the first one).
    const clientReport::Report& report() const { return report_; }
    bool hasReport() const { return hasReport_; }
    // The form's height: 235 with the filters only, 619 with the report.
    int formHeight() const;
    // True while the files are being read.
    bool isMakingReport() const;
    // Waits for a reading under way and shows its report (tests).
    void waitForReport();

protected:
    void enableMenuItems() override { Event_EnableMenuItems(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void setFormHeight(int height);
    void showReport(clientReport::Report report, const QString& currency);
    void clearReport();
    void paintCanvas(const QRect& area);

    QWidget* form_ = nullptr;
    reports::ReportRun* run_ = nullptr;
    clientReport::Report report_;
    QString reportCurrency_; // the preferences' currency the report was made with
    bool hasReport_ = false;
};
