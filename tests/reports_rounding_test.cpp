// A change of the rounding in the preferences writes no project file and
// changes no stored session: the manager's summary, the reports, the
// summary export and the project's window all state the minutes and the
// money the file holds, whatever the project records of its invoicing,
// and a row without times keeps its own length.

#include "FakeServices.h"
#include "MoneyRoads.h"
#include "ReportTestSupport.h"

#include "app/App.h"
#include "exchange/SummaryExport.h"
#include "manager/ProjectList.h"
#include "preferences/PrefsWindow2.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectValues.h"
#include "projectwindow/ProjectWindowControls.h"
#include "projectwindow/Totals.h"
#include "projectwindow/controls/FileLister.h"
#include "projectwindow/logWindow.h"
#include "reports/AnnualReport.h"
#include "reports/ClientReport.h"
#include "reports/ReportValues.h"
#include "reports/SessionReports.h"
#include "settings/Globals.h"

#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/ListBox.h"
#include "platform/Windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <gtest/gtest.h>

#include <map>
#include <random>

using projectfile::ProjectData;
using projectfile::Row;
using testsupport::RoadFigures;

namespace {

const QDate kFirstDay(2026, 11, 2);

Row sessionRow(const QString& date, const QString& start, const QString& end, int pause, int minutes,
               const QString& rate, bool billed)
{
    Row r = projectfile::emptyRow(projectfile::kSessionColumns);
    r.cells = {date,
               start,
               end,
               QString::number(pause),
               QString::number(minutes),
               rate,
               totals::signedMoney(minutes * rate.toDouble() / 60.0),
               "Work",
               QString::number(minutes),
               billed ? "billed" : "notbilled",
               "",
               "",
               ""};
    r.checked = billed;
    return r;
}

// A project in progress since the first day, at 60.00 an hour, without tax.
ProjectData openProject()
{
    ProjectData d;
    d.rate = "60.00";
    d.status = "In Progress";
    d.statusDate = "2026-11-02";
    d.taxRate = "0";
    return d;
}

// A project of random sessions: unbilled ones of any length (rarely a
// multiple of the rounding step) with pauses, some stating their length
// without times, and billed ones as they were billed; the tax on for some,
// and some invoiced or paid.
ProjectData randomProject(std::mt19937& random)
{
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    ProjectData d;
    d.rate = QString::number(pick(40, 150)) + ".00";
    const char* statuses[] = {"In Progress", "Begun", "Invoice Sent", "Overdue", "Paid"};
    d.status = statuses[pick(0, 4)];
    d.statusDate = "2026-11-02";
    d.showTaxes = pick(0, 2) == 0;
    d.taxRate = d.showTaxes ? "7.5" : "0";
    for (int i = pick(1, 6); i > 0; --i) {
        const QTime start(8 + pick(0, 3), pick(0, 59));
        const int pause = pick(0, 2) == 0 ? pick(1, 9) : 0;
        const int minutes = pick(3, 400);
        const QTime end = start.addSecs(60 * (minutes + pause));
        const bool timed = pick(0, 3) != 0;
        // Some sessions charge a rate of their own.
        const QString rate = pick(0, 3) == 0 ? QString::number(pick(40, 150)) + ".00" : d.rate;
        d.sessions << sessionRow(platform::sqlDate(kFirstDay.addDays(pick(0, 20))),
                                 timed ? platform::shortTime(start) : QString(),
                                 timed ? platform::shortTime(end) : QString(), timed ? pause : 0, minutes, rate,
                                 pick(0, 4) == 0);
    }
    Row taxi = totals::makeExpenseRow("2026-11-02", "Taxi", "12.40", "0");
    taxi.cells[6] = "notbilled";
    d.expenses << taxi;
    return d;
}

class Repricing : public testsupport::ReportFolderTest {
protected:
    void SetUp() override
    {
        ReportFolderTest::SetUp();
        PrefsModule::gCurrencyChar = "$";
        Globals::gRoundOn = false;
        Globals::gRoundAmount = 15;
        Globals::gInvoiceSentString = "Invoice Sent";
        Globals::gOverdueString = "Overdue";
        Globals::gPaidString = "Paid";
    }

    // The preferences window opened, changed as given, and closed.
    static void changeRounding(const std::function<void(PrefsWindow2*)>& change)
    {
        PrefsWindow2* w = PrefsWindow2::showPreferences();
        change(w);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void roundTo(PrefsWindow2* w, const QString& step)
    {
        w->CheckBox6->setChecked(true);
        w->PopupMenu1->setCurrentIndex(w->PopupMenu1->findText(step));
    }
    // A step of "" turns the rounding off.
    static void changeRoundingTo(const QString& step)
    {
        changeRounding([&step](PrefsWindow2* w) {
            // Changed twice before the window closes.
            roundTo(w, "30");
            if (step.isEmpty())
                w->CheckBox6->setChecked(false);
            else
                roundTo(w, step);
        });
    }

    // Every project file of the data folder, its bytes and its time.
    std::map<QString, std::pair<QByteArray, qint64>> files() const
    {
        std::map<QString, std::pair<QByteArray, qint64>> out;
        for (const projectList::ListedFile& f : projectList::listProjectFiles(data))
            out[f.name] = {testsupport::readFile(f.path), platform::itemInfo(f.path).modified};
        return out;
    }

    // The manager's summary of a project of the data folder.
    RoadFigures summaryOf(const QString& name) const { return testsupport::managerRoad(platform::child(data, name)); }

    // The project as its window shows it when it opens, as a view that
    // writes nothing.
    logWindow* view(const QString& name)
    {
        Globals::ProjectViewOnly = true;
        logWindow* w = app->displayProject(platform::child(data, name));
        Globals::ProjectViewOnly = false;
        if (w)
            w->AutoButton3->hide();
        return w;
    }
};

// The sessions report over every day, the client report and the summary
// export, as their windows read the data folder, by project.
std::map<QString, RoadFigures> reportFigures(const QString& data)
{
    std::map<QString, RoadFigures> report;
    const auto sessions = sessionReport::sessionRows(projectfile::readAllProjectValues(
        reports::projectFiles(data), sessionReport::valueRequest(kFirstDay, kFirstDay.addDays(30))));
    for (const sessionReport::Row& r : sessions) {
        report[r.project].minutes << r.minutes;
        report[r.project].amounts << r.amount;
    }
    const clientReport::Report client = clientReport::makeReport(
        projectfile::readAllProjectValues(reports::projectFiles(data), clientReport::valueRequest()),
        {}, "All");
    for (const clientReport::Figures& f : client.blocks) {
        report[f.client + " - " + f.project].totalTime = f.totalTime;
        report[f.client + " - " + f.project].charges = reports::plainMoney(f.timeCharges);
    }
    for (const QStringList& row : summaryExport::gatherRows(data))
        EXPECT_EQ(row[summaryExport::column::Sessions],
                  report[row[summaryExport::column::Client] + " - " + row[summaryExport::column::Project]].charges);
    return report;
}

} // namespace

TEST_F(Repricing, ARoundingChangeWritesNoProjectAndTheManagerAndTheReportsShowWhatTheWindowsShow)
{
    std::mt19937 random(2044);
    QStringList names;
    for (int p = 0; p < 20; ++p) {
        names << QStringLiteral("Client%1 - Work").arg(p, 2, 10, QLatin1Char('0'));
        save(names.last(), randomProject(random));
    }
    // One project is open while the rounding changes: its window keeps its
    // figures, and writes them only when it saves as it always does.
    names << "Open - Project";
    logWindow* open = app->displayProject(save(names.last(), randomProject(random)));
    ASSERT_NE(open, nullptr);

    for (const QString step : {"15", "", "5"}) {
        const auto before = files();
        fakeServices().messages.clear();
        changeRoundingTo(step);
        EXPECT_EQ(files(), before) << "rounding " << step.toStdString();
        EXPECT_TRUE(fakeServices().messages.isEmpty()) << qPrintable(fakeServices().messages.join("\n"));

        std::map<QString, RoadFigures> report = reportFigures(data);
        for (const QString& name : names) {
            const RoadFigures summary = summaryOf(name);
            const bool wasOpen = name == "Open - Project";
            logWindow* w = wasOpen ? open : view(name);
            ASSERT_NE(w, nullptr);
            const RoadFigures shown = testsupport::windowRoad(*w);
            if (!wasOpen)
                delete w;
            const std::string what = name.toStdString() + " at " + step.toStdString();
            const auto text = [](const QString& s) { return s.toStdString(); };
            const auto list = [](const QStringList& l) { return l.join(' ').toStdString(); };
            EXPECT_EQ(text(summary.charges), text(shown.charges)) << what;
            EXPECT_EQ(text(summary.grandTotal), text(shown.grandTotal)) << what;
            EXPECT_EQ(list(report[name].minutes), list(shown.minutes)) << what;
            EXPECT_EQ(list(report[name].amounts), list(shown.amounts)) << what;
            EXPECT_EQ(text(report[name].totalTime), text(shown.totalTime)) << what;
            EXPECT_EQ(text(report[name].charges), text(shown.charges)) << what;
        }
        EXPECT_EQ(files(), before) << "rounding " << step.toStdString();
    }
    open->AutoButton3->hide();
    delete open;
}

// A report of some days states each of its sessions as its window shows
// it, whether an invoice went in the middle of the days or not.
TEST_F(Repricing, AReportOfSomeDaysGivesEachOfItsSessionsTheFiguresItsWindowShows)
{
    Globals::gRoundOn = true;
    Globals::gRoundAmount = 15;
    std::mt19937 random(877);
    QStringList names;
    for (int p = 0; p < 12; ++p) {
        ProjectData d = randomProject(random);
        if (p % 2 == 0) {
            d.status = "Invoice Sent";
            d.sentDate = kFirstDay.addDays(9);
        }
        names << QStringLiteral("Client%1 - Days").arg(p, 2, 10, QLatin1Char('0'));
        save(names.last(), d);
    }
    const QDate from = kFirstDay.addDays(5), to = kFirstDay.addDays(14);
    std::map<QString, RoadFigures> report;
    for (const sessionReport::Row& r : sessionReport::sessionRows(projectfile::readAllProjectValues(
             reports::projectFiles(data), sessionReport::valueRequest(from, to)))) {
        report[r.project].minutes << r.minutes;
        report[r.project].amounts << r.amount;
    }
    int taken = 0;
    for (const QString& name : names) {
        logWindow* w = view(name);
        ASSERT_NE(w, nullptr);
        RoadFigures shown;
        for (int r = 0; r < w->listbox1->ListCount(); ++r) {
            const QDate day = platform::parseDate(w->listbox1->Cell(r, 0));
            if (day < from || day > to)
                continue;
            shown.minutes << w->listbox1->Cell(r, 8);
            shown.amounts << w->listbox1->Cell(r, 6);
            ++taken;
        }
        delete w;
        EXPECT_EQ(report[name].minutes.join(' ').toStdString(), shown.minutes.join(' ').toStdString()) << qPrintable(name);
        EXPECT_EQ(report[name].amounts.join(' ').toStdString(), shown.amounts.join(' ').toStdString()) << qPrintable(name);
    }
    EXPECT_GT(taken, 10);
}

// A Paid project whose sessions were never marked billed, and one in
// progress with a timed session and one stating its length, through the
// rounding turned on, off and on again: both keep what they were saved
// with, the paid one owes nothing; no file is touched.
TEST_F(Repricing, APaidAndAnUnpaidProjectThroughRoundingOnOffAndOnAgain)
{
    ProjectData paid;
    paid.rate = "60.00";
    paid.status = "Paid";
    paid.statusDate = "2026-11-20";
    paid.paidDate = QDate(2026, 11, 20);
    paid.taxRate = "0";
    paid.sessions << sessionRow("2026-11-03", "9:00 AM", "9:14 AM", 0, 14, "60.00", false)
                  << sessionRow("2026-11-04", "1:00 PM", "1:50 PM", 0, 50, "60.00", false);
    Row payment = projectfile::emptyRow(projectfile::kPaymentColumns);
    payment.cells[0] = "2026-11-20";
    payment.cells[1] = "Paid in full";
    payment.cells[2] = "64.00";
    payment.cells[6] = "notbilled";
    paid.payments << payment;
    save("Acme - Paid", paid);

    ProjectData open = openProject();
    open.sessions << sessionRow("2026-11-05", "9:00 AM", "9:50 AM", 0, 50, "60.00", false)
                  << sessionRow("2026-11-06", "", "", 0, 50, "60.00", false);
    save("Acme - Open", open);

    const auto files = this->files();
    const struct {
        const char* step; // "" turns the rounding off
        const char *openCharges, *openMinutes;
    } steps[] = {{"30", "100.00", "50 50"}, {"", "100.00", "50 50"}, {"30", "100.00", "50 50"}};
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string("rounding ") + s.step);
        changeRoundingTo(QString::fromUtf8(s.step));
        EXPECT_EQ(this->files(), files);

        std::map<QString, RoadFigures> report = reportFigures(data);
        EXPECT_EQ(summaryOf("Acme - Paid").charges, "64.00");
        EXPECT_EQ(summaryOf("Acme - Paid").grandTotal, "0.00");
        EXPECT_EQ(report["Acme - Paid"].amounts, (QStringList{"14.00", "50.00"}));
        EXPECT_EQ(report["Acme - Paid"].charges, "64.00");
        EXPECT_EQ(summaryOf("Acme - Open").charges, s.openCharges);
        EXPECT_EQ(report["Acme - Open"].charges, s.openCharges);
        EXPECT_EQ(report["Acme - Open"].minutes.join(' '), s.openMinutes);

        // The annual income of the paid project.
        const auto annual = annualReport::makeRows(
            projectfile::readAllProjectValues(reports::projectFiles(data),
                                              annualReport::valueRequest()),
            "Paid", "2026");
        ASSERT_EQ(annual.size(), 1u);
        EXPECT_DOUBLE_EQ(annual[0].sessions, 64.0);

        for (const char* name : {"Acme - Paid", "Acme - Open"}) {
            logWindow* w = view(name);
            ASSERT_NE(w, nullptr);
            const RoadFigures shown = testsupport::windowRoad(*w);
            EXPECT_EQ(shown.charges, summaryOf(name).charges) << name;
            EXPECT_EQ(shown.grandTotal, summaryOf(name).grandTotal) << name;
            EXPECT_EQ(shown.amounts, report[name].amounts) << name;
            if (QString::fromUtf8(name) == "Acme - Open") {
                EXPECT_EQ(w->listbox1->Cell(1, 4), "0:50");
                EXPECT_EQ(w->listbox1->Cell(1, 6), "50.00");
            }
            delete w;
        }
        EXPECT_EQ(this->files(), files);
    }
}

// Another program's file, which opening would bring into this one's form
// (three decimals, no status date, a field and a line of its own), stays
// as it stands through a change of the rounding: only opening it changes it.
TEST_F(Repricing, AnotherWritersFileStaysAsItStands)
{
    ProjectData d = openProject();
    d.sessions << sessionRow("2026-11-05", "9:00 AM", "9:50 AM", 0, 50, "60.00", false);
    const QString path = save("Other - Writer", d);
    QString text = QString::fromUtf8(testsupport::readFile(path));
    text.replace("#@#50.00#@#", "#@#50.004#@#").replace("\n2026-11-02\n", "\n\n");
    text.replace("#@#60.00#@#50.004#@#", "#@#60.00#@#50.004#@#Its own#@#");
    text += "a line of its own\n";
    testsupport::writeFile(path, text.toUtf8());
    const auto before = files();

    changeRoundingTo("15");
    EXPECT_EQ(files(), before);
    EXPECT_EQ(summaryOf("Other - Writer").charges, "50.00");
}

// A hand-written row whose Pause no session has (of more than a day, and
// leaving none of its 60 minutes; below 0) is read at the length and the
// amount it states, by the manager, the reports and the window alike, with
// the rounding off or on: no reader makes 0.00 or 90.00 of its 60.00.
TEST_F(Repricing, AHandWrittenRowWithAnOddPauseKeepsItsLengthOnEveryRoad)
{
    ProjectData d = openProject();
    d.sessions << sessionRow("2026-11-05", "9:00 AM", "10:00 AM", 1500, 60, "60.00", false)
               << sessionRow("2026-11-06", "9:00 AM", "10:00 AM", -30, 60, "60.00", false)
               << sessionRow("2026-11-07", "9:00 AM", "10:00 AM", 15, 45, "60.00", false);
    const QString name = "Hand - Written";
    save(name, d);
    for (const QString step : {"", "15"}) {
        changeRoundingTo(step);
        const std::string what = "rounding " + step.toStdString();
        const RoadFigures summary = summaryOf(name);
        std::map<QString, RoadFigures> report = reportFigures(data);
        logWindow* w = view(name);
        ASSERT_NE(w, nullptr);
        const RoadFigures shown = testsupport::windowRoad(*w);
        delete w;
        EXPECT_EQ(shown.minutes, (QStringList{"60", "60", "45"})) << what;
        EXPECT_EQ(shown.amounts, (QStringList{"60.00", "60.00", "45.00"})) << what;
        EXPECT_EQ(shown.charges, "165.00") << what;
        EXPECT_EQ(summary.charges, shown.charges) << what;
        EXPECT_EQ(summary.grandTotal, shown.grandTotal) << what;
        EXPECT_EQ(report[name].minutes, shown.minutes) << what;
        EXPECT_EQ(report[name].amounts, shown.amounts) << what;
        EXPECT_EQ(report[name].charges, shown.charges) << what;
    }
}

// A project whose client was charged keeps those figures whatever status
// it carries later: a project paid (its paid day kept) and marked
// Completed, On Hold or In Progress since, one whose payments cover what
// it charged and that was never marked Paid (its payment dated even before
// its sessions), and one invoiced, put on hold, and worked on after the
// invoice went, whose later session keeps the 7 minutes it was saved with.
// The window, the invoice drawn from it, the manager's summary, the
// reports and the project opened again all show the same money.
TEST_F(Repricing, AProjectInvoicedOrPaidKeepsItsFiguresWhateverStatusItTakesLater)
{
    const struct {
        const char* name;
        const char* status;
        QDate sentDate, paidDate;
        const char* paymentDate; // "" no payment; else one of 64.00
        bool laterSession;       // a session of 7 minutes after the invoice
        const char *amounts, *charges, *grandTotal;
    } cases[] = {
        {"Acme - Paid Then Completed", "Completed", {}, {2026, 11, 20}, "2026-11-20", false,
         "7.00 7.00 50.00", "64.00", "0.00"},
        {"Acme - Paid Then On Hold", "On Hold", {}, {2026, 11, 20}, "2026-11-20", false, "7.00 7.00 50.00",
         "64.00", "0.00"},
        {"Acme - Paid Then In Progress", "In Progress", {}, {2026, 11, 20}, "2026-11-20", false,
         "7.00 7.00 50.00", "64.00", "0.00"},
        {"Acme - Paid In Full", "Completed", {}, {}, "2026-11-20", false, "7.00 7.00 50.00", "64.00", "0.00"},
        {"Acme - Paid Ahead", "Completed", {}, {}, "2026-11-01", false, "7.00 7.00 50.00", "64.00", "0.00"},
        {"Acme - Sent Then On Hold", "On Hold", {2026, 11, 10}, {}, "", true, "7.00 7.00 50.00 7.00", "71.00",
         "71.00"},
    };
    for (const auto& c : cases) {
        ProjectData d;
        d.rate = "60.00";
        d.status = c.status;
        d.statusDate = "2026-11-21";
        d.sentDate = c.sentDate;
        d.paidDate = c.paidDate;
        d.taxRate = "0";
        d.sessions << sessionRow("2026-11-03", "9:00 AM", "9:07 AM", 0, 7, "60.00", false)
                   << sessionRow("2026-11-04", "10:00 AM", "10:07 AM", 0, 7, "60.00", false)
                   << sessionRow("2026-11-05", "", "", 0, 50, "60.00", false);
        if (c.laterSession)
            d.sessions << sessionRow("2026-11-12", "9:00 AM", "9:07 AM", 0, 7, "60.00", false);
        if (*c.paymentDate) {
            Row payment = projectfile::emptyRow(projectfile::kPaymentColumns);
            payment.cells[0] = c.paymentDate;
            payment.cells[1] = "Paid in full";
            payment.cells[2] = "64.00";
            payment.cells[6] = "notbilled";
            d.payments << payment;
        }
        save(c.name, d);
    }

    changeRoundingTo("15");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = platform::child(data, c.name);
        const QStringList amounts = QString::fromUtf8(c.amounts).split(' ');
        const testsupport::RoadFigures manager = testsupport::managerRoad(path);
        EXPECT_EQ(manager.charges, c.charges);
        EXPECT_EQ(manager.grandTotal, c.grandTotal);
        const testsupport::RoadFigures report = testsupport::reportRoad(path);
        EXPECT_EQ(report.amounts, amounts);
        EXPECT_EQ(report.charges, c.charges);

        logWindow* w = view(c.name);
        ASSERT_NE(w, nullptr);
        const testsupport::RoadFigures shown = testsupport::windowRoad(*w);
        EXPECT_EQ(shown.amounts, amounts);
        EXPECT_EQ(shown.minutes, report.minutes);
        EXPECT_EQ(shown.charges, c.charges);
        EXPECT_EQ(shown.grandTotal, c.grandTotal);
        const testsupport::RoadFigures invoice = testsupport::invoiceRoad(*w);
        EXPECT_EQ(invoice.charges, c.charges);
        EXPECT_EQ(invoice.grandTotal, c.grandTotal);
        // The window coming forward, as after any other window, changes
        // nothing.
        w->updateRows();
        EXPECT_EQ(testsupport::windowRoad(*w), shown);
        delete w;
    }
}
