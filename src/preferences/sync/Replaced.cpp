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
        if (f.size() != 3 || !isPairMark(f[0]) || !plainField(f[1]) || !plainField(f[2]))
            continue;
        marks << ReplacedMark{f[0], {f[1], f[2]}};
    }
    return marks;
}

bool noteReplacedMarks(const QString& recordFolder, const QStringList& tokens, const std::array<QString, 2>& ids,
                       QString* error)
{
    if (tokens.isEmpty())
        return true;
    QList<ReplacedMark> marks = readReplacedMarks(recordFolder);
    for (const QString& token : tokens)
        marks << ReplacedMark{token, ids};
    if (marks.size() > kReplacedKept)
        marks.remove(0, marks.size() - kReplacedKept);
    QStringList lines{kReplacedHeader};
    for (const ReplacedMark& m : std::as_const(marks))
        lines << m.token + u'\t' + m.ids[0] + u'\t' + m.ids[1];
    return platform::writeLines(platform::child(recordFolder, kReplacedFileName), lines, error,
                                platform::WriteMode::Own);
}

} // namespace folderSync
