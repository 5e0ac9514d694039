/*
 * Lets the user pick two folders and runs their synchronization on the main thread, keeping the
 * window alive through a callback that turns the event loop after each reported step. The two
 * paths live in the read-only fields and, once chosen, in Globals, so the next window opens with
 * them. running_ and stopAsked_ are the state shared by the buttons, the close event and the
 * callback: a stop is only noted, the callback passes it on, and the window closes after the run
 * has returned and its result was told. A note on disk is written before the run, replaced by the
 * closing message after it and removed once that message was told or kept, so that the function at
 * the end can tell it at the next start.
 */
#include "preferences/syncWindow.h"

#include "app/KeptNotices.h"
#include "app/MenuBar21.h"
#include "manager/projclientmanager.h"
#include "preferences/DataFolderCare.h"
#include "preferences/FolderSync.h"
#include "preferences/PrefsRules.h"
#include "preferences/PrefsWindow2.h"
#include "settings/Globals.h"

#include "platform/Files.h"
#include "platform/Fonts.h"
#include "platform/Services.h"
#include "platform/Windows.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace {

QString instructions()
{
    return QStringLiteral(
               "To synchronize Hourvane Projects folders on two connected computers:\n\n"
               "1. Select the Hourvane Projects folder on each of the connected computers. (Hourvane Projects "
               "folders are located in the folder %1.) \n\n"
               "2. Click the Synchronize button to synchronize the selected Hourvane Projects folders. ")
        .arg(prefsRules::defaultPlaceText());
}

// Names and places a widget and hands back the same pointer in its own type, so that a member can
// be created, placed and assigned in one expression. The parent given to the constructor owns the
// widget.
template <typename W> W* placed(W* w, const char* name, int left, int top, int width, int height)
{
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(left, top, width, height);
    return w;
}

// A path in a read-only field: its start in view, the whole of it in the
// tool tip.
void showPath(QLineEdit* field, const QString& path)
{
    // A changed text emits textChanged, which is how the Synchronize button follows a newly chosen
    // path. setText leaves the cursor at the end, so it goes back to 0 afterwards to bring the
    // start of a long path into view.
    field->setText(path);
    field->setCursorPosition(0);
    field->setToolTip(path);
}

QPushButton* button(QWidget* form, const char* name, const QString& caption, int left, int top, int width)
{
    auto* b = placed(new QPushButton(caption, form), name, left, top, width, 20);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace

syncWindow::syncWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("syncWindow"));
    setWindowTitle(QStringLiteral("Project Folder Synchronization"));
    // CustomizeWindowHint drops the default title bar buttons, so only those named here appear;
    // there is no maximize button, as the size is fixed.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    setWindowModality(Qt::ApplicationModal);
    MenuBar21().install(this);

    auto* form = new QWidget(this);
    form->setFixedSize(470, 326);
    setCentralWidget(form);
    const QFont lucida = platform::formFont(QStringLiteral("Lucida Grande CY"), 12);

    StaticText3 = placed(new QLabel(instructions(), form), "StaticText3", 20, 25, 428, 156);
    StaticText3->setWordWrap(true);
    StaticText3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StaticText1 = placed(new QLabel(QStringLiteral("Hourvane Projects Folder 1"), form), "StaticText1", 20, 161, 235, 20);
    EditField1 = placed(new QLineEdit(form), "EditField1", 20, 182, 347, 22);
    PushButton1 = button(form, "PushButton1", QStringLiteral("Select"), 376, 182, 72);
    StaticText2 = placed(new QLabel(QStringLiteral("Hourvane Projects Folder 2"), form), "StaticText2", 20, 218, 175, 20);
    EditField2 = placed(new QLineEdit(form), "EditField2", 20, 239, 347, 22);
    PushButton2 = button(form, "PushButton2", QStringLiteral("Select"), 376, 239, 72);
    StaticText4 = placed(new QLabel(form), "StaticText4", 20, 266, 281, 20);
    ProgressBar1 = placed(new QProgressBar(form), "ProgressBar1", 20, 287, 214, 20);
    PushButton3 = button(form, "PushButton3", QStringLiteral("Synchronize"), 255, 287, 112);
    PushButton4 = button(form, "PushButton4", QStringLiteral("Cancel"), 376, 287, 72);

    for (QWidget* w : std::initializer_list<QWidget*>{StaticText3, StaticText1, EditField1, StaticText2, EditField2})
        w->setFont(lucida);
    StaticText4->setFont(platform::formFont(QStringLiteral("Lucida Grande CY"), 10));
    for (QLineEdit* f : {EditField1, EditField2})
        f->setReadOnly(true);
    // This range only holds until the first step of a run, which sets a maximum that fits the
    // run's total.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    PushButton3->setEnabled(false);

    // The connections come before Event_Open, so that the paths it fills in already reach the
    // handlers.
    connect(EditField1, &QLineEdit::textChanged, this, [this] { EditField1_TextChange(); });
    connect(EditField2, &QLineEdit::textChanged, this, [this] { EditField2_TextChange(); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });
    connect(PushButton4, &QPushButton::clicked, this, [this] { PushButton4_Action(); });
    // Goes through close() and so through closeEvent, under the same rule as the window's own
    // close button.
    setMenuHandler(QStringLiteral("FileClose"), std::function<bool()>([this] {
                       close();
                       return true;
                   }));

    // The window takes its size from the fixed form and cannot be resized. adjustSize applies this
    // at once, as showWindow needs the final width and height to centre the window.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    Event_Open();
}

syncWindow::~syncWindow() = default;

syncWindow* syncWindow::showWindow()
{
    // Asked before single() makes the window: one that is already open stays where the user moved
    // it. On a screen 1920 wide at x = 0, a window 470 wide is put at (1920 - 470) / 2 = 725.
    const bool made = !platform::exists<syncWindow>();
    syncWindow* w = platform::single<syncWindow>();
    if (made) {
        const QList<QRect> screens = platform::screens();
        if (!screens.isEmpty()) {
            const QRect main = screens.first();
            w->move(main.x() + (main.width() - w->width()) / 2, main.y() + (main.height() - w->height()) / 2);
        }
    }
    platform::bringToFront(w);
    return w;
}

// A path chosen earlier goes before the data folder, which is offered only while it exists as a
// folder. That offer is shown but not stored in Globals, so it follows the data folder until the
// user selects something. Setting an unchanged text emits no signal, hence the direct call at the
// end.
void syncWindow::Event_Open()
{
    if (!Globals::gPFolder1Path.isEmpty())
        showPath(EditField1, Globals::gPFolder1Path);
    else if (!PrefsModule::gDataFolder.isEmpty() && QFileInfo(PrefsModule::gDataFolder).isDir())
        showPath(EditField1, QDir::toNativeSeparators(PrefsModule::gDataFolder));
    showPath(EditField2, Globals::gPFolder2Path);
    EditField1_TextChange();
}

void syncWindow::EditField1_TextChange()
{
    // The one place that decides whether a run can be started. setRunning calls it too, so
    // running_ must be set before the call.
    PushButton3->setEnabled(!running_ && !EditField1->text().isEmpty() && !EditField2->text().isEmpty());
}

void syncWindow::EditField2_TextChange() { EditField1_TextChange(); }

// Field and setting change together, and only after the choice has passed every test: a cancelled
// dialog or a folder with the wrong name leaves both as they were. The caller passes the Globals
// path by reference, so the assignment at the end is what the next window shows.
void syncWindow::chooseFolder(QLineEdit* field, QString& setting)
{
    if (running_)
        return;
    const QString chosen = platform::services().selectFolder(this, QStringLiteral("Select"), QString());
    if (chosen.isEmpty())
        return;
    if (!folderSync::isProjectsFolderName(chosen)) {
        platform::services().message(this, folderSync::kNotProjectsFolderText);
        return;
    }
    // cleanPath takes out redundant parts, so "/A/./B/" is shown and stored as "/A/B".
    const QString path = QDir::toNativeSeparators(QDir::cleanPath(chosen));
    showPath(field, path);
    setting = path;
}

void syncWindow::PushButton1_Action() { chooseFolder(EditField1, Globals::gPFolder1Path); }

void syncWindow::PushButton2_Action() { chooseFolder(EditField2, Globals::gPFolder2Path); }

// Everything that can refuse the run comes before the note is written, so a refused run leaves
// nothing to tell at the next start. From there on the order matters: note, run, reload, closing
// note, message, forget, close.
void syncWindow::PushButton3_Action()
{
    // step() turns the event loop inside synchronize, so a second call could arrive while the
    // first is still on the stack.
    if (running_)
        return;
    const folderSync::Check check = folderSync::checkFolders(EditField1->text(), EditField2->text());
    if (!check.error.isEmpty()) {
        platform::services().message(this, check.error);
        return;
    }
    // The data folder changes under the application: no window holding its
    // content (a project, a list of links or items) may write its old state
    // over the new files.
    const QString data = PrefsModule::gDataFolder;
    // Decided once, before the run, so that the windows closed here and the reload afterwards
    // depend on the same answer.
    const bool dataFolder = platform::sameItem(check.folder1, data) || platform::sameItem(check.folder2, data);
    if (dataFolder) {
        const QString stayed = dataFolderCare::closeDataFolderWindows();
        if (!stayed.isEmpty()) {
            platform::services().message(this, QStringLiteral("Nothing was synchronized."), stayed);
            return;
        }
    }

    // The closing message is left out here, which marks the run as unfinished until the second
    // note below replaces this one.
    folderSync::noteRunUnderWay(check.folder1, check.folder2);
    setRunning(true);
    // Returns only when the run is done or stopped; step() is called back from within it. The
    // paths are those the check returned, not the field texts, and the notes use the same ones.
    const folderSync::Report report = folderSync::synchronize(
        check.folder1, check.folder2, [this](int pass, qint64 done, qint64 total) { return step(pass, done, total); });
    // Must come before close(), which closeEvent refuses while running_ is set.
    setRunning(false);

    // Done whatever the report says, since a stopped run may already have changed files.
    if (dataFolder)
        dataFolderCare::reloadDataFolder();
    else if (Globals::gManagerOpen)
        if (projclientmanager* manager = platform::existing<projclientmanager>())
            manager->loadList();

    // Every version that went to the Trash, every removal and every merge
    // is named.
    const folderSync::Told told = folderSync::toldOf(report);
    // The run has ended: an end of the application while its message
    // shows (a kill, a crash) leaves that message for the next start,
    // never a run "that did not finish".
    folderSync::noteRunUnderWay(check.folder1, check.folder2, told);
    platform::services().message(this, told.text, told.detail);
    // A message no one saw (the application ending unasked, at a logout or
    // a shutdown) is told at the next start. Where it cannot be kept, the
    // note of the run under way stays, which the next start tells instead.
    bool kept = true;
    if (platform::endingUnasked()) {
        const folderSync::Told unseen = folderSync::unseenRun(check.folder1, check.folder2, told);
        kept = keptNotices::keepForNextStart(unseen.text, unseen.detail);
    }
    if (kept)
        folderSync::forgetRun();
    close();
}

void syncWindow::PushButton4_Action()
{
    if (running_)
        stopAsked_ = true; // the window closes when the run has stopped
    else
        close();
}

// Called from within synchronize. A false return is the only way a stop reaches the run, so the
// stop takes effect between items.
bool syncWindow::step(int pass, qint64 done, qint64 total)
{
    const QString status = pass == 1 ? folderSync::kPass1Text : folderSync::kPass2Text;
    if (StaticText4->text() != status)
        StaticText4->setText(status);
    // The bar counts in int and the totals are qint64, so both are divided until the maximum stays
    // below 1000000. A total of 2500000 gives scale 3 and maximum 833333; done at 1250000 gives
    // 416666. A total of 0 gives scale 1 and maximum 0, which Qt shows as a busy bar.
    const qint64 scale = std::max<qint64>(1, total / 1000000 + 1);
    // The maximum goes first and done is capped at total, because QProgressBar ignores a value
    // outside its range.
    ProgressBar1->setMaximum(int(total / scale));
    ProgressBar1->setValue(int(std::min(done, total) / scale));
    // The event loop's turn: the bar paints, and Cancel and the close
    // button are heard.
    QCoreApplication::processEvents();
    return !stopAsked_;
}

// Cancel stays enabled, as it is a way to stop the run. Clearing stopAsked_ at both ends keeps a
// stop from reaching the next run.
void syncWindow::setRunning(bool on)
{
    running_ = on;
    stopAsked_ = false;
    PushButton1->setEnabled(!on);
    PushButton2->setEnabled(!on);
    // No menu command may start work on the folders meanwhile.
    if (menuBar())
        menuBar()->setEnabled(!on);
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(on);
    if (!on)
        StaticText4->clear();
    EditField1_TextChange();
}

// While a run is on, the event is refused and becomes a stop request: the window is deleted when
// it closes, and synchronize still calls back into it.
void syncWindow::closeEvent(QCloseEvent* event)
{
    if (running_) {
        stopAsked_ = true;
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void syncWindow::enableMenuItems()
{
    if (platform::MenuItem* item = MenuBar21().find(QStringLiteral("FileClose")))
        item->setEnabled(!running_);
}

namespace preferences {

// For the start of the application, with no window as parent. An empty text means there is nothing
// to tell. If the application is being ended while the message shows, the note stays and is told
// again at the next start.
void tellUnfinishedSynchronization()
{
    const folderSync::Told told = folderSync::untoldRun();
    if (told.text.isEmpty())
        return;
    platform::services().message(nullptr, told.text, told.detail);
    if (!platform::endingUnasked())
        folderSync::forgetRun();
}

} // namespace preferences
