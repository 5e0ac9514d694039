/*
 * Turns promises into lines of one shared file and back, and changes that file one promise at a
 * time. Reading goes from the joined list file through parsePromiseLine, which passes over a line
 * it can't read; keeping and dropping both go through updatePromises, which rewrites the list and
 * leaves such lines in place. The promise's id ties these together: it decides which line an
 * update replaces and which lines of two copies are the same promise.
 */
#include "projectfile/ProjectPromises.h"

#include "platform/Files.h"
#include "platform/SharedList.h"
#include "platform/Text.h"

#include <QRandomGenerator>

namespace projectfile {

namespace {

const QChar kTab = u'\t';
// The fields a line must have; promiseLine writes a tenth, the base's check, which
// parsePromiseLine takes as optional.
constexpr int kFields = 9;


} // namespace

QString promisesFilePath(const QString& dataFolder)
{
    if (dataFolder.isEmpty())
        return QString();
    return platform::child(dataFolder, kPromisesFileName);
}

QString idDigest(const QString& id) { return platform::hexText(platform::bytesSum(id.toUtf8()).left(8)); }

QSet<QString> idDigests(const QSet<QString>& ids)
{
    QSet<QString> out;
    out.reserve(ids.size());
    for (const QString& id : ids)
        out.insert(idDigest(id));
    return out;
}

// A digest can't be turned back into an id, so the history is walked and each event's id digested
// afresh; a known event that the history given no longer holds is left out.
QSet<QString> knownThen(const Promise& promise, const QList<ProjectEvent>& history)
{
    QSet<QString> out;
    for (const ProjectEvent& e : history)
        if (promise.known.contains(idDigest(e.id)))
            out.insert(e.id);
    return out;
}

QString promiseLine(const Promise& p)
{
    // A QSet has no fixed order: sorted, the same promise gives the same line each time.
    QStringList known(p.known.cbegin(), p.known.cend());
    known.sort();
    return QStringList{escapedField(p.id),
                       escapedField(p.project),
                       escapedField(p.file),
                       platform::hexText(p.fileSum),
                       escapedField(p.holder.host),
                       escapedField(p.holder.run),
                       platform::hexText(p.baseSum),
                       known.join(u','),
                       escapedField(p.base.join(u'\n')),
                       platform::hexText(p.baseCheck)}
        .join(kTab);
}

std::optional<Promise> parsePromiseLine(const QString& line)
{
    const QStringList fields = line.split(kTab);
    if (fields.size() < kFields)
        return std::nullopt;
    Promise p;
    const auto id = unescapedField(fields[0]);
    const auto project = unescapedField(fields[1]);
    const auto file = unescapedField(fields[2]);
    const auto fileSum = platform::bytesOfHex(fields[3]);
    const auto host = unescapedField(fields[4]);
    const auto run = unescapedField(fields[5]);
    const auto baseSum = platform::bytesOfHex(fields[6]);
    const auto base = unescapedField(fields[8]);
    // Host, run and base may be empty, but id, project and file may not, and both sums must read
    // as hex.
    if (!id || id->isEmpty() || !project || project->isEmpty() || !file || file->isEmpty() || !fileSum || !host ||
        !run || !baseSum || !base)
        return std::nullopt;
    p.id = *id;
    p.project = *project;
    p.file = *file;
    p.fileSum = *fileSum;
    p.holder = {*host, *run};
    p.baseSum = *baseSum;
    // Splitting an empty text would give one empty line instead of no base at all.
    if (!base->isEmpty())
        p.base = base->split(u'\n');
    for (const QString& k : fields[7].split(u',', Qt::SkipEmptyParts))
        p.known.insert(k);
    if (fields.size() > kFields)
        p.baseCheck = platform::bytesOfHex(fields[kFields]).value_or(QByteArray());
    return p;
}

QList<Promise> readPromises(const QString& dataFolder)
{
    QList<Promise> out;
    if (dataFolder.isEmpty())
        return out;
    const platform::ListFileRead read = platform::readJoinedListFile(promisesFilePath(dataFolder), joinPromiseLines);
    if (!read.ok)
        return out;
    for (const QString& line : read.lines)
        if (const std::optional<Promise> p = parsePromiseLine(line))
            out << *p;
    return out;
}

QStringList joinPromiseLines(const QStringList& first, const QStringList& second)
{
    // A promise known by its id, a line that holds none by the line.
    QSet<QString> ids;
    QSet<QString> plain;
    // Notes the line's key and tells whether it was new. Ids and plain lines are kept in separate
    // sets, so a line that doesn't read is never taken for a promise whose id is the same text.
    const auto add = [&](const QString& line) {
        const std::optional<Promise> p = parsePromiseLine(line);
        QSet<QString>& seen = p ? ids : plain;
        const QString key = p ? p->id : line;
        const bool isNew = !seen.contains(key);
        seen.insert(key);
        return isNew;
    };
    QStringList out = first;
    // Only fills the sets: first's lines are already in the result, repeats included. Where both
    // copies hold one id with different contents, first's line stands.
    for (const QString& line : first)
        add(line);
    for (const QString& line : second)
        if (!line.isEmpty() && add(line))
            out << line;
    return out;
}

Promise newPromise()
{
    Promise p;
    p.id = newEvent(EventKind::Made, QString(), QStringLiteral("promise")).id;
    return p;
}

namespace {

// The file's lines with the promise of that id replaced (or dropped, or
// added at the end where none has it).
QString updatePromises(const QString& dataFolder, const QString& id, const std::optional<Promise>& promise)
{
    if (dataFolder.isEmpty())
        return QString();
    const platform::ListUpdate update = platform::updateJoinedListFile(
        promisesFilePath(dataFolder), joinPromiseLines, [&](const std::optional<QStringList>& now) {
            QStringList out;
            bool placed = false;
            for (const QString& line : now.value_or(QStringList())) {
                const std::optional<Promise> p = parsePromiseLine(line);
                // An unreadable line is carried over as it is, so an update never loses it.
                if (!p || p->id != id) {
                    // With the id on two lines, the first becomes the new promise and the second
                    // goes; with no promise given, both go.
                    out << line;
                } else if (promise && !placed) {
                    out << promiseLine(*promise);
                    placed = true;
                }
            }
            if (promise && !placed)
                out << promiseLine(*promise);
            return out;
        });
    return update.ok ? QString() : update.error;
}

} // namespace

QString keepPromise(const QString& dataFolder, const Promise& promise)
{
    return updatePromises(dataFolder, promise.id, promise);
}

QString dropPromise(const QString& dataFolder, const QString& id) { return updatePromises(dataFolder, id, {}); }

} // namespace projectfile
