// The stored project browser, its read-only project view with the view's
// Import button, and the damaged file notice.

#include "ExchangeTestData.h"
#include "FakeServices.h"

#include "app/MenuBar21.h"
#include "exchange/CustomImportWindow.h"
#include "exchange/ProjectMergeWindow.h"
#include "exchange/corruptWindow.h"
#include "exchange/dataUpdateWindow.h"
#include "exchange/importProjectWindow.h"
#include "manager/ProjectList.h"
#include "manager/projclientmanager.h"
#include "platform/Timer.h"
#include "platform/Windows.h"
#include "projectwindow/controls/FileLister.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>

using namespace exchangetest;

namespace {

// Keeps the event loop turning until ms milliseconds have passed, so that timers and queued events
// of the windows run while the test waits; a plain sleep would block them. Each pass handles
// events for at most about 10 ms, so the wait ends soon after its time. With 0 it returns without
// handling anything.
void wait(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Where the tests look for a file after the fake Trash has taken it; the file is expected there
// under its own name.
QString trashFolder() { return testsupport::homeFolder() + QStringLiteral("/FakeTrash"); }

// Adds a second folder beside the data folder of the base fixture. Most tests follow a file
// between the two: it starts in the stored folder and either stays, moves to the data folder or
// goes to the Trash, and the rows of the browser have to agree with what happened on disk.
class StoredProjects : public Fixture {
protected:
    void SetUp() override
    {
        // This override replaces the base's set-up, so it has to be called by hand, before
        // anything here relies on it.
        Fixture::SetUp();
        stored = testsupport::makeTempFolder(QStringLiteral("stored"));
    }
    QString storedPath(const QString& name) const { return platform::child(stored, name); }
    // Writes a readable project with a single session and some notes into the stored folder. The
    // browser does not notice: a project stored after browser() has listed the folder shows up
    // only after listAgain().
    void store(const QString& name, const QString& description = QStringLiteral("Work"))
    {
        ProjectData d = project();
        d.sessions = {session("2026-02-01", "9:00 AM", "10:00 AM", 60, "60.00", true, description)};
        d.notes = QStringLiteral("notes");
        writeProject(storedPath(name), d);
    }
    // The browser showing the stored folder.
    importProjectWindow* browser()
    {
        importProjectWindow* b = importProjectWindow::showBrowser();
        // The answer has to be queued before the button's action, which asks for a folder and
        // takes it from the fake. Just one answer is queued, so pressing the button again finds
        // none and counts as a cancelled choice.
        fakeServices().fileAnswers.enqueue(stored);
        b->PushButton1_Action();
        return b;
    }
    // The names in the first column, in list order, so comparing the result checks both which rows
    // are there and how they are ordered.
    static QStringList rows(const importProjectWindow* b)
    {
        QStringList out;
        for (int r = 0; r < b->ListBox1->ListCount(); ++r)
            out << b->ListBox1->Cell(r, 0);
        return out;
    }
    // Sets the state of every row, not just the named ones, so a selection left from an earlier
    // step is cleared. A name that is not listed is passed over silently.
    static void select(importProjectWindow* b, const QStringList& names)
    {
        for (int r = 0; r < b->ListBox1->ListCount(); ++r)
            b->ListBox1->Selected(r, names.contains(b->ListBox1->Cell(r, 0)));
        // Called directly so that the buttons are brought in line with the new selection before
        // the test reads or presses them.
        b->ListBox1_Change();
    }

    // Path of the folder that plays the stored projects, made anew in SetUp for each test.
    QString stored;
};

} // namespace

TEST_F(StoredProjects, TheListShowsOnlyVisibleProjectFiles)
{
    store(QStringLiteral("Acme - Site"));
    // Three items that must stay out of the list, each for its own reason: a name without the " -
    // " between client and project, a name starting with a dot, and a folder that is named like a
    // project.
    testsupport::writeFile(storedPath("Notes"), "text\n");
    testsupport::writeFile(storedPath(".Acme - Hidden"), "text\n");
    QDir().mkpath(storedPath("Acme - Folder"));

    importProjectWindow* b = browser();
    EXPECT_TRUE(Globals::storedWindowOpen);
    EXPECT_EQ(rows(b), QStringList{"Acme - Site"});
    EXPECT_EQ(b->myStoredFolder, stored);
    // Rows are listed but none is selected yet, so there is nothing to view.
    EXPECT_FALSE(b->PushButton2->isEnabled());

    // A cancelled folder choice changes nothing.
    b->PushButton1_Action();
    EXPECT_EQ(rows(b), QStringList{"Acme - Site"});

    // Closed and opened again: empty, nothing to act on.
    b->close();
    settle();
    EXPECT_FALSE(Globals::storedWindowOpen);
    b = importProjectWindow::showBrowser();
    EXPECT_EQ(b->ListBox1->ListCount(), 0);
    EXPECT_TRUE(b->myStoredFolder.isEmpty());
    // The buttons that view, import and delete. The one that chooses the folder is left out, as it
    // is the way to fill an empty list.
    for (QPushButton* p : {b->PushButton2, b->PushButton3, b->PushButton4})
        EXPECT_FALSE(p->isEnabled());
}

TEST_F(StoredProjects, AViewNeverWritesItsFileAndLocksOnlyItsOwnWindow)
{
    store(QStringLiteral("Acme - Site"));
    // A project of the same name in the data folder, which a save by title
    // would overwrite.
    writeProject(pathOf("Acme - Site"), project());
    const QByteArray storedBytes = testsupport::readFile(storedPath("Acme - Site"));
    const QByteArray dataBytes = testsupport::readFile(pathOf("Acme - Site"));
    // The time is kept along with the bytes because a save that wrote the same content again would
    // leave the bytes equal and go unnoticed.
    const QDateTime storedTime = QFileInfo(storedPath("Acme - Site")).lastModified();

    ProjectData other = project();
    writeProject(pathOf("Beta - Other"), other);
    // An ordinary window opened before the view, to show that locking the view does not reach a
    // window that is already open.
    logWindow* editable = app->displayProject(pathOf("Beta - Other"));
    ASSERT_NE(editable, nullptr);

    importProjectWindow* b = browser();
    select(b, {"Acme - Site"});
    EXPECT_TRUE(b->PushButton2->isEnabled());
    b->PushButton2_Action();
    // The action returns nothing, so the new window is picked up from the shared front window
    // pointer. The check against editable below proves that the pointer really moved on.
    logWindow* view = Module1::gFrontLogWindow;
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view, editable);
    // The program-wide flag has to be down again once the view is open. From then on the lock
    // belongs to the window itself and is asked through maySave().
    EXPECT_FALSE(Globals::ProjectViewOnly);
    EXPECT_TRUE(editable->maySave());
    // isVisibleTo() tells whether the button would show if its window did, so the answer does not
    // depend on the window being on screen yet.
    EXPECT_FALSE(editable->importbtn->isVisibleTo(editable));

    // Its face: no editing controls, Import offered, plain lists.
    EXPECT_FALSE(view->maySave());
    for (QWidget* c : std::initializer_list<QWidget*>{view->Toolbar21, view->startBtn, view->pauseBtn, view->stopBtn,
                                                      view->statusText, view->addexBtn, view->addFrBtn,
                                                      view->addPayBtn, view->TaxCheckBox, view->Canvas1})
        EXPECT_TRUE(c->isHidden()) << c->objectName().toStdString();
    EXPECT_FALSE(view->importbtn->isHidden());
    EXPECT_FALSE(view->StaticText86->isHidden());
    EXPECT_TRUE(view->notesFld->isReadOnly());
    EXPECT_TRUE(view->Editfield1->isReadOnly());
    // Every column of all four lists is checked, since a single column left with another type
    // would still let a row be changed.
    for (platform::ListBox* list : {view->listbox1, view->exBox, view->frbox, view->paymentBox})
        for (int c = 0; c < list->ColumnCount(); ++c)
            EXPECT_EQ(list->ColumnType(c), platform::ListBox::TypeNormal);

    // Whatever happens to it, neither file changes.
    wait(150); // its check marks are set and it shows itself
    // The edits come first, put straight into the controls past their read-only state. Each call
    // after them is a way by which a window might save: losing the front, the autosave timer, the
    // save command, the save itself and closing. If one of them wrote, the file would now differ.
    view->listbox1->Cell(0, 7, QStringLiteral("edited"));
    view->notesFld->setPlainText(QStringLiteral("edited notes"));
    view->Event_Deactivate();
    view->AutoSaveTimer_Action();
    view->fileSave_Action();
    view->saveTheData();
    view->close();
    wait(50);
    EXPECT_EQ(testsupport::readFile(storedPath("Acme - Site")), storedBytes);
    EXPECT_EQ(QFileInfo(storedPath("Acme - Site")).lastModified(), storedTime);
    EXPECT_EQ(testsupport::readFile(pathOf("Acme - Site")), dataBytes);

    // Several rows selected: nothing is viewed.
    store(QStringLiteral("Acme - Two"));
    b->listAgain();
    select(b, {"Acme - Site", "Acme - Two"});
    // Remembered so that the last check can show that no window was opened, besides the message
    // being given.
    logWindow* front = Module1::gFrontLogWindow;
    b->PushButton2_Action();
    EXPECT_EQ(fakeServices().messages, QStringList{"Please select only one project to view at a time."});
    EXPECT_EQ(Module1::gFrontLogWindow, front);
}

TEST_F(StoredProjects, AViewOffersNoCommandThatAddsRowsItWouldNeverSave)
{
    store(QStringLiteral("Acme - Site"));
    writeProject(pathOf("Beta - Other"), project());
    const QStringList changing{"FileImportProjectData", "FileImportTaborCommaDelimitedData", "SessionAddSession",
                               "SessionsCheckAllSession"};
    // An unknown name gives false, just like a disabled command. A misspelt name would therefore
    // pass the checks on the view, which is why the same names are first required to be enabled
    // for the editable window.
    auto enabled = [](const QString& name) {
        platform::MenuItem* it = MenuBar21().find(name);
        return it && it->isEnabled();
    };

    logWindow* editable = app->displayProject(pathOf("Beta - Other"));
    ASSERT_NE(editable, nullptr);
    platform::bringToFront(editable);
    // The enabling is worked out for the window in front, so it is refreshed by hand after each
    // change of front window.
    MenuBar21().updateEnabling();
    for (const QString& name : changing)
        EXPECT_TRUE(enabled(name)) << name.toStdString();

    logWindow* view = storedProjects::viewStoredProject(storedPath("Acme - Site"));
    ASSERT_NE(view, nullptr);
    platform::bringToFront(view);
    MenuBar21().updateEnabling();
    for (const QString& name : changing)
        EXPECT_FALSE(enabled(name)) << name.toStdString();
    // Closing must still be possible. This also shows that the commands above are off for their
    // own sake and not because the whole menu is.
    EXPECT_TRUE(enabled(QStringLiteral("FileClose")));
}

TEST_F(StoredProjects, ImportNeverReplacesAProjectAndKeepsTheRowsThatStayed)
{
    store(QStringLiteral("Acme - One"));
    store(QStringLiteral("Acme - Two"));
    store(QStringLiteral("Acme - Taken"));
    testsupport::writeFile(pathOf("Acme - Taken"), "the data folder's own\n");

    importProjectWindow* b = browser();
    // A closed browser may be deleted, and b would then dangle. The guarded pointer turns null in
    // that case, so a check of guard first covers both a deleted and a merely hidden window.
    QPointer<importProjectWindow> guard = b;
    select(b, {"Acme - One", "Acme - Two", "Acme - Taken"});
    b->PushButton3_Action();
    EXPECT_TRUE(QFileInfo(pathOf("Acme - One")).isFile());
    EXPECT_TRUE(QFileInfo(pathOf("Acme - Two")).isFile());
    // The stored file is gone, so importing moves the project and does not copy it.
    EXPECT_FALSE(QFileInfo::exists(storedPath("Acme - One")));
    EXPECT_EQ(testsupport::readFile(pathOf("Acme - Taken")), "the data folder's own\n");
    EXPECT_TRUE(QFileInfo(storedPath("Acme - Taken")).isFile());
    // One message for the whole import: of three selected projects two moved and one was refused.
    ASSERT_EQ(fakeServices().messages.size(), 1);
    // The browser stays, with the row of the file that stayed.
    ASSERT_TRUE(guard && guard->isVisible());
    EXPECT_EQ(rows(b), QStringList{"Acme - Taken"});
    EXPECT_FALSE(platform::exists<projclientmanager>()); // no manager was made for the reload

    // All moved: the browser closes.
    QFile::remove(pathOf("Acme - Taken"));
    select(b, {"Acme - Taken"});
    b->PushButton3_Action();
    settle();
    EXPECT_FALSE(guard && guard->isVisible());
    EXPECT_TRUE(QFileInfo(pathOf("Acme - Taken")).isFile());
}

TEST_F(StoredProjects, AFileGoneSinceItWasListedIsNamedAndTheBrowserStays)
{
    store(QStringLiteral("Acme - One"));
    store(QStringLiteral("Acme - Gone"));
    importProjectWindow* b = browser();
    QPointer<importProjectWindow> guard = b;
    select(b, {"Acme - One", "Acme - Gone"});
    // Removed after the selection, so the browser works from a row whose file no longer exists.
    QFile::remove(storedPath("Acme - Gone"));
    b->PushButton3_Action();
    settle();
    EXPECT_TRUE(QFileInfo(pathOf("Acme - One")).isFile());
    EXPECT_FALSE(QFileInfo::exists(pathOf("Acme - Gone")));
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_TRUE(fakeServices().messages.first().contains("Not every project"));
    ASSERT_TRUE(guard && guard->isVisible());
    // The row of the missing file stays although listing the folder afresh would drop it: the rows
    // left are those that were not imported.
    EXPECT_EQ(rows(b), QStringList{"Acme - Gone"});
}

TEST_F(StoredProjects, ImportWithoutADataFolderClosesAndMovesNothing)
{
    store(QStringLiteral("Acme - One"));
    importProjectWindow* b = browser();
    QPointer<importProjectWindow> guard = b;
    select(b, {"Acme - One"});
    // Points the setting at a folder that does not exist. The last check makes sure that the
    // import did not create it on the way.
    PrefsModule::gDataFolder = data + QStringLiteral("-gone");
    b->PushButton3_Action(); // asked about the folder; no answer is a cancel
    settle();
    EXPECT_FALSE(guard && guard->isVisible());
    EXPECT_TRUE(QFileInfo(storedPath("Acme - One")).isFile());
    EXPECT_EQ(fakeServices().questions.size(), 1);
    EXPECT_EQ(fakeServices().messages, QStringList{"No project was imported."});
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("-gone")));
}

TEST_F(StoredProjects, DeleteAsksAndMovesToTheTrash)
{
    store(QStringLiteral("Acme - One"));
    store(QStringLiteral("Acme - Two"));
    importProjectWindow* b = browser();
    select(b, {"Acme - One"});

    fakeServices().answers.enqueue(1); // Cancel
    b->PushButton4_Action();
    EXPECT_TRUE(QFileInfo(storedPath("Acme - One")).isFile());

    fakeServices().answers.enqueue(0); // Delete
    b->PushButton4_Action();
    // Two presses, two questions: the cancelled one counts as well.
    EXPECT_EQ(fakeServices().questions.size(), 2);
    EXPECT_FALSE(QFileInfo::exists(storedPath("Acme - One")));
    EXPECT_TRUE(QFileInfo(trashFolder() + "/Acme - One").isFile());
    EXPECT_EQ(rows(b), QStringList{"Acme - Two"});

    // When the Trash refuses, the file and its row must both stay and the user is told once.
    fakeServices().trashFails = true;
    select(b, {"Acme - Two"});
    b->PushButton4_Action();
    EXPECT_TRUE(QFileInfo(storedPath("Acme - Two")).isFile());
    EXPECT_EQ(rows(b), QStringList{"Acme - Two"});
    EXPECT_EQ(fakeServices().messages.size(), 1);
}

TEST_F(StoredProjects, TheViewsImportButtonMovesItsFileAndListsTheBrowserAgain)
{
    store(QStringLiteral("Acme - One"));
    store(QStringLiteral("Acme - Two"));
    importProjectWindow* b = browser();

    // Opened by path and not through the browser, yet the open browser has to drop the row once
    // the view's button has moved the file.
    logWindow* view = storedProjects::viewStoredProject(storedPath("Acme - One"));
    ASSERT_NE(view, nullptr);
    view->importbtn_Action();
    EXPECT_TRUE(QFileInfo(pathOf("Acme - One")).isFile());
    EXPECT_EQ(rows(b), QStringList{"Acme - Two"});
    EXPECT_TRUE(view->isClosed());

    // A project of that name in the data folder: not imported, told, and
    // the view stays.
    testsupport::writeFile(pathOf("Acme - Two"), "own\n");
    logWindow* second = storedProjects::viewStoredProject(storedPath("Acme - Two"));
    ASSERT_NE(second, nullptr);
    second->importbtn_Action();
    EXPECT_EQ(testsupport::readFile(pathOf("Acme - Two")), "own\n");
    EXPECT_TRUE(QFileInfo(storedPath("Acme - Two")).isFile());
    EXPECT_EQ(fakeServices().messages.size(), 1);
    EXPECT_FALSE(second->isClosed());
    EXPECT_EQ(rows(b), QStringList{"Acme - Two"});
}

TEST_F(StoredProjects, AProjectWindowClosedAtOnceNeverShowsItself)
{
    store(QStringLiteral("Acme - One"));
    logWindow* view = storedProjects::viewStoredProject(storedPath("Acme - One"));
    ASSERT_NE(view, nullptr);
    view->close();
    // A project window shows itself a little after it is made. The wait is long enough for that
    // delayed step to come due, so the check would catch one that still ran after closing.
    wait(200);
    EXPECT_FALSE(view->isVisible());
}

TEST(StoredProjectRows, SelectedRowsShadeFromTopToBottom)
{
    EXPECT_EQ(storedProjects::selectedRowColor(0, 20), QColor(170, 180, 194));
    EXPECT_EQ(storedProjects::selectedRowColor(20, 20), QColor(130, 143, 160));
    // Halfway down, each part lies midway between the two ends, with fractions dropped: 170 and
    // 130 give 150, 180 and 143 give 161.5 and so 161, 194 and 160 give 177.
    EXPECT_EQ(storedProjects::selectedRowColor(10, 20), QColor(150, 161, 177));
}

// ---- the damaged file notice ----------------------------------------------------------

TEST_F(StoredProjects, TheDamagedFileNoticeMovesTheFileWithoutReplacingAnything)
{
    const QString desktop = platform::desktopFolder();
    // Cleared first, since a copy left from an earlier run would shift the number that the moved
    // file gets below.
    QDir(desktop).removeRecursively();
    testsupport::writeFile(pathOf("Acme - O'Brien"), "damaged\n");
    testsupport::writeFile(desktop + "/Acme - O'Brien", "already here\n");

    EXPECT_EQ(app->displayProject(pathOf("Acme - O'Brien")), nullptr);
    ASSERT_EQ(testsupport::openDamagedFileNotices(), QStringList{pathOf("Acme - O'Brien")});
    // displayProject() returns only null for a damaged file, so the notice it opened has to be
    // found among the top-level windows.
    corruptWindow* notice = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<corruptWindow*>(w))
            notice = c;
    ASSERT_NE(notice, nullptr);
    // The name is filled in a moment after the notice is made; it is empty now and there after the
    // wait. The apostrophe within the name is kept as it is inside the quotes.
    EXPECT_TRUE(notice->StaticText2->text().isEmpty());
    wait(300);
    EXPECT_EQ(notice->StaticText2->text(), "'Acme - O'Brien'");

    notice->PushButton3_Action(); // Move to Desktop
    settle();
    EXPECT_FALSE(QFileInfo::exists(pathOf("Acme - O'Brien")));
    EXPECT_EQ(testsupport::readFile(desktop + "/Acme - O'Brien"), "already here\n");
    EXPECT_EQ(testsupport::readFile(desktop + "/Acme - O'Brien 2"), "damaged\n");
    EXPECT_TRUE(testsupport::openDamagedFileNotices().isEmpty());

    // A name as long as a name may be makes room for its number.
    const QString longest = "Acme - " + QString(248, u'x');
    testsupport::writeFile(pathOf(longest), "damaged\n");
    testsupport::writeFile(desktop + "/" + longest, "already here\n");
    const QString moved = damagedFile::moveToDesktop(pathOf(longest));
    ASSERT_FALSE(moved.isEmpty());
    EXPECT_LE(QFileInfo(moved).fileName().toUtf8().size(), 255);
    EXPECT_TRUE(QFileInfo(moved).fileName().endsWith(" 2"));
    EXPECT_EQ(testsupport::readFile(moved), "damaged\n");
    EXPECT_EQ(testsupport::readFile(desktop + "/" + longest), "already here\n");

    // To the Trash; a Trash that refuses is reported and the notice stays.
    testsupport::writeFile(pathOf("Acme - Broken"), "damaged\n");
    corruptWindow* second = corruptWindow::showFor(pathOf("Acme - Broken"));
    fakeServices().trashFails = true;
    second->PushButton1_Action();
    // Counted from the start of the test, so this also shows that the moves to the desktop gave no
    // message.
    EXPECT_EQ(fakeServices().messages.size(), 1);
    EXPECT_TRUE(QFileInfo(pathOf("Acme - Broken")).isFile());
    EXPECT_TRUE(second->isVisible());
    fakeServices().trashFails = false;
    second->PushButton1_Action();
    settle();
    EXPECT_TRUE(QFileInfo(trashFolder() + "/Acme - Broken").isFile());
    EXPECT_TRUE(testsupport::openDamagedFileNotices().isEmpty());

    // Cancel leaves the file where it is.
    testsupport::writeFile(pathOf("Acme - Kept"), "damaged\n");
    corruptWindow::showFor(pathOf("Acme - Kept"))->PushButton2_Action();
    settle();
    EXPECT_TRUE(QFileInfo(pathOf("Acme - Kept")).isFile());

    // A file whose name is no project name gets a plain message instead.
    testsupport::writeFile(pathOf("notes"), "text\n");
    // Empties the list of the Trash's refusal, so that the count below is of the new message
    // alone.
    fakeServices().messages.clear();
    EXPECT_EQ(app->displayProject(pathOf("notes")), nullptr);
    EXPECT_EQ(fakeServices().messages.size(), 1);
    EXPECT_TRUE(testsupport::openDamagedFileNotices().isEmpty());
}

// Makes pictures for a person to look at and checks next to nothing. It runs only when the
// environment variable names a folder; unset, it reads as empty and the test is skipped.
TEST_F(StoredProjects, Screenshot)
{
    const QString folder = QString::fromLocal8Bit(qgetenv("HV_FORM_SHOTS"));
    if (folder.isEmpty())
        GTEST_SKIP() << "set HV_FORM_SHOTS to a folder to save pictures of the import windows";
    store(QStringLiteral("Acme - Website redesign"));
    store(QStringLiteral("Beta Corp - Annual report"));
    store(QStringLiteral("Gamma - Logo"));
    importProjectWindow* b = browser();
    select(b, {"Beta Corp - Annual report"});
    wait(100);
    b->grab().save(folder + "/browser.png");

    logWindow* view = storedProjects::viewStoredProject(storedPath("Acme - Website redesign"));
    ASSERT_NE(view, nullptr);
    // A longer wait than for the browser, because a project window shows itself only after a
    // delay.
    wait(300);
    view->grab().save(folder + "/view.png");
    delete view;

    auto* ci = CustomImportWindow::openFor(nullptr);
    wait(100);
    ci->grab().save(folder + "/custom.png");
    ci->close();

    ProjectMergeWindow* m = ProjectMergeWindow::openWith(
        {projectList::kDefaultMark + QStringLiteral("Acme - Website redesign"), "Beta Corp - Annual report", "Gamma - Logo"});
    // The merge itself is not run. A row and a status text are set by hand so that the picture
    // shows a merge under way.
    m->Listbox1->ListIndex(1);
    m->StaticText3->setText("Merging Gamma - Logo");
    wait(100);
    m->grab().save(folder + "/merge.png");
    m->close();

    auto* u = new dataUpdateWindow();
    // 4 of 10, so the bar is drawn 40 percent full.
    u->ProgressBar1->setMaximum(10);
    u->ProgressBar1->setValue(4);
    u->show();
    wait(100);
    u->grab().save(folder + "/update.png");
    u->close();

    testsupport::writeFile(pathOf("Acme - Damaged project file"), "x\n");
    corruptWindow* c = corruptWindow::showFor(pathOf("Acme - Damaged project file"));
    // Long enough for the notice to fill in the file's name, which it does with a delay.
    wait(400);
    c->grab().save(folder + "/corrupt.png");
    c->close();
}
