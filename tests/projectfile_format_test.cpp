// The project data file: exact layout, round trip, the per-line reading
// rules, damaged and foreign files, and values holding separators.

#include "TestSupport.h"

#include "manager/ProjectList.h"
#include "manager/ProjectSummary.h"
#include "manager/StatusRewrite.h"
#include "projectfile/FileValues.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectValues.h"

#include "platform/Files.h"
#include "platform/Text.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

using namespace projectfile;

namespace {

// Resolves test data against the folder of this source file as the compiler recorded it in
// __FILE__, so the tests don't depend on the working directory as long as that path is absolute.
// The sources and their data folder have to be present where the tests run.
QString fixture(const QString& name)
{
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("data/projectfile/") + name);
}

// Pins today's date. A status line that is missing or empty falls back to this day, so the
// expected 2026-12-13 in the tests below holds whenever they run.
ReadOptions testOptions()
{
    ReadOptions o;
    o.today = QDate(2026, 12, 13);
    return o;
}

// Builds a session row as the window would hold it. The one minutes text goes into both the Time
// and the Minutes cell, and the billed flag sets the word and the check box together; a test that
// needs the two to disagree changes a cell afterwards.
Row sessionRow(const QString& date, const QString& start, const QString& end,
               const QString& minutes, const QString& description, const QString& notes,
               const QString& pause, bool billed, const QString& rate, const QString& amount,
               const QString& category)
{
    Row r = emptyRow(kSessionColumns);
    r.cells[sessionCol::Date] = date;
    r.cells[sessionCol::Start] = start;
    r.cells[sessionCol::End] = end;
    r.cells[sessionCol::Pause] = pause;
    r.cells[sessionCol::Time] = minutes;
    r.cells[sessionCol::Rate] = rate;
    r.cells[sessionCol::Amount] = amount;
    r.cells[sessionCol::Description] = description;
    r.cells[sessionCol::Minutes] = minutes;
    r.cells[sessionCol::Billed] = billed ? "billed" : "notbilled";
    r.cells[sessionCol::Notes] = notes;
    r.cells[sessionCol::Category] = category;
    r.checked = billed;
    return r;
}

// Serves expenses, flat rates and payments alike, since the three kinds share the itemCol
// positions and differ in their column count. Tax and Total stay as emptyRow leaves them, so a
// caller that wants them in its totals or comparisons has to fill them in.
Row itemRow(int columns, const QString& date, const QString& description, const QString& amount,
            const QString& percent, bool billed)
{
    Row r = emptyRow(columns);
    r.cells[itemCol::Date] = date;
    r.cells[itemCol::Description] = description;
    r.cells[itemCol::Amount] = amount;
    r.cells[itemCol::TaxPercent] = percent; // payments: ""
    r.cells[itemCol::Billed] = billed ? "billed" : "notbilled";
    r.checked = billed;
    return r;
}

// The values behind the golden file empty_project. Fields not set here keep the defaults of
// ProjectData, so a changed default that reaches the file shows up as a difference from that
// golden file.
ProjectData emptyProject()
{
    ProjectData d;
    d.rate = "50.00";
    d.status = "In Progress";
    d.statusDate = "2026-12-13";
    d.taxRate = "0.0";
    d.windowLeft = "100";
    d.windowTop = "80";
    d.windowWidth = "935";
    d.windowHeight = "597";
    d.balance = "0.00";
    d.begunDate = QDate(2026, 12, 13);
    d.travelDistance = "0";
    d.travelRate = "0.00";
    d.travelAmount = "0.00";
    return d;
}

// The values behind the golden file full_project. Each kind of row has billed and unbilled
// entries, and items also have negative amounts, so that totals, signs and flags are all
// exercised. The amounts agree with each other: 90 minutes at 60.00 an hour is 90.00, and 45
// minutes at 80.00 is 60.00. Changing one value here means changing the golden file and the totals
// expected below.
ProjectData fullProject()
{
    ProjectData d;
    d.rate = "60.00";
    d.sessions << sessionRow("2026-12-01", "9:00 AM", "10:30 AM", "90", "Design review",
                             "Call client*#^Send notes", "0", false, "60.00", "90.00", "Design")
               << sessionRow("2026-12-02", "1:00 PM", "3:00 PM", "120", "Coding #12", "", "0",
                             true, "60.00", "120.00", "")
               << sessionRow("2026-12-03", "4:00 PM", "5:00 PM", "45", "Call", "", "15", false,
                             "80.00", "60.00", "Support");
    Row taxi = itemRow(kExpenseColumns, "2026-12-01", "Taxi", "12.50", "10", false);
    taxi.cells[itemCol::Tax] = "1.25";
    taxi.cells[itemCol::Total] = "13.75";
    Row refund = itemRow(kExpenseColumns, "2026-12-02", "Refund", "-20.00", "0", true);
    refund.cells[itemCol::Tax] = "0.00";
    refund.cells[itemCol::Total] = "-20.00";
    d.expenses << taxi << refund;
    Row logo = itemRow(kFlatRateColumns, "2026-12-05", "Logo", "200.00", "0", false);
    logo.cells[itemCol::Tax] = "0.00";
    logo.cells[itemCol::Total] = "200.00";
    Row discount = itemRow(kFlatRateColumns, "2026-12-06", "Discount", "-50.00", "0", true);
    discount.cells[itemCol::Tax] = "0.00";
    discount.cells[itemCol::Total] = "-50.00";
    d.flatRates << logo << discount;
    d.payments << itemRow(kPaymentColumns, "2026-12-07", "Deposit", "100.00", "", false)
               << itemRow(kPaymentColumns, "2026-12-08", "Old", "-5.00", "", true);
    d.status = "Invoice Sent";
    d.statusDate = "2026-12-10";
    d.taxRate = "10";
    d.showTaxes = true;
    d.currency = "EUR";
    d.windowLeft = "120";
    d.windowTop = "90";
    d.windowWidth = "1000";
    d.windowHeight = "650";
    d.pageSetup = "a=1\nb=2";
    d.useInvoiceNumber = true;
    d.invoiceNumber = "INV-0042";
    d.orderNumber = "PO-7";
    d.balance = "10.00";
    d.message = "Thanks\nSee you";
    d.credit = "0.00";
    d.discount = "5.00";
    d.sentDate = QDate(2026, 12, 10);
    d.begunDate = QDate(2026, 12, 1);
    d.travelDistance = "10";
    d.travelRate = "0.50";
    d.travelAmount = "5.00";
    d.notes = "Line one\nLine two";
    d.lastPopupIndex = 2;
    d.dueDate = "2027-01-10";
    d.controllerLeft = 300;
    d.controllerTop = 200;
    d.screenIndex = 0;
    d.projectChanged = true;
    return d;
}

// The lines of a minimal valid file with the given rows, footer and tail.
QStringList fileWith(const QStringList& rows, const QStringList& footer31,
                     const QStringList& tail)
{
    // The three header lines are the hourly rate, the total time and the time charges. Rows
    // therefore start at index 3, which the tests rely on when they index into lines.
    QStringList l{"50.00", "0:00", "0.00"};
    l << rows << "#@#" << footer31;
    // Pads a short footer to its 31 lines. The reader finds footer values by position, so one line
    // too few would make the first labelled total count as a footer value and shift all that
    // follows.
    while (l.size() < 3 + rows.size() + 1 + 31)
        l << "";
    l << "*SessionsTotal\t0.00" << "*ExpensesTotal\t0.00" << "*FlatRateTotal\t0.00"
      << "*GrandTotal\t0.00" << "*PaymentTotal\t0.00" << tail;
    return l;
}

} // namespace

TEST(ProjectFileWriter, EmptyProjectMatchesGoldenFile)
{
    const QStringList lines = writeProjectLines(emptyProject());
    // 44 lines are the smallest whole file: 3 header lines, the end-of-rows line, 31 footer lines,
    // 5 labelled totals and 4 closing lines. Each session, expense, flat rate or payment adds one
    // more.
    EXPECT_EQ(lines.size(), 44);
    EXPECT_EQ(lines, platform::readLines(fixture("empty_project")));
}

TEST(ProjectFileWriter, FullProjectMatchesGoldenFile)
{
    const QStringList expected = platform::readLines(fixture("full_project"));
    const QStringList lines = writeProjectLines(fullProject());
    // Stops here when the counts differ, because the loop below indexes both lists. Comparing line
    // by line then names the line that is off instead of printing two whole files.
    ASSERT_EQ(lines.size(), expected.size());
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
}

// Reads each golden file, writes it to a temporary folder and compares the raw bytes, so line ends
// and the end of the file count too, which a comparison of line lists would not notice.
TEST(ProjectFileWriter, RoundTripChangesNoByte)
{
    const QString dir = testsupport::makeTempFolder("roundtrip");
    for (const char* name : {"empty_project", "full_project"}) {
        ReadInfo info;
        const ProjectData d = readProjectFile(fixture(name), testOptions(), &info);
        EXPECT_TRUE(info.opened && info.isProjectFile && info.complete) << name;
        const QString out = dir + "/" + name;
        ASSERT_TRUE(platform::writeLines(out, writeProjectLines(d)));
        EXPECT_EQ(testsupport::readFile(out), testsupport::readFile(fixture(name))) << name;
    }
}

TEST(ProjectFileReader, ReadsEveryValueOfTheFullProject)
{
    const ProjectData d = readProjectFile(fixture("full_project"), testOptions());
    ASSERT_EQ(d.sessions.size(), 3);
    const Row& s = d.sessions[0];
    EXPECT_EQ(s.cells.size(), kSessionColumns);
    EXPECT_EQ(s.cells[sessionCol::Start], "9:00 AM");
    // Time and Minutes are two cells of the row but come from the one minutes field of the line,
    // so both have to show 90.
    EXPECT_EQ(s.cells[sessionCol::Time], "90");
    EXPECT_EQ(s.cells[sessionCol::Minutes], "90");
    EXPECT_EQ(s.cells[sessionCol::Notes], "Call client*#^Send notes");
    EXPECT_EQ(s.cells[sessionCol::Category], "Design");
    EXPECT_FALSE(s.checked);
    EXPECT_TRUE(d.sessions[1].checked);
    EXPECT_EQ(d.sessions[1].cells[sessionCol::Description], "Coding #12");

    ASSERT_EQ(d.expenses.size(), 2);
    EXPECT_EQ(d.expenses[0].cells, (QStringList{"2026-12-01", "Taxi", "12.50", "10", "1.25",
                                                "13.75", "notbilled"}));
    EXPECT_EQ(d.expenses[1].cells[itemCol::Amount], "-20.00");
    EXPECT_TRUE(d.expenses[1].checked);
    ASSERT_EQ(d.flatRates.size(), 2);
    // A flat-rate row has eight cells where an expense has seven; the last one has no place in the
    // line and reads as empty.
    EXPECT_EQ(d.flatRates[1].cells, (QStringList{"2026-12-06", "Discount", "-50.00", "0", "0.00",
                                                 "-50.00", "billed", ""}));
    ASSERT_EQ(d.payments.size(), 2);
    EXPECT_EQ(d.payments[1].cells[itemCol::Amount], "-5.00");

    EXPECT_EQ(d.status, "Invoice Sent");
    EXPECT_EQ(d.statusDate, "2026-12-10");
    EXPECT_TRUE(d.showTaxes);
    EXPECT_EQ(d.pageSetup, "a=1\nb=2");
    EXPECT_EQ(d.message, "Thanks\nSee you");
    EXPECT_EQ(d.notes, "Line one\nLine two");
    EXPECT_EQ(d.sentDate, QDate(2026, 12, 10));
    EXPECT_FALSE(d.overdueDate.isValid());
    EXPECT_EQ(d.begunDate, QDate(2026, 12, 1));
    // fullProject sets no splitter position, so 346 is the default making its way through the
    // file.
    EXPECT_EQ(d.splitterTop, 346);
    // The stored total of the unbilled rows: 165.00 for time, 18.75 for expenses and 200.00 for
    // flat rates, less 100.00 paid and 5.00 discount, plus the balance of 10.00, gives 288.75.
    EXPECT_EQ(d.storedTotals.grandTotal, "288.75");
    EXPECT_EQ(d.controllerLeft, 300);
    EXPECT_EQ(d.controllerTop, 200);
    EXPECT_TRUE(d.projectChanged);
}

// The seconds go only from a text with three parts between colons whose last part starts with two
// plain digits. A single digit, a word, digits of another script or a fourth part leave the text
// as it is. What follows the seconds is kept behind a space, so 14:05:33 without AM or PM becomes
// 14:05 with a trailing space.
TEST(ProjectFileReader, TimeRuleDropsSeconds)
{
    const struct {
        QString stored, read;
    } cases[] = {
        {"9:05:33 AM", "9:05 AM"},  {"9:05 AM", "9:05 AM"}, {"14:05:33", "14:05 "},
        {"12:00:00 PM", "12:00 PM"}, {"", ""},               {"1:2:3:4 PM", "1:2:3:4 PM"},
        {"::", "::"},                {"10:15:tbd", "10:15:tbd"}, {"10:15:tbd PM", "10:15:tbd PM"},
        {"10:15:5 PM", "10:15:5 PM"}, {"1:00:٣٣", "1:00:٣٣"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dropSeconds(c.stored), c.read) << c.stored.toStdString();
    // In a session line, start and end both follow it.
    const Row r = parseSessionLine("2026-01-01#@#9:05:33 AM#@#1:10:59 PM#@#5", QString());
    EXPECT_EQ(r.cells[sessionCol::Start], "9:05 AM");
    EXPECT_EQ(r.cells[sessionCol::End], "1:10 PM");
}

TEST(ProjectFileReader, MinutesAsStoredAndTheProjectsRateForARowWithoutOne)
{
    // The reader keeps a session's minutes as stored, whatever the
    // rounding: opening rounds only what is unbilled.
    for (const char* minutes : {"7", "", "45", "7.9", "1:30"}) {
        // Four fields are enough for a session line. The stored minutes win over the times: the
        // line says 9:00 to 9:07, yet 45 or 1:30 stays as written, and an empty field stays empty
        // instead of being worked out as 7.
        const Row r = parseSessionLine(QStringLiteral("2026-01-01#@#9:00 AM#@#9:07 AM#@#") + minutes, "45.00");
        EXPECT_EQ(r.cells[sessionCol::Time], minutes) << minutes;
        EXPECT_EQ(r.cells[sessionCol::Minutes], minutes) << minutes;
    }
    // Ten fields: no category. An empty rate (or blanks) is the project's,
    // as the window charged it; a rate of its own stays.
    const struct {
        const char *rate, *read;
    } rates[] = {{"", "45.00"}, {"  ", "45.00"}, {"60.00", "60.00"}};
    for (const auto& c : rates) {
        const Row r = parseSessionLine(
            QStringLiteral("2026-01-01#@#a#@#b#@#5#@#d#@#n#@#0#@#Billed#@#%1#@#9.99").arg(c.rate), "45.00");
        EXPECT_EQ(r.cells[sessionCol::Rate], c.read) << c.rate;
        EXPECT_EQ(r.cells[sessionCol::Category], "");
        // For a session the word keeps its stored case while the check box is set without regard
        // to case. Expense rows differ: there the word itself is brought to lower case.
        EXPECT_EQ(r.cells[sessionCol::Billed], "Billed");
        EXPECT_TRUE(r.checked);
        EXPECT_EQ(r.cells[sessionCol::Amount], "9.99");
    }
}

// A session without a rate of its own is stored with its project's rate,
// so that any reader charges it as the window did; a file an earlier save
// wrote without one reads at the project's rate, not at a default.
TEST(ProjectFileReader, ASessionWithoutARateKeepsItsProjectsRate)
{
    ProjectData d = emptyProject();
    d.rate = "80.00";
    d.sessions << sessionRow("2026-01-01", "9:00 AM", "10:00 AM", "60", "", "", "0", false, "", "80.00", "");
    QStringList lines = writeProjectLines(d);
    // nthField counts from 1, so field 9 of the first row line is the rate, followed by the amount
    // as field 10 and the category as field 11.
    EXPECT_EQ(platform::nthField(lines[3], "#@#", 9), "80.00");
    EXPECT_EQ(readProjectLines(lines, testOptions()).sessions.value(0).cells.value(sessionCol::Rate), "80.00");
    // Turns the line into one without a rate. Rate and amount are both 80.00 and stand side by
    // side; the replacement empties the first and leaves the amount, so the reader has to fill the
    // gap from the project's rate in the header.
    lines[3].replace("#@#80.00#@#80.00#@#", "#@##@#80.00#@#");
    const ProjectData read = readProjectLines(lines, testOptions());
    EXPECT_EQ(read.sessions.value(0).cells.value(sessionCol::Rate), "80.00");
    // 60 minutes at the project's 80.00 give 80.00. Had the reader left the rate empty or taken
    // another default, the total would show it.
    EXPECT_EQ(unbilledTotals(read).grandTotal, "80.00");
    // A project without a rate charges nothing either way.
    d.rate.clear();
    EXPECT_EQ(platform::nthField(writeProjectLines(d)[3], "#@#", 9), "");
}

// The separator is a dash with a space on both sides, so Acme-Web stays one client name. Parts
// after the second are dropped: Acme - Web - Phase 2 gives the client Acme and the project Web. A
// title without the separator is all client.
TEST(ProjectFileReader, SplitsTheTitle)
{
    const struct {
        QString name, client, project;
    } cases[] = {
        {"Acme - Website", "Acme", "Website"},
        {"NoDash", "NoDash", ""},
        {"Acme - Web - Phase 2", "Acme", "Web"},
        {"Acme-Web", "Acme-Web", ""},
    };
    for (const auto& c : cases) {
        const TitleParts p = splitTitle(c.name);
        EXPECT_EQ(p.client, c.client) << c.name.toStdString();
        EXPECT_EQ(p.project, c.project) << c.name.toStdString();
    }
}

TEST(ProjectFileReader, HeaderLosesOneCharacterCurrency)
{
    QStringList l = platform::readLines(fixture("empty_project"));
    // The third header line holds the time charges. The currency is taken off its front only when
    // it is a single character; with kr the text stays kr12.00. The totals worked out for writing
    // treat a longer currency differently, as StoredTotalsAreTheWindowsFigures shows.
    l[2] = "$12.00";
    ReadOptions o = testOptions();
    o.currencyChar = "$";
    EXPECT_EQ(readProjectLines(l, o).storedTotals.timeCharges, "12.00");
    o.currencyChar = "kr";
    l[2] = "kr12.00";
    EXPECT_EQ(readProjectLines(l, o).storedTotals.timeCharges, "kr12.00");
}

// A file may stop at any point after its rows. The end-of-rows line alone makes it a project file,
// while info.complete tells whether the rest was there. Values that are missing come from the
// options (status name, today's date, tax rate) or from fixed defaults, never from a neighbouring
// line.
TEST(ProjectFileReader, FileEndingEarlyGivesDefaults)
{
    ReadOptions o = testOptions();
    o.defaultTaxRate = "7.5";
    o.inProgressName = "Working";
    // Rows and the end-of-rows line, then nothing.
    ReadInfo info;
    ProjectData d = readProjectLines(
        QStringList{"50.00", "1:00", "50.00", "2026-01-01#@#9:00 AM#@#10:00 AM#@#60", "#@#"}, o,
        &info);
    EXPECT_TRUE(info.isProjectFile);
    EXPECT_FALSE(info.complete);
    EXPECT_EQ(d.sessions.size(), 1);
    EXPECT_EQ(d.status, "Working");
    EXPECT_EQ(d.statusDate, "2026-12-13");
    EXPECT_FALSE(d.showTaxes);
    EXPECT_EQ(d.balance, "0.00");
    EXPECT_EQ(d.splitterTop, 346);
    EXPECT_EQ(d.taxRate, "7.5");
    // The window's position has no default at this level: it stays empty, which storedWindowBounds
    // takes as no stored bounds.
    EXPECT_EQ(d.windowLeft, "");
    EXPECT_FALSE(d.begunDate.isValid());
    EXPECT_EQ(d.controllerLeft, 0);
    EXPECT_FALSE(d.projectChanged);
    EXPECT_TRUE(d.payments.isEmpty());
    // Without a tax rate in the options the last resort is 0.0. The input here is the shortest
    // that still counts as a project: three header lines and the end-of-rows line.
    o.defaultTaxRate.clear();
    EXPECT_EQ(readProjectLines(QStringList{"1", "2", "3", "#@#"}, o).taxRate, "0.0");
    // A file that stops after the totals: no payments, controller untouched.
    QStringList l = platform::readLines(fixture("full_project"));
    // The six lines cut off are the two payments and the four closing lines.
    l.resize(l.size() - 6);
    d = readProjectLines(l, testOptions(), &info);
    EXPECT_TRUE(d.payments.isEmpty());
    EXPECT_EQ(d.controllerLeft, 0);
    EXPECT_FALSE(info.complete);
}

// The end-of-rows line is what tells a project from any other file. The first case has a proper
// header and rows but lacks that line and so is refused. Opening and recognising are reported
// apart: an empty or binary file opens, a missing one does not.
TEST(ProjectFileReader, FileWithoutEndOfRowsIsNoProjectFile)
{
    const QString dir = testsupport::makeTempFolder("foreign");
    const struct {
        const char* name;
        // Held as bytes because the binary case begins with a zero byte, where a C string would
        // end; its length of 6 is given explicitly.
        QByteArray bytes;
    } cases[] = {
        {"rows only", "50.00\n0:00\n0.00\n2026-01-01#@#9:00 AM\nexpenseData#@#x#@#1\n"},
        {"text", "Dear client,\nplease find attached\n"},
        {"empty", ""},
        {"binary", QByteArray("\x00\xff\xfe#@\x01", 6)},
    };
    for (const auto& c : cases) {
        const QString path = dir + "/" + c.name;
        testsupport::writeFile(path, c.bytes);
        ReadInfo info;
        readProjectFile(path, testOptions(), &info);
        EXPECT_TRUE(info.opened) << c.name;
        EXPECT_FALSE(info.isProjectFile) << c.name;
    }
    ReadInfo info;
    readProjectFile(dir + "/missing", testOptions(), &info);
    EXPECT_FALSE(info.opened);
    EXPECT_FALSE(info.isProjectFile);
}

// The tag in the first field decides the kind of row, in any case of letters, and a line with no
// known tag is a session. That is why a line without separators becomes a session with the whole
// text as its date. The field order differs by kind: an expense has description, amount, percent,
// date and billed, a flat rate has date, description, amount, billed and percent.
TEST(ProjectFileReader, RowLoopSkipsBlankLinesAndMatchesTagsWithoutCase)
{
    const ProjectData d = readProjectLines(
        fileWith({"", "EXPENSEDATA#@#Taxi#@#5#@##@#2026-01-01#@#BILLED", "",
                  "FixedRateData#@#2026-01-02#@#Logo#@#-50#@#notbilled#@#0", "lonely line"},
                 {}, {"0", "0", "0", "false"}),
        testOptions());
    ASSERT_EQ(d.expenses.size(), 1);
    // Expense rows store the billed word in lower case whatever the file had, so later comparisons
    // of the cell find one spelling.
    EXPECT_EQ(d.expenses[0].cells[itemCol::Billed], "billed");
    EXPECT_TRUE(d.expenses[0].checked);
    ASSERT_EQ(d.flatRates.size(), 1);
    EXPECT_EQ(d.flatRates[0].cells[itemCol::Total], "-50.00");
    ASSERT_EQ(d.sessions.size(), 1);
    EXPECT_EQ(d.sessions[0].cells[sessionCol::Date], "lonely line");
}

// Payments come after the totals and their number is not stored, so the reader goes on until a
// line that is neither blank nor a payment. Were a blank line taken as the end, the controller's
// position would be read from the wrong line. Here 300, 200, 1 and TRUE have to land in the four
// closing values.
TEST(ProjectFileReader, BlankLineAmongPaymentsKeepsClosingLinesInStep)
{
    const ProjectData d = readProjectLines(
        fileWith({}, {},
                 {"paymentsData#@#2026-01-01#@#A#@#10#@#billed", "",
                  "paymentsData#@#2026-01-02#@#B#@#$12.50", "", "300", "200", "1", "TRUE"}),
        testOptions());
    ASSERT_EQ(d.payments.size(), 2);
    EXPECT_TRUE(d.payments[0].checked);
    EXPECT_EQ(d.payments[1].cells[itemCol::Amount], "12.50");
    // A payment line without a billed field counts as unbilled.
    EXPECT_EQ(d.payments[1].cells[itemCol::Billed], "notbilled");
    EXPECT_EQ(d.controllerLeft, 300);
    EXPECT_EQ(d.controllerTop, 200);
    EXPECT_EQ(d.screenIndex, 1);
    EXPECT_TRUE(d.projectChanged);
}

TEST(ProjectFileReader, ClosingLinesAndFooterNumbers)
{
    const struct {
        QString left, splitter, popup;
        qint64 cLeft, splitterTop, lastPopup;
    } cases[] = {
        {"0", "0", "3.7", 0, 346, 3},        {"-5", "99.9", "", 0, 346, 0},
        {"300.9", "word", "-2", 300, 346, -2}, {"12", "", "1", 12, 346, 1},
        {"1", "500", "0", 1, 500, 0},          {"1", "150.9", "0", 1, 150, 0},
        // Beyond any screen, or beyond the whole-number range: not set.
        {"5000000000", "1e300", "1e300", 0, 346, 0},
        {"-1e300", "99999999999999999999", "-99999999999999999999", 0, 346, 0},
    };
    for (const auto& c : cases) {
        QStringList footer(31);
        // Counted from 0 within the footer: the 24th line is the splitter position and the 29th
        // the popup index.
        footer[23] = c.splitter;
        footer[28] = c.popup;
        const ProjectData d =
            readProjectLines(fileWith({}, footer, {c.left, "0", "0", "false"}), testOptions());
        EXPECT_EQ(d.controllerLeft, c.cLeft) << c.left.toStdString();
        EXPECT_EQ(d.splitterTop, c.splitterTop) << c.splitter.toStdString();
        EXPECT_EQ(d.lastPopupIndex, c.lastPopup) << c.popup.toStdString();
    }
}

// The limits matter because converting a floating-point number outside the 64-bit range to an
// integer is undefined in C++. 9223372036854775808 is one more than the largest signed 64-bit
// value; 1e13 would fit but is far more minutes than a million years hold, roughly 5.3e11. 1e3
// lies in range and keeps its spelling.
TEST(ProjectFileReader, SessionNumbersBeyondTheRangeReadAsZero)
{
    // Minutes or a pause that no session can have (beyond the 64-bit range
    // or a million years) read as 0; other texts stay as stored.
    const struct {
        const char* stored;
        const char* read;
    } cases[] = {
        {"1e300", "0"},          {"-1e300", "0"},         {"99999999999999999999", "0"},
        {"9223372036854775808", "0"}, {"1e13", "0"},      {"-1e13", "0"},
        {"90", "90"},            {"-15", "-15"},          {"1e3", "1e3"},
        {"12.5", "12.5"},        {"", ""},                {"abc", "abc"},
    };
    for (const auto& c : cases) {
        const QString minutes = QString::fromUtf8(c.stored);
        // The text under test is put in twice, as the minutes in field 4 and as the pause in field
        // 7.
        const QString line = "2026-12-01#@#9:00 AM#@#10:30 AM#@#" + minutes +
                             "#@#Work#@##@#" + minutes + "#@#notbilled#@#60.00#@#90.00#@#";
        for (const bool roundOn : {false, true}) {
            ReadOptions o = testOptions();
            o.roundOn = roundOn;
            o.roundStep = 15;
            const ProjectData d = readProjectLines(fileWith({line}, {}, {}), o);
            ASSERT_EQ(d.sessions.size(), 1);
            // Minutes are compared only with rounding off, since with a step of 15 an unbilled
            // session need not show its stored figure. The pause is compared both ways.
            if (!roundOn)
                EXPECT_EQ(d.sessions[0].cells[sessionCol::Minutes], c.read) << c.stored;
            EXPECT_EQ(d.sessions[0].cells[sessionCol::Pause], c.read) << c.stored;

            // The totals and the written file are built from these rows.
            const QStringList written = writeProjectLines(d);
            // Writing and reading once more must give the same cells. A value that changed again
            // on the second pass would drift a little with each save.
            const ProjectData again = readProjectLines(written, o);
            ASSERT_EQ(again.sessions.size(), 1);
            EXPECT_EQ(again.sessions[0].cells, d.sessions[0].cells) << c.stored;
        }
    }
}

TEST(ProjectFileReader, StatusDateAndDueDate)
{
    QStringList footer(31);
    // Footer lines counted from 0: the status date is at 1, the tax switch at 3 and the due date
    // at 29. Blanks around a stored date are dropped.
    footer[1] = "  2013-04-02 ";
    footer[3] = "True";
    footer[29] = "not a date";
    const ProjectData d =
        readProjectLines(fileWith({}, footer, {"0", "0", "0", "false"}), testOptions());
    EXPECT_EQ(d.storedStatusDate, "2013-04-02");
    EXPECT_EQ(d.statusDate, "2013-04-02");
    EXPECT_TRUE(d.showTaxes);
    // A due date is free text: one that can't be read as a date is shown as it stands, an empty
    // one shows the prompt, and a readable one is brought to year, month and day with leading
    // zeros.
    EXPECT_EQ(dueDateLabel(d.dueDate), "not a date");
    EXPECT_EQ(dueDateLabel(""), "Click to set");
    EXPECT_EQ(dueDateLabel("2027-1-5"), "2027-01-05");
    // Without a stored status date the given day is used. A date written with the month's name is
    // turned into the same form as the others, 2013-04-02.
    EXPECT_EQ(statusDateFromStored("", QDate(2026, 12, 13)), "2026-12-13");
    EXPECT_EQ(statusDateFromStored("Apr 2, 2013", QDate(2026, 12, 13)), "2013-04-02");
}

// An amount may carry a currency before or after the number and use either decimal sign. 12,5 is
// read as 12.50, but in 1,234.50 the comma separates thousands. Text without a number counts as
// 0.00. Tax follows the sign of the amount, so -20 at 10 percent has a tax of -2.00 and a total of
// -22.00, while a negative percentage adds no tax.
TEST(ProjectFileAmounts, ItemAmountsKeepValueAndSign)
{
    const struct {
        QString amount, percent;
        QString readAmount, tax, total;
    } cases[] = {
        {"12.50", "10", "12.50", "1.25", "13.75"},
        {"€12.50", "10", "12.50", "1.25", "13.75"},
        {"$12.50", "", "12.50", "0.00", "12.50"},
        {"12.50 EUR", "0", "12.50", "0.00", "12.50"},
        {"12,5", "-5", "12.50", "0.00", "12.50"},
        {"-12", "", "-12.00", "0.00", "-12.00"},
        {"-20", "10", "-20.00", "-2.00", "-22.00"},
        {"€-5", "", "-5.00", "0.00", "-5.00"},
        {"1,234.50", "", "1234.50", "0.00", "1234.50"},
        {"", "", "0.00", "0.00", "0.00"},
        {"abc", "10", "0.00", "0.00", "0.00"},
    };
    for (const auto& c : cases) {
        const Row e = parseExpenseLine("expenseData#@#x#@#" + c.amount + "#@#" + c.percent +
                                       "#@#2013-04-02#@#billed");
        EXPECT_EQ(e.cells[itemCol::Amount], c.readAmount) << c.amount.toStdString();
        EXPECT_EQ(e.cells[itemCol::Tax], c.tax) << c.amount.toStdString();
        EXPECT_EQ(e.cells[itemCol::Total], c.total) << c.amount.toStdString();
        // The percentage is the sixth field here but the fourth in an expense line, and the date
        // stands in front. Running the same amounts through each parser shows that they read a
        // number alike.
        const Row f = parseFlatRateLine("fixedRateData#@#2013-04-02#@#x#@#" + c.amount +
                                        "#@#notbilled#@#" + c.percent);
        EXPECT_EQ(f.cells[itemCol::Amount], c.readAmount) << c.amount.toStdString();
        EXPECT_EQ(f.cells[itemCol::Total], c.total) << c.amount.toStdString();
        const Row p = parsePaymentLine("paymentsData#@#2013-04-02#@#x#@#" + c.amount);
        EXPECT_EQ(p.cells[itemCol::Amount], c.readAmount) << c.amount.toStdString();
    }
}

TEST(ProjectFileTotals, LabelledTotalsCountOnlyUnbilledRows)
{
    ProjectData d = fullProject();
    // Every row billed: only the travel amount and the balance remain.
    for (auto* rows : {&d.sessions, &d.expenses, &d.flatRates, &d.payments})
        for (Row& r : *rows) {
            r.checked = true;
            r.cells[itemCol::Billed] = "billed"; // flat-rate rows save this word
        }
    const QStringList lines = writeProjectLines(d);
    // The index of the first footer line. indexOf compares whole entries, so only the line that
    // consists of the separator alone matches, not the rows that contain it. The labelled totals
    // follow 31 lines further on.
    const int footer = lines.indexOf("#@#") + 1;
    EXPECT_EQ(lines[1], "0:00");
    EXPECT_EQ(lines[2], "0.00");
    // With every row billed the expenses are just the travel amount of 5.00. The grand total is
    // that plus the balance of 10.00 less the discount of 5.00, which gives 10.00.
    EXPECT_EQ(lines.mid(footer + 31, 5),
              (QStringList{"*SessionsTotal\t0.00", "*ExpensesTotal\t5.00",
                           "*FlatRateTotal\t0.00", "*GrandTotal\t10.00",
                           "*PaymentTotal\t0.00"}));
    // Files read with billed rows give totals over the unbilled ones at the
    // first save, before the window has recomputed anything.
    const ProjectData read = readProjectFile(fixture("full_project"), testOptions());
    const StoredTotals t = unbilledTotals(read);
    // Unbilled time is 90.00 + 60.00 = 150.00, and the project's 10 percent tax makes it 165.00.
    // Expenses are the taxi with its own tax, 13.75, plus 5.00 for travel. Flat rates and payments
    // count their unbilled row only; the project's tax isn't added to them.
    EXPECT_EQ(t.timeCharges, "165.00");
    EXPECT_EQ(t.expenses, "18.75");
    EXPECT_EQ(t.flatRates, "200.00");
    EXPECT_EQ(t.payments, "100.00");
    EXPECT_EQ(t.grandTotal, "288.75");
}

TEST(ProjectFileTotals, StoredTotalsAreTheWindowsFigures)
{
    // The tax typed with a decimal comma and a balance with the currency in
    // front count as the window's labels count them.
    ProjectData d = emptyProject();
    d.rate = "60";
    // Rate and amount are left empty, so the charge has to come from the minutes and the project's
    // rate: 100 minutes at 60 an hour is 100.00, with 7.5 percent tax 107.50, and with the balance
    // of 10 the grand total is 117.50.
    d.sessions << sessionRow("2026-01-01", "9:00 AM", "10:40 AM", "100", "", "", "0", false, "", "", "");
    d.showTaxes = true;
    d.taxRate = "7,5";
    d.balance = "$10";
    QStringList lines = writeProjectLines(d);
    qsizetype footer = lines.indexOf("#@#") + 1;
    EXPECT_EQ(lines[2], "107.50");
    // The tax rate is written as it was typed, with its comma. Only the calculation reads it as a
    // number.
    EXPECT_EQ(lines[footer + 2], "7,5");
    EXPECT_EQ(lines.mid(footer + 31, 5),
              (QStringList{"*SessionsTotal\t107.50", "*ExpensesTotal\t0.00", "*FlatRateTotal\t0.00",
                           "*GrandTotal\t117.50", "*PaymentTotal\t0.00"}));

    // The preferred currency is the window's setting too: a flat-rate total
    // shown as "kr12.00" counts 12. The minutes count as the row holds them,
    // rounded when they were worked out from its times (52 to 60).
    d = emptyProject();
    d.rate = "60";
    // The times are 52 minutes apart while the row says 60. Totals go by the row: 1:00 and 60.00,
    // and with the flat rate of 12.00 the grand total is 72.00.
    d.sessions << sessionRow("2026-01-01", "9:00 AM", "9:52 AM", "60", "", "", "0", false, "", "", "");
    Row f = itemRow(kFlatRateColumns, "2026-01-01", "Logo", "kr12.00", "0", false);
    f.cells[itemCol::Total] = "kr12.00";
    d.flatRates << f;
    WriteOptions o;
    o.currencyChar = "kr";
    lines = writeProjectLines(d, o);
    footer = lines.indexOf("#@#") + 1;
    EXPECT_EQ(lines[1], "1:00");
    EXPECT_EQ(lines[2], "60.00");
    EXPECT_EQ(lines[footer + 33], "*FlatRateTotal\t12.00");
    EXPECT_EQ(lines[footer + 34], "*GrandTotal\t72.00");
}

// The two sources of the billed state are set against each other on purpose. For sessions the
// check box wins over the word, for flat rates the word wins over the check box. Whoever changes a
// row must keep both in step, or the file will say something other than the window.
TEST(ProjectFileWriter, BilledWordsAndRowsWithoutADate)
{
    ProjectData d = emptyProject();
    Row s = sessionRow("2026-01-01", "", "", "", "", "", "", false, "", "", "");
    s.cells[sessionCol::Billed] = "billed"; // stale word: the box decides
    Row undated = s;
    undated.cells[sessionCol::Date].clear();
    undated.cells[sessionCol::Minutes] = "90";
    undated.cells[sessionCol::Description] = "no date yet";
    d.sessions << s << undated;
    Row f = itemRow(kFlatRateColumns, "", "", "", "", false);
    f.cells[itemCol::Billed] = "BILLED"; // flat-rate rows: the word decides
    d.flatRates << f;
    d.expenses << emptyRow(kExpenseColumns);
    const QStringList lines = writeProjectLines(d);
    // The 44 lines of an empty project plus two sessions, one expense and one flat rate. Rows with
    // nothing in them are written too, not dropped.
    EXPECT_EQ(lines.size(), 48);
    EXPECT_EQ(lines[1], "1:30"); // the total counts the undated row ...
    // The empty rate is filled with the project's 50.00 while the empty amount stays empty.
    EXPECT_EQ(lines[3], "2026-01-01#@##@##@##@##@##@##@#notbilled#@#50.00#@##@#");
    // ... and the row is kept, so that the next open still shows it.
    EXPECT_EQ(lines[4], "#@##@##@#90#@#no date yet#@##@##@#notbilled#@#50.00#@##@#");
    EXPECT_EQ(lines[5], "expenseData#@##@##@##@##@#notbilled");
    EXPECT_EQ(lines[6], "fixedRateData#@##@##@##@#billed#@#");

    const ProjectData back = readProjectLines(lines, testOptions());
    ASSERT_EQ(back.sessions.size(), 2);
    EXPECT_EQ(back.sessions[1].cells[sessionCol::Date], "");
    EXPECT_EQ(back.sessions[1].cells[sessionCol::Description], "no date yet");
    const QStringList again = writeProjectLines(back);
    // Compares the two header totals and the two session lines. The item rows are outside this
    // range because an empty amount reads back as 0.00.
    EXPECT_EQ(again.mid(1, 4), lines.mid(1, 4));
}

TEST(ProjectFileWriter, ASessionStillBeingTimedIsMarkedBeyondTheFieldsReadersTake)
{
    ProjectData d = fullProject();
    ProjectData plain = d;
    // Each running entry holds the index of its session row and a mark with host and run. Here the
    // mark is empty, which gives the short form with the word alone. The index is a position in
    // the list of sessions, so it only holds while the rows keep their order.
    d.running = {{2, {}}};
    const QStringList lines = writeProjectLines(d);
    const QStringList plainLines = writeProjectLines(plain);
    ASSERT_EQ(lines.size(), plainLines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Three header lines come first, so session row 2 is at index 5. The mark is appended as a
        // twelfth field, which leaves the first eleven where a reader that knows nothing of it
        // expects them.
        if (i == 5) // the third session line, the one being timed
            EXPECT_EQ(lines[i], plainLines[i] + "#@#running");
        else
            EXPECT_EQ(lines[i], plainLines[i]) << i;
    }

    // The project reader finds it; the row reads as without the mark, and
    // the file writes back the same.
    const ProjectData back = readProjectLines(lines, testOptions());
    EXPECT_EQ(back.running, (QList<RunningSession>{{2, {}}}));
    EXPECT_TRUE(readProjectLines(plainLines, testOptions()).running.isEmpty());
    ASSERT_EQ(back.sessions.size(), 3);
    EXPECT_EQ(back.sessions[2].cells, readProjectLines(plainLines, testOptions()).sessions[2].cells);
    EXPECT_EQ(writeProjectLines(back), lines);

    // Only a twelfth field "running" marks a line: the word elsewhere does not.
    const struct {
        const char* line;
        bool running;
    } cases[] = {
        {"2026-12-03#@#4:00 PM#@#5:00 PM#@#45#@#Call#@##@#15#@#notbilled#@#80.00#@#60.00#@#Support#@#running", true},
        {"2026-12-03#@#4:00 PM#@#5:00 PM#@#45#@#running#@##@#15#@#notbilled#@#80.00#@#60.00#@#running", false},
        {"2026-12-03#@#4:00 PM#@#5:00 PM#@#45#@#Call#@##@#15#@#notbilled#@#80.00#@#60.00#@#running", false},
        {"2026-12-03#@#4:00 PM#@#5:00 PM#@#45#@#Call#@##@#15#@#notbilled#@#80.00#@#60.00#@#Support#@#runnings",
         false},
        {"running", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isRunningSessionLine(QString::fromLatin1(c.line)), c.running) << c.line;

    // The mark says which computer and which run wrote it; a file of before
    // names none.
    d.running = {{2, {QStringLiteral("laptop#@#one"), QStringLiteral("4711-99")}}};
    const QStringList owned = writeProjectLines(d);
    EXPECT_TRUE(owned[5].startsWith(plainLines[5] + "#@#running#@#")) << owned[5].toStdString();
    EXPECT_TRUE(isRunningSessionLine(owned[5]));
    const ProjectData ownedBack = readProjectLines(owned, testOptions());
    EXPECT_EQ(ownedBack.running, d.running);
    EXPECT_EQ(ownedBack.sessions[2].cells, back.sessions[2].cells);
    EXPECT_EQ(writeProjectLines(ownedBack), owned);
    EXPECT_TRUE(back.running.first().mark.host.isEmpty() && back.running.first().mark.run.isEmpty());

    // Two computers timing the project at once: each line its own mark,
    // read back and written again as they were.
    ProjectData both = fullProject();
    both.running = {{0, {QStringLiteral("desk"), QStringLiteral("100-1")}},
                    {2, {QStringLiteral("laptop"), QStringLiteral("200-1")}}};
    const QStringList twice = writeProjectLines(both);
    // Names without separators are stored as they are, so the end of the line can be compared
    // literally.
    EXPECT_TRUE(twice[3].endsWith(QStringLiteral("#@#running#@#desk#@#100-1"))) << twice[3].toStdString();
    EXPECT_EQ(twice[4], plainLines[4]);
    EXPECT_TRUE(twice[5].endsWith(QStringLiteral("#@#running#@#laptop#@#200-1"))) << twice[5].toStdString();
    EXPECT_EQ(readProjectLines(twice, testOptions()).running, both.running);
    EXPECT_EQ(writeProjectLines(readProjectLines(twice, testOptions())), twice);

    // The readers that look at many files at once take the row as booked.
    const QString folder = testsupport::makeTempFolder(QStringLiteral("running"));
    const QString file = folder + QStringLiteral("/Acme - Web");
    ASSERT_TRUE(platform::writeLines(file, owned));
    // An assertion, not an expectation, because the next line reads through the optional.
    ASSERT_TRUE(runningMarkOf(file).has_value());
    EXPECT_EQ(runningMarkOf(file)->host, QStringLiteral("laptop#@#one"));
    // A file cut short is no whole project: a start does not open it, before
    // the end of its rows or after it.
    for (qsizetype keep : {qsizetype(6), endOfRowsIndex(owned) + 3, owned.size() - 1}) {
        ASSERT_TRUE(platform::writeLines(file, owned.mid(0, keep)));
        EXPECT_FALSE(runningMarkOf(file).has_value()) << keep;
    }
    ASSERT_TRUE(platform::writeLines(file, lines));
    // A mark without host and run is still a mark; the caller gets a value whose two names are
    // empty.
    EXPECT_TRUE(runningMarkOf(file).has_value());
    ValueRequest request;
    request.sessions = SessionPick::All;
    // This goes through a different reader than the project window's. The twelfth field must not
    // disturb its minutes or amount.
    const ProjectValues values = readProjectValues(FileRef{QStringLiteral("Acme - Web"), file}, request);
    ASSERT_EQ(values.sessions.size(), 3);
    EXPECT_EQ(values.sessions[2].minutes, "45");
    EXPECT_EQ(values.sessions[2].amount, "60.00");
    ASSERT_TRUE(platform::writeLines(file, plainLines));
    EXPECT_FALSE(runningMarkOf(file).has_value());
    EXPECT_FALSE(runningMarkOf(folder + QStringLiteral("/missing")).has_value());
}

TEST(ProjectFileValues, SeparatorsAndLineBreaksNeverShiftALine)
{
    // Each text attacks the line format in its own way. For example, ends#@ followed by the
    // separator gives ends#@#@#, where a search finds the separator two characters too early and
    // cuts the value to ends. Others are separators, marks for line breaks, the escape character
    // and the various line ends.
    const QStringList nasty{
        "a#@#b", "ends#@", "#@#", "x\ny", "x\r\ny", "x\ry", "x\u2028y", "###", "a#\nb",
        "@#@", "*#^", "\u241Bstarts", "#", "#@", "@#", "plain #12", "tab\there", "",
    };
    ProjectData d = emptyProject();
    for (const QString& v : nasty) {
        // The notes are left empty because they don't come back unchanged: their line breaks turn
        // into the list's own mark, which SessionNotesKeepTheListsLineBreakMark covers.
        d.sessions << sessionRow("2026-01-01", v, v, "5", v, "", v, false, v, v, v);
        Row e = itemRow(kExpenseColumns, v, v, "1.00", v, false);
        e.cells[itemCol::Tax] = "0.00";
        e.cells[itemCol::Total] = "1.00";
        d.expenses << e;
        Row p = itemRow(kPaymentColumns, v, v, "1.00", "", false);
        d.payments << p;
    }
    // A session whose date is the tag of an expense. Unless the writer escapes it, the reader
    // would take the line for an expense, and there would be one session too few and one expense
    // too many.
    Row tagLike = sessionRow("expenseData", "", "", "", "", "", "", false, "", "", "");
    d.sessions << tagLike;
    d.status = d.invoiceNumber = d.orderNumber = d.credit = d.dueDate = "a#@#\nb\r\nc";
    // Real line breaks stand beside the character groups that mark a break in the file. Reading
    // back must tell the two apart, so that a typed ### doesn't turn into a new line.
    d.notes = "one\ntwo\r\nthree ### four#";
    d.message = "dear\nclient @#@ thanks\r";
    d.pageSetup = "k=v\n@#@\n";

    const QStringList lines = writeProjectLines(d);
    // 44 lines, 19 sessions (18 texts and the one that looks like a tag), 18 expenses and 18
    // payments make 99. One more would mean that a value broke a line in two.
    EXPECT_EQ(lines.size(), 44 + d.sessions.size() + 2 * nasty.size());
    for (const QString& l : lines) {
        EXPECT_FALSE(l.contains(u'\n') || l.contains(u'\r') || l.contains(QChar(0x2028)))
            << l.toStdString();
    }
    // Even an older reader, splitting on "#@#", sees 11 fields per session.
    for (int i = 3; i < 3 + d.sessions.size(); ++i)
        EXPECT_EQ(platform::countFields(lines[i], "#@#"), 11) << lines[i].toStdString();

    // Joins the lines and lets the text reader split them again, so that a line break left inside
    // a value would really take effect. Handing over the list would hide it.
    const QString text = lines.join(u'\n') + u'\n';
    platform::TextReader reader = platform::TextReader::fromText(text);
    ReadInfo info;
    const ProjectData back = readProjectLines(reader, testOptions(), &info);
    EXPECT_TRUE(info.complete);
    ASSERT_EQ(back.sessions.size(), d.sessions.size());
    ASSERT_EQ(back.expenses.size(), nasty.size());
    ASSERT_EQ(back.payments.size(), nasty.size());
    for (int i = 0; i < nasty.size(); ++i) {
        const std::string v = nasty[i].toStdString();
        EXPECT_EQ(back.sessions[i].cells[sessionCol::Description], nasty[i]) << v;
        EXPECT_EQ(back.sessions[i].cells[sessionCol::Pause], nasty[i]) << v;
        EXPECT_EQ(back.sessions[i].cells[sessionCol::Category], nasty[i]) << v;
        EXPECT_EQ(back.expenses[i].cells[itemCol::Date], nasty[i]) << v;
        EXPECT_EQ(back.expenses[i].cells[itemCol::Description], nasty[i]) << v;
        EXPECT_EQ(back.expenses[i].cells[itemCol::TaxPercent], nasty[i]) << v;
        EXPECT_EQ(back.payments[i].cells[itemCol::Description], nasty[i]) << v;
    }
    EXPECT_EQ(back.sessions.last().cells[sessionCol::Date], "expenseData");
    EXPECT_EQ(back.status, d.status);
    EXPECT_EQ(back.invoiceNumber, d.invoiceNumber);
    EXPECT_EQ(back.dueDate, d.dueDate);
    EXPECT_EQ(back.notes, d.notes);
    EXPECT_EQ(back.message, d.message);
    EXPECT_EQ(back.pageSetup, d.pageSetup);
    // The controller's position comes after everything else, so it is right only if no line before
    // it was shifted.
    EXPECT_EQ(back.controllerLeft, d.controllerLeft);
}

// The reader splits each line once: its fields must be exactly those that
// searching the line for each field gives, line after line (fields that
// repeat the line above share its text).
TEST(ProjectFileValues, SplitLineGivesTheFieldsOfTheSearch)
{
    // Chosen for separators that overlap or touch, empty fields, separators at either end and
    // neighbours that are partly or wholly equal. In a run such as #@#@#@# the cut can fall in
    // more than one place, so both ways have to cut alike.
    const QStringList lines{
        "a#@#b##@#c",       "#@#@#@#",          "x#@",          "",
        "#@#",              "a#@#b#@#",         "##@##@#@#",    "one",
        "a#@#b#@#c#@#d#@#e#@#f#@#g#@#h#@#i#@#j#@#k#@#l#@#m#@#n#@#o#@#p#@#q#@#r",
        "a#@#B#@#c",        "a#@#b#@#c",        "a#@#b#@#c",    "z#@##@#c\u2028",
    };
    // The second pass makes the first line follow the last one, and each line meet remembered text
    // from a different start. A field wrongly shared with the line above would differ from the
    // search.
    for (int pass = 0; pass < 2; ++pass) {
        for (const QString& line : lines) {
            const LineFields split(line);
            // The longest line has 18 fields and field numbers start at 1, so 0, 19 and 20 check
            // that both ways agree on numbers outside the line.
            for (int n = 0; n <= 20; ++n)
                EXPECT_EQ(fieldOf(split, n), fieldOf(line, n)) << line.toStdString() << " field " << n;
            EXPECT_EQ(fieldOf(split, 2, "###", "\n"), fieldOf(line, 2, "###", "\n"));
        }
    }
}

TEST(ProjectFileValues, SessionNotesKeepTheListsLineBreakMark)
{
    // Three forms of break in one text: a carriage return, a newline and the list's mark. All come
    // out as the mark, and the reader leaves the mark in place instead of turning it into a
    // newline.
    Row r = sessionRow("2026-01-01", "", "", "", "", "one\rtwo\nthree*#^four", "", false, "", "",
                       "");
    const QString l = formatSessionLine(r, QString());
    EXPECT_EQ(platform::nthField(l, "#@#", 6), "one*#^two*#^three*#^four");
    EXPECT_EQ(parseSessionLine(l, QString()).cells[sessionCol::Notes],
              "one*#^two*#^three*#^four");
}

TEST(ProjectFileValues, PlainValuesAreStoredAsOlderFilesHaveThem)
{
    // Only values that would not read back are escaped; the rest keep the
    // form every earlier file has.
    EXPECT_EQ(encodeValue("one\ntwo", Place::Line, "###", "\n"), "one###two");
    EXPECT_EQ(encodeValue("Fix #12 @ home", Place::Field), "Fix #12 @ home");
    EXPECT_EQ(encodeValue("a#@#b", Place::Field), QString(kEscapeMark) + "a\u241B0023@\u241B0023b");
    EXPECT_EQ(decodeValue("one###two", "###", "\n"), "one\ntwo");
    // The mark alone is an escaped empty value. An escape with too few digits is damage: the
    // leading mark is dropped and the rest is kept as text, so reading never fails on it.
    EXPECT_EQ(decodeValue("\u241B", "###", "\n"), "");
    EXPECT_EQ(decodeValue("\u241Bbad\u241B00", "###", "\n"), "bad\u241B00");
}

namespace {

// The values of a project that a save and a reopening must keep, by name.
std::vector<std::pair<const char*, QString>> storedValues(const ProjectData& d)
{
    std::vector<std::pair<const char*, QString>> out{
        {"rate", d.rate},
        {"status", d.status},
        {"status date", d.statusDate},
        {"tax percent", d.taxRate},
        {"currency", d.currency},
        {"window left", d.windowLeft},
        {"window height", d.windowHeight},
        {"page setup", d.pageSetup},
        {"invoice number", d.invoiceNumber},
        {"order number", d.orderNumber},
        {"balance", d.balance},
        {"message", d.message},
        {"credit", d.credit},
        {"discount", d.discount},
        {"travel distance", d.travelDistance},
        {"travel rate", d.travelRate},
        {"travel amount", d.travelAmount},
        {"notes", d.notes},
        {"due date", d.dueDate},
    };
    for (const Row& s : d.sessions)
        out.insert(out.end(), {{"description", s.cells[sessionCol::Description]},
                               {"category", s.cells[sessionCol::Category]}});
    for (const Row& p : d.payments)
        out.push_back({"payment", p.cells[itemCol::Description]});
    return out;
}

void expectSameValues(const ProjectData& written, const ProjectData& read, const std::string& at)
{
    const auto before = storedValues(written);
    const auto after = storedValues(read);
    // Different lengths mean that rows were lost or added, and the loop below would then index
    // past an end. The assertion leaves only this helper; the calling test goes on.
    ASSERT_EQ(before.size(), after.size()) << at;
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i].second.toStdString(), before[i].second.toStdString()) << at << ": " << before[i].first;
}

} // namespace

// A value that begins or ends with blanks (a space, a tab, a no-break or
// an ideographic space) keeps them through a save and a reopening, on
// every line of the file, and through a status the manager writes; a word
// the user typed into the file with blanks around it ("Paid  ") still
// reads as the word.
TEST(ProjectFileValues, BlanksAtEitherEndOfAValueReadBack)
{
    const QString values[] = {
        " PM#Progress", "Paid ", " Paid", "\tOn Hold\t", " ", "  ", "  two  words  ",
        QStringLiteral("\u00A0kr"), QStringLiteral("x\u3000"), "\u241B ", " #@# ",
    };
    for (const QString& v : values) {
        const std::string at = "\"" + v.toStdString() + "\"";
        ProjectData d = fullProject();
        // Puts the same text even into fields that normally hold numbers or dates. The format has
        // to keep text as such; whether it makes sense is decided where the value is used.
        d.rate = d.status = d.statusDate = d.taxRate = d.currency = d.windowLeft = d.windowHeight =
            d.pageSetup = d.invoiceNumber = d.orderNumber = d.balance = d.message = d.credit = d.discount =
                d.travelDistance = d.travelRate = d.travelAmount = d.notes = d.dueDate = v;
        for (Row& s : d.sessions)
            s.cells[sessionCol::Description] = s.cells[sessionCol::Category] = v;
        for (Row& p : d.payments)
            p.cells[itemCol::Description] = v;

        const QStringList lines = writeProjectLines(d);
        ReadInfo info;
        const ProjectData back = readProjectLines(lines, testOptions(), &info);
        EXPECT_TRUE(info.complete) << at;
        expectSameValues(d, back, at);
        // Read again, written again: the same bytes.
        EXPECT_EQ(writeProjectLines(back), lines) << at;

        // The status as the manager writes it.
        const std::optional<QStringList> changed = statusRewrite::withStatus(lines, v, "2027-01-02");
        ASSERT_TRUE(changed) << at;
        EXPECT_EQ(readProjectLines(*changed, testOptions()).status, v) << at;
    }

    // Typed into the file by hand, blanks around a word are none of it.
    QStringList typed = writeProjectLines(fullProject());
    // The first footer line, which holds the status. An unescaped value is trimmed on reading;
    // that is why the writer has to escape one whose blanks belong to it.
    const qsizetype footer = endOfRowsIndex(typed) + 1;
    typed[footer] = "Paid  ";
    // footer::Balance counts from 1, hence the subtraction. In front of :: C++ looks only for
    // namespaces and types, so the local variable of the same name doesn't get in the way.
    typed[footer + footer::Balance - 1] = " 10.00\t";
    const ProjectData read = readProjectLines(typed, testOptions());
    EXPECT_EQ(read.status, "Paid");
    EXPECT_EQ(read.balance, "10.00");
}

// The fuzz target's findings: a status, and a status date, stored escaped
// and beginning with a blank. Each reads as it is stored, the manager's
// list line reads the same, and a save and a reopening keep every value.
TEST(ProjectFileValues, AFoundFileKeepsItsValuesThroughASaveAndAReopening)
{
    // A null pointer means that the case has no expectation for that value; the round trip below
    // is checked for both.
    const struct {
        const char* file;
        const char* status;
        const char* statusDate;
    } found[] = {
        {"status_blank", " PM#Progress", nullptr},
        {"status_date_blank", nullptr, " PM#Pro@#0#@#notb-12-130"},
    };
    for (const auto& c : found) {
        SCOPED_TRACE(c.file);
        const QString path =
            QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("data/projectfile-found/") + c.file);
        ReadInfo info;
        const ProjectData first = readProjectFile(path, testOptions(), &info);
        ASSERT_TRUE(info.opened && info.isProjectFile);
        if (c.status)
            EXPECT_EQ(first.status, QString::fromUtf8(c.status));
        if (c.statusDate)
            EXPECT_EQ(first.storedStatusDate, QString::fromUtf8(c.statusDate));
        const QStringList written = writeProjectLines(first);
        platform::TextReader lines = platform::TextReader::fromText(written.join(u'\n') + u'\n');
        const projectList::ProjectSummaryLine listed = projectList::readProjectSummaryLine(lines);
        EXPECT_EQ(listed.status, first.status);
        // Compared with storedStatusDate, the text as it is in the file, not with statusDate,
        // which can be converted or replaced by today's date.
        EXPECT_EQ(listed.statusDate, first.storedStatusDate);
        platform::TextReader again = platform::TextReader::fromText(written.join(u'\n') + u'\n');
        EXPECT_EQ(projectSummary::readProjectSummary(again).statusDate, first.storedStatusDate);
        const ProjectData second = readProjectLines(written, testOptions());
        expectSameValues(first, second, c.file);
        EXPECT_EQ(writeProjectLines(second), written);
    }
}

TEST(ProjectFilePaths, NamesThatMayNotBecomeFiles)
{
    // Only the temporary parent exists at first. The test creates the project folder itself
    // further down, so that it can see whether a save does so on its own.
    const QString folder = testsupport::makeTempFolder("paths") + "/Hourvane Projects";
    for (const QString& title : {QString("Sessions Log"), QString("SESSIONS log"), QString(" - "),
                                 QString("a/b - c"), QString(".."), QString("."), QString(),
                                 QString("x") + QChar(0) + "y"}) {
        EXPECT_EQ(projectFilePath(folder, title), "") << title.toStdString();
        // Preset to true, so the expectation holds only if the call itself reports that nothing
        // was written.
        bool written = true;
        EXPECT_EQ(saveProjectFile(folder, title, emptyProject(), &written), "");
        EXPECT_FALSE(written);
    }
    EXPECT_FALSE(QFileInfo::exists(folder)); // nothing was created
    // A missing data folder is not made here (the window asks the user).
    bool written = true;
    QString error;
    // The path comes back although nothing was written. An empty path means that the title can't
    // be a file name, so a caller has to look at the written flag, not at the path, to know
    // whether the save worked.
    EXPECT_EQ(saveProjectFile(folder, "Acme - Site", emptyProject(), &written, &error), folder + "/Acme - Site");
    EXPECT_FALSE(written);
    EXPECT_TRUE(error.contains("missing")) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder));
    QDir().mkpath(folder);
    const QString path = saveProjectFile(folder, "Acme - Site", emptyProject(), &written);
    EXPECT_TRUE(written);
    EXPECT_EQ(path, folder + "/Acme - Site");
    EXPECT_EQ(testsupport::readFile(path), testsupport::readFile(fixture("empty_project")));
}

// A left edge beyond the given 3360, or one no screen can have, is replaced by 150, and then the
// stored top is not used either: in the first case top is 0 and yet comes back unset. Width and
// height have lower limits of 935 and 500, so 800 by 300 becomes 935 by 500. Moderate negative
// positions are kept, and fractions are cut off, 1200.7 to 1200.
TEST(ProjectFileWindow, StoredWindowBounds)
{
    const struct {
        const char *left, *top, *width, *height;
        qint64 bLeft;
        std::optional<qint64> bTop;
        qint64 bWidth, bHeight;
    } cases[] = {
        {"5000", "0", "800", "300", 150, std::nullopt, 935, 500},
        {"3000", "40", "1200.7", "700", 3000, 40, 1200, 700},
        {"-300", "-20", "935", "500", -300, -20, 935, 500},
        // Numbers no screen can have: the placement the window takes
        // without them, never a conversion that overflows.
        {"-99999999999", "5e12", "1e300", "99999999999999999999", 150, std::nullopt, 935, 500},
        {"1e300", "-1e300", "-1e300", "2e6", 150, std::nullopt, 935, 500},
    };
    for (const auto& c : cases) {
        ProjectData d;
        d.windowLeft = c.left;
        d.windowTop = c.top;
        d.windowWidth = c.width;
        d.windowHeight = c.height;
        const auto b = storedWindowBounds(d, 3360, true);
        ASSERT_TRUE(b.has_value()) << c.left;
        EXPECT_EQ(b->left, c.bLeft) << c.left;
        EXPECT_EQ(b->top, c.bTop) << c.top;
        EXPECT_EQ(b->width, c.bWidth) << c.width;
        EXPECT_EQ(b->height, c.bHeight) << c.height;
        EXPECT_FALSE(storedWindowBounds(d, 3360, false).has_value());
        d.windowLeft.clear();
        // An empty left edge means that the file has no stored placement at all, even with the
        // other three values present.
        EXPECT_FALSE(storedWindowBounds(d, 3360, true).has_value());
    }
}

// Two versions that differ only in where windows stood don't conflict. The page setup counts as
// placement here, but the projectChanged flag doesn't, although it stands right after the
// controller and screen lines.
TEST(ProjectFileVersions, OnlyWhereTheWindowsStoodIsNoChangeOfTheProjects)
{
    const ProjectData base = fullProject();
    const QStringList lines = writeProjectLines(base);
    struct Case {
        const char* what;
        std::function<void(ProjectData&)> change;
        bool placementOnly;
    };
    const Case cases[] = {
        {"nothing", [](ProjectData&) {}, true},
        {"the window's bounds", [](ProjectData& d) { d.windowLeft = "17", d.windowHeight = "900"; }, true},
        {"the page setup", [](ProjectData& d) { d.pageSetup = "another\nsetup"; }, true},
        {"the controller and the screen",
         [](ProjectData& d) { d.controllerLeft = 1, d.controllerTop = 2, d.screenIndex = 1; }, true},
        {"the status", [](ProjectData& d) { d.status = "Paid"; }, false},
        {"the notes", [](ProjectData& d) { d.notes = "more"; }, false},
        {"the changed flag", [](ProjectData& d) { d.projectChanged = !d.projectChanged; }, false},
        {"a payment more",
         [](ProjectData& d) { d.payments << d.payments.first(); }, false},
        {"a session's notes", [](ProjectData& d) { d.sessions[0].cells[sessionCol::Notes] = "x"; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectData d = base;
        c.change(d);
        const QStringList changed = writeProjectLines(d);
        EXPECT_EQ(differOnlyInPlacement(lines, changed), c.placementOnly);
        // The order of the two versions must not matter, which the extra payment tests best, since
        // it makes one list longer than the other.
        EXPECT_EQ(differOnlyInPlacement(changed, lines), c.placementOnly);
    }
    // Even equal lists are refused when they are no project files: without the end-of-rows line
    // there is no telling which lines are placement.
    EXPECT_FALSE(differOnlyInPlacement(QStringList{"no", "project"}, QStringList{"no", "project"}));
}

TEST(ProjectFileVersions, AKeptVersionsNameIsFreeListedUnderItsClientAndFitsAFileName)
{
    // The 59 seconds are cut off, not rounded up to 10.32. The time is written with a dot between
    // hours and minutes.
    const QDateTime when(QDate(2026, 3, 14), QTime(10, 31, 59));
    QStringList taken;
    // Captures the list by reference, so names added later count at the next call. It ignores
    // case, which is why the lower-case entry below already blocks the first name and the
    // numbering starts at 2.
    const auto isTaken = [&taken](const QString& n) { return taken.contains(n, Qt::CaseInsensitive); };
    EXPECT_EQ(keptVersionName("Acme - Site", when, isTaken), "Acme - Site (version kept 2026-03-14 10.31)");
    taken << "acme - site (version kept 2026-03-14 10.31)";
    EXPECT_EQ(keptVersionName("Acme - Site", when, isTaken), "Acme - Site (version kept 2026-03-14 10.31 2)");
    taken << "Acme - Site (version kept 2026-03-14 10.31 2)";
    EXPECT_EQ(keptVersionName("Acme - Site", when, isTaken), "Acme - Site (version kept 2026-03-14 10.31 3)");
    // When every name is refused the search gives up and returns an empty text instead of running
    // on, so a caller has to be ready for no name.
    EXPECT_EQ(keptVersionName("Acme - Site", when, [](const QString&) { return true; }), QString());

    // Too long for a file name with its suffix: the project's part gives
    // way (a character of four bytes whole), then the client's.
    const QString suffix = " (version kept 2026-03-14 10.31)";
    struct Case {
        QString title;
        QString client; // the part before " - " the name keeps
    };
    // Each title takes 247 bytes in UTF-8, and the suffix adds 32. The second has 60 characters of
    // four bytes each, which a cut by bytes could split. In the third the client itself must be
    // shortened, so no kept client is given and that check is skipped.
    const Case cases[] = {
        {"Acme - " + QString(240, u'p'), "Acme"},
        {"Acme - " + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(60), "Acme"},
        {QString(240, u'c') + " - Site", QString()},
    };
    for (const Case& c : cases) {
        // An empty function in place of the check means that no name is taken.
        const QString name = keptVersionName(c.title, when, {});
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(platform::fitsFileName(name));
        EXPECT_TRUE(name.endsWith(suffix));
        EXPECT_TRUE(name.contains(" - "));
        EXPECT_TRUE(c.client.isEmpty() || name.startsWith(c.client + " - "));
        // Half of a surrogate pair can't be expressed in UTF-8 and would come back as a
        // replacement character, so the comparison fails if a cut went through a character.
        EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name); // no character cut in two
        // No more is cut than needed. Keeping four-byte characters whole may leave up to three
        // bytes unused, which the bound of 250 allows for.
        EXPECT_GT(name.toUtf8().size(), 250);
    }
}
