#pragma once
// The two sheets of the invoice window: the invoice date and the document
// type with its heading. Each is one sheet at a time, attached to the
// invoice window; what they set is the invoice-wide state of the renderer
// (invoiceModule::invoiceDate, gType, tsHeading), which every later
// drawing of the invoice uses until the invoice window closes. The type
// sheet opens on the time sheet while its heading is in force, and OK on
// "Invoice" drops the heading.

#include <QDialog>
#include <QPointer>

class InvoiceWindow2;
class QLabel;
class QLineEdit;
class QPushButton;
class FormCanvas;
class FormPopup;

namespace platform {
class DateControl;
}

// "Invoice Date:" with OK and Cancel. It opens on today's date.
class editInvoiceDateWindow : public QDialog {
    Q_OBJECT
public:
    explicit editInvoiceDateWindow(InvoiceWindow2* invoice);

    QLabel* StaticText1 = nullptr;
    platform::DateControl* DateControl1 = nullptr;
    QPushButton* PushButton1 = nullptr; // OK
    QPushButton* PushButton2 = nullptr; // Cancel

    void DateControl1_Open();
    // OK: the date becomes the invoice's, the preview is drawn with it.
    void PushButton1_Action();
    // Cancel: nothing changes.
    void PushButton2_Action();

private:
    QPointer<InvoiceWindow2> invoice_;
};

// "Custom Settings": the document type, "Invoice" or "Time Sheet", and the
// heading printed at the top of a time sheet. Changes take effect at once;
// Cancel puts back the type and heading the sheet found.
class InvSettings : public QDialog {
    Q_OBJECT
public:
    explicit InvSettings(InvoiceWindow2* invoice);

    QLabel* StaticText5 = nullptr;
    QLabel* StaticText1 = nullptr;
    FormPopup* PopupMenu1 = nullptr;
    QLabel* StaticText4 = nullptr;
    QLineEdit* TextField1 = nullptr;
    FormCanvas* Canvas1 = nullptr;
    QPushButton* PushButton2 = nullptr; // Cancel
    QPushButton* PushButton3 = nullptr; // OK

    void PopupMenu1_Open();
    void PopupMenu1_Change();
    void TextField1_TextChange();
    void PushButton3_Action();
    void PushButton2_Action();

private:
    QPointer<InvoiceWindow2> invoice_;
    QString typeBefore_;
    QString headingBefore_;
};
