#include "invoice/InvoiceProject.h"

#include "projectwindow/logWindow.h"
#include "sidewindows/SideFiles.h"

namespace invoiceModule {

namespace {

QString textOf(const QLabel* label, const QString& none = QString())
{
    return label ? label->text() : none;
}

QString textOf(const QLineEdit* field, const QString& none = QString())
{
    return field ? field->text() : none;
}

} // namespace

InvoiceProject invoiceProject(const logWindow& w)
{
    InvoiceProject p;
    p.myCurrency = w.myCurrency;
    p.thisInvoiceFont = w.thisInvoiceFont;
    p.thisInvoiceFontSize = w.thisInvoiceFontSize;
    p.myInvNumber = w.myInvNumber;
    p.myOrderNumber = w.myOrderNumber;
    p.myClientName = w.myClientName;
    p.myProjectName = w.myProjectName;
    p.myBalance = w.myBalance;
    p.myDiscount = w.myDiscount;
    p.myMessage = w.myMessage;

    // A session still being timed, here or on another computer, has no time
    // yet: this invoice neither lists nor charges it, and leaves it to a
    // later one (no marking bills it either).
    p.sessions = logWindow::listRows(w.listbox1);
    const QList<int> timed = w.rowsBeingTimed();
    for (qsizetype i = timed.size() - 1; i >= 0; --i)
        p.sessions.removeAt(timed.at(i));
    p.expenses = logWindow::listRows(w.exBox);
    p.flatRates = logWindow::listRows(w.frbox);
    p.payments = logWindow::listRows(w.paymentBox);

    if (w.CategoryPop) {
        QStringList entries;
        for (int i = 0; i < w.CategoryPop->count(); ++i)
            entries << w.CategoryPop->itemText(i);
        p.categories = sideFiles::categoriesFromPopup(entries);
    }

    p.timeCharges = textOf(w.StaticText10, p.timeCharges);
    p.taxOn = w.TaxCheckBox && w.TaxCheckBox->isChecked();
    p.taxPercent = textOf(w.taxFld);
    p.travelDistance = textOf(w.EditField2, p.travelDistance);
    p.travelAmount = textOf(w.EditField4);
    p.totalExpenses = textOf(w.totalExFld, p.totalExpenses);
    p.totalFlatRates = textOf(w.totalFrFld, p.totalFlatRates);
    p.totalPayments = textOf(w.totalPayments, p.totalPayments);
    p.grandTotal = textOf(w.grandTotalFld, p.grandTotal);
    if (!timed.isEmpty()) {
        const totals::ProjectTotals t = w.totalsWithSessions(p.sessions);
        p.timeCharges = t.sessions.chargesText;
        p.grandTotal = t.grand.text;
    }
    p.currencyLabel = textOf(w.StaticText50);
    return p;
}

} // namespace invoiceModule
