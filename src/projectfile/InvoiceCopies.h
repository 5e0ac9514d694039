#pragma once
// The copy of each project's invoice that went out last, and what it
// charged. Every computer sharing the data folder records in one file of it
// each copy of an invoice that goes out (printed, saved as a PDF file,
// copied, mailed) and each invoice checked as billed: the rows that copy
// charged, each by its identity with its charge, and the rows an earlier
// copy of the invoice charged that it did not (they had been deleted as it
// went out). Undo Delete asks it, on whichever computer, whether the row it
// brings back is billed where a copy went out since the row was deleted:
// only where the copy that went out last charged it as it stands, and was
// checked as billed.
//
// One line a copy, its fields split by Tabs and escaped as the project
// history's are:
//     id, "copy", project, when (ISO 8601, UTC), host, how, since, row...
// how is "printed", "saved as PDF", "copied", "mailed" or "checked"; since is
// the id of the history's event that put the project under its name, as the
// writer knew it (as the record of invoice numbers names it), so that the
// copy follows its project through later renames and merges. A row is its
// list's letter (S, E, F or P) and its id in 16 hexadecimal digits, then,
// for a row the copy charged, a blank and its line as the project file
// writes it (its notes left out, a session's rate filled in).
//
// Only the last copy of each project is kept, so the file stays small: a
// copy recorded takes the place of the ones the file holds of its project,
// with a time after theirs, so that it stays the later wherever copies of
// the file are joined (a conflict copy a file service kept beside the file
// too: FolderRecords.h); two copies of the file join by keeping, of each
// project, the later copy (by time, then id), and none of a project the
// history says was removed. Readers skip damaged lines (a line that does not
// read whole is no copy, and bills nothing); writers keep the lines they
// cannot read (a later version's). The file's name holds no " - ", so no
// listing of project files takes it for a project.

#include "projectfile/ProjectData.h"
#include "projectfile/ProjectHistory.h"
#include "projectfile/RowCharge.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace projectfile {

inline const QString kInvoiceCopiesFileName = QStringLiteral("Hourvane Invoice Copies");
// How a copy went out when the invoice was checked as billed.
inline const QString kCheckedCopy = QStringLiteral("checked");

// A row of the invoice as a copy of it charged it.
struct ChargedRow {
    RowList list = RowList::Sessions;
    quint64 id = 0;
    // The row as charged (its rate filled in); none where the copy did not
    // charge it: an earlier copy of the invoice did, and it had been deleted
    // as this one went out.
    std::optional<Row> row;
};

struct InvoiceCopy {
    QString id;
    QString project; // its file's name then
    QDateTime when;  // UTC; invalid where the line's time does not read
    QString host;
    QString how;
    QString since;
    QList<ChargedRow> rows;

    bool checked() const { return how == kCheckedCopy; }
    // The row of that list and identity; nullptr where the copy names none.
    const ChargedRow* rowOf(RowList list, quint64 id) const;
};

// Data folder/kInvoiceCopiesFileName; "" when there is no data folder.
QString invoiceCopiesPath(const QString& dataFolder);

// The row as a copy charges it: its line keeps what names it and what it
// charges, not its notes.
ChargedRow chargedRow(RowList list, const Row& row, const QString& projectRate);
// A copy of the project's invoice that went out now, here, how, charging
// the rows.
InvoiceCopy newInvoiceCopy(const QString& project, const QString& how, const QList<ChargedRow>& rows);

// A copy's line, and the copy a line holds (none for a damaged line or
// another kind).
QString invoiceCopyLine(const InvoiceCopy& copy);
std::optional<InvoiceCopy> parseInvoiceCopy(const QString& line);

// The lines of two copies of the record joined: of each project (by the
// name it goes by now, through the history), the later copy; none of a
// project removed since; every line that holds no copy, each once. First's
// lines keep their order, then second's.
QStringList joinCopyLines(const QStringList& first, const QStringList& second, const QList<ProjectEvent>& history);

// Records the copy in the folder's record (read again, joined, written whole
// over the very file read), in place of the copies it holds of the project,
// with a time after theirs. "" when written, else what failed, in words for
// the user; a file there that cannot be read is left as it is.
QString recordInvoiceCopy(const QString& dataFolder, InvoiceCopy copy);
// The folder's record joined with the lines of another copy of it (the
// other folder's, a backup's).
QString joinInvoiceCopies(const QString& dataFolder, const QStringList& lines);

// The copy of the project's invoice that went out last: among copies, by
// the history; in the folder's record. None where none is known, or the
// record cannot be read.
std::optional<InvoiceCopy> lastCopyAmong(const QList<InvoiceCopy>& copies, const QList<ProjectEvent>& history,
                                         const QString& project);
std::optional<InvoiceCopy> lastInvoiceCopy(const QString& dataFolder, const QString& project);
// The id of that copy ("" for none); and that copy where it is another than
// the one known then (a copy went out since), else none.
QString lastInvoiceCopyId(const QString& dataFolder, const QString& project);
std::optional<InvoiceCopy> invoiceCopySince(const QString& dataFolder, const QString& project, const QString& known);

// ---- Undo Delete ------------------------------------------------------------

// What the copy of an invoice that went out last charged of a row.
struct ChargedAs {
    // As charged, with the project's rate then; none where that copy did not
    // charge it (an earlier copy did).
    std::optional<Row> row;
    QString projectRate;
    // That copy was checked as billed.
    bool checked = false;
    // How, when and where that copy went out, where known.
    QString how;
    QDateTime when;
    QString host;
    // The copy is in the data folder's record (false: this window's own
    // knowledge, which its record could not keep).
    bool recorded = true;
};
// What the copy charged of the row of that list and identity; none where it
// names none.
std::optional<ChargedAs> chargedIn(const InvoiceCopy& copy, RowList list, quint64 id);

// What the invoices charged of a row Undo Delete brings back (its list and
// identity): the copy that went out last, where the record names the row;
// else what this window's invoice found as its Check found the row deleted
// (found), which comes first where the record could not keep it.
std::optional<ChargedAs> chargedAtUndo(RowList list, quint64 id, const std::optional<InvoiceCopy>& last,
                                       const std::optional<ChargedAs>& found);

// A row Undo Delete brings back unbilled (back, as it stands now): billed
// where the copy that went out last charged it as it stands and was checked
// as billed; told either way where that copy or an earlier one charged it.
struct Returned {
    bool billed = false;
    QString text;   // "" where nothing is told
    QString detail;
};
Returned returnedRow(RowList list, const Row& back, const QString& projectRate, const std::optional<ChargedAs>& charged);

} // namespace projectfile
