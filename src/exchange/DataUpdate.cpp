#include "exchange/DataUpdate.h"

#include "app/App.h"
#include "app/StartUp.h"
#include "exchange/ProjectMerge.h"
#include "platform/Amount.h"
#include "platform/Files.h"
#include "platform/Services.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectValues.h"
#include "projectfile/SideFiles.h"
#include "projectwindow/Totals.h"
#include "projectwindow/controls/FileLister.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace dataUpdate {

namespace {

bool isPlainProjectItem(const QFileInfo& item)
{
    return item.isFile() && !item.isSymLink() && FileLister::isProjectName(item.fileName());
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

QString keptFolderFor(const QString& dataFolder)
{
    const QFileInfo data(dataFolder);
    return platform::child(data.absolutePath(), backupFolderName(data));
}

QString keepAsItWas(const QString& path, const QString& dataFolder, QString* why)
{
    const QString folder = keptFolderFor(dataFolder);
    const QString shown = QDir::toNativeSeparators(folder);
    // A folder of its own: a link in its place may lead anywhere, into the
    // data folder too, where a copy would be listed as a project, or the
    // file itself be taken for its copy.
    switch (platform::itemInfo(folder).kind) {
    case platform::ItemKind::Folder:
        break;
    case platform::ItemKind::Missing:
        if (QDir().mkpath(folder))
            break;
        if (why)
            *why = QStringLiteral("the folder \"%1\" could not be made").arg(shown);
        return QString();
    case platform::ItemKind::Link:
        if (why)
            *why = QStringLiteral("\"%1\" is a link, not a folder").arg(shown);
        return QString();
    default:
        if (why)
            *why = QStringLiteral("\"%1\" is not a folder").arg(shown);
        return QString();
    }
    const QString name = QFileInfo(path).fileName();
    QString target = platform::child(folder, name);
    for (int n = 2; platform::itemInfo(target).kind != platform::ItemKind::Missing; ++n) {
        // Only a file of the same bytes is the copy kept already; a link
        // there may lead to the file itself, which is about to change.
        if (platform::itemInfo(target).kind == platform::ItemKind::File && platform::sameContent(path, target))
            return target;
        // The number makes a name as long as a name may be too long: the
        // name is shortened to make room for it.
        target = platform::child(folder, platform::fittedName(name, QStringLiteral(" %1").arg(n)));
    }
    return platform::copyFileBytes(path, target, why, true) ? target : QString();
}

namespace {

// What a file of an older layout does not hold, by the length of its
// footer: the lines after it in the present layout that the user sees.
QString notHeldBy(int footerLines)
{
    namespace footer = projectfile::footer;
    if (footerLines < footer::Balance)
        return QStringLiteral("payments, balance, discount, travel, notes, due date or status dates");
    if (footerLines < footer::BegunDate)
        return QStringLiteral("payments, travel, notes, due date, begun date or completed date");
    return QStringLiteral("payments");
}

// What the notice says of the tax of a project read from an older file:
// the percent taken from where its layout keeps it, or the default that
// filled a file that keeps none; "" where nothing needs saying.
QString taxSentence(const projectfile::ProjectData& data, projectfile::TaxFrom from)
{
    // The percent as the project charges it, never the text as it stands
    // ("12%" is 12 %, "abc" 0 %).
    const double value = totals::taxPercentValue(data.taxRate);
    const QString percent = QStringLiteral("%1 %").arg(platform::plainAmountText(value, 0));
    switch (from) {
    case projectfile::TaxFrom::ShownLine:
        return QStringLiteral("Its time charges are taxed at %1, as its file says. ").arg(percent);
    case projectfile::TaxFrom::Default:
        if (value <= 0)
            return QString();
        return QStringLiteral("Its layout keeps no tax percent while the tax is off: its Tax field takes the "
                              "default of the preferences, %1, which applies once the tax is ticked. ")
            .arg(percent);
    case projectfile::TaxFrom::TaxLine:
        break;
    }
    return QString();
}

} // namespace

QString keepOlderFile(const QString& path, const QString& dataFolder, const projectfile::ProjectData& data,
                      const projectfile::ReadInfo& read, LayoutNotice* notice, QString* why)
{
    const int footerLines = read.olderFooterLines;
    const QString kept = keepAsItWas(path, dataFolder, why);
    if (kept.isEmpty() || !notice)
        return kept;
    const QString name = QFileInfo(path).fileName();
    const QString keptText =
        taxSentence(data, read.taxFrom)
        + QStringLiteral("It is saved in the present layout from now on. The file as it came is kept in \"%1\".")
              .arg(QDir::toNativeSeparators(kept));
    // In a folder of the present layout nothing tells an older file from
    // a newer one cut right after the same line (a copy stopped midway):
    // what the older layout lacks may be what the cut lost.
    if (projectfile::holdsPresentLayout(dataFolder)) {
        notice->text = QStringLiteral("\"%1\" was saved in an older layout, or it was cut short.").arg(name);
        notice->detail = QStringLiteral("A file of that layout holds no %1. If the project had any, the file "
                                        "was cut short and they are missing: look for a backup of it before "
                                        "you work on it.\n\n")
                             .arg(notHeldBy(footerLines))
                         + keptText;
    } else {
        notice->text = QStringLiteral("\"%1\" was saved in an older layout.").arg(name);
        notice->detail = keptText;
    }
    return kept;
}

Brought bringToPresentLayout(const QString& path, const QStringList& lines, const QString& dataFolder,
                             LayoutNotice* notice, QString* error, QStringList* written)
{
    projectfile::ReadInfo info;
    const projectfile::ReadOptions options = App::projectReadOptions();
    projectfile::ProjectData data = projectfile::readProjectLines(lines, options, &info);
    if (!info.isProjectFile || info.cutShort || info.olderFooterLines == 0)
        return Brought::AsItWas;
    QString why;
    LayoutNotice told;
    if (keepOlderFile(path, dataFolder, data, info, &told, &why).isEmpty()) {
        if (error)
            *error = QStringLiteral("it was saved in an older layout, and a copy of it as it is could not be "
                                    "kept first (%1)")
                         .arg(why);
        return Brought::Refused;
    }
    projectfile::takeStoredSessions(data, options);
    const QStringList present = projectfile::writeProjectLines(data, App::projectWriteOptions());
    if (!projectfile::rewriteProjectLines(path, present, error))
        return Brought::WriteFailed;
    if (notice)
        *notice = told;
    if (written)
        *written = present;
    return Brought::Brought;
}

void tellBrought(QWidget* parent, const QList<LayoutNotice>& notices)
{
    QStringList each;
    for (const LayoutNotice& n : notices)
        if (!n.text.isEmpty())
            each << n.text + u'\n' + n.detail;
    if (each.isEmpty())
        return;
    if (each.size() == 1) {
        const QString& text = each.first();
        const qsizetype end = text.indexOf(u'\n');
        platform::services().message(parent, text.left(end), text.mid(end + 1));
        return;
    }
    platform::services().message(
        parent,
        QStringLiteral("%1 projects of an older layout are saved in the present layout from now on.")
            .arg(each.size()),
        each.join(QStringLiteral("\n\n")));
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
        projectfile::ReadInfo info;
        const std::optional<projectMerge::ReadProject> project =
            projectMerge::readAsOpened(item.absoluteFilePath(), dataFolder, item.fileName(), options, &info);
        if (!project) {
            // Damaged or foreign: left as it is. One cut short is told, by
            // the very reading that refused it.
            if (info.opened && (!info.isProjectFile || info.cutShort))
                out.cutShort << item.fileName();
            continue;
        }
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
        if (!projectfile::rewriteProjectLines(
                item.absoluteFilePath(), projectfile::writeProjectLines(project->data, App::projectWriteOptions()),
                &error)) {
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
