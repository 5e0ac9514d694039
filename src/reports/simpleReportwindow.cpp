/*
 * Lists one year's project figures with their totals and tax, and prints what the list shows. A
 * request goes through run_, whose result reaches showRows; that turns the rows into text cells
 * and totals by currency, then hands over to showTax, which fills the list. Printing reads the
 * rows back from the list but takes the totals and taxes from byCurrency_ and taxes_, so showTax
 * has to run before printReport. madeYear_ and printWhenMade_ tie a print to the year its rows
 * were made for, as the result may come after the year field has moved on.
 */
#include "reports/simpleReportwindow.h"

#include "reports/ReportPrinting.h"
#include "reports/ReportRun.h"
#include "reports/ReportValues.h"
#include "reports/ReportWidgets.h"

#include "manager/ProjectList.h"
#include "projectwindow/controls/AutoButton.h"
#include "settings/Globals.h"

#include "platform/Amount.h"
#include "platform/DateTime.h"
#include "platform/Fonts.h"
#include "platform/ListBox.h"
#include "platform/Text.h"

#include <algorithm>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <utility>

using platform::Lock;

simpleReportwindow::simpleReportwindow(QWidget* parent) : WindowMenuWindow(parent)
{
    setMenuHandler(QStringLiteral("FileClose"),
                   std::function<bool()>([this] { return _FileClose_Action(); }));
    const reports::ReportForm layout(this, QStringLiteral("Annual Report"), QSize(900, 540),
                                     QSize(672, 436), QSize(950, 32000));
    QWidget* form = layout.widget();
    // Positions below are those of the 900 by 540 layout: the list starts at x 20 and is 860 wide,
    // so it ends at 880 and leaves the same 20 on the right. The list is locked to all four edges;
    // the controls under it are locked to the bottom and to one side.
    auto put = [&layout](QWidget* w, int x, int y, int width, int height, platform::Locks locks) {
        layout.put(w, x, y, width, height, locks);
    };
    const QFont lucida = platform::formFont(QStringLiteral("Lucida Grande"), 12);
    const Qt::Alignment right = Qt::AlignRight;

    ListBox1 = new platform::ListBox(form);
    ListBox1->setFont(lucida);
    ListBox1->ColumnCount(6);
    ListBox1->HasHeading(true);
    ListBox1->Headings({QStringLiteral("Project"), QStringLiteral("Sessions"), QStringLiteral("Expenses"),
                        QStringLiteral("Flat Rate"), QStringLiteral("Total"), QStringLiteral("Date")});
    // 30 and five times 14 make 100, so the six columns share the whole width.
    ListBox1->ColumnWidths(QStringLiteral("30%,14%,14%,14%,14%,14%"));
    ListBox1->ColumnsResizable(false);
    // The figures sort by their value, whatever currency stands before them.
    for (int c = 1; c <= 4; ++c) {
        ListBox1->ColumnAlignment(c, platform::ListBox::AlignRight);
        ListBox1->ColumnSortKind(c, platform::ListBox::SortAsFigure);
    }
    put(ListBox1, 20, 14, 860, 434, Lock::Left | Lock::Top | Lock::Right | Lock::Bottom);
    PushButton1 = new QPushButton(QStringLiteral("Make Report"), form);
    put(PushButton1, 20, 467, 110, 24, Lock::Left | Lock::Bottom);
    EditField1 = new QLineEdit(form);
    EditField1->setFont(lucida);
    // Typing is shut out so that the user changes the year through the arrows alone, and stepYear
    // finds a number to count from.
    EditField1->setReadOnly(true);
    EditField1->setAlignment(Qt::AlignCenter);
    EditField1->setText(QString::number(platform::today().year()));
    put(EditField1, 142, 469, 60, 22, Lock::Left | Lock::Bottom);
    UpDownArrows1 = new reports::UpDownArrows(form);
    put(UpDownArrows1, 207, 468, 14, 24, Lock::Left | Lock::Bottom);
    progressBar = reports::makeProgressBar(form);
    put(progressBar, 234, 472, 180, 16, Lock::Left | Lock::Bottom);
    StaticText4 = reports::formLabel(form, QStringLiteral("00000.00"), false, right, true);
    put(StaticText4, 422, 469, 88, 20, Lock::Right | Lock::Bottom);
    StaticText5 = reports::formLabel(form, QStringLiteral("00000.00"), false, right, true);
    put(StaticText5, 520, 469, 93, 20, Lock::Right | Lock::Bottom);
    StaticText6 = reports::formLabel(form, QStringLiteral("00000.00"), false, right, true);
    put(StaticText6, 619, 469, 88, 20, Lock::Right | Lock::Bottom);
    StaticText3 = reports::formLabel(form, QStringLiteral("Grand Total"), true, right, true);
    put(StaticText3, 718, 469, 94, 20, Lock::Right | Lock::Bottom);
    StaticText81 = reports::formLabel(form, QStringLiteral("Tax:"), true, right, true);
    put(StaticText81, 440, 493, 38, 20, Lock::Right | Lock::Bottom);
    taxPC = new QLineEdit(QStringLiteral("0.0"), form);
    taxPC->setAlignment(Qt::AlignRight);
    put(taxPC, 484, 491, 45, 22, Lock::Right | Lock::Bottom);
    taxText1 = reports::formLabel(form, QStringLiteral("%"), false, Qt::AlignLeft, true);
    put(taxText1, 532, 493, 17, 20, Lock::Right | Lock::Bottom);
    StaticText8 = reports::formLabel(form, QStringLiteral("Total Tax:"), true, right, true);
    put(StaticText8, 546, 493, 74, 20, Lock::Right | Lock::Bottom);
    taxText = reports::formLabel(form, QStringLiteral("000.00"), false, Qt::AlignLeft, true);
    put(taxText, 623, 493, 84, 20, Lock::Right | Lock::Bottom);
    StaticText2 = reports::formLabel(form, QStringLiteral("00000.00"), false, right, true);
    put(StaticText2, 718, 493, 94, 20, Lock::Right | Lock::Bottom);
    Canvas1 = reports::makePrintButton(form, QStringLiteral("Print Annual Report"));
    put(Canvas1, 824, 469, 43, 39, Lock::Right | Lock::Bottom);

    UpDownArrows1->Up = [this] { UpDownArrows1_Up(); };
    UpDownArrows1->Down = [this] { UpDownArrows1_Down(); };
    // Connected after the fields have their first texts, so setting "0.0" above does not call
    // showTax on a half-built window.
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    // The tax shown follows the percentage as it is typed: none while the
    // text is no percentage.
    connect(taxPC, &QLineEdit::textChanged, this, [this] { showTax(); });
    Canvas1->Action = [this] { Canvas1_Action(); };
    // Made after progressBar, which it is given. GetData, isMakingReport and waitForReport use
    // run_ without a null check, so it has to exist before any of them is called.
    run_ = new reports::ReportRun(this, progressBar);
    layout.finish(true);
    finishOpening();
}

simpleReportwindow::~simpleReportwindow() = default;

// Counts from the text of the field, not from theYear, which is 0 until the first step: "2024"
// with by -1 gives 2023 in both. The rows shown stay those of madeYear_ until a report is asked
// for; Canvas1_Action notices the difference.
void simpleReportwindow::stepYear(int by)
{
    theYear = platform::intVal(EditField1->text()) + by;
    EditField1->setText(QString::number(theYear));
}

void simpleReportwindow::UpDownArrows1_Up() { stepYear(1); }

void simpleReportwindow::UpDownArrows1_Down() { stepYear(-1); }

void simpleReportwindow::PushButton1_Action() { GetData(); }

// Asks for the report and leaves the showing to the callback below. Nothing is requested while the
// tax field is not accepted, and the old rows then stay.
void simpleReportwindow::GetData()
{
    if (!reports::taxPercentAccepted(taxPC))
        return;
    run_->request([this] {
        const QString paidName = projectList::StatusNames::current()[projectList::Paid];
        // Held by value for the callback, so that the rows and madeYear_ speak of the same year
        // even if the arrows are used before the values arrive.
        const QString year = EditField1->text();
        return reports::ReportRun::dataFolderJob(
            annualReport::valueRequest(),
            [this, paidName, year](std::vector<projectfile::ProjectValues>&& values) {
                showRows(annualReport::makeRows(values, paidName, year));
                madeYear_ = year;
                // The flag is cleared before the call, not after: if the year was stepped again
                // meanwhile, Canvas1_Action sets it anew and asks for another report, and a later
                // clearing would lose that print. madeYear_ is set first for the same reason, else
                // the print would find the old year and ask again. A percentage no longer accepted
                // by then drops the print.
                if (std::exchange(printWhenMade_, false))
                    Canvas1_Action();
            });
    });
}

// Rebuilds everything that depends on the rows: cells_, totals_, byCurrency_ and, through showTax,
// taxes_ and the list. Each entry of cells_ has six texts, one per column.
void simpleReportwindow::showRows(const std::vector<annualReport::Row>& rows)
{
    const QString pref = PrefsModule::gCurrencyChar;
    cells_.clear();
    cells_.reserve(rows.size());
    for (const annualReport::Row& r : rows) {
        // Each project's figures under its own currency.
        const QString c = reports::currencyOf(r.currency, pref);
        // A project left out shows its reason under Sessions and no figures or date.
        if (!r.leftOut.isEmpty())
            cells_.push_back({r.project, r.leftOut, QString(), QString(), QString(), QString()});
        else
            cells_.push_back({r.project, reports::moneyText(r.sessions, c), reports::moneyText(r.expenses, c),
                              reports::moneyText(r.flatRate, c), reports::moneyText(r.total, c), r.date});
    }
    // totals_ is what totals() gives to callers; the labels, the list and the print work from
    // byCurrency_.
    totals_ = annualReport::totalsOf(rows);
    byCurrency_ = annualReport::totalsByCurrency(rows, pref);
    // Relies on byCurrency_ holding at least one entry, even for no rows, since front() is taken
    // below.
    const bool mixed = byCurrency_.size() > 1;
    // Figures of two currencies have no one total: the list gives each
    // currency's after the projects.
    const annualReport::Totals& t = byCurrency_.front();
    StaticText2->setText(mixed ? QString() : reports::moneyText(t.grand, t.currency));
    StaticText4->setText(mixed ? QString() : reports::moneyText(t.sessions, t.currency));
    StaticText5->setText(mixed ? QString() : reports::moneyText(t.expenses, t.currency));
    StaticText6->setText(mixed ? QString() : reports::moneyText(t.flatRates, t.currency));
    // Last, because it reads cells_ and byCurrency_; true makes it put the new rows in the list.
    showTax(true);
}

// Window and print both take their totals here, in one order, so that entry i of taxes_ belongs to
// entry i of this result.
std::vector<annualReport::Totals> simpleReportwindow::shownTotals() const
{
    // Before a report is made: the totals of nothing.
    return byCurrency_.empty() ? annualReport::totalsByCurrency({}, PrefsModule::gCurrencyChar) : byCurrency_;
}

// Works out taxes_ afresh at each call, one entry per currency, with 0 while the text is no
// percentage. With one currency the tax goes to the label; with more it goes into rows at the end
// of the list.
void simpleReportwindow::showTax(bool refill)
{
    const std::vector<annualReport::Totals> byCurrency = shownTotals();
    const std::optional<double> percent = platform::readTypedPercent(taxPC->text()).value;
    taxes_.clear();
    for (const annualReport::Totals& t : byCurrency)
        taxes_.push_back(percent ? reports::taxOf(*percent, t.grand) : 0.0);
    if (byCurrency.size() == 1) {
        if (refill)
            reports::fillList(ListBox1, cells_);
        // The qualified name is needed: inside the class, showTax alone means this method.
        tax_ = reports::showTax(taxPC, byCurrency.front().grand, taxText);
        return;
    }
    std::vector<QStringList> cells;
    for (const annualReport::Totals& t : byCurrency)
        cells.push_back({QStringLiteral("Total in ") + t.currency, reports::moneyText(t.sessions, t.currency),
                         reports::moneyText(t.expenses, t.currency), reports::moneyText(t.flatRates, t.currency),
                         reports::moneyText(t.grand, t.currency), QString()});
    // The report's own tax field, empty or 0, says nothing of any tax.
    if (percent && *percent != 0)
        for (std::size_t i = 0; i < byCurrency.size(); ++i)
            cells.push_back({QStringLiteral("Tax in ") + byCurrency[i].currency, QString(), QString(), QString(),
                             reports::moneyText(taxes_[i], byCurrency[i].currency), QString()});
    // The totals stay below the projects whatever the order the list is
    // sorted in. A tax typed or a print changes them alone: the projects
    // stay in the order the user sees.
    if (refill) {
        // A copy takes the totals, so cells_ keeps the projects' rows alone.
        std::vector<QStringList> all = cells_;
        all.insert(all.end(), cells.begin(), cells.end());
        // The last argument is the number of rows at the end that stay there. Two currencies at 5
        // percent give two totals and two taxes, so 4; at 0 percent there are only the totals, so
        // 2.
        reports::fillList(ListBox1, all, int(cells.size()));
    } else {
        // The number of these rows may change here: with two currencies, typing 5 over 0 takes
        // them from 2 to 4.
        reports::replaceKeptRows(ListBox1, cells);
    }
    // Several currencies have no single tax, so the label is empty and tax() gives 0; the amounts
    // are in taxes_.
    taxText->clear();
    tax_ = 0;
}

void simpleReportwindow::Canvas1_Action()
{
    // The tax printed is the one of the field as it stands, typed since the
    // report was made or not.
    if (!reports::taxPercentAccepted(taxPC))
        return;
    // Rows of one year are never printed under another year's title.
    if (!madeYear_.isEmpty() && EditField1->text() != madeYear_) {
        // Set before the request, so that it stands when the result comes. This call ends without
        // printing, and the callback in GetData comes back here once the rows are those of the
        // year.
        printWhenMade_ = true;
        GetData();
        return;
    }
    // Brings taxes_ in step with the field and the totals before printReport reads it by index.
    // Before a first report it may still be empty, and this fills it.
    showTax();
    reports::printThroughDialog([this](platform::Graphics& g) { printReport(g); });
}

// Expects showTax to have run since the totals last changed. The title takes the year from the
// field, which Canvas1_Action has matched to madeYear_ once a report was made.
void simpleReportwindow::printReport(platform::Graphics& g)
{
    reportPrinting::Table t;
    t.title = QStringLiteral("Annual Report for ") + EditField1->text();
    // Five columns, and five cells taken from each listed row below: the list's sixth, Date, is
    // not printed. The two counts belong together.
    t.columns = {{QStringLiteral("Project"), 50, true, {}},
                 // A file left out is told by its reason in this column.
                 {QStringLiteral("Sessions"), 220, false, {}, true},
                 {QStringLiteral("Expenses"), 300, false, {}},
                 {QStringLiteral("Flat Rate"), 380, false, {}},
                 {QStringLiteral("Total"), 460, false, {}}};
    // The rows listed, in the order listed, without those of the totals by
    // currency, which stay last.
    t.rows = reports::listedRows(ListBox1, 5);
    // A totals line per currency, then a tax line per currency.
    const std::vector<annualReport::Totals> byCurrency = shownTotals();
    // The four parts stand 115 apart, at 50, 165, 280 and 395. Two currencies give four closing
    // lines: both totals, then both taxes, each tax at 395 under its Total.
    for (const annualReport::Totals& c : byCurrency)
        t.closing.append({{QStringLiteral("Sessions: ") + reports::moneyText(c.sessions, c.currency), 50},
                          {QStringLiteral("Expenses: ") + reports::moneyText(c.expenses, c.currency), 165},
                          {QStringLiteral("Flat Rates: ") + reports::moneyText(c.flatRates, c.currency), 280},
                          {QStringLiteral("Total: ") + reports::moneyText(c.grand, c.currency), 395}});
    // Printed for a tax of 0 too, where the list leaves its tax rows out. at() throws if taxes_
    // has fewer entries than there are currencies.
    for (std::size_t i = 0; i < byCurrency.size(); ++i)
        t.closing.append({{QStringLiteral("Total Tax: ") + reports::moneyText(taxes_.at(i), byCurrency[i].currency), 395}});
    reportPrinting::printTable(g, t);
}

// Gives true whatever close() returns.
bool simpleReportwindow::_FileClose_Action()
{
    close();
    return true;
}

// True for any request run_ is busy with, one started by a print included.
bool simpleReportwindow::isMakingReport() const { return run_->busy(); }

void simpleReportwindow::waitForReport() { run_->wait(); }
