/*
 * Works out the invoice window's decisions as plain calculations: nothing here keeps state or
 * touches a window, a file or a project, and the one call outward is the close question handed in
 * as a function. The preview functions build on each other: the bar's height gives the largest
 * scroll value, which bounds what a turn of the wheel may reach, and that value places the sheet.
 * Reading and writing a placement share one line order, so a change to either needs the other.
 */
#include "invoice/InvoiceWindowRules.h"

#include "platform/Text.h"

#include <algorithm>
#include <cmath>

namespace invoiceWindowRules {

CloseOutcome closeOutcome(const QString& autoCheck, bool nothingToMark,
                          const std::function<CloseAnswer()>& ask)
{
    if (nothingToMark)
        return CloseOutcome::Close;
    if (platform::sameText(autoCheck, QStringLiteral("always")))
        return CloseOutcome::MarkAndClose;
    // Without a question to call, "ask" closes unmarked; calling an empty std::function would
    // throw.
    if (!platform::sameText(autoCheck, QStringLiteral("ask")) || !ask)
        return CloseOutcome::Close;
    switch (ask()) {
    case CloseAnswer::Check:
        return CloseOutcome::MarkAndClose;
    case CloseAnswer::Cancel:
        return CloseOutcome::KeepOpen;
    case CloseAnswer::DontCheck:
        break;
    }
    return CloseOutcome::Close;
}

int scrollBarHeight(int formHeight) { return std::max(0, formHeight - 100); }

int scrollMaximum(int sheetHeight, int formHeight)
{
    // A 1500 high sheet in a form of 483: the bar is 383 high, so the maximum is 1525 - 383 =
    // 1142.
    return std::max(0, sheetHeight + 25 - scrollBarHeight(formHeight));
}

int sheetTop(int value) { return kSheetTop - value; }

int wheelValue(int value, double pointerY, bool down, int maximum)
{
    const int step = int(std::trunc(pointerY / 10.0));
    // Summed in 64 bits so that a value near the limit of int cannot overflow before it is
    // clamped.
    const qint64 moved = qint64(value) + (down ? step : -step);
    return int(std::clamp<qint64>(moved, 0, std::max(0, maximum)));
}

int cappedHeight(int height, int screenHeight, int margin)
{
    const int limit = screenHeight - margin;
    // A screen height of 0 or less gives no limit to go by, so the height stays.
    if (screenHeight <= 0 || height <= limit)
        return height;
    // With a screen of 800 and a margin of 50, a height of 900 becomes 750.
    return std::max(kMinimumHeight, limit);
}

std::optional<Placement> readPlacement(const QStringList& lines)
{
    if (lines.size() < 3)
        return std::nullopt;
    int values[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        values[i] = lines.at(i).trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return Placement{values[0], values[1], std::clamp(values[2], kMinimumHeight, kMaximumHeight)};
}

QStringList placementLines(const Placement& p)
{
    return {QString::number(p.left), QString::number(p.top), QString::number(p.height)};
}

QString mailSubject(bool paid, const QString& invoiceNumber, const QString& projectTitle)
{
    if (paid)
        return QStringLiteral("Payment Received - Thank You");
    return QStringLiteral("Invoice: #") + invoiceNumber + QStringLiteral("  ") + projectTitle;
}

MailStatus mailStatus(const QString& current, bool paid, bool setSent, const StatusNames& names)
{
    // A paid project stays paid, as of the day it was paid: the annual
    // report counts it by that day.
    if (platform::sameText(current, names.paid))
        return {};
    if (paid)
        return {true, names.paid, true};
    // Tested after `paid`, so a paid invoice still moves an Overdue project to Paid.
    if (!setSent || platform::sameText(current, names.overdue))
        return {};
    const bool fresh = platform::sameText(current, names.begun)
                       || platform::sameText(current, names.inProgress);
    return {true, names.invoiceSent, fresh};
}

QString pdfFileName(const QString& invoiceNumber)
{
    QString number = invoiceNumber;
    number.replace(u'/', u'-');
    number.remove(QChar(0));
    return QStringLiteral("Invoice # ") + number + QStringLiteral(".pdf");
}

} // namespace invoiceWindowRules
