// The project window's lists and totals: the cell events of the four lists,
// the recalculation of rows and totals (the arithmetic is Totals and
// SessionMath; here the cells are read, the plain functions called and the
// results written back), currency texts, categories, billed marks, the undo
// record of a deleted row, skins and the time editor's door.

#include "projectwindow/logWindow.h"

#include "app/App.h"
#include "app/MenuBar21.h"
#include "manager/projclientmanager.h"
#include "platform/Amount.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Menus.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Windows.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectValues.h"
#include "projectfile/RowCharge.h"
#include "projectwindow/SessionMath.h"
#include "projectwindow/Totals.h"
#include "projectwindow/editTimeWindow.h"
#include "settings/Globals.h"
#include "sidewindows/SideFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QSignalBlocker>

#include <algorithm>
#include <iterator>
#include <span>

using platform::ListBox;
using sessionMath::ListRow;
namespace sessionCol = sessionMath::sessionCol;
namespace itemCol = sessionMath::itemCol;

std::function<void(logWindow*, platform::ListBox*, int, const QDate&)> logWindow::editDateHook;

namespace {

const QString kDateMessage = QStringLiteral("Date must be in the format YYYY-MM-DD");
const QString kRunningMessage = QStringLiteral("Elapsed time cannot be edited when a session is running.");
const QString kNoSession = QStringLiteral("No session selected.");
const QString kEditCategories = QStringLiteral("Edit...");
const QString kCategory = QStringLiteral("Category");
const QString kNegativeSession = QStringLiteral("A session cannot end before it starts.");
const QString kNegativeSessionDetail =
    QStringLiteral("With this time the session's End comes before its Start. "
                   "Please enter a time that gives the session 0 minutes or more.");
const QString kPauseTooLong = QStringLiteral("A pause cannot be longer than its session.");
const QString kPauseTooLongDetail =
    QStringLiteral("The session would then last fewer than 0 minutes. The previous value was kept.");
const QString kNoTimeOfDay = QStringLiteral("Please enter a time of day, such as 9:05 AM or 13:30.");
const QString kNoPause = QStringLiteral("Please enter the pause in whole minutes.");
const QString kNoDuration =
    QStringLiteral("Please enter the time as hours and minutes (1:30) or as decimal hours (1.5).");
const QString kNegativeDuration = QStringLiteral("A session cannot last fewer than 0 minutes.");

// The message of a row whose times would give it fewer than 0 minutes.
void tellNegativeTime(QWidget* parent, sessionMath::TimeProblem problem)
{
    if (problem == sessionMath::TimeProblem::EndsBeforeStart)
        platform::services().message(parent, kNegativeSession, kNegativeSessionDetail);
    else
        platform::services().message(parent, kPauseTooLong, kPauseTooLongDetail);
}

QString keptDetail(const QString& typed, const QString& what)
{
    return QStringLiteral("\"%1\" %2. The previous value was kept.").arg(typed.trimmed(), what);
}

ListRow rowOf(const ListBox* list, int row)
{
    ListRow r;
    const int columns = list->ColumnCount();
    r.cells.reserve(columns);
    for (int c = 0; c < columns; ++c)
        r.cells.append(list->Cell(row, c));
    r.checked = list->CellCheck(row, 0);
    const ListBox::Identity identity = list->RowIdentity(row);
    r.id = identity.id;
    r.splitFrom = identity.from;
    return r;
}

QList<ListRow> rowsOf(const ListBox* list)
{
    QList<ListRow> rows;
    rows.reserve(list->ListCount());
    for (int row = 0; row < list->ListCount(); ++row)
        rows.append(rowOf(list, row));
    return rows;
}

// A list's rows as a total reads them: only the cells it uses, the others
// left empty. Copying all thirteen cells of ten thousand session rows, twice
// while a project opens, was a large part of opening it; the item totals
// are rebuilt after every change of any figure.
QList<ListRow> totalsRowsOf(const ListBox* list, std::span<const int> columns)
{
    QList<ListRow> rows;
    const int n = list->ListCount();
    rows.reserve(n);
    const int width = *std::max_element(columns.begin(), columns.end()) + 1;
    for (int row = 0; row < n; ++row) {
        ListRow r;
        r.cells.resize(width);
        for (const int c : columns)
            r.cells[c] = list->Cell(row, c);
        r.checked = list->CellCheck(row, 0);
        rows.append(std::move(r));
    }
    return rows;
}

// Writes the given columns of a row back (setting a cell from code raises
// no event).
void writeCells(ListBox* list, int row, const ListRow& r, std::initializer_list<int> columns)
{
    for (int c : columns)
        list->Cell(row, c, sessionMath::cell(r, c));
}

void writeSessionRows(ListBox* list, const QList<ListRow>& rows)
{
    for (int row = 0; row < rows.size() && row < list->ListCount(); ++row)
        writeCells(list, row, rows[row], {sessionCol::Time, sessionCol::Amount, sessionCol::Minutes});
}

// The date of a "YYYY-MM-DD" cell; invalid when it is no calendar date.
QDate rowDate(const QString& text)
{
    const QString dash = QStringLiteral("-");
    bool y = false, m = false, d = false;
    const int year = platform::nthField(text, dash, 1).trimmed().toInt(&y);
    const int month = platform::nthField(text, dash, 2).trimmed().toInt(&m);
    const int day = platform::nthField(text, dash, 3).trimmed().toInt(&d);
    if (!y || !m || !d)
        return QDate();
    return QDate(year, month, day);
}

} // namespace

QList<ListRow> logWindow::listRows(const ListBox* list) { return list ? rowsOf(list) : QList<ListRow>(); }

// ---- the one reader of typed amounts -----------------------------------------


// ---- sessions: rows and totals -------------------------------------------------

namespace {

// The options the window's sessions are priced with: the rounding of the
// day for a length worked out, its project's rate and tax.
totals::SessionOptions sessionOptions(const logWindow& w)
{
    return {{Globals::gRoundOn, Globals::gRoundAmount}, w.Editfield1->text(), w.TaxCheckBox->isChecked(),
            w.taxFld->text()};
}

} // namespace

void logWindow::recalcTotalMins2()
{
    if (!listbox1 || !StaticText19 || !StaticText10 || !TaxCheckBox || !taxFld || !Editfield1)
        return; // the form is still being built
    QList<ListRow> rows = totalsRowsOf(listbox1, totals::kSessionTotalsColumns);
    const totals::SessionTotals t = totals::recalcTotalMins2(rows, sessionOptions(*this));
    for (int row = 0; row < rows.size(); ++row) {
        if (!rows[row].checked)
            listbox1->Cell(row, sessionCol::Amount, sessionMath::cell(rows[row], sessionCol::Amount));
    }
    StaticText19->setText(t.timeText);
    sessionsTotal = t.beforeTax;
    beforeTaxAmount = t.beforeTax;
    if (t.tax)
        theTax = *t.tax;
    Globals::gTimeCharges = t.charges;
    StaticText10->setText(t.chargesText);
    sessionTotals_ = t;
    doGrandTotal();
}

void logWindow::newerRecalcRow(qint64 row)
{
    if (adjustingTime || Globals::gOpeningProject)
        return;
    if (row < 0 || row >= listbox1->ListCount())
        return;
    ListRow r = rowOf(listbox1, int(row));
    if (!sessionMath::recalcRowTime(r, {Globals::gRoundOn, Globals::gRoundAmount}))
        return;
    writeCells(listbox1, int(row), r, {sessionCol::Minutes, sessionCol::Time});
    recalcTotalMins2();
    convertToHM(); // every row's time text follows its minutes
}

bool logWindow::acceptsSessionTime(int row, int column, const QString& text)
{
    if (row < 0 || row >= listbox1->ListCount())
        return true;
    if (!text.trimmed().isEmpty() && !sessionMath::readTimeOfDay(text)) {
        platform::services().message(this, kNoTimeOfDay, keptDetail(text, QStringLiteral("is not a time of day")));
        return false;
    }
    ListRow r = rowOf(listbox1, row);
    sessionMath::setCell(r, column, text);
    const sessionMath::TimeProblem problem = sessionMath::negativeTime(r);
    if (problem == sessionMath::TimeProblem::None)
        return true;
    tellNegativeTime(this, problem);
    return false;
}

bool logWindow::refusedPause(int row, const QString& typed)
{
    if (row < 0 || row >= listbox1->ListCount())
        return false;
    if (!sessionMath::readPause(typed)) {
        platform::services().message(this, kNoPause,
                                     keptDetail(typed, QStringLiteral("is not a number of minutes, 0 or more")));
        return true;
    }
    // The row as it was priced, then the new pause: a session over a day
    // keeps its whole days, and a long pause adds none.
    ListRow r = rowOf(listbox1, row);
    sessionMath::changePause(r, typed);
    const sessionMath::TimeProblem problem = sessionMath::negativeTime(r);
    if (problem != sessionMath::TimeProblem::None) {
        tellNegativeTime(this, problem);
        return true;
    }
    writeCells(listbox1, row, r, {sessionCol::Minutes});
    return false;
}

bool logWindow::refusedTime(const QString& typed)
{
    if (typed.trimmed().isEmpty())
        return false; // no time: the End goes back to the Start
    const std::optional<qint64> minutes = sessionMath::readDuration(typed);
    if (!minutes) {
        platform::services().message(this, kNoDuration, keptDetail(typed, QStringLiteral("is not a time")));
        return true;
    }
    if (*minutes < 0) {
        platform::services().message(this, kNegativeDuration, keptDetail(typed, platform::kBelowZero));
        return true;
    }
    return false;
}

void logWindow::putBackEditedCell(ListBox* list, int row, int column)
{
    // The text it had comes back, so that the row never holds times it was
    // not priced with (and Escape can leave the cell).
    if (editedCell_.is(list, row, column))
        list->Cell(row, column, editedCell_.text);
}

void logWindow::updateRows()
{
    if (adjustingTime || Globals::gOpeningProject)
        return;
    // The rows that hold no minutes worked out, then the totals once.
    QList<ListRow> rows = rowsOf(listbox1);
    totals::takeStoredSessions(rows, sessionOptions(*this));
    writeSessionRows(listbox1, rows);
    recalcTotalMins2();
}

qint64 logWindow::uncheckedSessions() const { return totals::uncheckedSessions(rowsOf(listbox1)); }

void logWindow::reCalcTotalSecs()
{
    if (theRow < 0 || theRow >= listbox1->ListCount())
        return;
    ListRow r = rowOf(listbox1, int(theRow));
    sessionMath::reCalcTotalSecs(r);
    writeCells(listbox1, int(theRow), r, {sessionCol::DateKey});
}

void logWindow::adjustTimeCell(qint64 row)
{
    if (adjustingTime || Globals::gOpeningProject || row < 0 || row >= listbox1->ListCount())
        return;
    ListRow r = rowOf(listbox1, int(row));
    const sessionMath::RowDate dated = sessionRowDate(int(row));
    if (!sessionMath::adjustElapsedTime(r, platform::now(), {Globals::gRoundOn, Globals::gRoundAmount}, dated))
        return;
    writeCells(listbox1, int(row), r,
               {sessionCol::Date, sessionCol::Start, sessionCol::End, sessionCol::Minutes, sessionCol::Time,
                sessionCol::DateKey});
    // The day the Time put it on is still no date the user gave.
    if (dated == sessionMath::RowDate::AddedToday)
        markDatedByDefault(int(row));
    newerRecalcRow(row);
}

// The date cell's tag holds the date the row was given by default: a date
// that came by any other road (a merge bringing what the other computer's
// user typed, too) no longer reads as it, so the row is the user's.
void logWindow::markDatedByDefault(int row)
{
    if (row >= 0 && row < listbox1->ListCount())
        listbox1->CellTag(row, sessionCol::Date, listbox1->Cell(row, sessionCol::Date));
}

void logWindow::sessionDateGiven(int row)
{
    if (row >= 0 && row < listbox1->ListCount())
        listbox1->CellTag(row, sessionCol::Date, QVariant());
}

sessionMath::RowDate logWindow::sessionRowDate(int row) const
{
    const bool byDefault = row >= 0 && row < listbox1->ListCount()
                           && listbox1->CellTag(row, sessionCol::Date) == QVariant(listbox1->Cell(row, sessionCol::Date));
    return byDefault ? sessionMath::RowDate::AddedToday : sessionMath::RowDate::Given;
}

// ---- items: rows and totals ----------------------------------------------------

namespace {

QString windowCurrency(const logWindow& w)
{
    return totals::currencyText(w.myCurrency, PrefsModule::gCurrencyChar);
}

} // namespace

void logWindow::recalcTotal2()
{
    if (deleteOn || exBox->ListCount() == 0)
        return;
    // A row recorded by another list, or one removed since, is no expense
    // row to recalculate.
    if (selectedRow < 0 || selectedRow >= exBox->ListCount())
        return;
    const int row = int(selectedRow);
    ListRow r = rowOf(exBox, row);
    totals::recalcExpenseRow(r, windowCurrency(*this));
    writeCells(exBox, row, r, {itemCol::Tax, itemCol::Total, itemCol::Amount});
    totalExpenses();
}

void logWindow::recalcTotalFr(qint64 row)
{
    if (deleteOn || row < 0 || row >= frbox->ListCount())
        return;
    ListRow r = rowOf(frbox, int(row));
    totals::recalcFlatRateRow(r, windowCurrency(*this));
    writeCells(frbox, int(row), r, {itemCol::Tax, itemCol::Total, itemCol::Amount});
    totalFlatRates();
}

void logWindow::recalcTotalPayments(qint64 row)
{
    if (deleteOn || row < 0 || row >= paymentBox->ListCount())
        return;
    ListRow r = rowOf(paymentBox, int(row));
    totals::recalcPaymentRow(r, windowCurrency(*this));
    writeCells(paymentBox, int(row), r, {itemCol::Amount});
    doTotalPayments();
}

void logWindow::recalcFixedItem(qint64 row)
{
    if (row < 0 || row >= frbox->ListCount())
        return;
    ListRow r = rowOf(frbox, int(row));
    totals::recalcFixedItem(r, myCurrency, PrefsModule::gCurrencyChar);
    writeCells(frbox, int(row), r, {itemCol::Amount});
}

void logWindow::addExpense(const QString& date, const QString& description, const QString& amount,
                           const QString& percent)
{
    exBox->AddRow(date);
    const int row = exBox->LastIndex();
    ListRow r = rowOf(exBox, row);
    sessionMath::setCell(r, itemCol::Description, description);
    sessionMath::setCell(r, itemCol::Amount, amount);
    sessionMath::setCell(r, itemCol::TaxPercent, percent);
    // The new row follows the rule of every later recalculation of it.
    totals::recalcExpenseRow(r, windowCurrency(*this));
    writeCells(exBox, row, r,
               {itemCol::Description, itemCol::Amount, itemCol::TaxPercent, itemCol::Tax, itemCol::Total});
    totalExpenses();
}

// Each list's total is one of the figures the grand total is built from:
// they are all recomputed together (doGrandTotal), so that none is left
// standing from before a change that moved it.
void logWindow::totalExpenses() { doGrandTotal(); }
void logWindow::totalFlatRates() { doGrandTotal(); }
void logWindow::doTotalPayments() { doGrandTotal(); }

// ---- travel and grand total ----------------------------------------------------

void logWindow::doTravel() { doTravelExpenses(); }

void logWindow::distanceAccepted()
{
    // A distance typed and erased, or refused, is no distance: an amount
    // stated without one stands until one other than 0 is accepted.
    if (!statedTravel_ || platform::amountValue(EditField2->text(), windowCurrency(*this)) == 0)
        return;
    statedTravel_ = false;
    doTravel();
}

void logWindow::doTravelExpenses()
{
    if (!EditField2 || !EditField3 || !EditField4 || !TaxCheckBox || !taxFld)
        return; // the form is still being built
    if (statedTravel_)
        return;
    const QString amount =
        totals::travelExpense(EditField2->text(), EditField3->text(), TaxCheckBox->isChecked(), taxFld->text(),
                              windowCurrency(*this));
    // An amount the file left empty charges nothing as 0.00 does: it stays
    // as the file has it until there is something to charge.
    if (amount == EditField4->text()
        || (EditField4->text().trimmed().isEmpty() && platform::amountValue(amount) == 0))
        return;
    EditField4->setText(amount);
    // The expenses total counts the travel amount: whatever moved the one
    // (distance, rate, tax) moves the other and the grand total.
    doGrandTotal();
}

namespace {

// What the window's totals are computed with, as the file's writer computes
// them.
totals::ProjectOptions projectOptions(const logWindow& w)
{
    totals::ProjectOptions o;
    o.sessions = sessionOptions(w);
    o.currency = windowCurrency(w);
    o.travelAmount = w.EditField4->text();
    o.balance = w.myBalance;
    o.discount = w.myDiscount;
    return o;
}

} // namespace

totals::ProjectTotals logWindow::totalsWithRows(QList<ListRow> sessions, const QList<ListRow>& expenses,
                                                const QList<ListRow>& flatRates,
                                                const QList<ListRow>& payments) const
{
    return totals::projectTotals(std::move(sessions), expenses, flatRates, payments, projectOptions(*this));
}

void logWindow::doGrandTotal()
{
    if (!grandTotalFld || !totalExFld || !totalFrFld || !totalPayments || !EditField4 || !exBox || !frbox
        || !paymentBox)
        return; // the form is still being built
    // The item totals and the grand total as the file's writer computes
    // them, from the session totals of the last recalculation (every change
    // of a session, the rate or the tax makes one) and the lists and fields
    // as they stand.
    const totals::ProjectTotals t =
        totals::projectTotals(sessionTotals_, totalsRowsOf(exBox, totals::kExpenseTotalsColumns),
                              totalsRowsOf(frbox, totals::kFlatRateTotalsColumns),
                              totalsRowsOf(paymentBox, totals::kPaymentTotalsColumns), projectOptions(*this));
    expensesTotal = t.expenses.sum;
    totalExFld->setText(t.expenses.text);
    flatrateTotal = t.flatRates.sum;
    totalFrFld->setText(t.flatRates.text);
    paymentsTotal = t.payments.sum;
    totalPayments->setText(t.payments.text);
    grandTotalAmt = t.grand.amount;
    // Totals recomputed while a project is being read, or in the last steps
    // of its opening, change nothing the user did: the file's changed flag
    // follows a grand total that moved.
    if (t.grand.text != grandTotalFld->text() && !Globals::gOpeningProject && !recomputingOnly_)
        projChanged = true;
    grandTotalFld->setText(t.grand.text);
}

// ---- currency labels -----------------------------------------------------------

void logWindow::doCurrencyTexts()
{
    // The labels stand right before the figures: a currency that cannot be
    // told from them is left off.
    const QString text = totals::printedCurrency(myCurrency, PrefsModule::gCurrencyChar, Globals::getCurrSymbol());
    for (FormLabel* l : {StaticText5, StaticText45, StaticText50, StaticText43, StaticText9, StaticText56,
                         StaticText83}) {
        if (!l)
            continue; // the form is still being built
        l->setText(text);
        l->update();
    }
}

// ---- categories ----------------------------------------------------------------

void logWindow::loadCategories()
{
    const QString path = QDir(PrefsModule::gDataFolder).filePath(QStringLiteral("sessionCategories"));
    QStringList names;
    const bool exists = !PrefsModule::gDataFolder.isEmpty() && QFileInfo(path).isFile();
    if (exists) {
        platform::TextReader in(path);
        if (!in.ok())
            return; // the popup keeps its rows
        while (!in.atEnd())
            names << in.readLine();
        names = sideFiles::categoryNames(names);
    }
    categoriesLoading = true;
    CategoryPop->clear();
    CategoryPop->addItem(kCategory);
    CategoryPop->insertSeparator(CategoryPop->count());
    if (exists) {
        for (const QString& name : names)
            CategoryPop->addItem(name);
        CategoryPop->insertSeparator(CategoryPop->count());
    }
    CategoryPop->addItem(kEditCategories);
    CategoryPop->setCurrentIndex(0);
    categoriesLoading = false;
}

bool logWindow::CategoryPop_MouseDown()
{
    if (!CategoryPop->isEnabled())
        return true;
    if (listbox1->ListIndex() < 0) {
        platform::services().message(this, kNoSession);
        return true;
    }
    return false;
}

void logWindow::CategoryPop_Change()
{
    const int index = CategoryPop->currentIndex();
    if (index < 0)
        return;
    const QString chosen = CategoryPop->itemText(index);
    const bool isEdit = index == CategoryPop->count() - 1 && chosen == kEditCategories;
    const int row = listbox1->ListIndex();
    if (isEdit) {
        if (!categoriesLoading) {
            if (App* a = theApp())
                a->openWindow(QStringLiteral("categorysWindow"));
        }
    } else if (row < 0) {
        if (!categoriesLoading && index != 0)
            platform::services().message(this, kNoSession);
    } else if (index != 0 && chosen != kCategory && !chosen.isEmpty() && !refusedAsTimedElsewhere(row)) {
        listbox1->Cell(row, sessionCol::Category, chosen);
    }
    if (index != 0) {
        // Back to the resting row; that return is no choice of its own.
        const QSignalBlocker quiet(CategoryPop);
        CategoryPop->setCurrentIndex(0);
    }
}

// ---- money typed into cells -----------------------------------------------------

void logWindow::rememberEditedCell(ListBox* list, int row, int column)
{
    editedCell_ = {list, row, column, list->Cell(row, column)};
}

void logWindow::tellNotAnAmount(QWidget* parent, const QString& typed, const QString& problem)
{
    platform::services().message(parent, totals::amountRequest(problem), keptDetail(typed, problem));
}

void logWindow::tellNotARate(QWidget* parent, const QString& typed, const QString& problem)
{
    platform::services().message(parent, totals::kRateRequest, keptDetail(typed, problem));
}

void logWindow::tellNotAPercentage(QWidget* parent, const QString& typed, const QString& problem)
{
    platform::services().message(parent, totals::percentRequest(problem), keptDetail(typed, problem));
}

void logWindow::tellNotACurrency(QWidget* parent, const QString& typed, const QString& problem)
{
    platform::services().message(parent, totals::kCurrencyRequest, keptDetail(typed, problem));
}

bool logWindow::refusedAmountCell(ListBox* list, int row, int column)
{
    if (row < 0 || row >= list->ListCount())
        return false;
    const QString typed = list->Cell(row, column);
    // A tax % cell holds a percentage, every other figure cell money.
    const bool percent = list != paymentBox && column == itemCol::TaxPercent;
    const platform::TypedAmount figure =
        percent ? platform::readTypedPercent(typed) : totals::readCellAmount(typed, windowCurrency(*this));
    if (figure.value) {
        // What the check read is what the row is priced with and the file
        // keeps (an amount is written again by its row's recalculation).
        if (percent)
            list->Cell(row, column, totals::keptFigureText(typed, *figure.value, 0));
        return false;
    }
    // A cell opened and left as the file filled it is no text of the user's.
    if (editedCell_.is(list, row, column) && editedCell_.text == typed)
        return false;
    // The text the cell held before this edit; a cell set from code and
    // never edited has none to go back to.
    list->Cell(row, column, editedCell_.is(list, row, column) ? editedCell_.text : QString());
    if (percent)
        tellNotAPercentage(this, typed, figure.problem);
    else
        tellNotAnAmount(this, typed, figure.problem);
    return true;
}

bool logWindow::refusedRateCell(int row)
{
    if (row < 0 || row >= listbox1->ListCount())
        return false;
    const QString typed = listbox1->Cell(row, sessionCol::Rate);
    const totals::Rate rate = totals::readRate(typed, Editfield1->text(), windowCurrency(*this));
    if (rate.problem.isEmpty()) {
        listbox1->Cell(row, sessionCol::Rate, rate.text);
        return false;
    }
    if (editedCell_.is(listbox1, row, sessionCol::Rate) && editedCell_.text == typed)
        return false; // opened and left as the file filled it
    // As an amount cell's: the text it had, none when it was set from code.
    listbox1->Cell(row, sessionCol::Rate,
                   editedCell_.is(listbox1, row, sessionCol::Rate) ? editedCell_.text : QString());
    tellNotARate(this, typed, rate.problem);
    return true;
}

// ---- cell editor moves shared by the four lists ----------------------------------

bool logWindow::cellShown(ListBox* list, int column) const
{
    return column >= 0 && column < list->ColumnCount() && list->ColumnWidth(column) > 0;
}

bool logWindow::moveCellEditor(ListBox* list, int row, int column, const QString& key,
                               const QList<int>& tabOrder, int)
{
    auto selectEdited = [list] {
        if (QLineEdit* e = list->ActiveCell())
            e->selectAll();
    };
    // Arrows move from the row being edited.
    if (key == ListBox::KeyUpArrow) {
        if (row - 1 >= 0)
            list->EditCell(row - 1, column);
        selectEdited();
        return true;
    }
    if (key == ListBox::KeyDownArrow) {
        if (row + 1 <= list->ListCount() - 1)
            list->EditCell(row + 1, column);
        selectEdited();
        return true;
    }
    if (list->ListIndex() < 0 || key != ListBox::KeyTab)
        return false;

    // The cells Tab may open: shown columns, and never the Time of a
    // session while the clock runs.
    auto open = [&](int c) {
        if (!cellShown(list, c))
            return false;
        if (list == listbox1 && c == sessionCol::Time && eTimer->mode() != platform::Timer::Off)
            return false;
        return true;
    };
    int targetRow = row, targetColumn = column;
    const int last = tabOrder.isEmpty() ? -1 : tabOrder.last();
    if (tabOrder.contains(column) || column > last) {
        bool found = false;
        for (int c : tabOrder) {
            if (c > column && open(c)) {
                targetColumn = c;
                found = true;
                break;
            }
        }
        if (!found) {
            const int next = row + 1 < list->ListCount() ? row + 1 : 0;
            for (int c : tabOrder) {
                if (open(c)) {
                    targetRow = next;
                    targetColumn = c;
                    found = true;
                    break;
                }
            }
        }
    }
    list->EditCell(targetRow, targetColumn);
    selectEdited();
    return true;
}

bool logWindow::openRowDateEditor(ListBox* list, int row, int column, int x)
{
    // The first 40 pixels of the date cell are the billed check box's.
    if (column != 0 || x <= 40 || row < 0 || row >= list->ListCount())
        return false;
    const QDate d = rowDate(list->Cell(row, 0));
    if (!d.isValid() || !editDateHook)
        return false; // no date to start from, or no date editor yet
    editDateHook(this, list, row, d);
    return true;
}

// ---- sessions list -------------------------------------------------------------

bool logWindow::listbox1_CellClick(int row, int column, int x, int)
{
    // Another computer's running session is changed only there: no box,
    // time or cell of it opens here.
    if (column <= sessionCol::Description && column != sessionCol::Amount && refusedAsTimedElsewhere(row))
        return true;
    switch (column) {
    case sessionCol::Date:
        openRowDateEditor(listbox1, row, column, x);
        return false;
    case sessionCol::Start:
    case sessionCol::End: {
        const QString text = listbox1->Cell(row, column);
        const int minute = text.trimmed().isEmpty() ? 0 : sessionMath::minuteOfDay(text);
        editTimeWindow::open(this, row, column, QTime(minute / 60, minute % 60));
        return false;
    }
    case sessionCol::Time:
        if (eTimer->mode() != platform::Timer::Off) {
            platform::services().message(this, kRunningMessage);
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool logWindow::listbox1_CellKeyDown(int row, int column, const QString& key)
{
    return moveCellEditor(listbox1, row, column, key,
                          {sessionCol::Pause, sessionCol::Time, sessionCol::Rate, sessionCol::Description},
                          sessionCol::Pause);
}

void logWindow::sessionDateLeft(int row)
{
    const QString text = listbox1->Cell(row, sessionCol::Date);
    const QString dash = QStringLiteral("-");
    const QString year = platform::nthField(text, dash, 1);
    const QString month = platform::nthField(text, dash, 2);
    const QString day = platform::nthField(text, dash, 3);
    int failures = 0;
    if (year.size() != 4)
        ++failures;
    const qint64 m = platform::intVal(month);
    if (month.size() != 2 || m < 1 || m > 12)
        ++failures;
    const qint64 d = platform::intVal(day);
    if (day.size() != 2 || d < 1 || d > 31)
        ++failures;
    // A date of the right shape that is no calendar date (2024-02-31) is
    // refused like any other.
    if (failures == 0 && !rowDate(text).isValid())
        ++failures;
    // The cell opens again on the date it had: no save while the message
    // is up may write the refused one.
    if (failures > 0)
        putBackEditedCell(listbox1, row, sessionCol::Date);
    for (int i = 0; i < failures; ++i)
        platform::services().message(this, kDateMessage);
    if (failures > 0) {
        listbox1->EditCell(row, sessionCol::Date);
        return;
    }
    sessionDateGiven(row);
    theRow = row;
    reCalcTotalSecs();
}

void logWindow::listbox1_CellLostFocus(int row, int column)
{
    switch (column) {
    case sessionCol::Rate:
        if (refusedRateCell(row))
            break;
        // A new rate prices the row's stored minutes: its length stays.
        recalcTotalMins2();
        break;
    case sessionCol::Start:
    case sessionCol::End:
    case sessionCol::Pause:
    case sessionCol::Time: {
        // The typed text is checked while the cell holds the text its row
        // was priced with: a refusal's message lets saves run (the window
        // loses the focus to it, the timer fires), and none may write the
        // refused text.
        const QString typed = listbox1->Cell(row, column);
        putBackEditedCell(listbox1, row, column);
        const bool refused = column == sessionCol::Pause ? refusedPause(row, typed)
                             : column == sessionCol::Time ? refusedTime(typed)
                                                           : !acceptsSessionTime(row, column, typed);
        if (refused) {
            listbox1->EditCell(row, column);
            break;
        }
        listbox1->Cell(row, column, typed);
        if (column == sessionCol::Time)
            adjustTimeCell(row);
        else
            newerRecalcRow(row);
        break;
    }
    case sessionCol::Date:
        sessionDateLeft(row);
        break;
    default:
        break;
    }
}

void logWindow::listbox1_CellAction(int row, int column)
{
    if (column != 0)
        return;
    billedBoxChanged(row);
    // A cleared row is priced at once from its minutes, as every unbilled
    // row is.
    recalcTotalMins2();
}

void logWindow::setAllSessionChecks(bool on)
{
    const int running = on ? timedRow() : -1;
    quietChecks_ = true;
    for (int row = 0; row < listbox1->ListCount(); ++row) {
        if (row == running || listbox1->CellCheck(row, 0) == on || timedElsewhere(row))
            continue;
        listbox1->CellCheck(row, 0, on);
        billedBoxChanged(row);
    }
    quietChecks_ = false;
    recalcTotalMins2();
}

void logWindow::billedBoxChanged(int row)
{
    if (row < 0 || row >= listbox1->ListCount())
        return;
    ListRow r = rowOf(listbox1, row);
    if (!r.checked) {
        listbox1->RowTag(row, totals::billedFigures(r));
        return;
    }
    const QVariant billed = listbox1->RowTag(row);
    listbox1->RowTag(row, QVariant());
    if (billed.isValid() && totals::restoreBilledFigures(r, billed.toStringList()))
        writeCells(listbox1, row, r, {sessionCol::Minutes, sessionCol::Time, sessionCol::Amount});
}

// ---- expenses, flat-rate and payments lists --------------------------------------

bool logWindow::exBox_CellClick(int row, int column, int x, int)
{
    openRowDateEditor(exBox, row, column, x);
    return false;
}

bool logWindow::frbox_CellClick(int row, int column, int x, int)
{
    openRowDateEditor(frbox, row, column, x);
    return false;
}

bool logWindow::paymentBox_CellClick(int row, int column, int x, int)
{
    openRowDateEditor(paymentBox, row, column, x);
    return false;
}

bool logWindow::exBox_CellKeyDown(int row, int column, const QString& key)
{
    return moveCellEditor(exBox, row, column, key, {1, 2, 3}, 1);
}

bool logWindow::frbox_CellKeyDown(int row, int column, const QString& key)
{
    return moveCellEditor(frbox, row, column, key, {1, 2, 3}, 1);
}

bool logWindow::paymentBox_CellKeyDown(int row, int column, const QString& key)
{
    return moveCellEditor(paymentBox, row, column, key, {1, 2}, 1);
}

void logWindow::exBox_CellLostFocus(int row, int column)
{
    if ((column == itemCol::Amount || column == itemCol::TaxPercent) && refusedAmountCell(exBox, row, column))
        return; // the row keeps the amount it was priced with
    if (column == itemCol::Amount || column == itemCol::TaxPercent) {
        // The row just edited is the one to recalculate.
        selectedRow = row;
        recalcTotal2();
    } else if (column == 0) {
        exBox->CellType(row, 0, ListBox::TypeCheckbox);
    }
}

void logWindow::frbox_CellLostFocus(int row, int column)
{
    if ((column == itemCol::Amount || column == itemCol::TaxPercent) && refusedAmountCell(frbox, row, column))
        return;
    if (column == itemCol::Amount || column == itemCol::TaxPercent)
        recalcTotalFr(row);
    else if (column == 0)
        frbox->CellType(row, 0, ListBox::TypeCheckbox);
    totalFlatRates();
}

void logWindow::paymentBox_CellLostFocus(int row, int column)
{
    if (column == itemCol::Amount && refusedAmountCell(paymentBox, row, column))
        return;
    if (column == itemCol::Amount || column == 3)
        recalcTotalPayments(row);
    else if (column == 0)
        paymentBox->CellType(row, 0, ListBox::TypeCheckbox);
    doTotalPayments();
}

// ---- the rate field ------------------------------------------------------------

namespace {

// The project's rate as the field's text gives it: an empty field is 0.00.
totals::Rate fieldRate(const logWindow& w)
{
    return totals::readRate(w.Editfield1->text(), QString(), windowCurrency(w));
}

} // namespace

void logWindow::Editfield1_TextChange()
{
    // A text that is no rate (yet) prices nothing; leaving the field puts
    // the earlier rate back.
    if (!Globals::gOpeningProject && fieldRate(*this).problem.isEmpty())
        recalcTotalMins2();
    ratechanged = true;
}

void logWindow::Editfield1_GotFocus()
{
    ratechanged = false;
    rateOnFocus_ = Editfield1->text();
    // A session without a rate of its own takes the rate it is charged at
    // now: only the answer to the question asked when the field is left may
    // change what a session charges, and Cancel changes nothing.
    const QString rate = totals::readRate(QString(), rateOnFocus_, QString()).text;
    for (int row = 0; row < listbox1->ListCount(); ++row)
        if (listbox1->Cell(row, sessionCol::Rate).trimmed().isEmpty())
            listbox1->Cell(row, sessionCol::Rate, rate);
}

bool logWindow::refusedRate()
{
    // Only what was typed is refused: a rate the file held (one an older
    // version took as typed) stays untold until the user changes it.
    const totals::Rate rate = fieldRate(*this);
    if (rate.problem.isEmpty() || !ratechanged)
        return false;
    // Not a rate: the rate the field had stays, and no session is repriced
    // (putting it back reprices those that follow the field).
    const QString typed = Editfield1->text();
    Editfield1->setText(rateOnFocus_);
    ratechanged = false;
    tellNotARate(this, typed, rate.problem);
    return true;
}

void logWindow::Editfield1_LostFocus()
{
    if (refusedRate() || !ratechanged)
        return;
    // Written as the cells show a rate ("90" becomes "90.00").
    const QString rate = fieldRate(*this).text;
    if (Editfield1->text() != rate)
        Editfield1->setText(rate);
    if (listbox1->ListCount() > 0) {
        const int answer = platform::services().ask(
            this, QStringLiteral("Do you want to apply the new rate to existing sessions?"),
            QStringLiteral("If you apply the new rate to existing sessions, session amounts will be "
                           "recalculated using the new rate."),
            {QStringLiteral("Apply"), QStringLiteral("Cancel")}, 0, 1);
        if (answer == 0) {
            // A billed session keeps the rate it was billed at, as it keeps
            // its amount.
            for (int row = 0; row < listbox1->ListCount(); ++row)
                if (!listbox1->CellCheck(row, 0))
                    listbox1->Cell(row, sessionCol::Rate, rate);
            // A session another computer times takes it too, in the row this
            // window writes of it: that computer's window takes the rate in
            // through its merge with the file, as it books its session.
            for (HeldRow& h : heldRows_)
                if (h.timedThere()) {
                    QList<sessionMath::ListRow> held{h.row};
                    sessionMath::setCell(held.first(), sessionCol::Rate, rate);
                    totals::recalcTotalMins2(held, sessionOptions(*this));
                    h.row = held.first();
                }
            recalcTotalMins2();
        }
    }
    ratechanged = false;
}

QList<QLineEdit*> logWindow::figureFields() const
{
    return {balanceFld, discountFld, taxFld, EditField2, EditField3};
}

void logWindow::figureFieldLeft(QLineEdit* field, bool left)
{
    const QString typed = field->text();
    if (field->isReadOnly())
        return;
    // The tax is a percentage; the balance, the discount and the travel
    // rate are money, and the distance is read as they are.
    const bool percent = field == taxFld;
    platform::TypedAmount figure =
        percent ? platform::readTypedPercent(typed) : totals::readCellAmount(typed, windowCurrency(*this));
    // The travel rate is a rate: below 0 it is refused as a session's is.
    const bool rate = field == EditField3;
    if (rate && figure.value && *figure.value < 0)
        figure = {std::nullopt, platform::kBelowZero, figure.currency};
    if (figure.value) {
        // The field keeps the figure its check read ("Fr. 45" becomes
        // "45.00"), so that the file and every later reader count it,
        // whatever currency the project has then. A save while it is still
        // being typed leaves the text under the user's hands: the totals
        // read it as the check does.
        const bool money = field == balanceFld || field == discountFld || field == EditField3;
        const QString kept = totals::keptFigureText(typed, *figure.value, money ? 2 : 0);
        if (left && kept != typed)
            field->setText(kept);
        if (field == EditField2)
            distanceAccepted();
        return;
    }
    // Only what was typed is refused: a text the file held (one an older
    // version took as typed) stays untold until the user changes it.
    if (typed == figureOnFocus_)
        return;
    // Setting the text runs the field's change handler: the totals follow.
    field->setText(figureOnFocus_);
    if (percent)
        tellNotAPercentage(this, typed, figure.problem);
    else if (rate && figure.problem == platform::kBelowZero)
        tellNotARate(this, typed, figure.problem);
    else
        tellNotAnAmount(this, typed, figure.problem);
}

void logWindow::figureFocusChanged(QLineEdit* field, bool in)
{
    if (in) {
        figureInEdit_ = field;
        if (field == Editfield1)
            Editfield1_GotFocus();
        else
            figureOnFocus_ = field->text();
        return;
    }
    if (figureInEdit_ == field)
        figureInEdit_ = nullptr;
    if (field == Editfield1)
        Editfield1_LostFocus();
    else
        figureFieldLeft(field, true);
}

void logWindow::checkFigureInEdit()
{
    // A save while the focus is still in a figure field (the Save command,
    // the autosave timer, a close) takes the figure through the check that
    // leaving the field makes; without it the typed letters would reach
    // the file. What passes becomes the text that a later refusal puts
    // back, so that the window keeps what the file holds.
    QLineEdit* field = figureInEdit_;
    if (!field)
        return;
    if (field == Editfield1) {
        refusedRate();
        rateOnFocus_ = Editfield1->text();
        return;
    }
    figureFieldLeft(field, false);
    figureOnFocus_ = field->text();
}

void logWindow::endCellEdits()
{
    // The text of an open cell editor is in no cell yet: a save would leave
    // it out, and a close would lose it without a word. Ending the edit
    // takes it through the check that leaving the cell makes.
    for (ListBox* list : {listbox1, exBox, frbox, paymentBox})
        if (list)
            list->EndEdit(true);
}

// ---- billed marks and status ---------------------------------------------------

void logWindow::checkAll()
{
    checkRows([](const ListBox*, int) { return true; });
}

void logWindow::checkRows(const std::function<bool(const ListBox* list, int row)>& chosen)
{
    // No totals here: the caller recomputes them once afterwards.
    quietChecks_ = true;
    // The session being timed is left unbilled, even one checked by hand.
    // So is one another computer times: its row is that computer's.
    const int running = timedRow();
    for (int row = 0; row < listbox1->ListCount(); ++row)
        if (!timedElsewhere(row) && chosen(listbox1, row))
            listbox1->CellCheck(row, 0, row != running);
    for (ListBox* list : {exBox, frbox, paymentBox})
        for (int row = 0; row < list->ListCount(); ++row)
            if (chosen(list, row))
                list->CellCheck(row, 0, true);
    quietChecks_ = false;
}

void logWindow::statusUpdate()
{
    if (Globals::gOpeningProject)
        return;
    saveTheData();
    if (Globals::gManagerOpen) {
        if (auto* manager = platform::existing<projclientmanager>())
            manager->loadList();
    }
}

QString logWindow::getProjectStatus() const
{
    if (myProjectFile.isEmpty())
        return QString();
    platform::TextReader in(myProjectFile);
    if (!in.ok())
        return QString();
    if (!projectfile::skipToEndOfRows(in))
        return QString(); // no status block
    const QString status = in.readLine();
    return status.isEmpty() ? QStringLiteral("Begun") : status;
}

// ---- undo record -----------------------------------------------------------------

namespace {

// Which list of the project a list of the window is.
projectfile::RowList fileListOf(const logWindow& w, const ListBox* list)
{
    return list == w.listbox1 ? projectfile::RowList::Sessions
           : list == w.exBox  ? projectfile::RowList::Expenses
           : list == w.frbox  ? projectfile::RowList::FlatRates
                              : projectfile::RowList::Payments;
}

int billedColumnOf(projectfile::RowList list)
{
    return list == projectfile::RowList::Sessions ? int(sessionCol::Billed) : int(sessionMath::itemCol::Billed);
}

} // namespace

void logWindow::storeUndoInfo(qint64 row, ListBox* list)
{
    if (!list || row < 0 || row >= list->ListCount())
        return;
    undoBox = list;
    undoRow = row;
    // Undo brings back the row itself, not one like it: with its cells its
    // billed mark, what a cleared billed row was billed with, the date Add
    // Session gave it, and what makes it a row of the open invoice.
    undoCopy_ = list->CopyOfRow(int(row));
    undoCells_ = rowOf(list, int(row));
    const QVariant mark = list->CellTag(int(row), billedColumnOf(fileListOf(*this, list)));
    undoMark_ = mark.isValid() ? mark.toULongLong() : 0;
    undoStandsAs_ = QPersistentModelIndex();
    undoCharged_.reset();
    undoLastCopy_ = projectfile::lastInvoiceCopyId(PrefsModule::gDataFolder, windowTitle());
    if (platform::MenuItem* item = MenuBar21().find(QStringLiteral("EditUndo")))
        item->setText(QStringLiteral("Undo Delete"));
}

void logWindow::deletedRowInvoiced(ListBox* list, quint64 mark, const projectfile::ChargedAs& charged)
{
    if (list && list == undoBox && !undoCopy_.isNull() && mark != 0 && mark == undoMark_)
        undoCharged_ = charged;
}

void logWindow::followUndoRecord(const projectfile::MergeResult& merge)
{
    if (!undoBox || undoCopy_.isNull() || undoStandsAs_.isValid())
        return;
    const projectfile::RowList which = fileListOf(*this, undoBox);
    const QList<ListRow>& rows = merge.merged.*projectfile::rowsOf(which);
    const QList<qsizetype>& fromMine = merge.fromMine.of(which);
    // The deleted row is no row of the window's: where the file holds it
    // again (another computer changed or billed it, and kept it), it is
    // among the rows the merge brought in: the one of its identity,
    // whatever was changed in it there (re-timed, moved to another day), or
    // for a row that had none yet, the one the merge would take for it.
    QList<qsizetype> cameIn;
    for (qsizetype i = 0; i < fromMine.size() && i < undoBox->ListCount(); ++i)
        if (fromMine.at(i) < 0)
            cameIn << i;
    qsizetype at = -1;
    if (undoCells_.id != 0) {
        const auto same = std::find_if(cameIn.cbegin(), cameIn.cend(),
                                       [&](qsizetype i) { return i < rows.size() && rows.at(i).id == undoCells_.id; });
        at = same == cameIn.cend() ? -1 : *same;
    } else {
        at = projectfile::sameRowAs(which, undoCells_, rows, cameIn, merge.merged.rate);
    }
    if (at >= 0)
        undoStandsAs_ = QPersistentModelIndex(undoBox->model()->index(int(at), 0));
}

bool logWindow::undoDelete()
{
    if (!undoBox || undoCopy_.isNull())
        return false;
    // What the file holds now first: another computer may have kept the
    // row meanwhile.
    catchUpWithFile();
    ListBox* list = undoBox;
    if (!list || undoCopy_.isNull())
        return false;
    const projectfile::RowList which = fileListOf(*this, list);
    int standing = undoStandsAs_.isValid() ? undoStandsAs_.row() : -1;
    // The row of its identity that the list holds (a merge brought it back
    // since) is the row deleted, whatever was changed in it.
    for (int row = 0; standing < 0 && undoCells_.id != 0 && row < list->ListCount(); ++row)
        if (list->RowIdentity(row).id == undoCells_.id)
            standing = row;
    const ListRow deleted = undoCells_;
    const std::optional<projectfile::ChargedAs> found = undoCharged_;
    QString toldText, toldDetail;
    const QString rate = Editfield1->text();
    // A row a copy of the invoice that went out (or was confirmed by a
    // Check with nothing new sent) since the Delete charged comes back
    // billed only where the copy that went out last charged it as it
    // stands and was checked, whichever computer it went out on; told
    // either way, and where the record cannot tell. With nothing since, it
    // comes back as it was.
    const auto asInvoiced = [&](int row) {
        if (list->CellCheck(row, 0))
            return;
        const projectfile::Returned back = projectfile::returnedRow(
            which, rowOf(list, row), rate,
            projectfile::chargedAtUndo(
                which, deleted.id,
                projectfile::invoiceCopySince(PrefsModule::gDataFolder, windowTitle(), undoLastCopy_), found));
        if (back.billed)
            list->CellCheck(row, 0, true);
        if (!back.text.isEmpty()) {
            toldText = back.text;
            toldDetail = back.detail;
        }
    };
    if (standing < 0) {
        const int at = int(std::clamp<qint64>(undoRow, 0, list->ListCount()));
        list->InsertRow(at, undoCopy_);
        asInvoiced(at);
    } else {
        // Another computer kept it: the project holds it once, as it
        // stands there.
        const QStringList changes = projectfile::rowChanges(which, deleted, rowOf(list, standing), rate);
        toldText = QStringLiteral("%1 is in the project still: another computer kept it.")
                       .arg(platform::sentenceStart(projectfile::chargedRowName(which, deleted)));
        toldDetail = QStringLiteral("It was deleted here, and another computer sharing the data folder, or another "
                                    "copy of Hourvane, %1 meanwhile, so the project kept it as it stands there. Undo "
                                    "Delete brings back only a row the project no longer holds: it is not added a "
                                    "second time. It is selected in the list.")
                         .arg(changes.isEmpty() ? QStringLiteral("kept it")
                                                : QStringLiteral("changed it (%1)").arg(changes.join(QStringLiteral(", "))));
        list->ListIndex(standing);
        const QString kept = toldText, keptDetail = toldDetail;
        asInvoiced(standing);
        if (toldText != kept) {
            toldText = kept;
            toldDetail = keptDetail + u' ' + toldDetail;
        }
    }

    undoBox = nullptr;
    undoRow = -1;
    undoCopy_ = ListBox::RowCopy();
    undoCells_ = ListRow();
    undoMark_ = 0;
    undoStandsAs_ = QPersistentModelIndex();
    undoCharged_.reset();
    if (platform::MenuItem* item = MenuBar21().find(QStringLiteral("EditUndo")))
        item->setText(QStringLiteral("Undo"));

    // Every total the row takes part in, then the grand total (each of
    // these ends with it).
    if (list == listbox1)
        recalcTotalMins2();
    else if (list == exBox)
        totalExpenses();
    else if (list == frbox)
        totalFlatRates();
    else if (list == paymentBox)
        doTotalPayments();
    checkTabBullets();
    if (!toldText.isEmpty())
        platform::services().message(this, toldText, toldDetail);
    return true;
}

// ---- skins, pictures, window position ------------------------------------------

void logWindow::DoSkin(const QPixmap& skin)
{
    gSkin = skin;
    if (!sessCan)
        return;
    for (FormCanvas* c : {sessCan, exCan, frCan, invCan, nCan, payCan})
        c->setBackdrop(gSkin);
}

QPixmap logWindow::scaleImage(QPixmap pic, const QWidget* target)
{
    if (pic.isNull() || !target || pic.width() <= 0 || pic.height() <= 0)
        return pic;
    const double f = std::min(double(target->width()) / pic.width(), double(target->height()) / pic.height());
    const QPixmap source = pic.copy();
    QPainter g(&pic);
    g.drawPixmap(QRectF(0, 0, pic.width() * f, pic.height() * f), source, QRectF(source.rect()));
    g.end();
    return pic;
}

void logWindow::checkPosition()
{
    QRect r = geometry();
    if (r.top() <= r.height() + 50)
        r.moveTop(50);
    if (r.left() <= r.width() + 50)
        r.moveLeft(50);
    if (r.topLeft() != geometry().topLeft())
        move(pos() + (r.topLeft() - geometry().topLeft()));
}
