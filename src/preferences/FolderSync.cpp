#include "preferences/FolderSync.h"

#include "settings/FileManager.h"

#include "platform/Files.h"
#include "platform/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace folderSync {

namespace {

using platform::ItemInfo;
using platform::ItemKind;

// What a copy is called while it is being made beside its place
// (platform::hiddenName); a name left by a run that was cut off is never
// taken for a user's file.
const QString kMakingKind = QStringLiteral("copy");
const QString kMakingPrefix = QStringLiteral(".hourvane-") + kMakingKind + u'-';

bool fileLike(ItemKind kind) { return kind == ItemKind::File || kind == ItemKind::Link; }

// Whole seconds, rounded down also before 1970.
qint64 seconds(qint64 msecs) { return msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000); }

struct Run {
    const Step& step;
    Report& report;
    int pass = 1;
    qint64 done = 0;
    qint64 total = 0;

    // One item visited; false once the run is to stop.
    bool stepped()
    {
        ++done;
        if (!report.cancelled && step && !step(pass, done, std::max(total, done)))
            report.cancelled = true;
        return !report.cancelled;
    }
    void fail(const QString& path, const QString& reason) { report.failed << path + QStringLiteral(": ") + reason; }
    void take(const fileManagerModule::TreeCopy& copy)
    {
        report.copied += copy.copied;
        report.failed << copy.failed;
    }
};

QStringList entries(const QString& folder)
{
    QStringList names = platform::folderEntries(folder);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString& n) { return n.startsWith(kMakingPrefix); }),
                names.end());
    return names;
}

fileManagerModule::Step stepsOf(Run& run)
{
    return [&run] { return run.stepped(); };
}

// A file or link copied to a place where nothing stands yet, or over an
// older file or link.
void copyFile(Run& run, const QString& from, const QString& to)
{
    QString error;
    if (platform::copyItemReplacing(from, to, &error))
        ++run.report.copied;
    else
        run.fail(from, error);
}

// A folder that only one side holds, made on the other with all it holds.
void copyFolder(Run& run, const QString& from, const QString& to)
{
    if (!QDir().mkdir(to)) {
        run.fail(from, QStringLiteral("the folder could not be made"));
        return;
    }
    run.take(fileManagerModule::mergeFolder(from, to, stepsOf(run)));
    platform::setModified(to, platform::itemInfo(from).modified);
}

// The newer item of a name that is a file on one side and a folder on the
// other takes the older one's place. The copy is made whole beside it
// first; only then does the loser go (a folder to the Trash).
void replaceOtherKind(Run& run, const QString& winner, const QString& loser)
{
    const QString folder = QFileInfo(loser).path();
    const bool folderWins = platform::itemInfo(winner).kind == ItemKind::Folder;
    QString made;
    QString error;
    if (folderWins) {
        const fileManagerModule::FolderCopy copy =
            fileManagerModule::copyFolderBeside(winner, folder, kMakingKind, stepsOf(run));
        if (copy.folder.isEmpty()) {
            run.report.failed << copy.report.failed;
            if (!copy.report.cancelled && copy.report.failed.isEmpty())
                run.fail(winner, QStringLiteral("not copied"));
            return;
        }
        made = copy.folder;
        run.report.copied += copy.report.copied;
    } else {
        made = platform::copyBeside(winner, folder, &error);
        if (made.isEmpty()) {
            run.fail(winner, error);
            return;
        }
    }
    const auto discard = [&] {
        if (folderWins)
            QDir(made).removeRecursively();
        else
            QFile::remove(made);
    };
    if (platform::itemInfo(loser).kind == ItemKind::Folder) {
        if (!platform::moveToTrash(loser) || platform::itemInfo(loser).kind != ItemKind::Missing) {
            discard();
            run.fail(loser, QStringLiteral("the older folder could not be moved to the Trash"));
            return;
        }
        ++run.report.trashed;
    } else if (folderWins && !QFile::remove(loser)) {
        discard();
        run.fail(loser, QStringLiteral("the older file could not be removed"));
        return;
    }
    const bool placed = folderWins ? QDir().rename(made, loser) : platform::replaceWith(made, loser, &error);
    if (!placed) {
        discard();
        run.fail(winner, error.isEmpty() ? QStringLiteral("the copy could not take its place") : error);
        return;
    }
    if (!folderWins)
        ++run.report.copied;
}

// The item of one name in Folder 1 (w) and in Folder 2 (c), settled.
void settle(Run& run, const QString& w, const QString& c);

// Walks a folder of Folder 1 (a) with its counterpart in Folder 2 (b).
void walkFirst(Run& run, const QString& a, const QString& b)
{
    for (const QString& name : entries(a)) {
        if (run.report.cancelled)
            return;
        settle(run, platform::child(a, name), platform::child(b, name));
        if (!run.stepped())
            return;
    }
}

void settle(Run& run, const QString& w, const QString& c)
{
    const ItemInfo wi = platform::itemInfo(w);
    const ItemInfo ci = platform::itemInfo(c);
    const bool wNewer = seconds(wi.modified) > seconds(ci.modified);
    const bool cNewer = seconds(ci.modified) > seconds(wi.modified);
    if (wi.kind != ItemKind::Folder && !fileLike(wi.kind)) {
        run.fail(w, QStringLiteral("not a file"));
    } else if (ci.kind == ItemKind::Missing) {
        if (wi.kind == ItemKind::Folder)
            copyFolder(run, w, c);
        else
            copyFile(run, w, c);
    } else if (ci.kind != ItemKind::Folder && !fileLike(ci.kind)) {
        run.fail(c, QStringLiteral("not a file"));
    } else if (wi.kind == ItemKind::Folder && ci.kind == ItemKind::Folder) {
        walkFirst(run, w, c);
    } else if (wi.kind == ItemKind::Folder || ci.kind == ItemKind::Folder) {
        // A file against a folder: Folder 2's item wins on equal times.
        if (wNewer)
            replaceOtherKind(run, w, c);
        else
            replaceOtherKind(run, c, w);
    } else if (wNewer) {
        copyFile(run, w, c);
    } else if (cNewer || wi.size != ci.size || wi.kind != ci.kind) {
        copyFile(run, c, w);
    }
}

// Walks a folder of Folder 2 (b) with its counterpart in Folder 1 (a):
// what only Folder 2 holds goes over; the rest was settled by the first
// walk.
void walkSecond(Run& run, const QString& b, const QString& a)
{
    for (const QString& name : entries(b)) {
        if (run.report.cancelled)
            return;
        const QString w = platform::child(b, name);
        const QString c = platform::child(a, name);
        const ItemKind wk = platform::itemInfo(w).kind;
        const ItemKind ck = platform::itemInfo(c).kind;
        if (ck == ItemKind::Missing && wk == ItemKind::Folder)
            copyFolder(run, w, c);
        else if (ck == ItemKind::Missing && fileLike(wk))
            copyFile(run, w, c);
        else if (ck == ItemKind::Missing)
            run.fail(w, QStringLiteral("not a file"));
        else if (wk == ItemKind::Folder && ck == ItemKind::Folder)
            walkSecond(run, w, c);
        if (!run.stepped())
            return;
    }
}

QString resolvedFolder(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    return info.isDir() ? info.canonicalFilePath() : QString();
}

} // namespace

bool isProjectsFolderName(const QString& path)
{
    return platform::sameText(QFileInfo(QDir::cleanPath(path)).fileName(), kFolderName);
}

Check checkFolders(const QString& path1, const QString& path2)
{
    Check check;
    check.folder1 = resolvedFolder(path1);
    check.folder2 = resolvedFolder(path2);
    if (check.folder1.isEmpty())
        check.error = kFolder1MissingText;
    else if (check.folder2.isEmpty())
        check.error = kFolder2MissingText;
    else if (check.folder1 == check.folder2 || platform::sameItem(check.folder1, check.folder2))
        check.error = kSameFolderText;
    else if (!isProjectsFolderName(path1))
        check.error = kFolder1NameText;
    else if (!isProjectsFolderName(path2))
        check.error = kFolder2NameText;
    else if (fileManagerModule::isSameOrInside(check.folder1, check.folder2) ||
             fileManagerModule::isSameOrInside(check.folder2, check.folder1))
        check.error = kNestedText;
    return check;
}

Report synchronize(const QString& folder1, const QString& folder2, const Step& step)
{
    Report report;
    Run run{step, report};
    run.total = fileManagerModule::countItems(folder1);
    walkFirst(run, folder1, folder2);
    if (report.cancelled)
        return report;
    run.pass = 2;
    run.done = 0;
    run.total = fileManagerModule::countItems(folder2);
    walkSecond(run, folder2, folder1);
    return report;
}

} // namespace folderSync
