// The record of the copies of invoices that went out: the reader, the round
// trip read -> write -> read of copies and confirmations, the join of two
// copies of the record (each project's later copy and the confirmation
// that stands, as often as it is joined again; also a record and the
// conflict copy a file service kept beside it), a copy recorded and a
// Check confirmed over whatever the file holds, and Undo Delete's answer,
// which never bills a row the copy that went out last did not charge as it
// stands, checked: a confirmation never bills a row the copy it confirms
// did not charge.

#include "FuzzSupport.h"

#include "platform/SharedList.h"
#include "platform/Text.h"
#include "projectfile/InvoiceCopies.h"

#include <QFile>

using namespace projectfile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString folder = fuzz::freshFolder();
    const QString path = invoiceCopiesPath(folder);
    fuzz::writeBytes(path, data, size);

    const platform::ListFileRead read = platform::readListFile(path);
    QStringList written;
    QList<InvoiceCopy> copies;
    QList<CopyConfirmation> confirmations;
    for (const QString& line : read.lines)
        if (const std::optional<InvoiceCopy> c = parseInvoiceCopy(line)) {
            copies << *c;
            written << invoiceCopyLine(*c);
        } else if (const std::optional<CopyConfirmation> k = parseCopyConfirmation(line)) {
            confirmations << *k;
            written << copyConfirmationLine(*k);
        }
    QStringList again;
    for (const QString& line : written) {
        const std::optional<InvoiceCopy> c = parseInvoiceCopy(line);
        const std::optional<CopyConfirmation> k = parseCopyConfirmation(line);
        fuzz::expectTrue("a line written does not read back as one thing", c.has_value() != k.has_value(), line);
        again << (c ? invoiceCopyLine(*c) : k ? copyConfirmationLine(*k) : QString());
    }
    fuzz::expectSame("the copies and confirmations read back", written, again);
    const QStringList joined = joinCopyLines(read.lines, {}, {});
    fuzz::expectSame("the record joined again", joined, joinCopyLines(joined, joined, {}));
    fuzz::expectSame("the record joined with what it was", joined, joinCopyLines(joined, read.lines, {}));

    // Undo Delete bills a row only as a checked copy charged it.
    for (const InvoiceCopy& c : copies.mid(0, 4))
        for (const ChargedRow& r : c.rows.mid(0, 8)) {
            const std::optional<ChargedAs> as = chargedAtUndo(r.list, r.id, c, std::nullopt);
            const Row back = r.row ? *r.row : emptyRow(kSessionColumns);
            const Returned returned = returnedRow(r.list, back, QString(), as);
            fuzz::expectTrue("a row billed that the copy did not charge, checked",
                             !returned.billed || (r.row && c.checked()), invoiceCopyLine(c));
        }
    // Nor as the record's last copy of a project stands: a confirmation bills
    // a row only where the very copy it confirms, held whole, charged it as
    // it stands, and a copy confirmed that the record lacks bills none.
    const auto billsOnlyAsCharged = [](const std::optional<InvoiceCopy>& last, const QList<InvoiceCopy>& among,
                                       const char* what) {
        if (!last)
            return;
        InvoiceCopy bare = *last;
        bare.confirmation.reset();
        bool held = false;
        for (const InvoiceCopy& c : among)
            held = held || invoiceCopyLine(c) == invoiceCopyLine(bare);
        fuzz::expectTrue("the last copy is none the record holds", last->missing || held, invoiceCopyLine(bare));
        for (const InvoiceCopy& c : among.mid(0, 4))
            for (const ChargedRow& r : c.rows.mid(0, 8)) {
                const Row back = r.row ? *r.row : emptyRow(kSessionColumns);
                const Returned returned =
                    returnedRow(r.list, back, QString(), chargedAtUndo(r.list, r.id, last, std::nullopt));
                const ChargedRow* charged = last->missing ? nullptr : last->rowOf(r.list, r.id);
                fuzz::expectTrue(what,
                                 !returned.billed
                                     || (charged && charged->row && last->checked()
                                         && (last->how == kCheckedCopy || last->confirmation->copy == last->id)
                                         && chargedForm(r.list, *charged->row, QString())
                                                == chargedForm(r.list, back, QString())),
                                 invoiceCopyLine(c));
            }
    };
    for (const InvoiceCopy& c : copies.mid(0, 4))
        billsOnlyAsCharged(lastCopyAmong(copies, confirmations, {}, c.project), copies,
                           "a row billed that the copy confirmed did not charge");
    for (const CopyConfirmation& k : confirmations.mid(0, 4))
        billsOnlyAsCharged(lastCopyAmong(copies, confirmations, {}, k.project), copies,
                           "a row billed by a confirmation of a copy the record lacks");

    // A copy recorded over it is the project's last, in place of its copies
    // and confirmations, and every other project's stays.
    if (read.ok) {
        const InvoiceCopy added = newInvoiceCopy(QStringLiteral("Acme - Site"), QStringLiteral("printed"),
                                                 {{RowList::Expenses, 0x1f, std::nullopt}});
        fuzz::expectTrue("the record could not be written", recordInvoiceCopy(folder, added).isEmpty());
        const std::optional<InvoiceCopy> last = lastInvoiceCopy(folder, QStringLiteral("Acme - Site"));
        fuzz::expectTrue("the copy recorded is not the last", last && last->id == added.id);
        QStringList others;
        for (const QString& line : joined) {
            const std::optional<InvoiceCopy> c = parseInvoiceCopy(line);
            const std::optional<CopyConfirmation> k = parseCopyConfirmation(line);
            const QString project = c ? c->project : k ? k->project : QString();
            if (!platform::sameName(project, QStringLiteral("Acme - Site")))
                others << line;
        }
        QStringList after = platform::readListFile(path).lines;
        fuzz::expectTrue("the copy recorded is not the record's last line",
                         !after.isEmpty() && parseInvoiceCopy(after.last()) && parseInvoiceCopy(after.last())->id == added.id);
        if (!after.isEmpty())
            after.removeLast();
        fuzz::expectSame("the other copies after a copy recorded", others, after);

        // Split in two, a record and the conflict copy a file service kept
        // beside it: the copy recorded over both is the project's last,
        // every other copy of both stays, and the record is left alone.
        const QString apart = fuzz::freshFolder();
        const fuzz::Split split = fuzz::writeSplit(invoiceCopiesPath(apart), read.lines);
        QStringList othersApart;
        for (const QString& line : joinCopyLines(split.head, split.tail, {})) {
            const std::optional<InvoiceCopy> c = parseInvoiceCopy(line);
            const std::optional<CopyConfirmation> k = parseCopyConfirmation(line);
            const QString project = c ? c->project : k ? k->project : QString();
            if (!platform::sameName(project, QStringLiteral("Acme - Site")))
                othersApart << line;
        }
        fuzz::expectTrue("the record could not be written over its conflict copy",
                         recordInvoiceCopy(apart, added).isEmpty());
        fuzz::expectTrue("the conflict copy stays", !QFile::exists(split.copy));
        const std::optional<InvoiceCopy> lastApart = lastInvoiceCopy(apart, QStringLiteral("Acme - Site"));
        fuzz::expectTrue("the copy recorded over a conflict copy is not the last", lastApart && lastApart->id == added.id);
        QStringList afterApart = platform::readListFile(invoiceCopiesPath(apart)).lines;
        if (!afterApart.isEmpty())
            afterApart.removeLast();
        fuzz::expectSame("the other copies after a copy recorded over a conflict copy", othersApart, afterApart);

        // A Check confirmed over it stands with the copy it confirms, which
        // the Check takes as it stood, and bills none of what that copy did
        // not charge.
        const QString project = copies.isEmpty() ? QStringLiteral("Acme - Site") : copies.first().project;
        const std::optional<InvoiceCopy> before = lastInvoiceCopy(folder, project);
        fuzz::expectTrue("the Check could not be recorded", confirmInvoiceCopy(folder, project).isEmpty());
        const std::optional<InvoiceCopy> confirmed = lastInvoiceCopy(folder, project);
        fuzz::expectTrue("the Check changed the copy that went out last",
                         before.has_value() == confirmed.has_value()
                             && (!before || (before->id == confirmed->id && before->rows.size() == confirmed->rows.size()
                                             && before->missing == confirmed->missing)),
                         project);
        fuzz::expectTrue("the Check does not stand with the copy it confirmed",
                         !confirmed || (confirmed->checked() && confirmed->confirmation
                                        && confirmed->confirmation->copy == confirmed->id),
                         project);
        QList<InvoiceCopy> held;
        for (const QString& line : platform::readListFile(path).lines)
            if (const std::optional<InvoiceCopy> c = parseInvoiceCopy(line))
                held << *c;
        billsOnlyAsCharged(confirmed, held, "a row billed that the copy the Check confirmed did not charge");
        const QStringList record = platform::readListFile(path).lines;
        fuzz::expectSame("the record with the Check joined again", record, joinCopyLines(record, record, {}));
    }
    return 0;
}
