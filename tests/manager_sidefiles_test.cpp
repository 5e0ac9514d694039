// A project's side files (its resource links, its older notes and
// flat-rate items) are its own: they follow it through every rename
// (Edit Client, Rename Project, Switch Client), an open "Files" window
// with them; a deleted project takes them to the Trash; and a renamed
// project never takes on what a project gone left at its new name.

#include "ExchangeTestData.h"
#include "FakeServices.h"

#include "manager/ProjectStore.h"
#include "manager/editClientWindow.h"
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

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include <cerrno>
#include <functional>

using namespace exchangetest;

namespace {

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
        break;
    }
    return "Switch Client";
}

const QString kHedge = QStringLiteral("Birch Ltd - Hedge");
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

class ProjectSideFiles : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        setClients();
    }
    void setClients()
    {
        PrefsModule::clientCount = 0;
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
        fakeServices().afterTrash = nullptr;
        platform::setUnreadableForTests({});
        testsupport::closeAllWindows();
        Fixture::TearDown();
    }

    // A data folder of its own for each road taken in one test.
    void freshFolder()
    {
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
    projclientmanager* manager()
    {
        projclientmanager* m = platform::single<projclientmanager>();
        m->loadClist();
        m->loadList();
        return m;
    }
    template <typename List> static int rowOf(const List* list, const QString& text)
    {
        for (int r = 0; r < list->ListCount(); ++r)
            if (list->Cell(r, 0) == text)
                return r;
        return -1;
    }

    // Gives "Birch Ltd - Hedge" another name by the road, as the user does;
    // the new name.
    QString rename(Road road)
    {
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
            return QStringLiteral("Birch and Sons - Hedge");
        }
        case Road::RenameProject: {
            renameProjectWindow* d = platform::single<renameProjectWindow>();
            d->show();
            d->prepare(kHedge, pathOf(kHedge));
            d->EditField1->setText(QStringLiteral("Garden"));
            d->PushButton1_Action();
            return QStringLiteral("Birch Ltd - Garden");
        }
        case Road::SwitchClient:
            break;
        }
        m->ListBox1->ListIndex(rowOf(m->ListBox1, kHedge));
        changeClientWindow* w = platform::single<changeClientWindow>();
        w->show();
        w->ListBox1_Open();
        w->ListBox1->ListIndex(rowOf(w->ListBox1, QStringLiteral("Rowan")));
        w->PushButton1_Action();
        return QStringLiteral("Rowan - Hedge");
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
        d.flatRates = {flatRate(QStringLiteral("2026-01-05"), QStringLiteral("Design"), QStringLiteral("120.00"))};
        writeHedge(d);
        testsupport::writeFile(pathOf(kHedgeFlatRates), "2020-01-01\tOld item\t200\t0\n");

        const QString renamed = rename(road);
        ASSERT_TRUE(QFileInfo(pathOf(renamed)).isFile());
        EXPECT_FALSE(QFileInfo::exists(pathOf(kHedgeFlatRates)));
        EXPECT_TRUE(fakeServices().messages.isEmpty()) << qPrintable(fakeServices().messages.join(u'\n'));

        logWindow* w = app->displayProject(pathOf(renamed));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->totalFrFld->text(), QStringLiteral("320.00"));
        // Taken into the project file, which now charges it too.
        EXPECT_EQ(readProject(pathOf(renamed)).flatRates.size(), 2);
        EXPECT_EQ(unbilled(readProject(pathOf(renamed))).flatRates, 320.0);
    }
}

TEST_F(ProjectSideFiles, AnOpenFilesWindowFollowsTheRenameWithEveryLinkAddedBeforeAndAfter)
{
    for (const Road road : kRoads) {
        SCOPED_TRACE(roadName(road));
        freshFolder();
        const QString path = writeHedge();
        const QString oldList = platform::child(data, QStringLiteral("File Lists/") + kHedge);
        testsupport::writeFile(oldList, "Brief@@@https://birch.test/brief");
        logWindow* w = app->displayProject(path);
        ASSERT_NE(w, nullptr);
        fileWindow* f = fileWindow::openFor(w);
        ASSERT_EQ(f->ListBox1->ListCount(), 1);
        f->ListBox1->Cell(0, 0, QStringLiteral("Hedge brief")); // not yet written

        const QString renamed = rename(road);
        ASSERT_TRUE(QFileInfo(pathOf(renamed)).isFile());
        const QString doc = platform::child(testsupport::makeTempFolder(), QStringLiteral("contract.txt"));
        testsupport::writeFile(doc, "terms");
        fakeServices().fileAnswers.enqueue(doc);
        f->BevelButton1_Action();
        f->close();
        settle();

        const QString newList = sideFiles::linkListFile(data, pathOf(renamed));
        EXPECT_EQ(linkNames(linksIn(newList)), (QStringList{"Hedge brief", "contract.txt"}));
        EXPECT_FALSE(QFileInfo::exists(oldList));
        // The renamed project's window opens the same list again.
        EXPECT_EQ(sideFiles::linkListFile(data, w->myProjectFile), newList);
        EXPECT_EQ(fileWindow::openFor(w)->ListBox1->ListCount(), 2);
        EXPECT_TRUE(fakeServices().messages.isEmpty()) << qPrintable(fakeServices().messages.join(u'\n'));
    }
}

TEST_F(ProjectSideFiles, AFilesWindowThatCannotWriteAfterTheRenameSaysSoAndMakesNoOldFile)
{
    const QString path = writeHedge();
    const QString oldList = platform::child(data, QStringLiteral("File Lists/") + kHedge);
    testsupport::writeFile(oldList, "Brief@@@https://birch.test/brief");
    logWindow* w = app->displayProject(path);
    ASSERT_NE(w, nullptr);
    fileWindow* f = fileWindow::openFor(w);
    const QString renamed = rename(Road::RenameProject);
    const QString newList = sideFiles::linkListFile(data, pathOf(renamed));
    ASSERT_TRUE(QFileInfo(newList).isFile());

    // The disk is full when the window writes its changed list.
    const auto realWrite = platform::writeSome;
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
    EXPECT_EQ(linkNames(linksIn(newList)), QStringList{"Brief"});
    EXPECT_FALSE(QFileInfo::exists(oldList));

    // Room again: the next save writes the renamed project's list.
    f->close();
    settle();
    EXPECT_EQ(linkNames(linksIn(newList)), QStringList{"Hedge brief"});
    EXPECT_FALSE(QFileInfo::exists(oldList));
}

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
        ASSERT_TRUE(QFile::link(outside, pathOf(QStringLiteral("Project Notes/") + kHedge + " Notes")));
        testsupport::writeFile(pathOf(kHedgeFlatRates), "2020-01-01\tHedge item\t20\t0\n");
        platform::setUnreadableForTests({pathOf(kHedgeFlatRates)});

        const QString target = road == Road::EditClient     ? QStringLiteral("Birch and Sons - Hedge")
                               : road == Road::RenameProject ? QStringLiteral("Birch Ltd - Garden")
                                                             : QStringLiteral("Rowan - Hedge");
        const QStringList leftovers = projectStore::sideFilePlaces(data, target);
        ASSERT_EQ(leftovers.size(), 3);
        testsupport::writeFile(leftovers[0], "Gone@@@https://gone.test");
        ASSERT_TRUE(QFile::link(oakNotes, leftovers[1]));
        testsupport::writeFile(leftovers[2], "2020-01-01\tGone item\t999\t0\n");

        ASSERT_EQ(rename(road), target);
        ASSERT_TRUE(QFileInfo(pathOf(target)).isFile());
        EXPECT_TRUE(fakeServices().messages.isEmpty()) << qPrintable(fakeServices().messages.join(u'\n'));
        for (const QString& leftover : leftovers)
            EXPECT_TRUE(fakeServices().trashed.contains(leftover)) << qPrintable(leftover);
        EXPECT_EQ(testsupport::readFile(oakNotes), "Oak's notes"); // the link went, never its target

        // The project's own, and nothing else, under the new name.
        EXPECT_EQ(linkNames(linksIn(leftovers[0])), QStringList{"Hedge"});
        EXPECT_EQ(platform::linkText(leftovers[1]), outside);
        EXPECT_EQ(testsupport::readFile(outside), "Hedge notes");
        platform::setUnreadableForTests({});
        EXPECT_EQ(testsupport::readFile(leftovers[2]), "2020-01-01\tHedge item\t20\t0\n");
        for (const QString& own : projectStore::sideFilePlaces(data, kHedge))
            EXPECT_EQ(platform::itemInfo(own).kind, platform::ItemKind::Missing) << qPrintable(own);
    }
}

TEST_F(ProjectSideFiles, WhenTheTrashRefusesWhatWasLeftTheRenameIsRefusedOrTold)
{
    for (const Road road : kRoads) {
        SCOPED_TRACE(roadName(road));
        freshFolder();
        fakeServices().messages.clear();
        const QString path = writeHedge();
        const QString ownList = pathOf(QStringLiteral("File Lists/") + kHedge);
        testsupport::writeFile(ownList, "Hedge@@@https://birch.test/hedge");
        const QString target = road == Road::EditClient     ? QStringLiteral("Birch and Sons - Hedge")
                               : road == Road::RenameProject ? QStringLiteral("Birch Ltd - Garden")
                                                             : QStringLiteral("Rowan - Hedge");
        const QString leftover = projectStore::sideFilePlaces(data, target).value(0);
        testsupport::writeFile(leftover, "Gone@@@https://gone.test");
        fakeServices().trashFails = true;
        rename(road);
        fakeServices().trashFails = false;

        ASSERT_FALSE(fakeServices().messages.isEmpty());
        const QString told = fakeServices().messages.last() + u'\n' + fakeServices().messageDetails.last();
        EXPECT_TRUE(told.contains(QStringLiteral("File Lists/") + target)) << qPrintable(told);
        // Never the other's list as its own, and its own never lost.
        EXPECT_EQ(linkNames(linksIn(ownList)), QStringList{"Hedge"});
        EXPECT_EQ(linkNames(linksIn(leftover)), QStringList{"Gone"});
        if (road == Road::EditClient) {
            // The client's label is saved and its files renamed: the user is
            // told which file kept the project's old name.
            EXPECT_TRUE(QFileInfo(pathOf(target)).isFile());
        } else {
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
    writeProject(pathOf(QStringLiteral("Birch Ltd - Gardens")), project());
    const QStringList garden = projectStore::sideFilePlaces(data, QStringLiteral("Birch Ltd - Garden"));
    const QStringList gardens = projectStore::sideFilePlaces(data, QStringLiteral("Birch Ltd - Gardens"));
    ASSERT_EQ(garden.size(), 3);
    const QString outside = platform::child(testsupport::makeTempFolder(), QStringLiteral("garden notes"));
    testsupport::writeFile(outside, "Garden notes");
    testsupport::writeFile(garden[0], "Garden plan@@@https://birch.test/garden");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(garden[1]).absolutePath()));
    ASSERT_TRUE(QFile::link(outside, garden[1]));
    testsupport::writeFile(garden[2], "2020-01-01\tGarden item\t50\t0\n");
    platform::setUnreadableForTests({garden[2]});
    for (const QString& place : gardens)
        testsupport::writeFile(place, "kept");

    projclientmanager* m = manager();
    m->ListBox1->ListIndex(rowOf(m->ListBox1, QStringLiteral("Birch Ltd - Garden")));
    fakeServices().answers.enqueue(0);
    m->deleteSelectedProjects();
    EXPECT_TRUE(fakeServices().messages.isEmpty()) << qPrintable(fakeServices().messages.join(u'\n'));
    EXPECT_TRUE(fakeServices().trashed.contains(pathOf(QStringLiteral("Birch Ltd - Garden"))));
    for (const QString& place : garden) {
        EXPECT_TRUE(fakeServices().trashed.contains(place)) << qPrintable(place);
        EXPECT_EQ(platform::itemInfo(place).kind, platform::ItemKind::Missing) << qPrintable(place);
    }
    EXPECT_EQ(testsupport::readFile(outside), "Garden notes"); // the link went, never its target
    for (const QString& place : gardens)
        EXPECT_EQ(testsupport::readFile(place), "kept") << qPrintable(place);

    // The other project takes the name: it shows its own links and notes only.
    ProjectData hedge = project();
    hedge.notes = QStringLiteral("Hedge notes");
    writeHedge(hedge);
    testsupport::writeFile(pathOf(QStringLiteral("File Lists/") + kHedge), "Hedge@@@https://birch.test/hedge");
    ASSERT_EQ(rename(Road::RenameProject), QStringLiteral("Birch Ltd - Garden"));
    logWindow* w = app->displayProject(pathOf(QStringLiteral("Birch Ltd - Garden")));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->notesFld->toPlainText(), QStringLiteral("Hedge notes"));
    EXPECT_EQ(w->frbox->ListCount(), 0);
    EXPECT_EQ(linkNames(fileWindow::openFor(w)->links()), QStringList{"Hedge"});
}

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
