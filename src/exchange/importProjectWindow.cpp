/*
 * Lets the user pick a folder of stored projects and view, import or delete the files in it. The
 * list is filled from myStoredFolder, selectedPaths turns the selected rows into paths, and the
 * button handlers pass those to viewStoredProject or to projectStore. Viewing opens an ordinary
 * project window under the ProjectViewOnly flag and then locks it with makeReadOnly.
 * ListBox1_Change must follow whatever alters the rows, since it alone decides after construction
 * whether the three selection buttons are enabled. Globals::storedWindowOpen follows the browser's
 * showing, closing and destruction.
 */
#include "exchange/importProjectWindow.h"

#include "app/App.h"
#include "manager/ProjectStore.h"
#include "manager/projclientmanager.h"
#include "platform/Files.h"
#include "platform/Pictures.h"
#include "platform/Services.h"
#include "platform/Windows.h"
#include "projectwindow/ProjectWindowControls.h"
#include "projectwindow/controls/FileLister.h"
#include "projectwindow/controls/Toolbars.h"
#include "projectwindow/logWindow.h"
#include "settings/DataFolder.h"
#include "settings/Globals.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>

namespace {

// The list is set up with one column, numbered 0; the path of each file is read from this next
// one.
constexpr int kPathColumn = 1;

const QString kOneToView = QStringLiteral("Please select only one project to view at a time.");

// Sets Globals::ProjectViewOnly for one opening, and clears it on every way
// out, also when the reading throws.
struct ViewOnlyFlag {
    // Use one at a time: the end of any of them clears the flag, whatever it was before.
    ViewOnlyFlag() { Globals::ProjectViewOnly = true; }
    ~ViewOnlyFlag() { Globals::ProjectViewOnly = false; }
};

void reloadManagerList()
{
    if (!Globals::gManagerOpen)
        return;
    if (auto* manager = platform::existing<projclientmanager>())
        manager->loadList();
}

// Where the folder dialog starts: the user's documents folder, else home.
QString startFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents location may be empty or name a folder that does not exist; isDir is false for
    // both, and the home folder is used.
    return QFileInfo(documents).isDir() ? documents : platform::homeFolder();
}

} // namespace

// ---- the read-only view ----------------------------------------------------------

namespace storedProjects {

void makeReadOnly(logWindow* w)
{
    if (!w)
        return;
    // AutoButton3 first: from here on nothing the window does can save.
    for (QWidget* c : std::initializer_list<QWidget*>{
             w->AutoButton3, w->Toolbar21, w->StaticText66, w->statusText, w->logStatusDateControl,
             w->statIconCan, w->statusText1, w->Canvas1, w->etTimeText, w->startBtn, w->pauseBtn,
             w->stopBtn, w->AutoButton17, w->TaxCheckBox, w->addexBtn, w->addFrBtn, w->addPayBtn,
             w->AutoButton16, w->StaticText92})
        if (c)
            c->hide();
    for (QLineEdit* f : {w->Editfield1, w->EditField2, w->EditField3, w->EditField4, w->invNumFld,
                         w->idNumFld, w->balanceFld, w->discountFld, w->currencyFld, w->taxFld})
        f->setReadOnly(true);
    w->spMessFld->setReadOnly(true);
    w->notesFld->setReadOnly(true);
    w->StaticText86->show();
    w->importbtn->show();

    // Plain lists: the text of each cell, no check box, no editing, and no
    // clicks that open the date or time editors.
    for (platform::ListBox* list : {w->listbox1, w->exBox, w->frbox, w->paymentBox}) {
        // An edit still open is ended before the types of the cells change beneath it.
        list->EndEdit(false);
        for (int c = 0; c < list->ColumnCount(); ++c)
            list->ColumnType(c, platform::ListBox::TypeNormal);
        // Cells can carry a type of their own, such as a check box. Putting them back to
        // TypeDefault lets the plain column type set above apply to them.
        for (int r = 0; r < list->ListCount(); ++r)
            for (int c = 0; c < list->ColumnCount(); ++c)
                if (list->CellType(r, c) != platform::ListBox::TypeDefault)
                    list->CellType(r, c, platform::ListBox::TypeDefault);
        // These assignments replace the handlers the project window gave its lists, so its own
        // click, key, double-click and drop code no longer runs for this view.
        list->CellClick = [](int, int, int, int) { return false; };
        list->CellKeyDown = [](int, int, const QString&) { return false; };
        list->DoubleClick = nullptr;
        list->DropObject = nullptr;
        list->EnableDragReorder(false);
    }

    // A stored project is not one of the data folder's projects: it does
    // not join the recent projects, and it never saves.
    w->AddtoRecentTimer->setMode(platform::Timer::Off);
    w->AutoSaveTimer->setMode(platform::Timer::Off);
}

logWindow* viewStoredProject(const QString& path)
{
    App* a = theApp();
    if (!a)
        return nullptr;
    logWindow* w = nullptr;
    {
        // The flag lives only for this inner block: it is set before the file is read and cleared
        // once the window is locked, so the next ordinary opening does not find it set.
        ViewOnlyFlag viewOnly;
        w = a->displayProject(path);
        // Only the window just opened is locked; when the file could not be
        // read there is none, and no other project window is touched.
        if (w)
            makeReadOnly(w);
    }
    return w;
}

QColor selectedRowColor(int y, int h)
{
    const QColor top(170, 180, 194), bottom(130, 143, 160);
    // Keeps the division below from meeting a height of zero.
    if (h <= 0)
        return top;
    // f runs from 0 at the top to 1 at y = h, and int cuts the fraction off. For h = 20 and y =
    // 10, f is 0.5: red is 65 + 85 = 150, green 71.5 + 90 = 161.5, cut to 161, and blue 80 + 97 =
    // 177.
    const double f = double(y) / h;
    auto mix = [f](int b, int t) { return int(b * f + t * (1.0 - f)); };
    return QColor(mix(bottom.red(), top.red()), mix(bottom.green(), top.green()),
                  mix(bottom.blue(), top.blue()));
}

} // namespace storedProjects

// ---- the browser -------------------------------------------------------------------

importProjectWindow::importProjectWindow(QWidget* parent) : SideWindow(parent)
{
    setupFrame(QStringLiteral("Stored Projects Manager"), 629, 342, false);
    // CustomizeWindowHint drops the default title bar hints, so just the title and the close
    // button are asked for.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    ListBox1 = new FileLister(form_);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(20, 14, 358, 308);
    ListBox1->ColumnCount(1);
    ListBox1->HasHeading(false);
    ListBox1->DefaultRowHeight(20);
    ListBox1->HasBorder(true);
    ListBox1->MultipleSelection(true);
    ListBox1->setFocusPolicy(Qt::ClickFocus);
    ListBox1->Change = [this] { ListBox1_Change(); };
    ListBox1->CellBackgroundPaint = [this](QPainter& g, int row, int column) {
        return ListBox1_CellBackgroundPaint(g, row, column);
    };

    Canvas1 = new FormCanvas(form_);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(458, 48, 96, 100);
    Canvas1->setBackdrop(platform::picture(QStringLiteral("hv4Icon96tilt3")));

    PushButton1 = addButton(QStringLiteral("PushButton1"), QStringLiteral("Open Stored Projects Folder"),
                            403, 173, 206, 20);
    PushButton2 = addButton(QStringLiteral("PushButton2"), QStringLiteral("View Selected Project"), 403,
                            205, 206, 20);
    PushButton3 = addButton(QStringLiteral("PushButton3"), QStringLiteral("Import Selected Project(s)"),
                            403, 237, 206, 20);
    PushButton4 = addButton(QStringLiteral("PushButton4"), QStringLiteral("Delete Selected Project(s)"),
                            403, 269, 206, 20);
    // Nothing is selected in a new browser; ListBox1_Change enables these once a row is.
    for (QPushButton* b : {PushButton2, PushButton3, PushButton4})
        b->setEnabled(false);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });
    connect(PushButton4, &QPushButton::clicked, this, [this] { PushButton4_Action(); });

    setMenuHandler(QStringLiteral("FileClose"), std::function<bool()>([this] { return _FileClose_Action(); }));
}

// Clears the flag also when the window is destroyed without an accepted close event.
importProjectWindow::~importProjectWindow() { Globals::storedWindowOpen = false; }

importProjectWindow* importProjectWindow::showBrowser()
{
    // Asked before platform::single, which makes the window when there is none; afterwards the
    // answer would be lost. A fresh browser has no folder yet, so only an older one is listed
    // again.
    const bool fresh = !platform::exists<importProjectWindow>();
    importProjectWindow* w = platform::single<importProjectWindow>();
    if (!fresh)
        w->listAgain();
    platform::bringToFront(w);
    return w;
}

void importProjectWindow::refreshOpenBrowser()
{
    if (importProjectWindow* w = platform::existing<importProjectWindow>())
        w->listAgain();
}

void importProjectWindow::showEvent(QShowEvent* event)
{
    SideWindow::showEvent(event);
    Globals::storedWindowOpen = true;
}

void importProjectWindow::closeEvent(QCloseEvent* event)
{
    SideWindow::closeEvent(event);
    // A refused close leaves the window on the screen, and the flag must then stay set.
    if (event->isAccepted())
        Globals::storedWindowOpen = false;
}

void importProjectWindow::listAgain()
{
    if (myStoredFolder.isEmpty())
        return;
    ListBox1->listfiles(myStoredFolder, -1);
    // Listing again can change the selection, so the buttons are brought into line with it.
    ListBox1_Change();
}

// Gives the paths of the selected rows from top to bottom. When rows is given, the row numbers are
// appended in step with them: with rows 1 and 4 selected, paths.at(1) belongs to row rows.at(1) =
// 4. The caller passes an empty list, as it is not cleared here.
QStringList importProjectWindow::selectedPaths(QList<int>* rows) const
{
    QStringList paths;
    for (int r = 0; r < ListBox1->ListCount(); ++r) {
        if (!ListBox1->Selected(r))
            continue;
        paths << QDir::fromNativeSeparators(ListBox1->Cell(r, kPathColumn));
        if (rows)
            *rows << r;
    }
    return paths;
}

// ---- handlers ----------------------------------------------------------------------

void importProjectWindow::ListBox1_Change()
{
    const bool any = ListBox1->ListIndex() != -1;
    for (QPushButton* b : {PushButton2, PushButton3, PushButton4})
        b->setEnabled(any);
}

bool importProjectWindow::ListBox1_CellBackgroundPaint(QPainter& g, int row, int column)
{
    const QSize cell = ListBox1->CellSize(row, column);
    if (ListBox1->Selected(row)) {
        for (int y = 0; y <= cell.height(); ++y) {
            g.setPen(storedProjects::selectedRowColor(y, cell.height()));
            g.drawLine(0, y, cell.width(), y);
        }
        // Drawn after the gradient, as it covers the gradient's first line with a darker edge.
        g.setPen(QColor(153, 163, 176));
        g.drawLine(0, 0, cell.width(), 0);
        return true;
    }
    g.fillRect(QRect(QPoint(0, 0), cell), QColor(216, 221, 230));
    return false;
}

void importProjectWindow::PushButton1_Action()
{
    const QString folder = platform::services().selectFolder(
        this, QStringLiteral("Select the folder containing stored project files."), startFolder());
    // An empty answer means no folder was chosen; the list and myStoredFolder stay as they are.
    if (folder.isEmpty())
        return;
    ListBox1->DeleteAllRows();
    if (QFileInfo(folder).isDir()) {
        ListBox1->listfiles(folder, -1);
        myStoredFolder = folder;
    }
    ListBox1_Change();
}

void importProjectWindow::PushButton2_Action()
{
    const QStringList paths = selectedPaths();
    // The list allows several rows to be selected and the button is enabled for any number of
    // them, so the count is checked here.
    if (paths.size() != 1) {
        platform::services().message(this, kOneToView);
        return;
    }
    if (!QFileInfo(paths.first()).isFile())
        return;
    storedProjects::viewStoredProject(paths.first());
}

void importProjectWindow::PushButton3_Action()
{
    // A data folder that has gone is asked about, as a save asks; without
    // one nothing moves, and the user hears why.
    QString error;
    if (!PrefsModule::dataFolderReady(this, &error)) {
        // The message is left out while askingForDataFolder() is true; the browser closes in both
        // cases.
        if (!PrefsModule::askingForDataFolder())
            platform::services().message(this, QStringLiteral("No project was imported."), error);
        close();
        return;
    }
    const QString data = PrefsModule::gDataFolder;
    QList<int> rows;
    const QStringList paths = selectedPaths(&rows);
    QStringList problems;
    QStringList sideFilesStayed;
    QList<projectStore::StatusFollowed> statuses;
    bool moved = false;
    // Runs from the last row to the first because RemoveRow moves the rows below it up. With rows
    // 1 and 4 selected, removing 4 first leaves 1 valid; the other way round, the second file
    // would by then be in row 3. The prepends below put statuses and problems back into list
    // order.
    for (qsizetype i = paths.size() - 1; i >= 0; --i) {
        const QString& path = paths.at(i);
        // A file gone since it was listed is named with the others that
        // stayed; its row stays.
        QString why;
        projectStore::StatusFollowed status;
        const projectStore::Transfer result =
            projectStore::importProjectFile(path, data, &sideFilesStayed, &why, &status, true);
        // Kept for each file, also for one that did not move; tellStatusMessages gets them all
        // together after the loop.
        statuses.prepend(status);
        if (result == projectStore::Transfer::Done) {
            ListBox1->RemoveRow(rows.at(i));
            moved = true;
        } else {
            problems.prepend(projectStore::importMessage(QFileInfo(path).fileName(), result, why));
        }
    }
    // One reload after the loop serves all the files, and none is needed when nothing moved.
    if (moved)
        reloadManagerList();
    // Removed rows take their selection with them, so the buttons are set again before any message
    // is shown.
    ListBox1_Change();
    if (!sideFilesStayed.isEmpty())
        platform::services().message(this, projectStore::sideFilesStayedText(sideFilesStayed, true));
    projectStore::tellStatusMessages(this, statuses);
    if (!problems.isEmpty()) {
        // The browser stays, with the rows of the files that stayed.
        platform::services().message(this, QStringLiteral("Not every project could be imported."),
                                     problems.join(u'\n'));
        return;
    }
    close();
}

void importProjectWindow::PushButton4_Action()
{
    const QStringList paths = selectedPaths();
    if (paths.isEmpty())
        return;
    const int answer = platform::services().ask(
        this, QStringLiteral("Are you sure you want to delete the selected stored project(s)?"),
        QStringLiteral("The project files will be moved to the Trash."),
        {QStringLiteral("Delete"), QStringLiteral("Cancel")}, 0, 1);
    // 0 is the place of "Delete" in the list of buttons; any other answer leaves the files alone.
    if (answer != 0)
        return;
    QStringList failed;
    QStringList sideFilesStayed;
    for (qsizetype i = paths.size() - 1; i >= 0; --i) {
        const QString& path = paths.at(i);
        // No row is removed in this loop, so the row numbers do not matter here; the list is read
        // again as a whole afterwards.
        const projectStore::Transfer result = projectStore::trashProjectFile(path);
        if (result == projectStore::Transfer::Done) {
            // Its side files, stored beside it, go with it.
            const QFileInfo file(path);
            // Reached only once the project file itself is in the Trash, so a project that could
            // not be moved keeps its side files beside it.
            sideFilesStayed << projectStore::trashSideFiles(file.absolutePath(), file.fileName());
        } else if (result != projectStore::Transfer::Missing) {
            // A file that was already missing is not reported: it is gone, as the user wanted, and
            // the new listing drops its row.
            failed.prepend(QFileInfo(path).fileName());
        }
    }
    // Done before the messages, so that the list behind them already shows what is left in the
    // folder.
    listAgain();
    if (!failed.isEmpty())
        platform::services().message(
            this, QStringLiteral("These project files could not be moved to the Trash:\n") + failed.join(u'\n'));
    if (!sideFilesStayed.isEmpty())
        platform::services().message(this, projectStore::sideFilesNotTrashedText(sideFilesStayed));
}

bool importProjectWindow::_FileClose_Action()
{
    // Goes through closeEvent like the title bar's button, so storedWindowOpen is cleared the same
    // way.
    close();
    return true;
}
