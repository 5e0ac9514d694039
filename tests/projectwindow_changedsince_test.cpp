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
#include "manager/projclientmanager.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Timer.h"
#include "platform/Windows.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectwindow/SessionMath.h"
#include "projectwindow/controls/FileLister.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include <QApplication>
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

    // The project saved by a window of its own (with the expenses "Fonts"
    // and "Paper" when asked), then opened as the manager opens it.
    logWindow* openProject(const QString& name = kSite, bool withFonts = false)
    {
        {
            logWindow made;
            made.setWindowTitle(name);
            made.Editfield1->setText(QStringLiteral("60.00"));
            made.theStatus = QStringLiteral("Begun");
            // Begun today, as New Project makes it: the window that opens it
            // fills in no date of its own.
            made.myBegunDate = platform::now();
            if (withFonts) {
                made.addExpense(QStringLiteral("2026-12-12"), QStringLiteral("Fonts"), QStringLiteral("20.00"),
                                QStringLiteral("0"));
                made.addExpense(QStringLiteral("2026-12-12"), QStringLiteral("Paper"), QStringLiteral("8.00"),
                                QStringLiteral("0"));
            }
            EXPECT_TRUE(made.saveTheData());
        }
        logWindow* w = app->displayProject(pathOf(name));
        // What the window does by its timers in its first moments done now,
        // before another writer changes its file.
        platform::Timer::fireSingleShots(w);
        return w;
    }

    projectfile::ProjectData read(const QString& name) const
    {
        return projectfile::readProjectFile(pathOf(name), App::projectReadOptions());
    }

    // Another writer gives the project a session of an hour, as another
    // copy that timed it writes the file (and notes of its own, when given;
    // and the expense "Fonts" taken out beside a new one, "Typefaces", when
    // asked, the file then left cut short in its footer, as a copy still
    // under way leaves it: nothing to merge with).
    void anotherCopyTimesASession(const QString& name = kSite, const QString& notes = QString(),
                                  bool cutShort = false)
    {
        projectfile::ProjectData d = read(name);
        if (!notes.isEmpty())
            d.notes = notes;
        if (cutShort) {
            d.expenses.removeIf([](const projectfile::Row& r) {
                return r.cells.value(sessionMath::itemCol::Description) == QStringLiteral("Fonts");
            });
            d.expenses << totals::makeExpenseRow(QStringLiteral("2026-12-11"), QStringLiteral("Typefaces"),
                                                 QStringLiteral("22.00"), QStringLiteral("0"));
        }
        projectfile::Row r = projectfile::emptyRow(projectfile::kSessionColumns);
        r.cells[col::Date] = QStringLiteral("2026-12-13");
        r.cells[col::Start] = QStringLiteral("8:00 AM");
        r.cells[col::End] = QStringLiteral("9:00 AM");
        r.cells[col::Pause] = QStringLiteral("0");
        r.cells[col::Minutes] = QStringLiteral("60");
        r.cells[col::Amount] = QStringLiteral("60.00");
        r.cells[col::Description] = QStringLiteral("Timed elsewhere");
        d.sessions << r;
        QStringList lines = projectfile::writeProjectLines(d, App::projectWriteOptions());
        if (cutShort)
            lines = cutInFooter(lines);
        ASSERT_TRUE(platform::writeLines(pathOf(name), lines));
    }
    // A file's lines cut short in its footer.
    static QStringList cutInFooter(const QStringList& lines) { return lines.mid(0, lines.size() - 20); }

    // The project open in a window, then given a session by another copy
    // (and notes, which the window's own notes then differ from): the
    // window, with what that copy wrote in theirs. Cut short: the project
    // held the expense "Fonts", which that copy took out as it added its
    // session, and the file is cut short in its footer, as a copy still
    // under way leaves it, so that nothing can be merged with it while the
    // window changed "Fonts" (changedHereToo).
    logWindow* openedThenChangedElsewhere(QByteArray& theirs, const QString& notes = QString(), bool cutShort = false)
    {
        logWindow* w = openProject(kSite, cutShort);
        EXPECT_NE(w, nullptr);
        anotherCopyTimesASession(kSite, notes, cutShort);
        theirs = testsupport::readFile(pathOf(kSite));
        services().messages.clear();
        return w;
    }

    // No window open and no project in the data folder.
    void closeAllAndEmptyFolder()
    {
        testsupport::deleteProjectWindows();
        for (const QString& name : listed())
            QFile::remove(pathOf(name));
    }
    // The project alone in the data folder, open as the manager opens it.
    logWindow* openAfresh(bool withFonts = false)
    {
        closeAllAndEmptyFolder();
        return openProject(kSite, withFonts);
    }

    // The window's notes typed, and its expense "Fonts" corrected to 25.00:
    // a change of its own, which a file cut short by another copy cannot be
    // merged with, so the window's version is kept apart.
    static void changedHereToo(logWindow* w, const QString& notes)
    {
        w->notesFld->setPlainText(notes);
        for (int row = 0; row < w->exBox->ListCount(); ++row)
            if (w->exBox->Cell(row, sessionMath::itemCol::Description) == QStringLiteral("Fonts")) {
                w->exBox->Cell(row, sessionMath::itemCol::Amount, QStringLiteral("25.00"));
                w->exBox_CellLostFocus(row, sessionMath::itemCol::Amount);
                return;
            }
        ADD_FAILURE() << "no expense \"Fonts\"";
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

TEST_F(ChangedSince, AFileThatNoLongerReadsWholeKeepsBothVersionsAndTheUserIsToldWhy)
{
    QByteArray theirs;
    logWindow* w = openedThenChangedElsewhere(theirs, QStringLiteral("Written there"), true);
    ASSERT_NE(w, nullptr);

    changedHereToo(w, QStringLiteral("Written in this window"));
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
    EXPECT_TRUE(services().messageDetails.first().contains(QStringLiteral("no longer reads as a whole project")))
        << services().messageDetails.first().toStdString();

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

// The project's own values merge one by one as a row's cells do: the notes
// and the rate changed on both sides keep this window's, told with what the
// other copy wrote; the tax changed there alone and the discount here alone
// both go in; where each moved the window is no change of the project's,
// never told. One project, never a version kept apart.
TEST_F(ChangedSince, TheProjectsOwnValuesChangedOnBothSidesMergeOneByOneKeepingThisWindowsAndTellingTheOthers)
{
    logWindow* w = openProject();
    ASSERT_NE(w, nullptr);
    {
        projectfile::ProjectData there = read(kSite);
        there.notes = QStringLiteral("Call Bob");
        there.rate = QStringLiteral("80.00");
        there.taxRate = QStringLiteral("19");
        there.showTaxes = true;
        there.controllerLeft = 900;
        ASSERT_TRUE(platform::writeLines(pathOf(kSite), projectfile::writeProjectLines(there, App::projectWriteOptions())));
    }
    services().messages.clear();
    services().messageDetails.clear();
    w->notesFld->setPlainText(QStringLiteral("Call Anna"));
    w->Editfield1->setText(QStringLiteral("70.00"));
    w->discountFld->setText(QStringLiteral("5.00"));
    w->cLeft = 444;
    EXPECT_TRUE(w->saveTheData());

    EXPECT_EQ(listed(), QStringList{kSite});
    const projectfile::ProjectData d = read(kSite);
    EXPECT_EQ(d.notes, QStringLiteral("Call Anna"));
    EXPECT_EQ(d.rate, QStringLiteral("70.00"));
    EXPECT_EQ(d.taxRate, QStringLiteral("19"));
    EXPECT_TRUE(d.showTaxes);
    EXPECT_EQ(d.discount, QStringLiteral("5.00"));
    EXPECT_EQ(d.controllerLeft, 444);
    // The window shows what it took in.
    EXPECT_EQ(w->taxFld->text(), QStringLiteral("19"));
    EXPECT_TRUE(w->TaxCheckBox->isChecked());
    EXPECT_EQ(w->windowTitle(), kSite);
    ASSERT_EQ(services().messages.size(), 1) << services().messages.join(u'\n').toStdString();
    const QString detail = services().messageDetails.value(0);
    EXPECT_TRUE(detail.contains(QStringLiteral("the notes: \"Call Anna\" here (kept), \"Call Bob\" elsewhere")))
        << detail.toStdString();
    EXPECT_TRUE(detail.contains(QStringLiteral("the rate: \"70.00\" here (kept), \"80.00\" elsewhere")))
        << detail.toStdString();
    EXPECT_FALSE(detail.contains(QStringLiteral("tax"))) << detail.toStdString();
    EXPECT_FALSE(detail.contains(QStringLiteral("444"))) << detail.toStdString();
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

TEST_F(ChangedSince, AWindowMovedHereAndASessionAddedThereMakeOneProject)
{
    QByteArray theirs;
    logWindow* w = openedThenChangedElsewhere(theirs);
    ASSERT_NE(w, nullptr);

    // Where the window and its controller stand, and the page setup of the
    // last printing, are this window's; the session is the other copy's.
    w->cLeft = 444;
    Globals::settings = QStringLiteral("another page setup");
    EXPECT_TRUE(w->saveTheData());
    EXPECT_EQ(listed(), QStringList{kSite});
    EXPECT_EQ(read(kSite).sessions.size(), 1);
    EXPECT_EQ(read(kSite).controllerLeft, 444);
    EXPECT_EQ(read(kSite).pageSetup, QStringLiteral("another page setup"));
    EXPECT_EQ(w->listbox1->ListCount(), 1); // shown at once
    EXPECT_TRUE(services().messages.isEmpty());

    // A change of the project's own goes in beside it.
    w->notesFld->setPlainText(QStringLiteral("Now a change"));
    EXPECT_TRUE(w->saveTheData());
    EXPECT_EQ(listed(), QStringList{kSite});
    EXPECT_EQ(read(kSite).sessions.size(), 1);
    EXPECT_EQ(read(kSite).notes, QStringLiteral("Now a change"));
    EXPECT_TRUE(services().messages.isEmpty());
}

TEST_F(ChangedSince, AVersionThatCannotBeWrittenLeavesBothAsTheyWereAndIsTold)
{
    QByteArray theirs;
    logWindow* w = openedThenChangedElsewhere(theirs, QStringLiteral("Written there"), true);
    ASSERT_NE(w, nullptr);
    changedHereToo(w, QStringLiteral("Written in this window"));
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
    // window has a change of its own (notes, and the expense "Fonts"
    // corrected); the first copy is killed as it writes its session, which
    // leaves the file cut short.
    logWindow* w = openProject(kSite, true);
    ASSERT_NE(w, nullptr);
    w->show(); // as its opening ends
    changedHereToo(w, QStringLiteral("Noted in the second copy"));

    // The first copy, another process, times a session and saves it, and
    // is killed right after.
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        anotherCopyTimesASession(kSite, QStringLiteral("Noted in the first copy"), true);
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
        logWindow* w = openAfresh();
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

TEST_F(ChangedSince, ARewriteOfAFileAnotherWriterChangedStillMergesWithWhatThatWriterDid)
{
    // Another copy times a session, writes notes and takes "Fonts" out
    // beside a row of its own; the manager rewrites the status; the window
    // has typed notes and corrected "Fonts". The rewrite is not taken for
    // the file as this window saw it: the other copy's work is merged with.
    logWindow* w = openProject(kSite, true);
    ASSERT_NE(w, nullptr);
    projectfile::ProjectData there = read(kSite);
    there.notes = QStringLiteral("Written there");
    there.expenses.removeIf([](const projectfile::Row& r) {
        return r.cells.value(sessionMath::itemCol::Description) == QStringLiteral("Fonts");
    });
    there.expenses << totals::makeExpenseRow(QStringLiteral("2026-12-11"), QStringLiteral("Typefaces"),
                                             QStringLiteral("22.00"), QStringLiteral("0"));
    ASSERT_TRUE(platform::writeLines(pathOf(kSite), projectfile::writeProjectLines(there, App::projectWriteOptions())));
    anotherCopyTimesASession(kSite);
    services().messages.clear();
    ASSERT_EQ(statusRewrite::rewriteStatus(pathOf(kSite), QStringLiteral("Paid"), QStringLiteral("2026-12-13")),
              statusRewrite::Result::Rewritten);
    changedHereToo(w, QStringLiteral("Written in this window"));
    EXPECT_TRUE(w->saveTheData());
    EXPECT_EQ(listed(), QStringList{kSite});
    const projectfile::ProjectData d = read(kSite);
    EXPECT_EQ(d.sessions.size(), 1);
    EXPECT_EQ(d.status, QStringLiteral("Paid"));
    EXPECT_EQ(d.notes, QStringLiteral("Written in this window"));
    // "Fonts" was known by its identity as removed there and corrected here:
    // kept as corrected, beside the row added there, told.
    QStringList expenses;
    for (const projectfile::Row& r : d.expenses)
        expenses << r.cells.value(sessionMath::itemCol::Description) + u' ' + r.cells.value(sessionMath::itemCol::Amount);
    expenses.sort();
    EXPECT_EQ(expenses, QStringList({"Fonts 25.00", "Paper 8.00", "Typefaces 22.00"}));
    ASSERT_EQ(services().messages.size(), 1);
    EXPECT_TRUE(services().messageDetails.first().contains(
        QStringLiteral("the expense \"Fonts\": changed here (kept), removed elsewhere;")))
        << services().messageDetails.first().toStdString();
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
        closeAllAndEmptyFolder();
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

// ---- two computers on one data folder ------------------------------------------------------

TEST_F(ChangedSince, AnotherCopyThatMovedOnlyTheWindowThenASessionTimedHereMakeOneProject)
{
    // A project of two hours at 60.00 an hour, open here.
    ASSERT_NE(openProject(), nullptr);
    testsupport::deleteProjectWindows();
    anotherCopyTimesASession();
    anotherCopyTimesASession();
    logWindow* w = app->displayProject(pathOf(kSite));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(read(kSite).storedTotals.timeCharges, QStringLiteral("120.00"));

    // The other computer opens it, moves its window and closes it: only the
    // window's bounds, the page setup and the controller's place change.
    projectfile::ProjectData there = read(kSite);
    there.windowLeft = QStringLiteral("700");
    there.windowWidth = QStringLiteral("1111");
    there.pageSetup = QStringLiteral("printed there");
    there.controllerLeft = 321;
    ASSERT_TRUE(platform::writeLines(pathOf(kSite), projectfile::writeProjectLines(there, App::projectWriteOptions())));
    services().messages.clear();

    // Here an hour is timed.
    services().clock = QDateTime(QDate(2026, 12, 13), QTime(10, 0));
    w->startSession();
    services().clock = services().clock.addSecs(60 * 60);
    w->endSession();

    EXPECT_EQ(listed(), QStringList{kSite});
    const projectfile::ProjectData d = read(kSite);
    EXPECT_EQ(d.sessions.size(), 3);
    EXPECT_EQ(d.storedTotals.timeCharges, QStringLiteral("180.00"));
    EXPECT_EQ(d.controllerLeft, 321);
    EXPECT_EQ(w->windowTitle(), kSite);
    EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
}

TEST_F(ChangedSince, LineEndsAndAByteOrderMarkAreNoChange)
{
    struct Case {
        const char* what;
        std::function<QByteArray(QByteArray)> rewrite;
    };
    const Case cases[] = {
        {"CR LF", [](QByteArray b) { return b.replace("\n", "\r\n"); }},
        {"CR", [](QByteArray b) { return b.replace("\n", "\r"); }},
        {"a byte-order mark", [](QByteArray b) { return b.prepend("\xEF\xBB\xBF"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logWindow* w = openAfresh();
        ASSERT_NE(w, nullptr);
        testsupport::writeFile(pathOf(kSite), c.rewrite(testsupport::readFile(pathOf(kSite))));
        services().messages.clear();
        w->notesFld->setPlainText(QStringLiteral("Written in this window"));
        EXPECT_TRUE(w->saveTheData());
        EXPECT_EQ(listed(), QStringList{kSite});
        EXPECT_EQ(read(kSite).notes, QStringLiteral("Written in this window"));
        EXPECT_EQ(w->windowTitle(), kSite);
        EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
    }
}

TEST_F(ChangedSince, ASessionAddedThereWhileANoteIsTypedHereMakeOneProjectHoldingBoth)
{
    QByteArray theirs;
    logWindow* w = openedThenChangedElsewhere(theirs);
    ASSERT_NE(w, nullptr);
    w->notesFld->setPlainText(QStringLiteral("Written in this window"));
    EXPECT_TRUE(w->saveTheData());

    EXPECT_EQ(listed(), QStringList{kSite});
    const projectfile::ProjectData d = read(kSite);
    ASSERT_EQ(d.sessions.size(), 1);
    EXPECT_EQ(d.sessions[0].cells[col::Description], QStringLiteral("Timed elsewhere"));
    EXPECT_EQ(d.notes, QStringLiteral("Written in this window"));
    // The window shows the session at once, with its totals.
    ASSERT_EQ(w->listbox1->ListCount(), 1);
    EXPECT_EQ(w->listbox1->Cell(0, col::Description), QStringLiteral("Timed elsewhere"));
    EXPECT_EQ(w->StaticText10->text(), QStringLiteral("60.00"));
    EXPECT_TRUE(services().messages.isEmpty());

    // Its next save writes the same, once.
    const QByteArray merged = testsupport::readFile(pathOf(kSite));
    EXPECT_TRUE(w->saveTheData());
    EXPECT_EQ(testsupport::readFile(pathOf(kSite)).toStdString(), merged.toStdString());
}

TEST_F(ChangedSince, AProjectRenamedElsewhereIsFollowedByItsWindow)
{
    struct Case {
        const char* what;
        QString newName;
        // The other computer's rename; it may also move the window there.
        bool movedThere;
    };
    const Case cases[] = {
        {"renamed", QStringLiteral("Acme - Web"), false},
        {"switched to another client, the window moved there", QStringLiteral("Zeta - Site"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logWindow* w = openAfresh();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(QFile::rename(pathOf(kSite), pathOf(c.newName)));
        if (c.movedThere) {
            projectfile::ProjectData there = read(c.newName);
            there.windowLeft = QStringLiteral("901");
            ASSERT_TRUE(platform::writeLines(pathOf(c.newName),
                                             projectfile::writeProjectLines(there, App::projectWriteOptions())));
        }
        services().messages.clear();
        services().questions.clear();
        w->notesFld->setPlainText(QStringLiteral("Written in this window"));
        EXPECT_TRUE(w->saveTheData());
        EXPECT_EQ(listed(), QStringList{c.newName});
        EXPECT_EQ(w->windowTitle(), c.newName);
        EXPECT_EQ(w->myProjectFile, pathOf(c.newName));
        EXPECT_EQ(read(c.newName).notes, QStringLiteral("Written in this window"));
        // Told once, naming where it went: what is typed there from now on
        // goes into the project under its new name.
        EXPECT_EQ(services().messages, QStringList{testsupport::renamedElsewhereNotice(kSite, c.newName)});
        EXPECT_TRUE(services().questions.isEmpty());
        services().messages.clear();
        w->notesFld->setPlainText(QStringLiteral("Written in this window again"));
        EXPECT_TRUE(w->saveTheData());
        EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
    }
}

TEST_F(ChangedSince, AProjectDeletedElsewhereIsToldAndNotWrittenBackUnasked)
{
    // Closed: the window goes without writing the project back.
    logWindow* w = openProject();
    ASSERT_NE(w, nullptr);
    QPointer<logWindow> held(w);
    ASSERT_TRUE(QFile::remove(pathOf(kSite)));
    services().questions.clear();
    w->notesFld->setPlainText(QStringLiteral("Written in this window"));
    services().answers.enqueue(1); // Close Window
    w->saveTheData();
    ASSERT_EQ(services().questions.size(), 1);
    EXPECT_TRUE(services().questions.first().contains(QStringLiteral("removed")));
    EXPECT_TRUE(services().questions.first().contains(kSite));
    QApplication::processEvents();
    EXPECT_TRUE(!held || held->isClosed());
    EXPECT_TRUE(listed().isEmpty());

    // Kept: the window's version is the project again, under its name.
    testsupport::deleteProjectWindows();
    w = openProject();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QFile::remove(pathOf(kSite)));
    services().questions.clear();
    w->notesFld->setPlainText(QStringLiteral("Written in this window"));
    services().answers.enqueue(0); // Keep Project
    EXPECT_TRUE(w->saveTheData());
    EXPECT_EQ(services().questions.size(), 1);
    EXPECT_EQ(listed(), QStringList{kSite});
    EXPECT_EQ(read(kSite).notes, QStringLiteral("Written in this window"));
    EXPECT_EQ(w->windowTitle(), kSite);
    // From then on it saves as ever, unasked.
    w->notesFld->setPlainText(QStringLiteral("Later"));
    EXPECT_TRUE(w->saveTheData());
    EXPECT_EQ(read(kSite).notes, QStringLiteral("Later"));
    EXPECT_EQ(services().questions.size(), 1);
}

TEST_F(ChangedSince, TheManagersDeleteAfterAnOutsideChangeTellsWhatWasKeptAndWhere)
{
    struct Case {
        const char* what;
        bool retyped; // an expense corrected here, the other copy's file cut short
    };
    const Case cases[] = {
        {"a session added there: one project, to the Trash", false},
        {"a row corrected here, the other copy's file cut short: the window's version kept", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        closeAllAndEmptyFolder();
        services().trashed.clear();
        QByteArray theirs;
        QPointer<logWindow> w =
            openedThenChangedElsewhere(theirs, c.retyped ? QStringLiteral("Written there") : QString(), c.retyped);
        ASSERT_TRUE(w);
        if (c.retyped)
            changedHereToo(w, QStringLiteral("Written in this window"));
        else
            w->notesFld->setPlainText(QStringLiteral("Written in this window"));

        projclientmanager* m = platform::single<projclientmanager>();
        m->loadList();
        m->ListBox1->ListIndex(-1);
        for (int r = 0; r < m->ListBox1->ListCount(); ++r)
            if (m->ListBox1->Cell(r, 0) == kSite)
                m->ListBox1->Selected(r, true);
        services().messages.clear();
        services().answers.enqueue(0); // Delete
        m->deleteSelectedProjects();
        QApplication::processEvents();
        EXPECT_FALSE(QFileInfo::exists(pathOf(kSite)));
        if (!c.retyped) {
            // What went to the Trash holds both changes; nothing else is left.
            EXPECT_TRUE(listed().isEmpty());
            EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
            EXPECT_TRUE(!w || w->isClosed());
        } else {
            // The version on disk went to the Trash, the window's stays as
            // its own project, and one notice says so, naming both places.
            EXPECT_EQ(listed(), QStringList{kKept});
            EXPECT_EQ(read(kKept).notes, QStringLiteral("Written in this window"));
            ASSERT_EQ(services().messages.size(), 1);
            EXPECT_TRUE(services().messages.first().contains(QStringLiteral("Trash")));
            EXPECT_TRUE(services().messages.first().contains(kKept));
            EXPECT_FALSE(services().messages.first().contains(QStringLiteral("Compare")));
            ASSERT_TRUE(w);
            EXPECT_FALSE(w->isClosed());
            EXPECT_EQ(w->windowTitle(), kKept);
        }
        m->close();
    }
}

TEST_F(ChangedSince, ASessionRunningWhenAnOutsideChangeComesIsBookedOnce)
{
    for (const bool retyped : {false, true}) {
        SCOPED_TRACE(retyped ? "an expense corrected here, taken out beside another row there: merged, told"
                             : "a note typed there: merged");
        logWindow* w = openAfresh(true);
        ASSERT_NE(w, nullptr);
        services().clock = QDateTime(QDate(2026, 12, 13), QTime(10, 0));
        w->startSession();
        services().clock = services().clock.addSecs(10 * 60);
        ASSERT_TRUE(w->saveTheData()); // the autosave books 10 minutes, marked running
        ASSERT_EQ(read(kSite).running.size(), 1);
        ASSERT_EQ(read(kSite).running.first().row, 0);

        // Another writer changes the notes and leaves the session's line;
        // or takes the expense out and adds another.
        projectfile::ProjectData there = read(kSite);
        there.notes = QStringLiteral("Written there");
        if (retyped) {
            there.expenses.removeIf([](const projectfile::Row& r) {
                return r.cells.value(sessionMath::itemCol::Description) == QStringLiteral("Fonts");
            });
            there.expenses << totals::makeExpenseRow(QStringLiteral("2026-12-11"), QStringLiteral("Typefaces"),
                                                     QStringLiteral("22.00"), QStringLiteral("0"));
        }
        ASSERT_TRUE(platform::writeLines(pathOf(kSite), projectfile::writeProjectLines(there, App::projectWriteOptions())));
        if (retyped)
            changedHereToo(w, QStringLiteral("Written in this window"));
        services().messages.clear();

        services().clock = services().clock.addSecs(20 * 60);
        w->endSession();

        // Every project file of the folder: the session's 30 minutes in one,
        // and no running mark anywhere.
        qint64 minutes = 0;
        for (const QString& name : listed()) {
            const projectfile::ProjectData d = read(name);
            EXPECT_TRUE(d.running.isEmpty()) << name.toStdString();
            for (const projectfile::Row& r : d.sessions)
                minutes += r.cells[col::Minutes].toLongLong();
        }
        EXPECT_EQ(minutes, 30);
        EXPECT_EQ(listed(), QStringList{kSite});
        EXPECT_EQ(read(kSite).sessions.size(), 1);
        if (!retyped) {
            EXPECT_EQ(read(kSite).notes, QStringLiteral("Written there"));
            EXPECT_TRUE(services().messages.isEmpty());
        } else {
            // The notes changed on both keep this window's; "Fonts",
            // corrected here and removed there, is kept as corrected; told.
            EXPECT_EQ(read(kSite).notes, QStringLiteral("Written in this window"));
            EXPECT_EQ(read(kSite).expenses.size(), 3);
            EXPECT_EQ(services().messages.size(), 1);
        }
    }
}

TEST_F(ChangedSince, AWindowWithNoChangeOfItsOwnNeverBringsBackAProjectRemovedElsewhereByDefault)
{
    struct Case {
        const char* what;
        bool changedHere;     // notes typed in the window since its last save
        int answer;           // FakeServices' answer; 0 with ending unasked
        bool endingUnasked;
        bool keptAsProject;   // the window's version is the project again
    };
    const Case cases[] = {
        {"no change, Enter", false, FakeServices::kReturn, false, false},
        {"no change, Escape", false, FakeServices::kClose, false, false},
        {"no change, ending unasked", false, 0, true, false},
        {"no change, Keep Project chosen", false, 0, false, true},
        {"a change here, Enter", true, FakeServices::kReturn, false, true},
        {"a change here, Escape", true, FakeServices::kClose, false, true},
        {"a change here, ending unasked", true, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::setEndingUnasked(false);
        QPointer<logWindow> w = openAfresh();
        ASSERT_TRUE(w);
        if (c.changedHere)
            w->notesFld->setPlainText(QStringLiteral("Written in this window"));
        ASSERT_TRUE(QFile::remove(pathOf(kSite)));
        services().questions.clear();
        services().messages.clear();
        services().unshown.clear();
        services().answers.clear();
        services().answers.enqueue(c.answer);
        platform::setEndingUnasked(c.endingUnasked);
        w->saveTheData();
        QApplication::processEvents();
        if (!c.endingUnasked) {
            ASSERT_EQ(services().questions.size(), 1);
            EXPECT_TRUE(services().questions.first().contains(QStringLiteral("removed")));
        }
        if (c.keptAsProject) {
            EXPECT_EQ(listed(), QStringList{kSite});
            EXPECT_EQ(read(kSite).notes, c.changedHere ? QStringLiteral("Written in this window") : QString());
            ASSERT_TRUE(w);
            EXPECT_FALSE(w->isClosed());
        } else {
            EXPECT_TRUE(listed().isEmpty());
            if (!c.endingUnasked)
                EXPECT_TRUE(!w || w->isClosed());
            EXPECT_TRUE(keptNotices::kept().isEmpty());
        }
        platform::setEndingUnasked(false);
        keptNotices::tellKept();
    }
}
