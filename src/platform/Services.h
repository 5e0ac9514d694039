#pragma once
// Services of the desktop that the application asks for: the clocks,
// message boxes, file dialogs, URLs, mail, trash, printer,
// clipboard, colour picker, installed fonts, mouse position, beep and HTTP download. The application
// reaches them through services(); the tests install fakes.

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

class QWidget;
class QPrinter;

namespace platform {

struct MailMessage {
    QString to;
    QString subject;
    QString body;
    QStringList attachments; // file paths
};

// The addresses of a recipient text: split at the commas and semicolons
// outside double quotes and parenthesised comments, so that a display name
// such as "Stone, Bob" <bob@stone.example> or (Stone, Bob)
// bob@stone.example stays one address, the blanks around each dropped,
// empty ones left out.
QStringList mailRecipients(const QString& to);
// Why a recipient text cannot be handed to a mail program, "" when it can:
// a line break or another control character is no part of an address and
// could end a header line in the mail program.
QString mailRecipientProblem(const QString& to);
// The argument list that hands a message to xdg-email: "--utf8", the
// attachments as option values, and the whole message last as a mailto:
// address (mailtoUrl), which xdg-email passes on untouched, so that the
// recipients, subject and body reach the composer exactly as given.
QStringList mailArguments(const MailMessage& mail);
// The same message as a "mailto:" address (no attachments): the recipients
// (mailRecipients, separated by ","), subject and body each
// percent-encoded once (a comma inside an address too), line breaks as
// CR LF. "?", "&" and the
// like in an address stay part of it and can never add headers.
QUrl mailtoUrl(const MailMessage& mail);
// The mail address a text stands for: a "mailto:" before it is dropped, and
// the rest goes through mailtoUrl as the recipient, so that "?bcc=..." or
// "&body=..." stay part of the address and add nothing to the message.
// An invalid QUrl for a text without "@".
QUrl mailAddressUrl(const QString& text);
// The web address a text stands for: http and https only, a text without
// a scheme ("www.acme.com", "acme.com:8080/x") taken as http. An invalid
// QUrl for any other scheme (javascript:, file:, smb:, mailto: ...) and
// for a text that names no host.
QUrl webUrl(const QString& text);

// A message's detail as the box shows it: one of more lines than a box
// holds is cut to its first lines under the text, and the whole of it is
// in the box's scrolling details ("Show Details..."), so that a long list
// of names is there in full and the box still fits the screen.
struct DetailShown {
    QString informative;
    QString detailed; // empty when the informative text is the whole
};
DetailShown detailShown(const QString& detail);

// The run of a process of this computer: its process id, the moment it
// started and the boot it started in ("4711-123456@<boot id>"), which no
// later process shares, not even one of a later boot given the same id at
// the same moment after the start; "" when the process is not there.
QString processRunId(qint64 pid);

// A new identity: a random 64-bit number other than 0 from the system's
// random source, so that no other computer or run is given it, for a row
// that must be known as itself wherever its file goes.
quint64 newIdentity();

// A termination signal (a logout, a shutdown) ends the application with no
// one there to answer: from then on nothing waits on the user. Callers
// whose question has an answer that leaves things as they stand on disk
// take it themselves; besides, the desktop's boxes are not shown: a
// message goes to the standard error output, a question takes its cancel.
void setEndingUnasked(bool on = true);
bool endingUnasked();

class Services {
public:
    virtual ~Services() = default;

    // Clocks. now() is the wall clock: the date and time of day the user
    // sees, which a daylight-saving change, a time-zone change or a setting
    // of the clock moves. uptimeMs() is the measuring clock: milliseconds
    // that run on while the computer sleeps and that no setting of the wall
    // clock moves (CLOCK_BOOTTIME); the time a session runs is measured on
    // it. monotonicMs() is the same clock standing still while the computer
    // sleeps (CLOCK_MONOTONIC): the two part only by a sleep, never by a
    // process that is busy or stopped (see platform::asleepMs).
    virtual QDateTime now() const;
    virtual qint64 uptimeMs() const;
    virtual qint64 monotonicMs() const;

    // Which computer and which run of the application this is: the host
    // name, and processRunId of this process. runGoingOn tells whether the
    // run of this computer that a runId() names is still going on: the
    // same process of the same boot. A run written without its boot (by an
    // older version) is taken as going on while its process and start
    // match, since it cannot be told from one that does.
    virtual QString hostName() const;
    virtual QString runId() const;
    virtual bool runGoingOn(const QString& runId) const;

    // A message box with one OK button.
    virtual void message(QWidget* parent, const QString& text, const QString& detail = {});
    // A question with buttons (left to right in the order given). Gives the
    // index of the button chosen; Escape or closing gives cancelIndex.
    virtual int ask(QWidget* parent, const QString& text, const QString& detail,
                    const QStringList& buttons, int defaultIndex, int cancelIndex);
    // A line of text asked of the user; ok is false when cancelled.
    virtual QString askText(QWidget* parent, const QString& title, const QString& label,
                            const QString& initial, bool* ok);

    // File dialogs; each gives "" when cancelled.
    virtual QString openFile(QWidget* parent, const QString& caption, const QString& folder,
                             const QString& filter = {});
    virtual QString saveFile(QWidget* parent, const QString& caption, const QString& suggested,
                             const QString& filter = {});
    // A save dialog whose answer always ends in the extension (".csv",
    // letter case ignored; see withExtension in Files.h). The extension is
    // added inside the dialog, before it asks whether to replace an existing
    // file, so that question names the file that will really be written.
    virtual QString saveFileWithExtension(QWidget* parent, const QString& caption,
                                          const QString& suggested, const QString& extension);
    virtual QString selectFolder(QWidget* parent, const QString& caption, const QString& folder);

    // Opens an address (http, https, mailto, file) with its default
    // application.
    virtual bool openUrl(const QUrl& url);
    // Hands a message to the desktop mail composer: xdg-email, or the
    // mailto: address where xdg-email is missing. false when neither could
    // be started, when attachments would be lost on the mailto: road, or
    // when the recipient cannot be passed (mailRecipientProblem).
    virtual bool composeMail(const MailMessage& mail);

    // Moves an item to the freedesktop Trash (moveToDesktopTrash in
    // Files.h), recorded at shownAs when that is given; false, with the
    // reason in *why, when it could not.
    virtual bool moveToTrash(const QString& path, const QString& shownAs, QString* why);

    // Printing: the print and page-setup dialogs. false when cancelled.
    virtual bool printDialog(QPrinter& printer, QWidget* parent);
    virtual bool pageSetupDialog(QPrinter& printer, QWidget* parent);

    // Clipboard
    virtual void setClipboardText(const QString& text);
    virtual QString clipboardText() const;
    virtual void setClipboardImage(const QImage& image);

    // The colour picker with a prompt, starting from a colour. Gives the
    // colour chosen, or an invalid colour when the user cancels.
    virtual QColor chooseColor(QWidget* parent, const QString& prompt, const QColor& start);
    // The font families installed, in the platform's order.
    virtual QStringList fontFamilies() const;

    // A pop-up menu of the items at a place on screen ("-" is a
    // separator); the items at the disabled indexes show greyed and cannot
    // be chosen. Gives the index of the item chosen, -1 when dismissed.
    virtual int popupMenu(QWidget* parent, const QStringList& items, const QPoint& globalPos,
                          const QSet<int>& disabled = {});

    // Mouse position on screen (idle detection polls it).
    virtual QPoint mousePosition() const;
    virtual void beep();

    // Downloads url into file; done(ok) is called later on the event loop.
    virtual void download(const QUrl& url, const QString& file, std::function<void(bool)> done);
};

Services& services();
// Installs another implementation (tests); nullptr restores the desktop one.
void setServices(std::unique_ptr<Services> impl);

} // namespace platform
