/*
 * Turns a row into what it charges, once as a text to compare and once as words to show. For
 * comparing, the row is written as its file line and parsed again, then its charge cells are
 * reduced to plain values and joined, so two charges are equal when their texts are. The words are
 * built from the cells as the caller holds them, without that round trip.
 */
#include "projectfile/RowCharge.h"

#include "platform/Amount.h"
#include "platform/DateTime.h"
#include "platform/Text.h"
#include "projectfile/FileValues.h"
#include "projectfile/ProjectFileFormat.h"

#include <QStringList>

namespace projectfile {

// Gives a pointer to member and not a list, so the caller applies it to whichever project it has,
// as in project.*rowsOf(list). Payments leaves the switch for the return after it, which gives
// every path a value.
QList<Row> ProjectData::*rowsOf(RowList list)
{
    switch (list) {
    case RowList::Sessions:
        return &ProjectData::sessions;
    case RowList::Expenses:
        return &ProjectData::expenses;
    case RowList::FlatRates:
        return &ProjectData::flatRates;
    case RowList::Payments:
        break;
    }
    return &ProjectData::payments;
}

// Formats the row and parses the line, so worked-out cells come from the file's own reader and not
// from a second calculation here. The ids are then copied from the row, so the result can still be
// matched to it.
Row readBack(RowList list, const Row& row, const QString& projectRate)
{
    Row read;
    switch (list) {
    case RowList::Sessions:
        read = parseSessionLine(formatSessionLine(row, projectRate), projectRate);
        break;
    case RowList::Expenses:
        read = parseExpenseLine(formatExpenseLine(row));
        break;
    case RowList::FlatRates:
        read = parseFlatRateLine(formatFlatRateLine(row));
        break;
    case RowList::Payments:
        read = parsePaymentLine(formatPaymentLine(row));
        break;
    }
    // The row is the same row, read back.
    read.id = row.id;
    read.splitFrom = row.splitFrom;
    read.idDerived = row.idDerived;
    return read;
}

bool billedInFile(RowList list, const Row& row)
{
    // For a flat-rate item the box (checked) is not looked at, only the word in its cell.
    return list == RowList::FlatRates ? isBilled(sessionMath::cell(row, itemCol::Billed)) : row.checked;
}

QString chargedForm(RowList list, const Row& row, const QString& projectRate)
{
    // The order of the columns is the order of the cells in the text, so forms are comparable only
    // between rows of the same kind of list.
    static const QList<int> session{sessionCol::Date, sessionCol::Minutes, sessionCol::Rate, sessionCol::Amount};
    static const QList<int> item{itemCol::Date, itemCol::Amount, itemCol::Tax, itemCol::Total};
    static const QList<int> payment{itemCol::Date, itemCol::Amount};
    const Row read = readBack(list, row, projectRate);
    QStringList cells;
    // Sessions and items keep the date in the same column, so one test serves both. Minutes are
    // looked for in sessions only, as an item's column could bear the same number. Whatever is
    // left is money.
    for (const int c : list == RowList::Sessions ? session : list == RowList::Payments ? payment : item)
        cells << chargedValue(c == itemCol::Date ? ChargedCell::Date
                              : list == RowList::Sessions && c == sessionCol::Minutes ? ChargedCell::Minutes
                                                                                     : ChargedCell::Money,
                              sessionMath::cell(read, c));
    // The separator keeps neighbouring cells apart: without it "1" and "23" would join to the same
    // text as "12" and "3". A session of 90 minutes at 60.00, amounting to 90.00, has the cells
    // date, "90", "6000" and "9000".
    return cells.join(QChar(0x1f));
}

QString chargedValue(ChargedCell kind, const QString& text)
{
    switch (kind) {
    case ChargedCell::Date:
        if (const QDate d = platform::parseDate(text.trimmed()); d.isValid())
            return d.toString(Qt::ISODate);
        break;
    case ChargedCell::Minutes:
        // A blank cell is kept from counting as 0, so a missing length and a length of "0" stay
        // different. A number beyond the limit is compared as text.
        if (const std::optional<qint64> minutes = platform::wholeInRange(text, -sessionMath::kMinutesLimit,
                                                                          sessionMath::kMinutesLimit);
            minutes && !text.trimmed().isEmpty())
            return QString::number(*minutes);
        break;
    case ChargedCell::Money:
        // Rounded and not cut off, since 19.99 * 100 may come out just under 1999 in floating
        // point. "120" and "120.00" both give "12000".
        if (const platform::TypedAmount typed = platform::readTypedAmount(text); typed.value && !text.trimmed().isEmpty())
            return QString::number(qRound64(*typed.value * 100));
        break;
    }
    // A text that reads as no date, length or amount is compared as it
    // stands.
    return text;
}

QString chargedRowName(RowList list, const Row& row)
{
    const auto cell = [&row](int c) { return sessionMath::cell(row, c); };
    if (list == RowList::Sessions) {
        const QString start = cell(sessionCol::Start).trimmed();
        const QString when = start.isEmpty() ? cell(sessionCol::Date)
                                             : QStringLiteral("%1 at %2").arg(cell(sessionCol::Date), start);
        // The cells go in with one call of arg, so a "%1" or "%2" typed in a description is not
        // taken for a place to fill.
        return QStringLiteral("the session of %1 (%2)").arg(when, cell(sessionCol::Description));
    }
    const QString what = list == RowList::Expenses    ? QStringLiteral("expense")
                         : list == RowList::FlatRates ? QStringLiteral("flat-rate item")
                                                      : QStringLiteral("payment");
    return QStringLiteral("the %1 \"%2\" of %3").arg(what, cell(itemCol::Description), cell(itemCol::Date));
}

QString chargeWords(RowList list, const Row& row, const QString& projectRate)
{
    const auto cell = [&row](int c) { return sessionMath::cell(row, c); };
    if (list == RowList::Sessions) {
        // A session with a blank rate is told at the project's rate, the one it is charged at.
        const QString rate = cell(sessionCol::Rate).trimmed().isEmpty() ? projectRate : cell(sessionCol::Rate);
        // The Time a window shows, or (as a file keeps the row) its minutes.
        const QString time = cell(sessionCol::Time).contains(u':')
                                 ? cell(sessionCol::Time)
                                 : sessionMath::hmText(sessionMath::countedMinutes(cell(sessionCol::Minutes)));
        return QStringLiteral("%1 at %2 (%3)").arg(time, rate, cell(sessionCol::Amount));
    }
    // The last % of "%2%" stays in the text as the percent sign. A payment is told by its amount
    // alone, as is an item whose tax percent counts as 0.
    if (list != RowList::Payments && platform::val(cell(itemCol::TaxPercent)) != 0)
        return QStringLiteral("%1 with %2% tax").arg(cell(itemCol::Amount), cell(itemCol::TaxPercent).trimmed());
    return cell(itemCol::Amount);
}

QString chargeChange(RowList list, const Row& then, const QString& rateThen, const Row& now, const QString& rateNow)
{
    // Each side is told with the project rate of its own time: a session without a rate of its own
    // can change its charge when only the project's rate moved from 60.00 to 75.00.
    QString was = chargeWords(list, then, rateThen), is = chargeWords(list, now, rateNow);
    // A session's and an item's date are in one column.
    const QString dateThen = sessionMath::cell(then, itemCol::Date), dateNow = sessionMath::cell(now, itemCol::Date);
    // The date is named on both sides or on neither. Without it, a row moved to another day at the
    // same price would read the same before and after.
    if (dateThen != dateNow) {
        was += QStringLiteral(" on ") + dateThen;
        is += QStringLiteral(" on ") + dateNow;
    }
    return QStringLiteral("charged %1, now %2").arg(was, is);
}

} // namespace projectfile
