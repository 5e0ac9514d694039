#include "exchange/DataUpdate.h"

#include "app/App.h"
#include "app/StartUp.h"
#include "exchange/ProjectMerge.h"
#include "platform/Files.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectwindow/controls/FileLister.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace dataUpdate {

namespace {

const QString kProjectMark = QStringLiteral(" - ");

bool isPlainProjectItem(const QFileInfo& item)
{
    return item.isFile() && !item.isSymLink() && !item.fileName().startsWith(u'.')
           && item.fileName().contains(kProjectMark);
}

// The project as the writer would store it from a window that has just
// read it: the unbilled session amounts computed again.
projectfile::ProjectData readForUpdate(const QString& path, const projectfile::ReadOptions& options,
                                       bool* isProject)
{
    projectfile::ReadInfo info;
    projectfile::ProjectData data = projectfile::readProjectFile(path, options, &info);
    *isProject = info.opened && info.isProjectFile;
    if (*isProject)
        projectMerge::recalcSessionAmounts(data, options);
    return data;
}

} // namespace

QString backupFolderFor(const QString& dataFolder)
{
    const QFileInfo data(dataFolder);
    const QString parent = data.absolutePath();
    const QString base = data.fileName() + QStringLiteral(" (before format update)");
    QString name = base;
    for (int n = 2; QFileInfo::exists(platform::child(parent, name)) || QFileInfo(platform::child(parent, name)).isSymLink(); ++n)
        name = base + QStringLiteral(" %1").arg(n);
    return platform::child(parent, name);
}

Result updateFolder(const QString& dataFolder, const std::function<void(int, int)>& progress)
{
    Result out;
    if (dataFolder.isEmpty() || !QFileInfo(dataFolder).isDir())
        return out;
    const QFileInfoList items = FileLister::folderItems(dataFolder);
    out.items = int(items.size());
    const projectfile::ReadOptions options = App::projectReadOptions();

    for (int i = 0; i < items.size(); ++i) {
        if (progress)
            progress(i + 1, out.items);
        const QFileInfo& item = items.at(i);
        if (!isPlainProjectItem(item))
            continue;
        bool isProject = false;
        const projectfile::ProjectData data = readForUpdate(item.absoluteFilePath(), options, &isProject);
        if (!isProject)
            continue; // damaged or foreign: left as it is

        // A copy of the file as it was, before it is rewritten.
        if (out.backupFolder.isEmpty()) {
            const QString folder = backupFolderFor(dataFolder);
            if (!QDir().mkpath(folder)) {
                out.failed << item.fileName();
                continue;
            }
            out.backupFolder = folder;
        }
        const QString copy = platform::child(out.backupFolder, item.fileName());
        if (!QFile::copy(item.absoluteFilePath(), copy)) {
            out.failed << item.fileName();
            continue;
        }
        QString error;
        if (!platform::writeLines(item.absoluteFilePath(), projectfile::writeProjectLines(data, App::projectWriteOptions()), &error)) {
            out.failed << item.fileName();
            continue;
        }
        out.updated << item.fileName();
    }
    if (out.failed.isEmpty())
        out.markerWritten = writeMarker(dataFolder);
    return out;
}

bool writeMarker(const QString& dataFolder)
{
    if (dataFolder.isEmpty() || !QFileInfo(dataFolder).isDir())
        return false;
    return platform::writeLines(platform::child(dataFolder, StartUp::kDataFormatFileName),
                                {StartUp::kDataFormatText});
}

} // namespace dataUpdate
