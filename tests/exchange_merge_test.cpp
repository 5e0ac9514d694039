// The project merge and the one-time data format update.

#include "ExchangeTestData.h"
#include "FakeServices.h"
#include "MoneyRoads.h"

#include "app/StartUp.h"
#include "exchange/DataUpdate.h"
#include "exchange/ProjectMerge.h"
#include "exchange/ProjectMergeWindow.h"
#include "manager/ProjectList.h"
#include "manager/projclientmanager.h"
#include "platform/DateTime.h"
#include "platform/Services.h"
#include "platform/Timer.h"
#include "preferences/PrefsRules.h"
#include "preferences/PrefsWindow2.h"
#include "platform/Windows.h"
#include "projectfile/ExchangeFormat.h"
#include "projectfile/ProjectVersions.h"
#include "projectwindow/controls/FileLister.h"

#include <QCheckBox>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <random>
#include <unistd.h>

using namespace exchangetest;
namespace sessionCol = sessionMath::sessionCol;
namespace itemCol = sessionMath::itemCol;

namespace {

QString trashFolder() { return testsupport::homeFolder() + QStringLiteral("/FakeTrash"); }

int billedSessions(const ProjectData& d)
{
    int n = 0;
    for (const Row& r : d.sessions)
        n += r.checked ? 1 : 0;
    return n;
}

class Merge : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        QDir(trashFolder()).removeRecursively();
        ProjectData t = project(QStringLiteral("60.00"));
        t.sessions = {session("2026-01-05", "9:00 AM", "10:00 AM", 60, "60.00", true),
                      session("2026-01-06", "9:00 AM", "9:45 AM", 45, "60.00")};
        t.expenses = {expense("2026-01-07", "Taxi", "12.50")};
        t.flatRates = {flatRate("2026-01-08", "Logo", "100.00", true)};
        t.payments = {payment("2026-01-09", "Deposit", "50.00")};
        t.notes = QStringLiteral("Target notes");
        t.invoiceNumber = QStringLiteral("T-1");
        writeProject(pathOf("Acme - Target"), t);

        ProjectData a = project(QStringLiteral("80.00"));
        a.sessions = {session("2026-02-01", "1:00 PM", "2:30 PM", 90, "", false),
                      session("2026-02-02", "1:00 PM", "2:00 PM", 60, "90.00", true)};
        a.expenses = {expense("2026-02-03", "Hotel", "150.00", true), expense("2026-02-04", "Lunch", "20.00")};
        a.flatRates = {flatRate("2026-02-05", "Site", "500.00")};
        a.notes = QStringLiteral("A notes");
        a.invoiceNumber = QStringLiteral("A-1");
        writeProject(pathOf("Acme - A"), a);

        ProjectData b = project(QStringLiteral("70.00"));
        b.sessions = {session("2026-03-01", "8:00 AM", "8:30 AM", 30, "70.00")};
        b.payments = {payment("2026-03-02", "Second", "25.00"), payment("2026-03-03", "Old", "5.00", true)};
        b.invoiceNumber = QString();
        writeProject(pathOf("Beta - B"), b);
    }

    projectMerge::Plan plan(const QStringList& rows, int target) const
    {
        return projectMerge::planMerge(rows, target, data);
    }
    // The older side files of a project.
    QString notesFileOf(const QString& name) const { return pathOf("Project Notes") + "/" + name + " Notes"; }
    QString itemsFileOf(const QString& name) const
    {
        return pathOf("Project Flat-rate Files") + "/" + name + " FlatRateItems";
    }
    // A target "<prefix> - T<n>" and a source "<prefix> - S<n>"; their names.
    std::pair<QString, QString> writePair(const char* prefix, int n, const ProjectData& target,
                                          const ProjectData& source) const
    {
        const QString t = QStringLiteral("%1 - T%2").arg(QLatin1String(prefix)).arg(n);
        const QString s = QStringLiteral("%1 - S%2").arg(QLatin1String(prefix)).arg(n);
        writeProject(pathOf(t), target);
        writeProject(pathOf(s), source);
        return {t, s};
    }
    projectMerge::Options options() const
    {
        projectMerge::Options o;
        o.read = App::projectReadOptions();
        return o;
    }
};

} // namespace

TEST_F(Merge, SourcesAreNumberedInListOrderAndAMissingOneTakesNoNumber)
{
    QStringList rows;
    for (int i = 0; i < 12; ++i) {
        const QString name = QStringLiteral("Acme - P%1").arg(i);
        rows << name;
        if (i != 7) // the eighth row's file is missing
            writeProject(pathOf(name), project());
    }
    rows[3] = projectList::kDefaultMark + rows[3];
    const projectMerge::Plan p = plan(rows, 5);
    EXPECT_EQ(p.targetName, "Acme - P5");
    EXPECT_EQ(p.targetPath, pathOf("Acme - P5"));
    ASSERT_EQ(p.sources.size(), 11);
    const qint64 expected[] = {0, 1, 2, 3, 4, 5, -1, 6, 7, 8, 9};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(p.sources[i].number, expected[i]) << p.sources[i].name.toStdString();
    EXPECT_EQ(p.sources[3].name, "Acme - P3");
    EXPECT_EQ(p.sources[3].rowText, projectList::kDefaultMark + QStringLiteral("Acme - P3"));
}

TEST_F(Merge, ThreeProjectsMakeOneWithTheSumsOfTheirUnbilledTotals)
{
    const ProjectData target = readProject(pathOf("Acme - Target"));
    const ProjectData a = readProject(pathOf("Acme - A"));
    const ProjectData b = readProject(pathOf("Beta - B"));
    // A merge file left by an earlier run is no part of this one.
    ProjectData stray = project();
    stray.sessions = {session("2020-01-01", "1:00 AM", "2:00 AM", 60, "10.00")};
    ASSERT_TRUE(projectfile::writeMergeFile(7, projectfile::exchangeFromProject(stray)));

    QStringList progress;
    projectMerge::Options o = options();
    o.progress = [&](const QString& row) { progress << row; };
    const projectMerge::Outcome out =
        projectMerge::runMerge(plan({"Acme - A", "Acme - Target", "Beta - B"}, 1), data, o);
    ASSERT_TRUE(out.merged) << out.problem.toStdString();
    EXPECT_EQ(progress, QStringList({"Acme - A", "Beta - B"}));
    EXPECT_EQ(out.trashed, QStringList({"Acme - A", "Beta - B"}));

    const ProjectData merged = readProject(pathOf("Acme - Target"));
    const Money sum[] = {unbilled(target), unbilled(a), unbilled(b)};
    const Money m = unbilled(merged);
    EXPECT_DOUBLE_EQ(m.charges, sum[0].charges + sum[1].charges + sum[2].charges);
    EXPECT_DOUBLE_EQ(m.expenses, sum[0].expenses + sum[1].expenses + sum[2].expenses);
    EXPECT_DOUBLE_EQ(m.flatRates, sum[0].flatRates + sum[1].flatRates + sum[2].flatRates);
    EXPECT_DOUBLE_EQ(m.payments, sum[0].payments + sum[1].payments + sum[2].payments);
    EXPECT_DOUBLE_EQ(m.charges, 45.0 + 120.0 + 35.0); // A's rateless session at A's 80.00

    // Rows in order, billed marks, minutes and flat-rate billing kept.
    ASSERT_EQ(merged.sessions.size(), 5);
    EXPECT_EQ(billedSessions(merged), 2);
    EXPECT_TRUE(merged.sessions[0].checked);
    EXPECT_TRUE(merged.sessions[3].checked);
    EXPECT_EQ(merged.sessions[2].cells[sessionCol::Minutes], "90");
    EXPECT_EQ(merged.sessions[2].cells[sessionCol::Rate], "80.00");
    EXPECT_EQ(merged.expenses.size(), 3);
    EXPECT_TRUE(merged.expenses[1].checked);
    EXPECT_EQ(merged.flatRates.size(), 2);
    EXPECT_TRUE(merged.flatRates[0].checked);
    EXPECT_EQ(merged.payments.size(), 3);
    EXPECT_TRUE(merged.payments[2].checked);
    EXPECT_EQ(merged.notes, "Target notes\n\nA notes\n\n");
    EXPECT_EQ(merged.invoiceNumber, "A-1"); // the last project merged had none, which empties nothing
    EXPECT_EQ(merged.rate, "60.00");     // everything else stays the target's

    // The sources are in the Trash.
    EXPECT_FALSE(QFileInfo::exists(pathOf("Acme - A")));
    EXPECT_FALSE(QFileInfo::exists(pathOf("Beta - B")));
    EXPECT_TRUE(QFileInfo(trashFolder() + "/Acme - A").isFile());
    EXPECT_TRUE(QFileInfo(trashFolder() + "/Beta - B").isFile());
}

// The merged invoice number is the last one a source has; a source without
// one, blanks only included, leaves the number as it was.
TEST_F(Merge, OnlyASourceWithAnInvoiceNumberReplacesTheTargets)
{
    const struct {
        const char* number;
        const char* merged;
    } cases[] = {{"", "T-1"}, {"  ", "T-1"}, {"\t", "T-1"}, {"S-2", "S-2"}};
    ProjectData target = project();
    target.invoiceNumber = QStringLiteral("T-1");
    for (const auto& c : cases) {
        ProjectData source = project();
        source.invoiceNumber = QString::fromUtf8(c.number);
        EXPECT_EQ(projectMerge::mergeProjects(target, {source}, options().read).invoiceNumber, c.merged)
            << "\"" << c.number << "\"";
    }
}

// Rows moved into the target keep who they are: their identities, as the
// target's own from then on (one worked out from a line of an older
// release too), unless the target holds that identity already; then the
// row moved is given one of its own.
TEST_F(Merge, RowsMovedInKeepTheirIdentitiesButNeverOneTheTargetHolds)
{
    ProjectData target = project();
    target.sessions = {session("2026-01-01", "9:00 AM", "10:00 AM", 60, "60.00")};
    target.sessions[0].id = 7;
    ProjectData source = project();
    source.sessions = {session("2026-02-01", "9:00 AM", "10:00 AM", 60, "60.00"),
                       session("2026-02-02", "9:00 AM", "10:00 AM", 60, "60.00"),
                       session("2026-02-03", "9:00 AM", "10:00 AM", 60, "60.00")};
    source.sessions[0].id = 8;
    source.sessions[1].id = 7; // the target's
    source.sessions[2].id = 9;
    source.sessions[2].idDerived = true;
    const ProjectData merged = projectMerge::mergeProjects(target, {source}, options().read);
    ASSERT_EQ(merged.sessions.size(), 4);
    EXPECT_EQ(merged.sessions[0].id, 7u);
    EXPECT_EQ(merged.sessions[1].id, 8u);
    EXPECT_NE(merged.sessions[2].id, 7u);
    EXPECT_NE(merged.sessions[2].id, 0u);
    EXPECT_EQ(merged.sessions[3].id, 9u);
    EXPECT_FALSE(merged.sessions[3].idDerived);
}

TEST_F(Merge, NothingIsTrashedWhenAStepFails)
{
    const QByteArray before = testsupport::readFile(pathOf("Acme - Target"));
    auto sourcesStay = [&] {
        EXPECT_TRUE(QFileInfo(pathOf("Acme - A")).isFile());
        EXPECT_TRUE(QFileInfo(pathOf("Beta - B")).isFile());
        EXPECT_TRUE(fakeServices().trashed.isEmpty());
    };

    // The target cannot be saved.
    projectMerge::Options o = options();
    o.save = [](const QString&, const QString&, const ProjectData&, QString* error) {
        *error = QStringLiteral("disk full");
        return false;
    };
    projectMerge::Outcome out = projectMerge::runMerge(plan({"Acme - Target", "Acme - A", "Beta - B"}, 0), data, o);
    EXPECT_FALSE(out.merged);
    EXPECT_TRUE(out.problem.contains("could not be saved"));
    EXPECT_TRUE(out.problem.contains("disk full"));
    EXPECT_EQ(testsupport::readFile(pathOf("Acme - Target")), before);
    sourcesStay();

    // A save that loses rows on its way to the disk.
    o.save = [this](const QString&, const QString&, const ProjectData& d, QString*) {
        ProjectData shortened = d;
        shortened.sessions.removeLast();
        return platform::writeLines(pathOf("Acme - Target"), projectfile::writeProjectLines(shortened));
    };
    out = projectMerge::runMerge(plan({"Acme - Target", "Acme - A", "Beta - B"}, 0), data, o);
    EXPECT_FALSE(out.merged);
    sourcesStay();

    // A source that does not read as a project: nothing is written at all.
    testsupport::writeFile(pathOf("Acme - Target"), before);
    testsupport::writeFile(pathOf("Beta - B"), "not a project\n");
    out = projectMerge::runMerge(plan({"Acme - Target", "Acme - A", "Beta - B"}, 0), data, options());
    EXPECT_FALSE(out.merged);
    EXPECT_TRUE(out.problem.contains("Beta - B"));
    EXPECT_EQ(testsupport::readFile(pathOf("Acme - Target")), before);
    sourcesStay();
}

TEST_F(Merge, TheWindowMergesTheManagersRowsAndOpensTheTarget)
{
    // The default project among the sources, and one open with an edit.
    PrefsModule::defaultFile = pathOf("Acme - A");
    Globals::gDPName = QStringLiteral("Acme - A");
    logWindow* open = app->displayProject(pathOf("Beta - B"));
    ASSERT_NE(open, nullptr);
    open->show();
    open->listbox1->AddRow(session("2026-03-09", "8:00 AM", "9:00 AM", 60, "70.00").cells);

    auto* manager = platform::single<projclientmanager>();
    manager->mergeRows = {projectList::kDefaultMark + QStringLiteral("Acme - A"), QStringLiteral("Acme - Target"),
                          QStringLiteral("Beta - B")};
    ASSERT_TRUE(app->openWindow(QStringLiteral("ProjectMergeWindow")));
    EXPECT_TRUE(manager->mergeRows.isEmpty());
    ProjectMergeWindow* w = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<ProjectMergeWindow*>(top); m && m->isVisible())
            w = m;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
    ASSERT_EQ(w->Listbox1->ListCount(), 3);
    EXPECT_EQ(w->Listbox1->Cell(0, 0), projectList::kDefaultMark + QStringLiteral("Acme - A"));
    EXPECT_FALSE(w->PushButton3->isEnabled());
    EXPECT_TRUE(w->CheckBox1->isChecked());
    w->Listbox1->ListIndex(1);
    w->Listbox1_Change();
    EXPECT_TRUE(w->PushButton3->isEnabled());

    // Backup without a backup folder: the preferences open on their
    // Backup page when the user asks for them.
    w->PushButton1_Action();
    EXPECT_EQ(fakeServices().questions, QStringList{ProjectMergeWindow::kNoBackupFolderText});
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(platform::exists<PrefsWindow2>());
    fakeServices().answers.enqueue(0);
    w->PushButton1_Action();
    EXPECT_EQ(w->AddtoRecentTimer->mode(), platform::Timer::Single);
    w->AddtoRecentTimer->setMode(platform::Timer::Off);
    w->AddtoRecentTimer_Action();
    ASSERT_TRUE(platform::exists<PrefsWindow2>());
    EXPECT_EQ(platform::existing<PrefsWindow2>()->currentPage(), prefsRules::BackupPage);
    platform::existing<PrefsWindow2>()->close();
    settle();

    QPointer<ProjectMergeWindow> guard = w;
    ASSERT_TRUE(w->PushButton3_Action());
    settle();
    EXPECT_FALSE(guard && guard->isVisible());
    EXPECT_TRUE(open->isClosed());
    EXPECT_EQ(readProject(pathOf("Acme - Target")).sessions.size(), 2 + 2 + 2); // with the edit
    EXPECT_FALSE(QFileInfo::exists(pathOf("Acme - A")));
    EXPECT_TRUE(PrefsModule::defaultFile.isEmpty());
    EXPECT_TRUE(Globals::gDPName.isEmpty());
    ASSERT_TRUE(Module1::gFrontLogWindow);
    EXPECT_EQ(Module1::gFrontLogWindow->windowTitle(), "Acme - Target");
}

TEST_F(Merge, ASessionLeftRunningIsToldAndOneAnotherCopyTimesRefusesTheMerge)
{
    // "Acme - A" holds a session still being timed when its file was saved.
    ProjectData a = readProject(pathOf("Acme - A"));
    a.running = {{0, {fakeServices().host, QStringLiteral("4711-1")}}};
    writeProject(pathOf("Acme - A"), a);
    const QStringList rows{QStringLiteral("Acme - Target"), QStringLiteral("Acme - A")};

    // Timed by another copy: on another computer, or another run here.
    const QByteArray target = testsupport::readFile(pathOf("Acme - Target"));
    const QByteArray source = testsupport::readFile(pathOf("Acme - A"));
    const struct {
        const char* host;
        bool goingOn;
        const char* where;
    } held[] = {
        {"laptop", false, "on the computer \"laptop\""},
        {nullptr, true, "by another Hourvane on this computer"},
    };
    for (const auto& h : held) {
        SCOPED_TRACE(h.where);
        a.running[0].mark.host = h.host ? QString::fromLatin1(h.host) : fakeServices().host;
        writeProject(pathOf("Acme - A"), a);
        fakeServices().runsGoingOn.clear();
        if (h.goingOn)
            fakeServices().runsGoingOn.insert(QStringLiteral("4711-1"));
        for (const QStringList& order : {rows, QStringList{rows[1], rows[0]}}) {
            const projectMerge::Outcome out = projectMerge::runMerge(plan(order, 0), data, options());
            EXPECT_FALSE(out.merged);
            EXPECT_EQ(out.problem, QStringLiteral("The session of \"Acme - A\" is being timed %1. Nothing was merged.")
                                       .arg(QString::fromLatin1(h.where)));
        }
        EXPECT_EQ(testsupport::readFile(pathOf("Acme - Target")), target);
        EXPECT_TRUE(fakeServices().trashed.isEmpty());
    }

    // Left by a run that ended: merged as its file books it, and told.
    fakeServices().runsGoingOn.clear();
    a.running[0].mark.host = fakeServices().host;
    writeProject(pathOf("Acme - A"), a);
    auto* manager = platform::single<projclientmanager>();
    manager->mergeRows = rows;
    ASSERT_TRUE(app->openWindow(QStringLiteral("ProjectMergeWindow")));
    ProjectMergeWindow* w = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<ProjectMergeWindow*>(top); m && m->isVisible())
            w = m;
    ASSERT_NE(w, nullptr);
    w->Listbox1->ListIndex(0);
    w->Listbox1_Change();
    fakeServices().messages.clear();
    ASSERT_TRUE(w->PushButton3_Action());
    settle();
    EXPECT_EQ(fakeServices().messages.count(
                  QStringLiteral("A session of \"Acme - A\" was still running when Hourvane ended.")),
              1)
        << fakeServices().messages.join(" | ").toStdString();
    const ProjectData merged = readProject(pathOf("Acme - Target"));
    EXPECT_EQ(merged.sessions.size(), 2 + 2);
    EXPECT_TRUE(merged.running.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(pathOf("Acme - A")));
    EXPECT_NE(source, testsupport::readFile(pathOf("Acme - Target")));
}

TEST_F(Merge, WithTheOptionOffEverySourceStays)
{
    auto* manager = platform::single<projclientmanager>();
    manager->mergeRows = {QStringLiteral("Acme - Target"), QStringLiteral("Acme - A")};
    ProjectMergeWindow* w = ProjectMergeWindow::openWith(manager->mergeRows);
    w->CheckBox1->setChecked(false);
    w->Listbox1->ListIndex(0);
    ASSERT_TRUE(w->PushButton3_Action());
    EXPECT_TRUE(QFileInfo(pathOf("Acme - A")).isFile());
    EXPECT_EQ(readProject(pathOf("Acme - Target")).sessions.size(), 4);
    EXPECT_TRUE(fakeServices().trashed.isEmpty());
}

TEST_F(Merge, ADefaultSourceThatCannotGoToTheTrashStaysTheDefault)
{
    PrefsModule::defaultFile = pathOf("Acme - A");
    Globals::gDPName = QStringLiteral("Acme - A");
    fakeServices().trashFails = true;
    ProjectMergeWindow* w = ProjectMergeWindow::openWith(
        {QStringLiteral("Acme - Target"), projectList::kDefaultMark + QStringLiteral("Acme - A")});
    w->Listbox1->ListIndex(0);
    ASSERT_TRUE(w->PushButton3_Action());
    fakeServices().trashFails = false;
    EXPECT_TRUE(QFileInfo(pathOf("Acme - A")).isFile());
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_TRUE(fakeServices().messages.first().contains("could not be moved to the Trash"));
    // The project is still there, so it is still the default project.
    EXPECT_EQ(PrefsModule::defaultFile, pathOf("Acme - A"));
    EXPECT_EQ(Globals::gDPName, "Acme - A");
}

// ---- figures kept, figures refused --------------------------------------------------------

namespace {

double grandTotal(const ProjectData& d) { return platform::amountValue(projectfile::unbilledTotals(d).grandTotal); }

ProjectData withTax(ProjectData d, bool on, const QString& percent)
{
    d.showTaxes = on;
    d.taxRate = percent;
    return d;
}

ProjectData withTravel(ProjectData d, const QString& distance, const QString& rate, const QString& amount)
{
    d.travelDistance = distance;
    d.travelRate = rate;
    d.travelAmount = amount;
    return d;
}

struct Pair {
    const char* name;
    ProjectData target, source;
    double merged; // the merged grand total
};

} // namespace

TEST_F(Merge, TheMergedGrandTotalIsTheSumOfTheProjects)
{
    ProjectData t297 = project();
    t297.sessions = {session("2026-01-05", "9:00 AM", "1:00 PM", 240, "60.00")};
    t297.expenses = {expense("2026-01-06", "Parts", "57.00")};
    ProjectData s2213 = withTravel(project(), "77", "0.50", "38.50");
    s2213.sessions = {session("2026-02-01", "8:00 AM", "2:00 PM", 1800, "60.00")};
    s2213.balance = "400.00";
    s2213.discount = "25.00";

    ProjectData taxed = withTax(project("50.00"), true, "20");
    taxed.sessions = {session("2026-01-05", "9:00 AM", "10:00 AM", 60, "50.00")};
    ProjectData taxedSource = withTravel(withTax(project("50.00"), true, "20.0"), "10", "1.00", "12.00");
    taxedSource.sessions = {session("2026-02-01", "9:00 AM", "11:00 AM", 120, "50.00")};
    taxedSource.balance = "100";
    taxedSource.discount = "5";

    ProjectData billedOnly = withTax(project(), true, "10"); // its tax charges nothing any more
    billedOnly.sessions = {session("2026-02-01", "9:00 AM", "10:00 AM", 60, "60.00", true)};
    billedOnly.expenses = {expense("2026-02-02", "Cable", "30.00")};
    ProjectData credit = project();
    credit.balance = "-50.00";
    credit.discount = "2.50";
    ProjectData owing = project();
    owing.balance = "$20.00";
    owing.payments = {payment("2026-02-03", "Part", "15.00")};
    ProjectData rated = project("60.00");
    rated.sessions = {session("2026-01-05", "9:00 AM", "10:00 AM", 60, "")};
    ProjectData noRate = project(""); // its sessions charge nothing
    noRate.sessions = {session("2026-02-01", "9:00 AM", "10:00 AM", 60, "")};

    const Pair cases[] = {
        {"balance, discount and travel", t297, s2213, 2510.50},
        {"the same tax, written otherwise", taxed, taxedSource, 60.0 + 120.0 + 12.0 + 100.0 - 5.0},
        {"the same travel rate, written otherwise", withTravel(project(), "20", "0.5", "10.00"),
         withTravel(project(), "10", "0.50", "5.00"), 15.0},
        {"only the source travels", withTravel(project(), "0", "0.40", "0.00"),
         withTravel(project(), "10", "0.60", "6.00"), 6.0},
        {"another tax, no unbilled session", project(), billedOnly, 30.0},
        {"a credit and a balance", credit, owing, -50.0 - 2.50 + 20.0 - 15.0},
        {"a source without a rate", rated, noRate, 60.0},
    };
    int n = 0;
    for (const Pair& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [target, source] = writePair("Sum", n++, c.target, c.source);
        const double sum = grandTotal(readProject(pathOf(target))) + grandTotal(readProject(pathOf(source)));
        ASSERT_NEAR(sum, c.merged, 0.001);

        const projectMerge::Outcome out = projectMerge::runMerge(plan({target, source}, 0), data, options());
        ASSERT_TRUE(out.merged) << out.problem.toStdString();
        const ProjectData merged = readProject(pathOf(target));
        EXPECT_NEAR(grandTotal(merged), c.merged, 0.001);
        // The travel amount is what the window computes from the merged
        // distance and rate.
        EXPECT_NEAR(platform::amountValue(merged.travelAmount),
                    platform::amountValue(totals::travelExpense(merged.travelDistance, merged.travelRate,
                                                                merged.showTaxes, merged.taxRate)),
                    0.001);
    }
    EXPECT_EQ(readProject(pathOf("Sum - T0")).travelDistance, "77");
    EXPECT_EQ(readProject(pathOf("Sum - T2")).travelDistance, "30");
    EXPECT_EQ(readProject(pathOf("Sum - T3")).travelRate, "0.60");
}

// The merged travel keeps what its sources state: a distance with every
// decimal they give it (1.004 and 1.004 miles are 2.008, priced 1.10 as the
// sources' 0.55 and 0.55, not 2.01 at 1.11), and an amount stated without a
// distance, which nothing can work out again, as it stands.
TEST_F(Merge, TheMergedTravelKeepsTheSourcesDigitsAndStatedAmounts)
{
    const struct {
        const char* name;
        ProjectData target, source;
        const char *distance, *amount;
    } cases[] = {
        {"three decimals", withTravel(project(), "1.004", "0.55", "0.55"),
         withTravel(project(), "1.004", "0.55", "0.55"), "2.008", "1.10"},
        {"decimals of one side", withTravel(project(), "12", "0.50", "6.00"),
         withTravel(project(), "0.125", "0.50", "0.06"), "12.125", "6.06"},
        {"a sum's float noise", withTravel(project(), "0.1", "1.00", "0.10"),
         withTravel(project(), "0.2", "1.00", "0.20"), "0.3", "0.30"},
        {"two stated amounts", withTravel(project(), "", "0.50", "10.00"), withTravel(project(), "0", "", "25.00"),
         "", "35.00"},
        {"a stated amount and no travel", withTravel(project(), "", "", "10.00"), project(), "", "10.00"},
        {"no travel and a stated amount", project(), withTravel(project(), "", "", "25.00"), "", "25.00"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [target, source] = writePair("Miles", n++, c.target, c.source);
        const projectMerge::Outcome out = projectMerge::runMerge(plan({target, source}, 0), data, options());
        ASSERT_TRUE(out.merged) << out.problem.toStdString();
        const ProjectData merged = readProject(pathOf(target));
        EXPECT_EQ(merged.travelDistance, c.distance);
        EXPECT_EQ(merged.travelAmount, c.amount);
        EXPECT_EQ(platform::amountValue(projectfile::unbilledTotals(merged).grandTotal),
                  platform::amountValue(QString::fromUtf8(c.amount)));
    }
}

TEST_F(Merge, FiguresThatCannotLiveInTheTargetRefuseTheMergeAndNothingMoves)
{
    ProjectData unbilled = project();
    unbilled.sessions = {session("2026-02-01", "9:00 AM", "10:00 AM", 60, "60.00")};
    ProjectData billedTravel = withTravel(project(), "10", "1.00", "11.00");
    billedTravel.sessions = {session("2026-02-01", "9:00 AM", "10:00 AM", 60, "60.00", true)};
    ProjectData euro = project(), pound = project();
    euro.currency = QStringLiteral("€");
    pound.currency = QStringLiteral("£");
    const struct {
        const char* name;
        ProjectData target, source;
        const char* what; // a word of the message
    } cases[] = {
        {"tax on and off", withTax(project(), true, "10"), unbilled, "tax"},
        {"another tax percentage", withTax(project(), true, "10"), withTax(unbilled, true, "20"), "tax"},
        {"another tax on the travel", project(), withTax(billedTravel, true, "10"), "tax"},
        {"another travel rate", withTravel(project(), "5", "0.50", "2.50"),
         withTravel(project(), "10", "0.60", "6.00"), "travel rate"},
        {"another currency", euro, pound, "currency"},
        {"a stated travel amount against a distance", withTravel(project(), "10", "0.50", "5.00"),
         withTravel(project(), "", "", "25.00"), "without a distance"},
        {"a distance against a stated travel amount", withTravel(project(), "", "", "25.00"),
         withTravel(project(), "10", "0.50", "5.00"), "without a distance"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [target, source] = writePair("No", n++, c.target, c.source);
        const QByteArray before = testsupport::readFile(pathOf(target));
        const QByteArray sourceBefore = testsupport::readFile(pathOf(source));
        const projectMerge::Outcome out = projectMerge::runMerge(plan({target, source}, 0), data, options());
        EXPECT_FALSE(out.merged);
        EXPECT_TRUE(out.problem.contains(target) && out.problem.contains(source)) << out.problem.toStdString();
        EXPECT_TRUE(out.problem.contains(c.what)) << out.problem.toStdString();
        EXPECT_EQ(testsupport::readFile(pathOf(target)), before);
        EXPECT_EQ(testsupport::readFile(pathOf(source)), sourceBefore);
        EXPECT_TRUE(fakeServices().trashed.isEmpty());
    }

    // A target without travel takes the rate of its first source with
    // some; a second source at another rate cannot follow.
    writeProject(pathOf("Three - T"), project());
    writeProject(pathOf("Three - A"), withTravel(project(), "10", "0.50", "5.00"));
    writeProject(pathOf("Three - B"), withTravel(project(), "10", "0.70", "7.00"));
    const QByteArray before = testsupport::readFile(pathOf("Three - T"));
    const projectMerge::Outcome out =
        projectMerge::runMerge(plan({"Three - T", "Three - A", "Three - B"}, 0), data, options());
    EXPECT_FALSE(out.merged);
    EXPECT_TRUE(out.problem.contains("Three - B") && out.problem.contains("travel rate"));
    EXPECT_EQ(testsupport::readFile(pathOf("Three - T")), before);
    EXPECT_TRUE(fakeServices().trashed.isEmpty());
}

TEST_F(Merge, OneFileUnderTwoRowsIsRefusedWithNothingTrashed)
{
    // The target a link to its source, a source a link to the target, and
    // two sources that are one file under two names (a hard link).
    ASSERT_TRUE(QFile::link(pathOf("Acme - A"), pathOf("Link - To A")));
    ASSERT_TRUE(QFile::link(pathOf("Acme - Target"), pathOf("Link - To Target")));
    ASSERT_EQ(::link(QFile::encodeName(pathOf("Beta - B")).constData(),
                     QFile::encodeName(pathOf("Beta - Again")).constData()),
              0);
    const struct {
        QStringList rows;
        QString a, b; // the two rows named
    } cases[] = {
        {{"Link - To A", "Acme - A"}, "Link - To A", "Acme - A"},
        {{"Acme - Target", "Link - To Target"}, "Acme - Target", "Link - To Target"},
        {{"Acme - Target", "Beta - B", "Beta - Again"}, "Beta - B", "Beta - Again"},
    };
    const QByteArray target = testsupport::readFile(pathOf("Acme - Target"));
    const QByteArray a = testsupport::readFile(pathOf("Acme - A"));
    const QByteArray b = testsupport::readFile(pathOf("Beta - B"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows.join(", ").toStdString());
        const projectMerge::Outcome out = projectMerge::runMerge(plan(c.rows, 0), data, options());
        EXPECT_FALSE(out.merged);
        EXPECT_TRUE(out.problem.contains(c.a) && out.problem.contains(c.b)) << out.problem.toStdString();
        EXPECT_TRUE(fakeServices().trashed.isEmpty());
        EXPECT_EQ(testsupport::readFile(pathOf("Acme - Target")), target);
        EXPECT_EQ(testsupport::readFile(pathOf("Acme - A")), a);
        EXPECT_EQ(testsupport::readFile(pathOf("Beta - B")), b);
        EXPECT_EQ(platform::itemInfo(pathOf("Link - To A")).kind, platform::ItemKind::Link);
        EXPECT_EQ(platform::itemInfo(pathOf("Link - To Target")).kind, platform::ItemKind::Link);
    }
}

TEST_F(Merge, ANeverOpenedProjectBringsItsSideFilesAndTheTargetTakesItsOwnFirst)
{
    // The target's notes are empty and its own older notes wait beside it.
    ProjectData t = readProject(pathOf("Acme - Target"));
    t.notes.clear();
    writeProject(pathOf("Acme - Target"), t);
    const QString targetNotes = notesFileOf("Acme - Target");
    const QString sourceNotes = notesFileOf("Acme - A");
    const QString sourceItems = itemsFileOf("Acme - A");
    testsupport::writeFile(targetNotes, "target###side");
    testsupport::writeFile(sourceNotes, "old###notes");
    testsupport::writeFile(sourceItems, "2013-01-01\tOld logo\t40\t0\n\n");
    const double before = unbilled(readProject(pathOf("Acme - Target"))).flatRates
                          + unbilled(readProject(pathOf("Acme - A"))).flatRates;

    const projectMerge::Outcome out =
        projectMerge::runMerge(plan({"Acme - Target", "Acme - A"}, 0), data, options());
    ASSERT_TRUE(out.merged) << out.problem.toStdString();
    EXPECT_TRUE(out.notTrashed.isEmpty());
    const ProjectData merged = readProject(pathOf("Acme - Target"));
    EXPECT_EQ(merged.notes, "target\nside\n\nA notes\n\nold\nnotes");
    ASSERT_EQ(merged.flatRates.size(), 3);
    EXPECT_EQ(merged.flatRates[2].cells[1], "Old logo");
    EXPECT_DOUBLE_EQ(unbilled(merged).flatRates, before + 40.0);

    // No side file is left without its project: the source's went with it
    // to the Trash, and the target's, now in its file, too.
    for (const QString& side : {targetNotes, sourceNotes, sourceItems})
        EXPECT_FALSE(QFileInfo::exists(side)) << side.toStdString();
    EXPECT_TRUE(QFileInfo(trashFolder() + "/Acme - A Notes").isFile());
    EXPECT_TRUE(QFileInfo(trashFolder() + "/Acme - A FlatRateItems").isFile());
    EXPECT_TRUE(QFileInfo(trashFolder() + "/Acme - Target Notes").isFile());

    // Opening the target afterwards takes nothing in a second time.
    logWindow* w = app->displayProject(pathOf("Acme - Target"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->notesFld->toPlainText(), "target\nside\n\nA notes\n\nold\nnotes");
    EXPECT_EQ(w->frbox->ListCount(), 3);
}

// ---- the data format update ---------------------------------------------------------------

TEST_F(Merge, TheFormatUpdateRewritesOnlyProjectFilesAndMarksTheFolderOnce)
{
    // Five further items beside the three projects of the fixture: a project
    // file of the oldest layout (a footer of 12 lines), a damaged one, two
    // side files and a folder.
    const QByteArray older = "50.00\n1:30\n90.00\n"
                             "2026-01-05#@#9:00 AM#@#10:30 AM#@#90#@#Work#@##@#0#@#notbilled#@#60.00\n"
                             "#@#\nOn Hold\n" + QByteArray(11, '\n');
    testsupport::writeFile(pathOf("Gamma - Old"), older);
    testsupport::writeFile(pathOf("Gamma - Broken"), "not a project\n");
    testsupport::writeFile(pathOf("StatusList"), "A\nB\nC\nD\nE\nF\nG\n");
    testsupport::writeFile(pathOf("RecentProjects"), "Acme - A\n");
    QDir().mkpath(pathOf("Project Notes"));
    testsupport::writeFile(notesFileOf("Acme - A"), "n\n");
    const QByteArray target = testsupport::readFile(pathOf("Acme - Target"));

    QList<std::pair<int, int>> steps;
    const dataUpdate::Result r = dataUpdate::updateFolder(data, [&](int i, int n) { steps << std::pair{i, n}; });
    EXPECT_EQ(r.items, 8);
    ASSERT_EQ(steps.size(), 8);
    EXPECT_EQ(steps.last(), std::pair(8, 8));
    EXPECT_TRUE(r.failed.isEmpty());
    EXPECT_EQ(r.updated.size(), 4);
    EXPECT_TRUE(r.markerWritten);
    EXPECT_EQ(platform::readLines(pathOf(StartUp::kDataFormatFileName)), QStringList{"4.5 Format"});

    // The older file now has the whole present layout; a copy of it as it
    // was lies beside the data folder.
    projectfile::ReadInfo info;
    projectfile::readProjectFile(pathOf("Gamma - Old"), App::projectReadOptions(), &info);
    EXPECT_TRUE(info.complete);
    EXPECT_EQ(r.backupFolder, data + " (before format update)");
    EXPECT_EQ(testsupport::readFile(r.backupFolder + "/Gamma - Old"), older);
    EXPECT_EQ(testsupport::readFile(r.backupFolder + "/Acme - Target"), target);
    EXPECT_FALSE(QFileInfo::exists(r.backupFolder + "/Gamma - Broken"));
    // Named as a project without the line that ends its rows: cut short.
    EXPECT_EQ(r.cutShort, QStringList{"Gamma - Broken"});

    // Nothing else was touched.
    EXPECT_EQ(testsupport::readFile(pathOf("Gamma - Broken")), "not a project\n");
    EXPECT_EQ(testsupport::readFile(pathOf("StatusList")), "A\nB\nC\nD\nE\nF\nG\n");
    EXPECT_EQ(testsupport::readFile(pathOf("RecentProjects")), "Acme - A\n");
    // The older notes of a project went into its file.
    EXPECT_FALSE(QFileInfo::exists(notesFileOf("Acme - A")));
    EXPECT_EQ(readProject(pathOf("Acme - A")).notes, "A notes\n\nn\n");

    // The start-up runs it only while the marker is missing.
    testsupport::writeFile(pathOf("Gamma - Old"), older);
    app->checkDataFormat();
    EXPECT_EQ(testsupport::readFile(pathOf("Gamma - Old")), older);
    QFile::remove(pathOf(StartUp::kDataFormatFileName));
    app->checkDataFormat();
    EXPECT_NE(testsupport::readFile(pathOf("Gamma - Old")), older);
    EXPECT_TRUE(QFileInfo(data + " (before format update) 2").isDir());
    EXPECT_FALSE(app->getdataformat());
}

TEST_F(Merge, TheFormatUpdateTakesBothSideFilesIntoTheirProjects)
{
    const QString notesA = notesFileOf("Acme - A");
    const QString itemsA = itemsFileOf("Acme - A");
    const QString itemsTarget = itemsFileOf("Acme - Target");
    const QString orphan = notesFileOf("Gone - Project");
    testsupport::writeFile(notesA, "side###notes");
    testsupport::writeFile(itemsA, "2013-01-01\tOld logo\t40\t10\n2013-01-02\tCard\t5\n");
    testsupport::writeFile(itemsTarget, "2013-02-01\tBanner\t60\n");
    testsupport::writeFile(orphan, "kept");
    const double flatA = unbilled(readProject(pathOf("Acme - A"))).flatRates;

    const dataUpdate::Result r = dataUpdate::updateFolder(data);
    EXPECT_TRUE(r.failed.isEmpty());
    EXPECT_TRUE(r.sideFilesLeft.isEmpty());
    EXPECT_TRUE(r.markerWritten);

    // The content is in the project files, with tax and totals.
    const ProjectData a = readProject(pathOf("Acme - A"));
    EXPECT_EQ(a.notes, "A notes\n\nside\nnotes");
    ASSERT_EQ(a.flatRates.size(), 3);
    EXPECT_EQ(a.flatRates[1].cells[1], "Old logo");
    EXPECT_EQ(a.flatRates[1].cells[itemCol::TaxPercent], "10");
    EXPECT_DOUBLE_EQ(unbilled(a).flatRates, flatA + 44.0 + 5.0);
    const ProjectData target = readProject(pathOf("Acme - Target"));
    EXPECT_EQ(target.notes, "Target notes");
    ASSERT_EQ(target.flatRates.size(), 2);
    EXPECT_EQ(target.flatRates[1].cells[1], "Banner");

    // The side files are gone, with copies beside the projects' copies; a
    // side file without its project stays.
    for (const QString& side : {notesA, itemsA, itemsTarget})
        EXPECT_FALSE(QFileInfo::exists(side)) << side.toStdString();
    EXPECT_EQ(testsupport::readFile(r.backupFolder + "/Project Notes/Acme - A Notes"), "side###notes");
    EXPECT_EQ(testsupport::readFile(r.backupFolder + "/Project Flat-rate Files/Acme - Target FlatRateItems"),
              "2013-02-01\tBanner\t60\n");
    EXPECT_EQ(testsupport::readFile(orphan), "kept");

    // Opening a project afterwards finds nothing more to take in.
    logWindow* w = app->displayProject(pathOf("Acme - A"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->notesFld->toPlainText(), "A notes\n\nside\nnotes");
    EXPECT_EQ(w->frbox->ListCount(), 3);
}

TEST_F(Merge, ASideFileThatCannotBeReadKeepsTheUpdateForTheNextStart)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "every file can be read by the superuser";
    const QString notes = notesFileOf("Acme - A");
    testsupport::writeFile(notes, "side");
    ASSERT_TRUE(QFile::setPermissions(notes, QFileDevice::WriteOwner));
    const dataUpdate::Result r = dataUpdate::updateFolder(data);
    QFile::setPermissions(notes, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(r.failed, QStringList{"Project Notes/Acme - A Notes"});
    EXPECT_FALSE(r.markerWritten);
    EXPECT_EQ(testsupport::readFile(notes), "side");
}

TEST_F(Merge, AnEmptyDataFolderIsOnlyMarked)
{
    const QString empty = testsupport::makeTempFolder(QStringLiteral("empty"));
    const dataUpdate::Result r = dataUpdate::updateFolder(empty);
    EXPECT_EQ(r.items, 0);
    EXPECT_TRUE(r.markerWritten);
    EXPECT_TRUE(r.backupFolder.isEmpty());
    EXPECT_EQ(QDir(empty).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"dataFormatFile"});
    EXPECT_FALSE(QFileInfo::exists(empty + " (before format update)"));
}

// ---- a merged project as the window writes it ----------------------------------------

namespace {

// Opens the project as the user does, shows it and closes it (a close saves).
void lookAt(App& app, const QString& path)
{
    QPointer<logWindow> w = app.displayProject(path);
    ASSERT_TRUE(w);
    w->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->close());
    settle();
    if (w)
        delete w.data();
}

// A random project that a merge with others of its tax and travel rate takes:
// sessions, items with taxes and refunds, a travel distance or none, a
// balance and a discount, notes with CR LF.
ProjectData randomMergeProject(std::mt19937& random, bool taxOn, const QString& travelRate)
{
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const QStringList rates{"45.00", "60.00", "72.50", "33.33", ""};
    const QStringList amounts{"12.50", "-20.00", "1.00", "0.99", "333.33", "7.05"};
    const QStringList percents{"0", "10", "50", "7.5"};
    ProjectData d = withTax(project(rates[pick(0, 3)]), taxOn, taxOn ? QStringLiteral("10") : QStringLiteral("0"));
    const QString date = QDate(2026, 4, 1).addDays(pick(0, 30)).toString(Qt::ISODate);
    for (int i = pick(0, 3); i > 0; --i) {
        const int minutes = pick(1, 300);
        Row r = session(date, "9:00 AM", platform::shortTime(QTime(9, 0).addSecs(minutes * 60)), minutes,
                        rates[pick(0, int(rates.size()) - 1)], pick(0, 4) == 0);
        // Priced as its window prices it: a row without a rate at the project's.
        if (r.cells[sessionCol::Rate].isEmpty())
            r.cells[sessionCol::Amount] = totals::signedMoney(minutes * d.rate.toDouble() / 60.0);
        d.sessions << r;
    }
    for (int i = pick(0, 2); i > 0; --i) {
        Row r = totals::makeExpenseRow(date, "Item, \"x\"", amounts[pick(0, int(amounts.size()) - 1)],
                                       percents[pick(0, int(percents.size()) - 1)]);
        r.cells.resize(projectfile::kExpenseColumns);
        r.cells[itemCol::Billed] = QStringLiteral("notbilled");
        d.expenses << r;
    }
    for (int i = pick(0, 2); i > 0; --i)
        d.flatRates << flatRate(date, "Fee", amounts[pick(0, int(amounts.size()) - 1)]);
    if (pick(0, 1))
        d.payments << payment(date, "Deposit", amounts[pick(0, int(amounts.size()) - 1)]);
    const QString distance = pick(0, 2) == 0 ? QStringLiteral("0") : QString::number(pick(1, 40));
    d = withTravel(d, distance, travelRate,
                   totals::travelExpense(distance, travelRate, d.showTaxes, d.taxRate));
    d.balance = pick(0, 1) ? QStringLiteral("12.34") : QStringLiteral("0.00");
    d.discount = pick(0, 2) == 0 ? QStringLiteral("1.50") : QString();
    d.notes = pick(0, 1) ? QStringLiteral("First line\r\nsecond line") : QStringLiteral("Plain");
    return d;
}

} // namespace

// The merged project is kept on this computer as a version written over the
// project merged into, as the merge read it, that took in the rows of the
// projects merged in: what its file was made from is that project's
// versions first, then each project's merged in, in the list's order.
TEST_F(Merge, TheMergedProjectIsMadeFromTheProjectMergedIntoAndThoseMergedIn)
{
    QStringList files;
    for (const char* name : {"Acme - Target", "Acme - A", "Beta - B"})
        files << projectfile::shortSum(platform::fileSum(pathOf(name)));
    const projectMerge::Outcome out =
        projectMerge::runMerge(plan({"Acme - A", "Acme - Target", "Beta - B"}, 1), data, options());
    ASSERT_TRUE(out.merged) << out.problem.toStdString();
    EXPECT_EQ(projectfile::madeFrom(projectfile::versionsFolder(), platform::services().hostName(),
                                    platform::fileSum(pathOf("Acme - Target"))),
              files);
}

// The merge writes every figure and text as the window writes them from the
// merged rows: the travel amount with the tax taken once on the merged
// distance, notes with LF. Opened and closed, a merged project keeps its
// bytes.
TEST_F(Merge, AMergedProjectOpenedAndClosedKeepsItsBytes)
{
    std::mt19937 random(14104);
    for (int n = 0; n < 16; ++n) {
        SCOPED_TRACE(n);
        const bool taxOn = n == 0 || random() % 2 == 0;
        const QString travelRate = n == 0 ? QStringLiteral("0.55") : QStringLiteral("0.58");
        QStringList names;
        const int count = n == 0 ? 2 : 2 + int(random() % 2);
        for (int p = 0; p < count; ++p) {
            ProjectData d = randomMergeProject(random, taxOn, travelRate);
            if (n == 0) // 1 mile at 0.55 with 10 % tax: 0.61 in each, 1.21 merged
                d = withTravel(d, "1", travelRate, totals::travelExpense("1", travelRate, true, "10"));
            const QString name = QStringLiteral("Merge%1 - P%2").arg(n).arg(p);
            writeProject(pathOf(name), d);
            names << name;
        }
        // The target as its window last wrote it.
        lookAt(*app, pathOf(names[0]));

        const projectMerge::Outcome out = projectMerge::runMerge(plan(names, 0), data, options());
        ASSERT_TRUE(out.merged) << out.problem.toStdString();
        const QByteArray merged = testsupport::readFile(pathOf(names[0]));
        EXPECT_FALSE(merged.contains('\r'));
        lookAt(*app, pathOf(names[0]));
        const QStringList before = QString::fromUtf8(merged).split(u'\n');
        const QStringList after = QString::fromUtf8(testsupport::readFile(pathOf(names[0]))).split(u'\n');
        EXPECT_EQ(after.size(), before.size());
        for (qsizetype i = 0; i < std::min(before.size(), after.size()); ++i)
            EXPECT_EQ(after[i].toStdString(), before[i].toStdString()) << "line " << i + 1;
    }
}

// A source whose client was charged, merged into a project in progress
// under a rounding turned on since: every merged session keeps its money,
// in the merged file and in what the manager and the reports read of it
// (as opening the project prices it). The source was paid (its paid day
// kept), paid in full by a payment without ever being marked Paid, or
// invoiced and not paid yet.
TEST_F(Merge, EveryMergedSessionKeepsItsMoney)
{
    Globals::gRoundOn = true;
    Globals::gRoundAmount = 15;
    const struct {
        const char* name;
        const char* status;
        QDate sentDate, paidDate;
        bool payment; // of 64.00, on 2026-02-20
        double grandTotal;
    } cases[] = {
        {"paid", "Paid", {}, {2026, 2, 20}, true, 60.0},
        {"paid in full, never marked Paid", "Completed", {}, {}, true, 60.0},
        {"invoiced, not paid yet", "Invoice Sent", {2026, 2, 15}, {}, false, 124.0},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectData target = project();
        target.sessions = {session("2026-03-01", "9:00 AM", "10:00 AM", 60, "60.00")};
        // As written before the rounding was turned on.
        ProjectData source = project();
        source.status = c.status;
        source.sentDate = c.sentDate;
        source.paidDate = c.paidDate;
        source.sessions = {session("2026-02-01", "9:00 AM", "9:07 AM", 7, "60.00"),
                           session("2026-02-02", "10:00 AM", "10:07 AM", 7, "60.00"),
                           session("2026-02-03", "", "", 50, "60.00")};
        if (c.payment)
            source.payments = {payment("2026-02-20", "Paid in full", "64.00")};
        const auto [t, s] = writePair("Keep", n++, target, source);

        const projectMerge::Outcome out = projectMerge::runMerge(plan({t, s}, 0), data, options());
        ASSERT_TRUE(out.merged) << out.problem.toStdString();
        const ProjectData merged = readProject(pathOf(t));
        QStringList amounts;
        for (const Row& r : merged.sessions)
            amounts << r.cells[sessionCol::Amount];
        const QStringList kept{"60.00", "7.00", "7.00", "50.00"};
        EXPECT_EQ(amounts, kept);
        EXPECT_NEAR(grandTotal(merged), c.grandTotal, 0.001);
        EXPECT_EQ(testsupport::reportRoad(pathOf(t)).amounts, kept);
        const testsupport::RoadFigures manager = testsupport::managerRoad(pathOf(t));
        EXPECT_EQ(manager.charges, "124.00");
        EXPECT_NEAR(platform::amountValue(manager.grandTotal), c.grandTotal, 0.001);
    }
}

// Damaged projects merged with a copy of themselves, as the merge's fuzzing
// found them, the source's older side files holding the same bytes. Each
// copy charges what it charged as stored, so the merged project charges
// both, in its file, its window, its invoice and the manager:
// - "damaged_project": its columns run together, its first session's pause
//   reads "1:00 PM" beside its stored 90 minutes and 180.00, and its
//   balance reads "expens12-13"; each copy of that session stays 90 minutes
//   and 180.00.
// - "damaged_currency": its lines have slipped, so that its currency reads
//   "2026" and its travel amount, stated without a distance, "2026-12-01".
//   A worked-out travel amount is read as it stands, as the expenses total
//   reads it (2026 of each copy), never with the currency taken off its
//   front ("-12-01").
// As found, "damaged_project" also ends inside its footer, and
// "damaged_currency" holds NUL bytes in a total line: neither is whole, and
// the merge refuses each; each is merged here mended, with the lines its
// footer lacks, or its NUL bytes made question marks.
TEST_F(Merge, ADamagedProjectMergedWithACopyOfItselfChargesWhatBothCharged)
{
    const struct {
        const char* file;
        QByteArray missing; // the lines that make its footer whole
        const char* pause; // of the first session, as read
        const char* minutes; // and as stored
        const char* amount;
        double grandTotal; // of one copy
        QString currency;
    } cases[] = {
        {"damaged_project", "\n\n\n\n0\n0\n0\nfalse\n", "1:00 PM", "90", "180.00", 192.00, QString()},
        {"damaged_currency", "", "0", "90", "90.00", 2093.50, QStringLiteral("2026")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray found = testsupport::readFile(
            QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("data/merge/") + c.file));
        ASSERT_FALSE(found.isEmpty());
        const QString t = QStringLiteral("Damaged - T %1").arg(c.file), s = QStringLiteral("Damaged - S %1").arg(c.file);
        const QByteArray bytes = QByteArray(found).replace('\0', '?') + c.missing;
        ASSERT_NE(bytes, found);
        testsupport::writeFile(pathOf(t), found);
        EXPECT_FALSE(projectMerge::readAsOpened(pathOf(t), data, t, options().read));
        for (const QString& path : {pathOf(t), pathOf(s), notesFileOf(s), itemsFileOf(s)})
            testsupport::writeFile(path, bytes);

        const auto target = projectMerge::readAsOpened(pathOf(t), data, t, options().read);
        const auto source = projectMerge::readAsOpened(pathOf(s), data, s, options().read);
        ASSERT_TRUE(target && source);
        ASSERT_FALSE(target->data.sessions.isEmpty());
        EXPECT_EQ(target->data.sessions[0].cells[sessionCol::Pause], c.pause);
        if (!c.currency.isEmpty())
            EXPECT_EQ(target->data.currency, c.currency);
        const double sum = grandTotal(target->data) + grandTotal(source->data);
        EXPECT_NEAR(sum, 2 * c.grandTotal, 0.001);

        const projectMerge::Outcome out = projectMerge::runMerge(plan({t, s}, 0), data, options());
        ASSERT_TRUE(out.merged) << out.problem.toStdString();
        const ProjectData merged = readProject(pathOf(t));
        const qsizetype rows = target->data.sessions.size();
        ASSERT_EQ(merged.sessions.size(), 2 * rows);
        for (const qsizetype i : {qsizetype(0), rows}) {
            EXPECT_EQ(merged.sessions[i].cells[sessionCol::Minutes], c.minutes) << "row " << i;
            EXPECT_EQ(merged.sessions[i].cells[sessionCol::Amount], c.amount) << "row " << i;
        }
        EXPECT_NEAR(grandTotal(merged), sum, 0.001);

        QPointer<logWindow> w = app->displayProject(pathOf(t));
        ASSERT_TRUE(w);
        const testsupport::RoadFigures shown = testsupport::windowRoad(*w);
        EXPECT_EQ(shown.amounts.value(0), c.amount);
        EXPECT_EQ(shown.amounts.value(int(rows)), c.amount);
        EXPECT_NEAR(platform::amountValue(shown.grandTotal), sum, 0.001);
        // The invoice writes the amounts after the currency the damaged file
        // names.
        if (PrefsModule::gAmountDueText.isEmpty())
            PrefsModule::gAmountDueText = QStringLiteral("Amount Due");
        platform::RecordingGraphics g(612, 792);
        invoiceModule::drawInvoice(g, invoiceModule::invoiceProject(*w), invoiceModule::Output::Preview);
        const QStringList due = g.texts().filter(QStringLiteral("Amount Due = "));
        ASSERT_EQ(due.size(), 1);
        EXPECT_TRUE(due[0].endsWith(totals::signedMoney(sum))) << due[0].toStdString();
        EXPECT_NEAR(platform::amountValue(testsupport::managerRoad(pathOf(t)).grandTotal), sum, 0.001);
    }
}
