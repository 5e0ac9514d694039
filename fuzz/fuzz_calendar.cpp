// The calendar files: the list of calendars and the due-date event that
// rewrites a calendar file. A rewritten calendar holds what libical read
// of the old file, unchanged, and the new event.

#include "FuzzSupport.h"

#include "platform/CalendarStore.h"
#include "platform/Files.h"

#include <QFile>

#include <libical/ical.h>

#include <memory>

namespace {

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The calendar as libical writes it; "" when it does not parse.
QString asText(icalcomponent* c)
{
    if (!c)
        return QString();
    char* text = icalcomponent_as_ical_string_r(c);
    const QString out = QString::fromUtf8(text);
    icalmemory_free_buffer(text);
    return out;
}

QStringList parsedLines(const QByteArray& content)
{
    Component c(content.isEmpty() ? nullptr : icalparser_parse_string(content.constData()));
    return asText(c.get()).split(QStringLiteral("\r\n"));
}

// The rewritten calendar without its last event (the one just added).
QStringList withoutLastEvent(const QByteArray& content)
{
    Component c(icalparser_parse_string(content.constData()));
    if (!c)
        return {};
    icalcomponent* last = nullptr;
    for (icalcomponent* e = icalcomponent_get_first_component(c.get(), ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(c.get(), ICAL_VEVENT_COMPONENT))
        last = e;
    if (last) {
        icalcomponent_remove_component(c.get(), last);
        icalcomponent_free(last);
    }
    return asText(c.get()).split(QStringLiteral("\r\n"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString folder = fuzz::freshFolder();
    const QString path = platform::child(folder, QStringLiteral("Work.ics"));
    fuzz::writeBytes(path, data, size);

    platform::CalendarStore store(folder);
    store.names();
    fuzz::expectTrue("a calendar file is not listed", store.contains(QStringLiteral("Work")));

    // libical reads a NUL as the end of the text; the file is read as a C
    // string as well.
    const QByteArray before = fileBytes(path);
    platform::NewCalendarEvent event;
    event.title = QStringLiteral("Acme - Site due");
    event.start = QDateTime(QDate(2027, 1, 10), QTime(9, 0));
    event.notes = QStringLiteral("Line one\nLine two");
    QString error;
    if (!store.addEvent(QStringLiteral("Work"), event, &error)) {
        fuzz::expectSame("a calendar file that was refused", QString::fromLatin1(before.toHex()),
                         QString::fromLatin1(fileBytes(path).toHex()));
        return 0;
    }
    const QByteArray after = fileBytes(path);
    fuzz::expectSame("what libical read of the calendar", parsedLines(before), withoutLastEvent(after));
    return 0;
}
