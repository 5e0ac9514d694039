// The annual report of paid projects and the projects overview: their rules
// as plain functions, and their windows from the menu items.

#include "FakeServices.h"
#include "PrintedPdf.h"
#include "TestSupport.h"

#include "app/App.h"
#include "app/MenuBar21.h"
#include "projectfile/ProjectFileFormat.h"
#include "reports/AnnualReport.h"
#include "reports/ColumnReportWindow.h"
#include "reports/ProjectsOverview.h"
#include "reports/ReportValues.h"
#include "reports/ReportWindows.h"
#include "reports/simpleReportwindow.h"
#include "projectwindow/controls/AutoButton.h"
#include "settings/Globals.h"

#include "platform/Amount.h"
#include "platform/Files.h"
#include "platform/ListBox.h"
#include "platform/Windows.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <map>

using projectfile::ProjectData;
using projectfile::Row;

namespace {

Row session(const QString& date, const QString& minutes, const QString& amount, bool billed)
{
    Row r = projectfile::emptyRow(projectfile::kSessionColumns);
    r.cells = {date, "9:00 AM", "10:00 AM", "0", minutes, "60.00", amount, "Work", minutes,
               billed ? "billed" : "notbilled", "", "", ""};
    r.checked = billed;
    return r;
}

// A paid project whose sessions are all billed: its stored time charges
// are 0.00, its sessions 90.00.
ProjectData paidProject(const QString& status, const QDate& paid)
{
    ProjectData d;
    d.rate = "60.00";
    d.status = status;
    d.statusDate = "2024-03-20";
    d.taxRate = "10";
    d.showTaxes = true;
    d.invoiceNumber = "00042";
    d.paidDate = paid;
    d.begunDate = QDate(2024, 1, 5);
    d.dueDate = "2024-04-01";
    d.sessions << session("2024-03-01", "60", "60.00", true) << session("2024-03-02", "30", "30.00", true);
    d.expenses << Row{{"2024-03-02", "Taxi", "20.50", "10", "", "", "billed"}, true};
    d.flatRates << Row{{"2024-03-03", "Logo", "30.00", "0", "", "", "billed", ""}, true};
    d.payments << Row{{"2024-03-20", "Paid", "100.00", "", "", "", "notbilled", ""}, false};
    return d;
}

void write(const QString& folder, const QString& name, const QStringList& lines)
{
    ASSERT_TRUE(platform::writeLines(platform::child(folder, name), lines));
}

// The annual report window, from its menu item, made for 2024 in a data
// folder in Fr. holding one project paid that year (140.50 before tax).
// Needs a running App.
simpleReportwindow* annualReportOf2024InFrancs()
{
    const QString data = testsupport::makeTempFolder("data");
    PrefsModule::gDataFolder = data;
    PrefsModule::gCurrencyChar = "Fr.";
    Globals::gPaidString = "Paid";
    write(data, "Acme - Site", projectfile::writeProjectLines(paidProject("Paid", QDate(2024, 3, 20))));
    reports::registerWindows();
    MenuBar21().choose(MenuBar21().find("OptionsMakeSimpleReport"));
    simpleReportwindow* w = platform::existing<simpleReportwindow>();
    if (!w)
        return nullptr;
    w->EditField1->setText("2024");
    w->PushButton1->click();
    w->waitForReport();
    return w;
}

} // namespace

// ---- annual report ---------------------------------------------------------------

TEST(AnnualReport, PaidDatesAgainstTheYear)
{
    struct Case {
        const char* paidDate;
        const char* year;
        bool passes;
    };
    const Case cases[] = {
        {"2023-12-31", "2023", true},   {"2023-12-31", "2024", false},
        {"12/31/07", "2007", true},     {"12/31/07", "2107", true},
        {"12/31/07", "2008", false},    {"12/31/2007", "2007", false},
        {"2007/12/31", "2007", false},  {"nilpaiddate", "2023", false},
        {"", "2023", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(annualReport::paidInYear(c.paidDate, c.year), c.passes) << c.paidDate << " " << c.year;
    EXPECT_EQ(annualReport::dateCell("12/31/07"), "2007-12-31");
    EXPECT_EQ(annualReport::dateCell("2023-12-31"), "2023-12-31");
    EXPECT_EQ(annualReport::dateCell("garbage"), "garbage");
}

TEST(AnnualReport, APaidProjectCountsAllItsSessionsAndItemsBeforeTax)
{
    const QString folder = testsupport::makeTempFolder("annual");
    write(folder, "Acme - Site", projectfile::writeProjectLines(paidProject("Paid", QDate(2024, 3, 20))));
    write(folder, "Acme - Renamed", projectfile::writeProjectLines(paidProject("Settled", QDate(2024, 5, 1))));
    write(folder, "Acme - Open", projectfile::writeProjectLines(paidProject("In Progress", QDate(2024, 5, 1))));
    write(folder, "Acme - Older", projectfile::writeProjectLines(paidProject("paid", QDate(2023, 5, 1))));
    const auto values =
        projectfile::readAllProjectValues(reports::projectFiles(folder), annualReport::valueRequest());

    auto rows = annualReport::makeRows(values, "Paid", "2024");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].project, "Acme - Site");
    EXPECT_DOUBLE_EQ(rows[0].sessions, 90); // billed sessions count; the stored charges are 0.00
    EXPECT_DOUBLE_EQ(rows[0].expenses, 20.5);
    EXPECT_DOUBLE_EQ(rows[0].flatRate, 30);
    EXPECT_DOUBLE_EQ(rows[0].total, 140.5);
    EXPECT_EQ(rows[0].date, "2024-03-20");

    // The current name of the Paid status, in any letter case.
    rows = annualReport::makeRows(values, "SETTLED", "2024");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].project, "Acme - Renamed");
    EXPECT_EQ(annualReport::makeRows(values, "Paid", "2023").size(), 1u);

    const annualReport::Totals t = annualReport::totalsOf(annualReport::makeRows(values, "Paid", "2024"));
    EXPECT_DOUBLE_EQ(t.grand, 140.5);
    EXPECT_DOUBLE_EQ(t.sessions, 90);
}

TEST(AnnualReport, WindowFromItsMenuItemListsPrintsAndTaxes)
{
    App app;
    const QString data = testsupport::makeTempFolder("data");
    PrefsModule::gDataFolder = data;
    PrefsModule::gCurrencyChar = "€";
    Globals::gPaidString = "Settled";
    write(data, "Acme - Site", projectfile::writeProjectLines(paidProject("settled", QDate(2024, 3, 20))));
    write(data, "Bob - Shed", projectfile::writeProjectLines(paidProject("Paid", QDate(2024, 3, 20))));
    write(data, "StatusList", {"Begun", "In Progress", "On Hold", "Invoice Sent", "Overdue", "Settled", "Completed"});
    reports::registerWindows();

    EXPECT_FALSE(MenuBar21().choose(MenuBar21().find("OptionsMakeSimpleReport")));
    simpleReportwindow* w = platform::existing<simpleReportwindow>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->EditField1->text(), "2026");
    w->UpDownArrows1_Down();
    w->UpDownArrows1_Down();
    EXPECT_EQ(w->EditField1->text(), "2024");
    EXPECT_EQ(w->ListBox1->ListCount(), 0);

    w->taxPC->setText("8");
    w->PushButton1->click();
    w->waitForReport();
    ASSERT_EQ(w->ListBox1->ListCount(), 1);
    EXPECT_EQ(w->ListBox1->Cell(0, 0), "Acme - Site");
    EXPECT_EQ(w->ListBox1->Cell(0, 1), "€90.00");
    EXPECT_EQ(w->ListBox1->Cell(0, 4), "€140.50");
    EXPECT_EQ(w->ListBox1->Cell(0, 5), "2024-03-20");
    EXPECT_EQ(w->StaticText2->text(), "€140.50");
    EXPECT_EQ(w->taxText->text(), "11.24");

    w->taxPC->setText("0");
    w->PushButton1->click();
    w->waitForReport();
    EXPECT_EQ(w->taxText->text(), "0.00");

    // A percentage that is no number is refused; the report stays.
    fakeServices().messages.clear();
    w->taxPC->setText("eight");
    w->PushButton1->click();
    EXPECT_FALSE(w->isMakingReport());
    EXPECT_EQ(fakeServices().messages, QStringList{"Please enter numbers only."});
    EXPECT_EQ(w->ListBox1->ListCount(), 1);

    // Nor is it printed: the print works the tax out of the field too.
    fakeServices().messages.clear();
    const QString refused = testsupport::makeTempFolder() + "/refused.pdf";
    fakeServices().printFiles.enqueue(refused);
    w->Canvas1->Action();
    EXPECT_EQ(fakeServices().messages, QStringList{"Please enter numbers only."});
    EXPECT_FALSE(QFile::exists(refused));
    fakeServices().printFiles.clear();

    w->taxPC->setText("8");
    const QString pdf = testsupport::makeTempFolder() + "/annual.pdf";
    fakeServices().printFiles.enqueue(pdf);
    w->Canvas1->Action();
    const QString text = testsupport::pdfText(pdf);
    EXPECT_TRUE(text.contains("Annual Report for 2024")) << text.toStdString();
    EXPECT_TRUE(text.contains("Acme - Site")) << text.toStdString();
    EXPECT_TRUE(text.contains("Total Tax: €11.24")) << text.toStdString();
    EXPECT_FALSE(text.contains("2024-03-20")); // the Date column is not printed
}

// The Tax field typed after the report was made ("8,1", Make Report not
// pressed again): the window and the printed report show the tax of the
// field as it stands, worked out by the one rule.
TEST(AnnualReport, ThePrintedTaxFollowsTheTaxFieldAsItStands)
{
    App app;
    simpleReportwindow* w = annualReportOf2024InFrancs();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->StaticText2->text(), "Fr.140.50");
    ASSERT_EQ(w->taxText->text(), "0.00");

    w->taxPC->setText("8,1");
    const double tax = reports::taxOf(8.1, 140.50);
    EXPECT_EQ(w->taxText->text(), reports::plainMoney(tax));
    const QString pdf = testsupport::makeTempFolder() + "/annual.pdf";
    fakeServices().printFiles.enqueue(pdf);
    w->Canvas1->Action();
    const QString text = testsupport::pdfText(pdf);
    EXPECT_TRUE(text.contains("Total Tax: " + reports::moneyText(tax))) << text.toStdString();
    EXPECT_EQ(reports::moneyText(tax), "Fr.11.38");
    EXPECT_DOUBLE_EQ(w->tax(), tax);

    // The year stepped on and Print pressed without Make Report: the rows
    // printed are the year's of the title, and the window shows them too.
    w->UpDownArrows1_Up();
    const QString next = testsupport::makeTempFolder() + "/next.pdf";
    fakeServices().printFiles.enqueue(next);
    w->Canvas1->Action();
    w->waitForReport();
    const QString nextText = testsupport::pdfText(next);
    EXPECT_TRUE(nextText.contains("Annual Report for 2025")) << nextText.toStdString();
    EXPECT_FALSE(nextText.contains("Acme - Site")) << nextText.toStdString();
    EXPECT_EQ(w->ListBox1->ListCount(), 0);
    EXPECT_EQ(w->StaticText2->text(), "Fr.0.00");
    w->close();
}

// A tax percentage reads one way whatever its decimals: "8.125" is 8.125 %,
// where it was refused as "such as 1250.00 or 1.25" while the window kept
// showing the tax of the text before. One below 0, or with a currency, is
// refused: the window shows no tax for it, and the report is neither made
// nor printed with one ("-5" printed "Total Tax: -$10.50").
TEST(AnnualReport, TheTaxFieldReadsAPercentageOneWayAndNeverBelowZero)
{
    App app;
    simpleReportwindow* w = annualReportOf2024InFrancs();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->StaticText2->text(), "Fr.140.50");

    for (const char* typed : {"8.125", "8,125"}) {
        fakeServices().messages.clear();
        w->taxPC->setText(QString::fromUtf8(typed));
        const double tax = reports::taxOf(8.125, 140.50);
        EXPECT_EQ(w->taxText->text(), reports::plainMoney(tax)) << typed;
        w->PushButton1->click();
        w->waitForReport();
        EXPECT_TRUE(fakeServices().messages.isEmpty()) << typed;
        EXPECT_DOUBLE_EQ(w->tax(), tax) << typed;
        const QString pdf = testsupport::makeTempFolder() + "/annual.pdf";
        fakeServices().printFiles.enqueue(pdf);
        w->Canvas1->Action();
        const QString text = testsupport::pdfText(pdf);
        EXPECT_TRUE(text.contains("Total Tax: " + reports::moneyText(tax))) << text.toStdString();
    }

    const QString request =
        QStringLiteral("Please enter the tax as a percentage of 0 or more without a currency, such as 8 or 8.875.");
    for (const auto& [typed, why] : {std::pair{"-5", platform::kBelowZero}, std::pair{"Fr.8", platform::kPercentWithCurrency}}) {
        w->taxPC->setText(QString::fromUtf8(typed));
        // No tax is shown for it, neither its own nor the one before.
        EXPECT_EQ(w->taxText->text(), "") << typed;
        fakeServices().messages.clear();
        fakeServices().messageDetails.clear();
        w->PushButton1->click();
        EXPECT_FALSE(w->isMakingReport()) << typed;
        EXPECT_EQ(fakeServices().messages, QStringList{request}) << typed;
        EXPECT_EQ(fakeServices().messageDetails, QStringList{QStringLiteral("\"%1\" %2.").arg(typed, why)}) << typed;
        const QString refused = testsupport::makeTempFolder() + "/refused.pdf";
        fakeServices().printFiles.enqueue(refused);
        w->Canvas1->Action();
        EXPECT_FALSE(QFile::exists(refused)) << typed;
        fakeServices().printFiles.clear();
    }
    w->close();
}

// ---- projects overview -----------------------------------------------------------

TEST(ProjectsOverview, ColumnWidthsShareTheListsWidth)
{
    std::array<bool, 12> shown;
    shown.fill(true);
    auto widths = projectsOverview::columnWidths(797, shown);
    EXPECT_EQ(projectsOverview::widthsText(widths), "66,66,66,66,66,66,66,66,66,66,66,66");
    shown[1] = false;
    widths = projectsOverview::columnWidths(797, shown);
    EXPECT_EQ(projectsOverview::widthsText(widths), "72,0,72,72,72,72,72,72,72,72,72,72");
    shown.fill(false);
    widths = projectsOverview::columnWidths(797, shown);
    EXPECT_EQ(projectsOverview::widthsText(widths), "0,0,0,0,0,0,0,0,0,0,0,0");
    shown[4] = true;
    widths = projectsOverview::columnWidths(797, shown);
    EXPECT_EQ(widths[4], 797);

    // A column whose texts need more than its share is as wide as they
    // need; the others share what is left, also when that makes another
    // one too narrow in turn; needs wider than the list are met whole.
    const auto widthsFor = [](int listWidth, const std::map<int, int>& needed) {
        std::array<bool, 12> on{};
        std::array<int, 12> needs{};
        for (const auto& [column, need] : needed) {
            on[std::size_t(column)] = true;
            needs[std::size_t(column)] = need;
        }
        return projectsOverview::widthsText(projectsOverview::columnWidths(listWidth, on, needs));
    };
    EXPECT_EQ(widthsFor(300, {{0, 40}, {1, 70}, {2, 10}, {3, 75}}), "75,75,75,75,0,0,0,0,0,0,0,0");
    EXPECT_EQ(widthsFor(300, {{0, 100}, {1, 70}, {2, 10}, {3, 10}}), "100,70,65,65,0,0,0,0,0,0,0,0");
    EXPECT_EQ(widthsFor(300, {{0, 200}, {1, 40}, {2, 10}, {3, 20}}), "200,40,30,30,0,0,0,0,0,0,0,0");
    EXPECT_EQ(widthsFor(300, {{0, 200}, {1, 90}, {2, 10}, {3, 30}}), "200,90,10,30,0,0,0,0,0,0,0,0");
}

TEST(ProjectsOverview, WindowFromItsNewMenuItemListsEveryProjectFile)
{
    App app;
    const QString data = testsupport::makeTempFolder("data");
    PrefsModule::gDataFolder = data;
    ProjectData d = paidProject("Paid", QDate(2024, 3, 20));
    write(data, "Acme - Site - Phase 2", projectfile::writeProjectLines(d));
    d.begunDate = QDate();
    d.status = "Begun";
    write(data, "Bob - Shed", projectfile::writeProjectLines(d));
    write(data, "Carol - Damaged", {"60.00", "1:00"});
    write(data, "StatusList", {"Begun"});
    ASSERT_TRUE(QFile::link(platform::child(data, "nowhere"), platform::child(data, "Dan - Gone")));
    reports::registerWindows();

    EXPECT_TRUE(MenuBar21().choose(MenuBar21().find("OptionsNewReport")));
    ColumnReportWindow* w = platform::existing<ColumnReportWindow>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Projects Overview");
    w->waitForReport();
    // The file it cannot read is left out; the others are listed.
    ASSERT_EQ(w->Listbox1->ListCount(), 3);
    QStringList first;
    for (int c = 0; c < 12; ++c)
        first << w->Listbox1->Cell(0, c);
    EXPECT_EQ(first, (QStringList{"00042", "Acme", "Site", "2024-01-05", "2024-04-01", "2024-03-20", "Paid",
                                  "0.00", "0.00", "0.00", "100.00", "-100.00"}));
    EXPECT_EQ(w->Listbox1->Cell(1, 3), "Date Not Set");
    EXPECT_EQ(w->Listbox1->Cell(1, 6), "Begun");
    EXPECT_EQ(w->Listbox1->Cell(2, 1), "Carol");
    EXPECT_EQ(w->Listbox1->Cell(2, 6), reports::kCutShortNote);

    // The columns fill the list, each wide enough for its texts.
    const int width = w->Listbox1->width();
    const auto fill = [&](const char* what) {
        int sum = 0;
        for (int c = 0; c < 12; ++c) {
            sum += w->widths[std::size_t(c)];
            if (w->widths[std::size_t(c)] > 0)
                EXPECT_GE(w->Listbox1->ColumnWidth(c), w->Listbox1->ColumnFitWidth(c)) << what << " " << c;
        }
        EXPECT_GE(sum, width - 12) << what;
        EXPECT_LE(sum, width) << what;
    };
    fill("all shown");
    const int inv = w->widths[0];
    w->CheckBox2->click();
    EXPECT_EQ(w->colCount, 11);
    EXPECT_EQ(w->widths[1], 0);
    EXPECT_EQ(w->Listbox1->ColumnWidth(1), 0);
    EXPECT_GT(w->widths[0], inv);
    fill("without the client");
    w->CheckBox2->click();
    EXPECT_EQ(w->widths[0], inv);
    fill("all shown again");
}

TEST(ProjectsOverview, AFileCutShortSaysSoInItsStatusCell)
{
    // Without its "#@#" line, cut at a line end or inside a line.
    const QString text = QStringLiteral("60.00\n1:00\n60.00\n2024-03-15#@#9:00 AM#@#10:00 AM#@#60#@#Work");
    for (const QString& content : {text + "\n", text}) {
        platform::TextReader reader = platform::TextReader::fromText(content);
        projectfile::ProjectValues v = projectfile::readProjectValues(reader, projectsOverview::valueRequest());
        v.file = {"Carol - Cut", "Carol - Cut"};
        const QStringList row = projectsOverview::rowOf(v);
        EXPECT_EQ(row.value(1), "Carol");
        EXPECT_EQ(row.value(6), reports::kCutShortNote);
    }
}
