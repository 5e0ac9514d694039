/*
 * Finds projects in two ways. searchWindow scans the data folder through the projectSearch
 * functions, by file name or by file text, lists name and path, and opens the chosen row by
 * bringing its window forward or asking the application to display it. projsearch reads no files:
 * it takes the rows that do not match out of the manager's list. Both scans start from
 * projectFiles(), so they agree with the manager on what a project is. They run inside the
 * button's handler, so the window does not respond until a scan has finished.
 */
#include "manager/searchWindow.h"

#include "manager/ProjectList.h"
#include "manager/projclientmanager.h"

#include "app/App.h"
#include "projectwindow/controls/FileLister.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include "platform/Files.h"
#include "platform/ListBox.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Windows.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>

// ---- the scans -------------------------------------------------------------------

namespace projectSearch {

std::vector<Found> projectFiles(const QString& folder)
{
    // The files the manager lists: side files, hidden files, names holding
    // a line break and links to anything but a plain file are no projects.
    std::vector<Found> out;
    for (projectList::ListedFile& f : projectList::listProjectFiles(folder))
        out.push_back({std::move(f.name), std::move(f.path)});
    return out;
}

// An empty text is contained in every name and would return the whole folder; PushButton1_Action()
// turns it away before it gets here.
std::vector<Found> searchNames(const QString& folder, const QString& text)
{
    std::vector<Found> out;
    // The vector is a temporary that lives until the loop ends, so a match can be moved out of it
    // instead of copied.
    for (Found& f : projectFiles(folder))
        if (f.name.contains(text, Qt::CaseInsensitive))
            out.push_back(std::move(f));
    return out;
}

// Files are read whole, one after the other, so the time taken grows with the size of the folder's
// projects. Only the text inside a file counts here; a match in its name alone does not list it.
std::vector<Found> searchContent(const QString& folder, const QString& text)
{
    std::vector<Found> out;
    for (Found& f : projectFiles(folder)) {
        platform::TextReader reader(f.path);
        if (!reader.ok())
            continue;
        if (reader.readAll().contains(text, Qt::CaseInsensitive))
            out.push_back(std::move(f));
    }
    return out;
}

} // namespace projectSearch

// ---- the Find window -----------------------------------------------------------------

searchWindow::searchWindow(QWidget* parent) : WindowMenuWindow(parent)
{
    setWindowTitle(QStringLiteral("Project Search"));
    // Closing deletes the window together with its results, so pointers to it must not be kept
    // beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlag(Qt::WindowFullscreenButtonHint, false);

    // The controls are placed relative to this inner form, so a menu bar above it does not shift
    // them.
    form_ = new QWidget(this);
    setCentralWidget(form_);
    QFont system = QApplication::font();
    QFont bold = system;
    bold.setBold(true);

    StaticText1 = new QLabel(QStringLiteral("Search For:"), form_);
    StaticText1->setFont(bold);
    StaticText1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StaticText1->setGeometry(10, 26, 100, 20);
    EditField1 = new QLineEdit(form_);
    EditField1->setGeometry(119, 26, 324, 22);
    StaticText2 = new QLabel(QStringLiteral("Search In:"), form_);
    StaticText2->setFont(bold);
    StaticText2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StaticText2->setGeometry(10, 56, 100, 20);
    RadioButton1 = new QRadioButton(QStringLiteral("Project Names"), form_);
    RadioButton1->setGeometry(119, 56, 116, 20);
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("Project Content"), form_);
    RadioButton2->setGeometry(241, 56, 125, 20);
    auto* group = new QButtonGroup(this);
    group->addButton(RadioButton1);
    group->addButton(RadioButton2);
    PushButton2 = new QPushButton(QStringLiteral("Cancel"), form_);
    PushButton2->setGeometry(303, 98, 80, 26);
    PushButton1 = new QPushButton(QStringLiteral("Search"), form_);
    PushButton1->setGeometry(395, 98, 80, 26);
    PushButton1->setDefault(true);
    PushButton1->setEnabled(false);

    ListBox1 = new platform::ListBox(form_);
    ListBox1->setGeometry(0, 141, 495, 146);
    ListBox1->ColumnCount(2);
    // The second column has no width: it carries the path of each result, which
    // ListBox1_DoubleClick() reads back from the row.
    ListBox1->ColumnWidths(QStringLiteral("100%,0"));
    ListBox1->HasHeading(true);
    ListBox1->Headings({QStringLiteral("Search Results")});
    ListBox1->ColumnsResizable(false);
    ListBox1->ScrollBarHorizontal(false);
    ListBox1->DoubleClick = [this] { ListBox1_DoubleClick(); };
    ListBox1->CellBackgroundPaint = [this](QPainter& g, int row, int column) {
        return ListBox1_CellBackgroundPaint(g, row, column);
    };
    // Return and Enter open the selected row just as a double-click does; other keys are answered
    // with false.
    ListBox1->KeyDown = [this](const QString& key) {
        if (key != platform::ListBox::KeyReturn && key != platform::ListBox::KeyEnter)
            return false;
        ListBox1_DoubleClick();
        return true;
    };
    StaticText4 = new QLabel(QStringLiteral("Double-click a project in the list to open it."), form_);
    QFont small = system;
    small.setPointSize(10);
    StaticText4->setFont(small);
    StaticText4->setGeometry(13, 291, 311, 20);

    setTabOrder(EditField1, RadioButton1);
    setTabOrder(RadioButton1, RadioButton2);
    setTabOrder(RadioButton2, PushButton1);
    setTabOrder(PushButton1, PushButton2);
    setTabOrder(PushButton2, ListBox1);

    connect(EditField1, &QLineEdit::textChanged, this, [this] { EditField1_TextChange(); });
    // The button's state stands for a field that is not empty, so Return in an empty field starts
    // nothing.
    connect(EditField1, &QLineEdit::returnPressed, this, [this] {
        if (PushButton1->isEnabled())
            PushButton1_Action();
    });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { PushButton2_Action(); });

    // The size has to be set before the window is centred, because the move below reads width()
    // and height().
    setFormHeight(kCollapsedHeight);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        // The top left corner is the screen's centre less half the window: at a width of 495 it
        // lies 247 to the left of the centre.
        move(r.center() - QPoint(width() / 2, height() / 2));
    }
    finishOpening();
}

searchWindow::~searchWindow() = default;

// Fixes the size of both form and window, so the user cannot resize either. The menu's height
// comes on top of the form's: with a menu 22 high, the collapsed window is 136 + 22 = 158 high,
// while formHeight() still says 136.
void searchWindow::setFormHeight(int height)
{
    form_->setFixedSize(495, height);
    setFixedSize(495, height + (menuWidget() ? menuWidget()->sizeHint().height() : 0));
}

int searchWindow::formHeight() const { return form_->height(); }

void searchWindow::Open()
{
    // Whatever height was stored, the window opens without results.
    setFormHeight(kCollapsedHeight);
}

void searchWindow::EditField1_TextChange() { PushButton1->setEnabled(!EditField1->text().isEmpty()); }

// Runs the scan the radio buttons choose, then judges the outcome by the rows in the list. Only
// rows make the window grow; without them the height is left alone and a message is shown.
void searchWindow::PushButton1_Action()
{
    if (EditField1->text().isEmpty())
        return;
    if (RadioButton1->isChecked())
        searchNames();
    else
        searchContent();
    if (ListBox1->ListCount() > 0)
        setFormHeight(kExpandedHeight);
    else
        platform::services().message(this, QStringLiteral("No matches found"));
}

void searchWindow::PushButton2_Action() { close(); }

// Earlier results are cleared first, so an empty result leaves an empty list, which
// PushButton1_Action() reads as no matches.
void searchWindow::fill(const std::vector<projectSearch::Found>& found)
{
    ListBox1->DeleteAllRows();
    for (const projectSearch::Found& f : found)
        ListBox1->AddRow(QStringList{f.name, f.path});
}

void searchWindow::searchNames()
{
    const QString folder = PrefsModule::gDataFolder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    fill(projectSearch::searchNames(folder, EditField1->text()));
}

void searchWindow::searchContent()
{
    const QString folder = PrefsModule::gDataFolder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    fill(projectSearch::searchContent(folder, EditField1->text()));
}

void searchWindow::ListBox1_DoubleClick()
{
    const int row = ListBox1->ListIndex();
    // A negative index means that no row is selected, for instance when Return is pressed in the
    // list without a selection.
    if (row < 0)
        return;
    // The list holds native paths, while Qt's file classes work with forward slashes.
    const QString path = QDir::fromNativeSeparators(ListBox1->Cell(row, 1));
    const QFileInfo info(path);
    // The file may have been renamed or deleted since the search filled the list.
    if (path.isEmpty() || !info.isFile())
        return;
    // A project already open is brought forward, never opened twice.
    for (const QPointer<logWindow>& w : Globals::logWins)
        if (w && platform::isOpen(w) &&
            (w->windowTitle() == info.fileName() ||
             (!w->myProjectFile.isEmpty() && QFileInfo(w->myProjectFile) == info))) {
            // Either the title or the file is enough for a match: a window titled differently from
            // the file name is still found by its path.
            platform::bringToFront(w);
            return;
        }
    // A second pass over the other windows, by title alone. This window is left out, or a project
    // file named "Project Search" would bring the search window itself forward.
    for (QWidget* w : platform::windows())
        if (w != this && w->windowTitle() == info.fileName()) {
            platform::bringToFront(w);
            return;
        }
    // Reached only when no open window matched above; the path is made absolute so that it does
    // not depend on the current directory.
    if (App* a = theApp())
        a->displayProject(info.absoluteFilePath());
}

bool searchWindow::ListBox1_CellBackgroundPaint(QPainter& g, int row, int column)
{
    const QSize size = ListBox1->CellSize(row, column);
    // Rows count from 0, so rows 0, 2 and 4 are pale blue and rows 1, 3 and 5 white.
    g.fillRect(QRect(QPoint(0, 0), size), row % 2 == 0 ? QColor(217, 233, 255) : QColor(255, 255, 255));
    return false;
}

void registerSearchWindow()
{
    app().setWindowOpener(QStringLiteral("searchWindow"),
                          [] { platform::bringToFront(platform::single<searchWindow>()); });
}

// ---- the project list filter -------------------------------------------------------------

projsearch::projsearch(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Untitled"));
    resize(308, 117);
    Label1 = new QLabel(QStringLiteral("Project Search"), this);
    Label1->setGeometry(20, 20, 190, 20);
    TextField1 = new QLineEdit(this);
    TextField1->setGeometry(20, 43, 268, 22);
    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2->setGeometry(102, 77, 80, 24);
    PushButton2->setAutoDefault(false);
    PushButton1 = new QPushButton(QStringLiteral("Search"), this);
    PushButton1->setGeometry(194, 77, 80, 24);
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    TextField1->setFocus();
}

// Filters the rows the list holds at this moment. Rows taken out earlier are not put back, so a
// second filter narrows the result of the first. An empty text leaves both the list and the dialog
// as they are.
void projsearch::PushButton1_Action()
{
    const QString text = TextField1->text();
    if (text.isEmpty())
        return;
    if (projclientmanager* m = platform::existing<projclientmanager>()) {
        // The loop below goes from the last row to the first: removing row 3 makes row 4 the new
        // row 3, and a loop counting up would step over it.
        platform::ListBox* list = m->ListBox1;
        // The project's name (column 0), not the folder it lies in: a word
        // of the data folder's path must not keep every row.
        for (int row = list->ListCount() - 1; row >= 0; --row)
            if (!projectList::nameMatches(list->Cell(row, 0), text))
                list->RemoveRow(row);
    }
    // The dialog also closes when there is no manager, in which case nothing was filtered.
    accept();
}

void projsearch::PushButton2_Action() { reject(); }
