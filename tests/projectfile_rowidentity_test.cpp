// The identity each row of a project keeps through every edit: where its
// line holds it, what a line written without it is given, and what a save
// gives a row that has none.

#include "TestSupport.h"

#include "projectfile/ProjectFileFormat.h"

#include "platform/Text.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace projectfile;

namespace {

ReadOptions testOptions()
{
    ReadOptions o;
    o.today = QDate(2026, 12, 13);
    return o;
}

Row session(const QString& date, const QString& start, const QString& description, quint64 id = 0,
            quint64 splitFrom = 0)
{
    Row r = emptyRow(kSessionColumns);
    r.cells[sessionCol::Date] = date;
    r.cells[sessionCol::Start] = start;
    r.cells[sessionCol::End] = QStringLiteral("11:00 AM");
    r.cells[sessionCol::Pause] = QStringLiteral("0");
    r.cells[sessionCol::Minutes] = QStringLiteral("60");
    r.cells[sessionCol::Time] = QStringLiteral("60");
    r.cells[sessionCol::Rate] = QStringLiteral("60.00");
    r.cells[sessionCol::Amount] = QStringLiteral("60.00");
    r.cells[sessionCol::Description] = description;
    r.cells[sessionCol::Billed] = QStringLiteral("notbilled");
    r.id = id;
    r.splitFrom = splitFrom;
    return r;
}

Row item(int columns, const QString& description, const QString& amount, quint64 id = 0)
{
    Row r = emptyRow(columns);
    r.cells[itemCol::Date] = QStringLiteral("2026-12-02");
    r.cells[itemCol::Description] = description;
    r.cells[itemCol::Amount] = amount;
    r.cells[itemCol::TaxPercent] = columns == kPaymentColumns ? QString() : QStringLiteral("0");
    r.cells[itemCol::Tax] = QStringLiteral("0.00");
    r.cells[itemCol::Total] = amount;
    r.cells[itemCol::Billed] = QStringLiteral("notbilled");
    r.id = id;
    return r;
}

ProjectData project()
{
    ProjectData d;
    d.rate = QStringLiteral("60.00");
    d.status = QStringLiteral("Begun");
    d.statusDate = QStringLiteral("2026-12-13");
    d.taxRate = QStringLiteral("0.0");
    d.balance = QStringLiteral("0.00");
    return d;
}

std::string text(const QStringList& lines) { return lines.join(u'\n').toStdString(); }

QList<quint64> idsOf(const QList<Row>& rows)
{
    QList<quint64> out;
    for (const Row& r : rows)
        out << r.id;
    return out;
}

} // namespace

TEST(RowIdentity, EveryRowLineEndsInItsIdentityAfterTheFieldsItsReadersRead)
{
    ProjectData d = project();
    d.sessions = {session("2026-12-01", "9:00 AM", "Design", 0x1234), session("2026-12-01", "10:00 AM", "Design", 7, 0x1234),
                  session("2026-12-02", "9:00 AM", "Timed", 0xabc), session("2026-12-03", "9:00 AM", "Timed there", 0xdef)};
    d.running = {{2, {}}, {3, {QStringLiteral("laptop"), QStringLiteral("200-1")}}};
    d.expenses = {item(kExpenseColumns, "Taxi", "12.50", 0xe1)};
    d.flatRates = {item(kFlatRateColumns, "Logo", "200.00", 0xf1)};
    d.payments = {item(kPaymentColumns, "Deposit", "100.00", 0x91)};
    ProjectData bare = d;
    for (QList<Row>* list : {&bare.sessions, &bare.expenses, &bare.flatRates, &bare.payments})
        for (Row& r : *list)
            r.id = r.splitFrom = 0;
    const QStringList lines = writeProjectLines(d), plain = writeProjectLines(bare);
    ASSERT_EQ(lines.size(), plain.size());
    const QString sep = QStringLiteral("#@#");
    const QStringList expected = [&] {
        QStringList out = plain;
        out[3] += sep + QStringLiteral("0000000000001234");
        out[4] += sep + QStringLiteral("0000000000000007") + sep + QStringLiteral("0000000000001234");
        // Being timed: the mark, its (empty) computer and run, then the id.
        out[5] += sep + QStringLiteral("#@##@#0000000000000abc");
        out[6] += sep + QStringLiteral("0000000000000def");
        out[7] += sep + QStringLiteral("00000000000000e1");
        out[8] += sep + QStringLiteral("00000000000000f1");
        out[out.size() - 5] += sep + QStringLiteral("0000000000000091");
        return out;
    }();
    EXPECT_EQ(text(lines), text(expected));
    EXPECT_TRUE(plain[5].endsWith(QStringLiteral("#@#running")));
    EXPECT_TRUE(lines[6].contains(QStringLiteral("#@#running#@#laptop#@#200-1#@#")));
    EXPECT_EQ(text(testsupport::withoutRowIdentities(lines)), text(plain));

    // Read back: each row its own identity, the same lines written again.
    const ProjectData back = readProjectLines(lines, testOptions());
    EXPECT_EQ(idsOf(back.sessions), (QList<quint64>{0x1234, 7, 0xabc, 0xdef}));
    EXPECT_EQ(back.sessions[1].splitFrom, 0x1234u);
    EXPECT_EQ(back.running, d.running);
    EXPECT_EQ(idsOf(back.expenses), QList<quint64>{0xe1});
    EXPECT_EQ(idsOf(back.flatRates), QList<quint64>{0xf1});
    EXPECT_EQ(idsOf(back.payments), QList<quint64>{0x91});
    for (const Row& r : back.sessions)
        EXPECT_FALSE(r.idDerived);
    EXPECT_EQ(text(writeProjectLines(back)), text(lines));
    EXPECT_EQ(parseSessionLine(lines[5], d.rate).id, 0xabcu);
    EXPECT_TRUE(isRunningSessionLine(lines[5]));
}

// A line written without an identity (by an older release, or another
// program) is given one worked out from the line and the lines alike above
// it: the same on every reading, by any computer, and its own among rows
// alike. The line is written back as it was, without one. A field of
// another form where the identity stands is none.
TEST(RowIdentity, ALineWithoutOneIsGivenTheSameOnEveryReadingAndRowsAlikeTheirOwn)
{
    ProjectData d = project();
    d.sessions = {session("2026-12-01", "9:00 AM", "Design"), session("2026-12-01", "9:00 AM", "Design"),
                  session("2026-12-02", "9:00 AM", "Build")};
    d.expenses = {item(kExpenseColumns, "Parking", "5.00"), item(kExpenseColumns, "Parking", "5.00")};
    d.payments = {item(kPaymentColumns, "Deposit", "100.00")};
    QStringList lines = writeProjectLines(d);
    // Another program's sixth field on a payment line.
    const qsizetype payment = lines.size() - 5;
    lines[payment] += QStringLiteral("#@#note");

    const ProjectData first = readProjectLines(lines, testOptions()), again = readProjectLines(lines, testOptions());
    EXPECT_EQ(idsOf(first.sessions), idsOf(again.sessions));
    EXPECT_EQ(idsOf(first.expenses), idsOf(again.expenses));
    EXPECT_EQ(idsOf(first.payments), idsOf(again.payments));
    const QList<quint64> ids = idsOf(first.sessions) + idsOf(first.expenses) + idsOf(first.payments);
    EXPECT_EQ(QSet<quint64>(ids.cbegin(), ids.cend()).size(), ids.size());
    EXPECT_FALSE(ids.contains(0u));
    for (const Row& r : first.sessions)
        EXPECT_TRUE(r.idDerived);
    // Written back as written before, without one (another program's
    // field is dropped, as it always was).
    EXPECT_EQ(text(writeProjectLines(first)), text(writeProjectLines(d)));

    // Read through another version's rows (as the synchronisation reads a
    // side through the version both held), where the lines stand elsewhere:
    // the same ids.
    RowMemo memo;
    QStringList other = lines;
    other.removeAt(3); // the first session gone there
    readProjectText(other.join(u'\n') + u'\n', testOptions(), nullptr, &memo);
    platform::TextReader reader = platform::TextReader::fromText(lines.join(u'\n') + u'\n');
    const ProjectData throughMemo = readProjectLines(reader, testOptions(), nullptr, &memo);
    EXPECT_EQ(idsOf(throughMemo.sessions), idsOf(first.sessions));
    EXPECT_EQ(idsOf(throughMemo.expenses), idsOf(first.expenses));

    // A line that holds an id is never given one another row holds.
    QStringList mixed = lines;
    mixed[5] = testsupport::withoutRowIdentity(mixed[5]) + QStringLiteral("#@#") + platform::hex64(first.sessions[0].id);
    const ProjectData read = readProjectLines(mixed, testOptions());
    EXPECT_EQ(read.sessions[2].id, first.sessions[0].id);
    EXPECT_FALSE(read.sessions[2].idDerived);
    const QList<quint64> readIds = idsOf(read.sessions);
    EXPECT_EQ(QSet<quint64>(readIds.cbegin(), readIds.cend()).size(), readIds.size());
}

// What a save gives a row: one without an id, or holding one an earlier row
// of its list holds, gets one of its own; every other keeps its own, and
// one worked out from its line becomes its own.
TEST(RowIdentity, ASaveGivesARowWithoutAnIdOfItsOwnOneAndKeepsEveryOther)
{
    ProjectData d = project();
    d.sessions = {session("2026-12-01", "9:00 AM", "Kept", 11), session("2026-12-01", "10:00 AM", "New"),
                  session("2026-12-01", "11:00 AM", "A copy", 11, 3), session("2026-12-02", "9:00 AM", "Derived", 12)};
    d.sessions[3].idDerived = true;
    d.payments = {item(kPaymentColumns, "Deposit", "100.00", 11)};
    const GivenIds given = giveRowIds(d);
    EXPECT_EQ(given.sessions, (QList<qsizetype>{1, 2}));
    EXPECT_TRUE(given.payments.isEmpty());
    EXPECT_TRUE(given.any());
    EXPECT_EQ(d.sessions[0].id, 11u);
    EXPECT_EQ(d.sessions[3].id, 12u);
    EXPECT_FALSE(d.sessions[3].idDerived);
    EXPECT_EQ(d.payments[0].id, 11u); // another list's
    EXPECT_NE(d.sessions[1].id, 0u);
    EXPECT_NE(d.sessions[2].id, 11u);
    EXPECT_EQ(d.sessions[2].splitFrom, 0u);
    EXPECT_NE(d.sessions[1].id, d.sessions[2].id);
    // Given once: a second save gives none.
    EXPECT_FALSE(giveRowIds(d).any());
}
