#include "platform/Services.h"

#include "platform/Files.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QUuid>

namespace platform {

QDateTime Services::now() const { return QDateTime::currentDateTime(); }

void Services::message(QWidget* parent, const QString& text, const QString& detail)
{
    QMessageBox box(parent);
    box.setWindowTitle(QStringLiteral("Hourvane"));
    box.setText(text);
    if (!detail.isEmpty())
        box.setInformativeText(detail);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

int Services::ask(QWidget* parent, const QString& text, const QString& detail,
                  const QStringList& buttons, int defaultIndex, int cancelIndex)
{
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

QString Services::openFile(QWidget* parent, const QString& caption, const QString& folder,
                           const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString Services::saveFile(QWidget* parent, const QString& caption, const QString& suggested,
                           const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}

QString Services::selectFolder(QWidget* parent, const QString& caption, const QString& folder)
{
    return QFileDialog::getExistingDirectory(parent, caption, folder);
}

bool Services::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool Services::composeMail(const MailMessage& mail)
{
    // xdg-email takes each part as its own argument; nothing passes a shell.
    QStringList args;
    if (!mail.subject.isEmpty())
        args << QStringLiteral("--subject") << mail.subject;
    if (!mail.body.isEmpty())
        args << QStringLiteral("--body") << mail.body;
    for (const QString& a : mail.attachments)
        args << QStringLiteral("--attach") << a;
    if (!mail.to.isEmpty())
        args << mail.to;
    if (QProcess::startDetached(QStringLiteral("xdg-email"), args))
        return true;
    QUrl url(QStringLiteral("mailto:") + mail.to);
    return QDesktopServices::openUrl(url);
}

QStringList Services::calendars() { return {QStringLiteral("Hourvane")}; }

namespace {
QString icsText(const QString& s)
{
    QString out = s;
    out.replace(u'\\', QStringLiteral("\\\\"));
    out.replace(u';', QStringLiteral("\\;"));
    out.replace(u',', QStringLiteral("\\,"));
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    out.replace(u'\n', QStringLiteral("\\n"));
    out.replace(u'\r', QStringLiteral("\\n"));
    return out;
}
} // namespace

bool Services::addCalendarEvent(const CalendarEvent& e)
{
    const QString stamp = QStringLiteral("yyyyMMdd'T'HHmmss");
    QStringList l;
    l << QStringLiteral("BEGIN:VCALENDAR") << QStringLiteral("VERSION:2.0")
      << QStringLiteral("PRODID:-//Hourvane//Hourvane//EN") << QStringLiteral("BEGIN:VEVENT")
      << QStringLiteral("UID:") + QUuid::createUuid().toString(QUuid::WithoutBraces)
      << QStringLiteral("DTSTAMP:") + QDateTime::currentDateTimeUtc().toString(stamp) + u'Z';
    if (e.allDay) {
        l << QStringLiteral("DTSTART;VALUE=DATE:") + e.start.date().toString(QStringLiteral("yyyyMMdd"))
          << QStringLiteral("DTEND;VALUE=DATE:") +
                 e.start.date().addDays(1).toString(QStringLiteral("yyyyMMdd"));
    } else {
        l << QStringLiteral("DTSTART:") + e.start.toString(stamp)
          << QStringLiteral("DTEND:") + e.end.toString(stamp);
    }
    l << QStringLiteral("SUMMARY:") + icsText(e.title);
    if (!e.notes.isEmpty())
        l << QStringLiteral("DESCRIPTION:") + icsText(e.notes);
    if (!e.calendar.isEmpty())
        l << QStringLiteral("CATEGORIES:") + icsText(e.calendar);
    l << QStringLiteral("END:VEVENT") << QStringLiteral("END:VCALENDAR");
    const QString path = child(temporaryFolder(),
                               QStringLiteral("Hourvane Event %1.ics")
                                   .arg(QUuid::createUuid().toString(QUuid::Id128).left(8)));
    if (!writeText(path, l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool Services::moveToTrash(const QString& path) { return QFile::moveToTrash(path); }

bool Services::printDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog d(&printer, parent);
    return d.exec() == QDialog::Accepted;
}

bool Services::pageSetupDialog(QPrinter& printer, QWidget* parent)
{
    QPageSetupDialog d(&printer, parent);
    return d.exec() == QDialog::Accepted;
}

void Services::setClipboardText(const QString& text) { QApplication::clipboard()->setText(text); }

QString Services::clipboardText() const { return QApplication::clipboard()->text(); }

void Services::setClipboardImage(const QImage& image) { QApplication::clipboard()->setImage(image); }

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
