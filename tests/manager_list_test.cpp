// The manager's project list, status rewriting and summary: plain functions
// over fixture data folders, and the window's list built from them.

#include "FakeServices.h"
#include "TestSupport.h"

#include "manager/ProjectCreation.h"
#include "manager/ProjectList.h"
#include "manager/ProjectSummary.h"
#include "manager/StatusRewrite.h"
#include "manager/projclientmanager.h"

#include "projectfile/ProjectFileFormat.h"
#include "projectwindow/controls/AutoButton.h"
#include "projectwindow/controls/FileLister.h"
#include "settings/Globals.h"

#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Windows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <gtest/gtest.h>

// Drives the project manager's list, its status rewriting and its summary against real files in a
// temporary data folder. Helpers turn a Fixture into project lines and write them out; a test then
// either calls the plain functions on those files or opens the window and reads its list cells and
// labels. The fixture class points the program's data folder at the temporary one and records each
// status change the rewriting announces, so a test can check both the file's text and what was
// reported. Files, preferences and client data are set before the window is opened, because the
// tests read its list straight after opening, with no reload.
FakeServices& fakeServices();

using namespace projectList;

namespace {

// Values of one project file that the tests vary. The defaults describe an "In Progress" project
// with two sessions, so a test names just the fields it cares about.
struct Fixture {
    QString status = QStringLiteral("In Progress");
    QString statusDate = QStringLiteral("2026-12-01");
    QString invoice;
    QString dueDate;
    // Written to the footer as given, not worked out from the sessions. The summary test expects
    // this very text back.
    QString balance = QStringLiteral("120.00");
    QString credit = QStringLiteral("10.00");
    QString discount = QStringLiteral("5.00");
    // Each session is worth 60.00, so the default of 2 gives the sessions total of 120.00 that the
    // summary test expects. Larger counts make the file longer, which the size limit test relies
    // on.
    int sessions = 2;
};

// Goes through the project writer instead of spelling out the text, so the tests follow the real
// layout. They depend on three points of it: the rate is the first line, the status follows the
// lone "#@#", and the status date follows the status.
QStringList projectLines(const Fixture& f)
{
    projectfile::ProjectData d;
    d.rate = QStringLiteral("60.00");
    d.status = f.status;
    d.statusDate = f.statusDate;
    d.invoiceNumber = f.invoice;
    d.dueDate = f.dueDate;
    d.balance = f.balance;
    d.credit = f.credit;
    d.discount = f.discount;
    for (int i = 0; i < f.sessions; ++i) {
        // Starts from an empty row made for the session columns and then replaces its cells, so
        // the 13 texts below have to stay in the column order of the project format.
        projectfile::Row r = projectfile::emptyRow(projectfile::kSessionColumns);
        r.cells = {"2026-12-01", "9:00 AM", "10:00 AM", "0", "60", "60.00", "60.00",
                   QStringLiteral("Work %1").arg(i), "60", "notbilled", "", "", ""};
        d.sessions << r;
    }
    return projectfile::writeProjectLines(d);
}

// Returns the path it wrote, for later reading. An existing file of that name is replaced, which
// the status table test uses to run each case on one path. A failed write is recorded as a test
// failure but does not stop the test.
QString writeProject(const QString& folder, const QString& name, const Fixture& f = Fixture())
{
    const QString path = platform::child(folder, name);
    EXPECT_TRUE(platform::writeLines(path, projectLines(f)));
    return path;
}

// Counts back from the fixed day 2026-12-13, the same day the explicit OverdueRule below uses. For
// example, daysBack(30) is 2026-11-13 and daysBack(31) is 2026-11-12.
QString daysBack(int days) { return platform::sqlDate(QDate(2026, 12, 13).addDays(-days)); }

// The status line of a file (the line after "#@#").
QString statusLineOf(const QString& path)
{
    const QStringList lines = platform::readLines(path);
    // Takes the first "#@#" in the file, so this helper suits files whose header holds no such
    // value. The test with a rate of "#@#" finds its status line with endOfRowsIndex instead.
    const qsizetype at = lines.indexOf(QStringLiteral("#@#"));
    // The second check covers a file that ends right at "#@#"; both that and a file without the
    // mark give an empty string instead of an index out of range.
    return at >= 0 && at + 1 < lines.size() ? lines[at + 1] : QString();
}

// Column 0 holds the project name, so the result is the order of the rows as shown, after sorting
// and filtering.
QStringList names(const projclientmanager* m)
{
    QStringList out;
    for (int r = 0; r < m->ListBox1->ListCount(); ++r)
        out << m->ListBox1->Cell(r, 0);
    return out;
}

// Gives each test its own data folder and a record of the announced status changes. The hook it
// installs points back into the test object, so setting up and taking down belong together.
class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder's name holds "Logo" on purpose: the search test looks for "logo" and would
        // find every project if the path were searched too.
        folder = testsupport::makeTempFolder(QStringLiteral("Projects-Logo"));
        PrefsModule::gDataFolder = folder;
        // The lambda keeps a pointer to this test object. It collects the changes in the order
        // they are announced, which the overdue test compares with the order of the files.
        statusRewrite::beforeProjectRewrite = [this](const statusRewrite::StatusChange& c) {
            reported << c;
        };
    }
    // The hook is global and outlives the test object; left in place, the next rewrite would write
    // into a destroyed list.
    void TearDown() override { statusRewrite::beforeProjectRewrite = nullptr; }

    projclientmanager* openManager() { return platform::single<projclientmanager>(); }
    // The overdue rule on at 30 days, and a project whose invoice is older.
    static Fixture lateWithTheOverdueRuleOn()
    {
        PrefsModule::gSetOverdue = true;
        PrefsModule::gOverdueInterval = 30;
        Fixture late;
        late.status = QStringLiteral("Invoice Sent");
        late.statusDate = daysBack(31);
        return late;
    }

    QString folder;
    // Holds rewrites from every source, those the overdue rule makes on opening as well as those a
    // test asks for. An empty list therefore also proves that opening the window changed no file.
    QList<statusRewrite::StatusChange> reported;
};

} // namespace

// ---- listing ------------------------------------------------------------------

TEST_F(ManagerTest, ListingSkipsHiddenFilesFoldersAndSideFiles)
{
    writeProject(folder, QStringLiteral("beta - Site"));
    writeProject(folder, QStringLiteral("Acme - Logo"));
    writeProject(folder, QStringLiteral(".Hidden - Old"));
    QDir(folder).mkdir(QStringLiteral("Sub - Folder"));
    for (const char* side :
         {"StatusList", "Hourvane Client Data", "Hourvane Project History", "RecentProjects", "sessionCategories"})
        testsupport::writeFile(platform::child(folder, QString::fromLatin1(side)), "x\n");

    const std::vector<ListedFile> files = listProjectFiles(folder);
    // Stops the test here on a wrong count, since the lines below index into the vector.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, "Acme - Logo"); // letter case ignored in the order
    EXPECT_EQ(files[1].name, "beta - Site");
    EXPECT_EQ(files[0].path, QDir::toNativeSeparators(platform::child(folder, "Acme - Logo")));

    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(listProjectFiles(platform::child(folder, "missing")).empty());
}

// Each status is matched without regard to letter case and gives a rank, as text, and a picture
// name. An empty status counts as Begun, while a status that matches no name gets neither rank nor
// picture.
TEST_F(ManagerTest, RowsTakeStatusInvoiceAndDatesFromTheFile)
{
    struct Case {
        const char* status;
        const char* rank;
        const char* picture;
    } cases[] = {
        {"", "0", "BegunPic"},           {"Begun", "0", "BegunPic"},
        {"in progress", "1", "iconFrMorlexTiny18"}, {"On Hold", "2", "pause_button20"},
        {"Invoice Sent", "3", "emailRound22"},  {"Overdue", "4", "warning18"},
        {"paid", "5", "dollarsign20"},      {"Completed", "6", "completeProj20"},
        {"Billed Long Ago", "", ""},
    };
    ListOptions options;
    for (const Case& c : cases) {
        Fixture f;
        f.status = QString::fromLatin1(c.status);
        // The invoice number is text throughout: "00042" has to keep its leading zeros in the row.
        f.invoice = QStringLiteral("00042");
        // Written in the long form and expected as "2026-12-24" in the row, a form whose text
        // order is also the order of the dates.
        f.dueDate = QStringLiteral("Dec 24, 2026");
        const QString path = writeProject(folder, QStringLiteral("Acme - Logo"), f);
        const ProjectRow row = makeProjectRow({QStringLiteral("Acme - Logo"), path}, options);
        EXPECT_EQ(row.rank, c.rank) << c.status;
        EXPECT_EQ(row.picture, c.picture) << c.status;
        EXPECT_EQ(row.invoice, "00042");
        EXPECT_EQ(row.dueDate, "2026-12-24");
        EXPECT_EQ(row.statusDate, "2026-12-01");
    }
    // Renamed statuses are read by their current names; a name still unset
    // takes its default.
    Globals::gPaidString = QStringLiteral("Settled");
    EXPECT_EQ(statusRank(QStringLiteral("settled"), StatusNames::current()), Paid);
    EXPECT_EQ(statusRank(QStringLiteral("Begun"), StatusNames::current()), Begun);
    // Once "Paid" is renamed to "Settled", the old word is an unknown status. This is why files
    // must be rewritten when a status name changes.
    EXPECT_EQ(statusRank(QStringLiteral("Paid"), StatusNames::current()), NoRank);
}

TEST_F(ManagerTest, DamagedAndMissingFilesKeepNameAndPathAndTheOthersAreListed)
{
    writeProject(folder, QStringLiteral("Acme - Logo"));
    testsupport::writeFile(platform::child(folder, "Bad - File"), "no footer here\nnor here");
    // The footer here has a single line after "#@#". Although that line says "Paid", which would
    // be rank 5, the row gets rank 0: a footer that is too short is not used in part.
    testsupport::writeFile(platform::child(folder, "Short - File"), "1\n2\n3\n#@#\nPaid");
    QFile::link(platform::child(folder, "nowhere"), platform::child(folder, "Link - Gone"));

    const std::vector<ProjectRow> rows = buildProjectList([&] {
        ListOptions o;
        o.dataFolder = folder;
        return o;
    }());
    // A link that leads nowhere is no project file: not listed.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "Acme - Logo");
    // Rank 1 stands ahead of the two rows of rank 0, so buildProjectList returns the rows in name
    // order. The order by status is seen in the window's list.
    EXPECT_EQ(rows[0].rank, "1");
    EXPECT_EQ(rows[1].name, "Bad - File"); // no "#@#": empty lines, so Begun
    EXPECT_EQ(rows[1].rank, "0");
    EXPECT_TRUE(rows[1].invoice.isEmpty());
    EXPECT_EQ(rows[2].rank, "0"); // a footer cut short reads as empty lines
    EXPECT_TRUE(rows[2].dueDate.isEmpty());

    // A file that goes after the listing cannot be read: name and path only.
    const ProjectRow gone = makeProjectRow({"Gone - File", platform::child(folder, "Gone - File")}, ListOptions());
    // The read flag and the empty rank tell an unreadable file from a damaged one, which is read
    // and gets rank "0".
    EXPECT_FALSE(gone.read);
    EXPECT_TRUE(gone.rank.isEmpty());
    EXPECT_EQ(gone.path, platform::child(folder, "Gone - File"));
}

// ---- overdue -------------------------------------------------------------------

TEST(ManagerOverdue, RuleCountsWholeDaysAndOnlyDates)
{
    const StatusNames n = StatusNames::defaults();
    const OverdueRule rule{true, 30, QDate(2026, 12, 13)};
    struct Case {
        const char* status;
        QString date;
        bool overdue;
    } cases[] = {
        {"Invoice Sent", daysBack(29), false}, {"Invoice Sent", daysBack(30), false},
        {"invoice sent", daysBack(31), true},  {"Invoice Sent", "Date Not Set", false},
        {"Invoice Sent", "", false},           {"Overdue", daysBack(90), false},
        {"Paid", daysBack(90), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isOverdue(QString::fromLatin1(c.status), c.date, n, rule), c.overdue)
            << c.status << " " << c.date.toStdString();
    // With the rule switched off, even 90 days does not count.
    EXPECT_FALSE(isOverdue("Invoice Sent", daysBack(90), n, OverdueRule{false, 30, QDate(2026, 12, 13)}));
}

// Opening the window is enough to apply the rule. Of three projects with a sent invoice, the two
// at 31 days are rewritten and the one at 29 days is left, and the changes are announced in name
// order.
TEST_F(ManagerTest, OverdueRuleRewritesEachLateProjectOnce)
{
    const Fixture late = lateWithTheOverdueRuleOn();
    Fixture recent = late;
    recent.statusDate = daysBack(29);
    const QString a = writeProject(folder, QStringLiteral("Acme - Logo"), late);
    const QString b = writeProject(folder, QStringLiteral("Beta - Site"), recent);
    const QString c = writeProject(folder, QStringLiteral("Core - App"), late);

    projclientmanager* m = openManager();
    ASSERT_EQ(reported.size(), 2);
    // The separators are made alike before comparing, because the listing gives paths in the
    // platform's own form.
    EXPECT_EQ(QDir::fromNativeSeparators(reported[0].path), a);
    EXPECT_EQ(QDir::fromNativeSeparators(reported[1].path), c);
    EXPECT_EQ(reported[0].status, "Overdue");
    EXPECT_TRUE(reported[0].statusDate.isEmpty()); // the date stays
    EXPECT_EQ(statusLineOf(a), "Overdue");
    EXPECT_EQ(statusLineOf(b), "Invoice Sent");
    EXPECT_EQ(statusLineOf(c), "Overdue");
    // The status date is the second line after "#@#". It has to stay the old date, since it tells
    // when the invoice went out, not when the rule noticed it.
    EXPECT_EQ(platform::readLines(a).at(platform::readLines(a).indexOf("#@#") + 2), daysBack(31));

    // Status order: Beta (3) first, then the two overdue ones (4).
    EXPECT_EQ(names(m), (QStringList{"Beta - Site", "Acme - Logo", "Core - App"}));
    EXPECT_EQ(m->ListBox1->Cell(1, 2), "4");
    EXPECT_EQ(m->ListBox1->SelCount(), 1); // only a marked row is selected

    // A reload applies the rule again. It finds nothing to do because isOverdue answers false for
    // a project whose status is already Overdue.
    m->loadList();
    EXPECT_EQ(reported.size(), 2); // already Overdue: not written again
}

// Two kinds of change are told apart by the file's modification time: one made by the overdue rule
// puts the earlier time back, one made by the user does not.
TEST_F(ManagerTest, TheOverdueRuleKeepsTheFilesTimeAndAStatusTheUserSetsRenewsIt)
{
    const Fixture late = lateWithTheOverdueRuleOn();
    const QString plain = writeProject(folder, QStringLiteral("Acme - Logo"), late);
    // A project reached through a link: the file behind it keeps its time.
    const QString elsewhere = testsupport::makeTempFolder(QStringLiteral("elsewhere"));
    const QString behind = writeProject(elsewhere, QStringLiteral("Core - App"), late);
    ASSERT_TRUE(QFile::link(behind, folder + "/Core - App"));
    // A fixed moment in milliseconds, given to both files after they are written and before the
    // window opens. Writing later would replace it and leave nothing to compare.
    const qint64 then = QDateTime(QDate(2026, 11, 2), QTime(8, 15), Qt::UTC).toMSecsSinceEpoch();
    for (const QString& file : {plain, behind})
        ASSERT_TRUE(platform::setModified(file, then));

    projclientmanager* m = openManager();
    for (const QString& file : {plain, behind}) {
        SCOPED_TRACE(qPrintable(file));
        EXPECT_EQ(statusLineOf(file), "Overdue");
        EXPECT_EQ(platform::itemInfo(file).modified, then);
    }

    // The user's own choice is a change: it gets the time it was made.
    ASSERT_EQ(m->ListBox1->Cell(0, 0), "Acme - Logo");
    m->ListBox1->ListIndex(0);
    m->modifyStatus(QStringLiteral("Paid"));
    EXPECT_EQ(statusLineOf(plain), "Paid");
    EXPECT_GT(platform::itemInfo(plain).modified, then);
}

// ---- sorting --------------------------------------------------------------

TEST(ManagerSort, StatusOrderThenPathWithoutLetterCase)
{
    EXPECT_LT(compareByStatus("0", "/z", "1", "/a"), 0);
    EXPECT_GT(compareByStatus("6", "/a", "5", "/z"), 0);
    EXPECT_LT(compareByStatus("3", "/d/acme - x", "3", "/d/Beta - y"), 0);
    EXPECT_EQ(compareByStatus("2", "/d/A - x", "2", "/d/a - X"), 0);
    EXPECT_EQ(compareByStatus("", "/d/a", "0", "/d/a"), 0); // no status sorts with Begun
}

// The stored sort is replaced by status, ascending, when the window opens; from then on the user's
// choice of heading and direction is stored and survives a reload. The direction is 1 for
// ascending and -1 for descending.
TEST_F(ManagerTest, ListOpensSortedByStatusAndKeepsAHeadingSortAcrossReloads)
{
    Fixture paid;
    paid.status = QStringLiteral("Paid");
    paid.invoice = QStringLiteral("00002");
    Fixture begun;
    begun.status = QStringLiteral("Begun");
    begun.invoice = QStringLiteral("00003");
    Fixture unknown;
    // Matches no status name, so its rank is empty and it sorts among the Begun projects by path:
    // Alpha, beta, Mid, and then zed with rank 5.
    unknown.status = QStringLiteral("Someday");
    unknown.invoice = QStringLiteral("00001");
    writeProject(folder, QStringLiteral("zed - Paid"), paid);
    writeProject(folder, QStringLiteral("beta - Begun"), begun);
    writeProject(folder, QStringLiteral("Alpha - Begun"), begun);
    writeProject(folder, QStringLiteral("Mid - Unknown"), unknown);
    // A leftover choice of the invoice column, there to show that opening does not take it over.
    PrefsModule::gSColumnStr = QStringLiteral("3");

    projclientmanager* m = openManager();
    EXPECT_EQ(PrefsModule::gSColumnStr, "2");
    EXPECT_EQ(PrefsModule::gSDirection, 1);
    EXPECT_EQ(names(m), (QStringList{"Alpha - Begun", "beta - Begun", "Mid - Unknown", "zed - Paid"}));

    m->Canvas1_Action(); // descending
    EXPECT_EQ(names(m).first(), "zed - Paid");
    EXPECT_EQ(PrefsModule::gSDirection, -1);

    m->ListBox1->PressHeader(3); // Invoice, ascending
    EXPECT_EQ(PrefsModule::gSColumnStr, "3");
    // The lowest invoice number, 00001, belongs to the project with the unknown status, so the
    // first row shows that the invoice decides and no longer the rank.
    EXPECT_EQ(names(m).first(), "Mid - Unknown");
    m->ListBox1->PressHeader(3); // descending: what is stored is what is shown
    EXPECT_EQ(PrefsModule::gSDirection, -1);
    m->loadList();
    // Two projects share invoice 00003, so the cell is checked and not the name of the first row.
    // The last row, with 00001, is unambiguous.
    EXPECT_EQ(m->ListBox1->Cell(0, 3), "00003");
    EXPECT_EQ(names(m).last(), "Mid - Unknown");
    EXPECT_EQ(m->ListBox1->SortedColumn(), 3);
}

// The mark goes in front of the name of the row whose file is the default project. Only one row
// takes it, even where another name differs in letter case alone, and the rows here have no path,
// so the match is by name.
TEST_F(ManagerTest, DefaultProjectIsMarkedOnce)
{
    std::vector<ProjectRow> rows(3);
    rows[0].name = "Acme - Logo";
    rows[1].name = "Beta - Site";
    rows[2].name = "beta - site";
    EXPECT_EQ(markDefaultProject(rows, folder + "/Beta - Site", "Acme - Logo"), 1);
    EXPECT_EQ(rows[1].name, kDefaultMark + "Beta - Site");
    EXPECT_EQ(rows[0].name, "Acme - Logo");
    EXPECT_EQ(rows[2].name, "beta - site");

    std::vector<ProjectRow> again(1);
    again[0].name = "Acme - Logo";
    EXPECT_EQ(markDefaultProject(again, folder + "/Gone - File", "Acme - Logo"), 0);
    std::vector<ProjectRow> none(1);
    none[0].name = "Acme - Logo";
    // An empty default path gives -1, which is distinct from the 0 for a default project that is
    // not in the list.
    EXPECT_EQ(markDefaultProject(none, QString(), "Acme - Logo"), -1);
    // The mark is taken off first and the name is cut at the first " - ", so further dashes stay
    // with the project part and the client is still found for a marked row.
    EXPECT_EQ(clientPart(kDefaultMark + "Acme - Logo - v2"), "Acme");
}

// ---- status rewriting -------------------------------------------------------

TEST_F(ManagerTest, RewriteChangesOnlyTheStatusLineAndReportsTheFile)
{
    Fixture f;
    f.sessions = 5;
    const QString path = writeProject(folder, QStringLiteral("Acme - Logo"), f);
    const QStringList before = platform::readLines(path);

    EXPECT_EQ(statusRewrite::rewriteStatus(path, QStringLiteral("Paid")), statusRewrite::Result::Rewritten);
    const QStringList after = platform::readLines(path);
    ASSERT_EQ(after.size(), before.size());
    const qsizetype at = before.indexOf("#@#") + 1;
    for (qsizetype i = 0; i < before.size(); ++i)
        if (i != at)
            EXPECT_EQ(after[i], before[i]) << i;
    EXPECT_EQ(after[at], "Paid");
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported[0].path, path);
    EXPECT_EQ(reported[0].status, "Paid");

    // A file without "#@#" and a missing file are left alone.
    const QString foreign = platform::child(folder, "Foreign - Text");
    testsupport::writeFile(foreign, "just text\r\nmore\r\n");
    EXPECT_EQ(statusRewrite::rewriteStatus(foreign, "Paid"), statusRewrite::Result::NoFooter);
    // Compared as bytes, so that a rewrite which merely turned the "\r\n" line ends into "\n"
    // would be noticed too.
    EXPECT_EQ(testsupport::readFile(foreign), QByteArray("just text\r\nmore\r\n"));
    EXPECT_EQ(statusRewrite::rewriteStatus(platform::child(folder, "Gone - X"), "Paid"),
              statusRewrite::Result::Missing);
    // The count is still 1: neither the file without a footer nor the missing one was announced.
    EXPECT_EQ(reported.size(), 1);
}

TEST_F(ManagerTest, AHeaderValueLikeTheEndOfRowsIsNoFooter)
{
    // A rate typed as "#@#" stands on the first line; the rows end at the
    // first lone "#@#" after the header, where the project reader ends them.
    Fixture f;
    f.invoice = QStringLiteral("INV-7");
    QStringList lines = projectLines(f);
    // The first line is the rate. Taking this "#@#" for the end of the rows would make the second
    // line the status, and a rewrite would overwrite a header value.
    lines[0] = QStringLiteral("#@#");
    const QString path = platform::child(folder, "Acme - Rate");
    ASSERT_TRUE(platform::writeLines(path, lines));

    const ProjectSummaryLine line = readProjectSummaryLine(path);
    EXPECT_EQ(line.status, "In Progress");
    EXPECT_EQ(line.invoiceNumber, "INV-7");
    EXPECT_EQ(projectSummary::readProjectSummary(path).balance, "120.00");

    ASSERT_EQ(statusRewrite::rewriteStatus(path, "Paid"), statusRewrite::Result::Rewritten);
    const QStringList after = platform::readLines(path);
    ASSERT_EQ(after.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (i != projectfile::endOfRowsIndex(lines) + 1)
            EXPECT_EQ(after[i], lines[i]) << i;
    // The list's quick reading and the full project reader must agree on where the footer starts;
    // both see the new status, and the rate is still "#@#".
    EXPECT_EQ(readProjectSummaryLine(path).status, "Paid");
    EXPECT_EQ(projectfile::readProjectLines(after, {}).status, "Paid");
    EXPECT_EQ(projectfile::readProjectLines(after, {}).rate, "#@#");
}

// renameStatus looks up the file's status among the previous names and writes the current name for
// the same status. Here "Invoice Sent" becomes "Billed", also where the file has it in small
// letters, and a status whose name did not change leaves the file's bytes as they were.
TEST_F(ManagerTest, RenamingCarriesNewNamesAndLeavesUnchangedFilesAlone)
{
    projectList::StatusNames previous = StatusNames::defaults();
    projectList::StatusNames current = previous;
    current.names[InvoiceSent] = QStringLiteral("Billed");

    Fixture sent;
    sent.status = QStringLiteral("Invoice Sent");
    Fixture lower;
    lower.status = QStringLiteral("invoice sent");
    Fixture begun;
    begun.status = QStringLiteral("Begun");
    const QString a = writeProject(folder, "A - 1", sent);
    const QString b = writeProject(folder, "B - 2", lower);
    const QString c = writeProject(folder, "C - 3", begun);
    const QByteArray cBytes = testsupport::readFile(c);

    using statusRewrite::Result;
    const QStringList aBefore = platform::readLines(a);
    EXPECT_EQ(statusRewrite::renameStatus(a, previous, current), Result::Rewritten);
    EXPECT_EQ(statusRewrite::renameStatus(b, previous, current), Result::Rewritten);
    EXPECT_EQ(statusRewrite::renameStatus(c, previous, current), Result::Unchanged);
    EXPECT_EQ(statusLineOf(a), "Billed");
    EXPECT_EQ(statusLineOf(b), "Billed");
    // Only the status line: the status date stays the day the invoice went.
    const QStringList aLines = platform::readLines(a);
    ASSERT_EQ(aLines.size(), aBefore.size());
    for (qsizetype i = 0; i < aLines.size(); ++i)
        if (i != aLines.indexOf("#@#") + 1)
            EXPECT_EQ(aLines[i], aBefore[i]) << i;
    EXPECT_EQ(testsupport::readFile(c), cBytes);

    // Accepting the editor with no name changed touches no file.
    const QByteArray aBytes = testsupport::readFile(a);
    // The file's status "Billed" is a known name here, but old and new name are equal, so nothing
    // is written.
    EXPECT_EQ(statusRewrite::renameStatus(a, current, current), Result::Unchanged);
    EXPECT_EQ(testsupport::readFile(a), aBytes);
}

// Setting the old and the current names to the same texts is what accepting unchanged names looks
// like to modifyAllStatuses. The file must stay equal byte for byte, and no change may be
// announced.
TEST_F(ManagerTest, ModifyAllStatusesWithNamesUnchangedKeepsEveryDate)
{
    Fixture f;
    f.status = QStringLiteral("Invoice Sent");
    f.statusDate = daysBack(10);
    const QString a = writeProject(folder, "A - 1", f);
    Globals::gInvoiceSentString = Globals::gOldInvoiceSentString = QStringLiteral("Invoice Sent");
    Globals::gBegunString = Globals::gOldBegunString = QStringLiteral("Begun");
    const QByteArray bytes = testsupport::readFile(a);
    projclientmanager* m = openManager();
    m->modifyAllStatuses();
    EXPECT_EQ(testsupport::readFile(a), bytes);
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(ManagerTest, ModifyStatusWritesEverySelectedRowAndNothingWithoutSelection)
{
    const QString a = writeProject(folder, "A - 1");
    const QString b = writeProject(folder, "B - 2");
    const QString c = writeProject(folder, "C - 3");
    projclientmanager* m = openManager();
    // Clears the selection first, so the next call really runs with no row selected, whatever the
    // window selected on opening.
    m->ListBox1->ListIndex(-1);
    m->modifyStatus("Paid");
    EXPECT_TRUE(reported.isEmpty());
    m->ListBox1->Selected(0, true);
    // Rows 0 and 2 leave a gap on purpose: B lies between them and must keep its status. All three
    // have the same rank, so the rows follow the names.
    m->ListBox1->Selected(2, true);
    m->modifyStatus("Paid");
    EXPECT_EQ(statusLineOf(a), "Paid");
    EXPECT_EQ(statusLineOf(b), "In Progress");
    EXPECT_EQ(statusLineOf(c), "Paid");
}

// One file that cannot be written must not stop the others: A fails and keeps its old bytes, B is
// changed, and the user gets a single message for the whole action.
TEST_F(ManagerTest, AStatusChangeThatCannotBeWrittenIsTold)
{
    Fixture big;
    big.sessions = 40; // larger than the limit below
    const QString a = writeProject(folder, "A - 1", big);
    const QString b = writeProject(folder, "B - 2");
    const QByteArray before = testsupport::readFile(a);
    projclientmanager* m = openManager();
    m->ListBox1->Selected(0, true);
    m->ListBox1->Selected(1, true);
    {
        // Ten bytes less than A's present size, so A cannot be written again in full, while B with
        // its two sessions fits. The limit is held by a local object in its own block, so that it
        // covers just the status change.
        testsupport::FileSizeLimit limit(before.size() - 10);
        m->modifyStatus("Paid");
    }
    EXPECT_EQ(testsupport::readFile(a), before);
    EXPECT_EQ(statusLineOf(b), "Paid");
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_EQ(fakeServices().messages[0],
              "The status of these projects could not be changed; their files are as they were.");

    // The renaming of the status names, and the status from the contextual
    // menu, tell the same way.
    projectList::StatusNames previous = StatusNames::defaults();
    // Passed on while it still holds the default names. The same variable is then altered and
    // handed over as the current names, so InProgress is the one status that differs.
    projectCreation::setPreviousStatusNames(previous);
    previous.names[InProgress] = QStringLiteral("Working");
    projectCreation::setCurrentStatusNames(previous);
    {
        testsupport::FileSizeLimit limit(before.size() - 10);
        m->modifyAllStatuses();
        // Row 0 is still A: its file kept "In Progress", while B became Paid and sorts after it.
        m->applyContextStatus(0, "Completed");
    }
    EXPECT_EQ(testsupport::readFile(a), before);
    // One message from modifyStatus, one from the renaming and one from the contextual menu make
    // three.
    EXPECT_EQ(fakeServices().messages.size(), 3);
}

// Row 0 is selected but row 1 is clicked. The status goes to the clicked row, and the selected
// project keeps its own.
TEST_F(ManagerTest, ContextStatusActsOnTheClickedRow)
{
    const QString a = writeProject(folder, "A - 1");
    const QString b = writeProject(folder, "B - 2");
    projclientmanager* m = openManager();
    m->ListBox1->ListIndex(0);
    m->applyContextStatus(1, "On Hold");
    EXPECT_EQ(statusLineOf(a), "In Progress");
    EXPECT_EQ(statusLineOf(b), "On Hold");
    EXPECT_EQ(m->ListBox1->Cell(1, 2), "2"); // reloaded, and sorted by status
}

// ---- summary ---------------------------------------------------------------------

TEST_F(ManagerTest, SummaryReadsFooterValuesAndKeyedTotals)
{
    Fixture f;
    f.statusDate = "2026-11-30";
    QStringList lines = projectLines(f);
    const qsizetype payments = lines.indexOf(QRegularExpression("^\\*PaymentTotal\t.*"));
    // indexOf gives -1 when no line matches, and removeAt and insert below need a valid index.
    ASSERT_GE(payments, 0);
    lines.removeAt(payments);                                   // missing key
    lines.insert(payments, QStringLiteral("*GrandTotal\t999.99")); // the later line wins
    lines.replace(lines.indexOf(QRegularExpression("^\\*ExpensesTotal\t.*")),
                  QStringLiteral("*expensestotal\t25.50\tignored")); // small letters
    const QString path = platform::child(folder, "A - 1");
    ASSERT_TRUE(platform::writeLines(path, lines));

    const projectSummary::Summary s = projectSummary::readProjectSummary(path);
    ASSERT_TRUE(s.read && s.hasFooter);
    EXPECT_EQ(s.statusDate, "2026-11-30");
    EXPECT_EQ(s.balance, "120.00");
    EXPECT_EQ(s.credit, "10.00");
    EXPECT_EQ(s.discount, "5.00");
    // Two sessions at 60.00 each. It happens to equal the balance, which is a separate footer
    // value.
    EXPECT_EQ(s.sessions, "120.00");
    EXPECT_EQ(s.expenses, "25.50");
    EXPECT_EQ(s.grandTotal, "999.99");
    EXPECT_EQ(s.payments, "");
}

// The panel is filled when the selection changes. It takes the amounts from the selected file and
// the client from the part of the project name before " - ", which is looked up in the client
// data.
TEST_F(ManagerTest, SummaryPanelFollowsTheSelectionAndEmptiesForAGoneFile)
{
    Fixture f;
    f.balance = "77.00";
    const QString a = writeProject(folder, "Acme - Logo", f);
    writeProject(folder, "Beta - Site");
    PrefsModule::clientClassData = {ClientClass{}};
    PrefsModule::clientClassData[0].ClientName = "Ann Smith";
    PrefsModule::clientClassData[0].ClientCompany = "Acme";
    PrefsModule::clientClassData[0].ClientEmail = "ann@acme.test";
    // The count is kept apart from the list of clients, so the two have to be set together.
    PrefsModule::clientCount = 1;
    projclientmanager* m = openManager();
    EXPECT_EQ(m->StaticText43->text(), "--/--/--");

    m->ListBox1->ListIndex(0);
    EXPECT_EQ(m->StaticText31->text(), "77.00");
    EXPECT_EQ(m->clientNameText->text(), "Ann Smith");
    EXPECT_EQ(m->statuscanvas->property("pictureName").toString(), "iconFrMorlex38_2");
    EXPECT_EQ(Globals::gProjectFile, a);

    m->ListBox1->ListIndex(1);
    EXPECT_EQ(m->StaticText31->text(), "120.00");
    EXPECT_TRUE(m->clientNameText->text().isEmpty()); // no client "Beta": nobody shown

    m->ListBox1->ListIndex(0);
    QFile::remove(a);
    // The selection moves away and back so that the panel reads the file again. The row is still
    // listed after the file is gone, and the panel then shows its empty values instead of the
    // 77.00 from before.
    m->ListBox1->ListIndex(1);
    m->ListBox1->ListIndex(0);
    EXPECT_EQ(m->StaticText31->text(), "0.00");
    EXPECT_EQ(m->StaticText43->text(), "--/--/--");

    m->ListBox1->ListIndex(-1);
    EXPECT_EQ(m->statuscanvas->property("pictureName").toString(), "GetInfo");
}

// ---- filter and search ----------------------------------------------------------

TEST_F(ManagerTest, SearchMatchesTheProjectNameNotTheFolder)
{
    writeProject(folder, "Acme - Logo");
    writeProject(folder, "Beta - Site");
    projclientmanager* m = openManager();
    m->searchField->setText("logo"); // the data folder's name holds "Logo" too
    // isVisibleTo asks whether the button would show if the window did, so the check works without
    // the window being on screen.
    EXPECT_TRUE(m->searchclear->isVisibleTo(m));
    // The list is filtered on the Return key; typing alone brings up the clear button. Clearing
    // then brings back all the projects and hides the button again.
    m->searchField_KeyDown(platform::ListBox::KeyReturn);
    EXPECT_EQ(names(m), QStringList{"Acme - Logo"});
    m->searchclear_MouseUp();
    EXPECT_EQ(m->ListBox1->ListCount(), 2);
    EXPECT_FALSE(m->searchclear->isVisibleTo(m));
}

// Choosing a client keeps the projects whose client part is that client's name without regard to
// letter case, so "acme - Site" stays with "Acme". Taking the choice back restores all three
// projects and empties the contact fields.
TEST_F(ManagerTest, ClientFilterKeepsThatClientsProjects)
{
    writeProject(folder, "Acme - Logo");
    writeProject(folder, "acme - Site");
    writeProject(folder, "Beta - Site");
    PrefsModule::clientClassData = {ClientClass{}, ClientClass{}};
    PrefsModule::clientClassData[0].ClientCompany = "Acme";
    PrefsModule::clientClassData[0].ClientPhone = "555";
    // This client has a name but no company, unlike the first, which has just a company.
    PrefsModule::clientClassData[1].ClientName = "Beta";
    PrefsModule::clientCount = 2;
    projclientmanager* m = openManager();
    m->cList->AddRow(QStringList{"Acme", "0"});
    m->cList->AddRow(QStringList{"Beta", "1"});
    m->cList->ListIndex(0);
    EXPECT_EQ(names(m), (QStringList{"Acme - Logo", "acme - Site"}));
    EXPECT_EQ(m->clientPhoneText->text(), "555");
    m->cList->ListIndex(-1);
    EXPECT_EQ(m->ListBox1->ListCount(), 3);
    EXPECT_TRUE(m->clientPhoneText->text().isEmpty());
}

// An address without a scheme gets "mailto:" in front; one that already has it, in whatever letter
// case, is opened without a second one.
TEST_F(ManagerTest, MailLinkAddsMailtoOnce)
{
    projclientmanager* m = openManager();
    m->clientMailText->setText("ann@acme.test");
    m->clientMailText_MouseUp();
    m->clientMailText->setText("MAILTO:bob@beta.test");
    m->clientMailText_MouseUp();
    ASSERT_EQ(fakeServices().openedUrls.size(), 2);
    EXPECT_EQ(fakeServices().openedUrls[0].toString(), "mailto:ann@acme.test");
    // Lowered before comparing, so the test does not depend on how the letters of the scheme are
    // kept.
    EXPECT_EQ(fakeServices().openedUrls[1].toString().toLower(), "mailto:bob@beta.test");
}
