/*
 * Copies, merges and compares folder trees on disk, and tells whether one path lies inside another
 * or whether a folder's contents already stand elsewhere. There are two ways to copy: copyAnyItem
 * recurses through copyItem and counts failures, while mergeFolder and copyFolderBeside share
 * mergeInto, which gathers reasons in a TreeCopy and can be cancelled by its step. The public
 * functions check with isSameOrInside before any recursion starts, since the recursive helpers
 * have no such check. The tree comparisons build on holdSame and stop at the first difference.
 */
#include "settings/FileManager.h"

#include "platform/Files.h"
#include "platform/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace fileManagerModule {

namespace {

// The canonical form of a path, also for a path whose last parts do not
// exist yet: the existing head is resolved and the rest appended.
QString resolved(const QString& path)
{
    // When only /data exists, /data/new/x loses x and then new from head, and tail grows to
    // /new/x; /data is then resolved and the tail put back.
    QString head = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString tail;
    while (!head.isEmpty() && !QFileInfo::exists(head)) {
        const int slash = head.lastIndexOf(u'/');
        // With no slash left, head could not get shorter and the loop would never end.
        if (slash < 0)
            break;
        tail = head.mid(slash) + tail;
        head = head.left(slash);
        if (head.isEmpty())
            head = QStringLiteral("/");
    }
    // A canonical path that comes back empty means head could not be resolved, so head is used as
    // it stands. With the root as head the join doubles the slash, which cleanPath removes.
    const QString canonical = QFileInfo(head).canonicalFilePath();
    return QDir::cleanPath((canonical.isEmpty() ? head : canonical) + tail);
}

// A copy keeps the time of its original, so that the newer of two versions
// can still be told after a backup, a restore or a move. (QFile::copy goes
// through a temporary file per copy and is many times slower on a folder of
// thousands of project files.)
bool copyContents(const QString& from, const QString& to)
{
    if (!platform::copyFileBytes(from, to))
        return false;
    // The time is set after the bytes, because writing them changes it.
    platform::setModified(to, platform::itemInfo(from).modified);
    return true;
}

bool copyFile(const QFileInfo& item, const QString& targetFolder, Existing existing)
{
    const QString target = platform::child(targetFolder, item.fileName());
    const QFileInfo targetInfo(target);
    // exists() follows links and is false for one whose target is gone, yet such a link still
    // occupies the name; isSymLink catches it.
    if (targetInfo.exists() || targetInfo.isSymLink()) {
        // A folder in the way is refused even with Existing::Replace. As isDir follows links, a
        // link to a folder is refused too.
        if (existing == Existing::Keep || targetInfo.isDir())
            return false;
        if (!QFile::remove(target))
            return false;
    }
    // Links come before the isFile test, which follows them: a link to a file would otherwise be
    // copied as that file's bytes.
    if (item.isSymLink())
        return QFile::link(item.symLinkTarget(), target);
    if (!item.isFile()) // a pipe or a device: reading it could block for ever
        return false;
    return copyContents(item.absoluteFilePath(), target);
}

// Returns how many items were not copied. A folder that cannot be made counts as one whatever it
// holds, since its children are not tried; a folder made with two of its three files failing gives
// 2.
int copyItem(const QFileInfo& item, const QString& destination, Existing existing)
{
    // isDir is true for a link to a folder as well, so isSymLink keeps such links out of the
    // recursion.
    if (!item.isDir() || item.isSymLink())
        return copyFile(item, destination, existing) ? 0 : 1;

    const QString target = platform::child(destination, item.fileName());
    int failures = 0;
    if (!QDir().mkpath(target) || !QFileInfo(target).isDir())
        return 1;
    // Hidden and System bring in dot files, broken links and special files, which a default
    // listing leaves out; without them these would be missed and not even counted as failures.
    const QFileInfoList children = QDir(item.absoluteFilePath())
                                       .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                          QDir::Hidden | QDir::System,
                                                      QDir::Name);
    for (const QFileInfo& child : children)
        failures += copyItem(child, target, existing);
    return failures;
}

QString failure(const QString& path, const QString& reason) { return path + QStringLiteral(": ") + reason; }

QString relativeChild(const QString& folder, const QString& name)
{
    // A top item gets its bare name, without a leading slash. The keys of placedAs have this form,
    // so a companion's from path must be written the same way to be found.
    return folder.isEmpty() ? name : folder + u'/' + name;
}

// How the items of a copy into a new folder are named.
struct Naming {
    // A reference to the list in the caller's FolderCopy, which must outlive the copy.
    QList<Renamed>& renamed;
    Companions companions;
    QHash<QString, QString> placedAs; // companions: relative path in source -> name they take
};

// A copy into a new folder: each item goes under a free name where the
// disk takes its own for the place of an item copied before, a companion
// under the name its top item gives it.
struct IntoNew {
    // One Naming is shared by all levels of the recursion, while from and to belong to one level.
    // They part below a renamed folder: inside Notes placed as Notes 2, from is Notes and to is
    // Notes 2.
    Naming& naming;
    QString from; // the folder copied from, relative to where the copy began ("" there)
    QString to;   // the folder copied into, likewise
};

// The names of a folder in the order a copy into a new folder takes them:
// at the top, files before folders (a top file names its companions).
QStringList copyOrder(const QString& source, const IntoNew* intoNew)
{
    QStringList names = platform::folderEntries(source);
    if (intoNew && intoNew->from.isEmpty())
        std::stable_partition(names.begin(), names.end(), [&](const QString& name) {
            return platform::itemInfo(platform::child(source, name)).kind != platform::ItemKind::Folder;
        });
    return names;
}

// The folder target must exist already. A failed item is added to report and the loop goes on;
// only a cancel ends it early. With intoNew a taken place leads to a new name, without it to a
// merge, a replacement or a failure.
void mergeInto(const QString& source, const QString& target, const Step& step, platform::FileTime time,
               const Replace& replace, TreeCopy& report, const IntoNew* intoNew = nullptr)
{
    const QStringList names = copyOrder(source, intoNew);
    for (const QString& name : names) {
        // All levels share the report, so a cancel deep in the tree also stops each outer loop
        // here.
        if (report.cancelled)
            return;
        const QString from = platform::child(source, name);
        QString to = platform::child(target, name);
        const platform::ItemKind kind = platform::itemInfo(from).kind;
        platform::ItemKind there = platform::itemInfo(to).kind;
        QString placed = name;
        // freeName is given the sibling names too, so that a new name does not take the place of
        // an item still to come. On a disk that ignores letter case, with a, A and A 2 in the
        // source and a copied first, A finds its place taken, skips A 2 because a sibling has it,
        // and becomes A 3.
        if (intoNew) {
            const QString relative = relativeChild(intoNew->from, name);
            const QString companion = intoNew->naming.placedAs.value(relative);
            // The name promised by a top item is used only while its place is free; otherwise the
            // item is treated like one without a promise.
            if (!companion.isEmpty() &&
                platform::itemInfo(platform::child(target, companion)).kind == platform::ItemKind::Missing)
                placed = companion;
            else if (there != platform::ItemKind::Missing)
                placed = freeName(target, name, names);
            if (placed != name) {
                to = platform::child(target, placed);
                // Both ways to a new name have found its place empty, so the kind read for the old
                // name no longer applies.
                there = platform::ItemKind::Missing;
                const Renamed renamed{relative, relativeChild(intoNew->to, placed)};
                intoNew->naming.renamed.append(renamed);
                // Only top items are asked for companions. The answers wait in placedAs until the
                // recursion reaches the items they name.
                if (intoNew->from.isEmpty() && intoNew->naming.companions)
                    for (const Renamed& c : intoNew->naming.companions(renamed))
                        intoNew->naming.placedAs.insert(c.from, c.to);
            }
        }
        if (kind == platform::ItemKind::Folder) {
            if (there == platform::ItemKind::Missing) {
                if (!QDir().mkdir(to))
                    report.failed << failure(from, QStringLiteral("the folder could not be made"));
            } else if (there != platform::ItemKind::Folder) {
                report.failed << failure(from, QStringLiteral("a file of that name is in the way"));
            }
            // The step runs before the folder's contents, so a cancel here leaves the new folder
            // empty: the nested call returns at its first item.
            if (step && !step())
                report.cancelled = true;
            // After a failed mkdir or with a file in the way there is no folder here, and the
            // whole subtree is left out with a single entry in report.failed.
            if (platform::itemInfo(to).kind == platform::ItemKind::Folder) {
                if (intoNew) {
                    const IntoNew inside{intoNew->naming, relativeChild(intoNew->from, name),
                                         relativeChild(intoNew->to, placed)};
                    mergeInto(from, to, step, time, replace, report, &inside);
                } else {
                    mergeInto(from, to, step, time, replace, report);
                }
                // This waits until the contents are in, because each item added to a folder
                // changes the folder's time.
                if (time == platform::FileTime::Kept)
                    platform::setModified(to, platform::itemInfo(from).modified);
            }
            continue;
        }
        QString error;
        // A given replace is not told the FileTime, so the time of the placed file is then its own
        // affair.
        if (kind != platform::ItemKind::File && kind != platform::ItemKind::Link)
            report.failed << failure(from, QStringLiteral("not a file"));
        else if (there == platform::ItemKind::Folder)
            report.failed << failure(from, QStringLiteral("a folder of that name is in the way"));
        else if (replace ? !replace(from, to, &error) : !platform::copyItemReplacing(from, to, &error, time))
            report.failed << failure(from, error);
        else
            ++report.copied;
        // Failed items take a step as well, so the number of steps keeps up with countItems unless
        // a folder had to be left out.
        if (step && !step())
            report.cancelled = true;
    }
}

bool sameFileBytes(const QString& a, const QString& b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    // Reading in pieces of 1 MiB keeps large files out of memory.
    constexpr qint64 kChunk = 1 << 20;
    while (!fa.atEnd()) {
        const QByteArray ca = fa.read(kChunk);
        // An empty piece before the end means a failed read. Without this test, two failing files
        // would give equal empty pieces for ever.
        if (ca.isEmpty() || ca != fb.read(kChunk))
            return false;
    }
    return fa.error() == QFileDevice::NoError && fb.error() == QFileDevice::NoError;
}

// Whether the item at path (below the folder looked at, at relative)
// stands in one of the references.
bool heldIn(const QString& path, const QString& relative, const QStringList& references)
{
    const platform::ItemKind kind = platform::itemInfo(path).kind;
    const QString name = QFileInfo(path).fileName();
    // For a bare name QFileInfo gives "." as the path, so a top item is looked for in the
    // reference itself.
    const QString folder = QFileInfo(relative).path();
    for (const QString& reference : references) {
        const QString there = platform::child(reference, relative);
        // A cut-short copy carries a hidden name of its own, so it is matched by content against
        // the files of its folder. If none begins with it, the usual comparison at the same path
        // still follows.
        if (kind == platform::ItemKind::File && platform::isHiddenName(name, QStringLiteral("copy")) &&
            beginsAFileOf(path, folder == QLatin1String(".") ? reference : platform::child(reference, folder)))
            return true;
        if (holdSame(path, there))
            return true;
    }
    return false;
}

// Folders are not looked for themselves, only their files and links, so an empty folder counts as
// held. A pipe or device never does, because holdSame accepts files and links alone.
bool heldBelow(const QString& folder, const QString& relative, const QStringList& references, QString* notHeld)
{
    for (const QString& name : platform::folderEntries(folder)) {
        const QString path = platform::child(folder, name);
        const QString inside = relative.isEmpty() ? name : relative + u'/' + name;
        const bool held = platform::itemInfo(path).kind == platform::ItemKind::Folder
                              ? heldBelow(path, inside, references, notHeld)
                              : heldIn(path, inside, references);
        if (!held) {
            // The innermost call writes the path first and the outer ones leave it, so the caller
            // gets the item and not its parent folder. The string must come in empty.
            if (notHeld && notHeld->isEmpty())
                *notHeld = path;
            return false;
        }
    }
    return true;
}

} // namespace

bool holdSame(const QString& a, const QString& b)
{
    // Two folders, or two missing items, have equal kinds but still give false.
    const platform::ItemKind kind = platform::itemInfo(a).kind;
    if (kind != platform::itemInfo(b).kind)
        return false;
    if (kind == platform::ItemKind::Link)
        return platform::linkText(a) == platform::linkText(b);
    return kind == platform::ItemKind::File && sameFileBytes(a, b);
}

bool beginsAFileOf(const QString& file, const QString& folder)
{
    QFile part(file);
    if (platform::itemInfo(file).kind != platform::ItemKind::File || !part.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = part.readAll();
    if (part.error() != QFileDevice::NoError)
        return false;
    // An empty file begins any file, so it passes even when folder holds none.
    if (bytes.isEmpty())
        return true;
    for (const QString& name : platform::folderEntries(folder)) {
        const QString path = platform::child(folder, name);
        const platform::ItemInfo info = platform::itemInfo(path);
        // A file shorter than the piece cannot begin with it. The file itself is left out, or it
        // would match itself when folder is where it lies.
        if (info.kind != platform::ItemKind::File || info.size < bytes.size() || platform::sameItem(path, file))
            continue;
        QFile whole(path);
        if (whole.open(QIODevice::ReadOnly) && whole.read(bytes.size()) == bytes)
            return true;
    }
    return false;
}

bool heldElsewhere(const QString& folder, const QStringList& references, QString* notHeld)
{
    // An empty folder gives true whatever the references are; without references, a single file or
    // link gives false.
    return heldBelow(folder, QString(), references, notHeld);
}

// A folder counts as one besides its contents: one file and a subfolder with two files give 4.
qint64 countItems(const QString& folder)
{
    qint64 n = 0;
    for (const QString& name : platform::folderEntries(folder)) {
        ++n;
        const QString path = platform::child(folder, name);
        if (platform::itemInfo(path).kind == platform::ItemKind::Folder)
            n += countItems(path);
    }
    return n;
}

namespace {

// Whether the items of source may be merged into target: both folders, and
// neither inside the other; report says why not.
bool mayMerge(const QString& source, const QString& target, TreeCopy& report)
{
    if (platform::itemInfo(source).kind != platform::ItemKind::Folder ||
        platform::itemInfo(target).kind != platform::ItemKind::Folder) {
        report.failed << failure(source, QStringLiteral("folder not found"));
        return false;
    }
    // With target inside source, the recursion could reach the folder it is filling; with source
    // inside target, an item could land on the source itself.
    if (isSameOrInside(target, source) || isSameOrInside(source, target)) {
        report.failed << failure(source, QStringLiteral("the folders lie inside each other"));
        return false;
    }
    return true;
}

} // namespace

TreeCopy mergeFolder(const QString& source, const QString& target, const Step& step, platform::FileTime time,
                     const Replace& replace)
{
    TreeCopy report;
    if (mayMerge(source, target, report))
        mergeInto(source, target, step, time, replace, report);
    return report;
}

FolderCopy copyFolderBeside(const QString& source, const QString& parent, const QString& kind, const Step& step,
                            const Companions& companions)
{
    FolderCopy copy;
    const QString made = platform::hiddenName(parent, kind);
    // mkdir fails on a name that is already taken, so the copy never starts in a folder that holds
    // something. It does not make parent either, which must exist.
    if (!QDir().mkdir(made)) {
        copy.report.failed << failure(source, QStringLiteral("no folder could be made in %1").arg(parent));
        return copy;
    }
    Naming naming{copy.renamed, companions, {}};
    const IntoNew intoNew{naming, QString(), QString()};
    // A parent that is source or lies inside it is refused here, since made then lies in source;
    // the empty folder is removed again below.
    if (mayMerge(source, made, copy.report))
        mergeInto(source, made, step, platform::FileTime::Kept, {}, copy.report, &intoNew);
    if (!copy.report.ok()) {
        QDir(made).removeRecursively();
        return copy;
    }
    // Permissions and time come last: a read-only source would otherwise give a folder that takes
    // no items, and each item added would change the time.
    QFile::setPermissions(made, QFileInfo(source).permissions());
    platform::setModified(made, platform::itemInfo(source).modified);
    copy.folder = made;
    return copy;
}

QString freeName(const QString& folder, const QString& name, const QStringList& taken)
{
    const QStringList there = platform::folderEntries(folder);
    const auto isTaken = [](const QStringList& names, const QString& candidate) {
        return std::any_of(names.begin(), names.end(),
                           [&](const QString& n) { return platform::sameName(n, candidate); });
    };
    QString candidate = name;
    // The number is fitted to the original name each time, so numbers do not pile up. With Plan
    // and plan 2 present, Plan becomes Plan 3.
    for (int n = 2; platform::itemInfo(platform::child(folder, candidate)).kind != platform::ItemKind::Missing ||
                    isTaken(there, candidate) || isTaken(taken, candidate);
         ++n)
        candidate = platform::fittedName(name, QStringLiteral(" %1").arg(n));
    return candidate;
}

bool sameTree(const QString& a, const QString& b, QString* difference)
{
    const QStringList names = platform::folderEntries(a);
    // Comparing the lists as a whole needs both in the same order from folderEntries. When they
    // differ, the folder in a is named and not the odd item.
    if (names != platform::folderEntries(b)) {
        if (difference)
            *difference = a;
        return false;
    }
    for (const QString& name : names) {
        const QString pa = platform::child(a, name);
        const QString pb = platform::child(b, name);
        const platform::ItemInfo ia = platform::itemInfo(pa);
        const platform::ItemInfo ib = platform::itemInfo(pb);
        // Two items of one kind that is neither folder, link nor file, such as two pipes, pass on
        // their kind alone.
        bool same = ia.kind == ib.kind;
        if (same && ia.kind == platform::ItemKind::Folder)
            same = sameTree(pa, pb, difference);
        else if (same && (ia.kind == platform::ItemKind::Link || ia.kind == platform::ItemKind::File))
            same = holdSame(pa, pb);
        if (!same) {
            if (difference && difference->isEmpty())
                *difference = pa;
            return false;
        }
    }
    return true;
}

bool isSameOrInside(const QString& path, const QString& folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QString p = resolved(path);
    const QString f = resolved(folder);
    if (p == f)
        return true;
    // The slash at the end keeps /data2 from counting as inside /data. The root has one already,
    // and a second would match nothing.
    return p.startsWith(f.endsWith(u'/') ? f : f + u'/');
}

bool copyAnyItem(const QString& source, const QString& destination, Existing existing, int* failures)
{
    int failed = 0;
    const QFileInfo item(source);
    // A link whose target is missing fails exists() but can still be copied as a link, so
    // isSymLink lets it through.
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
