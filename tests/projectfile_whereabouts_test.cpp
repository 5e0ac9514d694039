// Which file of the data folder is a window's project now: known by what it
// holds, not by its name. A table of what other computers did to the data
// folder since the window last saved, and the answer.

#include "platform/Files.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectWhereabouts.h"

#include <gtest/gtest.h>

#include <functional>

using namespace projectfile;

namespace {

const QString kSite = QStringLiteral("Acme - Site");
const qint64 kSaved = 1'765'000'000'000; // when the window last wrote its file, ms
const qint64 kLater = kSaved + 60'000;
const qint64 kEarlier = kSaved - 3'600'000;

Row session(const QString& date, const QString& start, const QString& description)
{
    Row r = emptyRow(kSessionColumns);
    r.cells[sessionCol::Date] = date;
    r.cells[sessionCol::Start] = start;
    r.cells[sessionCol::End] = QStringLiteral("11:00 AM");
    r.cells[sessionCol::Pause] = QStringLiteral("0");
    r.cells[sessionCol::Minutes] = QStringLiteral("60");
    r.cells[sessionCol::Rate] = QStringLiteral("60.00");
    r.cells[sessionCol::Amount] = QStringLiteral("60.00");
    r.cells[sessionCol::Description] = description;
    return r;
}

ProjectData seenProject(bool withRows = true)
{
    ProjectData d;
    d.rate = QStringLiteral("60.00");
    d.status = QStringLiteral("Begun");
    if (withRows) {
        d.sessions << session("2026-12-10", "9:00 AM", "Design") << session("2026-12-11", "9:00 AM", "Build")
                   << session("2026-12-12", "9:30 AM", "Test");
        Row p = emptyRow(kPaymentColumns);
        p.cells[itemCol::Date] = QStringLiteral("2026-12-12");
        p.cells[itemCol::Description] = QStringLiteral("Deposit");
        p.cells[itemCol::Amount] = QStringLiteral("100.00");
        d.payments << p;
    }
    return d;
}

ReadOptions options()
{
    ReadOptions o;
    o.today = QDate(2026, 12, 13);
    return o;
}

SeenFile seenFile(const ProjectData& d)
{
    SeenFile s;
    s.name = kSite;
    s.lines = writeProjectLines(d);
    s.project = readProjectLines(s.lines, options());
    s.sum = platform::bytesSum(s.lines.join(u'\n').toUtf8() + '\n');
    s.identity = QStringLiteral("4711:1");
    s.modified = kSaved;
    return s;
}

// A file of the folder holding a project (nothing: one that does not read).
FolderFile file(const QString& name, const std::optional<ProjectData>& d, qint64 modified = kLater,
                const QString& identity = QStringLiteral("9999:2"))
{
    FolderFile f;
    f.name = name;
    f.identity = identity;
    f.modified = modified;
    const std::optional<QStringList> lines = d ? std::optional(writeProjectLines(*d)) : std::nullopt;
    f.sum = [lines] { return lines ? platform::bytesSum(lines->join(u'\n').toUtf8() + '\n') : QByteArray("x"); };
    f.project = [lines]() -> std::optional<ProjectData> {
        return lines ? std::optional(readProjectLines(*lines, options())) : std::nullopt;
    };
    f.lines = [lines] { return lines.value_or(QStringList{QStringLiteral("not a project")}); };
    return f;
}

using Edit = std::function<void(ProjectData&)>;
ProjectData edited(const Edit& e, bool withRows = true)
{
    ProjectData d = seenProject(withRows);
    e(d);
    return d;
}

const Edit nothing = [](ProjectData&) {};
const Edit sessionAdded = [](ProjectData& d) { d.sessions << session("2026-12-13", "10:00 AM", "Timed there"); };
const Edit allBilled = [](ProjectData& d) {
    for (Row& r : d.sessions)
        r.checked = true;
};
const Edit windowMoved = [](ProjectData& d) {
    d.windowLeft = QStringLiteral("700");
    d.controllerLeft = 321;
};
const Edit notesTyped = [](ProjectData& d) { d.notes = QStringLiteral("Typed there"); };
// A new project of that name: another rate and a session of its own.
const Edit madeAnew = [](ProjectData& d) {
    d = ProjectData();
    d.rate = QStringLiteral("100.00");
    d.status = QStringLiteral("Begun");
    d.sessions << session("2026-12-13", "8:00 AM", "Kick-off");
};
// An older copy: the latest session not yet in it, and one more that only
// that project holds.
const Edit olderCopy = [](ProjectData& d) {
    d.sessions.removeLast();
    d.sessions << session("2026-11-02", "9:00 AM", "Elsewhere");
};
// Another project that shares one session of the day with it.
const Edit sharesOneSession = [](ProjectData& d) {
    d.sessions = {d.sessions.first(), session("2026-10-01", "9:00 AM", "Other"),
                  session("2026-10-02", "9:00 AM", "Other"), session("2026-10-03", "9:00 AM", "Other")};
    d.payments.clear();
};

} // namespace

TEST(ProjectWhereabouts, AProjectIsKnownByWhatItHoldsNotByItsName)
{
    const QString web = QStringLiteral("Acme - Web");
    const QString copy = QStringLiteral("Acme - Site copy");
    struct Case {
        const char* what;
        bool seenHasRows;
        std::optional<FolderFile> underItsName;
        QList<FolderFile> others;
        Whereabouts where;
        QString name;
    };
    const auto ofSeen = [](const Edit& e) { return edited(e); };
    const auto empty = [](const Edit& e) { return edited(e, false); };
    const Case cases[] = {
        {"nothing done elsewhere", true, file(kSite, ofSeen(nothing), kSaved), {}, Whereabouts::Unchanged, kSite},
        {"a session added there", true, file(kSite, ofSeen(sessionAdded)), {}, Whereabouts::Changed, kSite},
        {"every session billed there", true, file(kSite, ofSeen(allBilled)), {}, Whereabouts::Changed, kSite},
        {"deleted and made anew there", true, file(kSite, ofSeen(madeAnew)), {file(web, ofSeen(notesTyped), kEarlier)},
         Whereabouts::Replaced, kSite},
        {"renamed and edited there, a new project made under the old name", true, file(kSite, ofSeen(madeAnew)),
         {file(web, ofSeen(sessionAdded))}, Whereabouts::Renamed, web},
        {"damaged there", true, file(kSite, std::nullopt), {}, Whereabouts::Damaged, kSite},
        {"renamed there: the very file", true, std::nullopt,
         {file(copy, ofSeen(nothing)), file(web, ofSeen(nothing), kSaved, QStringLiteral("4711:1"))},
         Whereabouts::Renamed, web},
        {"renamed and then a session timed there", true, std::nullopt, {file(web, ofSeen(sessionAdded))},
         Whereabouts::Renamed, web},
        {"renamed and every session billed there", true, std::nullopt, {file(web, ofSeen(allBilled))},
         Whereabouts::Renamed, web},
        {"a copy kept there before the rename and the edit", true, std::nullopt,
         {file(copy, ofSeen(nothing)), file(web, ofSeen(sessionAdded))}, Whereabouts::Renamed, web},
        {"renamed in letter case", true, std::nullopt, {file(QStringLiteral("acme - site"), ofSeen(nothing), kSaved)},
         Whereabouts::Renamed, QStringLiteral("acme - site")},
        {"renamed, and an older copy changed since", true, std::nullopt,
         {file(copy, ofSeen(olderCopy)), file(web, ofSeen(windowMoved), kSaved)}, Whereabouts::Renamed, web},
        {"removed, an older copy left from before", true, std::nullopt,
         {file(copy, ofSeen(nothing), kEarlier)}, Whereabouts::Gone, QString()},
        {"removed, another project sharing a session", true, std::nullopt,
         {file(copy, ofSeen(sharesOneSession))}, Whereabouts::Gone, QString()},
        {"removed, the file left is damaged", true, std::nullopt, {file(web, std::nullopt)}, Whereabouts::Gone,
         QString()},
        {"removed", true, std::nullopt, {}, Whereabouts::Gone, QString()},
        {"a project of no rows, a session added there", false, file(kSite, empty(sessionAdded)), {},
         Whereabouts::Changed, kSite},
        {"a project of no rows renamed and its window moved there", false, std::nullopt,
         {file(web, empty(windowMoved))}, Whereabouts::Renamed, web},
        {"a project of no rows removed, another changed since", false, std::nullopt,
         {file(web, empty(notesTyped))}, Whereabouts::Gone, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Found found = findProject(seenFile(seenProject(c.seenHasRows)), c.underItsName, c.others);
        EXPECT_EQ(int(found.where), int(c.where));
        EXPECT_EQ(found.name, c.name);
    }
}

TEST(ProjectWhereabouts, OnlyTheFilesThatMayHoldTheProjectAreRead)
{
    // Files written before the window's last save are passed by their
    // time; the one renamed by its identity, unread.
    int read = 0;
    QList<FolderFile> others;
    for (int i = 0; i < 50; ++i) {
        FolderFile f = file(QStringLiteral("Client %1 - Project").arg(i), seenProject(), kEarlier);
        f.sum = [&read] {
            ++read;
            return QByteArray();
        };
        f.project = [&read]() -> std::optional<ProjectData> {
            ++read;
            return std::nullopt;
        };
        f.lines = [&read] {
            ++read;
            return QStringList();
        };
        others << f;
    }
    others << file(QStringLiteral("Acme - Web"), seenProject(), kSaved, QStringLiteral("4711:1"));
    const Found found = findProject(seenFile(seenProject()), std::nullopt, others);
    EXPECT_EQ(int(found.where), int(Whereabouts::Renamed));
    EXPECT_EQ(found.name, QStringLiteral("Acme - Web"));
    EXPECT_EQ(read, 0);
}
