#pragma once
// The copy of each project's invoice that went out last, and what it
// charged. Every computer sharing the data folder records in one file of it
// each copy of an invoice that goes out (printed, saved as a PDF file,
// copied, mailed) and each invoice checked as billed: the rows that copy
// charged, each by its identity with its charge, and the rows an earlier
// copy of the invoice charged that it did not (they had been deleted as it
// went out). A Check with nothing new sent is no copy: it confirms the copy
// that went out last, which the client holds, as it charged its rows. Undo
// Delete asks it, on whichever computer, whether the row it brings back is
// billed where a copy went out or was confirmed since the row was deleted:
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
// One line a confirmation, alike:
//     id, "confirm", project, when, host, since, copy, copy's when
// naming the copy it confirms by its id and time as the record held it
// (both empty where the record held no copy of the project: whether such a
// Check confirmed a copy that reaches the record later cannot be told).
// Readers of an earlier release skip the kind, and bill nothing by it.
//
// Only the last copy of each project is kept, so the file stays small: a
// copy recorded takes the place of the ones the file holds of its project,
// with a time after theirs (and after its confirmations'), so that it stays
// the later wherever copies of the file are joined (a conflict copy a file
// service kept beside the file too: FolderRecords.h); two copies of the file
// join by keeping, of each project, the later copy (by time, then id) and
// the later confirmation of the copy that went out last (of the later copy,
// or of a later copy whose line it lacks), else the later one naming no
// copy that came after every copy; none of a project the history says was
// removed. Readers skip damaged lines (a line that does not read whole is
// no copy, and bills nothing; a copy confirmed whose line is damaged or
// missing bills nothing either, and is told); writers keep the lines they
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

// A Check with nothing new sent: the copy of the project's invoice that
// went out last, as the record held it then, is checked as billed.
struct CopyConfirmation {
    QString id;
    QString project; // its file's name then
    QDateTime when;  // UTC; invalid where the line's time does not read
    QString host;
    QString since;
    QString copy;       // the id of the copy confirmed; "" where the record held none
    QDateTime copyWhen; // that copy's time, as its line gave it
};

struct InvoiceCopy {
    QString id;
    QString project; // its file's name then
    QDateTime when;  // UTC; invalid where the line's time does not read
    QString host;
    QString how;
    QString since;
    QList<ChargedRow> rows;
    // What the record says of it since it went out (lastCopyAmong fills
    // it; no line holds it): the confirmation that stands, of this copy,
    // or naming none after this copy went out (whether that Check confirmed
    // it cannot be told).
    std::optional<CopyConfirmation> confirmation;
    // The record holds no line of it (damaged, or not arrived yet), only
    // its confirmation: what it charged cannot be told (no rows).
    bool missing = false;

    bool checked() const { return how == kCheckedCopy || (confirmation && !confirmation->copy.isEmpty()); }
    // The check is unsure: a Check that named no copy came after it.
    bool checkUnsure() const { return confirmation && confirmation->copy.isEmpty() && how != kCheckedCopy; }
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
// A confirmation of the copy that went out last, made now, here (the copy
// it names is filled in as it is recorded); its line; the confirmation a
// line holds (none for a damaged line or another kind; fields after the
// last it knows are a later version's, and left).
CopyConfirmation newCopyConfirmation(const QString& project);
QString copyConfirmationLine(const CopyConfirmation& confirmation);
std::optional<CopyConfirmation> parseCopyConfirmation(const QString& line);

// The lines of two copies of the record joined: of each project (by the
// name it goes by now, through the history), the later copy and the
// confirmation that stands (lastCopyAmong), whichever side holds either;
// none of a project removed since; every line that holds neither, each
// once. First's lines keep their order, then second's.
QStringList joinCopyLines(const QStringList& first, const QStringList& second, const QList<ProjectEvent>& history);

// Records the copy in the folder's record (read again, joined, written whole
// over the very file read), in place of the copies it holds of the project,
// with a time after theirs. "" when written, else what failed, in words for
// the user; a file there that cannot be read is left as it is.
QString recordInvoiceCopy(const QString& dataFolder, InvoiceCopy copy);
// Records, alike, a Check of the project's invoice with nothing new sent:
// it confirms the copy that went out last as the record holds it then
// (none where it holds no copy of the project).
QString confirmInvoiceCopy(const QString& dataFolder, const QString& project);
// The folder's record joined with the lines of another copy of it (the
// other folder's, a backup's).
QString joinInvoiceCopies(const QString& dataFolder, const QStringList& lines);

// The copy of the project's invoice that went out last: among copies and
// confirmations, by the history; in the folder's record. The later copy,
// or a later one that a confirmation names and whose line is not there
// (missing); with the later confirmation of it, else the later one naming
// no copy that came after it. None where no copy is known (a confirmation
// naming none alone: nothing went out), or the record cannot be read.
std::optional<InvoiceCopy> lastCopyAmong(const QList<InvoiceCopy>& copies, const QList<ProjectEvent>& history,
                                         const QString& project);
std::optional<InvoiceCopy> lastCopyAmong(const QList<InvoiceCopy>& copies,
                                         const QList<CopyConfirmation>& confirmations,
                                         const QList<ProjectEvent>& history, const QString& project);
std::optional<InvoiceCopy> lastInvoiceCopy(const QString& dataFolder, const QString& project);
// What the record says last of a copy: its confirmation's id where one
// stands, else the copy's.
QString lastWordId(const InvoiceCopy& copy);
// That id for the project's last copy ("" for none); and that copy where
// another word was recorded since the one known then (a copy went out or
// was confirmed since), else none.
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
    // When and where a Check with nothing new sent confirmed it, where one
    // did.
    QDateTime checkedWhen;
    QString checkedHost;
    // The record cannot tell what it charged: the copy confirmed is not in
    // it (copyMissing), or a Check that named no copy came after it went
    // out (checkUnsure).
    bool copyMissing = false;
    bool checkUnsure = false;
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
// as billed; told either way where that copy or an earlier one charged it,
// and where the record cannot tell.
struct Returned {
    bool billed = false;
    QString text;   // "" where nothing is told
    QString detail;
};
Returned returnedRow(RowList list, const Row& back, const QString& projectRate, const std::optional<ChargedAs>& charged);

} // namespace projectfile
