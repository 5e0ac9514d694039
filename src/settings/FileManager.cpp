#include "settings/FileManager.h"

#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace fileManagerModule {

namespace {

// The canonical form of a path, also for a path whose last parts do not
// exist yet: the existing head is resolved and the rest appended.
QString resolved(const QString& path)
{
    QString head = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString tail;
    while (!head.isEmpty() && !QFileInfo::exists(head)) {
        const int slash = head.lastIndexOf(u'/');
        if (slash < 0)
            break;
        tail = head.mid(slash) + tail;
        head = head.left(slash);
        if (head.isEmpty())
            head = QStringLiteral("/");
    }
    const QString canonical = QFileInfo(head).canonicalFilePath();
    return QDir::cleanPath((canonical.isEmpty() ? head : canonical) + tail);
}

// Copies the bytes of one file into a new file (never over an existing
// one) and gives it the source's permissions. A partial copy is removed.
// QFile::copy goes through a temporary file per copy and is many times
// slower on a folder of thousands of project files.
bool copyContents(const QString& from, const QString& to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    bool ok = true;
    constexpr qint64 kChunk = 1 << 20;
    while (ok) {
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty()) {
            ok = in.error() == QFileDevice::NoError && in.atEnd();
            break;
        }
        ok = out.write(chunk) == chunk.size();
    }
    ok = ok && out.flush();
    out.close();
    ok = ok && out.error() == QFileDevice::NoError;
    if (!ok) {
        out.remove();
        return false;
    }
    out.setPermissions(in.permissions());
    return true;
}

bool copyFile(const QFileInfo& item, const QString& targetFolder, Existing existing)
{
    const QString target = platform::child(targetFolder, item.fileName());
    const QFileInfo targetInfo(target);
    if (targetInfo.exists() || targetInfo.isSymLink()) {
        if (existing == Existing::Keep || targetInfo.isDir())
            return false;
        if (!QFile::remove(target))
            return false;
    }
    if (item.isSymLink())
        return QFile::link(item.symLinkTarget(), target);
    if (!item.isFile()) // a pipe or a device: reading it could block for ever
        return false;
    return copyContents(item.absoluteFilePath(), target);
}

int copyItem(const QFileInfo& item, const QString& destination, Existing existing)
{
    if (!item.isDir() || item.isSymLink())
        return copyFile(item, destination, existing) ? 0 : 1;

    const QString target = platform::child(destination, item.fileName());
    int failures = 0;
    if (!QDir().mkpath(target) || !QFileInfo(target).isDir())
        return 1;
    const QFileInfoList children = QDir(item.absoluteFilePath())
                                       .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                          QDir::Hidden | QDir::System,
                                                      QDir::Name);
    for (const QFileInfo& child : children)
        failures += copyItem(child, target, existing);
    return failures;
}

} // namespace

bool isSameOrInside(const QString& path, const QString& folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QString p = resolved(path);
    const QString f = resolved(folder);
    if (p == f)
        return true;
    return p.startsWith(f.endsWith(u'/') ? f : f + u'/');
}

bool copyAnyItem(const QString& source, const QString& destination, Existing existing, int* failures)
{
    int failed = 0;
    const QFileInfo item(source);
    if (source.isEmpty() || destination.isEmpty() || (!item.exists() && !item.isSymLink())) {
        failed = 1;
    } else if (item.isDir() && !item.isSymLink() && isSameOrInside(destination, source)) {
        // The copy would land inside what it copies and never end.
        failed = 1;
    } else {
        failed = copyItem(item, destination, existing);
    }
    if (failures)
        *failures = failed;
    return failed == 0;
}

} // namespace fileManagerModule
