/*
 * Runs the windows that edit a stored list and hand its items to a project window. A base class
 * does the common work: openSingle opens the window and has it read its file, edits end in
 * editEnded, and OK or closing writes the list back through saveItems. The subclasses supply the
 * layout, their own cell rules and applySelected, which a double-click calls. Saving is a merge,
 * so the window keeps two records of what the file last held, savedItems_ for the whole list and a
 * tag on each row, and both must be renewed together after a read or a save.
 */
#include "sidewindows/RegularItemsWindow.h"

#include "platform/DateTime.h"
#include "platform/Fonts.h"
#include "platform/ListBox.h"
#include "platform/Services.h"
#include "platform/Windows.h"
#include "projectwindow/Totals.h"
#include "projectwindow/controls/AutoButton.h"
#include "projectwindow/logWindow.h"
#include "settings/DataFolder.h"
#include "settings/Globals.h"
#include "sidewindows/SideFiles.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

namespace {

using sessionMath::ListRow;
namespace itemCol = sessionMath::itemCol;
namespace sessionCol = sessionMath::sessionCol;

// Opens the one window of type T, or reuses the one already open. A reused window keeps its list
// and any unsaved edits, and only the project window it applies items to changes.
template <typename T> T* openSingle(logWindow* window)
{
    // Asked before single<T>() is called, since afterwards the window is there in either case.
    const bool fresh = !platform::exists<T>();
    T* w = platform::single<T>();
    // Set before Event_Open and on a reused window too: currency() and applySelected() work on the
    // project window that asked last.
    w->myWindow = window;
    if (fresh)
        w->Event_Open();
    platform::bringToFront(w);
    return w;
}

} // namespace

// ---- the shared window ---------------------------------------------------

RegularItemsWindow::RegularItemsWindow(const Form& f, QWidget* parent)
    : SideWindow(parent), spec_(f)
{
    setupFrame(QStringLiteral("Untitled"), f.width, 300, false);

    StaticText1 = addLabel(QStringLiteral("StaticText1"), f.heading, f.headingRect.x(),
                           f.headingRect.y(), f.headingRect.width(), f.headingRect.height());
    StaticText1->setFont(platform::formFont(QStringLiteral("Lucida Grande"), 14));
    StaticText1->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

    ListBox1 = new platform::ListBox(form_);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(f.listRect);
    // The columns follow the headings, not fieldCount. The expenses window has 6 headings, the
    // last one empty, but 5 stored fields, so its sixth column is shown and never saved.
    ListBox1->ColumnCount(int(f.headings.size()));
    ListBox1->HasHeading(true);
    ListBox1->Headings(f.headings);
    ListBox1->ColumnWidths(f.columnWidths);
    ListBox1->ColumnsResizable(false);
    ListBox1->MultipleSelection(false);
    ListBox1->HasBorder(true);
    // Remembers the text a cell held before typing, which putBackEdited needs when the new text is
    // refused.
    ListBox1->CellGotFocus = [this](int row, int column) { edited_ = {row, column, ListBox1->Cell(row, column)}; };
    ListBox1->CellLostFocus = [this](int row, int column) { ListBox1_CellLostFocus(row, column); };
    ListBox1->DoubleClick = [this] { ListBox1_DoubleClick(); };

    StaticText2 = addLabel(QStringLiteral("StaticText2"),
                           QStringLiteral("Double-click an item to add it to the project."),
                           f.hintRect.x(), f.hintRect.y(), f.hintRect.width(),
                           f.hintRect.height());

    QFont big = platform::formFont(QString(), 18);
    PushButton2 = addButton(QStringLiteral("PushButton2"), QStringLiteral("+"), f.plusRect.x(),
                            f.plusRect.y(), f.plusRect.width(), f.plusRect.height());
    PushButton2->setFont(big);
    connect(PushButton2, &QPushButton::clicked, this, [this] { addBtn_Action(); });
    PushButton3 = addButton(QStringLiteral("PushButton3"), QStringLiteral("-"), f.minusRect.x(),
                            f.minusRect.y(), f.minusRect.width(), f.minusRect.height());
    PushButton3->setFont(big);
    connect(PushButton3, &QPushButton::clicked, this, [this] { delBtn_Action(); });
    PushButton1 = addButton(QStringLiteral("PushButton1"), QStringLiteral("OK"), f.okRect.x(),
                            f.okRect.y(), f.okRect.width(), f.okRect.height());
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    addBtn = new AutoButton(form_);
    addBtn->setObjectName(QStringLiteral("addBtn"));
    addBtn->setGeometry(f.addRect);
    addBtn->ButtonType = 1;
    addBtn->Action = [this] { addBtn_Action(); };
    delBtn = new AutoButton(form_);
    delBtn->setObjectName(QStringLiteral("delBtn"));
    delBtn->setGeometry(f.delRect);
    delBtn->ButtonType = 2;
    delBtn->Action = [this] { delBtn_Action(); };
}

RegularItemsWindow::~RegularItemsWindow()
{
    // The handlers call into this window (editEnded is its subclass's):
    // nothing the teardown closes may reach them.
    platform::dropListEvents(this);
}

// Gives exactly fieldCount cells a row, the same shape readRegularItems and saveRegularItems
// return, so that the lists can be compared with != to find changes.
QList<QStringList> RegularItemsWindow::items() const
{
    QList<QStringList> rows;
    for (int r = 0; r < ListBox1->ListCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < spec_.fieldCount; ++c)
            cells << ListBox1->Cell(r, c);
        rows << cells;
    }
    return rows;
}

QStringList RegularItemsWindow::selectedItem() const
{
    const int r = ListBox1->ListIndex();
    // An empty result can only mean that no row is selected: a selected row gives fieldCount cells
    // even when they are all blank.
    if (r < 0)
        return {};
    QStringList cells;
    for (int c = 0; c < spec_.fieldCount; ++c)
        cells << ListBox1->Cell(r, c);
    return cells;
}

void RegularItemsWindow::Event_Open()
{
    getItems();
}

// Walks the rows in the same order as items(), because the merge pairs the two lists by position.
// A row added with "+" has no tag and gives an empty list, which marks it as new.
QList<QStringList> RegularItemsWindow::readAs() const
{
    QList<QStringList> rows;
    for (int r = 0; r < ListBox1->ListCount(); ++r)
        rows << ListBox1->RowTag(r).toStringList();
    return rows;
}

void RegularItemsWindow::showItems(const QList<QStringList>& rows)
{
    ListBox1->DeleteAllRows();
    for (const QStringList& cells : rows)
        ListBox1->AddRow(cells);
    markRead(rows);
}

// Makes the given rows the new base for the next merge and for the check in closeEvent. The rows
// must stand in the list in this order, as each tag is set by index.
void RegularItemsWindow::markRead(const QList<QStringList>& rows)
{
    for (int r = 0; r < ListBox1->ListCount() && r < rows.size(); ++r)
        ListBox1->RowTag(r, rows.at(r));
    savedItems_ = rows;
}

// With no data folder set, or no file there yet, the reader gives no rows and the window starts
// with an empty list.
void RegularItemsWindow::getItems()
{
    showItems(sideFiles::readRegularItems(PrefsModule::gDataFolder, spec_.fileName, spec_.fieldCount));
}

bool RegularItemsWindow::saveItems()
{
    // Merged with what another computer saved since the list was read or
    // last saved here; the list shows what the file holds then.
    QString error;
    // Filled only when the save succeeds. The folder check comes first, and when it fails nothing
    // is written and its reason is the one reported below.
    sideFiles::SavedList<QList<QStringList>> saved;
    if (PrefsModule::dataFolderReady(this, &error) &&
        sideFiles::saveRegularItems(PrefsModule::gDataFolder, spec_.fileName, spec_.fieldCount, savedItems_,
                                    items(), readAs(), &saved, &error)) {
        // Each row is from now on the item the file holds at its place.
        if (saved.list != items())
            showItems(saved.list);
        else
            markRead(saved.list);
        // Shown after the save has already succeeded, so these texts report how conflicts came out
        // and do not stop the window from closing.
        if (!saved.told.isEmpty())
            platform::services().message(
                this, QStringLiteral("\"%1\" was changed on another computer too.").arg(spec_.fileName),
                saved.told.join(u'\n'));
        return true;
    }
    sidewindows::reportFailure(
        this, QStringLiteral("The list could not be saved in \"%1\".").arg(spec_.fileName), error);
    return false;
}

// The row is checked because it may no longer be in the list when the edit ends, for example after
// it was removed; editEnded and its overrides rely on a valid row.
void RegularItemsWindow::ListBox1_CellLostFocus(int row, int column)
{
    if (row >= 0 && row < ListBox1->ListCount())
        editEnded(row, column);
}

QString RegularItemsWindow::currency() const
{
    const logWindow* w = myWindow.data();
    return totals::currencyText(w ? w->myCurrency : QString(), PrefsModule::gCurrencyChar);
}

// Chooses the reader by column. In a list without a tax percentage percentColumn is -1, which
// matches no column, so every figure there is read as an amount.
platform::TypedAmount RegularItemsWindow::figure(const QString& text, int column) const
{
    if (column == spec_.percentColumn)
        return platform::readTypedPercent(text);
    return totals::readCellAmount(text, currency());
}

void RegularItemsWindow::putBackEdited(int row, int column)
{
    // The remembered text is used only for the very cell it came from. For another cell the old
    // content is unknown, and the cell is emptied rather than given a foreign text.
    const bool known = edited_.row == row && edited_.column == column;
    ListBox1->Cell(row, column, known ? edited_.text : QString());
}

bool RegularItemsWindow::refusedAmount(int row, int column)
{
    const QString typed = ListBox1->Cell(row, column);
    const platform::TypedAmount amount = figure(typed, column);
    if (amount.value) {
        // Only a percentage is rewritten here. An accepted amount is left to the caller, which
        // formats it in editEnded or doTotal.
        if (column == spec_.percentColumn)
            ListBox1->Cell(row, column, totals::keptFigureText(typed, *amount.value, 0));
        return false;
    }
    // The typed text was copied above, so the message can still quote it after the cell has its
    // old content back.
    putBackEdited(row, column);
    if (column == spec_.percentColumn)
        logWindow::tellNotAPercentage(this, typed, amount.problem);
    else
        logWindow::tellNotAnAmount(this, typed, amount.problem);
    return true;
}

// Runs before anything is put into the project, so an item is applied whole or not at all. It
// stops at the first figure that does not read, giving one message even when several are wrong.
bool RegularItemsWindow::figuresRead(const QStringList& item, const QList<int>& columns)
{
    for (const int c : columns) {
        const QString text = item.value(c);
        if (const platform::TypedAmount amount = figure(text, c); !amount.value) {
            sidewindows::reportFailure(
                this, QStringLiteral("The item was not added to the project."),
                QStringLiteral("\"%1\" %2: correct it in the list first.").arg(text.trimmed(), amount.problem));
            return false;
        }
    }
    return true;
}

void RegularItemsWindow::editEnded(int row, int column)
{
    // The amount rule of the flat-rate items: a figure that reads is
    // written with two decimals; one from the file that does not read is
    // left as it stands, never read as the number it begins with.
    if (column == 1 && refusedAmount(row, column))
        return;
    // Reached after an edit of the description as well, so an amount from the file that reads is
    // put into the usual form then too.
    const QString amount = ListBox1->Cell(row, 1);
    if (figure(amount, 1).value)
        ListBox1->Cell(row, 1, sideFiles::itemAmountText(amount, currency()));
}

void RegularItemsWindow::ListBox1_DoubleClick()
{
    applySelected();
}

void RegularItemsWindow::addBtn_Action()
{
    // The placeholder gives the row a description from the start. A row whose first field is empty
    // counts as no item when the file is read, and would be lost.
    ListBox1->AddRow(spec_.newItemText);
    ListBox1->EditCell(ListBox1->LastIndex(), 0);
}

// Changes only the list on screen. The row is still in savedItems_, so the next save can tell that
// it was removed here and was not simply unknown.
void RegularItemsWindow::delBtn_Action()
{
    const int r = ListBox1->ListIndex();
    if (r >= 0)
        ListBox1->RemoveRow(r);
}

void RegularItemsWindow::PushButton1_Action()
{
    // An edit still open belongs in the list before it is written.
    if (ListBox1->EditRow() >= 0)
        ListBox1->EndEdit(true);
    // The window stays open when the list could not be written, so that
    // nothing typed is lost.
    if (saveItems())
        close();
}

// Needs no save of its own: close() runs closeEvent, and gives false when that ignores the event
// because saving failed.
bool RegularItemsWindow::saveAndClose()
{
    return close();
}

void RegularItemsWindow::closeEvent(QCloseEvent* event)
{
    // However the window closes, what was typed is kept: an edit still
    // open ends as leaving the cell would, and a changed list is saved.
    // The window stays open when it could not be, so that nothing is lost.
    if (ListBox1->EditRow() >= 0)
        ListBox1->EndEdit(true);
    // After OK the list equals savedItems_, so it is not written twice. The edit must be ended
    // first, or text still being typed would be missing from the comparison.
    if (items() != savedItems_ && !saveItems()) {
        event->ignore();
        return;
    }
    SideWindow::closeEvent(event);
}

// ---- regular expenses ----------------------------------------------------

regExpensesWindow::regExpensesWindow(QWidget* parent)
    : RegularItemsWindow(
          Form{sideFiles::kRegularExpensesFile, 5, QStringLiteral("Expense Item"), 627,
               QStringLiteral("Regular Expense Items"), QRect(16, 20, 591, 20),
               QRect(18, 47, 591, 211),
               {QStringLiteral("Description"), QStringLiteral("Amount"), QStringLiteral("Tax %"),
                QStringLiteral("Tax"), QStringLiteral("Total"), QString()},
               QStringLiteral("50%,15%,10%,12%,13%,"), QRect(127, 266, 342, 20),
               QRect(519, 266, 80, 20), QRect(30, 265, 40, 20), QRect(75, 265, 40, 20),
               QRect(-108, 160, 43, 24), QRect(-108, 209, 43, 24), 2},
          parent)
{
    // The expenses window names its heading StaticText2 and its hint StaticText1.
    StaticText1->setObjectName(QStringLiteral("StaticText2"));
    StaticText2->setObjectName(QStringLiteral("StaticText1"));
    delBtn->setObjectName(QStringLiteral("delButton"));
    // Description, amount and tax percent can be typed. Tax and total stay read-only because
    // doTotal works them out.
    for (int c = 0; c < 3; ++c)
        ListBox1->ColumnType(c, platform::ListBox::TypeEditable);
}

regExpensesWindow* regExpensesWindow::openFor(logWindow* window)
{
    return openSingle<regExpensesWindow>(window);
}

// Passes the row's five cells through applyExpenseTotals, which renews amount, tax and total. The
// loop back starts at 1 and so leaves the description alone. Both figures should read before this
// is called, as editEnded checks.
void regExpensesWindow::doTotal(int row)
{
    QStringList cells;
    for (int c = 0; c < 5; ++c)
        cells << ListBox1->Cell(row, c);
    sideFiles::applyExpenseTotals(cells, currency());
    for (int c = 1; c < 5; ++c)
        ListBox1->Cell(row, c, cells[c]);
}

void regExpensesWindow::editEnded(int row, int column)
{
    // The description has no part in the totals, so ending its edit recalculates nothing.
    if (column != 1 && column != 2)
        return;
    if (refusedAmount(row, column))
        return;
    // A figure of the other column that does not read (a file written by
    // hand) is left as it stands rather than read as the number it begins
    // with.
    if (figure(ListBox1->Cell(row, 1), 1).value && figure(ListBox1->Cell(row, 2), 2).value)
        doTotal(row);
}

bool regExpensesWindow::applySelected()
{
    const QStringList item = selectedItem();
    logWindow* w = myWindow.data();
    // figuresRead stands last because it shows a message: without a selected item or a project
    // window the call ends silently.
    if (item.isEmpty() || !w || !figuresRead(item, {1, 2}))
        return false;
    // The stored tax and total are not taken over: a file of any age (a
    // refund's tax written "2.00", a total rounded apart from its parts)
    // gives the row a typed expense of that amount and percent gets.
    ListRow row;
    row.cells = QStringList{platform::sqlDate(platform::today()), item.value(0), item.value(1),
                            item.value(2), QString(), QString(), QString()};
    // Fills the blank tax and total cells, so it must come before AddRow, which is given the
    // finished cells.
    totals::recalcExpenseRow(row, currency());
    w->exBox->AddRow(row.cells);
    w->exBox->CellCheck(w->exBox->LastIndex(), 0, false);
    w->checkTabBullets();
    w->totalExpenses();
    return true;
}

// ---- regular flat-rate items ---------------------------------------------

regularFlatRateWindow::regularFlatRateWindow(QWidget* parent)
    : RegularItemsWindow(
          Form{sideFiles::kRegularFlatRateFile, 2, QStringLiteral("Flat Rate Item"), 627,
               QStringLiteral("Regular Flat Rate Items"), QRect(18, 20, 591, 20),
               QRect(18, 47, 591, 211), {QStringLiteral("Description"), QStringLiteral("Amount")},
               QStringLiteral("75%,25%"), QRect(145, 264, 309, 20), QRect(518, 264, 80, 20),
               QRect(31, 263, 40, 20), QRect(76, 263, 40, 20), QRect(-111, 138, 43, 25),
               QRect(-111, 188, 43, 25)},
          parent)
{
    // This window has no editEnded of its own: the base rule for amounts in column 1 is all it
    // needs.
    ListBox1->ColumnType(0, platform::ListBox::TypeEditable);
    ListBox1->ColumnType(1, platform::ListBox::TypeEditable);
}

regularFlatRateWindow* regularFlatRateWindow::openFor(logWindow* window)
{
    return openSingle<regularFlatRateWindow>(window);
}

bool regularFlatRateWindow::applySelected()
{
    const QStringList item = selectedItem();
    logWindow* w = myWindow.data();
    if (item.isEmpty() || !w || !figuresRead(item, {1}))
        return false;
    const QDate today = platform::today();
    ListRow row;
    // The eighth cell holds today's date as seconds in text form, taken from the same QDate as the
    // date in the first cell so that the two cannot fall on different days.
    row.cells = QStringList{platform::sqlDate(today), item.value(0), item.value(1), QString(),
                            QString(), QString(), QString(),
                            QString::number(platform::totalSeconds(today))};
    totals::recalcFlatRateRow(row, currency());
    w->frbox->AddRow(row.cells);
    w->frbox->CellCheck(w->frbox->LastIndex(), 0, false);
    w->totalFlatRates();
    w->checkTabBullets();
    return true;
}

// ---- regular session descriptions ----------------------------------------

regularSessions::regularSessions(QWidget* parent)
    : RegularItemsWindow(
          Form{sideFiles::kRegularDescriptionsFile, 2, QStringLiteral("Session Description"), 559,
               QStringLiteral("Regular Session Descriptions"), QRect(18, 20, 455, 20),
               QRect(18, 47, 521, 211), {QStringLiteral("Description"), QStringLiteral("Rate")},
               QStringLiteral("75%,25%"), QRect(128, 265, 309, 20), QRect(449, 264, 80, 20),
               QRect(31, 264, 40, 20), QRect(76, 264, 40, 20), QRect(-139, 138, 43, 25),
               QRect(-153, 199, 43, 25)},
          parent)
{
    ListBox1->ColumnType(0, platform::ListBox::TypeEditable);
    ListBox1->ColumnType(1, platform::ListBox::TypeEditable);
    BevelButton1 = addButton(QStringLiteral("BevelButton1"), QStringLiteral("OK"), -163, 236, 67, 22);
    connect(BevelButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
}

regularSessions* regularSessions::openFor(logWindow* window)
{
    return openSingle<regularSessions>(window);
}

void regularSessions::editEnded(int row, int column)
{
    if (column != 1)
        return;
    const QString typed = ListBox1->Cell(row, 1);
    // Blank text is stored as truly empty and not refused, since an item without a rate takes the
    // rate of the project it is later applied to.
    if (typed.trimmed().isEmpty()) {
        ListBox1->Cell(row, 1, QString());
        return;
    }
    const totals::Rate rate = totals::readRate(typed, QString(), currency());
    if (rate.problem.isEmpty()) {
        ListBox1->Cell(row, 1, rate.text);
        return;
    }
    putBackEdited(row, 1);
    logWindow::tellNotARate(this, typed, rate.problem);
}

bool regularSessions::applySelected()
{
    const QStringList item = selectedItem();
    logWindow* w = myWindow.data();
    if (item.isEmpty() || !w)
        return false;
    // Unlike the other two windows, this one changes an existing row: the item goes into the
    // session selected in the project window, and nothing happens when none is selected.
    const int target = w->listbox1->ListIndex();
    if (target < 0)
        return false;
    // A rate stored by hand or by an older version is read as a typed one.
    const totals::Rate rate = totals::readRate(item.value(1), w->Editfield1->text(), currency());
    if (!rate.problem.isEmpty()) {
        platform::services().message(
            this, totals::kRateRequest,
            QStringLiteral("The rate \"%1\" of \"%2\" %3.").arg(item.value(1).trimmed(), item.value(0), rate.problem));
        return false;
    }
    // Written only once the rate has been accepted, so a refused rate leaves the session's
    // description unchanged too. The session's other cells are not set here; the recalculation
    // follows when both are in place.
    w->listbox1->Cell(target, sessionCol::Description, item.value(0));
    w->listbox1->Cell(target, sessionCol::Rate, rate.text);
    w->recalcTotalMins2();
    w->checkTabBullets();
    return true;
}
