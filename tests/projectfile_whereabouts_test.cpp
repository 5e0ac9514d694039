// Which file of the data folder is a window's project now: known by what it
// holds, not by its name. A table of what other computers did to the data
// folder since the window last saved, and the answer.

#include "platform/Files.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectWhereabouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace projectfile;

namespace {

const QString kSite = QStringLiteral("Acme - Site");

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

Row item(int columns, const QString& date, const QString& description, const QString& amount)
{
    Row r = emptyRow(columns);
    r.cells[itemCol::Date] = date;
    r.cells[itemCol::Description] = description;
    r.cells[itemCol::Amount] = amount;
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
        d.payments << item(kPaymentColumns, "2026-12-12", "Deposit", "100.00");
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
    s.lines = writeProjectLines(d);
    s.project = readProjectLines(s.lines, options());
    s.sum = platform::bytesSum(s.lines.join(u'\n').toUtf8() + '\n');
    s.identity = QStringLiteral("4711:1");
    return s;
}

// A file of the folder holding a project (nothing: one that does not read).
// Another identity than the file the window wrote: a copy, or a file a
// synchronising service brought as a new one.
FolderFile file(const QString& name, const std::optional<ProjectData>& d,
                const QString& identity = QStringLiteral("9999:2"))
{
    FolderFile f;
    f.name = name;
    f.identity = identity;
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
// A session's start typed anew, the row where it was.
const Edit startRetyped = [](ProjectData& d) { d.sessions[1].cells[sessionCol::Start] = QStringLiteral("9:15 AM"); };
const Edit sortedByDescription = [](ProjectData& d) {
    std::sort(d.sessions.begin(), d.sessions.end(), [](const Row& a, const Row& b) {
        return a.cells[sessionCol::Description] < b.cells[sessionCol::Description];
    });
};
const Edit sessionRemoved = [](ProjectData& d) { d.sessions.removeAt(1); };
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
        // Uncertain: the files that hold what the window saw.
        QStringList holders = {};
    };
    const auto ofSeen = [](const Edit& e) { return edited(e); };
    const auto empty = [](const Edit& e) { return edited(e, false); };
    const Case cases[] = {
        {"nothing done elsewhere", true, file(kSite, ofSeen(nothing)), {}, Whereabouts::Unchanged, kSite},
        {"a session added there", true, file(kSite, ofSeen(sessionAdded)), {}, Whereabouts::Changed, kSite},
        {"every session billed there", true, file(kSite, ofSeen(allBilled)), {}, Whereabouts::Changed, kSite},
        {"deleted and made anew there", true, file(kSite, ofSeen(madeAnew)), {file(web, ofSeen(sharesOneSession))},
         Whereabouts::Replaced, kSite},
        {"renamed and edited there, a new project made under the old name", true, file(kSite, ofSeen(madeAnew)),
         {file(web, ofSeen(sessionAdded))}, Whereabouts::Renamed, web},
        {"renamed and notes typed there, a new project made under the old name", true, file(kSite, ofSeen(madeAnew)),
         {file(web, ofSeen(notesTyped))}, Whereabouts::Renamed, web},
        {"damaged there", true, file(kSite, std::nullopt), {}, Whereabouts::Damaged, kSite},
        {"renamed there: the very file", true, std::nullopt,
         {file(copy, ofSeen(nothing)), file(web, ofSeen(nothing), QStringLiteral("4711:1"))}, Whereabouts::Renamed,
         web},
        {"renamed there and edited, the very file, beside a copy edited", true, std::nullopt,
         {file(copy, ofSeen(sessionAdded)), file(web, ofSeen(olderCopy), QStringLiteral("4711:1"))},
         Whereabouts::Renamed, web},
        {"renamed and then a session timed there", true, std::nullopt, {file(web, ofSeen(sessionAdded))},
         Whereabouts::Renamed, web},
        {"renamed and every session billed there", true, std::nullopt, {file(web, ofSeen(allBilled))},
         Whereabouts::Renamed, web},
        {"renamed and sorted there", true, std::nullopt, {file(web, ofSeen(sortedByDescription))},
         Whereabouts::Renamed, web},
        {"renamed in letter case", true, std::nullopt, {file(QStringLiteral("acme - site"), ofSeen(nothing))},
         Whereabouts::Renamed, QStringLiteral("acme - site")},
        {"removed, a file of its very bytes left", true, std::nullopt, {file(copy, ofSeen(nothing))},
         Whereabouts::Renamed, copy},
        // Several files hold it, none by its identity: a copy kept and the
        // rename brought as a new file look alike, whichever was edited
        // since and whatever their times.
        {"a copy kept and the rename brought as a new file", true, std::nullopt,
         {file(copy, ofSeen(nothing)), file(web, ofSeen(nothing))}, Whereabouts::Uncertain, QString(), {copy, web}},
        {"a copy kept and edited, the rename brought as a new file", true, std::nullopt,
         {file(web, ofSeen(nothing)), file(copy, ofSeen(notesTyped))}, Whereabouts::Uncertain, QString(),
         {copy, web}},
        {"a copy kept, the rename brought as a new file and a session timed there", true, std::nullopt,
         {file(copy, ofSeen(nothing)), file(web, ofSeen(sessionAdded))}, Whereabouts::Uncertain, QString(),
         {copy, web}},
        {"a copy kept and the rename brought, a new project made under the old name", true,
         file(kSite, ofSeen(madeAnew)), {file(copy, ofSeen(nothing)), file(web, ofSeen(windowMoved))},
         Whereabouts::Uncertain, QString(), {copy, web}},
        // The one file that shares the most of it is followed: rows removed
        // or corrected there are that project's, and a merge with what the
        // window saw keeps what either side did.
        {"renamed, and an older copy changed since", true, std::nullopt,
         {file(copy, ofSeen(olderCopy)), file(web, ofSeen(windowMoved))}, Whereabouts::Renamed, web},
        {"removed, an older copy left", true, std::nullopt, {file(copy, ofSeen(olderCopy))}, Whereabouts::Renamed,
         copy},
        {"renamed and a session removed there", true, std::nullopt, {file(web, ofSeen(sessionRemoved))},
         Whereabouts::Renamed, web},
        {"renamed and half its rows removed there", true, std::nullopt,
         {file(web, ofSeen([](ProjectData& d) { d.sessions.remove(0, 2); }))}, Whereabouts::Renamed, web},
        {"renamed and a session's start typed anew there", true, std::nullopt, {file(web, ofSeen(startRetyped))},
         Whereabouts::Renamed, web},
        {"renamed and a session's start typed anew there, beside a copy kept", true, std::nullopt,
         {file(web, ofSeen(startRetyped)), file(copy, ofSeen(nothing))}, Whereabouts::Uncertain, QString(),
         {copy, web}},
        {"a session's start typed anew there", true, file(kSite, ofSeen(startRetyped)), {}, Whereabouts::Changed,
         kSite},
        {"removed, another project sharing a session", true, std::nullopt,
         {file(copy, ofSeen(sharesOneSession))}, Whereabouts::Gone, QString()},
        {"removed, the file left is damaged", true, std::nullopt, {file(web, std::nullopt)}, Whereabouts::Gone,
         QString()},
        {"removed", true, std::nullopt, {}, Whereabouts::Gone, QString()},
        {"a project of no rows, a session added there", false, file(kSite, empty(sessionAdded)), {},
         Whereabouts::Changed, kSite},
        {"a project of no rows renamed and its window moved there", false, std::nullopt,
         {file(web, empty(windowMoved))}, Whereabouts::Renamed, web},
        {"a project of no rows copied and renamed", false, std::nullopt,
         {file(web, empty(nothing)), file(copy, empty(windowMoved))}, Whereabouts::Uncertain, QString(),
         {copy, web}},
        {"a project of no rows removed, another changed since", false, std::nullopt,
         {file(web, empty(notesTyped))}, Whereabouts::Gone, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Found found = findProject(seenFile(seenProject(c.seenHasRows)), c.underItsName, c.others);
        EXPECT_EQ(int(found.where), int(c.where));
        EXPECT_EQ(found.name, c.name);
        EXPECT_EQ(found.holders, c.holders);
    }
}

TEST(ProjectWhereabouts, WhatTheHistoryRecordsDecidesBeforeWhatTheFilesHold)
{
    const QString web = QStringLiteral("Acme - Web");
    const QString copy = QStringLiteral("Acme - Site copy");
    const QString merged = QStringLiteral("Acme - All");
    const auto ofSeen = [](const Edit& e) { return edited(e); };
    // Every row the window saw changed there: by its rows, another project.
    const Edit allRetyped = [](ProjectData& d) {
        for (Row& r : d.sessions) {
            r.cells[sessionCol::Date] = QStringLiteral("2026-11-01");
            r.cells[sessionCol::Description] = QStringLiteral("Retyped");
        }
        d.payments.clear();
    };
    // All but one row changed so, and that one's start alone.
    const Edit oneKept = [&](ProjectData& d) {
        allRetyped(d);
        d.sessions[0].cells[sessionCol::Description] = QStringLiteral("Design");
        d.sessions[0].cells[sessionCol::Date] = QStringLiteral("2026-12-10");
        d.sessions[0].cells[sessionCol::Start] = QStringLiteral("8:00 AM");
    };
    const struct {
        const char* what;
        Fate fate;
        std::optional<FolderFile> underItsName;
        QList<FolderFile> others;
        Whereabouts where;
        QString name;
        bool recorded;
        QStringList holders = {};
    } cases[] = {
        {"renamed, a row kept there in some form", {Fate::Renamed, web}, std::nullopt,
         {file(web, ofSeen(oneKept))}, Whereabouts::Renamed, web, true},
        {"renamed, every row changed there", {Fate::Renamed, web}, std::nullopt, {file(web, ofSeen(allRetyped))},
         Whereabouts::Renamed, web, true},
        {"renamed, beside a copy kept", {Fate::Renamed, web}, std::nullopt,
         {file(copy, ofSeen(nothing)), file(web, ofSeen(startRetyped))}, Whereabouts::Renamed, web, true},
        {"renamed, another project made under the old name", {Fate::Renamed, web}, file(kSite, ofSeen(madeAnew)),
         {file(web, ofSeen(sessionRemoved))}, Whereabouts::Renamed, web, true},
        {"renamed in letter case", {Fate::Renamed, QStringLiteral("acme - web")}, std::nullopt,
         {file(web, ofSeen(nothing))}, Whereabouts::Renamed, web, true},
        // The record came before the file it names: the window's rows stay
        // in its own file, never in one that merely holds them.
        {"renamed, the file not brought yet", {Fate::Renamed, web}, std::nullopt,
         {file(copy, ofSeen(sessionAdded))}, Whereabouts::Awaited, web, true},
        {"renamed, the file not brought yet, the old one as the window left it", {Fate::Renamed, web},
         file(kSite, ofSeen(nothing)), {}, Whereabouts::Awaited, web, true},
        {"merged into another not brought yet", {Fate::Merged, merged}, file(kSite, ofSeen(sessionAdded)), {},
         Whereabouts::Awaited, merged, true},
        {"renamed, not brought yet, another project made under the old name",
         {Fate::Renamed, web, {}, {}, true}, file(kSite, ofSeen(madeAnew)), {file(copy, ofSeen(nothing))},
         Whereabouts::Replaced, kSite, true},
        {"merged into another", {Fate::Merged, merged}, std::nullopt, {file(merged, ofSeen(sessionAdded))},
         Whereabouts::MergedInto, merged, true},
        {"removed and made anew, sharing its rows", {Fate::RemovedAndMadeAnew, kSite},
         file(kSite, ofSeen(sessionAdded)), {}, Whereabouts::Replaced, kSite, true},
        // Both computers made it while apart and the service kept this
        // one's file: the file holds what the window wrote, so it is its own.
        {"removed and made anew, the file as the window wrote it", {Fate::RemovedAndMadeAnew, kSite},
         file(kSite, ofSeen(nothing)), {}, Whereabouts::Unchanged, kSite, true},
        {"removed and made anew, then removed too", {Fate::RemovedAndMadeAnew, kSite}, std::nullopt,
         {file(copy, ofSeen(nothing))}, Whereabouts::Gone, QString(), true},
        {"removed, a copy of its bytes left", {Fate::Removed, kSite}, std::nullopt, {file(copy, ofSeen(nothing))},
         Whereabouts::Gone, QString(), true},
        {"removed, yet a file under its name (brought back outside)", {Fate::Removed, kSite},
         file(kSite, ofSeen(sessionAdded)), {}, Whereabouts::Changed, kSite, false},
        {"nothing recorded, its own rows corrected", {}, file(kSite, ofSeen(startRetyped)), {}, Whereabouts::Changed,
         kSite, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Found found = findProject(seenFile(seenProject()), c.underItsName, c.others, c.fate);
        EXPECT_EQ(int(found.where), int(c.where));
        EXPECT_EQ(found.name, c.name);
        EXPECT_EQ(found.recorded, c.recorded);
        EXPECT_EQ(found.holders, c.holders);
    }
    // A project the record knows by its name: the file under that name is
    // it while no removal is recorded, whatever rows were changed there;
    // one the record does not know is told by its rows.
    for (const bool nameRecorded : {true, false}) {
        SCOPED_TRACE(nameRecorded ? "its name recorded" : "its name not recorded");
        Found found = findProject(seenFile(seenProject()), file(kSite, ofSeen(oneKept)), {}, {}, nameRecorded);
        EXPECT_EQ(int(found.where), int(Whereabouts::Changed));
        EXPECT_EQ(found.recorded, nameRecorded);
        found = findProject(seenFile(seenProject()), file(kSite, ofSeen(allRetyped)), {}, {}, nameRecorded);
        EXPECT_EQ(int(found.where), int(nameRecorded ? Whereabouts::Changed : Whereabouts::Replaced));
        EXPECT_EQ(found.recorded, nameRecorded);
    }
}

// A file that holds none of the rows the window saw, under the name a
// recorded rename gives the project or under the window's own name with
// nothing recorded since: where its settings (rates, currency, begun date)
// are none of the project's either, it is another project made under that
// name whose record has not come; the window's rows never go there. One
// that kept the settings is the project, every row corrected or deleted
// there, and so is the very file the record moved, whatever it holds.
TEST(ProjectWhereabouts, AFileWithNothingOfTheProjectIsAnotherOneWhoseRecordHasNotCome)
{
    const QString web = QStringLiteral("Acme - Web");
    ProjectData moved = seenProject();
    moved.expenses << item(kExpenseColumns, "2026-12-12", "Parking", "7.00");
    ProjectData other;
    other.rate = QStringLiteral("100.00");
    other.sessions << session("2026-01-02", "8:00 AM", "Kick-off");
    // New Project: no rows yet, begun the day it was made.
    ProjectData begunToday = seenProject(false);
    begunToday.begunDate = QDate(2026, 12, 13);
    // Every row deleted there, one added; the settings as they were.
    ProjectData emptied = seenProject(false);
    emptied.sessions << session("2026-12-13", "10:00 AM", "Timed there");
    const FolderFile movedThere = file(web, moved);
    const QByteArray movedSum = movedThere.sum();
    const struct {
        const char* what;
        bool recorded;      // under the name the record gives; else under the window's own name
        bool sawMoved;      // the window saw the version the record moved
        ProjectData there;
        bool asMoved;       // the file is the very one the record moved
        Whereabouts where;
    } cases[] = {
        {"renamed, another project there", true, true, other, false, Whereabouts::Awaited},
        {"renamed, another project there, the version moved never seen", true, false, other, false,
         Whereabouts::Awaited},
        {"renamed, a project made there with no rows yet", true, true, begunToday, false, Whereabouts::Awaited},
        {"renamed, every row deleted there", true, true, emptied, false, Whereabouts::Renamed},
        {"renamed, the very file moved there", true, true, other, true, Whereabouts::Renamed},
        {"nothing recorded, another project under its name", false, false, other, false, Whereabouts::Replaced},
        {"nothing recorded, every row deleted under its name", false, false, emptied, false, Whereabouts::Changed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SeenFile seen = seenFile(seenProject());
        seen.moved = c.sawMoved ? std::optional(moved) : std::nullopt;
        Fate fate;
        if (c.recorded) {
            fate = {Fate::Renamed, web};
            fate.movedSum = c.asMoved ? file(web, c.there).sum() : movedSum;
        }
        const FolderFile there = file(c.recorded ? web : kSite, c.there);
        const Found found = c.recorded ? findProject(seen, std::nullopt, {there}, fate, true)
                                       : findProject(seen, there, {}, fate, true);
        EXPECT_EQ(int(found.where), int(c.where));
    }
    // A window that saw no rows has nothing to judge by: the record holds.
    Fate fate{Fate::Renamed, web};
    const Found found = findProject(seenFile(seenProject(false)), std::nullopt, {file(web, other)}, fate, true);
    EXPECT_EQ(int(found.where), int(Whereabouts::Renamed));
}

// Where nothing is recorded of what became of it, a window never follows
// into a project the record knows (the client's other project sharing rows
// of those days), and a project the record knows is never followed on what
// another file holds: the record of its rename or removal may not have come
// yet, and the renamed file may have rows removed or re-dated there since.
TEST(ProjectWhereabouts, NoFileTheRecordKnowsAsAnotherProjectIsFollowedOnItsRows)
{
    const QString web = QStringLiteral("Acme - Web");
    const auto ofSeen = [](const Edit& e) { return edited(e); };
    const struct {
        const char* what;
        bool nameRecorded;
        QStringList recordedNames;
        std::optional<FolderFile> underItsName;
        QList<FolderFile> others;
        Whereabouts where;
        QString name;
    } cases[] = {
        {"removed, the client's other project the record knows holds most of it", false, {web}, std::nullopt,
         {file(web, ofSeen(olderCopy))}, Whereabouts::Gone, QString()},
        {"removed, the same file not known to the record", false, {}, std::nullopt,
         {file(web, ofSeen(olderCopy))}, Whereabouts::Renamed, web},
        {"a project the record knows, renamed with a row removed there, the record not come", true, {kSite},
         std::nullopt, {file(web, ofSeen(sessionRemoved))}, Whereabouts::Gone, QString()},
        {"a project the record knows, renamed with a start re-typed there, the record not come", true, {kSite},
         std::nullopt, {file(web, ofSeen(startRetyped))}, Whereabouts::Gone, QString()},
        {"a project the record knows, the very file renamed on this disk", true, {kSite}, std::nullopt,
         {file(web, ofSeen(sessionRemoved), QStringLiteral("4711:1"))}, Whereabouts::Renamed, web},
        {"a project the record knows: the file under its name is it, whatever it holds", true, {kSite},
         file(kSite, ofSeen(sharesOneSession)), {file(web, ofSeen(nothing))}, Whereabouts::Changed, kSite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Found found =
            findProject(seenFile(seenProject()), c.underItsName, c.others, {}, c.nameRecorded, c.recordedNames);
        EXPECT_EQ(int(found.where), int(c.where));
        EXPECT_EQ(found.name, c.name);
    }
}

TEST(ProjectWhereabouts, TheRowsInWhichAFileDiffersAreNamed)
{
    const ProjectData seen = seenProject();
    EXPECT_TRUE(rowDifferences(seen, seen).isEmpty());
    const QStringList differs = rowDifferences(seen, edited(startRetyped));
    EXPECT_EQ(differs, (QStringList{QStringLiteral("the session of 2026-12-11 \"Build\" as this window saved it is not there"),
                                    QStringLiteral("the session of 2026-12-11 \"Build\" is there as this window did not see it")}));
    EXPECT_EQ(rowDifferences(seen, edited(sessionAdded)),
              QStringList{QStringLiteral("the session of 2026-12-13 \"Timed there\" is there as this window did not see it")});
}

TEST(ProjectWhereabouts, OnlyTheFilesThatMayHoldTheProjectAreRead)
{
    // The file renamed, known by its identity, is followed: the others
    // are left unread.
    int read = 0;
    QList<FolderFile> others;
    for (int i = 0; i < 50; ++i) {
        FolderFile f = file(QStringLiteral("Client %1 - Project").arg(i), seenProject());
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
    others << file(QStringLiteral("Acme - Web"), seenProject(), QStringLiteral("4711:1"));
    const Found found = findProject(seenFile(seenProject()), std::nullopt, others);
    EXPECT_EQ(int(found.where), int(Whereabouts::Renamed));
    EXPECT_EQ(found.name, QStringLiteral("Acme - Web"));
    EXPECT_EQ(read, 0);
}

// A file followed on what it holds alone may be an older copy: the rows of
// what the window saw that it holds in no form are put back, so the merge
// never takes them for rows removed there; a row corrected there in one
// field is held, and is not doubled.
TEST(ProjectWhereabouts, AFileFollowedOnWhatItHoldsKeepsTheRowsItLacks)
{
    const ProjectData seen = seenProject(true);
    const auto descriptionsOf = [](const ProjectData& d) {
        QStringList out;
        for (const Row& r : d.sessions)
            out << r.cells[sessionCol::Description];
        return out;
    };
    struct Case {
        const char* what;
        Edit there;
        qsizetype putBack;
    };
    const Case cases[] = {
        {"the same rows", nothing, 0},
        {"a start corrected there", startRetyped, 0},
        {"sorted there", sortedByDescription, 0},
        {"a session added there", sessionAdded, 0},
        {"an older copy", olderCopy, 1},
        {"a session gone there", sessionRemoved, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProjectData file = edited(c.there);
        const ProjectData kept = withRowsItLacks(seen, file);
        EXPECT_EQ(kept.sessions.size(), file.sessions.size() + c.putBack);
        for (qsizetype i = 0; i < file.sessions.size(); ++i)
            EXPECT_EQ(kept.sessions.at(i).cells, file.sessions.at(i).cells);
        for (const QString& d : descriptionsOf(seen))
            EXPECT_TRUE(descriptionsOf(kept).contains(d)) << d.toStdString();
        EXPECT_EQ(kept.expenses.size(), file.expenses.size());
    }
}

// The version a copy of unknown age is merged from: each of the copy's rows
// that the window holds, as it is or corrected in one field, once; a row
// the copy added beside one like it (the same date and amount) is the
// copy's own, and a row the window holds twice stands twice. A row the
// window wrote once and removed since is in the base as the copy holds it,
// so the removal stands; one the copy holds otherwise than as written is
// the copy's own.
TEST(ProjectWhereabouts, TheBaseOfACopyHoldsEachOfItsRowsTheWindowHoldsOnce)
{
    const auto expenses = [](const ProjectData& d) {
        QStringList out;
        for (const Row& r : d.expenses)
            out << r.cells[itemCol::Description] + u' ' + r.cells[itemCol::Amount];
        return out;
    };
    const auto withExpenses = [](std::initializer_list<std::pair<const char*, const char*>> rows) {
        ProjectData d = seenProject(false);
        for (const auto& [what, amount] : rows)
            d.expenses << item(kExpenseColumns, "2026-12-12", what, amount);
        return d;
    };
    const struct {
        const char* what;
        ProjectData window;
        ProjectData copy;
        QStringList base;
        QStringList written = {}; // the rows of the versions the window wrote
    } cases[] = {
        {"a row added there beside one alike", withExpenses({{"Fee", "999.00"}}),
         withExpenses({{"Other", "999.00"}, {"Fee", "999.00"}}), {"Fee 999.00"}},
        {"a row corrected in one field", withExpenses({{"Taxi", "18.00"}}), withExpenses({{"Taxi", "12.00"}}),
         {"Taxi 12.00"}},
        {"a row the window lacks", withExpenses({{"Taxi", "18.00"}}), withExpenses({{"Fuel", "35.00"}}), {}},
        {"a row twice in both", withExpenses({{"Fuel", "35.00"}, {"Fuel", "35.00"}}),
         withExpenses({{"Fuel", "35.00"}, {"Fuel", "35.00"}}), {"Fuel 35.00", "Fuel 35.00"}},
        {"a row the window wrote and removed since", withExpenses({{"Taxi", "18.00"}}),
         withExpenses({{"Fuel", "35.00"}, {"Taxi", "18.00"}}), {"Fuel 35.00", "Taxi 18.00"}, {"Fuel 35.00"}},
        {"a row the window wrote billed, unbilled in the copy", withExpenses({}), withExpenses({{"Fuel", "35.00"}}), {},
         {"Fuel 35.00 billed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QSet<QString> lines;
        for (const QString& w : c.written) {
            Row r = item(kExpenseColumns, QStringLiteral("2026-12-12"), w.section(u' ', 0, 0),
                         w.section(u' ', 1, 1));
            r.checked = w.endsWith(QStringLiteral(" billed"));
            lines << formatExpenseLine(r);
        }
        EXPECT_EQ(expenses(baseOfCopy(c.window, c.copy, lines)), c.base);
    }
}
