// The delimited export, the text report and the totals line as plain
// functions over a project as its window shows it.

#include "ExportTestSupport.h"
#include "TestSupport.h"

#include "exchange/CustomImport.h"
#include "exchange/ExportCommands.h"
#include "exchange/ExportRules.h"
#include "exchange/SummaryExport.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

using exportRules::DelimitedOptions;
using exportRules::ExportedProject;

namespace {

// 13 session cells.
QStringList session(const QString& date, const QString& start, const QString& end, const QString& time,
                    const QString& rate, const QString& amount, const QString& description,
                    const QString& notes = QString())
{
    // The cells a caller does not choose are fixed. Tests reach into the row by index: 7 is the
    // description, 10 the notes, and 3, always "0" here, is the cell the delimited export leaves
    // out.
    return {date, start, end, QStringLiteral("0"), time, rate, amount, description, QStringLiteral("90"),
            QStringLiteral("notbilled"), notes, QStringLiteral("3847737600"), QStringLiteral("Design")};
}

// Two sessions (the second billed), an expense with tax, a flat rate with
// its currency, a payment.
ExportedProject smallProject()
{
    // The totals are texts set by hand, not worked out from the rows, so a test that changes rows
    // keeps the old totals. They agree as they stand: 90.00 + 13.75 + 200.00 - 100.00 = 203.75.
    ExportedProject p;
    p.title = QStringLiteral("Acme - Website");
    p.clientName = QStringLiteral("Acme");
    p.projectName = QStringLiteral("Website");
    p.invoiceNumber = QStringLiteral("INV-7");
    p.statusDate = QStringLiteral("2026-12-10");
    p.sessions = {session("2026-12-01", "9:00 AM", "10:30 AM", "1:30", "60.00", "90.00", "Design review",
                          "Call client*#^Send notes"),
                  session("2026-12-02", "1:00 PM", "3:00 PM", "2:00", "60.00", "120.00", "Coding")};
    p.expenses = {{"2026-12-01", "Taxi", "12.50", "10", "1.25", "13.75", "notbilled"}};
    p.flatRates = {{"2026-12-05", "Logo", "$200.00", "0", "0.00", "200.00", "notbilled", "3848083200"}};
    p.payments = {{"2026-12-07", "Deposit", "100.00", "", "", "", "notbilled", "3848256000"}};
    // Runs parallel to sessions, by index. Cell 9 says "notbilled" in both rows, yet the exports
    // treat the second as billed, so this list decides and not the cell. A test that replaces the
    // sessions has to clear or replace it too.
    p.sessionsBilled = {false, true};
    // Time and charges of the unbilled session alone; the billed 2:00 and 120.00 are left out.
    p.totalTime = QStringLiteral("1:30");
    p.timeCharges = QStringLiteral("90.00");
    p.expensesTotal = QStringLiteral("13.75");
    p.flatRatesTotal = QStringLiteral("200.00");
    p.paymentsTotal = QStringLiteral("100.00");
    p.grandTotal = QStringLiteral("203.75");
    p.travelAmount = QStringLiteral("0.00");
    p.balanceField = QStringLiteral("0.00");
    // The totals line takes discountField, while the text report takes discount, which is not set
    // here.
    p.discountField = QString();
    p.balance = QStringLiteral("0.00");
    return p;
}

DelimitedOptions allOn()
{
    // The delimiter keeps its default, the comma; tests of the Tab format set it themselves.
    DelimitedOptions o;
    o.client = o.project = o.invoiceNumber = o.headings = o.totals = true;
    o.date = o.start = o.end = o.time = o.rate = o.amount = o.description = true;
    o.expenses = o.flatRates = o.payments = true;
    return o;
}

} // namespace

// ---- delimited export ---------------------------------------------------------------

TEST(DelimitedExport, ExactFileForFourOptionSets)
{
    // Every option is off by default, so a case turns on just what it names.
    DelimitedOptions none;
    DelimitedOptions totalsOnly;
    totalsOnly.totals = true;
    DelimitedOptions dateAndAmount;
    dateAndAmount.headings = dateAndAmount.date = dateAndAmount.amount = true;

    // The whole file is compared, line ends included. In the full case the billed session is
    // listed among the others, then summed up in its own line ahead of TOTALS. The expense shows
    // its amount before tax, and the TAX line makes up the difference: 12.50 + 1.25 = 13.75.
    // "$200.00" passes through as typed.
    struct Case {
        const char* name;
        DelimitedOptions options;
        QString file;
    } cases[] = {
        // One empty line per session and nothing else.
        {"all off", none, "\n\n"},
        // No item section, so no "TOTAL:" line.
        {"totals only", totalsOnly, "\n\nBILLED (not in TOTALS):,2:00,120.00\nTOTALS:,1:30,90.00\n"},
        {"all on", allOn(),
         "Client: Acme\n"
         "Project: Website\n"
         "Invoice #: INV-7\n"
         "Date,Start,End,Time,Rate,Total,Description\n"
         "2026-12-01,9:00 AM,10:30 AM,1:30,60.00,90.00,Design review\n"
         "2026-12-02,1:00 PM,3:00 PM,2:00,60.00,120.00,Coding\n"
         "BILLED (not in TOTALS):,2:00,120.00\n"
         "TOTALS:,1:30,90.00\n"
         "\n"
         "Expenses,Amount\n"
         "Taxi,12.50\n"
         "TAX:,1.25\n"
         "TOTAL:,13.75\n"
         "\n"
         "Flat Rate,Amount\n"
         "Logo,$200.00\n"
         "TOTAL:,200.00\n"
         "\n"
         "Payments,Amount\n"
         "Deposit,100.00\n"
         "TOTAL:,100.00\n"},
        // The heading names the chosen cells only; each cell but the
        // description is followed by the delimiter, in the heading too, so
        // that it has as many fields as the session lines.
        {"date and amount with headings", dateAndAmount, "Date,Total,\n2026-12-01,90.00,\n2026-12-02,120.00,\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exchange::fileText(exportRules::delimitedLines(smallProject(), c.options)), c.file) << c.name;
}

TEST(DelimitedExport, TheHeadingHasAsManyFieldsAsTheSessionLines)
{
    // Every choice of session cells, with either delimiter.
    for (const QChar d : {QLatin1Char(','), QLatin1Char('\t')}) {
        // Bit i of chosen turns on cell i, so 1 to 127 covers every choice but the empty one. For
        // example, 5 is binary 101 and chooses the date and the end.
        for (int chosen = 1; chosen < 128; ++chosen) {
            DelimitedOptions o;
            o.delimiter = d;
            o.headings = true;
            bool* cells[] = {&o.date, &o.start, &o.end, &o.time, &o.rate, &o.amount, &o.description};
            for (int i = 0; i < 7; ++i)
                *cells[i] = (chosen >> i) & 1;
            const QStringList lines = exportRules::delimitedLines(smallProject(), o);
            // One heading and the two sessions: totals, client lines and item sections are off in
            // these options.
            ASSERT_EQ(lines.size(), 3);
            for (const QString& session : lines.mid(1))
                EXPECT_EQ(lines[0].count(d), session.count(d)) << chosen << " " << lines[0].toStdString();
        }
    }
}

TEST(DelimitedExport, TabDelimiterAndEmptySections)
{
    // Only the rows go; expensesTotal still reads "13.75", which is why the section below ends in
    // that total with no item above it. The TAX line goes with the rows.
    ExportedProject p = smallProject();
    p.expenses.clear();
    DelimitedOptions o = allOn();
    o.delimiter = QLatin1Char('\t');
    o.flatRates = o.payments = false;
    const QStringList lines = exportRules::delimitedLines(p, o);
    EXPECT_EQ(lines.mid(3, 3), (QStringList{"Date\tStart\tEnd\tTime\tRate\tTotal\tDescription",
                                           "2026-12-01\t9:00 AM\t10:30 AM\t1:30\t60.00\t90.00\tDesign review",
                                           "2026-12-02\t1:00 PM\t3:00 PM\t2:00\t60.00\t120.00\tCoding"}));
    // An empty section keeps its empty line, heading and total.
    EXPECT_EQ(lines.mid(8), (QStringList{"", "Expenses\tAmount", "TOTAL:\t13.75"}));
}

TEST(DelimitedExport, DelimiterSetting)
{
    // Only the word "tab", in upper or lower case, chooses the tab. Anything else falls back to
    // the comma, an empty setting and the near miss "tabs" included.
    for (const char* tab : {"tab", "TAB", "Tab"})
        EXPECT_EQ(exportRules::delimiterOf(QString::fromLatin1(tab)), QLatin1Char('\t')) << tab;
    for (const char* comma : {"comma", "", "tabs", "semicolon"})
        EXPECT_EQ(exportRules::delimiterOf(QString::fromLatin1(comma)), QLatin1Char(',')) << comma;
}

TEST(DelimitedExport, NoCellEverSplitsItsLine)
{
    // Holds everything that could break a record at once: a comma, quotes, a lone \n, a \r\n and a
    // tab.
    const QString awkward = QStringLiteral("Lunch, \"big\" meeting\nwith\r\nnotes\tand a tab");
    ExportedProject p = smallProject();
    p.clientName = QStringLiteral("Smith, Jones");
    p.sessions[0][7] = awkward;
    p.expenses[0][1] = awkward;

    // Comma: quoted as RFC 4180 has it; a reader gets the cell back whole.
    const QString csv = exchange::fileText(exportRules::delimitedLines(p, allOn()));
    const QList<QStringList> records = testsupport::readDelimited(csv, QLatin1Char(','));
    // Records, not lines of text, since the quoted line breaks spread a record over several lines.
    // Eight records reach up to TOTALS; expenses add five, flat rates and payments four each, the
    // empty line before each section included: 8 + 5 + 4 + 4 = 21.
    ASSERT_EQ(records.size(), 21);
    // The label and the name form one cell, so the comma in the name has the two quoted together.
    EXPECT_EQ(records[0], QStringList{"Client: Smith, Jones"});
    EXPECT_EQ(records[4].size(), 7);
    EXPECT_EQ(records[4][6], awkward);
    EXPECT_EQ(records[10], (QStringList{awkward, "12.50"}));
    EXPECT_EQ(exportRules::delimitedCell(QStringLiteral("plain text"), QLatin1Char(',')), "plain text");
    // A quote inside is doubled and the cell wrapped in quotes, even though it holds no delimiter.
    EXPECT_EQ(exportRules::delimitedCell(QStringLiteral("a \"b\""), QLatin1Char(',')), "\"a \"\"b\"\"\"");

    // Tab: tabs and line breaks become blanks, one line per record; a cell
    // holding a quote is quoted.
    DelimitedOptions o = allOn();
    o.delimiter = QLatin1Char('\t');
    const QStringList lines = exportRules::delimitedLines(p, o);
    EXPECT_EQ(lines.size(), 21);
    // A plain split is enough, because no tab is left inside a cell.
    EXPECT_EQ(lines[4].split(QLatin1Char('\t')).size(), 7);
    // The \r\n turns into one blank, not two.
    EXPECT_EQ(lines[4].split(QLatin1Char('\t')).last(), "\"Lunch, \"\"big\"\" meeting with notes and a tab\"");
    // With the tab as delimiter a comma is an ordinary character, so this cell stays unquoted.
    EXPECT_EQ(lines[0], "Client: Smith, Jones");
}

// Tab readers take a cell that begins with a double quote for a quoted one
// running on to the next quote, and LibreOffice does so after blanks too:
// every Tab cell that holds a quote is quoted, so that Python's csv
// (excel-tab), spreadsheets and pandas read every record cell for cell,
// and LibreOffice where it is installed; the application's own import reads
// it back too.
TEST(DelimitedExport, TabFilesReadBackCellForCellInPythonsCsv)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is missing";
    // Optional, unlike Python: without it the LibreOffice comparison is left out and the rest
    // still runs.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString folder = testsupport::makeTempFolder(QStringLiteral("tabexport"));
    // The file's records as Python's csv reads them, and as LibreOffice
    // reads them where it is installed (trailing empty cells aside, which it
    // pads rows with); every cell that holds a quote stands quoted.
    const auto readBack = [&](const QStringList& lines) {
        // Every call writes the same file, so whatever else reads the export must do so before the
        // next call replaces it.
        const QString path = folder + QStringLiteral("/export.txt");
        testsupport::writeFile(path, exchange::fileText(lines).toUtf8());
        for (const QString& line : lines)
            for (const QString& cell : line.split(u'\t'))
                if (cell.contains(u'"'))
                    EXPECT_TRUE(cell.size() >= 2 && cell.startsWith(u'"') && cell.endsWith(u'"'))
                        << cell.toStdString();
        // The checks in here are EXPECTs because a failed ASSERT returns without a value, which a
        // lambda that returns the records does not allow.
        QString error;
        const QList<QStringList> records = testsupport::readTabWithPython(python, path, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        if (!soffice.isEmpty()) {
            const QList<QStringList> office = testsupport::readTabWithLibreOffice(soffice, path, &error);
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            EXPECT_EQ(testsupport::withoutTrailingEmptyCells(office), testsupport::withoutTrailingEmptyCells(records));
        }
        return records;
    };
    // Each awkward text stands before another row. Were a quote taken as opened and not closed, it
    // would swallow the rows after it, and the record count or a later cell would be wrong. "last"
    // shows that the reader is still in step at the end.
    const QStringList descriptions{"\"starts with quote", "plain", "a \"quoted\" word", "\"", "\"\"",
                                   "\"Big\" Client\twith a tab", "ends with quote\"", "\"two\r\nlines\"",
                                   " \"x", "\t\"after a tab", "\n\"after a line break", "  \"two blanks\" first",
                                   "last"};

    // The project data export.
    ExportedProject p = smallProject();
    p.clientName = QStringLiteral("\"Big\" Client");
    p.projectName = QStringLiteral("\"Q\" Project");
    p.sessions.clear();
    // Cleared along with the sessions to keep the two lists in step. With no session billed, the
    // expected records hold no BILLED line.
    p.sessionsBilled.clear();
    for (int i = 0; i < descriptions.size(); ++i)
        p.sessions << session(QStringLiteral("2026-12-%1").arg(i + 1, 2, 10, QLatin1Char('0')), "9:00 AM",
                              "10:00 AM", "1:00", "60.00", "60.00", descriptions[i]);
    p.expenses = {{"2026-12-01", "\"Taxi\" to the airport", "12.50", "0", "0.00", "12.50", "notbilled"}};
    // The section has no rows but keeps its total of 200.00, as the expected records show.
    p.flatRates.clear();
    p.payments = {{"2026-12-07", "\"", "100.00", "", "", "", "notbilled", "3848256000"}};
    DelimitedOptions o = allOn();
    o.delimiter = QLatin1Char('\t');
    // Written out cell by cell instead of being taken from the exporter. Index 3 of a session is
    // skipped, and tabExportCell gives the description as it should come back, with tabs and line
    // breaks turned to blanks. The totals are still those of smallProject.
    QList<QStringList> expected{{"Client: \"Big\" Client"}, {"Project: \"Q\" Project"}, {"Invoice #: INV-7"},
                                {"Date", "Start", "End", "Time", "Rate", "Total", "Description"}};
    for (const QStringList& row : p.sessions)
        expected << QStringList{row[0], row[1], row[2], row[4], row[5], row[6], testsupport::tabExportCell(row[7])};
    expected << QStringList{"TOTALS:", "1:30", "90.00"} << QStringList() << QStringList{"Expenses", "Amount"}
             << QStringList{"\"Taxi\" to the airport", "12.50"} << QStringList{"TOTAL:", "13.75"} << QStringList()
             << QStringList{"Flat Rate", "Amount"} << QStringList{"TOTAL:", "200.00"} << QStringList()
             << QStringList{"Payments", "Amount"} << QStringList{"\"", "100.00"} << QStringList{"TOTAL:", "100.00"};
    const QStringList lines = exportRules::delimitedLines(p, o);
    const QList<QStringList> records = readBack(lines);
    // An ASSERT, since the loop below indexes both lists.
    ASSERT_EQ(records.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(records[i], expected[i]) << "record " << i;

    // The application's own custom import reads the same file cell for cell.
    customImport::Mapping m;
    // Each entry gives the file column, counted from 1, for the session cell at that position. The
    // export has no column for cell 3, hence the 0, and from there on the columns lag one behind:
    // cell 4 takes column 4 as its fourth field, and cell 7 the description in column 7.
    m.fields = {1, 2, 3, 0, 4, 5, 6, 7};
    m.delimiter = QStringLiteral("\t");
    const customImport::ReadResult read =
        customImport::readDelimitedFile(folder + QStringLiteral("/export.txt"), m);
    // The client, heading, section and total lines of the file must not come back as sessions, so
    // the count has to match exactly.
    ASSERT_EQ(read.rows.size(), p.sessions.size());
    for (int i = 0; i < p.sessions.size(); ++i)
        EXPECT_EQ(read.rows[i].cells[7], testsupport::tabExportCell(descriptions[i])) << i;

    // The summary export of all projects, Tab its default: every row reads
    // back as its twelve cells and the empty field after the last delimiter.
    const QList<QStringList> rows{
        {"2026-12-10", "INV-7", "\"Big\" Client", "\"Q\" Project", "90.00", "0.00", "0.00", "0.00", "0.00", "",
         "", "100.00"},
        {"2026-12-11", "\"8\"", "Acme", "\"Web\tsite\"", "\"", "0.00", "0.00", "0.00", "0.00", "", "", "0.00"},
        {"2026-12-12", "9", "Globex", "Audit", "60.00", "0.00", "0.00", "0.00", "0.00", "", "", "0.00"},
        {"2026-12-13", " \"10", "Initech", "\t\"TPS\" reports", "0.00", "0.00", "0.00", "0.00", "0.00", "", "",
         "0.00"},
        {"2026-12-14", "11", "Hooli", "Last", "0.00", "0.00", "0.00", "0.00", "0.00", "", "", "0.00"},
    };
    // Writes over the project export, which the custom import above has finished reading.
    const QList<QStringList> summary = readBack(summaryExport::summaryLines(rows, QLatin1Char('\t')));
    ASSERT_EQ(summary.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        // The expected cells pass through the same replacement of tabs by blanks: "Web\tsite" in
        // quotes comes back with a blank, its quotes kept.
        QStringList cells;
        for (const QString& cell : rows[i])
            cells << testsupport::tabExportCell(cell);
        EXPECT_EQ(summary[i], cells + QStringList{QString()}) << "row " << i;
    }
}

// ---- text report ----------------------------------------------------------------------

TEST(TextReport, ExactReportOfASmallProject)
{
    // sessionsBilled stays empty, which counts both sessions as unbilled, so the report has no
    // BILLED line. The item lists are empty too, and their sections still print a heading and a
    // total.
    ExportedProject p;
    p.clientName = QStringLiteral("Acme");
    p.projectName = QStringLiteral("Website");
    p.invoiceNumber = QStringLiteral("INV-7");
    // The mark "*#^" separates notes; each note goes on its own line below the session. The second
    // session has none, so just the empty line follows it.
    p.sessions = {session("2026-12-01", "9:00 AM", "10:30 AM", "1:30", "60.00", "90.00", "Design",
                          "first*#^second*#^third"),
                  session("2026-12-02", "1:00 PM", "2:00 PM", "1:00", "60.00", "60.00", "No notes")};
    p.timeCharges = QStringLiteral("150.00");
    p.expensesTotal = p.flatRatesTotal = p.paymentsTotal = QStringLiteral("0.00");
    // Not the sum of the parts, which shows that the report writes the total it is given and keeps
    // the minus sign.
    p.grandTotal = QStringLiteral("-12.50");
    p.balance = QStringLiteral("0.00"); // written: only an empty value is left out

    // The date at the top comes from the argument, not from statusDate, which is unset here.
    const QString expected = QStringLiteral(
        "Date: Dec 13, 2026\n"
        "Client: Acme\n"
        "Project: Website\n"
        "Invoice #: INV-7\n"
        "\n"
        "Sessions\n"
        "Date\t\tTime\t\tRate\t\tAmount\tDescription\n"
        "2026-12-01\t1:30\t\t60.00\t\t90.00\t\tDesign\n"
        "first\nsecond\nthird\n"
        "\n"
        "2026-12-02\t1:00\t\t60.00\t\t60.00\t\tNo notes\n"
        "\n"
        "TOTAL:\t150.00\n"
        "\n"
        "Expenses\n"
        "TOTAL:\t0.00\n"
        "\n"
        "Flat Rate Items\n"
        "TOTAL:\t0.00\n"
        "\n"
        "Payments\n"
        "TOTAL:\t0.00\n"
        "\n"
        "Balance Forward:\t0.00\n"
        "\n"
        "GRAND TOTAL:\t-12.50\n");
    EXPECT_EQ(exportRules::textReport(p, QDate(2026, 12, 13)), expected);
}

TEST(TextReport, ItemsCreditDiscountAndLineBreaks)
{
    ExportedProject p = smallProject();
    // An empty balance drops its line, while the credit and discount set next bring theirs in.
    p.balance.clear();
    p.credit = QStringLiteral("5.00");
    p.discount = QStringLiteral("2.50");
    // A lone \r must come out as \n, so the item runs over two lines and its amount follows on the
    // second.
    p.expenses[0][1] = QStringLiteral("Taxi\rto the airport");
    const QString report = exportRules::textReport(p, QDate(2026, 12, 13));
    EXPECT_FALSE(report.contains(QLatin1Char('\r')));
    EXPECT_TRUE(report.contains("Expenses\nTaxi\nto the airport\t12.50\t\nTAX:\t1.25\nTOTAL:\t13.75\n"));
    EXPECT_TRUE(report.contains("Flat Rate Items\nLogo\t$200.00\t\nTOTAL:\t200.00\n"));
    EXPECT_TRUE(report.contains("Payments\nDeposit\t100.00\t\nTOTAL:\t100.00\n\nCredit:\t5.00\nDiscount:\t2.50\n\n"
                                "GRAND TOTAL:\t203.75\n"));
    EXPECT_FALSE(report.contains("Balance Forward:"));
    // A billed session is listed like the others, and named before the
    // total that leaves it out.
    EXPECT_TRUE(report.contains("2026-12-02\t2:00\t\t60.00\t\t120.00\t\tCoding\n\n"
                                "BILLED (not in TOTAL):\t120.00\nTOTAL:\t90.00\n"));
}

TEST(TextReport, GrandTotalIsReadAsAnAmountAndKeepsItsSign)
{
    // The comma is read by its place: in "12,50" it is the decimal sign, in "$1,234.50" it groups
    // thousands. The currency sign is dropped, two decimals are written, and text that is no
    // amount gives 0.00.
    const struct {
        const char* shown;
        const char* written;
    } cases[] = {{"-12.50", "-12.50"}, {"0.00", "0.00"},       {"abc", "0.00"},     {"", "0.00"},
                 {"12,50", "12.50"},   {"$1,234.50", "1234.50"}, {"-$7.5", "-7.50"}, {"1234567.891", "1234567.89"}};
    for (const auto& c : cases) {
        ExportedProject p;
        p.grandTotal = QString::fromLatin1(c.shown);
        const QString report = exportRules::textReport(p, QDate(2026, 12, 13));
        // The leading line break in the expected ending shows that the total starts a line of its
        // own. The report ends in a line break, so section -2 yields the last line with text for
        // the message.
        EXPECT_TRUE(report.endsWith(QStringLiteral("\nGRAND TOTAL:\t") + QString::fromLatin1(c.written) + "\n"))
            << c.shown << " -> " << report.section('\n', -2).toStdString();
    }
}

// ---- totals line ------------------------------------------------------------------------

TEST(TotalsLine, TwelveCellsInOrder)
{
    ExportedProject p = smallProject();
    p.travelAmount = QStringLiteral("5.00");
    // Holds a comma on purpose: the line keeps it as typed, without reading it as an amount.
    p.discountField = QStringLiteral("1,5");
    EXPECT_EQ(exportRules::totalsLine(p, QLatin1Char('\t')),
              "2026-12-10\tINV-7\tAcme\tWebsite\t90.00\t13.75\t200.00\t5.00\t0.00\t\t1,5\t100.00");
    // With the comma as delimiter, "1,5" has to be quoted; unquoted it would split in two and give
    // 13 cells instead of 12.
    const QList<QStringList> read =
        testsupport::readDelimited(exportRules::totalsLine(p, QLatin1Char(',')), QLatin1Char(','));
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].size(), 12);
    EXPECT_EQ(read[0][10], "1,5");
}
