#include "settings/ClientStore.h"

#include "settings/DataFolder.h"

#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace PrefsModule {

namespace {

ClientFileMemory gMemory;
qint64 gLastId = 0;
std::function<void()> gBroughtIn;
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

// The records 0 .. clientCount - 1 as the shared list's merge takes them:
// each with the line it was read or last written as.
QList<platform::MineRecord> mineNow()
{
    const qint64 count = clientCount;
    if (count < 0 || count > clientClassData.size())
        throw platform::OutOfBoundsException("clientCount exceeds the client list");
    QList<platform::MineRecord> mine;
    mine.reserve(count);
    for (qint64 i = 0; i < count; ++i) {
        const ClientClass& c = clientClassData.at(i);
        mine.append({clientDataLine(c), gMemory.read.value(c.ClientId)});
    }
    return mine;
}

// The list as merged (lines, what the file holds now): each record of this
// copy as it holds it where the merge left it alone, the others read from
// their lines. The conflicts go to *told, or wait for a save that can tell
// them. Gives whether anything came from the file.
bool takeMerged(const QStringList& lines, const platform::ListMerge& merge,
                const QList<platform::MineRecord>& mine, QString* told)
{
    QList<ClientClass> list;
    list.reserve(lines.size());
    QHash<qint64, QString> read;
    bool broughtIn = lines.size() != mine.size();
    for (qsizetype j = 0; j < lines.size(); ++j) {
        const QString& line = lines.at(j);
        const qsizetype from = merge.fromMine.at(j);
        ClientClass c;
        if (from >= 0 && mine.at(from).line == line) {
            c = clientClassData.at(from);
        } else {
            c = clientFromLine(line, j);
            c.ClientId = from >= 0 ? clientClassData.at(from).ClientId : ++gLastId;
            broughtIn = true;
        }
        c.ClientIndex = QString::number(j);
        read.insert(c.ClientId, line);
        list << c;
    }
    clientCount = list.size();
    clientClassData = list.isEmpty() ? QList<ClientClass>{ClientClass{}} : list;
    gMemory.lines = lines;
    gMemory.read = read;
    gMemory.readFailed = false;
    gMemory.known = true;
    gMemory.untold << clientConflictTexts(merge.conflicts);
    if (told) {
        *told = gMemory.untold.join(u'\n');
        gMemory.untold.clear();
    }
    return broughtIn;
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

const platform::ListRules& clientListRules()
{
    static const platform::ListRules rules = [] {
        platform::ListRules r;
        // A NUL is no character anyone types: it is damage, and the client
        // import refuses a file that holds one, so it is not kept.
        r.tidy = [](const QString& line) {
            QString l = line;
            l.remove(QChar(0));
            return l.isEmpty() ? QString() : clientDataLine(clientFromLine(l, 0));
        };
        r.key = [](const QString& line) { return clientLabel(clientFromLine(line, 0)).toCaseFolded(); };
        r.fields = [](const QString& line) {
            QStringList f = line.split(kTab);
            f.resize(7);
            return f;
        };
        r.join = [](const QStringList& fields) { return fields.join(kTab); };
        // A client renamed is still the client of that phone, address,
        // contact...: every field but the one its label is.
        r.rest = [](const QString& line) {
            QStringList f = line.split(kTab);
            f.resize(7);
            f[f.at(5).isEmpty() ? 0 : 5].clear();
            return f;
        };
        return r;
    }();
    return rules;
}

QStringList clientConflictTexts(const QList<platform::ListConflict>& conflicts)
{
    static const QStringList fieldNames = {
        QStringLiteral("contact name"), QStringLiteral("phone"),   QStringLiteral("e-mail"),
        QStringLiteral("address"),      QStringLiteral("notes"),   QStringLiteral("company"),
        QStringLiteral("web address"),
    };
    return platform::conflictTexts(
        conflicts, clientListRules(), [](const QString& line) { return clientLabel(clientFromLine(line, 0)); },
        fieldNames);
}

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

QStringList clientLines(const QStringList& lines)
{
    QStringList out;
    for (const QString& line : lines)
        if (const QString client = clientListRules().tidy(line); !client.isEmpty())
            out << client;
    return out;
}

ClientListMerge mergeClientListsSince(const QStringList& base, const QStringList& kept, const QStringList& other)
{
    const QStringList keptLines = clientLines(kept);
    const platform::ListMerge m =
        platform::mergeList(clientLines(base), other, platform::mineRecords(keptLines), clientListRules());
    ClientListMerge merge;
    merge.lines = m.lines;
    const QSet<QString> keptSet(keptLines.cbegin(), keptLines.cend());
    merge.added = std::any_of(m.lines.cbegin(), m.lines.cend(), [&](const QString& l) { return !keptSet.contains(l); });
    merge.dropped = std::any_of(m.conflicts.cbegin(), m.conflicts.cend(), [](const platform::ListConflict& c) {
        return c.kind == platform::ListConflict::BothChanged && !c.fields.isEmpty();
    });
    return merge;
}

qint64 addClient(const ClientClass& client)
{
    const qint64 pos = clientCount;
    clientClassData.resize(pos + 1);
    clientClassData[pos] = client;
    clientClassData[pos].ClientIndex = QString::number(pos);
    clientClassData[pos].ClientId = ++gLastId;
    clientCount = pos + 1;
    return pos;
}

void removeClientAt(qint64 pos)
{
    clientClassData.removeAt(pos);
    clientCount = std::min<qint64>(clientCount - 1, clientClassData.size());
    for (qint64 i = pos; i < clientCount; ++i)
        clientClassData[i].ClientIndex = QString::number(i);
    if (clientClassData.isEmpty())
        clientClassData.append(ClientClass{});
}

qint64 clientPosition(qint64 id)
{
    const qint64 count = std::min<qint64>(clientCount, clientClassData.size());
    for (qint64 i = 0; id != 0 && i < count; ++i)
        if (clientClassData.at(i).ClientId == id)
            return i;
    return -1;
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
    gMemory.known = true;
    if (!info.exists())
        return;
    // The stamp before the bytes: a change between the two shows at the
    // next look.
    const QString stamp = platform::fileStamp(path);
    platform::TextReader reader(path);
    if (!reader.ok() || info.isDir()) {
        gMemory.readFailed = true;
        return;
    }
    gMemory = ClientFileMemory();
    gMemory.known = true;
    clientCount = 0;
    while (!reader.atEnd()) {
        const QString line = clientListRules().tidy(reader.readLine());
        if (line.isEmpty())
            continue;
        const qint64 at = addClient(clientFromLine(line, clientCount));
        gMemory.lines << line;
        gMemory.read.insert(clientClassData.at(at).ClientId, line);
    }
    gMemory.stamp = stamp;
}

bool saveClients(QString* error, QString* told)
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (gDataFolder.isEmpty())
        return fail(QStringLiteral("No data folder is set. Choose one in the Preferences."));
    const QList<platform::MineRecord> mine = mineNow();
    const qint64 count = mine.size();

    // A data folder gone since the start is not made again behind the
    // user's back: they choose where the clients go.
    if (!dataFolderReady(nullptr, error))
        return false;
    const QString path = clientFilePath();
    QStringList base = gMemory.lines;
    if (gMemory.readFailed && QFileInfo::exists(path)) {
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
        base.clear();
    }
    // Unchanged clients keep their file and its time: a newer time would
    // carry them over a change made on another computer at the next
    // synchronisation.
    const platform::ListSave save = platform::saveMergedList(path, base, mine, clientListRules());
    if (!save.ok)
        return fail(save.error);

    const bool broughtIn = takeMerged(save.lines, save.merge, mine, told);
    // What this copy wrote is not looked at yet: its next look reads the
    // file once.
    gMemory.stamp.clear();
    if (broughtIn && gBroughtIn)
        gBroughtIn();
    return true;
}

bool catchUpWithClientFile(QString* told)
{
    if (gDataFolder.isEmpty())
        return false;
    const QString path = clientFilePath();
    // The stamp first, then the bytes: a change between the two shows in
    // the stamp at the next look. No file: nobody removes it, and one
    // gone (a folder restored, a hand's removal) holds what was read.
    const QString stamp = platform::fileStamp(path);
    if (!gMemory.known || stamp.isEmpty() || stamp == gMemory.stamp)
        return false;
    if (gMemory.readFailed) {
        // Unreadable at the start and readable now: read as the start
        // reads it, unless clients were added since (the next save sets
        // the file aside first).
        if (clientCount != 0)
            return false;
        getClients();
        if (gMemory.readFailed)
            return false;
        if (gBroughtIn)
            gBroughtIn();
        return true;
    }
    const platform::ListFileRead now = platform::readListFile(path);
    if (!now.ok)
        return false;
    const QStringList theirs = clientLines(now.lines);
    if (theirs == gMemory.lines) {
        gMemory.stamp = stamp;
        return false;
    }
    const QList<platform::MineRecord> mine = mineNow();
    const platform::ListMerge merge = platform::mergeList(gMemory.lines, theirs, mine, clientListRules());
    // Something of this copy's that the file lacks (a save that failed):
    // merged and written as every save is. A save that fails again leaves
    // it for the next save, which tells why.
    if (merge.lines != theirs)
        return saveClients(nullptr, told);
    const bool broughtIn = takeMerged(merge.lines, merge, mine, told);
    gMemory.stamp = stamp;
    if (broughtIn && gBroughtIn)
        gBroughtIn();
    return broughtIn;
}

void setClientsBroughtIn(std::function<void()> hook) { gBroughtIn = std::move(hook); }

bool clientsReadFailed() { return gMemory.readFailed; }

void resetClientStoreState() { gMemory = ClientFileMemory(); }

ClientFileMemory& clientFileMemory() { return gMemory; }

} // namespace PrefsModule
