#pragma once
// How a project window follows its project: beside the window, one unit
// that knows what the project history records of the project since the
// window last saw its file, and acts on it.
//
// A window saves over its file only as it last saw it (logWindow: its own
// saving). Where the file changed or went, or the record tells something
// new of the project, this unit says where the project is now
// (projectfile::findProject: the record first, what the files hold only
// where nothing is recorded) and takes the save there: it merges with the
// file under the window's name, follows a recorded rename or merge into
// another project, keeps the window's version apart where another project
// stands under its name, and asks where no file holds the project. It
// catches the window up with its file (catchUp) and keeps what the window
// told the user it will do once a late file or record comes
// (projectfile::Promise): kept in the data folder while the window holds
// it, done by the next window of that file or the next start of any
// computer once it can be.
//
// The version a rename or merge moved is merged from where the window
// wrote or read it since it last read its file (every such version is
// kept, however many saves ago), or where this computer keeps it
// (ProjectVersions.h: an earlier window of the file wrote it). Where the
// record names a version this window never held (another computer moved
// its copy), it merges from the newest version that copy was made from, as
// the record names them, that it or this computer holds. Where it holds
// none, nothing of the window's is taken as removed there: every row it
// saved that the project lacks or holds otherwise is kept in it once, and
// told by name. Only where the record names no version (an older copy of
// the application wrote it) does the window guess, from what it had saved.

#include "platform/Files.h"
#include "projectfile/ProjectData.h"
#include "projectfile/ProjectHistory.h"
#include "projectfile/ProjectPromises.h"
#include "projectfile/ProjectVersions.h"
#include "projectfile/ProjectWhereabouts.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class logWindow;
struct FileReading;

class ProjectFollowing {
public:
    explicit ProjectFollowing(logWindow& window);

    // ---- what the record tells ----------------------------------------------
    // The window saw its file (opening it, or a copy from outside agreed
    // to): the history's events now are known; one that cannot be read
    // tells nothing of what came after, and the events it holds once it
    // reads are all taken as known.
    void sawFile();
    // The history's events now (none when it cannot be read), noted as
    // those read before the window writes: they are taken as known once it
    // has written where they say (written()).
    QList<projectfile::ProjectEvent> historyBeforeWrite(const QString& folder);
    void written();
    // Whether the record tells something of the project the window has not
    // acted on (renamed, merged, removed, made anew, or brought back as a
    // copy it never held that has not come yet): the save then goes where
    // the project is.
    bool hasNews(const QList<projectfile::ProjectEvent>& history) const;

    // ---- the versions the window held ------------------------------------------
    // A version the window wrote or merged with; fromFile: read from the
    // file as others left it (the project may have moved after that read).
    void noteVersion(const QByteArray& sum, const QStringList& lines,
                     std::optional<projectfile::ProjectData> project = std::nullopt, bool fromFile = false);
    void noteReadFromFile(const QByteArray& sum, const projectfile::ProjectData& project);
    // The latest version held with this sum, no older than the last one
    // read from the file: bytes alike seen before it (a row added, then
    // deleted again) are no version the project moved from. Nothing for
    // none.
    // written: only one the window wrote itself (not one it read).
    std::optional<projectfile::ProjectData> versionSeen(const QByteArray& sum, bool written = false) const;
    // A version the window wrote (lines; sum: that of the bytes written)
    // over the version of sum over (the file its write replaced, or the
    // version it descends from where there was none),
    // kept on this computer (projectfile::keepVersion) for a window opened
    // later, and for what the record of a move made here says it came from.
    void keepWritten(const QByteArray& sum, const QStringList& lines, const QByteArray& over);

    // ---- the merge of a save on the following's road -----------------------------
    // Following a rename or merge the record names: the file followed is the
    // project, whatever it holds.
    bool followingRecorded() const { return followingRecorded_; }
    // The window writes its rows into another file than the one it saw
    // (following): they are its own change there.
    bool following() const { return followingGone_ > 0; }
    // Where the version the project moved from is not known, the rows of
    // what the window saw that the file lacks are kept, not taken for rows
    // removed there: followed on what it holds alone (nothing recorded), or
    // recorded from a copy this window never held. What the window is told.
    enum class Lacking { None, Unrecorded, OutOfDate };
    Lacking lacking() const { return lacking_; }
    // Every line of every version this window wrote since it opened.
    const QSet<QString>& heldLines() const { return linePool_; }
    // The rows kept rather than taken for removed (or taken in their other
    // form), each named.
    static void tellRowsKept(QWidget* parent, Lacking why, const QString& name, const QStringList& rows);

    // ---- the save's road -----------------------------------------------------------
    // Where the record tells something new of the project (hasNews), the
    // save goes where the project is: nothing when it did not (the save
    // goes on as ever), else whether it succeeded.
    std::optional<bool> followRecord(const QStringList& lines, const QString& place,
                                     const QList<projectfile::ProjectEvent>& history, QString* error);
    // The save's road when the file the window saw was changed or went
    // since (outcome): which file is the window's project now
    // (whereIsProject, the project history first) decides. Under its name,
    // changed: merged with (logWindow::mergeWithFile). Renamed or merged
    // into another, changed there or not: followed, merged from the version
    // the record moved (or, where the window never held it, keeping every
    // row it saved), and a copy of the project that still marks the
    // session timed here as running is released. Another project under its
    // name, a file that no longer reads, or two or more files that may
    // each be it: this window's version kept apart, where it holds a change
    // of its own. None: asked (askGone). Nothing when the writing failed
    // (the caller tells it).
    std::optional<bool> saveWhereTheProjectIs(const QStringList& lines, const QString& place,
                                              platform::WriteOver outcome, QString* error);
    // The window's catch-up with its file (logWindow::catchUpWithFile).
    bool catchUp();
    // The removed question is on show.
    bool asking() const { return askingGone_; }

    // ---- what the window promised -----------------------------------------------
    // The window opened on the file at path: a promise kept for it, that no
    // running window holds, is the window's now, and the window goes on
    // waiting for what it waited for, knowing what it knew; true when it
    // took one (its next save goes where the record says, where it can).
    bool takeOverPromise(const QString& path);
    // The window closes: its promise stays, held by none, for the next
    // window of its file or the next start.
    void windowClosing();
    // At a start: each promise that no running window holds whose record and
    // file have come is done without a window (the rows of its file merged
    // into the project the record names, the file sent to the Trash as the
    // record says the project went, the user told); the others stay. What
    // was done: the name of each file whose rows went, and the name of the
    // project they went into.
    struct PromiseKept {
        QString file;
        QString into;
    };
    static QList<PromiseKept> keepPromises(const QString& dataFolder);

    // ---- the session ----------------------------------------------------------------
    // The session timed here was discarded: the row this run marks as
    // running for it goes from every other file of the data folder that
    // holds it (a copy renamed elsewhere with it), so that no later
    // reading books it.
    void sessionDiscarded(const projectfile::Row& row) const;

    // What is told of a file the window saw that no longer reads as a project.
    static QString damagedConflict();

private:
    logWindow& w_;

    enum class KeptBecause { Conflict, AnotherProject, Unrecognised, RecordLate, RenamedAway, Uncertain };
    std::optional<bool> keptElsewhereFollowed(const QList<projectfile::ProjectEvent>& history, const QString& place);
    bool followInto(const QString& place, const projectfile::Found& found, const projectfile::Fate& fate,
                    bool recordLeft = false);
    projectfile::Found whereIsProject(const QString& place, const projectfile::ProjectData& base,
                                      const projectfile::Fate& fate, bool nameRecorded,
                                      const QStringList& recordedNames,
                                      std::shared_ptr<FileReading>* underItsName) const;
    bool askGone(const QString& place, QString* error, bool ownChange, bool removalRecorded = true);
    bool putBack(const QString& place, QString* error, bool recordMade);
    bool keepOwnVersion(const QStringList& lines, const QString& place, QString* error,
                        const QStringList& conflicts = {}, KeptBecause why = KeptBecause::Conflict,
                        const QStringList& holders = {});
    void releaseRunningRow(const QString& place, const QStringList& kept) const;
    // The window's project as the record tells it since the events known.
    projectfile::Fate fate(const QList<projectfile::ProjectEvent>& history) const;
    // Brought back as a copy that is not what its file holds: awaited.
    bool copyAwaited(const projectfile::Fate& fate) const;
    // The version the record says the project moved or came back as, or
    // one that version was made from (the newest the record names), where
    // this window or this computer holds it: what both sides share. Nothing
    // where none is held.
    std::optional<projectfile::ProjectData> traced(const projectfile::Fate& fate) const;
    // The version of that sum where it is one this window's own file held
    // before: one the window wrote, or the one it read and wrote over, with
    // nothing read from another writer since (kept on this computer, also
    // by an earlier window of the file).
    std::optional<projectfile::ProjectData> ownEarlier(const QByteArray& sum) const;
    // The promise the window's state makes now (waiting for a record or a
    // file), written where it changed, dropped where it is kept no more.
    void keepPromise();

    // The ids of the project history's events the window has acted on:
    // those known when it opened, and at each save those read before it
    // wrote (so that an event that came in meanwhile is never taken as
    // known) where none of them told anything of its project, or where the
    // save went where they said. A record whose file has not come yet stays
    // unknown until the window follows it.
    QSet<QString> knownEvents_;
    QSet<QString> eventsBeforeWrite_;
    bool historyUnread_ = false;
    // A promise taken over: the first save writes what the window holds,
    // taking none of the record as known.
    bool keepUnknown_ = false;

    // The versions of its file the window wrote or merged with since it last
    // read it from the file, newest last, their lines shared where alike.
    struct SeenVersion {
        QByteArray sum;
        QStringList lines;
        std::optional<projectfile::ProjectData> project;
        bool fromFile = false;
    };
    QList<SeenVersion> versionsSeen_;
    // Every line of every version the window wrote since it opened (the
    // versions above share theirs from here).
    QSet<QString> linePool_;
    // The sums of every version the window wrote or read, since it opened.
    QSet<QByteArray> heldSums_;
    // The versions read from the file since the window opened.
    QSet<QByteArray> readSums_;
    // The version this window last kept whole on this computer, the next
    // ones being kept as what differs from it.
    projectfile::VersionKey versionKey_;

    // The merge base while following a rename or merge from a version seen.
    std::optional<projectfile::ProjectData> followBase_;
    // What the window had saved (and the sum of its file then) when it
    // began to wait for a record or a file: the base it follows the record
    // from where the record names no version.
    std::optional<QStringList> awaitingFrom_;
    QByteArray awaitingSum_;
    // Its file had gone, and the window wrote it back to wait for the record
    // (the project moved from the file as it stood, not from an older copy).
    bool putBackSince_ = false;
    // The user was told that the window keeps its rows in its own file
    // while the file a record names has not come.
    bool awaitingTold_ = false;
    // The project's name before its version was kept apart, the file under
    // that name holding another project: once the record tells it went
    // elsewhere, the version kept goes into that project.
    QString keptFrom_;
    bool followingRecorded_ = false;
    Lacking lacking_ = Lacking::None;
    bool askingGone_ = false;
    int followingGone_ = 0;
    // The promise this window holds, as last written.
    std::optional<projectfile::Promise> promise_;
    // The window closed: it keeps no promise any more.
    bool closed_ = false;
};
