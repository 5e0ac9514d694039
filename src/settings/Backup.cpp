#include "settings/Backup.h"

#include "settings/FileManager.h"
#include "settings/Globals.h"

#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Services.h"
#include "platform/Text.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace Globals {

std::function<void(const QString&)> backupNotice;

void showBackupNotice(const QString& text)
{
    if (backupNotice)
        backupNotice(text);
    else
        platform::services().message(nullptr, text);
}

BackupResult doBackup()
{
    const QString data = PrefsModule::gDataFolder;
    const QString backup = PrefsModule::gBackupFolder;
    // Everything is checked before the previous copy goes to the Trash, so
    // that a backup that cannot be made never throws away the last good one.
    if (data.isEmpty() || !QFileInfo(data).isDir())
        return BackupResult::NoDataFolder;
    if (backup.isEmpty())
        return BackupResult::NoBackupFolder;
    if (!QFileInfo(backup).isDir()) {
        showBackupNotice(kBackupFolderMissingText);
        return BackupResult::BackupFolderMissing;
    }
    const QString copy = platform::child(backup, QDir(QDir::cleanPath(data)).dirName());
    // A backup folder inside the data folder would copy itself without
    // end; a data folder that is the previous copy would go to the Trash.
    if (fileManagerModule::isSameOrInside(backup, data) ||
        fileManagerModule::isSameOrInside(data, copy)) {
        showBackupNotice(kBackupInsideDataText);
        return BackupResult::Refused;
    }
    const QFileInfo old(copy);
    if (old.exists() || old.isSymLink()) {
        if (!platform::moveToTrash(copy) || QFileInfo::exists(copy)) {
            showBackupNotice(kBackupTrashFailedText);
            return BackupResult::Failed;
        }
    }
    int failures = 0;
    if (!fileManagerModule::copyAnyItem(data, backup, fileManagerModule::Existing::Keep, &failures)) {
        showBackupNotice(kBackupCopyFailedText.arg(failures));
        return BackupResult::Failed;
    }
    if (!gBackupMessageOff)
        showBackupNotice(kBackupCompleteText);
    return BackupResult::Done;
}

bool backupIsDue(double nowSeconds, double lastBackupSeconds, const QString& interval)
{
    const double days = std::floor((nowSeconds - lastBackupSeconds) / 86400.0 + 0.5);
    return days >= platform::val(interval);
}

void checkForScheduledBackup()
{
    const double now = static_cast<double>(platform::totalSeconds(platform::now()));
    if (!backupIsDue(now, PrefsModule::gLastBackUp, PrefsModule::gBackUpInterval))
        return;
    // A backup that was due but not made (its disk not mounted, a refused
    // or failed copy) is tried again at the next start.
    const BackupResult result = doBackup();
    if (result != BackupResult::Failed && result != BackupResult::Refused &&
        result != BackupResult::BackupFolderMissing)
        PrefsModule::gLastBackUp = now;
}

} // namespace Globals
