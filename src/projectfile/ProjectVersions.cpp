#include "projectfile/ProjectVersions.h"

#include "platform/Background.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "projectfile/ProjectHistory.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <mutex>

namespace projectfile {

namespace {

const QChar kTab = u'\t';
// The head's lines after the header, in their order.
const char* const kHeadNames[] = {"sum", "host", "how", "over", "key", "check", "lines"};
constexpr int kHeadLines = 1 + int(std::size(kHeadNames));
// How far back a way of versions is followed, and what a version file
// may hold: a damaged file never makes a reader loop or allocate without
// end.
constexpr int kMostSteps = 5000;
constexpr qsizetype kMostLines = 5'000'000;
// What the pruning read of each file's head, for the next one: the key it
// names, by the file's identity (a file made again in its place, or
// written again, is read again). Hidden, as the mark is: a copy that does
// not know it never takes it for a version.
const QString kIndexName = QStringLiteral(".keys");
const QString kIndexHeader = QStringLiteral("Hourvane version keys 1");
const QString kMarkName = QStringLiteral(".pruned");

// Keeping a version and pruning never interleave in this process: neither a
// version being written or touched nor the key one is kept against goes
// from under it (the pruning looks at a group's times again under this).
std::mutex& keeping()
{
    static std::mutex m;
    return m;
}

void touch(const QString& path) { platform::setModifiedNow(path); }

QString hostTag(const QString& host) { return platform::hexText(platform::bytesSum(host.toUtf8()).left(4)); }

QString fileName(const QString& host, const QString& shortForm) { return shortForm + u'-' + hostTag(host); }

QString pathOf(const QString& folder, const QString& host, const QString& shortForm)
{
    return platform::child(folder, fileName(host, shortForm));
}

bool isShortForm(const QString& text)
{
    return text.size() == 16 &&
           std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit() || (c >= u'a' && c <= u'f'); });
}

// Where each line of the key first stands in it.
QHash<QString, qsizetype> firstPlaces(const QStringList& key)
{
    QHash<QString, qsizetype> first;
    first.reserve(key.size());
    for (qsizetype i = key.size() - 1; i >= 0; --i)
        first.insert(key.at(i), i);
    return first;
}

// The lines against the key's: runs of lines the key holds in a row as
// "=place count", the others as "+line". A line that comes on after the
// last run is taken from there (a row added between two stays one line),
// else from where the key holds it first (first: firstPlaces of the key).
// Nothing once there would be more than most of them.
std::optional<QStringList> delta(const QStringList& key, const QHash<QString, qsizetype>& first,
                                 const QStringList& lines, qsizetype most)
{
    QStringList out;
    qsizetype runAt = 0, runLength = 0, after = 0;
    const auto flush = [&] {
        if (runLength > 0) {
            out << QStringLiteral("=%1 %2").arg(runAt).arg(runLength);
            after = runAt + runLength;
        }
        runLength = 0;
    };
    for (const QString& line : lines) {
        if (runLength > 0 && runAt + runLength < key.size() && key.at(runAt + runLength) == line) {
            ++runLength;
            continue;
        }
        flush();
        if (out.size() > most)
            return std::nullopt;
        if (after < key.size() && key.at(after) == line) {
            runAt = after;
            runLength = 1;
        } else if (const auto at = first.constFind(line); at != first.cend()) {
            runAt = *at;
            runLength = 1;
        } else {
            out << u'+' + line;
        }
    }
    flush();
    if (out.size() > most)
        return std::nullopt;
    return out;
}

// The head of a version file, read without reading the rest (a key may be
// large): nothing for a file that does not begin as one.
std::optional<VersionFile> readHead(const QString& path)
{
    QFile file;
    if (!platform::openFileForReading(file, path))
        return std::nullopt;
    QStringList lines;
    for (int i = 0; i < kHeadLines && !file.atEnd(); ++i) {
        QByteArray line = file.readLine(4096);
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        lines << QString::fromUtf8(line);
    }
    if (lines.size() < kHeadLines)
        return std::nullopt;
    return parseVersionFile(lines);
}

std::optional<QStringList> readLinesOf(const QString& folder, const QString& name, int depth = 0)
{
    const QString path = platform::child(folder, name);
    platform::TextReader reader(path);
    if (!reader.ok())
        return std::nullopt;
    const std::optional<VersionFile> file = parseVersionFile(platform::splitLines(reader.readAll()));
    if (!file)
        return std::nullopt;
    if (file->key.isEmpty())
        return versionText(*file, nullptr);
    // A key is kept whole: a version refers to no other.
    if (depth > 0 || !platform::isPlainFileName(file->key))
        return std::nullopt;
    const std::optional<QStringList> key = readLinesOf(folder, file->key, depth + 1);
    if (!key)
        return std::nullopt;
    return versionText(*file, &*key);
}

} // namespace

QString versionsFolder() { return platform::child(platform::applicationSupportFolder(), kVersionsFolderName); }

QString shortSum(const QByteArray& sum) { return platform::hexText(sum.left(8)); }

bool hasShortSum(const QByteArray& sum, const QString& shortForm)
{
    return !sum.isEmpty() && shortSum(sum) == shortForm;
}

namespace {

// versionFileLines, check being the sum of the lines' bytes; nothing where
// there would be more than most lines against the key. A whole version's
// lines come as one text where oneText is set (the same bytes written, a
// string less for every line).
std::optional<QStringList> fileLines(const VersionEntry& entry, const QStringList& lines, const QString& keyName,
                                     const QStringList* keyLines, const QByteArray& check,
                                     const QHash<QString, qsizetype>* first = nullptr,
                                     qsizetype most = std::numeric_limits<qsizetype>::max(), bool oneText = false)
{
    QStringList out{kVersionsHeader,
                    QStringLiteral("sum\t") + platform::hexText(entry.sum),
                    QStringLiteral("host\t") + escapedField(entry.host),
                    QStringLiteral("how\t") + (entry.written ? QStringLiteral("written") : QStringLiteral("read")),
                    QStringLiteral("over\t") + platform::hexText(entry.over),
                    QStringLiteral("key\t") + (keyLines ? keyName : QString()),
                    QStringLiteral("check\t") + platform::hexText(check),
                    QStringLiteral("lines\t") + QString::number(lines.size())};
    if (keyLines) {
        const std::optional<QStringList> against =
            delta(*keyLines, first ? *first : firstPlaces(*keyLines), lines, most);
        if (!against)
            return std::nullopt;
        out << *against;
    } else if (oneText && !lines.isEmpty()) {
        qsizetype size = 0;
        for (const QString& line : lines)
            size += line.size() + 2;
        QString text;
        text.reserve(size);
        for (const QString& line : lines) {
            if (!text.isEmpty())
                text += u'\n';
            text += u'+';
            text += line;
        }
        out << text;
    } else {
        out.reserve(out.size() + lines.size());
        for (const QString& line : lines)
            out << u'+' + line;
    }
    return out;
}

} // namespace

QStringList versionFileLines(const VersionEntry& entry, const QStringList& lines, const QString& keyName,
                             const QStringList* keyLines)
{
    return *fileLines(entry, lines, keyName, keyLines, platform::bytesSum(platform::linesBytes(lines)));
}

std::optional<VersionFile> parseVersionFile(const QStringList& lines)
{
    if (lines.size() < kHeadLines || lines.first() != kVersionsHeader)
        return std::nullopt;
    QStringList values;
    for (int i = 0; i < int(std::size(kHeadNames)); ++i) {
        const QString& line = lines.at(i + 1);
        const QString name = QString::fromLatin1(kHeadNames[i]);
        if (!line.startsWith(name + kTab))
            return std::nullopt;
        values << line.mid(name.size() + 1);
    }
    VersionFile f;
    const auto sum = platform::bytesOfHex(values[0]);
    const auto host = unescapedField(values[1]);
    const auto over = platform::bytesOfHex(values[3]);
    const auto check = platform::bytesOfHex(values[5]);
    bool counted = false;
    const qsizetype count = values[6].toLongLong(&counted);
    if (!sum || sum->isEmpty() || !host || !over || !check || check->isEmpty() || !counted || count < 0 ||
        count > kMostLines || (values[2] != QLatin1String("written") && values[2] != QLatin1String("read")))
        return std::nullopt;
    f.entry = {*sum, *host, values[2] == QLatin1String("written"), *over};
    f.key = values[4];
    f.check = *check;
    f.count = count;
    f.body = lines.mid(kHeadLines);
    return f;
}

std::optional<QStringList> versionText(const VersionFile& file, const QStringList* keyLines)
{
    if (!file.key.isEmpty() && !keyLines)
        return std::nullopt;
    QStringList out;
    out.reserve(std::min(file.count, qsizetype(file.body.size()) * 4));
    for (const QString& op : file.body) {
        if (op.startsWith(u'+')) {
            out << op.mid(1);
        } else if (op.startsWith(u'=') && keyLines) {
            const QStringList parts = op.mid(1).split(u' ');
            bool okAt = false, okCount = false;
            const qsizetype at = parts.value(0).toLongLong(&okAt);
            const qsizetype count = parts.value(1).toLongLong(&okCount);
            if (parts.size() != 2 || !okAt || !okCount || at < 0 || count <= 0 || at > keyLines->size() - count ||
                out.size() + count > file.count)
                return std::nullopt;
            out << keyLines->mid(at, count);
        } else {
            return std::nullopt;
        }
        if (out.size() > file.count)
            return std::nullopt;
    }
    if (out.size() != file.count || platform::bytesSum(platform::linesBytes(out)) != file.check)
        return std::nullopt;
    return out;
}

bool holdsVersion(const QString& folder, const QString& host, const QByteArray& sum)
{
    return !folder.isEmpty() && !sum.isEmpty() &&
           platform::itemInfo(pathOf(folder, host, shortSum(sum))).kind == platform::ItemKind::File;
}

bool keepVersion(const QString& folder, const VersionEntry& entry, const QStringList& lines, VersionKey* key,
                 const QByteArray& linesSum)
{
    if (folder.isEmpty() || entry.sum.isEmpty())
        return false;
    const std::lock_guard lock(keeping());
    const QString name = fileName(entry.host, shortSum(entry.sum));
    const QString path = platform::child(folder, name);
    if (platform::itemInfo(path).kind == platform::ItemKind::File) {
        const std::optional<VersionFile> head = readHead(path);
        bool kept = true;
        // Written again over another version (the same bytes reached
        // anew): the way back goes through the write of now.
        if (entry.written && head && (!head->entry.written || head->entry.over != entry.over)) {
            platform::TextReader reader(path);
            QStringList lines = platform::splitLines(reader.readAll());
            if (reader.ok() && lines.size() >= kHeadLines) {
                lines[3] = QStringLiteral("how\twritten");
                lines[4] = QStringLiteral("over\t") + platform::hexText(entry.over);
                kept = platform::writeLines(path, lines, nullptr, platform::WriteMode::Own);
            }
        }
        // Written or read again: kept as long as it is in use, and so is
        // its key (the pruning finds a key's group in use by its time).
        touch(path);
        if (head && !head->key.isEmpty() && platform::isPlainFileName(head->key))
            touch(platform::child(folder, head->key));
        return kept;
    }
    // Nothing given to keep where the version held went meanwhile: the
    // caller keeps its lines.
    if (lines.isEmpty())
        return false;
    if (!QDir().mkpath(folder))
        return false;
    // Against the key while what differs is little, and the key is still
    // there (kept whole, in this folder).
    const QString keyPath = key && !key->name.isEmpty() ? platform::child(folder, key->name) : QString();
    const bool againstKey =
        !keyPath.isEmpty() && key->name != name && platform::itemInfo(keyPath).kind == platform::ItemKind::File;
    const QByteArray check = linesSum.isEmpty() ? platform::bytesSum(platform::linesBytes(lines)) : linesSum;
    std::optional<QStringList> out;
    if (againstKey) {
        if (key->first.isEmpty())
            key->first = firstPlaces(key->lines);
        out = fileLines(entry, lines, key->name, &key->lines, check, &key->first,
                        std::max<qsizetype>(16, lines.size() / 4));
    }
    const bool whole = !out;
    if (whole)
        out = fileLines(entry, lines, QString(), nullptr, check, nullptr, std::numeric_limits<qsizetype>::max(), true);
    if (!platform::writeLines(path, *out, nullptr, platform::WriteMode::Own))
        return false;
    if (!whole)
        touch(keyPath);
    if (key && whole)
        *key = {name, lines, {}};
    return true;
}

std::optional<VersionEntry> versionEntry(const QString& folder, const QString& host, const QString& shortForm)
{
    if (folder.isEmpty() || !isShortForm(shortForm))
        return std::nullopt;
    const std::optional<VersionFile> head = readHead(pathOf(folder, host, shortForm));
    if (!head || head->entry.host != host || shortSum(head->entry.sum) != shortForm)
        return std::nullopt;
    return head->entry;
}

std::optional<QStringList> versionLines(const QString& folder, const QString& host, const QString& shortForm)
{
    if (folder.isEmpty() || !isShortForm(shortForm))
        return std::nullopt;
    return readLinesOf(folder, fileName(host, shortForm));
}

bool writtenOver(const QString& folder, const QString& host, const QByteArray& from, const QByteArray& ancestor)
{
    if (from.isEmpty() || ancestor.isEmpty())
        return false;
    QByteArray at = from;
    QSet<QByteArray> seen;
    for (int step = 0; step < kMostSteps; ++step) {
        if (at == ancestor)
            return true;
        if (at.isEmpty() || seen.contains(at))
            return false;
        seen.insert(at);
        const std::optional<VersionEntry> e = versionEntry(folder, host, shortSum(at));
        if (!e || e->sum != at || !e->written)
            return false;
        at = e->over;
    }
    return false;
}

namespace {

QString movedInPath(const QString& folder, const QString& host, const QByteArray& sum)
{
    return pathOf(folder, host, shortSum(sum)) + QStringLiteral(".in");
}

// The files whose rows the version of that sum took in, as keepMovedIn
// noted them; none where nothing was noted (lines that are no sum are
// passed over).
QList<QByteArray> movedIn(const QString& folder, const QString& host, const QByteArray& sum)
{
    const QString path = movedInPath(folder, host, sum);
    if (platform::itemInfo(path).kind != platform::ItemKind::File)
        return {};
    const QStringList lines = platform::readLines(path);
    QList<QByteArray> out;
    if (lines.value(0) != kMovedInHeader)
        return out;
    for (qsizetype i = 1; i < lines.size() && out.size() < kMostSteps; ++i)
        if (const auto from = platform::bytesOfHex(lines.at(i)); from && !from->isEmpty())
            out << *from;
    return out;
}

// From that version back through this host's writes, to the version read
// from another writer (or one not kept): each once, never one of seen.
QList<QByteArray> wayBack(const QString& folder, const QString& host, QByteArray at, QSet<QByteArray>& seen)
{
    QList<QByteArray> way;
    while (!at.isEmpty() && !seen.contains(at) && way.size() < kMostSteps) {
        seen.insert(at);
        way << at;
        const std::optional<VersionEntry> e = versionEntry(folder, host, shortSum(at));
        if (!e || e->sum != at || !e->written)
            break;
        at = e->over;
    }
    return way;
}

// The newest few each, then ever more thinly (the other computer holds
// those it read, which may be any), and the last one always.
void addThinly(QStringList& out, const QList<QByteArray>& way)
{
    const qsizetype first = out.size();
    for (qsizetype i = 0, step = 1; i < way.size(); i += step) {
        out << shortSum(way.at(i));
        if (i >= 7)
            step = std::max<qsizetype>(1, i / 2);
    }
    if (out.size() > first && out.last() != shortSum(way.last()))
        out << shortSum(way.last());
}

} // namespace

QStringList madeFrom(const QString& folder, const QString& host, const QByteArray& sum)
{
    const std::optional<VersionEntry> self = versionEntry(folder, host, shortSum(sum));
    if (!self || self->sum != sum || !self->written)
        return {};
    QSet<QByteArray> seen{sum};
    const QList<QByteArray> way = wayBack(folder, host, self->over, seen);
    QStringList out;
    addThinly(out, way);
    // Rows a version on the way took in from other files (a merge made
    // here): those files, and what each was made from here, after.
    QList<QByteArray> tookIn = movedIn(folder, host, sum);
    for (const QByteArray& v : way)
        tookIn << movedIn(folder, host, v);
    for (const QByteArray& from : std::as_const(tookIn))
        addThinly(out, wayBack(folder, host, from, seen));
    return out;
}

bool keepMovedIn(const QString& folder, const QString& host, const QByteArray& sum, const QList<QByteArray>& from)
{
    if (folder.isEmpty() || sum.isEmpty() || from.isEmpty())
        return false;
    QStringList lines{kMovedInHeader};
    for (const QByteArray& f : from)
        lines << platform::hexText(f);
    const std::lock_guard lock(keeping());
    return platform::writeLines(movedInPath(folder, host, sum), lines, nullptr, platform::WriteMode::Own);
}

namespace {

struct Known {
    QString identity;
    QString key; // "" for a whole version, or a file that is no version
    bool operator==(const Known&) const = default;
};

bool fitsIndex(const QString& text)
{
    return !text.contains(kTab) && !text.contains(u'\n') && !text.contains(u'\r');
}

QHash<QString, Known> readIndex(const QString& folder)
{
    QHash<QString, Known> known;
    platform::TextReader reader(platform::child(folder, kIndexName));
    if (!reader.ok() || reader.readLine() != kIndexHeader)
        return known;
    while (!reader.atEnd()) {
        const QStringList fields = reader.readLine().split(kTab);
        if (fields.size() == 3 && !fields[0].isEmpty() && !fields[1].isEmpty())
            known.insert(fields[0], {fields[1], fields[2]});
    }
    return known;
}

void writeIndex(const QString& folder, const QHash<QString, Known>& known)
{
    QStringList lines{kIndexHeader};
    lines.reserve(known.size() + 1);
    for (auto it = known.cbegin(); it != known.cend(); ++it)
        lines << it.key() + kTab + it->identity + kTab + it->key;
    platform::writeLines(platform::child(folder, kIndexName), lines, nullptr, platform::WriteMode::Own);
}

} // namespace

void pruneVersions(const QString& folder, const QDateTime& before, const platform::Stopped& stopped)
{
    if (folder.isEmpty())
        return;
    const qint64 limit = before.toMSecsSinceEpoch();
    // (The mark, the index and copies in the making are hidden.)
    QList<platform::FolderFile> files = platform::folderFiles(folder);
    files.removeIf([](const platform::FolderFile& f) { return f.name.startsWith(u'.'); });
    // Nothing goes while no file is that old: no head is read.
    const auto old = [&](const platform::FolderFile& f) { return f.info.modified < limit; };
    if (std::none_of(files.cbegin(), files.cend(), old))
        return;
    // Each key with the versions kept against it, by the newest time among
    // them; a file that is no version goes with the old ones. The key a
    // file names is read from its head once, then known by the index.
    const QHash<QString, Known> index = readIndex(folder);
    QHash<QString, Known> known;
    known.reserve(files.size());
    QHash<QString, qint64> newest;
    QHash<QString, QStringList> members;
    // The notes of rows moved in go with their versions.
    QList<const platform::FolderFile*> notes;
    QHash<QString, QString> groupOf;
    for (const platform::FolderFile& f : files) {
        if (stopped && stopped())
            return;
        if (f.name.endsWith(QLatin1String(".in"))) {
            notes << &f;
            continue;
        }
        QString key;
        if (const auto at = index.constFind(f.name); at != index.cend() && at->identity == f.identity)
            key = at->key;
        else if (const std::optional<VersionFile> head = readHead(platform::child(folder, f.name)))
            key = head->key;
        if (!f.identity.isEmpty() && fitsIndex(f.name) && fitsIndex(key))
            known.insert(f.name, {f.identity, key});
        const QString& group = key.isEmpty() ? f.name : key;
        newest[group] = std::max(newest.value(group, 0), f.info.modified);
        members[group] << f.name;
        groupOf.insert(f.name, group);
    }
    for (const platform::FolderFile* f : std::as_const(notes)) {
        const QString version = f->name.chopped(3);
        const QString group = groupOf.value(version, version);
        newest[group] = std::max(newest.value(group, 0), f->info.modified);
        members[group].prepend(f->name);
    }
    for (auto it = members.begin(); it != members.end(); ++it) {
        if (newest.value(it.key()) >= limit)
            continue;
        if (stopped && stopped())
            break;
        // The key last: a group cut short by a kill leaves versions that
        // read, or none; never another version.
        QStringList& names = it.value();
        std::stable_partition(names.begin(), names.end(), [&](const QString& n) { return n != it.key(); });
        const std::lock_guard lock(keeping());
        // Written, read or kept against since the look above: in use.
        const auto used = [&](const QString& name) {
            const platform::ItemInfo info = platform::itemInfo(platform::child(folder, name));
            return info.kind == platform::ItemKind::File && info.modified >= limit;
        };
        if (used(it.key()) || std::any_of(names.cbegin(), names.cend(), used))
            continue;
        for (const QString& name : std::as_const(names)) {
            QFile::remove(platform::child(folder, name));
            known.remove(name);
        }
    }
    if (known != index)
        writeIndex(folder, known);
}

namespace {

// Whether a day has passed since the last pruning (by its mark's time).
bool pruneDue(const QString& folder, const QDateTime& now)
{
    if (folder.isEmpty() || platform::itemInfo(folder).kind != platform::ItemKind::Folder)
        return false;
    const platform::ItemInfo last = platform::itemInfo(platform::child(folder, kMarkName));
    // (A mark a day or more ahead is a clock set back since: pruned then.)
    return last.kind != platform::ItemKind::File || last.modified <= now.addDays(-1).toMSecsSinceEpoch() ||
           last.modified >= now.addDays(1).toMSecsSinceEpoch();
}

} // namespace

void pruneVersionsDaily(const QString& folder, const QDateTime& now, const platform::Stopped& stopped)
{
    if (!pruneDue(folder, now))
        return;
    pruneVersions(folder, now.addDays(-kKeptDays), stopped);
    if (!stopped || !stopped())
        platform::writeLines(platform::child(folder, kMarkName), {}, nullptr, platform::WriteMode::Own);
}

void pruneVersionsInBackground(const QString& folder, const QDateTime& now)
{
    if (!pruneDue(folder, now))
        return;
    platform::runInBackground(
        [folder, now](const platform::Stopped& stopped) { pruneVersionsDaily(folder, now, stopped); });
}

} // namespace projectfile
