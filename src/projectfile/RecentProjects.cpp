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

bool renameRecentProject(const QString& dataFolder, const QString& oldTitle, const QString& newTitle)
{
    if (dataFolder.isEmpty())
        return true;
    const QStringList entries = readRecentProjects(dataFolder);
    if (!inRecent(entries, oldTitle))
        return true;
    // Listed already under the new name; a change of letter case alone
    // is the entry itself.
    bool placed = false;
    for (const QString& e : entries)
        placed = placed || (platform::sameText(e, newTitle) && !platform::sameText(e, oldTitle));
    QStringList renamed;
    for (const QString& e : entries) {
        if (!platform::sameText(e, oldTitle))
            renamed << e;
        else if (!placed) {
            renamed << newTitle;
            placed = true;
        }
    }
    return platform::writeLines(recentProjectsPath(dataFolder), renamed);
}

} // namespace projectfile
