#pragma once
// The real xdg-email with a stand-in composer. Before it looks for a
// desktop, xdg-email hands the mailto: address it made to an
// "xdg-email-hook.sh" found on the PATH; the stand-in records it, and the
// tests read it as a mail program does (RFC 6068: the recipients split at
// ",", every part percent-decoded once).

#include "TestSupport.h"

#include "platform/Services.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QMultiMap>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

namespace testsupport {

// The addresses a mail program reads from a mailto: address: the part
// before its "?" split at ",", each percent-decoded once.
inline QStringList mailtoRecipients(const QString& mailto)
{
    QStringList out;
    const QByteArray recipients = mailto.toLatin1().mid(7).split('?').first();
    for (const QByteArray& address : recipients.split(','))
        if (!address.isEmpty())
            out << QUrl::fromPercentEncoding(address);
    return out;
}

// The values of a mailto: address's header fields, decoded, by name.
inline QMultiMap<QString, QString> mailtoFields(const QString& mailto)
{
    QMultiMap<QString, QString> out;
    const qsizetype mark = mailto.indexOf(u'?');
    if (mark < 0)
        return out;
    for (const QString& field : mailto.mid(mark + 1).split(u'&')) {
        const qsizetype eq = field.indexOf(u'=');
        out.insert(field.left(eq), QUrl::fromPercentEncoding(field.mid(eq + 1).toLatin1()));
    }
    return out;
}

// Puts the stand-in first on the PATH while it lives.
class ComposerStandIn {
public:
    ComposerStandIn()
    {
        const QString bin = makeTempFolder(QStringLiteral("composer"));
        given_ = bin + QStringLiteral("/given");
        const QString hook = bin + QStringLiteral("/xdg-email-hook.sh");
        writeFile(hook, QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1.part' && mv '%1.part' '%1'\n")
                            .arg(given_)
                            .toUtf8());
        QFile::setPermissions(hook, QFile::permissions(hook) | QFile::ExeOwner);
        qputenv("PATH", (bin + u':').toUtf8() + savedPath_);
    }
    ~ComposerStandIn() { qputenv("PATH", savedPath_); }
    ComposerStandIn(const ComposerStandIn&) = delete;
    ComposerStandIn& operator=(const ComposerStandIn&) = delete;

    static bool xdgEmailInstalled()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty();
    }

    // The mailto: address the composer is given for a message handed to
    // the desktop's services (empty when they refuse it).
    QString composed(const platform::MailMessage& m)
    {
        QFile::remove(given_);
        platform::Services desktop;
        if (!desktop.composeMail(m))
            return QString();
        QDeadlineTimer deadline(60000);
        while (!QFileInfo::exists(given_) && !deadline.hasExpired())
            QThread::msleep(10);
        return QString::fromUtf8(readFile(given_));
    }

private:
    QByteArray savedPath_ = qgetenv("PATH");
    QString given_;
};

} // namespace testsupport
