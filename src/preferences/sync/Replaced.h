#pragma once
// The marks of pairs that this computer's runs replaced with newer ones. A
// folder that still holds one is a copy of a folder of that pair made
// before the run that replaced it (a stick cloned, a data folder restored
// from a copy), and a run with no record it can use for its two folders
// names it so, with where the pair now stands; unless its own mark counts
// more runs than that run found it had been through: then it was
// synchronized elsewhere since (the original of a clone this computer used
// meanwhile). A run notes the marks it replaces before its record names
// the new ones, so that the next run of the pair removes those a kill left
// beside them. Kept small: one file beside the records, holding the newest
// kReplacedKept marks only.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace folderSync {

inline const QString kReplacedFileName = QStringLiteral("Replaced marks");
inline constexpr qsizetype kReplacedKept = 500;

struct ReplacedMark {
    QString token; // the name of the mark of the pair's run that a later run replaced
    // The identities of the pair's folders (their marks', Mark::id) at the
    // run that replaced it, which the pair's record keeps as long as it
    // stands; empty where a folder had none.
    std::array<QString, 2> ids;
    // The runs those folders' marks counted when the run that replaced it
    // found them (-1 where not known: noted before these were kept). A
    // folder holding the mark whose own counts more was synchronized since,
    // elsewhere, and is no copy made before that run.
    std::array<qint64, 2> runs{-1, -1};
};

// Those kept in a folder of records, oldest first; a line that does not
// read is left out, and a file that cannot be read holds none.
QList<ReplacedMark> readReplacedMarks(const QString& recordFolder);

// A mark's line in the file: its token, the identities, and the runs where
// they are known.
QString replacedLine(const ReplacedMark& mark);

// Adds the marks a run of a pair replaced, its folders' identities being
// ids and the runs their marks counted as it found them runs, keeping the
// newest kReplacedKept.
bool noteReplacedMarks(const QString& recordFolder, const QStringList& tokens, const std::array<QString, 2>& ids,
                       QString* error, const std::array<qint64, 2>& runs = {-1, -1});

} // namespace folderSync
