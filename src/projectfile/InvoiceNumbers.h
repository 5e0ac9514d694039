#pragma once
// The record of the invoice numbers a data folder's projects were given:
// every computer sharing the folder writes into one file of it each number
// it gives a project (New Project, a renumbering), each number a project
// holds as it leaves the folder (Delete, Store, Merge Projects), and each
// invoice that goes out (printed, saved as a PDF file, copied, mailed or
// checked as billed). A number once recorded is never proposed again,
// whatever became of its project since, and which project's invoice went
// out under a number is known on every computer, not only in the memory of
// the one that sent it.
//
// One entry a line, its fields split by Tabs:
//     id, kind, number, project, when (ISO 8601, UTC), host[, how[, since]]
// kind is "given", "held" or "out"; how (out only) says how the invoice went
// out; since is the id of the project history's event that put the project
// under its name, as the writer knew it, so that every reader follows the
// same project through its later renames and merges. Entries are never changed, only added, so two copies of the file
// join by union (two computers writing at once, the folder synchronisation,
// a restore from the backup, a conflict copy a file service kept beside the
// file: FolderRecords.h). Readers skip damaged lines and kinds they do
// not know (a later version may add kinds), writers keep them. The file's
// name holds no " - ", so no listing of project files takes it for a
// project.

#include "projectfile/ProjectHistory.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace projectfile {

inline const QString kInvoiceNumbersFileName = QStringLiteral("Hourvane Invoice Numbers");

// The value of an invoice number as automatic numbering writes them: its
// text, the blanks around it aside, wholly digits (at most 15); nothing
// for any other text ("A-7", "2026/3", ""), which is no such number.
std::optional<qint64> invoiceNumberValue(const QString& number);

enum class NumberKind {
    Given, // automatic numbering (or New Project) gave the project the number
    Held,  // the project was found holding it (as it left the folder, or
           // before the record began)
    Out,   // the project's invoice went out under it
};

struct NumberEntry {
    QString id;
    NumberKind kind = NumberKind::Given;
    qint64 number = 0;
    QString project; // its file's name then
    QDateTime when;  // UTC; invalid where the line's time does not read
    QString host;
    QString how;     // Out: "printed", "saved as PDF", "copied", "mailed", "checked"
    // The id of the history's last event that made, renamed or brought back
    // a project under that name as the entry was written; "" where it held
    // none (a project older than the history).
    QString since;
};

// Data folder/kInvoiceNumbersFileName; "" when there is no data folder.
QString invoiceNumbersPath(const QString& dataFolder);

// The entries of the folder's record in file order (joined with its
// conflict copies), each id once; none for an empty folder name, no file or
// one that cannot be read.
QList<NumberEntry> readInvoiceNumbers(const QString& dataFolder);
// The entries of these lines; damaged lines and unknown kinds are skipped.
QList<NumberEntry> parseInvoiceNumbers(const QStringList& lines);
// The line an entry is written as.
QString numberEntryLine(const NumberEntry& entry);
// An entry with a fresh id, the time now (UTC) and this computer's name.
NumberEntry newNumberEntry(NumberKind kind, qint64 number, const QString& project, const QString& how = {});

// The lines of two copies of the record joined: first's lines in their
// order, then each of second's that first does not hold.
QStringList joinNumberLines(const QStringList& first, const QStringList& second);

// Adds the entries to the folder's record (read again, joined, written whole
// over the very file read), each with the event of the folder's history
// that put its project under its name (since). "" when written or nothing
// was to be, else what failed, in words for the user; a file there that
// cannot be read is left as it is.
QString recordInvoiceNumbers(const QString& dataFolder, const QList<NumberEntry>& entries);
// The same with the lines of another copy of the record (a backup's), as
// they are.
QString joinInvoiceNumbers(const QString& dataFolder, const QStringList& lines);

// The id of the history's last event that put a project under the name
// (made, renamed or brought back there), as a record written now names it;
// "" for none (a project older than the history).
QString namedBy(const QList<ProjectEvent>& history, const QString& name);

// The name the project an entry names goes by now, by the project history:
// its recorded renames and merges since the event that put it under that
// name (the entry's since; where the history lacks that event, the last
// that made, renamed or brought back a project under the name), followed
// (projectfile::fateSince); the name itself where the history says nothing
// of it since, "" where that project was removed (or removed and another
// made under its name).
QString nameNow(const QList<ProjectEvent>& history, const QString& name, const QString& since);

} // namespace projectfile
