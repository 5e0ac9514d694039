// The invoice window's toolbar commands: the date and type sheets, copy,
// print, mail with the status change, the PDF file and the help text.
// Every command acts on the project the window is bound to.

#include "invoice/InvoiceWindow2.h"

#include "invoice/InvoiceModule.h"
#include "invoice/InvoiceSheets.h"
#include "invoice/InvoiceWindowRules.h"
#include "exchange/PaymentMail.h"
#include "manager/Clients.h"
#include "manager/ProjectCreation.h"
#include "manager/newProject.h"
#include "manager/projclientmanager.h"
#include "pdf/PDFDocument.h"
#include "pdf/PDFImage.h"
#include "pdf/PDFPage.h"
#include "platform/DateControl.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Pictures.h"
#include "platform/Services.h"
#include "platform/Windows.h"
#include "projectfile/InvoiceNumbers.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectHistory.h"
#include "projectwindow/ProjectWindowControls.h"
#include "projectwindow/controls/Toolbars.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QLineEdit>
#include <QTemporaryDir>

#include <exception>

namespace rules = invoiceWindowRules;

namespace {

constexpr int kJpegQuality = 80;

// The picture as a JPEG file of its own folder under the mail folder (two
// mails in a row never share a file). Empty when it could not be written.
QString writeMailPicture(const QImage& picture)
{
    const QString folder = InvoiceWindow2::mailFolder();
    if (picture.isNull() || !QDir().mkpath(folder))
        return QString();
    QTemporaryDir dir(platform::child(folder, QStringLiteral("XXXXXX")));
    if (!dir.isValid())
        return QString();
    dir.setAutoRemove(false);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kJpegQuality);
    const QString path = platform::child(dir.path(), QStringLiteral("Invoice.jpg"));
    if (!writer.write(picture) || !platform::writeBytes(path, bytes)) {
        QDir(dir.path()).removeRecursively();
        return QString();
    }
    // The composer may read the file long after it was started: the
    // pictures go when the application quits.
    return path;
}

// The status a mailed invoice gives its project; the project is saved
// with it (and its date) at once.
void applyMailStatus(logWindow& project, bool paid)
{
    const rules::StatusNames names{Globals::gBegunString, Globals::gInProgressString,
                                   Globals::gOverdueString, Globals::gInvoiceSentString,
                                   Globals::gPaidString};
    const rules::MailStatus change = rules::mailStatus(project.theStatus, paid, Globals::gSetSent, names);
    if (!change.change)
        return;
    project.theStatus = change.status;
    project.statusText->setText(change.status);
    project.statIconCan->setBackdrop(
        platform::picture(paid ? QStringLiteral("dollarsign30") : QStringLiteral("emailRound30")));
    project.logStatusDateControl->setEnabled(true);
    if (change.dateToday)
        project.setStatusDateValue(platform::today());
    // The mail the user sent made the change: a save that fails is told
    // even when an automatic save has told one already. (The status update
    // saves once more, which writes nothing unchanged, and refreshes the
    // manager.)
    project.saveAskedFor();
    project.statusUpdate();
}

} // namespace

// ---- the toolbar ------------------------------------------------------------------

void InvoiceWindow2::Toolbar31_Action(const QString& itemName)
{
    auto is = [&](const char* name) { return ToolbarBase::isItem(itemName, QString::fromLatin1(name)); };
    if (is("dateEdit")) {
        showDateWindow();
    } else if (is("copyInv")) {
        copyInvoice();
    } else if (is("saveInv")) {
        if (myParent_)
            platform::services().setClipboardText(myParent_->invNumFld->text());
    } else if (is("printInv")) {
        printInvoice2();
    } else if (is("mailInv")) {
        doLegacyPDF_JPEG();
    } else if (is("settings")) {
        showTypeSheet();
        editSetOn = true;
    } else if (is("helpBtn")) {
        showHelp();
    }
}

void InvoiceWindow2::showDateWindow()
{
    if (!dateWindow_)
        dateWindow_ = new editInvoiceDateWindow(this);
    platform::showSheet(dateWindow_);
    dateWindow_->raise();
}

void InvoiceWindow2::showTypeSheet()
{
    if (!typeSheet_)
        typeSheet_ = new InvSettings(this);
    platform::showSheet(typeSheet_);
    typeSheet_->raise();
}

void InvoiceWindow2::showHelp()
{
    // The print dialog of this platform offers the PDF file as one of its
    // printers, named at the top of the dialog; it has no PDF menu.
    platform::services().message(
        this, QStringLiteral("To save the invoice as a PDF document click the 'Print/Save PDF' button "
                             "then choose 'Print to File (PDF)' as the printer's name in the dialog "
                             "that comes up."));
}

// ---- copy and print -------------------------------------------------------------------

logWindow* InvoiceWindow2::projectTaken()
{
    // A figure still being typed (a travel distance whose field was not
    // left) would reach the saved project but not this copy of it; and
    // what goes out is the project as its file holds it now.
    if (myParent_) {
        myParent_->checkFigureInEdit();
        myParent_->catchUpWithFile();
        // The client's details (the address a mail goes to) as the client
        // file holds them now.
        clientsModule::catchUp(this);
        if (myParent_ && giveFreeInvoiceNumber(myParent_, this))
            refreshPreview();
    }
    return myParent_.data();
}

bool InvoiceWindow2::giveFreeInvoiceNumber(logWindow* project, QWidget* parent, bool tellBothOut)
{
    if (!project || !Globals::gAutoNumber || !project->maySave())
        return false;
    const QString number = project->invNumFld->text();
    const std::optional<qint64> value = projectCreation::invoiceNumberValue(number);
    if (!value)
        return false;
    const QString folder = PrefsModule::gDataFolder;
    const QList<projectCreation::HeldNumber> held = projectCreation::heldInvoiceNumbers(folder);
    const QList<projectfile::NumberEntry> recorded = projectfile::readInvoiceNumbers(folder);
    // The client holds an invoice under the number where it was sent or paid.
    const bool sentOrPaid = project->mySentDate.isValid() || project->myPaidDate.isValid();
    const projectCreation::SharedNumber shared = projectCreation::sharedNumber(
        project->windowTitle(), number, sentOrPaid, held, recorded, projectfile::readProjectHistory(folder));
    if (shared.kind == projectCreation::SharedNumber::BothWentOut) {
        if (!tellBothOut)
            return false;
        QStringList quoted, ways{QStringLiteral("\"%1\": %2").arg(project->windowTitle(), shared.mineAs)};
        for (qsizetype i = 0; i < shared.others.size(); ++i) {
            quoted << QStringLiteral("\"%1\"").arg(shared.others.at(i));
            ways << QStringLiteral("\"%1\": %2").arg(shared.others.at(i), shared.othersAs.value(i));
        }
        platform::services().message(
            parent,
            QStringLiteral("Invoice number %1 went out with \"%2\" and with %3 too.")
                .arg(number.trimmed(), project->windowTitle(), quoted.join(QStringLiteral(" and "))),
            QStringLiteral("Computers sharing the data folder gave the number at the same time, and each invoice "
                           "went out under it (%1). Each client holds an invoice numbered %2, so neither project "
                           "is given another number. Where the two must differ, send one of the clients a "
                           "corrected invoice under a number of its own.")
                .arg(ways.join(QStringLiteral("; ")), number.trimmed()));
        return false;
    }
    if (shared.kind != projectCreation::SharedNumber::Renumbered)
        return false;
    const QString other = shared.others.value(0);
    const QString next = projectCreation::nextInvoiceNumber(Globals::gInvoiceNumber, held, recorded);
    Globals::gInvoiceNumber = next;
    newProjectWindow::saveInvoiceCounter(parent);
    project->invNumFld->setText(next);
    project->saveAskedFor();
    const QString notRecorded = projectfile::recordInvoiceNumbers(
        folder, {projectfile::newNumberEntry(projectfile::NumberKind::Given, *projectCreation::invoiceNumberValue(next),
                                             project->windowTitle())});
    if (Globals::gManagerOpen)
        if (projclientmanager* m = platform::existing<projclientmanager>())
            m->loadList();
    const QString why =
        shared.otherWentOut
            ? QStringLiteral("The invoice of \"%1\" went out under it (%2): its client holds it.")
                  .arg(other, shared.othersAs.value(0))
            : QStringLiteral("Another computer sharing the data folder, or another copy of Hourvane, gave out the "
                             "same number at the same time, and \"%1\" had it first.")
                  .arg(other);
    QString detail = QStringLiteral("%1 \"%2\" holds the number %3 now.").arg(why, project->windowTitle(), next);
    if (!notRecorded.isEmpty())
        detail += QStringLiteral(" The new number could not be recorded in the data folder: %1").arg(notRecorded);
    platform::services().message(
        parent,
        QStringLiteral("Invoice number %1 is the number of \"%2\" too, so this invoice is numbered %3.")
            .arg(number.trimmed(), other, next),
        detail);
    return true;
}

void InvoiceWindow2::copyInvoice()
{
    const logWindow* project = projectTaken();
    const QImage picture = invoiceModule::invoicePicture(project);
    if (picture.isNull())
        return;
    // What the invoice charged of each row is what went out with it.
    wentOut(listed_.formsNow(*project), QStringLiteral("copied"));
    platform::services().setClipboardImage(picture);
    platform::services().message(this, QStringLiteral("Invoice copied and ready to paste."));
}

void InvoiceWindow2::printInvoice2()
{
    // The renderer sets printingOn for the print and clears it however the
    // print ends. The project window closing while the dialog is open
    // closes this window too: nothing of it is used afterwards.
    const QPointer<InvoiceWindow2> self(this);
    const QPointer<logWindow> project = projectTaken();
    const invoiceModule::PrintResult result = invoiceModule::printInvoice(project.data(), this);
    switch (result) {
    case invoiceModule::PrintResult::Printed:
        // The pages were drawn as the dialog was accepted, just now.
        if (self && project)
            self->wentOut(self->listed_.formsNow(*project), QStringLiteral("printed"));
        break;
    case invoiceModule::PrintResult::NotStarted:
        break;
    case invoiceModule::PrintResult::ProjectGone:
        platform::services().message(self.data(), QStringLiteral("The invoice was not printed."),
                                     QStringLiteral("Its project window was closed while the print "
                                                    "dialog was open."));
        break;
    case invoiceModule::PrintResult::Failed:
        platform::services().message(self.data(), QStringLiteral("The invoice could not be printed."),
                                     QStringLiteral("The printer reported a failure."));
        break;
    }
}

// ---- mail -------------------------------------------------------------------------------

QString InvoiceWindow2::mailFolder()
{
    return platform::child(platform::temporaryFolder(), QStringLiteral("Invoice Mail"));
}

void InvoiceWindow2::removeMailedPictures() { QDir(mailFolder()).removeRecursively(); }

void InvoiceWindow2::doLegacyPDF_JPEG()
{
    const QPointer<logWindow> project = projectTaken();
    if (!project)
        return;
    const bool paid = Module1::gPaidInvoice;

    // The recipient is the project's own client (the rule of the payment
    // message); without one the user says where the invoice goes.
    const paymentMail::ClientMatch client =
        paymentMail::findClient(project->windowTitle(), PrefsModule::clientClassData, PrefsModule::clientCount);
    const QString clientPart = projectfile::splitTitle(project->windowTitle()).client;
    QString recipient;
    if (client.index >= 0) {
        recipient = client.address;
    } else {
        bool ok = false;
        recipient = platform::services()
                        .askText(this, QStringLiteral("Email Invoice"),
                                 QStringLiteral("No client named \"%1\" was found. Enter the e-mail "
                                                "address to send the invoice to:")
                                     .arg(clientPart),
                                 QString(), &ok)
                        .trimmed();
        if (!ok || !project)
            return;
    }
    if (const QString problem = platform::mailRecipientProblem(recipient); !problem.isEmpty()) {
        platform::services().message(this, QStringLiteral("The invoice could not be mailed."), problem);
        return;
    }

    const QString file = writeMailPicture(invoiceModule::invoicePicture(project.data()));
    if (file.isEmpty()) {
        platform::services().message(this, QStringLiteral("The invoice picture could not be saved."),
                                     mailFolder());
        return;
    }
    // The rows as the picture shows them: the status saved below may merge
    // in what another computer changed since.
    const invoiceModule::InvoiceRows::Forms forms = listed_.formsNow(*project);
    if (client.index >= 0)
        project->myClientName = client.matched;
    const QString subject = rules::mailSubject(paid, project->invNumFld->text(), project->windowTitle());
    if (!shareSendMail(file, recipient, subject, QString())) {
        platform::services().message(
            this, QStringLiteral("The invoice could not be handed to a mail program."),
            QStringLiteral("Set up a mail program as the desktop's e-mail application (xdg-email) "
                           "and try again. The project's status was not changed."));
        return;
    }
    wentOut(forms, QStringLiteral("mailed"));
    if (project)
        applyMailStatus(*project, paid);
}

bool InvoiceWindow2::shareSendMail(const QString& attachment, const QString& recipient,
                                   const QString& subject, const QString& body)
{
    platform::MailMessage mail;
    mail.to = recipient;
    mail.subject = subject;
    mail.body = body;
    if (!attachment.isEmpty() && QFileInfo(attachment).isFile())
        mail.attachments << attachment;
    return platform::services().composeMail(mail);
}

// ---- PDF ---------------------------------------------------------------------------------

void InvoiceWindow2::savePDF()
{
    const logWindow* project = projectTaken();
    const QImage picture = invoiceModule::invoicePicture(project);
    if (picture.isNull())
        return;
    const invoiceModule::InvoiceRows::Forms forms = listed_.formsNow(*project);
    PDFDocument doc{QString(), QString()};
    auto page = std::make_shared<PDFPage>(612, 792);
    doc.Append(page);
    page->Height = picture.height();
    page->Append(std::make_shared<PDFImage>(picture, 0, 0));
    const QString number = myParent_ ? myParent_->invNumFld->text() : QString();
    const QString path = platform::services().saveFile(this, QStringLiteral("Save Invoice as PDF"),
                                                       rules::pdfFileName(number),
                                                       QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    // A picture the writer cannot encode throws before anything is written.
    bool saved = false;
    try {
        saved = doc.Save(path);
    } catch (const std::exception&) {
        saved = false;
    }
    if (!saved)
        platform::services().message(this, QStringLiteral("There was a problem creating the PDF document."));
    else
        wentOut(forms, QStringLiteral("saved as PDF"));
}

void InvoiceWindow2::doLegacySave()
{
    const int answer = platform::services().ask(
        this,
        QStringLiteral("In the dialog that will appear after you click the OK button, click the PDF button "
                       "and choose ''Save As PDF'' from the button menu."),
        QString(), {QStringLiteral("Cancel"), QStringLiteral("OK")}, 1, 0);
    if (answer == 1)
        printInvoice2();
}
