// A project's side files (its resource links, its older notes and
// flat-rate items) are its own: they follow it through every rename
// (Edit Client, Rename Project, Switch Client), an open "Files" window
// with them; a deleted project takes them to the Trash; a merged project's
// links join the target's and its side files go with it; a stored project
// takes them into the storage folder and brings them back when imported;
// and a renamed or imported project never takes on what a project gone
// left at its name.

#include "ExchangeTestData.h"
#include "FakeServices.h"

#include "exchange/ProjectMerge.h"
#include "exchange/importProjectWindow.h"
#include "manager/ProjectStore.h"
#include "manager/editClientWindow.h"
#include "manager/newProject.h"
#include "manager/projclientmanager.h"
#include "manager/renameProjectWindow.h"
#include "manager/switchClientWindow.h"
#include "projectwindow/controls/FileLister.h"
#include "settings/ClientStore.h"
#include "sidewindows/SideFiles.h"
#include "sidewindows/fileWindow.h"

#include "platform/Files.h"
#include "platform/ListBox.h"
#include "platform/Windows.h"

#include "app/App.h"
#include "projectfile/ProjectFileFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <optional>

using namespace exchangetest;

namespace {

// Drives the real manager, merge, store and import windows against temporary folders with fake
// dialogs and a fake Trash, then checks the files on disk and what the project windows show. The
// fixture keeps two clients and a data folder that a looping test can replace between turns, and
// its helpers act through one of three rename windows or four import commands. A test writes a
// project and the files beside it, plants trouble such as leftovers, an unreadable file, a
// refusing Trash or a full disk, runs the command and reads everything back. The fake services,
// the unreadable list and the platform write function are global, so a test that changes them
// restores them before later steps rely on normal behaviour.
enum class Road { EditClient, RenameProject, SwitchClient };
constexpr Road kRoads[] = {Road::EditClient, Road::RenameProject, Road::SwitchClient};

const char* roadName(Road road)
{
    switch (road) {
    case Road::EditClient:
        return "Edit Client";
    case Road::RenameProject:
        return "Rename Project";
    case Road::SwitchClient:
        // This case leaves the switch instead of returning, so the return below it serves both
        // this road and the end of the function, and no path ends without a value.
        break;
    }
    return "Switch Client";
}

const QString kHedge = QStringLiteral("Birch Ltd - Hedge");
// Relative to the data folder, so it goes through pathOf before use, which also makes it follow
// freshFolder when the data folder changes between turns.
const QString kHedgeFlatRates = QStringLiteral("Project Flat-rate Files/Birch Ltd - Hedge FlatRateItems");

QList<sideFiles::Link> linksIn(const QString& file)
{
    return sideFiles::parseLinkList(QString::fromUtf8(testsupport::readFile(file)));
}

QStringList linkNames(const QList<sideFiles::Link>& links)
{
    QStringList out;
    for (const sideFiles::Link& l : links)
        out << l.name;
    return out;
}

// The base fixture's SetUp runs first and the clients are set on top of it; TearDown goes the
// other way round and undoes this class's changes before the base cleans up. Tests that loop over
// several roads call freshFolder at the start of each turn, because a rename changes both the
// clients and the files that the next turn starts from.
class ProjectSideFiles : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        setClients();
    }
    // Puts the client list back to "Birch Ltd" and "Rowan". It is called again for each fresh
    // folder because the Edit Client road turns "Birch Ltd" into "Birch and Sons", and the next
    // road looks for the old company name.
    void setClients()
    {
        PrefsModule::clientCount = 0;
        // The list is static and outlives a test, so it is replaced rather than added to. It
        // starts with one blank entry while the count is zero, and addClient then puts in the two
        // companies.
        PrefsModule::clientClassData = {ClientClass{}};
        for (const char* company : {"Birch Ltd", "Rowan"}) {
            ClientClass c;
            c.ClientCompany = QString::fromUtf8(company);
            c.ClientName = QStringLiteral("Bo");
            PrefsModule::addClient(c);
        }
    }
    void TearDown() override
    {
        // The hook and the unreadable list are global, so they are dropped here even when a failed
        // ASSERT made a test return early. The windows close after that and before the base
        // fixture's own cleanup, so that closing meets neither of them.
        fakeServices().afterTrash = nullptr;
        platform::setUnreadableForTests({});
        testsupport::closeAllWindows();
        Fixture::TearDown();
    }

    // A data folder of its own for each road taken in one test.
    void freshFolder()
    {
        // Windows close before the folder changes, so none still open on the previous turn's
        // project can act once the data folder is another one. Messages and the record of trashed
        // files are not cleared here; a test that needs them empty for each turn clears them
        // itself.
        testsupport::closeAllWindows();
        data = testsupport::makeTempFolder(QStringLiteral("data"));
        PrefsModule::gDataFolder = data;
        setClients();
    }
    QString writeHedge(const ProjectData& d = project())
    {
        const QString path = pathOf(kHedge);
        writeProject(path, d);
        return path;
    }
    // Loads the clients and projects again on each call, so the lists show files the test has
    // written since the last one. Row numbers found before a call should be looked up again after
    // it.
    projclientmanager* manager()
    {
        projclientmanager* m = platform::single<projclientmanager>();
        m->loadClist();
        m->loadList();
        return m;
    }
    // Compares the whole text of the first column and returns the first match, or -1 when no row
    // has it. The callers pass the result straight on as a row, so a missing name shows up as a
    // failed expectation later and not here.
    template <typename List> static int rowOf(const List* list, const QString& text)
    {
        for (int r = 0; r < list->ListCount(); ++r)
            if (list->Cell(r, 0) == text)
                return r;
        return -1;
    }

    // The name "Birch Ltd - Hedge" takes by the road (rename).
    static QString newName(Road road)
    {
        // These names must agree with what rename() types or picks: "Birch and Sons" replaces the
        // client part, "Garden" the project part, and "Rowan" is the other client set up by
        // setClients. Tests use them to plant files at the new name before the rename happens.
        switch (road) {
        case Road::EditClient:
            return QStringLiteral("Birch and Sons - Hedge");
        case Road::RenameProject:
            return QStringLiteral("Birch Ltd - Garden");
        case Road::SwitchClient:
            break;
        }
        return QStringLiteral("Rowan - Hedge");
    }
    // Gives "Birch Ltd - Hedge" another name by the road, as the user does;
    // the new name.
    QString rename(Road road)
    {
        // Returns the name the road should give, whether or not the window went through with it. A
        // caller that needs the rename to have worked must check that the project file exists
        // under that name, as a refused rename returns the same text.
        projclientmanager* m = manager();
        switch (road) {
        case Road::EditClient: {
            for (int r = 0; r < m->ListBox2->ListCount(); ++r)
                if (m->ListBox2->Cell(r, 0) == QStringLiteral("Birch Ltd"))
                    m->ListBox2->ListIndex(r);
            editClientWindow* e = platform::single<editClientWindow>();
            e->show();
            e->EditField6->setText(QStringLiteral("Birch and Sons"));
            e->PushButton1_Action();
            return newName(road);
        }
        case Road::RenameProject: {
            renameProjectWindow* d = platform::single<renameProjectWindow>();
            d->show();
            // The window is given the project's full name and path, but the field takes the part
            // after the client, so "Garden" gives "Birch Ltd - Garden".
            d->prepare(kHedge, pathOf(kHedge));
            d->EditField1->setText(QStringLiteral("Garden"));
            d->PushButton1_Action();
            return newName(road);
        }
        case Road::SwitchClient:
            break;
        }
        // The Switch Client window is handed no project by this code, so the row selected in the
        // manager has to be set before the window is opened and confirmed.
        m->ListBox1->ListIndex(rowOf(m->ListBox1, kHedge));
        changeClientWindow* w = platform::single<changeClientWindow>();
        w->show();
        // Called by hand before the row of "Rowan" is looked up, since the row is searched for in
        // the list as it stands after this step.
        w->ListBox1_Open();
        w->ListBox1->ListIndex(rowOf(w->ListBox1, QStringLiteral("Rowan")));
        w->PushButton1_Action();
        return newName(road);
    }
    // "Birch Ltd - Hedge" with one link in its list (the path of the list),
    // open in its window and in the "Files" window.
    QString openHedgeWithLinks(logWindow*& window, fileWindow*& files)
    {
        // The link list is written before the windows open, so the "Files" window starts with the
        // one link "Brief". The returned path is the list's old place, which tests use after a
        // rename to check that nothing is written there again.
        const QString path = writeHedge();
        const QString list = pathOf(QStringLiteral("File Lists/") + kHedge);
        testsupport::writeFile(list, "Brief@@@https://birch.test/brief");
        window = app->displayProject(path);
        // If the project window did not open, files is null as well, so callers check the project
        // window before they touch the other one.
        files = window ? fileWindow::openFor(window) : nullptr;
        return list;
    }
};

} // namespace

// ---- renames ------------------------------------------------------------------------------

TEST_F(ProjectSideFiles, TheOlderFlatRateItemsFollowTheProjectSoItChargesWhatItCharged)
{
    for (const Road road : kRoads) {
        SCOPED_TRACE(roadName(road));
        freshFolder();
        ProjectData d = project();
        // The project file itself holds 120.00 and the older file beside it 200, so the correct
        // total after the rename is 320.00. A side file left behind would give 120.00.
        d.flatRates = {flatRate(QStringLiteral("2026-01-05"), QStringLiteral("Design"), QStringLiteral("120.00"))};
        writeHedge(d);
        testsupport::writeFile(pathOf(kHedgeFlatRates), "2020-01-01\tOld item\t200\t0\n");

        const QString renamed = rename(road);
        ASSERT_TRUE(QFileInfo(pathOf(renamed)).isFile());
        // Checked before the project is opened, because opening takes the older items into the
        // project file. At this point the rename alone must have emptied the old place.
        EXPECT_FALSE(QFileInfo::exists(pathOf(kHedgeFlatRates)));
        // Messages are not cleared between roads, so a message from an earlier turn would also
        // fail here.
        EXPECT_TRUE(fakeServices().messages.isEmpty()) << qPrintable(fakeServices().messages.join(u'\n'));

        logWindow* w = app->displayProject(pathOf(renamed));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->totalFrFld->text(), QStringLiteral("320.00"));
        // Taken into the project file, which now charges it too.
        EXPECT_EQ(readProject(pathOf(renamed)).flatRates.size(), 2);
        // The charge is worked out from the file on disk and not from the window: 120.00 of its
        // own and 200 taken in make 320.0, held as the two items counted above.
        EXPECT_EQ(unbilled(readProject(pathOf(renamed))).flatRates, 320.0);
    }
}

// The link is renamed in the window before the project is renamed, and a second link is added
// afterwards. Both end up in one list under the new name only if the window saves its pending
// change and then writes to the new place, rather than holding on to the path it was opened with.
TEST_F(ProjectSideFiles, AnOpenFilesWindowFollowsTheRenameWithEveryLinkAddedBeforeAndAfter)
{
    for (const Road road : kRoads) {
        SCOPED_TRACE(roadName(road));
        freshFolder();
        logWindow* w = nullptr;
        fileWindow* f = nullptr;
        const QString oldList = openHedgeWithLinks(w, f);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(f->ListBox1->ListCount(), 1);
        f->ListBox1->Cell(0, 0, QStringLiteral("Hedge brief")); // not yet written

        const QString renamed = rename(road);
        ASSERT_TRUE(QFileInfo(pathOf(renamed)).isFile());
        const QString doc = platform::child(testsupport::makeTempFolder(), QStringLiteral("contract.txt"));
        testsupport::writeFile(doc, "terms");
        // The answer to the file dialog is queued before the button is pressed, since the action
        // asks for the file while it runs.
        fakeServices().fileAnswers.enqueue(doc);
        f->BevelButton1_Action();
        // Closing is what writes the list here; the test never calls the save itself. The queued
        // events are then let through before the files are read.
        f->close();
        settle();

        const QString newList = sideFiles::linkListFile(data, pathOf(renamed));
        EXPECT_EQ(linkNames(linksIn(newList)), (QStringList{"Hedge brief", "contract.txt"}));
        // A window that still used its old path would have made this file again when it closed,
        // even though the rename had moved it away.
        EXPECT_FALSE(QFileInfo::exists(oldList));
        // The renamed project's window opens the same list again.
        EXPECT_EQ(sideFiles::linkListFile(data, w->myProjectFile), newList);
        // The first "Files" window was closed above, so the two rows show that the list was
        // written and can be found again through the renamed project's window.
        EXPECT_EQ(fileWindow::openFor(w)->ListBox1->ListCount(), 2);
        EXPECT_TRUE(fakeServices().messages.isEmpty()) << qPrintable(fakeServices().messages.join(u'\n'));
    }
}

// The rename is done with nothing pending, and the write fails only afterwards. The window must
// report the failure, leave the list on disk as it was, and not fall back to the project's old
// name.
TEST_F(ProjectSideFiles, AFilesWindowThatCannotWriteAfterTheRenameSaysSoAndMakesNoOldFile)
{
    logWindow* w = nullptr;
    fileWindow* f = nullptr;
    const QString oldList = openHedgeWithLinks(w, f);
    ASSERT_NE(w, nullptr);
    const QString renamed = rename(Road::RenameProject);
    const QString newList = sideFiles::linkListFile(data, pathOf(renamed));
    ASSERT_TRUE(QFileInfo(newList).isFile());

    // The disk is full when the window writes its changed list.
    const auto realWrite = platform::writeSome;
    // Stands in for the platform's write and fails as a full disk does, with -1 and errno set to
    // ENOSPC. No ASSERT comes between this and the line that restores the real function, because
    // an ASSERT that fails returns at once and would leave the failing one in place for later
    // tests.
    platform::writeSome = [](int, const char*, qint64) -> qint64 {
        errno = ENOSPC;
        return -1;
    };
    f->ListBox1->Cell(0, 0, QStringLiteral("Hedge brief"));
    const bool saved = f->saveFileList();
    platform::writeSome = realWrite;
    EXPECT_FALSE(saved);
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_EQ(fakeServices().messages[0], QStringLiteral("The resource links could not be saved."));
    // The list still holds the earlier name "Brief", so the failed save neither emptied the file
    // nor cut it short.
    EXPECT_EQ(linkNames(linksIn(newList)), QStringList{"Brief"});
    EXPECT_FALSE(QFileInfo::exists(oldList));

    // Room again: the next save writes the renamed project's list.
    f->close();
    settle();
    // The failed save did not drop the change: the window still held "Hedge brief" and wrote it on
    // closing once writes worked again.
    EXPECT_EQ(linkNames(linksIn(newList)), QStringList{"Hedge brief"});
    EXPECT_FALSE(QFileInfo::exists(oldList));
}

// Both names have something in all three places: leftovers at the new name, the project's own
// files at the old one. The leftovers have to be in the Trash before the project's files move in,
// or the two sets would collide or mix.
TEST_F(ProjectSideFiles, ARenameClearsWhatAProjectGoneLeftAtTheNewNameAndTakesItsOwnAlong)
{
    for (const Road road : kRoads) {
        SCOPED_TRACE(roadName(road));
        freshFolder();
        writeHedge();
        // Another project's notes, which a link left at the new name points to.
        const QString oakNotes = pathOf(QStringLiteral("Project Notes/Oak - Yard Notes"));
        testsupport::writeFile(oakNotes, "Oak's notes");
        // The project's own: a list, notes as a link to a file outside, and
        // flat-rate items the user may not read.
        const QString outside = platform::child(testsupport::makeTempFolder(), QStringLiteral("hedge notes"));
        testsupport::writeFile(outside, "Hedge notes");
        testsupport::writeFile(pathOf(QStringLiteral("File Lists/") + kHedge), "Hedge@@@https://birch.test/hedge");
        // The notes are a link, so the rename has to move the link itself and not a copy of the
        // text it leads to. The check on linkText further down tells the two apart.
        ASSERT_TRUE(QFile::link(outside, pathOf(QStringLiteral("Project Notes/") + kHedge + " Notes")));
        testsupport::writeFile(pathOf(kHedgeFlatRates), "2020-01-01\tHedge item\t20\t0\n");
        // With its content closed to reading, this file can reach the new name by being moved but
        // not by being read and written again.
        platform::setUnreadableForTests({pathOf(kHedgeFlatRates)});

        const QString target = newName(road);
        const QStringList leftovers = projectStore::sideFilePlaces(data, target);
        // The three places come in a fixed order that the tests rely on by index: the link list is
        // 0, the notes 1 and the flat-rate items 2.
        ASSERT_EQ(leftovers.size(), 3);
        testsupport::writeFile(leftovers[0], "Gone@@@https://gone.test");
        ASSERT_TRUE(QFile::link(oakNotes, leftovers[1]));
        testsupport::writeFile(leftovers[2], "2020-01-01\tGone item\t999\t0\n");

        ASSERT_EQ(rename(road), target);
        ASSERT_TRUE(QFileInfo(pathOf(target)).isFile());
        EXPECT_TRUE(fakeServices().messages.isEmpty()) << qPrintable(fakeServices().messages.join(u'\n'));
        // Each turn has its own data folder, so these full paths cannot match an entry recorded
        // for an earlier road.
        for (const QString& leftover : leftovers)
            EXPECT_TRUE(fakeServices().trashed.contains(leftover)) << qPrintable(leftover);
        EXPECT_EQ(testsupport::readFile(oakNotes), "Oak's notes"); // the link went, never its target

        // The project's own, and nothing else, under the new name.
        EXPECT_EQ(linkNames(linksIn(leftovers[0])), QStringList{"Hedge"});
        // The link keeps its text, so it still points to the file outside the data folder, which
        // must itself be unchanged.
        EXPECT_EQ(platform::linkText(leftovers[1]), outside);
        EXPECT_EQ(testsupport::readFile(outside), "Hedge notes");
        // Lifted before the moved file is read, since the mark was needed for the rename alone.
        platform::setUnreadableForTests({});
        EXPECT_EQ(testsupport::readFile(leftovers[2]), "2020-01-01\tHedge item\t20\t0\n");
        // Asks about the item itself. QFileInfo::exists follows a link and reports a dangling one
        // as absent, so it could miss a link left at the old name.
        for (const QString& own : projectStore::sideFilePlaces(data, kHedge))
            EXPECT_EQ(platform::itemInfo(own).kind, platform::ItemKind::Missing) << qPrintable(own);
    }
}

// The roads differ in what a refusing Trash leads to. Rename Project and Switch Client stop and
// leave the project under its old name, while Edit Client carries on and reports the side file
// that could not follow. In both outcomes the two lists stay apart, each with its own link.
TEST_F(ProjectSideFiles, WhenTheTrashRefusesWhatWasLeftTheRenameIsRefusedOrTold)
{
    for (const Road road : kRoads) {
        SCOPED_TRACE(roadName(road));
        freshFolder();
        // Cleared for each road because the checks below read the last message, which could
        // otherwise be one from the turn before.
        fakeServices().messages.clear();
        const QString path = writeHedge();
        const QString ownList = pathOf(QStringLiteral("File Lists/") + kHedge);
        testsupport::writeFile(ownList, "Hedge@@@https://birch.test/hedge");
        const QString target = newName(road);
        const QString leftover = projectStore::sideFilePlaces(data, target).value(0);
        testsupport::writeFile(leftover, "Gone@@@https://gone.test");
        // The Trash refuses during the rename alone, so the setup before it and the checks after
        // it run under normal conditions.
        fakeServices().trashFails = true;
        rename(road);
        fakeServices().trashFails = false;

        ASSERT_FALSE(fakeServices().messages.isEmpty());
        // The text and its details are joined, because the name of the file that stayed may stand
        // in either of them.
        const QString told = fakeServices().messages.last() + u'\n' + fakeServices().messageDetails.last();
        EXPECT_TRUE(told.contains(QStringLiteral("File Lists/") + target)) << qPrintable(told);
        // Never the other's list as its own, and its own never lost.
        EXPECT_EQ(linkNames(linksIn(ownList)), QStringList{"Hedge"});
        EXPECT_EQ(linkNames(linksIn(leftover)), QStringList{"Gone"});
        // In this case the project file has the new name while its list keeps the old one, which
        // is why ownList above is checked at the old place for every road.
        if (road == Road::EditClient) {
            // The client's label is saved and its files renamed: the user is
            // told which file kept the project's old name.
            EXPECT_TRUE(QFileInfo(pathOf(target)).isFile());
        } else {
            // Both parts are needed here: the old file still exists and no file has the new name,
            // so the refusal came before the project was moved or copied.
            EXPECT_TRUE(fakeServices().messages.last().startsWith(QStringLiteral("Couldn't rename the project.")));
            EXPECT_TRUE(QFileInfo(path).isFile());
            EXPECT_FALSE(QFileInfo::exists(pathOf(target)));
        }
    }
}

// ---- deletion -----------------------------------------------------------------------------

TEST_F(ProjectSideFiles, ADeletedProjectTakesItsSideFilesToTheTrashAndNoLaterProjectShowsThem)
{
    writeHedge();
    writeProject(pathOf(QStringLiteral("Birch Ltd - Garden")), project());
    // "Birch Ltd - Gardens" begins with the whole name of the project to be deleted. Its side
    // files must stay, which would fail if the deletion matched names by how they begin.
    writeProject(pathOf(QStringLiteral("Birch Ltd - Gardens")), project());
    const QStringList garden = projectStore::sideFilePlaces(data, QStringLiteral("Birch Ltd - Garden"));
    const QStringList gardens = projectStore::sideFilePlaces(data, QStringLiteral("Birch Ltd - Gardens"));
    ASSERT_EQ(garden.size(), 3);
    const QString outside = platform::child(testsupport::makeTempFolder(), QStringLiteral("garden notes"));
    testsupport::writeFile(outside, "Garden notes");
    testsupport::writeFile(garden[0], "Garden plan@@@https://birch.test/garden");
    // QFile::link creates no folders, so the one that holds the notes has to exist first.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(garden[1]).absolutePath()));
    ASSERT_TRUE(QFile::link(outside, garden[1]));
    testsupport::writeFile(garden[2], "2020-01-01\tGarden item\t50\t0\n");
    // The deletion has to take this file away without reading it, just as a rename moves one.
    platform::setUnreadableForTests({garden[2]});
    for (const QString& place : gardens)
        testsupport::writeFile(place, "kept");

    projclientmanager* m = manager();
    m->ListBox1->ListIndex(rowOf(m->ListBox1, QStringLiteral("Birch Ltd - Garden")));
    // The reply to the deletion's question is queued first, as the question is asked inside the
    // call.
    fakeServices().answers.enqueue(0);
    m->deleteSelectedProjects();
    EXPECT_TRUE(fakeServices().messages.isEmpty()) << qPrintable(fakeServices().messages.join(u'\n'));
    EXPECT_TRUE(fakeServices().trashed.contains(pathOf(QStringLiteral("Birch Ltd - Garden"))));
    for (const QString& place : garden) {
        EXPECT_TRUE(fakeServices().trashed.contains(place)) << qPrintable(place);
        EXPECT_EQ(platform::itemInfo(place).kind, platform::ItemKind::Missing) << qPrintable(place);
    }
    EXPECT_EQ(testsupport::readFile(outside), "Garden notes"); // the link went, never its target
    // All three files of the longer-named project still hold the text written above.
    for (const QString& place : gardens)
        EXPECT_EQ(testsupport::readFile(place), "kept") << qPrintable(place);

    // The other project takes the name: it shows its own links and notes only.
    ProjectData hedge = project();
    hedge.notes = QStringLiteral("Hedge notes");
    writeHedge(hedge);
    testsupport::writeFile(pathOf(QStringLiteral("File Lists/") + kHedge), "Hedge@@@https://birch.test/hedge");
    // The freed name is used again by a project with a link and notes of its own but no flat-rate
    // items. Anything still there from the deleted project would show up as other notes, a row in
    // frbox or a second link.
    ASSERT_EQ(rename(Road::RenameProject), QStringLiteral("Birch Ltd - Garden"));
    logWindow* w = app->displayProject(pathOf(QStringLiteral("Birch Ltd - Garden")));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->notesFld->toPlainText(), QStringLiteral("Hedge notes"));
    EXPECT_EQ(w->frbox->ListCount(), 0);
    EXPECT_EQ(linkNames(fileWindow::openFor(w)->links()), QStringList{"Hedge"});
}

// A window that saves when it closes could bring a deleted list back. The pending change must
// therefore be written before the list goes to the Trash, and nothing may write it afterwards.
TEST_F(ProjectSideFiles, ADeletedProjectsOpenFilesWindowSavesFirstAndNeverMakesItsListAgain)
{
    writeProject(pathOf(QStringLiteral("Birch Ltd - Garden")), project());
    const QString list = projectStore::sideFilePlaces(data, QStringLiteral("Birch Ltd - Garden")).value(0);
    testsupport::writeFile(list, "Garden plan@@@https://birch.test/garden");
    logWindow* w = app->displayProject(pathOf(QStringLiteral("Birch Ltd - Garden")));
    ASSERT_NE(w, nullptr);
    // A QPointer turns null if the window is destroyed, so the check below accepts a window that
    // is gone as well as one that is hidden.
    QPointer<fileWindow> f = fileWindow::openFor(w);
    f->ListBox1->Cell(0, 0, QStringLiteral("Plan")); // not yet written

    projclientmanager* m = manager();
    m->ListBox1->ListIndex(rowOf(m->ListBox1, QStringLiteral("Birch Ltd - Garden")));
    fakeServices().answers.enqueue(0);
    m->deleteSelectedProjects();
    settle();
    EXPECT_TRUE(!f || !f->isVisible());
    EXPECT_EQ(platform::itemInfo(list).kind, platform::ItemKind::Missing);
    // The Trash holds the list as the user last left it (after the project
    // of the same name).
    EXPECT_EQ(fakeServices().trashed.count(list), 1);
    // The project file took the plain name in the Trash, so its list, which has the same file
    // name, got " 2" added. The link reads "Plan" and not "Garden plan", which shows that the save
    // came before the move.
    EXPECT_EQ(linkNames(linksIn(testsupport::trashFolder() + QStringLiteral("/Birch Ltd - Garden 2"))),
              QStringList{"Plan"});
    // Closes whatever is still open, to catch a late save that would write the list at its old
    // place.
    testsupport::closeAllWindows();
    EXPECT_EQ(platform::itemInfo(list).kind, platform::ItemKind::Missing);
}

// Once the project file has gone to the Trash the deletion can no longer be called off, so a side
// file that cannot follow is named to the user and left where it is.
TEST_F(ProjectSideFiles, SideFilesTheTrashRefusesAfterTheProjectWentAreTold)
{
    writeProject(pathOf(QStringLiteral("Birch Ltd - Garden")), project());
    const QString list = projectStore::sideFilePlaces(data, QStringLiteral("Birch Ltd - Garden")).value(0);
    testsupport::writeFile(list, "Garden plan@@@https://birch.test/garden");
    // The Trash takes the project, then refuses.
    fakeServices().afterTrash = [](const QString&) { fakeServices().trashFails = true; };
    projclientmanager* m = manager();
    m->ListBox1->ListIndex(rowOf(m->ListBox1, QStringLiteral("Birch Ltd - Garden")));
    fakeServices().answers.enqueue(0);
    m->deleteSelectedProjects();
    fakeServices().trashFails = false;
    EXPECT_FALSE(QFileInfo::exists(pathOf(QStringLiteral("Birch Ltd - Garden"))));
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_TRUE(fakeServices().messages[0].startsWith(
        QStringLiteral("These files of the deleted projects could not be moved to the Trash:")));
    EXPECT_TRUE(fakeServices().messages[0].contains(QStringLiteral("File Lists/Birch Ltd - Garden")));
    EXPECT_TRUE(QFileInfo(list).isFile());
}

// ---- merge --------------------------------------------------------------------------------

namespace {

const QString kGarden = QStringLiteral("Birch Ltd - Garden");

// The older flat-rate item of 200.00 of "Birch Ltd - Garden" in the folder
// (an opening takes it into the project file).
void writeOlderGardenItem(const QString& folder)
{
    // Tests call this a second time after opening the project, because an opening takes the items
    // into the project file and the side file then has to be written anew.
    testsupport::writeFile(projectStore::sideFilePlaces(folder, kGarden).value(2), "2020-01-01\tOld item\t200\t0\n");
}

// "Birch Ltd - Garden" with a Design item of 120.00 and, beside it, its
// links, notes as a link to a file outside and, unless opened, an older
// flat-rate item; the outside file.
QString writeGardenWithSideFiles(const QString& folder, bool opened = false)
{
    ProjectData g = project();
    g.flatRates = {flatRate(QStringLiteral("2026-01-05"), QStringLiteral("Design"), QStringLiteral("120.00"))};
    writeProject(platform::child(folder, kGarden), g);
    const QStringList sides = projectStore::sideFilePlaces(folder, kGarden);
    // The second link shares its address with the one named "Shared" that the merge test gives the
    // target, so that a joined list has a duplicate to drop.
    testsupport::writeFile(sides[0], "Garden@@@https://birch.test/garden###Same site@@@https://birch.test/shared");
    const QString outside = platform::child(testsupport::makeTempFolder(), QStringLiteral("garden notes"));
    testsupport::writeFile(outside, "Garden notes");
    QDir().mkpath(QFileInfo(sides[1]).absolutePath());
    QFile::link(outside, sides[1]);
    // Pass true for opened when the test will display the project before the step it checks. An
    // item already there would be taken in at that opening; the test writes it afterwards instead.
    if (!opened)
        writeOlderGardenItem(folder);
    return outside;
}

projectMerge::Outcome mergeGardenIntoHedge(const QString& data, projectMerge::Options options = {})
{
    // Set here whatever the caller passed, so callers choose the other options and the reading
    // always matches the app's own.
    options.read = App::projectReadOptions();
    // The 0 picks the first name, "Birch Ltd - Hedge", as the project merged into; "Birch Ltd -
    // Garden" is the source.
    return projectMerge::runMerge(projectMerge::planMerge({kHedge, kGarden}, 0, data), data, options);
}

} // namespace

// The source's links are changed in an open window and its older item is written after the last
// opening, so the merge has to pick up both from outside the source's project file.
TEST_F(ProjectSideFiles, AMergedSourcesLinksJoinTheTargetsAndItsSideFilesGoWithIt)
{
    writeHedge();
    const QString hedgeList = projectStore::sideFilePlaces(data, kHedge).value(0);
    testsupport::writeFile(hedgeList, "Hedge@@@https://birch.test/hedge###Shared@@@https://birch.test/shared");
    const QString outside = writeGardenWithSideFiles(data, true);
    const QStringList garden = projectStore::sideFilePlaces(data, kGarden);
    // The source's Files window is open with a rename not yet written; its
    // project window has closed, as the merge window closes them.
    logWindow* w = app->displayProject(pathOf(kGarden));
    ASSERT_NE(w, nullptr);
    QPointer<fileWindow> f = fileWindow::openFor(w);
    w->close();
    settle();
    // Written after the project was opened, so it is still a side file when the merge starts and
    // the target has to charge it from there.
    writeOlderGardenItem(data);
    f->ListBox1->Cell(0, 0, QStringLiteral("Garden plan"));

    const projectMerge::Outcome out = mergeGardenIntoHedge(data);
    ASSERT_TRUE(out.merged) << qPrintable(out.problem);
    EXPECT_EQ(out.trashed, QStringList{kGarden});
    EXPECT_TRUE(out.notTrashed.isEmpty()) << qPrintable(out.notTrashed.join(u'\n'));
    EXPECT_TRUE(out.linksProblem.isEmpty());
    settle();
    EXPECT_TRUE(!f || !f->isVisible());

    // Each link once, the window's rename included; the source's older
    // item charged by the target; nothing left under the source's name.
    EXPECT_EQ(linkNames(linksIn(hedgeList)), (QStringList{"Hedge", "Shared", "Garden plan"}));
    // The target has no flat-rate item of its own, so the sum is the source's: 120.00 from its
    // project file and 200 from its older file.
    EXPECT_EQ(unbilled(readProject(pathOf(kHedge))).flatRates, 120.0 + 200.0);
    for (const QString& place : garden) {
        EXPECT_TRUE(fakeServices().trashed.contains(place)) << qPrintable(place);
        EXPECT_EQ(platform::itemInfo(place).kind, platform::ItemKind::Missing) << qPrintable(place);
    }
    EXPECT_EQ(testsupport::readFile(outside), "Garden notes"); // the link went, never its target

    // A later project of the source's name shows no link of it.
    writeProject(pathOf(kGarden), project());
    logWindow* later = app->displayProject(pathOf(kGarden));
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(fileWindow::openFor(later)->ListBox1->ListCount(), 0);
    EXPECT_TRUE(fakeServices().messages.isEmpty()) << qPrintable(fakeServices().messages.join(u'\n'));
}

// Each case breaks the merge at a different point. A failure before the target is written must
// leave both projects as they were; a refusal by the Trash comes after it and must leave the links
// in the target's list.
TEST_F(ProjectSideFiles, AMergeNeverLosesASourcesLinks)
{
    enum Case { Unreadable, DiskFull, TrashRefuses, KeptSources };
    for (const Case c : {Unreadable, DiskFull, TrashRefuses, KeptSources}) {
        SCOPED_TRACE(int(c));
        freshFolder();
        // Two of the cases that follow expect this record to be empty, and freshFolder does not
        // clear it.
        fakeServices().trashed.clear();
        writeHedge();
        const QString hedgeList = projectStore::sideFilePlaces(data, kHedge).value(0);
        testsupport::writeFile(hedgeList, "Hedge@@@https://birch.test/hedge");
        writeGardenWithSideFiles(data);
        const QString gardenList = projectStore::sideFilePlaces(data, kGarden).value(0);
        // The target's bytes are kept so that a merge that did not happen can be shown to have
        // left the file exactly as it was.
        const QByteArray hedgeBefore = testsupport::readFile(pathOf(kHedge));

        projectMerge::Options options;
        const auto realWrite = platform::writeSome;
        if (c == Unreadable)
            platform::setUnreadableForTests({gardenList});
        if (c == DiskFull) {
            // The project is written; the disk is full when the links are.
            options.save = [realWrite](const QString& folder, const QString& name, const ProjectData& d, QString* error) {
                const auto full = platform::writeSome;
                platform::writeSome = realWrite;
                bool written = false;
                const QString saved =
                    projectfile::saveProjectFile(folder, name, d, &written, error, App::projectWriteOptions());
                platform::writeSome = full;
                return !saved.isEmpty() && written;
            };
            platform::writeSome = [](int, const char*, qint64) -> qint64 {
                errno = ENOSPC;
                return -1;
            };
        }
        // The source's project file goes to the Trash first and everything after it is refused, so
        // its link list stays under the source's name.
        if (c == TrashRefuses)
            fakeServices().afterTrash = [](const QString&) { fakeServices().trashFails = true; };
        options.removeSources = c != KeptSources;
        const projectMerge::Outcome out = mergeGardenIntoHedge(data, options);
        // All four settings go back before the switch, because an ASSERT inside it can return from
        // the test, and the next case must not inherit a failing write or Trash.
        platform::writeSome = realWrite;
        platform::setUnreadableForTests({});
        fakeServices().afterTrash = nullptr;
        fakeServices().trashFails = false;

        // The source's links are in its own list still, or in the target's.
        const QStringList sourceLinks{"Garden", "Same site"};
        switch (c) {
        case Unreadable:
            EXPECT_FALSE(out.merged);
            EXPECT_TRUE(out.problem.contains(QStringLiteral("File Lists/") + kGarden)) << qPrintable(out.problem);
            // The list that could not be read stops the merge before the target is written, since
            // going on would trash links that were never joined.
            EXPECT_EQ(testsupport::readFile(pathOf(kHedge)), hedgeBefore);
            EXPECT_TRUE(fakeServices().trashed.isEmpty());
            EXPECT_EQ(linkNames(linksIn(gardenList)), sourceLinks);
            break;
        case DiskFull:
            // The joined list is written before the target: nothing is merged.
            EXPECT_FALSE(out.merged);
            EXPECT_TRUE(out.problem.contains(QStringLiteral("The disk is full."))) << qPrintable(out.problem);
            EXPECT_TRUE(out.problem.contains(QStringLiteral("Nothing was merged."))) << qPrintable(out.problem);
            EXPECT_EQ(testsupport::readFile(pathOf(kHedge)), hedgeBefore);
            EXPECT_TRUE(fakeServices().trashed.isEmpty());
            EXPECT_TRUE(QFileInfo(pathOf(kGarden)).isFile());
            EXPECT_EQ(linkNames(linksIn(gardenList)), sourceLinks);
            EXPECT_EQ(linkNames(linksIn(hedgeList)), QStringList{"Hedge"});
            // The folder holds the two lists and nothing else, so the failed write left no partial
            // or temporary file beside them.
            EXPECT_EQ(platform::folderEntries(QFileInfo(hedgeList).absolutePath()), (QStringList{kGarden, kHedge}));
            break;
        case TrashRefuses:
            ASSERT_TRUE(out.merged);
            EXPECT_FALSE(QFileInfo::exists(pathOf(kGarden)));
            EXPECT_TRUE(out.notTrashed.join(u'\n').contains(QStringLiteral("File Lists/") + kGarden))
                << qPrintable(out.notTrashed.join(u'\n'));
            // The three addresses differ here, so all the links are kept, with the target's own
            // first and the source's in their order after it.
            EXPECT_EQ(linkNames(linksIn(hedgeList)), (QStringList{"Hedge", "Garden", "Same site"}));
            break;
        case KeptSources:
            ASSERT_TRUE(out.merged);
            EXPECT_TRUE(fakeServices().trashed.isEmpty());
            EXPECT_EQ(linkNames(linksIn(hedgeList)), (QStringList{"Hedge", "Garden", "Same site"}));
            // When the sources are kept, the links are copied into the target's list and not moved
            // out of the source's.
            EXPECT_EQ(linkNames(linksIn(gardenList)), sourceLinks);
            break;
        }
    }
}

// ---- store and import ---------------------------------------------------------------------

namespace {

// The roads differ in what the user picks: one stored file, a row in the browser, a button in the
// read-only view, or a whole folder. The last one copies and leaves the storage folder as it was;
// the others move the project back.
enum class Import { ManagerFile, Browser, ViewButton, Folder };
constexpr Import kImports[] = {Import::ManagerFile, Import::Browser, Import::ViewButton, Import::Folder};

// Imports "Birch Ltd - Garden" stored in the folder by the road, as the
// user does; onView is shown the read-only view before its Import.
void importGarden(Import road, const QString& store, const std::function<void(logWindow*)>& onView = {})
{
    const QString storedFile = platform::child(store, kGarden);
    projclientmanager* m = platform::single<projclientmanager>();
    m->loadClist();
    m->loadList();
    switch (road) {
    case Import::ManagerFile:
        // This road asks for the project file itself, whereas the browser and the folder import
        // below ask for the folder that holds it.
        fakeServices().fileAnswers.enqueue(storedFile);
        m->_FileImportProjectFiletoManager_Action();
        break;
    case Import::Browser: {
        importProjectWindow* b = importProjectWindow::showBrowser();
        fakeServices().fileAnswers.enqueue(store);
        b->PushButton1_Action();
        // Sets every row and not just the wanted one, so a selection made by the window itself
        // does not add other projects to the import.
        for (int r = 0; r < b->ListBox1->ListCount(); ++r)
            b->ListBox1->Selected(r, b->ListBox1->Cell(r, 0) == kGarden);
        b->PushButton3_Action();
        break;
    }
    case Import::ViewButton: {
        logWindow* view = storedProjects::viewStoredProject(storedFile);
        // A failed ASSERT returns from this helper alone and the calling test goes on, so the
        // callers check afterwards what was imported.
        ASSERT_NE(view, nullptr);
        // The callback is optional and is used on this road alone; it has to run before the
        // button, while the view still shows the stored project.
        if (onView)
            onView(view);
        view->importbtn_Action();
        break;
    }
    case Import::Folder:
        fakeServices().fileAnswers.enqueue(store);
        m->_FileImportaFolderofProjectFiles_Action();
        break;
    }
}

} // namespace

// Makes the whole trip: store, check that the data folder is clear of the project, then import by
// each road. The changed link, the notes link and the older item must survive both moves.
TEST_F(ProjectSideFiles, AStoredProjectTakesItsSideFilesAlongAndEveryImportBringsThemBack)
{
    for (const Import road : kImports) {
        SCOPED_TRACE(int(road));
        freshFolder();
        fakeServices().messages.clear();
        const QString store = testsupport::makeTempFolder(QStringLiteral("store"));
        // Opened is passed as true because the project is displayed below; its older item is
        // written once that has been done.
        const QString outside = writeGardenWithSideFiles(data, true);
        const QStringList here = projectStore::sideFilePlaces(data, kGarden);
        const QStringList stored = projectStore::sideFilePlaces(store, kGarden);
        // The project and its Files window are open, with a rename not yet
        // written; the flat-rate file is one the user may not read.
        logWindow* w = app->displayProject(pathOf(kGarden));
        ASSERT_NE(w, nullptr);
        QPointer<fileWindow> f = fileWindow::openFor(w);
        f->ListBox1->Cell(0, 0, QStringLiteral("Garden plan"));
        writeOlderGardenItem(data);
        // Marked unreadable for the storing, so the file has to be moved as it is.
        platform::setUnreadableForTests({here[2]});

        projclientmanager* m = manager();
        m->ListBox1->ListIndex(rowOf(m->ListBox1, kGarden));
        fakeServices().fileAnswers.enqueue(store);
        m->storeSelectedProjects();
        platform::setUnreadableForTests({});
        settle();
        ASSERT_TRUE(QFileInfo(platform::child(store, kGarden)).isFile());
        EXPECT_TRUE(fakeServices().messages.isEmpty()) << qPrintable(fakeServices().messages.join(u'\n'));
        EXPECT_TRUE(!f || !f->isVisible());
        for (const QString& place : here)
            EXPECT_EQ(platform::itemInfo(place).kind, platform::ItemKind::Missing) << qPrintable(place);
        // "Garden plan" was typed in the open window and never saved by the test, so storing must
        // have written the list before moving it.
        EXPECT_EQ(linkNames(linksIn(stored[0])), (QStringList{"Garden plan", "Same site"}));
        EXPECT_EQ(platform::linkText(stored[1]), outside);
        EXPECT_EQ(testsupport::readFile(stored[2]), "2020-01-01\tOld item\t200\t0\n");
        // A new project of its name in the data folder shows none of them.
        writeProject(pathOf(kGarden), project());
        logWindow* fresh = app->displayProject(pathOf(kGarden));
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fileWindow::openFor(fresh)->ListBox1->ListCount(), 0);
        EXPECT_EQ(fresh->frbox->ListCount(), 0);
        testsupport::closeAllWindows();
        QFile::remove(pathOf(kGarden));

        // The view shows what the project charges, its stored older item too.
        importGarden(road, store, [](logWindow* view) {
            // 120.00 from the stored project file and 200 from the stored side file. This is
            // checked while the project is still in the storage folder.
            EXPECT_EQ(view->totalFrFld->text(), QStringLiteral("320.00"));
        });
        settle();
        ASSERT_TRUE(QFileInfo(pathOf(kGarden)).isFile());
        EXPECT_TRUE(fakeServices().messages.isEmpty()) << qPrintable(fakeServices().messages.join(u'\n'));
        EXPECT_EQ(linkNames(linksIn(here[0])), (QStringList{"Garden plan", "Same site"}));
        EXPECT_EQ(platform::linkText(here[1]), outside);
        // Moved back, or copied: the chosen folder keeps its items.
        for (const QString& place : stored)
            EXPECT_EQ(platform::itemInfo(place).kind == platform::ItemKind::Missing, road != Import::Folder)
                << qPrintable(place);
        logWindow* back = app->displayProject(pathOf(kGarden));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->totalFrFld->text(), QStringLiteral("320.00"));
        EXPECT_EQ(unbilled(readProject(pathOf(kGarden))).flatRates, 320.0);
    }
}

// A move between file systems cannot be a plain rename, so each file must be copied and then
// removed. That makes the unreadable file the one that cannot go, while the rest of the project
// does.
TEST_F(ProjectSideFiles, StoringToAnotherDiskTellsTheSideFilesThatStayed)
{
    QStringList stayed;
    // A storage folder on another disk: a copy takes each place, and a file
    // that cannot be read stays where it was, whole, and is told.
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/hourvane-store-XXXXXX"));
    if (!elsewhere.isValid())
        GTEST_SKIP() << "no second disk";
    freshFolder();
    const QString outside = writeGardenWithSideFiles(data);
    const QStringList away = projectStore::sideFilePlaces(elsewhere.path(), kGarden);
    platform::setUnreadableForTests({projectStore::sideFilePlaces(data, kGarden)[2]});
    stayed.clear();
    // The result is Done although a side file stayed: the project itself arrived, and the file
    // that did not is reported through the list.
    ASSERT_EQ(projectStore::storeProjectFile(pathOf(kGarden), elsewhere.path(), &stayed), projectStore::Transfer::Done);
    platform::setUnreadableForTests({});
    ASSERT_EQ(stayed.size(), 1);
    // The entry begins with the path relative to the data folder, so the check leaves room for
    // more text after the name.
    EXPECT_TRUE(stayed[0].startsWith(QStringLiteral("Project Flat-rate Files/") + kGarden)) << qPrintable(stayed[0]);
    EXPECT_EQ(linkNames(linksIn(away[0])), (QStringList{"Garden", "Same site"}));
    // The link is made again on the other disk with the same text, not replaced by a copy of the
    // notes.
    EXPECT_EQ(platform::linkText(away[1]), outside);
    EXPECT_EQ(platform::itemInfo(away[2]).kind, platform::ItemKind::Missing);
    const QStringList left = projectStore::sideFilePlaces(data, kGarden);
    EXPECT_EQ(platform::itemInfo(left[0]).kind, platform::ItemKind::Missing);
    EXPECT_EQ(platform::itemInfo(left[1]).kind, platform::ItemKind::Missing);
    EXPECT_EQ(testsupport::readFile(left[2]), "2020-01-01\tOld item\t200\t0\n");
    // The failed copy must not leave an empty or partial file, which would later pass for the
    // project's own items.
    EXPECT_TRUE(platform::folderEntries(QFileInfo(away[2]).absolutePath()).isEmpty()); // no copy left
}

// The same import is tried twice. The first finds leftovers that cannot be cleared and must change
// nothing, so that the second can succeed from the same starting point.
TEST_F(ProjectSideFiles, AnImportedProjectClearsWhatAProjectGoneLeftAtItsName)
{
    const QString store = testsupport::makeTempFolder(QStringLiteral("store"));
    writeGardenWithSideFiles(store);
    // This removes the link and not the notes it leads to. With no notes to bring, the import
    // would leave the old "notes left here" in place unless it cleared that spot as well.
    QFile::remove(projectStore::sideFilePlaces(store, kGarden)[1]); // it brings no notes
    const QStringList here = projectStore::sideFilePlaces(data, kGarden);
    testsupport::writeFile(here[0], "Gone@@@https://gone.test");
    testsupport::writeFile(here[1], "notes left here");

    // The Trash refuses what was left: nothing is imported, and why is told.
    fakeServices().trashFails = true;
    QStringList stayed;
    QString why;
    ASSERT_EQ(projectStore::importProjectFile(platform::child(store, kGarden), data, &stayed, &why),
              projectStore::Transfer::LeftoversStayed);
    fakeServices().trashFails = false;
    // Empty because none of the project's own files was left behind by a move; the leftover that
    // stood in the way is named in the reason instead.
    EXPECT_TRUE(stayed.isEmpty());
    EXPECT_TRUE(why.contains(QStringLiteral("File Lists/") + kGarden)) << qPrintable(why);
    EXPECT_TRUE(projectStore::importMessage(kGarden, projectStore::Transfer::LeftoversStayed, why).contains(why));
    // The stored project is still in its folder and the old list still at its place, so trying
    // again is possible.
    EXPECT_TRUE(QFileInfo(platform::child(store, kGarden)).isFile());
    EXPECT_EQ(linkNames(linksIn(here[0])), QStringList{"Gone"});

    // Once the Trash takes them, the project's own come, and a place it
    // brings nothing to is left empty.
    ASSERT_EQ(projectStore::importProjectFile(platform::child(store, kGarden), data, &stayed),
              projectStore::Transfer::Done);
    EXPECT_TRUE(stayed.isEmpty()) << qPrintable(stayed.join(u'\n'));
    EXPECT_TRUE(fakeServices().trashed.contains(here[0]));
    EXPECT_TRUE(fakeServices().trashed.contains(here[1]));
    EXPECT_EQ(linkNames(linksIn(here[0])), (QStringList{"Garden", "Same site"}));
    // The leftover notes went to the Trash although nothing came to replace them; kept, they would
    // have become the imported project's notes.
    EXPECT_EQ(platform::itemInfo(here[1]).kind, platform::ItemKind::Missing);
    EXPECT_EQ(testsupport::readFile(here[2]), "2020-01-01\tOld item\t200\t0\n");
}

TEST_F(ProjectSideFiles, DeletingAStoredProjectTakesItsStoredSideFilesToTheTrash)
{
    const QString store = testsupport::makeTempFolder(QStringLiteral("store"));
    const QString outside = writeGardenWithSideFiles(store);
    importProjectWindow* b = importProjectWindow::showBrowser();
    fakeServices().fileAnswers.enqueue(store);
    b->PushButton1_Action();
    // The browser works on the selected rows, so the project is selected after its folder has been
    // read and before the delete button is pressed.
    b->ListBox1->Selected(rowOf(b->ListBox1, kGarden), true);
    fakeServices().answers.enqueue(0);
    b->PushButton4_Action();
    EXPECT_TRUE(fakeServices().messages.isEmpty()) << qPrintable(fakeServices().messages.join(u'\n'));
    for (const QString& place : projectStore::sideFilePlaces(store, kGarden)) {
        EXPECT_TRUE(fakeServices().trashed.contains(place)) << qPrintable(place);
        EXPECT_EQ(platform::itemInfo(place).kind, platform::ItemKind::Missing) << qPrintable(place);
    }
    // The stored notes are a link, so the deletion takes the link and leaves the file outside the
    // folder.
    EXPECT_EQ(testsupport::readFile(outside), "Garden notes");
}

// ---- a project new to a folder ------------------------------------------------------------

namespace {

// Everything the user was told, texts and details.
QString told()
{
    return (fakeServices().messages + fakeServices().messageDetails).join(u'\n');
}

} // namespace

TEST_F(ProjectSideFiles, ANewOrImportedProjectTakesNothingAProjectGoneLeftAtItsName)
{
    // Each way in is tried with a Trash that works and with one that refuses, ten turns in all:
    // New Project and the four imports, twice.
    for (const bool trashRefuses : {false, true}) {
        // New Project, then each import road.
        for (const std::optional<Import> road :
             {std::optional<Import>{}, std::optional{Import::ManagerFile}, std::optional{Import::Browser},
              std::optional{Import::ViewButton}, std::optional{Import::Folder}}) {
            // New Project has no import road and is shown as -1, which sets it apart from the
            // numbers of the four roads.
            SCOPED_TRACE(testing::Message() << (road ? int(*road) : -1) << (trashRefuses ? " refused" : ""));
            freshFolder();
            fakeServices().messages.clear();
            fakeServices().messageDetails.clear();
            fakeServices().trashed.clear();
            // A link list and an older flat-rate item of 200.00 left at the name.
            const QStringList here = projectStore::sideFilePlaces(data, kGarden);
            testsupport::writeFile(here[0], "Gone@@@https://gone.test");
            // The notes place stays empty in this test, so the checks on the Trash below look at
            // places 0 and 2 alone.
            writeOlderGardenItem(data);
            // The project comes with no side files of its own.
            const QString store = testsupport::makeTempFolder(QStringLiteral("store"));
            const QString storedFile = platform::child(store, kGarden);
            writeProject(storedFile, project());

            fakeServices().trashFails = trashRefuses;
            if (road) {
                importGarden(*road, store);
            } else {
                newProject* d = platform::single<newProject>();
                d->PopupMenu1->setCurrentIndex(d->PopupMenu1->findText(QStringLiteral("Birch Ltd")));
                // With the client chosen above, the title "Garden" makes the name "Birch Ltd -
                // Garden", the one at which the leftovers wait.
                d->EditField1->setText(QStringLiteral("Garden"));
                d->CreateNewProject();
            }
            fakeServices().trashFails = false;
            settle();
            // Closed before anything is checked, so a save on closing has already happened and the
            // project is later opened from its file again.
            testsupport::closeAllWindows();

            if (trashRefuses) {
                // Nothing comes: the user hears which file stayed and why.
                EXPECT_FALSE(QFileInfo::exists(pathOf(kGarden)));
                EXPECT_TRUE(QFileInfo(storedFile).isFile());
                EXPECT_TRUE(told().contains(QStringLiteral("File Lists/") + kGarden)) << qPrintable(told());
                EXPECT_TRUE(told().contains(QStringLiteral("could not be moved to the Trash"))) << qPrintable(told());
                EXPECT_EQ(linkNames(linksIn(here[0])), QStringList{"Gone"});
                // There is no project to open after a refusal, so the checks on its content below
                // are for the other turns.
                continue;
            }
            EXPECT_TRUE(fakeServices().messages.isEmpty()) << qPrintable(told());
            for (const QString& place : {here[0], here[2]})
                EXPECT_TRUE(fakeServices().trashed.contains(place)) << qPrintable(place);
            logWindow* w = app->displayProject(pathOf(kGarden));
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->frbox->ListCount(), 0);
            // A leftover item taken on by the project would make this 200.0.
            EXPECT_EQ(unbilled(readProject(pathOf(kGarden))).flatRates, 0.0);
            EXPECT_TRUE(fileWindow::openFor(w)->links().isEmpty());
        }
    }
}

// Here the leftover lies in the storage folder and not in the data folder. Storing must clear it
// first, or the project would come back from storage with the links of the earlier one.
TEST_F(ProjectSideFiles, AProjectStoredWhereAnEarlierOneLeftItsListComesBackWithItsOwnLinks)
{
    const QString store = testsupport::makeTempFolder(QStringLiteral("store"));
    const QStringList stored = projectStore::sideFilePlaces(store, kGarden);
    testsupport::writeFile(stored[0], "Someone's@@@https://else.test");
    const QString outside = writeGardenWithSideFiles(data);
    const QStringList here = projectStore::sideFilePlaces(data, kGarden);

    // The Trash refuses what the earlier project left: nothing is stored.
    projclientmanager* m = manager();
    m->ListBox1->ListIndex(rowOf(m->ListBox1, kGarden));
    fakeServices().trashFails = true;
    fakeServices().fileAnswers.enqueue(store);
    m->storeSelectedProjects();
    fakeServices().trashFails = false;
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_TRUE(fakeServices().messages[0].contains(QStringLiteral("could not be stored"))) << qPrintable(told());
    EXPECT_TRUE(fakeServices().messages[0].contains(QStringLiteral("File Lists/") + kGarden)) << qPrintable(told());
    EXPECT_TRUE(QFileInfo(pathOf(kGarden)).isFile());
    EXPECT_FALSE(QFileInfo::exists(platform::child(store, kGarden)));
    // Both lists are checked after the refusal: the project keeps its own in the data folder and
    // the earlier one's list in storage is untouched.
    EXPECT_EQ(linkNames(linksIn(here[0])), (QStringList{"Garden", "Same site"}));
    EXPECT_EQ(linkNames(linksIn(stored[0])), QStringList{"Someone's"});

    // Once the Trash takes it, the project goes with all its side files...
    fakeServices().messages.clear();
    // The row is looked up and selected again, because the refused attempt may have changed the
    // list or its selection.
    m->ListBox1->ListIndex(rowOf(m->ListBox1, kGarden));
    fakeServices().fileAnswers.enqueue(store);
    m->storeSelectedProjects();
    EXPECT_TRUE(fakeServices().messages.isEmpty()) << qPrintable(told());
    EXPECT_TRUE(fakeServices().trashed.contains(stored[0]));
    for (const QString& place : here)
        EXPECT_EQ(platform::itemInfo(place).kind, platform::ItemKind::Missing) << qPrintable(place);

    // ... and comes back with its own links.
    fakeServices().fileAnswers.enqueue(platform::child(store, kGarden));
    manager()->_FileImportProjectFiletoManager_Action();
    EXPECT_TRUE(fakeServices().messages.isEmpty()) << qPrintable(told());
    EXPECT_EQ(linkNames(linksIn(here[0])), (QStringList{"Garden", "Same site"}));
    // After two moves the notes are still the same link to the file outside.
    EXPECT_EQ(platform::linkText(here[1]), outside);
    EXPECT_EQ(testsupport::readFile(here[2]), "2020-01-01\tOld item\t200\t0\n");
}

// The project file has to be copied to the other file system, and the copy fails part of the way
// through. The original must stay whole and the partial copy must go.
TEST_F(ProjectSideFiles, AStoreToADiskThatFillsLeavesNothingInTheStorageFolder)
{
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/hourvane-store-XXXXXX"));
    if (!elsewhere.isValid())
        GTEST_SKIP() << "no second disk";
    ProjectData big = project();
    // The sessions make the file larger than the room given below; the ASSERT on its size guards
    // this, as a file that fitted would never meet the full disk.
    for (int i = 0; i < 600; ++i)
        big.sessions << session(QStringLiteral("2026-01-05"), QStringLiteral("9:00 AM"), QStringLiteral("10:00 AM"),
                                60, QStringLiteral("60.00"));
    writeProject(pathOf(kGarden), big);
    const QByteArray before = testsupport::readFile(pathOf(kGarden));
    ASSERT_GT(before.size(), 40000);

    // The disk takes 32,768 bytes, then is full.
    const auto realWrite = platform::writeSome;
    qint64 room = 32768;
    platform::writeSome = [&](int fd, const char* bytes, qint64 size) -> qint64 {
        if (room <= 0) {
            errno = ENOSPC;
            return -1;
        }
        // Writes what still fits and reports that number, as a real disk may. Of 50,000 bytes
        // offered in one call it takes 32,768, and the next call fails with ENOSPC.
        const qint64 written = realWrite(fd, bytes, std::min(size, room));
        // A failed write returns -1, which must not be subtracted, as that would add to the room.
        room -= std::max<qint64>(written, 0);
        return written;
    };
    projclientmanager* m = manager();
    m->ListBox1->ListIndex(rowOf(m->ListBox1, kGarden));
    fakeServices().fileAnswers.enqueue(elsewhere.path());
    m->storeSelectedProjects();
    // The replacement refers to the local variable room, so it must be gone before the test
    // returns; the steps before this line therefore use no ASSERT.
    platform::writeSome = realWrite;

    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_TRUE(fakeServices().messages[0].contains(QStringLiteral("could not be stored"))) << qPrintable(told());
    EXPECT_EQ(testsupport::readFile(pathOf(kGarden)), before);
    // The whole storage folder is listed, so a partial file under a temporary name would be found
    // too.
    EXPECT_TRUE(platform::folderEntries(elsewhere.path()).isEmpty())
        << qPrintable(platform::folderEntries(elsewhere.path()).join(u'\n'));

    // With room, the whole file goes and none is left in the data folder.
    fakeServices().messages.clear();
    m->ListBox1->ListIndex(rowOf(m->ListBox1, kGarden));
    fakeServices().fileAnswers.enqueue(elsewhere.path());
    m->storeSelectedProjects();
    EXPECT_TRUE(fakeServices().messages.isEmpty()) << qPrintable(told());
    // The bytes match the file as first written, so the second attempt copied all of it and not
    // just the part that fitted before.
    EXPECT_EQ(testsupport::readFile(platform::child(elsewhere.path(), kGarden)), before);
    EXPECT_FALSE(QFileInfo::exists(pathOf(kGarden)));
}

// The target's list is a link to the very file that goes to the Trash with the source. If the
// merge wrote through the link or kept it, the target would be left pointing at nothing.
TEST_F(ProjectSideFiles, AMergedTargetWhoseListIsALinkToASourcesGetsAListOfItsOwn)
{
    writeHedge();
    writeGardenWithSideFiles(data);
    const QString hedgeList = projectStore::sideFilePlaces(data, kHedge).value(0);
    const QString gardenList = projectStore::sideFilePlaces(data, kGarden).value(0);
    ASSERT_TRUE(QFile::link(gardenList, hedgeList));
    const projectMerge::Outcome out = mergeGardenIntoHedge(data);
    ASSERT_TRUE(out.merged) << qPrintable(out.problem);
    EXPECT_TRUE(out.linksProblem.isEmpty()) << qPrintable(out.linksProblem);
    EXPECT_TRUE(fakeServices().trashed.contains(gardenList));
    // The place must now hold a regular file; a link there would mean that the target still
    // depends on another project's list.
    EXPECT_EQ(platform::itemInfo(hedgeList).kind, platform::ItemKind::File);
    // Read through the link, both projects show the same two addresses, so each link appears once
    // in the joined list.
    EXPECT_EQ(linkNames(linksIn(hedgeList)), (QStringList{"Garden", "Same site"}));
    EXPECT_TRUE(platform::folderEntries(QFileInfo(hedgeList).absolutePath()) == QStringList{kHedge})
        << qPrintable(platform::folderEntries(QFileInfo(hedgeList).absolutePath()).join(u'\n'));
}
