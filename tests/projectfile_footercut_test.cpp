// A project file cut short after its end-of-rows line, inside its footer
// (a synchronisation stopped part-way, a stick pulled early, a crash): the
// footer lines, the payments and the closing lines that followed the cut
// are not known. In a data folder of the present layout every reader takes
// such a file as cut short: the reports name it without figures, the
// manager shows no figure of it, and the window does not open it but tells
// the user, so that nothing writes its defaults over what the cut lost.
// Files in every other form that reads whole stay whole, a project of an
// older layout (a footer of 12, 21 or 31 lines) among them, by whatever road
// it came in, and every reader takes a footer's values by one rule.

#include "FakeServices.h"
#include "ReportTestSupport.h"

#include "exchange/DataUpdate.h"
#include "manager/ProjectList.h"
#include "manager/ProjectStore.h"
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
#include "preferences/FolderSync.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kName = QStringLiteral("Lumen - Site");
// The footer lengths of the older layouts.
constexpr int kOlderFooters[] = {12, 21, 31};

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

// The project as an older layout wrote it: the first n lines of the
// present footer, each with its line end, and nothing after them.
QByteArray olderBytes(int n)
{
    const QStringList lines = paidLines();
    return bytesOf(lines.mid(0, lines.indexOf("#@#") + 1 + n));
}

// Whether a copy of these bytes is kept beside the data folder, where the
// window keeps a file of an older layout before it saves it anew.
bool keptBeside(const QString& dataFolder, const QByteArray& bytes)
{
    const QFileInfo data(dataFolder);
    const QDir kept(platform::child(data.absolutePath(), data.fileName() + " (before format update)"));
    for (const QString& name : kept.entryList(QDir::Files))
        if (testsupport::readFile(kept.filePath(name)) == bytes)
            return true;
    return false;
}

// The lines after the end-of-rows line of a file.
qsizetype footerLinesOf(const QString& path)
{
    const QStringList lines = platform::readLines(path);
    return lines.size() - lines.indexOf("#@#") - 1;
}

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
        // The folder of a started application: the format update has run
        // there.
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
        QStringList told;     // messages shown on opening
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
        fakeServices().messageDetails.clear();
        logWindow* w = app->displayProject(path());
        s.opened = w != nullptr;
        for (qsizetype i = 0; i < fakeServices().messages.size(); ++i)
            s.told << fakeServices().messages[i] + ' ' + fakeServices().messageDetails.value(i);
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
    // the changed flag. A cut right after the line end of footer line 12,
    // 21 or 31 leaves, byte for byte, a whole project of an older layout
    // (AWholeOlderProject...): those are told below.
    std::vector<qsizetype> olderEnds;
    for (qsizetype cut = footer; cut < whole.size() - 1; ++cut) {
        const QByteArray bytes = whole.left(cut);
        const std::string at = "cut after byte " + std::to_string(cut) + ": ..." +
                               bytes.right(24).replace('\n', "\\n").toStdString();
        const int lines = int(bytes.mid(footer).count('\n'));
        if (bytes.endsWith('\n') && std::ranges::find(kOlderFooters, lines) !=
                                         std::end(kOlderFooters)) {
            olderEnds.push_back(cut);
            continue;
        }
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
    // The three cuts that leave an older layout's whole footer, byte for
    // byte: one verdict for every reader, whole, and nothing lost when the
    // window saves it in the present layout: the file as it was is kept.
    ASSERT_EQ(olderEnds.size(), std::size(kOlderFooters));
    for (const qsizetype cut : olderEnds) {
        testsupport::writeFile(path(), whole.left(cut));
        const Seen s = seen();
        EXPECT_TRUE(keptBeside(data, whole.left(cut))) << cut;
        EXPECT_EQ(s.told.size(), 1) << cut;
        EXPECT_NE(s.annual, reports::kCutShortNote) << cut;
        EXPECT_TRUE(s.overview.startsWith("Paid | ")) << cut;
        EXPECT_TRUE(s.summary) << cut;
        EXPECT_TRUE(s.listed) << cut;
        EXPECT_TRUE(s.opened) << cut;
        EXPECT_TRUE(s.notices.isEmpty()) << cut;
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

// A whole project of an older layout (a footer of 12, 21 or 31 lines and
// nothing after it) brought into a data folder of the present layout, by
// every road in: every reader takes it whole, the window opens it without
// a notice and saves it in the present layout, with what it held. The
// synchronisation leaves the data folder's format marker where it is: the
// stick's own older files stay whole there.
TEST_F(FooterCut, AWholeOlderProjectBroughtInOnEveryRoadReadsWholeAndOpensInThePresentLayout)
{
    const QString stored = testsupport::makeTempFolder("stored");
    const QString storedFile = platform::child(stored, kName);
    const auto byHand = [&](const QByteArray& b) { testsupport::writeFile(path(), b); };
    const auto storedImport = [&](const QByteArray& b) {
        testsupport::writeFile(storedFile, b);
        EXPECT_EQ(projectStore::importProjectFile(storedFile, data), projectStore::Transfer::Done);
    };
    const auto folderImport = [&](const QByteArray& b) {
        testsupport::writeFile(storedFile, b);
        const std::vector<projectStore::TransferItem> done = projectStore::importProjectFolder(stored, data);
        ASSERT_EQ(done.size(), 1u);
        EXPECT_EQ(done[0].result, projectStore::Transfer::Done);
    };
    const auto synchronisation = [&](const QByteArray& b) {
        const QString stick = testsupport::makeTempFolder("stick") + "/Hourvane Projects";
        testsupport::writeFile(platform::child(stick, kName), b);
        testsupport::writeFile(platform::child(stick, "Lumen - Older"), b);
        folderSync::synchronize(data, stick);
        EXPECT_TRUE(platform::itemInfo(platform::child(stick, projectfile::kDataFormatMarkerName)).kind ==
                    platform::ItemKind::Missing);
        EXPECT_TRUE(platform::itemInfo(platform::child(data, projectfile::kDataFormatMarkerName)).kind ==
                    platform::ItemKind::File);
        // The stick's own older file, there: whole.
        projectfile::ReadInfo info;
        projectfile::ReadOptions strict;
        strict.presentLayout = true;
        projectfile::readProjectFile(platform::child(stick, "Lumen - Older"), strict, &info);
        EXPECT_FALSE(info.cutShort);
        EXPECT_EQ(projectSummary::readProjectSummary(platform::child(stick, "Lumen - Older")).hasFooter, true);
        QFile::remove(platform::child(data, "Lumen - Older"));
    };
    const struct {
        const char* road;
        std::function<void(const QByteArray&)> bring;
    } roads[] = {
        {"copied in by hand", byHand},
        {"Manage Stored Projects > Import", storedImport},
        {"an import of a folder", folderImport},
        {"a synchronisation with a stick", synchronisation},
    };
    for (const auto& road : roads) {
        for (const int n : kOlderFooters) {
            const std::string at = std::string(road.road) + ", " + std::to_string(n) + " footer lines";
            QFile::remove(path());
            road.bring(olderBytes(n));
            ASSERT_EQ(testsupport::readFile(path()), olderBytes(n)) << at;
            const Seen s = seen();
            // Paid on its day where its footer holds the day.
            EXPECT_EQ(s.annual, n >= projectfile::footer::PaidDate ? "$280.00" : "") << at;
            EXPECT_TRUE(s.overview.startsWith("Paid | ")) << at << ": " << s.overview.toStdString();
            EXPECT_TRUE(s.summary) << at;
            EXPECT_TRUE(s.listed) << at;
            EXPECT_TRUE(s.opened) << at;
            EXPECT_TRUE(s.notices.isEmpty()) << at;
            // Opened, it is saved in the present layout with what it held,
            // the user told, the file as it was kept.
            ASSERT_EQ(s.told.size(), 1) << at;
            EXPECT_TRUE(s.told[0].contains("older layout")) << at;
            EXPECT_TRUE(keptBeside(data, olderBytes(n))) << at;
            EXPECT_EQ(footerLinesOf(path()), projectfile::kFooterLineCount + projectfile::kClosingLineCount) << at;
            projectfile::ReadInfo info;
            projectfile::ReadOptions strict;
            strict.presentLayout = true;
            const projectfile::ProjectData d = projectfile::readProjectFile(path(), strict, &info);
            EXPECT_TRUE(info.complete && !info.cutShort) << at;
            EXPECT_EQ(d.status, "Paid") << at;
            EXPECT_EQ(d.paidDate, n >= projectfile::footer::PaidDate ? QDate(2026, 3, 10) : QDate()) << at;
            EXPECT_EQ(d.flatRates.size(), 1) << at;
        }
    }
}

// A file that ends inside its footer, opened from outside the data folder
// (a backup, a download: a double-click, the command line and Open Recent
// all open it so), gets the damaged-file notice as in the data folder, and
// nothing is written anywhere; a whole one of the present or of an older
// layout is taken in.
TEST_F(FooterCut, AProjectCutInItsFooterOpenedFromOutsideGetsTheNoticeAndNothingIsWritten)
{
    const QString outside = testsupport::makeTempFolder("Downloads");
    const QString file = platform::child(outside, kName);
    const QStringList lines = paidLines();
    const qsizetype rows = lines.indexOf("#@#");
    const QByteArray whole = bytesOf(lines);
    const auto upTo = [&](int footerLines) { return bytesOf(lines.mid(0, rows + 1 + footerLines)); };
    const QByteArray grand = upTo(projectfile::footer::GrandTotal);
    const struct {
        const char* cut;
        QByteArray bytes;
    } cuts[] = {
        {"right after the end-of-rows line", upTo(0)},
        {"before the paid date", upTo(projectfile::footer::PaidDate - 1)},
        {"inside the Grand Total line", grand.left(grand.size() - 4)},
        {"after the labelled totals", upTo(projectfile::footer::PaymentTotal)},
        {"after the labelled totals, without the last line end", upTo(projectfile::footer::PaymentTotal).chopped(1)},
        {"inside the closing lines", whole.left(whole.size() - 8)},
    };
    for (const auto& c : cuts) {
        testsupport::writeFile(file, c.bytes);
        fakeServices().messages.clear();
        EXPECT_EQ(app->displayProject(file), nullptr) << c.cut;
        EXPECT_EQ(testsupport::openDamagedFileNotices(), QStringList{file}) << c.cut;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->inherits("corruptWindow"))
                widget->close();
        EXPECT_TRUE(platform::itemInfo(path()).kind == platform::ItemKind::Missing) << c.cut;
        EXPECT_EQ(testsupport::readFile(file), c.bytes) << c.cut;
    }

    const struct {
        const char* form;
        QByteArray bytes;
    } wholes[] = {
        {"the present layout", whole},
        {"12 footer lines", olderBytes(12)},
        {"21 footer lines", olderBytes(21)},
        {"31 footer lines", olderBytes(31)},
    };
    for (const auto& w : wholes) {
        QFile::remove(path());
        testsupport::writeFile(file, w.bytes);
        logWindow* window = app->displayProject(file);
        ASSERT_NE(window, nullptr) << w.form;
        EXPECT_TRUE(testsupport::openDamagedFileNotices().isEmpty()) << w.form;
        window->close();
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(footerLinesOf(path()), projectfile::kFooterLineCount + projectfile::kClosingLineCount +
                                             (w.bytes == whole ? 1 : 0))
            << w.form;
        EXPECT_EQ(testsupport::readFile(file), w.bytes) << w.form;
    }
}

// Where no copy of an older project can be kept (a file stands where its
// folder would be made), the window does not write the present layout
// over it: the user is told, and the file stays as it is.
TEST_F(FooterCut, AnOlderProjectThatCannotBeKeptFirstIsLeftAsItIs)
{
    const QFileInfo folder(data);
    testsupport::writeFile(platform::child(folder.absolutePath(), folder.fileName() + " (before format update)"),
                           "not a folder");
    testsupport::writeFile(path(), olderBytes(21));
    const Seen s = seen();
    EXPECT_FALSE(s.opened);
    EXPECT_TRUE(s.notices.isEmpty());
    ASSERT_EQ(s.told.size(), 1);
    EXPECT_TRUE(s.told[0].contains("left as it is")) << s.told[0].toStdString();
    EXPECT_EQ(testsupport::readFile(path()), olderBytes(21));
}
