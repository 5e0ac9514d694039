// Reports over projects of two currencies: each project's figures under its
// own currency (its own, else the preferences'), on screen and on paper,
// and every total given per currency, never one adding both.

#include "FakeServices.h"
#include "MoneyRoads.h"
#include "PrintedPdf.h"
#include "ReportTestSupport.h"

#include "app/MenuBar21.h"
#include "reports/ClientReport.h"
#include "reports/ReportValues.h"
#include "reports/ReportWindows.h"
#include "reports/dailyReportWindow.h"
#include "reports/reportsWindow.h"
#include "reports/sessionsReportWindow2.h"
#include "reports/simpleReportwindow.h"
#include "projectwindow/controls/AutoButton.h"
#include "settings/Globals.h"

#include "platform/Amount.h"
#include "platform/Files.h"
#include "platform/ListBox.h"
#include "platform/RecordingGraphics.h"
#include "platform/Text.h"
#include "platform/Windows.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

using projectfile::ProjectData;
using projectfile::Row;
using testsupport::column;

namespace {

Row session(const QString& minutes, const QString& rate, const QString& amount)
{
    Row r = projectfile::emptyRow(projectfile::kSessionColumns);
    r.cells = {"2026-12-13", "", "", "0", minutes, rate, amount, "Work", minutes, "notbilled", "", "", ""};
    return r;
}

ProjectData paid()
{
    ProjectData d;
    d.status = "Paid";
    d.statusDate = "2026-12-13";
    d.paidDate = QDate(2026, 12, 13);
    d.begunDate = QDate(2026, 12, 1);
    d.taxRate = "0";
    return d;
}

// The default currency is "Fr."; App is in £ (212.50 of time, a flat rate
// of 300.00, a payment of 50.00: £462.50 due), Katalog in the default
// (398.00 of time with 8.1 % tax, an expense of 64.80, a flat rate of
// 500.00). Both paid this year, their sessions today.
class Currencies : public testsupport::ReportFolderTest {
protected:
    void SetUp() override
    {
        ReportFolderTest::SetUp();
        PrefsModule::gCurrencyChar = "Fr.";
        Globals::gPaidString = "Paid";
        ProjectData app = paid();
        app.currency = "£";
        app.rate = "85.00";
        app.sessions << session("150", "85.00", "212.50");
        app.flatRates << Row{{"2026-12-13", "Licence", "300.00", "0", "", "", "notbilled", ""}, false};
        app.payments << Row{{"2026-12-13", "Advance", "50.00", "", "", "", "notbilled", ""}, false};
        appPath = save("Apps Ltd - App", app);
        ProjectData katalog = paid();
        katalog.rate = "120.00";
        katalog.showTaxes = true;
        katalog.taxRate = "8.1";
        katalog.sessions << session("199", "120.00", "398.00");
        katalog.expenses << Row{{"2026-12-13", "Print", "64.80", "0", "", "", "notbilled"}, false};
        katalog.flatRates << Row{{"2026-12-13", "Layout", "500.00", "0", "", "", "notbilled", ""}, false};
        save("Verlag - Katalog", katalog);
        reports::registerWindows();
    }

    static QString paper(const QString& pdf)
    {
        QStringList lines;
        for (const QStringList& line : testsupport::pdfLines(pdf))
            lines << line.join(u' ');
        return lines.join(u'\n');
    }

    // Every word of the printed pages within the page's width.
    static void expectWithinThePage(const QString& pdf)
    {
        const double width = testsupport::pdfPageSize(pdf).width();
        const QList<testsupport::PdfWord> words = testsupport::pdfWordBoxes(pdf);
        ASSERT_FALSE(words.isEmpty());
        for (const testsupport::PdfWord& w : words)
            EXPECT_LE(w.box.right(), width) << w.text.toStdString();
    }

    // No figure of App under "Fr." and no total of both currencies.
    static void expectNoMixing(const QString& text)
    {
        for (const char* wrong : {"Fr.212.50", "Fr.300.00", "Fr.512.50", "Fr.610.50", "610.50", "1475.30",
                                  "1507.54", "Fr.462.50"})
            EXPECT_FALSE(text.contains(wrong)) << wrong << " in\n" << text.toStdString();
    }

    // The date-range report as it opens, made; none when it did not open.
    static sessionsReportWindow2* madeRangeReport()
    {
        EXPECT_TRUE(MenuBar21().choose(MenuBar21().find("OptionsMakeDateRangeSessionsReport")));
        sessionsReportWindow2* w = platform::existing<sessionsReportWindow2>();
        if (w != nullptr)
            w->waitForReport();
        return w;
    }

    // The daily report of today, made; none when it did not open.
    static dailyReportWindow* madeDailyReport()
    {
        EXPECT_TRUE(MenuBar21().choose(MenuBar21().find("OptionsMakeDailyReport")));
        dailyReportWindow* w = platform::existing<dailyReportWindow>();
        if (w != nullptr) {
            w->PushButton1->click();
            w->waitForReport();
        }
        return w;
    }

    // The annual report of 2026 at the tax typed (none typed for ""), made;
    // none when it did not open.
    static simpleReportwindow* madeAnnualReport(const QString& tax)
    {
        MenuBar21().choose(MenuBar21().find("OptionsMakeSimpleReport"));
        simpleReportwindow* w = platform::existing<simpleReportwindow>();
        if (w != nullptr) {
            w->EditField1->setText("2026");
            if (!tax.isEmpty())
                w->taxPC->setText(tax);
            w->PushButton1->click();
            w->waitForReport();
        }
        return w;
    }

    QString appPath;
};

QString listText(const platform::ListBox* list, int columns)
{
    QStringList rows;
    for (int r = 0; r < list->ListCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << list->Cell(r, c);
        rows << cells.join(u'|');
    }
    return rows.join(u'\n');
}

} // namespace

TEST_F(Currencies, TheSessionsReportsShowEachAmountUnderItsCurrencyAndTotalEachApart)
{
    sessionsReportWindow2* w = madeRangeReport();
    ASSERT_NE(w, nullptr);
    w->taxPC->setText("10");
    EXPECT_EQ(listText(w->ListBox1, 4).toStdString(),
              "Apps Ltd - App|Work|150|£212.50\n"
              "Verlag - Katalog|Work|199|Fr.398.00\n"
              "Total in £||150|£212.50\n"
              "Total in Fr.||199|Fr.398.00\n"
              "Tax in £|||£21.25\n"
              "Tax in Fr.|||Fr.39.80");
    // No one total nor one tax of both.
    EXPECT_EQ(w->StaticText1->text(), "");
    EXPECT_EQ(w->taxText->text(), "");
    EXPECT_EQ(w->StaticText7->text(), "349 min.");
    expectNoMixing(listText(w->ListBox1, 4));

    const QString pdf = testsupport::printedPdf([w] { w->Canvas1->Action(); });
    const QString text = paper(pdf);
    for (const char* line : {"Apps Ltd - App Work 150min. £212.50", "Verlag - Katalog Work 199min. Fr.398.00",
                             "Totals: 150 min. £212.50", "Totals: 199 min. Fr.398.00", "Total Tax: £21.25",
                             "Total Tax: Fr.39.80"})
        EXPECT_TRUE(text.contains(line)) << line << " in\n" << text.toStdString();
    EXPECT_FALSE(text.contains("Total in")) << text.toStdString();
    expectNoMixing(text);
    expectWithinThePage(pdf);

    // The daily report of the same day.
    dailyReportWindow* daily = madeDailyReport();
    ASSERT_NE(daily, nullptr);
    EXPECT_EQ(column(daily->ListBox1, 3), (QStringList{"£212.50", "Fr.398.00", "£212.50", "Fr.398.00"}));
    EXPECT_EQ(daily->StaticText2->text(), "");
    const QString dailyText = paper(testsupport::printedPdf([daily] { daily->Canvas1->Action(); }));
    for (const char* line : {"Totals: 150 min. £212.50", "Totals: 199 min. Fr.398.00"})
        EXPECT_TRUE(dailyText.contains(line)) << line << " in\n" << dailyText.toStdString();
    expectNoMixing(dailyText);
}

TEST_F(Currencies, TheAnnualReportShowsEachProjectUnderItsCurrencyAndTotalsEachApart)
{
    simpleReportwindow* w = madeAnnualReport("10");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(listText(w->ListBox1, 6).toStdString(),
              "Apps Ltd - App|£212.50|£0.00|£300.00|£512.50|2026-12-13\n"
              "Verlag - Katalog|Fr.398.00|Fr.64.80|Fr.500.00|Fr.962.80|2026-12-13\n"
              "Total in £|£212.50|£0.00|£300.00|£512.50|\n"
              "Total in Fr.|Fr.398.00|Fr.64.80|Fr.500.00|Fr.962.80|\n"
              "Tax in £||||£51.25|\n"
              "Tax in Fr.||||Fr.96.28|");
    for (QLabel* total : {w->StaticText2, w->StaticText4, w->StaticText5, w->StaticText6, w->taxText})
        EXPECT_EQ(total->text(), "");

    const QString pdf = testsupport::printedPdf([w] { w->Canvas1->Action(); });
    const QString text = paper(pdf);
    for (const char* line : {"Apps Ltd - App £212.50 £0.00 £300.00 £512.50",
                             "Verlag - Katalog Fr.398.00 Fr.64.80 Fr.500.00 Fr.962.80",
                             "Sessions: £212.50 Expenses: £0.00 Flat Rates: £300.00 Total: £512.50",
                             "Sessions: Fr.398.00 Expenses: Fr.64.80 Flat Rates: Fr.500.00 Total: Fr.962.80",
                             "Total Tax: £51.25", "Total Tax: Fr.96.28"})
        EXPECT_TRUE(text.contains(line)) << line << " in\n" << text.toStdString();
    EXPECT_FALSE(text.contains("Total in")) << text.toStdString();
    expectNoMixing(text);
    expectWithinThePage(pdf);
}

TEST_F(Currencies, TheProjectReportShowsEachBlockUnderItsCurrencyAndAGrandTotalPerCurrency)
{
    EXPECT_FALSE(MenuBar21().choose(MenuBar21().find("OptionsMakeReport")));
    reportsWindow* w = platform::existing<reportsWindow>();
    ASSERT_NE(w, nullptr);
    w->PushButton1->click();
    w->waitForReport();
    ASSERT_EQ(w->report().blocks.size(), 2u);

    platform::RecordingGraphics g(clientReport::kPageWidth, 400);
    clientReport::drawReport(g, w->report(), PrefsModule::gCurrencyChar);
    for (const char* shown : {"Time Charges: £212.50", "Flat Rate: £300.00", "Total: £512.50",
                              "Time Charges: Fr.430.24", "Expenses: Fr.64.80", "Total: Fr.995.04"})
        EXPECT_NE(g.findText(shown), nullptr) << shown;
    const platform::DrawOp* francs = g.findText("Grand Total: Fr.995.04");
    const platform::DrawOp* pounds = g.findText("Grand Total: £512.50");
    ASSERT_NE(francs, nullptr);
    ASSERT_NE(pounds, nullptr);
    // One line each, the currency met first first, under the blocks.
    const double first = clientReport::baselineOf(clientReport::grandTotalLine(w->report()));
    EXPECT_EQ(pounds->y, first);
    EXPECT_EQ(francs->y, first + clientReport::kLinePitch);
    EXPECT_EQ(francs->x, clientReport::kGrandTotalColumn);
    for (const platform::DrawOp& op : g.ops) {
        EXPECT_LE(op.x + g.StringWidth(op.text), clientReport::kPageWidth) << op.text.toStdString();
        EXPECT_LE(op.y, w->Canvas1->height()); // the canvas holds every line
    }
    expectNoMixing(g.texts().join(u'\n'));

    const QString pdf = testsupport::printedPdf([w] { w->PushButton4->click(); });
    const QString text = paper(pdf);
    for (const char* line : {"Time Charges: £212.50 Total: £512.50", "Grand Total: £512.50",
                             "Grand Total: Fr.995.04"})
        EXPECT_TRUE(text.contains(line)) << line << " in\n" << text.toStdString();
    expectNoMixing(text);
    expectWithinThePage(pdf);
}

// App's window, its invoice, the manager and the reports: one currency and
// the same figures.
TEST_F(Currencies, AProjectsFiguresReadTheSameInItsWindowItsInvoiceAndEveryReport)
{
    logWindow* w = testsupport::openProject(*app, appPath);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->openingCurrencyText(), "£");
    const testsupport::RoadFigures window = testsupport::windowRoad(*w);
    EXPECT_EQ(window.grandTotal, "462.50");
    EXPECT_EQ(testsupport::invoiceRoad(*w).grandTotal, window.grandTotal);
    EXPECT_EQ(testsupport::managerRoad(appPath).grandTotal, window.grandTotal);
    const testsupport::RoadFigures report = testsupport::reportRoad(appPath);
    EXPECT_EQ(report, testsupport::asShownBy(window, report));
    platform::RecordingGraphics invoice(612, 792);
    invoiceModule::drawInvoice(invoice, invoiceModule::invoiceProject(*w), invoiceModule::Output::Preview);
    EXPECT_TRUE(invoice.texts().join(u'\n').contains("£462.50")) << invoice.texts().join(u'\n').toStdString();
    testsupport::closeProject(w);

    // Every report puts the same figures under the same currency.
    const auto values =
        projectfile::readAllProjectValues(reports::projectFiles(data), clientReport::valueRequest());
    platform::RecordingGraphics g;
    clientReport::drawReport(g, clientReport::makeReport(values, {}, "All Clients"), PrefsModule::gCurrencyChar);
    EXPECT_NE(g.findText("Time Charges: £" + window.charges), nullptr);
    sessionsReportWindow2* sessions = madeRangeReport();
    ASSERT_NE(sessions, nullptr);
    EXPECT_EQ(sessions->ListBox1->Cell(0, 3), "£" + window.amounts.front());
}

// A Daily Report of the £ and the Fr. project sorted by a click on each
// heading, both ways, then printed: the paper holds each session once and
// each currency's totals once, never a total as a session; on screen the
// totals rows stay below the sessions. So do the date-range and the annual
// reports' "Total in" and "Tax in" rows.
TEST_F(Currencies, ASortedReportPrintsTheRowsItListsAndItsTotalsOnce)
{
    dailyReportWindow* daily = madeDailyReport();
    ASSERT_NE(daily, nullptr);
    for (int heading = 0; heading < 4; ++heading) {
        for (int click = 0; click < 2; ++click) {
            SCOPED_TRACE(testing::Message() << "daily, heading " << heading << ", click " << click);
            daily->ListBox1->PressHeader(heading);
            EXPECT_EQ(column(daily->ListBox1, 0).mid(2), (QStringList{"Total in £", "Total in Fr."}));
            const QString text = paper(testsupport::printedPdf([daily] { daily->Canvas1->Action(); }));
            for (const char* line : {"Apps Ltd - App Work 150min. £212.50", "Verlag - Katalog Work 199min. Fr.398.00",
                                     "Totals: 150 min. £212.50", "Totals: 199 min. Fr.398.00"})
                EXPECT_EQ(text.count(line), 1) << line << " in\n" << text.toStdString();
            EXPECT_FALSE(text.contains("Total in")) << text.toStdString();
        }
    }

    sessionsReportWindow2* range = madeRangeReport();
    ASSERT_NE(range, nullptr);
    range->taxPC->setText("10");
    simpleReportwindow* annual = madeAnnualReport("10");
    ASSERT_NE(annual, nullptr);
    const QStringList closing{"Total in £", "Total in Fr.", "Tax in £", "Tax in Fr."};
    for (int heading = 0; heading < 4; ++heading) {
        for (int click = 0; click < 2; ++click) {
            SCOPED_TRACE(testing::Message() << "heading " << heading << ", click " << click);
            range->ListBox1->PressHeader(heading);
            EXPECT_EQ(column(range->ListBox1, 0).mid(2), closing);
            annual->ListBox1->PressHeader(heading);
            EXPECT_EQ(column(annual->ListBox1, 0).mid(2), closing);
        }
    }
    // A tax typed since keeps them there.
    range->taxPC->setText("8");
    EXPECT_EQ(column(range->ListBox1, 0).mid(2), closing);
    const QString text = paper(testsupport::printedPdf([range] { range->Canvas1->Action(); }));
    EXPECT_EQ(text.count("Apps Ltd - App Work 150min. £212.50"), 1) << text.toStdString();
    EXPECT_FALSE(text.contains("Total in")) << text.toStdString();
}

// A report sorted by a heading whose values tie (every session is "Work",
// both projects were paid the same day) prints its rows in the order the
// list shows them, ties included, and printing leaves the list so.
TEST_F(Currencies, APrintedReportKeepsTheOrderListedTiesIncluded)
{
    sessionsReportWindow2* range = madeRangeReport();
    ASSERT_NE(range, nullptr);
    range->taxPC->setText("10");
    simpleReportwindow* annual = madeAnnualReport("10");
    ASSERT_NE(annual, nullptr);
    const struct {
        const char* what;
        platform::ListBox* list;
        int tied; // the Description, the date paid
        std::function<void()> print;
    } reports[] = {
        {"date range", range->ListBox1, 1, [range] { range->Canvas1->Action(); }},
        {"annual", annual->ListBox1, 5, [annual] { annual->Canvas1->Action(); }},
    };
    const QStringList projects{"Apps Ltd - App", "Verlag - Katalog"};
    for (const auto& r : reports) {
        SCOPED_TRACE(r.what);
        // Sorted by project, Z to A, then by the tied column: the ties keep
        // the projects' order.
        for (int click = 0; click < 2 && column(r.list, 0).value(0) != projects[1]; ++click)
            r.list->PressHeader(0);
        ASSERT_EQ(column(r.list, 0).mid(0, 2), (QStringList{projects[1], projects[0]}));
        r.list->PressHeader(r.tied);
        const QStringList listed = column(r.list, 0);
        ASSERT_EQ(listed.mid(0, 2), (QStringList{projects[1], projects[0]}));

        const QString text = paper(testsupport::printedPdf(r.print));
        for (const QString& project : projects)
            ASSERT_NE(text.indexOf(project), -1) << text.toStdString();
        EXPECT_LT(text.indexOf(projects[1]), text.indexOf(projects[0])) << text.toStdString();
        EXPECT_EQ(column(r.list, 0), listed);
    }
}

// A report sorted by a column of figures, either way, lists them by value
// whatever currency stands before them (Fr.500.00 before Fr.1250.00, never
// as texts are ordered), and of equal values by currency; its totals stay
// below, and the paper lists the rows in the order the list does. Four more
// projects in Fr., paid and timed today, make each money column of the
// annual report and the amounts of the sessions reports differ in the
// order of their texts and of their values.
TEST_F(Currencies, AReportSortedByAColumnOfFiguresListsThemByValueOnScreenAndOnPaper)
{
    const struct {
        const char* name;
        int sessions, expenses, flatRate; // Fr.; a session of as many minutes at 60.00
    } more[] = {{"Nord - One", 10, 1250, 100},
                {"Nord - Two", 100, 500, 10},
                {"Nord - Three", 1250, 10, 500},
                {"Nord - Four", 500, 100, 1250}};
    for (const auto& m : more) {
        ProjectData d = paid();
        d.rate = "60.00";
        const QString amount = QString::number(m.sessions) + ".00";
        d.sessions << session(QString::number(m.sessions), "60.00", amount);
        d.expenses << Row{{"2026-12-13", "Parts", QString::number(m.expenses) + ".00", "0", "", "", "notbilled"}, false};
        d.flatRates << Row{{"2026-12-13", "Fee", QString::number(m.flatRate) + ".00", "0", "", "", "notbilled", ""}, false};
        save(QString::fromUtf8(m.name), d);
    }
    simpleReportwindow* annual = madeAnnualReport("");
    sessionsReportWindow2* range = madeRangeReport();
    dailyReportWindow* daily = madeDailyReport();
    ASSERT_TRUE(annual && range && daily);
    const struct {
        const char* report;
        platform::ListBox* list;
        QList<int> figures;
        std::function<void()> print;
    } reports[] = {
        {"annual", annual->ListBox1, {1, 2, 3, 4}, [annual] { annual->Canvas1->Action(); }},
        {"date range", range->ListBox1, {2, 3}, [range] { range->Canvas1->Action(); }},
        {"daily", daily->ListBox1, {2, 3}, [daily] { daily->Canvas1->Action(); }},
    };
    // The annual report's sessions, sorted up.
    annual->ListBox1->PressHeader(1);
    ASSERT_EQ(annual->ListBox1->ColumnSortDirection(1), platform::ListBox::SortAscending);
    EXPECT_EQ(column(annual->ListBox1, 1).mid(0, 6),
              (QStringList{"Fr.10.00", "Fr.100.00", "£212.50", "Fr.398.00", "Fr.500.00", "Fr.1250.00"}));
    for (const auto& r : reports) {
        for (int figures : r.figures) {
            for (int click = 0; click < 2; ++click) {
                r.list->PressHeader(figures);
                const int direction = r.list->ColumnSortDirection(figures);
                SCOPED_TRACE(testing::Message() << r.report << ", column " << figures << ", direction " << direction);
                const int rows = r.list->ListCount() - r.list->KeptLastRows();
                ASSERT_EQ(rows, 6);
                const QStringList cells = column(r.list, figures).mid(0, rows);
                for (int i = 1; i < rows; ++i) {
                    const platform::TypedAmount a = platform::readTypedAmount(cells[i - 1]);
                    const platform::TypedAmount b = platform::readTypedAmount(cells[i]);
                    ASSERT_TRUE(a.value && b.value) << cells.join(u' ').toStdString();
                    const int order = *a.value != *b.value ? (*a.value < *b.value ? -1 : 1)
                                                           : platform::compareText(a.currency, b.currency);
                    EXPECT_LE(order * direction, 0) << cells.join(u' ').toStdString();
                }
                EXPECT_TRUE(column(r.list, 0).mid(rows).join(u' ').startsWith("Total in"));
                // On paper in the order listed.
                const QString text = paper(testsupport::printedPdf(r.print));
                qsizetype at = -1;
                for (const QString& project : column(r.list, 0).mid(0, rows)) {
                    const qsizetype found = text.indexOf(project + ' ');
                    EXPECT_GT(found, at) << project.toStdString() << " in\n" << text.toStdString();
                    at = found;
                }
            }
        }
    }
}

// The report's own tax field, empty or 0, is no statement about each
// project's tax: no "Tax in" rows then.
TEST_F(Currencies, NoTaxRowsForAnEmptyOrZeroTaxField)
{
    sessionsReportWindow2* range = madeRangeReport();
    ASSERT_NE(range, nullptr);
    simpleReportwindow* annual = madeAnnualReport("");
    ASSERT_NE(annual, nullptr);
    for (const char* tax : {"", "0", "0.0", "10"}) {
        range->taxPC->setText(tax);
        annual->taxPC->setText(tax);
        const bool taxed = QString(tax) == "10";
        for (platform::ListBox* list : {range->ListBox1, annual->ListBox1}) {
            const QStringList projects = column(list, 0);
            EXPECT_EQ(projects.contains("Tax in £"), taxed) << tax;
            EXPECT_EQ(projects.contains("Tax in Fr."), taxed) << tax;
            EXPECT_TRUE(projects.contains("Total in Fr.")) << tax;
        }
    }
}

// A currency typed with a blank at its end is the same currency: one total.
TEST_F(Currencies, ACurrencyWithATrailingBlankIsTotalledWithItsSelf)
{
    ProjectData blank = paid();
    blank.currency = "Fr. ";
    blank.sessions << session("60", "100.00", "100.00");
    save("Blank - Fr", blank);
    ProjectData katalogOnly = paid();
    katalogOnly.currency = "Fr.";
    katalogOnly.sessions << session("30", "100.00", "50.00");
    save("Plain - Fr", katalogOnly);
    QFile::remove(appPath);
    sessionsReportWindow2* range = madeRangeReport();
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(column(range->ListBox1, 0), (QStringList{"Blank - Fr", "Plain - Fr", "Verlag - Katalog"}));
    EXPECT_EQ(range->StaticText1->text(), "Fr.548.00");
    EXPECT_EQ(range->StaticText7->text(), "289 min.");
}

// The £ project's file cut inside its footer, after the currency line: its
// sessions stand under £, never in the Fr. total. A file cut before its
// currency line is known (cut in its rows) keeps its sessions out of every
// total, and says so.
TEST_F(Currencies, ACutShortFileKeepsItsCurrencyWhereItsCurrencyLineStands)
{
    QStringList lines = QString::fromUtf8(testsupport::readFile(appPath)).split('\n');
    const qsizetype footer = lines.indexOf("#@#");
    ASSERT_GT(footer, 0);
    ASSERT_EQ(lines.value(footer + 5), "£");
    testsupport::writeFile(appPath, (lines.mid(0, footer + 21).join('\n') + '\n').toUtf8());
    // A file cut in its rows: its currency is lost.
    ProjectData lost = paid();
    lost.currency = "£";
    lost.sessions << session("30", "500.00", "250.00");
    const QStringList lostLines = projectfile::writeProjectLines(lost);
    testsupport::writeFile(platform::child(data, "Lost - Site"), (lostLines.mid(0, 4).join('\n') + '\n').toUtf8());

    sessionsReportWindow2* range = madeRangeReport();
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(listText(range->ListBox1, 4).toStdString(),
              "Apps Ltd - App|Work|150|£212.50\n"
              "Apps Ltd - App|" + reports::kCutShortNote.toStdString() + "||\n"
              "Lost - Site|Work|30|250.00\n"
              "Lost - Site|" + reports::kCutShortNoTotalNote.toStdString() + "||\n"
              "Verlag - Katalog|Work|199|Fr.398.00\n"
              "Total in £||150|£212.50\n"
              "Total in Fr.||199|Fr.398.00");
    EXPECT_EQ(range->StaticText7->text(), "349 min.");
    const QString text = paper(testsupport::printedPdf([range] { range->Canvas1->Action(); }));
    for (const char* line : {"Totals: 150 min. £212.50", "Totals: 199 min. Fr.398.00"})
        EXPECT_TRUE(text.contains(line)) << line << " in\n" << text.toStdString();
    for (const char* wrong : {"Fr.610.50", "Fr.250.00", "£462.50", "Fr.648.00"})
        EXPECT_FALSE(text.contains(wrong)) << wrong << " in\n" << text.toStdString();

    // The daily report of the day says the same.
    dailyReportWindow* daily = madeDailyReport();
    ASSERT_NE(daily, nullptr);
    EXPECT_EQ(column(daily->ListBox1, 3).mid(5), (QStringList{"£212.50", "Fr.398.00"}));
    EXPECT_EQ(daily->StaticText5->text(), "349 min.");
}
