#pragma once
// The application object: runs the start-up, receives the application's
// events (open, open document, re-open, close, unhandled exceptions), takes
// part in menu enabling and answers the menu items that belong to no one
// window. It is the menu bar's application host.
//
// The process's QApplication is a platform::Application made before it (in
// main, or by the test program); App is created next and lives for the
// whole run. theApp() reaches it.

#include "platform/Menus.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

class logWindow;
class QWidget;

namespace projectfile {
struct ReadOptions;
struct WriteOptions;
}

class App : public QObject, public platform::MenuHandlerHost {
    Q_OBJECT
public:
    explicit App(QObject* parent = nullptr);
    ~App() override;

    // --- Application events ---
    // The start-up sequence (see App.cpp for its steps).
    void Event_Open();
    // The system asks to open one of the application's files.
    void Event_OpenDocument(const QString& path);
    // The user activates the running application again (on Linux: starts it
    // a second time without files). Shows the project manager when no
    // window but the first-run instructions is open.
    void Event_Reopen();
    // A later start handed files over (none: the user activated the
    // application again). Until the start-up has run they wait for it;
    // where the application ends unasked first, each file waiting is kept
    // for the next start, which opens it (keptNotices), and so is one
    // handed over once the ending began. Several handed over at once open
    // one after another: an ending while one of them asks keeps the rest.
    void Event_HandOver(const QStringList& files);
    // The start-up has run: the command line's files open, then what was
    // handed over meanwhile; all of it is kept for the next start instead
    // when the application has begun to end unasked.
    void startUpDone(const QStringList& commandLine);
    // The application quits: writes the preferences and the client data.
    void Event_Close();
    // A termination signal (a logout, a kill) asks the application to end:
    // every running or paused session is kept as "Keep Session" keeps it,
    // without a question, then every window closes. The caller quits.
    void Event_Terminate();
    // An exception escaped an event handler: shows its kind's message.
    // Always true, so the application runs on.
    bool Event_UnhandledException(const std::exception& e);
    // The application's enabling step, and the rebuild of "Open Recent".
    void Event_EnableMenuItems();
    void enableMenuItems() override { Event_EnableMenuItems(); }

    // --- Menu handlers: true when the choice was consumed ---
    bool FileNewProject_Action();
    bool OptionsAboutHourvane4_Action();
    bool EditPreferences_Action();
    bool OptionsMakeReport_Action();
    bool HelpUsersGuide_Action();
    bool FileManageProjects_Action();
    bool FileImportStoredProject_Action();
    bool FileProjectFolderSynchronization_Action();
    bool WindowMinimize_Action();
    bool WindowZoom_Action();
    bool FileQuickSession_Action();
    bool OpenRecent_Action(int index);
    bool EditFind_Action();
    bool OptionsMakeSimpleReport_Action();
    bool HelpSupportForum_Action();
    bool HelpBrindlemarSoftware_Action();
    bool WindowDefaultPositions_Action();
    bool FileExportProjectSummary_Action();
    bool OptionsMakeDailyReport_Action();
    bool OptionsMakeDateRangeSessionsReport_Action();
    bool OptionsNewReport_Action();
    bool CloseAllWindows_Action();
    bool WindowBringAllToFront();
    // Closes every window (each may refuse) and quits when all closed; when
    // the preferences or the clients cannot be saved, the user is told and
    // may stay.
    bool FileQuit_Action();
    // Writes the preferences and the client file for the quit; gives what
    // could not be saved, in words ("" when everything was).
    QString saveSettingsForQuit();

    // --- Methods ---
    // Opens the project named by PrefsModule::defaultFile when it exists.
    void openDefaultFile();
    // Opens the recent projects whose files hold a session that was still
    // being timed when they were saved (the application ended without its
    // stop: a crash, a kill); each window tells the user what it booked.
    void openUnfinishedSessions();
    // The project reader: opens the project file in a new project window
    // and gives that window; nullptr when the file could not be opened. A
    // project that is open already is brought to the front instead, and its
    // window given: every road that opens a project comes through here.
    logWindow* displayProject(const QString& path);
    // The open project window of the file at path, nullptr when none.
    static logWindow* openProjectWindow(const QString& path);
    // How the project reader reads a project file under the present
    // settings (rounding, default rate and tax, currency, status names), for
    // the readers that take a project in without a window.
    static projectfile::ReadOptions projectReadOptions();
    // How a project file's stored totals are computed under the present
    // settings (rounding, the preferred currency): as the window's labels.
    static projectfile::WriteOptions projectWriteOptions();
    // Fills "Open Recent" from the data folder's "RecentProjects".
    void buildRecentMenu();
    // The text without the characters that are not digits, '-', '.' or
    // ',' counted off its start: "$12.50" -> "12.50", "EUR 5,00" -> "5,00".
    static QString removeCurrency(const QString& text);
    // Runs the one-time data-format update when getdataformat() says so.
    void checkDataFormat();
    // True when a data folder is set and holds no "dataFormatFile".
    bool getdataformat();
    // Reads the seven status names from the data folder's "StatusList".
    void getStatusStrings();

    // Steps 3 and 4 of the start-up: makes sure a data folder exists,
    // falling back to the default one. A set folder that is missing is
    // reported to the user (it may lie on a disk that is not mounted) and
    // is kept in the preferences for the next start, unless the user
    // chooses another folder meanwhile.
    void makeSureOfDataFolder();
    // The set data folder that was missing at start-up; empty when none was.
    QString missingDataFolder() const { return missingDataFolder_; }
    // The user has put the data folder somewhere on purpose: the folder
    // missing at start-up is no longer the one to keep in the preferences.
    void dataFolderChosen() { missingDataFolder_.clear(); }

    // Windows that the commands show, looked up by class name
    // ("PrefsWindow2", "newProject", "searchWindow", "quickSessionWindow",
    // "importProjectWindow", "ExportListboxWindow", "reportsWindow",
    // "simpleReportwindow", "dailyReportWindow", "sessionsReportWindow2",
    // "ColumnReportWindow", "InvoiceWindow2", "ProjectMergeWindow",
    // "statusEditWindow" ...). A
    // window registers its opener here; until it has, every command that
    // shows it stays disabled (menu items by the table of commandWindow(),
    // toolbar buttons and pop-up entries through hasWindowOpener() and the
    // windowOpenersChanged signal), and openWindow() does nothing.
    void setWindowOpener(const QString& windowClass, std::function<void()> open);
    bool openWindow(const QString& windowClass);
    bool hasWindowOpener(const QString& windowClass) const { return openers_.contains(windowClass); }
    // The window class a menu item shows, "" for an item that shows none.
    static QString commandWindow(const QString& itemName);
    // Whether a menu item may be offered: it shows no window, or its
    // window has registered.
    bool commandAvailable(const QString& itemName) const;

signals:
    // An opener was registered or removed.
    void windowOpenersChanged();

public:

private:
    void registerMenuHandlers();

    QHash<QString, std::function<void()>> openers_;
    QString missingDataFolder_;
    // Keeps every file handed over and not opened yet for the next start.
    void keepHandedOver();
    // Opens what was handed over, one file at a time, each taken off the
    // queue as it opens.
    void openHandedOver();
    bool startUpDone_ = false;
    // The start-up has read the client file: from then on a window coming
    // to the front catches up with it.
    bool clientsRead_ = false;
    bool openingHandedOver_ = false;
    QList<QStringList> handedOver_; // waiting for the start-up, or to open in turn
    QString fallbackDataFolder_;
    bool settingsSavedForQuit_ = false; // the Quit command saved (or the user chose to quit anyway)
};

// The one application object; nullptr before it is made and after it is gone.
App* theApp();
App& app();
// Whether the application can show the window now: it is running and the
// window's opener has registered.
bool windowAvailable(const QString& windowClass);

// The texts and addresses the application uses.
namespace AppTexts {
QString dataFolderMissingMessage(const QString& missingFolder, const QString& fallbackFolder);
extern const char* const kUsersGuideUrl;
extern const char* const kSupportUrl;
extern const char* const kHomePageUrl;
} // namespace AppTexts
