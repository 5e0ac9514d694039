// The side windows on a real project window: the quick session (both ways
// of adding it give the same row, a session is taken only by a new
// project), the row date editor on the four lists, the due date with the
// calendar folder (event or not, a failing bridge), the regular items
// windows, the categories editor and the resource links, each acting on
// the project window that opened it, and how the windows holding lists of
// the data folder save and close before its files are rewritten.

#include "FakeServices.h"
#include "TestSupport.h"

#include "manager/newProject.h"
#include "platform/Amount.h"
#include "platform/Bridges.h"
#include "platform/CalendarStore.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/ListBox.h"
#include "platform/Timer.h"
#include "platform/Windows.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectwindow/SessionMath.h"
#include "projectwindow/logWindow.h"
#include "settings/ClientStore.h"
#include "settings/Globals.h"
#include "sidewindows/RegularItemsWindow.h"
#include "sidewindows/SideFiles.h"
#include "sidewindows/SideWindows.h"
#include "sidewindows/addexpensesWindow.h"
#include "sidewindows/categorysWindow.h"
#include "sidewindows/editDateWindow.h"
#include "sidewindows/fileWindow.h"
#include "sidewindows/iCalWindow.h"
#include "sidewindows/quickSessionWindow.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTimeEdit>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

FakeServices& fakeServices();

namespace {

namespace sessionCol = sessionMath::sessionCol;
namespace itemCol = sessionMath::itemCol;

// A data folder of its own for each test, with the calendars beside it.
QString useDataFolder()
{
    const QString base = testsupport::makeTempFolder(QStringLiteral("side"));
    PrefsModule::gDataFolder = base + QStringLiteral("/Hourvane Projects");
    QDir().mkpath(PrefsModule::gDataFolder);
    return PrefsModule::gDataFolder;
}

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Time passes with the computer awake, a second at a time: both clocks
// move and the quick session's timer that runs ticks.
void awake(quickSessionWindow* qs, int seconds)
{
    for (int i = 0; i < seconds; ++i) {
        fakeServices().clock = fakeServices().clock.addSecs(1);
        if (qs->AddtoRecentTimer->isRunning())
            qs->AddtoRecentTimer_Action();
        if (qs->Timer2->isRunning())
            qs->Timer2_Action();
    }
}

// Runs a quick session through its window: running seconds, then a pause
// of pause seconds, then more running seconds, then Stop.
quickSessionWindow* timedQuickSession(int before, int pause, int after)
{
    quickSessionWindow* qs = quickSessionWindow::showQuickSession();
    awake(qs, before);
    qs->AutoButton2_Action();
    EXPECT_TRUE(qs->paused());
    EXPECT_EQ(qs->AddtoRecentTimer->mode(), platform::Timer::Off);
    awake(qs, pause);
    qs->AutoButton2_Action();
    EXPECT_FALSE(qs->paused());
    awake(qs, after);
    qs->AutoButton1_Action();
    return qs;
}

// Add with "New Project" on a stopped quick session, then the new-project
// dialog filled in for the client Acme and created: the new project window.
logWindow* intoNewProject(quickSessionWindow* qs, const QString& name, const QString& rate)
{
    if (PrefsModule::clientCount == 0) {
        ClientClass acme;
        acme.ClientCompany = QStringLiteral("Acme");
        PrefsModule::addClient(acme);
    }
    qs->PopupMenu1->setCurrentIndex(0);
    EXPECT_FALSE(qs->PushButton3_Action()); // the session waits for the project
    EXPECT_TRUE(Globals::gQuickSessionOn);
    newProject* d = platform::existing<newProject>();
    if (!d)
        return nullptr;
    d->PopupMenu1->setCurrentIndex(d->PopupMenu1->findText(QStringLiteral("Acme")));
    d->EditField1->setText(name);
    d->EditField2->setText(rate);
    return d->CreateNewProject();
}

QStringList sessionCells(logWindow& w, int row)
{
    QStringList cells;
    for (int c : {int(sessionCol::Date), int(sessionCol::Start), int(sessionCol::End),
                  int(sessionCol::Pause), int(sessionCol::Minutes)})
        cells << w.listbox1->Cell(row, c);
    return cells;
}

TEST(QuickSessionWindow, ClockPauseAndStop)
{
    useDataFolder();
    quickSessionWindow* qs = quickSessionWindow::showQuickSession();
    EXPECT_EQ(qs->windowTitle(), QStringLiteral("QuickSession"));
    EXPECT_EQ(qs->StaticText3->text(), QStringLiteral("9:30 AM"));
    EXPECT_FALSE(qs->PushButton3->isEnabled());
    EXPECT_EQ(qs->StaticText1->text(), QStringLiteral("00:00:00"));
    awake(qs, 61);
    EXPECT_EQ(qs->StaticText1->text(), QStringLiteral("00:01:01"));

    qs->AutoButton2_Action();
    awake(qs, 40);
    EXPECT_EQ(qs->PauseString, QStringLiteral("1"));
    EXPECT_EQ(qs->StaticText1->text(), QStringLiteral("00:01:01")); // the clock stands
    qs->AutoButton2_Action();
    qs->AutoButton2_Action();
    awake(qs, 40);
    // Two pauses of 40 s: rounded once over 80 s.
    EXPECT_EQ(qs->PauseString, QStringLiteral("1"));
    EXPECT_EQ(qs->seconds, 61);

    qs->AutoButton1_Action(); // stop while paused
    EXPECT_TRUE(qs->stopped());
    EXPECT_EQ(qs->Timer2->mode(), platform::Timer::Off);
    EXPECT_EQ(qs->AddtoRecentTimer->mode(), platform::Timer::Off);
    EXPECT_TRUE(qs->PushButton3->isEnabled());
    EXPECT_EQ(qs->StaticText5->text(), QStringLiteral("9:32 AM"));
    EXPECT_EQ(qs->endTimeDate, qs->startTimeDate.addSecs(61 + 80));

    // After Stop the pause button does nothing; a second Stop moves only the label.
    qs->AutoButton2_Action();
    EXPECT_FALSE(qs->paused());
    const QDateTime end = qs->endTimeDate;
    fakeServices().clock = QDateTime(QDate(2026, 12, 13), QTime(9, 40));
    qs->AutoButton1_Action();
    EXPECT_EQ(qs->StaticText5->text(), QStringLiteral("9:40 AM"));
    EXPECT_EQ(qs->endTimeDate, end);
    qs->close();
    settle();
}

TEST(QuickSessionWindow, BothWaysOfAddingGiveTheSameRow)
{
    const QString folder = useDataFolder();
    testsupport::writeFile(platform::child(folder, QStringLiteral("Acme - Web")), "");

    // An existing project, open in its window.
    logWindow existing;
    existing.setWindowTitle(QStringLiteral("Acme - Web"));
    existing.myProjectFile = platform::child(folder, QStringLiteral("Acme - Web"));
    existing.show();
    quickSessionWindow* qs = timedQuickSession(20 * 60, 10 * 60, 30 * 60);
    ASSERT_EQ(qs->PopupMenu1->findText(QStringLiteral("Acme - Web")), 1);
    qs->PopupMenu1->setCurrentIndex(1);
    ASSERT_TRUE(qs->PushButton3_Action());
    settle();
    EXPECT_FALSE(platform::exists<quickSessionWindow>());
    ASSERT_EQ(existing.listbox1->ListCount(), 1);
    const QStringList viaExisting = sessionCells(existing, 0);
    EXPECT_EQ(viaExisting, (QStringList{QStringLiteral("2026-12-13"), QStringLiteral("9:30 AM"),
                                        QStringLiteral("10:30 AM"), QStringLiteral("10"),
                                        QStringLiteral("50")}));

    // The same session handed to a new project.
    fakeServices().clock = QDateTime(QDate(2026, 12, 13), QTime(9, 30));
    qs = timedQuickSession(20 * 60, 10 * 60, 30 * 60);
    std::unique_ptr<logWindow> created(intoNewProject(qs, QStringLiteral("Web again"), QStringLiteral("50.00")));
    ASSERT_TRUE(created);
    settle();
    EXPECT_FALSE(Globals::gQuickSessionOn);
    EXPECT_FALSE(platform::exists<quickSessionWindow>());
    ASSERT_EQ(created->listbox1->ListCount(), 1);
    EXPECT_EQ(sessionCells(*created, 0), viaExisting);
}

// A session handed to a new project is booked at the rate typed for the
// project, not at the preferences' default: in the window and in the file
// written at the creation.
TEST(QuickSessionWindow, ANewProjectBooksTheSessionAtTheRateTypedForIt)
{
    const QString folder = useDataFolder();
    PrefsModule::defaultRate = QStringLiteral("50");
    quickSessionWindow* qs = timedQuickSession(60 * 60, 0, 0);
    std::unique_ptr<logWindow> w(intoNewProject(qs, QStringLiteral("Site"), QStringLiteral("120")));
    PrefsModule::defaultRate.clear();
    ASSERT_TRUE(w);
    settle();
    EXPECT_EQ(w->Editfield1->text(), QStringLiteral("120.00"));
    ASSERT_EQ(w->listbox1->ListCount(), 1);
    EXPECT_EQ(platform::amountValue(w->listbox1->Cell(0, sessionCol::Rate)), 120.0);
    EXPECT_EQ(w->listbox1->Cell(0, sessionCol::Amount), QStringLiteral("120.00"));
    EXPECT_EQ(w->StaticText10->text(), QStringLiteral("120.00")); // the sessions' total

    const projectfile::ProjectData saved =
        projectfile::readProjectFile(platform::child(folder, QStringLiteral("Acme - Site")), {});
    ASSERT_EQ(saved.sessions.size(), 1);
    EXPECT_EQ(platform::amountValue(sessionMath::cell(saved.sessions[0], sessionCol::Rate)), 120.0);
    EXPECT_EQ(sessionMath::cell(saved.sessions[0], sessionCol::Amount), QStringLiteral("120.00"));
}

// One step of a session's history, lived by a project window's session and
// a quick session side by side.
struct Step {
    // Asleep: no ticks, the computer awake (an event loop held up);
    // Suspended: the computer asleep.
    enum Kind { Awake, Asleep, Suspended, SetClock, Pause, Resume } kind;
    int minutes = 0; // Awake, Asleep, Suspended
    QTime to{};      // SetClock: the wall clock set to this time of the day
};

Step awakeFor(int minutes) { return {Step::Awake, minutes}; }
Step asleepFor(int minutes) { return {Step::Asleep, minutes}; }
Step suspendedFor(int minutes) { return {Step::Suspended, minutes}; }
Step clockSetTo(int h, int m) { return {Step::SetClock, 0, QTime(h, m)}; }
const Step kPause{Step::Pause};
const Step kResume{Step::Resume};

TEST(QuickSessionWindow, BooksTheTimeMeasuredAsTheProjectWindowDoes)
{
    // The start is read on the wall clock once the test is in the zone.
    const auto at = [](int month, int day, int h, int m, int later = 0) {
        return [=] { return QDateTime(QDate(2026, month, day), QTime(h, m)).addSecs(later); };
    };
    const struct {
        const char* name;
        const char* zone;
        std::function<QDateTime()> start;
        QList<Step> history; // then Stop
        const char *endText, *pause;
        int minutes;
        bool told; // that the clock changed
    } cases[] = {
        {"an hour asleep: no ticks, all worked", "UTC", at(12, 13, 9, 0),
         {awakeFor(10), asleepFor(60), awakeFor(5)}, "10:15 AM", "0", 75, false},
        {"spring forward", "America/New_York", at(3, 8, 1, 30), {awakeFor(60)}, "2:30 AM", "0", 60, true},
        {"fall back, 1:50 to 1:10", "America/New_York", at(11, 1, 0, 50, 3600), {awakeFor(20)}, "2:10 AM",
         "0", 20, true},
        {"the clock set back an hour", "UTC", at(12, 13, 10, 0), {awakeFor(30), clockSetTo(9, 30), awakeFor(10)},
         "10:40 AM", "0", 40, true},
        {"the clock set forward, a pause", "UTC", at(12, 13, 10, 0),
         {awakeFor(5), kPause, awakeFor(3), clockSetTo(13, 8), awakeFor(2), kResume, awakeFor(15)}, "10:25 AM", "5",
         20, true},
        {"asleep, set right at the wake", "UTC", at(12, 13, 9, 0),
         {awakeFor(10), asleepFor(60), clockSetTo(10, 8), awakeFor(10)}, "10:20 AM", "0", 80, true},
        {"a pause over an hour asleep", "UTC", at(12, 13, 9, 0),
         {awakeFor(10), kPause, awakeFor(1), asleepFor(60), awakeFor(1), kResume, awakeFor(20)}, "10:32 AM", "62", 30,
         false},
        {"asleep while paused, stopped at the wake", "UTC", at(12, 13, 9, 0),
         {awakeFor(10), kPause, asleepFor(60)}, "10:10 AM", "60", 10, false},
        // No answer about a sleep books none.
        {"suspended an hour, stopped at the wake", "UTC", at(12, 13, 9, 0), {awakeFor(10), suspendedFor(60)},
         "10:10 AM", "60", 10, false},
    };
    const QString folder = useDataFolder();
    const QString target = QStringLiteral("Acme - Web");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::TimeZone zone(c.zone);
        fakeServices().messages.clear();
        fakeServices().messageDetails.clear();
        testsupport::writeFile(platform::child(folder, target), "");
        auto into = std::make_unique<logWindow>(); // the project the quick session goes to
        into->setWindowTitle(target);
        into->myProjectFile = platform::child(folder, target);
        into->Editfield1->setText(QStringLiteral("60.00"));
        into->show();
        auto timed = std::make_unique<logWindow>(); // the same history timed in a project window
        timed->setWindowTitle(QStringLiteral("Acme - Night"));
        timed->Editfield1->setText(QStringLiteral("60.00"));

        const QDateTime start = c.start();
        fakeServices().clock = start;
        timed->startSession();
        quickSessionWindow* qs = quickSessionWindow::showQuickSession();
        for (const Step& step : c.history) {
            switch (step.kind) {
            case Step::Awake:
                awake(qs, step.minutes * 60);
                timed->eTimer_Action();
                // The clock shows the time measured, ticks or none.
                EXPECT_EQ(qs->StaticText1->text(), timed->etTimeText->text());
                break;
            case Step::Asleep: // no timer ticks
                fakeServices().clock = fakeServices().clock.addSecs(step.minutes * 60);
                break;
            case Step::Suspended:
                fakeServices().suspend(step.minutes * 60);
                break;
            case Step::SetClock:
                fakeServices().correctClock(QDateTime(fakeServices().clock.date(), step.to));
                break;
            case Step::Pause:
                qs->AutoButton2_Action();
                timed->startPause();
                break;
            case Step::Resume:
                qs->AutoButton2_Action();
                timed->endPause();
                break;
            }
        }
        timed->endSession();
        const QStringList projectTold = fakeServices().messageDetails;
        fakeServices().messages.clear();
        fakeServices().messageDetails.clear();
        qs->AutoButton1_Action();
        EXPECT_EQ(qs->StaticText1->text(), sessionMath::clockText(c.minutes * 60));
        EXPECT_EQ(fakeServices().messages.count(QStringLiteral("The computer's clock changed while this session ran.")),
                  c.told ? 1 : 0);
        EXPECT_EQ(fakeServices().messageDetails, projectTold);
        qs->AutoButton1_Action(); // a second Stop tells nothing more
        EXPECT_EQ(fakeServices().messages.size(), c.told ? 1 : 0);

        qs->PopupMenu1->setCurrentIndex(qs->PopupMenu1->findText(target));
        ASSERT_TRUE(qs->PushButton3_Action());
        settle();
        ASSERT_EQ(into->listbox1->ListCount(), 1);
        const auto booked = [](logWindow& w) {
            QStringList cells = sessionCells(w, 0);
            cells << w.listbox1->Cell(0, sessionCol::Time) << w.listbox1->Cell(0, sessionCol::Amount);
            return cells;
        };
        EXPECT_EQ(booked(*into), booked(*timed));
        EXPECT_EQ(booked(*into),
                  (QStringList{platform::sqlDate(start.date()), platform::shortTime(start.time()),
                               QString::fromLatin1(c.endText), QString::fromLatin1(c.pause),
                               QString::number(c.minutes), sessionMath::hmText(c.minutes),
                               QStringLiteral("%1.00").arg(c.minutes)}));
    }
}

TEST(QuickSessionWindow, SessionGoesOnlyToANewProjectAndOnlyOnce)
{
    useDataFolder();
    quickSessionWindow* qs = timedQuickSession(60, 0, 0);
    Globals::gQuickSessionOn = true;
    {
        // A project opened from its file takes nothing.
        logWindow opened;
        EXPECT_EQ(opened.listbox1->ListCount(), 0);
        EXPECT_TRUE(platform::exists<quickSessionWindow>());
    }
    // Closing the quick session drops it: a later new project takes nothing.
    qs->close();
    settle();
    EXPECT_FALSE(Globals::gQuickSessionOn);
    Globals::gQuickSessionOn = true;
    logWindow created;
    EXPECT_FALSE(created.takeQuickSession());
    EXPECT_EQ(created.listbox1->ListCount(), 0);
    EXPECT_FALSE(Globals::gQuickSessionOn);
}

TEST(QuickSessionWindow, MissingProjectFileAddsNothing)
{
    const QString folder = useDataFolder();
    testsupport::writeFile(platform::child(folder, QStringLiteral("Acme - Gone")), "");
    quickSessionWindow* qs = timedQuickSession(60, 0, 0);
    qs->PopupMenu1->setCurrentIndex(qs->PopupMenu1->findText(QStringLiteral("Acme - Gone")));
    QFile::remove(platform::child(folder, QStringLiteral("Acme - Gone")));
    EXPECT_FALSE(qs->PushButton3_Action());
    EXPECT_EQ(fakeServices().messages.size(), 1);
    EXPECT_TRUE(platform::exists<quickSessionWindow>());
    qs->close();
    settle();
}

// ---- row date editor -----------------------------------------------------------

struct DateCase {
    const char* name;
    platform::ListBox* logWindow::*list;
    int keyColumn; // -1: the key column is not written
    int billedColumn;
};

TEST(EditDateWindow, WritesTheRowItWasOpenedForOnEachList)
{
    const DateCase cases[] = {{"listbox1", &logWindow::listbox1, sessionCol::DateKey, sessionCol::Billed},
                              {"exBox", &logWindow::exBox, -1, 6},
                              {"frbox", &logWindow::frbox, 7, 6},
                              {"paymentBox", &logWindow::paymentBox, -1, 6}};
    for (const DateCase& c : cases) {
        logWindow w;
        logWindow other; // activated meanwhile: changes nothing
        platform::ListBox* list = w.*(c.list);
        list->AddRow(QStringList{QStringLiteral("2026-03-01"), QStringLiteral("a")});
        list->AddRow(QStringList{QStringLiteral("2026-03-05"), QStringLiteral("b")});
        list->Cell(1, 7, QStringLiteral("old key"));
        list->Cell(1, 8, QStringLiteral("90"));
        list->Cell(1, 11, QStringLiteral("old key"));
        // The billed word and its box agree, as in a loaded project: the
        // window's deferred check-mark pass may run during the test.
        list->Cell(1, c.billedColumn, QStringLiteral("billed"));
        list->CellCheck(1, 0, true);

        editDateWindow* e = editDateWindow::openFor(&w, list, 1);
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(e->selectedDate(), QDate(2026, 3, 5));
        EXPECT_EQ(e->DateControl1->dateValue(), QDate(2026, 3, 5));
        Module1::gFrontLogWindow = &other;
        // A row inserted above moves the edited row; the editor follows it.
        list->InsertRow(0, QStringLiteral("2026-01-01"));
        e->DateControl1->setDateValue(QDate(2026, 4, 2)); // typed: moves the calendar
        EXPECT_EQ(e->selectedDate(), QDate(2026, 4, 2));
        e->PushButton1_Action();
        settle();
        EXPECT_FALSE(editDateWindow::instance());

        EXPECT_EQ(list->Cell(2, 0), QStringLiteral("2026-04-02")) << c.name;
        EXPECT_EQ(list->Cell(2, 1), QStringLiteral("b"));
        EXPECT_TRUE(list->CellCheck(2, 0)) << c.name;
        EXPECT_EQ(list->Cell(1, 0), QStringLiteral("2026-03-01"));
        if (c.keyColumn == sessionCol::DateKey) {
            const qint64 key = platform::totalSeconds(QDate(2026, 4, 2)) + 90 * 60;
            EXPECT_EQ(list->Cell(2, c.keyColumn), QString::number(key));
        } else if (c.keyColumn >= 0) {
            EXPECT_EQ(list->Cell(2, c.keyColumn),
                      QString::number(platform::totalSeconds(QDate(2026, 4, 2))));
        } else {
            EXPECT_EQ(list->Cell(2, 7), QStringLiteral("old key")) << c.name;
        }
    }
}

TEST(EditDateWindow, WritesNothingWhenTheRowOrWindowIsGoneOrOnCancel)
{
    auto* w = new logWindow;
    w->exBox->AddRow(QStringList{QStringLiteral("2026-03-01")});
    w->exBox->AddRow(QStringList{QStringLiteral("2026-03-02")});

    EXPECT_EQ(editDateWindow::openFor(w, w->exBox, 5), nullptr);
    w->exBox->AddRow(QStringList{QStringLiteral("not a date")});
    EXPECT_EQ(editDateWindow::openFor(w, w->exBox, 2), nullptr);

    editDateWindow* e = editDateWindow::openFor(w, w->exBox, 1);
    ASSERT_NE(e, nullptr);
    // Another date cell re-points the same editor.
    EXPECT_EQ(editDateWindow::openFor(w, w->exBox, 0), e);
    EXPECT_EQ(e->theRow(), 0);
    e->CalendarControl1->setSelectedDate(QDate(2027, 1, 1));
    e->CalendarControl1_DayClicked();
    EXPECT_EQ(e->Timer1->mode(), platform::Timer::Single);
    e->Timer1_Action();
    EXPECT_EQ(e->DateControl1->dateValue(), QDate(2027, 1, 1));
    e->PushButton2_Action();
    settle();
    EXPECT_EQ(w->exBox->Cell(0, 0), QStringLiteral("2026-03-01"));

    e = editDateWindow::openFor(w, w->exBox, 0);
    w->exBox->RemoveRow(0);
    EXPECT_EQ(e->theRow(), -1);
    EXPECT_FALSE(e->writeDate(QDate(2027, 1, 1)));
    EXPECT_EQ(w->exBox->Cell(0, 0), QStringLiteral("2026-03-02"));

    e = editDateWindow::openFor(w, w->exBox, 0);
    ASSERT_NE(e, nullptr);
    delete w;
    EXPECT_FALSE(e->writeDate(QDate(2027, 1, 1)));
    e->PushButton1_Action(); // nothing to write into: closes quietly
    settle();
}

// ---- due date and calendar event -----------------------------------------------

struct DueDateFixture : ::testing::Test {
    QString calendars;
    logWindow w;
    void SetUp() override
    {
        useDataFolder();
        calendars = platform::calendarsFolder();
        ASSERT_TRUE(NewCalendar({QStringLiteral("Work")}));
        ASSERT_TRUE(NewCalendar({QStringLiteral("Home")}));
        w.setWindowTitle(QStringLiteral("Acme - Web"));
    }
    void TearDown() override
    {
        if (iCalWindow* d = platform::existing<iCalWindow>())
            d->close();
        settle();
    }
    QString calendarText(const QString& name)
    {
        return QString::fromUtf8(testsupport::readFile(platform::CalendarStore(calendars).fileOf(name)));
    }
};

TEST_F(DueDateFixture, PopupOffersOnlyRealCalendars)
{
    iCalWindow* d = iCalWindow::openFor(&w);
    EXPECT_EQ(d->EditField1->text(), QStringLiteral("Acme - Web"));
    EXPECT_EQ(d->calendars(), (QStringList{QStringLiteral("Home"), QStringLiteral("Work")}));
    QStringList rows;
    for (int i = 0; i < d->PopupMenu1->count(); ++i)
        rows << d->PopupMenu1->itemText(i);
    EXPECT_EQ(rows, (QStringList{iCalWindow::kSelectCalendar, QString(), QStringLiteral("Home"),
                                 QStringLiteral("Work"), QString(), iCalWindow::kAddCalendar}));
    for (int i = 0; i < d->PopupMenu1->count(); ++i) {
        d->PopupMenu1->blockSignals(true);
        d->PopupMenu1->setCurrentIndex(i);
        d->PopupMenu1->blockSignals(false);
        const bool real = i == 2 || i == 3;
        EXPECT_EQ(d->chosenCalendar().isEmpty(), !real) << i;
    }
}

TEST_F(DueDateFixture, OkWritesTheOpenerAndMakesTheEvent)
{
    logWindow other;
    iCalWindow* d = iCalWindow::openFor(&w);
    Module1::gFrontLogWindow = &other;
    d->CalendarControl1->setSelectedDate(QDate(2026, 12, 24));
    d->CheckBox3->setChecked(true);
    EXPECT_TRUE(d->GroupBox1->isEnabled());
    ASSERT_TRUE(d->selectCalendar(QStringLiteral("work")));
    d->TimeControl1->setTime(QTime(14, 5));
    d->EditField1->setText(QStringLiteral("Acme invoice due"));
    d->eventDesc->setPlainText(QStringLiteral("Send the invoice"));

    EXPECT_TRUE(d->OKBtn_Action());
    settle();
    EXPECT_EQ(w.myDueDate, QStringLiteral("2026-12-24"));
    EXPECT_EQ(w.StaticText68->text(), QStringLiteral("2026-12-24"));
    EXPECT_TRUE(other.myDueDate.isEmpty());
    const QString ics = calendarText(QStringLiteral("Work"));
    EXPECT_TRUE(ics.contains(QStringLiteral("SUMMARY:Acme invoice due"))) << ics.toStdString();
    EXPECT_TRUE(ics.contains(QStringLiteral("20261224T140500"))) << ics.toStdString();
    EXPECT_TRUE(ics.contains(QStringLiteral("Send the invoice")));
    EXPECT_FALSE(calendarText(QStringLiteral("Home")).contains(QStringLiteral("VEVENT")));
    // "Open in Calendar" hands the calendar file to the desktop.
    ASSERT_EQ(fakeServices().openedUrls.size(), 1);
    EXPECT_TRUE(fakeServices().openedUrls.first().toLocalFile().endsWith(QStringLiteral("Work.ics")));
    EXPECT_TRUE(fakeServices().messages.isEmpty());
}

// A title or notes with blanks or tabs around them, and an emptied title,
// still make the event: trimmed, and the emptied title as the project's.
TEST_F(DueDateFixture, TitlesWithBlanksOrNoneMakeTheEvent)
{
    const struct {
        const char* title;
        const char* notes;
        const char* summary;
    } cases[] = {
        {" Acme invoice due ", "\tSend it\t", "Acme invoice due"},
        {"\tAcme invoice due", " ", "Acme invoice due"},
        {"", "Send it", "Acme - Web"},
        {" \t", "", "Acme - Web"},
    };
    for (const auto& c : cases) {
        iCalWindow* d = iCalWindow::openFor(&w);
        d->CheckBox3->setChecked(true);
        d->CheckBox1->setChecked(false);
        ASSERT_TRUE(d->selectCalendar(QStringLiteral("Work")));
        d->CalendarControl1->setSelectedDate(QDate(2026, 12, 24));
        d->EditField1->setText(QString::fromUtf8(c.title));
        d->eventDesc->setPlainText(QString::fromUtf8(c.notes));
        EXPECT_TRUE(d->OKBtn_Action()) << c.title;
        settle();
        EXPECT_TRUE(fakeServices().messages.isEmpty()) << c.title << ": " << fakeServices().messages.join(u'|').toStdString();
        fakeServices().messages.clear();
        EXPECT_TRUE(calendarText(QStringLiteral("Work")).contains(QStringLiteral("SUMMARY:") + QString::fromUtf8(c.summary) + QStringLiteral("\r\n")))
            << c.title;
    }
    EXPECT_EQ(calendarText(QStringLiteral("Work")).count(QStringLiteral("BEGIN:VEVENT")), int(std::size(cases)));
}

TEST_F(DueDateFixture, NoDueDateAsksForNoEvent)
{
    w.myDueDate = QStringLiteral("2026-12-01");
    w.StaticText68->setText(QStringLiteral("2026-12-01"));
    iCalWindow* d = iCalWindow::openFor(&w);
    EXPECT_EQ(d->CalendarControl1->selectedDate(), QDate(2026, 12, 1));
    d->CheckBox3->setChecked(true);
    d->selectCalendar(QStringLiteral("Work"));
    d->CheckBox2->setChecked(true);
    EXPECT_TRUE(d->OKBtn_Action());
    EXPECT_TRUE(w.myDueDate.isEmpty());
    EXPECT_EQ(w.StaticText68->text(), QStringLiteral("Click to set"));
    EXPECT_FALSE(calendarText(QStringLiteral("Work")).contains(QStringLiteral("VEVENT")));
}

TEST_F(DueDateFixture, EventWithoutCalendarIsRefusedBeforeAnythingChanges)
{
    iCalWindow* d = iCalWindow::openFor(&w);
    d->CheckBox3->setChecked(true);
    EXPECT_FALSE(d->OKBtn_Action());
    EXPECT_EQ(fakeServices().messages, QStringList{QStringLiteral("Please select a calendar for the event.")});
    EXPECT_TRUE(w.myDueDate.isEmpty());
    EXPECT_TRUE(platform::exists<iCalWindow>());
    // Without the event box the due date alone is set.
    d->CheckBox3->setChecked(false);
    d->CalendarControl1->setSelectedDate(QDate(2027, 2, 1));
    EXPECT_TRUE(d->OKBtn_Action());
    EXPECT_EQ(w.myDueDate, QStringLiteral("2027-02-01"));
}

TEST_F(DueDateFixture, FailingBridgeIsReportedAndTheWindowStays)
{
    iCalWindow* d = iCalWindow::openFor(&w);
    d->CheckBox3->setChecked(true);
    d->CheckBox1->setChecked(false);
    ASSERT_TRUE(d->selectCalendar(QStringLiteral("Work")));
    QFile::remove(platform::CalendarStore(calendars).fileOf(QStringLiteral("Work")));
    d->CalendarControl1->setSelectedDate(QDate(2026, 12, 24));
    EXPECT_FALSE(d->OKBtn_Action());
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_EQ(fakeServices().messages.first(), QStringLiteral("The calendar event could not be created."));
    EXPECT_TRUE(platform::exists<iCalWindow>());
    EXPECT_EQ(w.myDueDate, QStringLiteral("2026-12-24")); // saved before the event was asked for
}

TEST_F(DueDateFixture, NewCalendarIsCreatedAndSelected)
{
    iCalWindow* d = iCalWindow::openFor(&w);
    newCalendarWindow* n = newCalendarWindow::openFor(d);
    EXPECT_FALSE(n->BevelButton1->isEnabled());
    n->EditField1->setText(QStringLiteral("Clients"));
    EXPECT_TRUE(n->BevelButton1->isEnabled());
    EXPECT_TRUE(n->BevelButton1_Action());
    settle();
    EXPECT_EQ(d->chosenCalendar(), QStringLiteral("Clients"));
    EXPECT_EQ(d->calendars().size(), 3);

    // A refused name is reported; the window stays and the popup is unchanged.
    n = newCalendarWindow::openFor(d);
    n->EditField1->setText(QStringLiteral("A,B"));
    EXPECT_FALSE(n->BevelButton1_Action());
    EXPECT_EQ(fakeServices().messages.size(), 1);
    EXPECT_EQ(d->calendars().size(), 3);
    n->BevelButton2_Action();
    settle();
}

// ---- regular items -------------------------------------------------------------

TEST(RegularItemsWindows, ExpensesLoadEditApplyAndSave)
{
    const QString folder = useDataFolder();
    testsupport::writeFile(platform::child(folder, sideFiles::kRegularExpensesFile),
                           "Parking@#@7.5@#@8@#@0.60@#@8.10\n");
    logWindow w;
    logWindow other;
    regExpensesWindow* r = regExpensesWindow::openFor(&w);
    Module1::gFrontLogWindow = &other;
    ASSERT_EQ(r->ListBox1->ListCount(), 1);
    EXPECT_FALSE(r->applySelected()); // nothing selected
    r->ListBox1->ListIndex(0);
    ASSERT_TRUE(r->applySelected());
    ASSERT_EQ(w.exBox->ListCount(), 1);
    EXPECT_EQ(other.exBox->ListCount(), 0);
    EXPECT_EQ(w.exBox->Cell(0, 0), QStringLiteral("2026-12-13"));
    EXPECT_EQ(w.exBox->Cell(0, 2), QStringLiteral("7.50")); // priced as a typed expense
    EXPECT_EQ(w.exBox->Cell(0, 5), QStringLiteral("8.10"));

    r->addBtn_Action();
    r->ListBox1->EndEdit(true);
    r->ListBox1->Cell(1, 1, QStringLiteral("-12,50"));
    r->ListBox1->Cell(1, 2, QStringLiteral("10"));
    r->ListBox1_CellLostFocus(1, 1);
    EXPECT_EQ(r->items().value(1), (QStringList{QStringLiteral("Expense Item"), QStringLiteral("-12.50"),
                                                QStringLiteral("10"), QStringLiteral("-1.25"),
                                                QStringLiteral("-13.75")}));
    r->PushButton1_Action();
    settle();
    EXPECT_FALSE(platform::exists<regExpensesWindow>());
    EXPECT_EQ(sideFiles::readRegularItems(folder, sideFiles::kRegularExpensesFile, 5).size(), 2);
}

// Another computer saves the list while the window is open here: what it
// added stays beside what was changed here, and the list shows it.
TEST(RegularItemsWindows, WhatAnotherComputerSavedMeanwhileStays)
{
    const QString folder = useDataFolder();
    const QString parking = QStringLiteral("Parking@#@7.50@#@8@#@0.60@#@8.10");
    const QString fuel = QStringLiteral("Fuel@#@40.00@#@0@#@0.00@#@40.00");
    const QString tolls = QStringLiteral("Tolls@#@3.00@#@0@#@0.00@#@3.00");
    testsupport::writeFile(platform::child(folder, sideFiles::kRegularExpensesFile),
                           (parking + u'\n' + fuel + u'\n').toUtf8());
    logWindow w;
    regExpensesWindow* r = regExpensesWindow::openFor(&w);
    ASSERT_EQ(r->ListBox1->ListCount(), 2);
    r->ListBox1->ListIndex(0);
    r->delBtn_Action(); // Parking goes here
    // Meanwhile the other computer adds Tolls.
    ASSERT_TRUE(sideFiles::writeRegularItems(
        folder, sideFiles::kRegularExpensesFile,
        {sideFiles::parseRegularItemLine(parking, 5), sideFiles::parseRegularItemLine(fuel, 5),
         sideFiles::parseRegularItemLine(tolls, 5)}));
    ASSERT_TRUE(r->saveItems());
    EXPECT_EQ(platform::readLines(platform::child(folder, sideFiles::kRegularExpensesFile)),
              (QStringList{fuel, tolls}));
    ASSERT_EQ(r->ListBox1->ListCount(), 2);
    EXPECT_EQ(r->ListBox1->Cell(1, 0), QStringLiteral("Tolls"));
    r->close();
    settle();
}

// An item renamed in the window is still that item when another computer
// changed its amount, whichever saves first: one item, the new name and the
// other's amount; renamed again after the save, still one.
TEST(RegularItemsWindows, AnItemRenamedHereAndChangedElsewhereIsOneItem)
{
    const QStringList fuel{"Fuel", "40.00", "0", "0.00", "40.00"};
    const QStringList fuel45{"Fuel", "45.00", "0", "0.00", "45.00"};
    const QStringList parking{"Parking", "7.50", "8", "0.60", "8.10"};
    for (const bool thereFirst : {true, false}) {
        SCOPED_TRACE(thereFirst ? "the other computer saving first" : "this window saving first");
        const QString folder = useDataFolder();
        ASSERT_TRUE(sideFiles::writeRegularItems(folder, sideFiles::kRegularExpensesFile, {parking, fuel}));
        logWindow w;
        regExpensesWindow* r = regExpensesWindow::openFor(&w);
        ASSERT_EQ(r->ListBox1->ListCount(), 2);
        r->ListBox1->Cell(1, 0, QStringLiteral("Fuel (car)"));
        const auto elsewhere = [&] {
            ASSERT_TRUE(sideFiles::saveRegularItems(folder, sideFiles::kRegularExpensesFile, 5, {parking, fuel},
                                                    {parking, fuel45}, {parking, fuel}));
        };
        if (thereFirst)
            elsewhere();
        ASSERT_TRUE(r->saveItems());
        if (!thereFirst)
            elsewhere();
        const QList<QStringList> one{parking, {"Fuel (car)", "45.00", "0", "0.00", "45.00"}};
        EXPECT_EQ(sideFiles::readRegularItems(folder, sideFiles::kRegularExpensesFile, 5), one);
        // Renamed once more here after its save: the item it was saved as.
        r->ListBox1->Cell(1, 0, QStringLiteral("Fuel (van)"));
        ASSERT_TRUE(r->saveItems());
        const QList<QStringList> again{parking, {"Fuel (van)", "45.00", "0", "0.00", "45.00"}};
        EXPECT_EQ(sideFiles::readRegularItems(folder, sideFiles::kRegularExpensesFile, 5), again);
        r->close();
        settle();
    }
}

TEST(RegularItemsWindows, FlatRateAndSessionsApplyToTheirOpener)
{
    const QString folder = useDataFolder();
    testsupport::writeFile(platform::child(folder, sideFiles::kRegularFlatRateFile), "Logo@#@-40\n");
    testsupport::writeFile(platform::child(folder, sideFiles::kRegularDescriptionsFile), "Design@#@72,5\n");
    logWindow w;
    logWindow other;
    regularFlatRateWindow* f = regularFlatRateWindow::openFor(&w);
    Module1::gFrontLogWindow = &other;
    f->ListBox1->ListIndex(0);
    ASSERT_TRUE(f->applySelected());
    ASSERT_EQ(w.frbox->ListCount(), 1);
    EXPECT_EQ(w.frbox->Cell(0, 2), QStringLiteral("-40.00"));
    EXPECT_EQ(w.frbox->Cell(0, 5), QStringLiteral("-40.00"));
    EXPECT_EQ(w.frbox->Cell(0, 7), QString::number(platform::totalSeconds(QDate(2026, 12, 13))));
    f->close();

    w.listbox1->AddRow(QStringList{QStringLiteral("2026-12-13"), QStringLiteral("9:00 AM")});
    w.listbox1->AddRow(QStringList{QStringLiteral("2026-12-13"), QStringLiteral("10:00 AM")});
    w.listbox1->ListIndex(1);
    other.listbox1->AddRow(QStringList{QStringLiteral("2026-12-13")});
    other.listbox1->ListIndex(0);
    regularSessions* s = regularSessions::openFor(&w);
    s->ListBox1->ListIndex(0);
    ASSERT_TRUE(s->applySelected());
    EXPECT_EQ(w.listbox1->Cell(1, sessionCol::Description), QStringLiteral("Design"));
    EXPECT_EQ(w.listbox1->Cell(1, sessionCol::Rate), QStringLiteral("72.50"));
    EXPECT_TRUE(w.listbox1->Cell(0, sessionCol::Description).isEmpty());
    EXPECT_TRUE(other.listbox1->Cell(0, sessionCol::Description).isEmpty());
    w.listbox1->ListIndex(-1);
    EXPECT_FALSE(s->applySelected());
    s->close();
    settle();
}

// A regular session's rate is read as the session's Rate cell reads it:
// typed, a rate below 0 or letters are refused and the rate before stays;
// an empty rate is the rate of the project it is applied to. A stored rate
// the cell would refuse (a file of an older version) is never applied.
TEST(RegularItemsWindows, ASessionDescriptionsRateIsReadAsTheRateCellReadsIt)
{
    const QString folder = useDataFolder();
    testsupport::writeFile(platform::child(folder, sideFiles::kRegularDescriptionsFile),
                           "Design@#@72.50\nCall@#@\nRefund@#@-5.00\n");
    logWindow w;
    w.Editfield1->setText(QStringLiteral("80.00"));
    w.listbox1->AddRow(QStringList{QStringLiteral("2026-12-13"), QStringLiteral("9:00 AM"), QStringLiteral("10:00 AM"),
                                   QStringLiteral("0"), QString(), QStringLiteral("60.00")});
    w.listbox1->ListIndex(0);
    regularSessions* s = regularSessions::openFor(&w);
    ASSERT_EQ(s->ListBox1->ListCount(), 3);

    const struct {
        const char *typed, *kept;
        bool told;
    } typed[] = {{"-5", "72.50", true}, {"abc", "72.50", true}, {"1,000", "72.50", true},
                 {"45,5", "45.50", false}, {"", "", false}};
    for (const auto& t : typed) {
        fakeServices().messages.clear();
        s->ListBox1->Cell(0, 1, QStringLiteral("72.50"));
        s->ListBox1->EditCell(0, 1);
        s->ListBox1->ActiveCell()->setText(QString::fromLatin1(t.typed));
        s->ListBox1->EndEdit(true);
        EXPECT_EQ(s->ListBox1->Cell(0, 1), QString::fromLatin1(t.kept)) << t.typed;
        EXPECT_EQ(fakeServices().messages.size(), t.told ? 1 : 0) << t.typed;
    }
    // Written with the project's own currency, taken as its Rate cell takes
    // it (a currency the amount reader does not skip by itself).
    w.myCurrency = QStringLiteral("Fr.");
    fakeServices().messages.clear();
    w.listbox1->Cell(0, sessionCol::Rate, QStringLiteral("Fr. 45"));
    w.listbox1_CellLostFocus(0, sessionCol::Rate);
    EXPECT_EQ(w.listbox1->Cell(0, sessionCol::Rate), QStringLiteral("45.00"));
    s->ListBox1->EditCell(0, 1);
    s->ListBox1->ActiveCell()->setText(QStringLiteral("Fr. 45"));
    s->ListBox1->EndEdit(true);
    EXPECT_EQ(s->ListBox1->Cell(0, 1), QStringLiteral("45.00"));
    EXPECT_TRUE(fakeServices().messages.isEmpty()) << fakeServices().messages.join(" | ").toStdString();
    w.myCurrency.clear();

    // Applied: an empty rate is the project's; a refused one changes nothing.
    s->ListBox1->ListIndex(1);
    ASSERT_TRUE(s->applySelected());
    EXPECT_EQ(w.listbox1->Cell(0, sessionCol::Description), QStringLiteral("Call"));
    EXPECT_EQ(w.listbox1->Cell(0, sessionCol::Rate), QStringLiteral("80.00"));
    fakeServices().messages.clear();
    s->ListBox1->ListIndex(2);
    EXPECT_FALSE(s->applySelected());
    EXPECT_EQ(fakeServices().messages.size(), 1);
    EXPECT_EQ(w.listbox1->Cell(0, sessionCol::Description), QStringLiteral("Call"));
    EXPECT_EQ(w.listbox1->Cell(0, sessionCol::Rate), QStringLiteral("80.00"));
    s->close();
    settle();
}

TEST(RegularItemsWindows, FailedSaveIsReportedAndKeepsTheWindow)
{
    const QString base = testsupport::makeTempFolder(QStringLiteral("side"));
    PrefsModule::gDataFolder = platform::child(base, QStringLiteral("a file"));
    testsupport::writeFile(PrefsModule::gDataFolder, "x");
    logWindow w;
    regularSessions* s = regularSessions::openFor(&w);
    s->addBtn_Action();
    s->ListBox1->EndEdit(true);
    s->PushButton1_Action();
    settle();
    EXPECT_EQ(fakeServices().messages.size(), 1);
    EXPECT_TRUE(platform::exists<regularSessions>());
    EXPECT_EQ(s->ListBox1->ListCount(), 1);
    // Nor does it close before the data folder is rewritten: the action
    // that asked stops.
    EXPECT_FALSE(sidewindows::closeDataWindows());
    settle();
    EXPECT_EQ(fakeServices().messages.size(), 2);
    ASSERT_TRUE(platform::exists<regularSessions>());
    EXPECT_EQ(s->ListBox1->ListCount(), 1);
    s->close();
    settle();
}

// Texts typed as an amount, a tax percent or a rate into the regular items
// windows are read as the project window reads them typed into its lists:
// what it refuses is refused with its message, the cell keeping the text
// it had; what it takes is taken. An item stored with a figure that does
// not read (a file written by hand) reaches no project row.
TEST(RegularItemsWindows, FiguresAreRefusedAsTheProjectWindowRefusesThem)
{
    const QString folder = useDataFolder();
    logWindow w;
    w.exBox->AddRow(QStringList{QStringLiteral("2026-12-13"), QStringLiteral("Taxi"), QStringLiteral("5.00")});
    // Types into a cell as the user does; what the user is told.
    const auto typeInto = [](platform::ListBox* list, int column, const QString& text) {
        fakeServices().messages.clear();
        fakeServices().messageDetails.clear();
        list->EditCell(0, column);
        list->ActiveCell()->setText(text);
        list->EndEdit(true);
        return fakeServices().messages + fakeServices().messageDetails;
    };
    regExpensesWindow* expenses = regExpensesWindow::openFor(&w);
    regularFlatRateWindow* flatRates = regularFlatRateWindow::openFor(&w);
    regularSessions* descriptions = regularSessions::openFor(&w);
    const struct {
        RegularItemsWindow* window;
        int column;
        const char* name;
    } cells[] = {{expenses, 1, "expense amount"},
                 {expenses, 2, "expense tax %"},
                 {flatRates, 1, "flat-rate amount"}};
    for (RegularItemsWindow* r : {static_cast<RegularItemsWindow*>(expenses), static_cast<RegularItemsWindow*>(flatRates),
                                  static_cast<RegularItemsWindow*>(descriptions)}) {
        r->addBtn_Action();
        r->ListBox1->EndEdit(true);
    }

    const struct {
        const char* typed;
        bool refused;
    } texts[] = {{"1O.50", true}, {"2OO", true},  {"abc", true},      {"12abc", true}, {"7,5x", true},
                 {"4x5", true},   {"", false},     {"$12", false},     {"-5", false},   {"1.234,56", false},
                 {"1,250", true}, {"$1,500", true}, {"12.500", true}, {"1,250.00", false}, {"45,5", false},
                 {"12.50", false}, {"12,50", false}};
    // A session description's rate is read as the session's Rate cell
    // reads one: the same refusals (a rate below 0 among them) and the same
    // message; an empty one stays empty, the rate of the project it goes to.
    w.listbox1->AddRow(QStringList{QStringLiteral("2026-12-13"), QStringLiteral("9:00 AM"),
                                   QStringLiteral("10:00 AM"), QStringLiteral("0"), QString(),
                                   QStringLiteral("1:00"), QStringLiteral("60"), QStringLiteral("60.00")});
    for (const auto& t : texts) {
        const QString typed = QString::fromUtf8(t.typed);
        SCOPED_TRACE(std::string("session rate ") + t.typed);
        w.listbox1->Cell(0, sessionCol::Rate, QStringLiteral("60.00"));
        const QStringList told = typeInto(w.listbox1, sessionCol::Rate, typed);
        descriptions->ListBox1->Cell(0, 1, QStringLiteral("3"));
        EXPECT_EQ(typeInto(descriptions->ListBox1, 1, typed), told);
        const QString kept = descriptions->ListBox1->Cell(0, 1);
        if (!told.isEmpty())
            EXPECT_EQ(kept, QStringLiteral("3"));
        else if (!typed.isEmpty())
            EXPECT_EQ(kept, w.listbox1->Cell(0, sessionCol::Rate));
        else
            EXPECT_EQ(kept, QString());
    }
    w.listbox1->RemoveRow(0);
    for (const auto& t : texts) {
        const QString typed = QString::fromUtf8(t.typed);
        w.exBox->Cell(0, itemCol::Amount, QStringLiteral("5.00"));
        const QStringList told = typeInto(w.exBox, itemCol::Amount, typed);
        EXPECT_EQ(told.isEmpty(), !t.refused) << t.typed;
        // A tax percentage is read as the Tax % cell reads one.
        w.exBox->Cell(0, itemCol::TaxPercent, QStringLiteral("0"));
        const QStringList toldPercent = typeInto(w.exBox, itemCol::TaxPercent, typed);
        for (const auto& c : cells) {
            SCOPED_TRACE(std::string(c.name) + " " + t.typed);
            const bool percent = c.window == expenses && c.column == 2;
            const QStringList cellTold = percent ? toldPercent : told;
            c.window->ListBox1->Cell(0, c.column, QStringLiteral("3"));
            EXPECT_EQ(typeInto(c.window->ListBox1, c.column, typed), cellTold);
            const QString kept = c.window->ListBox1->Cell(0, c.column);
            const auto read = [percent](const QString& text) {
                return percent ? platform::readTypedPercent(text).value : platform::readTypedAmount(text).value;
            };
            if (!cellTold.isEmpty())
                EXPECT_EQ(kept, QStringLiteral("3"));
            else
                EXPECT_EQ(read(kept), read(typed)) << kept.toStdString();
        }
    }

    // Nothing refused was kept: the lists hold figures that read, and so
    // do the files "OK" writes.
    for (const auto& c : cells)
        EXPECT_TRUE(platform::readTypedAmount(c.window->ListBox1->Cell(0, c.column)).value) << c.name;
    expenses->PushButton1_Action();
    flatRates->PushButton1_Action();
    descriptions->PushButton1_Action();
    settle();
    EXPECT_EQ(sideFiles::readRegularItems(folder, sideFiles::kRegularExpensesFile, 5).value(0),
              (QStringList{QStringLiteral("Expense Item"), QStringLiteral("12.50"), QStringLiteral("12.5"),
                           QStringLiteral("1.56"), QStringLiteral("14.06")}));

    // Items stored by hand with figures that do not read are not applied.
    testsupport::writeFile(platform::child(folder, sideFiles::kRegularExpensesFile),
                           "Parking@#@12abc@#@8\nTaxi@#@10@#@7,5x\n");
    testsupport::writeFile(platform::child(folder, sideFiles::kRegularFlatRateFile), "Logo@#@2OO\n");
    w.listbox1->AddRow(QStringList{QStringLiteral("2026-12-13"), QStringLiteral("9:00 AM"),
                                   QStringLiteral("10:00 AM"), QStringLiteral("0"), QString(),
                                   QStringLiteral("60.00")});
    w.listbox1->ListIndex(0);
    testsupport::writeFile(platform::child(folder, sideFiles::kRegularDescriptionsFile), "Design@#@abc\n");
    expenses = regExpensesWindow::openFor(&w);
    flatRates = regularFlatRateWindow::openFor(&w);
    descriptions = regularSessions::openFor(&w);
    fakeServices().messages.clear();
    for (RegularItemsWindow* r : {static_cast<RegularItemsWindow*>(expenses), static_cast<RegularItemsWindow*>(flatRates),
                                  static_cast<RegularItemsWindow*>(descriptions)}) {
        for (int row = 0; row < r->ListBox1->ListCount(); ++row) {
            r->ListBox1->ListIndex(row);
            EXPECT_FALSE(r->applySelected()) << row;
        }
    }
    EXPECT_EQ(fakeServices().messages.size(), 4);
    EXPECT_EQ(w.exBox->ListCount(), 1);
    EXPECT_EQ(w.frbox->ListCount(), 0);
    EXPECT_EQ(w.listbox1->Cell(0, sessionCol::Rate), QStringLiteral("60.00"));
    // Editing another cell of such an item does not read its figure as
    // the number it begins with.
    expenses->ListBox1->Cell(0, 0, QStringLiteral("Parking lot"));
    expenses->ListBox1_CellLostFocus(0, 0);
    flatRates->ListBox1_CellLostFocus(0, 0);
    EXPECT_EQ(expenses->ListBox1->Cell(0, 1), QStringLiteral("12abc"));
    EXPECT_EQ(flatRates->ListBox1->Cell(0, 1), QStringLiteral("2OO"));
}

// A regular item typed with the project's currency in front ("Fr.12.50" in
// a project in Fr.) is stored and totalled as the project window reads its
// cells: 12.50, where it was stored as 0.12 ("Fr. 12.50" as 0.00) after
// the window had taken it. Applied, it charges what the list showed.
TEST(RegularItemsWindows, AFigureTypedWithTheProjectsCurrencyIsStoredAsTheProjectWindowReadsIt)
{
    const QString folder = useDataFolder();
    logWindow w;
    w.myCurrency = QStringLiteral("Fr.");
    regularFlatRateWindow* flatRates = regularFlatRateWindow::openFor(&w);
    regExpensesWindow* expenses = regExpensesWindow::openFor(&w);
    for (RegularItemsWindow* r : {static_cast<RegularItemsWindow*>(flatRates), static_cast<RegularItemsWindow*>(expenses)}) {
        r->addBtn_Action();
        r->ListBox1->EndEdit(true);
    }
    const auto type = [](RegularItemsWindow* r, int column, const char* text) {
        r->ListBox1->EditCell(0, column);
        r->ListBox1->ActiveCell()->setText(QString::fromLatin1(text));
        r->ListBox1->EndEdit(true);
    };
    fakeServices().messages.clear();
    for (const char* typed : {"Fr.12.50", "Fr. 12.50", "fr.12,50", "12.50"}) {
        type(flatRates, 1, typed);
        EXPECT_EQ(flatRates->ListBox1->Cell(0, 1), QStringLiteral("12.50")) << typed;
        type(expenses, 1, typed);
        type(expenses, 2, "10");
        EXPECT_EQ(expenses->ListBox1->Cell(0, 1), QStringLiteral("12.50")) << typed;
        EXPECT_EQ(expenses->ListBox1->Cell(0, 3), QStringLiteral("1.25")) << typed;
        EXPECT_EQ(expenses->ListBox1->Cell(0, 4), QStringLiteral("13.75")) << typed;
    }
    EXPECT_TRUE(fakeServices().messages.isEmpty()) << fakeServices().messages.join(" | ").toStdString();
    // Another currency, or the currency alone, is refused as the window's
    // cells refuse it; the figure stays.
    for (const char* typed : {"Fr.", "Fr. 1,250"}) {
        fakeServices().messages.clear();
        type(flatRates, 1, typed);
        EXPECT_EQ(fakeServices().messages.size(), 1) << typed;
        EXPECT_EQ(flatRates->ListBox1->Cell(0, 1), QStringLiteral("12.50")) << typed;
    }

    flatRates->ListBox1->ListIndex(0);
    ASSERT_TRUE(flatRates->applySelected());
    expenses->ListBox1->ListIndex(0);
    ASSERT_TRUE(expenses->applySelected());
    EXPECT_EQ(w.frbox->Cell(0, itemCol::Amount), QStringLiteral("12.50"));
    EXPECT_EQ(w.totalFrFld->text(), QStringLiteral("12.50"));
    EXPECT_EQ(w.exBox->Cell(0, itemCol::Total), QStringLiteral("13.75"));
    EXPECT_EQ(w.totalExFld->text(), QStringLiteral("13.75"));

    flatRates->PushButton1_Action();
    expenses->PushButton1_Action();
    settle();
    EXPECT_EQ(sideFiles::readRegularItems(folder, sideFiles::kRegularFlatRateFile, 2).value(0).value(1),
              QStringLiteral("12.50"));
    EXPECT_EQ(sideFiles::readRegularItems(folder, sideFiles::kRegularExpensesFile, 5).value(0),
              (QStringList{QStringLiteral("Expense Item"), QStringLiteral("12.50"), QStringLiteral("10"),
                           QStringLiteral("1.25"), QStringLiteral("13.75")}));
}

// Closing a regular items window by its close box keeps what was typed, an
// edit still open included, as "OK" does; one whose list cannot be saved
// stays open.
TEST(RegularItemsWindows, ClosingKeepsWhatWasTyped)
{
    const QString folder = useDataFolder();
    logWindow w;
    // Kept hidden: its opening would show it at whichever turn of the loop
    // comes 100 ms on, by the machine's load, and a shown window saves at
    // each deactivation, telling of it where the data folder is a file.
    w.SetChecksTimer->setMode(platform::Timer::Off);
    const auto typeAndClose = [&](RegularItemsWindow* r) {
        r->addBtn_Action();
        r->ListBox1->ActiveCell()->setText(QStringLiteral("Lunch"));
        r->ListBox1->EndEdit(true);
        r->ListBox1->EditCell(r->ListBox1->LastIndex(), 1);
        r->ListBox1->ActiveCell()->setText(QStringLiteral("12,5")); // still being typed
        EXPECT_TRUE(r->close());
        settle();
    };
    typeAndClose(regExpensesWindow::openFor(&w));
    typeAndClose(regularFlatRateWindow::openFor(&w));
    typeAndClose(regularSessions::openFor(&w));
    EXPECT_FALSE(platform::exists<regExpensesWindow>());
    EXPECT_FALSE(platform::exists<regularFlatRateWindow>());
    EXPECT_FALSE(platform::exists<regularSessions>());
    EXPECT_TRUE(fakeServices().messages.isEmpty());
    EXPECT_EQ(sideFiles::readRegularItems(folder, sideFiles::kRegularExpensesFile, 5),
              (QList<QStringList>{{QStringLiteral("Lunch"), QStringLiteral("12.50"), QString(), QStringLiteral("0.00"),
                                   QStringLiteral("12.50")}}));
    for (const QString& file : {sideFiles::kRegularFlatRateFile, sideFiles::kRegularDescriptionsFile})
        EXPECT_EQ(sideFiles::readRegularItems(folder, file, 2),
                  (QList<QStringList>{{QStringLiteral("Lunch"), QStringLiteral("12.50")}}))
            << file.toStdString();

    // A window opened and closed again changes no file.
    const QString expensesFile = platform::child(folder, sideFiles::kRegularExpensesFile);
    const qint64 old = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC).toMSecsSinceEpoch();
    ASSERT_TRUE(platform::setModified(expensesFile, old));
    EXPECT_TRUE(regExpensesWindow::openFor(&w)->close());
    EXPECT_EQ(platform::itemInfo(expensesFile).modified, old);

    // Where the list cannot be saved the user is told and the window stays.
    PrefsModule::gDataFolder = platform::child(folder, QStringLiteral("a file"));
    testsupport::writeFile(PrefsModule::gDataFolder, "x");
    regularFlatRateWindow* f = regularFlatRateWindow::openFor(&w);
    f->addBtn_Action();
    f->ListBox1->EndEdit(true);
    EXPECT_FALSE(f->close());
    settle();
    EXPECT_EQ(fakeServices().messages.size(), 1);
    ASSERT_TRUE(platform::exists<regularFlatRateWindow>());
    EXPECT_EQ(f->ListBox1->ListCount(), 1);
    PrefsModule::gDataFolder = folder;
    EXPECT_TRUE(f->close());
}

// ---- categories, expenses, links -----------------------------------------------

TEST(CategoriesEditor, SavesForItsWindowAndReportsAFailedWrite)
{
    const QString folder = useDataFolder();
    logWindow w;
    w.CategoryPop->clear();
    w.CategoryPop->addItems({QStringLiteral("Category"), QString(), QStringLiteral("Design"), QString(),
                             QStringLiteral("Edit...")});
    categorysWindow* c = categorysWindow::openFor(&w);
    EXPECT_EQ(c->names(), QStringList{QStringLiteral("Design")});
    c->PushButton1_Action();
    c->categoryBox->ActiveCell()->setText(QStringLiteral("Meetings "));
    c->categoryBox->EndEdit(true);

    const QString saved = PrefsModule::gDataFolder;
    PrefsModule::gDataFolder = folder + QStringLiteral("/missing");
    EXPECT_FALSE(c->PushButton3_Action());
    EXPECT_EQ(fakeServices().messages.size(), 1);
    EXPECT_TRUE(platform::exists<categorysWindow>());
    EXPECT_EQ(w.CategoryTimer->mode(), platform::Timer::Off);

    PrefsModule::gDataFolder = saved;
    EXPECT_TRUE(c->PushButton3_Action());
    // Looked at before the loop turns: a loaded machine may let the
    // timer's 100 ms pass within any turn, and it then fires.
    EXPECT_EQ(w.CategoryTimer->mode(), platform::Timer::Single);
    settle();
    EXPECT_EQ(testsupport::readFile(platform::child(folder, sideFiles::kCategoriesFile)),
              QByteArray("Design\nMeetings \n"));
}

// Another computer adds a category and removes one while the editor is
// open here: Save here keeps its changes beside the name added here.
TEST(CategoriesEditor, CategoriesChangedOnAnotherComputerMeanwhileStay)
{
    const QString folder = useDataFolder();
    const QString file = platform::child(folder, sideFiles::kCategoriesFile);
    testsupport::writeFile(file, "Design\nTravel\n");
    logWindow w;
    w.loadCategories();
    categorysWindow* c = categorysWindow::openFor(&w);
    c->PushButton1_Action();
    c->categoryBox->ActiveCell()->setText(QStringLiteral("Support"));
    c->categoryBox->EndEdit(true);
    ASSERT_TRUE(sideFiles::writeCategories(folder, {QStringLiteral("Design"), QStringLiteral("Meetings")}));
    ASSERT_TRUE(c->PushButton3_Action());
    settle();
    EXPECT_EQ(testsupport::readFile(file), QByteArray("Design\nMeetings\nSupport\n"));
}

// The categories offered and kept are each one name: a name typed twice (in
// any letter case) is kept once, in its first spelling, and rows left
// empty or blank are dropped, by the editor and by a file written so.
TEST(CategoriesEditor, KeepsEachNameOnceAndNoEmptyOnes)
{
    const QString folder = useDataFolder();
    logWindow w;
    w.loadCategories();
    categorysWindow* c = categorysWindow::openFor(&w);
    for (const char* typed : {"Design", "Meetings", "", "design", "  ", "Design", "Travel"}) {
        c->PushButton1_Action();
        c->categoryBox->ActiveCell()->setText(QString::fromUtf8(typed));
        c->categoryBox->EndEdit(true);
    }
    ASSERT_TRUE(c->PushButton3_Action());
    settle();
    EXPECT_EQ(testsupport::readFile(platform::child(folder, sideFiles::kCategoriesFile)),
              QByteArray("Design\nMeetings\nTravel\n"));
    // The popup's entries as the window loads them from the file.
    const auto loadedPopup = [&w] {
        w.loadCategories();
        QStringList popup;
        for (int i = 0; i < w.CategoryPop->count(); ++i)
            popup << w.CategoryPop->itemText(i);
        return popup;
    };
    EXPECT_EQ(loadedPopup(), (QStringList{QStringLiteral("Category"), QString(), QStringLiteral("Design"),
                                          QStringLiteral("Meetings"), QStringLiteral("Travel"), QString(),
                                          QStringLiteral("Edit...")}));

    // A file that holds them (written by an older version or by hand).
    testsupport::writeFile(platform::child(folder, sideFiles::kCategoriesFile), "Design\n \nDESIGN\n\nMeetings\n");
    EXPECT_EQ(loadedPopup(), (QStringList{QStringLiteral("Category"), QString(), QStringLiteral("Design"),
                                          QStringLiteral("Meetings"), QString(), QStringLiteral("Edit...")}));
}

// A category renamed in the editor is the category it was shown as: its
// spelling corrected on another computer meanwhile does not bring it back
// beside the new name.
TEST(CategoriesEditor, ACategoryRenamedHereStaysOneCategory)
{
    const QString folder = useDataFolder();
    const QString file = platform::child(folder, sideFiles::kCategoriesFile);
    testsupport::writeFile(file, "Design\nMeetings\n");
    logWindow w;
    w.loadCategories();
    categorysWindow* c = categorysWindow::openFor(&w);
    ASSERT_EQ(c->categoryBox->ListCount(), 2);
    c->categoryBox->Cell(0, 0, QStringLiteral("Design work"));
    testsupport::writeFile(file, "design\nMeetings\n");
    ASSERT_TRUE(c->PushButton3_Action());
    settle();
    EXPECT_EQ(testsupport::readFile(file), QByteArray("Design work\nMeetings\n"));
}

// Pictures of the categories popup and the regular items windows, to look
// at: every text whole.
TEST(SideWindowsShots, Screenshot)
{
    const QByteArray shots = qgetenv("HV_FORM_SHOTS");
    if (shots.isEmpty())
        GTEST_SKIP() << "set HV_FORM_SHOTS to a folder to save pictures of the windows";
    const QString folder = useDataFolder();
    testsupport::writeFile(platform::child(folder, sideFiles::kCategoriesFile), "Design\n \ndesign\nMeetings\n");
    testsupport::writeFile(platform::child(folder, sideFiles::kRegularExpensesFile),
                           "Parking@#@7.50@#@8@#@0.60@#@8.10\nTaxi to the airport@#@42.00@#@7.5@#@3.15@#@45.15\n");
    logWindow w;
    w.show();
    w.loadCategories();
    // The popup's list, drawn as it opens under the popup.
    QListView popup;
    popup.setModel(w.CategoryPop->model());
    popup.setItemDelegate(w.CategoryPop->view()->itemDelegate());
    popup.resize(w.CategoryPop->width() + 60, popup.sizeHintForRow(0) * w.CategoryPop->count() + 4);
    popup.show();
    settle();
    popup.grab().save(QString::fromLocal8Bit(shots) + "/categories-popup.png");
    regExpensesWindow* r = regExpensesWindow::openFor(&w);
    r->show();
    r->ListBox1->EditCell(1, 1);
    r->ListBox1->ActiveCell()->setText(QStringLiteral("1O.50")); // refused: the cell keeps 42.00
    r->ListBox1->EndEdit(true);
    settle();
    r->grab().save(QString::fromLocal8Bit(shots) + "/regular-expenses.png");
    categorysWindow* c = categorysWindow::openFor(&w);
    c->show();
    settle();
    c->grab().save(QString::fromLocal8Bit(shots) + "/categories-editor.png");
}

TEST(AddExpenseWindow, AddsToItsOpenerOrReportsItGone)
{
    useDataFolder();
    auto* w = new logWindow;
    PrefsModule::gCurrencyChar = QStringLiteral("€");
    addexpensesWindow* a = addexpensesWindow::openFor(w);
    EXPECT_EQ(a->StaticText1->text(), QStringLiteral("€"));
    EXPECT_EQ(a->DateControl1->dateValue(), QDate(2026, 12, 13));
    a->EditField1->setText(QStringLiteral("Train"));
    a->EditField2->setText(QStringLiteral("12,50"));
    a->EditField3->setText(QStringLiteral("10"));
    EXPECT_TRUE(a->PushButton1_Action());
    settle();
    ASSERT_EQ(w->exBox->ListCount(), 1);
    EXPECT_EQ(w->exBox->Cell(0, 0), QStringLiteral("2026-12-13"));
    EXPECT_EQ(w->exBox->Cell(0, 1), QStringLiteral("Train"));
    EXPECT_EQ(w->exBox->Cell(0, 5), QStringLiteral("13.75"));

    a = addexpensesWindow::openFor(w);
    EXPECT_TRUE(a->EditField1->text().isEmpty());
    delete w;
    EXPECT_FALSE(a->PushButton1_Action());
    EXPECT_EQ(fakeServices().messages.size(), 1);
    settle();
}

TEST(AddExpenseWindow, AnAmountThatIsNoneIsRefusedAndTheWindowStays)
{
    useDataFolder();
    logWindow w;
    addexpensesWindow* a = addexpensesWindow::openFor(&w);
    a->show();
    a->EditField1->setText(QStringLiteral("Train"));
    for (const char* typed : {"1O.5", "abc", "4x5"}) {
        a->EditField2->setText(QString::fromLatin1(typed));
        EXPECT_FALSE(a->PushButton1_Action()) << typed;
        EXPECT_EQ(w.exBox->ListCount(), 0) << typed;
        EXPECT_TRUE(a->isVisible()) << typed;
        EXPECT_EQ(a->EditField2->text(), QString::fromLatin1(typed));
    }
    EXPECT_EQ(fakeServices().messages, QStringList(3, QStringLiteral("Please enter numbers only.")));
    a->EditField2->setText(QStringLiteral("$10.50"));
    EXPECT_TRUE(a->PushButton1_Action());
    ASSERT_EQ(w.exBox->ListCount(), 1);
    EXPECT_EQ(w.exBox->Cell(0, 5), QStringLiteral("10.50"));
    settle();
}

TEST(ResourceLinksWindow, KeepsTheLinksOfItsOwnProject)
{
    const QString folder = useDataFolder();
    const QString lists = platform::child(folder, sideFiles::kFileListsFolder);
    logWindow w;
    w.myProjectFile = platform::child(folder, QStringLiteral("Acme - Web"));
    fileWindow* f = fileWindow::openFor(&w);
    EXPECT_FALSE(f->BevelButton2->isEnabled());
    f->close();
    settle();
    EXPECT_FALSE(QFileInfo::exists(lists)); // nothing written for no links

    f = fileWindow::openFor(&w);
    Globals::gProjectFile = platform::child(folder, QStringLiteral("Bob - Other"));
    const QString doc = platform::child(testsupport::makeTempFolder(), QStringLiteral("Brief.pdf"));
    testsupport::writeFile(doc, "%PDF");
    fakeServices().fileAnswers.enqueue(doc);
    f->BevelButton1_Action();
    f->ListBox1_DropObject({}, QStringLiteral("www.example.com"));
    f->ListBox1_DropObject({}, QStringLiteral("no link here"));
    f->ListBox1_DropObject({}, QString());
    EXPECT_EQ(fakeServices().beeps, 1);
    const QString file = platform::child(lists, QStringLiteral("Acme - Web"));
    EXPECT_FALSE(QFileInfo::exists(platform::child(lists, QStringLiteral("Bob - Other"))));
    const QList<sideFiles::Link> links =
        sideFiles::parseLinkList(QString::fromUtf8(testsupport::readFile(file)));
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0].name, QStringLiteral("Brief.pdf"));
    EXPECT_EQ(sideFiles::resolveSavedPath(links[0].value), QFileInfo(doc).absoluteFilePath());
    EXPECT_EQ(links[1], (sideFiles::Link{QStringLiteral("www.example.com"), QStringLiteral("www.example.com")}));

    f->ListBox1->ListIndex(0);
    f->ListBox1_DoubleClick();
    ASSERT_EQ(fakeServices().openedUrls.size(), 1);
    EXPECT_EQ(fakeServices().openedUrls[0].toLocalFile(), QFileInfo(doc).absoluteFilePath());

    f->ListBox1->ListIndex(0);
    EXPECT_TRUE(f->BevelButton2->isEnabled());
    f->BevelButton2_Action();
    f->ListBox1->ListIndex(0);
    f->BevelButton2_Action();
    // The last link removed: the file holds none at once, so that a
    // computer that still shows them takes them as removed.
    EXPECT_EQ(sideFiles::readLinkListFile(file), QList<sideFiles::Link>{});
    f->close();
    settle();
    EXPECT_EQ(sideFiles::readLinkListFile(file), QList<sideFiles::Link>{});
}

// The other computer changes the project's links while the window is open
// here: what it added, renamed or removed stays so beside what is added
// and renamed here, and the window shows the list as saved; a link both
// renamed keeps this name and is told.
TEST(ResourceLinksWindow, LinksChangedOnAnotherComputerMeanwhileStay)
{
    using sideFiles::Link;
    const QString folder = useDataFolder();
    const QString file = platform::child(platform::child(folder, sideFiles::kFileListsFolder), "Acme - Web");
    const Link site{"Site", "www.acme.example"}, old{"Old", "www.old.example"}, plan{"Plan", "www.plan.example"};
    ASSERT_TRUE(sideFiles::writeLinkListFile(file, {site, old, plan}));
    logWindow w;
    w.myProjectFile = platform::child(folder, QStringLiteral("Acme - Web"));
    fileWindow* f = fileWindow::openFor(&w);
    ASSERT_EQ(f->ListBox1->ListCount(), 3);
    f->ListBox1->Cell(2, 0, QStringLiteral("Plan here"));
    // Meanwhile the other computer renames Site and Plan, removes Old and adds Shop.
    const Link shop{"Shop", "www.shop.example"};
    ASSERT_TRUE(sideFiles::writeLinkListFile(
        file, {Link{"Acme Site", site.value}, Link{"Plan there", plan.value}, shop}));
    fakeServices().messages.clear();
    fakeServices().messageDetails.clear();
    f->ListBox1_DropObject({}, QStringLiteral("www.news.example"));
    const QList<Link> expected{Link{"Acme Site", site.value}, Link{"Plan here", plan.value}, shop,
                               Link{"www.news.example", "www.news.example"}};
    EXPECT_EQ(sideFiles::readLinkListFile(file), expected);
    ASSERT_EQ(f->ListBox1->ListCount(), 4);
    EXPECT_EQ(f->ListBox1->Cell(0, 0), QStringLiteral("Acme Site"));
    EXPECT_EQ(f->ListBox1->Cell(2, 0), QStringLiteral("Shop"));
    ASSERT_EQ(fakeServices().messageDetails.size(), 1);
    EXPECT_EQ(fakeServices().messageDetails[0], "\"Plan here\" was changed on another computer too, to the name "
                                                "\"Plan there\"; what was given here is kept.");
    f->close();
    settle();
    EXPECT_EQ(sideFiles::readLinkListFile(file), expected);
}

TEST(ResourceLinksWindow, RefusesWhatTheListCannotKeepAndOpensOnlyWebAndMail)
{
    const QString folder = useDataFolder();
    logWindow w;
    w.myProjectFile = platform::child(folder, QStringLiteral("Acme - Web"));
    fileWindow* f = fileWindow::openFor(&w);
    f->ListBox1_DropObject({}, QStringLiteral("www.example.com/page#"));
    EXPECT_EQ(f->ListBox1->ListCount(), 0);
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_TRUE(fakeServices().messages[0].contains(QStringLiteral("\"#\"")));

    f->ListBox1_DropObject({}, QStringLiteral("javascript://www.example.com/%0Aalert(1)"));
    f->ListBox1_DropObject({}, QStringLiteral("mailto:ann@example.com?bcc=eve@example.com"));
    ASSERT_EQ(f->ListBox1->ListCount(), 2);
    // A typed name that would run into the next field is refused.
    f->ListBox1->Cell(0, 0, QStringLiteral("mail me@"));
    f->ListBox1_CellLostFocus(0, 0);
    EXPECT_EQ(f->ListBox1->Cell(0, 0), QStringLiteral("mail me"));
    EXPECT_EQ(fakeServices().messages.size(), 2);

    f->ListBox1->ListIndex(0);
    f->ListBox1_DoubleClick(); // not a web address: told, nothing opened
    EXPECT_TRUE(fakeServices().openedUrls.isEmpty());
    EXPECT_EQ(fakeServices().messages.size(), 3);
    f->ListBox1->ListIndex(1);
    f->ListBox1_DoubleClick();
    ASSERT_EQ(fakeServices().openedUrls.size(), 1);
    EXPECT_EQ(fakeServices().openedUrls[0].scheme(), QStringLiteral("mailto"));
    EXPECT_FALSE(fakeServices().openedUrls[0].hasQuery());
    f->close();
    settle();
}

// ---- before the data folder's files are rewritten ---------------------------

TEST(DataFolderWindows, ListWindowsSaveOnlyWhatChangedAndClose)
{
    const QString folder = useDataFolder();
    const qint64 old = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC).toMSecsSinceEpoch();
    const QString expenses = platform::child(folder, sideFiles::kRegularExpensesFile);
    const QString flatRate = platform::child(folder, sideFiles::kRegularFlatRateFile);
    const QString links = platform::child(platform::child(folder, sideFiles::kFileListsFolder),
                                          QStringLiteral("Acme - Web"));
    testsupport::writeFile(expenses, "Parking@#@7.5@#@8@#@0.60@#@8.10\n");
    testsupport::writeFile(flatRate, "Logo@#@-40\n");
    const sideFiles::Link site{QStringLiteral("Site"), QStringLiteral("www.example.com")};
    const sideFiles::Link mail{QStringLiteral("Ann"), QStringLiteral("mailto:ann@example.com")};
    testsupport::writeFile(links, (sideFiles::linkListText({site, mail}) + u'\n').toUtf8());
    for (const QString& file : {expenses, flatRate, links})
        ASSERT_TRUE(platform::setModified(file, old));

    logWindow w;
    w.myProjectFile = platform::child(folder, QStringLiteral("Acme - Web"));
    // Looked at only: the expenses, the categories.
    regExpensesWindow::openFor(&w);
    categorysWindow::openFor(&w);
    // Changed and not yet saved: a flat-rate item and a link removed.
    regularFlatRateWindow* flat = regularFlatRateWindow::openFor(&w);
    flat->ListBox1->ListIndex(0);
    flat->delBtn_Action();
    fileWindow* f = fileWindow::openFor(&w);
    f->ListBox1->ListIndex(0);
    f->BevelButton2_Action();
    ASSERT_EQ(platform::itemInfo(links).modified, old);

    EXPECT_TRUE(sidewindows::closeDataWindows());
    settle();
    EXPECT_FALSE(platform::exists<regExpensesWindow>());
    EXPECT_FALSE(platform::exists<regularFlatRateWindow>());
    EXPECT_FALSE(platform::exists<categorysWindow>());
    EXPECT_FALSE(platform::exists<fileWindow>());
    EXPECT_TRUE(fakeServices().messages.isEmpty());
    // What was only looked at keeps its bytes and its time.
    EXPECT_EQ(platform::itemInfo(expenses).modified, old);
    EXPECT_FALSE(QFileInfo::exists(platform::child(folder, sideFiles::kCategoriesFile)));
    // What changed is saved.
    EXPECT_TRUE(sideFiles::readRegularItems(folder, sideFiles::kRegularFlatRateFile, 2).isEmpty());
    EXPECT_EQ(sideFiles::parseLinkList(QString::fromUtf8(testsupport::readFile(links))),
              QList<sideFiles::Link>{mail});
}

} // namespace
