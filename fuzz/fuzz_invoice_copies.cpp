// The record of the copies of invoices that went out: the reader, the round
// trip read -> write -> read, the join of two copies of the record (each
// project's later copy, as often as it is joined again; also a record and
// the conflict copy a file service kept beside it), a copy recorded
// over whatever the file holds, and Undo Delete's answer, which never bills
// a row the copy that went out last did not charge as it stands, checked.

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
    for (const QString& line : read.lines)
        if (const std::optional<InvoiceCopy> c = parseInvoiceCopy(line)) {
            copies << *c;
            written << invoiceCopyLine(*c);
        }
    QStringList again;
    for (const QString& line : written) {
        const std::optional<InvoiceCopy> c = parseInvoiceCopy(line);
        fuzz::expectTrue("a copy written does not read back", c.has_value(), line);
        again << (c ? invoiceCopyLine(*c) : QString());
    }
    fuzz::expectSame("the copies read back", written, again);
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

    // A copy recorded over it is the project's last, and every other
    // project's copy stays.
    if (read.ok) {
        const InvoiceCopy added = newInvoiceCopy(QStringLiteral("Acme - Site"), QStringLiteral("printed"),
                                                 {{RowList::Expenses, 0x1f, std::nullopt}});
        fuzz::expectTrue("the record could not be written", recordInvoiceCopy(folder, added).isEmpty());
        const std::optional<InvoiceCopy> last = lastInvoiceCopy(folder, QStringLiteral("Acme - Site"));
        fuzz::expectTrue("the copy recorded is not the last", last && last->id == added.id);
        QStringList others;
        for (const QString& line : joined)
            if (const std::optional<InvoiceCopy> c = parseInvoiceCopy(line);
                !c || !platform::sameName(c->project, QStringLiteral("Acme - Site")))
                others << line;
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
        for (const QString& line : joinCopyLines(split.head, split.tail, {}))
            if (const std::optional<InvoiceCopy> c = parseInvoiceCopy(line);
                !c || !platform::sameName(c->project, QStringLiteral("Acme - Site")))
                othersApart << line;
        fuzz::expectTrue("the record could not be written over its conflict copy",
                         recordInvoiceCopy(apart, added).isEmpty());
        fuzz::expectTrue("the conflict copy stays", !QFile::exists(split.copy));
        const std::optional<InvoiceCopy> lastApart = lastInvoiceCopy(apart, QStringLiteral("Acme - Site"));
        fuzz::expectTrue("the copy recorded over a conflict copy is not the last", lastApart && lastApart->id == added.id);
        QStringList afterApart = platform::readListFile(invoiceCopiesPath(apart)).lines;
        if (!afterApart.isEmpty())
            afterApart.removeLast();
        fuzz::expectSame("the other copies after a copy recorded over a conflict copy", othersApart, afterApart);
    }
    return 0;
}
