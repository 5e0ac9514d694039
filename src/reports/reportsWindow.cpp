/*
 * Shows and prints a report on the projects that pass a client, begin date and status filter. The
 * window opens with the filter panel alone; Create calls MakeReport and makes the form taller, and
 * from then on a new choice of client or status makes the report again. MakeReport has run_ read
 * the files, showReport stores the result and sizes the canvas and scroll range, and paintCanvas
 * draws the part that needs painting. Printing does not use the stored report: it reads the files
 * again and filters them by the controls as they stand.
 */
#include "reports/reportsWindow.h"

#include "reports/ReportRun.h"
#include "reports/ReportValues.h"
#include "reports/ReportWidgets.h"

#include "app/MenuBar21.h"
#include "manager/Clients.h"
#include "manager/ProjectList.h"
#include "projectwindow/controls/AutoButton.h"
#include "settings/Globals.h"

#include "platform/DateControl.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Fonts.h"
#include "platform/Graphics.h"
#include "platform/Printing.h"
#include "platform/Text.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

const QString kAllClients = QStringLiteral("All Clients");
// One constant serves both the menu row and the comparison in PopupMenu3_Change, so the two texts
// have to agree.
const QString kUnpaid = QStringLiteral("Unpaid");
// Rows of the status menu counted from 0: the seven statuses are rows 0 to 6, the separator is row
// 7 and "Unpaid" row 8. currentFilter reads the names at rows 5 and 6, so these two numbers must
// follow any change in the order statusRows gives.
constexpr int kPaidRow = 5;
constexpr int kCompletedRow = 6;

// The style names the object "rect", so it applies to this frame only. A plain QFrame rule would
// also reach child widgets derived from QFrame, such as labels. The parent owns the frame.
QFrame* rectangle(QWidget* parent, const char* fill, const char* border, const QRect& r)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QStringLiteral("rect"));
    f->setStyleSheet(QStringLiteral("QFrame#rect { background: %1; border: 1px solid %2; }")
                         .arg(QLatin1String(fill), QLatin1String(border)));
    f->setGeometry(r);
    return f;
}

// False for an empty setting, for a path that does not exist and for one that names a file.
bool folderExists(const QString& folder) { return !folder.isEmpty() && QFileInfo(folder).isDir(); }

} // namespace

reportsWindow::reportsWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("reportsWindow"));
    setWindowTitle(QStringLiteral("Reports"));
    // CustomizeWindowHint drops the default title bar buttons, so just those named here remain.
    // There is no maximize button, which suits a form of fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    // Qt applies a change of modality only to a window that is not visible, so it is set here,
    // before the window is shown.
    setWindowModality(Qt::ApplicationModal);
    MenuBar21().install(this);
    setMenuHandler(QStringLiteral("FileClose"),
                   std::function<bool()>([this] { return _fileclose_Action(); }));

    // The order matters. buildForm makes the progress bar that run_ takes, and run_ must exist
    // before PopupMenu3_Open, which ends in PopupMenu3_Change, a method that can call MakeReport.
    buildForm();
    run_ = new reports::ReportRun(this, progressBar);

    // The controls' own opening, then the window's.
    PopupMenu1_Open();
    DateControl1->setDateValue(platform::today());
    // Copied by hand so that startDate and endDate hold a value before the user touches a date.
    // The filter does not depend on them: currentFilter asks the controls.
    startDate = DateControl1->dateValue();
    DateControl2->setDateValue(platform::today());
    endDate = DateControl2->dateValue();
    PopupMenu3_Open();
    setFormHeight(kFilterHeight);
    // Comes after setFormHeight, so width() and height() are those of the small form. Create later
    // adds 384 to the form's height (619 - 235) without centring the window again.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

reportsWindow::~reportsWindow() = default;

// Children made later lie above those made earlier, so each background rectangle and the group box
// come before the controls that stand on them.
void reportsWindow::buildForm()
{
    form_ = new QWidget(this);
    setCentralWidget(form_);
    const QFont lucida = platform::formFont(QStringLiteral("Lucida Grande CY"), 12);
    QFont bold = QApplication::font();
    bold.setBold(true);

    // Drawn slightly too large on purpose of its border: from y -1 with height 237 its last row is
    // 235, just below the small form's last row, 234, and its right edge at x 592 is just past the
    // form's last column, 591. The top, right and bottom borders are thus out of view.
    Rectangle1 = rectangle(form_, "#ECECEC", "#9E9E9E", QRect(0, -1, 593, 237));
    StaticText1 = new QLabel(QStringLiteral("Client:"), form_);
    StaticText1->setFont(bold);
    StaticText1->setGeometry(40, 20, 50, 20);
    PopupMenu1 = new QComboBox(form_);
    PopupMenu1->setFont(lucida);
    PopupMenu1->setGeometry(92, 20, 176, 22);
    // Has to be row 0: currentFilter takes any row above 0 as a client, and PopupMenu1_Open adds
    // the clients after this one.
    PopupMenu1->addItem(kAllClients);

    GroupBox1 = new QGroupBox(form_);
    GroupBox1->setGeometry(21, 52, 552, 70);
    StaticText3 = new QLabel(QStringLiteral("Reports show total time charges, total expenses and total "
                                            "flat rates for projects within the parameters selected "
                                            "on this window."),
                             form_);
    StaticText3->setWordWrap(true);
    StaticText3->setGeometry(40, 71, 512, 33);

    CheckBox1 = new QCheckBox(QStringLiteral("Show within date range:"), form_);
    CheckBox1->setFont(lucida);
    CheckBox1->setGeometry(34, 137, 261, 20);
    DateControl1 = new platform::DateControl(form_);
    DateControl1->DateFormat(3);
    DateControl1->setGeometry(302, 135, 106, 23);
    // Both dates start disabled to match the unticked box; CheckBox1_Action switches them
    // together.
    DateControl1->setEnabled(false);
    StaticText2 = new QLabel(QStringLiteral("to"), form_);
    StaticText2->setFont(lucida);
    StaticText2->setAlignment(Qt::AlignCenter);
    StaticText2->setGeometry(405, 135, 28, 20);
    DateControl2 = new platform::DateControl(form_);
    DateControl2->DateFormat(3);
    DateControl2->setGeometry(433, 134, 106, 23);
    DateControl2->setEnabled(false);
    StaticText5 = new QLabel(
        QStringLiteral("Projects that were begun between the selected start and end dates will be listed."),
        form_);
    StaticText5->setFont(platform::formFont(QString(), 10));
    StaticText5->setGeometry(55, 160, 443, 20);

    CheckBox5 = new QCheckBox(QStringLiteral("Show if Status is:"), form_);
    CheckBox5->setGeometry(34, 193, 130, 20);
    PopupMenu3 = new QComboBox(form_);
    PopupMenu3->setGeometry(165, 193, 200, 22);
    PopupMenu3->setEnabled(false);
    PushButton2 = new QPushButton(QStringLiteral("Close"), form_);
    PushButton2->setGeometry(404, 192, 80, 24);
    PushButton1 = new QPushButton(QStringLiteral("Create"), form_);
    PushButton1->setGeometry(494, 192, 80, 24);

    // Works as a viewport: Canvas1 is its child and is clipped to it, so a canvas taller than the
    // area scrolls by being moved up inside this frame.
    Rectangle4 = rectangle(form_, "#FFFFFF", "#FFFFFF", QRect(0, kAreaTop, kAreaWidth, kAreaHeight));
    auto* canvas = new reports::ReportCanvas(Rectangle4);
    // Set through the ReportCanvas pointer, because the member Canvas1 is a plain QWidget pointer
    // and has no Paint.
    canvas->Paint = [this](const QRect& area) { paintCanvas(area); };
    Canvas1 = canvas;
    Canvas1->setGeometry(0, 0, kAreaWidth, kAreaHeight);
    Rectangle4->installEventFilter(this);
    Canvas1->installEventFilter(this);
    ScrollBar1 = new QScrollBar(Qt::Vertical, form_);
    ScrollBar1->setGeometry(kAreaWidth, kAreaTop, 16, kAreaHeight);
    // With a range of 0 to 0 there is nothing to scroll until showReport sets a maximum.
    ScrollBar1->setRange(0, 0);
    ScrollBar1->setSingleStep(int(clientReport::kLinePitch));
    ScrollBar1->setPageStep(kAreaHeight);

    // The bar starts where the report area ends (235 + 328 = 563) and ends at the tall form's
    // height (563 + 56 = 619). While the form is 235 high, all of this is below its edge.
    Rectangle5 = rectangle(form_, "#E8E8E8", "#9B9B9B", QRect(0, 563, kFormWidth, 56));
    progressBar = reports::makeProgressBar(form_);
    progressBar->setGeometry(20, 581, 360, 16);
    PushButton5 = new QPushButton(QStringLiteral("Close"), form_);
    PushButton5->setGeometry(400, 577, 80, 24);
    PushButton4 = new QPushButton(QStringLiteral("Print"), form_);
    PushButton4->setGeometry(492, 577, 80, 24);

    // Two controls of the form that lie left of the window and never show.
    PushButton3 = new QPushButton(QStringLiteral("OK"), form_);
    PushButton3->setGeometry(-120, 488, 80, 20);
    PushButton3->hide();
    AutoButton1 = reports::makePrintButton(form_, QStringLiteral("Print Report"));
    AutoButton1->setGeometry(-81, 539, 41, 44);
    AutoButton1->hide();

    // Qt sends activated only when the user picks a row, so filling the menu in code does not get
    // here. currentIndexChanged, used for the status menu below, is also sent for changes made in
    // code, which is why PopupMenu3_Open blocks signals.
    connect(PopupMenu1, &QComboBox::activated, this, [this] { PopupMenu1_Change(); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1_Action(); });
    DateControl1->ValueChanged = [this] { startDate = DateControl1->dateValue(); };
    DateControl2->ValueChanged = [this] { endDate = DateControl2->dateValue(); };
    connect(CheckBox5, &QCheckBox::clicked, this, [this] { CheckBox5_Action(); });
    connect(PopupMenu3, &QComboBox::currentIndexChanged, this, [this] { PopupMenu3_Change(); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this] { ScrollBar1_ValueChanged(); });
    connect(PushButton4, &QPushButton::clicked, this, [this] { PushButton4_Action(); });
    AutoButton1->Action = [this] { PushButton4_Action(); };
    for (QPushButton* close : {PushButton2, PushButton5, PushButton3})
        connect(close, &QPushButton::clicked, this, &QWidget::close);
}

// The fixed size is given to the form, and the layout's SetFixedSize makes the window follow it,
// so the user cannot resize the window by hand. adjustSize applies the new height at once.
void reportsWindow::setFormHeight(int height)
{
    form_->setFixedSize(kFormWidth, height);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
}

int reportsWindow::formHeight() const { return form_->height(); }

// ---- filters -------------------------------------------------------------------

void reportsWindow::PopupMenu1_Open()
{
    // The clients as the client file holds them now.
    clientsModule::catchUp(this);
    for (const QString& label : reports::clientLabels())
        PopupMenu1->addItem(label);
}

// Before meResized is set, a choice here only changes what the next report will filter by.
void reportsWindow::PopupMenu1_Change()
{
    if (meResized)
        MakeReport();
}

void reportsWindow::CheckBox1_Action()
{
    // Ticking the box does not make a report by itself; the range counts from the next one made or
    // printed.
    useDateRange = CheckBox1->isChecked();
    DateControl1->setEnabled(useDateRange);
    DateControl2->setEnabled(useDateRange);
}

void reportsWindow::PopupMenu3_Open()
{
    // clear and addItems would otherwise send index changes, each running PopupMenu3_Change on a
    // half-filled menu. The blocker lasts to the end of the method, so the handler is called once
    // by hand at the end.
    const QSignalBlocker quiet(PopupMenu3);
    PopupMenu3->clear();
    PopupMenu3->addItems(reports::statusRows(PrefsModule::gDataFolder));
    PopupMenu3->insertSeparator(7);
    PopupMenu3->addItem(kUnpaid);
    PopupMenu3->setCurrentIndex(0);
    PopupMenu3_Change();
}

void reportsWindow::PopupMenu3_Change()
{
    // Choosing "Unpaid" makes a report at once and sets meResized as Create does; any other row
    // makes one only when meResized is already set.
    if (platform::sameText(PopupMenu3->currentText(), kUnpaid)) {
        unpaidOnly = true;
        meResized = true;
        MakeReport();
        return;
    }
    unpaidOnly = false;
    if (meResized)
        MakeReport();
}

void reportsWindow::CheckBox5_Action()
{
    useStatus = CheckBox5->isChecked();
    PopupMenu3->setEnabled(useStatus);
}

clientReport::Filter reportsWindow::currentFilter() const
{
    clientReport::Filter f;
    // Row 0 is "All Clients"; any other row is a client's label, also an
    // empty one, which takes only the projects without a client part.
    if (PopupMenu1->currentIndex() > 0)
        f.client = PopupMenu1->currentText();
    // The dates are handed over whether the box is ticked or not; the on flag says if they count.
    f.begun.on = CheckBox1->isChecked();
    f.begun.from = DateControl1->dateValue();
    f.begun.to = DateControl2->dateValue();
    // "Unpaid" filters only while the box is on, like any other row.
    f.status.on = CheckBox5->isChecked();
    // With "Unpaid" chosen, the chosen text is "Unpaid" too, and this flag marks it as the special
    // row. The paid and completed names are read from the menu, so they match the statuses loaded
    // for the data folder.
    f.status.unpaid = unpaidOnly;
    f.status.chosen = PopupMenu3->currentText();
    f.status.paidName = PopupMenu3->itemText(kPaidRow);
    f.status.completedName = PopupMenu3->itemText(kCompletedRow);
    return f;
}

// ---- commands ------------------------------------------------------------------

void reportsWindow::PushButton1_Action()
{
    // Only asks for the report: the form grows below without waiting for the files, and the canvas
    // is filled when showReport is called.
    MakeReport();
    // The taller form brings the bottom bar's own Close button into view, so this one is no longer
    // needed.
    PushButton2->hide();
    setFormHeight(kReportHeight);
    meResized = true;
    PushButton3->show(); // still left of the window
}

void reportsWindow::ScrollBar1_ValueChanged()
{
    // Scrolling moves the whole canvas: at value 140 its top is at -140, and canvas rows 140 to
    // 467 fill the 328 rows of the area.
    Canvas1->move(0, -ScrollBar1->value());
}

void reportsWindow::MakeReport()
{
    // paintCanvas draws nothing until this is set and a report has arrived.
    doReport = true;
    run_->request([this] {
        const clientReport::Filter filter = currentFilter();
        const QString heading = PopupMenu1->currentText();
        // Each project's figures under its own currency, else this one.
        const QString currency = PrefsModule::gCurrencyChar;
        // Filter, heading and currency are copied into the handler. A control changed while the
        // files are being read therefore cannot mix with the filter this report started from.
        auto job = reports::ReportRun::dataFolderJob(
            clientReport::valueRequest(),
            [this, filter, heading, currency](std::vector<projectfile::ProjectValues>&& values) {
                showReport(clientReport::makeReport(values, filter, heading), currency);
            });
        if (!job)
            clearReport(); // no data folder: no report
        return job;
    });
}

void reportsWindow::showReport(clientReport::Report report, const QString& currency)
{
    report_ = std::move(report);
    reportCurrency_ = currency;
    hasReport_ = true;
    // Needs report_ and reportCurrency_ already stored. A height of 1000 gives a scroll maximum of
    // 672, where rows 672 to 999 are in view; a height of 200 gives 0, so a short report does not
    // scroll.
    const int height = int(clientReport::screenHeight(report_, reportCurrency_));
    Canvas1->resize(kAreaWidth, height);
    // The last position shows the end of the report, its grand total
    // included, at the bottom of the area.
    ScrollBar1->setMaximum(std::max(0, height - kAreaHeight));
    // A scroll position still within the new range is kept from one report to the next, while Qt
    // lowers one past the end to the new maximum. The move lines the canvas up in both cases.
    Canvas1->move(0, -ScrollBar1->value());
    // A new report may have the same height and position as the old one, and then neither resize
    // nor move would cause a repaint.
    Canvas1->update();
}

// Drops the old figures, so that a failed request leaves no earlier report on show. Setting the
// maximum to 0 also brings the scroll value to 0, and ScrollBar1_ValueChanged then moves the
// canvas back to the top.
void reportsWindow::clearReport()
{
    report_ = clientReport::Report();
    hasReport_ = false;
    Canvas1->resize(kAreaWidth, 100);
    ScrollBar1->setMaximum(0);
    Canvas1->update();
}

void reportsWindow::paintCanvas(const QRect& area)
{
    if (!doReport || !hasReport_)
        return;
    // Qt allows painting on a widget only during its paint event, so this method is meant to be
    // reached through the canvas's Paint callback.
    platform::PainterGraphics g(Canvas1);
    if (!g.isActive())
        return;
    // Lines whose text reaches into the area, a line's height around it.
    clientReport::drawReport(g, report_, reportCurrency_, area.top() - clientReport::kLinePitch,
                             area.bottom() + 2 * clientReport::kLinePitch);
}

bool reportsWindow::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == Rectangle4 || watched == Canvas1) && event->type() == QEvent::Wheel) {
        // The frame and the canvas do not scroll themselves, so the wheel is handed to the scroll
        // bar. sendEvent delivers at once and leaves the event with its owner, and returning true
        // keeps the widget under the pointer from handling it too.
        QApplication::sendEvent(ScrollBar1, event);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool reportsWindow::isMakingReport() const { return run_->busy(); }

void reportsWindow::waitForReport() { run_->wait(); }

void reportsWindow::PushButton4_Action()
{
    // Cleared however the print ends: cancelled, finished or failed.
    struct Printing {
        bool& on;
        explicit Printing(bool& flag) : on(flag) { on = true; }
        ~Printing() { on = false; }
    } printing(printingOn);
    // The local object lives until the method ends, so printingOn is true during the whole of this
    // call.
    reports::printThroughDialog([this](platform::Graphics& g) { getAClientsReportData2(g); });
}

// Reads the files here and waits for them, without run_ or its progress bar. The pages can
// therefore differ from the screen if files or filters have changed since, and report_ is left
// alone. Without a data folder nothing is drawn on g.
void reportsWindow::getAClientsReportData2(platform::Graphics& g)
{
    const QString folder = PrefsModule::gDataFolder;
    if (!folderExists(folder))
        return;
    const std::vector<projectfile::ProjectValues> values =
        projectfile::readAllProjectValues(reports::projectFiles(folder), clientReport::valueRequest());
    const clientReport::Report report =
        clientReport::makeReport(values, currentFilter(), PopupMenu1->currentText());
    clientReport::printReport(g, report, PrefsModule::gCurrencyChar);
}

bool reportsWindow::_fileclose_Action()
{
    close();
    return false;
}

void reportsWindow::Event_EnableMenuItems()
{
    if (platform::MenuItem* item = MenuBar21().find(QStringLiteral("FileClose")))
        item->setEnabled(true);
}
