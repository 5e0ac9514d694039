#include "projectwindow/controls/FileLister.h"

#include "projectfile/FolderRecords.h"

#include "platform/Services.h"
#include "platform/Text.h"

#include <QDir>

#include <algorithm>

namespace {

const QString kProjectMark = QStringLiteral(" - ");

} // namespace

FileLister::FileLister(QWidget* parent) : platform::ListBox(parent)
{
    ExpandRow = [this](int row) { expandRow(row); };
}

QFileInfoList FileLister::folderItems(const QString& folder)
{
    QDir dir(folder);
    QFileInfoList items = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                | QDir::NoDotAndDotDot,
                                            QDir::NoSort);
    // Each name is taken once: a data folder may hold thousands of items.
    std::vector<std::pair<QString, qsizetype>> names;
    names.reserve(std::size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        names.emplace_back(items.at(i).fileName(), i);
    std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
        const int c = platform::compareText(a.first, b.first);
        if (c != 0)
            return c < 0;
        return a.first < b.first;
    });
    QFileInfoList sorted;
    sorted.reserve(items.size());
    for (const auto& n : names)
        sorted.append(items.at(n.second));
    return sorted;
}

namespace {

bool holdsLineBreak(const QString& name)
{
    return std::any_of(name.begin(), name.end(), [](QChar c) { return FileLister::isLineBreak(c); });
}

// Named like a project file and leading to a plain file: a link is followed
// to what it leads to. Pipes, sockets, devices and folders are no project
// files; reading one could block whoever opens the listed file, or never
// end.
bool isVisibleProjectFile(const QFileInfo& item)
{
    const QString name = item.fileName();
    return FileLister::isProjectName(name) && item.isFile();
}

} // namespace

bool FileLister::isProjectName(const QString& name)
{
    // A conflict copy of a record of the data folder is none, whatever
    // computer's name it holds.
    return name.contains(kProjectMark) && !name.startsWith(u'.') && projectfile::recordOfConflictCopy(name).isEmpty();
}

bool FileLister::isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x85) || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

bool FileLister::isListed(const QFileInfo& item)
{
    return isVisibleProjectFile(item) && !holdsLineBreak(item.fileName());
}

bool FileLister::isSkippedForLineBreak(const QFileInfo& item)
{
    return isVisibleProjectFile(item) && holdsLineBreak(item.fileName());
}

void FileLister::listfiles(const QString& folder, qint64 row)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    if (row == -1)
        DeleteAllRows();
    for (const QFileInfo& item : folderItems(folder)) {
        if (!isListed(item))
            continue;
        AddRow(item.fileName());
        Cell(LastIndex(), 1, QDir::toNativeSeparators(item.absoluteFilePath()));
    }
}

void FileLister::listFolders(const QString& folder, qint64 /*row*/)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    DeleteAllRows();
    for (const QFileInfo& entry : folderItems(folder)) {
        const QFileInfo item =
            entry.isSymLink() ? QFileInfo(entry.canonicalFilePath()) : entry;
        if (item.filePath().isEmpty() || !item.isDir())
            continue;
        if (entry.fileName().startsWith(u'.') || item.fileName().startsWith(u'.'))
            continue;
        AddFolder(item.fileName());
        Cell(LastIndex(), 1, QDir::toNativeSeparators(item.absoluteFilePath()));
    }
}

void FileLister::expandRow(int row)
{
    const QString path = Cell(row, 1);
    const QFileInfo item(path);
    if (path.isEmpty() || !item.isDir()) {
        // The folder has gone or is no folder any more.
        platform::services().beep();
        return;
    }
    listfiles(path, row);
}
