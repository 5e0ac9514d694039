// The record of the copy of each project's invoice that went out last: its
// lines read back as written, a damaged line is no copy, two records join
// keeping each project's later copy, a copy recorded stays the later
// whatever the clock says, and what Undo Delete makes of a row the copy
// charged, did not charge, or charged otherwise.

#include "FakeServices.h"
#include "TestSupport.h"

#include "platform/Files.h"
#include "platform/SharedList.h"
#include "projectfile/InvoiceCopies.h"
#include "projectwindow/SessionMath.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace projectfile;

namespace {

namespace itemCol = sessionMath::itemCol;

Row expense(const char* description, const char* amount, quint64 id)
{
    Row r = emptyRow(kExpenseColumns);
    r.cells[itemCol::Date] = QStringLiteral("2026-12-03");
    r.cells[itemCol::Description] = QString::fromUtf8(description);
    r.cells[itemCol::Amount] = QString::fromUtf8(amount);
    r.cells[itemCol::TaxPercent] = QStringLiteral("0");
    r.id = id;
    return r;
}

InvoiceCopy copyOf(const char* id, const char* project, int minute, const QString& how, const QList<ChargedRow>& rows)
{
    InvoiceCopy c;
    c.id = QString::fromUtf8(id);
    c.project = QString::fromUtf8(project);
    c.when = QDateTime(QDate(2026, 12, 13), QTime(10, minute), Qt::UTC);
    c.host = QStringLiteral("desk");
    c.how = how;
    c.rows = rows;
    return c;
}

const quint64 kTicket = 0x1f;
const quint64 kHotel = 0x2e;

// A copy that charged the hotel and not the ticket (deleted as it went out).
InvoiceCopy printedWithoutTheTicket(int minute = 5)
{
    return copyOf("desk-1", "Acme - Site", minute, QStringLiteral("printed"),
                  {{RowList::Expenses, kTicket, std::nullopt},
                   chargedRow(RowList::Expenses, expense("Hotel\tnight", "120.00", kHotel), QStringLiteral("60.00"))});
}

QStringList idsOf(const QStringList& lines)
{
    QStringList ids;
    for (const QString& line : lines)
        ids << line.section(u'\t', 0, 0);
    return ids;
}

} // namespace

TEST(InvoiceCopies, ACopyReadsBackAsWrittenAndADamagedLineIsNoCopy)
{
    const InvoiceCopy copy = printedWithoutTheTicket();
    const QString line = invoiceCopyLine(copy);
    const std::optional<InvoiceCopy> read = parseInvoiceCopy(line);
    ASSERT_TRUE(read);
    EXPECT_EQ(invoiceCopyLine(*read), line);
    EXPECT_EQ(read->when, copy.when);
    ASSERT_EQ(read->rows.size(), 2);
    EXPECT_FALSE(read->rowOf(RowList::Expenses, kTicket)->row);
    const ChargedRow* hotel = read->rowOf(RowList::Expenses, kHotel);
    ASSERT_TRUE(hotel && hotel->row);
    EXPECT_EQ(hotel->row->cells[itemCol::Description], QStringLiteral("Hotel\tnight"));
    EXPECT_EQ(chargedForm(RowList::Expenses, *hotel->row, QString()),
              chargedForm(RowList::Expenses, expense("Hotel", "120.00", kHotel), QString()));
    EXPECT_EQ(read->rowOf(RowList::Sessions, kHotel), nullptr);

    const QStringList fields = line.split(u'\t');
    const struct {
        const char* what;
        QString line;
    } damaged[] = {
        {"cut short in a row", line.left(line.lastIndexOf(u'\t') + 10)},
        {"a row of no list", fields.mid(0, 7).join(u'\t') + QStringLiteral("\tX000000000000001f")},
        {"a row without identity", fields.mid(0, 7).join(u'\t') + QStringLiteral("\tE0000000000000000")},
        {"a row whose identity is no number", fields.mid(0, 7).join(u'\t') + QStringLiteral("\tE00000000000000zz")},
        {"fields missing", fields.mid(0, 6).join(u'\t')},
        {"another kind", QString(line).replace(QStringLiteral("\tcopy\t"), QStringLiteral("\tpaste\t"))},
        {"no project", fields.mid(0, 2).join(u'\t') + QStringLiteral("\t\t") + fields.mid(3).join(u'\t')},
        {"a broken escape", fields.mid(0, 4).join(u'\t') + QStringLiteral("\tdesk\\") + u'\t' + fields.mid(5).join(u'\t')},
        {"empty", QString()},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.what);
        EXPECT_FALSE(parseInvoiceCopy(d.line)) << d.line.toStdString();
    }
    // A time that does not read leaves the copy, as the earliest.
    QStringList badTime = fields;
    badTime[3] = QStringLiteral("yesterday");
    const std::optional<InvoiceCopy> undated = parseInvoiceCopy(badTime.join(u'\t'));
    ASSERT_TRUE(undated);
    EXPECT_FALSE(undated->when.isValid());
}

// Two records join keeping, of each project (by the name it goes by now),
// the later copy, by time then id; none of a project removed since; every
// line that holds no copy once, as written.
TEST(InvoiceCopies, TwoRecordsJoinKeepingEachProjectsLaterCopy)
{
    const QString site1 = invoiceCopyLine(copyOf("desk-1", "Acme - Site", 5, QStringLiteral("printed"), {}));
    const QString site2 = invoiceCopyLine(copyOf("laptop-1", "Acme - Site", 9, QStringLiteral("checked"), {}));
    const QString siteTie = invoiceCopyLine(copyOf("laptop-2", "Acme - Site", 9, QStringLiteral("copied"), {}));
    const QString oldName = invoiceCopyLine(copyOf("desk-2", "Acme - Old", 20, QStringLiteral("mailed"), {}));
    const QString roof = invoiceCopyLine(copyOf("desk-3", "Bob - Roof", 1, QStringLiteral("printed"), {}));
    const QString later = QStringLiteral("x-1\tcopy of a later kind\tAcme - Site");

    EXPECT_EQ(idsOf(joinCopyLines({site1, roof, later}, {site2, later}, {})),
              (QStringList{"desk-3", "x-1", "laptop-1"}));
    EXPECT_EQ(idsOf(joinCopyLines({site2}, {site1}, {})), QStringList{"laptop-1"});
    // Of two copies of one time, the later id, whichever side holds it.
    EXPECT_EQ(idsOf(joinCopyLines({siteTie}, {site2}, {})), QStringList{"laptop-2"});
    EXPECT_EQ(idsOf(joinCopyLines({site2}, {siteTie}, {})), QStringList{"laptop-2"});

    // "Acme - Old" renamed "Acme - Site" since, and "Bob - Roof" deleted:
    // the renamed project's later copy is the one it took under its old
    // name, and nothing of the deleted project is kept.
    ProjectEvent renamed;
    renamed.id = QStringLiteral("h-1");
    renamed.kind = EventKind::Renamed;
    renamed.from = QStringLiteral("Acme - Old");
    renamed.to = QStringLiteral("Acme - Site");
    renamed.when = QDateTime(QDate(2026, 12, 13), QTime(10, 30), Qt::UTC);
    ProjectEvent removed = renamed;
    removed.id = QStringLiteral("h-2");
    removed.kind = EventKind::Removed;
    removed.from = QStringLiteral("Bob - Roof");
    removed.to.clear();
    EXPECT_EQ(idsOf(joinCopyLines({site2, roof}, {oldName}, {renamed, removed})), QStringList{"desk-2"});
    const std::optional<InvoiceCopy> last =
        lastCopyAmong({*parseInvoiceCopy(site2), *parseInvoiceCopy(oldName)}, {renamed}, QStringLiteral("Acme - Site"));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->id, QStringLiteral("desk-2"));
    EXPECT_FALSE(lastCopyAmong({*parseInvoiceCopy(roof)}, {removed}, QStringLiteral("Bob - Roof")));
}

// A copy recorded takes the place of the project's copies in the folder's
// record, stamped after them where this computer's clock is behind, and
// keeps the other projects' copies and the lines it cannot read. A record
// that cannot be read is left as it is, and answers no copy.
TEST(InvoiceCopies, ACopyRecordedIsTheProjectsLastWhateverTheClockSays)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("data"));
    const QString path = invoiceCopiesPath(folder);
    const QString ahead = invoiceCopyLine(copyOf("laptop-1", "Acme - Site", 50, QStringLiteral("printed"), {}));
    const QString roof = invoiceCopyLine(copyOf("desk-3", "Bob - Roof", 1, QStringLiteral("printed"), {}));
    const QString foreign = QStringLiteral("x-1\tcopy of a later kind");
    ASSERT_TRUE(platform::writeLines(path, {ahead, roof, foreign}));

    const QDateTime clockWas = fakeServices().clock;
    fakeServices().clock = QDateTime(QDate(2026, 12, 13), QTime(10, 20), Qt::UTC).toLocalTime();
    const InvoiceCopy copy = newInvoiceCopy(QStringLiteral("Acme - Site"), kCheckedCopy,
                                            printedWithoutTheTicket().rows);
    fakeServices().clock = clockWas;
    ASSERT_EQ(recordInvoiceCopy(folder, copy), QString());
    const QStringList lines = platform::readLines(path);
    EXPECT_EQ(idsOf(lines), (QStringList{"desk-3", "x-1", copy.id}));
    const std::optional<InvoiceCopy> last = lastInvoiceCopy(folder, QStringLiteral("acme - site"));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->id, copy.id);
    EXPECT_TRUE(last->checked());
    EXPECT_GT(last->when, QDateTime(QDate(2026, 12, 13), QTime(10, 50), Qt::UTC));
    EXPECT_EQ(last->rows.size(), 2);
    // A copy went out since the one known.
    EXPECT_FALSE(invoiceCopySince(folder, QStringLiteral("Acme - Site"), copy.id));
    EXPECT_EQ(invoiceCopySince(folder, QStringLiteral("Acme - Site"), QStringLiteral("laptop-1"))->id, copy.id);
    EXPECT_EQ(lastInvoiceCopyId(folder, QStringLiteral("Acme - Site")), copy.id);
    EXPECT_EQ(lastInvoiceCopyId(folder, QStringLiteral("Cat - Shed")), QString());
    // The record joined with the older copy it replaced keeps the newer.
    EXPECT_EQ(joinInvoiceCopies(folder, {ahead}), QString());
    EXPECT_EQ(lastInvoiceCopy(folder, QStringLiteral("Acme - Site"))->id, copy.id);

    platform::setUnreadableForTests({path});
    EXPECT_FALSE(lastInvoiceCopy(folder, QStringLiteral("Acme - Site")));
    EXPECT_NE(recordInvoiceCopy(folder, copy), QString());
    platform::setUnreadableForTests({});
    EXPECT_EQ(platform::readLines(path), lines);
    EXPECT_FALSE(lastInvoiceCopy(QString(), QStringLiteral("Acme - Site")));
}

// What Undo Delete makes of a row it brings back: billed only where the
// copy that went out last charged it as it stands and was checked as
// billed; told wherever a copy charged it.
TEST(InvoiceCopies, UndoDeleteBillsARowOnlyAsTheCopyThatWentOutLastChargedIt)
{
    const Row ticket = expense("Train ticket", "30.00", kTicket);
    Row billed = ticket;
    billed.checked = true;
    const auto as = [](std::optional<Row> row, bool checked) {
        ChargedAs c;
        c.row = std::move(row);
        c.checked = checked;
        c.how = checked ? kCheckedCopy : QStringLiteral("printed");
        c.host = QStringLiteral("laptop");
        return std::optional<ChargedAs>(c);
    };
    const struct {
        const char* what;
        Row back;
        std::optional<ChargedAs> charged;
        bool billed;
        const char* told; // the start of what is told after the row's name
    } cases[] = {
        {"no copy charged it", ticket, std::nullopt, false, ""},
        {"back billed already", billed, as(std::nullopt, true), false, ""},
        {"the last copy did not charge it", ticket, as(std::nullopt, true), false, "is back, not billed: the copy"},
        {"the last copy, not checked yet, did not charge it", ticket, as(std::nullopt, false), false,
         "is back, not billed: the copy"},
        {"charged as it stands, not checked yet", ticket, as(ticket, false), false, ""},
        {"charged as it stands and checked", ticket, as(ticket, true), true, "is back, billed"},
        {"charged otherwise and checked", ticket, as(expense("Train ticket", "25.00", kTicket), true), false,
         "is back, not billed: the invoice charged it otherwise."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Returned r = returnedRow(RowList::Expenses, c.back, QString(), c.charged);
        EXPECT_EQ(r.billed, c.billed);
        if (*c.told == '\0') {
            EXPECT_EQ(r.text, QString());
        } else {
            EXPECT_TRUE(r.text.startsWith(QStringLiteral("The expense \"Train ticket\" of 2026-12-03 ") + c.told))
                << r.text.toStdString();
            EXPECT_TRUE(r.detail.contains(QStringLiteral("on the computer \"laptop\""))) << r.detail.toStdString();
        }
    }
    const Returned otherwise =
        returnedRow(RowList::Expenses, ticket, QString(), as(expense("Train ticket", "25.00", kTicket), true));
    EXPECT_TRUE(otherwise.detail.contains(QStringLiteral("charged 25.00, now 30.00"))) << otherwise.detail.toStdString();

    // The record's copy comes first where it names the row; this window's
    // own finding where the record could not keep it, or names it not.
    const InvoiceCopy last = printedWithoutTheTicket();
    std::optional<ChargedAs> found = as(ticket, true);
    EXPECT_FALSE(chargedAtUndo(RowList::Expenses, kTicket, last, found)->row);
    EXPECT_TRUE(chargedAtUndo(RowList::Expenses, kHotel, last, found)->row);
    EXPECT_TRUE(chargedAtUndo(RowList::Expenses, 0x77, last, found)->row);
    EXPECT_FALSE(chargedAtUndo(RowList::Expenses, 0x77, last, std::nullopt));
    found->recorded = false;
    EXPECT_TRUE(chargedAtUndo(RowList::Expenses, kTicket, last, found)->row);
}
