#include "exchange/ProjectImport.h"

#include "platform/Amount.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Services.h"
#include "projectfile/SideFiles.h"
#include "projectwindow/Totals.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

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

namespace {

QString quoted(const QString& text) { return u'"' + text.trimmed() + u'"'; }

// A date as the window takes it typed: "YYYY-MM-DD", a day of the calendar.
bool isRowDate(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    return form.match(text).hasMatch() && platform::parseSqlDate(text).isValid();
}

// A bare whole number: hours to the window, though a file may count minutes.
bool isBareNumber(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^-?[0-9]+$"));
    const QString t = text.trimmed();
    return form.match(t).hasMatch() && t.toLongLong() != 0;
}

bool allBlank(const Row& row)
{
    for (const QString& c : row.cells)
        if (!c.trimmed().isEmpty())
            return false;
    return true;
}

// The length of a session whose Time a spreadsheet wrote as a clock time
// (minutes past midnight) where the row's amount at its rate charges that
// time and whole days more: a spreadsheet that took a Time of a day or more
// ("25:00") for a time of day writes only what is past the last midnight
// ("01:00:00 AM"). Nothing where the row states no amount, or one that
// its rate charges for the clock time or for no such length.
std::optional<qint64> daysBeyondClockTime(const Row& row, qint64 minutes, const QString& projectRate,
                                          const QString& currency)
{
    using sessionMath::cell;
    const QString stated = cell(row, sessionCol::Amount);
    if (stated.trimmed().isEmpty())
        return std::nullopt;
    const platform::TypedAmount amount = totals::readCellAmount(stated, currency);
    const totals::Rate rate = totals::readRate(cell(row, sessionCol::Rate), projectRate, currency);
    const double perHour = platform::amountValue(rate.text);
    if (!amount.value || !rate.problem.isEmpty() || perHour <= 0)
        return std::nullopt;
    const double paid = totals::toCents(*amount.value);
    const double charged = paid * 60.0 / perHour; // the minutes the amount pays for
    const double days = std::round((charged - double(minutes)) / double(sessionMath::kMinutesPerDay));
    if (!(days >= 1) || charged > double(sessionMath::kMinutesLimit))
        return std::nullopt;
    const qint64 length = minutes + qint64(days) * sessionMath::kMinutesPerDay;
    if (platform::amountValue(totals::sessionAmount(length, perHour)) != paid)
        return std::nullopt;
    return length;
}

// The times of a row as the window writes them, where a spreadsheet that
// saved the file again rewrote them: a Time under a day it took for a clock
// time ("01:30:00 AM") is that duration, a Start or End with seconds or on
// the 24-hour clock ("09:00:00 AM", "13:00:00") that time of day. A clock
// Time is under a day only where the row says nothing else: where its
// amount at its rate charges whole days more, the days were lost and the
// row is refused (why, or "" when it reads).
QString readSpreadsheetTimes(Row& row, const QString& projectRate, const QString& currency)
{
    using sessionMath::cell;
    const QString time = cell(row, sessionCol::Time);
    if (!sessionMath::readDuration(time)) {
        if (const std::optional<qint64> minutes = sessionMath::readClockDuration(time)) {
            if (const std::optional<qint64> length = daysBeyondClockTime(row, *minutes, projectRate, currency))
                return QStringLiteral("the Time %1 is a time of day, while its amount at its rate is for %2: write "
                                      "the Time as hours and minutes (%2)")
                    .arg(quoted(time), sessionMath::hmText(*length));
            sessionMath::setCell(row, sessionCol::Time, sessionMath::hmText(*minutes));
        }
    }
    for (const int column : {int(sessionCol::Start), int(sessionCol::End)})
        if (const QTime t = platform::parseTime(cell(row, column)); t.isValid())
            sessionMath::setCell(row, column, platform::shortTime(t));
    return QString();
}

} // namespace

QString sessionRowProblem(const Row& row, const QString& currency)
{
    using sessionMath::cell;
    const QString date = cell(row, sessionCol::Date);
    if (!isRowDate(date))
        return date.trimmed().isEmpty() ? QStringLiteral("no date")
                                        : QStringLiteral("the date %1 is not a date").arg(quoted(date));
    for (const auto& [column, name] : {std::pair{int(sessionCol::Start), QStringLiteral("Start")},
                                       std::pair{int(sessionCol::End), QStringLiteral("End")}}) {
        const QString text = cell(row, column);
        if (!text.trimmed().isEmpty() && !sessionMath::readTimeOfDay(text))
            return QStringLiteral("the %1 %2 is not a time of day").arg(name, quoted(text));
    }
    const QString pause = cell(row, sessionCol::Pause);
    if (!sessionMath::readPause(pause))
        return QStringLiteral("the Pause %1 is not a number of minutes, 0 or more").arg(quoted(pause));
    const QString time = cell(row, sessionCol::Time);
    if (!time.trimmed().isEmpty()) {
        const std::optional<qint64> minutes = sessionMath::readDuration(time);
        if (!minutes)
            return QStringLiteral("the Time %1 does not read as hours and minutes (1:30) or decimal hours (1.5)")
                .arg(quoted(time));
        if (*minutes < 0)
            return QStringLiteral("the Time %1 is below 0").arg(quoted(time));
        if (isBareNumber(time))
            return QStringLiteral("the Time %1 could count minutes or hours: write it as 1:30 or 1.5")
                .arg(quoted(time));
    } else {
        switch (sessionMath::negativeTime(row)) {
        case sessionMath::TimeProblem::EndsBeforeStart:
            return QStringLiteral("the session ends before it starts");
        case sessionMath::TimeProblem::PauseTooLong:
            return QStringLiteral("the pause is longer than the session");
        case sessionMath::TimeProblem::None:
            break;
        }
    }
    const QString rate = cell(row, sessionCol::Rate);
    const QString rateProblem = totals::readRate(rate, QString(), currency).problem;
    if (!rateProblem.isEmpty())
        return QStringLiteral("the rate %1 %2").arg(quoted(rate), rateProblem);
    return QString();
}

bool timeImportedRow(Row& row, const sessionMath::Rounding& rounding)
{
    // A Time stated with Start and End is kept: the delimited export has
    // no Pause column, and Start and End cannot tell the whole days of a
    // session longer than a day.
    const QString time = sessionMath::cell(row, sessionCol::Time);
    const std::optional<qint64> stated =
        time.trimmed().isEmpty() ? std::nullopt : sessionMath::readDuration(time);
    return stated ? sessionMath::keepRowTime(row, std::max<qint64>(0, *stated))
                  : sessionMath::recalcRowTime(row, rounding);
}

QList<RefusedRow> prepareSessions(QList<Row>& sessions, const QList<int>& lines,
                                  const sessionMath::Rounding& rounding, const QString& currency,
                                  const QString& projectRate, QList<int>* ratedByAmount)
{
    QList<RefusedRow> refused;
    QList<Row> taken;
    taken.reserve(sessions.size());
    for (qsizetype i = 0; i < sessions.size(); ++i) {
        Row& r = sessions[i];
        if (allBlank(r))
            continue;
        const int line = i < lines.size() ? lines[i] : int(i + 1);
        // A date in another form the project's reader would bring into
        // this one is read as it would be.
        sessionMath::setCell(r, sessionCol::Date,
                             projectfile::convToSQLDate(sessionMath::cell(r, sessionCol::Date)));
        QString problem = readSpreadsheetTimes(r, projectRate, currency);
        if (problem.isEmpty())
            problem = sessionRowProblem(r, currency);
        if (problem.isEmpty() && !timeImportedRow(r, rounding)) {
            const QString time = sessionMath::cell(r, sessionCol::Time);
            if (!time.trimmed().isEmpty()) {
                const qint64 minutes = *sessionMath::readDuration(time);
                sessionMath::setCell(r, sessionCol::Minutes, QString::number(minutes));
                sessionMath::setCell(r, sessionCol::Time, sessionMath::hmText(minutes));
            }
        }
        // The rate the row charges, written as the window writes one; a row
        // without one takes the project's as it comes in, so that a later
        // change of the project's rate moves it only when the user says so.
        QString rate;
        bool rated = false;
        if (problem.isEmpty()) {
            rate = totals::readRate(sessionMath::cell(r, sessionCol::Rate), projectRate, currency).text;
            // An amount the row states is kept, as its time is: its rate is
            // the one that charges that amount for its minutes.
            const QString stated = sessionMath::cell(r, sessionCol::Amount);
            if (!stated.trimmed().isEmpty()) {
                const platform::TypedAmount amount = totals::readCellAmount(stated, currency);
                if (!amount.value) {
                    problem = QStringLiteral("the amount %1 %2").arg(quoted(stated), amount.problem);
                } else {
                    const totals::KeptAmount kept = totals::rateKeepingAmount(
                        sessionMath::countedMinutes(sessionMath::cell(r, sessionCol::Minutes)), *amount.value, rate);
                    problem = kept.problem;
                    rate = kept.rate;
                    rated = kept.workedOut;
                }
            }
        }
        if (!problem.isEmpty()) {
            refused.append({line, problem});
            continue;
        }
        sessionMath::setCell(r, sessionCol::Rate, rate);
        if (rated && ratedByAmount)
            ratedByAmount->append(line);
        taken.append(std::move(r));
    }
    sessions = std::move(taken);
    sessionMath::doTotalSecs(sessions, sessionCol::DateKey);
    return refused;
}

QString ratedText(const QList<int>& lines)
{
    QList<RefusedRow> rated;
    for (const int line : lines)
        rated.append({line, QStringLiteral("the amount stated is kept, at a rate worked out from it and the time")});
    return refusedText(rated);
}

QString refusedText(QList<RefusedRow> refused)
{
    // One sentence per reason, in the order of its first line.
    std::stable_sort(refused.begin(), refused.end(),
                     [](const RefusedRow& a, const RefusedRow& b) { return a.line < b.line; });
    QList<std::pair<QString, QList<int>>> groups;
    for (const RefusedRow& r : refused) {
        auto same = std::find_if(groups.begin(), groups.end(), [&r](const auto& g) { return g.first == r.reason; });
        if (same == groups.end())
            groups.append({r.reason, {r.line}});
        else
            same->second.append(r.line);
    }
    // Every line is named: the user mends the file by them. A long list
    // goes on over lines of its own, so that the message box can show its
    // beginning and keep the whole under its details (platform::detailShown).
    constexpr int kNumbersALine = 20;
    QStringList sentences;
    for (const auto& [reason, lines] : groups) {
        QString sentence = lines.size() == 1 ? QStringLiteral("Line ") : QStringLiteral("Lines ");
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                sentence += i % kNumbersALine == 0 ? QStringLiteral(",\n") : QStringLiteral(", ");
            sentence += QString::number(lines[i]);
        }
        sentences << sentence + QStringLiteral(": ") + reason + u'.';
    }
    return sentences.join(u'\n');
}

QString itemRowProblem(const Row& row, ItemList list, const QString& currency)
{
    using sessionMath::itemCol::Amount;
    using sessionMath::itemCol::TaxPercent;
    const QString amount = list == ItemList::Expenses    ? QStringLiteral("the expense amount")
                           : list == ItemList::FlatRates ? QStringLiteral("the flat-rate amount")
                                                         : QStringLiteral("the payment");
    QList<std::pair<int, QString>> columns{{Amount, amount}};
    if (list != ItemList::Payments)
        columns.append({TaxPercent, QStringLiteral("the tax percentage")});
    for (const auto& [column, name] : columns) {
        const QString text = sessionMath::cell(row, column);
        const platform::TypedAmount figure = column == TaxPercent ? platform::readTypedPercent(text)
                                                                  : totals::readCellAmount(text, currency);
        if (!figure.value)
            return QStringLiteral("%1 %2 %3").arg(name, quoted(text), figure.problem);
    }
    return QString();
}

QList<RefusedRow> prepareItems(QList<Row>& rows, ItemList list, int firstLine, const QString& currency)
{
    QList<RefusedRow> refused;
    QList<Row> taken;
    taken.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (const QString problem = itemRowProblem(rows[i], list, currency); !problem.isEmpty())
            refused.append({firstLine + int(i), problem});
        else
            taken.append(std::move(rows[i]));
    }
    rows = std::move(taken);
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
    // The session lines open the file, one row a line: no list of lines
    // needed.
    Added added;
    added.refused = prepareSessions(sessions, {}, {Globals::gRoundOn, Globals::gRoundAmount}, currency,
                                    w->Editfield1->text(), &added.ratedByAmount);
    // The item lines follow the sessions, each list after its section
    // line: an amount refused is named by its line as a session is.
    QList<Row> expenses = data.expenses;
    QList<Row> flatRates = data.flatRates;
    QList<Row> payments = data.payments;
    int line = int(data.sessions.size()) + 2;
    added.refused += prepareItems(expenses, ItemList::Expenses, line, currency);
    line += int(data.expenses.size()) + 1;
    added.refused += prepareItems(flatRates, ItemList::FlatRates, line, currency);
    line += int(data.flatRates.size()) + 1;
    added.refused += prepareItems(payments, ItemList::Payments, line, currency);
    added.rows = int(sessions.size() + expenses.size() + flatRates.size() + payments.size());
    prepareFlatRates(flatRates, currency);

    // Expense rows are priced again, so that files of any age (a refund's
    // tax written "2.00" or "-2.00") give the same rows.
    for (Row& r : expenses)
        totals::recalcExpenseRow(r, currency);
    // A payment is written as its cell writes one, the value its check read
    // ("Rs.500" in a project in Rs is 500.00), so that the file holds it so.
    for (Row& r : payments)
        totals::recalcPaymentRow(r, currency);

    appendRows(w->listbox1, sessions);
    appendRows(w->exBox, expenses);
    appendRows(w->frbox, flatRates);
    appendRows(w->paymentBox, payments);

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
    if (!added.ratedByAmount.isEmpty())
        detail += QStringLiteral("\n\n") + ratedText(added.ratedByAmount);
    if (added.refused.isEmpty())
        return detail;
    if (!detail.isEmpty())
        detail += QStringLiteral("\n\n");
    detail += added.refused.size() == 1
                  ? QStringLiteral("1 line was left out, as the project window would refuse it:")
                  : QStringLiteral("%1 lines were left out, as the project window would refuse them:")
                        .arg(added.refused.size());
    return detail + u'\n' + refusedText(added.refused);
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
