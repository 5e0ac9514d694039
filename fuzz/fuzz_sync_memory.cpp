// What a pair of synchronised folders remembers: the record of its last
// run, a folder's mark and the marks this computer replaced. Each is read
// from the input; what reads is written and read again, unchanged.

#include "FuzzSupport.h"

#include "platform/Files.h"
#include "preferences/FolderSync.h"
#include "preferences/sync/Bases.h"
#include "preferences/sync/Marks.h"
#include "preferences/sync/Record.h"
#include "preferences/sync/Replaced.h"

#include <QDir>

#include <algorithm>

using namespace folderSync;

namespace {

QStringList entryLines(const Entries& entries)
{
    QStringList lines;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        lines << stateText(it.value()[0]) + u'\t' + stateText(it.value()[1]) + u'\t' + it.key();
    return lines;
}

QStringList noteLines(const Mark& mark)
{
    QStringList lines{mark.id, QString::number(mark.runs)};
    for (auto it = mark.notes.cbegin(); it != mark.notes.cend(); ++it)
        lines << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(it.key())
                     .arg(it->size)
                     .arg(it->shown)
                     .arg(it->original)
                     .arg(it->sum);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString folder = fuzz::freshFolder();

    // The record: one that reads is written again as its two folders and
    // identities say, and reads the same.
    const QString record = folder + QStringLiteral("/Folders 0123456789ab");
    fuzz::writeBytes(record, data, size);
    if (const RecordRead read = readRecord(record); read.record) {
        const Record& first = *read.record;
        const QString again = folder + QStringLiteral("/Folders again");
        QString error;
        fuzz::expectTrue("the record could not be written",
                         writeRecord(again, first.head.folder[0], first.head.folder[1], first.head.identity,
                                     first.entries, &error),
                         error);
        const RecordRead second = readRecord(again);
        fuzz::expectTrue("the record written does not read", second.record.has_value(), second.problem);
        if (second.record) {
            // Written in the order of its paths: turned back where that differs.
            const Record back = second.record->head.folder[0] == first.head.folder[0] ? *second.record
                                                                                       : turned(*second.record);
            fuzz::expectSame("the record's items", entryLines(first.entries), entryLines(back.entries));
            fuzz::expectSame("the record's identities", QStringList{first.head.identity[0], first.head.identity[1]},
                             QStringList{back.head.identity[0], back.head.identity[1]});
        }
    }

    // The index of the versions a pair keeps of its projects: one that reads
    // is written again and reads the same.
    const QString index = folder + QStringLiteral("/Index 0123456789ab");
    fuzz::writeBytes(index, data, size);
    if (const Bases bases = readBases(index); !bases.isEmpty()) {
        const QString again = folder + QStringLiteral("/Index again");
        QString error;
        fuzz::expectTrue("the index could not be written", writeBases(again, bases, &error), error);
        const auto linesOf = [](const Bases& b) {
            QStringList lines;
            for (auto it = b.cbegin(); it != b.cend(); ++it)
                lines << stateText(it->was[0]) + u'\t' + stateText(it->was[1]) + u'\t' + it->sum + u'\t' + it.key();
            return lines;
        };
        fuzz::expectSame("the index", linesOf(bases), linesOf(readBases(again)));
    }

    // A pack of versions: where each stands lies inside it, and one made of
    // the versions it holds tells them again in their order.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const std::optional<QList<PackEntry>> entries = packEntries(bytes, bytes.size())) {
        QList<std::pair<QString, QByteArray>> versions;
        QStringList told;
        for (const PackEntry& e : *entries) {
            fuzz::expectTrue("a version lies outside its pack", e.at >= 0 && e.size >= 0 && e.at + e.size <= size);
            versions << std::pair<QString, QByteArray>{e.sum, bytes.mid(e.at, e.size)};
            told << QStringLiteral("%1 %2").arg(e.sum).arg(e.size);
        }
        const QByteArray again = packBytes(versions);
        QStringList retold;
        for (const PackEntry& e : packEntries(again, again.size()).value_or(QList<PackEntry>())) {
            retold << QStringLiteral("%1 %2").arg(e.sum).arg(e.size);
            fuzz::expectTrue("a version moved in its pack", again.mid(e.at, e.size) == bytes.mid(
                (*entries)[retold.size() - 1].at, e.size));
        }
        fuzz::expectSame("the pack", told, retold);
    }

    // A folder's mark.
    const QString marked = folder + QStringLiteral("/Hourvane Projects");
    fuzz::writeBytes(marked + u'/' + kFolderMarkName, data, size);
    if (const std::optional<Mark> mark = readMark(marked)) {
        const QString other = folder + QStringLiteral("/Other/Hourvane Projects");
        QDir().mkpath(other);
        QString error;
        fuzz::expectTrue("the mark could not be written", writeMark(other, *mark, &error), error);
        const std::optional<Mark> again = readMark(other);
        fuzz::expectTrue("the mark written does not read", again.has_value());
        if (again)
            fuzz::expectSame("the mark", noteLines(*mark), noteLines(*again));
    }

    // The marks this computer replaced, noted again as runs note them (one
    // note for each run of marks of the same folders), read back the same:
    // the newest that are kept.
    fuzz::writeBytes(folder + u'/' + kReplacedFileName, data, size);
    const QList<ReplacedMark> replaced = readReplacedMarks(folder);
    const QString noted = folder + QStringLiteral("/Noted");
    QDir().mkpath(noted);
    for (qsizetype i = 0; i < replaced.size();) {
        QStringList tokens;
        qsizetype next = i;
        for (; next < replaced.size() && replaced[next].ids == replaced[i].ids &&
               replaced[next].runs == replaced[i].runs;
             ++next)
            tokens << replaced[next].token;
        QString error;
        fuzz::expectTrue("the replaced marks could not be noted",
                         noteReplacedMarks(noted, tokens, replaced[i].ids, &error, replaced[i].runs), error);
        i = next;
    }
    const auto linesOf = [](const QList<ReplacedMark>& marks) {
        QStringList lines;
        for (const ReplacedMark& m : marks)
            lines << replacedLine(m);
        return lines;
    };
    fuzz::expectSame("the replaced marks",
                     linesOf(replaced.mid(std::max<qsizetype>(0, replaced.size() - kReplacedKept))),
                     linesOf(readReplacedMarks(noted)));
    return 0;
}
