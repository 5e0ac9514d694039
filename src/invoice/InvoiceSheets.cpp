/*
 * Builds the two small dialogs of the invoice window by placing their controls at fixed positions
 * and connecting them to handler methods. The date dialog keeps its value in its own control until
 * OK writes it to the invoiceModule globals. The type dialog writes the document type and heading
 * to those globals as the user edits, so it first saves what it found for its Cancel button to put
 * back. In both, OK stores its values before calling refreshPreview on the invoice window, because
 * the redraw works from the globals.
 */
#include "invoice/InvoiceSheets.h"

#include "invoice/InvoiceWindow2.h"
#include "platform/DateControl.h"
#include "platform/DateTime.h"
#include "platform/Fonts.h"
#include "platform/Pictures.h"
#include "platform/Text.h"
#include "projectwindow/ProjectWindowControls.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QPushButton* button(QWidget* parent, const char* name, const char* caption, int x, int y, int w)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, w, 26);
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter would press
    // whichever one has the focus, Cancel included. With this off, Enter in a field goes to the
    // one button set as default, OK.
    b->setAutoDefault(false);
    return b;
}

QLabel* text(QWidget* parent, const char* name, const QString& caption, int x, int y, int w, int h)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(x, y, w, h);
    return l;
}

} // namespace

// ---- the invoice date ------------------------------------------------------------------

editInvoiceDateWindow::editInvoiceDateWindow(InvoiceWindow2* invoice) : QDialog(invoice), invoice_(invoice)
{
    setObjectName(QStringLiteral("editInvoiceDateWindow"));
    setWindowTitle(QStringLiteral("Invoice Date"));
    setFixedSize(268, 104);

    StaticText1 = text(this, "StaticText1", QStringLiteral("Invoice Date:"), 16, 20, 96, 24);
    DateControl1 = new platform::DateControl(this);
    DateControl1->setObjectName(QStringLiteral("DateControl1"));
    DateControl1->setGeometry(114, 20, 136, 24);
    DateControl1->DateFormat(3);
    DateControl1->EmptyDates = false;
    // Called directly to fill the control. A date chosen earlier is not shown again, so pressing
    // OK straight away sets today's date.
    DateControl1_Open();

    PushButton2 = button(this, "PushButton2", "Cancel", 80, 64, 80);
    PushButton1 = button(this, "PushButton1", "OK", 170, 64, 80);
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    // accept() and reject() delete the dialog through this flag, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
}

void editInvoiceDateWindow::DateControl1_Open() { DateControl1->setDateValue(platform::today()); }

void editInvoiceDateWindow::PushButton1_Action()
{
    // Stored outside the check below, so the date is kept even when there is no invoice window to
    // redraw.
    invoiceModule::invoiceDate = DateControl1->dateValue();
    if (InvoiceWindow2* w = invoice_.data()) {
        // The window stays with its project; only an unbound one takes the
        // front project window.
        if (!w->myParent() && Module1::gFrontLogWindow)
            w->bindTo(Module1::gFrontLogWindow.data());
        // Comes after any binding, so a project bound just now is the one drawn.
        w->refreshPreview();
    }
    accept(); // closes and deletes the sheet
}

void editInvoiceDateWindow::PushButton2_Action()
{
    reject();
}

// ---- the document type -------------------------------------------------------------------

InvSettings::InvSettings(InvoiceWindow2* invoice) : QDialog(invoice), invoice_(invoice)
{
    setObjectName(QStringLiteral("InvSettings"));
    // Both values must be saved before PopupMenu1_Open runs, as it can overwrite them.
    typeBefore_ = invoiceModule::gType;
    headingBefore_ = invoiceModule::tsHeading;
    setWindowTitle(QStringLiteral("Custom Settings"));
    resize(436, 229);
    setAttribute(Qt::WA_DeleteOnClose);

    StaticText5 = text(this, "StaticText5", QStringLiteral("Custom Settings"), 130, 16, 280, 30);
    StaticText5->setFont(platform::formFont(QString(), 18));
    StaticText1 = text(this, "StaticText1", QStringLiteral("Type:"), 130, 64, 70, 24);
    QFont bold = font();
    bold.setBold(true);
    StaticText1->setFont(bold);
    PopupMenu1 = new FormPopup(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setGeometry(210, 64, 200, 26);
    // These captions are also the values stored in gType and compared with "Time Sheet", so
    // rewording one changes more than the display.
    PopupMenu1->addItems({QStringLiteral("Invoice"), QStringLiteral("Time Sheet")});
    PopupMenu1->setCurrentIndex(0);
    StaticText4 = text(this, "StaticText4", QStringLiteral("Heading:"), 130, 104, 76, 24);
    StaticText4->setFont(bold);
    // Label and field start hidden to match "Invoice" at index 0; PopupMenu1_Change shows them for
    // a time sheet.
    StaticText4->hide();
    TextField1 = new QLineEdit(QStringLiteral("Time Sheet"), this);
    TextField1->setObjectName(QStringLiteral("TextField1"));
    TextField1->setGeometry(210, 104, 200, 26);
    TextField1->hide();
    Canvas1 = new FormCanvas(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(16, 16, 96, 96);
    Canvas1->setBackdrop(platform::picture(QStringLiteral("hv4Icon96tilt3")));

    PushButton2 = button(this, "PushButton2", "Cancel", 240, 186, 80);
    PushButton3 = button(this, "PushButton3", "OK", 330, 186, 80);
    PushButton3->setDefault(true);

    // Runs before the signals are connected, so the changes it makes trigger no handlers; it
    // therefore calls PopupMenu1_Change and sets tsHeading itself.
    PopupMenu1_Open();
    connect(PopupMenu1, &QComboBox::currentIndexChanged, this, [this] { PopupMenu1_Change(); });
    connect(TextField1, &QLineEdit::textChanged, this, [this] { TextField1_TextChange(); });
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
}

void InvSettings::PopupMenu1_Open()
{
    // Every drawing sets the type back to "Invoice": a heading in force is
    // what says the time sheet is chosen, and the field shows it.
    const QString heading = invoiceModule::tsHeading;
    if (platform::sameText(invoiceModule::gType, QStringLiteral("Time Sheet")) || !heading.isEmpty()) {
        PopupMenu1->setCurrentIndex(1);
        PopupMenu1_Change();
        // PopupMenu1_Change has just put "Time Sheet" into tsHeading, so the copy taken above
        // restores it: a heading "Hours" becomes "Time Sheet", then "Hours" again in both field
        // and global. With an empty heading, field and global both stay at "Time Sheet".
        if (!heading.isEmpty()) {
            TextField1->setText(heading);
            invoiceModule::tsHeading = heading;
        }
    }
}

void InvSettings::PopupMenu1_Change()
{
    invoiceModule::gType = PopupMenu1->currentText();
    const bool timeSheet = platform::sameText(invoiceModule::gType, QStringLiteral("Time Sheet"));
    StaticText4->setVisible(timeSheet);
    TextField1->setVisible(timeSheet);
    if (timeSheet)
        invoiceModule::tsHeading = QStringLiteral("Time Sheet");
}

void InvSettings::TextField1_TextChange() { invoiceModule::tsHeading = TextField1->text(); }

// The type and heading are already in the globals by now. A heading left behind with "Invoice"
// chosen would make PopupMenu1_Open select the time sheet next time.
void InvSettings::PushButton3_Action()
{
    // An invoice carries no time sheet heading (while the sheet is open,
    // the heading waits in case the time sheet is chosen again).
    if (PopupMenu1->currentIndex() == 0)
        invoiceModule::tsHeading.clear();
    if (invoice_)
        invoice_->refreshPreview();
    accept(); // closes and deletes the sheet
}

void InvSettings::PushButton2_Action()
{
    // No redraw follows, since this dialog refreshes the preview only on OK.
    invoiceModule::gType = typeBefore_;
    invoiceModule::tsHeading = headingBefore_;
    reject();
}
