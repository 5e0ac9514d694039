#pragma once
// Plain rules behind the new-project dialog, the rename dialog and the
// status names: the invoice number that automatic numbering hands out,
// client labels, what a project name may hold, the duplicate test over the
// data folder, the tax box of a new project, the status list file
// "StatusList" and the renaming of a project's files. The windows
// (newProject, renameProjectWindow, statusEditWindow, statusPicker) only
// copy values between these and their controls.

#include "manager/ProjectList.h"
#include "projectfile/InvoiceNumbers.h"
#include "projectfile/ProjectData.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace projectCreation {

// ---- invoice numbers ------------------------------------------------------
// The number after current (its leading number, 0 when none) as "00000":
// "00041" -> "00042", "" and "abc" -> "00001".
QString nextInvoiceNumber(const QString& current);
// The number before current, never below 0: what giving a number back does.
QString previousInvoiceNumber(const QString& current);

// Two computers sharing the data folder each keep their own counter (the
// preferences are the computer's): the numbers the folder's projects hold,
// and the record of every number given (projectfile/InvoiceNumbers.h),
// tell what either gave out.
//
// The value of an invoice number as automatic numbering writes them
// ("00041"; nothing for "A-7", "2026/3", "").
using projectfile::invoiceNumberValue;
// A project of the folder and the invoice number it holds.
struct HeldNumber {
    QString project; // its file's name
    qint64 number = 0;
    // Its file says its invoice was sent or paid (a status date of either):
    // the client holds an invoice under the number.
    bool sentOrPaid = false;
};
// The invoice numbers (invoiceNumberValue) that the folder's project files
// hold, each file read once (projectfile::readAllProjectValues, footer line
// 12, also where the file was cut short after it); a file without one holds
// none. files: those of the folder to read, all of them when not given.
QList<HeldNumber> heldInvoiceNumbers(const QString& folder, const std::optional<QStringList>& files = {});
// The number automatic numbering gives next, as "00000": above the counter
// (the number this computer last gave out), above every number held and
// above every number the folder's record holds, whatever became of its
// project.
QString nextInvoiceNumber(const QString& counter, const QList<HeldNumber>& held,
                          const QList<projectfile::NumberEntry>& recorded = {});
// A project other than `project` that holds the invoice number `number`;
// "" when none does, or number is none (invoiceNumberValue). A version kept
// apart (projectfile::isKeptVersionName) holds the number of the project
// it was kept from: it is never another holder, nor has one.
QString otherHolder(const QList<HeldNumber>& held, const QString& project, const QString& number);

// Where other projects hold the invoice number of `project` too (two
// computers gave it at once), which keeps it. An invoice that went out
// (the record holds it printed, saved as PDF, copied, mailed or checked
// under the number, or its file says it was sent or paid) keeps its
// number: the client holds it. Where only the others' went out, or none
// did and another holds the number from before (its first entry in the
// record, by time and then id; a project the record does not name after
// every one it names, by name), the project is renumbered. Every computer
// that reads the same record and history settles on the same project.
// Where this one's and another's both went out, nothing is renumbered and
// the user is told of both. A version kept apart holds no number here.
struct SharedNumber {
    enum Kind {
        Alone,       // no other project holds it
        Keeps,       // others do, and are the ones renumbered
        Renumbered,  // this one takes another number
        BothWentOut, // this one's invoice and another's went out under it
    } kind = Alone;
    // Renumbered: the project that keeps it; BothWentOut: the others whose
    // invoices went out, and how each did (othersAs: "printed on desk,
    // 2026-12-13", "sent or paid"), as this one's did (mineAs).
    QStringList others;
    QStringList othersAs;
    QString mineAs;
    // Renumbered because that project's invoice went out under it.
    bool otherWentOut = false;
};
SharedNumber sharedNumber(const QString& project, const QString& number, bool sentOrPaid,
                          const QList<HeldNumber>& held, const QList<projectfile::NumberEntry>& recorded,
                          const QList<projectfile::ProjectEvent>& history);
// How a project's invoice went out under number, as the record and its file
// tell ("printed on desk, 2026-12-13", "paid"); "" where it did not.
QString wentOutAs(const QString& project, qint64 number, bool sentOrPaid,
                  const QList<projectfile::NumberEntry>& recorded, const QList<projectfile::ProjectEvent>& history);

// The numbers the folder's projects hold that its record lacks, for those
// projects (files: their names; all of them when not given), recorded as
// held: taken before a project leaves the folder (Delete, Store, Merge
// Projects), so that its number is never given again. "" when recorded or
// nothing was to be, else why not.
QString recordNumbersHeld(const QString& folder, const std::optional<QStringList>& files = {});

// ---- clients ----------------------------------------------------------------
// The labels (PrefsModule::clientLabel) of every client of the client
// store, sorted ascending (letter case ignored), duplicates and empty
// labels kept.
QStringList sortedClientLabels();
// The popup's first row, never a client.
extern const QString kSelectClient; // "Select a client..."
// Whether a popup text stands for a chosen client (anything but the first
// row's text, letter case ignored).
bool isClientChosen(const QString& popupText);

// ---- names --------------------------------------------------------------------
// The text with leading and trailing blanks removed.
QString trimmedName(const QString& text);
// Why a (trimmed) project name cannot become part of a file name, "" when
// it can. Empty, ":", "/", NUL, a leading "." ("." and ".." included) are
// refused, each with its own message.
QString projectNameProblem(const QString& projectName);
// The same for a client label (the part of a file name before " - ").
QString clientLabelProblem(const QString& label);
// client + " - " + project.
QString fullProjectName(const QString& clientLabel, const QString& projectName);
// Why a whole project file name ("Client - Project") cannot be a file's
// name, "" when it can: no plain file name, or longer than a file name
// may be ("The project name is too long.").
QString projectFileNameProblem(const QString& fullName);

// Whether a new project's tax box starts checked: the default tax rate,
// as the project takes it (totals::defaultTaxText: checked as the Tax field
// checks it), is greater than 0 ("7.5" and "0,5" yes; "0", "", and what
// the Tax field refuses, "abc", "-5", "Fr. 8", no).
bool taxBoxChecked(const QString& defaultTaxRate);

// ---- the status list file ------------------------------------------------
extern const QString kStatusListFileName; // "StatusList"
// The file's path in the folder ("" when the folder is "").
QString statusListPath(const QString& folder);
// The seven names of the file: the first seven lines (CR, LF or CR LF),
// without the blanks around them, missing lines empty, later lines ignored. Nothing when the folder is not
// set or the file is missing or unreadable.
std::optional<projectList::StatusNames> readStatusList(const QString& folder);
// Writes the seven names, one a line, atomically, into an existing folder.
// False, with the reason in *error, when the folder is not set or missing
// or the write failed (the old file is then kept). After them the file
// keeps the names the statuses had before (earlierStatusNames), a name the
// write renames added: projects away from the data folder (stored ones)
// still carry them, and follow the renames when they come back.
// Another running copy may have renamed statuses since the editor read the
// names: given read (the names the editor was opened with), each status
// this write leaves as it was read takes the file's name for it now, and
// only the names this write changed are written; a status both renamed
// differently keeps this write's name (the other's is kept as an earlier
// name) and is told. The write goes only over the file it read
// (platform::updateListFile). *saved: the seven names the file holds now,
// what is told, and the names the file held as the write read it (the
// defaults when there was none): another computer's renaming may have
// reached project files under them already.
struct SavedStatusNames {
    projectList::StatusNames names;
    QStringList told;
    projectList::StatusNames there;
};
bool writeStatusList(const QString& folder, const projectList::StatusNames& names,
                     QString* error = nullptr, const std::optional<projectList::StatusNames>& read = {},
                     SavedStatusNames* saved = nullptr);
// A name a status had before a rename, and the status it named last.
struct EarlierStatusName {
    int rank = 0;
    QString name;
    bool operator==(const EarlierStatusName&) const = default;
};
// The earlier names the file keeps after the seven, one a line as the
// rank, a Tab and the name, oldest first; a line that does not read so is
// passed over. Each name once (letter case ignored), with the status it
// named last.
QList<EarlierStatusName> earlierStatusNames(const QString& folder);
// The name a status a project holds goes by now: nothing for a current name
// (never renamed away) and for an empty one, else the current name of the
// status the latest earlier name of that spelling (letter case ignored)
// named; nothing when none did.
std::optional<QString> renamedStatus(const QString& status, const projectList::StatusNames& current,
                                     const QList<EarlierStatusName>& earlier);
// Another computer may have renamed statuses since this copy read the
// names: the current names become those the file holds now
// (offeredStatusNames). Gives them.
projectList::StatusNames refreshStatusNames(const QString& folder);
// Sets the seven current-name globals (Globals::gBegunString ...).
void setCurrentStatusNames(const projectList::StatusNames& names);
// Sets the seven old-name globals (Globals::gOldBegunString ...).
void setPreviousStatusNames(const projectList::StatusNames& names);
// The names the status picker offers: the file's names, where a name is
// empty the current name of that status; without a file the current names
// (a still empty current name takes its default). Never an empty name.
projectList::StatusNames offeredStatusNames(const QString& folder);
// The names without the blanks around them: names are compared and kept
// so, and a name read from the status list too.
projectList::StatusNames trimmedStatusNames(const projectList::StatusNames& names);
// Why a set of typed status names cannot be kept, "" when it can: an empty
// name, or two statuses with one name (letter case and the blanks around
// the names ignored).
QString statusNamesProblem(const projectList::StatusNames& names);
// The label's new text after a renaming of the status names: the new name
// of the first status whose old name the label shows (letter case
// ignored) when that name changed; the label as it is otherwise.
QString relabelledStatus(const QString& label, const projectList::StatusNames& previous,
                         const projectList::StatusNames& current);
// The names a status line (or label) was given under, for carrying a
// renaming into it: the previous names where it is one of them, else the
// names another computer gave the statuses meanwhile (elsewhere), whose
// renaming may have reached it already; previous when none are given.
projectList::StatusNames statusNamesOf(const QString& statusLine, const projectList::StatusNames& previous,
                                       const std::optional<projectList::StatusNames>& elsewhere);

// ---- a new project -------------------------------------------------------
// What the new-project dialog hands to the creation, read from its
// controls before anything else happens.
struct NewProjectInputs {
    QString clientLabel;
    QString projectName;   // trimmed
    QString rate;          // as typed
    QString currency;      // the currency a typed rate may begin with
    QString invoiceNumber;
    QString dueDate;       // "YYYY-MM-DD", "" for none
    QString defaultTax;    // the preferences' default tax percent, as stored
    QString fullName() const { return fullProjectName(clientLabel, projectName); }
    // The rate as the project's rate field takes it (totals::readRate: an
    // empty rate is 0.00), "" when it refuses it.
    QString projectRate() const;
};
// Why the inputs cannot make a project, "" when they can: the name rules
// for both parts, a file name too long for the file system, a name the
// data folder already holds ("A project with that name already exists.",
// letter case ignored), and a rate the project's rate field refuses.
QString newProjectProblem(const NewProjectInputs& inputs, const QString& dataFolder);
// The data file of a new project with nothing but its first values: the
// first status under its current name, the rate, the invoice number, the
// due date and the tax the default gives it (totals::defaultTaxText, on
// when it charges more than 0 %).
projectfile::ProjectData newProjectData(const NewProjectInputs& inputs, const QString& status);

// ---- renaming a project ---------------------------------------------------
// The parts of a manager row's text: client (mark included) before the
// first " - ", project everything after it (further " - " kept).
struct RowName {
    QString client;  // as shown, with a leading "•" when the row has it
    QString project; // the whole project part
};
RowName splitRowName(const QString& rowText);

enum class RenameResult {
    Renamed,
    Unchanged,    // the project has that name already; nothing to do
    BadName,      // refused by the name rules; nothing changed
    NameTaken,    // "A project with that name already exists."; nothing changed
    ProjectMissing, // the project's file is gone; nothing changed
    Failed,       // the file system refused the rename; nothing changed
};

struct RenameOutcome {
    RenameResult result = RenameResult::Failed;
    QString message;  // what to show the user; when renamed, side files that kept the old name ("" when none)
    QString oldPath;  // the project file before
    QString newPath;  // and after
    QString newName;  // the new file name
};

// Renames the project file at projectFile to clientLabel + " - " +
// newProjectName (trimmed) in the data folder, and its side files
// (projectStore::sideFilePlaces) where they exist, after sending to the
// Trash what a project gone left at the new name's side-file places
// (nothing changes when that fails). Moves the default project, the
// current project file, an open "Files" window and the recent-projects
// entry along. Project windows are not touched (renameProjectWindow
// retitles the open window). A change of letter case alone is a rename
// like any other; the unchanged name is Unchanged, and a name another
// item of the folder has in any letter case and a name too long for a
// file are refused, before anything changes.
RenameOutcome renameProject(const QString& dataFolder, const QString& projectFile,
                            const QString& clientLabel, const QString& newProjectName,
                            bool isDefault);

} // namespace projectCreation
