// The project window's project commands: the toolbar, page preparation,
// the session clipboard, the window's lifecycle (activation, closing, the
// close question), the status menu and status date, the invoice window,
// the import of a stored project, and the window's menu enabling and menu
// commands.

#include "projectwindow/logWindow.h"
#include "projectwindow/ProjectFollowing.h"

#include "app/App.h"
#include "app/MenuBar21.h"
#include "exchange/CustomImportWindow.h"
#include "exchange/ProjectImport.h"
#include "manager/ProjectCreation.h"
#include "manager/ProjectList.h"
#include "manager/ProjectStore.h"
#include "manager/StatusRewrite.h"
#include "manager/projclientmanager.h"
#include "platform/DateTime.h"
#include "platform/Pictures.h"
#include "platform/Printing.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Timer.h"
#include "platform/Windows.h"
#include "projectwindow/SessionMath.h"
#include "projectwindow/delWarningWindow.h"
#include "settings/Globals.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QTextCursor>

#include <algorithm>

using platform::ListBox;

namespace {

const QString kInvoiceWindowClass = QStringLiteral("InvoiceWindow2");

// Opens a window that another part of the application provides; false
// when it is not part of the application (yet).
bool openAppWindow(const QString& windowClass)
{
    App* a = theApp();
    return a && a->openWindow(windowClass);
}

void reloadManagerList()
{
    if (auto* manager = platform::existing<projclientmanager>())
        manager->loadList();
}

// The seven statuses in menu order, with their pictures and date members.
struct StatusEntry {
    QString* name;
    const char* picture;
    QDateTime logWindow::*date; // nullptr: the status keeps no date
};

const StatusEntry* statusEntries()
{
    static const StatusEntry entries[] = {
        {&Globals::gBegunString, "begunIcon30", &logWindow::myBegunDate},
        {&Globals::gInProgressString, "inProgress30", nullptr},
        {&Globals::gOnHoldString, "pause_button30", &logWindow::myHoldDate},
        {&Globals::gInvoiceSentString, "emailRound30", &logWindow::mySentDate},
        {&Globals::gOverdueString, "overdue30", &logWindow::myOverdate},
        {&Globals::gPaidString, "dollarsign30", &logWindow::myPaidDate},
        {&Globals::gCompletedString, "completeProj30", &logWindow::myCompletedDate},
    };
    return entries;
}
constexpr int kStatusCount = 7;

// The status a chosen name stands for. Names are compared in this order,
// which decides when two statuses bear the same name.
const StatusEntry* statusNamed(const QString& name)
{
    static const int order[] = {1, 3, 5, 6, 4, 2, 0};
    for (int i : order)
        if (platform::sameText(name, *statusEntries()[i].name))
            return &statusEntries()[i];
    return nullptr;
}

} // namespace

// ---- opening --------------------------------------------------------------------

void logWindow::openProjectCommands()
{
    TaxCheckBox->setChecked(wShowTaxes);
    taxFld->setEnabled(wShowTaxes);
    listbox1->setFocus();
    // No session runs yet.
    Toolbar21->StopButton->setEnabled(false);
    Toolbar21->PauseButton->setEnabled(false);
    if (Globals::gIsNewProject)
        Globals::gIsNewProject = false;
    else
        getFileList();
    currencyFld->hide();
    sessionsHeading_ = QStringLiteral("Sessions: ") + windowTitle();
    showPageHeading();

    auto on = [this](const char* name, bool (logWindow::*handler)()) {
        setMenuHandler(QString::fromLatin1(name), std::function<bool()>([this, handler] { return (this->*handler)(); }));
    };
    on("FileMakeInvoice", &logWindow::FileMakeInvoice_Action);
    on("FileMakePaidInvoice", &logWindow::FileMakePaidInvoice_Action);
    on("SessionsCutSessions", &logWindow::SessionsCutSessions_Action);
    on("SessionsCopySession", &logWindow::SessionsCopySession_Action);
    on("SessionsPasteSession", &logWindow::SessionsPasteSession_Action);
    on("Untitled", &logWindow::Untitled_Action);
    on("FileClose", &logWindow::FileClose_Action);
    on("fileSave", &logWindow::fileSave_Action);
    on("EditUndo", &logWindow::EditUndo_Action);
    on("SessionsCheckAllSession", &logWindow::SessionsCheckAllSession_Action);
    on("SessionsUncheckAllSession", &logWindow::SessionsUncheckAllSession_Action);
    on("FilePageSetup", &logWindow::FilePageSetup_Action);
    on("FileExporttoExcel", &logWindow::FileExporttoExcel_Action);
    registerExportCommands();
    on("FileImportProjectData", &logWindow::FileImportProjectData_Action);
    on("FileImportTaborCommaDelimitedData", &logWindow::FileImportTaborCommaDelimitedData_Action);

    // The toolbar's window commands follow the windows that register.
    if (App* a = theApp())
        connect(a, &App::windowOpenersChanged, this, [this] { updateWindowCommands(); });
    updateWindowCommands();
}

// A window parked behind the floating controller is hidden but still holds
// the project: it saves like a shown one.
bool logWindow::writable() const { return (isVisible() || parked) && maySave(); }

// ---- activation and closing ---------------------------------------------------

bool logWindow::event(QEvent* e)
{
    const QEvent::Type t = e->type();
    const bool handled = WindowMenuWindow::event(e);
    // A move or resize from the window system once the window has settled
    // on the screen is the user's: from then on the file stores the
    // window's own place. The placement the window manager makes while
    // showing the window is not.
    if ((t == QEvent::Move || t == QEvent::Resize) && e->spontaneous() && shownAtMs_ > 0
        && QDateTime::currentMSecsSinceEpoch() - shownAtMs_ > 1000)
        storedPlacement_.clear();
    if (t == QEvent::WindowActivate)
        Event_Activate();
    else if (t == QEvent::WindowDeactivate)
        Event_Deactivate();
    return handled;
}

void logWindow::Event_Activate()
{
    Module1::gFrontLogWindow = this;
    // Brought to the front, it shows what its file holds now.
    if (writable() && !Globals::gOpeningProject)
        catchUpWithFile();
    Globals::gProjectFile = myProjectFile;
    etTimeText->update();
    doCurrencyTexts();
    update();
}

void logWindow::Event_Deactivate()
{
    if (writable())
        saveTheData();
    update();
}

bool logWindow::CancelClose()
{
    endCellEdits();
    // This project's invoice window closes first, so that the billed marks
    // its close may set are saved with the project; when the user keeps
    // it open, the project stays open too.
    if (QWidget* invoice = openInvoiceWindowWidget();
        invoice && invoice->property("myParent").value<QObject*>() == this && !invoice->close())
        return true;
    if (eTimer->mode() == platform::Timer::Off && !pauseOn)
        return !savedOrLetGo();
    const int answer = askKeepSession(
        this, sessionCloseQuestion(),
        QStringLiteral("Keeping the session will save the elapsed session time with the project. Discarding "
                       "the session will ignore the elapsed time and it will not be saved with the project."));
    if (answer != 0 && answer != 1)
        return true; // the session goes on; a quit stops here
    if (answer == 0)
        endSession();
    else
        discardSession();
    return !savedOrLetGo();
}

QString logWindow::sessionCloseQuestion()
{
    return QStringLiteral("A session is running or paused. Do you want to keep the session or discard it?");
}

int logWindow::askKeepSession(QWidget* parent, const QString& question, const QString& detail)
{
    return platform::services().ask(
        parent, question, detail,
        {QStringLiteral("Keep Session"), QStringLiteral("Discard Session"), QStringLiteral("Cancel")}, 0, 2);
}

bool logWindow::savedOrLetGo()
{
    if (!writable() || saveTheData())
        return true;
    // Ending unasked (a logout), the project stays at its last save.
    if (platform::endingUnasked()) {
        closingUnsaved_ = true;
        return true;
    }
    // The window holds the only copy of what could not be saved: it closes
    // only when the user says so.
    const int answer = platform::services().ask(
        this, QStringLiteral("This project could not be saved. Close it anyway?"),
        QStringLiteral("If it closes now, the changes since it was last saved are lost. Keep it open to "
                       "try again (for instance after freeing disk space)."),
        {QStringLiteral("Close Anyway"), QStringLiteral("Keep Open")}, 1, 1);
    if (answer != 0)
        return false;
    closingUnsaved_ = true;
    return true;
}

void logWindow::Close()
{
    if (writable() && !closingUnsaved_)
        saveTheData();
    // What it waits for is left to the next window of its file or the next start.
    following_->windowClosing();
    if (Module1::gFrontLogWindow == this) {
        if (QWidget* invoice = openInvoiceWindowWidget();
            invoice && invoice->property("myParent").value<QObject*>() == this)
            invoice->close();
    }
    Globals::logWins.removeAll(QPointer<logWindow>(this));
    for (qsizetype i = 0; i < Globals::logWins.size(); ++i)
        if (logWindow* w = Globals::logWins.at(i))
            w->myArrayIndex = i;
    myArrayIndex = -1;
    // A closed window is kept (what points at it stays valid) but acts no
    // more: an autosave, a catch-up with its file or a step of its opening
    // still counting down (the recent projects' entry, the status date)
    // would otherwise touch the data folder at any later moment, in the
    // middle of a synchronisation too.
    for (platform::Timer* t : findChildren<platform::Timer*>(Qt::FindDirectChildrenOnly))
        t->setMode(platform::Timer::Off);
}

// ---- pages ------------------------------------------------------------------------

QString logWindow::regularItemsWindow(int page)
{
    switch (page) {
    case projectform::SessionsPage:
        return QStringLiteral("regularSessions");
    case projectform::ExpensesPage:
        return QStringLiteral("regExpensesWindow");
    case projectform::FlatRatePage:
        return QStringLiteral("regularFlatRateWindow");
    default:
        return QString();
    }
}

void logWindow::updateWindowCommands()
{
    const bool invoice = windowAvailable(kInvoiceWindowClass);
    Toolbar21->InvBtn->setEnabled(invoice);
    Toolbar21->PaidBtn->setEnabled(invoice);
    Toolbar21->ResBtn->setEnabled(windowAvailable(QStringLiteral("fileWindow")));
    const QString regular = regularItemsWindow(PagePanel1->value());
    Toolbar21->item(QStringLiteral("regularBtn"))->setEnabled(!regular.isEmpty() && windowAvailable(regular));
}

void logWindow::preparePage(int page)
{
    auto keyDates = [](ListBox* list, int column, const std::function<void(int)>& then) {
        for (int row = 0; row < list->ListCount(); ++row) {
            const QDate d = platform::parseDate(list->Cell(row, 0));
            if (!d.isValid())
                continue;
            list->Cell(row, column, QString::number(platform::totalSeconds(d)));
            if (then)
                then(row);
        }
    };
    auto refreshSelection = [](ListBox* list) {
        if (list->ListIndex() == -1 && list->ListCount() > 0) {
            list->ListIndex(list->LastIndex());
            list->ListIndex(-1);
        }
    };
    switch (page) {
    case projectform::SessionsPage:
        listbox1->show();
        listbox1->setFocus();
        currencyFld->hide();
        break;
    case projectform::ExpensesPage:
        keyDates(exBox, 6, {});
        refreshSelection(exBox);
        exBox->setFocus();
        listbox1->hide();
        currencyFld->hide();
        break;
    case projectform::FlatRatePage:
        keyDates(frbox, 7, [this](int row) { recalcTotalFr(row); });
        for (int row = 0; row < frbox->ListCount(); ++row)
            frbox->CellCheck(row, 0, projectform::isBilledWord(frbox->Cell(row, 6)));
        refreshSelection(frbox);
        frbox->setFocus();
        listbox1->hide();
        currencyFld->hide();
        break;
    case projectform::InvoicePage:
        listbox1->hide();
        currencyFld->show();
        // The page's own first field: the focus must not stay behind in a
        // control of another page or fall through to the status date.
        invNumFld->setFocus();
        break;
    case projectform::NotesPage: {
        QTextCursor c = notesFld->textCursor();
        c.movePosition(QTextCursor::End);
        notesFld->setTextCursor(c);
        notesFld->setFocus();
        listbox1->hide();
        currencyFld->hide();
        break;
    }
    case projectform::PaymentsPage:
        paymentBox->setFocus();
        break;
    default:
        break;
    }
    updateWindowCommands();
}

// ---- toolbar -----------------------------------------------------------------------

void logWindow::Toolbar21_Action(const QString& itemName)
{
    auto is = [&](const char* name) { return ToolbarBase::isItem(itemName, QString::fromLatin1(name)); };
    if (is("StartButton")) {
        startSession();
    } else if (is("PauseButton")) {
        if (ToolbarBase::pushed(Toolbar21->PauseButton))
            startPause();
        else
            endPause();
    } else if (is("StopButton")) {
        endSession();
    } else if (is("ResBtn")) {
        showResources();
    } else if (is("ConBtn")) {
        openController();
    } else if (is("DelBtn")) {
        deleteSelectedRows();
    } else if (is("InvBtn") || is("PaidBtn")) {
        Module1::gPaidInvoice = is("PaidBtn");
        openInvoiceWindow();
    } else if (is("regularBtn")) {
        showRegularItems();
    }
}

void logWindow::AutoButton3_Action() { showResources(); }

void logWindow::showResources()
{
    // Saving makes this project's file the current one, whose links the
    // resources window loads.
    saveTheData();
    openAppWindow(QStringLiteral("fileWindow"));
}

void logWindow::showRegularItems()
{
    const QString window = regularItemsWindow(PagePanel1->value());
    if (window.isEmpty())
        return;
    if (PagePanel1->value() == projectform::SessionsPage && listbox1->ListIndex() < 0) {
        platform::services().message(this, QStringLiteral("Please select a session."));
        return;
    }
    openAppWindow(window);
}

namespace {

// The rows the indexes still hold, in list order: one removed meanwhile
// (by the merge of a save in between) is left out.
QList<int> rowsStillHeld(const QList<QPersistentModelIndex>& chosen)
{
    QList<int> rows;
    for (const QPersistentModelIndex& r : chosen)
        if (r.isValid())
            rows << r.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Removes the rows, given in list order, from the last up.
void removeRows(ListBox* list, const QList<int>& rows)
{
    for (qsizetype i = rows.size() - 1; i >= 0; --i)
        list->RemoveRow(rows.at(i));
}

} // namespace

QList<QPersistentModelIndex> logWindow::selectedSessionRows()
{
    // Another computer's running session stays: it is removed there.
    QList<QPersistentModelIndex> rows;
    int timedThere = -1;
    for (int row = 0; row < listbox1->ListCount(); ++row) {
        if (!listbox1->Selected(row))
            continue;
        if (timedElsewhere(row))
            timedThere = row;
        else
            rows << QPersistentModelIndex(listbox1->model()->index(row, 0));
    }
    if (timedThere >= 0)
        refusedAsTimedElsewhere(timedThere);
    return rows;
}

void logWindow::endSessionIfItsRowIn(const QList<QPersistentModelIndex>& rows)
{
    if (!sessionRunning() || RunningIndex < 0)
        return;
    for (const QPersistentModelIndex& r : rows)
        if (r.isValid() && r.row() == RunningIndex) {
            endSession();
            return;
        }
}

void logWindow::deleteSelectedRows()
{
    switch (PagePanel1->value()) {
    case projectform::SessionsPage: {
        const int first = listbox1->ListIndex();
        if (first < 0)
            return;
        delSession = false;
        if (Globals::gShowDelWarning) {
            // The question answers through delSession of the front project
            // window: this one.
            delWarningWindow::ask(this);
        } else {
            delSession = true;
        }
        if (!delSession)
            return;
        // The rows the user chose, kept across the end of a session, which
        // moves the selection to the session's own row, and across the save
        // it makes, whose merge may refill the list: each index follows its
        // row, and one the other computer removed meanwhile is gone.
        const QList<QPersistentModelIndex> chosen = selectedSessionRows();
        if (chosen.isEmpty())
            return;
        if (eTimer->mode() != platform::Timer::Off)
            endSession();
        else
            endSessionIfItsRowIn(chosen); // a paused session whose row goes
        listbox1->EndEdit(true);
        const QList<int> rows = rowsStillHeld(chosen);
        // The first of them as it is removed, ended if it was timed.
        if (!rows.isEmpty())
            storeUndoInfo(rows.first(), listbox1);
        removeRows(listbox1, rows);
        listbox1->Refresh();
        recalcTotalMins2();
        if (listbox1->ListCount() == 0)
            checkTabBullets();
        break;
    }
    case projectform::ExpensesPage: {
        const int row = exBox->ListIndex();
        if (row < 0)
            return;
        storeUndoInfo(row, exBox);
        deleteOn = true;
        exBox->RemoveRow(row);
        totalExpenses();
        deleteOn = false;
        if (exBox->ListCount() == 0)
            checkTabBullets();
        break;
    }
    case projectform::FlatRatePage:
    case projectform::PaymentsPage: {
        ListBox* list = PagePanel1->value() == projectform::FlatRatePage ? frbox : paymentBox;
        const int row = list->ListIndex();
        if (row < 0)
            return;
        storeUndoInfo(row, list);
        list->RemoveRow(row);
        if (list == frbox)
            totalFlatRates();
        else
            doTotalPayments();
        if (list->ListCount() == 0)
            checkTabBullets();
        break;
    }
    default:
        break;
    }
}

// ---- invoice window ------------------------------------------------------------------

QWidget* logWindow::openInvoiceWindowWidget()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if ((w->inherits("InvoiceWindow2") || w->objectName() == kInvoiceWindowClass) && platform::isOpen(w))
            return w;
    return nullptr;
}

void logWindow::openInvoiceWindow()
{
    // The invoice window's opener points the window at the front project
    // window; make sure that is this one.
    Module1::gFrontLogWindow = this;
    openAppWindow(kInvoiceWindowClass);
    // Unless the user kept another project's invoice open, it is this
    // project's now.
    if (QWidget* invoice = openInvoiceWindowWidget()) {
        const QObject* bound = invoice->property("myParent").value<QObject*>();
        if (!bound || bound == this) {
            invoice->setProperty("myParent", QVariant::fromValue<QObject*>(this));
            invoice->setWindowTitle(windowTitle());
        }
    }
}

bool logWindow::FileMakeInvoice_Action()
{
    Module1::gPaidInvoice = false;
    openInvoiceWindow();
    return true;
}

bool logWindow::FileMakePaidInvoice_Action()
{
    Module1::gPaidInvoice = true;
    openInvoiceWindow();
    return true;
}

// ---- stored project import -------------------------------------------------------------

void logWindow::importbtn_Action()
{
    const QString folder = PrefsModule::gDataFolder;
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        const QFileInfo stored(myProjectFile);
        if (!myProjectFile.isEmpty() && stored.isFile()) {
            // Never over a project of the data folder; a move that did not
            // happen is reported and the view stays open.
            QStringList sideFilesStayed;
            QString why;
            projectStore::StatusFollowed status;
            const projectStore::Transfer result =
                projectStore::importProjectFile(stored.filePath(), folder, &sideFilesStayed, &why, &status, true);
            if (result != projectStore::Transfer::Done) {
                platform::services().message(this, QStringLiteral("The stored project was not imported."),
                                             projectStore::importMessage(stored.fileName(), result, why));
                return;
            }
            if (!sideFilesStayed.isEmpty())
                platform::services().message(this, projectStore::sideFilesStayedText(sideFilesStayed, true));
            projectStore::tellStatusMessages(this, {status});
            if (Globals::storedWindowOpen)
                openAppWindow(QStringLiteral("importProjectWindow"));
        }
        if (Globals::gManagerOpen)
            reloadManagerList();
    }
    close();
}

// ---- status menu and status date -----------------------------------------------------

void logWindow::setStatusDateValue(const QDate& date)
{
    const QDate before = logStatusDateControl->dateValue();
    logStatusDateControl->setDateValue(date);
    // The control reports only a change; the date must be filed under the
    // new status even when the control already showed it.
    if (logStatusDateControl->dateValue() == before)
        logStatusDateControl_ValueChanged();
}

bool logWindow::statIconCan_MouseDown(int, int)
{
    // Another computer may have renamed statuses since this copy started:
    // the menu offers the names they have now, and this project's status
    // goes by its new name, so that no name that is no status is chosen
    // or left.
    const QString folder = PrefsModule::gDataFolder;
    const projectList::StatusNames names = projectCreation::refreshStatusNames(folder);
    if (const std::optional<QString> now =
            projectCreation::renamedStatus(theStatus, names, projectCreation::earlierStatusNames(folder))) {
        theStatus = *now;
        statusText->setText(theStatus);
    }
    QStringList items;
    for (int i = 0; i < kStatusCount; ++i)
        items << *statusEntries()[i].name;
    items << QStringLiteral("-") << QStringLiteral("Edit...");
    const QDateTime now = platform::now();
    // The names editor is offered once it is part of the application.
    QSet<int> disabled;
    if (!windowAvailable(QStringLiteral("statusEditWindow")))
        disabled << kStatusCount + 1;
    const int chosen =
        platform::services().popupMenu(this, items, platform::services().mousePosition(), disabled);
    if (chosen < 0 || chosen >= items.size() || chosen == kStatusCount)
        return true;
    if (chosen == kStatusCount + 1) {
        // The editor relabels the front project window: this one.
        Module1::gFrontLogWindow = this;
        openAppWindow(QStringLiteral("statusEditWindow"));
        return true;
    }
    const QString text = items.at(chosen);
    if (const StatusEntry* status = statusNamed(text)) {
        const StatusEntry* left = statusNamed(theStatus);
        const int leftRank = left ? int(left - statusEntries()) : int(projectList::NoRank);
        const int rank = int(status - statusEntries());
        theStatus = *status->name;
        statusText->setText(theStatus);
        // A status picked anew is dated the day it is picked; only the one
        // the project has, or one taken back on the day it was left (a
        // slip), returns with its own date.
        if (!status->date) {
            setStatusDateValue(now.date());
        } else if ((this->*status->date).isValid() &&
                   statusRewrite::keepsOwnDate(myProjectFile, leftRank, rank, now.date())) {
            setStatusDateValue((this->*status->date).date());
        } else {
            setStatusDateValue(now.date());
            this->*status->date = now;
        }
        statIconCan->setBackdrop(platform::picture(QString::fromLatin1(status->picture)));
        if (leftRank != rank)
            statusRewrite::noteStatusLeft(myProjectFile, leftRank, now.date());
    }
    theStatus = text;
    logStatusDateControl->setEnabled(!platform::sameText(theStatus, Globals::gInProgressString));
    if (!Globals::gOpeningProject) {
        saveTheData();
        if (Globals::gManagerOpen)
            reloadManagerList();
    }
    return true;
}

void logWindow::logStatusDateControl_ValueChanged()
{
    const QDate d = logStatusDateControl->dateValue();
    statusDate = platform::sqlDate(d);
    const StatusEntry* status = statusNamed(theStatus);
    if (!status || !status->date)
        return; // In Progress keeps no date; an unknown status none either
    this->*status->date = QDateTime(d, QTime(0, 0));
}

// ---- session clipboard ------------------------------------------------------------------

bool logWindow::SessionsCopySession_Action()
{
    if (listbox1->ListIndex() == -1) {
        platform::services().message(this, QStringLiteral("Please select sessions to copy."));
        return true;
    }
    QList<QStringList> rows;
    for (int row = 0; row < listbox1->ListCount(); ++row) {
        if (!listbox1->Selected(row))
            continue;
        QStringList cells;
        for (int c = 0; c < listbox1->ColumnCount(); ++c)
            cells << listbox1->Cell(row, c);
        rows << cells;
    }
    Module1::gTheSessions = sessionMath::sessionClipboardText(rows);
    return true;
}

bool logWindow::SessionsCutSessions_Action()
{
    if (listbox1->ListIndex() == -1) {
        platform::services().message(this, QStringLiteral("Please select sessions to cut."));
        return true;
    }
    const QList<QPersistentModelIndex> chosen = selectedSessionRows();
    if (chosen.isEmpty())
        return true;
    // A session whose row goes is ended first, so that the clipboard holds
    // the finished row and the session never loses its row.
    endSessionIfItsRowIn(chosen);
    listbox1->EndEdit(true);
    QList<QStringList> rows;
    const QList<int> indexes = rowsStillHeld(chosen);
    for (int row : indexes) {
        QStringList cells;
        for (int c = 0; c < listbox1->ColumnCount(); ++c)
            cells << listbox1->Cell(row, c);
        rows << cells;
    }
    Module1::gTheSessions = sessionMath::sessionClipboardText(rows);
    removeRows(listbox1, indexes);
    recalcTotalMins2();
    if (listbox1->ListCount() == 0)
        checkTabBullets();
    return true;
}

bool logWindow::SessionsPasteSession_Action()
{
    if (Module1::gTheSessions.isEmpty()) {
        platform::services().message(this, QStringLiteral("No sessions have been copied."));
    } else {
        for (const QStringList& cells : sessionMath::sessionClipboardRows(Module1::gTheSessions)) {
            listbox1->AddRow(QString());
            const int row = listbox1->LastIndex();
            listbox1->CellCheck(row, 0, false);
            const int n = std::min<int>(int(cells.size()), listbox1->ColumnCount());
            for (int c = 0; c < n; ++c)
                listbox1->Cell(row, c, cells.at(c));
        }
        // A pasted row holding its times only is worked out under the
        // rounding of the day; one holding its minutes keeps them.
        updateRows();
    }
    checkTabBullets();
    saveTheData();
    return true;
}

bool logWindow::Untitled_Action() { return true; }

// ---- menu enabling and menu commands -------------------------------------------------------

void logWindow::EnableMenuItems()
{
    platform::MenuBar& bar = MenuBar21();
    auto enable = [&](const char* name) {
        if (platform::MenuItem* it = bar.find(QString::fromLatin1(name)))
            it->setEnabled(true);
    };
    // Commands whose work another part of the application brings are on
    // only once something answers them and the window they show is there.
    const App* a = theApp();
    for (const char* name : {"FileMakeInvoice", "FileExportProjectData", "FileClose", "FileSave",
                             "OptionsSendPaymentReceivedEmail", "FilePrintSessionsLog", "FileImportProjectData",
                             "FileMakePaidInvoice"})
        if (answersMenu(QString::fromLatin1(name)) && a && a->commandAvailable(QString::fromLatin1(name)))
            enable(name);
    if (!sessionRunning())
        enable("SessionAddSession");
    // Undo offers the deletion this window recorded, and nothing when it
    // holds none, whatever another project window recorded.
    if (platform::MenuItem* undo = bar.find(QStringLiteral("EditUndo"))) {
        const bool have = undoBox != nullptr;
        undo->setEnabled(have);
        if (have)
            undo->setText(QStringLiteral("Undo Delete"));
        else if (undo->text() == QLatin1String("Undo Delete"))
            undo->setText(QStringLiteral("Undo"));
    }
    if (PagePanel1->value() == projectform::SessionsPage) {
        enable("SessionsCheckAllSession");
        enable("SessionsUncheckAllSession");
    }
    if (listbox1->ListIndex() >= 0) {
        enable("SessionsCutSessions");
        enable("SessionsCopySession");
    }
    if (!Module1::gTheSessions.isEmpty())
        enable("SessionsPasteSession");
    // A window that never saves (a stored project's view) offers nothing that
    // changes its rows: an import or a pasted session there would be lost
    // without a word when it closes.
    if (!maySave())
        for (const char* name : {"FileImportProjectData", "FileImportTaborCommaDelimitedData", "SessionAddSession",
                                 "SessionsCutSessions", "SessionsPasteSession", "SessionsCheckAllSession",
                                 "SessionsUncheckAllSession", "EditUndo", "fileSave", "FileSave"})
            if (platform::MenuItem* it = bar.find(QString::fromLatin1(name)))
                it->setEnabled(false);
}

bool logWindow::FileClose_Action()
{
    close();
    return true;
}

bool logWindow::fileSave_Action()
{
    saveAskedFor();
    return true;
}

bool logWindow::EditUndo_Action()
{
    // A window that holds no record has nothing to undo, and leaves the
    // record of another window alone.
    if (!undoBox)
        return true;
    undoDelete();
    return true;
}

bool logWindow::SessionsCheckAllSession_Action()
{
    setAllSessionChecks(true);
    return true;
}

bool logWindow::SessionsUncheckAllSession_Action()
{
    setAllSessionChecks(false);
    return true;
}

bool logWindow::FilePageSetup_Action()
{
    if (const auto setup = platform::askPageSetup(this))
        Globals::settings = *setup;
    return true;
}

bool logWindow::FileExporttoExcel_Action() { return true; }

bool logWindow::FileImportProjectData_Action()
{
    projectImport::importProjectData(this);
    return false;
}

bool logWindow::FileImportTaborCommaDelimitedData_Action()
{
    CustomImportWindow::openFor(this);
    return true;
}
