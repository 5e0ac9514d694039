/*
 * Reduces an item on disk to what a run compares. stateOf takes kind, size and time, and sameState
 * weighs two such states. contentSum is asked for apart, as it must open the file. The rest checks
 * sums, encodes names for record lines and lists a folder's names.
 */
#include "preferences/sync/Items.h"

#include "preferences/FolderSync.h"
#include "projectfile/ProjectFileFormat.h"

#include <QCryptographicHash>
#include <QFile>
#include <QUrl>

#include <algorithm>

namespace folderSync {

State stateOf(const QString& path)
{
    const ItemInfo info = platform::itemInfo(path);
    return State{info.kind, fileLike(info.kind) ? info.size : 0, info.modified};
}

bool sameState(const State& a, const State& b)
{
    // Two folders match whatever their times; noted and sum are not weighed, so a match does not
    // prove equal bytes.
    return a.kind == b.kind && (!fileLike(a.kind) || (a.size == b.size && a.modified == b.modified));
}

QString contentSum(const QString& path, ItemKind kind)
{
    QByteArray sum;
    QFile file;
    if (kind == ItemKind::Link)
        sum = QCryptographicHash::hash(platform::linkText(path).toUtf8(), QCryptographicHash::Sha256);
    else if (kind == ItemKind::File && platform::openFileForReading(file, path))
        sum = platform::contentSum(file);
    // 32 hex digits hold the first 16 bytes; toHex writes lower case, the only letters plainSum
    // accepts.
    return sum.isEmpty() ? QString() : QString::fromLatin1(sum.toHex().left(32));
}

bool plainSum(const QString& sum)
{
    return sum.size() == 32 && std::all_of(sum.cbegin(), sum.cend(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
           });
}

// A tab becomes %09 and a slash %2F; the result is pure ASCII, so Latin-1 loses nothing.
QString encoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }
QString decoded(QStringView text) { return QUrl::fromPercentEncoding(text.toLatin1()); }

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

} // namespace folderSync
