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
    // later invoice charges them. With the project's invoice open, the
    // unbilled rows are those it lists (InvoiceRows).
    QList<ListRow> sessions;     // listbox1
    QList<ListRow> expenses;     // exBox
    QList<ListRow> flatRates;    // frbox
    QList<ListRow> payments;     // paymentBox
    // The category names of the category popup, in its order.
    QStringList categories;

    // Labels and fields of the totals bars, as the window shows them; where
    // an unbilled row is left out (a session being timed, a row newer than
    // the open invoice), the totals of the rows listed.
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

// The invoice content of a project window, read from its controls: the
// rows its open invoice lists, or, with none open, every row but a session
// being timed.
InvoiceProject invoiceProject(const logWindow& window);

} // namespace invoiceModule
