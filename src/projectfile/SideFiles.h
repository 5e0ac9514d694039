#pragma once
// Older per-project side files that opening a project, the format update
// and the merge take in, and the date normalisation of the lists after
// loading.
//
//   "Project Notes"/<title> Notes                  the project notes, "###"
//                                                  for a line break
//   "Project Flat-rate Files"/<title> FlatRateItems  one flat-rate item a
//                                                  line, Tab-separated
//
// Nothing writes these files any more. takeInOlderSideFiles() is the one
// intake: it puts their content into a project's values and leaves the
// files where they are; whoever took them in removes them (the paths it
// gives) only once the project file holding their content is written. A
// read-only view never removes them, since its window is never saved.
//
// Only regular files are read: a link, a pipe or a device given a side
// file's name is passed over, so that reading can neither block nor run
// without end.

#include "projectfile/ProjectData.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace projectfile {

// What an intake of the older side files found.
struct SideFileIntake {
    QStringList taken;      // side files whose content is now in the values
    QStringList unreadable; // side files found that could not be read; left as they are
    bool tookIn() const { return !taken.isEmpty(); }
};

// Takes the older side files of the project titled title into its values.
// notes: the notes side file's text ("###" read as a line break) becomes
// the notes when they are empty, and follows them after two line breaks
// when they are not (an empty side file adds nothing). flatRates: the
// items of the flat-rate side file are appended as rows (columns 0-3 from
// fields 1-4: date, description, amount, tax percent; empty lines hold no
// item; nothing is recomputed). A null pointer leaves that kind of side
// file out. Nothing is removed.
SideFileIntake takeInOlderSideFiles(const QString& dataFolder, const QString& title, QString* notes,
                                    QList<Row>* flatRates);

// Removes side files that were taken in; gives those that could not be
// removed.
QStringList removeSideFiles(const QStringList& paths);

// The notes side file's text alone (through takeInOlderSideFiles), or
// nothing when there is none; consume removes it.
std::optional<QString> takeOlderNotes(const QString& dataFolder, const QString& title,
                                      bool consume = true);

// The flat-rate side file's items alone (through takeInOlderSideFiles);
// consume removes the file.
QList<Row> takeOlderFlatRateItems(const QString& dataFolder, const QString& title,
                                  bool consume = true);

// The side files of a project, "" when there is no regular file of that
// name (or the title is no plain file name).
QString olderNotesFile(const QString& dataFolder, const QString& title);
QString olderFlatRateItemsFile(const QString& dataFolder, const QString& title);
// Where both side files of the project titled title stand (notes, then
// flat-rate items), whatever is there: the places that go with the
// project when it is renamed or deleted. Empty when the title makes no
// plain file name.
QStringList olderSideFilePlaces(const QString& dataFolder, const QString& title);

// The folder of the data folder that holds each project's link list, under
// the project file's own name.
inline const QString kLinkListsFolder = QStringLiteral("File Lists");
// The side files that belong to the project file named name wherever it
// goes (its notes, its flat-rate items and its link list), whatever is
// there: each as its path relative to the data folder, "/" between folder
// and file. Empty when the name makes no plain file name.
QStringList sideFilePaths(const QString& name);

// The same file read in its five-field layout (date, description, amount,
// billed word, tax percent), left in place (logWindow::getFlatRateItems).
QList<Row> readFlatRateItemsFile(const QString& dataFolder, const QString& title);

// A date cell in the SQL form "YYYY-MM-DD" when the platform's date parser
// takes it, else unchanged.
QString convToSQLDate(const QString& dateText);
// convToSQLDate() on column 0 of every row; check boxes and other cells stay.
void convToSQLDate(QList<Row>& rows);

} // namespace projectfile
