#include "settings/ClientStore.h"

#include "settings/DataFolder.h"

#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace PrefsModule {

namespace {

bool gReadFailed = false;
const QChar kTab = u'\t';
const QString kSpace = QStringLiteral(" ");

// A field that has one line in the file: tabs and line breaks become spaces.
QString oneLineField(const QString& value)
{
    QString v = platform::encodeLineBreaks(value, kSpace);
    v.replace(kTab, u' ');
    return v;
}

// The address and the notes: line breaks become "###" (a "###" already
// there is kept), tabs become spaces.
QString multiLineField(const QString& value)
{
    QString v = platform::encodeLineBreaks(value, kClientLineBreak);
    v.replace(kTab, u' ');
    return v;
}

} // namespace

QString clientDataLine(const ClientClass& c)
{
    const QStringList fields = {
        oneLineField(c.ClientName),       oneLineField(c.ClientPhone),
        oneLineField(c.ClientEmail),      multiLineField(c.ClientAddress),
        multiLineField(c.ClientNotes),    oneLineField(c.ClientCompany),
        oneLineField(c.ClientWeb),
    };
    return fields.join(kTab);
}

ClientClass clientFromLine(const QString& line, qint64 index)
{
    const QStringList f = line.split(kTab);
    const auto field = [&f](int i) { return i < f.size() ? f.at(i) : QString(); };
    ClientClass c;
    c.ClientName = field(0);
    c.ClientPhone = field(1);
    c.ClientEmail = field(2);
    c.ClientAddress = platform::decodeLineBreaks(field(3), kClientLineBreak);
    c.ClientNotes = platform::decodeLineBreaks(field(4), kClientLineBreak);
    c.ClientCompany = field(5);
    c.ClientWeb = field(6);
    c.ClientIndex = QString::number(index);
    return c;
}

QString clientLabel(const ClientClass& c) { return c.ClientCompany.isEmpty() ? c.ClientName : c.ClientCompany; }

ClientListMerge mergeClientLists(const QStringList& kept, const QStringList& other)
{
    ClientListMerge merge;
    QSet<QString> labels;
    QSet<QString> lines;
    for (const QString& line : kept) {
        if (line.isEmpty())
            continue;
        merge.lines << line;
        lines.insert(line);
        labels.insert(clientLabel(clientFromLine(line, 0)));
    }
    for (const QString& line : other) {
        if (line.isEmpty() || lines.contains(line))
            continue;
        const QString label = clientLabel(clientFromLine(line, 0));
        if (labels.contains(label)) {
            merge.dropped = true;
            continue;
        }
        merge.lines << line;
        lines.insert(line);
        labels.insert(label);
        merge.added = true;
    }
    return merge;
}

qint64 addClient(const ClientClass& client)
{
    const qint64 pos = clientCount;
    clientClassData.resize(pos + 1);
    clientClassData[pos] = client;
    clientClassData[pos].ClientIndex = QString::number(pos);
    clientCount = pos + 1;
    return pos;
}

QString clientFilePath()
{
    if (gDataFolder.isEmpty())
        return QString();
    return platform::child(gDataFolder, kClientFileName);
}

void getClients()
{
    if (gDataFolder.isEmpty() || !QFileInfo(gDataFolder).isDir())
        return;
    const QString path = clientFilePath();
    const QFileInfo info(path);
    if (!info.exists())
        return;
    platform::TextReader reader(path);
    if (!reader.ok() || info.isDir()) {
        gReadFailed = true;
        return;
    }
    gReadFailed = false;
    clientCount = 0;
    while (!reader.atEnd()) {
        // A NUL is no character anyone types: it is damage, and the client
        // import refuses a file that holds one, so it is not kept.
        const QString line = reader.readLine().remove(QChar(0));
        if (line.isEmpty())
            continue;
        addClient(clientFromLine(line, clientCount));
    }
}

bool saveClients(QString* error)
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (gDataFolder.isEmpty())
        return fail(QStringLiteral("No data folder is set. Choose one in the Preferences."));
    const qint64 count = clientCount;
    if (count < 0 || count > clientClassData.size())
        throw platform::OutOfBoundsException("clientCount exceeds the client list");
    QStringList lines;
    lines.reserve(count);
    for (qint64 i = 0; i < count; ++i)
        lines << clientDataLine(clientClassData.at(i));

    // A data folder gone since the start is not made again behind the
    // user's back: they choose where the clients go.
    if (!dataFolderReady(nullptr, error))
        return false;
    const QString path = clientFilePath();
    if (gReadFailed && QFileInfo::exists(path)) {
        // The file on disk holds clients that could not be read: never
        // replace them by an empty list, and keep them aside otherwise.
        if (count == 0)
            return fail(QStringLiteral("The client file could not be read when Hourvane started, so it "
                                       "was left as it is."));
        QString aside = path + QStringLiteral(" (unreadable)");
        for (int i = 2; QFileInfo::exists(aside); ++i)
            aside = path + QStringLiteral(" (unreadable %1)").arg(i);
        if (!QFile::rename(path, aside))
            return fail(QStringLiteral("The client file could not be read when Hourvane started, and it "
                                       "could not be set aside to make room for the new one."));
    }
    // Unchanged clients keep their file and its time: a newer time would
    // carry them over a change made on another computer at the next
    // synchronisation.
    QString why;
    if (!platform::writeLinesIfChanged(path, lines, &why))
        return fail(why);
    gReadFailed = false;
    return true;
}

bool clientsReadFailed() { return gReadFailed; }

void resetClientStoreState() { gReadFailed = false; }

} // namespace PrefsModule
