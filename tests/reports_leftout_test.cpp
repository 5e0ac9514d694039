// Project files that a report cannot read: one the user may not read, one
// whose name is not valid UTF-8 (which no path can reach) and one in UTF-16.
// The overview and every report name each of them with why, in the place
// of what they would have shown, so no total is short without a word; the
// manager tells once about the name it cannot show.

#include "FakeServices.h"
#include "PrintedPdf.h"
#include "TestSupport.h"

#include "app/App.h"
#include "app/MenuBar21.h"

#include "manager/ProjectList.h"
#include "manager/projclientmanager.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectValues.h"
#include "projectwindow/controls/AutoButton.h"
#include "projectwindow/controls/FileLister.h"
#include "reports/AnnualReport.h"
#include "reports/ClientReport.h"
#include "reports/ProjectsOverview.h"
#include "reports/ReportPrinting.h"
#include "reports/ReportValues.h"
#include "reports/ReportWindows.h"
#include "reports/SessionReports.h"
#include "reports/reportsWindow.h"
#include "reports/simpleReportwindow.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"

#include "platform/Files.h"
#include "platform/ListBox.h"
#include "platform/RecordingGraphics.h"
#include "platform/Windows.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A paid project with one session on the tests' today (2026-12-13).
QStringList projectLines()
{
    projectfile::ProjectData d;
    d.rate = "60.00";
    d.status = "Paid";
    d.statusDate = "2026-12-01";
    d.paidDate = QDate(2026, 12, 1);
    projectfile::Row r = projectfile::emptyRow(projectfile::kSessionColumns);
    r.cells = {"2026-12-13", "9:00 AM", "10:00 AM", "0", "60", "60.00", "60.00", "Work", "60", "notbilled", "", "", ""};
    d.sessions << r;
    return projectfile::writeProjectLines(d);
}

// A file under a name of raw bytes, as a file manager may leave it.
bool writeRawName(const QString& folder, const QByteArray& name, const QByteArray& bytes)
{
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && ok;
}

const QString kUndecodable = QStringLiteral("Gamma\uFFFD - Odd");

class LeftOut : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = testsupport::makeTempFolder(QStringLiteral("leftout"));
        PrefsModule::gDataFolder = data;
        const QStringList lines = projectLines();
        ASSERT_TRUE(platform::writeLines(platform::child(data, "Acme - Site"), lines));
        ASSERT_TRUE(platform::writeLines(locked(), lines));
        ASSERT_TRUE(writeRawName(data, QByteArray("Gamma\xff - Odd"), lines.join('\n').toUtf8() + '\n'));
        // UTF-16 with its byte-order mark, as some editors save text.
        const QString text = lines.join(u'\n') + u'\n';
        QByteArray utf16("\xff\xfe", 2);
        utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        testsupport::writeFile(platform::child(data, "Delta - Wide"), utf16);
        // Root may read every file: the test makes this one unreadable.
        platform::setUnreadableForTests({locked()});
    }
    void TearDown() override
    {
        platform::setUnreadableForTests({});
        // Qt cannot see the file to remove it with its folder.
        ::unlink((QFile::encodeName(data) + "/Gamma\xff - Odd").constData());
    }

    QString locked() const { return platform::child(data, "Beta - Locked"); }
    std::vector<projectfile::ProjectValues> read(const projectfile::ValueRequest& request) const
    {
        return projectfile::readAllProjectValues(reports::projectFiles(data), request);
    }

    QString data;
};

} // namespace

TEST_F(LeftOut, TheOverviewNamesEachFileItCannotShowAndWhy)
{
    std::vector<std::pair<QString, QString>> shown;
    for (const QStringList& row : projectsOverview::rowsOf(read(projectsOverview::valueRequest())))
        shown.emplace_back(row[1] + " - " + row[2], row[6]);
    const std::vector<std::pair<QString, QString>> expected = {
        {"Acme - Site", "Paid"},
        {"Beta - Locked", reports::kUnreadableNote},
        {"Delta - Wide", reports::kNotTextNote},
        {kUndecodable, reports::kUndecodableNameNote},
    };
    EXPECT_EQ(shown, expected);
}

TEST_F(LeftOut, EveryReportNamesTheFilesItLeftOut)
{
    const std::vector<std::pair<QString, QString>> leftOut = {
        {"Beta - Locked", reports::kUnreadableNote},
        {"Delta - Wide", reports::kNotTextNote},
        {kUndecodable, reports::kUndecodableNameNote},
    };

    // The sessions reports: the reason where the description would be.
    {
        const QDate day(2026, 12, 13);
        const std::vector<sessionReport::Row> rows = sessionReport::sessionRows(read(sessionReport::valueRequest(day, day)));
        std::vector<std::pair<QString, QString>> named;
        for (const sessionReport::Row& r : rows)
            if (r.project != "Acme - Site")
                named.emplace_back(r.project, r.description);
        EXPECT_EQ(named, leftOut);
        EXPECT_EQ(rows.size(), 4u);
        const sessionReport::Totals t = sessionReport::totalsOf(rows);
        EXPECT_EQ(t.minutes, 60);
        EXPECT_DOUBLE_EQ(t.amount, 60.0);
        // One client's report names only that client's files.
        EXPECT_EQ(sessionReport::sessionRows(read(sessionReport::valueRequest(day, day)), QString("Beta")).size(), 1u);
    }
    // The annual report.
    {
        const std::vector<annualReport::Row> rows = annualReport::makeRows(read(annualReport::valueRequest()), "Paid", "2026");
        std::vector<std::pair<QString, QString>> named;
        for (const annualReport::Row& r : rows)
            if (!r.leftOut.isEmpty())
                named.emplace_back(r.project, r.leftOut);
        EXPECT_EQ(named, leftOut);
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_DOUBLE_EQ(annualReport::totalsOf(rows).grand, 60.0);
    }
    // The client report, whatever its begun-date and status filters ask.
    {
        clientReport::Filter filter;
        filter.status = {true, false, "Paid", "Paid", "Completed"};
        const clientReport::Report r = clientReport::makeReport(read(clientReport::valueRequest()), filter, "All");
        std::vector<std::pair<QString, QString>> named;
        for (const clientReport::Figures& f : r.blocks)
            if (f.project != "Site")
                named.emplace_back(f.client + " - " + f.project, f.status);
        EXPECT_EQ(named, leftOut);
        EXPECT_DOUBLE_EQ(r.grandTotal, 60.0);
    }
}

// A block of the client report naming a file it left out shows the file's
// name and why, and no figure (what the file holds is not known), on
// screen and on paper; the report's own project keeps its figures.
TEST_F(LeftOut, TheClientReportShowsNoFigureForAFileItLeftOut)
{
    // Each block's texts, by its client, from the lines drawn or printed
    // between its "Client:" and the next block's (or the grand total).
    using Blocks = std::map<QString, QStringList>;
    const QStringList clients{"Acme", "Beta", "Delta", "Gamma\uFFFD"};
    const auto check = [&](const Blocks& blocks, const char* where) {
        ASSERT_EQ(blocks.size(), 4u) << where;
        EXPECT_TRUE(blocks.at("Acme").join(' ').contains("Total: $60.00")) << where;
        const std::vector<std::pair<QString, QString>> reasons = {
            {"Beta", reports::kUnreadableNote}, {"Delta", reports::kNotTextNote},
            {"Gamma\uFFFD", reports::kUndecodableNameNote}};
        for (const auto& [client, reason] : reasons) {
            const QString text = blocks.at(client).join(' ');
            // The reason stands whole, and nothing else but the names.
            EXPECT_TRUE(text.contains("Status: " + reason)) << where << ": " << text.toStdString();
            for (const char* figure : {"$", "Expenses", "Flat Rate", "Total", "Time Charges", "Begun"})
                EXPECT_FALSE(text.contains(figure)) << where << ": " << text.toStdString();
        }
    };

    // On screen.
    const clientReport::Report report =
        clientReport::makeReport(read(clientReport::valueRequest()), {}, "All Clients");
    EXPECT_DOUBLE_EQ(report.grandTotal, 60.0);
    // The grand total says what it leaves out.
    const QString note = QStringLiteral("The Grand Total leaves out 3 files shown without figures");
    EXPECT_EQ(clientReport::grandTotalNote(report), note);
    platform::RecordingGraphics g;
    clientReport::drawReport(g, report, "$");
    {
        Blocks blocks;
        QString current;
        for (const platform::DrawOp& op : g.ops) {
            if (op.kind != platform::DrawOp::Text)
                continue;
            if (op.text.startsWith("Grand Total:"))
                current.clear();
            else if (op.text.startsWith("Client: ") && op.x == clientReport::kLeftColumn)
                current = op.text.mid(8);
            else if (!current.isEmpty())
                blocks[current] << op.text;
        }
        check(blocks, "screen");
    }

    // On paper, through the report window's Print.
    App app;
    reports::registerWindows();
    EXPECT_FALSE(MenuBar21().choose(MenuBar21().find("OptionsMakeReport")));
    reportsWindow* w = platform::existing<reportsWindow>();
    ASSERT_NE(w, nullptr);
    {
        Blocks blocks;
        QString current;
        for (const QStringList& words : testsupport::pdfLines(testsupport::printedPdf([w] { w->PushButton4->click(); }))) {
            const QString text = words.join(' ');
            if (text.startsWith("Grand Total:"))
                current.clear();
            else if (text.startsWith("Client: ")) {
                // The heading ("Client: All Clients") starts no block.
                current = clients.value(clients.indexOf(words.value(1)));
                if (!current.isEmpty())
                    blocks[current] << text.mid(text.indexOf("Project:"));
            } else if (!current.isEmpty())
                blocks[current] << text;
        }
        check(blocks, "paper");
    }
    w->close();
}

// The printed annual report names every file it leaves out whole, its name
// wrapped in the Project column, so that two long names that begin alike
// can be told apart; the reason stands whole beside it.
TEST_F(LeftOut, ThePrintedAnnualReportNamesEveryLeftOutFileWhole)
{
    const QString cut = QStringLiteral("Northwind Consolidated Holdings - Quarterly Website Overhaul");
    const QString unreadable = QStringLiteral("Northwind Consolidated Holdings - Quarterly Print Campaign");
    const QStringList lines = projectLines();
    ASSERT_TRUE(platform::writeLines(platform::child(data, cut), lines.mid(0, 4)));
    ASSERT_TRUE(platform::writeLines(platform::child(data, unreadable), lines));
    platform::setUnreadableForTests({locked(), platform::child(data, unreadable)});

    App app;
    reports::registerWindows();
    EXPECT_FALSE(MenuBar21().choose(MenuBar21().find("OptionsMakeSimpleReport")));
    simpleReportwindow* w = platform::existing<simpleReportwindow>();
    ASSERT_NE(w, nullptr);
    w->EditField1->setText("2026");
    w->PushButton1->click();
    w->waitForReport();
    const QString pdf = testsupport::printedPdf([w] { w->Canvas1->Action(); });
    w->close();

    // The words of the Project column, and those right of it, top to
    // bottom, by where they stand.
    QList<testsupport::PdfWord> words = testsupport::pdfWordBoxes(pdf);
    std::stable_sort(words.begin(), words.end(), [](const testsupport::PdfWord& a, const testsupport::PdfWord& b) {
        return std::tuple(a.page, qRound(a.box.top()), a.box.left()) < std::tuple(b.page, qRound(b.box.top()), b.box.left());
    });
    QStringList project, reasons;
    for (const testsupport::PdfWord& word : words) {
        if (word.box.top() < reportPrinting::kFirstRowY - 12)
            continue; // the title and the headings
        const double x = word.box.left();
        (x < 210 ? project : reasons) << word.text;
    }
    const QString names = project.join(' ');
    for (const QString& name : {cut, unreadable})
        EXPECT_TRUE(names.contains(name)) << name.toStdString() << "\n" << names.toStdString();
    // pdftotext gives "fi" as its ligature.
    const QString why = reasons.join(' ').replace(QChar(0xFB01), QStringLiteral("fi"));
    for (const QString& reason : {reports::kCutShortNote, reports::kUnreadableNote})
        EXPECT_TRUE(why.contains(reason)) << reason.toStdString() << "\n" << why.toStdString();
}

TEST_F(LeftOut, AUtf16FileIsNoFileCutShort)
{
    const projectfile::ProjectValues v =
        projectfile::readProjectValues(projectfile::FileRef{"Delta - Wide", platform::child(data, "Delta - Wide")},
                                       projectsOverview::valueRequest());
    EXPECT_TRUE(v.opened);
    EXPECT_TRUE(v.notText);
    EXPECT_FALSE(v.cutLastLine);
    EXPECT_EQ(reports::statusText(v), reports::kNotTextNote);
}

TEST_F(LeftOut, TheManagerListsTheUnreadableFileAndTellsOnceOfTheNameItCannotShow)
{
    projclientmanager* m = platform::single<projclientmanager>();
    m->loadList();
    m->loadList();
    QStringList names;
    for (int r = 0; r < m->ListBox1->ListCount(); ++r)
        names << m->ListBox1->Cell(r, 0);
    names.sort(); // the list shows them by status
    EXPECT_EQ(names, (QStringList{"Acme - Site", "Beta - Locked", "Delta - Wide"}));
    ASSERT_EQ(fakeServices().messages.size(), 1) << qPrintable(fakeServices().messages.join("\n"));
    EXPECT_TRUE(fakeServices().messages[0].contains("not valid UTF-8")) << qPrintable(fakeServices().messages[0]);
    EXPECT_TRUE(fakeServices().messages[0].endsWith(QStringLiteral("\u201c") + kUndecodable + QStringLiteral("\u201d")));
    m->close();
}
