#pragma once
// What a pair keeps of each project for its next run: the project as both
// folders held it when the pair's last run ended. A project changed in both
// folders since is merged from it, row by row and cell by cell, as two
// windows' saves on a shared folder are (projectfile::mergeProjects); one
// removed, merged away or made anew in one folder is told from a change of
// the other folder's by it.
//
// Kept on this computer beside the records, never in either folder (so it
// is never synchronised, listed or backed up): in the folder
// kBasesFolderName there, each version once, in a file named by the sum of
// its bytes (two projects, or two pairs, holding the same bytes keep them
// once), and for each pair an index named as the pair's record, which says
// of each project the states its record gave both folders' files as the
// version was kept, and the version's sum. An entry stands only while the
// record still gives those states: a run stopped before its record was
// written (or after it, before the index) leaves entries that disagree
// with the record wherever they differ, and such a project is settled as
// one with nothing to merge from. A version stands only while its bytes
// still give its sum. The versions a run keeps go into one file of their
// own, a pack, written whole once the run has ended and before an index
// names them, so that a first run over many projects writes one file, not
// one for each (a version kept alone in a file named by its sum, as an
// earlier version of Hourvane kept it, reads as before). So what the pair
// keeps is at most one version of each of its projects named by its
// index, in no more than twice the room they take: a pack is rewritten
// with the versions still named once those no index names take more room
// than those it does.

#include "preferences/sync/Items.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

namespace folderSync {

inline const QString kBasesFolderName = QStringLiteral("Synchronized projects");
inline const QString kBasesHeader = QStringLiteral("Hourvane synchronized projects 1");

struct Base {
    Pair was;    // the states the record gave the two folders' files as the version was kept
    QString sum; // contentSum of the bytes both held
    bool operator==(const Base& other) const
    {
        return sum == other.sum && sameRecorded(was, other.was);
    }
    // Two pairs of states alike whichever folder is Folder 1 (the record of
    // a pair is turned to the run's folders; an index is not).
    static bool sameRecorded(const Pair& a, const Pair& b);
};
using Bases = QMap<QString, Base>; // by project name

// The folder of the versions and the indexes, in the folder of the records.
QString basesFolder(const QString& recordsFolder);
// The index of the pair whose record is the file `record`.
QString basesIndex(const QString& record);

// An index; a line that does not read is left out, and a missing or
// damaged index holds nothing.
Bases readBases(const QString& index);
// Written whole, as a plain file of this computer's own (never through a
// link); only where it changes (*changed tells, where asked; it is only
// ever set, never cleared).
bool writeBases(const QString& index, const Bases& bases, QString* error, bool* changed = nullptr);

// The sum a version is kept by (contentSum's form).
QString versionSum(const QByteArray& bytes);

// A pack: a line that says what it is, a line for each version it holds
// (its sum and its size, in their order), a line that ends them with
// their count, then the bytes of each version one after the other. Where
// each stands in it, read from its first bytes (as many as the lines take)
// and its size: none for a head that does not read whole; a version the
// file ends before is left out.
inline const QString kPackPrefix = QStringLiteral("Pack ");
struct PackEntry {
    QString sum;
    qint64 at = 0;
    qint64 size = 0;
};
std::optional<QList<PackEntry>> packEntries(const QByteArray& head, qint64 packSize);
QByteArray packBytes(const QList<std::pair<QString, QByteArray>>& versions);

// The versions kept in a folder of versions: those a run reads, and those
// it keeps, which go into a pack of their own once it has ended (write).
class Versions {
public:
    Versions() = default;
    explicit Versions(const QString& folder) : folder_(folder) {}
    // The bytes of the version of that sum, where the folder (or this run)
    // holds them as they were kept: a version damaged since, or gone, is
    // none.
    std::optional<QByteArray> read(const QString& sum) const;
    // Keeps the bytes as the version of their sum, in this run's pack;
    // nothing where the folder holds that version already.
    void keep(const QString& sum, const QByteArray& bytes);
    // This run's pack written whole; false, with why, where it could not
    // be (the versions it held are then none, which costs a merge only).
    bool write(QString* error = nullptr);

private:
    struct Place {
        QString file;
        qint64 at = 0;
        qint64 size = -1; // -1: a file of its own
    };
    const QHash<QString, Place>& held() const;
    QString folder_;
    mutable std::optional<QHash<QString, Place>> held_;
    QList<std::pair<QString, QByteArray>> added_;
    QHash<QString, qsizetype> addedAt_;
};

// Every version held in the folder, by its sum, with its size, and the
// room the files holding them take.
struct VersionsHeld {
    QHash<QString, qint64> sizes;
    qint64 room = 0;
};
VersionsHeld versionsHeld(const QString& folder);

// Every version that no index of the folder names goes: what a stopped run
// kept and what a project changed since held. A pack none of whose
// versions is named goes whole; where those still named take less than
// half the room the packs take, they go into a pack of their own and the
// rest goes.
void dropUnnamedVersions(const QString& folder);

} // namespace folderSync
