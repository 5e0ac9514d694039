// Entries of the data folder that are named like projects but are no
// project files (links to a pipe, to a device, to a folder or to nothing;
// names holding a line break): start-up, the manager's list and every
// report finish and list only the real projects.

#include "FakeServices.h"
#include "ReportTestSupport.h"
#include "TestSupport.h"

#include "app/App.h"
#include "app/MenuBar21.h"
#include "manager/ProjectList.h"
#include "manager/projclientmanager.h"
#include "manager/searchWindow.h"
#include "projectwindow/controls/FileLister.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/RecentProjects.h"
#include "reports/ColumnReportWindow.h"
#include "reports/ReportValues.h"
#include "reports/dailyReportWindow.h"
#include "reports/reportsWindow.h"
#include "reports/sessionsReportWindow2.h"
#include "settings/ClientStore.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"

#include "platform/Files.h"
#include "platform/ListBox.h"
#include "platform/Windows.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using testsupport::column;

// A project with one session today (the tests' today is 2026-12-13).
QStringList projectLines()
{
    // The lines come from writeProjectLines rather than from a literal, so the file has the form
    // the application itself writes. The one row runs from 9:00 to 10:00, 60 minutes at a rate of
    // 60.00, and carries the tests' today, so reports limited by date have something to find.
    projectfile::ProjectData d;
    d.rate = "60.00";
    d.status = "In Progress";
    d.statusDate = "2026-12-01";
    projectfile::Row r = projectfile::emptyRow(projectfile::kSessionColumns);
    r.cells = {"2026-12-13", "9:00 AM", "10:00 AM", "0", "60", "60.00", "60.00", "Work", "60", "notbilled", "", "", ""};
    d.sessions << r;
    return projectfile::writeProjectLines(d);
}

// Two folders keep the cases apart: data is the folder that is scanned, while elsewhere holds link
// targets that a scan can reach only by following a link out of data.
class OddEntries : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = testsupport::makeTempFolder(QStringLiteral("data"));
        elsewhere = testsupport::makeTempFolder(QStringLiteral("elsewhere"));
        ASSERT_TRUE(platform::writeLines(platform::child(data, "Acme - Site"), projectLines()));
        // A run that starts with nothing but its preferences file.
        QDir(platform::applicationSupportFolder()).removeRecursively();
        // Removing the folder clears only what is on disk. State held in the process has to be
        // reset as well, and before the App is made, or an earlier test could show through.
        PrefsModule::resetPrefsFileState();
        PrefsModule::resetClientStoreState();
        app = std::make_unique<App>();
    }
    void TearDown() override { app.reset(); }

    // The entries that are named like projects and are none.
    void addOddEntries()
    {
        // Opening a pipe for reading normally blocks until something opens it for writing, and
        // nothing here does. A scan that opened this entry would therefore hang instead of
        // failing. One pipe is reached through a link, the other lies in the data folder itself.
        const QString fifo = platform::child(elsewhere, "fifo");
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        ASSERT_EQ(::mkfifo(QFile::encodeName(platform::child(data, "Pipe - Itself")).constData(), 0600), 0);
        // Each target is a different trap: the pipe blocks, /dev/zero can be read without end, the
        // folder is no file, and the last path does not exist. A symbolic link may be made to a
        // missing target, so the last one succeeds too.
        const struct {
            const char* name;
            QString target;
        } links[] = {
            {"Pipe - Link", fifo},
            {"Zero - Link", QStringLiteral("/dev/zero")},
            {"Folder - Link", elsewhere},
            {"Gone - Link", platform::child(elsewhere, "nowhere")},
        };
        for (const auto& l : links)
            ASSERT_TRUE(QFile::link(l.target, platform::child(data, QString::fromUtf8(l.name)))) << l.name;
    }

    // Starts as a run with this data folder does.
    void startUp()
    {
        // The order matters. The folder is set before prefsLines is called, so the preferences are
        // written with it in place; then the globals are reset and Event_Open runs. The closing
        // assertion demands that the folder is data again once the opening is done.
        PrefsModule::gDataFolder = data;
        QDir().mkpath(platform::applicationSupportFolder());
        ASSERT_TRUE(platform::writeLines(PrefsModule::prefsFilePath(), PrefsModule::prefsLines()));
        SettingsStore::resetAllGlobals();
        app->Event_Open();
        ASSERT_EQ(PrefsModule::gDataFolder, data);
    }

    std::unique_ptr<App> app;
    QString data;
    QString elsewhere;
};

} // namespace

TEST_F(OddEntries, StartUpTheManagerAndEveryReportFinishWithTheRealProjectsOnly)
{
    // The odd entries must exist before startUp, so that the opening itself already meets them and
    // not just the later loads.
    addOddEntries();
    startUp();
    projclientmanager* m = platform::existing<projclientmanager>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(column(m->ListBox1, 0), QStringList{"Acme - Site"});
    // Loading again must replace the rows: the list still holds one project, not two copies of it.
    m->loadList();
    EXPECT_EQ(column(m->ListBox1, 0), QStringList{"Acme - Site"});

    EXPECT_TRUE(MenuBar21().choose(MenuBar21().find("OptionsMakeDailyReport")));
    dailyReportWindow* daily = platform::existing<dailyReportWindow>();
    ASSERT_NE(daily, nullptr);
    daily->PushButton1->click();
    // The report's reading may still be running after the click, so the list is looked at only
    // once waitForReport has returned. The other report windows below are handled the same way.
    daily->waitForReport();
    EXPECT_EQ(column(daily->ListBox1, 0), QStringList{"Acme - Site"});

    EXPECT_TRUE(MenuBar21().choose(MenuBar21().find("OptionsMakeDateRangeSessionsReport")));
    sessionsReportWindow2* range = platform::existing<sessionsReportWindow2>();
    ASSERT_NE(range, nullptr);
    // This wait comes before any click, because the window starts its first report when it is
    // opened.
    range->waitForReport();
    range->PushButton1->click(); // a second request runs as well
    range->waitForReport();
    EXPECT_EQ(column(range->ListBox1, 0), QStringList{"Acme - Site"});

    MenuBar21().choose(MenuBar21().find("OptionsMakeReport"));
    reportsWindow* client = platform::existing<reportsWindow>();
    ASSERT_NE(client, nullptr);
    client->PushButton1->click();
    client->waitForReport();
    // The size is asserted before the element is used, since indexing an empty vector would be
    // undefined. The block's project is just the part after the separator: "Acme - Site" gives
    // "Site".
    ASSERT_EQ(client->report().blocks.size(), 1u);
    EXPECT_EQ(client->report().blocks[0].project, "Site");

    EXPECT_TRUE(MenuBar21().choose(MenuBar21().find("OptionsNewReport")));
    ColumnReportWindow* overview = platform::existing<ColumnReportWindow>();
    ASSERT_NE(overview, nullptr);
    overview->waitForReport();
    EXPECT_EQ(column(overview->Listbox1, 2), QStringList{"Site"});

    // No reading is left behind to keep the process alive after Quit.
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
    // Nothing was written into what the links lead to, and they are still links.
    EXPECT_EQ(platform::itemInfo(platform::child(data, "Pipe - Link")).kind, platform::ItemKind::Link);
    // The pipe must still be reported as Other. Had a write replaced it with a plain file, the
    // kind would have changed. For the links, itemInfo describes the link itself and not its
    // target.
    EXPECT_EQ(platform::itemInfo(platform::child(elsewhere, "fifo")).kind, platform::ItemKind::Other);
    EXPECT_EQ(platform::itemInfo(platform::child(data, "Zero - Link")).kind, platform::ItemKind::Link);
}

TEST_F(OddEntries, ANameWithALineBreakIsSkippedAndToldOnce)
{
    // Both a line feed and a carriage return count as line breaks, so one file of each is written.
    // Their contents are valid, which leaves the name as the only reason to skip them.
    const QString odd = QStringLiteral("Acme - Two\nLines");
    ASSERT_TRUE(platform::writeLines(platform::child(data, odd), projectLines()));
    ASSERT_TRUE(platform::writeLines(platform::child(data, "Acme - Carriage\rReturn"), projectLines()));

    QStringList skipped;
    const std::vector<projectList::ListedFile> files = projectList::listProjectFiles(data, &skipped);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, "Acme - Site");
    // The skipped names come back sorted, not in the order of writing: "Carriage" was written
    // second but stands before "Two".
    EXPECT_EQ(skipped, (QStringList{"Acme - Carriage\rReturn", odd}));
    const QString message = projectList::skippedFilesMessage(skipped);
    EXPECT_TRUE(message.contains("line break")) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("\n\u201cAcme - Carriage\u21b5Return\u201d\n"
                                                "\u201cAcme - Two\u21b5Lines\u201d")))
        << message.toStdString();
    // The reports and the search take the same files.
    EXPECT_EQ(reports::projectFiles(data).size(), 1);
    // "Acme" occurs in all three file names, so a single hit shows that the search leaves out the
    // two odd ones.
    const std::vector<projectSearch::Found> found = projectSearch::searchNames(data, "Acme");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "Acme - Site");

    startUp();
    projclientmanager* m = platform::existing<projclientmanager>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(column(m->ListBox1, 0), QStringList{"Acme - Site"});
    // Both names are told in one message during the opening, with the same text that
    // skippedFilesMessage gave above.
    EXPECT_EQ(fakeServices().messages, QStringList{message});
    // Told once: later loads say nothing more; a new such file is told.
    m->loadList();
    m->loadList();
    EXPECT_EQ(fakeServices().messages.size(), 1);
    ASSERT_TRUE(platform::writeLines(platform::child(data, "Bob - New\nOne"), projectLines()));
    m->loadList();
    ASSERT_EQ(fakeServices().messages.size(), 2);
    // The second message names the new file alone. The two names told earlier are still skipped
    // but are not repeated.
    EXPECT_EQ(fakeServices().messages[1], projectList::skippedFilesMessage({"Bob - New\nOne"}));
}

TEST(RecentProjectsFile, ATitleWithALineBreakIsNeverEntered)
{
    const QStringList entries{"A - B", "C - D"};
    // A refused title returns the list unchanged, with nothing shortened or cleaned up. The three
    // cases are a line feed, a carriage return and the pair of both.
    for (const char* title : {"Acme - Two\nLines", "Acme - Two\rLines", "Acme - Two\r\nLines"})
        EXPECT_EQ(projectfile::withRecentProject(entries, QString::fromUtf8(title)), entries) << title;
    // An ordinary title goes to the front and the older entries move down in their order.
    EXPECT_EQ(projectfile::withRecentProject(entries, "E - F"), (QStringList{"E - F", "A - B", "C - D"}));

    const QString folder = testsupport::makeTempFolder(QStringLiteral("recent"));
    ASSERT_TRUE(projectfile::addToRecentProjects(folder, "A - B"));
    // The call returns true even though the title is not entered, so true does not mean that an
    // entry was added. Reading the file back shows that it holds the first title only.
    ASSERT_TRUE(projectfile::addToRecentProjects(folder, "Acme - Two\nLines"));
    EXPECT_EQ(projectfile::readRecentProjects(folder), QStringList{"A - B"});
}
