// The menu bar: its menus and items, the enabling with different windows in
// front, and the application's menu handlers.

#include "FakeServices.h"
#include "TestSupport.h"

#include "app/App.h"
#include "app/MenuBar21.h"
#include "app/WindowMenuWindow.h"
#include "manager/projclientmanager.h"
#include "platform/Windows.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include <QAction>
#include <QCloseEvent>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using platform::MenuItem;

namespace {

// The menu items a project window answers.
const QStringList kProjectItems = {
    "FileMakeInvoice",     "FileMakePaidInvoice",      "FileClose",
    "FileSave",            "FilePrintSessionsLog",     "FileExportProjectData",
    "FileExportProjectasText", "FileImportTaborCommaDelimitedData", "FileImportProjectData",
    "EditUndo",            "EditCopyProject",          "OptionsSendPaymentReceivedEmail",
    "SessionAddSession",   "SessionsCheckAllSession",  "SessionsUncheckAllSession",
    "SessionsCutSessions", "SessionsCopySession",      "SessionsPasteSession"};

// The items only a project window answers (FileClose is the manager's too).
const QStringList kProjectOnlyItems = {
    "FileMakeInvoice", "FileMakePaidInvoice", "FileSave", "FilePrintSessionsLog",
    "FileExportProjectData", "FileExportProjectasText", "FileImportTaborCommaDelimitedData",
    "FileImportProjectData", "EditUndo", "EditCopyProject", "OptionsSendPaymentReceivedEmail",
    "SessionAddSession", "SessionsCheckAllSession", "SessionsUncheckAllSession",
    "SessionsCutSessions", "SessionsCopySession", "SessionsPasteSession"};

// On only while the manager is the front window: the tests expect these off with no window open
// and off behind a project window. FileClose is left out because a project window answers it too,
// so the manager's test adds it by hand.
const QStringList kManagerOnlyItems = {"FileImportProjectFiletoManager",
                                       "FileImportaFolderofProjectFiles", "FileExportProject",
                                       "FileImportClientData"};

// Expected on in each of three states: no window open, the manager in front, a project window in
// front. Items here that open a window also depend on the openers SetUp registers;
// CommandsWhoseWindowIsMissingStayOff takes one away and sees EditFind go off.
const QStringList kApplicationItems = {
    "FileNewProject", "CloseAllWindows", "FileQuickSession", "FileExportProjectSummary",
    "FileManageProjects", "FileImportStoredProject", "FileProjectFolderSynchronization", "FileQuit", "EditPreferences", "EditFind",
    "OptionsMakeReport", "OptionsMakeSimpleReport", "OptionsMakeDailyReport",
    "OptionsMakeDateRangeSessionsReport", "OptionsNewReport", "OptionsAboutHourvane4",
    "WindowBringAllToFront",
    "WindowDefaultPositions", "HelpUsersGuide", "HelpSupportForum", "HelpBrindlemarSoftware"};

// A stand-in for a project window: a window-menu window with the project
// window's handlers, each logging its name.
class FakeProjectWindow : public WindowMenuWindow {
public:
    // The log is borrowed, not owned, and may be null, in which case nothing is noted. A log that
    // is given must outlive the window, because both the menu handlers and Close() write to it.
    explicit FakeProjectWindow(const QString& title, QStringList* log = nullptr) : log_(log)
    {
        setWindowTitle(title);
        resize(400, 300);
        // One handler for each project item, with the name captured by value since the loop
        // variable is gone when the handler runs. A window titled P that is asked to save notes "P
        // FileSave". Returning true consumes the choice, which is what choose() then hands back to
        // the test.
        for (const QString& name : kProjectItems)
            setMenuHandler(name, [this, name] {
                if (log_)
                    *log_ << windowTitle() + QLatin1Char(' ') + name;
                return true;
            });
        finishOpening();
    }
    // Set to true, it makes CancelClose() refuse, so the window stays open when the application
    // quits or closes everything.
    bool refuseClose = false;

protected:
    bool CancelClose() override { return refuseClose; }
    // Reached only when CancelClose() has let the close go on. A window that refuses therefore
    // leaves no "closed" line, and the quit test relies on that to tell the two windows apart.
    void Close() override
    {
        if (log_)
            *log_ << windowTitle() + QStringLiteral(" closed");
    }

private:
    QStringList* log_;
};

// Gives each test an App of its own and looks items up by name in the menu bar. The bar is not the
// App's: the AppMenuBar tests use it with no App made, so what a test adds to the bar has to be
// taken out again.
class AppMenus : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The App has to exist before the openers below can be registered on it. They are empty
        // functions: it is enough that an opener is there for the item to be enabled, and no
        // window appears when it is chosen. A test that wants to watch an opening registers its
        // own function under the same name, which replaces the empty one.
        app = std::make_unique<App>();
        // The matrix is that of the whole application: every window a
        // command opens is there.
        for (const char* w : {"PrefsWindow2", "reportsWindow", "importProjectWindow",
                              "quickSessionWindow", "searchWindow", "simpleReportwindow",
                              "ExportListboxWindow", "dailyReportWindow", "sessionsReportWindow2",
                              "ColumnReportWindow", "newProject", "InvoiceWindow2", "syncWindow"})
            app->setWindowOpener(QString::fromLatin1(w), [] {});
    }
    void TearDown() override { app.reset(); }

    static MenuItem* item(const QString& name)
    {
        // A name the bar lacks fails the test here but does not end it, since a function that
        // returns a value cannot use ASSERT. The caller then gets null and has to allow for it.
        MenuItem* it = MenuBar21().find(name);
        EXPECT_NE(it, nullptr) << name.toStdString();
        return it;
    }
    static bool enabled(const QString& name)
    {
        // A missing item reads as off, but item() has already recorded a failure, so a misspelt
        // name in a list that is expected to be off does not slip through.
        MenuItem* it = item(name);
        return it && it->isEnabled();
    }
    // The items among names whose enabled state is not `on`, joined.
    static std::string notInState(const QStringList& names, bool on)
    {
        // Gathers the names instead of stopping at the first, so that a comparison with "" prints
        // every item in the wrong state. With no window open, {"FileSave", "EditFind"} checked
        // against false gives "EditFind", because Search is on without a window.
        QStringList wrong;
        for (const QString& n : names)
            if (enabled(n) != on)
                wrong << n;
        return wrong.join(QStringLiteral(", ")).toStdString();
    }

    std::unique_ptr<App> app;
};

// One expected menu entry. An empty shortcut means that the item must have none, and a text of "-"
// is what the separators carry.
struct Row {
    const char* name;
    const char* text;
    const char* shortcut;
};

// Compares by place and not by name, because "UntitledItem" occurs several times and a lookup
// could not tell those entries apart. It needs no App, so it sees the bar as it is built.
TEST(AppMenuBar, HoldsEveryMenuAndItemInOrder)
{
    // Each element pairs a menu's name and text with its rows from top to bottom. Adding, moving
    // or renaming an item in the bar means changing the same place here.
    const QList<QPair<QPair<QString, QString>, QList<Row>>> menus = {
        {{"FileMenu", "&File"},
         {{"FileNewProject", "New Project...", "Ctrl+N"},
          {"FileOpenRecent", "Open Recent", ""},
          {"FileClose", "Close Window", "Ctrl+W"},
          {"CloseAllWindows", "Close All Windows", "Ctrl+Alt+W"},
          {"UntitledItem", "-", ""},
          {"FileSaveProjectLink", "Save Link to Project (alias)...", ""},
          {"FileSave", "Save", "Ctrl+S"},
          {"UntitledItem", "-", ""},
          {"FileQuickSession", "QuickSession", "Ctrl+Alt+Q"},
          {"UntitledItem", "-", ""},
          {"FileExportProjectSummary", "Export Summary of All Projects...", ""},
          {"UntitledSeparator1", "-", ""},
          {"FileExportProjectData", "Export Project Data...", ""},
          {"FileExportProjectasText", "Export Project as Text...", ""},
          {"FileExportProject", "Export Project File(s)...", ""},
          {"UntitledSeparator3", "-", ""},
          {"FileImportProjectFiletoManager", "Import a Project File...", ""},
          {"FileImportaFolderofProjectFiles", "Import a Folder of Project Files...", ""},
          {"FileImportProjectData", "Import Project Data...", ""},
          {"FileImportTaborCommaDelimitedData", "Import Tab or Comma Delimited Data...", ""},
          {"FileImportClientData", "Import Client Data...", ""},
          {"UntitledSeparator4", "-", ""},
          {"FileManageProjects", "Manage Projects and Clients", "Ctrl+Alt+P"},
          {"FileImportStoredProject", "Manage Stored Projects...", ""},
          {"FileProjectFolderSynchronization", "Project Folder Synchronization...", ""},
          {"File1", "-", ""},
          {"FileMakeInvoice", "Make Invoice...", "Ctrl+Alt+I"},
          {"FileMakePaidInvoice", "Make Paid Invoice...", ""},
          {"File2", "-", ""},
          {"FilePrintSessionsLog", "Print Sessions Log...", ""},
          {"FileQuit", "&Quit", "Ctrl+Q"}}},
        {{"EditMenu", "&Edit"},
         {{"EditUndo", "&Undo", "Ctrl+Z"},
          {"UntitledMenu1", "-", ""},
          {"EditCut", "Cu&t", "Ctrl+X"},
          {"EditCopy", "&Copy", "Ctrl+C"},
          {"EditCopyProject", "Copy Project", ""},
          {"EditPaste", "&Paste", "Ctrl+V"},
          {"EditClear", "Clear", ""},
          {"UntitledMenu0", "-", ""},
          {"EditSelectAll", "Select &All", "Ctrl+A"},
          {"EditPreferences", "Preferences...", "Ctrl+,"},
          {"UntitledItem", "-", ""},
          {"EditFind", "Search...", "Ctrl+F"}}},
        {{"OptionsMenu", "Options"},
         {{"OptionsMakeReport", "Make Project Report...", ""},
          {"UntitledSeparator2", "-", ""},
          {"OptionsMakeSimpleReport", "Make Annual Report...", ""},
          {"OptionsMakeDailyReport", "Make Daily Sessions Report...", ""},
          {"OptionsMakeDateRangeSessionsReport", "Make Date Range Sessions Report", ""},
          {"OptionsNewReport", "Projects Overview...", ""},
          {"UntitledSeparator0", "-", ""},
          {"OptionsAboutHourvane4", "About Hourvane...", ""},
          {"OptionsSendPaymentReceivedEmail", "Send Payment Received Email", ""}}},
        {{"SessionMenu", "Sessions"},
         {{"SessionsCheckAllSession", "Check All Sessions", ""},
          {"SessionsUncheckAllSession", "Uncheck All Sessions", ""},
          {"UntitledItem", "-", ""},
          {"SessionAddSession", "Add Session", "Ctrl+Alt+A"},
          {"UntitledSeparator5", "-", ""},
          {"SessionsCutSessions", "Cut Session(s)", ""},
          {"SessionsCopySession", "Copy Session(s)", ""},
          {"SessionsPasteSession", "Paste Session(s)", ""}}},
        {{"WindowMenu", "Window"},
         {{"WindowMinimize", "Minimize", "Ctrl+M"},
          {"WindowZoom", "Zoom", ""},
          {"UntitledSeparator", "-", ""},
          {"WindowBringAllToFront", "Bring All To Front", ""},
          {"WindowDefaultPositions", "Default Positions", ""},
          {"UntitledItem01", "-", ""}}},
        {{"HelpMenu", "Help"},
         {{"HelpUsersGuide", "User's Guide...", "Ctrl+?"},
          {"HelpSupportForum", "Support", ""},
          {"HelpBrindlemarSoftware", "Brindlemar Software Website", ""}}},
    };

    platform::MenuBar& bar = MenuBar21();
    // The bar may hold further menus after these, but not fewer: the loop below asks for each by
    // its index, so a shorter bar has to end the test here.
    ASSERT_GE(bar.count(), menus.size());
    for (int m = 0; m < menus.size(); ++m) {
        MenuItem* menu = bar.item(m);
        EXPECT_EQ(menu->name(), menus[m].first.first);
        EXPECT_EQ(menu->text(), menus[m].first.second);
        const QList<Row>& rows = menus[m].second;
        // The Window menu grows by one entry per open window after its rows.
        ASSERT_GE(menu->count(), rows.size()) << menu->name().toStdString();
        // The other menus must hold exactly their rows, so an item added at the end of one of them
        // is noticed as well.
        if (menu->name() != QLatin1String("WindowMenu"))
            EXPECT_EQ(menu->count(), rows.size()) << menu->name().toStdString();
        for (int i = 0; i < rows.size(); ++i) {
            MenuItem* it = menu->item(i);
            EXPECT_EQ(it->name(), QString::fromLatin1(rows[i].name)) << "place " << i;
            EXPECT_EQ(it->text(), QString::fromUtf8(rows[i].text)) << rows[i].name;
            // Both sides are compared as key sequences. An empty text gives an empty sequence, so
            // an item that gained a shortcut it should not have fails too.
            EXPECT_EQ(it->shortcut(), QKeySequence(QString::fromLatin1(rows[i].shortcut))) << rows[i].name;
            EXPECT_TRUE(it->isVisible()) << rows[i].name;
            // Minimize and Zoom are the two items outside the automatic enabling. Their state
            // follows the kind of window in front, which the tests further down check: Minimize is
            // on for the manager and for a project window, Zoom only for a project window.
            const bool windowOnly = it->name() == QLatin1String("WindowMinimize") ||
                                    it->name() == QLatin1String("WindowZoom");
            EXPECT_EQ(it->autoEnabled(), !windowOnly) << rows[i].name;
        }
    }
}

TEST(AppMenuBar, ShortcutsAreDistinctAndSpecialItemsHaveTheirKinds)
{
    QList<QPointer<MenuItem>> all;
    QSet<QString> seen;
    // A std::function, because the lambda calls itself to go down into submenus such as Open
    // Recent. It captures by reference, so it sees itself once the variable is set.
    std::function<void(MenuItem*)> walk = [&](MenuItem* m) {
        for (MenuItem* c : m->items()) {
            if (!c->shortcut().isEmpty()) {
                // The text form makes equal sequences equal strings, so one key given to two items
                // anywhere in the bar is found.
                const QString key = c->shortcut().toString();
                EXPECT_FALSE(seen.contains(key)) << key.toStdString();
                seen.insert(key);
            }
            walk(c);
        }
    };
    walk(&MenuBar21());
    // Guards against a shortcut that got lost, which the check for duplicates would not notice. By
    // menu: File 8, Edit 7, Sessions 1, Window 1 and Help 1 make 18; Options has none.
    EXPECT_EQ(seen.size(), 18);
    // count() is the number of key combinations in the sequence, so 1 means that Ctrl+? is read as
    // a single stroke and not as several pressed one after another.
    EXPECT_EQ(MenuBar21().find("HelpUsersGuide")->shortcut().count(), 1);
    EXPECT_EQ(MenuBar21().find("FileQuit")->role(), platform::MenuRole::Quit);
    EXPECT_EQ(MenuBar21().find("EditPreferences")->role(), platform::MenuRole::Preferences);
    EXPECT_EQ(MenuBar21().find("OptionsAboutHourvane4")->role(), platform::MenuRole::About);
    EXPECT_EQ(MenuBar21().find("FileNewProject")->role(), platform::MenuRole::Ordinary);
    EXPECT_EQ(MenuBar21().find("EditCut")->editCommand(), platform::EditCommand::Cut);
    EXPECT_EQ(MenuBar21().find("EditSelectAll")->editCommand(), platform::EditCommand::SelectAll);
    // Undo sits among the edit items but carries no edit command: a project window answers it
    // through a menu handler, as kProjectItems has it.
    EXPECT_EQ(MenuBar21().find("EditUndo")->editCommand(), platform::EditCommand::None);

    // The "Open Recent" submenu holds element 0 of the OpenRecent array.
    MenuItem* recent = MenuBar21().find("FileOpenRecent");
    ASSERT_TRUE(recent && recent->isMenu());
    MenuItem* first = MenuBar21().find("OpenRecent", 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parentItem(), recent);
    // Element 0 has no text of its own. The entries for recent projects are further elements of
    // the array, from 1 on, and element 0 is hidden once there are some, as
    // AFloatingControllerKeepsTheApplicationOutOfTheEnabling shows.
    EXPECT_TRUE(first->text().isEmpty());
}

TEST_F(AppMenus, EnablingWithNoWindowOpen)
{
    // An assertion that ends the test, because a window still open would answer items of its own
    // and make the lists below meaningless.
    ASSERT_EQ(platform::windowCount(), 0);
    // The tests bring the states up to date by hand before reading them, after each change of
    // window, opener or flag.
    MenuBar21().updateEnabling();
    EXPECT_EQ(notInState(kApplicationItems, true), "");
    EXPECT_EQ(notInState(kProjectItems, false), "");
    EXPECT_EQ(notInState(kManagerOnlyItems, false), "");
    EXPECT_EQ(notInState({"WindowMinimize", "WindowZoom", "FileSaveProjectLink", "File1",
                          "UntitledSeparator4"},
                         false),
              "");
}

TEST_F(AppMenus, EnablingWithTheManagerInFront)
{
    platform::bringToFront(platform::single<projclientmanager>());
    MenuBar21().updateEnabling();
    EXPECT_EQ(notInState(kApplicationItems, true), "");
    EXPECT_TRUE(enabled("WindowMinimize"));
    // The shorter list is used here because FileClose, which kProjectItems includes, is on with
    // the manager in front as well.
    EXPECT_EQ(notInState(kProjectOnlyItems, false), "");
    EXPECT_EQ(notInState({"WindowZoom", "FileSaveProjectLink"}, false), "");
}

TEST_F(AppMenus, CommandsWhoseWindowIsMissingStayOff)
{
    // A null opener takes back the one SetUp registered, so for the App the search window is
    // missing. Preferences keeps its opener and stays on, which shows that the items are judged
    // one by one.
    app->setWindowOpener(QStringLiteral("searchWindow"), nullptr);
    MenuBar21().updateEnabling();
    EXPECT_FALSE(enabled(QStringLiteral("EditFind")));
    EXPECT_TRUE(enabled(QStringLiteral("EditPreferences")));

    // The invoice items, also with a project window in front that answers them.
    app->setWindowOpener(QStringLiteral("InvoiceWindow2"), nullptr);
    auto* project = new FakeProjectWindow(QStringLiteral("Acme - Site"));
    project->setAttribute(Qt::WA_DeleteOnClose);
    platform::bringToFront(project);
    MenuBar21().updateEnabling();
    // The fake window has a handler for both invoice items, yet they stay off: the missing invoice
    // window outweighs the handler. FileSave needs no window of its own, and its being on proves
    // that the project window is the one being asked.
    EXPECT_FALSE(enabled(QStringLiteral("FileMakeInvoice")));
    EXPECT_FALSE(enabled(QStringLiteral("FileMakePaidInvoice")));
    EXPECT_TRUE(enabled(QStringLiteral("FileSave")));
    project->close();
}

TEST_F(AppMenus, TheManagerInFrontEnablesItsOwnItems)
{
    platform::bringToFront(platform::single<projclientmanager>());
    MenuBar21().updateEnabling();
    EXPECT_EQ(notInState(kManagerOnlyItems + QStringList{"FileClose"}, true), "");
}

TEST_F(AppMenus, EnablingWithAProjectWindowInFront)
{
    // The manager is open but stands behind the project window. Its own items must still be off,
    // since only the window in front counts.
    platform::single<projclientmanager>()->show();
    auto* project = new FakeProjectWindow(QStringLiteral("Acme - Site"));
    project->setAttribute(Qt::WA_DeleteOnClose);
    platform::bringToFront(project);
    MenuBar21().updateEnabling();
    EXPECT_EQ(notInState(kApplicationItems, true), "");
    EXPECT_EQ(notInState(kProjectItems + QStringList{"WindowMinimize"}, true), "");
    EXPECT_EQ(notInState(kManagerOnlyItems, false), "");
    EXPECT_EQ(notInState({"FileSaveProjectLink"}, false), "");
}

TEST_F(AppMenus, HelpItemsOpenTheMakersPages)
{
    // False does not mean that nothing happened: the pages are opened, as the URLs below show. It
    // says that the choice was not consumed, unlike the true that a project window's handler
    // returns.
    for (const char* name : {"HelpUsersGuide", "HelpSupportForum", "HelpBrindlemarSoftware"})
        EXPECT_FALSE(MenuBar21().choose(item(name))) << name;
    // The three URLs are read by index next, so a wrong number of them has to end the test.
    ASSERT_EQ(fakeServices().openedUrls.size(), 3);
    EXPECT_TRUE(fakeServices().openedUrls[0].path().endsWith("/docs/Hourvane4Guide.pdf"));
    EXPECT_EQ(fakeServices().openedUrls[1].toString(), QString::fromLatin1(AppTexts::kSupportUrl));
    EXPECT_EQ(fakeServices().openedUrls[2].toString(), QString::fromLatin1(AppTexts::kHomePageUrl));
}

TEST_F(AppMenus, NewProjectShowsTheManagerThenTheDialog)
{
    bool managerFirst = false;
    int opened = 0;
    app->setWindowOpener("newProject", [&] {
        ++opened;
        // Noted inside the opener, at the moment the dialog would show. A check after choose()
        // could only see the final state, not that the manager came first.
        managerFirst = platform::frontWindow() == platform::existing<projclientmanager>();
    });
    EXPECT_FALSE(MenuBar21().choose(item("FileNewProject")));
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(managerFirst);
}

TEST_F(AppMenus, PreferencesSetsTheOpeningFlagBeforeTheWindowShows)
{
    bool flagWhenShown = false;
    // The flag is read while the opener runs, because its value at that moment is what the test is
    // about; what becomes of it afterwards is not checked.
    app->setWindowOpener("PrefsWindow2", [&] { flagWhenShown = Globals::gOpeningPrefs; });
    EXPECT_FALSE(MenuBar21().choose(item("EditPreferences")));
    EXPECT_TRUE(flagWhenShown);
}

TEST_F(AppMenus, CommandsWithoutTheirWindowYetDoNothing)
{
    // Each shows its window through its opener; none is there, and nothing
    // breaks.
    for (const char* name : {"FileQuickSession", "FileExportProjectSummary", "FileImportStoredProject",
                             "FileProjectFolderSynchronization", "EditFind", "OptionsMakeSimpleReport",
                             "OptionsMakeDateRangeSessionsReport"})
        MenuBar21().choose(item(name));
    // SetUp's openers are empty functions, so choosing the commands runs through without a window
    // appearing.
    EXPECT_EQ(platform::windowCount(), 0);

    // Now every opener counts its calls. Six commands in the next loop and the three reports after
    // it make the 9 expected at the end, one opening for each command.
    int shown = 0;
    for (const char* w : {"quickSessionWindow", "ExportListboxWindow", "importProjectWindow",
                          "syncWindow", "searchWindow", "simpleReportwindow", "sessionsReportWindow2",
                          "dailyReportWindow", "ColumnReportWindow"})
        app->setWindowOpener(w, [&] { ++shown; });
    for (const char* name : {"FileQuickSession", "FileExportProjectSummary", "FileImportStoredProject",
                             "FileProjectFolderSynchronization", "EditFind", "OptionsMakeSimpleReport"})
        EXPECT_FALSE(MenuBar21().choose(item(name))) << name;
    // The two session reports and the projects overview consume the choice.
    EXPECT_TRUE(MenuBar21().choose(item("OptionsMakeDateRangeSessionsReport")));
    EXPECT_TRUE(MenuBar21().choose(item("OptionsMakeDailyReport")));
    EXPECT_TRUE(MenuBar21().choose(item("OptionsNewReport")));
    EXPECT_EQ(shown, 9);
}

TEST_F(AppMenus, CloseAllWindowsClosesFromTheBackmost)
{
    QStringList log;
    for (const char* title : {"A", "B", "C"}) {
        auto* w = new FakeProjectWindow(QString::fromLatin1(title), &log);
        w->setAttribute(Qt::WA_DeleteOnClose);
        // Each window goes in front of the one before, so A ends up at the back and is the first
        // that has to close.
        platform::bringToFront(w);
    }
    // Front to back: C, B, A.
    EXPECT_TRUE(MenuBar21().choose(item("CloseAllWindows")));
    EXPECT_EQ(log, (QStringList{"A closed", "B closed", "C closed"}));
    EXPECT_EQ(platform::windowCount(), 0);
}

TEST_F(AppMenus, QuitClosesEveryWindowUnlessOneRefuses)
{
    QStringList log;
    // This window refuses to close, and the other is put in front of it. Quitting must close the
    // one that agrees and leave this one open, as the only window in the list.
    auto* keeps = new FakeProjectWindow(QStringLiteral("Running"), &log);
    keeps->refuseClose = true;
    auto* goes = new FakeProjectWindow(QStringLiteral("Idle"), &log);
    platform::bringToFront(keeps);
    platform::bringToFront(goes);
    EXPECT_TRUE(MenuBar21().choose(item("FileQuit")));
    EXPECT_EQ(log, QStringList{"Idle closed"});
    EXPECT_EQ(platform::windows(), QList<QWidget*>{keeps});
    // Neither window has WA_DeleteOnClose, so closing only hides a window and the test has to
    // delete both itself, including the one that did close.
    delete keeps;
    delete goes;
}

TEST_F(AppMenus, FrontWindowAnswersBeforeTheApplication)
{
    QStringList log;
    // Declared after the log it writes to, so it is gone before the log is.
    auto w = std::make_unique<FakeProjectWindow>(QStringLiteral("P"), &log);
    platform::bringToFront(w.get());
    // True comes from the fake window's handler, and the single line in the log shows that it ran
    // exactly once. FileManageProjects has no handler in that window, so the next choice goes on
    // to the application.
    EXPECT_TRUE(MenuBar21().choose(item("FileSave")));
    EXPECT_EQ(log, QStringList{"P FileSave"});
    // An item of the application's works whatever window is in front.
    EXPECT_FALSE(MenuBar21().choose(item("FileManageProjects")));
    EXPECT_EQ(platform::frontWindow(), platform::existing<projclientmanager>());
}

TEST_F(AppMenus, BringAllToFrontKeepsTheOrder)
{
    std::vector<std::unique_ptr<FakeProjectWindow>> ws;
    for (const char* title : {"C", "B", "A"}) {
        ws.push_back(std::make_unique<FakeProjectWindow>(QString::fromLatin1(title)));
        platform::bringToFront(ws.back().get());
    }
    // A was brought forward last and so stands in front, then B, then C. The command raises all
    // the windows, and the list must read the same afterwards.
    const QList<QWidget*> before = platform::windows();
    EXPECT_FALSE(MenuBar21().choose(item("WindowBringAllToFront")));
    EXPECT_EQ(platform::windows(), before);
}

// --- With real project windows ----------------------------------------------

TEST_F(AppMenus, ZoomIsEnabledOnlyWithAProjectWindowInFront)
{
    // A real project window, since Zoom is not covered by the tests that use the fake:
    // EnablingWithAProjectWindowInFront does not check it.
    auto* project = new logWindow();
    platform::bringToFront(project);
    MenuBar21().updateEnabling();
    EXPECT_TRUE(enabled("WindowZoom"));
    EXPECT_TRUE(enabled("WindowMinimize"));

    // The project window stays open behind the manager, and Zoom still goes off while Minimize
    // stays on.
    platform::bringToFront(platform::single<projclientmanager>());
    MenuBar21().updateEnabling();
    EXPECT_FALSE(enabled("WindowZoom"));
    EXPECT_TRUE(enabled("WindowMinimize"));
}

TEST_F(AppMenus, AFloatingControllerKeepsTheApplicationOutOfTheEnabling)
{
    const QString data = testsupport::makeTempFolder(QStringLiteral("data"));
    // Set before the enabling runs, so that the recent projects are read from this folder, whose
    // list holds a single name.
    PrefsModule::gDataFolder = data;
    testsupport::writeFile(data + QStringLiteral("/RecentProjects"), "Acme - Site\n");
    MenuItem* first = MenuBar21().find(QStringLiteral("OpenRecent"), 0);
    // Puts element 0 into a known state, so that its being hidden further down can only come from
    // the second updateEnabling().
    first->setVisible(true);

    auto* project = new logWindow();
    platform::bringToFront(project);
    Module1::gFrontLogWindow = project;
    // While this flag is set, the application's part of the enabling is skipped. Zoom stays off
    // although a project window is in front, and the recent projects are not put into the menu:
    // there is no element 1, and element 0 stays visible.
    project->controllerUp = true;
    MenuBar21().updateEnabling();
    EXPECT_FALSE(enabled("WindowZoom"));
    EXPECT_EQ(MenuBar21().find(QStringLiteral("OpenRecent"), 1), nullptr);
    EXPECT_TRUE(first->isVisible());

    project->controllerUp = false;
    MenuBar21().updateEnabling();
    EXPECT_TRUE(enabled("WindowZoom"));
    // The one name in RecentProjects becomes element 1. This has to end the test when it fails,
    // because the last line removes that element.
    ASSERT_NE(MenuBar21().find(QStringLiteral("OpenRecent"), 1), nullptr);
    EXPECT_FALSE(first->isVisible());
    // The bar lives on after this test, so the entry it caused is taken out again.
    MenuBar21().find(QStringLiteral("FileOpenRecent"))->remove(MenuBar21().find(QStringLiteral("OpenRecent"), 1));
}

TEST_F(AppMenus, ProjectReportClosesTheProjectWindowsOnly)
{
    projclientmanager* manager = platform::single<projclientmanager>();
    platform::bringToFront(manager);
    // The two project windows save as they close, so the data folder has to be one of the test's
    // own before the command closes them.
    PrefsModule::gDataFolder = testsupport::makeTempFolder(QStringLiteral("report"));
    // A QPointer turns null when its window is deleted, so the checks after the closing do not
    // follow a pointer to a window that is gone.
    QPointer<logWindow> a = new logWindow();
    QPointer<logWindow> b = new logWindow();
    a->setWindowTitle(QStringLiteral("Acme - A")); // the windows save as they close
    b->setWindowTitle(QStringLiteral("Acme - B"));
    platform::bringToFront(a);
    platform::bringToFront(b);
    bool reportShown = false;
    bool projectsClosedFirst = false;
    app->setWindowOpener("reportsWindow", [&] {
        reportShown = true;
        // Looked at from within the opener, since the order matters: both project windows must be
        // closed by the time the report appears.
        projectsClosedFirst = !platform::isOpen(a) && !platform::isOpen(b);
    });
    EXPECT_FALSE(MenuBar21().choose(item("OptionsMakeReport")));
    EXPECT_TRUE(reportShown);
    EXPECT_TRUE(projectsClosedFirst);
    EXPECT_TRUE(platform::isOpen(manager));
}

TEST_F(AppMenus, MinimizeWithTheManagerInFrontMinimisesTheFrontProjectToo)
{
    auto* project = new logWindow();
    platform::bringToFront(project);
    // Names the project window apart from the window order, in which the manager takes the front
    // next. Minimize is then to reach both windows, though only one of them is in front.
    Module1::gFrontLogWindow = project;
    projclientmanager* manager = platform::single<projclientmanager>();
    platform::bringToFront(manager);
    MenuBar21().choose(item("WindowMinimize"));
    EXPECT_TRUE(manager->isMinimized());
    EXPECT_TRUE(project->isMinimized());
}

TEST_F(AppMenus, ZoomWithTheProjectInFrontZoomsItOnce)
{
    auto* project = new logWindow();
    platform::bringToFront(project);
    // The same window is now the front window and the one this global names. Zoom toggles, so
    // acting on it once for each role would maximise and restore it in one go, and the first check
    // below would find it not maximised. The second choice shows the way back.
    Module1::gFrontLogWindow = project;
    MenuBar21().choose(item("WindowZoom"));
    EXPECT_TRUE(project->isMaximized());
    MenuBar21().choose(item("WindowZoom"));
    EXPECT_FALSE(project->isMaximized());
}

} // namespace
