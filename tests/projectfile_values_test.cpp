// The reader that the manager's list and the reports share: one pass over a
// project file yields what was asked of it, values decoded and unconverted.

#include "TestSupport.h"

#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectValues.h"

#include "platform/Files.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace projectfile;

namespace {

// These tests write a sample project as file lines, or lay raw lines out by hand, and read them
// back through one request that says which sessions, items and footer lines are wanted. The
// expected values are the texts that went in, so a change in writer or reader that breaks the
// round trip shows. Damaged, older and cut footers follow, and a last test reads a list of real
// files at once and matches each result to its place in the list. The helpers here build fresh
// data for each test and share no state.
Row session(const QString& date, const QString& minutes, const QString& description,
            const QString& amount, bool billed)
{
    Row r = emptyRow(kSessionColumns);
    // This replaces the whole cell list, so position alone gives a cell its meaning; the minutes
    // go in twice, as fifth and ninth cell, and the billed word must agree with the checked flag
    // set below.
    r.cells = {date, "9:00 AM", "10:00 AM", "0", minutes, "60.00", amount, description, minutes,
               billed ? "billed" : "notbilled", "", "", ""};
    r.checked = billed;
    return r;
}

// Builds a project in which values differ enough to tell one field from another. The sessions lie
// on the first, a middle and the last day of March, so that ranges can be tried at their edges,
// and only the first is billed.
ProjectData sample()
{
    ProjectData d;
    d.rate = "60.00";
    d.status = "Paid";
    d.statusDate = "2024-03-20";
    d.taxRate = "8";
    d.invoiceNumber = "00042";
    d.paidDate = QDate(2024, 3, 20);
    d.begunDate = QDate(2024, 3, 1);
    d.dueDate = "2024-04-01";
    // The second description holds the field separator, quotes and a line break, which must be
    // encoded in the file and come back unchanged.
    d.sessions << session("2024-03-01", "60", "First", "60.00", true)
               << session("2024-03-15", "30", "Fix #@# the \"tag\"\nline", "30.00", false)
               << session("2024-03-31", "45.5", "Last", "45.50", false);
    // The decimal comma is deliberate input: the reader must hand the amount over as typed, not as
    // a number.
    d.expenses << Row{{"2024-03-02", "Taxi", "12,50", "10", "", "", "notbilled"}, false};
    d.flatRates << Row{{"2024-03-03", "Logo", "40.00", "5", "", "", "billed", ""}, true};
    d.payments << Row{{"2024-03-04", "Deposit", "100.00", "", "", "", "notbilled", ""}, false};
    return d;
}

// Runs the reader on text in memory, so no file is needed. An empty list gives an empty text
// rather than a lone line break, which would read as one empty line.
ProjectValues read(const QStringList& lines, const ValueRequest& request)
{
    // As the writer leaves a file: every line ended.
    platform::TextReader reader = platform::TextReader::fromText(lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n');
    return readProjectValues(reader, request);
}

} // namespace

TEST(ProjectValues, OneReadingYieldsSessionsItemsAndFooterDecoded)
{
    ValueRequest all;
    all.sessions = SessionPick::All;
    all.items = true;
    // The number is the last footer line wanted, counted from 1; the earlier ones come with it.
    all.footerLines = footer::PaymentTotal;
    const ProjectValues v = read(writeProjectLines(sample()), all);
    EXPECT_TRUE(v.opened);
    EXPECT_TRUE(v.hasFooter);
    EXPECT_EQ(v.rate, "60.00");
    // Only the unbilled sessions count: 30 + 45.5 = 75.5 minutes, shown as 1:15. The billed 60
    // minutes are left out and the half minute is dropped.
    EXPECT_EQ(v.totalTime, "1:15");
    ASSERT_EQ(v.sessions.size(), 3);
    EXPECT_EQ(v.sessions[1].date, QDate(2024, 3, 15));
    EXPECT_EQ(v.sessions[1].description, "Fix #@# the \"tag\"\nline");
    EXPECT_EQ(v.sessions[1].minutes, "30");
    EXPECT_EQ(v.sessions[1].amount, "30.00");
    EXPECT_EQ(v.sessions[0].billedWord, "billed");
    ASSERT_EQ(v.expenses.size(), 1);
    EXPECT_EQ(v.expenses[0].amount, "12,50");
    EXPECT_EQ(v.expenses[0].taxPercent, "10");
    ASSERT_EQ(v.flatRates.size(), 1);
    EXPECT_EQ(v.flatRates[0].amount, "40.00");
    EXPECT_EQ(v.flatRates[0].taxPercent, "5");
    EXPECT_EQ(v.flatRates[0].billedWord, "billed");
    EXPECT_EQ(v.footerLine(footer::Status), "Paid");
    EXPECT_EQ(v.footerLine(footer::InvoiceNumber), "00042");
    EXPECT_EQ(v.footerLine(footer::PaidDate), "2024-03-20");
    EXPECT_EQ(v.footerLine(footer::BegunDate), "2024-03-01");
    EXPECT_EQ(v.footerLine(footer::DueDate), "2024-04-01");
    EXPECT_EQ(v.footerLine(footer::TaxRate), "8");
    EXPECT_TRUE(v.footerLine(footer::PaymentTotal).startsWith("*PaymentTotal\t"));
    // A line past the last one asked for reads as empty instead of failing.
    EXPECT_EQ(v.footerLine(footer::PaymentTotal + 1), "");
}

TEST(ProjectValues, ARangeKeepsTheSessionsOfItsDaysOnly)
{
    struct Case {
        QDate from, to;
        QStringList descriptions;
    };
    // Both ends of a range belong to it: March 1 to 31 keeps all three sessions and March 15 to 15
    // keeps one, while March 2 to 30 loses the first and last. A range that ends before it starts
    // keeps none.
    const Case cases[] = {
        {QDate(2024, 3, 1), QDate(2024, 3, 31), {"First", "Fix #@# the \"tag\"\nline", "Last"}},
        {QDate(2024, 3, 15), QDate(2024, 3, 15), {"Fix #@# the \"tag\"\nline"}},
        {QDate(2024, 3, 2), QDate(2024, 3, 30), {"Fix #@# the \"tag\"\nline"}},
        {QDate(2024, 3, 31), QDate(2024, 3, 1), {}},
    };
    for (const Case& c : cases) {
        ValueRequest r;
        r.sessions = SessionPick::Range;
        r.from = c.from;
        r.to = c.to;
        const ProjectValues v = read(writeProjectLines(sample()), r);
        QStringList got;
        for (const SessionValues& s : v.sessions)
            got << s.description;
        EXPECT_EQ(got, c.descriptions) << c.from.toString().toStdString();
        // The sample has an expense, but items were not requested, so the list stays empty.
        EXPECT_TRUE(v.expenses.isEmpty());
    }
}

TEST(ProjectValues, SessionDatesInOlderFormsAndLinesThatAreNoSessions)
{
    ValueRequest r;
    r.sessions = SessionPick::Range;
    r.from = QDate(2024, 3, 1);
    r.to = QDate(2024, 3, 31);
    // Only the first row is a session: 3/15/24 reads as 2024-03-15. Month 13 makes no date, the
    // garbage line has no fields, and the expense is no session although its own date lies in the
    // range.
    const ProjectValues v = read({"60.00", "1:00", "60.00",
                                  "3/15/24#@#9:00 AM#@#10:00 AM#@#60#@#Old form#@##@#0#@#notbilled#@#60.00#@#60.00#@#",
                                  "2024-13-45#@#x#@#x#@#60#@#Bad date",
                                  "Garbage line",
                                  "EXPENSEDATA#@#Taxi#@#5#@#0#@#2024-03-02#@#notbilled",
                                  "#@#", "Begun"},
                                 r);
    ASSERT_EQ(v.sessions.size(), 1);
    EXPECT_EQ(v.sessions[0].description, "Old form");
    EXPECT_EQ(v.sessions[0].date, QDate(2024, 3, 15));
}

TEST(ProjectValues, ShortDamagedAndForeignFiles)
{
    ValueRequest r;
    r.items = true;
    r.footerLines = 22;
    // No "#@#": the rows run to the end, the footer is empty.
    ProjectValues v = read({"60.00", "0:30", "30.00", "expenseData#@#Taxi#@#7#@#0#@#x#@#notbilled"}, r);
    EXPECT_FALSE(v.hasFooter);
    EXPECT_EQ(v.expenses.size(), 1);
    // The footer is filled up to the 22 lines requested even when the file has none.
    EXPECT_EQ(v.footer.size(), 22);
    EXPECT_EQ(v.footerLine(1), "");
    // The footer of an older layout (12 lines) is whole: what it lacks
    // reads as empty lines.
    const QStringList oldest = QStringList{"Begun"} + QStringList(11);
    v = read(QStringList{"60.00", "0:30", "30.00", "#@#"} + oldest, r);
    EXPECT_TRUE(v.hasFooter);
    EXPECT_FALSE(v.footerCut);
    EXPECT_EQ(v.olderFooterLines, 12);
    EXPECT_EQ(v.footerLine(1), "Begun");
    EXPECT_EQ(v.footerLine(22), "");
    // A footer that ends anywhere else was cut short, whatever the folder:
    // none of it is known.
    v = read({"60.00", "0:30", "30.00", "#@#", "Begun"}, r);
    EXPECT_TRUE(v.hasFooter);
    EXPECT_TRUE(v.footerCut);
    EXPECT_EQ(v.footerLine(1), "");
    // A header value "#@#" (a rate typed so) never ends the rows.
    v = read(QStringList{"#@#", "0:00", "0.00", "#@#", "On Hold"} + QStringList(11), r);
    EXPECT_TRUE(v.hasFooter);
    EXPECT_EQ(v.rate, "#@#");
    EXPECT_EQ(v.footerLine(1), "On Hold");
    // Here the separator text stands second, within the header, and "On Hold" is taken as the
    // third header line; no footer is found.
    v = read({"60.00", "#@#", "On Hold"}, r);
    EXPECT_FALSE(v.hasFooter);
    // An empty file.
    v = read({}, r);
    // An empty file still counts as opened, unlike a missing one.
    EXPECT_TRUE(v.opened);
    EXPECT_FALSE(v.hasFooter);
}

// Whether a footer holds a paid-date line is told by its layout, not by how
// many lines a request reads: only the layout of 12 footer lines holds none,
// and a project Paid there was paid on its status date. A request that
// stops before the line gets no paid date of a layout that holds one.
TEST(ProjectValues, APaidDateIsTakenFromTheFilesLayoutWhateverTheRequestReads)
{
    ProjectData d = sample();
    // Moved away from the paid date of March 20, so that the result tells which of the two lines
    // it came from.
    d.statusDate = "2024-03-25";
    const QStringList present = writeProjectLines(d);
    // Matches a whole line, so the separator text inside a description cannot be taken for the end
    // of the rows.
    const qsizetype end = present.indexOf("#@#");
    const struct {
        int footerLines; // an older layout's, or 0 for the present one
        int requested;
        QString paidDate;
    } cases[] = {
        {12, footer::StatusDate, "2024-03-25"},
        {12, footer::PaidDate, "2024-03-25"},
        {12, footer::PaymentTotal, "2024-03-25"},
        {21, footer::StatusDate, ""},
        {21, footer::PaidDate, "2024-03-20"},
        {21, footer::PaymentTotal, "2024-03-20"},
        {0, footer::StatusDate, ""},
        {0, footer::PaidDate, "2024-03-20"},
        {0, footer::PaymentTotal, "2024-03-20"},
    };
    for (const auto& c : cases) {
        ValueRequest r;
        r.footerLines = c.requested;
        // Keeps everything through the separator plus the given count of footer lines: with the
        // separator at index 10 and 12 lines, the first 23 lines stay.
        const QStringList lines = c.footerLines == 0 ? present : present.mid(0, end + 1 + c.footerLines);
        const ProjectValues v = read(lines, r);
        EXPECT_EQ(v.paidDate("Paid"), c.paidDate)
            << c.footerLines << " footer lines, " << c.requested << " asked for";
    }
}

TEST(ProjectValues, ReadsManyFilesInParallelInTheirOrder)
{
    const QString folder = testsupport::makeTempFolder("values");
    QList<FileRef> files;
    for (int i = 0; i < 60; ++i) {
        ProjectData d = sample();
        d.invoiceNumber = QString::number(i);
        const QString name = QStringLiteral("Client %1 - Project").arg(i);
        ASSERT_TRUE(platform::writeLines(platform::child(folder, name), writeProjectLines(d)));
        files.append({name, platform::child(folder, name)});
    }
    // Never written, so this entry must fail to open without shifting the results of its
    // neighbours.
    files.insert(30, {"Gone - Project", platform::child(folder, "Gone - Project")});
    // A folder under a project's name exists but cannot be read as a file; it stands last in the
    // list.
    QDir().mkpath(platform::child(folder, "Folder - Project"));
    files.append({"Folder - Project", platform::child(folder, "Folder - Project")});

    ValueRequest r;
    r.footerLines = footer::InvoiceNumber;
    const std::vector<ProjectValues> values = readAllProjectValues(files, r);
    // Stops the test on a wrong count, since the loop uses the same index for both lists.
    ASSERT_EQ(values.size(), std::size_t(files.size()));
    // Counts only the files that opened: after the gap at index 30, index 31 must hold invoice
    // number 30.
    int expected = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(values[i].file.name, files[qsizetype(i)].name);
        if (i == 30 || i + 1 == values.size()) {
            EXPECT_FALSE(values[i].opened) << i;
            continue;
        }
        EXPECT_EQ(values[i].footerLine(footer::InvoiceNumber), QString::number(expected++));
    }
}
