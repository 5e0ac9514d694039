// The summary export of all projects: which items of the data folder give
// a row, what each row holds, the file's lines, and the window that shows
// and writes them.

#include "ExportTestSupport.h"
#include "FakeServices.h"
#include "TestSupport.h"

#include "exchange/ExportListboxWindow.h"
#include "exchange/SummaryExport.h"
#include "platform/ListBox.h"
#include "platform/Windows.h"
#include "settings/Globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace column = summaryExport::column;

namespace {

QString fixture(const QString& name)
{
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("data/projectfile/") + name);
}

// A data folder holding a project, a side file, subfolders, a dot file, a
// file named like a project that is none, and a project file of the oldest
// layout.
QString mixedFolder()
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("summary"));
    QDir dir(folder);
    testsupport::writeFile(dir.filePath("Acme - Website"), testsupport::readFile(fixture("full_project")));
    testsupport::writeFile(dir.filePath("StatusList"), "Begun\nIn Progress\nOn Hold\n");
    testsupport::writeFile(dir.filePath("Hourvane Client Data"), "Acme\t\t\t\t\t\t\n");
    dir.mkdir(QStringLiteral("Project Notes"));
    dir.mkdir(QStringLiteral("Old - Folder"));
    testsupport::writeFile(dir.filePath(".Acme - Hidden"), testsupport::readFile(fixture("full_project")));
    testsupport::writeFile(dir.filePath("Gamma - Notes"), "just some text\nwith no rows\n");
    // A footer of 12 lines, empty after its status date: decimal comma, a
    // currency in front.
    const QByteArray shortProject =
        "60.00\n1:00\n60.00\n"
        "2026-12-01#@#9:00 AM#@#10:00 AM#@#60#@#Work#@##@#0#@#notbilled#@#60.00#@#60.00#@#\n"
        "expenseData#@#Paint#@#12,50#@#0#@#2026-12-01#@#notbilled\n"
        "FIXEDRATEDATA#@#2026-12-02#@#Fee#@#$30.00#@#notbilled#@#0\n"
        "#@#\nBegun\n2026-12-01\n";
    testsupport::writeFile(dir.filePath("Beta - Short - Phase 2"), shortProject + QByteArray(10, '\n'));
    return folder;
}

const QStringList kAcmeRow = {"2026-12-10", "INV-0042", "Acme",  "Website", "165.00", "-7.50",
                              "150.00",     "5.00",     "10.00", "0.00",    "5.00",   "100.00"};
const QStringList kBetaRow = {"2026-12-01", "", "Beta", "Short", "60.00", "12.50", "30.00", "", "", "", "", ""};

} // namespace

TEST(SummaryExport, OnlyProjectFilesGiveRowsAndNoValueCarriesOver)
{
    const QList<QStringList> rows = summaryExport::gatherRows(mixedFolder());
    ASSERT_EQ(rows.size(), 2);
    // Signs kept: the refund makes the expenses negative; billed items count.
    EXPECT_EQ(rows[0], kAcmeRow);
    EXPECT_EQ(rows[1], kBetaRow);
}

TEST(SummaryExport, NoFolderAndHiddenOnlyFoldersGiveNoRows)
{
    EXPECT_TRUE(summaryExport::gatherRows(QString()).isEmpty());
    EXPECT_TRUE(summaryExport::gatherRows(testsupport::homeFolder() + "/no such folder").isEmpty());
    const QString hidden = testsupport::makeTempFolder(QStringLiteral("hidden"));
    testsupport::writeFile(hidden + "/.Acme - Website", testsupport::readFile(fixture("full_project")));
    EXPECT_TRUE(summaryExport::gatherRows(hidden).isEmpty());
}

TEST(SummaryExport, RowOfOneFile)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("one"));
    // A payments line without its Tab gives no payments; a file that cannot
    // be read gives its name's parts only.
    testsupport::writeFile(folder + "/A - B", "1\n2\n3\n#@#\n" + QByteArray("x\n").repeated(35) +
                                                  "*PaymentTotal 150.00\n0\n0\n0\nfalse\n");
    summaryExport::SummaryRow row = summaryExport::readSummaryRow(folder + "/A - B", "A - B");
    EXPECT_TRUE(row.isProject);
    EXPECT_EQ(row.cells[column::Sessions], "3");
    EXPECT_EQ(row.cells[column::Expenses], "0.00");
    EXPECT_EQ(row.cells[column::Payments], "");

    // A rate typed "#@#" is a header value, not the end of the rows.
    testsupport::writeFile(folder + "/C - D",
                           "#@#\n0:00\n0.00\n#@#\nBegun\n2026-12-01\n" + QByteArray("x\n").repeated(8) +
                               "12.00\n\n");
    row = summaryExport::readSummaryRow(folder + "/C - D", "C - D");
    EXPECT_TRUE(row.isProject);
    EXPECT_EQ(row.cells[column::Date], "2026-12-01");
    EXPECT_EQ(row.cells[column::Sessions], "0.00");

    // A file that cannot be read says so where its date would be.
    row = summaryExport::readSummaryRow(folder + "/missing", "Acme - Web - Phase 2");
    EXPECT_EQ(row.cells, (QStringList{summaryExport::kNotRead, "", "Acme", "Web", "", "", "", "", "", "", "", ""}));

    row = summaryExport::readSummaryRow(folder + "/A - B", "Notes");
    EXPECT_EQ(row.cells[column::Client], "Notes");
    EXPECT_EQ(row.cells[column::Project], "");
}

TEST(SummaryExport, LinesEndEveryCellWithTheDelimiterAndNeverSplitACell)
{
    const QList<QStringList> rows = {kAcmeRow, {"A", "B", "Smith, Jones", "D", "E", "F", "G", "H", "I", "J", "K", "L"}};
    EXPECT_EQ(summaryExport::summaryLines(rows, QLatin1Char('\t'))[0],
              "2026-12-10\tINV-0042\tAcme\tWebsite\t165.00\t-7.50\t150.00\t5.00\t10.00\t0.00\t5.00\t100.00\t");
    const QStringList comma = summaryExport::summaryLines(rows, QLatin1Char(','));
    EXPECT_EQ(comma[1], "A,B,\"Smith, Jones\",D,E,F,G,H,I,J,K,L,");
    const QList<QStringList> read = testsupport::readDelimited(comma[1], QLatin1Char(','));
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].size(), 13); // twelve cells and the empty one after the last delimiter
    EXPECT_EQ(read[0][2], "Smith, Jones");
}

TEST(SummaryExport, CancelledReadingStopsAndSaysSo)
{
    const QString folder = mixedFolder();
    QList<std::pair<int, int>> told;
    bool cancelled = false;
    const QList<QStringList> rows = summaryExport::gatherRows(
        folder,
        [&](int done, int total) {
            told << std::make_pair(done, total);
            return done < 1;
        },
        &cancelled);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(rows.size(), 1);
    // Listed: Acme - Website, Beta - Short - Phase 2, Gamma - Notes.
    EXPECT_EQ(told, (QList<std::pair<int, int>>{{0, 3}, {1, 3}}));

    told.clear();
    EXPECT_EQ(summaryExport::gatherRows(folder, [&](int d, int t) { told << std::make_pair(d, t); return true; },
                                        &cancelled)
                  .size(),
              2);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(told.last(), std::make_pair(3, 3));
}

// ---- the window --------------------------------------------------------------------------

class SummaryWindow : public ::testing::Test {
protected:
    void SetUp() override { PrefsModule::gDataFolder = mixedFolder(); }
    void TearDown() override
    {
        if (ExportListboxWindow* w = platform::existing<ExportListboxWindow>())
            delete w;
    }
    static bool gone(QPointer<ExportListboxWindow>& w)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w.isNull();
    }
};

TEST_F(SummaryWindow, ShowsTheRowsAndWritesThemWithTheChosenDelimiter)
{
    QPointer<ExportListboxWindow> w = ExportListboxWindow::showWindow();
    ASSERT_TRUE(w);
    EXPECT_TRUE(platform::isOpen(w));
    EXPECT_EQ(w->windowTitle(), "Export All Projects");
    ASSERT_EQ(w->ListBox1->ListCount(), 2);
    EXPECT_EQ(w->ListBox1->Heading(8), "Bal. Owing");
    EXPECT_EQ(w->ListBox1->Cell(0, column::Payments), "100.00");
    EXPECT_TRUE(w->RadioButton1->isChecked());

    // A name typed without the extension gets it in the dialog.
    const QString out = testsupport::makeTempFolder(QStringLiteral("out")) + "/summary";
    fakeServices().fileAnswers.enqueue(out);
    w->RadioButton2->setChecked(true);
    w->BevelButton1_Action();
    EXPECT_EQ(fakeServices().saveSuggestions, QStringList{"Hourvane Summary Export.txt"});
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_EQ(QString::fromUtf8(testsupport::readFile(out + ".txt")),
              QString(summaryExport::headings().join(',') + ",\n" + kAcmeRow.join(',') + ",\n" + kBetaRow.join(',')
                      + ",\n"));
    EXPECT_TRUE(gone(w));
}

TEST_F(SummaryWindow, EveryOpeningReadsAfreshAndStartsWithTab)
{
    QPointer<ExportListboxWindow> w = ExportListboxWindow::showWindow();
    w->RadioButton2->setChecked(true);
    w->BevelButton2_Action(); // Cancel: nothing written, window gone
    EXPECT_TRUE(fakeServices().saveSuggestions.isEmpty());
    ASSERT_TRUE(gone(w));

    QFile::remove(PrefsModule::gDataFolder + "/Beta - Short - Phase 2");
    w = ExportListboxWindow::showWindow();
    EXPECT_EQ(w->ListBox1->ListCount(), 1);
    EXPECT_TRUE(w->RadioButton1->isChecked());

    // A cancelled save dialog writes nothing and the window closes all the same.
    w->BevelButton1_Action();
    EXPECT_EQ(fakeServices().saveSuggestions.size(), 1);
    EXPECT_TRUE(gone(w));
    EXPECT_TRUE(fakeServices().messages.isEmpty());
}

TEST_F(SummaryWindow, AFailedWriteIsTold)
{
    QPointer<ExportListboxWindow> w = ExportListboxWindow::showWindow();
    fakeServices().fileAnswers.enqueue(testsupport::homeFolder() + "/no such folder/summary.txt");
    EXPECT_FALSE(w->doExport());
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_EQ(fakeServices().messages[0], "The data could not be exported.");
}

TEST_F(SummaryWindow, RowsAlternateLightBlueAndWhite)
{
    ExportListboxWindow* w = ExportListboxWindow::showWindow();
    QImage image(20, 10, QImage::Format_RGB32);
    ASSERT_EQ(w->ListBox1->ListCount(), 2);
    for (int row = 0; row < 2; ++row) {
        image.fill(Qt::black);
        QPainter g(&image);
        EXPECT_FALSE(w->ListBox1_CellBackgroundPaint(g, row, 0));
        g.end();
        EXPECT_EQ(image.pixelColor(1, 1), row % 2 == 0 ? QColor(217, 233, 255) : QColor(Qt::white)) << row;
    }
}
