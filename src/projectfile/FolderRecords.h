#pragma once
// The records of the data folder that every computer sharing it writes,
// whose copies are joined by a rule of their own and never set one against
// another: the project history, the records of the invoice numbers given
// and of the copies of invoices that went out (entries only added), and
// the promises project windows keep (each dropped once done: one a copy
// brings back after its drop finds its file gone and is dropped again). A file service that finds one written
// on two computers while they were apart keeps one as the record and the
// other beside it under a name of its own (a conflict copy,
// platform::isConflictCopyName). Every reader reads the record joined with
// every such copy (platform::readJoinedListFile), and the next write of the
// record writes it so joined and only then tidies the copies away
// (platform::updateJoinedListFile). No listing of project files takes such
// a copy for a project, whatever computer's name it holds.

#include <QString>
#include <QStringList>

namespace projectfile {

// The names of those records.
const QStringList& folderRecordNames();
// The record's name that a file of the data folder named so is a conflict
// copy of; "" for any other name (a record's own name too).
QString recordOfConflictCopy(const QString& name);

} // namespace projectfile
