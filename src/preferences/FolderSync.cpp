#include "preferences/FolderSync.h"

#include "preferences/sync/Replaced.h"
#include "preferences/sync/Run.h"
#include "settings/FileManager.h"

#include "platform/Files.h"
#include "platform/Text.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <array>
#include <optional>

namespace folderSync {

namespace {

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

QString recordFolder() { return platform::child(platform::applicationSupportFolder(), kRecordFolderName); }

QString recordPath(const QString& folder1, const QString& folder2)
{
    const std::array<QString, 2> order = recordOrder(folder1, folder2);
    const QByteArray hash =
        QCryptographicHash::hash((order[0] + u'\n' + order[1]).toUtf8(), QCryptographicHash::Sha256).toHex();
    return platform::child(recordFolder(), QStringLiteral("Folders ") + QString::fromLatin1(hash.left(24)));
}

Report synchronize(const QString& folder1, const QString& folder2, const Step& step)
{
    Report report;
    Run run(folder1, folder2, step, report);
    // A record that would lie inside one of the folders would itself be
    // synchronised: such a pair keeps none. Where its folder lies counts,
    // never where a link in the record's place leads: such a link is told
    // and replaced as any other unusable record.
    const QString record = recordPath(folder1, folder2);
    const QString recordIn = QFileInfo(record).path();
    const bool keepsRecord = !fileManagerModule::isSameOrInside(recordIn, folder1) &&
                             !fileManagerModule::isSameOrInside(recordIn, folder2);
    std::array<QString, 2> identity;
    run.memory.readMarks();
    // Told as a record that cannot be used, at every run: the folder of the
    // records, or a link in its place, leads into one of the folders.
    if (!keepsRecord)
        report.notCarried =
            QStringLiteral("the folder of the records of synchronizations (%1) leads into Folder %2, where a record "
                           "would itself be synchronized, so none is kept there; make it a folder of its own "
                           "outside both folders")
                .arg(QDir::toNativeSeparators(recordIn))
                .arg(fileManagerModule::isSameOrInside(recordIn, folder1) ? 1 : 2);
    QStringList superseded;
    QString recordRead; // the record file the run started from ("" for none)
    if (keepsRecord) {
        PairMemory::Found found = run.memory.findRecord(record);
        recordRead = found.file;
        report.notCarried = found.problem;
        if (found.record) {
            run.old = std::move(found.record->entries);
            identity = found.record->head.identity;
            report.notCarried = run.memory.doubt(identity, run.old);
            run.trusted = report.notCarried.isEmpty();
            if (run.trusted) {
                run.memory.readPairNotes(identity);
                run.basesRead = run.basesOld = readBases(basesIndex(found.file));
            }
        }
        superseded = found.superseded;
        run.memory.superseded = found.tokens;
        run.basesAt = basesFolder(recordIn);
        run.versions = Versions(run.basesAt);
    }

    QSet<QString> held[2];
    QStringList names[2];
    for (int side = 0; side < 2; ++side) {
        names[side] = run.namesIn(side, QString());
        held[side] = QSet<QString>(names[side].cbegin(), names[side].cend());
    }
    run.findProjectsRenamedInCase(held);
    run.followRecordedRenames();
    // A project kept apart under a name of its own stands under a name
    // neither listing showed.
    if (!report.keptApart.isEmpty())
        for (int side = 0; side < 2; ++side) {
            names[side] = entries(run.sides.root[side]);
            held[side] = QSet<QString>(names[side].cbegin(), names[side].cend());
        }
    for (int pass = 1; pass <= 2 && !report.cancelled; ++pass) {
        const int side = pass - 1;
        run.pass = pass;
        run.done = 0;
        run.total = fileManagerModule::countItems(run.sides.root[side]);
        for (const QString& name : names[side]) {
            if (pass == 2 && held[0].contains(name))
                continue; // settled in the first pass
            const bool in[2] = {held[0].contains(name), held[1].contains(name)};
            run.settle(name, in, true);
            if (!run.stepped())
                break;
        }
    }
    if (!report.cancelled && run.historyDue)
        run.joinHistories();
    if (!report.cancelled)
        run.joinInvoiceRecords();
    if (!keepsRecord)
        return report;
    if (report.cancelled) {
        run.memory.keepNotes();
        return report;
    }
    QString error;
    run.memory.findLeftBehind(identity);
    run.notePair();
    const std::array<QString, 2> known = run.memory.markFolders(identity);
    // This computer remembers the marks the run replaces, so that a folder
    // still holding one (a copy made before) is named so; before the record
    // names the new ones, so that a run killed after its record leaves them
    // noted, and the next run of the pair removes them (findLeftBehind).
    // What cannot be kept costs only that name: such a folder is still told.
    std::array<QString, 2> ids;
    std::array<qint64, 2> runs{0, 0}; // as the run found the folders' marks
    for (int side = 0; side < 2; ++side) {
        if (const std::optional<Mark> mark = markFromText(known[side]))
            ids[side] = mark->id;
        if (run.memory.mark[side])
            runs[side] = run.memory.mark[side]->runs;
    }
    noteReplacedMarks(recordIn, run.memory.replacedTokens(), ids, nullptr, runs);
    if (writeRecord(record, folder1, folder2, known, run.now, &error)) {
        if (platform::replaceStep)
            platform::replaceStep(QStringLiteral("record written"));
        run.memory.clearPairMarks();
        // The pair's earlier records go last: one left by a stop names a
        // mark gone, or fewer runs than this one.
        bool basesChanged = false;
        for (const QString& file : std::as_const(superseded))
            if (file != record && platform::itemInfo(file).kind == ItemKind::File) {
                QFile::remove(file);
                basesChanged = QFile::remove(basesIndex(file)) || basesChanged;
            }
        // What the pair keeps of its projects for the next run, as the
        // record just written gives them. What cannot be kept costs only
        // the merge of a project changed in both folders by then: it is
        // settled as one with nothing to merge from.
        // Both maps go in the order of their names: one walk.
        Bases bases;
        auto noted = run.now.cbegin();
        for (auto it = run.basesNow.cbegin(); it != run.basesNow.cend(); ++it) {
            while (noted != run.now.cend() && noted.key() < it.key())
                ++noted;
            if (noted != run.now.cend() && noted.key() == it.key() && Base::sameRecorded(it->was, *noted))
                bases.insert(bases.cend(), it.key(), *it);
        }
        // A run with nothing changed writes nothing of it. The versions it
        // kept are written before an index names them.
        run.versions.write();
        if (bases != run.basesRead || record != recordRead) {
            if (writeBases(basesIndex(record), bases, nullptr, &basesChanged) && basesChanged)
                dropUnnamedVersions(run.basesAt);
        } else if (basesChanged) {
            dropUnnamedVersions(run.basesAt);
        }
    } else
        report.failed << record + QStringLiteral(": ") + error;
    return report;
}

} // namespace folderSync
