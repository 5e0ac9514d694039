/*
 * Lists the sessions between two dates, for one client or all, with total minutes, amount and tax,
 * and prints the list. A choice of client or Make Report leads to getProjects, which has run_ read
 * the files; showRows keeps the rows, and showTax works out from them shown_, the closing rows,
 * the amount and the tax. Typing a percentage goes straight to showTax and reads no files. Opening
 * ends by selecting the first client row, which asks for the first report, so every control and
 * run_ must exist by then.
 */
#include "reports/sessionsReportWindow2.h"

#include "reports/ReportRun.h"
#include "reports/ReportValues.h"
#include "reports/ReportWidgets.h"

#include "app/MenuBar21.h"
#include "manager/Clients.h"
#include "projectwindow/controls/AutoButton.h"
#include "settings/Globals.h"

#include "platform/DateControl.h"
#include "platform/Amount.h"
#include "platform/DateTime.h"
#include "platform/Fonts.h"
#include "platform/ListBox.h"
#include "platform/Text.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

using platform::Lock;

namespace {
const QString kAllClients = QStringLiteral("All Clients");
}

sessionsReportWindow2::sessionsReportWindow2(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("sessionsReportWindow2"));
    MenuBar21().install(this);
    setMenuHandler(QStringLiteral("FileClose"),
                   std::function<bool()>([this] { return _FileClose_Action(); }));
    const reports::ReportForm layout(this, QStringLiteral("Date Range Sessions Report"),
                                     QSize(880, 535), QSize(880, 535), QSize(880, 32000));
    QWidget* form = layout.widget();
    auto put = [&layout](QWidget* w, int x, int y, int width, int height, platform::Locks locks) {
        layout.put(w, x, y, width, height, locks);
    };
    const QFont lucida = platform::formFont(QStringLiteral("Lucida Grande"), 12);

    ListBox1 = new platform::ListBox(form);
    ListBox1->setFont(lucida);
    // Six columns, but only four have a heading: the last two get width 0 below and stay out of
    // sight. Printing reads back just the first four.
    ListBox1->ColumnCount(6);
    ListBox1->HasHeading(true);
    ListBox1->Headings({QStringLiteral("Project"), QStringLiteral("Description"),
                        QStringLiteral("Minutes"), QStringLiteral("Amount")});
    ListBox1->ColumnWidths(QStringLiteral("45%,25%,15%,15%,0,0"));
    ListBox1->ColumnsResizable(false);
    // The minutes and the amounts sort by their value, whatever currency
    // stands before an amount.
    for (int c : {2, 3}) {
        ListBox1->ColumnAlignment(c, platform::ListBox::AlignRight);
        ListBox1->ColumnSortKind(c, platform::ListBox::SortAsFigure);
    }
    put(ListBox1, 20, 44, 840, 426, Lock::Left | Lock::Top | Lock::Right | Lock::Bottom);
    StaticText1 = reports::formLabel(form, QStringLiteral("00000.00"), false, Qt::AlignRight, true);
    put(StaticText1, 713, 482, 83, 20, Lock::Bottom);
    Canvas1 = reports::makePrintButton(form, QStringLiteral("Print Sessions Report"));
    put(Canvas1, 808, 476, 43, 39, Lock::Bottom);
    StaticText6 = reports::formLabel(form, QStringLiteral("Date Range:"));
    put(StaticText6, 20, 484, 88, 20, Lock::Bottom);
    DateControl1 = new platform::DateControl(form);
    DateControl1->DateFormat(3);
    DateControl1->setDateValue(platform::today());
    put(DateControl1, 110, 483, 109, 23, Lock::Bottom);
    StaticText5 = reports::formLabel(form, QStringLiteral("to"), false, Qt::AlignCenter);
    put(StaticText5, 221, 484, 17, 20, Lock::Bottom);
    DateControl2 = new platform::DateControl(form);
    DateControl2->DateFormat(3);
    DateControl2->setDateValue(platform::today());
    put(DateControl2, 240, 483, 108, 23, Lock::Bottom);
    StaticText4 = reports::formLabel(form, QStringLiteral("Date Range Sessions Report"), true);
    put(StaticText4, 20, 14, 240, 20, Lock::Left | Lock::Top);
    progressBar = reports::makeProgressBar(form);
    put(progressBar, 280, 16, 270, 16, Lock::Left | Lock::Top);
    PopupMenu1 = new QComboBox(form);
    put(PopupMenu1, 574, 12, 277, 24, Lock::Left | Lock::Top);
    StaticText81 = reports::formLabel(form, QStringLiteral("Tax:"), true, Qt::AlignRight, true);
    put(StaticText81, 344, 484, 36, 20, Lock::Bottom);
    // The starting text is given before textChanged is connected, so showTax does not run while
    // taxText has yet to be made.
    taxPC = new QLineEdit(QStringLiteral("0.0"), form);
    taxPC->setAlignment(Qt::AlignRight);
    put(taxPC, 383, 483, 45, 22, Lock::Bottom);
    PushButton1 = new QPushButton(QStringLiteral("Make Report"), form);
    put(PushButton1, 440, 482, 110, 24, Lock::Left | Lock::Bottom);
    StaticText82 = reports::formLabel(form, QStringLiteral("Totals:"), true, Qt::AlignRight, true);
    put(StaticText82, 555, 482, 76, 20, Lock::Bottom);
    StaticText7 = reports::formLabel(form, QStringLiteral("000 min."), false, Qt::AlignLeft, true);
    put(StaticText7, 636, 482, 76, 20, Lock::Bottom);
    StaticText8 = reports::formLabel(form, QStringLiteral("Total Tax:"), true, Qt::AlignRight, true);
    put(StaticText8, 547, 504, 84, 20, Lock::Bottom);
    taxText = reports::formLabel(form, QStringLiteral("000.00"), false, Qt::AlignLeft, true);
    put(taxText, 636, 504, 76, 20, Lock::Bottom);

    // Also sent when code changes the row, which loadpopup relies on to start the first report.
    connect(PopupMenu1, &QComboBox::currentIndexChanged, this, [this] { PopupMenu1_Change(); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    // The tax shown follows the percentage as it is typed: none while the
    // text is no percentage.
    connect(taxPC, &QLineEdit::textChanged, this, [this] { showTax(); });
    Canvas1->Action = [this] { Canvas1_Action(); };
    run_ = new reports::ReportRun(this, progressBar);
    layout.finish(true);
    // Last, because it leads through loadpopup to getProjects, which uses run_, the tax field and
    // both dates.
    Event_Open();
}

sessionsReportWindow2::~sessionsReportWindow2() = default;

void sessionsReportWindow2::Event_Open() { loadpopup(); }

void sessionsReportWindow2::loadpopup()
{
    // The clients as the client file holds them now.
    clientsModule::catchUp(this);
    QStringList labels = reports::clientLabels();
    // The test is "less than 0", so two equal labels compare false both ways, as std::sort
    // requires of its comparison.
    std::sort(labels.begin(), labels.end(),
              [](const QString& a, const QString& b) { return platform::compareText(a, b) < 0; });
    {
        // Silences the menu while it is cleared and filled. The blocker ends with this inner
        // block, so the selection made after it is heard.
        const QSignalBlocker quiet(PopupMenu1);
        PopupMenu1->clear();
        PopupMenu1->addItem(kAllClients);
        // The separator takes row 1, so the clients start at row 2. It cannot be picked by the
        // user, so a row above 0 still means a client.
        PopupMenu1->insertSeparator(1);
        PopupMenu1->addItems(labels);
        // Qt selects the first row by itself when an empty menu gets an item. Without going back
        // to -1, choosing row 0 below would change nothing, send no signal and make no report.
        PopupMenu1->setCurrentIndex(-1);
    }
    // Choosing "All Clients" makes the first report.
    PopupMenu1->setCurrentIndex(0);
}

void sessionsReportWindow2::PopupMenu1_Change() { getProjects(); }

void sessionsReportWindow2::PushButton1_Action() { getProjects(); }

void sessionsReportWindow2::getProjects()
{
    // With a percentage that is not accepted no reading starts, and the report already listed
    // stays.
    if (!reports::taxPercentAccepted(taxPC))
        return;
    run_->request([this] {
        // The first row is "All Clients"; every other row is a client's
        // label, also an empty one (a client with neither company nor name).
        const std::optional<QString> client =
            PopupMenu1->currentIndex() > 0 ? std::optional<QString>(PopupMenu1->currentText()) : std::nullopt;
        // The request narrows the files' values by date only; sessionRows picks out the client
        // afterwards. The client is copied into the handler, so a change of the menu during the
        // reading does not alter this report. No value means all clients, while an empty text
        // means the client whose label is empty.
        return reports::ReportRun::dataFolderJob(
            sessionReport::valueRequest(DateControl1->dateValue(), DateControl2->dateValue()),
            [this, client](std::vector<projectfile::ProjectValues>&& values) {
                showRows(sessionReport::sessionRows(values, client));
            });
    });
}

void sessionsReportWindow2::showRows(const std::vector<sessionReport::Row>& rows)
{
    // Kept so that showTax can work out the closing rows and the tax again for another percentage
    // without reading the files.
    rows_ = rows;
    totals_ = sessionReport::totalsOf(rows);
    StaticText7->setText(sessionReport::minutesText(totals_.minutes));
    // True because these are new rows: the whole list has to be filled, not just its closing rows.
    showTax(true);
}

void sessionsReportWindow2::showTax(bool refill)
{
    // Has no value while the text cannot be read as a percentage, and is passed on in that state.
    const std::optional<double> percent = platform::readTypedPercent(taxPC->text()).value;
    // Runs on every change of the tax field, also before the first report, when rows_ is empty.
    // The use of front() further down counts on at least one currency entry even then.
    shown_ = sessionReport::shown(rows_, PrefsModule::gCurrencyChar, percent);
    // Amounts of two currencies have no one total nor one tax: the list
    // gives each currency's after the sessions, their tax as it is typed.
    // A new report fills the list; a tax typed or a print changes those
    // rows alone, the sessions staying in the order the user sees.
    if (refill)
        reports::fillList(ListBox1, sessionReport::listCells(shown_), int(shown_.closing.size()));
    else
        reports::replaceKeptRows(ListBox1, shown_.closing);
    // Leaves before the single total is used. The labels are cleared and tax_ is set to 0, so no
    // figure from an earlier report in one currency stays behind.
    if (shown_.mixed()) {
        StaticText1->clear();
        taxText->clear();
        tax_ = 0;
        return;
    }
    const sessionReport::Totals& t = shown_.byCurrency.front();
    StaticText1->setText(reports::moneyText(t.amount, t.currency));
    // This is the function of the reports namespace, not this method; without the qualifier the
    // member's name would be found. It gets the field and the label, and its result is kept in
    // tax_.
    tax_ = reports::showTax(taxPC, t.amount, taxText);
}

void sessionsReportWindow2::Canvas1_Action()
{
    // The tax printed is the one of the field as it stands, typed since the
    // report was made or not.
    if (!reports::taxPercentAccepted(taxPC))
        return;
    // Called without refill, so a list the user has sorted keeps its order while shown_ and the
    // closing rows take up the current percentage. It must come before printing, as printReport
    // reads shown_.
    showTax();
    reports::printThroughDialog([this](platform::Graphics& g) { printReport(g); });
}

// Works from the list and shown_ alone and reads no files. The sessions come from the list and the
// closing lines from shown_, so the totals by currency are printed once.
void sessionsReportWindow2::printReport(platform::Graphics& g)
{
    const QString title = QStringLiteral("Sessions Report: ") +
                          platform::sqlDate(DateControl1->dateValue()) + QStringLiteral(" to ") +
                          platform::sqlDate(DateControl2->dateValue());
    // The rows listed, in the order listed, without those of the totals by
    // currency, which stay last.
    reportPrinting::printTable(g, sessionReport::sessionTable(title, reports::listedRows(ListBox1, 4),
                                                              sessionReport::closingLines(shown_, 300, true)));
}

bool sessionsReportWindow2::_FileClose_Action()
{
    close();
    return true;
}

void sessionsReportWindow2::Event_EnableMenuItems()
{
    if (platform::MenuItem* item = MenuBar21().find(QStringLiteral("FileClose")))
        item->setEnabled(true);
}

// Can be true as soon as the window is made, since the constructor itself leads to a request.
bool sessionsReportWindow2::isMakingReport() const { return run_->busy(); }

void sessionsReportWindow2::waitForReport() { run_->wait(); }
