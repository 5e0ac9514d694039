// The project window's export commands: the Export Data window and its
// options, the text report to a file and to the clipboard, the totals
// line, the payment-received message, and the save dialog that settles an
// export file's extension.

#include "FakeServices.h"
#include "MailComposerStandIn.h"
#include "TestSupport.h"

#include "exchange/ExportWindow2.h"
#include "exchange/PaymentMail.h"
#include "exchange/copiedWindow.h"
#include "platform/Files.h"
#include "platform/ListBox.h"
#include "platform/Services.h"
#include "platform/Windows.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds one session row whose figures agree with each other: 9:00 to 10:30 is 1:30, and 1.5 hours
// at 60.00 make 90.00. The exports below print these cells literally, so a change here must be
// carried into their expected lines. Cells 8 and 10 to 12 stay null strings.
QStringList sessionCells(const QString& description)
{
    QStringList c(13);
    c[0] = QStringLiteral("2026-12-01");
    c[1] = QStringLiteral("9:00 AM");
    c[2] = QStringLiteral("10:30 AM");
    c[3] = QStringLiteral("0");
    c[4] = QStringLiteral("1:30");
    c[5] = QStringLiteral("60.00");
    c[6] = QStringLiteral("90.00");
    c[7] = description;
    c[9] = QStringLiteral("notbilled");
    return c;
}

// Each test gets a fresh project window holding one session, made the front window, and an output
// folder of its own. The dialogs, messages, clipboard and mails go through fakeServices(): a test
// queues the answers first, runs the command, then compares what was recorded.
class ExportCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<logWindow>();
        window->setWindowTitle(QStringLiteral("Acme Ltd - Website"));
        window->myClientName = QStringLiteral("Acme Ltd");
        window->myProjectName = QStringLiteral("Website");
        window->listbox1->AddRow(sessionCells(QStringLiteral("Design")));
        window->invNumFld->setText(QStringLiteral("INV-7"));
        // ExportWindow2::showWindow() is handed no project window, so this one has to be made the
        // front one before a test opens the export window.
        Module1::gFrontLogWindow = window.get();
        out = testsupport::makeTempFolder(QStringLiteral("out"));
    }
    void TearDown() override
    {
        // A test may leave either window open, or have closed it already. A pointer that comes
        // back null is harmless, since deleting null does nothing. The casts give both pointers
        // one type, which the braced list in a range-for needs.
        for (QWidget* w : {static_cast<QWidget*>(platform::existing<ExportWindow2>()),
                           static_cast<QWidget*>(platform::existing<copiedWindow>())})
            delete w;
        window.reset();
    }

    // The client list holds this one client.
    static void onlyClient(const QString& name, const QString& company, const QString& email)
    {
        // The record list and clientCount are separate values and the lookup goes by the count, so
        // the two are always set together here. An empty company makes the lookup compare the
        // client's name instead.
        ClientClass c;
        c.ClientName = name;
        c.ClientCompany = company;
        c.ClientEmail = email;
        PrefsModule::clientClassData = {c};
        PrefsModule::clientCount = 1;
    }

    // Every export option on, as a user who ticked everything left them.
    static void setEveryOption(bool on)
    {
        // Passing false clears the same flags, which lets a test start from the opposite of what
        // it expects. The delimiter is a string and is left alone, so tests that depend on it set
        // it themselves.
        for (bool* flag : {&Globals::gExClient, &Globals::gExProject, &Globals::gInvNum, &Globals::gExDate,
                           &Globals::gExStart, &Globals::gExEnd, &Globals::gExRate, &Globals::gExTime,
                           &Globals::gExAmount, &Globals::gExDescription, &Globals::gExExpenses,
                           &Globals::gExFlatRates, &Globals::gExPayments, &Globals::gExHeadings,
                           &Globals::gExTotals})
            *flag = on;
    }

    // The name is relative to the test's output folder and must include the extension the export
    // added: a dialog answer of "data" is read back as "data.csv".
    QString read(const QString& name) const { return QString::fromUtf8(testsupport::readFile(out + "/" + name)); }

    std::unique_ptr<logWindow> window;
    QString out;
};

} // namespace

// ---- the Export Data window -------------------------------------------------------------

TEST_F(ExportCommands, ExportDataWindowOpensAfreshWithEveryFieldChecked)
{
    // QPointer turns null when the window is destroyed, which is how the test tells a closed and
    // deleted window from one that is merely hidden.
    QPointer<ExportWindow2> w = ExportWindow2::showWindow();
    EXPECT_EQ(w->windowTitle(), "Export Data");
    EXPECT_EQ(w->centralWidget()->height(), ExportWindow2::kHeight);
    // Three changes away from the starting state, one field unticked, one extra ticked and the
    // other format chosen, so that a second window that remembered anything would show it.
    w->CheckBox12->setChecked(false);
    w->CheckBox21->setChecked(true);
    w->RadioButton3->setChecked(true);
    w->PushButton2_Action();
    // Deferred deletion normally waits for an event loop, and the test runs none. Sending these
    // events by hand destroys the window now, so the next showWindow() has to build a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(w.isNull());

    w = ExportWindow2::showWindow();
    EXPECT_TRUE(w->RadioButton2->isChecked());
    for (QCheckBox* box : w->formatBoxes()) {
        EXPECT_TRUE(box->isEnabled()) << box->text().toStdString();
        // CheckBox21 and CheckBox22 are the two format boxes that start unticked. For all the
        // others the right-hand side is true, so a single comparison covers both cases.
        EXPECT_EQ(box->isChecked(), box != w->CheckBox21 && box != w->CheckBox22) << box->text().toStdString();
    }
}

TEST_F(ExportCommands, ExportAtOnceWritesTheDefaultChoiceWhateverTheOptionsHeld)
{
    // The stored options are made the reverse of the window's starting ticks: the fields off,
    // headings and totals on. The file can then come out as expected only if the window's own
    // boxes decide, not the options left from before.
    setEveryOption(false);
    Globals::gExHeadings = Globals::gExTotals = true;
    ExportWindow2* w = ExportWindow2::showWindow();
    fakeServices().fileAnswers.enqueue(out + "/data");
    w->PushButton1_Action();
    EXPECT_EQ(fakeServices().saveSuggestions, QStringList{"Hourvane Data Export.csv"});
    // There is no heading row and no totals, although both options were on before the export. The
    // Expenses, Flat Rate and Payments titles are written even though the project has no such
    // rows. Of the session's cells, the "0" in cell 3 and the billing status are left out, and the
    // description comes last.
    EXPECT_EQ(read("data.csv"), "Client: Acme Ltd\n"
                                "Project: Website\n"
                                "Invoice #: INV-7\n"
                                "2026-12-01,9:00 AM,10:30 AM,1:30,60.00,90.00,Design\n"
                                "\n"
                                "Expenses\n"
                                "\n"
                                "Flat Rate\n"
                                "\n"
                                "Payments\n");
    // Exporting also stores the boxes: headings went from on to off and Amount from off to on.
    EXPECT_FALSE(Globals::gExHeadings);
    EXPECT_TRUE(Globals::gExAmount);
}

TEST_F(ExportCommands, CancelAndTheCloseBoxChangeNoOption)
{
    setEveryOption(true);
    Globals::gExDelimiter = QStringLiteral("tab");
    // Three ways out of the window are tried in turn: the Cancel button for 0, the window's close
    // for 1 and the FileClose menu command for 2. Each pass opens a new window, and the options
    // must still be on after each one.
    for (int road = 0; road < 3; ++road) {
        QPointer<ExportWindow2> w = ExportWindow2::showWindow();
        w->CheckBox18->setChecked(false); // Payments
        w->CheckBox12->setChecked(false); // Client
        w->PushButton3_Action();          // Check All, then unchecked again
        // Check All has just ticked the two boxes above again, so this one is unticked afterwards.
        // Without it, no field box would differ from the stored options at closing, and a window
        // that wrongly stored its boxes could go unnoticed.
        w->CheckBox1->setChecked(false);
        if (road == 0)
            w->PushButton2_Action();
        else if (road == 1)
            w->close();
        else
            EXPECT_TRUE(w->handleMenu(QStringLiteral("FileClose"), -1));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull()) << road;
        EXPECT_TRUE(Globals::gExPayments && Globals::gExClient && Globals::gExDate) << road;
        EXPECT_EQ(Globals::gExDelimiter, "tab") << road;
    }
    // None of the three ways may reach the save dialog either.
    EXPECT_TRUE(fakeServices().saveSuggestions.isEmpty());
}

TEST_F(ExportCommands, TheDelimiterPreferenceHoldsForEveryExport)
{
    // Spelled with a capital here and in lower case in other tests; both give tabs, so letter case
    // does not matter. Two exports in a row show that the first does not reset the preference.
    Globals::gExDelimiter = QStringLiteral("Tab");
    for (const char* name : {"first", "second"}) {
        ExportWindow2* w = ExportWindow2::showWindow();
        // These six boxes remove the client, project and invoice lines and the three titled
        // sections, which leaves just the session line to compare.
        w->CheckBox9->setChecked(false);
        w->CheckBox14->setChecked(false);
        w->CheckBox18->setChecked(false);
        w->CheckBox12->setChecked(false);
        w->CheckBox13->setChecked(false);
        w->CheckBox16->setChecked(false);
        fakeServices().fileAnswers.enqueue(out + "/" + name + ".CSV");
        w->PushButton1_Action();
        // Destroys the first pass's window, so that the second pass starts with a new one and its
        // default ticks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A name that ends in the extension, in capitals, keeps its name.
        EXPECT_EQ(read(QString::fromLatin1(name) + ".CSV"), "2026-12-01\t9:00 AM\t10:30 AM\t1:30\t60.00\t90.00\tDesign\n")
            << name;
    }
    EXPECT_EQ(Globals::gExDelimiter, "Tab");
}

TEST_F(ExportCommands, CheckAllChecksEveryFieldAndTheHourvaneFormatKeepsTheTicks)
{
    ExportWindow2* w = ExportWindow2::showWindow();
    // Two fields are unticked before the format changes, so that Check All has something to
    // restore while the boxes are disabled.
    w->CheckBox23->setChecked(false); // Amount
    w->CheckBox5->setChecked(false);
    w->RadioButton3->setChecked(true);
    for (QCheckBox* box : w->formatBoxes())
        EXPECT_FALSE(box->isEnabled());
    // Check All works on the ticks even when the boxes are disabled. It covers the fields but not
    // CheckBox21, which stays unticked.
    w->PushButton3_Action();
    EXPECT_TRUE(w->CheckBox23->isChecked());
    EXPECT_TRUE(w->CheckBox5->isChecked());
    EXPECT_FALSE(w->CheckBox21->isChecked());
    // Going back to the first format only enables the boxes again; the ticks set in the meantime
    // are kept.
    w->RadioButton2->setChecked(true);
    for (QCheckBox* box : w->formatBoxes())
        EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(w->CheckBox23->isChecked());
}

TEST_F(ExportCommands, ExportWithItsProjectWindowGoneSaysSo)
{
    ExportWindow2* w = ExportWindow2::showWindow();
    // The project window goes away while the export window is still open, so the check has to
    // happen when Export is pressed. The user gets the message before any file name is asked for.
    window.reset();
    w->PushButton1_Action();
    EXPECT_TRUE(fakeServices().saveSuggestions.isEmpty());
    EXPECT_EQ(fakeServices().messages, QStringList{"Nothing was exported: no project window is open."});
}

TEST_F(ExportCommands, HourvaneFormatRunsTheExchangeExportAndStoresTheBoxes)
{
    // Payments starts on and its box is unticked, so the flag can turn false only if this format
    // stores the boxes as well.
    Globals::gExPayments = true;
    ExportWindow2* w = ExportWindow2::showWindow();
    w->CheckBox18->setChecked(false);
    w->RadioButton3->setChecked(true);
    fakeServices().fileAnswers.enqueue(out + "/exchange");
    w->PushButton1_Action();
    EXPECT_FALSE(Globals::gExPayments);
    // This format suggests a name without an extension and writes to exactly the name chosen, so
    // "exchange" must not become "exchange.csv".
    EXPECT_EQ(fakeServices().saveSuggestions, QStringList{"Hourvane Data Export"});
    EXPECT_TRUE(read("exchange").contains("Design"));
    EXPECT_FALSE(QFileInfo::exists(out + "/exchange.csv"));
}

TEST_F(ExportCommands, CancellingTheSaveDialogWritesNothingAndClosesTheWindow)
{
    QPointer<ExportWindow2> w = ExportWindow2::showWindow();
    // No file answer is queued, which the fake save dialog treats as a cancel. The dialog is still
    // asked once, but a cancel is no failure, so no message follows.
    w->PushButton1_Action();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(fakeServices().saveSuggestions.size(), 1);
    EXPECT_TRUE(QDir(out).isEmpty());
    EXPECT_TRUE(fakeServices().messages.isEmpty());
}

TEST_F(ExportCommands, FailedWriteIsToldAndLeavesTheOldFile)
{
    testsupport::writeFile(out + "/data.csv", "old\n");
    // The answer "blocked" becomes "blocked.csv", and a folder already has that name, so the file
    // cannot be opened for writing. This makes the write fail without depending on file
    // permissions.
    QDir(out).mkdir("blocked.csv");
    fakeServices().fileAnswers.enqueue(out + "/blocked");
    // Called directly on the project window, so the failure is exercised without the options
    // window taking part.
    window->doExport();
    ASSERT_EQ(fakeServices().messages, QStringList{"The data could not be exported."});
    EXPECT_TRUE(QFileInfo(out + "/blocked.csv").isDir());
    EXPECT_FALSE(QFileInfo::exists(out + "/blocked"));
    EXPECT_EQ(read("data.csv"), "old\n");
}

// ---- text report and copy -------------------------------------------------------------------

TEST_F(ExportCommands, TextReportToAFileAndCopyProjectToTheClipboard)
{
    // ".text" is not the ".txt" the command wants, so the extension is added after it instead of
    // replacing it, and the file to read is "Report.text.txt".
    fakeServices().fileAnswers.enqueue(out + "/Report.text");
    EXPECT_TRUE(window->FileExportProjectasText_Action());
    EXPECT_EQ(fakeServices().saveSuggestions, QStringList{"Hourvane Data Export.txt"});
    const QString written = read("Report.text.txt");
    EXPECT_TRUE(written.startsWith("Date: Dec 13, 2026\nClient: Acme Ltd\n")) << written.toStdString();
    EXPECT_FALSE(platform::exists<copiedWindow>());

    EXPECT_TRUE(window->EditCopyProject_Action());
    // The copy must equal the file written just before, so both commands have to build the same
    // report.
    EXPECT_EQ(fakeServices().clipboard, written);
    // copyProject must be off again once the copy is done; otherwise the next text export would go
    // to the clipboard instead of asking for a file.
    EXPECT_FALSE(window->copyProject);
    copiedWindow* notice = platform::existing<copiedWindow>();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(platform::isOpen(notice));
    EXPECT_EQ(notice->StaticText1->text(),
              "The project has been copied to the clipboard. It is ready to be pasted into a document.");
    EXPECT_EQ(fakeServices().saveSuggestions.size(), 1); // no dialog for the copy

    // The next text export asks for a file again.
    window->FileExportProjectasText_Action();
    EXPECT_EQ(fakeServices().saveSuggestions.size(), 2);
    QPointer<copiedWindow> p = notice;
    notice->PushButton1_Action();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.isNull());
}

TEST_F(ExportCommands, TotalsLineToAFile)
{
    Globals::gExDelimiter = QStringLiteral("tab");
    window->logStatusDateControl->setDateValue(QDate(2026, 12, 10));
    fakeServices().fileAnswers.enqueue(out + "/totals");
    window->DoSimpleExport();
    // Eleven tabs separate twelve fields. The count also shows that the "tab" preference applies
    // to this line, as it does to the data export.
    EXPECT_EQ(read("totals.txt").count('\t'), 11);
    EXPECT_TRUE(read("totals.txt").startsWith("2026-12-10\tINV-7\tAcme Ltd\tWebsite\t"));
    EXPECT_TRUE(read("totals.txt").endsWith("\n"));
}

// ---- payment-received message ---------------------------------------------------------------

TEST(PaymentMail, FindsTheProjectsClient)
{
    auto client = [](const char* name, const char* company, const char* email) {
        ClientClass c;
        c.ClientName = QString::fromLatin1(name);
        c.ClientCompany = QString::fromLatin1(company);
        c.ClientEmail = QString::fromLatin1(email);
        return c;
    };
    // The records overlap on purpose: three share a company in different letter case, one has that
    // company's name as its client name, and one has no company. The spaces and line break around
    // the first address must be trimmed from the result.
    const QList<ClientClass> clients = {client("Ann", "acme ltd", "  ann@acme.example \n"),
                                        client("Acme Ltd", "Other Co", "other@example.com"),
                                        client("Bob", "", "bob@example.com"),
                                        client("Zed", "ACME LTD", "zed@acme.example"),
                                        client("Late", "Acme Ltd", "late@acme.example")};
    // Each case gives the window title, how many records count, and the expected match. With a
    // count of 3, only records 0 to 2 are seen and 0 wins; with 4, record 3 matches too and
    // replaces it. No match gives index -1 and empty strings, and `matched` keeps the record's own
    // spelling.
    const struct {
        const char* title;
        qint64 count;
        int index;
        const char* matched;
        const char* address;
    } cases[] = {
        // Letter case ignored; a company is matched by the company only.
        {"Acme Ltd - Website", 3, 0, "acme ltd", "ann@acme.example"},
        // The last match wins; only the counted records are looked at.
        {"Acme Ltd - Website", 4, 3, "ACME LTD", "zed@acme.example"},
        {"bob - Site", 5, 2, "Bob", "bob@example.com"},
        {"Nobody - Site", 5, -1, "", ""},
        {"Other Co", 5, 1, "Other Co", "other@example.com"},
        {"Acme Ltd - Website", 0, -1, "", ""},
    };
    for (const auto& c : cases) {
        const paymentMail::ClientMatch m = paymentMail::findClient(QString::fromLatin1(c.title), clients, c.count);
        EXPECT_EQ(m.index, c.index) << c.title << " " << c.count;
        EXPECT_EQ(m.matched, QString::fromLatin1(c.matched)) << c.title;
        EXPECT_EQ(m.address, QString::fromLatin1(c.address)) << c.title;
    }
}

TEST(PaymentMail, ExactBody)
{
    // A lone carriage return and a CR LF pair each become one line feed, so the pair does not
    // leave an empty line.
    EXPECT_EQ(paymentMail::body("$", "150.00", "Thank you.\rSee you soon.\r\nAnn"),
              "Payment has been received in the amount of $150.00.\n\nThank you.\nSee you soon.\nAnn");
    // body() only formats: it puts a negative amount in as it stands, and an empty message still
    // leaves the two line feeds. Refusing such totals is left to sendPaymentEmail().
    EXPECT_EQ(paymentMail::body("EUR", "-12.50", ""), "Payment has been received in the amount of EUR-12.50.\n\n");
}

TEST_F(ExportCommands, PaymentMessageGoesToTheProjectsClientWithThePaymentsReceived)
{
    ClientClass other;
    other.ClientName = QStringLiteral("First Client");
    other.ClientEmail = QStringLiteral("first@example.com");
    ClientClass acme;
    acme.ClientName = QStringLiteral("Ann");
    acme.ClientCompany = QStringLiteral("acme ltd");
    acme.ClientEmail = QStringLiteral(" ann@acme.example ");
    // The matching client comes second, so a command that simply took the first record would send
    // to the wrong address.
    PrefsModule::clientClassData = {other, acme};
    PrefsModule::clientCount = 2;
    PrefsModule::gCurrencyChar = QStringLiteral("$");
    Globals::gPaymentMessage = QStringLiteral("Thanks!");
    window->paymentBox->AddRow(QStringList{"2026-12-07", "Deposit", "150.00", "", "", "", "notbilled", ""});
    // Brings the totalPayments field up to date with the new row. The assertion after it confirms
    // the starting amount before any mail is composed.
    window->doTotalPayments();
    ASSERT_EQ(window->totalPayments->text(), "150.00");

    EXPECT_TRUE(window->OptionsSendPaymentReceivedEmail_Action());
    ASSERT_EQ(fakeServices().mails.size(), 1);
    EXPECT_EQ(fakeServices().mails[0].to, "ann@acme.example");
    EXPECT_EQ(fakeServices().mails[0].subject, "Payment Received");
    EXPECT_EQ(fakeServices().mails[0].body, "Payment has been received in the amount of $150.00.\n\nThanks!");
    // The window takes over the client's name as the matched record spells it, so "Acme Ltd"
    // becomes "acme ltd".
    EXPECT_EQ(window->myClientName, "acme ltd");
    EXPECT_TRUE(fakeServices().messages.isEmpty());

    // The project's own currency comes first.
    window->myCurrency = QStringLiteral("EUR");
    window->sendPaymentEmail();
    EXPECT_TRUE(fakeServices().mails[1].body.startsWith("Payment has been received in the amount of EUR150.00."));

    // A mail program that cannot be reached is told.
    fakeServices().mailFails = true;
    window->sendPaymentEmail();
    EXPECT_EQ(fakeServices().messages, QStringList{"The payment message could not be sent."});
}

TEST_F(ExportCommands, APaymentMessageToAQuotedDisplayNameReachesTheComposerAsTyped)
{
    ASSERT_TRUE(testsupport::ComposerStandIn::xdgEmailInstalled());
    // The comma sits inside the quoted name. If it were taken for a separator, this one recipient
    // would be split into two.
    const QString typed = QStringLiteral("\"Stone, Bob\" <bob@stone.example>");
    onlyClient(QStringLiteral("Bob"), QStringLiteral("Acme Ltd"), typed);
    window->paymentBox->AddRow(QStringList{"2026-12-07", "Deposit", "150.00", "", "", "", "notbilled", ""});
    window->doTotalPayments();
    EXPECT_TRUE(window->OptionsSendPaymentReceivedEmail_Action());
    ASSERT_EQ(fakeServices().mails.size(), 1);
    EXPECT_EQ(fakeServices().mails[0].to, typed);
    testsupport::ComposerStandIn composer;
    const QString mailto = composer.composed(fakeServices().mails[0]);
    EXPECT_EQ(testsupport::mailtoRecipients(mailto), QStringList{typed}) << mailto.toStdString();
    EXPECT_EQ(testsupport::mailtoFields(mailto).value(QStringLiteral("subject")), QStringLiteral("Payment Received"));
}

TEST_F(ExportCommands, WithoutAnUnbilledPaymentNoMessageIsComposed)
{
    onlyClient(QString(), QStringLiteral("Acme Ltd"), QStringLiteral("ann@acme.example"));
    PrefsModule::gCurrencyChar = QStringLiteral("$");
    // No payment, then one that is billed already, then payments that
    // cancel out: the total of the unbilled ones is 0.00 each time.
    const QList<QStringList> added[] = {
        {},
        {{"2026-12-07", "Deposit", "150.00", "", "", "", "billed", ""}},
        {{"2026-12-08", "Payment", "40.00", "", "", "", "notbilled", ""},
         {"2026-12-09", "Refund", "-40.00", "", "", "", "notbilled", ""}},
    };
    // Rows pile up from one pass to the next. The second pass adds a billed 150.00 that must not
    // count, and the third adds 40.00 and -40.00, so the total remains 0.00.
    for (const QList<QStringList>& rows : added) {
        for (const QStringList& row : rows) {
            window->paymentBox->AddRow(row);
            // Column 0 carries the billed tick, set here to agree with the status text in cell 6
            // of the same row.
            window->paymentBox->CellCheck(window->paymentBox->LastIndex(), 0, row.at(6) == "billed");
        }
        window->doTotalPayments();
        ASSERT_EQ(window->totalPayments->text(), "0.00") << window->paymentBox->ListCount();
        // Messages accumulate in the fake, and the comparison below is with the whole list, so
        // each pass has to start from an empty one.
        fakeServices().messages.clear();
        window->sendPaymentEmail();
        EXPECT_TRUE(fakeServices().mails.isEmpty());
        EXPECT_TRUE(fakeServices().questions.isEmpty());
        EXPECT_EQ(fakeServices().messages, QStringList{"No unbilled payment is recorded for this project."});
    }
}

// Unbilled payments that add up below zero are money paid back: no message
// says it was received, as for 0.00.
TEST_F(ExportCommands, ARefundTotalComposesNoPaymentMessage)
{
    onlyClient(QString(), QStringLiteral("Acme Ltd"), QStringLiteral("ann@acme.example"));
    PrefsModule::gCurrencyChar = QStringLiteral("$");
    window->paymentBox->AddRow(QStringList{"2026-12-08", "Refund", "-20.00", "", "", "", "notbilled", ""});
    window->doTotalPayments();
    ASSERT_EQ(window->totalPayments->text(), "-20.00");
    window->sendPaymentEmail();
    EXPECT_TRUE(fakeServices().mails.isEmpty());
    EXPECT_TRUE(fakeServices().questions.isEmpty());
    // The wording differs from the 0.00 case: unbilled rows do exist here, but together they are
    // not a receipt.
    EXPECT_EQ(fakeServices().messages, QStringList{"No received payment is recorded for this project."});
}

// A client address that no mail program can take is refused with a message
// before anything is composed.
TEST_F(ExportCommands, AnAddressWithALineBreakIsRefusedBeforeComposing)
{
    // Trimming removes white space only at the ends, so this inner line break survives it and has
    // to be caught by a check of its own. The user sees the same message as when the mail program
    // fails.
    onlyClient(QString(), QStringLiteral("Acme Ltd"), QStringLiteral("ann@acme.example\r\nBcc: eve@x.example"));
    window->paymentBox->AddRow(QStringList{"2026-12-07", "Deposit", "80.00", "", "", "", "notbilled", ""});
    window->doTotalPayments();
    window->sendPaymentEmail();
    EXPECT_TRUE(fakeServices().mails.isEmpty());
    EXPECT_EQ(fakeServices().messages, QStringList{"The payment message could not be sent."});
}

TEST_F(ExportCommands, WithoutAMatchingClientTheUserNamesTheRecipient)
{
    onlyClient(QStringLiteral("First Client"), QString(), QStringLiteral("first@example.com"));
    window->paymentBox->AddRow(QStringList{"2026-12-07", "Deposit", "80.00", "", "", "", "notbilled", ""});
    window->doTotalPayments();

    // No text answer is queued, so the question counts as cancelled: nothing is sent, and the
    // question must have named the client being looked for.
    window->sendPaymentEmail(); // the question cancelled
    EXPECT_TRUE(fakeServices().mails.isEmpty());
    ASSERT_EQ(fakeServices().questions.size(), 1);
    EXPECT_TRUE(fakeServices().questions[0].contains("\u201cAcme Ltd\u201d"));

    // A typed address is trimmed just like a stored one. It serves this message only, and the
    // project's client name stays as it was.
    fakeServices().textAnswers.enqueue(QStringLiteral(" billing@acme.example "));
    window->sendPaymentEmail();
    ASSERT_EQ(fakeServices().mails.size(), 1);
    EXPECT_EQ(fakeServices().mails[0].to, "billing@acme.example");
    EXPECT_EQ(window->myClientName, "Acme Ltd");

    // No client at all: asked the same way, never a failure.
    PrefsModule::clientClassData.clear();
    PrefsModule::clientCount = 0;
    fakeServices().textAnswers.enqueue(QStringLiteral("x@example.com"));
    window->sendPaymentEmail();
    EXPECT_EQ(fakeServices().mails.size(), 2);
}

// ---- the save dialog --------------------------------------------------------------------------

TEST(ExtensionSaveDialog, ExtensionRule)
{
    // The extension is compared without regard to letter case, so "Report.TXT" stays as typed. An
    // empty name stays empty, which keeps a cancelled dialog from turning into a file called
    // ".txt".
    const struct {
        const char* typed;
        const char* settled;
    } cases[] = {{"/a/Report", "/a/Report.txt"},        {"/a/Report.TXT", "/a/Report.TXT"},
                 {"/a/Report.text", "/a/Report.text.txt"}, {"/a/Report.txt", "/a/Report.txt"},
                 {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(platform::withExtension(QString::fromLatin1(c.typed), ".txt"), QString::fromLatin1(c.settled))
            << c.typed;
}

TEST(ExtensionSaveDialog, TheReplaceQuestionNamesTheFileReallyWritten)
{
    // The real dialog, driven as a user would: type a name without the
    // extension, while only the name with it exists.
    const QString folder = testsupport::makeTempFolder(QStringLiteral("dialog"));
    testsupport::writeFile(folder + "/Report.txt", "old\n");
    QString asked;
    // The save call below blocks until the dialog closes, so the typing is queued first and runs
    // inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        // "fileNameEdit" is the object name of the line edit in Qt's own file dialog. A native
        // system dialog has no such child, so this test depends on the Qt one being shown.
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(folder + "/Report");
        // Queued before accept(), because accepting opens the replace question, which blocks in a
        // loop of its own. Queued afterwards, nothing would be left to press Yes.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            asked = box->text();
            box->button(QMessageBox::Yes)->click();
        });
        // accept() is protected in QFileDialog, so it is invoked by name through the meta-object
        // system.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    // The real services object is used here, not the fake, since the dialog's own replace question
    // is what is being tested.
    platform::Services desktop;
    const QString chosen = desktop.saveFileWithExtension(nullptr, "Save data file", "Hourvane Data Export.txt", ".txt");
    EXPECT_EQ(chosen, folder + "/Report.txt");
    EXPECT_TRUE(asked.startsWith("Report.txt already exists")) << asked.toStdString();
}
