// The project window's data file: a project saved from a window reads back
// into a new window intact; foreign, unreadable and short files; when a save
// writes and when it must not; the older side files; the exchange format;
// the recent-projects file; the date normalisation; the manager's status
// rewrites of an open project.

#include "FakeServices.h"
#include "TestSupport.h"

#include "app/App.h"
#include "manager/StatusRewrite.h"
#include "platform/DateControl.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Pictures.h"
#include "platform/Text.h"
#include "projectfile/ExchangeFormat.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectwindow/Totals.h"
#include "projectwindow/logWindow.h"
#include "settings/DataFolder.h"
#include "settings/Globals.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <gtest/gtest.h>

#include <memory>

using platform::ListBox;
using projectfile::Row;

namespace {

// The tests compare the whole list of recorded messages with these two texts, so a changed wording
// in the application has to be changed here as well.
const QString kOpenFailed = QStringLiteral("This project could not be opened.");
const QString kSaveFailed = QStringLiteral("This project could not be saved.");

// Gives the date as seconds in text form, which is what column 11 of a session row holds. The
// round trip compares that column too, so the key built here must equal the one the window makes
// when it reads the file.
QString key(const QString& date) { return QString::number(platform::totalSeconds(platform::parseSqlDate(date))); }

void addRow(ListBox* list, const QStringList& cells, bool checked)
{
    // The row has to be added before LastIndex is asked, because the tick goes to the row that is
    // last at that moment. The check box sits in column 0.
    list->AddRow(cells);
    if (checked)
        list->CellCheck(list->LastIndex(), 0, true);
}

Row expenseRow(const QString& date, const QString& description, const QString& amount,
               const QString& percent, bool billed)
{
    // The tax and total cells start empty and are filled by the same recalculation the program
    // uses: -12.00 at 10 % gives a total of -13.20. The billed mark is written after the
    // recalculation, so it is the value that stays in cell 6 whatever the recalculation does
    // there.
    Row r = projectfile::emptyRow(projectfile::kExpenseColumns);
    r.cells = {date, description, amount, percent, QString(), QString(), QString()};
    totals::recalcExpenseRow(r, QString());
    r.cells[6] = billed ? "billed" : "notbilled";
    return r;
}

Row flatRateRow(const QString& date, const QString& description, const QString& amount,
                const QString& percent, bool billed)
{
    // Works as expenseRow does but with eight cells. The last one, the date key, is left empty;
    // the file does not keep it, so the round trip skips column 7 of this list.
    Row r = projectfile::emptyRow(projectfile::kFlatRateColumns);
    r.cells = {date, description, amount, percent, QString(), QString(), QString(), QString()};
    totals::recalcFlatRateRow(r, QString());
    r.cells[6] = billed ? "billed" : "notbilled";
    return r;
}

// Every cell of every list, and the check boxes, as text for comparison.
QStringList dump(const ListBox* list, int columns, const QList<int>& skip = {})
{
    // A row becomes text such as "[x] 2026-03-04|a". A skipped column is written as "-" on both
    // sides of a comparison, so its content cannot make two lists differ while the positions of
    // the other columns stay readable.
    QStringList out;
    for (int r = 0; r < list->ListCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << (skip.contains(c) ? QStringLiteral("-") : list->Cell(r, c));
        out << (list->CellCheck(r, 0) ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + cells.join(u'|');
    }
    return out;
}

QStringList fileLines(const QString& path) { return platform::readLines(path); }

// The status line: the one after the lone "#@#".
QString statusLine(const QStringList& lines, int offset = 0)
{
    // The search matches a whole line, so rows that merely contain the separator between their
    // fields are passed over. Offset 0 gives the status and offset 1 the status date. Without a
    // marker the returned text makes the failed comparison explain itself.
    const qsizetype at = lines.indexOf(QStringLiteral("#@#"));
    return at < 0 ? QStringLiteral("<no #@#>") : lines.value(at + 1 + offset);
}

// Gives each test a new App and an empty temporary data folder. Windows find that folder through
// the global PrefsModule::gDataFolder, which several tests clear or redirect, while the member
// data keeps the path so that it can be put back.
class ProjectWindowData : public ::testing::Test {
protected:
    // The App is built first, so whatever its construction puts into the global data folder is
    // replaced by the temporary one. The rewrite hook is emptied last; the status rewrite test
    // relies on that to show that work done inside the test installed it.
    void SetUp() override
    {
        app = std::make_unique<App>();
        data = testsupport::makeTempFolder(QStringLiteral("data"));
        PrefsModule::gDataFolder = data;
        testsupport::useDefaultStatusNames();
        statusRewrite::beforeProjectRewrite = nullptr;
    }
    // The hook is cleared before the App goes, so no rewrite can call into it afterwards. The path
    // of a merge file comes from projectfile and not from the test's own folder, so these files
    // are removed here, or a later test would find them in mergeFiles().
    void TearDown() override
    {
        statusRewrite::beforeProjectRewrite = nullptr;
        projectfile::removeMergeFiles();
        app.reset();
    }

    // The title decides where a save goes: a file of exactly that name in the data folder. The
    // window is not shown, and a test that needs it visible calls show() itself.
    logWindow* newWindow(const QString& title)
    {
        auto* w = new logWindow();
        w->setWindowTitle(title);
        return w;
    }

    // A project with every kind of row and every stored field set.
    logWindow* filledWindow(const QString& title)
    {
        logWindow* w = newWindow(title);
        w->Editfield1->setText("60.00");
        // An unbilled session: 9:00 to 10:30 without a pause is 90 minutes, and at 60.00 an hour
        // that is 90.00. Its description holds the file's own field separator and a line break, so
        // the round trip shows that neither splits the row.
        addRow(w->listbox1,
               {"2026-03-02", "9:00 AM", "10:30 AM", "0", "1:30", "60.00", "90.00",
                "Design #@# review\nsecond line", "90", "notbilled", "first*#^second", key("2026-03-02"), "Dev"},
               false);
        // A billed session with a pause: 45 minutes less 5 leave 40, and 40 / 60 * 80.00 is 53.33.
        // Being billed, it must stay out of the stored totals.
        addRow(w->listbox1,
               {"2026-03-03", "1:00 PM", "1:45 PM", "5", "0:40", "80.00", "53.33", "Call", "40", "billed", "",
                key("2026-03-03"), ""},
               true);
        // Both loops pair an unbilled negative amount with a billed positive one, and the tick
        // follows the billed cell. A total that took in the billed row, or dropped the sign, would
        // therefore come out visibly different.
        for (const Row& r : {expenseRow("2026-03-04", "Taxi \"late\"", "-12.00", "10", false),
                             expenseRow("2026-03-05", "Hotel", "150.00", "0", true)})
            addRow(w->exBox, r.cells, r.cells[6] == "billed");
        for (const Row& r : {flatRateRow("2026-03-06", "Logo", "-50.00", "0", false),
                             flatRateRow("2026-03-07", "Site", "500.00", "8", true)})
            addRow(w->frbox, r.cells, r.cells[6] == "billed");
        addRow(w->paymentBox, {"2026-03-08", "Deposit", "100.00", "", "", "", "notbilled", ""}, false);
        addRow(w->paymentBox, {"2026-03-09", "Refund", "-20.00", "", "", "", "billed", ""}, true);

        w->wShowTaxes = true;
        w->TaxCheckBox->setChecked(true);
        w->taxFld->setText("10");
        w->currencyFld->setText("EUR");
        w->balanceFld->setText("10.00");
        w->discountFld->setText("5.00");
        w->spMessFld->setPlainText("Thanks\nSee you @#@ soon");
        w->invNumFld->setText("00042");
        w->idNumFld->setText("PO-7");
        w->myCredit = "3.00";
        w->useInvNum = true;
        w->notesFld->setPlainText("Notes line\nwith ### hashes\n\nand a gap");
        // The travel amount is whatever the window computes from these.
        w->EditField2->setText("12");
        w->EditField3->setText("0.50");
        // Three of the status dates are set and the overdue, hold and completed dates are left
        // alone, so the round trip can check that a date that was not set comes back invalid and
        // not as some default day.
        w->theStatus = "Paid";
        w->statusDate = "2025-04-02";
        w->mySentDate = QDateTime(QDate(2025, 3, 1), QTime(0, 0));
        w->myPaidDate = QDateTime(QDate(2025, 4, 2), QTime(0, 0));
        w->myBegunDate = QDateTime(QDate(2025, 1, 10), QTime(0, 0));
        w->myDueDate = "2025-05-01";
        w->lastPopupIndex = 3;
        w->cLeft = 300;
        w->cTop = 200;
        w->projChanged = true;
        // The page settings are a global and not a member of the window, yet they travel in the
        // project file. They span two lines to show that a line break inside them survives.
        Globals::settings = "page a\npage b";
        return w;
    }

    QString pathOf(const QString& title) const { return platform::child(data, title); }

    int liveWindows() const
    {
        // The list holds guarded pointers, which turn null when their window is deleted. Counting
        // the non-null ones gives the windows that exist, where the size of the list could include
        // dead entries.
        int n = 0;
        for (const QPointer<logWindow>& w : Globals::logWins)
            n += w ? 1 : 0;
        return n;
    }

    std::unique_ptr<App> app;
    QString data;
};

} // namespace

// ---- round trip --------------------------------------------------------------

TEST_F(ProjectWindowData, ASavedProjectReadsBackIntoANewWindowIntact)
{
    // Has to be on before the save, because the geometry set two lines below is expected back in
    // the second window.
    PrefsModule::gSaveWindowPositions = true;
    logWindow* w1 = filledWindow("Acme - Site");
    w1->setGeometry(120, 140, 1000, 700);
    w1->saveTheData();
    const QString path = pathOf("Acme - Site");
    ASSERT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(Globals::gProjectFile, path);
    EXPECT_EQ(w1->myProjectFile, path);
    EXPECT_TRUE(fakeServices().messages.isEmpty());
    const QStringList saved = fileLines(path);
    // A project without rows takes 44 lines, and every row adds one: two rows in each of four
    // lists give 52. The notes, message and settings span several lines in the window but add none
    // here, so their line breaks must be encoded within a line.
    EXPECT_EQ(saved.size(), 44 + 2 + 2 + 2 + 2);

    // The first window goes (kept to compare with), so that the project is
    // read into a window of its own.
    w1->AutoButton3->hide();
    // With AutoButton3 hidden the window counts as a read-only view, so closing it does not write
    // the file again. The object outlives the close, and the comparisons below still read its
    // lists.
    w1->close();
    // Emptied so that the settings found after the opening can have come from the file alone, and
    // not from what filledWindow left in the global.
    Globals::settings.clear();
    logWindow* w2 = app->displayProject(path);
    ASSERT_NE(w2, nullptr);
    EXPECT_FALSE(Globals::gOpeningProject);
    EXPECT_EQ(Module1::gFrontLogWindow, w2);
    EXPECT_TRUE(Globals::logWins.contains(QPointer<logWindow>(w2)));
    EXPECT_EQ(w2->windowTitle(), "Acme - Site");
    EXPECT_EQ(w2->myProjectFile, path);
    // The title is split at " - ": the part before it is the client and the part after it the
    // project.
    EXPECT_EQ(w2->myClientName, "Acme");
    EXPECT_EQ(w2->myProjectName, "Site");
    EXPECT_EQ(w2->StaticText92->text(), "Sessions: Acme - Site");
    EXPECT_EQ(w2->StaticText87->text(), "Payments: Acme - Site");

    // Every row with its check box; the cells the file does not keep (the
    // flat-rate and payment date keys) are left out.
    EXPECT_EQ(dump(w2->listbox1, 13), dump(w1->listbox1, 13));
    EXPECT_EQ(dump(w2->exBox, 7), dump(w1->exBox, 7));
    EXPECT_EQ(dump(w2->frbox, 8, {7}), dump(w1->frbox, 8, {7}));
    EXPECT_EQ(dump(w2->paymentBox, 7), dump(w1->paymentBox, 7));
    EXPECT_EQ(w2->exBox->Cell(0, 2), "-12.00"); // a negative expense keeps its sign

    // Fields and properties.
    EXPECT_EQ(w2->Editfield1->text(), "60.00");
    EXPECT_TRUE(w2->wShowTaxes);
    EXPECT_TRUE(w2->TaxCheckBox->isChecked());
    EXPECT_EQ(w2->taxFld->text(), "10");
    EXPECT_EQ(w2->myCurrency, "EUR");
    EXPECT_EQ(w2->currencyFld->text(), "EUR");
    EXPECT_EQ(w2->StaticText5->text(), "EUR");
    EXPECT_EQ(w2->myBalance, "10.00");
    EXPECT_EQ(w2->balanceFld->text(), "10.00");
    EXPECT_EQ(w2->myDiscount, "5.00");
    EXPECT_EQ(w2->discountFld->text(), "5.00");
    EXPECT_EQ(w2->myMessage, "Thanks\nSee you @#@ soon");
    EXPECT_EQ(w2->spMessFld->toPlainText(), "Thanks\nSee you @#@ soon");
    EXPECT_EQ(w2->myInvNumber, "00042");
    EXPECT_EQ(w2->invNumFld->text(), "00042");
    EXPECT_EQ(w2->myOrderNumber, "PO-7");
    EXPECT_EQ(w2->idNumFld->text(), "PO-7");
    EXPECT_EQ(w2->myCredit, "3.00");
    EXPECT_TRUE(w2->useInvNum);
    EXPECT_EQ(w2->notesFld->toPlainText(), "Notes line\nwith ### hashes\n\nand a gap");
    EXPECT_EQ(w2->EditField2->text(), "12");
    EXPECT_EQ(w2->EditField3->text(), "0.50");
    // Compared with the first window and not with a fixed figure, because the window computes this
    // amount itself from the distance and the rate.
    EXPECT_EQ(w2->EditField4->text(), w1->EditField4->text());
    EXPECT_EQ(w2->lastPopupIndex, 3);
    EXPECT_EQ(w2->myDueDate, "2025-05-01");
    EXPECT_EQ(w2->StaticText68->text(), "2025-05-01");
    EXPECT_EQ(w2->cLeft, 300);
    EXPECT_EQ(w2->cTop, 200);
    EXPECT_TRUE(w2->projChanged);
    EXPECT_EQ(Globals::settings, "page a\npage b");
    EXPECT_EQ(w2->geometry(), QRect(120, 140, 1000, 700));

    // Status, status date and the status dates.
    EXPECT_EQ(w2->theStatus, "Paid");
    EXPECT_EQ(w2->statusText->text(), "Paid");
    EXPECT_FALSE(w2->statIconCan->backdrop().isNull());
    // Equal cache keys mean that both refer to the same picture data. This shows that the status
    // "Paid" chose this very icon, which the null check above could not tell.
    EXPECT_EQ(w2->statIconCan->backdrop().cacheKey(), platform::picture("dollarsign30").cacheKey());
    EXPECT_EQ(w2->statusDate, "2025-04-02");
    EXPECT_EQ(w2->logStatusDateString, "2025-04-02");
    EXPECT_EQ(w2->mySentDate.date(), QDate(2025, 3, 1));
    EXPECT_EQ(w2->myPaidDate.date(), QDate(2025, 4, 2));
    EXPECT_EQ(w2->myBegunDate.date(), QDate(2025, 1, 10));
    EXPECT_FALSE(w2->myOverdate.isValid());
    EXPECT_FALSE(w2->myHoldDate.isValid());
    EXPECT_FALSE(w2->myCompletedDate.isValid());

    // Opening wrote the project back, unchanged.
    EXPECT_EQ(fileLines(path), saved);
    EXPECT_TRUE(fakeServices().messages.isEmpty());
}

TEST_F(ProjectWindowData, TheStoredTotalsCountOnlyUnbilledRows)
{
    logWindow* w = filledWindow("Acme - Totals");
    // Overwrites the computed travel amount with a round figure, so that the expenses total below
    // can be worked out by hand.
    w->EditField4->setText("6.00");
    w->saveTheData();
    const QStringList lines = fileLines(pathOf("Acme - Totals"));
    // 90 unbilled minutes at 60.00, with 10 % tax.
    EXPECT_EQ(lines.value(1), "1:30");
    // 90 minutes at 60.00 are 90.00, and 10 % tax makes 99.00. The billed session of 40 minutes
    // counts in neither the time nor the money.
    EXPECT_EQ(lines.value(2), "99.00");
    // The totals are found by their distance from the marker. A line added to the footer above
    // them shifts these offsets and the 44 lines expected elsewhere.
    const qsizetype at = lines.indexOf("#@#");
    EXPECT_EQ(lines.value(at + 32), "*SessionsTotal\t99.00");
    EXPECT_EQ(lines.value(at + 33), "*ExpensesTotal\t-7.20"); // -13.20 + travel 6.00
    EXPECT_EQ(lines.value(at + 34), "*FlatRateTotal\t-50.00");
    EXPECT_EQ(lines.value(at + 36), "*PaymentTotal\t100.00");
}

// ---- files that are no project, cannot be read, or end early ---------------------

TEST_F(ProjectWindowData, AForeignOrUnreadableFileOpensNoWindowAndIsNeverWritten)
{
    const QString foreign = pathOf("Acme - Foreign");
    // The text includes a line that starts as an expense row does, but no usable head and no "#@#"
    // line of its own. One familiar row is thus not enough to make a file a project.
    testsupport::writeFile(foreign, "x\nsome text\nexpenseData#@#a\n");
    EXPECT_EQ(app->displayProject(foreign), nullptr);
    // Named as a project: the damaged-file notice offers to move it away.
    EXPECT_TRUE(fakeServices().messages.isEmpty());
    EXPECT_EQ(testsupport::openDamagedFileNotices(), QStringList{foreign});
    EXPECT_FALSE(Globals::gOpeningProject);
    EXPECT_EQ(liveWindows(), 0);
    EXPECT_EQ(testsupport::readFile(foreign), QByteArray("x\nsome text\nexpenseData#@#a\n"));

    // A folder in place of a file cannot be read.
    fakeServices().messages.clear();
    const QString folder = pathOf("Acme - Folder");
    QDir().mkpath(folder);
    EXPECT_EQ(app->displayProject(folder), nullptr);
    // Here the plain message appears instead of the damaged-file notice, because nothing could be
    // read that might be judged. In both cases the opening flag must be down again, or the program
    // would go on as if a project were still being opened.
    EXPECT_EQ(fakeServices().messages, QStringList{kOpenFailed});
    EXPECT_FALSE(Globals::gOpeningProject);
    EXPECT_EQ(liveWindows(), 0);
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

// A file of the oldest layout: its footer ends after its twelfth line (the
// invoice number), here all but the status left empty.
TEST_F(ProjectWindowData, AFileEndingEarlyOpensWithDefaultsAndIsWrittenWhole)
{
    const QString path = pathOf("Acme - Short");
    // Three head lines, one session, one expense, the marker, then the status and eleven empty
    // lines, which makes the twelve footer lines. Fields in the file stand in another order than
    // in the lists: an expense begins with its description and has its date fourth. "Billed" is
    // capitalised on purpose.
    testsupport::writeFile(path, "50.00\n1:30\n90.00\n"
                                 "2026-01-05#@#9:00 AM#@#10:30 AM#@#90#@#Work#@##@#0#@#notbilled#@#60.00\n"
                                 "expenseData#@#Taxi#@#12.50#@#0#@#2026-01-02#@#Billed\n"
                                 "#@#\nOn Hold\n" + QByteArray(11, '\n'));
    logWindow* w = app->displayProject(path);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(Globals::gOpeningProject);
    // Told that it is saved in the present layout from now on.
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_TRUE(fakeServices().messages[0].contains("older layout"));
    ASSERT_EQ(w->listbox1->ListCount(), 1);
    EXPECT_EQ(w->listbox1->Cell(0, 4), "1:30");
    ASSERT_EQ(w->exBox->ListCount(), 1);
    EXPECT_TRUE(w->exBox->CellCheck(0, 0));
    EXPECT_EQ(w->theStatus, "On Hold");
    EXPECT_EQ(w->myBalance, "0.00");
    EXPECT_EQ(w->taxFld->text(), "0.0");
    EXPECT_EQ(w->StaticText68->text(), "Click to set");
    // The short footer has no status date, so the opening fills in today's.
    EXPECT_EQ(w->statusDate, platform::sqlDate(platform::today()));

    const QStringList lines = fileLines(path);
    // No save is called in this test; the opening wrote the file. The 44 fixed lines are now
    // complete, plus one for the session and one for the expense.
    EXPECT_EQ(lines.size(), 44 + 2);
    EXPECT_EQ(statusLine(lines), "On Hold");
    EXPECT_EQ(testsupport::withoutRowIdentity(lines.value(4)), "expenseData#@#Taxi#@#12.50#@#0#@#2026-01-02#@#billed");
}

TEST_F(ProjectWindowData, SessionMinutesBeyondTheRangeOpenAsZero)
{
    // Minutes far beyond any session once overflowed the whole-number
    // conversion of the totals and took the application down. They read as
    // 0, as the amounts beside them state, and open so.
    const QString path = pathOf("Acme - Huge");
    // Rows A to C have unusable minutes: a huge, a hugely negative and a long whole number. D has
    // good minutes but an unusable pause, and E has unusable minutes and no times at all.
    testsupport::writeFile(path, "50.00\n0:00\n0.00\n"
                                 "2026-01-05#@#9:00 AM#@#10:30 AM#@#1e300#@#A#@##@#0#@#notbilled#@#60.00\n"
                                 "2026-01-06#@#9:00 AM#@#10:30 AM#@#-1e300#@#B#@##@#0#@#notbilled#@#60.00\n"
                                 "2026-01-07#@#9:00 AM#@#10:30 AM#@#99999999999999999999#@#C#@##@#0#@#notbilled#@#60.00\n"
                                 "2026-01-08#@#9:00 AM#@#10:30 AM#@#90#@#D#@##@#1e300#@#notbilled#@#60.00\n"
                                 "2026-01-09#@##@##@#1e300#@#E#@##@#0#@#notbilled#@#60.00\n"
                                 "#@#\nOn Hold\n" + QByteArray(11, '\n'));
    logWindow* w = app->displayProject(path);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->listbox1->ListCount(), 5);
    // These rows run from 9:00 to 10:30, yet they show 0:00 and not 1:30. The minutes stored in
    // the file decide, and unusable ones are not worked out again from the times.
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(w->listbox1->Cell(r, 4), "0:00") << r;
        EXPECT_EQ(w->listbox1->Cell(r, 6), "0.00") << r;
    }
    // Each value is judged by itself: the unusable pause becomes 0 while the 90 minutes beside it
    // are kept and charged at 60.00.
    EXPECT_EQ(w->listbox1->Cell(3, 4), "1:30");
    EXPECT_EQ(w->listbox1->Cell(3, 6), "90.00");
    EXPECT_EQ(w->listbox1->Cell(3, 3), "0");
    EXPECT_EQ(w->listbox1->Cell(4, 4), "0:00");
    EXPECT_EQ(w->listbox1->Cell(4, 6), "0.00");

    // The opening save wrote the clear values.
    const QStringList lines = fileLines(path);
    // The head lines said 0:00 and 0.00. They are computed afresh from the rows, of which D alone
    // has any minutes.
    EXPECT_EQ(lines.value(1), "1:30");
    EXPECT_EQ(lines.value(2), "90.00");
    EXPECT_EQ(platform::nthField(lines.value(3), "#@#", 4), "0");
    EXPECT_EQ(platform::nthField(lines.value(6), "#@#", 7), "0");
    EXPECT_EQ(platform::nthField(lines.value(7), "#@#", 4), "0");
}

// ---- when a save writes --------------------------------------------------------------

TEST_F(ProjectWindowData, AHiddenWindowSavesAReadOnlyViewAndReservedTitlesNever)
{
    logWindow* w = newWindow("Acme - Hidden");
    ASSERT_FALSE(w->isVisible());
    w->saveTheData();
    EXPECT_EQ(fileLines(pathOf("Acme - Hidden")).size(), 44);

    // A marker value: a save that is turned down must leave the global project path alone, which
    // is checked after all the refused saves below.
    Globals::gProjectFile = "before";
    // The reserved title is recognised in any mix of capitals. " - " is a title with neither a
    // client nor a project name.
    for (const char* title : {"Sessions Log", "SESSIONS log", " - "}) {
        logWindow* r = newWindow(QString::fromLatin1(title));
        r->saveTheData();
        EXPECT_FALSE(QFileInfo::exists(pathOf(QString::fromLatin1(title)))) << title;
    }
    logWindow* view = newWindow("Acme - View");
    view->AutoButton3->hide();
    view->saveTheData();
    EXPECT_FALSE(QFileInfo::exists(pathOf("Acme - View")));
    EXPECT_EQ(Globals::gProjectFile, "before");
    EXPECT_TRUE(fakeServices().messages.isEmpty());
}

TEST_F(ProjectWindowData, ASaveThatCannotBeMadeTellsTheUserOnce)
{
    logWindow* w = newWindow("Acme - Site");
    // With no data folder set there is nowhere to write, so both saves fail, but the window
    // reports the first one alone.
    PrefsModule::gDataFolder.clear();
    w->saveTheData();
    w->saveTheData();
    EXPECT_EQ(fakeServices().messages, QStringList{kSaveFailed});

    PrefsModule::gDataFolder = data;
    w->saveTheData();
    EXPECT_TRUE(QFileInfo(pathOf("Acme - Site")).isFile());

    // After a good save, the next failure is told again.
    PrefsModule::gDataFolder.clear();
    w->saveTheData();
    // The list was not emptied, so 2 is the first failure plus this one. The successful save in
    // between is what allowed the second message.
    EXPECT_EQ(fakeServices().messages.size(), 2);

    // A title that is no file name never reaches the file system.
    PrefsModule::gDataFolder = data;
    fakeServices().messages.clear();
    for (const QString& title : {QStringLiteral("Acme/../x - y"), QStringLiteral(".."),
                                 QStringLiteral("a") + QChar(0) + QStringLiteral("b")})
        newWindow(title)->saveTheData();
    // The titles belong to three separate windows, so each reports its own first failure. The
    // listing below then shows that nothing was created beside the project saved earlier.
    EXPECT_EQ(fakeServices().messages.size(), 3);
    EXPECT_EQ(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Acme - Site"});

    // A write that fails (the name is taken by a folder) is told too, and
    // the folder is left as it was.
    QDir().mkpath(pathOf("Acme - Blocked"));
    fakeServices().messages.clear();
    newWindow("Acme - Blocked")->saveTheData();
    EXPECT_EQ(fakeServices().messages, QStringList{kSaveFailed});
    EXPECT_TRUE(QFileInfo(pathOf("Acme - Blocked")).isDir());
}

TEST_F(ProjectWindowData, AWindowWhoseSaveFailsClosesOnlyWhenTheUserSays)
{
    logWindow* w = filledWindow("Acme - Site");
    w->show();
    ASSERT_TRUE(w->saveTheData());
    const QByteArray before = testsupport::readFile(pathOf("Acme - Site"));
    // The additional row makes the project longer than the saved file, so the limit set below is
    // certain to stop the write. It also gives the later successful save something that changes
    // the file.
    addRow(w->listbox1, {"2026-03-09", "9:00 AM", "9:30 AM", "0", "0:30", "60.00", "30.00", "Late"}, false);
    {
        // Ten bytes less than the file already has, so the new content cannot fit. The old bytes
        // must still be there afterwards, which means that a failed save may not cut the existing
        // file short. The limit ends with this block.
        testsupport::FileSizeLimit limit(before.size() - 10);
        // Answers are queued before the action that asks for them. In this question 1 keeps the
        // window open and 0 closes it without a save.
        fakeServices().answers.enqueue(1); // Keep Open
        EXPECT_FALSE(w->close());
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(fakeServices().questions, QStringList{"This project could not be saved. Close it anyway?"});
        ASSERT_EQ(fakeServices().messages, QStringList{kSaveFailed});
        EXPECT_EQ(testsupport::readFile(pathOf("Acme - Site")), before);
    }
    // With room again the close saves and goes.
    EXPECT_TRUE(w->close());
    EXPECT_NE(testsupport::readFile(pathOf("Acme - Site")), before);

    logWindow* other = filledWindow("Acme - Other");
    other->show();
    QDir().mkpath(pathOf("Acme - Other")); // cannot be written
    fakeServices().answers.enqueue(0); // Close Anyway
    EXPECT_TRUE(other->close());
    EXPECT_TRUE(QFileInfo(pathOf("Acme - Other")).isDir());
}

TEST_F(ProjectWindowData, AGoneDataFolderIsAskedAboutNotMadeAgain)
{
    logWindow* w = filledWindow("Acme - Site");
    QDir(data).removeRecursively();

    // Cancelled: told once, nothing made.
    fakeServices().answers.enqueue(2);
    // Answer 2 cancels the question about the folder. The save then reports failure to its caller
    // as well as to the user, and the missing folder is not created behind the user's back.
    EXPECT_FALSE(w->saveTheData());
    EXPECT_EQ(fakeServices().questions, QStringList{PrefsModule::dataFolderGoneMessage(data)});
    EXPECT_EQ(fakeServices().messages, QStringList{kSaveFailed});
    EXPECT_FALSE(QFileInfo::exists(data));

    // A folder chosen: the project is saved there, and so is what follows.
    const QString moved = testsupport::makeTempFolder(QStringLiteral("moved"));
    // Two queues feed the two steps: 0 chooses to pick another folder, and the file answer is the
    // folder picked. Both must be in place before the save runs.
    fakeServices().answers.enqueue(0);
    fakeServices().fileAnswers.enqueue(moved);
    ASSERT_TRUE(w->saveTheData());
    // The choice replaces the global data folder, so it holds for later saves and for other
    // windows, and the window's own path moves with it.
    EXPECT_EQ(PrefsModule::gDataFolder, moved);
    EXPECT_EQ(w->myProjectFile, platform::child(moved, "Acme - Site"));
    EXPECT_TRUE(QFileInfo(platform::child(moved, "Acme - Site")).isFile());
    EXPECT_FALSE(QFileInfo::exists(data));
    EXPECT_EQ(fakeServices().questions.size(), 2);
}

// ---- older side files --------------------------------------------------------------------

TEST_F(ProjectWindowData, SideFilesGoOnlyOnceASaveHoldsTheirContent)
{
    const QString notesFile = data + "/Project Notes/Acme - Site Notes";
    const QString itemsFile = data + "/Project Flat-rate Files/Acme - Site FlatRateItems";
    // Kept as a function because the files are needed twice: once for the view and the opening,
    // and again for the failing save after the opening has used them up.
    auto writeSideFiles = [&] {
        testsupport::writeFile(notesFile, "old ### notes");
        // The fields are separated by tabs: date, item, amount and tax percent. The empty line
        // gives no row, while the second item, which has neither amount nor percent, still gives
        // one.
        testsupport::writeFile(itemsFile, "2020-01-01\tOld item\t25\t10\n\n2020-01-02\tSecond\n");
    };
    logWindow* w1 = newWindow("Acme - Site");
    addRow(w1->frbox, flatRateRow("2026-03-06", "Logo", "50.00", "0", false).cells, false);
    w1->saveTheData();
    w1->close();
    const QByteArray original = testsupport::readFile(pathOf("Acme - Site"));

    // A read-only view takes the content in but never removes the files.
    writeSideFiles();
    // displayProject reads this global, so it is set for this one call and put back at once. Left
    // on, the next opening would also be a view and would keep the side files.
    Globals::ProjectViewOnly = true;
    logWindow* view = app->displayProject(pathOf("Acme - Site"));
    Globals::ProjectViewOnly = false;
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->notesFld->toPlainText(), "old \n notes");
    EXPECT_EQ(view->frbox->ListCount(), 3);
    EXPECT_TRUE(QFileInfo::exists(notesFile));
    EXPECT_TRUE(QFileInfo::exists(itemsFile));
    EXPECT_EQ(testsupport::readFile(pathOf("Acme - Site")), original);
    // The button is hidden before the close so that the view writes nothing. A save here would
    // take in the side files and spoil the opening tested next.
    view->AutoButton3->hide();
    view->close();
    delete view;

    // Opening the project: the rows of the side file follow the file's own,
    // and the files go once the project has been written back.
    logWindow* w = app->displayProject(pathOf("Acme - Site"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->notesFld->toPlainText(), "old \n notes");
    ASSERT_EQ(w->frbox->ListCount(), 3);
    EXPECT_EQ(w->frbox->Cell(0, 1), "Logo");
    EXPECT_EQ(w->frbox->Cell(1, 1), "Old item");
    EXPECT_EQ(w->frbox->Cell(2, 1), "Second");
    EXPECT_FALSE(QFileInfo::exists(notesFile));
    EXPECT_FALSE(QFileInfo::exists(itemsFile));
    const QStringList lines = fileLines(pathOf("Acme - Site"));
    EXPECT_TRUE(lines.contains("old ### notes"));
    EXPECT_TRUE(testsupport::withoutRowIdentities(lines).contains(
        "fixedRateData#@#2020-01-01#@#Old item#@#25.00#@#notbilled#@#10"));
    // Each row taken in has its tax and total, so the window shows what the
    // file stores.
    EXPECT_EQ(w->frbox->Cell(1, sessionMath::itemCol::Total), "27.50");
    // Logo at 50.00 without tax, the old item at 25 plus 10 % tax, which is 27.50, and nothing for
    // the row without an amount: 77.50.
    EXPECT_EQ(w->totalFrFld->text(), "77.50");
    EXPECT_EQ(projectfile::readProjectFile(pathOf("Acme - Site"), {}, nullptr).storedTotals.flatRates, "77.50");

    // A save that fails keeps them until one succeeds.
    writeSideFiles();
    logWindow* other = newWindow("Acme - Site");
    // This window is made directly and not through displayProject, so the two steps that take in
    // the side files are called by hand. The failed save must leave both files, since they still
    // hold the sole stored copy of their content.
    other->getNotes();
    other->checkForOldFlatRateItems();
    EXPECT_EQ(other->notesFld->toPlainText(), "old \n notes");
    PrefsModule::gDataFolder.clear();
    other->saveTheData();
    EXPECT_TRUE(QFileInfo::exists(notesFile));
    EXPECT_TRUE(QFileInfo::exists(itemsFile));
    PrefsModule::gDataFolder = data;
    other->saveTheData();
    EXPECT_FALSE(QFileInfo::exists(notesFile));
    EXPECT_FALSE(QFileInfo::exists(itemsFile));
}

// ---- exchange format -------------------------------------------------------------------------

TEST_F(ProjectWindowData, TheExportAndTheMergeFileHoldTheSameRows)
{
    logWindow* source = filledWindow("Acme - Source");
    const QString exportPath = testsupport::makeTempFolder("export") + "/Hourvane Data Export";

    // No file answer is queued yet, which the save dialog treats as a cancel. The path is queued
    // before the second call.
    source->doHVExport(); // cancelled: nothing
    EXPECT_FALSE(QFileInfo::exists(exportPath));
    fakeServices().fileAnswers.enqueue(exportPath);
    source->doHVExport();
    ASSERT_TRUE(QFileInfo(exportPath).isFile());
    EXPECT_TRUE(source->doMergeExport(0));
    EXPECT_EQ(projectfile::mergeFiles(), QStringList{projectfile::mergeFilePath(0)});

    // The user's export holds the same as the merge file: the window's rows,
    // notes and invoice number.
    EXPECT_EQ(platform::readLines(exportPath), platform::readLines(projectfile::mergeFilePath(0)));
    projectfile::ExchangeReadInfo info;
    const projectfile::ExchangeData x = projectfile::readExchangeFile(exportPath, &info);
    EXPECT_TRUE(info.complete);
    ASSERT_EQ(x.sessions.size(), source->listbox1->ListCount());
    // The columns left out include the time, amount and minutes, which follow from the others, and
    // the date key. Column 10 is compared as well, so its "*#^" must pass through the format
    // unchanged.
    for (int r = 0; r < source->listbox1->ListCount(); ++r)
        for (int c : {0, 1, 2, 3, 5, 7, 10})
            EXPECT_EQ(x.sessions[r].cells.value(c), source->listbox1->Cell(r, c)) << r << "," << c;
    EXPECT_EQ(x.expenses.size(), source->exBox->ListCount());
    EXPECT_EQ(x.flatRates.size(), source->frbox->ListCount());
    EXPECT_EQ(x.payments.size(), source->paymentBox->ListCount());
    EXPECT_EQ(x.notes, source->notesFld->toPlainText());
    EXPECT_EQ(x.invoiceNumber, source->invNumFld->text());
}

// ---- recent projects, dates ---------------------------------------------------------------------

TEST_F(ProjectWindowData, RecentProjectsPutTheTitleFirstOnce)
{
    // The listed title differs from the window's in its capitals alone. It counts as the same
    // project, so the file keeps its spelling and its order.
    testsupport::writeFile(data + "/RecentProjects", "B - Two\nacme - site\n");
    logWindow* listed = newWindow("Acme - Site");
    listed->addToRecentProjects();
    EXPECT_TRUE(listed->InRecent());
    EXPECT_EQ(fileLines(data + "/RecentProjects"), (QStringList{"B - Two", "acme - site"}));

    logWindow* fresh = newWindow("C - New");
    fresh->addToRecentProjects();
    // InRecent tells whether the title was already listed when it was looked up, so it stays false
    // for a title that has just been added at the top.
    EXPECT_FALSE(fresh->InRecent());
    EXPECT_EQ(fileLines(data + "/RecentProjects"), (QStringList{"C - New", "B - Two", "acme - site"}));
}

TEST_F(ProjectWindowData, ConvToSQLDateRewritesDatesOnly)
{
    logWindow* w = newWindow("Acme - Dates");
    // The first date is in the short display form and is the one that changes. A date already in
    // SQL form, a text that is no date and an empty cell all stay as they are, and so do the check
    // boxes.
    addRow(w->exBox, {platform::shortDate(QDate(2026, 3, 4)), "a"}, true);
    addRow(w->exBox, {"2026-03-05", "b"}, false);
    addRow(w->exBox, {"not a date", "c"}, false);
    addRow(w->exBox, {"", "d"}, false);
    w->ConvToSQLDate(w->exBox);
    EXPECT_EQ(dump(w->exBox, 2), (QStringList{"[x] 2026-03-04|a", "[ ] 2026-03-05|b", "[ ] not a date|c", "[ ] |d"}));
}

// ---- the manager's status rewrite of an open project ----------------------------------------------

TEST_F(ProjectWindowData, AStatusRewriteReachesTheOpenWindowAndItsNextSave)
{
    newWindow("Acme - One")->saveTheData();
    newWindow("Acme - Two")->saveTheData();
    logWindow* one = app->displayProject(pathOf("Acme - One"));
    logWindow* two = app->displayProject(pathOf("Acme - Two"));
    ASSERT_TRUE(one && two);
    // SetUp emptied this hook, so finding it set shows that it was installed during the test.
    // Through it a rewrite of a file reaches the window that has the project open.
    ASSERT_TRUE(statusRewrite::beforeProjectRewrite);
    const QString twoStatus = two->theStatus;

    // The path selects the project, so the window of the other project must keep its status, which
    // is compared below.
    EXPECT_EQ(statusRewrite::rewriteStatus(pathOf("Acme - One"), "Completed", "2026-02-03"),
              statusRewrite::Result::Rewritten);
    EXPECT_EQ(one->theStatus, "Completed");
    EXPECT_EQ(one->statusText->text(), "Completed");
    EXPECT_EQ(one->statusDate, "2026-02-03");
    EXPECT_EQ(one->logStatusDateControl->dateValue(), QDate(2026, 2, 3));
    EXPECT_FALSE(one->statIconCan->backdrop().isNull());
    EXPECT_EQ(one->statIconCan->backdrop().cacheKey(), platform::picture("completeProj30").cacheKey());
    EXPECT_EQ(two->theStatus, twoStatus);

    // The window's next save keeps the new state instead of the old one.
    one->saveTheData();
    const QStringList lines = fileLines(pathOf("Acme - One"));
    EXPECT_EQ(statusLine(lines), "Completed");
    EXPECT_EQ(statusLine(lines, 1), "2026-02-03");
}
