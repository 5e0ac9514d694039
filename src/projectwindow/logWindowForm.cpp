// The project window's handlers that belong to its form: page selection,
// the notes pane, check marks, list set-up and painting, the invoice-option
// fields, the total bars' own fields, the add buttons and the timers.

#include "projectwindow/logWindow.h"

#include "manager/projclientmanager.h"
#include "platform/Amount.h"
#include "platform/DateTime.h"
#include "platform/Pictures.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Windows.h"
#include "projectwindow/Totals.h"
#include "projectwindow/idleWindow.h"
#include "settings/Globals.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTextCursor>

using platform::ListBox;

namespace {
const QString kCheckMark = QString(QChar(0x221A));
const QString kNoSession = QStringLiteral("Session Notes: no session selected");

void paintShadow(QPainter& g)
{
    g.drawPixmap(g.window(), platform::picture(QStringLiteral("btnShad2")));
}
} // namespace

// ---- operations ----------------------------------------------------------------

void logWindow::setCheckMarks()
{
    // One pass over every list, without giving the event loop a turn, so
    // that no save can write a list whose boxes are only partly set. The
    // per-row change events are held back and each list's handler runs
    // once afterwards.
    struct Job {
        ListBox* list;
        int column;
        std::function<void(int, int)> handler;
    };
    const Job jobs[] = {
        {exBox, sessionMath::itemCol::Billed, [this](int r, int c) { exBox_CellAction(r, c); }},
        // The marks as the file holds them are no change of the user's: no
        // billed figures are kept for a row they leave unbilled, which is
        // priced as every unbilled row.
        {listbox1, sessionMath::sessionCol::Billed, [this](int, int) { recalcTotalMins2(); }},
        {frbox, sessionMath::itemCol::Billed, [this](int r, int c) { frbox_CellAction(r, c); }},
        {paymentBox, sessionMath::itemCol::Billed, [this](int r, int c) { paymentBox_CellAction(r, c); }},
    };
    for (const Job& job : jobs) {
        int changed = -1;
        quietChecks_ = true;
        for (int row = 0; row < job.list->ListCount(); ++row) {
            const bool on = projectform::isBilledWord(job.list->Cell(row, job.column));
            if (job.list->CellCheck(row, 0) != on) {
                job.list->CellCheck(row, 0, on);
                changed = row;
            }
        }
        quietChecks_ = false;
        if (changed >= 0)
            job.handler(changed, 0);
    }
}

void logWindow::sizeColumns()
{
    listbox1->ColumnWidths(projectform::sessionColumnWidths(listbox1->width(), PrefsModule::gDetails));
}

void logWindow::checkTabBullets()
{
    auto mark = [](bool on) { return on ? kCheckMark : QString(); };
    sCh2->setText(mark(listbox1->ListCount() > 0));
    eCh2->setText(mark(exBox->ListCount() > 0));
    fCh2->setText(mark(frbox->ListCount() > 0));
    pCh2->setText(mark(paymentBox->ListCount() > 0));
    const QString currency = totals::currencyText(myCurrency, PrefsModule::gCurrencyChar);
    iCh2->setText(mark(totals::cellAmount(balanceFld->text(), currency) != 0
                       || totals::cellAmount(discountFld->text(), currency) != 0));
    nCh2->setText(mark(!notesFld->toPlainText().isEmpty()));
}

QString logWindow::openingCurrencyText() const
{
    return totals::printedCurrency(myCurrency, PrefsModule::gCurrencyChar, QStringLiteral("$"));
}

bool logWindow::autoSaveDue() const
{
    return eTimer->mode() == platform::Timer::Multiple && Globals::gAutoSave;
}

void logWindow::addDatedRow(ListBox* list)
{
    list->AddRow(platform::sqlDate(platform::today()));
    const int row = list->LastIndex();
    list->Cell(row, 7, QString::number(platform::totalSeconds(platform::now())));
    list->EditCell(row, 1);
    checkTabBullets();
}

void logWindow::refuseCommaIn(QLineEdit* field)
{
    platform::services().message(
        this, QStringLiteral("Due to calculation issues please use a decimal instead of a comma.\r\r"
                             "If the currency symbol for the project is set as '\u20AC', commas will be used "
                             "in place of periods in invoices."));
    QString text = field->text();
    const int at = text.indexOf(QLatin1Char(','));
    if (at >= 0)
        text[at] = QLatin1Char('.');
    // Setting the text runs the field's change handler again: a further
    // comma brings the message again, a text without one is taken.
    field->setText(text);
    field->setCursorPosition(int(field->text().size()));
}

// ---- frame and sessions page -------------------------------------------------

bool logWindow::StaticText68_MouseDown(int, int)
{
    // A stored project shown read-only hides its status icon and has no due date to set.
    if (!statIconCan->isHidden())
        openDueDateWindow();
    return true;
}

void logWindow::SetChecksTimer_Action()
{
    // A window closed before it first showed itself stays closed.
    if (isClosed())
        return;
    recomputingOnly_ = true;
    setCheckMarks();
    doGrandTotal(); // every list's total with the grand total
    recomputingOnly_ = false;
    platform::bringToFront(this);
    if (platform::sameText(statusText->text(), Globals::gInProgressString))
        logStatusDateControl->setEnabled(false);
}

void logWindow::PagePanel1_Change()
{
    const int page = PagePanel1->value();
    auto* layout = platform::AnchoredLayout::enclosing(outline);
    QRect r = layout->designRect(outline);
    r.moveTop(projectform::outlineTopForPage(page));
    layout->place(outline, r, layout->locks(outline));
    if (page == projectform::SessionsPage)
        listbox1->show();
    else if (page <= projectform::NotesPage)
        listbox1->hide();
    Globals::logPanelNum = page;
    showPageHeading();
    preparePage(page);
}

QString logWindow::pageHeading(int page) const
{
    switch (page) {
    case projectform::ExpensesPage:
        return StaticText90->text();
    case projectform::FlatRatePage:
        return StaticText88->text();
    case projectform::InvoicePage:
        return StaticText95->text();
    case projectform::NotesPage:
        return StaticText94->text();
    case projectform::PaymentsPage:
        return StaticText87->text();
    default:
        return sessionsHeading_;
    }
}

void logWindow::showPageHeading()
{
    const int page = PagePanel1->value();
    StaticText92->setText(pageHeading(page));
    const bool notes = page == projectform::NotesPage;
    AutoButton16->setVisible(notes);
    StaticText109->setVisible(notes);
}

void logWindow::AutoButton17_Action()
{
    auto* layout = platform::AnchoredLayout::enclosing(listbox1);
    QRect r = layout->designRect(listbox1);
    QString pictureName;
    if (sessionsFld->isHidden()) {
        r.setHeight(r.height() - 96);
        layout->place(listbox1, r, layout->locks(listbox1));
        sessionsFld->show();
        pictureName = QStringLiteral("downarrowB2");
        // The bar's controls line up with the top of "Total Time:".
        const int top = layout->designRect(StaticText4).top();
        for (QObject* o : Rectangle1->children()) {
            auto* c = qobject_cast<QWidget*>(o);
            if (!c || !layout->contains(c))
                continue;
            QRect cr = layout->designRect(c);
            cr.moveTop(top);
            layout->place(c, cr, layout->locks(c));
        }
    } else {
        r.setHeight(r.height() + 96);
        layout->place(listbox1, r, layout->locks(listbox1));
        sessionsFld->hide();
        pictureName = QStringLiteral("uparrowB2");
    }
    const QPixmap& pic = platform::picture(pictureName);
    AutoButton17->enabledIcon = pic;
    AutoButton17->pressedIcon = AutoButton17->makePressedIcon(pic);
    AutoButton17->disabledIcon = AutoButton17->makeDisabledIcon(pic);
    AutoButton17->paintIcon();
}

void logWindow::sessionsFld_TextChange()
{
    const int row = listbox1->ListIndex();
    if (row < 0 || sessionsFld->isReadOnly())
        return;
    const QString cell = projectform::notesToCell(sessionsFld->toPlainText());
    if (listbox1->Cell(row, 10) != cell)
        listbox1->Cell(row, 10, cell);
}

void logWindow::sessionsFld_GotFocus() { update(); }

void logWindow::sessionsFld_LostFocus() { update(); }

bool logWindow::listbox1_HeaderPressed(int)
{
    // The running session's row must stay where the clock expects it, and
    // another computer's where its merges find it.
    return sessionRunning()
           || std::any_of(heldRows_.cbegin(), heldRows_.cend(), [](const HeldRow& h) { return h.timedThere(); });
}

bool logWindow::listbox1_CellTextPaint(QPainter& g, int row, int column, int, int)
{
    if (column == 7 && !listbox1->Cell(row, 10).isEmpty()) {
        QFont f = g.font();
        f.setItalic(true);
        g.setFont(f);
    }
    return false;
}

void logWindow::listbox1_Open()
{
    ListBox* l = listbox1;
    l->ColumnType(0, ListBox::TypeCheckbox);
    l->ColumnAlignment(0, ListBox::AlignCenter);
    for (int c : {1, 2}) {
        l->ColumnType(c, ListBox::TypeNormal);
        l->ColumnAlignment(c, ListBox::AlignCenter);
    }
    for (int c : {3, 4, 5}) {
        l->ColumnType(c, ListBox::TypeEditable);
        l->ColumnAlignment(c, ListBox::AlignCenter);
    }
    l->ColumnType(6, ListBox::TypeNormal);
    l->ColumnAlignment(6, ListBox::AlignRight);
    l->ColumnType(7, ListBox::TypeEditable);
    l->ColumnAlignment(7, ListBox::AlignLeft);
    l->Heading(12, QStringLiteral(" "));
}

void logWindow::listbox1_Change()
{
    const int row = listbox1->ListIndex();
    QPalette pal = sessionsFld->palette();
    // The pane is made read-only first so that putting the row's notes in
    // does not write them back.
    sessionsFld->setReadOnly(true);
    if (row >= 0) {
        pal.setColor(QPalette::Text, Qt::black);
        sessionsFld->setPalette(pal);
        sessionsFld->setPlainText(projectform::notesFromCell(listbox1->Cell(row, 10)));
        // Another computer's running session takes notes there.
        sessionsFld->setReadOnly(timedElsewhere(row));
    } else {
        pal.setColor(QPalette::Text, QColor(128, 128, 128));
        sessionsFld->setPalette(pal);
        sessionsFld->setPlainText(kNoSession);
    }
}

bool logWindow::paintItemRow(ListBox* list, QPainter& g, int row, int column)
{
    const QRect r(QPoint(0, 0), list->CellSize(row, column));
    if (list->Selected(row)) {
        QLinearGradient grad(r.topLeft(), r.bottomLeft());
        grad.setColorAt(0, QColor(170, 180, 194));
        grad.setColorAt(1, QColor(130, 143, 160));
        g.fillRect(r, grad);
        g.fillRect(QRect(r.left(), r.top(), r.width(), 1), QColor(153, 163, 176));
    } else if (PrefsModule::gRowColors) {
        g.fillRect(r, row % 2 == 1 ? QColor(Qt::white) : QColor(241, 245, 250));
    } else {
        g.fillRect(r, QColor(221, 228, 239));
    }
    return true;
}

bool logWindow::listbox1_CellBackgroundPaint(QPainter& g, int row, int column)
{
    return paintItemRow(listbox1, g, row, column);
}

bool logWindow::listbox1_CompareRows(int row1, int row2, int column, int& result)
{
    return projectform::compareSessionCells(column, listbox1->Cell(row1, column), listbox1->Cell(row2, column),
                                            result);
}

bool logWindow::itemList_CompareRows(ListBox* list, int row1, int row2, int column, int& result)
{
    if (list == frbox && column == 0) {
        // Flat-rate rows sort by their date key.
        return projectform::compareItemCells(totals::itemCol::Amount, frbox->Cell(row1, 7), frbox->Cell(row2, 7),
                                             result);
    }
    return projectform::compareItemCells(column, list->Cell(row1, column), list->Cell(row2, column), result);
}

void logWindow::CategoryPop_Open() { loadCategories(); }

bool logWindow::CategoryPop_MouseUp() { return !CategoryPop->isEnabled(); }

// ---- notes, invoice options, item pages ---------------------------------------

void logWindow::notesFld_TextChange()
{
    Globals::gNoteText = notesFld->toPlainText();
    Globals::gNoteChanged = true;
    checkTabBullets();
}

void logWindow::notesFld_LostFocus() {}

void logWindow::btmCan21_Paint(QPainter& g) { paintShadow(g); }
void logWindow::btmCan22_Paint(QPainter& g) { paintShadow(g); }
void logWindow::btmCan3_Paint(QPainter& g) { paintShadow(g); }
void logWindow::btmCan2_Paint(QPainter& g) { paintShadow(g); }
void logWindow::btmCan1_Paint(QPainter& g) { paintShadow(g); }

void logWindow::StaticText76_Open() { StaticText76->setText(PrefsModule::gDiscountText + QStringLiteral(":")); }

void logWindow::StaticText48_Open()
{
    StaticText48->setText(PrefsModule::gBalanceOwingText + QStringLiteral(":"));
}

void logWindow::discountFld_TextChange()
{
    if (discountFld->text().contains(QLatin1Char(','))) {
        refuseCommaIn(discountFld);
        return;
    }
    myDiscount = discountFld->text();
    doGrandTotal();
    checkTabBullets();
}

void logWindow::balanceFld_TextChange()
{
    if (balanceFld->text().contains(QLatin1Char(','))) {
        refuseCommaIn(balanceFld);
        return;
    }
    myBalance = balanceFld->text();
    doGrandTotal();
    checkTabBullets();
}

void logWindow::currencyFld_TextChange()
{
    // What the user types must stand apart from the figures it is put
    // before ("-" would make every figure of the invoice read negative);
    // a currency the file held is shown as it is, and never printed before
    // a figure, until the user changes it.
    const QString text = currencyFld->text();
    if (text != myCurrency && currencyFld->isModified()) {
        if (const QString problem = platform::currencyProblem(text); !problem.isEmpty()) {
            // Setting the text runs this handler again with the currency
            // the project has.
            currencyFld->setText(myCurrency);
            tellNotACurrency(this, text, problem);
            return;
        }
    }
    myCurrency = text;
    doCurrencyTexts();
}

void logWindow::currencyFld_Open()
{
    currencyFld->setText(!myCurrency.isEmpty() ? myCurrency : PrefsModule::gCurrencyChar);
}

void logWindow::spMessFld_TextChange() { myMessage = spMessFld->toPlainText(); }

void logWindow::idNumFld_TextChange() { myOrderNumber = idNumFld->text(); }

void logWindow::invNumFld_TextChange() { myInvNumber = invNumFld->text(); }

void logWindow::invNumFld_LostFocus()
{
    if (!Globals::gManagerOpen || Globals::gOpeningProject)
        return;
    saveTheData();
    if (auto* manager = platform::existing<projclientmanager>())
        manager->loadList();
}

void logWindow::paymentBox_Open()
{
    paymentBox->ColumnType(0, ListBox::TypeCheckbox);
    paymentBox->ColumnAlignment(0, ListBox::AlignLeft);
    paymentBox->ColumnType(1, ListBox::TypeEditable);
    paymentBox->ColumnType(2, ListBox::TypeEditable);
    paymentBox->ColumnAlignment(2, ListBox::AlignRight);
}

bool logWindow::paymentBox_HeaderPressed(int) { return false; }

void logWindow::paymentBox_Change() {}

void logWindow::paymentBox_CellGotFocus(int row, int) { selectedRow = row; }

bool logWindow::paymentBox_CellBackgroundPaint(QPainter& g, int row, int column)
{
    return paintItemRow(paymentBox, g, row, column);
}

void logWindow::paymentBox_CellAction(int, int) { doTotalPayments(); }

void logWindow::frbox_CellGotFocus(int row, int) { selectedRow = row; }

void logWindow::frbox_Change() {}

void logWindow::frbox_CellAction(int, int) { totalFlatRates(); }

bool logWindow::frbox_HeaderPressed(int column)
{
    if (column == 0) {
        // Refresh the date keys; a date that does not read keeps its old key.
        for (int row = 0; row < frbox->ListCount(); ++row) {
            const QDate d = platform::parseSqlDate(frbox->Cell(row, 0));
            if (d.isValid())
                frbox->Cell(row, 7, QString::number(platform::totalSeconds(d)));
        }
    }
    return false; // the list sorts, through CompareRows
}

void logWindow::frbox_Open()
{
    for (ListBox* l : {frbox}) {
        l->ColumnType(0, ListBox::TypeCheckbox);
        l->ColumnAlignment(0, ListBox::AlignLeft);
        for (int c : {1, 2, 3})
            l->ColumnType(c, ListBox::TypeEditable);
        l->ColumnAlignment(2, ListBox::AlignRight);
        l->ColumnAlignment(3, ListBox::AlignCenter);
        l->ColumnAlignment(4, ListBox::AlignRight);
        l->ColumnAlignment(5, ListBox::AlignRight);
    }
}

bool logWindow::frbox_CellBackgroundPaint(QPainter& g, int row, int column)
{
    return paintItemRow(frbox, g, row, column);
}

void logWindow::exBox_CellAction(int, int) { totalExpenses(); }

void logWindow::exBox_CellTextChange(int row, int) { selectedRow = row; }

void logWindow::exBox_Open()
{
    exBox->ColumnType(0, ListBox::TypeCheckbox);
    exBox->ColumnAlignment(0, ListBox::AlignLeft);
    for (int c : {1, 2, 3})
        exBox->ColumnType(c, ListBox::TypeEditable);
    exBox->ColumnAlignment(2, ListBox::AlignRight);
    exBox->ColumnAlignment(3, ListBox::AlignCenter);
    exBox->ColumnAlignment(4, ListBox::AlignRight);
    exBox->ColumnAlignment(5, ListBox::AlignRight);
}

void logWindow::exBox_Change() {}

bool logWindow::exBox_HeaderPressed(int) { return false; }

bool logWindow::exBox_CellBackgroundPaint(QPainter& g, int row, int column)
{
    return paintItemRow(exBox, g, row, column);
}

void logWindow::AutoButton16_Action()
{
    QTextCursor c = notesFld->textCursor();
    c.insertText(platform::sqlDate(platform::today()));
    notesFld->setTextCursor(c);
}

void logWindow::addPayBtn_Action() { addDatedRow(paymentBox); }

// ---- total bars -----------------------------------------------------------------

void logWindow::StaticText5_Open() { StaticText5->setText(openingCurrencyText()); }
void logWindow::StaticText9_Open() { StaticText9->setText(openingCurrencyText()); }
void logWindow::StaticText43_Open() { StaticText43->setText(openingCurrencyText()); }
void logWindow::StaticText45_Open() { StaticText45->setText(openingCurrencyText()); }
void logWindow::StaticText56_Open() { StaticText56->setText(openingCurrencyText()); }
void logWindow::StaticText83_Open() { StaticText83->setText(openingCurrencyText()); }

void logWindow::taxFld_TextChange()
{
    if (!Globals::gOpeningProject)
        recalcTotalMins2();
    doTravel();
}

void logWindow::TaxCheckBox_Action()
{
    // The box is the project's setting: the file keeps it (and with it the
    // tax rate in its footer).
    wShowTaxes = TaxCheckBox->isChecked();
    taxFld->setEnabled(wShowTaxes);
    if (!Globals::gOpeningProject)
        recalcTotalMins2();
    doTravel();
    doGrandTotal();
}

void logWindow::EditField2_TextChange()
{
    // A distance prices the travel once it is accepted (distanceAccepted).
    doTravel();
    totalExpenses();
}

void logWindow::EditField3_TextChange()
{
    doTravel();
    totalExpenses();
}

void logWindow::addFrBtn_Action() { addDatedRow(frbox); }

// ---- side bar, state buttons -----------------------------------------------------

void logWindow::sesCan_Action() { PagePanel1->setValue(projectform::pageOfSideBarRow(0)); }
void logWindow::expCan_Action() { PagePanel1->setValue(projectform::pageOfSideBarRow(1)); }
void logWindow::fltCan_Action() { PagePanel1->setValue(projectform::pageOfSideBarRow(2)); }
void logWindow::pymCan_Action() { PagePanel1->setValue(projectform::pageOfSideBarRow(3)); }
void logWindow::invcCan_Action() { PagePanel1->setValue(projectform::pageOfSideBarRow(4)); }
void logWindow::noteCan_Action() { PagePanel1->setValue(projectform::pageOfSideBarRow(5)); }

void logWindow::stopBtn_MouseUp() { endSessionTimer->setMode(platform::Timer::Single); }

// ---- timers -----------------------------------------------------------------------

void logWindow::AutoSaveTimer_Action()
{
    // Not timing, the window still shows what its file holds now.
    if (autoSaveDue())
        saveTheData();
    else
        catchUpWithFile();
}

void logWindow::eTimer_Action()
{
    etTimeText->setText(sessionMath::clockText(sessionSeconds()));
    if (controllerUp)
        updateControllerClock();
}

void logWindow::AddtoRecentTimer_Action() { addToRecentProjects(); }

void logWindow::IdleTimer_Action()
{
    const qint64 nowMs = platform::uptimeMs();
    // A sleep is what the clocks tell, never a poll that came late: an
    // event loop held up delays the poll just as much, and is no sleep.
    const qint64 asleep = platform::asleepMs();
    const qint64 slept = asleepSeenMs >= 0 ? platform::sleptBetween(asleepSeenMs, asleep) : 0;
    asleepSeenMs = asleep;
    const QPoint p = platform::services().mousePosition();
    const bool moved = p.x() != theMouseX || p.y() != theMouseY;
    // The stillness in real time, not in polls, a sleep included. A mouse
    // moved at the wake (which most computers are woken by) ends the
    // stillness at the wake.
    bool stillDue = false;
    if (!moved || slept > 0) {
        idleSeconds = std::max<qint64>(0, nowMs - idleSinceMs) / 1000;
        stillDue = PrefsModule::gIdlePauseOn
                   && sessionMath::idlePromptDue(idleSeconds, PrefsModule::gIdlePauseInterval);
    }
    // A sleep is asked about at the wake whatever the idle setting and
    // however long: the user turned off the question about stillness, not
    // about time the computer was asleep.
    const qint64 sleep = unansweredSleepMs();
    if ((stillDue || sleep > 0) && sessionRunning()) {
        // Another window's question is on show: this sleep is asked about
        // when its turn comes, kept meanwhile.
        if (sleep > 0 && idleWindow::current())
            return;
        const qint64 still = idleSeconds;
        closeController();
        resetIdleWatch();
        theMouseX = p.x();
        theMouseY = p.y();
        IdleTimer->setMode(platform::Timer::Off);
        platform::services().beep();
        showIdleWindow(still, sleep);
        return;
    }
    if (moved) {
        resetIdleWatch();
        theMouseX = p.x();
        theMouseY = p.y();
    }
}

void logWindow::statusDateTimer_Action()
{
    QString back;
    const QDate d = projectform::statusDateFromStored(logStatusDateString, platform::today(), back);
    if (!back.isEmpty())
        logStatusDateString = back;
    logStatusDateControl->setDateValue(d);
}

void logWindow::openInvoiceTimer_Action()
{
    Module1::gPaidInvoice = false;
    openInvoiceWindow();
}

void logWindow::openPaidInvTimer_Action()
{
    Module1::gPaidInvoice = true;
    openInvoiceWindow();
}

void logWindow::CategoryTimer_Action() { loadCategories(); }

void logWindow::endSessionTimer_Action() { endSession(); }

void logWindow::pauseTimer_Action() { ++pauseCount; }
