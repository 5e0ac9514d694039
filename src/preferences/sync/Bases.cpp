/*
 * Keeps what two synchronized sides last agreed on: an index per record, giving each file's two
 * states and the sum of its contents, and the contents themselves, found by that sum.
 * Versions::keep gathers contents in memory, write puts them into one new pack, and read checks
 * what it fetches against the sum asked for. Indexes, single version files and packs are told
 * apart by name alone within a folder. dropUnnamedVersions keeps only what an index there names,
 * so the index must be written before it runs.
 */
#include "preferences/sync/Bases.h"

#include "preferences/sync/Record.h"

#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

namespace folderSync {

bool Base::sameRecorded(const Pair& a, const Pair& b)
{
    // As the record writes them: kind, size, time and the sum it keeps.
    const auto same = [](const State& x, const State& y) {
        return x.kind == y.kind && x.size == y.size && x.modified == y.modified && x.sum == y.sum;
    };
    // The pair has no order: (X, Y) equals (Y, X), so exchanging the two sides is no difference.
    return (same(a[0], b[0]) && same(a[1], b[1])) || (same(a[0], b[1]) && same(a[1], b[0]));
}

QString basesFolder(const QString& recordsFolder) { return platform::child(recordsFolder, kBasesFolderName); }

// The index has the record's own file name, in the bases folder beside that record.
QString basesIndex(const QString& record)
{
    return platform::child(basesFolder(QFileInfo(record).path()), QFileInfo(record).fileName());
}

// Gives the whole index or an empty one; a caller cannot tell an absent index from a refused one.
Bases readBases(const QString& index)
{
    if (platform::itemInfo(index).kind != ItemKind::File)
        return {};
    platform::TextReader reader(index);
    if (!reader.ok() || reader.readLine() != kBasesHeader)
        return {};
    Bases bases;
    while (!reader.atEnd()) {
        const QString line = reader.readLine();
        QStringView f[4];
        const qsizetype fields = splitFields(line, f);
        // The count must match what was taken in and nothing may follow. With "end 3", an entry
        // skipped below leaves two, and the whole index is refused rather than returned in part.
        if (fields == 2 && f[0] == u"end")
            return f[1] == QString::number(bases.size()) && reader.atEnd() ? bases : Bases();
        if (fields != 4)
            continue;
        const std::optional<State> a = stateFromText(f[0]);
        const std::optional<State> b = stateFromText(f[1]);
        const QString sum = f[2].toString();
        const QString rel = decoded(f[3]);
        if (!a || !b || !plainSum(sum) || rel.isEmpty() || a->kind != ItemKind::File || b->kind != ItemKind::File)
            continue;
        // Written in the order of its names: each goes last.
        bases.insert(bases.cend(), rel, Base{Pair{*a, *b}, sum});
    }
    return {}; // no end line: not the whole index
}

bool writeBases(const QString& index, const Bases& bases, QString* error, bool* changed)
{
    QStringList lines{kBasesHeader};
    // Two more than the entries: the header and the end line.
    lines.reserve(bases.size() + 2);
    for (auto it = bases.cbegin(); it != bases.cend(); ++it)
        lines << stateText(it->was[0]) + u'\t' + stateText(it->was[1]) + u'\t' + it->sum + u'\t' + encoded(it.key());
    lines << QStringLiteral("end\t%1").arg(bases.size());
    if (!QDir().mkpath(QFileInfo(index).path())) {
        if (error)
            *error = QStringLiteral("the folder of the projects as synchronized could not be made");
        return false;
    }
    bool wrote = false;
    const bool ok = platform::writeLinesIfChanged(index, lines, error, &wrote, platform::WriteMode::Own);
    // Only ever set to true, so one flag can be passed through several writes and tell whether any
    // of them changed a file.
    if (changed && wrote)
        *changed = true;
    return ok;
}

// The first 32 hex digits, or 16 bytes, of the full sum. Stored versions are checked against this
// form, so another length would make read refuse those already kept.
QString versionSum(const QByteArray& bytes) { return QString::fromLatin1(platform::bytesSum(bytes).toHex().left(32)); }

namespace {

const QByteArray kPackHeader = QByteArrayLiteral("Hourvane synchronized versions 1");

// The head a pack's lines take: read on until they end (or the file does).
std::optional<QList<PackEntry>> readPack(const QString& pack)
{
    const qint64 size = platform::itemInfo(pack).size;
    // Starts with 64 KB and doubles, so large contents are not loaded just to list them. A pack of
    // 200000 bytes is tried at 65536, 131072 and then 200000. A cut head and a malformed one both
    // give nothing, so a malformed pack is refused only once it has been read whole.
    for (qint64 head = 64 * 1024;; head *= 2) {
        const std::optional<QByteArray> bytes = platform::fileBytesAt(pack, 0, std::min(head, size));
        if (!bytes)
            return std::nullopt;
        if (std::optional<QList<PackEntry>> entries = packEntries(*bytes, size); entries || head >= size)
            return entries;
    }
}

bool isPack(const QString& name) { return name.startsWith(kPackPrefix) && plainSum(name.mid(kPackPrefix.size())); }

} // namespace

// Reads a header line, one "sum, tab, size" line per version, an "end" line with their count, then
// the contents back to back in the same order. A head cut anywhere before the end line's newline
// gives nothing, never a partial list.
std::optional<QList<PackEntry>> packEntries(const QByteArray& head, qint64 packSize)
{
    QList<PackEntry> entries;
    qsizetype at = 0;
    const auto line = [&]() -> std::optional<QByteArrayView> {
        const qsizetype end = head.indexOf('\n', at);
        if (end < 0)
            return std::nullopt;
        const QByteArrayView view = QByteArrayView(head).sliced(at, end - at);
        at = end + 1;
        return view;
    };
    if (line() != QByteArrayView(kPackHeader))
        return std::nullopt;
    // Offsets are first counted from the start of the contents, since the head's length is known
    // only after the end line. Sizes 10 and 5 give 0 and 10; after a head of 100 bytes they become
    // 100 and 110.
    qint64 total = 0;
    for (;;) {
        const std::optional<QByteArrayView> l = line();
        if (!l)
            return std::nullopt;
        const qsizetype tab = l->indexOf('\t');
        if (tab < 0)
            return std::nullopt;
        const QByteArrayView first = l->first(tab);
        bool ok = false;
        const qint64 number = l->sliced(tab + 1).toLongLong(&ok);
        if (!ok || number < 0 || number > packSize)
            return std::nullopt;
        if (first == "end") {
            if (number != entries.size())
                return std::nullopt;
            break;
        }
        const QString sum = QString::fromLatin1(first);
        if (!plainSum(sum))
            return std::nullopt;
        entries << PackEntry{sum, total, number};
        total += number;
    }
    // Where the bytes begin; a version the file ends before is none.
    for (PackEntry& e : entries)
        e.at += at;
    // In that example a pack of 112 bytes loses the second version (110 + 5 is past its end) and
    // keeps the first.
    entries.removeIf([packSize](const PackEntry& e) { return e.at + e.size > packSize; });
    return entries;
}

// The counterpart of packEntries: only the order and the sizes locate the contents, so both loops
// must go through the list alike.
QByteArray packBytes(const QList<std::pair<QString, QByteArray>>& versions)
{
    QByteArray head = kPackHeader + '\n';
    qsizetype size = 0;
    for (const auto& [sum, bytes] : versions) {
        head += sum.toLatin1() + '\t' + QByteArray::number(bytes.size()) + '\n';
        size += bytes.size();
    }
    head += "end\t" + QByteArray::number(versions.size()) + '\n';
    QByteArray out;
    out.reserve(head.size() + size);
    out += head;
    for (const auto& version : versions)
        out += version.second;
    return out;
}

// Scans the folder at first use and keeps the result until write resets it, so a reference from
// here must not be held across write. A version in a file of its own replaces a packed one with
// the same sum; among packs the first found stays.
const QHash<QString, Versions::Place>& Versions::held() const
{
    if (held_)
        return *held_;
    held_.emplace();
    for (const QString& name : platform::folderEntries(folder_)) {
        const QString file = platform::child(folder_, name);
        if (plainSum(name)) {
            held_->insert(name, Place{file});
        } else if (isPack(name)) {
            for (const PackEntry& e : readPack(file).value_or(QList<PackEntry>()))
                if (!held_->contains(e.sum))
                    held_->insert(e.sum, Place{file, e.at, e.size});
        }
    }
    return *held_;
}

std::optional<QByteArray> Versions::read(const QString& sum) const
{
    // Versions kept but not yet written are found here, without touching the folder.
    if (const auto added = addedAt_.constFind(sum); added != addedAt_.cend())
        return added_.at(*added).second;
    if (folder_.isEmpty() || !plainSum(sum))
        return std::nullopt;
    const auto place = held().constFind(sum);
    if (place == held().cend())
        return std::nullopt;
    // A negative size marks a version that is a whole file of its own; otherwise it is a stretch
    // of a pack.
    const std::optional<QByteArray> bytes = place->size < 0 ? platform::fileBytes(place->file)
                                                            : platform::fileBytesAt(place->file, place->at, place->size);
    if (!bytes || versionSum(*bytes) != sum)
        return std::nullopt;
    return bytes;
}

void Versions::keep(const QString& sum, const QByteArray& bytes)
{
    if (folder_.isEmpty() || !plainSum(sum) || addedAt_.contains(sum))
        return;
    // Kept already, unless damaged since: then kept again.
    if (held().contains(sum) && read(sum) == bytes)
        return;
    // The size before the append is the index the new version gets, so this line must come first.
    addedAt_.insert(sum, added_.size());
    added_ << std::pair<QString, QByteArray>{sum, bytes};
}

// On failure the gathered versions stay in memory, still readable and ready for another attempt.
bool Versions::write(QString* error)
{
    if (added_.isEmpty())
        return true;
    const QByteArray bytes = packBytes(added_);
    const QString pack = platform::child(folder_, kPackPrefix + versionSum(bytes));
    if (!QDir().mkpath(folder_) || !platform::writeBytes(pack, bytes, error, platform::WriteMode::Own)) {
        if (error && error->isEmpty())
            *error = QStringLiteral("the folder of the projects as synchronized could not be made");
        return false;
    }
    // The next lookup scans the folder again and so finds the new pack.
    held_.reset();
    added_.clear();
    addedAt_.clear();
    return true;
}

// sizes lists each sum once, while room adds up whole files, heads and repeats included. Two packs
// of 1000 bytes sharing a version of 400 give one entry of 400 and a room of 2000.
VersionsHeld versionsHeld(const QString& folder)
{
    VersionsHeld out;
    for (const QString& name : platform::folderEntries(folder)) {
        const QString file = platform::child(folder, name);
        if (plainSum(name)) {
            out.sizes.insert(name, platform::itemInfo(file).size);
            out.room += platform::itemInfo(file).size;
        } else if (isPack(name)) {
            for (const PackEntry& e : readPack(file).value_or(QList<PackEntry>()))
                out.sizes.insert(e.sum, e.size);
            out.room += platform::itemInfo(file).size;
        }
    }
    return out;
}

void dropUnnamedVersions(const QString& folder)
{
    QSet<QString> named;
    QStringList versions;
    QStringList packs;
    for (const QString& name : platform::folderEntries(folder)) {
        if (plainSum(name))
            versions << name;
        else if (isPack(name))
            packs << name;
        else
            for (const Base& base : readBases(platform::child(folder, name)))
                named.insert(base.sum);
    }
    for (const QString& version : std::as_const(versions))
        if (!named.contains(version))
            QFile::remove(platform::child(folder, version));
    // The packs: one holding nothing named goes; where what they hold that
    // is named takes less than half their room, that goes into a pack of
    // its own (written before any goes) and the rest goes.
    qint64 room = 0;
    qint64 kept = 0;
    QSet<QString> counted;
    QStringList holding;
    for (const QString& name : std::as_const(packs)) {
        const QString pack = platform::child(folder, name);
        const QList<PackEntry> entries = readPack(pack).value_or(QList<PackEntry>());
        bool any = false;
        for (const PackEntry& e : entries)
            if (named.contains(e.sum)) {
                any = true;
                // A version in several packs counts once, since one copy would be enough in a new
                // pack.
                if (!counted.contains(e.sum)) {
                    counted.insert(e.sum);
                    kept += e.size;
                }
            }
        if (!any) {
            QFile::remove(pack);
            continue;
        }
        room += platform::itemInfo(pack).size;
        holding << name;
    }
    // With packs of 1000 bytes in all, 600 named bytes leave them alone (1000 <= 1200), while 400
    // bring a new pack (1000 > 800).
    if (room <= 2 * kept)
        return;
    const Versions all(folder);
    QList<std::pair<QString, QByteArray>> together;
    for (const QString& sum : std::as_const(counted))
        if (const std::optional<QByteArray> bytes = all.read(sum))
            together << std::pair<QString, QByteArray>{sum, *bytes};
    const QByteArray bytes = packBytes(together);
    const QString whole = kPackPrefix + versionSum(bytes);
    // If the new pack cannot be written, the old ones all stay.
    if (!platform::writeBytes(platform::child(folder, whole), bytes, nullptr, platform::WriteMode::Own))
        return;
    // The name comes from the contents, so the new pack may bear the name of one already there;
    // that one must not be removed.
    for (const QString& name : std::as_const(holding))
        if (name != whole)
            QFile::remove(platform::child(folder, name));
}

} // namespace folderSync
