// The invoice of a project window: the window it was opened for is drawn,
// never the front one; the preview picture and the printed PDF of a full
// project; and the drawing leaves the windows and the settings alone.

#include "FakeServices.h"
#include "PrintedPdf.h"
#include "TestSupport.h"

#include "invoice/InvoiceModule.h"
#include "invoice/InvoiceWindow2.h"
#include "platform/ListBox.h"
#include "platform/RecordingGraphics.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPageSize>
#include <gtest/gtest.h>

// Fills real project windows with sessions, expenses, flat rates and payments, then draws their
// invoice in three ways: onto a recorder that keeps the drawn texts, into a picture, and through
// the faked printer dialog into a PDF. The window to draw is either passed in or taken from the
// shared invoiceModule::gProjectWindow, so a test that uses the short calls has to set that first.
// Rows are put into the lists directly, and the totals have to be brought up to date before
// anything is drawn. The last test only saves pictures and runs on request.
FakeServices& fakeServices();

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

// Time, amount and minutes stay empty in the new row, so the callers run updateRows() once their
// sessions are in.
void addSession(logWindow& w, const char* start, const char* end, const char* description,
                bool billed = false)
{
    w.listbox1->AddRow(QStringList{s("2026-12-01"), s(start), s(end), s("0"), QString(), s("60.00"),
                                   QString(), s(description), QString(),
                                   billed ? s("billed") : s("notbilled"), QString(), QString(), QString()});
    // The billed state lives in the word in the cell and in the check box of column 0; both are
    // set so that the row agrees with itself. LastIndex() is the row just added.
    w.listbox1->CellCheck(w.listbox1->LastIndex(), 0, billed);
}

// Adds the row without the handling that follows when a user leaves a cell. The caller has to run
// the list's own CellLostFocus, or total the list again, afterwards.
void addItem(platform::ListBox* list, const char* description, const char* amount, bool billed = false)
{
    list->AddRow(QStringList{s("2026-12-02"), s(description), s(amount), s("0"), QString(), QString(),
                             billed ? s("billed") : s("notbilled"), QString()});
    list->CellCheck(list->LastIndex(), 0, billed);
}

class InvoiceWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrefsModule::applyMissingFileDefaults();
        // A fixed date keeps the drawn invoice the same on whatever day the tests run.
        invoiceModule::invoiceDate = QDate(2026, 12, 13);
    }
};

// A project with sessions (one billed), a taxed expense, a flat rate, a
// payment, a balance and a discount.
void fillProject(logWindow& w)
{
    w.myClientName = s("Acme");
    w.myProjectName = s("Website");
    w.myInvNumber = s("1001");
    w.Editfield1->setText(s("60"));
    addSession(w, "9:00 AM", "10:30 AM", "Design of the home page");    // 90.00
    addSession(w, "1:00 PM", "1:30 PM", "Review with the client");      // 30.00
    addSession(w, "2:00 PM", "5:00 PM", "Work invoiced last month", true);
    w.updateRows();
    // 30.00 with 10% tax comes to 33.00, the figure that enters the totals.
    w.addExpense(s("2026-12-03"), s("Train ticket"), s("30.00"), s("10")); // 33.00
    addItem(w.frbox, "Hosting setup", "100");
    // Row 0, column 2 is the amount just added, as if the user had typed "100" and left the cell.
    w.frbox_CellLostFocus(0, 2);
    addItem(w.paymentBox, "Deposit received", "50");
    w.paymentBox_CellLostFocus(0, 2);
    addItem(w.paymentBox, "Payment already invoiced", "70", true);
    // The billed payment of 70 was added after the last cell handling, so the payments are
    // totalled once more; they must stay at 50.
    w.doTotalPayments();
    // No total is asked for after these two fields are set, yet the 218.00 checked later includes
    // them: setting the text has to carry the grand total along.
    w.balanceFld->setText(s("25"));
    w.discountFld->setText(s("10"));
}

} // namespace

TEST_F(InvoiceWindow, AFullProjectPreviewsAndPrintsEveryUnbilledRowAndTheAmountDue)
{
    logWindow w;
    fillProject(w);
    // 90 + 30 + 33 + 100 - 50 + 25 - 10
    ASSERT_EQ(w.grandTotalFld->text(), s("218.00"));
    invoiceModule::gProjectWindow = &w;

    // The preview picture: a white sheet 601 wide and at least 1500 high
    // with the invoice on it.
    const QImage picture = invoiceModule::invoicePicture(&w);
    // Stops the test here, as the pixel checks below mean nothing on a null picture.
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width(), 601);
    EXPECT_GE(picture.height(), 1500);
    // A point near the right edge and far down, beyond what this short invoice covers, shows the
    // bare sheet.
    EXPECT_EQ(picture.pixelColor(590, 1400), QColor(Qt::white));
    // Counts the pixels that are not white in a 350 by 250 area where the invoice's upper part
    // lies. The limit of 500 is loose on purpose of the check: it tells drawn text from an empty
    // sheet without depending on the exact font.
    int ink = 0;
    for (int y = 150; y < 400; ++y)
        for (int x = 50; x < 400; ++x)
            ink += picture.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_GT(ink, 500);
    EXPECT_TRUE(picture.save(testsupport::makeTempFolder() + QStringLiteral("/invoice.png")));

    // Printed through the printer dialog into a PDF.
    const QString pdf = testsupport::makeTempFolder() + QStringLiteral("/invoice.pdf");
    // The faked dialog takes its file name from this queue. One name is queued, so the first print
    // succeeds and the second, further down, finds none and counts as cancelled.
    fakeServices().printFiles.enqueue(pdf);
    ASSERT_EQ(invoiceModule::printInvoice(&w), invoiceModule::PrintResult::Printed);
    EXPECT_FALSE(invoiceModule::printingOn);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_FALSE(testsupport::runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}).isEmpty());
    // Runs of spaces and line breaks become single spaces, so a phrase is found even where the
    // PDF's text breaks it.
    const QString text = testsupport::pdfText(pdf).simplified();
    // Sessions of 90.00 and 30.00 give the 120.00 of time charges. The texts are searched as
    // parts, so "$25" also matches a longer "$25.00".
    for (const char* expected :
         {"Client: Acme", "Project: Website", "Invoice # 1001", "Design of the home page",
          "Review with the client", "Time Charges = $120.00", "Train ticket", "33.00",
          "Total Expenses = $33.00", "Hosting setup", "Total Flat Rate = $100.00", "Deposit received",
          "Total Payments = $50.00", "Balance Owing: $25", "Discount = $10", "Amount Due = $218.00"})
        EXPECT_TRUE(text.contains(s(expected))) << expected << "\n" << text.toStdString();
    for (const char* billed : {"Work invoiced last month", "Payment already invoiced"})
        EXPECT_FALSE(text.contains(s(billed))) << billed;

    // Cancelled: nothing printed.
    EXPECT_EQ(invoiceModule::printInvoice(&w), invoiceModule::PrintResult::NotStarted);
    // The printing flag must be off after a cancelled print as well as after a finished one.
    EXPECT_FALSE(invoiceModule::printingOn);
}

TEST_F(InvoiceWindow, TheWindowOpenedForIsDrawnNeverTheFrontOne)
{
    logWindow a;
    a.myClientName = s("Front Client");
    logWindow b;
    b.myClientName = s("Invoiced Client");
    Module1::gFrontLogWindow = &a;
    invoiceModule::gProjectWindow = &b;
    platform::RecordingGraphics g;
    // This call takes no window and so reads gProjectWindow. The front window is set to a
    // different one, and its client's name would show up if the drawing used that instead.
    EXPECT_TRUE(invoiceModule::makeInvoice3(g).drawn);
    EXPECT_NE(g.findText(s("Client: Invoiced Client")), nullptr);
    EXPECT_EQ(g.findText(s("Client: Front Client")), nullptr);

    platform::RecordingGraphics p;
    EXPECT_TRUE(invoiceModule::PrintInvoice3(p).drawn);
    EXPECT_NE(p.findText(s("Client: Invoiced Client")), nullptr);
}

TEST_F(InvoiceWindow, WithoutAWindowNothingIsDrawn)
{
    {
        logWindow gone;
        invoiceModule::gProjectWindow = &gone;
    } // closed and deleted: the pointer reads as none
    // gProjectWindow was never cleared by hand; it went null when its window was destroyed at the
    // end of the block.
    platform::RecordingGraphics g;
    EXPECT_FALSE(invoiceModule::makeInvoice3(g).drawn);
    EXPECT_FALSE(invoiceModule::PrintInvoice3(g).drawn);
    EXPECT_TRUE(g.ops.isEmpty());
    EXPECT_TRUE(invoiceModule::invoicePicture(nullptr).isNull());
    // The cast gives the null a window's type, so the call resolves to the version that takes a
    // window. Without one the height is the minimum of 1500.
    EXPECT_EQ(invoiceModule::sheetHeight(static_cast<const logWindow*>(nullptr)), 1500);
    EXPECT_EQ(invoiceModule::printInvoice(nullptr), invoiceModule::PrintResult::NotStarted);
    // A missing window has to be noticed before the printer dialog opens, not after the user has
    // answered it.
    EXPECT_EQ(fakeServices().printDialogs, 0);
}

TEST_F(InvoiceWindow, DrawingChangesNoControlNoWindowAndNoSetting)
{
    // With the currency setting empty, the drawing still writes "$", as the last check shows, but
    // it must not store that sign back into the setting.
    PrefsModule::gCurrencyChar.clear();
    logWindow w;
    fillProject(w);
    w.CategoryPop->addItem(s("Design"));
    // Category totals and the summary are switched on so that the drawing has more to do, and more
    // chance to disturb the window.
    invoiceModule::gCategoryTotals = true;
    Globals::gSummaryOn = true;
    const int categories = w.CategoryPop->count();
    const QString grand = w.grandTotalFld->text();
    platform::RecordingGraphics g;
    invoiceModule::makeInvoice3(g, &w);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.CategoryPop->count(), categories);
    EXPECT_EQ(w.grandTotalFld->text(), grand);
    // The three sessions of fillProject(), the billed one included: leaving a row off the invoice
    // must not take it out of the list.
    EXPECT_EQ(w.listbox1->ListCount(), 3);
    EXPECT_TRUE(PrefsModule::gCurrencyChar.isEmpty());
    EXPECT_NE(g.findText(s("Amount Due = $218.00")), nullptr);
}

TEST_F(InvoiceWindow, CategoriesAreTheNamesOfThePopupEachOnce)
{
    PrefsModule::gDataFolder = testsupport::makeTempFolder();
    // "design" differs from "Design" only in case and must not become a category of its own.
    testsupport::writeFile(PrefsModule::gDataFolder + QStringLiteral("/sessionCategories"),
                           "Design\nSupport\ndesign\n");
    logWindow w;
    w.loadCategories();
    addSession(w, "9:00 AM", "10:00 AM", "Layout");
    // Column 12 holds the session's category.
    w.listbox1->Cell(0, 12, s("Design"));
    addSession(w, "11:00 AM", "12:00 PM", "No category"); // an empty category cell
    w.updateRows();
    const invoiceModule::InvoiceProject p = invoiceModule::invoiceProject(w);
    EXPECT_EQ(p.categories, (QStringList{s("Design"), s("Support")}));
    invoiceModule::gCategoryTotals = true;
    platform::RecordingGraphics g;
    invoiceModule::makeInvoice3(g, &w);
    // Two groups of the list: no group for the separators, none twice;
    // the session without a category is in "Other".
    EXPECT_EQ(g.texts().filter(QStringLiteral("Total: ")),
              (QStringList{s("Total: $60.00"), s("Total: $0.00"), s("Total: $60.00")}));
    EXPECT_EQ(g.texts().count(s("No category")), 2); // in "Other" and in the session list
}

TEST_F(InvoiceWindow, InvoiceStateJoinsTheOneReset)
{
    // The window outlives the whole test, so a null gProjectWindow below can come only from the
    // reset.
    logWindow w;
    // Each value is first moved away from what the reset should leave, so a check cannot pass on
    // something that was never touched.
    invoiceModule::gProjectWindow = &w;
    invoiceModule::tsHeading = s("Time Sheet");
    invoiceModule::invoiceDate = QDate(2027, 1, 2);
    invoiceModule::gWatermark = true;
    invoiceModule::gWatermarkColor = QColor(10, 20, 30);
    invoiceModule::regItemsRowCount = 3;
    invoiceModule::gFlrt = true;
    SettingsStore::resetAllGlobals();
    EXPECT_TRUE(invoiceModule::gProjectWindow.isNull());
    EXPECT_TRUE(invoiceModule::tsHeading.isEmpty());
    EXPECT_FALSE(invoiceModule::invoiceDate.isValid());
    EXPECT_FALSE(invoiceModule::gWatermark);
    EXPECT_FALSE(invoiceModule::gWatermarkColor.isValid());
    EXPECT_EQ(invoiceModule::regItemsRowCount, 0);
    EXPECT_FALSE(invoiceModule::gFlrt);
}

TEST_F(InvoiceWindow, SheetGrowsWithALongInvoice)
{
    logWindow w;
    EXPECT_EQ(invoiceModule::sheetHeight(&w), 1500);
    for (int i = 0; i < 120; ++i)
        addSession(w, "9:00 AM", "10:00 AM", "A session");
    w.updateRows();
    const double height = invoiceModule::sheetHeight(&w);
    EXPECT_GT(height, 1500);
    // The height is a double and a picture has whole rows, so the fraction is cut off before
    // comparing.
    EXPECT_EQ(invoiceModule::invoicePicture(&w).height(), int(height));
}

TEST_F(InvoiceWindow, Screenshot)
{
    // The invoice window with German headings, a Tax heading of one long
    // word, and figures of twelve digits: the window, the whole sheet and
    // the printed PDF, for a look by eye.
    const QString folder = QString::fromLocal8Bit(qgetenv("HV_FORM_SHOTS"));
    if (folder.isEmpty())
        GTEST_SKIP() << "set HV_FORM_SHOTS to a folder to save pictures of the invoice";
    testsupport::useGermanListHeadings();
    logWindow w;
    fillProject(w);
    w.addExpense(s("2026-12-04"), s("Server for the whole year"), s("123456789012.00"), s("19"));
    // The large expense came after fillProject() had settled its figures, so the expenses are
    // totalled first and the grand total after them.
    w.totalExpenses();
    w.doGrandTotal();
    invoiceModule::gProjectWindow = &w;
    InvoiceWindow2* window = InvoiceWindow2::openFor(&w);
    ASSERT_NE(window, nullptr);
    window->resize(window->width(), 900);
    window->show();
    QElapsedTimer t;
    t.start();
    // Lets events run for 300 ms so that the window is laid out and painted before it is grabbed.
    while (t.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    window->grab().save(folder + QStringLiteral("/invoice-window.png"));
    invoiceModule::invoicePicture(&w).save(folder + QStringLiteral("/invoice-sheet.png"));
    const struct {
        const char* name;
        QPageSize::PageSizeId size;
        int orientation;
        int margin; // mm
    } setups[] = {{"a4-wide-margins", QPageSize::A4, 0, 30}, {"letter-across", QPageSize::Letter, 1, 5}};
    for (const auto& [name, size, orientation, margin] : setups) {
        // The margin stands in the text as %3 four times, and one arg() call fills all four, so
        // every side gets the same width.
        Globals::settings = QStringLiteral("pageSize=%1;orientation=%2;margins=%3,%3,%3,%3")
                                .arg(int(size))
                                .arg(orientation)
                                .arg(margin);
        // The file name has to be queued before printing, since the faked dialog takes it during
        // the call.
        fakeServices().printFiles.enqueue(folder + QStringLiteral("/invoice-%1.pdf").arg(s(name)));
        EXPECT_EQ(invoiceModule::printInvoice(&w, window), invoiceModule::PrintResult::Printed);
    }
    // Headings of many words and one with no break, at the largest size.
    PrefsModule::gAmountText = s("Nettobetrag ohne Steuer");
    // The long headings are set after the PDFs are done, so they show only in the last picture.
    PrefsModule::gTaxText = s("Umsatzsteuer 19 % auf den Nettobetrag der Leistungen");
    PrefsModule::gTotalText = s("Gesamtbetrag einschließlich der Umsatzsteuer");
    PrefsModule::gRateText = s("Stundensatz") + QString(40, u'x');
    w.thisInvoiceFontSize = 12;
    invoiceModule::invoicePicture(&w).save(folder + QStringLiteral("/invoice-sheet-long-headings.png"));
    window->close();
}
