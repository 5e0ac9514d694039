#include "exchange/DataUpdate.h"

#include "app/App.h"
#include "app/StartUp.h"
#include "exchange/ProjectMerge.h"
#include "platform/Files.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/SideFiles.h"
#include "projectwindow/controls/FileLister.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace dataUpdate {

namespace {

const QString kProjectMark = QStringLiteral(" - ");

bool isPlainProjectItem(const QFileInfo& item)
{
    return item.isFile() && !item.isSymLink() && !item.fileName().startsWith(u'.')
           && item.fileName().contains(kProjectMark);
}

// The name of the data folder's backup folder, made beside it: the name a
// number follows when one of that name is there already.
QString backupFolderName(const QFileInfo& data)
{
    return data.fileName() + QStringLiteral(" (before format update)");
}

// A copy of an older side file in the backup folder, in a folder of the
// same name as its own.
bool backUpSideFile(const QString& path, const QString& backupFolder)
{
    const QFileInfo side(path);
    const QString folder = platform::child(backupFolder, side.dir().dirName());
    return QDir().mkpath(folder) && platform::copyFileBytes(path, platform::child(folder, side.fileName()));
}

} // namespace

QString backupFolderFor(const QString& dataFolder)
{
    const QFileInfo data(dataFolder);
    const QString parent = data.absolutePath();
    const QString base = backupFolderName(data);
    QString name = base;
    for (int n = 2; QFileInfo::exists(platform::child(parent, name)) || QFileInfo(platform::child(parent, name)).isSymLink(); ++n)
        name = base + QStringLiteral(" %1").arg(n);
    return platform::child(parent, name);
}

QString keepAsItWas(const QString& path, const QString& dataFolder, QString* why)
{
    const QFileInfo data(dataFolder);
    const QString folder = platform::child(data.absolutePath(), backupFolderName(data));
    if (!QDir().mkpath(folder)) {
        if (why)
            *why = QStringLiteral("the folder \"%1\" could not be made").arg(QDir::toNativeSeparators(folder));
        return QString();
    }
    const QString name = QFileInfo(path).fileName();
    QString target = platform::child(folder, name);
    for (int n = 2; platform::itemInfo(target).kind != platform::ItemKind::Missing; ++n) {
        if (platform::sameContent(path, target))
            return target;
        target = platform::child(folder, QStringLiteral("%1 %2").arg(name).arg(n));
    }
    return platform::copyFileBytes(path, target, why, true) ? target : QString();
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
        // The project as a window that has just opened it would store it:
        // its older side files taken in, the unbilled amounts computed.
        const std::optional<projectMerge::ReadProject> project =
            projectMerge::readAsOpened(item.absoluteFilePath(), dataFolder, item.fileName(), options);
        if (!project)
            continue; // damaged or foreign: left as it is
        const QStringList& sideFiles = project->sideFiles.taken;
        // A side file that could not be read stays, and so does the marker,
        // so that the next start tries it again.
        for (const QString& side : project->sideFiles.unreadable)
            out.failed << QDir(dataFolder).relativeFilePath(side);

        // A copy of the file as it was, and of its side files, before it
        // is rewritten.
        if (out.backupFolder.isEmpty()) {
            const QString folder = backupFolderFor(dataFolder);
            if (!QDir().mkpath(folder)) {
                out.failed << item.fileName();
                continue;
            }
            out.backupFolder = folder;
        }
        const QString copy = platform::child(out.backupFolder, item.fileName());
        if (!QFile::copy(item.absoluteFilePath(), copy)
            || !std::all_of(sideFiles.cbegin(), sideFiles.cend(), [&out](const QString& side) {
                   return backUpSideFile(side, out.backupFolder);
               })) {
            out.failed << item.fileName();
            continue;
        }
        QString error;
        if (!platform::writeLines(item.absoluteFilePath(),
                                  projectfile::writeProjectLines(project->data, App::projectWriteOptions()), &error)) {
            out.failed << item.fileName();
            continue;
        }
        out.updated << item.fileName();
        // Their content is in the project file now.
        for (const QString& side : projectfile::removeSideFiles(sideFiles))
            out.sideFilesLeft << QDir(dataFolder).relativeFilePath(side);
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
