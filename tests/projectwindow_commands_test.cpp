// The project window's commands: the session clipboard (text form, copy,
// cut and paste, also while a session runs), page navigation, the toolbar's
// delete and invoice items, the status menu and status date, undo across
// windows and the menu enabling with a project window in front.

#include "FakeServices.h"
#include "TestSupport.h"

#include "app/App.h"
#include "app/MenuBar21.h"
#include "manager/statusEditWindow.h"
#include "platform/DateControl.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Pictures.h"
#include "platform/Timer.h"
#include "platform/Windows.h"
#include "projectwindow/SessionMath.h"
#include "projectwindow/delWarningWindow.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTextCursor>
#include <gtest/gtest.h>

#include <memory>

// Drives logWindow objects through their action handlers, then reads the outcome back from widget
// cells, from the globals in Module1 and Globals, and from what the fake platform services
// recorded. Session rows move between windows through the text in Module1::gTheSessions, which
// belongs to no window, just as the Undo menu item is one object for all windows. Popup choices
// and page setups are queued, and answers to modal dialogs scheduled, before the action that asks
// for them, because the action returns only after it has its answer. The fixture keeps the windows
// alive for the length of a test, together with an App where window openers matter.
FakeServices& fakeServices();

namespace {

// Every row of the clipboard text ends with this character, so splitting on it gives one more
// piece than there are rows, and the last piece is empty.
const QString kCR = QStringLiteral("\r");

// A session row of 13 cells; the description tells rows apart.
QStringList sessionCells(const QString& description, const QString& start = QStringLiteral("9:00 AM"),
                         const QString& end = QStringLiteral("10:30 AM"))
{
    // Cells 4, 6, 8 and 11 stay empty. Column 8 takes the session's minutes, which a paste works
    // out itself: 9:00 AM to 10:30 AM gives 90.
    QStringList c(13);
    c[0] = QStringLiteral("2026-12-01");
    c[1] = start;
    c[2] = end;
    c[3] = QStringLiteral("0");
    c[5] = QStringLiteral("40.00");
    c[7] = description;
    c[9] = QStringLiteral("notbilled");
    // The *#^ inside the cell has to come through cut and paste unchanged; the round trip test
    // compares this column.
    c[10] = QStringLiteral("line one*#^line two");
    c[12] = QStringLiteral("Design");
    return c;
}

// Column 7 in list order, so one comparison shows both which rows are left and how they are
// ordered.
QStringList descriptions(logWindow& w)
{
    QStringList out;
    for (int r = 0; r < w.listbox1->ListCount(); ++r)
        out << w.listbox1->Cell(r, 7);
    return out;
}

// Answers the delete warning once it shows: the steps run on the dialog
// while it is modal.
void whenDeleteWarningShows(std::function<void(delWarningWindow*)> steps)
{
    // Call this before the action that opens the dialog. The zero timer fires as soon as an event
    // loop runs, and that is the dialog's own modal loop. The steps are copied into the lambda
    // because the parameter is gone by then.
    QTimer::singleShot(0, [steps] {
        auto* d = qobject_cast<delWarningWindow*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves only this lambda, so the steps are skipped without touching a
        // null dialog, while the test body goes on.
        ASSERT_NE(d, nullptr);
        steps(d);
    });
}

// Sets the globals these tests depend on before each test and takes the windows and the App down
// in a fixed order. Tests build their windows with newWindow() and create the App only when they
// need window openers.
class ProjectCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Off by default, so a toolbar delete goes straight through. With the warning on, the
        // action would wait in a modal dialog that nothing answers.
        Globals::gShowDelWarning = false;
        // The status names are editable text that windows compare and show, so they are set anew
        // for each test; one test renames Paid.
        Globals::gBegunString = QStringLiteral("Begun");
        Globals::gInProgressString = QStringLiteral("In Progress");
        Globals::gOnHoldString = QStringLiteral("On Hold");
        Globals::gInvoiceSentString = QStringLiteral("Invoice Sent");
        Globals::gOverdueString = QStringLiteral("Overdue");
        Globals::gPaidString = QStringLiteral("Paid");
        Globals::gCompletedString = QStringLiteral("Completed");
    }
    void TearDown() override
    {
        // The windows go while the App still exists. Left to the member destructors the order
        // would be reversed, because app is declared after windows and would be destroyed first.
        windows.clear();
        app.reset();
        // The menu bar outlives the test: give Undo back its first caption.
        if (platform::MenuItem* undo = MenuBar21().find(QStringLiteral("EditUndo")))
            undo->setText(QStringLiteral("&Undo"));
    }

    logWindow& newWindow(const QString& title = QStringLiteral("Acme - Site"))
    {
        // Each window is held by pointer, so references returned earlier stay valid when the
        // vector grows for a second window.
        windows.push_back(std::make_unique<logWindow>());
        logWindow& w = *windows.back();
        w.setWindowTitle(title);
        return w;
    }
    static void addRows(logWindow& w, const QStringList& descs)
    {
        for (const QString& d : descs)
            w.listbox1->AddRow(sessionCells(d));
    }
    // The state of a session that runs in row `row`, as the session start
    // leaves it.
    static void runSessionIn(logWindow& w, int row)
    {
        // Must be the row's index at the time of the call. Later cuts above that row are expected
        // to move RunningIndex along with it.
        w.RunningIndex = row;
        // The wall clock and the uptime counter are both set back by the same 25 minutes, 1500
        // seconds here and 1,500,000 milliseconds on the next line, so the two ways of measuring
        // the session agree.
        w.sessionStart = fakeServices().clock.addSecs(-25 * 60);
        w.startClockMs = w.etClockMs = fakeServices().uptimeMs() - 25 * 60 * 1000;
        w.startBtn->hide();
        w.eTimer->setMode(platform::Timer::Multiple);
    }

    std::vector<std::unique_ptr<logWindow>> windows;
    std::unique_ptr<App> app;
};

} // namespace

// ---- the clipboard text -------------------------------------------------------------

TEST(SessionClipboardText, RowsEndInCarriageReturnsAndCellsInSeparators)
{
    // Each cell is followed by @#@, the last one and empty ones included, so the empty middle cell
    // shows as two separators in a row. Trailing empty cells therefore survive as well.
    const QString text = sessionMath::sessionClipboardText({{"a", "", "c"}, {"d"}});
    EXPECT_EQ(text, QStringLiteral("a@#@@#@c@#@\rd@#@\r"));
    EXPECT_EQ(sessionMath::sessionClipboardRows(text), (QList<QStringList>{{"a", "", "c"}, {"d"}}));
    // Empty text means no rows at all, not one row with one empty cell.
    EXPECT_TRUE(sessionMath::sessionClipboardRows(QString()).isEmpty());
}

TEST(SessionClipboardText, EveryCellTextComesBackWhole)
{
    // Covers the cell separator, the row end and text that looks like an escape. If percent
    // escapes were used without escaping the percent sign itself, "%40" would come back as "@".
    const QStringList awkward = {"x@#@y", "@#@", "100%", "%40", "a\rb", "c\nd", "@", "", "*#^notes", "%"};
    const QList<QStringList> rows = sessionMath::sessionClipboardRows(sessionMath::sessionClipboardText({awkward}));
    // Stops the test here if the "\r" inside a cell was taken for a row end, or if nothing came
    // back; first() needs a row to return.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first(), awkward);
}

// ---- copy, cut and paste -------------------------------------------------------------

TEST_F(ProjectCommands, CopyTakesTheSelectedRowsInListOrder)
{
    logWindow& w = newWindow();
    addRows(w, {"first", "second", "third"});
    // Row 2 is selected before row 0, so a copy that followed the order of selection would put
    // "third" first.
    w.listbox1->Selected(2, true);
    w.listbox1->Selected(0, true);
    EXPECT_TRUE(w.SessionsCopySession_Action());

    const QStringList rows = Module1::gTheSessions.split(kCR);
    ASSERT_EQ(rows.size(), 3); // two rows and the empty piece after the last CR
    EXPECT_TRUE(rows.last().isEmpty());
    for (int i = 0; i < 2; ++i) {
        // One separator after each of the 13 cells. A lower count would mean that empty cells were
        // dropped and the later columns had shifted.
        EXPECT_EQ(rows.at(i).count(QStringLiteral("@#@")), 13);
        EXPECT_TRUE(rows.at(i).endsWith(QStringLiteral("@#@")));
    }
    EXPECT_TRUE(rows.at(0).contains(QStringLiteral("first")));
    EXPECT_TRUE(rows.at(1).contains(QStringLiteral("third")));
    EXPECT_EQ(descriptions(w), (QStringList{"first", "second", "third"}));
    // The session clipboard is the application's own, not the desktop's.
    EXPECT_TRUE(fakeServices().clipboard.isEmpty());
}

TEST_F(ProjectCommands, CopyWithoutSelectionKeepsTheEarlierRows)
{
    logWindow& w = newWindow();
    addRows(w, {"kept"});
    w.listbox1->Selected(0, true);
    w.SessionsCopySession_Action();
    const QString before = Module1::gTheSessions;
    // Clears the selection, so the copy that follows has nothing to take.
    w.listbox1->ListIndex(-1);
    // The action still returns true: telling the user to select something counts as handling the
    // command. The earlier clipboard text must not be overwritten with an empty one.
    EXPECT_TRUE(w.SessionsCopySession_Action());
    EXPECT_EQ(fakeServices().messages, QStringList{"Please select sessions to copy."});
    EXPECT_EQ(Module1::gTheSessions, before);
    EXPECT_TRUE(w.SessionsCutSessions_Action());
    EXPECT_EQ(fakeServices().messages.last(), "Please select sessions to cut.");
    EXPECT_EQ(w.listbox1->ListCount(), 1);
}

TEST_F(ProjectCommands, CutAndPasteRoundTripKeepsEveryCellAndClearsTheBilledBox)
{
    logWindow& from = newWindow(QStringLiteral("Acme - One"));
    // The middle description contains the cell separator itself. Unescaped, it would split into
    // two cells and push the columns after it out of place.
    addRows(from, {"plain", "odd @#@ text", "last"});
    from.listbox1->CellCheck(1, 0, true); // billed
    // Puts the mark for existing sessions into sCh2, so the check after the cut shows that the
    // mark was kept.
    from.checkTabBullets();
    from.listbox1->Selected(1, true);
    from.listbox1->Selected(2, true);
    // Taken before the cut, because the row is gone from this window afterwards.
    const QStringList odd = [&] {
        QStringList c;
        for (int col = 0; col < 13; ++col)
            c << from.listbox1->Cell(1, col);
        return c;
    }();

    EXPECT_TRUE(from.SessionsCutSessions_Action());
    EXPECT_EQ(descriptions(from), QStringList{"plain"});
    EXPECT_EQ(from.sCh2->text(), QString(QChar(0x221A))); // rows left: the mark stays

    logWindow& to = newWindow(QStringLiteral("Acme - Two"));
    addRows(to, {"theirs"});
    EXPECT_TRUE(to.SessionsPasteSession_Action());
    EXPECT_EQ(descriptions(to), (QStringList{"theirs", "odd @#@ text", "last"}));
    // Column 8 is left out because the paste recalculates it. The pasted row sits at index 1,
    // below the row the window already had.
    for (int col : {0, 1, 2, 3, 5, 7, 9, 10, 12})
        EXPECT_EQ(to.listbox1->Cell(1, col), odd.at(col)) << "column " << col;
    // The row was checked as billed when it was cut; the copy must start unbilled.
    EXPECT_FALSE(to.listbox1->CellCheck(1, 0));
    // The time was recalculated from start and end.
    EXPECT_EQ(to.listbox1->Cell(1, 8), QStringLiteral("90"));
    // Pasting again appends the same rows again.
    to.SessionsPasteSession_Action();
    // One own row plus two pastes of two rows. A paste does not use up the clipboard.
    EXPECT_EQ(to.listbox1->ListCount(), 5);
    EXPECT_TRUE(fakeServices().clipboard.isEmpty());
}

TEST_F(ProjectCommands, CutOfEverySessionEmptiesTheListAndClearsTheMark)
{
    logWindow& w = newWindow();
    addRows(w, {"a", "b"});
    // Sets the mark while there are rows, so that its absence after the cut is a real change.
    w.checkTabBullets();
    w.listbox1->Selected(0, true);
    w.listbox1->Selected(1, true);
    w.SessionsCutSessions_Action();
    EXPECT_EQ(w.listbox1->ListCount(), 0);
    EXPECT_TRUE(w.sCh2->text().isEmpty());
}

TEST_F(ProjectCommands, PasteWithAnEmptyClipboardSaysSoAndAddsNothing)
{
    logWindow& w = newWindow();
    EXPECT_TRUE(w.SessionsPasteSession_Action());
    // value(0) gives an empty string when no message was shown, so the expectation fails cleanly
    // instead of reading past the end of the list.
    EXPECT_EQ(fakeServices().messages.value(0), "No sessions have been copied.");
    EXPECT_EQ(w.listbox1->ListCount(), 0);
}

TEST_F(ProjectCommands, CutAndPasteWhileASessionRunsKeepItsRow)
{
    logWindow& w = newWindow();
    addRows(w, {"before", "running", "after"});
    w.listbox1->Cell(1, 1, QStringLiteral("9:05 AM")); // started 25 minutes ago
    w.listbox1->Cell(1, 2, QString());                 // a running session has no end yet
    runSessionIn(w, 1);

    w.listbox1->Selected(0, true);
    w.SessionsCutSessions_Action();
    // The row above the session was cut, so the session moved from row 1 to row 0 and the index
    // has to follow. A stale index would write the end time into "after".
    EXPECT_EQ(w.RunningIndex, 0);
    EXPECT_EQ(w.listbox1->Cell(int(w.RunningIndex), 7), "running");
    EXPECT_TRUE(w.sessionRunning()); // cutting other rows leaves the session alone

    w.SessionsPasteSession_Action();
    // Pasted rows go to the end of the list, so nothing shifts above the running row and its index
    // stays 0.
    EXPECT_EQ(descriptions(w), (QStringList{"running", "after", "before"}));
    EXPECT_EQ(w.RunningIndex, 0);

    // The session began 25 minutes before the old clock, so five more minutes make the 30 expected
    // in column 8.
    fakeServices().clock = fakeServices().clock.addSecs(5 * 60);
    w.endSession();
    // The end went into the session's own row; the others kept theirs.
    EXPECT_FALSE(w.listbox1->Cell(0, 2).isEmpty());
    EXPECT_EQ(w.listbox1->Cell(0, 8), QStringLiteral("30"));
    EXPECT_EQ(w.listbox1->Cell(1, 2), QStringLiteral("10:30 AM"));
    EXPECT_EQ(w.listbox1->Cell(2, 2), QStringLiteral("10:30 AM"));
}

TEST_F(ProjectCommands, CuttingTheRunningRowEndsTheSessionFirst)
{
    logWindow& w = newWindow();
    addRows(w, {"done", "running"});
    w.listbox1->Cell(1, 2, QString());
    runSessionIn(w, 1);
    w.listbox1->Selected(1, true);
    // The session has to end before the rows are turned into clipboard text. In the other order
    // the copied row would have no end time, and a later paste would carry the gap along.
    w.SessionsCutSessions_Action();
    EXPECT_FALSE(w.sessionRunning());
    EXPECT_EQ(descriptions(w), QStringList{"done"});
    // The clipboard holds the finished row, with its end.
    const QList<QStringList> rows = sessionMath::sessionClipboardRows(Module1::gTheSessions);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().value(7), "running");
    EXPECT_FALSE(rows.first().value(2).isEmpty());
}

// ---- toolbar delete and undo -----------------------------------------------------------

TEST_F(ProjectCommands, DeleteRemovesTheChosenRowsEvenWhenTheSessionEndsFirst)
{
    // Rows 0 and 3 are chosen while the session runs in row 2, which is not chosen. The delete
    // ends the session first, and doing so must not lose or change the selection.
    logWindow& w = newWindow();
    addRows(w, {"a", "b", "running", "d"});
    w.listbox1->Cell(2, 2, QString());
    runSessionIn(w, 2);
    w.listbox1->Selected(0, true);
    w.listbox1->Selected(3, true);
    w.Toolbar21_Action(QStringLiteral("DelBtn"));
    EXPECT_FALSE(w.sessionRunning());
    EXPECT_EQ(descriptions(w), (QStringList{"b", "running"}));
    EXPECT_FALSE(w.listbox1->Cell(1, 2).isEmpty()); // the session got its end
    EXPECT_EQ(w.undoBox, w.listbox1);
    // With rows 0 and 3 deleted, the undo record points at the upper one.
    EXPECT_EQ(w.undoRow, 0);
}

TEST_F(ProjectCommands, DeleteIsConfirmedOnlyByAClickOnOK)
{
    Globals::gShowDelWarning = true;
    logWindow& w = newWindow();
    addRows(w, {"a", "b"});
    w.listbox1->Selected(1, true);

    // Return and Escape press neither button; Cancel deletes nothing.
    bool stillOpen = false;
    // The steps may write to the local stillOpen by reference because they run inside the
    // Toolbar21_Action call below, while this test body is still active.
    whenDeleteWarningShows([&](delWarningWindow* d) {
        EXPECT_EQ(d->StaticText1->text(), "Delete the selected session(s)?");
        EXPECT_FALSE(d->CheckBox1->isChecked());
        QTest::keyClick(d, Qt::Key_Return);
        QTest::keyClick(d, Qt::Key_Escape);
        stillOpen = d->isVisible();
        d->PushButton2->click();
    });
    w.Toolbar21_Action(QStringLiteral("DelBtn"));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(w.listbox1->ListCount(), 2);
    // A cancelled delete leaves no undo record behind.
    EXPECT_EQ(w.undoBox, nullptr);

    // OK deletes.
    whenDeleteWarningShows([](delWarningWindow* d) { d->PushButton1->click(); });
    w.Toolbar21_Action(QStringLiteral("DelBtn"));
    EXPECT_EQ(descriptions(w), QStringList{"a"});

    // "Don't show again" turns the question off at once, even on Cancel.
    addRows(w, {"c"});
    // The list holds "a" and the new "c", so index 1 picks "c". Cancel leaves it selected, which
    // is why the last delete below needs no new selection.
    w.listbox1->ListIndex(1);
    whenDeleteWarningShows([](delWarningWindow* d) {
        d->CheckBox1->click();
        d->PushButton2->click();
    });
    w.Toolbar21_Action(QStringLiteral("DelBtn"));
    EXPECT_FALSE(Globals::gShowDelWarning);
    EXPECT_EQ(w.listbox1->ListCount(), 2);
    w.Toolbar21_Action(QStringLiteral("DelBtn")); // no question now
    EXPECT_EQ(descriptions(w), QStringList{"a"});
    // The confirmation is a dialog of its own and must not also ask through the platform's
    // question box.
    EXPECT_TRUE(fakeServices().questions.isEmpty());
}

TEST_F(ProjectCommands, DeleteOnTheItemPagesTakesOnlyTheRowAtTheIndex)
{
    // Pairs a page with a pointer to the list member it shows, so the same steps run against all
    // three lists.
    struct Case {
        int page;
        platform::ListBox* logWindow::*list;
    };
    for (const Case& c : {Case{projectform::ExpensesPage, &logWindow::exBox},
                          Case{projectform::FlatRatePage, &logWindow::frbox},
                          Case{projectform::PaymentsPage, &logWindow::paymentBox}}) {
        logWindow& w = newWindow();
        platform::ListBox* list = w.*c.list;
        // Lets two rows be selected at once. Without it the test could not tell deleting the whole
        // selection from deleting a single row.
        list->MultipleSelection(true);
        for (const char* d : {"x", "y", "z"})
            list->AddRow(QStringList{"2026-12-01", d, "5.00"});
        w.PagePanel1->setValue(c.page);
        list->Selected(0, true);
        list->Selected(2, true);
        w.Toolbar21_Action(QStringLiteral("DelBtn"));
        // Of the selected rows 0 and 2 only row 0 goes, leaving "y" and "z". On the sessions page
        // the same selection would lose both rows.
        EXPECT_EQ(list->ListCount(), 2) << c.page;
        EXPECT_EQ(list->Cell(0, 1), "y") << c.page;
        EXPECT_EQ(w.undoBox, list) << c.page;
    }
}

TEST_F(ProjectCommands, UndoInAWindowWithoutARecordLeavesTheOtherWindowsRecord)
{
    logWindow& a = newWindow(QStringLiteral("Acme - A"));
    addRows(a, {"one", "two"});
    a.listbox1->Selected(0, true);
    a.Toolbar21_Action(QStringLiteral("DelBtn"));
    ASSERT_EQ(descriptions(a), QStringList{"two"});
    platform::MenuItem* undo = MenuBar21().find(QStringLiteral("EditUndo"));
    ASSERT_EQ(undo->text(), "Undo Delete");

    logWindow& b = newWindow(QStringLiteral("Acme - B"));
    addRows(b, {"b1"});
    // The action reports the command as handled although this window has nothing to undo. The
    // caption belongs to the delete in the first window and must stay until that one is undone.
    EXPECT_TRUE(b.EditUndo_Action());
    EXPECT_EQ(descriptions(b), QStringList{"b1"});
    EXPECT_EQ(undo->text(), "Undo Delete");

    EXPECT_TRUE(a.EditUndo_Action());
    EXPECT_EQ(descriptions(a), (QStringList{"one", "two"}));
    EXPECT_EQ(undo->text(), "Undo");
    // An undo uses up the record, so the same rows cannot be put back twice.
    EXPECT_EQ(a.undoBox, nullptr);
}

// ---- page navigation ------------------------------------------------------------------------

TEST_F(ProjectCommands, EachPageSetsItsControls)
{
    // The regular button depends on openers registered with the App. Empty functions are enough,
    // as nothing is opened here; only their presence counts.
    app = std::make_unique<App>();
    for (const char* regularWindow : {"regularSessions", "regExpensesWindow", "regularFlatRateWindow"})
        app->setWindowOpener(QString::fromLatin1(regularWindow), [] {});
    struct Case {
        int page;
        bool regularOn;
        bool listHidden;
        bool currencyHidden;
    };
    // Sessions comes last, so its list has to reappear after pages that hid it, not merely be
    // visible from the start.
    const Case cases[] = {
        {projectform::ExpensesPage, true, true, true}, {projectform::FlatRatePage, true, true, true},
        {projectform::InvoicePage, false, true, false}, {projectform::NotesPage, false, true, true},
        {projectform::SessionsPage, true, false, true},
    };
    logWindow& w = newWindow();
    QAction* regular = w.Toolbar21->item(QStringLiteral("regularBtn"));
    for (const Case& c : cases) {
        w.PagePanel1->setValue(c.page);
        EXPECT_EQ(regular->isEnabled(), c.regularOn) << c.page;
        EXPECT_EQ(w.listbox1->isHidden(), c.listHidden) << c.page;
        EXPECT_EQ(w.currencyFld->isHidden(), c.currencyHidden) << c.page;
    }
    // Payments leaves the two flags as they were.
    w.PagePanel1->setValue(projectform::InvoicePage);
    // Going through the invoice page first gives known values, button off and currency field
    // shown, so the checks below prove that Payments changed neither.
    w.PagePanel1->setValue(projectform::PaymentsPage);
    EXPECT_FALSE(regular->isEnabled());
    EXPECT_TRUE(w.listbox1->isHidden());
    EXPECT_FALSE(w.currencyFld->isHidden());

    // A page whose regular-items window is not there offers no button.
    w.PagePanel1->setValue(projectform::SessionsPage);
    // An empty function takes the opener away. The button must go off at once, with no page change
    // in between.
    app->setWindowOpener(QStringLiteral("regularSessions"), {});
    EXPECT_FALSE(regular->isEnabled());
}

TEST_F(ProjectCommands, EachPageTakesTheFocusIntoItsOwnFirstField)
{
    logWindow& w = newWindow();
    w.show();
    platform::bringToFront(&w);
    // The invoice page is listed twice, to be reached once at the start and once from the notes
    // page, whose text field held the focus.
    const std::pair<int, QWidget*> cases[] = {
        {projectform::InvoicePage, w.invNumFld}, {projectform::SessionsPage, w.listbox1},
        {projectform::PaymentsPage, w.paymentBox}, {projectform::NotesPage, w.notesFld},
        {projectform::InvoicePage, w.invNumFld},
    };
    for (const auto& [page, expected] : cases) {
        w.PagePanel1->setValue(page);
        // focusWidget() names the child that has or would get the focus within this window, so the
        // check does not depend on the desktop really activating it.
        EXPECT_EQ(w.focusWidget(), expected) << page;
        EXPECT_NE(w.focusWidget(), w.logStatusDateControl) << page;
    }
    w.close();
}

TEST_F(ProjectCommands, ItemPagesRefreshDateKeysAndFlatRateBoxes)
{
    logWindow& w = newWindow();
    w.exBox->AddRow(QStringList{"2024-03-15", "Taxi", "12.00"});
    // A date that cannot be read keeps its old sort key instead of getting an empty or zero one.
    w.exBox->AddRow(QStringList{"no date", "Lunch", "8.00", "", "", "", "old"});
    w.PagePanel1->setValue(projectform::ExpensesPage);
    EXPECT_EQ(w.exBox->Cell(0, 6), QString::number(platform::totalSeconds(QDate(2024, 3, 15))));
    EXPECT_EQ(w.exBox->Cell(1, 6), "old");
    // Changing to the page leaves no row selected.
    EXPECT_EQ(w.exBox->ListIndex(), -1);

    // The flag is compared without regard to case, and an empty flag counts as not billed.
    const struct {
        const char* flag;
        bool checked;
    } flags[] = {{"billed", true}, {"BILLED", true}, {"notbilled", false}, {"", false}};
    for (const auto& f : flags) {
        w.frbox->AddRow(QStringList{"2024-03-16", "Item", "10.00", "0", "", "", "", "key"});
        // The box shows the opposite of the flag, which the page change mends.
        w.frbox->CellCheck(w.frbox->LastIndex(), 0, !f.checked);
        w.frbox->Cell(w.frbox->LastIndex(), 6, QString::fromLatin1(f.flag));
    }
    // An unreadable date keeps the old key but must not stop the box from following the flag: this
    // row ends up checked.
    w.frbox->AddRow(QStringList{"garbled", "Item", "10.00", "0", "", "", "billed", "oldkey"});
    w.PagePanel1->setValue(projectform::FlatRatePage);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(w.frbox->CellCheck(r, 0), flags[r].checked) << r;
        EXPECT_EQ(w.frbox->Cell(r, 7), QString::number(platform::totalSeconds(QDate(2024, 3, 16)))) << r;
    }
    EXPECT_EQ(w.frbox->Cell(4, 7), "oldkey");
    EXPECT_TRUE(w.frbox->CellCheck(4, 0));
}

TEST_F(ProjectCommands, NotesPagePutsTheInsertionPointAtTheEnd)
{
    logWindow& w = newWindow();
    w.notesFld->setPlainText(QStringLiteral("Call the client\nabout the logo"));
    QTextCursor c = w.notesFld->textCursor();
    // Starts near the beginning, so arriving at the end is a visible move.
    c.setPosition(3);
    w.notesFld->setTextCursor(c);
    w.PagePanel1->setValue(projectform::NotesPage);
    EXPECT_EQ(w.notesFld->textCursor().position(), w.notesFld->toPlainText().size());
}

TEST_F(ProjectCommands, RegularItemsOnTheSessionsPageWantASelectedSession)
{
    logWindow& w = newWindow();
    w.Toolbar21_Action(QStringLiteral("regularBtn"));
    EXPECT_EQ(fakeServices().messages, QStringList{"Please select a session."});
}

// ---- invoice window -----------------------------------------------------------------------

TEST_F(ProjectCommands, InvoiceItemsPointTheInvoiceWindowAtTheProject)
{
    app = std::make_unique<App>();
    // A plain widget is enough, since the test reads only its object name, title and myParent
    // property.
    auto invoice = std::make_unique<QWidget>();
    invoice->setObjectName(QStringLiteral("InvoiceWindow2"));
    int opened = 0;
    bool kept = false; // the user keeps the other project's invoice open
    // Captures locals by reference, so it may run only while this test body is active.
    app->setWindowOpener(QStringLiteral("InvoiceWindow2"), [&] {
        ++opened;
        // Another project's invoice closes first: the window the opener
        // shows is not bound yet.
        if (!kept)
            invoice->setProperty("myParent", QVariant::fromValue<QObject*>(nullptr));
        invoice->show();
    });
    logWindow& w = newWindow(QStringLiteral("Acme - Logo"));
    logWindow& other = newWindow(QStringLiteral("Acme - Other"));

    // The Paid button sets gPaidInvoice and the plain invoice command clears it again, so the flag
    // always reflects the last of the two commands used here.
    other.Toolbar21_Action(QStringLiteral("PaidBtn"));
    EXPECT_TRUE(Module1::gPaidInvoice);
    EXPECT_EQ(invoice->windowTitle(), "Acme - Other");

    w.FileMakeInvoice_Action();
    EXPECT_FALSE(Module1::gPaidInvoice);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(invoice->windowTitle(), "Acme - Logo");
    EXPECT_EQ(invoice->property("myParent").value<QObject*>(), &w);
    EXPECT_EQ(logWindow::openInvoiceWindowWidget(), invoice.get());

    // A window the user kept for another project is never retargeted.
    kept = true;
    other.FileMakeInvoice_Action();
    EXPECT_EQ(invoice->windowTitle(), "Acme - Logo");
    EXPECT_EQ(invoice->property("myParent").value<QObject*>(), &w);
}

// ---- status menu and status date ----------------------------------------------------------

TEST_F(ProjectCommands, StatusMenuListsTheCurrentNamesAndADismissChangesNothing)
{
    // Renamed before the window is built; the menu has to take its text from the current global,
    // not from a fixed list.
    Globals::gPaidString = QStringLiteral("Settled");
    logWindow& w = newWindow();
    w.theStatus = Globals::gBegunString;
    EXPECT_TRUE(w.statIconCan_MouseDown(3, 4));
    // No choice is queued, so the menu is dismissed. Entries 0 to 6 are the statuses, 7 is the
    // separator and 8 is Edit, the numbers the other tests enqueue.
    ASSERT_EQ(fakeServices().popupMenus.size(), 1);
    EXPECT_EQ(fakeServices().popupMenus.first(),
              (QStringList{"Begun", "In Progress", "On Hold", "Invoice Sent", "Overdue", "Settled", "Completed", "-",
                           "Edit..."}));
    EXPECT_EQ(w.theStatus, "Begun");
    EXPECT_TRUE(w.statusDate.isEmpty());
}

TEST_F(ProjectCommands, StatusMenuSetsAndKeepsADatePerStatus)
{
    const QDateTime click = fakeServices().clock;
    logWindow& w = newWindow();
    w.myProjectFile = platform::child(testsupport::makeTempFolder(QStringLiteral("Status")), QStringLiteral("Acme - Site"));
    // Picking Paid then sets a date the control already has, so statusDate must be filled even if
    // the control sees no change.
    w.logStatusDateControl->setDateValue(click.date()); // the control already shows today
    w.theStatus = Globals::gBegunString;
    w.myBegunDate = QDateTime(QDate(2024, 3, 15), QTime(0, 0));

    // Paid has no date yet: today, the click's moment, and the status date.
    fakeServices().menuChoices.enqueue(5);
    w.statIconCan_MouseDown(0, 0);
    EXPECT_EQ(w.theStatus, "Paid");
    EXPECT_EQ(w.statusText->text(), "Paid");
    EXPECT_EQ(w.myPaidDate, click);
    EXPECT_EQ(w.statusDate, platform::sqlDate(click.date()));
    EXPECT_EQ(w.logStatusDateControl->dateValue(), click.date());
    EXPECT_TRUE(w.logStatusDateControl->isEnabled());
    EXPECT_FALSE(w.statIconCan->backdrop().isNull());
    // Copies of one pixmap share a cache key, so this compares pictures without comparing pixels.
    EXPECT_EQ(w.statIconCan->backdrop().cacheKey(), platform::picture("dollarsign30").cacheKey());

    // The user edits the Paid date.
    w.logStatusDateControl->setDateValue(QDate(2026, 11, 30));
    // An edit in the date control goes to the date of the current status, and to statusDate with
    // it.
    EXPECT_EQ(w.myPaidDate.date(), QDate(2026, 11, 30));
    EXPECT_EQ(w.statusDate, "2026-11-30");

    // Begun, left a moment ago, is taken back: its stored date again.
    fakeServices().menuChoices.enqueue(0);
    w.statIconCan_MouseDown(0, 0);
    EXPECT_EQ(w.logStatusDateControl->dateValue(), QDate(2024, 3, 15));
    EXPECT_EQ(w.statusDate, "2024-03-15");

    // In Progress: today, disabled, no date of its own; the others keep theirs.
    fakeServices().menuChoices.enqueue(1);
    w.statIconCan_MouseDown(0, 0);
    EXPECT_EQ(w.theStatus, "In Progress");
    EXPECT_FALSE(w.logStatusDateControl->isEnabled());
    EXPECT_EQ(w.statusDate, platform::sqlDate(click.date()));
    EXPECT_EQ(w.myBegunDate.date(), QDate(2024, 3, 15));

    // Back to Paid the same day: the edited date again.
    fakeServices().menuChoices.enqueue(5);
    w.statIconCan_MouseDown(0, 0);
    EXPECT_EQ(w.logStatusDateControl->dateValue(), QDate(2026, 11, 30));
    EXPECT_EQ(w.statusDate, "2026-11-30");
    EXPECT_TRUE(w.logStatusDateControl->isEnabled());

    // Paid again: the status the project has keeps its date.
    fakeServices().menuChoices.enqueue(5);
    w.statIconCan_MouseDown(0, 0);
    EXPECT_EQ(w.statusDate, "2026-11-30");

    // A day later Begun is picked anew: it is dated the day it is picked.
    const QDateTime nextDay = click.addDays(1);
    fakeServices().clock = nextDay;
    fakeServices().menuChoices.enqueue(0);
    // Begun was stored as 2024-03-15 and was given back earlier the same day, yet now gets a new
    // date. What decides is the day on which the status was left, not how old its stored date is.
    w.statIconCan_MouseDown(0, 0);
    EXPECT_EQ(w.statusDate, platform::sqlDate(nextDay.date()));
    EXPECT_EQ(w.myBegunDate, nextDay);
    EXPECT_EQ(w.myPaidDate.date(), QDate(2026, 11, 30));
}

TEST_F(ProjectCommands, EveryStatusShowsAPictureOfItsOwn)
{
    logWindow& w = newWindow();
    QSet<qint64> shown;
    // Entries 0 to 6 are the statuses; going further would reach the separator and Edit.
    for (int i = 0; i < 7; ++i) {
        fakeServices().menuChoices.enqueue(i);
        w.statIconCan_MouseDown(0, 0);
        const QPixmap picture = w.statIconCan->backdrop();
        EXPECT_FALSE(picture.isNull()) << qPrintable(w.theStatus);
        EXPECT_GE(picture.width(), 20) << qPrintable(w.theStatus);
        shown.insert(picture.cacheKey());
    }
    // Seven different cache keys mean that no two statuses share a picture.
    EXPECT_EQ(shown.size(), 7);
}

TEST_F(ProjectCommands, EditInTheStatusMenuOpensTheNamesEditorOnceItIsThere)
{
    logWindow& w = newWindow();
    // Without the editor the entry is greyed.
    w.statIconCan_MouseDown(0, 0);
    ASSERT_EQ(fakeServices().popupDisabled.size(), 1);
    // Index 8 is the Edit entry, and it must be the only one greyed.
    EXPECT_EQ(fakeServices().popupDisabled.first(), QSet<int>{8});

    app = std::make_unique<App>();
    registerStatusEditWindow();
    bool shown = false;
    // Closes the editor from inside its own modal loop; otherwise the menu call below would not
    // return.
    QTimer::singleShot(0, [&] {
        auto* e = qobject_cast<statusEditWindow*>(QApplication::activeModalWidget());
        shown = e != nullptr;
        if (e)
            e->close();
    });
    fakeServices().menuChoices.enqueue(8);
    w.statIconCan_MouseDown(0, 0);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(fakeServices().popupDisabled.last().isEmpty());
    EXPECT_EQ(Module1::gFrontLogWindow, &w);
}

TEST_F(ProjectCommands, InvoiceButtonsWaitForTheInvoiceWindow)
{
    app = std::make_unique<App>();
    logWindow& w = newWindow();
    EXPECT_FALSE(w.Toolbar21->InvBtn->isEnabled());
    EXPECT_FALSE(w.Toolbar21->PaidBtn->isEnabled());
    app->setWindowOpener(QStringLiteral("InvoiceWindow2"), [] {});
    // Registering the opener is enough to switch the buttons on; neither a page change nor a menu
    // update comes between.
    EXPECT_TRUE(w.Toolbar21->InvBtn->isEnabled());
    EXPECT_TRUE(w.Toolbar21->PaidBtn->isEnabled());
}

TEST_F(ProjectCommands, EditInTheStatusMenuChangesNoStatus)
{
    logWindow& w = newWindow();
    w.theStatus = Globals::gOnHoldString;
    // Picks Edit while no App exists. The click still counts as handled, and the entry must not be
    // taken for a status.
    fakeServices().menuChoices.enqueue(8);
    EXPECT_TRUE(w.statIconCan_MouseDown(0, 0));
    EXPECT_EQ(w.theStatus, "On Hold");
    EXPECT_TRUE(w.statusDate.isEmpty());
}

// ---- menu enabling ---------------------------------------------------------------------------

TEST_F(ProjectCommands, ProjectWindowInFrontEnablesItsItems)
{
    app = std::make_unique<App>();
    logWindow& w = newWindow();
    addRows(w, {"a"});
    w.show();
    // The menu bar asks the window in front, so the window has to be shown and raised before
    // enabling is checked.
    platform::bringToFront(&w);
    // Recalculates the enabling on every call, so each check sees the current state. A name the
    // bar does not know reads as not enabled.
    auto on = [](const char* name) {
        platform::MenuBar& bar = MenuBar21();
        bar.updateEnabling();
        platform::MenuItem* it = bar.find(QString::fromLatin1(name));
        return it && it->isEnabled();
    };
    for (const char* name : {"FileClose", "FileSave", "SessionAddSession", "SessionsCheckAllSession",
                             "SessionsUncheckAllSession", "SessionsCutSessions", "SessionsCopySession",
                             "SessionsPasteSession"})
        EXPECT_TRUE(on(name)) << name;
    // The invoice items wait for the invoice window.
    EXPECT_FALSE(on("FileMakeInvoice"));
    EXPECT_FALSE(on("FileMakePaidInvoice"));
    app->setWindowOpener(QStringLiteral("InvoiceWindow2"), [] {});
    EXPECT_TRUE(on("FileMakeInvoice"));
    EXPECT_TRUE(on("FileMakePaidInvoice"));

    // Undo follows the window's own record.
    EXPECT_FALSE(on("EditUndo"));
    w.listbox1->Selected(0, true);
    w.Toolbar21_Action(QStringLiteral("DelBtn"));
    EXPECT_TRUE(on("EditUndo"));
    EXPECT_EQ(MenuBar21().find(QStringLiteral("EditUndo"))->text(), "Undo Delete");
    w.EditUndo_Action();
    EXPECT_FALSE(on("EditUndo"));

    // The menu handlers answer through the menu bar.
    addRows(w, {"b"});
    // With no selection and every box cleared, checked boxes afterwards can come only from the
    // menu command, which must reach all rows and not just selected ones.
    w.listbox1->ListIndex(-1);
    for (int r = 0; r < w.listbox1->ListCount(); ++r)
        w.listbox1->CellCheck(r, 0, false);
    EXPECT_TRUE(MenuBar21().choose(MenuBar21().find(QStringLiteral("SessionsCheckAllSession"))));
    for (int r = 0; r < w.listbox1->ListCount(); ++r)
        EXPECT_TRUE(w.listbox1->CellCheck(r, 0));
    w.close();
}

TEST_F(ProjectCommands, PageSetupKeepsTheChosenSetupAndACancelKeepsTheLastOne)
{
    logWindow& w = newWindow();
    Globals::settings = QStringLiteral("pageSize=0;orientation=0;margins=10,10,10,10");
    // Nothing is queued, so the dialog counts as cancelled and the stored setup must stay exactly
    // as it was.
    w.FilePageSetup_Action();
    EXPECT_EQ(Globals::settings, "pageSize=0;orientation=0;margins=10,10,10,10");

    const QString chosen = QStringLiteral("pageSize=2;orientation=1;margins=5,6,7,8");
    fakeServices().pageSetups.enqueue(chosen);
    w.FilePageSetup_Action();
    EXPECT_EQ(Globals::settings, chosen);
    // The cancelled dialog counts too, so both calls really asked the user.
    EXPECT_EQ(fakeServices().pageSetupDialogs, 2);
}

TEST(DeleteWarningWindow, Screenshot)
{
    // Unset and empty are treated alike: the test is skipped, so ordinary runs write no file.
    const QByteArray folder = qgetenv("HV_FORM_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set HV_FORM_SHOTS to a folder to save a picture of the dialog";
    delWarningWindow d;
    d.show();
    // Lets the pending show and layout events run before the picture is taken.
    QApplication::processEvents();
    d.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/delete-warning.png"));
}
