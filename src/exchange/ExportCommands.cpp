// The project window's export, print and mail commands: the delimited
// export, the text report to a file or the clipboard, the totals line, the
// printed sessions log and the payment-received message. The work is done
// by the plain functions of ExportRules, PrintSessions and PaymentMail;
// here the window's cells are read and the results delivered.

#include "exchange/ExportCommands.h"

#include "app/App.h"
#include "exchange/ExportListboxWindow.h"
#include "exchange/ExportWindow2.h"
#include "exchange/PaymentMail.h"
#include "exchange/PrintSessions.h"
#include "exchange/copiedWindow.h"
#include "invoice/InvoiceText.h"
#include "manager/Clients.h"
#include "projectfile/ExchangeFormat.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectwindow/Totals.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include "platform/Amount.h"
#include "platform/Bridges.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/ListBox.h"
#include "platform/Printing.h"
#include "platform/Services.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace exchange {

namespace {

const QString kSaveTitle = QStringLiteral("Save data file");
const QString kDataExportName = QStringLiteral("Hourvane Data Export");

} // namespace

QList<QStringList> rowsOf(const platform::ListBox* list)
{
    QList<QStringList> rows;
    rows.reserve(list->ListCount());
    for (int row = 0; row < list->ListCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < list->ColumnCount(); ++c)
            cells << list->Cell(row, c);
        rows << cells;
    }
    return rows;
}

namespace {

// The check marks of a list's rows: its billed rows.
QList<bool> billedMarksOf(const platform::ListBox* list)
{
    QList<bool> marks;
    marks.reserve(list->ListCount());
    for (int row = 0; row < list->ListCount(); ++row)
        marks << list->CellCheck(row, 0);
    return marks;
}

} // namespace

exportRules::ExportedProject exportedProject(const logWindow& w)
{
    exportRules::ExportedProject p;
    p.title = w.windowTitle();
    p.clientName = w.myClientName;
    p.projectName = w.myProjectName;
    p.invoiceNumber = w.invNumFld->text();
    p.statusDate = platform::sqlDate(w.logStatusDateControl->dateValue());
    p.sessions = rowsOf(w.listbox1);
    // A session without a rate of its own is charged at the project's rate:
    // the exports state that rate, so that the row read back into a project
    // of another rate keeps its amount.
    const QString projectRate = projectfile::rateOfProject(w.Editfield1->text());
    for (QStringList& row : p.sessions)
        if (row.size() > sessionMath::sessionCol::Rate && row[sessionMath::sessionCol::Rate].trimmed().isEmpty())
            row[sessionMath::sessionCol::Rate] = projectRate;
    p.expenses = rowsOf(w.exBox);
    p.flatRates = rowsOf(w.frbox);
    p.payments = rowsOf(w.paymentBox);
    p.sessionsBilled = billedMarksOf(w.listbox1);
    p.expensesBilled = billedMarksOf(w.exBox);
    p.flatRatesBilled = billedMarksOf(w.frbox);
    p.paymentsBilled = billedMarksOf(w.paymentBox);
    p.currency = totals::currencyText(w.myCurrency, PrefsModule::gCurrencyChar);
    p.totalTime = w.StaticText19->text();
    p.timeCharges = w.StaticText10->text();
    p.expensesTotal = w.totalExFld->text();
    p.flatRatesTotal = w.totalFrFld->text();
    p.paymentsTotal = w.totalPayments->text();
    p.grandTotal = w.grandTotalFld->text();
    p.travelAmount = w.EditField4->text();
    if (w.TaxCheckBox->isChecked()) {
        // The tax as the invoice states it.
        p.timeChargesTax =
            totals::signedMoney(totals::chargesTax(logWindow::listRows(w.listbox1), p.timeCharges, p.currency).tax);
        p.taxPercent = invoiceModule::percentText(w.taxFld->text());
    }
    p.balanceField = w.balanceFld->text();
    p.discountField = w.discountFld->text();
    p.balance = w.myBalance;
    p.credit = w.myCredit;
    p.discount = w.myDiscount;
    return p;
}

QString fileText(const QStringList& lines)
{
    return lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString saveExportFile(QWidget* parent, const QString& caption, const QString& suggested,
                       const QString& extension, const QString& text)
{
    const QString path = platform::services().saveFileWithExtension(parent, caption, suggested, extension);
    if (path.isEmpty())
        return QString();
    QString error;
    if (!platform::writeText(path, text, &error)) {
        platform::services().message(
            parent, QStringLiteral("The data could not be exported."),
            QStringLiteral("\u201c%1\u201d could not be written: %2")
                .arg(QDir::toNativeSeparators(path), error));
        return QString();
    }
    return path;
}

void registerExportWindows()
{
    App* a = theApp();
    if (!a)
        return;
    a->setWindowOpener(QStringLiteral("ExportListboxWindow"), [] { ExportListboxWindow::showWindow(); });
    a->setWindowOpener(QStringLiteral("ExportWindow2"), [] { ExportWindow2::showWindow(); });
    a->setWindowOpener(QStringLiteral("copiedWindow"), [] { copiedWindow::showNotice(); });
}

} // namespace exchange

// ---- the project window's commands ----------------------------------------------

void logWindow::registerExportCommands()
{
    auto on = [this](const char* name, bool (logWindow::*handler)()) {
        setMenuHandler(QString::fromLatin1(name), std::function<bool()>([this, handler] { return (this->*handler)(); }));
    };
    on("FilePrintSessionsLog", &logWindow::FilePrintSessionsLog_Action);
    on("FileExportProjectData", &logWindow::FileExportProjectData_Action);
    on("FileExportProjectasText", &logWindow::FileExportProjectasText_Action);
    on("EditCopyProject", &logWindow::EditCopyProject_Action);
    on("OptionsSendPaymentReceivedEmail", &logWindow::OptionsSendPaymentReceivedEmail_Action);
}

bool logWindow::FilePrintSessionsLog_Action()
{
    printSessions();
    return true;
}

bool logWindow::FileExportProjectData_Action()
{
    ExportWindow2::showWindow();
    return true;
}

bool logWindow::FileExportProjectasText_Action()
{
    copyProject = false;
    doTextExport();
    return true;
}

bool logWindow::EditCopyProject_Action()
{
    copyProject = true;
    doTextExport();
    return true;
}

bool logWindow::OptionsSendPaymentReceivedEmail_Action()
{
    sendPaymentEmail();
    return true;
}

void logWindow::doExport()
{
    // Every export, print and message reads the project as its file holds
    // it now.
    catchUpWithFile();
    const QStringList lines =
        exportRules::delimitedLines(exchange::exportedProject(*this), exportRules::DelimitedOptions::current());
    exchange::saveExportFile(this, exchange::kSaveTitle, exchange::kDataExportName + QStringLiteral(".csv"),
                             QStringLiteral(".csv"), exchange::fileText(lines));
}

void logWindow::doTextExport()
{
    catchUpWithFile();
    const QString text = exportRules::textReport(exchange::exportedProject(*this), platform::today());
    if (copyProject) {
        platform::services().setClipboardText(text);
        copyProject = false;
        copiedWindow::showNotice();
        return;
    }
    exchange::saveExportFile(this, exchange::kSaveTitle, exchange::kDataExportName + QStringLiteral(".txt"),
                             QStringLiteral(".txt"), text);
}

void logWindow::DoSimpleExport()
{
    catchUpWithFile();
    const QString line = exportRules::totalsLine(exchange::exportedProject(*this),
                                                 exportRules::delimiterOf(Globals::gExDelimiter));
    exchange::saveExportFile(this, exchange::kSaveTitle, exchange::kDataExportName + QStringLiteral(".txt"),
                             QStringLiteral(".txt"), exchange::fileText({line}));
}

void logWindow::printSessions()
{
    catchUpWithFile();
    // The page setup the user chose last shapes the pages, as for the invoice.
    std::unique_ptr<platform::PrinterGraphics> g = platform::openPrinterDialog(this, Globals::settings);
    if (!g)
        return;
    sessionsLog::draw(*g, windowTitle(), exchange::rowsOf(listbox1));
    if (!g->finish())
        platform::services().message(this, QStringLiteral("The sessions log could not be printed."));
}

void logWindow::sendPaymentEmail()
{
    catchUpWithFile();
    // The client's address as the client file holds it now.
    clientsModule::catchUp(this);
    // The message confirms the unbilled payments; with none there is
    // nothing to confirm, and no client is asked for.
    const QString currency = totals::currencyText(myCurrency, PrefsModule::gCurrencyChar);
    const double received = totals::cellAmount(totalPayments->text(), currency);
    if (std::abs(received) < 0.005) {
        platform::services().message(this, QStringLiteral("No unbilled payment is recorded for this project."),
                                     QStringLiteral("The message states the total of the payments not yet "
                                                    "billed, which is 0.00. Nothing was sent."));
        return;
    }
    // A negative total is money paid back, not received: a message saying
    // "received in the amount of -20.00" would be wrong.
    if (received < 0) {
        platform::services().message(this, QStringLiteral("No received payment is recorded for this project."),
                                     QStringLiteral("The payments not yet billed add up to %1, a refund "
                                                    "rather than a payment received. Nothing was sent.")
                                         .arg(totalPayments->text().trimmed()));
        return;
    }
    const paymentMail::ClientMatch client =
        paymentMail::findClient(windowTitle(), PrefsModule::clientClassData, PrefsModule::clientCount);
    QString recipient;
    if (client.index >= 0) {
        myClientName = client.matched;
        recipient = client.address;
    } else {
        // Never another client's address: the user names the recipient.
        bool ok = false;
        recipient = platform::services()
                        .askText(this, paymentMail::kSubject,
                                 QStringLiteral("No client matches \u201c%1\u201d. Send the message to this "
                                                "address:")
                                     .arg(projectfile::splitTitle(windowTitle()).client),
                                 QString(), &ok)
                        .trimmed();
        if (!ok)
            return;
    }
    // Put right before the amount: one that cannot be told from it is left off.
    const QString printed = totals::printedCurrency(myCurrency, PrefsModule::gCurrencyChar, Globals::getCurrSymbol());
    const BridgeResult sent = MailBody(
        {recipient, paymentMail::kSubject, paymentMail::body(printed, totalPayments->text(), Globals::gPaymentMessage)});
    if (!sent)
        platform::services().message(this, QStringLiteral("The payment message could not be sent."), sent.error);
}
