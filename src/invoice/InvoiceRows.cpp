/*
 * Keeps track of which rows in a project window's four lists belong to an invoice, and works out
 * which of them may be checked as billed. madeFrom tags the unbilled rows with marks, and placesOf
 * finds them again by mark or, failing that, by row id; listing, formsNow and marking all build on
 * those places. When a copy goes out, the result of formsNow is handed to wentOut, which pairs it
 * with the held rows by position. marking then compares that copy with the rows as they stand and
 * returns the outcome without changing a list. The last functions word what the invoice leaves
 * out.
 */
#include "invoice/InvoiceRows.h"

#include "invoice/InvoiceWindow2.h"
#include "platform/ListBox.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/RowCharge.h"
#include "projectwindow/logWindow.h"

#include <QHash>
#include <QSet>

namespace invoiceModule {

using sessionMath::ListRow;
namespace sessionCol = sessionMath::sessionCol;
namespace itemCol = sessionMath::itemCol;

namespace {

// The value serves as an index into the per-list arrays, so the lists must stay numbered from 0
// without gaps.
constexpr int kind(ListKind k) { return int(k); }

// What a list's rows are in the project file: their cells, and the cell
// of the billed word (whose tag marks a row of the open invoice).
struct RowShape {
    int columns;
    int billed;
};

RowShape shapeOf(ListKind k)
{
    switch (k) {
    case ListKind::Sessions:
        return {projectfile::kSessionColumns, sessionCol::Billed};
    case ListKind::Expenses:
        return {projectfile::kExpenseColumns, itemCol::Billed};
    case ListKind::FlatRates:
        return {projectfile::kFlatRateColumns, itemCol::Billed};
    case ListKind::Payments:
        break;
    }
    return {projectfile::kPaymentColumns, itemCol::Billed};
}

// Converts by number, not by name: ListKind and RowList must number the four lists alike, or rows
// would be read as those of another list.
projectfile::RowList fileList(ListKind k) { return projectfile::RowList(kind(k)); }

// The list must not be null and the row must exist. The billed state comes from the check box in
// column 0, not from the billed word, whose cell carries the mark.
ListRow rowAt(const platform::ListBox* list, int row, ListKind k)
{
    ListRow r;
    const int columns = shapeOf(k).columns;
    r.cells.reserve(columns);
    for (int c = 0; c < columns; ++c)
        r.cells << list->Cell(row, c);
    r.checked = list->CellCheck(row, 0);
    const platform::ListBox::Identity identity = list->RowIdentity(row);
    r.id = identity.id;
    r.splitFrom = identity.from;
    return r;
}

// The rows of a list by the mark an invoice put on them (the first row
// where two hold one).
QHash<quint64, int> markedRows(const platform::ListBox* list, ListKind k)
{
    QHash<quint64, int> rows;
    if (!list)
        return rows;
    const int column = shapeOf(k).billed;
    for (int row = 0; row < list->ListCount(); ++row) {
        const QVariant tag = list->CellTag(row, column);
        // Marks of earlier invoices get into the map too. They match nothing in placesOf, which
        // looks up only its own marks, and madeFrom gives no number twice in a run.
        if (tag.isValid() && !rows.contains(tag.toULongLong()))
            rows.insert(tag.toULongLong(), row);
    }
    return rows;
}

QString projectRateOf(const logWindow& w) { return w.Editfield1 ? w.Editfield1->text() : QString(); }

QString counted(int n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
}

} // namespace

// Gives null where the window has no such list; callers test for it before reading rows.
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
    return projectfile::chargedForm(fileList(k), row, projectRate);
}

QString rowName(ListKind k, const ListRow& row)
{
    const QString what = projectfile::chargedRowName(fileList(k), row);
    // A session's cells follow sessionCol, so the item amount column does not apply to it and its
    // name stands alone.
    if (k == ListKind::Sessions)
        return what;
    return QStringLiteral("%1, %2").arg(what, sessionMath::cell(row, itemCol::Amount));
}

QString changedCharge(ListKind k, const ListRow& then, const QString& rateThen, const ListRow& now,
                      const QString& rateNow)
{
    return QStringLiteral("%1: %2").arg(projectfile::chargedRowName(fileList(k), then),
                                        projectfile::chargeChange(fileList(k), then, rateThen, now, rateNow));
}

// The order of the tests decides the outcome. A missing row is dealt with first, as it has no
// present state to compare, and is reported only if some copy had listed it. A row already billed
// comes next, so a later change to it is not reported. Before any copy has gone out, lastCopyAs is
// empty and a standing unbilled row comes out as Bill.
Marking markingOf(const RowAtMarking& row)
{
    if (!row.stands)
        return row.outBefore ? Marking::Removed : Marking::Gone;
    if (row.billedNow)
        return Marking::AlreadyBilled;
    // The client holds the copy that went out last: a row it does not list
    // is charged by none.
    if (row.wentOut && !row.lastCopyAs)
        return Marking::LeftOff;
    if (row.lastCopyAs && *row.lastCopyAs != row.formNow)
        return Marking::Changed;
    return Marking::Bill;
}

Told toldOfRowsLeft(const QStringList& changed, const QStringList& removed, const QStringList& leftOff)
{
    const qsizetype n = changed.size() + removed.size() + leftOff.size();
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
    if (!leftOff.isEmpty())
        parts << QStringLiteral("Not on the copy of the invoice that went out last, which did not charge %1: %2.")
                     .arg(leftOff.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"),
                          leftOff.join(QStringLiteral("; ")))
              << (leftOff.size() == 1 ? QStringLiteral("It was deleted when that copy went out; a later invoice "
                                                       "charges it.")
                                      : QStringLiteral("They were deleted when that copy went out; a later invoice "
                                                       "charges them."));
    if (!removed.isEmpty())
        parts << QStringLiteral("Removed from the project since the invoice went out: %1.")
                     .arg(removed.join(QStringLiteral("; ")));
    // The parts are whole sentences, so a space is enough between them; the rows named inside one
    // sentence are parted by semicolons.
    t.detail = parts.join(u' ');
    return t;
}

InvoiceRows InvoiceRows::madeFrom(logWindow& w)
{
    // Marks no other invoice of this run has put on a row: a row an
    // earlier invoice marked is this one's only once this one marks it.
    static quint64 lastMark = 0;
    InvoiceRows rows;
    const QList<int> timed = w.rowsBeingTimed();
    for (ListKind k : kListKinds) {
        platform::ListBox* list = listOf(w, k);
        if (!list)
            continue;
        const int column = shapeOf(k).billed;
        for (int row = 0; row < list->ListCount(); ++row) {
            // Billed rows and sessions being timed get no mark, so the invoice does not hold them.
            // A session whose timing stops later therefore counts as newer than this invoice.
            if (list->CellCheck(row, 0) || (k == ListKind::Sessions && timed.contains(row)))
                continue;
            const quint64 mark = ++lastMark;
            // Replaces whatever mark an earlier invoice left in this cell.
            list->CellTag(row, column, QVariant::fromValue(mark));
            // Nothing has gone out yet, so there is no listed copy to compare with. The id may
            // still be 0 here; wentOut fills it in once the row has one.
            rows.held_[kind(k)].append({mark, list->RowIdentity(row).id, std::nullopt, false});
        }
    }
    return rows;
}

// Suppose an invoice holds expenses 0 to 2, row 3 is billed and row 4 was added later. taken
// becomes true for rows 0 to 3 and false for row 4, newer for expenses is 1 and leavesOut is true.
// With rows null, all rows start as taken, so only sessions being timed can be left out and newer
// stays 0.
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
            for (const int row : rows->placesOf(list, k))
                if (row >= 0)
                    taken[std::size_t(row)] = true;
        for (int row = 0; row < n; ++row) {
            const bool billed = list->CellCheck(row, 0);
            // Tested before the billed box and overriding the invoice's own rows: a listed session
            // that is being timed again is dropped too. It skips the newer count, so notListed
            // does not name it twice.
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

QList<int> InvoiceRows::placesOf(const platform::ListBox* list, ListKind k) const
{
    const QList<Held>& held = held_[kind(k)];
    // The result has one place for each held row, in the order of held_, with -1 for a row not
    // found. formsNow and marking rely on that order.
    QList<int> at(held.size(), -1);
    if (!list)
        return at;
    const QHash<quint64, int> marked = markedRows(list, k);
    bool byIdentity = false;
    for (qsizetype i = 0; i < held.size(); ++i) {
        at[i] = marked.value(held.at(i).mark, -1);
        // The second search is worth its cost only when a lost row has an id to search by.
        byIdentity = byIdentity || (at.at(i) < 0 && held.at(i).id != 0);
    }
    if (!byIdentity)
        return at;
    // A row a merge took away and brought back (another computer deleted it
    // and took the deletion back) bears no mark, but is the row the invoice
    // listed.
    QSet<quint64> marks;
    for (const Held& h : held)
        marks.insert(h.mark);
    QHash<quint64, int> unmarked;
    const int column = shapeOf(k).billed;
    for (int row = 0; row < list->ListCount(); ++row) {
        const QVariant tag = list->CellTag(row, column);
        const quint64 id = list->RowIdentity(row).id;
        // Rows bearing one of this invoice's marks are left out, so no row can answer for two held
        // ones. A mark from another invoice does not count as such.
        if (id != 0 && !(tag.isValid() && marks.contains(tag.toULongLong())) && !unmarked.contains(id))
            unmarked.insert(id, row);
    }
    // Say the held rows have ids 21, 22 and 23 and the marks give places 0, -1 and 1. If an
    // unmarked row 5 has id 22, the places become 0, 5 and 1. A held id of 0 finds nothing, since
    // rows without an id were not collected.
    for (qsizetype i = 0; i < held.size(); ++i)
        if (const auto row = unmarked.constFind(held.at(i).id); at.at(i) < 0 && row != unmarked.cend()) {
            at[i] = *row;
            // Once taken, the row is gone from the map, so a second held entry with the same id
            // cannot claim it.
            unmarked.erase(row);
        }
    return at;
}

InvoiceRows::Forms InvoiceRows::formsNow(const logWindow& w) const
{
    Forms f;
    const QString rate = projectRateOf(w);
    for (ListKind k : kListKinds) {
        const platform::ListBox* list = listOf(w, k);
        // A missing row still adds an empty entry, or the ones after it would be paired with the
        // wrong held rows in wentOut. The project rate is kept with the row so that its charge can
        // later be worked out as it was then.
        for (const int row : placesOf(list, k))
            f.rows[kind(k)].append(row < 0 ? std::nullopt : std::optional(WentOut{rowAt(list, row, k), rate}));
    }
    return f;
}

void InvoiceRows::wentOut(const Forms& forms)
{
    wentOut_ = true;
    for (ListKind k : kListKinds) {
        QList<Held>& held = held_[kind(k)];
        const QList<std::optional<WentOut>>& rows = forms.rows[kind(k)];
        for (qsizetype i = 0; i < held.size(); ++i) {
            // value gives an empty entry past the end of the list, so a held row without a form
            // counts as not on this copy.
            const std::optional<WentOut> row = rows.value(i);
            held[i].onLastCopy = row.has_value();
            // lastListed keeps the row from the earlier copy. Together with onLastCopy being
            // false, this tells a row dropped from the latest copy from one that was never sent.
            if (!row)
                continue;
            held[i].lastListed = row;
            // An id of 0 must not overwrite a known one, which placesOf needs when the mark is
            // lost.
            if (row->row.id != 0)
                held[i].id = row->row.id;
        }
    }
}

QList<projectfile::ChargedRow> InvoiceRows::lastCopy(const QSet<quint64>* chargedOnly) const
{
    QList<projectfile::ChargedRow> rows;
    if (!wentOut_)
        return rows;
    for (ListKind k : kListKinds)
        for (const Held& h : held_[kind(k)]) {
            // A row without an id cannot be named in the result, and one that no copy listed has
            // nothing to report.
            if (h.id == 0 || !h.lastListed)
                continue;
            if (!h.onLastCopy) {
                // The empty charge stands for a row that an earlier copy listed and the last one
                // did not. It is added before the chargedOnly test, so that filter never hides it.
                rows.append({fileList(k), h.id, std::nullopt});
                continue;
            }
            if (chargedOnly && !chargedOnly->contains(h.mark))
                continue;
            ListRow charged = h.lastListed->row;
            // The stored row may have been read while its id was 0, so the id known to the held
            // entry is used.
            charged.id = h.id;
            rows.append(projectfile::chargedRow(fileList(k), charged, h.lastListed->projectRate));
        }
    return rows;
}

InvoiceRows::Marked InvoiceRows::marking(const logWindow& w) const
{
    Marked m;
    const QString rate = projectRateOf(w);
    for (ListKind k : kListKinds) {
        const platform::ListBox* list = listOf(w, k);
        const QList<int> places = placesOf(list, k);
        const QList<Held>& held = held_[kind(k)];
        // Sized to the list as it is now, with nothing to bill until a held row comes out as Bill.
        m.rows[kind(k)].assign(std::size_t(list ? list->ListCount() : 0), false);
        for (qsizetype i = 0; i < held.size(); ++i) {
            const Held& h = held.at(i);
            const int row = places.at(i);
            const ListRow r = row >= 0 ? rowAt(list, row, k) : ListRow();
            const std::optional<WentOut>& out = h.lastListed;
            RowAtMarking at;
            at.stands = row >= 0;
            at.billedNow = at.stands && r.checked;
            at.wentOut = wentOut_;
            at.outBefore = out.has_value();
            // The old form is worked out with the rate of that time and the present one with
            // today's rate, so a new project rate can show up as a change even where the cells are
            // the same.
            if (out && h.onLastCopy)
                at.lastCopyAs = chargedForm(k, out->row, out->projectRate);
            if (at.stands)
                at.formNow = chargedForm(k, r, rate);
            switch (markingOf(at)) {
            case Marking::Bill:
                // Bill is given only to a row that stands, so the place is not -1 here.
                m.rows[kind(k)][std::size_t(row)] = true;
                break;
            case Marking::Changed:
                // out has a value here: Changed needs lastCopyAs, which is set only from it.
                // Removed below likewise needs outBefore.
                m.changed << changedCharge(k, out->row, out->projectRate, r, rate);
                break;
            case Marking::LeftOff:
                m.leftOff << rowName(k, r);
                break;
            case Marking::Removed:
                m.removed << rowName(k, out->row);
                // The listed row is passed on only if the last copy still had it; for a row found
                // only on an earlier copy the entry stays empty.
                m.removedRows.append({k, h.mark, h.onLastCopy ? out : std::nullopt});
                break;
            case Marking::AlreadyBilled:
            case Marking::Gone:
                break;
            }
        }
    }
    return m;
}

// Answers by position, so it holds only while the list keeps the order it had when marking ran. A
// negative row, or one past the end of that list, is not billed.
bool InvoiceRows::Marked::bills(ListKind k, int row) const
{
    const std::vector<bool>& on = rows[kind(k)];
    return row >= 0 && std::size_t(row) < on.size() && on[std::size_t(row)];
}

const InvoiceRows* openInvoiceRows(const logWindow* project)
{
    const InvoiceWindow2* invoice = InvoiceWindow2::instance();
    // Null also stands for an invoice window that belongs to another project. listing takes null
    // as no open invoice and then lists all rows but sessions being timed.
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
    // In the order of the ListKind values, because k indexes both this table and the newer counts.
    const char* words[4][2] = {{"session", "sessions"},
                               {"expense", "expenses"},
                               {"flat-rate item", "flat-rate items"},
                               {"payment", "payments"}};
    for (int k = 0; k < 4; ++k)
        if (left.newer[std::size_t(k)] > 0)
            newer << counted(left.newer[std::size_t(k)], words[k][0], words[k][1]);
    if (!newer.isEmpty()) {
        // The last entry is taken off first so that it can follow the word and: one session, two
        // expenses and one payment read as 1 session, 2 expenses and 1 payment newer than the
        // invoice.
        const QString last = newer.takeLast();
        parts << (newer.isEmpty() ? last : newer.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last)
                     + QStringLiteral(" newer than the invoice");
    }
    if (parts.isEmpty())
        return QString();
    return QStringLiteral("Not on this invoice: %1.").arg(parts.join(QStringLiteral("; ")));
}

} // namespace invoiceModule
