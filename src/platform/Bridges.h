#pragma once
// The desktop bridges: the five operations that reach beyond the
// application, to the user's calendars, mail program and Trash. Each takes
// the argument list its callers build, element by element, and tells its
// caller whether it worked; the caller tells the user (result.error is a
// sentence fit to show).
//
// Calendars are iCalendar files of our own (platform/CalendarStore.h) in
// the folder "Hourvane Calendars" beside the data folder; mail goes through
// services().composeMail and the Trash through services().moveToTrash, so
// tests fake the outside effects.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

struct BridgeResult {
    bool ok = false;
    QString text;  // GetCalList: the calendar names joined by ","; otherwise ""
    QString error; // why it failed, when it failed
    explicit operator bool() const { return ok; }
};

// Adds an event to a calendar. Arguments: 0 the calendar's name (as
// GetCalList lists it), 1 the title, 2 the start ("<long date> <time text>"),
// 3 the notes, 4 the time text ("3:05:00PM"). The event lasts an hour.
// Fails for a calendar that does not exist.
BridgeResult createNewEvent2(const QStringList& arguments);
// Creates a calendar. Arguments: 0 its name. An existing calendar of that
// name counts as created; a name holding "," is refused, since the calendar
// list could not tell it apart from two names.
BridgeResult NewCalendar(const QStringList& arguments);
// Hands a prepared e-mail to the user's mail program. Arguments:
// 0 recipient (may be ""), 1 subject, 2 body. text is "".
BridgeResult MailBody(const QStringList& arguments);
// Moves a file or folder to the Trash. Arguments: 0 its path. Succeeds only
// when the item is gone from its place afterwards.
BridgeResult trashItem(const QStringList& arguments);
// Lists the calendars (no arguments): text holds their names joined by ","
// in order, "" when there is none.
BridgeResult GetCalList(const QStringList& arguments = {});

// Opens a calendar's file with the user's default application for
// calendars, which imports its events.
BridgeResult openCalendar(const QString& name);

namespace platform {

// The calendars' folder: "Hourvane Calendars" beside the data folder
// (PrefsModule::gDataFolder); "" while no data folder is set.
QString calendarsFolder();

// The time text of an event: "3:05:00PM", "12:30:00PM", "0:00:00AM" (hour 0
// is midnight), with or without seconds or a blank before the marker; a
// 24-hour "15:05" too. Invalid for anything else.
QTime parseEventTime(const QString& text);
// The start of an event from its start text (a date in any form
// parseDate() reads, a blank, the time text) and the time text itself.
// Invalid when either part cannot be read.
QDateTime parseEventStart(const QString& startText, const QString& timeText);

} // namespace platform
