#include "exchange/ProjectImport.h"

#include "platform/Amount.h"
#include "platform/Files.h"
#include "platform/Services.h"
#include "projectwindow/Totals.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

using projectfile::Row;
namespace sessionCol = sessionMath::sessionCol;

namespace projectImport {

namespace {

void appendRows(platform::ListBox* list, const QList<Row>& rows)
{
    for (const Row& r : rows)
        list->AddRow(r.cells);
}

} // namespace

bool isImportableFile(const QString& path)
{
    platform::ItemInfo item = platform::itemInfo(path);
    if (item.kind == platform::ItemKind::Link) {
        const QString target = QFileInfo(path).canonicalFilePath(); // "" for a dangling link
        if (target.isEmpty())
            return false;
        item = platform::itemInfo(target);
    }
    return item.kind == platform::ItemKind::File;
}

std::optional<projectfile::ExchangeData> readImportFile(const QString& path, QString* problem)
{
    const QString name = QFileInfo(path).fileName();
    projectfile::ExchangeReadInfo info{false, false};
    projectfile::ExchangeData data;
    if (isImportableFile(path))
        data = projectfile::readExchangeFile(path, &info);
    if (!info.opened) {
        if (problem)
            *problem = QStringLiteral("The file \"%1\" cannot be read.").arg(name);
        return std::nullopt;
    }
    if (!info.complete) {
        if (problem)
            *problem = QStringLiteral("\"%1\" is not a whole Hourvane data export: it ends before "
                                      "its notes and invoice number. Nothing was imported.")
                           .arg(name);
        return std::nullopt;
    }
    return data;
}

std::optional<qint64> importedTimeMinutes(const QString& text)
{
    // At most nine digits of hours: far beyond any session, and no sum of
    // such rows can overflow.
    static const QRegularExpression hoursAndMinutes(QStringLiteral("^(-?)([0-9]{1,9}):([0-5][0-9])$"));
    static const QRegularExpression decimalHours(QStringLiteral("^(-?)([0-9]{0,9})[.,]([0-9]+)$"));
    const QString t = text.trimmed();
    QRegularExpressionMatch m = hoursAndMinutes.match(t);
    qint64 minutes = 0;
    if (m.hasMatch()) {
        minutes = m.captured(2).toLongLong() * 60 + m.captured(3).toLongLong();
    } else {
        m = decimalHours.match(t);
        if (!m.hasMatch())
            return std::nullopt;
        const double fraction = (QStringLiteral("0.") + m.captured(3)).toDouble();
        minutes = m.captured(2).toLongLong() * 60 + std::llround(fraction * 60);
    }
    return m.captured(1).isEmpty() ? minutes : -minutes;
}

bool timeImportedRow(Row& row, const sessionMath::Rounding& rounding)
{
    // A Time stated with Start and End is kept: the delimited export has
    // no Pause column, and Start and End cannot tell the whole days of a
    // session longer than a day.
    const std::optional<qint64> stated = importedTimeMinutes(sessionMath::cell(row, sessionCol::Time));
    return stated ? sessionMath::keepRowTime(row, *stated, rounding) : sessionMath::recalcRowTime(row, rounding);
}

int prepareSessions(QList<Row>& sessions, const sessionMath::Rounding& rounding)
{
    int refused = 0;
    for (qsizetype i = 0; i < sessions.size();) {
        Row& r = sessions[i];
        if (!timeImportedRow(r, rounding)) {
            const QString time = sessionMath::cell(r, sessionCol::Time);
            const std::optional<qint64> stated = importedTimeMinutes(time);
            if (const std::optional<qint64> minutes = stated) {
                sessionMath::setCell(r, sessionCol::Minutes, QString::number(*minutes));
                sessionMath::setCell(r, sessionCol::Time, sessionMath::hmText(*minutes));
            } else if (!time.trimmed().isEmpty()
                       || platform::amountValue(sessionMath::cell(r, sessionCol::Amount)) != 0) {
                // A Time that does not read, or an amount without any time:
                // an unbilled row is charged for its minutes, so that amount
                // would become 0.00.
                sessions.removeAt(i);
                ++refused;
                continue;
            }
        }
        ++i;
    }
    sessionMath::doTotalSecs(sessions, sessionCol::DateKey);
    return refused;
}

void prepareFlatRates(QList<Row>& flatRates, const QString& currency)
{
    for (Row& r : flatRates)
        totals::recalcFlatRateRow(r, currency);
}

Added addToWindow(logWindow* w, const projectfile::ExchangeData& data)
{
    if (!w)
        return {};
    const QString currency = totals::currencyText(w->myCurrency, PrefsModule::gCurrencyChar);

    QList<Row> sessions = data.sessions;
    Added added;
    added.refused = prepareSessions(sessions, {Globals::gRoundOn, Globals::gRoundAmount});
    added.rows = int(sessions.size() + data.expenses.size() + data.flatRates.size() + data.payments.size());
    QList<Row> flatRates = data.flatRates;
    prepareFlatRates(flatRates, currency);

    // Expense rows are priced again, so that files of any age (a refund's
    // tax written "2.00" or "-2.00") give the same rows.
    QList<Row> expenses = data.expenses;
    for (Row& r : expenses)
        totals::recalcExpenseRow(r, currency);

    appendRows(w->listbox1, sessions);
    appendRows(w->exBox, expenses);
    appendRows(w->frbox, flatRates);
    appendRows(w->paymentBox, data.payments);

    w->notesFld->setPlainText(projectfile::appendImportedNotes(w->notesFld->toPlainText(), data.notes));
    // A file without an invoice number never empties the project's.
    if (!data.invoiceNumber.trimmed().isEmpty()) {
        w->myInvNumber = data.invoiceNumber;
        w->invNumFld->setText(data.invoiceNumber);
    }

    // Amounts of the unbilled sessions, then every list total; each ends
    // with the grand total.
    w->recalcTotalMins2();
    w->totalExpenses();
    w->totalFlatRates();
    w->doTotalPayments();
    w->checkTabBullets();
    w->saveTheData();
    return added;
}

QString addedText(const Added& added)
{
    if (added.rows == 0)
        return QStringLiteral("No rows were imported.");
    return added.rows == 1 ? QStringLiteral("1 row was imported, unbilled.")
                           : QStringLiteral("%1 rows were imported, all of them unbilled.").arg(added.rows);
}

QString addedDetail(const Added& added)
{
    QString detail;
    if (added.rows > 0)
        detail = QStringLiteral("A Hourvane data file does not record what was billed: mark the rows "
                                "that were billed already before the next invoice.");
    if (!detail.isEmpty() && added.refused > 0)
        detail += u' ';
    if (added.refused == 1)
        detail += QStringLiteral("1 session was left out: it has no start or end, and its time does not "
                                 "read as hours and minutes (1:30) or as decimal hours (1.5), or it has an "
                                 "amount but no time to charge it for.");
    else if (added.refused > 1)
        detail += QStringLiteral("%1 sessions were left out: they have no start or end, and their time does "
                                 "not read as hours and minutes (1:30) or as decimal hours (1.5), or they "
                                 "have an amount but no time to charge it for.")
                      .arg(added.refused);
    return detail;
}

void importProjectData(logWindow* w)
{
    if (!w)
        return;
    const QString path = platform::services().openFile(w, kDialogTitle, QString());
    if (path.isEmpty())
        return;
    QString problem;
    const std::optional<projectfile::ExchangeData> data = readImportFile(path, &problem);
    if (!data) {
        platform::services().message(w, kRefusedText, problem);
        return;
    }
    const Added added = addToWindow(w, *data);
    platform::services().message(w, addedText(added), addedDetail(added));
}

} // namespace projectImport
