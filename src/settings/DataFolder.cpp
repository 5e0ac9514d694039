/*
 * Checks, before a save goes on, that the folder in gDataFolder is there, and asks the user what
 * to do when it has gone. Where the folder stands, dataFolderReady gives true at once. Otherwise
 * it asks through platform::services(), then points gDataFolder at a chosen folder, makes the old
 * one again, or gives false with the reason in *error. A caller builds its file paths after the
 * call, as gDataFolder may have changed in it.
 */
#include "settings/DataFolder.h"

#include "settings/Globals.h"
#include "settings/PrefsFile.h"

#include "platform/Files.h"
#include "platform/Services.h"

#include <QDir>
#include <QFileInfo>

namespace PrefsModule {

namespace {

bool gAsking = false;

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// The nearest folder that still exists on the way up from path: where the
// folder dialog starts.
QString nearestExisting(const QString& path)
{
    QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // With /a/b/c gone and only /a left, p goes from /a/b/c to /a/b to /a and stops there.
    while (!p.isEmpty() && !QFileInfo(p).isDir()) {
        const QString up = QFileInfo(p).path();
        // A root is its own parent: without this stop, a drive that is not connected would keep
        // the loop running forever.
        if (up == p)
            break;
        p = up;
    }
    return QFileInfo(p).isDir() ? p : platform::homeFolder();
}

} // namespace

QString dataFolderGoneMessage(const QString& folder)
{
    return QStringLiteral("The data folder \"%1\" has gone.").arg(QDir::toNativeSeparators(folder));
}

bool askingForDataFolder() { return gAsking; }

bool dataFolderReady(QWidget* parent, QString* error)
{
    const QString folder = gDataFolder;
    if (folder.isEmpty())
        return fail(error, QStringLiteral("No data folder is set. Choose one in the Preferences."));
    if (QFileInfo(folder).isDir())
        return true;
    const QString gone = dataFolderGoneMessage(folder);
    // A call that comes in while the question is still open fails with the message instead of
    // opening a second dialog.
    if (gAsking)
        return fail(error, gone);

    // The destructor lowers the flag on every return below; left raised, it would make later calls
    // fail without asking.
    struct Asking {
        Asking() { gAsking = true; }
        ~Asking() { gAsking = false; }
    } asking;
    platform::Services& s = platform::services();
    const QString occupied = QFileInfo::exists(folder) ? QStringLiteral(" A file of that name stands in its place.")
                                                       : QString();
    const int answer = s.ask(
        parent, gone,
        QStringLiteral("It may have been moved, renamed or deleted, or its disk is not connected.%1 "
                       "Your projects, clients and settings are saved there. Choose the folder to save "
                       "into (the folder where the data folder is now, or another one), or make the "
                       "data folder again where it was, empty but for what is saved from now on.")
            .arg(occupied),
        {QStringLiteral("Choose Folder..."), QStringLiteral("Make It Again"), QStringLiteral("Cancel")}, 0, 2);
    if (answer == 0) {
        const QString chosen = s.selectFolder(parent, QStringLiteral("Choose the data folder"), nearestExisting(folder));
        if (chosen.isEmpty())
            return fail(error, gone + QStringLiteral(" No other folder was chosen."));
        if (!QFileInfo(chosen).isDir())
            return fail(error, QStringLiteral("\"%1\" is not a folder.").arg(QDir::toNativeSeparators(chosen)));
        // Tested before gDataFolder is set, so a refused folder leaves the setting as it was.
        if (!carriesText(chosen))
            return fail(error, QStringLiteral("The preferences cannot keep a folder whose path holds \"%1\".")
                                   .arg(kPrefsLineBreak));
        gDataFolder = QDir::cleanPath(QFileInfo(chosen).absoluteFilePath());
        // The next start opens the chosen folder. A failure here is told at
        // the latest when the application quits, which writes them again.
        savePrefsOnQuit();
        return true;
    }
    if (answer == 1) {
        // mkpath makes missing parent folders too.
        if (QDir().mkpath(folder) && QFileInfo(folder).isDir())
            return true;
        return fail(error, QStringLiteral("The data folder \"%1\" could not be made again.")
                               .arg(QDir::toNativeSeparators(folder)));
    }
    return fail(error, gone);
}

} // namespace PrefsModule
