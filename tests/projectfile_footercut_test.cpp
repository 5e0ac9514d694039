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
#include "WholeProjectFile.h"

#include "exchange/DataUpdate.h"
#include "exchange/ProjectMerge.h"
#include "exchange/SummaryExport.h"
#include "manager/ProjectCreation.h"
#include "manager/ProjectList.h"
#include "manager/ProjectStore.h"
#include "manager/ProjectSummary.h"
#include "manager/StatusRewrite.h"
#include "manager/projclientmanager.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectHistory.h"
#include "projectfile/ProjectValues.h"
#include "projectwindow/ProjectWindowControls.h"
#include "projectwindow/controls/FileLister.h"
#include "projectwindow/logWindow.h"
#include "app/App.h"
#include "reports/AnnualReport.h"
#include "reports/ProjectsOverview.h"
#include "reports/ReportValues.h"
#include "settings/Backup.h"
#include "settings/Globals.h"

#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/ListBox.h"
#include "platform/Windows.h"
#include "preferences/DataFolderCare.h"
#include "preferences/FolderSync.h"
#include "preferences/PrefsWindow2.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QRadioButton>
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
QByteArray olderBytes(int n, const QString& status = QStringLiteral("Paid"))
{
    const QStringList lines = paidLines(status);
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
    // A folder not yet updated: its files may have an older layout's
    // shorter footer (here 21 lines, up to the paid date and beyond).
    QFile::remove(platform::child(data, projectfile::kDataFormatMarkerName));
    const QByteArray older = olderBytes(21);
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
        projectfile::readProjectFile(platform::child(stick, "Lumen - Older"), {}, &info);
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
            // Paid on its day: its footer's own, or its status date where
            // the footer holds none.
            EXPECT_EQ(s.annual, "$280.00") << at;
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
            const projectfile::ProjectData d = projectfile::readProjectFile(path(), {}, &info);
            EXPECT_TRUE(info.complete && !info.cutShort) << at;
            EXPECT_EQ(d.status, "Paid") << at;
            EXPECT_EQ(d.paidDate, QDate(2026, 3, 10)) << at;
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

// ---- every road that writes an older project without its window ------------

namespace {

const QString kToday = QStringLiteral("2026-12-14");

// The footer line (from 1) that keeps the date a status of that name took
// of its own; 0 for In Progress.
int ownDateLine(const QString& status)
{
    namespace f = projectfile::footer;
    const std::pair<const char*, int> lines[] = {{"Begun", f::BegunDate},     {"On Hold", f::HoldDate},
                                                 {"Invoice Sent", f::SentDate}, {"Overdue", f::OverdueDate},
                                                 {"Paid", f::PaidDate},        {"Completed", f::CompletedDate}};
    for (const auto& [name, line] : lines)
        if (status == name)
            return line;
    return 0;
}

// Footer line n (from 1) of a file as stored.
QString storedFooterLine(const QString& path, int n)
{
    const QStringList lines = platform::readLines(path);
    return lines.value(projectfile::endOfRowsIndex(lines) + n);
}

// The project in a file, and whether it is whole in the present layout.
projectfile::ProjectData readWhole(const QString& path, bool* whole)
{
    projectfile::ReadInfo info;
    const projectfile::ProjectData d = projectfile::readProjectFile(path, {}, &info);
    *whole = info.complete && !info.cutShort && info.olderFooterLines == 0;
    return d;
}

// The messages told since the last call, each with its detail.
QStringList toldMessages() { return fakeServices().takeMessages(); }

// The projects of the folder the annual report lists as paid in 2026.
QStringList paidIn2026(const QString& dataFolder)
{
    QStringList out;
    for (const annualReport::Row& r : annualReport::makeRows(
             projectfile::readAllProjectValues(reports::projectFiles(dataFolder), annualReport::valueRequest()),
             "Paid", "2026"))
        out << r.project;
    return out;
}

// The renaming of Paid to Settled in the status editor, carried into the
// project files; the names are then as they were.
void renamePaidToSettled()
{
    projectCreation::setPreviousStatusNames(projectList::StatusNames::current());
    Globals::gPaidString = "Settled";
    platform::single<projclientmanager>()->modifyAllStatuses();
    Globals::gPaidString = "Paid";
}

// The project stored as name in store, whose status Settled is Paid's
// earlier name, imported into the data folder; what its status made of it
// told as the manager tells it.
void importOnceSettled(const QString& store, const QString& name, const QString& dataFolder)
{
    projectList::StatusNames earlier = projectList::StatusNames::current();
    earlier.names[projectList::Paid] = "Settled";
    ASSERT_TRUE(projectCreation::writeStatusList(dataFolder, earlier));
    ASSERT_TRUE(projectCreation::writeStatusList(dataFolder, projectList::StatusNames::current()));
    projectStore::StatusFollowed status;
    EXPECT_EQ(projectStore::importProjectFile(platform::child(store, name), dataFolder, nullptr, nullptr, &status),
              projectStore::Transfer::Done);
    projectStore::tellStatusMessages(nullptr, {status});
}

// A merge of the project "Lumen - Other" (a whole paid project written for
// it) into target; what it told the user is told as its window tells it.
projectMerge::Outcome mergeOtherInto(const QString& target, const QString& dataFolder)
{
    testsupport::writeFile(platform::child(dataFolder, "Lumen - Other"), bytesOf(paidLines()));
    projectMerge::Options o;
    o.read = App::projectReadOptions();
    const projectMerge::Outcome out =
        projectMerge::runMerge(projectMerge::planMerge({target, "Lumen - Other"}, 0, dataFolder), dataFolder, o);
    if (out.merged)
        dataUpdate::tellBrought(nullptr, {out.brought});
    else
        fakeServices().message(nullptr, out.problem);
    return out;
}

} // namespace

// A status chosen in the manager on a project of an older layout never
// opened: the file is first brought to the present layout, kept as it came
// and the user told, so that the status's own date is written wherever the
// older footer ended; a project paid so is in the annual report of its
// year, before and after its window opens it.
TEST_F(FooterCut, AStatusChosenInTheManagerOnAnOlderProjectWritesItsDate)
{
    testsupport::useDefaultStatusNames();
    fakeServices().clock = QDateTime(QDate(2026, 12, 14), QTime(10, 0));
    const QStringList statuses{"Begun", "In Progress", "On Hold", "Invoice Sent", "Overdue", "Paid", "Completed"};
    projclientmanager* m = platform::single<projclientmanager>();
    for (const int n : kOlderFooters) {
        for (const QString& status : statuses) {
            const std::string at = std::to_string(n) + " footer lines, " + status.toStdString();
            // A project that took none of these on a day of its own.
            const QByteArray older = olderBytes(n, "Someone's own");
            testsupport::writeFile(path(), older);
            toldMessages();
            m->loadList();
            ASSERT_EQ(m->ListBox1->ListCount(), 1) << at;
            m->ListBox1->ListIndex(0);
            m->modifyStatus(status);

            bool whole = false;
            const projectfile::ProjectData d = readWhole(path(), &whole);
            EXPECT_TRUE(whole) << at;
            EXPECT_EQ(d.status, status) << at;
            EXPECT_EQ(storedFooterLine(path(), projectfile::footer::StatusDate), kToday) << at;
            if (const int own = ownDateLine(status))
                EXPECT_EQ(storedFooterLine(path(), own), kToday) << at;
            // What it held is there: its rows, its rate.
            EXPECT_EQ(d.sessions.size(), 1) << at;
            EXPECT_EQ(d.expenses.size(), 1) << at;
            EXPECT_EQ(d.flatRates.size(), 1) << at;
            EXPECT_EQ(d.rate, "60.00") << at;
            // Kept as it came, and told so.
            EXPECT_TRUE(keptBeside(data, older)) << at;
            const QStringList told = toldMessages();
            ASSERT_EQ(told.size(), 1) << at;
            EXPECT_TRUE(told[0].contains("older layout")) << at;
            EXPECT_EQ(paidIn2026(data), status == "Paid" ? QStringList{kName} : QStringList()) << at;
        }
    }

    // Paid from the row's menu on a file of 12 footer lines, then opened
    // and saved by its window: paid on the day it was picked. One Paid
    // already keeps the day it was paid, its status date.
    for (const auto& [before, paid] : {std::pair{"Invoice Sent", QDate(2026, 12, 14)}, {"Paid", QDate(2026, 3, 10)}}) {
        testsupport::writeFile(path(), olderBytes(12, before));
        m->loadList();
        m->applyContextStatus(0, "Paid");
        EXPECT_EQ(paidIn2026(data), QStringList{kName}) << before;
        logWindow* w = app->displayProject(path());
        ASSERT_NE(w, nullptr) << before;
        EXPECT_EQ(w->myPaidDate.date(), paid) << before;
        ASSERT_TRUE(w->saveTheData());
        w->close();
        delete w;
        EXPECT_EQ(paidIn2026(data), QStringList{kName}) << before;
    }
}

// A project of the present layout cut right after footer line 12, 21 or 31
// holds, byte for byte, a whole project of an older layout. In a data folder
// of the present layout its notice says that it may be a file cut short,
// what that older layout does not hold, and where the file as it came is
// kept, so that the user can look for a backup before working on; opened or
// changed in the manager alike. A folder before its format update holds
// older files as a matter of course: there it is told as older alone.
TEST_F(FooterCut, AFileThatMayBeCutShortIsToldSo)
{
    testsupport::useDefaultStatusNames();
    const QByteArray whole = bytesOf(paidLines());
    const struct {
        int lines;
        QStringList notHeld; // named in the notice
        QStringList held;    // never named there
    } cuts[] = {
        {12, {"payments", "balance", "discount", "notes", "status dates"}, {}},
        {21, {"payments", "notes", "due date", "begun date"}, {"balance", "discount", "status dates"}},
        {31, {"payments"}, {"balance", "discount", "notes", "status dates"}},
    };
    for (const auto& cut : cuts) {
        const QByteArray bytes = olderBytes(cut.lines);
        ASSERT_TRUE(whole.startsWith(bytes));
        for (const bool opened : {true, false}) {
            const std::string at = std::to_string(cut.lines) + (opened ? " lines, opened" : " lines, manager");
            testsupport::writeFile(path(), bytes);
            toldMessages();
            if (opened) {
                logWindow* w = app->displayProject(path());
                ASSERT_NE(w, nullptr) << at;
                w->close();
                delete w;
            } else {
                projclientmanager* m = platform::single<projclientmanager>();
                m->loadList();
                m->applyContextStatus(0, "Completed");
            }
            const QStringList told = toldMessages();
            ASSERT_EQ(told.size(), 1) << at;
            const QString& notice = told[0];
            EXPECT_TRUE(notice.startsWith("\"" + kName + "\" was saved in an older layout, or it was cut short."))
                << at << ": " << notice.toStdString();
            for (const QString& word : cut.notHeld)
                EXPECT_TRUE(notice.contains(word)) << at << ": " << word.toStdString();
            for (const QString& word : cut.held)
                EXPECT_FALSE(notice.contains(word)) << at << ": " << word.toStdString();
            EXPECT_TRUE(notice.contains("backup")) << at;
            // The copy it names holds the bytes as they came.
            const qsizetype from = notice.lastIndexOf("kept in \"") + 9;
            const QString kept = notice.mid(from, notice.lastIndexOf('"') - from);
            EXPECT_EQ(testsupport::readFile(kept), bytes) << at << ": " << kept.toStdString();
        }
    }

    // Before the folder's format update: told as an older file alone.
    QFile::remove(platform::child(data, projectfile::kDataFormatMarkerName));
    testsupport::writeFile(path(), olderBytes(21));
    toldMessages();
    logWindow* w = app->displayProject(path());
    ASSERT_NE(w, nullptr);
    w->close();
    delete w;
    const QStringList told = toldMessages();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith("\"" + kName + "\" was saved in an older layout.\n")) << told[0].toStdString();
    EXPECT_FALSE(told[0].contains("cut short"));
}

// The project cut right after footer line 12, 21 or 31 in the data folder
// (of the present layout) reads, byte for byte, as a whole file of an
// older layout; beside the backup's whole copy of the present layout it is
// the copy cut short it is. The backup keeps the whole copy in its place
// and names the file; a backup copy so cut is named before Restore All or
// Restore would put it over the whole file. A cut after footer line 25
// (whole in no layout) is the control.
TEST_F(FooterCut, AProjectCutAtTheEndOfAnOlderFooterIsNeverBackedUpOrRestoredAsWhole)
{
    const QByteArray whole = bytesOf(paidLines());
    const QString backup = testsupport::makeTempFolder(QStringLiteral("backup")) + "/Hourvane4 Backup";
    QDir().mkpath(backup);
    PrefsModule::gBackupFolder = backup;
    const QString copy = backup + "/Hourvane Projects";
    PrefsWindow2* w = PrefsWindow2::showPreferences(4);
    for (const int line : {12, 21, 31, 25}) {
        SCOPED_TRACE(testing::Message() << "cut after footer line " << line);
        const QByteArray cut = testsupport::endingAtFooterLine(whole, line);
        ASSERT_TRUE(whole.startsWith(cut) && cut.size() < whole.size());
        testsupport::writeFile(path(), whole);
        ASSERT_EQ(Globals::doBackup(), Globals::BackupResult::Done);
        testsupport::writeFile(path(), cut);
        toldMessages();
        ASSERT_EQ(Globals::doBackup(), Globals::BackupResult::Done);
        EXPECT_EQ(testsupport::readFile(platform::child(copy, kName)), whole);
        const QString told = toldMessages().join('\n');
        EXPECT_TRUE(told.contains(kName)) << told.toStdString();

        // A backup that holds it cut so (made while it was, with no whole
        // copy before it), and the project whole in the data folder.
        testsupport::writeFile(platform::child(copy, kName), cut);
        testsupport::writeFile(path(), whole);
        fakeServices().questions.clear();
        fakeServices().questionDetails.clear();
        w->RadioButton6->click();
        fakeServices().answers << 1;
        w->PushButton6->click();
        ASSERT_EQ(fakeServices().questionDetails.size(), 1);
        EXPECT_TRUE(fakeServices().questionDetails[0].startsWith(dataFolderCare::kRestoreCutCopiesText.arg(kName)))
            << fakeServices().questionDetails[0].toStdString();
        w->RadioButton7->click();
        fakeServices().fileAnswers << platform::child(copy, kName);
        fakeServices().answers << 1;
        w->PushButton6->click();
        ASSERT_EQ(fakeServices().questions.size(), 2);
        EXPECT_EQ(fakeServices().questions[1], dataFolderCare::kReplaceWithCutCopyQuestion.arg(kName));
        EXPECT_EQ(testsupport::readFile(path()), whole);
    }
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Where the file as it came cannot be kept (its folder cannot be made, a
// link or a file stands in the folder's place, the disk there is full),
// no road writes the present layout over an older project: opening, a
// status chosen in the manager, a renaming of the statuses, a status
// brought into line at an import and a merge into it each refuse and say
// why, and the file stays as it was. A link standing where the copy would
// go is never taken for the copy.
TEST_F(FooterCut, NoRoadWritesAnOlderProjectWhoseCopyCannotBeKept)
{
    testsupport::useDefaultStatusNames();
    const QString keptFolder = dataUpdate::keptFolderFor(data);
    const QByteArray older = olderBytes(21);
    const QString store = testsupport::makeTempFolder("store");
    const QString source = platform::child(data, "Lumen - Other");

    // Each road, run on the older project at path(); what it told.
    const struct {
        const char* name;
        std::function<void()> run;
    } roads[] = {
        {"opening",
         [&] {
             logWindow* w = app->displayProject(path());
             EXPECT_EQ(w, nullptr);
         }},
        {"a status chosen in the manager",
         [&] {
             projclientmanager* m = platform::single<projclientmanager>();
             m->loadList();
             m->ListBox1->ListIndex(0);
             m->modifyStatus("Completed");
         }},
        {"a renaming of the statuses", renamePaidToSettled},
        {"a status brought into line at an import",
         [&] {
             // Stored while Paid was called Settled.
             testsupport::writeFile(platform::child(store, kName), olderBytes(21, "Settled"));
             QFile::remove(path());
             importOnceSettled(store, kName, data);
         }},
        {"a merge into it",
         [&] {
             EXPECT_FALSE(mergeOtherInto(kName, data).merged);
             EXPECT_TRUE(QFileInfo::exists(source));
         }},
    };
    // Each way the copy cannot be kept; it is undone by its return.
    const struct {
        const char* name;
        std::function<std::function<void()>()> make;
    } blocks[] = {
        {"a file in the folder's place",
         [&] {
             testsupport::writeFile(keptFolder, "not a folder");
             return [&] { QFile::remove(keptFolder); };
         }},
        {"a link to the data folder in the folder's place",
         [&] {
             QFile::link(data, keptFolder);
             return [&] { QFile::remove(keptFolder); };
         }},
        {"a full disk there",
         [&] {
             QDir().mkpath(keptFolder);
             const auto real = platform::writeSome;
             platform::writeSome = [real, keptFolder](int fd, const char* bytes, qint64 size) -> qint64 {
                 const QString file = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
                 if (file.startsWith(keptFolder + '/')) {
                     errno = ENOSPC;
                     return -1;
                 }
                 return real(fd, bytes, size);
             };
             return [real, &keptFolder] {
                 platform::writeSome = real;
                 QDir(keptFolder).removeRecursively();
             };
         }},
    };
    for (const auto& block : blocks) {
        for (const auto& road : roads) {
            const std::string at = std::string(road.name) + ", " + block.name;
            testsupport::writeFile(path(), older);
            const QByteArray before = testsupport::readFile(path());
            const QStringList dataItems = platform::folderEntries(data);
            toldMessages();
            const std::function<void()> undo = block.make();
            road.run();
            undo();
            const QByteArray after = testsupport::readFile(path());
            // The import's own file came in as it was stored.
            if (std::string(road.name).find("import") == std::string::npos)
                EXPECT_EQ(after, before) << at;
            else
                EXPECT_TRUE(after.contains("\nSettled\n")) << at;
            const QStringList told = toldMessages();
            ASSERT_FALSE(told.isEmpty()) << at;
            EXPECT_TRUE(told.join('\n').contains("could not be kept")) << at << ": " << told.join('\n').toStdString();
            EXPECT_FALSE(told.join('\n').contains("saved in the present layout from now on")) << at;
            // Nothing was left in the data folder, not even through the link.
            QFile::remove(source);
            QStringList now = platform::folderEntries(data);
            // The status list and the project history record what came in.
            for (const QString& record : {projectCreation::kStatusListFileName, projectfile::kProjectHistoryFileName})
                now.removeAll(record);
            QStringList was = dataItems;
            for (const QString& record : {projectCreation::kStatusListFileName, projectfile::kProjectHistoryFileName})
                was.removeAll(record);
            EXPECT_EQ(now, was) << at;
        }
    }

    // A link where the copy would go, leading to the project itself: a
    // copy of its own is kept beside it, and the link stays as it was.
    QDir().mkpath(keptFolder);
    ASSERT_TRUE(QFile::link(path(), platform::child(keptFolder, kName)));
    testsupport::writeFile(path(), older);
    logWindow* w = app->displayProject(path());
    ASSERT_NE(w, nullptr);
    w->close();
    delete w;
    EXPECT_EQ(testsupport::readFile(platform::child(keptFolder, kName + " 2")), older);
    EXPECT_EQ(platform::itemInfo(platform::child(keptFolder, kName)).kind, platform::ItemKind::Link);
    EXPECT_NE(testsupport::readFile(path()), older);
}

// Every other road that writes an older project without its window brings
// it to the present layout first, as a status chosen in the manager does:
// the file as it came kept, the user told, and what the road writes
// written over the whole project. The overdue rule keeps the file's time
// through both writes, as it keeps it for any file.
TEST_F(FooterCut, EveryRoadThatWritesAnOlderProjectBringsItToThePresentLayoutFirst)
{
    testsupport::useDefaultStatusNames();
    fakeServices().clock = QDateTime(QDate(2026, 12, 14), QTime(10, 0));
    const QString store = testsupport::makeTempFolder("store");
    const qint64 weekAgo = QDateTime(QDate(2026, 12, 7), QTime(9, 0)).toMSecsSinceEpoch();
    const struct {
        const char* name;
        QByteArray bytes;
        std::function<void()> run;
        QString status; // the status it has after the road
    } roads[] = {
        {"a renaming of the statuses", olderBytes(21), renamePaidToSettled, "Settled"},
        {"a status brought into line at an import", olderBytes(21, "Settled"),
         [&] {
             ASSERT_TRUE(QFile::rename(path(), platform::child(store, kName)));
             importOnceSettled(store, kName, data);
         },
         "Paid"},
        {"the overdue rule", olderBytes(31, "Invoice Sent"),
         [&] {
             PrefsModule::gSetOverdue = true;
             PrefsModule::gOverdueInterval = 30;
             ASSERT_TRUE(platform::setModified(path(), weekAgo));
             platform::single<projclientmanager>()->loadList();
             PrefsModule::gSetOverdue = false;
             EXPECT_EQ(platform::itemInfo(path()).modified, weekAgo);
         },
         "Overdue"},
        {"a merge into it", olderBytes(12),
         [&] {
             const projectMerge::Outcome out = mergeOtherInto(kName, data);
             EXPECT_TRUE(out.merged) << out.problem.toStdString();
         },
         "Paid"},
    };
    for (const auto& road : roads) {
        testsupport::writeFile(path(), road.bytes);
        toldMessages();
        road.run();
        bool whole = false;
        const projectfile::ProjectData d = readWhole(path(), &whole);
        EXPECT_TRUE(whole) << road.name;
        EXPECT_EQ(d.status, road.status) << road.name;
        EXPECT_GE(d.flatRates.size(), 1) << road.name;
        EXPECT_TRUE(keptBeside(data, road.bytes)) << road.name;
        const QStringList told = toldMessages();
        ASSERT_EQ(told.size(), 1) << road.name;
        EXPECT_TRUE(told[0].contains("older layout, or it was cut short")) << road.name;
        EXPECT_TRUE(told[0].contains("saved in the present layout from now on")) << road.name;
        QFile::remove(path());
    }
}

// A project of an older layout holds no labelled totals. Before it is first
// opened the overview and the manager's summary show its money all the
// same: what its file stores once its window has saved it, as the window
// shows it.
TEST_F(FooterCut, TheOverviewAndTheManagerShowAnOlderProjectsMoneyBeforeItIsOpened)
{
    // Taxed, so that a footer without the tax line takes the preferences'
    // default as the window does.
    PrefsModule::gDefaultTaxRate = "10";
    projectfile::ProjectData d = paidProject();
    d.showTaxes = true;
    d.taxRate = "10";
    d.balance = "15.00";
    d.discount = "5.00";
    d.travelDistance = "10";
    d.travelRate = "0.50";
    d.travelAmount = "5.50";
    const QStringList lines = projectfile::writeProjectLines(d);
    for (const int n : kOlderFooters) {
        const std::string at = std::to_string(n) + " footer lines";
        testsupport::writeFile(path(), bytesOf(lines.mid(0, lines.indexOf("#@#") + 1 + n)));
        const auto overview = [this] {
            const std::vector<QStringList> rows = projectsOverview::rowsOf(
                projectfile::readAllProjectValues(reports::projectFiles(data), projectsOverview::valueRequest()),
                App::projectReadOptions(), App::projectWriteOptions());
            return rows.size() == 1 ? rows[0].mid(7) : QStringList();
        };
        const auto manager = [this] {
            const projectSummary::Summary s =
                projectSummary::readProjectSummary(path(), App::projectReadOptions(), App::projectWriteOptions());
            return QStringList{s.sessions, s.expenses, s.flatRates, s.payments, s.grandTotal};
        };
        const QStringList before = overview();
        const QStringList managerBefore = manager();

        logWindow* w = app->displayProject(path());
        ASSERT_NE(w, nullptr) << at;
        // As the window shows them.
        const QStringList shown{w->StaticText10->text(), w->totalExFld->text(), w->totalFrFld->text(),
                                w->totalPayments->text(), w->grandTotalFld->text()};
        w->close();
        delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QStringList after = overview();
        EXPECT_EQ(after.size(), 5) << at;
        EXPECT_FALSE(after.contains(QString())) << at;
        EXPECT_EQ(before, after) << at << ": " << before.join(' ').toStdString() << " / "
                                 << after.join(' ').toStdString();
        EXPECT_EQ(managerBefore, after) << at;
        EXPECT_EQ(manager(), after) << at;
        EXPECT_EQ(shown, after) << at;
    }
}

// ---- a folder taken as it stands ---------------------------------------------

namespace {

// A project paid in two parts: a cut between its payment lines leaves one.
QStringList twicePaidLines()
{
    projectfile::ProjectData d = paidProject();
    d.payments << projectfile::Row{{"2026-03-12", "Rest", "30.00", "", "", "", "notbilled"}, false};
    return projectfile::writeProjectLines(d);
}

// The folder "Hourvane Projects" of the Dropbox folder, made on another
// computer (no format marker: a synchronised copy never holds one), holding
// the files given, taken as the data folder by the Sync page's "Use
// Existing Folder"; what it told meanwhile.
QStringList takeAsItIs(const QList<std::pair<QString, QByteArray>>& files, QString* folder)
{
    const QString dropbox = testsupport::homeFolder() + "/Dropbox";
    QDir(dropbox).removeRecursively();
    *folder = dropbox + "/Hourvane Projects";
    for (const auto& [name, bytes] : files)
        testsupport::writeFile(platform::child(*folder, name), bytes);
    EXPECT_FALSE(projectfile::holdsPresentLayout(*folder));
    PrefsWindow2* w = PrefsWindow2::showPreferences(5);
    toldMessages();
    fakeServices().answers << 0; // Use Existing Folder
    w->RadioButton13->click();
    const QStringList told = toldMessages();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(PrefsModule::gDataFolder, *folder);
    return told;
}

} // namespace

// ---- what an older layout does not hold -------------------------------------

namespace {

// The paid project with the status it took on 2026-12-10, as an older
// layout of n footer lines wrote it; its own paid date, where the layout
// holds one, is 2026-03-10.
QByteArray statusSinceDecember(int n, const QString& status)
{
    projectfile::ProjectData d = paidProject(status);
    d.statusDate = "2026-12-10";
    const QStringList lines = projectfile::writeProjectLines(d);
    return bytesOf(lines.mid(0, lines.indexOf("#@#") + 1 + n));
}

// The annual report's rows of 2026: each project, its total and its date.
std::string annualRowsOf2026(const QString& dataFolder)
{
    QStringList out;
    for (const annualReport::Row& r : annualReport::makeRows(
             projectfile::readAllProjectValues(reports::projectFiles(dataFolder), annualReport::valueRequest()),
             "Paid", "2026"))
        out << r.project + " | " + (r.leftOut.isEmpty() ? reports::moneyText(r.total, "$") + " | " + r.date : r.leftOut);
    return out.join(" / ").toStdString();
}

} // namespace

// A file cut inside its footer, past where an older layout's footer ends,
// in a folder taken by "Use Existing Folder": the file says more than it
// holds (a payments total without its payments, a footer without the
// closing lines after it), so it is cut short there as in any folder. The
// folder's format update leaves it as it is and names it; opening it
// gives the damaged-file notice, the manager and the reports show no
// figure of it, and no road writes over it: nothing of it is lost.
TEST_F(FooterCut, AFileCutInItsFooterIsToldInAFolderTakenAsItStands)
{
    testsupport::useDefaultStatusNames();
    const QStringList lines = twicePaidLines();
    const qsizetype rows = lines.indexOf("#@#");
    const auto upTo = [&](int footerLines) { return bytesOf(lines.mid(0, rows + 1 + footerLines)); };
    ASSERT_TRUE(projectfile::isPaymentLine(lines.at(rows + projectfile::kFooterLineCount + 1)));
    const QList<std::pair<QString, QByteArray>> cuts = {
        {"Lumen - After Footer Line 36", upTo(projectfile::kFooterLineCount)},
        {"Lumen - After Footer Line 25", upTo(25)},
        {"Lumen - After One Payment Of Two", upTo(projectfile::kFooterLineCount + 1)},
    };
    QString folder;
    const QStringList told = takeAsItIs(cuts, &folder);
    data = folder;

    // The format update ran, wrote none of them and named each.
    EXPECT_TRUE(projectfile::holdsPresentLayout(folder));
    EXPECT_EQ(told.size(), 2) << told.join('\n').toStdString();
    const QString update = told.value(0);
    EXPECT_TRUE(update.startsWith("Some project files seem to have been cut short.")) << update.toStdString();
    for (const auto& [name, bytes] : cuts)
        EXPECT_TRUE(update.contains(name)) << name.toStdString();

    const std::vector<QStringList> overview = projectsOverview::rowsOf(
        projectfile::readAllProjectValues(reports::projectFiles(folder), projectsOverview::valueRequest()));
    ASSERT_EQ(overview.size(), cuts.size());
    for (const QStringList& row : overview)
        EXPECT_EQ(row[6], reports::kCutShortNote) << row.join(" | ").toStdString();
    for (const auto& [name, bytes] : cuts) {
        const std::string at = name.toStdString();
        const QString file = platform::child(folder, name);
        EXPECT_EQ(testsupport::readFile(file), bytes) << at;
        EXPECT_FALSE(projectSummary::readProjectSummary(file).hasFooter) << at;
        EXPECT_FALSE(projectList::readProjectSummaryLine(file).hasFooter) << at;
        EXPECT_EQ(app->displayProject(file), nullptr) << at;
        EXPECT_EQ(testsupport::openDamagedFileNotices(), QStringList{file}) << at;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->inherits("corruptWindow"))
                widget->close();
        EXPECT_EQ(statusRewrite::rewriteStatus(file, "Completed", "2026-03-11", nullptr, platform::FileTime::Now),
                  statusRewrite::Result::NoFooter)
            << at;
        EXPECT_EQ(testsupport::readFile(file), bytes) << at;
    }
}

// A folder taken by "Use Existing Folder" that never had its format update
// has it then, as a start gives it to its data folder: a project of an
// older layout is written in the present one with its older notes taken
// in, each file kept first beside the folder, and the folder marked.
TEST_F(FooterCut, UseExistingFolderBringsAnOlderFolderToThePresentLayout)
{
    testsupport::useDefaultStatusNames();
    const QByteArray older = olderBytes(21);
    QString folder;
    const QStringList told = takeAsItIs({{kName, older}, {"Project Notes/" + kName + " Notes", "side###notes"}},
                                        &folder);
    EXPECT_EQ(told, QStringList{dataFolderCare::kInDropboxText + '\n'});
    data = folder;

    EXPECT_TRUE(projectfile::holdsPresentLayout(folder));
    const QString kept = folder + " (before format update)";
    EXPECT_EQ(testsupport::readFile(platform::child(kept, kName)), older);
    EXPECT_EQ(testsupport::readFile(kept + "/Project Notes/" + kName + " Notes"), "side###notes");
    EXPECT_FALSE(QFileInfo::exists(folder + "/Project Notes/" + kName + " Notes"));
    bool whole = false;
    const projectfile::ProjectData d = readWhole(path(), &whole);
    EXPECT_TRUE(whole);
    EXPECT_EQ(d.status, "Paid");
    EXPECT_EQ(d.paidDate, QDate(2026, 3, 10));
    EXPECT_EQ(d.notes, "side\nnotes");
    EXPECT_EQ(d.flatRates.size(), 1);

    // Opened, it is a project of the present layout: nothing more to tell.
    logWindow* w = app->displayProject(path());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(toldMessages().isEmpty());
    w->close();
    delete w;
}

// A layout of 12 footer lines holds no paid date: a project Paid in it
// took that status on its status date, which every reader takes as its
// paid date, before and after its window first opens it, and which every
// road that writes it in the present layout writes on its paid-date line.
// A project of any other status has none; one of 21 lines keeps its own.
TEST_F(FooterCut, APaidProjectOfALayoutWithoutAPaidDateWasPaidOnItsStatusDate)
{
    testsupport::useDefaultStatusNames();
    const QString row12 = kName + " | $280.00 | 2026-12-10";
    const QString row21 = kName + " | $280.00 | 2026-03-10";
    const QString paidLine = "Paid";

    // Opened in its window, which saves it when it closes.
    for (const auto& [n, row] : {std::pair{12, row12}, {21, row21}}) {
        const std::string at = std::to_string(n) + " footer lines";
        testsupport::writeFile(path(), statusSinceDecember(n, paidLine));
        EXPECT_EQ(annualRowsOf2026(data), row.toStdString()) << at;
        logWindow* w = app->displayProject(path());
        ASSERT_NE(w, nullptr) << at;
        EXPECT_EQ(w->myPaidDate.date(), QDate::fromString(row.right(10), Qt::ISODate)) << at;
        w->close();
        delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(footerLinesOf(path()), projectfile::kFooterLineCount + projectfile::kClosingLineCount) << at;
        EXPECT_EQ(storedFooterLine(path(), projectfile::footer::PaidDate).toStdString(), row.right(10).toStdString()) << at;
        EXPECT_EQ(annualRowsOf2026(data), row.toStdString()) << at;
    }

    // Brought to the present layout by the manager's renaming of a status,
    // and by the format update of a folder not yet updated.
    testsupport::writeFile(path(), statusSinceDecember(12, paidLine));
    EXPECT_EQ(statusRewrite::renameStatus(path(), [](const QString&) { return std::optional<QString>("PAID"); }),
              statusRewrite::Result::Rewritten);
    EXPECT_EQ(storedFooterLine(path(), projectfile::footer::PaidDate).toStdString(), "2026-12-10");
    EXPECT_EQ(annualRowsOf2026(data), row12.toStdString());
    // The Paid status renamed by the status editor, whose new names are in
    // use before the files are renamed.
    Globals::gPaidString = "Settled";
    testsupport::writeFile(path(), statusSinceDecember(12, paidLine));
    EXPECT_EQ(statusRewrite::renameStatus(path(), [](const QString&) { return std::optional<QString>("Settled"); }),
              statusRewrite::Result::Rewritten);
    EXPECT_EQ(storedFooterLine(path(), projectfile::footer::PaidDate).toStdString(), "2026-12-10");
    Globals::gPaidString = "Paid";

    QFile::remove(platform::child(data, projectfile::kDataFormatMarkerName));
    testsupport::writeFile(path(), statusSinceDecember(12, paidLine));
    EXPECT_EQ(annualRowsOf2026(data), row12.toStdString());
    EXPECT_EQ(dataUpdate::updateFolder(data).updated, QStringList{kName});
    EXPECT_EQ(storedFooterLine(path(), projectfile::footer::PaidDate).toStdString(), "2026-12-10");
    EXPECT_EQ(annualRowsOf2026(data), row12.toStdString());

    // A shorter footer still is no layout's: cut short in any folder, it is
    // given no status, and the report names it as left out, with no figure.
    QFile::remove(platform::child(data, projectfile::kDataFormatMarkerName));
    const QByteArray cut = statusSinceDecember(4, "Completed");
    testsupport::writeFile(path(), cut);
    EXPECT_EQ(statusRewrite::rewriteStatus(path(), "Paid", "2026-12-11"), statusRewrite::Result::NoFooter);
    EXPECT_EQ(testsupport::readFile(path()), cut);
    EXPECT_EQ(annualRowsOf2026(data), (kName + " | " + reports::kCutShortNote).toStdString());

    // The Paid status under a name of the user's own; another status.
    Globals::gPaidString = "Settled";
    testsupport::writeFile(path(), statusSinceDecember(12, "Settled"));
    dataUpdate::updateFolder(data);
    EXPECT_EQ(storedFooterLine(path(), projectfile::footer::PaidDate).toStdString(), "2026-12-10");
    Globals::gPaidString = "Paid";
    testsupport::writeFile(path(), statusSinceDecember(12, "Completed"));
    dataUpdate::updateFolder(data);
    EXPECT_EQ(storedFooterLine(path(), projectfile::footer::PaidDate).toStdString(), "nilpaiddate");
    EXPECT_EQ(annualRowsOf2026(data), "");
}

// A project named as long as a name may be (255 bytes), or nearly so, in
// characters of one to four bytes: every different older copy of it that
// comes is kept, under a name that fits with the number it needs, shortened
// between whole characters, and the project opens. A copy kept already is
// not kept twice.
TEST_F(FooterCut, EveryOlderCopyOfAProjectWithTheLongestNameIsKeptAndItOpens)
{
    testsupport::useDefaultStatusNames();
    const QString keptFolder = dataUpdate::keptFolderFor(data);
    const struct {
        const char* what;
        QString name;
    } names[] = {
        {"255 bytes", "Lumen - " + QString(247, u'x')},
        {"254 bytes of two-byte letters", "Lumen - " + QString(123, QChar(0x00E9))},
        {"255 bytes of three-byte signs", "Lumen - x" + QString(82, QChar(0x20AC))},
        {"255 bytes of four-byte signs", "Lumen - xyz" + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(61)},
    };
    for (const auto& c : names) {
        SCOPED_TRACE(c.what);
        const int bytes = int(c.name.toUtf8().size());
        ASSERT_GE(bytes, 254);
        ASSERT_LE(bytes, 255);
        const QString file = platform::child(data, c.name);
        QDir(keptFolder).removeRecursively();
        for (const int n : {21, 12, 31, 12}) {
            const std::string at = std::to_string(n) + " footer lines";
            testsupport::writeFile(file, olderBytes(n));
            toldMessages();
            logWindow* w = app->displayProject(file);
            ASSERT_NE(w, nullptr) << at << ": " << toldMessages().join(' ').toStdString();
            w->close();
            delete w;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(keptBeside(data, olderBytes(n))) << at;
            EXPECT_EQ(footerLinesOf(file), projectfile::kFooterLineCount + projectfile::kClosingLineCount) << at;
        }
        const QStringList kept = QDir(keptFolder).entryList(QDir::Files);
        EXPECT_EQ(kept.size(), 3) << kept.join(" | ").toStdString();
        for (const QString& name : kept) {
            EXPECT_LE(name.toUtf8().size(), 255) << name.toStdString();
            EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name) << name.toStdString();
            // Shortened between whole characters: what stands before the
            // mark is the name's own beginning, with no character cut in two
            // read back as a replacement.
            EXPECT_TRUE(c.name.startsWith(name.left(name.indexOf(QChar(0x2026))))) << name.toStdString();
            EXPECT_TRUE(name.startsWith(c.name.left(c.name.size() / 2))) << name.toStdString();
        }
    }
}

// ---- an older footer with blank lines after it ------------------------------

namespace {

// What the project reader takes of a file that the window, the merge and
// the format update all judge by.
std::string readOf(const QString& path)
{
    projectfile::ReadInfo info;
    const projectfile::ProjectData d = projectfile::readProjectFile(path, {}, &info);
    return QStringLiteral("cut %1, older %2, %3, paid %4, begun %5, tax %6 from %7, %8 payment(s)")
        .arg(info.cutShort)
        .arg(info.olderFooterLines)
        .arg(d.status, platform::sqlDate(d.paidDate), platform::sqlDate(d.begunDate), d.taxRate)
        .arg(int(info.taxFrom))
        .arg(d.payments.size())
        .toStdString();
}

} // namespace

// A whole project of an older layout to which an editor or a transfer
// added an empty line or a line of blanks at the end: where the present
// layout's next line is never blank (the begun date after 21 footer lines,
// a labelled total after 31), no cut leaves it so, and every reader takes
// the file as that layout, as it takes the file without them. After 12
// lines comes the order number, often empty, so such a file may be one cut
// short there: it stays cut short. A file cut short with blank lines after
// the cut stays cut short.
TEST_F(FooterCut, AnOlderFooterFollowedOnlyByBlankLinesReadsAsThatLayout)
{
    testsupport::useDefaultStatusNames();
    const auto crlf = [](QByteArray b) { return b.replace("\n", "\r\n"); };
    const QByteArray whole = bytesOf(paidLines());
    const qsizetype footer = whole.indexOf("\n#@#\n") + 5;
    // The present file cut right after its begun date, and inside its first
    // labelled total.
    const QByteArray afterBegun = whole.left(whole.indexOf('\n', whole.indexOf("2026-03-01", footer)) + 1);
    const QByteArray insideTotal = whole.left(whole.indexOf("*SessionsTotal") + 5);
    const struct {
        const char* form;
        QByteArray bytes;
        int olderLines; // 0: cut short
        QByteArray asRead; // the bytes it reads as
    } cases[] = {
        {"21 lines and an empty line", olderBytes(21) + "\n", 21, olderBytes(21)},
        {"21 lines and a line of blanks", olderBytes(21) + " \t \n", 21, olderBytes(21)},
        {"21 lines and blanks without a line end", olderBytes(21) + "   ", 21, olderBytes(21)},
        {"21 lines in CR LF and an empty line", crlf(olderBytes(21) + "\n"), 21, olderBytes(21)},
        {"21 lines and blank lines beyond the footer's length", olderBytes(21) + QByteArray(20, '\n'), 21,
         olderBytes(21)},
        {"31 lines and an empty line", olderBytes(31) + "\n", 31, olderBytes(31)},
        {"31 lines and a line of blanks", olderBytes(31) + "  \n", 31, olderBytes(31)},
        {"31 lines in CR LF and a line of blanks", crlf(olderBytes(31) + " \n"), 31, olderBytes(31)},
        // As many blank lines as a longer layout's footer would need: the
        // layout is told by the lines filled, never by their count.
        {"21 lines and exactly ten empty lines", olderBytes(21) + QByteArray(10, '\n'), 21, olderBytes(21)},
        {"21 lines and exactly ten lines of blanks", olderBytes(21) + QByteArray(" \n").repeated(10), 21,
         olderBytes(21)},
        {"12 lines and exactly nine empty lines", olderBytes(12) + QByteArray(9, '\n'), 0, {}},
        {"12 lines and exactly nineteen empty lines", olderBytes(12) + QByteArray(19, '\n'), 0, {}},
        // As before: ambiguous, or cut.
        {"12 lines and an empty line", olderBytes(12) + "\n", 0, {}},
        {"12 lines and a line of blanks", olderBytes(12) + "  \n", 0, {}},
        {"cut after the begun date, and an empty line", afterBegun + "\n", 0, {}},
        {"cut inside a labelled total, and an empty line", insideTotal + "\n", 0, {}},
        {"21 lines, an empty line and one filled", olderBytes(21) + "\nDate Not Set\n", 0, {}},
    };
    for (const auto& c : cases) {
        const std::string at = c.form;
        const bool older = c.olderLines != 0;
        std::string expected;
        if (older) {
            testsupport::writeFile(path(), c.asRead);
            expected = readOf(path());
        }
        testsupport::writeFile(path(), c.bytes);
        const std::string read = readOf(path());
        if (older)
            EXPECT_EQ(read, expected) << at;
        else
            EXPECT_TRUE(read.starts_with("cut 1, older 0")) << at << ": " << read;

        // The window, the reports and the manager.
        const Seen s = seen();
        EXPECT_EQ(s.opened, older) << at;
        EXPECT_EQ(s.summary, older) << at;
        EXPECT_EQ(s.listed, older) << at;
        EXPECT_EQ(s.annual, older ? QStringLiteral("$280.00") : reports::kCutShortNote) << at;
        EXPECT_EQ(s.notices, older ? QStringList{} : QStringList{path()}) << at;
        if (older) {
            // Opened, it is saved in the present layout, the file as it came
            // kept beside the data folder.
            EXPECT_TRUE(keptBeside(data, c.bytes)) << at;
            bool present = false;
            EXPECT_EQ(readWhole(path(), &present).paidDate, QDate(2026, 3, 10)) << at;
            EXPECT_TRUE(present) << at;
        } else {
            EXPECT_EQ(testsupport::readFile(path()), c.bytes) << at;
        }

        // A merge into it.
        testsupport::writeFile(path(), c.bytes);
        EXPECT_EQ(mergeOtherInto(kName, data).merged, older) << at;
        fakeServices().takeMessages();
        QFile::remove(platform::child(data, "Lumen - Other"));

        // The format update of a folder not yet updated.
        testsupport::writeFile(path(), c.bytes);
        QFile::remove(platform::child(data, projectfile::kDataFormatMarkerName));
        const dataUpdate::Result r = dataUpdate::updateFolder(data);
        EXPECT_EQ(r.updated, older ? QStringList{kName} : QStringList{}) << at;
        EXPECT_EQ(r.cutShort, older ? QStringList{} : QStringList{kName}) << at;
        EXPECT_EQ(testsupport::readFile(path()) == c.bytes, !older) << at;
    }
}

// ---- a NUL anywhere ---------------------------------------------------------

namespace {

// The paid project with thirty payments, as a long project's footer has.
QByteArray thirtyPayments()
{
    projectfile::ProjectData d = paidProject();
    for (int i = 2; i <= 30; ++i)
        d.payments << projectfile::Row{{"2026-03-10", "Part " + QString::number(i), "1.00", "", "", "", "notbilled"},
                                       false};
    return bytesOf(projectfile::writeProjectLines(d));
}

// The bytes of lines [first, last] (from 0) of a file, their line ends too,
// overwritten by NUL bytes: a disk block zeroed, the size kept.
QByteArray zeroed(QByteArray bytes, int first, int last)
{
    qsizetype from = 0;
    for (int n = 0; n < first; ++n)
        from = bytes.indexOf('\n', from) + 1;
    qsizetype to = from;
    for (int n = first; n <= last; ++n)
        to = bytes.indexOf('\n', to) + 1;
    for (qsizetype i = from; i < to; ++i)
        bytes[i] = '\0';
    return bytes;
}

int lineOf(const QByteArray& bytes, const QByteArray& line)
{
    return int(QString::fromUtf8(bytes).split('\n').indexOf(QString::fromUtf8(line)));
}

} // namespace

// The writer never writes a NUL: a file holding one anywhere is damaged (a
// disk block zeroed over some of its lines, its size kept) and, like one
// cut short, whole to no reader. The window gives the damaged-file notice,
// the reports and the manager show nothing of it, the status rewrite, the
// merge and the format update leave it as it is, and the backup and the
// synchronisation never put it over a whole copy.
TEST_F(FooterCut, ANulAnywhereMakesTheFileWholeToNoReader)
{
    const QByteArray whole = thirtyPayments();
    const int footer = lineOf(whole, "#@#") + 1;
    QByteArray inHeader = whole;
    inHeader[whole.indexOf('\n') + 2] = '\0';
    QByteArray inRow = whole;
    inRow[whole.indexOf("Work")] = '\0';
    QByteArray inFlag = whole;
    inFlag[whole.size() - 3] = '\0';
    const struct {
        const char* where;
        QByteArray bytes;
    } cases[] = {
        {"a NUL in a header line", inHeader},
        {"a NUL in a session line", inRow},
        {"NUL bytes over footer lines 10 to 20", zeroed(whole, footer + 9, footer + 19)},
        {"NUL bytes over the first payments", zeroed(whole, footer + 36, footer + 40)},
        {"a NUL in the changed flag", inFlag},
    };
    for (const auto& c : cases) {
        const std::string at = c.where;
        ASSERT_EQ(c.bytes.size(), whole.size()) << at;
        testsupport::writeFile(path(), c.bytes);
        EXPECT_EQ(projectfile::readsWhole(path()), false) << at;
        projectfile::ReadInfo info;
        projectfile::readProjectFile(path(), {}, &info);
        EXPECT_TRUE(info.cutShort && !info.complete && info.olderFooterLines == 0) << at;
        const Seen s = seen();
        EXPECT_EQ(s.annual, reports::kNotTextNote) << at;
        EXPECT_TRUE(s.overview.startsWith(reports::kNotTextNote)) << at << ": " << s.overview.toStdString();
        EXPECT_FALSE(s.summary) << at;
        EXPECT_FALSE(s.listed) << at;
        EXPECT_FALSE(s.opened) << at;
        EXPECT_EQ(s.notices, QStringList{path()}) << at;
        EXPECT_FALSE(summaryExport::readSummaryRow(path(), kName).isProject) << at;
        EXPECT_EQ(statusRewrite::rewriteStatus(path(), "Completed", "2026-03-11", nullptr, platform::FileTime::Now),
                  statusRewrite::Result::NoFooter)
            << at;
        EXPECT_FALSE(mergeOtherInto(kName, data).merged) << at;
        fakeServices().takeMessages();
        QFile::remove(platform::child(data, "Lumen - Other"));
        QFile::remove(platform::child(data, projectfile::kDataFormatMarkerName));
        const dataUpdate::Result r = dataUpdate::updateFolder(data);
        EXPECT_EQ(r.cutShort, QStringList{kName}) << at;
        EXPECT_EQ(testsupport::readFile(path()), c.bytes) << at;

        // A synchronisation with a stick holding the project whole, after a
        // run that left both alike: the damage is no change of the user's.
        const QString stick = testsupport::makeTempFolder("stick") + "/Hourvane Projects";
        testsupport::writeFile(path(), whole);
        testsupport::writeFile(platform::child(stick, kName), whole);
        ASSERT_TRUE(folderSync::synchronize(data, stick).failed.isEmpty()) << at;
        testsupport::writeFile(path(), c.bytes);
        ASSERT_TRUE(platform::setModified(path(), platform::itemInfo(path()).modified + 60'000)) << at;
        const folderSync::Report report = folderSync::synchronize(data, stick);
        EXPECT_EQ(testsupport::readFile(platform::child(stick, kName)), whole) << at;
        EXPECT_EQ(testsupport::readFile(path()), c.bytes) << at;
        EXPECT_EQ(report.cutLeft.size(), 1) << at;
        fakeServices().takeMessages();
    }
}
