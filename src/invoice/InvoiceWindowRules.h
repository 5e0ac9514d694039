#pragma once
// The rules the invoice window follows, as plain functions over values:
// what closing does with the billed marks, the preview's scroll range and
// wheel, the window's height limits, its position file, and the mail's
// subject, status change and file names.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace invoiceWindowRules {

// ---- closing --------------------------------------------------------------

// The close question's answers, by the button pressed.
enum class CloseAnswer { Check, Cancel, DontCheck };
// What a close comes to.
enum class CloseOutcome {
    KeepOpen,     // the user cancelled: nothing is marked, written or reset
    MarkAndClose, // the invoiced items are marked billed, then the window closes
    Close,        // the window closes without marking
};
// The setting gAutoCheck ("always", "never", "ask"; letter case ignored,
// anything else counts as "never"), whether there is nothing to mark (this
// window has marked the items already, or its project cannot be saved), and
// the question (asked only with "ask" when there is something to mark).
// Where there is nothing to mark, the window closes whatever the setting.
CloseOutcome closeOutcome(const QString& autoCheck, bool nothingToMark,
                          const std::function<CloseAnswer()>& ask);

// ---- the preview ------------------------------------------------------------

// The window's form: a header band above the sheet, a bottom bar below it.
constexpr int kFormWidth = 615;
constexpr int kFormHeight = 483;
constexpr int kMinimumHeight = 64;
constexpr int kMaximumHeight = 32000;
constexpr int kSheetTop = 72;
constexpr int kBottomBar = 27;
// The scroll bar keeps its top at the sheet's top and its bottom 28 above
// the form's bottom edge.
int scrollBarHeight(int formHeight);
// The largest scroll value: the sheet and a margin of 25 less what the bar
// shows; 0 when the whole sheet is in view.
int scrollMaximum(int sheetHeight, int formHeight);
// The sheet's top in the form at a scroll value.
int sheetTop(int value);
// A turn of the wheel (one notch) with the pointer at y in the sheet's own
// coordinates moves the value by y / 10 (cut towards 0), down the sheet when
// `down`; the result stays within 0 .. maximum.
int wheelValue(int value, double pointerY, bool down, int maximum);
// A window height kept within a screen's height less a margin (50 when the
// window opens, 150 a moment later); a height that fits stays.
int cappedHeight(int height, int screenHeight, int margin);

// ---- the position file -----------------------------------------------------

inline const QString kPositionFileName = QStringLiteral("InvWindowPosition");

struct Placement {
    int left = 0;
    int top = 0;
    int height = 0;
    bool operator==(const Placement&) const = default;
};
// The three lines of the file: left, top and height, whole numbers. A file
// that does not hold three of them is no placement (the window keeps its
// own); a height below the minimum is taken as the minimum.
std::optional<Placement> readPlacement(const QStringList& lines);
QStringList placementLines(const Placement& placement);

// ---- mail and files --------------------------------------------------------------

// The mail's subject: "Payment Received - Thank You" for a paid invoice,
// else "Invoice: #", the invoice number, two spaces and the project's title.
QString mailSubject(bool paid, const QString& invoiceNumber, const QString& projectTitle);

// The current names of the statuses that mailing reads.
struct StatusNames {
    QString begun, inProgress, overdue, invoiceSent, paid;
};
// What mailing does to the project's status.
struct MailStatus {
    bool change = false;   // a new status is set (and the project saved)
    QString status;        // the new status
    bool dateToday = false; // its date becomes today; else the date stays
    bool operator==(const MailStatus&) const = default;
};
// A Paid project stays as it is. Otherwise a paid invoice makes the
// project Paid as of today, and an ordinary invoice makes it Invoice Sent
// when setSent is on, except an Overdue project; a Begun or In Progress
// project is Invoice Sent as of today, the others keep their date. Names
// compare without regard to letter case.
MailStatus mailStatus(const QString& current, bool paid, bool setSent, const StatusNames& names);

// The name suggested for the invoice's PDF file: "Invoice # ", the number
// and ".pdf", a "/" of the number (which would name a folder) made "-".
QString pdfFileName(const QString& invoiceNumber);

} // namespace invoiceWindowRules
