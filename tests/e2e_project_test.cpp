// The road a user walks through one project, end to end through the real
// window: open a new project, time a session with a pause, add an expense,
// a flat rate and a payment, close, reopen, mark rows billed, reopen again.
// What the window shows and what its file holds must agree at every step.

#include "FakeServices.h"
#include "MoneyRoads.h"
#include "ReportTestSupport.h"
#include "TestSupport.h"

#include "app/App.h"
#include "manager/projclientmanager.h"
#include "manager/ProjectSummary.h"
#include "projectwindow/controls/FileLister.h"
#include "platform/Files.h"
#include "platform/ListBox.h"
#include "platform/Windows.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectwindow/ProjectWindowControls.h"
#include "projectwindow/SessionMath.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>

using platform::ListBox;
namespace col = sessionMath::sessionCol;
namespace itemCol = sessionMath::itemCol;

namespace {

// The cells of every row with its check box, as text. The billed word
// column is left out: the check box is the billed state, and a new row has
// no word until the file gives it one.
QStringList dump(const ListBox* list, int columns, int billedColumn)
{
    QStringList out;
    for (int r = 0; r < list->ListCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << (c == billedColumn ? QStringLiteral("-") : list->Cell(r, c));
        out << (list->CellCheck(r, 0) ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + cells.join(u'|');
    }
    return out;
}

// What the user sees of a project window: rows, totals and status.
struct Shown {
    QStringList sessions, expenses, flatRates, payments;
    QStringList labels;
    QString status;

    bool operator==(const Shown&) const = default;
};

Shown shown(const logWindow& w)
{
    Shown s;
    s.sessions = dump(w.listbox1, 11, col::Billed); // the date key and category follow from these
    s.expenses = dump(w.exBox, 7, itemCol::Billed);
    s.flatRates = dump(w.frbox, 7, itemCol::Billed);
    s.payments = dump(w.paymentBox, 7, itemCol::Billed);
    s.labels = {w.StaticText19->text(), w.StaticText10->text(), w.totalExFld->text(),
                w.totalFrFld->text(),   w.totalPayments->text(), w.grandTotalFld->text()};
    s.status = w.theStatus + QLatin1Char('|') + w.statusText->text() + QLatin1Char('|') + w.statusDate;
    return s;
}

void PrintTo(const Shown& s, std::ostream* os)
{
    *os << (QStringList{"sessions:"} + s.sessions + QStringList{"expenses:"} + s.expenses
            + QStringList{"flat rates:"} + s.flatRates + QStringList{"payments:"} + s.payments
            + QStringList{"labels:"} + s.labels + QStringList{"status:", s.status})
               .join(u'\n')
               .toStdString();
}

void setClock(const QDateTime& t) { fakeServices().clock = t; }
QDateTime at(int h, int m) { return QDateTime(QDate(2026, 12, 13), QTime(h, m)); }

class ProjectEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<App>();
        data = testsupport::makeTempFolder(QStringLiteral("data"));
        PrefsModule::gDataFolder = data;
        testsupport::useDefaultStatusNames();
        setClock(at(9, 30));
        PrefsModule::gSaveWindowPositions = true; // the preferences' default
    }
    void TearDown() override
    {
        const QList<QPointer<logWindow>> open = Globals::logWins; // deleting may change the list
        for (const QPointer<logWindow>& w : open)
            if (w) {
                w->AutoButton3->hide();
                delete w.data();
            }
        app.reset();
    }

    // A new project as the project creation leaves it on disk, empty or
    // with the sessions given.
    QString newProjectFile(const QList<projectfile::Row>& sessions = {})
    {
        projectfile::ProjectData d;
        d.rate = "60.00";
        d.status = "In Progress";
        d.statusDate = "2026-12-13";
        d.taxRate = "0.0";
        d.sessions = sessions;
        bool written = false;
        const QString path = projectfile::saveProjectFile(data, title, d, &written);
        EXPECT_TRUE(written);
        return path;
    }

    // Another project on disk, with its own status date.
    QString projectFileDated(const QString& name, const QString& statusDate)
    {
        projectfile::ProjectData d;
        d.rate = "60.00";
        d.status = "On Hold";
        d.statusDate = statusDate;
        bool written = false;
        const QString path = projectfile::saveProjectFile(data, name, d, &written);
        EXPECT_TRUE(written);
        return path;
    }

    logWindow* open(const QString& path) { return testsupport::openProject(*app, path); }

    // Three sessions billed at figures the settings of the day would not
    // give them (2:19 before the rounding was turned on, a rate edited
    // since, a cent apart from their computation) and one unbilled session
    // of 7 minutes, as a window writes them.
    QString billedProjectFile()
    {
        const auto row = [](const char* start, const char* end, const char* minutes, const char* rate,
                            const char* amount, bool billed) {
            projectfile::Row r;
            r.cells = QStringList{"2026-12-01", start, end, "0", "", rate, amount, "Work", minutes,
                                  billed ? "billed" : "notbilled", "", "", ""};
            r.checked = billed;
            return r;
        };
        return newProjectFile({row("9:00 AM", "11:19 AM", "139", "50.00", "115.83", true),
                               row("1:00 PM", "2:00 PM", "60", "60.00", "45.00", true),
                               row("3:00 PM", "7:02 PM", "242", "40.65", "163.96", true),
                               row("9:00 PM", "9:07 PM", "7", "", "7.00", false)});
    }



    // A project with `sessions` one-hour sessions in `folder`, as a window
    // writes it; with a stored placement when `windowLeft` is given.
    QString projectWithSessions(const QString& folder, int sessions, const QString& windowLeft = QString())
    {
        projectfile::ProjectData d;
        d.rate = "60.00";
        d.status = "In Progress";
        d.statusDate = "2026-12-13";
        d.taxRate = "0.0";
        d.windowLeft = windowLeft;
        d.windowTop = windowLeft.isEmpty() ? QString() : QStringLiteral("77");
        d.windowWidth = windowLeft.isEmpty() ? QString() : QStringLiteral("901");
        d.windowHeight = windowLeft.isEmpty() ? QString() : QStringLiteral("555");
        for (int i = 0; i < sessions; ++i) {
            projectfile::Row r;
            r.cells = QStringList{"2026-12-1" + QString::number(i), "9:00 AM", "10:00 AM", "0", "", "60.00",
                                  "", "Work " + QString::number(i), "60", "", "60.00"};
            d.sessions << r;
        }
        bool written = false;
        QString error;
        const QString path =
            projectfile::saveProjectFile(folder, title, d, &written, &error, App::projectWriteOptions());
        EXPECT_TRUE(written) << error.toStdString();
        return path;
    }

    // Opens, shows and closes the project as a user who only looks at it.
    void lookAt(const QString& path)
    {
        logWindow* w = open(path);
        ASSERT_NE(w, nullptr);
        w->show();
        QCoreApplication::processEvents();
        testsupport::closeProject(w);
    }

    std::unique_ptr<App> app;
    QString data;
    const QString title = QStringLiteral("Acme - Website");
};

} // namespace

TEST_F(ProjectEndToEnd, ASessionAndItemsSurviveCloseReopenAndBilling)
{
    const QString path = newProjectFile();
    logWindow* w = open(path);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), title);
    EXPECT_EQ(w->listbox1->ListCount(), 0);

    // ---- a session of 1 h 12 min with a pause of 2 min ----
    w->startSession();
    ASSERT_TRUE(w->hasSession());
    setClock(at(10, 42));
    w->eTimer_Action();
    w->startPause();
    ASSERT_TRUE(w->pauseOn);
    setClock(at(10, 44));
    w->pauseTimer_Action();
    w->endPause();
    EXPECT_FALSE(w->pauseOn);
    w->listbox1->Cell(0, col::Description, "Home page");
    w->endSession();
    EXPECT_FALSE(w->hasSession());

    ASSERT_EQ(w->listbox1->ListCount(), 1);
    EXPECT_EQ(w->listbox1->Cell(0, col::Date), "2026-12-13");
    EXPECT_EQ(w->listbox1->Cell(0, col::Start), "9:30 AM");
    EXPECT_EQ(w->listbox1->Cell(0, col::End), "10:44 AM");
    EXPECT_EQ(w->listbox1->Cell(0, col::Pause), "2");
    EXPECT_EQ(w->listbox1->Cell(0, col::Minutes), "72");
    EXPECT_EQ(w->listbox1->Cell(0, col::Time), "1:12");
    EXPECT_EQ(w->listbox1->Cell(0, col::Amount), "72.00");
    EXPECT_EQ(w->StaticText19->text(), "1:12");
    EXPECT_DOUBLE_EQ(w->sessionsTotal, 72.0);

    // Stopping saved: the file holds the finished session.
    {
        projectfile::ReadInfo info;
        const projectfile::ProjectData d = projectfile::readProjectFile(path, {}, &info);
        ASSERT_TRUE(info.isProjectFile);
        ASSERT_EQ(d.sessions.size(), 1);
        EXPECT_EQ(d.sessions[0].cells.value(col::Start), "9:30 AM");
        EXPECT_EQ(d.sessions[0].cells.value(col::End), "10:44 AM");
        EXPECT_EQ(d.sessions[0].cells.value(col::Pause), "2");
        EXPECT_EQ(d.sessions[0].cells.value(col::Minutes), "72");
        EXPECT_EQ(d.sessions[0].cells.value(col::Description), "Home page");
        EXPECT_EQ(d.storedTotals.totalTime, "1:12");
        EXPECT_EQ(d.storedTotals.timeCharges, "72.00");
    }

    // ---- an expense, a flat rate and a payment ----
    w->addExpense("2026-12-13", "Train", "30.00", "0");
    w->addFrBtn_Action();
    {
        const int row = w->frbox->LastIndex();
        w->frbox->Cell(row, itemCol::Description, "Logo");
        w->frbox->Cell(row, itemCol::Amount, "200.00");
        w->frbox->Cell(row, itemCol::TaxPercent, "0");
        w->frbox_CellLostFocus(row, itemCol::Amount);
    }
    w->addPayBtn_Action();
    {
        const int row = w->paymentBox->LastIndex();
        w->paymentBox->Cell(row, itemCol::Description, "Deposit");
        w->paymentBox->Cell(row, itemCol::Amount, "50.00");
        w->paymentBox_CellLostFocus(row, itemCol::Amount);
    }
    EXPECT_DOUBLE_EQ(w->expensesTotal, 30.0);
    EXPECT_DOUBLE_EQ(w->flatrateTotal, 200.0);
    EXPECT_DOUBLE_EQ(w->paymentsTotal, 50.0);
    EXPECT_TRUE(w->totalExFld->text().endsWith("30.00")) << w->totalExFld->text().toStdString();
    EXPECT_TRUE(w->totalFrFld->text().endsWith("200.00")) << w->totalFrFld->text().toStdString();
    EXPECT_TRUE(w->totalPayments->text().endsWith("50.00")) << w->totalPayments->text().toStdString();
    EXPECT_DOUBLE_EQ(w->grandTotalAmt, 72.0 + 30.0 + 200.0 - 50.0);
    EXPECT_TRUE(w->grandTotalFld->text().endsWith("252.00")) << w->grandTotalFld->text().toStdString();

    // ---- close, reopen: everything as it was ----
    const Shown before = shown(*w);
    const QPointer<logWindow> closed(w); // w is deleted by the close
    testsupport::closeProject(w);
    EXPECT_TRUE(closed.isNull());
    EXPECT_FALSE(std::any_of(Globals::logWins.cbegin(), Globals::logWins.cend(),
                             [&](const QPointer<logWindow>& open) { return open.data() == w; }));
    const QByteArray closedFile = testsupport::readFile(path);

    logWindow* w2 = open(path);
    ASSERT_NE(w2, nullptr);
    EXPECT_EQ(shown(*w2), before);
    EXPECT_DOUBLE_EQ(w2->grandTotalAmt, 252.0);
    // Opening wrote the project back as it was closed, and a save without
    // changes writes the same bytes again.
    const QByteArray reopened = testsupport::readFile(path);
    EXPECT_EQ(reopened, closedFile);
    w2->saveTheData();
    EXPECT_EQ(testsupport::readFile(path), reopened);

    // ---- billed rows stay billed and leave the totals ----
    // The user looks at each page, then ticks the session and the expense.
    for (int page : {projectform::ExpensesPage, projectform::FlatRatePage, projectform::PaymentsPage,
                     projectform::SessionsPage})
        w2->PagePanel1->setValue(page);
    w2->listbox1->CellCheck(0, 0, true);
    w2->exBox->CellCheck(0, 0, true);
    EXPECT_EQ(w2->StaticText19->text(), "0:00");
    EXPECT_DOUBLE_EQ(w2->sessionsTotal, 0.0);
    EXPECT_DOUBLE_EQ(w2->expensesTotal, 0.0);
    EXPECT_DOUBLE_EQ(w2->grandTotalAmt, 200.0 - 50.0);
    w2->saveTheData();
    const Shown billed = shown(*w2);
    testsupport::closeProject(w2);

    logWindow* w3 = open(path);
    ASSERT_NE(w3, nullptr);
    EXPECT_TRUE(w3->listbox1->CellCheck(0, 0));
    EXPECT_TRUE(w3->exBox->CellCheck(0, 0));
    EXPECT_FALSE(w3->frbox->CellCheck(0, 0));
    EXPECT_FALSE(w3->paymentBox->CellCheck(0, 0));
    EXPECT_EQ(w3->listbox1->Cell(0, col::Billed), "billed");
    EXPECT_EQ(w3->StaticText19->text(), "0:00");
    EXPECT_DOUBLE_EQ(w3->sessionsTotal, 0.0);
    EXPECT_DOUBLE_EQ(w3->expensesTotal, 0.0);
    EXPECT_DOUBLE_EQ(w3->grandTotalAmt, 150.0);
    EXPECT_EQ(shown(*w3), billed);
    const QByteArray billedFile = testsupport::readFile(path);
    w3->saveTheData();
    EXPECT_EQ(testsupport::readFile(path), billedFile);
    EXPECT_TRUE(fakeServices().messages.isEmpty()) << fakeServices().messages.join(" / ").toStdString();
}

// ---- one set of figures: window, file, manager ---------------------------------------------

TEST_F(ProjectEndToEnd, TaxAndBalanceShowTheSameInTheWindowTheFileAndTheManager)
{
    const QString path = newProjectFile();
    logWindow* w = open(path);
    ASSERT_NE(w, nullptr);
    // 100 minutes at the project's 60 an hour.
    w->listbox1->AddRow(QStringList{"2026-12-13", "9:00 AM", "10:40 AM", "0", "", "", "", "Design"});
    w->newerRecalcRow(0);
    ASSERT_EQ(w->StaticText10->text(), "100.00");

    // The user ticks the tax box, types the tax with a decimal comma and a
    // previous balance with the currency in front.
    w->TaxCheckBox->click();
    w->taxFld->setText("7,5");
    w->balanceFld->setText("$10");
    EXPECT_TRUE(w->wShowTaxes);
    EXPECT_EQ(w->StaticText10->text(), "107.50");
    EXPECT_EQ(w->grandTotalFld->text(), "117.50");

    w->saveTheData();
    const QStringList lines = platform::readLines(path);
    ASSERT_GE(lines.size(), 44);
    EXPECT_EQ(lines.at(2), "107.50");
    const qsizetype footer = lines.indexOf("#@#") + 1;
    EXPECT_EQ(lines.at(footer + 2), "7,5");  // the tax, shown
    EXPECT_EQ(lines.at(footer + 3), "true"); // the box
    EXPECT_EQ(lines.at(footer + 13), "$10");
    EXPECT_TRUE(lines.contains("*SessionsTotal\t107.50"));
    EXPECT_TRUE(lines.contains("*GrandTotal\t117.50"));

    // The manager shows the file's figures.
    projclientmanager* m = platform::single<projclientmanager>();
    m->loadList();
    int row = -1;
    for (int r = 0; r < m->ListBox1->ListCount(); ++r)
        if (m->ListBox1->Cell(r, 0) == title)
            row = r;
    ASSERT_GE(row, 0);
    m->ListBox1->ListIndex(row);
    m->getProjInfo();
    EXPECT_EQ(m->StaticText14->text(), "107.50");
    EXPECT_EQ(m->StaticText15->text(), "117.50");
    m->close();

    // Reopened, the window shows the same.
    testsupport::closeProject(w);
    logWindow* w2 = open(path);
    ASSERT_NE(w2, nullptr);
    EXPECT_TRUE(w2->TaxCheckBox->isChecked());
    EXPECT_TRUE(w2->wShowTaxes);
    EXPECT_EQ(w2->taxFld->text(), "7,5");
    EXPECT_EQ(w2->StaticText10->text(), "107.50");
    EXPECT_EQ(w2->grandTotalFld->text(), "117.50");
    EXPECT_EQ(projectSummary::readProjectSummary(path).grandTotal, "117.50");
}

// ---- opening roads and status dates ------------------------------------------------------------

TEST_F(ProjectEndToEnd, AProjectOpenAlreadyComesForwardOnEveryRoad)
{
    const QString path = newProjectFile();
    logWindow* w = open(path);
    ASSERT_NE(w, nullptr);
    w->listbox1->AddRow(QStringList{"2026-12-13", "9:00 AM", "9:30 AM", "0"});

    // Again through the reader, and as a document handed over (the command
    // line of a second start): the same window, its edits kept.
    EXPECT_EQ(app->displayProject(path), w);
    app->Event_OpenDocument(data + "/./" + title); // another spelling of the same file
    EXPECT_EQ(Globals::logWins.size(), 1);
    EXPECT_EQ(w->listbox1->ListCount(), 1);
}

TEST_F(ProjectEndToEnd, AMissingDocumentIsToldAndOpensNothing)
{
    app->Event_OpenDocument(QDir(data).filePath("Nobody - Nothing"));
    EXPECT_TRUE(Globals::logWins.isEmpty());
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_EQ(fakeServices().messages.first(), "This project could not be opened.");
}

TEST_F(ProjectEndToEnd, ProjectsOpenedTogetherKeepTheirOwnStatusDates)
{
    const QString first = projectFileDated("Acme - One", "2026-01-05");
    const QString second = projectFileDated("Beta - Two", "2026-02-07");
    // Both are read before either status-date timer fires, as at start-up
    // with a default project and a file from the command line.
    logWindow* a = app->displayProject(first);
    logWindow* b = app->displayProject(second);
    ASSERT_TRUE(a && b);
    a->statusDateTimer_Action();
    b->statusDateTimer_Action();
    EXPECT_EQ(a->logStatusDateControl->dateValue(), QDate(2026, 1, 5));
    EXPECT_EQ(b->logStatusDateControl->dateValue(), QDate(2026, 2, 7));
    EXPECT_EQ(a->statusDate, "2026-01-05");
    a->saveTheData();
    EXPECT_EQ(projectSummary::readProjectSummary(first).statusDate, "2026-01-05");
}

// ---- a project only looked at ------------------------------------------------------------------
// Opening a project only to look at it leaves its file alone: the same
// bytes and the same modification time, so that synchronisation and
// backups never take an untouched project for a newer edit. Opening writes
// only when reading changed something, and a copy opened from outside the
// data folder never replaces the data folder's project of that name
// without a question.

namespace {
// A time well in the past, so that any write shows.
constexpr qint64 kOldTime = 1'600'000'000'000;
} // namespace

TEST_F(ProjectEndToEnd, AProjectOnlyLookedAtKeepsItsBytesAndTime)
{
    // Once as a new project (no placement stored, changed flag off), once as
    // one that a window has closed before (placement and totals stored).
    for (const QString& left : {QString(), QStringLiteral("312")}) {
        SCOPED_TRACE(left.toStdString());
        const QString path = projectWithSessions(data, 2, left);
        // The window has stored its totals once before.
        lookAt(path);
        ASSERT_TRUE(platform::setModified(path, kOldTime));
        const QByteArray before = testsupport::readFile(path);

        lookAt(path);
        lookAt(path);

        EXPECT_EQ(testsupport::readFile(path), before);
        EXPECT_EQ(platform::itemInfo(path).modified, kOldTime);
        const projectfile::ProjectData d = projectfile::readProjectFile(path, {}, nullptr);
        EXPECT_FALSE(d.projectChanged);
        EXPECT_EQ(d.windowLeft, left);
        QFile::remove(path);
    }
}

TEST_F(ProjectEndToEnd, AProjectLinkedFromTheDataFolderKeepsItsFileAndTime)
{
    // The data folder's entry is a link to a file kept elsewhere.
    const QString elsewhere = testsupport::makeTempFolder(QStringLiteral("elsewhere"));
    const QString file = projectWithSessions(elsewhere, 2, QStringLiteral("312"));
    const QString link = QDir(data).filePath(title);
    ASSERT_TRUE(QFile::link(file, link));
    lookAt(link);
    ASSERT_TRUE(platform::setModified(file, kOldTime));
    const QByteArray before = testsupport::readFile(file);

    lookAt(link);

    EXPECT_EQ(testsupport::readFile(file), before);
    EXPECT_EQ(platform::itemInfo(file).modified, kOldTime);
    EXPECT_EQ(platform::itemInfo(link).kind, platform::ItemKind::Link);
}

TEST_F(ProjectEndToEnd, OpeningWritesOnlyWhatReadingChanged)
{
    // Stored totals that disagree with the rows are written right at
    // opening; the changed flag stays as it was.
    const QString path = projectWithSessions(data, 2);
    QStringList lines = QString::fromUtf8(testsupport::readFile(path)).split(u'\n');
    const int hash = int(lines.indexOf(QStringLiteral("#@#")));
    ASSERT_GT(hash, 0);
    lines[2] = QStringLiteral("9:99");
    testsupport::writeFile(path, lines.join(u'\n').toUtf8());
    ASSERT_TRUE(platform::setModified(path, kOldTime));

    logWindow* w = open(path);
    ASSERT_NE(w, nullptr);
    EXPECT_NE(platform::itemInfo(path).modified, kOldTime);
    const projectfile::ProjectData d = projectfile::readProjectFile(path, {}, nullptr);
    EXPECT_EQ(d.storedTotals.totalTime, "2:00");
    EXPECT_FALSE(d.projectChanged);

    // A real change turns the flag on.
    ASSERT_TRUE(platform::setModified(path, kOldTime));
    w->listbox1->Cell(0, 7, QStringLiteral("Changed"));
    w->balanceFld->setText(QStringLiteral("5.00"));
    w->saveTheData();
    testsupport::closeProject(w);
    EXPECT_NE(platform::itemInfo(path).modified, kOldTime);
    EXPECT_TRUE(projectfile::readProjectFile(path, {}, nullptr).projectChanged);
}

TEST_F(ProjectEndToEnd, TheWindowComingForwardLeavesStoredRowsAndTheChangedFlag)
{
    // Stored minutes that disagree with the session's times (rounding
    // turned off since, or a hand-made file): the window coming to the
    // front and its close keep them as stored, and the changed flag stays
    // off.
    const QString path = projectWithSessions(data, 1);
    testsupport::writeFile(path, QString::fromUtf8(testsupport::readFile(path))
                                     .replace(QStringLiteral("#@#60#@#"), QStringLiteral("#@#49#@#"))
                                     .toUtf8());
    ASSERT_EQ(projectfile::readProjectFile(path, {}, nullptr).sessions.value(0).cells.value(8), "49");
    logWindow* w = open(path);
    ASSERT_NE(w, nullptr);
    w->show();
    platform::bringToFront(w);
    QApplication::setActiveWindow(w);
    QCoreApplication::processEvents();
    w->Event_Activate();
    testsupport::closeProject(w);
    const projectfile::ProjectData d = projectfile::readProjectFile(path, {}, nullptr);
    EXPECT_EQ(d.sessions.value(0).cells.value(8), "49");
    EXPECT_FALSE(d.projectChanged);
}

// What was billed stays as the client was charged. Sessions billed before
// the rounding was turned on, before a row's rate was edited and at a cent
// their own computation would not give open with their minutes and amounts
// as stored; the window coming to the front and its saves leave their
// lines byte for byte, and the unbilled session keeps its 7 minutes.
TEST_F(ProjectEndToEnd, BilledSessionsKeepTheirBytesUnderAnotherRoundingAndRate)
{
    const QString path = billedProjectFile();
    const QStringList stored = QString::fromUtf8(testsupport::readFile(path)).split(u'\n');
    const QStringList billedLines = stored.mid(projectfile::kHeaderLineCount, 3);
    ASSERT_TRUE(billedLines.last().contains("#@#163.96#@#")) << billedLines.last().toStdString();

    // Rounding to a quarter of an hour, turned on after the billing.
    Globals::gRoundOn = true;
    Globals::gRoundAmount = 15;
    logWindow* w = open(path);
    ASSERT_NE(w, nullptr);
    w->Event_Activate(); // every row brought up to date as the window comes forward
    ASSERT_TRUE(w->saveTheData());
    const struct {
        const char *time, *minutes, *amount;
    } shownRows[] = {{"2:19", "139", "115.83"}, {"1:00", "60", "45.00"}, {"4:02", "242", "163.96"},
                     {"0:07", "7", "7.00"}};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(w->listbox1->CellCheck(r, 0), r < 3) << r;
        EXPECT_EQ(w->listbox1->Cell(r, col::Time), shownRows[r].time) << r;
        EXPECT_EQ(w->listbox1->Cell(r, col::Minutes), shownRows[r].minutes) << r;
        EXPECT_EQ(w->listbox1->Cell(r, col::Amount), shownRows[r].amount) << r;
    }
    EXPECT_EQ(w->StaticText19->text(), "0:07");
    EXPECT_EQ(w->StaticText10->text(), "7.00");
    testsupport::closeProject(w);

    const QStringList after = QString::fromUtf8(testsupport::readFile(path)).split(u'\n');
    // Each line now ends in its row's identity.
    EXPECT_EQ(testsupport::withoutRowIdentities(after.mid(projectfile::kHeaderLineCount, 3)), billedLines);
    const projectfile::ProjectData read = projectfile::readProjectFile(path, {}, nullptr);
    ASSERT_EQ(read.sessions.size(), 4);
    EXPECT_EQ(read.sessions[3].cells.value(col::Minutes), "7");
    EXPECT_EQ(read.sessions[3].cells.value(col::Amount), "7.00");
    EXPECT_EQ(read.storedTotals.timeCharges, "7.00");
}

// A billed session's box cleared by a slip and checked again gives back
// what it was billed with, however the row was priced meanwhile (from its
// minutes at a rate edited since): its line stays byte for byte. So it does after the project was
// saved with the box cleared; a row whose times changed meanwhile keeps
// its new figures.
TEST_F(ProjectEndToEnd, ABilledBoxClearedBySlipAndCheckedAgainKeepsTheBilledFigures)
{
    const QString path = billedProjectFile();
    const QStringList billedLines =
        QString::fromUtf8(testsupport::readFile(path)).split(u'\n').mid(projectfile::kHeaderLineCount, 3);
    Globals::gRoundOn = true;
    Globals::gRoundAmount = 15;
    logWindow* w = open(path);
    ASSERT_NE(w, nullptr);
    w->Event_Activate();

    // Cleared: priced from its minutes as any unbilled row; the window
    // coming forward changes nothing.
    for (int r = 0; r < 3; ++r)
        w->listbox1->CellCheck(r, 0, false);
    w->Event_Activate();
    EXPECT_EQ(w->listbox1->Cell(0, col::Minutes), "139");
    EXPECT_EQ(w->listbox1->Cell(0, col::Amount), "115.83");
    EXPECT_EQ(w->listbox1->Cell(1, col::Amount), "60.00");
    EXPECT_EQ(w->StaticText10->text(), "346.78");
    // Checked again: billed as before.
    for (int r = 0; r < 3; ++r)
        w->listbox1->CellCheck(r, 0, true);
    const struct {
        const char *time, *minutes, *amount;
    } billed[] = {{"2:19", "139", "115.83"}, {"1:00", "60", "45.00"}, {"4:02", "242", "163.96"}};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(w->listbox1->Cell(r, col::Time), billed[r].time) << r;
        EXPECT_EQ(w->listbox1->Cell(r, col::Minutes), billed[r].minutes) << r;
        EXPECT_EQ(w->listbox1->Cell(r, col::Amount), billed[r].amount) << r;
    }
    EXPECT_EQ(w->StaticText10->text(), "7.00");
    ASSERT_TRUE(w->saveTheData());
    EXPECT_EQ(testsupport::withoutRowIdentities(
                  QString::fromUtf8(testsupport::readFile(path)).split(u'\n').mid(projectfile::kHeaderLineCount, 3)),
              billedLines);

    // Cleared and saved so: checked again, it is billed as it was.
    w->listbox1->CellCheck(1, 0, false);
    w->Event_Activate();
    ASSERT_TRUE(w->saveTheData());
    w->listbox1->CellCheck(1, 0, true);
    EXPECT_EQ(w->listbox1->Cell(1, col::Amount), "45.00");
    // Its End changed while cleared: the new figures stay.
    w->listbox1->CellCheck(1, 0, false);
    w->listbox1->Cell(1, col::End, "2:30 PM");
    w->newerRecalcRow(1);
    w->listbox1->CellCheck(1, 0, true);
    EXPECT_EQ(w->listbox1->Cell(1, col::Minutes), "90");
    EXPECT_EQ(w->listbox1->Cell(1, col::Amount), "90.00");
    testsupport::closeProject(w);
}

// The slip as the user makes it: the box of a billed row cleared, the
// manager clicked (the window saves as it loses the focus), the window
// clicked again, a Save and the window coming forward once more, then the
// box ticked again and Ctrl+S: the row is saved billed at the minutes and
// the amount it was billed with. Meanwhile the cleared row keeps its
// minutes, priced at its rate as every reader of the file reads it, from
// the click on.
TEST_F(ProjectEndToEnd, ABilledBoxSlipGetsItsFiguresBackWhateverSavesAndFocusChangesCameBetween)
{
    const QString path = billedProjectFile();
    const QString billedLine = QString::fromUtf8(testsupport::readFile(path)).split(u'\n').at(projectfile::kHeaderLineCount);
    Globals::gRoundOn = true;
    Globals::gRoundAmount = 15;
    logWindow* w = open(path);
    ASSERT_NE(w, nullptr);
    w->Event_Activate();

    w->listbox1->CellCheck(0, 0, false);
    EXPECT_EQ(w->listbox1->Cell(0, col::Minutes), "139");
    EXPECT_EQ(w->listbox1->Cell(0, col::Amount), "115.83");
    w->Event_Deactivate();
    w->Event_Activate();
    ASSERT_TRUE(w->saveTheData());
    w->Event_Activate();
    const testsupport::RoadFigures shown = testsupport::windowRoad(*w);
    EXPECT_EQ(shown.charges, "122.83");
    EXPECT_EQ(testsupport::managerRoad(path).charges, shown.charges);

    w->listbox1->CellCheck(0, 0, true);
    EXPECT_EQ(w->listbox1->Cell(0, col::Time), "2:19");
    EXPECT_EQ(w->listbox1->Cell(0, col::Minutes), "139");
    EXPECT_EQ(w->listbox1->Cell(0, col::Amount), "115.83");
    EXPECT_EQ(w->StaticText10->text(), "7.00");
    w->fileSave_Action();
    EXPECT_EQ(testsupport::withoutRowIdentity(
                  QString::fromUtf8(testsupport::readFile(path)).split(u'\n').at(projectfile::kHeaderLineCount)),
              billedLine);
    EXPECT_EQ(testsupport::managerRoad(path).charges, "7.00");
    testsupport::closeProject(w);
}

// A billed row cleared, by its box or by Uncheck All, is priced at once
// from its minutes, never rounded again: the window, the invoice, the
// saved file, the manager's summary, the reports and the project opened
// again state the same minutes and money (13 minutes billed at 13.00,
// under a rounding to 5 and to 30 minutes).
TEST_F(ProjectEndToEnd, AClearedRowIsPricedTheSameAtTheClickAndOnEveryRoad)
{
    const struct {
        qint64 step;
        bool uncheckAll;
        const char *minutes, *amount, *time;
    } cases[] = {{5, false, "13", "13.00", "0:13"}, {5, true, "13", "13.00", "0:13"},
                 {30, false, "13", "13.00", "0:13"}, {30, true, "13", "13.00", "0:13"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.step) + (c.uncheckAll ? " Uncheck All" : " its box"));
        Globals::gRoundOn = false;
        projectfile::Row billed;
        billed.cells = QStringList{"2026-12-01", "9:32 AM", "9:45 AM", "0", "", "60.00", "13.00", "Work", "13",
                                   "billed", "", "", ""};
        billed.checked = true;
        const QString path = newProjectFile({billed});
        Globals::gRoundOn = true;
        Globals::gRoundAmount = c.step;
        logWindow* w = open(path);
        ASSERT_NE(w, nullptr);
        w->Event_Activate();
        if (c.uncheckAll)
            w->SessionsUncheckAllSession_Action();
        else
            w->listbox1->CellCheck(0, 0, false);

        const testsupport::RoadFigures expected{{c.minutes}, {c.amount}, c.amount, c.amount, c.time};
        EXPECT_EQ(testsupport::windowRoad(*w), expected);
        const testsupport::RoadFigures invoice = testsupport::invoiceRoad(*w);
        EXPECT_EQ(invoice.charges, c.amount);
        EXPECT_EQ(invoice.grandTotal, c.amount);
        ASSERT_TRUE(w->saveTheData());
        w->Event_Activate();
        EXPECT_EQ(testsupport::windowRoad(*w), expected);
        const testsupport::RoadFigures manager = testsupport::managerRoad(path);
        EXPECT_EQ(manager.charges, c.amount);
        EXPECT_EQ(manager.grandTotal, c.amount);
        const testsupport::RoadFigures report = testsupport::reportRoad(path);
        EXPECT_EQ(report.minutes, expected.minutes);
        EXPECT_EQ(report.amounts, expected.amounts);
        EXPECT_EQ(report.charges, c.amount);
        EXPECT_EQ(report.totalTime, expected.totalTime);
        testsupport::closeProject(w);

        w = open(path);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(testsupport::windowRoad(*w), expected);
        testsupport::closeProject(w);
    }
}

TEST_F(ProjectEndToEnd, AnOutsideCopyAsksBeforeReplacingTheDataFoldersProject)
{
    const QString inData = projectWithSessions(data, 3);
    const QString downloads = testsupport::makeTempFolder(QStringLiteral("Downloads"));
    const QString copy = projectWithSessions(downloads, 1);
    const QByteArray dataBytes = testsupport::readFile(inData);
    const QByteArray copyBytes = testsupport::readFile(copy);
    ASSERT_NE(dataBytes, copyBytes);

    // Cancel: nothing opens and both files stay as they were.
    fakeServices().answers.enqueue(1);
    EXPECT_EQ(open(copy), nullptr);
    ASSERT_EQ(fakeServices().questions.size(), 1);
    EXPECT_TRUE(fakeServices().questions[0].contains(title)) << fakeServices().questions[0].toStdString();
    EXPECT_EQ(testsupport::readFile(inData), dataBytes);
    EXPECT_EQ(testsupport::readFile(copy), copyBytes);
    EXPECT_TRUE(Globals::logWins.isEmpty());

    // Replace: the data folder's project becomes the copy.
    fakeServices().answers.enqueue(0);
    logWindow* w = open(copy);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(fakeServices().questions.size(), 2);
    EXPECT_EQ(w->listbox1->ListCount(), 1);
    testsupport::closeProject(w);
    EXPECT_EQ(projectfile::readProjectFile(inData, {}, nullptr).sessions.size(), 1);
    EXPECT_EQ(testsupport::readFile(copy), copyBytes);
}

TEST_F(ProjectEndToEnd, AnOutsideCopyWithoutAConflictOpensWithoutAQuestion)
{
    const QString downloads = testsupport::makeTempFolder(QStringLiteral("Downloads"));
    const QString copy = projectWithSessions(downloads, 1);

    // No project of that name yet: taken into the data folder.
    logWindow* w = open(copy);
    ASSERT_NE(w, nullptr);
    testsupport::closeProject(w);
    const QString inData = QDir(data).filePath(title);
    EXPECT_EQ(projectfile::readProjectFile(inData, {}, nullptr).sessions.size(), 1);

    // The same bytes in both places: nothing to ask.
    testsupport::writeFile(copy, testsupport::readFile(inData));
    w = open(copy);
    ASSERT_NE(w, nullptr);
    testsupport::closeProject(w);
    EXPECT_TRUE(fakeServices().questions.isEmpty()) << fakeServices().questions.join(" / ").toStdString();
}
