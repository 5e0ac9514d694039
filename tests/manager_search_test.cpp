// Finding projects: the name and content scans, the Find window and the
// filter of the manager's project list.

#include "FakeServices.h"
#include "TestSupport.h"

#include "manager/projclientmanager.h"
#include "manager/searchWindow.h"

#include "projectwindow/controls/FileLister.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include "platform/Files.h"
#include "platform/ListBox.h"
#include "platform/Windows.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The word "Projects" in the folder's name is needed by the list filter test, which
        // searches for a word that occurs in the path but in no project name.
        folder = testsupport::makeTempFolder("Hourvane Projects");
        PrefsModule::gDataFolder = folder;
        // The files are chosen so that name and content hits never overlap: two have "acme" in the
        // name only, "Bolt - Site" has it in the text only.
        testsupport::writeFile(platform::child(folder, "ACME - Logo"), "Logo work\n#@#\nBegun\n");
        testsupport::writeFile(platform::child(folder, "Acme - Website"), "Pages\n#@#\nPaid\n");
        testsupport::writeFile(platform::child(folder, "Bolt - Site"), "acme visit\n#@#\nBegun\n");
        testsupport::writeFile(platform::child(folder, ".Acme - Hidden"), "acme\n");
        // The side files, the hidden file and the folder below all contain "acme" in their name or
        // text, so any of them would show up as an extra hit if a scan let it in.
        for (const char* side : {"Hourvane Client Data", "StatusList", "RecentProjects"})
            testsupport::writeFile(platform::child(folder, side), "acme - x\t#@#\n");
        QDir(folder).mkdir("Acme - Folder");
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<searchWindow*>(w) || qobject_cast<projclientmanager*>(w))
                w->close();
        // Deferred deletions normally wait for an event loop. Sending them here carries them out
        // before the next test asks for its windows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static QStringList names(const std::vector<projectSearch::Found>& found)
    {
        QStringList out;
        for (const auto& f : found)
            out << f.name;
        return out;
    }
    static QStringList rows(platform::ListBox* list)
    {
        QStringList out;
        for (int r = 0; r < list->ListCount(); ++r)
            out << list->Cell(r, 0);
        return out;
    }
    QString folder;
};

} // namespace

TEST_F(SearchTest, ScansByNameAndByContentSkipSideFilesAndHiddenOnes)
{
    using namespace projectSearch;
    EXPECT_EQ(names(searchNames(folder, "acme")), (QStringList{"ACME - Logo", "Acme - Website"}));
    // The spaces belong to the search text and are not trimmed. The folder "Acme - Folder" matches
    // as well but is not listed, because it is no file.
    EXPECT_EQ(names(searchNames(folder, " - ")), (QStringList{"ACME - Logo", "Acme - Website", "Bolt - Site"}));
    EXPECT_EQ(names(searchContent(folder, "ACME")), QStringList{"Bolt - Site"});
    EXPECT_EQ(searchContent(folder, "#@#").size(), 3u); // text that is no visible value
    // A missing folder and a null path both give an empty result.
    EXPECT_TRUE(searchNames(platform::child(folder, "missing"), "a").empty());
    EXPECT_TRUE(searchNames(QString(), "a").empty());
}

TEST_F(SearchTest, FindWindowSearchesAndExpands)
{
    searchWindow* w = platform::single<searchWindow>();
    w->show();
    EXPECT_EQ(w->formHeight(), searchWindow::kCollapsedHeight);
    EXPECT_FALSE(w->PushButton1->isEnabled());
    w->EditField1->setText("acme");
    EXPECT_TRUE(w->PushButton1->isEnabled());
    w->PushButton1_Action();
    EXPECT_EQ(rows(w->ListBox1), (QStringList{"ACME - Logo", "Acme - Website"}));
    EXPECT_EQ(w->formHeight(), searchWindow::kExpandedHeight);

    // The same text now goes to the content scan, so the two name hits give way to the one file
    // with "acme" inside.
    w->RadioButton2->setChecked(true);
    w->PushButton1_Action();
    EXPECT_EQ(rows(w->ListBox1), QStringList{"Bolt - Site"});

    w->EditField1->setText("nothing like it");
    w->PushButton1_Action();
    // A search without hits empties the list and shows a message, but the window keeps its
    // expanded height.
    EXPECT_TRUE(rows(w->ListBox1).isEmpty());
    EXPECT_EQ(fakeServices().messages, QStringList{"No matches found"});
    EXPECT_EQ(w->formHeight(), searchWindow::kExpandedHeight);

    w->EditField1->clear();
    EXPECT_FALSE(w->PushButton1->isEnabled());
}

TEST_F(SearchTest, DoubleClickBringsAnOpenProjectForward)
{
    auto* project = new logWindow();
    project->setWindowTitle("Bolt - Site");
    project->myProjectFile = platform::child(folder, "Bolt - Site");
    // The check keeps the window from being entered twice, whether or not it is already in the
    // list.
    if (!Globals::logWins.contains(project))
        Globals::logWins.append(project);
    project->show();

    searchWindow* w = platform::single<searchWindow>();
    w->show();
    w->ListBox1_DoubleClick(); // nothing selected: nothing happens
    EXPECT_EQ(platform::frontWindow(), w);
    w->EditField1->setText("bolt");
    w->PushButton1_Action();
    // "bolt" matches one name, so row 0 is the project that is already open.
    w->ListBox1->ListIndex(0);
    w->ListBox1_DoubleClick();
    EXPECT_EQ(platform::frontWindow(), project);
    EXPECT_TRUE(fakeServices().messages.isEmpty()); // no second opening was tried
    // TearDown closes only the search and manager windows, so this one has to be deleted here.
    delete project;
}

TEST_F(SearchTest, ListFilterMatchesTheProjectNameNotTheFolderPath)
{
    projclientmanager* m = platform::single<projclientmanager>();
    m->loadList();
    ASSERT_EQ(m->ListBox1->ListCount(), 3);
    projsearch filter;
    filter.TextField1->setText("Projects"); // a word of the folder's path only
    filter.PushButton1_Action();
    EXPECT_EQ(m->ListBox1->ListCount(), 0);

    // The filter before left no rows, so the list is loaded again to give the second filter all
    // three projects.
    m->loadList();
    projsearch again;
    again.TextField1->setText("acme");
    again.PushButton1_Action();
    QStringList kept = rows(m->ListBox1);
    // Sorting makes the check independent of the list's own order. Capitals sort before small
    // letters, so "ACME" comes before "Acme".
    kept.sort();
    EXPECT_EQ(kept, (QStringList{"ACME - Logo", "Acme - Website"}));
}
