/*
 * Turns the marks of synchronized folders into text and back, in two file forms and one
 * single-line form. A folder's mark is a file with three leading lines read by position, then one
 * Tab-separated line for each time note; a pair's mark is a separate file named by its token. The
 * single-line form joins its fields with colons and carries no notes. Reading is strict about the
 * fields that identify a folder and lenient about notes, which are dropped singly when they do not
 * read.
 */
#include "preferences/sync/Marks.h"

#include "preferences/FolderSync.h"

#include "platform/Files.h"
#include "platform/Text.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cstdlib>

namespace folderSync {

namespace {

const QString kMarkHeader = QStringLiteral("Hourvane synchronized folder 1");
const QString kMarkTag = QStringLiteral("mark:");
const QString kTimeTag = QStringLiteral("time");
const QString kHistoryTag = QStringLiteral("history");
const QString kClientsTag = QStringLiteral("clients");

// Both separators are refused because a colon inside an id would shift the fields that
// markFromText splits apart.
bool plainId(const QString& id) { return !id.isEmpty() && !id.contains(u':') && !id.contains(u'\t'); }

} // namespace

bool showsAsNoted(const TimeNote& note, const State& s)
{
    // The limit is exclusive in both directions: times 1999 apart still match, 2000 apart do not.
    return fileLike(s.kind) && s.size == note.size && std::abs(s.modified - note.shown) < 2000;
}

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
    // Each part between slashes is judged alone, so one bad part refuses the whole path. Splitting
    // an empty path still gives one empty name, so it is judged too.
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
    // The token stays empty here, as the folder's file has no line for it.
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
        // A later note for the same path replaces the earlier one.
        if (const auto note = timeNoteOf(f))
            mark.notes.insert(note->first, note->second);
    }
    return mark;
}

bool writeMark(const QString& folder, const Mark& mark, QString* error)
{
    // These three lines must keep this order, since readMark takes them by position.
    QStringList lines{kMarkHeader, mark.id, QString::number(mark.runs)};
    for (auto it = mark.notes.cbegin(); it != mark.notes.cend(); ++it)
        lines << QStringList{kTimeTag, QString::number(it->size), QString::number(it->shown),
                             QString::number(it->original), encoded(it.key()), it->sum}
                     .join(u'\t');
    return platform::writeLines(platform::child(folder, kFolderMarkName), lines, error, platform::WriteMode::Own);
}

QString markText(const Mark& mark)
{
    // Id "ab" with 3 runs gives "mark:ab:3", and with token "t" it gives "mark:ab:3:t".
    return kMarkTag + mark.id + u':' + QString::number(mark.runs) +
           (mark.token.isEmpty() ? QString() : u':' + mark.token);
}
std::optional<Mark> markFromText(const QString& text)
{
    if (!text.startsWith(kMarkTag))
        return std::nullopt;
    const QStringList parts = text.mid(kMarkTag.size()).split(u':');
    bool ok = false;
    // A missing count reads as an empty string, which fails the conversion.
    const qint64 runs = parts.value(1).toLongLong(&ok);
    // "mark:ab:3:" is refused: its trailing colon makes a third, empty part.
    if ((parts.size() != 2 && parts.size() != 3) || !plainId(parts[0]) || !ok || runs < 0 ||
        (parts.size() == 3 && !plainId(parts[2])))
        return std::nullopt;
    return Mark{parts[0], runs, parts.value(2), {}};
}

bool isPairMark(const QString& token) { return platform::isHiddenName(token, kPairMarkKind); }

bool holdsPairMark(const QString& folder, const QString& token)
{
    // The name is tested first, so a token of another form is never looked up on disk.
    return isPairMark(token) && platform::itemInfo(platform::child(folder, token)).kind == ItemKind::File;
}

QString linesSum(const QStringList& lines)
{
    // Keeps 32 hex digits, half of the SHA-256. No lines and one empty line give the same sum; the
    // count kept beside it tells them apart.
    return QString::fromLatin1(
        QCryptographicHash::hash(lines.join(u'\n').toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

bool writePairMark(const QString& folder, const QString& token, QString* error, const PairNotes& notes)
{
    QStringList lines{QStringLiteral("Hourvane: the mark of this folder's last synchronization with another "
                                     "folder, by which the next one knows it.")};
    if (notes.history)
        lines << QStringList{kHistoryTag, QString::number(notes.history->lines), notes.history->sum}.join(u'\t');
    // The clients must come last, because the reader takes every line after the tag as a client.
    // An empty list still writes the tag, and so reads back as empty rather than absent.
    if (notes.clients)
        lines << kClientsTag << *notes.clients;
    return platform::writeLines(platform::child(folder, token), lines, error, platform::WriteMode::Own);
}

PairNotes readPairNotes(const QString& folder, const QString& token)
{
    PairNotes notes;
    if (!holdsPairMark(folder, token))
        return notes;
    platform::TextReader reader(platform::child(folder, token));
    if (!reader.ok())
        return notes;
    // Skips the sentence meant for the user.
    reader.readLine();
    while (!reader.atEnd()) {
        const QString line = reader.readLine();
        if (line == kClientsTag) {
            // A client line holds Tabs between its fields: never the tag.
            notes.clients = QStringList();
            while (!reader.atEnd())
                if (const QString client = reader.readLine(); !client.isEmpty())
                    *notes.clients << client;
            break;
        }
        const QStringList f = line.split(u'\t');
        bool ok = false;
        const qint64 count = f.value(1).toLongLong(&ok);
        // A history line that fails any of these tests is passed over, leaving the history unset.
        if (f.size() == 3 && f[0] == kHistoryTag && ok && count >= 0 && plainSum(f[2]))
            notes.history = HistoryPrefix{count, f[2]};
    }
    return notes;
}

QString identityOf(const QString& folder, const std::optional<Mark>& mark)
{
    // The text includes the run count and any token, so it changes whenever they do, even for the
    // same folder.
    return mark ? markText(*mark) : platform::itemIdentity(folder);
}

} // namespace folderSync
