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
// still give its sum. So what the pair keeps is at most one version of
// each of its projects, no more room than the data folder's projects take.

#include "preferences/sync/Items.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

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

// The bytes of the version of that sum, where the folder holds them as they
// were kept (a version damaged since, or gone, is none).
std::optional<QByteArray> readVersion(const QString& folder, const QString& sum);
// Keeps the bytes as the version of their sum (nothing written where it is
// there already); false where it cannot be written.
bool keepVersion(const QString& folder, const QString& sum, const QByteArray& bytes);
// The sum a version is kept by (contentSum's form).
QString versionSum(const QByteArray& bytes);
// Every version that no index of the folder names goes: what a stopped run
// kept and what a project changed since held.
void dropUnnamedVersions(const QString& folder);

} // namespace folderSync
