/*
 * Turns what two folders held at their last run into lines of text and reads them back.
 * writeRecord puts the two sides in the order recordOrder gives, so a pair leaves the same layout
 * whichever folder is named first, and closes with a count of the items. readRecord hands the
 * sides back in that file order, and turned exchanges them for a caller whose Folder 1 comes
 * second. Unless only the head is asked for, a record is taken whole or refused with a reason; a
 * missing one gives neither record nor reason.
 */
#include "preferences/sync/Record.h"

#include "platform/Files.h"
#include "platform/Text.h"

#include <QDir>
#include <QFileInfo>

namespace folderSync {

QString stateText(const State& s)
{
    switch (s.kind) {
    case ItemKind::Folder:
        return QStringLiteral("d");
    case ItemKind::File:
    case ItemKind::Link:
        return (s.kind == ItemKind::File ? QStringLiteral("f:%1:%2") : QStringLiteral("l:%1:%2")).arg(s.size).arg(s.modified) +
               (s.sum.isEmpty() ? QString() : u':' + s.sum);
    // Any other kind is written as "-", which reads back as a default State, so the kind itself is
    // not kept.
    default:
        return QStringLiteral("-");
    }
}

std::optional<State> stateFromText(QStringView text)
{
    if (text == u"-")
        return State{};
    if (text == u"d")
        return State{ItemKind::Folder};
    // f:size:time[:sum] or l:size:time[:sum], read without a list of parts:
    // a record holds a line for every item of both folders.
    QStringView parts[5];
    qsizetype count = 0;
    for (const QStringView part : text.tokenize(u':')) {
        // Five parts still fit the array and are refused by the count below; a sixth would be
        // written past its end.
        if (count == 5)
            return std::nullopt;
        parts[count++] = part;
    }
    if ((count != 3 && count != 4) || (parts[0] != u"f" && parts[0] != u"l"))
        return std::nullopt;
    bool sizeOk = false;
    bool timeOk = false;
    const qint64 size = parts[1].toLongLong(&sizeOk);
    const qint64 modified = parts[2].toLongLong(&timeOk);
    const QString sum = count == 4 ? parts[3].toString() : QString();
    // Only the size must not be negative: "f:12:-5" reads as a file of 12 bytes with time -5,
    // while "f:-1:5" is refused.
    if (!sizeOk || !timeOk || size < 0 || (count == 4 && !plainSum(sum)))
        return std::nullopt;
    return State{parts[0] == u"f" ? ItemKind::File : ItemKind::Link, size, modified, false, sum};
}

std::array<QString, 2> recordOrder(const QString& folder1, const QString& folder2)
{
    return folder1 <= folder2 ? std::array<QString, 2>{folder1, folder2} : std::array<QString, 2>{folder2, folder1};
}

RecordRead readRecord(const QString& path, bool headOnly)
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
        // The folder must not be empty, but the identity may be: its tab must still be there, so
        // that the line splits into three.
        if (f.size() != 3 || f[0] != QLatin1String("folder") || decoded(f[1]).isEmpty())
            return damaged;
        record.head.folder[i] = decoded(f[1]);
        record.head.identity[i] = f[2];
    }
    // Returns before the items and the end line are looked at, so a record cut short after its
    // head still gives that head.
    if (headOnly)
        return RecordRead{record, QString()};
    Entries& entries = record.entries;
    while (!reader.atEnd()) {
        const QString line = reader.readLine();
        QStringView f[3];
        const qsizetype fields = splitFields(line, f);
        if (fields == 2 && f[0] == u"end") {
            bool ok = false;
            const qint64 count = f[1].toLongLong(&ok);
            // The count must match the items read and nothing may follow the end line, so lost or
            // added lines make the whole record unusable.
            if (!ok || count != entries.size() || !reader.atEnd())
                return damaged;
            return RecordRead{record, QString()};
        }
        if (fields != 3)
            return damaged;
        const std::optional<State> a = stateFromText(f[0]);
        const std::optional<State> b = stateFromText(f[1]);
        const QString rel = decoded(f[2]);
        if (!a || !b || rel.isEmpty())
            return damaged;
        // The record is written in the order of its names: each goes last.
        entries.insert(entries.cend(), rel, Pair{*a, *b});
    }
    return damaged; // no end line: not the whole record
}

Record turned(Record record)
{
    std::swap(record.head.folder[0], record.head.folder[1]);
    std::swap(record.head.identity[0], record.head.identity[1]);
    for (Pair& pair : record.entries)
        std::swap(pair[0], pair[1]);
    return record;
}

bool writeRecord(const QString& path, const QString& folder1, const QString& folder2,
                 const std::array<QString, 2>& identity, const Entries& entries, QString* error)
{
    const std::array<QString, 2> order = recordOrder(folder1, folder2);
    // With folder1 "/b" and folder2 "/a" the order is "/a", "/b" and swapped is true: identity[1]
    // and each pair's second state are then written first, so all three stay with their folder.
    const bool swapped = order[0] != folder1;
    QStringList lines{kRecordHeader};
    for (int i = 0; i < 2; ++i)
        lines << QStringLiteral("folder\t") + encoded(order[i]) + u'\t' + identity[swapped ? 1 - i : i];
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const State& a = it.value()[swapped ? 1 : 0];
        const State& b = it.value()[swapped ? 0 : 1];
        lines << stateText(a) + u'\t' + stateText(b) + u'\t' + encoded(it.key());
    }
    // readRecord refuses a record without this line, so it must come last and give the number of
    // item lines above it.
    lines << QStringLiteral("end\t%1").arg(entries.size());
    if (!QDir().mkpath(QFileInfo(path).path())) {
        if (error)
            *error = QStringLiteral("the folder of the record could not be made");
        return false;
    }
    return platform::writeLinesIfChanged(path, lines, error, nullptr, platform::WriteMode::Own);
}

} // namespace folderSync
