#include "platform/Files.h"

#include "platform/Services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

namespace platform {

QString applicationSupportFolder()
{
    QString p = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (p.isEmpty())
        p = QDir::homePath() + QStringLiteral("/.local/share");
    QDir().mkpath(p);
    return p;
}

QString temporaryFolder()
{
    // Under the user's own cache folder: private to the user, so nobody else
    // can plant a file or a link where the application writes.
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.cache");
    const QString p = base + QStringLiteral("/Hourvane/Temporary");
    QDir().mkpath(p);
    QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                 QFileDevice::ExeOwner);
    return p;
}

QString desktopFolder()
{
    const QString p = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return p.isEmpty() ? QDir::homePath() : p;
}

QString homeFolder() { return QDir::homePath(); }

QString child(const QString& folder, const QString& name)
{
    if (folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(u'/') && !name.contains(QChar(0));
}

namespace {

QString decode(const QByteArray& bytes)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(data);
    if (utf8.hasError()) {
        // Older or foreign files in a single-byte encoding: keep every byte.
        text = QString::fromLatin1(data);
    }
    return text;
}

} // namespace

TextReader::TextReader(const QString& path)
{
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        text_ = decode(f.readAll());
        ok_ = true;
    }
}

TextReader TextReader::fromText(const QString& text)
{
    TextReader r;
    r.text_ = text;
    r.ok_ = true;
    return r;
}

QString TextReader::readLine()
{
    const qsizetype n = text_.size();
    if (pos_ >= n)
        return QString();
    qsizetype i = pos_;
    while (i < n && text_[i] != u'\n' && text_[i] != u'\r')
        ++i;
    QString line = text_.mid(pos_, i - pos_);
    if (i < n) {
        if (text_[i] == u'\r' && i + 1 < n && text_[i + 1] == u'\n')
            ++i;
        ++i;
    }
    pos_ = i;
    return line;
}

QString TextReader::readAll()
{
    QString rest = text_.mid(pos_);
    pos_ = text_.size();
    return rest;
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    TextReader r = TextReader::fromText(text);
    while (!r.atEnd())
        lines << r.readLine();
    return lines;
}

QStringList readLines(const QString& path)
{
    TextReader r(path);
    QStringList lines;
    while (!r.atEnd())
        lines << r.readLine();
    return lines;
}

bool writeText(const QString& path, const QString& text, QString* error)
{
    return writeBytes(path, text.toUtf8(), error);
}

bool writeBytes(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile f(path);
    // Unbuffered: a failure to write (disk full, size limit) must surface
    // in write(), where it cancels the save; a buffered flush at commit time
    // can fail unnoticed and replace the old file with a short one.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    if (f.write(bytes) != bytes.size()) {
        if (error)
            *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

bool writeLines(const QString& path, const QStringList& lines, QString* error)
{
    QString text;
    qsizetype size = 0;
    for (const QString& l : lines)
        size += l.size() + 1;
    text.reserve(size);
    for (const QString& l : lines) {
        text += l;
        text += u'\n';
    }
    return writeText(path, text, error);
}

bool moveToTrash(const QString& path) { return services().moveToTrash(path); }

} // namespace platform
