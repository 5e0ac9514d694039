// The client project report: the figures of a project read from its file,
// the begun-date and status filters, the layout on screen and on printed
// pages, and the window from the menu command to the printed report.

#include "FakeServices.h"
#include "PrintedPdf.h"
#include "ReportTestSupport.h"

#include "app/App.h"
#include "app/MenuBar21.h"
#include "manager/ProjectSummary.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectValues.h"
#include "projectwindow/ProjectWindowControls.h"
#include "projectwindow/logWindow.h"
#include "reports/ClientReport.h"
#include "reports/ReportValues.h"
#include "reports/ReportWindows.h"
#include "reports/reportsWindow.h"
#include "settings/Globals.h"

#include "platform/DateControl.h"
#include "platform/Files.h"
#include "platform/RecordingGraphics.h"
#include "platform/Windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <random>
#include <tuple>

using clientReport::Figures;

namespace {

// Parses the lines in memory through the same reader the report uses, so a figures test needs no
// file on disk. The closing newline matters: a last line without one is read as cut short, which
// is why tests of cut files do not go through here.
projectfile::ProjectValues valuesOf(const QString& name, const QStringList& lines)
{
    // As the writer leaves a file: every line ended.
    platform::TextReader reader = platform::TextReader::fromText(lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n');
    // The request tells the reader what the client report wants, so these values carry what its
    // figures need and are not a full project.
    projectfile::ProjectValues v = projectfile::readProjectValues(reader, clientReport::valueRequest());
    // The reader sees only text, so the file's name is set by hand; projectFigures takes the
    // client and the project name out of it.
    v.file = {name, name};
    return v;
}

// A project file's lines: header, rows, "#@#" and the footer of an older
// layout (31 lines, up to the tax percent) with the status, the tax and the
// begun date in their places.
QStringList projectLines(const QString& charges, const QStringList& rows, const QString& status = "In Progress",
                         const QString& begun = "2024-03-15", const QString& tax = "0")
{
    // The three header lines are the rate, the total time and the stored time charges, in that
    // order. Both the rate and the time are fixed, so a test expecting "1:30" as total time is
    // reading the second line.
    QStringList lines{"60.00", "1:30", charges};
    lines << rows << "#@#";
    // The 31 entries start out empty and are written as blank lines, which keeps the named ones at
    // their positions. The reader finds footer values by line number, so adding or dropping an
    // entry before index 21 would move the begun date.
    QStringList footer(31);
    footer[0] = status;
    footer[1] = "2024-03-15";
    footer[2] = tax;
    footer[19] = "nilpaiddate";
    footer[21] = begun;
    return lines + footer;
}

// A failed write ends only this helper, because a fatal gtest assertion returns from the function
// it stands in. It therefore has to return void, and the calling test runs on with the failure
// recorded.
void writeProject(const QString& folder, const QString& name, const QStringList& lines)
{
    ASSERT_TRUE(platform::writeLines(platform::child(folder, name), lines));
}

// A session line charging so many whole minutes at 60.00 an hour: the
// charges a report window reads of a project, priced as its window prices
// them.
QString sessionCharging(int minutes)
{
    // The number goes into both places marked %1: the minutes and the charge. At 60.00 an hour a
    // minute costs 1.00, so 50 gives "50" minutes and "50.00" without any rounding.
    return QStringLiteral("2024-03-15#@##@##@#%1#@#Work#@##@#0#@#notbilled#@#60.00#@#%1.00").arg(minutes);
}

} // namespace

// ---- figures ---------------------------------------------------------------------

TEST(ClientReportFigures, ReadsChargesItemsAndFlatRatesAsTheProjectHoldsThem)
{
    struct Case {
        const char* what;
        QStringList lines;
        double timeCharges, expenses, flatRate;
    };
    // Each case isolates one source of money, and the expected total is the plain sum of its three
    // parts. A flat rate's last field is a percentage: 40 at 10 gives 44, and 450.00 at 7.5 gives
    // 483.75. Stored charges of 110.00 with a tax of 10 stay 110, not 121, and stored charges of
    // 90.00 beside a 90.00 session stay 90, not 180.
    const Case cases[] = {
        // The stored charges already hold the tax when it is on: footer
        // line 3 is not added again.
        {"charges with the tax on", projectLines("110.00", {}, "In Progress", "2024-03-15", "10"), 110, 0, 0},
        {"charges without tax", projectLines("100.00", {}), 100, 0, 0},
        {"charges with a decimal comma", projectLines("100,50", {}, "Begun", "2024-03-15", "10"), 100.5, 0, 0},
        {"an expense without tax", projectLines("0.00", {"expenseData#@#Taxi#@#20#@#0#@#2024-03-15#@#notbilled"}), 0, 20, 0},
        {"an expense with tax", projectLines("0.00", {"expenseData#@#Taxi#@#20#@#25#@#2024-03-15#@#billed"}), 0, 25, 0},
        {"a flat rate counts its own tax", projectLines("0.00", {"fixedRateData#@#2024-03-15#@#Logo#@#40#@#notbilled#@#10"}), 0, 0, 44},
        {"a flat rate at 7.5 %", projectLines("0.00", {"fixedRateData#@#2024-03-15#@#Logo#@#450.00#@#notbilled#@#7.5"}), 0, 0, 483.75},
        {"tag words in other letter case",
         projectLines("0.00", {"EXPENSEDATA#@#Taxi#@#10#@#0#@#2024-03-15#@#notbilled",
                               "fixedratedata#@#2024-03-15#@#Logo#@#5#@#notbilled#@#0"}),
         0, 10, 5},
        {"an amount with a decimal comma counts in full",
         projectLines("0.00", {"expenseData#@#Taxi#@#12,50#@#0#@#2024-03-15#@#notbilled"}), 0, 12.5, 0},
        {"a negative expense keeps its sign",
         projectLines("0.00", {"expenseData#@#Refund#@#-20.00#@#0#@#2024-03-15#@#notbilled"}), 0, -20, 0},
        {"sessions add nothing of their own",
         projectLines("90.00", {"2024-03-15#@#9:00 AM#@#10:30 AM#@#90#@#Work#@##@#0#@#notbilled#@#60.00#@#90.00#@#"}),
         90, 0, 0},
        {"lines after the footer mark never count",
         projectLines("0.00", {}) + QStringList{"expenseData#@#Late#@#99#@#0#@#2024-03-15#@#notbilled"}, 0, 0, 0},
        {"a short file", {"60.00"}, 0, 0, 0},
    };
    // The description goes out with each failed check, since the loop's line number alone would
    // not tell which case broke.
    for (const Case& c : cases) {
        const Figures f = clientReport::projectFigures(valuesOf("Acme - Site", c.lines));
        EXPECT_DOUBLE_EQ(f.timeCharges, c.timeCharges) << c.what;
        EXPECT_DOUBLE_EQ(f.expenses, c.expenses) << c.what;
        EXPECT_DOUBLE_EQ(f.flatRate, c.flatRate) << c.what;
        EXPECT_DOUBLE_EQ(f.total, c.timeCharges + c.expenses + c.flatRate) << c.what;
    }
}

TEST(ClientReportFigures, AFileWithoutItsEndOfRowsLineShowsNoFiguresAndSaysItIsCutShort)
{
    // No "#@#" line: cut at a line end, or inside the last expense line
    // before its tax and date. What followed (more items, the footer with
    // the status and the tax) is not known, so no figure is.
    const QString head = QStringLiteral("60.00\n0:30\n30.00\nexpenseData#@#Taxi#@#7#@#0#@#2024-03-15#@#notbilled\n");
    for (const auto& [text, cutInsideALine] : {std::pair{head, false}, std::pair{head + "expenseData#@#Hotel#@#250", true}}) {
        // Read directly and not through valuesOf, which would end the last line with a newline and
        // so hide the cut inside it.
        platform::TextReader reader = platform::TextReader::fromText(text);
        projectfile::ProjectValues v = projectfile::readProjectValues(reader, clientReport::valueRequest());
        v.file = {"Acme - Site", "Acme - Site"};
        // A missing end-of-rows line and a last line without a newline are told apart: both texts
        // lack the footer, but only the second has cutLastLine set.
        EXPECT_FALSE(v.hasFooter);
        EXPECT_EQ(v.cutLastLine, cutInsideALine);
        const Figures f = clientReport::projectFigures(v);
        EXPECT_TRUE(f.leftOut);
        EXPECT_EQ(f.status, reports::kCutShortNote);
        EXPECT_EQ(f.totalTime, "");
        // The head alone holds 30.00 of charges and a 7 expense, so a report that counted what it
        // could read would come to 30 + 7 + 0 + 37 = 74 here instead of 0.
        EXPECT_DOUBLE_EQ(f.timeCharges + f.expenses + f.flatRate + f.total, 0.0);
    }
}

TEST(ClientReportFigures, NamesStatusBegunDateAndTotalTimeComeFromTheFile)
{
    // The file name splits at " - ": the first part is the client, the second the project, and
    // "Phase 2" appears in neither. The begun date is passed on as the text it is, so "Date Not
    // Set" survives.
    const Figures f = clientReport::projectFigures(
        valuesOf("Acme - Site - Phase 2", projectLines("10.00", {}, "Invoice Sent", "Date Not Set")));
    EXPECT_EQ(f.client, "Acme");
    EXPECT_EQ(f.project, "Site");
    EXPECT_EQ(f.status, "Invoice Sent");
    EXPECT_EQ(f.begun, "Date Not Set");
    EXPECT_EQ(f.totalTime, "1:30");

    // A name without " - " is all client and leaves the project empty.
    const Figures bare = clientReport::projectFigures(valuesOf("Notes", {"60.00"}));
    EXPECT_EQ(bare.client, "Notes");
    EXPECT_EQ(bare.project, "");
    EXPECT_EQ(bare.status, reports::kCutShortNote); // cut inside its header
    EXPECT_EQ(bare.begun, "");
}

// The report's time charges are the project window's: a project with its tax
// on, billed and unbilled sessions, saved and opened in its window.
TEST(ClientReportFigures, TimeChargesEqualThoseOfTheProjectWindow)
{
    App app;
    const QString data = testsupport::makeTempFolder("data");
    PrefsModule::gDataFolder = data;
    projectfile::ProjectData d;
    d.rate = "80.00";
    d.status = "In Progress";
    d.statusDate = "2024-03-15";
    d.taxRate = "7,5";
    d.showTaxes = true;
    // The amount cell stays empty, so the charge has to be worked out from minutes and rate. The
    // billed mark is kept twice, as a cell and as the row's checked flag, and both are set from
    // the same argument.
    auto session = [](const char* minutes, bool billed) {
        projectfile::Row r = projectfile::emptyRow(projectfile::kSessionColumns);
        r.cells = {"2024-03-15", "9:00 AM", "10:00 AM", "0", minutes, "80.00", "", "Work", minutes,
                   billed ? "billed" : "notbilled", "", "", ""};
        r.checked = billed;
        return r;
    };
    // The unbilled sessions come to 105 minutes, 140.00 at 80.00 an hour before tax; with 7.5 %
    // that is 150.50. The billed half hour is there to show that window and report treat it alike.
    d.sessions << session("60", false) << session("45", false) << session("30", true);
    bool written = false;
    const QString path = projectfile::saveProjectFile(data, "Acme - Site", d, &written);
    ASSERT_TRUE(written);

    logWindow* w = app.displayProject(path);
    ASSERT_NE(w, nullptr);
    // The figure is copied out of the label as a number before the window is deleted, since the
    // label goes with it.
    const double shown = reports::amountOf(w->StaticText10->text());
    w->AutoButton3->hide(); // leave the file as it is
    delete w;
    // Guards the comparison below: without it, two figures that were both zero, or both without
    // tax, would agree and the test would pass.
    EXPECT_GT(shown, 140.0);

    const auto values = projectfile::readAllProjectValues(reports::projectFiles(data), clientReport::valueRequest());
    // The empty filter keeps all clients, dates and statuses. The heading is a separate argument
    // that is only shown and selects nothing.
    const clientReport::Report r = clientReport::makeReport(values, {}, "All Clients");
    ASSERT_EQ(r.blocks.size(), 1u);
    // Half a cent of tolerance, because the window's figure was read back from text with two
    // decimals while the block may hold a finer number.
    EXPECT_NEAR(r.blocks[0].timeCharges, shown, 0.005);
}

// Random projects with taxed expenses, billed and unbilled, flat-rate items
// and sessions with and without tax, saved and opened in their windows:
// each block shows the figures the window's rows add up to, each block's
// Total is the sum of its shown figures, and the Grand Total the sum of the
// shown Totals, to the cent.
TEST(ClientReportFigures, BlocksAddUpToTheCentAsTheWindowsRowsShowThem)
{
    App app;
    const QString data = testsupport::makeTempFolder("data");
    PrefsModule::gDataFolder = data;
    PrefsModule::gCurrencyChar = "$";
    // A fixed seed repeats the same projects on each run with the same standard library, so a
    // failure can be reproduced. Adding or reordering a pick changes all the values drawn after
    // it.
    std::mt19937 random(4417);
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // Fractional rates give rows whose total is no whole cent, where the order of rounding and
    // adding shows. Two rows of 1.01 at 7.5 % are 1.08575 each: rounded first they add up to 2.18,
    // added first they give 2.17.
    const QStringList percents{"0", "5", "7.5", "8.25", "13.5", "19", "6.35", "21"};
    // Works in whole cents and formats them last, so the text always has two decimals: 2000
    // becomes "20.00".
    auto cents = [&](int low, int high) { return QString::number(pick(low, high) / 100.0, 'f', 2); };
    QStringList names;
    for (int p = 0; p < 24; ++p) {
        projectfile::ProjectData d;
        d.rate = cents(2000, 15000);
        d.status = "In Progress";
        d.statusDate = "2024-03-15";
        d.showTaxes = pick(0, 1) == 1;
        // Starts at index 1 to skip the "0", so showTaxes alone decides whether a project's tax is
        // on. The items below pick from index 0 and may be untaxed.
        d.taxRate = percents[pick(1, percents.size() - 1)];
        // The count is drawn once, in the loop's start, and counted down. Drawing it in the
        // condition would pick a new limit on each pass. Zero sessions are possible, which covers
        // a project without time charges.
        for (int i = pick(0, 3); i > 0; --i) {
            projectfile::Row r = projectfile::emptyRow(projectfile::kSessionColumns);
            const QString minutes = QString::number(pick(1, 600));
            r.cells = {"2024-03-15", "9:00 AM", "10:00 AM", "0", minutes, d.rate, "", "Work", minutes, "notbilled",
                       "", "", ""};
            d.sessions << r;
        }
        for (int i = pick(1, 9); i > 0; --i) {
            // About one expense in five is billed. The same value sets the cell and the row's
            // flag, so the two cannot disagree in the saved file.
            const bool billed = pick(0, 4) == 0;
            projectfile::Row r{{"2024-03-15", "Item", cents(1, 50000), percents[pick(0, percents.size() - 1)], "",
                                "", billed ? "billed" : "notbilled"},
                               billed};
            d.expenses << r;
        }
        for (int i = pick(0, 2); i > 0; --i)
            d.flatRates << projectfile::Row{
                {"2024-03-15", "Logo", cents(1, 90000), percents[pick(0, percents.size() - 1)], "", "", "notbilled"},
                false};
        // The number is padded to two digits, "Client00" to "Client23", so sorting by name gives
        // the order of creation. The comparison further down pairs block i with names[i] and
        // depends on that; without the padding "Client10" would sort before "Client2".
        names << QStringLiteral("Client%1 - Project").arg(p, 2, 10, QLatin1Char('0'));
        bool written = false;
        projectfile::saveProjectFile(data, names.last(), d, &written);
        ASSERT_TRUE(written);
    }

    // What the windows show: every expense and flat-rate row's total (its
    // tax counted), the time charges.
    struct Shown {
        // Sums of amounts as the window displays them, each already rounded to the cent in its
        // cell, which is what the report has to match.
        double expenses = 0, flatRate = 0, charges = 0;
    };
    QList<Shown> windows;
    for (const QString& name : names) {
        logWindow* w = app.displayProject(platform::child(data, name));
        ASSERT_NE(w, nullptr);
        Shown s;
        // Column 5 holds a row's total with its tax. Billed rows are added like the others, as the
        // report counts them too.
        for (int r = 0; r < w->exBox->ListCount(); ++r)
            s.expenses += reports::amountOf(w->exBox->Cell(r, 5));
        for (int r = 0; r < w->frbox->ListCount(); ++r)
            s.flatRate += reports::amountOf(w->frbox->Cell(r, 5));
        s.charges = reports::amountOf(w->StaticText10->text());
        windows << s;
        w->AutoButton3->hide(); // leave the file as it is
        delete w;
    }

    const auto values = projectfile::readAllProjectValues(reports::projectFiles(data), clientReport::valueRequest());
    const clientReport::Report report = clientReport::makeReport(values, {}, "All Clients");
    ASSERT_EQ(report.blocks.size(), std::size_t(names.size()));
    platform::RecordingGraphics g;
    clientReport::drawReport(g, report, "$");
    // Collects the amounts behind a label in the order drawn, one per block. Matching the start of
    // the text is what keeps "Total: " from also taking "Grand Total: " and "Total Time: ".
    auto shown = [&g](const QString& label) {
        QList<double> out;
        for (const platform::DrawOp& op : g.ops)
            if (op.kind == platform::DrawOp::Text && op.text.startsWith(label))
                out << reports::amountOf(op.text.mid(label.size()));
        return out;
    };
    const QList<double> expenses = shown("Expenses: ");
    const QList<double> flatRates = shown("Flat Rate: ");
    const QList<double> charges = shown("Time Charges: ");
    const QList<double> blockTotals = shown("Total: ");
    // These sizes are checked before the loop indexes the lists; a block drawn without one of
    // these labels would otherwise shift the pairs or run past the end.
    ASSERT_EQ(expenses.size(), names.size());
    ASSERT_EQ(blockTotals.size(), names.size());
    double sumOfTotals = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const std::string what = names[i].toStdString();
        // Money is compared as formatted text. Sums of decimals held in doubles can differ in
        // their last bits, and the formatting leaves only differences that a reader of the report
        // would see.
        EXPECT_EQ(reports::moneyText(expenses[i], "$"), reports::moneyText(windows[i].expenses, "$")) << what;
        EXPECT_EQ(reports::moneyText(flatRates[i], "$"), reports::moneyText(windows[i].flatRate, "$")) << what;
        EXPECT_EQ(reports::moneyText(charges[i], "$"), reports::moneyText(windows[i].charges, "$")) << what;
        EXPECT_EQ(reports::moneyText(blockTotals[i], "$"),
                  reports::moneyText(expenses[i] + flatRates[i] + charges[i], "$"))
            << what;
        // Adds the totals as drawn, not the blocks' own numbers, so the Grand Total is held to
        // what a reader would get by adding up the page.
        sumOfTotals += blockTotals[i];
    }
    const QList<double> grand = shown("Grand Total: ");
    ASSERT_EQ(grand.size(), 1);
    EXPECT_EQ(reports::moneyText(grand[0], "$"), reports::moneyText(sumOfTotals, "$"));

    // The printed report states the same figures.
    reports::registerWindows();
    // The window classes have to be registered before the menu item can open one. The call's
    // result does not hand the window over, so it is looked up afterwards.
    EXPECT_FALSE(MenuBar21().choose(MenuBar21().find("OptionsMakeReport")));
    reportsWindow* w = platform::existing<reportsWindow>();
    ASSERT_NE(w, nullptr);
    // Every amount, line by line.
    QStringList printed, onScreen;
    // The amounts are compared in sequence, so a swapped pair fails as well as a wrong one. Taking
    // the words that start with "$" is enough because no amount in this test is below zero; a
    // negative one is written "-$5.00" and would be missed.
    for (const QStringList& line : testsupport::pdfLines(testsupport::printedPdf([w] { w->PushButton4->click(); })))
        for (const QString& word : line)
            if (word.startsWith('$'))
                printed << word;
    // The ": $" picks the lines with an amount after a label, and what follows the "$" is kept
    // with it, so the result has the same form as the printed words.
    for (const platform::DrawOp& op : g.ops)
        if (op.kind == platform::DrawOp::Text && op.text.contains(": $"))
            onScreen << op.text.mid(op.text.indexOf('$'));
    // Joined into one text each, so that a failure prints both columns in full and the first
    // differing line can be found.
    EXPECT_EQ(printed.join('\n').toStdString(), onScreen.join('\n').toStdString());
    w->close();
}

// A flat rate of 450.00 at 7.5 % is charged 483.75 by the window, the
// manager and the file: the client report's Flat Rate and Total say the same
// on screen and on paper, as its Expenses line counts each expense's tax.
TEST(ClientReportFigures, AFlatRateCountsWithItsTaxAsTheWindowChargesIt)
{
    App app;
    const QString data = testsupport::makeTempFolder("data");
    PrefsModule::gDataFolder = data;
    PrefsModule::gCurrencyChar = "$";
    projectfile::ProjectData d;
    d.rate = "80.00";
    d.status = "In Progress";
    d.statusDate = "2024-03-15";
    projectfile::Row session = projectfile::emptyRow(projectfile::kSessionColumns);
    session.cells = {"2024-03-15", "9:00 AM", "10:00 AM", "0", "60", "80.00", "", "Work", "60", "notbilled", "", "", ""};
    d.sessions << session;
    d.expenses << projectfile::Row{{"2024-03-15", "Hotel", "100.00", "10", "", "", "notbilled"}, false};
    // The tax is kept beside the amount and not inside it: 450.00 at 7.5 % makes 33.75 of tax and
    // 483.75 in all.
    d.flatRates << projectfile::Row{{"2024-03-15", "Logo", "450.00", "7.5", "", "", "notbilled"}, false};
    bool written = false;
    const QString path = projectfile::saveProjectFile(data, "Acme - Site", d, &written);
    ASSERT_TRUE(written);

    logWindow* w = app.displayProject(path);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->frbox->Cell(0, 5), "483.75");
    EXPECT_EQ(w->totalFrFld->text(), "483.75");
    // 80.00 for the hour, 110.00 for the hotel with its 10 % and 483.75 for the logo make 673.75.
    // The window, the manager's summary, the drawn report and the printed one are all held to this
    // sum.
    EXPECT_EQ(w->grandTotalFld->text(), "673.75");
    w->AutoButton3->hide(); // leave the file as it is
    delete w;
    const projectSummary::Summary manager = projectSummary::readProjectSummary(path);
    EXPECT_EQ(manager.flatRates, "483.75");
    EXPECT_EQ(manager.grandTotal, "673.75");

    const auto values = projectfile::readAllProjectValues(reports::projectFiles(data), clientReport::valueRequest());
    const clientReport::Report report = clientReport::makeReport(values, {}, "All Clients");
    ASSERT_EQ(report.blocks.size(), 1u);
    platform::RecordingGraphics g;
    clientReport::drawReport(g, report, "$");
    for (const char* line : {"Time Charges: $80.00", "Expenses: $110.00", "Flat Rate: $483.75", "Total: $673.75",
                             "Grand Total: $673.75"})
        EXPECT_NE(g.findText(line), nullptr) << line;

    reports::registerWindows();
    EXPECT_FALSE(MenuBar21().choose(MenuBar21().find("OptionsMakeReport")));
    reportsWindow* r = platform::existing<reportsWindow>();
    ASSERT_NE(r, nullptr);
    QStringList printed;
    for (const QStringList& line : testsupport::pdfLines(testsupport::printedPdf([r] { r->PushButton4->click(); })))
        printed << line.join(u' ');
    // Words are joined by spaces and lines by newlines, so a figure can be searched for as text
    // wherever it stands on the page.
    const QString paper = printed.join(u'\n');
    for (const char* figure : {"$483.75", "$673.75"})
        EXPECT_TRUE(paper.contains(figure)) << figure << "\n" << paper.toStdString();
    // The amount before tax must not show up anywhere on paper; no other figure of this project is
    // 450.00, so finding it would mean the tax was left out.
    EXPECT_FALSE(paper.contains("$450.00")) << paper.toStdString();
    r->close();
}

// ---- filters ---------------------------------------------------------------------

TEST(ClientReportFilters, BegunDatesCompareWholeDays)
{
    // The three parts are whether the filter is on, the first day and the last day. Both ends
    // count: the 10th and the 20th pass, the 9th and the 21st do not, and a range from a day to
    // itself passes that one day.
    const clientReport::BegunRange on{true, QDate(2024, 3, 10), QDate(2024, 3, 20)};
    const clientReport::BegunRange off{false, QDate(2024, 3, 10), QDate(2024, 3, 20)};
    const clientReport::BegunRange oneDay{true, QDate(2024, 3, 15), QDate(2024, 3, 15)};
    struct Case {
        QString begun;
        clientReport::BegunRange range;
        bool passes;
    };
    // With the range on, a text that gives no date fails, be it empty, "Date Not Set" or the 30th
    // of February; with it off, the same texts pass. Dates are compared as dates and not as text,
    // which is why "3/15/2024" falls inside the range.
    const Case cases[] = {
        {"2024-03-10", on, true},          {"2024-03-20", on, true},
        {"2024-03-09", on, false},         {"2024-03-21", on, false},
        {"2024-03-15", oneDay, true},      {"2024-03-14", oneDay, false},
        {"Date Not Set", on, false},       {"Date Not Set", off, true},
        {"", on, false},                   {"", off, true},
        {"3/15/2024", on, true},           {"2024-02-30", on, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clientReport::checkBegunDate(c.begun, c.range), c.passes)
            << c.begun.toStdString() << (c.range.on ? " on" : " off");
}

TEST(ClientReportFilters, StatusChoices)
{
    const QString paid = "Paid", completed = "Completed";
    struct Case {
        clientReport::StatusChoice choice;
        QString status;
        bool passes;
    };
    // A choice gives: filter on, "Unpaid" chosen, the chosen text, then the current names of the
    // Paid and Completed statuses. "Unpaid" drops those two names in any letter case and lets the
    // rest through, a missing status included. Another choice passes only an equal status, again
    // in any letter case, so an empty choice takes an empty status.
    const Case cases[] = {
        {{false, false, "Begun", paid, completed}, "Paid", true},
        {{true, true, "Unpaid", paid, completed}, "Paid", false},
        {{true, true, "Unpaid", paid, completed}, "paid", false},
        {{true, true, "Unpaid", paid, completed}, "COMPLETED", false},
        {{true, true, "Unpaid", paid, completed}, "Invoice Sent", true},
        {{true, true, "Unpaid", paid, completed}, "", true},
        // "Unpaid" filters only while its box is checked.
        {{false, true, "Unpaid", paid, completed}, "Paid", true},
        {{true, false, "Invoice Sent", paid, completed}, "invoice sent", true},
        {{true, false, "Invoice Sent", paid, completed}, "", false},
        {{true, false, "", paid, completed}, "", true},
        // A renamed Paid status is the one left out.
        {{true, true, "Unpaid", "Settled", completed}, "Settled", false},
        {{true, true, "Unpaid", "Settled", completed}, "Paid", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clientReport::checkStatus(c.status, c.choice), c.passes)
            << c.status.toStdString() << " / " << c.choice.chosen.toStdString()
            << (c.choice.on ? " on" : " off") << (c.choice.unpaid ? " unpaid" : "");
}

TEST(ClientReportFilters, TheReportKeepsTheClientsProjectsThatPassEveryFilter)
{
    // One file per reason: "acme" matches in another letter case, "Acme Corp" shows that the
    // client is compared whole and not by its beginning, and the old project falls outside the
    // dates.
    std::vector<projectfile::ProjectValues> files{
        valuesOf("Acme - Site", projectLines("10.00", {}, "Invoice Sent", "2024-03-15")),
        valuesOf("acme - Shop", projectLines("20.00", {}, "Paid", "2024-03-16")),
        valuesOf("Acme Corp - Tower", projectLines("40.00", {}, "Invoice Sent", "2024-03-15")),
        valuesOf("Acme - Old", projectLines("80.00", {}, "Invoice Sent", "2023-01-01")),
    };
    // Values that no reader has filled stand for a file that could not be opened; only its name is
    // known.
    projectfile::ProjectValues unread;
    unread.file = {"Acme - Gone", "Acme - Gone"};
    files.push_back(unread);

    clientReport::Filter f;
    f.client = "ACME";
    f.begun = {true, QDate(2024, 3, 1), QDate(2024, 3, 31)};
    // The file that could not be read is named with why, whatever the
    // filters ask (what it holds is not known), and adds nothing.
    clientReport::Report r = clientReport::makeReport(files, f, "Acme");
    ASSERT_EQ(r.blocks.size(), 3u);
    EXPECT_EQ(r.blocks[0].project, "Site");
    EXPECT_EQ(r.blocks[1].project, "Shop");
    EXPECT_EQ(r.blocks[2].project, "Gone");
    EXPECT_EQ(r.blocks[2].status, reports::kUnreadableNote);
    // Only Site (10) and Shop (20) count. The unread file has its block but adds no money.
    EXPECT_DOUBLE_EQ(r.grandTotal, 30);

    // Adding the status filter drops Shop, which is "Paid", while the unread file keeps its block
    // because its status is unknown.
    f.status = {true, true, "Unpaid", "Paid", "Completed"};
    r = clientReport::makeReport(files, f, "Acme");
    ASSERT_EQ(r.blocks.size(), 2u);
    EXPECT_EQ(r.blocks[0].project, "Site");
    EXPECT_EQ(r.blocks[1].project, "Gone");
}

// ---- layout ----------------------------------------------------------------------

namespace {

// Builds the finished report by hand, so the layout tests depend on neither files nor filters.
// Each block's total is 100 + 20.5 - 5 = 115.5, hence 231.00 for two blocks and 1039.50 for nine.
// The negative flat rate is there to show where the minus sign goes.
clientReport::Report reportOf(int blocks)
{
    clientReport::Report r;
    r.heading = "All Clients";
    for (int i = 0; i < blocks; ++i) {
        Figures f;
        f.client = "Acme";
        f.project = QStringLiteral("P%1").arg(i);
        f.status = "Begun";
        f.begun = "2024-03-15";
        f.totalTime = "1:30";
        f.timeCharges = 100;
        f.expenses = 20.5;
        f.flatRate = -5;
        f.total = 115.5;
        r.blocks.push_back(f);
        r.grandTotal += f.total;
    }
    return r;
}

// Returns the positions in drawing order. On printed output they count from the top of each page,
// so values from different pages can repeat.
QList<double> textBaselines(const platform::RecordingGraphics& g, const QString& prefix)
{
    QList<double> ys;
    for (const platform::DrawOp& op : g.ops)
        if (op.kind == platform::DrawOp::Text && op.text.startsWith(prefix))
            ys << op.y;
    return ys;
}

} // namespace

TEST(ClientReportLayout, TwoBlocksOnScreen)
{
    const clientReport::Report r = reportOf(2);
    platform::RecordingGraphics g(576, 280);
    clientReport::drawReport(g, r, "$");

    const platform::DrawOp* heading = g.findText("Client: All Clients");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->y, 51);
    EXPECT_TRUE(heading->bold);
    EXPECT_EQ(textBaselines(g, "Client: Acme"), (QList<double>{81, 156}));
    EXPECT_EQ(textBaselines(g, "Status: "), (QList<double>{96, 171}));
    EXPECT_EQ(textBaselines(g, "Expenses: "), (QList<double>{111, 186}));
    EXPECT_EQ(textBaselines(g, "Total Time: "), (QList<double>{126, 201}));
    QList<double> rules;
    for (const platform::DrawOp& op : g.ops)
        if (op.kind == platform::DrawOp::Line) {
            rules << op.y;
            EXPECT_EQ(op.x, 50);
            EXPECT_EQ(op.x2, 530);
        }
    EXPECT_EQ(rules, (QList<double>{141, 216}));
    const platform::DrawOp* total = g.findText("Grand Total: $231.00");
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->y, 231);
    EXPECT_EQ(total->x, 390);
    EXPECT_FALSE(total->bold);
    // The height leaves 49 below the grand total's baseline: 231 + 49 = 280, and 81 + 49 = 130 for
    // a report without blocks.
    EXPECT_EQ(clientReport::screenHeight(r), 280);

    // The figures and their columns.
    ASSERT_NE(g.findText("Project: P0"), nullptr);
    EXPECT_EQ(g.findText("Project: P0")->x, 280);
    ASSERT_NE(g.findText("Flat Rate: -$5.00"), nullptr);
    ASSERT_NE(g.findText("Time Charges: $100.00"), nullptr);
    ASSERT_NE(g.findText("Total: $115.50"), nullptr);
    EXPECT_EQ(g.findText("Total: $115.50")->x, 426);
    ASSERT_NE(g.findText("Expenses: $20.50"), nullptr);
}

// Long names are cut to their column and large amounts push the total
// aside, so no text runs into another.
TEST(ClientReportLayout, LongTextsStayInTheirColumns)
{
    clientReport::Report r = reportOf(1);
    // A reference into the report, so the changes below reach the block that is drawn. The total
    // no longer matches its parts, which does not matter to the layout.
    Figures& f = r.blocks[0];
    f.client = QString(60, u'W');
    f.project = QString(80, u'P');
    f.status = QString(50, u'S');
    f.timeCharges = 123456789.5;
    f.total = 123456789.5;
    platform::RecordingGraphics g(576, 300);
    clientReport::drawReport(g, r, "$");

    // Measures with the same graphics object that recorded the text, so the end found here agrees
    // with the widths the layout worked with.
    auto endOf = [&g](const platform::DrawOp* op) { return op->x + g.StringWidth(op->text); };
    // The letter after the label keeps the heading "Client: All Clients" out of the match. The
    // texts are searched by their beginning because where they are cut depends on the font's
    // widths.
    for (const char* prefix : {"Client: W", "Status: S"}) {
        const platform::DrawOp* op = nullptr;
        for (const platform::DrawOp& o : g.ops)
            if (o.text.startsWith(prefix))
                op = &o;
        ASSERT_NE(op, nullptr) << prefix;
        EXPECT_TRUE(op->text.endsWith("...")) << prefix;
        EXPECT_LE(endOf(op), clientReport::kRightColumn - clientReport::kColumnGap) << prefix;
    }
    const platform::DrawOp* project = nullptr;
    for (const platform::DrawOp& o : g.ops)
        if (o.text.startsWith("Project: P"))
            project = &o;
    ASSERT_NE(project, nullptr);
    EXPECT_LE(endOf(project), clientReport::kRuleEnd);

    const platform::DrawOp* charges = g.findText("Time Charges: $123456789.50");
    const platform::DrawOp* total = g.findText("Total: $123456789.50");
    ASSERT_NE(charges, nullptr);
    ASSERT_NE(total, nullptr);
    // In a block with short amounts the total stands at a fixed 426; here it has to move right
    // until the gap after the charges is kept.
    EXPECT_GE(total->x, endOf(charges) + clientReport::kColumnGap);
}

TEST(ClientReportLayout, NoProjectGivesTheGrandTotalOnLineTwo)
{
    platform::RecordingGraphics g;
    clientReport::drawReport(g, reportOf(0), "€");
    EXPECT_EQ(g.texts(), (QStringList{"Client: All Clients", "Grand Total: €0.00"}));
    EXPECT_EQ(g.findText("Grand Total: €0.00")->y, 81);
    EXPECT_EQ(clientReport::screenHeight(reportOf(0)), 130);
}

TEST(ClientReportLayout, OnlyTheLinesOfTheAreaAreDrawn)
{
    platform::RecordingGraphics g;
    // Of the 500 lines that 100 blocks take, those with baselines from 1011 to 1086 fall into this
    // strip, six in all. Drawing only these keeps scrolling through a long report cheap.
    clientReport::drawReport(g, reportOf(100), "$", 1000, 1100);
    for (const platform::DrawOp& op : g.ops)
        EXPECT_TRUE(op.y >= 1000 && op.y <= 1100) << op.text.toStdString() << " " << op.y;
    // Without this the loop above would also pass if nothing at all were drawn.
    EXPECT_FALSE(g.ops.isEmpty());
}

TEST(ClientReportPrinting, ABlockThatEndsThePageSendsTheGrandTotalToTheNext)
{
    // With the last line of a page at 46, nine blocks fill lines 2 to 46.
    platform::RecordingGraphics g(612, 51 + 4.8 + 46 * 15 + 0.5);
    clientReport::printReport(g, reportOf(9), "$");
    EXPECT_EQ(g.pageCount(), 2);
    const platform::DrawOp* total = g.findText("Grand Total: $1039.50");
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->page, 2);
    EXPECT_EQ(total->y, 51);
    EXPECT_EQ(textBaselines(g, "Client: Acme").last(), 15 * 42 + 51);
}

TEST(ClientReportPrinting, BlocksAreNeverSplitAndNoLineLeavesThePrintableArea)
{
    for (const double height : {792.0, 600.0, 500.0}) {
        platform::RecordingGraphics g(612, height);
        clientReport::printReport(g, reportOf(40), "$");
        EXPECT_GT(g.pageCount(), 2);
        // A text reaches below its baseline by the font's descent, so that is added before
        // comparing with the page's height; a rule has none.
        const double descent = g.TextHeight() - g.TextAscent();
        for (const platform::DrawOp& op : g.ops)
            EXPECT_LE(op.y + (op.kind == platform::DrawOp::Text ? descent : 0), height) << op.text.toStdString();
        // Each block's four lines and rule stand on one page; later pages
        // begin at the top.
        int firstOnPage = 0;
        for (qsizetype i = 0; i < g.ops.size(); ++i) {
            const platform::DrawOp& op = g.ops[i];
            if (op.kind == platform::DrawOp::Text && op.text.startsWith("Client: Acme")) {
                // Keeps the index below within the list. A block is nine texts followed by its
                // rule, so the rule is the ninth operation after the client's name, four lines of
                // 15 further down.
                ASSERT_LT(i + 9, g.ops.size());
                EXPECT_EQ(g.ops[i + 9].kind, platform::DrawOp::Line);
                EXPECT_EQ(g.ops[i + 9].page, op.page);
                EXPECT_EQ(g.ops[i + 9].y, op.y + 60);
                if (op.page > 1 && op.page != firstOnPage) {
                    EXPECT_EQ(op.y, 51);
                    firstOnPage = op.page;
                }
            }
        }
        // Breaking pages must neither lose a block nor print one twice.
        EXPECT_EQ(textBaselines(g, "Client: Acme").size(), 40);
    }
}

// ---- the window ------------------------------------------------------------------

namespace {

class ReportWindow : public testsupport::ReportFolderTest {
protected:
    void SetUp() override
    {
        // The base class has to run first: it prepares the data folder that the files below are
        // written into.
        ReportFolderTest::SetUp();
        Globals::gPaidString = "Paid";
        Globals::gCompletedString = "Completed";
        // One client with a company and one without: the window's list shows the company where
        // there is one and the name otherwise. The count is kept apart from the list and has to be
        // changed with it.
        PrefsModule::clientClassData = {ClientClass(), ClientClass()};
        PrefsModule::clientClassData[0].ClientName = "Ann Smith";
        PrefsModule::clientClassData[0].ClientCompany = "Acme";
        PrefsModule::clientClassData[1].ClientName = "Bob";
        PrefsModule::clientCount = 2;
        // Each project's stored charges equal what its session costs, so the two agree. Site comes
        // to 100.00 + 12.50, Shop to 50.00 and Garden to 30.00, together the 192.50 that the tests
        // below expect.
        writeProject(data, "Acme - Site",
                     projectLines("100.00",
                                  {sessionCharging(100), "expenseData#@#Taxi#@#12,50#@#0#@#2026-12-13#@#notbilled"},
                                  "Invoice Sent", "2026-12-13"));
        writeProject(data, "Acme - Shop", projectLines("50.00", {sessionCharging(50)}, "Paid", "2026-12-01"));
        writeProject(data, "Bob - Garden", projectLines("30.00", {sessionCharging(30)}, "Begun", "Date Not Set"));
        // Nothing here is a project: no block for any of them.
        writeProject(data, "StatusList", {"Begun"});
        // The odd amount is a marker: if this entry were taken for a project, "999" would turn up
        // in the printed report.
        writeProject(data, ".hidden - x", projectLines("999.00", {}));
        writeProject(data, "Hourvane Client Data", {"x"});
        QDir().mkpath(platform::child(data, "Folder - Not A File"));
    }

    // Opens the window the way a user does. It can be called again within a test once the earlier
    // window has been closed.
    reportsWindow* open()
    {
        reports::registerWindows();
        EXPECT_FALSE(MenuBar21().choose(MenuBar21().find("OptionsMakeReport")));
        return platform::existing<reportsWindow>();
    }

    // The names in block order, so one comparison covers which projects are listed and how they
    // are sorted.
    static QStringList projects(const clientReport::Report& r)
    {
        QStringList out;
        for (const Figures& f : r.blocks)
            out << f.client + " - " + f.project;
        return out;
    }
};

} // namespace

TEST_F(ReportWindow, OpensFromTheMenuWithItsFilters)
{
    reportsWindow* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(platform::isOpen(w));
    EXPECT_EQ(w->formHeight(), 235);
    EXPECT_EQ(w->PopupMenu1->count(), 3);
    EXPECT_EQ(w->PopupMenu1->itemText(0), "All Clients");
    EXPECT_EQ(w->PopupMenu1->itemText(1), "Acme");
    EXPECT_EQ(w->PopupMenu1->itemText(2), "Bob");
    // The date fields and the status list stay disabled until their check boxes are clicked; the
    // first date already holds today.
    EXPECT_FALSE(w->DateControl1->isEnabled());
    EXPECT_EQ(w->DateControl1->dateValue(), QDate(2026, 12, 13));
    EXPECT_FALSE(w->PopupMenu3->isEnabled());
    EXPECT_EQ(w->PopupMenu3->count(), 9);
    EXPECT_EQ(w->PopupMenu3->itemText(8), "Unpaid");
    EXPECT_FALSE(w->doReport);
    EXPECT_FALSE(w->isMakingReport());
}

TEST_F(ReportWindow, CreateListsTheChosenClientsProjectsAndScrollsToTheGrandTotal)
{
    reportsWindow* w = open();
    // The change handler is called directly after the index is set. Before Create it only takes
    // note of the choice; after Create the same call makes the report again.
    w->PopupMenu1->setCurrentIndex(1);
    w->PopupMenu1_Change(); // before Create: nothing drawn
    EXPECT_FALSE(w->isMakingReport());
    EXPECT_FALSE(w->hasReport());

    w->CheckBox1->click();
    EXPECT_TRUE(w->DateControl1->isEnabled());
    // A range of one day leaves out Shop, begun on the 1st. What remains is Site with 100.00 +
    // 12.50 = 112.50.
    w->DateControl1->setDateValue(QDate(2026, 12, 13));
    w->DateControl2->setDateValue(QDate(2026, 12, 13));
    w->PushButton1->click();
    EXPECT_EQ(w->formHeight(), 619);
    EXPECT_TRUE(w->PushButton2->isHidden());
    // The click only starts the reading, so the report must be waited for before it is looked at.
    w->waitForReport();
    ASSERT_TRUE(w->hasReport());
    // Today's project passes a range of today to today.
    EXPECT_EQ(projects(w->report()), QStringList{"Acme - Site"});
    EXPECT_DOUBLE_EQ(w->report().grandTotal, 112.5);

    // The whole client, then every client.
    w->CheckBox1->click();
    w->PushButton1->click();
    w->waitForReport();
    // Shop comes before Site although it was written second: the blocks follow the file names.
    EXPECT_EQ(projects(w->report()), (QStringList{"Acme - Shop", "Acme - Site"}));
    w->PopupMenu1->setCurrentIndex(0);
    w->PopupMenu1_Change(); // after Create: drawn at once
    w->waitForReport();
    EXPECT_EQ(projects(w->report()), (QStringList{"Acme - Shop", "Acme - Site", "Bob - Garden"}));

    // Scrolled to its end, the grand total stands inside the area.
    w->ScrollBar1->setValue(w->ScrollBar1->maximum());
    // Scrolling moves the canvas up behind the visible area, so its y is negative when the report
    // is longer than the area. Adding the total's baseline on the canvas gives its place within
    // the area.
    const int totalY = w->Canvas1->y() + int(clientReport::baselineOf(clientReport::grandTotalLine(w->report())));
    EXPECT_GT(totalY, 0);
    EXPECT_LE(totalY, reportsWindow::kAreaHeight);
    // Grabbing the window runs its painting code in the scrolled state, which the checks on
    // numbers alone would not do.
    const QImage shot = w->grab().toImage();
    EXPECT_FALSE(shot.isNull());
}

TEST_F(ReportWindow, UnpaidFiltersOnlyWhileItsBoxIsChecked)
{
    reportsWindow* w = open();
    w->CheckBox5->click();
    // Row 8 is "Unpaid". Shop is "Paid" and drops out, while "Invoice Sent" and "Begun" remain.
    w->PopupMenu3->setCurrentIndex(8);
    EXPECT_TRUE(w->unpaidOnly);
    EXPECT_TRUE(w->meResized); // drawn already, before Create
    w->waitForReport();
    EXPECT_EQ(projects(w->report()), (QStringList{"Acme - Site", "Bob - Garden"}));
    // The list still stands on "Unpaid", but with the box cleared the choice no longer filters and
    // all three projects return.
    w->CheckBox5->click();
    w->PushButton1->click();
    w->waitForReport();
    EXPECT_EQ(projects(w->report()).size(), 3);
}

TEST_F(ReportWindow, ARequestWhileReadingWaitsAndTheLatestFiltersWin)
{
    reportsWindow* w = open();
    w->PushButton1->click();
    EXPECT_TRUE(w->isMakingReport());
    // Changed while the first reading is still running, so requests made from here on cannot be
    // served at once. Waiting covers the repeated reading too, and the result shows Bob's project
    // alone, not the first request's full list.
    w->PopupMenu1->setCurrentIndex(2);
    w->PopupMenu1_Change();
    w->PushButton1->click();
    w->waitForReport();
    EXPECT_FALSE(w->isMakingReport());
    EXPECT_EQ(projects(w->report()), QStringList{"Bob - Garden"});
}

TEST_F(ReportWindow, TheCurrencyPreferenceIsNeverRewritten)
{
    PrefsModule::gCurrencyChar.clear();
    reportsWindow* w = open();
    w->PushButton1->click();
    w->waitForReport();
    platform::RecordingGraphics g;
    // The sign comes from reports::currency(), which supplies "$" when the preference is empty.
    // The last check makes sure that this default was not stored in the preference on the way.
    clientReport::drawReport(g, w->report(), reports::currency());
    EXPECT_NE(g.findText("Grand Total: $192.50"), nullptr);
    EXPECT_TRUE(PrefsModule::gCurrencyChar.isEmpty());
}

TEST_F(ReportWindow, AShortStatusListGivesNoEmptyRows)
{
    // Replaces the longer-lived list from SetUp before the window opens, since the rows are made
    // on opening. Three names fill the first three places, and the other four are filled with the
    // current or usual names of those statuses.
    writeProject(data, "StatusList", {"Started", "Doing", "Waiting"});
    Globals::gInvoiceSentString = "Invoice Sent";
    reportsWindow* w = open();
    QStringList rows;
    for (int i = 0; i < 7; ++i)
        rows << w->PopupMenu3->itemText(i);
    EXPECT_EQ(rows, (QStringList{"Started", "Doing", "Waiting", "Invoice Sent", "Overdue", "Paid", "Completed"}));
}

TEST_F(ReportWindow, PrintsThroughThePrinterDialog)
{
    reportsWindow* w = open();
    const QString pdf = testsupport::makeTempFolder() + "/report.pdf";
    // The queued path answers one print dialog. With the queue used up, the second click below
    // gets no file, which counts as cancelling.
    fakeServices().printFiles.enqueue(pdf);
    // Create was never pressed, so printing has to make the report itself, here with the filters
    // as they stand on opening.
    w->PushButton4->click();
    EXPECT_FALSE(w->printingOn);
    const QString text = testsupport::pdfText(pdf);
    EXPECT_TRUE(text.contains("Client: All Clients"));
    EXPECT_TRUE(text.contains("Project: Garden"));
    EXPECT_TRUE(text.contains("Expenses: $12.50"));
    EXPECT_TRUE(text.contains("Grand Total: $192.50")) << text.toStdString();
    EXPECT_FALSE(text.contains("999"));

    // A cancelled dialog prints nothing and leaves the flag off.
    const int dialogs = fakeServices().printDialogs;
    w->PushButton4->click();
    EXPECT_EQ(fakeServices().printDialogs, dialogs + 1);
    EXPECT_FALSE(w->printingOn);
}

TEST_F(ReportWindow, CloseWindowEndsItAndTheNextOneStartsAfresh)
{
    reportsWindow* w = open();
    w->PushButton1->click();
    w->waitForReport();
    // The guarded pointer turns null when the window is destroyed, which a plain one could not
    // show. From the close on, w must not be used again.
    QPointer<reportsWindow> first(w);
    EXPECT_FALSE(w->_fileclose_Action());
    // The window is deleted through a posted event, and no event loop runs in a test, so the
    // pending deletions are carried out by hand. Otherwise the old window would still exist when
    // the next one is opened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    reportsWindow* again = open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->formHeight(), 235);
    EXPECT_FALSE(again->hasReport());
}

TEST_F(ReportWindow, AMissingDataFolderShowsNoReport)
{
    // Pointed at a folder that does not exist, before the window opens. The request must still
    // come to an end, or the wait below would not return, and it leaves neither a report nor
    // anything to scroll.
    PrefsModule::gDataFolder = data + "/gone";
    reportsWindow* w = open();
    w->PushButton1->click();
    w->waitForReport();
    EXPECT_FALSE(w->hasReport());
    EXPECT_EQ(w->ScrollBar1->maximum(), 0);
}

TEST_F(ReportWindow, AnEmptyClientLabelTakesOnlyTheProjectsWithoutAClientPart)
{
    // A client with neither company nor name gives an empty row; "All
    // Clients" is a row of its own.
    PrefsModule::clientClassData.append(ClientClass());
    PrefsModule::clientCount = 3;
    writeProject(data, " - Nameless", projectLines("5.00", {}, "Begun", "2026-12-13"));
    reportsWindow* w = open();
    ASSERT_EQ(w->PopupMenu1->count(), 4);
    EXPECT_EQ(w->PopupMenu1->itemText(3), "");
    // No value at all means every client and belongs to row 0; an empty text is a client of its
    // own. The two must stay distinct, or choosing the blank row would list all projects.
    EXPECT_FALSE(w->currentFilter().client.has_value());

    w->PopupMenu1->setCurrentIndex(3);
    w->PopupMenu1_Change();
    EXPECT_EQ(w->currentFilter().client, QString());
    w->PushButton1->click();
    w->waitForReport();
    // The file name " - Nameless" has nothing before its separator, so its client part is empty
    // and equals the blank row's label. The three projects from SetUp have a client and are left
    // out.
    EXPECT_EQ(projects(w->report()), QStringList{" - Nameless"});

    w->PopupMenu1->setCurrentIndex(0);
    w->PopupMenu1_Change();
    w->waitForReport();
    // Back on the first row the list holds SetUp's three projects and the nameless one.
    EXPECT_EQ(projects(w->report()).size(), 4);
}
