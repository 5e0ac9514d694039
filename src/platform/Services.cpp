#include "platform/Services.h"

#include "platform/Files.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QCursor>
#include <QDir>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QProcess>
#include <QRandomGenerator>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrlQuery>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>

namespace platform {

QDateTime Services::now() const { return QDateTime::currentDateTime(); }

namespace {

qint64 clockMs(clockid_t clock)
{
    timespec t{};
    if (::clock_gettime(clock, &t) != 0)
        return -1;
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

} // namespace

qint64 Services::uptimeMs() const
{
    // Without a boot clock the monotonic one stands in: sleep then counts
    // as no time, and no sleep is ever told (asleepMs stays 0).
    const qint64 boot = clockMs(CLOCK_BOOTTIME);
    return boot >= 0 ? boot : std::max<qint64>(0, clockMs(CLOCK_MONOTONIC));
}

qint64 Services::monotonicMs() const
{
    const qint64 monotonic = clockMs(CLOCK_MONOTONIC);
    return monotonic >= 0 ? monotonic : uptimeMs();
}

quint64 newIdentity()
{
    quint64 id = 0;
    while (id == 0)
        id = QRandomGenerator::system()->generate64();
    return id;
}

QString processRunId(qint64 pid)
{
    // The start is field 22 of /proc/<pid>/stat, in clock ticks since the
    // boot; the name before it (field 2, in parentheses) may hold blanks.
    if (pid <= 0)
        return QString();
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray stat = file.readAll();
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0)
        return QString();
    const QList<QByteArray> fields = stat.mid(nameEnd + 1).simplified().split(' ');
    constexpr int kStartAfterName = 19; // fields 3 .. 22
    if (fields.size() <= kStartAfterName)
        return QString();
    const QString run = QStringLiteral("%1-%2").arg(pid).arg(QString::fromLatin1(fields.at(kStartAfterName)));
    // The start counts from the boot, so a process of a later boot may
    // have the same id and start: the boot tells them apart.
    static const QString boot = [] {
        QFile id(QStringLiteral("/proc/sys/kernel/random/boot_id"));
        return id.open(QIODevice::ReadOnly) ? QString::fromLatin1(id.readAll().trimmed()) : QString();
    }();
    return boot.isEmpty() ? run : run + u'@' + boot;
}

QString Services::hostName() const { return QSysInfo::machineHostName(); }

QString Services::runId() const
{
    static const QString run = processRunId(QCoreApplication::applicationPid());
    return run;
}

bool Services::runGoingOn(const QString& run) const
{
    const qint64 pid = run.section(u'-', 0, 0).toLongLong();
    const QString going = processRunId(pid);
    if (run.isEmpty() || going.isEmpty())
        return false;
    return run.contains(u'@') ? going == run : going.section(u'@', 0, 0) == run;
}

DetailShown detailShown(const QString& detail)
{
    constexpr int kMostLines = 20;
    constexpr int kShownLines = 16;
    const QStringList lines = detail.split(u'\n');
    if (lines.size() <= kMostLines)
        return {detail, QString()};
    return {lines.mid(0, kShownLines).join(u'\n') +
                QStringLiteral("\n... and %1 more lines (Show Details... lists them all)").arg(lines.size() - kShownLines),
            detail};
}

namespace {
std::atomic<bool> gEndingUnasked{false};
} // namespace

void setEndingUnasked(bool on) { gEndingUnasked = on; }
bool endingUnasked() { return gEndingUnasked; }

void Services::message(QWidget* parent, const QString& text, const QString& detail)
{
    if (endingUnasked()) {
        std::fprintf(stderr, "Hourvane: %s %s\n", qUtf8Printable(text), qUtf8Printable(detail));
        return;
    }
    QMessageBox box(parent);
    box.setWindowTitle(QStringLiteral("Hourvane"));
    box.setText(text);
    const DetailShown shown = detailShown(detail);
    if (!shown.informative.isEmpty())
        box.setInformativeText(shown.informative);
    if (!shown.detailed.isEmpty())
        box.setDetailedText(shown.detailed);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

int Services::ask(QWidget* parent, const QString& text, const QString& detail,
                  const QStringList& buttons, int defaultIndex, int cancelIndex)
{
    if (endingUnasked()) {
        std::fprintf(stderr, "Hourvane: %s (not asked: ending)\n", qUtf8Printable(text));
        return cancelIndex;
    }
    QMessageBox box(parent);
    box.setWindowTitle(QStringLiteral("Hourvane"));
    box.setText(text);
    if (!detail.isEmpty())
        box.setInformativeText(detail);
    QList<QAbstractButton*> made;
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* b = box.addButton(buttons[i], i == cancelIndex ? QMessageBox::RejectRole
                                                                    : QMessageBox::AcceptRole);
        made << b;
        if (i == defaultIndex)
            box.setDefaultButton(b);
        if (i == cancelIndex)
            box.setEscapeButton(b);
    }
    box.exec();
    const int chosen = int(made.indexOf(box.clickedButton()));
    return chosen < 0 ? cancelIndex : chosen;
}

QString Services::askText(QWidget* parent, const QString& title, const QString& label,
                          const QString& initial, bool* ok)
{
    return QInputDialog::getText(parent, title, label, QLineEdit::Normal, initial, ok);
}

namespace {

// A dialog given no folder, or a bare file name, would open in whatever folder
// the application was started from; the user's documents folder is where a
// desktop application's files are expected to go.
QString inUserFolder(const QString& path)
{
    if (!path.isEmpty() && QFileInfo(path).isAbsolute())
        return path;
    QString home = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (home.isEmpty() || !QFileInfo(home).isDir())
        home = QDir::homePath();
    return path.isEmpty() ? home : QDir(home).filePath(path);
}

} // namespace

QString Services::openFile(QWidget* parent, const QString& caption, const QString& folder,
                           const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, inUserFolder(folder), filter);
}

QString Services::saveFile(QWidget* parent, const QString& caption, const QString& suggested,
                           const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, inUserFolder(suggested), filter);
}

namespace {

// Qt's own save dialog (the same on every desktop), which settles the
// extension of the typed name as it is accepted: the replace question that
// follows then concerns the name that will be written.
class ExtensionSaveDialog : public QFileDialog {
public:
    ExtensionSaveDialog(QWidget* parent, const QString& caption, const QString& suggested,
                        const QString& extension)
        : QFileDialog(parent, caption), extension_(extension)
    {
        setOption(QFileDialog::DontUseNativeDialog);
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        selectFile(inUserFolder(suggested));
    }

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (files.size() == 1 && !files.first().isEmpty() && !QFileInfo(files.first()).isDir()) {
            const QString settled = withExtension(files.first(), extension_);
            if (settled != files.first())
                selectFile(settled);
        }
        QFileDialog::accept();
    }

private:
    QString extension_;
};

} // namespace

QString Services::saveFileWithExtension(QWidget* parent, const QString& caption,
                                        const QString& suggested, const QString& extension)
{
    ExtensionSaveDialog dialog(parent, caption, suggested, extension);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : withExtension(files.first(), extension);
}

QString Services::selectFolder(QWidget* parent, const QString& caption, const QString& folder)
{
    return QFileDialog::getExistingDirectory(parent, caption, inUserFolder(folder));
}

bool Services::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

namespace {

// The recipients as they stand in a mailto: address: each address of the
// list (mailRecipients) with everything but letters, digits, "-._~" and
// "@" percent-encoded once, so that the mail program decodes exactly the
// address that was typed, "?", "&" and the like can never add headers, and
// a comma inside an address ("Stone, Bob") is no separator.
QByteArray encodedRecipients(const QString& to)
{
    QByteArrayList addresses;
    for (const QString& address : mailRecipients(to))
        addresses << QUrl::toPercentEncoding(address, QByteArrayLiteral("@"));
    return addresses.join(',');
}

QString withLineBreaks(const QString& text, const QString& lineBreak)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
    if (lineBreak != QLatin1String("\n"))
        out.replace(u'\n', lineBreak);
    return out;
}

} // namespace

QStringList mailRecipients(const QString& to)
{
    QStringList out;
    QString address;
    bool quoted = false;
    int comment = 0; // the depth of nested comments, "(Stone, Bob)"
    const auto end = [&out, &address] {
        const QString a = address.trimmed();
        if (!a.isEmpty())
            out << a;
        address.clear();
    };
    for (qsizetype i = 0; i < to.size(); ++i) {
        const QChar c = to.at(i);
        if ((quoted || comment > 0) && c == u'\\' && i + 1 < to.size()) {
            // A quoted pair: the next character is text, a quote or a
            // parenthesis too.
            address += c;
            address += to.at(++i);
            continue;
        }
        if (c == u'"' && comment == 0) {
            quoted = !quoted;
        } else if (!quoted) {
            if (c == u'(') {
                ++comment;
            } else if (c == u')' && comment > 0) {
                --comment;
            } else if ((c == u',' || c == u';') && comment == 0) {
                end();
                continue;
            }
        }
        address += c;
    }
    end();
    return out;
}

QString mailRecipientProblem(const QString& to)
{
    for (const QChar c : to) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return QStringLiteral("The e-mail address \u201c%1\u201d holds a line break or another "
                                  "control character, which no mail program takes as an address. "
                                  "Correct the client's e-mail address and try again.")
                .arg(to.simplified());
    }
    return {};
}

QStringList mailArguments(const MailMessage& mail)
{
    // Every part is its own argument; nothing passes through a shell.
    // xdg-email encodes a bare address, subject or body once more (and its
    // shell reads backslashes in them), but passes a mailto: address on as
    // it stands: the message goes as one, encoded once here.
    QStringList args{QStringLiteral("--utf8")};
    for (const QString& a : mail.attachments)
        args << QStringLiteral("--attach") << a;
    args << QString::fromLatin1(mailtoUrl(mail).toEncoded());
    return args;
}

QUrl mailtoUrl(const MailMessage& mail)
{
    // Values go in already percent-encoded, so that "&", "=", "+", "#" and
    // "%" in them stay text and never become separators.
    QUrlQuery query;
    if (!mail.subject.isEmpty())
        query.addQueryItem(QStringLiteral("subject"),
                           QString::fromLatin1(QUrl::toPercentEncoding(mail.subject)));
    if (!mail.body.isEmpty())
        query.addQueryItem(QStringLiteral("body"),
                           QString::fromLatin1(QUrl::toPercentEncoding(
                               withLineBreaks(mail.body, QStringLiteral("\r\n")))));
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(QString::fromLatin1(encodedRecipients(mail.to)), QUrl::TolerantMode);
    if (!query.isEmpty())
        url.setQuery(query);
    return url;
}

QUrl mailAddressUrl(const QString& text)
{
    QString to = text.trimmed();
    if (to.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive))
        to.remove(0, 7);
    if (!to.contains(u'@'))
        return QUrl();
    MailMessage mail;
    mail.to = to;
    return mailtoUrl(mail);
}

QUrl webUrl(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QUrl();
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QRegularExpressionMatch m = scheme.match(t);
    QUrl url;
    // "acme.com:8080" is a host and a port, not a scheme.
    const QString rest = m.hasMatch() ? t.mid(m.capturedEnd()) : QString();
    if (m.hasMatch() && !rest.isEmpty() && !rest.at(0).isDigit()) {
        const QString s = m.captured(1).toLower();
        if (s != QLatin1String("http") && s != QLatin1String("https"))
            return QUrl();
        url = QUrl(t, QUrl::TolerantMode);
    } else {
        url = QUrl(QStringLiteral("http://") + t, QUrl::TolerantMode);
    }
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return QUrl();
    return url;
}

bool Services::composeMail(const MailMessage& mail)
{
    if (!mailRecipientProblem(mail.to).isEmpty())
        return false;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (!program.isEmpty() && QProcess::startDetached(program, mailArguments(mail)))
        return true;
    // A mailto: address cannot carry attachments; a message without them
    // would be reported as prepared when it is not.
    if (!mail.attachments.isEmpty())
        return false;
    return openUrl(mailtoUrl(mail));
}

bool Services::moveToTrash(const QString& path, const QString& shownAs, QString* why)
{
    return moveToDesktopTrash(path, shownAs, why);
}

bool Services::printDialog(QPrinter& printer, QWidget* parent)
{
    // Made on the heap: other events run while it is open, and its parent
    // may close and go meanwhile (a project window closing takes its
    // invoice window along), taking the dialog with it as its child. It
    // then counts as cancelled.
    const QPointer<QPrintDialog> d = new QPrintDialog(&printer, parent);
    const int result = d->exec();
    const bool accepted = d && result == QDialog::Accepted;
    delete d.data();
    return accepted;
}

bool Services::pageSetupDialog(QPrinter& printer, QWidget* parent)
{
    QPageSetupDialog d(&printer, parent);
    return d.exec() == QDialog::Accepted;
}

void Services::setClipboardText(const QString& text) { QApplication::clipboard()->setText(text); }

QString Services::clipboardText() const { return QApplication::clipboard()->text(); }

void Services::setClipboardImage(const QImage& image) { QApplication::clipboard()->setImage(image); }

QColor Services::chooseColor(QWidget* parent, const QString& prompt, const QColor& start)
{
    return QColorDialog::getColor(start, parent, prompt);
}

QStringList Services::fontFamilies() const { return QFontDatabase::families(); }

int Services::popupMenu(QWidget* parent, const QStringList& items, const QPoint& globalPos,
                        const QSet<int>& disabled)
{
    QMenu menu(parent);
    QList<QAction*> actions;
    for (const QString& text : items) {
        QAction* a = text == QLatin1String("-") ? menu.addSeparator() : menu.addAction(text);
        a->setEnabled(!disabled.contains(int(actions.size())));
        actions << a;
    }
    QAction* chosen = menu.exec(globalPos);
    return chosen && !chosen->isSeparator() ? int(actions.indexOf(chosen)) : -1;
}

QPoint Services::mousePosition() const { return QCursor::pos(); }

void Services::beep() { QApplication::beep(); }

void Services::download(const QUrl& url, const QString& file, std::function<void(bool)> done)
{
    static QNetworkAccessManager* manager = nullptr;
    if (!manager)
        manager = new QNetworkAccessManager(qApp);
    QNetworkRequest request(url);
    request.setTransferTimeout(30000);
    QNetworkReply* reply = manager->get(request);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, file, done]() {
        bool ok = reply->error() == QNetworkReply::NoError;
        if (ok) {
            // A version file is a few bytes; refuse anything large.
            const QByteArray data = reply->read(64 * 1024);
            QSaveFile f(file);
            ok = f.open(QIODevice::WriteOnly) && f.write(data) == data.size() && f.commit();
        }
        reply->deleteLater();
        if (done)
            done(ok);
    });
}

namespace {
std::unique_ptr<Services>& current()
{
    static std::unique_ptr<Services> impl = std::make_unique<Services>();
    return impl;
}
} // namespace

Services& services() { return *current(); }

void setServices(std::unique_ptr<Services> impl)
{
    current() = impl ? std::move(impl) : std::make_unique<Services>();
}

} // namespace platform
