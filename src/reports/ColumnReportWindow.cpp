/*
 * Builds a window with a twelve-column list, a check box for each column and a progress bar, then
 * starts reading the project files in the background. When the reading ends, its callback fills
 * the list, measures the columns and lays them out again. A click on a box or a new list size goes
 * straight to doColumns, which works out the widths from the boxes, the list's width and the
 * stored needs_, without reading or measuring again.
 */
#include "reports/ColumnReportWindow.h"

#include "reports/ReportRun.h"
#include "reports/ReportValues.h"
#include "reports/ReportWidgets.h"

#include "app/App.h"
#include "app/MenuBar21.h"

#include "platform/ListBox.h"

#include <QCheckBox>
#include <QEvent>
#include <QProgressBar>

using platform::Lock;

ColumnReportWindow::ColumnReportWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("ColumnReportWindow"));
    MenuBar21().install(this);
    setMenuHandler(QStringLiteral("FileClose"),
                   std::function<bool()>([this] { return _FileClose_Action(); }));
    const reports::ReportForm layout(this, QStringLiteral("Projects Overview"), QSize(837, 568),
                                     QSize(64, 64), QSize(32000, 32000));
    QWidget* form = layout.widget();
    auto put = [&layout](QWidget* w, int x, int y, int width, int height, platform::Locks locks) {
        layout.put(w, x, y, width, height, locks);
    };

    Listbox1 = new platform::ListBox(form);
    Listbox1->ColumnCount(projectsOverview::kColumns);
    Listbox1->HasHeading(true);
    Listbox1->Headings(projectsOverview::headings());
    Listbox1->ColumnsResizable(false);
    // The stored totals sort by their value.
    for (int c = projectsOverview::kFirstFigureColumn; c < projectsOverview::kColumns; ++c)
        Listbox1->ColumnSortKind(c, platform::ListBox::SortAsFigure);
    // Columns as wide as their texts may be wider than the list together.
    Listbox1->ScrollBarHorizontal(true);
    put(Listbox1, 20, 102, 797, 446, Lock::Left | Lock::Top | Lock::Right | Lock::Bottom);
    auto box = [&](const char* text, int x, int y, int column) {
        auto* b = new QCheckBox(QString::fromLatin1(text), form);
        b->setChecked(true);
        put(b, x, y, 135, 20, Lock::Left | Lock::Top);
        // clicked comes from the user's clicks and not from setChecked, so a box set from code
        // leaves colCount and the widths as they are.
        connect(b, &QCheckBox::clicked, this, [this, column] { checkBoxAction(column); });
        return b;
    };
    CheckBox1 = box("Invoice #", 20, 25, 0);
    CheckBox2 = box("Client", 20, 48, 1);
    CheckBox3 = box("Project", 20, 70, 2);
    CheckBox6 = box("Current Date", 161, 70, 5);
    CheckBox5 = box("Due Date", 161, 48, 4);
    CheckBox4 = box("Begun Date", 161, 25, 3);
    CheckBox7 = box("Status", 302, 25, 6);
    CheckBox8 = box("Sessions Total", 302, 70, 7);
    CheckBox9 = box("Expenses Total", 443, 25, 8);
    CheckBox12 = box("Total Amount", 302, 48, 11);
    CheckBox11 = box("Payments", 443, 70, 10);
    CheckBox10 = box("Flat Rate Total", 443, 48, 9);
    progressBar = reports::makeProgressBar(form);
    put(progressBar, 597, 50, 220, 16, Lock::Left | Lock::Top);
    // The filter goes in once all twelve boxes exist: a resize of the list runs doColumns, which
    // reads every box.
    Listbox1->installEventFilter(this);
    run_ = new reports::ReportRun(this, progressBar);
    layout.finish(false);
    Event_Open();
}

ColumnReportWindow::~ColumnReportWindow() = default;

// A box's place here is its column number and has to match the column given to box() in the
// constructor, since checkBoxAction finds the box by it.
std::array<QCheckBox*, projectsOverview::kColumns> ColumnReportWindow::boxes() const
{
    return {CheckBox1, CheckBox2, CheckBox3, CheckBox4,  CheckBox5,  CheckBox6,
            CheckBox7, CheckBox8, CheckBox9, CheckBox10, CheckBox11, CheckBox12};
}

void ColumnReportWindow::Event_Open()
{
    colCount = Listbox1->ColumnCount();
    getData();
    // The reading reports back through the event loop, so at opening these two steps size the
    // columns by their headings alone; that layout stays when there is no data folder to read.
    measureColumns();
    doColumns();
}

void ColumnReportWindow::getData()
{
    run_->request([this] {
        return reports::ReportRun::dataFolderJob(
            projectsOverview::valueRequest(), [this](std::vector<projectfile::ProjectValues>&& values) {
                // A file that cannot be read is listed with the reason.
                reports::fillList(Listbox1, projectsOverview::rowsOf(values, App::projectReadOptions(),
                                                                     App::projectWriteOptions()));
                // The needs come from the cells just filled in, so measuring has to come before
                // the widths are shared out.
                measureColumns();
                doColumns();
            });
    });
}

qint64 ColumnReportWindow::countChecks() const
{
    qint64 n = 0;
    for (const QCheckBox* b : boxes())
        n += b->isChecked() ? 1 : 0;
    return n;
}

void ColumnReportWindow::measureColumns()
{
    for (int i = 0; i < projectsOverview::kColumns; ++i)
        needs_[std::size_t(i)] = Listbox1->ColumnFitWidth(i);
}

void ColumnReportWindow::doColWidth()
{
    std::array<bool, projectsOverview::kColumns> shown{};
    const auto all = boxes();
    for (std::size_t i = 0; i < all.size(); ++i)
        shown[i] = all[i]->isChecked();
    widths = projectsOverview::columnWidths(Listbox1->width(), shown, needs_);
}

void ColumnReportWindow::doColumns()
{
    doColWidth();
    Listbox1->ColumnWidths(projectsOverview::widthsText(widths));
}

void ColumnReportWindow::checkBoxAction(int column)
{
    // The box has already changed when clicked arrives, so clearing one of twelve takes colCount
    // from 12 to 11.
    colCount += boxes()[std::size_t(column)]->isChecked() ? 1 : -1;
    doColumns();
}

void ColumnReportWindow::Event_Resized() { doColumns(); }

bool ColumnReportWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The list already has its new width when the event comes; the event is passed on so that the
    // list still handles its own resize.
    if (watched == Listbox1 && event->type() == QEvent::Resize)
        Event_Resized();
    return QMainWindow::eventFilter(watched, event);
}

bool ColumnReportWindow::_FileClose_Action()
{
    close();
    return true;
}

void ColumnReportWindow::Event_EnableMenuItems()
{
    if (platform::MenuItem* item = MenuBar21().find(QStringLiteral("FileClose")))
        item->setEnabled(true);
}

bool ColumnReportWindow::isMakingReport() const { return run_->busy(); }

// ReportRun::wait calls the job's callback itself, so a reading under way has its rows in the list
// when this returns.
void ColumnReportWindow::waitForReport() { run_->wait(); }
