#include "invoice/InvoiceProject.h"

#include "invoice/InvoiceRows.h"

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
    // later one (no marking bills it either). With the project's invoice
    // open, its drawing lists the rows that invoice lists and no row that
    // came after it was made.
    const Listing listing = InvoiceRows::listing(w, openInvoiceRows(&w));
    const auto taken = [&listing](ListKind k, QList<ListRow> rows) {
        const std::vector<bool>& on = listing.taken[std::size_t(k)];
        QList<ListRow> kept;
        kept.reserve(rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (std::size_t(i) < on.size() && on[std::size_t(i)])
                kept.append(std::move(rows[i]));
        return kept;
    };
    p.sessions = taken(ListKind::Sessions, logWindow::listRows(w.listbox1));
    p.expenses = taken(ListKind::Expenses, logWindow::listRows(w.exBox));
    p.flatRates = taken(ListKind::FlatRates, logWindow::listRows(w.frbox));
    p.payments = taken(ListKind::Payments, logWindow::listRows(w.paymentBox));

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
    if (listing.leavesOut) {
        const totals::ProjectTotals t = w.totalsWithRows(p.sessions, p.expenses, p.flatRates, p.payments);
        p.timeCharges = t.sessions.chargesText;
        p.totalExpenses = t.expenses.text;
        p.totalFlatRates = t.flatRates.text;
        p.totalPayments = t.payments.text;
        p.grandTotal = t.grand.text;
    }
    p.currencyLabel = textOf(w.StaticText50);
    return p;
}

} // namespace invoiceModule
