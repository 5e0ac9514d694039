// The exchange format (export, merge files, project-data import): the
// reader, the recalculation the import runs on the new session rows, and
// the round trip read -> write -> read.

#include "FuzzSupport.h"

#include "platform/Files.h"
#include "projectfile/ExchangeFormat.h"
#include "projectwindow/Totals.h"

using namespace projectfile;

namespace {

QStringList dump(const ExchangeData& x)
{
    QStringList out;
    out << QStringLiteral("sessions") << fuzz::rowLines(x.sessions);
    // The billed word of an expense (column 6) is read when a file has it
    // but never written: billed marks are not exchanged.
    out << QStringLiteral("expenses") << fuzz::rowLines(x.expenses, {itemCol::Billed});
    out << QStringLiteral("flat rates") << fuzz::rowLines(x.flatRates);
    out << QStringLiteral("payments") << fuzz::rowLines(x.payments);
    out << QStringLiteral("notes") << x.notes << x.invoiceNumber;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::freshFolder() + QStringLiteral("/Hourvane Data Export");
    fuzz::writeBytes(path, data, size);

    ExchangeReadInfo info;
    const ExchangeData first = readExchangeFile(path, &info);
    if (!info.opened)
        return 0;

    // The import appends the rows and recalculates each new session row.
    QList<Row> sessions = first.sessions;
    const totals::SessionOptions options{{true, 15}, QStringLiteral("50.00"), true,
                                         QStringLiteral("7.5")};
    for (qsizetype i = 0; i < sessions.size(); ++i)
        totals::newerRecalcRow(sessions, i, options);
    QList<Row> expenses = first.expenses, flatRates = first.flatRates, payments = first.payments;
    for (Row& r : expenses)
        totals::recalcExpenseRow(r, QStringLiteral("$"));
    for (Row& r : flatRates)
        totals::recalcFlatRateRow(r, QStringLiteral("$"));
    for (Row& r : payments)
        totals::recalcPaymentRow(r, QStringLiteral("$"));
    appendImportedNotes(QStringLiteral("Current"), first.notes);

    // What the reader gave is written as it stands; reading that again
    // gives the same rows, notes and invoice number.
    const QString copy = path + QStringLiteral(" copy");
    fuzz::expectTrue("an exchange file could not be written", writeExchangeFile(copy, first));
    ExchangeReadInfo againInfo;
    const ExchangeData second = readExchangeFile(copy, &againInfo);
    fuzz::expectTrue("a written exchange file does not read back whole", againInfo.complete);
    // A file that ends early gives no notes and no invoice number: those
    // are written empty and read back empty, so the values compare as well.
    fuzz::expectSame("the exchanged values", dump(first), dump(second));
    fuzz::expectSame("the written exchange file", writeExchangeLines(first),
                     writeExchangeLines(second));
    return 0;
}
