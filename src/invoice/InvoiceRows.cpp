#include "invoice/InvoiceRows.h"

#include "invoice/InvoiceWindow2.h"
#include "platform/ListBox.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectwindow/logWindow.h"

namespace invoiceModule {

using sessionMath::ListRow;
namespace sessionCol = sessionMath::sessionCol;
namespace itemCol = sessionMath::itemCol;

namespace {

constexpr int kind(ListKind k) { return int(k); }

// What a list's rows are in the project file: their cells, the cell of
// the billed word, and the line a row is written as and read back from.
struct RowShape {
    int columns;
    int billed;
    QString (*write)(const ListRow& row, const QString& projectRate);
    ListRow (*read)(const QString& line, const QString& projectRate);
};

RowShape shapeOf(ListKind k)
{
    switch (k) {
    case ListKind::Sessions:
        return {projectfile::kSessionColumns, sessionCol::Billed,
                [](const ListRow& r, const QString& rate) { return projectfile::formatSessionLine(r, rate); },
                [](const QString& l, const QString& rate) { return projectfile::parseSessionLine(l, rate); }};
    case ListKind::Expenses:
        return {projectfile::kExpenseColumns, itemCol::Billed,
                [](const ListRow& r, const QString&) { return projectfile::formatExpenseLine(r); },
                [](const QString& l, const QString&) { return projectfile::parseExpenseLine(l); }};
    case ListKind::FlatRates:
        return {projectfile::kFlatRateColumns, itemCol::Billed,
                [](const ListRow& r, const QString&) { return projectfile::formatFlatRateLine(r); },
                [](const QString& l, const QString&) { return projectfile::parseFlatRateLine(l); }};
    case ListKind::Payments:
        break;
    }
    return {projectfile::kPaymentColumns, itemCol::Billed,
            [](const ListRow& r, const QString&) { return projectfile::formatPaymentLine(r); },
            [](const QString& l, const QString&) { return projectfile::parsePaymentLine(l); }};
}

ListRow rowAt(const platform::ListBox* list, int row, ListKind k)
{
    ListRow r;
    const int columns = shapeOf(k).columns;
    r.cells.reserve(columns);
    for (int c = 0; c < columns; ++c)
        r.cells << list->Cell(row, c);
    r.checked = list->CellCheck(row, 0);
    return r;
}

// The row the index holds in the list, -1 when it is gone (or is no row
// of that list).
int rowHeld(const QPersistentModelIndex& index, const platform::ListBox* list)
{
    return index.isValid() && list && index.model() == list->model() ? index.row() : -1;
}

QString projectRateOf(const logWindow& w) { return w.Editfield1 ? w.Editfield1->text() : QString(); }

QString counted(int n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
}

} // namespace

platform::ListBox* listOf(const logWindow& w, ListKind k)
{
    switch (k) {
    case ListKind::Sessions:
        return w.listbox1;
    case ListKind::Expenses:
        return w.exBox;
    case ListKind::FlatRates:
        return w.frbox;
    case ListKind::Payments:
        break;
    }
    return w.paymentBox;
}

QString chargedForm(ListKind k, const ListRow& row, const QString& projectRate)
{
    const RowShape shape = shapeOf(k);
    ListRow r = row;
    r.checked = false;
    if (shape.billed < r.cells.size())
        r.cells[shape.billed] = QStringLiteral("notbilled");
    // Read back as the file's reader reads it and written again: one
    // content, one form.
    return shape.write(shape.read(shape.write(r, projectRate), projectRate), projectRate);
}

QString rowName(ListKind k, const ListRow& row)
{
    const auto cell = [&row](int c) { return sessionMath::cell(row, c); };
    if (k == ListKind::Sessions) {
        const QString start = cell(sessionCol::Start).trimmed();
        const QString when = start.isEmpty() ? cell(sessionCol::Date)
                                             : QStringLiteral("%1 at %2").arg(cell(sessionCol::Date), start);
        return QStringLiteral("the session of %1 (%2)").arg(when, cell(sessionCol::Description));
    }
    const QString what = k == ListKind::Expenses    ? QStringLiteral("expense")
                         : k == ListKind::FlatRates ? QStringLiteral("flat-rate item")
                                                    : QStringLiteral("payment");
    return QStringLiteral("the %1 \"%2\" of %3, %4")
        .arg(what, cell(itemCol::Description), cell(itemCol::Date), cell(itemCol::Amount));
}

Marking markingOf(bool stands, bool billedNow, const std::optional<QString>& wentOutAs, const QString& formNow)
{
    if (!stands)
        return wentOutAs ? Marking::Removed : Marking::Gone;
    if (billedNow)
        return Marking::AlreadyBilled;
    if (wentOutAs && *wentOutAs != formNow)
        return Marking::Changed;
    return Marking::Bill;
}

Told toldOfRowsLeft(const QStringList& changed, const QStringList& removed)
{
    const qsizetype n = changed.size() + removed.size();
    if (n == 0)
        return {};
    Told t;
    t.text = n == 1 ? QStringLiteral("One item of the invoice was not checked as billed.")
                    : QStringLiteral("%1 items of the invoice were not checked as billed.").arg(n);
    QStringList parts;
    if (!changed.isEmpty())
        parts << QStringLiteral("Changed since the invoice went out: %1.").arg(changed.join(QStringLiteral("; ")))
              << (changed.size() == 1 ? QStringLiteral("The invoice charged it as it stood then; check it as billed "
                                                       "by hand once it is charged as it stands now.")
                                      : QStringLiteral("The invoice charged them as they stood then; check them as "
                                                       "billed by hand once they are charged as they stand now."));
    if (!removed.isEmpty())
        parts << QStringLiteral("Removed from the project since the invoice went out: %1.")
                     .arg(removed.join(QStringLiteral("; ")));
    t.detail = parts.join(u' ');
    return t;
}

InvoiceRows InvoiceRows::madeFrom(const logWindow& w)
{
    InvoiceRows rows;
    const QList<int> timed = w.rowsBeingTimed();
    for (ListKind k : kListKinds) {
        const platform::ListBox* list = listOf(w, k);
        if (!list)
            continue;
        for (int row = 0; row < list->ListCount(); ++row) {
            if (list->CellCheck(row, 0) || (k == ListKind::Sessions && timed.contains(row)))
                continue;
            rows.held_[kind(k)].append({QPersistentModelIndex(list->model()->index(row, 0)), std::nullopt, QString()});
        }
    }
    return rows;
}

Listing InvoiceRows::listing(const logWindow& w, const InvoiceRows* rows)
{
    Listing l;
    const QList<int> timed = w.rowsBeingTimed();
    for (ListKind k : kListKinds) {
        const platform::ListBox* list = listOf(w, k);
        const int n = list ? list->ListCount() : 0;
        std::vector<bool>& taken = l.taken[kind(k)];
        taken.assign(std::size_t(n), rows == nullptr);
        if (rows)
            for (const Held& h : rows->held_[kind(k)])
                if (const int row = rowHeld(h.index, list); row >= 0 && row < n)
                    taken[std::size_t(row)] = true;
        for (int row = 0; row < n; ++row) {
            const bool billed = list->CellCheck(row, 0);
            if (k == ListKind::Sessions && timed.contains(row)) {
                taken[std::size_t(row)] = false;
                l.leavesOut = l.leavesOut || !billed;
                continue;
            }
            if (billed) {
                taken[std::size_t(row)] = true; // drawn as billed: in no section
            } else if (!taken[std::size_t(row)]) {
                ++l.newer[kind(k)];
                l.leavesOut = true;
            }
        }
    }
    return l;
}

InvoiceRows::Forms InvoiceRows::formsNow(const logWindow& w) const
{
    Forms f;
    const QString rate = projectRateOf(w);
    for (ListKind k : kListKinds) {
        const platform::ListBox* list = listOf(w, k);
        for (const Held& h : held_[kind(k)]) {
            const int row = rowHeld(h.index, list);
            if (row < 0) {
                f.forms[kind(k)].append(std::nullopt);
                f.names[kind(k)].append(QString());
                continue;
            }
            const ListRow r = rowAt(list, row, k);
            f.forms[kind(k)].append(chargedForm(k, r, rate));
            f.names[kind(k)].append(rowName(k, r));
        }
    }
    return f;
}

void InvoiceRows::wentOut(const Forms& forms)
{
    for (ListKind k : kListKinds) {
        QList<Held>& held = held_[kind(k)];
        for (qsizetype i = 0; i < held.size() && i < forms.forms[kind(k)].size(); ++i) {
            if (!forms.forms[kind(k)].at(i))
                continue;
            held[i].wentOutAs = forms.forms[kind(k)].at(i);
            held[i].name = forms.names[kind(k)].at(i);
        }
    }
}

InvoiceRows::Marked InvoiceRows::marking(const logWindow& w) const
{
    Marked m;
    const QString rate = projectRateOf(w);
    for (ListKind k : kListKinds) {
        const platform::ListBox* list = listOf(w, k);
        m.rows[kind(k)].assign(std::size_t(list ? list->ListCount() : 0), false);
        for (const Held& h : held_[kind(k)]) {
            const int row = rowHeld(h.index, list);
            const bool stands = row >= 0;
            const ListRow r = stands ? rowAt(list, row, k) : ListRow();
            const QString form = stands ? chargedForm(k, r, rate) : QString();
            switch (markingOf(stands, stands && r.checked, h.wentOutAs, form)) {
            case Marking::Bill:
                m.rows[kind(k)][std::size_t(row)] = true;
                break;
            case Marking::Changed:
                m.changed << h.name;
                break;
            case Marking::Removed:
                m.removed << h.name;
                break;
            case Marking::AlreadyBilled:
            case Marking::Gone:
                break;
            }
        }
    }
    return m;
}

bool InvoiceRows::Marked::bills(ListKind k, int row) const
{
    const std::vector<bool>& on = rows[kind(k)];
    return row >= 0 && std::size_t(row) < on.size() && on[std::size_t(row)];
}

const InvoiceRows* openInvoiceRows(const logWindow* project)
{
    const InvoiceWindow2* invoice = InvoiceWindow2::instance();
    return project && invoice && invoice->myParent() == project ? invoice->listedRows() : nullptr;
}

NotListed notListed(const logWindow& w, const InvoiceRows* rows)
{
    NotListed left;
    for (int row : w.rowsBeingTimed()) {
        const QString start = w.listbox1->Cell(row, sessionCol::Start).trimmed();
        const QString where = w.timedWhere(row);
        left.timed << (start.isEmpty() ? QStringLiteral("the session being timed %1").arg(where)
                                       : QStringLiteral("the session being timed %1 since %2").arg(where, start));
    }
    left.newer = InvoiceRows::listing(w, rows).newer;
    return left;
}

QString notListedText(const NotListed& left)
{
    QStringList parts = left.timed;
    QStringList newer;
    const char* words[4][2] = {{"session", "sessions"},
                               {"expense", "expenses"},
                               {"flat-rate item", "flat-rate items"},
                               {"payment", "payments"}};
    for (int k = 0; k < 4; ++k)
        if (left.newer[std::size_t(k)] > 0)
            newer << counted(left.newer[std::size_t(k)], words[k][0], words[k][1]);
    if (!newer.isEmpty()) {
        const QString last = newer.takeLast();
        parts << (newer.isEmpty() ? last : newer.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last)
                     + QStringLiteral(" newer than the invoice");
    }
    if (parts.isEmpty())
        return QString();
    return QStringLiteral("Not on this invoice: %1.").arg(parts.join(QStringLiteral("; ")));
}

} // namespace invoiceModule
