#pragma once
// What an invoice shows of one project window, taken as plain values at the
// start of a drawing: the four lists, the totals labels, the invoice options
// and the categories. The drawing reads only this, so painting never touches
// a control, and every section can be drawn and tested without a window.

#include "projectwindow/SessionMath.h"

#include <QList>
#include <QString>
#include <QStringList>

class logWindow;

namespace invoiceModule {

using sessionMath::ListRow;

struct InvoiceProject {
    // Properties of the window.
    QString myCurrency;          // empty: the preference's currency
    QString thisInvoiceFont;     // empty: the preference's font
    qint64 thisInvoiceFontSize = 0; // 0: the preference's size
    QString myInvNumber;
    QString myOrderNumber;       // the "ID #" field
    QString myClientName;
    QString myProjectName;
    QString myBalance;           // as typed
    QString myDiscount;          // as typed
    QString myMessage;           // the project's own invoice message

    // The lists, every row with its billed box (ListRow::checked). The
    // sessions leave out those still being timed, here or elsewhere: a
    // later invoice charges them.
    QList<ListRow> sessions;     // listbox1
    QList<ListRow> expenses;     // exBox
    QList<ListRow> flatRates;    // frbox
    QList<ListRow> payments;     // paymentBox
    // The category names of the category popup, in its order.
    QStringList categories;

    // Labels and fields of the totals bars, as the window shows them; with
    // a session being timed, the time charges and the grand total are
    // those of the sessions listed.
    QString timeCharges = QStringLiteral("0.00");    // StaticText10, tax included
    bool taxOn = false;                              // TaxCheckBox
    QString taxPercent;                              // taxFld, as typed
    QString travelDistance = QStringLiteral("0");    // EditField2
    QString travelAmount;                            // EditField4
    QString totalExpenses = QStringLiteral("0.00");  // totalExFld
    QString totalFlatRates = QStringLiteral("0.00"); // totalFrFld
    QString totalPayments = QStringLiteral("0.00");  // the totalPayments label
    QString grandTotal = QStringLiteral("0.00");     // grandTotalFld
    QString currencyLabel;                           // StaticText50
};

// The invoice content of a project window, read from its controls.
InvoiceProject invoiceProject(const logWindow& window);

} // namespace invoiceModule
