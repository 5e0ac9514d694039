// The calendars: iCalendar files beside the data folder, created, listed and
// given events through the bridges, and read back here with libical itself.

#include "FakeServices.h"
#include "TestSupport.h"

#include "platform/Bridges.h"
#include "platform/CalendarStore.h"
#include "platform/DateTime.h"
#include "settings/Globals.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <gtest/gtest.h>
#include <libical/ical.h>

namespace {

// An event as libical reads it back, so the tests compare against an independent reader and not
// against the code that wrote the file. The floating flag is kept apart because start and end hold
// bare clock fields and cannot tell UTC from local time.
struct ReadEvent {
    QString uid, title, notes;
    QDateTime start, end;
    bool floating = false;
};

// Copies the clock fields as they stand, with no zone conversion: 20261220T150500 and
// 20261220T150500Z both give 15:05 on 20 December. Whether a zone was attached has to be asked of
// the icaltimetype itself.
QDateTime fromIcal(icaltimetype t)
{
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
}

// Parses a calendar file with libical: its name property and its events.
// ok is false when the file is not one well-formed VCALENDAR.
QList<ReadEvent> readCalendar(const QString& path, QString* calName = nullptr, bool* ok = nullptr)
{
    QList<ReadEvent> out;
    const QByteArray bytes = testsupport::readFile(path);
    // Empty bytes skip the parser and leave root null, which the next check counts as not good.
    icalcomponent* root = bytes.isEmpty() ? nullptr : icalparser_parse_string(bytes.constData());
    // Text with several top-level components parses to a wrapper of another kind, so the kind
    // check refuses two calendars in one file. The error count covers nested components too, so a
    // bad line inside an event also makes the file not good.
    const bool good = root && icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT &&
                      icalcomponent_count_errors(root) == 0;
    // Set ahead of the early return, so the caller gets the verdict either way. The returned list
    // alone is not enough: it is empty both for a damaged file and for a sound calendar without
    // events.
    if (ok)
        *ok = good;
    if (!good) {
        if (root)
            icalcomponent_free(root);
        return out;
    }
    // The walk's position is kept inside root, so nothing in this loop may start another property
    // walk on the same component. ICAL_X_PROPERTY matches every X- property, hence the comparison
    // by name; without a match, calName keeps what the caller put there.
    for (icalproperty* p = icalcomponent_get_first_property(root, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(root, ICAL_X_PROPERTY)) {
        if (calName && QByteArray(icalproperty_get_x_name(p)) == "X-WR-CALNAME")
            *calName = QString::fromUtf8(icalproperty_get_x(p));
    }
    for (icalcomponent* e = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
        ReadEvent r;
        r.uid = QString::fromUtf8(icalcomponent_get_uid(e));
        r.title = QString::fromUtf8(icalcomponent_get_summary(e));
        // An event without a DESCRIPTION gives null here and ends up with empty notes, so a test
        // cannot tell missing notes from empty ones.
        const char* d = icalcomponent_get_description(e);
        r.notes = d ? QString::fromUtf8(d) : QString();
        const icaltimetype s = icalcomponent_get_dtstart(e);
        r.start = fromIcal(s);
        r.end = fromIcal(icalcomponent_get_dtend(e));
        // Floating means a date with a time but neither UTC nor a zone: 20261220T150500 qualifies,
        // while the same value with a trailing Z, or a plain date, does not.
        r.floating = !icaltime_is_utc(s) && s.zone == nullptr && !s.is_date;
        out << r;
    }
    // Frees the whole tree, events included. The char pointers got from it end here too, which is
    // why each value was copied into a QString first.
    icalcomponent_free(root);
    return out;
}

// Gives each test a temporary folder of its own and points the global data folder into it. The
// bridges take no folder argument and find their files through that global, so a test that changes
// it affects the calls that follow, until the next SetUp sets it again.
class Calendars : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = testsupport::makeTempFolder(QStringLiteral("cal"));
        // Only the data folder is created. The calendars folder beside it does not exist yet, so a
        // test starts with no calendar, and one that writes a calendar file by hand first has to
        // make the folder.
        PrefsModule::gDataFolder = base + QStringLiteral("/Hourvane Projects");
        QDir().mkpath(PrefsModule::gDataFolder);
        folder = base + QStringLiteral("/Hourvane Calendars");
    }
    QString fileOf(const QString& name) const
    {
        // Asks the store for the path, so the tests do not repeat how a name such as "A/B" becomes
        // a file name. The store is opened on the folder the fixture expects, so reading a file
        // here also shows that the bridges wrote to that place.
        return platform::CalendarStore(folder).fileOf(name);
    }
    // The argument list the due-date window builds for an event.
    static QStringList eventArgs(const QString& calendar, const QString& title, const QDate& date,
                                 const QString& timeText, const QString& notes = {})
    {
        // The time goes in twice: as the last word of the start text and alone as the fifth item.
        // For "9:30:00AM" the third item is the long date, a blank and "9:30:00AM".
        // parseEventStart, tested at the end, takes the same pair.
        return {calendar, title, platform::longDate(date) + u' ' + timeText, notes, timeText};
    }
    QString base, folder;
};

TEST_F(Calendars, FolderIsBesideTheDataFolder)
{
    EXPECT_EQ(platform::calendarsFolder(), folder);
    // The trailing slash must not count as a level of its own; otherwise the calendars would land
    // inside the data folder and not beside it.
    EXPECT_EQ(platform::calendarsFolderFor(QStringLiteral("/home/u/Dropbox/Hourvane Projects/")),
              QStringLiteral("/home/u/Dropbox/Hourvane Calendars"));
    // No data folder gives no calendars folder, not a relative path that would depend on the
    // working directory.
    EXPECT_EQ(platform::calendarsFolderFor(QString()), QString());
}

TEST_F(Calendars, EventParsesBackWithTitleDateTimeAndNotes)
{
    ASSERT_TRUE(NewCalendar({QStringLiteral("Work")}).ok);
    // Holds the characters that iCalendar text must escape (semicolon, comma, backslash, line
    // break), with the breaks given as bare carriage returns.
    const QString notes = QStringLiteral("Send the draft;\r\rcall back, then \\ bill");
    const BridgeResult r = createNewEvent2(eventArgs(QStringLiteral("Work"),
                                                     QStringLiteral("Smith - Site Redesign"),
                                                     QDate(2026, 12, 20), QStringLiteral("3:05:00PM"),
                                                     notes));
    ASSERT_TRUE(r.ok) << r.error.toStdString();

    QString calName;
    bool ok = false;
    const QList<ReadEvent> events = readCalendar(fileOf(QStringLiteral("Work")), &calName, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(calName, QStringLiteral("Work"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].title, QStringLiteral("Smith - Site Redesign"));
    EXPECT_EQ(events[0].start, QDateTime(QDate(2026, 12, 20), QTime(15, 5)));
    // The arguments carry no length, so the end is derived: one hour after the start, 15:05 to
    // 16:05.
    EXPECT_EQ(events[0].end, QDateTime(QDate(2026, 12, 20), QTime(16, 5)));
    EXPECT_TRUE(events[0].floating) << "a due date is wall-clock time, not a zone's";
    // Each carriage return comes back as one newline, so the blank line between the paragraphs
    // survives; the escaped characters come back bare.
    EXPECT_EQ(events[0].notes, QStringLiteral("Send the draft;\n\ncall back, then \\ bill"));
    EXPECT_FALSE(events[0].uid.isEmpty());
}

TEST_F(Calendars, EventsAreAppendedAndKeepNonAsciiText)
{
    ASSERT_TRUE(NewCalendar({QStringLiteral("Kunden")}).ok);
    // Long enough that the written line is folded, with multi-byte
    // characters around the fold points.
    const QString title = QStringLiteral("Müller & Søn – Überprüfung ").repeated(3) +
                          QStringLiteral("日本語のテキスト").repeated(8);
    struct Case {
        QDate date;
        QString time;
        QTime expected;
    };
    // The edges of the clock text: hour 0 with AM is midnight, 12 with PM stays 12, and the last
    // minute of a day makes the one-hour event end on the next one.
    const Case cases[] = {
        {QDate(2026, 12, 31), QStringLiteral("0:00:00AM"), QTime(0, 0)},
        {QDate(2027, 1, 1), QStringLiteral("12:30:00PM"), QTime(12, 30)},
        {QDate(2027, 2, 28), QStringLiteral("11:59:00PM"), QTime(23, 59)},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(createNewEvent2(eventArgs(QStringLiteral("Kunden"), title, c.date, c.time)).ok)
            << c.time.toStdString();

    bool ok = false;
    const QList<ReadEvent> events = readCalendar(fileOf(QStringLiteral("Kunden")), nullptr, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(events.size(), 3);
    // Matching events to cases by index relies on new events going to the end of the file; this
    // loop therefore checks the order as well as the content.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(events[i].title, title);
        EXPECT_EQ(events[i].start, QDateTime(cases[i].date, cases[i].expected)) << i;
        EXPECT_TRUE(events[i].notes.isEmpty());
    }
    // 23:59 on 28 February 2027 plus an hour is 0:59 on 1 March, as 2027 is no leap year: day and
    // month both have to carry over.
    EXPECT_EQ(events[2].end, QDateTime(QDate(2027, 3, 1), QTime(0, 59))) << "an hour, past midnight";
    EXPECT_NE(events[0].uid, events[1].uid);
}

// libical reads a value back without the blanks and tabs around it, so a
// title or notes that begin or end with one are written as they will read;
// every event is added and the file reads back whole after each.
TEST_F(Calendars, TitlesAndNotesWithBlanksAndTabsAreAdded)
{
    ASSERT_TRUE(NewCalendar({QStringLiteral("Work")}).ok);
    const struct {
        const char* title;
        const char* notes;
        const char* readTitle;
        const char* readNotes;
    } cases[] = {
        {" Acme - Web ", "  call first", "Acme - Web", "call first"},
        {"\tAcme - Web", "send it\t", "Acme - Web", "send it"},
        {"Acme - Web\t \t", "\t\n two lines \n", "Acme - Web", "two lines"},
        {"", "", "", ""},
        {" \t ", " \t\r\n", "", ""},
    };
    // EXPECT and not ASSERT, so a refused row is reported and the rest are still tried. They all
    // go into the same file, so each call also has to accept what the earlier rows left there.
    for (const auto& c : cases) {
        const BridgeResult r = createNewEvent2(eventArgs(QStringLiteral("Work"), QString::fromUtf8(c.title),
                                                         QDate(2026, 12, 20), QStringLiteral("9:30:00AM"),
                                                         QString::fromUtf8(c.notes)));
        EXPECT_TRUE(r.ok) << c.title << ": " << r.error.toStdString();
    }
    bool ok = false;
    const QList<ReadEvent> events = readCalendar(fileOf(QStringLiteral("Work")), nullptr, &ok);
    ASSERT_TRUE(ok);
    // Must stop the test on a mismatch, since the loop below uses the event index to look into
    // cases.
    ASSERT_EQ(events.size(), int(std::size(cases)));
    for (int i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].title, QString::fromUtf8(cases[i].readTitle)) << i;
        EXPECT_EQ(events[i].notes, QString::fromUtf8(cases[i].readNotes)) << i;
    }
}

// A calendar holds at least one component (RFC 5545): a new, empty one is
// written with one, and files written without one still take events.
TEST_F(Calendars, AnEmptyCalendarHoldsAComponentAndOlderOnesStillTakeEvents)
{
    ASSERT_TRUE(NewCalendar({QStringLiteral("Work")}).ok);
    // Parsed by hand because readCalendar returns events only, and the component looked for here
    // is not one.
    const QByteArray bytes = testsupport::readFile(fileOf(QStringLiteral("Work")));
    icalcomponent* root = icalparser_parse_string(bytes.constData());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(icalcomponent_isa(root), ICAL_VCALENDAR_COMPONENT);
    EXPECT_GE(icalcomponent_count_components(root, ICAL_ANY_COMPONENT), 1) << bytes.constData();
    EXPECT_EQ(icalcomponent_count_errors(root), 0);
    icalcomponent_free(root);
    EXPECT_TRUE(readCalendar(fileOf(QStringLiteral("Work"))).isEmpty()) << "no event in it";
    EXPECT_TRUE(createNewEvent2(eventArgs(QStringLiteral("Work"), QStringLiteral("Due"), QDate(2026, 12, 20),
                                          QStringLiteral("9:30:00AM")))
                    .ok);
    EXPECT_EQ(readCalendar(fileOf(QStringLiteral("Work"))).size(), 1);

    // A calendar made before, without any component.
    const QByteArray older("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Hourvane//Hourvane//EN\r\n"
                           "X-WR-CALNAME:Old\r\nEND:VCALENDAR\r\n");
    // Written straight to disk, past NewCalendar. That it is listed next shows the list comes from
    // the files in the folder, not from a record of calendars made through the bridge.
    testsupport::writeFile(fileOf(QStringLiteral("Old")), older);
    EXPECT_EQ(GetCalList().text, QStringLiteral("Old,Work"));
    EXPECT_TRUE(createNewEvent2(eventArgs(QStringLiteral("Old"), QStringLiteral("Due"), QDate(2026, 12, 20),
                                          QStringLiteral("9:30:00AM")))
                    .ok);
    bool ok = false;
    QString name;
    const QList<ReadEvent> events = readCalendar(fileOf(QStringLiteral("Old")), &name, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(name, QStringLiteral("Old"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].title, QStringLiteral("Due"));
}

TEST_F(Calendars, NewCalendarIsListedAndCommaNamesAreRefused)
{
    // Having no calendars is an answer, not a failure: the text is empty and ok stays true.
    EXPECT_EQ(GetCalList().text, QString()) << "no calendar yet";
    EXPECT_TRUE(GetCalList().ok);

    // Names that are awkward as file names: a slash, a leading dot, a percent sign and a letter
    // outside ASCII. They must come back in the list exactly as given.
    for (const char* name : {"work", "Home", "A/B", ".hidden", "100%", "Zürich"})
        ASSERT_TRUE(NewCalendar({QString::fromUtf8(name)}).ok) << name;
    const QString listed = GetCalList().text;
    // The order ignores case: by character codes "Zürich" would come before "work", because
    // capital Z sorts ahead of every small letter.
    EXPECT_EQ(listed, QStringLiteral(".hidden,100%,A/B,Home,work,Zürich"));

    // A name holding the list's separator would come back as two calendars
    // that do not exist; it is refused and nothing is written.
    const BridgeResult comma = NewCalendar({QStringLiteral("Smith, Jones")});
    EXPECT_FALSE(comma.ok);
    EXPECT_FALSE(comma.error.isEmpty());
    EXPECT_EQ(GetCalList().text, listed);
    // One file for each of the six names and none for the refused one. QDir::Hidden is needed so
    // that a file name with a leading dot is counted too.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 6);

    // Every listed piece names a calendar an event can go to.
    for (const QString& piece : listed.split(u','))
        EXPECT_TRUE(createNewEvent2(eventArgs(piece.trimmed(), QStringLiteral("t"),
                                              QDate(2026, 12, 20), QStringLiteral("9:30:00AM")))
                        .ok)
            << piece.toStdString();
}

TEST_F(Calendars, NamesThatCannotBeCalendars)
{
    // No name, blanks only, the list separator, control characters within the name, and a length
    // beyond the 255 bytes that common file systems allow for a file name.
    const QString refused[] = {QString(), QStringLiteral("   "), QStringLiteral("a,b"),
                               QStringLiteral("two\nlines"), QStringLiteral("tab\there"),
                               QString(300, u'x')};
    for (const QString& name : refused) {
        const BridgeResult r = NewCalendar({name});
        EXPECT_FALSE(r.ok) << name.toStdString();
        EXPECT_FALSE(r.error.isEmpty());
    }
    EXPECT_FALSE(NewCalendar({}).ok) << "an empty argument list names no calendar";
    EXPECT_TRUE(GetCalList().text.isEmpty());
}

TEST_F(Calendars, RecreatingACalendarKeepsItsEventsAndBlanksDoNotMakeASecond)
{
    ASSERT_TRUE(NewCalendar({QStringLiteral("Work")}).ok);
    ASSERT_TRUE(createNewEvent2(eventArgs(QStringLiteral("Work"), QStringLiteral("Due"),
                                          QDate(2026, 12, 20), QStringLiteral("9:30:00AM")))
                    .ok);
    // Making an existing calendar again succeeds without starting its file afresh; the single
    // event still counted below shows that. The padded name in the next call is trimmed to the
    // same calendar.
    EXPECT_TRUE(NewCalendar({QStringLiteral("Work")}).ok);
    EXPECT_TRUE(NewCalendar({QStringLiteral("  Work ")}).ok);
    EXPECT_EQ(GetCalList().text, QStringLiteral("Work"));
    EXPECT_EQ(readCalendar(fileOf(QStringLiteral("Work"))).size(), 1);
    // The list is trimmed by its reader; the trimmed name finds the calendar.
    EXPECT_TRUE(createNewEvent2(eventArgs(QStringLiteral(" Work"), QStringLiteral("Due 2"),
                                          QDate(2026, 12, 21), QStringLiteral("9:30:00AM")))
                    .ok);
    EXPECT_EQ(readCalendar(fileOf(QStringLiteral("Work"))).size(), 2);
}

TEST_F(Calendars, EventFailuresAreReportedAndWriteNothing)
{
    ASSERT_TRUE(NewCalendar({QStringLiteral("Work")}).ok);
    // Kept to compare whole bytes afterwards, so that even a rewrite with the same meaning would
    // be noticed.
    const QByteArray before = testsupport::readFile(fileOf(QStringLiteral("Work")));

    struct Case {
        const char* what;
        QStringList args;
    };
    // Each row breaks one thing and leaves the rest usable. The unreadable date, for example,
    // still carries a good time in both places, so the date alone must cause the refusal.
    const Case cases[] = {
        // The popup's own rows, when the user never picked a calendar.
        {"unknown calendar", eventArgs(QStringLiteral("Add Calendar"), QStringLiteral("t"),
                                       QDate(2026, 12, 20), QStringLiteral("9:30:00AM"))},
        {"no calendar", eventArgs(QString(), QStringLiteral("t"), QDate(2026, 12, 20),
                                  QStringLiteral("9:30:00AM"))},
        {"unreadable date", {QStringLiteral("Work"), QStringLiteral("t"),
                             QStringLiteral("someday 9:30:00AM"), QString(),
                             QStringLiteral("9:30:00AM")}},
        {"unreadable time", eventArgs(QStringLiteral("Work"), QStringLiteral("t"),
                                      QDate(2026, 12, 20), QStringLiteral("25:61:00PM"))},
        {"empty list", {}},
    };
    for (const Case& c : cases) {
        const BridgeResult r = createNewEvent2(c.args);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_FALSE(r.error.isEmpty()) << c.what;
    }
    EXPECT_EQ(testsupport::readFile(fileOf(QStringLiteral("Work"))), before);
    EXPECT_EQ(GetCalList().text, QStringLiteral("Work")) << "no calendar made on the way";
}

TEST_F(Calendars, DamagedCalendarFileIsLeftUntouched)
{
    // No NewCalendar runs in this test, so the folder has to be made before a file can be written
    // into it.
    QDir().mkpath(folder);
    const QString path = fileOf(QStringLiteral("Old"));
    // The rule behind these rows: an event is added only if the file can be read and written back
    // without losing anything. An empty file is refused as well, not taken for a new calendar.
    const QByteArray damaged[] = {
        QByteArray(),
        QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nSUMMARY:half"),
        QByteArray("not a calendar at all\n"),
        // Readable in part: rewriting would drop the lines libical skipped.
        QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART:garbage\r\n"
                   "SUMMARY:x\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"),
        QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nSUMMARY:x\r\nEND:VEVENT\r\n"
                   "this line is junk\r\nEND:VCALENDAR\r\n"),
        QByteArray("BEGIN:VCALENDAR\r\nDTSTART:garbage\r\nEND:VCALENDAR\r\n"
                   "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"),
        // Understood only in part, though libical reports no error.
        QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nEND:VCALENDAR\r\nX-AFTER:kept\r\n"),
        QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VEVENT\r\nX-STRAY:kept\r\nEND:VCALENDAR\r\n"),
        QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:1\r\nEND:VTODO\r\n"
                   "SUMMARY:s\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"),
        QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n"
                   "BEGIN:VCALENDAR\r\nX-TWO:1\r\nEND:VCALENDAR\r\n"),
        // Read whole, but libical writes them back otherwise: an escaped
        // blank as no value (which it then refuses) and an escaped comma
        // as a plain one (which then splits the value in two).
        QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-A:\\ \r\nEND:VCALENDAR\r\n"),
        QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-A;VALUE=TEXT:a\\,b\r\nEND:VCALENDAR\r\n"),
    };
    // Replaces the file before each attempt, so no row depends on what the one before it left
    // behind.
    const auto addEventTo = [&](const QByteArray& bytes) {
        testsupport::writeFile(path, bytes);
        return createNewEvent2(eventArgs(QStringLiteral("Old"), QStringLiteral("t"), QDate(2026, 12, 20),
                                         QStringLiteral("9:30:00AM")))
            .ok;
    };
    for (const QByteArray& bytes : damaged) {
        EXPECT_FALSE(addEventTo(bytes)) << bytes.constData();
        EXPECT_EQ(testsupport::readFile(path), bytes);
    }
    // A file of another program, folded lines and all, is understood whole
    // and takes the event.
    const QByteArray foreign("BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Other//EN\nX-WR-CALNAME:Old\n"
                             "BEGIN:VEVENT\nUID:a@b\nDTSTAMP:20260101T000000Z\nDTSTART:20260105T090000\n"
                             "SUMMARY:a long\n  folded title\nEND:VEVENT\nEND:VCALENDAR\n\n");
    // This one has bare newlines, a blank line at the end and a folded title. Unfolding drops the
    // newline and one blank, which gives "a long folded title".
    EXPECT_TRUE(addEventTo(foreign));
    // Looks only for the words after the fold, so the check holds whether or not the line is
    // folded there again.
    EXPECT_TRUE(testsupport::readFile(path).contains("folded title"));

    // Bytes of another encoding stay the bytes they were.
    const QByteArray latin1("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\nUID:c@d\r\n"
                            "SUMMARY:caf\xE9 \xC3\xA9t\xC3\xA9\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    EXPECT_TRUE(addEventTo(latin1));
    // The lone E9 byte is not valid UTF-8, while C3 A9 is. Passing the file through a QString
    // would replace the first with a substitute character, so existing content has to be carried
    // over as bytes.
    EXPECT_TRUE(testsupport::readFile(path).contains("SUMMARY:caf\xE9 \xC3\xA9t\xC3\xA9\r\n"));
}

TEST_F(Calendars, WithoutADataFolderCalendarBridgesFail)
{
    // Cleared after SetUp has filled it, to stand for a program with no data folder chosen.
    PrefsModule::gDataFolder.clear();
    EXPECT_FALSE(NewCalendar({QStringLiteral("Work")}).ok);
    EXPECT_FALSE(createNewEvent2(eventArgs(QStringLiteral("Work"), QStringLiteral("t"),
                                           QDate(2026, 12, 20), QStringLiteral("9:30:00AM")))
                     .ok);
    const BridgeResult list = GetCalList();
    // Listing differs from the two writing bridges: without a folder it gives the same empty,
    // successful answer as a folder with no calendars.
    EXPECT_TRUE(list.ok);
    EXPECT_TRUE(list.text.isEmpty());
}

TEST_F(Calendars, OpenCalendarHandsItsFileToTheDesktop)
{
    ASSERT_TRUE(NewCalendar({QStringLiteral("A/B")}).ok);
    ASSERT_TRUE(openCalendar(QStringLiteral("A/B")).ok);
    // Stops the test if nothing was opened, since the next line takes the first entry.
    ASSERT_EQ(fakeServices().openedUrls.size(), 1);
    const QUrl url = fakeServices().openedUrls[0];
    EXPECT_TRUE(url.isLocalFile());
    // toLocalFile undoes the URL's escaping, so the comparison is between plain paths whatever
    // characters the file name holds.
    EXPECT_EQ(url.toLocalFile(), fileOf(QStringLiteral("A/B")));
    EXPECT_TRUE(QFileInfo(url.toLocalFile()).isFile());

    EXPECT_FALSE(openCalendar(QStringLiteral("Missing")).ok);
    EXPECT_EQ(fakeServices().openedUrls.size(), 1) << "nothing opened for a missing calendar";

    // Set last, because the opening above has to succeed. Here the calendar exists and the desktop
    // refuses it, which must be reported as an error too.
    fakeServices().openUrlFails = true;
    const BridgeResult r = openCalendar(QStringLiteral("A/B"));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
}

TEST(CalendarTimes, EventTimeText)
{
    struct Case {
        const char* text;
        QTime expected; // invalid: refused
    };
    // With a marker, hour 12 and hour 0 both work: "12:15:00AM" is 0:15 and "0:45:00AM" is 0:45.
    // Without one the text is 24-hour time, and 13 with PM is refused. Refused rows compare equal
    // because two invalid QTime values are equal.
    const Case cases[] = {
        {"3:05:00PM", QTime(15, 5)},   {"9:30:00AM", QTime(9, 30)},
        {"0:00:00AM", QTime(0, 0)},    {"0:45:00AM", QTime(0, 45)},
        {"12:00:00PM", QTime(12, 0)},  {"12:15:00AM", QTime(0, 15)},
        {"11:59:00PM", QTime(23, 59)}, {"3:05 pm", QTime(15, 5)},
        {"15:05", QTime(15, 5)},       {"13:00:00PM", QTime()},
        {"", QTime()},
        {"noon", QTime()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::parseEventTime(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(CalendarTimes, EventStartFromLongDateAndTimeText)
{
    const QDate date(2026, 12, 13);
    // Built with longDate and not spelled out, so the test follows whatever wording that function
    // gives the date.
    const QString longForm = platform::longDate(date);
    EXPECT_EQ(platform::parseEventStart(longForm + QStringLiteral(" 3:05:00PM"),
                                        QStringLiteral("3:05:00PM")),
              QDateTime(date, QTime(15, 5)));
    // The time text missing from the list: the start's own last word.
    EXPECT_EQ(platform::parseEventStart(longForm + QStringLiteral(" 0:10:00AM"), QString()),
              QDateTime(date, QTime(0, 10)));
    // With no time anywhere, the last word belongs to the date and does not read as a time; the
    // result is invalid and not midnight.
    EXPECT_FALSE(platform::parseEventStart(longForm, QString()).isValid());
    // A good time does not rescue a bad date: there is no falling back to some default day.
    EXPECT_FALSE(platform::parseEventStart(QStringLiteral("Blursday 3:05:00PM"),
                                           QStringLiteral("3:05:00PM"))
                     .isValid());
}

} // namespace
