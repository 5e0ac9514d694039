#include "settings/Backup.h"

#include "manager/ProjectList.h"
#include "projectfile/ProjectHistory.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectValues.h"
#include "projectfile/SideFiles.h"
#include "projectwindow/controls/FileLister.h"
#include "settings/FileManager.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"

#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Services.h"
#include "platform/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace Globals {

std::function<void(const QString&)> backupNotice;

QString backupNamesText(const QList<fileManagerModule::Renamed>& renamed)
{
    QJsonArray items;
    for (const fileManagerModule::Renamed& item : renamed)
        items.append(QJsonArray{item.to, item.from});
    return QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Indented));
}

QHash<QString, QString> parseBackupNames(const QString& text)
{
    QHash<QString, QString> names;
    for (const QJsonValue& item : QJsonDocument::fromJson(text.toUtf8()).array()) {
        const QJsonArray pair = item.toArray();
        if (pair.size() == 2 && pair[0].isString() && pair[1].isString() && !pair[0].toString().isEmpty() &&
            !pair[1].toString().isEmpty())
            names.insert(pair[0].toString(), pair[1].toString());
    }
    return names;
}

QStringList keptCopyStandsFor(const QString& text)
{
    QStringList lines = platform::splitLines(text);
    if (lines.isEmpty() || lines.takeFirst() != kKeptCopyHeading)
        return {};
    lines.removeAll(QString());
    return lines;
}

QHash<QString, QString> readBackupNames(const QString& backupCopy)
{
    const QString file = platform::child(backupCopy, kBackupNamesFileName);
    if (platform::itemInfo(file).kind != platform::ItemKind::File)
        return {};
    platform::TextReader reader(file);
    return reader.ok() ? parseBackupNames(reader.readAll()) : QHash<QString, QString>{};
}

void showBackupNotice(const QString& text)
{
    if (backupNotice)
        backupNotice(text);
    else
        platform::services().message(nullptr, text);
}

bool farFewerProjects(qsizetype inDataFolder, qsizetype inPreviousCopy)
{
    return inPreviousCopy > 0 && inDataFolder * 2 < inPreviousCopy;
}

namespace {

// When the newest project of a folder was changed, as a date.
QString newestProjectDate(const QString& folder)
{
    const qint64 newest = projectList::newestProjectTime(folder);
    return newest == 0 ? QStringLiteral("none")
                       : platform::sqlDate(QDateTime::fromMSecsSinceEpoch(newest).date());
}

// Whether the user keeps the previous copy when in doubt: asked, or kept
// and told at start.
bool keepsOldCopy(WhenInDoubt doubt, const QString& keptText, const QString& question, const QString& detail)
{
    if (doubt == WhenInDoubt::KeepOldCopy) {
        showBackupNotice(keptText);
        return true;
    }
    return platform::services().ask(nullptr, question, detail, {kBackUpAnywayText, kKeepOldCopyText}, 1, 1) != 0;
}

// The complete rows of a project file as the project reader reads them
// (sessions, expenses and flat-rate items before the end of its rows or the
// cut; a line cut in two is none), each by what stays of it through the
// edits of a renamed project: a session by its day, minutes and
// description (billing it or a new rate changes the rest), an item by its
// date, description, amount and tax, so that one amount that two projects
// share never makes them one. None for a file that holds none, or a NUL.
template<typename Take>
void forEachRow(const projectfile::ProjectValues& file, const Take& take)
{
    const QChar sep(0x1f);
    for (const projectfile::SessionValues& s : file.sessions)
        take(u's' + s.date.toString(Qt::ISODate) + sep + s.minutes + sep + s.description);
    for (const projectfile::ItemValues& e : file.expenses)
        take(u'e' + e.date + sep + e.description + sep + e.amount + sep + e.taxPercent);
    for (const projectfile::ItemValues& f : file.flatRates)
        take(u'f' + f.date + sep + f.description + sep + f.amount + sep + f.taxPercent);
}

// Rows as forEachRow gives them, each once.
using RowKeys = QSet<QString>;

// What the backup reads of a project file: its rows, and to its end.
projectfile::ValueRequest rowsRequest()
{
    projectfile::ValueRequest request;
    request.sessions = projectfile::SessionPick::All;
    request.items = true;
    return request;
}

// A project file as the backup weighs it against the files cut short.
struct Weighed {
    QString name;
    bool whole = false;
    RowKeys shared; // its rows that are among those looked for
};

// Reads each project file of a folder once, but those named in skipped:
// whether it is a whole copy of its project, judged as the files of the new
// copy are (projectfile::takenWhole: one that reads whole only as an older
// layout is cut short in a folder that holds the marker of the present
// layout, as every backup copy of a data folder of it does), and which of
// its rows are among keys. The files are read in parts, so that no more
// than a part's rows are held at once however many projects the folder
// holds.
std::vector<Weighed> weighFiles(const QString& folder, const QStringList& skipped, const RowKeys& keys)
{
    constexpr qsizetype kPart = 256;
    const bool present = projectfile::holdsPresentLayout(folder);
    std::vector<Weighed> out;
    QList<projectfile::FileRef> part;
    const auto readPart = [&] {
        for (const projectfile::ProjectValues& file : projectfile::readAllProjectValues(part, rowsRequest())) {
            Weighed w{file.file.name, projectfile::takenWhole(file.wholeness(), present, std::nullopt), {}};
            forEachRow(file, [&](const QString& key) {
                if (keys.contains(key))
                    w.shared.insert(key);
            });
            out.push_back(std::move(w));
        }
        part.clear();
    };
    for (const projectList::ListedFile& file : projectList::listProjectFiles(folder)) {
        if (skipped.contains(file.name))
            continue;
        part << projectfile::FileRef{file.name, file.path};
        if (part.size() == kPart)
            readPart();
    }
    readPart();
    return out;
}

// Where names holds name: as it stands, else in another letter case or
// Unicode form (platform::sameName); -1 for nowhere.
qsizetype indexOfName(const QStringList& names, const QString& name)
{
    if (name.isEmpty())
        return -1;
    if (const qsizetype exact = names.indexOf(name); exact >= 0)
        return exact;
    for (qsizetype i = 0; i < names.size(); ++i)
        if (platform::sameName(names[i], name))
            return i;
    return -1;
}

// The data folder's names of the project files at the top of a copy that
// holds some under other names (a disk that takes two names as one): name
// in the copy -> name in the data folder.
using CopyNames = QHash<QString, QString>;
CopyNames topNames(const QHash<QString, QString>& recorded)
{
    CopyNames names;
    for (auto it = recorded.cbegin(); it != recorded.cend(); ++it)
        if (!it.key().contains(u'/') && !it.value().contains(u'/'))
            names.insert(it.key(), it.value());
    return names;
}

// What the record tells of a project of the last backup since. One whose
// name another project was made under with nothing recorded of its removal
// (its file gone outside the application) is judged as one whose name a
// project was renamed onto: by the names made since (remade), so that its
// whole copy is kept apart where a cut file may hold its work.
projectfile::Fate fateOf(const QList<projectfile::ProjectEvent>& events, const QSet<QString>& known,
                         const QString& name)
{
    projectfile::Fate fate = projectfile::fateSince(events, known, name);
    if (fate.kind == projectfile::Fate::RemovedAndMadeAnew && fate.gone.isEmpty())
        fate.kind = fate.name == name ? projectfile::Fate::Nothing : projectfile::Fate::Renamed;
    return fate;
}

// The name a project of the last backup has now by the record, "" for one
// the user removed (or removed and made anew: the project of that name now
// is another).
QString nameNow(const projectfile::Fate& fate, const QString& name)
{
    switch (fate.kind) {
    case projectfile::Fate::Nothing:
        return name;
    case projectfile::Fate::Renamed:
    case projectfile::Fate::Merged:
        return fate.name;
    case projectfile::Fate::Removed:
    case projectfile::Fate::RemovedAndMadeAnew:
        break;
    }
    return QString();
}

// A kept copy of the backup folder: its folder and the projects of the data
// folder it stands for.
struct KeptCopy {
    QString folder;
    QStringList standsFor;
};

QStringList keptCopyLines(const QStringList& standsFor) { return QStringList{kKeptCopyHeading} + standsFor; }

std::vector<KeptCopy> readKeptCopies(const QString& backup)
{
    std::vector<KeptCopy> out;
    const QString kept = platform::child(backup, kKeptCopiesFolderName);
    for (const QString& name : platform::folderEntries(kept)) {
        const QString folder = platform::child(kept, name);
        if (platform::isHiddenName(name) || platform::itemInfo(folder).kind != platform::ItemKind::Folder)
            continue;
        platform::TextReader reader(platform::child(folder, kKeptCopyMarkerName));
        out.push_back({folder, reader.ok() ? keptCopyStandsFor(reader.readAll()) : QStringList()});
    }
    return out;
}

// What a new copy holds of the project files cut short in it, and what the
// backup folder keeps apart for them.
struct CutInCopy {
    QStringList wholeKept;   // those in whose place the copy holds the last backup's whole copy of the project
    QStringList heldCut;     // held as they are
    QStringList otherOfName; // of heldCut, those whose name the last backup gives to another project by the record
    QStringList unexplained; // those of which nothing is recorded since, when a copy is kept for them alone
    QStringList keptApart;   // the kept copies standing for files cut short: "folder (for names)"
    QString error;           // a whole copy that could not be put in place or kept: the backup fails
};

// A whole copy of the last backup kept apart: its name there, its
// project's name in the data folder, and the projects it stands for.
struct ToKeep {
    QString inCopy;
    QString name;
    QStringList standsFor;
};
// Names in the copies are those the files have there; the names told, and
// those that kept copies stand for, are the data folder's.
struct WholeCopies {
    CutInCopy told;
    QList<std::pair<QString, QString>> inPlace;          // name in the last backup -> cut name in the new copy
    QList<ToKeep> keptApart;
    QList<std::pair<QString, QStringList>> keptStaying;  // kept copy folder -> names it stands for now
    QStringList letGo;                                   // kept copy folders no longer needed
};

// The last backup's whole copies of the projects cut short in the new copy
// (made; cut names them), decided by the project history, never by a guess
// that drops one: the last backup's copy of the history file tells the
// events known then (known), the new copy's all of them.
// - A project of the last backup with nothing recorded since under the
//   name of a file cut short (no rename, removal, and no project made or
//   renamed onto that name) is that project, whatever its rows changed:
//   its whole copy takes the cut file's place in the new copy. A recorded
//   rename carries it to the new name (and wins over a name that nothing
//   records).
// - A project recorded removed (or removed and made anew) since is let go.
// - Every other whole copy of the last backup that may hold work the data
//   folder now holds only in a file cut short is kept apart, in the folder
//   "Kept Whole Copies" beside the copy, standing for those files: a
//   project merged into a file cut short; one that shares rows with files cut
//   short that no whole file of the new copy holds (a change outside the
//   application: rows decide only where nothing is recorded and names
//   differ, and only ever to keep); and, where a file cut short is one of
//   which nothing is recorded (any of them may be a project renamed outside
//   the application, its rows all changed), every one whose name the data
//   folder no longer holds with nothing recorded of it.
// - A copy kept apart before stays while a project it stands for, followed
//   through the record, is cut short or missing; once each is whole again or
//   removed it goes to the Trash with the previous copy (letGo).
WholeCopies decideWholeCopies(const QString& previous, const QString& made, const QStringList& cut,
                              const CopyNames& madeNames, const std::vector<KeptCopy>& keptBefore)
{
    WholeCopies out;
    const CopyNames previousNames = topNames(readBackupNames(previous));
    QStringList cutNames; // as the data folder names them
    for (const QString& name : cut)
        cutNames << madeNames.value(name, name);
    const QList<projectfile::ProjectEvent> events = projectfile::readProjectHistory(made);
    const QSet<QString> known = projectfile::eventIds(projectfile::readProjectHistory(previous));
    QStringList madeSince; // names a project was made under or renamed to since
    for (const projectfile::ProjectEvent& e : events)
        if (!known.contains(e.id) &&
            (e.kind == projectfile::EventKind::Made || e.kind == projectfile::EventKind::Renamed))
            madeSince << e.to;
    QStringList now;
    for (const projectList::ListedFile& file : projectList::listProjectFiles(made))
        now << madeNames.value(file.name, file.name);

    QList<projectfile::FileRef> cutFiles;
    for (const QString& name : cut)
        cutFiles << projectfile::FileRef{name, platform::child(made, name)};
    std::vector<RowKeys> cutRows;
    RowKeys allCutRows;
    for (const projectfile::ProjectValues& file : projectfile::readAllProjectValues(cutFiles, rowsRequest())) {
        RowKeys rows;
        forEachRow(file, [&](const QString& key) { rows.insert(key); });
        allCutRows.unite(rows);
        cutRows.push_back(std::move(rows));
    }
    std::vector<Weighed> earlier;
    for (Weighed& w : weighFiles(previous, {}, allCutRows))
        if (w.whole)
            earlier.push_back(std::move(w));
    QStringList earlierNames; // as the data folder named them then
    std::vector<projectfile::Fate> fates;
    for (const Weighed& w : earlier) {
        earlierNames << previousNames.value(w.name, w.name);
        fates.push_back(fateOf(events, known, earlierNames.constLast()));
    }

    // A project with nothing recorded since whose name a project was made
    // under, or renamed to, since: it left that name with nothing recorded,
    // and the project of that name now is another.
    std::vector<bool> remade(earlier.size(), false);
    for (size_t e = 0; e < earlier.size(); ++e)
        remade[e] = fates[e].kind == projectfile::Fate::Nothing &&
                    indexOfName(madeSince, earlierNames[qsizetype(e)]) >= 0;
    // In the cut files' places: a recorded rename first, then the same name.
    std::vector<qsizetype> placedFor(size_t(cut.size()), -1);
    std::vector<bool> placed(earlier.size(), false);
    RowKeys held;
    // A name as it stands before one in another letter case (two projects
    // whose names differ so alone are two).
    using Pass = std::pair<projectfile::Fate::Kind, bool>;
    constexpr auto renamed = projectfile::Fate::Renamed, same = projectfile::Fate::Nothing;
    for (const auto& [kind, exact] : {Pass{renamed, true}, Pass{same, true}, Pass{renamed, false}, Pass{same, false}}) {
        for (size_t e = 0; e < earlier.size(); ++e) {
            if (fates[e].kind != kind || remade[e] || placed[e])
                continue;
            const QString target = nameNow(fates[e], earlierNames[qsizetype(e)]);
            const qsizetype c = exact ? cutNames.indexOf(target) : indexOfName(cutNames, target);
            if (c < 0 || placedFor[size_t(c)] >= 0)
                continue;
            placedFor[size_t(c)] = qsizetype(e);
            placed[e] = true;
            held.unite(earlier[e].shared);
            out.inPlace.append({earlier[e].name, cut[c]});
            out.told.wholeKept << cutNames[c];
        }
    }
    QStringList unexplained;
    for (qsizetype c = 0; c < cut.size(); ++c) {
        if (indexOfName(madeSince, cutNames[c]) < 0)
            unexplained << cutNames[c];
        if (placedFor[size_t(c)] >= 0)
            continue;
        out.told.heldCut << cutNames[c];
        for (size_t e = 0; e < earlier.size(); ++e)
            if (!placed[e] && platform::sameName(earlierNames[qsizetype(e)], cutNames[c])) {
                out.told.otherOfName << cutNames[c];
                break;
            }
    }

    // Rows of the files cut short that a whole file of the new copy holds,
    // read only when a copy may be kept for rows.
    bool wholeRead = false;
    const auto notHeld = [&](const Weighed& w) {
        if ((w.shared - held).isEmpty())
            return RowKeys();
        if (!wholeRead) {
            for (const Weighed& there : weighFiles(made, cut, allCutRows - held))
                if (there.whole)
                    held.unite(there.shared);
            wholeRead = true;
        }
        return w.shared - held;
    };
    for (size_t e = 0; e < earlier.size(); ++e) {
        if (placed[e] || fates[e].kind == projectfile::Fate::Removed ||
            fates[e].kind == projectfile::Fate::RemovedAndMadeAnew)
            continue;
        const QString target = nameNow(fates[e], earlierNames[qsizetype(e)]);
        QStringList standsFor;
        if (const qsizetype c = indexOfName(cutNames, target); c >= 0)
            standsFor << cutNames[c]; // merged into a file cut short, or its place taken by a recorded rename
        const RowKeys alone = notHeld(earlier[e]);
        for (qsizetype c = 0; c < cut.size(); ++c)
            if (cutRows[size_t(c)].intersects(alone) && !standsFor.contains(cutNames[c]))
                standsFor << cutNames[c];
        if (standsFor.isEmpty() && !unexplained.isEmpty() && (remade[e] || indexOfName(now, target) < 0)) {
            standsFor = unexplained;
            out.told.unexplained = unexplained;
        }
        if (!standsFor.isEmpty())
            out.keptApart.append({earlier[e].name, earlierNames[qsizetype(e)], standsFor});
    }

    // The copies kept apart before, each project followed to its name now.
    for (const KeptCopy& kept : keptBefore) {
        QStringList followed;
        bool needed = kept.standsFor.isEmpty(); // a marker that cannot be read proves nothing
        for (const QString& name : kept.standsFor) {
            const QString there = nameNow(fateOf(events, known, name), name);
            if (there.isEmpty())
                continue;
            followed << there;
            if (indexOfName(cutNames, there) >= 0 || indexOfName(now, there) < 0)
                needed = true;
        }
        if (needed)
            out.keptStaying.append({kept.folder, followed.isEmpty() ? kept.standsFor : followed});
        else
            out.letGo << kept.folder;
    }
    return out;
}

// Puts the last backup's whole copy of a project, with its side files, into
// a folder of its own in the kept copies' folder, beside the copy: made whole
// under a hidden name, then named "<date> <project>" in one step. Gives the
// folder's name, or "" with *error.
QString keepApart(const QString& previous, const QString& keptFolder, const ToKeep& keep, QString* error)
{
    if (platform::itemInfo(keptFolder).kind != platform::ItemKind::Folder && !QDir().mkpath(keptFolder)) {
        *error = QDir::toNativeSeparators(keptFolder) + QStringLiteral(": the folder could not be made");
        return QString();
    }
    const QString making = platform::hiddenName(keptFolder, QStringLiteral("backup"));
    const auto failed = [&](const QString& what) {
        *error = what;
        QDir(making).removeRecursively();
        return QString();
    };
    if (!QDir().mkdir(making))
        return failed(QDir::toNativeSeparators(keptFolder) + QStringLiteral(": no folder could be made in it"));
    // The project under its own name, its side files where the copy holds
    // them (under its name there) at their places for that name.
    QList<std::pair<QString, QString>> items{{keep.inCopy, keep.name}};
    const QStringList sides = projectfile::sideFilePaths(keep.inCopy);
    const QStringList placed = projectfile::sideFilePaths(keep.name);
    for (qsizetype i = 0; i < sides.size() && i < placed.size(); ++i)
        if (platform::itemInfo(platform::child(previous, sides[i])).kind == platform::ItemKind::File)
            items.append({sides[i], placed[i]});
    for (const auto& [item, as] : std::as_const(items)) {
        const QString from = QDir::cleanPath(previous + u'/' + item);
        const QString to = QDir::cleanPath(making + u'/' + as);
        QString why;
        if (!QDir().mkpath(QFileInfo(to).path()) || !platform::copyItemReplacing(from, to, &why))
            return failed(QDir::toNativeSeparators(from) + QStringLiteral(": ") + why);
    }
    QString why;
    if (!platform::writeText(platform::child(making, kKeptCopyMarkerName),
                             keptCopyLines(keep.standsFor).join(u'\n') + u'\n', &why))
        return failed(QDir::toNativeSeparators(making) + QStringLiteral(": ") + why);
    const QString folder = fileManagerModule::freeName(
        keptFolder, platform::sqlDate(platform::now().date()) + u' ' + keep.name);
    if (!platform::renameItem(making, platform::child(keptFolder, folder), &why))
        return failed(QDir::toNativeSeparators(platform::child(keptFolder, folder)) + QStringLiteral(": ") + why);
    return folder;
}

// The kept copy of the folder that holds the same file as the last
// backup's whole copy of name (one kept by a backup stopped before its copy
// took the previous one's place), or null.
KeptCopy* alreadyKept(std::vector<KeptCopy>& kept, const QString& previous, const ToKeep& keep)
{
    for (KeptCopy& k : kept)
        if (fileManagerModule::holdSame(platform::child(k.folder, keep.name), platform::child(previous, keep.inCopy)))
            return &k;
    return nullptr;
}

// Puts the whole copies in place in the new copy and keeps the others apart;
// the kept copies that stay get the names they stand for now. Sets
// told.error when one could not be put.
void keepWholeCopies(const QString& previous, const QString& made, const QString& backup, WholeCopies& decided)
{
    CutInCopy& told = decided.told;
    for (const auto& [from, as] : std::as_const(decided.inPlace)) {
        QString error;
        if (!platform::copyItemReplacing(platform::child(previous, from), platform::child(made, as), &error)) {
            told.error = QDir::toNativeSeparators(platform::child(previous, from)) + QStringLiteral(": ") + error;
            return;
        }
    }
    std::vector<KeptCopy> staying;
    for (const auto& [folder, standsFor] : std::as_const(decided.keptStaying))
        staying.push_back({folder, standsFor});
    const QString keptFolder = platform::child(backup, kKeptCopiesFolderName);
    for (const ToKeep& keep : std::as_const(decided.keptApart)) {
        if (KeptCopy* there = alreadyKept(staying, previous, keep)) {
            for (const QString& n : keep.standsFor)
                if (!there->standsFor.contains(n))
                    there->standsFor << n;
            continue;
        }
        const QString folder = keepApart(previous, keptFolder, keep, &told.error);
        if (folder.isEmpty())
            return;
        staying.push_back({platform::child(keptFolder, folder), keep.standsFor});
    }
    decided.keptStaying.clear();
    for (const KeptCopy& k : staying) {
        decided.keptStaying.append({k.folder, k.standsFor});
        told.keptApart << QStringLiteral("%1 (for %2)").arg(QFileInfo(k.folder).fileName(),
                                                            k.standsFor.join(QStringLiteral(", ")));
    }
}

// Once the new copy stands: the kept copies that stay say the names they
// stand for now, and those no longer needed go to the Trash.
void settleKeptCopies(const WholeCopies& decided, const QString& backup)
{
    for (const auto& [folder, standsFor] : decided.keptStaying) {
        const QString marker = platform::child(folder, kKeptCopyMarkerName);
        const QString text = keptCopyLines(standsFor).join(u'\n') + u'\n';
        platform::TextReader reader(marker);
        if (!reader.ok() || reader.readAll() != text)
            platform::writeText(marker, text);
    }
    for (const QString& folder : decided.letGo)
        platform::movedToTrash(folder);
    // Removed only when empty.
    QDir().rmdir(platform::child(backup, kKeptCopiesFolderName));
}

// What a backup made says of the files cut short it met, and of the items
// it holds under other names, "" for none.
QString madeNotice(const CutInCopy& cut, const QList<fileManagerModule::Renamed>& renamed)
{
    QStringList parts;
    if (!cut.wholeKept.isEmpty()) {
        parts << kBackupKeptWholeCopiesText.arg(cut.wholeKept.join(u'\n'));
        if (!cut.heldCut.isEmpty())
            parts << kBackupAlsoHoldsCutFilesText.arg(cut.heldCut.join(u'\n'));
    } else if (!cut.heldCut.isEmpty()) {
        parts << kBackupHoldsCutFilesText.arg(cut.heldCut.join(u'\n'));
    }
    if (!cut.otherOfName.isEmpty())
        parts << kBackupOtherProjectsOfNamesText.arg(cut.otherOfName.join(u'\n'));
    if (!cut.keptApart.isEmpty())
        parts << kBackupKeptApartText.arg(cut.keptApart.join(u'\n'));
    if (!cut.unexplained.isEmpty()) {
        QStringList quoted;
        for (const QString& name : cut.unexplained)
            quoted << u'"' + name + u'"';
        parts << kBackupKeptEarlierNamesText.arg(quoted.join(QStringLiteral(", ")));
    }
    if (!renamed.isEmpty()) {
        QStringList names;
        for (const fileManagerModule::Renamed& item : renamed)
            names << QStringLiteral("%1 (as %2)").arg(item.from, item.to);
        parts << (parts.isEmpty() ? kBackupNamesTakenAsOneText : kBackupAlsoNamesTakenAsOneText).arg(names.join(u'\n'));
    }
    return parts.join(QStringLiteral("\n\n"));
}

// A project file copied under another name (a disk that takes two names as
// one) takes its side files along under that name.
QList<fileManagerModule::Renamed> sideFilesAlong(const fileManagerModule::Renamed& item)
{
    QList<fileManagerModule::Renamed> along;
    if (!FileLister::isProjectName(item.from))
        return along;
    const QStringList from = projectfile::sideFilePaths(item.from);
    const QStringList to = projectfile::sideFilePaths(item.to);
    if (from.size() == to.size())
        for (qsizetype i = 0; i < from.size(); ++i)
            along.append({from[i], QFileInfo(to[i]).fileName()});
    return along;
}

} // namespace

BackupResult doBackup(WhenInDoubt doubt)
{
    const QString backup = PrefsModule::gBackupFolder;
    // The data folder's own path, its links resolved: a data folder reached
    // through a link is copied, not the link to it. Links inside it stay
    // links in the copy.
    const QString data = QFileInfo(PrefsModule::gDataFolder).canonicalFilePath();
    // Everything is checked before the previous copy goes to the Trash, so
    // that a backup that cannot be made never throws away the last good one.
    if (data.isEmpty() || !QFileInfo(data).isDir())
        return BackupResult::NoDataFolder;
    if (backup.isEmpty())
        return BackupResult::NoBackupFolder;
    // The default folder standing in for a data folder that was not there
    // at this start (its disk not mounted, Dropbox not there): its copy
    // would put the last copy of the user's projects in the Trash. A
    // scheduled backup is tried again at the next start.
    if (PrefsModule::dataFolderWasMissing() && platform::sameItem(data, PrefsModule::defaultDataFolder())) {
        showBackupNotice(kBackupDataFolderMissingText);
        return BackupResult::Refused;
    }
    if (!QFileInfo(backup).isDir()) {
        showBackupNotice(kBackupFolderMissingText);
        return BackupResult::BackupFolderMissing;
    }
    // The copy has the name Restore looks for, whatever the data folder is
    // called.
    const QString copy = platform::child(backup, PrefsModule::kDataFolderName);
    const platform::ItemKind previous = platform::itemInfo(copy).kind;
    // A backup folder inside the data folder would copy itself without
    // end; a data folder that is the previous copy would go to the Trash (a
    // previous copy that is a link is replaced, not followed).
    if (fileManagerModule::isSameOrInside(backup, data) ||
        (previous != platform::ItemKind::Link && fileManagerModule::isSameOrInside(data, copy))) {
        showBackupNotice(kBackupInsideDataText);
        return BackupResult::Refused;
    }
    // A data folder that lost most of its projects (emptied by a
    // synchronisation, a failed move) would put the last copy that holds
    // them in the Trash.
    if (previous == platform::ItemKind::Folder) {
        const qsizetype now = qsizetype(projectList::listProjectFiles(data).size());
        const qsizetype before = qsizetype(projectList::listProjectFiles(copy).size());
        if (farFewerProjects(now, before) &&
            keepsOldCopy(doubt, kBackupFewerProjectsKeptText.arg(now).arg(before), kBackupFewerProjectsQuestion,
                         kBackupFewerProjectsDetail.arg(now).arg(before)))
            return BackupResult::Kept;
        // A folder taken at a start after a stopped move (the other
        // place's, or one put back) and not backed up since may be an
        // older one than the last backup copied: the user says whether its
        // copy replaces that.
        if (PrefsModule::dataFolderWasChosenAtStart() &&
            keepsOldCopy(doubt, kBackupChosenAtStartKeptText, kBackupChosenAtStartQuestion,
                         kBackupChosenAtStartDetail.arg(newestProjectDate(data), newestProjectDate(copy))))
            return BackupResult::Kept;
    }
    // The new copy is made whole beside the previous one; only then does
    // it take the previous one's place, and the previous one go to the
    // Trash. A copy that fails (a full disk) is removed and the previous one
    // stays as it was.
    const fileManagerModule::FolderCopy made =
        fileManagerModule::copyFolderBeside(data, backup, QStringLiteral("backup"), {}, sideFilesAlong);
    if (made.folder.isEmpty()) {
        showBackupNotice(kBackupCopyFailedText.arg(std::max<qsizetype>(1, made.report.failed.size())) +
                         QStringLiteral("\n\n") + made.report.failed.value(0));
        return BackupResult::Failed;
    }
    const auto fail = [&](const QString& why) {
        QDir(made.folder).removeRecursively();
        showBackupNotice(kBackupWholeCopyFailedText + QStringLiteral("\n\n") + why);
        return BackupResult::Failed;
    };
    // Items the copy holds under other names are recorded in it, so that a
    // restore puts each back where it came from.
    if (QString why; !made.renamed.isEmpty() &&
                     !platform::writeText(platform::child(made.folder, kBackupNamesFileName),
                                          backupNamesText(made.renamed), &why))
        return fail(why);
    // The copy as made is what replaces the previous one: a project file
    // cut short in it takes the previous copy's whole copy of its project in
    // its place, and other whole copies that may hold its work are kept
    // apart beside it, before the previous copy goes.
    WholeCopies decided;
    decided.told.heldCut = projectList::cutProjectFiles(
        made.folder, [&copy](const QString& name) { return platform::child(copy, name); });
    if (previous == platform::ItemKind::Folder) {
        const std::vector<KeptCopy> keptBefore = readKeptCopies(backup);
        if (!decided.told.heldCut.isEmpty() || !keptBefore.empty()) {
            CopyNames madeNames;
            for (const fileManagerModule::Renamed& item : made.renamed)
                if (!item.to.contains(u'/'))
                    madeNames.insert(item.to, item.from);
            decided = decideWholeCopies(copy, made.folder, decided.told.heldCut, madeNames, keptBefore);
            keepWholeCopies(copy, made.folder, backup, decided);
            if (!decided.told.error.isEmpty())
                return fail(decided.told.error);
        }
    }
    const CutInCopy& cut = decided.told;
    const platform::Replacement placed = platform::replaceSendingOldToTrash(made.folder, copy);
    if (!placed.placed) {
        QDir(made.folder).removeRecursively();
        showBackupNotice(placed.trashFailed ? kBackupTrashFailedText + QStringLiteral("\n\n") +
                                                  QDir::toNativeSeparators(copy) + QStringLiteral(": ") + placed.error
                                            : kBackupNotPlacedText.arg(placed.error));
        return BackupResult::Failed;
    }
    settleKeptCopies(decided, backup);
    PrefsModule::chosenDataFolderBackedUp();
    // Files cut short, and items held under other names, are said whatever
    // the message setting: the user is to know which of them this copy
    // holds as they were, which it cannot restore, and where each is.
    if (const QString told = madeNotice(cut, made.renamed); !told.isEmpty())
        showBackupNotice(told);
    else if (!gBackupMessageOff)
        showBackupNotice(kBackupCompleteText);
    return BackupResult::Done;
}

bool backupIsDue(double nowSeconds, double lastBackupSeconds, const QString& interval)
{
    const double days = std::floor((nowSeconds - lastBackupSeconds) / 86400.0 + 0.5);
    return days >= platform::val(interval);
}

void checkForScheduledBackup()
{
    const double now = static_cast<double>(platform::totalSeconds(platform::now()));
    if (!backupIsDue(now, PrefsModule::gLastBackUp, PrefsModule::gBackUpInterval))
        return;
    // A backup that was due but not made (its disk not mounted, a refused
    // or failed copy) is tried again at the next start.
    // Nobody is there to ask at start: a data folder that lost most of its
    // projects, or was chosen at a start and not backed up since, keeps the
    // previous copy, and the notice says why.
    // Only a backup made is recorded: the page shows no date of one that
    // was not, and the next start tries again.
    if (doBackup(WhenInDoubt::KeepOldCopy) == BackupResult::Done)
        PrefsModule::gLastBackUp = now;
}

} // namespace Globals
