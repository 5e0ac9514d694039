/*
 * Keeps a short list of replaced marks in one text file, a header and then one line for each mark.
 * noteReplacedMarks reads the list through readReplacedMarks, adds the new marks at the end, drops
 * the oldest beyond the limit and writes the whole file again.
 */
#include "preferences/sync/Replaced.h"

#include "preferences/sync/Marks.h"

#include "platform/Files.h"
#include "platform/Text.h"

#include <utility>

namespace folderSync {

namespace {

const QString kReplacedHeader = QStringLiteral("Hourvane replaced synchronization marks 1");

bool plainField(const QString& text) { return !text.contains(u'\t') && !text.contains(u':'); }

} // namespace

QList<ReplacedMark> readReplacedMarks(const QString& recordFolder)
{
    QList<ReplacedMark> marks;
    const QString path = platform::child(recordFolder, kReplacedFileName);
    if (platform::itemInfo(path).kind != ItemKind::File)
        return marks;
    platform::TextReader reader(path);
    if (!reader.ok() || reader.readLine() != kReplacedHeader)
        return marks;
    while (!reader.atEnd()) {
        const QStringList f = reader.readLine().split(u'\t');
        // Three fields are a mark without run counts, five one with both. A line that fails a
        // check is skipped alone, and the next rewrite leaves it out of the file.
        if ((f.size() != 3 && f.size() != 5) || !isPairMark(f[0]) || !plainField(f[1]) || !plainField(f[2]))
            continue;
        ReplacedMark mark{f[0], {f[1], f[2]}};
        if (f.size() == 5) {
            bool ok[2] = {false, false};
            mark.runs = {f[3].toLongLong(&ok[0]), f[4].toLongLong(&ok[1])};
            // Comparing with the number written anew refuses texts such as "007" or "+7", which
            // also convert to 7.
            if (!ok[0] || !ok[1] || mark.runs[0] < 0 || mark.runs[1] < 0 || f[3] != QString::number(mark.runs[0]) ||
                f[4] != QString::number(mark.runs[1]))
                continue;
        }
        marks << mark;
    }
    return marks;
}

QString replacedLine(const ReplacedMark& m)
{
    QString line = m.token + u'\t' + m.ids[0] + u'\t' + m.ids[1];
    // Both counts or neither: with runs of -1 and 4 the line has three fields and reads back as -1
    // and -1.
    if (m.runs[0] >= 0 && m.runs[1] >= 0)
        line += u'\t' + QString::number(m.runs[0]) + u'\t' + QString::number(m.runs[1]);
    return line;
}

bool noteReplacedMarks(const QString& recordFolder, const QStringList& tokens, const std::array<QString, 2>& ids,
                       QString* error, const std::array<qint64, 2>& runs)
{
    if (tokens.isEmpty())
        return true;
    QList<ReplacedMark> marks = readReplacedMarks(recordFolder);
    for (const QString& token : tokens)
        marks << ReplacedMark{token, ids, runs};
    // New marks stand last, so cutting from the front drops the oldest: 498 kept and 5 added make
    // 503, and the first 3 go.
    if (marks.size() > kReplacedKept)
        marks.remove(0, marks.size() - kReplacedKept);
    QStringList lines{kReplacedHeader};
    for (const ReplacedMark& m : std::as_const(marks))
        lines << replacedLine(m);
    return platform::writeLines(platform::child(recordFolder, kReplacedFileName), lines, error,
                                platform::WriteMode::Own);
}

} // namespace folderSync
