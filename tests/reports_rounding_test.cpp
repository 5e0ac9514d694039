// A change of the rounding in the preferences reaches the closed projects:
// as the window closes their unbilled sessions are repriced in their files,
// so that the manager's summary and the reports state what each project's
// window shows when it opens.

#include "FakeServices.h"
#include "TestSupport.h"

#include "app/App.h"
#include "manager/ProjectRepricing.h"
#include "manager/projclientmanager.h"
#include "preferences/PrefsRules.h"
#include "preferences/PrefsWindow2.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectValues.h"
#include "projectwindow/ProjectWindowControls.h"
#include "projectwindow/Totals.h"
#include "projectwindow/controls/FileLister.h"
#include "projectwindow/logWindow.h"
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

namespace {

const QDate kFirstDay(2026, 11, 2);

// A project of random sessions: unbilled ones of any length (rarely a
// multiple of the rounding step) with pauses, and billed ones as they were
// billed; the tax on for some.
ProjectData randomProject(std::mt19937& random)
{
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    ProjectData d;
    d.rate = QString::number(pick(40, 150)) + ".00";
    d.status = "In Progress";
    d.statusDate = "2026-11-02";
    d.showTaxes = pick(0, 2) == 0;
    d.taxRate = d.showTaxes ? "7.5" : "0";
    for (int i = pick(1, 6); i > 0; --i) {
        const QTime start(8 + pick(0, 3), pick(0, 59));
        const int pause = pick(0, 2) == 0 ? pick(1, 9) : 0;
        const int minutes = pick(3, 400);
        const QTime end = start.addSecs(60 * (minutes + pause));
        const bool billed = pick(0, 4) == 0;
        // Some sessions charge a rate of their own.
        const QString rate = pick(0, 3) == 0 ? QString::number(pick(40, 150)) + ".00" : d.rate;
        Row r = projectfile::emptyRow(projectfile::kSessionColumns);
        r.cells = {platform::sqlDate(kFirstDay.addDays(pick(0, 20))),
                   platform::shortTime(start),
                   platform::shortTime(end),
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
        d.sessions << r;
    }
    Row taxi = totals::makeExpenseRow("2026-11-02", "Taxi", "12.40", "0");
    taxi.cells[6] = "notbilled";
    d.expenses << taxi;
    return d;
}

class Repricing : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<App>();
        data = testsupport::makeTempFolder("data");
        PrefsModule::gDataFolder = data;
        PrefsModule::gCurrencyChar = "$";
        Globals::gRoundOn = false;
        Globals::gRoundAmount = 15;
    }
    void TearDown() override { app.reset(); }

    QString save(const QString& name, const ProjectData& d)
    {
        bool written = false;
        const QString path = projectfile::saveProjectFile(data, name, d, &written, nullptr, App::projectWriteOptions());
        EXPECT_TRUE(written) << name.toStdString();
        return path;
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

    std::unique_ptr<App> app;
    QString data;
};

// What one project shows: the manager's summary, or the window's labels
// and rows.
struct Figures {
    QString charges, grandTotal, totalTime;
    QStringList minutes, amounts; // each session's, in the file's order
};

} // namespace

TEST_F(Repricing, AfterARoundingChangeTheManagerAndTheReportsShowWhatTheWindowsShow)
{
    std::mt19937 random(2044);
    QStringList names;
    for (int p = 0; p < 20; ++p) {
        names << QStringLiteral("Client%1 - Work").arg(p, 2, 10, QLatin1Char('0'));
        save(names.last(), randomProject(random));
    }
    // One project is open while the rounding changes: its window reprices it.
    names << "Open - Project";
    logWindow* open = app->displayProject(save(names.last(), randomProject(random)));
    ASSERT_NE(open, nullptr);

    for (const QString step : {"15", "5"}) {
        std::map<QString, QByteArray> before;
        for (const QString& name : names)
            before[name] = testsupport::readFile(platform::child(data, name));
        fakeServices().messages.clear();
        fakeServices().messageDetails.clear();
        changeRounding([&](PrefsWindow2* w) {
            // Changed twice before the window closes: one repricing, one message.
            roundTo(w, "30");
            roundTo(w, step);
        });
        int rewritten = 0;
        for (const QString& name : names) {
            const QByteArray after = testsupport::readFile(platform::child(data, name));
            if (name != "Open - Project" && after != before[name])
                ++rewritten;
            // A billed session keeps the line it was billed with.
            for (const QByteArray& line : before[name].split('\n'))
                if (line.contains("#@#billed#@#"))
                    EXPECT_TRUE(after.contains(line + '\n')) << name.toStdString() << ": " << line.toStdString();
        }
        EXPECT_GT(rewritten, 10);
        ASSERT_EQ(fakeServices().messages.size(), 1) << qPrintable(fakeServices().messages.join("\n"));
        EXPECT_TRUE(fakeServices().messages[0].contains(QStringLiteral("of %1 closed projects were repriced").arg(rewritten)))
            << qPrintable(fakeServices().messages[0] + "\n" + fakeServices().messageDetails[0]);

        // The manager's summary of every project.
        std::map<QString, Figures> manager;
        projclientmanager* m = platform::single<projclientmanager>();
        m->loadList();
        for (int r = 0; r < m->ListBox1->ListCount(); ++r) {
            m->ListBox1->ListIndex(r);
            m->getProjInfo();
            Figures& f = manager[QFileInfo(m->ListBox1->Cell(r, 1)).fileName()];
            f.charges = m->StaticText14->text();
            f.grandTotal = m->StaticText15->text();
        }
        // The sessions report over every day, and the client report.
        std::map<QString, Figures> report;
        const auto sessions = sessionReport::sessionRows(projectfile::readAllProjectValues(
            reports::projectFiles(data), sessionReport::valueRequest(kFirstDay, kFirstDay.addDays(30))));
        for (const sessionReport::Row& r : sessions) {
            report[r.project].minutes << r.minutes;
            report[r.project].amounts << r.amount;
        }
        const clientReport::Report client = clientReport::makeReport(
            projectfile::readAllProjectValues(reports::projectFiles(data), clientReport::valueRequest()), {}, "All");
        for (const clientReport::Figures& f : client.blocks) {
            report[f.client + " - " + f.project].totalTime = f.totalTime;
            report[f.client + " - " + f.project].charges = reports::plainMoney(f.timeCharges);
        }

        // Each window as it opens.
        for (const QString& name : names) {
            const bool wasOpen = name == "Open - Project";
            logWindow* w = wasOpen ? open : app->displayProject(platform::child(data, name));
            ASSERT_NE(w, nullptr);
            Figures shown;
            shown.charges = w->StaticText10->text();
            shown.grandTotal = w->grandTotalFld->text();
            shown.totalTime = w->StaticText19->text();
            for (int r = 0; r < w->listbox1->ListCount(); ++r) {
                shown.minutes << w->listbox1->Cell(r, 8);
                shown.amounts << w->listbox1->Cell(r, 6);
            }
            if (!wasOpen) {
                w->AutoButton3->hide(); // leave the file as it is
                delete w;
            }
            const std::string what = name.toStdString() + " at " + step.toStdString();
            const auto text = [](const QString& s) { return s.toStdString(); };
            const auto list = [](const QStringList& l) { return l.join(' ').toStdString(); };
            EXPECT_EQ(text(manager[name].charges), text(shown.charges)) << what;
            EXPECT_EQ(text(manager[name].grandTotal), text(shown.grandTotal)) << what;
            EXPECT_EQ(list(report[name].minutes), list(shown.minutes)) << what;
            EXPECT_EQ(list(report[name].amounts), list(shown.amounts)) << what;
            EXPECT_EQ(text(report[name].totalTime), text(shown.totalTime)) << what;
            EXPECT_EQ(text(report[name].charges), text(shown.charges)) << what;
        }
    }
    delete open;
}

TEST_F(Repricing, NothingIsWrittenOrSaidWithoutAChangeAndAFileThatDoesNotReadWholeIsLeftAndNamed)
{
    std::mt19937 random(7);
    const QString whole = save("Acme - Whole", randomProject(random));
    const QString cut = save("Acme - Cut", randomProject(random));
    // Cut short after its footer: it reads, but not to its end.
    QStringList lines = platform::readLines(cut);
    ASSERT_GT(lines.size(), 10);
    testsupport::writeFile(cut, lines.mid(0, lines.size() - 3).join('\n').toUtf8());
    const QByteArray cutBytes = testsupport::readFile(cut);
    const QByteArray wholeBytes = testsupport::readFile(whole);

    // Opened and closed without a change of the rounding, and with one
    // undone before the window closed: nothing written, nothing said.
    changeRounding([](PrefsWindow2*) {});
    changeRounding([](PrefsWindow2* w) {
        roundTo(w, "15");
        w->CheckBox6->setChecked(false);
    });
    EXPECT_TRUE(fakeServices().messages.isEmpty()) << qPrintable(fakeServices().messages.join("\n"));
    EXPECT_EQ(testsupport::readFile(whole), wholeBytes);

    changeRounding([](PrefsWindow2* w) { roundTo(w, "15"); });
    ASSERT_EQ(fakeServices().messages.size(), 1);
    const QString said = fakeServices().messages[0] + "\n" + fakeServices().messageDetails[0];
    EXPECT_TRUE(said.contains("1 closed project were repriced")) << qPrintable(said);
    EXPECT_TRUE(said.contains("cut short")) << qPrintable(said);
    EXPECT_TRUE(said.contains("Acme - Cut")) << qPrintable(said);
    EXPECT_NE(testsupport::readFile(whole), wholeBytes);
    EXPECT_EQ(testsupport::readFile(cut), cutBytes);
}

TEST(RepricingMessage, SaysWhatWasRepricedAndNamesWhatWasNot)
{
    EXPECT_FALSE(prefsRules::repricingMessage({}).has_value());
    projectRepricing::Result r;
    r.repriced = {"A - 1", "A - 2"};
    r.failed = {"B - 1: it cannot be read"};
    const auto m = prefsRules::repricingMessage(r);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->text, "The unbilled sessions of 2 closed projects were repriced with the new rounding.");
    EXPECT_TRUE(m->detail.contains("B - 1: it cannot be read"));
    r.cancelled = true;
    EXPECT_EQ(prefsRules::repricingMessage(r)->text, "Repricing the closed projects was stopped.");
    EXPECT_TRUE(prefsRules::repricingMessage(r)->detail.startsWith("2 of them were repriced"));
}
