// A project window saves only over the file it read or last wrote: a file
// another writer changed since (another running copy, another computer on
// a shared folder, a synchronisation service) keeps that version, the
// window's goes beside it under a name of its own and the user is told, at
// once or, when the application ends unasked, at the next start. The
// application's own rewrites of an open project's file are no such change.

#include "AppStartTest.h"
#include "FakeServices.h"
#include "TestSupport.h"

#include "app/App.h"
#include "app/KeptNotices.h"
#include "manager/ProjectCreation.h"
#include "manager/ProjectList.h"
#include "manager/ProjectStore.h"
#include "manager/StatusRewrite.h"
#include "platform/Files.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectwindow/SessionMath.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace col = sessionMath::sessionCol;

namespace {

const QString kSite = QStringLiteral("Acme - Site");
// The name the window's version takes at the fake clock's time.
const QString kKept = QStringLiteral("Acme - Site (version kept 2026-12-13 09.30)");

class ChangedSince : public AppStartTest {
protected:
    void TearDown() override
    {
        testsupport::deleteProjectWindows();
        app.reset();
        platform::setEndingUnasked(false);
    }

    QString folder() const { return PrefsModule::gDataFolder; }
    QString pathOf(const QString& name) const { return platform::child(folder(), name); }

    // The project saved by a window of its own, then opened as the manager
    // opens it.
    logWindow* openProject(const QString& name = kSite)
    {
        {
            logWindow made;
            made.setWindowTitle(name);
            made.Editfield1->setText(QStringLiteral("60.00"));
            made.theStatus = QStringLiteral("Begun");
            EXPECT_TRUE(made.saveTheData());
        }
        return app->displayProject(pathOf(name));
    }

    projectfile::ProjectData read(const QString& name) const
    {
        return projectfile::readProjectFile(pathOf(name), App::projectReadOptions());
    }

    // Another writer gives the project a session of an hour, as another
    // copy that timed it writes the file.
    void anotherCopyTimesASession(const QString& name = kSite)
    {
        projectfile::ProjectData d = read(name);
        projectfile::Row r = projectfile::emptyRow(projectfile::kSessionColumns);
        r.cells[col::Date] = QStringLiteral("2026-12-13");
        r.cells[col::Start] = QStringLiteral("8:00 AM");
        r.cells[col::End] = QStringLiteral("9:00 AM");
        r.cells[col::Pause] = QStringLiteral("0");
        r.cells[col::Minutes] = QStringLiteral("60");
        r.cells[col::Amount] = QStringLiteral("60.00");
        r.cells[col::Description] = QStringLiteral("Timed elsewhere");
        d.sessions << r;
        ASSERT_TRUE(platform::writeLines(pathOf(name), projectfile::writeProjectLines(d, App::projectWriteOptions())));
    }

    // The project open in a window, then given a session by another copy:
    // the window, with what that copy wrote in theirs.
    logWindow* openedThenChangedElsewhere(QByteArray& theirs)
    {
        logWindow* w = openProject();
        EXPECT_NE(w, nullptr);
        anotherCopyTimesASession();
        theirs = testsupport::readFile(pathOf(kSite));
        services().messages.clear();
        return w;
    }

    // The project files of the data folder, as the manager lists them.
    QStringList listed() const
    {
        QStringList names;
        for (const projectList::ListedFile& f : projectList::listProjectFiles(folder()))
            names << f.name;
        names.sort();
        return names;
    }

    FakeServices& services() { return fakeServices(); }
};

} // namespace

// ---- the window's own saves --------------------------------------------------------------

TEST_F(ChangedSince, AFileAnotherWriterChangedKeepsBothVersionsAndTheUserIsTold)
{
    QByteArray theirs;
    logWindow* w = openedThenChangedElsewhere(theirs);
    ASSERT_NE(w, nullptr);

    w->notesFld->setPlainText(QStringLiteral("Written in this window"));
    EXPECT_TRUE(w->saveTheData());

    // Their version stays as it was written; this window's is beside it.
    EXPECT_EQ(testsupport::readFile(pathOf(kSite)), theirs);
    EXPECT_EQ(listed(), QStringList({kSite, kKept}));
    const projectfile::ProjectData kept = read(kKept);
    EXPECT_EQ(kept.notes, QStringLiteral("Written in this window"));
    EXPECT_TRUE(kept.sessions.isEmpty());
    ASSERT_EQ(services().messages.size(), 1);
    EXPECT_TRUE(services().messages.first().contains(kSite));
    EXPECT_TRUE(services().messages.first().contains(kKept));

    // The window goes on as the kept project: its later saves go there, and
    // neither another copy nor another message comes of them.
    EXPECT_EQ(w->windowTitle(), kKept);
    EXPECT_EQ(w->myProjectFile, pathOf(kKept));
    w->notesFld->setPlainText(QStringLiteral("Later"));
    EXPECT_TRUE(w->saveTheData());
    w->close();
    EXPECT_EQ(read(kKept).notes, QStringLiteral("Later"));
    EXPECT_EQ(testsupport::readFile(pathOf(kSite)), theirs);
    EXPECT_EQ(listed(), QStringList({kSite, kKept}));
    EXPECT_EQ(services().messages.size(), 1);
}

TEST_F(ChangedSince, ASaveWithoutAnOutsideChangeOrOverAnIdenticalOneWritesAsBefore)
{
    struct Case {
        const char* what;
        std::function<void(const QString& path)> outside;
    };
    const Case cases[] = {
        {"nothing else wrote it", [](const QString&) {}},
        {"another writer wrote the same bytes again, as a new file",
         [](const QString& path) {
             const QByteArray bytes = testsupport::readFile(path);
             ASSERT_TRUE(QFile::remove(path));
             testsupport::writeFile(path, bytes);
         }},
        {"another writer wrote the same bytes with another time",
         [](const QString& path) { ASSERT_TRUE(platform::setModified(path, 1'000'000'000'000)); }},
        {"the file is gone", [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::deleteProjectWindows();
        QFile::remove(pathOf(kSite));
        logWindow* w = openProject();
        ASSERT_NE(w, nullptr);
        services().messages.clear();
        c.outside(pathOf(kSite));
        w->notesFld->setPlainText(QStringLiteral("Written in this window"));
        EXPECT_TRUE(w->saveTheData());
        EXPECT_EQ(read(kSite).notes, QStringLiteral("Written in this window"));
        EXPECT_EQ(w->windowTitle(), kSite);
        EXPECT_EQ(listed(), QStringList{kSite});
        EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
    }

    // Another writer wrote just what the window holds: nothing to keep apart.
    testsupport::deleteProjectWindows();
    logWindow* w = openProject();
    ASSERT_NE(w, nullptr);
    w->notesFld->setPlainText(QStringLiteral("Typed on both computers"));
    const QStringList same = projectfile::writeProjectLines(w->projectData(), App::projectWriteOptions());
    ASSERT_TRUE(platform::writeLines(pathOf(kSite), same));
    services().messages.clear();
    EXPECT_TRUE(w->saveTheData());
    EXPECT_EQ(platform::readLines(pathOf(kSite)), same);
    EXPECT_EQ(listed(), QStringList{kSite});
    EXPECT_TRUE(services().messages.isEmpty());
}

TEST_F(ChangedSince, AWindowMovedOnlyLeavesTheOtherVersionAloneWithoutACopy)
{
    QByteArray theirs;
    logWindow* w = openedThenChangedElsewhere(theirs);
    ASSERT_NE(w, nullptr);

    // Where the window and its controller stand, and the page setup of the
    // last printing, are nothing of the project's.
    w->cLeft = 444;
    Globals::settings = QStringLiteral("another page setup");
    EXPECT_TRUE(w->saveTheData());
    EXPECT_EQ(testsupport::readFile(pathOf(kSite)), theirs);
    EXPECT_EQ(listed(), QStringList{kSite});
    EXPECT_TRUE(services().messages.isEmpty());

    // A change of the project's own is kept apart as any other.
    w->notesFld->setPlainText(QStringLiteral("Now a change"));
    EXPECT_TRUE(w->saveTheData());
    EXPECT_EQ(testsupport::readFile(pathOf(kSite)), theirs);
    EXPECT_EQ(listed(), QStringList({kSite, kKept}));
}

TEST_F(ChangedSince, AVersionThatCannotBeWrittenLeavesBothAsTheyWereAndIsTold)
{
    QByteArray theirs;
    logWindow* w = openedThenChangedElsewhere(theirs);
    ASSERT_NE(w, nullptr);
    w->notesFld->setPlainText(QStringLiteral("Written in this window"));
    {
        // The disk is full.
        testsupport::FileSizeLimit full(64);
        EXPECT_FALSE(w->saveTheData());
    }
    EXPECT_EQ(testsupport::readFile(pathOf(kSite)), theirs);
    EXPECT_EQ(listed(), QStringList{kSite});
    EXPECT_EQ(w->windowTitle(), kSite);
    EXPECT_EQ(services().messages, QStringList{QStringLiteral("This project could not be saved.")});

    // Once it can be written, the next save keeps it apart.
    EXPECT_TRUE(w->saveTheData());
    EXPECT_EQ(testsupport::readFile(pathOf(kSite)), theirs);
    EXPECT_EQ(read(kKept).notes, QStringLiteral("Written in this window"));
}

// ---- a second copy, and the ending --------------------------------------------------------

TEST_F(ChangedSince, ASecondCopysLogoutKeepsTheSessionTheFirstCopySavedAndTellsTheNextStart)
{
    // Both copies opened the project when it held no session; this one's
    // window has a change of its own (notes).
    logWindow* w = openProject();
    ASSERT_NE(w, nullptr);
    w->show(); // as its opening ends
    w->notesFld->setPlainText(QStringLiteral("Noted in the second copy"));

    // The first copy, another process, times a session and saves it, and
    // is killed right after.
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        anotherCopyTimesASession();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const QByteArray theirs = testsupport::readFile(pathOf(kSite));

    // This copy is sent SIGTERM: its windows close unasked.
    services().messages.clear();
    app->Event_Terminate();
    EXPECT_TRUE(services().messages.isEmpty());
    EXPECT_EQ(testsupport::readFile(pathOf(kSite)), theirs);
    ASSERT_EQ(read(kSite).sessions.size(), 1);
    EXPECT_EQ(read(kKept).notes, QStringLiteral("Noted in the second copy"));
    ASSERT_EQ(keptNotices::kept().size(), 1);

    // The next start tells it, once.
    testsupport::deleteProjectWindows();
    start();
    ASSERT_EQ(services().messages.size(), 1);
    EXPECT_TRUE(services().messages.first().contains(kKept));
    EXPECT_TRUE(keptNotices::kept().isEmpty());
    services().messages.clear();
    start();
    EXPECT_TRUE(services().messages.isEmpty());
}

TEST_F(ChangedSince, ANoticeKeptForTheNextStartStaysUntilItsBoxHasShown)
{
    platform::setEndingUnasked(true);
    keptNotices::tell(nullptr, QStringLiteral("First #@# notice"), QStringLiteral("with a line\nbreak"));
    keptNotices::tell(nullptr, QStringLiteral("Second notice"), QString());
    platform::setEndingUnasked(false);
    ASSERT_EQ(keptNotices::kept().size(), 2);
    EXPECT_EQ(keptNotices::kept().at(0).first, QStringLiteral("First #@# notice"));
    EXPECT_EQ(keptNotices::kept().at(0).second, QStringLiteral("with a line\nbreak"));

    // The logout comes while the first one shows: it is no notice seen.
    services().messages.clear();
    services().duringMessage = [] { platform::setEndingUnasked(true); };
    keptNotices::tellKept();
    services().duringMessage = nullptr;
    EXPECT_EQ(services().messages, QStringList{QStringLiteral("First #@# notice")});
    EXPECT_EQ(keptNotices::kept().size(), 2);

    platform::setEndingUnasked(false);
    services().messages.clear();
    keptNotices::tellKept();
    EXPECT_EQ(services().messages, QStringList({QStringLiteral("First #@# notice"), QStringLiteral("Second notice")}));
    EXPECT_EQ(services().messageDetails.first(), QStringLiteral("with a line\nbreak"));
    EXPECT_TRUE(keptNotices::kept().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(keptNotices::file()));

    // A file in its place that is not one of notices is never written over:
    // it is set aside, and the notice kept all the same.
    testsupport::writeFile(keptNotices::file(), "someone else's\n");
    EXPECT_TRUE(keptNotices::keepForNextStart(QStringLiteral("Lost?"), QString()));
    EXPECT_EQ(testsupport::readFile(keptNotices::file() + QStringLiteral(" (unreadable)")), "someone else's\n");
    EXPECT_EQ(keptNotices::kept().size(), 2);
    QFile::remove(keptNotices::file());
    QFile::remove(keptNotices::file() + QStringLiteral(" (unreadable)"));
}

// ---- the application's own writes behind an open window -----------------------------------

TEST_F(ChangedSince, TheApplicationsOwnRewritesOfAnOpenProjectAreNoOutsideChange)
{
    struct Case {
        const char* what;
        // Done to the open window's project; gives the name it has after.
        std::function<QString(logWindow* w)> road;
    };
    const auto retitled = [](logWindow* w, const QString& newPath) {
        projectStore::retitleProjectWindow(w, newPath);
        return QFileInfo(newPath).fileName();
    };
    const Case cases[] = {
        {"a status the user picks in the manager",
         [this](logWindow*) {
             EXPECT_EQ(statusRewrite::chooseStatus(pathOf(kSite), QStringLiteral("Paid"),
                                                   projectList::StatusNames::current(), QDate(2026, 12, 13)),
                       statusRewrite::Result::Rewritten);
             return kSite;
         }},
        {"the overdue rule, which keeps the file's time",
         [this](logWindow*) {
             EXPECT_EQ(statusRewrite::rewriteStatus(pathOf(kSite), QStringLiteral("Overdue"), QString(), nullptr,
                                                    platform::FileTime::Kept),
                       statusRewrite::Result::Rewritten);
             return kSite;
         }},
        {"a renaming of the status names",
         [this](logWindow* w) {
             projectList::StatusNames before = projectList::StatusNames::current();
             projectList::StatusNames after = before;
             after.names[projectList::Begun] = QStringLiteral("Started");
             EXPECT_TRUE(platform::sameText(w->theStatus, before[projectList::Begun]));
             EXPECT_EQ(statusRewrite::renameStatus(pathOf(kSite), before, after),
                       statusRewrite::Result::Rewritten);
             return kSite;
         }},
        {"Rename Project",
         [this, retitled](logWindow* w) {
             const auto out = projectCreation::renameProject(folder(), pathOf(kSite), QStringLiteral("Acme"),
                                                             QStringLiteral("Web"), false);
             EXPECT_EQ(out.result, projectCreation::RenameResult::Renamed);
             return retitled(w, out.newPath);
         }},
        {"Switch Client",
         [this, retitled](logWindow* w) {
             const auto out = projectStore::switchClient(pathOf(kSite), kSite, QStringLiteral("Zeta"));
             EXPECT_EQ(out.result, projectStore::SwitchResult::Switched);
             return retitled(w, out.newPath);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::deleteProjectWindows();
        for (const QString& name : listed())
            QFile::remove(pathOf(name));
        logWindow* w = openProject();
        ASSERT_NE(w, nullptr);
        services().messages.clear();
        const QString name = c.road(w);
        const QString status = w->theStatus;
        w->notesFld->setPlainText(QStringLiteral("Written in this window"));
        EXPECT_TRUE(w->saveTheData());
        EXPECT_EQ(listed(), QStringList{name});
        EXPECT_EQ(w->windowTitle(), name);
        EXPECT_EQ(read(name).notes, QStringLiteral("Written in this window"));
        EXPECT_EQ(read(name).status, status);
        EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
    }
}

TEST_F(ChangedSince, ARewriteOfAFileAnotherWriterChangedStillKeepsTheWindowsVersionApart)
{
    QByteArray theirs;
    logWindow* w = openedThenChangedElsewhere(theirs);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(statusRewrite::rewriteStatus(pathOf(kSite), QStringLiteral("Paid"), QStringLiteral("2026-12-13")),
              statusRewrite::Result::Rewritten);
    w->notesFld->setPlainText(QStringLiteral("Written in this window"));
    EXPECT_TRUE(w->saveTheData());
    EXPECT_EQ(read(kSite).sessions.size(), 1);
    EXPECT_EQ(read(kSite).status, QStringLiteral("Paid"));
    EXPECT_EQ(read(kKept).notes, QStringLiteral("Written in this window"));
    EXPECT_EQ(read(kKept).status, QStringLiteral("Paid"));
}

TEST_F(ChangedSince, ACopyFromOutsideSavesOnlyOverTheFileTheUserAgreedToReplace)
{
    const QString outside = platform::child(testsupport::makeTempFolder(), kSite);
    {
        logWindow made;
        made.setWindowTitle(kSite);
        made.notesFld->setPlainText(QStringLiteral("From the stick"));
        ASSERT_TRUE(made.saveTheData());
        ASSERT_TRUE(QFile::rename(pathOf(kSite), outside));
    }
    for (const bool changedMeanwhile : {false, true}) {
        SCOPED_TRACE(changedMeanwhile ? "another copy saves while the user is asked" : "nothing else writes");
        testsupport::deleteProjectWindows();
        for (const QString& name : listed())
            QFile::remove(pathOf(name));
        ASSERT_NE(openProject(), nullptr);
        testsupport::deleteProjectWindows();

        services().answers.enqueue(0); // Replace
        services().duringQuestion = [&] {
            if (changedMeanwhile)
                anotherCopyTimesASession();
        };
        logWindow* w = app->displayProject(outside);
        services().duringQuestion = nullptr;
        ASSERT_NE(w, nullptr);
        if (!changedMeanwhile) {
            EXPECT_EQ(read(kSite).notes, QStringLiteral("From the stick"));
            EXPECT_EQ(listed(), QStringList{kSite});
        } else {
            // The user agreed to replace the project as it was when asked.
            EXPECT_EQ(read(kSite).sessions.size(), 1);
            EXPECT_EQ(read(kKept).notes, QStringLiteral("From the stick"));
            EXPECT_EQ(w->windowTitle(), kKept);
        }
    }
}
