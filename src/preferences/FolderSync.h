#pragma once
// The synchronisation of two "Hourvane Projects" folders (for example the
// data folders of two computers), as plain functions: the checks that the
// two folders may be synchronised, and the run that leaves both holding the
// newer version of every item at every depth.
//
// Rules of the run:
// - An item that only one folder holds is copied into the other (a folder
//   with everything in it).
// - A folder that both hold is synchronised item by item, however old or
//   new the folders themselves are.
// - Two files (or links) of one name: the one changed later replaces the
//   other. Times are compared in whole seconds, as file systems keep them
//   more or less finely; equal times and equal sizes count as the same
//   file; equal times with other sizes go Folder 2's way.
// - A file against a folder of the same name: the newer item wins (Folder 2
//   on equal times). A losing file is replaced; a losing folder goes to the
//   Trash whole, never deleted.
// - Symbolic links are items of their own: copied as links, never followed,
//   so nothing outside the two folders is read or written.
// - Every copy is complete before it takes its place (written beside under
//   a hidden name, then renamed), and keeps its original's time and
//   permissions. Stopping between two items leaves no half-written file.
//
// The run walks Folder 1 first ("Synchronizing Folder 2 to Folder 1"),
// which settles every item both hold and copies Folder 1's own items into
// Folder 2; then Folder 2 ("Synchronizing Folder 1 to Folder 2"), which
// copies what only Folder 2 holds into Folder 1.

#include <QString>
#include <QStringList>

#include <functional>

namespace folderSync {

inline const QString kFolderName = QStringLiteral("Hourvane Projects");

inline const QString kFolder1MissingText = QStringLiteral("Folder1 could not be found.");
inline const QString kFolder2MissingText = QStringLiteral("Folder2 could not be found.");
inline const QString kSameFolderText = QStringLiteral("Folder 1 and Folder 2 must be different folders.");
inline const QString kFolder1NameText = QStringLiteral("Folder 1 is not a Hourvane Projects folder.");
inline const QString kFolder2NameText = QStringLiteral("Folder 2 is not a Hourvane Projects folder.");
inline const QString kNestedText = QStringLiteral(
    "One of the folders lies inside the other. Please choose two separate Hourvane Projects folders.");
inline const QString kNotProjectsFolderText = QStringLiteral("Not a Hourvane Projects folder.");
inline const QString kDoneText = QStringLiteral("The selected Hourvane Projects folders are now synchronized.");
inline const QString kPass1Text = QStringLiteral("Synchronizing Folder 2 to Folder 1");
inline const QString kPass2Text = QStringLiteral("Synchronizing Folder 1 to Folder 2");

// True when the folder's own name is "Hourvane Projects" (letter case
// ignored).
bool isProjectsFolderName(const QString& path);

struct Check {
    QString error;   // the message that stops the run; empty when it may go
    QString folder1; // the folders with links and ".." resolved
    QString folder2;
};
// The checks before a run, in this order: each folder exists; they are
// two different folders (also when a link or another name leads to the
// same one); each is named "Hourvane Projects"; neither lies inside the
// other.
Check checkFolders(const QString& path1, const QString& path2);

struct Report {
    qint64 copied = 0;   // files and links written
    qint64 trashed = 0;  // folders that lost to a newer file of their name
    QStringList failed;  // "path: reason" of each item left as it was
    bool cancelled = false;
};

// Called once for each item visited: the pass (1 or 2), the items visited
// in it so far and the items it will visit (at least); false stops the
// run after the item in hand.
using Step = std::function<bool(int pass, qint64 done, qint64 total)>;

// Synchronises two folders that passed checkFolders.
Report synchronize(const QString& folder1, const QString& folder2, const Step& step = {});

} // namespace folderSync
