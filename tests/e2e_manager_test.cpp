// The first road of a new user through the project manager, end to end over
// the real windows: an empty data folder, a first client, a first project,
// its status, a new name, a new company name for its client, and its
// deletion. Each step checks the files, the manager's lists and the open
// project window together, since the pieces only meet here.

#include "FakeServices.h"
#include "TestSupport.h"

#include "manager/ProjectCreation.h"
#include "manager/ProjectList.h"
#include "manager/editClientWindow.h"
#include "manager/newClientWindow.h"
#include "manager/newProject.h"
#include "manager/projclientmanager.h"
#include "manager/renameProjectWindow.h"
#include "manager/statusPicker.h"

#include "projectwindow/controls/FileLister.h"
#include "projectwindow/logWindow.h"
#include "settings/ClientStore.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"

#include "platform/Files.h"
#include "platform/ListBox.h"
#include "platform/Windows.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

// Reads the status from the file on disk, so it can be held against what an open window or the
// manager's list shows.
QString statusLineOf(const QString& path) { return projectList::readProjectSummaryLine(path).status; }

// Gives the first column as it stands, with a default mark if there is one; rowOf is the one that
// takes the mark off before it compares.
QStringList rowNames(const projclientmanager* m)
{
    QStringList out;
    for (int r = 0; r < m->ListBox1->ListCount(); ++r)
        out << m->ListBox1->Cell(r, 0);
    return out;
}

// Gives -1 when no row has the name, so a caller that goes on to use the row has to check it.
int rowOf(const projclientmanager* m, const QString& name)
{
    for (int r = 0; r < m->ListBox1->ListCount(); ++r)
        if (projectList::withoutDefaultMark(m->ListBox1->Cell(r, 0)) == name)
            return r;
    return -1;
}

QStringList clientRows(const projclientmanager* m)
{
    QStringList out;
    for (int r = 0; r < m->ListBox2->ListCount(); ++r)
        out << m->ListBox2->Cell(r, 0);
    return out;
}

// deleteLater only posts an event, and a test has no event loop running to deliver it. Sending the
// deferred deletions here makes closed windows really go, so that a QPointer to them turns null.
void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class ManagerRoad : public ::testing::Test {
protected:
    // The clients and their count are shared by the whole program, so they are emptied here.
    // Otherwise clients left by an earlier test would show up in the manager's lists.
    void SetUp() override
    {
        folder = testsupport::makeTempFolder(QStringLiteral("road"));
        PrefsModule::gDataFolder = folder;
        PrefsModule::clientClassData.clear();
        PrefsModule::clientCount = 0;
        // What the start-up gives a data folder without a status list.
        projectCreation::setCurrentStatusNames(projectList::StatusNames::defaults());
    }
    void TearDown() override
    {
        // Project windows are deleted, never closed: a close would save them.
        testsupport::deleteProjectWindows();
        // What is still open now is closed, after the project windows are gone, and the deletions
        // this posts are carried out at once.
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        settle();
    }
    QString projectPath(const QString& name) const { return platform::child(folder, name); }
    // Lists plain files only, so subfolders do not count.
    QStringList folderFiles() const { return QDir(folder).entryList(QDir::Files); }

    QString folder;
};

} // namespace

// The steps build on each other: the manager and the project window stay open from one to the
// next, and each step starts from the names and files the last one left. A failed ASSERT ends the
// test, since the later steps would mean nothing.
TEST_F(ManagerRoad, FirstClientFirstProjectThroughToDeletion)
{
    // ---- 1. the manager over an empty folder; a first client -----------------------
    projclientmanager* m = platform::single<projclientmanager>();
    m->show();
    m->Toolbar11_Action(QStringLiteral("ClientsBtn"));
    EXPECT_EQ(m->PagePanel1->currentIndex(), 1);
    EXPECT_EQ(m->ListBox1->ListCount(), 0);
    EXPECT_EQ(m->ListBox2->ListCount(), 0);

    m->UtilityButton11_Action();
    // Guarded, because the window may be deleted once it is accepted. The check after settle()
    // allows for both a deleted window and a hidden one.
    QPointer<newClientWindow> nc = platform::existing<newClientWindow>();
    ASSERT_TRUE(nc);
    nc->EditField6->setText(QStringLiteral("Acme"));
    nc->EditField1->setText(QStringLiteral("Ann Lee"));
    nc->EditField3->setText(QStringLiteral("ann@acme.com"));
    ASSERT_TRUE(nc->PushButton1_Action());
    settle();
    EXPECT_FALSE(nc && nc->isVisible());
    EXPECT_EQ(PrefsModule::clientCount, 1);
    EXPECT_EQ(clientRows(m), QStringList{QStringLiteral("Acme")});
    EXPECT_EQ(m->cList->ListCount(), 1);
    // The client file holds one line per client, so one client must give one line.
    const QStringList clientFile = platform::readLines(PrefsModule::clientFilePath());
    ASSERT_EQ(clientFile.size(), 1);
    EXPECT_TRUE(clientFile[0].contains(QStringLiteral("Acme")));
    EXPECT_TRUE(clientFile[0].contains(QStringLiteral("ann@acme.com")));

    // ---- 2. a project for the client ------------------------------------------------
    m->Toolbar11_Action(QStringLiteral("ProjectsBtn"));
    newProject* np = platform::single<newProject>();
    // findText gives -1 for a client the menu does not list, which would clear the choice; the
    // next line catches that.
    np->PopupMenu1->setCurrentIndex(np->PopupMenu1->findText(QStringLiteral("Acme")));
    ASSERT_EQ(np->PopupMenu1->currentText(), "Acme");
    np->EditField1->setText(QStringLiteral("Site"));
    np->EditField2->setText(QStringLiteral("80"));
    QPointer<logWindow> w = np->CreateNewProject();
    settle();
    ASSERT_TRUE(w);
    const QString site = projectPath(QStringLiteral("Acme - Site"));
    EXPECT_TRUE(QFileInfo::exists(site));
    EXPECT_EQ(w->windowTitle(), "Acme - Site");
    EXPECT_EQ(statusLineOf(site), QStringLiteral("Begun"));
    EXPECT_TRUE(platform::readLines(site).contains(QStringLiteral("80.00"))); // the rate typed, as a rate is written
    // The open manager already lists it, and lists it again from the folder.
    EXPECT_EQ(rowNames(m), QStringList{QStringLiteral("Acme - Site")});
    // The first check saw the row put in at creation. Reading the folder again must give the same
    // single row, not a second one.
    m->loadList();
    ASSERT_EQ(rowNames(m), QStringList{QStringLiteral("Acme - Site")});
    // Column 2 holds the rank of the status as text. It is "0" for Begun here and becomes "3" for
    // Invoice Sent below.
    EXPECT_EQ(m->ListBox1->Cell(0, 2), "0"); // Begun ranks first
    // The window's own save agrees with the file.
    w->saveTheData();
    EXPECT_EQ(statusLineOf(site), QStringLiteral("Begun"));
    // The save must go to the same file and leave no second one with the client's name.
    EXPECT_EQ(folderFiles().filter(QStringLiteral("Acme")), QStringList{QStringLiteral("Acme - Site")});

    // ---- 3. a new status through the manager's picker --------------------------------
    m->ListBox1->ListIndex(rowOf(m, QStringLiteral("Acme - Site")));
    statusPicker* sp = platform::single<statusPicker>();
    sp->PopupMenu1->setCurrentIndex(sp->PopupMenu1->findText(QStringLiteral("Invoice Sent")));
    ASSERT_EQ(sp->PopupMenu1->currentText(), QStringLiteral("Invoice Sent"));
    sp->PushButton1_Action();
    settle();
    EXPECT_EQ(statusLineOf(site), QStringLiteral("Invoice Sent"));
    // The picker works from the manager, but the open window has to take the new status too, or
    // its next save would put the old one back. The save below tests just that.
    EXPECT_EQ(w->theStatus, QStringLiteral("Invoice Sent"));
    EXPECT_EQ(w->statusText->text(), QStringLiteral("Invoice Sent"));
    ASSERT_EQ(m->ListBox1->ListCount(), 1);
    EXPECT_EQ(m->ListBox1->Cell(0, 2), "3");
    w->saveTheData();
    EXPECT_EQ(statusLineOf(site), QStringLiteral("Invoice Sent"));

    // ---- 4. a new project name ---------------------------------------------------------
    const int row = rowOf(m, QStringLiteral("Acme - Site"));
    ASSERT_GE(row, 0);
    m->ListBox1->ListIndex(row);
    auto* rw = platform::single<renameProjectWindow>();
    // Gets the row's name and its file path; the field then offers the project's part of the name
    // without the client.
    rw->prepare(m->ListBox1->Cell(row, 0), m->ListBox1->Cell(row, 1));
    EXPECT_EQ(rw->EditField1->text(), "Site");
    rw->EditField1->setText(QStringLiteral("Website"));
    ASSERT_TRUE(rw->PushButton1_Action());
    settle();
    const QString website = projectPath(QStringLiteral("Acme - Website"));
    EXPECT_FALSE(QFileInfo::exists(site));
    EXPECT_TRUE(QFileInfo::exists(website));
    EXPECT_EQ(rowNames(m), QStringList{QStringLiteral("Acme - Website")});
    EXPECT_EQ(m->ListBox1->Cell(0, 1), website);
    // The same window must have lived through the rename, with its title, names and path changed
    // in place.
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Acme - Website");
    EXPECT_EQ(w->myProjectName, "Website");
    EXPECT_EQ(w->StaticText92->text(), "Sessions: Acme - Website");
    EXPECT_EQ(m->ListBox1->Cell(0, 2), "3"); // the status came along
    // A window that still held the old path would create the old file again here, so both paths
    // are checked after the save.
    w->saveTheData();
    EXPECT_FALSE(QFileInfo::exists(site));
    EXPECT_EQ(statusLineOf(website), QStringLiteral("Invoice Sent"));
    EXPECT_EQ(w->myProjectFile, website);

    // ---- 5. the client's company changes ------------------------------------------------
    m->Toolbar11_Action(QStringLiteral("ClientsBtn"));
    m->loadClist();
    ASSERT_EQ(m->ListBox2->ListCount(), 1);
    m->ListBox2->ListIndex(0);
    m->editClientBtn_Action();
    QPointer<editClientWindow> ec = platform::existing<editClientWindow>();
    ASSERT_TRUE(ec);
    EXPECT_EQ(ec->EditField6->text(), "Acme");
    EXPECT_EQ(ec->EditField3->text(), "ann@acme.com");
    // Changing the company touches more than the client: project files begin with the company's
    // name, so "Acme - Website" has to become "Acme Works - Website" on disk, in the lists and in
    // the open window.
    ec->EditField6->setText(QStringLiteral("Acme Works"));
    ASSERT_TRUE(ec->PushButton1_Action());
    settle();
    const QString works = projectPath(QStringLiteral("Acme Works - Website"));
    EXPECT_FALSE(QFileInfo::exists(website));
    EXPECT_TRUE(QFileInfo::exists(works));
    EXPECT_EQ(clientRows(m), QStringList{QStringLiteral("Acme Works")});
    EXPECT_TRUE(platform::readLines(PrefsModule::clientFilePath()).value(0).contains("Acme Works"));
    m->Toolbar11_Action(QStringLiteral("ProjectsBtn"));
    EXPECT_EQ(rowNames(m), QStringList{QStringLiteral("Acme Works - Website")});
    EXPECT_EQ(m->ListBox1->Cell(0, 1), works);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Acme Works - Website");
    EXPECT_EQ(w->myClientName, "Acme Works");
    EXPECT_EQ(w->myProjectFile, works);
    EXPECT_EQ(w->StaticText92->text(), "Sessions: Acme Works - Website");
    EXPECT_EQ(w->StaticText95->text(), "Invoice: Acme Works - Website");
    ASSERT_EQ(m->cList->ListCount(), 1);
    EXPECT_EQ(m->cList->Cell(0, 0), "Acme Works");
    // As after the rename, a save must not bring the old file back, and the status must still be
    // there.
    w->saveTheData();
    EXPECT_FALSE(QFileInfo::exists(website));
    EXPECT_EQ(statusLineOf(works), QStringLiteral("Invoice Sent"));

    // ---- 6. deletion ------------------------------------------------------------------
    m->ListBox1->ListIndex(rowOf(m, QStringLiteral("Acme Works - Website")));
    EXPECT_EQ(m->clientNameText->text(), "Ann Lee"); // the card of the selected project
    // Queued before the deletion, which asks for confirmation; 0 is the answer that deletes.
    fakeServices().answers.enqueue(0); // Delete
    m->deleteSelectedProjects();
    settle();
    EXPECT_FALSE(QFileInfo::exists(works));
    EXPECT_EQ(fakeServices().trashed.size(), 1);
    EXPECT_EQ(m->ListBox1->ListCount(), 0);
    // The window may be deleted already or just hidden, so both are accepted.
    EXPECT_TRUE(!w || !w->isVisible());
    // If the window is gone, w is null and this also demands that no null entry is left in the
    // list of open windows.
    EXPECT_FALSE(Globals::logWins.contains(QPointer<logWindow>(w)));
    EXPECT_TRUE(m->clientNameText->text().isEmpty()); // no card of a project gone
    // Settles once more and looks again, so that a late deletion which saved the project would be
    // noticed by its file coming back.
    settle();
    EXPECT_FALSE(QFileInfo::exists(works));
    EXPECT_TRUE(folderFiles().filter(QStringLiteral("Acme")).isEmpty()) << qPrintable(folderFiles().join(", "));
}
