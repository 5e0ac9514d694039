// The invoice window on a real project window and data folder: opening and
// binding, closing with the billed marks, the preview's scrolling, the
// watermark, font and size, the date and type sheets, copy, print, mail
// with the status change, the PDF file, and its own position file.

#include "FakeServices.h"
#include "MailComposerStandIn.h"
#include "PdfSupport.h"
#include "PrintedPdf.h"
#include "ReportTestSupport.h"
#include "TestSupport.h"

#include "app/App.h"
#include "app/WindowPositions.h"
#include "exchange/importProjectWindow.h"
#include "invoice/InvoiceModule.h"
#include "invoice/InvoiceSheets.h"
#include "invoice/InvoiceWindow2.h"
#include "invoice/InvoiceWindowRules.h"
#include "platform/DateControl.h"
#include "platform/Files.h"
#include "platform/ListBox.h"
#include "platform/RecordingGraphics.h"
#include "platform/Windows.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectwindow/ProjectWindowControls.h"
#include "projectwindow/controls/Toolbars.h"
#include "projectwindow/logWindow.h"
#include "reports/AnnualReport.h"
#include "reports/ReportValues.h"
#include "settings/ClientStore.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace rules = invoiceWindowRules;

namespace {

// Turns a UTF-8 literal into a QString, so command names, cell texts and expected texts can be
// written as plain literals. A null pointer gives a null QString.
QString s(const char* t) { return QString::fromUtf8(t); }

// The buttons of the close question, as the fake answers them.
constexpr int kDontCheck = 0;
// The numbers are positions of the buttons, queued as answers. Cancel is the one answer that keeps
// the invoice window open; the other two let it close, and of those only Check marks the rows.
constexpr int kCancel = 1;
constexpr int kCheck = 2;
// Compared as a whole with the question asked, so a change of its wording in the window has to be
// made here too.
const QString kCloseQuestion = QStringLiteral("Check items (sessions, expense items, and flat rate items) as billed?");

// Appends a session as thirteen cells without going through the window's own commands. Column 6,
// the amount, is left empty here, so callers run updateRows() after the last row. The tests also
// rely on column 7 for the description, 10 for the note and 12 for the category.
void addSession(logWindow& w, const char* start, const char* end, const char* description, bool billed = false)
{
    w.listbox1->AddRow(QStringList{s("2026-12-01"), s(start), s(end), s("0"), QString(), s("60.00"), QString(),
                                   s(description), QString(), billed ? s("billed") : s("notbilled"), QString(),
                                   QString(), QString()});
    // The billed state is held twice, as the text in column 9 and as the check box of column 0.
    // Both are set from the same argument, so a row never starts out contradicting itself.
    w.listbox1->CellCheck(w.listbox1->LastIndex(), 0, billed);
}

// Appends an unbilled row of eight cells, the layout that the flat rates and the payments share:
// the amount in column 2 and the billed text in column 6. The caller then runs the list's
// CellLostFocus handler on the amount cell, as if the user had typed it and moved on.
void addItem(platform::ListBox* list, const char* description, const char* amount)
{
    list->AddRow(QStringList{s("2026-12-02"), s(description), s(amount), s("0"), QString(), QString(),
                             s("notbilled"), QString()});
    list->CellCheck(list->LastIndex(), 0, false);
}

// Gives each test an application, a temporary data folder and no open invoice. The module globals
// outlive a test, so SetUp puts the ones that matter back to known values. The helpers open and
// fill projects, make the invoice and close it; fakeServices() supplies the queued answers to
// dialogs and records what was shown to the user.
class InvoiceWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application exists before the preferences are set and before a window opens;
        // TearDown takes these apart in the opposite order.
        app = std::make_unique<App>();
        PrefsModule::applyMissingFileDefaults();
        data = testsupport::makeTempFolder(QStringLiteral("data"));
        // From here on the projects and the window's position file belong to this folder, so
        // nothing a test writes meets the files of another test.
        PrefsModule::gDataFolder = data;
        app->getStatusStrings(); // no status list: the default names
        // With "never" an invoice closes without a question and without marking rows. Tests about
        // the marks set "ask" or "always" themselves and queue the answers they need.
        Globals::gAutoCheck = "never";
        InvoiceWindow2::registerWindow();
        // Clears pictures left by an earlier test. Tests that expect the mail folder not to exist
        // after a refused or cancelled mail depend on this.
        InvoiceWindow2::removeMailedPictures();
    }
    // Windows go before the application they were opened with, and the invoice before the project
    // it shows. The invoice is deleted, not closed: deleting a widget sends no close event, so no
    // question is asked and no row is marked here. Deleting a null instance does nothing.
    void TearDown() override
    {
        delete InvoiceWindow2::instance();
        testsupport::deleteProjectWindows();
        app.reset();
    }

    // A project of the data folder, opened as the user opens it.
    // more: what the file holds besides.
    logWindow* openProject(const QString& title, const char* status = "Begun",
                           const std::function<void(projectfile::ProjectData&)>& more = {})
    {
        // The base values that later expectations count on: an hourly rate of 60.00, no project
        // tax, status "Begun" unless another is passed, and invoice number 1042, which comes back
        // in the mail subject, the printed text and the clipboard.
        projectfile::ProjectData d;
        d.rate = "60.00";
        d.status = QString::fromUtf8(status);
        d.statusDate = "2026-11-01";
        d.taxRate = "0.0";
        d.invoiceNumber = "1042";
        // Runs after the base values are set, so a test can replace them as well as add rows. An
        // empty std::function must not be called, as that would throw; hence the check.
        if (more)
            more(d);
        // The file is written first and then opened, so the window gets its values by way of the
        // file. The result is checked with EXPECT because ASSERT returns without a value and
        // cannot be used in a function that returns one.
        bool written = false;
        const QString path = projectfile::saveProjectFile(data, title, d, &written);
        EXPECT_TRUE(written);
        return testsupport::openProject(*app, path);
    }

    // Sessions (one billed already), an expense, a flat rate, a payment,
    // a balance and a discount.
    static void fill(logWindow& w)
    {
        // At 60 an hour the two open sessions make 90 and 30, and the third, three hours long, is
        // billed and counts for nothing. With the expense of 30 plus 10% tax, the flat rate of
        // 100, the payment of 50, the balance of 25 and the discount of 10 the amount due is 120 +
        // 33 + 100 - 50 + 25 - 10 = 218.
        addSession(w, "9:00 AM", "10:30 AM", "Design of the home page");
        addSession(w, "1:00 PM", "1:30 PM", "Review with the client");
        addSession(w, "2:00 PM", "5:00 PM", "Work invoiced last month", true);
        w.updateRows();
        w.addExpense(s("2026-12-03"), s("Train ticket"), s("30.00"), s("10"));
        addItem(w.frbox, "Hosting setup", "100");
        // The handler is given row 0 by number, here and for the payment below. That is the row
        // just added only while the list was empty, so fill() is meant for a freshly opened
        // project and is to be called once.
        w.frbox_CellLostFocus(0, 2);
        addItem(w.paymentBox, "Deposit received", "50");
        w.paymentBox_CellLostFocus(0, 2);
        w.balanceFld->setText(s("25"));
        w.discountFld->setText(s("10"));
        // Saved last, so the file holds the same rows and totals as the window when a test
        // compares the two.
        w.saveTheData();
    }

    // Reads the project back from disk, not from the window, so a test can tell a mark that was
    // saved from one that is merely shown. A file that is not a project fails the test, but the
    // data read so far is still returned.
    static projectfile::ProjectData stored(const logWindow& w)
    {
        projectfile::ReadInfo info;
        projectfile::ProjectData d = projectfile::readProjectFile(w.myProjectFile, {}, &info);
        EXPECT_TRUE(info.isProjectFile) << w.myProjectFile.toStdString();
        return d;
    }

    // The filled project, opened anew, with its invoice made.
    logWindow* filledWithItsInvoice()
    {
        // Loops call this once for each case, so the project window of the case before is removed
        // first and the same title can be used again. The invoice is made after fill(), which puts
        // all of its rows on that invoice.
        testsupport::deleteProjectWindows();
        logWindow* w = openProject(s("Acme - Website"));
        fill(*w);
        w->Toolbar21_Action(s("InvBtn"));
        EXPECT_NE(InvoiceWindow2::instance(), nullptr);
        return w;
    }

    // The texts of the project's next invoice, which is closed unmarked.
    static QStringList nextInvoiceTexts(logWindow* w)
    {
        // The sheet is drawn while the invoice is open, because closing unbinds the project. The
        // queued answer assumes that gAutoCheck is "ask": under another setting no question would
        // take it and it would wait for a later one. Not checking leaves the project's marks as
        // they were.
        w->Toolbar21_Action(s("InvBtn"));
        platform::RecordingGraphics g;
        invoiceModule::makeInvoice3(g);
        fakeServices().answers.enqueue(kDontCheck);
        EXPECT_TRUE(closeInvoice());
        return g.texts();
    }

    // Closes the invoice window as the user does; true when it closed.
    static bool closeInvoice()
    {
        // With no invoice open there is nothing to refuse, so the answer is true. A false result
        // means that the window was asked and stayed.
        InvoiceWindow2* w = InvoiceWindow2::instance();
        if (!w)
            return true;
        // The result is kept in a local because the window may be gone after the next line. Its
        // deletion is only posted by close(), and no event loop runs in a test, so the posted
        // deletions are carried out here; after that instance() tells the truth.
        const bool closed = w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return closed;
    }

    // The path of the first attachment, or an empty string for a mail without one, so a missing
    // attachment fails the following check instead of reading past the end of the list.
    static QString mailedFile(const platform::MailMessage& m)
    {
        return m.attachments.isEmpty() ? QString() : m.attachments.first();
    }

    // Owned by the fixture and released in TearDown once the windows are gone.
    std::unique_ptr<App> app;
    // Kept beside PrefsModule::gDataFolder, because some tests empty that global to make saving
    // fail and put it back from here.
    QString data;
};

} // namespace

// ---- opening ----------------------------------------------------------------------------------

TEST_F(InvoiceWindowTest, TheInvoiceCommandOpensThePreviewOfThatProject)
{
    // Two projects are open so that a wrong binding shows: an invoice that took the window opened
    // last would belong to b.
    logWindow* a = openProject(s("Acme - Website"));
    logWindow* b = openProject(s("Bolt - Shop"));
    ASSERT_TRUE(a && b);
    fill(*a);
    // The window is there: its commands are on.
    EXPECT_TRUE(a->Toolbar21->InvBtn->isEnabled());
    EXPECT_TRUE(a->Toolbar21->PaidBtn->isEnabled());
    EXPECT_TRUE(app->commandAvailable(s("FileMakeInvoice")));
    EXPECT_TRUE(app->commandAvailable(s("FileMakePaidInvoice")));
    // b was opened last; a's toolbar asks for a's invoice.
    a->Toolbar21_Action(s("InvBtn"));
    InvoiceWindow2* inv = InvoiceWindow2::instance();
    ASSERT_NE(inv, nullptr);
    EXPECT_EQ(inv->myParent(), a);
    // The project has to be reachable through the property too. value<QObject*>() gives null for a
    // property that is missing or holds something else, so this fails if the property is renamed
    // or changes its type.
    EXPECT_EQ(inv->property("myParent").value<QObject*>(), a);
    EXPECT_EQ(invoiceModule::gProjectWindow, a);
    EXPECT_EQ(inv->windowTitle(), s("Acme - Website"));
    EXPECT_EQ(inv->invoiceNameFld->text(), s("Acme - Website"));
    EXPECT_EQ(inv->invoiceNameFld->toolTip(), s("Acme - Website"));
    EXPECT_TRUE(platform::isOpen(inv));
    EXPECT_TRUE(Globals::gInvoiceOpen);
    EXPECT_FALSE(Module1::gPaidInvoice);
    EXPECT_EQ(inv->width(), rules::kFormWidth);
    // The sheet is the whole invoice and scrolls all of it.
    EXPECT_EQ(inv->Canvas1->height(), 1500);
    // The expected range is worked out with the window's own rule from the sheet height and the
    // form height, so the test holds for whatever height the window opens with.
    EXPECT_EQ(inv->ScrollBar1->maximum(), rules::scrollMaximum(1500, inv->formHeight()));
    // The preview draws a's invoice.
    const QImage shown = inv->Canvas1->grab().toImage();
    // grab() renders the whole widget, including what lies below the visible part, so this is the
    // size of the full sheet and not of the view.
    EXPECT_EQ(shown.size(), QSize(601, 1500));
    // A point close to the lower right corner of the 601 by 1500 sheet, away from the text. White
    // there means that the background is painted down to the end.
    EXPECT_EQ(shown.pixelColor(590, 1400), QColor(Qt::white));

    // The paid form through the menu, for the same project: the same window.
    EXPECT_TRUE(a->FileMakePaidInvoice_Action());
    // A second request for the same project reuses the window and changes just the kind of
    // invoice; the project is neither closed nor bound anew.
    EXPECT_EQ(InvoiceWindow2::instance(), inv);
    EXPECT_TRUE(Module1::gPaidInvoice);

    // Closing lets the next invoice start plain.
    EXPECT_TRUE(closeInvoice());
    EXPECT_EQ(InvoiceWindow2::instance(), nullptr);
    EXPECT_FALSE(Globals::gInvoiceOpen);
    EXPECT_FALSE(Module1::gPaidInvoice);
    // The binding is a guarded pointer and has to be empty after the close, or later drawings
    // would still find the old project.
    EXPECT_TRUE(invoiceModule::gProjectWindow.isNull());
}

TEST_F(InvoiceWindowTest, ALongProjectNameFitsTheHeader)
{
    const QString title = s("Northwind Consolidated Holdings - Redesign of the customer portal and its reports");
    logWindow* w = openProject(title);
    ASSERT_NE(w, nullptr);
    w->Toolbar21_Action(s("InvBtn"));
    const QLabel* name = InvoiceWindow2::instance()->invoiceNameFld;
    // Measured with the label's own font metrics, so the check does not depend on the fonts of the
    // machine. The following lines make sure that the text was cut from the end and that the full
    // title is still there in the tooltip and the window title.
    EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()), name->width());
    EXPECT_TRUE(name->text().startsWith(s("Northwind")));
    EXPECT_NE(name->text(), title);
    EXPECT_EQ(name->toolTip(), title);
    EXPECT_EQ(InvoiceWindow2::instance()->windowTitle(), title);
}

TEST_F(InvoiceWindowTest, TheManagersTimerAndOtherOpenersBindTheFrontProject)
{
    logWindow* a = openProject(s("Acme - Website"));
    ASSERT_NE(a, nullptr);
    // Opening by window name passes no project, so the invoice has to take the one noted as the
    // front project.
    Module1::gFrontLogWindow = a;
    ASSERT_TRUE(app->openWindow(s("InvoiceWindow2")));
    ASSERT_NE(InvoiceWindow2::instance(), nullptr);
    EXPECT_EQ(InvoiceWindow2::instance()->myParent(), a);
    EXPECT_TRUE(closeInvoice());
    // Without any project window there is nothing to show.
    testsupport::deleteProjectWindows();
    // The call reports success although no window appears; whether there is an invoice can be told
    // from instance() alone.
    EXPECT_TRUE(app->openWindow(s("InvoiceWindow2")));
    EXPECT_EQ(InvoiceWindow2::instance(), nullptr);
}

TEST_F(InvoiceWindowTest, AnotherProjectsInvoiceClosesTheOpenOneWithItsQuestion)
{
    Globals::gAutoCheck = "ask";
    logWindow* a = openProject(s("Acme - Website"));
    logWindow* b = openProject(s("Bolt - Shop"));
    fill(*a);
    // a's invoice is the paid kind and b later asks for the ordinary one, so a paid flag left
    // behind by a would show up in b's invoice.
    a->Toolbar21_Action(s("PaidBtn"));
    ASSERT_NE(InvoiceWindow2::instance(), nullptr);

    // Cancelled: a's invoice stays, b's does not open.
    fakeServices().answers.enqueue(kCancel);
    b->Toolbar21_Action(s("InvBtn"));
    // The whole list is compared, which also proves that switching projects asks once and not a
    // second time while b's invoice is being refused.
    EXPECT_EQ(fakeServices().questions, QStringList{kCloseQuestion});
    ASSERT_NE(InvoiceWindow2::instance(), nullptr);
    EXPECT_EQ(InvoiceWindow2::instance()->myParent(), a);

    // Checked: a's items are marked and saved, then b's ordinary invoice opens.
    fakeServices().answers.enqueue(kCheck);
    b->Toolbar21_Action(s("InvBtn"));
    // a's window was closed inside the command above, outside closeInvoice(), so its posted
    // deletion has to be carried out here before the new instance is looked at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(InvoiceWindow2::instance(), nullptr);
    EXPECT_EQ(InvoiceWindow2::instance()->myParent(), b);
    // The mark belongs to one invoice window. If it carried over from a, b's invoice would close
    // later without asking.
    EXPECT_FALSE(InvoiceWindow2::instance()->sessionsMarked);
    EXPECT_FALSE(Module1::gPaidInvoice);
    for (const projectfile::Row& r : stored(*a).sessions)
        EXPECT_TRUE(r.checked);
}

TEST_F(InvoiceWindowTest, AnOverdueProjectOpensWithTheOverdueWatermark)
{
    // The watermark follows from the project's status alone here; the test picks nothing in the
    // combo box before it looks.
    logWindow* late = openProject(s("Acme - Website"), "Overdue");
    ASSERT_EQ(late->statusText->text(), s("Overdue"));
    late->Toolbar21_Action(s("InvBtn"));
    InvoiceWindow2* inv = InvoiceWindow2::instance();
    EXPECT_EQ(inv->ComboBox1->currentText(), s("Overdue"));
    EXPECT_TRUE(invoiceModule::gWatermark);
    EXPECT_EQ(invoiceModule::gWatermarkText, s("Overdue"));
    EXPECT_EQ(invoiceModule::gWatermarkSize, 80);
    EXPECT_TRUE(closeInvoice());
    // Closing switches the watermark off, so the next project, which is not overdue, starts
    // without one. The second half of the test depends on that.
    EXPECT_FALSE(invoiceModule::gWatermark);

    logWindow* fine = openProject(s("Bolt - Shop"), "In Progress");
    fine->Toolbar21_Action(s("InvBtn"));
    EXPECT_EQ(InvoiceWindow2::instance()->ComboBox1->currentText(), QString());
    EXPECT_FALSE(invoiceModule::gWatermark);
}

// ---- closing and the billed marks ------------------------------------------------------------

TEST_F(InvoiceWindowTest, ClosingMarksByTheSettingAndTheAnswer)
{
    // One row for each setting and answer. Only "ask" puts a question; "always" marks without one.
    // An empty setting and the unknown word "whenever" have to act like "never", so a damaged
    // preference does not mark rows by itself.
    struct Case {
        const char* setting;
        int answer; // -1: no question may be asked
        bool closes;
        bool marks;
    } cases[] = {
        {"ask", kCheck, true, true},  {"ask", kCancel, false, false}, {"ask", kDontCheck, true, false},
        {"always", -1, true, true},   {"never", -1, true, false},     {"", -1, true, false},
        {"whenever", -1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " " + std::to_string(c.answer));
        testsupport::deleteProjectWindows();
        // Questions and answers are cleared for each case, because the counts below start from
        // zero and an unused answer would be taken by the next case.
        fakeServices().questions.clear();
        fakeServices().answers.clear();
        logWindow* w = openProject(s("Acme - Website"));
        fill(*w);
        Globals::gAutoCheck = s(c.setting);
        w->Toolbar21_Action(s("InvBtn"));
        if (c.answer >= 0)
            fakeServices().answers.enqueue(c.answer);
        EXPECT_EQ(closeInvoice(), c.closes);
        EXPECT_EQ(fakeServices().questions.size(), c.answer >= 0 ? 1 : 0);
        EXPECT_EQ(InvoiceWindow2::instance() != nullptr, !c.closes);
        // The mark is looked for in three places: the session's check box, the expense's billed
        // text and the saved file. For a case that marks nothing all three have to stay unmarked,
        // so a window changed without its file, or the reverse, fails.
        EXPECT_EQ(w->listbox1->CellCheck(0, 0), c.marks);
        EXPECT_EQ(w->exBox->Cell(0, 6) == s("billed"), c.marks);
        EXPECT_EQ(stored(*w).sessions.value(0).checked, c.marks);
        // After Cancel the window is still open. It is closed here with another answer, which
        // brings the count of questions to two and shows that the cancelled close was not
        // remembered as answered.
        if (!c.closes) {
            // Asked again at the next close.
            fakeServices().answers.enqueue(kDontCheck);
            EXPECT_TRUE(closeInvoice());
            EXPECT_EQ(fakeServices().questions.size(), 2);
        }
    }
}

TEST_F(InvoiceWindowTest, MarkingLeavesTheItemsOutOfEveryTotalAndSavesTheProject)
{
    logWindow* w = openProject(s("Acme - Website"));
    fill(*w);
    ASSERT_EQ(w->grandTotalFld->text(), s("218.00")); // 120 + 33 + 100 - 50 + 25 - 10
    ASSERT_EQ(w->totalPayments->text(), s("50.00"));
    w->Toolbar21_Action(s("InvBtn"));
    InvoiceWindow2* inv = InvoiceWindow2::instance();
    // Called directly under the setting "never", so the marking is tested apart from the question
    // and from closing.
    inv->markBilledSessions();
    EXPECT_TRUE(inv->sessionsMarked);

    for (int r = 0; r < w->listbox1->ListCount(); ++r)
        EXPECT_TRUE(w->listbox1->CellCheck(r, 0)) << r;
    for (platform::ListBox* list : {w->exBox, w->frbox, w->paymentBox}) {
        ASSERT_EQ(list->ListCount(), 1);
        EXPECT_TRUE(list->CellCheck(0, 0));
        EXPECT_EQ(list->Cell(0, 6), s("billed"));
    }
    EXPECT_EQ(w->StaticText10->text(), s("0.00"));
    EXPECT_EQ(w->totalExFld->text(), s("0.00"));
    EXPECT_EQ(w->totalFrFld->text(), s("0.00"));
    // A billed payment stops counting just as the charges do. If the 50 were still subtracted, the
    // total below would be -35.00 and not 15.00.
    EXPECT_EQ(w->totalPayments->text(), s("0.00"));
    EXPECT_EQ(w->grandTotalFld->text(), s("15.00")); // the balance less the discount

    // The file holds the marks without another save of the window.
    const projectfile::ProjectData d = stored(*w);
    ASSERT_EQ(d.sessions.size(), 3);
    for (const projectfile::Row& r : d.sessions)
        EXPECT_TRUE(r.checked);
    EXPECT_EQ(d.expenses.value(0).cells.value(6), s("billed"));
    EXPECT_EQ(d.flatRates.value(0).cells.value(6), s("billed"));
    EXPECT_TRUE(d.payments.value(0).checked);
    // The stored grand total is the one after the marking, which shows that the totals are worked
    // out again before the file is written.
    EXPECT_EQ(d.storedTotals.grandTotal, s("15.00"));

    // Marked once: "ask" asks no more.
    Globals::gAutoCheck = "ask";
    // No answer is queued, since the window knows its rows are marked and has to close without
    // asking even though the setting is now "ask".
    EXPECT_TRUE(closeInvoice());
    EXPECT_TRUE(fakeServices().questions.isEmpty());
}

TEST_F(InvoiceWindowTest, MarksThatCannotBeSavedAreToldEvenAfterAnEarlierFailure)
{
    Globals::gAutoCheck = "ask";
    logWindow* w = openProject(s("Acme - Website"));
    fill(*w);
    w->Toolbar21_Action(s("InvBtn"));
    ASSERT_NE(InvoiceWindow2::instance(), nullptr);
    // An automatic save has failed and said so once.
    PrefsModule::gDataFolder.clear();
    fakeServices().messages.clear();
    EXPECT_FALSE(w->saveTheData());
    // One failure, one message. This count is the base for the two messages expected after the
    // close, where the failed saving of the marks must not be silenced by the earlier report.
    ASSERT_EQ(fakeServices().messages.size(), 1);
    // The marks the user asked for are saved at once; when that fails the
    // user hears of it, since the file still holds the rows unbilled.
    fakeServices().answers.enqueue(kCheck);
    // A failed save does not hold the window open, and the next line shows that the marks stay in
    // the project window, from where they can be saved later.
    EXPECT_TRUE(closeInvoice());
    EXPECT_TRUE(w->listbox1->CellCheck(0, 0));
    EXPECT_EQ(fakeServices().messages.size(), 2);
    EXPECT_EQ(fakeServices().messages.value(1), s("This project could not be saved."));
    PrefsModule::gDataFolder = data;
}

TEST_F(InvoiceWindowTest, TheSessionStillRunningIsNotMarkedBilled)
{
    logWindow* w = openProject(s("Acme - Website"));
    fill(*w);
    // Sets the clock that startSession() and endSession() read: started at 9:00 and stopped at
    // 10:00 further down, the session lasts exactly one hour.
    fakeServices().clock = QDateTime(QDate(2026, 12, 13), QTime(9, 0));
    w->startSession();
    ASSERT_TRUE(w->hasSession());
    // The running session is the last row, at index 3 after the three rows of fill(). The index is
    // kept because the same row is looked at again after the session has ended.
    const int running = w->listbox1->LastIndex();
    w->Toolbar21_Action(s("InvBtn"));
    InvoiceWindow2::instance()->markBilledSessions();
    // The rows the invoice charged are billed; the session being timed is
    // charged by a later invoice, when its time is known.
    EXPECT_TRUE(w->listbox1->CellCheck(0, 0));
    EXPECT_FALSE(w->listbox1->CellCheck(running, 0));
    EXPECT_FALSE(stored(*w).sessions.value(running).checked);
    fakeServices().clock = QDateTime(QDate(2026, 12, 13), QTime(10, 0));
    w->endSession();
    EXPECT_EQ(w->listbox1->Cell(running, 6), s("60.00"));
    // The other sessions are billed by now, so the total is the one hour at 60 and nothing else.
    EXPECT_EQ(w->StaticText10->text(), s("60.00"));
}

// A session running when the invoice was made is no row of that invoice,
// also once it has stopped: however the invoice went out, it never lists
// the session, its Check leaves the session unbilled, and the next invoice
// charges its 41 minutes.
TEST_F(InvoiceWindowTest, ASessionStoppedAfterTheInvoiceWentOutIsLeftToTheNextInvoice)
{
    const QString folder = testsupport::makeTempFolder();
    // Each case sends the invoice out in another way, or not at all. What follows is the same for
    // all of them, so which rows belong to the invoice cannot depend on how it left.
    const struct {
        const char* name;
        std::function<void(InvoiceWindow2*)> out;
    } cases[] = {
        {"printed", [&](InvoiceWindow2* inv) {
             fakeServices().printFiles.enqueue(folder + QStringLiteral("/invoice.pdf"));
             inv->printInvoice2();
         }},
        {"copied", [](InvoiceWindow2* inv) { inv->copyInvoice(); }},
        {"saved as a PDF file", [&](InvoiceWindow2* inv) {
             fakeServices().fileAnswers.enqueue(folder + QStringLiteral("/invoice-file.pdf"));
             inv->savePDF();
         }},
        {"only looked at", [](InvoiceWindow2*) {}},
    };
    Globals::gAutoCheck = "ask";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::deleteProjectWindows();
        logWindow* w = openProject(s("Acme - Website"));
        fill(*w);
        fakeServices().clock = QDateTime(QDate(2026, 12, 13), QTime(9, 0));
        w->startSession();
        const int timed = int(w->RunningIndex);
        // The running session gets a description of its own, so the drawn texts can be searched
        // for it.
        w->listbox1->Cell(timed, 7, s("Stopped after the invoice"));
        // Moves the clock to 9:41 before the invoice is made. The session is still running at that
        // moment, which is what keeps it off this invoice.
        fakeServices().clock = fakeServices().clock.addSecs(41 * 60);
        w->Toolbar21_Action(s("InvBtn"));
        InvoiceWindow2* inv = InvoiceWindow2::instance();
        ASSERT_NE(inv, nullptr);
        c.out(inv);
        // Draws the open invoice afresh at each call and returns its texts, so the same check can
        // be made before and after the session stops, and later for the next invoice.
        const auto drawn = [] {
            platform::RecordingGraphics g;
            invoiceModule::makeInvoice3(g);
            return g.texts();
        };
        ASSERT_TRUE(drawn().contains(s("Amount Due = $218.00")));

        // Stop: the session has its time, and is newer than the invoice.
        ASSERT_TRUE(w->endSession());
        // 41 minutes at 60 an hour are 41.00. The amount is known only now, after the invoice has
        // already been made at 218.00.
        ASSERT_EQ(w->listbox1->Cell(timed, 6), s("41.00"));
        EXPECT_FALSE(drawn().contains(s("Stopped after the invoice")));
        EXPECT_TRUE(drawn().contains(s("Amount Due = $218.00")));
        EXPECT_EQ(inv->notListedText(), s("Not on this invoice: 1 session newer than the invoice."));
        fakeServices().answers.enqueue(kCheck);
        fakeServices().messages.clear();
        ASSERT_TRUE(closeInvoice());
        // A row newer than the invoice was never part of it, so leaving it unbilled is no failure
        // to report; the note in the window's bar has already said so.
        EXPECT_TRUE(fakeServices().messages.isEmpty()) << fakeServices().messages.join(u'\n').toStdString();
        for (int row = 0; row < w->listbox1->ListCount(); ++row)
            EXPECT_EQ(w->listbox1->CellCheck(row, 0), row != timed) << row;
        const projectfile::ProjectData d = stored(*w);
        // Three sessions from fill() and the timed one. That one is unchecked in the file, while
        // the expense beside it is checked.
        ASSERT_EQ(d.sessions.size(), 4);
        EXPECT_FALSE(d.sessions.at(timed).checked);
        EXPECT_TRUE(d.expenses.value(0).checked);

        // The next invoice charges it, once.
        w->Toolbar21_Action(s("InvBtn"));
        const QStringList next = drawn();
        EXPECT_TRUE(next.contains(s("Stopped after the invoice")));
        EXPECT_TRUE(next.contains(s("Amount Due = $56.00"))) << next.join(u'|').toStdString(); // 41 + 25 - 10
        EXPECT_EQ(InvoiceWindow2::instance()->notListedText(), QString());
        ASSERT_TRUE(closeInvoice());
    }
}

// What the user changes after the print that the invoice did not charge
// (a session's note, typed with the notes printed or not, a category, a
// typo in a description) leaves the row the invoice's: Check bills it,
// nothing is told, and the next invoice charges it no more.
TEST_F(InvoiceWindowTest, ANoteACategoryOrATypoFixedAfterThePrintLeavesTheRowBilledAndNeverChargedAgain)
{
    const QString folder = testsupport::makeTempFolder();
    // Remembered and put back at the end, since the cases switch this global on and off.
    const bool notesOn = PrefsModule::gSessionNotesOn;
    // Selects the first session, types into the notes field and confirms that the text reached
    // column 10 of the row. Shared by the two cases that differ only in whether notes are printed.
    const auto noted = [](logWindow& w) {
        w.listbox1->ListIndex(0);
        w.sessionsFld->setPlainText(s("Client asked for a second colour scheme"));
        return w.listbox1->Cell(0, 10) == s("Client asked for a second colour scheme");
    };
    const struct {
        const char* name;
        bool notesPrinted;
        std::function<bool(logWindow&)> change; // true once the row shows it
    } cases[] = {
        {"a session's note typed", false, noted},
        {"a session's note typed, notes printed", true, noted},
        {"a category picked for a session", false,
         [](logWindow& w) {
             // The category is added to the menu and then picked as its last entry, so the case
             // works whatever categories the menu already holds.
             w.CategoryPop->addItem(s("Design"));
             w.listbox1->ListIndex(0);
             w.CategoryPop->setCurrentIndex(w.CategoryPop->count() - 1);
             return w.listbox1->Cell(0, 12) == s("Design");
         }},
        {"a typo in a session's description", false,
         [](logWindow& w) {
             // Writing the cell alone is not an edit to the window; the lost focus call is what a
             // user's edit ends with, and it belongs to the change being tested.
             w.listbox1->Cell(0, 7, s("Design of the homepage"));
             w.listbox1_CellLostFocus(0, 7);
             return w.listbox1->Cell(0, 7) == s("Design of the homepage");
         }},
        {"a typo in an expense's description", false,
         [](logWindow& w) {
             w.exBox->Cell(0, 1, s("Train ticket to Bern"));
             w.exBox_CellLostFocus(0, 1);
             return w.exBox->Cell(0, 1) == s("Train ticket to Bern");
         }},
    };
    Globals::gAutoCheck = "ask";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the invoice is made, so the printed sheet and the later comparison use the
        // same choice.
        PrefsModule::gSessionNotesOn = c.notesPrinted;
        logWindow* w = filledWithItsInvoice();
        InvoiceWindow2* inv = InvoiceWindow2::instance();
        ASSERT_NE(inv, nullptr);
        fakeServices().printFiles.enqueue(folder + QStringLiteral("/invoice.pdf"));
        inv->printInvoice2();
        ASSERT_TRUE(c.change(*w));
        EXPECT_EQ(inv->notListedText(), QString());

        fakeServices().answers.enqueue(kCheck);
        fakeServices().messages.clear();
        ASSERT_TRUE(closeInvoice());
        EXPECT_TRUE(fakeServices().messages.isEmpty()) << fakeServices().messageDetails.join(u'\n').toStdString();
        const projectfile::ProjectData d = stored(*w);
        // All four lists are checked, not just the one that was changed, because one altered row
        // must not keep the others from being billed.
        for (const QList<projectfile::Row>* rows : {&d.sessions, &d.expenses, &d.flatRates, &d.payments})
            for (const projectfile::Row& r : *rows)
                EXPECT_TRUE(r.checked) << r.cells.join(u'|').toStdString();

        // The next invoice charges nothing but the balance less the discount.
        const QStringList next = nextInvoiceTexts(w);
        EXPECT_TRUE(next.contains(s("Amount Due = $15.00"))) << next.join(u'|').toStdString();
    }
    PrefsModule::gSessionNotesOn = notesOn;
}

// A charge changed after the print (an expense's amount, a session's end
// and with it its minutes) is told with what the invoice charged and what
// the row says now; the row stays for the next invoice, which charges it as
// it stands.
TEST_F(InvoiceWindowTest, AChargeChangedAfterThePrintIsToldAsChargedAndAsItStandsNow)
{
    const QString folder = testsupport::makeTempFolder();
    const struct {
        const char* name;
        // A pointer to a member of logWindow, so the table can name the list to edit before a
        // project window exists. It is resolved for each case with w->*c.list.
        platform::ListBox* logWindow::*list;
        int row, column;
        const char* typed;
        const char* told;
        const char* nextDue;
    } cases[] = {
        {"an expense's amount", &logWindow::exBox, 0, 2, "35.00",
         "the expense \"Train ticket\" of 2026-12-03: charged 30.00 with 10% tax, now 35.00 with 10% tax",
         "Amount Due = $53.50"}, // 35 + 3.50 + 25 - 10
        {"a session's end", &logWindow::listbox1, 1, 2, "2:00 PM",
         "the session of 2026-12-01 at 1:00 PM (Review with the client): charged 0:30 at 60.00 (30.00), now 1:00 "
         "at 60.00 (60.00)",
         "Amount Due = $75.00"}, // 60 + 25 - 10
    };
    // The due amounts in the table assume that every other row is billed. What remains is the
    // changed row with the balance and the discount: 35 + 3.50 + 25 - 10 = 53.50 for the expense,
    // and one hour at 60 + 25 - 10 = 75.00 for the session.
    Globals::gAutoCheck = "ask";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logWindow* w = filledWithItsInvoice();
        InvoiceWindow2* inv = InvoiceWindow2::instance();
        ASSERT_NE(inv, nullptr);
        fakeServices().printFiles.enqueue(folder + QStringLiteral("/invoice.pdf"));
        inv->printInvoice2();
        platform::ListBox* list = w->*c.list;
        list->Cell(c.row, c.column, s(c.typed));
        // Expenses and sessions have separate handlers for a finished edit, and the right one has
        // to run for the row's tax, minutes or amount to follow the typed value.
        if (list == w->exBox)
            w->exBox_CellLostFocus(c.row, c.column);
        else
            w->listbox1_CellLostFocus(c.row, c.column);

        fakeServices().answers.enqueue(kCheck);
        fakeServices().messages.clear();
        fakeServices().messageDetails.clear();
        ASSERT_TRUE(closeInvoice());
        ASSERT_EQ(fakeServices().messages, QStringList{s("One item of the invoice was not checked as billed.")});
        // The detail text is compared in full, because it is the user's only account of both the
        // charged and the present value.
        EXPECT_EQ(fakeServices().messageDetails.value(0).toStdString(),
                  "Changed since the invoice went out: " + std::string(c.told)
                      + ". The invoice charged it as it stood then; check it as billed by hand once it is charged "
                        "as it stands now.");
        // The changed row stays unbilled, otherwise its new amount would never reach an invoice.
        EXPECT_FALSE(list->CellCheck(c.row, 0));
        const QStringList next = nextInvoiceTexts(w);
        EXPECT_TRUE(next.contains(s(c.nextDue))) << next.join(u'|').toStdString();
    }
}

// A listed row deleted by mistake and taken back at once with Undo Delete
// is the invoice's row, before the print and after it: the print charges
// it, the bar calls nothing newer, and Check bills it without a word.
TEST_F(InvoiceWindowTest, ARowDeletedByMistakeAndTakenBackWithUndoDeleteIsTheInvoicesRow)
{
    const QString folder = testsupport::makeTempFolder();
    const struct {
        const char* name;
        bool session; // the session "Review with the client", else the expense "Train ticket"
        bool afterPrint;
    } cases[] = {
        {"an expense, after the print", false, true},
        {"an expense, before the print", false, false},
        {"a session, after the print", true, true},
        {"a session, before the print", true, false},
    };
    Globals::gAutoCheck = "ask";
    // Deletes without the warning, which would otherwise ask a question and use up an answer
    // queued for the close.
    Globals::gShowDelWarning = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logWindow* w = filledWithItsInvoice();
        InvoiceWindow2* inv = InvoiceWindow2::instance();
        ASSERT_NE(inv, nullptr);
        platform::ListBox* list = c.session ? w->listbox1 : w->exBox;
        const int row = c.session ? 1 : 0;
        const QString what = c.session ? s("Review with the client") : s("Train ticket");
        // Deletes the row and takes it back. The page is turned and the row selected first, since
        // deleteSelectedRows() is told nothing about what to delete. An ASSERT that fails in here
        // ends just this lambda and not the test.
        const auto slip = [&] {
            w->PagePanel1->setValue(c.session ? projectform::SessionsPage : projectform::ExpensesPage);
            list->ListIndex(row);
            const int before = list->ListCount();
            w->deleteSelectedRows();
            ASSERT_EQ(list->ListCount(), before - 1);
            w->EditUndo_Action();
            ASSERT_EQ(list->ListCount(), before);
            ASSERT_EQ(list->Cell(row, c.session ? 7 : 1), what);
        };
        if (!c.afterPrint)
            slip();
        const QString pdf = folder + QStringLiteral("/invoice-%1.pdf").arg(c.name);
        fakeServices().printFiles.enqueue(pdf);
        inv->printInvoice2();
        // Text taken from a PDF can hold line breaks and runs of spaces; simplified() turns them
        // into single spaces so whole phrases can be searched.
        const QString printed = testsupport::pdfText(pdf).simplified();
        EXPECT_TRUE(printed.contains(what)) << printed.toStdString();
        EXPECT_TRUE(printed.contains(s("Amount Due = $218.00"))) << printed.toStdString();
        if (c.afterPrint)
            slip();
        // An empty text means that the restored row was recognised as the one the invoice listed
        // and not taken for a newer row with the same contents.
        EXPECT_EQ(inv->notListedText(), QString());

        fakeServices().answers.enqueue(kCheck);
        fakeServices().messages.clear();
        ASSERT_TRUE(closeInvoice());
        EXPECT_TRUE(fakeServices().messages.isEmpty()) << fakeServices().messageDetails.join(u'\n').toStdString();
        EXPECT_TRUE(list->CellCheck(row, 0));
        const projectfile::ProjectData d = stored(*w);
        for (const QList<projectfile::Row>* rows : {&d.sessions, &d.expenses})
            for (const projectfile::Row& r : *rows)
                EXPECT_TRUE(r.checked) << r.cells.join(u'|').toStdString();

        // The next invoice does not charge it again.
        const QStringList next = nextInvoiceTexts(w);
        EXPECT_FALSE(next.contains(what));
        EXPECT_TRUE(next.contains(s("Amount Due = $15.00"))) << next.join(u'|').toStdString();
    }
}

// The invoice is printed, the Train ticket deleted, and a second copy goes
// out without it (printed again or copied into a mail): the client holds a
// copy that does not charge the ticket. Undo Delete, before the Check that
// tells it removed or after it, brings the ticket back unbilled, told, and
// the next invoice charges it. Deleted after the last copy went out, it
// comes back billed, told, and no later invoice charges it again.
TEST_F(InvoiceWindowTest, UndoDeleteBringsARowBackBilledOnlyWhereTheCopyThatWentOutLastChargedIt)
{
    const QString folder = testsupport::makeTempFolder();
    // Tells whether Undo Delete comes after the close that checks the rows, or before it. This
    // decides which message is given first and how many there are.
    enum Undo { AfterCheck, BeforeCheck };
    const struct {
        const char* name;
        bool deletedBeforeLastCopy;
        bool lastCopyPrinted; // else copied
        Undo undo;
    } cases[] = {
        {"deleted before the second print, undone after Check", true, true, AfterCheck},
        {"deleted before the copy, undone after Check", true, false, AfterCheck},
        {"deleted before the second print, undone before Check", true, true, BeforeCheck},
        {"deleted after the second print, undone after Check", false, true, AfterCheck},
    };
    Globals::gAutoCheck = "ask";
    Globals::gShowDelWarning = false;
    const QString ticket = s("Train ticket");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logWindow* w = filledWithItsInvoice();
        InvoiceWindow2* inv = InvoiceWindow2::instance();
        ASSERT_NE(inv, nullptr);
        // Prints the open invoice to a file named after the case and the copy, and returns its
        // text. The separate names keep the second print from being mistaken for the first.
        const auto printed = [&](const QString& name) {
            const QString pdf = folder + QStringLiteral("/%1-%2.pdf").arg(QString::fromUtf8(c.name), name);
            fakeServices().printFiles.enqueue(pdf);
            inv->printInvoice2();
            return testsupport::pdfText(pdf).simplified();
        };
        const auto deleteTicket = [&] {
            w->PagePanel1->setValue(projectform::ExpensesPage);
            w->exBox->ListIndex(0);
            w->deleteSelectedRows();
            ASSERT_EQ(w->exBox->ListCount(), 0);
        };
        const QString first = printed(s("first"));
        EXPECT_TRUE(first.contains(ticket) && first.contains(s("Amount Due = $218.00"))) << first.toStdString();
        // The ticket is deleted at one of two points, before or after the last copy. This order is
        // the whole difference between the cases: it decides whether the copy the client holds
        // last charges the ticket.
        if (c.deletedBeforeLastCopy)
            deleteTicket();
        if (c.lastCopyPrinted) {
            const QString second = printed(s("second"));
            EXPECT_EQ(second.contains(ticket), !c.deletedBeforeLastCopy) << second.toStdString();
        } else {
            inv->copyInvoice();
        }
        if (!c.deletedBeforeLastCopy)
            deleteTicket();
        fakeServices().messages.clear();
        fakeServices().messageDetails.clear();
        // Undone while the invoice is still open, the row's return is reported at once, so that
        // message stands ahead of the one given at the close.
        if (c.undo == BeforeCheck) {
            w->EditUndo_Action();
            ASSERT_EQ(w->exBox->ListCount(), 1);
        }
        fakeServices().answers.enqueue(kCheck);
        ASSERT_TRUE(closeInvoice());
        // The bool adds one: two messages when the undo came first (the row is back, then the
        // close), one when the close found the row missing.
        ASSERT_EQ(fakeServices().messages.size(), 1 + (c.undo == BeforeCheck)) << fakeServices().messages.join(u'\n').toStdString();
        EXPECT_TRUE(fakeServices().messageDetails.last().startsWith(
            c.undo == BeforeCheck ? s("Not on the copy of the invoice that went out last")
                                  : s("Removed from the project since the invoice went out")))
            << fakeServices().messageDetails.last().toStdString();
        // The lists are emptied before the undo, so that in both orders first() below is the
        // message about the row coming back.
        if (c.undo == AfterCheck) {
            fakeServices().messages.clear();
            fakeServices().messageDetails.clear();
            w->EditUndo_Action();
            ASSERT_EQ(w->exBox->ListCount(), 1);
            ASSERT_EQ(fakeServices().messages.size(), 1);
        }
        EXPECT_EQ(fakeServices().messages.first().toStdString(),
                  c.deletedBeforeLastCopy ? "The expense \"Train ticket\" of 2026-12-03 is back, not billed: the copy "
                                            "of the invoice that went out last did not charge it."
                                          : "The expense \"Train ticket\" of 2026-12-03 is back, billed: the invoice "
                                            "that went out last charged it.");
        // The row comes back billed exactly when the last copy charged it. The saved file has to
        // agree, and the next invoice has to list the ticket in just the opposite case.
        EXPECT_EQ(w->exBox->CellCheck(0, 0), !c.deletedBeforeLastCopy);
        ASSERT_TRUE(w->saveTheData());
        ASSERT_EQ(stored(*w).expenses.size(), 1);
        EXPECT_EQ(stored(*w).expenses.first().checked, !c.deletedBeforeLastCopy);

        // The next invoice charges the ticket where no copy the client holds
        // last did.
        const QStringList next = nextInvoiceTexts(w);
        EXPECT_EQ(next.contains(ticket), c.deletedBeforeLastCopy) << next.join(u'|').toStdString();
    }
}

// The invoice went out and was checked as billed; the user clears the Train
// ticket's billed box by hand, deletes the ticket and takes it back: no copy
// went out since the Delete, so it comes back as it was, unbilled, untold.
TEST_F(InvoiceWindowTest, UndoDeleteWithNoCopySinceTheDeleteBringsTheRowBackAsItWas)
{
    const QString folder = testsupport::makeTempFolder();
    Globals::gAutoCheck = "ask";
    Globals::gShowDelWarning = false;
    logWindow* w = filledWithItsInvoice();
    fakeServices().printFiles.enqueue(folder + QStringLiteral("/invoice.pdf"));
    InvoiceWindow2::instance()->printInvoice2();
    fakeServices().answers.enqueue(kCheck);
    ASSERT_TRUE(closeInvoice());
    ASSERT_TRUE(w->exBox->CellCheck(0, 0));
    // The user's own change, made after the invoice was checked. The undo has to bring back this
    // state and not the billed state of the invoice.
    w->exBox->CellCheck(0, 0, false);
    w->PagePanel1->setValue(projectform::ExpensesPage);
    w->exBox->ListIndex(0);
    w->deleteSelectedRows();
    ASSERT_EQ(w->exBox->ListCount(), 0);
    fakeServices().messages.clear();
    w->EditUndo_Action();
    ASSERT_EQ(w->exBox->ListCount(), 1);
    EXPECT_FALSE(w->exBox->CellCheck(0, 0));
    // No message either, because nothing about the row was decided by the undo.
    EXPECT_TRUE(fakeServices().messages.isEmpty()) << fakeServices().messages.join(u'\n').toStdString();
}

TEST_F(InvoiceWindowTest, AProjectWindowClosesItsInvoiceFirstSoTheMarksAreKept)
{
    Globals::gAutoCheck = "ask";
    logWindow* w = openProject(s("Acme - Website"));
    fill(*w);
    // The path is copied now, because the project window may be gone by the time the file is read.
    const QString path = w->myProjectFile;
    w->Toolbar21_Action(s("InvBtn"));

    // The user keeps the invoice: the project stays open too.
    fakeServices().answers.enqueue(kCancel);
    // The project asks its invoice to close first, and when that is refused it refuses as well. No
    // part of it may be torn down before the answer.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(platform::isOpen(w));
    ASSERT_NE(InvoiceWindow2::instance(), nullptr);

    fakeServices().answers.enqueue(kCheck);
    QPointer<logWindow> project(w);
    // Both windows close on this one call. The marks have to be saved before the project window
    // goes, which the file read below confirms.
    EXPECT_TRUE(w->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(InvoiceWindow2::instance(), nullptr);
    projectfile::ReadInfo info;
    const projectfile::ProjectData d = projectfile::readProjectFile(path, {}, &info);
    ASSERT_EQ(d.sessions.size(), 3);
    for (const projectfile::Row& r : d.sessions)
        EXPECT_TRUE(r.checked);
    EXPECT_EQ(d.expenses.value(0).cells.value(6), s("billed"));
}

TEST_F(InvoiceWindowTest, AProjectThatCannotBeSavedIsNotAskedAbout)
{
    Globals::gAutoCheck = "ask";
    logWindow* w = openProject(s("Acme - Website"));
    fill(*w);
    w->Toolbar21_Action(s("InvBtn"));
    // As the manager closes the window of a project it deletes.
    w->AutoButton3->hide();
    // "ask" is set and the rows are unbilled, yet no answer is queued: for a project in this state
    // the invoice has to close with it and put no question.
    EXPECT_TRUE(w->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(fakeServices().questions.isEmpty());
    EXPECT_EQ(InvoiceWindow2::instance(), nullptr);
}

TEST_F(InvoiceWindowTest, AReadOnlyViewIsNeverMarkedBilled)
{
    logWindow* w = openProject(s("Acme - Website"));
    fill(*w);
    const QString grandTotal = w->grandTotalFld->text();
    const QString sessions = w->StaticText10->text();
    const QString path = w->myProjectFile;
    // The file's bytes are taken before the view becomes read-only and compared at the end, so any
    // write at all would show, even one that changes no row.
    const QByteArray file = testsupport::readFile(path);
    storedProjects::makeReadOnly(w);
    // The setting that marks without asking, and so the hardest one for a read-only view to
    // withstand.
    Globals::gAutoCheck = "always";
    // The case that closes the project comes second and leaves the loop at once, because the
    // checks below it use the project window.
    for (const bool throughTheProject : {false, true}) {
        SCOPED_TRACE(throughTheProject ? "the project window closes" : "the invoice window closes");
        ASSERT_TRUE(w->FileMakeInvoice_Action());
        ASSERT_NE(InvoiceWindow2::instance(), nullptr);
        // Even asked for directly, the marking has to do nothing and must not claim to have been
        // done.
        InvoiceWindow2::instance()->markBilledSessions();
        EXPECT_FALSE(InvoiceWindow2::instance()->sessionsMarked);
        if (throughTheProject) {
            EXPECT_TRUE(w->close());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(InvoiceWindow2::instance(), nullptr);
            break;
        }
        EXPECT_TRUE(closeInvoice());
        EXPECT_TRUE(fakeServices().questions.isEmpty());
        EXPECT_FALSE(w->listbox1->CellCheck(0, 0));
        EXPECT_FALSE(w->exBox->CellCheck(0, 0));
        EXPECT_FALSE(w->paymentBox->CellCheck(0, 0));
        EXPECT_NE(w->exBox->Cell(0, 6), s("billed"));
        EXPECT_NE(w->paymentBox->Cell(0, 6), s("billed"));
        EXPECT_EQ(w->StaticText10->text(), sessions);
        EXPECT_EQ(w->grandTotalFld->text(), grandTotal);
    }
    EXPECT_EQ(testsupport::readFile(path), file);
}

TEST_F(InvoiceWindowTest, ClosingWithTheDataFolderGoneMakesNoFolder)
{
    logWindow* w = openProject(s("Acme - Website"));
    w->Toolbar21_Action(s("InvBtn"));
    ASSERT_NE(InvoiceWindow2::instance(), nullptr);
    // Closing normally stores the window's place in the data folder. With the folder gone this has
    // to be given up, not answered by creating the folder again.
    ASSERT_TRUE(QDir(data).removeRecursively());
    EXPECT_TRUE(closeInvoice());
    EXPECT_FALSE(QFileInfo::exists(data));
}

TEST_F(InvoiceWindowTest, ClosingResetsTheInvoiceStateButKeepsTheSectionSwitches)
{
    logWindow* w = openProject(s("Acme - Website"));
    w->Toolbar21_Action(s("PaidBtn"));
    InvoiceWindow2* inv = InvoiceWindow2::instance();
    inv->Toolbar31_Action(s("settings"));
    ASSERT_NE(inv->typeSheet(), nullptr);
    inv->typeSheet()->PopupMenu1->setCurrentIndex(1);
    EXPECT_EQ(invoiceModule::gType, s("Time Sheet"));
    EXPECT_TRUE(inv->editSetOn);
    invoiceModule::invoiceDate = QDate(2027, 1, 2);
    // The two switches are set to opposite values, so a reset of both to the same value, whichever
    // it is, would be noticed.
    Globals::gSessionsOn = false;
    Globals::gExpensesOn = true;
    EXPECT_TRUE(closeInvoice());
    EXPECT_EQ(invoiceModule::gType, s("Invoice"));
    EXPECT_TRUE(invoiceModule::tsHeading.isEmpty());
    EXPECT_FALSE(invoiceModule::invoiceDate.isValid());
    EXPECT_FALSE(Module1::gPaidInvoice);
    EXPECT_FALSE(Globals::gSessionsOn);
    EXPECT_TRUE(Globals::gExpensesOn);
}

// ---- position ------------------------------------------------------------------------------------

TEST_F(InvoiceWindowTest, TheWindowKeepsItsPlaceInItsOwnFileNeverUnderItsTitle)
{
    logWindow* w = openProject(s("Acme - Website"));
    // The project window's place, as an earlier run stored it.
    windowSpecsClass earlier;
    // The invoice window carries the project's title too. A place stored under the title would
    // therefore overwrite that of the project window, which is what this entry is here to detect.
    earlier.theName = w->windowTitle();
    earlier.theLeft = 300;
    earlier.theTop = 200;
    earlier.theWidth = 935;
    earlier.theHeight = 700;
    smartWindowsGlobals::windowSpecs << earlier;
    const QList<windowSpecsClass> specsBefore = smartWindowsGlobals::windowSpecs;
    const int projectSpec = smartWindowsGlobals::findWindowSpec(w->windowTitle());
    ASSERT_GE(projectSpec, 0);
    const windowSpecsClass projectPlace = smartWindowsGlobals::windowSpecs.at(projectSpec);

    w->Toolbar21_Action(s("InvBtn"));
    InvoiceWindow2* inv = InvoiceWindow2::instance();
    inv->setGeometry(40, 30, inv->width(), 400);
    // The geometry is read back after it is set, so the comparison is made with what the window
    // really took.
    const QRect placed = inv->geometry();
    EXPECT_TRUE(closeInvoice());

    const QString file = data + QStringLiteral("/InvWindowPosition");
    ASSERT_TRUE(QFileInfo::exists(file));
    // Three lines: left, top and height. The width is not stored, as the window opens with a fixed
    // one.
    EXPECT_EQ(platform::readLines(file), rules::placementLines({placed.x(), placed.y(), placed.height()}));
    // The project window's stored place is its own.
    EXPECT_EQ(smartWindowsGlobals::windowSpecs.size(), specsBefore.size());
    const windowSpecsClass now = smartWindowsGlobals::windowSpecs.at(projectSpec);
    EXPECT_EQ(now.theLeft, projectPlace.theLeft);
    EXPECT_EQ(now.theTop, projectPlace.theTop);
    EXPECT_EQ(now.theHeight, projectPlace.theHeight);
    EXPECT_EQ(smartWindowsGlobals::findWindowSpec(s("Invoice")), -1);

    // Opened again, it stands where it stood.
    w->Toolbar21_Action(s("InvBtn"));
    EXPECT_EQ(InvoiceWindow2::instance()->geometry().topLeft(), placed.topLeft());
    EXPECT_EQ(InvoiceWindow2::instance()->height(), placed.height());
    EXPECT_TRUE(closeInvoice());

    // A damaged file leaves the window where a new one stands.
    testsupport::writeFile(file, "12\nabc\n");
    InvoiceWindow2 fresh;
    const QRect first = fresh.geometry();
    delete InvoiceWindow2::instance();
    testsupport::writeFile(file, "");
    InvoiceWindow2 empty;
    EXPECT_EQ(empty.geometry().topLeft(), first.topLeft());
    EXPECT_GE(empty.formHeight(), rules::kMinimumHeight);
}

// ---- the preview -------------------------------------------------------------------------------

TEST_F(InvoiceWindowTest, TheSheetScrollsByTheBarAndTheWheel)
{
    logWindow* w = openProject(s("Acme - Website"));
    w->Toolbar21_Action(s("InvBtn"));
    InvoiceWindow2* inv = InvoiceWindow2::instance();
    const int maximum = inv->ScrollBar1->maximum();
    ASSERT_GT(maximum, 100);
    // The position of the sheet inside the window shows the scrolling: a larger scroll value moves
    // the sheet up.
    const QPoint home = inv->Canvas1->mapTo(inv->centralWidget(), QPoint(0, 0));
    EXPECT_EQ(home.y(), rules::kSheetTop);

    inv->ScrollBar1->setValue(300);
    EXPECT_EQ(inv->Canvas1->mapTo(inv->centralWidget(), QPoint(0, 0)).y(), rules::sheetTop(300));
    // A wheel movement of 455 moves the bar by 45, from 300 to 345, and one of 5 does not move it,
    // which fits a tenth with the remainder dropped.
    inv->Canvas1_MouseWheel(455, true);
    EXPECT_EQ(inv->ScrollBar1->value(), 345);
    inv->Canvas1_MouseWheel(5, false);
    EXPECT_EQ(inv->ScrollBar1->value(), 345);
    inv->ScrollBar1->setValue(0);
    EXPECT_EQ(inv->Canvas1->mapTo(inv->centralWidget(), QPoint(0, 0)).y(), rules::kSheetTop);

    // A taller window scrolls less; the value follows the range.
    inv->ScrollBar1->setValue(maximum);
    // The bar stands at its end when the window grows by 200, so its old value lies beyond the new
    // maximum and has to come down with it.
    inv->resize(inv->width(), inv->height() + 200);
    EXPECT_EQ(inv->ScrollBar1->maximum(), rules::scrollMaximum(inv->Canvas1->height(), inv->formHeight()));
    EXPECT_LE(inv->ScrollBar1->value(), inv->ScrollBar1->maximum());

    // A long invoice makes the sheet taller and the range longer. Sessions
    // added after the invoice was made are on the next one.
    for (int i = 0; i < 120; ++i)
        addSession(*w, "9:00 AM", "10:00 AM", "A session");
    w->updateRows();
    inv->refreshPreview();
    // The refreshed preview keeps its height, since the 120 new sessions are not on this invoice.
    // After a close and a new invoice they are, and the sheet grows.
    EXPECT_EQ(inv->Canvas1->height(), 1500);
    ASSERT_TRUE(closeInvoice());
    w->Toolbar21_Action(s("InvBtn"));
    inv = InvoiceWindow2::instance();
    ASSERT_NE(inv, nullptr);
    EXPECT_GT(inv->Canvas1->height(), 1500);
    EXPECT_EQ(inv->Canvas1->height(), int(invoiceModule::sheetHeight(w)));
    EXPECT_EQ(inv->ScrollBar1->maximum(), rules::scrollMaximum(inv->Canvas1->height(), inv->formHeight()));
}

TEST_F(InvoiceWindowTest, WatermarkColourFontAndSizeReachTheDrawing)
{
    logWindow* w = openProject(s("Acme - Website"));
    w->Toolbar21_Action(s("InvBtn"));
    InvoiceWindow2* inv = InvoiceWindow2::instance();

    inv->ComboBox1->setCurrentIndex(1);
    EXPECT_TRUE(invoiceModule::gWatermark);
    EXPECT_EQ(invoiceModule::gWatermarkText, s("Estimate"));
    EXPECT_EQ(invoiceModule::gWatermarkSize, 80);
    inv->Slider1->setValue(100);
    EXPECT_EQ(invoiceModule::gWatermarkSize, 100);
    inv->ComboBox1->setEditText(s("Draft"));
    EXPECT_EQ(invoiceModule::gWatermarkText, s("Draft"));

    // The colour picker starts from the grey; cancelling changes nothing.
    fakeServices().colorAnswers.enqueue(QColor(200, 10, 10));
    inv->Canvas6_Action();
    EXPECT_EQ(fakeServices().colorPrompts, QStringList{s("Select a Color")});
    EXPECT_EQ(fakeServices().colorStarts.value(0), QColor(230, 230, 230));
    EXPECT_EQ(invoiceModule::gWatermarkColor, QColor(200, 10, 10));
    // No colour is queued this time, which acts as Cancel. The picker starts from the colour
    // chosen before, and that colour stays.
    inv->Canvas6_Action();
    EXPECT_EQ(fakeServices().colorStarts.value(1), QColor(200, 10, 10));
    EXPECT_EQ(invoiceModule::gWatermarkColor, QColor(200, 10, 10));

    // Records the drawing calls in place of painting, so the colour and size of the watermark can
    // be read from the operation that drew it.
    platform::RecordingGraphics g;
    invoiceModule::makeInvoice3(g);
    const platform::DrawOp* mark = g.findText(s("Draft"));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->color, QColor(200, 10, 10));
    EXPECT_EQ(mark->size, 100);

    // The fonts are the installed ones; the start-up step shows the default
    // without giving it to the project.
    EXPECT_EQ(inv->PopupMenu1->count(), fakeServices().fonts.size());
    // Written in lower case on purpose: the menu has to find "Times" whatever the case of the
    // stored name.
    PrefsModule::gInvoiceFont = "times";
    PrefsModule::gInvoiceFontSize = 11;
    inv->AddtoRecentTimer_Action();
    EXPECT_EQ(inv->PopupMenu1->currentText(), s("Times"));
    EXPECT_EQ(inv->PopupMenu2->currentText(), s("11"));
    // An empty font and a size of 0 mean that the project has no choice of its own. Showing the
    // default must leave them so, or a later change of the default would no longer reach this
    // project.
    EXPECT_TRUE(w->thisInvoiceFont.isEmpty());
    EXPECT_EQ(w->thisInvoiceFontSize, 0);

    // (After a watermark the renderer goes on in the default size.)
    invoiceModule::gWatermark = false;
    inv->PopupMenu1->setCurrentIndex(0);
    inv->PopupMenu2->setCurrentIndex(3);
    // Picked in the menus, as against shown at start-up, the font and size are stored with the
    // project and used for the next drawing.
    EXPECT_EQ(w->thisInvoiceFont, s("Courier"));
    EXPECT_EQ(w->thisInvoiceFontSize, 12);
    platform::RecordingGraphics h;
    invoiceModule::makeInvoice3(h);
    const platform::DrawOp* client = h.findText(s("Client: ") + w->myClientName);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->font, s("Courier"));
    EXPECT_EQ(client->size, 12);

    // A font this computer does not list leads the list, once, and is shown.
    w->thisInvoiceFont.clear();
    PrefsModule::gInvoiceFont = "Lucida Grande";
    // Run twice, because the step that adds the unknown font must recognise its own entry and not
    // add another one.
    for (int again = 0; again < 2; ++again) {
        inv->AddtoRecentTimer_Action();
        EXPECT_EQ(inv->PopupMenu1->currentText(), s("Lucida Grande"));
        EXPECT_EQ(inv->PopupMenu1->count(), fakeServices().fonts.size() + 1);
    }
    EXPECT_TRUE(w->thisInvoiceFont.isEmpty());
}

// ---- toolbar ------------------------------------------------------------------------------------

TEST_F(InvoiceWindowTest, TheDateSheetSetsTheInvoiceDateOnlyOnOk)
{
    logWindow* w = openProject(s("Acme - Website"));
    w->Toolbar21_Action(s("InvBtn"));
    InvoiceWindow2* inv = InvoiceWindow2::instance();
    inv->Toolbar31_Action(s("dateEdit"));
    editInvoiceDateWindow* sheet = inv->dateWindow();
    ASSERT_NE(sheet, nullptr);
    // The same command in capitals: names are compared without regard to case, and a sheet that is
    // already open is kept.
    inv->Toolbar31_Action(s("DATEEDIT"));
    EXPECT_EQ(inv->dateWindow(), sheet); // one at a time
    EXPECT_EQ(sheet->DateControl1->dateValue(), QDate(2026, 12, 13)); // today

    sheet->DateControl1->setDateValue(QDate(2027, 3, 4));
    sheet->PushButton2->click(); // Cancel
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(inv->dateWindow(), nullptr);
    // An invalid date means that none was chosen. The cancelled 4 March must not be found here,
    // nor as the starting date of the sheet opened next.
    EXPECT_FALSE(invoiceModule::invoiceDate.isValid());

    inv->Toolbar31_Action(s("dateEdit"));
    sheet = inv->dateWindow();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->DateControl1->dateValue(), QDate(2026, 12, 13));
    sheet->DateControl1->setDateValue(QDate(2027, 3, 4));
    // Another project in front meanwhile: the invoice stays with its own.
    logWindow* other = openProject(s("Bolt - Shop"));
    // A different project is put in front while the sheet is open, so an OK that looked for its
    // project through the front window would change the wrong one.
    Module1::gFrontLogWindow = other;
    sheet->PushButton1->click(); // OK
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(invoiceModule::invoiceDate, QDate(2027, 3, 4));
    EXPECT_EQ(inv->myParent(), w);
    platform::RecordingGraphics g;
    invoiceModule::makeInvoice3(g);
    EXPECT_NE(g.findText(s("Mar 4, 2027")), nullptr);
    EXPECT_NE(g.findText(s("Client: Acme")), nullptr);
}

TEST_F(InvoiceWindowTest, TheTypeSheetSetsTheHeading)
{
    logWindow* w = openProject(s("Acme - Website"));
    w->Toolbar21_Action(s("InvBtn"));
    InvoiceWindow2* inv = InvoiceWindow2::instance();
    inv->Toolbar31_Action(s("settings"));
    InvSettings* sheet = inv->typeSheet();
    ASSERT_NE(sheet, nullptr);
    // isHidden() reports whether the field itself was hidden and, unlike isVisible(), does not
    // depend on the sheet being on screen.
    EXPECT_TRUE(sheet->TextField1->isHidden());
    sheet->PopupMenu1->setCurrentIndex(1);
    EXPECT_FALSE(sheet->TextField1->isHidden());
    EXPECT_EQ(invoiceModule::tsHeading, s("Time Sheet"));
    sheet->TextField1->setText(s("Weekly hours"));
    EXPECT_EQ(invoiceModule::tsHeading, s("Weekly hours"));
    sheet->PopupMenu1->setCurrentIndex(0);
    EXPECT_TRUE(sheet->TextField1->isHidden());
    EXPECT_EQ(invoiceModule::tsHeading, s("Weekly hours"));
    // Choosing the time sheet anew sets its default heading, while the field keeps the text typed
    // before. Typing in the field then sets the heading once more.
    sheet->PopupMenu1->setCurrentIndex(1);
    EXPECT_EQ(invoiceModule::tsHeading, s("Time Sheet"));
    EXPECT_EQ(sheet->TextField1->text(), s("Weekly hours"));
    sheet->TextField1->setText(s("Hours of the week"));
    sheet->PushButton3->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(inv->typeSheet(), nullptr);
    platform::RecordingGraphics g;
    invoiceModule::makeInvoice3(g);
    EXPECT_NE(g.findText(s("Hours of the week")), nullptr);

    // Cancel puts back what the sheet found.
    inv->Toolbar31_Action(s("settings"));
    sheet = inv->typeSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->PopupMenu1->setCurrentIndex(1);
    sheet->TextField1->setText(s("Something else"));
    sheet->PushButton2->click();
    EXPECT_EQ(invoiceModule::tsHeading, s("Hours of the week"));
    EXPECT_EQ(invoiceModule::gType, s("Invoice"));
}

TEST_F(InvoiceWindowTest, TheTypeSheetShowsTheTypeInForceAndAnInvoiceHasNoTimeSheetHeading)
{
    logWindow* w = openProject(s("Acme - Website"));
    w->Toolbar21_Action(s("InvBtn"));
    InvoiceWindow2* inv = InvoiceWindow2::instance();
    // Opens the sheet, picks a type, types a heading if one is given and confirms with OK. A null
    // heading leaves the field alone. The deletion of the sheet is carried out before returning,
    // so the next call gets a new one.
    const auto choose = [inv](int type, const char* heading) {
        inv->Toolbar31_Action(s("settings"));
        InvSettings* sheet = inv->typeSheet();
        EXPECT_NE(sheet, nullptr);
        if (!sheet)
            return;
        sheet->PopupMenu1->setCurrentIndex(type);
        if (heading)
            sheet->TextField1->setText(s(heading));
        sheet->PushButton3->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const auto headingDrawn = [] {
        platform::RecordingGraphics g;
        invoiceModule::makeInvoice3(g);
        return g.findText(s("Weekly hours")) != nullptr;
    };
    choose(1, "Weekly hours");
    ASSERT_TRUE(headingDrawn());

    // Opened again after drawings, the sheet shows the time sheet with its
    // heading; OK keeps both.
    inv->Toolbar31_Action(s("settings"));
    InvSettings* sheet = inv->typeSheet();
    ASSERT_NE(sheet, nullptr);
    // The drawing in between must not lose the chosen type: the sheet opens on what is in force,
    // and confirming it unchanged changes nothing.
    EXPECT_EQ(sheet->PopupMenu1->currentIndex(), 1);
    EXPECT_EQ(sheet->TextField1->text(), s("Weekly hours"));
    sheet->PushButton3->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(headingDrawn());

    // The user goes back to an invoice: it is mailed without the heading.
    choose(0, nullptr);
    EXPECT_FALSE(headingDrawn());
    EXPECT_TRUE(invoiceModule::tsHeading.isEmpty());
}

TEST_F(InvoiceWindowTest, CopyPutsTheWholeSheetOnTheClipboard)
{
    logWindow* w = openProject(s("Acme - Website"));
    fill(*w);
    w->Toolbar21_Action(s("InvBtn"));
    InvoiceWindow2* inv = InvoiceWindow2::instance();
    // Scrolled to the end first, so a copy of merely the visible part would come out different
    // from the full picture.
    inv->ScrollBar1->setValue(inv->ScrollBar1->maximum());
    inv->Toolbar31->click(s("copyInv"));
    EXPECT_EQ(fakeServices().messages, QStringList{s("Invoice copied and ready to paste.")});
    const QImage copied = fakeServices().clipboardImage;
    EXPECT_EQ(copied.size(), QSize(601, 1500));
    EXPECT_EQ(copied, invoiceModule::invoicePicture(w));

    // "Help" does nothing; the info item explains the PDF road.
    fakeServices().messages.clear();
    inv->Toolbar31_Action(s("ToolItem2"));
    EXPECT_TRUE(fakeServices().messages.isEmpty());
    inv->Toolbar31->click(s("helpBtn"));
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_TRUE(fakeServices().messages.first().startsWith(s("To save the invoice as a PDF document")));
    // It names what the print dialog shows: a PDF printer, not a PDF menu.
    EXPECT_TRUE(fakeServices().messages.first().contains(s("'Print to File (PDF)'")));
    EXPECT_FALSE(fakeServices().messages.first().contains(s("PDF menu")));
    inv->Toolbar31_Action(s("saveInv"));
    // The save command leaves the project's invoice number in the text clipboard.
    EXPECT_EQ(fakeServices().clipboard, s("1042"));
}

TEST_F(InvoiceWindowTest, PrintingGivesAPdfOfTheInvoiceAndAlwaysEnds)
{
    logWindow* w = openProject(s("Acme - Website"));
    fill(*w);
    w->Toolbar21_Action(s("InvBtn"));
    InvoiceWindow2* inv = InvoiceWindow2::instance();
    const QString pdf = testsupport::makeTempFolder() + QStringLiteral("/invoice.pdf");
    // A queued file makes the print dialog accept and print there. With none queued, as in the
    // second print below, the dialog counts as cancelled.
    fakeServices().printFiles.enqueue(pdf);
    inv->Toolbar31->click(s("printInv"));
    // The flag has to be off again after a finished print as well as after a cancelled one, since
    // the preview uses the same drawing code.
    EXPECT_FALSE(invoiceModule::printingOn);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(pdftest::qpdfProblems(pdf), QString());
    const QString text = testsupport::pdfText(pdf).simplified();
    for (const char* expected : {"Client: Acme", "Project: Website", "Invoice # 1042", "Design of the home page",
                                 "Train ticket", "Amount Due = $218.00"})
        EXPECT_TRUE(text.contains(s(expected))) << expected << "\n" << text.toStdString();
    // The session that was billed before this invoice is not charged again.
    EXPECT_FALSE(text.contains(s("Work invoiced last month")));

    // Cancelled: nothing printed, and the preview does not stay in print mode.
    inv->Toolbar31->click(s("printInv"));
    EXPECT_EQ(fakeServices().printDialogs, 2);
    EXPECT_FALSE(invoiceModule::printingOn);
    EXPECT_TRUE(fakeServices().messages.isEmpty());
}

// A printer dialog during which something else happens, as events run
// while a real one is open.
class BusyPrintDialog : public FakeServices {
public:
    // Run while the dialog is open, before it gives its answer. Left empty, the dialog behaves
    // like the ordinary fake.
    std::function<void()> meanwhile;
    bool printDialog(QPrinter& printer, QWidget* parent) override
    {
        if (meanwhile)
            meanwhile();
        return FakeServices::printDialog(printer, parent);
    }
};

TEST_F(InvoiceWindowTest, APrintWhoseProjectClosedMeanwhileStartsNoJobAndSaysSo)
{
    auto services = std::make_unique<BusyPrintDialog>();
    // The reference is taken before ownership moves to the platform, and the object stays at the
    // same address. The test goes on through this name to reach the extra member.
    BusyPrintDialog& fake = *services;
    platform::setServices(std::move(services));
    const QString folder = testsupport::makeTempFolder();
    // The project window may be merely closed or also deleted while the dialog is open, and the
    // dialog may still be accepted afterwards. printInvoice2() has to notice all three once the
    // dialog returns.
    const struct {
        const char* project;
        bool deleted;  // the closed window is deleted too
        bool accepted; // the dialog is accepted (else it ends as when its parent goes with it)
    } cases[] = {
        {"Acme - Website", false, true},
        {"Bolt - Shop", true, true},
        {"Cole - Shed", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.project);
        fake.messages.clear();
        logWindow* w = openProject(s(c.project));
        fill(*w);
        w->Toolbar21_Action(s("InvBtn"));
        InvoiceWindow2* inv = InvoiceWindow2::instance();
        ASSERT_NE(inv, nullptr);
        const QString pdf = folder + u'/' + s(c.project) + QStringLiteral(".pdf");
        if (c.accepted)
            fake.printFiles.enqueue(pdf);
        // A guarded pointer, because the window can be deleted inside the dialog; it becomes null
        // then, and that is checked below.
        QPointer<logWindow> project(w);
        // Captures the loop's locals by reference, so it must not outlive the round. It is emptied
        // at the end of each one.
        fake.meanwhile = [&] {
            // The invoice window closes with its project.
            EXPECT_TRUE(project->close());
            if (c.deleted)
                delete project.data();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        inv->printInvoice2();
        EXPECT_EQ(InvoiceWindow2::instance(), nullptr);
        EXPECT_EQ(project.isNull(), c.deleted);
        // Even with the dialog accepted no file may appear: the project has to be checked before
        // the print job is started, not after.
        EXPECT_FALSE(QFileInfo::exists(pdf));
        EXPECT_FALSE(invoiceModule::printingOn);
        EXPECT_EQ(fake.messages, QStringList{s("The invoice was not printed.")});
        fake.meanwhile = nullptr;
    }
}

TEST_F(InvoiceWindowTest, ThePdfFileIsOnePageOfTheWholeSheet)
{
    logWindow* w = openProject(s("Acme - Website"));
    fill(*w);
    // A slash cannot stand in a file name, so the answer queued below writes the number with a
    // hyphen.
    w->invNumFld->setText(s("2026/07"));
    w->Toolbar21_Action(s("InvBtn"));
    InvoiceWindow2* inv = InvoiceWindow2::instance();
    const QString folder = testsupport::makeTempFolder();

    inv->savePDF(); // cancelled: nothing written, nothing said
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_TRUE(fakeServices().messages.isEmpty());

    const QString pdf = folder + QStringLiteral("/Invoice # 2026-07.pdf");
    fakeServices().fileAnswers.enqueue(pdf);
    inv->savePDF();
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(pdftest::qpdfProblems(pdf), QString());
    EXPECT_EQ(testsupport::pdfPageCount(pdf), 1);
    // The page is as tall as the sheet, 1500, so the invoice stays in one piece and is not cut
    // into paper pages.
    EXPECT_EQ(testsupport::pdfPageSize(pdf), QSizeF(612, 1500));
    EXPECT_TRUE(fakeServices().messages.isEmpty());

    // The folder in this path does not exist. The writing has to fail with a message and not
    // create the folder.
    fakeServices().fileAnswers.enqueue(folder + QStringLiteral("/missing/folder/x.pdf"));
    inv->savePDF();
    EXPECT_EQ(fakeServices().messages, QStringList{s("There was a problem creating the PDF document.")});

    // The explanation's cancel button prints nothing.
    fakeServices().answers.enqueue(0);
    // Answer 0 leaves the explanation without printing; answer 1 goes on to the print dialog,
    // which is then counted once.
    inv->doLegacySave();
    EXPECT_EQ(fakeServices().printDialogs, 0);
    fakeServices().answers.enqueue(1);
    inv->doLegacySave();
    EXPECT_EQ(fakeServices().printDialogs, 1);
}

// ---- mail --------------------------------------------------------------------------------------

class InvoiceMail : public InvoiceWindowTest {
protected:
    // The base set-up runs first, since it resets the preferences and the data folder that the
    // clients are added to. The first client is to be found by company despite the different case
    // of "ACME", and its address is padded with spaces to test the trimming; the second is found
    // by name.
    void SetUp() override
    {
        InvoiceWindowTest::SetUp();
        ClientClass c;
        c.ClientName = "Jane Roe";
        c.ClientCompany = "ACME";
        c.ClientEmail = "  jane@acme.test ";
        PrefsModule::addClient(c);
        ClientClass other;
        other.ClientName = "Bob Stone";
        other.ClientEmail = "bob@stone.test";
        PrefsModule::addClient(other);
    }
};

TEST_F(InvoiceMail, TheInvoiceGoesToTheProjectsClientAsAJpegOfTheWholeSheet)
{
    Globals::gSetSent = true;
    logWindow* w = openProject(s("Acme - Website"), "Begun");
    fill(*w);
    // Eighty more sessions make the sheet taller than its minimum of 1500, so a picture cut at
    // that height would be noticed.
    for (int i = 0; i < 80; ++i)
        addSession(*w, "9:00 AM", "10:00 AM", "A session");
    w->updateRows();
    w->Toolbar21_Action(s("InvBtn"));
    InvoiceWindow2* inv = InvoiceWindow2::instance();
    inv->Toolbar31->click(s("mailInv"));

    ASSERT_EQ(fakeServices().mails.size(), 1);
    const platform::MailMessage m = fakeServices().mails.first();
    EXPECT_EQ(m.to, s("jane@acme.test"));
    EXPECT_EQ(m.subject, s("Invoice: #1042  Acme - Website"));
    EXPECT_TRUE(m.body.isEmpty());
    const QString file = mailedFile(m);
    ASSERT_TRUE(QFileInfo(file).isFile());
    EXPECT_EQ(QFileInfo(file).fileName(), s("Invoice.jpg"));
    EXPECT_TRUE(file.startsWith(InvoiceWindow2::mailFolder()));
    // The file's own mark says JPEG.
    EXPECT_TRUE(testsupport::readFile(file).startsWith(QByteArray("\xFF\xD8\xFF")));
    // The format is named explicitly, so the picture is decoded as JPEG whatever the file name
    // suggests.
    QImageReader reader(file, "jpeg");
    const QImage picture = reader.read();
    EXPECT_EQ(picture.width(), 601);
    EXPECT_GT(picture.height(), 1500); // the whole invoice, nothing cut
    EXPECT_EQ(picture.height(), int(invoiceModule::sheetHeight(w)));
    // JPEG has no transparency, so an unpainted background would come out black. The compression
    // is lossy, hence a limit close to white and not an exact colour.
    EXPECT_GT(picture.pixelColor(590, 20).lightness(), 245); // white, not black
    // The project was opened under "Acme"; after the mail it carries the client's name as the
    // client list spells it.
    EXPECT_EQ(w->myClientName, s("ACME"));
    EXPECT_TRUE(fakeServices().trashed.isEmpty());

    // Sent as of today, and saved so.
    EXPECT_EQ(w->theStatus, s("Invoice Sent"));
    EXPECT_EQ(w->statusText->text(), s("Invoice Sent"));
    EXPECT_EQ(w->statusDate, s("2026-12-13"));
    EXPECT_EQ(w->myBegunDate.date(), stored(*w).begunDate); // the begun date is not overwritten
    const projectfile::ProjectData d = stored(*w);
    EXPECT_EQ(d.status, s("Invoice Sent"));
    EXPECT_EQ(d.statusDate, s("2026-12-13"));

    // A second mail has its own picture; the first stays for its composer.
    inv->Toolbar31->click(s("mailInv"));
    ASSERT_EQ(fakeServices().mails.size(), 2);
    // Composers may still be reading the first picture, so the second mail must not write over it.
    // Both stay until removeMailedPictures() is called.
    EXPECT_NE(mailedFile(fakeServices().mails.at(1)), file);
    EXPECT_TRUE(QFileInfo(file).isFile());
    // Until the application quits.
    InvoiceWindow2::removeMailedPictures();
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(InvoiceMail, AnAddressWithAQuotedDisplayNameReachesTheComposerAsTyped)
{
    ASSERT_TRUE(testsupport::ComposerStandIn::xdgEmailInstalled());
    // The comma inside the quotes belongs to the name. Split there, the address would become two
    // recipients.
    const QString typed = s("\"Roe, Jane\" <jane@acme.test>");
    // Goes through the stored clients by reference, so the change is made in the list the invoice
    // looks the client up in.
    for (ClientClass& c : PrefsModule::clientClassData)
        if (c.ClientCompany == s("ACME"))
            c.ClientEmail = typed;
    logWindow* w = openProject(s("Acme - Website"), "Begun");
    fill(*w);
    w->Toolbar21_Action(s("InvBtn"));
    InvoiceWindow2::instance()->Toolbar31->click(s("mailInv"));
    ASSERT_EQ(fakeServices().mails.size(), 1);
    EXPECT_EQ(fakeServices().mails.first().to, typed);
    // Through the real xdg-email: one recipient, as typed.
    testsupport::ComposerStandIn composer;
    const QString mailto = composer.composed(fakeServices().mails.first());
    EXPECT_EQ(testsupport::mailtoRecipients(mailto), QStringList{typed}) << mailto.toStdString();
    EXPECT_EQ(testsupport::mailtoFields(mailto).value(s("subject")), s("Invoice: #1042  Acme - Website"));
}

TEST_F(InvoiceMail, APaidInvoiceMakesTheProjectPaidAsOfToday)
{
    // The setting for sent invoices is off, which shows that the change to Paid does not depend on
    // it.
    Globals::gSetSent = false;
    logWindow* w = openProject(s("Bob Stone - Garden"), "Overdue");
    w->Toolbar21_Action(s("PaidBtn"));
    InvoiceWindow2::instance()->doLegacyPDF_JPEG();
    ASSERT_EQ(fakeServices().mails.size(), 1);
    EXPECT_EQ(fakeServices().mails.first().to, s("bob@stone.test"));
    EXPECT_EQ(fakeServices().mails.first().subject, s("Payment Received - Thank You"));
    EXPECT_EQ(w->theStatus, s("Paid"));
    const projectfile::ProjectData d = stored(*w);
    EXPECT_EQ(d.status, s("Paid"));
    EXPECT_EQ(d.statusDate, s("2026-12-13"));
    EXPECT_EQ(d.paidDate, QDate(2026, 12, 13));
}

// A Paid project stays paid, as of the day it was paid, whichever invoice
// of it is mailed: turned Invoice Sent, it would fall out of the annual
// report of the year it was paid in.
TEST_F(InvoiceMail, APaidProjectStaysPaidWhenItsInvoiceIsMailed)
{
    Globals::gSetSent = true;
    logWindow* w = openProject(s("Acme - Website"), "Paid", [](projectfile::ProjectData& d) {
        d.paidDate = QDate(2026, 11, 1);
        // One billed session of an hour and a half at 60, so the annual report has exactly 90 to
        // show for this project.
        projectfile::Row r = projectfile::emptyRow(projectfile::kSessionColumns);
        r.cells = QStringList{"2026-10-05", "9:00 AM", "10:30 AM", "0", "1:30", "60.00", "90.00", "Design", "90",
                              "billed", "", "", ""};
        r.checked = true;
        d.sessions = {r};
    });
    ASSERT_TRUE(w);
    // Builds the annual report from the project files and not from the open window, so it shows
    // what a mail has really left on disk.
    const auto paidIn2026 = [this] {
        return annualReport::makeRows(
            projectfile::readAllProjectValues(reports::projectFiles(data), annualReport::valueRequest()), s("Paid"),
            s("2026"));
    };
    ASSERT_EQ(paidIn2026().size(), 1u);
    ASSERT_DOUBLE_EQ(paidIn2026().front().total, 90);

    for (const char* kind : {"InvBtn", "PaidBtn"}) {
        w->Toolbar21_Action(s(kind));
        InvoiceWindow2::instance()->doLegacyPDF_JPEG();
        EXPECT_EQ(w->theStatus, s("Paid")) << kind;
        EXPECT_EQ(w->statusText->text(), s("Paid")) << kind;
        EXPECT_EQ(w->statusDate, s("2026-11-01")) << kind;
        // Saved once more before reading, so a status changed in the window but not yet written
        // would reach the file and be noticed.
        w->saveTheData();
        const projectfile::ProjectData saved = stored(*w);
        EXPECT_EQ(saved.status, s("Paid")) << kind;
        EXPECT_EQ(saved.statusDate, s("2026-11-01")) << kind;
        EXPECT_EQ(saved.paidDate, QDate(2026, 11, 1)) << kind;
        const std::vector<annualReport::Row> rows = paidIn2026();
        ASSERT_EQ(rows.size(), 1u) << kind;
        EXPECT_DOUBLE_EQ(rows.front().total, 90) << kind;
        EXPECT_EQ(rows.front().date, s("2026-11-01")) << kind;
        EXPECT_TRUE(closeInvoice()) << kind;
    }
    EXPECT_EQ(fakeServices().mails.size(), 2);
}

TEST_F(InvoiceMail, AStatusThatCannotBeSavedIsToldEvenAfterAnEarlierFailure)
{
    Globals::gSetSent = true;
    logWindow* w = openProject(s("Acme - Website"), "Begun");
    w->Toolbar21_Action(s("InvBtn"));
    // An automatic save has failed and said so once.
    PrefsModule::gDataFolder.clear();
    fakeServices().messages.clear();
    EXPECT_FALSE(w->saveTheData());
    ASSERT_EQ(fakeServices().messages.size(), 1);
    InvoiceWindow2::instance()->doLegacyPDF_JPEG();
    ASSERT_EQ(fakeServices().mails.size(), 1);
    EXPECT_EQ(w->theStatus, s("Invoice Sent"));
    // The file still holds the old status: the user hears of it.
    EXPECT_EQ(fakeServices().messages, (QStringList{s("This project could not be saved."),
                                                     s("This project could not be saved.")}));
    PrefsModule::gDataFolder = data;
}

TEST_F(InvoiceMail, TheStatusStaysWhenTheSettingIsOffOrTheComposerFails)
{
    Globals::gSetSent = false;
    logWindow* w = openProject(s("Acme - Website"), "In Progress");
    w->Toolbar21_Action(s("InvBtn"));
    InvoiceWindow2* inv = InvoiceWindow2::instance();
    inv->doLegacyPDF_JPEG();
    EXPECT_EQ(fakeServices().mails.size(), 1);
    EXPECT_EQ(w->theStatus, s("In Progress"));

    Globals::gSetSent = true;
    // A failing composer records no mail, so the count stays at the one from before. The status
    // may change only after the hand-over has succeeded.
    fakeServices().mailFails = true;
    inv->doLegacyPDF_JPEG();
    EXPECT_EQ(fakeServices().mails.size(), 1);
    EXPECT_EQ(w->theStatus, s("In Progress"));
    EXPECT_EQ(stored(*w).status, s("In Progress"));
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_EQ(fakeServices().messages.first(), s("The invoice could not be handed to a mail program."));
}

// A client address that no mail program can take is refused before the
// picture is made or anything is composed; the status stays.
TEST_F(InvoiceMail, AnAddressWithALineBreakIsRefusedBeforeComposing)
{
    Globals::gSetSent = true;
    for (ClientClass& c : PrefsModule::clientClassData)
        if (c.ClientCompany == s("ACME"))
            c.ClientEmail = s("jane@acme.test\r\nBcc: eve@x.test");
    logWindow* w = openProject(s("Acme - Website"), "Begun");
    w->Toolbar21_Action(s("InvBtn"));
    InvoiceWindow2::instance()->doLegacyPDF_JPEG();
    EXPECT_TRUE(fakeServices().mails.isEmpty());
    EXPECT_EQ(fakeServices().messages, QStringList{s("The invoice could not be mailed.")});
    EXPECT_EQ(w->theStatus, s("Begun"));
    // The missing folder shows that the address is checked before the picture is written.
    EXPECT_FALSE(QFileInfo::exists(InvoiceWindow2::mailFolder()));
}

TEST_F(InvoiceMail, WithoutAMatchingClientTheUserGivesTheAddress)
{
    Globals::gSetSent = true;
    logWindow* w = openProject(s("Nobody Known - Website"), "Begun");
    w->Toolbar21_Action(s("InvBtn"));
    InvoiceWindow2* inv = InvoiceWindow2::instance();

    // Cancelled: nothing mailed, written or changed.
    inv->doLegacyPDF_JPEG();
    EXPECT_EQ(fakeServices().questions.size(), 1);
    EXPECT_TRUE(fakeServices().mails.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(InvoiceWindow2::mailFolder()));
    EXPECT_EQ(w->theStatus, s("Begun"));
    // A project without a matching client keeps the name from its title, also after an address has
    // been typed and the mail has gone out.
    EXPECT_EQ(w->myClientName, s("Nobody Known"));

    fakeServices().textAnswers.enqueue(s(" someone@example.test "));
    inv->doLegacyPDF_JPEG();
    ASSERT_EQ(fakeServices().mails.size(), 1);
    EXPECT_EQ(fakeServices().mails.first().to, s("someone@example.test")); // never the first client's
    EXPECT_EQ(w->myClientName, s("Nobody Known"));
    EXPECT_EQ(w->theStatus, s("Invoice Sent"));
}

TEST_F(InvoiceMail, ACancelledSwitchKeepsTheOpenInvoicesKindAndItsMail)
{
    Globals::gAutoCheck = "ask";
    Globals::gSetSent = false;
    logWindow* a = openProject(s("Acme - Website"), "Begun");
    logWindow* b = openProject(s("Bob Stone - Garden"));
    // The order of the rows matters. The first leaves project a at Begun, because the setting for
    // sent invoices is off; the second mails a paid invoice and makes it Paid for good.
    const struct {
        const char* shown;     // the open invoice of a
        const char* requested; // b's request, whose question is cancelled
        bool paid;
        const char* subject;
        const char* status;
    } cases[] = {
        {"InvBtn", "PaidBtn", false, "Invoice: #1042  Acme - Website", "Begun"},
        {"PaidBtn", "InvBtn", true, "Payment Received - Thank You", "Paid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        fakeServices().mails.clear();
        a->Toolbar21_Action(s(c.shown));
        fakeServices().answers.enqueue(kCancel);
        b->Toolbar21_Action(s(c.requested));
        InvoiceWindow2* inv = InvoiceWindow2::instance();
        ASSERT_NE(inv, nullptr);
        EXPECT_EQ(inv->myParent(), a);
        // The request from b must not change the kind before a's invoice has agreed to close.
        // Otherwise the mail below would go out with the wrong subject and set the wrong status.
        EXPECT_EQ(Module1::gPaidInvoice, c.paid);

        inv->doLegacyPDF_JPEG();
        ASSERT_EQ(fakeServices().mails.size(), 1);
        EXPECT_EQ(fakeServices().mails.first().subject, s(c.subject));
        EXPECT_EQ(a->theStatus, s(c.status));
        EXPECT_EQ(stored(*a).status, s(c.status));
        EXPECT_EQ(b->theStatus, s("Begun"));

        fakeServices().answers.enqueue(kDontCheck);
        EXPECT_TRUE(closeInvoice());
    }
}

TEST_F(InvoiceMail, AClientWithoutAnAddressGetsAMessageToFillIn)
{
    ClientClass c;
    c.ClientName = "Mia Quiet";
    PrefsModule::addClient(c);
    logWindow* w = openProject(s("Mia Quiet - Logo"));
    w->Toolbar21_Action(s("InvBtn"));
    InvoiceWindow2::instance()->doLegacyPDF_JPEG();
    // The client is known and merely has no address, so the user is not asked; the mail goes to
    // the composer with an empty recipient.
    EXPECT_TRUE(fakeServices().questions.isEmpty());
    ASSERT_EQ(fakeServices().mails.size(), 1);
    EXPECT_TRUE(fakeServices().mails.first().to.isEmpty());
    EXPECT_EQ(fakeServices().mails.first().attachments.size(), 1);
    // No argument for the mail program may hold an address, neither an invented one nor that of
    // another client.
    EXPECT_TRUE(platform::mailArguments(fakeServices().mails.first()).filter(s("@")).isEmpty());
}

TEST_F(InvoiceWindowTest, ALogoutAsksNothingOfTheInvoiceAndSavesItsProjectAsItStands)
{
    // The invoice would ask whether to check its items as billed; a logout
    // waits on no question, and the project's last edit is saved all the
    // same, nothing marked that the user did not mark.
    Globals::gAutoCheck = "ask";
    logWindow* w = openProject(s("Acme - Website"));
    fill(*w);
    w->Toolbar21_Action(s("InvBtn"));
    ASSERT_NE(InvoiceWindow2::instance(), nullptr);
    w->notesFld->setPlainText(s("Written as the session ended"));
    // The path is taken before the application ends, because the window need not be there
    // afterwards.
    const QString file = w->myProjectFile;
    fakeServices().questions.clear();
    // Should the question be asked after all, this answer would mark the rows, and the last check
    // of the test would fail along with the one on the questions.
    fakeServices().answers.enqueue(kCheck); // were it asked
    app->Event_Terminate();
    EXPECT_TRUE(fakeServices().questions.isEmpty()) << fakeServices().questions.join(" | ").toStdString();
    const projectfile::ProjectData d = projectfile::readProjectFile(file, {});
    EXPECT_EQ(d.notes, s("Written as the session ended"));
    EXPECT_FALSE(d.sessions.value(0).checked);
}
