/*
 * Builds, fills, shows and closes the preferences window. The constructor lays out the frame,
 * connects the handlers and then fills the pages through Event_Open, with filling_ set so that
 * change handlers store nothing. showPreferences reuses an open window or creates one, and
 * registerWindows hands it to the application as an opener. OK, File > Close and the title bar
 * button all end in closeEvent, which refuses while busy_ is set and otherwise runs Event_Close
 * once to save and to update other windows.
 */
#include "preferences/PrefsWindow2.h"

#include "app/App.h"
#include "app/MenuBar21.h"
#include "manager/projclientmanager.h"
#include "preferences/PrefsForm.h"
#include "preferences/PrefsRules.h"
#include "preferences/backupBox.h"
#include "preferences/syncWindow.h"
#include "projectwindow/controls/Toolbars.h"
#include "projectwindow/logWindow.h"
#include "settings/Backup.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"

#include "platform/Services.h"
#include "platform/Timer.h"
#include "platform/Windows.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>


namespace {

const QString kSaveFailedText = QStringLiteral(
    "The preferences could not be saved. Your changes stay in effect until you quit, when saving is "
    "tried again.");

const QString kUnreadQuestion = QStringLiteral("Replace the preferences file that Hourvane could not read?");
const QString kUnreadDetail = QStringLiteral(
    "When Hourvane started, its preferences file could not be read, so these settings did not come "
    "from it. \"Keep the File\" leaves the file as it is; the settings shown here then last until "
    "you quit. \"Replace It\" writes the settings shown here over the file.");

// The preferences file that the start could not read holds the user's
// settings: it is written over only when the user says so.
PrefsModule::UnreadFile askAboutUnreadFile(QWidget* parent)
{
    // With no unread file in the way there is nothing to ask, and the save goes ahead without a
    // question.
    if (!PrefsModule::unreadFileInTheWay())
        return PrefsModule::UnreadFile::Keep;
    const int answer = platform::services().ask(parent, kUnreadQuestion, kUnreadDetail,
                                                {QStringLiteral("Keep the File"), QStringLiteral("Replace It")}, 0, 0);
    // Only the second button, index 1, replaces the file; every other answer keeps it.
    return answer == 1 ? PrefsModule::UnreadFile::Replace : PrefsModule::UnreadFile::Keep;
}

} // namespace

PrefsWindow2::PrefsWindow2(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("PrefsWindow2"));
    setWindowTitle(QStringLiteral("Preferences"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    setWindowModality(Qt::ApplicationModal);
    MenuBar21().install(this);

    // The order matters: the handlers need the controls to exist, and Event_Open further down
    // needs both.
    buildFrame();
    connectHandlers();
    setMenuHandler(QStringLiteral("fileclose"), std::function<bool()>([this] { return _fileclose_Action(); }));

    // The window is as large as its menu bar, toolbar and form, and no larger.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();

    Event_Open();
    // A window that nobody shows comes up by itself a second after it
    // was filled (never half-filled, behind a message of the filling).
    AddtoRecentTimer->setMode(platform::Timer::Single);
}

PrefsWindow2::~PrefsWindow2() = default;

void PrefsWindow2::buildFrame()
{
    PrefToolBar1 = new PrefToolBar(this);
    addToolBar(Qt::TopToolBarArea, PrefToolBar1);
    PrefToolBar1->Action = [this](const QString& itemName) { PrefToolBar1_Action(itemName); };

    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("form"));
    form->setFixedSize(607, 513);
    setCentralWidget(form);

    PagePanel1 = new QStackedWidget(form);
    PagePanel1->setObjectName(QStringLiteral("PagePanel1"));
    PagePanel1->setGeometry(prefsForm::kPanelLeft, prefsForm::kPanelTop, prefsForm::kPanelWidth,
                            prefsForm::kPanelHeight);
    // The stack numbers its pages in the order they are added, so the calls below must follow the
    // Page enum; showPage uses that number as the index.
    auto page = [this](const char* name) {
        auto* p = new QWidget(PagePanel1);
        p->setObjectName(QString::fromLatin1(name));
        PagePanel1->addWidget(p);
        return p;
    };
    buildGeneralPage(page("GeneralPage"));
    buildPersonalPage(page("PersonalPage"));
    buildInvoicePage(page("InvoicePage"));
    buildTextPage(page("TextPage"));
    buildBackupPage(page("BackupPage"));
    buildDropboxPage(page("DropboxPage"));
    buildSkinsPage(page("SkinsPage"));

    PushButton8 = new QPushButton(QStringLiteral("OK"), form);
    PushButton8->setObjectName(QStringLiteral("PushButton8"));
    PushButton8->setGeometry(488, 473, 80, 20);
    PushButton8->setAutoDefault(false);
    PushButton8->setDefault(false);
    connect(PushButton8, &QPushButton::clicked, this, [this] { PushButton8_Action(); });

    // Created switched off; the constructor sets it to fire once, after the filling is done.
    AddtoRecentTimer = new platform::Timer(1000, platform::Timer::Off, this);
    AddtoRecentTimer->setAction([this] { AddtoRecentTimer_Action(); });

    // Needs both the toolbar and the filled stack, as it switches the page and marks its button.
    showPage(prefsRules::GeneralPage);
}

PrefsWindow2* PrefsWindow2::showPreferences(int page)
{
    // The flag says "filling"; whatever happens here, it never outlives
    // the opening.
    struct ClearFlag {
        // Being a destructor, this runs on every way out, an exception included.
        ~ClearFlag() { Globals::gOpeningPrefs = false; }
    } clearFlag;
    PrefsWindow2* w = platform::existing<PrefsWindow2>();
    if (!w) {
        // Set before the window is created, because its constructor already does the filling.
        Globals::gOpeningPrefs = true;
        w = platform::single<PrefsWindow2>();
    }
    // The default of -1 leaves an open window on the page it shows.
    if (page >= 0)
        w->showPage(page);
    platform::bringToFront(w);
    return w;
}

void PrefsWindow2::showPage(int page)
{
    if (page < 0 || page >= prefsRules::kPageCount)
        return;
    PagePanel1->setCurrentIndex(page);
    // The page is switched even when the toolbar has no item of that name; only the mark is left
    // out.
    if (QAction* item = PrefToolBar1->item(prefsRules::toolItemOfPage(page)))
        item->setChecked(true);
}

int PrefsWindow2::currentPage() const { return PagePanel1->currentIndex(); }

QLineEdit* PrefsWindow2::wordField(int number) const
{
    // Slot 0 holds EditField15, so 41 is slot 26, the last of the 27. Callers get null for any
    // other number.
    return number >= 15 && number <= 41 ? wordFields_[std::size_t(number - 15)] : nullptr;
}

// ---- window events --------------------------------------------------------------

void PrefsWindow2::Event_Open()
{
    // Set here as well, since the window can be constructed without going through showPreferences.
    Globals::gOpeningPrefs = true;
    filling_ = true;
    // Ends the filling on every way out. Were filling_ left true, unlessFilling would hold back
    // every change for the life of the window.
    struct EndFilling {
        PrefsWindow2* w;
        ~EndFilling()
        {
            w->filling_ = false;
            Globals::gOpeningPrefs = false;
        }
    } endFilling{this};

    fillGeneralPage();
    fillPersonalPage();
    fillInvoicePage();
    fillTextPage();
    fillBackupPage();
    fillDropboxPage();
    fillSkinsPage();
    // Has to follow all the fill functions: the texts taken now are the ones a refused entry goes
    // back to.
    rememberTexts();
    // The filled texts count as checked, so closing the window without an edit does not check them
    // again.
    for (QLineEdit* field : {EditField1, EditField48, EditField46})
        checkedDefault_.insert(field, field->text());
    // Runs while filling_ is still true, so a handler set off meanwhile stores nothing.
    tellRefusedDefaults();
}

void PrefsWindow2::Event_Close()
{
    // A default typed and not checked yet (the window closed while its
    // field had the focus) is checked before the preferences are written.
    for (QLineEdit* field : {EditField1, EditField48, EditField46})
        refusedDefault(field);
    // The question about an unread file is answered before savePrefs starts. A failed save is only
    // reported: the window still closes, and the steps below still run.
    if (QString error; !PrefsModule::savePrefs(&error, askAboutUnreadFile(this)))
        platform::services().message(this, kSaveFailedText, error);

    const QString balance = PrefsModule::gBalanceOwingText + QStringLiteral(":");
    const QString discount = PrefsModule::gDiscountText + QStringLiteral(":");
    // A QPointer turns null once its window is deleted, so the list may hold entries with nothing
    // behind them.
    for (const QPointer<logWindow>& w : std::as_const(Globals::logWins)) {
        if (!w)
            continue;
        if (w->StaticText48)
            w->StaticText48->setText(balance);
        if (w->StaticText76)
            w->StaticText76->setText(discount);
    }

    // existing() only looks for a manager window and creates none, so closing the preferences
    // never opens one.
    if (refreshProjClientWindow && Globals::gManagerOpen)
        if (projclientmanager* manager = platform::existing<projclientmanager>())
            manager->loadList();
}

void PrefsWindow2::Event_EnableMenuItems()
{
    if (platform::MenuItem* item = MenuBar21().find(QStringLiteral("FileClose")))
        item->setEnabled(true);
}

bool PrefsWindow2::_fileclose_Action()
{
    close();
    // True even when closeEvent turned the request down because a job is running.
    return true;
}

void PrefsWindow2::closeEvent(QCloseEvent* event)
{
    // closed_ stays false here, so a later close still saves.
    if (busy_) {
        // The job in hand ends first; its progress window has Cancel.
        event->ignore();
        return;
    }
    if (!closed_) {
        // Set before Event_Close, which can put up messages: a second close request arriving
        // meanwhile then skips the saving instead of repeating it.
        closed_ = true;
        Event_Close();
    }
    QMainWindow::closeEvent(event);
}

void PrefsWindow2::PrefToolBar1_Action(const QString& itemName)
{
    // A name that belongs to no page gives -1, which must not reach showPage: it would return
    // early and leave the button marks as the click set them.
    const int page = prefsRules::pageOfToolItem(itemName);
    if (page >= 0)
        showPage(page);
    else
        showPage(currentPage()); // keep the shown page's button marked
}

// Takes the same road as the title bar button, so saving happens in closeEvent and not here.
void PrefsWindow2::PushButton8_Action() { close(); }

void PrefsWindow2::AddtoRecentTimer_Action()
{
    // A window that was closed before the second ran out must not come back, and one already
    // visible needs nothing.
    if (!closed_ && !isVisible())
        show();
}

// ---- registration ---------------------------------------------------------------

namespace preferences {

// Only stores functions; no window is created until an opener or the notice is called.
void registerWindows()
{
    app().setWindowOpener(QStringLiteral("PrefsWindow2"), [] { PrefsWindow2::showPreferences(); });
    app().setWindowOpener(QStringLiteral("syncWindow"), [] { syncWindow::showWindow(); });
    // A notice that is already installed stays.
    if (!Globals::backupNotice)
        Globals::backupNotice = [](const QString& text) { backupBox::showNotice(text); };
}

} // namespace preferences
