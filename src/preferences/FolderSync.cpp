#include "preferences/FolderSync.h"

#include "preferences/DataFolderCare.h"
#include "projectfile/ProjectFileFormat.h"
#include "settings/ClientStore.h"
#include "settings/FileManager.h"

#include "platform/Files.h"
#include "platform/Text.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

namespace folderSync {

namespace {

using platform::ItemInfo;
using platform::ItemKind;

// Items in the making of every road (platform::hiddenName, in its exact
// form) are never synchronised; those of the kind the copies and
// replacements make here ("copy") are cleared when a run finds them.
const QString kMakingKind = QStringLiteral("copy");

const QString kRecordHeader = QStringLiteral("Hourvane folder synchronization record 1");
const QString kRecordFolderName = QStringLiteral("Hourvane Synchronization");

bool fileLike(ItemKind kind) { return kind == ItemKind::File || kind == ItemKind::Link; }

// Whole seconds, rounded down also before 1970.
qint64 seconds(qint64 msecs) { return msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000); }

// An item on one side: its kind, and for a file or a link its size and
// time, which is what the record keeps of it. A folder is only a folder
// there (what it holds is recorded item by item); its time counts only
// against a file of its name.
struct State {
    ItemKind kind = ItemKind::Missing;
    qint64 size = 0;
    qint64 modified = 0;
    // modified is the original's time noted in the folder's mark, not the
    // one the item's disk shows (a copy onto a disk that keeps no time).
    bool noted = false;
    // What the record keeps of a file's bytes (contentSum) where its disk
    // shows times coarser than a millisecond: another version of the same
    // size written within the disk's time step shows the same time. Empty
    // elsewhere, and in a state looked at now (Run::sumOf gives that).
    QString sum = {};
};

State stateOf(const QString& path)
{
    const ItemInfo info = platform::itemInfo(path);
    return State{info.kind, fileLike(info.kind) ? info.size : 0, info.modified};
}

bool sameState(const State& a, const State& b)
{
    return a.kind == b.kind && (!fileLike(a.kind) || (a.size == b.size && a.modified == b.modified));
}

// What a note, or the record of an item on a disk of coarse times, keeps
// of its bytes (a link's: its text): a change made within the disk's own
// time step shows the size and time the item showed. "" for an item that
// cannot be read.
QString contentSum(const QString& path, ItemKind kind)
{
    QByteArray sum;
    QFile file;
    if (kind == ItemKind::Link)
        sum = QCryptographicHash::hash(platform::linkText(path).toUtf8(), QCryptographicHash::Sha256);
    else if (kind == ItemKind::File && platform::openFileForReading(file, path))
        sum = platform::contentSum(file);
    return sum.isEmpty() ? QString() : QString::fromLatin1(sum.toHex().left(32));
}

bool plainSum(const QString& sum)
{
    return sum.size() == 32 && std::all_of(sum.cbegin(), sum.cend(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
           });
}

using Pair = std::array<State, 2>; // Folder 1's, Folder 2's
using Entries = QMap<QString, Pair>; // by path relative to the folders ("a/b")

// ---- the record ---------------------------------------------------------------------------------

QString stateText(const State& s)
{
    switch (s.kind) {
    case ItemKind::Folder:
        return QStringLiteral("d");
    case ItemKind::File:
    case ItemKind::Link:
        return (s.kind == ItemKind::File ? QStringLiteral("f:%1:%2") : QStringLiteral("l:%1:%2")).arg(s.size).arg(s.modified) +
               (s.sum.isEmpty() ? QString() : u':' + s.sum);
    default:
        return QStringLiteral("-");
    }
}

std::optional<State> stateFromText(const QString& text)
{
    if (text == QLatin1String("-"))
        return State{};
    if (text == QLatin1String("d"))
        return State{ItemKind::Folder};
    const QStringList parts = text.split(u':');
    if ((parts.size() != 3 && parts.size() != 4) || (parts[0] != QLatin1String("f") && parts[0] != QLatin1String("l")))
        return std::nullopt;
    bool sizeOk = false;
    bool timeOk = false;
    const qint64 size = parts[1].toLongLong(&sizeOk);
    const qint64 modified = parts[2].toLongLong(&timeOk);
    if (!sizeOk || !timeOk || size < 0 || (parts.size() == 4 && !plainSum(parts[3])))
        return std::nullopt;
    return State{parts[0] == QLatin1String("f") ? ItemKind::File : ItemKind::Link, size, modified, false, parts.value(3)};
}

QString encoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }
QString decoded(const QString& text) { return QUrl::fromPercentEncoding(text.toLatin1()); }

// The two folders in the record's order (the pair is the same whichever
// is Folder 1).
std::array<QString, 2> recordOrder(const QString& folder1, const QString& folder2)
{
    return folder1 <= folder2 ? std::array<QString, 2>{folder1, folder2} : std::array<QString, 2>{folder2, folder1};
}

// ---- the folder's mark ----------------------------------------------------------------------------

// What each synchronised folder holds in its mark (kFolderMarkName): an
// identity of its own, given at its first synchronisation, and how many
// runs it has been through. Beside it, each pair's last run leaves a mark
// of the pair in both folders: a file named by the token of that run
// (kPairMarkKind in platform::hiddenName's form), which the record of the
// pair names. A pair is the record's, on one computer, not the folders':
// a folder copied to set up another computer, with every mark in it, is
// a folder of a pair of its own from its first run there, and no run of
// one pair, nor a service that copies the marks of one folder over
// another's, ever takes away the mark of another pair. All travel with
// the folder, so a USB stick is known again whatever number its disk
// gives the folder at each plugging, and a copy of the folder made
// earlier (or restored from an image) tells itself by the mark of the
// pair's last run that it lacks.
//
// A copy whose disk kept no time shows the time it was made there, so its
// original's time travels in the mark too (another computer's record knows
// nothing of this one's copies): noted with the size, the time the copy
// showed and a sum of its bytes, it stands for the copy's time as long as
// the copy still shows that size and time and holds those bytes, and is
// dropped once it does not.
struct TimeNote {
    qint64 size = 0;
    qint64 shown = 0;    // the copy's time on its disk
    qint64 original = 0; // its original's time
    QString sum;         // of the copy's bytes (contentSum)
    bool operator==(const TimeNote&) const = default;
};
using TimeNotes = QMap<QString, TimeNote>; // by path relative to the folder

struct Mark {
    QString id;
    qint64 runs = 0;
    QString token; // as a record keeps a mark: the name of the mark of the pair's last run
    TimeNotes notes;
};

const QString kMarkHeader = QStringLiteral("Hourvane synchronized folder 1");
const QString kMarkTag = QStringLiteral("mark:");
const QString kTimeTag = QStringLiteral("time");

bool plainId(const QString& id) { return !id.isEmpty() && !id.contains(u':') && !id.contains(u'\t'); }

// Whether an item may still be the copy a note was made of, by what its
// disk shows: its size, and its time within the disk's own step (two
// seconds on FAT). Its bytes tell the rest (Run::stillThatCopy).
bool showsAsNoted(const TimeNote& note, const State& s)
{
    return fileLike(s.kind) && s.size == note.size && std::abs(s.modified - note.shown) < 2000;
}

// A note's line of the mark ("time", size, shown, original, path, sum), or
// nothing for a line that does not read as one: a path that would leave
// the folder or name it, a number that is none, no sum.
std::optional<std::pair<QString, TimeNote>> timeNoteOf(const QStringList& f)
{
    if (f.size() != 6 || f[0] != kTimeTag || !plainSum(f[5]))
        return std::nullopt;
    TimeNote note;
    bool ok[3] = {false, false, false};
    note.size = f[1].toLongLong(&ok[0]);
    note.shown = f[2].toLongLong(&ok[1]);
    note.original = f[3].toLongLong(&ok[2]);
    note.sum = f[5];
    const QString rel = decoded(f[4]);
    const QStringList names = rel.split(u'/');
    if (!ok[0] || !ok[1] || !ok[2] || note.size < 0 || !std::all_of(names.cbegin(), names.cend(), platform::isPlainFileName))
        return std::nullopt;
    return std::pair{rel, note};
}

std::optional<Mark> readMark(const QString& folder)
{
    const QString path = platform::child(folder, kFolderMarkName);
    if (platform::itemInfo(path).kind != ItemKind::File)
        return std::nullopt;
    platform::TextReader reader(path);
    if (!reader.ok() || reader.readLine() != kMarkHeader)
        return std::nullopt;
    Mark mark;
    mark.id = reader.readLine();
    bool ok = false;
    mark.runs = reader.readLine().toLongLong(&ok);
    if (!plainId(mark.id) || !ok || mark.runs < 0)
        return std::nullopt;
    // A note that does not read is left out: its item is then judged by
    // the time its disk shows. (The pair lines of earlier marks are left
    // out too: each pair's mark is a file of its own now.)
    while (!reader.atEnd()) {
        const QStringList f = reader.readLine().split(u'\t');
        if (const auto note = timeNoteOf(f))
            mark.notes.insert(note->first, note->second);
    }
    return mark;
}

// Written as a file of the folder's own: a link named like the mark is
// replaced, never written through, and a mark that cannot be read is
// written readable.
bool writeMark(const QString& folder, const Mark& mark, QString* error)
{
    QStringList lines{kMarkHeader, mark.id, QString::number(mark.runs)};
    for (auto it = mark.notes.cbegin(); it != mark.notes.cend(); ++it)
        lines << QStringList{kTimeTag, QString::number(it->size), QString::number(it->shown),
                             QString::number(it->original), encoded(it.key()), it->sum}
                     .join(u'\t');
    return platform::writeLines(platform::child(folder, kFolderMarkName), lines, error, platform::WriteMode::Own);
}

// A mark as the record keeps it ("mark:<id>:<runs>", then ":<token>" of
// the pair's last run where the run could mark both folders), and back.
QString markText(const Mark& mark)
{
    return kMarkTag + mark.id + u':' + QString::number(mark.runs) +
           (mark.token.isEmpty() ? QString() : u':' + mark.token);
}
std::optional<Mark> markFromText(const QString& text)
{
    if (!text.startsWith(kMarkTag))
        return std::nullopt;
    const QStringList parts = text.mid(kMarkTag.size()).split(u':');
    bool ok = false;
    const qint64 runs = parts.value(1).toLongLong(&ok);
    if ((parts.size() != 2 && parts.size() != 3) || !plainId(parts[0]) || !ok || runs < 0 ||
        (parts.size() == 3 && !plainId(parts[2])))
        return std::nullopt;
    return Mark{parts[0], runs, parts.value(2), {}};
}

// Whether a token of a record names a pair's mark (a record written before
// those marks names a token that only earlier marks held, and is judged
// by the folders' identities and runs alone).
bool isPairMark(const QString& token) { return platform::isHiddenName(token, kPairMarkKind); }

// Whether the folder holds the mark that a run of a pair left there: a
// plain file of that name, whatever it holds (a link, a folder or nothing
// in its place is not one).
bool holdsPairMark(const QString& folder, const QString& token)
{
    return isPairMark(token) && platform::itemInfo(platform::child(folder, token)).kind == ItemKind::File;
}

// Leaves the mark of a pair's run in a folder, a file of the folder's own
// (a link in its place is replaced, never written through). What it says
// is only for a user who finds it: its name is what counts.
bool writePairMark(const QString& folder, const QString& token, QString* error)
{
    return platform::writeLines(platform::child(folder, token),
                                {QStringLiteral("Hourvane: the mark of this folder's last synchronization with another "
                                                "folder, by which the next one knows it.")},
                                error, platform::WriteMode::Own);
}

// What tells a folder from another at its place: its mark, or for a folder
// that holds none (not synchronised since marks were written) its number
// on its disk and the time it was made (platform::itemIdentity).
QString identityOf(const QString& folder, const std::optional<Mark>& mark)
{
    return mark ? markText(*mark) : platform::itemIdentity(folder);
}

// ---- the record ---------------------------------------------------------------------------------

// What a record says before its items: where each folder stood at the
// pair's last run, and what told it from another folder at its place
// (identityOf), in the file's order until the record is turned to Folder 1
// and Folder 2 (turned).
struct RecordHead {
    std::array<QString, 2> folder;
    std::array<QString, 2> identity;
};

struct Record {
    RecordHead head;
    Entries entries;
};

struct RecordRead {
    std::optional<Record> record;
    QString problem; // why a record that is there cannot be used
};

// A record, in the file's order (only its head, with headOnly). Nothing for
// a missing record (the first run of the pair); for one that cannot be used
// (unreadable, damaged, cut short, a link or anything but a file in its
// place) nothing either, and why: the run then goes as the first one of
// the pair, and the user is told that removals and renames could not be
// carried.
RecordRead readRecord(const QString& path, bool headOnly = false)
{
    const QString shown = QDir::toNativeSeparators(path);
    const auto unusable = [&](const QString& why) { return RecordRead{std::nullopt, why.arg(shown)}; };
    switch (platform::itemInfo(path).kind) {
    case ItemKind::Missing:
        return {};
    case ItemKind::Link:
        return unusable(QStringLiteral("a link stands in place of the record of their last synchronization (%1)"));
    case ItemKind::Folder:
        return unusable(QStringLiteral("a folder stands in place of the record of their last synchronization (%1)"));
    case ItemKind::Other:
        return unusable(
            QStringLiteral("something other than a file stands in place of the record of their last synchronization (%1)"));
    case ItemKind::File:
        break;
    }
    platform::TextReader reader(path);
    if (!reader.ok())
        return unusable(QStringLiteral("the record of their last synchronization (%1) could not be read"));
    const RecordRead damaged =
        unusable(QStringLiteral("the record of their last synchronization (%1) is damaged"));
    if (reader.readLine() != kRecordHeader)
        return damaged;
    Record record;
    for (int i = 0; i < 2; ++i) {
        const QStringList f = reader.readLine().split(u'\t');
        if (f.size() != 3 || f[0] != QLatin1String("folder") || decoded(f[1]).isEmpty())
            return damaged;
        record.head.folder[i] = decoded(f[1]);
        record.head.identity[i] = f[2];
    }
    if (headOnly)
        return RecordRead{record, QString()};
    Entries& entries = record.entries;
    while (!reader.atEnd()) {
        const QStringList f = reader.readLine().split(u'\t');
        if (f.size() == 2 && f[0] == QLatin1String("end")) {
            bool ok = false;
            const qint64 count = f[1].toLongLong(&ok);
            if (!ok || count != entries.size() || !reader.atEnd())
                return damaged;
            return RecordRead{record, QString()};
        }
        if (f.size() != 3)
            return damaged;
        const std::optional<State> a = stateFromText(f[0]);
        const std::optional<State> b = stateFromText(f[1]);
        const QString rel = decoded(f[2]);
        if (!a || !b || rel.isEmpty())
            return damaged;
        entries.insert(rel, Pair{*a, *b});
    }
    return damaged; // no end line: not the whole record
}

// The record with its sides exchanged (its first folder is Folder 2).
Record turned(Record record)
{
    std::swap(record.head.folder[0], record.head.folder[1]);
    std::swap(record.head.identity[0], record.head.identity[1]);
    for (Pair& pair : record.entries)
        std::swap(pair[0], pair[1]);
    return record;
}

// Writes the record, a plain file readable by the user: never through a
// link (a link or a pipe in its place is replaced, platform::WriteMode::Own),
// and never keeping a mode that would make it unreadable. identity tells
// Folder 1 and Folder 2 (identityOf).
bool writeRecord(const QString& path, const QString& folder1, const QString& folder2,
                 const std::array<QString, 2>& identity, const Entries& entries, QString* error)
{
    const std::array<QString, 2> order = recordOrder(folder1, folder2);
    const bool swapped = order[0] != folder1;
    QStringList lines{kRecordHeader};
    for (int i = 0; i < 2; ++i)
        lines << QStringLiteral("folder\t") + encoded(order[i]) + u'\t' + identity[swapped ? 1 - i : i];
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const State& a = it.value()[swapped ? 1 : 0];
        const State& b = it.value()[swapped ? 0 : 1];
        lines << stateText(a) + u'\t' + stateText(b) + u'\t' + encoded(it.key());
    }
    lines << QStringLiteral("end\t%1").arg(entries.size());
    if (!QDir().mkpath(QFileInfo(path).path())) {
        if (error)
            *error = QStringLiteral("the folder of the record could not be made");
        return false;
    }
    return platform::writeLinesIfChanged(path, lines, error, nullptr, platform::WriteMode::Own);
}

// ---- the run ------------------------------------------------------------------------------------

QString join(const QString& rel, const QString& name) { return rel.isEmpty() ? name : rel + u'/' + name; }

// The names of a folder that the run settles: everything but items in
// the making, the folder's mark and the data format marker, which tells the
// layout of its own folder's files only (another folder's older files are
// whole there).
QStringList entries(const QString& folder)
{
    QStringList names = platform::folderEntries(folder);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString& n) {
                                   return platform::isHiddenName(n) || n == kFolderMarkName
                                          || n == projectfile::kDataFormatMarkerName;
                               }),
                names.end());
    return names;
}

// The name a version of an item goes to the Trash under: it says which
// folder it was in, as the closing message names it.
QString versionName(const QString& rel, int side)
{
    return QStringLiteral("%1 (the version of Folder %2)").arg(QFileInfo(rel).fileName()).arg(side + 1);
}

// One name as both folders hold it now.
struct Item {
    QString rel;
    State cur[2];
    // A name of other letter case stands where this one would go, on a
    // disk that does not tell the two apart.
    bool blocked[2] = {false, false};
};

struct Run {
    Run(const QString& folder1, const QString& folder2, const Step& s, Report& r)
        : root{folder1, folder2}, step(s), report(r)
    {
    }
    std::array<QString, 2> root;
    std::array<std::optional<Mark>, 2> mark; // each folder's mark as the run found it
    std::array<TimeNotes, 2> notes;          // each folder's notes, with those of this run's copies
    std::array<std::optional<bool>, 2> keepsTimes; // whether each folder's disk keeps a time, once asked
    std::array<std::optional<bool>, 2> exactTimes; // whether it shows times to the millisecond, once asked
    // The sums of the bytes of files and links looked at in this run, each
    // with the state its item showed then (an item the run writes drops its
    // entry).
    mutable std::array<QHash<QString, std::pair<State, QString>>, 2> sums;
    const Step& step;
    Report& report;
    bool trusted = false; // the record is there and may be believed
    std::array<QStringList, 2> earlier; // the pair marks the record named, once the run left new ones
    QStringList superseded;              // those of the pair's earlier records that the run found besides
    Entries old;          // the record the run started from
    Entries now;          // the record it leaves
    QSet<QString> settledByCase; // old names whose rename of letter case was carried (renameInCase)
    QSet<QString> movedInCase;   // the new names they were given, which a listing made before did not show
    std::optional<QMultiHash<QString, QString>> oldByCase; // the record's names by their case-folded form
    int pass = 1;
    qint64 done = 0;
    qint64 total = 0;

    QString path(int side, const QString& rel) const { return rel.isEmpty() ? root[side] : platform::child(root[side], rel); }

    // One item visited; false once the run is to stop.
    bool stepped()
    {
        ++done;
        if (!report.cancelled && step && !step(pass, done, std::max(total, done)))
            report.cancelled = true;
        return !report.cancelled;
    }

    void fail(const QString& path, const QString& reason) { report.failed << path + QStringLiteral(": ") + reason; }

    // The marks as the run found them, and their notes.
    void readMarks()
    {
        for (int side = 0; side < 2; ++side) {
            mark[side] = readMark(root[side]);
            notes[side] = mark[side] ? mark[side]->notes : TimeNotes();
        }
    }

    // An item on one side as the run judges it: for a copy whose disk kept
    // no time, its original's time, while it is still that copy.
    State stateAt(int side, const QString& rel) const
    {
        State s = stateOf(path(side, rel));
        if (const auto it = notes[side].constFind(rel); it != notes[side].cend() && stillThatCopy(side, rel, *it, s)) {
            s.modified = it->original;
            s.noted = true;
        }
        return s;
    }

    // Whether the item is still the copy its note was made of: it shows
    // the size and time noted, and holds the bytes noted (sumOf), since a
    // change within the disk's time step shows them too.
    bool stillThatCopy(int side, const QString& rel, const TimeNote& note, const State& s) const
    {
        return showsAsNoted(note, s) && sumOf(side, rel) == note.sum;
    }

    // A copy's note, kept with the sum of the bytes it holds now.
    void addNote(int side, const QString& rel, qint64 original)
    {
        forget(side, rel);
        const State shown = stateOf(path(side, rel));
        const QString sum = sumOf(side, rel);
        if (!sum.isEmpty())
            notes[side].insert(rel, TimeNote{shown.size, shown.modified, original, sum});
    }

    void dropNote(int side, const QString& rel)
    {
        notes[side].remove(rel);
        forget(side, rel);
    }

    // What the run knew of an item's bytes goes once it writes the item.
    void forget(int side, const QString& rel) { sums[side].remove(rel); }

    // The sum of a file's bytes (a link's: its text) as they are now, read
    // once a run while the item shows the same size and time; "" for
    // anything else.
    QString sumOf(int side, const QString& rel) const
    {
        const State s = stateOf(path(side, rel));
        if (!fileLike(s.kind))
            return QString();
        if (const auto it = sums[side].constFind(rel); it != sums[side].cend() && sameState(it->first, s))
            return it->second;
        const QString sum = contentSum(path(side, rel), s.kind);
        sums[side].insert(rel, {s, sum});
        return sum;
    }

    // Whether an item on one side is as the record has it: its kind, size
    // and time and, where the record keeps a sum of its bytes, those bytes.
    bool unchanged(int side, const QString& rel, const State& cur, const State& was) const
    {
        return sameState(cur, was) && (was.sum.isEmpty() || cur.kind != ItemKind::File || sumOf(side, rel) == was.sum);
    }

    // An item's state as the record keeps it: a file on a disk whose times
    // are coarser than a millisecond with the sum of its bytes, so that a
    // version of the same size written within the disk's time step is seen
    // (on a disk with finer times such a change shows another time).
    State recorded(int side, const QString& rel, State s)
    {
        if (s.kind == ItemKind::File) {
            if (!exactTimes[side])
                exactTimes[side] = platform::keepsExactTimes(root[side]);
            if (!*exactTimes[side])
                s.sum = sumOf(side, rel);
        }
        return s;
    }

    // The notes a folder's mark keeps: those whose copy is still there as
    // it was noted.
    TimeNotes notesKept(int side) const
    {
        TimeNotes kept;
        for (auto it = notes[side].cbegin(); it != notes[side].cend(); ++it)
            if (stillThatCopy(side, it.key(), *it, stateOf(path(side, it.key()))))
                kept.insert(it.key(), *it);
        return kept;
    }

    // Whether the time of a side's file or link may be false: its disk
    // keeps no time and no true one is noted, so it may show when it was
    // copied there rather than when it was changed (not earlier, though:
    // such a time only ever loses rightly).
    bool timeUnsure(const Item& it, int side)
    {
        if (!fileLike(it.cur[side].kind) || it.cur[side].noted)
            return false;
        if (!keepsTimes[side])
            keepsTimes[side] = platform::keepsTimes(root[side]);
        return !*keepsTimes[side];
    }

    // Both sides hold the same bytes: settled. A side whose disk keeps no
    // time and that shows a later time than the other, with no note of its
    // own, holds a copy that shows when it was made there (by a run stopped
    // before its folder's mark took the note, or a copy made by hand): the
    // other side's time is noted for it, as for a copy this run made, so
    // that a later edit elsewhere is not taken for an older one.
    void settleSame(const Item& it)
    {
        for (int side = 0; side < 2; ++side)
            if (it.cur[1 - side].modified < it.cur[side].modified && timeUnsure(it, side))
                addNote(side, it.rel, it.cur[1 - side].modified);
        note(it.rel);
    }

    // The item is settled: the record takes both sides as they are now.
    void note(const QString& rel)
    {
        const Pair pair{recorded(0, rel, stateAt(0, rel)), recorded(1, rel, stateAt(1, rel))};
        if (pair[0].kind == ItemKind::Missing && pair[1].kind == ItemKind::Missing)
            now.remove(rel);
        else
            now.insert(rel, pair);
    }

    // The item (and what it holds) was left as it was: the record keeps
    // what it said of it, so that the next run sees the same change again.
    void keepOld(const QString& rel)
    {
        if (!trusted)
            return;
        if (const auto it = old.constFind(rel); it != old.cend())
            now.insert(rel, it.value());
        const QString below = rel + u'/';
        for (auto it = old.lowerBound(below); it != old.cend() && it.key().startsWith(below); ++it)
            now.insert(it.key(), it.value());
    }

    // What a stopped run left in a folder. A file or a link is a copy in
    // the making, whose original is still in its place: removed. An item set
    // aside (alone in a hidden folder) whose place is empty, where the last
    // run left an item of its name, was stopped between the two renames of
    // a replacement on a disk without hard links (a synchronisation's or a
    // restore's): it goes back to its place, and the user is told. One whose place holds its replacement was on its
    // way to the Trash and goes there under its own name, unless it is a
    // second name of the very file standing at its place; any other folder
    // in the making (an old folder that a replacement had already exchanged
    // with its new one, or a copy cut short) goes to the Trash whole.
    void clearLeftovers(int side, const QString& rel)
    {
        const QString folder = path(side, rel);
        for (const QString& name : platform::folderEntries(folder)) {
            if (!platform::isHiddenName(name, kMakingKind))
                continue;
            const QString item = platform::child(folder, name);
            if (platform::itemInfo(item).kind != ItemKind::Folder) {
                QFile::remove(item);
                continue;
            }
            const QStringList inside = platform::folderEntries(item);
            if (inside.size() == 1) {
                const QString kept = platform::child(item, inside.first());
                const QString standing = platform::child(folder, inside.first());
                if (platform::itemInfo(standing).kind == ItemKind::Missing && setAsideFrom(side, rel, kept)) {
                    if (!platform::renameItem(kept, standing)) {
                        fail(kept, QStringLiteral("set aside by a stopped restore or synchronization; it could not "
                                                  "be put back in its place"));
                        continue;
                    }
                    forget(side, join(rel, inside.first()));
                    report.putBack << join(rel, inside.first());
                } else if (platform::itemInfo(kept).kind == ItemKind::File && platform::sameItem(kept, standing))
                    QFile::remove(kept);
                else
                    trashLeftover(kept, join(rel, inside.first()),
                                  platform::child(folder, versionName(inside.first(), side)));
            } else if (!inside.isEmpty()) {
                trashLeftover(item, join(rel, name), QString());
                continue;
            }
            QDir().rmdir(item);
        }
    }

    // Whether an item alone in a hidden folder was set aside from rel's
    // folder: the last run left an item of its name and kind there. An old
    // folder that a replacement exchanged with its new one also waits alone
    // in such a folder, and holds what that folder held.
    bool setAsideFrom(int side, const QString& rel, const QString& kept) const
    {
        const State was = old.value(join(rel, QFileInfo(kept).fileName()))[side];
        const ItemKind kind = platform::itemInfo(kept).kind;
        return was.kind != ItemKind::Missing && (was.kind == kind || (fileLike(was.kind) && fileLike(kind)));
    }

    // The names of a folder on one side that the run settles, once what a
    // stopped run left there is cleared.
    QStringList namesIn(int side, const QString& rel)
    {
        clearLeftovers(side, rel);
        return entries(path(side, rel));
    }

    // Into the Trash, recorded there at shownAs when given (the place a
    // version set aside stood for, rather than the hidden folder it waited
    // in).
    void trashLeftover(const QString& item, const QString& shown, const QString& shownAs)
    {
        QString why;
        if (!platform::moveToTrash(item, shownAs, &why)) {
            fail(item, QStringLiteral("left by a stopped synchronization; it could not be moved to the Trash (%1)")
                           .arg(why));
            return;
        }
        ++report.trashed;
        report.leftovers << shown;
    }

    // Whether every item at and below rel on one side is as the record has
    // it, and nothing has been added there.
    bool unchangedBelow(int side, const QString& rel)
    {
        qint64 found = 0;
        bool same = true;
        std::function<void(const QString&)> walk = [&](const QString& folderRel) {
            for (const QString& name : entries(path(side, folderRel))) {
                if (!same)
                    return;
                const QString r = join(folderRel, name);
                const State s = stateAt(side, r);
                ++found;
                if (!old.contains(r) || !unchanged(side, r, s, old.value(r)[side])) {
                    same = false;
                    return;
                }
                if (s.kind == ItemKind::Folder)
                    walk(r);
            }
        };
        walk(rel);
        if (!same)
            return false;
        qint64 recorded = 0;
        const QString below = rel + u'/';
        for (auto it = old.lowerBound(below); it != old.cend() && it.key().startsWith(below); ++it)
            recorded += it.value()[side].kind != ItemKind::Missing;
        return recorded == found;
    }

    // A name of other letter case stands where the item goes, on a disk
    // that does not tell the two apart: the item stays, and is told.
    bool blockedAt(const Item& it, int side)
    {
        if (!it.blocked[side])
            return false;
        fail(path(side, it.rel), QStringLiteral("an item whose name differs only in letter case is in its place, and "
                                                "this disk does not tell the two names apart"));
        keepOld(it.rel);
        return true;
    }

    // A rename of letter case on the other side since the last run (the
    // item's new name there, the old one gone) is carried as a rename of
    // the item itself on this side, before anything looks for the new name
    // here: a disk that does not tell letter case apart answers that name
    // with the old item, and through FUSE goes on answering it for a while
    // after the old item has moved away, so a new copy could not take its
    // place in the same run. rel is the new name when side lacks it, the
    // old name when the other side lacks it.
    bool renamedInCase(const QString& rel, int side)
    {
        if (!trusted)
            return false;
        const qsizetype cut = rel.lastIndexOf(u'/');
        const QString parent = cut < 0 ? QString() : rel.left(cut);
        const bool isNew = !old.contains(rel);
        if (isNew) {
            // The record names the old one: a case twin of the new name.
            if (!oldByCase) {
                oldByCase.emplace();
                for (auto it = old.cbegin(); it != old.cend(); ++it)
                    oldByCase->insert(it.key().toCaseFolded(), it.key());
            }
            if (!oldByCase->contains(rel.toCaseFolded()))
                return false;
        }
        const QString name = rel.mid(cut + 1);
        const QStringList here = entries(path(side, parent));
        const QStringList there = entries(path(1 - side, parent));
        for (const QString& other : isNew ? here : there) {
            if (other == name || !platform::sameText(other, name) || (isNew ? there : here).contains(other))
                continue;
            const QString otherRel = join(parent, other);
            return isNew ? renameInCase(side, otherRel, rel) : !old.contains(otherRel) && renameInCase(side, rel, otherRel);
        }
        return false;
    }

    // The item at `from` on one side, which both sides held at the last run,
    // takes the name `to` (of other letter case) that the other side gave
    // it, whatever this side changed in it since; the record's entries
    // follow it, so what either side changed besides is then carried (or
    // kept as the newer) as any change is: both sides end with one item of
    // the new name and the newest content.
    // Two renames, through a hidden folder beside it: a disk that does not
    // tell letter case apart may take a direct one for no change at all.
    // Stopped between them, the next run puts the item back at its old
    // name, as anything set aside.
    bool renameInCase(int side, const QString& from, const QString& to)
    {
        const auto was = old.constFind(from);
        if (was == old.cend() || old.contains(to) || was.value()[1 - side].kind == ItemKind::Missing)
            return false;
        const QString aside = platform::hiddenName(QFileInfo(path(side, from)).path(), kMakingKind);
        if (!QDir().mkdir(aside))
            return false;
        const QString kept = platform::child(aside, QFileInfo(from).fileName());
        if (!platform::renameItem(path(side, from), kept)) {
            QDir().rmdir(aside);
            return false;
        }
        if (!platform::renameItem(kept, path(side, to))) {
            if (platform::renameItem(kept, path(side, from)))
                QDir().rmdir(aside);
            return false;
        }
        QDir().rmdir(aside);
        const auto moved = [&](const QString& key) {
            return key == from || key.startsWith(from + u'/') ? std::optional<QString>(to + key.mid(from.size()))
                                                              : std::nullopt;
        };
        Entries entries;
        for (auto it = old.lowerBound(from); it != old.end() && it.key().startsWith(from);) {
            if (const auto key = moved(it.key())) {
                entries.insert(*key, it.value());
                it = old.erase(it);
            } else {
                ++it;
            }
        }
        old.insert(entries);
        oldByCase.reset();
        TimeNotes noted;
        for (auto it = notes[side].begin(); it != notes[side].end();) {
            if (const auto key = moved(it.key())) {
                noted.insert(*key, *it);
                it = notes[side].erase(it);
            } else {
                ++it;
            }
        }
        notes[side].insert(noted);
        sums[side].clear();
        now.remove(from);
        settledByCase.insert(from);
        movedInCase.insert(to);
        return true;
    }

    // The folders up to the item's own on one side, made where missing (an
    // item kept from a folder that the other side removed).
    bool makeParents(int side, const QString& rel)
    {
        const qsizetype cut = rel.lastIndexOf(u'/');
        return cut < 0 || QDir().mkpath(path(side, rel.left(cut)));
    }

    bool sameBytes(const Item& it)
    {
        if (it.cur[0].kind != it.cur[1].kind)
            return false;
        if (it.cur[0].kind == ItemKind::Link)
            return platform::linkText(path(0, it.rel)) == platform::linkText(path(1, it.rel));
        return it.cur[0].kind == ItemKind::File && it.cur[0].size == it.cur[1].size &&
               platform::sameContent(path(0, it.rel), path(1, it.rel));
    }

    // The file or link of side `from` put at the other side's place; what
    // stood there goes to the Trash (or, with trash false, for a version
    // wholly kept in the copy, is replaced in one step).
    bool copyOver(const Item& it, int from, bool trash = true)
    {
        const int to = 1 - from;
        if (blockedAt(it, to))
            return false;
        if (fileLike(it.cur[to].kind) && sameBytes(it)) {
            settleSame(it);
            return true;
        }
        const QString source = path(from, it.rel);
        const QString target = path(to, it.rel);
        // A copy of a noted one takes its original's time, not the false
        // one its disk shows.
        const std::optional<qint64> time =
            it.cur[from].noted ? std::optional<qint64>(it.cur[from].modified) : std::nullopt;
        QString error;
        bool placed = false;
        bool timeKept = true;
        if (!makeParents(to, it.rel)) {
            error = QStringLiteral("its folder could not be made");
        } else if (!trash && fileLike(it.cur[to].kind)) {
            placed = platform::copyItemReplacing(source, target, &error, platform::FileTime::Kept, &timeKept, time);
        } else {
            const platform::Replacement r = platform::copySendingOldToTrash(
                source, target, platform::FileTime::Kept, versionName(it.rel, to), time);
            placed = r.placed;
            timeKept = r.timeKept;
            error = r.trashFailed ? QStringLiteral("the item it would replace could not be moved to the Trash (%1), "
                                                   "so it was left as it was")
                                        .arg(r.error)
                                  : r.error;
            report.trashed += placed && it.cur[to].kind != ItemKind::Missing;
        }
        if (!placed) {
            fail(target, error);
            keepOld(it.rel);
            return false;
        }
        ++report.copied;
        dropNote(to, it.rel);
        if (!timeKept) {
            report.untimed << Displaced{it.rel, to + 1};
            addNote(to, it.rel, it.cur[from].modified);
        }
        note(it.rel);
        return true;
    }

    // The other side's file goes to the Trash, and an empty folder takes its
    // place, to receive what the folder of side `from` holds. Stopped in
    // between, the next run finds the name free on that side and brings the
    // folder over; the file is in the Trash.
    bool folderOverFile(const Item& it, int from)
    {
        const int to = 1 - from;
        const QString target = path(to, it.rel);
        QString why;
        if (!platform::movedToTrash(target, platform::child(QFileInfo(target).path(), versionName(it.rel, to)), &why)) {
            fail(target, QStringLiteral("a folder is to take its place, but it could not be moved to the Trash (%1)")
                             .arg(why));
            keepOld(it.rel);
            return false;
        }
        ++report.trashed;
        if (!QDir().mkdir(target)) {
            fail(target, QStringLiteral("the folder could not be made"));
            keepOld(it.rel);
            return false;
        }
        return true;
    }

    bool makeFolder(const Item& it, int side)
    {
        if (blockedAt(it, side))
            return false;
        if (!makeParents(side, it.rel) || !QDir().mkdir(path(side, it.rel))) {
            fail(path(side, it.rel), QStringLiteral("the folder could not be made"));
            keepOld(it.rel);
            return false;
        }
        return true;
    }

    // The item of side `from` brought to the other side, where nothing (or
    // a file, for a folder) stands: a folder with everything in it.
    void bringOver(const Item& it, int from, bool useRecord)
    {
        if (!fileLike(it.cur[from].kind)) {
            const bool made = it.cur[1 - from].kind == ItemKind::Missing ? makeFolder(it, 1 - from)
                                                                        : folderOverFile(it, from);
            if (made) {
                settleFolder(it.rel, useRecord);
                platform::setModified(path(1 - from, it.rel), it.cur[from].modified);
            }
            return;
        }
        copyOver(it, from);
    }

    // Removed (or renamed away) on the other side since the last run, and
    // not changed on this one: into the Trash.
    void removeItem(const Item& it, int side)
    {
        const QString target = path(side, it.rel);
        QString why;
        if (!platform::movedToTrash(target, QString(), &why)) {
            fail(target, QStringLiteral("removed in the other folder, but it could not be moved to the Trash (%1)")
                             .arg(why));
            keepOld(it.rel);
            return;
        }
        ++report.trashed;
        report.removed << Displaced{it.rel, side + 1};
        now.remove(it.rel);
    }

    // A folder removed on the other side: whole into the Trash when nothing
    // in it changed since; else item by item, so that what changed is kept
    // (and goes back to the other side).
    void removeFolder(const Item& it, int side)
    {
        if (unchangedBelow(side, it.rel)) {
            removeItem(it, side);
            return;
        }
        settleFolder(it.rel, true);
        const bool other = platform::itemInfo(path(1 - side, it.rel)).kind != ItemKind::Missing;
        if (!other && entries(path(side, it.rel)).isEmpty())
            QDir().rmdir(path(side, it.rel));
        // A folder that stays on this side only (something in it could not
        // go) is recorded as before, so that the next run removes it again
        // rather than copy it back.
        if (!other && platform::itemInfo(path(side, it.rel)).kind != ItemKind::Missing)
            keepOld(it.rel);
        else
            note(it.rel);
    }

    // The client list changed on both sides (or differs, without a record):
    // the newer list with the other's clients added, on both sides. The
    // other list goes to the Trash only when it held details of a client
    // that the newer list overrules.
    void mergeClients(Item it, int newer, QList<Displaced>& named)
    {
        const int older = 1 - newer;
        platform::TextReader newerText(path(newer, it.rel));
        platform::TextReader olderText(path(older, it.rel));
        if (!newerText.ok() || !olderText.ok()) {
            if (copyOver(it, newer))
                named << Displaced{it.rel, older + 1};
            return;
        }
        const PrefsModule::ClientListMerge merge = PrefsModule::mergeClientLists(
            platform::splitLines(newerText.readAll()), platform::splitLines(olderText.readAll()));
        QString error;
        bool changed = false;
        if (!platform::writeLinesIfChanged(path(newer, it.rel), merge.lines, &error, &changed)) {
            fail(path(newer, it.rel), error);
            keepOld(it.rel);
            return;
        }
        if (changed) {
            forget(newer, it.rel);
            it.cur[newer] = stateAt(newer, it.rel);
        }
        if (!copyOver(it, newer, merge.dropped))
            return;
        if (merge.dropped)
            named << Displaced{it.rel, older + 1};
        if (merge.added)
            report.mergedLists << it.rel;
    }

    bool isClientList(const Item& it) const
    {
        return it.rel == PrefsModule::kClientFileName && it.cur[0].kind == ItemKind::File &&
               it.cur[1].kind == ItemKind::File;
    }

    // The side whose item changed last, to the millisecond (Folder 2 on
    // equal times), for two items that both changed since the last run.
    static int changedLast(const Item& it) { return it.cur[0].modified > it.cur[1].modified ? 0 : 1; }

    // Two items of one name that both differ from what the record says, or
    // that differ without a record: the newer stays on both sides, the
    // other goes to the Trash and is named. When the time that chose the
    // newer may be false, that is told too.
    void keepNewer(const Item& it, int newer, QList<Displaced>& named)
    {
        const qsizetype told = named.size();
        replaceOlder(it, newer, named);
        if (named.size() > told && timeUnsure(it, newer))
            report.unsureTime << Displaced{it.rel, newer + 1};
    }

    void replaceOlder(const Item& it, int newer, QList<Displaced>& named)
    {
        if (fileLike(it.cur[0].kind) && fileLike(it.cur[1].kind)) {
            if (sameBytes(it)) {
                settleSame(it);
                return;
            }
            if (isClientList(it)) {
                mergeClients(it, newer, named);
                return;
            }
        }
        const int before = report.failed.size();
        if (fileLike(it.cur[newer].kind))
            copyOver(it, newer);
        else
            bringOver(it, newer, false);
        if (report.failed.size() == before)
            named << Displaced{it.rel, 2 - newer};
    }

    // Without a record: an item one side lacks goes there, and of two that
    // differ the newer wins (Folder 2 on equal times).
    void settleByTime(const Item& it)
    {
        for (int side = 0; side < 2; ++side)
            if (it.cur[1 - side].kind == ItemKind::Missing) {
                bringOver(it, side, false);
                return;
            }
        keepNewer(it, seconds(it.cur[0].modified) > seconds(it.cur[1].modified) ? 0 : 1, report.differed);
    }

    // Changed on side `from` only: the change goes to the other side.
    void carry(const Item& it, int from)
    {
        const int to = 1 - from;
        if (it.cur[from].kind == ItemKind::Missing) {
            if (renamedInCase(it.rel, to))
                return;
            if (it.cur[to].kind == ItemKind::Folder)
                removeFolder(it, to);
            else
                removeItem(it, to);
        } else if (it.cur[to].kind == ItemKind::Folder && !unchangedBelow(to, it.rel)) {
            // A file in place of a folder in which something changed.
            keepNewer(it, changedLast(it), report.bothChanged);
        } else if (fileLike(it.cur[from].kind)) {
            copyOver(it, from);
        } else {
            // A new folder; one in place of a file brings all it holds.
            bringOver(it, from, it.cur[to].kind == ItemKind::Missing);
        }
    }

    // Changed on both sides since the last run.
    void settleBoth(const Item& it)
    {
        for (int side = 0; side < 2; ++side)
            if (it.cur[1 - side].kind == ItemKind::Missing) {
                // Renamed in letter case on the other side: renamed here
                // too, and this side's change then crosses under the new
                // name as any change does.
                if (renamedInCase(it.rel, side))
                    return;
                // Removed on one side, changed on the other: kept, and
                // named so only where it was.
                const qsizetype failed = report.failed.size();
                bringOver(it, side, true);
                if (report.failed.size() == failed)
                    report.keptChanged << it.rel;
                return;
            }
        keepNewer(it, changedLast(it), report.bothChanged);
    }

    void settle(const QString& rel, const bool in[2], bool useRecord)
    {
        if (settledByCase.contains(rel))
            return;
        Item it;
        it.rel = rel;
        for (int side = 0; side < 2; ++side) {
            if (in[side] || movedInCase.contains(rel) || (in[1 - side] && !old.contains(rel) && renamedInCase(rel, side)))
                it.cur[side] = stateAt(side, rel);
            else
                it.blocked[side] = platform::itemInfo(path(side, rel)).kind != ItemKind::Missing;
        }
        if (it.cur[0].kind == ItemKind::Missing && it.cur[1].kind == ItemKind::Missing)
            return;
        for (int side = 0; side < 2; ++side)
            if (it.cur[side].kind == ItemKind::Other) {
                fail(path(side, rel), QStringLiteral("not a file"));
                keepOld(rel);
                return;
            }
        if (it.cur[0].kind == ItemKind::Folder && it.cur[1].kind == ItemKind::Folder) {
            settleFolder(rel, useRecord);
            return;
        }
        if (!useRecord || !trusted) {
            settleByTime(it);
            return;
        }
        const Pair was = old.value(rel);
        const bool changed[2] = {!unchanged(0, rel, it.cur[0], was[0]), !unchanged(1, rel, it.cur[1], was[1])};
        // An item changed on one side to one older than the record has it:
        // an older copy put in its place, or an edit on a computer whose
        // clock is behind the other's. The change is carried, as any
        // other, but never silently: the version it replaces goes to the
        // Trash and is named.
        if (changed[0] != changed[1] && fileLike(it.cur[0].kind) && fileLike(it.cur[1].kind)) {
            const int side = changed[0] ? 0 : 1;
            if (fileLike(was[side].kind) && it.cur[side].modified < was[side].modified) {
                if (sameBytes(it))
                    settleSame(it);
                else if (copyOver(it, side))
                    report.wentBack << Displaced{rel, 2 - side};
                return;
            }
        }
        if (changed[0] && changed[1])
            settleBoth(it);
        else if (changed[0] || changed[1])
            carry(it, changed[0] ? 0 : 1);
        else if (it.cur[0].kind == it.cur[1].kind)
            now.insert(rel, Pair{recorded(0, rel, it.cur[0]), recorded(1, rel, it.cur[1])}); // as both were at the last run
        else
            settleByTime(it); // left unsettled by the last run
    }

    // A folder both sides hold (or have just made): every name either holds.
    void settleFolder(const QString& rel, bool useRecord)
    {
        if (!rel.isEmpty())
            note(rel);
        QSet<QString> held[2];
        QStringList names;
        for (int side = 0; side < 2; ++side) {
            for (const QString& name : namesIn(side, rel)) {
                held[side].insert(name);
                names << name;
            }
        }
        names.sort();
        names.removeDuplicates();
        for (const QString& name : names) {
            if (report.cancelled)
                return;
            const bool in[2] = {held[0].contains(name), held[1].contains(name)};
            settle(join(rel, name), in, useRecord);
            if (!stepped())
                return;
        }
    }

    // ---- which record is the pair's

    // The pair's record among this computer's (those in the folder of
    // `here`, the place of the record of the two folders' present paths),
    // turned to Folder 1 and Folder 2. A pair is what its mark proves: a
    // record that names a mark both folders hold as a file of their own is
    // the pair's whatever paths it names, unless the folders it names still
    // stand there holding that mark (then these are copies of them, a pair
    // of their own). Of several (a run that moved the record stopped before
    // the earlier one went), the one of the most runs is the pair's and the
    // others are superseded: they and their marks go once this run's record
    // is written, so a record whose pair has run under other paths since is
    // never believed again. Else the record at `here`, to be doubted as
    // ever; and where there is none but both folders hold one mark of a
    // pair, the run tells that removals and renames could not be carried.
    struct Found {
        std::optional<Record> record;
        QString problem;        // why no record can be used ("" at a pair's first run)
        QStringList superseded; // files of the pair's earlier records, the one found included
        QStringList tokens;     // their marks
    };
    Found findRecord(const QString& here) const
    {
        Found found;
        struct Candidate {
            QString file;
            RecordHead head; // turned to Folder 1 and Folder 2
            bool swapped = false;
            qint64 runs = 0;
        };
        std::vector<Candidate> candidates;
        QString elsewhere; // why a record of a mark both hold is another pair's
        const QStringList common = commonPairMarks();
        const QString folder = QFileInfo(here).path();
        QStringList files;
        for (const QString& name : platform::folderEntries(folder))
            if (name.startsWith(QLatin1String("Folders ")) &&
                platform::itemInfo(platform::child(folder, name)).kind == ItemKind::File)
                files << platform::child(folder, name);
        for (const QString& file : files) {
            const std::optional<Record> head = readRecord(file, true).record;
            if (!head)
                continue;
            std::array<std::optional<Mark>, 2> was{markFromText(head->head.identity[0]),
                                                   markFromText(head->head.identity[1])};
            if (!was[0] || !was[1] || !isPairMark(was[0]->token) || !isPairMark(was[1]->token) ||
                !common.contains(was[0]->token) || !common.contains(was[1]->token))
                continue;
            const std::optional<bool> swapped = sidesOf(head->head, was);
            if (!swapped) {
                elsewhere = QStringLiteral("this computer's record of it (%1) cannot tell which folder was which")
                                .arg(QDir::toNativeSeparators(file));
                continue;
            }
            const RecordHead turnedHead = *swapped ? turned(*head).head : head->head;
            if (!holdsPairMark(root[0], was[*swapped ? 1 : 0]->token) ||
                !holdsPairMark(root[1], was[*swapped ? 0 : 1]->token))
                continue;
            if (const QString copied = copiedFrom(turnedHead); !copied.isEmpty()) {
                elsewhere = copied;
                continue;
            }
            candidates.push_back({file, turnedHead, *swapped, was[0]->runs + was[1]->runs});
        }
        const auto newest = std::max_element(candidates.cbegin(), candidates.cend(), [&](const Candidate& a, const Candidate& b) {
            return a.runs != b.runs ? a.runs < b.runs : (a.file == here) < (b.file == here);
        });
        if (newest != candidates.cend()) {
            for (const Candidate& c : candidates) {
                found.superseded << c.file;
                if (&c != &*newest)
                    for (int side = 0; side < 2; ++side)
                        found.tokens << markFromText(c.head.identity[side])->token;
            }
            RecordRead read = readRecord(newest->file);
            found.problem = read.problem;
            if (read.record)
                found.record = newest->swapped ? turned(*read.record) : *read.record;
            return found;
        }
        // None proven by a mark: the record of the two paths, as it is.
        RecordRead read = readRecord(here);
        found.problem = read.problem;
        if (read.record) {
            const RecordHead& head = read.record->head;
            if (head.folder[0] == root[0] && head.folder[1] == root[1])
                found.record = std::move(read.record);
            else if (head.folder[0] == root[1] && head.folder[1] == root[0])
                found.record = turned(*read.record);
            else
                found.problem = QStringLiteral("the record of their last synchronization (%1) is damaged")
                                    .arg(QDir::toNativeSeparators(here));
            return found;
        }
        if (found.problem.isEmpty() && !common.isEmpty())
            found.problem = QStringLiteral("both folders hold the mark that an earlier synchronization left in them "
                                           "(\"%1\"), but %2")
                                .arg(common.first(), elsewhere.isEmpty()
                                                         ? QStringLiteral("no record of it kept on this computer can be used")
                                                         : elsewhere);
        return found;
    }

    // The names of pairs' marks that both folders hold (in any form).
    QStringList commonPairMarks() const
    {
        QStringList common;
        const QStringList there = platform::folderEntries(root[1]);
        for (const QString& name : platform::folderEntries(root[0]))
            if (isPairMark(name) && there.contains(name))
                common << name;
        return common;
    }

    // Whether a record's first folder is Folder 2: told by a path the
    // record names for one of the folders (a folder that stands where it
    // stood), else by the identities of the two folders' own marks where
    // the record names two different ones. Nothing where neither tells.
    std::optional<bool> sidesOf(const RecordHead& head, const std::array<std::optional<Mark>, 2>& was) const
    {
        for (int i = 0; i < 2; ++i)
            for (int side = 0; side < 2; ++side)
                if (head.folder[i] == root[side])
                    return i != side;
        if (!was[0] || !was[1] || was[0]->id == was[1]->id)
            return std::nullopt;
        const auto idAt = [&](int side) { return mark[side] ? mark[side]->id : QString(); };
        const bool straight = idAt(0) == was[0]->id || idAt(1) == was[1]->id;
        const bool crossed = idAt(0) == was[1]->id || idAt(1) == was[0]->id;
        if (straight == crossed)
            return std::nullopt;
        return crossed;
    }

    // Where a record found by its mark names other places for the folders
    // than they stand at now, and every folder at such a place still holds
    // that mark: the pair still stands there, and these folders are copies
    // of its folders. Why, or "" when the pair has moved (a stick mounted
    // at another path, a data folder moved) and the record is this pair's.
    QString copiedFrom(const RecordHead& head) const
    {
        QString copied;
        for (int side = 0; side < 2; ++side) {
            const QString& was = head.folder[side];
            if (was == root[side] || platform::sameItem(was, root[side]))
                continue;
            if (!holdsPairMark(was, markFromText(head.identity[side])->token))
                return QString();
            if (copied.isEmpty())
                copied = QStringLiteral("this computer's record of it names the folder at %1 for Folder %2, "
                                        "which still holds that mark: Folder %2 is a copy of it")
                             .arg(QDir::toNativeSeparators(was))
                             .arg(side + 1);
        }
        return copied;
    }

    // Why the record may not be believed, "" when it may: what was seen,
    // of which folder. Not when a folder lacks the mark that the pair's last
    // run left in it (a folder made anew at the same place, a disk of
    // another folder mounted there, or an earlier copy of it, made before
    // that run or restored from an image), nor when a side holds none of
    // the files recorded there: such a folder would otherwise have
    // everything removed on the other side. A record written before the
    // pairs' marks knows a folder by its mark's identity and runs, and one
    // written before marks by its number on its disk; where the folder
    // holds no mark and its disk cannot tell one folder from another, a
    // side that lacks at least half of its recorded files and holds none
    // of the others unchanged is taken for a new folder. Copying again is
    // the safe way when in doubt.
    QString doubt(const std::array<QString, 2>& identity)
    {
        for (int side = 0; side < 2; ++side) {
            const std::optional<Mark> was = markFromText(identity[side]);
            const std::optional<Mark>& is = mark[side];
            const QString now = was ? QString() : platform::itemIdentity(root[side]);
            const bool known = was || (!now.isEmpty() && !identity[side].isEmpty());
            if (was && isPairMark(was->token)) {
                if (!holdsPairMark(root[side], was->token))
                    return lacking(side, *was);
            } else if (was && !is) {
                return QStringLiteral("Folder %1 holds no mark of a synchronization, as a folder made anew or another "
                                      "folder at its place does")
                    .arg(side + 1);
            } else if (was && is->id != was->id) {
                return QStringLiteral("Folder %1 holds a mark other than the one it held then, as another folder at "
                                      "its place does, or this one copied without its hidden files and synchronized "
                                      "since")
                    .arg(side + 1);
            } else if (!was && known && now != identity[side]) {
                return QStringLiteral("Folder %1 is not the folder synchronized then: its disk knows it as another "
                                      "one, as a folder made anew or another folder at its place")
                    .arg(side + 1);
            } else if (was && is->runs < was->runs) {
                return QStringLiteral("Folder %1 is this folder as it was earlier: its mark counts fewer "
                                      "synchronizations than the last one of the two saw (a copy of it made "
                                      "earlier, or one restored from an image or a backup, stands at its place)")
                    .arg(side + 1);
            }
            qint64 recorded = 0;
            qint64 missing = 0;
            bool kept = false;
            for (auto it = old.cbegin(); it != old.cend(); ++it) {
                if (!fileLike(it.value()[side].kind))
                    continue;
                ++recorded;
                const State s = stateAt(side, it.key());
                kept = kept || sameState(s, it.value()[side]);
                missing += s.kind == ItemKind::Missing;
                if (kept)
                    break;
            }
            if (recorded > 0 && (missing == recorded || (!known && !kept && 2 * missing >= recorded)))
                return QStringLiteral("Folder %1 lacks most of the files it held then, as a folder made anew does")
                    .arg(side + 1);
        }
        return QString();
    }

    // What a folder that lacks the mark of the pair's last run was seen to
    // hold instead, and what that may mean: only a folder that holds its
    // own mark may be an earlier state of itself. What was seen is said as
    // seen: a folder copied without its hidden files holds no mark, or (once
    // synchronized with another folder since) a new one, as another folder
    // at its place would.
    QString lacking(int side, const Mark& was) const
    {
        bool pairMarks = false;
        for (const QString& name : platform::folderEntries(root[side]))
            pairMarks = pairMarks || platform::isHiddenName(name, kPairMarkKind);
        if (!mark[side] && !pairMarks)
            return QStringLiteral("Folder %1 holds no mark of any synchronization, as a folder made anew or emptied, "
                                  "one copied without its hidden files, or another folder at its place does")
                .arg(side + 1);
        const QString lacks =
            QStringLiteral("Folder %1 lacks the mark that the last synchronization of the two left in it (\"%2\")")
                .arg(side + 1)
                .arg(was.token);
        if (mark[side] && mark[side]->id == was.id)
            return lacks + QStringLiteral(", though it holds its own: it is this folder as it was before that "
                                          "synchronization (a copy of it made earlier, or one restored from an image "
                                          "or a backup, stands at its place), so the two may have changed apart since");
        return lacks + (mark[side] ? QStringLiteral(" and holds a mark other than the one it held then, as a folder "
                                                    "copied without its hidden files and synchronized since does, or "
                                                    "another folder at its place")
                                   : QStringLiteral(" and holds no readable mark of its own: another folder may stand at "
                                                    "its place"));
    }

    // Each folder's mark, one run further than both it and the record say
    // (a folder without one gets an identity of its own), and the mark of
    // the pair's run, a file named by a new token, in both folders: written
    // at the end of a run that was not stopped, before the record that
    // names them, and the record's earlier pair marks left until the
    // record is written (clearPairMarks). Whatever write a run stops at,
    // each folder still holds the mark the record names. Gives what the
    // record is to know each folder by: the marks written, with the token,
    // or, where they could not be, what the folder still holds.
    std::array<QString, 2> markFolders(const std::array<QString, 2>& identity)
    {
        std::array<Mark, 2> next;
        for (int side = 0; side < 2; ++side) {
            next[side] = mark[side] ? *mark[side] : Mark{QUuid::createUuid().toString(QUuid::WithoutBraces), 0, {}, {}};
            next[side].notes = notesKept(side);
            if (const std::optional<Mark> was = markFromText(identity[side]); was && was->id == next[side].id)
                next[side].runs = std::max(next[side].runs, was->runs);
            ++next[side].runs;
        }
        // A folder copied with its mark from the other one is given an
        // identity of its own, so that a record whose folders both moved
        // still tells which was which.
        if (next[1].id == next[0].id)
            next[1] = Mark{QUuid::createUuid().toString(QUuid::WithoutBraces), 1, {}, next[1].notes};
        const QString token = QFileInfo(platform::hiddenName(root[0], kPairMarkKind)).fileName();
        std::array<QString, 2> known;
        for (int side = 0; side < 2; ++side) {
            next[side].token = token;
            QString error;
            if (writeMark(root[side], next[side], &error) && writePairMark(root[side], token, &error)) {
                known[side] = markText(next[side]);
                if (const std::optional<Mark> was = markFromText(identity[side]); was && was->token != token)
                    earlier[side] << was->token;
                earlier[side] << superseded;
            } else {
                fail(path(side, kFolderMarkName), error);
                known[side] = identityOf(root[side], mark[side]);
            }
        }
        return known;
    }

    // Once the record names the new pair marks, the earlier ones of the
    // pair go (only a file of that name: nothing else is ever removed). One
    // that cannot be removed, or one a stop left, names no record and is
    // never believed again.
    void clearPairMarks()
    {
        for (int side = 0; side < 2; ++side)
            for (const QString& stale : std::as_const(earlier[side]))
                if (holdsPairMark(root[side], stale))
                    QFile::remove(platform::child(root[side], stale));
    }

    // A stopped run leaves each mark as it was but for its notes, so that
    // the true time of every copy it made travels with its folder.
    void keepNotes()
    {
        for (int side = 0; side < 2; ++side) {
            if (!mark[side])
                continue;
            Mark kept = *mark[side];
            kept.notes = notesKept(side);
            QString error;
            if (kept.notes != mark[side]->notes && !writeMark(root[side], kept, &error))
                fail(path(side, kFolderMarkName), error);
        }
    }
};

QString resolvedFolder(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    return info.isDir() ? info.canonicalFilePath() : QString();
}

QString displacedLine(const Displaced& d, const QString& how)
{
    return QStringLiteral("%1 (%2 Folder %3)").arg(d.path, how).arg(d.folder);
}

void addSection(QStringList& sections, const QString& heading, const QStringList& lines)
{
    if (!lines.isEmpty())
        sections << heading + u'\n' + lines.join(u'\n');
}

QStringList linesOf(const QList<Displaced>& items, const QString& how)
{
    QStringList lines;
    for (const Displaced& d : items)
        lines << displacedLine(d, how);
    return lines;
}

} // namespace

bool isProjectsFolderName(const QString& path)
{
    return platform::sameText(QFileInfo(QDir::cleanPath(path)).fileName(), kFolderName);
}

Check checkFolders(const QString& path1, const QString& path2)
{
    Check check;
    check.folder1 = resolvedFolder(path1);
    check.folder2 = resolvedFolder(path2);
    if (check.folder1.isEmpty())
        check.error = kFolder1MissingText;
    else if (check.folder2.isEmpty())
        check.error = kFolder2MissingText;
    else if (check.folder1 == check.folder2 || platform::sameItem(check.folder1, check.folder2))
        check.error = kSameFolderText;
    else if (!isProjectsFolderName(path1))
        check.error = kFolder1NameText;
    else if (!isProjectsFolderName(path2))
        check.error = kFolder2NameText;
    else if (fileManagerModule::isSameOrInside(check.folder1, check.folder2) ||
             fileManagerModule::isSameOrInside(check.folder2, check.folder1))
        check.error = kNestedText;
    return check;
}

QString recordFolder() { return platform::child(platform::applicationSupportFolder(), kRecordFolderName); }

QString recordPath(const QString& folder1, const QString& folder2)
{
    const std::array<QString, 2> order = recordOrder(folder1, folder2);
    const QByteArray hash =
        QCryptographicHash::hash((order[0] + u'\n' + order[1]).toUtf8(), QCryptographicHash::Sha256).toHex();
    return platform::child(recordFolder(), QStringLiteral("Folders ") + QString::fromLatin1(hash.left(24)));
}

Report synchronize(const QString& folder1, const QString& folder2, const Step& step)
{
    Report report;
    Run run(folder1, folder2, step, report);
    // A record that would lie inside one of the folders would itself be
    // synchronised: such a pair keeps none. Where its folder lies counts,
    // never where a link in the record's place leads: such a link is told
    // and replaced as any other unusable record.
    const QString record = recordPath(folder1, folder2);
    const QString recordIn = QFileInfo(record).path();
    const bool keepsRecord = !fileManagerModule::isSameOrInside(recordIn, folder1) &&
                             !fileManagerModule::isSameOrInside(recordIn, folder2);
    std::array<QString, 2> identity;
    run.readMarks();
    // Told as a record that cannot be used, at every run: the folder of the
    // records, or a link in its place, leads into one of the folders.
    if (!keepsRecord)
        report.notCarried =
            QStringLiteral("the folder of the records of synchronizations (%1) leads into Folder %2, where a record "
                           "would itself be synchronized, so none is kept there; make it a folder of its own "
                           "outside both folders")
                .arg(QDir::toNativeSeparators(recordIn))
                .arg(fileManagerModule::isSameOrInside(recordIn, folder1) ? 1 : 2);
    QStringList superseded;
    if (keepsRecord) {
        Run::Found found = run.findRecord(record);
        report.notCarried = found.problem;
        if (found.record) {
            run.old = std::move(found.record->entries);
            identity = found.record->head.identity;
            report.notCarried = run.doubt(identity);
            run.trusted = report.notCarried.isEmpty();
        }
        superseded = found.superseded;
        run.superseded = found.tokens;
    }

    QSet<QString> held[2];
    QStringList names[2];
    for (int side = 0; side < 2; ++side) {
        names[side] = run.namesIn(side, QString());
        held[side] = QSet<QString>(names[side].cbegin(), names[side].cend());
    }
    for (int pass = 1; pass <= 2 && !report.cancelled; ++pass) {
        const int side = pass - 1;
        run.pass = pass;
        run.done = 0;
        run.total = fileManagerModule::countItems(run.root[side]);
        for (const QString& name : names[side]) {
            if (pass == 2 && held[0].contains(name))
                continue; // settled in the first pass
            const bool in[2] = {held[0].contains(name), held[1].contains(name)};
            run.settle(name, in, true);
            if (!run.stepped())
                break;
        }
    }
    if (!keepsRecord)
        return report;
    if (report.cancelled) {
        run.keepNotes();
        return report;
    }
    QString error;
    if (writeRecord(record, folder1, folder2, run.markFolders(identity), run.now, &error)) {
        run.clearPairMarks();
        // The pair's earlier records go last: one left by a stop names a
        // mark gone, or fewer runs than this one.
        for (const QString& file : std::as_const(superseded))
            if (file != record && platform::itemInfo(file).kind == ItemKind::File)
                QFile::remove(file);
    } else
        report.failed << record + QStringLiteral(": ") + error;
    return report;
}

Told toldOf(const Report& report)
{
    Told told;
    QStringList sections;
    if (report.cancelled) {
        told.text = kStoppedText;
        sections << QStringLiteral("Every file copied up to then is complete. Synchronize again to finish.");
        if (!report.failed.isEmpty())
            sections << QStringLiteral("These items were left as they were:\n") + dataFolderCare::someOf(report.failed);
    } else if (!report.failed.isEmpty()) {
        told.text = kFailedText;
        sections << dataFolderCare::someOf(report.failed);
    } else {
        told.text = report.notCarried.isEmpty() ? kDoneText : kNotCarriedText;
    }
    if (!report.notCarried.isEmpty())
        sections << QStringLiteral("Removals and renames since the last synchronization could not be carried over: %1. "
                                   "Nothing was removed, and an item either folder lacked was copied into it, so "
                                   "anything removed or renamed since then is back under its old name. Once a "
                                   "synchronization of the two has ended, the next one carries removals and renames "
                                   "again: remove or rename again, in either folder, what should not be back.")
                        .arg(report.notCarried);
    addSection(sections,
               QStringLiteral("Changed in both folders since they were last synchronized; the newer version is kept "
                              "in both, the other one is in the Trash:"),
               linesOf(report.bothChanged, QStringLiteral("the version of")));
    addSection(sections,
               QStringLiteral("Different in the two folders, with no earlier synchronization of the two to tell "
                              "which one changed; the newer version is kept in both, the other one is in the Trash:"),
               linesOf(report.differed, QStringLiteral("the version of")));
    addSection(sections,
               QStringLiteral("Changed in one folder since the last synchronization to a version older than the "
                              "one synchronized then (an older copy put in its place, or a computer's clock behind); "
                              "it was carried to the other folder, and the version it replaced is in the Trash:"),
               linesOf(report.wentBack, QStringLiteral("the version of")));
    addSection(sections,
               QStringLiteral("Removed or renamed in one folder since the last synchronization, so moved to the "
                              "Trash from the other:"),
               linesOf(report.removed, QStringLiteral("from")));
    addSection(sections,
               QStringLiteral("Removed in one folder but changed in the other since the last synchronization, so "
                              "kept in both:"),
               report.keptChanged);
    addSection(sections, QStringLiteral("The clients of both folders were put together in:"), report.mergedLists);
    addSection(sections, QStringLiteral("Left by a synchronization that was stopped, now in the Trash:"),
               report.leftovers);
    addSection(sections,
               QStringLiteral("Set aside by a restore or a synchronization that was stopped, and put back in its "
                              "place:"),
               report.putBack);
    addSection(sections,
               QStringLiteral("Kept in both by a time that may be false: the disk of the folder named does not keep "
                              "the time a file was changed, so it may show when the file was copied there rather than "
                              "when it was changed. The other version is in the Trash:"),
               linesOf(report.unsureTime, QStringLiteral("in")));
    addSection(sections,
               QStringLiteral("Copied into a folder whose disk does not keep the time a file was changed, so the "
                              "copy shows the time of this synchronization; its original's time is kept with the "
                              "folder, and synchronizations decide by that until the copy is changed:"),
               linesOf(report.untimed, QStringLiteral("in")));
    told.detail = sections.join(QStringLiteral("\n\n"));
    return told;
}

} // namespace folderSync
