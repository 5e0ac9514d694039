// A project's tax percent is its own wherever it comes from. A new project
// takes the preferences' default only as its Tax field would take it typed;
// a Tax field the user cleared is opened cleared, whatever the default;
// and a file of an older layout, which keeps its percent on footer line 3
// while the tax is shown, is charged at that percent by every reader and
// every writer, before and after its first opening. The window, the file,
// the invoice, the manager, the overview and the summary export agree.

#include "FakeServices.h"
#include "MoneyRoads.h"
#include "ReportTestSupport.h"

#include "app/App.h"
#include "exchange/DataUpdate.h"
#include "exchange/ProjectMerge.h"
#include "exchange/SummaryExport.h"
#include "invoice/InvoiceModule.h"
#include "invoice/InvoiceProject.h"
#include "manager/ProjectSummary.h"
#include "manager/StatusRewrite.h"
#include "manager/newProject.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectValues.h"
#include "projectwindow/ProjectWindowControls.h"
#include "projectwindow/logWindow.h"
#include "reports/ProjectsOverview.h"
#include "reports/ReportValues.h"
#include "settings/ClientStore.h"
#include "settings/Globals.h"

#include "platform/Files.h"
#include "platform/ListBox.h"
#include "platform/RecordingGraphics.h"
#include "platform/Windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

#include <functional>

using projectfile::ProjectData;
using projectfile::Row;
using projectfile::TaxFrom;

namespace {

// One hour of work at 60.00.
Row hour()
{
    Row s = projectfile::emptyRow(projectfile::kSessionColumns);
    s.cells = {"2026-03-02", "9:00 AM", "10:00 AM", "0", "1:00", "60.00", "60.00", "Work", "60", "notbilled", "", "", ""};
    return s;
}

// A project of one hour at 60.00, its tax shown at `percent` or off.
ProjectData hourProject(const QString& percent, bool shown)
{
    ProjectData d;
    d.rate = "60.00";
    d.status = "In Progress";
    d.statusDate = "2026-03-10";
    d.showTaxes = shown;
    d.taxRate = percent;
    d.sessions << hour();
    return d;
}

QByteArray bytesOf(const QStringList& lines) { return (lines.join('\n') + '\n').toUtf8(); }

// The project as a layout of `footerLines` footer lines wrote it: the first
// lines of the present footer, each with its line end, and nothing after.
QByteArray olderBytes(const ProjectData& d, int footerLines)
{
    const QStringList lines = projectfile::writeProjectLines(d);
    return bytesOf(lines.mid(0, lines.indexOf("#@#") + 1 + footerLines));
}

// The messages told since the last call, each with its detail.
QStringList toldMessages() { return fakeServices().takeMessages(); }

// The tax line of the window's invoice ("Tax (8%) = $4.80"); "" without one.
QString invoiceTaxLine(const logWindow& w)
{
    platform::RecordingGraphics g(612, 792);
    invoiceModule::drawInvoice(g, invoiceModule::invoiceProject(w), invoiceModule::Output::Preview);
    for (const QString& t : g.texts())
        if (t.startsWith(PrefsModule::gTaxText + " ("))
            return t;
    return QString();
}

class ProjectTax : public testsupport::ReportFolderTest {
protected:
    void SetUp() override
    {
        ReportFolderTest::SetUp();
        testsupport::useDefaultStatusNames();
        PrefsModule::gCurrencyChar = "$";
        PrefsModule::gTaxText = "Tax";
        PrefsModule::gTimeChargesText = "Time Charges";
        PrefsModule::gTotalTimeChargesText = "Total Time Charges";
        PrefsModule::gAmountDueText = "Amount Due";
        ClientClass acme;
        acme.ClientCompany = "Acme";
        PrefsModule::addClient(acme);
    }
    void TearDown() override
    {
        testsupport::deleteProjectWindows();
        ReportFolderTest::TearDown();
    }

    logWindow* open(const QString& path) { return testsupport::openProject(*app, path); }
    // A new project of the client Acme at 60.00, made in the New Project
    // window.
    logWindow* newProjectNamed(const QString& name)
    {
        newProject* d = platform::single<newProject>();
        d->PopupMenu1->setCurrentIndex(d->PopupMenu1->findText("Acme"));
        d->EditField1->setText(name);
        d->EditField2->setText("60.00");
        logWindow* w = d->CreateNewProject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w;
    }

    // The time charges every reader of the data folder shows for the
    // project of the file: the overview, the manager's summary and the
    // summary export.
    QStringList fileReaders(const QString& path)
    {
        const QString name = QFileInfo(path).fileName();
        QString overview, exported;
        for (const QStringList& row : projectsOverview::rowsOf(
                 projectfile::readAllProjectValues(reports::projectFiles(data), projectsOverview::valueRequest()),
                 App::projectReadOptions(), App::projectWriteOptions()))
            if (row[1] + " - " + row[2] == name)
                overview = testsupport::plainAmount(row[7]);
        for (const QStringList& row : summaryExport::gatherRows(data))
            if (row[summaryExport::column::Client] + " - " + row[summaryExport::column::Project] == name)
                exported = testsupport::plainAmount(row[summaryExport::column::Sessions]);
        const projectSummary::Summary s =
            projectSummary::readProjectSummary(path, App::projectReadOptions(), App::projectWriteOptions());
        return {"overview " + overview, "manager " + testsupport::plainAmount(s.sessions), "export " + exported};
    }
    static QStringList agreeing(const QString& charges)
    {
        return {"overview " + charges, "manager " + charges, "export " + charges};
    }
};

// Types the text into a figure field of a project window, as the user does,
// and leaves the field.
void typeFigure(QLineEdit* field, const QString& text)
{
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(field, &in);
    field->setText(text);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(field, &out);
}

} // namespace

// The reader's tax percent by what the footer holds: its own tax line
// (footer line 31) wherever the footer reaches it, an empty one included;
// footer line 3 while the tax is shown in a footer that ends before it; the
// default, checked as the Tax field checks it, only where the file holds
// no percent at all.
TEST(ProjectTaxReader, ThePercentComesFromWhereTheFileKeepsItAndTheDefaultOnlyWhereItKeepsNone)
{
    const struct {
        const char* what;
        const char* percent; // the project's as written
        bool shown;
        int footerLines;     // the footer kept of the file written (36 all)
        const char* defaultTax;
        const char* read;
        TaxFrom from;
    } cases[] = {
        {"present layout", "8", true, 36, "10", "8", TaxFrom::TaxLine},
        {"present layout, field cleared", "", true, 36, "10", "", TaxFrom::TaxLine},
        {"present layout, field cleared, tax off", "", false, 36, "7", "", TaxFrom::TaxLine},
        {"31 footer lines", "8", true, 31, "10", "8", TaxFrom::TaxLine},
        {"31 footer lines, tax off", "8", false, 31, "10", "8", TaxFrom::TaxLine},
        {"21 footer lines", "7", true, 21, "10", "7", TaxFrom::ShownLine},
        {"12 footer lines", "7", true, 12, "", "7", TaxFrom::ShownLine},
        {"12 footer lines, decimal comma", "8,875", true, 12, "10", "8,875", TaxFrom::ShownLine},
        {"21 footer lines, tax off", "7", false, 21, "10", "10", TaxFrom::Default},
        {"12 footer lines, tax off, no default", "7", false, 12, "", "0.0", TaxFrom::Default},
        {"tax off, a default below 0", "7", false, 12, "-5", "0.0", TaxFrom::Default},
        {"tax off, a default with a currency", "7", false, 12, "Fr. 8", "0.0", TaxFrom::Default},
        {"tax off, a default with a percent sign", "7", false, 12, "8.875%", "0.0", TaxFrom::Default},
        {"tax off, a default with a decimal comma", "7", false, 12, "8,875", "8.875", TaxFrom::Default},
        {"a footer of 3 lines", "7", true, 3, "10", "10", TaxFrom::Default},
        {"no footer", "7", true, 0, "10", "10", TaxFrom::Default},
    };
    for (const auto& c : cases) {
        const QStringList lines = projectfile::writeProjectLines(hourProject(c.percent, c.shown));
        const qsizetype end = lines.indexOf("#@#");
        QStringList kept = lines.mid(0, end + 1 + c.footerLines);
        if (c.footerLines == 0)
            kept.removeLast(); // no end of the rows either
        projectfile::ReadOptions o;
        o.defaultTaxRate = c.defaultTax;
        projectfile::ReadInfo info;
        const ProjectData d = projectfile::readProjectLines(kept, o, &info);
        EXPECT_EQ(d.taxRate, c.read) << c.what;
        EXPECT_EQ(info.taxFrom, c.from) << c.what;
    }
}

// A new project takes the default tax as its Tax field takes a text typed
// into it: one the field refuses never reaches it (it starts at 0 %, and
// with its Tax box ticked is charged nothing more), one it takes is kept
// as the field keeps it. The window, its invoice, its file, the manager and
// the project opened again under another default charge the same.
TEST_F(ProjectTax, ANewProjectTakesTheDefaultTaxOnlyAsItsTaxFieldWouldTakeIt)
{
    const struct {
        const char* defaultTax;
        const char* field; // the Tax field of the new project
        bool ticked;       // its Tax box
        const char* charges;
        const char* taxLine; // of its invoice, once the box is ticked
    } cases[] = {
        {"-5", "0.0", false, "60.00", "Tax (0%) = $0.00"},
        {"Fr. 8", "0.0", false, "60.00", "Tax (0%) = $0.00"},
        {"8.875%", "0.0", false, "60.00", "Tax (0%) = $0.00"},
        {"8,875", "8.875", true, "65.33", "Tax (8.875%) = $5.33"},
        {"10", "10", true, "66.00", "Tax (10%) = $6.00"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.defaultTax);
        PrefsModule::gDefaultTaxRate = c.defaultTax;
        logWindow* w = newProjectNamed(QString("Taxed %1").arg(++n));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->taxFld->text(), c.field);
        EXPECT_EQ(w->TaxCheckBox->isChecked(), c.ticked);
        // The file holds the tax from the start.
        const QString path = w->myProjectFile;
        EXPECT_EQ(projectfile::readProjectFile(path, {}).taxRate, c.field);

        // The user ticks the box and works an hour.
        w->TaxCheckBox->setChecked(true);
        w->listbox1->AddRow(hour().cells);
        w->recalcTotalMins2();
        const testsupport::RoadFigures shown = testsupport::windowRoad(*w);
        EXPECT_EQ(shown.charges, c.charges);
        EXPECT_EQ(testsupport::invoiceRoad(*w).charges, c.charges);
        EXPECT_EQ(invoiceTaxLine(*w), c.taxLine);
        ASSERT_TRUE(w->saveTheData());
        testsupport::closeProject(w);

        const ProjectData saved = projectfile::readProjectFile(path, {});
        EXPECT_EQ(saved.taxRate, c.field);
        EXPECT_EQ(testsupport::plainAmount(saved.storedTotals.timeCharges), c.charges);
        EXPECT_EQ(testsupport::managerRoad(path).charges, c.charges);

        PrefsModule::gDefaultTaxRate = "12";
        w = open(path);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->taxFld->text(), c.field);
        EXPECT_EQ(testsupport::windowRoad(*w), shown);
        testsupport::closeProject(w);
    }
}

// A project taxed at 8 % whose Tax field the user cleared (0 %) is charged
// 60.00 for an hour; opened again under a default tax of any kind, its
// field is still empty and every road still charges 60.00.
TEST_F(ProjectTax, ATaxFieldTheUserClearedStaysClearedWhenTheProjectIsOpenedAgain)
{
    const QString path = save("Acme - Cleared", hourProject("8", true));
    logWindow* w = open(path);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(testsupport::plainAmount(w->StaticText10->text()), "64.80");
    typeFigure(w->taxFld, "");
    EXPECT_EQ(testsupport::plainAmount(w->StaticText10->text()), "60.00");
    ASSERT_TRUE(w->saveTheData());
    testsupport::closeProject(w);

    for (const char* defaultTax : {"10", "-5", "Fr. 8", ""}) {
        SCOPED_TRACE(defaultTax);
        PrefsModule::gDefaultTaxRate = defaultTax;
        for (int opening = 1; opening <= 2; ++opening) {
            w = open(path);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->taxFld->text(), "");
            EXPECT_TRUE(w->TaxCheckBox->isChecked());
            EXPECT_EQ(testsupport::windowRoad(*w).charges, "60.00");
            EXPECT_EQ(testsupport::invoiceRoad(*w).charges, "60.00");
            testsupport::closeProject(w);
            EXPECT_EQ(testsupport::managerRoad(path).charges, "60.00");
            EXPECT_EQ(projectfile::readProjectFile(path, {}).taxRate, "");
        }
    }
}

// A project of the 12- or 21-line layout, 1:00 at 60.00 with its tax shown
// at 7 % (64.20), keeps that percent on footer line 3 only. Every reader
// charges 64.20 before it is first opened, whatever the default; every
// writer (its window, a status chosen in the manager, the data folder's
// update, a merge of two such projects or of one at 7 % saved since) takes
// it with its 7 % and writes it so, and every reader agrees after. The
// notice of the older layout names the tax.
TEST_F(ProjectTax, AnOlderFilesTaxPercentIsItsOwnOnEveryReaderAndWriter)
{
    const QString name = "Lumen - Site";
    const QString other = "Lumen - Other";
    const QString path = platform::child(data, name);
    const ProjectData taxed = hourProject("7", true);
    const auto mergeOtherInto = [&](const QString& target) {
        projectMerge::Options o;
        o.removeSources = false;
        o.read = App::projectReadOptions();
        const projectMerge::Outcome out =
            projectMerge::runMerge(projectMerge::planMerge({target, other}, 0, data), data, o);
        EXPECT_TRUE(out.merged) << out.problem.toStdString();
        dataUpdate::tellBrought(nullptr, {out.brought});
    };
    const struct {
        const char* road;
        std::function<void()> write;
        const char* charges; // after the road
        bool tells;          // the older layout's notice is told
    } roads[] = {
        {"opened in its window",
         [&] {
             logWindow* w = open(path);
             ASSERT_NE(w, nullptr);
             EXPECT_EQ(w->taxFld->text(), "7");
             EXPECT_EQ(testsupport::windowRoad(*w).charges, "64.20");
             EXPECT_EQ(testsupport::invoiceRoad(*w).charges, "64.20");
             EXPECT_EQ(invoiceTaxLine(*w), "Tax (7%) = $4.20");
             testsupport::closeProject(w);
         },
         "64.20", true},
        {"a status chosen in the manager",
         [&] {
             dataUpdate::LayoutNotice told;
             QString error;
             EXPECT_EQ(statusRewrite::rewriteStatus(path, "Paid", "2026-03-12", &error, platform::FileTime::Now,
                                                    &told),
                       statusRewrite::Result::Rewritten)
                 << error.toStdString();
             dataUpdate::tellBrought(nullptr, {told});
         },
         "64.20", true},
        {"the data folder's update", [&] { EXPECT_TRUE(dataUpdate::updateFolder(data).failed.isEmpty()); },
         "64.20", false},
        {"a merge of two such projects", [&] { mergeOtherInto(name); }, "128.40", true},
        {"a merge of one at 7 % saved since in the present layout",
         [&] {
             testsupport::writeFile(platform::child(data, other), bytesOf(projectfile::writeProjectLines(taxed)));
             mergeOtherInto(name);
         },
         "128.40", true},
    };
    for (const int footerLines : {12, 21}) {
        for (const char* defaultTax : {"", "10"}) {
            for (const auto& road : roads) {
                const std::string at = std::string(road.road) + ", " + std::to_string(footerLines) +
                                       " footer lines, default \"" + defaultTax + "\"";
                SCOPED_TRACE(at);
                PrefsModule::gDefaultTaxRate = defaultTax;
                for (const QString& f : QDir(data).entryList(QDir::Files))
                    QFile::remove(platform::child(data, f));
                testsupport::writeFile(path, olderBytes(taxed, footerLines));
                testsupport::writeFile(platform::child(data, other), olderBytes(taxed, footerLines));
                EXPECT_EQ(fileReaders(path), agreeing("64.20"));
                toldMessages();

                road.write();

                const QStringList told = toldMessages();
                if (road.tells) {
                    ASSERT_EQ(told.size(), 1);
                    EXPECT_TRUE(told[0].contains("older layout")) << told[0].toStdString();
                    EXPECT_TRUE(told[0].contains("taxed at 7 %")) << told[0].toStdString();
                }
                const ProjectData saved = projectfile::readProjectFile(path, {});
                EXPECT_TRUE(saved.showTaxes);
                EXPECT_EQ(saved.taxRate, "7");
                EXPECT_EQ(testsupport::plainAmount(saved.storedTotals.timeCharges), road.charges);
                EXPECT_EQ(fileReaders(path), agreeing(road.charges));
                logWindow* w = open(path);
                ASSERT_NE(w, nullptr);
                EXPECT_EQ(testsupport::windowRoad(*w).charges, road.charges);
                testsupport::closeProject(w);
            }
        }
    }
}

// Where an older layout keeps no tax line of its own, its notice says what
// the project's tax is: the percent of footer line 3 while the tax is
// shown, the default its Tax field takes while the tax is off (when there
// is one to say), each as the window charges it, whatever its text. A file
// that keeps its own tax line needs no word of it.
TEST_F(ProjectTax, TheOlderLayoutsNoticeNamesTheTaxWhereTheLayoutKeepsNoTaxLine)
{
    const QString path = platform::child(data, "Lumen - Site");
    const struct {
        const char* what;
        ProjectData project;
        int footerLines;
        const char* defaultTax;
        const char* says;    // "" for no word of the tax
        const char* charges; // what the window charges for the hour at 60.00
    } cases[] = {
        {"shown", hourProject("8,5", true), 21, "10", "Its time charges are taxed at 8.5 %", "65.10"},
        {"shown, letters", hourProject("abc", true), 21, "10", "Its time charges are taxed at 0 %", "60.00"},
        {"shown, with a percent sign", hourProject("12%", true), 12, "", "Its time charges are taxed at 12 %",
         "67.20"},
        {"shown, a grouping comma", hourProject("1,250", true), 21, "", "Its time charges are taxed at 1.25 %",
         "60.75"},
        {"off, with a default", hourProject("0", false), 12, "10", "its Tax field takes the default of the "
                                                                    "preferences, 10 %", "60.00"},
        {"off, a default refused", hourProject("0", false), 12, "-5", "", "60.00"},
        {"off, no default", hourProject("0", false), 21, "", "", "60.00"},
        {"its own tax line", hourProject("8", true), 31, "10", "", "64.80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PrefsModule::gDefaultTaxRate = c.defaultTax;
        testsupport::writeFile(path, olderBytes(c.project, c.footerLines));
        toldMessages();
        logWindow* w = open(path);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(testsupport::windowRoad(*w).charges, c.charges);
        testsupport::closeProject(w);
        const QStringList told = toldMessages();
        ASSERT_EQ(told.size(), 1);
        if (*c.says)
            EXPECT_TRUE(told[0].contains(c.says)) << told[0].toStdString();
        else
            EXPECT_FALSE(told[0].contains("taxed at") || told[0].contains("Tax field")) << told[0].toStdString();
    }
}
