// Start-up, shut-down and the application's events.

#include "AppStartTest.h"
#include "FakeServices.h"
#include "TestSupport.h"

#include "app/App.h"
#include "app/ClientMessageWindow.h"
#include "app/KeptNotices.h"
#include "app/SplashWindow.h"
#include "app/StartUp.h"
#include "manager/ProjectCreation.h"
#include "manager/projclientmanager.h"
#include "projectwindow/logWindow.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectHistory.h"
#include "projectfile/ProjectPromises.h"
#include "projectfile/ProjectValues.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/Windows.h"
#include "settings/Backup.h"
#include "settings/ClientStore.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

QStringList statusNames()
{
    return {Globals::gBegunString,   Globals::gInProgressString, Globals::gOnHoldString,
            Globals::gInvoiceSentString, Globals::gOverdueString, Globals::gPaidString,
            Globals::gCompletedString};
}

class AppStartup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts from an empty Application Support.
        testsupport::emptyApplicationSupport();
        app = std::make_unique<App>();
    }
    void TearDown() override { app.reset(); }

    // Writes a preferences file holding the globals as they are set now,
    // then puts every global back to its start value, as a new run has it.
    static void storePrefs()
    {
        QDir().mkpath(platform::applicationSupportFolder());
        ASSERT_TRUE(platform::writeLines(PrefsModule::prefsFilePath(), PrefsModule::prefsLines()));
        SettingsStore::resetAllGlobals();
    }

    static QString defaultFolder() { return PrefsModule::defaultDataFolder(); }

    // The application ended; it starts again, nothing told yet, and runs
    // its start-up.
    void nextStart()
    {
        app.reset();
        platform::setEndingUnasked(false);
        fakeServices().messages.clear();
        app = std::make_unique<App>();
        app->Event_Open();
        app->startUpDone({});
    }

    std::unique_ptr<App> app;
};

TEST_F(AppStartup, FirstStartMakesFolderMarkerStatusNamesAndShowsFirstRun)
{
    app->Event_Open();

    EXPECT_EQ(PrefsModule::gDataFolder, defaultFolder());
    EXPECT_TRUE(QFileInfo(defaultFolder()).isDir());
    EXPECT_TRUE(QFileInfo::exists(PrefsModule::prefsFilePath()));
    EXPECT_EQ(platform::readLines(platform::child(defaultFolder(), StartUp::kDataFormatFileName)),
              QStringList{QStringLiteral("4.5 Format")});
    EXPECT_EQ(statusNames(), StartUp::defaultStatusNames());

    // The splash, and the first-run window beside the manager's clients page.
    EXPECT_TRUE(platform::exists<SplashWindow>());
    ASSERT_TRUE(platform::exists<ClientMessageWindow>());
    EXPECT_TRUE(platform::isOpen(platform::existing<ClientMessageWindow>()));
    ASSERT_TRUE(platform::exists<projclientmanager>());
    EXPECT_EQ(platform::existing<projclientmanager>()->PagePanel1->currentIndex(), 1);
    // A first start asks nothing and reports nothing.
    EXPECT_TRUE(fakeServices().messages.isEmpty()) << fakeServices().messages.join(" | ").toStdString();
}

// What the user sees once the splash has gone: the project manager,
// unless it is turned off and a project window opened instead.
TEST_F(AppStartup, ManagerAtStartFollowsTheSettingUnlessNoWindowWouldShow)
{
    const QByteArray project =
        testsupport::readFile(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("data/projectfile/full_project"));
    ASSERT_FALSE(project.isEmpty());
    const struct {
        const char* what;
        bool showManager;
        bool defaultProject; // a project the start opens by itself
        bool commandLine;    // a project named on the command line
        bool managerShown;
    } cases[] = {
        {"on, nothing else opens", true, false, false, true},
        {"on, with the default project", true, true, false, true},
        {"off, the default project opens", false, true, false, false},
        {"off, a project from the command line", false, false, true, false},
        {"off, no project window at all", false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every window of the previous start goes, as at the end of a test.
        testsupport::deleteProjectWindows();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            w->close();
            w->deleteLater();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SettingsStore::resetAllGlobals();
        QDir(platform::applicationSupportFolder()).removeRecursively();
        const QString data = testsupport::makeTempFolder(QStringLiteral("data"));
        testsupport::writeFile(platform::child(data, PrefsModule::kClientFileName), "Ann\t\t\t\t\tAcme\t\n");
        testsupport::writeFile(platform::child(data, StartUp::kDataFormatFileName), "4.5 Format\n");
        const QString path = platform::child(data, QStringLiteral("Acme - Website"));
        testsupport::writeFile(path, project);
        PrefsModule::gDataFolder = data;
        Globals::gShowManager = c.showManager;
        if (c.defaultProject)
            Globals::gDPName = QStringLiteral("Acme - Website");
        storePrefs();

        app->Event_Open();
        if (c.commandLine)
            app->Event_OpenDocument(path);
        EXPECT_EQ(Globals::logWins.size(), c.defaultProject || c.commandLine ? 1 : 0);
        SplashWindow* splash = platform::existing<SplashWindow>();
        ASSERT_TRUE(splash);
        splash->Timer1_Action();

        projclientmanager* manager = platform::existing<projclientmanager>();
        EXPECT_EQ(manager && platform::isOpen(manager), c.managerShown);
        EXPECT_TRUE(fakeServices().messages.isEmpty()) << fakeServices().messages.join(" | ").toStdString();
    }
    testsupport::deleteProjectWindows();
}

TEST(AppStartupRule, ManagerAtStart)
{
    EXPECT_TRUE(StartUp::managerAtStart(true, true));
    EXPECT_TRUE(StartUp::managerAtStart(true, false));
    EXPECT_FALSE(StartUp::managerAtStart(false, true));
    EXPECT_TRUE(StartUp::managerAtStart(false, false));
}

TEST_F(AppStartup, AnUnreadablePreferencesFileIsSaidAndLeftAsItIs)
{
    // A folder where the file should be cannot be read (root reads any file).
    QDir().mkpath(PrefsModule::prefsFilePath());
    app->Event_Open();
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_EQ(fakeServices().messages.first(), PrefsModule::kPrefsUnreadText);
    EXPECT_TRUE(QFileInfo(PrefsModule::prefsFilePath()).isDir());
    // Quitting tells that the settings were not saved, and leaves it.
    EXPECT_TRUE(app->saveSettingsForQuit().contains("could not be read"));
    EXPECT_TRUE(QFileInfo(PrefsModule::prefsFilePath()).isDir());
    QDir(PrefsModule::prefsFilePath()).removeRecursively();
}

TEST_F(AppStartup, StepsRunInOrderUpToTheScheduledBackup)
{
    // A backup that is due into a folder that is not there: its notice
    // shows what the earlier steps had done by then.
    const QString data = testsupport::makeTempFolder(QStringLiteral("data"));
    PrefsModule::gDataFolder = data;
    PrefsModule::gBackUpBySchedule = true;
    PrefsModule::gBackUpInterval = QStringLiteral("1");
    PrefsModule::gBackupFolder = data + QStringLiteral("-nowhere/Hourvane4 Backup");
    storePrefs();

    bool noticed = false;
    Globals::backupNotice = [&](const QString& text) {
        noticed = true;
        EXPECT_EQ(text, Globals::kBackupFolderMissingText);
        EXPECT_TRUE(QFileInfo::exists(platform::child(data, StartUp::kDataFormatFileName)));
        EXPECT_EQ(statusNames(), StartUp::defaultStatusNames());
        EXPECT_TRUE(platform::exists<SplashWindow>());
        EXPECT_FALSE(platform::exists<ClientMessageWindow>());
    };
    app->Event_Open();
    EXPECT_TRUE(noticed);
    EXPECT_EQ(PrefsModule::gDataFolder, data);
    EXPECT_TRUE(platform::exists<ClientMessageWindow>());
}

// The start's format update reads the projects under the folder's own
// status names: a project of the 12-line layout (which holds no paid date)
// in the user's name for Paid keeps its status date as its paid date.
TEST_F(AppStartup, TheFormatUpdateReadsProjectsUnderTheFoldersStatusNames)
{
    const QString data = testsupport::makeTempFolder(QStringLiteral("data"));
    PrefsModule::gDataFolder = data;
    storePrefs();
    projectList::StatusNames names = projectList::StatusNames::defaults();
    names.names[projectList::Paid] = QStringLiteral("Settled");
    ASSERT_TRUE(projectCreation::writeStatusList(data, names));
    projectfile::ProjectData d;
    d.rate = QStringLiteral("60.00");
    d.status = QStringLiteral("Settled");
    d.statusDate = QStringLiteral("2026-12-10");
    const QStringList lines = projectfile::writeProjectLines(d);
    const QString file = platform::child(data, QStringLiteral("Acme - Site"));
    ASSERT_TRUE(platform::writeLines(file, lines.mid(0, lines.indexOf(QStringLiteral("#@#")) + 1 + 12)));

    app->Event_Open();

    EXPECT_EQ(Globals::gPaidString, QStringLiteral("Settled"));
    EXPECT_EQ(projectfile::readProjectFile(file, App::projectReadOptions()).paidDate, QDate(2026, 12, 10));
    const QStringList after = platform::readLines(file);
    EXPECT_EQ(after.value(after.indexOf(QStringLiteral("#@#")) + projectfile::footer::PaidDate),
              QStringLiteral("2026-12-10"));
}

TEST_F(AppStartup, SecondStartKeepsMarkerAndShowsNoFirstRunWithClients)
{
    const QString data = testsupport::makeTempFolder(QStringLiteral("data"));
    PrefsModule::gDataFolder = data;
    storePrefs();
    testsupport::writeFile(platform::child(data, StartUp::kDataFormatFileName), "3.0 Format\n");
    testsupport::writeFile(platform::child(data, PrefsModule::kClientFileName),
                           "Ann\t555\tann@example.com\t\t\tAcme\t\n");

    app->Event_Open();

    EXPECT_EQ(PrefsModule::clientCount, 1);
    EXPECT_EQ(testsupport::readFile(platform::child(data, StartUp::kDataFormatFileName)),
              QByteArray("3.0 Format\n"));
    EXPECT_FALSE(platform::exists<ClientMessageWindow>());
    EXPECT_TRUE(platform::exists<SplashWindow>());
}

TEST_F(AppStartup, RemovedDataFolderFallsBackWithMessageAndStaysStored)
{
    const QString gone = testsupport::makeTempFolder(QStringLiteral("dropbox")) +
                         QStringLiteral("/Hourvane Projects");
    PrefsModule::gDataFolder = gone;
    storePrefs();

    app->Event_Open();

    EXPECT_EQ(PrefsModule::gDataFolder, defaultFolder());
    EXPECT_TRUE(QFileInfo(defaultFolder()).isDir());
    EXPECT_EQ(app->missingDataFolder(), gone);
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_EQ(fakeServices().messages.first(),
              AppTexts::dataFolderMissingMessage(gone, defaultFolder()));
    EXPECT_TRUE(fakeServices().messages.first().contains(gone));

    // Quitting keeps the missing folder in the preferences, so that the
    // next start looks for it again, but writes the clients where they
    // were read and never creates the missing folder.
    app->Event_Close();
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_TRUE(QFileInfo::exists(platform::child(defaultFolder(), PrefsModule::kClientFileName)));
    const QString before = PrefsModule::gDataFolder;
    SettingsStore::resetAllGlobals();
    PrefsModule::applyPrefsLines(platform::readLines(PrefsModule::prefsFilePath()));
    EXPECT_EQ(PrefsModule::gDataFolder, gone);
    EXPECT_EQ(before, defaultFolder());
}

TEST_F(AppStartup, FolderChosenDuringTheRunReplacesTheMissingOne)
{
    const QString gone = testsupport::makeTempFolder(QStringLiteral("usb")) + QStringLiteral("/x");
    PrefsModule::gDataFolder = gone;
    storePrefs();
    app->Event_Open();

    const QString chosen = testsupport::makeTempFolder(QStringLiteral("chosen"));
    PrefsModule::gDataFolder = chosen;
    app->Event_Close();
    SettingsStore::resetAllGlobals();
    PrefsModule::applyPrefsLines(platform::readLines(PrefsModule::prefsFilePath()));
    EXPECT_EQ(PrefsModule::gDataFolder, chosen);
}

TEST_F(AppStartup, AQuitThatCannotSaveTellsWhatAndTheUserMayStay)
{
    const QString data = testsupport::makeTempFolder(QStringLiteral("data"));
    PrefsModule::gDataFolder = data;
    ClientClass c;
    c.ClientName = QStringLiteral("Bea");
    PrefsModule::addClient(c);
    QDir().mkpath(platform::child(data, PrefsModule::kClientFileName)); // a folder in the way

    fakeServices().answers.enqueue(1); // Don't Quit
    EXPECT_TRUE(app->FileQuit_Action());
    ASSERT_EQ(fakeServices().questions, QStringList{"Hourvane could not save everything. Quit anyway?"});
    // A quit that happens all the same (logout) tells what was lost.
    app->Event_Close();
    EXPECT_EQ(fakeServices().messages, QStringList{"Hourvane could not save everything as it quit."});

    fakeServices().answers.enqueue(0); // Quit Anyway
    EXPECT_TRUE(app->FileQuit_Action());
    EXPECT_EQ(fakeServices().questions.size(), 2);
    app->Event_Close(); // told once already
    EXPECT_EQ(fakeServices().messages.size(), 1);

    // What failed is said: the clients here, the preferences when their
    // file could not be read at the start.
    QDir(platform::child(data, PrefsModule::kClientFileName)).removeRecursively();
    EXPECT_EQ(app->saveSettingsForQuit(), QString());
    QFile::remove(platform::child(data, PrefsModule::kClientFileName));
    QDir().mkpath(platform::child(data, PrefsModule::kClientFileName));
    EXPECT_TRUE(app->saveSettingsForQuit().startsWith("The clients could not be saved."));
}

TEST_F(AppStartup, QuitWritesClientsAndPreferences)
{
    const QString data = testsupport::makeTempFolder(QStringLiteral("data"));
    PrefsModule::gDataFolder = data;
    ClientClass c;
    c.ClientName = QStringLiteral("Bea");
    c.ClientCompany = QStringLiteral("Bolt");
    PrefsModule::addClient(c);
    Globals::gInvoiceNumber = QStringLiteral("00042");

    app->Event_Close();

    EXPECT_EQ(platform::readLines(platform::child(data, PrefsModule::kClientFileName)),
              QStringList{PrefsModule::clientDataLine(PrefsModule::clientClassData.at(0))});
    // The last invoice number given out survives the run.
    SettingsStore::resetAllGlobals();
    PrefsModule::applyPrefsLines(platform::readLines(PrefsModule::prefsFilePath()));
    EXPECT_EQ(Globals::gInvoiceNumber, QStringLiteral("00042"));
}

TEST_F(AppStartup, StatusNamesFromTheStatusList)
{
    const QString data = testsupport::makeTempFolder(QStringLiteral("data"));
    const QString file = platform::child(data, StartUp::kStatusListFileName);
    const QString blank;
    struct Case {
        const char* what;
        QByteArray content; // empty: no file
        bool folderAsFile;
        QStringList expected;
    } cases[] = {
        {"missing file gives the defaults", QByteArray(), false, StartUp::defaultStatusNames()},
        {"three lines leave four names empty", "Started\nWorking\nWaiting\n", false,
         {"Started", "Working", "Waiting", blank, blank, blank, blank}},
        {"names are taken without the blanks around them",
         " Begun \r\nIn Progress\rOn Hold\nSent\nLate\n\tPaid \nDone\nExtra\n", false,
         {"Begun", "In Progress", "On Hold", "Sent", "Late", "Paid", "Done"}},
        {"a folder of that name gives the defaults", QByteArray(), true, StartUp::defaultStatusNames()},
    };
    for (const Case& c : cases) {
        QFile::remove(file);
        QDir(file).removeRecursively();
        if (!c.content.isEmpty())
            testsupport::writeFile(file, c.content);
        if (c.folderAsFile)
            QDir().mkpath(file);
        SettingsStore::resetAllGlobals();
        PrefsModule::gDataFolder = data;
        app->getStatusStrings();
        EXPECT_EQ(statusNames(), c.expected) << c.what;
    }

    // No data folder: the names are left alone.
    SettingsStore::resetAllGlobals();
    Globals::gPaidString = QStringLiteral("Settled");
    app->getStatusStrings();
    EXPECT_EQ(Globals::gPaidString, QStringLiteral("Settled"));
    EXPECT_TRUE(Globals::gBegunString.isEmpty());
}

TEST_F(AppStartup, DataFormatCheck)
{
    EXPECT_FALSE(app->getdataformat()) << "no data folder";
    const QString data = testsupport::makeTempFolder(QStringLiteral("data"));
    PrefsModule::gDataFolder = data;
    EXPECT_TRUE(app->getdataformat());
    app->checkDataFormat();
    EXPECT_FALSE(app->getdataformat());
    EXPECT_EQ(testsupport::readFile(platform::child(data, StartUp::kDataFormatFileName)),
              QByteArray("4.5 Format\n"));
}

TEST(AppRemoveCurrency, DropsAsManyLeadingCharactersAsThereAreNonNumberCharacters)
{
    const struct {
        QString in, out;
    } cases[] = {
        {QStringLiteral("$12.50"), QStringLiteral("12.50")},
        {QStringLiteral("EUR 5,00"), QStringLiteral("5,00")},
        {QStringLiteral("-12.50"), QStringLiteral("-12.50")},
        {QStringLiteral("1,234.50"), QStringLiteral("1,234.50")},
        {QString(), QString()},
        {QStringLiteral("\u20AC7"), QStringLiteral("7")},
        {QStringLiteral("abc"), QString()},
        // The characters counted need not stand in front.
        {QStringLiteral("12.50 kr"), QStringLiteral("50 kr")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(App::removeCurrency(c.in), c.out) << c.in.toStdString();
}

TEST_F(AppStartup, DefaultProjectOpensOnlyWhenItsFileExists)
{
    const QString data = testsupport::makeTempFolder(QStringLiteral("data"));
    PrefsModule::defaultFile = platform::child(data, QStringLiteral("Acme - Site"));
    app->openDefaultFile();
    EXPECT_TRUE(fakeServices().messages.isEmpty());

    testsupport::writeFile(PrefsModule::defaultFile, "x\n");
    app->openDefaultFile();
    // The project reader was asked to open it, and found it damaged.
    EXPECT_EQ(testsupport::openDamagedFileNotices(), QStringList{PrefsModule::defaultFile});

    fakeServices().messages.clear();
    PrefsModule::defaultFile.clear();
    app->openDefaultFile();
    EXPECT_TRUE(fakeServices().messages.isEmpty());
}

TEST_F(AppStartup, OpenDocumentOpensExistingFilesOnlyAndSaysWhy)
{
    const QString data = testsupport::makeTempFolder(QStringLiteral("docs"));
    app->Event_OpenDocument(platform::child(data, QStringLiteral("missing")));
    app->Event_OpenDocument(data);
    testsupport::writeFile(platform::child(data, QStringLiteral("A - B")), "x\n");
    app->Event_OpenDocument(platform::child(data, QStringLiteral("A - B")));
    // The missing file and the folder are told; the damaged project file
    // gets its notice.
    EXPECT_EQ(fakeServices().messages, QStringList(2, QStringLiteral("This project could not be opened.")));
    EXPECT_EQ(testsupport::openDamagedFileNotices(), QStringList{platform::child(data, QStringLiteral("A - B"))});
    EXPECT_TRUE(Globals::logWins.isEmpty());
}

TEST_F(AppStartup, HelpPagesWithoutABrowserAreTold)
{
    fakeServices().openUrlFails = true;
    app->HelpUsersGuide_Action();
    app->HelpSupportForum_Action();
    ASSERT_EQ(fakeServices().messages.size(), 2);
    EXPECT_EQ(fakeServices().messages.first(), QStringLiteral("The User's Guide could not be opened."));
    EXPECT_EQ(fakeServices().openedUrls.size(), 2);
    fakeServices().openUrlFails = false;
    app->HelpUsersGuide_Action();
    EXPECT_EQ(fakeServices().messages.size(), 2);
}

TEST_F(AppStartup, ReopenShowsTheManagerWhereNothingButGettingStartedIsOpen)
{
    // "Getting Started" left alone (the Manager closed by its close box)
    // is no way into the application: a second start brings the Manager
    // back. Any other window is one.
    const struct {
        const char* what;
        bool gettingStarted;
        bool other;
        bool managerShown;
    } cases[] = {
        {"no window", false, false, true},
        {"another window", false, true, false},
        {"Getting Started alone", true, false, true},
        {"Getting Started and another window", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.gettingStarted)
            platform::single<ClientMessageWindow>()->show();
        if (c.other)
            (new QMainWindow)->show(); // deleted with the others below
        if (platform::exists<projclientmanager>())
            platform::existing<projclientmanager>()->close();
        app->Event_Reopen();
        const projclientmanager* manager = platform::existing<projclientmanager>();
        EXPECT_EQ(manager && platform::isOpen(manager), c.managerShown);
        if (c.managerShown)
            EXPECT_EQ(platform::frontWindow(), manager);
        testsupport::closeAllWindows();
    }
}

TEST_F(AppStartup, UnhandledExceptionsShowTheirKindAndTheApplicationRunsOn)
{
    using namespace platform;
    const struct {
        std::function<void()> raise;
        QString message;
    } cases[] = {
        {[] { throw OutOfBoundsException(); }, QStringLiteral("An OutOfBounds exception has occured.")},
        {[] { throw NilObjectException(); }, QStringLiteral("A NilObject exception has occured.")},
        {[] { throw IllegalCastException(); }, QStringLiteral("An IllegalCast exception has occured.")},
        {[] { throw TypeMismatchException(); }, QStringLiteral("A TypeMismatch exception has occured.")},
        {[] { throw ShellNotRunningException(); },
         QStringLiteral("A ShellNotRunning exception has occured.")},
        {[] { throw UnsupportedFormatException(); },
         QStringLiteral("An UnsupportedFormat exception has occured.")},
        {[] { throw OutOfMemoryException(); }, QStringLiteral("An OutOfMemory exception has occured.")},
        {[] { throw KeyNotFoundException(); }, QStringLiteral("A KeyNotFound exception has occured.")},
        {[] { throw RegExException(); }, QStringLiteral("A RegEx exception has occured.")},
        {[] { throw RbScriptAlreadyRunningException(); },
         QStringLiteral("An RbScriptAlreadyRunning exception has occured.")},
        {[] { throw StackOverflowException(); },
         QStringLiteral("A StackOverflow exception has occured.")},
        {[] { throw std::out_of_range("list"); }, QStringLiteral("An OutOfBounds exception has occured.")},
        {[] { throw std::runtime_error("a failing file operation"); }, QString()},
    };
    for (const auto& c : cases) {
        fakeServices().messages.clear();
        // Raised inside an event handler: the event loop carries on.
        bool after = false;
        QTimer::singleShot(0, [&] { c.raise(); });
        QTimer::singleShot(0, [&] { after = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return after; }, 2000));
        const QStringList expected = c.message.isEmpty() ? QStringList() : QStringList{c.message};
        EXPECT_EQ(fakeServices().messages, expected) << c.message.toStdString();
    }
    EXPECT_TRUE(app->Event_UnhandledException(std::runtime_error("x")));
}


TEST_F(AppStartup, AProjectHandedOverDuringANoticeOpensAtTheNextStartAfterALogout)
{
    // A later start hands a project over while the start-up shows a notice
    // (the data folder set is gone), and is told it was taken; the logout
    // comes before the notice is answered. Nothing opens now, and nothing
    // is lost: the next start tells so and opens it.
    const QByteArray project =
        testsupport::readFile(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("data/projectfile/full_project"));
    ASSERT_FALSE(project.isEmpty());
    const QString path = platform::child(testsupport::makeTempFolder(QStringLiteral("handed")),
                                         QStringLiteral("Acme - Website"));
    testsupport::writeFile(path, project);
    PrefsModule::gDataFolder = testsupport::makeTempFolder(QStringLiteral("gone")) + QStringLiteral("/x");
    storePrefs();
    fakeServices().duringMessage = [&] {
        fakeServices().duringMessage = nullptr;
        app->Event_HandOver({path});
        app->Event_Terminate();
    };
    app->Event_Open();
    app->startUpDone({});
    EXPECT_TRUE(Globals::logWins.isEmpty());

    // The next start.
    nextStart();
    ASSERT_EQ(Globals::logWins.size(), 1);
    EXPECT_EQ(QFileInfo(Globals::logWins.first()->myProjectFile).fileName(), QStringLiteral("Acme - Website"));
    EXPECT_TRUE(fakeServices().messages.contains(
        QStringLiteral("Hourvane ended before it could open a project it was given.")))
        << fakeServices().messages.join(" | ").toStdString();
    // Once.
    testsupport::deleteProjectWindows();
    app.reset();
    app = std::make_unique<App>();
    fakeServices().messages.clear();
    app->Event_Open();
    app->startUpDone({});
    EXPECT_TRUE(std::none_of(Globals::logWins.begin(), Globals::logWins.end(),
                             [](const QPointer<logWindow>& w) { return w && !w->isClosed(); }))
        << fakeServices().messages.join(" | ").toStdString();
    testsupport::deleteProjectWindows();
}

TEST_F(AppStartup, ProjectsHandedOverTogetherAreKeptWhenALogoutComesWhileTheFirstOneAsks)
{
    // A file manager hands over three projects at once, and is told they
    // were taken. The first one asks (another computer times it) or tells
    // (it is gone), and the logout comes before the answer: the two still
    // waiting open at the next start, never lost.
    const QByteArray project =
        testsupport::readFile(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("data/projectfile/full_project"));
    ASSERT_FALSE(project.isEmpty());
    const QString folder = testsupport::makeTempFolder(QStringLiteral("handed-together"));
    const QString timed = platform::child(folder, QStringLiteral("Acme - Timed"));
    projectfile::ProjectData d;
    d.rate = QStringLiteral("60.00");
    projectfile::Row r = projectfile::emptyRow(projectfile::kSessionColumns);
    r.cells[projectfile::sessionCol::Date] = QStringLiteral("2026-12-13");
    r.cells[projectfile::sessionCol::Start] = QStringLiteral("9:00 AM");
    r.cells[projectfile::sessionCol::Minutes] = QStringLiteral("10");
    d.sessions << r;
    d.running = {{0, {QStringLiteral("desk"), QStringLiteral("100-1")}}};
    ASSERT_TRUE(platform::writeLines(timed, projectfile::writeProjectLines(d)));
    for (const bool asks : {true, false}) {
        SCOPED_TRACE(asks ? "the first one asks" : "the first one is gone");
        // Projects of their own for each case: one kept and opened is told
        // once.
        const QString second =
            platform::child(folder, asks ? QStringLiteral("Acme - Second") : QStringLiteral("Acme - Fourth"));
        const QString third =
            platform::child(folder, asks ? QStringLiteral("Acme - Third") : QStringLiteral("Acme - Fifth"));
        testsupport::writeFile(second, project);
        testsupport::writeFile(third, project);
        testsupport::deleteProjectWindows();
        nextStart();
        testsupport::deleteProjectWindows();
        fakeServices().messages.clear();
        fakeServices().questions.clear();
        fakeServices().runsGoingOn = {QStringLiteral("100-1")};
        const auto logout = [&] {
            fakeServices().duringQuestion = nullptr;
            fakeServices().duringMessage = nullptr;
            app->Event_Terminate();
        };
        (asks ? fakeServices().duringQuestion : fakeServices().duringMessage) = logout;
        app->Event_HandOver({asks ? timed : platform::child(folder, QStringLiteral("Acme - Gone")), second, third});
        fakeServices().duringQuestion = nullptr;
        fakeServices().duringMessage = nullptr;
        fakeServices().runsGoingOn.clear();
        EXPECT_EQ(fakeServices().questions.size() + fakeServices().messages.size(), 1);

        // The next start opens the two.
        testsupport::deleteProjectWindows();
        nextStart();
        QStringList opened;
        for (const QPointer<logWindow>& w : Globals::logWins)
            if (w && !w->isClosed())
                opened << QFileInfo(w->myProjectFile).fileName();
        opened.sort();
        QStringList handed{QFileInfo(second).fileName(), QFileInfo(third).fileName()};
        handed.sort();
        EXPECT_EQ(opened, handed)
            << fakeServices().messages.join(" | ").toStdString();
    }
    testsupport::deleteProjectWindows();
}

// Puts the stand-ins for disks that cannot be written, and the spare
// folders, back as a run has them, however a test ends.
struct NoticesAsTheyAre {
    ~NoticesAsTheyAre()
    {
        keptNotices::setUnwritableForTests(QString());
        keptNotices::setSpareFolders({});
        platform::setUnreadableForTests({});
    }
};

TEST_F(AppStartup, KeptNoticesThatCannotBeReadAreSetAsideAndToldOnce)
{
    // "Hourvane Notices" damaged (its first line not its title): kept
    // beside under a name of its own, the user told once, and the notices
    // that come later are kept and shown again.
    const QString file = keptNotices::file();
    const QString aside = file + QStringLiteral(" (unreadable)");
    for (const bool keptFirst : {true, false}) {
        SCOPED_TRACE(keptFirst ? "a notice kept as the application ends" : "the next start");
        QFile::remove(aside);
        testsupport::writeFile(file, "Hourvane Notic\nsomething else\n");
        fakeServices().messages.clear();
        if (keptFirst)
            EXPECT_TRUE(keptNotices::keepForNextStart(QStringLiteral("A later notice"), QString()));
        keptNotices::tellKept();
        QStringList expected{QStringLiteral("Notices kept from an earlier run could not be read.")};
        if (keptFirst)
            expected << QStringLiteral("A later notice");
        EXPECT_EQ(fakeServices().messages, expected);
        EXPECT_EQ(testsupport::readFile(aside), QByteArray("Hourvane Notic\nsomething else\n"));
        fakeServices().messages.clear();
        keptNotices::tellKept();
        EXPECT_TRUE(fakeServices().messages.isEmpty());
    }
}

TEST_F(AppStartup, KeptNoticesThatCannotBeWrittenAreToldOnceMoreAtMost)
{
    NoticesAsTheyAre after;
    // "Hourvane Notices" on a disk that will not let go of it (read-only):
    // its notices show once, with the reason they stay in the file, and not
    // again at every later start; once the file can be written it is
    // emptied without telling them a third time.
    QTemporaryDir lockFolder;
    ASSERT_TRUE(keptNotices::keepForNextStart(QStringLiteral("A notice"), QStringLiteral("its detail")));
    ASSERT_TRUE(keptNotices::keepToOpen(QStringLiteral("/nowhere/Acme - Site")));
    keptNotices::setUnwritableForTests(QStringLiteral("Read-only file system"));
    keptNotices::setSpareFolders({{lockFolder.path() + QStringLiteral("/gone"), true}, {lockFolder.path(), true}});
    fakeServices().takeMessages();
    QStringList opened;
    const auto open = [&opened](const QString& path) { opened << path; };

    keptNotices::tellKept(open);
    const QStringList told = fakeServices().takeMessages();
    ASSERT_EQ(told.size(), 3) << told.join(" | ").toStdString();
    EXPECT_EQ(told.at(0), QStringLiteral("A notice\nits detail"));
    EXPECT_TRUE(told.at(2).startsWith(QStringLiteral("The notices just shown could not be removed")));
    EXPECT_TRUE(told.at(2).contains(QStringLiteral("Read-only file system")));
    EXPECT_TRUE(told.at(2).contains(QStringLiteral("not shown again")));
    EXPECT_EQ(opened, QStringList{QStringLiteral("/nowhere/Acme - Site")});
    ASSERT_EQ(keptNotices::kept().size(), 2);

    for (int start = 0; start < 2; ++start) {
        keptNotices::tellKept(open);
        EXPECT_TRUE(fakeServices().takeMessages().isEmpty());
    }
    EXPECT_EQ(opened.size(), 1);

    // Written again: the notices told are dropped, silently.
    keptNotices::setUnwritableForTests(QString());
    keptNotices::tellKept(open);
    EXPECT_TRUE(fakeServices().takeMessages().isEmpty());
    EXPECT_TRUE(keptNotices::kept().isEmpty());
    EXPECT_TRUE(QDir(lockFolder.path()).entryList(QDir::Files).isEmpty());

    // Where nothing can remember them, the user learns they show again.
    ASSERT_TRUE(keptNotices::keepForNextStart(QStringLiteral("A notice"), QString()));
    keptNotices::setUnwritableForTests(QStringLiteral("Read-only file system"),
                                       {platform::applicationSupportFolder()});
    keptNotices::setSpareFolders({});
    keptNotices::tellKept(open);
    const QStringList again = fakeServices().takeMessages();
    ASSERT_EQ(again.size(), 2);
    EXPECT_TRUE(again.at(1).contains(QStringLiteral("again at every start")));
    keptNotices::setUnwritableForTests(QString());
}

TEST_F(AppStartup, KeptNoticesWrittenAgainAfterTheUserRemovedThemShowAgain)
{
    NoticesAsTheyAre after;
    // Told on a read-only disk and remembered as told; the disk writable
    // again, the user removed the file as the message asked; a later
    // ending keeps the same project again, the same bytes: the next start
    // shows it, and the project opens.
    QTemporaryDir lockFolder;
    keptNotices::setSpareFolders({{lockFolder.path(), true}});
    ASSERT_TRUE(keptNotices::keepToOpen(QStringLiteral("/nowhere/Acme - Site")));
    const QByteArray bytes = testsupport::readFile(keptNotices::file());
    keptNotices::setUnwritableForTests(QStringLiteral("Read-only file system"));
    fakeServices().takeMessages();
    QStringList opened;
    const auto open = [&opened](const QString& path) { opened << path; };
    keptNotices::tellKept(open);
    EXPECT_EQ(fakeServices().takeMessages().size(), 2);
    EXPECT_EQ(opened.size(), 1);

    keptNotices::setUnwritableForTests(QString());
    ASSERT_TRUE(QFile::remove(keptNotices::file()));
    QTest::qWait(20);
    ASSERT_TRUE(keptNotices::keepToOpen(QStringLiteral("/nowhere/Acme - Site")));
    ASSERT_EQ(testsupport::readFile(keptNotices::file()), bytes);
    keptNotices::tellKept(open);
    EXPECT_EQ(fakeServices().takeMessages(),
              QStringList{QStringLiteral("Hourvane ended before it could open a project it was given.\n"
                                         "\"/nowhere/Acme - Site\" opens now.")});
    EXPECT_EQ(opened.size(), 2);
    EXPECT_TRUE(keptNotices::kept().isEmpty());
    keptNotices::setSpareFolders({});
}

TEST_F(AppStartup, AnUnreadableNoticesFileIsSetAsideAndWhatAnEndingKeepsIsNotLost)
{
    NoticesAsTheyAre after;
    // "Hourvane Notices" the user may not read (mode 000, or root's left by
    // a start as root with the user's HOME): set aside, told once, and a
    // project handed over as the application ended is kept all the same,
    // and opens at the next start.
    const QString file = keptNotices::file();
    const QString aside = file + QStringLiteral(" (unreadable)");
    testsupport::writeFile(file, "Hourvane Notices\nnot for the user\n");
    platform::setUnreadableForTests({file});
    const bool keptToOpen = keptNotices::keepToOpen(QStringLiteral("/nowhere/Acme - Site"));
    platform::setUnreadableForTests({});
    ASSERT_TRUE(keptToOpen);
    EXPECT_EQ(testsupport::readFile(aside), QByteArray("Hourvane Notices\nnot for the user\n"));
    fakeServices().takeMessages();
    QStringList opened;
    const auto open = [&opened](const QString& path) { opened << path; };
    keptNotices::tellKept(open);
    const QStringList told = fakeServices().takeMessages();
    ASSERT_EQ(told.size(), 2) << told.join(" | ").toStdString();
    EXPECT_TRUE(told.at(0).startsWith(QStringLiteral("Notices kept from an earlier run could not be read.")));
    EXPECT_TRUE(told.at(0).contains(aside)) << told.at(0).toStdString();
    EXPECT_EQ(opened, QStringList{QStringLiteral("/nowhere/Acme - Site")});
    keptNotices::tellKept(open);
    EXPECT_TRUE(fakeServices().takeMessages().isEmpty());
    EXPECT_EQ(opened.size(), 1);

    // Found so at the start, with nothing kept since: told once too.
    QFile::remove(aside);
    testsupport::writeFile(file, "Hourvane Notices\nnot for the user\n");
    platform::setUnreadableForTests({file});
    keptNotices::tellKept(open);
    platform::setUnreadableForTests({});
    EXPECT_EQ(fakeServices().takeMessages().size(), 1);
    EXPECT_TRUE(QFileInfo::exists(aside));
    keptNotices::tellKept(open);
    EXPECT_TRUE(fakeServices().takeMessages().isEmpty());

    // Where it cannot even be set aside (its folder read-only), what an
    // ending keeps goes beside the lock, and opens at the next start; the
    // file that stays is told too.
    QFile::remove(aside);
    QTemporaryDir lockFolder;
    testsupport::writeFile(file, "Hourvane Notices\nnot for the user\n");
    platform::setUnreadableForTests({file});
    keptNotices::setUnwritableForTests(QStringLiteral("Read-only file system"), {platform::applicationSupportFolder()});
    keptNotices::setSpareFolders({{lockFolder.path(), true}});
    ASSERT_TRUE(keptNotices::keepToOpen(QStringLiteral("/nowhere/Bolt - Roof")));
    EXPECT_FALSE(QFileInfo::exists(aside));
    EXPECT_EQ(testsupport::readFile(file), QByteArray("Hourvane Notices\nnot for the user\n"));
    keptNotices::tellKept(open);
    const QStringList both = fakeServices().takeMessages();
    ASSERT_EQ(both.size(), 2) << both.join(" | ").toStdString();
    EXPECT_TRUE(both.at(0).startsWith(QStringLiteral("Notices kept from an earlier run could not be read.")));
    EXPECT_TRUE(both.at(1).startsWith(QStringLiteral("Hourvane ended before it could open a project")));
    EXPECT_EQ(opened.last(), QStringLiteral("/nowhere/Bolt - Roof"));
    // Of the lock's folder only the memory that the file that stays was told.
    EXPECT_EQ(QDir(lockFolder.path()).entryList(QDir::Files), QStringList{QStringLiteral("Hourvane Notices Told")});
    QFile::remove(file);
}

TEST_F(AppStartup, AnUnreadableNoticesFileThatCannotBeSetAsideIsToldAtTheStartThatMeetsIt)
{
    NoticesAsTheyAre after;
    // "Hourvane Notices" the user may not read (mode 000, or root's) in a
    // folder that cannot be written (read-only): it cannot be set aside,
    // and stays as it is. The start that meets it says so, naming it and
    // why it stays; not again while it stays as it is. Once the user can
    // read it, its notices show.
    QTemporaryDir lockFolder;
    keptNotices::setSpareFolders({{lockFolder.path(), true}});
    ASSERT_TRUE(keptNotices::keepForNextStart(QStringLiteral("A notice"), QStringLiteral("its detail")));
    const QString file = keptNotices::file();
    const QByteArray bytes = testsupport::readFile(file);
    platform::setUnreadableForTests({file});
    keptNotices::setUnwritableForTests(QStringLiteral("Read-only file system"), {platform::applicationSupportFolder()});
    fakeServices().takeMessages();
    keptNotices::tellKept();
    const QStringList told = fakeServices().takeMessages();
    ASSERT_EQ(told.size(), 1) << told.join(" | ").toStdString();
    EXPECT_TRUE(told.at(0).startsWith(QStringLiteral("Notices kept from an earlier run could not be read.")))
        << told.at(0).toStdString();
    EXPECT_TRUE(told.at(0).contains(file)) << told.at(0).toStdString();
    EXPECT_TRUE(told.at(0).contains(QStringLiteral("Read-only file system"))) << told.at(0).toStdString();
    EXPECT_EQ(testsupport::readFile(file), bytes);
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(" (unreadable)")));
    keptNotices::tellKept();
    EXPECT_TRUE(fakeServices().takeMessages().isEmpty());

    // The user mended its mode: its notice shows, once.
    platform::setUnreadableForTests({});
    keptNotices::setUnwritableForTests(QString());
    keptNotices::tellKept();
    EXPECT_EQ(fakeServices().takeMessages(), QStringList{QStringLiteral("A notice\nits detail")});
    keptNotices::tellKept();
    EXPECT_TRUE(fakeServices().takeMessages().isEmpty());
    EXPECT_TRUE(keptNotices::kept().isEmpty());
}

TEST_F(AppStartup, KeptNoticesSayTrulyWhetherTheyShowAgain)
{
    NoticesAsTheyAre after;
    // The notices file, Application Support and the lasting lock folder
    // read-only: the memory that they were shown can stand only in the
    // login's runtime folder (emptied at a logout), or nowhere. The words
    // say so, and what they say comes true.
    QTemporaryDir lasting;
    QTemporaryDir runtime;
    const QString support = platform::applicationSupportFolder();
    const QString why = QStringLiteral("Read-only file system");
    ASSERT_TRUE(keptNotices::keepForNextStart(QStringLiteral("A notice"), QString()));
    keptNotices::setUnwritableForTests(why, {support, lasting.path()});
    keptNotices::setSpareFolders({{runtime.path(), false}, {lasting.path(), true}});
    fakeServices().takeMessages();
    keptNotices::tellKept();
    QStringList told = fakeServices().takeMessages();
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told.at(1).contains(QStringLiteral("before you log in anew"))) << told.at(1).toStdString();
    EXPECT_FALSE(told.at(1).contains(QStringLiteral("while the file stays"))) << told.at(1).toStdString();
    keptNotices::tellKept();
    EXPECT_TRUE(fakeServices().takeMessages().isEmpty()) << "not again during this login";
    // A new login: the runtime folder starts empty.
    const auto newLogin = [&runtime] {
        for (const QString& name : QDir(runtime.path()).entryList(QDir::Files))
            QFile::remove(runtime.path() + u'/' + name);
    };
    newLogin();
    keptNotices::tellKept();
    EXPECT_EQ(fakeServices().takeMessages().size(), 2) << "once more after a new login";

    // Nowhere at all: every start shows them, and says so.
    newLogin();
    keptNotices::setUnwritableForTests(why, {support, lasting.path(), runtime.path()});
    for (int start = 0; start < 3; ++start) {
        keptNotices::tellKept();
        told = fakeServices().takeMessages();
        ASSERT_EQ(told.size(), 2);
        EXPECT_TRUE(told.at(1).contains(QStringLiteral("again at every start"))) << told.at(1).toStdString();
    }

    // Only the file itself read-only: remembered beside it, for good.
    keptNotices::setUnwritableForTests(why);
    keptNotices::setSpareFolders({});
    keptNotices::tellKept();
    told = fakeServices().takeMessages();
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told.at(1).contains(QStringLiteral("while the file stays as it is"))) << told.at(1).toStdString();
    keptNotices::tellKept();
    EXPECT_TRUE(fakeServices().takeMessages().isEmpty());
    keptNotices::setUnwritableForTests(QString());
    keptNotices::tellKept();
    EXPECT_TRUE(fakeServices().takeMessages().isEmpty());
    EXPECT_TRUE(keptNotices::kept().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(platform::child(support, QStringLiteral("Hourvane Notices Told"))));
}

} // namespace

// ---- a crash on one computer, what windows promised beside it ----------------------------

namespace {

class CrashAtStart : public AppStartTest {
protected:
    void TearDown() override
    {
        testsupport::deleteProjectWindows();
        app.reset();
    }
    static QString pathOf(const QString& name) { return platform::child(PrefsModule::gDataFolder, name); }
    static void write(const QString& name, const QStringList& expenses)
    {
        projectfile::ProjectData d;
        d.rate = QStringLiteral("60.00");
        d.status = QStringLiteral("Begun");
        for (const QString& e : expenses) {
            projectfile::Row r = projectfile::emptyRow(projectfile::kExpenseColumns);
            r.cells[projectfile::itemCol::Date] = QStringLiteral("2026-12-12");
            r.cells[projectfile::itemCol::Description] = e;
            r.cells[projectfile::itemCol::Amount] = QStringLiteral("5.00");
            d.expenses << r;
        }
        ASSERT_TRUE(platform::writeLines(pathOf(name), projectfile::writeProjectLines(d, App::projectWriteOptions())));
    }
    static QStringList expensesOf(const QString& name)
    {
        QStringList out;
        for (const projectfile::Row& r : projectfile::readProjectFile(pathOf(name), App::projectReadOptions()).expenses)
            out << r.cells[projectfile::itemCol::Description];
        out.sort();
        return out;
    }
};

} // namespace

// One computer: "Acme - Night" is timed when the application crashes. Beside
// it, another project's window had closed waiting for the file of a rename
// ("Acme - Old" renamed "Acme - New" by another copy): nothing promised at
// all, the file not come yet, or the file come, the promise done at this
// start first. The session is told once at the next start, naming its own
// project, and booked there; nothing says a project could not be opened;
// what was promised is done where its file has come, and waits otherwise.
TEST_F(CrashAtStart, ASessionLeftRunningIsToldInItsProjectWhateverWasPromisedBesideIt)
{
    enum class Beside { Nothing, FileNotCome, FileCome };
    const std::pair<Beside, const char*> cases[] = {{Beside::Nothing, "nothing promised"},
                                                    {Beside::FileNotCome, "a promise whose file has not come"},
                                                    {Beside::FileCome, "a promise whose file has come"}};
    const QString night = QStringLiteral("Acme - Night");
    const QString old = QStringLiteral("Acme - Old");
    const QString renamed = QStringLiteral("Acme - New");
    for (const auto& [beside, what] : cases) {
        SCOPED_TRACE(what);
        testsupport::deleteProjectWindows();
        for (const QString& name : {night, old, renamed})
            QFile::remove(pathOf(name));
        QFile::remove(projectfile::promisesFilePath(PrefsModule::gDataFolder));
        QFile::remove(projectfile::historyFilePath(PrefsModule::gDataFolder));
        if (beside != Beside::Nothing) {
            // The version the rename moved, and what the window kept since.
            write(renamed, {QStringLiteral("Fonts")});
            const QStringList moved = platform::readLines(pathOf(renamed));
            if (beside == Beside::FileNotCome)
                QFile::remove(pathOf(renamed));
            write(old, {QStringLiteral("Fonts"), QStringLiteral("Parking")});
            projectfile::ProjectEvent event = projectfile::newEvent(projectfile::EventKind::Renamed, old, renamed);
            event.sum = platform::bytesSum(platform::linesBytes(moved));
            ASSERT_EQ(projectfile::recordProjectEvents(PrefsModule::gDataFolder, {event}), QString());
            projectfile::Promise p = projectfile::newPromise();
            p.project = old;
            p.file = old;
            p.fileSum = platform::fileSum(pathOf(old));
            p.base = moved;
            p.baseSum = event.sum;
            p.baseCheck = event.sum;
            ASSERT_EQ(projectfile::keepPromise(PrefsModule::gDataFolder, p), QString());
        }
        write(night, {});
        logWindow* w = app->displayProject(pathOf(night));
        ASSERT_NE(w, nullptr);
        fakeServices().clock = QDateTime(QDate(2026, 12, 13), QTime(9, 0));
        w->startSession();
        fakeServices().clock = fakeServices().clock.addSecs(30 * 60);
        w->AutoSaveTimer_Action();
        fakeServices().clock = fakeServices().clock.addSecs(4 * 60);
        delete w; // the process ends: no stop, no close, no save

        fakeServices().messages.clear();
        start();
        const QStringList told = fakeServices().messages;
        EXPECT_EQ(told.filter(QStringLiteral("was still running when Hourvane ended")),
                  testsupport::leftRunningNotices({night}))
            << told.join(u'\n').toStdString();
        EXPECT_FALSE(told.join(u'\n').contains(QStringLiteral("could not be opened"))) << told.join(u'\n').toStdString();
        const projectfile::ProjectData d = projectfile::readProjectFile(pathOf(night), App::projectReadOptions());
        EXPECT_TRUE(d.running.isEmpty());
        ASSERT_EQ(d.sessions.size(), 1);
        EXPECT_EQ(d.sessions[0].cells[projectfile::sessionCol::Minutes], QStringLiteral("30"));
        switch (beside) {
        case Beside::Nothing:
            break;
        case Beside::FileNotCome:
            EXPECT_EQ(projectfile::readPromises(PrefsModule::gDataFolder).size(), 1);
            EXPECT_EQ(expensesOf(old), (QStringList{QStringLiteral("Fonts"), QStringLiteral("Parking")}));
            break;
        case Beside::FileCome:
            EXPECT_TRUE(projectfile::readPromises(PrefsModule::gDataFolder).isEmpty());
            EXPECT_FALSE(QFileInfo::exists(pathOf(old)));
            EXPECT_EQ(expensesOf(renamed), (QStringList{QStringLiteral("Fonts"), QStringLiteral("Parking")}));
            break;
        }
    }
}
