// Two projects whose names differ only in letter case ("Acme - X" and
// "acme - x") are two files and two projects: every road that finds a
// project's window finds it by the file's exact name, so neither one's
// sessions ever land in the other's file. A copy handed to the application
// under the other letter case is a project of that name.

#include "FakeServices.h"
#include "TestSupport.h"

#include "app/App.h"
#include "manager/ProjectCreation.h"
#include "manager/ProjectList.h"
#include "manager/ProjectStore.h"
#include "manager/projclientmanager.h"
#include "manager/renameProjectWindow.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectValues.h"
#include "projectwindow/controls/FileLister.h"
#include "projectwindow/logWindow.h"
#include "reports/ReportValues.h"
#include "reports/SessionReports.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"
#include "sidewindows/quickSessionWindow.h"

#include "platform/Files.h"
#include "platform/ListBox.h"
#include "platform/Windows.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

namespace sessionCol = sessionMath::sessionCol;

// The lines of a project file with one session. Only the description differs between calls, which
// lets a test tell whose session it is looking at. The cells replace the whole empty row, so their
// number and order have to match the session columns. The date 2026-12-13 is also the day the
// report test asks for.
QStringList projectLines(const QString& description)
{
    projectfile::ProjectData d;
    d.rate = "60.00";
    d.status = "In Progress";
    d.statusDate = "2026-12-01";
    projectfile::Row r = projectfile::emptyRow(projectfile::kSessionColumns);
    r.cells = {"2026-12-13", "9:00 AM", "10:00 AM", "0", "60", "60.00", "60.00", description,
               "60",         "notbilled", "",       "",  ""};
    d.sessions << r;
    return projectfile::writeProjectLines(d);
}

// The descriptions of the sessions a project file holds.
QStringList descriptions(const QString& path)
{
    projectfile::ReadInfo info;
    const projectfile::ProjectData d = projectfile::readProjectFile(path, App::projectReadOptions(), &info);
    QStringList out;
    for (const projectfile::Row& r : d.sessions)
        out << r.cells.value(sessionCol::Description);
    return out;
}

// Reads the window's list and not its file, so a session that has not been saved yet counts too.
QStringList descriptions(const logWindow* w)
{
    QStringList out;
    for (int r = 0; r < w->listbox1->ListCount(); ++r)
        out << w->listbox1->Cell(r, sessionCol::Description);
    return out;
}

// Deferred deletes are sent by name because processEvents() alone does not deliver them when no
// event loop is running; a window closed with deleteLater() would otherwise live on.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Both twins lie in one data folder, which takes a file system that tells letter case apart:
// elsewhere the second write in SetUp would land in the first file.
class CaseTwins : public ::testing::Test {
protected:
    // The App is made last, when the data folder is set and both files are in it.
    void SetUp() override
    {
        folder = testsupport::makeTempFolder(QStringLiteral("twins"));
        elsewhere = testsupport::makeTempFolder(QStringLiteral("downloads"));
        PrefsModule::gDataFolder = folder;
        projectCreation::setCurrentStatusNames(projectList::StatusNames::defaults());
        ASSERT_TRUE(platform::writeLines(upper(), projectLines("Upper work")));
        ASSERT_TRUE(platform::writeLines(lower(), projectLines("lower work")));
        app = std::make_unique<App>();
    }
    // The order matters. Project windows go first, because the loop below closes whatever
    // top-level window is left. Then the deferred deletes run while the App still exists, and only
    // after that is the App destroyed.
    void TearDown() override
    {
        // Project windows are deleted, never closed: a close would save them.
        testsupport::deleteProjectWindows();
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        settle();
        app.reset();
    }
    QString upper() const { return platform::child(folder, "Acme - X"); }
    QString lower() const { return platform::child(folder, "acme - x"); }
    // Sorted by name with capitals first, so "Acme - X" and "Hourvane Project History" come before
    // "acme - z" in the expected lists.
    QStringList folderFiles() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    // "Acme - X", open in its window.
    logWindow* openUpper()
    {
        // EXPECT and not ASSERT, since ASSERT needs a function returning void. A null window is
        // therefore handed back, and the tests assert on it themselves.
        logWindow* w = app->displayProject(upper());
        EXPECT_NE(w, nullptr);
        if (w)
            w->show(); // as the application shows it
        return w;
    }

    // "Acme - X" open in its window, and the manager with the row of
    // "acme - x" (-1 when it is not listed).
    struct Scene {
        // The tests unpack these fields by position as [w, m, row], so their order is part of the
        // contract.
        logWindow* upperWindow = nullptr;
        projclientmanager* manager = nullptr;
        int lowerRow = -1;
    };
    // The window is opened before the list is loaded, so the manager is filled while "Acme - X" is
    // already open.
    Scene openUpperBesideManager()
    {
        Scene s;
        s.upperWindow = openUpper();
        s.manager = platform::single<projclientmanager>();
        s.manager->loadList();
        // The comparison keeps letter case, so the row of "Acme - X" never matches. The default
        // mark is taken off first, or the row of a default project would be missed.
        for (int r = 0; r < s.manager->ListBox1->ListCount(); ++r)
            if (projectList::withoutDefaultMark(s.manager->ListBox1->Cell(r, 0)) == "acme - x")
                s.lowerRow = r;
        return s;
    }

    // Files in elsewhere are outside the data folder, like a copy the user received from
    // somewhere.
    QString folder, elsewhere;
    std::unique_ptr<App> app;
};

} // namespace

// The window of "Acme - X" is saved after its twin was renamed. Had the rename taken that window
// along, this save would write "Upper work" into "acme - z"; instead both files keep their own
// session.
TEST_F(CaseTwins, RenamingOneLeavesTheOtherOpenWindowAndItsFileAlone)
{
    const auto [w, m, row] = openUpperBesideManager();
    ASSERT_NE(w, nullptr);
    ASSERT_GE(row, 0);
    renameProjectWindow* d = platform::single<renameProjectWindow>();
    d->prepare(m->ListBox1->Cell(row, 0), m->ListBox1->Cell(row, 1));
    // Only the part after " - " is typed: "z" turns "acme - x" into "acme - z".
    d->EditField1->setText("z");
    ASSERT_TRUE(d->PushButton1_Action());

    EXPECT_EQ(w->windowTitle(), "Acme - X");
    ASSERT_TRUE(w->saveTheData());
    EXPECT_EQ(folderFiles(), (QStringList{"Acme - X", "Hourvane Project History", "acme - z"}));
    EXPECT_EQ(descriptions(upper()), QStringList{"Upper work"});
    EXPECT_EQ(descriptions(platform::child(folder, "acme - z")), QStringList{"lower work"});
}

TEST_F(CaseTwins, AQuickSessionGoesToTheProjectChosenAndNoOther)
{
    logWindow* w = openUpper();
    ASSERT_NE(w, nullptr);
    quickSessionWindow* qs = quickSessionWindow::showQuickSession();
    // The timer's slot is called directly, so the test does not wait for real time to pass.
    for (int i = 0; i < 60; ++i)
        qs->AddtoRecentTimer_Action();
    qs->AutoButton1_Action();
    // Exact and with letter case, so that "Acme - X" cannot be picked by mistake. The index must
    // be above 0: -1 means not found, and the first entry is not the project looked for either.
    const int choice = qs->PopupMenu1->findText("acme - x", Qt::MatchExactly | Qt::MatchCaseSensitive);
    ASSERT_GT(choice, 0);
    qs->PopupMenu1->setCurrentIndex(choice);
    ASSERT_TRUE(qs->PushButton3_Action());
    settle();

    EXPECT_EQ(descriptions(w), QStringList{"Upper work"});
    // Choosing the project has opened a window for it. That window holds two sessions, "lower
    // work" and the new one, while the other still holds one. Both are then saved and read back,
    // so a session that went astray only on saving would show as well.
    const QList<logWindow*> lowerWindows = projectStore::projectWindows(lower());
    ASSERT_EQ(lowerWindows.size(), 1);
    EXPECT_NE(lowerWindows.first(), w);
    EXPECT_EQ(lowerWindows.first()->listbox1->ListCount(), 2);
    ASSERT_TRUE(w->saveTheData());
    ASSERT_TRUE(lowerWindows.first()->saveTheData());
    EXPECT_EQ(descriptions(upper()), QStringList{"Upper work"});
    EXPECT_EQ(descriptions(lower()).size(), 2);
}

TEST_F(CaseTwins, TheManagerOpensEachAndTheReportsKeepTheirSessionsApart)
{
    const auto [w, m, row] = openUpperBesideManager();
    ASSERT_NE(w, nullptr);
    ASSERT_GE(row, 0);
    // openSelectedProjectWindow works on the selected row, so the row is selected first.
    m->ListBox1->ListIndex(row);
    logWindow* opened = m->openSelectedProjectWindow();
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(opened, w);
    EXPECT_EQ(opened->windowTitle(), "acme - x");
    EXPECT_EQ(descriptions(opened), QStringList{"lower work"});

    // The reports read the files and not the open windows. The range is the single day that
    // projectLines gives its sessions, so both files contribute one row.
    const auto values = projectfile::readAllProjectValues(reports::projectFiles(folder),
                                                          sessionReport::valueRequest({2026, 12, 13}, {2026, 12, 13}));
    // Project and description are compared as pairs: a count of two rows would also fit if the
    // sessions had changed places.
    std::vector<std::pair<QString, QString>> rows;
    for (const sessionReport::Row& r : sessionReport::sessionRows(values))
        rows.emplace_back(r.project, r.description);
    EXPECT_EQ(rows, (std::vector<std::pair<QString, QString>>{{"Acme - X", "Upper work"},
                                                              {"acme - x", "lower work"}}));
}

// ---- a copy handed over from outside the data folder ----------------------------

class CaseTwinCopy : public CaseTwins {
protected:
    // The base class writes both twins; one is removed again before a window is opened, and a file
    // of that same name is placed outside the folder.
    void SetUp() override
    {
        CaseTwins::SetUp();
        // The data folder holds "Acme - X" alone; the copy is "acme - x".
        ASSERT_TRUE(QFile::remove(lower()));
        copy = platform::child(elsewhere, "acme - x");
        ASSERT_TRUE(platform::writeLines(copy, projectLines("copy work")));
    }
    QString copy;
};

TEST_F(CaseTwinCopy, IsAskedAboutAndCancelLeavesBothFiles)
{
    // Answers are taken from a queue, so this one has to be in place before displayProject asks.
    fakeServices().answers.enqueue(1); // Cancel
    EXPECT_EQ(app->displayProject(copy), nullptr);
    ASSERT_EQ(fakeServices().questions.size(), 1);
    // The question names the project as the data folder spells it, not as the copy does.
    EXPECT_TRUE(fakeServices().questions[0].contains("\"Acme - X\"")) << qPrintable(fakeServices().questions[0]);
    EXPECT_TRUE(projectStore::projectWindows(upper()).isEmpty());
    EXPECT_EQ(folderFiles(), QStringList{"Acme - X"});
    EXPECT_EQ(descriptions(upper()), QStringList{"Upper work"});
    EXPECT_EQ(descriptions(copy), QStringList{"copy work"});
}

TEST_F(CaseTwinCopy, ReplaceTakesItInUnderTheDataFoldersName)
{
    fakeServices().answers.enqueue(0); // Replace
    logWindow* w = app->displayProject(copy);
    ASSERT_NE(w, nullptr);
    // The copy was called "acme - x", yet the window and the save use the name already in the
    // folder. Under the copy's own name the save would make a second file.
    EXPECT_EQ(w->windowTitle(), "Acme - X");
    ASSERT_TRUE(w->saveTheData());
    // One project of that name, holding the copy; never two side by side.
    EXPECT_EQ(folderFiles(), QStringList{"Acme - X"});
    EXPECT_EQ(descriptions(upper()), QStringList{"copy work"});
}

TEST_F(CaseTwinCopy, IsRefusedWhileTheProjectIsOpen)
{
    logWindow* w = openUpper();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(app->displayProject(copy), nullptr);
    // No answer was queued: an open project is not offered for replacement, the user is only told.
    // The window and its session stay as they were.
    EXPECT_EQ(fakeServices().messages, QStringList{"This project could not be opened."});
    EXPECT_EQ(projectStore::projectWindows(upper()), QList<logWindow*>{w});
    EXPECT_EQ(descriptions(w), QStringList{"Upper work"});
    EXPECT_EQ(folderFiles(), QStringList{"Acme - X"});
}

TEST_F(CaseTwins, ACopyWhoseNameHoldsALineBreakIsRefused)
{
    const QString odd = platform::child(elsewhere, "Acme - Two\nLines");
    ASSERT_TRUE(platform::writeLines(odd, projectLines("odd work")));
    EXPECT_EQ(app->displayProject(odd), nullptr);
    EXPECT_EQ(fakeServices().messages, QStringList{"This project could not be opened."});
    EXPECT_EQ(folderFiles(), (QStringList{"Acme - X", "acme - x"}));
    // topLevelWidgets() lists hidden windows as well, so a project window made and never shown
    // would be found too. The cast gives null for windows of other classes.
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<logWindow*>(top), nullptr);
}
