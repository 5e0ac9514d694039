#include "exchange/ProjectImport.h"

#include "platform/Services.h"
#include "projectwindow/Totals.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include <QFileInfo>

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

std::optional<projectfile::ExchangeData> readImportFile(const QString& path, QString* problem)
{
    const QString name = QFileInfo(path).fileName();
    projectfile::ExchangeReadInfo info;
    projectfile::ExchangeData data = projectfile::readExchangeFile(path, &info);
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

void prepareSessions(QList<Row>& sessions, const sessionMath::Rounding& rounding)
{
    for (Row& r : sessions) {
        if (sessionMath::recalcRowTime(r, rounding))
            continue;
        const QString time = sessionMath::cell(r, sessionCol::Time).trimmed();
        if (time.isEmpty())
            continue;
        const qint64 minutes = sessionMath::durationMinutes(time);
        sessionMath::setCell(r, sessionCol::Minutes, QString::number(minutes));
        sessionMath::setCell(r, sessionCol::Time, sessionMath::hmText(minutes));
    }
    sessionMath::doTotalSecs(sessions, sessionCol::DateKey);
}

void prepareFlatRates(QList<Row>& flatRates, const QString& currency)
{
    for (Row& r : flatRates)
        totals::recalcFlatRateRow(r, currency);
}

void addToWindow(logWindow* w, const projectfile::ExchangeData& data)
{
    if (!w)
        return;
    const QString currency = totals::currencyText(w->myCurrency, PrefsModule::gCurrencyChar);

    QList<Row> sessions = data.sessions;
    prepareSessions(sessions, {Globals::gRoundOn, Globals::gRoundAmount});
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
    w->myInvNumber = data.invoiceNumber;
    w->invNumFld->setText(data.invoiceNumber);

    // Amounts of the unbilled sessions, then every list total; each ends
    // with the grand total.
    w->recalcTotalMins2();
    w->totalExpenses();
    w->totalFlatRates();
    w->doTotalPayments();
    w->checkTabBullets();
    w->saveTheData();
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
    addToWindow(w, *data);
}

} // namespace projectImport
