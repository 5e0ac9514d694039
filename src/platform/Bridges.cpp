/*
 * Carries out calendar, mail and trash requests, most of them given as a list of texts read by
 * position, and answers each with a BridgeResult holding success or a message for the user. A
 * position missing from the list reads as an empty text. Each calendar request builds its own
 * CalendarStore from the global data folder, so nothing is kept between calls and a changed folder
 * counts from the next one. An event's start goes through parseEventStart, which separates day
 * from time and leaves the time to parseEventTime.
 */
#include "platform/Bridges.h"

#include "platform/CalendarStore.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Services.h"
#include "settings/Globals.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

BridgeResult success(const QString& text = {})
{
    BridgeResult r;
    r.ok = true;
    r.text = text;
    return r;
}

BridgeResult failure(const QString& error)
{
    BridgeResult r;
    r.error = error;
    return r;
}

const QString kNoFolder =
    QStringLiteral("There is no data folder yet, so there is no place for the calendars.");

} // namespace

namespace platform {

QString calendarsFolder() { return calendarsFolderFor(PrefsModule::gDataFolder); }

QTime parseEventTime(const QString& text)
{
    // The 12-hour form the due-date window writes gives hour 0 for the hour
    // after midnight ("0:05:00AM"), which the general time reader refuses.
    static const QRegularExpression re(QStringLiteral(
        "^\\s*(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp])\\.?\\s*[Mm]\\.?\\s*$"));
    const auto m = re.match(text);
    // Texts without an AM or PM mark, 24-hour ones among them, are left to the general reader.
    if (!m.hasMatch())
        return parseTime(text);
    const int h = m.captured(1).toInt();
    // An hour such as 13 with an AM or PM mark is refused, not guessed at.
    if (h > 12)
        return QTime();
    const bool pm = m.captured(4).compare(QLatin1String("p"), Qt::CaseInsensitive) == 0;
    const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    // The remainder by 12 makes 12:30 AM 0:30 and keeps 0:05 AM at 0:05; adding 12 makes 12:30 PM
    // 12:30 and 3:15 PM 15:15. Minutes or seconds above 59 give an invalid time.
    return QTime(h % 12 + (pm ? 12 : 0), m.captured(2).toInt(), s);
}

QDateTime parseEventStart(const QString& startText, const QString& timeText)
{
    const QString start = startText.trimmed();
    const QString timePart = timeText.trimmed();
    QString datePart = start;
    QTime time = parseEventTime(timePart);
    // Every text ends with an empty one, so without the first test a missing time would skip the
    // search below. Otherwise the time is cut off the end, leaving the day.
    if (!timePart.isEmpty() && start.endsWith(timePart, Qt::CaseInsensitive)) {
        datePart = start.chopped(timePart.size()).trimmed();
    } else {
        // The time text did not come along: take the last word of the start.
        const qsizetype blank = start.lastIndexOf(u' ');
        // Above 0, so that something is left in front of the blank to be the day.
        if (blank > 0) {
            const QTime last = parseEventTime(start.mid(blank + 1));
            if (last.isValid()) {
                datePart = start.left(blank).trimmed();
                // A readable time text wins over the word found in the start, but that word is cut
                // from the day either way.
                if (!time.isValid())
                    time = last;
            }
        }
    }
    const QDate date = parseDate(datePart);
    // Both parts are needed: a day without a time is not taken as midnight.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

} // namespace platform

BridgeResult createNewEvent2(const QStringList& arguments)
{
    platform::CalendarStore store(platform::calendarsFolder());
    if (store.folder().isEmpty())
        return failure(kNoFolder);
    platform::NewCalendarEvent event;
    event.title = arguments.value(1);
    // The time text comes last in the list, after the notes, and repeats the time that may already
    // end the start text.
    event.start = platform::parseEventStart(arguments.value(2), arguments.value(4));
    event.notes = arguments.value(3);
    // Checked before addEvent, so an unreadable start adds nothing to the calendar.
    if (!event.start.isValid())
        return failure(QStringLiteral("The date and time \u201c%1\u201d of the event could not be read.")
                           .arg(arguments.value(2).trimmed()));
    QString error;
    if (!store.addEvent(arguments.value(0), event, &error))
        return failure(error);
    return success();
}

BridgeResult NewCalendar(const QStringList& arguments)
{
    platform::CalendarStore store(platform::calendarsFolder());
    if (store.folder().isEmpty())
        return failure(kNoFolder);
    QString error;
    if (!store.create(arguments.value(0), &error))
        return failure(error);
    return success();
}

BridgeResult MailBody(const QStringList& arguments)
{
    platform::MailMessage mail;
    mail.to = arguments.value(0);
    mail.subject = arguments.value(1);
    mail.body = arguments.value(2);
    // Recipients are checked first, so a refused one never reaches the mail program and the user
    // reads the particular reason.
    if (const QString problem = platform::mailRecipientProblem(mail.to); !problem.isEmpty())
        return failure(problem);
    if (!platform::services().composeMail(mail))
        return failure(QStringLiteral("The message could not be handed to your mail program."));
    // Success means the message was handed over, not that it was sent.
    return success();
}

BridgeResult trashItem(const QStringList& arguments)
{
    const QString path = arguments.value(0);
    const QString shown = QDir::toNativeSeparators(path);
    if (path.isEmpty())
        return failure(QStringLiteral("No item was given to move to the Trash."));
    // exists follows links and is false for one whose target is gone; the second test lets such a
    // link be moved to the Trash too.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return failure(QStringLiteral("\u201c%1\u201d does not exist.").arg(shown));
    // The callers reuse the place at once, so the item must really be gone.
    QString why;
    if (!platform::movedToTrash(path, QString(), &why))
        return failure(QStringLiteral("\u201c%1\u201d could not be moved to the Trash (%2).").arg(shown, why));
    return success();
}

BridgeResult GetCalList(const QStringList&)
{
    const platform::CalendarStore store(platform::calendarsFolder());
    // Names come back as one text with commas between them, which is empty when there are none.
    // This request has no failure answer.
    return success(store.names().join(u','));
}

BridgeResult openCalendar(const QString& name)
{
    const platform::CalendarStore store(platform::calendarsFolder());
    // Tested before opening, so that a missing calendar is not reported as a missing application.
    if (!store.contains(name))
        return failure(QStringLiteral("There is no calendar named \u201c%1\u201d.").arg(name.trimmed()));
    if (!platform::services().openUrl(QUrl::fromLocalFile(store.fileOf(name))))
        return failure(QStringLiteral("No application could open the calendar \u201c%1\u201d. "
                                      "Please install a calendar application.")
                           .arg(name.trimmed()));
    return success();
}
