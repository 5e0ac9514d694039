#pragma once
// The recent-projects file "RecentProjects" of the data folder: one project
// file name per line, newest first, at most ten. A project already listed
// (letter case ignored) keeps its place and its own letter case.
//
// The window's AddtoRecentTimer calls addToRecentProjects() with
// PrefsModule.gDataFolder and its title.

#include <QString>
#include <QStringList>

namespace projectfile {

constexpr int kMaxRecentProjects = 10;

// The file's path in the data folder.
QString recentProjectsPath(const QString& dataFolder);

// True when an entry equals the title, letter case ignored.
bool inRecent(const QStringList& entries, const QString& title);

// The entries after opening the title: the title in front unless listed,
// then cut to the first ten. A title holding a line break (CR or LF) cannot
// be one line of the file and is not entered.
QStringList withRecentProject(const QStringList& entries, const QString& title);

// Every line of the file ("" when the file is missing; an existing empty
// file is one empty entry).
QStringList readRecentProjects(const QString& dataFolder);

// Reads the file, enters the title and writes the file back, only over what
// was read (platform::updateListFile): an entry another computer made
// meanwhile stays. False when the file could not be written.
bool addToRecentProjects(const QString& dataFolder, const QString& title);

// Two copies of the list joined (two computers opened projects while apart):
// newer's entries in their order, then older's that newer does not list
// (letter case ignored), cut to the first ten; empty entries left out.
QStringList mergedRecentProjects(const QStringList& newer, const QStringList& older);

// A project took a new name: its entry (letter case ignored) takes the new
// name in its place, or goes when the new name is listed already. True
// when there was nothing to do or the file was written.
bool renameRecentProject(const QString& dataFolder, const QString& oldTitle, const QString& newTitle);

} // namespace projectfile
