// A run under way, noted beside the records until its end has been told:
// what the application's end cut short is told at the next start. Once the
// run has ended the note holds its closing message, so that an end while
// that message shows tells the run as it ended, never as unfinished. A
// closing message no one saw is kept as any such notice is (keptNotices).

#include "preferences/FolderSync.h"

#include "preferences/sync/Items.h"
#include "settings/FileManager.h"

#include "platform/Files.h"
#include "platform/Text.h"

#include <QDir>
#include <QFile>

#include <optional>

namespace folderSync {

namespace {

const QString kUntoldName = QStringLiteral("Synchronization under way");
const QString kUntoldHeader = QStringLiteral("Hourvane synchronization under way 1");

QString untoldPath() { return platform::child(recordFolder(), kUntoldName); }

struct Untold {
    QString folder[2];
    Told ended; // the run's closing message, once it ended; empty while it runs
};

std::optional<Untold> readUntold()
{
    const QString path = untoldPath();
    if (platform::itemInfo(path).kind != ItemKind::File)
        return std::nullopt;
    platform::TextReader reader(path);
    if (!reader.ok() || reader.readLine() != kUntoldHeader)
        return std::nullopt;
    const auto field = [&](QLatin1String tag) {
        const QStringList f = reader.readLine().split(u'\t');
        return f.size() == 2 && f[0] == tag ? decoded(f[1]) : QString();
    };
    Untold untold;
    for (QString& folder : untold.folder)
        folder = field(QLatin1String("folder"));
    untold.ended.text = field(QLatin1String("ended"));
    untold.ended.detail = field(QLatin1String("detail"));
    return untold;
}

void writeUntold(const Untold& untold)
{
    QStringList lines{kUntoldHeader};
    for (const QString& folder : untold.folder)
        lines << QStringLiteral("folder\t") + encoded(folder);
    if (!untold.ended.text.isEmpty())
        lines << QStringLiteral("ended\t") + encoded(untold.ended.text)
              << QStringLiteral("detail\t") + encoded(untold.ended.detail);
    // A notice that cannot be kept (a full disk) costs only the notice.
    if (QDir().mkpath(recordFolder()))
        platform::writeLines(untoldPath(), lines, nullptr, platform::WriteMode::Own);
}

QString foldersText(const QString& folder1, const QString& folder2)
{
    return QStringLiteral("Folder 1: %1\nFolder 2: %2")
        .arg(QDir::toNativeSeparators(folder1), QDir::toNativeSeparators(folder2));
}

} // namespace

void noteRunUnderWay(const QString& folder1, const QString& folder2, const Told& ended)
{
    // Never inside one of the folders, where it would itself be
    // synchronized (as no record is kept there).
    const QString records = recordFolder();
    if (fileManagerModule::isSameOrInside(records, folder1) || fileManagerModule::isSameOrInside(records, folder2))
        return;
    writeUntold(Untold{{folder1, folder2}, ended});
}

void forgetRun()
{
    if (platform::itemInfo(untoldPath()).kind == ItemKind::File)
        QFile::remove(untoldPath());
}

Told untoldRun()
{
    const std::optional<Untold> untold = readUntold();
    if (!untold)
        return {};
    if (!untold->ended.text.isEmpty())
        return unseenRun(untold->folder[0], untold->folder[1], untold->ended);
    return {QStringLiteral("A synchronization of Hourvane Projects folders did not finish: Hourvane ended while "
                           "it ran."),
            foldersText(untold->folder[0], untold->folder[1]) + QStringLiteral("\n\n") + kFinishText};
}

Told unseenRun(const QString& folder1, const QString& folder2, const Told& told)
{
    const QString folders = foldersText(folder1, folder2);
    if (told.text == kStoppedText)
        return {QStringLiteral("A synchronization of Hourvane Projects folders was stopped when Hourvane ended."),
                folders + QStringLiteral("\n\n") + told.detail};
    return {QStringLiteral("Hourvane ended before it could tell how a synchronization of Hourvane Projects folders "
                           "went."),
            folders + QStringLiteral("\n\n") + told.text +
                (told.detail.isEmpty() ? QString() : QStringLiteral("\n\n") + told.detail)};
}

} // namespace folderSync
