/*
 * Lists the sessions of one chosen day with their total minutes and amount, and prints that list.
 * Make Report leads to getProjects, which has run_ read the project files; the values that come
 * back become rows, and showRows puts them in the list, the two total labels, shown_ and totals_.
 * Printing reads no project files: it takes the sessions back from the list control and the
 * closing lines from shown_. Both therefore stand for the last report that finished.
 */
#include "reports/dailyReportWindow.h"

#include "reports/ReportRun.h"
#include "reports/ReportValues.h"
#include "reports/ReportWidgets.h"

#include "projectwindow/controls/AutoButton.h"
#include "settings/Globals.h"

#include "platform/DateControl.h"
#include "platform/DateTime.h"
#include "platform/Fonts.h"
#include "platform/ListBox.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using platform::Lock;

dailyReportWindow::dailyReportWindow(QWidget* parent) : WindowMenuWindow(parent)
{
    setMenuHandler(QStringLiteral("FileClose"),
                   std::function<bool()>([this] { return _FileClose_Action(); }));
    const reports::ReportForm form(this, QStringLiteral("Daily Report"), QSize(672, 436),
                                   QSize(672, 436), QSize(672, 32000));
    QWidget* f = form.widget();

    StaticText4 = reports::formLabel(f, QStringLiteral("Daily Sessions"), true);
    form.put(StaticText4, 20, 8, 199, 20, Lock::Left | Lock::Top);
    ListBox1 = new platform::ListBox(f);
    ListBox1->setFont(platform::formFont(QStringLiteral("Lucida Grande"), 12));
    ListBox1->ColumnCount(4);
    ListBox1->HasHeading(true);
    ListBox1->Headings({QStringLiteral("Project"), QStringLiteral("Description"),
                        QStringLiteral("Time"), QStringLiteral("Amount")});
    // The four widths add up to 100% (35 + 35 + 15 + 15), so widening one column means narrowing
    // another.
    ListBox1->ColumnWidths(QStringLiteral("35%,35%,15%,15%"));
    ListBox1->ColumnsResizable(false);
    // The minutes and the amounts sort by their value, whatever currency
    // stands before an amount.
    for (int c : {2, 3}) {
        // Columns count from 0, so 2 and 3 are Time and Amount.
        ListBox1->ColumnAlignment(c, platform::ListBox::AlignRight);
        ListBox1->ColumnSortKind(c, platform::ListBox::SortAsFigure);
    }
    form.put(ListBox1, 20, 29, 632, 355, Lock::Left | Lock::Top | Lock::Right | Lock::Bottom);
    DateControl1 = new platform::DateControl(f);
    DateControl1->DateFormat(3);
    DateControl1->setDateValue(platform::today());
    form.put(DateControl1, 35, 390, 105, 23, Lock::Bottom);
    PushButton1 = new QPushButton(QStringLiteral("Make Report"), f);
    form.put(PushButton1, 152, 390, 100, 24, Lock::Left | Lock::Bottom);
    progressBar = reports::makeProgressBar(f);
    form.put(progressBar, 262, 394, 96, 16, Lock::Bottom);
    StaticText3 = reports::formLabel(f, QStringLiteral("Totals:"), true, Qt::AlignRight, true);
    form.put(StaticText3, 369, 390, 84, 20, Lock::Bottom);
    StaticText5 = reports::formLabel(f, QStringLiteral("000 min."), false, Qt::AlignLeft, true);
    form.put(StaticText5, 459, 390, 74, 20, Lock::Bottom);
    StaticText2 = reports::formLabel(f, QStringLiteral("00000.00"), false, Qt::AlignRight, true);
    form.put(StaticText2, 527, 390, 80, 20, Lock::Bottom);
    Canvas1 = reports::makePrintButton(f, QStringLiteral("Print Daily Report"));
    form.put(Canvas1, 612, 390, 43, 39, Lock::Bottom);

    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    Canvas1->Action = [this] { Canvas1_Action(); };
    // Takes the progress bar, so it has to come after the bar is made.
    run_ = new reports::ReportRun(this, progressBar);
    form.finish(true);
    finishOpening();
}

dailyReportWindow::~dailyReportWindow() = default;

void dailyReportWindow::PushButton1_Action() { getProjects(); }

void dailyReportWindow::getProjects()
{
    // The day is read inside this function, so the request uses the date that stands in the
    // control when the function runs.
    run_->request([this] {
        const QDate day = DateControl1->dateValue();
        // The same day is both ends of the range: for 5 March the request runs from 5 March to 5
        // March.
        return reports::ReportRun::dataFolderJob(
            sessionReport::valueRequest(day, day),
            [this](std::vector<projectfile::ProjectValues>&& values) {
                showRows(sessionReport::sessionRows(values));
            });
    });
}

void dailyReportWindow::showRows(const std::vector<sessionReport::Row>& rows)
{
    // Set first, because the list, the test for mixed currencies and the amount's currency below
    // all read it.
    shown_ = sessionReport::shown(rows, PrefsModule::gCurrencyChar);
    // The totals by currency stay below the sessions however they are sorted.
    reports::fillList(ListBox1, sessionReport::listCells(shown_), int(shown_.closing.size()));
    // Summed over all rows, whatever their currency. The amount is put on the label only when the
    // report is not mixed, and its currency then comes from the first entry of byCurrency, so that
    // list must have an entry even for a day without sessions.
    totals_ = sessionReport::totalsOf(rows);
    // Amounts of two currencies have no one total: the list gives each.
    StaticText2->setText(shown_.mixed() ? QString()
                                        : reports::moneyText(totals_.amount, shown_.byCurrency.front().currency));
    // Minutes can be added across currencies, so this label is filled for a mixed report as well.
    StaticText5->setText(sessionReport::minutesText(totals_.minutes));
}

void dailyReportWindow::Canvas1_Action()
{
    reports::printThroughDialog([this](platform::Graphics& g) { printReport(g); });
}

// Four columns are read back from the list, so an order the user chose by sorting carries over to
// the page. An empty byCurrency is the sign that no report has been made yet; a local value built
// from no rows then supplies the closing lines, and shown_ itself stays unchanged.
void dailyReportWindow::printReport(platform::Graphics& g)
{
    const QString title =
        QStringLiteral("Daily Report for ") + platform::abbreviatedDate(DateControl1->dateValue());
    // Before a report is made: its totals of nothing.
    const sessionReport::Shown shown =
        shown_.byCurrency.empty() ? sessionReport::shown({}, PrefsModule::gCurrencyChar) : shown_;
    // The rows listed, in the order listed, and the totals by currency once,
    // under them.
    reportPrinting::printTable(g, sessionReport::sessionTable(title, reports::listedRows(ListBox1, 4),
                                                              sessionReport::closingLines(shown, 400, false)));
}

bool dailyReportWindow::_FileClose_Action()
{
    close();
    return true;
}

bool dailyReportWindow::isMakingReport() const { return run_->busy(); }

void dailyReportWindow::waitForReport() { run_->wait(); }
