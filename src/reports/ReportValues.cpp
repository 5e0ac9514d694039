/*
 * Turns what was read from project files into the texts and figures the reports have in common. A
 * file's state is settled first: the reason it is left out, or an empty text, decides whether its
 * status and currency come from the whole footer or need other handling. Amounts go from cell text
 * to numbers, are added or taxed as numbers, and are rounded to two decimals only when written
 * out. Listing a folder is the one step that acts before it reads, since pending promises must be
 * kept first.
 */
#include "reports/ReportValues.h"

#include "manager/ProjectCreation.h"
#include "manager/ProjectList.h"
#include "projectwindow/ProjectFollowing.h"
#include "projectwindow/Totals.h"
#include "settings/Globals.h"

#include "platform/Amount.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <QFileInfo>

#include <cmath>

namespace reports {

namespace {
const QString kNameSeparator = QStringLiteral(" - ");
const QString kMoneyPattern = QStringLiteral("######0.00");
} // namespace

QList<projectfile::FileRef> projectFiles(const QString& folder)
{
    // What closed windows promised is done first: no report counts a
    // project without the rows promised to it, nor those rows twice.
    ProjectFollowing::keepPromises(folder);
    QList<projectfile::FileRef> files;
    QStringList undecodable;
    for (const projectList::ListedFile& f : projectList::listProjectFiles(folder, nullptr, &undecodable))
        files.append({f.name, f.path});
    // These names have no listed path, so one is built from the folder. The flag set here is what
    // leftOutReason tests before anything else.
    for (const QString& name : undecodable)
        files.append({name, platform::child(folder, name), true});
    return files;
}

const QString kCutShortNote = QStringLiteral("Cut short: its end is missing");
const QString kCutShortNoTotalNote =
    QStringLiteral("Cut short: its end and its currency are missing; its sessions are in no total");
const QString kUndecodableNameNote = QStringLiteral("Left out: its name is not valid UTF-8");
const QString kUnreadableNote = QStringLiteral("Left out: the file cannot be read");
const QString kNotTextNote = QStringLiteral("Left out: not a project file in the expected text form");

bool isCutShort(const projectfile::ProjectValues& values)
{
    // A file that was not opened or is not text is ruled out first, so a missing footer counts as
    // a cut only in a file that was really read.
    return values.opened && !values.notText && (!values.hasFooter || values.footerCut);
}

QString leftOutReason(const projectfile::ProjectValues& values)
{
    // The first test that holds names the cause, so a file with an undecodable name is reported
    // for its name and not as unreadable.
    if (values.file.undecodableName)
        return kUndecodableNameNote;
    if (!values.opened)
        return kUnreadableNote;
    if (values.notText)
        return kNotTextNote;
    if (isCutShort(values))
        return kCutShortNote;
    return QString();
}

QString statusText(const projectfile::ProjectValues& values)
{
    if (const QString reason = leftOutReason(values); !reason.isEmpty())
        return reason;
    return values.footerLine(projectfile::footer::Status);
}

double amountOf(const QString& text) { return platform::amountValue(text); }

QString currency() { return currencyOf(QString(), PrefsModule::gCurrencyChar); }

QString currencyOf(const QString& projectCurrency, const QString& prefCurrency)
{
    // Put right before figures: one that cannot be told from them is left off.
    return totals::printedCurrency(projectCurrency, prefCurrency, QStringLiteral("$")).trimmed();
}

std::optional<QString> ownCurrency(const projectfile::ProjectValues& values)
{
    constexpr int line = projectfile::footer::Currency;
    if (leftOutReason(values).isEmpty())
        return values.footerLine(line);
    // Footer lines are numbered from 1 and the list from 0, hence line - 1; the size test keeps
    // the index in range. An empty line found here is still a known answer, the preferences'
    // currency, unlike nullopt.
    if (isCutShort(values) && values.footerBeforeCut.size() >= line)
        return values.footerBeforeCut.at(line - 1);
    return std::nullopt;
}

QString plainMoney(double value)
{
    // Formatted without its sign so that the rounded digits can be tested: -0.004 gives "0.00" and
    // stays unsigned, -5 gives "5.00" and then "-5.00".
    const QString digits = platform::format(std::fabs(value), kMoneyPattern);
    // A value that rounds to nothing shows no sign.
    const bool negative = value < 0 && digits != QLatin1String("0.00");
    return negative ? u'-' + digits : digits;
}

QString moneyText(double value, const QString& currency)
{
    // The sign is moved in front of the currency: "-5.00" with "$" is split into "-" and "5.00"
    // and becomes "-$5.00".
    const QString text = plainMoney(value);
    return text.startsWith(u'-') ? u'-' + currency + text.mid(1) : currency + text;
}

QString moneyText(double value) { return moneyText(value, currency()); }

// Zero is answered apart, so a total below zero gives 0 and not the -0.0 of a multiplication. 8
// percent of 60.50 gives 4.84.
double taxOf(double percent, double total) { return percent == 0 ? 0.0 : percent * total / 100.0; }

QString clientOf(const QString& fileName) { return platform::nthField(fileName, kNameSeparator, 1); }

QString projectOf(const QString& fileName) { return platform::nthField(fileName, kNameSeparator, 2); }

bool isClientsFile(const QString& fileName, const QString& client)
{
    return platform::sameText(clientOf(fileName), client);
}

QStringList statusRows(const QString& dataFolder)
{
    const projectList::StatusNames names = projectList::StatusNames::current();
    const std::optional<projectList::StatusNames> saved = projectCreation::readStatusList(dataFolder);
    QStringList rows;
    for (int i = 0; i < 7; ++i) {
        // The fallback works line by line, so one empty line in a saved list costs only that name
        // and not the others.
        const QString line = saved ? (*saved)[i] : QString();
        rows << (line.isEmpty() ? names[i] : line);
    }
    return rows;
}

qint64 addMinutes(qint64 total, const QString& minutesCell)
{
    // The new sum is truncated toward zero, not the cell: 10 plus -0.5 is 9.5 and gives 9. With
    // negative cells the result can therefore depend on their order.
    return qint64(std::trunc(double(total) + platform::val(minutesCell)));
}

} // namespace reports
