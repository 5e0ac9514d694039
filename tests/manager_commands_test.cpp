// The project manager's commands: import, export, delete, store, switch
// client, the default project, the toolbar and the Modify menu, over
// fixture data folders; and what they do to an open project window.

#include "FakeServices.h"
#include "TestSupport.h"

#include "app/App.h"
#include "manager/ProjectList.h"
#include "manager/ProjectStore.h"
#include "projectfile/RecentProjects.h"
#include "manager/projclientmanager.h"
#include "manager/renameProjectWindow.h"
#include "manager/statusEditWindow.h"
#include "manager/statusPicker.h"
#include "manager/switchClientWindow.h"

#include "projectfile/ProjectFileFormat.h"
#include "projectwindow/controls/AutoButton.h"
#include "projectwindow/controls/FileLister.h"
#include "projectwindow/controls/Toolbars.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include "platform/Files.h"
#include "platform/ListBox.h"
#include "platform/Pictures.h"
#include "platform/Timer.h"
#include "platform/Windows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <gtest/gtest.h>

#include <memory>

using projectStore::SwitchResult;
using projectStore::Transfer;

namespace {

// The default project's mark (U+2022), spelled here so that no other file's
// static initialisation order matters.
const QString kMark = QString(QChar(0x2022));

// A small project data file; its first line tells files apart.
QString writeProject(const QString& folder, const QString& name, const QString& tag = QString())
{
    // The first line is the tag, or the file's own name when no tag is given, followed by the
    // separator line, a status and a date. The name in the first line is fixed when the file is
    // written, so after a rename it still shows what the project was called before.
    const QString path = platform::child(folder, name);
    testsupport::writeFile(path, (tag.isEmpty() ? name : tag).toUtf8() + "\n#@#\nBegun\n2026-12-01\n");
    return path;
}

// Asking with value(0) yields an empty string for an empty list of lines, where indexing would go
// out of range; an emptied file then fails the comparison instead of crashing the test.
QString firstLine(const QString& path) { return platform::readLines(path).value(0); }

QStringList names(const projclientmanager* m)
{
    // Collects the first column from the top row down, exactly as displayed, so the default
    // project comes back with its mark in front and expected lists must include kMark.
    QStringList out;
    for (int r = 0; r < m->ListBox1->ListCount(); ++r)
        out << m->ListBox1->Cell(r, 0);
    return out;
}

int rowNamed(const projclientmanager* m, const QString& text)
{
    // The comparison is exact, case and mark included: with "Acme - Logo" as the default, a search
    // for the bare name gives -1 and kMark + "Acme - Logo" gives its row. The first match wins.
    for (int r = 0; r < m->ListBox1->ListCount(); ++r)
        if (m->ListBox1->Cell(r, 0) == text)
            return r;
    return -1;
}

void selectRows(projclientmanager* m, const QStringList& texts)
{
    // The old selection is dropped first, because the loop below adds rows one by one and would
    // otherwise extend whatever an earlier step left selected.
    m->ListBox1->ListIndex(-1);
    for (const QString& t : texts) {
        const int r = rowNamed(m, t);
        // A failed ASSERT leaves this helper and not the calling test, which goes on with the rows
        // selected so far. The macro also requires a function returning void.
        ASSERT_GE(r, 0) << qPrintable(t);
        m->ListBox1->Selected(r, true);
    }
}

void addClient(const QString& company, const QString& name = QStringLiteral("Pat"))
{
    // The count and the list are two separate globals. A count of zero means no clients, so
    // entries that still sit in the list are dropped before the first one is added.
    if (PrefsModule::clientCount == 0)
        PrefsModule::clientClassData.clear();
    ClientClass c;
    c.ClientCompany = company;
    c.ClientName = name;
    // Taken before the append, so the index equals the position the client is about to get: "0"
    // for the first, "1" for the second.
    c.ClientIndex = QString::number(PrefsModule::clientClassData.size());
    PrefsModule::clientClassData << c;
    // Set from the list's size after the append, which keeps the two globals in step; a caller
    // that fills the list itself has to set the count too.
    PrefsModule::clientCount = PrefsModule::clientClassData.size();
}

// A project window holding the project of the file, as opening it leaves
// it (not shown: it shows itself later).
logWindow* openProjectWindow(const QString& path)
{
    // The window has no parent and the caller gets a bare pointer. Tests that close it hold it in
    // a QPointer, which turns null if the window is destroyed on the way.
    auto* w = new logWindow();
    w->setWindowTitle(QFileInfo(path).fileName());
    // The path ties the window to its file: the commands under test act on the window of the
    // selected project, and a save goes to this path.
    w->myProjectFile = path;
    return w;
}

// Gives each test a data folder of its own and short ways to reach the manager and the fake trash.
// Tests write their project files and set the default project first and open the manager
// afterwards; files added later need a loadList before they can be selected.
class ManagerCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is kept in the fixture and in the global, so paths built by the tests and
        // paths built by the manager point to the same place.
        folder = testsupport::makeTempFolder(QStringLiteral("Projects"));
        PrefsModule::gDataFolder = folder;
    }
    // Goes through platform::single, so repeated calls within a test reach one shared manager.
    // Loops that call it again therefore reload the list by hand.
    projclientmanager* openManager() { return platform::single<projclientmanager>(); }
    QString trashed(const QString& name) const
    {
        // The fake trash keeps a file under its plain name, without the folder it came from, so
        // equal names from different tests would meet here.
        return testsupport::homeFolder() + QStringLiteral("/FakeTrash/") + name;
    }

    QString folder;
};

} // namespace

// ---- plain functions: import, export, switch client ---------------------------------

TEST_F(ManagerCommands, ImportOfOneFileMovesOnlyProjectFilesAndNeverOverwrites)
{
    const QString desk = testsupport::makeTempFolder(QStringLiteral("Desk"));
    // The file already in place says "kept" and the incoming ones say "new", so the first line
    // tells later whether the clash overwrote it.
    writeProject(folder, QStringLiteral("Zeta - Site"), QStringLiteral("kept"));
    struct Case {
        const char* name;
        Transfer expected;
    } cases[] = {
        {"Acme - Logo", Transfer::Done},
        {"notes.txt", Transfer::NotAProject},
        {"zeta - site", Transfer::NameTaken},
        // Names that typing would refuse are refused when imported too.
        {"Acme - Two\nLines", Transfer::NotAProject},
        {"Acme - Tab\tbed", Transfer::NotAProject},
    };
    // The third case differs from the existing "Zeta - Site" in case alone and must still count as
    // taken, whatever the file system thinks of case.
    for (const Case& c : cases) {
        const QString source = writeProject(desk, QString::fromLatin1(c.name), QStringLiteral("new"));
        const Transfer got = projectStore::importProjectFile(source, folder);
        EXPECT_EQ(got, c.expected) << c.name;
        // The source must be gone exactly when the import succeeded. This proves a move on
        // success, and that a refused file stays where the user had it.
        EXPECT_EQ(QFileInfo::exists(source), c.expected != Transfer::Done) << c.name;
        // The message is empty for Done and filled for each refusal, so a caller can use its
        // emptiness to decide whether to speak up.
        EXPECT_EQ(projectStore::importMessage(QString::fromLatin1(c.name), got).isEmpty(),
                  c.expected == Transfer::Done)
            << c.name;
    }
    EXPECT_EQ(firstLine(platform::child(folder, "Acme - Logo")), "new");
    EXPECT_EQ(firstLine(platform::child(folder, "Zeta - Site")), "kept");
    EXPECT_FALSE(QFileInfo::exists(platform::child(folder, "notes.txt")));
    // A source that doesn't exist has its own result, although its name would have passed as a
    // project's.
    EXPECT_EQ(projectStore::importProjectFile(desk + "/Gone - File", folder), Transfer::Missing);

    // A missing data folder is made.
    const QString fresh = folder + QStringLiteral("/new data");
    EXPECT_EQ(projectStore::importProjectFile(writeProject(desk, "Beta - One"), fresh), Transfer::Done);
    EXPECT_TRUE(QFileInfo::exists(fresh + "/Beta - One"));
}

TEST_F(ManagerCommands, FolderImportCopiesProjectFilesAndReportsTheOnesItCouldNotTake)
{
    const QString source = testsupport::makeTempFolder(QStringLiteral("Source"));
    writeProject(source, QStringLiteral("Acme - Logo"));
    writeProject(source, QStringLiteral("Zeta - Site"), QStringLiteral("theirs"));
    writeProject(source, QStringLiteral("readme.txt"));
    // The folder's name has the form of a project name, so a check by name alone would take it for
    // a project; it must be left out because it is no file.
    QDir(source).mkdir(QStringLiteral("Old - Folder"));
    writeProject(folder, QStringLiteral("zeta - site"), QStringLiteral("ours"));

    const auto items = projectStore::importProjectFolder(source, folder);
    // Of the four entries two are reported. The text file and the subfolder are passed over
    // silently, while the clash is listed so that it can be told to the user.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].name, "Acme - Logo");
    EXPECT_EQ(items[0].result, Transfer::Done);
    EXPECT_EQ(items[1].result, Transfer::NameTaken);
    EXPECT_EQ(firstLine(platform::child(folder, "zeta - site")), "ours");
    EXPECT_FALSE(QFileInfo::exists(platform::child(folder, "readme.txt")));
    // All four entries are still in the source, the imported project included: a folder import
    // copies, unlike the import of a single file, which moves.
    EXPECT_EQ(QDir(source).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 4);
    // The flag is true for an import and false for an export. The text names just the items that
    // failed, so the project that went through must not appear in it.
    const QString problems = projectStore::transferProblems(items, true);
    EXPECT_TRUE(problems.contains("Zeta - Site")) << qPrintable(problems);
    EXPECT_FALSE(problems.contains("Acme - Logo"));
}

TEST_F(ManagerCommands, ExportCopiesAndReportsClashesAndMissingFiles)
{
    const QString target = testsupport::makeTempFolder(QStringLiteral("Export"));
    // Capitals in the target against "Beta - Site" in the data folder: the clash has to be found
    // without regard to case.
    writeProject(target, QStringLiteral("BETA - SITE"), QStringLiteral("there"));
    const QStringList paths{writeProject(folder, "Acme - Logo"), writeProject(folder, "Beta - Site"),
                            folder + "/Gone - Project"};
    // Results come back in the order of the paths, one for each, and a failure doesn't end the
    // run: the third path is still tried after the second clashed.
    const auto items = projectStore::exportProjectFiles(paths, target);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].result, Transfer::Done);
    EXPECT_EQ(items[1].result, Transfer::NameTaken);
    EXPECT_EQ(items[2].result, Transfer::Missing);
    EXPECT_TRUE(QFileInfo::exists(paths[0])); // copied, not moved
    EXPECT_EQ(firstLine(target + "/BETA - SITE"), "there");
    const QString problems = projectStore::transferProblems(items, false);
    EXPECT_TRUE(problems.contains("Beta - Site") && problems.contains("Gone - Project"));
    // A list holding nothing but successes gives an empty text, which means there is nothing to
    // show.
    EXPECT_TRUE(projectStore::transferProblems({items[0]}, false).isEmpty());
}

TEST_F(ManagerCommands, SwitchClientKeepsTheWholeProjectPartAndMovesTheSideFiles)
{
    // The name holds the separator twice. Only the part before the first " - " is the client, so
    // "Acme" becomes "Zeta" and "Logo - Phase 2" must survive whole.
    const QString path = writeProject(folder, QStringLiteral("Acme - Logo - Phase 2"));
    Globals::gProjectFile = path; // the project in front
    // The two side files follow different naming rules: the file list bears the project's exact
    // name, the notes add " Notes" to it. Both have to move, or the renamed project would lose
    // them.
    testsupport::writeFile(folder + "/File Lists/Acme - Logo - Phase 2", "links");
    testsupport::writeFile(folder + "/Project Notes/Acme - Logo - Phase 2 Notes", "notes");
    ASSERT_TRUE(platform::writeLines(projectfile::recentProjectsPath(folder), {"Acme - Logo - Phase 2", "Beta - X"}));
    const auto out = projectStore::switchClient(path, QStringLiteral("Acme - Logo - Phase 2"),
                                                QStringLiteral("Zeta"));
    ASSERT_EQ(out.result, SwitchResult::Switched) << qPrintable(out.message);
    EXPECT_EQ(out.newName, "Zeta - Logo - Phase 2");
    EXPECT_FALSE(QFileInfo::exists(path));
    // The old name is still the first line, since the fixture wrote it there. It shows that the
    // file itself was moved and its contents were left alone.
    EXPECT_EQ(firstLine(out.newPath), "Acme - Logo - Phase 2");
    EXPECT_TRUE(QFileInfo::exists(folder + "/File Lists/Zeta - Logo - Phase 2"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/Project Notes/Zeta - Logo - Phase 2 Notes"));
    // The entry is replaced where it stands, so the renamed project stays first in the recent list
    // and its neighbour is untouched.
    EXPECT_EQ(projectfile::readRecentProjects(folder), (QStringList{"Zeta - Logo - Phase 2", "Beta - X"}));
    // The global path of the project in front must follow the rename; otherwise it would keep
    // pointing to a file that is gone.
    EXPECT_EQ(Globals::gProjectFile, out.newPath);
    EXPECT_TRUE(PrefsModule::defaultFile.isEmpty()); // not the default project
}

TEST_F(ManagerCommands, SwitchClientMovesTheCurrentProjectFileOnlyForItsOwnProject)
{
    const QString acme = writeProject(folder, QStringLiteral("Acme - Logo"));
    const QString beta = writeProject(folder, QStringLiteral("Beta - Site"));
    Globals::gProjectFile = beta; // another project is in front
    ASSERT_EQ(projectStore::switchClient(acme, QStringLiteral("Acme - Logo"), QStringLiteral("Zeta")).result,
              SwitchResult::Switched);
    EXPECT_EQ(Globals::gProjectFile, beta);

    // Now the global names the very project being switched, which was "Acme - Logo" until the call
    // above, so this time it has to follow to "Yara - Logo".
    Globals::gProjectFile = folder + "/Zeta - Logo"; // this one is
    ASSERT_EQ(projectStore::switchClient(folder + "/Zeta - Logo", QStringLiteral("Zeta - Logo"),
                                         QStringLiteral("Yara"))
                  .result,
              SwitchResult::Switched);
    // Compared as paths and not as text, because two spellings can mean the same file.
    EXPECT_TRUE(projectStore::samePath(Globals::gProjectFile, folder + "/Yara - Logo"));
}

TEST_F(ManagerCommands, SwitchClientRefusesUnsafeLabelsTakenNamesAndMissingFiles)
{
    const QString path = writeProject(folder, QStringLiteral("Acme - Logo"));
    writeProject(folder, QStringLiteral("Zeta - Logo"));
    // A colon, a slash, a leading dot and an empty label are refused, and so is "Left - Right",
    // whose separator would be read as the end of the client: "Left - Right - Logo" would become
    // project "Right - Logo" of client "Left".
    struct Case {
        QString label;
        SwitchResult expected;
    } cases[] = {
        {"Bad: Co", SwitchResult::UnsafeLabel},  {"Left - Right", SwitchResult::UnsafeLabel},
        {".hidden", SwitchResult::UnsafeLabel},  {"a/b", SwitchResult::UnsafeLabel},
        {"", SwitchResult::UnsafeLabel},         {"Acme", SwitchResult::NameTaken},
        {"ZETA", SwitchResult::NameTaken},
    };
    for (const Case& c : cases) {
        const auto out = projectStore::switchClient(path, QStringLiteral("Acme - Logo"), c.label);
        EXPECT_EQ(out.result, c.expected) << qPrintable(c.label);
        EXPECT_FALSE(out.message.isEmpty());
        EXPECT_TRUE(QFileInfo::exists(path)) << qPrintable(c.label);
    }
    // Still just the two files written above, so no refused attempt left a half-made or renamed
    // file behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
    // The label is fine and the file is absent, so the result is Missing with a message of its
    // own, and not a refusal of the name.
    const auto gone = projectStore::switchClient(folder + "/Gone - X", "Gone - X", "Zeta");
    EXPECT_EQ(gone.result, SwitchResult::Missing);
    EXPECT_EQ(gone.message, "Couldn't rename the project.");
}

TEST_F(ManagerCommands, TheSmallDialogsAreNamedAndTheClientListSaysWhatItIsFor)
{
    EXPECT_EQ(platform::single<renameProjectWindow>()->windowTitle(), "Rename Project");
    EXPECT_EQ(platform::single<statusEditWindow>()->windowTitle(), "Edit Statuses");
    EXPECT_EQ(platform::single<statusPicker>()->windowTitle(), "Change Status");
    changeClientWindow* w = platform::single<changeClientWindow>();
    EXPECT_EQ(w->windowTitle(), "Switch Client");
    ASSERT_TRUE(w->StaticText1);
    EXPECT_EQ(w->StaticText1->text(), "Move the project to this client:");
    // Strictly less: the label must end above the list's first pixel row, so the two can't
    // overlap.
    EXPECT_LT(w->StaticText1->geometry().bottom(), w->ListBox1->geometry().top());
}

TEST_F(ManagerCommands, Screenshot)
{
    // The pictures are for people to look at, so the test checks nothing and is skipped unless the
    // variable names a folder to save them in.
    const QString shots = QString::fromLocal8Bit(qgetenv("HV_FORM_SHOTS"));
    if (shots.isEmpty())
        GTEST_SKIP() << "set HV_FORM_SHOTS to a folder to save pictures of the manager's small dialogs";
    ClientClass acme;
    acme.ClientCompany = QStringLiteral("Acme Works");
    ClientClass birch;
    birch.ClientCompany = QStringLiteral("Birch Ltd");
    PrefsModule::clientClassData = {acme, birch};
    // The list was replaced directly, without addClient, so the count must be set by hand to
    // match.
    PrefsModule::clientCount = 2;
    renameProjectWindow* rename = platform::single<renameProjectWindow>();
    rename->prepare(QStringLiteral("Acme Works - Website"), platform::child(folder, "Acme Works - Website"));
    changeClientWindow* sw = platform::single<changeClientWindow>();
    // The list is filled by calling its open handler directly, before the window is shown for its
    // picture.
    sw->ListBox1_Open();
    for (QWidget* w : std::initializer_list<QWidget*>{rename, platform::single<statusEditWindow>(),
                                                      platform::single<statusPicker>(), sw}) {
        w->show();
        // Pending layout and paint events run here, so that the grab gets the finished window. The
        // file is named after the widget's object name.
        QApplication::processEvents();
        w->grab().save(shots + "/" + w->objectName() + ".png");
        w->close();
    }
    // The status button's seven pictures, side by side.
    QImage strip(7 * 34, 34, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, and the pictures may be partly transparent, so the
    // white ground has to be painted first.
    strip.fill(Qt::white);
    QPainter g(&strip);
    const char* pictures[] = {"begunIcon30", "inProgress30", "pause_button30", "emailRound30",
                              "overdue30",   "dollarsign30", "completeProj30"};
    // Each picture has a cell 34 pixels wide and starts 2 pixels into it: the first at x = 2, the
    // second at 36, the last at 6 * 34 + 2 = 206, inside the strip's 238.
    for (int i = 0; i < 7; ++i)
        g.drawPixmap(i * 34 + 2, 1, platform::picture(QString::fromLatin1(pictures[i])));
    // The painter has to let go of the image before the image is scaled and saved; tripled, the
    // strip measures 714 by 102.
    g.end();
    strip.scaled(strip.size() * 3).save(shots + "/status-pictures.png");
}

// ---- toolbar and first run -------------------------------------------------------------

TEST_F(ManagerCommands, ClientsPageDisablesTheProjectItemsAndProjectsReloadsTheList)
{
    writeProject(folder, QStringLiteral("Acme - Logo"));
    writeProject(folder, QStringLiteral("Beta - Site"));
    projclientmanager* m = openManager();
    // The search leaves one of the two projects in the list. That makes the reload at the end
    // visible, when the count goes back to 2.
    m->searchField->setText(QStringLiteral("acme"));
    m->searchField_KeyDown(platform::ListBox::KeyReturn);
    ASSERT_EQ(m->ListBox1->ListCount(), 1);

    App app;
    // An opener for the invoice window must be registered, even an empty one, because the invoice
    // items stay greyed without it and the check that all six come back on would fail.
    app.setWindowOpener(QStringLiteral("InvoiceWindow2"), [] {});
    m->showClientsPageForFirstRun();
    Toolbar1* bar = m->Toolbar11;
    EXPECT_EQ(m->PagePanel1->currentIndex(), 1);
    EXPECT_TRUE(bar->ClientsBtn->isChecked());
    EXPECT_FALSE(bar->ProjectsBtn->isChecked());
    EXPECT_FALSE(m->UtilityButton11->isHidden());
    EXPECT_FALSE(m->UtilityButton2->isHidden());
    const QList<QAction*> six{bar->OpenBtn, bar->InvoiceBtn, bar->PaidInvoiceBtn,
                              bar->ModifyBtn, bar->AddBtn, bar->DeleteBtn};
    for (QAction* a : six)
        EXPECT_FALSE(a->isEnabled()) << qPrintable(a->objectName());
    // The way back must stay open: with the project items greyed, this button is what returns to
    // the list.
    EXPECT_TRUE(bar->ProjectsBtn->isEnabled());

    // Going back undoes the whole state: page 0, the client buttons hidden, the six items on, and
    // both projects listed again although the search had narrowed the list to one.
    m->Toolbar11_Action(QStringLiteral("ProjectsBtn"));
    EXPECT_EQ(m->PagePanel1->currentIndex(), 0);
    EXPECT_TRUE(m->UtilityButton11->isHidden());
    for (QAction* a : six)
        EXPECT_TRUE(a->isEnabled()) << qPrintable(a->objectName());
    EXPECT_EQ(m->ListBox1->ListCount(), 2);
}

TEST_F(ManagerCommands, OpenInvoiceAndPaidWithoutASelectionSayNoProjectSelected)
{
    writeProject(folder, QStringLiteral("Acme - Logo"));
    projclientmanager* m = openManager();
    m->ListBox1->ListIndex(-1);
    for (const char* item : {"OpenBtn", "InvoiceBtn", "PaidInvoiceBtn", "ModifyBtn"})
        m->Toolbar11_Action(QString::fromLatin1(item));
    // One message for each of the four items, all with the same words, so each command checks the
    // selection for itself before it does anything else.
    EXPECT_EQ(fakeServices().messages, QStringList(4, "No project selected."));
    // With no row selected the delete command must stop before its question, as there would be
    // nothing to confirm.
    m->Toolbar11_Action(QStringLiteral("DeleteBtn"));
    EXPECT_TRUE(fakeServices().questions.isEmpty());
}

TEST_F(ManagerCommands, InvoiceActsOnTheSelectedProjectNotOnTheWindowInFront)
{
    const QString acme = writeProject(folder, QStringLiteral("Acme - Logo"));
    const QString beta = writeProject(folder, QStringLiteral("Beta - Site"));
    QPointer<logWindow> a = openProjectWindow(acme);
    QPointer<logWindow> b = openProjectWindow(beta);
    // The window in front is deliberately the wrong one: a command that trusted it would start
    // Beta's timers while Acme is selected.
    Module1::gFrontLogWindow = b;
    projclientmanager* m = openManager();
    selectRows(m, {"Acme - Logo"});

    m->Toolbar11_Action(QStringLiteral("InvoiceBtn"));
    ASSERT_TRUE(a && b);
    // The manager doesn't open the invoice itself; it sets the project window's one-shot timer.
    // The test reads the mode before events run, so the timer has not fired yet.
    EXPECT_EQ(a->openInvoiceTimer->mode(), platform::Timer::Single);
    EXPECT_EQ(b->openInvoiceTimer->mode(), platform::Timer::Off);
    m->Toolbar11_Action(QStringLiteral("PaidInvoiceBtn"));
    EXPECT_EQ(a->openPaidInvTimer->mode(), platform::Timer::Single);
    EXPECT_EQ(b->openPaidInvTimer->mode(), platform::Timer::Off);
    // Both timers are switched off again, so that neither fires while a later test is processing
    // events.
    a->openInvoiceTimer->setMode(platform::Timer::Off);
    a->openPaidInvTimer->setMode(platform::Timer::Off);
}

// ---- deletion -----------------------------------------------------------------------

TEST_F(ManagerCommands, DeleteMovesTheFilesToTheTrashAndClearsTheDefault)
{
    const QString acme = writeProject(folder, QStringLiteral("Acme - Logo"));
    const QString beta = writeProject(folder, QStringLiteral("Beta - Site"));
    writeProject(folder, QStringLiteral("Cole - Card"));
    // The default project is held twice, as a path and as a name. Both are set before the manager
    // opens, so its row appears with the mark and must be selected that way.
    PrefsModule::defaultFile = acme;
    Globals::gDPName = QStringLiteral("Acme - Logo");
    projclientmanager* m = openManager();

    // Cancel changes nothing.
    selectRows(m, {kMark + "Acme - Logo", "Beta - Site"});
    // Answers are button numbers: 1 is Cancel here, and 0, queued further down, is Delete. The
    // selection survives a cancelled question, so the later calls work on the same two rows.
    fakeServices().answers.enqueue(1);
    m->Toolbar11_Action(QStringLiteral("DeleteBtn"));
    EXPECT_TRUE(QFileInfo::exists(acme));
    ASSERT_EQ(fakeServices().questions.size(), 1);
    EXPECT_EQ(fakeServices().questions[0], "Are you sure you want to delete the selected project(s)?");
    // Return presses Cancel too: deleting takes the Delete button.
    fakeServices().answers.enqueue(FakeServices::kReturn);
    m->Toolbar11_Action(QStringLiteral("DeleteBtn"));
    EXPECT_TRUE(QFileInfo::exists(acme));
    EXPECT_TRUE(fakeServices().trashed.isEmpty());

    fakeServices().answers.enqueue(0);
    m->Toolbar11_Action(QStringLiteral("DeleteBtn"));
    // Beta stands below Acme, so it goes first. The order is part of what is checked.
    EXPECT_EQ(fakeServices().trashed, (QStringList{beta, acme})); // from the bottom up
    EXPECT_TRUE(QFileInfo::exists(trashed("Acme - Logo")));
    EXPECT_EQ(names(m), QStringList{"Cole - Card"});
    // The path and the name of the default must both be cleared, or the manager would go on
    // pointing to a project in the trash.
    EXPECT_TRUE(PrefsModule::defaultFile.isEmpty());
    EXPECT_TRUE(Globals::gDPName.isEmpty());
    EXPECT_EQ(m->cList->ListIndex(), -1);
    EXPECT_TRUE(fakeServices().messages.isEmpty());
}

TEST_F(ManagerCommands, DeleteThatTheTrashRefusesIsReportedAndKeepsTheDefault)
{
    const QString acme = writeProject(folder, QStringLiteral("Acme - Logo"));
    PrefsModule::defaultFile = acme;
    Globals::gDPName = QStringLiteral("Acme - Logo");
    // The fake trash now refuses the file, although the user confirms. The default may be cleared
    // only after a move that worked, so here file, path and mark all have to stay.
    fakeServices().trashFails = true;
    projclientmanager* m = openManager();
    selectRows(m, {kMark + "Acme - Logo"});
    fakeServices().answers.enqueue(0);
    m->deleteSelectedProjects();
    EXPECT_TRUE(QFileInfo::exists(acme));
    EXPECT_EQ(PrefsModule::defaultFile, acme);
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_TRUE(fakeServices().messages[0].contains("Acme - Logo"));
    EXPECT_EQ(names(m), QStringList{kMark + "Acme - Logo"});
}

TEST_F(ManagerCommands, DeletingAnOpenProjectClosesItsWindowWithoutWritingTheFileBack)
{
    const QString acme = writeProject(folder, QStringLiteral("Acme - Logo"));
    const QString beta = writeProject(folder, QStringLiteral("Beta - Site"));
    QPointer<logWindow> a = openProjectWindow(acme);
    QPointer<logWindow> b = openProjectWindow(beta);
    projclientmanager* m = openManager();
    selectRows(m, {"Acme - Logo"});
    fakeServices().answers.enqueue(0);
    m->deleteSelectedProjects();
    ASSERT_FALSE(QFileInfo::exists(acme));

    // Whatever the window still does as it goes, it writes nothing.
    if (a) {
        // If the window object is still alive, saving must be barred. The explicit save after this
        // would otherwise create the deleted file anew from the window's memory.
        EXPECT_FALSE(a->maySave());
        a->saveTheData();
    }
    // Runs whatever the closing window has queued before looking at the disk a second time, since
    // a late save would bring the file back.
    QApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(acme));
    // The window may be closed or already destroyed; the QPointer is null in the second case, and
    // either outcome is right.
    EXPECT_TRUE(!a || a->isClosed());
    ASSERT_TRUE(b);
    // Beta's window is the counter-check: closing and the ban on saving must touch the deleted
    // project's window alone.
    EXPECT_FALSE(b->isClosed());
    EXPECT_TRUE(b->maySave());
}

TEST_F(ManagerCommands, MergedProjectGoesToTheTrashWithItsWindowAndTheDefault)
{
    const QString acme = writeProject(folder, QStringLiteral("Acme - Logo"));
    PrefsModule::defaultFile = acme;
    Globals::gDPName = QStringLiteral("Acme - Logo");
    QPointer<logWindow> a = openProjectWindow(acme);
    projclientmanager* m = openManager();
    // The row's text is passed as displayed, mark included, so the command must strip the mark to
    // find the file and to recognise the default project.
    EXPECT_TRUE(m->delMergedProject(kMark + "Acme - Logo"));
    EXPECT_FALSE(QFileInfo::exists(acme));
    EXPECT_TRUE(PrefsModule::defaultFile.isEmpty());
    EXPECT_TRUE(Globals::gDPName.isEmpty());
    EXPECT_TRUE(!a || (a->isClosed() && !a->maySave()));
    // No such project: the call returns false and shows no message, leaving it to the caller to
    // react.
    EXPECT_FALSE(m->delMergedProject(QStringLiteral("Gone - Project")));
    EXPECT_TRUE(fakeServices().messages.isEmpty());
    const QString free = m->renameProjectFile(acme);
    EXPECT_TRUE(free.startsWith("Acme - Logo"));
    // The rest after the base name is read as a number. An empty rest gives 0 and "57" gives 57,
    // so both the bare name and one with a number from 0 to 10000 pass.
    const qint64 n = free.mid(QStringLiteral("Acme - Logo").size()).toLongLong();
    EXPECT_TRUE(n >= 0 && n <= 10000);
}

TEST_F(ManagerCommands, AProjectWhoseSessionRunsKeepsItWhenItsFileMoves)
{
    enum Road { Store, Delete, RemoveMerged };
    // Storing, deleting and removing after a merge must all treat a running session alike, so each
    // takes the same steps on a fresh project.
    for (Road road : {Store, Delete, RemoveMerged}) {
        fakeServices().clock = QDateTime(QDate(2026, 12, 13), QTime(9, 30));
        // A name of its own, so that no earlier test's file waits in the trash.
        const QString name = QStringLiteral("Timed - Road %1").arg(int(road));
        const QString acme = writeProject(folder, name);
        QPointer<logWindow> a = openProjectWindow(acme);
        a->startSession();
        ASSERT_TRUE(a->hasSession());
        // Forty minutes pass on the fake clock, from 9:30 to 10:10. Those are the end time and the
        // length expected in the file further down.
        fakeServices().clock = fakeServices().clock.addSecs(40 * 60);
        projclientmanager* m = openManager();
        // The manager survives from the round before, so its list doesn't know this round's file
        // until it is reloaded.
        m->loadList();
        selectRows(m, {name});

        QString moved;
        if (road == Store) {
            const QString store = testsupport::makeTempFolder(QStringLiteral("Store"));
            // The queued answer stands for the folder chosen in the dialog and has to be there
            // before the command asks.
            fakeServices().fileAnswers.enqueue(store);
            m->storeSelectedProjects();
            moved = store + u'/' + name;
        } else if (road == Delete) {
            fakeServices().answers.enqueue(0);
            m->deleteSelectedProjects();
            moved = trashed(name);
        } else {
            EXPECT_TRUE(m->delMergedProject(name));
            moved = trashed(name);
        }
        ASSERT_FALSE(QFileInfo::exists(acme)) << road;
        // The session ended and went with the file; nobody was asked to keep it.
        projectfile::ReadInfo info;
        // The file is read back from its new place, which proves the session was written before
        // the move; written afterwards, it would be missing here or would recreate the old file.
        const projectfile::ProjectData d = projectfile::readProjectFile(moved, {}, &info);
        ASSERT_TRUE(info.isProjectFile) << road;
        ASSERT_EQ(d.sessions.size(), 1) << road;
        // Cell 2 holds the end, 9:30 plus 40 minutes, and cell 8 the minutes worked. Together they
        // show the session was ended at the time of the command.
        EXPECT_EQ(d.sessions[0].cells.value(2), "10:10 AM") << road;
        EXPECT_EQ(d.sessions[0].cells.value(8), "40") << road;
        EXPECT_FALSE(fakeServices().questions.contains(
            "A session is running or paused. Do you want to keep the session or discard it?"))
            << road;
        QApplication::processEvents();
        EXPECT_TRUE(!a || a->isClosed()) << road;
        // The moved file is removed and the questions are emptied, so that the next round starts
        // clean and its check can't be met by what this one left.
        QFile::remove(moved);
        fakeServices().questions.clear();
    }
}

TEST_F(ManagerCommands, AProjectWhoseWindowCannotSaveStaysWhereItIs)
{
    enum Road { Store, Delete, RemoveMerged };
    for (Road road : {Store, Delete, RemoveMerged}) {
        fakeServices().clock = QDateTime(QDate(2026, 12, 13), QTime(9, 30));
        const QString name = QStringLiteral("Unsaved - Road %1").arg(int(road));
        const QString acme = writeProject(folder, name);
        // Measured before the session is saved, this size becomes the limit below: the plain
        // project would still fit, but one with a session row doesn't.
        const qint64 withoutSession = testsupport::readFile(acme).size();
        QPointer<logWindow> a = openProjectWindow(acme);
        a->startSession(); // saved as it starts
        // Taken after the start was saved, so it includes the open session. The failed command has
        // to leave exactly these bytes, not a shortened file.
        const QByteArray before = testsupport::readFile(acme);
        fakeServices().clock = fakeServices().clock.addSecs(40 * 60);
        projclientmanager* m = openManager();
        m->loadList();
        selectRows(m, {name});
        // Messages and trash entries of earlier rounds are dropped, because the checks below ask
        // whether there are any at all.
        fakeServices().messages.clear();
        fakeServices().trashed.clear();
        {
            // The ended session makes the file longer than the disk allows.
            testsupport::FileSizeLimit limit(withoutSession);
            // The size limit lasts as long as this block. It must be lifted before the checks,
            // since the save at the end of the round has to succeed.
            if (road == Store) {
                fakeServices().fileAnswers.enqueue(testsupport::makeTempFolder(QStringLiteral("Store")));
                m->storeSelectedProjects();
            } else if (road == Delete) {
                fakeServices().answers.enqueue(0);
                m->deleteSelectedProjects();
            } else {
                EXPECT_FALSE(m->delMergedProject(name));
            }
        }
        // The file stays as it was, the window keeps the session's row, and
        // the user heard of it.
        EXPECT_EQ(testsupport::readFile(acme), before) << road;
        // The save comes before the move, and its failure has to stop the command: nothing reaches
        // the trash and the window stays open and able to save.
        EXPECT_TRUE(fakeServices().trashed.isEmpty()) << road;
        ASSERT_TRUE(a) << road;
        EXPECT_FALSE(a->isClosed()) << road;
        EXPECT_TRUE(a->maySave()) << road;
        EXPECT_EQ(a->listbox1->ListCount(), 1) << road;
        EXPECT_FALSE(fakeServices().messages.isEmpty()) << road;
        // With the limit gone the same window saves without trouble, so the failed attempt did not
        // lose the session or leave saving barred.
        EXPECT_TRUE(a->saveTheData()) << road;
        a->close();
        QApplication::processEvents();
    }
}

TEST_F(ManagerCommands, MergeAndTheInvoiceButtonsWaitForTheirWindows)
{
    // The App exists from the start but has no openers registered yet. That is the state in which
    // the merge and invoice commands have to wait.
    auto app = std::make_unique<App>();
    writeProject(folder, QStringLiteral("Acme - Logo"));
    writeProject(folder, QStringLiteral("Beta - Site"));
    projclientmanager* m = openManager();
    selectRows(m, {"Acme - Logo", "Beta - Site"});
    EXPECT_FALSE(m->Toolbar11->InvoiceBtn->isEnabled());
    EXPECT_FALSE(m->Toolbar11->PaidInvoiceBtn->isEnabled());

    // Merging is offered greyed and does nothing.
    fakeServices().menuChoices.enqueue(5);
    m->Toolbar11_Action(QStringLiteral("ModifyBtn"));
    // Menu entries count from 0, so 5 is the sixth, which is there because two rows are selected.
    // The same number is expected in the set of greyed entries.
    ASSERT_EQ(fakeServices().popupMenus.last().value(5), "Merge Selected Projects...");
    EXPECT_EQ(fakeServices().popupDisabled.last(), QSet<int>{5});
    // Called directly, past the greyed menu, the command must still refuse, so the check can't
    // rest on the menu alone.
    m->modifyCommand(QStringLiteral("Merge Selected Projects..."));
    EXPECT_TRUE(m->mergeRows.isEmpty());

    // Once the windows register, their commands come on by themselves.
    int merges = 0;
    // The opener just counts, which shows that the merge command opens its window once and through
    // the App.
    app->setWindowOpener(QStringLiteral("ProjectMergeWindow"), [&] { ++merges; });
    app->setWindowOpener(QStringLiteral("InvoiceWindow2"), [] {});
    // Neither the manager was reopened nor the selection changed, so registering the window must
    // by itself refresh the buttons.
    EXPECT_TRUE(m->Toolbar11->InvoiceBtn->isEnabled());
    EXPECT_TRUE(m->Toolbar11->PaidInvoiceBtn->isEnabled());
    fakeServices().menuChoices.enqueue(5);
    m->Toolbar11_Action(QStringLiteral("ModifyBtn"));
    EXPECT_TRUE(fakeServices().popupDisabled.last().isEmpty());
    EXPECT_EQ(merges, 1);
    // The selected rows are handed over in list order through mergeRows, for the merge window to
    // pick up.
    EXPECT_EQ(m->mergeRows, (QStringList{"Acme - Logo", "Beta - Site"}));
}

// ---- storage ------------------------------------------------------------------------

TEST_F(ManagerCommands, StoreWithANameClashStopsThereAndTheListReloads)
{
    const QString store = testsupport::makeTempFolder(QStringLiteral("Store"));
    // The lower-case name and the different first line show that the clash is found regardless of
    // case and that the stored file isn't overwritten.
    writeProject(store, QStringLiteral("acme - logo"), QStringLiteral("stored before"));
    const QString acme = writeProject(folder, QStringLiteral("Acme - Logo"));
    const QString beta = writeProject(folder, QStringLiteral("Beta - Site"));
    projclientmanager* m = openManager();
    selectRows(m, {"Acme - Logo", "Beta - Site"});
    fakeServices().fileAnswers.enqueue(store);
    m->modifyCommand(QStringLiteral("Store Project File(s)..."));

    EXPECT_FALSE(QFileInfo::exists(beta)); // the lower row went first
    EXPECT_TRUE(QFileInfo::exists(store + "/Beta - Site"));
    EXPECT_TRUE(QFileInfo::exists(acme));
    EXPECT_EQ(firstLine(store + "/acme - logo"), "stored before");
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_EQ(fakeServices().messages[0],
              "A file with the name 'Acme - Logo' already exists in the location. Please change "
              "the project's name before storing it.");
    // Beta has left the list and Acme is still in it. The reload must happen even though the
    // command stopped halfway, or the moved project would still be shown.
    EXPECT_EQ(names(m), QStringList{"Acme - Logo"});
}

TEST_F(ManagerCommands, StoringTheDefaultProjectClearsTheFileKeepsTheNameAndClosesItsWindow)
{
    const QString store = testsupport::makeTempFolder(QStringLiteral("Store"));
    const QString acme = writeProject(folder, QStringLiteral("Acme - Logo"));
    PrefsModule::defaultFile = acme;
    Globals::gDPName = QStringLiteral("Acme - Logo");
    QPointer<logWindow> a = openProjectWindow(acme);
    projclientmanager* m = openManager();
    selectRows(m, {kMark + "Acme - Logo"});
    fakeServices().fileAnswers.enqueue(store);
    m->storeSelectedProjects();
    EXPECT_TRUE(QFileInfo::exists(store + "/Acme - Logo"));
    EXPECT_TRUE(PrefsModule::defaultFile.isEmpty());
    // Storing clears the path but keeps the name, where deleting clears both. A change that unites
    // the two roads has to preserve this difference.
    EXPECT_EQ(Globals::gDPName, "Acme - Logo");
    // A window that is still alive is made to save, and the stored project must not reappear in
    // the data folder.
    if (a)
        a->saveTheData();
    EXPECT_FALSE(QFileInfo::exists(acme));
    EXPECT_TRUE(names(m).isEmpty());

    // Cancelling the folder dialog changes nothing.
    const QString beta = writeProject(folder, QStringLiteral("Beta - Site"));
    m->loadList();
    selectRows(m, {"Beta - Site"});
    // No folder was queued this time, which the fake dialog treats as a cancel.
    m->storeSelectedProjects();
    EXPECT_TRUE(QFileInfo::exists(beta));
}

// ---- the Modify menu and the default project -----------------------------------------

TEST_F(ManagerCommands, ModifyMenuFollowsTheSelectionAndTheDefaultMark)
{
    const QString acme = writeProject(folder, QStringLiteral("Acme - Logo"));
    writeProject(folder, QStringLiteral("Beta - Site"));
    PrefsModule::defaultFile = acme;
    Globals::gDPName = QStringLiteral("Acme - Logo");
    projclientmanager* m = openManager();

    // With one unmarked row there are five entries and no merge. Adding the marked row turns entry
    // 3 into "No Default Project" and adds the merge as entry 5.
    selectRows(m, {"Beta - Site"});
    EXPECT_EQ(m->modifyMenuEntries(),
              (QStringList{"Change Status...", "Switch Client...", "Rename Project...",
                           "Set As Default Project", "Store Project File(s)..."}));
    selectRows(m, {kMark + "Acme - Logo", "Beta - Site"});
    const QStringList two = m->modifyMenuEntries();
    ASSERT_EQ(two.size(), 6);
    EXPECT_EQ(two[3], "No Default Project");
    EXPECT_EQ(two[5], "Merge Selected Projects...");

    // Several rows: the one-project commands refuse.
    for (const char* entry : {"Switch Client...", "Rename Project...", "Set As Default Project"})
        m->modifyCommand(QString::fromLatin1(entry));
    // Each command refuses with its own words, in the order they were called, and the default
    // project stays what it was.
    EXPECT_EQ(fakeServices().messages,
              (QStringList{"Please select only one project.", "Please select only one project to rename.",
                           "Please select only one project to set as the default project."}));
    EXPECT_EQ(PrefsModule::defaultFile, acme);

    // Through the toolbar's menu: Set As Default moves the mark.
    selectRows(m, {"Beta - Site"});
    // Choice 3 is "Set As Default Project", because the selected row doesn't bear the mark; with
    // the marked row it would be the opposite command.
    fakeServices().menuChoices.enqueue(3);
    m->Toolbar11_Action(QStringLiteral("ModifyBtn"));
    EXPECT_EQ(names(m), (QStringList{"Acme - Logo", kMark + "Beta - Site"}));
    EXPECT_EQ(Globals::gDPName, "Beta - Site");
    EXPECT_TRUE(projectStore::samePath(PrefsModule::defaultFile, folder + "/Beta - Site"));

    // Removing the default clears the path and the name together, and the mark disappears from the
    // list at once.
    m->modifyCommand(QStringLiteral("No Default Project"));
    EXPECT_EQ(names(m), (QStringList{"Acme - Logo", "Beta - Site"}));
    EXPECT_TRUE(PrefsModule::defaultFile.isEmpty());
    EXPECT_TRUE(Globals::gDPName.isEmpty());
}

// ---- switch client window ---------------------------------------------------------------

TEST_F(ManagerCommands, SwitchingTheDefaultProjectKeepsItTheDefaultAndSelectsIt)
{
    addClient(QStringLiteral("Acme"));
    // This client has no company, so the list has to show the person's name, and that name then
    // becomes the client part of the project: "Zeta - Logo".
    addClient(QString(), QStringLiteral("Zeta"));
    const QString acme = writeProject(folder, QStringLiteral("Acme - Logo"));
    writeProject(folder, QStringLiteral("Beta - Site"));
    PrefsModule::defaultFile = acme;
    Globals::gDPName = QStringLiteral("Acme - Logo");
    projclientmanager* m = openManager();
    selectRows(m, {kMark + "Acme - Logo"});
    m->modifyCommand(QStringLiteral("Switch Client..."));
    // Asks for a window that already exists and doesn't create one, so a result here proves that
    // the menu command opened it.
    QPointer<changeClientWindow> w = platform::existing<changeClientWindow>();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->ListBox1->ListCount(), 2);
    EXPECT_EQ(w->ListBox1->Cell(1, 0), "Zeta");
    // Without a chosen client there is nothing to switch to, so the button stays off until a row
    // is selected.
    EXPECT_FALSE(w->PushButton1->isEnabled());

    w->ListBox1->ListIndex(1);
    EXPECT_TRUE(w->PushButton1->isEnabled());
    EXPECT_TRUE(w->PushButton1_Action());
    const QString moved = folder + "/Zeta - Logo";
    EXPECT_TRUE(QFileInfo::exists(moved));
    EXPECT_FALSE(QFileInfo::exists(acme));
    EXPECT_EQ(Globals::gDPName, "Zeta - Logo");
    EXPECT_TRUE(projectStore::samePath(PrefsModule::defaultFile, moved));
    // After the rename the list is rebuilt, and the project must be found again under its new,
    // marked name and selected, not by its old row.
    const int row = m->ListBox1->ListIndex();
    ASSERT_GE(row, 0);
    EXPECT_EQ(m->ListBox1->Cell(row, 0), kMark + "Zeta - Logo");
    QApplication::processEvents();
    EXPECT_TRUE(!w || !w->isVisible());
}

TEST_F(ManagerCommands, SwitchingAnOpenProjectRetitlesItsWindowSoItNeverWritesTheOldFile)
{
    addClient(QStringLiteral("Zeta"));
    const QString acme = writeProject(folder, QStringLiteral("Acme - Logo"));
    QPointer<logWindow> a = openProjectWindow(acme);
    projclientmanager* m = openManager();
    selectRows(m, {"Acme - Logo"});
    auto* w = platform::single<changeClientWindow>();
    // The window isn't shown in this test, so its list is filled by calling the open handler
    // directly; row 0 is then Zeta.
    w->ListBox1_Open();
    w->ListBox1->ListIndex(0);
    ASSERT_TRUE(w->PushButton1_Action());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->windowTitle(), "Zeta - Logo");
    EXPECT_EQ(a->StaticText92->text(), "Sessions: Zeta - Logo"); // the page headings follow
    EXPECT_EQ(a->StaticText87->text(), "Payments: Zeta - Logo");
    // The window's path has to follow the rename, because its next save goes there. Title,
    // headings and client name are taken along so that it shows the same project.
    EXPECT_TRUE(projectStore::samePath(a->myProjectFile, folder + "/Zeta - Logo"));
    EXPECT_EQ(a->myClientName, "Zeta");
    // Saving and closing are the moments when a window with a stale path would bring back "Acme -
    // Logo"; the checks after them look for just that.
    a->saveTheData();
    a->close();
    QApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(acme));
    EXPECT_TRUE(QFileInfo::exists(folder + "/Zeta - Logo"));
}

TEST_F(ManagerCommands, SwitchToAnUnsafeOrTakenNameTellsWhyAndStaysOpen)
{
    addClient(QStringLiteral("Acme"));
    addClient(QStringLiteral("Bad: Co"));
    const QString acme = writeProject(folder, QStringLiteral("Acme - Logo"));
    projclientmanager* m = openManager();
    selectRows(m, {"Acme - Logo"});
    auto* w = platform::single<changeClientWindow>();
    w->show();
    // Row 0 is the project's own client, whose name is taken by the project itself; row 1 holds a
    // colon and is unsafe. Each refusal returns false and leaves the window open for another
    // choice.
    for (int row : {0, 1}) {
        w->ListBox1->ListIndex(row);
        EXPECT_FALSE(w->PushButton1_Action());
        EXPECT_TRUE(w->isVisible());
    }
    ASSERT_EQ(fakeServices().messages.size(), 2);
    EXPECT_EQ(fakeServices().messages[0], "A project with that name already exists.");
    EXPECT_TRUE(fakeServices().messages[1].contains("Bad: Co"));
    EXPECT_TRUE(QFileInfo::exists(acme));
}

// ---- File-menu commands --------------------------------------------------------------

TEST_F(ManagerCommands, FileMenuImportAndExportReportWhatTheyCouldNotDo)
{
    const QString desk = testsupport::makeTempFolder(QStringLiteral("Desk"));
    const QString notes = writeProject(desk, QStringLiteral("notes.txt"));
    const QString logo = writeProject(desk, QStringLiteral("Acme - Logo"));
    projclientmanager* m = openManager();

    fakeServices().fileAnswers.enqueue(notes);
    // The action returns true although the file was refused: the command was handled, and the
    // failure is reported through the message.
    EXPECT_TRUE(m->_FileImportProjectFiletoManager_Action());
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(notes));

    fakeServices().fileAnswers.enqueue(logo);
    EXPECT_TRUE(m->_FileImportProjectFiletoManager_Action());
    EXPECT_EQ(names(m), QStringList{"Acme - Logo"});
    EXPECT_EQ(fakeServices().messages.size(), 1);

    // Cancelled dialogs still reload; nothing is said.
    EXPECT_TRUE(m->_FileImportaFolderofProjectFiles_Action());
    // Nothing is queued for either dialog, so both are cancelled, and the count of messages stays
    // at the one from notes.txt.
    EXPECT_TRUE(m->_FileExportProject_Action());
    EXPECT_EQ(fakeServices().messages.size(), 1);

    const QString target = testsupport::makeTempFolder(QStringLiteral("Out"));
    // The target already has a project of that name with other contents, so the export must report
    // the clash and leave "theirs" in place.
    writeProject(target, QStringLiteral("Acme - Logo"), QStringLiteral("theirs"));
    selectRows(m, {"Acme - Logo"});
    fakeServices().fileAnswers.enqueue(target);
    EXPECT_TRUE(m->_FileExportProject_Action());
    ASSERT_EQ(fakeServices().messages.size(), 2);
    EXPECT_TRUE(fakeServices().messages[1].contains("Acme - Logo"));
    EXPECT_EQ(firstLine(target + "/Acme - Logo"), "theirs");
}
