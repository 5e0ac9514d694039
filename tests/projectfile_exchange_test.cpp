// The exchange format: layout, round trip, the section reader and the
// merge files.

#include "TestSupport.h"

#include "projectfile/ExchangeFormat.h"

#include "platform/Files.h"
#include "platform/Text.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace projectfile;

namespace {

// Starts from an empty row and fills it from the left, so cells past the given ones keep what
// emptyRow put there. The list must not hold more cells than the row has columns, as the loop
// writes by index.
Row rowOf(int columns, const QStringList& cells, bool checked = false)
{
    Row r = emptyRow(columns);
    for (int i = 0; i < cells.size(); ++i)
        r.cells[i] = cells[i];
    r.checked = checked;
    return r;
}

// Reads from a string instead of a file, through the same line reader the tests then judge. A null
// info means the caller does not ask whether the text was complete.
ExchangeData readText(const QString& text, ExchangeReadInfo* info = nullptr)
{
    platform::TextReader reader = platform::TextReader::fromText(text);
    return readExchangeLines(reader, info);
}

} // namespace

// Four section markers, then one line each for the notes and the invoice number, written even when
// empty. These six lines are the fixed part that the round trip adds to its row count.
TEST(ExchangeFormat, EmptyProjectIsSixLines)
{
    EXPECT_EQ(writeExchangeLines(ExchangeData()),
              (QStringList{"expenseData", "flatrateData", "paymentsData", "projectNotes", "", ""}));
}

TEST(ExchangeFormat, LinesAsTheFormatLaysThemOut)
{
    ExchangeData x;
    Row s = rowOf(kSessionColumns, {"2026-01-01", "9:00 AM", "10:00 AM", "0", "1:00", "60.00",
                                    "60.00", "Work"},
                  true);
    // Minutes, Billed, Category and the tick have no place in a session line: the expected text
    // below ends at the notes, so none of them may show up there.
    s.cells[sessionCol::Minutes] = "60";
    s.cells[sessionCol::Billed] = "billed";
    s.cells[sessionCol::Category] = "Design";
    x.sessions << s;
    // The carriage return between note lines is written as @#@, while *#^ passes through as it
    // stands. The row above, with empty notes, ends in a bare separator instead.
    s.cells[sessionCol::Notes] = "a*#^b\rc";
    x.sessions << s;
    // The seventh field of an expense line stays empty although the row is billed.
    x.expenses << rowOf(kExpenseColumns, {"2026-01-02", "Taxi", "12.50", "10", "1.25", "13.75",
                                          "billed"});
    // A tax percent of 0 is left out together with its separator, and the tax and total cells are
    // not written, so six cells give a line of three fields.
    x.flatRates << rowOf(kFlatRateColumns, {"2026-01-03", "Logo", "-50.00", "0", "0.00", "-50.00"});
    x.payments << rowOf(kPaymentColumns, {"2026-01-04", "Deposit", "100.00"});
    x.notes = "one\ntwo\n";
    x.invoiceNumber = "INV-7";
    EXPECT_EQ(writeExchangeLines(x),
              (QStringList{
                  "2026-01-01#@#9:00 AM#@#10:00 AM#@#0#@#1:00#@#60.00#@#60.00#@#Work#@#",
                  "2026-01-01#@#9:00 AM#@#10:00 AM#@#0#@#1:00#@#60.00#@#60.00#@#Work#@#a*#^b@#@c",
                  "expenseData", "2026-01-02#@#Taxi#@#12.50#@#10#@#1.25#@#13.75#@#",
                  "flatrateData", "2026-01-03#@#Logo#@#-50.00", "paymentsData",
                  "2026-01-04#@#Deposit#@#100.00", "projectNotes", "one###two###", "INV-7"}));
}

TEST(ExchangeFormat, RoundTripWithSeparatorsAndLineBreaks)
{
    // Values that collide with the format's own marks. "ends#@" is the subtle one: followed
    // directly by a separator it would read ends#@#@#, and a plain split would cut it two
    // characters early.
    const QStringList nasty{"a#@#b", "x\ny", "x\r\ny", "###", "@#@", "*#^", "ends#@", "",
                            "\u241B", "Fix #12"};
    ExchangeData x;
    for (const QString& v : nasty) {
        Row s = emptyRow(kSessionColumns);
        for (int c = 0; c <= sessionCol::Description; ++c)
            s.cells[c] = v;
        // In notes a carriage return is the break between lines, so each value is tried on both
        // sides of one.
        s.cells[sessionCol::Notes] = v + "\r" + v;
        x.sessions << s;
        // Rows get just the cells their line carries; a value in any other cell would be lost on
        // the way and fail the comparison of whole rows below.
        x.expenses << rowOf(kExpenseColumns, {v, v, v, v, v, v});
        x.flatRates << rowOf(kFlatRateColumns, {v, v, v});
        x.payments << rowOf(kPaymentColumns, {v, v, v});
    }
    // A typed ### must come back as text and not as a line break, which the notes line also writes
    // as ###.
    x.notes = "first line\nsecond ### with #@# and @#@\r\nthird#\n";
    x.invoiceNumber = "INV\n#@#42";
    const QStringList lines = writeExchangeLines(x);
    // Ten values in four sections give 40 lines, plus the six fixed ones: 46. A line break written
    // raw would raise the count.
    EXPECT_EQ(lines.size(), 4 * nasty.size() + 6);
    ExchangeReadInfo info;
    const ExchangeData back = readText(lines.join(u'\n') + u'\n', &info);
    EXPECT_TRUE(info.complete);
    EXPECT_EQ(back.sessions.size(), x.sessions.size());
    for (int i = 0; i < nasty.size(); ++i) {
        EXPECT_EQ(back.sessions[i].cells, x.sessions[i].cells) << nasty[i].toStdString();
        EXPECT_EQ(back.expenses[i].cells, x.expenses[i].cells) << nasty[i].toStdString();
        EXPECT_EQ(back.flatRates[i].cells, x.flatRates[i].cells) << nasty[i].toStdString();
        EXPECT_EQ(back.payments[i].cells, x.payments[i].cells) << nasty[i].toStdString();
        EXPECT_FALSE(back.sessions[i].checked);
    }
    EXPECT_EQ(back.notes, x.notes);
    EXPECT_EQ(back.invoiceNumber, x.invoiceNumber);
}

// A section ends at the marker of the section that follows it, in upper or lower case; whatever
// else stands before that marker is a row, even an empty line.
TEST(ExchangeFormat, ReaderSectionsAndMarkers)
{
    ExchangeReadInfo info;
    const ExchangeData x = readText("s1#@#a#@#b#@#c#@#d#@#e#@#f#@#g#@#n1@#@n2\n"
                                    "paymentsData\n" // another section's marker: a session row
                                    "\n"             // an empty line: an empty row
                                    "EXPENSEDATA\n"
                                    "e#@#x#@#1#@#0#@#0#@#1#@#\n"
                                    "FlatRateData\n"
                                    "f#@#y\n"
                                    "paymentsdata\n"
                                    "PROJECTNOTES\n"
                                    "a###b###c\n",
                                    &info);
    // The text counts as complete once the notes were reached, though the invoice number line is
    // absent.
    EXPECT_TRUE(info.complete);
    ASSERT_EQ(x.sessions.size(), 3);
    EXPECT_EQ(x.sessions[0].cells[sessionCol::Notes], "n1\rn2");
    EXPECT_EQ(x.sessions[0].cells[sessionCol::Description], "g");
    EXPECT_EQ(x.sessions[1].cells[sessionCol::Date], "paymentsData");
    EXPECT_EQ(x.sessions[2].cells, emptyRow(kSessionColumns).cells);
    ASSERT_EQ(x.expenses.size(), 1);
    EXPECT_EQ(x.expenses[0].cells[itemCol::Billed], "");
    ASSERT_EQ(x.flatRates.size(), 1);
    // A line with too few fields still gives a full row, with the absent cells empty.
    EXPECT_EQ(x.flatRates[0].cells[itemCol::Amount], "");
    EXPECT_TRUE(x.payments.isEmpty());
    EXPECT_EQ(x.notes, "a\nb\nc");
    EXPECT_EQ(x.invoiceNumber, ""); // missing line
    // The blank line goes in front of the imported notes even when there were none before.
    EXPECT_EQ(appendImportedNotes("", x.notes), "\n\na\nb\nc");
    EXPECT_EQ(appendImportedNotes("old", "new"), "old\n\nnew");
}

// The Pause is read as the file has it: the import refuses a pause that is
// no number of minutes by its line, instead of taking it as none.
TEST(ExchangeFormat, APauseIsReadAsTheFileHasIt)
{
    // The first pause is far beyond any integer type and the second beyond 64 bits, so a reader
    // that turned them into numbers could not give back the same text.
    const ExchangeData x = readText("d#@#9:00 AM#@#10:00 AM#@#1e300#@#1:00#@#60.00#@#60.00#@#A#@#\n"
                                    "d#@#9:00 AM#@#10:00 AM#@#-99999999999999999999#@#1:00#@#60.00#@#60.00#@#B#@#\n"
                                    "d#@#9:00 AM#@#10:00 AM#@#15#@#1:00#@#60.00#@#60.00#@#C#@#\n"
                                    "expenseData\nflatrateData\npaymentsData\nprojectNotes\n\n\n");
    ASSERT_EQ(x.sessions.size(), 3);
    EXPECT_EQ(x.sessions[0].cells[sessionCol::Pause], "1e300");
    EXPECT_EQ(x.sessions[1].cells[sessionCol::Pause], "-99999999999999999999");
    EXPECT_EQ(x.sessions[2].cells[sessionCol::Pause], "15");
    EXPECT_EQ(writeExchangeLines(x).mid(0, 3),
              (QStringList{"d#@#9:00 AM#@#10:00 AM#@#1e300#@#1:00#@#60.00#@#60.00#@#A#@#",
                           "d#@#9:00 AM#@#10:00 AM#@#-99999999999999999999#@#1:00#@#60.00#@#60.00#@#B#@#",
                           "d#@#9:00 AM#@#10:00 AM#@#15#@#1:00#@#60.00#@#60.00#@#C#@#"}));
}

// Text that ends before the notes marker is reported as incomplete, yet the rows read up to there
// are kept. The last case has three markers and lacks just that one.
TEST(ExchangeFormat, ReaderStopsAtTheEndOfTheFile)
{
    const struct {
        const char* text;
        int sessions, expenses;
    } cases[] = {
        {"", 0, 0},
        {"s#@#1\ns#@#2\n", 2, 0},
        {"s#@#1\nexpenseData\ne#@#1\n", 1, 1},
        {"expenseData\nflatrateData\npaymentsData\n", 0, 0},
    };
    for (const auto& c : cases) {
        ExchangeReadInfo info;
        const ExchangeData x = readText(c.text, &info);
        EXPECT_FALSE(info.complete) << c.text;
        EXPECT_EQ(x.sessions.size(), c.sessions) << c.text;
        EXPECT_EQ(x.expenses.size(), c.expenses) << c.text;
    }
    ExchangeReadInfo info;
    // A file that cannot be opened is told apart from one cut short by its own flag.
    readExchangeFile(testsupport::makeTempFolder("x") + "/missing", &info);
    EXPECT_FALSE(info.opened);
}

TEST(ExchangeFormat, MergeFilesLiveInThePrivateTemporaryFolder)
{
    // Files left in this folder by an earlier run would spoil the count of four below.
    removeMergeFiles();
    const QString folder = mergeFilesFolder();
    EXPECT_EQ(folder, platform::temporaryFolder() + "/Merge Files");
    EXPECT_TRUE(QFileInfo(folder).isDir());
    ExchangeData x;
    // Written out of order, and with 10 among them: sorted as text, HVExport10 would come before
    // HVExport2, but the list must follow the numbers and put it last. Each file carries its own
    // number as invoice number, so content can be matched to name.
    for (qint64 k : {10, 0, 2, 1}) {
        x.invoiceNumber = QString::number(k);
        ASSERT_TRUE(writeMergeFile(k, x));
    }
    testsupport::writeFile(folder + "/unrelated", "x");
    const QStringList files = mergeFiles();
    ASSERT_EQ(files.size(), 4);
    EXPECT_EQ(files[0], mergeFilePath(0));
    EXPECT_EQ(files[3], folder + "/HVExport10");
    EXPECT_EQ(readExchangeFile(files[3]).invoiceNumber, "10");
    removeMergeFiles();
    EXPECT_TRUE(mergeFiles().isEmpty());
    // A foreign file is not listed as a merge file, but the removal clears it away too.
    EXPECT_FALSE(QFileInfo::exists(folder + "/unrelated"));
}

TEST(ExchangeFormat, AFlatRateLineReadsBackAsItWasWritten)
{
    // The fourth field of a flat-rate line is its tax percent; anything
    // else there is not kept, so writing the rows read gives the same rows.
    const struct {
        const char* line;
        // The cell expected after reading, not the field in the line: 0 becomes empty like an
        // absent field, and 7,5 keeps its comma.
        const char* taxPercent;
    } cases[] = {
        {"2026-12-05#@#Logo#@#200.00#@#20", "20"},
        {"2026-12-05#@#Logo#@#200.00#@#7,5", "7,5"},
        {"2026-12-05#@#Logo#@#200.00#@#0", ""},
        {"2026-12-05#@#Logo#@#200.00#@#Logo", ""},
        {"2026-12-05#@#Logo#@#200.00", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const ExchangeData first = readText(QStringLiteral("expenseData\nflatrateData\n") + c.line +
                                            "\npaymentsData\nprojectNotes\n\n\n");
        ASSERT_EQ(first.flatRates.size(), 1);
        EXPECT_EQ(first.flatRates[0].cells[itemCol::TaxPercent], c.taxPercent);
        const ExchangeData second = readText(writeExchangeLines(first).join(u'\n') + u'\n');
        ASSERT_EQ(second.flatRates.size(), 1);
        // Whole rows are compared, so a cell the reader fills in besides the written fields must
        // also come out the same the second time.
        EXPECT_EQ(second.flatRates[0].cells, first.flatRates[0].cells);
    }
}
