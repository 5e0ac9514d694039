#pragma once
// The marks of pairs that this computer's runs replaced with newer ones. A
// folder that still holds one is a copy of a folder of that pair made
// before the run that replaced it (a stick cloned, a data folder restored
// from a copy), and a run with no record it can use for its two folders
// names it so, with where the pair now stands. Kept small: one file beside
// the records, holding the newest kReplacedKept marks only.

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
};

// Those kept in a folder of records, oldest first; a line that does not
// read is left out, and a file that cannot be read holds none.
QList<ReplacedMark> readReplacedMarks(const QString& recordFolder);

// Adds the marks a run of a pair replaced, its folders' identities being
// ids, keeping the newest kReplacedKept.
bool noteReplacedMarks(const QString& recordFolder, const QStringList& tokens, const std::array<QString, 2>& ids,
                       QString* error);

} // namespace folderSync
