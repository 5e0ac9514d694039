#include "platform/CalendarStore.h"

#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QUuid>

#include <libical/ical.h>

#include <algorithm>
#include <memory>

namespace platform {

namespace {

const QString kSuffix = QStringLiteral(".ics");
// Longest file name most Linux file systems take, in bytes.
constexpr qsizetype kMaxFileName = 255;

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

QByteArray encodedName(const QString& name)
{
    QByteArray out;
    const QByteArray utf8 = name.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c == '%' || c == '/' || (i == 0 && c == '.'))
            out += QByteArray("%") + QByteArray::number(uchar(c), 16).toUpper();
        else
            out += c;
    }
    return out;
}

QString decodedName(const QString& fileName)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(fileName.toUtf8()));
}

icaltimetype floatingTime(const QDateTime& dt)
{
    icaltimetype t = icaltime_null_time();
    t.year = dt.date().year();
    t.month = dt.date().month();
    t.day = dt.date().day();
    t.hour = dt.time().hour();
    t.minute = dt.time().minute();
    t.second = dt.time().second();
    t.is_date = 0;
    t.zone = nullptr; // floating: the same wall-clock time wherever it is read
    return t;
}

QString ownLineBreaks(const QString& text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

// The calendar as libical writes it; empty when it cannot.
QByteArray calendarText(icalcomponent* calendar)
{
    char* text = icalcomponent_as_ical_string_r(calendar);
    if (!text)
        return {};
    const QByteArray out(text);
    icalmemory_free_buffer(text);
    return out;
}

// Writes the text's bytes as libical made them: bytes of another encoding
// that the file held stay as they were.
bool writeCalendarText(const QString& path, const QByteArray& content, QString* error)
{
    QString why;
    if (content.isEmpty() || !writeBytes(path, content, &why)) {
        if (error)
            *error = QStringLiteral("The calendar file \u201c%1\u201d could not be written. %2")
                         .arg(QDir::toNativeSeparators(path), why)
                         .trimmed();
        return false;
    }
    return true;
}

bool writeCalendar(const QString& path, icalcomponent* calendar, QString* error)
{
    return writeCalendarText(path, calendarText(calendar), error);
}

// The content lines of an iCalendar text, unfolded (a line that begins
// with a blank or a tab goes on the line before); empty lines dropped.
QList<QByteArray> contentLines(const QByteArray& content)
{
    QList<QByteArray> lines;
    for (QByteArray line : content.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!lines.isEmpty() && (line.startsWith(' ') || line.startsWith('\t')))
            lines.last() += line.mid(1);
        else if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

int countProperties(icalcomponent* c, int* components)
{
    ++*components;
    int n = 0;
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_ANY_PROPERTY))
        ++n;
    for (icalcomponent* k = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); k;
         k = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT))
        n += countProperties(k, components);
    return n;
}

// True when the parsed calendar holds everything the file holds: the file
// is one calendar whose BEGIN and END lines pair up, with nothing after
// its end, and every line of it became a component or a property. libical
// skips what it does not understand (text after END:VCALENDAR, a property
// after a stray END line) without an error, and a rewrite of such a file
// would lose those parts.
bool understoodWhole(const QByteArray& content, icalcomponent* parsed)
{
    const QList<QByteArray> lines = contentLines(content);
    QList<QByteArray> open;
    int properties = 0;
    int components = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        const QByteArray upper = line.toUpper();
        if (i > 0 && open.isEmpty())
            return false; // something after the calendar's end
        if (upper.startsWith("BEGIN:")) {
            if (i == 0 && upper.trimmed() != "BEGIN:VCALENDAR")
                return false;
            open << upper.mid(6).trimmed();
            ++components;
        } else if (upper.startsWith("END:")) {
            if (open.isEmpty() || open.last() != upper.mid(4).trimmed())
                return false; // a stray or crossed END
            open.removeLast();
        } else {
            if (i == 0)
                return false;
            ++properties;
        }
    }
    if (!open.isEmpty())
        return false;
    int parsedComponents = 0;
    const int parsedProperties = countProperties(parsed, &parsedComponents);
    return parsedProperties == properties && parsedComponents == components;
}

// The component an empty calendar holds: RFC 5545 asks for at least one,
// and strict readers refuse a calendar without. The time zone of UTC shows
// nothing in a calendar application and stays when events are added.
icalcomponent* emptyCalendarComponent()
{
    icalcomponent* zone = icalcomponent_new_vtimezone();
    icalcomponent_add_property(zone, icalproperty_new_tzid("UTC"));
    icalcomponent* standard = icalcomponent_new_xstandard();
    icaltimetype since = icaltime_null_time();
    since.year = 1970;
    since.month = 1;
    since.day = 1;
    since.is_date = 0;
    icalcomponent_add_property(standard, icalproperty_new_dtstart(since));
    icalcomponent_add_property(standard, icalproperty_new_tzoffsetfrom(0));
    icalcomponent_add_property(standard, icalproperty_new_tzoffsetto(0));
    icalcomponent_add_component(zone, standard);
    return zone;
}

void setFail(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

QString calendarsFolderFor(const QString& dataFolder)
{
    if (dataFolder.isEmpty())
        return {};
    QString folder = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
    return child(QFileInfo(folder).path(), QStringLiteral("Hourvane Calendars"));
}

CalendarStore::CalendarStore(const QString& folder) : folder_(folder)
{
    // Malformed input must come back as an error value, never abort.
    icalerror_set_errors_are_fatal(0);
}

QString CalendarStore::nameProblem(const QString& raw)
{
    const QString name = raw.trimmed();
    if (name.isEmpty())
        return QStringLiteral("Please enter a name for the calendar.");
    if (name.contains(u','))
        return QStringLiteral("A calendar name cannot hold a comma.");
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return QStringLiteral("A calendar name cannot hold line breaks.");
    }
    if (encodedName(name).size() + kSuffix.size() > kMaxFileName)
        return QStringLiteral("That calendar name is too long.");
    return {};
}

QString CalendarStore::fileOf(const QString& name) const
{
    if (folder_.isEmpty() || !nameProblem(name).isEmpty())
        return {};
    return child(folder_, QString::fromUtf8(encodedName(name.trimmed())) + kSuffix);
}

QStringList CalendarStore::names() const
{
    QStringList out;
    if (folder_.isEmpty())
        return out;
    const QStringList files =
        QDir(folder_).entryList({QStringLiteral("*") + kSuffix}, QDir::Files | QDir::Hidden);
    for (const QString& f : files) {
        const QString name = decodedName(f.chopped(kSuffix.size()));
        if (!name.trimmed().isEmpty())
            out << name;
    }
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        const int c = compareText(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    return out;
}

bool CalendarStore::contains(const QString& name) const
{
    const QString path = fileOf(name);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool CalendarStore::create(const QString& name, QString* error)
{
    if (const QString problem = nameProblem(name); !problem.isEmpty()) {
        setFail(error, problem);
        return false;
    }
    if (folder_.isEmpty()) {
        setFail(error, QStringLiteral("There is no folder for the calendars."));
        return false;
    }
    const QString path = fileOf(name);
    if (QFileInfo(path).isFile())
        return true;
    if (!QDir().mkpath(folder_)) {
        setFail(error, QStringLiteral("The folder \u201c%1\u201d could not be created.")
                           .arg(QDir::toNativeSeparators(folder_)));
        return false;
    }
    Component calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(),
                               icalproperty_new_prodid("-//Hourvane//Hourvane//EN"));
    // The name calendar applications show for an imported calendar.
    icalproperty* label = icalproperty_new_x(name.trimmed().toUtf8().constData());
    icalproperty_set_x_name(label, "X-WR-CALNAME");
    icalcomponent_add_property(calendar.get(), label);
    icalcomponent_add_component(calendar.get(), emptyCalendarComponent());
    return writeCalendar(path, calendar.get(), error);
}

bool CalendarStore::addEvent(const QString& calendarName, const NewCalendarEvent& event,
                             QString* error)
{
    if (!contains(calendarName)) {
        setFail(error, QStringLiteral("There is no calendar named \u201c%1\u201d.")
                           .arg(calendarName.trimmed()));
        return false;
    }
    if (!event.start.isValid()) {
        setFail(error, QStringLiteral("The event has no valid date and time."));
        return false;
    }
    const QString path = fileOf(calendarName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setFail(error, QStringLiteral("The calendar file \u201c%1\u201d could not be read.")
                           .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    const QByteArray content = file.readAll();
    file.close();

    // Rewriting a file that libical only partly understood would drop what
    // it could not read, so such a file is refused rather than repaired.
    Component calendar(content.isEmpty() ? nullptr
                                         : icalparser_parse_string(content.constData()));
    if (!calendar || icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT ||
        icalcomponent_count_errors(calendar.get()) > 0 || !understoodWhole(content, calendar.get())) {
        setFail(error,
                QStringLiteral("The calendar file \u201c%1\u201d is damaged; no event was added.")
                    .arg(QDir::toNativeSeparators(path)));
        return false;
    }

    // End = start + duration, counted on the wall clock (a day of a clock
    // change is no shorter or longer for a due-date event).
    const QDateTime startWall(event.start.date(), event.start.time(), Qt::UTC);
    const QDateTime endWall = startWall.addSecs(qint64(std::max(event.durationMinutes, 0)) * 60);

    icalcomponent* vevent = icalcomponent_new_vevent();
    const QByteArray uid =
        (QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@hourvane"))
            .toUtf8();
    icalcomponent_add_property(vevent, icalproperty_new_uid(uid.constData()));
    icalcomponent_add_property(
        vevent, icalproperty_new_dtstamp(icaltime_from_timet_with_zone(
                    time_t(now().toSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone())));
    icalcomponent_add_property(vevent, icalproperty_new_dtstart(floatingTime(startWall)));
    icalcomponent_add_property(vevent, icalproperty_new_dtend(floatingTime(endWall)));
    // libical reads a value back without the blanks and tabs around it (and
    // an empty one as none): the title and notes go in as they will read.
    const QString title = event.title.trimmed();
    const QString notes = ownLineBreaks(event.notes).trimmed();
    if (!title.isEmpty())
        icalcomponent_add_property(vevent, icalproperty_new_summary(title.toUtf8().constData()));
    if (!notes.isEmpty())
        icalcomponent_add_property(vevent, icalproperty_new_description(notes.toUtf8().constData()));
    icalcomponent_add_component(calendar.get(), vevent); // the calendar owns it now

    // libical does not write every value back the way it reads it (a value
    // of blanks comes out as none, which it then refuses): a rewrite that
    // would not read back whole and the same would spoil the file.
    const QByteArray text = calendarText(calendar.get());
    Component again(text.isEmpty() ? nullptr : icalparser_parse_string(text.constData()));
    if (!again || icalcomponent_count_errors(again.get()) > 0 ||
        !understoodWhole(text, again.get()) || calendarText(again.get()) != text) {
        setFail(error, QStringLiteral("The calendar file \u201c%1\u201d holds entries that cannot "
                                      "be written back unchanged; no event was added.")
                           .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return writeCalendarText(path, text, error);
}

} // namespace platform
