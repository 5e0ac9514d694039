// The project reader's place in the application object: opens a project
// data file in a new project window.
//
// The file is read whole first (projectfile::readProjectFile); only a file
// that could be read and that is a project file (it has the lone "#@#" line
// that ends the rows) gets a window, so a foreign or unreadable file never
// leaves a half-filled window behind and is never written back as a
// project. Globals::gOpeningProject is set for the whole reading and cleared
// on every way out.

#include "app/App.h"

#include "platform/Services.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include <QFileInfo>
#include <QPointer>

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
    o.defaultRate = PrefsModule::defaultRate;
    o.currencyChar = PrefsModule::gCurrencyChar;
    o.defaultTaxRate = PrefsModule::gDefaultTaxRate;
    if (!Globals::gInProgressString.isEmpty())
        o.inProgressName = Globals::gInProgressString;
    return o;
}

} // namespace

logWindow* App::displayProject(const QString& path)
{
    OpeningFlag opening;
    Globals::gProjectFile = path;
    const QString name = QFileInfo(path).fileName();

    projectfile::ReadInfo info;
    projectfile::ProjectData data = projectfile::readProjectFile(path, readOptions(), &info);
    if (!info.opened) {
        platform::services().message(nullptr, kOpenFailed,
                                     QStringLiteral("The file \"%1\" cannot be read.").arg(name));
        return nullptr;
    }
    if (!info.isProjectFile) {
        platform::services().message(nullptr, kOpenFailed,
                                     QStringLiteral("\"%1\" is not a Hourvane project file.").arg(name));
        return nullptr;
    }

    logWindow::connectStatusRewrite();
    QPointer<logWindow> w = new logWindow();
    Module1::gFrontLogWindow = w;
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
        w->loadProject(std::move(data), path);
    } catch (const std::exception& e) {
        discard(QString::fromLocal8Bit(e.what()));
        return nullptr;
    } catch (...) {
        discard(QString());
        return nullptr;
    }
    return w;
}
