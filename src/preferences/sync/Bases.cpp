#include "preferences/sync/Bases.h"

#include "preferences/sync/Record.h"

#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

namespace folderSync {

bool Base::sameRecorded(const Pair& a, const Pair& b)
{
    // As the record writes them: kind, size, time and the sum it keeps.
    const auto same = [](const State& x, const State& y) {
        return x.kind == y.kind && x.size == y.size && x.modified == y.modified && x.sum == y.sum;
    };
    return (same(a[0], b[0]) && same(a[1], b[1])) || (same(a[0], b[1]) && same(a[1], b[0]));
}

QString basesFolder(const QString& recordsFolder) { return platform::child(recordsFolder, kBasesFolderName); }

QString basesIndex(const QString& record)
{
    return platform::child(basesFolder(QFileInfo(record).path()), QFileInfo(record).fileName());
}

Bases readBases(const QString& index)
{
    if (platform::itemInfo(index).kind != ItemKind::File)
        return {};
    platform::TextReader reader(index);
    if (!reader.ok() || reader.readLine() != kBasesHeader)
        return {};
    Bases bases;
    while (!reader.atEnd()) {
        const QString line = reader.readLine();
        QStringView f[4];
        const qsizetype fields = splitFields(line, f);
        if (fields == 2 && f[0] == u"end")
            return f[1] == QString::number(bases.size()) && reader.atEnd() ? bases : Bases();
        if (fields != 4)
            continue;
        const std::optional<State> a = stateFromText(f[0]);
        const std::optional<State> b = stateFromText(f[1]);
        const QString sum = f[2].toString();
        const QString rel = decoded(f[3]);
        if (!a || !b || !plainSum(sum) || rel.isEmpty() || a->kind != ItemKind::File || b->kind != ItemKind::File)
            continue;
        // Written in the order of its names: each goes last.
        bases.insert(bases.cend(), rel, Base{Pair{*a, *b}, sum});
    }
    return {}; // no end line: not the whole index
}

bool writeBases(const QString& index, const Bases& bases, QString* error, bool* changed)
{
    QStringList lines{kBasesHeader};
    lines.reserve(bases.size() + 2);
    for (auto it = bases.cbegin(); it != bases.cend(); ++it)
        lines << stateText(it->was[0]) + u'\t' + stateText(it->was[1]) + u'\t' + it->sum + u'\t' + encoded(it.key());
    lines << QStringLiteral("end\t%1").arg(bases.size());
    if (!QDir().mkpath(QFileInfo(index).path())) {
        if (error)
            *error = QStringLiteral("the folder of the projects as synchronized could not be made");
        return false;
    }
    bool wrote = false;
    const bool ok = platform::writeLinesIfChanged(index, lines, error, &wrote, platform::WriteMode::Own);
    if (changed && wrote)
        *changed = true;
    return ok;
}

QString versionSum(const QByteArray& bytes) { return QString::fromLatin1(platform::bytesSum(bytes).toHex().left(32)); }

std::optional<QByteArray> readVersion(const QString& folder, const QString& sum)
{
    if (!plainSum(sum))
        return std::nullopt;
    const std::optional<QByteArray> bytes = platform::fileBytes(platform::child(folder, sum));
    if (!bytes || versionSum(*bytes) != sum)
        return std::nullopt;
    return bytes;
}

bool keepVersion(const QString& folder, const QString& sum, const QByteArray& bytes)
{
    if (!plainSum(sum))
        return false;
    const QString path = platform::child(folder, sum);
    if (platform::itemInfo(path).kind == ItemKind::File && platform::itemInfo(path).size == bytes.size())
        return true;
    return QDir().mkpath(folder) && platform::writeBytes(path, bytes, nullptr, platform::WriteMode::Own);
}

void dropUnnamedVersions(const QString& folder)
{
    QSet<QString> named;
    QStringList versions;
    for (const QString& name : platform::folderEntries(folder)) {
        if (plainSum(name))
            versions << name;
        else
            for (const Base& base : readBases(platform::child(folder, name)))
                named.insert(base.sum);
    }
    for (const QString& version : std::as_const(versions))
        if (!named.contains(version))
            QFile::remove(platform::child(folder, version));
}

} // namespace folderSync
