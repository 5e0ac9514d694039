/*
 * Gathers a summary row for each project, shows the rows in a list and writes that list to a text
 * file with tabs or commas. The constructor only builds the controls; showWindow then has
 * getProjectsData fill the list, and fitColumns sizes the columns once the rows are in. The list
 * is the one store between reading and writing: doExport takes its rows back from it, not from the
 * data folder. A cancelled reading ends before any row is added, and showWindow then deletes the
 * window.
 */
#include "exchange/ExportListboxWindow.h"

#include "exchange/ExportCommands.h"
#include "exchange/ExportRules.h"
#include "exchange/SummaryExport.h"
#include "projectwindow/ProjectFollowing.h"
#include "settings/Globals.h"

#include "platform/Fonts.h"
#include "platform/ListBox.h"
#include "platform/Windows.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>

namespace {

// A reading that lasts longer than this shows its progress.
constexpr int kProgressDelayMs = 400;
// Room around a cell's text, and the widest a column is made.
constexpr int kColumnPadding = 16;
constexpr int kWidestColumn = 240;

} // namespace

ExportListboxWindow::ExportListboxWindow(QWidget* parent)
    : DialogWindow(QStringLiteral("ExportListboxWindow"), QStringLiteral("Export All Projects"), kWidth, kHeight,
                   parent)
{
    QWidget* form = this->form();
    const QFont font = platform::formFont(QString(), 0);

    ListBox1 = new platform::ListBox(form);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(20, 20, 658, 295);
    ListBox1->ColumnCount(summaryExport::column::Count);
    ListBox1->HasHeading(true);
    ListBox1->Headings(summaryExport::headings());
    ListBox1->ColumnsResizable(true);
    ListBox1->ScrollBarHorizontal(true);
    QFont listFont = font;
    listFont.setPointSize(11);
    ListBox1->setFont(listFont);
    // The painter callback holds this window's pointer, so the list must not outlive the window;
    // as a child of its form it is destroyed along with it.
    ListBox1->CellBackgroundPaint = [this](QPainter& g, int row, int column) {
        return ListBox1_CellBackgroundPaint(g, row, column);
    };

    StaticText1 = new QLabel(QStringLiteral("Delimiter:"), form);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setFont(platform::formFont(QString(), 0, true));
    StaticText1->setGeometry(20, 327, 80, 20);
    RadioButton1 = new QRadioButton(QStringLiteral("Tab"), form);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setGeometry(104, 327, 60, 20);
    RadioButton2 = new QRadioButton(QStringLiteral("Comma"), form);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setGeometry(170, 327, 90, 20);
    auto* group = new QButtonGroup(this);
    for (QRadioButton* r : {RadioButton1, RadioButton2}) {
        r->setFont(font);
        group->addButton(r);
    }
    // doExport takes whatever is not "Tab" for the comma, so one button is checked from the start.
    RadioButton1->setChecked(true);

    BevelButton2 = new QPushButton(QStringLiteral("Cancel"), form);
    BevelButton2->setObjectName(QStringLiteral("BevelButton2"));
    BevelButton2->setGeometry(506, 325, 80, 24);
    BevelButton1 = new QPushButton(QStringLiteral("Export"), form);
    BevelButton1->setObjectName(QStringLiteral("BevelButton1"));
    BevelButton1->setGeometry(598, 325, 80, 24);
    for (QPushButton* b : {BevelButton1, BevelButton2}) {
        b->setFont(font);
        b->setAutoDefault(false);
    }
    connect(BevelButton1, &QPushButton::clicked, this, [this] { BevelButton1_Action(); });
    connect(BevelButton2, &QPushButton::clicked, this, [this] { BevelButton2_Action(); });

    fitToForm();
}

ExportListboxWindow::~ExportListboxWindow() = default;

ExportListboxWindow* ExportListboxWindow::showWindow()
{
    // Asked before single(), which makes the window when there is none; afterwards the answer
    // would always be yes. A window already open is only brought forward, with its rows and chosen
    // delimiter left as they are.
    const bool fresh = !platform::exists<ExportListboxWindow>();
    ExportListboxWindow* w = platform::single<ExportListboxWindow>();
    if (fresh && !w->getProjectsData()) {
        // Deleting the empty window makes the next call find none and read again, instead of
        // bringing an empty list to the front.
        delete w;
        return nullptr;
    }
    platform::bringToFront(w);
    return w;
}

bool ExportListboxWindow::getProjectsData()
{
    // What closed windows promised is done first: no project is exported
    // without the rows promised to it.
    ProjectFollowing::keepPromises(PrefsModule::gDataFolder);
    // A range of 0 to 0 shows a busy bar until the first callback brings the real total.
    QProgressDialog progress(QStringLiteral("Reading the projects\u2026"), QStringLiteral("Cancel"), 0, 0);
    progress.setWindowTitle(QStringLiteral("Export All Projects"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(kProgressDelayMs);
    // By default the dialog resets itself on reaching its maximum; here it stays as it is until
    // the function returns and destroys it.
    progress.setAutoReset(false);
    bool cancelled = false;
    const QList<QStringList> rows = summaryExport::gatherRows(
        PrefsModule::gDataFolder,
        [&progress](int done, int total) {
            progress.setMaximum(total);
            progress.setValue(done);
            // Lets a click on "Cancel" arrive during the reading, so that the next line can see it
            // and answer false to stop.
            QCoreApplication::processEvents();
            return !progress.wasCanceled();
        },
        &cancelled);
    if (cancelled)
        return false;
    for (const QStringList& row : rows)
        ListBox1->AddRow(row);
    fitColumns();
    return true;
}

void ExportListboxWindow::fitColumns()
{
    // Each column as wide as its heading and its widest cell; a list that
    // is wider than the window scrolls sideways, a narrower one shares the
    // rest out.
    const QFontMetrics cells(ListBox1->font());
    const QFontMetrics heading(ListBox1->horizontalHeader()->font());
    QList<int> widths;
    int sum = 0;
    for (int c = 0; c < ListBox1->ColumnCount(); ++c) {
        int w = heading.horizontalAdvance(ListBox1->Heading(c));
        for (int row = 0; row < ListBox1->ListCount(); ++row)
            w = std::max(w, cells.horizontalAdvance(ListBox1->Cell(row, c)));
        // The cap comes after the padding and so includes it: a text 100 pixels wide gives 116,
        // one of 300 gives 240 rather than 316.
        w = std::min(w + kColumnPadding, kWidestColumn);
        widths << w;
        sum += w;
    }
    // Widths of 116 and 240 sum to 356: a viewport at least that wide gets "116*,240*", a narrower
    // one the fixed "116,240".
    const bool fits = sum <= ListBox1->viewport()->width();
    QStringList entries;
    for (int w : widths)
        entries << QString::number(w) + (fits ? QStringLiteral("*") : QString());
    ListBox1->ColumnWidths(entries.join(QLatin1Char(',')));
}

// An empty path from saveExportFile, after a cancelled dialog or a failed write, becomes false.
bool ExportListboxWindow::doExport()
{
    const QChar delimiter = RadioButton1->isChecked() ? QLatin1Char('\t') : QLatin1Char(',');
    const QList<QStringList> rows = exchange::rowsOf(ListBox1);
    return !exchange::saveExportFile(this, QString(), QStringLiteral("Hourvane Summary Export.txt"),
                                     QStringLiteral(".txt"),
                                     exchange::fileText(summaryExport::summaryFileLines(rows, delimiter)))
                .isEmpty();
}

bool ExportListboxWindow::ListBox1_CellBackgroundPaint(QPainter& g, int row, int column)
{
    const QSize size = ListBox1->CellSize(row, column);
    // Rows count from 0, so the first, third and fifth are pale blue and those between white.
    g.fillRect(QRect(QPoint(0, 0), size), row % 2 == 0 ? QColor(217, 233, 255) : QColor(255, 255, 255));
    return false;
}

// The result of doExport is not looked at: the window also closes when the save dialog was
// cancelled, and another try starts from the menu command.
void ExportListboxWindow::BevelButton1_Action()
{
    doExport();
    close();
}

void ExportListboxWindow::BevelButton2_Action() { close(); }
