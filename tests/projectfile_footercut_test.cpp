// A project file cut short after its end-of-rows line, inside its footer
// (a synchronisation stopped part-way, a stick pulled early, a crash): the
// footer lines, the payments and the closing lines that followed the cut
// are not known. In a data folder of the present layout every reader takes
// such a file as cut short: the reports name it without figures, the
// manager shows no figure of it, and the window does not open it but tells
// the user, so that nothing writes its defaults over what the cut lost.
// Files in every other form that reads whole stay whole, and every reader
// takes a footer's values by one rule.

#include "FakeServices.h"
#include "ReportTestSupport.h"

#include "exchange/DataUpdate.h"
#include "manager/ProjectList.h"
#include "manager/ProjectSummary.h"
#include "manager/StatusRewrite.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectValues.h"
#include "projectwindow/ProjectWindowControls.h"
#include "projectwindow/logWindow.h"
#include "reports/AnnualReport.h"
#include "reports/ProjectsOverview.h"
#include "reports/ReportValues.h"
#include "settings/Globals.h"

#include "platform/Files.h"
#include "platform/ListBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

namespace {

const QString kName = QStringLiteral("Lumen - Site");

// A small paid project: a session, an expense, a flat rate and a payment
// of 40.00, so that its footer holds every kind of line.
projectfile::ProjectData paidProject(const QString& status = QStringLiteral("Paid"))
{
    projectfile::ProjectData d;
    d.rate = "60.00";
    d.status = status;
    d.statusDate = "2026-03-10";
    d.taxRate = "0";
    d.begunDate = QDate(2026, 3, 1);
    d.paidDate = QDate(2026, 3, 10);
    projectfile::Row s = projectfile::emptyRow(projectfile::kSessionColumns);
    s.cells = {"2026-03-02", "9:00 AM", "10:00 AM", "0", "60", "60.00", "60.00", "Work", "60", "notbilled", "", "", ""};
    d.sessions << s;
    d.expenses << projectfile::Row{{"2026-03-02", "Taxi", "100.00", "0", "0.00", "100.00", "notbilled"}, false};
    d.flatRates << projectfile::Row{{"2026-03-03", "Logo", "120.00", "0", "0.00", "120.00", "notbilled"}, false};
    d.payments << projectfile::Row{{"2026-03-10", "Deposit", "40.00", "", "", "", "notbilled"}, false};
    return d;
}

QStringList paidLines(const QString& status = QStringLiteral("Paid"))
{
    return projectfile::writeProjectLines(paidProject(status));
}

QByteArray bytesOf(const QStringList& lines) { return (lines.join('\n') + '\n').toUtf8(); }

// The overview's Status and Total cells of the whole project: its status
// and the grand total its file stores.
QString wholeOverview()
{
    const QStringList lines = paidLines();
    return "Paid | " +
           projectfile::parseTotalLine(lines.at(lines.indexOf("#@#") + projectfile::footer::GrandTotal)).second;
}

class FooterCut : public testsupport::ReportFolderTest {
protected:
    void SetUp() override
    {
        ReportFolderTest::SetUp();
        Globals::gInProgressString = "In Progress";
        Globals::gPaidString = "Paid";
        // The folder of a started application: every file in it has the
        // present layout.
        testsupport::writeFile(platform::child(data, projectfile::kDataFormatMarkerName), "4.5 Format\n");
    }

    QString path() const { return platform::child(data, kName); }

    // What each reader makes of the file as it stands.
    struct Seen {
        QString annual;      // the annual report's reason, or its Total
        QString overview;    // the overview's Status cell and its Total
        bool summary = false; // the manager's summary panel has figures
        bool listed = false;  // the manager's list read a footer
        bool opened = false;  // the window opened it
        QStringList notices;  // damaged-file notices shown
    };
    Seen seen()
    {
        Seen s;
        const std::vector<annualReport::Row> annual = annualReport::makeRows(
            projectfile::readAllProjectValues(reports::projectFiles(data), annualReport::valueRequest()),
            "Paid", "2026");
        if (annual.size() == 1)
            s.annual = annual[0].leftOut.isEmpty() ? reports::moneyText(annual[0].total, "$") : annual[0].leftOut;
        const std::vector<QStringList> overview = projectsOverview::rowsOf(
            projectfile::readAllProjectValues(reports::projectFiles(data), projectsOverview::valueRequest()));
        if (overview.size() == 1)
            s.overview = overview[0][6] + " | " + overview[0][11];
        s.summary = projectSummary::readProjectSummary(path()).hasFooter;
        s.listed = projectList::readProjectSummaryLine(path()).hasFooter;
        fakeServices().messages.clear();
        logWindow* w = app->displayProject(path());
        s.opened = w != nullptr;
        if (w) {
            w->AutoButton3->hide(); // closes without a save
            w->close();
            delete w;
        }
        s.notices = testsupport::openDamagedFileNotices();
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->inherits("corruptWindow"))
                widget->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return s;
    }
};

} // namespace

TEST_F(FooterCut, AFileCutAtAnyByteOfItsFooterIsCutShortForEveryReaderAndLeftAsItIs)
{
    const QByteArray whole = bytesOf(paidLines());
    const qsizetype footer = whole.indexOf("\n#@#\n") + 5;
    ASSERT_GT(footer, 5);

    // The whole file, and the same without its last line end.
    for (const QByteArray& bytes : {whole, whole.chopped(1)}) {
        testsupport::writeFile(path(), bytes);
        const Seen s = seen();
        EXPECT_EQ(s.annual, "$280.00");
        EXPECT_EQ(s.overview, wholeOverview());
        EXPECT_TRUE(s.summary);
        EXPECT_TRUE(s.listed);
        EXPECT_TRUE(s.opened);
        EXPECT_TRUE(s.notices.isEmpty());
    }

    // Every cut from right after the end-of-rows line to the last byte of
    // the changed flag.
    for (qsizetype cut = footer; cut < whole.size() - 1; ++cut) {
        const QByteArray bytes = whole.left(cut);
        const std::string at = "cut after byte " + std::to_string(cut) + ": ..." +
                               bytes.right(24).replace('\n', "\\n").toStdString();
        testsupport::writeFile(path(), bytes);
        const Seen s = seen();
        EXPECT_EQ(s.annual, reports::kCutShortNote) << at;
        EXPECT_EQ(s.overview, reports::kCutShortNote + " | ") << at;
        EXPECT_FALSE(s.summary) << at;
        EXPECT_FALSE(s.listed) << at;
        EXPECT_FALSE(s.opened) << at;
        EXPECT_EQ(s.notices, QStringList{path()}) << at;
        // Nothing wrote over it, not even a status chosen in the manager.
        EXPECT_EQ(statusRewrite::rewriteStatus(path(), "Completed", "2026-03-11", nullptr,
                                               platform::FileTime::Now),
                  statusRewrite::Result::NoFooter)
            << at;
        ASSERT_EQ(testsupport::readFile(path()), bytes) << at;
    }
}

TEST_F(FooterCut, EveryOtherFormThatReadsWholeStaysWhole)
{
    const QStringList lines = paidLines();
    const QByteArray lf = bytesOf(lines);
    QStringList blank = lines;
    // Blank lines among the rows, among the payments and after the end.
    blank.insert(4, QString());
    blank.insert(blank.size() - 4, QString());
    blank << QString() << QString();
    const struct {
        const char* form;
        QByteArray bytes;
    } forms[] = {
        {"CR LF", (lines.join("\r\n") + "\r\n").toUtf8()},
        {"CR", (lines.join('\r') + '\r').toUtf8()},
        {"CR LF without the last line end", lines.join("\r\n").toUtf8()},
        {"a byte-order mark", "\xEF\xBB\xBF" + lf},
        {"blank lines", bytesOf(blank)},
    };
    for (const auto& f : forms) {
        testsupport::writeFile(path(), f.bytes);
        const Seen s = seen();
        EXPECT_EQ(s.annual, "$280.00") << f.form;
        EXPECT_EQ(s.overview, wholeOverview()) << f.form;
        EXPECT_TRUE(s.summary) << f.form;
        EXPECT_TRUE(s.listed) << f.form;
        EXPECT_TRUE(s.opened) << f.form;
        EXPECT_TRUE(s.notices.isEmpty()) << f.form;
    }
}

TEST_F(FooterCut, AnOlderShorterFooterReadsWholeBeforeTheFormatUpdateWhichWritesItInThePresentLayout)
{
    // A folder not yet updated: its files may have older, shorter footers.
    QFile::remove(platform::child(data, projectfile::kDataFormatMarkerName));
    const QStringList lines = paidLines();
    const QByteArray older = bytesOf(lines.mid(0, lines.indexOf("#@#") + 21)); // up to the paid date
    testsupport::writeFile(path(), older);
    {
        const Seen s = seen();
        EXPECT_EQ(s.annual, "$280.00");
        EXPECT_TRUE(s.summary);
        EXPECT_TRUE(s.listed);
        EXPECT_TRUE(s.notices.isEmpty());
    }
    testsupport::writeFile(path(), older);
    const dataUpdate::Result r = dataUpdate::updateFolder(data);
    EXPECT_EQ(r.updated, QStringList{kName});
    EXPECT_TRUE(r.markerWritten);
    // Now in the present layout, in a folder marked so: whole.
    const Seen s = seen();
    EXPECT_EQ(s.annual, "$280.00");
    EXPECT_TRUE(s.opened);
    EXPECT_TRUE(s.notices.isEmpty());
}

TEST_F(FooterCut, AFootersValuesAreReadByOneRuleEverywhere)
{
    // Blanks typed after the status and the paid date.
    QStringList lines = paidLines();
    const qsizetype rows = lines.indexOf("#@#");
    lines[rows + projectfile::footer::Status] = "Paid  ";
    lines[rows + projectfile::footer::PaidDate] = "2026-03-10 ";
    testsupport::writeFile(path(), bytesOf(lines));
    EXPECT_EQ(projectList::readProjectSummaryLine(path()).status, "Paid");
    const Seen s = seen();
    EXPECT_EQ(s.annual, "$280.00");
    EXPECT_EQ(s.overview, wholeOverview());
    logWindow* w = app->displayProject(path());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->theStatus, "Paid");
}

// Another writer's payment line with its tag in capitals is the project's
// payment for every reader: the window lists it, and the session before it
// keeps what it was charged (7 minutes, under a rounding to 15). Nor is it
// a closing line: the same file without its last line is cut short.
TEST_F(FooterCut, APaymentTagInCapitalsIsAPaymentLineForEveryReader)
{
    Globals::gRoundOn = true;
    Globals::gRoundAmount = 15;
    projectfile::ProjectData d = paidProject("In Progress");
    d.paidDate = QDate();
    d.sessions[0].cells = {"2026-03-02", "9:00 AM", "9:07 AM", "0", "7", "60.00", "7.00", "Work", "7", "notbilled",
                           "", "", ""};
    d.payments[0].cells[2] = "2.00";
    QStringList lines = projectfile::writeProjectLines(d);
    const qsizetype payment = lines.indexOf(projectfile::formatPaymentLine(d.payments.first()));
    ASSERT_GT(payment, 0);
    lines[payment].replace(0, projectfile::kPaymentTag.size(), projectfile::kPaymentTag.toUpper());

    testsupport::writeFile(path(), bytesOf(lines));
    EXPECT_EQ(projectSummary::readProjectSummary(path()).sessions, "7.00");
    logWindow* w = app->displayProject(path());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->paymentBox->ListCount(), 1);
    EXPECT_EQ(w->StaticText10->text(), "7.00");
    w->AutoButton3->hide(); // closes without a save
    w->close();
    delete w;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    lines.removeLast();
    testsupport::writeFile(path(), bytesOf(lines));
    const Seen cut = seen();
    EXPECT_FALSE(cut.summary);
    EXPECT_FALSE(cut.listed);
    EXPECT_FALSE(cut.opened);
    EXPECT_EQ(cut.notices, QStringList{path()});
}
