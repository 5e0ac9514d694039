#pragma once
// The list of the project files in a folder: one row per visible file
// whose name holds " - " (client " - " project), its name in column 0 and
// its full path in column 1. Rows come in name order, letters compared
// without case. A symbolic link is listed as itself, with its own path,
// when it leads to a plain file; a link to a pipe, a device or a folder,
// or to nothing, is not listed. A name holding a line break is never
// listed: no project name may hold one. Folder rows, when a list has them,
// list their folder's project files beneath them when the user expands
// them.
//
// The list handles ExpandRow itself; owners leave that hook alone and use
// the others as with any list box.

#include "platform/ListBox.h"

#include <QFileInfo>
#include <QString>

class FileLister : public platform::ListBox {
    Q_OBJECT

public:
    explicit FileLister(QWidget* parent = nullptr);

    // Lists the project files of folder. row -1 empties the list first and
    // lists from the top; any other row is the folder row being expanded
    // (called from the expansion, the rows go beneath it). A folder path
    // that is not a folder (a file, or nothing) leaves the list as it is.
    void listfiles(const QString& folder, qint64 row);

    // Empties the list and adds a folder row for every visible sub-folder
    // of folder (links followed), in name order. A path that is not a
    // folder leaves the list as it is. row is not used.
    void listFolders(const QString& folder, qint64 row);

    // What the expansion of a row does: lists the project files of the
    // folder in column 1 beneath it; when that path no longer leads to a
    // folder, beeps and adds nothing.
    void expandRow(int row);

    // The items of a folder as the listing takes them: hidden ones too,
    // links not followed, in name order (letter case ignored, ties in
    // code order).
    static QFileInfoList folderItems(const QString& folder);
    // True when the listing shows the item: a project's name (isProjectName)
    // holding no line break, and a plain file or a link to one.
    static bool isListed(const QFileInfo& item);
    // True when the item would be listed but for a line break in its name
    // (CR, LF, NEL, or the Unicode line and paragraph separators), which
    // would split it wherever it is written as one line.
    static bool isSkippedForLineBreak(const QFileInfo& item);
    // The line breaks that rule counts.
    static bool isLineBreak(QChar c);
    // A name the list shows as a project's: it holds " - " and is not hidden
    // nor a conflict copy of a record of the data folder
    // (projectfile::recordOfConflictCopy).
    static bool isProjectName(const QString& name);
};
