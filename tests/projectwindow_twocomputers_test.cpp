// Two computers working on one project at once, over a shared data folder:
// two project windows of one test, each saving as a computer of its own
// (the fake services' host and run). Each times its own session, types,
// adds and bills what it likes; every save merges what the other wrote.
// Nothing is lost, counted twice or left marked as running, and the folder
// holds one project.

#include "AppStartTest.h"
#include "ClientCopies.h"
#include "FakeServices.h"
#include "MailComposerStandIn.h"
#include "PrintedPdf.h"
#include "TestSupport.h"

#include "app/App.h"
#include "exchange/ProjectMerge.h"
#include "exchange/ProjectMergeWindow.h"
#include "manager/ClientRules.h"
#include "invoice/InvoiceModule.h"
#include "invoice/InvoiceWindow2.h"
#include "manager/ProjectCreation.h"
#include "manager/ProjectList.h"
#include "manager/ProjectStore.h"
#include "manager/StatusRewrite.h"
#include "manager/newProject.h"
#include "manager/projclientmanager.h"
#include "preferences/DataFolderCare.h"
#include "preferences/FolderSync.h"
#include "preferences/PrefsWindow2.h"
#include "preferences/syncWindow.h"
#include "platform/Files.h"
#include "platform/ListBox.h"
#include "platform/RecordingGraphics.h"
#include "platform/Services.h"
#include "platform/SharedList.h"
#include "platform/Timer.h"
#include "platform/Windows.h"
#include "projectfile/InvoiceCopies.h"
#include "projectfile/InvoiceNumbers.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectHistory.h"
#include "projectfile/ProjectPromises.h"
#include "projectfile/ProjectVersions.h"
#include "projectfile/ProjectWhereabouts.h"
#include "projectwindow/ProjectFollowing.h"
#include "projectwindow/ProjectWindowControls.h"
#include "projectwindow/SessionMath.h"
#include "projectwindow/controls/FileLister.h"
#include "projectwindow/Totals.h"
#include "projectwindow/logWindow.h"
#include "reports/ReportValues.h"
#include "settings/ClientStore.h"
#include "settings/Globals.h"
#include "sidewindows/addexpensesWindow.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <iostream>
#include <random>
#include <set>
#include <tuple>

namespace col = sessionMath::sessionCol;

namespace {

const QString kSite = QStringLiteral("Acme - Site");

struct Computer {
    QString host;
    QString run;
};
const Computer kDesk{QStringLiteral("desk"), QStringLiteral("100-1")};
const Computer kLaptop{QStringLiteral("laptop"), QStringLiteral("200-1")};
const Computer kStudio{QStringLiteral("studio"), QStringLiteral("300-1")};
const Computer kComputers[] = {kDesk, kLaptop, kStudio};

// A record of the data folder that both computers wrote while apart: what
// the first wrote since they parted is taken aside and the record set back
// as it was then, so the other never sees it; once the other has written
// its own, the service keeps that as the record and puts what was taken
// aside beside it, under the name it gives a conflict copy.
class RecordApart {
public:
    explicit RecordApart(QString path) : path_(std::move(path))
    {
        if (QFile::exists(path_))
            then_ = testsupport::readFile(path_);
    }
    void takeAside()
    {
        aside_ = testsupport::readFile(path_);
        if (then_)
            testsupport::writeFile(path_, *then_);
        else
            QFile::remove(path_);
    }
    // The conflict copy's path.
    QString putBeside(const QString& ending = QStringLiteral(" (laptop's conflicted copy 2026-12-13)")) const
    {
        const QString copy = path_ + ending;
        testsupport::writeFile(copy, aside_);
        return copy;
    }

private:
    QString path_;
    std::optional<QByteArray> then_;
    QByteArray aside_;
};

class TwoComputersOneProject : public AppStartTest {
protected:
    void SetUp() override
    {
        AppStartTest::SetUp();
        // One window's start would pause the other's session: they stand
        // for two computers.
        Globals::gUseAutoPause = false;
        Globals::gRoundOn = false;
        fakeServices().clock = QDateTime(QDate(2026, 12, 13), QTime(10, 0));
    }
    void TearDown() override
    {
        testsupport::deleteProjectWindows();
        app.reset();
        fakeServices().host = QStringLiteral("this-computer");
        fakeServices().run = QStringLiteral("1000-1");
        fakeServices().runsGoingOn.clear();
    }

    QString pathOf(const QString& name) const { return platform::child(PrefsModule::gDataFolder, name); }
    projectfile::ProjectData read(const QString& name = kSite) const
    {
        return projectfile::readProjectFile(pathOf(name), App::projectReadOptions());
    }
    QStringList listed() const
    {
        QStringList names;
        for (const projectList::ListedFile& f : projectList::listProjectFiles(PrefsModule::gDataFolder))
            names << f.name;
        names.sort();
        return names;
    }

    // What the computer does next is done there: its host and run, and the
    // other computer's run going on.
    void on(const Computer& c)
    {
        fakeServices().host = c.host;
        fakeServices().run = c.run;
        fakeServices().runsGoingOn = {kDesk.run, kLaptop.run};
    }
    void minutesPass(int minutes) { fakeServices().clock = fakeServices().clock.addSecs(minutes * 60); }
    // Of the desk, the laptop and the studio, the computer at that place
    // does what comes next, all three running.
    void onComputer(int k)
    {
        on(kComputers[k]);
        fakeServices().runsGoingOn = {kDesk.run, kLaptop.run, kStudio.run};
    }

    // A project of one session at its rate, written as another computer
    // writes it.
    void writeProject(const QString& rate, const QString& date, const QString& start, int hours,
                      const QString& description)
    {
        projectfile::ProjectData d;
        d.rate = rate;
        d.status = QStringLiteral("Begun");
        projectfile::Row r = projectfile::emptyRow(projectfile::kSessionColumns);
        r.cells[col::Date] = date;
        r.cells[col::Start] = start;
        r.cells[col::End] = QTime::fromString(start, QStringLiteral("h:mm AP")).addSecs(hours * 3600)
                                .toString(QStringLiteral("h:mm AP"));
        r.cells[col::Pause] = QStringLiteral("0");
        r.cells[col::Minutes] = QString::number(hours * 60);
        r.cells[col::Rate] = rate;
        r.cells[col::Amount] = QString::number(hours * rate.toDouble(), 'f', 2);
        r.cells[col::Description] = description;
        d.sessions << r;
        ASSERT_TRUE(platform::writeLines(pathOf(kSite), projectfile::writeProjectLines(d, App::projectWriteOptions())));
    }
    // A project without rows at that rate, its making recorded, as New
    // Project makes it on a computer.
    void madeAndRecorded(const QString& name, const QString& rate)
    {
        ASSERT_EQ(projectfile::recordProjectEvents(PrefsModule::gDataFolder,
                                                   {projectfile::newEvent(projectfile::EventKind::Made, {}, name)}),
                  QString());
        projectfile::ProjectData d;
        d.rate = rate;
        d.status = QStringLiteral("Begun");
        ASSERT_TRUE(platform::writeLines(pathOf(name), projectfile::writeProjectLines(d, App::projectWriteOptions())));
    }
    // "Acme - Site" at 60.00 an hour with a one-hour "Design" session.
    void makeProject()
    {
        writeProject(QStringLiteral("60.00"), QStringLiteral("2026-12-12"), QStringLiteral("9:00 AM"), 1,
                     QStringLiteral("Design"));
    }

    // The project opened on a computer, as its manager opens it there.
    // Unshown: a window of another folder, which this process holds beside
    // the shared one, never takes the front from the windows there (their
    // save as they go to the back would be made in that folder).
    logWindow* openOn(const Computer& c, const QString& name = kSite, bool shown = true)
    {
        on(c);
        projectfile::ReadInfo info;
        QByteArray seen;
        projectfile::ProjectData d = projectfile::readProjectFile(pathOf(name), App::projectReadOptions(), &info, &seen);
        EXPECT_TRUE(info.isProjectFile && !info.cutShort);
        logWindow::connectStatusRewrite();
        auto* w = new logWindow();
        w->setFileSeen(seen);
        Globals::gOpeningProject = true;
        w->loadProject(std::move(d), pathOf(name), name);
        // What the window does by its timers in its first moments (the
        // status date put into its control, the window brought to the
        // front) done now, never at whatever later step a busy machine's
        // late event loop lets them fire. A window of another folder never
        // comes to the front here: its timers are stopped.
        if (shown) {
            w->show();
            platform::Timer::fireSingleShots(w);
        } else {
            for (platform::Timer* t : w->findChildren<platform::Timer*>())
                if (t->mode() == platform::Timer::Single)
                    t->setMode(platform::Timer::Off);
        }
        return w;
    }

    // Every minute booked in every project file of the folder, and whether
    // any row is still marked as running.
    qint64 minutesBooked() const
    {
        qint64 minutes = 0;
        for (const QString& name : listed())
            for (const projectfile::Row& r : read(name).sessions)
                minutes += r.cells[col::Minutes].toLongLong();
        return minutes;
    }
    bool anyRunningMark() const
    {
        for (const QString& name : listed())
            if (!read(name).running.isEmpty())
                return true;
        return false;
    }

    FakeServices& services() { return fakeServices(); }

    // The computer starts a session in its window and autosaves it after
    // some minutes.
    void timesAndSaves(const Computer& c, logWindow* w, int minutes)
    {
        on(c);
        w->startSession();
        minutesPass(minutes);
        w->AutoSaveTimer_Action();
    }

    // The computer stops its session at that time of the test's day.
    void stopsAt(const Computer& c, logWindow* w, QTime t)
    {
        fakeServices().clock = QDateTime(QDate(2026, 12, 13), t);
        on(c);
        w->endSession();
    }

    // The folder holds the one project, with every minute booked in it once
    // and no session left marked as running.
    void expectOneProjectBooking(qint64 minutes) const
    {
        EXPECT_EQ(listed(), QStringList{kSite});
        EXPECT_EQ(minutesBooked(), minutes);
        EXPECT_FALSE(anyRunningMark());
    }

    // No window and no project in the folder, the clock at that time of
    // the test's day, nothing told: a case of a table starts here.
    void startAgain(QTime at)
    {
        testsupport::deleteProjectWindows();
        for (const QString& name : listed())
            QFile::remove(pathOf(name));
        QFile::remove(projectfile::invoiceCopiesPath(PrefsModule::gDataFolder));
        fakeServices().clock = QDateTime(QDate(2026, 12, 13), at);
        services().messages.clear();
        services().questions.clear();
        // Computers that keep no version of any project yet (one case's
        // versions are none of the next one's).
        QDir(projectfile::versionsFolder()).removeRecursively();
    }

    // The project open on the first `count` of the desk, the laptop and the
    // studio.
    QList<logWindow*> openOnComputers(int count)
    {
        QList<logWindow*> windows;
        for (int k = 0; k < count; ++k) {
            windows << openOn(kComputers[k]);
            onComputer(k);
        }
        return windows;
    }
    // Each window saves, on its computer.
    void eachSaves(const QList<logWindow*>& windows)
    {
        for (int k = 0; k < windows.size(); ++k) {
            onComputer(k);
            ASSERT_TRUE(windows[k]->saveTheData());
        }
    }
    // The folder holds the one project, no session in it is marked as
    // running and nothing was told: what the project holds.
    projectfile::ProjectData theOneProjectUntold()
    {
        EXPECT_EQ(listed(), QStringList{kSite});
        EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
        const projectfile::ProjectData d = read();
        EXPECT_TRUE(d.running.isEmpty());
        return d;
    }

    // The folder emptied and the project made anew at 10:00, open on the
    // computer, nothing told yet.
    logWindow* madeAnewAndOpenOn(const Computer& c)
    {
        startAgain(QTime(10, 0));
        makeProject();
        logWindow* w = openOn(c);
        services().messages.clear();
        services().messageDetails.clear();
        services().questions.clear();
        return w;
    }
    // Another computer times an hour in the project under that name (a row
    // like the first one, dated today) and writes it as a new file.
    void hourTimedThere(const QString& name)
    {
        projectfile::ProjectData there = read(name);
        projectfile::Row r = there.sessions.first();
        r.cells[col::Date] = QStringLiteral("2026-12-13");
        r.cells[col::Description] = QStringLiteral("Timed there");
        there.sessions << r;
        ASSERT_TRUE(platform::writeLines(pathOf(name), projectfile::writeProjectLines(there, App::projectWriteOptions())));
    }

    // "Acme - Site" with its "Design" session and "Fonts" expense unbilled,
    // made anew and open on the desk and the laptop, and the desk's invoice
    // of it made, nothing told yet.
    struct DeskInvoice {
        logWindow* desk;
        logWindow* laptop;
        InvoiceWindow2* invoice;
    };
    DeskInvoice deskInvoiceOfSessionAndExpense();
    // "Acme - Site" with its "Design" session and "Fonts" expense unbilled,
    // made anew at 10:00 and open on the desk and the laptop, nothing told
    // yet.
    std::pair<logWindow*, logWindow*> sessionAndExpenseOpenOnBoth();

    // Each saves and looks at the file, twice round, the laptop first.
    void bothSaveAndLookTwice(logWindow* desk, logWindow* laptop)
    {
        for (int twice = 0; twice < 2; ++twice)
            for (const auto& [c, w] : {std::pair{kLaptop, laptop}, std::pair{kDesk, desk}}) {
                on(c);
                ASSERT_TRUE(w->saveTheData());
                w->AutoSaveTimer_Action();
            }
    }

    // The project made and open on both computers, nothing told yet.
    std::pair<logWindow*, logWindow*> openOnBoth()
    {
        makeProject();
        logWindow* desk = openOn(kDesk);
        logWindow* laptop = openOn(kLaptop);
        services().messages.clear();
        services().questions.clear();
        return {desk, laptop};
    }
};

} // namespace

TEST_F(TwoComputersOneProject, BothTimingOneProjectEachStoppingInTurnMakeOneProjectWithEveryMinuteOnce)
{
    const auto [desk, laptop] = openOnBoth();

    // 10:00 the desk starts, 10:05 the laptop; each autosaves now and then.
    on(kDesk);
    desk->startSession();
    minutesPass(5);
    on(kLaptop);
    laptop->startSession();
    for (int i = 0; i < 3; ++i) {
        minutesPass(5);
        on(kDesk);
        desk->AutoSaveTimer_Action();
        minutesPass(2);
        on(kLaptop);
        laptop->AutoSaveTimer_Action();
    }
    // Both sessions are in the file, each marked by its computer.
    const projectfile::ProjectData running = read();
    ASSERT_EQ(running.sessions.size(), 3);
    ASSERT_EQ(running.running.size(), 2);
    EXPECT_EQ(running.running[0].mark.host, kDesk.host);
    EXPECT_EQ(running.running[1].mark.host, kLaptop.host);
    EXPECT_EQ(desk->listbox1->ListCount(), 3);
    EXPECT_EQ(laptop->listbox1->ListCount(), 3);

    // 10:30 the desk stops, 10:45 the laptop.
    stopsAt(kDesk, desk, QTime(10, 30));
    stopsAt(kLaptop, laptop, QTime(10, 45));
    // Each saves once more as it loses the focus.
    on(kDesk);
    desk->saveTheData();
    on(kLaptop);
    laptop->saveTheData();

    expectOneProjectBooking(60 + 30 + 40);
    const projectfile::ProjectData d = read();
    ASSERT_EQ(d.sessions.size(), 3);
    EXPECT_EQ(d.sessions[1].cells[col::Start], QStringLiteral("10:00 AM"));
    EXPECT_EQ(d.sessions[1].cells[col::End], QStringLiteral("10:30 AM"));
    EXPECT_EQ(d.sessions[2].cells[col::Start], QStringLiteral("10:05 AM"));
    EXPECT_EQ(d.sessions[2].cells[col::End], QStringLiteral("10:45 AM"));
    EXPECT_EQ(d.storedTotals.timeCharges, QStringLiteral("130.00"));
    // The laptop's window, which saved last, shows what the file holds.
    ASSERT_EQ(laptop->listbox1->ListCount(), 3);
    EXPECT_EQ(laptop->listbox1->Cell(1, col::End), QStringLiteral("10:30 AM"));
    EXPECT_EQ(laptop->listbox1->Cell(2, col::End), QStringLiteral("10:45 AM"));
    EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
}

TEST_F(TwoComputersOneProject, SessionsStartedInTheSameMinuteOnBothComputersStayTwoSessions)
{
    const auto [desk, laptop] = openOnBoth();

    // 10:00 both start: two rows of one date and start, alike but for
    // their running marks, each added on its own computer.
    on(kDesk);
    desk->startSession();
    on(kLaptop);
    laptop->startSession();
    ASSERT_EQ(read().running.size(), 2);
    minutesPass(10);
    on(kDesk);
    desk->AutoSaveTimer_Action();
    minutesPass(5);
    on(kLaptop);
    laptop->AutoSaveTimer_Action();
    const projectfile::ProjectData running = read();
    ASSERT_EQ(running.sessions.size(), 3);
    ASSERT_EQ(running.running.size(), 2);

    // 10:20 the desk stops, 10:30 the laptop.
    stopsAt(kDesk, desk, QTime(10, 20));
    stopsAt(kLaptop, laptop, QTime(10, 30));
    on(kDesk);
    desk->saveTheData();

    expectOneProjectBooking(60 + 20 + 30);
    const projectfile::ProjectData d = read();
    ASSERT_EQ(d.sessions.size(), 3);
    QStringList ends{d.sessions[1].cells[col::End], d.sessions[2].cells[col::End]};
    ends.sort();
    EXPECT_EQ(ends, (QStringList{QStringLiteral("10:20 AM"), QStringLiteral("10:30 AM")}));
    EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
}

TEST_F(TwoComputersOneProject, ASessionRunningHereWhileTheOtherAddsAnExpenseAndAPaymentIsCountedOnce)
{
    const auto [desk, laptop] = openOnBoth();

    on(kDesk);
    desk->startSession();
    minutesPass(10);
    // The laptop adds an expense and loses the focus.
    on(kLaptop);
    laptop->addExpense(QStringLiteral("2026-12-13"), QStringLiteral("Fonts"), QStringLiteral("20.00"), QString());
    laptop->saveTheData();
    minutesPass(5);
    on(kDesk);
    desk->AutoSaveTimer_Action();
    // Then a payment there, and the desk's next save.
    on(kLaptop);
    laptop->paymentBox->AddRow(QStringList{QStringLiteral("2026-12-13"), QStringLiteral("Transfer"),
                                           QStringLiteral("100.00")});
    laptop->doTotalPayments();
    laptop->saveTheData();
    minutesPass(5);
    on(kDesk);
    desk->AutoSaveTimer_Action();
    minutesPass(10);
    desk->endSession();
    on(kLaptop);
    laptop->saveTheData();

    expectOneProjectBooking(60 + 30);
    const projectfile::ProjectData d = read();
    EXPECT_EQ(d.sessions.size(), 2);
    ASSERT_EQ(d.expenses.size(), 1);
    ASSERT_EQ(d.payments.size(), 1);
    EXPECT_EQ(d.storedTotals.timeCharges, QStringLiteral("90.00"));
    EXPECT_EQ(d.storedTotals.payments, QStringLiteral("100.00"));
    EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
}

TEST_F(TwoComputersOneProject, ASortOnOneComputerAndASessionBilledOnTheOtherMakeOneProjectWithBoth)
{
    // Three sessions, not in the order of their descriptions.
    makeProject();
    projectfile::ProjectData d = read();
    projectfile::Row r = d.sessions.first();
    for (const auto& [date, what] : {std::pair{"2026-12-10", "Build"}, std::pair{"2026-12-11", "Assembly"}}) {
        r.cells[col::Date] = QString::fromLatin1(date);
        r.cells[col::Description] = QString::fromLatin1(what);
        d.sessions << r;
    }
    ASSERT_TRUE(platform::writeLines(pathOf(kSite), projectfile::writeProjectLines(d, App::projectWriteOptions())));
    logWindow* desk = openOn(kDesk);
    logWindow* laptop = openOn(kLaptop);
    services().messages.clear();
    const auto order = [](logWindow* w) {
        QStringList out;
        for (int row = 0; row < w->listbox1->ListCount(); ++row)
            out << w->listbox1->Cell(row, col::Description);
        return out;
    };

    // The desk sorts its sessions by their descriptions and saves.
    on(kDesk);
    desk->listbox1->PressHeader(col::Description);
    const QStringList sorted{QStringLiteral("Assembly"), QStringLiteral("Build"), QStringLiteral("Design")};
    ASSERT_EQ(order(desk), sorted);
    ASSERT_TRUE(desk->saveTheData());
    // The laptop, which read the file before, bills "Build" and saves.
    on(kLaptop);
    ASSERT_EQ(laptop->listbox1->Cell(1, col::Description), QStringLiteral("Build"));
    laptop->listbox1->CellCheck(1, 0, true);
    laptop->listbox1_CellAction(1, 0);
    ASSERT_TRUE(laptop->saveTheData());

    // One project, in the desk's order, with "Build" billed; the laptop
    // shows it so.
    EXPECT_EQ(listed(), QStringList{kSite});
    const projectfile::ProjectData merged = read();
    QStringList fileOrder;
    for (const projectfile::Row& row : merged.sessions) {
        fileOrder << row.cells[col::Description];
        EXPECT_EQ(row.checked, row.cells[col::Description] == QStringLiteral("Build"));
    }
    EXPECT_EQ(fileOrder, sorted);
    EXPECT_EQ(order(laptop), sorted);
    EXPECT_TRUE(laptop->listbox1->CellCheck(1, 0));
    EXPECT_FALSE(laptop->listbox1->CellCheck(0, 0));

    // The other way round: the desk bills "Assembly", then the laptop
    // sorts by date and saves over it. Its order, both rows billed.
    on(kDesk);
    desk->listbox1->CellCheck(0, 0, true);
    desk->listbox1_CellAction(0, 0);
    ASSERT_TRUE(desk->saveTheData());
    on(kLaptop);
    laptop->listbox1->PressHeader(col::Date);
    const QStringList byDate{QStringLiteral("Build"), QStringLiteral("Assembly"), QStringLiteral("Design")};
    ASSERT_EQ(order(laptop), byDate);
    ASSERT_TRUE(laptop->saveTheData());
    EXPECT_EQ(listed(), QStringList{kSite});
    EXPECT_EQ(order(laptop), byDate);
    QStringList billed;
    for (const projectfile::Row& row : read().sessions)
        billed << (row.checked ? row.cells[col::Description] : QString());
    EXPECT_EQ(billed, (QStringList{QStringLiteral("Build"), QStringLiteral("Assembly"), QString()}));
    EXPECT_TRUE(laptop->listbox1->CellCheck(0, 0) && laptop->listbox1->CellCheck(1, 0));
    EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
}

TEST_F(TwoComputersOneProject, AnotherComputersRunningSessionIsNeitherBilledEditedNorRemovedHere)
{
    const auto [desk, laptop] = openOnBoth();
    timesAndSaves(kDesk, desk, 10);
    on(kLaptop);
    laptop->notesFld->setPlainText(QStringLiteral("Noted on the laptop"));
    laptop->saveTheData(); // takes the desk's session in
    ASSERT_EQ(laptop->listbox1->ListCount(), 2);
    ASSERT_TRUE(laptop->timedElsewhere(1));
    EXPECT_FALSE(laptop->timedElsewhere(0));

    // Check All Sessions bills the laptop's rows only; a click on the
    // desk's row is told and opens nothing; deleting it leaves it.
    services().messages.clear();
    laptop->SessionsCheckAllSession_Action();
    EXPECT_TRUE(laptop->listbox1->CellCheck(0, 0));
    EXPECT_FALSE(laptop->listbox1->CellCheck(1, 0));
    EXPECT_TRUE(laptop->listbox1_CellClick(1, col::Description, 5, 5));
    EXPECT_EQ(services().messages,
              QStringList{QStringLiteral("The session of \"Acme - Site\" is being timed on the computer \"desk\".")});
    Globals::gShowDelWarning = false;
    laptop->PagePanel1->setValue(projectform::SessionsPage);
    laptop->listbox1->ListIndex(1);
    laptop->deleteSelectedRows();
    EXPECT_EQ(laptop->listbox1->ListCount(), 2);

    // Whatever the laptop's window shows of it, its saves write the
    // desk's row as they read it: the desk's stop merges in cleanly.
    laptop->listbox1->Cell(1, col::Description, QStringLiteral("Changed here"));
    laptop->saveTheData();
    minutesPass(20);
    on(kDesk);
    desk->endSession();
    EXPECT_EQ(listed(), QStringList{kSite});
    const projectfile::ProjectData d = read();
    ASSERT_EQ(d.sessions.size(), 2);
    EXPECT_TRUE(d.sessions[0].checked);
    EXPECT_EQ(d.sessions[1].cells[col::Minutes], QStringLiteral("30"));
    EXPECT_TRUE(d.running.isEmpty());
    // The laptop's next save takes the stop in: the row is the laptop's to
    // bill now.
    on(kLaptop);
    laptop->notesFld->setPlainText(QStringLiteral("Noted on the laptop again"));
    laptop->saveTheData();
    EXPECT_FALSE(laptop->timedElsewhere(1));
    EXPECT_EQ(laptop->listbox1->Cell(1, col::Minutes), QStringLiteral("30"));
}

TEST_F(TwoComputersOneProject, AProjectAnotherComputerTimesOpensHereWithItsSessionLeftToIt)
{
    makeProject();
    logWindow* desk = openOn(kDesk);
    timesAndSaves(kDesk, desk, 10);

    // The laptop opens it: asked, "Open" (the first answer) leaves the
    // session to the desk. (The desk's window is another computer's: this
    // application does not know it.)
    Globals::logWins.removeAll(QPointer<logWindow>(desk));
    on(kLaptop);
    services().questions.clear();
    logWindow* laptop = app->displayProject(pathOf(kSite));
    ASSERT_NE(laptop, nullptr);
    ASSERT_NE(laptop, desk);
    EXPECT_EQ(services().questions,
              QStringList{QStringLiteral("The session of \"Acme - Site\" is being timed on the computer \"desk\".")});
    EXPECT_TRUE(laptop->timedElsewhere(1));
    const QByteArray before = testsupport::readFile(pathOf(kSite));
    laptop->saveTheData();
    EXPECT_EQ(testsupport::readFile(pathOf(kSite)), before);

    minutesPass(20);
    on(kDesk);
    desk->endSession();
    on(kLaptop);
    laptop->notesFld->setPlainText(QStringLiteral("Noted on the laptop"));
    laptop->saveTheData();
    expectOneProjectBooking(60 + 30);
    EXPECT_EQ(read().notes, QStringLiteral("Noted on the laptop"));
}

TEST_F(TwoComputersOneProject, WhatIsBeingTypedStaysWhenAMergeRefreshesTheLists)
{
    const auto [desk, laptop] = openOnBoth();

    // The desk starts: the new row's description opens for typing.
    on(kDesk);
    desk->startSession();
    ASSERT_NE(desk->listbox1->ActiveCell(), nullptr);
    QTest::keyClicks(desk->listbox1->ActiveCell(), QStringLiteral("Writing the"));

    // The laptop adds a session of its own; the desk's autosave merges it
    // in, refilling the sessions.
    on(kLaptop);
    laptop->SessionAddSession_Action();
    laptop->listbox1->Cell(1, col::Description, QStringLiteral("Added on the laptop"));
    laptop->saveTheData();
    minutesPass(10);
    on(kDesk);
    desk->AutoSaveTimer_Action();
    ASSERT_EQ(desk->listbox1->ListCount(), 3);
    EXPECT_EQ(desk->listbox1->Cell(2, col::Description), QStringLiteral("Added on the laptop"));
    ASSERT_NE(desk->listbox1->ActiveCell(), nullptr);
    EXPECT_EQ(desk->listbox1->ActiveCell()->text(), QStringLiteral("Writing the"));
    EXPECT_EQ(desk->listbox1->EditRow(), 1);
    EXPECT_EQ(desk->RunningIndex, 1);

    // The typing goes on, and the user's Save writes it.
    QTest::keyClicks(desk->listbox1->ActiveCell(), QStringLiteral(" report"));
    EXPECT_TRUE(desk->saveAskedFor());
    QStringList descriptions;
    for (const projectfile::Row& r : read().sessions)
        descriptions << r.cells[col::Description];
    EXPECT_EQ(descriptions, QStringList({QStringLiteral("Design"), QStringLiteral("Writing the report"),
                                         QStringLiteral("Added on the laptop")}));
    EXPECT_EQ(read().running.size(), 1);

    // A payment row added on the desk waits for its description while the
    // laptop adds a payment: the merge keeps the row and its typing.
    desk->PagePanel1->setValue(projectform::PaymentsPage);
    desk->addPayBtn_Action();
    ASSERT_NE(desk->paymentBox->ActiveCell(), nullptr);
    QTest::keyClicks(desk->paymentBox->ActiveCell(), QStringLiteral("Deposit"));
    on(kLaptop);
    laptop->paymentBox->AddRow(QStringList{QStringLiteral("2026-12-13"), QStringLiteral("Cheque"),
                                           QStringLiteral("10.00")});
    laptop->saveTheData();
    on(kDesk);
    minutesPass(5);
    desk->AutoSaveTimer_Action();
    ASSERT_EQ(desk->paymentBox->ListCount(), 2);
    ASSERT_NE(desk->paymentBox->ActiveCell(), nullptr);
    EXPECT_EQ(desk->paymentBox->ActiveCell()->text(), QStringLiteral("Deposit"));
    EXPECT_TRUE(desk->saveAskedFor());
    QStringList payments;
    for (const projectfile::Row& r : read().payments)
        payments << r.cells[1];
    payments.sort();
    EXPECT_EQ(payments, QStringList({QStringLiteral("Cheque"), QStringLiteral("Deposit")}));
    EXPECT_EQ(listed(), QStringList{kSite});
    EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
}

TEST_F(TwoComputersOneProject, ADescriptionBeingTypedIsInTheFileAfterAnAutosaveAndAfterTheStop)
{
    const auto [desk, laptop] = openOnBoth();
    const auto descriptions = [this] {
        QStringList out;
        for (const projectfile::Row& r : read().sessions)
            out << r.cells[col::Description];
        return out;
    };

    // The desk starts and types its session's description; an autosave
    // comes while the editor is open.
    on(kDesk);
    desk->startSession();
    ASSERT_NE(desk->listbox1->ActiveCell(), nullptr);
    QTest::keyClicks(desk->listbox1->ActiveCell(), QStringLiteral("Writing the"));
    minutesPass(5);
    desk->AutoSaveTimer_Action();
    EXPECT_EQ(descriptions(), QStringList({QStringLiteral("Design"), QStringLiteral("Writing the")}));
    // The editor stays open under the typing, its cursor where it was.
    QLineEdit* editor = desk->listbox1->ActiveCell();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(desk->listbox1->EditRow(), 1);
    EXPECT_EQ(editor->text(), QStringLiteral("Writing the"));
    EXPECT_EQ(editor->cursorPosition(), 11);

    // The typing goes on and the desk stops: the file has the whole text,
    // and the laptop's next save shows it there.
    QTest::keyClicks(editor, QStringLiteral(" report"));
    minutesPass(5);
    EXPECT_TRUE(desk->endSession());
    EXPECT_EQ(descriptions(), QStringList({QStringLiteral("Design"), QStringLiteral("Writing the report")}));
    EXPECT_TRUE(read().running.isEmpty());
    on(kLaptop);
    laptop->addExpense(QStringLiteral("2026-12-13"), QStringLiteral("Fonts"), QStringLiteral("20.00"), QString());
    EXPECT_TRUE(laptop->saveTheData());
    ASSERT_EQ(laptop->listbox1->ListCount(), 2);
    EXPECT_EQ(laptop->listbox1->Cell(1, col::Description), QStringLiteral("Writing the report"));

    // A description typed on the desk into a row the laptop then removes
    // is the desk's change of that row: the row stays in the project, once,
    // with the typed text, and the desk is told.
    on(kDesk);
    desk->listbox1->EditCell(0, col::Description);
    ASSERT_NE(desk->listbox1->ActiveCell(), nullptr);
    desk->listbox1->ActiveCell()->selectAll();
    QTest::keyClicks(desk->listbox1->ActiveCell(), QStringLiteral("Design and build"));
    on(kLaptop);
    laptop->listbox1->RemoveRow(0);
    EXPECT_TRUE(laptop->saveTheData());
    // The desk saves (its window loses the focus).
    on(kDesk);
    minutesPass(5);
    EXPECT_TRUE(desk->saveTheData());
    EXPECT_EQ(listed(), QStringList{kSite});
    EXPECT_EQ(descriptions(), QStringList({QStringLiteral("Design and build"), QStringLiteral("Writing the report")}));
    ASSERT_EQ(services().messages.size(), 1);
    EXPECT_TRUE(services().messageDetails.value(0).contains(
        QStringLiteral("the session of 2026-12-12 \"Design\": changed here (kept), removed elsewhere")))
        << services().messageDetails.value(0).toStdString();
}

// ---- what the user did here, held as what it is -----------------------------------------

namespace {

// "Acme - Site" at 60.00 an hour with the one-hour "Design" session and the
// "Fonts" expense of 20.00, both billed or neither.
void writeProjectWithExpense(const QString& path, bool billed)
{
    projectfile::ProjectData d = projectfile::readProjectFile(path, App::projectReadOptions());
    d.sessions.first().checked = billed;
    d.sessions.first().cells[col::Billed] = projectform::billedWordOf(billed);
    projectfile::Row fonts = totals::makeExpenseRow(QStringLiteral("2026-12-12"), QStringLiteral("Fonts"),
                                                    QStringLiteral("20.00"), QStringLiteral("0"));
    fonts.checked = billed;
    fonts.cells[sessionMath::itemCol::Billed] = projectform::billedWordOf(billed);
    d.expenses << fonts;
    ASSERT_TRUE(platform::writeLines(path, projectfile::writeProjectLines(d, App::projectWriteOptions())));
}

std::pair<logWindow*, logWindow*> TwoComputersOneProject::sessionAndExpenseOpenOnBoth()
{
    startAgain(QTime(10, 0));
    makeProject();
    writeProjectWithExpense(pathOf(kSite), false);
    logWindow* desk = openOn(kDesk);
    logWindow* laptop = openOn(kLaptop);
    services().messages.clear();
    services().messageDetails.clear();
    return {desk, laptop};
}

TwoComputersOneProject::DeskInvoice TwoComputersOneProject::deskInvoiceOfSessionAndExpense()
{
    const auto [desk, laptop] = sessionAndExpenseOpenOnBoth();
    on(kDesk);
    InvoiceWindow2* invoice = InvoiceWindow2::openFor(desk);
    EXPECT_NE(invoice, nullptr);
    return {desk, laptop, invoice};
}

// The row of a list whose cell in the column reads the text, -1 when none
// does.
int rowWith(const platform::ListBox* list, int column, const QString& text)
{
    for (int row = 0; row < list->ListCount(); ++row)
        if (list->Cell(row, column) == text)
            return row;
    return -1;
}

QStringList descriptionsOf(const QList<projectfile::Row>& rows)
{
    QStringList out;
    for (const projectfile::Row& r : rows)
        out << r.cells[col::Description];
    return out;
}

// The computer's session, started now, with its description typed.
void startDescribed(logWindow* w, const QString& description)
{
    w->startSession();
    if (QLineEdit* editor = w->listbox1->ActiveCell()) {
        editor->setText(description);
        w->listbox1->EndEdit(true);
    } else {
        w->listbox1->Cell(int(w->RunningIndex), col::Description, description);
    }
}

// A finished half hour of 12-12, 8:00 to 8:30 AM at 60.00, typed into the
// computer's sessions list, its totals following.
void addHalfHour(logWindow* w, const QString& description)
{
    w->listbox1->AddRow(QStringList{QStringLiteral("2026-12-12"), QStringLiteral("8:00 AM"), QStringLiteral("8:30 AM"),
                                    QStringLiteral("0"), QStringLiteral("0:30"), QStringLiteral("60.00"),
                                    QStringLiteral("30.00"), description, QStringLiteral("30"),
                                    QStringLiteral("notbilled")});
    w->recalcTotalMins2();
}

// A payment of today typed into the computer's payments list, its total
// following.
void addPayment(logWindow* w, const QString& description, const QString& amount)
{
    w->paymentBox->AddRow(QStringList{QStringLiteral("2026-12-13"), description, amount});
    w->doTotalPayments();
}

} // namespace

TEST_F(TwoComputersOneProject, ABilledMarkSetOrClearedHereStaysThroughTheOtherComputersSaveOfSomethingElse)
{
    struct Case {
        const char* name;
        bool expense;   // the expense's box, else the session's
        bool billedNow; // ticked, else cleared
        bool stop;      // the desk's next save is its Stop, else a save of a note
    };
    const Case cases[] = {
        {"a session ticked, then a save", false, true, false},
        {"a session ticked, then the Stop", false, true, true},
        {"a session cleared, then a save", false, false, false},
        {"a session cleared, then the Stop", false, false, true},
        {"an expense ticked, then a save", true, true, false},
        {"an expense ticked, then the Stop", true, true, true},
        {"an expense cleared, then a save", true, false, false},
        {"an expense cleared, then the Stop", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAgain(QTime(10, 0));
        makeProject();
        writeProjectWithExpense(pathOf(kSite), !c.billedNow);
        logWindow* desk = openOn(kDesk);
        logWindow* laptop = openOn(kLaptop);
        services().messages.clear();
        platform::ListBox* list = c.expense ? desk->exBox : desk->listbox1;
        const auto billedInFile = [&] {
            const projectfile::ProjectData d = read();
            return c.expense ? d.expenses.value(0).checked : d.sessions.value(0).checked;
        };

        // The desk (timing or not) sets the box by a click and saves.
        on(kDesk);
        if (c.stop) {
            desk->startSession();
            minutesPass(10);
        }
        list->CellCheck(0, 0, c.billedNow);
        ASSERT_TRUE(desk->saveTheData());
        ASSERT_EQ(billedInFile(), c.billedNow);

        // The laptop writes a note, which leaves both lists alone.
        on(kLaptop);
        laptop->notesFld->setPlainText(QStringLiteral("Noted on the laptop"));
        ASSERT_TRUE(laptop->saveTheData());

        // The desk's next save merges the note in; the one after it writes
        // the box as the user left it.
        on(kDesk);
        minutesPass(10);
        if (c.stop) {
            ASSERT_TRUE(desk->endSession());
        } else {
            addPayment(desk, QStringLiteral("Transfer"), QStringLiteral("100.00"));
            ASSERT_TRUE(desk->saveTheData());
        }
        EXPECT_EQ(list->CellCheck(0, 0), c.billedNow);
        EXPECT_EQ(billedInFile(), c.billedNow);
        desk->notesFld->setPlainText(QStringLiteral("Noted again on the desk"));
        ASSERT_TRUE(desk->saveTheData());
        EXPECT_EQ(list->CellCheck(0, 0), c.billedNow);
        EXPECT_EQ(billedInFile(), c.billedNow);
        EXPECT_EQ(read().notes, QStringLiteral("Noted again on the desk"));
        EXPECT_EQ(listed(), QStringList{kSite});
        EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
    }
}

TEST_F(TwoComputersOneProject, RowsChosenForRemovalWhileTimingGoAfterTheOtherComputerSaved)
{
    struct Case {
        const char* name;
        bool laptopTimes;     // the laptop times a session, else it adds one
        bool withOwnSession;  // the desk's own running row is chosen too
        bool cut;             // Cut, else Delete
    };
    const Case cases[] = {
        {"Delete of an old row, a session added there", false, false, false},
        {"Delete of an old row while both time", true, false, false},
        {"Delete of an old row and the session timed here, a session added there", false, true, false},
        {"Delete of an old row and the session timed here while both time", true, true, false},
        {"Cut of an old row and the session timed here while both time", true, true, true},
    };
    Globals::gShowDelWarning = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAgain(QTime(10, 0));
        const auto [desk, laptop] = openOnBoth();

        // The desk times; the laptop, timing or not, adds its session and
        // saves.
        on(kDesk);
        startDescribed(desk, QStringLiteral("Timed on the desk"));
        minutesPass(5);
        desk->AutoSaveTimer_Action();
        on(kLaptop);
        if (c.laptopTimes) {
            startDescribed(laptop, QStringLiteral("Timed on the laptop"));
            minutesPass(5);
            laptop->AutoSaveTimer_Action();
        } else {
            ASSERT_FALSE(laptop->SessionAddSession_Action());
            laptop->listbox1->Cell(laptop->listbox1->LastIndex(), col::Description,
                                   QStringLiteral("Added on the laptop"));
            ASSERT_TRUE(laptop->saveTheData());
        }
        const QString there = c.laptopTimes ? QStringLiteral("Timed on the laptop") : QStringLiteral("Added on the laptop");

        // On the desk the user chooses "Design" (and its own session) and
        // removes them: the Stop that comes first merges the laptop's row.
        on(kDesk);
        minutesPass(5);
        desk->PagePanel1->setValue(projectform::SessionsPage);
        desk->listbox1->ListIndex(rowWith(desk->listbox1, col::Description, QStringLiteral("Design")));
        if (c.withOwnSession)
            desk->listbox1->Selected(int(desk->RunningIndex), true);
        if (c.cut)
            ASSERT_TRUE(desk->SessionsCutSessions_Action());
        else
            desk->deleteSelectedRows();

        EXPECT_FALSE(desk->hasSession());
        const QStringList left = c.withOwnSession ? QStringList{there} : QStringList{QStringLiteral("Timed on the desk"), there};
        QStringList shown;
        for (int row = 0; row < desk->listbox1->ListCount(); ++row)
            shown << desk->listbox1->Cell(row, col::Description);
        EXPECT_EQ(shown, left);
        ASSERT_TRUE(desk->saveTheData());
        const projectfile::ProjectData d = read();
        EXPECT_EQ(descriptionsOf(d.sessions), left);
        if (!c.withOwnSession) // 10:00 to the Stop, at 10:10 or, with the laptop's five minutes, 10:15
            EXPECT_EQ(d.sessions.value(0).cells[col::Minutes].toStdString(), c.laptopTimes ? "15" : "10");
        // Only the laptop's session, if it times one, is marked as running.
        ASSERT_EQ(d.running.size(), c.laptopTimes ? 1 : 0);
        if (c.laptopTimes)
            EXPECT_EQ(d.running.first().mark.host, kLaptop.host);
        if (c.cut)
            EXPECT_EQ(sessionMath::sessionClipboardRows(Module1::gTheSessions).size(), 2);
        EXPECT_EQ(listed(), QStringList{kSite});
        EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
    }
}

TEST_F(TwoComputersOneProject, AnInvoiceLeavesASessionStillBeingTimedToALaterInvoice)
{
    struct Case {
        const char* name;
        bool here; // timed in the window the invoice is of, else on the other computer
    };
    const Case cases[] = {{"timed on the other computer", false}, {"timed in the invoice's own window", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAgain(QTime(10, 0));
        const auto [desk, laptop] = openOnBoth();
        logWindow* timing = c.here ? desk : laptop;
        const Computer& timer = c.here ? kDesk : kLaptop;
        const QString timed = QStringLiteral("Still being timed");
        const auto timeCharges = [&] {
            platform::RecordingGraphics g;
            invoiceModule::makeInvoice3(g, desk);
            QString line;
            for (const QString& t : g.texts())
                if (t.startsWith(QStringLiteral("Time Charges = ")))
                    line = t;
            return std::pair{g.texts().contains(timed), line};
        };

        // 10:00 the session starts; at 10:30 it is saved, booked so far, and
        // the desk's window takes in a session the other computer added.
        on(timer);
        startDescribed(timing, timed);
        on(c.here ? kLaptop : kDesk);
        logWindow* other = c.here ? laptop : desk;
        addHalfHour(other, QStringLiteral("Added"));
        ASSERT_TRUE(other->saveTheData());
        minutesPass(30);
        on(timer);
        timing->AutoSaveTimer_Action();
        on(kDesk);
        desk->notesFld->setPlainText(QStringLiteral("Invoiced"));
        ASSERT_TRUE(desk->saveTheData());
        ASSERT_EQ(desk->listbox1->ListCount(), 3);

        // The invoice charges the finished sessions only and lists no
        // session being timed; marking it billed leaves that session
        // unbilled.
        const auto [listedFirst, firstCharges] = timeCharges();
        EXPECT_FALSE(listedFirst);
        EXPECT_EQ(firstCharges.toStdString(), "Time Charges = $90.00");
        InvoiceWindow2* invoice = InvoiceWindow2::openFor(desk);
        ASSERT_NE(invoice, nullptr);
        invoice->markBilledSessions();
        invoice->close();
        const int row = rowWith(desk->listbox1, col::Description, timed);
        ASSERT_GE(row, 0);
        EXPECT_FALSE(desk->listbox1->CellCheck(row, 0));

        // It stops at 11:00 and is saved; the next invoice charges its
        // hour, once.
        stopsAt(timer, timing, QTime(11, 0));
        on(kDesk);
        desk->notesFld->setPlainText(QStringLiteral("Invoiced again"));
        ASSERT_TRUE(desk->saveTheData());
        const auto [listedNext, nextCharges] = timeCharges();
        EXPECT_TRUE(listedNext);
        EXPECT_EQ(nextCharges.toStdString(), "Time Charges = $60.00");
        EXPECT_EQ(listed(), QStringList{kSite});
        EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
    }
}

// The desk makes an invoice while the laptop times a session; the invoice
// goes out, then the laptop stops its session or adds an expense, and the
// desk saves a change of its own (a note, or the status its mail sets),
// which merges that row in. Checked as billed, the invoice bills the rows
// it listed and leaves the newer row to the next invoice.
TEST_F(TwoComputersOneProject, AnInvoiceBillsTheRowsItListedAndLeavesWhatTheOtherComputerAddedSinceToTheNext)
{
    struct Case {
        const char* name;
        bool stops; // the laptop stops the session it timed, else it adds an expense
        bool mail;  // the desk mails the invoice, whose status merges; else it copies it and saves a note
    };
    const Case cases[] = {
        {"the laptop stops its session, the desk saves a note", true, false},
        {"the laptop stops its session, the desk's mail sets the status", true, true},
        {"the laptop adds an expense, the desk saves a note", false, false},
        {"the laptop adds an expense, the desk's mail sets the status", false, true},
    };
    Globals::gAutoCheck = QStringLiteral("ask");
    Globals::gSetSent = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAgain(QTime(10, 0));
        const auto [desk, laptop] = openOnBoth();
        const QString newer = c.stops ? QStringLiteral("Timed on the laptop") : QStringLiteral("Fonts");
        on(kLaptop);
        if (c.stops) {
            startDescribed(laptop, newer);
            minutesPass(10);
            laptop->AutoSaveTimer_Action();
        }
        on(kDesk);
        desk->notesFld->setPlainText(QStringLiteral("Before the invoice"));
        ASSERT_TRUE(desk->saveTheData());

        // The desk's invoice lists "Design", and goes out.
        InvoiceWindow2* invoice = InvoiceWindow2::openFor(desk);
        ASSERT_NE(invoice, nullptr);
        const auto listedNow = [&] {
            platform::RecordingGraphics g;
            invoiceModule::makeInvoice3(g, desk);
            return g.texts();
        };
        ASSERT_TRUE(listedNow().contains(QStringLiteral("Design")));
        // The window says which session the project's Grand Total counts
        // and the invoice does not.
        const QString timedThere =
            QStringLiteral("Not on this invoice: the session being timed on the computer \"laptop\" since 10:00 AM.");
        EXPECT_EQ(invoice->notListedText(), c.stops ? timedThere : QString());
        EXPECT_TRUE(invoice->notListedFld->toolTip().startsWith(c.stops ? timedThere : QString()));
        if (!c.mail)
            invoice->copyInvoice();

        // Meanwhile on the laptop.
        on(kLaptop);
        minutesPass(31);
        if (c.stops) {
            ASSERT_TRUE(laptop->endSession());
        } else {
            laptop->addExpense(QStringLiteral("2026-12-13"), newer, QStringLiteral("25.00"), QStringLiteral("0"));
            ASSERT_TRUE(laptop->saveTheData());
        }

        // The desk's own change merges the laptop's row in.
        on(kDesk);
        if (c.mail) {
            services().textAnswers.enqueue(QStringLiteral("ann@acme.test"));
            invoice->doLegacyPDF_JPEG();
            ASSERT_EQ(services().mails.size(), 1);
            services().mails.clear();
            EXPECT_EQ(read().status, QStringLiteral("Invoice Sent"));
        } else {
            desk->notesFld->setPlainText(QStringLiteral("Invoiced"));
            ASSERT_TRUE(desk->saveTheData());
        }
        platform::ListBox* list = c.stops ? desk->listbox1 : desk->exBox;
        const int column = c.stops ? col::Description : sessionMath::itemCol::Description;
        const int row = rowWith(list, column, newer);
        ASSERT_GE(row, 0);
        EXPECT_FALSE(listedNow().contains(newer));
        EXPECT_EQ(invoice->notListedText(), c.stops ? QStringLiteral("Not on this invoice: 1 session newer than the invoice.")
                                                    : QStringLiteral("Not on this invoice: 1 expense newer than the invoice."));

        services().messages.clear();
        services().answers.enqueue(2); // Check
        ASSERT_TRUE(invoice->close());
        EXPECT_TRUE(desk->listbox1->CellCheck(rowWith(desk->listbox1, col::Description, QStringLiteral("Design")), 0));
        EXPECT_FALSE(list->CellCheck(rowWith(list, column, newer), 0));
        const projectfile::ProjectData d = read();
        for (const projectfile::Row& r : c.stops ? d.sessions : d.expenses)
            EXPECT_EQ(r.checked, r.cells[column] != newer) << r.cells[column].toStdString();
        EXPECT_EQ(listed(), QStringList{kSite});
        EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
    }
}

// A row the invoice listed that the other computer changed or removed after
// the invoice went out is told, and never billed in its new form; one
// changed before the invoice went out is billed as it went out.
TEST_F(TwoComputersOneProject, ARowTheInvoiceListedThatTheOtherComputerChangedSinceItWentOutIsToldNotBilled)
{
    struct Case {
        const char* name;
        bool remove;      // the laptop removes the expense, else it makes it 25.00
        bool beforeItWent; // the change comes before the invoice goes out
        const char* told; // the detail's start; "" for no message
    };
    const Case cases[] = {
        {"changed after it went out", false, false,
         "Changed since the invoice went out: the expense \"Fonts\" of 2026-12-12: charged 20.00, now 25.00."},
        {"removed after it went out", true, false, "Removed from the project since the invoice went out: the expense \"Fonts\""},
        {"changed before it went out", false, true, ""},
    };
    Globals::gAutoCheck = QStringLiteral("ask");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [desk, laptop, invoice] = deskInvoiceOfSessionAndExpense();
        ASSERT_NE(invoice, nullptr);
        const auto laptopChanges = [&] {
            on(kLaptop);
            const int fonts = rowWith(laptop->exBox, sessionMath::itemCol::Description, QStringLiteral("Fonts"));
            ASSERT_GE(fonts, 0);
            if (c.remove) {
                laptop->PagePanel1->setValue(projectform::ExpensesPage);
                laptop->exBox->ListIndex(fonts);
                laptop->deleteSelectedRows();
            } else {
                laptop->exBox->Cell(fonts, sessionMath::itemCol::Amount, QStringLiteral("25.00"));
                laptop->exBox_CellLostFocus(fonts, sessionMath::itemCol::Amount);
            }
            ASSERT_TRUE(laptop->saveTheData());
            on(kDesk);
            desk->notesFld->setPlainText(QStringLiteral("Merged"));
            ASSERT_TRUE(desk->saveTheData());
        };
        if (c.beforeItWent)
            laptopChanges();
        invoice->copyInvoice();
        if (!c.beforeItWent)
            laptopChanges();
        const int fonts = rowWith(desk->exBox, sessionMath::itemCol::Description, QStringLiteral("Fonts"));
        ASSERT_EQ(fonts >= 0, !c.remove);
        if (!c.remove)
            ASSERT_EQ(desk->exBox->Cell(fonts, sessionMath::itemCol::Amount), QStringLiteral("25.00"));

        services().messages.clear();
        services().messageDetails.clear();
        services().answers.enqueue(2); // Check
        ASSERT_TRUE(invoice->close());
        const projectfile::ProjectData d = read();
        EXPECT_TRUE(d.sessions.value(0).checked);
        if (!c.remove)
            EXPECT_EQ(d.expenses.value(0).checked, c.beforeItWent);
        if (*c.told == 0) {
            EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
        } else {
            ASSERT_EQ(services().messages, QStringList{QStringLiteral("One item of the invoice was not checked as billed.")});
            EXPECT_TRUE(services().messageDetails.value(0).startsWith(QString::fromUtf8(c.told)))
                << services().messageDetails.value(0).toStdString();
        }
        EXPECT_EQ(listed(), QStringList{kSite});
    }
}

// A row the desk's invoice listed gets a note, a category or a typo fixed,
// on the desk or on the laptop, before the invoice goes out or after; each
// computer's next save merges the other's work in. Check on the desk bills
// the row, tells nothing, and the next invoice does not charge it; the
// change stays.
TEST_F(TwoComputersOneProject, ANoteACategoryOrATypoFixedHereOrThereLeavesAListedRowBilled)
{
    namespace itemCol = sessionMath::itemCol;
    struct Change {
        const char* name;
        std::function<void(logWindow*)> make;
        std::function<bool(const projectfile::ProjectData&)> kept;
    };
    const QString note = QStringLiteral("Client asked for a second colour scheme");
    const Change changes[] = {
        {"a session's note typed",
         [&](logWindow* w) {
             w->listbox1->ListIndex(0);
             w->sessionsFld->setPlainText(note);
         },
         [&](const projectfile::ProjectData& d) { return d.sessions.value(0).cells.value(col::Notes) == note; }},
        {"a category picked",
         [](logWindow* w) {
             w->CategoryPop->addItem(QStringLiteral("Admin"));
             w->listbox1->ListIndex(0);
             w->CategoryPop->setCurrentIndex(w->CategoryPop->count() - 1);
         },
         [](const projectfile::ProjectData& d) {
             return d.sessions.value(0).cells.value(col::Category) == QStringLiteral("Admin");
         }},
        {"a session's typo fixed",
         [](logWindow* w) {
             w->listbox1->Cell(0, col::Description, QStringLiteral("Design work"));
             w->listbox1_CellLostFocus(0, col::Description);
         },
         [](const projectfile::ProjectData& d) {
             return d.sessions.value(0).cells.value(col::Description) == QStringLiteral("Design work");
         }},
        {"an expense's typo fixed",
         [](logWindow* w) {
             w->exBox->Cell(0, itemCol::Description, QStringLiteral("Font licences"));
             w->exBox_CellLostFocus(0, itemCol::Description);
         },
         [](const projectfile::ProjectData& d) {
             return d.expenses.value(0).cells.value(itemCol::Description) == QStringLiteral("Font licences");
         }},
    };
    Globals::gAutoCheck = QStringLiteral("ask");
    for (const Change& change : changes)
        for (const bool onLaptop : {false, true})
            for (const bool afterItWent : {false, true}) {
                SCOPED_TRACE(std::string(change.name) + (onLaptop ? ", on the laptop" : ", on the desk")
                             + (afterItWent ? ", after the invoice went out" : ", before it went out"));
                const auto [desk, laptop, invoice] = deskInvoiceOfSessionAndExpense();
                ASSERT_NE(invoice, nullptr);
                // The change, saved where it is made; then the other
                // computer saves the project's notes, merging the change in;
                // the desk's next save merges what it does not hold.
                const auto changed = [&] {
                    logWindow* there = onLaptop ? laptop : desk;
                    logWindow* other = onLaptop ? desk : laptop;
                    on(onLaptop ? kLaptop : kDesk);
                    change.make(there);
                    ASSERT_TRUE(there->saveTheData());
                    on(onLaptop ? kDesk : kLaptop);
                    other->notesFld->setPlainText(QStringLiteral("Noted meanwhile"));
                    ASSERT_TRUE(other->saveTheData());
                    on(kDesk);
                    ASSERT_TRUE(desk->saveTheData());
                };
                if (!afterItWent)
                    changed();
                invoice->copyInvoice();
                if (afterItWent)
                    changed();
                EXPECT_EQ(invoice->notListedText(), QString());

                services().messages.clear();
                services().answers.enqueue(2); // Check
                ASSERT_TRUE(invoice->close());
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                EXPECT_TRUE(services().messages.isEmpty()) << services().messageDetails.join(u'\n').toStdString();
                EXPECT_TRUE(desk->listbox1->CellCheck(0, 0));
                EXPECT_TRUE(desk->exBox->CellCheck(0, 0));
                on(kLaptop);
                ASSERT_TRUE(laptop->saveTheData());
                const projectfile::ProjectData d = theOneProjectUntold();
                ASSERT_EQ(d.sessions.size(), 1);
                ASSERT_EQ(d.expenses.size(), 1);
                EXPECT_TRUE(d.sessions.first().checked);
                EXPECT_TRUE(d.expenses.first().checked);
                EXPECT_TRUE(change.kept(d));

                // The next invoice charges neither row again.
                on(kDesk);
                ASSERT_NE(InvoiceWindow2::openFor(desk), nullptr);
                platform::RecordingGraphics g;
                invoiceModule::makeInvoice3(g, desk);
                EXPECT_TRUE(g.texts().contains(QStringLiteral("Amount Due = $0.00"))) << g.texts().join(u'|').toStdString();
                services().answers.enqueue(0); // Don't Check
                ASSERT_TRUE(InvoiceWindow2::instance()->close());
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
}

// A listed row the desk deletes by mistake and takes back with Undo Delete,
// with an autosave between and the laptop's save of something else merged
// in, is the invoice's row: the invoice lists it, Check bills it without a
// word, and the project holds it once.
TEST_F(TwoComputersOneProject, ARowDeletedAndTakenBackWithAMergeBetweenIsTheInvoicesRow)
{
    Globals::gAutoCheck = QStringLiteral("ask");
    Globals::gShowDelWarning = false;
    for (const bool session : {false, true})
        for (const bool afterItWent : {false, true}) {
            SCOPED_TRACE(std::string(session ? "the session" : "the expense")
                         + (afterItWent ? ", after the invoice went out" : ", before it went out"));
            const auto [desk, laptop, invoice] = deskInvoiceOfSessionAndExpense();
            ASSERT_NE(invoice, nullptr);
            platform::ListBox* list = session ? desk->listbox1 : desk->exBox;
            const auto slip = [&] {
                on(kDesk);
                desk->PagePanel1->setValue(session ? projectform::SessionsPage : projectform::ExpensesPage);
                list->ListIndex(0);
                desk->deleteSelectedRows();
                ASSERT_EQ(list->ListCount(), 0);
                desk->AutoSaveTimer_Action();
                on(kLaptop);
                laptop->notesFld->setPlainText(QStringLiteral("Noted meanwhile"));
                ASSERT_TRUE(laptop->saveTheData());
                on(kDesk);
                desk->EditUndo_Action();
                ASSERT_EQ(list->ListCount(), 1);
                ASSERT_TRUE(desk->saveTheData());
            };
            if (!afterItWent)
                slip();
            invoice->copyInvoice();
            if (afterItWent)
                slip();
            platform::RecordingGraphics g;
            invoiceModule::makeInvoice3(g, desk);
            EXPECT_TRUE(g.texts().contains(session ? QStringLiteral("Design") : QStringLiteral("Fonts")));
            EXPECT_EQ(invoice->notListedText(), QString());

            services().messages.clear();
            services().answers.enqueue(2); // Check
            ASSERT_TRUE(invoice->close());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(services().messages.isEmpty()) << services().messageDetails.join(u'\n').toStdString();
            on(kLaptop);
            ASSERT_TRUE(laptop->saveTheData());
            const projectfile::ProjectData d = theOneProjectUntold();
            ASSERT_EQ(d.sessions.size(), 1);
            ASSERT_EQ(d.expenses.size(), 1);
            EXPECT_TRUE(d.sessions.first().checked);
            EXPECT_TRUE(d.expenses.first().checked);
            EXPECT_EQ(read().notes, QStringLiteral("Noted meanwhile"));
        }
}

// Two and three computers time, stop, type sessions, add expenses, sort
// and save, while one of them now and then makes an invoice, sends it out
// and closes it, checking its items as billed or not. Every drawing of an
// invoice lists the rows it listed when made (those still unbilled), and
// no other; a row is billed only if an invoice listed it and the user
// checked that invoice's items, and every such row is billed, in the
// invoice's window at once and in the one project at the end. Now and then
// a computer also works on rows in ways that change no charge: it types a
// session's note, picks its category or fixes a typo in a session's or an
// expense's description (of a row it made, saved at once and merged
// everywhere), or deletes a row by mistake and takes it back with Undo
// Delete (an autosave between or not). A listed row stays the invoice's
// through all of it, and the invoice's bar calls newer exactly the unbilled
// rows it does not list. More rounds by hand: HOURVANE_INVOICE_ROUNDS=300.
TEST_F(TwoComputersOneProject, RandomInvoicesAmongTimingMergesAndSortsBillExactlyTheRowsTheyListed)
{
    const int asked = qEnvironmentVariableIntValue("HOURVANE_INVOICE_ROUNDS");
    const int rounds = asked > 0 ? asked : 6;
    Globals::gAutoCheck = QStringLiteral("ask");
    Globals::gShowDelWarning = false;
    namespace itemCol = sessionMath::itemCol;
    // A row is known by the description it was made with ("desk 3"),
    // whatever typo fix was appended since ("desk 3 (fixed)").
    const auto stemOf = [](const QString& description) { return description.section(QStringLiteral(" ("), 0, 0); };
    for (int round = 0; round < rounds; ++round) {
        const unsigned seed = 10500u + unsigned(round);
        std::mt19937 random(seed);
        const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        // The work on rows draws from a stream of its own: the rest of a
        // round is drawn as it is without it.
        std::mt19937 rowWork(seed ^ 0x5eedu);
        const auto pickWork = [&rowWork](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(rowWork);
        };
        const int count = 2 + round % 2;
        SCOPED_TRACE(QStringLiteral("seed %1, %2 computers").arg(seed).arg(count).toStdString());
        startAgain(QTime(8, 0));
        makeProject();
        const QList<logWindow*> windows = openOnComputers(count);
        for (logWindow* w : windows)
            w->CategoryPop->addItems({QStringLiteral("Admin"), QStringLiteral("Travel")});
        QList<bool> timing(count, false);
        int made = 0;
        int noted = 0;
        const auto newName = [&](int k) { return QStringLiteral("%1 %2").arg(kComputers[k].host).arg(++made); };
        // Every row's description, each once; the rows checked as billed.
        const auto descriptions = [](const logWindow* w) {
            QList<std::pair<QString, bool>> rows;
            for (int row = 0; row < w->listbox1->ListCount(); ++row)
                rows.append({w->listbox1->Cell(row, col::Description), w->listbox1->CellCheck(row, 0)});
            for (int row = 0; row < w->exBox->ListCount(); ++row)
                rows.append({w->exBox->Cell(row, sessionMath::itemCol::Description), w->exBox->CellCheck(row, 0)});
            return rows;
        };
        std::set<QString> billed; // rows listed by an invoice checked as billed
        int invoiceOn = -1;       // the computer whose invoice is open
        std::set<QString> listedByIt;
        const auto drawnNow = [&](logWindow* w) {
            platform::RecordingGraphics g;
            invoiceModule::makeInvoice3(g, w);
            std::set<QString> rows;
            for (const auto& [d, b] : descriptions(w))
                if (g.texts().contains(d))
                    rows.insert(stemOf(d));
            return rows;
        };
        // A drawing of the open invoice lists what it listed when made, but
        // for a row billed since (by an earlier invoice, merged in); its bar
        // calls newer each unbilled row it does not list, but one being
        // timed.
        const auto expectListedAsMade = [&](logWindow* w) {
            const std::set<QString> drawn = drawnNow(w);
            for (const auto& [d, isBilled] : descriptions(w)) {
                SCOPED_TRACE(d.toStdString());
                EXPECT_EQ(drawn.count(stemOf(d)) == 1, listedByIt.count(stemOf(d)) == 1 && !isBilled);
            }
            const QList<int> timed = w->rowsBeingTimed();
            const auto newer = [&](const platform::ListBox* list, int column) {
                int n = 0;
                for (int row = 0; row < list->ListCount(); ++row)
                    n += !list->CellCheck(row, 0) && !(list == w->listbox1 && timed.contains(row))
                         && listedByIt.count(stemOf(list->Cell(row, column))) == 0;
                return n;
            };
            const invoiceModule::NotListed left = invoiceModule::notListed(*w, invoiceModule::openInvoiceRows(w));
            EXPECT_EQ(left.newer[0], newer(w->listbox1, col::Description));
            EXPECT_EQ(left.newer[1], newer(w->exBox, itemCol::Description));
        };
        // A computer's window takes in what the file holds: with a payment
        // received (a row of its own, which no other computer changes but to
        // bill it), it has something to save, so its save merges (a window
        // with nothing to save reads nothing).
        int received = 0;
        const auto takesInTheFile = [&](int k) {
            onComputer(k);
            ++received;
            addPayment(windows[k], QStringLiteral("Received %1").arg(received), QStringLiteral("%1.00").arg(received));
            ASSERT_TRUE(windows[k]->saveTheData());
        };
        // A computer works on one of its rows (any row, for a deletion
        // taken back), saves, and every other computer takes the work in.
        // Every computer takes in the file first: a row billed elsewhere
        // since a window last read, and changed now, would be two changes
        // to it at once, which the merge does not pair with the row it was.
        const auto worksOnARow = [&] {
            const int e = pickWork(0, count - 1);
            logWindow* w = windows[e];
            for (int k = 0; k < count; ++k)
                takesInTheFile(k);
            onComputer(e);
            const int work = pickWork(0, 4); // a note, a category, a typo in a session, in an expense, a deletion
            const bool sessions = work <= 2 || (work == 4 && pickWork(0, 1) == 0);
            platform::ListBox* list = sessions ? w->listbox1 : w->exBox;
            const int column = sessions ? int(col::Description) : int(itemCol::Description);
            const QList<int> timed = w->rowsBeingTimed();
            QList<int> rows;
            for (int row = 0; row < list->ListCount(); ++row)
                if (!(sessions && timed.contains(row))
                    && (work == 4 || list->Cell(row, column).startsWith(kComputers[e].host + u' ')))
                    rows << row;
            // A session is deleted only while none is timed here: Delete
            // stops the session being timed.
            if (rows.isEmpty() || (work == 4 && sessions && timing[e]))
                return;
            const int row = rows.at(pickWork(0, int(rows.size()) - 1));
            SCOPED_TRACE(QStringLiteral("%1 works on %2 (%3)").arg(kComputers[e].host, list->Cell(row, column)).arg(work).toStdString());
            switch (work) {
            case 0:
                w->listbox1->ListIndex(row);
                w->sessionsFld->setPlainText(QStringLiteral("Note %1").arg(++noted));
                break;
            case 1:
                w->listbox1->ListIndex(row);
                w->CategoryPop->setCurrentIndex(
                    w->CategoryPop->findText(pickWork(0, 1) == 0 ? QStringLiteral("Admin") : QStringLiteral("Travel")));
                break;
            case 2:
            case 3: {
                // The typo fixed, or a fix taken back (the description short
                // enough to stand on one line of the invoice).
                const QString was = list->Cell(row, column);
                list->Cell(row, column, was == stemOf(was) ? was + QStringLiteral(" (fixed)") : stemOf(was));
                if (sessions)
                    w->listbox1_CellLostFocus(row, column);
                else
                    w->exBox_CellLostFocus(row, column);
                break;
            }
            default: {
                w->PagePanel1->setValue(sessions ? projectform::SessionsPage : projectform::ExpensesPage);
                list->ListIndex(row);
                const QString description = list->Cell(row, column);
                w->deleteSelectedRows();
                ASSERT_LT(rowWith(list, column, description), 0);
                if (pickWork(0, 1) == 0)
                    w->AutoSaveTimer_Action();
                w->EditUndo_Action();
                ASSERT_GE(rowWith(list, column, description), 0);
                break;
            }
            }
            ASSERT_TRUE(w->saveTheData());
            for (int other = 0; other < count; ++other)
                if (other != e)
                    takesInTheFile(other);
        };

        for (int step = 0; step < 60; ++step) {
            const int action = pick(0, 9);
            // The invoice is sent out and closed where it is open.
            const int k = (action == 6 || action == 7) && invoiceOn >= 0 ? invoiceOn : pick(0, count - 1);
            logWindow* w = windows[k];
            onComputer(k);
            switch (action) {
            case 0: // start or stop
                if (!timing[k])
                    startDescribed(w, newName(k));
                else
                    ASSERT_TRUE(w->endSession());
                timing[k] = !timing[k];
                minutesPass(1);
                break;
            case 1: { // a session typed in, finished
                const int day = 1 + made % 28;
                w->listbox1->AddRow(QStringList{QStringLiteral("2026-11-%1").arg(day, 2, 10, QLatin1Char('0')),
                                                QStringLiteral("8:00 AM"), QStringLiteral("8:30 AM"),
                                                QStringLiteral("0"), QStringLiteral("0:30"), QStringLiteral("60.00"),
                                                QStringLiteral("30.00"), newName(k), QStringLiteral("30"),
                                                QStringLiteral("notbilled")});
                w->recalcTotalMins2();
                break;
            }
            case 2: {
                // Of an amount of its own: the test tells rows by their
                // description, and of two expenses alike but for it, one
                // renamed in the save that adds the other, the merge cannot
                // tell which is which (an invoice charges the same either
                // way).
                const QString name = newName(k);
                w->addExpense(QStringLiteral("2026-12-13"), name, QStringLiteral("%1.00").arg(10 + made),
                              QStringLiteral("0"));
                break;
            }
            case 3: // sorted by a heading (refused while a session runs there)
                w->listbox1->PressHeader(pick(0, 1) == 0 ? col::Description : col::Date);
                w->exBox->PressHeader(sessionMath::itemCol::Description);
                break;
            case 4:
                ASSERT_TRUE(w->saveTheData());
                break;
            case 5:
                w->AutoSaveTimer_Action();
                break;
            case 6:
            case 7: { // the invoice: made, sent out, or closed
                if (invoiceOn < 0) {
                    ASSERT_NE(InvoiceWindow2::openFor(w), nullptr);
                    invoiceOn = k;
                    listedByIt = drawnNow(w);
                    break;
                }
                InvoiceWindow2* invoice = InvoiceWindow2::instance();
                ASSERT_NE(invoice, nullptr);
                expectListedAsMade(w);
                if (pick(0, 1) == 0) {
                    invoice->copyInvoice();
                    services().messages.clear();
                    break;
                }
                const bool check = pick(0, 2) > 0;
                services().answers.enqueue(check ? 2 : 0);
                ASSERT_TRUE(invoice->close());
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                if (check)
                    billed.insert(listedByIt.cbegin(), listedByIt.cend());
                invoiceOn = -1;
                // At once in its window: what it listed is billed, and
                // nothing it did not list but what earlier invoices did.
                for (const auto& [d, isBilled] : descriptions(w)) {
                    SCOPED_TRACE(d.toStdString());
                    if (check && listedByIt.count(stemOf(d)) == 1)
                        EXPECT_TRUE(isBilled);
                    if (isBilled)
                        EXPECT_EQ(billed.count(stemOf(d)), 1u);
                }
                break;
            }
            default:
                minutesPass(pick(1, 10));
                break;
            }
            if (pickWork(0, 3) == 0)
                worksOnARow();
        }
        if (invoiceOn >= 0) {
            services().answers.enqueue(0);
            ASSERT_TRUE(InvoiceWindow2::instance()->close());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Every computer stops and saves, twice round, so that the file
        // holds what all did.
        for (int k = 0; k < count; ++k) {
            onComputer(k);
            if (timing[k])
                ASSERT_TRUE(windows[k]->endSession());
            minutesPass(1);
        }
        eachSaves(windows);
        eachSaves(windows);
        const projectfile::ProjectData d = theOneProjectUntold();
        std::set<QString> seen;
        for (const QList<projectfile::Row>* rows : {&d.sessions, &d.expenses}) {
            const int column = rows == &d.sessions ? int(col::Description) : int(sessionMath::itemCol::Description);
            for (const projectfile::Row& r : *rows) {
                const QString name = stemOf(r.cells[column]);
                SCOPED_TRACE(name.toStdString());
                EXPECT_TRUE(seen.insert(name).second) << "in the file twice";
                EXPECT_EQ(r.checked, billed.count(name) == 1);
            }
        }
    }
}

TEST_F(TwoComputersOneProject, RandomWorkOnTwoAndThreeComputersKeepsEveryMarkRemovalAndMinute)
{
    // Each computer starts and stops sessions, adds expenses and payments,
    // ticks and clears billed boxes, deletes sessions while timing or not,
    // and saves now and then, on rows of its own (changes of one row on two
    // computers are conflicts, told, which is another test's matter). More
    // rounds by hand: HOURVANE_WINDOW_ROUNDS=200.
    const int asked = qEnvironmentVariableIntValue("HOURVANE_WINDOW_ROUNDS");
    const int rounds = asked > 0 ? asked : 6;
    Globals::gShowDelWarning = false;
    // A row by its description: a session or an expense, or a payment.
    enum Kind { Session, Expense, Payment };
    struct Expected {
        Kind kind = Session;
        int owner = -1;
        bool billed = false;
        bool removed = false;
        qint64 minutes = 60; // a session's; -1 while it is timed
    };
    for (int round = 0; round < rounds; ++round) {
        const unsigned seed = 9800u + unsigned(round);
        std::mt19937 random(seed);
        const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        const int count = 2 + round % 2;
        SCOPED_TRACE(QStringLiteral("seed %1, %2 computers").arg(seed).arg(count).toStdString());
        startAgain(QTime(8, 0));

        // Four sessions of an hour, each a computer's to work on, and one
        // none works on (a project all of whose rows that a window saw were
        // removed elsewhere is taken for another one: not this test's
        // matter).
        QMap<QString, Expected> expected;
        {
            makeProject();
            projectfile::ProjectData d = read();
            projectfile::Row r = d.sessions.first();
            r.cells[col::Date] = QStringLiteral("2026-11-30");
            r.cells[col::Description] = QStringLiteral("Kept");
            d.sessions = {r};
            expected.insert(r.cells[col::Description], {});
            for (int i = 0; i < 4; ++i) {
                r.cells[col::Date] = QStringLiteral("2026-12-0%1").arg(i + 1);
                r.cells[col::Description] = QStringLiteral("Old %1").arg(i + 1);
                d.sessions << r;
                expected.insert(r.cells[col::Description], {Session, i % count});
            }
            ASSERT_TRUE(platform::writeLines(pathOf(kSite), projectfile::writeProjectLines(d, App::projectWriteOptions())));
        }
        const QList<logWindow*> windows = openOnComputers(count);
        QList<QString> timing(count); // the description of the session each times
        QList<QDateTime> startedAt(count);
        int made = 0;
        const auto newName = [&](int k) { return QStringLiteral("%1 %2").arg(kComputers[k].host).arg(++made); };
        const auto stopped = [&](int k) {
            if (!timing[k].isEmpty() && !expected[timing[k]].removed)
                expected[timing[k]].minutes = startedAt[k].secsTo(fakeServices().clock) / 60;
            timing[k].clear();
        };
        // The rows a computer may work on in a list of its window: its own,
        // there, and not the session it times.
        const auto ownRows = [&](int k, platform::ListBox* list, int column) {
            QList<int> rows;
            for (int row = 0; row < list->ListCount(); ++row) {
                const QString d = list->Cell(row, column);
                if (expected.contains(d) && expected[d].owner == k && !expected[d].removed && d != timing[k])
                    rows << row;
            }
            return rows;
        };
        const auto tickOne = [&](platform::ListBox* list, const QList<int>& rows, int column) {
            if (rows.isEmpty())
                return;
            const int row = rows.at(pick(0, int(rows.size()) - 1));
            Expected& e = expected[list->Cell(row, column)];
            e.billed = !list->CellCheck(row, 0);
            list->CellCheck(row, 0, e.billed);
        };

        for (int step = 0; step < 40; ++step) {
            const int k = pick(0, count - 1);
            logWindow* w = windows[k];
            onComputer(k);
            switch (pick(0, 8)) {
            case 0: // start or stop
                if (timing[k].isEmpty()) {
                    timing[k] = newName(k);
                    startedAt[k] = fakeServices().clock;
                    expected.insert(timing[k], {Session, k, false, false, -1});
                    startDescribed(w, timing[k]);
                } else {
                    ASSERT_TRUE(w->endSession());
                    stopped(k);
                }
                minutesPass(1);
                break;
            case 1: // a session's billed box ticked or cleared
                tickOne(w->listbox1, ownRows(k, w->listbox1, col::Description), col::Description);
                break;
            case 2: // an expense's
                tickOne(w->exBox, ownRows(k, w->exBox, sessionMath::itemCol::Description),
                        sessionMath::itemCol::Description);
                break;
            case 3: { // sessions deleted, the one timed here among them or not
                QList<int> rows = ownRows(k, w->listbox1, col::Description);
                if (!timing[k].isEmpty() && pick(0, 2) == 0)
                    rows << rowWith(w->listbox1, col::Description, timing[k]);
                if (rows.isEmpty())
                    break;
                w->PagePanel1->setValue(projectform::SessionsPage);
                w->listbox1->ListIndex(-1);
                for (int i = pick(1, 2); i > 0 && !rows.isEmpty(); --i) {
                    const int row = rows.takeAt(pick(0, int(rows.size()) - 1));
                    w->listbox1->Selected(row, true);
                    expected[w->listbox1->Cell(row, col::Description)].removed = true;
                }
                w->deleteSelectedRows(); // stops the session timed here
                stopped(k);
                break;
            }
            case 4: { // an expense or a payment added: a change of that list alone
                const QString name = newName(k);
                if (pick(0, 1) == 0) {
                    w->addExpense(QStringLiteral("2026-12-13"), name, QStringLiteral("10.00"), QStringLiteral("0"));
                    expected.insert(name, {Expense, k});
                } else {
                    addPayment(w, name, QStringLiteral("10.00"));
                    expected.insert(name, {Payment, k});
                }
                break;
            }
            case 5:
                ASSERT_TRUE(w->saveTheData());
                break;
            case 6:
                w->AutoSaveTimer_Action();
                break;
            default:
                minutesPass(pick(1, 10));
                break;
            }
        }
        // Every computer stops and saves.
        for (int k = 0; k < count; ++k) {
            onComputer(k);
            if (!timing[k].isEmpty()) {
                ASSERT_TRUE(windows[k]->endSession());
                stopped(k);
            }
            minutesPass(1);
        }
        eachSaves(windows);

        // One project; each row in it once, as its computer left it.
        const projectfile::ProjectData d = theOneProjectUntold();
        QMap<QString, Expected> found;
        const auto take = [&](const QList<projectfile::Row>& rows, Kind kind, int column) {
            for (const projectfile::Row& r : rows) {
                const QString name = r.cells[column];
                EXPECT_FALSE(found.contains(name)) << name.toStdString() << " is in the file twice";
                found.insert(name, {kind, -1, r.checked, false,
                                    kind == Session ? r.cells[col::Minutes].toLongLong() : 60});
            }
        };
        take(d.sessions, Session, col::Description);
        take(d.expenses, Expense, sessionMath::itemCol::Description);
        take(d.payments, Payment, sessionMath::itemCol::Description);
        for (auto e = expected.cbegin(); e != expected.cend(); ++e) {
            SCOPED_TRACE(e.key().toStdString());
            EXPECT_EQ(found.contains(e.key()), !e->removed);
            if (e->removed || !found.contains(e.key()))
                continue;
            const Expected& f = found[e.key()];
            EXPECT_EQ(f.kind, e->kind);
            EXPECT_EQ(f.billed, e->billed);
            EXPECT_EQ(f.minutes, e->minutes);
        }
        EXPECT_EQ(found.size(), std::count_if(expected.cbegin(), expected.cend(), [](const Expected& e) { return !e.removed; }));
    }
}

TEST_F(TwoComputersOneProject, ATimeTypedIntoANewRowKeepsADateGivenHereOrThereThroughAMerge)
{
    // Just after midnight the desk adds a session; before a Time is typed
    // into it, a merge refills the desk's list. A date the user gave the
    // row, here or on the laptop, stays; a row still dated by default
    // takes the day its Start lies in.
    enum Dated { ByDefault, Here, OnTheLaptop };
    const struct {
        const char* name;
        Dated dated;
        const char* date; // the row's date once the Time is typed
    } cases[] = {
        {"dated by default", ByDefault, "2026-12-12"},
        {"dated here", Here, "2026-12-11"},
        {"dated on the laptop", OnTheLaptop, "2026-12-10"},
    };
    const QString added = QStringLiteral("Added on the desk");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAgain(QTime(0, 30));
        const auto [desk, laptop] = openOnBoth();
        const auto typeDate = [](logWindow* w, int row, const char* date) {
            ASSERT_GE(row, 0);
            w->listbox1->Cell(row, col::Date, QString::fromLatin1(date));
            w->listbox1_CellLostFocus(row, col::Date);
        };

        // The desk adds the session, and another after it (both sides keep
        // that one as it is, so the merge knows the first for the row the
        // laptop may date).
        on(kDesk);
        for (const QString& description : {added, QStringLiteral("Added after it")}) {
            desk->SessionAddSession_Action();
            desk->listbox1->Cell(desk->listbox1->LastIndex(), col::Description, description);
        }
        if (c.dated == Here)
            typeDate(desk, rowWith(desk->listbox1, col::Description, added), c.date);
        ASSERT_TRUE(desk->saveTheData());

        // The laptop takes the desk's rows in, dates the first or not, adds
        // a session of its own and saves; the desk's next save (of a
        // payment) merges all that.
        on(kLaptop);
        laptop->notesFld->setPlainText(QStringLiteral("Noted on the laptop"));
        ASSERT_TRUE(laptop->saveTheData());
        if (c.dated == OnTheLaptop)
            typeDate(laptop, rowWith(laptop->listbox1, col::Description, added), c.date);
        addHalfHour(laptop, QStringLiteral("Added on the laptop"));
        ASSERT_TRUE(laptop->saveTheData());
        on(kDesk);
        addPayment(desk, QStringLiteral("Transfer"), QStringLiteral("100.00"));
        ASSERT_TRUE(desk->saveTheData());
        ASSERT_EQ(desk->listbox1->ListCount(), 4);

        // 2:00 typed at 0:30: the session began at 10:30 PM.
        const int row = rowWith(desk->listbox1, col::Description, added);
        ASSERT_GE(row, 0);
        desk->listbox1->Cell(row, col::Time, QStringLiteral("2:00"));
        desk->listbox1_CellLostFocus(row, col::Time);
        EXPECT_EQ(desk->listbox1->Cell(row, col::Date).toStdString(), c.date);
        EXPECT_EQ(desk->listbox1->Cell(row, col::Start).toStdString(), "10:30 PM");
        ASSERT_TRUE(desk->saveTheData());
        const projectfile::ProjectData d = read();
        ASSERT_EQ(d.sessions.size(), 4);
        for (const projectfile::Row& r : d.sessions)
            if (r.cells[col::Description] == added)
                EXPECT_EQ(r.cells[col::Date].toStdString(), c.date);
        EXPECT_EQ(listed(), QStringList{kSite});
        EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
    }
}

// ---- a project known by what it holds ----------------------------------------------------

TEST_F(TwoComputersOneProject, ARenameElsewhereIsFollowedAlsoWhenTheProjectWasWorkedOnThereSince)
{
    const QString web = QStringLiteral("Acme - Web");
    const QString copy = QStringLiteral("Acme - Site copy");
    struct Case {
        const char* what;
        bool copyKept;
        bool workedOnThere; // an hour timed there after the rename
        bool followed;      // else the desk's version is kept apart
    };
    const Case cases[] = {
        {"renamed and worked on there", false, true, true},
        // The very file renamed on this disk is known by its identity.
        {"a copy kept there, then renamed", true, false, true},
        // Rewritten there, the renamed file is a new one: it and the copy
        // both hold what the desk saw, and nothing tells which is the
        // project.
        {"a copy kept there, then renamed and worked on there", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logWindow* desk = madeAnewAndOpenOn(kDesk);

        // The laptop keeps a copy, renames the project and times an hour
        // in it; the desk's user types a note meanwhile.
        on(kLaptop);
        if (c.copyKept)
            ASSERT_TRUE(QFile::copy(pathOf(kSite), pathOf(copy)));
        minutesPass(1);
        ASSERT_TRUE(QFile::rename(pathOf(kSite), pathOf(web)));
        if (c.workedOnThere)
            hourTimedThere(web);
        const QByteArray webThere = testsupport::readFile(pathOf(web));

        on(kDesk);
        desk->notesFld->setPlainText(QStringLiteral("Typed on the desk"));
        EXPECT_TRUE(desk->saveTheData());
        const int sessions = c.workedOnThere ? 2 : 1;
        EXPECT_TRUE(services().questions.isEmpty()) << services().questions.join(u'\n').toStdString();
        if (c.copyKept)
            EXPECT_EQ(read(copy).notes, QString());
        if (c.followed) {
            EXPECT_EQ(desk->windowTitle(), web);
            EXPECT_EQ(listed(), c.copyKept ? QStringList({copy, web}) : QStringList{web});
            const projectfile::ProjectData d = read(web);
            EXPECT_EQ(d.sessions.size(), sessions);
            EXPECT_EQ(d.notes, QStringLiteral("Typed on the desk"));
            EXPECT_EQ(d.storedTotals.timeCharges, QString::number(60 * sessions) + QStringLiteral(".00"));
            EXPECT_EQ(services().messages, QStringList{testsupport::renamedElsewhereNotice(kSite, web)});
        } else {
            // Neither is written; the desk goes on as its version, and the
            // user is told which files hold the project.
            const QString kept = QStringLiteral("Acme - Site (version kept 2026-12-13 10.01)");
            EXPECT_EQ(desk->windowTitle(), kept);
            EXPECT_EQ(listed(), QStringList({kept, copy, web}));
            EXPECT_EQ(testsupport::readFile(pathOf(web)), webThere);
            EXPECT_EQ(read(kept).notes, QStringLiteral("Typed on the desk"));
            ASSERT_EQ(services().messages.size(), 1);
            EXPECT_TRUE(services().messageDetails.first().contains(QStringLiteral("\"%1\"").arg(copy)));
            EXPECT_TRUE(services().messageDetails.first().contains(QStringLiteral("\"%1\"").arg(web)));
        }
    }
}

TEST_F(TwoComputersOneProject, AProjectDeletedAndMadeAnewElsewhereIsAnotherProject)
{
    makeProject();
    logWindow* desk = openOn(kDesk);
    services().messages.clear();

    // The laptop deletes "Acme - Site" and makes a new one: 100.00 an hour,
    // one session of three hours.
    on(kLaptop);
    ASSERT_TRUE(QFile::remove(pathOf(kSite)));
    writeProject(QStringLiteral("100.00"), QStringLiteral("2026-12-13"), QStringLiteral("7:00 AM"), 3,
                 QStringLiteral("Kick-off"));
    const QByteArray theirs = testsupport::readFile(pathOf(kSite));

    // The desk adds an expense and saves: the new project stays as it was
    // made, the desk's goes beside it, and the user is told.
    on(kDesk);
    desk->addExpense(QStringLiteral("2026-12-13"), QStringLiteral("Fonts"), QStringLiteral("20.00"), QString());
    EXPECT_TRUE(desk->saveTheData());
    const QString kept = QStringLiteral("Acme - Site (version kept 2026-12-13 10.00)");
    EXPECT_EQ(testsupport::readFile(pathOf(kSite)), theirs);
    EXPECT_EQ(listed(), QStringList({kSite, kept}));
    EXPECT_EQ(desk->windowTitle(), kept);
    const projectfile::ProjectData d = read(kept);
    ASSERT_EQ(d.sessions.size(), 1);
    EXPECT_EQ(d.sessions.first().cells[col::Description], QStringLiteral("Design"));
    EXPECT_EQ(d.expenses.size(), 1);
    ASSERT_EQ(services().messages.size(), 1);
    EXPECT_EQ(services().messages.first(),
              QStringLiteral("\"Acme - Site\" in the data folder is another project now, so this window's version is "
                             "saved as \"%1\".")
                  .arg(kept));
    EXPECT_EQ(desk->listbox1->ListCount(), 1);
}

TEST_F(TwoComputersOneProject, ARenameInLetterCaseOnBothComputersKeepsOneProject)
{
    const auto [desk, laptop] = openOnBoth();
    services().questions.clear();
    const auto renamedTo = [&](logWindow* w, const QString& client, const QString& project) {
        const auto out = projectCreation::renameProject(PrefsModule::gDataFolder, w->myProjectFile, client, project,
                                                        false);
        EXPECT_EQ(out.result, projectCreation::RenameResult::Renamed);
        projectStore::retitleProjectWindow(w, out.newPath);
    };

    // Each computer's application knows its own window only: the other's
    // stands aside while one acts.
    struct Aside {
        logWindow* w;
        QString title, file;
        explicit Aside(logWindow* window) : w(window), title(window->windowTitle()), file(window->myProjectFile)
        {
            w->setWindowTitle(QStringLiteral("Elsewhere"));
            w->myProjectFile.clear();
        }
        ~Aside()
        {
            w->setWindowTitle(title);
            w->myProjectFile = file;
        }
    };

    // The desk renames it "Acme - site"; the laptop, which still shows
    // "Acme - Site", follows it at its next save, and renames it "ACME - Site".
    {
        on(kDesk);
        Aside aside(laptop);
        renamedTo(desk, QStringLiteral("Acme"), QStringLiteral("site"));
    }
    {
        on(kLaptop);
        Aside aside(desk);
        laptop->notesFld->setPlainText(QStringLiteral("Typed on the laptop"));
        EXPECT_TRUE(laptop->saveTheData());
        EXPECT_EQ(laptop->windowTitle(), QStringLiteral("Acme - site"));
        renamedTo(laptop, QStringLiteral("ACME"), QStringLiteral("Site"));
    }
    {
        on(kDesk);
        Aside aside(laptop);
        desk->addExpense(QStringLiteral("2026-12-13"), QStringLiteral("Fonts"), QStringLiteral("20.00"), QString());
        EXPECT_TRUE(desk->saveTheData());
        EXPECT_EQ(desk->windowTitle(), QStringLiteral("ACME - Site"));
    }

    EXPECT_EQ(listed(), QStringList{QStringLiteral("ACME - Site")});
    const projectfile::ProjectData d = read(QStringLiteral("ACME - Site"));
    EXPECT_EQ(d.sessions.size(), 1);
    EXPECT_EQ(d.expenses.size(), 1);
    EXPECT_EQ(d.notes, QStringLiteral("Typed on the laptop"));
    EXPECT_TRUE(services().questions.isEmpty()) << services().questions.join(u'\n').toStdString();
    // Each window is told of the other computer's rename it followed.
    EXPECT_EQ(services().messages,
              QStringList({testsupport::renamedElsewhereNotice(kSite, QStringLiteral("Acme - site")),
                           testsupport::renamedElsewhereNotice(QStringLiteral("Acme - site"),
                                                               QStringLiteral("ACME - Site"))}));
}

// ---- a damaged file, a computer killed --------------------------------------------------

TEST_F(TwoComputersOneProject, AFileDamagedElsewhereIsLeftAsItIsAndTheWindowsVersionKeptApart)
{
    const auto [desk, laptop] = openOnBoth();
    Q_UNUSED(laptop);
    // A transfer cut the file inside its footer.
    QByteArray bytes = testsupport::readFile(pathOf(kSite));
    bytes.truncate(bytes.indexOf("nilsentdate"));
    testsupport::writeFile(pathOf(kSite), bytes);

    on(kDesk);
    desk->notesFld->setPlainText(QStringLiteral("Typed on the desk"));
    EXPECT_TRUE(desk->saveTheData());
    const QString kept = QStringLiteral("Acme - Site (version kept 2026-12-13 10.00)");
    EXPECT_EQ(testsupport::readFile(pathOf(kSite)), bytes);
    EXPECT_EQ(listed(), QStringList({kSite, kept}));
    EXPECT_EQ(read(kept).notes, QStringLiteral("Typed on the desk"));
    EXPECT_EQ(read(kept).sessions.size(), 1);
    ASSERT_EQ(services().messageDetails.size(), 1);
    EXPECT_TRUE(services().messageDetails.first().contains(
        QStringLiteral("the file, which no longer reads as a whole project")));
}

TEST_F(TwoComputersOneProject, AComputerKilledWhileTimingHasItsSessionToldAtItsNextStartAndCountedOnce)
{
    const auto [desk, laptop] = openOnBoth();
    timesAndSaves(kDesk, desk, 10);
    timesAndSaves(kLaptop, laptop, 5);

    // The desk is killed: its window goes without another save.
    Globals::logWins.removeAll(QPointer<logWindow>(desk));
    desk->AutoButton3->hide();
    delete desk;

    // The desk starts again (another run); the laptop's window is another
    // computer's. The session the desk left running is told and ended; the
    // laptop's is left to it.
    Globals::logWins.removeAll(QPointer<logWindow>(laptop));
    fakeServices().host = kDesk.host;
    fakeServices().run = QStringLiteral("100-2");
    fakeServices().runsGoingOn = {kLaptop.run};
    services().messages.clear();
    app->openUnfinishedSessions();
    EXPECT_EQ(services().messages.count(QStringLiteral("A session of \"Acme - Site\" was still running when Hourvane ended.")),
              1)
        << services().messages.join(u'\n').toStdString();
    projectfile::ProjectData d = read();
    ASSERT_EQ(d.running.size(), 1);
    EXPECT_EQ(d.running.first().mark.host, kLaptop.host);

    // The laptop stops: one project, every minute once, no mark left.
    on(kLaptop);
    minutesPass(5);
    laptop->endSession();
    expectOneProjectBooking(60 + 10 + 10);
}

// ---- a project followed only to a file that is surely it --------------------------------

TEST_F(TwoComputersOneProject, ACopyKeptAndARenameBroughtAsANewFileAreNeitherFollowedNorLeftRunning)
{
    const QString web = QStringLiteral("Acme - Web");
    const QString copy = QStringLiteral("Acme - Site copy");
    for (const bool copyEdited : {true, false}) {
        SCOPED_TRACE(copyEdited ? "the copy edited there since" : "the copy as kept");
        logWindow* desk = madeAnewAndOpenOn(kDesk);
        timesAndSaves(kDesk, desk, 10);
        services().messages.clear();
        services().questions.clear();

        // The laptop keeps a copy and renames the project; the service
        // brings both as new files, the rename with its time kept, and
        // removes the old one.
        on(kLaptop);
        const QByteArray bytes = testsupport::readFile(pathOf(kSite));
        const qint64 modified = platform::itemInfo(pathOf(kSite)).modified;
        testsupport::writeFile(pathOf(copy), bytes);
        testsupport::writeFile(pathOf(web), bytes);
        ASSERT_TRUE(platform::setModified(pathOf(web), modified));
        ASSERT_TRUE(QFile::remove(pathOf(kSite)));
        if (copyEdited) {
            projectfile::ProjectData there = read(copy);
            there.notes = QStringLiteral("Typed in the copy");
            ASSERT_TRUE(
                platform::writeLines(pathOf(copy), projectfile::writeProjectLines(there, App::projectWriteOptions())));
        }

        // The desk's periodic save: its version goes apart, and the user is
        // told which files hold the project.
        minutesPass(10);
        on(kDesk);
        desk->AutoSaveTimer_Action();
        const QString kept = QStringLiteral("Acme - Site (version kept 2026-12-13 10.20)");
        EXPECT_EQ(desk->windowTitle(), kept);
        EXPECT_EQ(listed(), QStringList({kept, copy, web}));
        ASSERT_EQ(services().messages.size(), 1);
        EXPECT_TRUE(services().messages.first().contains(kept)) << services().messages.first().toStdString();
        EXPECT_TRUE(services().messageDetails.first().contains(QStringLiteral("\"%1\"").arg(copy)));
        EXPECT_TRUE(services().messageDetails.first().contains(QStringLiteral("\"%1\"").arg(web)));
        EXPECT_TRUE(services().questions.isEmpty());

        // The desk's session is booked in the version kept alone: neither
        // other file shows it running, nor holds it.
        for (const QString& name : {copy, web}) {
            SCOPED_TRACE(name.toStdString());
            const projectfile::ProjectData d = read(name);
            EXPECT_TRUE(d.running.isEmpty());
            ASSERT_EQ(d.sessions.size(), 1);
            EXPECT_EQ(d.sessions.first().cells[col::Description], QStringLiteral("Design"));
        }
        EXPECT_EQ(read(copy).notes, copyEdited ? QStringLiteral("Typed in the copy") : QString());
        stopsAt(kDesk, desk, QTime(10, 30));
        EXPECT_FALSE(anyRunningMark());
        EXPECT_EQ(minutesBooked(), 60 + 60 + 60 + 30);
        EXPECT_EQ(read(kept).sessions.size(), 2);
        EXPECT_EQ(desk->windowTitle(), kept);
    }
}

TEST_F(TwoComputersOneProject, ARenameOnThisDiskIsFollowedAndACopyKeptWhileTimingIsNotLeftRunning)
{
    const QString web = QStringLiteral("Acme - Web");
    const QString copy = QStringLiteral("Acme - Site copy");
    logWindow* desk = madeAnewAndOpenOn(kDesk);
    timesAndSaves(kDesk, desk, 10);

    // A copy is kept while the desk times, and the project is renamed on
    // this disk: the very file, known by its identity.
    on(kLaptop);
    ASSERT_TRUE(QFile::copy(pathOf(kSite), pathOf(copy)));
    ASSERT_FALSE(read(copy).running.isEmpty());
    ASSERT_TRUE(QFile::rename(pathOf(kSite), pathOf(web)));

    // The desk's periodic save follows the rename; the copy, which it
    // never writes, neither shows its session running nor books it.
    minutesPass(10);
    on(kDesk);
    desk->AutoSaveTimer_Action();
    EXPECT_EQ(desk->windowTitle(), web);
    EXPECT_EQ(listed(), QStringList({copy, web}));
    EXPECT_TRUE(services().questions.isEmpty()) << services().questions.join(u'\n').toStdString();
    EXPECT_EQ(services().messages, QStringList{testsupport::renamedElsewhereNotice(kSite, web)});
    const projectfile::ProjectData there = read(copy);
    EXPECT_TRUE(there.running.isEmpty());
    ASSERT_EQ(there.sessions.size(), 1);
    EXPECT_EQ(there.sessions.first().cells[col::Description], QStringLiteral("Design"));

    stopsAt(kDesk, desk, QTime(10, 30));
    EXPECT_FALSE(anyRunningMark());
    EXPECT_EQ(read(web).sessions.size(), 2);
    EXPECT_EQ(minutesBooked(), 60 + 60 + 30);
}

TEST_F(TwoComputersOneProject, ARenameAndAnEditOnAComputerWhoseClockIsBehindAreFollowed)
{
    const QString web = QStringLiteral("Acme - Web");
    for (const bool timing : {false, true}) {
        SCOPED_TRACE(timing ? "the desk times a session" : "the desk types a note");
        logWindow* desk = madeAnewAndOpenOn(kDesk);
        if (timing)
            timesAndSaves(kDesk, desk, 10);
        on(kDesk);
        desk->notesFld->setPlainText(QStringLiteral("Typed on the desk"));
        ASSERT_TRUE(desk->saveTheData());
        const qint64 savedAt = platform::itemInfo(pathOf(kSite)).modified;
        services().messages.clear();
        services().questions.clear();

        // The laptop, its clock five minutes behind the desk's, renames the
        // project and times an hour in it a minute later; the service keeps
        // the file's time.
        on(kLaptop);
        ASSERT_TRUE(QFile::rename(pathOf(kSite), pathOf(web)));
        hourTimedThere(web);
        ASSERT_TRUE(platform::setModified(pathOf(web), savedAt - 4 * 60 * 1000));

        on(kDesk);
        minutesPass(10);
        desk->notesFld->setPlainText(QStringLiteral("Typed on the desk again"));
        EXPECT_TRUE(desk->saveTheData());
        EXPECT_EQ(desk->windowTitle(), web);
        EXPECT_EQ(listed(), QStringList{web});
        EXPECT_EQ(read(web).notes, QStringLiteral("Typed on the desk again"));
        EXPECT_TRUE(services().questions.isEmpty()) << services().questions.join(u'\n').toStdString();
        EXPECT_EQ(services().messages, QStringList{testsupport::renamedElsewhereNotice(kSite, web)});
        if (timing)
            stopsAt(kDesk, desk, QTime(10, 30));
        EXPECT_EQ(listed(), QStringList{web});
        EXPECT_EQ(minutesBooked(), 60 + 60 + (timing ? 30 : 0));
        EXPECT_FALSE(anyRunningMark());
    }
}

// ---- rows that look alike -----------------------------------------------------------------

namespace {

projectfile::Row itemRow(int columns, const QString& date, const QString& description, const QString& amount)
{
    projectfile::Row r = projectfile::emptyRow(columns);
    r.cells[projectfile::itemCol::Date] = date;
    r.cells[projectfile::itemCol::Description] = description;
    r.cells[projectfile::itemCol::Amount] = amount;
    return r;
}

// Each row of a list as "description amount" (a payment's too), in the
// list's order.
QStringList itemsOf(const QList<projectfile::Row>& rows)
{
    QStringList out;
    for (const projectfile::Row& r : rows)
        out << r.cells[projectfile::itemCol::Description] + u' ' + r.cells[projectfile::itemCol::Amount];
    return out;
}

std::string sortedItems(QList<projectfile::Row> rows)
{
    QStringList out = itemsOf(rows);
    out.sort();
    return out.join(QStringLiteral("; ")).toStdString();
}

} // namespace

class TwoComputersRowsAlike : public TwoComputersOneProject {
protected:
    static projectfile::Row expense(const QString& date, const QString& description, const QString& amount)
    {
        return itemRow(projectfile::kExpenseColumns, date, description, amount);
    }
    static projectfile::Row payment(const QString& date, const QString& description, const QString& amount)
    {
        return itemRow(projectfile::kPaymentColumns, date, description, amount);
    }
    // The row of a window's list that holds this description (and amount).
    static int rowOf(platform::ListBox* list, const QString& description, const QString& amount = QString())
    {
        for (int row = 0; row < list->ListCount(); ++row)
            if (list->Cell(row, projectfile::itemCol::Description) == description
                && (amount.isEmpty() || list->Cell(row, projectfile::itemCol::Amount) == amount))
                return row;
        ADD_FAILURE() << "no row " << description.toStdString();
        return -1;
    }
    static void removeExpense(logWindow* w, int row)
    {
        w->PagePanel1->setValue(projectform::ExpensesPage);
        w->exBox->ListIndex(row);
        w->deleteSelectedRows();
    }

    // "Acme - Site" with its one session and these expenses and payments is
    // open on both computers; each works on it in its window and saves, the
    // desk first and then the laptop, and the other way round. check sees
    // the folder after both saves: one project, nothing told.
    using Work = std::function<void(logWindow*)>;
    void bothWorkInEitherOrder(const QList<projectfile::Row>& expenses, const QList<projectfile::Row>& payments,
                               const Work& onTheDesk, const Work& onTheLaptop,
                               const std::function<void(const projectfile::ProjectData&)>& check)
    {
        bothWorkInEitherOrder(
            [&](projectfile::ProjectData& d) {
                d.expenses = expenses;
                d.payments = payments;
            },
            onTheDesk, onTheLaptop, check);
    }
    // The same, the project's rows as rows gives them.
    void bothWorkInEitherOrder(const std::function<void(projectfile::ProjectData&)>& rows, const Work& onTheDesk,
                               const Work& onTheLaptop,
                               const std::function<void(const projectfile::ProjectData&)>& check)
    {
        for (const bool deskFirst : {true, false}) {
            SCOPED_TRACE(deskFirst ? "the desk saves first" : "the laptop saves first");
            testsupport::deleteProjectWindows();
            makeProject();
            projectfile::ProjectData d = read();
            rows(d);
            ASSERT_TRUE(
                platform::writeLines(pathOf(kSite), projectfile::writeProjectLines(d, App::projectWriteOptions())));
            logWindow* desk = openOn(kDesk);
            logWindow* laptop = openOn(kLaptop);
            services().messages.clear();
            const auto works = [&](const Computer& c, logWindow* w, const Work& work) {
                on(c);
                work(w);
                EXPECT_TRUE(w->saveTheData());
            };
            if (deskFirst)
                works(kDesk, desk, onTheDesk);
            works(kLaptop, laptop, onTheLaptop);
            if (!deskFirst)
                works(kDesk, desk, onTheDesk);
            EXPECT_EQ(listed().join(u';').toStdString(), kSite.toStdString());
            EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
            check(read());
        }
    }
};

TEST_F(TwoComputersRowsAlike, AReceiptEnteredTwiceStaysTwiceWhenBothComputersSortTheExpenses)
{
    // Taxi and lunch each entered twice, and a hotel: 639.00. The desk
    // sorts the expenses by date, the laptop by description.
    const QString day1 = QStringLiteral("2026-12-01"), day2 = QStringLiteral("2026-12-02");
    bothWorkInEitherOrder(
        {expense(day2, "Taxi", "80.00"), expense(day1, "Lunch", "57.00"), expense(day2, "Taxi", "80.00"),
         expense(day1, "Lunch", "57.00"), expense(QStringLiteral("2026-12-03"), "Hotel", "365.00")},
        {}, [](logWindow* w) { w->exBox->PressHeader(projectfile::itemCol::Date); },
        [](logWindow* w) { w->exBox->PressHeader(projectfile::itemCol::Description); },
        [](const projectfile::ProjectData& d) {
            EXPECT_EQ(sortedItems(d.expenses),
                      std::string("Hotel 365.00; Lunch 57.00; Lunch 57.00; Taxi 80.00; Taxi 80.00"));
            EXPECT_EQ(d.storedTotals.expenses, QStringLiteral("639.00"));
        });
}

TEST_F(TwoComputersRowsAlike, AReceiptEnteredTwiceAndRemovedOnceStaysRemovedWhateverTheOtherSorts)
{
    // Parking entered twice, and a payment of 100.00 twice. The desk
    // removes one parking and one payment of 100.00; the laptop sorts the
    // expenses and the payments by date, adds a taxi and books a cheque of
    // 30.00.
    const QString day1 = QStringLiteral("2026-12-01"), day2 = QStringLiteral("2026-12-02"),
                  day3 = QStringLiteral("2026-12-03");
    bothWorkInEitherOrder(
        {expense(day2, "Parking", "5.00"), expense(day1, "Lunch", "57.00"), expense(day3, "Hotel", "90.00"),
         expense(day2, "Parking", "5.00")},
        {payment(day2, "Cash", "20.00"), payment(day1, "Transfer", "100.00"), payment(day3, "Deposit", "50.00"),
         payment(day1, "Transfer", "100.00")},
        [](logWindow* w) {
            removeExpense(w, rowOf(w->exBox, QStringLiteral("Parking")));
            w->paymentBox->RemoveRow(rowOf(w->paymentBox, QStringLiteral("Transfer")));
            w->doTotalPayments();
        },
        [](logWindow* w) {
            w->exBox->PressHeader(projectfile::itemCol::Date);
            w->addExpense(QStringLiteral("2026-12-04"), QStringLiteral("Taxi"), QStringLiteral("80.00"), QString());
            w->paymentBox->PressHeader(projectfile::itemCol::Date);
            w->paymentBox->AddRow(QStringList{QStringLiteral("2026-12-05"), QStringLiteral("Cheque"),
                                              QStringLiteral("30.00")});
            w->doTotalPayments();
        },
        [](const projectfile::ProjectData& d) {
            EXPECT_EQ(sortedItems(d.expenses), std::string("Hotel 90.00; Lunch 57.00; Parking 5.00; Taxi 80.00"));
            EXPECT_EQ(d.storedTotals.expenses, QStringLiteral("232.00"));
            EXPECT_EQ(sortedItems(d.payments),
                      std::string("Cash 20.00; Cheque 30.00; Deposit 50.00; Transfer 100.00"));
            EXPECT_EQ(d.storedTotals.payments, QStringLiteral("200.00"));
        });
}

TEST_F(TwoComputersRowsAlike, OfTwoReceiptsOfOneDayAndDescriptionTheOneRemovedIsNeverTakenForTheOtherChanged)
{
    // Fuel 40.00, a taxi and Fuel 35.00, all of one day. The desk dates
    // Fuel 35.00 a day earlier and adds a toll; the laptop sorts them by
    // description and removes Fuel 40.00.
    const QString day = QStringLiteral("2026-12-02");
    bothWorkInEitherOrder(
        {expense(day, "Fuel", "40.00"), expense(day, "Taxi", "25.00"), expense(day, "Fuel", "35.00")}, {},
        [day](logWindow* w) {
            w->exBox->Cell(rowOf(w->exBox, QStringLiteral("Fuel"), QStringLiteral("35.00")),
                           projectfile::itemCol::Date, QStringLiteral("2026-12-01"));
            w->addExpense(day, QStringLiteral("Toll"), QStringLiteral("7.00"), QString());
        },
        [](logWindow* w) {
            w->exBox->PressHeader(projectfile::itemCol::Description);
            removeExpense(w, rowOf(w->exBox, QStringLiteral("Fuel"), QStringLiteral("40.00")));
        },
        [](const projectfile::ProjectData& d) {
            EXPECT_EQ(sortedItems(d.expenses), std::string("Fuel 35.00; Taxi 25.00; Toll 7.00"));
            EXPECT_EQ(d.storedTotals.expenses, QStringLiteral("67.00"));
            for (const projectfile::Row& r : d.expenses)
                if (r.cells[projectfile::itemCol::Description] == QStringLiteral("Fuel"))
                    EXPECT_EQ(r.cells[projectfile::itemCol::Date], QStringLiteral("2026-12-01"));
        });
}

TEST_F(TwoComputersRowsAlike, ACorrectionOfOneOfTwoReceiptsAlikeMergesWithTheOthersWork)
{
    // A lunch and parking twice: the desk corrects one parking (either) to
    // 6.00; the laptop removes the lunch and books two receipts.
    const QString day = QStringLiteral("2026-12-02");
    for (const int corrected : {1, 2}) {
        SCOPED_TRACE(corrected);
        bothWorkInEitherOrder(
            {expense(day, "Lunch", "57.00"), expense(day, "Parking", "5.00"), expense(day, "Parking", "5.00")}, {},
            [corrected](logWindow* w) {
                w->exBox->Cell(corrected, projectfile::itemCol::Amount, QStringLiteral("6.00"));
                w->exBox_CellLostFocus(corrected, projectfile::itemCol::Amount);
            },
            [day](logWindow* w) {
                removeExpense(w, rowOf(w->exBox, QStringLiteral("Lunch")));
                w->addExpense(day, QStringLiteral("Taxi"), QStringLiteral("80.00"), QString());
                w->addExpense(day, QStringLiteral("Fonts"), QStringLiteral("20.00"), QString());
            },
            [](const projectfile::ProjectData& d) {
                EXPECT_EQ(sortedItems(d.expenses),
                          std::string("Fonts 20.00; Parking 5.00; Parking 6.00; Taxi 80.00"));
                EXPECT_EQ(d.storedTotals.expenses, QStringLiteral("111.00"));
            });
    }
}

namespace {

// The four lists of a project window, each with the column a correction
// goes to (a session's description: its amount follows its time).
struct WindowList {
    const char* name;
    QList<projectfile::Row> projectfile::ProjectData::*rows;
    platform::ListBox* logWindow::*box;
    void (logWindow::*lostFocus)(int, int);
    int columns, description, corrected;
};
const WindowList kWindowLists[] = {
    {"sessions", &projectfile::ProjectData::sessions, &logWindow::listbox1, &logWindow::listbox1_CellLostFocus,
     projectfile::kSessionColumns, col::Description, col::Notes},
    {"expenses", &projectfile::ProjectData::expenses, &logWindow::exBox, &logWindow::exBox_CellLostFocus,
     projectfile::kExpenseColumns, projectfile::itemCol::Description, projectfile::itemCol::Amount},
    {"flat-rate items", &projectfile::ProjectData::flatRates, &logWindow::frbox, &logWindow::frbox_CellLostFocus,
     projectfile::kFlatRateColumns, projectfile::itemCol::Description, projectfile::itemCol::Amount},
    {"payments", &projectfile::ProjectData::payments, &logWindow::paymentBox, &logWindow::paymentBox_CellLostFocus,
     projectfile::kPaymentColumns, projectfile::itemCol::Description, projectfile::itemCol::Amount},
};

// A row of one of the lists: of that day, description and amount.
projectfile::Row listRow(const WindowList& l, const QString& date, const QString& description, const QString& amount)
{
    if (l.columns != projectfile::kSessionColumns)
        return itemRow(l.columns, date, description, amount);
    projectfile::Row r = projectfile::emptyRow(projectfile::kSessionColumns);
    r.cells[col::Date] = date;
    r.cells[col::Start] = QStringLiteral("9:00 AM");
    r.cells[col::End] = QStringLiteral("9:05 AM");
    r.cells[col::Pause] = QStringLiteral("0");
    r.cells[col::Minutes] = QStringLiteral("5");
    r.cells[col::Rate] = QStringLiteral("60.00");
    r.cells[col::Amount] = amount;
    r.cells[col::Description] = description;
    return r;
}

} // namespace

TEST_F(TwoComputersRowsAlike, TheSameTickOrCorrectionOnBothComputersIsOneChangeWhateverEitherSorts)
{
    // Parking 5.00 of one day entered twice, beside a hotel and a lunch.
    // Both computers still show the rows as they were; on each the user
    // ticks the first parking (or corrects it), and one of them sorts the
    // list by a heading. One parking is ticked (corrected), the other
    // stays as it was: never both.
    const QString day = QStringLiteral("2026-12-02");
    for (const WindowList& l : kWindowLists) {
        SCOPED_TRACE(l.name);
        const QList<projectfile::Row> rows{listRow(l, day, "Parking", "5.00"), listRow(l, day, "Hotel", "90.00"),
                                           listRow(l, day, "Parking", "5.00"),
                                           listRow(l, QStringLiteral("2026-12-01"), "Lunch", "57.00")};
        for (const bool tick : {true, false})
            for (const int sorter : {0, 1})
                for (const int heading : {l.description, l.corrected}) {
                    SCOPED_TRACE(std::string(tick ? "ticked" : "corrected") + (sorter ? ", the laptop sorts by "
                                                                                      : ", the desk sorts by ")
                                 + std::to_string(heading));
                    const auto work = [&](bool sorts) {
                        return [&, sorts](logWindow* w) {
                            platform::ListBox* box = w->*l.box;
                            int row = 0;
                            while (row < box->ListCount() && box->Cell(row, l.description) != QStringLiteral("Parking"))
                                ++row;
                            ASSERT_LT(row, box->ListCount());
                            if (tick) {
                                box->CellCheck(row, 0, true);
                            } else {
                                box->Cell(row, l.corrected, QStringLiteral("6.00"));
                                (w->*l.lostFocus)(row, l.corrected);
                            }
                            w->doTotalPayments();
                            if (sorts)
                                box->PressHeader(heading);
                        };
                    };
                    bothWorkInEitherOrder(
                        [&](projectfile::ProjectData& d) { d.*l.rows += rows; }, work(sorter == 0), work(sorter == 1),
                        [&](const projectfile::ProjectData& d) {
                            int changed = 0, asItWas = 0;
                            for (const projectfile::Row& r : d.*l.rows)
                                if (r.cells[l.description] == QStringLiteral("Parking")) {
                                    const bool isChanged =
                                        tick ? r.checked : r.cells[l.corrected] == QStringLiteral("6.00");
                                    (isChanged ? changed : asItWas) += 1;
                                }
                            EXPECT_EQ(changed, 1);
                            EXPECT_EQ(asItWas, 1);
                        });
                }
    }
}

TEST_F(TwoComputersRowsAlike, AReceiptCorrectedThereWhileItsTwinIsRemovedHereNeverComesBack)
{
    // Fuel 35.00 of 12-03 twice, a taxi of 12.00 that day, and fuel of
    // 12-02. The laptop corrects the first fuel to 12.00, dates the taxi a
    // day earlier and drags it below the second fuel (or sorts); the desk
    // removes the other fuel of 12-03. Neither the fuel removed comes back
    // nor the taxi is lost. (A session's amount follows its time: the
    // three lists of items.)
    const QString day = QStringLiteral("2026-12-03"), before = QStringLiteral("2026-12-02");
    for (const WindowList& l : kWindowLists) {
        if (l.columns == projectfile::kSessionColumns)
            continue;
        SCOPED_TRACE(l.name);
        for (int k = 0; k < 6; ++k) {
            // The taxi after the two fuels, or between them; dragged, or
            // the list sorted.
            const int taxiAt = k < 3 ? 2 : 1, order = k % 3;
            SCOPED_TRACE(std::string(taxiAt == 2 ? "the taxi after both, " : "the taxi between, ")
                         + (order == 0 ? "dragged" : order == 1 ? "sorted by description" : "sorted by amount"));
            QList<projectfile::Row> rows{listRow(l, day, "Fuel", "35.00"), listRow(l, day, "Fuel", "35.00"),
                                         listRow(l, before, "Fuel", "35.00")};
            rows.insert(taxiAt, listRow(l, day, "Taxi", "12.00"));
            const auto onTheLaptop = [&](logWindow* w) {
                platform::ListBox* box = w->*l.box;
                const int fuel = rowOf(box, QStringLiteral("Fuel"));
                box->Cell(fuel, projectfile::itemCol::Amount, QStringLiteral("12.00"));
                (w->*l.lostFocus)(fuel, projectfile::itemCol::Amount);
                const int taxi = rowOf(box, QStringLiteral("Taxi"));
                box->Cell(taxi, projectfile::itemCol::Date, before);
                (w->*l.lostFocus)(taxi, projectfile::itemCol::Date);
                if (order == 0) {
                    const QStringList cells = [&] {
                        QStringList out;
                        for (int c = 0; c < box->ColumnCount(); ++c)
                            out << box->Cell(taxi, c);
                        return out;
                    }();
                    const bool checked = box->CellCheck(taxi, 0);
                    box->RemoveRow(taxi);
                    box->InsertRow(box->ListCount(), cells.value(0));
                    for (int c = 1; c < cells.size(); ++c)
                        box->Cell(box->ListCount() - 1, c, cells[c]);
                    box->CellCheck(box->ListCount() - 1, 0, checked);
                } else {
                    box->PressHeader(order == 1 ? l.description : int(projectfile::itemCol::Amount));
                }
                w->doTotalPayments();
            };
            const auto onTheDesk = [&](logWindow* w) {
                platform::ListBox* box = w->*l.box;
                int second = -1;
                for (int row = 0, seen = 0; row < box->ListCount(); ++row)
                    if (box->Cell(row, l.description) == QStringLiteral("Fuel") && seen++ == 1)
                        second = row;
                ASSERT_GE(second, 0);
                box->RemoveRow(second);
                w->doTotalPayments();
            };
            bothWorkInEitherOrder([&](projectfile::ProjectData& d) { d.*l.rows += rows; }, onTheDesk, onTheLaptop,
                                  [&](const projectfile::ProjectData& d) {
                                      QStringList held;
                                      for (const projectfile::Row& r : d.*l.rows)
                                          held << r.cells[projectfile::itemCol::Date] + u' '
                                                          + r.cells[l.description] + u' '
                                                          + r.cells[projectfile::itemCol::Amount];
                                      held.sort();
                                      EXPECT_EQ(held.join(QStringLiteral("; ")).toStdString(),
                                                "2026-12-02 Fuel 35.00; 2026-12-02 Taxi 12.00; 2026-12-03 Fuel 12.00");
                                  });
        }
    }
}

namespace {

// What one computer does in its window to a project's expenses and payments:
// corrections of an amount, re-dates, removals (from the last row up, so
// the rows keep their places), rows added, copies added (a receipt entered
// twice) and a sort by a heading, before or after adding.
struct WindowSteps {
    struct Edit {
        bool payment;
        int row;
        enum { Remove, Amount, Date } what;
        QString to;
    };
    std::vector<Edit> edits;                    // from the last row up
    QList<projectfile::Row> addedExpenses, addedPayments;
    int sortExpensesBy = -1, sortPaymentsBy = -1; // heading pressed, -1: none
    bool sortFirst = false;

    void applyTo(logWindow* w) const
    {
        namespace ic = projectfile::itemCol;
        for (const Edit& e : edits) {
            platform::ListBox* list = e.payment ? w->paymentBox : w->exBox;
            switch (e.what) {
            case Edit::Remove:
                if (e.payment) {
                    list->RemoveRow(e.row);
                    w->doTotalPayments();
                } else {
                    w->PagePanel1->setValue(projectform::ExpensesPage);
                    list->ListIndex(e.row);
                    w->deleteSelectedRows();
                }
                break;
            case Edit::Amount:
                list->Cell(e.row, ic::Amount, e.to);
                if (e.payment)
                    w->paymentBox_CellLostFocus(e.row, ic::Amount);
                else
                    w->exBox_CellLostFocus(e.row, ic::Amount);
                break;
            case Edit::Date:
                list->Cell(e.row, ic::Date, e.to);
                break;
            }
        }
        const auto sort = [&] {
            if (sortExpensesBy >= 0)
                w->exBox->PressHeader(sortExpensesBy);
            if (sortPaymentsBy >= 0)
                w->paymentBox->PressHeader(sortPaymentsBy);
        };
        if (sortFirst)
            sort();
        for (const projectfile::Row& r : addedExpenses)
            w->addExpense(r.cells[ic::Date], r.cells[ic::Description], r.cells[ic::Amount], QString());
        for (const projectfile::Row& r : addedPayments)
            w->paymentBox->AddRow(QStringList{r.cells[ic::Date], r.cells[ic::Description], r.cells[ic::Amount]});
        w->doTotalPayments();
        if (!sortFirst)
            sort();
    }
};

// Random work of two computers on different rows of lists where about one
// row in seven is entered twice and many share a day and a description.
// Each computer works on one row of a day and description at most, and of
// rows alike only one removes any; no computer makes a row the other makes
// too. expected gets the rows of both lists as they end.
class TwoWindowsWork {
public:
    explicit TwoWindowsWork(unsigned seed) : rng_(seed) {}

    QList<projectfile::Row> expenses, payments;
    WindowSteps desk, laptop;
    QList<projectfile::Row> expectedExpenses, expectedPayments;

    void make()
    {
        for (auto [rows, columns] : {std::pair{&expenses, projectfile::kExpenseColumns},
                                     std::pair{&payments, projectfile::kPaymentColumns}})
            for (int i = 0, n = pick(0, 8); i < n; ++i)
                *rows << (!rows->isEmpty() && pick(0, 6) == 0 ? rows->at(pick(0, int(rows->size()) - 1))
                                                              : newRow(columns));
        work(expenses, false, expectedExpenses);
        work(payments, true, expectedPayments);
        for (WindowSteps* s : {&desk, &laptop}) {
            std::sort(s->edits.begin(), s->edits.end(), [](const WindowSteps::Edit& a, const WindowSteps::Edit& b) {
                return a.row > b.row;
            });
            s->sortFirst = pick(0, 1);
            if (pick(0, 2) == 0)
                s->sortExpensesBy = pick(0, 2);
            if (pick(0, 2) == 0)
                s->sortPaymentsBy = pick(0, 2);
        }
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    static QString textOf(const projectfile::Row& r)
    {
        return QStringList{r.cells[0], r.cells[1], r.cells[2]}.join(u'|');
    }

    projectfile::Row newRow(int columns)
    {
        static const char* const kItems[] = {"Fuel", "Taxi", "Parking"};
        return itemRow(columns, QStringLiteral("2026-12-0%1").arg(pick(1, 2)), QString::fromLatin1(kItems[pick(0, 2)]),
                       QStringLiteral("%1.00").arg(++count_));
    }

    void work(const QList<projectfile::Row>& rows, bool payments, QList<projectfile::Row>& expected)
    {
        const int columns = payments ? projectfile::kPaymentColumns : projectfile::kExpenseColumns;
        QHash<QString, int> remover;
        for (const projectfile::Row& r : rows)
            if (!remover.contains(textOf(r)))
                remover.insert(textOf(r), pick(0, 1));
        std::set<QString> worked[2];
        for (int i = 0; i < rows.size(); ++i) {
            projectfile::Row r = rows.at(i);
            int side = pick(0, 4) < 2 ? -1 : pick(0, 1); // 0 the desk, 1 the laptop
            if (side >= 0 && !worked[side].insert(r.cells[0] + r.cells[1]).second)
                side = -1;
            if (side < 0) {
                expected << r;
                continue;
            }
            WindowSteps& s = side == 0 ? desk : laptop;
            if (remover.value(textOf(r)) == side && pick(0, 2) == 0) {
                s.edits.push_back({payments, i, WindowSteps::Edit::Remove, {}});
                continue;
            }
            if (pick(0, 1)) {
                r.cells[2] = QStringLiteral("%1.50").arg(++count_);
                s.edits.push_back({payments, i, WindowSteps::Edit::Amount, r.cells[2]});
            } else {
                r.cells[0] = QStringLiteral("2026-11-%1").arg(++count_ + 10);
                s.edits.push_back({payments, i, WindowSteps::Edit::Date, r.cells[0]});
            }
            expected << r;
        }
        QHash<QString, int> copiedBy;
        for (const int side : {0, 1})
            for (int i = 0, n = pick(0, 2); i < n; ++i) {
                projectfile::Row r = newRow(columns);
                if (!rows.isEmpty() && pick(0, 1)) {
                    r = rows.at(pick(0, int(rows.size()) - 1));
                    if (copiedBy.value(textOf(r), side) != side)
                        continue;
                    copiedBy.insert(textOf(r), side);
                }
                WindowSteps& s = side == 0 ? desk : laptop;
                (payments ? s.addedPayments : s.addedExpenses) << r;
                expected << r;
            }
    }

    std::mt19937 rng_;
    int count_ = 0;
};

int windowRounds()
{
    const int asked = qEnvironmentVariableIntValue("HOURVANE_MERGE_ROUNDS");
    return asked > 0 ? std::max(1, asked / 20) : 12;
}

} // namespace

TEST_F(TwoComputersRowsAlike, RandomWorkOfTwoComputersOnDifferentRowsAlikeMakesOneProjectWithEveryRowOnce)
{
    // More rounds by hand: HOURVANE_MERGE_ROUNDS=20000 runs 1,000.
    for (int round = 0; round < windowRounds(); ++round) {
        SCOPED_TRACE(round);
        TwoWindowsWork work{unsigned(round) + 7u};
        work.make();
        const auto rows = [](const QList<projectfile::Row>& r) {
            QStringList out;
            for (const projectfile::Row& x : r)
                out << QStringList{x.cells[0], x.cells[1], x.cells[2]}.join(u' ');
            out.sort();
            return out.join(QStringLiteral("; ")).toStdString();
        };
        bothWorkInEitherOrder(
            work.expenses, work.payments, [&](logWindow* w) { work.desk.applyTo(w); },
            [&](logWindow* w) { work.laptop.applyTo(w); },
            [&](const projectfile::ProjectData& d) {
                EXPECT_EQ(rows(d.expenses), rows(work.expectedExpenses));
                EXPECT_EQ(rows(d.payments), rows(work.expectedPayments));
            });
        if (::testing::Test::HasFailure())
            break;
    }
}

// ---- a project known by the record of what became of it ----------------------

namespace {

// One thing corrected in a project on the other computer, as its window
// writes it.
enum class Correction { StartCorrected, ExpenseDescribed, SessionDeleted };
// How the other computer's files reach this one: the same disk, or a
// synchronising service that writes each file it brings anew and removes
// the one gone (so no file keeps its identity), the history file with them.
enum class Delivery { OneDisk, Service };

const char* nameOf(Correction c)
{
    switch (c) {
    case Correction::StartCorrected: return "a session's start corrected there";
    case Correction::ExpenseDescribed: return "an expense's description corrected there";
    case Correction::SessionDeleted: return "a session deleted there";
    }
    return "";
}

void correct(projectfile::ProjectData& d, Correction c)
{
    switch (c) {
    case Correction::StartCorrected:
        // "Design" began a quarter of an hour earlier than typed.
        d.sessions[0].cells[col::Start] = QStringLiteral("8:45 AM");
        d.sessions[0].cells[col::Minutes] = QStringLiteral("75");
        d.sessions[0].cells[col::Amount] = QStringLiteral("75.00");
        break;
    case Correction::ExpenseDescribed:
        d.expenses[0].cells[projectfile::itemCol::Description] = QStringLiteral("Fonts (licence)");
        break;
    case Correction::SessionDeleted:
        d.sessions.removeAt(1); // "Build", typed by mistake
        break;
    }
}

} // namespace

class ProjectKnownByItsRecord : public TwoComputersOneProject {
protected:
    const QString web = QStringLiteral("Acme - Web");

    // The shared folder's project files, each with the descriptions of its
    // expenses, sorted.
    std::string expensesByProject() const
    {
        QStringList out;
        for (const QString& name : listed()) {
            QStringList items = itemsOf(read(name).expenses);
            items.sort();
            out << name + ": " + items.join(QStringLiteral(", "));
        }
        return out.join(QStringLiteral("; ")).toStdString();
    }

    // An expense a random test typed, and what became of it.
    struct Expense {
        QString description;
        QString amount;
        bool removed = false;
        bool changed = false;
    };

    static int rowOfExpense(const logWindow* w, const QString& description)
    {
        for (int r = 0; r < w->exBox->ListCount(); ++r)
            if (w->exBox->Cell(r, projectfile::itemCol::Description) == description)
                return r;
        return -1;
    }

    // The window adds an expense of its own: "r<n>" for n.00.
    static void addsExpense(logWindow* w, QList<Expense>& expenses, const QString& who, QStringList& did)
    {
        const int id = int(expenses.size());
        expenses << Expense{QStringLiteral("r%1").arg(id), QStringLiteral("%1.00").arg(id + 1)};
        w->addExpense(QStringLiteral("2026-12-13"), expenses.last().description, expenses.last().amount, QString());
        did << QStringLiteral("%1 adds r%2").arg(who).arg(id);
    }

    // The window corrects the expense's description, or deletes it.
    static void correctOrDelete(logWindow* w, Expense& e, bool corrects, const QString& who, int id,
                                QStringList& did)
    {
        const int row = rowOfExpense(w, e.description);
        e.changed = true;
        if (corrects) {
            e.description += QStringLiteral(" fixed");
            w->exBox->Cell(row, projectfile::itemCol::Description, e.description);
            did << QStringLiteral("%1 corrects r%2").arg(who).arg(id);
        } else {
            e.removed = true;
            w->exBox->RemoveRow(row);
            w->totalExpenses();
            did << QStringLiteral("%1 deletes r%2").arg(who).arg(id);
        }
    }

    // "Acme - Site", made by New Project: "Design" and "Build" of an hour
    // each and the expense "Fonts".
    void makeRecordedProject()
    {
        projectfile::ProjectData d;
        d.rate = QStringLiteral("60.00");
        d.status = QStringLiteral("Begun");
        for (const auto& [start, description] :
             {std::pair{QStringLiteral("9:00 AM"), QStringLiteral("Design")},
              std::pair{QStringLiteral("1:00 PM"), QStringLiteral("Build")}}) {
            projectfile::Row r = projectfile::emptyRow(projectfile::kSessionColumns);
            r.cells[col::Date] = QStringLiteral("2026-12-12");
            r.cells[col::Start] = start;
            r.cells[col::End] = QTime::fromString(start, QStringLiteral("h:mm AP")).addSecs(3600).toString(
                QStringLiteral("h:mm AP"));
            r.cells[col::Pause] = QStringLiteral("0");
            r.cells[col::Minutes] = QStringLiteral("60");
            r.cells[col::Rate] = QStringLiteral("60.00");
            r.cells[col::Amount] = QStringLiteral("60.00");
            r.cells[col::Description] = description;
            d.sessions << r;
        }
        projectfile::Row fonts = projectfile::emptyRow(projectfile::kExpenseColumns);
        fonts.cells[projectfile::itemCol::Date] = QStringLiteral("2026-12-12");
        fonts.cells[projectfile::itemCol::Description] = QStringLiteral("Fonts");
        fonts.cells[projectfile::itemCol::Amount] = QStringLiteral("20.00");
        d.expenses << fonts;
        ASSERT_TRUE(platform::writeLines(pathOf(kSite), projectfile::writeProjectLines(d, App::projectWriteOptions())));
        ASSERT_EQ(projectfile::recordProjectEvents(PrefsModule::gDataFolder,
                                                   {projectfile::newEvent(projectfile::EventKind::Made, {}, kSite)}),
                  QString());
    }

    // The laptop renames "Acme - Site" to "Acme - Web" (Manager, Rename
    // Project) and corrects one thing in it.
    void renamedAndCorrectedThere(Correction c, Delivery how)
    {
        on(kLaptop);
        minutesPass(1);
        if (how == Delivery::OneDisk) {
            const projectCreation::RenameOutcome renamed = projectCreation::renameProject(
                PrefsModule::gDataFolder, pathOf(kSite), QStringLiteral("Acme"), QStringLiteral("Web"), false);
            ASSERT_EQ(renamed.result, projectCreation::RenameResult::Renamed) << renamed.message.toStdString();
            projectfile::ProjectData d = read(web);
            correct(d, c);
            ASSERT_TRUE(platform::writeLines(pathOf(web), projectfile::writeProjectLines(d, App::projectWriteOptions())));
        } else {
            // Renamed and corrected on the laptop's own disk; the service
            // brings "Acme - Web" as a new file, removes "Acme - Site" and
            // brings the laptop's record of the rename.
            projectfile::ProjectData d = read(kSite);
            correct(d, c);
            ASSERT_TRUE(platform::writeLines(pathOf(web), projectfile::writeProjectLines(d, App::projectWriteOptions())));
            ASSERT_TRUE(QFile::remove(pathOf(kSite)));
            ASSERT_EQ(projectfile::recordProjectEvents(
                          PrefsModule::gDataFolder, {projectfile::newEvent(projectfile::EventKind::Renamed, kSite, web)}),
                      QString());
        }
    }
};

TEST_F(ProjectKnownByItsRecord, ARenameThereWithOneCorrectionIsFollowedWithEveryMinuteOnce)
{
    // Which computer saves first, and whether the desk then saves a change
    // of its own or quits holding none.
    enum class Order { ThereThenDeskSaves, ThereThenDeskQuits, DeskSavesThenThereThenDeskQuits };
    const struct {
        Order order;
        const char* what;
    } orders[] = {
        {Order::ThereThenDeskSaves, "renamed there, then the desk saves a note"},
        {Order::ThereThenDeskQuits, "renamed there, then the desk quits with no change"},
        {Order::DeskSavesThenThereThenDeskQuits, "the desk saves a note, then renamed there, then the desk quits"},
    };
    for (const Correction c : {Correction::StartCorrected, Correction::ExpenseDescribed, Correction::SessionDeleted})
        for (const Delivery how : {Delivery::OneDisk, Delivery::Service})
            for (const auto& o : orders) {
                SCOPED_TRACE(std::string(nameOf(c)) + (how == Delivery::OneDisk ? ", one disk, " : ", a service, ") +
                             o.what);
                startAgain(QTime(10, 0));
                makeRecordedProject();
                QPointer<logWindow> desk = openOn(kDesk);
                // The desk times ten minutes of its own.
                timesAndSaves(kDesk, desk, 10);
                stopsAt(kDesk, desk, QTime(10, 10));
                services().messages.clear();

                const bool noteTyped = o.order != Order::ThereThenDeskQuits;
                if (o.order == Order::DeskSavesThenThereThenDeskQuits) {
                    on(kDesk);
                    desk->notesFld->setPlainText(QStringLiteral("Typed on the desk"));
                    ASSERT_TRUE(desk->saveTheData());
                }
                renamedAndCorrectedThere(c, how);
                on(kDesk);
                if (o.order == Order::ThereThenDeskSaves) {
                    desk->notesFld->setPlainText(QStringLiteral("Typed on the desk"));
                    EXPECT_TRUE(desk->saveTheData());
                    EXPECT_EQ(desk->windowTitle(), web);
                }
                desk->close();
                QCoreApplication::processEvents();
                EXPECT_TRUE(desk.isNull() || !desk->isVisible());

                // One project, under its new name, with the correction, the
                // desk's session and note, and every minute once.
                EXPECT_EQ(listed(), QStringList{web});
                EXPECT_EQ(services().messages, QStringList{testsupport::renamedElsewhereNotice(kSite, web)});
                EXPECT_TRUE(services().questions.isEmpty()) << services().questions.join(u'\n').toStdString();
                const projectfile::ProjectData d = read(web);
                QStringList sessions;
                for (const projectfile::Row& r : d.sessions)
                    sessions << r.cells[col::Description] + u' ' + r.cells[col::Start] + u' ' + r.cells[col::Minutes];
                QStringList expected{QStringLiteral(" 10:00 AM 10")};
                expected << (c == Correction::StartCorrected ? QStringLiteral("Design 8:45 AM 75")
                                                             : QStringLiteral("Design 9:00 AM 60"));
                if (c != Correction::SessionDeleted)
                    expected << QStringLiteral("Build 1:00 PM 60");
                sessions.sort();
                expected.sort();
                EXPECT_EQ(sessions, expected);
                EXPECT_EQ(itemsOf(d.expenses), QStringList{c == Correction::ExpenseDescribed
                                                               ? QStringLiteral("Fonts (licence) 20.00")
                                                               : QStringLiteral("Fonts 20.00")});
                EXPECT_EQ(d.notes, noteTyped ? QStringLiteral("Typed on the desk") : QString());
                EXPECT_FALSE(anyRunningMark());
            }
}

// The laptop renamed "Acme - Site" to "Acme - Web" and deleted its "Build"
// session there, while the desk recorded a project of its own: the service
// kept the desk's project history and the laptop's beside it as a conflict
// copy. The desk's window reads the rename from that copy and follows it:
// "Build" stays deleted, and the user is told of the rename alone. The
// history's next write leaves one history holding both computers' events.
TEST_F(ProjectKnownByItsRecord, ARenameRecordedOnlyInTheServicesConflictCopyOfTheHistoryIsFollowed)
{
    startAgain(QTime(10, 0));
    makeRecordedProject();
    QPointer<logWindow> desk = openOn(kDesk);
    services().messages.clear();
    const QString history = projectfile::historyFilePath(PrefsModule::gDataFolder);
    RecordApart apart(history);
    renamedAndCorrectedThere(Correction::SessionDeleted, Delivery::Service);
    apart.takeAside();
    on(kDesk);
    madeAndRecorded(QStringLiteral("Bob - Roof"), QStringLiteral("50.00"));
    const QString copy = apart.putBeside();

    on(kDesk);
    desk->notesFld->setPlainText(QStringLiteral("Typed on the desk"));
    EXPECT_TRUE(desk->saveTheData());
    EXPECT_EQ(desk->windowTitle(), web);
    EXPECT_EQ(listed(), (QStringList{"Acme - Web", "Bob - Roof"}));
    EXPECT_EQ(services().messages, QStringList{testsupport::renamedElsewhereNotice(kSite, web)});
    EXPECT_TRUE(services().questions.isEmpty()) << services().questions.join(u'\n').toStdString();
    const projectfile::ProjectData d = read(web);
    QStringList sessions;
    for (const projectfile::Row& r : d.sessions)
        sessions << r.cells[col::Description];
    EXPECT_EQ(sessions, QStringList{"Design"});
    EXPECT_EQ(d.notes, QStringLiteral("Typed on the desk"));

    madeAndRecorded(QStringLiteral("Cat - Shed"), QStringLiteral("50.00"));
    EXPECT_FALSE(QFile::exists(copy));
    QStringList kinds;
    for (const QString& line : platform::readListFile(history).lines)
        kinds << line.section(u'\t', 1, 3);
    EXPECT_EQ(kinds, (QStringList{"made\t\tAcme - Site", "made\t\tBob - Roof", "renamed\tAcme - Site\tAcme - Web",
                                  "made\t\tCat - Shed"}));
}

// The desk saved a version, then took in the laptop's "Taxi" with a note
// of its own; the laptop deleted both again, so that the file holds the
// very bytes the desk saved first, and renamed the project from them. The
// desk follows from the version it took in last, not from those bytes of
// before: the deletions stand, and only its own "Lunch" is added.
TEST_F(ProjectKnownByItsRecord, ARenameFromBytesTheWindowSawBeforeItTookInALaterVersionKeepsWhatWasDeletedSince)
{
    startAgain(QTime(10, 0));
    makeRecordedProject();
    QPointer<logWindow> desk = openOn(kDesk);
    on(kDesk);
    desk->addExpense(QStringLiteral("2026-12-13"), QStringLiteral("Parking"), QStringLiteral("4.00"), QString());
    ASSERT_TRUE(desk->saveTheData());
    const QByteArray first = testsupport::readFile(pathOf(kSite));

    on(kLaptop);
    projectfile::ProjectData there = read(kSite);
    there.expenses << itemRow(projectfile::kExpenseColumns, QStringLiteral("2026-12-13"), QStringLiteral("Taxi"),
                              QStringLiteral("12.00"));
    ASSERT_TRUE(platform::writeLines(pathOf(kSite), projectfile::writeProjectLines(there, App::projectWriteOptions())));
    on(kDesk);
    minutesPass(1);
    desk->notesFld->setPlainText(QStringLiteral("Call back"));
    ASSERT_TRUE(desk->saveTheData());
    ASSERT_EQ(itemsOf(read(kSite).expenses),
              (QStringList{QStringLiteral("Fonts 20.00"), QStringLiteral("Parking 4.00"), QStringLiteral("Taxi 12.00")}));

    on(kLaptop);
    testsupport::writeFile(pathOf(kSite), first);
    const projectCreation::RenameOutcome renamed = projectCreation::renameProject(
        PrefsModule::gDataFolder, pathOf(kSite), QStringLiteral("Acme"), QStringLiteral("Web"), false);
    ASSERT_EQ(renamed.result, projectCreation::RenameResult::Renamed);

    on(kDesk);
    minutesPass(1);
    desk->addExpense(QStringLiteral("2026-12-13"), QStringLiteral("Lunch"), QStringLiteral("14.00"), QString());
    EXPECT_TRUE(desk->saveTheData());
    EXPECT_EQ(desk->windowTitle(), web);
    desk->close();
    QCoreApplication::processEvents();

    EXPECT_EQ(listed(), QStringList{web});
    const projectfile::ProjectData d = read(web);
    EXPECT_EQ(itemsOf(d.expenses), (QStringList{QStringLiteral("Fonts 20.00"), QStringLiteral("Parking 4.00"),
                                                QStringLiteral("Lunch 14.00")}));
    EXPECT_EQ(d.notes, QString());
    EXPECT_TRUE(services().questions.isEmpty()) << services().questions.join(u'\n').toStdString();
}

// The desk comes back to bytes the laptop read earlier (a row added, then
// deleted again) and renames: the laptop's window merges from the version
// it holds now, never from the earlier one its computer keeps.
TEST_F(ProjectKnownByItsRecord, ARenameFromBytesTheOtherComputerKeptFromEarlierKeepsWhatWasDeletedSince)
{
    startAgain(QTime(10, 0));
    makeRecordedProject();
    QPointer<logWindow> desk = openOn(kDesk);
    QPointer<logWindow> laptop = openOn(kLaptop);
    const auto deskSaves = [&] {
        on(kDesk);
        minutesPass(1);
        ASSERT_TRUE(desk->saveTheData());
    };
    const auto laptopReads = [&] {
        on(kLaptop);
        minutesPass(1);
        ASSERT_TRUE(laptop->saveTheData());
    };
    on(kDesk);
    desk->addExpense(QStringLiteral("2026-12-13"), QStringLiteral("Parking"), QStringLiteral("4.00"), QString());
    deskSaves();
    const QByteArray withParking = testsupport::readFile(pathOf(kSite));
    laptopReads();
    desk->addExpense(QStringLiteral("2026-12-13"), QStringLiteral("Taxi"), QStringLiteral("12.00"), QString());
    deskSaves();
    laptopReads();
    // The desk deletes the taxi again: its file is the one with Parking,
    // byte for byte, which the laptop read before it read the taxi.
    desk->exBox->RemoveRow(rowOfExpense(desk, QStringLiteral("Taxi")));
    desk->totalExpenses();
    deskSaves();
    ASSERT_EQ(testsupport::readFile(pathOf(kSite)), withParking);
    desk->addExpense(QStringLiteral("2026-12-13"), QStringLiteral("Paper"), QStringLiteral("7.00"), QString());
    deskSaves();
    const projectCreation::RenameOutcome renamed = projectCreation::renameProject(
        PrefsModule::gDataFolder, pathOf(kSite), QStringLiteral("Acme"), QStringLiteral("Web"), false);
    ASSERT_EQ(renamed.result, projectCreation::RenameResult::Renamed);
    projectStore::retitleProjectWindow(desk, pathOf(web));

    on(kLaptop);
    minutesPass(1);
    laptop->addExpense(QStringLiteral("2026-12-13"), QStringLiteral("Lunch"), QStringLiteral("14.00"), QString());
    EXPECT_TRUE(laptop->saveTheData());
    EXPECT_EQ(laptop->windowTitle(), web);
    for (logWindow* w : {desk.data(), laptop.data()})
        w->close();
    QCoreApplication::processEvents();

    EXPECT_EQ(listed(), QStringList{web});
    QStringList held = itemsOf(read(web).expenses);
    held.sort();
    EXPECT_EQ(held.join(QStringLiteral(", ")).toStdString(), "Fonts 20.00, Lunch 14.00, Paper 7.00, Parking 4.00");
    EXPECT_TRUE(services().questions.isEmpty()) << services().questions.join(u'\n').toStdString();
}

TEST_F(ProjectKnownByItsRecord, ANewProjectsOnlySessionCorrectedThereStaysThatProject)
{
    const QString deck = QStringLiteral("Acme - Deck");
    for (const Delivery how : {Delivery::OneDisk, Delivery::Service})
        for (const bool deskTimingFirst : {false, true}) {
            SCOPED_TRACE(std::string(how == Delivery::OneDisk ? "one disk" : "a service") +
                         (deskTimingFirst ? ", the desk timing again before the correction comes"
                                          : ", the correction before the desk times again"));
            startAgain(QTime(10, 0));
            // New Project "Deck" on the desk: recorded, and its file empty.
            projectfile::ProjectData empty;
            empty.rate = QStringLiteral("60.00");
            empty.status = QStringLiteral("Begun");
            ASSERT_EQ(projectfile::recordProjectEvents(PrefsModule::gDataFolder,
                                                       {projectfile::newEvent(projectfile::EventKind::Made, {}, deck)}),
                      QString());
            ASSERT_TRUE(
                platform::writeLines(pathOf(deck), projectfile::writeProjectLines(empty, App::projectWriteOptions())));
            QPointer<logWindow> desk = openOn(kDesk, deck);
            // One minute timed.
            timesAndSaves(kDesk, desk, 1);
            stopsAt(kDesk, desk, QTime(10, 1));
            services().messages.clear();

            // The laptop corrects that session's start: it began half an
            // hour earlier.
            const auto correctedThere = [&] {
                on(kLaptop);
                projectfile::ProjectData d = read(deck);
                ASSERT_FALSE(d.sessions.isEmpty());
                d.sessions[0].cells[col::Start] = QStringLiteral("9:30 AM");
                d.sessions[0].cells[col::Minutes] = QStringLiteral("31");
                d.sessions[0].cells[col::Amount] = QStringLiteral("31.00");
                const QStringList lines = projectfile::writeProjectLines(d, App::projectWriteOptions());
                if (how == Delivery::Service)
                    ASSERT_TRUE(QFile::remove(pathOf(deck)));
                ASSERT_TRUE(platform::writeLines(pathOf(deck), lines));
            };
            fakeServices().clock = QDateTime(QDate(2026, 12, 13), QTime(10, 5));
            if (!deskTimingFirst)
                correctedThere();
            // The desk times again: five minutes.
            timesAndSaves(kDesk, desk, 2);
            if (deskTimingFirst)
                correctedThere();
            stopsAt(kDesk, desk, QTime(10, 10));

            EXPECT_EQ(listed(), QStringList{deck});
            EXPECT_EQ(desk->windowTitle(), deck);
            EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
            const projectfile::ProjectData d = read(deck);
            QStringList sessions;
            for (const projectfile::Row& r : d.sessions)
                sessions << r.cells[col::Start] + u' ' + r.cells[col::Minutes];
            EXPECT_EQ(sessions, (QStringList{QStringLiteral("9:30 AM 31"), QStringLiteral("10:05 AM 5")}));
            EXPECT_EQ(minutesBooked(), 36);
            EXPECT_FALSE(anyRunningMark());
        }
}

TEST_F(ProjectKnownByItsRecord, RandomRenamesCorrectionsRemovalsAndNewProjectsLoseNothingAndDoubleNothing)
{
    // Two or three computers, each with the project open, add expenses,
    // correct and delete them (each row changed once, by whoever: changes
    // of one row on two computers are conflicts, another test's matter),
    // save now and then, rename the project (on one disk, or brought by a
    // service as a new file), make new projects under names the project
    // had and remove them. More rounds by hand: HOURVANE_HISTORY_ROUNDS=200.
    const int asked = qEnvironmentVariableIntValue("HOURVANE_HISTORY_ROUNDS");
    const int rounds = asked > 0 ? asked : 4;
    Globals::gShowDelWarning = false;
    int failedRounds = 0;
    // One round alone by hand: HOURVANE_HISTORY_FIRST=44 HOURVANE_HISTORY_ROUNDS=45.
    for (int round = qEnvironmentVariableIntValue("HOURVANE_HISTORY_FIRST"); round < rounds; ++round) {
        const unsigned seed = 10600u + unsigned(round);
        std::mt19937 random(seed);
        const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        const int count = 2 + round % 2;
        SCOPED_TRACE(QStringLiteral("seed %1, %2 computers").arg(seed).arg(count).toStdString());
        startAgain(QTime(8, 0));
        madeAndRecorded(kSite, QStringLiteral("60.00"));
        QList<QPointer<logWindow>> windows;
        for (int k = 0; k < count; ++k)
            windows << openOn(kComputers[k]);
        QString current = kSite;              // the project's name on disk
        QStringList names{kSite};              // every name it had
        QMap<QString, QString> others;         // projects made under such a name: their one expense
        QList<Expense> expenses;
        QStringList did;                       // what was done, for the failure's trace
        // A row this window shows that nobody changed yet.
        const auto unchangedRowIn = [&](logWindow* w) -> int {
            QList<int> free;
            for (int i = 0; i < expenses.size(); ++i)
                if (!expenses[i].changed && rowOfExpense(w, expenses[i].description) >= 0)
                    free << i;
            return free.isEmpty() ? -1 : free[pick(0, int(free.size()) - 1)];
        };
        for (int step = 0; step < 40; ++step) {
            const int k = pick(0, count - 1);
            onComputer(k);
            logWindow* w = windows[k];
            ASSERT_TRUE(w);
            minutesPass(1);
            switch (pick(0, 10)) {
            case 0:
            case 1:
            case 2: {
                addsExpense(w, expenses, QString::number(k), did);
                break;
            }
            case 3:
            case 4: {
                const int i = unchangedRowIn(w);
                if (i < 0)
                    break;
                correctOrDelete(w, expenses[i], pick(0, 1) == 0, QString::number(k), i, did);
                break;
            }
            case 5:
            case 6:
            case 7:
                EXPECT_TRUE(w->saveTheData());
                did << QStringLiteral("%1 saves").arg(k);
                break;
            case 8: {
                // Manager, Rename Project: its own window follows at once.
                const QString to = QStringLiteral("Acme - N%1").arg(step);
                if (pick(0, 1) == 0) {
                    const projectCreation::RenameOutcome renamed =
                        projectCreation::renameProject(PrefsModule::gDataFolder, pathOf(current), QStringLiteral("Acme"),
                                                       QStringLiteral("N%1").arg(step), false);
                    ASSERT_EQ(renamed.result, projectCreation::RenameResult::Renamed);
                    did << QStringLiteral("%1 renames to %2").arg(k).arg(to);
                } else {
                    // Renamed on its own disk, brought here by a service.
                    testsupport::writeFile(pathOf(to), testsupport::readFile(pathOf(current)));
                    ASSERT_TRUE(QFile::remove(pathOf(current)));
                    ASSERT_EQ(projectfile::recordProjectEvents(
                                  PrefsModule::gDataFolder,
                                  {projectfile::newEvent(projectfile::EventKind::Renamed, current, to)}),
                              QString());
                    did << QStringLiteral("%1 renames to %2, brought by a service").arg(k).arg(to);
                }
                if (w->windowTitle() == current)
                    projectStore::retitleProjectWindow(w, pathOf(to));
                current = to;
                names << to;
                break;
            }
            case 9:
            case 10: {
                // New Project under a name the project had, or such a one
                // deleted.
                QStringList free;
                for (const QString& n : names)
                    if (n != current && !others.contains(n))
                        free << n;
                if (!others.isEmpty() && (free.isEmpty() || pick(0, 1) == 0)) {
                    const QString gone = others.firstKey();
                    ASSERT_EQ(projectStore::trashProjectFile(pathOf(gone)), projectStore::Transfer::Done);
                    others.remove(gone);
                    did << QStringLiteral("%1 deletes the project %2").arg(k).arg(gone);
                } else if (!free.isEmpty()) {
                    const QString made = free[pick(0, int(free.size()) - 1)];
                    ASSERT_EQ(projectfile::recordProjectEvents(
                                  PrefsModule::gDataFolder, {projectfile::newEvent(projectfile::EventKind::Made, {}, made)}),
                              QString());
                    projectfile::ProjectData d;
                    d.rate = QStringLiteral("90.00");
                    d.status = QStringLiteral("Begun");
                    d.expenses << itemRow(projectfile::kExpenseColumns, QStringLiteral("2026-01-02"),
                                          QStringLiteral("other %1").arg(step), QStringLiteral("999.00"));
                    ASSERT_TRUE(
                        platform::writeLines(pathOf(made), projectfile::writeProjectLines(d, App::projectWriteOptions())));
                    others[made] = QStringLiteral("other %1 999.00").arg(step);
                    did << QStringLiteral("%1 makes the project %2").arg(k).arg(made);
                }
                break;
            }
            }
            if (qEnvironmentVariableIsSet("HOURVANE_HISTORY_TRACE")) {
                QStringList titles;
                for (const QPointer<logWindow>& t : windows)
                    titles << (t ? t->windowTitle() : QString());
                did << QStringLiteral("[%1 | %2]").arg(expensesByProject().c_str(), titles.join(u'/'));
            }
        }
        // Each saves twice in turn, then quits.
        for (int pass = 0; pass < 2; ++pass)
            for (int k = 0; k < count; ++k) {
                onComputer(k);
                minutesPass(1);
                EXPECT_TRUE(windows[k]->saveTheData());
                if (qEnvironmentVariableIsSet("HOURVANE_HISTORY_TRACE"))
                    did << QStringLiteral("%1 saves at the end [%2 | %3]")
                               .arg(k)
                               .arg(expensesByProject().c_str(), windows[k]->windowTitle());
            }
        for (int k = 0; k < count; ++k) {
            onComputer(k);
            windows[k]->close();
        }
        QCoreApplication::processEvents();

        QStringList expectedNames = others.keys();
        expectedNames << current;
        expectedNames.sort();
        QStringList live;
        for (const Expense& e : expenses)
            if (!e.removed)
                live << e.description + u' ' + e.amount;
        live.sort();
        QStringList held = itemsOf(read(current).expenses);
        held.sort();
        // A window that followed a rename made on another computer is told
        // where the project went, once; nothing else is told.
        QStringList untold;
        for (const QString& m : services().messages) {
            bool renameNotice = false;
            for (qsizetype from = 0; from < names.size() && !renameNotice; ++from)
                for (qsizetype to = from + 1; to < names.size() && !renameNotice; ++to)
                    renameNotice = m == testsupport::renamedElsewhereNotice(names[from], names[to]);
            if (!renameNotice || services().messages.count(m) > count - 1)
                untold << m;
        }
        const bool ok = listed() == expectedNames && held == live && untold.isEmpty() &&
                        services().questions.isEmpty();
        EXPECT_EQ(listed().join(QStringLiteral(", ")).toStdString(),
                  expectedNames.join(QStringLiteral(", ")).toStdString());
        EXPECT_EQ(held.join(QStringLiteral(", ")).toStdString(), live.join(QStringLiteral(", ")).toStdString());
        for (auto it = others.cbegin(); it != others.cend(); ++it)
            EXPECT_EQ(itemsOf(read(it.key()).expenses), QStringList{it.value()}) << it.key().toStdString();
        EXPECT_TRUE(untold.isEmpty()) << untold.join(u'\n').toStdString();
        EXPECT_TRUE(services().questions.isEmpty()) << services().questions.join(u'\n').toStdString();
        if (!ok) {
            ++failedRounds;
            ADD_FAILURE() << "what was done: " << did.join(QStringLiteral("; ")).toStdString();
        }
    }
    if (failedRounds > 0)
        std::cout << "history rounds failed: " << failedRounds << " of " << rounds << std::endl;
}

// ---- an open window shows what its file holds ----------------------------------------------

namespace {

// "Acme - Site" with its hour of "Design" and the expenses "Taxi" 18.00 and
// "Bsu" 2.40 of 12-12, none billed.
void writeProjectWithTaxiAndBus(const QString& path)
{
    projectfile::ProjectData d = projectfile::readProjectFile(path, App::projectReadOptions());
    for (const auto& [what, amount] : {std::pair{"Taxi", "18.00"}, std::pair{"Bsu", "2.40"}})
        d.expenses << totals::makeExpenseRow(QStringLiteral("2026-12-12"), QString::fromLatin1(what),
                                             QString::fromLatin1(amount), QStringLiteral("0"));
    ASSERT_TRUE(platform::writeLines(path, projectfile::writeProjectLines(d, App::projectWriteOptions())));
}

// The user brings the window to the front (a click into it).
void clickInto(QWidget* w)
{
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(w, &activate);
}

// What a window's user does next as the roll (0 to 3) falls: saves, the
// autosave timer ticks, the window is clicked into, or nothing.
void pressOn(logWindow* w, int roll)
{
    switch (roll) {
    case 0:
        ASSERT_TRUE(w->saveTheData());
        break;
    case 1:
        w->AutoSaveTimer_Action();
        break;
    case 2:
        clickInto(w);
        break;
    default:
        break;
    }
}

QStringList expenseTexts(const QList<projectfile::Row>& rows)
{
    QStringList out;
    for (const projectfile::Row& r : rows)
        out << QStringLiteral("%1 %2%3")
                   .arg(r.cells[sessionMath::itemCol::Description], r.cells[sessionMath::itemCol::Amount],
                        r.checked ? QStringLiteral(" billed") : QString());
    out.sort();
    return out;
}

QStringList expenseTexts(const platform::ListBox* list) { return expenseTexts(logWindow::listRows(list)); }

} // namespace

// The desk's window has been open since the morning when the laptop
// corrects the expense "Bsu" to "Bus", its amount to 3.40, or adds a
// session; the desk then makes the invoice, prints it and checks it as
// billed. Corrected before the desk clicks in, the invoice charges the
// project as the file holds it; corrected after the desk printed, a row
// whose charge changed is told and left for the next invoice, while one
// whose description alone changed is billed (its charge is as printed).
// Either way the folder holds one project, every row once.
TEST_F(TwoComputersOneProject, TheDesksInvoiceChargesWhatTheLaptopCorrectedAndTheProjectStaysOne)
{
    enum Correction { Description, Amount, Session };
    struct Case {
        const char* name;
        Correction correction;
        bool afterPrinting;
    };
    const Case cases[] = {
        {"description, before the desk clicks in", Description, false},
        {"amount, before the desk clicks in", Amount, false},
        {"a session added, before the desk clicks in", Session, false},
        {"description, after the desk printed", Description, true},
        {"amount, after the desk printed", Amount, true},
        {"a session added, after the desk printed", Session, true},
    };
    Globals::gAutoCheck = QStringLiteral("ask");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAgain(QTime(8, 0));
        makeProject();
        writeProjectWithTaxiAndBus(pathOf(kSite));
        logWindow* desk = openOn(kDesk);
        logWindow* laptop = openOn(kLaptop);
        services().messages.clear();
        const QString corrected = c.correction == Description ? QStringLiteral("Bus 2.40")
                                  : c.correction == Amount    ? QStringLiteral("Bsu 3.40")
                                                              : QStringLiteral("Bsu 2.40");
        const auto laptopCorrects = [&] {
            on(kLaptop);
            minutesPass(60);
            const int bsu = rowWith(laptop->exBox, sessionMath::itemCol::Description, QStringLiteral("Bsu"));
            ASSERT_GE(bsu, 0);
            if (c.correction == Description) {
                laptop->exBox->Cell(bsu, sessionMath::itemCol::Description, QStringLiteral("Bus"));
            } else if (c.correction == Amount) {
                laptop->exBox->Cell(bsu, sessionMath::itemCol::Amount, QStringLiteral("3.40"));
                laptop->exBox_CellLostFocus(bsu, sessionMath::itemCol::Amount);
            } else {
                addHalfHour(laptop, QStringLiteral("Survey"));
            }
            ASSERT_TRUE(laptop->saveTheData());
            on(kDesk);
        };

        if (!c.afterPrinting)
            laptopCorrects();
        // The desk clicks into its window, makes the invoice and prints it.
        on(kDesk);
        minutesPass(60);
        clickInto(desk);
        if (!c.afterPrinting)
            EXPECT_EQ(expenseTexts(desk->exBox), (QStringList{corrected, QStringLiteral("Taxi 18.00")}));
        InvoiceWindow2* invoice = InvoiceWindow2::openFor(desk);
        ASSERT_NE(invoice, nullptr);
        const QString pdf = testsupport::printedPdf([&] { invoice->printInvoice2(); });
        const QString printed = testsupport::pdfText(pdf);
        const bool printedCorrection = !c.afterPrinting;
        EXPECT_EQ(printed.contains(QStringLiteral("Bus")), printedCorrection && c.correction == Description)
            << printed.toStdString();
        EXPECT_EQ(printed.contains(QStringLiteral("3.40")), printedCorrection && c.correction == Amount);
        EXPECT_EQ(printed.contains(QStringLiteral("Survey")), printedCorrection && c.correction == Session);
        if (c.afterPrinting)
            laptopCorrects();

        // Closed, and checked as billed.
        services().messages.clear();
        services().messageDetails.clear();
        services().answers.enqueue(2); // Check
        ASSERT_TRUE(invoice->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // One project, every row once, the laptop's correction in it.
        EXPECT_EQ(listed(), QStringList{kSite});
        const projectfile::ProjectData d = read();
        // What the invoice charged is billed; a row whose charge changed
        // after it went out is told and left, a session added after it waits.
        const bool rowLeft = c.afterPrinting && c.correction == Amount;
        EXPECT_EQ(expenseTexts(d.expenses),
                  (QStringList{corrected + (rowLeft ? QString() : QStringLiteral(" billed")),
                               QStringLiteral("Taxi 18.00 billed")}));
        QStringList sessions;
        for (const projectfile::Row& r : d.sessions)
            sessions << r.cells[col::Description] + (r.checked ? QStringLiteral(" billed") : QString());
        EXPECT_EQ(sessions, c.correction == Session
                                ? QStringList({QStringLiteral("Design billed"),
                                               c.afterPrinting ? QStringLiteral("Survey") : QStringLiteral("Survey billed")})
                                : QStringList{QStringLiteral("Design billed")});
        if (rowLeft) {
            ASSERT_EQ(services().messages, QStringList{QStringLiteral("One item of the invoice was not checked as billed.")});
            EXPECT_TRUE(services().messageDetails.value(0).startsWith(QStringLiteral("Changed since the invoice went out")))
                << services().messageDetails.value(0).toStdString();
        } else {
            EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
        }
        // The desk shows what the file holds.
        EXPECT_EQ(expenseTexts(desk->exBox), expenseTexts(d.expenses));
        EXPECT_EQ(desk->listbox1->ListCount(), d.sessions.size());
    }
}

// The billed box ticked on one computer and the same row corrected on the
// other make one row with both, whichever saves first: nothing kept apart.
// A billed mark goes with the charge it was given on: a correction of the
// charge (a session's rate, End or date; an expense's amount or date) keeps
// the row billed once and is told, with what was charged and what it is
// now, on the computer whose save joined them; a description alone is not.
// A new rate given to the project's sessions leaves a billed one at the
// rate it was billed at, told.
TEST_F(TwoComputersOneProject, ATickOnOneComputerAndACorrectionOfTheSameRowOnTheOtherMakeOneRowWithBoth)
{
    enum Correction { Description, Amount, Date, End, NewRate };
    struct Case {
        const char* name;
        bool session; // the session "Design", else the expense "Fonts"
        Correction correction;
        const char* amount; // the row's amount at the end
        const char* told;   // what the notice's detail names; "" for no notice
    };
    const Case cases[] = {
        {"a session's description", true, Description, "60.00", ""},
        {"a session's rate", true, Amount, "80.00",
         "the session of 2026-12-12 at 9:00 AM (Design): billed %1, charged 1:00 at 60.00 (60.00), now 1:00 at 80.00 "
         "(80.00)"},
        {"a session's date", true, Date, "60.00",
         "the session of 2026-12-12 at 9:00 AM (Design): billed %1, charged 1:00 at 60.00 (60.00) on 2026-12-12, now "
         "1:00 at 60.00 (60.00) on 2026-12-10"},
        {"a session's End", true, End, "90.00",
         "the session of 2026-12-12 at 9:00 AM (Design): billed %1, charged 1:00 at 60.00 (60.00), now 1:30 at 60.00 "
         "(90.00)"},
        {"a new rate for the project's sessions", true, NewRate, "60.00",
         "the session of 2026-12-12 at 9:00 AM (Design): billed %1 at 60.00, which it keeps: the rate 80.00 was given "
         "to the sessions %2"},
        {"an expense's description", false, Description, "20.00", ""},
        {"an expense's amount", false, Amount, "25.00",
         "the expense \"Fonts\" of 2026-12-12: billed %1, charged 20.00, now 25.00"},
        {"an expense's date", false, Date, "20.00",
         "the expense \"Fonts\" of 2026-12-12: billed %1, charged 20.00 on 2026-12-12, now 20.00 on 2026-12-10"},
    };
    for (const Case& c : cases)
        for (const bool tickFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (tickFirst ? ", the tick saved first" : ", the correction saved first"));
            const auto [desk, laptop] = sessionAndExpenseOpenOnBoth();
            services().answers.clear();
            const int date = c.session ? int(col::Date) : int(sessionMath::itemCol::Date);
            const int description = c.session ? int(col::Description) : int(sessionMath::itemCol::Description);
            const auto ticks = [&] {
                on(kDesk);
                (c.session ? desk->listbox1 : desk->exBox)->CellCheck(0, 0, true);
                ASSERT_TRUE(desk->saveTheData());
            };
            const auto corrects = [&] {
                on(kLaptop);
                platform::ListBox* list = c.session ? laptop->listbox1 : laptop->exBox;
                switch (c.correction) {
                case Description:
                    list->Cell(0, description, QStringLiteral("Corrected"));
                    break;
                case Amount:
                    if (c.session) {
                        list->Cell(0, col::Rate, QStringLiteral("80.00"));
                        laptop->recalcTotalMins2();
                    } else {
                        list->Cell(0, sessionMath::itemCol::Amount, QStringLiteral("25.00"));
                        laptop->exBox_CellLostFocus(0, sessionMath::itemCol::Amount);
                    }
                    break;
                case Date:
                    list->Cell(0, date, QStringLiteral("2026-12-10"));
                    break;
                case End:
                    list->EditCell(0, col::End);
                    ASSERT_NE(list->ActiveCell(), nullptr);
                    list->ActiveCell()->setText(QStringLiteral("10:30 AM"));
                    list->EndEdit(true);
                    ASSERT_EQ(list->Cell(0, col::Amount), QStringLiteral("90.00"));
                    break;
                case NewRate:
                    laptop->Editfield1_GotFocus();
                    laptop->Editfield1->setText(QStringLiteral("80.00"));
                    services().answers.enqueue(0); // Apply
                    laptop->Editfield1_LostFocus();
                    ASSERT_EQ(list->Cell(0, col::Amount), QStringLiteral("80.00"));
                    break;
                }
                ASSERT_TRUE(laptop->saveTheData());
            };
            if (tickFirst) {
                ticks();
                corrects();
            } else {
                corrects();
                ticks();
            }
            EXPECT_EQ(listed(), QStringList{kSite});
            // Told once, by the save that joined them: the laptop's where the
            // tick was saved first, else the desk's.
            if (*c.told == 0) {
                EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
            } else {
                ASSERT_EQ(services().messages.size(), 1) << services().messages.join(u'\n').toStdString();
                EXPECT_EQ(services().messages.first(),
                          QStringLiteral("Rows of \"Acme - Site\" billed on one computer were changed on the other: "
                                         "each stays billed."));
                const QString here = tickFirst ? QStringLiteral("elsewhere") : QStringLiteral("here");
                const QString there = tickFirst ? QStringLiteral("here") : QStringLiteral("elsewhere");
                const QString told = QString::fromUtf8(c.told).replace(QStringLiteral("%1"), here).replace(QStringLiteral("%2"), there);
                EXPECT_TRUE(services().messageDetails.value(0).contains(told))
                    << services().messageDetails.value(0).toStdString() << "\n" << told.toStdString();
            }
            const projectfile::ProjectData d = read();
            const QList<projectfile::Row>& rows = c.session ? d.sessions : d.expenses;
            ASSERT_EQ(rows.size(), 1);
            const projectfile::Row& r = rows.first();
            EXPECT_TRUE(r.checked);
            EXPECT_EQ(r.cells[description], c.correction == Description ? QStringLiteral("Corrected")
                                            : c.session                 ? QStringLiteral("Design")
                                                                        : QStringLiteral("Fonts"));
            EXPECT_EQ(r.cells[date], c.correction == Date ? QStringLiteral("2026-12-10") : QStringLiteral("2026-12-12"));
            const int amount = c.session ? int(col::Amount) : int(sessionMath::itemCol::Amount);
            EXPECT_EQ(r.cells[amount], QString::fromUtf8(c.amount));
            if (c.correction == NewRate)
                EXPECT_EQ(d.rate, QStringLiteral("80.00"));
            // Both windows show it so once they look at the file.
            for (logWindow* w : {desk, laptop}) {
                w->AutoSaveTimer_Action();
                const platform::ListBox* list = c.session ? w->listbox1 : w->exBox;
                ASSERT_EQ(list->ListCount(), 1);
                EXPECT_TRUE(list->CellCheck(0, 0));
                EXPECT_EQ(list->Cell(0, description), r.cells[description]);
                EXPECT_EQ(list->Cell(0, amount), r.cells[amount]);
            }
        }
}

// The desk's invoice goes out and is checked as billed; the laptop, whose
// window has not taken the Check in, corrects what the invoice charged (an
// expense's amount, a session's End, a new rate for the sessions) and
// saves. The row stays once and billed, and the laptop is told what the
// invoice charged and what the row charges now, so that the difference can
// be invoiced; a new rate leaves the billed session at the rate it was
// billed at.
TEST_F(TwoComputersOneProject, ARowTheDeskInvoicedAndTheLaptopCorrectedBeforeItTookTheCheckInStaysBilledAndIsTold)
{
    enum Correction { ExpenseAmount, SessionEnd, NewRate };
    const struct {
        const char* name;
        Correction correction;
        const char* told;
    } cases[] = {
        {"the expense's amount", ExpenseAmount,
         "the expense \"Fonts\" of 2026-12-12: billed elsewhere, charged 20.00, now 25.00"},
        {"the session's End", SessionEnd,
         "the session of 2026-12-12 at 9:00 AM (Design): billed elsewhere, charged 1:00 at 60.00 (60.00), now 1:30 at "
         "60.00 (90.00)"},
        {"a new rate for the sessions", NewRate,
         "the session of 2026-12-12 at 9:00 AM (Design): billed elsewhere at 60.00, which it keeps: the rate 80.00 was "
         "given to the sessions here"},
    };
    Globals::gAutoCheck = QStringLiteral("ask");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [desk, laptop, invoice] = deskInvoiceOfSessionAndExpense();
        ASSERT_NE(invoice, nullptr);
        invoice->copyInvoice();
        services().messages.clear();
        services().answers.clear();
        services().answers.enqueue(2); // Check
        ASSERT_TRUE(invoice->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(read().expenses.value(0).checked);
        ASSERT_TRUE(read().sessions.value(0).checked);

        on(kLaptop);
        services().messages.clear();
        services().messageDetails.clear();
        switch (c.correction) {
        case ExpenseAmount:
            laptop->exBox->Cell(0, sessionMath::itemCol::Amount, QStringLiteral("25.00"));
            laptop->exBox_CellLostFocus(0, sessionMath::itemCol::Amount);
            break;
        case SessionEnd:
            laptop->listbox1->EditCell(0, col::End);
            ASSERT_NE(laptop->listbox1->ActiveCell(), nullptr);
            laptop->listbox1->ActiveCell()->setText(QStringLiteral("10:30 AM"));
            laptop->listbox1->EndEdit(true);
            break;
        case NewRate:
            laptop->Editfield1_GotFocus();
            laptop->Editfield1->setText(QStringLiteral("80.00"));
            services().answers.enqueue(0); // Apply
            laptop->Editfield1_LostFocus();
            break;
        }
        ASSERT_TRUE(laptop->saveTheData());

        EXPECT_EQ(listed(), QStringList{kSite});
        ASSERT_EQ(services().messages.size(), 1) << services().messages.join(u'\n').toStdString();
        EXPECT_TRUE(services().messageDetails.value(0).contains(QString::fromUtf8(c.told)))
            << services().messageDetails.value(0).toStdString();
        const projectfile::ProjectData d = read();
        ASSERT_EQ(d.sessions.size(), 1);
        ASSERT_EQ(d.expenses.size(), 1);
        EXPECT_TRUE(d.sessions.first().checked);
        EXPECT_TRUE(d.expenses.first().checked);
        EXPECT_EQ(d.expenses.first().cells[sessionMath::itemCol::Amount],
                  c.correction == ExpenseAmount ? QStringLiteral("25.00") : QStringLiteral("20.00"));
        EXPECT_EQ(d.sessions.first().cells[col::Amount],
                  c.correction == SessionEnd ? QStringLiteral("90.00") : QStringLiteral("60.00"));
        // The desk takes it in as it stands, told nothing more.
        services().messages.clear();
        on(kDesk);
        desk->AutoSaveTimer_Action();
        EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
        EXPECT_TRUE(desk->exBox->CellCheck(0, 0));
        EXPECT_TRUE(desk->listbox1->CellCheck(0, 0));
        EXPECT_EQ(desk->listbox1->Cell(0, col::Amount), d.sessions.first().cells[col::Amount]);
    }
}

// The desk deletes the session "Design" by mistake; before it undoes, the
// laptop corrects the session's description or bills it and saves. Whether
// the desk's autosave tick took that in, it saved its deletion first (its
// window deactivated), or it chose Undo Delete at once: the project holds
// the session once, as the laptop left it, and the desk is told what became
// of it; never two. A change the laptop made elsewhere leaves the session
// to come back with Undo Delete.
TEST_F(TwoComputersOneProject, UndoDeleteOfARowTheOtherComputerKeptMeanwhileNeverDoublesIt)
{
    enum Laptop { Describes, Bills, NotesOnly };
    enum Desk { TickBetween, SavedItsDeletionFirst, UndoAtOnce };
    Globals::gShowDelWarning = false;
    for (const Laptop laptopDoes : {Describes, Bills, NotesOnly})
        for (const Desk deskDoes : {TickBetween, SavedItsDeletionFirst, UndoAtOnce}) {
            SCOPED_TRACE(std::string(laptopDoes == Describes ? "the laptop describes it anew"
                                     : laptopDoes == Bills   ? "the laptop bills it"
                                                             : "the laptop types notes")
                         + (deskDoes == TickBetween             ? ", the desk's tick between"
                            : deskDoes == SavedItsDeletionFirst ? ", the desk saved its deletion first"
                                                                : ", Undo at once"));
            startAgain(QTime(10, 0));
            makeProject();
            writeProjectWithExpense(pathOf(kSite), false);
            logWindow* desk = openOn(kDesk);
            logWindow* laptop = openOn(kLaptop);
            services().messages.clear();
            services().messageDetails.clear();

            on(kDesk);
            desk->PagePanel1->setValue(projectform::SessionsPage);
            desk->listbox1->ListIndex(0);
            desk->deleteSelectedRows();
            ASSERT_EQ(desk->listbox1->ListCount(), 0);
            if (deskDoes == SavedItsDeletionFirst) {
                QEvent deactivate(QEvent::WindowDeactivate);
                QApplication::sendEvent(desk, &deactivate);
                ASSERT_TRUE(read().sessions.isEmpty());
            }

            on(kLaptop);
            switch (laptopDoes) {
            case Describes:
                laptop->listbox1->Cell(0, col::Description, QStringLiteral("Design (logo)"));
                laptop->listbox1_CellLostFocus(0, col::Description);
                break;
            case Bills:
                laptop->listbox1->CellCheck(0, 0, true);
                break;
            case NotesOnly:
                laptop->notesFld->setPlainText(QStringLiteral("Noted meanwhile"));
                break;
            }
            ASSERT_TRUE(laptop->saveTheData());

            on(kDesk);
            if (deskDoes == TickBetween)
                desk->AutoSaveTimer_Action();
            services().messages.clear();
            services().messageDetails.clear();
            desk->EditUndo_Action();
            ASSERT_EQ(desk->listbox1->ListCount(), 1);
            if (laptopDoes == NotesOnly) {
                EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
            } else {
                // Undo at once takes in the file first, which tells of the
                // row kept as that save's merge tells it.
                ASSERT_EQ(services().messages.size(), deskDoes == UndoAtOnce ? 2 : 1)
                    << services().messages.join(u'\n').toStdString();
                if (deskDoes == UndoAtOnce)
                    EXPECT_TRUE(services().messageDetails.first().contains(
                        QStringLiteral("the session of 2026-12-12 \"Design\": removed here, changed elsewhere (kept)")))
                        << services().messageDetails.first().toStdString();
                EXPECT_EQ(services().messages.last(),
                          QStringLiteral("The session of 2026-12-12 at 9:00 AM (Design) is in the project still: "
                                         "another computer kept it."));
                EXPECT_TRUE(services().messageDetails.last().contains(
                    laptopDoes == Bills ? QStringLiteral("changed it (billed)")
                                        : QStringLiteral("changed it (description \"Design (logo)\" (was \"Design\"))")))
                    << services().messageDetails.value(0).toStdString();
                EXPECT_EQ(desk->listbox1->ListIndex(), 0);
            }
            ASSERT_TRUE(desk->saveTheData());
            on(kLaptop);
            ASSERT_TRUE(laptop->saveTheData());
            on(kDesk);
            desk->AutoSaveTimer_Action();

            const projectfile::ProjectData d = read();
            EXPECT_EQ(listed(), QStringList{kSite});
            ASSERT_EQ(d.sessions.size(), 1);
            EXPECT_EQ(d.sessions.first().checked, laptopDoes == Bills);
            EXPECT_EQ(d.sessions.first().cells[col::Description],
                      laptopDoes == Describes ? QStringLiteral("Design (logo)") : QStringLiteral("Design"));
            for (logWindow* w : {desk, laptop}) {
                ASSERT_EQ(w->listbox1->ListCount(), 1);
                EXPECT_EQ(w->listbox1->CellCheck(0, 0), laptopDoes == Bills);
            }
        }
}

// The invoice goes out, the desk deletes a row it listed by mistake, and
// closes the invoice checking it as billed: Check tells the row removed.
// Undo Delete then brings it back as the invoice charged it, billed, and
// the next invoice does not charge it again; a row whose charge was
// changed before it was deleted comes back unbilled, told with what the
// invoice charged.
TEST_F(TwoComputersOneProject, UndoDeleteAfterCheckToldTheRowRemovedBringsItBackBilledAsTheInvoiceChargedIt)
{
    Globals::gAutoCheck = QStringLiteral("ask");
    Globals::gShowDelWarning = false;
    for (const bool session : {false, true})
        for (const bool changedFirst : {false, true}) {
            SCOPED_TRACE(std::string(session ? "the session" : "the expense")
                         + (changedFirst ? ", its charge changed before it was deleted" : ""));
            const auto [desk, laptop, invoice] = deskInvoiceOfSessionAndExpense();
            ASSERT_NE(invoice, nullptr);
            invoice->copyInvoice();
            on(kDesk);
            platform::ListBox* list = session ? desk->listbox1 : desk->exBox;
            if (changedFirst) {
                if (session) {
                    list->Cell(0, col::Rate, QStringLiteral("80.00"));
                    desk->recalcTotalMins2();
                } else {
                    list->Cell(0, sessionMath::itemCol::Amount, QStringLiteral("25.00"));
                    desk->exBox_CellLostFocus(0, sessionMath::itemCol::Amount);
                }
            }
            desk->PagePanel1->setValue(session ? projectform::SessionsPage : projectform::ExpensesPage);
            list->ListIndex(0);
            desk->deleteSelectedRows();
            ASSERT_EQ(list->ListCount(), 0);

            services().messages.clear();
            services().messageDetails.clear();
            services().answers.clear();
            services().answers.enqueue(2); // Check
            ASSERT_TRUE(invoice->close());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_EQ(services().messages, QStringList{QStringLiteral("One item of the invoice was not checked as billed.")});
            ASSERT_TRUE(services().messageDetails.value(0).startsWith(
                QStringLiteral("Removed from the project since the invoice went out")));

            services().messages.clear();
            services().messageDetails.clear();
            desk->EditUndo_Action();
            ASSERT_EQ(list->ListCount(), 1);
            EXPECT_EQ(list->CellCheck(0, 0), !changedFirst);
            if (!changedFirst) {
                ASSERT_EQ(services().messages.size(), 1) << services().messages.join(u'\n').toStdString();
                EXPECT_TRUE(services().messages.first().endsWith(
                    QStringLiteral("is back, billed: the invoice that went out last charged it.")))
                    << services().messages.first().toStdString();
            } else {
                ASSERT_EQ(services().messages.size(), 1);
                EXPECT_TRUE(services().messages.first().endsWith(
                    QStringLiteral("is back, not billed: the invoice charged it otherwise.")))
                    << services().messages.first().toStdString();
                EXPECT_TRUE(services().messageDetails.value(0).contains(
                    session ? QStringLiteral("charged 1:00 at 60.00 (60.00), now 1:00 at 80.00 (80.00)")
                            : QStringLiteral("charged 20.00, now 25.00")))
                    << services().messageDetails.value(0).toStdString();
            }
            ASSERT_TRUE(desk->saveTheData());
            on(kLaptop);
            ASSERT_TRUE(laptop->saveTheData());
            const projectfile::ProjectData d = read();
            EXPECT_EQ(listed(), QStringList{kSite});
            ASSERT_EQ(d.sessions.size(), 1);
            ASSERT_EQ(d.expenses.size(), 1);
            EXPECT_EQ(d.sessions.first().checked, !session || !changedFirst);
            EXPECT_EQ(d.expenses.first().checked, session || !changedFirst);

            // The next invoice charges only what is left unbilled.
            on(kDesk);
            ASSERT_NE(InvoiceWindow2::openFor(desk), nullptr);
            platform::RecordingGraphics g;
            invoiceModule::makeInvoice3(g, desk);
            const QString due = changedFirst ? (session ? QStringLiteral("Amount Due = $80.00")
                                                        : QStringLiteral("Amount Due = $25.00"))
                                             : QStringLiteral("Amount Due = $0.00");
            EXPECT_TRUE(g.texts().contains(due)) << g.texts().join(u'|').toStdString();
            services().answers.enqueue(0); // Don't Check
            ASSERT_TRUE(InvoiceWindow2::instance()->close());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
}

// The laptop's invoice goes out listing the session "Design"; the desk
// deletes the session and saves, and the laptop answers Check, told it was
// removed. Undo Delete on the desk, which never saw that invoice, brings
// the session back billed, told where and how the invoice went out, and
// the next invoice does not charge it again. Where the laptop sent another
// copy after the deletion reached it, the session comes back unbilled,
// told, for the next invoice. Undone before the laptop's Check, it comes
// back as it was, and that Check bills it as the invoice listed it.
TEST_F(TwoComputersOneProject, UndoDeleteOnOneComputerGoesByTheCopyOfTheInvoiceThatWentOutLastOnTheOther)
{
    enum Case { CheckedThenUndone, AnotherCopyWithoutIt, UndoneBeforeCheck };
    Globals::gAutoCheck = QStringLiteral("ask");
    Globals::gShowDelWarning = false;
    for (const Case c : {CheckedThenUndone, AnotherCopyWithoutIt, UndoneBeforeCheck}) {
        SCOPED_TRACE(c == CheckedThenUndone      ? "checked, then undone"
                     : c == AnotherCopyWithoutIt ? "another copy went out without it"
                                                 : "undone before the Check");
        const auto [desk, laptop] = sessionAndExpenseOpenOnBoth();
        on(kLaptop);
        InvoiceWindow2* invoice = InvoiceWindow2::openFor(laptop);
        ASSERT_NE(invoice, nullptr);
        invoice->copyInvoice();

        on(kDesk);
        desk->PagePanel1->setValue(projectform::SessionsPage);
        desk->listbox1->ListIndex(0);
        desk->deleteSelectedRows();
        ASSERT_EQ(desk->listbox1->ListCount(), 0);
        ASSERT_TRUE(desk->saveTheData());
        minutesPass(1);

        const auto undoOnTheDesk = [&, desk = desk] {
            on(kDesk);
            services().messages.clear();
            services().messageDetails.clear();
            desk->EditUndo_Action();
            ASSERT_EQ(desk->listbox1->ListCount(), 1);
        };
        if (c == UndoneBeforeCheck) {
            undoOnTheDesk();
            EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
            EXPECT_FALSE(desk->listbox1->CellCheck(0, 0));
            ASSERT_TRUE(desk->saveTheData());
        }
        on(kLaptop);
        if (c == AnotherCopyWithoutIt)
            invoice->copyInvoice();
        services().messages.clear();
        services().messageDetails.clear();
        services().answers.clear();
        services().answers.enqueue(2); // Check
        ASSERT_TRUE(invoice->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (c == UndoneBeforeCheck) {
            EXPECT_TRUE(services().messages.isEmpty()) << services().messageDetails.join(u'\n').toStdString();
        } else {
            ASSERT_EQ(services().messages, QStringList{QStringLiteral("One item of the invoice was not checked as billed.")});
            EXPECT_TRUE(services().messageDetails.value(0).startsWith(
                QStringLiteral("Removed from the project since the invoice went out")))
                << services().messageDetails.value(0).toStdString();
            undoOnTheDesk();
            const QString back = c == CheckedThenUndone
                                     ? QStringLiteral("is back, billed: the invoice that went out last charged it.")
                                     : QStringLiteral("is back, not billed: the copy of the invoice that went out "
                                                      "last did not charge it.");
            ASSERT_FALSE(services().messages.isEmpty());
            EXPECT_EQ(services().messages.last(),
                      QStringLiteral("The session of 2026-12-12 at 9:00 AM (Design) ") + back);
            EXPECT_TRUE(services().messageDetails.last().contains(
                QStringLiteral("(checked as billed on the computer \"laptop\" on 2026-12-13 at ")))
                << services().messageDetails.last().toStdString();
            EXPECT_EQ(desk->listbox1->CellCheck(0, 0), c == CheckedThenUndone);
        }
        bothSaveAndLookTwice(desk, laptop);
        const projectfile::ProjectData d = read();
        EXPECT_EQ(listed(), QStringList{kSite});
        ASSERT_EQ(d.sessions.size(), 1);
        EXPECT_EQ(d.sessions.first().checked, c != AnotherCopyWithoutIt);
        ASSERT_EQ(d.expenses.size(), 1);
        EXPECT_TRUE(d.expenses.first().checked);
        for (logWindow* w : {desk, laptop}) {
            ASSERT_EQ(w->listbox1->ListCount(), 1);
            EXPECT_EQ(w->listbox1->CellCheck(0, 0), c != AnotherCopyWithoutIt);
        }

        // The next invoice, on either computer, charges the session only
        // where no copy that went out last did.
        on(kLaptop);
        ASSERT_NE(InvoiceWindow2::openFor(laptop), nullptr);
        platform::RecordingGraphics g;
        invoiceModule::makeInvoice3(g, laptop);
        EXPECT_TRUE(g.texts().contains(c == AnotherCopyWithoutIt ? QStringLiteral("Amount Due = $60.00")
                                                                 : QStringLiteral("Amount Due = $0.00")))
            << g.texts().join(u'|').toStdString();
        services().answers.enqueue(0); // Don't Check
        ASSERT_TRUE(InvoiceWindow2::instance()->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Monday the laptop prints the invoice (the expense "Fonts", 20.00, on it)
// and closes it with Don't Check. Wednesday the expense is deleted by
// mistake; the payment comes, and the invoice is opened and checked as
// billed without printing again: the Check confirms the printed copy,
// which the client holds, on the computer that printed it or on the other,
// and whichever of the record's line and the project file reaches the
// desk first. Undo Delete then brings the expense back billed, told, and
// the next invoice does not charge it again. Corrected before it was
// deleted, it comes back unbilled, told what the copy charged; with a copy
// printed after the Check, that copy rules (it did not list the expense,
// which comes back as it was).
TEST_F(TwoComputersOneProject, UndoDeleteAfterACheckWithNothingNewSentGoesByTheCopyThatWentOut)
{
    enum Arrival { Shared, RecordFirst, ProjectFirst };
    const struct {
        const char* name;
        Computer deletes; // and undoes
        Computer checks;
        Arrival arrival;
        bool corrected;
        bool printedAgain;
    } cases[] = {
        {"all on the laptop", kLaptop, kLaptop, Shared, false, false},
        {"deleted on the desk, checked on the laptop that printed", kDesk, kLaptop, Shared, false, false},
        {"deleted and checked on the desk", kDesk, kDesk, Shared, false, false},
        {"the record's line reaching the desk before the project file", kDesk, kLaptop, RecordFirst, false, false},
        {"the record's line reaching the desk after the project file", kDesk, kLaptop, ProjectFirst, false, false},
        {"corrected before it was deleted", kDesk, kLaptop, Shared, true, false},
        {"printed again after the Check", kDesk, kDesk, Shared, false, true},
    };
    Globals::gAutoCheck = QStringLiteral("ask");
    Globals::gShowDelWarning = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [desk, laptop] = sessionAndExpenseOpenOnBoth();
        const auto windowOn = [&, desk = desk, laptop = laptop](const Computer& k) {
            return k.host == kDesk.host ? desk : laptop;
        };
        const auto closeInvoice = [&](int answer) {
            services().answers.clear();
            services().answers.enqueue(answer);
            ASSERT_TRUE(InvoiceWindow2::instance()->close());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        const auto printed = [&](logWindow* w) {
            InvoiceWindow2* invoice = InvoiceWindow2::openFor(w);
            ASSERT_NE(invoice, nullptr);
            testsupport::printedPdf([&] { invoice->printInvoice2(); });
            closeInvoice(0); // Don't Check
        };
        on(kLaptop);
        printed(laptop);

        fakeServices().clock = fakeServices().clock.addDays(2);
        logWindow* deleter = windowOn(c.deletes);
        on(c.deletes);
        deleter->AutoSaveTimer_Action();
        if (c.corrected) {
            deleter->exBox->Cell(0, sessionMath::itemCol::Amount, QStringLiteral("25.00"));
            deleter->exBox_CellLostFocus(0, sessionMath::itemCol::Amount);
        }
        deleter->PagePanel1->setValue(projectform::ExpensesPage);
        deleter->exBox->ListIndex(0);
        deleter->deleteSelectedRows();
        ASSERT_EQ(deleter->exBox->ListCount(), 0);
        ASSERT_TRUE(deleter->saveTheData());
        minutesPass(30);

        // What reached the folder before the Check, for the arrivals held back.
        const QByteArray projectBefore = testsupport::readFile(pathOf(kSite));
        const QString record = projectfile::invoiceCopiesPath(PrefsModule::gDataFolder);
        const QByteArray recordBefore = testsupport::readFile(record);
        on(c.checks);
        logWindow* checker = windowOn(c.checks);
        checker->AutoSaveTimer_Action();
        ASSERT_NE(InvoiceWindow2::openFor(checker), nullptr);
        services().messages.clear();
        closeInvoice(2); // Check
        EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
        ASSERT_TRUE(checker->listbox1->CellCheck(0, 0));
        if (c.printedAgain) {
            minutesPass(10);
            printed(checker);
        }

        on(c.deletes);
        if (c.arrival != Shared) {
            const QByteArray projectAfter = testsupport::readFile(pathOf(kSite));
            const QByteArray recordAfter = testsupport::readFile(record);
            testsupport::writeFile(pathOf(kSite), projectBefore);
            testsupport::writeFile(record, recordBefore);
            deleter->AutoSaveTimer_Action();
            testsupport::writeFile(c.arrival == RecordFirst ? record : pathOf(kSite),
                                   c.arrival == RecordFirst ? recordAfter : projectAfter);
            deleter->AutoSaveTimer_Action();
            testsupport::writeFile(c.arrival == RecordFirst ? pathOf(kSite) : record,
                                   c.arrival == RecordFirst ? projectAfter : recordAfter);
        }
        deleter->AutoSaveTimer_Action();
        services().messages.clear();
        services().messageDetails.clear();
        deleter->EditUndo_Action();
        ASSERT_EQ(deleter->exBox->ListCount(), 1);
        const bool billed = !c.corrected && !c.printedAgain;
        EXPECT_EQ(deleter->exBox->CellCheck(0, 0), billed);
        if (c.printedAgain) {
            EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
        } else {
            ASSERT_EQ(services().messages.size(), 1) << services().messages.join(u'\n').toStdString();
            EXPECT_EQ(services().messages.first(),
                      QStringLiteral("The expense \"Fonts\" of 2026-12-12 ")
                          + (billed ? QStringLiteral("is back, billed: the invoice that went out last charged it.")
                                    : QStringLiteral("is back, not billed: the invoice charged it otherwise.")));
            const QString detail = services().messageDetails.value(0);
            EXPECT_TRUE(detail.contains(QStringLiteral("(printed on the computer \"laptop\" on 2026-12-13 at 10:00 AM, "
                                                       "checked as billed on the computer \"%1\" on 2026-12-15 at ")
                                            .arg(c.checks.host)))
                << detail.toStdString();
            if (c.corrected)
                EXPECT_TRUE(detail.contains(QStringLiteral("charged 20.00, now 25.00"))) << detail.toStdString();
        }

        bothSaveAndLookTwice(desk, laptop);
        const projectfile::ProjectData d = read();
        EXPECT_EQ(listed(), QStringList{kSite});
        ASSERT_EQ(d.expenses.size(), 1);
        EXPECT_EQ(d.expenses.first().checked, billed);
        ASSERT_EQ(d.sessions.size(), 1);
        EXPECT_TRUE(d.sessions.first().checked);
        // The next invoice charges the expense only where it came back
        // unbilled.
        on(kLaptop);
        ASSERT_NE(InvoiceWindow2::openFor(laptop), nullptr);
        platform::RecordingGraphics g;
        invoiceModule::makeInvoice3(g, laptop);
        const QString due = billed ? QStringLiteral("Amount Due = $0.00")
                            : c.corrected ? QStringLiteral("Amount Due = $25.00")
                                          : QStringLiteral("Amount Due = $20.00");
        EXPECT_TRUE(g.texts().contains(due)) << g.texts().join(u'|').toStdString();
        closeInvoice(0); // Don't Check
    }
}

// The laptop copied the invoice of "Acme - Site"; then, apart, the desk
// deleted the session "Design" while the laptop's invoice went out and was
// checked as billed, and the desk printed another project's invoice: both
// wrote the record of invoice copies, so the service kept the desk's as the
// record and the laptop's beside it as a conflict copy. Undo Delete on the
// desk finds the laptop's copy there and brings the session back billed;
// the record's next write leaves one record holding that copy.
TEST_F(TwoComputersOneProject, UndoDeleteOnTheDeskFindsTheLaptopsCopyInTheServicesConflictCopy)
{
    Globals::gAutoCheck = QStringLiteral("ask");
    Globals::gShowDelWarning = false;
    const auto [desk, laptop] = sessionAndExpenseOpenOnBoth();
    const QString folder = PrefsModule::gDataFolder;
    on(kLaptop);
    InvoiceWindow2* invoice = InvoiceWindow2::openFor(laptop);
    ASSERT_NE(invoice, nullptr);
    invoice->copyInvoice();
    const QString record = projectfile::invoiceCopiesPath(folder);
    RecordApart apart(record);

    on(kDesk);
    desk->PagePanel1->setValue(projectform::SessionsPage);
    desk->listbox1->ListIndex(0);
    desk->deleteSelectedRows();
    ASSERT_EQ(desk->listbox1->ListCount(), 0);
    ASSERT_TRUE(desk->saveTheData());
    minutesPass(1);
    on(kLaptop);
    services().answers.enqueue(2); // Check
    ASSERT_TRUE(invoice->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    apart.takeAside();
    on(kDesk);
    ASSERT_EQ(projectfile::recordInvoiceCopy(folder, projectfile::newInvoiceCopy(QStringLiteral("Bob - Roof"),
                                                                                 QStringLiteral("printed"), {})),
              QString());
    const QString copy = apart.putBeside();

    services().messages.clear();
    services().messageDetails.clear();
    desk->EditUndo_Action();
    ASSERT_EQ(desk->listbox1->ListCount(), 1);
    ASSERT_FALSE(services().messages.isEmpty());
    EXPECT_EQ(services().messages.last(),
              QStringLiteral("The session of 2026-12-12 at 9:00 AM (Design) is back, billed: the invoice that went "
                             "out last charged it."));
    EXPECT_TRUE(desk->listbox1->CellCheck(0, 0));
    bothSaveAndLookTwice(desk, laptop);
    const projectfile::ProjectData d = read();
    ASSERT_EQ(d.sessions.size(), 1);
    EXPECT_TRUE(d.sessions.first().checked);

    ASSERT_EQ(projectfile::recordInvoiceCopy(folder, projectfile::newInvoiceCopy(QStringLiteral("Cat - Shed"),
                                                                                 QStringLiteral("printed"), {})),
              QString());
    EXPECT_FALSE(QFile::exists(copy));
    QStringList projects;
    for (const QString& line : platform::readListFile(record).lines)
        projects << line.section(u'\t', 2, 2) + u' ' + line.section(u'\t', 4, 5);
    EXPECT_EQ(projects, (QStringList{"Bob - Roof desk\tprinted", "Acme - Site laptop\tchecked", "Cat - Shed desk\tprinted"}));
}

// The desk deletes the session "Design"; the laptop describes it anew, so
// the desk's next tick keeps it. The desk's invoice lists it, goes out and
// is checked as billed, and the user clears its billed box by hand. Undo
// Delete then finds it in the project still and leaves it as the user left
// it, unbilled: the invoice billed it standing, and found nothing removed.
TEST_F(TwoComputersOneProject, UndoDeleteLeavesARowTheInvoiceBilledStandingAsTheUserLeftIt)
{
    Globals::gAutoCheck = QStringLiteral("ask");
    Globals::gShowDelWarning = false;
    const auto [desk, laptop] = sessionAndExpenseOpenOnBoth();
    on(kDesk);
    desk->PagePanel1->setValue(projectform::SessionsPage);
    desk->listbox1->ListIndex(0);
    desk->deleteSelectedRows();
    ASSERT_EQ(desk->listbox1->ListCount(), 0);
    on(kLaptop);
    laptop->listbox1->Cell(0, col::Description, QStringLiteral("Design (logo)"));
    laptop->listbox1_CellLostFocus(0, col::Description);
    ASSERT_TRUE(laptop->saveTheData());
    on(kDesk);
    desk->AutoSaveTimer_Action();
    ASSERT_EQ(desk->listbox1->ListCount(), 1);

    InvoiceWindow2* invoice = InvoiceWindow2::openFor(desk);
    ASSERT_NE(invoice, nullptr);
    invoice->copyInvoice();
    services().answers.clear();
    services().answers.enqueue(2); // Check
    ASSERT_TRUE(invoice->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(desk->listbox1->CellCheck(0, 0));
    desk->listbox1->CellCheck(0, 0, false);

    services().messages.clear();
    services().messageDetails.clear();
    desk->EditUndo_Action();
    ASSERT_EQ(desk->listbox1->ListCount(), 1);
    EXPECT_FALSE(desk->listbox1->CellCheck(0, 0));
    ASSERT_EQ(services().messages.size(), 1) << services().messages.join(u'\n').toStdString();
    EXPECT_TRUE(services().messages.first().endsWith(QStringLiteral("is in the project still: another computer kept it.")));
    EXPECT_FALSE(services().messageDetails.first().contains(QStringLiteral("billed")))
        << services().messageDetails.first().toStdString();
    bothSaveAndLookTwice(desk, laptop);
    ASSERT_EQ(read().sessions.size(), 1);
    EXPECT_FALSE(read().sessions.first().checked);
}

// The project's notes, rate or tax changed on both computers, one of them
// saving while the other has its change unsaved in a window left in front:
// at the other's autosave tick the project stays one, with that window's
// value, and that computer is told what the other held; each computer's
// place for the window (moved on both) is its own, never told. The other
// computer then takes the project as it stands, told nothing.
TEST_F(TwoComputersOneProject, AProjectsNotesRateOrTaxChangedOnBothComputersMergeFieldByFieldIntoOneProject)
{
    struct Field {
        const char* name;
        std::function<void(logWindow*, const QString&)> set;
        std::function<QString(const projectfile::ProjectData&)> get;
        QString deskValue, laptopValue;
    };
    const Field fields[] = {
        {"the notes", [](logWindow* w, const QString& v) { w->notesFld->setPlainText(v); },
         [](const projectfile::ProjectData& d) { return d.notes; }, QStringLiteral("Call Anna"),
         QStringLiteral("Call Bob")},
        {"the rate", [](logWindow* w, const QString& v) { w->Editfield1->setText(v); },
         [](const projectfile::ProjectData& d) { return d.rate; }, QStringLiteral("70.00"), QStringLiteral("80.00")},
        {"the tax rate", [](logWindow* w, const QString& v) { w->taxFld->setText(v); },
         [](const projectfile::ProjectData& d) { return d.taxRate; }, QStringLiteral("7"), QStringLiteral("19")},
    };
    for (const Field& f : fields)
        for (const bool laptopSavesFirst : {true, false}) {
            SCOPED_TRACE(std::string(f.name) + (laptopSavesFirst ? ", the laptop saves first" : ", the desk saves first"));
            startAgain(QTime(10, 0));
            makeProject();
            {
                projectfile::ProjectData d = read();
                d.showTaxes = true;
                d.taxRate = QStringLiteral("0");
                ASSERT_TRUE(platform::writeLines(pathOf(kSite), projectfile::writeProjectLines(d, App::projectWriteOptions())));
            }
            logWindow* desk = openOn(kDesk);
            logWindow* laptop = openOn(kLaptop);
            services().messages.clear();
            services().messageDetails.clear();
            on(kDesk);
            f.set(desk, f.deskValue);
            desk->cLeft = 111;
            on(kLaptop);
            f.set(laptop, f.laptopValue);
            laptop->cLeft = 222;
            logWindow* first = laptopSavesFirst ? laptop : desk;
            logWindow* second = laptopSavesFirst ? desk : laptop;
            const QString secondValue = laptopSavesFirst ? f.deskValue : f.laptopValue;
            const QString firstValue = laptopSavesFirst ? f.laptopValue : f.deskValue;
            on(laptopSavesFirst ? kLaptop : kDesk);
            ASSERT_TRUE(first->saveTheData());
            ASSERT_TRUE(services().messages.isEmpty());
            on(laptopSavesFirst ? kDesk : kLaptop);
            minutesPass(5);
            second->AutoSaveTimer_Action();

            EXPECT_EQ(listed(), QStringList{kSite});
            projectfile::ProjectData d = read();
            EXPECT_EQ(f.get(d), secondValue);
            EXPECT_EQ(d.controllerLeft, second->cLeft);
            ASSERT_EQ(services().messages.size(), 1) << services().messages.join(u'\n').toStdString();
            const QString detail = services().messageDetails.value(0);
            EXPECT_TRUE(detail.contains(QStringLiteral("%1: \"%2\" here (kept), \"%3\" elsewhere")
                                            .arg(QString::fromUtf8(f.name), secondValue, firstValue)))
                << detail.toStdString();
            EXPECT_FALSE(detail.contains(QStringLiteral("111")) || detail.contains(QStringLiteral("222")))
                << detail.toStdString();
            ASSERT_EQ(d.sessions.size(), 1);

            // The other computer takes it in, told nothing more.
            services().messages.clear();
            on(laptopSavesFirst ? kLaptop : kDesk);
            first->AutoSaveTimer_Action();
            EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
            EXPECT_EQ(f.get(first->projectData()), secondValue);
            EXPECT_EQ(listed(), QStringList{kSite});
        }
}

// The invoice window's bottom bar says what the project counts that the
// invoice does not as the project's file holds it: a session the other
// computer starts is named at the desk's next look at the file, and goes
// from it once that computer has stopped it.
TEST_F(TwoComputersOneProject, TheInvoicesBottomBarNamesWhatTheOtherComputerTimesAsTheFileHoldsIt)
{
    const auto [desk, laptop] = openOnBoth();
    on(kDesk);
    InvoiceWindow2* invoice = InvoiceWindow2::openFor(desk);
    ASSERT_NE(invoice, nullptr);
    EXPECT_EQ(invoice->notListedText(), QString());

    // The laptop starts a session at 10:00 and autosaves it; at the
    // desk's autosave tick (no session runs there) the bar names it.
    on(kLaptop);
    startDescribed(laptop, QStringLiteral("Timed on the laptop"));
    minutesPass(5);
    laptop->AutoSaveTimer_Action();
    on(kDesk);
    desk->AutoSaveTimer_Action();
    const QString timedThere =
        QStringLiteral("Not on this invoice: the session being timed on the computer \"laptop\" since 10:00 AM.");
    EXPECT_EQ(invoice->notListedText(), timedThere);
    EXPECT_TRUE(invoice->notListedFld->toolTip().startsWith(timedThere)) << invoice->notListedFld->toolTip().toStdString();

    // It stops there: brought to the front, the invoice no longer names it
    // as timed, and counts it as newer than the invoice.
    minutesPass(25);
    on(kLaptop);
    ASSERT_TRUE(laptop->endSession());
    on(kDesk);
    clickInto(invoice);
    const QString newer = QStringLiteral("Not on this invoice: 1 session newer than the invoice.");
    EXPECT_EQ(invoice->notListedText(), newer);
    EXPECT_TRUE(invoice->notListedFld->toolTip().startsWith(newer)) << invoice->notListedFld->toolTip().toStdString();
    services().answers.enqueue(0); // Don't Check
    ASSERT_TRUE(invoice->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(listed(), QStringList{kSite});
    EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
}

// A window with nothing of its own to save takes the file's rows at its
// autosave tick and writes nothing: the row selected and the scroll stay,
// an amount being typed stays in its editor, and a row being typed that
// the other computer removed waits, kept, until the typing ends, then
// stays once and is told.
TEST_F(TwoComputersOneProject, AWindowWithNothingOfItsOwnTakesTheFilesRowsKeepingWhatIsBeingTyped)
{
    makeProject();
    {
        projectfile::ProjectData d = read();
        for (int i = 1; i <= 60; ++i)
            d.expenses << totals::makeExpenseRow(QStringLiteral("2026-11-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                                                 QStringLiteral("Item %1").arg(i), QStringLiteral("%1.00").arg(i),
                                                 QStringLiteral("0"));
        ASSERT_TRUE(platform::writeLines(pathOf(kSite), projectfile::writeProjectLines(d, App::projectWriteOptions())));
    }
    logWindow* desk = openOn(kDesk);
    logWindow* laptop = openOn(kLaptop);
    services().messages.clear();
    desk->PagePanel1->setValue(projectform::ExpensesPage);

    // The desk starts typing an amount into "Item 25" (its row selected)
    // and scrolls to "Item 16" at the top; the laptop corrects "Item 3",
    // renames "Item 20", adds an expense and sorts the list by date.
    on(kDesk);
    desk->exBox->EditCell(rowWith(desk->exBox, sessionMath::itemCol::Description, QStringLiteral("Item 25")),
                          sessionMath::itemCol::Amount);
    ASSERT_NE(desk->exBox->ActiveCell(), nullptr);
    desk->exBox->ActiveCell()->setText(QStringLiteral("99"));
    const int item16 = rowWith(desk->exBox, sessionMath::itemCol::Description, QStringLiteral("Item 16"));
    desk->exBox->ScrollPosition(item16);
    ASSERT_EQ(desk->exBox->ScrollPosition(), item16);
    const QByteArray before = platform::fileSum(pathOf(kSite));
    on(kLaptop);
    laptop->exBox->Cell(rowWith(laptop->exBox, sessionMath::itemCol::Description, QStringLiteral("Item 20")),
                        sessionMath::itemCol::Description, QStringLiteral("Item 20 (hotel)"));
    const int item3 = rowWith(laptop->exBox, sessionMath::itemCol::Description, QStringLiteral("Item 3"));
    laptop->exBox->Cell(item3, sessionMath::itemCol::Amount, QStringLiteral("33.00"));
    laptop->exBox_CellLostFocus(item3, sessionMath::itemCol::Amount);
    laptop->addExpense(QStringLiteral("2026-12-13"), QStringLiteral("Added there"), QStringLiteral("7.00"), QStringLiteral("0"));
    laptop->exBox->PressHeader(sessionMath::itemCol::Date);
    ASSERT_TRUE(laptop->saveTheData());
    const QByteArray laptops = platform::fileSum(pathOf(kSite));
    ASSERT_NE(laptops, before);

    on(kDesk);
    minutesPass(5);
    desk->AutoSaveTimer_Action();
    EXPECT_EQ(expenseTexts(desk->exBox), expenseTexts(read().expenses));
    const int item25 = rowWith(desk->exBox, sessionMath::itemCol::Description, QStringLiteral("Item 25"));
    EXPECT_EQ(desk->exBox->ListIndex(), item25);
    EXPECT_EQ(desk->exBox->ScrollPosition(), rowWith(desk->exBox, sessionMath::itemCol::Description, QStringLiteral("Item 16")));
    ASSERT_NE(desk->exBox->ActiveCell(), nullptr);
    EXPECT_EQ(desk->exBox->ActiveCell()->text(), QStringLiteral("99"));
    EXPECT_EQ(desk->exBox->EditRow(), rowWith(desk->exBox, sessionMath::itemCol::Description, QStringLiteral("Item 25")));
    // Written by nobody but the laptop, and saved again by the desk with
    // nothing new, still not.
    EXPECT_EQ(platform::fileSum(pathOf(kSite)), laptops);
    EXPECT_TRUE(desk->saveTheData());
    EXPECT_EQ(platform::fileSum(pathOf(kSite)), laptops);

    // The laptop removes "Item 25", being typed at the desk: the desk's
    // tick leaves the row and its typing, and takes in the rest.
    on(kLaptop);
    laptop->PagePanel1->setValue(projectform::ExpensesPage);
    laptop->exBox->ListIndex(rowWith(laptop->exBox, sessionMath::itemCol::Description, QStringLiteral("Item 25")));
    Globals::gShowDelWarning = false;
    laptop->deleteSelectedRows();
    laptop->notesFld->setPlainText(QStringLiteral("Noted on the laptop"));
    ASSERT_TRUE(laptop->saveTheData());
    on(kDesk);
    desk->AutoSaveTimer_Action();
    ASSERT_NE(desk->exBox->ActiveCell(), nullptr);
    EXPECT_EQ(desk->exBox->ActiveCell()->text(), QStringLiteral("99"));
    EXPECT_GE(rowWith(desk->exBox, sessionMath::itemCol::Description, QStringLiteral("Item 25")), 0);
    EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
    // The typing ends and the desk saves: the row stays once, with its
    // new amount, and the desk is told; the laptop's note is in.
    desk->exBox->EndEdit(true);
    desk->exBox_CellLostFocus(rowWith(desk->exBox, sessionMath::itemCol::Description, QStringLiteral("Item 25")),
                              sessionMath::itemCol::Amount);
    ASSERT_TRUE(desk->saveTheData());
    const projectfile::ProjectData d = read();
    EXPECT_EQ(listed(), QStringList{kSite});
    EXPECT_EQ(d.notes, QStringLiteral("Noted on the laptop"));
    EXPECT_EQ(expenseTexts(d.expenses).filter(QStringLiteral("Item 25 ")), QStringList{QStringLiteral("Item 25 99.00")});
    ASSERT_EQ(services().messages.size(), 1);
    EXPECT_TRUE(services().messageDetails.value(0).contains(
        QStringLiteral("the expense \"Item 25\": changed here (kept), removed elsewhere")))
        << services().messageDetails.value(0).toStdString();
}

// One computer corrects cells (descriptions, amounts, dates) while the other
// ticks billed boxes, makes invoices, sends them out, checks them as billed
// or not and sorts; each saves, ticks its autosave timer or is clicked into
// now and then. Every row stands once in the one project, each cell holds
// the last change made to it, and an invoice checked as billed bills the
// rows it listed, but for a row whose charge changed since it went out. Each row is
// corrected in one kind of cell (a description, an amount or a date): a
// row with its key and another cell changed at once is retyped past knowing,
// which the merge leaves to the user. A billed mark goes with the charge it
// was given on: no row ends billed at a charge other than the one it was
// billed at without a word of it (a correction the correcting computer made
// seeing the row billed is its user's own). Each round runs as it always
// did, and once more with the correcting computer also giving the sessions
// a new rate and both typing the project's notes, and the other deleting a
// row by mistake now and then and taking it back with Undo Delete: the
// notes end as one of them typed them, in one project, and Undo Delete
// never doubles a row. More rounds by hand: HOURVANE_WINDOW_ROUNDS=200.
TEST_F(TwoComputersOneProject, CellsCorrectedOnOneComputerWhileTheOtherTicksInvoicesAndSortsHoldTheLastChange)
{
    const int asked = qEnvironmentVariableIntValue("HOURVANE_WINDOW_ROUNDS");
    const int rounds = asked > 0 ? asked : 6;
    Globals::gAutoCheck = QStringLiteral("ask");
    Globals::gShowDelWarning = false;
    namespace item = sessionMath::itemCol;
    enum Kind { DescriptionCell, AmountCell, DateCell };
    // A row: "Row k" (its description begins so whatever it is corrected
    // to), a session or an expense, the cell it is corrected in, its cells
    // as last changed and its billed box as the ticking computer left it;
    // the charge (amount and date) its billed mark was given on; and the
    // amounts a new rate given to the sessions may leave it with (where the
    // desk's billed mark met the new rate, the rate it was billed at).
    struct Expected {
        bool session = false;
        Kind kind = DescriptionCell;
        QString description, amount, date;
        bool billed = false;
        QString billedAt;
        QStringList amountsToo;
        // The charges the correcting computer gave it seeing it billed:
        // its user's own change of what it was billed at.
        QStringList correctedBilled;
    };
    const auto runRound = [&](unsigned seed, bool more) {
        std::mt19937 random(seed);
        const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        SCOPED_TRACE(QStringLiteral("seed %1%2").arg(seed).arg(more ? QStringLiteral(", more") : QString()).toStdString());
        startAgain(QTime(8, 0));
        services().messageDetails.clear();
        services().answers.clear();

        // Four sessions and six expenses, each of a month of its own, so
        // that no two rows are ever as alike.
        QMap<int, Expected> rows;
        {
            makeProject();
            projectfile::ProjectData d = read();
            const projectfile::Row hour = d.sessions.first();
            d.sessions.clear();
            for (int k = 1; k <= 10; ++k) {
                Expected e;
                e.session = k <= 4;
                // A session's amount is its time at its rate: its
                // description or its date is corrected. Where the sessions
                // are given a new rate, its description alone: one re-dated
                // and repriced is retyped past knowing.
                e.kind = e.session ? (pick(0, 1) == 0 ? DescriptionCell : DateCell) : Kind(pick(0, 2));
                if (more && e.session)
                    e.kind = DescriptionCell;
                e.description = QStringLiteral("Row %1").arg(k);
                e.date = QStringLiteral("2026-%1-10").arg(k, 2, 10, QLatin1Char('0'));
                e.amount = e.session ? QStringLiteral("60.00") : QStringLiteral("%1.25").arg(k * 10);
                if (e.session) {
                    projectfile::Row r = hour;
                    r.cells[col::Description] = e.description;
                    r.cells[col::Date] = e.date;
                    d.sessions << r;
                } else {
                    d.expenses << totals::makeExpenseRow(e.date, e.description, e.amount, QStringLiteral("0"));
                }
                rows.insert(k, e);
            }
            ASSERT_TRUE(platform::writeLines(pathOf(kSite), projectfile::writeProjectLines(d, App::projectWriteOptions())));
        }
        logWindow* desk = openOn(kDesk);     // ticks, invoices and sorts
        logWindow* laptop = openOn(kLaptop); // corrects cells
        services().messages.clear();
        services().messageDetails.clear();
        int made = 0;
        const auto listOf = [](logWindow* w, bool session) { return session ? w->listbox1 : w->exBox; };
        const auto rowOfId = [](const platform::ListBox* list, bool session, int k) {
            const QString id = QStringLiteral("Row %1").arg(k);
            for (int row = 0; row < list->ListCount(); ++row) {
                const QString d = list->Cell(row, session ? int(col::Description) : int(item::Description));
                if (d == id || d.startsWith(id + u' '))
                    return row;
            }
            return -1;
        };
        // A row as the windows show it: its description, amount and date.
        const auto contentOf = [&](logWindow* w, int k) {
            const bool session = rows[k].session;
            const platform::ListBox* list = listOf(w, session);
            const int row = rowOfId(list, session, k);
            if (row < 0)
                return QString();
            return QStringList{list->Cell(row, session ? int(col::Description) : int(item::Description)),
                               list->Cell(row, session ? int(col::Amount) : int(item::Amount)),
                               list->Cell(row, session ? int(col::Date) : int(item::Date))}
                .join(u'|');
        };
        // What an invoice charges of a row: its amount and date, whatever
        // its description says.
        const auto chargeOf = [&](logWindow* w, int k) { return contentOf(w, k).section(u'|', 1); };
        const auto shownBilled = [&](logWindow* w, int k) {
            const platform::ListBox* list = listOf(w, rows[k].session);
            const int row = rowOfId(list, rows[k].session, k);
            return row >= 0 && list->CellCheck(row, 0);
        };
        bool invoiceOpen = false;
        QList<int> listedByIt;     // the rows the open invoice lists
        QMap<int, QString> wentOut; // as it last went out
        int deleted = 0;           // the row the desk deleted and has not taken back yet
        QStringList notesTyped{QString()};
        const auto pressOn = [&](logWindow* w) { ::pressOn(w, pick(0, 3)); };
        const auto typeNotes = [&](logWindow* w, const QString& who) {
            notesTyped << QStringLiteral("Notes %1 %2").arg(who).arg(++made);
            w->notesFld->setPlainText(notesTyped.last());
        };
        // The desk takes back the row it deleted: it comes back, or stands
        // already as the laptop kept it (and is told so).
        const auto undo = [&] {
            on(kDesk);
            Expected& e = rows[deleted];
            platform::ListBox* list = listOf(desk, e.session);
            const bool wasThere = rowOfId(list, e.session, deleted) >= 0;
            const qsizetype told = services().messages.size();
            desk->EditUndo_Action();
            const int row = rowOfId(list, e.session, deleted);
            ASSERT_GE(row, 0) << "Row " << deleted << " is not back";
            int copies = 0;
            for (int r = 0; r < list->ListCount(); ++r)
                copies += list->Cell(r, e.session ? int(col::Description) : int(item::Description))
                              .section(u' ', 0, 1) == QStringLiteral("Row %1").arg(deleted);
            EXPECT_EQ(copies, 1) << "Row " << deleted;
            const bool stood = services().messages.mid(told).join(u'\n').contains(QStringLiteral("is in the project still"));
            if (wasThere)
                EXPECT_TRUE(stood) << "Row " << deleted;
            if (stood) {
                // As the laptop kept it: its billed mark is what that
                // computer held.
                e.billed = list->CellCheck(row, 0);
                if (!e.billed)
                    e.billedAt.clear();
            }
            deleted = 0;
            // Both take it in before the desk deletes another: a row taken
            // out beside one brought back is one the merge cannot tell
            // from that one retyped, and keeps apart.
            ASSERT_TRUE(desk->saveTheData());
            on(kLaptop);
            laptop->AutoSaveTimer_Action();
            on(kDesk);
        };

        for (int step = 0; step < 50; ++step) {
            minutesPass(pick(0, 3));
            if (pick(0, 1) == 0) {
                on(kLaptop);
                const int what = more ? pick(0, 9) : 0;
                if (what == 8) { // a new rate given to the sessions
                    const QString rate = QStringLiteral("%1.00").arg(60 + ++made);
                    QMap<int, QString> repriced;
                    for (auto it = rows.begin(); it != rows.end(); ++it)
                        if (it->session && rowOfId(laptop->listbox1, true, it.key()) >= 0
                            && !shownBilled(laptop, it.key()))
                            repriced[it.key()] = rate;
                    laptop->Editfield1_GotFocus();
                    laptop->Editfield1->setText(rate);
                    services().answers.enqueue(0); // Apply
                    laptop->Editfield1_LostFocus();
                    for (auto it = repriced.cbegin(); it != repriced.cend(); ++it) {
                        Expected& e = rows[it.key()];
                        // Billed on the desk meanwhile, it keeps the rate it
                        // was billed at where the two meet; cleared there
                        // again before they met, it takes the new one.
                        e.amountsToo << e.amount;
                        if (!e.billed)
                            e.amount = it.value();
                        else
                            e.amountsToo << it.value();
                    }
                    pressOn(laptop);
                    continue;
                }
                if (what == 9) {
                    typeNotes(laptop, QStringLiteral("laptop"));
                    pressOn(laptop);
                    continue;
                }
                // The laptop corrects a row in its kind of cell.
                const int k = pick(1, 10);
                Expected& e = rows[k];
                platform::ListBox* list = listOf(laptop, e.session);
                const int row = rowOfId(list, e.session, k);
                if (row < 0) {
                    // Deleted on the desk, and the laptop took that in.
                    ASSERT_EQ(k, deleted);
                    continue;
                }
                const bool seenBilled = list->CellCheck(row, 0);
                ++made;
                switch (e.kind) {
                case DescriptionCell:
                    e.description = QStringLiteral("Row %1 v%2").arg(k).arg(made);
                    list->Cell(row, e.session ? int(col::Description) : int(item::Description), e.description);
                    break;
                case AmountCell:
                    e.amount = QStringLiteral("%1%2.50").arg(k).arg(made);
                    e.amountsToo.clear();
                    list->Cell(row, item::Amount, e.amount);
                    laptop->exBox_CellLostFocus(row, item::Amount);
                    break;
                case DateCell:
                    e.date = QStringLiteral("2026-%1-%2").arg(k, 2, 10, QLatin1Char('0')).arg(pick(1, 28), 2, 10, QLatin1Char('0'));
                    list->Cell(row, e.session ? int(col::Date) : int(item::Date), e.date);
                    break;
                }
                // A row corrected seeing it billed: the user's own change of
                // what it was billed at.
                if (seenBilled)
                    e.correctedBilled << chargeOf(laptop, k);
                pressOn(laptop);
                continue;
            }
            on(kDesk);
            switch (pick(0, more ? 6 : 4)) {
            case 0: { // a billed box ticked or cleared
                const int k = pick(1, 10);
                Expected& e = rows[k];
                platform::ListBox* list = listOf(desk, e.session);
                const int row = rowOfId(list, e.session, k);
                if (row < 0) {
                    ASSERT_EQ(k, deleted);
                    break;
                }
                e.billed = !list->CellCheck(row, 0);
                list->CellCheck(row, 0, e.billed);
                e.billedAt = e.billed ? chargeOf(desk, k) : QString();
                break;
            }
            case 1: // sorted
                desk->listbox1->PressHeader(pick(0, 1) == 0 ? col::Description : col::Date);
                desk->exBox->PressHeader(pick(0, 1) == 0 ? int(item::Amount) : int(item::Date));
                break;
            case 2: { // the invoice made, sent out, or closed
                if (!invoiceOpen) {
                    ASSERT_NE(InvoiceWindow2::openFor(desk), nullptr);
                    invoiceOpen = true;
                    listedByIt.clear();
                    wentOut.clear();
                    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
                        const platform::ListBox* list = listOf(desk, it->session);
                        const int row = rowOfId(list, it->session, it.key());
                        if (row >= 0 && !list->CellCheck(row, 0))
                            listedByIt << it.key();
                    }
                    break;
                }
                InvoiceWindow2* invoice = InvoiceWindow2::instance();
                ASSERT_NE(invoice, nullptr);
                if (pick(0, 1) == 0) {
                    invoice->copyInvoice();
                    for (const int k : std::as_const(listedByIt))
                        wentOut[k] = chargeOf(desk, k);
                    services().messages.removeAll(QStringLiteral("Invoice copied and ready to paste."));
                    break;
                }
                QMap<int, bool> billedBefore;
                for (auto it = rows.cbegin(); it != rows.cend(); ++it)
                    billedBefore[it.key()] = it->billed;
                const bool check = pick(0, 2) > 0;
                services().answers.enqueue(check ? 2 : 0);
                ASSERT_TRUE(invoice->close());
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                invoiceOpen = false;
                // What it listed is billed, but for a row whose charge
                // changed since it went out; nothing else.
                for (auto it = rows.begin(); it != rows.end(); ++it) {
                    const int k = it.key();
                    if (check && listedByIt.contains(k) && !billedBefore[k]
                        && (!wentOut.contains(k) || wentOut[k] == chargeOf(desk, k))) {
                        it->billed = true;
                        it->billedAt = chargeOf(desk, k);
                    }
                    const platform::ListBox* list = listOf(desk, it->session);
                    const int row = rowOfId(list, it->session, k);
                    if (row >= 0)
                        EXPECT_EQ(list->CellCheck(row, 0), it->billed) << "Row " << k;
                }
                break;
            }
            case 5: // the project's notes typed
                typeNotes(desk, QStringLiteral("desk"));
                break;
            case 6: { // a row deleted by mistake, or taken back
                if (deleted != 0) {
                    undo();
                    break;
                }
                if (invoiceOpen)
                    break;
                const int k = pick(1, 10);
                const Expected& e = rows[k];
                platform::ListBox* list = listOf(desk, e.session);
                const int row = rowOfId(list, e.session, k);
                ASSERT_GE(row, 0);
                desk->PagePanel1->setValue(e.session ? projectform::SessionsPage : projectform::ExpensesPage);
                list->ListIndex(row);
                desk->deleteSelectedRows();
                ASSERT_LT(rowOfId(list, e.session, k), 0);
                deleted = k;
                break;
            }
            default:
                pressOn(desk);
                break;
            }
        }
        if (invoiceOpen) {
            services().answers.enqueue(0);
            ASSERT_TRUE(InvoiceWindow2::instance()->close());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (deleted != 0)
            undo();
        bothSaveAndLookTwice(desk, laptop);
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_EQ(listed(), QStringList{kSite}) << services().messages.join(u'\n').toStdString() << "\n"
                                                << services().messageDetails.join(u'\n').toStdString();
        const projectfile::ProjectData d = read();
        EXPECT_TRUE(d.running.isEmpty());
        // Every row once, as last changed; both windows show it so.
        QSet<int> seen;
        for (const bool session : {true, false})
            for (const projectfile::Row& r : session ? d.sessions : d.expenses) {
                const QString description = r.cells[session ? int(col::Description) : int(item::Description)];
                const int k = description.section(u' ', 1, 1).toInt();
                SCOPED_TRACE(description.toStdString());
                ASSERT_TRUE(rows.contains(k));
                EXPECT_FALSE(seen.contains(k)) << "in the file twice";
                seen.insert(k);
                const Expected& e = rows[k];
                const QString amount = r.cells[session ? int(col::Amount) : int(item::Amount)];
                EXPECT_EQ(description, e.description);
                EXPECT_TRUE(amount == e.amount || e.amountsToo.contains(amount))
                    << amount.toStdString() << " for " << e.amount.toStdString();
                EXPECT_EQ(r.cells[session ? int(col::Date) : int(item::Date)], e.date);
                EXPECT_EQ(r.checked, e.billed);
                for (logWindow* w : {desk, laptop})
                    EXPECT_EQ(contentOf(w, k), QStringList({e.description, amount, e.date}).join(u'|'));
                // Billed at a charge other than the one its mark was given
                // on only with a word of it.
                const QString charge = QStringList({amount, e.date}).join(u'|');
                if (r.checked && e.billed && charge != e.billedAt && !e.correctedBilled.contains(charge)) {
                    const QRegularExpression named(
                        QStringLiteral("[(\"]Row %1( v\\d+)?[)\"][^;]*: billed (here|elsewhere)").arg(k));
                    EXPECT_TRUE(std::any_of(services().messageDetails.cbegin(), services().messageDetails.cend(),
                                            [&](const QString& m) { return m.contains(named); }))
                        << "billed at " << e.billedAt.toStdString() << " untold\n"
                        << services().messageDetails.join(u'\n').toStdString();
                }
            }
        EXPECT_EQ(seen.size(), rows.size());
        // Nothing else is told: a Check that left a changed row unbilled, a
        // billed row whose charge the other computer changed, and where the
        // notes are typed on both and rows deleted, the notes kept and a
        // row that stood still when Undo Delete would bring it back.
        for (const QString& m : std::as_const(services().messages))
            EXPECT_TRUE(m.endsWith(QLatin1String("checked as billed."))
                        || m.contains(QLatin1String("billed on one computer were changed on the other"))
                        || (more && (m.contains(QLatin1String("was changed here and on another computer"))
                                     || m.contains(QLatin1String("is in the project still")))))
                << m.toStdString();
        // The notes as one computer typed them, shown by both.
        EXPECT_TRUE(notesTyped.contains(d.notes)) << d.notes.toStdString();
        for (logWindow* w : {desk, laptop})
            EXPECT_EQ(w->notesFld->toPlainText(), d.notes);
    };
    for (int round = 0; round < rounds; ++round) {
        runRound(11300u + unsigned(round), false);
        if (::testing::Test::HasFailure())
            break;
        runRound(12100u + unsigned(round), true);
        if (::testing::Test::HasFailure())
            break;
    }
}

// ---- a project brought back, a record and its files arriving apart ----------------

namespace {

// One piece of what the laptop did in its own folder, as a synchronising
// service brings it into the shared one: the laptop's history (joined with
// this one's), a project file it wrote, or one it removed.
struct Piece {
    enum Kind { History, File, Removal } kind;
    QString name;
    QByteArray bytes; // File: its bytes; History: the laptop's history file
};

// How the laptop's project goes and comes back: stored and brought back
// from the storage folder (the stored projects' browser), or deleted and
// restored from a backup made just before, alone or with Restore All.
enum class Back { Stored, RestoredOne, RestoredAll };

const char* nameOf(Back how)
{
    switch (how) {
    case Back::Stored: return "stored and brought back";
    case Back::RestoredOne: return "deleted and restored alone";
    case Back::RestoredAll: return "deleted and restored with Restore All";
    }
    return "";
}

std::string describe(const Piece& p)
{
    return (p.kind == Piece::History ? std::string("the history")
            : p.kind == Piece::File  ? "the file " + p.name.toStdString()
                                     : "the removal of " + p.name.toStdString());
}

} // namespace

// The laptop works away from the shared folder, in a folder of its own
// that it took from the shared one, with the application's own roads
// (Rename Project, Store and the stored project brought back, Delete and a
// restore from the backup, New Project); a service then brings what it did
// one piece at a time, in any order, while the windows here save.
class ProjectAwayAndBack : public ProjectKnownByItsRecord {
protected:
    QString away;                                // the laptop's own folder
    QMap<QString, std::optional<QByteArray>> taken; // the shared files as the laptop took them

    void TearDown() override
    {
        ProjectKnownByItsRecord::TearDown();
        if (!shared.isEmpty())
            PrefsModule::gDataFolder = shared;
    }

    // A case starts with no project and no history.
    void startFresh(QTime at)
    {
        startAgain(at);
        QFile::remove(projectfile::historyFilePath(PrefsModule::gDataFolder));
        shared = PrefsModule::gDataFolder;
    }

    // The files of a folder that the service carries: the project files and
    // the history.
    static QStringList carried(const QString& folder)
    {
        QStringList names;
        for (const projectList::ListedFile& f : projectList::listProjectFiles(folder))
            names << f.name;
        if (QFileInfo::exists(projectfile::historyFilePath(folder)))
            names << projectfile::kProjectHistoryFileName;
        return names;
    }
    static std::optional<QByteArray> bytesAt(const QString& path)
    {
        if (!QFileInfo(path).isFile())
            return std::nullopt;
        return testsupport::readFile(path);
    }

    // The laptop takes the shared folder as it is now.
    void laptopTakes()
    {
        away = testsupport::makeTempFolder(QStringLiteral("laptop"));
        taken.clear();
        for (const QString& name : carried(shared)) {
            taken[name] = testsupport::readFile(platform::child(shared, name));
            testsupport::writeFile(platform::child(away, name), *taken[name]);
        }
    }
    // What the laptop does there, with its own folder as the data folder.
    void onLaptop(const std::function<void()>& does)
    {
        on(kLaptop);
        PrefsModule::gDataFolder = away;
        does();
        PrefsModule::gDataFolder = shared;
    }
    // What changed there since it took the folder.
    QList<Piece> piecesFromLaptop() const
    {
        QStringList names = carried(away);
        for (auto it = taken.cbegin(); it != taken.cend(); ++it)
            if (!names.contains(it.key()))
                names << it.key();
        QList<Piece> pieces;
        for (const QString& name : names) {
            const std::optional<QByteArray> there = bytesAt(platform::child(away, name));
            if (there == taken.value(name))
                continue;
            if (name == projectfile::kProjectHistoryFileName)
                pieces.append({Piece::History, name, *there});
            else if (there)
                pieces.append({Piece::File, name, *there});
            else
                pieces.append({Piece::Removal, name, {}});
        }
        return pieces;
    }
    // The service brings one piece: the histories joined; the laptop's
    // file written as a new file (over a file changed here since, as the
    // fixture says: that one kept and the laptop's left out, or the
    // laptop's placed and that one set aside under a name no listing
    // takes for a project, as a conflict copy); a file removed there
    // removed here, unless it changed here since.
    enum class OnConflict { KeepHere, SetAside };
    OnConflict onConflict = OnConflict::KeepHere;
    void deliver(const Piece& p)
    {
        const QString path = platform::child(shared, p.name);
        switch (p.kind) {
        case Piece::History: {
            const QStringList theirs = QString::fromUtf8(p.bytes).split(u'\n', Qt::SkipEmptyParts);
            ASSERT_TRUE(platform::updateListFile(projectfile::historyFilePath(shared),
                                                 [&](const std::optional<QStringList>& now) {
                                                     return projectfile::joinHistoryLines(now.value_or(QStringList()),
                                                                                          theirs);
                                                 })
                            .ok);
            break;
        }
        case Piece::File: {
            const std::optional<QByteArray> here = bytesAt(path);
            if (here && here != taken.value(p.name)) {
                if (onConflict == OnConflict::KeepHere)
                    break;
                ASSERT_TRUE(QFile::rename(path, platform::child(shared, QStringLiteral(".conflict %1 %2")
                                                                             .arg(p.name)
                                                                             .arg(++conflicts))));
            }
            QFile::remove(path);
            testsupport::writeFile(path, p.bytes);
            break;
        }
        case Piece::Removal:
            if (bytesAt(path) == taken.value(p.name))
                QFile::remove(path);
            break;
        }
    }

    // The project goes and comes back on the laptop.
    void goneAndBack(Back how, const QString& name)
    {
        onLaptop([&] {
            const QString file = platform::child(away, name);
            if (how == Back::Stored) {
                const QString storage = testsupport::makeTempFolder(QStringLiteral("stored"));
                ASSERT_EQ(projectStore::storeProjectFile(file, storage), projectStore::Transfer::Done);
                ASSERT_EQ(projectStore::importProjectFile(platform::child(storage, name), away, nullptr, nullptr,
                                                          nullptr, true),
                          projectStore::Transfer::Done);
                return;
            }
            const QString backup = testsupport::makeTempFolder(QStringLiteral("backup"));
            for (const QString& n : carried(away))
                testsupport::writeFile(platform::child(backup, n), testsupport::readFile(platform::child(away, n)));
            ASSERT_EQ(projectStore::trashProjectFile(file), projectStore::Transfer::Done);
            if (how == Back::RestoredOne)
                ASSERT_EQ(dataFolderCare::restoreOne(platform::child(backup, name), backup, away), QString());
            else
                ASSERT_TRUE(dataFolderCare::restoreAll(backup, away).ok());
        });
    }

    // Merge Projects there: from merged into into. The merged project goes
    // and is recorded as the manager does it; the manager's own removal
    // would close the desk's window, which this one process holds beside
    // the laptop's folder. False where the merge was refused (a session the
    // desk times is in the copy).
    bool mergedOnLaptop(const QString& from, const QString& into)
    {
        bool merged = false;
        onLaptop([&] { merged = mergedIn(away, from, into); });
        return merged;
    }
    // The same in that folder, the data folder of the computer doing it.
    static bool mergedIn(const QString& folder, const QString& from, const QString& into)
    {
        projectMerge::Options options;
        options.read = App::projectReadOptions();
        options.removeSources = false;
        if (!projectMerge::runMerge(projectMerge::planMerge({into, from}, 0, folder), folder, options).merged)
            return false;
        const QString source = platform::child(folder, from);
        projectfile::ProjectEvent event = projectfile::newEvent(projectfile::EventKind::Merged, from, into);
        event.sum = platform::fileSum(source);
        EXPECT_TRUE(platform::moveToTrash(source));
        EXPECT_EQ(projectfile::recordProjectEvents(folder, {event}), QString());
        return true;
    }

    // "Acme - Site" made and open on the desk, nothing told yet.
    logWindow* madeAndOpenOnDesk()
    {
        startFresh(QTime(10, 0));
        makeRecordedProject();
        logWindow* desk = openOn(kDesk);
        services().messages.clear();
        return desk;
    }
    // Rename Project there, to "Acme - Web".
    void renamedOnLaptop()
    {
        onLaptop([&] {
            const projectCreation::RenameOutcome renamed = projectCreation::renameProject(
                away, platform::child(away, kSite), QStringLiteral("Acme"), QStringLiteral("Web"), false);
            ASSERT_EQ(renamed.result, projectCreation::RenameResult::Renamed);
        });
    }
    // New Project in the folder under the name: one expense, "Kick-off" of
    // 1.00 today (or that one, of 999.00 in January).
    void newProjectIn(const QString& folder, const QString& name, const QString& expense = QString())
    {
        projectfile::ProjectData d;
        d.rate = QStringLiteral("90.00");
        d.status = QStringLiteral("Begun");
        d.expenses << (expense.isEmpty() ? itemRow(projectfile::kExpenseColumns, QStringLiteral("2026-12-13"),
                                                   QStringLiteral("Kick-off"), QStringLiteral("1.00"))
                                         : itemRow(projectfile::kExpenseColumns, QStringLiteral("2026-01-02"), expense,
                                                   QStringLiteral("999.00")));
        ASSERT_EQ(projectfile::recordProjectEvents(folder, {projectfile::newEvent(projectfile::EventKind::Made, {}, name)}),
                  QString());
        ASSERT_TRUE(platform::writeLines(platform::child(folder, name),
                                         projectfile::writeProjectLines(d, App::projectWriteOptions())));
    }

    QString shared;
    int conflicts = 0;
};

// The laptop stores the project and brings it back (or deletes it by
// mistake and restores it at once), then adds an expense there; the desk's
// window was open all along and times a session. It is one project: the
// desk merges with it, whichever piece came first, and nothing is told.
TEST_F(ProjectAwayAndBack, AProjectBroughtBackIsTheSameProjectToAWindowOpenAllAlong)
{
    for (const Back how : {Back::Stored, Back::RestoredOne, Back::RestoredAll})
        for (const bool historyFirst : {true, false}) {
            SCOPED_TRACE(std::string(nameOf(how)) + (historyFirst ? ", the history first" : ", the file first"));
            startFresh(QTime(10, 0));
            makeRecordedProject();
            QPointer<logWindow> desk = openOn(kDesk);
            timesAndSaves(kDesk, desk, 5);
            stopsAt(kDesk, desk, QTime(10, 5));
            services().messages.clear();

            laptopTakes();
            goneAndBack(how, kSite);
            onLaptop([&] {
                projectfile::ProjectData d = projectfile::readProjectFile(platform::child(away, kSite),
                                                                          App::projectReadOptions());
                d.expenses << itemRow(projectfile::kExpenseColumns, QStringLiteral("2026-12-13"),
                                      QStringLiteral("Hosting"), QStringLiteral("9.00"));
                ASSERT_TRUE(platform::writeLines(platform::child(away, kSite),
                                                 projectfile::writeProjectLines(d, App::projectWriteOptions())));
            });
            QList<Piece> pieces = piecesFromLaptop();
            std::stable_sort(pieces.begin(), pieces.end(), [&](const Piece& a, const Piece& b) {
                return (a.kind == Piece::History) == historyFirst && (b.kind == Piece::History) != historyFirst;
            });
            for (const Piece& p : pieces)
                deliver(p);

            timesAndSaves(kDesk, desk, 10);
            stopsAt(kDesk, desk, QTime(10, 20));
            desk->close();
            QCoreApplication::processEvents();

            EXPECT_EQ(listed(), QStringList{kSite});
            EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
            EXPECT_TRUE(services().questions.isEmpty()) << services().questions.join(u'\n').toStdString();
            const projectfile::ProjectData d = read(kSite);
            QStringList items = itemsOf(d.expenses);
            items.sort();
            EXPECT_EQ(items, (QStringList{QStringLiteral("Fonts 20.00"), QStringLiteral("Hosting 9.00")}));
            EXPECT_EQ(d.sessions.size(), 4);
            EXPECT_EQ(minutesBooked(), 60 + 60 + 5 + 15);
            EXPECT_FALSE(anyRunningMark());
        }
}

// The laptop renames the project (and makes a new one under the old name);
// the service brings the history and the files one at a time, in any
// order. The desk saves an expense after each piece: into the project's own
// file while the renamed file has not come (told so), kept apart where the
// new project's file came first and took the old name (told so), never
// into the new project; it takes the record as known only once it
// followed it: the expenses end in the renamed project once each, the new
// project holds its own row alone, whatever the order.
TEST_F(ProjectAwayAndBack, ARecordAndItsFilesComingInAnyOrderEndWithWhatWasSavedMeanwhileInTheRenamedProject)
{
    for (const bool madeAnew : {false, true}) {
        std::array<int, 3> order{0, 1, 2};
        do {
            SCOPED_TRACE(std::string(madeAnew ? "renamed, a new project under the old name" : "renamed") +
                         ", pieces in the order " + std::to_string(order[0]) + std::to_string(order[1]) +
                         std::to_string(order[2]));
            QPointer<logWindow> desk = madeAndOpenOnDesk();
            // The new project's file over the one the desk wrote meanwhile:
            // the service places it and sets the desk's aside.
            onConflict = OnConflict::SetAside;
            laptopTakes();
            renamedOnLaptop();
            if (madeAnew)
                onLaptop([&] { newProjectIn(away, kSite); });
            QList<Piece> pieces = piecesFromLaptop();
            ASSERT_EQ(pieces.size(), 3);
            // 0: the history, 1: the renamed file, 2: the old name's piece.
            std::stable_sort(pieces.begin(), pieces.end(), [&](const Piece& a, const Piece& b) {
                const auto rank = [&](const Piece& p) { return p.kind == Piece::History ? 0 : p.name == web ? 1 : 2; };
                return rank(a) < rank(b);
            });

            for (qsizetype i = 0; i < pieces.size(); ++i) {
                SCOPED_TRACE(describe(pieces[order[i]]));
                deliver(pieces[order[i]]);
                on(kDesk);
                minutesPass(1);
                // An expense of its own after each piece.
                const char* const typed[][2] = {{"Parking", "4.00"}, {"Lunch", "14.00"}, {"Taxi", "12.00"}};
                desk->addExpense(QStringLiteral("2026-12-13"), QString::fromLatin1(typed[i][0]),
                                 QString::fromLatin1(typed[i][1]), QString());
                EXPECT_TRUE(desk->saveTheData());
            }
            EXPECT_EQ(desk->windowTitle(), web);
            desk->close();
            QCoreApplication::processEvents();

            QStringList expected{web + ": Fonts 20.00, Lunch 14.00, Parking 4.00, Taxi 12.00"};
            if (madeAnew)
                expected.prepend(kSite + ": Kick-off 1.00");
            EXPECT_EQ(expensesByProject(), expected.join(QStringLiteral("; ")).toStdString());
            EXPECT_EQ(read(web).sessions.size(), 2);
            // Told only that the file has not come, or that the window's
            // version was kept apart from the new project and went on.
            for (const QString& m : services().messages)
                EXPECT_TRUE(m.contains(QStringLiteral("has not come yet")) ||
                            m.contains(QStringLiteral("another project now")) ||
                            m.contains(QStringLiteral("went on as \"%1\"").arg(web)))
                    << m.toStdString();
            // Only a file gone with nothing recorded yet is asked about.
            const auto at = [&](int piece) { return std::find(order.begin(), order.end(), piece) - order.begin(); };
            if (madeAnew || at(0) < at(2))
                EXPECT_TRUE(services().questions.isEmpty()) << services().questions.join(u'\n').toStdString();
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

// The laptop renames the project, then renames it again and makes a new
// project under the name it had in between. The desk has the first
// rename's record when that new project's file comes, before the record
// of the rest: the file under the name the record gives holds nothing of
// the project, and the desk's rows never go there. They stay in its own
// file, told, and follow the project once its record and file come.
TEST_F(ProjectAwayAndBack, AProjectMadeUnderTheNameTheRecordGivesBeforeItsRecordComesNeverTakesTheRows)
{
    const QString last = QStringLiteral("Acme - Web 2027");
    QPointer<logWindow> desk = madeAndOpenOnDesk();
    onConflict = OnConflict::SetAside;
    laptopTakes();
    renamedOnLaptop();
    QList<Piece> first = piecesFromLaptop();
    for (const Piece& p : first)
        if (p.kind == Piece::History)
            deliver(p);
    on(kDesk);
    minutesPass(1);
    desk->addExpense(QStringLiteral("2026-12-13"), QStringLiteral("Parking"), QStringLiteral("4.00"), QString());
    EXPECT_TRUE(desk->saveTheData());
    EXPECT_EQ(desk->windowTitle(), kSite);

    onLaptop([&] {
        const projectCreation::RenameOutcome renamed = projectCreation::renameProject(
            away, platform::child(away, web), QStringLiteral("Acme"), QStringLiteral("Web 2027"), false);
        ASSERT_EQ(renamed.result, projectCreation::RenameResult::Renamed);
        newProjectIn(away, web);
    });
    QList<Piece> pieces = piecesFromLaptop();
    // The new project's file first, then the rest.
    std::stable_sort(pieces.begin(), pieces.end(), [&](const Piece& a, const Piece& b) {
        return a.kind == Piece::File && a.name == web && !(b.kind == Piece::File && b.name == web);
    });
    for (const Piece& p : pieces) {
        SCOPED_TRACE(describe(p));
        deliver(p);
        on(kDesk);
        minutesPass(1);
        EXPECT_TRUE(desk->saveTheData());
        if (p.name == web)
            EXPECT_EQ(desk->windowTitle(), kSite);
    }
    EXPECT_EQ(desk->windowTitle(), last);
    desk->close();
    QCoreApplication::processEvents();

    EXPECT_EQ(expensesByProject(), (web + ": Kick-off 1.00; " + last + ": Fonts 20.00, Parking 4.00").toStdString());
    EXPECT_EQ(read(last).sessions.size(), 2);
    EXPECT_TRUE(services().questions.isEmpty()) << services().questions.join(u'\n').toStdString();
}

// A history that could not be read when the window opened tells nothing
// of what came after: last year's rename (and the project made anew under
// the old name since) is no news once it reads, and this year's expense
// stays in this year's project.
TEST_F(ProjectAwayAndBack, AHistoryUnreadableAtOpeningNeverMakesLastYearsRenameNews)
{
    const QString cards = QStringLiteral("Kiosk Nord - Menu Cards");
    const QString lastYear = QStringLiteral("Kiosk Nord - Menu Cards 2025");
    startFresh(QTime(10, 0));
    projectfile::ProjectData old;
    old.rate = QStringLiteral("50.00");
    old.expenses << itemRow(projectfile::kExpenseColumns, QStringLiteral("2025-11-02"), QStringLiteral("Print"),
                            QStringLiteral("80.00"));
    ASSERT_TRUE(platform::writeLines(pathOf(lastYear), projectfile::writeProjectLines(old, App::projectWriteOptions())));
    projectfile::ProjectData now;
    now.rate = QStringLiteral("50.00");
    now.expenses << itemRow(projectfile::kExpenseColumns, QStringLiteral("2026-11-30"), QStringLiteral("Draft"),
                            QStringLiteral("10.00"));
    ASSERT_TRUE(platform::writeLines(pathOf(cards), projectfile::writeProjectLines(now, App::projectWriteOptions())));
    ASSERT_EQ(projectfile::recordProjectEvents(shared, {projectfile::newEvent(projectfile::EventKind::Made, {}, cards),
                                                        projectfile::newEvent(projectfile::EventKind::Renamed, cards,
                                                                              lastYear),
                                                        projectfile::newEvent(projectfile::EventKind::Made, {}, cards)}),
              QString());

    // A folder in the history's place while the window opens.
    const QString history = projectfile::historyFilePath(shared);
    const QByteArray held = testsupport::readFile(history);
    ASSERT_TRUE(QFile::remove(history));
    ASSERT_TRUE(QDir().mkdir(history));
    QPointer<logWindow> desk = openOn(kDesk, cards);
    ASSERT_TRUE(QDir().rmdir(history));
    testsupport::writeFile(history, held);

    // The laptop adds a row, and the desk an expense of this year.
    on(kLaptop);
    projectfile::ProjectData there = read(cards);
    there.expenses << itemRow(projectfile::kExpenseColumns, QStringLiteral("2026-12-01"), QStringLiteral("Proof"),
                              QStringLiteral("5.00"));
    ASSERT_TRUE(platform::writeLines(pathOf(cards), projectfile::writeProjectLines(there, App::projectWriteOptions())));
    on(kDesk);
    minutesPass(1);
    desk->addExpense(QStringLiteral("2026-12-13"), QStringLiteral("Fonts"), QStringLiteral("20.00"), QString());
    EXPECT_TRUE(desk->saveTheData());
    EXPECT_EQ(desk->windowTitle(), cards);
    desk->close();
    QCoreApplication::processEvents();

    EXPECT_EQ(expensesByProject(),
              (cards + ": Draft 10.00, Fonts 20.00, Proof 5.00; " + lastYear + ": Print 80.00").toStdString());
    EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
}

// A project made under a name still in use (its file removed outside the
// application, then New Project) is a new project: the window open on the
// old one never merges into it, and keeps its version apart, told.
TEST_F(ProjectAwayAndBack, AProjectMadeUnderANameInUseIsAnotherProject)
{
    QPointer<logWindow> desk = madeAndOpenOnDesk();
    on(kLaptop);
    ASSERT_TRUE(QFile::remove(pathOf(kSite)));
    newProjectIn(shared, kSite);

    on(kDesk);
    minutesPass(1);
    desk->addExpense(QStringLiteral("2026-12-13"), QStringLiteral("Parking"), QStringLiteral("4.00"), QString());
    EXPECT_TRUE(desk->saveTheData());
    EXPECT_NE(desk->windowTitle(), kSite);
    const QString kept = desk->windowTitle();
    desk->close();
    QCoreApplication::processEvents();

    EXPECT_EQ(expensesByProject(), (kSite + ": Kick-off 1.00; " + kept + ": Fonts 20.00, Parking 4.00").toStdString());
    ASSERT_EQ(services().messages.size(), 1);
    EXPECT_TRUE(services().messages.first().contains(QStringLiteral("another project"))) << services().messages.first().toStdString();
}

// A removal whose record has not come yet: the window never follows into
// the client's other project that shares a Parking and a Lunch of those
// days; it asks, keeps its rows in its own file, and the other project is
// left as it was. The record coming later changes nothing more.
TEST_F(ProjectAwayAndBack, ARemovalWhoseRecordHasNotComeNeverSendsTheRowsIntoAnotherProject)
{
    startFresh(QTime(10, 0));
    const auto project = [&](const QString& name, const QStringList& items) {
        projectfile::ProjectData d;
        d.rate = QStringLiteral("60.00");
        for (const QString& i : items)
            d.expenses << itemRow(projectfile::kExpenseColumns, QStringLiteral("2026-12-10"), i.section(u' ', 0, 0),
                                  i.section(u' ', 1));
        ASSERT_EQ(projectfile::recordProjectEvents(shared, {projectfile::newEvent(projectfile::EventKind::Made, {}, name)}),
                  QString());
        ASSERT_TRUE(platform::writeLines(pathOf(name), projectfile::writeProjectLines(d, App::projectWriteOptions())));
    };
    project(kSite, {QStringLiteral("Parking 6.00"), QStringLiteral("Lunch 14.00"), QStringLiteral("Prints 30.00")});
    project(web, {QStringLiteral("Parking 6.00"), QStringLiteral("Lunch 14.00"), QStringLiteral("Hosting 9.00")});
    const QByteArray webBefore = testsupport::readFile(pathOf(web));
    QPointer<logWindow> desk = openOn(kDesk);

    laptopTakes();
    onLaptop([&] { ASSERT_EQ(projectStore::trashProjectFile(platform::child(away, kSite)), projectStore::Transfer::Done); });
    QList<Piece> pieces = piecesFromLaptop();
    ASSERT_EQ(pieces.size(), 2);
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const Piece& a, const Piece& b) { return a.kind != Piece::History && b.kind == Piece::History; });
    deliver(pieces[0]);

    on(kDesk);
    minutesPass(1);
    desk->addExpense(QStringLiteral("2026-12-13"), QStringLiteral("Taxi"), QStringLiteral("12.00"), QString());
    EXPECT_TRUE(desk->saveTheData());
    EXPECT_EQ(desk->windowTitle(), kSite);
    EXPECT_EQ(services().questions.size(), 1);
    deliver(pieces[1]);
    minutesPass(1);
    EXPECT_TRUE(desk->saveTheData());
    desk->close();
    QCoreApplication::processEvents();

    EXPECT_EQ(testsupport::readFile(pathOf(web)), webBefore);
    EXPECT_EQ(expensesByProject(), (kSite + ": Lunch 14.00, Parking 6.00, Prints 30.00, Taxi 12.00; " + web +
                                    ": Hosting 9.00, Lunch 14.00, Parking 6.00")
                                       .toStdString());
    EXPECT_EQ(services().questions.size(), 1);
}

// The renamed file comes before its record, with a session deleted there
// and another re-dated: the window keeps its rows in its own file (asking,
// as for a project gone), and once the record comes follows it, merging
// from the version renamed: the deleted session stays deleted, the
// re-dated one is there once, and the expense saved meanwhile is kept.
TEST_F(ProjectAwayAndBack, ARenamedFileBeforeItsRecordBringsNoDeletedRowBackNorARedatedOneTwice)
{
    QPointer<logWindow> desk = madeAndOpenOnDesk();
    laptopTakes();
    renamedOnLaptop();
    onLaptop([&] {
        projectfile::ProjectData d = projectfile::readProjectFile(platform::child(away, web), App::projectReadOptions());
        d.sessions.removeAt(1);                                          // "Build", typed by mistake
        d.sessions[0].cells[col::Date] = QStringLiteral("2026-12-11");   // "Design" was the day before
        ASSERT_TRUE(platform::writeLines(platform::child(away, web),
                                         projectfile::writeProjectLines(d, App::projectWriteOptions())));
    });
    QList<Piece> pieces = piecesFromLaptop();
    ASSERT_EQ(pieces.size(), 3);
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const Piece& a, const Piece& b) { return a.kind != Piece::History && b.kind == Piece::History; });
    deliver(pieces[0]);
    deliver(pieces[1]);

    on(kDesk);
    minutesPass(1);
    desk->addExpense(QStringLiteral("2026-12-13"), QStringLiteral("Parking"), QStringLiteral("4.00"), QString());
    EXPECT_TRUE(desk->saveTheData());
    deliver(pieces[2]);
    minutesPass(1);
    EXPECT_TRUE(desk->saveTheData());
    EXPECT_EQ(desk->windowTitle(), web);
    desk->close();
    QCoreApplication::processEvents();

    EXPECT_EQ(expensesByProject(), (web + ": Fonts 20.00, Parking 4.00").toStdString());
    QStringList sessions;
    for (const projectfile::Row& r : read(web).sessions)
        sessions << r.cells[col::Date] + u' ' + r.cells[col::Description];
    EXPECT_EQ(sessions, QStringList{QStringLiteral("2026-12-11 Design")});
    for (const QString& m : services().messages)
        EXPECT_FALSE(m.contains(QStringLiteral("lacked rows"))) << m.toStdString();
}

// The desk has the project open, adding, correcting and deleting expenses,
// timing sessions that it pauses, resumes and stops, and saving now and
// then; the laptop, away in a folder of its own from a
// copy it took (out of date as soon as the desk saves), renames the project,
// merges it into a project it makes, stores it and brings it back, deletes
// it and restores it (alone or with Restore All), makes projects anew under
// names it had and deletes those, one or two of these at a time; a service brings
// what it did one piece at a time in any order (the history before the
// files, the files before the history, one file at a time) while the window
// goes on. Every expense typed stands once, in the project under the name
// it ends with, none lost and none elsewhere; every session timed stands
// there once with every minute it booked, none left marked as running; each
// project made anew holds its own expense alone. More rounds by hand:
// HOURVANE_AWAY_ROUNDS=200.
TEST_F(ProjectAwayAndBack, RandomWorkAwayArrivingInAnyOrderLosesNothingAndDoublesNothing)
{
    const int asked = qEnvironmentVariableIntValue("HOURVANE_AWAY_ROUNDS");
    const int rounds = asked > 0 ? asked : 4;
    Globals::gShowDelWarning = false;
    const int computers[] = {0}; // the desk; the laptop is away
    // A file the laptop wrote over one written here since (a project made
    // anew under a name a window still saved under) is placed, and this
    // one set aside: the window holds what it saved.
    onConflict = OnConflict::SetAside;
    int failedRounds = 0;
    // One round alone by hand: HOURVANE_AWAY_FIRST=17 HOURVANE_AWAY_ROUNDS=18.
    for (int round = qEnvironmentVariableIntValue("HOURVANE_AWAY_FIRST"); round < rounds; ++round) {
        const unsigned seed = 11200u + unsigned(round);
        std::mt19937 random(seed);
        const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        SCOPED_TRACE(QStringLiteral("seed %1").arg(seed).toStdString());
        startFresh(QTime(8, 0));
        {
            // One expense from the start, which nobody changes: a project
            // that holds no rows is known by its name alone.
            projectfile::ProjectData d;
            d.rate = QStringLiteral("60.00");
            d.status = QStringLiteral("Begun");
            d.expenses << itemRow(projectfile::kExpenseColumns, QStringLiteral("2026-12-01"), QStringLiteral("Deposit"),
                                  QStringLiteral("50.00"));
            ASSERT_EQ(projectfile::recordProjectEvents(shared, {projectfile::newEvent(projectfile::EventKind::Made, {},
                                                                                      kSite)}),
                      QString());
            ASSERT_TRUE(platform::writeLines(pathOf(kSite), projectfile::writeProjectLines(d, App::projectWriteOptions())));
        }
        QList<QPointer<logWindow>> windows;
        for (const int k : computers) {
            windows << openOn(kComputers[k]);
            onComputer(k);
        }
        QString current = kSite;       // the project's name on the laptop
        QStringList names{kSite};      // every name it had
        QMap<QString, QString> others; // projects made anew: their one expense
        QStringList mergedIn;          // the expenses of the projects it was merged into
        QList<Expense> expenses;
        QMap<QString, QString> sessions; // each session timed: the minutes it booked
        QList<Piece> pending;
        QStringList did;
        const auto eachSavesOnce = [&] {
            for (int i = 0; i < windows.size(); ++i)
                if (windows[i] && !windows[i]->isClosed()) {
                    onComputer(computers[i]);
                    minutesPass(1);
                    EXPECT_TRUE(windows[i]->saveTheData());
                }
        };
        const auto deliverOne = [&] {
            const Piece p = pending.takeAt(pick(0, int(pending.size()) - 1));
            did << QString::fromStdString("comes: " + describe(p));
            deliver(p);
        };
        // The session the window times, "s<n>": the minutes it booked, as its
        // row shows them once it stopped.
        const auto stopped = [&](logWindow* w, const QString& session) {
            for (int r = 0; r < w->listbox1->ListCount(); ++r)
                if (w->listbox1->Cell(r, col::Description) == session)
                    sessions[session] = w->listbox1->Cell(r, col::Minutes);
        };
        const auto timedSession = [&](logWindow* w) -> QString {
            const int row = w->timedRow();
            return w->hasSession() && row >= 0 ? w->listbox1->Cell(row, col::Description) : QString();
        };
        // What the laptop does, one or two things, in its own folder.
        const auto laptopWorks = [&](int step) {
            laptopTakes();
            // The laptop first deletes or corrects rows in its own window,
            // rows nobody changed yet (so that what stands is told by what
            // it did). Its copy then leaves its name (renamed, or merged into
            // another): under that name it would meet what the desk saved
            // since as a service's conflict, which no record tells.
            bool edited = false;
            if (QFileInfo::exists(platform::child(away, current)) && pick(0, 1) == 0)
                onLaptop([&] {
                    edited = true;
                    QPointer<logWindow> lw = openOn(kLaptop, current, false);
                    for (int k = pick(1, 2); k > 0; --k) {
                        QList<int> unchanged;
                        for (int e = 0; e < expenses.size(); ++e)
                            if (!expenses[e].changed && rowOfExpense(lw, expenses[e].description) >= 0)
                                unchanged << e;
                        if (unchanged.isEmpty())
                            break;
                        const int e = unchanged[pick(0, int(unchanged.size()) - 1)];
                        correctOrDelete(lw, expenses[e], pick(0, 1) == 0, QStringLiteral("the laptop"), e, did);
                    }
                    EXPECT_TRUE(lw->saveTheData());
                    lw->close();
                    QCoreApplication::processEvents();
                });
            for (int n = pick(1, 2); n > 0; --n) {
                const QString file = platform::child(away, current);
                QStringList free;
                for (const QString& name : names)
                    if (!QFileInfo::exists(platform::child(away, name)) && !others.contains(name) &&
                        std::none_of(windows.cbegin(), windows.cend(), [&](const QPointer<logWindow>& w) {
                            return w && !w->isClosed() && w->windowTitle() == name;
                        }))
                        free << name;
                int what = QFileInfo::exists(file) ? pick(0, 7) : 4;
                // (A merge may be refused: then a rename follows.)
                const bool wasEdited = edited;
                if (edited)
                    what = n > 1 && pick(0, 1) == 0 ? 6 : 0;
                if (what == 0 || what == 1 || what == 6)
                    edited = false;
                switch (what) {
                case 0:
                case 1: {
                    const QString to = QStringLiteral("Acme - N%1 %2").arg(step).arg(n);
                    onLaptop([&] {
                        const projectCreation::RenameOutcome renamed = projectCreation::renameProject(
                            away, file, QStringLiteral("Acme"), to.section(QStringLiteral(" - "), 1), false);
                        ASSERT_EQ(renamed.result, projectCreation::RenameResult::Renamed);
                    });
                    did << QStringLiteral("the laptop renames %1 to %2").arg(current, to);
                    current = to;
                    names << to;
                    break;
                }
                case 2:
                case 3: {
                    const Back how = Back(pick(0, 2));
                    goneAndBack(how, current);
                    did << QStringLiteral("the laptop: %1 %2").arg(current, QString::fromLatin1(nameOf(how)));
                    break;
                }
                case 7: {
                    // Deleted, and a copy exported before imported again
                    // (File > Import Project File) under its name.
                    const QString elsewhere = testsupport::makeTempFolder(QStringLiteral("exported"));
                    onLaptop([&] {
                        testsupport::writeFile(platform::child(elsewhere, current), testsupport::readFile(file));
                        ASSERT_EQ(projectStore::trashProjectFile(file), projectStore::Transfer::Done);
                        ASSERT_EQ(projectStore::importProjectFile(platform::child(elsewhere, current), away),
                                  projectStore::Transfer::Done);
                    });
                    did << QStringLiteral("the laptop deletes %1 and imports an exported copy").arg(current);
                    break;
                }
                case 6: {
                    // Merged into a project made there now, with its own
                    // expense; refused while it holds a session the desk times.
                    const QString into = QStringLiteral("Acme - M%1 %2").arg(step).arg(n);
                    const QString expense = QStringLiteral("into %1 %2").arg(step).arg(n);
                    onLaptop([&] { newProjectIn(away, into, expense); });
                    if (mergedOnLaptop(current, into)) {
                        did << QStringLiteral("the laptop merges %1 into %2").arg(current, into);
                        mergedIn << expense + QStringLiteral(" 999.00");
                        current = into;
                        names << into;
                    } else {
                        onLaptop([&] {
                            ASSERT_EQ(projectStore::trashProjectFile(platform::child(away, into)),
                                      projectStore::Transfer::Done);
                        });
                        did << QStringLiteral("the laptop's merge of %1 is refused").arg(current);
                        edited = wasEdited;
                    }
                    break;
                }
                default:
                    if (!others.isEmpty() && (free.isEmpty() || pick(0, 1) == 0)) {
                        const QString gone = others.firstKey();
                        if (!QFileInfo::exists(platform::child(away, gone)))
                            break;
                        onLaptop([&] {
                            ASSERT_EQ(projectStore::trashProjectFile(platform::child(away, gone)),
                                      projectStore::Transfer::Done);
                        });
                        others.remove(gone);
                        did << QStringLiteral("the laptop deletes the project %1").arg(gone);
                    } else if (!free.isEmpty()) {
                        const QString made = free[pick(0, int(free.size()) - 1)];
                        const QString expense = QStringLiteral("other %1 %2").arg(step).arg(n);
                        onLaptop([&] { newProjectIn(away, made, expense); });
                        others[made] = expense + QStringLiteral(" 999.00");
                        did << QStringLiteral("the laptop makes the project %1").arg(made);
                    }
                }
            }
            pending = piecesFromLaptop();
        };

        for (int step = 0; step < 50; ++step) {
            const int what = pick(0, 14);
            const int i = pick(0, int(windows.size()) - 1);
            logWindow* w = windows[i];
            if (what <= 8 && (!w || w->isClosed()))
                continue;
            if (what <= 8) {
                onComputer(computers[i]);
                minutesPass(pick(1, 9));
            }
            switch (what) {
            case 8: {
                // The window closed (its session stopped first) and the
                // project opened again from its file (under the name its
                // last save followed it to).
                if (const QString session = timedSession(w); !session.isEmpty()) {
                    w->endSession();
                    stopped(w, session);
                }
                w->close();
                const QString title = w->windowTitle();
                QCoreApplication::processEvents();
                did << QStringLiteral("%1 closes %2").arg(i).arg(title);
                if (QFileInfo::exists(pathOf(title))) {
                    windows[i] = openOn(kComputers[computers[i]], title);
                    onComputer(computers[i]);
                    did << QStringLiteral("%1 opens %2 again as %3").arg(i).arg(title, windows[i]->windowTitle());
                }
                break;
            }
            case 0:
            case 1: {
                addsExpense(w, expenses, QString::number(i), did);
                break;
            }
            case 2: {
                QList<int> unchanged;
                for (int e = 0; e < expenses.size(); ++e)
                    if (!expenses[e].changed && rowOfExpense(w, expenses[e].description) >= 0)
                        unchanged << e;
                if (unchanged.isEmpty())
                    break;
                const int e = unchanged[pick(0, int(unchanged.size()) - 1)];
                correctOrDelete(w, expenses[e], pick(0, 1) == 0, QString::number(i), e, did);
                break;
            }
            case 3:
            case 4:
            case 5:
            case 6:
                EXPECT_TRUE(w->saveTheData());
                did << QStringLiteral("%1 saves as %2").arg(i).arg(w->windowTitle());
                break;
            case 7: {
                // A session started, paused, resumed or stopped.
                const QString session = timedSession(w);
                if (session.isEmpty()) {
                    const QString next = QStringLiteral("s%1").arg(sessions.size());
                    sessions[next] = QString();
                    startDescribed(w, next);
                    did << QStringLiteral("%1 starts %2").arg(i).arg(next);
                } else if (pick(0, 2) == 0) {
                    w->endSession();
                    stopped(w, session);
                    did << QStringLiteral("%1 stops %2 (%3)").arg(i).arg(session, sessions[session]);
                } else if (w->pauseOn) {
                    w->endPause();
                    did << QStringLiteral("%1 resumes %2").arg(i).arg(session);
                } else {
                    w->startPause();
                    did << QStringLiteral("%1 pauses %2").arg(i).arg(session);
                }
                break;
            }
            default:
                if (pending.isEmpty())
                    laptopWorks(step);
                else
                    deliverOne();
            }
            // A window asked about its project gone, holding nothing of its
            // own, closes (the question's default).
            QCoreApplication::processEvents();
            if (qEnvironmentVariableIsSet("HOURVANE_AWAY_TRACE"))
                did << QStringLiteral("[%1]").arg(expensesByProject().c_str());
        }
        // The rest comes, one piece at a time, each window saving between;
        // then each stops its session, saves twice and quits.
        while (!pending.isEmpty()) {
            deliverOne();
            eachSavesOnce();
            QCoreApplication::processEvents();
            if (qEnvironmentVariableIsSet("HOURVANE_AWAY_TRACE"))
                did << QStringLiteral("each saves [%1]").arg(expensesByProject().c_str());
        }
        for (int i = 0; i < windows.size(); ++i)
            if (windows[i] && !windows[i]->isClosed())
                if (const QString session = timedSession(windows[i]); !session.isEmpty()) {
                    onComputer(computers[i]);
                    minutesPass(1);
                    windows[i]->endSession();
                    stopped(windows[i], session);
                }
        eachSavesOnce();
        eachSavesOnce();
        for (int i = 0; i < windows.size(); ++i)
            if (windows[i] && !windows[i]->isClosed()) {
                onComputer(computers[i]);
                windows[i]->close();
            }
        QCoreApplication::processEvents();
        // What a closed window promised is done as the desk lists its projects.
        on(kDesk);
        ProjectFollowing::keepPromises(shared);
        QCoreApplication::processEvents();

        QStringList expectedNames = others.keys();
        expectedNames << current;
        expectedNames.sort();
        QStringList live{QStringLiteral("Deposit 50.00")};
        live << mergedIn;
        for (const Expense& e : expenses)
            if (!e.removed)
                live << e.description + u' ' + e.amount;
        live.sort();
        QStringList held = itemsOf(read(current).expenses);
        held.sort();
        QStringList timed;
        qint64 minutes = 0;
        for (auto it = sessions.cbegin(); it != sessions.cend(); ++it) {
            timed << it.key() + u' ' + it.value();
            minutes += it.value().toLongLong();
        }
        timed.sort();
        QStringList booked;
        for (const projectfile::Row& r : read(current).sessions)
            booked << r.cells[col::Description] + u' ' + r.cells[col::Minutes];
        booked.sort();
        bool othersHoldTheirOwn = true;
        for (auto it = others.cbegin(); it != others.cend(); ++it)
            othersHoldTheirOwn = othersHoldTheirOwn && itemsOf(read(it.key()).expenses) == QStringList{it.value()};
        const bool ok = listed() == expectedNames && held == live && othersHoldTheirOwn && booked == timed &&
                        minutesBooked() == minutes && !anyRunningMark();
        EXPECT_EQ(listed().join(QStringLiteral(", ")).toStdString(),
                  expectedNames.join(QStringLiteral(", ")).toStdString());
        EXPECT_EQ(held.join(QStringLiteral(", ")).toStdString(), live.join(QStringLiteral(", ")).toStdString());
        EXPECT_EQ(booked.join(QStringLiteral(", ")).toStdString(), timed.join(QStringLiteral(", ")).toStdString());
        EXPECT_EQ(minutesBooked(), minutes);
        EXPECT_FALSE(anyRunningMark());
        EXPECT_TRUE(othersHoldTheirOwn) << expensesByProject();
        if (qEnvironmentVariableIsSet("HOURVANE_AWAY_DUMP"))
            std::cerr << did.join(QStringLiteral("\n")).toStdString() << "\ntold: " << services().messages.join(QStringLiteral("\n")).toStdString() << std::endl;
        if (!ok) {
            ++failedRounds;
            ADD_FAILURE() << "what was done: " << did.join(QStringLiteral("; ")).toStdString() << "\ntold: "
                          << services().messages.join(QStringLiteral(" | ")).toStdString()
                          << "\nasked: " << services().questions.join(QStringLiteral(" | ")).toStdString();
        }
    }
    if (failedRounds > 0)
        std::cout << "away rounds failed: " << failedRounds << " of " << rounds << std::endl;
}

// ---- followed from away: out-of-date copies, a session held, imports, what a window promised -----------

namespace {

// What the laptop does to the project while away, from the copy it took:
// Rename Project, or Merge Projects into another project.
enum class Moved { Renamed, Merged };

const char* nameOf(Moved m) { return m == Moved::Renamed ? "renamed" : "merged into another project"; }

// Each order of three pieces 0, 1 and 2.
std::vector<std::array<int, 3>> everyOrder()
{
    std::vector<std::array<int, 3>> orders;
    std::array<int, 3> order{0, 1, 2};
    do
        orders.push_back(order);
    while (std::next_permutation(order.begin(), order.end()));
    return orders;
}

std::string orderText(const std::array<int, 3>& order)
{
    return std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]);
}

} // namespace

class FollowedFromAway : public ProjectAwayAndBack {
protected:
    const QString print = QStringLiteral("Acme - Print");

    QString movedTo(Moved m) const { return m == Moved::Renamed ? web : print; }

    // "Acme - Print", made by New Project, with its expense "Paper 7.00".
    void makePrint()
    {
        projectfile::ProjectData d;
        d.rate = QStringLiteral("60.00");
        d.status = QStringLiteral("Begun");
        d.expenses << itemRow(projectfile::kExpenseColumns, QStringLiteral("2026-12-10"), QStringLiteral("Paper"),
                              QStringLiteral("7.00"));
        ASSERT_EQ(projectfile::recordProjectEvents(shared, {projectfile::newEvent(projectfile::EventKind::Made, {}, print)}),
                  QString());
        ASSERT_TRUE(platform::writeLines(pathOf(print), projectfile::writeProjectLines(d, App::projectWriteOptions())));
    }

    // The laptop renames "Acme - Site" to "Acme - Web", or merges it into
    // "Acme - Print" (Manager, Merge Projects), in its own folder.
    void movedOnLaptop(Moved m)
    {
        if (m == Moved::Renamed) {
            renamedOnLaptop();
            return;
        }
        ASSERT_TRUE(mergedOnLaptop(kSite, print));
    }

    // What the laptop did, in that order of its pieces: 0 the history, 1 the
    // file the project went to, 2 the old name's piece (its removal, or the
    // file of a project made there).
    QList<Piece> piecesInOrder(const QString& to, const std::array<int, 3>& order) const
    {
        QList<Piece> pieces = piecesFromLaptop();
        EXPECT_EQ(pieces.size(), 3);
        std::stable_sort(pieces.begin(), pieces.end(), [&](const Piece& a, const Piece& b) {
            const auto rank = [&](const Piece& p) { return p.kind == Piece::History ? 0 : p.name == to ? 1 : 2; };
            return rank(a) < rank(b);
        });
        QList<Piece> out;
        for (const int i : order)
            if (i < pieces.size())
                out << pieces[i];
        return out;
    }

    // The desk's window saves as it does while its session runs: every five
    // minutes.
    void autosaves(logWindow* w, int times)
    {
        for (int i = 0; i < times; ++i) {
            on(kDesk);
            minutesPass(5);
            w->AutoSaveTimer_Action();
        }
    }

    // Each session of a project as "description minutes", and its expenses,
    // sorted.
    QStringList sessionsOf(const QString& name) const
    {
        QStringList out;
        for (const projectfile::Row& r : read(name).sessions)
            out << r.cells[col::Description] + u' ' + r.cells[col::Minutes];
        out.sort();
        return out;
    }
    QStringList expensesOf(const QString& name) const
    {
        QStringList out = itemsOf(read(name).expenses);
        out.sort();
        return out;
    }
    static QStringList sorted(QStringList list)
    {
        list.sort();
        return list;
    }

    // The laptop's pieces, the history first or last, each brought by the
    // service; after each the desk types the next of these expenses, while
    // any is left, and saves.
    void eachComesAndTheDeskTypes(logWindow* desk, QList<Piece> pieces, bool historyFirst,
                                  const QList<std::pair<QString, QString>>& typed)
    {
        std::stable_sort(pieces.begin(), pieces.end(), [&](const Piece& a, const Piece& b) {
            return (a.kind == Piece::History) == historyFirst && (b.kind == Piece::History) != historyFirst;
        });
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            SCOPED_TRACE(describe(pieces[i]));
            deliver(pieces[i]);
            on(kDesk);
            minutesPass(1);
            if (i < typed.size())
                desk->addExpense(QStringLiteral("2026-12-13"), typed.at(i).first, typed.at(i).second, QString());
            EXPECT_TRUE(desk->saveTheData());
        }
    }

    // Whether the user was told something holding that text.
    static bool told(const QString& part)
    {
        const QStringList& m = fakeServices().messages;
        return std::any_of(m.cbegin(), m.cend(), [&](const QString& t) { return t.contains(part); });
    }

    // The laptop opens the project in its own folder, does that in its
    // window, saves and closes it.
    void laptopWindowDoes(const std::function<void(logWindow*)>& does, const QString& name = QString())
    {
        onLaptop([&] {
            QPointer<logWindow> w = openOn(kLaptop, name.isEmpty() ? kSite : name, false);
            does(w);
            EXPECT_TRUE(w->saveTheData());
            w->close();
            QCoreApplication::processEvents();
        });
    }
    static int sessionRow(const logWindow* w, const QString& description)
    {
        for (int r = 0; r < w->listbox1->ListCount(); ++r)
            if (w->listbox1->Cell(r, col::Description) == description)
                return r;
        return -1;
    }
    // The duplicate "Build" session deleted in the window, or shortened to
    // 30 minutes (its End at 1:30 PM).
    enum class Fix { Deleted, Shortened };
    static const char* fixName(Fix f) { return f == Fix::Deleted ? "\"Build\" deleted" : "\"Build\" shortened to 30 minutes"; }
    static void fixBuild(logWindow* w, Fix f)
    {
        const int row = sessionRow(w, QStringLiteral("Build"));
        ASSERT_GE(row, 0);
        if (f == Fix::Deleted) {
            w->listbox1->RemoveRow(row);
            w->recalcTotalMins2();
        } else {
            w->listbox1->Cell(row, col::End, QStringLiteral("1:30 PM"));
            w->newerRecalcRow(row);
            ASSERT_EQ(w->listbox1->Cell(row, col::Minutes), QStringLiteral("30"));
        }
    }

    // How the laptop moves the project: Rename Project, its client given
    // a new label (Edit Client: the project files follow), or Merge
    // Projects into "Acme - Print".
    enum class Move { Renamed, ClientRenamed, Merged };
    static const char* moveName(Move m)
    {
        return m == Move::Renamed ? "renamed" : m == Move::ClientRenamed ? "its client renamed" : "merged into another";
    }
    QString target(Move m) const
    {
        return m == Move::Renamed ? web : m == Move::ClientRenamed ? QStringLiteral("Acme Ltd - Site") : print;
    }
    void movesOnLaptop(Move m)
    {
        switch (m) {
        case Move::Renamed:
            renamedOnLaptop();
            break;
        case Move::ClientRenamed:
            onLaptop([&] {
                const clientRules::RenameResult renamed =
                    clientRules::renameClientFiles(away, QStringLiteral("Acme"), QStringLiteral("Acme Ltd"));
                ASSERT_EQ(renamed.done.size(), 1u);
                for (const clientRules::Rename& r : renamed.done)
                    projectStore::followProjectRename(away, r.from, r.to);
            });
            break;
        case Move::Merged:
            ASSERT_TRUE(mergedOnLaptop(kSite, print));
            break;
        }
    }

    // The desk's window as the laptop's pieces come: timing a session,
    // with it paused, with an edit saved since the laptop took its copy, or
    // idle (nothing of its own since).
    enum class Desk { Timing, Paused, Saved, Idle };
    static const char* deskName(Desk d)
    {
        switch (d) {
        case Desk::Timing: return "the desk timing";
        case Desk::Paused: return "the desk's session paused";
        case Desk::Saved: return "the desk with an expense saved since";
        case Desk::Idle: return "the desk idle";
        }
        return "";
    }
    void deskWorks(logWindow* desk, Desk d)
    {
        on(kDesk);
        minutesPass(1);
        switch (d) {
        case Desk::Timing:
            startDescribed(desk, QStringLiteral("Timed"));
            autosaves(desk, 3);
            break;
        case Desk::Paused:
            startDescribed(desk, QStringLiteral("Timed"));
            autosaves(desk, 2);
            desk->startPause();
            autosaves(desk, 1);
            break;
        case Desk::Saved:
            desk->addExpense(QStringLiteral("2026-12-13"), QStringLiteral("Parking"), QStringLiteral("4.00"), QString());
            ASSERT_TRUE(desk->saveTheData());
            break;
        case Desk::Idle:
            break;
        }
    }
    // After a piece comes: its autosave timer fires, and it saves as it
    // goes to the back.
    void deskTicks(logWindow* desk)
    {
        if (!desk || desk->isClosed())
            return;
        on(kDesk);
        minutesPass(1);
        desk->AutoSaveTimer_Action();
        desk->saveTheData();
        QCoreApplication::processEvents();
    }
    // The desk stops its session and closes: the session as its row shows
    // it ("Timed 7"), "" for none.
    QString deskEnds(QPointer<logWindow> desk)
    {
        QString timed;
        if (!desk || desk->isClosed())
            return timed;
        on(kDesk);
        minutesPass(1);
        if (desk->hasSession()) {
            desk->endSession();
            const int row = sessionRow(desk, QStringLiteral("Timed"));
            if (row >= 0)
                timed = QStringLiteral("Timed ") + desk->listbox1->Cell(row, col::Minutes);
        }
        desk->close();
        QCoreApplication::processEvents();
        return timed;
    }

    // The one project the move made holds "Design", "Build" shortened
    // where it was kept so, the session the desk timed (timed: "" none),
    // "Fonts", the desk's "Parking" where it saved one and "Paper" of the
    // project merged into; no session runs and no row was kept untold.
    void followedKeepingEverything(Move move, Desk state, bool buildShortened, const QString& timed)
    {
        holdsEverythingOnce(target(move), move == Move::Merged, state, buildShortened, timed);
    }
    void holdsEverythingOnce(const QString& name, bool withPaper, Desk state, bool buildShortened, const QString& timed)
    {
        EXPECT_EQ(listed(), QStringList{name});
        QStringList sessions{QStringLiteral("Design 60")};
        if (buildShortened)
            sessions << QStringLiteral("Build 30");
        if (!timed.isEmpty())
            sessions << timed;
        EXPECT_EQ(sessionsOf(name), sorted(sessions));
        QStringList expenses{QStringLiteral("Fonts 20.00")};
        if (state == Desk::Saved)
            expenses << QStringLiteral("Parking 4.00");
        if (withPaper)
            expenses << QStringLiteral("Paper 7.00");
        EXPECT_EQ(expensesOf(name), sorted(expenses));
        EXPECT_FALSE(anyRunningMark());
        EXPECT_FALSE(told(QStringLiteral("lacked rows"))) << fakeServices().messages.join(u'\n').toStdString();
    }
};

// The laptop synchronises and goes offline. The desk types an expense and
// times a session, its window saving every five minutes (25 saves), and
// either closes the project and opens it again (the window never held the
// laptop's copy, but this computer keeps the version it wrote) or goes on
// timing in the same window. The laptop renames the project from its copy,
// or merges it into another. The service brings the history, the file the
// project went to and the removal of the old one in any order, the desk
// saving after each. Every row the desk saved ends once in the project the
// record names, every minute once, nothing marked as running, and nothing
// is told of rows kept; a desk whose computer no longer keeps the version
// the copy came from keeps every row it saved and tells each by name.
// Where the laptop added an expense to its copy outside the application
// before it moved it (a version nothing traces), a row the desk deleted
// since the laptop took it stays deleted, and the rows it kept are told.
TEST_F(FollowedFromAway, ARenameOrMergeFromAnOutOfDateCopyKeepsEveryRowTheDeskSaved)
{
    struct Case {
        bool reopened, deletes, forgotten;
    };
    for (const Moved moved : {Moved::Renamed, Moved::Merged})
        for (const auto& [reopened, deletes, forgotten] :
             {Case{true, false, false}, {true, false, true}, {false, false, false}, {false, true, false}})
            for (const std::array<int, 3>& order : everyOrder()) {
                SCOPED_TRACE(std::string(nameOf(moved)) +
                             (reopened ? ", the desk's project opened again since" : ", the desk timing on") +
                             (forgotten ? ", the versions this computer kept gone" : "") +
                             (deletes ? ", \"Fonts\" deleted there, \"Taxi\" added on the laptop" : "") +
                             ", pieces in the order " +
                             orderText(order));
                startFresh(QTime(8, 0));
                makeRecordedProject();
                if (moved == Moved::Merged)
                    makePrint();
                QPointer<logWindow> desk = openOn(kDesk);
                laptopTakes();
                on(kDesk);
                desk->addExpense(QStringLiteral("2026-12-13"), QStringLiteral("Parking"), QStringLiteral("4.00"),
                                 QString());
                ASSERT_TRUE(desk->saveTheData());
                if (deletes) {
                    desk->exBox->RemoveRow(rowOfExpense(desk, QStringLiteral("Fonts")));
                    desk->totalExpenses();
                }
                startDescribed(desk, QStringLiteral("Timed"));
                const QDateTime started = fakeServices().clock;
                autosaves(desk, 25);
                if (reopened) {
                    on(kDesk);
                    desk->endSession();
                    desk->close();
                    QCoreApplication::processEvents();
                    desk = openOn(kDesk);
                    if (forgotten)
                        ASSERT_TRUE(QDir(projectfile::versionsFolder()).removeRecursively());
                }
                if (deletes)
                    onLaptop([&] {
                        projectfile::ProjectData d =
                            projectfile::readProjectFile(platform::child(away, kSite), App::projectReadOptions());
                        d.expenses << itemRow(projectfile::kExpenseColumns, QStringLiteral("2026-12-13"),
                                              QStringLiteral("Taxi"), QStringLiteral("9.00"));
                        ASSERT_TRUE(platform::writeLines(platform::child(away, kSite),
                                                         projectfile::writeProjectLines(d, App::projectWriteOptions())));
                    });
                movedOnLaptop(moved);
                fakeServices().messages.clear();
                fakeServices().messageDetails.clear();
                for (const Piece& p : piecesInOrder(movedTo(moved), order)) {
                    SCOPED_TRACE(describe(p));
                    deliver(p);
                    if (reopened) {
                        on(kDesk);
                        minutesPass(1);
                        desk->catchUpWithFile();
                        EXPECT_TRUE(desk->saveTheData());
                    } else {
                        autosaves(desk, 1);
                    }
                }
                on(kDesk);
                const qint64 timed = reopened ? 125 : started.secsTo(fakeServices().clock) / 60;
                desk->endSession();
                EXPECT_EQ(desk->windowTitle(), movedTo(moved));
                desk->close();
                QCoreApplication::processEvents();

                EXPECT_EQ(listed(), QStringList{movedTo(moved)});
                QStringList expenses{QStringLiteral("Parking 4.00")};
                expenses << (deletes ? QStringLiteral("Taxi 9.00") : QStringLiteral("Fonts 20.00"));
                if (moved == Moved::Merged)
                    expenses << QStringLiteral("Paper 7.00");
                EXPECT_EQ(expensesOf(movedTo(moved)), sorted(expenses));
                EXPECT_EQ(sessionsOf(movedTo(moved)),
                          sorted({QStringLiteral("Design 60"), QStringLiteral("Build 60"),
                                  QStringLiteral("Timed %1").arg(timed)}));
                EXPECT_FALSE(anyRunningMark());
                // A copy the laptop changed outside the application cannot
                // be traced either.
                if (forgotten || deletes) {
                    EXPECT_TRUE(told(QStringLiteral("lacked rows"))) << fakeServices().messages.join(u'\n').toStdString();
                    const QString named = fakeServices().messageDetails.join(u'\n');
                    EXPECT_TRUE(named.contains(QStringLiteral("the expense \"Parking\", which it lacked")) &&
                                named.contains(QStringLiteral("\"Timed\", which it lacked")))
                        << named.toStdString();
                } else {
                    EXPECT_FALSE(told(QStringLiteral("lacked rows"))) << fakeServices().messages.join(u'\n').toStdString();
                }
                EXPECT_TRUE(fakeServices().questions.isEmpty()) << fakeServices().questions.join(u'\n').toStdString();
            }
}

// The desk pauses its session (or has just autosaved it and is brought to
// the front); the laptop renames the project from the desk's file as it was
// then. The service brings the history, the new file and the removal of the
// old one in any order; after each the desk comes to the front and leaves it
// again. What is asked, answered with its default, keeps the window and its
// session: the window follows the rename once the history comes, and the
// session, stopped at last, is booked once in "Acme - Web".
TEST_F(FollowedFromAway, APausedOrJustSavedSessionIsNeverClosedByAQuestionsDefault)
{
    for (const bool paused : {true, false})
        for (const std::array<int, 3>& order : everyOrder()) {
            SCOPED_TRACE(std::string(paused ? "paused" : "running, just saved") + ", pieces in the order " +
                         orderText(order));
            startFresh(QTime(10, 0));
            makeRecordedProject();
            QPointer<logWindow> desk = openOn(kDesk);
            startDescribed(desk, QStringLiteral("Timed"));
            minutesPass(20);
            if (paused)
                desk->startPause();
            else
                desk->AutoSaveTimer_Action();
            laptopTakes();
            renamedOnLaptop();
            fakeServices().messages.clear();
            fakeServices().questions.clear();
            for (const Piece& p : piecesInOrder(web, order)) {
                SCOPED_TRACE(describe(p));
                deliver(p);
                on(kDesk);
                desk->catchUpWithFile();
                desk->saveTheData();
                QCoreApplication::processEvents();
                ASSERT_TRUE(desk && !desk->isClosed());
            }
            on(kDesk);
            minutesPass(10);
            desk->endSession();
            EXPECT_EQ(desk->windowTitle(), web);
            desk->close();
            QCoreApplication::processEvents();

            EXPECT_EQ(listed(), QStringList{web});
            EXPECT_EQ(sessionsOf(web), sorted({QStringLiteral("Design 60"), QStringLiteral("Build 60"),
                                               paused ? QStringLiteral("Timed 20") : QStringLiteral("Timed 30")}));
            EXPECT_FALSE(anyRunningMark());
            EXPECT_LE(fakeServices().questions.size(), 1);
        }
}

// A session discarded (the removed question answered Close Window, or the
// close's question answered Discard Session) while the laptop's renamed
// copy, come in before its record, still marks the session as running: no
// file keeps it, and neither the next start nor opening the project books it.
TEST_F(FollowedFromAway, ADiscardedSessionIsBookedByNoFileLater)
{
    for (const bool closedOnRemoval : {true, false}) {
        SCOPED_TRACE(closedOnRemoval ? "Close Window, asked of the project removed" : "Discard Session, asked at the close");
        startFresh(QTime(10, 0));
        makeRecordedProject();
        QPointer<logWindow> desk = openOn(kDesk);
        startDescribed(desk, QStringLiteral("Timed"));
        minutesPass(20);
        desk->AutoSaveTimer_Action();
        laptopTakes();
        renamedOnLaptop();
        const QList<Piece> pieces = piecesInOrder(web, {1, 2, 0});
        deliver(pieces[0]);
        ASSERT_TRUE(anyRunningMark());
        fakeServices().answers.enqueue(1);
        on(kDesk);
        if (closedOnRemoval) {
            deliver(pieces[1]);
            desk->catchUpWithFile();
        } else {
            desk->close();
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(!desk || desk->isClosed());
        EXPECT_FALSE(anyRunningMark());
        for (const Piece& p : pieces.mid(closedOnRemoval ? 2 : 1))
            deliver(p);

        on(kDesk);
        start();
        QCoreApplication::processEvents();
        for (const QString& name : listed()) {
            QPointer<logWindow> w = openOn(kDesk, name);
            w->close();
            QCoreApplication::processEvents();
            EXPECT_FALSE(sessionsOf(name).join(u' ').contains(QStringLiteral("Timed"))) << name.toStdString();
        }
        EXPECT_FALSE(anyRunningMark());
    }
}

// The desk and the laptop each made "Acme - Deck" while apart, and the
// service kept the desk's file. The desk's window, timing or idle, whose
// file holds what it wrote, stays that project whichever piece comes first,
// and what it types stays in it.
TEST_F(FollowedFromAway, AProjectBothComputersMadeWhileApartIsTheOneWhoseFileTheServiceKept)
{
    const QString deck = QStringLiteral("Acme - Deck");
    for (const bool timing : {true, false})
        for (const bool historyFirst : {true, false}) {
            SCOPED_TRACE(std::string(timing ? "the desk timing" : "the desk idle") +
                         (historyFirst ? ", the history first" : ", the file first"));
            startFresh(QTime(10, 0));
            laptopTakes();
            madeAndRecorded(deck, QStringLiteral("60.00"));
            QPointer<logWindow> desk = openOn(kDesk, deck);
            if (timing) {
                startDescribed(desk, QStringLiteral("Timed"));
                autosaves(desk, 1);
            }
            onLaptop([&] { newProjectIn(away, deck); });
            const QList<Piece> pieces = piecesFromLaptop();
            ASSERT_EQ(pieces.size(), 2);
            eachComesAndTheDeskTypes(desk, pieces, historyFirst,
                                     {{QStringLiteral("Parking"), QStringLiteral("4.00")},
                                      {QStringLiteral("Lunch"), QStringLiteral("14.00")}});
            desk->endSession();
            EXPECT_EQ(desk->windowTitle(), deck);
            desk->close();
            QCoreApplication::processEvents();

            EXPECT_EQ(listed(), QStringList{deck});
            EXPECT_EQ(expensesOf(deck), sorted({QStringLiteral("Lunch 14.00"), QStringLiteral("Parking 4.00")}));
            EXPECT_FALSE(anyRunningMark());
            EXPECT_TRUE(fakeServices().messages.isEmpty()) << fakeServices().messages.join(u'\n').toStdString();
        }
}

// On the laptop the project is deleted and an exported copy of it, older
// than what the desk saved since, is imported again (File > Import Project
// File), or it is stored and the stored file imported, while the desk has it
// open, timing or idle. The import is that project coming back: whichever
// piece comes first and whichever file the service keeps, the desk's window
// stays "Acme - Site", and every row it saved or types stands in that one
// file once, also where it types nothing after the last piece. So too where
// the desk opened the project again since the copy was exported (its window
// never held the copy, but its computer keeps the version it wrote), in
// either order: the copy older than the window that comes before its
// record is that older version put in place, no change made there.
TEST_F(FollowedFromAway, AProjectRemovedAndImportedAgainElsewhereIsThatProjectComingBack)
{
    enum class How { DeletedAndAnExportedCopy, StoredAndTheStoredFile };
    for (const How how : {How::DeletedAndAnExportedCopy, How::StoredAndTheStoredFile})
        for (const bool reopened : {false, true})
            for (const bool timing : {true, false})
                for (const bool historyFirst : {true, false})
                    for (const OnConflict conflict : {OnConflict::KeepHere, OnConflict::SetAside}) {
                        SCOPED_TRACE(std::string(how == How::DeletedAndAnExportedCopy ? "deleted, an exported copy"
                                                                                      : "stored, the stored file") +
                                     (reopened ? ", the desk's project opened again since" : "") +
                                     (timing ? ", the desk timing" : ", the desk idle") +
                                     (historyFirst ? ", the history first" : ", the file first") +
                                     (conflict == OnConflict::KeepHere ? ", the desk's file kept"
                                                                       : ", the laptop's file placed"));
                        onConflict = conflict;
                        startFresh(QTime(8, 0));
                        makeRecordedProject();
                        QPointer<logWindow> desk = openOn(kDesk);
                        const QByteArray exported = testsupport::readFile(pathOf(kSite));
                        on(kDesk);
                        minutesPass(1);
                        desk->addExpense(QStringLiteral("2026-12-13"), QStringLiteral("Parking"),
                                         QStringLiteral("4.00"), QString());
                        ASSERT_TRUE(desk->saveTheData());
                        if (reopened) {
                            desk->close();
                            QCoreApplication::processEvents();
                            desk = openOn(kDesk);
                        }
                        laptopTakes();
                        if (timing) {
                            startDescribed(desk, QStringLiteral("Timed"));
                            autosaves(desk, 1);
                        }
                        onLaptop([&] {
                            const QString file = platform::child(away, kSite);
                            const QString elsewhere = testsupport::makeTempFolder(QStringLiteral("elsewhere"));
                            if (how == How::DeletedAndAnExportedCopy) {
                                testsupport::writeFile(platform::child(elsewhere, kSite), exported);
                                ASSERT_EQ(projectStore::trashProjectFile(file), projectStore::Transfer::Done);
                            } else {
                                ASSERT_EQ(projectStore::storeProjectFile(file, elsewhere),
                                          projectStore::Transfer::Done);
                            }
                            ASSERT_EQ(projectStore::importProjectFile(platform::child(elsewhere, kSite), away),
                                      projectStore::Transfer::Done);
                        });
                        const QList<Piece> pieces = piecesFromLaptop();
                        ASSERT_EQ(pieces.size(), how == How::DeletedAndAnExportedCopy ? 2 : 1);
                        eachComesAndTheDeskTypes(desk, pieces, historyFirst,
                                                 {{QStringLiteral("Lunch"), QStringLiteral("14.00")}});
                        on(kDesk);
                        minutesPass(1);
                        desk->endSession();
                        EXPECT_TRUE(desk->saveTheData());
                        EXPECT_EQ(desk->windowTitle(), kSite);
                        desk->close();
                        QCoreApplication::processEvents();

                        EXPECT_EQ(listed(), QStringList{kSite});
                        EXPECT_EQ(expensesOf(kSite),
                                  sorted({QStringLiteral("Fonts 20.00"), QStringLiteral("Parking 4.00"),
                                          QStringLiteral("Lunch 14.00")}));
                        QStringList sessions{QStringLiteral("Design 60"), QStringLiteral("Build 60")};
                        if (timing)
                            sessions << QStringLiteral("Timed %1").arg(6 + int(pieces.size()));
                        EXPECT_EQ(sessionsOf(kSite), sorted(sessions));
                        EXPECT_FALSE(anyRunningMark());
                    }
}

// The desk's window told the user it will go on as the project once a late
// rename's file or record comes (keeping its rows in its own file, or a
// version kept apart from a project made under the old name), and was closed
// before that. Whatever two pieces came before the close, once the last has
// come the desk's next start, the laptop's next start, or the next window of
// the file that holds the rows, does what it promised: the renamed project
// holds what the desk saved, in one file, and the promise is kept no more.
TEST_F(FollowedFromAway, WhatAWindowPromisedIsDoneOnceTheFileOrRecordComesAfterItClosed)
{
    enum class Doer { DeskStarts, LaptopStarts, NextWindow, OpensTheProject, Lists, Reports };
    const std::pair<Doer, const char*> doers[] = {
        {Doer::DeskStarts, "the desk starts"},
        {Doer::LaptopStarts, "the laptop starts"},
        {Doer::NextWindow, "the file opened again on the desk"},
        {Doer::OpensTheProject, "the desk, left running, opens the renamed project"},
        {Doer::Lists, "the desk, left running, lists the projects"},
        {Doer::Reports, "the desk, left running, makes a report"}};
    for (const bool madeAnew : {false, true})
        for (const std::array<int, 3>& order : everyOrder())
            for (const auto& [doer, doerName] : doers) {
                SCOPED_TRACE(std::string(madeAnew ? "renamed, a new project under the old name" : "renamed") +
                             ", pieces in the order " + orderText(order) + ", " + doerName);
                QPointer<logWindow> desk = madeAndOpenOnDesk();
                onConflict = OnConflict::SetAside;
                laptopTakes();
                renamedOnLaptop();
                if (madeAnew)
                    onLaptop([&] { newProjectIn(away, kSite); });
                const QList<Piece> pieces = piecesInOrder(web, order);
                const char* const typed[][2] = {{"Parking", "4.00"}, {"Lunch", "14.00"}};
                for (int i = 0; i < 2; ++i) {
                    SCOPED_TRACE(describe(pieces[i]));
                    deliver(pieces[i]);
                    on(kDesk);
                    minutesPass(1);
                    desk->addExpense(QStringLiteral("2026-12-13"), QString::fromLatin1(typed[i][0]),
                                     QString::fromLatin1(typed[i][1]), QString());
                    EXPECT_TRUE(desk->saveTheData());
                }
                const QString held = desk->windowTitle();
                desk->close();
                QCoreApplication::processEvents();
                // A window that learned nothing of the rename before it closed
                // (the renamed file came, and the removal, which the service
                // does not apply over the desk's later save) promised nothing.
                if (!madeAnew && order == std::array<int, 3>{1, 2, 0}) {
                    EXPECT_TRUE(projectfile::readPromises(shared).isEmpty());
                    continue;
                }
                deliver(pieces[2]);

                switch (doer) {
                case Doer::DeskStarts:
                    on(kDesk);
                    start();
                    break;
                case Doer::LaptopStarts:
                    on(kLaptop);
                    start();
                    break;
                case Doer::NextWindow:
                    if (QFileInfo::exists(pathOf(held))) {
                        QPointer<logWindow> again = openOn(kDesk, held);
                        EXPECT_EQ(again->windowTitle(), web);
                        again->close();
                    }
                    break;
                case Doer::OpensTheProject: {
                    on(kDesk);
                    QPointer<logWindow> opened = app->displayProject(pathOf(web));
                    ASSERT_TRUE(opened);
                    // It shows with what the desk's window kept.
                    EXPECT_GE(rowOfExpense(opened, QStringLiteral("Lunch")), 0);
                    EXPECT_GE(rowOfExpense(opened, QStringLiteral("Parking")), 0);
                    opened->close();
                    break;
                }
                case Doer::Lists:
                    on(kDesk);
                    platform::single<projclientmanager>()->loadList();
                    break;
                case Doer::Reports:
                    on(kDesk);
                    reports::projectFiles(shared);
                    break;
                }
                QCoreApplication::processEvents();

                QStringList expected{web + ": Fonts 20.00, Lunch 14.00, Parking 4.00"};
                if (madeAnew)
                    expected.prepend(kSite + ": Kick-off 1.00");
                EXPECT_EQ(expensesByProject(), expected.join(QStringLiteral("; ")).toStdString());
                EXPECT_TRUE(projectfile::readPromises(shared).isEmpty());
            }
}

// The laptop synchronised and went offline; the desk's window went on
// (timing, paused, with an expense saved, or idle). On the laptop, in its
// own window, the user deleted the duplicate "Build" session or shortened
// it to 30 minutes, then moved the project from that copy: Rename Project,
// its client renamed, or Merge Projects. The service brings the history,
// the file it went to and the removal of the old one in every order, the
// desk's window ticking after each. The desk follows from the version the
// laptop's copy came from, which the desk wrote: the deletion or the
// correction stands, every row the desk saved stays once, and nothing is
// told of rows kept.
TEST_F(FollowedFromAway, ARowTheLaptopDeletedOrCorrectedBeforeItMovedItsCopyStaysSo)
{
    for (const Move move : {Move::Renamed, Move::ClientRenamed, Move::Merged})
        for (const Fix fix : {Fix::Deleted, Fix::Shortened})
            for (const Desk state : {Desk::Timing, Desk::Paused, Desk::Saved, Desk::Idle})
                for (const std::array<int, 3>& order : everyOrder()) {
                    SCOPED_TRACE(std::string(fixName(fix)) + " and " + moveName(move) + " on the laptop, " +
                                 deskName(state) + ", pieces in the order " + orderText(order));
                    startFresh(QTime(8, 0));
                    makeRecordedProject();
                    if (move == Move::Merged)
                        makePrint();
                    QPointer<logWindow> desk = openOn(kDesk);
                    laptopTakes();
                    deskWorks(desk, state);
                    laptopWindowDoes([&](logWindow* w) { fixBuild(w, fix); });
                    movesOnLaptop(move);
                    fakeServices().messages.clear();
                    fakeServices().messageDetails.clear();
                    for (const Piece& p : piecesInOrder(target(move), order)) {
                        SCOPED_TRACE(describe(p));
                        deliver(p);
                        deskTicks(desk);
                    }
                    if (desk && !desk->isClosed())
                        EXPECT_EQ(desk->windowTitle(), target(move));
                    const QString timed = deskEnds(desk);

                    followedKeepingEverything(move, state, fix == Fix::Shortened, timed);
                }
}

// On the laptop, in its own window, the user deleted the duplicate "Build"
// session or shortened it to 30 minutes, then stored the project and
// brought it back, or deleted it and restored it from a backup made since
// (alone or with Restore All); the desk's window went on meanwhile, and the
// service puts the laptop's copy in place, setting aside the desk's file
// changed since. It is the same project coming back as the laptop's copy,
// which was made from a version the desk wrote: whichever piece comes
// first, the deletion or the correction stands and every row the desk saved
// stays once, untold. (Not where the copy's file comes before its record
// over a file the desk saved since and the window holds nothing more of its
// own: it takes the copy for a change made there, the desk's row being in
// the file the service set aside.)
TEST_F(FollowedFromAway, ARowTheLaptopDeletedOrCorrectedBeforeItBroughtItsCopyBackStaysSo)
{
    for (const Back how : {Back::Stored, Back::RestoredOne, Back::RestoredAll})
        for (const Fix fix : {Fix::Deleted, Fix::Shortened})
            for (const Desk state : {Desk::Timing, Desk::Paused, Desk::Saved, Desk::Idle})
                for (const bool historyFirst : {true, false}) {
                    if (state == Desk::Saved && !historyFirst)
                        continue;
                    SCOPED_TRACE(std::string(fixName(fix)) + " and " + nameOf(how) + " on the laptop, " +
                                 deskName(state) + (historyFirst ? ", the history first" : ", the file first"));
                    onConflict = OnConflict::SetAside;
                    startFresh(QTime(8, 0));
                    makeRecordedProject();
                    QPointer<logWindow> desk = openOn(kDesk);
                    laptopTakes();
                    deskWorks(desk, state);
                    laptopWindowDoes([&](logWindow* w) { fixBuild(w, fix); });
                    goneAndBack(how, kSite);
                    fakeServices().messages.clear();
                    QList<Piece> pieces = piecesFromLaptop();
                    std::stable_sort(pieces.begin(), pieces.end(), [&](const Piece& a, const Piece& b) {
                        return (a.kind == Piece::History) == historyFirst && (b.kind == Piece::History) != historyFirst;
                    });
                    for (const Piece& p : pieces) {
                        SCOPED_TRACE(describe(p));
                        deliver(p);
                        deskTicks(desk);
                    }
                    if (desk && !desk->isClosed())
                        EXPECT_EQ(desk->windowTitle(), kSite);
                    holdsEverythingOnce(kSite, false, state, fix == Fix::Shortened, deskEnds(desk));
                }
}

// The desk deleted "Build", closed the project and opened it again; the
// laptop, whose copy was taken before the deletion, renames the project or
// merges it into another. The desk's new window never held that copy, but
// its computer keeps the version it wrote: "Build" stays deleted, in every
// order of the pieces, whatever the desk does since it opened the project.
TEST_F(FollowedFromAway, ARowTheDeskDeletedBeforeItOpenedTheProjectAgainStaysDeleted)
{
    for (const Move move : {Move::Renamed, Move::Merged})
        for (const Desk state : {Desk::Timing, Desk::Paused, Desk::Saved, Desk::Idle})
            for (const std::array<int, 3>& order : everyOrder()) {
                SCOPED_TRACE(std::string(moveName(move)) + " on the laptop, " + deskName(state) +
                             ", pieces in the order " + orderText(order));
                startFresh(QTime(8, 0));
                makeRecordedProject();
                if (move == Move::Merged)
                    makePrint();
                QPointer<logWindow> desk = openOn(kDesk);
                laptopTakes();
                on(kDesk);
                fixBuild(desk, Fix::Deleted);
                ASSERT_TRUE(desk->saveTheData());
                desk->close();
                QCoreApplication::processEvents();
                desk = openOn(kDesk);
                deskWorks(desk, state);
                movesOnLaptop(move);
                fakeServices().messages.clear();
                for (const Piece& p : piecesInOrder(target(move), order)) {
                    SCOPED_TRACE(describe(p));
                    deliver(p);
                    deskTicks(desk);
                }
                const QString timed = deskEnds(desk);

                followedKeepingEverything(move, state, false, timed);
            }
}

// The record of the laptop's rename came first, and the desk's window
// promised to go on as "Acme - Web" once its file comes, merging from the
// version the laptop renamed, which the window held; then it shortened
// "Build" to 30 minutes, added "Parking" and closed. The promise's line
// reached the folder cut short in transfer: the version it holds is only
// its first line. It is not merged from (every row would be new on both
// sides, and "Build" as both hold it two rows): whoever does the promise
// merges from that version as its own computer keeps it, else keeps every
// row once and tells those it cannot tell apart by name.
TEST_F(FollowedFromAway, APromiseWhoseVersionWasCutShortIsNotMergedFrom)
{
    enum class Doer { DeskStarts, LaptopStarts, NextWindow };
    for (const Doer doer : {Doer::DeskStarts, Doer::LaptopStarts, Doer::NextWindow}) {
        SCOPED_TRACE(doer == Doer::DeskStarts     ? "the desk starts"
                     : doer == Doer::LaptopStarts ? "the laptop starts"
                                                  : "the file opened again on the desk");
        QPointer<logWindow> desk = madeAndOpenOnDesk();
        laptopTakes();
        renamedOnLaptop();
        const QList<Piece> pieces = piecesInOrder(web, {0, 1, 2});
        deliver(pieces[0]);
        deskTicks(desk);
        ASSERT_EQ(projectfile::readPromises(shared).size(), 1);
        on(kDesk);
        fixBuild(desk, Fix::Shortened);
        desk->addExpense(QStringLiteral("2026-12-13"), QStringLiteral("Parking"), QStringLiteral("4.00"), QString());
        ASSERT_TRUE(desk->saveTheData());
        desk->close();
        QCoreApplication::processEvents();
        {
            const QString path = projectfile::promisesFilePath(shared);
            const QStringList lines = platform::readLines(path);
            ASSERT_EQ(lines.size(), 1) << lines.join("\n|||\n").left(3000).toStdString();
            const qsizetype base = lines[0].section(u'\t', 0, 7).size() + 1;
            ASSERT_TRUE(platform::writeLines(path, {lines[0].left(base + 5)}));
            const QList<projectfile::Promise> cut = projectfile::readPromises(shared);
            ASSERT_EQ(cut.size(), 1) << "a line cut short still reads";
            ASSERT_EQ(cut[0].base.size(), 1);
        }
        deliver(pieces[1]);
        deliver(pieces[2]);
        fakeServices().messages.clear();
        fakeServices().messageDetails.clear();
        switch (doer) {
        case Doer::DeskStarts:
            on(kDesk);
            start();
            break;
        case Doer::LaptopStarts:
            on(kLaptop);
            start();
            break;
        case Doer::NextWindow: {
            QPointer<logWindow> again = openOn(kDesk);
            EXPECT_EQ(again->windowTitle(), web);
            again->close();
            break;
        }
        }
        QCoreApplication::processEvents();

        EXPECT_EQ(listed(), QStringList{web});
        EXPECT_EQ(sessionsOf(web), sorted({QStringLiteral("Design 60"), QStringLiteral("Build 30")}));
        EXPECT_EQ(expensesOf(web), sorted({QStringLiteral("Fonts 20.00"), QStringLiteral("Parking 4.00")}));
        EXPECT_TRUE(projectfile::readPromises(shared).isEmpty());
        // The laptop keeps none of the versions the desk wrote: "Build" is
        // kept as the window had it, told.
        if (doer == Doer::LaptopStarts)
            EXPECT_TRUE(fakeServices().messageDetails.join(u'\n').contains(QStringLiteral("\"Build\"")))
                << fakeServices().messageDetails.join(u'\n').toStdString();
    }
}

// The desk's window times a session while the laptop renames the project
// (in some cases making a new one under the old name). Two of the laptop's
// pieces have come and the desk's window waits for the third (the renamed
// file, or the record of the rename), having told the user so, when the
// desk crashes: its session running, paused, or running and saved just
// before. The third piece comes before the desk starts again, or after.
// The start tells the session left running once, naming the project that
// holds it then, never says that a project it just moved could not be
// opened, and books it there: once everything has come, the renamed
// project holds every row once, the session booked up to its last save,
// nothing marked as running, and no promise is left.
TEST_F(FollowedFromAway, ASessionLeftRunningByACrashWhileAwaitingARenameIsToldWhereItLivesAtTheNextStart)
{
    enum class AtCrash { Timing, Paused, JustSaved };
    const std::pair<AtCrash, const char*> states[] = {{AtCrash::Timing, "timing"},
                                                      {AtCrash::Paused, "paused"},
                                                      {AtCrash::JustSaved, "timing, just saved"}};
    const QString stillRunning = QStringLiteral("was still running when Hourvane ended.");
    // The desk once it started again: another run of it.
    const auto deskAgain = [] {
        fakeServices().host = kDesk.host;
        fakeServices().run = QStringLiteral("100-2");
        fakeServices().runsGoingOn = {kLaptop.run};
    };
    for (const bool madeAnew : {false, true})
        for (const std::array<int, 3>& order : everyOrder())
            for (const auto& [state, stateName] : states)
                for (const bool lastBeforeStart : {true, false}) {
                    // A window that learned nothing of the rename before the
                    // crash (the history came last) has no project to await.
                    if (!madeAnew && order[2] == 0)
                        continue;
                    SCOPED_TRACE(std::string(madeAnew ? "renamed, a new project under the old name" : "renamed") +
                                 ", pieces in the order " + orderText(order) + ", " + stateName + " at the crash, " +
                                 (lastBeforeStart ? "the last piece come before the start"
                                                  : "the last piece come after the start"));
                    QPointer<logWindow> desk = madeAndOpenOnDesk();
                    onConflict = OnConflict::SetAside;
                    laptopTakes();
                    renamedOnLaptop();
                    if (madeAnew)
                        onLaptop([&] { newProjectIn(away, kSite); });
                    on(kDesk);
                    startDescribed(desk, QStringLiteral("Timed"));
                    autosaves(desk, 2);
                    const QList<Piece> pieces = piecesInOrder(web, order);
                    for (int i = 0; i < 2; ++i) {
                        deliver(pieces[i]);
                        deskTicks(desk);
                        ASSERT_TRUE(desk && !desk->isClosed());
                    }
                    on(kDesk);
                    switch (state) {
                    case AtCrash::Timing:
                        deskTicks(desk);
                        minutesPass(3);
                        break;
                    case AtCrash::Paused:
                        desk->startPause();
                        deskTicks(desk);
                        minutesPass(3);
                        break;
                    case AtCrash::JustSaved:
                        deskTicks(desk);
                        break;
                    }
                    // The session as the desk's last save booked it.
                    QString timed;
                    for (const QString& name : listed())
                        for (const projectfile::Row& r : read(name).sessions)
                            if (r.cells[col::Description] == QStringLiteral("Timed"))
                                timed = QStringLiteral("Timed ") + r.cells[col::Minutes];
                    ASSERT_FALSE(timed.isEmpty());
                    ASSERT_TRUE(anyRunningMark());

                    // The crash: the window goes without another save.
                    Globals::logWins.removeAll(desk);
                    desk->AutoButton3->hide();
                    delete desk.data();
                    if (lastBeforeStart)
                        deliver(pieces[2]);

                    deskAgain();
                    fakeServices().messages.clear();
                    fakeServices().messageDetails.clear();
                    start();
                    for (const QPointer<logWindow>& w : Globals::logWins)
                        if (w)
                            platform::Timer::fireSingleShots(w);
                    QCoreApplication::processEvents();
                    const QStringList told = fakeServices().messages;
                    EXPECT_FALSE(told.join(u'\n').contains(QStringLiteral("could not be opened")))
                        << told.join(u'\n').toStdString();
                    EXPECT_EQ(told.filter(stillRunning).size(), 1) << told.join(u'\n').toStdString();
                    if (lastBeforeStart)
                        EXPECT_TRUE(told.contains(QStringLiteral("A session of \"%1\" %2").arg(web, stillRunning)))
                            << told.join(u'\n').toStdString();
                    // Told and booked: nothing runs on.
                    EXPECT_FALSE(anyRunningMark());

                    if (!lastBeforeStart) {
                        deliver(pieces[2]);
                        for (const QPointer<logWindow>& w : QList<QPointer<logWindow>>(Globals::logWins))
                            if (w && !w->isClosed()) {
                                deskAgain();
                                minutesPass(1);
                                w->AutoSaveTimer_Action();
                                w->saveTheData();
                                QCoreApplication::processEvents();
                            }
                    }
                    for (const QPointer<logWindow>& w : QList<QPointer<logWindow>>(Globals::logWins))
                        if (w && !w->isClosed()) {
                            deskAgain();
                            w->close();
                        }
                    QCoreApplication::processEvents();

                    QStringList expected{web + ": Fonts 20.00"};
                    if (madeAnew)
                        expected.prepend(kSite + ": Kick-off 1.00");
                    EXPECT_EQ(expensesByProject(), expected.join(QStringLiteral("; ")).toStdString());
                    EXPECT_EQ(sessionsOf(web), sorted({QStringLiteral("Design 60"), QStringLiteral("Build 60"), timed}));
                    EXPECT_FALSE(anyRunningMark());
                    EXPECT_TRUE(projectfile::readPromises(shared).isEmpty());
                }
}

// The desk's window, timing, waits for what a rename made on the laptop
// still has to bring: the renamed file (its record come), or the record (a
// new project's file under the old name come first, the window's version
// kept apart). It is closed, its session kept: the hour stays in the file
// it kept its rows in, promised. Once the last piece has come, the desk
// opens the renamed project, or the old name (a file manager, the recent
// menu), or the renamed project again where it opened it as its file came:
// the window shows the desk's hour, the file that kept it is gone, nothing
// says a project could not be opened, and no promise is left.
TEST_F(FollowedFromAway, AnHourKeptByAWindowClosedWhileAwaitingARenameIsInTheRenamedProjectWhenItOpens)
{
    enum class Road { OpensTheRenamed, OpensTheOldName, OpensTheRenamedAgain };
    struct Case {
        const char* what;
        bool recordFirst;
        Road road;
    };
    const Case cases[] = {
        {"the renamed file awaited, the renamed project opened", true, Road::OpensTheRenamed},
        {"the renamed file awaited, the old name opened", true, Road::OpensTheOldName},
        {"the record awaited, the renamed project opened", false, Road::OpensTheRenamed},
        {"the record awaited, the renamed project open already and opened again", false,
         Road::OpensTheRenamedAgain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<logWindow> desk = madeAndOpenOnDesk();
        onConflict = OnConflict::SetAside;
        laptopTakes();
        renamedOnLaptop();
        if (!c.recordFirst)
            onLaptop([&] { newProjectIn(away, kSite); });
        on(kDesk);
        const QDateTime began = fakeServices().clock;
        startDescribed(desk, QStringLiteral("Timed"));
        autosaves(desk, 2);
        // The record and the old name's piece first, or the old name's
        // piece and the renamed file.
        const QList<Piece> pieces = piecesInOrder(web, c.recordFirst ? std::array<int, 3>{0, 2, 1}
                                                                      : std::array<int, 3>{2, 1, 0});
        for (int i = 0; i < 2; ++i) {
            deliver(pieces[i]);
            deskTicks(desk);
        }
        ASSERT_EQ(projectfile::readPromises(shared).size(), 1);
        QPointer<logWindow> openedAsItCame;
        if (c.road == Road::OpensTheRenamedAgain) {
            on(kDesk);
            openedAsItCame = app->displayProject(pathOf(web));
            ASSERT_TRUE(openedAsItCame);
            platform::Timer::fireSingleShots(openedAsItCame);
        }
        on(kDesk);
        fakeServices().clock = began.addSecs(3600);
        const QString keptIn = desk->windowTitle();
        fakeServices().answers.enqueue(0); // Keep Session
        desk->close();
        QCoreApplication::processEvents();
        ASSERT_TRUE(!desk || desk->isClosed());
        ASSERT_TRUE(sessionsOf(keptIn).contains(QStringLiteral("Timed 60")));
        deliver(pieces[2]);

        on(kDesk);
        fakeServices().messages.clear();
        QPointer<logWindow> opened;
        if (c.road == Road::OpensTheOldName) {
            app->Event_OpenDocument(pathOf(kSite));
            opened = Module1::gFrontLogWindow;
        } else {
            opened = app->displayProject(pathOf(web));
        }
        EXPECT_FALSE(fakeServices().messages.join(u'\n').contains(QStringLiteral("could not be opened")))
            << fakeServices().messages.join(u'\n').toStdString();
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->windowTitle(), web);
        if (c.road == Road::OpensTheRenamedAgain)
            EXPECT_EQ(opened, openedAsItCame);
        EXPECT_GE(sessionRow(opened, QStringLiteral("Timed")), 0);
        opened->close();
        QCoreApplication::processEvents();
        EXPECT_EQ(listed(), (c.recordFirst ? QStringList{web} : QStringList{kSite, web}));
        EXPECT_EQ(sessionsOf(web), sorted({QStringLiteral("Design 60"), QStringLiteral("Build 60"),
                                           QStringLiteral("Timed 60")}));
        EXPECT_EQ(expensesOf(web), QStringList{QStringLiteral("Fonts 20.00")});
        EXPECT_FALSE(anyRunningMark());
        EXPECT_TRUE(projectfile::readPromises(shared).isEmpty());
    }
}

// ---- a project merged into this one elsewhere, then moved on ----------------------------

namespace {

// What the laptop does to "Acme - Site" after Merge Projects moved "Acme -
// Print" into it: Rename Project to "Acme - Web", Edit Client renaming its
// client "Acme Ltd" (the project files follow), or Store and the stored
// project brought back.
enum class Then { Renamed, ClientRenamed, StoredAndBack };

const char* nameOf(Then t)
{
    switch (t) {
    case Then::Renamed: return "renamed";
    case Then::ClientRenamed: return "its client renamed";
    case Then::StoredAndBack: return "stored and brought back";
    }
    return "";
}

// How the laptop's work reaches the desk: on the one shared folder, or from
// the laptop's own folder through a service, its history before the files
// or after them.
enum class Reach { SharedFolder, HistoryFirst, FilesFirst };

const char* nameOf(Reach r)
{
    switch (r) {
    case Reach::SharedFolder: return "on the shared folder";
    case Reach::HistoryFirst: return "through a service, the history first";
    case Reach::FilesFirst: return "through a service, the files first";
    }
    return "";
}

} // namespace

class MergedIntoThenMoved : public FollowedFromAway {
protected:
    QString movedTo(Then t) const
    {
        return t == Then::Renamed ? web : t == Then::ClientRenamed ? QStringLiteral("Acme Ltd - Site") : kSite;
    }

    // "Acme - Print" with the session "Proofs" of an hour (at the time and
    // rate of "Design" in "Acme - Site", three days before) and the expense
    // "Paper"; where the desk opened it once (weeks ago), this computer
    // keeps the version it read.
    void makePrintWithProofs(bool openedOnDesk)
    {
        makePrint();
        projectfile::ProjectData d = read(print);
        projectfile::Row proofs = read(kSite).sessions.first();
        proofs.cells[col::Date] = QStringLiteral("2026-12-09");
        proofs.cells[col::Description] = QStringLiteral("Proofs");
        proofs.id = 0;
        proofs.idDerived = false;
        d.sessions << proofs;
        ASSERT_TRUE(platform::writeLines(pathOf(print), projectfile::writeProjectLines(d, App::projectWriteOptions())));
        if (!openedOnDesk)
            return;
        QPointer<logWindow> w = openOn(kDesk, print);
        w->close();
        QCoreApplication::processEvents();
        ASSERT_FALSE(QDir(projectfile::versionsFolder()).isEmpty());
    }

    // In that folder, the data folder of the computer: Merge Projects moves
    // "Acme - Print" into "Acme - Site", which is then moved on.
    void mergedThenMovedIn(const QString& folder, Then then)
    {
        ASSERT_TRUE(mergedIn(folder, print, kSite));
        minutesPass(1);
        const QString file = platform::child(folder, kSite);
        switch (then) {
        case Then::Renamed: {
            const projectCreation::RenameOutcome renamed =
                projectCreation::renameProject(folder, file, QStringLiteral("Acme"), QStringLiteral("Web"), false);
            ASSERT_EQ(renamed.result, projectCreation::RenameResult::Renamed);
            break;
        }
        case Then::ClientRenamed: {
            const clientRules::RenameResult renamed =
                clientRules::renameClientFiles(folder, QStringLiteral("Acme"), QStringLiteral("Acme Ltd"));
            ASSERT_EQ(renamed.done.size(), 1u);
            for (const clientRules::Rename& r : renamed.done)
                projectStore::followProjectRename(folder, r.from, r.to);
            break;
        }
        case Then::StoredAndBack: {
            const QString storage = testsupport::makeTempFolder(QStringLiteral("stored"));
            ASSERT_EQ(projectStore::storeProjectFile(file, storage), projectStore::Transfer::Done);
            ASSERT_EQ(projectStore::importProjectFile(platform::child(storage, kSite), folder, nullptr, nullptr,
                                                      nullptr, true),
                      projectStore::Transfer::Done);
            break;
        }
        }
    }

    // The folder's records of that kind as the earlier release wrote them
    // after a merge: naming the file of "Acme - Print" merged in (of that
    // sum) as what the file moved was made from.
    static void recordedAsTheEarlierReleaseDid(const QString& folder, projectfile::EventKind kind,
                                               const QByteArray& printSum)
    {
        QStringList lines;
        for (projectfile::ProjectEvent e : projectfile::readProjectHistory(folder)) {
            if (e.kind == kind)
                e.madeFrom = {projectfile::shortSum(printSum)};
            lines << projectfile::eventLine(e);
        }
        ASSERT_TRUE(platform::writeLines(projectfile::historyFilePath(folder), lines));
    }

    // The laptop's work, done in a data folder (`laptopDoes`), reaches the
    // desk's window, which does its part (`deskDoes`): on the shared folder
    // the laptop works there first; else the laptop takes its copy, the desk
    // does its part, the laptop works in its own folder and the service
    // brings each piece, the history first or last. The desk's window ticks
    // after each, and closes where `closes` says once the first has come.
    void reachesDesk(QPointer<logWindow>& desk, Reach reach, const std::function<void(const QString&)>& laptopDoes,
                     const std::function<void()>& deskDoes, bool closes = false)
    {
        if (reach == Reach::SharedFolder) {
            on(kLaptop);
            laptopDoes(shared);
            deskDoes();
            if (closes)
                deskEnds(desk);
            deskTicks(desk);
            return;
        }
        laptopTakes();
        deskDoes();
        onLaptop([&] { laptopDoes(away); });
        QList<Piece> pieces = piecesFromLaptop();
        const bool historyFirst = reach == Reach::HistoryFirst;
        std::stable_sort(pieces.begin(), pieces.end(), [&](const Piece& a, const Piece& b) {
            return (a.kind == Piece::History) == historyFirst && (b.kind == Piece::History) != historyFirst;
        });
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            SCOPED_TRACE(describe(pieces[i]));
            deliver(pieces[i]);
            deskTicks(desk);
            if (closes && i == 0)
                deskEnds(desk);
        }
    }

    // "Acme - Site" and "Acme - Print" made (the latter opened once on the
    // desk where `printOpened` says), the desk's window of "Acme - Site"
    // open, nothing told yet.
    QPointer<logWindow> bothMadeAndSiteOpenOnDesk(bool printOpened)
    {
        startFresh(QTime(8, 0));
        onConflict = OnConflict::SetAside;
        makeRecordedProject();
        makePrintWithProofs(printOpened);
        QPointer<logWindow> desk = openOn(kDesk);
        fakeServices().messages.clear();
        fakeServices().messageDetails.clear();
        return desk;
    }

    // The laptop merges and moves the project on, and its work reaches the
    // desk, whose window works meanwhile as `state` says (after deleting
    // "Build" or shortening it, where `fix` says). The desk's window then.
    QPointer<logWindow> deskFollows(Then then, Reach reach, Desk state, std::optional<Fix> fix, bool printOpened,
                                    bool closes = false)
    {
        QPointer<logWindow> desk = bothMadeAndSiteOpenOnDesk(printOpened);
        reachesDesk(
            desk, reach, [&](const QString& folder) { mergedThenMovedIn(folder, then); },
            [&] {
                on(kDesk);
                if (fix)
                    fixBuild(desk, *fix);
                deskWorks(desk, state);
            },
            closes);
        return desk;
    }

    // The one project the laptop's work made holds every row once: "Design",
    // "Build" as the desk left it, the session it timed (timed: "" none),
    // "Fonts", its "Parking" where it saved one, and "Proofs" and "Paper"
    // merged in; no session runs, and no row was kept untold.
    void holdsEveryRowOnce(const QString& name, Desk state, std::optional<Fix> fix, const QString& timed)
    {
        EXPECT_EQ(listed(), QStringList{name});
        QStringList sessions{QStringLiteral("Design 60"), QStringLiteral("Proofs 60")};
        if (!fix)
            sessions << QStringLiteral("Build 60");
        else if (*fix == Fix::Shortened)
            sessions << QStringLiteral("Build 30");
        if (!timed.isEmpty())
            sessions << timed;
        EXPECT_EQ(sessionsOf(name).join(QStringLiteral(", ")).toStdString(),
                  sorted(sessions).join(QStringLiteral(", ")).toStdString());
        QStringList expenses{QStringLiteral("Fonts 20.00"), QStringLiteral("Paper 7.00")};
        if (state == Desk::Saved)
            expenses << QStringLiteral("Parking 4.00");
        EXPECT_EQ(expensesOf(name).join(QStringLiteral(", ")).toStdString(),
                  sorted(expenses).join(QStringLiteral(", ")).toStdString());
        EXPECT_FALSE(anyRunningMark());
        EXPECT_FALSE(told(QStringLiteral("lacked rows"))) << fakeServices().messages.join(u'\n').toStdString();
    }
};

// The desk opened "Acme - Print" once; its window of "Acme - Site" is open,
// idle, with an expense saved, its session paused or timing, the duplicate
// "Build" deleted or shortened where it works. The laptop merges "Acme -
// Print" (Proofs, Paper) into "Acme - Site" and moves it on (Rename Project,
// Edit Client, Store and bring back) before the desk's window read the
// merged file: on the shared folder, or through a service in either order.
// The desk follows from a version of its own project: "Proofs" and "Paper"
// are rows added there and stay, what the desk did to "Build" stands, and
// nothing is told of rows kept. So too where the desk never held "Acme -
// Print".
TEST_F(MergedIntoThenMoved, RowsMergedInStayWhenTheProjectIsMovedOnBeforeTheDeskReadThem)
{
    const struct {
        Desk state;
        std::optional<Fix> fix;
    } desks[] = {{Desk::Idle, std::nullopt},
                 {Desk::Saved, Fix::Deleted},
                 {Desk::Paused, Fix::Shortened},
                 {Desk::Timing, Fix::Deleted}};
    for (const bool printOpened : {true, false})
        for (const Then then : {Then::Renamed, Then::ClientRenamed, Then::StoredAndBack})
            for (const Reach reach : {Reach::SharedFolder, Reach::HistoryFirst, Reach::FilesFirst})
                for (const auto& [state, fix] : desks) {
                    // A copy that comes before its record, over a file the desk
                    // saved since, is a change made there (as for any copy put
                    // in place).
                    if (then == Then::StoredAndBack && reach == Reach::FilesFirst && fix)
                        continue;
                    SCOPED_TRACE(std::string("merged into and ") + nameOf(then) + " " + nameOf(reach) + ", " +
                                 deskName(state) + (fix ? std::string(", ") + fixName(*fix) : std::string()) +
                                 (printOpened ? "" : ", the desk never held \"Acme - Print\""));
                    QPointer<logWindow> desk = deskFollows(then, reach, state, fix, printOpened);
                    if (desk && !desk->isClosed())
                        EXPECT_EQ(desk->windowTitle(), movedTo(then));
                    const QString timed = deskEnds(desk);
                    holdsEveryRowOnce(movedTo(then), state, fix, timed);
                    // (A file that went before its record came is asked about.)
                    if (reach != Reach::FilesFirst)
                        EXPECT_TRUE(fakeServices().questions.isEmpty())
                            << fakeServices().questions.join(u'\n').toStdString();
                }
}

// As above, the record of the laptop's work coming first: the desk's window
// goes on keeping its rows in "Acme - Site" (idle, or with "Build" deleted
// and "Parking" saved) and is closed before the rest comes. Once it has, the
// desk's manager lists the projects and does what the window promised: the
// desk's rows go into the project the record names, merged from a version of
// their own project, "Proofs" and "Paper" staying, nothing told of rows kept.
TEST_F(MergedIntoThenMoved, WhatAClosedWindowPromisedKeepsTheRowsMergedIn)
{
    for (const Then then : {Then::Renamed, Then::ClientRenamed})
        for (const bool saved : {false, true}) {
            SCOPED_TRACE(std::string("merged into and ") + nameOf(then) +
                         (saved ? ", \"Build\" deleted and \"Parking\" saved" : ", the desk idle"));
            const Desk state = saved ? Desk::Saved : Desk::Idle;
            const std::optional<Fix> fix = saved ? std::optional<Fix>(Fix::Deleted) : std::nullopt;
            QPointer<logWindow> desk = deskFollows(then, Reach::HistoryFirst, state, fix, true, true);
            EXPECT_TRUE(!desk || desk->isClosed());
            on(kDesk);
            platform::single<projclientmanager>()->loadList();
            QCoreApplication::processEvents();

            EXPECT_TRUE(projectfile::readPromises(shared).isEmpty());
            holdsEveryRowOnce(movedTo(then), state, fix, QString());
        }
}

// The laptop recorded the rename as the earlier release did, naming the
// versions of "Acme - Print" as what "Acme - Web" was made from. The desk
// holds one of them, but it is the project merged in, not its own: it
// cannot tell what the laptop changed in "Acme - Site", so every row stays
// once, "Proofs" and "Paper" too, and the rows the merged file lacked are
// told by name. ("Build", which the window deleted, stays deleted where the
// window itself follows: it wrote that row. Its promise, done once it
// closed, cannot tell, and keeps it.)
TEST_F(MergedIntoThenMoved, ARecordNamingTheProjectMergedInKeepsEveryRowAndTellsThem)
{
    for (const bool closes : {false, true}) {
        SCOPED_TRACE(closes ? "the window closed, its promise done by the manager" : "the window open");
        QPointer<logWindow> desk = bothMadeAndSiteOpenOnDesk(true);
        const QByteArray printSum = platform::fileSum(pathOf(print));
        reachesDesk(
            desk, Reach::HistoryFirst,
            [&](const QString& folder) {
                mergedThenMovedIn(folder, Then::Renamed);
                recordedAsTheEarlierReleaseDid(folder, projectfile::EventKind::Renamed, printSum);
            },
            [&] {
                on(kDesk);
                fixBuild(desk, Fix::Deleted);
                deskWorks(desk, Desk::Saved);
            },
            closes);
        deskEnds(desk);
        on(kDesk);
        platform::single<projclientmanager>()->loadList();
        QCoreApplication::processEvents();

        EXPECT_EQ(listed(), QStringList{web});
        EXPECT_EQ(sessionsOf(web).join(QStringLiteral(", ")).toStdString(),
                  closes ? "Build 60, Design 60, Proofs 60" : "Design 60, Proofs 60");
        EXPECT_EQ(expensesOf(web).join(QStringLiteral(", ")).toStdString(), "Fonts 20.00, Paper 7.00, Parking 4.00");
        EXPECT_TRUE(fakeServices().messageDetails.join(u'\n').contains(QStringLiteral("\"Parking\"")))
            << fakeServices().messages.join(u'\n').toStdString() << "\n"
            << fakeServices().messageDetails.join(u'\n').toStdString();
        EXPECT_TRUE(projectfile::readPromises(shared).isEmpty());
    }
}

// The same where the laptop stored "Acme - Site" and brought it back after
// the merge, its record naming the versions of "Acme - Print" as what the
// copy was made from, and the desk opened the project after that record
// came and before the copy: the copy the record names comes as a change of
// unknown age, merged from nothing of "Acme - Print", every row kept.
TEST_F(MergedIntoThenMoved, ACopyWhoseRecordNamesTheProjectMergedInKeepsEveryRow)
{
    QPointer<logWindow> site = bothMadeAndSiteOpenOnDesk(true);
    site->close();
    QCoreApplication::processEvents();
    const QByteArray printSum = platform::fileSum(pathOf(print));
    laptopTakes();
    onLaptop([&] {
        mergedThenMovedIn(away, Then::StoredAndBack);
        recordedAsTheEarlierReleaseDid(away, projectfile::EventKind::BroughtBack, printSum);
    });
    QList<Piece> pieces = piecesFromLaptop();
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const Piece& a, const Piece& b) { return a.kind == Piece::History && b.kind != Piece::History; });
    deliver(pieces.takeFirst());
    QPointer<logWindow> desk = openOn(kDesk);
    for (const Piece& p : pieces) {
        SCOPED_TRACE(describe(p));
        deliver(p);
        deskTicks(desk);
    }
    deskEnds(desk);

    EXPECT_EQ(listed(), QStringList{kSite});
    EXPECT_EQ(sessionsOf(kSite).join(QStringLiteral(", ")).toStdString(), "Build 60, Design 60, Proofs 60");
    EXPECT_EQ(expensesOf(kSite).join(QStringLiteral(", ")).toStdString(), "Fonts 20.00, Paper 7.00");
}

// The other way round: the desk opened "Acme - Site" once, and its window
// of "Acme - Print" is open; there it deletes "Paper" and adds "Ink". The
// laptop merges "Acme - Print" into "Acme - Site" and renames that, or
// stores it and brings it back. The desk's window follows from the version
// of its own project the merge moved, never from the version of "Acme -
// Site" this computer keeps: the rows of "Acme - Site" stay, "Paper" stays
// deleted, "Ink" is added.
TEST_F(MergedIntoThenMoved, AWindowOfTheProjectMergedInFollowsFromItsOwnVersion)
{
    for (const Then then : {Then::Renamed, Then::StoredAndBack})
        for (const Reach reach : {Reach::SharedFolder, Reach::HistoryFirst, Reach::FilesFirst}) {
            // (Not where the record of the copy brought back comes before
            // it: "Acme - Site" as it was before the merge, whose rate and
            // dates are those of "Acme - Print", is taken for the project
            // meanwhile.)
            if (then == Then::StoredAndBack && reach == Reach::HistoryFirst)
                continue;
            SCOPED_TRACE(std::string("merged into and ") + nameOf(then) + " " + nameOf(reach));
            QPointer<logWindow> site = bothMadeAndSiteOpenOnDesk(false);
            site->close();
            QCoreApplication::processEvents();
            QPointer<logWindow> desk = openOn(kDesk, print);
            reachesDesk(
                desk, reach, [&](const QString& folder) { mergedThenMovedIn(folder, then); },
                [&] {
                    on(kDesk);
                    minutesPass(1);
                    desk->exBox->RemoveRow(rowOfExpense(desk, QStringLiteral("Paper")));
                    desk->totalExpenses();
                    desk->addExpense(QStringLiteral("2026-12-13"), QStringLiteral("Ink"), QStringLiteral("3.00"),
                                     QString());
                    ASSERT_TRUE(desk->saveTheData());
                });
            if (desk && !desk->isClosed())
                EXPECT_EQ(desk->windowTitle(), movedTo(then));
            deskEnds(desk);

            EXPECT_EQ(listed(), QStringList{movedTo(then)});
            EXPECT_EQ(sessionsOf(movedTo(then)).join(QStringLiteral(", ")).toStdString(),
                      "Build 60, Design 60, Proofs 60");
            EXPECT_EQ(expensesOf(movedTo(then)).join(QStringLiteral(", ")).toStdString(), "Fonts 20.00, Ink 3.00");
            EXPECT_FALSE(told(QStringLiteral("lacked rows"))) << fakeServices().messages.join(u'\n').toStdString();
        }
}

// On one computer nothing is followed: the desk merges "Acme - Print" into
// "Acme - Site" (its window of it closed, as Merge Projects closes it) and
// renames it, then opens "Acme - Web" and adds an expense: every row once,
// nothing told. A window timing the project there keeps the merge from
// starting (asked to close, Cancel): nothing is merged or kept as merged.
TEST_F(MergedIntoThenMoved, OnOneComputerTheMergeAndTheRenameChangeNothingElse)
{
    startFresh(QTime(8, 0));
    makeRecordedProject();
    makePrintWithProofs(true);
    QPointer<logWindow> w = openOn(kDesk);
    startDescribed(w, QStringLiteral("Timed"));
    autosaves(w, 1);
    fakeServices().messages.clear();
    const QByteArray siteBefore = testsupport::readFile(pathOf(kSite));
    const QStringList versionsBefore = QDir(projectfile::versionsFolder()).entryList(QDir::Files);
    {
        ProjectMergeWindow* merge = ProjectMergeWindow::openWith({kSite, print});
        merge->Listbox1->ListIndex(0);
        merge->Listbox1_Change();
        fakeServices().answers.enqueue(2); // Cancel, asked to keep the session
        EXPECT_FALSE(merge->PushButton3_Action());
        merge->close();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(w && !w->isClosed() && w->hasSession());
    EXPECT_EQ(testsupport::readFile(pathOf(kSite)), siteBefore);
    EXPECT_EQ(QDir(projectfile::versionsFolder()).entryList(QDir::Files), versionsBefore);
    EXPECT_EQ(listed(), (QStringList{print, kSite}));
    EXPECT_EQ(fakeServices().messages, QStringList{QStringLiteral("The projects were not merged.")});
    fakeServices().messages.clear();

    on(kDesk);
    const QString timed = deskEnds(w);
    ASSERT_TRUE(mergedIn(shared, print, kSite));
    const projectCreation::RenameOutcome renamed = projectCreation::renameProject(
        shared, pathOf(kSite), QStringLiteral("Acme"), QStringLiteral("Web"), false);
    ASSERT_EQ(renamed.result, projectCreation::RenameResult::Renamed);
    QPointer<logWindow> again = openOn(kDesk, web);
    again->addExpense(QStringLiteral("2026-12-13"), QStringLiteral("Parking"), QStringLiteral("4.00"), QString());
    EXPECT_TRUE(again->saveTheData());
    deskEnds(again);
    holdsEveryRowOnce(web, Desk::Saved, std::nullopt, timed);
    EXPECT_TRUE(fakeServices().messages.isEmpty()) << fakeServices().messages.join(u'\n').toStdString();
}

// ---- what the data folder holds now: invoice numbers, clients, a rename -------------------

namespace {

namespace {

const QString kRateTakenHere = QStringLiteral("The session being timed in \"Acme - Site\" is now charged at 75.00 an hour.");

// The laptop's window gives the project's sessions the rate 75.00 and
// answers Apply; during the question, `meanwhile` runs (an autosave).
void appliesNewRate(logWindow* w, const std::function<void()>& meanwhile = {})
{
    w->Editfield1_GotFocus();
    w->Editfield1->setText(QStringLiteral("75.00"));
    fakeServices().answers.enqueue(0); // Apply
    fakeServices().duringQuestion = meanwhile;
    w->Editfield1_LostFocus();
    fakeServices().duringQuestion = nullptr;
}

} // namespace

// The desk times a session from 10:00 while the laptop raises the project's
// rate from 60.00 to 75.00 and answers Apply. The desk's session ends
// charged at 75.00, as every other session not yet billed, as it would had
// the desk applied the rate itself, and the desk is told once, where it
// times the session. In every order of the two computers' saves: the
// laptop's save before the desk's next, the desk's in between the Apply and
// the laptop's save, and an autosave of the laptop's while its question was
// up (the project's rate written before its sessions').
TEST_F(TwoComputersOneProject, ANewRateAppliedOnOneComputerPricesTheSessionTimedOnTheOther)
{
    enum Order { LaptopSavesFirst, DeskSavesInBetween, LaptopAutosavesDuringTheQuestion };
    const struct {
        const char* what;
        Order order;
    } cases[] = {
        {"the laptop saves first", LaptopSavesFirst},
        {"the desk saves in between", DeskSavesInBetween},
        {"the laptop autosaves during the question", LaptopAutosavesDuringTheQuestion},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startAgain(QTime(10, 0));
        const auto [desk, laptop] = openOnBoth();
        timesAndSaves(kDesk, desk, 10);
        on(kLaptop);
        laptop->AutoSaveTimer_Action(); // the laptop shows the desk's session
        ASSERT_EQ(laptop->listbox1->ListCount(), 2);
        ASSERT_TRUE(laptop->timedElsewhere(1));
        minutesPass(2);
        const auto deskSaves = [&] {
            on(kDesk);
            minutesPass(1);
            desk->AutoSaveTimer_Action();
            on(kLaptop);
        };
        if (c.order == LaptopAutosavesDuringTheQuestion)
            appliesNewRate(laptop, [&] {
                ASSERT_TRUE(laptop->saveTheData());
                deskSaves();
            });
        else
            appliesNewRate(laptop);
        EXPECT_EQ(laptop->listbox1->Cell(0, col::Amount), QStringLiteral("75.00"));
        if (c.order == DeskSavesInBetween)
            deskSaves();
        ASSERT_TRUE(laptop->saveTheData());
        EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();

        deskSaves();
        on(kDesk);
        EXPECT_EQ(services().messages, QStringList{kRateTakenHere});
        EXPECT_EQ(desk->listbox1->Cell(desk->timedRow(), col::Rate), QStringLiteral("75.00"));
        EXPECT_EQ(desk->Editfield1->text(), QStringLiteral("75.00"));
        services().messages.clear();
        stopsAt(kDesk, desk, QTime(10, 30));
        ASSERT_TRUE(desk->saveTheData());
        on(kLaptop);
        ASSERT_TRUE(laptop->saveTheData());

        expectOneProjectBooking(60 + 30);
        const projectfile::ProjectData d = read();
        EXPECT_EQ(d.rate, QStringLiteral("75.00"));
        ASSERT_EQ(d.sessions.size(), 2);
        EXPECT_EQ(d.sessions[1].cells[col::Minutes], QStringLiteral("30"));
        for (const projectfile::Row& r : d.sessions)
            EXPECT_EQ(r.cells[col::Rate], QStringLiteral("75.00")) << r.cells[col::Description].toStdString();
        EXPECT_EQ(d.sessions[0].cells[col::Amount], QStringLiteral("75.00"));
        EXPECT_EQ(d.sessions[1].cells[col::Amount], QStringLiteral("37.50"));
        EXPECT_EQ(d.storedTotals.timeCharges, QStringLiteral("112.50"));
        EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
    }
}

// The desk times a session in the folder the laptop's data folder is
// synchronised with. The laptop, which took the session in at its last
// synchronisation, gives the project's sessions the rate 75.00 and
// synchronises again: the desk's session, timed on since, is charged at
// 75.00 from then on, and the desk is told.
TEST_F(TwoComputersOneProject, ANewRateAppliedOnOneComputerReachesTheSessionTimedOnTheOtherThroughTheSynchronisation)
{
    const QString shared = PrefsModule::gDataFolder;
    const QString laptopFolder =
        testsupport::makeTempFolder(QStringLiteral("laptop")) + QStringLiteral("/Hourvane Projects");
    ASSERT_TRUE(QDir().mkpath(laptopFolder));
    struct Back {
        QString folder;
        ~Back() { PrefsModule::gDataFolder = folder; }
    } back{shared};
    const auto synchronizes = [&] {
        const folderSync::Report report = folderSync::synchronize(laptopFolder, shared);
        EXPECT_TRUE(report.failed.isEmpty()) << report.failed.join(u'\n').toStdString();
    };
    makeProject();
    on(kLaptop);
    synchronizes();
    logWindow* desk = openOn(kDesk);
    timesAndSaves(kDesk, desk, 10);
    on(kLaptop);
    synchronizes();

    PrefsModule::gDataFolder = laptopFolder;
    logWindow* laptop = openOn(kLaptop);
    ASSERT_TRUE(laptop->timedElsewhere(1));
    minutesPass(2);
    appliesNewRate(laptop);
    ASSERT_TRUE(laptop->saveTheData());
    delete laptop;
    PrefsModule::gDataFolder = shared;
    minutesPass(1);
    on(kDesk);
    desk->AutoSaveTimer_Action(); // timed on since
    services().messages.clear();
    on(kLaptop);
    synchronizes();

    minutesPass(1);
    on(kDesk);
    desk->AutoSaveTimer_Action();
    EXPECT_EQ(services().messages, QStringList{kRateTakenHere});
    services().messages.clear();
    stopsAt(kDesk, desk, QTime(10, 30));
    ASSERT_TRUE(desk->saveTheData());
    const projectfile::ProjectData d = read();
    EXPECT_EQ(d.rate, QStringLiteral("75.00"));
    ASSERT_EQ(d.sessions.size(), 2);
    EXPECT_EQ(d.sessions[1].cells[col::Rate], QStringLiteral("75.00"));
    EXPECT_EQ(d.sessions[1].cells[col::Amount], QStringLiteral("37.50"));
    EXPECT_FALSE(anyRunningMark());
    EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
}

// The desk and the laptop, each with the preferences of its own (the
// counter of automatic invoice numbers) and its client list in memory, read
// at its start from the data folder's client file: "Harbour Works", whose
// e-mail is old@harbour.example.
class FolderHeldNow : public TwoComputersOneProject {
protected:
    void SetUp() override
    {
        TwoComputersOneProject::SetUp();
        Globals::gAutoNumber = true;
        testsupport::writeFile(PrefsModule::clientFilePath(), (kHarbour + u'\n').toUtf8());
        copies.startAll();
        at(kDesk);
    }
    void TearDown() override
    {
        testsupport::deleteProjectWindows();
        if (InvoiceWindow2* open = InvoiceWindow2::instance())
            delete open;
        delete platform::existing<newProject>();
        copies.on(-1);
        Globals::gAutoNumber = false;
        TwoComputersOneProject::TearDown();
    }

    // What comes next is done on that computer: its host and run, its
    // invoice counter and its client list.
    void at(const Computer& c)
    {
        if (running >= 0)
            counters[running] = Globals::gInvoiceNumber;
        running = c.host == kDesk.host ? 0 : 1;
        Globals::gInvoiceNumber = counters[running];
        copies.on(running);
        on(c);
    }

    // A case of a table starts on the desk, the folder empty (its record
    // of the numbers given too), with the laptop's counter at that number
    // and the desk's at 00000.
    void startBothAt(const QString& laptopCounter)
    {
        startAgain(QTime(9, 0));
        QFile::remove(projectfile::invoiceNumbersPath(PrefsModule::gDataFolder));
        services().mails.clear();
        counters = {QStringLiteral("00000"), laptopCounter};
        running = -1;
        at(kDesk);
    }

    // New Project on the computer: the number the dialog proposes and the
    // window it makes for the client and the name.
    std::pair<QString, logWindow*> madeByNewProject(const QString& client, const QString& name)
    {
        newProject* d = platform::single<newProject>();
        const QString proposed = d->EditField3->text();
        d->PopupMenu1->setCurrentIndex(d->PopupMenu1->findText(client));
        d->EditField1->setText(name);
        logWindow* w = d->CreateNewProject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return {proposed, w};
    }
    // The labels New Project offers.
    static QStringList offeredClients(newProject* d)
    {
        QStringList out;
        for (int i = 1; i < d->PopupMenu1->count(); ++i)
            out << d->PopupMenu1->itemText(i);
        return out;
    }

    // A project file that has not reached this computer yet (held by the
    // synchronising service), with the entries of the record of numbers
    // given that name it, and their arrival.
    void notYetHere(const QString& name)
    {
        ASSERT_TRUE(QFile::rename(pathOf(name), platform::child(held, name)));
        const QString record = projectfile::invoiceNumbersPath(PrefsModule::gDataFolder);
        QStringList kept, away;
        for (const QString& line : platform::readLines(record))
            (line.contains(u'\t' + name + u'\t') ? away : kept) << line;
        heldEntries[name] = away;
        ASSERT_TRUE(platform::writeLines(record, kept));
    }
    void arrives(const QString& name)
    {
        ASSERT_TRUE(QFile::rename(platform::child(held, name), pathOf(name)));
        ASSERT_EQ(projectfile::joinInvoiceNumbers(PrefsModule::gDataFolder, heldEntries.take(name)), QString());
    }

    QString numberIn(const QString& name) const { return read(name).invoiceNumber; }

    // The invoice of the window, printed: its text.
    QString printedInvoice(logWindow* w)
    {
        InvoiceWindow2* invoice = InvoiceWindow2::openFor(w);
        EXPECT_NE(invoice, nullptr);
        if (!invoice)
            return QString();
        const QString pdf = testsupport::printedPdf([&] { invoice->printInvoice2(); });
        invoice->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return testsupport::pdfText(pdf);
    }

    const QString kHarbour = QStringLiteral("Hana\t\told@harbour.example\t\t\tHarbour Works\t");
    const QString kDock = QStringLiteral("Harbour Works - Dock");
    const QString kPier = QStringLiteral("Harbour Works - Pier");
    testsupport::ClientCopies copies{2};
    std::array<QString, 2> counters{QStringLiteral("00000"), QStringLiteral("00000")};
    int running = -1;
    QString held = testsupport::makeTempFolder(QStringLiteral("held"));
    QHash<QString, QStringList> heldEntries;
};

QString renumberedNotice(const QString& number, const QString& holder, const QString& next)
{
    return QStringLiteral("Invoice number %1 is the number of \"%2\" too, so this invoice is numbered %3.")
        .arg(number, holder, next);
}

} // namespace

// Each computer keeps its own counter, and the data folder's projects tell
// what the other gave out: the laptop's next number is above the desk's
// project's, while a counter of its own that is higher still stays the floor.
// A number typed with letters or marks is no automatic number.
TEST_F(FolderHeldNow, TheNextInvoiceNumberIsAboveEveryNumberTheFoldersProjectsHold)
{
    const struct {
        const char* what;
        const char* laptopCounter;
        const char* typedThere; // another project's number, typed by hand
        const char* proposed;
    } cases[] = {
        {"the laptop's counter behind the folder", "00000", "", "00002"},
        {"the laptop's counter ahead of the folder", "00007", "", "00008"},
        {"a number typed with letters", "00000", "INV-0042", "00002"},
        {"a number typed with a mark", "00000", "2026/300", "00002"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startBothAt(QString::fromLatin1(c.laptopCounter));
        const auto [deskNumber, dock] = madeByNewProject(QStringLiteral("Harbour Works"), QStringLiteral("Dock"));
        ASSERT_NE(dock, nullptr);
        EXPECT_EQ(deskNumber, QStringLiteral("00001"));
        EXPECT_EQ(numberIn(kDock), QStringLiteral("00001"));
        if (*c.typedThere) {
            projectfile::ProjectData d;
            d.rate = QStringLiteral("60.00");
            d.invoiceNumber = QString::fromLatin1(c.typedThere);
            ASSERT_TRUE(platform::writeLines(pathOf(QStringLiteral("Harbour Works - Typed")),
                                             projectfile::writeProjectLines(d, App::projectWriteOptions())));
        }

        at(kLaptop);
        const auto [laptopNumber, pier] = madeByNewProject(QStringLiteral("Harbour Works"), QStringLiteral("Pier"));
        ASSERT_NE(pier, nullptr);
        EXPECT_EQ(laptopNumber, QString::fromLatin1(c.proposed));
        EXPECT_EQ(pier->invNumFld->text(), QString::fromLatin1(c.proposed));
        EXPECT_EQ(numberIn(kPier), QString::fromLatin1(c.proposed));
        EXPECT_EQ(Globals::gInvoiceNumber, QString::fromLatin1(c.proposed));

        // A dialog cancelled gives its number back; the next proposes it again.
        newProject* d = platform::single<newProject>();
        const QString next = d->EditField3->text();
        d->PushButton3_Action();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(platform::single<newProject>()->EditField3->text(), next);
        delete platform::existing<newProject>();
        EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
    }
}

// Both computers take a number before either's project has reached the
// other (a synchronised folder): both hold 00001. The one given later (by
// the record of the numbers given), or the one whose invoice did not go
// out, is renumbered above every number the folder holds before anything
// shows or sends it, saved so, and the user told, whichever invoice goes
// out first and whatever road it takes. An invoice already mailed keeps
// the number its client has.
TEST_F(FolderHeldNow, NumbersTakenAtOnceOnBothComputersAreNeverPrintedTwice)
{
    enum Road { LaptopPrintsFirst, DeskMailsFromAPreviewOpenBeforePierCame, LaptopMailedBeforeDockCame };
    const struct {
        const char* what;
        Road road;
        int laptopMinutes; // when the laptop gives its number, from the desk's
    } cases[] = {
        {"the laptop prints first", LaptopPrintsFirst, 1},
        {"the desk mails from a preview opened before Pier came", DeskMailsFromAPreviewOpenBeforePierCame, -5},
        {"the laptop mailed Pier's invoice before Dock came", LaptopMailedBeforeDockCame, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startBothAt(QStringLiteral("00000"));
        logWindow* dock = madeByNewProject(QStringLiteral("Harbour Works"), QStringLiteral("Dock")).second;
        ASSERT_NE(dock, nullptr);
        notYetHere(kDock);
        at(kLaptop);
        minutesPass(c.laptopMinutes);
        logWindow* pier = madeByNewProject(QStringLiteral("Harbour Works"), QStringLiteral("Pier")).second;
        ASSERT_NE(pier, nullptr);
        EXPECT_EQ(pier->invNumFld->text(), QStringLiteral("00001"));
        services().messages.clear();
        minutesPass(10);

        switch (c.road) {
        case LaptopPrintsFirst: {
            arrives(kDock);
            at(kLaptop);
            const QString pierPrinted = printedInvoice(pier);
            EXPECT_EQ(services().messages, QStringList{renumberedNotice("00001", kDock, "00002")});
            EXPECT_TRUE(pierPrinted.contains(QStringLiteral("Invoice # 00002"))) << pierPrinted.toStdString();
            EXPECT_EQ(Globals::gInvoiceNumber, QStringLiteral("00002"));
            services().messages.clear();
            at(kDesk);
            const QString dockPrinted = printedInvoice(dock);
            EXPECT_TRUE(dockPrinted.contains(QStringLiteral("Invoice # 00001"))) << dockPrinted.toStdString();
            EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
            EXPECT_EQ(numberIn(kDock), QStringLiteral("00001"));
            EXPECT_EQ(numberIn(kPier), QStringLiteral("00002"));
            break;
        }
        case DeskMailsFromAPreviewOpenBeforePierCame: {
            notYetHere(kPier);
            arrives(kDock);
            at(kDesk);
            InvoiceWindow2* invoice = InvoiceWindow2::openFor(dock);
            ASSERT_NE(invoice, nullptr);
            EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
            arrives(kPier);
            invoice->doLegacyPDF_JPEG();
            EXPECT_EQ(services().messages, QStringList{renumberedNotice("00001", kPier, "00002")});
            ASSERT_EQ(services().mails.size(), 1);
            EXPECT_EQ(services().mails[0].subject, QStringLiteral("Invoice: #00002  Harbour Works - Dock"));
            invoice->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(numberIn(kDock), QStringLiteral("00002"));
            services().messages.clear();
            at(kLaptop);
            EXPECT_TRUE(printedInvoice(pier).contains(QStringLiteral("Invoice # 00001")));
            EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
            EXPECT_EQ(numberIn(kPier), QStringLiteral("00001"));
            break;
        }
        case LaptopMailedBeforeDockCame: {
            at(kLaptop);
            InvoiceWindow2* invoice = InvoiceWindow2::openFor(pier);
            ASSERT_NE(invoice, nullptr);
            invoice->doLegacyPDF_JPEG();
            ASSERT_EQ(services().mails.size(), 1);
            EXPECT_EQ(services().mails[0].subject, QStringLiteral("Invoice: #00001  Harbour Works - Pier"));
            invoice->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            arrives(kDock);
            // Pier's client has invoice 00001: printed again, it keeps it,
            // though Dock was given the number first.
            EXPECT_TRUE(printedInvoice(pier).contains(QStringLiteral("Invoice # 00001")));
            EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
            at(kDesk);
            const QString dockPrinted = printedInvoice(dock);
            EXPECT_EQ(services().messages, QStringList{renumberedNotice("00001", kPier, "00002")});
            EXPECT_TRUE(services().messageDetails.last().contains(QStringLiteral("went out under it (mailed on laptop")))
                << services().messageDetails.last().toStdString();
            EXPECT_TRUE(dockPrinted.contains(QStringLiteral("Invoice # 00002"))) << dockPrinted.toStdString();
            EXPECT_EQ(numberIn(kPier), QStringLiteral("00001"));
            EXPECT_EQ(numberIn(kDock), QStringLiteral("00002"));
            break;
        }
        }
        // The next project on either computer takes a number above both.
        at(kDesk);
        EXPECT_EQ(madeByNewProject(QStringLiteral("Harbour Works"), QStringLiteral("Quay")).first,
                  QStringLiteral("00003"));
    }
}

namespace {

QString bothWentOutNotice(const QString& number, const QString& mine, const QString& other)
{
    return QStringLiteral("Invoice number %1 went out with \"%2\" and with \"%3\" too.").arg(number, mine, other);
}

} // namespace

// The laptop gave 00003; the desk gave 00011 and 00012 to Dock and Pier.
// Then the desk stores or deletes Pier, or merges Dock into Pier (which
// takes Dock's number), or stores every project at the year's end, maybe
// with the laptop a new computer (or its preferences reset). The laptop's
// New Project proposes 00013: never a number an invoice may already carry.
TEST_F(FolderHeldNow, ANumberGivenOnceIsNeverProposedAgain)
{
    enum Then { Stored, Deleted, MergedIntoPier, YearsEnd, YearsEndOnANewLaptop };
    const struct {
        const char* what;
        Then then;
    } cases[] = {
        {"Pier stored", Stored},
        {"Pier deleted", Deleted},
        {"Dock merged into Pier", MergedIntoPier},
        {"every project stored at the year's end", YearsEnd},
        {"the year's end, and the laptop a new computer", YearsEndOnANewLaptop},
    };
    const QString quay = QStringLiteral("Harbour Works - Quay");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startBothAt(QStringLiteral("00002"));
        at(kLaptop);
        EXPECT_EQ(madeByNewProject(QStringLiteral("Harbour Works"), QStringLiteral("Quay")).first, "00003");
        at(kDesk);
        Globals::gInvoiceNumber = QStringLiteral("00010");
        EXPECT_EQ(madeByNewProject(QStringLiteral("Harbour Works"), QStringLiteral("Dock")).first, "00011");
        EXPECT_EQ(madeByNewProject(QStringLiteral("Harbour Works"), QStringLiteral("Pier")).first, "00012");
        testsupport::deleteProjectWindows();
        const QString storage = testsupport::makeTempFolder(QStringLiteral("stored"));
        const auto store = [&](const QString& name) {
            EXPECT_EQ(projectStore::storeProjectFile(pathOf(name), storage, nullptr, nullptr),
                      projectStore::Transfer::Done);
        };
        switch (c.then) {
        case Stored:
            store(kPier);
            break;
        case Deleted:
            EXPECT_EQ(projectStore::trashProjectFile(pathOf(kPier)), projectStore::Transfer::Done);
            break;
        case MergedIntoPier: {
            projectMerge::Options options;
            options.read = App::projectReadOptions();
            const projectMerge::Outcome out = projectMerge::runMerge(
                projectMerge::planMerge({kPier, kDock}, 0, PrefsModule::gDataFolder), PrefsModule::gDataFolder,
                options);
            ASSERT_TRUE(out.merged) << out.problem.toStdString();
            EXPECT_EQ(numberIn(kPier), QStringLiteral("00011"));
            break;
        }
        case YearsEnd:
        case YearsEndOnANewLaptop:
            for (const QString& name : {kDock, kPier, quay})
                store(name);
            break;
        }
        at(kLaptop);
        if (c.then == YearsEndOnANewLaptop)
            Globals::gInvoiceNumber.clear();
        EXPECT_EQ(madeByNewProject(QStringLiteral("Harbour Works"), QStringLiteral("Wharf")).first, "00013");
        EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
    }
}

// The laptop's Pier and the desk's Dock took 00001 while apart, Pier first.
// Dock's invoice goes out: printed, saved as PDF, copied, mailed with "set
// Sent" off, checked as billed, or paid. Pier arrives: Dock's invoice,
// opened again, keeps 00001 untold, and Pier's is the one renumbered, told
// why, on the laptop, which never saw Dock's invoice.
TEST_F(FolderHeldNow, AnInvoiceThatWentOutKeepsItsNumber)
{
    enum Road { Printed, SavedAsPdf, Copied, MailedNotSetSent, Checked, Paid };
    const struct {
        const char* what;
        Road road;
        const char* told; // how the laptop is told it went out
    } cases[] = {
        {"printed", Printed, "printed on desk"},
        {"saved as PDF", SavedAsPdf, "saved as PDF on desk"},
        {"copied", Copied, "copied on desk"},
        {"mailed with set Sent off", MailedNotSetSent, "mailed on desk"},
        {"checked as billed", Checked, "checked on desk"},
        {"paid", Paid, "sent or paid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startBothAt(QStringLiteral("00000"));
        at(kLaptop);
        logWindow* pier = madeByNewProject(QStringLiteral("Harbour Works"), QStringLiteral("Pier")).second;
        ASSERT_NE(pier, nullptr);
        notYetHere(kPier);
        at(kDesk);
        minutesPass(5);
        logWindow* dock = madeByNewProject(QStringLiteral("Harbour Works"), QStringLiteral("Dock")).second;
        ASSERT_NE(dock, nullptr);
        EXPECT_EQ(numberIn(kDock), QStringLiteral("00001"));

        InvoiceWindow2* invoice = InvoiceWindow2::openFor(dock);
        ASSERT_NE(invoice, nullptr);
        Globals::gSetSent = c.road != MailedNotSetSent;
        switch (c.road) {
        case Printed:
            EXPECT_FALSE(testsupport::printedPdf([&] { invoice->printInvoice2(); }).isEmpty());
            break;
        case SavedAsPdf:
            services().fileAnswers << platform::child(testsupport::makeTempFolder(QStringLiteral("pdf")),
                                                      QStringLiteral("Invoice 00001.pdf"));
            invoice->savePDF();
            break;
        case Copied:
            invoice->copyInvoice();
            break;
        case MailedNotSetSent:
            invoice->doLegacyPDF_JPEG();
            ASSERT_EQ(services().mails.size(), 1);
            EXPECT_FALSE(dock->mySentDate.isValid());
            break;
        case Checked:
            Globals::gAutoCheck = QStringLiteral("always");
            break;
        case Paid:
            EXPECT_EQ(statusRewrite::chooseStatus(pathOf(kDock), Globals::gPaidString,
                                                  projectList::StatusNames::current(), QDate(2026, 12, 13)),
                      statusRewrite::Result::Rewritten);
            break;
        }
        invoice->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Globals::gAutoCheck = QStringLiteral("never");
        Globals::gSetSent = true;
        services().messages.clear();

        arrives(kPier);
        at(kDesk);
        minutesPass(30);
        invoice = InvoiceWindow2::openFor(dock);
        ASSERT_NE(invoice, nullptr);
        EXPECT_EQ(dock->invNumFld->text(), QStringLiteral("00001"));
        invoice->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
        EXPECT_EQ(numberIn(kDock), QStringLiteral("00001"));

        at(kLaptop);
        EXPECT_TRUE(printedInvoice(pier).contains(QStringLiteral("Invoice # 00002")));
        EXPECT_EQ(services().messages, QStringList{renumberedNotice("00001", kDock, "00002")});
        EXPECT_TRUE(services().messageDetails.last().contains(QString::fromUtf8(c.told)))
            << services().messageDetails.last().toStdString();
        EXPECT_EQ(numberIn(kPier), QStringLiteral("00002"));
        EXPECT_EQ(numberIn(kDock), QStringLiteral("00001"));
    }
}

// Dock's invoice went out as 00001 on the desk before Pier came, and Pier's
// as 00001 on the laptop before Dock came. Each opened again: both keep
// 00001, since each client holds one, and the user is told of both, on
// each computer; printed again, nothing more is said.
TEST_F(FolderHeldNow, TwoInvoicesThatWentOutUnderOneNumberAreBothKeptAndTold)
{
    startBothAt(QStringLiteral("00000"));
    logWindow* dock = madeByNewProject(QStringLiteral("Harbour Works"), QStringLiteral("Dock")).second;
    ASSERT_NE(dock, nullptr);
    notYetHere(kDock);
    at(kLaptop);
    minutesPass(1);
    logWindow* pier = madeByNewProject(QStringLiteral("Harbour Works"), QStringLiteral("Pier")).second;
    ASSERT_NE(pier, nullptr);
    EXPECT_TRUE(printedInvoice(pier).contains(QStringLiteral("Invoice # 00001")));
    notYetHere(kPier);
    arrives(kDock);
    at(kDesk);
    EXPECT_TRUE(printedInvoice(dock).contains(QStringLiteral("Invoice # 00001")));
    EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
    arrives(kPier);

    for (const auto& [computer, window, mine, other] :
         {std::tuple{kDesk, dock, kDock, kPier}, std::tuple{kLaptop, pier, kPier, kDock}}) {
        SCOPED_TRACE(computer.host.toStdString());
        at(computer);
        services().messages.clear();
        InvoiceWindow2* invoice = InvoiceWindow2::openFor(window);
        ASSERT_NE(invoice, nullptr);
        EXPECT_EQ(services().messages, QStringList{bothWentOutNotice("00001", mine, other)});
        EXPECT_TRUE(services().messageDetails.last().contains(QStringLiteral("printed on desk")));
        EXPECT_TRUE(services().messageDetails.last().contains(QStringLiteral("printed on laptop")));
        services().messages.clear();
        const QString printed = testsupport::pdfText(testsupport::printedPdf([&] { invoice->printInvoice2(); }));
        EXPECT_TRUE(printed.contains(QStringLiteral("Invoice # 00001"))) << printed.toStdString();
        EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
        invoice->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(numberIn(kDock), QStringLiteral("00001"));
    EXPECT_EQ(numberIn(kPier), QStringLiteral("00001"));
}

// Dock (the desk's) and Pier (the laptop's) took 00001 while apart, Dock
// first, and neither invoice went out. Whichever computer opens its
// invoice first, Pier is the one renumbered, and the desk keeps Dock's.
TEST_F(FolderHeldNow, WhereNeitherWentOutEveryComputerRenumbersTheSameOne)
{
    for (const bool deskFirst : {true, false}) {
        SCOPED_TRACE(deskFirst ? "the desk opens first" : "the laptop opens first");
        startBothAt(QStringLiteral("00000"));
        logWindow* dock = madeByNewProject(QStringLiteral("Harbour Works"), QStringLiteral("Dock")).second;
        ASSERT_NE(dock, nullptr);
        notYetHere(kDock);
        at(kLaptop);
        minutesPass(5);
        logWindow* pier = madeByNewProject(QStringLiteral("Harbour Works"), QStringLiteral("Pier")).second;
        ASSERT_NE(pier, nullptr);
        arrives(kDock);
        services().messages.clear();
        const auto opens = [&](const Computer& c, logWindow* w) {
            at(c);
            InvoiceWindow2* invoice = InvoiceWindow2::openFor(w);
            ASSERT_NE(invoice, nullptr);
            invoice->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        if (deskFirst)
            opens(kDesk, dock);
        EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
        opens(kLaptop, pier);
        EXPECT_EQ(services().messages, QStringList{renumberedNotice("00001", kDock, "00002")});
        services().messages.clear();
        if (!deskFirst)
            opens(kDesk, dock);
        EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
        EXPECT_EQ(numberIn(kDock), QStringLiteral("00001"));
        EXPECT_EQ(numberIn(kPier), QStringLiteral("00002"));
    }
}

// The laptop's Pier and the desk's Dock took 00041 while apart, and the
// laptop printed Pier's invoice; both wrote the record of invoice numbers
// meanwhile, so the service kept the desk's as the record and the laptop's
// beside it as a conflict copy. Whichever took its number first and
// whichever computer opens its invoice first, Pier keeps 00041 (its client
// holds it) and Dock is renumbered, told, on the desk; the renumbering's
// write leaves one record holding every entry, the copy in the Trash.
TEST_F(FolderHeldNow, AnInvoiceThatWentOutStaysItsNumberWhenTheServiceKeptItsRecordAsAConflictCopy)
{
    for (const bool laptopGaveFirst : {true, false})
        for (const bool deskOpensFirst : {true, false}) {
            SCOPED_TRACE(std::string(laptopGaveFirst ? "the laptop gave its number first, "
                                                     : "the desk gave its number first, ") +
                         (deskOpensFirst ? "the desk opens first" : "the laptop opens first"));
            startBothAt(QStringLiteral("00040"));
            Globals::gInvoiceNumber = QStringLiteral("00040");
            const QString record = projectfile::invoiceNumbersPath(PrefsModule::gDataFolder);
            RecordApart apart(record);
            logWindow* dock = nullptr;
            logWindow* pier = nullptr;
            const auto laptopGivesAndPrints = [&] {
                at(kLaptop);
                pier = madeByNewProject(QStringLiteral("Harbour Works"), QStringLiteral("Pier")).second;
                ASSERT_NE(pier, nullptr);
                EXPECT_TRUE(printedInvoice(pier).contains(QStringLiteral("Invoice # 00041")));
            };
            const auto deskGives = [&] {
                at(kDesk);
                dock = madeByNewProject(QStringLiteral("Harbour Works"), QStringLiteral("Dock")).second;
                ASSERT_NE(dock, nullptr);
            };
            // Neither's project nor entries reach the other meanwhile.
            if (laptopGaveFirst) {
                laptopGivesAndPrints();
                apart.takeAside();
                notYetHere(kPier);
                minutesPass(5);
                deskGives();
                arrives(kPier);
            } else {
                deskGives();
                notYetHere(kDock);
                minutesPass(5);
                laptopGivesAndPrints();
                apart.takeAside();
                arrives(kDock);
            }
            ASSERT_NE(dock, nullptr);
            ASSERT_NE(pier, nullptr);
            const QString copy = apart.putBeside();
            EXPECT_EQ(numberIn(kDock), QStringLiteral("00041"));
            EXPECT_EQ(numberIn(kPier), QStringLiteral("00041"));
            services().messages.clear();

            const auto laptopOpens = [&] {
                at(kLaptop);
                InvoiceWindow2* invoice = InvoiceWindow2::openFor(pier);
                ASSERT_NE(invoice, nullptr);
                EXPECT_EQ(pier->invNumFld->text(), QStringLiteral("00041"));
                invoice->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
            };
            const auto deskOpens = [&] {
                at(kDesk);
                InvoiceWindow2* invoice = InvoiceWindow2::openFor(dock);
                ASSERT_NE(invoice, nullptr);
                invoice->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                EXPECT_EQ(services().messages, QStringList{renumberedNotice("00041", kPier, "00042")});
                ASSERT_FALSE(services().messageDetails.isEmpty());
                EXPECT_TRUE(services().messageDetails.last().contains(QStringLiteral("printed on laptop")))
                    << services().messageDetails.last().toStdString();
                services().messages.clear();
            };
            if (deskOpensFirst) {
                deskOpens();
                laptopOpens();
            } else {
                laptopOpens();
                deskOpens();
            }
            EXPECT_EQ(numberIn(kPier), QStringLiteral("00041"));
            EXPECT_EQ(numberIn(kDock), QStringLiteral("00042"));
            EXPECT_FALSE(QFile::exists(copy));
            EXPECT_TRUE(services().trashedAs.contains(copy));
            const QStringList held = platform::readListFile(record).lines;
            const auto holds = [&held](const char* kind, const char* number, const QString& project) {
                return std::any_of(held.cbegin(), held.cend(), [&](const QString& line) {
                    return line.section(u'\t', 1, 3) == QStringLiteral("%1\t%2\t%3").arg(kind, number, project);
                });
            };
            EXPECT_TRUE(holds("given", "00041", kPier));
            EXPECT_TRUE(holds("out", "00041", kPier));
            EXPECT_TRUE(holds("given", "00041", kDock));
            EXPECT_TRUE(holds("given", "00042", kDock));
            // The next project on either computer takes a number above both.
            at(laptopGaveFirst ? kDesk : kLaptop);
            EXPECT_EQ(madeByNewProject(QStringLiteral("Harbour Works"), QStringLiteral("Quay")).first,
                      QStringLiteral("00043"));
        }
}

namespace {

// The desk and the laptop each with a data folder of its own, which each
// synchronises with one on a USB stick: what one gives, prints or stores
// reaches the other only through the stick. Each computer's windows close
// before it synchronises, as the synchronisation closes them.
class ApartWithAStick : public FolderHeldNow {
protected:
    void SetUp() override
    {
        FolderHeldNow::SetUp();
        was = PrefsModule::gDataFolder;
        const QString root = testsupport::makeTempFolder(QStringLiteral("apart"));
        folders = {root + QStringLiteral("/desk/Hourvane Projects"), root + QStringLiteral("/laptop/Hourvane Projects")};
        stick = root + QStringLiteral("/stick/Hourvane Projects");
        for (const QString& f : {folders[0], folders[1], stick})
            ASSERT_TRUE(QDir().mkpath(f));
        for (int k = 0; k < 2; ++k) {
            PrefsModule::gDataFolder = folders[k];
            testsupport::writeFile(PrefsModule::clientFilePath(), (kHarbour + u'\n').toUtf8());
            copies.on(k);
            PrefsModule::getClients();
        }
        running = -1;
        home(kDesk);
    }
    void TearDown() override
    {
        PrefsModule::gDataFolder = was;
        FolderHeldNow::TearDown();
    }
    // What comes next is done on that computer, in its own data folder.
    void home(const Computer& c)
    {
        PrefsModule::gDataFolder = folders[c.host == kDesk.host ? 0 : 1];
        at(c);
    }
    // The computer synchronises its data folder with the stick.
    void synchronizes(const Computer& c)
    {
        home(c);
        testsupport::deleteProjectWindows();
        const folderSync::Report report = folderSync::synchronize(PrefsModule::gDataFolder, stick);
        EXPECT_TRUE(report.failed.isEmpty()) << report.failed.join(u'\n').toStdString();
    }
    // The desk, the laptop and the desk again: each folder holds what both did.
    void bothSynchronize()
    {
        synchronizes(kDesk);
        synchronizes(kLaptop);
        synchronizes(kDesk);
    }
    // The invoice of the computer's project, opened (and closed): its number then.
    QString numberAtOpening(const Computer& c, const QString& name)
    {
        home(c);
        logWindow* w = openOn(c, name);
        InvoiceWindow2* invoice = InvoiceWindow2::openFor(w);
        EXPECT_NE(invoice, nullptr);
        if (invoice)
            invoice->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w->invNumFld->text();
    }

    QString was;
    std::array<QString, 2> folders;
    QString stick;
};

} // namespace

// The laptop gave 00003 and the desk 00011 and 00012, each in its folder;
// the desk stores every project at the year's end and synchronises. The
// laptop's projects are gone from its folder too, but its New Project
// proposes 00013, also as a new computer. Both folders' records hold what
// both gave: a record changed in both is joined, never one kept over the
// other.
TEST_F(ApartWithAStick, ANumberGivenOnceIsNeverProposedAgainThroughTheStick)
{
    for (const bool newLaptop : {false, true}) {
        SCOPED_TRACE(newLaptop ? "a new laptop" : "the laptop");
        if (newLaptop) {
            TearDown();
            SetUp();
        }
        counters = {QStringLiteral("00010"), QStringLiteral("00002")};
        running = -1;
        home(kLaptop);
        EXPECT_EQ(madeByNewProject(QStringLiteral("Harbour Works"), QStringLiteral("Quay")).first, "00003");
        home(kDesk);
        EXPECT_EQ(madeByNewProject(QStringLiteral("Harbour Works"), QStringLiteral("Dock")).first, "00011");
        EXPECT_EQ(madeByNewProject(QStringLiteral("Harbour Works"), QStringLiteral("Pier")).first, "00012");
        bothSynchronize();
        synchronizes(kLaptop);

        home(kDesk);
        testsupport::deleteProjectWindows();
        const QString storage = testsupport::makeTempFolder(QStringLiteral("stored"));
        for (const QString& name : {kDock, kPier, QStringLiteral("Harbour Works - Quay")})
            EXPECT_EQ(projectStore::storeProjectFile(pathOf(name), storage, nullptr, nullptr),
                      projectStore::Transfer::Done);
        synchronizes(kDesk);
        synchronizes(kLaptop);
        EXPECT_EQ(listed(), QStringList());
        home(kLaptop);
        if (newLaptop)
            Globals::gInvoiceNumber.clear();
        EXPECT_EQ(madeByNewProject(QStringLiteral("Harbour Works"), QStringLiteral("Wharf")).first, "00013");
        home(kDesk);
        EXPECT_EQ(madeByNewProject(QStringLiteral("Harbour Works"), QStringLiteral("Jetty")).first, "00013");
        bothSynchronize();
        for (const QString& folder : folders) {
            QStringList given;
            for (const projectfile::NumberEntry& e : projectfile::readInvoiceNumbers(folder))
                if (e.kind == projectfile::NumberKind::Given)
                    given << QStringLiteral("%1 %2").arg(e.number).arg(e.project);
            given.sort();
            EXPECT_EQ(given, (QStringList{"11 Harbour Works - Dock", "12 Harbour Works - Pier",
                                          "13 Harbour Works - Jetty", "13 Harbour Works - Wharf",
                                          "3 Harbour Works - Quay"}))
                << folder.toStdString();
        }
        EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
    }
}

// The desk printed Dock's invoice as 00001, the laptop Pier's as 00001,
// each in its folder. After the stick, each opens its invoice again: both
// keep 00001, each told of both; nothing is renumbered.
TEST_F(ApartWithAStick, TwoInvoicesPrintedUnderOneNumberWhileApartAreBothKeptAndTold)
{
    home(kDesk);
    logWindow* dock = madeByNewProject(QStringLiteral("Harbour Works"), QStringLiteral("Dock")).second;
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(printedInvoice(dock).contains(QStringLiteral("Invoice # 00001")));
    home(kLaptop);
    minutesPass(2);
    logWindow* pier = madeByNewProject(QStringLiteral("Harbour Works"), QStringLiteral("Pier")).second;
    ASSERT_NE(pier, nullptr);
    EXPECT_TRUE(printedInvoice(pier).contains(QStringLiteral("Invoice # 00001")));
    bothSynchronize();
    services().messages.clear();

    EXPECT_EQ(numberAtOpening(kLaptop, kPier), QStringLiteral("00001"));
    EXPECT_EQ(services().messages, QStringList{bothWentOutNotice("00001", kPier, kDock)});
    services().messages.clear();
    EXPECT_EQ(numberAtOpening(kDesk, kDock), QStringLiteral("00001"));
    EXPECT_EQ(services().messages, QStringList{bothWentOutNotice("00001", kDock, kPier)});
    for (int k = 0; k < 2; ++k) {
        PrefsModule::gDataFolder = folders[k];
        EXPECT_EQ(numberIn(kDock), QStringLiteral("00001"));
        EXPECT_EQ(numberIn(kPier), QStringLiteral("00001"));
    }
}

// Dock (the desk's, given first) and Pier (the laptop's) took 00001 in their
// folders, neither invoice out. After the stick, whichever computer opens
// its invoice first, Pier is renumbered and Dock keeps 00001; the next
// synchronisation brings Pier's new number to the desk.
TEST_F(ApartWithAStick, WhereNeitherWentOutEitherComputerRenumbersTheSameOne)
{
    for (const bool deskFirst : {true, false}) {
        SCOPED_TRACE(deskFirst ? "the desk opens first" : "the laptop opens first");
        if (!deskFirst) {
            TearDown();
            SetUp();
        }
        counters = {QStringLiteral("00000"), QStringLiteral("00000")};
        running = -1;
        home(kDesk);
        ASSERT_NE(madeByNewProject(QStringLiteral("Harbour Works"), QStringLiteral("Dock")).second, nullptr);
        home(kLaptop);
        minutesPass(5);
        ASSERT_NE(madeByNewProject(QStringLiteral("Harbour Works"), QStringLiteral("Pier")).second, nullptr);
        bothSynchronize();
        services().messages.clear();
        if (deskFirst)
            EXPECT_EQ(numberAtOpening(kDesk, kDock), QStringLiteral("00001"));
        EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
        EXPECT_EQ(numberAtOpening(kLaptop, kPier), QStringLiteral("00002"));
        EXPECT_EQ(services().messages, QStringList{renumberedNotice("00001", kDock, "00002")});
        services().messages.clear();
        if (!deskFirst)
            EXPECT_EQ(numberAtOpening(kDesk, kDock), QStringLiteral("00001"));
        EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
        synchronizes(kLaptop);
        synchronizes(kDesk);
        EXPECT_EQ(numberIn(kPier), QStringLiteral("00002"));
        EXPECT_EQ(numberIn(kDock), QStringLiteral("00001"));
    }
}

namespace {

// What the laptop does to Quay while apart, and how the desk restores it.
enum class LaptopDoes { AddsAndTimes, ChecksTheInvoice };
enum class DeskRestores { One, All };
using RestoreRoad = std::tuple<LaptopDoes, DeskRestores, bool>; // and whether the desk synchronises first

// "Harbour Works - Quay", made on the desk with a session "Survey" and an
// expense "Rope", reaches the laptop through the stick, and the desk backs
// its folder up. Apart, the laptop works in Quay while the desk types a
// wrong expense into it and takes it back by restoring the backup, which
// holds Quay as both held it. Then the two synchronise through the stick,
// the one first, the other, the one again. Everything is done as the user
// does it: project windows, the Expenses dialog, the invoice window, the
// Backup page and the synchronisation's window.
class ARestoreOfWhatTheStickHeld : public ApartWithAStick, public ::testing::WithParamInterface<RestoreRoad> {
protected:
    // An expense typed into the Expenses dialog of the window, today.
    static void addsExpense(logWindow* w, const QString& description, const QString& amount)
    {
        addexpensesWindow* a = addexpensesWindow::openFor(w);
        a->EditField1->setText(description);
        a->EditField2->setText(amount);
        EXPECT_TRUE(a->PushButton1_Action());
        QCoreApplication::processEvents();
    }
    // The window once its first turn of the event loop has passed, its
    // project added to its computer's recent projects: no timer of it is
    // left to write into whichever folder is the data folder later on, in
    // the middle of a synchronisation.
    static logWindow* settled(logWindow* w)
    {
        platform::Timer::fireSingleShots(w);
        return w;
    }
    static void closes(QWidget* w)
    {
        EXPECT_TRUE(w->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Back Up Now on the desk's Backup page, to a disk of its own: the copy
    // of the data folder.
    QString backsUp()
    {
        home(kDesk);
        PrefsWindow2* w = PrefsWindow2::showPreferences(4);
        services().fileAnswers << testsupport::makeTempFolder(QStringLiteral("desk disk"));
        w->PushButton5->click();
        w->PushButton4->click();
        closes(w);
        return dataFolderCare::backupCopyOf(PrefsModule::gBackupFolder);
    }
    // Restore on the desk's Backup page: Quay chosen in the backup and
    // replaced, or all projects.
    void restores(const QString& backup, DeskRestores how)
    {
        home(kDesk);
        PrefsWindow2* w = PrefsWindow2::showPreferences(4);
        if (how == DeskRestores::All) {
            w->RadioButton6->click();
        } else {
            w->RadioButton7->click();
            services().fileAnswers << platform::child(backup, kQuay);
        }
        services().answers << 0; // Restore, Replace
        w->PushButton6->click();
        closes(w);
    }
    // Synchronisation with the stick through its window, which closes the
    // computer's project windows first: what its closing message told.
    QString throughTheStick(const Computer& c)
    {
        home(c);
        Globals::gPFolder1Path.clear();
        Globals::gPFolder2Path = stick;
        services().takeMessages();
        syncWindow::showWindow()->PushButton3->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(platform::exists<syncWindow>());
        const QString told = services().takeMessages().join(u'\n');
        EXPECT_TRUE(told.startsWith(folderSync::kDoneText)) << told.toStdString();
        return told;
    }
    // Quay's rows in the folder, sorted: a session by its description, an
    // expense with its amount, "*" for a row billed.
    static QStringList quayIn(const QString& folder)
    {
        const projectfile::ProjectData d =
            projectfile::readProjectFile(platform::child(folder, kQuay), App::projectReadOptions());
        QStringList rows;
        for (const projectfile::Row& r : d.sessions)
            rows << r.cells[col::Description] + (r.checked ? QStringLiteral("*") : QString());
        for (const projectfile::Row& r : d.expenses)
            rows << r.cells[sessionMath::itemCol::Description] + u' ' + r.cells[sessionMath::itemCol::Amount] +
                        (r.checked ? QStringLiteral("*") : QString());
        rows.sort();
        return rows;
    }
    // The invoice of the window as it would go out now: its Amount Due line.
    static QString amountDue(logWindow* w)
    {
        InvoiceWindow2* invoice = InvoiceWindow2::openFor(w);
        EXPECT_NE(invoice, nullptr);
        if (!invoice)
            return QString();
        platform::RecordingGraphics g;
        invoiceModule::makeInvoice3(g, w);
        fakeServices().answers.enqueue(0); // Don't Check
        closes(invoice);
        const QStringList texts = g.texts().filter(QStringLiteral("Amount Due"));
        return texts.join(u'|');
    }

    static inline const QString kQuay = QStringLiteral("Harbour Works - Quay");
};

} // namespace

// The laptop adds Bus 2.40 and times a session in Quay (or prints Quay's
// invoice and answers Check); the desk types Taxi 18.00 into Quay by
// mistake and takes it back with Restore one (or Restore All) from its
// backup. Whichever synchronises first, Quay ends in every folder as the
// laptop left it, without the Taxi: nothing of the laptop's goes to the
// Trash, nothing is told as not merged. The laptop's Check stands on the
// desk: its rows billed, the next invoice charging none of them again, and
// a row of them deleted and taken back with Undo Delete billed still; the
// desk's record of invoice copies holds the laptop's checked copy.
TEST_P(ARestoreOfWhatTheStickHeld, TakesBackTheDesksSlipAloneAndTheLaptopsWorkGoesThrough)
{
    const auto [laptopDoes, restore, deskFirst] = GetParam();
    Globals::gAutoCheck = QStringLiteral("ask");
    Globals::gShowDelWarning = false;
    home(kDesk);
    logWindow* quay = madeByNewProject(QStringLiteral("Harbour Works"), QStringLiteral("Quay")).second;
    ASSERT_NE(quay, nullptr);
    settled(quay);
    startDescribed(quay, QStringLiteral("Survey"));
    minutesPass(60);
    ASSERT_TRUE(quay->endSession());
    addsExpense(quay, QStringLiteral("Rope"), QStringLiteral("12.00"));
    closes(quay);
    throughTheStick(kDesk);
    throughTheStick(kLaptop);
    const QString backup = backsUp();
    ASSERT_EQ(quayIn(backup), (QStringList{"Rope 12.00", "Survey"}));

    home(kLaptop);
    minutesPass(30);
    logWindow* laptop = settled(openOn(kLaptop, kQuay));
    QStringList expected;
    if (laptopDoes == LaptopDoes::AddsAndTimes) {
        addsExpense(laptop, QStringLiteral("Bus"), QStringLiteral("2.40"));
        startDescribed(laptop, QStringLiteral("Buoys"));
        minutesPass(45);
        ASSERT_TRUE(laptop->endSession());
        expected = {"Buoys", "Bus 2.40", "Rope 12.00", "Survey"};
    } else {
        InvoiceWindow2* invoice = InvoiceWindow2::openFor(laptop);
        ASSERT_NE(invoice, nullptr);
        EXPECT_TRUE(testsupport::pdfText(testsupport::printedPdf([&] { invoice->printInvoice2(); }))
                        .contains(QStringLiteral("Survey")));
        services().answers.enqueue(2); // Check
        closes(invoice);
        expected = {"Rope 12.00*", "Survey*"};
    }
    closes(laptop);
    EXPECT_EQ(quayIn(folders[1]), expected);

    home(kDesk);
    minutesPass(30);
    logWindow* desk = settled(openOn(kDesk, kQuay));
    addsExpense(desk, QStringLiteral("Taxi"), QStringLiteral("18.00"));
    desk->AutoSaveTimer_Action();
    ASSERT_EQ(quayIn(folders[0]), (QStringList{"Rope 12.00", "Survey", "Taxi 18.00"}));
    minutesPass(5);
    services().takeMessages();
    restores(backup, restore);
    EXPECT_EQ(services().takeMessages().value(0).section(u'\n', 0, 0),
              restore == DeskRestores::All ? dataFolderCare::kRestoredAllText : dataFolderCare::kRestoredOneText);
    EXPECT_EQ(testsupport::readFile(pathOf(kQuay)), testsupport::readFile(platform::child(backup, kQuay)));
    // The version with the Taxi, which the restore replaced, is in the
    // Trash, and only that.
    EXPECT_EQ(services().trashedAs, QStringList{pathOf(kQuay)}) << services().trashedAs.join(u'\n').toStdString();
    services().trashed.clear();
    services().trashedAs.clear();
    QDir(testsupport::trashFolder()).removeRecursively();

    const Computer& first = deskFirst ? kDesk : kLaptop;
    const Computer& second = deskFirst ? kLaptop : kDesk;
    QString told;
    for (const Computer* c : {&first, &second, &first})
        told += throughTheStick(*c) + u'\n';
    EXPECT_FALSE(told.contains(QStringLiteral("not merged"))) << told.toStdString();
    // A version a change carried replaces goes to the Trash, as always: here
    // only Quay as both held it, never a version holding the laptop's work.
    const QByteArray bothHeld = testsupport::readFile(platform::child(backup, kQuay));
    for (const QString& name : QDir(testsupport::trashFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        EXPECT_TRUE(name.startsWith(kQuay + QStringLiteral(" (the version of Folder "))) << name.toStdString();
        EXPECT_EQ(testsupport::readFile(platform::child(testsupport::trashFolder(), name)), bothHeld)
            << name.toStdString() << "\n" << told.toStdString();
    }
    for (const QString& folder : {folders[0], folders[1], stick})
        EXPECT_EQ(quayIn(folder), expected) << folder.toStdString() << "\n" << told.toStdString();
    if (laptopDoes != LaptopDoes::ChecksTheInvoice)
        return;

    home(kDesk);
    const std::optional<projectfile::InvoiceCopy> copy = projectfile::lastInvoiceCopy(PrefsModule::gDataFolder, kQuay);
    ASSERT_TRUE(copy.has_value());
    EXPECT_TRUE(copy->checked());
    EXPECT_EQ(copy->host, kLaptop.host);
    desk = settled(openOn(kDesk, kQuay));
    for (const platform::ListBox* list : {desk->listbox1, desk->exBox})
        for (int row = 0; row < list->ListCount(); ++row)
            EXPECT_TRUE(list->CellCheck(row, 0)) << row;
    services().takeMessages();
    desk->PagePanel1->setValue(projectform::SessionsPage);
    desk->listbox1->ListIndex(rowWith(desk->listbox1, col::Description, QStringLiteral("Survey")));
    desk->deleteSelectedRows();
    ASSERT_LT(rowWith(desk->listbox1, col::Description, QStringLiteral("Survey")), 0);
    desk->EditUndo_Action();
    ASSERT_EQ(desk->listbox1->ListCount(), 1);
    const int back = rowWith(desk->listbox1, col::Description, QStringLiteral("Survey"));
    ASSERT_GE(back, 0);
    EXPECT_TRUE(desk->listbox1->CellCheck(back, 0));
    EXPECT_TRUE(services().messages.isEmpty()) << services().takeMessages().join(u'\n').toStdString();
    EXPECT_EQ(amountDue(desk), QStringLiteral("Amount Due = $0.00"));
    closes(desk);
    EXPECT_EQ(quayIn(folders[0]), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, ARestoreOfWhatTheStickHeld,
    ::testing::Combine(::testing::Values(LaptopDoes::AddsAndTimes, LaptopDoes::ChecksTheInvoice),
                       ::testing::Values(DeskRestores::One, DeskRestores::All), ::testing::Bool()),
    [](const ::testing::TestParamInfo<RestoreRoad>& info) {
        return std::string(std::get<0>(info.param) == LaptopDoes::AddsAndTimes ? "LaptopAddsAndTimes"
                                                                                : "LaptopChecks") +
               (std::get<1>(info.param) == DeskRestores::One ? "_RestoreOne" : "_RestoreAll") +
               (std::get<2>(info.param) ? "_DeskFirst" : "_LaptopFirst");
    });

// The laptop gives the client a new e-mail address while the desk runs on
// with the address it read at its start: the desk's invoice mail and
// payment message go to the address the client file holds now, and the
// mail program is handed that address.
TEST_F(FolderHeldNow, TheDesksMailGoesToTheAddressTheClientFileHoldsNow)
{
    ASSERT_TRUE(testsupport::ComposerStandIn::xdgEmailInstalled());
    logWindow* dock = madeByNewProject(QStringLiteral("Harbour Works"), QStringLiteral("Dock")).second;
    ASSERT_NE(dock, nullptr);
    services().mails.clear();

    at(kLaptop);
    testsupport::ClientCopies::find(QStringLiteral("Harbour Works"))->ClientEmail = QStringLiteral("new@harbour.example");
    ASSERT_TRUE(PrefsModule::saveClients());

    at(kDesk);
    ASSERT_EQ(testsupport::ClientCopies::find(QStringLiteral("Harbour Works"))->ClientEmail,
              QStringLiteral("old@harbour.example"));
    InvoiceWindow2* invoice = InvoiceWindow2::openFor(dock);
    ASSERT_NE(invoice, nullptr);
    invoice->doLegacyPDF_JPEG();
    ASSERT_EQ(services().mails.size(), 1);
    EXPECT_EQ(services().mails[0].to, QStringLiteral("new@harbour.example"));
    testsupport::ComposerStandIn composer;
    const QString mailto = composer.composed(services().mails[0]);
    EXPECT_EQ(testsupport::mailtoRecipients(mailto), QStringList{QStringLiteral("new@harbour.example")})
        << mailto.toStdString();
    invoice->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Changed again there: the payment message takes that one.
    at(kLaptop);
    testsupport::ClientCopies::find(QStringLiteral("Harbour Works"))->ClientEmail =
        QStringLiteral("accounts@harbour.example");
    ASSERT_TRUE(PrefsModule::saveClients());
    at(kDesk);
    dock->paymentBox->AddRow(QStringList{"2026-12-13", "Deposit", "150.00", "", "", "", "notbilled", ""});
    dock->doTotalPayments();
    dock->sendPaymentEmail();
    ASSERT_EQ(services().mails.size(), 2);
    EXPECT_EQ(services().mails[1].to, QStringLiteral("accounts@harbour.example"));
    EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
}

// The laptop renames the client "Harbour Works Ltd" (its projects follow
// there). The desk, running on, offers it under its new name in New
// Project, its Clients page and the project manager's client list once the
// manager comes to the front, and makes no project under the old name: a
// dialog opened before the rename shows the client chosen in it under its
// new name, with what was typed, and makes the project under that name.
TEST_F(FolderHeldNow, AClientRenamedOnTheLaptopIsTheDesksClientUnderItsNewName)
{
    const QString renamed = QStringLiteral("Harbour Works Ltd");
    at(kDesk);
    projclientmanager* manager = platform::single<projclientmanager>();
    manager->loadClist(); // as the desk's start showed the clients
    manager->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(manager->cList->ListCount(), 1);
    EXPECT_EQ(manager->cList->Cell(0, 0), QStringLiteral("Harbour Works"));
    newProject* early = platform::single<newProject>();
    early->PopupMenu1->setCurrentIndex(early->PopupMenu1->findText(QStringLiteral("Harbour Works")));
    early->EditField1->setText(QStringLiteral("Pier"));

    at(kLaptop);
    testsupport::ClientCopies::find(QStringLiteral("Harbour Works"))->ClientCompany = renamed;
    ASSERT_TRUE(PrefsModule::saveClients());

    // The manager brought to the front shows the client file's clients.
    at(kDesk);
    platform::bringToFront(manager);
    QCoreApplication::processEvents();
    ASSERT_EQ(manager->cList->ListCount(), 1);
    EXPECT_EQ(manager->cList->Cell(0, 0), renamed);
    EXPECT_EQ(manager->ListBox2->Cell(0, 0), renamed);

    // The dialog opened before offers the new name, the client still
    // chosen and the name still typed; OK makes the project under it.
    EXPECT_EQ(offeredClients(early), QStringList{renamed});
    EXPECT_EQ(early->PopupMenu1->currentText(), renamed);
    EXPECT_EQ(early->EditField1->text(), QStringLiteral("Pier"));
    EXPECT_NE(early->CreateNewProject(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Harbour Works Ltd - Pier")});

    // A New Project opened now offers the new name and makes the project
    // under it.
    newProject* d = platform::single<newProject>();
    EXPECT_EQ(offeredClients(d), QStringList{renamed});
    delete d;
    logWindow* quay = madeByNewProject(renamed, QStringLiteral("Quay")).second;
    ASSERT_NE(quay, nullptr);
    EXPECT_EQ(listed(),
              (QStringList{QStringLiteral("Harbour Works Ltd - Pier"), QStringLiteral("Harbour Works Ltd - Quay")}));

    // Renamed back there: the Clients page, turned to, shows it at once.
    at(kLaptop);
    testsupport::ClientCopies::find(renamed)->ClientCompany = QStringLiteral("Harbour Works");
    ASSERT_TRUE(PrefsModule::saveClients());
    at(kDesk);
    manager->PagePanel1->setCurrentIndex(0);
    manager->PagePanel1->setCurrentIndex(1);
    EXPECT_EQ(manager->ListBox2->Cell(0, 0), QStringLiteral("Harbour Works"));
    EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
    manager->close();
}

// The laptop gives the client a new label (Edit Client: the project files
// follow, recorded) while the desk, running all week, has "Harbour Works -
// Quay" open in front. The desk opens New Project: the window, going to the
// back, saves and follows its project under its new name, and what it tells
// of that waits for the dialog: the dialog stays open for the user, who
// makes the project under the client's new label, and the notice shows once
// after the dialog has closed.
TEST_F(FolderHeldNow, ANoticeOfWhatHappenedElsewhereNeverComesOverTheDialogTheUserOpened)
{
    const QString renamed = QStringLiteral("Harbour Works Ltd");
    const QString quay = QStringLiteral("Harbour Works - Quay");
    madeAndRecorded(quay, QStringLiteral("60.00"));
    logWindow* desk = openOn(kDesk, quay);
    ASSERT_TRUE(desk->saveTheData());
    platform::bringToFront(desk);
    QCoreApplication::processEvents();
    services().messages.clear();

    at(kLaptop);
    testsupport::ClientCopies::find(QStringLiteral("Harbour Works"))->ClientCompany = renamed;
    ASSERT_TRUE(PrefsModule::saveClients());
    const clientRules::RenameResult moved =
        clientRules::renameClientFiles(PrefsModule::gDataFolder, QStringLiteral("Harbour Works"), renamed);
    ASSERT_EQ(moved.done.size(), 1u);
    for (const clientRules::Rename& r : moved.done)
        projectStore::followProjectRename(PrefsModule::gDataFolder, r.from, r.to);

    at(kDesk);
    QStringList toldOverTheDialog;
    QPointer<newProject> dialog = platform::single<newProject>();
    services().duringMessage = [&] {
        if (dialog && dialog->isVisible())
            toldOverTheDialog << services().messages.last();
    };
    bool openForTheUser = false;
    QStringList offered;
    QTimer::singleShot(0, dialog, [&] {
        // The dialog is on show, the window behind it has gone to the back.
        QCoreApplication::processEvents();
        openForTheUser = dialog->isVisible();
        offered = offeredClients(dialog);
        dialog->PopupMenu1->setCurrentIndex(dialog->PopupMenu1->findText(renamed));
        dialog->EditField1->setText(QStringLiteral("Pier"));
        dialog->PushButton4_Action();
    });
    platform::runModal(dialog);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(openForTheUser);
    EXPECT_EQ(offered, QStringList{renamed});
    EXPECT_TRUE(toldOverTheDialog.isEmpty()) << toldOverTheDialog.join(u'\n').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !services().messages.isEmpty(); }, 60000));
    EXPECT_EQ(services().messages,
              QStringList{testsupport::renamedElsewhereNotice(quay, QStringLiteral("Harbour Works Ltd - Quay"))});
    EXPECT_TRUE(toldOverTheDialog.isEmpty()) << toldOverTheDialog.join(u'\n').toStdString();
    services().duringMessage = {};
    EXPECT_EQ(desk->windowTitle(), QStringLiteral("Harbour Works Ltd - Quay"));
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("Harbour Works Ltd - Pier"), QStringLiteral("Harbour Works Ltd - Quay")}));
}

// New Project is open on the desk, the client chosen, a name and a rate
// typed, when the laptop gives the client a new label; the client file's
// catch-up that brings it has something to tell (a change both computers
// made to the client, which the desk's last save could not tell). Whether
// a window comes to the front meanwhile (the catch-up comes then) or the
// user clicks OK first (the dialog's own catch-up): the dialog stays open
// with what was typed, offers the client under its new label, still
// chosen, and makes the project under it; the notice never comes over the
// dialog, and shows once it has closed.
TEST_F(FolderHeldNow, AClientRenamedElsewhereWhileNewProjectIsOpenLeavesItOpenWithWhatWasTyped)
{
    const QString harbour = QStringLiteral("Harbour Works");
    const QString renamed = QStringLiteral("Harbour Works Ltd");
    for (const bool windowToFront : {true, false}) {
        SCOPED_TRACE(windowToFront ? "a window comes to the front, then OK" : "OK at once");
        startBothAt(QStringLiteral("00000"));
        testsupport::writeFile(PrefsModule::clientFilePath(), (kHarbour + u'\n').toUtf8());
        copies.startAll();
        at(kLaptop);
        testsupport::ClientCopies::find(harbour)->ClientPhone = QStringLiteral("111");
        ASSERT_TRUE(PrefsModule::saveClients());
        at(kDesk);
        testsupport::ClientCopies::find(harbour)->ClientPhone = QStringLiteral("222");
        ASSERT_TRUE(PrefsModule::saveClients()); // as the preferences' close: it tells nothing
        projclientmanager* manager = platform::single<projclientmanager>();
        manager->loadClist();
        manager->show();
        QCoreApplication::processEvents();
        services().messages.clear();

        QPointer<newProject> dialog = platform::single<newProject>();
        QStringList toldOverTheDialog;
        services().duringMessage = [&] {
            if (dialog && dialog->isVisible() && services().messages.last() == clientRules::kClientsChangedElsewhere)
                toldOverTheDialog << services().messages.last();
        };
        bool openForTheUser = false;
        QStringList offered;
        QString chosen, typedName, typedRate;
        logWindow* made = nullptr;
        QTimer::singleShot(0, dialog, [&] {
            QCoreApplication::processEvents();
            dialog->PopupMenu1->setCurrentIndex(dialog->PopupMenu1->findText(harbour));
            dialog->EditField1->setText(QStringLiteral("Pier"));
            dialog->EditField2->setText(QStringLiteral("75.00"));
            at(kLaptop);
            testsupport::ClientCopies::find(harbour)->ClientCompany = renamed;
            if (!PrefsModule::saveClients()) {
                ADD_FAILURE() << "the laptop's client list was not saved";
                dialog->PushButton3_Action(); // the modal loop ends
                return;
            }
            at(kDesk);
            if (windowToFront) {
                platform::bringToFront(manager);
                QCoreApplication::processEvents();
            } else {
                EXPECT_EQ(dialog->CreateNewProject(), nullptr);
                EXPECT_EQ(services().messages.value(0),
                          QStringLiteral("\"Harbour Works\" is called \"Harbour Works Ltd\" now."));
            }
            openForTheUser = dialog && dialog->isVisible();
            if (!dialog)
                return;
            offered = offeredClients(dialog);
            chosen = dialog->PopupMenu1->currentText();
            typedName = dialog->EditField1->text();
            typedRate = dialog->EditField2->text();
            made = dialog->CreateNewProject();
            if (made)
                platform::Timer::fireSingleShots(made);
            if (!made && dialog)
                dialog->PushButton3_Action(); // Cancel: nothing was made
        });
        platform::runModal(dialog);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(openForTheUser);
        EXPECT_EQ(offered, QStringList{renamed});
        EXPECT_EQ(chosen, renamed);
        EXPECT_EQ(typedName, QStringLiteral("Pier"));
        EXPECT_EQ(typedRate, QStringLiteral("75.00"));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(listed(), QStringList{QStringLiteral("Harbour Works Ltd - Pier")});
        EXPECT_EQ(read(QStringLiteral("Harbour Works Ltd - Pier")).rate, QStringLiteral("75.00"));
        EXPECT_TRUE(toldOverTheDialog.isEmpty()) << toldOverTheDialog.join(u'\n').toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return services().messages.contains(clientRules::kClientsChangedElsewhere); },
                                    60000));
        EXPECT_EQ(services().messages.count(clientRules::kClientsChangedElsewhere), 1);
        services().duringMessage = {};
        testsupport::deleteProjectWindows();
        manager->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// At the year's end the laptop renames "Quay" to "Quay 2026" and makes a
// new "Quay". The desk's window of Quay, open and untouched, follows its
// project when the user clicks into it, and says so once, naming where it
// went: the expense typed there next goes into last year's project knowingly.
TEST_F(TwoComputersOneProject, AWindowFollowingItsProjectRenamedElsewhereTellsWhereItWentOnce)
{
    const QString quay = QStringLiteral("Acme - Quay");
    const QString lastYear = QStringLiteral("Acme - Quay 2026");
    startAgain(QTime(9, 0));
    madeAndRecorded(quay, QStringLiteral("60.00"));
    logWindow* desk = openOn(kDesk, quay);
    ASSERT_TRUE(desk->saveTheData());
    services().messages.clear();

    on(kLaptop);
    minutesPass(1);
    const projectCreation::RenameOutcome out = projectCreation::renameProject(
        PrefsModule::gDataFolder, pathOf(quay), QStringLiteral("Acme"), QStringLiteral("Quay 2026"), false);
    ASSERT_EQ(out.result, projectCreation::RenameResult::Renamed) << out.message.toStdString();
    madeAndRecorded(quay, QStringLiteral("75.00"));

    on(kDesk);
    minutesPass(1);
    clickInto(desk);
    EXPECT_EQ(desk->windowTitle(), lastYear);
    EXPECT_EQ(services().messages, QStringList{testsupport::renamedElsewhereNotice(quay, lastYear)});
    EXPECT_TRUE(services().messageDetails.value(0).contains(QStringLiteral("\"%1\"").arg(lastYear)));

    // Told once: the expense typed next and the clicks after say nothing more.
    services().messages.clear();
    desk->addExpense(QStringLiteral("2027-01-04"), QStringLiteral("Ferry"), QStringLiteral("12.00"), QString());
    EXPECT_TRUE(desk->saveTheData());
    clickInto(desk);
    EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
    EXPECT_EQ(read(lastYear).expenses.size(), 1);
    EXPECT_TRUE(read(quay).expenses.isEmpty());
    EXPECT_EQ(read(quay).rate, QStringLiteral("75.00"));
}

// ---- a row known by its identity ---------------------------------------------------------

namespace {

// A cell typed into and left, as the user leaves it.
void typeInto(logWindow* w, platform::ListBox* list, int row, int column, const QString& text)
{
    list->Cell(row, column, text);
    if (list == w->listbox1)
        w->listbox1_CellLostFocus(row, column);
    else if (list == w->exBox)
        w->exBox_CellLostFocus(row, column);
}

// "Design" (9:00 to 10:00 AM of 12-12) re-timed as a user re-times it:
// its Start typed anew, moved half an hour later, or to another day.
enum class Retimed { Start, HalfAnHourLater, AnotherDay };
void retime(logWindow* w, Retimed how, const QString& start, const QString& day)
{
    switch (how) {
    case Retimed::Start:
        typeInto(w, w->listbox1, 0, col::Start, start);
        break;
    case Retimed::HalfAnHourLater:
        typeInto(w, w->listbox1, 0, col::End, QStringLiteral("10:30 AM"));
        typeInto(w, w->listbox1, 0, col::Start, QStringLiteral("9:30 AM"));
        break;
    case Retimed::AnotherDay:
        typeInto(w, w->listbox1, 0, col::Date, day);
        break;
    }
}

// The desk's work and the laptop's, the desk's first or the laptop's.
void inOrder(bool deskFirst, const std::function<void()>& desk, const std::function<void()>& laptop)
{
    (deskFirst ? desk : laptop)();
    (deskFirst ? laptop : desk)();
}

// What the sessions and expenses of the project charge unbilled.
double unbilledCharges(const projectfile::ProjectData& d)
{
    double sum = 0;
    for (const projectfile::Row& r : d.sessions)
        if (!r.checked)
            sum += r.cells[col::Amount].toDouble();
    for (const projectfile::Row& r : d.expenses)
        if (!r.checked)
            sum += r.cells[sessionMath::itemCol::Amount].toDouble();
    return sum;
}

} // namespace

// The desk bills "Design" and "Fonts" (or types their descriptions) while
// the laptop, which has not taken that in, corrects the session's Start,
// moves it half an hour or to another day, or corrects the expense's date
// and amount. Whichever saves first, the project stays one: each row once,
// billed with the correction, and where the charge changed, the computer
// that saves last is told what was charged and what it is now. Never a
// version kept apart.
TEST_F(TwoComputersOneProject, ARowCorrectedOnOneComputerWhileTheOtherBilledItStaysOneRowWhicheverSavesFirst)
{
    enum Correction { Start, HalfAnHourLater, AnotherDay, ExpenseDateAndAmount };
    const struct {
        const char* name;
        Correction correction;
        const char* told; // the charge as told, "" where it is the same
    } corrections[] = {
        {"the session's Start", Start, "charged 1:00 at 60.00 (60.00), now 0:45 at 60.00 (45.00)"},
        {"the session half an hour later", HalfAnHourLater, ""},
        {"the session on another day", AnotherDay,
         "charged 1:00 at 60.00 (60.00) on 2026-12-12, now 1:00 at 60.00 (60.00) on 2026-12-11"},
        {"the expense's date and amount", ExpenseDateAndAmount,
         "charged 20.00 on 2026-12-12, now 25.00 on 2026-12-11"},
    };
    for (const bool ticks : {true, false})
        for (const auto& c : corrections)
            for (const bool deskFirst : {true, false}) {
                SCOPED_TRACE(std::string(ticks ? "the desk bills them" : "the desk describes them") + ", the laptop "
                             + c.name + (deskFirst ? ", the desk saves first" : ", the laptop saves first"));
                const auto [desk, laptop] = sessionAndExpenseOpenOnBoth();
                const auto deskWorks = [&] {
                    on(kDesk);
                    if (ticks) {
                        desk->listbox1->CellCheck(0, 0, true);
                        desk->exBox->CellCheck(0, 0, true);
                    } else {
                        typeInto(desk, desk->listbox1, 0, col::Description, QStringLiteral("Design (logo)"));
                        typeInto(desk, desk->exBox, 0, sessionMath::itemCol::Description, QStringLiteral("Fonts (two)"));
                    }
                    ASSERT_TRUE(desk->saveTheData());
                };
                const auto laptopWorks = [&] {
                    on(kLaptop);
                    if (c.correction == ExpenseDateAndAmount) {
                        typeInto(laptop, laptop->exBox, 0, sessionMath::itemCol::Date, QStringLiteral("2026-12-11"));
                        typeInto(laptop, laptop->exBox, 0, sessionMath::itemCol::Amount, QStringLiteral("25.00"));
                    } else {
                        retime(laptop, c.correction == Start ? Retimed::Start
                                       : c.correction == HalfAnHourLater ? Retimed::HalfAnHourLater
                                                                          : Retimed::AnotherDay,
                               QStringLiteral("9:15 AM"), QStringLiteral("2026-12-11"));
                    }
                    ASSERT_TRUE(laptop->saveTheData());
                };
                inOrder(deskFirst, deskWorks, laptopWorks);
                EXPECT_EQ(listed(), QStringList{kSite});
                const projectfile::ProjectData d = read();
                ASSERT_EQ(d.sessions.size(), 1);
                ASSERT_EQ(d.expenses.size(), 1);
                const projectfile::Row &s = d.sessions.first(), &e = d.expenses.first();
                EXPECT_EQ(s.checked, ticks);
                EXPECT_EQ(e.checked, ticks);
                EXPECT_EQ(s.cells[col::Start], c.correction == Start             ? QStringLiteral("9:15 AM")
                                               : c.correction == HalfAnHourLater ? QStringLiteral("9:30 AM")
                                                                                  : QStringLiteral("9:00 AM"));
                EXPECT_EQ(s.cells[col::Date],
                          c.correction == AnotherDay ? QStringLiteral("2026-12-11") : QStringLiteral("2026-12-12"));
                EXPECT_EQ(e.cells[sessionMath::itemCol::Amount],
                          c.correction == ExpenseDateAndAmount ? QStringLiteral("25.00") : QStringLiteral("20.00"));
                EXPECT_EQ(s.cells[col::Description],
                          ticks ? QStringLiteral("Design") : QStringLiteral("Design (logo)"));
                const bool told = ticks && *c.told;
                ASSERT_EQ(services().messages.size(), told ? 1 : 0) << services().messages.join(u'\n').toStdString();
                if (told) {
                    EXPECT_TRUE(services().messageDetails.first().contains(
                        QStringLiteral("billed %1, %2").arg(deskFirst ? "elsewhere" : "here", c.told)))
                        << services().messageDetails.first().toStdString();
                    EXPECT_FALSE(services().messageDetails.first().contains(QStringLiteral("removed")));
                }
                // Both take it in, and neither writes it otherwise.
                on(kDesk);
                desk->AutoSaveTimer_Action();
                on(kLaptop);
                laptop->AutoSaveTimer_Action();
                EXPECT_EQ(listed(), QStringList{kSite});
                for (logWindow* w : {desk, laptop}) {
                    ASSERT_EQ(w->listbox1->ListCount(), 1);
                    EXPECT_EQ(w->listbox1->CellCheck(0, 0), ticks);
                    EXPECT_EQ(w->listbox1->Cell(0, col::Start), s.cells[col::Start]);
                }
                // Billed, nothing of them is charged again.
                if (ticks)
                    EXPECT_EQ(unbilledCharges(read()), 0.0);
            }
}

// Two receipts alike, Parking 5.00 of one day: the desk bills both while
// the laptop corrects one to 6.00. Whichever saves first, both stay, both
// billed, one at 6.00, told as a charge changed; the next invoice charges
// neither again.
TEST_F(TwoComputersOneProject, OfTwoReceiptsAlikeOneCorrectedWhileTheOtherComputerBilledBothStayBilledOnce)
{
    for (const bool deskFirst : {true, false}) {
        SCOPED_TRACE(deskFirst ? "the desk saves first" : "the laptop saves first");
        startAgain(QTime(10, 0));
        makeProject();
        {
            projectfile::ProjectData d = read();
            for (int i = 0; i < 2; ++i)
                d.expenses << totals::makeExpenseRow(QStringLiteral("2026-12-12"), QStringLiteral("Parking"),
                                                     QStringLiteral("5.00"), QStringLiteral("0"));
            ASSERT_TRUE(platform::writeLines(pathOf(kSite), projectfile::writeProjectLines(d, App::projectWriteOptions())));
        }
        logWindow* desk = openOn(kDesk);
        logWindow* laptop = openOn(kLaptop);
        services().messages.clear();
        services().messageDetails.clear();
        const auto deskWorks = [&] {
            on(kDesk);
            desk->exBox->CellCheck(0, 0, true);
            desk->exBox->CellCheck(1, 0, true);
            ASSERT_TRUE(desk->saveTheData());
        };
        const auto laptopWorks = [&] {
            on(kLaptop);
            typeInto(laptop, laptop->exBox, 1, sessionMath::itemCol::Amount, QStringLiteral("6.00"));
            ASSERT_TRUE(laptop->saveTheData());
        };
        inOrder(deskFirst, deskWorks, laptopWorks);
        EXPECT_EQ(listed(), QStringList{kSite});
        const projectfile::ProjectData d = read();
        EXPECT_EQ(sortedItems(d.expenses), std::string("Parking 5.00; Parking 6.00"));
        for (const projectfile::Row& r : d.expenses)
            EXPECT_TRUE(r.checked);
        EXPECT_EQ(d.storedTotals.expenses, QStringLiteral("0.00"));
        ASSERT_EQ(services().messages.size(), 1) << services().messages.join(u'\n').toStdString();
        EXPECT_TRUE(services().messageDetails.first().contains(
            QStringLiteral("the expense \"Parking\" of 2026-12-12: billed %1, charged 5.00, now 6.00")
                .arg(deskFirst ? "elsewhere" : "here")))
            << services().messageDetails.first().toStdString();
    }
}

// The desk deletes "Design" by mistake; before it undoes, the laptop
// corrects its Start, moves it half an hour or to another day, and saves.
// Undo Delete knows the row the laptop kept for the one deleted, however it
// was re-timed: the project holds it once, as the laptop left it, and the
// desk is told; never one hour booked as two. Where the laptop's file is
// still being written as Undo comes, the desk waits for it, keeps nothing
// apart, and its next save merges the row once.
TEST_F(TwoComputersOneProject, UndoDeleteKnowsTheRowTheOtherComputerReTimedForTheOneDeleted)
{
    Globals::gShowDelWarning = false;
    for (const bool cutShort : {false, true})
        for (const Retimed laptopDoes : {Retimed::Start, Retimed::HalfAnHourLater, Retimed::AnotherDay}) {
            SCOPED_TRACE(std::string(laptopDoes == Retimed::Start             ? "its Start corrected"
                                     : laptopDoes == Retimed::HalfAnHourLater ? "half an hour later"
                                                                              : "on another day")
                         + (cutShort ? ", the laptop's file still being written at the Undo" : ""));
            startAgain(QTime(10, 0));
            makeProject();
            logWindow* desk = openOn(kDesk);
            logWindow* laptop = openOn(kLaptop);
            on(kDesk);
            desk->PagePanel1->setValue(projectform::SessionsPage);
            desk->listbox1->ListIndex(0);
            desk->deleteSelectedRows();
            ASSERT_EQ(desk->listbox1->ListCount(), 0);

            on(kLaptop);
            retime(laptop, laptopDoes, QStringLiteral("8:30 AM"), QStringLiteral("2026-12-10"));
            ASSERT_TRUE(laptop->saveTheData());
            const QByteArray whole = testsupport::readFile(pathOf(kSite));
            if (cutShort) {
                const QStringList lines = platform::readLines(pathOf(kSite));
                ASSERT_TRUE(platform::writeLines(pathOf(kSite), lines.mid(0, lines.size() - 10)));
            }

            on(kDesk);
            services().messages.clear();
            services().messageDetails.clear();
            desk->EditUndo_Action();
            EXPECT_EQ(listed(), QStringList{kSite});
            ASSERT_EQ(desk->listbox1->ListCount(), 1);
            if (!cutShort) {
                ASSERT_EQ(services().messages.size(), 2) << services().messages.join(u'\n').toStdString();
                EXPECT_EQ(services().messages.last(),
                          QStringLiteral("The session of 2026-12-12 at 9:00 AM (Design) is in the project still: "
                                         "another computer kept it."));
            } else {
                // The copy comes whole; the desk's next save merges.
                EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
                testsupport::writeFile(pathOf(kSite), whole);
                ASSERT_TRUE(desk->saveTheData());
            }
            on(kLaptop);
            laptop->AutoSaveTimer_Action();
            on(kDesk);
            desk->AutoSaveTimer_Action();
            EXPECT_EQ(listed(), QStringList{kSite});
            const projectfile::ProjectData d = read();
            ASSERT_EQ(d.sessions.size(), 1);
            EXPECT_EQ(minutesBooked(), laptopDoes == Retimed::Start ? 90 : 60);
            for (logWindow* w : {desk, laptop})
                EXPECT_EQ(w->listbox1->ListCount(), 1);
        }
}

// An idle window never takes its own project for another: the laptop
// re-dates the only session the desk's window saw and corrects the rate, in
// one save; the desk's window takes the file in at its tick, and a note
// typed there afterwards goes into the one project, rows never twice.
TEST_F(TwoComputersOneProject, AnIdleWindowKnowsItsProjectByItsRowsWhateverWasCorrectedInThem)
{
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "the session deleted and another timed" : "the session re-dated");
        startAgain(QTime(10, 0));
        makeProject();
        logWindow* desk = openOn(kDesk);
        logWindow* laptop = openOn(kLaptop);
        on(kLaptop);
        typeInto(laptop, laptop->listbox1, 0, col::Date, QStringLiteral("2026-12-10"));
        laptop->Editfield1_GotFocus();
        laptop->Editfield1->setText(QStringLiteral("65.00"));
        services().answers.enqueue(0); // Apply
        laptop->Editfield1_LostFocus();
        if (deleted)
            addHalfHour(laptop, QStringLiteral("Timed on the laptop"));
        ASSERT_TRUE(laptop->saveTheData());
        services().messages.clear();
        services().messageDetails.clear();

        on(kDesk);
        desk->AutoSaveTimer_Action();
        EXPECT_EQ(desk->Editfield1->text(), QStringLiteral("65.00"));
        desk->notesFld->setPlainText(QStringLiteral("Noted on the desk"));
        ASSERT_TRUE(desk->saveTheData());
        EXPECT_EQ(listed(), QStringList{kSite});
        EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join(u'\n').toStdString();
        const projectfile::ProjectData d = read();
        EXPECT_EQ(d.sessions.size(), deleted ? 2 : 1);
        EXPECT_EQ(d.notes, QStringLiteral("Noted on the desk"));
        EXPECT_EQ(d.sessions.first().cells[col::Date], QStringLiteral("2026-12-10"));
    }
}

// The desk bills "Design", 9:00 to 11:00, while the laptop splits it into
// 9:00 to 10:00 and 10:00 to 11:00 (the End corrected, the rest added as a
// session of its own). Whichever saves first, both pieces stay billed, told
// as the split, never as an overcharge, and the next invoice charges
// neither hour again.
TEST_F(TwoComputersOneProject, ASessionBilledOnOneComputerAndSplitOnTheOtherKeepsBothPiecesBilled)
{
    for (const bool deskFirst : {true, false}) {
        SCOPED_TRACE(deskFirst ? "the desk saves first" : "the laptop saves first");
        startAgain(QTime(12, 0));
        writeProject(QStringLiteral("60.00"), QStringLiteral("2026-12-12"), QStringLiteral("9:00 AM"), 2,
                     QStringLiteral("Design"));
        logWindow* desk = openOn(kDesk);
        logWindow* laptop = openOn(kLaptop);
        services().messages.clear();
        services().messageDetails.clear();
        const auto deskWorks = [&] {
            on(kDesk);
            desk->listbox1->CellCheck(0, 0, true);
            ASSERT_TRUE(desk->saveTheData());
        };
        const auto laptopWorks = [&] {
            on(kLaptop);
            typeInto(laptop, laptop->listbox1, 0, col::End, QStringLiteral("10:00 AM"));
            laptop->SessionAddSession_Action();
            ASSERT_EQ(laptop->listbox1->ListCount(), 2);
            typeInto(laptop, laptop->listbox1, 1, col::Date, QStringLiteral("2026-12-12"));
            typeInto(laptop, laptop->listbox1, 1, col::Start, QStringLiteral("10:00 AM"));
            typeInto(laptop, laptop->listbox1, 1, col::End, QStringLiteral("11:00 AM"));
            laptop->listbox1->Cell(1, col::Description, QStringLiteral("Design"));
            ASSERT_TRUE(laptop->saveTheData());
        };
        inOrder(deskFirst, deskWorks, laptopWorks);
        EXPECT_EQ(listed(), QStringList{kSite});
        const projectfile::ProjectData d = read();
        ASSERT_EQ(d.sessions.size(), 2);
        for (const projectfile::Row& r : d.sessions) {
            EXPECT_TRUE(r.checked) << r.cells.join(u'|').toStdString();
            EXPECT_EQ(r.cells[col::Minutes], QStringLiteral("60"));
        }
        EXPECT_EQ(d.storedTotals.timeCharges, QStringLiteral("0.00"));
        ASSERT_EQ(services().messages.size(), 1) << services().messages.join(u'\n').toStdString();
        EXPECT_TRUE(services().messageDetails.first().contains(
            QStringLiteral("the session of 2026-12-12 at 9:00 AM (Design): split %1 into 9:00 AM-10:00 AM and 10:00 "
                           "AM-11:00 AM, both billed as charged %2 (2:00 at 60.00 (120.00))")
                .arg(deskFirst ? "here" : "elsewhere", deskFirst ? "elsewhere" : "here")))
            << services().messageDetails.first().toStdString();
        EXPECT_FALSE(services().messageDetails.first().contains(QStringLiteral("now 1:00")));
        on(kDesk);
        desk->AutoSaveTimer_Action();
        EXPECT_EQ(desk->listbox1->ListCount(), 2);
        EXPECT_TRUE(desk->listbox1->CellCheck(0, 0) && desk->listbox1->CellCheck(1, 0));
    }
}

// Two computers at random: the laptop corrects sessions' Starts, Ends and
// dates, moves and splits sessions it sees unbilled, corrects expenses'
// dates and amounts (one of two receipts alike among them) and adds
// expenses; the desk ticks rows billed, sorts, and deletes a row by
// mistake now and then and takes it back with Undo Delete; each saves or
// looks at the file at random. Each row is known here by the key its
// description begins with. In the end the folder holds one project, every
// row once (in the file and in both windows) as the laptop last corrected
// it, every billed mark the desk gave kept, the pieces of a row billed
// whole before the split was seen billed too (never charged twice), and
// nothing told but the billed rows whose charge changed, what Undo Delete
// found standing and a row changed here that was removed there. More
// rounds by hand: HOURVANE_WINDOW_ROUNDS=200.
TEST_F(TwoComputersOneProject, RandomCorrectionsSplitsAndUndoOnTwoComputersKeepEveryRowAndBilledMarkOnce)
{
    const int asked = qEnvironmentVariableIntValue("HOURVANE_WINDOW_ROUNDS");
    const int rounds = asked > 0 ? asked : 4;
    Globals::gShowDelWarning = false;
    namespace item = sessionMath::itemCol;
    // The two receipts alike share the key "P"; every other row has one of
    // its own.
    const QString twins = QStringLiteral("P");
    struct Expected {
        bool session = false;
        QString date, start, end, description, amount;
        bool billed = false;
        // The pieces split off from it that the desk's window showed as it
        // ticked it: billed, it billed those apart.
        QStringList piecesSeen;
        QString pieceOf;    // the row a piece was split off from
        bool split = false; // pieces were split off from it
    };
    const auto runRound = [&](unsigned seed) {
        std::mt19937 random(seed);
        const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        SCOPED_TRACE(QStringLiteral("seed %1").arg(seed).toStdString());
        startAgain(QTime(8, 0));
        services().messageDetails.clear();
        services().answers.clear();
        QMap<QString, Expected> rows;
        int twinsBilled = 0;
        {
            makeProject();
            projectfile::ProjectData d = read();
            const projectfile::Row hour = d.sessions.first();
            d.sessions.clear();
            for (int k = 1; k <= 4; ++k) {
                Expected e;
                e.session = true;
                e.description = QStringLiteral("S%1").arg(k);
                e.date = QStringLiteral("2026-12-%1").arg(k, 2, 10, QLatin1Char('0'));
                e.start = QStringLiteral("9:00 AM");
                e.end = QStringLiteral("11:00 AM");
                e.amount = QStringLiteral("120.00");
                projectfile::Row r = hour;
                r.cells[col::Description] = e.description;
                r.cells[col::Date] = e.date;
                r.cells[col::End] = e.end;
                r.cells[col::Minutes] = r.cells[col::Time] = QStringLiteral("120");
                r.cells[col::Amount] = e.amount;
                d.sessions << r;
                rows.insert(e.description, e);
            }
            for (int k = 1; k <= 2; ++k) {
                Expected e;
                e.description = QStringLiteral("T%1").arg(k);
                e.date = QStringLiteral("2026-12-0%1").arg(k);
                e.amount = QStringLiteral("%1.50").arg(10 * k);
                d.expenses << totals::makeExpenseRow(e.date, e.description, e.amount, QStringLiteral("0"));
                rows.insert(e.description, e);
            }
            for (int k = 0; k < 2; ++k)
                d.expenses << totals::makeExpenseRow(QStringLiteral("2026-12-05"), twins, QStringLiteral("5.00"),
                                                     QStringLiteral("0"));
            ASSERT_TRUE(platform::writeLines(pathOf(kSite), projectfile::writeProjectLines(d, App::projectWriteOptions())));
        }
        logWindow* desk = openOn(kDesk);
        logWindow* laptop = openOn(kLaptop);
        services().messages.clear();
        services().messageDetails.clear();
        const auto listOf = [](logWindow* w, bool session) { return session ? w->listbox1 : w->exBox; };
        const auto keyOf = [](const QString& description) { return description.section(u' ', 0, 0); };
        // The rows of a list whose key is this one.
        const auto rowsOfKey = [&](const platform::ListBox* list, bool session, const QString& key) {
            QList<int> out;
            for (int row = 0; row < list->ListCount(); ++row)
                if (keyOf(list->Cell(row, session ? int(col::Description) : int(item::Description))) == key)
                    out << row;
            return out;
        };
        const auto rowOfKey = [&](const platform::ListBox* list, bool session, const QString& key) {
            const QList<int> found = rowsOfKey(list, session, key);
            return found.isEmpty() ? -1 : found.first();
        };
        QString deleted;
        int made = 0;
        const auto pressOn = [&](logWindow* w) { ::pressOn(w, pick(0, 3)); };
        const auto undo = [&] {
            on(kDesk);
            Expected& e = rows[deleted];
            platform::ListBox* list = listOf(desk, e.session);
            const qsizetype told = services().messages.size();
            desk->EditUndo_Action();
            EXPECT_EQ(rowsOfKey(list, e.session, deleted).size(), 1) << "the row deleted";
            if (services().messages.mid(told).join(u'\n').contains(QStringLiteral("is in the project still")))
                e.billed = list->CellCheck(rowOfKey(list, e.session, deleted), 0);
            deleted.clear();
            ASSERT_TRUE(desk->saveTheData());
        };
        const auto clock = [](int minutes) { return QTime(minutes / 60, minutes % 60).toString(QStringLiteral("h:mm AP")); };

        for (int step = 0; step < 40; ++step) {
            minutesPass(pick(0, 3));
            if (pick(0, 1) == 0) {
                on(kLaptop);
                ++made;
                const QStringList keys = rows.keys();
                const QString key = pick(0, 5) == 0 ? twins : keys[pick(0, int(keys.size()) - 1)];
                if (key == twins) { // one of the receipts alike corrected
                    const QList<int> found = rowsOfKey(laptop->exBox, false, twins);
                    ASSERT_EQ(found.size(), 2);
                    typeInto(laptop, laptop->exBox, found[pick(0, 1)], item::Amount, QStringLiteral("%1.25").arg(made));
                    pressOn(laptop);
                    continue;
                }
                Expected& e = rows[key];
                platform::ListBox* list = listOf(laptop, e.session);
                const int row = rowOfKey(list, e.session, key);
                if (row < 0)
                    continue; // deleted on the desk, and the laptop took that in
                const bool seenBilled = list->CellCheck(row, 0);
                const int what = pick(0, 4);
                if (e.session) {
                    const int start = sessionMath::minuteOfDay(e.start), end = sessionMath::minuteOfDay(e.end);
                    if (what == 0 && !seenBilled && end - start >= 60 && e.pieceOf.isEmpty() && !e.split
                        && key != deleted) {
                        // Split in two at the half hour nearest its middle,
                        // as saved last (where a piece is told by the row it
                        // was split off from).
                        ASSERT_TRUE(laptop->saveTheData());
                        if (list->CellCheck(rowOfKey(list, true, key), 0))
                            continue; // the save took in the desk's billing
                        const int middle = start + (end - start) / 60 * 30;
                        Expected piece = e;
                        piece.description = key + QStringLiteral(".1");
                        piece.start = clock(middle);
                        piece.pieceOf = key;
                        e.split = true;
                        e.end = clock(middle);
                        typeInto(laptop, list, rowOfKey(list, true, key), col::End, e.end);
                        laptop->SessionAddSession_Action();
                        const int added = list->LastIndex();
                        typeInto(laptop, list, added, col::Date, piece.date);
                        typeInto(laptop, list, added, col::Start, piece.start);
                        typeInto(laptop, list, added, col::End, piece.end);
                        list->Cell(added, col::Description, piece.description);
                        e.amount = list->Cell(rowOfKey(list, true, key), col::Amount);
                        piece.amount = list->Cell(added, col::Amount);
                        ASSERT_TRUE(laptop->saveTheData());
                        rows.insert(piece.description, piece);
                        continue;
                    }
                    if (what <= 1) { // its Start corrected
                        e.start = clock(std::clamp(start + (pick(0, 1) ? 15 : -15), 0, end));
                        typeInto(laptop, list, row, col::Start, e.start);
                    } else if (what == 2) { // moved half an hour later
                        if (end + 30 < 24 * 60) {
                            e.end = clock(end + 30);
                            e.start = clock(start + 30);
                            typeInto(laptop, list, row, col::End, e.end);
                            typeInto(laptop, list, row, col::Start, e.start);
                        }
                    } else if (what == 3) { // to another day
                        e.date = QStringLiteral("2026-11-%1").arg(pick(1, 28), 2, 10, QLatin1Char('0'));
                        typeInto(laptop, list, row, col::Date, e.date);
                    } else {
                        e.description = QStringLiteral("%1 v%2").arg(key).arg(made);
                        list->Cell(row, col::Description, e.description);
                    }
                    e.amount = list->Cell(row, col::Amount);
                } else if (what <= 1) {
                    e.amount = QStringLiteral("%1.75").arg(made);
                    typeInto(laptop, list, row, item::Amount, e.amount);
                } else if (what == 2) {
                    e.date = QStringLiteral("2026-11-%1").arg(pick(1, 28), 2, 10, QLatin1Char('0'));
                    typeInto(laptop, list, row, item::Date, e.date);
                } else if (what == 3) { // an expense added
                    Expected added;
                    added.date = QStringLiteral("2026-12-09");
                    added.description = QStringLiteral("A%1").arg(made);
                    added.amount = QStringLiteral("3.00");
                    laptop->addExpense(added.date, added.description, added.amount, QStringLiteral("0"));
                    rows.insert(added.description, added);
                } else {
                    e.description = QStringLiteral("%1 v%2").arg(key).arg(made);
                    list->Cell(row, item::Description, e.description);
                }
                pressOn(laptop);
                continue;
            }
            on(kDesk);
            switch (pick(0, 4)) {
            case 0:
            case 1: { // a row ticked billed (never cleared)
                const QStringList keys = rows.keys();
                const QString key = pick(0, 5) == 0 ? twins : keys[pick(0, int(keys.size()) - 1)];
                if (key == twins) {
                    const QList<int> found = rowsOfKey(desk->exBox, false, twins);
                    ASSERT_EQ(found.size(), 2);
                    for (const int row : found)
                        if (!desk->exBox->CellCheck(row, 0)) {
                            desk->exBox->CellCheck(row, 0, true);
                            ++twinsBilled;
                            break;
                        }
                    break;
                }
                Expected& e = rows[key];
                if (!e.pieceOf.isEmpty() || key.startsWith(u'A'))
                    break; // only the rows the project began with
                platform::ListBox* list = listOf(desk, e.session);
                const int row = rowOfKey(list, e.session, key);
                if (row < 0 || list->CellCheck(row, 0))
                    break;
                list->CellCheck(row, 0, true);
                e.billed = true;
                for (auto it = rows.cbegin(); it != rows.cend(); ++it)
                    if (it->pieceOf == key && rowOfKey(desk->listbox1, true, it.key()) >= 0)
                        e.piecesSeen << it.key();
                break;
            }
            case 2: // sorted
                desk->listbox1->PressHeader(pick(0, 1) == 0 ? col::Description : col::Date);
                desk->exBox->PressHeader(pick(0, 1) == 0 ? int(item::Amount) : int(item::Date));
                break;
            case 3: { // a row deleted by mistake, or taken back
                if (!deleted.isEmpty()) {
                    undo();
                    break;
                }
                const QStringList keys = rows.keys();
                const QString key = keys[pick(0, int(keys.size()) - 1)];
                platform::ListBox* list = listOf(desk, rows[key].session);
                const int row = rowOfKey(list, rows[key].session, key);
                // A row split, or split off, stays (its billing is what
                // is looked at there).
                if (row < 0 || rows[key].split || !rows[key].pieceOf.isEmpty())
                    break;
                desk->PagePanel1->setValue(rows[key].session ? projectform::SessionsPage : projectform::ExpensesPage);
                list->ListIndex(row);
                desk->deleteSelectedRows();
                ASSERT_LT(rowOfKey(list, rows[key].session, key), 0);
                deleted = key;
                break;
            }
            default:
                pressOn(desk);
                break;
            }
        }
        if (!deleted.isEmpty())
            undo();
        bothSaveAndLookTwice(desk, laptop);
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_EQ(listed(), QStringList{kSite}) << services().messages.join(u'\n').toStdString() << "\n"
                                                << services().messageDetails.join(u'\n').toStdString();
        EXPECT_TRUE(services().trashed.isEmpty());
        const projectfile::ProjectData d = read();
        QSet<QString> seen;
        QStringList twinAmounts;
        int twinsBilledThere = 0;
        for (const bool session : {true, false})
            for (const projectfile::Row& r : session ? d.sessions : d.expenses) {
                const QString description = r.cells[session ? int(col::Description) : int(item::Description)];
                const QString key = keyOf(description);
                SCOPED_TRACE(r.cells.join(u'|').toStdString());
                if (key == twins) {
                    twinAmounts << r.cells[item::Amount];
                    twinsBilledThere += r.checked;
                    continue;
                }
                ASSERT_TRUE(rows.contains(key)) << "a row of no key known";
                EXPECT_FALSE(seen.contains(key)) << "in the file twice";
                seen.insert(key);
                const Expected& e = rows[key];
                EXPECT_EQ(r.cells[session ? int(col::Date) : int(item::Date)], e.date);
                EXPECT_EQ(description, e.description);
                EXPECT_EQ(r.cells[session ? int(col::Amount) : int(item::Amount)], e.amount);
                if (session) {
                    EXPECT_EQ(r.cells[col::Start], e.start);
                    EXPECT_EQ(r.cells[col::End], e.end);
                }
                if (e.pieceOf.isEmpty()) {
                    EXPECT_EQ(r.checked, e.billed);
                } else {
                    // A piece of a row billed whole, the split unseen, is
                    // billed: never charged twice.
                    const Expected& whole = rows[e.pieceOf];
                    EXPECT_EQ(r.checked, whole.billed && !whole.piecesSeen.contains(key));
                }
                for (logWindow* w : {desk, laptop}) {
                    const QList<int> there = rowsOfKey(listOf(w, session), session, key);
                    ASSERT_EQ(there.size(), 1);
                    EXPECT_EQ(listOf(w, session)->CellCheck(there.first(), 0), r.checked);
                }
            }
        EXPECT_EQ(seen.size(), rows.size());
        // The receipts alike: both there, with the amounts the laptop gave
        // them, billed as often as the desk ticked them.
        twinAmounts.sort();
        QStringList shown;
        for (const int row : rowsOfKey(laptop->exBox, false, twins))
            shown << laptop->exBox->Cell(row, item::Amount);
        shown.sort();
        EXPECT_EQ(twinAmounts, shown);
        EXPECT_EQ(twinAmounts.size(), 2);
        EXPECT_EQ(twinsBilledThere, twinsBilled);
        for (const QString& m : std::as_const(services().messages))
            EXPECT_TRUE(m.contains(QLatin1String("billed on one computer were changed on the other"))
                        || m.contains(QLatin1String("was changed here and on another computer"))
                        || m.contains(QLatin1String("is in the project still")))
                << m.toStdString();
    };
    // HOURVANE_WINDOW_FIRST starts at a round of a failure told.
    for (int round = qEnvironmentVariableIntValue("HOURVANE_WINDOW_FIRST"); round < rounds; ++round) {
        runRound(13700u + unsigned(round));
        if (::testing::Test::HasFailure())
            break;
    }
}
