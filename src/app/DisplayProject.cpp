// The project reader's place in the application object: opens a project
// data file in a new project window.
//
// The file is read whole first (projectfile::readProjectFile); only a file
// that could be read and that is a project file (it has the lone "#@#" line
// that ends the rows, and a footer not cut short) gets a window, so a foreign or unreadable file never
// leaves a half-filled window behind and is never written back as a
// project. Globals::gOpeningProject is set for the whole reading and cleared
// on every way out.

#include "app/App.h"

#include "exchange/DataUpdate.h"
#include "exchange/corruptWindow.h"
#include "manager/ClientRules.h"
#include "manager/ProjectStore.h"
#include "platform/Files.h"
#include "platform/Services.h"
#include "platform/Windows.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectwindow/ProjectFollowing.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <exception>

namespace {

const QString kOpenFailed = QStringLiteral("This project could not be opened.");

struct OpeningFlag {
    OpeningFlag() { Globals::gOpeningProject = true; }
    ~OpeningFlag() { Globals::gOpeningProject = false; }
};

projectfile::ReadOptions readOptions()
{
    projectfile::ReadOptions o;
    o.roundOn = Globals::gRoundOn;
    o.roundStep = Globals::gRoundAmount;
    o.currencyChar = PrefsModule::gCurrencyChar;
    o.defaultTaxRate = PrefsModule::gDefaultTaxRate;
    if (!Globals::gInProgressString.isEmpty())
        o.inProgressName = Globals::gInProgressString;
    if (!Globals::gPaidString.isEmpty())
        o.paidName = Globals::gPaidString;
    return o;
}

} // namespace

logWindow* App::openProjectWindow(const QString& path)
{
    const QFileInfo file(path);
    if (path.isEmpty())
        return nullptr;
    const QString wanted = file.canonicalFilePath().isEmpty() ? file.absoluteFilePath() : file.canonicalFilePath();
    for (const QPointer<logWindow>& w : Globals::logWins) {
        if (!w || w->isClosed() || w->myProjectFile.isEmpty())
            continue;
        const QFileInfo own(w->myProjectFile);
        const QString have = own.canonicalFilePath().isEmpty() ? own.absoluteFilePath() : own.canonicalFilePath();
        if (have == wanted)
            return w;
    }
    return nullptr;
}

projectfile::ReadOptions App::projectReadOptions() { return readOptions(); }

projectfile::WriteOptions App::projectWriteOptions()
{
    projectfile::WriteOptions o;
    o.currencyChar = PrefsModule::gCurrencyChar;
    return o;
}

logWindow* App::displayProject(const QString& path)
{
    // Once the application ends unasked (a logout during the start's
    // notices, a hand-over or a file named at the start still to come), no
    // project opens: its first save would take a session left running as
    // told, and its window would close unseen.
    if (platform::endingUnasked())
        return nullptr;
    const QString name = QFileInfo(path).fileName();
    // What a window of another project promised this one (its rows kept
    // in its own file until this one's record and file came) is done before
    // it opens, or comes forward where it is open: it shows with them. A
    // file whose rows went so into another project just now opens as that
    // project, under its present name.
    if (!Globals::ProjectViewOnly && platform::sameItem(QFileInfo(path).absolutePath(), PrefsModule::gDataFolder)) {
        QString wentInto;
        for (const ProjectFollowing::PromiseKept& k : ProjectFollowing::keepPromises(PrefsModule::gDataFolder)) {
            const QString into = platform::child(PrefsModule::gDataFolder, k.into);
            for (logWindow* w : projectStore::projectWindows(into))
                w->catchUpWithFile();
            if (k.file == name && platform::itemInfo(path).kind == platform::ItemKind::Missing)
                wentInto = into;
        }
        if (!wentInto.isEmpty())
            return displayProject(wentInto);
    }
    // A project is open in one window at most: a second window would write
    // its state over the first one's edits when it closed. (A read-only
    // view of a stored project writes nothing and is a window of its own.)
    if (logWindow* open = Globals::ProjectViewOnly ? nullptr : openProjectWindow(path)) {
        platform::bringToFront(open);
        return open;
    }
    if (clientRules::holdsUnstorableText(name)) {
        // Taken in, it could never be listed or saved as one line.
        platform::services().message(
            nullptr, kOpenFailed,
            QStringLiteral("A project file's name cannot hold %1.").arg(clientRules::kUnstorableNote));
        return nullptr;
    }
    OpeningFlag opening;
    Globals::gProjectFile = path;

    // A file is whole only in the present layout or in an older one, in
    // any folder (the data folder before its format update, a backup, a
    // download, a stick): one cut inside its footer gets the notice, and
    // nothing of it is saved.
    projectfile::ReadInfo info;
    // What the window is to save over: the sum of the very bytes it read,
    // so that a write that comes in meanwhile is never taken for them.
    QByteArray seen;
    projectfile::ProjectData data = projectfile::readProjectFile(path, readOptions(), &info, &seen);
    if (!info.opened) {
        platform::services().message(nullptr, kOpenFailed,
                                     QStringLiteral("The file \"%1\" cannot be read.").arg(name));
        return nullptr;
    }
    if (!info.isProjectFile || info.cutShort) {
        // A file named as a project that does not read as one is damaged:
        // the notice offers to move it out of the way. So is one cut short
        // inside its footer: a window would write its defaults (a status,
        // a payment lost) over what the cut left unknown.
        if (name.contains(QLatin1String(" - ")))
            corruptWindow::showFor(path);
        else
            platform::services().message(nullptr, kOpenFailed,
                                         QStringLiteral("\"%1\" is not a Hourvane project file.").arg(name));
        return nullptr;
    }

    // A session that another running copy times (on another computer over a
    // shared data folder, or another run on this one) is that copy's: the
    // window writes its row as it reads it and never books it, and the
    // merge brings what that copy books. The user may take it over instead,
    // for a copy that may have crashed or be gone.
    if (!Globals::ProjectViewOnly) {
        const auto held = std::find_if(data.running.cbegin(), data.running.cend(),
                                       [](const auto& r) { return projectfile::heldElsewhere(r.mark); });
        if (held != data.running.cend()) {
            const QString gone = projectfile::ofAnotherComputer(held->mark)
                                     ? QStringLiteral("the computer crashed or is gone")
                                     : QStringLiteral("it hangs or no longer answers");
            const int answer = platform::services().ask(
                nullptr, projectfile::timedElsewhereText(name, held->mark),
                QStringLiteral("Hourvane there books the session and saves it; open here, the project shows it as "
                               "it is booked there. If Hourvane no longer runs there (%1), Book It Here books the "
                               "session up to the project's last save and opens the project.")
                    .arg(gone),
                {QStringLiteral("Open"), QStringLiteral("Book It Here"), QStringLiteral("Cancel")}, 0, 2);
            if (answer == 2)
                return nullptr;
            if (answer == 1)
                for (projectfile::RunningSession& r : data.running)
                    if (projectfile::heldElsewhere(r.mark))
                        r.mark = {}; // left running by a copy that no longer runs: told and ended
        }
    }

    // A copy from outside the data folder (Downloads, a backup) is saved into
    // the data folder under its name once it opens: a different project of
    // that name there is replaced only when the user says so. A project
    // whose name differs only in letter case ("Acme - X" for "acme - x") is
    // a project of that name, as for an import: the copy takes its name, so
    // the folder never holds the two side by side.
    QString takenName = name;
    if (!Globals::ProjectViewOnly) {
        const QString exact = projectfile::projectFilePath(PrefsModule::gDataFolder, name);
        if (!exact.isEmpty() && platform::itemInfo(exact).kind == platform::ItemKind::Missing) {
            if (const QString held = projectStore::folderNameOf(PrefsModule::gDataFolder, name); !held.isEmpty())
                takenName = held;
        }
        const QString place = projectfile::projectFilePath(PrefsModule::gDataFolder, takenName);
        // A copy from elsewhere saves over the data folder's file as it is
        // now, the one the user is asked about, or into no file at all.
        if (!place.isEmpty() && !platform::sameItem(path, place))
            seen = platform::fileSum(place);
        if (!place.isEmpty() && platform::itemInfo(place).kind != platform::ItemKind::Missing
            && !platform::sameItem(path, place)) {
            const bool same = platform::sameContent(path, place);
            if (logWindow* open = openProjectWindow(place)) {
                if (same) {
                    platform::bringToFront(open);
                    return open;
                }
                platform::services().message(
                    nullptr, kOpenFailed,
                    QStringLiteral("The project \"%1\" is open. Close it before opening another copy of it.")
                        .arg(takenName));
                return nullptr;
            }
            if (!same) {
                const int answer = platform::services().ask(
                    nullptr,
                    QStringLiteral("The data folder already holds a project named \"%1\". Replace it with the "
                                   "copy you are opening?")
                        .arg(takenName),
                    QStringLiteral("The copy is \"%1\". If you cancel, nothing is opened and both files stay as "
                                   "they are.")
                        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())),
                    {QStringLiteral("Replace"), QStringLiteral("Cancel")}, 1, 1);
                if (answer != 0)
                    return nullptr;
            }
        }
    }

    // The window's first save writes the present layout over a file of an
    // older one. A file of the present layout cut right where an older
    // footer ends reads so too (nothing in it tells the two apart): the
    // file as it stands is kept first, so that nothing it held is lost.
    const bool inDataFolder = !PrefsModule::gDataFolder.isEmpty() &&
                              platform::sameItem(QFileInfo(path).absolutePath(), PrefsModule::gDataFolder);
    if (info.olderFooterLines != 0 && inDataFolder && !Globals::ProjectViewOnly) {
        QString why;
        dataUpdate::LayoutNotice notice;
        if (dataUpdate::keepOlderFile(path, PrefsModule::gDataFolder, data, info, &notice, &why)
                .isEmpty()) {
            platform::services().message(
                nullptr, kOpenFailed,
                QStringLiteral("\"%1\" was saved in an older layout, which opening brings to the present one. "
                               "A copy of it as it is could not be kept first (%2), so it was left as it is.")
                    .arg(name, why));
            return nullptr;
        }
        dataUpdate::tellBrought(nullptr, {notice});
    }

    logWindow::connectStatusRewrite();
    QPointer<logWindow> w = new logWindow();
    Module1::gFrontLogWindow = w;
    w->setFileSeen(seen);
    const auto discard = [&w](const QString& why) {
        // No half-filled window stays: it goes without being saved.
        if (w) {
            w->AutoButton3->hide();
            w->close();
            delete w.data();
        }
        platform::services().message(nullptr, kOpenFailed, why);
    };
    try {
        // Under the data folder's name when it differs in letter case only:
        // its saves replace the project the user chose to replace.
        w->loadProject(std::move(data), path, takenName);
    } catch (const std::exception& e) {
        discard(QString::fromLocal8Bit(e.what()));
        return nullptr;
    } catch (...) {
        discard(QString());
        return nullptr;
    }
    return w;
}
