#pragma once
// Recursive copy of a file or a folder tree, used by the backup of the
// data folder and by the restore from a backup.

#include <QString>

namespace fileManagerModule {

// What happens to a file whose name the target folder already holds.
enum class Existing {
    Keep,    // the existing file stays; the copy of that file counts as failed
    Replace, // the existing file is replaced by the copy
};

// Copies source into the folder destination. A folder is copied as a
// folder of its own name inside destination (an existing folder of that
// name is used and receives the items beside what it holds), with every
// item, hidden ones included, depth first; a symbolic link is copied as a
// link, never followed. A file is copied into destination under its own
// name. Copying a folder into itself or into one of its own subfolders is
// refused. Gives true when every item was copied; failures counts the items
// that were not (a refused copy counts one).
bool copyAnyItem(const QString& source, const QString& destination,
                 Existing existing = Existing::Keep, int* failures = nullptr);

// True when path is folder itself or lies inside it (after resolving links
// and "..", for the parts that exist).
bool isSameOrInside(const QString& path, const QString& folder);

} // namespace fileManagerModule
