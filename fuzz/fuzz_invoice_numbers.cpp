// The record of invoice numbers given: the reader, the round trip read ->
// write -> read, the join of two copies by union (also as a record and the
// conflict copy a file service kept beside it), an entry recorded over
// whatever the file holds, and the rules that read it: the next number
// never below a number the record holds, and which of two projects holding
// one number keeps it, answered alike for either.

#include "FuzzSupport.h"

#include "manager/ProjectCreation.h"
#include "platform/Files.h"
#include "platform/SharedList.h"
#include "projectfile/InvoiceNumbers.h"

#include <algorithm>

using namespace projectfile;

namespace {

QStringList linesOf(const QList<NumberEntry>& entries)
{
    QStringList out;
    for (const NumberEntry& e : entries)
        out << numberEntryLine(e);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString folder = fuzz::freshFolder();
    fuzz::writeBytes(invoiceNumbersPath(folder), data, size);
    const QStringList input = platform::readListFile(invoiceNumbersPath(folder)).lines;

    const QList<NumberEntry> first = readInvoiceNumbers(folder);
    const QStringList written = linesOf(first);
    fuzz::expectSame("the record read back", written, linesOf(parseInvoiceNumbers(written)));
    fuzz::expectSame("the record joined with itself", written, joinNumberLines(written, written));

    // A new entry recorded over it is read back with every entry it held.
    const NumberEntry added = newNumberEntry(NumberKind::Given, 7, QStringLiteral("Acme - Site"));
    fuzz::expectTrue("the record could not be written", recordInvoiceNumbers(folder, {added}).isEmpty());
    const QList<NumberEntry> after = readInvoiceNumbers(folder);
    fuzz::expectSame("the record after an entry", written + QStringList{numberEntryLine(added)}, linesOf(after));

    // The next number is above every number recorded.
    qint64 highest = 7;
    for (const NumberEntry& e : after)
        highest = std::max(highest, e.number);
    const std::optional<qint64> next =
        projectCreation::invoiceNumberValue(projectCreation::nextInvoiceNumber(QString(), {}, after));
    fuzz::expectTrue("the next number is not above the record",
                     (next && *next > highest) || highest >= 999999999999999, QString::number(highest));

    // Two projects of any number the record names: at most one renumbered.
    for (const NumberEntry& e : first.mid(0, 8)) {
        const QString number = QString::number(e.number);
        const QList<projectCreation::HeldNumber> held{{e.project, e.number, false},
                                                       {QStringLiteral("Other - Project"), e.number, false}};
        const auto one = projectCreation::sharedNumber(e.project, number, false, held, after, {});
        const auto two = projectCreation::sharedNumber(QStringLiteral("Other - Project"), number, false, held, after, {});
        const bool oneRenumbered = one.kind == projectCreation::SharedNumber::Renumbered;
        const bool twoRenumbered = two.kind == projectCreation::SharedNumber::Renumbered;
        fuzz::expectTrue("both projects renumbered", !(oneRenumbered && twoRenumbered), e.project);
        (void)nameNow({}, e.project, e.since);
    }

    // Split in two, a record and the conflict copy a file service kept
    // beside it: read joined, and an entry recorded leaves the record
    // alone, holding both.
    fuzz::expectJoinedApart(
        kInvoiceNumbersFileName, input, joinNumberLines,
        [](const QStringList& lines) { return linesOf(parseInvoiceNumbers(lines)); },
        [](const QString& apart) { return linesOf(readInvoiceNumbers(apart)); },
        [&](const QString& apart) { return recordInvoiceNumbers(apart, {added}); }, {numberEntryLine(added)});
    return 0;
}
