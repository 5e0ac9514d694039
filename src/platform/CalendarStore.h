#pragma once
// The user's calendars. The Linux desktop has no calendar service that a
// program can drive, so each calendar is an iCalendar (RFC 5545) file of our
// own, "<name>.ics" in one folder, read and written with libical; the user's
// calendar application imports a calendar when it opens that file.
//
// A calendar's name is its file name: "%", "/" and a leading "." are
// percent-encoded so that every name maps to exactly one plain file name and
// back. Names are kept without surrounding blanks, so " Work " and "Work"
// name the same calendar. A name may not hold "," (calendar lists are
// handed around joined by ","), line breaks or other control characters.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace platform {

// The calendars' folder for a data folder: "Hourvane Calendars" in the data
// folder's parent folder. "" when the data folder is "".
QString calendarsFolderFor(const QString& dataFolder);

struct NewCalendarEvent {
    QString title;            // written without surrounding blanks; none when empty
    QDateTime start;          // wall-clock date and time, stored without a time zone
    int durationMinutes = 60;
    QString notes;            // may hold line breaks; written without surrounding blanks
};

class CalendarStore {
public:
    explicit CalendarStore(const QString& folder);
    const QString& folder() const { return folder_; }

    // The names of the calendars, ordered without regard to letter case.
    QStringList names() const;
    bool contains(const QString& name) const;
    // The file of the calendar of that name, whether it exists or not; ""
    // for a name that cannot be a calendar's.
    QString fileOf(const QString& name) const;

    // Why a name cannot be a calendar's, or "" when it can.
    static QString nameProblem(const QString& name);

    // Creates an empty calendar (holding only the time zone of UTC, as a
    // calendar must hold a component). An existing calendar of that name is
    // kept as it is (and counts as success).
    bool create(const QString& name, QString* error = nullptr);
    // Appends one event to an existing calendar (also to one written
    // without any component). A calendar file that does not read back as
    // one well-formed calendar is left untouched.
    bool addEvent(const QString& calendar, const NewCalendarEvent& event,
                  QString* error = nullptr);

private:
    QString folder_;
};

} // namespace platform
