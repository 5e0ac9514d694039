#include "app/App.h"
#include "projectwindow/ProjectFollowing.h"

#include "app/AboutWindow.h"
#include "app/ClientMessageWindow.h"
#include "app/KeptNotices.h"
#include "app/MenuBar21.h"
#include "app/SplashWindow.h"
#include "app/StartUp.h"
#include "app/WindowMenuManager.h"
#include "app/WindowPositions.h"
#include "exchange/ExportCommands.h"
#include "exchange/ImportWindows.h"
#include "exchange/dataUpdateWindow.h"
#include "invoice/InvoiceWindow2.h"
#include "manager/ClientRules.h"
#include "manager/Clients.h"
#include "manager/ProjectCreation.h"
#include "manager/ProjectList.h"
#include "manager/newProject.h"
#include "manager/projclientmanager.h"
#include "manager/searchWindow.h"
#include "manager/statusEditWindow.h"
#include "preferences/DataFolderCare.h"
#include "preferences/PrefsWindow2.h"
#include "reports/ReportWindows.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Windows.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectVersions.h"
#include "projectfile/RecentProjects.h"
#include "projectwindow/logWindow.h"
#include "settings/Backup.h"
#include "settings/ClientStore.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"
#include "sidewindows/SideWindows.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStackedWidget>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace AppTexts {

const char* const kUsersGuideUrl = "https://www.brindlemar.com/docs/Hourvane4Guide.pdf";
const char* const kSupportUrl = "https://www.brindlemar.com/support/";
const char* const kHomePageUrl = "https://www.brindlemar.com/";

QString dataFolderMissingMessage(const QString& missingFolder, const QString& fallbackFolder)
{
    return QStringLiteral(
               "The data folder \"%1\" was not found. If it lies on a disk or in a Dropbox folder "
               "that is not available at the moment, please make it available and start Hourvane "
               "again. Until then Hourvane uses the folder \"%2\".")
        .arg(QDir::toNativeSeparators(missingFolder), QDir::toNativeSeparators(fallbackFolder));
}

} // namespace AppTexts

namespace {

App* gApp = nullptr;

// Opens a page of the maker's web site in the browser; says so when no
// browser takes it, with the address to copy.
void openHelpPage(const QString& address, const QString& what)
{
    if (!platform::services().openUrl(QUrl(address)))
        platform::services().message(nullptr, what + QStringLiteral(" could not be opened."),
                                     QStringLiteral("No web browser answered. The address is %1").arg(address));
}

bool samePath(const QString& a, const QString& b)
{
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

// A window title as the recent projects list holds it: a project window
// may mark unsaved changes with a leading bullet.
QString plainTitle(const QWidget* w)
{
    QString t = w->windowTitle();
    if (t.startsWith(QChar(0x2022)))
        t = t.mid(1);
    return t;
}

// A recent-projects entry may only name a file directly inside the data
// folder: the name comes from a file that anything may have written.
bool isSafeProjectName(const QString& name)
{
    return platform::isPlainFileName(name) && !name.contains(QLatin1String(".."));
}

// The menu items that show a window, with the window's class.
const std::vector<std::pair<const char*, const char*>>& windowCommands()
{
    static const std::vector<std::pair<const char*, const char*>> table = {
        {"FileNewProject", "newProject"},
        {"EditPreferences", "PrefsWindow2"},
        {"OptionsMakeReport", "reportsWindow"},
        {"FileImportStoredProject", "importProjectWindow"},
        {"FileProjectFolderSynchronization", "syncWindow"},
        {"FileQuickSession", "quickSessionWindow"},
        {"EditFind", "searchWindow"},
        {"OptionsMakeSimpleReport", "simpleReportwindow"},
        {"FileExportProjectSummary", "ExportListboxWindow"},
        {"OptionsMakeDailyReport", "dailyReportWindow"},
        {"OptionsMakeDateRangeSessionsReport", "sessionsReportWindow2"},
        {"OptionsNewReport", "ColumnReportWindow"},
        {"FileMakeInvoice", "InvoiceWindow2"},
        {"FileMakePaidInvoice", "InvoiceWindow2"},
    };
    return table;
}

} // namespace

App* theApp() { return gApp; }

bool windowAvailable(const QString& windowClass)
{
    const App* a = theApp();
    return a && a->hasWindowOpener(windowClass);
}

QString App::commandWindow(const QString& itemName)
{
    for (const auto& [item, windowClass] : windowCommands())
        if (platform::sameText(itemName, QString::fromLatin1(item)))
            return QString::fromLatin1(windowClass);
    return QString();
}

bool App::commandAvailable(const QString& itemName) const
{
    const QString windowClass = commandWindow(itemName);
    return windowClass.isEmpty() || hasWindowOpener(windowClass);
}

App& app() { return *platform::require(gApp); }

App::App(QObject* parent) : QObject(parent)
{
    gApp = this;
    registerMenuHandlers();
    MenuBar21().setApplicationHost(this);
    platform::Application::setUnhandledHandler([](const std::exception& e) {
        if (App* a = theApp())
            return a->Event_UnhandledException(e);
        return true;
    });
    // A window that comes to the front shows the clients as the client file
    // holds them now: another computer sharing the data folder may have
    // changed them meanwhile. (A look at the file's stamp when it has not.)
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
        if (window && clientsRead_ && !platform::endingUnasked())
            clientsModule::catchUp(platform::frontWindow());
    });
}

App::~App()
{
    if (MenuBar21().applicationHost() == this)
        MenuBar21().setApplicationHost(nullptr);
    platform::Application::setUnhandledHandler({});
    if (gApp == this)
        gApp = nullptr;
}

void App::registerMenuHandlers()
{
    auto on = [this](const char* name, bool (App::*handler)()) {
        setMenuHandler(QString::fromLatin1(name), std::function<bool()>([this, handler] { return (this->*handler)(); }));
    };
    on("FileNewProject", &App::FileNewProject_Action);
    on("OptionsAboutHourvane4", &App::OptionsAboutHourvane4_Action);
    on("EditPreferences", &App::EditPreferences_Action);
    on("OptionsMakeReport", &App::OptionsMakeReport_Action);
    on("HelpUsersGuide", &App::HelpUsersGuide_Action);
    on("FileManageProjects", &App::FileManageProjects_Action);
    on("FileImportStoredProject", &App::FileImportStoredProject_Action);
    on("FileProjectFolderSynchronization", &App::FileProjectFolderSynchronization_Action);
    on("WindowMinimize", &App::WindowMinimize_Action);
    on("WindowZoom", &App::WindowZoom_Action);
    on("FileQuickSession", &App::FileQuickSession_Action);
    setMenuHandler(QStringLiteral("OpenRecent"),
                   std::function<bool(int)>([this](int index) { return OpenRecent_Action(index); }));
    on("EditFind", &App::EditFind_Action);
    on("OptionsMakeSimpleReport", &App::OptionsMakeSimpleReport_Action);
    on("HelpSupportForum", &App::HelpSupportForum_Action);
    on("HelpBrindlemarSoftware", &App::HelpBrindlemarSoftware_Action);
    on("WindowDefaultPositions", &App::WindowDefaultPositions_Action);
    on("FileExportProjectSummary", &App::FileExportProjectSummary_Action);
    on("OptionsMakeDailyReport", &App::OptionsMakeDailyReport_Action);
    on("OptionsMakeDateRangeSessionsReport", &App::OptionsMakeDateRangeSessionsReport_Action);
    on("OptionsNewReport", &App::OptionsNewReport_Action);
    on("CloseAllWindows", &App::CloseAllWindows_Action);
    on("WindowBringAllToFront", &App::WindowBringAllToFront);
    on("FileQuit", &App::FileQuit_Action);
}

// ---------------------------------------------------------------------------
// Events

void App::Event_Open()
{
    sidewindows::registerSideWindows(); // before any project window can open
    importWindows::registerImportWindows();
    InvoiceWindow2::registerWindow();
    // 1. The preferences, or their defaults.
    PrefsModule::getPrefs();
    const QString recorded = PrefsModule::gDataFolder;
    // A move of the data folder stopped before its end is settled first.
    dataFolderCare::lookForMovedDataFolder();
    // 2. The default project, before the data folder is made sure of.
    openDefaultFile();
    // 3, 4. A data folder that exists.
    makeSureOfDataFolder();
    // What a stopped backup, move or restore left in the making, before
    // anything reads the data folder or copies it.
    dataFolderCare::removeLeftovers(recorded);
    // And what a save cut short left (a kill, a logout whose saves stopped
    // moving): the copies in the making that no writer holds any more.
    platform::removeAbandonedCopies(PrefsModule::gDataFolder);
    platform::removeAbandonedCopies(platform::applicationSupportFolder());
    // 5. The clients.
    PrefsModule::getClients();
    clientsRead_ = true;
    // 6. The stored window positions.
    smartWindowsGlobals::getWindowSpecs();
    // 7. The status names, which the format update reads the projects under
    // (a Paid project of a layout without a paid-date line).
    getStatusStrings();
    // 8. The one-time data-format update, run to its end here.
    checkDataFormat();
    // A synchronization that the application's last end cut short.
    preferences::tellUnfinishedSynchronization();
    newProjectWindow::registerOpener(); // File > New Project
    registerSearchWindow();             // Edit > Search...
    registerStatusEditWindow();         // the status menu's Edit...
    preferences::registerWindows();     // Edit > Preferences..., the backup notice
    reports::registerWindows();         // Options > the reports
    exchange::registerExportWindows();  // File > Export Summary of All Projects..., the export windows
    // A session left running when the application last ended, and a
    // quick session kept or left running (what a project window promised
    // first: see openUnfinishedSessions).
    openUnfinishedSessions();
    // The versions of project files this computer kept that nothing has
    // used for long go (they are looked at once a day, in the background).
    projectfile::pruneVersionsInBackground(projectfile::versionsFolder(), QDateTime::currentDateTimeUtc());
    // A logout or shutdown during the notices: the rest of the start would
    // show nothing to anyone, and what is still to tell waits for the next.
    if (platform::endingUnasked())
        return;
    sidewindows::reopenKeptQuickSession();
    // What the last run could not show as it ended, and the projects it
    // was handed as it ended.
    keptNotices::tellKept([this](const QString& path) { Event_OpenDocument(path); });
    // 9. The splash; its timer brings up the project manager.
    SplashWindow* splash = platform::single<SplashWindow>();
    splash->show();
    // 10. The scheduled backup.
    if (PrefsModule::gBackUpBySchedule)
        Globals::checkForScheduledBackup();
    // 11. A first start: how to begin, beside the manager's clients page.
    if (PrefsModule::clientCount == 0) {
        platform::single<ClientMessageWindow>()->show();
        platform::single<projclientmanager>()->PagePanel1->setCurrentIndex(1);
    }
}

void App::Event_OpenDocument(const QString& path)
{
    if (path.isEmpty())
        return;
    const QFileInfo file(path);
    if (!file.isFile()) {
        const QString shown = QDir::toNativeSeparators(path);
        platform::services().message(
            nullptr, QStringLiteral("This project could not be opened."),
            file.exists() ? QStringLiteral("\"%1\" is not a Hourvane project file.").arg(shown)
                          : QStringLiteral("The file \"%1\" was not found.").arg(shown));
        return;
    }
    displayProject(path);
}

void App::Event_HandOver(const QStringList& files)
{
    // One file an entry, so that an ending between two of them keeps the
    // rest: a file manager hands over several at once, and the first one's
    // question may be up when the logout comes.
    if (files.isEmpty())
        handedOver_ << QStringList();
    for (const QString& file : files)
        handedOver_ << QStringList{file};
    if (!startUpDone_ || platform::endingUnasked()) {
        // Taken in as the application ends: nothing opens any more, the
        // next start does.
        if (platform::endingUnasked())
            keepHandedOver();
        return;
    }
    openHandedOver();
}

void App::startUpDone(const QStringList& commandLine)
{
    QList<QStringList> first;
    for (const QString& file : commandLine)
        first << QStringList{file};
    handedOver_ = first + handedOver_;
    startUpDone_ = true;
    openHandedOver();
}

void App::openHandedOver()
{
    // A hand-over that comes while one opens (its question up) waits its
    // turn in the queue, so that the order stays and one ending keeps all.
    if (openingHandedOver_)
        return;
    openingHandedOver_ = true;
    // Each taken off before it opens: an ending while one opens (a notice
    // or a question waiting for its answer) keeps those still waiting.
    while (!handedOver_.isEmpty()) {
        if (platform::endingUnasked()) {
            keepHandedOver();
            break;
        }
        const QStringList next = handedOver_.takeFirst();
        platform::Application::guarded([&] {
            if (next.isEmpty())
                Event_Reopen();
            for (const QString& file : next)
                Event_OpenDocument(file);
        });
    }
    openingHandedOver_ = false;
}

void App::keepHandedOver()
{
    // Taken in, told to its sender as taken: never dropped. A re-open
    // request needs nothing at the next start, which shows a window anyway.
    for (const QStringList& files : std::exchange(handedOver_, {})) {
        for (const QString& file : files) {
            QString why;
            if (!keptNotices::keepToOpen(file, &why))
                std::fprintf(stderr, "Hourvane could not keep \"%s\" to open at its next start (%s).\n",
                             qUtf8Printable(file), qUtf8Printable(why));
        }
    }
}

void App::Event_Reopen()
{
    // "Getting Started" alone is no way into the application: it names the
    // Manager's buttons, and closing it would end the run.
    for (QWidget* w : platform::windows())
        if (!qobject_cast<ClientMessageWindow*>(w))
            return;
    platform::bringToFront(platform::single<projclientmanager>());
}

void App::Event_Close()
{
    // A quit from the Quit command has saved and told the user already.
    if (std::exchange(settingsSavedForQuit_, false))
        return;
    const QString failed = saveSettingsForQuit();
    if (!failed.isEmpty())
        platform::services().message(nullptr, QStringLiteral("Hourvane could not save everything as it quit."),
                                     failed);
}

void App::Event_Terminate()
{
    // Nobody may be there to answer the close question, and the application
    // ends whatever the answer: the sessions are kept first, so that the
    // windows close without asking. From here on nothing is asked nor shown
    // (a logout waits on no dialog): what cannot be saved stays as it
    // stands on disk, told at the next start by what its file holds.
    platform::setEndingUnasked();
    // What waited for a dialog to close is told at the next start.
    keptNotices::keepWaiting();
    // Files handed over while the start-up still ran (a notice waiting for
    // its answer) open at the next start.
    keepHandedOver();
    sidewindows::keepQuickSession();
    const QList<QPointer<logWindow>> windows = Globals::logWins;
    for (const QPointer<logWindow>& w : windows) {
        if (w && !w->isClosed() && w->hasSession())
            platform::Application::guarded([&w] { w->endSession(false); });
    }
    CloseAllWindows_Action();
    // A project whose close a question unasked held open (its invoice's)
    // is saved as it stands: the application ends all the same.
    const QList<QPointer<logWindow>> open = Globals::logWins;
    for (const QPointer<logWindow>& w : open) {
        if (w && !w->isClosed() && w->writable())
            platform::Application::guarded([&w] { w->saveTheData(); });
    }
}

QString App::saveSettingsForQuit()
{
    QStringList failed;
    // The preferences first: values changed outside the preferences window
    // (the last invoice number given out, the last backup) must survive.
    // A data folder that was missing at start-up stays the stored one
    // unless the user chose another meanwhile.
    platform::Application::guarded([this, &failed] {
        const QString inUse = PrefsModule::gDataFolder;
        const bool keepMissing =
            !missingDataFolder_.isEmpty() && samePath(inUse, fallbackDataFolder_);
        if (keepMissing)
            PrefsModule::gDataFolder = missingDataFolder_;
        struct Restore {
            QString value;
            bool on;
            ~Restore()
            {
                if (on)
                    PrefsModule::gDataFolder = value;
            }
        } restore{inUse, keepMissing};
        QString error;
        if (!PrefsModule::savePrefsOnQuit(&error))
            failed << error;
    });
    platform::Application::guarded([&failed] {
        QString error, told;
        if (!PrefsModule::saveClients(&error, &told))
            failed << QStringLiteral("The clients could not be saved. %1").arg(error).trimmed();
        else if (!told.isEmpty())
            platform::services().message(nullptr, clientRules::kClientsChangedElsewhere, told);
    });
    return failed.join(QStringLiteral("\n\n"));
}

bool App::Event_UnhandledException(const std::exception& e)
{
    const QString text = platform::failureMessage(platform::kindOf(e));
    qWarning("Unhandled exception: %s", e.what());
    if (!text.isEmpty())
        platform::services().message(nullptr, text);
    return true;
}

void App::Event_EnableMenuItems()
{
    platform::MenuBar& bar = MenuBar21();
    // While the session controller floats above the front project, the
    // menus stay as the project window leaves them.
    if (logWindow* front = Module1::gFrontLogWindow; front && front->controllerUp)
        return;

    for (const char* name : {"FileManageProjects", "FileNewProject", "EditPreferences",
                             "OptionsAboutHourvane4", "HelpUsersGuide"})
        if (platform::MenuItem* it = bar.find(QString::fromLatin1(name)))
            it->setEnabled(true);

    // A command whose window is not part of the application yet stays off
    // rather than doing nothing when chosen (a window's own enabling step
    // asks commandAvailable() before it turns one on).
    for (const auto& [item, windowClass] : windowCommands())
        if (!hasWindowOpener(QString::fromLatin1(windowClass)))
            if (platform::MenuItem* it = bar.find(QString::fromLatin1(item)))
                it->setEnabled(false);

    if (platform::windowCount() > 0 && qobject_cast<logWindow*>(platform::frontWindow())) {
        if (platform::MenuItem* it = bar.find(QStringLiteral("WindowMinimize")))
            it->setEnabled(true);
        if (platform::MenuItem* it = bar.find(QStringLiteral("WindowZoom")))
            it->setEnabled(true);
    }

    // Rebuilt from the file at every update; element 0 stays.
    if (platform::MenuItem* first = bar.find(QStringLiteral("OpenRecent"), 0)) {
        platform::MenuItem* menu = first->parentItem();
        for (platform::MenuItem* it : menu->items())
            if (platform::sameText(it->name(), QStringLiteral("OpenRecent")) && it->index() >= 1)
                menu->remove(it);
    }
    buildRecentMenu();
}

// ---------------------------------------------------------------------------
// Menu handlers

bool App::FileNewProject_Action()
{
    platform::bringToFront(platform::single<projclientmanager>());
    openWindow(QStringLiteral("newProject"));
    return false;
}

bool App::OptionsAboutHourvane4_Action()
{
    platform::bringToFront(platform::single<aboutWindow>());
    return false;
}

bool App::EditPreferences_Action()
{
    Globals::gOpeningPrefs = true;
    openWindow(QStringLiteral("PrefsWindow2"));
    return false;
}

bool App::OptionsMakeReport_Action()
{
    // Project windows close from the backmost to the front one, each
    // saving its project, so that the report reads every project's file.
    const QList<QWidget*> list = platform::windows();
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        QPointer<QWidget> w = list.at(i);
        if (w && platform::isOpen(w) && qobject_cast<logWindow*>(w.data()))
            w->close();
    }
    openWindow(QStringLiteral("reportsWindow"));
    return false;
}

bool App::HelpUsersGuide_Action()
{
    openHelpPage(QString::fromLatin1(AppTexts::kUsersGuideUrl), QStringLiteral("The User's Guide"));
    return false;
}

bool App::FileManageProjects_Action()
{
    platform::bringToFront(platform::single<projclientmanager>());
    return false;
}

bool App::FileImportStoredProject_Action()
{
    openWindow(QStringLiteral("importProjectWindow"));
    return false;
}

bool App::FileProjectFolderSynchronization_Action()
{
    openWindow(QStringLiteral("syncWindow"));
    return false;
}

bool App::WindowMinimize_Action()
{
    // The front project window; when it is also the front window its own
    // handler has already minimised it.
    logWindow* w = Module1::gFrontLogWindow;
    if (w && static_cast<QWidget*>(w) != platform::MenuBar::targetWindow())
        w->showMinimized();
    return false;
}

bool App::WindowZoom_Action()
{
    // As for Minimize: a project window in front has zoomed itself, and a
    // second zoom would undo the first.
    logWindow* w = Module1::gFrontLogWindow;
    if (w && static_cast<QWidget*>(w) != platform::MenuBar::targetWindow())
        w->showMaximized();
    return false;
}

bool App::FileQuickSession_Action()
{
    openWindow(QStringLiteral("quickSessionWindow"));
    return false;
}

bool App::OpenRecent_Action(int index)
{
    platform::MenuItem* item = MenuBar21().find(QStringLiteral("OpenRecent"), index);
    if (!item)
        return false;
    const QString name = item->text();

    // An open project comes forward; it is never opened a second time. Its
    // title is its file's name exactly: "acme - x" is not "Acme - X".
    for (QWidget* w : platform::windows()) {
        if (plainTitle(w) == name) {
            platform::bringToFront(w);
            return true;
        }
    }

    const QString folder = PrefsModule::gDataFolder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    if (!isSafeProjectName(name))
        return false;
    const QString path = platform::child(folder, name);
    if (QFileInfo(path).isFile())
        displayProject(path);
    return false;
}

bool App::EditFind_Action()
{
    openWindow(QStringLiteral("searchWindow"));
    return false;
}

bool App::OptionsMakeSimpleReport_Action()
{
    openWindow(QStringLiteral("simpleReportwindow"));
    return false;
}

bool App::HelpSupportForum_Action()
{
    openHelpPage(QString::fromLatin1(AppTexts::kSupportUrl), QStringLiteral("The support page"));
    return false;
}

bool App::HelpBrindlemarSoftware_Action()
{
    openHelpPage(QString::fromLatin1(AppTexts::kHomePageUrl), QStringLiteral("The web site"));
    return false;
}

bool App::WindowDefaultPositions_Action()
{
    smartWindowsGlobals::defaultPositions();
    return false;
}

bool App::FileExportProjectSummary_Action()
{
    openWindow(QStringLiteral("ExportListboxWindow"));
    return false;
}

bool App::OptionsMakeDailyReport_Action()
{
    // The report reads the files: the front project's file must hold its
    // present state.
    if (!Globals::logWins.isEmpty() && Module1::gFrontLogWindow)
        Module1::gFrontLogWindow->saveTheData();
    openWindow(QStringLiteral("dailyReportWindow"));
    return true;
}

bool App::OptionsMakeDateRangeSessionsReport_Action()
{
    openWindow(QStringLiteral("sessionsReportWindow2"));
    return true;
}

bool App::OptionsNewReport_Action()
{
    openWindow(QStringLiteral("ColumnReportWindow"));
    return true;
}

bool App::CloseAllWindows_Action()
{
    const QList<QWidget*> list = platform::windows();
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        QPointer<QWidget> w = list.at(i);
        if (w && platform::isOpen(w))
            w->close();
    }
    return true;
}

bool App::WindowBringAllToFront()
{
    WindowMenuManager::BringAllToFront();
    return false;
}

bool App::FileQuit_Action()
{
    // Every window closes as the user would close it (a project saves its
    // data, a window may refuse); the application quits only when none is
    // left open.
    CloseAllWindows_Action();
    if (platform::windowCount() != 0)
        return true;
    // What cannot be saved is said before the application goes, and the
    // user may stay to put it right (free some space, reconnect a disk).
    const QString failed = saveSettingsForQuit();
    if (!failed.isEmpty()) {
        const int answer = platform::services().ask(
            nullptr, QStringLiteral("Hourvane could not save everything. Quit anyway?"),
            failed + QStringLiteral("\n\nIf you quit now, these changes are lost."),
            {QStringLiteral("Quit Anyway"), QStringLiteral("Don't Quit")}, 1, 1);
        if (answer != 0)
            return true;
    }
    settingsSavedForQuit_ = true;
    QCoreApplication::quit();
    return true;
}

// ---------------------------------------------------------------------------
// Methods

void App::openDefaultFile()
{
    const QString file = PrefsModule::defaultFile;
    if (file.isEmpty())
        return;
    if (QFileInfo(file).isFile())
        displayProject(file);
}

void App::openUnfinishedSessions()
{
    // What a project window promised to do once a record or a file comes,
    // and could not before it closed (or its run ended), is done first where
    // they have come: a session left running in the rows it kept is found in
    // the project they went into, and told and booked there.
    ProjectFollowing::keepPromises(PrefsModule::gDataFolder);
    // Only a whole project file is opened unasked; a session that another
    // running copy times (a data folder shared with another computer) is
    // left to it, and the user is told.
    for (const StartUp::Unfinished& u : StartUp::unfinishedSessions(PrefsModule::gDataFolder)) {
        // Once the application ends, a notice would be seen by no one.
        if (platform::endingUnasked())
            return;
        if (!projectfile::heldElsewhere(u.mark))
            displayProject(u.path);
        else
            platform::services().message(
                nullptr, projectfile::timedElsewhereText(u.title, u.mark),
                QStringLiteral("Hourvane leaves it to that copy: it is booked and saved there. Opened here, the "
                               "project shows the session as it is booked there."));
    }
}

void App::makeSureOfDataFolder()
{
    const QString fallback = PrefsModule::defaultDataFolder();
    QString& folder = PrefsModule::gDataFolder;
    if (folder.isEmpty()) {
        folder = fallback;
    } else if (!QFileInfo(folder).isDir()) {
        // The default folder is simply made (a first start); any other
        // folder may be on a disk that is not mounted, and the user must
        // know that the projects shown are not the ones there.
        if (!samePath(folder, fallback)) {
            missingDataFolder_ = folder;
            fallbackDataFolder_ = fallback;
            platform::services().message(nullptr,
                                         AppTexts::dataFolderMissingMessage(folder, fallback));
        }
        folder = fallback;
    }
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
}

void App::buildRecentMenu()
{
    const QString folder = PrefsModule::gDataFolder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    platform::MenuBar& bar = MenuBar21();
    platform::MenuItem* first = bar.find(QStringLiteral("OpenRecent"), 0);
    const QString path = projectfile::recentProjectsPath(folder);
    platform::TextReader reader(path);
    if (QFileInfo(path).isFile() && reader.ok()) {
        do {
            const QString line = reader.readLine();
            if (platform::sameText(line, QStringLiteral("Sessions Log")))
                continue;
            auto* element = new platform::MenuItem(QStringLiteral("OpenRecent"));
            element->setIndex(0);
            if (!bar.installArrayElement(element)) {
                delete element;
                break;
            }
            element->setText(line);
        } while (!reader.atEnd());
    }
    if (first)
        first->setVisible(false);
}

QString App::removeCurrency(const QString& text)
{
    static const QString kept = QStringLiteral("0123456789-.,");
    qsizetype dropped = 0;
    for (QChar c : text)
        if (!kept.contains(c))
            ++dropped;
    return text.mid(dropped);
}

void App::checkDataFormat()
{
    if (getdataformat())
        dataUpdateWindow::run();
}

bool App::getdataformat()
{
    const QString folder = PrefsModule::gDataFolder;
    if (folder.isEmpty())
        return false;
    const QFileInfo marker(platform::child(folder, StartUp::kDataFormatFileName));
    return !marker.exists() && !marker.isSymLink();
}

void App::getStatusStrings()
{
    const QString folder = PrefsModule::gDataFolder;
    if (folder.isEmpty())
        return;
    // A short file leaves the remaining names empty.
    projectCreation::setCurrentStatusNames(
        projectCreation::readStatusList(folder).value_or(projectList::StatusNames::defaults()));
}

void App::setWindowOpener(const QString& windowClass, std::function<void()> open)
{
    if (open)
        openers_.insert(windowClass, std::move(open));
    else
        openers_.remove(windowClass);
    emit windowOpenersChanged();
}

bool App::openWindow(const QString& windowClass)
{
    const auto it = openers_.constFind(windowClass);
    if (it == openers_.constEnd()) {
        qWarning("No window %s to show yet", qPrintable(windowClass));
        return false;
    }
    const std::function<void()> open = it.value();
    open();
    return true;
}

namespace StartUp {

const QStringList& defaultStatusNames()
{
    static const QStringList names = {
        QStringLiteral("Begun"),        QStringLiteral("In Progress"), QStringLiteral("On Hold"),
        QStringLiteral("Invoice Sent"), QStringLiteral("Overdue"),     QStringLiteral("Paid"),
        QStringLiteral("Completed")};
    return names;
}

std::vector<Unfinished> unfinishedSessions(const QString& dataFolder)
{
    std::vector<Unfinished> found;
    if (dataFolder.isEmpty())
        return found;
    // The project a session ran in was opened here, so it is most often
    // among the recent ones; but a session that ran while ten others were
    // opened, or whose save a logout cut, may be in any project.
    const QStringList recent = projectfile::readRecentProjects(dataFolder);
    std::vector<projectList::ListedFile> files = projectList::listProjectFiles(dataFolder);
    std::stable_sort(files.begin(), files.end(), [&recent](const auto& a, const auto& b) {
        const auto rank = [&recent](const QString& name) {
            const qsizetype at = recent.indexOf(name);
            return at < 0 ? recent.size() : at;
        };
        return rank(a.name) < rank(b.name);
    });
    for (const projectList::ListedFile& f : files)
        if (const std::optional<projectfile::RunningMark> mark = projectfile::runningMarkOf(f.path))
            found.push_back({f.name, f.path, *mark});
    return found;
}

bool managerAtStart(bool showManagerSetting, bool projectWindowOpen)
{
    return showManagerSetting || !projectWindowOpen;
}

void showManagerAtStart()
{
    bool projectOpen = false;
    for (const QPointer<logWindow>& w : std::as_const(Globals::logWins))
        if (w && !w->isClosed())
            projectOpen = true;
    if (managerAtStart(Globals::gShowManager, projectOpen))
        platform::bringToFront(platform::single<projclientmanager>());
}

} // namespace StartUp
