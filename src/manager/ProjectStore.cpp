#include "manager/ProjectStore.h"

#include "manager/ClientRules.h"
#include "manager/ProjectCreation.h"

#include "manager/ProjectList.h"
#include "manager/StatusRewrite.h"
#include "projectfile/FolderRecords.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/RecentProjects.h"
#include "projectfile/SideFiles.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"
#include "sidewindows/fileWindow.h"

#include "platform/Files.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Windows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>

namespace projectStore {

namespace {

const QString kSeparator = QStringLiteral(" - ");

// A name the manager lists and the name rule lets in: an imported file
// follows the rule of typed names (no tab, line break or "#^#"). A
// conflict copy of a record of the data folder is none.
bool isProjectName(const QString& name)
{
    return name.contains(kSeparator) && !clientRules::holdsUnstorableText(name) &&
           projectfile::recordOfConflictCopy(name).isEmpty();
}

// Moves (or copies) one file to folder/name, never over an existing item.
// A project that comes to a folder (clearPlaces) first sends to the Trash
// whatever a project gone left at its side-file places there, as a rename
// does: it must never take on another's links or items (why tells what
// stayed).
Transfer transfer(const QString& file, const QString& folder, bool copy, bool clearPlaces = false,
                  QString* why = nullptr)
{
    const QFileInfo source(file);
    if (!source.isFile())
        return Transfer::Missing;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return Transfer::NoFolder;
    const QString name = source.fileName();
    if (folderHolds(folder, name))
        return Transfer::NameTaken;
    if (clearPlaces && !clearSideFilePlaces(folder, QString(), name, why))
        return Transfer::LeftoversStayed;
    const QString target = platform::child(folder, name);
    // Never over an item that appeared meanwhile. A move to another disk
    // places a whole copy before the original goes, so a disk that fills
    // leaves nothing behind.
    const bool ok = copy ? QFile::copy(file, target) : platform::moveItem(file, target);
    return ok ? Transfer::Done : Transfer::Failed;
}

bool makeFolder(const QString& folder)
{
    return !folder.isEmpty() && (QFileInfo(folder).isDir() || QDir().mkpath(folder));
}

bool present(const QString& path) { return platform::itemInfo(path).kind != platform::ItemKind::Missing; }

// Whether two places hold one item (a link itself looked at): the project's
// own side file found under its new name, where letter case is ignored.
bool oneItem(const QString& a, const QString& b)
{
    const QString identity = platform::itemIdentity(a);
    return !identity.isEmpty() && identity == platform::itemIdentity(b);
}

// Copies a file or a link (itself) to target, never over anything: a
// complete copy made beside it takes the name, or is removed.
bool copyItem(const QString& source, const QString& target, QString* why)
{
    const QString made = platform::copyBeside(source, QFileInfo(target).absolutePath(), why);
    if (made.isEmpty())
        return false;
    if (platform::renameItem(made, target, why))
        return true;
    QFile::remove(made);
    return false;
}

// A side file's place as the user knows it: its folder and its name.
QString shownName(const QString& path)
{
    const QFileInfo info(path);
    return info.dir().dirName() + u'/' + info.fileName();
}

// A project brought back into the data folder follows the renames the
// statuses went through while it was away: a status line that is none of
// the current names but a name a status had before (the latest status to
// bear it) takes that status's name now. The status dates stay, as at a
// rename in the data folder.
StatusFollowed followStatusRenames(const QString& path, const projectList::StatusNames& current,
                                   const QList<projectCreation::EarlierStatusName>& earlier)
{
    StatusFollowed out;
    if (earlier.isEmpty())
        return out;
    QString error;
    const auto result = statusRewrite::renameStatus(
        path, [&](const QString& status) { return projectCreation::renamedStatus(status, current, earlier); }, &error,
        &out.brought);
    if (result == statusRewrite::Result::WriteFailed)
        out.kept = QStringLiteral("%1: %2").arg(
            QFileInfo(path).fileName(), error.isEmpty() ? QStringLiteral("the file could not be written") : error);
    return out;
}

QString reason(Transfer result, bool importing)
{
    switch (result) {
    case Transfer::Done:
        return QString();
    case Transfer::NotAProject:
        return QStringLiteral("not a project file name");
    case Transfer::NameTaken:
        return importing ? QStringLiteral("a project of that name is already in the data folder")
                         : QStringLiteral("a file of that name is already in the folder");
    case Transfer::Missing:
        return QStringLiteral("the file is missing");
    case Transfer::NoFolder:
        return importing ? QStringLiteral("the data folder is missing")
                         : QStringLiteral("the folder is missing");
    case Transfer::LeftoversStayed:
        return QStringLiteral("what a project gone left at its name could not be moved to the Trash");
    case Transfer::Failed:
        break;
    }
    return QStringLiteral("it could not be copied");
}

} // namespace

// ---- names ----------------------------------------------------------------------

bool folderHolds(const QString& folder, const QString& name, const QString& except)
{
    if (folder.isEmpty() || name.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    const QStringList entries = platform::folderEntries(folder);
    return std::any_of(entries.begin(), entries.end(),
                       [&](const QString& e) { return e != except && platform::sameText(e, name); });
}

QString folderNameOf(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || name.isEmpty() || !QFileInfo(folder).isDir())
        return QString();
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (entries.contains(name))
        return name;
    const auto twin = std::find_if(entries.begin(), entries.end(),
                                   [&](const QString& e) { return platform::sameText(e, name); });
    return twin == entries.end() ? QString() : *twin;
}

QString projectPartOf(const QString& rowText)
{
    const QString name = projectList::withoutDefaultMark(rowText);
    const qsizetype at = name.indexOf(kSeparator);
    return at < 0 ? QString() : name.mid(at + kSeparator.size());
}

QString renameProjectFile(const QString& name)
{
    return name + QString::number(QRandomGenerator::global()->bounded(10001));
}

// ---- moving files in and out ------------------------------------------------------

QStringList carrySideFiles(const QString& from, const QString& to, const QString& name, bool copy)
{
    const QStringList sources = sideFilePlaces(from, name);
    const QStringList targets = sideFilePlaces(to, name);
    QStringList stayed;
    for (qsizetype i = 0; i < sources.size() && i < targets.size(); ++i) {
        const QString& source = sources.at(i);
        const QString& target = targets.at(i);
        if (!present(source))
            continue;
        QString why;
        if (!makeFolder(QFileInfo(target).absolutePath()))
            why = QStringLiteral("its folder could not be made");
        else if (copy ? copyItem(source, target, &why) : platform::moveItem(source, target, &why))
            continue;
        stayed << QStringLiteral("%1 (%2)").arg(shownName(source), why);
    }
    return stayed;
}

QString sideFilesStayedText(const QStringList& stayed, bool importing)
{
    if (stayed.isEmpty())
        return QString();
    return (importing ? QStringLiteral("These files of the imported projects stayed where they were:\n")
                      : QStringLiteral("These files of the stored projects stayed in the data folder:\n"))
           + stayed.join(u'\n');
}

Transfer importProjectFile(const QString& file, const QString& dataFolder, QStringList* sideFilesStayed,
                           QString* why, StatusFollowed* status, bool broughtBack)
{
    const QFileInfo source(file);
    if (!source.isFile())
        return Transfer::Missing;
    if (!isProjectName(source.fileName()))
        return Transfer::NotAProject;
    if (!makeFolder(dataFolder))
        return Transfer::NoFolder;
    // The bytes as they come, before a status renamed since is followed:
    // the copy a project brought back came back as.
    const QByteArray sum = platform::fileSum(file);
    const Transfer result = transfer(file, dataFolder, false, true, why);
    if (result == Transfer::Done) {
        const StatusFollowed followed = followStatusRenames(platform::child(dataFolder, source.fileName()),
                                                            projectList::StatusNames::current(),
                                                            projectCreation::earlierStatusNames(dataFolder));
        if (status)
            *status = followed;
        const QStringList stayed = carrySideFiles(source.absolutePath(), dataFolder, source.fileName(), false);
        if (sideFilesStayed)
            *sideFilesStayed << stayed;
        // A stored project brought back is the project it was, wherever it
        // is open: every reader follows it as the same project. An import
        // records the copy it made the project of: a window of a project
        // removed under that name takes it as that project coming back
        // where it holds the project's rows.
        projectfile::ProjectEvent event = projectfile::newEvent(projectfile::EventKind::Made, {}, source.fileName());
        event.sum = sum;
        if (broughtBack) {
            event = projectfile::broughtBackEvent(projectfile::readProjectHistory(dataFolder), source.fileName());
            // The copy it came back as, which a window that held it merges from.
            event.sum = sum;
        }
        recordOrTell(dataFolder, {event});
    }
    return result;
}

std::vector<TransferItem> importProjectFolder(const QString& folder, const QString& dataFolder)
{
    std::vector<TransferItem> out;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return out;
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    const bool haveFolder = [&] {
        for (const QFileInfo& f : files)
            if (isProjectName(f.fileName()))
                return makeFolder(dataFolder);
        return true;
    }();
    const projectList::StatusNames currentStatuses = projectList::StatusNames::current();
    const QList<projectCreation::EarlierStatusName> earlierStatuses =
        projectCreation::earlierStatusNames(dataFolder);
    QList<projectfile::ProjectEvent> made;
    for (const QFileInfo& f : files) {
        if (!isProjectName(f.fileName()))
            continue;
        TransferItem item{f.fileName(), Transfer::NoFolder, {}, {}, {}};
        if (haveFolder)
            item.result = transfer(f.absoluteFilePath(), dataFolder, true, true, &item.why);
        if (item.result == Transfer::Done) {
            item.status = followStatusRenames(platform::child(dataFolder, item.name), currentStatuses, earlierStatuses);
            item.sideFilesStayed = carrySideFiles(folder, dataFolder, item.name, true);
            made << projectfile::newEvent(projectfile::EventKind::Made, {}, item.name);
        }
        out.push_back(item);
    }
    recordOrTell(dataFolder, made);
    return out;
}

std::vector<TransferItem> exportProjectFiles(const QStringList& paths, const QString& folder)
{
    std::vector<TransferItem> out;
    for (const QString& path : paths)
        out.push_back({QFileInfo(path).fileName(), transfer(path, folder, true), {}, {}, {}});
    return out;
}

void tellStatusMessages(QWidget* parent, const QList<StatusFollowed>& followed)
{
    QList<dataUpdate::LayoutNotice> brought;
    QStringList kept;
    for (const StatusFollowed& f : followed) {
        brought << f.brought;
        if (!f.kept.isEmpty())
            kept << f.kept;
    }
    dataUpdate::tellBrought(parent, brought);
    if (!kept.isEmpty())
        platform::services().message(
            parent,
            QStringLiteral("These imported projects keep the status name they came with; their files are as they "
                           "were brought in:"),
            kept.join(u'\n'));
}

QString importMessage(const QString& name, Transfer result, const QString& why)
{
    switch (result) {
    case Transfer::Done:
        return QString();
    case Transfer::NotAProject:
        return QStringLiteral("\"%1\" was not imported: a project file's name holds \" - \" "
                              "between the client and the project, and no %2.")
            .arg(name, clientRules::kUnstorableNote);
    case Transfer::NameTaken:
        return QStringLiteral("\"%1\" was not imported: a project of that name is already in "
                              "the data folder.")
            .arg(name);
    case Transfer::Missing:
        return QStringLiteral("\"%1\" was not imported: the file is missing.").arg(name);
    case Transfer::NoFolder:
        return QStringLiteral("\"%1\" was not imported: the data folder could not be made.").arg(name);
    case Transfer::LeftoversStayed:
        return QStringLiteral("\"%1\" was not imported. %2").arg(name, why);
    case Transfer::Failed:
        break;
    }
    return QStringLiteral("\"%1\" could not be moved into the data folder.").arg(name);
}

QString transferProblems(const std::vector<TransferItem>& items, bool importing)
{
    QStringList lines;
    QStringList sideFilesStayed;
    for (const TransferItem& i : items) {
        if (i.result != Transfer::Done)
            lines << QStringLiteral("%1 (%2)").arg(i.name, i.why.isEmpty() ? reason(i.result, importing) : i.why);
        sideFilesStayed << i.sideFilesStayed;
    }
    QStringList told;
    if (!lines.isEmpty())
        told << (importing ? QStringLiteral("These files were not imported:")
                           : QStringLiteral("These files were not exported:"))
                    + u'\n' + lines.join(u'\n');
    if (!sideFilesStayed.isEmpty())
        told << sideFilesStayedText(sideFilesStayed, true);
    return told.join(QStringLiteral("\n\n"));
}

namespace {

// The invoice number a project of the data folder holds stays given once
// the project has left the folder: recorded before it goes, where the
// record lacks it.
void keepNumberOf(const QString& path)
{
    const QFileInfo file(path);
    if (!isDataFolder(file.absolutePath()))
        return;
    if (const QString why = projectCreation::recordNumbersHeld(file.absolutePath(), QStringList{file.fileName()});
        !why.isEmpty())
        platform::services().message(
            platform::frontWindow(),
            QStringLiteral("The invoice number of \"%1\" could not be recorded in the data folder.").arg(file.fileName()),
            QStringLiteral("Another computer sharing the data folder may give it again: %1").arg(why));
}

// Moves the file to the Trash and records it in the data folder's history
// as the event given (removed, or merged into another).
Transfer trashRecorded(const QString& path, const projectfile::ProjectEvent& event)
{
    if (!QFileInfo(path).isFile())
        return Transfer::Missing;
    keepNumberOf(path);
    if (!platform::moveToTrash(path))
        return Transfer::Failed;
    recordOrTell(QFileInfo(path).absolutePath(), {event});
    return Transfer::Done;
}

} // namespace

Transfer trashProjectFile(const QString& path)
{
    return trashRecorded(path, projectfile::newEvent(projectfile::EventKind::Removed, QFileInfo(path).fileName(), {}));
}

Transfer trashMergedProject(const QString& rowText, const QString& into)
{
    QString name = rowText;
    const bool markedDefault = name.startsWith(projectList::kDefaultMark);
    if (markedDefault)
        name = name.mid(1);
    const QString folder = PrefsModule::gDataFolder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return Transfer::NoFolder;
    if (!platform::isPlainFileName(name))
        return Transfer::Missing;
    const QString path = platform::child(folder, name);
    const QList<logWindow*> open = projectWindows(path);
    if (!saveBeforeMove(path, open))
        return Transfer::Failed;
    projectfile::ProjectEvent event = into.isEmpty()
                                          ? projectfile::newEvent(projectfile::EventKind::Removed, name, {})
                                          : projectfile::newEvent(projectfile::EventKind::Merged, name, into);
    // The file as it went into the other: a window on another computer
    // that wrote it merges what it did since into that project.
    if (!into.isEmpty())
        event.sum = platform::fileSum(path);
    const Transfer result = trashRecorded(path, event);
    if (result != Transfer::Done)
        return result;
    // The default project stops being the default once its file has gone,
    // not before: one that stays where it is stays the default.
    if (markedDefault || samePath(PrefsModule::defaultFile, path)) {
        Globals::gDPName.clear();
        PrefsModule::defaultFile.clear();
    }
    for (logWindow* w : open)
        closeWithoutSaving(w);
    return result;
}

Transfer storeProjectFile(const QString& path, const QString& folder, QStringList* sideFilesStayed, QString* why)
{
    if (QFileInfo(path).isFile())
        keepNumberOf(path);
    // What an earlier project of that name left in the storage folder goes
    // first: the project's own side files go along, and come back with it.
    const Transfer result = transfer(path, folder, false, true, why);
    if (result == Transfer::Done) {
        const QFileInfo file(path);
        const QStringList stayed = carrySideFiles(file.absolutePath(), folder, file.fileName(), false);
        if (sideFilesStayed)
            *sideFilesStayed << stayed;
        // Stored away, it is gone from the data folder.
        recordOrTell(file.absolutePath(), {projectfile::newEvent(projectfile::EventKind::Removed, file.fileName(), {})});
    }
    return result;
}

// ---- the project history ---------------------------------------------------------

bool isDataFolder(const QString& folder)
{
    const QString data = PrefsModule::gDataFolder;
    return !folder.isEmpty() && !data.isEmpty() &&
           QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) == QDir::cleanPath(QFileInfo(data).absoluteFilePath());
}

QString recordInHistory(const QString& folder, const QList<projectfile::ProjectEvent>& events)
{
    if (!isDataFolder(folder))
        return QString();
    return projectfile::recordProjectEvents(folder, events);
}

QString historyNotWrittenText(const QString& why)
{
    return QStringLiteral("The record of this change could not be written to the project history of the data "
                          "folder, so another computer sharing it may not know what became of the project: %1")
        .arg(why);
}

void recordOrTell(const QString& folder, const QList<projectfile::ProjectEvent>& events)
{
    if (const QString why = recordInHistory(folder, events); !why.isEmpty())
        platform::services().message(platform::frontWindow(), historyNotWrittenText(why));
}

// ---- the default project -----------------------------------------------------------

bool samePath(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

bool isDefaultProject(const QString& rowText, const QString& path)
{
    return rowText.startsWith(projectList::kDefaultMark) || samePath(PrefsModule::defaultFile, path);
}

// ---- switching a project's client -----------------------------------------------------

QString clientLabelProblem(const QString& label)
{
    const bool bad = clientRules::labelProblem(label) != clientRules::LabelProblem::None ||
                     !platform::isPlainFileName(label);
    if (!bad)
        return QString();
    return QStringLiteral("The client name \"%1\" cannot be part of a project file name. Client "
                          "names may not be empty, begin with a period, hold a colon, a "
                          "slash, \" - \", %2, end with \" -\", or be too long for a file name.")
        .arg(label, clientRules::kUnstorableNote);
}

QStringList sideFilePlaces(const QString& folder, const QString& name)
{
    const QString links = sideFiles::linkListFile(folder, name);
    const QStringList older = projectfile::olderSideFilePlaces(folder, name);
    if (links.isEmpty() || older.isEmpty())
        return {};
    return QStringList{links} + older;
}

QStringList trashSideFiles(const QString& folder, const QString& name)
{
    QStringList stayed;
    for (const QString& place : sideFilePlaces(folder, name)) {
        QString why;
        if (present(place) && !platform::movedToTrash(place, {}, &why))
            stayed << QStringLiteral("%1 (%2)").arg(shownName(place), why);
    }
    return stayed;
}

QString sideFilesNotTrashedText(const QStringList& stayed)
{
    if (stayed.isEmpty())
        return QString();
    return QStringLiteral("These files of the deleted projects could not be moved to the Trash:\n") + stayed.join(u'\n');
}

bool clearSideFilePlaces(const QString& folder, const QString& oldName, const QString& newName, QString* why)
{
    const QStringList own = sideFilePlaces(folder, oldName);
    const QStringList places = sideFilePlaces(folder, newName);
    QStringList stayed;
    for (qsizetype i = 0; i < places.size(); ++i) {
        const QString& place = places.at(i);
        if (!present(place) || (i < own.size() && oneItem(place, own.at(i))))
            continue;
        QString reason;
        if (!platform::movedToTrash(place, {}, &reason))
            stayed << QStringLiteral("%1 (%2)").arg(shownName(place), reason);
    }
    if (why && !stayed.isEmpty())
        *why = QStringLiteral("A file left by another project of that name could not be moved to the Trash: %1")
                   .arg(stayed.join(QStringLiteral(", ")));
    return stayed.isEmpty();
}

QString followProjectRename(const QString& folder, const QString& oldName, const QString& newName)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QString();
    QString why;
    clearSideFilePlaces(folder, oldName, newName, &why);
    const QStringList from = sideFilePlaces(folder, oldName);
    const QStringList to = sideFilePlaces(folder, newName);
    QStringList stayed;
    for (qsizetype i = 0; i < from.size() && i < to.size(); ++i) {
        if (!present(from.at(i)))
            continue;
        // Never over anything: what still stands there was told above.
        if (QString reason; !platform::renameItem(from.at(i), to.at(i), &reason))
            stayed << QStringLiteral("%1 (%2)").arg(shownName(from.at(i)), reason);
    }
    if (from.size() == to.size() && !from.isEmpty())
        fileWindow::followProjectRename(from.first(), to.first());
    projectfile::renameRecentProject(folder, oldName, newName);
    QStringList told;
    // The file as it was renamed: a window on another computer that wrote
    // it merges what it did since into the project under its new name.
    projectfile::ProjectEvent renamed = projectfile::newEvent(projectfile::EventKind::Renamed, oldName, newName);
    renamed.sum = platform::fileSum(platform::child(folder, newName));
    if (const QString why = recordInHistory(folder, {renamed}); !why.isEmpty())
        told << historyNotWrittenText(why);
    if (!stayed.isEmpty())
        told << QStringLiteral("These files of the project kept its old name: %1.")
                    .arg(stayed.join(QStringLiteral(", ")));
    if (!why.isEmpty())
        told << why;
    return told.join(u'\n');
}

SwitchOutcome switchClient(const QString& projectFile, const QString& rowText,
                           const QString& clientLabel)
{
    SwitchOutcome out;
    out.oldPath = projectFile;
    const QString problem = clientLabelProblem(clientLabel);
    if (!problem.isEmpty()) {
        out.result = SwitchResult::UnsafeLabel;
        out.message = problem;
        return out;
    }
    const QString project = projectPartOf(rowText);
    const QFileInfo file(projectFile);
    if (projectFile.isEmpty() || !file.isFile() || project.isEmpty()) {
        out.result = SwitchResult::Missing;
        out.message = QStringLiteral("Couldn't rename the project.");
        return out;
    }
    out.newName = clientLabel + kSeparator + project;
    if (!platform::fitsFileName(out.newName)) {
        out.result = SwitchResult::UnsafeLabel;
        out.message = QStringLiteral("The project's name with the client \"%1\" would be too long for a file "
                                     "name, which holds at most 255 bytes.")
                          .arg(clientLabel);
        return out;
    }
    const QString folder = file.absolutePath();
    if (!platform::isPlainFileName(out.newName) || folderHolds(folder, out.newName) ||
        folderHolds(PrefsModule::gDataFolder, out.newName)) {
        out.result = SwitchResult::NameTaken;
        out.message = QStringLiteral("A project with that name already exists.");
        return out;
    }
    // What a project gone from the new name left is cleared first: the
    // project must not take it on, nor stay behind when it cannot.
    if (QString why; !clearSideFilePlaces(folder, file.fileName(), out.newName, &why)) {
        out.result = SwitchResult::Failed;
        out.message = QStringLiteral("Couldn't rename the project.") + u'\n' + why;
        return out;
    }
    out.newPath = platform::child(folder, out.newName);
    if (!QFile::rename(file.absoluteFilePath(), out.newPath)) {
        out.result = SwitchResult::Failed;
        out.message = QStringLiteral("Couldn't rename the project.");
        out.newPath.clear();
        return out;
    }
    out.message = followProjectRename(folder, file.fileName(), out.newName);
    if (isDefaultProject(rowText, projectFile)) {
        Globals::gDPName = out.newName;
        PrefsModule::defaultFile = out.newPath;
    }
    // The current project file follows the rename only when it is this
    // project's (the project in front); another project in front keeps its.
    if (samePath(Globals::gProjectFile, projectFile))
        Globals::gProjectFile = out.newPath;
    out.result = SwitchResult::Switched;
    return out;
}

// ---- open project windows ------------------------------------------------------------

QList<logWindow*> projectWindows(const QString& path)
{
    QList<logWindow*> out;
    if (path.isEmpty())
        return out;
    auto consider = [&](logWindow* w) {
        if (!w || w->isClosed() || out.contains(w))
            return;
        const QString byTitle = projectfile::projectFilePath(PrefsModule::gDataFolder, w->windowTitle());
        if (samePath(w->myProjectFile, path) || samePath(byTitle, path))
            out << w;
    };
    for (const QPointer<logWindow>& w : Globals::logWins)
        consider(w.data());
    for (QWidget* top : QApplication::topLevelWidgets())
        consider(qobject_cast<logWindow*>(top));
    return out;
}

bool closeAllProjectWindows()
{
    // Back to front, as the user would close them, then any not shown.
    QList<QPointer<logWindow>> windows;
    const QList<QWidget*> order = platform::windows();
    for (qsizetype i = order.size() - 1; i >= 0; --i)
        if (auto* w = qobject_cast<logWindow*>(order.at(i)))
            windows << w;
    for (const QPointer<logWindow>& w : std::as_const(Globals::logWins))
        if (!windows.contains(w))
            windows << w;
    for (const QPointer<logWindow>& w : std::as_const(windows)) {
        if (!w || w->isClosed())
            continue;
        // A parked window comes back from behind its controller first.
        if (w->parked)
            w->closeController();
        if (w)
            w->close();
    }
    for (const QPointer<logWindow>& w : std::as_const(Globals::logWins))
        if (w && !w->isClosed())
            return false;
    return true;
}

bool saveBeforeMove(const QString& path, const QList<logWindow*>& windows)
{
    if (!QFileInfo(path).isFile())
        return true;
    bool saved = true;
    for (logWindow* w : windows) {
        if (!w || !w->maySave())
            continue;
        if (!(w->hasSession() ? w->endSession() : w->saveTheData()))
            saved = false; // the window has told the user
    }
    return saved && saveLinksBeforeMove(path);
}

bool saveLinksBeforeMove(const QString& path)
{
    const QFileInfo file(path);
    return fileWindow::saveAndCloseFor(sideFiles::linkListFile(file.absolutePath(), file.fileName()));
}

void closeWithoutSaving(logWindow* window)
{
    if (!window)
        return;
    if (window->AutoButton3)
        window->AutoButton3->hide();
    if (window->AutoSaveTimer)
        window->AutoSaveTimer->setMode(platform::Timer::Off);
    window->close();
}

void retitleProjectWindow(logWindow* window, const QString& newPath)
{
    if (!window)
        return;
    const QString name = QFileInfo(newPath).fileName();
    window->setProjectName(name);
    window->myProjectFile = newPath;
    const projectfile::TitleParts parts = projectfile::splitTitle(name);
    window->myClientName = parts.client;
    window->myProjectName = parts.project;
}

} // namespace projectStore
