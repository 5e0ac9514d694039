#pragma once
// The rules of the client records, as plain functions over values: what a
// client label may be, when it is taken, how a change of label carries into
// the names of the client's project files, what the client listing holds and
// which files are client data files.
//
// A client's label (its company, else its contact name) begins the names of
// its project files ("Acme - Site"), so it must be usable as the start of a
// file name and must never be mistaken for the label of another client.

#include "settings/Globals.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace clientRules {

// The one rule for client labels, wherever they come in (typed, pasted or
// imported): what is wrong with a label, None when nothing is.
enum class LabelProblem {
    None,
    Empty,      // neither a company nor a contact name
    Colon,      // ":"
    Slash,      // "/" (or a NUL): cannot stand in a file name
    Separator,  // " - ", or " -" at the end ("Acme -" + " - Shop" would be
                // "Acme - - Shop", taken for client "Acme"): would split
                // the project file name in the wrong place
    LeadingDot, // ".", "..", ".x": a hidden or special file name
    Unstorable, // see holdsUnstorableText
    TooLong,    // leaves no room for a project name in a file name
                // (platform::fitsFileName of "<label> - x")
};
LabelProblem labelProblem(const QString& label);

// What no client label and no project name may hold: a tab, a line break
// or another control character (a name is one line of the files that list
// projects, and would no longer match its file after a restart), or
// "#^#" (the preferences file, which keeps the default project's name,
// reads it as a line break).
bool holdsUnstorableText(const QString& name);
inline const QString kUnstorableNote = QStringLiteral("tabs, line breaks or \"#^#\"");

// The message shown for a problem. company: the label came from the
// company field (else from the contact name).
QString problemMessage(LabelProblem problem, bool company);

inline const QString kColonMessage = QStringLiteral("Colons are not allowed in client names.");
// The new-client window's rule: no dash anywhere in a company.
inline const QString kDashMessage = QStringLiteral("Company names cannot contain a dash.");
inline const QString kCompanyTakenMessage =
    QStringLiteral("That company name already exists. Please enter a unique company name.");
inline const QString kNameTakenMessage =
    QStringLiteral("That client name already exists. Please enter a unique client name.");
// Said with what a save kept where another computer changed the same clients.
inline const QString kClientsChangedElsewhere =
    QStringLiteral("The client list was changed on another computer too.");

// The label of a company and a contact name: the company when not empty.
QString labelOf(const QString& company, const QString& name);

// The position of a record among clients[0 .. count - 1], other than
// except, whose label equals label without regard to letter case; -1 when
// there is none.
qint64 findLabel(const QList<ClientClass>& clients, qint64 count, const QString& label,
                 qint64 except = -1);
// The record a list row of label shows: the one at the position the row
// carries (index, its text) while that one still bears the label, since
// two clients may share one; else (a save's merge moved the records) the
// first of the label. -1 when there is none.
qint64 rowRecord(const QList<ClientClass>& clients, qint64 count, const QString& label, const QString& index);

// The text with every colon removed.
QString withoutColons(const QString& text);

// "###" stored in the records for a line break, and back (any line break,
// CR, LF or CR LF, becomes "###"; a "###" or a "\n" shows as a line break).
QString storedLines(const QString& shown);
QString shownLines(const QString& stored);

// ---- renaming a client's project files -----------------------------------

struct Rename {
    QString from; // item name in the data folder
    QString to;
};
struct RenamePlan {
    std::vector<Rename> renames;
    QStringList blocked; // items of the client kept: their new name is taken
};
// Which items of a folder (their names) take the new label. An item is the
// client's when its name begins with the old label followed by " - "
// (letter case ignored); it takes newLabel followed by the rest of its name
// from that " - " on. An item whose new name equals an existing name (other
// than its own), or the new name of another item, is blocked: nothing is
// ever overwritten. Each item appears at most once; the plan is one pass.
RenamePlan planLabelRename(const QStringList& names, const QString& oldLabel,
                           const QString& newLabel);

struct RenameResult {
    std::vector<Rename> done; // renamed on disk
    QStringList failed;       // kept their names (blocked or refused by the disk)
};
// Renames the client's items of folder (files and folders directly in it;
// names beginning with "." are left alone) as the plan says. Never replaces
// an existing item.
RenameResult renameClientFiles(const QString& folder, const QString& oldLabel,
                               const QString& newLabel);
// The client's items of folder whose names under the new label would be
// longer than a file name may be (they could not be renamed).
QStringList namesTooLongAfterRename(const QString& folder, const QString& oldLabel,
                                    const QString& newLabel);

// A file or path after the renames: a path inside folder, or a bare name,
// whose name was renamed gives the new one (in the same form); anything
// else is given back unchanged.
QString afterRename(const QString& pathOrName, const QString& folder,
                    const std::vector<Rename>& renames);

// ---- export and import ---------------------------------------------------

// The client listing: per client an empty line and seven labelled lines,
// every line ended by CR; line breaks of the address and the notes go on
// over the following lines. Empty for no clients.
QString clientListing(const QList<ClientClass>& clients, qint64 count);

// The clients of a client data file's text, read as the client store reads
// its own file: every non-empty line is a client, its tab-separated fields
// in the file's order; a line without a tab is a client named by the whole
// line, and fields after the seventh are ignored. ok is false only for a
// text that is no text at all (it holds a NUL). A text of empty lines only
// gives no clients.
struct ClientImport {
    bool ok = false;
    QList<ClientClass> clients; // ClientIndex "0", "1", ...
};
ClientImport readClientData(const QString& text);
// Whether a text is a client listing as Export writes it (clientListing):
// no tab, and a "Company: " line right before a "Contact: " line. The
// listing is for people to read; the import does not take it.
bool isClientListing(const QString& text);
// What keeps imported clients out of the client list, "" when nothing: a
// label the label rule refuses, or a label that two clients share (letter
// case ignored). One line per client refused, at most a few.
QString importProblems(const QList<ClientClass>& clients);

// The address and the notes keep a line break as "###" (and read every
// "###" back as one), so they cannot hold "###" themselves, nor "#" at the
// end of a line. Why a shown text cannot be stored, "" when it can; what
// names the field ("The notes").
QString linesProblem(const QString& shown, const QString& what);

} // namespace clientRules

#include <QUrl>

namespace clientRules {

// The address a click on a client's web field opens: http and https only
// (a text without a scheme is taken as a web host); a "mailto:" text goes
// through the mail builder as mailLink does; an invalid QUrl for anything
// else (file:, javascript:, an empty text, ...).
QUrl webLink(const QString& text);
// Why a typed web field cannot be kept, "" when it can: a text that is not
// empty must be an address webLink opens (a click on anything else would do
// nothing). The message names the addresses that open.
QString webProblem(const QString& text);
// What a click on a web field holding such a text tells.
QString webNotOpenedMessage(const QString& text);

// The address a click on a client's e-mail field opens: a mailto: address
// for a text holding "@", the address percent-encoded so that it can add
// no header; an invalid QUrl otherwise.
QUrl mailLink(const QString& text);

} // namespace clientRules
