/*
 * Shows one project's resource links as list rows and keeps them in step with the project's link
 * list file. A row holds the link's name and value, and its tag remembers the link as last read or
 * written. getFileList fills the rows, the handlers change them, and saveFileList compares them
 * with savedLinks_ to decide whether anything needs writing. A save merges with what the file
 * holds by then and shows the merged list. Switching projects, closing and saveAndClose all pass
 * through saveFileList, which writes to whatever listFile names at that moment.
 */
#include "sidewindows/fileWindow.h"

#include "platform/Fonts.h"
#include "platform/Files.h"
#include "platform/ListBox.h"
#include "platform/Pictures.h"
#include "platform/Services.h"
#include "platform/Timer.h"
#include "platform/Windows.h"
#include "projectwindow/logWindow.h"
#include "settings/DataFolder.h"
#include "settings/Globals.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

namespace {
// The list is set up with one visible column, so column 1 carries the link's value (a saved path
// or an address) out of sight.
constexpr int kValueColumn = 1;

bool commandKeyDown()
{
    // Qt reports the Mac's Command key as ControlModifier and its Control key as MetaModifier, so
    // either key counts on every platform.
    return QGuiApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::MetaModifier);
}

// The open window, when it reads and writes this list file.
fileWindow* windowOf(const QString& file)
{
    fileWindow* w = platform::existing<fileWindow>();
    // Both paths are made absolute and cleaned before they are compared, so "lists/../lists/a" and
    // "lists/a" are the same file. Links in the file system are not resolved.
    const auto clean = [](const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); };
    if (!w || w->listFile.isEmpty() || file.isEmpty() || clean(w->listFile) != clean(file))
        return nullptr;
    return w;
}
} // namespace

fileWindow::fileWindow(QWidget* parent) : SideWindow(parent)
{
    setupFrame(QStringLiteral("Files"), 520, 314, true, true);

    StaticText1 = addLabel(QStringLiteral("StaticText1"), QStringLiteral("Resource Links:"), 20, 7,
                           112, 20);
    StaticText1->setFont(platform::formFont(QStringLiteral("lucida grande"), 12, true));

    ListBox1 = new platform::ListBox(form_);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(20, 31, 480, 239);
    ListBox1->ColumnCount(1);
    ListBox1->HasHeading(false);
    ListBox1->DefaultRowHeight(24);
    ListBox1->setFont(platform::formFont(QStringLiteral("lucida grande"), 12));
    ListBox1->HasBorder(true);
    ListBox1->MultipleSelection(false);
    // Row order is part of the list: links() reads from top to bottom and the comparison in
    // saveFileList heeds order, so a drag that moves a row is a change to be saved.
    ListBox1->EnableDragReorder(true);
    ListBox1->Change = [this] { ListBox1_Change(); };
    ListBox1->CellClick = [this](int row, int column, int, int) {
        return ListBox1_CellClick(row, column);
    };
    ListBox1->CellKeyDown = [this](int row, int column, const QString&) {
        return ListBox1_CellKeyDown(row, column);
    };
    ListBox1->CellLostFocus = [this](int row, int column) { ListBox1_CellLostFocus(row, column); };
    ListBox1->CellBackgroundPaint = [this](QPainter& g, int row, int column) {
        g.fillRect(QRect(QPoint(0, 0), ListBox1->CellSize(row, column)), QColor(240, 240, 240));
        return false;
    };
    ListBox1->DoubleClick = [this] { ListBox1_DoubleClick(); };
    ListBox1->DropObject = [this](const QStringList& files, const QString& text) {
        ListBox1_DropObject(files, text);
    };

    const QFont caption = platform::formFont(QString(), 14);
    BevelButton1 = addButton(QStringLiteral("BevelButton1"), QStringLiteral("+"), 30, 280, 32, 21);
    BevelButton1->setFont(caption);
    connect(BevelButton1, &QPushButton::clicked, this, [this] { BevelButton1_Action(); });
    BevelButton2 = addButton(QStringLiteral("BevelButton2"), QStringLiteral("-"), 61, 280, 25, 21);
    BevelButton2->setFont(caption);
    BevelButton2->setEnabled(false);
    connect(BevelButton2, &QPushButton::clicked, this, [this] { BevelButton2_Action(); });
    PushButton1 = addButton(QStringLiteral("PushButton1"), QStringLiteral("Close"), 407, 281, 80, 20);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    AddtoRecentTimer = new platform::Timer(100, platform::Timer::Off, this);
    AddtoRecentTimer->setAction([this] { AddtoRecentTimer_Action(); });

    ListBox1_Open();
}

fileWindow::~fileWindow()
{
    // Its list's handlers call into this window: none may run while the
    // base destructors hide it and close an editor still open.
    platform::dropListEvents(this);
}

fileWindow* fileWindow::openFor(logWindow* window)
{
    // Without a window, or with one that has no project file yet, the globally current project
    // file is used.
    const QString project =
        window && !window->myProjectFile.isEmpty() ? window->myProjectFile : Globals::gProjectFile;
    const QString file = sideFiles::linkListFile(PrefsModule::gDataFolder, project);
    const bool fresh = !platform::exists<fileWindow>();
    fileWindow* w = platform::single<fileWindow>();
    // A new window must be loaded even when file is empty. An open window already on this file
    // keeps its rows, including changes not yet saved.
    if (fresh || w->listFile != file) {
        // Must run before listFile changes, or the old project's links would be written into the
        // new project's list.
        if (!fresh)
            w->saveFileList();
        w->myWindow = window;
        w->listFile = file;
        w->getFileList();
    }
    platform::bringToFront(w);
    return w;
}

void fileWindow::followProjectRename(const QString& oldFile, const QString& newFile)
{
    if (fileWindow* w = windowOf(oldFile))
        w->listFile = newFile;
}

bool fileWindow::saveAndCloseFor(const QString& file)
{
    fileWindow* w = windowOf(file);
    // With no window open on this list there is nothing to save, which counts as success.
    return !w || w->saveAndClose();
}

QList<sideFiles::Link> fileWindow::links() const
{
    QList<sideFiles::Link> out;
    for (int r = 0; r < ListBox1->ListCount(); ++r)
        out << sideFiles::Link{sideFiles::storableLinkName(ListBox1->Cell(r, 0)),
                               ListBox1->Cell(r, kValueColumn)};
    return out;
}

void fileWindow::setRowPicture(int row, const QString& value)
{
    QPixmap pic;
    const QString file = sideFiles::resolveSavedPath(value);
    // The icon of an existing file comes first. An address, or a value without such an icon, gets
    // the picture for its kind, and when there is none either the row's picture is set to an empty
    // one.
    if (!file.isEmpty())
        pic = Globals::getIcon(file);
    if (pic.isNull()) {
        const QString name = sideFiles::linkPictureName(value);
        if (!name.isEmpty())
            pic = platform::picture(name);
    }
    ListBox1->RowPicture(row, pic);
}

void fileWindow::addLink(const QString& name, const QString& value)
{
    ListBox1->AddRow(QStringList{sideFiles::storableLinkName(name), value});
    setRowPicture(ListBox1->LastIndex(), value);
}

void fileWindow::addFile(const QString& path)
{
    // The row keeps the savedPath form, not the path as picked; resolveSavedPath turns it back
    // into a file for the icon and for opening.
    addLink(QFileInfo(path).fileName(), sideFiles::savedPath(path));
}

void fileWindow::getFileList()
{
    ListBox1->DeleteAllRows();
    // Cleared together with the rows: when the file is missing or unreadable both stay empty, so a
    // list the user leaves alone counts as unchanged.
    savedLinks_.clear();
    if (listFile.isEmpty() || !QFileInfo(listFile).isFile())
        return;
    const std::optional<QList<sideFiles::Link>> read = sideFiles::readLinkListFile(listFile);
    if (!read)
        return;
    for (const sideFiles::Link& l : *read)
        addLink(l.name, l.value);
    markRead();
}

void fileWindow::markRead()
{
    // Taken from the rows rather than from the file's own text, so the next comparison sets like
    // against like.
    savedLinks_ = links();
    for (int r = 0; r < ListBox1->ListCount(); ++r)
        ListBox1->RowTag(r, QStringList{savedLinks_.at(r).name, savedLinks_.at(r).value});
}

QList<std::optional<sideFiles::Link>> fileWindow::readAs() const
{
    QList<std::optional<sideFiles::Link>> out;
    for (int r = 0; r < ListBox1->ListCount(); ++r) {
        const QVariant tag = ListBox1->RowTag(r);
        const QStringList read = tag.toStringList();
        // A row read as "Plan" and renamed "Plan 2" still yields "Plan" here. A row added since
        // the last markRead has no tag and yields nullopt, which marks it as new to the merge.
        out << (tag.isValid() && read.size() == 2 ? std::optional(sideFiles::Link{read.at(0), read.at(1)})
                                                  : std::nullopt);
    }
    return out;
}

bool fileWindow::saveFileList()
{
    // An open editor is ended first, because links() reads the cells and would miss a name still
    // being typed.
    if (ListBox1->EditRow() >= 0)
        ListBox1->EndEdit(true);
    // With no list file there is nowhere to write. That is not treated as a failure, so
    // saveAndClose can go on to close.
    if (listFile.isEmpty())
        return true;
    const QList<sideFiles::Link> mine = links();
    // Unchanged since it was read or written, where it was read: the file
    // keeps its bytes and its time (a newer time would win the next
    // synchronisation), and no file is made for a project with no links.
    const QString place = sideFiles::linkListFile(PrefsModule::gDataFolder, listFile);
    if (mine == savedLinks_ && (place.isEmpty() || place == listFile))
        return true;
    // The "File Lists" folder is made when missing, the data folder is not:
    // when it has gone, the user chooses, and the list goes where they chose.
    QString error;
    if (!PrefsModule::dataFolderReady(this, &error)) {
        // While the user is already being asked for the data folder, the save fails without adding
        // a second message.
        if (PrefsModule::askingForDataFolder())
            return false;
    } else {
        // Worked out again after dataFolderReady, since the user may just have chosen another
        // folder.
        listFile = sideFiles::linkListFile(PrefsModule::gDataFolder, listFile);
        // Another computer may have changed the list since it was read:
        // what it did is merged in, and the list shows what the file holds.
        sideFiles::SavedList<QList<sideFiles::Link>> saved;
        // savedLinks_ is the list both sides started from and mine is the list as it stands here.
        // readAs() ties each row to the link it was, so that a rename is not taken for a removal
        // and an addition.
        if (sideFiles::saveLinkList(listFile, savedLinks_, mine, readAs(), &saved, &error)) {
            // The rows are rebuilt only when the merge brought a difference. The rebuild can
            // change the selection, so the remove button is set again afterwards.
            if (saved.list != mine) {
                ListBox1->DeleteAllRows();
                for (const sideFiles::Link& l : std::as_const(saved.list))
                    addLink(l.name, l.value);
                ListBox1_Change();
            }
            // Each row is from now on the link the file holds at its place.
            markRead();
            if (!saved.told.isEmpty())
                platform::services().message(
                    this, QStringLiteral("The resource links were changed on another computer too."),
                    saved.told.join(u'\n'));
            return true;
        }
    }
    sidewindows::reportFailure(this, QStringLiteral("The resource links could not be saved."),
                               error);
    return false;
}

void fileWindow::ListBox1_Open()
{
    ListBox1->AcceptFileDrop(true);
    ListBox1->AcceptTextDrop(true);
}

void fileWindow::ListBox1_Change()
{
    BevelButton2->setEnabled(ListBox1->ListIndex() >= 0);
}

bool fileWindow::ListBox1_CellClick(int row, int column)
{
    if (commandKeyDown() && column == 0) {
        // Kept before the editor opens, because CellLostFocus needs the old name if the new one is
        // refused.
        nameBeforeEdit_ = ListBox1->Cell(row, 0);
        ListBox1->EditCell(row, 0);
    }
    return false;
}

bool fileWindow::ListBox1_CellKeyDown(int row, int)
{
    // The name cell can be edited only while the command key is held; any other key press sets it
    // back to normal.
    ListBox1->CellType(row, 0,
                       commandKeyDown() ? platform::ListBox::TypeEditable
                                        : platform::ListBox::TypeNormal);
    return false;
}

void fileWindow::ListBox1_CellLostFocus(int row, int column)
{
    // The row may already have been removed when the lost focus is reported.
    if (row < 0 || row >= ListBox1->ListCount())
        return;
    ListBox1->CellType(row, column, platform::ListBox::TypeNormal);
    // The file cannot carry every name: such a name is refused and the row
    // keeps the name it had.
    const QString problem = sideFiles::linkNameProblem(ListBox1->Cell(row, 0));
    if (problem.isEmpty())
        return;
    // The old name is restored only if it is not empty and is itself allowed. Otherwise the typed
    // name is kept in its storable form, so the row does not end up with the refused text.
    const bool keepOld = !nameBeforeEdit_.isEmpty() && sideFiles::linkNameProblem(nameBeforeEdit_).isEmpty();
    ListBox1->Cell(row, 0, keepOld ? nameBeforeEdit_ : sideFiles::storableLinkName(ListBox1->Cell(row, 0)));
    platform::services().message(this, problem);
}

void fileWindow::ListBox1_DoubleClick()
{
    const int r = ListBox1->ListIndex();
    if (r < 0)
        return;
    const QString value = ListBox1->Cell(r, kValueColumn);
    const QString file = sideFiles::resolveSavedPath(value);
    // A value that resolves to a file is opened as a file, and the address rules below are not
    // tried, even when opening fails.
    if (!file.isEmpty()) {
        if (!platform::services().openUrl(QUrl::fromLocalFile(file)))
            platform::services().message(
                this, QStringLiteral("\"%1\" could not be opened.").arg(QFileInfo(file).fileName()));
        return;
    }
    if (sideFiles::linkKind(value) == sideFiles::LinkKind::None)
        return;
    // Only web addresses (http, https) and mail addresses built by the mail
    // builder are handed to the desktop.
    const QUrl address = sideFiles::linkUrl(value);
    if (!address.isValid()) {
        platform::services().message(
            this, QStringLiteral("\"%1\" is not a web or mail address, so it is not opened.").arg(value));
        return;
    }
    if (!platform::services().openUrl(address))
        platform::services().message(this, QStringLiteral("\"%1\" could not be opened.").arg(value));
}

void fileWindow::ListBox1_DropObject(const QStringList& files, const QString& text)
{
    if (!files.isEmpty()) {
        // Only the first of several dropped files is added, and files take precedence over text in
        // the same drop.
        addFile(files.first());
        saveFileList();
        return;
    }
    if (!text.isEmpty()) {
        const QString t = text.trimmed();
        // Text counts as a link only when it has a link picture, so other text adds no row. For an
        // accepted address the same trimmed text serves as name and value.
        if (!sideFiles::linkPictureName(t).isEmpty()) {
            if (const QString problem = sideFiles::linkValueProblem(t); !problem.isEmpty())
                platform::services().message(this, problem);
            else
                addLink(t, t);
        }
        // The save must come before getFileList, which empties the rows before it reads the file.
        saveFileList();
        getFileList();
        return;
    }
    platform::services().beep();
}

void fileWindow::BevelButton1_Action()
{
    const QString path =
        platform::services().openFile(this, QStringLiteral("Select a file"), QString());
    if (path.isEmpty())
        return;
    addFile(path);
    saveFileList();
}

void fileWindow::BevelButton2_Action()
{
    const int r = ListBox1->ListIndex();
    if (r < 0)
        return;
    ListBox1->RemoveRow(r);
    // Emptying the list is saved at once, so that the next opening shows
    // no link; a single removal waits for the next save.
    if (ListBox1->ListCount() == 0)
        saveFileList();
    ListBox1_Change();
}

void fileWindow::PushButton1_Action()
{
    close();
}

bool fileWindow::saveAndClose()
{
    if (!saveFileList())
        return false;
    close(); // writes nothing more: the list is saved
    return true;
}

void fileWindow::AddtoRecentTimer_Action()
{
    ListBox1->ColumnType(0, platform::ListBox::TypeNormal);
}

void fileWindow::closeEvent(QCloseEvent* event)
{
    saveFileList();
    SideWindow::closeEvent(event);
}
