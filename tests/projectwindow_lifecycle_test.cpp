// The project window's lifecycle: the list of open project windows, the
// front project window, the question about a running or paused session on
// close and on quit, and the invoice window that closes with its project.

#include "FakeServices.h"
#include "TestSupport.h"

#include "app/App.h"
#include "app/MenuBar21.h"
#include "platform/Files.h"
#include "platform/Timer.h"
#include "platform/Windows.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

#include <memory>

// Drives real logWindow objects through opening, activation, closing, quitting, import and
// destruction, then checks the state they leave in Globals, Module1, the list rows and the data
// folder. Tests build windows with the fixture's helpers, and the fixture deletes them afterwards,
// because closing a window does not destroy it. Questions, messages, the clock and the uptime come
// from the shared fakeServices() object. An answer must be queued there before the close or quit
// that asks for it, since the question is put and answered inside that call.
FakeServices& fakeServices();

namespace {

// Compared as a whole one-entry list, so a changed wording and a question asked twice both fail
// the tests.
const QString kCloseQuestion =
    QStringLiteral("A session is running or paused. Do you want to keep the session or discard it?");

class ProjectLifecycle : public ::testing::Test {
protected:
    // The windows save as they close: they need a data folder.
    void SetUp() override { PrefsModule::gDataFolder = testsupport::makeTempFolder(QStringLiteral("lifecycle")); }
    // Windows go before the App, so their destructors still run while it exists. A window already
    // deleted by its test leaves a null QPointer here, and deleting null does nothing.
    void TearDown() override
    {
        for (QPointer<logWindow>& w : made)
            delete w.data();
        app.reset();
    }

    // The title matters beyond display: the project is saved in the data folder under it, so two
    // windows with the same title share a file name.
    logWindow* newWindow(const QString& title)
    {
        auto* w = new logWindow();
        w->setWindowTitle(title);
        made << w;
        return w;
    }
    static void addRow(logWindow* w, const QString& description, const QString& end = QStringLiteral("10:00 AM"))
    {
        // The cells are addressed by position elsewhere: 2 is the end time, 5 holds "40.00" and 7
        // the description. Passing QString() as the end leaves cell 2 empty, as in a session not
        // yet ended.
        w->listbox1->AddRow(QStringList{"2026-12-13", "9:00 AM", end, "0", "", "40.00", "", description});
    }
    // A session that runs (or is paused) in row `row`, as the start leaves it.
    static void runSessionIn(logWindow* w, int row, bool paused = false)
    {
        w->RunningIndex = row;
        // Wall clock and uptime must tell the same story: both place the start 20 minutes back,
        // here as 1,200 seconds and below as 1,200,000 milliseconds.
        w->sessionStart = fakeServices().clock.addSecs(-20 * 60);
        w->startClockMs = w->etClockMs = fakeServices().uptimeMs() - 20 * 60 * 1000;
        // Set to now in both cases; for a paused session that makes 20 minutes between start and
        // pause.
        w->pauseClockMs = fakeServices().uptimeMs();
        w->startBtn->hide();
        // A paused session is told by its flag and leaves the timer untouched; a running one has
        // the repeating timer, which the cancel case later expects to find still set.
        if (paused)
            w->pauseOn = true;
        else
            w->eTimer->setMode(platform::Timer::Multiple);
    }
    static QStringList descriptions(logWindow* w)
    {
        QStringList out;
        for (int r = 0; r < w->listbox1->ListCount(); ++r)
            out << w->listbox1->Cell(r, 7);
        return out;
    }

    QList<QPointer<logWindow>> made;
    // Stays null unless a test creates it; the reset in TearDown accepts that.
    std::unique_ptr<App> app;
};

} // namespace

TEST_F(ProjectLifecycle, OpenWindowsKeepTheirPlacesInTheList)
{
    logWindow* a = newWindow("Acme - A");
    logWindow* b = newWindow("Acme - B");
    logWindow* c = newWindow("Acme - C");
    EXPECT_EQ(a->myArrayIndex, 0);
    EXPECT_EQ(c->myArrayIndex, 2);
    for (logWindow* w : {a, b, c})
        w->show();
    // Removing the middle entry shifts C from place 2 to 1. Its stored index must follow, or it
    // would point past the end of a list of two.
    b->close();
    ASSERT_EQ(Globals::logWins.size(), 2);
    EXPECT_EQ(Globals::logWins.at(0), a);
    EXPECT_EQ(Globals::logWins.at(1), c);
    EXPECT_EQ(a->myArrayIndex, 0);
    EXPECT_EQ(c->myArrayIndex, 1);
}

TEST_F(ProjectLifecycle, ActivationMakesTheFrontProjectWhichOutlivesItsClose)
{
    logWindow* a = newWindow("Acme - A");
    logWindow* b = newWindow("Acme - B");
    // Set before the activation, which copies this path into Globals::gProjectFile.
    a->myProjectFile = QStringLiteral("/data/Acme - A");
    a->Event_Activate();
    EXPECT_EQ(Module1::gFrontLogWindow, a);
    EXPECT_EQ(Globals::gProjectFile, "/data/Acme - A");
    b->Event_Activate();
    EXPECT_EQ(Module1::gFrontLogWindow, b);
    b->show();
    b->close();
    // The pointer is still valid to compare because the closed window lives on until TearDown.
    EXPECT_EQ(Module1::gFrontLogWindow, b);
}

TEST_F(ProjectLifecycle, ClosingWithoutASessionAsksNothing)
{
    logWindow* w = newWindow("Acme - A");
    addRow(w, "done");
    w->show();
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(fakeServices().questions.isEmpty());
}

TEST_F(ProjectLifecycle, CloseQuestionAnswers)
{
    struct Case {
        const char* name;
        int answer; // 0 Keep, 1 Discard, 2 Cancel
        bool paused;
        bool closes;
        QStringList rowsAfter;
    };
    // Row 1 holds the session in each case. Discard must remove that row and not the last one:
    // from before, running, added later it leaves before and added later.
    const Case cases[] = {
        {"keep", 0, false, true, {"before", "running", "added later"}},
        {"keep paused", 0, true, true, {"before", "running", "added later"}},
        {"discard", 1, false, true, {"before", "added later"}},
        {"discard paused", 1, true, true, {"before", "added later"}},
        {"cancel", 2, false, false, {"before", "running", "added later"}},
    };
    for (const Case& c : cases) {
        // Without this the questions of earlier cases would add up and the one-entry comparison
        // below would fail from the second case on.
        fakeServices().questions.clear();
        logWindow* w = newWindow(QStringLiteral("Acme - %1").arg(QString::fromLatin1(c.name)));
        addRow(w, "before");
        addRow(w, "running", QString());
        runSessionIn(w, 1, c.paused);
        addRow(w, "added later"); // the session's row is no longer the last
        w->show();
        fakeServices().answers.enqueue(c.answer);
        // close() returns false when the window refuses to close, which is how Cancel shows.
        EXPECT_EQ(w->close(), c.closes) << c.name;
        EXPECT_EQ(fakeServices().questions, QStringList{kCloseQuestion}) << c.name;
        EXPECT_EQ(descriptions(w), c.rowsAfter) << c.name;
        if (c.closes) {
            EXPECT_FALSE(w->sessionRunning()) << c.name;
            EXPECT_FALSE(Globals::logWins.contains(QPointer<logWindow>(w))) << c.name;
        } else {
            EXPECT_TRUE(w->isVisible()) << c.name;
            EXPECT_EQ(w->eTimer->mode(), platform::Timer::Multiple) << c.name;
            EXPECT_EQ(w->RunningIndex, 1) << c.name;
        }
        // The cell started empty, so text in it can only have been written since. After Discard
        // the check would prove nothing: row 1 is then "added later", which came with an end time.
        if (c.answer == 0)
            EXPECT_FALSE(w->listbox1->Cell(1, 2).isEmpty()) << c.name; // the end was written
    }
}

TEST_F(ProjectLifecycle, QuitAsksForARunningSessionAndCancelStopsIt)
{
    app = std::make_unique<App>();
    logWindow* idle = newWindow("Acme - Idle");
    logWindow* busy = newWindow("Acme - Busy");
    addRow(busy, "running", QString());
    runSessionIn(busy, 0);
    idle->show();
    busy->show();

    fakeServices().answers.enqueue(2); // Cancel
    // True even though the quit is cancelled: the result tells that the command was handled, not
    // that the program ended.
    EXPECT_TRUE(MenuBar21().choose(MenuBar21().find(QStringLiteral("FileQuit"))));
    EXPECT_EQ(fakeServices().questions, QStringList{kCloseQuestion});
    EXPECT_TRUE(busy->isVisible());
    EXPECT_TRUE(busy->sessionRunning());
    // Cancel does not bring back a window that the quit had already closed; it keeps the one whose
    // question was cancelled.
    EXPECT_FALSE(idle->isVisible());
    EXPECT_GT(platform::windowCount(), 0);

    // The session survived the cancel, so the second quit asks again and needs an answer of its
    // own.
    fakeServices().answers.enqueue(0); // Keep
    MenuBar21().choose(MenuBar21().find(QStringLiteral("FileQuit")));
    EXPECT_FALSE(busy->isVisible());
    EXPECT_FALSE(busy->sessionRunning());
    EXPECT_TRUE(Globals::logWins.isEmpty());
}

TEST_F(ProjectLifecycle, ClosingTheFrontProjectClosesItsInvoiceWindowOnly)
{
    app = std::make_unique<App>();
    auto invoice = std::make_unique<QWidget>();
    invoice->setObjectName(QStringLiteral("InvoiceWindow2"));
    // The lambda holds the local by reference, so the opener may run only while this test body
    // does.
    app->setWindowOpener(QStringLiteral("InvoiceWindow2"), [&] { invoice->show(); });

    logWindow* a = newWindow("Acme - A");
    logWindow* b = newWindow("Acme - B");
    a->show();
    b->show();
    a->Toolbar21_Action(QStringLiteral("InvBtn"));
    ASSERT_TRUE(invoice->isVisible());

    // B is now the front project, yet the invoice was opened from A. Being in front is not enough
    // for a closing project to take the invoice window along.
    b->Event_Activate();
    b->close(); // the invoice shows A
    EXPECT_TRUE(invoice->isVisible());

    // B remains the front project after its close, so A has to be activated first.
    a->Event_Activate();
    a->close();
    EXPECT_FALSE(invoice->isVisible());
}

TEST_F(ProjectLifecycle, ImportMovesTheStoredProjectIntoTheDataFolderWithoutReplacing)
{
    const QString data = testsupport::makeTempFolder(QStringLiteral("data"));
    const QString storedDir = testsupport::makeTempFolder(QStringLiteral("stored"));
    PrefsModule::gDataFolder = data;
    // A failed ASSERT leaves only this lambda, not the test. The QFile closes at the end of the
    // scope, so the bytes are on disk before the import looks for them.
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };

    write(storedDir + "/Acme - Moved", "stored");
    logWindow* w = newWindow("Acme - Moved");
    w->myProjectFile = storedDir + "/Acme - Moved";
    w->AutoButton3->hide(); // a read-only view
    w->show();
    w->importbtn_Action();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(QFileInfo::exists(storedDir + "/Acme - Moved"));
    QFile moved(data + "/Acme - Moved");
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), "stored");

    // A project of that name in the data folder is never replaced.
    write(storedDir + "/Acme - Moved", "second");
    logWindow* again = newWindow("Acme - Moved");
    again->myProjectFile = storedDir + "/Acme - Moved";
    again->AutoButton3->hide();
    again->show();
    again->importbtn_Action();
    // The content tells which file won: "stored" from the first import, not "second". The refused
    // file must also stay where it was, or its data would be lost.
    QFile kept(data + "/Acme - Moved");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "stored");
    EXPECT_TRUE(QFileInfo::exists(storedDir + "/Acme - Moved"));
    // One message for both imports together: the refusal is reported and the successful move is
    // silent.
    EXPECT_EQ(fakeServices().messages.size(), 1);
}

TEST_F(ProjectLifecycle, AWindowParkedBehindTheControllerStillSavesWhenItCloses)
{
    PrefsModule::gDataFolder = testsupport::makeTempFolder(QStringLiteral("parked"));
    logWindow* w = newWindow("Acme - Parked");
    addRow(w, "kept");
    w->show();
    w->parked = true; // the floating controller hid it
    w->hide();
    // Qt sends the close event to a hidden widget too, so the save must not depend on the window
    // being visible.
    EXPECT_TRUE(w->close());
    const QString file = platform::child(PrefsModule::gDataFolder, QStringLiteral("Acme - Parked"));
    EXPECT_TRUE(testsupport::readFile(file).contains("kept"));
}

// A window destroyed while one of its list cells is being edited: the
// editor closes as the window's widgets go, and no handler of the window
// may run then (it would act on a window already partly gone).
TEST_F(ProjectLifecycle, DestroyingAWindowWithACellInEditRunsNoHandlerOfIt)
{
    // Owned by the test body, which deletes it below, so it is not made through newWindow().
    auto* w = new logWindow();
    w->setWindowTitle(QStringLiteral("Acme - Teardown"));
    w->show();
    w->activateWindow();
    addRow(w, QStringLiteral("Design"));
    w->listbox1->EditCell(0, 5);
    QLineEdit* editor = w->listbox1->ActiveCell();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    editor->setText(QStringLiteral("abc")); // what leaving the cell would refuse with a message
    // Lets the focus change take effect, so that the deletion really hits a cell in edit.
    QApplication::processEvents();
    // Messages from the set-up must not count; whatever is found at the end came from the deletion
    // or the events after it.
    fakeServices().messages.clear();
    delete w;
    QApplication::processEvents();
    EXPECT_TRUE(fakeServices().messages.isEmpty()) << fakeServices().messages.join('\n').toStdString();
}

// A closed window is kept, not deleted: whatever of it was still counting
// down (the autosave, the steps of its opening) would otherwise act on the
// data folder at any later moment, in the middle of a synchronisation too.
TEST_F(ProjectLifecycle, AClosedWindowHasNothingLeftCountingDown)
{
    logWindow* w = newWindow("Acme - A");
    addRow(w, "done");
    w->show();
    // One repeating and two single timers, so that the close has to stop both kinds.
    w->AutoSaveTimer->setMode(platform::Timer::Multiple);
    w->AddtoRecentTimer->setMode(platform::Timer::Single);
    w->statusDateTimer->setMode(platform::Timer::Single);
    ASSERT_TRUE(w->close());
    QStringList running;
    // Looks at the timers parented directly to the window; those inside its child widgets are not
    // covered.
    for (const platform::Timer* t : w->findChildren<platform::Timer*>(Qt::FindDirectChildrenOnly))
        if (t->isRunning())
            running << t->objectName();
    EXPECT_TRUE(running.isEmpty()) << running.join(u' ').toStdString();
    EXPECT_EQ(platform::Timer::fireSingleShots(w), 0);
}
