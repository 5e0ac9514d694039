#include "projectfile/RecentProjects.h"

#include "platform/Files.h"
#include "platform/Text.h"

#include <QFileInfo>

namespace projectfile {

QString recentProjectsPath(const QString& dataFolder)
{
    return platform::child(dataFolder, QStringLiteral("RecentProjects"));
}

bool inRecent(const QStringList& entries, const QString& title)
{
    for (const QString& e : entries)
        if (platform::sameText(e, title))
            return true;
    return false;
}

QStringList withRecentProject(const QStringList& entries, const QString& title)
{
    QStringList out = entries;
    const bool oneLine = !title.contains(u'\n') && !title.contains(u'\r');
    if (oneLine && !inRecent(out, title))
        out.prepend(title);
    if (out.size() > kMaxRecentProjects)
        out.resize(kMaxRecentProjects);
    return out;
}

QStringList readRecentProjects(const QString& dataFolder)
{
    QStringList entries;
    const QString path = recentProjectsPath(dataFolder);
    if (!QFileInfo(path).isFile())
        return entries;
    platform::TextReader reader(path);
    if (!reader.ok())
        return entries;
    do
        entries << reader.readLine();
    while (!reader.atEnd());
    return entries;
}

bool addToRecentProjects(const QString& dataFolder, const QString& title)
{
    if (dataFolder.isEmpty())
        return false;
    const QStringList entries = withRecentProject(readRecentProjects(dataFolder), title);
    return platform::writeLines(recentProjectsPath(dataFolder), entries);
}

} // namespace projectfile
