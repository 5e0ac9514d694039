#include "projectwindow/ProjectFollowing.h"

#include "app/App.h"
#include "app/KeptNotices.h"
#include "manager/ProjectStore.h"
#include "manager/projclientmanager.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Windows.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectMerge3.h"
#include "projectfile/ProjectValues.h"
#include "projectfile/ProjectVersions.h"
#include "projectwindow/controls/FileLister.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"

#include <QFileInfo>
#include <QPointer>
#include <QScopedValueRollback>

#include <algorithm>
#include <utility>

using projectfile::Fate;
using projectfile::ProjectData;
using projectfile::Row;

// A project file of the data folder, read at most once, and only as far as
// a question about it asks: its sum, its project and its lines are of one
// reading.
struct FileReading {
    QString path;
    projectfile::ReadOptions options;
    bool done = false;
    std::optional<projectfile::ProjectData> project; // nothing: not a whole project
    QByteArray sum;                                  // of the bytes read
    QString text;                                    // as read
    std::optional<QStringList> lines;

    const std::optional<projectfile::ProjectData>& read()
    {
        if (!done) {
            done = true;
            platform::TextReader file(path, &sum);
            if (!file.ok())
                return project;
            text = file.readAll();
            // Read from the text itself, which tells a last line cut short.
            platform::TextReader reader = platform::TextReader::fromText(text);
            projectfile::ReadInfo info;
            projectfile::ProjectData d = projectfile::readProjectLines(reader, options, &info);
            if (info.isProjectFile && !info.cutShort)
                project = std::move(d);
        }
        return project;
    }
    const QStringList& readLines()
    {
        if (!lines) {
            read();
            lines = platform::splitLines(text);
        }
        return *lines;
    }
};

namespace {

namespace sessionCol = sessionMath::sessionCol;

const QString kNotSaved = QStringLiteral("This project could not be saved.");

// What became of the project called title since the events known: an
// event that names, as the project it moved or made, another form of the
// title ("acme - x" for "Acme - X") is of a project of that very name beside
// it, where the file system tells the two apart; the application records
// the project's own events under its title as it stands.
Fate fateOfName(const QList<projectfile::ProjectEvent>& history, const QSet<QString>& known, const QString& title)
{
    // (A rename of the window's own project into another form of its
    // title, "Acme - site" to "ACME - Site", is its own event.)
    const auto twin = [&](const QString& name) { return name != title && platform::sameName(name, title); };
    QList<projectfile::ProjectEvent> events;
    events.reserve(history.size());
    for (const projectfile::ProjectEvent& e : history)
        if (!twin(e.from) && (e.from == title || !twin(e.to)))
            events << e;
    return projectfile::fateSince(events, known, title);
}

projectfile::FolderFile folderFile(const std::shared_ptr<FileReading>& r)
{
    projectfile::FolderFile f;
    f.name = QFileInfo(r->path).fileName();
    f.identity = platform::itemIdentity(r->path);
    f.sum = [r] {
        r->read();
        return r->sum;
    };
    f.project = [r] { return r->read(); };
    f.lines = [r] { return r->readLines(); };
    return f;
}

// The project files of the folder other than place, less those another
// window than self holds (their window follows them).
QStringList unheldProjectFiles(const logWindow* self, const QString& folder, const QString& place)
{
    QStringList paths;
    for (const QString& name : platform::folderEntries(folder)) {
        // A file no listing shows (a synchronising service's conflict copy,
        // set aside under a hidden name) is never the window's project.
        if (!FileLister::isProjectName(name))
            continue;
        const QString path = platform::child(folder, name);
        if (platform::itemInfo(path).kind != platform::ItemKind::File || platform::sameItem(path, place))
            continue;
        const QList<logWindow*> holding = projectStore::projectWindows(path);
        if (std::none_of(holding.cbegin(), holding.cend(), [self](const logWindow* w) { return w != self; }))
            paths << path;
    }
    return paths;
}

ProjectData readLines(const QStringList& lines) { return projectfile::readProjectLines(lines, App::projectReadOptions()); }

// What a merge kept where both sides changed one thing, and the billed rows
// whose charge changed, as sentences after a notice's detail.
QString mergeTold(const projectfile::MergeResult& merge)
{
    QString out;
    if (!merge.kept.isEmpty())
        out += QStringLiteral(" Where both changed the same thing, this was kept: %1.")
                   .arg(merge.kept.join(QStringLiteral("; ")));
    if (!merge.billedChanged.isEmpty())
        out += QStringLiteral(" Billed rows whose charge was changed stay billed: %1.")
                   .arg(merge.billedChanged.join(QStringLiteral("; ")));
    return out;
}

void reloadManager()
{
    if (Globals::gManagerOpen)
        if (projclientmanager* m = platform::existing<projclientmanager>())
            m->loadList();
}

// The copy of that sum that the record says was brought back or imported
// under the name, as what became of the project tells it (broughtBack set);
// none where no such copy is recorded.
Fate recordedCopy(const QList<projectfile::ProjectEvent>& history, const QString& name, const QByteArray& sum)
{
    for (auto e = history.crbegin(); e != history.crend(); ++e)
        if ((e->kind == projectfile::EventKind::BroughtBack || e->kind == projectfile::EventKind::Made) &&
            !e->sum.isEmpty() && e->sum == sum && platform::sameName(e->to, name)) {
            Fate copy;
            copy.broughtBack = true;
            copy.sum = e->sum;
            copy.madeFrom = e->madeFrom;
            // (Never a version of a project merged into it.)
            const QSet<QString> others = projectfile::versionsMergedInto(history, name);
            copy.madeFrom.removeIf([&others](const QString& v) { return others.contains(v); });
            return copy;
        }
    return {};
}

// A version this computer keeps (projectfile::keepVersion), read.
std::optional<ProjectData> keptVersion(const QString& shortForm)
{
    const std::optional<QStringList> lines =
        projectfile::versionLines(projectfile::versionsFolder(), platform::services().hostName(), shortForm);
    if (!lines)
        return std::nullopt;
    return readLines(*lines);
}

// The version of that sum where this computer wrote it and then the file
// of sum `from` over it, one write over another, with nothing read from
// another writer between. (Bytes read from another writer that come again
// are no sign of that version: a row added here and deleted there gives
// the bytes of before.)
std::optional<ProjectData> earlierOnThisComputer(const QByteArray& sum, const QByteArray& from)
{
    const QString folder = projectfile::versionsFolder();
    const QString host = platform::services().hostName();
    const std::optional<projectfile::VersionEntry> entry = projectfile::versionEntry(folder, host, projectfile::shortSum(sum));
    if (!entry || entry->sum != sum || !entry->written || !projectfile::writtenOver(folder, host, from, sum))
        return std::nullopt;
    return keptVersion(projectfile::shortSum(sum));
}

// Whether a promise's base gives the sum it was kept with: a line cut in
// transfer reads with a shorter base, which is no version to merge from.
bool baseWhole(const projectfile::Promise& p)
{
    return !p.base.isEmpty() && !p.baseSum.isEmpty() &&
           (p.baseSum == platform::bytesSum(platform::linesBytes(p.base)) ||
            (!p.baseCheck.isEmpty() && p.baseCheck == platform::bytesSum(platform::linesBytes(p.base))));
}

} // namespace

ProjectFollowing::ProjectFollowing(logWindow& window) : w_(window) {}

QString ProjectFollowing::damagedConflict()
{
    return QStringLiteral("the file, which no longer reads as a whole project");
}

// ---- what the record tells --------------------------------------------------------

void ProjectFollowing::sawFile()
{
    const std::optional<QList<projectfile::ProjectEvent>> history =
        projectfile::readableProjectHistory(PrefsModule::gDataFolder);
    historyUnread_ = !history;
    if (history)
        knownEvents_ |= projectfile::eventIds(*history);
}

QList<projectfile::ProjectEvent> ProjectFollowing::historyBeforeWrite(const QString& folder)
{
    std::optional<QList<projectfile::ProjectEvent>> history = projectfile::readableProjectHistory(folder);
    if (!history) {
        eventsBeforeWrite_.clear();
        return {};
    }
    // Nothing tells which of them came after the window opened: none is
    // taken for news (last year's rename is no rename of this project).
    if (std::exchange(historyUnread_, false))
        knownEvents_ |= projectfile::eventIds(*history);
    eventsBeforeWrite_ = projectfile::eventIds(*history);
    return std::move(*history);
}

void ProjectFollowing::written()
{
    if (!std::exchange(keepUnknown_, false))
        knownEvents_ |= eventsBeforeWrite_;
}

Fate ProjectFollowing::fate(const QList<projectfile::ProjectEvent>& history) const
{
    const QString title = w_.windowTitle();
    const Fate fate = fateOfName(history, knownEvents_, title);
    if (fate.kind != Fate::Removed && fate.kind != Fate::RemovedAndMadeAnew)
        return fate;
    // A file that held what this window wrote is the project under its
    // name, whatever the record says was made or brought there since (both
    // computers made it while apart, and the service kept this one's file):
    // a later rename or merge of that name that moved bytes this window
    // held is this project's.
    QSet<QString> known = knownEvents_;
    for (const projectfile::ProjectEvent& e : history)
        if ((e.kind == projectfile::EventKind::Made || e.kind == projectfile::EventKind::BroughtBack) &&
            e.to == title)
            known.insert(e.id);
    const Fate asTheName = fateOfName(history, known, title);
    if ((asTheName.kind == Fate::Renamed || asTheName.kind == Fate::Merged) && !asTheName.sum.isEmpty() &&
        (asTheName.sum == w_.fileSeen_ || versionSeen(asTheName.sum)))
        return asTheName;
    // Removed and then imported under its name (File > Import Project File
    // of an exported or stored copy, which records the copy's sum): that
    // project coming back as a copy of its own, as the stored-projects
    // browser records it, and followed from there on (renamed or merged
    // into another there since). The copy is merged once it is here, where
    // it holds the project's rows; one that holds nothing of it is another
    // project.
    if (!fate.gone.isEmpty()) {
        const auto removal = std::find_if(history.cbegin(), history.cend(),
                                          [&](const projectfile::ProjectEvent& e) { return e.id == fate.gone; });
        // (Under the name it had then: renamed away first, or its own.)
        const QString removed = removal != history.cend() ? removal->from : QString();
        const auto made = std::find_if(removal, history.cend(), [&](const projectfile::ProjectEvent& e) {
            return !knownEvents_.contains(e.id) && platform::sameName(e.to, removed) &&
                   (e.kind == projectfile::EventKind::Made || e.kind == projectfile::EventKind::BroughtBack ||
                    e.kind == projectfile::EventKind::Renamed);
        });
        if (removal != history.cend() && made != history.cend() && made->kind == projectfile::EventKind::Made &&
            !made->sum.isEmpty()) {
            QList<projectfile::ProjectEvent> asBack = history;
            projectfile::ProjectEvent& back = asBack[made - history.cbegin()];
            back.kind = projectfile::EventKind::BroughtBack;
            back.undoes = fate.gone;
            const Fate came = fateOfName(asBack, knownEvents_, title);
            if (came.kind != Fate::Removed && came.kind != Fate::RemovedAndMadeAnew)
                return came;
        }
    }
    return fate;
}

bool ProjectFollowing::hasNews(const QList<projectfile::ProjectEvent>& history) const
{
    const Fate f = fate(history);
    return f.kind != Fate::Nothing || copyAwaited(f);
}

bool ProjectFollowing::copyAwaited(const Fate& fate) const
{
    // Brought back as a copy that is not what the window's file holds: once
    // that copy is here, it is merged from the version it is.
    // (One the window read from its file since it opened has come.)
    return fate.kind == Fate::Nothing && fate.broughtBack && !fate.sum.isEmpty() && fate.sum != w_.fileSeen_ &&
           !readSums_.contains(fate.sum);
}

std::optional<bool> ProjectFollowing::followRecord(const QStringList& lines, const QString& place,
                                                   const QList<projectfile::ProjectEvent>& history, QString* error)
{
    if (!keptFrom_.isEmpty())
        if (const std::optional<bool> followed = keptElsewhereFollowed(history, place))
            return followed;
    // A record of what became of the project that the window has not acted
    // on (the history came before the files, or while the window kept its
    // rows in its own file awaiting them): the save goes where the project
    // is, whether or not its file or the window changed since.
    if (!hasNews(history))
        return std::nullopt;
    if (const std::optional<bool> saved = saveWhereTheProjectIs(lines, place, platform::WriteOver::Held, error))
        return saved;
    w_.reportSaveFailure(kNotSaved, error->isEmpty() ? place : *error);
    return false;
}

// ---- the versions the window held ------------------------------------------------

void ProjectFollowing::noteVersion(const QByteArray& sum, const QStringList& lines,
                                   std::optional<projectfile::ProjectData> project, bool fromFile)
{
    if (sum.isEmpty())
        return;
    // The same bytes read and then written (taken in as they are) stay
    // read; written and then read back (the file as the window left it) stay
    // the window's own.
    if (!versionsSeen_.isEmpty() && versionsSeen_.last().sum == sum)
        fromFile = versionsSeen_.last().fromFile;
    versionsSeen_.removeIf([&](const SeenVersion& v) { return v.sum == sum; });
    heldSums_.insert(sum);
    // Lines alike in many versions (the rows a save left as they were) are
    // kept once: every version since the last reading is kept, however
    // many saves a long session makes.
    QStringList shared;
    shared.reserve(lines.size());
    // (A line where the version before holds it is in the pool already.)
    const QStringList before = versionsSeen_.isEmpty() ? QStringList() : versionsSeen_.last().lines;
    for (qsizetype i = 0; i < lines.size(); ++i)
        shared << (i < before.size() && before.at(i) == lines.at(i) ? before.at(i) : *linePool_.insert(lines.at(i)));
    versionsSeen_.append({sum, std::move(shared), std::move(project), fromFile});
    // One read from the file bounds what can be moved from (versionSeen):
    // those before it go. Their lines stay in the pool: a copy of unknown
    // age that holds one of them got it from this window.
    if (fromFile && versionsSeen_.size() > 1)
        versionsSeen_.remove(0, versionsSeen_.size() - 1);
}

void ProjectFollowing::noteReadFromFile(const QByteArray& sum, const projectfile::ProjectData& project)
{
    // While the window waits for a record that moved its project away, what
    // it reads is its own file kept meanwhile: the versions before stay.
    noteVersion(sum, {}, project, !awaitingFrom_);
    if (sum.isEmpty())
        return;
    readSums_.insert(sum);
    // Kept on this computer: a move made elsewhere from a copy of it is
    // merged from it, whenever its record comes.
    const QString folder = projectfile::versionsFolder();
    const projectfile::VersionEntry read{sum, platform::services().hostName(), false, {}};
    // (Given no lines, nothing is kept where the folder holds none.)
    if (!projectfile::keepVersion(folder, read, {}))
        projectfile::keepVersion(folder, read, projectfile::writeProjectLines(project, App::projectWriteOptions()),
                                 &versionKey_);
}

void ProjectFollowing::keepWritten(const QByteArray& sum, const QStringList& lines, const QByteArray& over)
{
    if (sum.isEmpty())
        return;
    projectfile::keepVersion(projectfile::versionsFolder(), {sum, platform::services().hostName(), true, over}, lines,
                             &versionKey_, sum);
}

std::optional<ProjectData> ProjectFollowing::ownEarlier(const QByteArray& sum) const
{
    if (sum.isEmpty() || !w_.fileSeen_ || w_.fileSeen_->isEmpty())
        return std::nullopt;
    return earlierOnThisComputer(sum, *w_.fileSeen_);
}

std::optional<ProjectData> ProjectFollowing::traced(const Fate& fate) const
{
    if (fate.sum.isEmpty())
        return std::nullopt;
    // The version moved is what both share where the other computer did not
    // write it (it moved a version it took).
    if (fate.madeFrom.isEmpty()) {
        if (std::optional<ProjectData> moved = versionSeen(fate.sum))
            return moved;
        return ownEarlier(fate.sum);
    }
    // Where it wrote it, so is that version where it came here as that
    // computer wrote it, unless one it was made from came here later: the
    // same bytes seen before are no sign of it (a row added here and
    // deleted there gives the bytes of before). Else the newest version it
    // was made from that the window held since it last read its file, or
    // that this computer keeps.
    const auto at = [this](const auto& is) {
        for (qsizetype i = versionsSeen_.size() - 1; i >= 0; --i)
            if (is(versionsSeen_.at(i).sum))
                return i;
        return qsizetype(-1);
    };
    const std::optional<ProjectData> cameHere =
        readSums_.contains(fate.sum) ? versionSeen(fate.sum) : std::optional<ProjectData>();
    const qsizetype cameAt = at([&](const QByteArray& sum) { return sum == fate.sum; });
    const QString folder = projectfile::versionsFolder();
    const QString host = platform::services().hostName();
    // The window's own first: a version it held since it last read its
    // file is one its rows come from. One this computer keeps from another
    // time (the same bytes reached again in this project, or in another
    // project alike) is a newer one of the list only by its bytes, never
    // what the window's rows come from: merged from, it would take what the
    // other computer deleted since for rows added here.
    for (const QString& shortForm : fate.madeFrom) {
        const qsizetype i = at([&](const QByteArray& sum) { return projectfile::hasShortSum(sum, shortForm); });
        if (i >= 0) {
            if (!cameHere || i > cameAt)
                return versionsSeen_.at(i).project ? *versionsSeen_.at(i).project : readLines(versionsSeen_.at(i).lines);
            return cameHere;
        }
    }
    for (const QString& shortForm : fate.madeFrom) {
        if (const std::optional<projectfile::VersionEntry> kept = projectfile::versionEntry(folder, host, shortForm)) {
            if (cameHere && !projectfile::writtenOver(folder, host, kept->sum, fate.sum))
                return cameHere;
            if (std::optional<ProjectData> made = keptVersion(shortForm))
                return made;
        }
    }
    if (cameHere)
        return cameHere;
    if (std::optional<ProjectData> moved = versionSeen(fate.sum))
        return moved;
    return ownEarlier(fate.sum);
}

std::optional<projectfile::ProjectData> ProjectFollowing::versionSeen(const QByteArray& sum, bool written) const
{
    if (sum.isEmpty())
        return std::nullopt;
    for (auto v = versionsSeen_.crbegin(); v != versionsSeen_.crend(); ++v) {
        if (v->sum == sum && written && v->fromFile)
            return std::nullopt;
        if (v->sum == sum)
            return v->project ? *v->project : readLines(v->lines);
        if (v->fromFile)
            break;
    }
    return std::nullopt;
}

void ProjectFollowing::tellRowsKept(QWidget* parent, Lacking why, const QString& name, const QStringList& rows)
{
    const QString listed = rows.join(QStringLiteral("; "));
    if (why == Lacking::OutOfDate) {
        keptNotices::tell(parent,
                          QStringLiteral("\"%1\" lacked rows this window had saved, or held them otherwise: they are "
                                         "kept as this window had them.")
                              .arg(name),
                          QStringLiteral("Another computer sharing the data folder moved this project from a copy "
                                         "(it was renamed, merged into another or brought back there), and which "
                                         "version that copy came from is not known here, so nothing tells which "
                                         "side changed these rows: %1. Each is kept once, as this window had it. "
                                         "Delete or correct them if they were removed or corrected there on "
                                         "purpose.")
                              .arg(listed));
        return;
    }
    keptNotices::tell(parent, QStringLiteral("\"%1\" lacked rows this window had saved: they are kept in it.").arg(name),
                      QStringLiteral("This project's file went from the data folder with nothing "
                                     "recorded of it, and this window went on in \"%1\", which holds "
                                     "most of what it had saved. These rows it had saved were not there "
                                     "(it may be an older copy): %2. They were kept rather than taken "
                                     "for removed. Delete them if they were removed on purpose.")
                          .arg(name, listed));
}

// ---- catching up ---------------------------------------------------------------------

bool ProjectFollowing::catchUp()
{
    // A window that never saved (a read-only view, a reserved title) has
    // no file of its own to follow.
    if (!w_.maySave() || w_.savedLines_.isEmpty() || askingGone_ || PrefsModule::gDataFolder.isEmpty())
        return true;
    const QString place = projectfile::projectFilePath(PrefsModule::gDataFolder, w_.windowTitle());
    if (place.isEmpty() || place != w_.savedPath_ || !w_.fileChangedSinceSeen(place))
        return true;
    // A file that does not read whole now (a copy still under way, a write
    // cut short) is waited for: nothing can be taken in from it yet, and
    // the window keeps what it holds until a later look or save finds it
    // whole, never keeping its version apart for it here.
    if (platform::itemInfo(place).kind == platform::ItemKind::File
        && projectfile::wholenessOf(place).value_or(projectfile::Wholeness::Cut) == projectfile::Wholeness::Cut)
        return true;
    return w_.saveTheData();
}

// ---- where the project is ------------------------------------------------------------

projectfile::Found ProjectFollowing::whereIsProject(const QString& place, const ProjectData& base, const Fate& fate,
                                                    bool nameRecorded, const QStringList& recordedNames,
                                                    std::shared_ptr<FileReading>* underItsName) const
{
    const QString folder = QFileInfo(place).absolutePath();
    const projectfile::ReadOptions options = App::projectReadOptions();
    const auto reading = [&](const QString& path) {
        auto r = std::make_shared<FileReading>();
        r->path = path;
        r->options = options;
        return r;
    };
    projectfile::SeenFile seen;
    seen.lines = w_.savedLines_;
    seen.project = base;
    seen.sum = w_.fileSeen_.value_or(QByteArray());
    seen.identity = w_.seenIdentity_;
    if (fate.kind == Fate::Renamed || fate.kind == Fate::Merged)
        seen.moved = traced(fate);
    std::optional<projectfile::FolderFile> under;
    if (platform::itemInfo(place).kind != platform::ItemKind::Missing) {
        *underItsName = reading(place);
        under = folderFile(*underItsName);
    }
    QList<projectfile::FolderFile> others;
    QStringList paths = unheldProjectFiles(&w_, folder, place);
    // The file a recorded rename or merge names is the project's, even where
    // another window here holds it (opened under that name since).
    if (fate.kind == Fate::Renamed || fate.kind == Fate::Merged)
        for (const QString& name : platform::folderEntries(folder))
            if (platform::sameName(name, fate.name)) {
                const QString path = platform::child(folder, name);
                if (!paths.contains(path) && !platform::sameItem(path, place) &&
                    platform::itemInfo(path).kind == platform::ItemKind::File)
                    paths << path;
            }
    for (const QString& path : paths)
        others << folderFile(reading(path));
    return projectfile::findProject(seen, under, others, fate, nameRecorded, recordedNames);
}

std::optional<bool> ProjectFollowing::saveWhereTheProjectIs(const QStringList& lines, const QString& place,
                                                            platform::WriteOver outcome, QString* error)
{
    const std::optional<bool> saved = [&]() -> std::optional<bool> {
        const auto kept = [&](const QStringList& conflicts, KeptBecause why,
                              const QStringList& holders = {}) -> std::optional<bool> {
            if (!keepOwnVersion(lines, place, error, conflicts, why, holders))
                return std::nullopt;
            w_.saveFailureShown_ = false;
            return true;
        };
        // What the window saw is not known (it never wrote the file): a file
        // that came in is kept as it is, and one that went is asked about, all
        // the window holds being its own. (A rename here keeps the bytes the
        // window saw, under its new name.)
        if (w_.savedLines_.isEmpty()) {
            if (outcome == platform::WriteOver::Gone)
                return askGone(place, error, true);
            return kept({QStringLiteral("a file this window never read or wrote, so that there is no version of "
                                        "it to merge from")},
                        KeptBecause::Conflict);
        }
        // Whether the window holds a change of its own since it last wrote or
        // found its file (where the windows stand is no change of the project's).
        const bool ownChange =
            lines != w_.savedLines_ && !projectfile::differOnlyInPlacement(lines, w_.savedLines_);
        // A window without one never keeps a version apart: the project it
        // shows is all in the files already, and it writes nothing.
        const auto keptIfOwn = [&](const QStringList& conflicts, KeptBecause why,
                                   const QStringList& holders = {}) -> std::optional<bool> {
            if (!ownChange)
                return true;
            return kept(conflicts, why, holders);
        };
        // Following a rename or merge recorded from a version the window saw,
        // that version is what both sides share.
        const ProjectData base = followBase_ ? *followBase_ : readLines(w_.savedLines_);
        // What the project history records since the window last saw its file
        // decides first. Read before anything is written: an event recorded
        // later is not known by the next save.
        const QString folder = QFileInfo(place).absolutePath();
        const QList<projectfile::ProjectEvent> history = historyBeforeWrite(folder);
        const Fate fate = this->fate(history);
        QStringList recordedNames;
        for (const projectfile::ProjectEvent& e : history)
            if (!e.to.isEmpty())
                recordedNames << e.to;
        const QString title = w_.windowTitle();
        const bool nameRecorded = std::any_of(recordedNames.cbegin(), recordedNames.cend(),
                                              [&](const QString& n) { return platform::sameName(n, title); });
        std::shared_ptr<FileReading> there;
        projectfile::Found found = whereIsProject(place, base, fate, nameRecorded, recordedNames, &there);
        // Following a recorded rename, the file followed is the project,
        // whatever rows were corrected or removed there.
        if (followingRecorded_ && found.where == projectfile::Whereabouts::Replaced)
            found.where = projectfile::Whereabouts::Changed;
        // Brought back as a copy (stored and brought back, restored) that is
        // not what the window saw: while its file still
        // holds what the window wrote, the copy has not come and the record
        // waits, unknown; once it is here it is merged from the version it
        // is, where the window held it since it last read its file, or with
        // every row the window saved kept, where it never held it.
        const bool copyBack = copyAwaited(fate);
        if (copyBack && found.where == projectfile::Whereabouts::Unchanged)
            eventsBeforeWrite_.clear();
        const bool awaited = found.where == projectfile::Whereabouts::Awaited;
        if (awaited) {
            // Renamed or merged elsewhere, and the record came before the file
            // it names: the window's rows stay in the file under its name, and
            // the record is not taken as known, so that the window follows it
            // once the file is here (each save looks).
            eventsBeforeWrite_.clear();
            if (!awaitingFrom_) {
                awaitingFrom_ = w_.savedLines_;
                awaitingSum_ = w_.fileSeen_.value_or(QByteArray());
            }
            // A file under that name holding nothing of the project is
            // another one made there, whose record has not come either (or
            // the project merged into, as it was before the merge).
            const bool another = !projectStore::folderNameOf(folder, found.name).isEmpty();
            const bool tell = !std::exchange(awaitingTold_, true);
            if (tell && another && fate.kind == Fate::Merged)
                keptNotices::tell(&w_,
                                  QStringLiteral("\"%1\" was merged into \"%2\" elsewhere, but \"%2\" as it was "
                                                 "merged has not come yet.")
                                      .arg(title, found.name),
                                  QStringLiteral("Another computer sharing the data folder recorded it, and the file "
                                                 "of \"%2\" holding this project has not reached this one yet. "
                                                 "Meanwhile this window keeps saving into \"%1\"; once it is here "
                                                 "this window goes on as \"%2\", with everything it holds.")
                                      .arg(title, found.name));
            else if (tell)
                keptNotices::tell(
                    &w_,
                    another ? QStringLiteral("\"%1\" was renamed or merged into \"%2\" elsewhere, but the \"%2\" that "
                                             "has come is another project, and this one's file has not come yet.")
                                  .arg(title, found.name)
                            : QStringLiteral("\"%1\" was renamed or merged into \"%2\" elsewhere, but that file has "
                                             "not come yet.")
                                  .arg(title, found.name),
                    another ? QStringLiteral("Another computer sharing the data folder recorded it. \"%2\" here holds "
                                             "none of the sessions or items of this project, nor its rate or begun "
                                             "date: a project made under that name since, whose record has not "
                                             "reached this computer yet. \"%2\" is left to it. Meanwhile this window "
                                             "keeps saving into \"%1\"; once the record or this project's file "
                                             "comes, it goes on as this project, with everything it holds.")
                                  .arg(title, found.name)
                            : QStringLiteral("Another computer sharing the data folder recorded it, and its file has "
                                             "not reached this one yet. Meanwhile this window keeps saving into "
                                             "\"%1\"; once \"%2\" is here it goes on as that project, with "
                                             "everything it holds.")
                                  .arg(title, found.name));
            if (platform::itemInfo(place).kind == platform::ItemKind::Missing) {
                // Nothing to write where the file renamed holds what it saved.
                if (!ownChange && !fate.sum.isEmpty() && w_.fileSeen_ == fate.sum)
                    return true;
                return putBack(place, error, false);
            }
            // Its own file, or one another window of the project wrote meanwhile.
            found = {projectfile::Whereabouts::Changed, QFileInfo(place).fileName(), {}, true};
        }
        switch (found.where) {
        case projectfile::Whereabouts::Unchanged:
        case projectfile::Whereabouts::Changed: {
            // Every change of either side goes in once; only what both changed
            // differently keeps this window's version apart.
            QStringList conflicts;
            std::optional<std::pair<ProjectData, QByteArray>> read;
            if (there && there->project)
                read.emplace(std::move(*there->project), there->sum);
            ProjectData mergeBase = base;
            const Lacking lackingBefore = lacking_;
            if (copyBack && found.where == projectfile::Whereabouts::Changed) {
                if (const std::optional<ProjectData> from = traced(fate))
                    mergeBase = *from;
                else if (!heldSums_.contains(fate.sum))
                    lacking_ = Lacking::OutOfDate;
            }
            else if (there && found.where == projectfile::Whereabouts::Changed && !followBase_ &&
                     lacking_ == Lacking::None && there->sum != w_.fileSeen_) {
                // A file that holds a version this window wrote since it last
                // read it (a copy of it brought back, a service's older copy
                // put in place) is that version: nothing was changed there
                // since. So is one an earlier window of the file held (an
                // exported copy imported again, a backup restored) before its
                // record comes.
                if (const std::optional<ProjectData> held = versionSeen(there->sum, true))
                    mergeBase = *held;
                else if (const std::optional<ProjectData> earlier = ownEarlier(there->sum))
                    mergeBase = *earlier;
                // And the copy the record says was brought back or imported
                // under its name, come after the window learned of it (it
                // opened since): merged from what it was made from, else
                // keeping every row, as a copy of unknown age.
                else if (const Fate copy = recordedCopy(history, title, there->sum); copy.broughtBack) {
                    if (const std::optional<ProjectData> from = traced(copy))
                        mergeBase = *from;
                    else
                        lacking_ = Lacking::OutOfDate;
                }
            }
            const bool recordedBefore = std::exchange(followingRecorded_, followingRecorded_ || found.recorded);
            const logWindow::MergeOutcome merged =
                w_.mergeWithFile(lines, place, mergeBase, std::move(read), &conflicts, error);
            followingRecorded_ = recordedBefore;
            lacking_ = lackingBefore;
            switch (merged) {
            case logWindow::MergeOutcome::Merged:
                // The record acted on: the window stays where it is.
                if (!awaited && fate.kind != Fate::Nothing) {
                    awaitingFrom_.reset();
                    awaitingSum_.clear();
                }
                w_.saveFailureShown_ = false;
                for (const QString& side : std::exchange(w_.sideFilesToRemove_, {}))
                    QFile::remove(side);
                return true;
            case logWindow::MergeOutcome::Gone:
            case logWindow::MergeOutcome::Replaced:
                // Gone or made anew while it was merged: looked for again.
                if (followingGone_ >= 3)
                    return kept({damagedConflict()}, KeptBecause::Conflict);
                ++followingGone_;
                {
                    const std::optional<bool> again = saveWhereTheProjectIs(lines, place, outcome, error);
                    --followingGone_;
                    return again;
                }
            case logWindow::MergeOutcome::Failed:
                return std::nullopt;
            case logWindow::MergeOutcome::Deferred:
                return true;
            case logWindow::MergeOutcome::Conflict:
                return keptIfOwn(conflicts, KeptBecause::Conflict);
            }
            return std::nullopt;
        }
        case projectfile::Whereabouts::Renamed:
        case projectfile::Whereabouts::MergedInto: {
            // Renamed elsewhere (Rename, Switch Client, a client renamed) or
            // merged into another project, and maybe worked on there since: the
            // window takes that name and saves there, merging what was done
            // there with what it last saw.
            if (followingGone_ >= 3)
                return askGone(place, error, ownChange);
            return followInto(place, found, fate);
        }
        case projectfile::Whereabouts::Uncertain:
            // Two or more files share what the window saw equally (a copy kept
            // and the rename brought as new files look alike): none is followed
            // or written into unasked.
            return keptIfOwn({}, KeptBecause::Uncertain, found.holders);
        case projectfile::Whereabouts::Replaced:
            // Renamed or merged away (recorded) and a new project made under
            // its name since, the file it went to not here yet: the version
            // kept apart goes into that project once its file comes, so the
            // record is not taken as known.
            if (found.recorded && (fate.kind == Fate::Renamed || fate.kind == Fate::Merged)) {
                eventsBeforeWrite_.clear();
                return keptIfOwn({}, KeptBecause::RenamedAway);
            }
            return keptIfOwn({}, found.recorded ? KeptBecause::AnotherProject
                                 : nameRecorded ? KeptBecause::RecordLate
                                                : KeptBecause::Unrecognised);
        case projectfile::Whereabouts::Damaged:
            return keptIfOwn({damagedConflict()}, KeptBecause::Conflict);
        case projectfile::Whereabouts::Awaited: // taken as Changed above
            break;
        case projectfile::Whereabouts::Gone:
            return askGone(place, error, ownChange, found.recorded);
        }
        return std::nullopt;
    }();
    if (followingGone_ == 0)
        keepPromise();
    return saved;
}

std::optional<bool> ProjectFollowing::keptElsewhereFollowed(const QList<projectfile::ProjectEvent>& history,
                                                            const QString& place)
{
    if (w_.savedLines_.isEmpty())
        return std::nullopt;
    const Fate fate = projectfile::fateSince(history, knownEvents_, keptFrom_);
    if (fate.kind == Fate::Nothing)
        return std::nullopt;
    const QString was = std::exchange(keptFrom_, QString());
    // Removed, or made anew there: the version kept stands as it is.
    const QString there = projectStore::folderNameOf(QFileInfo(place).absolutePath(), fate.name);
    if (fate.kind != Fate::Renamed && fate.kind != Fate::Merged) {
        awaitingFrom_.reset();
        awaitingSum_.clear();
        keepPromise();
        return std::nullopt;
    }
    if (there.isEmpty()) {
        // Its file has not come yet: the record waits, unknown.
        keptFrom_ = was;
        eventsBeforeWrite_.clear();
        return std::nullopt;
    }
    const QString kept = w_.windowTitle();
    const bool saved = followInto(place,
                                  {fate.kind == Fate::Renamed ? projectfile::Whereabouts::Renamed
                                                              : projectfile::Whereabouts::MergedInto,
                                   there, {}, true},
                                  fate, true);
    keepPromise();
    if (saved)
        keptNotices::tell(&w_,
                          QStringLiteral("\"%1\" went on as \"%2\": the version kept as \"%3\" went into it.")
                              .arg(was, w_.windowTitle(), kept),
                          QStringLiteral("The file under \"%1\" held another project, and this window kept its "
                                         "version apart. The record of what became of the project has come since: "
                                         "it is \"%2\" now, and what this window held was merged into it.")
                              .arg(was, w_.windowTitle()));
    return saved;
}

bool ProjectFollowing::followInto(const QString& place, const projectfile::Found& found, const Fate& fate,
                                  bool recordLeft)
{
    const QString folder = QFileInfo(place).absolutePath();
    const QString was = w_.windowTitle();
    const QString path = platform::child(folder, found.name);
    // The file under the old name as this window last wrote or saw it
    // (kept there while the record waited for its file).
    const std::optional<QByteArray> seenThere = w_.fileSeen_;
    // Renamed or merged from a version this window held (the file as it
    // left the window's name): that version is what both sides share, and
    // what the window saved since (the record came after) is its own. A
    // version it never held (an out-of-date copy was moved) shares what
    // nothing tells: none of the window's rows is taken for removed there.
    // Where the record names no version (an older copy recorded it), the
    // window guesses: from what it had saved as it began to wait, else from
    // what it last saved, which the file it follows was made from.
    // A version it never held that moved while the file it left still
    // holds what the window last wrote or saw was another copy than that
    // file: one older than it (a computer away renamed what it had). One
    // moved from the file as it stood (gone since, or changed there after
    // the window saw it) came after what the window saw, and bytes this
    // window held before it last read its file (a row added there and
    // deleted again) are no version it moved from either: the window then
    // guesses, from what it had saved. A copy brought back since (stored and
    // brought back, restored) that the window never held is of unknown age
    // whatever the file it left holds: none of its rows is taken for removed.
    std::optional<ProjectData> from;
    Lacking lacking = Lacking::None;
    if (!found.recorded) {
        lacking = Lacking::Unrecorded;
    } else {
        if (!fate.sum.isEmpty()) {
            // The version moved, or one it was made from, where this window
            // or this computer held it (an earlier window of the file wrote
            // it): that version, as recorded.
            from = traced(fate);
            if (!from && awaitingFrom_ && awaitingSum_ == fate.sum)
                from = readLines(*awaitingFrom_);
            const bool leftAsItWas = !putBackSince_ && seenThere && !seenThere->isEmpty() &&
                                     platform::itemInfo(place).kind == platform::ItemKind::File &&
                                     platform::fileSum(place) == *seenThere;
            if (!from && !heldSums_.contains(fate.sum) && (leftAsItWas || fate.broughtBack))
                lacking = Lacking::OutOfDate;
        }
        // Waiting with no version to merge from (the promise taken over held
        // a base cut short): every row is kept, told.
        if (!from && lacking == Lacking::None && awaitingFrom_ && awaitingFrom_->isEmpty())
            lacking = Lacking::OutOfDate;
        if (!from && lacking == Lacking::None && awaitingFrom_)
            from = readLines(*awaitingFrom_);
    }
    putBackSince_ = false;
    awaitingFrom_.reset();
    awaitingSum_.clear();
    projectStore::retitleProjectWindow(&w_, path);
    w_.savedPath_ = path;
    Globals::gProjectFile = path;
    // The record is acted on: the window goes where it says.
    knownEvents_ |= eventsBeforeWrite_;
    ++followingGone_;
    const bool recordedBefore = std::exchange(followingRecorded_, found.recorded);
    const Lacking lackingBefore = std::exchange(lacking_, lacking);
    const std::optional<ProjectData> baseBefore = std::exchange(followBase_, from);
    const bool saved = w_.saveTheData();
    followBase_ = baseBefore;
    followingRecorded_ = recordedBefore;
    lacking_ = lackingBefore;
    --followingGone_;
    // What this window kept under the old name while the record waited
    // for its file is in the project now: the file goes, as the record
    // says it went, but only as the window left it (another window still
    // on it follows the record in turn).
    if (saved && found.recorded && seenThere && !seenThere->isEmpty() && !platform::sameItem(place, path) &&
        platform::itemInfo(place).kind == platform::ItemKind::File && platform::fileSum(place) == *seenThere &&
        platform::moveToTrash(place) && recordLeft) {
        projectfile::ProjectEvent merged =
            projectfile::newEvent(projectfile::EventKind::Merged, QFileInfo(place).fileName(), found.name);
        merged.sum = *seenThere;
        knownEvents_.insert(merged.id);
        projectStore::recordOrTell(folder, {merged});
    }
    // A copy made while this window timed (kept there before the
    // rename) still marks the session as timed here, though the window
    // never writes it: the file followed books the session.
    if (saved && w_.hasSession())
        for (const QString& other : unheldProjectFiles(&w_, folder, w_.savedPath_))
            releaseRunningRow(other, w_.savedLines_);
    reloadManager();
    // Renamed elsewhere (a year's end: "Quay" became "Quay 2026" and a new
    // "Quay" was made): what is typed here from now on goes there, and the
    // user is told so once. A version kept apart that followed says it
    // itself.
    if (saved && found.where == projectfile::Whereabouts::Renamed && !recordLeft)
        keptNotices::tell(&w_,
                          QStringLiteral("\"%1\" was renamed \"%2\" elsewhere, so this window went on as \"%2\".")
                              .arg(was, w_.windowTitle()),
                          QStringLiteral("Another computer sharing the data folder, or another copy of Hourvane, "
                                         "renamed this project since this window saved it. What this window held "
                                         "since then went with it, and what is added here from now on goes into "
                                         "\"%1\".")
                              .arg(w_.windowTitle()));
    if (saved && found.where == projectfile::Whereabouts::MergedInto)
        keptNotices::tell(&w_,
                          QStringLiteral("\"%1\" was merged into \"%2\" elsewhere, so this window went on as "
                                         "\"%2\".")
                              .arg(was, w_.windowTitle()),
                          QStringLiteral("Another computer sharing the data folder, or another copy of Hourvane, "
                                         "merged this project into \"%1\" since this window saved it. What "
                                         "this window held since then was merged into it too.")
                              .arg(w_.windowTitle()));
    return saved;
}

// ---- no file holds it -----------------------------------------------------------------

bool ProjectFollowing::askGone(const QString& place, QString* error, bool ownChange, bool removalRecorded)
{
    // While the user is asked, the saves that the question itself brings
    // about (the window loses the focus) wait for the answer.
    if (askingGone_)
        return false;
    const QString was = w_.windowTitle();
    // Removed elsewhere (no file of the folder holds the project): nothing
    // is written back unless the user says so. A window with a change of
    // its own, or holding a session (running or paused), keeps it by
    // default, and, ending unasked, as nobody can answer, its version is
    // kept as the project again, which loses nothing, and the next start
    // tells it. One with neither closes by default and, ending unasked,
    // writes nothing: the removal stands.
    const bool session = w_.hasSession();
    const bool keeps = ownChange || session;
    const QString text = QStringLiteral("\"%1\" was removed from the data folder elsewhere.").arg(was);
    const QString detail =
        QStringLiteral("Another computer sharing the data folder, another copy of Hourvane or a synchronization "
                       "service deleted or moved this project since this window saved it.%2 Keep this window's "
                       "version as the project \"%1\" again, or close the window without saving it.%3")
            .arg(was,
                 keeps ? QString() : QStringLiteral(" This window holds no change of its own since then."),
                 session ? QStringLiteral(" This window times a session of it: closing the window discards the "
                                          "session.")
                         : QString());
    enum { Keep, Close };
    int answer = keeps ? Keep : Close;
    if (platform::endingUnasked()) {
        if (!keeps)
            return true;
        keptNotices::tell(&w_, text,
                          QStringLiteral("Hourvane was ending, so this window's version was kept as the project "
                                         "\"%1\" again. Delete it in the Project Manager if it is not needed.")
                              .arg(was));
    } else {
        askingGone_ = true;
        answer = platform::services().ask(&w_, text, detail,
                                          {QStringLiteral("Keep Project"), QStringLiteral("Close Window"), },
                                          answer, answer);
        askingGone_ = false;
    }
    if (answer == Close) {
        // Closed without a save, once the save that asked has returned; the
        // session timed here goes with the window's version, from every
        // file that still marks it.
        if (w_.AutoButton3)
            w_.AutoButton3->hide();
        if (w_.AutoSaveTimer)
            w_.AutoSaveTimer->setMode(platform::Timer::Off);
        awaitingFrom_.reset();
        keptFrom_.clear();
        keepPromise();
        QMetaObject::invokeMethod(&w_, [w = QPointer<logWindow>(&w_)] {
            if (!w || w->isClosed())
                return;
            w->discardSession();
            w->close();
        }, Qt::QueuedConnection);
        return true;
    }
    // With nothing recorded of its removal, the record may not have come
    // yet: the project stays where it was, and is followed where the record
    // says once it comes. Kept after its recorded removal, it is a project
    // made anew.
    if (!removalRecorded && !awaitingFrom_) {
        awaitingFrom_ = w_.savedLines_;
        awaitingSum_ = w_.fileSeen_.value_or(QByteArray());
    } else if (removalRecorded) {
        awaitingFrom_.reset();
        awaitingSum_.clear();
    }
    return putBack(place, error, removalRecorded);
}

bool ProjectFollowing::putBack(const QString& place, QString* error, bool recordMade)
{
    // A project again: written only where no file has come in meanwhile.
    const QByteArray descends = w_.fileSeen_.value_or(QByteArray());
    w_.fileSeen_ = QByteArray();
    w_.savedLines_.clear();
    QByteArray sum;
    ProjectData data = w_.projectData();
    w_.bookRunningSession(data);
    const QStringList lines = projectfile::writeProjectLines(data, App::projectWriteOptions());
    const platform::WriteOver wrote = platform::writeLinesOver(place, lines, QByteArray(), &sum, error);
    switch (wrote) {
    case platform::WriteOver::Written:
    case platform::WriteOver::Held:
        w_.savedPath_ = place;
        w_.savedLines_ = lines;
        w_.noteFileSeen(place, sum, wrote == platform::WriteOver::Written ? std::optional(descends) : std::nullopt);
        w_.saveFailureShown_ = false;
        putBackSince_ = !recordMade;
        // Made again under its name after its recorded removal: other
        // computers take it for a project made anew, not for the one they
        // saw removed. This window made it: it is no news here.
        if (recordMade) {
            const projectfile::ProjectEvent made =
                projectfile::newEvent(projectfile::EventKind::Made, {}, QFileInfo(place).fileName());
            knownEvents_.insert(made.id);
            projectStore::recordOrTell(QFileInfo(place).absolutePath(), {made});
        }
        reloadManager();
        return true;
    case platform::WriteOver::ChangedSince:
        if (keepOwnVersion(lines, place, error))
            return true;
        break;
    case platform::WriteOver::Gone:
    case platform::WriteOver::Failed:
        break;
    }
    w_.reportSaveFailure(kNotSaved, error->isEmpty() ? place : *error);
    return false;
}

// ---- the session timed here ---------------------------------------------------------------

void ProjectFollowing::releaseRunningRow(const QString& place, const QStringList& kept) const
{
    // The row this run marked as timed there: only this copy writes that
    // mark, and only when the version kept holds the same session (its date
    // and start) is it booked there.
    const projectfile::RunningMark here{platform::services().hostName(), platform::services().runId()};
    projectfile::ReadInfo info;
    QByteArray seen;
    ProjectData there = projectfile::readProjectFile(place, App::projectReadOptions(), &info, &seen);
    if (!info.opened || !info.isProjectFile || info.cutShort)
        return;
    const auto mine = std::find_if(there.running.cbegin(), there.running.cend(),
                                   [&](const projectfile::RunningSession& r) { return r.mark == here; });
    if (mine == there.running.cend() || mine->row < 0 || mine->row >= there.sessions.size())
        return;
    const qsizetype row = mine->row;
    const Row& timed = there.sessions.at(row);
    const ProjectData own = readLines(kept);
    const bool bookedThere = std::any_of(own.sessions.cbegin(), own.sessions.cend(), [&](const Row& r) {
        return r.cells.value(sessionCol::Date) == timed.cells.value(sessionCol::Date)
               && r.cells.value(sessionCol::Start) == timed.cells.value(sessionCol::Start);
    });
    if (!bookedThere)
        return;
    projectfile::removeSession(there, row);
    // Only over the file as just read: a write that comes in meanwhile is
    // left alone.
    platform::writeLinesOver(place, projectfile::writeProjectLines(there, App::projectWriteOptions()), seen);
}

void ProjectFollowing::sessionDiscarded(const Row& session) const
{
    const QString folder = PrefsModule::gDataFolder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    // The row of that session (its date and start) that this run marked
    // as running: no file keeps it, so that no start or opening books it.
    const projectfile::RunningMark here{platform::services().hostName(), platform::services().runId()};
    const QString date = session.cells.value(sessionCol::Date);
    const QString start = session.cells.value(sessionCol::Start);
    for (const QString& path : unheldProjectFiles(&w_, folder, w_.savedPath_)) {
        projectfile::ReadInfo info;
        QByteArray seen;
        ProjectData there = projectfile::readProjectFile(path, App::projectReadOptions(), &info, &seen);
        if (!info.opened || !info.isProjectFile || info.cutShort)
            continue;
        bool changed = false;
        for (qsizetype i = there.running.size() - 1; i >= 0; --i) {
            const projectfile::RunningSession r = there.running.at(i);
            if (r.mark != here || r.row < 0 || r.row >= there.sessions.size())
                continue;
            const Row& timed = there.sessions.at(r.row);
            if (timed.cells.value(sessionCol::Date) != date || timed.cells.value(sessionCol::Start) != start)
                continue;
            projectfile::removeSession(there, r.row);
            changed = true;
        }
        if (changed)
            platform::writeLinesOver(path, projectfile::writeProjectLines(there, App::projectWriteOptions()), seen);
    }
}

// ---- a version kept apart ----------------------------------------------------------------------

bool ProjectFollowing::keepOwnVersion(const QStringList& windowLines, const QString& place, QString* error,
                                      const QStringList& conflicts, KeptBecause why, const QStringList& holders)
{
    // The sessions other copies time stay in the file they time them in:
    // the version kept is this window's own, without them.
    QStringList lines = windowLines;
    QList<int> timedThere;
    for (const logWindow::HeldRow& h : w_.heldRows_)
        if (h.timedThere())
            timedThere << h.index.row();
    if (!timedThere.isEmpty()) {
        ProjectData own = readLines(windowLines);
        std::sort(timedThere.begin(), timedThere.end(), std::greater<>());
        for (const int row : timedThere) {
            if (row < own.sessions.size())
                projectfile::removeSession(own, row);
        }
        lines = projectfile::writeProjectLines(own, App::projectWriteOptions());
    }
    const QString folder = QFileInfo(place).absolutePath();
    const QString was = w_.windowTitle();
    const QDateTime when = platform::now();
    QString kept;
    QByteArray sum;
    // A name that another writer takes meanwhile is left to it.
    for (int tries = 0; tries < 10 && kept.isEmpty(); ++tries) {
        const QString name = projectfile::keptVersionName(
            was, when, [&folder](const QString& n) { return projectStore::folderHolds(folder, n); });
        if (name.isEmpty())
            break;
        const QString path = platform::child(folder, name);
        switch (platform::writeLinesOver(path, lines, QByteArray() /* no file */, &sum, error)) {
        case platform::WriteOver::Written:
        case platform::WriteOver::Held:
            kept = path;
            break;
        case platform::WriteOver::ChangedSince:
            continue;
        case platform::WriteOver::Failed:
        case platform::WriteOver::Gone:
            return false;
        }
    }
    if (kept.isEmpty()) {
        if (error && error->isEmpty())
            *error = QStringLiteral("\"%1\" was changed on disk since this window saved it, and no name was "
                                    "free to keep this window's version beside it.")
                         .arg(was);
        return false;
    }
    // The window goes on as the project it was written as: its later saves
    // go there, and the other version stays as it is, less the session this
    // window times, which the kept version books.
    releaseRunningRow(place, lines);
    for (const QString& holder : holders)
        releaseRunningRow(platform::child(folder, holder), lines);
    if (!timedThere.isEmpty()) {
        // Rows after them stay with their own (the session timed here too).
        w_.recomputingOnly_ = true;
        for (const int row : timedThere)
            if (row < w_.listbox1->ListCount())
                w_.listbox1->RemoveRow(row);
        w_.heldRows_.removeIf([](const logWindow::HeldRow& h) { return !h.untold; });
        w_.recalcTotalMins2();
        w_.recomputingOnly_ = false;
    }
    // Made under a name of its own: every computer knows it for a project
    // (this window, which made it, for its own).
    const projectfile::ProjectEvent made =
        projectfile::newEvent(projectfile::EventKind::Made, {}, QFileInfo(kept).fileName());
    knownEvents_.insert(made.id);
    const QString notRecorded = projectStore::recordInHistory(folder, {made});
    // Kept apart from a file that held none of what it saw, with nothing
    // recorded, or renamed away with a new project under its name: the
    // record may yet tell where the project went, and the version kept
    // goes there, merged from what the window had saved under its name.
    if (why != KeptBecause::Unrecognised && why != KeptBecause::RecordLate && why != KeptBecause::RenamedAway) {
        keptFrom_.clear();
        awaitingFrom_.reset();
        awaitingSum_.clear();
    } else {
        if (keptFrom_.isEmpty())
            keptFrom_ = was;
        if (!awaitingFrom_) {
            awaitingFrom_ = w_.savedLines_;
            awaitingSum_ = w_.fileSeen_.value_or(QByteArray());
        }
    }
    projectStore::retitleProjectWindow(&w_, kept);
    w_.keptVersionPath = kept;
    Globals::gProjectFile = kept;
    const QByteArray descends = w_.fileSeen_.value_or(QByteArray());
    w_.savedPath_ = kept;
    w_.savedLines_ = lines;
    w_.noteFileSeen(kept, sum, descends);
    reloadManager();
    if (!notRecorded.isEmpty())
        platform::services().message(&w_, projectStore::historyNotWrittenText(notRecorded));
    if (w_.holdKeptNotice)
        return true;
    const QString name = w_.windowTitle();
    // What became of the file under the window's name, and the detail.
    // (A file under its name that is another project, unless said below.)
    QString became = QStringLiteral("in the data folder is another project now");
    QString detail;
    switch (why) {
    case KeptBecause::Uncertain: {
        // Each file named, with the rows in which it differs from what this
        // window saw, so that the user can tell them apart.
        const ProjectData seen = readLines(w_.savedLines_);
        QStringList quoted;
        QStringList rows;
        for (const QString& holder : holders) {
            quoted << QStringLiteral("\"%1\"").arg(holder);
            projectfile::ReadInfo info;
            const ProjectData held =
                projectfile::readProjectFile(platform::child(folder, holder), App::projectReadOptions(), &info);
            const QStringList differs = projectfile::rowDifferences(seen, held);
            rows << QStringLiteral("\"%1\": %2")
                        .arg(holder, differs.isEmpty() ? QStringLiteral("the same rows as this window saw")
                                                       : differs.join(QStringLiteral("; ")));
        }
        became = QStringLiteral("was renamed, copied or removed elsewhere");
        detail = QStringLiteral("Another computer sharing the data folder or a synchronization service renamed, copied "
                                "or removed this project since this window saved it, and nothing records which. "
                                "These files hold as much of what this window saved, so none of them is surely this "
                                "project now, and none of them takes this window's changes: %1. This window went on "
                                "as the project \"%2\".\n\nHow they differ from what this window saved:\n%3\n\n"
                                "Compare them in the Project Manager, keep what you need in one of them and delete "
                                "the others.")
                     .arg(quoted.join(QStringLiteral(", ")), name, rows.join(u'\n'));
        break;
    }
    case KeptBecause::AnotherProject:
        detail = QStringLiteral("Another computer sharing the data folder, or another copy of Hourvane, deleted this "
                                "project since this window opened or saved it and made a new project of that name. "
                                "\"%1\" is left to that project, and this window went on as the project \"%2\".")
                     .arg(was, name);
        break;
    case KeptBecause::Unrecognised:
        detail = QStringLiteral("\"%1\" holds none of the sessions or items this window saved, and nothing records "
                                "what became of this project: it was changed outside Hourvane. \"%1\" is left as "
                                "it is, and this window went on as the project \"%2\".")
                     .arg(was, name);
        break;
    case KeptBecause::RenamedAway:
        detail = QStringLiteral("Another computer sharing the data folder renamed this project, or merged it into "
                                "another, and made a new project under \"%1\". The file the project went to has not "
                                "reached this computer yet. \"%1\" is left to the new project, and this window went "
                                "on as the project \"%2\"; once that file comes, what this window holds goes into "
                                "it.")
                     .arg(was, name);
        break;
    case KeptBecause::RecordLate:
        detail = QStringLiteral("\"%1\" holds nothing of this project: none of the sessions or items this window "
                                "saved, nor its rate or begun date. Another computer sharing the data folder made a "
                                "new project under that name, and the record of what became of this project has not "
                                "reached this computer yet. \"%1\" is left to that project, and this window went on "
                                "as the project \"%2\"; once the record comes, what this window holds goes where it "
                                "says the project went.")
                     .arg(was, name);
        break;
    case KeptBecause::Conflict: {
        const QString differs =
            conflicts.isEmpty()
                ? QString()
                : QStringLiteral("\n\nIt could not be merged with %1.").arg(conflicts.join(QStringLiteral(", ")));
        became = QStringLiteral("was changed on disk since this window opened or saved it");
        detail = QStringLiteral("Another copy of Hourvane, another computer sharing the data folder or a synchronization "
                                "service changed it. So that neither version is lost, \"%1\" keeps the version on "
                                "disk, and this window went on as the project \"%2\".%3\n\nCompare the two in the "
                                "Project Manager, keep what you need in one of them and delete the other.")
                     .arg(was, name, differs);
        break;
    }
    }
    keptNotices::tell(&w_,
                      QStringLiteral("\"%1\" %2, so this window's version is saved as \"%3\".").arg(was, became, name),
                      detail);
    return true;
}

// ---- what the window promised -------------------------------------------------------------

void ProjectFollowing::keepPromise()
{
    // Closed, its promise is left to the next window or start: a save as it
    // goes to the back makes none of its own.
    if (closed_)
        return;
    const QString folder = PrefsModule::gDataFolder;
    // Waiting: for the record or the file of the project its version was
    // kept apart from, or of its own, its rows kept in its file meanwhile.
    const bool waiting = (!keptFrom_.isEmpty() || awaitingFrom_) && !w_.savedLines_.isEmpty();
    if (!waiting) {
        if (promise_) {
            projectfile::dropPromise(folder, promise_->id);
            promise_.reset();
        }
        return;
    }
    projectfile::Promise p = promise_ ? *promise_ : projectfile::newPromise();
    p.project = keptFrom_.isEmpty() ? w_.windowTitle() : keptFrom_;
    p.file = QFileInfo(w_.savedPath_).fileName();
    p.holder = {platform::services().hostName(), platform::services().runId()};
    p.known = projectfile::idDigests(knownEvents_);
    p.base = awaitingFrom_.value_or(QStringList());
    p.baseSum = awaitingSum_;
    p.baseCheck = p.base.isEmpty() ? QByteArray() : platform::bytesSum(platform::linesBytes(p.base));
    // Written where what it says changed: the file's sum as the window
    // leaves it is noted as it closes.
    if (promise_) {
        projectfile::Promise was = *promise_;
        was.fileSum = p.fileSum;
        if (projectfile::promiseLine(was) == projectfile::promiseLine(p))
            return;
    }
    p.fileSum = w_.fileSeen_.value_or(QByteArray());
    if (const QString why = projectfile::keepPromise(folder, p); why.isEmpty())
        promise_ = p;
}

bool ProjectFollowing::takeOverPromise(const QString& path)
{
    const QString folder = PrefsModule::gDataFolder;
    if (folder.isEmpty() || !platform::sameItem(QFileInfo(path).absolutePath(), folder))
        return false;
    const QString name = QFileInfo(path).fileName();
    for (projectfile::Promise p : projectfile::readPromises(folder)) {
        if (!platform::sameName(p.file, name) || (!p.holder.host.isEmpty() && projectfile::heldElsewhere(p.holder)))
            continue;
        // The window that promised closed (or its run ended): this one
        // waits as it did, for what it waited for, knowing what it knew.
        const QList<projectfile::ProjectEvent> history = projectfile::readProjectHistory(folder);
        knownEvents_ = projectfile::knownThen(p, history);
        historyUnread_ = false;
        keepUnknown_ = true;
        keptFrom_ = platform::sameName(p.project, name) ? QString() : p.project;
        // A base cut short in transfer is no version to merge from: every
        // row is kept instead, told.
        const bool whole = baseWhole(p);
        awaitingFrom_ = whole ? p.base : QStringList();
        awaitingSum_ = whole ? p.baseSum : QByteArray();
        if (whole)
            noteVersion(p.baseSum, p.base);
        p.holder = {platform::services().hostName(), platform::services().runId()};
        if (projectfile::keepPromise(folder, p).isEmpty())
            promise_ = p;
        return true;
    }
    return false;
}

void ProjectFollowing::windowClosing()
{
    closed_ = true;
    if (!promise_)
        return;
    projectfile::Promise p = *promise_;
    p.holder = {};
    p.fileSum = w_.fileSeen_.value_or(QByteArray());
    projectfile::keepPromise(PrefsModule::gDataFolder, p);
    promise_.reset();
}

QList<ProjectFollowing::PromiseKept> ProjectFollowing::keepPromises(const QString& folder)
{
    QList<PromiseKept> kept;
    // Once at a time: what it tells lets the windows save, and a save may
    // list the projects again.
    static bool keeping = false;
    if (keeping || folder.isEmpty() || !QFileInfo(folder).isDir() ||
        platform::itemInfo(projectfile::promisesFilePath(folder)).kind == platform::ItemKind::Missing)
        return kept;
    const QScopedValueRollback<bool> once(keeping, true);
    const QList<projectfile::Promise> promises = projectfile::readPromises(folder);
    if (promises.isEmpty())
        return kept;
    const QList<projectfile::ProjectEvent> history = projectfile::readProjectHistory(folder);
    const projectfile::ReadOptions options = App::projectReadOptions();
    const projectfile::RunningMark here{platform::services().hostName(), platform::services().runId()};
    for (const projectfile::Promise& p : promises) {
        // A window holds it, of another copy or of this one (following its
        // project meanwhile, under another name): it keeps it itself.
        if (!p.holder.host.isEmpty() && (projectfile::heldElsewhere(p.holder) || p.holder == here))
            continue;
        const QString file = projectStore::folderNameOf(folder, p.file);
        const QString path = platform::child(folder, file);
        // Its rows went elsewhere since (the file removed or renamed by the
        // user): nothing is left to keep.
        if (file.isEmpty() || platform::itemInfo(path).kind != platform::ItemKind::File) {
            projectfile::dropPromise(folder, p.id);
            continue;
        }
        // A window holds the file: it keeps the promise.
        if (!projectStore::projectWindows(path).isEmpty())
            continue;
        const Fate fate = fateOfName(history, projectfile::knownThen(p, history), p.project);
        if (fate.kind == Fate::Nothing)
            continue;
        if (fate.kind != Fate::Renamed && fate.kind != Fate::Merged) {
            // Removed, or made anew under its name: the rows stay where they
            // are, a project of their own.
            projectfile::dropPromise(folder, p.id);
            keptNotices::tell(nullptr,
                              QStringLiteral("\"%1\" stays a project of its own.").arg(file),
                              QStringLiteral("A window of it had kept its rows there until the record of what "
                                             "became of \"%1\" came. The record says it was removed, so \"%2\" "
                                             "is left as it is. Delete it in the Project Manager if it is not "
                                             "needed.")
                                  .arg(p.project, file));
            continue;
        }
        const QString target = projectStore::folderNameOf(folder, fate.name);
        const QString targetPath = platform::child(folder, target);
        if (target.isEmpty() || platform::sameItem(targetPath, path) ||
            platform::itemInfo(targetPath).kind != platform::ItemKind::File)
            continue; // its file has not come yet
        projectfile::ReadInfo mineInfo, theirsInfo;
        QByteArray mineSum, theirsSum;
        const ProjectData mine = projectfile::readProjectFile(path, options, &mineInfo, &mineSum);
        const ProjectData theirs = projectfile::readProjectFile(targetPath, options, &theirsInfo, &theirsSum);
        if (!mineInfo.isProjectFile || mineInfo.cutShort || !theirsInfo.isProjectFile || theirsInfo.cutShort)
            continue;
        // Another project put in the file's place since the window left it
        // (made under that name elsewhere, and its file kept by the service):
        // nothing of the window's is there to go, and that project stays.
        if (!p.fileSum.isEmpty() && mineSum != p.fileSum && !p.base.isEmpty() &&
            !projectfile::holdsSomeOf(readLines(p.base), mine)) {
            projectfile::dropPromise(folder, p.id);
            keptNotices::tell(nullptr,
                              QStringLiteral("What a window of \"%1\" kept there could not go into \"%2\".")
                                  .arg(file, target),
                              QStringLiteral("The window had kept its rows in \"%1\" until the record of what "
                                             "became of \"%2\" and its file came. \"%1\" holds another project "
                                             "now, made under that name elsewhere, so it is left as it is. Look for "
                                             "the rows in a copy the synchronization service kept of \"%1\".")
                                  .arg(file, p.project));
            continue;
        }
        // From the version the record moved, where the window held it (its
        // base gives the sum it was kept with: a line cut in transfer does
        // not), or where this computer's window of the file wrote it or held
        // one it was made from; where none is held, every row of its file
        // is kept; where nothing is recorded of the version, from what it had
        // saved as it began to wait.
        ProjectData base = mine;
        bool outOfDate = false;
        const bool whole = baseWhole(p);
        std::optional<ProjectData> held;
        if (!fate.sum.isEmpty() && fate.sum == p.baseSum && whole)
            held = readLines(p.base);
        if (!held && !fate.sum.isEmpty())
            held = earlierOnThisComputer(fate.sum, mineSum);
        const QString host = platform::services().hostName();
        if (!held && projectfile::holdsVersion(projectfile::versionsFolder(), host, mineSum))
            for (const QString& shortForm : fate.madeFrom)
                if ((held = keptVersion(shortForm)))
                    break;
        if (held)
            base = *held;
        else if (!fate.sum.isEmpty() || (!p.base.isEmpty() && !whole))
            outOfDate = true;
        else if (!p.base.isEmpty())
            base = readLines(p.base);
        // A file under that name that holds nothing of the project is
        // another one made there: waited on as the window would.
        projectfile::SeenFile seen;
        seen.project = base;
        projectfile::FolderFile there;
        there.name = target;
        there.sum = [theirsSum] { return theirsSum; };
        there.project = [theirs] { return std::optional<ProjectData>(theirs); };
        const projectfile::Found found = projectfile::findProject(seen, std::nullopt, {there}, fate, true);
        if (found.where != projectfile::Whereabouts::Renamed && found.where != projectfile::Whereabouts::MergedInto)
            continue;
        QStringList keptRows;
        if (outOfDate) {
            keptRows = projectfile::rowsKeptFromCopy(mine, theirs);
            base = projectfile::baseOfCopy(mine, theirs, QSet<QString>(p.base.cbegin(), p.base.cend()));
        }
        const projectfile::MergeResult merge = projectfile::mergeProjects(base, theirs, mine, {});
        QString why;
        const platform::WriteOver written = platform::writeLinesOver(
            targetPath, projectfile::writeProjectLines(merge.merged, App::projectWriteOptions()), theirsSum, nullptr,
            &why);
        if (written != platform::WriteOver::Written && written != platform::WriteOver::Held)
            continue;
        projectfile::dropPromise(folder, p.id);
        kept.append({file, target});
        // The file goes as the record says the project went, only as it was
        // read: a write that came in meanwhile is left where it is.
        if (platform::fileSum(path) == mineSum && platform::moveToTrash(path)) {
            projectfile::ProjectEvent merged = projectfile::newEvent(projectfile::EventKind::Merged, file, target);
            merged.sum = mineSum;
            projectStore::recordOrTell(folder, {merged});
        }
        keptNotices::tell(nullptr,
                          QStringLiteral("What a window of \"%1\" kept there went into \"%2\".").arg(file, target),
                          QStringLiteral("The window had kept its rows in \"%1\" until the record of what became "
                                         "of \"%2\" and its file came. They have come: \"%2\" is \"%3\" now, "
                                         "and what the window kept was merged into it.%4")
                              .arg(file, p.project, target,
                                   (keptRows.isEmpty()
                                       ? QString()
                                       : QStringLiteral(" \"%1\" was moved from a copy whose version is not known "
                                                        "here, so these rows are kept as the window had them: %2. "
                                                        "Delete or correct them if they were removed or corrected "
                                                        "there on purpose.")
                                             .arg(target, keptRows.join(QStringLiteral("; "))))
                                       + mergeTold(merge)));
    }
    return kept;
}
