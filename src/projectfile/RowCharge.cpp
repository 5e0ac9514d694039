#include "projectfile/RowCharge.h"

#include "platform/Text.h"
#include "projectfile/FileValues.h"
#include "projectfile/ProjectFileFormat.h"

#include <QStringList>

namespace projectfile {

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

Row readBack(RowList list, const Row& row, const QString& projectRate)
{
    switch (list) {
    case RowList::Sessions:
        return parseSessionLine(formatSessionLine(row, projectRate), projectRate);
    case RowList::Expenses:
        return parseExpenseLine(formatExpenseLine(row));
    case RowList::FlatRates:
        return parseFlatRateLine(formatFlatRateLine(row));
    case RowList::Payments:
        break;
    }
    return parsePaymentLine(formatPaymentLine(row));
}

bool billedInFile(RowList list, const Row& row)
{
    return list == RowList::FlatRates ? isBilled(sessionMath::cell(row, itemCol::Billed)) : row.checked;
}

QString chargedForm(RowList list, const Row& row, const QString& projectRate)
{
    static const QList<int> session{sessionCol::Date, sessionCol::Minutes, sessionCol::Rate, sessionCol::Amount};
    static const QList<int> item{itemCol::Date, itemCol::Amount, itemCol::Tax, itemCol::Total};
    static const QList<int> payment{itemCol::Date, itemCol::Amount};
    const Row read = readBack(list, row, projectRate);
    QStringList cells;
    for (const int c : list == RowList::Sessions ? session : list == RowList::Payments ? payment : item)
        cells << sessionMath::cell(read, c);
    return cells.join(QChar(0x1f));
}

QString chargedRowName(RowList list, const Row& row)
{
    const auto cell = [&row](int c) { return sessionMath::cell(row, c); };
    if (list == RowList::Sessions) {
        const QString start = cell(sessionCol::Start).trimmed();
        const QString when = start.isEmpty() ? cell(sessionCol::Date)
                                             : QStringLiteral("%1 at %2").arg(cell(sessionCol::Date), start);
        return QStringLiteral("the session of %1 (%2)").arg(when, cell(sessionCol::Description));
    }
    const QString what = list == RowList::Expenses    ? QStringLiteral("expense")
                         : list == RowList::FlatRates ? QStringLiteral("flat-rate item")
                                                      : QStringLiteral("payment");
    return QStringLiteral("the %1 \"%2\" of %3").arg(what, cell(itemCol::Description), cell(itemCol::Date));
}

namespace {

// What a row charges, in words: "1:30 at 60.00 (90.00)" for a session,
// "30.00 with 19% tax" for an item.
QString chargeWords(RowList list, const Row& row, const QString& projectRate)
{
    const auto cell = [&row](int c) { return sessionMath::cell(row, c); };
    if (list == RowList::Sessions) {
        const QString rate = cell(sessionCol::Rate).trimmed().isEmpty() ? projectRate : cell(sessionCol::Rate);
        // The Time a window shows, or (as a file keeps the row) its minutes.
        const QString time = cell(sessionCol::Time).contains(u':')
                                 ? cell(sessionCol::Time)
                                 : sessionMath::hmText(sessionMath::countedMinutes(cell(sessionCol::Minutes)));
        return QStringLiteral("%1 at %2 (%3)").arg(time, rate, cell(sessionCol::Amount));
    }
    if (list != RowList::Payments && platform::val(cell(itemCol::TaxPercent)) != 0)
        return QStringLiteral("%1 with %2% tax").arg(cell(itemCol::Amount), cell(itemCol::TaxPercent).trimmed());
    return cell(itemCol::Amount);
}

} // namespace

QString chargeChange(RowList list, const Row& then, const QString& rateThen, const Row& now, const QString& rateNow)
{
    QString was = chargeWords(list, then, rateThen), is = chargeWords(list, now, rateNow);
    // A session's and an item's date are in one column.
    const QString dateThen = sessionMath::cell(then, itemCol::Date), dateNow = sessionMath::cell(now, itemCol::Date);
    if (dateThen != dateNow) {
        was += QStringLiteral(" on ") + dateThen;
        is += QStringLiteral(" on ") + dateNow;
    }
    return QStringLiteral("charged %1, now %2").arg(was, is);
}

} // namespace projectfile
