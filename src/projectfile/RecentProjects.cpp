/*
 * Holds the list of recently opened projects as plain functions from list to list, with thin
 * wrappers that apply them to the file. The two writers hand their change to
 * platform::updateListFile as a callback, so what is written is worked out from the lines given
 * there and not from an earlier read. Titles are compared through platform::sameText throughout.
 */
#include "projectfile/RecentProjects.h"

#include "platform/Files.h"
#include "platform/SharedList.h"
#include "platform/Text.h"

#include <QFileInfo>

namespace projectfile {

namespace {

// The entries of the file's lines as readRecentProjects gives them: an
// existing empty file is one empty entry.
QStringList entriesOf(const std::optional<QStringList>& lines)
{
    if (!lines)
        return {};
    return lines->isEmpty() ? QStringList{QString()} : *lines;
}

} // namespace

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
    // A listed title is left where it stands, so opening it again does not bring it to the front.
    // With ten entries A to J, a new K goes in front and the cut below drops J.
    if (oneLine && !inRecent(out, title))
        out.prepend(title);
    // The size is tested first because resize would also lengthen a short list, filling it with
    // empty entries.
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
    // Reads before it asks for the end, so that an empty file gives one empty entry, as entriesOf
    // does.
    do
        entries << reader.readLine();
    while (!reader.atEnd());
    return entries;
}

QStringList mergedRecentProjects(const QStringList& newer, const QStringList& older)
{
    QStringList out;
    // Looks each entry up in what is gathered so far, so repeats within one copy fall away too:
    // newer {A, b} and older {B, C} give A, b, C.
    for (const QStringList* list : {&newer, &older})
        for (const QString& e : *list)
            if (!e.isEmpty() && !inRecent(out, e))
                out << e;
    if (out.size() > kMaxRecentProjects)
        out.resize(kMaxRecentProjects);
    return out;
}

bool addToRecentProjects(const QString& dataFolder, const QString& title)
{
    if (dataFolder.isEmpty())
        return false;
    // Read again right before the write and written only over what was
    // read: another computer's entry made meanwhile stays.
    return platform::updateListFile(recentProjectsPath(dataFolder), [&title](const std::optional<QStringList>& now) {
               return withRecentProject(entriesOf(now), title);
           }).ok;
}

bool renameRecentProject(const QString& dataFolder, const QString& oldTitle, const QString& newTitle)
{
    if (dataFolder.isEmpty())
        return true;
    // Only spares a needless write. Should the old name be gone by the time the callback runs, the
    // entries come out as they were.
    if (!inRecent(readRecentProjects(dataFolder), oldTitle))
        return true;
    return platform::updateListFile(recentProjectsPath(dataFolder), [&](const std::optional<QStringList>& now) {
               const QStringList entries = entriesOf(now);
               // Listed already under the new name; a change of letter case
               // alone is the entry itself.
               bool placed = false;
               // The whole list is searched before anything is renamed, since the new name may
               // stand below the old one: in {A, B, C}, A renamed to C gives B, C, while A renamed
               // to D gives D, B, C.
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
               return renamed;
           }).ok;
}

} // namespace projectfile
