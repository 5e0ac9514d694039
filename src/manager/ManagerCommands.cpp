// The project manager's commands: the toolbar, the Modify menu, opening a
// project, the File-menu handlers (close, import, export), deletion and
// storage of project files and the removal of merged projects. The work on
// files is done by projectStore; this file asks the user, works through the
// selected rows and keeps open project windows from writing a file back.

#include "manager/projclientmanager.h"

#include "app/App.h"
#include "manager/ProjectList.h"
#include "manager/ProjectStore.h"
#include "manager/newProject.h"
#include "manager/renameProjectWindow.h"
#include "manager/statusPicker.h"
#include "manager/switchClientWindow.h"
#include "projectwindow/controls/AutoButton.h"
#include "projectwindow/controls/FileLister.h"
#include "projectwindow/controls/Toolbars.h"
#include "projectwindow/logWindow.h"
#include "settings/DataFolder.h"
#include "settings/Globals.h"

#include "platform/Files.h"
#include "platform/ListBox.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Timer.h"
#include "platform/Windows.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QStackedWidget>

namespace {

// Columns of the project list.
constexpr int kName = 0;
// The file's path is what the commands work with; the name column may carry the default mark in
// front and so is not always a file name.
constexpr int kPath = 1;
constexpr int kEmpty = 6;

const QString kNoProject = QStringLiteral("No project selected.");

// The Modify menu's captions.
const QString kChangeStatus = QStringLiteral("Change Status...");
// These texts serve both as menu entries and as the keys modifyCommand compares, so an entry and
// its branch must share one constant.
const QString kSwitchClient = QStringLiteral("Switch Client...");
const QString kRename = QStringLiteral("Rename Project...");
const QString kNoDefault = QStringLiteral("No Default Project");
const QString kSetDefault = QStringLiteral("Set As Default Project");
const QString kStore = QStringLiteral("Store Project File(s)...");
const QString kMerge = QStringLiteral("Merge Selected Projects...");

// The names by which windowAvailable and openWindow are asked for these windows; they must match
// the names the windows are registered under.
const QString kInvoiceWindow = QStringLiteral("InvoiceWindow2");
const QString kMergeWindow = QStringLiteral("ProjectMergeWindow");

// The project commands of the bar, on the projects page; the invoice
// buttons only while the invoice window is part of the application.
void setProjectItemsEnabled(Toolbar1* bar, bool on)
{
    // A bar may lack an item, so each pointer is tested before use.
    for (QAction* item : {bar->OpenBtn, bar->ModifyBtn, bar->AddBtn, bar->DeleteBtn})
        if (item)
            item->setEnabled(on);
    // Both conditions have to hold: on the clients page the invoice buttons stay grey even with
    // the window registered.
    const bool invoice = on && windowAvailable(kInvoiceWindow);
    for (QAction* item : {bar->InvoiceBtn, bar->PaidInvoiceBtn})
        if (item)
            item->setEnabled(invoice);
}

// The invoice window belongs to another part of the application; it is
// found by its class name.
void closeInvoiceWindow()
{
    // inherits compares the class name as text, so this code needs no declaration of the window
    // and simply finds nothing when none is open.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("InvoiceWindow2"))
            w->close();
}

// A dialog of the manager's commands: modal, and the front window at once.
void showModally(QDialog* dialog)
{
    // Qt applies a change of modality to a visible window only once it is hidden and shown again,
    // so it is set before the dialog is brought up.
    dialog->setWindowModality(Qt::ApplicationModal);
    platform::bringToFront(dialog);
}

// Goes through every row instead of stopping at the first mark, so that no second mark can stay
// behind. mid(1) takes off exactly one character, which fits a mark of that length.
void removeMark(platform::ListBox* list)
{
    for (int row = 0; row < list->ListCount(); ++row) {
        const QString text = list->Cell(row, kName);
        if (text.startsWith(projectList::kDefaultMark))
            list->Cell(row, kName, text.mid(1));
    }
}

} // namespace

// ---- set-up ---------------------------------------------------------------------

void projclientmanager::setUpManagerCommands()
{
    // Ties the File menu's command names to the handlers below, sets the bar's first state and
    // creates the two timers. It needs the toolbar and the page panel to exist already, since it
    // reads the current page; page 0 is the projects page and page 1 the clients page.
    setMenuHandler(QStringLiteral("FileClose"), [this] { return _fileClose_Action(); });
    setMenuHandler(QStringLiteral("FileImportProjectFiletoManager"),
                   [this] { return _FileImportProjectFiletoManager_Action(); });
    setMenuHandler(QStringLiteral("FileImportaFolderofProjectFiles"),
                   [this] { return _FileImportaFolderofProjectFiles_Action(); });
    setMenuHandler(QStringLiteral("FileExportProject"), [this] { return _FileExportProject_Action(); });
    setMenuHandler(QStringLiteral("FileImportClientData"),
                   [this] { return _FileImportClientData_Action(); });

    // The bar's window commands follow the windows that register.
    setProjectItemsEnabled(Toolbar11, PagePanel1->currentIndex() == 0);
    // Passing this as the context ends the connection when the manager is destroyed, so the lambda
    // cannot run on a window that is gone. It reads the page anew at each signal, so a window
    // registering while the clients page shows does not enable the project commands.
    if (App* a = theApp())
        connect(a, &App::windowOpenersChanged, this,
                [this] { setProjectItemsEnabled(Toolbar11, PagePanel1->currentIndex() == 0); });

    // Created switched off, so set-up alone does not bring up the invoice window; Timer2 starts in
    // single mode instead.
    ShowInvoiceWindow = new platform::Timer(500, platform::Timer::Off, this);
    ShowInvoiceWindow->setAction([this] { ShowInvoiceWindow_Action(); });
    Timer2 = new platform::Timer(100, platform::Timer::Single, this);
    Timer2->setAction([this] { Timer2_Action(); });
}

void projclientmanager::showClientsPageForFirstRun()
{
    // The handler is called directly here and not through a click, so the two buttons' pressed
    // states have to be set by hand to agree with the page shown.
    Toolbar11->ClientsBtn->setChecked(true);
    Toolbar11->ProjectsBtn->setChecked(false);
    Toolbar11_Action(QStringLiteral("ClientsBtn"));
}

// ---- toolbar ----------------------------------------------------------------------

void projclientmanager::Toolbar11_Action(const QString& itemName)
{
    // Runs the command of one toolbar item. The page buttons swap the page, the two utility
    // buttons and the enabled items together; the project commands need a selected row and say so
    // when there is none. A name that matches no branch does nothing.
    auto is = [&](const char* name) { return ToolbarBase::isItem(itemName, QString::fromLatin1(name)); };
    if (is("ProjectsBtn")) {
        PagePanel1->setCurrentIndex(0);
        UtilityButton11->hide();
        UtilityButton2->hide();
        setProjectItemsEnabled(Toolbar11, true);
        // The projects list is read again on each return to its page, so it shows what changed
        // while the clients page was in front.
        loadList();
    } else if (is("ClientsBtn")) {
        PagePanel1->setCurrentIndex(1);
        UtilityButton11->show();
        UtilityButton2->show();
        setProjectItemsEnabled(Toolbar11, false);
    } else if (is("OpenBtn")) {
        if (ListBox1->ListIndex() < 0)
            platform::services().message(this, kNoProject);
        else
            openSelectedProject();
    } else if (is("InvoiceBtn") || is("paidInvoiceBtn")) {
        if (ListBox1->ListIndex() < 0) {
            platform::services().message(this, kNoProject);
            return;
        }
        // The invoice is the selected project's, never that of whichever
        // project window happened to be in front before.
        logWindow* w = openSelectedProjectWindow();
        // No window means that the file is gone or the application object is not there; the
        // command then ends without a message.
        if (!w)
            return;
        // The invoice is opened by a timer of the project's own window, set here to run once, and
        // not by a call from the manager.
        platform::Timer* timer = is("InvoiceBtn") ? w->openInvoiceTimer : w->openPaidInvTimer;
        if (timer)
            timer->setMode(platform::Timer::Single);
    } else if (is("modifyBtn")) {
        const QStringList entries = modifyMenuEntries();
        if (entries.isEmpty()) {
            platform::services().message(this, kNoProject);
            return;
        }
        // Merging is offered, greyed, until the merge window is there.
        QSet<int> disabled;
        if (!windowAvailable(kMergeWindow) && entries.contains(kMerge))
            disabled << int(entries.indexOf(kMerge));
        // The answer is a position in entries. The range test below turns away a negative answer
        // as well as one past the end, and the caption at that position is what modifyCommand
        // gets.
        const int chosen = platform::services().popupMenu(this, entries, QCursor::pos(), disabled);
        if (chosen >= 0 && chosen < entries.size())
            modifyCommand(entries.at(chosen));
    } else if (is("AddBtn")) {
        // An open invoice window is closed first, as it is before another project is opened.
        if (Globals::gInvoiceOpen)
            closeInvoiceWindow();
        platform::runModal(platform::single<newProject>());
    } else if (is("DeleteBtn")) {
        deleteSelectedProjects();
    }
}

// ---- opening a project ----------------------------------------------------------------

void projclientmanager::openSelectedProject() { openSelectedProjectWindow(); }

// Gives the window of the selected project, whether it was open or is opened now, and nullptr when
// no row is selected, the file cannot be found or there is no application object. The invoice
// buttons need the window itself; openSelectedProject drops it.
logWindow* projclientmanager::openSelectedProjectWindow()
{
    if (Globals::gInvoiceOpen)
        closeInvoiceWindow();
    const int row = ListBox1->ListIndex();
    if (row < 0)
        return nullptr;
    // The default mark is no part of the file's name, so it has to come off before the name can be
    // looked up in the data folder.
    const QString name = projectList::withoutDefaultMark(ListBox1->Cell(row, kName));
    QString path = ListBox1->Cell(row, kPath);
    const QString folder = PrefsModule::gDataFolder;
    // The row's path counts as long as a file is there. Otherwise the same name in the data folder
    // is tried, provided that a folder is set and the name is a plain file name.
    if (!QFileInfo(path).isFile() && !folder.isEmpty() && platform::isPlainFileName(name))
        path = platform::child(folder, name);
    // A project that is open is brought to the front, never opened twice.
    const QList<logWindow*> open = projectStore::projectWindows(path);
    if (!open.isEmpty()) {
        platform::bringToFront(open.first());
        return open.first();
    }
    // Tested after the search for open windows, so a project whose file has gone can still be
    // brought to the front while its window is open.
    if (!QFileInfo(path).isFile() || !theApp())
        return nullptr;
    return theApp()->displayProject(path);
}

// ---- the Modify menu ------------------------------------------------------------------

QStringList projclientmanager::modifyMenuEntries() const
{
    // With one unmarked row selected this gives five entries, from Change Status to Store; with
    // two or more rows Merge follows as the sixth. Without a selection the list is empty, which
    // the toolbar takes as the sign to show its message.
    const int row = ListBox1->ListIndex();
    if (row < 0)
        return {};
    QStringList entries{kChangeStatus, kSwitchClient, kRename};
    // The mark in the row's name decides which of the two default entries is offered, so the list
    // must show the mark correctly for the menu to be right.
    entries << (ListBox1->Cell(row, kName).startsWith(projectList::kDefaultMark) ? kNoDefault
                                                                                  : kSetDefault);
    entries << kStore;
    if (ListBox1->SelCount() > 1)
        entries << kMerge;
    return entries;
}

// Carries out a Modify command by its caption. Switching the client, renaming and setting the
// default refuse more than one selected row; changing the status, storing and merging do not. The
// selection is tested again here, so the method does not rely on the menu having done it.
void projclientmanager::modifyCommand(const QString& caption)
{
    const int row = ListBox1->ListIndex();
    if (row < 0) {
        platform::services().message(this, QStringLiteral("Please select a project in the list."));
        return;
    }
    const bool multiple = ListBox1->SelCount() > 1;
    if (caption == kChangeStatus) {
        showModally(platform::single<statusPicker>());
    } else if (caption == kSwitchClient) {
        if (multiple) {
            platform::services().message(this, QStringLiteral("Please select only one project."));
            return;
        }
        changeClientWindow* w = platform::single<changeClientWindow>();
        w->ListBox1_Open();
        showModally(w);
    } else if (caption == kRename) {
        if (multiple) {
            platform::services().message(this, QStringLiteral("Please select only one project to rename."));
            return;
        }
        renameProjectWindow* w = platform::single<renameProjectWindow>();
        // The window gets the name as the list shows it, with the default mark still in front
        // where the row has one.
        w->prepare(ListBox1->Cell(row, kName), ListBox1->Cell(row, kPath));
        showModally(w);
    } else if (caption == kSetDefault) {
        if (multiple) {
            platform::services().message(
                this, QStringLiteral("Please select only one project to set as the default project."));
            return;
        }
        setDefaultProject();
    } else if (caption == kNoDefault) {
        noDefaultProject();
    } else if (caption == kStore) {
        storeSelectedProjects();
    } else if (caption == kMerge) {
        // The greyed menu entry covers the toolbar menu alone, so the command itself also stops
        // when the merge window is not registered.
        if (!windowAvailable(kMergeWindow))
            return;
        // The names are collected in list order, taken straight from the cells, before the window
        // that works with them is opened.
        for (int r = 0; r < ListBox1->ListCount(); ++r)
            if (ListBox1->Selected(r))
                mergeRows << ListBox1->Cell(r, kName);
        theApp()->openWindow(kMergeWindow);
    }
}

void projclientmanager::setDefaultProject()
{
    const int row = ListBox1->ListIndex();
    if (row < 0)
        return;
    PrefsModule::defaultFile.clear();
    // The old marks have to go before the name is read below: picking the project that is the
    // default already would otherwise put a marked name into gDPName and a second mark into the
    // cell.
    removeMark(ListBox1);
    const QString path = ListBox1->Cell(row, kPath);
    if (path.isEmpty())
        return;
    PrefsModule::defaultFile = path;
    Globals::gDPName = ListBox1->Cell(row, kName);
    ListBox1->Cell(row, kName, projectList::kDefaultMark + Globals::gDPName);
}

void projclientmanager::noDefaultProject()
{
    // The default lives in three places, the remembered name, the mark in the list and the stored
    // path, and the three are cleared together.
    Globals::gDPName.clear();
    removeMark(ListBox1);
    PrefsModule::defaultFile.clear();
}

// ---- deletion ------------------------------------------------------------------------

namespace {

// Saves the open windows of a project before its file moves, holding their
// own notice of a version kept apart (the file changed elsewhere while a
// window held changes of its own): the command tells where both went. The
// names of the versions kept; the windows that kept one go on as that
// project and are taken out of open.
QStringList saveKeepingApart(const QString& path, QList<logWindow*>& open, bool* saved)
{
    // Saving can end with a window being destroyed, so the windows are held by guarded pointers
    // that turn null instead of dangling.
    QList<QPointer<logWindow>> held;
    for (logWindow* w : std::as_const(open)) {
        w->holdKeptNotice = true;
        // Emptied before the save, so that a path found afterwards can only come from this one.
        w->keptVersionPath.clear();
        held << w;
    }
    *saved = projectStore::saveBeforeMove(path, open);
    QStringList kept;
    // The list is built anew from the windows that still exist and kept no version apart. Callers
    // close what is left in it without saving, so a window holding its own version must not be in
    // it.
    open.clear();
    for (const QPointer<logWindow>& w : std::as_const(held)) {
        if (!w)
            continue;
        w->holdKeptNotice = false;
        // The exchange reads the path and empties it in one step, so it is not reported a second
        // time by a later command.
        if (w->keptVersionPath.isEmpty())
            open << w.data();
        else
            kept << QFileInfo(std::exchange(w->keptVersionPath, QString())).fileName();
    }
    return kept;
}

// What the user is told of such versions once the project's file has gone
// to where: "to the Trash", "into \"...\"".
QString keptApartText(const QString& project, const QStringList& kept, const QString& where)
{
    // The join closes and reopens the quotation marks between names, so two versions A and B read
    // as \"A\", \"B\". The text for the place must fit after the word \"went\".
    return QStringLiteral("\"%1\" was changed elsewhere while its window held changes of its own. The version on "
                          "disk went %2; the window's version is kept in the data folder as \"%3\", and its "
                          "window stays open. Delete that project too if it is not needed.")
        .arg(project, where, kept.join(QStringLiteral("\", \"")));
}

} // namespace

// Moves the selected projects to the Trash after one question for them all. For each row the open
// windows are saved first, then the file is moved, then the windows are closed and the side files
// follow. A project that fails is noted and the others go on; the messages wait until the list has
// been rebuilt.
void projclientmanager::deleteSelectedProjects()
{
    if (ListBox1->ListIndex() < 0)
        return;
    const int answer = platform::services().ask(
        this, QStringLiteral("Are you sure you want to delete the selected project(s)?"),
        QStringLiteral("The project files will be moved to the Trash."),
        {QStringLiteral("Delete"), QStringLiteral("Cancel")}, 1, 1); // Return does not delete
    // Answer 0 is the Delete button, the first in the list; any other answer leaves everything as
    // it is.
    if (answer != 0)
        return;
    // Stays set over the whole loop and the reload of the list, and is cleared before the first
    // message appears.
    Module1::deleteOn = true;
    QStringList failed;
    QStringList sideFilesStayed;
    QStringList keptApart;
    for (int row = ListBox1->ListCount() - 1; row >= 0; --row) {
        if (!ListBox1->Selected(row))
            continue;
        const QString text = ListBox1->Cell(row, kName);
        const QString path = ListBox1->Cell(row, kPath);
        // Asked before the file is moved and the stored default is cleared, while the row's text
        // and path still describe the project.
        const bool isDefault = projectStore::isDefaultProject(text, path);
        QList<logWindow*> open = projectStore::projectWindows(path);
        bool saved = false;
        const QStringList kept = saveKeepingApart(path, open, &saved);
        // A window that could not save may hold work that the file lacks, so the file stays where
        // it is and the project counts as failed.
        if (!saved) {
            failed << projectList::withoutDefaultMark(text);
            continue;
        }
        switch (projectStore::trashProjectFile(path)) {
        case projectStore::Transfer::Done: {
            if (!kept.isEmpty())
                keptApart << keptApartText(QFileInfo(path).fileName(), kept, QStringLiteral("to the Trash"));
            // Its window must not write the project back as it closes.
            for (logWindow* w : open)
                projectStore::closeWithoutSaving(w);
            // Its side files go with it: a later project of its name must
            // never show its links or notes.
            const QFileInfo file(path);
            sideFilesStayed << projectStore::trashSideFiles(file.absolutePath(), file.fileName());
            if (isDefault) {
                Globals::gDPName.clear();
                PrefsModule::defaultFile.clear();
            }
            break;
        }
        case projectStore::Transfer::Missing:
            // Gone already: an open window then holds the only copy, and
            // keeps it.
            if (isDefault && open.isEmpty()) {
                Globals::gDPName.clear();
                PrefsModule::defaultFile.clear();
            }
            break;
        // Every result other than Done and Missing leaves the project listed as not moved, and the
        // stored default is not touched.
        default:
            failed << projectList::withoutDefaultMark(text);
            break;
        }
    }
    // Reloaded once, after the loop: the loop addresses rows by number, and a reload in between
    // could put other projects at those numbers.
    loadList();
    cList->ListIndex(-1);
    Module1::deleteOn = false;
    if (!failed.isEmpty())
        platform::services().message(
            this, QStringLiteral("These projects could not be moved to the Trash:\n") + failed.join(u'\n'));
    if (!sideFilesStayed.isEmpty())
        platform::services().message(this, projectStore::sideFilesNotTrashedText(sideFilesStayed));
    for (const QString& text : std::as_const(keptApart))
        platform::services().message(this, text);
}

QString projclientmanager::renameProjectFile(const QString& file)
{
    // A full path is accepted, but its folder is dropped and only the last part is handed on.
    return projectStore::renameProjectFile(QFileInfo(file).fileName());
}

bool projclientmanager::delMergedProject(const QString& name)
{
    // Only a file really moved counts as success; one that was missing already gives false too.
    return projectStore::trashMergedProject(name) == projectStore::Transfer::Done;
}

// ---- storage -------------------------------------------------------------------------

void projclientmanager::storeSelectedProjects()
{
    // Moves the selected projects' files to a folder the user picks. An empty answer means no
    // folder was chosen, and nothing is touched. Rows whose file is gone are passed over without a
    // message.
    const QString folder = platform::services().selectFolder(
        this, QStringLiteral("Choose a storage location for the project file(s)"), QString());
    if (folder.isEmpty())
        return;
    QStringList sideFilesStayed;
    for (int row = ListBox1->ListCount() - 1; row >= 0; --row) {
        if (!ListBox1->Selected(row))
            continue;
        const QString path = ListBox1->Cell(row, kPath);
        if (!QFileInfo(path).isFile())
            continue;
        const QString name = QFileInfo(path).fileName();
        if (projectStore::folderHolds(folder, name)) {
            // A name clash ends the whole run. As the loop starts at the bottom, selected rows
            // below this one have been handled already and those above it stay in the data folder.
            platform::services().message(
                this, QStringLiteral("A file with the name '") + name +
                          QStringLiteral("' already exists in the location. Please change the "
                                         "project's name before storing it."));
            // The files stored so far have left the data folder.
            break;
        }
        // The result is not needed here: storeProject tells its own failures, and the next row is
        // tried all the same.
        storeProject(path, folder, &sideFilesStayed);
    }
    loadList();
    if (!sideFilesStayed.isEmpty())
        platform::services().message(this, projectStore::sideFilesStayedText(sideFilesStayed, false));
}

// Stores one project file and gives true only when it was moved. The order matters: the mark is
// looked up while the list still shows the file, open windows are saved before the move, and they
// are closed without saving after it.
bool projclientmanager::storeProject(const QString& file, const QString& destination, QStringList* sideFilesStayed)
{
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        platform::services().message(
            this, QStringLiteral("Couldn't store the selected project. The project name may be too long."));
        return false;
    }
    // Found by path, not by name, so the mark of another row does not count for this file.
    bool marked = false;
    for (int row = 0; row < ListBox1->ListCount(); ++row)
        if (projectStore::samePath(ListBox1->Cell(row, kPath), file) &&
            ListBox1->Cell(row, kName).startsWith(projectList::kDefaultMark))
            marked = true;
    QList<logWindow*> open = projectStore::projectWindows(file);
    bool saved = false;
    const QStringList kept = saveKeepingApart(file, open, &saved);
    if (!saved) {
        platform::services().message(
            this, QStringLiteral("\"%1\" could not be stored: its open window could not save it.")
                      .arg(QFileInfo(file).fileName()));
        return false;
    }
    QString why;
    const projectStore::Transfer result = projectStore::storeProjectFile(file, destination, sideFilesStayed, &why);
    // This result brings its own full sentence in why, so it is set after a full stop; the other
    // failures are phrases that follow a colon.
    if (result == projectStore::Transfer::LeftoversStayed) {
        platform::services().message(
            this, QStringLiteral("\"%1\" could not be stored. %2").arg(QFileInfo(file).fileName(), why));
        return false;
    }
    if (result != projectStore::Transfer::Done) {
        platform::services().message(
            this, QStringLiteral("\"%1\" could not be stored: %2.")
                      .arg(QFileInfo(file).fileName(),
                           result == projectStore::Transfer::NameTaken
                               ? QStringLiteral("a file of that name is already in the location")
                               : QStringLiteral("the file could not be moved")));
        return false;
    }
    // Closed only after the move has worked. A normal save on closing would write the project back
    // to the place it has just left, and after a failed move the windows simply stay open.
    for (logWindow* w : open)
        projectStore::closeWithoutSaving(w);
    // Either sign is enough: the mark in the list, or the stored path being this file.
    if (marked || projectStore::samePath(PrefsModule::defaultFile, file))
        PrefsModule::defaultFile.clear();
    if (!kept.isEmpty())
        platform::services().message(
            this, keptApartText(QFileInfo(file).fileName(), kept,
                                QStringLiteral("into \"%1\"").arg(QDir::toNativeSeparators(destination))));
    return true;
}

// ---- File-menu handlers -----------------------------------------------------------

bool projclientmanager::_fileClose_Action()
{
    close();
    return true;
}

// Shows its own message when the folder is not ready, so the import handlers just return on false.
bool projclientmanager::importTargetReady()
{
    // Imported projects go into the data folder; one that has gone is not
    // made again unasked.
    QString error;
    if (PrefsModule::dataFolderReady(this, &error))
        return true;
    platform::services().message(this, QStringLiteral("Nothing was imported."), error);
    return false;
}

// Imports one chosen file into the data folder. The list is reloaded before any message, so the
// result is on screen behind it, and it is reloaded after a cancelled choice as well.
bool projclientmanager::_FileImportProjectFiletoManager_Action()
{
    const QString file = platform::services().openFile(
        this, QStringLiteral("Select a Hourvane project file"), platform::homeFolder());
    if (!file.isEmpty()) {
        if (!importTargetReady())
            return true;
        QStringList sideFilesStayed;
        QString why;
        projectStore::StatusFollowed status;
        const projectStore::Transfer result =
            projectStore::importProjectFile(file, PrefsModule::gDataFolder, &sideFilesStayed, &why, &status);
        const QString message = projectStore::importMessage(QFileInfo(file).fileName(), result, why);
        loadList();
        if (!message.isEmpty())
            platform::services().message(this, message);
        if (!sideFilesStayed.isEmpty())
            platform::services().message(this, projectStore::sideFilesStayedText(sideFilesStayed, true));
        // The text about statuses is made for a list, so a single import passes a list of one.
        projectStore::tellStatusMessages(this, {status});
        return true;
    }
    loadList();
    return true;
}

bool projclientmanager::_FileImportaFolderofProjectFiles_Action()
{
    const QString folder = platform::services().selectFolder(
        this, QStringLiteral("Select a folder of Hourvane projects"), platform::homeFolder());
    // The data folder is tested only once a folder was picked, so cancelling does not bring up a
    // complaint about it.
    if (!folder.isEmpty() && !importTargetReady())
        return true;
    QString problems;
    QList<projectStore::StatusFollowed> statuses;
    if (!folder.isEmpty()) {
        const std::vector<projectStore::TransferItem> items =
            projectStore::importProjectFolder(folder, PrefsModule::gDataFolder);
        problems = projectStore::transferProblems(items, true);
        // The status of each item is collected, whatever became of its file, and told in one go
        // after the transfer problems.
        for (const projectStore::TransferItem& i : items)
            statuses << i.status;
    }
    loadList();
    if (!problems.isEmpty())
        platform::services().message(this, problems);
    projectStore::tellStatusMessages(this, statuses);
    return true;
}

bool projclientmanager::_FileExportProject_Action()
{
    const QString folder = platform::services().selectFolder(this, QString(), platform::homeFolder());
    if (folder.isEmpty())
        return true;
    QStringList paths;
    // The paths are gathered first and exported in one call, so the user gets one text for all
    // problems. With no row selected the call gets an empty list.
    for (int row = ListBox1->ListCount() - 1; row >= 0; --row)
        if (ListBox1->Selected(row))
            paths << ListBox1->Cell(row, kPath);
    const QString problems =
        projectStore::transferProblems(projectStore::exportProjectFiles(paths, folder), false);
    if (!problems.isEmpty())
        platform::services().message(this, problems);
    return true;
}

// ---- the controls below the lower edge, and the timers ---------------------------------

void projclientmanager::PushButton2_Action()
{
    platform::services().message(this, comparerowsOff ? QStringLiteral("true") : QStringLiteral("false"));
}

bool projclientmanager::Canvas8_MouseDown() { return true; }

void projclientmanager::Canvas8_MouseUp()
{
    comparerowsOff = true;
    // A click turns the direction round: 1 becomes -1, and -1 or any other value becomes 1.
    PrefsModule::gSDirection = PrefsModule::gSDirection == 1 ? -1 : 1;
    sortList(kEmpty, int(PrefsModule::gSDirection));
    PrefsModule::gSColumnStr = QStringLiteral("6");
    // The direction is read back from the list after sorting, so the stored one is what the list
    // really holds. The \"6\" above is the text form of kEmpty and has to change with it.
    PrefsModule::gSDirection = ListBox1->ColumnSortDirection(kEmpty);
}

void projclientmanager::ShowInvoiceWindow_Action()
{
    if (theApp())
        theApp()->openWindow(kInvoiceWindow);
}

void projclientmanager::Timer2_Action() {}
