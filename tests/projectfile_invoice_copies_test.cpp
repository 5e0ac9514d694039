// The record of the copy of each project's invoice that went out last: its
// lines read back as written, a damaged line is no copy, two records join
// keeping each project's later copy, a copy recorded stays the later
// whatever the clock says, and what Undo Delete makes of a row the copy
// charged, did not charge, or charged otherwise. A Check with nothing new
// sent confirms the copy that went out last: the confirmation reads back,
// stands with its copy however the lines come together, and makes Undo
// Delete bill what that copy charged, and only that.

#include "FakeServices.h"
#include "TestSupport.h"

#include "platform/Files.h"
#include "platform/SharedList.h"
#include "projectfile/InvoiceCopies.h"
#include "projectwindow/SessionMath.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <algorithm>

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

// A Check with nothing new sent at that minute of the day, confirming the
// copy (none: "").
CopyConfirmation confirmationOf(const char* id, int minute, const InvoiceCopy* copy, const char* project = "Acme - Site")
{
    CopyConfirmation c;
    c.id = QString::fromUtf8(id);
    c.project = QString::fromUtf8(project);
    c.when = QDateTime(QDate(2026, 12, 13), QTime(10, minute), Qt::UTC);
    c.host = QStringLiteral("laptop");
    if (copy) {
        c.copy = copy->id;
        c.copyWhen = copy->when;
    }
    return c;
}

// The copies and confirmations the lines hold, and the project's last copy
// among them.
std::optional<InvoiceCopy> lastIn(const QStringList& lines, const QList<ProjectEvent>& history = {},
                                  const QString& project = QStringLiteral("Acme - Site"))
{
    QList<InvoiceCopy> copies;
    QList<CopyConfirmation> confirmations;
    for (const QString& line : lines)
        if (const std::optional<InvoiceCopy> c = parseInvoiceCopy(line))
            copies << *c;
        else if (const std::optional<CopyConfirmation> c = parseCopyConfirmation(line))
            confirmations << *c;
    return lastCopyAmong(copies, confirmations, history, project);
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
    // Where the record cannot tell: the copy a Check confirmed is not in it,
    // or a Check that named no copy came after the copy that charged it.
    std::optional<ChargedAs> missing = as(std::nullopt, true);
    missing->how.clear();
    missing->copyMissing = true;
    missing->checkedHost = QStringLiteral("laptop");
    std::optional<ChargedAs> unsure = as(ticket, false);
    unsure->checkUnsure = true;
    for (const auto& [what, charged] : {std::pair{"the copy confirmed is missing", missing},
                                        std::pair{"a Check naming no copy came after it", unsure}}) {
        SCOPED_TRACE(what);
        const Returned r = returnedRow(RowList::Expenses, ticket, QString(), charged);
        EXPECT_FALSE(r.billed);
        EXPECT_EQ(r.text, QStringLiteral("The expense \"Train ticket\" of 2026-12-03 is back, not billed: the record of "
                                         "invoice copies cannot tell whether the invoice checked as billed charged it."));
        EXPECT_TRUE(r.detail.contains(QStringLiteral("on the computer \"laptop\""))) << r.detail.toStdString();
        EXPECT_FALSE(returnedRow(RowList::Expenses, billed, QString(), charged).billed);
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

// A confirmation reads back as written, a later version's fields after its
// own left; a damaged one confirms nothing. A copy's reader (an earlier
// release's too) takes none for a copy: it skips the kind, so the copy
// confirmed stays unchecked to it, billing nothing it did not.
TEST(InvoiceCopies, AConfirmationReadsBackAsWrittenAndIsNoCopyToACopysReader)
{
    const InvoiceCopy printed = printedWithoutTheTicket();
    CopyConfirmation confirmation = confirmationOf("laptop-9", 30, &printed);
    confirmation.host = QStringLiteral("lap\ttop");
    confirmation.since = QStringLiteral("desk-h1");
    const QString line = copyConfirmationLine(confirmation);
    const std::optional<CopyConfirmation> read = parseCopyConfirmation(line);
    ASSERT_TRUE(read);
    EXPECT_EQ(copyConfirmationLine(*read), line);
    EXPECT_EQ(read->host, confirmation.host);
    EXPECT_EQ(read->copy, QStringLiteral("desk-1"));
    EXPECT_EQ(read->copyWhen, printed.when);
    EXPECT_EQ(read->since, QStringLiteral("desk-h1"));
    const CopyConfirmation none = confirmationOf("laptop-8", 20, nullptr);
    const std::optional<CopyConfirmation> readNone = parseCopyConfirmation(copyConfirmationLine(none));
    ASSERT_TRUE(readNone);
    EXPECT_EQ(readNone->copy, QString());
    EXPECT_FALSE(readNone->copyWhen.isValid());
    ASSERT_TRUE(parseCopyConfirmation(line + QStringLiteral("\ta later field")));
    EXPECT_EQ(parseCopyConfirmation(line + QStringLiteral("\ta later field"))->copy, QStringLiteral("desk-1"));

    const QStringList fields = line.split(u'\t');
    const auto with = [&](int at, const QString& field) {
        QStringList f = fields;
        f[at] = field;
        return f.join(u'\t');
    };
    const struct {
        const char* what;
        QString line;
    } damaged[] = {
        {"fields missing", fields.mid(0, 7).join(u'\t')},
        {"another kind", with(1, QStringLiteral("confirmed"))},
        {"no id", with(0, QString())},
        {"no project", with(2, QString())},
        {"a copy's time that does not read", with(7, QStringLiteral("monday"))},
        {"a copy's time without a copy", with(6, QString())},
        {"a broken escape", with(6, QStringLiteral("desk-1\\"))},
        {"a copy's line", invoiceCopyLine(printed)},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.what);
        EXPECT_FALSE(parseCopyConfirmation(d.line)) << d.line.toStdString();
    }
    EXPECT_FALSE(parseInvoiceCopy(line));
    EXPECT_FALSE(parseInvoiceCopy(copyConfirmationLine(none)));
}

// Of a project's copies and confirmations, however the lines come together
// (in any order, on either side of the join): the later copy stands, and
// the later confirmation of it, which checks it; a copy printed after the
// Check takes the place of both; a confirmation of a copy the lines lack
// stands where that copy is the later, which cannot be told; one that
// named no copy (the record held none) stands alone, or makes an earlier
// copy's check unsure, and goes before a copy printed after it.
TEST(InvoiceCopies, AConfirmationStandsWithTheCopyItConfirmsWhateverOrderTheLinesCome)
{
    const InvoiceCopy p0 = copyOf("desk-0", "Acme - Site", 1, QStringLiteral("mailed"), {});
    const InvoiceCopy p1 = printedWithoutTheTicket(5);
    const InvoiceCopy p2 = copyOf("desk-2", "Acme - Site", 40, QStringLiteral("printed"), {});
    const QString P0 = invoiceCopyLine(p0), P1 = invoiceCopyLine(p1), P2 = invoiceCopyLine(p2);
    const QString C1 = copyConfirmationLine(confirmationOf("laptop-c1", 30, &p1));
    const QString C2 = copyConfirmationLine(confirmationOf("laptop-c2", 35, &p1));
    const QString N = copyConfirmationLine(confirmationOf("laptop-n", 20, nullptr));
    const QString roof = invoiceCopyLine(copyOf("desk-3", "Bob - Roof", 1, QStringLiteral("printed"), {}));
    enum Last { None, Unchecked, Confirmed, Missing, Unsure };
    const struct {
        const char* what;
        QStringList lines;
        QStringList kept;
        Last last;
        const char* lastId;
    } cases[] = {
        {"a copy and its confirmation", {P1, C1}, {"desk-1", "laptop-c1"}, Confirmed, "desk-1"},
        {"two confirmations of it", {P1, C1, C2}, {"desk-1", "laptop-c2"}, Confirmed, "desk-1"},
        {"a copy printed after", {P1, C1, P2}, {"desk-2"}, Unchecked, "desk-2"},
        {"the copy confirmed missing", {C1, roof}, {"laptop-c1", "desk-3"}, Missing, "desk-1"},
        {"the copy confirmed missing, an earlier one there", {P0, C1}, {"desk-0", "laptop-c1"}, Missing, "desk-1"},
        {"the copy confirmed missing, a later one there", {P2, C1}, {"desk-2"}, Unchecked, "desk-2"},
        {"a Check that named no copy, alone", {N}, {"laptop-n"}, None, ""},
        {"a Check that named no copy, a copy printed after", {N, P2}, {"desk-2"}, Unchecked, "desk-2"},
        {"a Check that named no copy after a copy", {P1, N}, {"desk-1", "laptop-n"}, Unsure, "desk-1"},
        {"and one that confirmed it", {P1, N, C1}, {"desk-1", "laptop-c1"}, Confirmed, "desk-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList order = c.lines;
        std::sort(order.begin(), order.end());
        do {
            for (qsizetype split = 0; split <= order.size(); ++split) {
                const QStringList joined = joinCopyLines(order.mid(0, split), order.mid(split), {});
                QStringList ids = idsOf(joined);
                ids.sort();
                QStringList kept = c.kept;
                kept.sort();
                ASSERT_EQ(ids, kept) << order.join(u'\n').toStdString();
                EXPECT_EQ(joinCopyLines(joined, order, {}), joined);
            }
        } while (std::next_permutation(order.begin(), order.end()));
        const std::optional<InvoiceCopy> last = lastIn(c.lines);
        ASSERT_EQ(last.has_value(), c.last != None);
        if (!last)
            continue;
        EXPECT_EQ(last->id, QString::fromUtf8(c.lastId));
        EXPECT_EQ(last->checked(), c.last == Confirmed || c.last == Missing);
        EXPECT_EQ(last->missing, c.last == Missing);
        EXPECT_EQ(last->checkUnsure(), c.last == Unsure);
        EXPECT_EQ(lastIn(joinCopyLines(c.lines, {}, {}))->id, last->id);
    }

    // A confirmation follows its project's renames, as its copy does; none
    // of a project removed is kept.
    ProjectEvent renamed;
    renamed.id = QStringLiteral("h-1");
    renamed.kind = EventKind::Renamed;
    renamed.from = QStringLiteral("Acme - Site");
    renamed.to = QStringLiteral("Acme - Works");
    renamed.when = QDateTime(QDate(2026, 12, 13), QTime(10, 10), Qt::UTC);
    const QString renamedC1 = copyConfirmationLine(confirmationOf("laptop-c3", 30, &p1, "Acme - Works"));
    const std::optional<InvoiceCopy> last = lastIn({P1, renamedC1}, {renamed}, QStringLiteral("Acme - Works"));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->id, QStringLiteral("desk-1"));
    EXPECT_TRUE(last->checked());
    ProjectEvent removed = renamed;
    removed.id = QStringLiteral("h-2");
    removed.kind = EventKind::Removed;
    removed.to.clear();
    EXPECT_EQ(idsOf(joinCopyLines({P1, C1, roof}, {N}, {removed})), QStringList{"desk-3"});
}

// Monday's printed copy charged the Train ticket; the ticket is deleted,
// then the invoice checked with nothing new sent: the record keeps the
// printed copy, confirmed, and Undo Delete brings the ticket back billed,
// told, as that copy charged it (unbilled where it was corrected since,
// and as it was where the copy did not charge it). A copy printed later
// takes the place of both, stamped after the Check whatever the clock
// says. A Check where the record holds no copy names none.
TEST(InvoiceCopies, ACheckWithNothingNewSentConfirmsTheCopyThatWentOutLast)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("data"));
    const QString path = invoiceCopiesPath(folder);
    const Row ticket = expense("Train ticket", "30.00", kTicket);
    fakeServices().host = QStringLiteral("laptop");
    const InvoiceCopy printed = newInvoiceCopy(QStringLiteral("Acme - Site"), QStringLiteral("printed"),
                                               {chargedRow(RowList::Expenses, ticket, QString())});
    ASSERT_EQ(recordInvoiceCopy(folder, printed), QString());
    const QString known = lastInvoiceCopyId(folder, QStringLiteral("Acme - Site"));
    EXPECT_EQ(known, printed.id);

    fakeServices().host = QStringLiteral("desk");
    fakeServices().clock = fakeServices().clock.addDays(2);
    ASSERT_EQ(confirmInvoiceCopy(folder, QStringLiteral("Acme - Site")), QString());
    fakeServices().host = QStringLiteral("this-computer");
    const QStringList lines = platform::readLines(path);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.first(), invoiceCopyLine(printed));
    const std::optional<InvoiceCopy> last = invoiceCopySince(folder, QStringLiteral("Acme - Site"), known);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->id, printed.id);
    EXPECT_TRUE(last->checked());
    ASSERT_TRUE(last->confirmation);
    EXPECT_EQ(last->confirmation->host, QStringLiteral("desk"));
    EXPECT_FALSE(invoiceCopySince(folder, QStringLiteral("Acme - Site"), lastWordId(*last)));

    const auto undone = [&](const Row& back) {
        return returnedRow(RowList::Expenses, back, QString(), chargedAtUndo(RowList::Expenses, back.id, last, std::nullopt));
    };
    const Returned billed = undone(ticket);
    EXPECT_TRUE(billed.billed);
    EXPECT_EQ(billed.text, QStringLiteral("The expense \"Train ticket\" of 2026-12-03 is back, billed: the invoice that "
                                          "went out last charged it."));
    EXPECT_TRUE(billed.detail.contains(QStringLiteral("(printed on the computer \"laptop\" on 2026-12-13 at 9:30 AM, "
                                                      "checked as billed on the computer \"desk\" on 2026-12-15 at "
                                                      "9:30 AM)")))
        << billed.detail.toStdString();
    const Returned corrected = undone(expense("Train ticket", "25.00", kTicket));
    EXPECT_FALSE(corrected.billed);
    EXPECT_TRUE(corrected.text.endsWith(QStringLiteral("is back, not billed: the invoice charged it otherwise.")));
    const Returned other = undone(expense("Taxi", "12.00", kHotel));
    EXPECT_FALSE(other.billed);
    EXPECT_EQ(other.text, QString());
    // To a copy's reader (an earlier release's) the printed copy stands
    // unchecked: it bills nothing.
    QList<InvoiceCopy> copiesOnly;
    for (const QString& line : lines)
        if (const std::optional<InvoiceCopy> c = parseInvoiceCopy(line))
            copiesOnly << *c;
    const std::optional<InvoiceCopy> earlier = lastCopyAmong(copiesOnly, {}, QStringLiteral("Acme - Site"));
    ASSERT_TRUE(earlier);
    EXPECT_FALSE(earlier->checked());
    EXPECT_FALSE(returnedRow(RowList::Expenses, ticket, QString(),
                             chargedAtUndo(RowList::Expenses, kTicket, earlier, std::nullopt))
                     .billed);

    // A copy printed after the Check, on a computer whose clock is behind:
    // it is the last, after the Check, and the confirmation goes.
    fakeServices().clock = fakeServices().clock.addDays(-3);
    const InvoiceCopy again = newInvoiceCopy(QStringLiteral("Acme - Site"), QStringLiteral("printed"), {});
    ASSERT_EQ(recordInvoiceCopy(folder, again), QString());
    fakeServices().clock = fakeServices().clock.addDays(1);
    EXPECT_EQ(idsOf(platform::readLines(path)), QStringList{again.id});
    const std::optional<InvoiceCopy> now = lastInvoiceCopy(folder, QStringLiteral("Acme - Site"));
    ASSERT_TRUE(now);
    EXPECT_FALSE(now->checked());
    EXPECT_GT(now->when, last->confirmation->when);

    // Where the record holds no copy of the project, the Check names none,
    // and Undo Delete finds nothing since.
    ASSERT_EQ(confirmInvoiceCopy(folder, QStringLiteral("Bob - Roof")), QString());
    const std::optional<CopyConfirmation> none = parseCopyConfirmation(platform::readLines(path).last());
    ASSERT_TRUE(none);
    EXPECT_EQ(none->copy, QString());
    EXPECT_FALSE(lastInvoiceCopy(folder, QStringLiteral("Bob - Roof")));
    EXPECT_EQ(lastInvoiceCopyId(folder, QStringLiteral("Bob - Roof")), QString());

    // A record that cannot be read is left as it is.
    const QStringList before = platform::readLines(path);
    platform::setUnreadableForTests({path});
    EXPECT_NE(confirmInvoiceCopy(folder, QStringLiteral("Acme - Site")), QString());
    platform::setUnreadableForTests({});
    EXPECT_EQ(platform::readLines(path), before);
}
