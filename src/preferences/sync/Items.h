#pragma once
// What a synchronisation sees of an item on either side: its kind, and
// for a file or a link its size, time and (where asked) a sum of its
// bytes; and the names of a folder that a run settles. Every other room of
// the synchronisation speaks in these terms.

#include "platform/Files.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <array>

namespace folderSync {

using platform::ItemInfo;
using platform::ItemKind;

// Items in the making of every road (platform::hiddenName, in its exact
// form) are never synchronised; those of the kind the copies and
// replacements make here ("copy") are cleared when a run finds them.
inline const QString kMakingKind = QStringLiteral("copy");

inline bool fileLike(ItemKind kind) { return kind == ItemKind::File || kind == ItemKind::Link; }

// Whole seconds, rounded down also before 1970.
inline qint64 seconds(qint64 msecs) { return msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000); }

// An item on one side: its kind, and for a file or a link its size and
// time, which is what the record keeps of it. A folder is only a folder
// there (what it holds is recorded item by item); its time counts only
// against a file of its name.
struct State {
    ItemKind kind = ItemKind::Missing;
    qint64 size = 0;
    qint64 modified = 0;
    // modified is the original's time noted in the folder's mark, not the
    // one the item's disk shows (a copy onto a disk that keeps no time).
    bool noted = false;
    // What the record keeps of a file's bytes (contentSum) where its disk
    // shows times coarser than a millisecond: another version of the same
    // size written within the disk's time step shows the same time. Empty
    // elsewhere, and in a state looked at now (Sides::sumOf gives that).
    QString sum = {};
};

State stateOf(const QString& path);

bool sameState(const State& a, const State& b);

// What a note, or the record of an item on a disk of coarse times, keeps
// of its bytes (a link's: its text): a change made within the disk's own
// time step shows the size and time the item showed. "" for an item that
// cannot be read.
QString contentSum(const QString& path, ItemKind kind);

bool plainSum(const QString& sum);

using Pair = std::array<State, 2>; // Folder 1's, Folder 2's
using Entries = QMap<QString, Pair>; // by path relative to the folders ("a/b")

// A name or a path as the record and the marks write it on a line of
// their own (no tab, no line break), and back.
QString encoded(const QString& text);
QString decoded(QStringView text);
// The tab-separated fields of a line into at most N views; more fields than
// N give N + 1, so that a line of too many fields is told from one of N.
template <qsizetype N>
qsizetype splitFields(QStringView line, QStringView (&fields)[N])
{
    qsizetype count = 0;
    for (const QStringView field : line.split(u'\t')) {
        if (count == N)
            return N + 1;
        fields[count++] = field;
    }
    return count;
}

inline QString join(const QString& rel, const QString& name) { return rel.isEmpty() ? name : rel + u'/' + name; }

// The names of a folder that the run settles: everything but items in
// the making, the folder's mark and the data format marker, which tells the
// layout of its own folder's files only (another folder's older files are
// whole there).
QStringList entries(const QString& folder);

} // namespace folderSync
