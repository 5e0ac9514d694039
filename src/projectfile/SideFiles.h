#pragma once
// Older per-project side files that opening a project still takes in, and
// the date normalisation of the lists after loading.
//
//   "Project Notes"/<title> Notes                  the project notes, "###"
//                                                  for a line break
//   "Project Flat-rate Files"/<title> FlatRateItems  one flat-rate item a
//                                                  line, Tab-separated
//
// Nothing writes these files any more. Reading takes them in and deletes
// them (consume); a read-only view of a stored project passes
// consume = false, since its window is never saved and deleting the file
// would lose its content.
//
// Window code: getNotes -> when notesFld is empty, takeOlderNotes() and put
// a found text into notesFld; checkForOldFlatRateItems -> append
// takeOlderFlatRateItems() to frbox (no recalculation). The project window
// reads with consume = false and removes the files (olderNotesFile(),
// olderFlatRateItemsFile()) only once a save has put their content into the
// project data file.

#include "projectfile/ProjectData.h"

#include <QString>
#include <optional>

namespace projectfile {

// The notes side file's text with "###" turned into line breaks (LF), or
// nothing when there is no such file (or the title is no plain file name).
std::optional<QString> takeOlderNotes(const QString& dataFolder, const QString& title,
                                      bool consume = true);

// The items of the flat-rate side file as flat-rate rows (columns 0-3 from
// fields 1-4: date, description, amount, tax percent); empty lines hold no
// item.
QList<Row> takeOlderFlatRateItems(const QString& dataFolder, const QString& title,
                                  bool consume = true);

// The side files of a project, "" when there is none (or the title is no
// plain file name).
QString olderNotesFile(const QString& dataFolder, const QString& title);
QString olderFlatRateItemsFile(const QString& dataFolder, const QString& title);

// The same file read in its five-field layout (date, description, amount,
// billed word, tax percent), left in place (logWindow::getFlatRateItems).
QList<Row> readFlatRateItemsFile(const QString& dataFolder, const QString& title);

// A date cell in the SQL form "YYYY-MM-DD" when the platform's date parser
// takes it, else unchanged.
QString convToSQLDate(const QString& dateText);
// convToSQLDate() on column 0 of every row; check boxes and other cells stay.
void convToSQLDate(QList<Row>& rows);

} // namespace projectfile
